// The distribution tables engine: the Tukey table of the studentized range for the levels 0.05
// and 0.01, residual degrees of freedom 1 to 120 and 2 to 20 treatments (240 rows of 19 quantiles).
// Links: probtools (the engine), probability (the builders).
#include <benchmark/benchmark.h>

#include <memory>

#include "qxGeneral.h"
#include "qxTabelasDeDistribuicoes.h"

namespace {

void BM_TukeyTable(benchmark::State& State) {
  TqxTabDistOptions O;
  O.Index = 14;
  O.Input[0].List = "0.05 0.01";
  O.Input[1].Range = true;
  O.Input[1].Start = "1";
  O.Input[1].Stop = "120";
  O.Input[1].Step = "1";
  O.Input[2].List = "20";
  for (auto _ : State) {
    std::unique_ptr<TqxGeneral> T = BuildDistributionTable(O);
    benchmark::DoNotOptimize(T->Get(T->GetNRows(), T->GetNCols()));
  }
}
BENCHMARK(BM_TukeyTable)->Unit(benchmark::kMillisecond);

}  // namespace
