// Every chart kind keeps the scale of its value axes at its default size: at least three labelled
// ticks on each, whole and apart, in the chart window as it opens and in the image of its block
// (the image the chart processor draws into an output document, and which a page saved as HTML
// copies). Labels are read from what Qt Charts lays out, not from the axes' settings.
#include <cmath>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include <QChart>
#include <QChartView>
#include <QLogValueAxis>
#include <gtest/gtest.h>

#include "../fixtures/AxisTickLabels.h"
#include "../fixtures/SettledCharts.h"
#include "../fixtures/WizardKinds.h"
#include "foChart.h"
#include "qxChartAxes.h"
#include "qxAvaliator.h"
#include "qxGeneral.h"
#include "qxGraficos.h"
#include "qxNumText.h"
#include "qxSeriesList.h"
#include "qxVec.h"

namespace {

struct TAxisTicksCase {
  std::string Name;
  std::unique_ptr<TqxChartDocument> Doc;
};

// The charts the program makes outside the wizard: the distribution trees' curves and steps,
// intervals, segments, vectors and Tukey's boxes.
std::vector<TAxisTicksCase> AxisTicksBuilderCases() {
  std::vector<TAxisTicksCase> Cases;
  // A normal density of mean 100 and deviation 15 over mean -+ 3 deviations, as the
  // distribution tree draws it: a tenth of each span as the axes' least step.
  std::vector<double> X, F;
  for (int I = 0; I < 100; ++I) {
    X.push_back(55 + 90.0 * I / 99);
    F.push_back(std::exp(-0.5 * std::pow((X.back() - 100) / 15, 2)) / (15 * std::sqrt(2 * M_PI)));
  }
  auto XV = TqxDFVec::CreateFromArray(X);
  TqxGeneral Rows(2, 100);
  for (int I = 1; I <= 100; ++I) {
    Rows.Set(1, I, X[static_cast<std::size_t>(I - 1)]);
    Rows.Set(2, I, F[static_cast<std::size_t>(I - 1)]);
  }
  Rows.SetRowName(2, "Mi=100, Sig=15");
  std::int32_t Code = 0;
  auto Normal = PlotMatrixRows(*XV, Rows, qxskLine, Code, 2, nullptr, nullptr);
  Normal->Chart.BottomAxis.Increment = 9;
  Normal->Chart.LeftAxis.Increment = (F[49] - F[0]) / 10;
  Cases.push_back({"densidade Normal(100, 15)", std::move(Normal)});
  Cases.push_back({"pontos de linhas de matriz", PlotMatrixRows(*XV, Rows, qxskPoint, Code, 2, nullptr, nullptr)});
  auto SegX = TqxDFVec::CreateFromArray({60, 60, 140, 140}), SegY = TqxDFVec::CreateFromArray({0, 0.02, 0, 0.02});
  Cases.push_back({"linhas de matriz com segmentos",
                   PlotMatrixRowsWithSegments(*XV, Rows, qxskLine, *SegX, *SegY, Code, 2, nullptr, nullptr)});
  // Binomial(10, 0.3) as a step function. R: pbinom(0:10, 10, 0.3)
  auto K = TqxDFVec::CreateFromArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  auto P = TqxDFVec::CreateFromArray({0.0282475249, 0.1493083459, 0.3827827864, 0.6496107184, 0.8497316674, 0.9526510126,
                                      0.9894079216, 0.9984096136, 0.9998563141, 0.9999940951, 1});
  Cases.push_back({"função em degraus", PlotStepFunction(*K, *P, qxskPoint, Code)});
  std::vector<const TqxVec*> Xs{K.get()}, Ys{P.get()};
  Cases.push_back({"barras de vetores", PlotVectors(Xs, Ys, {qxskBar}, Code)});
  // Three 95 % intervals about small means, the second missing 0.
  TqxGeneral Limits(3, 3);
  const double Cells[3][3] = {{-0.21, 0.18, 1}, {0.02, 0.31, 0}, {-0.12, 0.09, 1}};
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Limits.Set(I + 1, J + 1, Cells[I][J]);
  Cases.push_back({"intervalos", PlotIntervals(Limits, 1, 2, 3)});
  // Values whose labels need more than six significant digits to tell ticks apart: about 1E12,
  // and 1 with steps below 1E-9.
  for (const auto& [Name, Base, Span] : {std::tuple{"valores perto de 1E12", 1e12, 5e6}, std::tuple{"passos abaixo de 1E-9", 1.0, 4e-10}}) {
    auto Doc = std::make_unique<TqxChartDocument>(Name);
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("l", clBlue));
    for (int I = 0; I <= 10; ++I) AddXY(S, Base + Span * I / 10, Base + Span * (I % 3) / 2);
    Cases.push_back({Name, std::move(Doc)});
  }
  // Logarithmic left axes: over more than seven decades, and within one decade, where no power
  // of ten and only one of two lies on the axis.
  for (const auto& [Name, Lo, Hi] : {std::tuple{"eixo logarítmico largo", 1e-3, 5e5}, std::tuple{"eixo logarítmico estreito", 3.0, 7.0}}) {
    auto Doc = std::make_unique<TqxChartDocument>(Name);
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries("p", clRed));
    for (int I = 0; I <= 10; ++I) AddXY(S, I, Lo * std::pow(Hi / Lo, I / 10.0));
    Doc->Chart.LeftAxis.Logarithmic = true;
    Cases.push_back({Name, std::move(Doc)});
  }
  return Cases;
}

// What is wrong with the value axes of Doc's chart in its window at the window's default size,
// and in the image of the block the shown window writes.
void AxisTicksCheck(const std::string& Name, std::unique_ptr<TqxChartDocument> Doc) {
  ASSERT_TRUE(Doc) << Name;
  TfoChart W(std::move(Doc));
  W.show();
  SettleChartLayouts();
  for (const std::string& F : AxisTickFaults(*W.View().chart())) ADD_FAILURE() << Name << ", janela: " << F;
  for (const std::string& F : BlockImageAxisTickFaults(W.Document())) ADD_FAILURE() << Name << ", imagem do bloco: " << F;
}

}  // namespace

TEST(AxisTickLabels, EveryWizardKindKeepsItsScale) {
  auto DS = WizardTurma();
  ASSERT_TRUE(DS);
  TFunctions Functions;
  Functions.Add("2*x", 0, 1, 0.25);
  const std::vector<TqxChartKindInputs> In = WizardTurmaInputs();
  for (int Kind = 0; Kind < qxChartKindCount; ++Kind) {
    auto Docs = BuildDataSetCharts(Kind, In[static_cast<std::size_t>(Kind)], {}, "", *DS, Functions, {"2*x"});
    ASSERT_EQ(Docs.size(), 1u) << Kind;
    AxisTicksCheck(std::string("Gráfico ") + ChartKind(Kind).Item, std::move(Docs[0]));
  }
}

TEST(AxisTickLabels, EveryBuilderChartKeepsItsScale) {
  for (auto& C : AxisTicksBuilderCases()) AxisTicksCheck(C.Name, std::move(C.Doc));
}

// A logarithmic axis over values that differ in their last bit only: the cube root of its span's
// ratio rounds to 1, no base; the axis takes powers of ten, as a span without a closer base does.
// (Its digits were once taken from the logarithm of 0, an infinity cast to int: undefined, and
// fatal under the sanitizers.)
TEST(AxisTickLabels, ALogarithmicAxisOverAlmostEqualValuesTakesBaseTen) {
  for (const double Lo : {1.0, 1e-200, 3e100}) {
    SCOPED_TRACE(Lo);
    auto Doc = std::make_unique<TqxChartDocument>("quase iguais");
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries("p", clRed));
    AddXY(S, 0, Lo);
    AddXY(S, 1, std::nextafter(Lo, 2 * Lo));
    Doc->Chart.LeftAxis.Logarithmic = true;
    TfoChart W(std::move(Doc));
    W.show();
    SettleChartLayouts();
    const TqxTickAxis* Axis = nullptr;
    for (const QAbstractAxis* A : W.View().chart()->axes())
      if (auto* T = dynamic_cast<const TqxTickAxis*>(A); T && T->Twin() != nullptr) Axis = T;
    ASSERT_NE(Axis, nullptr);
    EXPECT_EQ(Axis->Base(), 10);
    EXPECT_EQ(Axis->Twin()->base(), 10);
    // The powers of ten in the general format with six significant digits.
    for (const auto& [V, Text] : Axis->Labels()) EXPECT_EQ(Text, FormatFloat(V, 6, 0));
  }
}
