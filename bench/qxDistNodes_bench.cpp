// Fitting nodes: the normal, gamma and three-parameter Weibull models fitted by maximum
// likelihood to one group of 10,000 values, with descriptive measures, return periods, the three
// goodness-of-fit tests and the probability plot (built, not shown).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxDataSet.h"
#include "qxDistNodes.h"
#include "qxQtChartBuilder.h"

namespace {

void DistNodesBenchEnsureApplication() {
  static int Argc = 1;
  static char Name[] = "bench_qxDistNodes";
  static char* Argv[] = {Name, nullptr};
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication App(Argc, Argv);
}

// Positive, right-skewed values: 1 + 4 (-ln u).
std::unique_ptr<TqxDataSet> DistNodesBenchData() {
  const std::vector<double> U = BenchValues(10000, 7);
  auto DS = std::make_unique<TqxDataSet>("B");
  DS->GetStruct().AddNumeric("y", "", 15, 8);
  DS->SetRowCount(static_cast<int>(U.size()));
  for (std::size_t i = 0; i < U.size(); ++i) DS->Set(static_cast<int>(i) + 1, 1, 1.0 - 4.0 * std::log(1.0 - U[i]));
  return DS;
}

void BM_DistNodesFitThreeModels(benchmark::State& State) {
  DistNodesBenchEnsureApplication();
  TqxQtChartBuilder Builder;
  TqxChartBuilderScope Scope(Builder);
  auto DS = DistNodesBenchData();
  std::vector<const TqxDistModel*> Models;
  for (const auto& M : DistributionModels()) {
    const std::string C = M.NodeClass;
    if ((C == "TqxDist_Normal" || C == "TqxDist_Gamma" || C == "TqxDist_Weibull3")) Models.push_back(&M);
  }
  for (auto _ : State) {
    TqxBXML_Output Out;
    for (const TqxDistModel* M : Models)
      for (std::uint8_t Test : {1, 2, 3}) {
        TqxDist_Base Node(&Out, *M);
        Node.GetContext = [&](TqxDataSet*& D, std::vector<std::string>& G, std::string& F) {
          D = DS.get();
          G.clear();
          F.clear();
        };
        Node.Variables = {"y"};
        Node.Method = 3;
        Node.ReturnPeriods = true;
        Node.MakeReturnMatrix("2 5 10 20 50 100");
        Node.Test = Test;
        Node.ProbabilityPlot = Test == 1;   // one plot per model
        Node.Apply(nullptr);
      }
    benchmark::DoNotOptimize(Out.BlockCount());
  }
}
BENCHMARK(BM_DistNodesFitThreeModels)->Unit(benchmark::kMillisecond);

}  // namespace
