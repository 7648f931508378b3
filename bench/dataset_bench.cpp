// Peak memory of a data set of n rows x 10 numeric columns: built and held, loaded from its
// ".dst" file, and loaded from a self-describing text file, above what the process held before,
// as a multiple of the bytes of its numbers (counter "PerNumbers"; "PeakMB" in 10^6 bytes). The
// values come straight from BenchValue, so no other buffer counts. The files are written before
// the measured step.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchData.h"
#include "BenchPeak.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"
#include "qxGeneral.h"

namespace {

constexpr int DataSetPeakCols = 10;

// The data set's columns X1..X10, then n rows of zeros, each row then written once.
std::unique_ptr<TqxDataSet> BuildPeakDataSet(int n, bool WithRowObjects) {
  auto S = std::make_unique<TqxDataSet>("Bench");
  for (int j = 1; j <= DataSetPeakCols; ++j)
    S->AppendCol(std::make_unique<TqxNumeric>("X" + std::to_string(j), "", 15, 8));
  S->SetRowCount(n);
  for (int i = 1; i <= n; ++i) {
    double* Row = WithRowObjects ? S->GetRow(i)->Data() : S->RowNumbers(i);
    for (int j = 0; j < DataSetPeakCols; ++j) Row[j] = BenchValue(static_cast<std::size_t>(i), j + 1);
  }
  return S;
}

void ReportPeak(benchmark::State& State, double Peak, int n) {
  State.counters["PeakMB"] = Peak / 1e6;
  State.counters["PerNumbers"] = Peak / (8.0 * DataSetPeakCols * n);
}

// WithRowObjects also asks for every row's object (GetRow), as a script taking each row in turn
// does.
void DataSetBuildPeak(benchmark::State& State, bool WithRowObjects) {
  const int n = static_cast<int>(State.range(0));
  double Peak = 0;
  for (auto _ : State) Peak = PeakOf([&] { return BuildPeakDataSet(n, WithRowObjects); });
  ReportPeak(State, Peak, n);
}
void BM_DataSetBuildPeak(benchmark::State& State) { DataSetBuildPeak(State, false); }
void BM_DataSetBuildPeakRowObjects(benchmark::State& State) { DataSetBuildPeak(State, true); }
BENCHMARK(BM_DataSetBuildPeak)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DataSetBuildPeakRowObjects)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DataSetLoadPeak(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_bench_dataset_peak.dst").string();
  RegisterDataSetKind();
  BuildPeakDataSet(n, false)->SaveToFile(Path);
  double Peak = 0;
  for (auto _ : State) Peak = PeakOf([&] { return TqxMatrix::LoadFromFile(Path); });
  std::remove(Path.c_str());
  ReportPeak(State, Peak, n);
}
BENCHMARK(BM_DataSetLoadPeak)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A self-describing text file of n rows of the same numbers, laid out as the saver lays them out
// (every digit of each number, right-aligned in 10 after a blank: about 190 bytes a row), written
// a row at a time. Counter "OverBudgetMB": the peak less what the reader may take, 1.5 times the
// numbers plus 64 MB; at most 0 when it keeps within it.
bool WriteTextDataFile(const std::string& Path, int n) {
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F) return false;
  std::string Text = "Tipo   = NaoFormatado\r\nNome   = Bench\r\nRotulo = \r\nSEPVAR = ESPACO\r\nSEPOBS = CR\r\n"
                     "SEPDEC = .\r\n\r\n<VARIAVEIS>\r\n";
  for (int j = 1; j <= DataSetPeakCols; ++j) Text += "X" + std::to_string(j) + " = NUMER\r\n";
  Text += "\r\n<DADOS>\r\n";
  bool Ok = std::fwrite(Text.data(), 1, Text.size(), F) == Text.size();
  char Number[32];
  for (int i = 1; i <= n && Ok; ++i) {
    Text.clear();
    for (int j = 1; j <= DataSetPeakCols; ++j) {
      const auto R = std::to_chars(Number, Number + sizeof Number, BenchValue(static_cast<std::size_t>(i), j));
      const std::size_t Len = static_cast<std::size_t>(R.ptr - Number);
      Text += ' ';
      if (Len < 10) Text.append(10 - Len, ' ');
      Text.append(Number, Len);
    }
    Text += "\r\n";
    Ok = std::fwrite(Text.data(), 1, Text.size(), F) == Text.size();
  }
  return std::fclose(F) == 0 && Ok;
}

void BM_TextDataLoadPeak(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_bench_text_data_peak.txt").string();
  if (!WriteTextDataFile(Path, n)) {
    State.SkipWithError("the text data file could not be written");
    return;
  }
  double Peak = 0;
  for (auto _ : State)
    Peak = PeakOf([&] {
      int Err = 0;
      auto Loaded = LoadDataSetText(Path, Err);
      if (!Loaded || Err != 0) State.SkipWithError("the text data file could not be read");
      return Loaded;
    });
  State.counters["FileMB"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
  std::remove(Path.c_str());
  ReportPeak(State, Peak, n);
  State.counters["OverBudgetMB"] = (Peak - (1.5 * 8.0 * DataSetPeakCols * n + 64e6)) / 1e6;
}
BENCHMARK(BM_TextDataLoadPeak)->Arg(1000000)->Arg(3000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
