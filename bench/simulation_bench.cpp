// The coverage simulation of t intervals at the size a class might ask for: 100,000 samples of
// 15 normal values, with and without keeping the samples (the window keeps them).
#include <benchmark/benchmark.h>

#include "qxDataSet.h"  // the results own data sets, freed here
#include "qxDistribuicoesRandomicas.h"
#include "qxSimulacaoResultados.h"

namespace {

void BM_ConfidenceCoverage(benchmark::State& State) {
  const bool Keep = State.range(0) != 0;
  for (auto _ : State) {
    FixRandomSeeds(12345);
    auto R = ConfidenceCoverageResults(15, 100000, 10, 3, Keep);
    benchmark::DoNotOptimize(R.Covered95);
  }
  UseClockRandomSeeds();
}

}  // namespace

BENCHMARK(BM_ConfidenceCoverage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
