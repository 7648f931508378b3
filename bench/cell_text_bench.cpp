// The cells of a string grid as large as the data-set editor shows: a 1,000 x 1,000 cell store
// filled with short texts, then saved and loaded as a cell text file (a file in the temporary
// folder). The whole round should take under a second on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "qxCellTextFile.h"
#include "qxStringGridCells.h"

namespace {

std::string CellTextBenchPath() { return (std::filesystem::temp_directory_path() / "qx_bench_cells.exp").string(); }

void CellTextBenchFill(TkpStringGridCells& G, int N) {
  G.SetColCount(N);
  G.SetRowCount(N);
  G.BeginUpdate();
  for (int R = 0; R < N; ++R)
    for (int C = 0; C < N; ++C) G.SetCell(C, R, std::to_string(R * 7 + C));
  G.EndUpdate();
}

void BM_CellTextFillSaveLoad(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const std::string Path = CellTextBenchPath();
  for (auto _ : State) {
    TkpStringGridCells G;
    CellTextBenchFill(G, N);
    SaveCellTextFile(G, Path);
    TkpStringGridCells L;
    LoadCellTextFile(L, Path);
    benchmark::DoNotOptimize(L.GetCell(N - 1, N - 1));
  }
  std::remove(Path.c_str());
  State.SetItemsProcessed(State.iterations() * N * N);
}
BENCHMARK(BM_CellTextFillSaveLoad)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CellTextFill(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TkpStringGridCells G;
    CellTextBenchFill(G, N);
    benchmark::DoNotOptimize(G.GetCell(N - 1, N - 1));
  }
}
BENCHMARK(BM_CellTextFill)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CellTextSave(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const std::string Path = CellTextBenchPath();
  TkpStringGridCells G;
  CellTextBenchFill(G, N);
  for (auto _ : State) SaveCellTextFile(G, Path);
  std::remove(Path.c_str());
}
BENCHMARK(BM_CellTextSave)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CellTextLoad(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const std::string Path = CellTextBenchPath();
  {
    TkpStringGridCells G;
    CellTextBenchFill(G, N);
    SaveCellTextFile(G, Path);
  }
  for (auto _ : State) {
    TkpStringGridCells L;
    LoadCellTextFile(L, Path);
    benchmark::DoNotOptimize(L.GetCell(N - 1, N - 1));
  }
  std::remove(Path.c_str());
}
BENCHMARK(BM_CellTextLoad)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
