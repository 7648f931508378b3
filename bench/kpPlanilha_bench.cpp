// The script sheet: 100,000 numbers written into one column from a vector and read back into a
// vector, through the sheet the window holds (the window is never shown). Target: under half a
// second for both together in the release build. The sheet needs a QApplication, made on first
// use (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "kpPlanilha.h"
#include "qxVec.h"

namespace {

void kpPlanilhaBenchApp() {
  if (QApplication::instance() != nullptr) return;
  static int Argc = 1;
  static char Name[] = "qx_bench";
  static char* Argv[] = {Name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication App(Argc, Argv);
}

void BM_SheetColumnWriteRead(benchmark::State& State) {
  kpPlanilhaBenchApp();
  const int N = static_cast<int>(State.range(0));
  TqxDFVec V(N);
  for (int I = 1; I <= N; ++I) V.Set(I, I * 0.001);
  for (auto _ : State) {
    TPlanilha Sheet;
    Sheet.WriteVecInCol(V, 1, 1, 2);
    auto Back = Sheet.ColToVec(1, 1, N);
    benchmark::DoNotOptimize(Back->Get(N));
  }
}
BENCHMARK(BM_SheetColumnWriteRead)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
