// The central-limit sampling at the size cap: 10,000 samples of 1,000 normal values (10^7 draws),
// their means and totals.
#include <benchmark/benchmark.h>

#include "qxDataSet.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxSimulacaoResultados.h"

namespace {

void BM_SampleStatistics(benchmark::State& State) {
  for (auto _ : State) {
    FixRandomSeeds(2024);
    auto D = BuildSampleStatistics(10000, 1000, {10, 3}, {0, 3}, 10);
    benchmark::DoNotOptimize(D.get());
  }
  UseClockRandomSeeds();
}

}  // namespace

BENCHMARK(BM_SampleStatistics)->Unit(benchmark::kMillisecond)->Iterations(3);
