// Binary object files: a vector of 10^7 values and an n x 10 general matrix saved and loaded
// (a file in the temporary folder), and the building of that matrix row by row. Freeing the
// objects made is left out of the time, as R's timing leaves its garbage collection out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchData.h"
#include "BenchPeak.h"
#include "qxGeneral.h"
#include "qxVec.h"

namespace {

std::string TempPath(const char* Name) {
  return (std::filesystem::temp_directory_path() / Name).string();
}

std::unique_ptr<TqxGeneral> BuildMatrix(int n, int p) {
  // The columns first (as R makes them), then stored row by row, each row written once.
  std::vector<std::vector<double>> Cols;
  for (int j = 1; j <= p; ++j) Cols.push_back(BenchValues(static_cast<std::size_t>(n), j));
  auto M = std::make_unique<TqxGeneral>(n, p);
  for (int i = 1; i <= n; ++i) {
    double* Row = M->RowNumbers(i);
    for (int j = 0; j < p; ++j) Row[j] = Cols[static_cast<std::size_t>(j)][static_cast<std::size_t>(i - 1)];
  }
  return M;
}

void BM_VecSave(benchmark::State& State) {
  auto V = TqxDFVec::CreateFromArray(BenchValues(static_cast<std::size_t>(State.range(0))));
  V->Name = "x";
  const std::string Path = TempPath("qx_bench_vec.vet");
  for (auto _ : State) V->SaveToFile(Path);
  std::remove(Path.c_str());
}
BENCHMARK(BM_VecSave)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_VecLoad(benchmark::State& State) {
  auto V = TqxDFVec::CreateFromArray(BenchValues(static_cast<std::size_t>(State.range(0))));
  V->Name = "x";
  const std::string Path = TempPath("qx_bench_vec.vet");
  V->SaveToFile(Path);
  V.reset();
  for (auto _ : State) {
    auto Loaded = TqxVec::LoadFromFile(Path);
    State.PauseTiming();
    Loaded.reset();
    State.ResumeTiming();
  }
  std::remove(Path.c_str());
}
BENCHMARK(BM_VecLoad)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_MatBuild(benchmark::State& State) {
  for (auto _ : State) {
    auto M = BuildMatrix(static_cast<int>(State.range(0)), 10);
    State.PauseTiming();
    M.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MatBuild)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_MatSave(benchmark::State& State) {
  auto M = BuildMatrix(static_cast<int>(State.range(0)), 10);
  M->SetName("M");
  const std::string Path = TempPath("qx_bench_mat.mat");
  for (auto _ : State) M->SaveToFile(Path);
  std::remove(Path.c_str());
}
BENCHMARK(BM_MatSave)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_MatLoad(benchmark::State& State) {
  const std::string Path = TempPath("qx_bench_mat.mat");
  {
    auto M = BuildMatrix(static_cast<int>(State.range(0)), 10);
    M->SetName("M");
    M->SaveToFile(Path);
  }
  for (auto _ : State) {
    auto Loaded = TqxMatrix::LoadFromFile(Path);
    State.PauseTiming();
    Loaded.reset();
    State.ResumeTiming();
  }
  std::remove(Path.c_str());
}
BENCHMARK(BM_MatLoad)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Peak memory of building an n x 10 matrix row by row, and of loading it from its file, above
// what the process held before, as a multiple of the bytes of its numbers (counter "PerNumbers").
// The values come straight from BenchValue, so no other buffer counts. WithRowObjects also asks
// for every row's object (GetRow), as a script taking each row in turn does.
void MatBuildPeak(benchmark::State& State, bool WithRowObjects) {
  const int n = static_cast<int>(State.range(0));
  double Peak = 0;
  for (auto _ : State) {
    ResetPeak();
    const double Before = MemoryField("VmRSS:");
    {
      auto M = std::make_unique<TqxGeneral>(n, 10);
      for (int i = 1; i <= n; ++i) {
        double* Row = WithRowObjects ? M->GetRow(i)->Data() : M->RowNumbers(i);
        for (int j = 0; j < 10; ++j) Row[j] = BenchValue(static_cast<std::size_t>(i), j + 1);
      }
      Peak = MemoryField("VmHWM:") - Before;
    }
  }
  State.counters["PeakMB"] = Peak / 1e6;
  State.counters["PerNumbers"] = Peak / (80.0 * n);
}
void BM_MatBuildPeak(benchmark::State& State) { MatBuildPeak(State, false); }
void BM_MatBuildPeakRowObjects(benchmark::State& State) { MatBuildPeak(State, true); }
BENCHMARK(BM_MatBuildPeak)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MatBuildPeakRowObjects)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MatLoadPeak(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const std::string Path = TempPath("qx_bench_mat_peak.mat");
  {
    auto M = BuildMatrix(n, 10);
    M->SetName("M");
    M->SaveToFile(Path);
  }
  double Peak = 0;
  for (auto _ : State) Peak = PeakOf([&] { return TqxMatrix::LoadFromFile(Path); });
  std::remove(Path.c_str());
  State.counters["PeakMB"] = Peak / 1e6;
  State.counters["PerNumbers"] = Peak / (80.0 * n);
}
BENCHMARK(BM_MatLoadPeak)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
