// Moments of ten million values: DescStats and MeanVar of a Double vector, and one plain summing
// pass over the same values as the yardstick (the two are printed side by side).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "qxVec.h"

namespace {

constexpr int Size = 10'000'000;

// Normal values around 1000 (fixed seed), as a Double vector.
const TqxDFVec& Values() {
  static const std::unique_ptr<TqxDFVec> V = [] {
    std::mt19937_64 Gen(20240611);
    std::normal_distribution<double> Normal(1000.0, 10.0);
    std::vector<double> X(Size);
    for (double& x : X) x = Normal(Gen);
    return TqxDFVec::CreateFromArray(X);
  }();
  return *V;
}

void BM_PlainSum(benchmark::State& State) {
  const double* X = Values().Data();
  for (auto _ : State) {
    double S = 0.0;
    for (int i = 0; i < Size; ++i) S += X[i];
    benchmark::DoNotOptimize(S);
  }
  State.SetItemsProcessed(State.iterations() * Size);
}

void BM_DescStats(benchmark::State& State) {
  const TqxDFVec& V = Values();
  for (auto _ : State) {
    auto R = V.DescStats();
    benchmark::DoNotOptimize(R->Get(5));
  }
  State.SetItemsProcessed(State.iterations() * Size);
}

void BM_MeanVar(benchmark::State& State) {
  const TqxDFVec& V = Values();
  for (auto _ : State) {
    double Mean = 0, Var = 0;
    int N = 0;
    V.MeanVar(Mean, Var, N);
    benchmark::DoNotOptimize(Var);
  }
  State.SetItemsProcessed(State.iterations() * Size);
}

}  // namespace

BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescStats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanVar)->Unit(benchmark::kMillisecond);
