// Loading and saving a self-describing text data file of 2 x 10^5 observations of 10 numeric
// variables (the numbers of BenchData.h, as the saver writes them), and the peak memory of
// saving 10^6 x 10.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchData.h"
#include "BenchMemory.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"

namespace {

// n rows of 10 numeric columns, column j holding stream j of BenchValue.
std::unique_ptr<TqxDataSet> TextBenchDataSet(int n) {
  const int p = 10;
  auto S = std::make_unique<TqxDataSet>("Bench");
  for (int j = 1; j <= p; ++j) S->AppendCol(std::make_unique<TqxNumeric>("X" + std::to_string(j), "", 15, 8));
  S->SetRowCount(n);
  for (int i = 1; i <= n; ++i) {
    double* Row = S->RowNumbers(i);
    for (int j = 0; j < p; ++j) Row[j] = BenchValue(static_cast<std::size_t>(i), j + 1);
  }
  return S;
}

void BM_TextDataLoad(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_bench_text_data.txt").string();
  if (SaveDataSetText(*TextBenchDataSet(n), Path) != 0) {
    State.SkipWithError("the text data file could not be written");
    return;
  }
  for (auto _ : State) {
    int Err = 0;
    auto Loaded = LoadDataSetText(Path, Err);
    if (!Loaded || Err != 0) State.SkipWithError("the text data file could not be read");
    State.PauseTiming();
    Loaded.reset();
    State.ResumeTiming();
  }
  std::remove(Path.c_str());
}
BENCHMARK(BM_TextDataLoad)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_TextDataSave(benchmark::State& State) {
  const auto S = TextBenchDataSet(static_cast<int>(State.range(0)));
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_bench_text_save.txt").string();
  for (auto _ : State)
    if (SaveDataSetText(*S, Path) != 0) State.SkipWithError("the text data file could not be written");
  std::remove(Path.c_str());
}
BENCHMARK(BM_TextDataSave)->Arg(200000)->Unit(benchmark::kMillisecond);

// Peak memory of saving an n x 10 data set as text, above what the process held with the data
// set built (counter "PeakMB"), and the data set's numbers for comparison ("DataMB").
void BM_TextDataSavePeak(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto S = TextBenchDataSet(n);
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_bench_text_peak.txt").string();
  double Peak = 0;
  for (auto _ : State) {
    ResetPeak();
    const double Before = MemoryField("VmRSS:");
    if (SaveDataSetText(*S, Path) != 0) State.SkipWithError("the text data file could not be written");
    Peak = MemoryField("VmHWM:") - Before;
  }
  std::remove(Path.c_str());
  State.counters["PeakMB"] = Peak / 1e6;
  State.counters["DataMB"] = 80.0 * n / 1e6;
}
BENCHMARK(BM_TextDataSavePeak)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
