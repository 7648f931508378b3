// Regression workloads: all possible regressions of 20 regressors on 1,000 generated rows
// (2^20 - 1 single-pivot sweeps, each offered to the ranked summary), and the influence
// statistics of a 10-regressor fit on 100,000 rows (fit, hat matrix and influence sets).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxLMManager.h"
#include "qxModelSelection.h"
#include "qxURegression.h"

namespace {

// y and K normal regressors (fixed seed), y depending on the first half of them.
std::unique_ptr<TqxDataSet> SelectionBenchData(int Rows, int K) {
  auto S = std::make_unique<TqxDataSet>("Bench");
  S->AppendCol(std::make_unique<TqxNumeric>("y", "", 15, 8));
  for (int k = 1; k <= K; ++k) S->AppendCol(std::make_unique<TqxNumeric>("v" + std::to_string(k), "", 15, 8));
  S->SetRowCount(Rows);
  std::mt19937_64 Gen(20261214);
  std::normal_distribution<double> Noise(0.0, 1.0);
  for (int i = 1; i <= Rows; ++i) {
    double* Row = S->GetRow(i)->Data();
    double Y = Noise(Gen);
    for (int k = 1; k <= K; ++k) {
      Row[k] = Noise(Gen);
      if (2 * k <= K) Y += 0.5 * Row[k];
    }
    Row[0] = Y;
  }
  return S;
}

std::string SelectionBenchFormula(int K) {
  std::string F = "y ~ v1";
  for (int k = 2; k <= K; ++k) F += " + v" + std::to_string(k);
  return F;
}

void SelectionBenchEvaluate(TqxLMManager& M, TqxDataSet& D, int K) {
  M.SetDataSet(&D);
  M.ModelText = SelectionBenchFormula(K);
  M.Options.set(1);
  M.Options.set(2);
  M.EvaluateModel();
  M.FrameIndex = 0;
}

void BM_AllRegressions20(benchmark::State& State) {
  const auto D = SelectionBenchData(1000, 20);
  for (auto _ : State) {
    TqxLMManager M;
    SelectionBenchEvaluate(M, *D, 20);
    TqxAllReg A(M, 2, 10);
    A.SetResponse(1);
    A.Run();
    benchmark::DoNotOptimize(A.Summary()->Get(1, 1));
  }
}
BENCHMARK(BM_AllRegressions20)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Influence10On100k(benchmark::State& State) {
  const auto D = SelectionBenchData(100000, 10);
  for (auto _ : State) {
    TqxLMManager M;
    SelectionBenchEvaluate(M, *D, 10);
    M.Options.set(17);  // nothing to print; the set stays the model's without a store event
    TqxUReg R(M);
    R.SetResponse(1);
    R.WriteInfluence();
    benchmark::DoNotOptimize(R.InfluenceData()->Get(1, 2));
  }
}
BENCHMARK(BM_Influence10On100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
