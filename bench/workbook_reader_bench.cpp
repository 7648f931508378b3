// The workbook importer's reader: opening a 100,000-row by 10-column ".xlsx" (numbers, and a text
// in the last column; written once by libxlsxwriter) and reading every cell's text with GetCell.
// Target: under 2 s in the release build.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

void BM_WorkbookReaderEveryCell(benchmark::State& State) {
  const std::string Path = WorkbookReaderBenchFile();
  for (auto _ : State) {
    TWorkbookReader Reader;
    Reader.OpenWorkbook(Path);
    int Rows = 0, Cols = 0;
    Reader.Dimensions(Rows, Cols);
    std::size_t Bytes = 0;
    for (int R = 1; R <= Rows; ++R)
      for (int C = 1; C <= Cols; ++C) Bytes += Reader.GetCell(R, C).size();
    benchmark::DoNotOptimize(Bytes);
  }
  std::remove(Path.c_str());
}
BENCHMARK(BM_WorkbookReaderEveryCell)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
