// Reshaping a large data set: aggregating 100,000 rows into 1,000 groups with three statistics
// (mean, variance, maximum), and sorting the same rows into a copy by two keys (the group
// ascending, the value descending).
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "qxConcatenarAgregar.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxOrdenarSelecionar.h"

namespace {

// G: a factor of 1,000 levels drawn from stream 1; X: values from stream 2.
std::unique_ptr<TqxDataSet> ReshapeBenchData(int Rows, int Groups) {
  RegisterGeneralKind();
  RegisterDataSetKind();
  auto D = std::make_unique<TqxDataSet>("Grande");
  auto F = std::make_unique<TqxQualitative>("G", "", 15);
  for (int L = 1; L <= Groups; ++L) F->AddLevel("g" + std::to_string(L));
  D->AppendCol(std::move(F));
  D->AppendCol(std::make_unique<TqxNumeric>("X", "", 15, 8));
  D->SetRowCount(Rows);
  for (int i = 1; i <= Rows; ++i) {
    D->Set(i, 1, static_cast<int>(BenchValue(static_cast<std::size_t>(i), 1) * Groups));
    D->Set(i, 2, BenchValue(static_cast<std::size_t>(i), 2));
  }
  return D;
}

void BM_Aggregate1e5Into1000Groups(benchmark::State& State) {
  const auto D = ReshapeBenchData(100000, 1000);
  TqxAggregateOptions O;
  O.Groups = {"G"};
  const std::vector<TqxAggregateDef> Defs{
      {"X", "", "M := Media(X)"}, {"X", "", "V := Variancia(X)"}, {"X", "", "Mx := Maximo(X)"}};
  for (auto _ : State) benchmark::DoNotOptimize(AggregateObservations(*D, Defs, O));
}
BENCHMARK(BM_Aggregate1e5Into1000Groups)->Unit(benchmark::kMillisecond);

void BM_Sort1e5ByTwoKeys(benchmark::State& State) {
  const auto D = ReshapeBenchData(100000, 1000);
  for (auto _ : State)
    benchmark::DoNotOptimize(SortObservations(*D, {"G - Ascendente", "X - Descendente"}, "Ordenado", ""));
}
BENCHMARK(BM_Sort1e5ByTwoKeys)->Unit(benchmark::kMillisecond);

}  // namespace
