// The unbalanced analyses of variance on a three-way factorial, y ~ A*B*C with levels 5, 4 and 3
// on 10^5 generated rows: evaluation of the model (cells and total sums of squares), then the
// complete design's drop-one sums of squares and the sequential sums of squares of the same
// design with one cell emptied.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "qxAnova.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxLMManager.h"

namespace {

constexpr int AnovaRows = 100'000;

// y normal around the cell's effect (fixed seed); A, B, C uniform over their levels; with
// EmptyCell the rows of cell (1,1,1) are moved to cell (2,1,1), which makes the design incomplete.
std::unique_ptr<TqxDataSet> AnovaBenchData(bool EmptyCell) {
  auto S = std::make_unique<TqxDataSet>("Bench");
  S->AppendCol(std::make_unique<TqxNumeric>("y", "", 15, 8));
  const int Levels[] = {5, 4, 3};
  const char* Names[] = {"A", "B", "C"};
  for (int f = 0; f < 3; ++f) {
    auto F = std::make_unique<TqxQualitative>(Names[f], "", 15);
    for (int l = 1; l <= Levels[f]; ++l) F->AddLevel(std::string(Names[f]) + std::to_string(l));
    S->AppendCol(std::move(F));
  }
  S->SetRowCount(AnovaRows);
  std::mt19937_64 Gen(20261214);
  std::uniform_int_distribution<int> LA(0, 4), LB(0, 3), LC(0, 2);
  std::normal_distribution<double> Noise(0.0, 1.0);
  for (int i = 1; i <= AnovaRows; ++i) {
    int A = LA(Gen);
    const int B = LB(Gen), C = LC(Gen);
    if (EmptyCell && A == 0 && B == 0 && C == 0) A = 1;
    double* Row = S->GetRow(i)->Data();
    Row[0] = 10 + A + 0.5 * B - 0.3 * C + 0.1 * A * C + Noise(Gen);
    Row[1] = A;
    Row[2] = B;
    Row[3] = C;
  }
  return S;
}

void AnovaBenchRun(benchmark::State& State, bool EmptyCell, int Kind) {
  std::unique_ptr<TqxDataSet> D = AnovaBenchData(EmptyCell);
  for (auto _ : State) {
    TqxLMManager M;
    M.SetDataSet(D.get());
    M.ModelText = "y ~ A*B*C";
    M.Options.set(2);
    M.EvaluateModel();
    M.FrameIndex = 0;
    M.CreateAnova();
    if (M.Kind != Kind || !M.Model) State.SkipWithError("unexpected model kind");
    benchmark::DoNotOptimize(M.Model.get());
  }
  State.SetItemsProcessed(State.iterations() * AnovaRows);
}

void BM_AnovaCompleteDropOne(benchmark::State& State) { AnovaBenchRun(State, false, 2); }
void BM_AnovaIncompleteSequential(benchmark::State& State) { AnovaBenchRun(State, true, 4); }

}  // namespace

BENCHMARK(BM_AnovaCompleteDropOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnovaIncompleteSequential)->Unit(benchmark::kMillisecond);
