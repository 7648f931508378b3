// The chart wizard's engine: one chart per group, every kind on the example data (box plots by
// Tukey's hinges, probability plots at the quantiles of (i - 0.5)/n), the message for an empty
// filter, and readiness of every kind.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxAvaliator.h"
#include "qxChartDocument.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGraficos.h"
#include "qxDataSetText.h"
#include "qxExceptions.h"

#include "../fixtures/WizardKinds.h"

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
    // Two rows per level, starting over with each level of A: rows 1 and 2 give b1, 3 and 4 b2, 5
    // and 6 b3, and row 7 gives (6 % 6) / 2 + 1 = 1, b1 again.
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
  // Each group by the data set and its levels, never by its copy's own name ("W_1").
  const char* Groups[] = {"a1.b1", "a1.b2", "a1.b3", "a2.b1", "a2.b2", "a2.b3"};
  // The charts come in the order of the factor levels with the last factor changing fastest, so
  // position i is enough to know the group.
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(Docs[i]->Caption, std::string("Diagrama de Pontos (W - grupo ") + Groups[i] + ")");
}

// Keeps the order of the points, since the quantiles are later compared place by place.
std::vector<double> WizardXs(const TqxChartSeries& S) {
  std::vector<double> R;
  for (const auto& P : S.Points) R.push_back(P.X);
  return R;
}

TEST(ChartWizardEngine, EveryKindBuildsAChartOfTheExampleData) {
  auto DS = WizardTurma();
  ASSERT_TRUE(DS);
  TFunctions F;
  // Kind 0 is ready only once a function exists, so one is added before the loop; its text is also
  // the name handed to the builder.
  F.Add("2*x", 0, 1, 0.25);
  // The series class each kind's chart begins with.
  using C = TqxSeriesClass;
  // Indexed by kind number. If qxChartKindCount grows and no entry is added, the language fills
  // the gap with the class of value 0 instead of failing to compile.
  const TqxSeriesClass First[qxChartKindCount] = {
      C::Line,  C::Point, C::Point, C::Point, C::Line,  C::Bar,   C::Pie,   C::Bar,   C::Line,  C::Line,  C::BoxPlot,
      C::Point, C::Point, C::Point, C::Point, C::Point, C::Point, C::Point, C::Point, C::Point, C::Point, C::Point,
  };
  const std::vector<TqxChartKindInputs> In = WizardTurmaInputs();
  ASSERT_EQ(In.size(), std::size_t{qxChartKindCount});
  for (int K = 0; K < qxChartKindCount; ++K) {
    EXPECT_TRUE(ChartKindReady(K, In[K], F.Count())) << K;
    auto Docs = BuildDataSetCharts(K, In[K], {}, "", *DS, F, {"2*x"});
    ASSERT_EQ(Docs.size(), 1u) << K;
    ASSERT_FALSE(Docs[0]->Chart.Series.empty()) << K;
    EXPECT_EQ(Docs[0]->Chart.Series[0].Class, First[K]) << K;
    EXPECT_EQ(Docs[0]->Caption.empty(), K == 4) << K;   // the lines chart keeps no caption
  }
}

TEST(ChartWizardEngine, BoxPlotHingesAreTukeys) {
  // turma's altura, and the same heights with an outlier; whiskers to the most extreme values
  // within 1.5 hinge-spreads, the rest marked.
  auto DS = WizardTurma();
  ASSERT_TRUE(DS);
  // turma has four columns, so the new one is the fifth, the number Set uses below.
  DS->AppendCol(std::make_unique<TqxNumeric>("com_extremo", "", 15, 8));
  const double WithOutlier[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 30};
  for (int i = 1; i <= 10; ++i) DS->Set(i, 5, WithOutlier[i - 1]);
  struct Case {
    const char* Column;
    double Five[5];   // R: fivenum(x)
    double Low, High;
    std::vector<double> Extremes;
  };
  // With ten values each hinge is the middle of its half. For 1 to 9 and 30 the halves give 3 and
  // 8, a spread of 5 and fences at 3 - 7.5 and 8 + 7.5; 9 is the largest value inside, so the
  // whisker stops there.
  const Case Cases[] = {
      // R: fivenum(c(1.62,1.75,1.58,1.80,1.69,1.72,1.65,1.83,1.60,1.77)); fences 1.395, 1.995
      {"altura", {1.58, 1.62, 1.705, 1.77, 1.83}, 1.58, 1.83, {}},
      // R: fivenum(c(1:9, 30)) = 1 3 5.5 8 30; fences -4.5 and 15.5 leave 30 beyond
      {"com_extremo", {1, 3, 5.5, 8, 30}, 1, 9, {30}},
  };
  TFunctions F;
  for (const Case& C : Cases) {
    auto Docs = BuildDataSetCharts(10, {"", {C.Column}, "", ""}, {}, "", *DS, F, {});
    ASSERT_EQ(Docs.size(), 1u);
    EXPECT_EQ(Docs[0]->Caption, "Caixas (turma)");
    const TqxChartSeries& B = Docs[0]->Chart.Series.at(0);
    ASSERT_EQ(B.Points.size(), 1u);
    // A box is one point plus arrays with the same index: the lower hinge is the point's Y, the
    // rest sit in Min, Med, Q3 and Max. Low and High are the whisker ends, so with the outlier Max
    // is 30 while High is 9.
    EXPECT_DOUBLE_EQ(B.Min[0], C.Five[0]) << C.Column;
    EXPECT_DOUBLE_EQ(B.Points[0].Y, C.Five[1]) << C.Column;   // lower hinge
    EXPECT_DOUBLE_EQ(B.Med[0], C.Five[2]) << C.Column;
    EXPECT_DOUBLE_EQ(B.Q3[0], C.Five[3]) << C.Column;
    EXPECT_DOUBLE_EQ(B.Max[0], C.Five[4]) << C.Column;
    EXPECT_DOUBLE_EQ(B.Low[0], C.Low) << C.Column;
    EXPECT_DOUBLE_EQ(B.High[0], C.High) << C.Column;
    EXPECT_EQ(B.Extremes.at(0), C.Extremes) << C.Column;
  }
}

TEST(ChartWizardEngine, ProbabilityPlotsUseTheQuantilesAtHalfSteps) {
  auto DS = WizardTurma();
  ASSERT_TRUE(DS);
  // p = ppoints(10, a = 0.5) = (1:10 - 0.5)/10; a = sort(altura).
  struct Case {
    int Kind;
    TqxChartKindInputs In;
    double X[10];
    // Smallest and largest height after the kind's transformation, 1.58 and 1.83 where there is
    // none; for kind 15 the power 0.5 gives sqrt(1.58) = 1.25698.
    double FirstY, LastY;
    // Kinds 16 and 17 get 1e-8 where the others get 1e-13 or less, so the chi-square and gamma
    // quantiles are held to fewer digits.
    double Tolerance;
  };
  const Case Cases[] = {
      {14, {"altura", {}, "", ""},   // R: qnorm(p)
       {-1.64485362695147264, -1.03643338949378938, -0.67448975019608171, -0.38532046640756762,
        -0.12566134685507399, 0.12566134685507413, 0.38532046640756762, 0.67448975019608171, 1.03643338949378938,
        1.64485362695147153},
       1.58, 1.83, 1e-13},
      {15, {"altura", {}, "0.5", ""},   // R: qnorm(p); y = sqrt(a)
       {-1.64485362695147264, -1.03643338949378938, -0.67448975019608171, -0.38532046640756762,
        -0.12566134685507399, 0.12566134685507413, 0.38532046640756762, 0.67448975019608171, 1.03643338949378938,
        1.64485362695147153},
       1.2569805089976536, 1.3527749258468684, 1e-13},
      {16, {"altura", {}, "3", "", true},   // R: qchisq(p, 3)^(1/3); y = a^(1/3)
       {0.70596689606974261, 0.92745496176310682, 1.06634526321608192, 1.17965124206732197, 1.28250050477410404,
        1.38260888278133431, 1.48626158645004591, 1.60160580133093911, 1.74538077993028740, 1.98443991441842682},
       1.1647132845117549, 1.2231612006930872, 1e-8},
      {17, {"altura", {}, "2", ""},   // R: qgamma(p, 2)
       {0.35536151069866206, 0.68323861307094036, 0.96127876311477722, 1.23504369373765455, 1.52347321213641829,
        1.84356691704194686, 2.21884459969240133, 2.69263452888969557, 3.37244154360621051, 4.74386451839057699},
       1.58, 1.83, 1e-8},
      {18, {"altura", {}, "", ""},   // R: qnorm((1 + p)/2)
       {0.062706777943213832, 0.189118426272792378, 0.318639363964375144, 0.453762190169879620,
        0.597760126042478412, 0.755415026360469311, 0.934589291073479767, 1.150349380376007868, 1.439531470938455904,
        1.959963984540053605},
       1.58, 1.83, 1e-13},
      {19, {"altura", {}, "", ""}, {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95}, 1.58, 1.83, 1e-15},
      {20, {"altura", {}, "", ""},   // R: qexp(p)
       {0.051293294387550536, 0.162518929497774911, 0.287682072451780901, 0.430782916092454227,
        0.597837000755620407, 0.798507696217771734, 1.049822124498677844, 1.386294361119890572, 1.897119984885881072,
        2.995732273553989966},
       1.58, 1.83, 1e-13},
      {21, {"altura", {}, "", ""},   // R: log(-log(1 - p)); y = log(a)
       {-2.970195249042163699, -1.816960794779610255, -1.245899323707238215, -0.842150990724732873,
        -0.514437136173803267, -0.225010673029408581, 0.048620744579389266, 0.326634259978280939,
        0.640336938760747820, 1.097188700364948311},
       0.45742484703887548, 0.60431596685332956, 1e-13},
  };
  TFunctions F;
  for (const Case& C : Cases) {
    auto Docs = BuildDataSetCharts(C.Kind, C.In, {}, "", *DS, F, {});
    ASSERT_EQ(Docs.size(), 1u) << C.Kind;
    const auto& Series = Docs[0]->Chart.Series;
    ASSERT_EQ(Series.size(), 2u) << C.Kind;
    const std::vector<double> X = WizardXs(Series[0]);
    ASSERT_EQ(X.size(), 10u) << C.Kind;
    // The tolerance is absolute up to 1 and relative beyond: for kind 17 the last quantile, 4.74,
    // may be off by about 4.7e-8.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(X[i], C.X[i], C.Tolerance * std::max(1.0, std::fabs(C.X[i]))) << C.Kind << " " << i;
    EXPECT_NEAR(Series[0].Points.front().Y, C.FirstY, 1e-14) << C.Kind;
    EXPECT_NEAR(Series[0].Points.back().Y, C.LastY, 1e-14) << C.Kind;
    EXPECT_EQ(Series[1].Class, TqxSeriesClass::Line) << C.Kind;
    EXPECT_EQ(Series[1].Title, "Reta ajustada") << C.Kind;
  }
  // The fitted line of the normal plot: R: coef(lm(sort(a) ~ qnorm(p))) = 1.701, 0.086609047702844694.
  auto Docs = BuildDataSetCharts(14, Cases[0].In, {}, "", *DS, F, {});
  const auto& Line = Docs[0]->Chart.Series[1].Points;
  // Two points are enough for a straight line: it runs from the first quantile to the last. The
  // intercept 1.701 is the mean height because the quantiles are symmetric about 0, and the ends
  // lie near 1.5585 and 1.8435.
  ASSERT_EQ(Line.size(), 2u);
  EXPECT_NEAR(Line[0].Y, 1.701 + 0.086609047702844694 * -1.64485362695147264, 1e-13);
  EXPECT_NEAR(Line[1].Y, 1.701 + 0.086609047702844694 * 1.64485362695147153, 1e-13);
  EXPECT_EQ(Docs[0]->Caption, "Probabilidade Normal (turma)");
  EXPECT_EQ(Docs[0]->Chart.BottomAxis.Title, "Quantis da Normal");
  // A parameter that is no number.
  try {
    // The third field carries the gamma parameter as text, 2 in the case above. Text that is not a
    // number has to stop the build with an error that quotes it; getting past the call is the
    // failure.
    BuildDataSetCharts(17, {"altura", {}, "dois", ""}, {}, "", *DS, F, {});
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Valor inválido para o parâmetro: dois");
  }
}

TEST(ChartWizardEngine, FilterKeepingNoRowIsReported) {
  auto DS = WizardDataSet();
  TFunctions F;
  try {
    // X runs from 1 to 12, so the filter leaves nothing for either level of A. The builder has to
    // throw rather than return an empty list, which a caller could take for success.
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
  // Pairs that differ in one choice show what tips a kind: kind 1 lacks its Y column in one case
  // and has it in the other, kind 9 needs two different factors.
  const Case Cases[] = {
      {0, {"X", {"Y"}, "", ""}, 0, false},   // functions decide kind 0
      {0, {}, 1, true},
      {1, {"X", {}, "", ""}, 0, false},
      {1, {"X", {"Y"}, "", ""}, 0, true},
      {9, {"Y", {}, "A", "A"}, 0, false},    // the same factor twice
      {9, {"Y", {}, "A", "B"}, 0, true},
      {13, {"X", {}, "", ""}, 0, false},
  };
  // Readiness is decided from the choices and the number of functions alone; no data set is
  // passed, so a true result does not say that the columns exist.
  for (const Case& C : Cases) EXPECT_EQ(ChartKindReady(C.Kind, C.In, C.Functions), C.Ready) << C.Kind;
}

}  // namespace
