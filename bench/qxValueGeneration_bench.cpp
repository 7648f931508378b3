// The single-form sample generation at its size cap: 100 samples of 100,000 normal (10, 2)
// values, one column per sample (10,000,000 values). Target: under 3 s in the release build.
// Links: probtools (the engine).
#include <benchmark/benchmark.h>

#include <memory>

#include "qxDataSet.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxValueGenerationNodes.h"

namespace {

void BM_SampleGenerationAtTheCap(benchmark::State& State) {
  FixRandomSeeds(1);
  TqxSampleRequest R;
  R.Par1 = "10";
  R.Par2 = "2";
  R.Values = "100000";
  R.Samples = "100";
  for (auto _ : State) {
    std::unique_ptr<TqxDataSet> D = GenerateSampleSet(R);
    benchmark::DoNotOptimize(D->Get(D->GetNRows(), D->GetNCols()));
  }
}
BENCHMARK(BM_SampleGenerationAtTheCap)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
