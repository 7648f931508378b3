// Loading a self-describing text data file of 2 x 10^5 observations of 10 numeric variables
// (the numbers of BenchData.h, as the saver writes them).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchData.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"

namespace {

void BM_TextDataLoad(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0)), p = 10;
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_bench_text_data.txt").string();
  {
    auto S = std::make_unique<TqxDataSet>("Bench");
    for (int j = 1; j <= p; ++j) S->AppendCol(std::make_unique<TqxNumeric>("X" + std::to_string(j), "", 15, 8));
    S->SetRowCount(n);
    for (int i = 1; i <= n; ++i) {
      double* Row = S->RowNumbers(i);
      for (int j = 0; j < p; ++j) Row[j] = BenchValue(static_cast<std::size_t>(i), j + 1);
    }
    if (SaveDataSetText(*S, Path) != 0) {
      State.SkipWithError("the text data file could not be written");
      return;
    }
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

}  // namespace
