// Analyses on large inputs: the crossed frequency table of two factors of 10 levels over 10^6
// rows with every measure (percentages, chi-square family, expected values, residuals,
// association measures), and the permutation test of two samples of 50 with 10^5 replicates.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxFrequencias.h"
#include "qxTesteT.h"

namespace {

std::unique_ptr<TqxFactor> BenchFactor(const std::string& Name, int Levels) {
  auto F = std::make_unique<TqxQualitative>(Name, "", 15);
  for (int L = 1; L <= Levels; ++L) F->AddLevel(Name + std::to_string(L));
  return F;
}

// Factors A and B with levels 0..9 taken from streams 1 and 2.
std::unique_ptr<TqxDataSet> CrossBenchData(int Rows) {
  auto D = std::make_unique<TqxDataSet>("Cruz");
  D->AppendCol(BenchFactor("A", 10));
  D->AppendCol(BenchFactor("B", 10));
  D->SetRowCount(Rows);
  for (int i = 1; i <= Rows; ++i) {
    D->Set(i, 1, static_cast<int>(BenchValue(static_cast<std::size_t>(i), 1) * 10));
    D->Set(i, 2, static_cast<int>(BenchValue(static_cast<std::size_t>(i), 2) * 10));
  }
  return D;
}

void BM_FreqCrossTable1e6(benchmark::State& State) {
  const auto D = CrossBenchData(1000000);
  // Every table of the crossed item stored (and dropped), none printed.
  std::vector<bool> Options(FreqBitCount + 1, false);
  for (int B : {4, 6, 8, 10, 12, 14, 16}) Options[static_cast<std::size_t>(B)] = true;
  int Stored = 0;
  const TqxStoreObjectEvent Store = [&Stored](const void*, std::unique_ptr<T_NRC_InterfacedObject>) { ++Stored; };
  for (auto _ : State) {
    TqxFreq F(*D, Store, [] { return static_cast<TqxBXML_Output*>(nullptr); }, Options, FreqSturges, "", "CRUZ(A;B)",
              "", "", {});
    benchmark::DoNotOptimize(F.Ran());
  }
  State.counters["tabelas"] = benchmark::Counter(Stored, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FreqCrossTable1e6)->Unit(benchmark::kMillisecond);

void BM_PermutationTest50x50(benchmark::State& State) {
  auto D = std::make_unique<TqxDataSet>("AB");
  auto G = BenchFactor("g", 2);
  D->AppendCol(std::move(G));
  D->AppendCol(std::make_unique<TqxNumeric>("y", "", 15, 8));
  D->SetRowCount(100);
  for (int i = 1; i <= 100; ++i) {
    D->Set(i, 1, i <= 50 ? 0 : 1);
    D->Set(i, 2, BenchValue(static_cast<std::size_t>(i), 3) + (i <= 50 ? 0.0 : 0.2));
  }
  TqxGroupDataSets Groups(PrepareGroupedDataSets({"g", "y"}, {}, "", *D, nullptr, TqxStoreValues::No));
  std::size_t Replicates = 0;
  for (auto _ : State) {
    TqxTwoSample T(Groups, {}, nullptr, -1, {2}, {1});
    T.PrintTest = false;
    std::vector<double> H;
    benchmark::DoNotOptimize(T.ResamplingTest(H, TTestTwoSided, true, 100000, 0.05));
    Replicates = T.Runs().empty() ? 0 : T.Runs().front().Replicates.size();
  }
  State.counters["replicas"] = static_cast<double>(Replicates);
}
BENCHMARK(BM_PermutationTest50x50)->Unit(benchmark::kMillisecond);

}  // namespace
