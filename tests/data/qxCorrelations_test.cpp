#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxConstTypes.h"
#include "qxCorrelations.h"
#include "qxDataPrepTestSupport.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxSymmetric.h"

namespace {

using qxprep::Ints;
using qxprep::M;
constexpr double Tol = 1e-9;

// A general matrix "dados" holding the named columns (all of the same length).
std::unique_ptr<TqxGeneral> Data(const std::vector<std::pair<std::string, std::vector<double>>>& Cols) {
  const int NRows = static_cast<int>(Cols[0].second.size());
  auto A = std::make_unique<TqxGeneral>(NRows, static_cast<int>(Cols.size()));
  A->SetName("dados");
  for (std::size_t j = 0; j < Cols.size(); ++j) {
    A->SetColName(static_cast<int>(j) + 1, Cols[j].first);
    for (int i = 0; i < NRows; ++i) A->Set(i + 1, static_cast<int>(j) + 1, Cols[j].second[static_cast<std::size_t>(i)]);
  }
  return A;
}

void ExpectValue(double Expected, double Actual, const std::string& What) {
  if (IsMissValue(Expected)) {
    EXPECT_TRUE(IsMissValue(Actual)) << What << ": expected missing, got " << Actual;
    return;
  }
  EXPECT_NEAR(Actual, Expected, Tol * std::max(1.0, std::fabs(Expected))) << What;
}

// One test row: the two variable names, the numbers and the significance text.
struct TTestRow {
  const char* VarI;
  const char* VarJ;
  std::vector<double> Values;   // Correl, Coef_Det, T, Valor_p, then Extr_Inf, Extr_Sup when present
  const char* Sig;
};

void ExpectTestRow(const TqxDataSet& Test, int Row, const TTestRow& E) {
  SCOPED_TRACE("test row " + std::to_string(Row));
  EXPECT_EQ(Test.CellAsText(Row, 1), E.VarI);
  EXPECT_EQ(Test.CellAsText(Row, 2), E.VarJ);
  const int NumCols[] = {3, 4, 5, 6, 8, 9};
  for (std::size_t k = 0; k < E.Values.size(); ++k)
    ExpectValue(E.Values[k], Test.Get(Row, NumCols[k]), Test.GetColName(NumCols[k]));
  EXPECT_EQ(Test.CellAsText(Row, 7), E.Sig);
}

// a = 1..5, b = (2, 1, 4, 3, 5): r = 0.8.
std::unique_ptr<TqxGeneral> AB() { return Data({{"a", {1, 2, 3, 4, 5}}, {"b", {2, 1, 4, 3, 5}}}); }

TEST(Correlations, MatrixStatisticsAndTestOfTwoColumns) {
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  auto R = Correlations(*AB(), *Ints({1, 2}), true, Stats, Test);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->GetName(), "Corr_Mat");
  EXPECT_EQ(R->GetMLab(), "Matriz de correlações simples");
  EXPECT_EQ(R->GetColName(2), "b");
  EXPECT_EQ(R->GetRowName(2), "b");
  ExpectValue(0.8, R->Get(2, 1), "r");   // R: cor(a, b)
  EXPECT_EQ(R->Get(1, 1), 1.0);

  ASSERT_TRUE(Stats);
  EXPECT_EQ(Stats->GetName(), "Estat_dado");
  EXPECT_EQ(Stats->GetMLab(), "Estatísticas descritivas simples");
  EXPECT_EQ(Stats->GetColName(4), "Coef_Var");
  EXPECT_EQ(Stats->GetRowName(1), "a");
  // R: mean(a), var(a), sd(a), 100 * sd(a) / mean(a).
  const double Row1[] = {3, 2.5, 1.58113883008419, 52.70462766947299};
  for (int k = 0; k < 4; ++k) ExpectValue(Row1[k], Stats->Get(1, k + 1), Stats->GetColName(k + 1));

  ASSERT_TRUE(Test);
  EXPECT_EQ(Test->GetName(), "Corr_Test");
  EXPECT_EQ(Test->GetMLab(), "Teste de significância para os coeficientes de correlação");
  ASSERT_EQ(Test->GetNCols(), 9);
  ASSERT_EQ(Test->GetNRows(), 1);
  const char* Names[] = {"Var_I", "Var_J", "Correl", "Coef_Det", "T", "Valor_p", "Sig", "Extr_Inf", "Extr_Sup"};
  for (int j = 0; j < 9; ++j) EXPECT_EQ(Test->GetColName(j + 1), Names[j]);
  EXPECT_EQ(Test->GetCol(7)->GetLabel(), "Significância do teste ao nível 5% ou 1%");
  EXPECT_EQ(Test->GetCol(8)->GetLabel(), "Extremo inferior do intervalo 95%");
  // R: cor.test(b, a) gives t and p; the interval is tanh(atanh(0.8) -/+ 1.96 / sqrt(2)) (mpmath).
  ExpectTestRow(*Test, 1,
                {"b", "a", {0.8, 0.64, 2.309401076758502, 0.104088038661828, -0.2796635171130957, 0.9861968915080718},
                 "NS"});
}

TEST(Correlations, TheTestNeedsMoreThanThreeCompleteRows) {
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  // Four complete rows (the fifth has a missing b): one test row over N = 4.
  auto R = Correlations(*Data({{"a", {1, 2, 3, 4, 5}}, {"b", {2, 1, 4, 3, M}}}), *Ints({1, 2}), false, Stats, Test);
  EXPECT_FALSE(Stats);
  ASSERT_TRUE(Test);
  EXPECT_EQ(Test->GetNRows(), 1);
  ExpectValue(0.6, R->Get(2, 1), "r");   // R: cor(1:4, c(2, 1, 4, 3))
  // Three complete rows: no test.
  R = Correlations(*Data({{"a", {1, 2, 3, M}}, {"b", {2, 1, 4, 3}}}), *Ints({1, 2}), false, Stats, Test);
  ASSERT_TRUE(R);
  EXPECT_FALSE(Test);
}

TEST(Correlations, PerfectAndUndefinedCorrelationsStopNothing) {
  // b = 2a is perfectly correlated with a; c is constant; a is listed twice.
  auto D = Data({{"a", {1, 2, 3, 4, 5}}, {"b", {2, 4, 6, 8, 10}}, {"c", {7, 7, 7, 7, 7}}});
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  auto R = Correlations(*D, *Ints({1, 2, 3, 1}), true, Stats, Test);
  ASSERT_TRUE(R);
  ExpectValue(1.0, R->Get(2, 1), "r(b, a)");
  ExpectValue(M, R->Get(3, 1), "r(c, a)");
  ExpectValue(M, R->Get(3, 2), "r(c, b)");
  ExpectValue(1.0, R->Get(4, 1), "r(a, a)");
  ASSERT_TRUE(Test);
  ASSERT_EQ(Test->GetNRows(), 6);
  // Pairs (2,1), (3,1), (3,2), (4,1), (4,2), (4,3). A perfect pair: T missing, p 0, "1%", both
  // interval ends r; a zero-variance column: every value missing, names kept.
  const std::vector<double> Perfect = {1, 1, M, 0, 1, 1};
  const std::vector<double> Undefined = {M, M, M, M, M, M};
  ExpectTestRow(*Test, 1, {"b", "a", Perfect, "1%"});
  ExpectTestRow(*Test, 2, {"c", "a", Undefined, "-"});
  ExpectTestRow(*Test, 3, {"c", "b", Undefined, "-"});
  ExpectTestRow(*Test, 4, {"a", "a", Perfect, "1%"});
  ExpectTestRow(*Test, 5, {"a", "b", Perfect, "1%"});
  ExpectTestRow(*Test, 6, {"a", "c", Undefined, "-"});
  // The constant column's coefficient of variation is 0 (sd 0 over mean 7).
  ExpectValue(0.0, Stats->Get(3, 4), "CV of c");
}

TEST(Correlations, AColumnOutsideTheMatrixIsARangeError) {
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  EXPECT_THROW(Correlations(*AB(), *Ints({1, 3}), true, Stats, Test), ERangeError);
}

TEST(PartialCorrelations, AdjustedForOneColumn) {
  // R: cor(resid(lm(x ~ z)), resid(lm(y ~ z))) = 3/14; t on 4 degrees of freedom and its
  // two-sided p (R: 2 * pt(-t, 4)); Variancia of x = residual SS / (7 - 1 - 1) (fractions).
  auto D = Data({{"x", {1, 2, 3, 4, 5, 6, 7}}, {"y", {2, 1, 4, 3, 6, 5, 8}}, {"z", {1, 1, 2, 2, 3, 4, 4}}});
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  auto R = PartialCorrelations(*D, *Ints({1, 2}), *Ints({3}), true, Stats, Test);
  ASSERT_TRUE(R);
  ASSERT_EQ(R->GetNRows(), 2);
  EXPECT_EQ(R->GetColName(1), "x");
  EXPECT_EQ(R->GetRowName(2), "y");
  ExpectValue(0.2142857142857142, R->Get(2, 1), "partial r");
  ASSERT_TRUE(Stats);
  ASSERT_EQ(Stats->GetNRows(), 2);
  ExpectValue(4.0, Stats->Get(1, 1), "Media x");
  ExpectValue(0.3294117647058828, Stats->Get(1, 2), "Variancia x");
  ExpectValue(100 * std::sqrt(0.3294117647058828) / 4, Stats->Get(1, 4), "Coef_Var x");
  ASSERT_TRUE(Test);
  EXPECT_EQ(Test->GetName(), "WCorr_Test");
  ASSERT_EQ(Test->GetNCols(), 7);
  ASSERT_EQ(Test->GetNRows(), 1);
  ExpectTestRow(*Test, 1,
                {"y", "x", {0.2142857142857142, 0.2142857142857142 * 0.2142857142857142, 0.4387634544762783,
                            0.683491253644315},
                 "NS"});
}

TEST(PartialCorrelations, TooManyAdjustingColumnsGiveNothing) {
  auto D = Data({{"x", {1, 2, 3, 4}}, {"y", {2, 1, 4, 3}}, {"z", {1, 1, 2, 2}}, {"w", {0, 1, 0, 1}}});
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  EXPECT_FALSE(PartialCorrelations(*D, *Ints({1, 2}), *Ints({3, 4}), true, Stats, Test));
  EXPECT_FALSE(Stats);
  EXPECT_FALSE(Test);
}

// x = 1..6, y = (2, 1, 4, 3, 6, 9), weights (1, 2, 0, 1, -1, 3): rows 3 and 5 take no part.
std::unique_ptr<TqxGeneral> WeightedData() {
  return Data({{"x", {1, 2, 3, 4, 5, 6}}, {"y", {2, 1, 4, 3, 6, 9}}, {"w", {1, 2, 0, 1, -1, 3}}});
}

TEST(WCorrelations, WeightedMatrixStatisticsAndTest) {
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  auto R = WCorrelations(*WeightedData(), *Ints({1, 2}), 3, true, Stats, Test);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->GetName(), "WCorr_Mat");
  EXPECT_EQ(R->GetMLab(), "Matriz de correlações de Pearson / Peso: w");
  // R: cov.wt(cbind(x, y), w, cor = TRUE) over the four rows of positive weight.
  ExpectValue(0.9438299251701076, R->Get(2, 1), "weighted r");
  ASSERT_TRUE(Stats);
  // Weighted mean 27/7, variance (202/7) / (7 - 1), and the coefficient of variation as a ratio.
  ExpectValue(3.857142857142857, Stats->Get(1, 1), "Media");
  ExpectValue(4.809523809523809, Stats->Get(1, 2), "Variancia");
  ExpectValue(std::sqrt(4.809523809523809), Stats->Get(1, 3), "Desv_Pad");
  ExpectValue(0.5685717994898496, Stats->Get(1, 4), "Coef_Var");
  ASSERT_TRUE(Test);
  EXPECT_EQ(Test->GetName(), "WCorr_Test");
  ASSERT_EQ(Test->GetNCols(), 7);
  EXPECT_EQ(Test->GetCol(7)->GetLabel(), "Significância do teste ao nível 5% ou 1%");
  // t on 4 - 2 degrees of freedom; p from R: 2 * pt(-t, 2).
  ExpectTestRow(*Test, 1,
                {"y", "x", {0.9438299251701076, 0.9438299251701076 * 0.9438299251701076, 4.039495305286116,
                            0.05617007482989244},
                 "NS"});
}

TEST(WCorrelations, ThreeRowsGiveNothing) {
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  EXPECT_FALSE(WCorrelations(*Data({{"x", {1, 2, 3}}, {"w", {1, 1, 1}}}), *Ints({1}), 2, true, Stats, Test));
  EXPECT_FALSE(Stats);
  EXPECT_FALSE(Test);
}

TEST(WPartialCorrelations, UnitWeightsGiveThePartialCorrelations) {
  // With every weight 1 the weighted sums are the plain ones: the same r and t as the partial
  // correlations; Variancia from the unadjusted sum of squares of x (28) over 7 - 1 - 1.
  auto D = Data({{"x", {1, 2, 3, 4, 5, 6, 7}},
                 {"y", {2, 1, 4, 3, 6, 5, 8}},
                 {"z", {1, 1, 2, 2, 3, 4, 4}},
                 {"w", {1, 1, 1, 1, 1, 1, 1}}});
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  auto R = WPartialCorrelations(*D, *Ints({1, 2}), *Ints({3}), 4, true, Stats, Test);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->GetMLab(), "Matriz de correlações parciais / Peso: w");
  ExpectValue(0.2142857142857142, R->Get(2, 1), "partial r");
  ExpectValue(28.0 / 5, Stats->Get(1, 2), "Variancia x");
  ASSERT_TRUE(Test);
  EXPECT_EQ(Test->GetCol(5)->GetLabel(), "Estatística T para hipótese");
  ExpectValue(0.4387634544762783, Test->Get(1, 5), "T");
  ExpectValue(0.683491253644315, Test->Get(1, 6), "Valor_p");
}

TEST(WPartialCorrelations, TooFewRowsLeaveTheTestValuesMissing) {
  // Four rows, two adjusting columns: no degrees of freedom for t.
  auto D = Data({{"x", {1, 2, 3, 5}}, {"y", {2, 1, 4, 3}}, {"z", {1, 1, 2, 3}}, {"v", {0, 1, 0, 2}}, {"w", {1, 1, 1, 1}}});
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  auto R = WPartialCorrelations(*D, *Ints({1, 2}), *Ints({3, 4}), 5, false, Stats, Test);
  ASSERT_TRUE(R);
  ASSERT_TRUE(Test);
  ASSERT_EQ(Test->GetNRows(), 1);
  ExpectValue(M, Test->Get(1, 5), "T");
  ExpectValue(M, Test->Get(1, 6), "Valor_p");
  EXPECT_EQ(Test->CellAsText(1, 7), "-");
}

}  // namespace
