// Binary object files: a vector of 10^7 values and an n x 10 general matrix saved and loaded
// (a file in the temporary folder), and the building of that matrix row by row. Freeing the
// objects made is left out of the time, as R's timing leaves its garbage collection out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchData.h"
#include "qxGeneral.h"
#include "qxVec.h"

namespace {

std::string TempPath(const char* Name) {
  return (std::filesystem::temp_directory_path() / Name).string();
}

std::unique_ptr<TqxGeneral> BuildMatrix(int n, int p) {
  auto M = std::make_unique<TqxGeneral>(n, p);
  for (int j = 1; j <= p; ++j) {
    const std::vector<double> Col = BenchValues(static_cast<std::size_t>(n), j);
    for (int i = 1; i <= n; ++i) M->GetRow(i)->Data()[j - 1] = Col[static_cast<std::size_t>(i - 1)];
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

}  // namespace
