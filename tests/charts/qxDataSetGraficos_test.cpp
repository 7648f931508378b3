// The chart wizard's engine: one chart per group, the messages for an empty filter and for kinds
// that build nothing, and readiness of every kind.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxAvaliator.h"
#include "qxChartDocument.h"
#include "qxDataSet.h"
#include "qxDataSetGraficos.h"
#include "qxExceptions.h"

namespace {

// "W": factors A (2 levels), B (3 levels), numeric X = 1..12, Y = X^2; two rows per cell.
std::unique_ptr<TqxDataSet> WizardDataSet() {
  auto DS = std::make_unique<TqxDataSet>("W");
  DS->GetStruct().AddQualitative("A", "", 8);
  DS->GetStruct().AddQualitative("B", "", 8);
  DS->GetStruct().AddNumeric("X", "", 15, 8);
  DS->GetStruct().AddNumeric("Y", "", 15, 8);
  DS->SetRowCount(12);
  for (int i = 1; i <= 12; ++i) {
    DS->SetAsString(i, 1, i <= 6 ? "a1" : "a2");
    DS->SetAsString(i, 2, "b" + std::to_string(((i - 1) % 6) / 2 + 1));
    DS->Set(i, 3, i);
    DS->Set(i, 4, double(i) * i);
  }
  return DS;
}

TEST(ChartWizardEngine, ScatterMakesOneChartPerGroup) {
  auto DS = WizardDataSet();
  TFunctions F;
  auto Docs = BuildDataSetCharts(1, {"X", {"Y"}, "", ""}, {"A", "B"}, "", *DS, F, {});
  ASSERT_EQ(Docs.size(), 6u);   // 2 x 3 groups
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(Docs[i]->Caption, "Diagrama de Pontos (W_" + std::to_string(i + 1) + ")");
}

TEST(ChartWizardEngine, EveryKindBuildsOrSaysWhy) {
  auto DS = WizardDataSet();
  TFunctions F;
  F.Add("2*x", 0, 1, 0.25);
  // Inputs that make every kind ready.
  const TqxChartKindInputs Inputs[qxChartKindCount] = {
      {"", {}, "", ""},      {"X", {"Y"}, "", ""}, {"", {"Y"}, "", ""},     {"X", {}, "", ""},
      {"X", {"Y"}, "", ""},  {"", {"Y"}, "", ""},  {"X", {}, "", ""},       {"A", {"Y"}, "", ""},
      {"Y", {"A", "B"}, "", ""}, {"Y", {}, "A", "B"}, {"", {"Y"}, "", ""}, {"X", {}, "", ""},
      {"X", {}, "", ""},     {"X", {}, "Y", ""},   {"X", {}, "", ""},       {"X", {}, "2", ""},
      {"X", {}, "0.5", ""},  {"X", {}, "1", ""},   {"X", {}, "", ""},       {"X", {}, "", ""},
      {"X", {}, "", ""},     {"X", {}, "", ""},
  };
  for (int K = 0; K < qxChartKindCount; ++K) {
    EXPECT_TRUE(ChartKindReady(K, Inputs[K], F.Count())) << K;
    const bool BuildsNothing = K == 9 || K == 10 || K >= 14;
    try {
      auto Docs = BuildDataSetCharts(K, Inputs[K], {"A"}, "", *DS, F, {"2*x"});
      EXPECT_FALSE(BuildsNothing) << K;
      EXPECT_FALSE(Docs.empty()) << K;
    } catch (const Exception& E) {
      EXPECT_TRUE(BuildsNothing) << K << " " << E.Message();
      EXPECT_EQ(E.Message(), "Gráfico não disponível para esta seleção") << K;
    }
  }
}

TEST(ChartWizardEngine, FilterKeepingNoRowIsReported) {
  auto DS = WizardDataSet();
  TFunctions F;
  try {
    BuildDataSetCharts(1, {"X", {"Y"}, "", ""}, {"A"}, "X > 100", *DS, F, {});
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Nenhuma observação satisfaz o filtro");
  }
}

TEST(ChartWizardEngine, Readiness) {
  struct Case {
    int Kind;
    TqxChartKindInputs In;
    int Functions;
    bool Ready;
  };
  const Case Cases[] = {
      {0, {"X", {"Y"}, "", ""}, 0, false},   // functions decide kind 0
      {0, {}, 1, true},
      {1, {"X", {}, "", ""}, 0, false},
      {1, {"X", {"Y"}, "", ""}, 0, true},
      {9, {"Y", {}, "A", "A"}, 0, false},    // the same factor twice
      {9, {"Y", {}, "A", "B"}, 0, true},
      {13, {"X", {}, "", ""}, 0, false},
  };
  for (const Case& C : Cases) EXPECT_EQ(ChartKindReady(C.Kind, C.In, C.Functions), C.Ready) << C.Kind;
}

}  // namespace
