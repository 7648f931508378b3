// Chart builders on the headless model: the points, titles and error codes each builder gives,
// with expected values worked out by hand from the builders' rules.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/QxFixtures.h"
#include "qxAvaliator.h"
#include "qxConstTypes.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGraficos.h"
#include "qxVec.h"

namespace {

// Takes the X of each point in the series' order. Comparing the whole vector then checks the
// number of points, their order and their exact values at once; Ys does the same for Y.
std::vector<double> Xs(const TqxChartSeries& S) {
  std::vector<double> R;
  for (const auto& P : S.Points) R.push_back(P.X);
  return R;
}
std::vector<double> Ys(const TqxChartSeries& S) {
  std::vector<double> R;
  for (const auto& P : S.Points) R.push_back(P.Y);
  return R;
}

// Wraps the values in a named vector that the caller owns. The plot functions below take it by
// reference or bare pointer, so it must stay alive during the call.
std::unique_ptr<TqxDFVec> Vec(const std::vector<double>& V, const std::string& Name = "v") {
  auto R = TqxDFVec::CreateFromArray(V);
  R->Name = Name;
  return R;
}

// A data set with two qualitative factors A (a1, a2) and B (b1, b2) and the response y.
std::unique_ptr<TqxDataSet> Cells(const std::vector<std::vector<double>>& Rows) {
  // Each row is {level of A, level of B, y}, with levels given by their index from 0: {0, 1, 2}
  // means a1, b2 and y = 2.
  auto D = std::make_unique<TqxDataSet>("D");
  for (const char* Name : {"A", "B"}) {
    auto* F = static_cast<TqxFactor*>(D->AddColumn(Name, "", ckQualitative, 15, 0));
    // Adding 32 turns an ASCII capital into its small letter, so column A gets the levels "a1" and
    // "a2".
    for (const char* L : {"1", "2"}) F->AddLevel(std::string(1, Name[0] + 32) + L);
  }
  D->AddColumn("y", "", ckNumeric, 15, 8);
  for (const auto& R : Rows) D->Add(TqxDFVec::CreateFromArray(R));
  return D;
}

}  // namespace

// Checks the sampling of a function from its start by its step, and the exception for steps that
// cannot be used.
TEST(ChartBuilders, FunctionsStopBeforeTheEndAndRefuseBadSteps) {
  TFunctions F;
  F.Add("2*x", 0, 1, 0.25);
  auto Doc = PlotFunctions(F, {"2*x"});
  ASSERT_EQ(Doc->Chart.Series.size(), 1u);
  EXPECT_EQ(Xs(Doc->Chart.Series[0]), (std::vector<double>{0, 0.25, 0.5, 0.75}));   // by hand: 1 fails XEnd > x
  EXPECT_EQ(Ys(Doc->Chart.Series[0]), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(Doc->Caption, "Funções definidas pelo usuário");
  // Zero and negative steps would never reach the end. The third is positive but still refused, so
  // the lower limit lies somewhere above 1e-7.
  for (double Step : {0.0, -0.25, 1e-7}) {
    TFunctions G;
    G.Add("2*x", 0, 1, Step);
    try {
      PlotFunctions(G, {"2*x"});
      ADD_FAILURE() << Step;
    } catch (const Exception& E) {
      // rfind with position 0 tests for a prefix, so the message may go on after these words.
      EXPECT_EQ(E.Message().rfind("Incremento deve ser positivo", 0), 0u) << Step;
    }
  }
}

TEST(ChartBuilders, StepFunctionSegments) {
  auto X = Vec({1, 2, 4}), Y = Vec({0.2, 0.5, 1});
  // Starts at a value that is not expected, so the 0 below proves that the call wrote it.
  std::int32_t Code = -1;
  auto Doc = PlotStepFunction(*X, *Y, qxskPoint, Code);
  ASSERT_TRUE(Doc);
  EXPECT_EQ(Code, 0);
  // One series comes before the steps, then one per step; that is why step K is read from index K
  // + 1.
  ASSERT_EQ(Doc->Chart.Series.size(), 4u);
  struct Seg { double X1, X2, H; };
  const Seg Expected[] = {{1, 2, 0.2}, {2, 4, 0.5}, {4, 5, 1}};   // by hand: last to 4 + (4 - 2) / 2
  for (int K = 0; K < 3; ++K) {
    const auto& S = Doc->Chart.Series[static_cast<std::size_t>(K + 1)];
    EXPECT_EQ(S.Title, "x" + std::to_string(K + 1));
    EXPECT_EQ(Xs(S), (std::vector<double>{Expected[K].X1, Expected[K].X2}));
    EXPECT_EQ(Ys(S), (std::vector<double>{Expected[K].H, Expected[K].H}));
    // Both ends share one height, so each step is a flat segment with no riser joining it to the
    // next.
    EXPECT_EQ(S.PointColor(0), clBlue);
    EXPECT_FALSE(S.ShowInLegend);
  }
  // One element: the last step has no width and nothing outside the vector is read.
  auto X1 = Vec({3}), Y1 = Vec({0.5});
  auto One = PlotStepFunction(*X1, *Y1, qxskPoint, Code);
  ASSERT_TRUE(One);
  ASSERT_EQ(One->Chart.Series.size(), 2u);
  EXPECT_EQ(Xs(One->Chart.Series[1]), (std::vector<double>{3, 3}));
  // The height is 1 although the vector holds 0.5: the last step is drawn at 1 whatever its value.
  // The three-step case cannot show this, since its last value is 1 anyway.
  EXPECT_EQ(Ys(One->Chart.Series[1]), (std::vector<double>{1, 1}));
}

TEST(ChartBuilders, QuantilesAndSymmetry) {
  // The missing value in v is dropped before ranking, so n is 4 and not 5: the first position is
  // (1 - 0.5) / 4 = 0.125. Column s has a long upper tail to make its symmetry chart lopsided.
  auto M = qxfix::NumericDataSet("M", {{"v", {4, 1, MissValue, 3, 2}}, {"s", {1, 2, 3, 4, 10}}});
  auto Q = PlotQuantiles(*M, "v");
  EXPECT_EQ(Xs(Q->Chart.Series[0]), (std::vector<double>{0.125, 0.375, 0.625, 0.875}));   // (i - 0.5) / 4
  EXPECT_EQ(Ys(Q->Chart.Series[0]), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Q->Chart.Title, std::vector<std::string>{"Gráfico de Quantis"});
  auto S = PlotSymmetry(*M, "s");
  ASSERT_EQ(S->Chart.Series.size(), 2u);
  // by hand: median 3; lower 3-1, 3-2, 3-3; upper 10-3, 4-3, 3-3
  EXPECT_EQ(Xs(S->Chart.Series[1]), (std::vector<double>{2, 1, 0}));
  // Points pair the distances from the median, outermost first: (2, 7) comes from 1 and 10. A
  // symmetric sample would have equal X and Y in each pair.
  EXPECT_EQ(Ys(S->Chart.Series[1]), (std::vector<double>{7, 1, 0}));
  EXPECT_EQ(S->Chart.Series[0].Title, "Simetria");
  EXPECT_EQ(S->Chart.Series[1].Title, "Diferenças");
}

// The codes belong to each function: 3 means a refused series kind in PlotVectors but something
// else in PlotMatrixRows. Code is reused throughout, so each call must overwrite what the last one
// left.
TEST(ChartBuilders, ErrorCodesOfTheVectorAndRowCharts) {
  auto A = Vec({1, 2}), B = Vec({3, 4}), C = Vec({5});
  std::int32_t Code = 0;
  // Two pairs of vectors but only one kind given.
  EXPECT_EQ(PlotVectors({A.get(), B.get()}, {A.get(), B.get()}, {0}, Code), nullptr);
  EXPECT_EQ(Code, 1);
  // An X of two values against a Y of one.
  EXPECT_EQ(PlotVectors({A.get()}, {C.get()}, {0}, Code), nullptr);
  EXPECT_EQ(Code, 2);
  EXPECT_EQ(PlotVectors({A.get()}, {B.get()}, {1}, Code), nullptr);   // area refused
  EXPECT_EQ(Code, 3);
  // One row of two columns, so an X vector must hold two values to fit it.
  TqxGeneral Y(1, 2);
  EXPECT_EQ(PlotMatrixRows(*A, Y, 1, Code, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(Code, 4);
  // The lone value in C does not match the two columns.
  EXPECT_EQ(PlotMatrixRows(*C, Y, 2, Code, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(Code, 2);
  // The last vector has one value where two are needed. This code is a warning: the chart is still
  // made, so callers must not take a nonzero code to mean that there is no document.
  auto W = PlotMatrixRows(*A, Y, 2, Code, 1, A.get(), C.get());
  EXPECT_TRUE(W);
  EXPECT_EQ(Code, 3);
  EXPECT_EQ(W->Caption, "Gráfico de Dispersão");
}

// The chart plots cell means, so a single empty combination of A and B is refused, and the
// caller's Means stays null.
TEST(ChartBuilders, InteractionNeedsEveryCell) {
  std::unique_ptr<TqxDataSet> Means;
  // The cell a2, b2 has no row.
  auto Holes = Cells({{0, 0, 1}, {0, 1, 2}, {1, 0, 3}});
  try {
    PlotInteraction(*Holes, "y", {"A", "B"}, Means);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Todas as caselas necessitam ter observações");
  }
  EXPECT_EQ(Means, nullptr);
  // Rows come out of order and two cells have two rows each, so the builder must group them itself
  // and average: 8 and 4 in a2, b2 give 6.
  auto Full = Cells({{1, 1, 8}, {0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {1, 1, 4}, {0, 0, 3}});
  auto Doc = PlotInteraction(*Full, "y", {"A", "B"}, Means);
  ASSERT_TRUE(Doc);
  ASSERT_TRUE(Means);
  EXPECT_EQ(Means->GetName(), "Med_Comb");
  // One series per level of A, with the levels of B along it.
  ASSERT_EQ(Doc->Chart.Series.size(), 2u);
  EXPECT_EQ(Doc->Chart.Series[0].Title, "a1");
  EXPECT_EQ(Ys(Doc->Chart.Series[0]), (std::vector<double>{2, 2}));   // by hand: (1+3)/2, 2
  EXPECT_EQ(Ys(Doc->Chart.Series[1]), (std::vector<double>{3, 6}));   // 3, (8+4)/2
  EXPECT_EQ(Doc->Chart.Series[1].Points[1].Label, "b2");
}

TEST(ChartBuilders, ScatterLegendAndLeftTitle) {
  // Only the first row has both x and y; the second lacks y and the third x.
  auto M = qxfix::NumericDataSet("M", {{"x", {1, 2, MissValue}}, {"y", {3, MissValue, 5}}, {"z", {1, 1, 1}}});
  auto One = PlotScatter(*M, "x", {"y"}, "");
  // With a single Y the axis carries its name and no legend is needed. With several, the axis
  // falls back to a plain "Y" and the legend tells them apart.
  EXPECT_EQ(One->Chart.LeftAxis.Title, "y");
  EXPECT_FALSE(One->Chart.LegendVisible);
  EXPECT_EQ(One->Chart.Series[0].Points.size(), 1u);   // rows with a missing X or Y give no point
  auto Two = PlotScatter(*M, "x", {"y", "z"}, "");
  EXPECT_EQ(Two->Chart.LeftAxis.Title, "Y");
  EXPECT_TRUE(Two->Chart.LegendVisible);
  EXPECT_EQ(Two->Chart.BottomAxis.Title, "x");
}

TEST(ChartBuilders, BoxPlotWidthsAndExtremes) {
  // Three groups with three or four variables give 9 or 12 boxes, one on each side of the limit
  // where the width changes.
  for (int Vars : {3, 4}) {
    TqxDataSets Groups;
    for (int G = 0; G < 3; ++G) {
      std::vector<std::pair<std::string, std::vector<double>>> Cols;
      for (int V = 0; V < Vars; ++V)
        Cols.push_back({"v" + std::to_string(V), {1, 2, 3, 4, 5, 6, 7, 8, 100, MissValue}});
      Groups.Add(qxfix::NumericDataSet("g", Cols));
    }
    std::vector<std::string> Names;
    for (int V = 0; V < Vars; ++V) Names.push_back("v" + std::to_string(V));
    std::vector<std::unique_ptr<TqxMatrix>> Quantiles;
    auto Set = PlotBoxPlots(Groups, Names, Quantiles);
    // All groups share one chart, while the quantiles come back as one matrix per group.
    ASSERT_EQ(Set->ChartCount(), 1);
    const auto& Chart = Set->Charts[0]->Chart;
    std::size_t Boxes = 0;
    for (const auto& S : Chart.Series) {
      // Each point of a series is one box, so the sum counts the boxes over the whole chart.
      Boxes += S.Points.size();
      EXPECT_EQ(S.BoxWidth, Vars == 3 ? 24 : 8);   // 9 boxes: at most 10; 12 boxes keep 8
      for (const auto& E : S.Extremes)
        for (double X : E) EXPECT_FALSE(X < -1e15) << "missing value shown as an extreme";
    }
    EXPECT_EQ(Boxes, static_cast<std::size_t>(3 * Vars));
    EXPECT_EQ(Quantiles.size(), 3u);
    // Quartiles near 3 and 7 put the usual fence at about 7 + 1.5 * 4 = 13, so 100 is the only
    // value beyond it.
    EXPECT_EQ(Chart.Series[0].Extremes[0], std::vector<double>{100});   // beyond the upper fence
  }
}

// A quantitative factor has both a level name and a number; the labels must show the number.
TEST(ChartBuilders, HistogramOfARawDataSetLabelsByTheFactorsValues) {
  auto D = std::make_unique<TqxDataSet>("D");
  auto* Dose = static_cast<TqxQuantitative*>(D->AddColumn("dose", "", ckQuantitative, 15, 0));
  for (const char* L : {"baixa", "alta"}) Dose->AddLevel(L);
  Dose->SetLevelValue("baixa", 2.5);
  Dose->SetLevelValue("alta", 10);
  D->AddColumn("y", "", ckNumeric, 15, 8);
  // The 0 is the index of the level "baixa", not a dose, so this row belongs to 2.5.
  D->Add(TqxDFVec::CreateFromArray({0, 7}));
  D->Add(TqxDFVec::CreateFromArray({1, 9}));
  auto Doc = PlotHistogram(*D, "dose", {"y"});
  ASSERT_EQ(Doc->Chart.Series.size(), 1u);
  const auto& S = Doc->Chart.Series[0];
  ASSERT_EQ(S.Points.size(), 2u);
  EXPECT_EQ(S.Points[0].Label, "2.5");
  EXPECT_EQ(S.Points[1].Label, "10");
  EXPECT_EQ(Doc->Chart.Title[0], "Histograma para Frequência Relativa y");
}

TEST(ChartBuilders, IntervalsSpanTheirRows) {
  // Each row is {lower limit, upper limit, flag}. The flag sets the colour checked below: 0 gives
  // red and 1 gives blue.
  TqxGeneral M(3, 3);
  const double Cells[3][3] = {{-1, 1, 0}, {0.5, 2, 1}, {-2, -0.5, 0}};
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) M.Set(I + 1, J + 1, Cells[I][J]);
  // The three numbers are column positions in the matrix, counted from 1.
  auto Doc = PlotIntervals(M, 1, 2, 3);
  const auto& I = Doc->Chart.Series[1];
  ASSERT_EQ(I.Points.size(), 3u);
  EXPECT_EQ(I.PointColor(0), clRed);
  EXPECT_EQ(I.PointColor(1), clBlue);
  const auto& Media = Doc->Chart.Series[0];
  // by hand: vertical range over Y = 3 (the flag column's number), 0 and Count - 1 = 2
  EXPECT_EQ(Xs(Media), (std::vector<double>{0, 0}));
  EXPECT_EQ(Ys(Media), (std::vector<double>{0, 3}));
  // Each interval is named after its row.
  TqxGeneral Named(2, 3);
  Named.SetRowName(1, "A x B");
  Named.SetRowName(2, "A x C");
  auto Pairs = PlotIntervals(Named, 1, 2, 3);
  EXPECT_EQ(Pairs->Chart.Series[1].Points[0].Label, "A x B");
  EXPECT_EQ(Pairs->Chart.Series[1].Points[1].Label, "A x C");
}

TEST(ChartBuilders, ZeroLineCrossesTheResidualChart) {
  TqxGeneral M(3, 2);
  // PlotScatter finds its columns by name, so the names must be set before the call.
  M.SetColNames({"Estim", "Residuo"});
  const double Cells[3][2] = {{1.5, -0.5}, {4, 0.25}, {2, 0.25}};
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) M.Set(I + 1, J + 1, Cells[I][J]);
  auto Doc = PlotScatter(M, "Estim", {"Residuo"}, "");
  // Changes the document in place by appending a series, so the points stay at index 0 and the
  // line lands at 1.
  AddZeroLine(*Doc);
  ASSERT_EQ(Doc->Chart.Series.size(), 2u);
  const auto& Zero = Doc->Chart.Series[1];
  EXPECT_EQ(Zero.Title, "Zero");
  EXPECT_FALSE(Zero.ShowInLegend);
  // The X values are not sorted: taking the first and last rows would end the line at 2, not at
  // the largest value, 4.
  EXPECT_EQ(Xs(Zero), (std::vector<double>{1.5, 4}));   // by hand: the X range of the points
  EXPECT_EQ(Ys(Zero), (std::vector<double>{0, 0}));
}
