// The linear-model manager on a large factorial data set: y ~ A*B with A and B of 10 levels on
// one million generated rows. EvaluateModel selects the rows, sorts them into cells and
// accumulates the cell means and the total sums of squares and products; the analysis then
// builds its design over the 100 cells and the SS&P of "K".
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxLMManager.h"
#include "qxLinearModel.h"

namespace {

constexpr int Rows = 1'000'000;

// y normal around the cell's effect (fixed seed); A and B uniform over their 10 levels.
const TqxDataSet& Data() {
  static const std::unique_ptr<TqxDataSet> D = [] {
    auto S = std::make_unique<TqxDataSet>("Bench");
    S->AppendCol(std::make_unique<TqxNumeric>("y", "", 15, 8));
    for (const char* Name : {"A", "B"}) {
      auto F = std::make_unique<TqxQualitative>(Name, "", 15);
      for (int l = 1; l <= 10; ++l) F->AddLevel(std::string(Name) + std::to_string(l));
      S->AppendCol(std::move(F));
    }
    S->SetRowCount(Rows);
    std::mt19937_64 Gen(20261214);
    std::uniform_int_distribution<int> Level(0, 9);
    std::normal_distribution<double> Noise(0.0, 1.0);
    for (int i = 1; i <= Rows; ++i) {
      const int A = Level(Gen), B = Level(Gen);
      double* Row = S->GetRow(i)->Data();
      Row[0] = 10 + A + 0.5 * B + Noise(Gen);
      Row[1] = A;
      Row[2] = B;
    }
    return S;
  }();
  return *D;
}

// Design and SS&P only: the fit belongs to the analysis classes.
class TBenchAnova : public TqxAnova {
public:
  explicit TBenchAnova(TqxLMManager& M) : TqxAnova(M) { Prepare(); }
  void Compute() override {}
  void WriteCoefficients() override {}
};

void BM_EvaluateAndSSP(benchmark::State& State) {
  TqxDataSet& D = const_cast<TqxDataSet&>(Data());
  for (auto _ : State) {
    TqxLMManager M;
    M.SetDataSet(&D);
    M.ModelText = "y ~ A*B";
    M.Options.set(2);
    M.EvaluateModel();
    M.FrameIndex = 0;
    TBenchAnova A(M);
    A.BuildModelMatrix();
    A.ComputeSSP();
    benchmark::DoNotOptimize(A.SSP->Get(1, 1));
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

}  // namespace

BENCHMARK(BM_EvaluateAndSSP)->Unit(benchmark::kMillisecond)->Iterations(3);
