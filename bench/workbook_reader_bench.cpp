// The workbook importer's reader: opening an ".xlsx" and reading every cell's text with GetCell.
// BM_WorkbookReaderEveryCell: 100,000 rows by 10 columns, numbers and a text in the last column
// (target: under 2 s in the release build). BM_WorkbookReaderNumbers: 100,000 rows by 10 columns
// of numbers (BenchValue streams 1 to 10, about 13 MB), with the peak memory of the reading above
// what the process held before (counter PeakMB); bench/vs_r.sh reads the same file with python's
// openpyxl. With QX_BENCH_WORKBOOK set, that file is written there and kept.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchData.h"
#include "BenchMemory.h"
#include "qxWorkbookReader.h"

namespace {

constexpr int WorkbookReaderBenchRows = 100000, WorkbookReaderBenchCols = 10;

std::string WorkbookReaderBenchFile() {
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_bench_importador.xlsx").string();
  lxw_workbook_options Options{};
  Options.constant_memory = LXW_TRUE;
  lxw_workbook* Book = workbook_new_opt(Path.c_str(), &Options);
  lxw_worksheet* Sheet = workbook_add_worksheet(Book, "Dados");
  for (int R = 0; R < WorkbookReaderBenchRows; ++R)
    for (int C = 0; C < WorkbookReaderBenchCols; ++C) {
      if (C == WorkbookReaderBenchCols - 1)
        worksheet_write_string(Sheet, static_cast<lxw_row_t>(R), static_cast<lxw_col_t>(C),
                               ("nível " + std::to_string(R % 7)).c_str(), nullptr);
      else
        worksheet_write_number(Sheet, static_cast<lxw_row_t>(R), static_cast<lxw_col_t>(C), R * 0.1 + C, nullptr);
    }
  workbook_close(Book);
  return Path;
}

// Opens the book and reads the text of every cell of its used extent; the bytes read.
std::size_t WorkbookReaderBenchReadAll(const std::string& Path) {
  TWorkbookReader Reader;
  Reader.OpenWorkbook(Path);
  int Rows = 0, Cols = 0;
  Reader.Dimensions(Rows, Cols);
  std::size_t Bytes = 0;
  for (int R = 1; R <= Rows; ++R)
    for (int C = 1; C <= Cols; ++C) Bytes += Reader.GetCell(R, C).size();
  return Bytes;
}

void BM_WorkbookReaderEveryCell(benchmark::State& State) {
  const std::string Path = WorkbookReaderBenchFile();
  for (auto _ : State) benchmark::DoNotOptimize(WorkbookReaderBenchReadAll(Path));
  std::remove(Path.c_str());
}
BENCHMARK(BM_WorkbookReaderEveryCell)->Unit(benchmark::kMillisecond)->Iterations(3);

// The numbers' book: cell (r, c) holds BenchValue(r + 1, c + 1).
std::string WorkbookReaderBenchNumbersFile() {
  const char* Kept = std::getenv("QX_BENCH_WORKBOOK");
  const std::string Path = Kept && *Kept ? std::string(Kept)
                                         : (std::filesystem::temp_directory_path() / "qx_bench_numeros.xlsx").string();
  lxw_workbook_options Options{};
  Options.constant_memory = LXW_TRUE;
  lxw_workbook* Book = workbook_new_opt(Path.c_str(), &Options);
  lxw_worksheet* Sheet = workbook_add_worksheet(Book, "Dados");
  for (int R = 0; R < WorkbookReaderBenchRows; ++R)
    for (int C = 0; C < WorkbookReaderBenchCols; ++C)
      worksheet_write_number(Sheet, static_cast<lxw_row_t>(R), static_cast<lxw_col_t>(C),
                             BenchValue(static_cast<std::size_t>(R) + 1, C + 1), nullptr);
  workbook_close(Book);
  return Path;
}

void BM_WorkbookReaderNumbers(benchmark::State& State) {
  const std::string Path = WorkbookReaderBenchNumbersFile();
  double Peak = 0;
  for (auto _ : State) {
    State.PauseTiming();
    ResetPeak();  // only this reading's needs count
    const double Before = MemoryField("VmRSS:");
    State.ResumeTiming();
    benchmark::DoNotOptimize(WorkbookReaderBenchReadAll(Path));
    State.PauseTiming();
    Peak = std::max(Peak, MemoryField("VmHWM:") - Before);
    State.ResumeTiming();
  }
  State.counters["PeakMB"] = Peak / 1e6;
  State.counters["FileMB"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
  if (!std::getenv("QX_BENCH_WORKBOOK")) std::remove(Path.c_str());
}
BENCHMARK(BM_WorkbookReaderNumbers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
