// The renderer's series kinds and axes: bars beside curves on shared value axes, areas, candles,
// fast lines, the legend of values, labelled intervals and boxes, ticks at round numbers and
// room for what stands on the frame. Checked on the Qt chart the model becomes (its series,
// axes and legend), not on pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

#include "qxAvaliator.h"
#include "qxChartDocument.h"
#include "qxChartModel.h"
#include "qxChartRender.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGraficos.h"
#include "qxSeriesList.h"

namespace {

// R: dbinom(0:10, 10, 0.5)
const double KindsBinomial[11] = {0.0009765625, 0.0097656250000000017, 0.0439453124999999584, 0.1171875000000001388,
                                  0.2050781249999999722, 0.2460937500000000278, 0.2050781249999999722,
                                  0.1171875000000001388, 0.0439453124999999584, 0.0097656250000000017, 0.0009765625};

// Bars of the binomial (10, 0.5) with a line of 51 points over them.
TqxChartModel KindsBarsAndLine() {
  TqxChartModel M;
  TSeriesList L(M);
  auto& Bars = L.GetSeries(L.AddBarSeries("Binomial", clRed, qxbsRectangle, qxmbSide));
  for (int k = 0; k <= 10; ++k) AddXY(Bars, k, KindsBinomial[k]);
  auto& Line = L.GetSeries(L.AddLineSeries("Normal", clBlue));
  for (int i = 0; i <= 50; ++i) AddXY(Line, i / 5.0, 0.1);
  return M;
}

template <class T>
std::vector<T*> KindsOf(const QChart& Chart) {
  std::vector<T*> R;
  for (QAbstractSeries* S : Chart.series())
    if (auto* X = qobject_cast<T*>(S)) R.push_back(X);
  return R;
}

QValueAxis* KindsAxis(const QChart& Chart, Qt::Orientation O) {
  for (QAbstractAxis* A : Chart.axes(O))
    if (A->isVisible()) return qobject_cast<QValueAxis*>(A);
  return nullptr;
}

QCategoryAxis* KindsLabelAxis(const QChart& Chart, Qt::Orientation O) {
  for (QAbstractAxis* A : Chart.axes(O))
    if (auto* C = qobject_cast<QCategoryAxis*>(A)) return C;
  return nullptr;
}

std::vector<std::string> KindsLegend(QChart& Chart) {
  std::vector<std::string> R;
  for (QLegendMarker* M : Chart.legend()->markers())
    if (M->isVisible()) R.push_back(M->label().toStdString());
  return R;
}

// The model drawn into a chart shown in a view (the legend's entries are laid out only there).
struct KindsShown {
  explicit KindsShown(const TqxChartModel& Model) : Chart(new QChart) {
    RenderChart(Model, *Chart);
    QChart* Default = View.chart();   // the view only lets go of the chart it made itself
    View.setChart(Chart);
    delete Default;
    View.resize(Model.Width, Model.Height);
    View.show();
    QApplication::processEvents();
  }
  QChartView View;
  QChart* Chart;
};

}  // namespace

TEST(ChartAxes, TickStepsAreRoundNumbers) {
  struct Case {
    double Span, Increment;
    int MaxTicks;
    double Step;
  };
  const Case Cases[] = {
      {1, 0, 10, 0.1},         // by hand: 1/10 is round
      {0.6, 0, 10, 0.1},       // 0.06 rounds up to 0.1
      {11, 0, 10, 2},          // 1.1 rounds up to 2
      {30, 0, 10, 5},          // 3 rounds up to 5
      {7.3, 0, 5, 2},          // 1.46 rounds up to 2
      {3, 0.7, 10, 1},         // the increment 0.7 is a least step: 1
      {1, 0.1, 10, 0.1},       // a round increment is kept
      {2e-5, 0, 4, 5e-6},      // 5e-6 rounds to 5e-6
      {900, 0, 10, 100},       // 90 rounds up to 100
  };
  for (const Case& C : Cases)
    EXPECT_NEAR(AxisTickStep(C.Span, C.Increment, C.MaxTicks), C.Step, 1e-15 * C.Step) << C.Span;
}

TEST(ChartAxes, BarSlotsFindTheirGrid) {
  struct Case {
    std::vector<double> X;
    bool Regular;
    double First, Step;
    int Count;
  };
  const Case Cases[] = {
      {{3, 4, 5, 27}, true, 3, 1, 25},           // by hand: 3 .. 27 in steps of 1
      {{10.5, 11.5, 13.5}, true, 10.5, 1, 4},    // class midpoints, one class empty
      {{0, 1, 2.5}, false, 0, 1, 3},             // 2.5 is no whole number of steps
      {{5}, true, 5, 1, 1},                      // one bar: a slot of width 1
  };
  for (const Case& C : Cases) {
    TqxChartModel M;
    TSeriesList L(M);
    auto& B = L.GetSeries(L.AddBarSeries("b", clRed, qxbsRectangle, qxmbSide));
    for (double X : C.X) AddXY(B, X, 1);
    TqxBarSlots S;
    ASSERT_TRUE(BarSlots(M, S));
    EXPECT_EQ(S.Regular, C.Regular) << C.X.size();
    EXPECT_DOUBLE_EQ(S.First, C.First);
    EXPECT_DOUBLE_EQ(S.Step, C.Step);
    EXPECT_EQ(S.Count, C.Count);
  }
  TqxChartModel NoBars;
  TqxBarSlots S;
  EXPECT_FALSE(BarSlots(NoBars, S));
}

TEST(ChartAxes, DisplayRangeLeavesRoomForBarsAndMarkers) {
  // Bars at 0 .. 10: half a slot beyond each end.
  TqxChartModel Bars = KindsBarsAndLine();
  double Lo = 0, Hi = 0;
  AxisDisplayRange(Bars, true, Lo, Hi);
  EXPECT_DOUBLE_EQ(Lo, -0.5);
  EXPECT_DOUBLE_EQ(Hi, 10.5);

  // Points of pointer size 3 on a 500 x 330 chart: 4 % of the span beyond each end, then 4 pixels
  // each side of a plot guessed at 500 - 130 = 370 by 330 - 110 = 220 pixels (by hand: X 0..10
  // padded to -0.4..10.4, span 10.8 widened by 10.8 * 4 / 362; Y 1..3 padded to 0.92..3.08,
  // span 2.16 widened by 2.16 * 4 / 212).
  TqxChartModel Points;
  TSeriesList L(Points);
  auto& P = L.GetSeries(L.AddPointSeries("p", clRed));
  P.PointerHorizSize = P.PointerVertSize = 3;
  AddXY(P, 0, 1);
  AddXY(P, 10, 3);
  AxisDisplayRange(Points, true, Lo, Hi);
  EXPECT_DOUBLE_EQ(Lo, -0.4 - 43.2 / 362);
  EXPECT_DOUBLE_EQ(Hi, 10.4 + 43.2 / 362);
  AxisDisplayRange(Points, false, Lo, Hi);
  EXPECT_DOUBLE_EQ(Lo, 0.92 - 8.64 / 212);
  EXPECT_DOUBLE_EQ(Hi, 3.08 + 8.64 / 212);

  // A zoomed axis keeps its range.
  Points.BottomAxis.Automatic = false;
  Points.BottomAxis.Minimum = 2;
  Points.BottomAxis.Maximum = 4;
  AxisDisplayRange(Points, true, Lo, Hi);
  EXPECT_EQ(Lo, 2);
  EXPECT_EQ(Hi, 4);
}

// An automatic axis shows 4 % of the data's span beyond each end, as R's default axis style does
// (R: plot.window(...); par("usr"), i.e. extendrange(r, f = 0.04)), on a logarithmic axis of the
// logarithms' span. Bars, upright or lying, keep standing on their origin, and stacked bars are
// shown up to their sums (by hand: 2 + 3, 3 + 3, 4 + 3), or to 100 %.
TEST(ChartAxes, AutomaticAxesShowFourPercentBeyondTheData) {
  using Y = std::vector<double>;
  struct Case {
    const char* What;
    TqxSeriesClass Class;
    int Multi;
    std::vector<Y> Series;
    bool Logarithmic;
    double Lo, Hi;
  };
  const auto Line = TqxSeriesClass::Line, Bar = TqxSeriesClass::Bar;
  const Case Cases[] = {
      {"line 2..12", Line, qxmbSide, {{2, 12, 7}}, false, 1.6, 12.4},
      {"one value: 5 - 1 .. 5 + 1 first", Line, qxmbSide, {{5, 5}}, false, 3.92, 6.08},
      {"logarithmic 1..10000", Line, qxmbSide, {{1, 10000}}, true, 0.69183097091893653, 14454.397707459280},
      {"bars on 0: 0..5", Bar, qxmbSide, {{2, 5}}, false, 0, 5.2},
      {"bars below 0: -4..0", Bar, qxmbSide, {{-4, -1}}, false, -4.16, 0},
      {"lying bars on 0: 0..4", TqxSeriesClass::HorizBar, qxmbSide, {{2, 4}}, false, 0, 4.16},
      {"stacked bars: 0..7", Bar, qxmbStacked, {{2, 3, 4}, {3, 3, 3}}, false, 0, 7.28},
      {"bars stacked to 100 %", Bar, qxmbStacked100, {{2, 3, 4}, {3, 3, 3}}, false, 0, 104},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqxChartModel M;
    M.LeftAxis.Logarithmic = C.Logarithmic;
    TSeriesList L(M);
    for (const Y& Values : C.Series) {
      auto& S = L.GetSeries(C.Class == Line ? L.AddLineSeries("l", clRed) : L.AddBarSeries("b", clRed, qxbsRectangle, C.Multi));
      S.Class = C.Class;
      for (std::size_t K = 0; K < Values.size(); ++K) AddXY(S, static_cast<double>(K), Values[K]);
    }
    double Lo = 0, Hi = 0;
    AxisDisplayRange(M, false, Lo, Hi);
    EXPECT_NEAR(Lo, C.Lo, 1e-12 * std::max(1.0, std::fabs(C.Lo)));
    EXPECT_NEAR(Hi, C.Hi, 1e-12 * std::max(1.0, std::fabs(C.Hi)));
  }
}

// Bars whose points carry colours of their own show them wherever Qt lays the bars out: beside
// another series, stacked under one, lying, and beside a line. The other bars keep their series'
// colour, and the legend shows each series in its colour.
TEST(ChartRenderer, BarsShowTheirPointsOwnColours) {
  struct Case {
    const char* What;
    TqxSeriesClass Class;
    int Multi;
    bool Second, Line;
  };
  const Case Cases[] = {{"beside another series", TqxSeriesClass::Bar, qxmbSide, true, false},
                        {"stacked under another", TqxSeriesClass::Bar, qxmbStacked, true, false},
                        {"lying", TqxSeriesClass::HorizBar, qxmbSide, false, false},
                        {"beside a line", TqxSeriesClass::Bar, qxmbSide, false, true}};
  const std::string Red = "#ff0000", Green = "#008000", Blue = "#0000ff";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqxChartModel M;
    TSeriesList L(M);
    auto& A = L.GetSeries(L.AddBarSeries("a", clRed, qxbsRectangle, C.Multi));
    A.Class = C.Class;
    const double AY[] = {2, 3, 4};
    for (int K = 0; K < 3; ++K) AddXY(A, K, AY[K], "", K == 1 ? clGreen : clDefault);
    if (C.Second) {
      auto& B = L.GetSeries(L.AddBarSeries("b", clBlue, qxbsRectangle, C.Multi));
      for (int K = 0; K < 3; ++K) AddXY(B, K, 3);
    }
    if (C.Line) {
      auto& Line = L.GetSeries(L.AddLineSeries("l", clBlack));
      AddXY(Line, 0, 1);
      AddXY(Line, 2, 1);
    }
    KindsShown Shown(M);
    QAbstractBarSeries* Bars = nullptr;
    for (QAbstractSeries* S : Shown.Chart->series())
      if (auto* B = qobject_cast<QAbstractBarSeries*>(S); B != nullptr && Bars == nullptr) Bars = B;
    ASSERT_NE(Bars, nullptr);
    const QImage Image = Shown.View.grab().toImage();
    // Qt's layout: a category's bars side by side within the bar width, or stacked at its middle.
    const double W = Bars->barWidth();
    const int Sets = C.Second && C.Multi == qxmbSide ? 2 : 1;
    const auto Colour = [&](int Set, int K, double Along) {
      const double Across = K - W / 2 + (Set + 0.5) * W / Sets;
      const QPointF V = C.Class == TqxSeriesClass::HorizBar ? QPointF(Along, Across) : QPointF(Across, Along);
      return Image.pixelColor(Shown.View.mapFromScene(Shown.Chart->mapToPosition(V, Bars))).name().toStdString();
    };
    std::vector<std::string> Seen;
    for (int K = 0; K < 3; ++K) Seen.push_back(Colour(0, K, AY[K] / 2));
    EXPECT_EQ(Seen, (std::vector<std::string>{Red, Green, Red}));
    if (C.Second) {
      Seen.clear();
      for (int K = 0; K < 3; ++K) Seen.push_back(Colour(Sets - 1, K, Sets == 2 ? 1.5 : AY[K] + 1.5));
      EXPECT_EQ(Seen, (std::vector<std::string>{Blue, Blue, Blue}));
    }
    const QList<QLegendMarker*> Markers = Shown.Chart->legend()->markers(Bars);
    ASSERT_FALSE(Markers.isEmpty());
    EXPECT_EQ(Markers.front()->brush().color().name().toStdString(), Red);
  }
}

TEST(ChartRenderer, BarsBesideALineShareOneScale) {
  const TqxChartModel Model = KindsBarsAndLine();
  KindsShown Shown(Model);
  QChart* Chart = Shown.Chart;
  QChartView& View = Shown.View;

  const auto Bars = KindsOf<QBarSeries>(*Chart);
  ASSERT_EQ(Bars.size(), 1u);
  ASSERT_EQ(Bars[0]->barSets().size(), 1);
  const QBarSet* Set = Bars[0]->barSets()[0];
  ASSERT_EQ(Set->count(), 11);
  for (int k = 0; k <= 10; ++k) EXPECT_DOUBLE_EQ(Set->at(k), KindsBinomial[k]);
  QLineSeries* Line = nullptr;
  for (QLineSeries* S : KindsOf<QLineSeries>(*Chart))
    if (S->count() == 51) Line = S;
  ASSERT_NE(Line, nullptr);
  // One visible bottom axis of values, shared by the line; the bars stand on a hidden axis of
  // slot numbers laid over it: the value k and the slot k meet at the same pixel.
  QValueAxis* X = KindsAxis(*Chart, Qt::Horizontal);
  ASSERT_NE(X, nullptr);
  EXPECT_TRUE(Line->attachedAxes().contains(X));
  EXPECT_DOUBLE_EQ(X->min(), -0.5);
  EXPECT_DOUBLE_EQ(X->max(), 10.5);
  EXPECT_EQ(X->tickType(), QValueAxis::TicksDynamic);
  EXPECT_EQ(X->tickAnchor(), 0);
  for (int k = 0; k <= 10; ++k)
    EXPECT_NEAR(Chart->mapToPosition(QPointF(k, 0), Line).x(), Chart->mapToPosition(QPointF(k, 0), Bars[0]).x(), 1e-6)
        << k;
  // Both on the one vertical axis.
  QValueAxis* Y = KindsAxis(*Chart, Qt::Vertical);
  ASSERT_NE(Y, nullptr);
  EXPECT_TRUE(Bars[0]->attachedAxes().contains(Y));
  EXPECT_TRUE(Line->attachedAxes().contains(Y));
  EXPECT_EQ(KindsLegend(*Chart), (std::vector<std::string>{"Binomial", "Normal"}));
  // The grab of the family: the view's size, the bars within the plot area.
  const QImage Grab = View.grab().toImage();
  EXPECT_EQ(Grab.size(), View.size());
  EXPECT_TRUE(Chart->plotArea().contains(Chart->mapToPosition(QPointF(10, KindsBinomial[10]), Bars[0])));
}

TEST(ChartRenderer, AreaCandleAndFastLineAreDrawnAsThemselves) {
  TqxChartModel M;
  TSeriesList L(M);
  const int A = L.AddLineSeries("area", clGreen);
  M.Series[static_cast<std::size_t>(A)].Class = TqxSeriesClass::Area;
  for (int i = 0; i < 5; ++i) AddXY(M.Series[static_cast<std::size_t>(A)], i, i % 3);
  const int F = L.AddLineSeries("rapida", clBlue);
  M.Series[static_cast<std::size_t>(F)].Class = TqxSeriesClass::FastLine;
  for (int i = 0; i < 5; ++i) AddXY(M.Series[static_cast<std::size_t>(F)], i, 4 - i);
  const int C = L.AddLineSeries("velas", clRed);
  auto& Candle = M.Series[static_cast<std::size_t>(C)];
  Candle.Class = TqxSeriesClass::Candle;
  AddXY(Candle, 1, 2);   // close 2
  Candle.Open = {1};
  Candle.High = {7};
  Candle.Low = {-3};
  // The candle's wick widens the vertical range: by hand -3 .. 7 before the room for its ends.
  double Lo = 0, Hi = 0;
  AxisRange(M, false, Lo, Hi);
  EXPECT_EQ(Lo, -3);
  EXPECT_EQ(Hi, 7);

  KindsShown Shown(M);
  QChart& Chart = *Shown.Chart;
  const auto Areas = KindsOf<QAreaSeries>(Chart);
  ASSERT_EQ(Areas.size(), 1u);
  EXPECT_EQ(Areas[0]->upperSeries()->count(), 5);
  EXPECT_EQ(Areas[0]->name().toStdString(), "area");
  QLineSeries* Fast = nullptr;
  for (QLineSeries* S : KindsOf<QLineSeries>(Chart))
    if (S->name() == QStringLiteral("rapida")) Fast = S;
  ASSERT_NE(Fast, nullptr);
  EXPECT_EQ(Fast->count(), 5);
  // The candle is drawn by the layer over the plot area; its legend entry stays.
  int Layers = 0;
  for (QGraphicsItem* I : Chart.childItems()) Layers += I->zValue() == 10 ? 1 : 0;
  EXPECT_EQ(Layers, 1);
  EXPECT_EQ(KindsLegend(Chart), (std::vector<std::string>{"area", "rapida", "velas"}));
}

TEST(ChartRenderer, LegendOfValuesListsThePointsOfTheFirstSeries) {
  TqxChartModel M;
  TSeriesList L(M);
  auto& B = L.GetSeries(L.AddBarSeries("b", clRed, qxbsRectangle, qxmbSide));
  AddXY(B, 1, 2, "um");
  AddXY(B, 2, 6, "dois");
  auto& P = L.GetSeries(L.AddPointSeries("p", clBlue));
  AddXY(P, 1, 1);
  M.LegendStyle = qxlsValues;
  struct Case {
    int TextStyle;
    std::vector<std::string> Entries;
  };
  const Case Cases[] = {
      {qxltsPlain, {"um", "dois"}},
      {qxltsRightValue, {"um 2", "dois 6"}},
      {qxltsLeftPercent, {"25 % um", "75 % dois"}},   // by hand: 2/8, 6/8
  };
  for (const Case& C : Cases) {
    M.LegendTextStyle = C.TextStyle;
    KindsShown Shown(M);
    EXPECT_EQ(KindsLegend(*Shown.Chart), C.Entries) << C.TextStyle;
  }
}

TEST(ChartRenderer, IntervalsAndBoxesNameTheirPlaces) {
  TqxChartModel M;
  TSeriesList L(M);
  auto& I = L.GetSeries(L.AddIntervalSeries("i"));
  AddInterval(I, "A x B", clRed, 0, -1, 2);
  AddInterval(I, "A x C", clBlue, 0, 0.5, 3);
  AddInterval(I, "B x C", clBlue, 0, 1, 4);
  QChart Chart;
  RenderChart(M, Chart);
  QCategoryAxis* Left = KindsLabelAxis(Chart, Qt::Vertical);
  ASSERT_NE(Left, nullptr);
  EXPECT_EQ(Left->categoriesLabels(), (QStringList{"A x B", "A x C", "B x C"}));
  EXPECT_EQ(Left->endValue("A x C"), 1);

  TqxChartModel Boxes;
  TSeriesList LB(Boxes);
  auto& Box = LB.GetSeries(LB.AddBoxPlotSeries("b"));
  AddBox(Box, "F", {}, 1, 2, 4, 5, 1, 1, 5, 3, clDefault);
  AddBox(Box, "M", {}, 2, 3, 5, 6, 2, 2, 6, 4, clDefault);
  QChart BoxChart;
  RenderChart(Boxes, BoxChart);
  QCategoryAxis* Bottom = KindsLabelAxis(BoxChart, Qt::Horizontal);
  ASSERT_NE(Bottom, nullptr);
  EXPECT_EQ(Bottom->categoriesLabels(), (QStringList{"F", "M"}));
  // The first and the last box stand inside the frame: half a box and a little more beside them.
  EXPECT_LT(Bottom->min(), 1);
  EXPECT_GT(Bottom->max(), 2);
}

// The wizard's interaction chart draws the cell means over the levels of the second factor: its
// bottom axis names those levels in level order (not alphabetical), each half a step inside the
// frame, and shows no numbers between them.
TEST(ChartRenderer, InteractionChartNamesTheLevelsOfItsFactor) {
  int Kind = -1;
  for (int K = 0; K < qxChartKindCount; ++K)
    if (std::string(ChartKind(K).Item) == "de Interação") Kind = K;
  ASSERT_GE(Kind, 0);
  const std::vector<std::vector<std::string>> Cases = {{"F", "M"}, {"baixo", "médio", "alto"}};
  for (const auto& Levels : Cases) {
    SCOPED_TRACE(Levels.front());
    // escola: nota over turma (A, B) and the second factor, every cell filled twice.
    TqxDataSet D("escola");
    D.GetStruct().AddNumeric("nota", "", 15, 8);
    D.GetStruct().AddQualitative("turma", "", 8);
    auto* Second = static_cast<TqxFactor*>(D.AddColumn("nivel", "", ckQualitative, 8, 0));
    for (const std::string& L : Levels) Second->AddLevel(L);
    const int Rows = 4 * static_cast<int>(Levels.size());
    D.SetRowCount(Rows);
    for (int I = 1; I <= Rows; ++I) {
      D.Set(I, 1, 5 + I % 7);
      D.SetAsString(I, 2, I % 2 ? "A" : "B");
      D.Set(I, 3, ((I - 1) / 2) % static_cast<int>(Levels.size()));
    }
    TFunctions F;
    auto Docs = BuildDataSetCharts(Kind, {"nota", {}, "turma", "nivel"}, {}, "", D, F, {});
    ASSERT_EQ(Docs.size(), 1u);
    QChart Chart;
    RenderChart(Docs[0]->Chart, Chart);
    QCategoryAxis* Bottom = KindsLabelAxis(Chart, Qt::Horizontal);
    ASSERT_NE(Bottom, nullptr);
    QStringList Expected;
    for (const std::string& L : Levels) Expected << QString::fromStdString(L);
    EXPECT_EQ(Bottom->categoriesLabels(), Expected);
    const double Last = static_cast<double>(Levels.size() - 1);   // level codes 0 .. n - 1
    EXPECT_LE(Bottom->min(), -0.5);
    EXPECT_GE(Bottom->max(), Last + 0.5);
    EXPECT_EQ(Chart.axes(Qt::Horizontal).size(), 1);
  }
}
