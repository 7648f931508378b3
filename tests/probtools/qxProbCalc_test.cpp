/*
 * Checks the probability calculator by filling an options record, handing it to the table,
 * measures, curves or chart function, and comparing what comes back with figures from R or worked
 * by hand. A table is a matrix whose indices start at 1: its first row carries the values asked
 * for, and each later row one combination of parameters, with the parameters in the leading
 * columns and the results after them. Rows are therefore compared from a starting column that
 * depends on the number of parameters. The chart tests read a builder shared between tests, which
 * has to be emptied around each of them.
 */
#include "qxProbCalc.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxBXMLOutput.h"
#include "qxChartBuilder.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// The tolerance is a fraction of the expected value, so tiny tails are really tested: for 7.6e-24
// the allowed error is about 7.6e-33, whereas a fixed 1e-9 would let 0 pass. An expected 0 leaves
// no width for such a band and is compared exactly, whatever Tol says.
void ProbCalcExpectRel(double Actual, double Expected, double Tol = 1e-9) {
  if (Expected == 0) EXPECT_EQ(Actual, 0.0);
  else EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << "expected " << Expected;
}

// Sets the fields the tests have in common; the others keep their defaults until a test changes
// them on the result, as with Par3, Complement or the user-distribution fields. An empty string is
// passed for a parameter the distribution does not take.
TqxProbCalcOptions Calc(int Index, int Mode, std::string P1, std::string P2, std::string Values) {
  TqxProbCalcOptions O;
  O.Index = Index;
  O.Mode = Mode;
  O.Par1 = std::move(P1);
  O.Par2 = std::move(P2);
  O.Values = std::move(Values);
  return O;
}

// Row and FromCol count from 1 and the copy runs to the last column; a FromCol beyond it gives an
// empty vector.
std::vector<double> RowOf(const TqxGeneral& M, int Row, int FromCol) {
  std::vector<double> R;
  for (int j = FromCol; j <= M.GetNCols(); ++j) R.push_back(M.Get(Row, j));
  return R;
}

// Compares the row through to its end, so an extra or missing column fails too. The size check is
// fatal because the loop indexes both vectors with the same j, but it leaves just this helper: the
// calling test goes on.
void ExpectRow(const TqxGeneral& M, int Row, int FromCol, const std::vector<double>& Expected, double Tol = 1e-9) {
  const std::vector<double> A = RowOf(M, Row, FromCol);
  ASSERT_EQ(A.size(), Expected.size()) << "row " << Row;
  for (std::size_t j = 0; j < A.size(); ++j) ProbCalcExpectRel(A[j], Expected[j], Tol);
}

TEST(ProbCalcTable, NormalCumulativeLayoutAndValues) {
  auto M = ProbCalcTable(Calc(qxpc::Normal, qxpc::ModeCum, "0 10", "1 2", "1.96 0"));
  // Two means times two deviations give 4 rows below the row of values; two parameters and two
  // values give the 4 columns.
  ASSERT_EQ(M->GetNRows(), 5);
  ASSERT_EQ(M->GetNCols(), 4);
  EXPECT_EQ(M->GetName(), "Dist_Normal");
  EXPECT_EQ(M->GetMLab(), "Probabilidades Acumuladas");
  EXPECT_EQ(M->GetPrecision(), 5);
  EXPECT_EQ(*M->GetColNames(), (std::vector<std::string>{"Media", "DesvPad", "x1", "x2"}));
  EXPECT_EQ(M->GetRowName(1), "Valor_x");
  // Row 1 belongs to no combination, so its cells above the parameter columns are marked missing.
  EXPECT_TRUE(IsMissValue(M->Get(1, 1)));
  EXPECT_TRUE(IsMissValue(M->Get(1, 2)));
  // The values were typed as 1.96 then 0; the table holds them in ascending order, and x1 and x2
  // follow that order.
  EXPECT_EQ(M->Get(1, 3), 0.0);
  EXPECT_EQ(M->Get(1, 4), 1.96);
  struct Case { double Mean, Sd, F0, F196; } Cases[] = {
      {0, 1, 0.5, 0.9750021048517796},                       // R: pnorm(c(0, 1.96), 0, 1)
      {0, 2, 0.5, 0.8364569406723077},                       // R: pnorm(c(0, 1.96), 0, 2)
      {10, 1, 7.619853024160527e-24, 4.491923598626931e-16},  // R: pnorm(c(0, 1.96), 10, 1)
      {10, 2, 2.866515718791939e-07, 2.909907071193103e-05},  // R: pnorm(c(0, 1.96), 10, 2)
  };
  // The second parameter varies fastest, so from row 2 on the pairs are (0, 1), (0, 2), (10, 1),
  // (10, 2).
  int r = 2;
  for (const Case& C : Cases) {
    EXPECT_EQ(M->GetRowName(r), "F(x)");
    EXPECT_EQ(M->Get(r, 1), C.Mean);
    EXPECT_EQ(M->Get(r, 2), C.Sd);
    ExpectRow(*M, r, 3, {C.F0, C.F196});
    ++r;
  }
}

TEST(ProbCalcTable, ComplementAndTwoSidedTitles) {
  auto O = Calc(qxpc::Normal, qxpc::ModeCum, "0", "1", "1.96");
  O.Complement = true;
  auto M = ProbCalcTable(O);
  EXPECT_EQ(M->GetMLab(), "Probabilidades Acumuladas - Complemento");
  ProbCalcExpectRel(M->Get(2, 3), 1 - 0.9750021048517796, 1e-9);   // R: pnorm(1.96, lower.tail = FALSE)
  auto T = Calc(qxpc::TStudent, qxpc::ModeCum, "5", "", "2");
  T.Complement = true;
  // Two-sided doubles the upper tail: P(T > 2) with 5 degrees of freedom is about 0.05097 and the
  // cell must read 0.10194. With a single parameter the first result is in column 2.
  T.TwoSided = true;
  auto MT = ProbCalcTable(T);
  EXPECT_EQ(MT->GetMLab(), "Probabilidades Acumuladas - Complemento Bilateral");
  ProbCalcExpectRel(MT->Get(2, 2), 0.10193947882985828);   // R: 2 * pt(2, 5, lower.tail = FALSE)
}

TEST(ProbCalcTable, PoissonPointAndCumulative) {
  auto M = ProbCalcTable(Calc(qxpc::Poisson, qxpc::ModeProb, "2", "", "3 0 1"));
  EXPECT_EQ(M->GetMLab(), "Probabilidades");
  ExpectRow(*M, 1, 2, {0, 1, 3});
  // R: dpois(c(0, 1, 3), 2)
  ExpectRow(*M, 2, 2, {0.1353352832366127, 0.2706705664732254, 0.1804470443154836});
  auto O = Calc(qxpc::Poisson, qxpc::ModeProb, "2", "", "3 0 1");
  // In point mode the flag changes the title but not the cells, which stay P(X = x).
  O.Complement = true;
  auto C = ProbCalcTable(O);
  EXPECT_EQ(C->GetMLab(), "Probabilidades - Complemento");
  ExpectRow(*C, 2, 2, {0.1353352832366127, 0.2706705664732254, 0.1804470443154836});
  // In cumulative mode the same flag does change the cells, to P(X > x): at 0 that is 1 − 0.1353 =
  // 0.8647. Title and row name still read as for the plain distribution function.
  O.Mode = qxpc::ModeCum;
  auto U = ProbCalcTable(O);
  EXPECT_EQ(U->GetMLab(), "Probabilidades Acumuladas");
  EXPECT_EQ(U->GetRowName(2), "F(x)");
  // R: ppois(c(0, 1, 3), 2, lower.tail = FALSE)
  ExpectRow(*U, 2, 2, {0.8646647167633873, 0.5939941502901619, 0.142876539501453});
}

TEST(ProbCalcTable, DiscreteNegativeValuesAndSupports) {
  // A negative x has no probability (it would have read P(X = 0)).
  auto M = ProbCalcTable(Calc(qxpc::Poisson, qxpc::ModeProb, "2", "", "-0.5 1"));
  ExpectRow(*M, 2, 2, {0, 0.2706705664732254});   // R: dpois(1, 2)
  auto O = Calc(qxpc::Poisson, qxpc::ModeCum, "2", "", "-0.5 1");
  // Below the support the distribution function is 0, so its complement at −0.5 is 1.
  O.Complement = true;
  ExpectRow(*ProbCalcTable(O), 2, 2, {1, 0.5939941502901619});   // R: ppois(1, 2, lower.tail = FALSE)
  // Geometric from 1: P(X = 1) = p (by hand).
  ExpectRow(*ProbCalcTable(Calc(qxpc::Geometric, qxpc::ModeProb, "0.5", "", "1")), 2, 2, {0.5});
  // Discrete uniform on 1..6 (by hand).
  ExpectRow(*ProbCalcTable(Calc(qxpc::UniDisc, qxpc::ModeProb, "1", "6", "0 3 7")), 2, 3, {0, 1.0 / 6, 0});
  // Binomial with 10.7 trials keeps the typed value in the row and uses 10.
  auto B = ProbCalcTable(Calc(qxpc::Binomial, qxpc::ModeCum, "10.7", "0.5", "10"));
  // Eleven trials would give P(X <= 10) = 1 − 0.5^11, about 0.9995, so the check after this one
  // tells cutting 10.7 down from rounding it up.
  EXPECT_EQ(B->Get(2, 1), 10.7);
  ProbCalcExpectRel(B->Get(2, 3), 1.0);   // P(X <= 10) of 10 trials
}

TEST(ProbCalcTable, HypergeometricReadsFromTheSupportStart) {
  // Of 10 items 8 are successes, which leaves 2 failures, so a sample of 5 holds at least 3
  // successes. P(3) = C(8,3)·C(2,2)/C(10,5) = 56/252 = 0.2222, while 2 and 6 lie outside the
  // support of 3 to 5.
  auto O = Calc(qxpc::HyperGeom, qxpc::ModeProb, "10", "8", "2 3 6");
  O.Par3 = "5";
  auto M = ProbCalcTable(O);
  EXPECT_EQ(M->GetNCols(), 6);
  EXPECT_EQ(*M->GetColNames(), (std::vector<std::string>{"T_Pop", "T_Suc", "T_Amos", "x1", "x2", "x3"}));
  ExpectRow(*M, 2, 4, {0, 0.2222222222222222, 0});   // R: dhyper(c(2, 3, 6), 8, 2, 5)
  O.Mode = qxpc::ModeCum;
  ExpectRow(*ProbCalcTable(O), 2, 4, {0, 0.2222222222222222, 1});   // R: phyper(c(2, 3, 6), 8, 2, 5)
}

TEST(ProbCalcTable, QuantilesAndDensities) {
  struct Case { int Index; const char* P1; const char* P2; const char* X; double Expected; } Cases[] = {
      {qxpc::TStudent, "10", "", "0.975", 2.228138851986274},   // R: qt(0.975, 10)
      {qxpc::StdNormal, "", "", "0.975", 1.959963984540054},    // R: qnorm(0.975)
      {qxpc::F, "5", "10", "0.95", 3.325834530413011},          // R: qf(0.95, 5, 10)
  };
  for (const Case& C : Cases) {
    auto M = ProbCalcTable(Calc(C.Index, qxpc::ModeInverse, C.P1, C.P2, C.X));
    EXPECT_EQ(M->GetMLab(), "Quantis");
    EXPECT_EQ(M->GetRowName(2), "x");
    // The result is read from the last column because the number of parameter columns differs: 1
    // for t, 0 for the standard normal, 2 for F.
    ProbCalcExpectRel(M->Get(2, M->GetNCols()), C.Expected);
  }
  // No parameters still count as one combination: one row of probabilities, one row of quantiles
  // and no parameter columns.
  auto S = ProbCalcTable(Calc(qxpc::StdNormal, qxpc::ModeInverse, "", "", "0.975"));
  EXPECT_EQ(S->GetNRows(), 2);
  EXPECT_EQ(S->GetNCols(), 1);
  auto G = ProbCalcTable(Calc(qxpc::Gamma, qxpc::ModeDensity, "2", "", "1.5"));
  EXPECT_EQ(G->GetMLab(), "Distribuição Gama");
  ProbCalcExpectRel(G->Get(2, 2), 0.3346952402226448);   // R: dgamma(1.5, 2)
}

// The expected values pin the order and meaning of the parameters. Weibull takes scale 3 before
// shape 2, giving 1 − exp(−(1.5/3)²) = 0.2212, where the reverse would give 0.3442. The
// exponential takes a rate, hence 2·exp(−1) = 0.7358, and the negative binomial counts the
// failures before the third success.
TEST(ProbCalcTable, EveryFamilysSetters) {
  struct Case { int Index, Mode; const char* P1; const char* P2; bool Complement; const char* X; std::vector<double> Expected; } Cases[] = {
      {qxpc::Beta, qxpc::ModeCum, "2", "3", true, "0.3", {0.6517}},                     // R: pbeta(0.3, 2, 3, lower.tail = FALSE)
      {qxpc::Beta, qxpc::ModeInverse, "2", "3", false, "0.9", {0.6795394162781816}},    // R: qbeta(0.9, 2, 3)
      {qxpc::Weibull, qxpc::ModeCum, "3", "2", false, "1.5", {0.2211992169285951}},    // R: pweibull(1.5, shape = 2, scale = 3)
      {qxpc::Exponential, qxpc::ModeDensity, "2", "", false, "0.5", {0.7357588823428847}},  // R: dexp(0.5, 2)
      {qxpc::ChiSquare, qxpc::ModeCum, "4", "", false, "3", {0.4421745996289254}},     // R: pchisq(3, 4)
      {qxpc::Uniform, qxpc::ModeCum, "1", "3", false, "1.5", {0.25}},                  // R: punif(1.5, 1, 3)
      {qxpc::Binomial, qxpc::ModeProb, "3", "0.4", false, "0 1 2 3", {0.216, 0.432, 0.288, 0.064}},  // R: dbinom(0:3, 3, 0.4)
      {qxpc::BinNeg, qxpc::ModeCum, "3", "0.5", false, "2", {0.5}},                    // R: pnbinom(2, 3, 0.5)
  };
  for (const Case& C : Cases) {
    auto O = Calc(C.Index, C.Mode, C.P1, C.P2, C.X);
    O.Complement = C.Complement;
    auto M = ProbCalcTable(O);
    ExpectRow(*M, 2, ProbCalcParamCount(C.Index) + 1, C.Expected, 1e-12);
  }
}

TEST(ProbCalcTable, RefusalsWriteNothing) {
  // Bounds in reverse order, 2 to 1, must be refused as a bad parameter and not as
  // EqxProbCalcInfo. The handler for that type comes first because a base-class handler placed
  // before it would catch both.
  try {
    ProbCalcTable(Calc(qxpc::Uniform, qxpc::ModeCum, "2", "1", "1.5"));
    ADD_FAILURE() << "no error";
  } catch (const EqxProbCalcInfo&) {
    ADD_FAILURE() << "not a parameter error";
  } catch (const Exception& E) {
    // A search with rfind from position 0 can match nowhere but at the start, so this is a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(std::string(E.what()).rfind("Valor do parâmetro inválido", 0), 0u) << E.what();
  }
  try {
    // One good item does not save the list: the call fails as a whole and the message names the
    // item that could not be read.
    ProbCalcTable(Calc(qxpc::Normal, qxpc::ModeCum, "0 abc", "1", "0"));
    ADD_FAILURE() << "no error";
  } catch (const EqxProbCalcInfo& E) {
    EXPECT_STREQ(E.what(), "Valor inválido na lista: < abc >");
  }
  auto U = Calc(qxpc::UserCont, qxpc::ModeCum, "", "", "");
  // X integrates to 1/2 over 0 to 1, not to 1, so it cannot be a density there.
  U.UserExpression = "X";
  U.UpperLimit = 1;
  U.UserValues = "0.5";
  try {
    ProbCalcTable(U);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Esta não é uma distribuição de probabilidade válida.", 0), 0u);
  }
}

TEST(ProbCalcTable, UserContinuousBetweenValues) {
  // For a user density the inverse mode gives no quantiles but the probability between
  // neighbouring values, the first one counted from the lower limit.
  auto O = Calc(qxpc::UserCont, qxpc::ModeInverse, "", "", "");
  O.UserExpression = "2*X";
  O.UpperLimit = 1;
  O.UserValues = "0.2 0.5 0.9";
  auto M = ProbCalcTable(O);
  EXPECT_EQ(M->GetName(), "C_UsuarioP");
  EXPECT_EQ(M->GetRowName(2), "Prob");
  // By hand: F(x) = x², so 0.04, 0.25 − 0.04, 0.81 − 0.25.
  ExpectRow(*M, 2, 1, {0.04, 0.21, 0.56}, 1e-9);
}

TEST(ProbCalcMeasures, NormalCombinationsAndUserDistributions) {
  auto M = ProbCalcMeasures(Calc(qxpc::Normal, qxpc::ModeMeasures, "0 1", "1 2 3", ""));
  // Measures have no leading row of values, so 2 means times 3 deviations fill exactly 6 rows and
  // row 6 is the last pair, mean 1 and deviation 3.
  ASSERT_EQ(M->GetNRows(), 6);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(M->GetRowName(r), "Valores");
  const int Mean = M->IndexByName("Media");
  const int Var = M->IndexByName("Variancia");
  const int Skew = M->IndexByName("Assimetria");
  // By hand: N(1, 3²).
  EXPECT_EQ(M->Get(6, Mean), 1.0);
  EXPECT_EQ(M->Get(6, Var), 9.0);
  EXPECT_EQ(M->Get(6, Var + 1), 3.0);
  EXPECT_EQ(M->Get(6, Skew), 0.0);

  auto U = Calc(qxpc::UserCont, qxpc::ModeMeasures, "", "", "");
  U.UserExpression = "2*X";
  U.UpperLimit = 1;
  EXPECT_EQ(ProbCalcMeasures(U)->GetMLab(), "Medidas descritivas da distribuição: 2*X");

  try {
    ProbCalcMeasures(Calc(qxpc::UserDisc, qxpc::ModeMeasures, "", "", ""));
    ADD_FAILURE() << "no error";
  } catch (const EqxProbCalcInfo& E) {
    // The text is compared whole, including the carriage return inside it.
    EXPECT_STREQ(E.what(), "É necessário definir uma matriz com os \rvalores das probabilidades.");
  }
}

TEST(ProbCalcMeasures, UserDiscreteMatrixByName) {
  TqxTabVar Vars;
  // Row 1 holds the outcomes 0 and 1, row 2 their probabilities, which add up to 1.
  auto M = std::make_unique<TqxGeneral>(2, 2);
  M->Set(1, 1, 0);
  M->Set(1, 2, 1);
  M->Set(2, 1, 0.25);
  M->Set(2, 2, 0.75);
  // M is handed over here and must not be used afterwards. O.Vars below is a plain address, so
  // Vars has to stay alive for as long as O is used.
  Vars.AddMatrix("Moeda", std::move(M));
  auto O = Calc(qxpc::UserDisc, qxpc::ModeCum, "", "", "");
  O.Vars = &Vars;
  O.UserMatrix = "Moeda";
  // Results come in the typed order here, unlike the sorted parametric tables: F(1) = 1 first,
  // then F(0) = 0.25.
  O.UserValues = "1 0";
  auto T = ProbCalcTable(O);
  EXPECT_EQ(T->GetMLab(), "Distribuição Discreta do Usuário Acumulada");
  ExpectRow(*T, 2, 1, {1, 0.25});   // by hand
  O.UserMatrix = "Outra";
  EXPECT_THROW(ProbCalcTable(O), EqxProbCalcInfo);
}

class ProbCalcChartTest : public ::testing::Test {
protected:
  // The builder keeps adding to its list of calls, so leftovers from an earlier test would break
  // the exact counts and shift Calls()[0].
  void SetUp() override { DefaultChartBuilder().Clear(); }
  void TearDown() override { DefaultChartBuilder().Clear(); }
};

TEST_F(ProbCalcChartTest, PoissonBarsTableAndChart) {
  TBXML_Output Out;
  ASSERT_TRUE(ProbCalcChart(Calc(qxpc::Poisson, qxpc::ModeChart, "4", "", ""), Out));
  const auto& Calls = DefaultChartBuilder().Calls();
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Kind, qxckBar);
  ASSERT_EQ(Calls[0].X.size(), 11u);   // K = Round(4 + 3·2) = 10
  EXPECT_EQ(Calls[0].RowNames, (std::vector<std::string>{"L=4"}));
  // R: dpois(0:10, 4)
  const double Expected[] = {0.01831563888873418, 0.07326255555493674, 0.1465251111098735, 0.1953668148131646,
                             0.1953668148131646,  0.1562934518505317,  0.1041956345670211, 0.05954036260972635,
                             0.02977018130486318, 0.0132311916910503,  0.00529247667642012};
  for (int k = 0; k <= 10; ++k) {
    EXPECT_EQ(Calls[0].X[static_cast<std::size_t>(k)], k);
    ProbCalcExpectRel(Calls[0].Rows[0][static_cast<std::size_t>(k)], Expected[k], 1e-12);
  }
  // Blocks count from 0, unlike matrix rows: the table is block 0 and the chart block 1.
  ASSERT_EQ(Out.BlockCount(), 2);
  EXPECT_EQ(Out.Block(1).Prefix, "TeeChart");
  bool Titled = false;
  for (const std::string& L : Out.Block(1).Lines) Titled |= L.find("Gráfico da Distribuição: Poisson") != std::string::npos;
  EXPECT_TRUE(Titled);
  // The table goes first: row 1 "x" holds the abscissas.
  bool Table = false;
  for (const std::string& L : Out.Block(0).Lines) Table |= L.find("Valores da Distribuição") != std::string::npos;
  EXPECT_TRUE(Table);
}

TEST_F(ProbCalcChartTest, DiscreteAbscissasAndNames) {
  TBXML_Output Out;
  ProbCalcChart(Calc(qxpc::Geometric, qxpc::ModeChart, "0.5", "", ""), Out);
  // Both charts are recorded by the same builder, so Calls()[0] is the geometric one and
  // Calls()[1] this one.
  ProbCalcChart(Calc(qxpc::Bernoulli, qxpc::ModeChart, "0.123456", "", ""), Out);
  const auto& Calls = DefaultChartBuilder().Calls();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].X, (std::vector<double>{1, 2, 3, 4, 5, 6}));   // Round(2 + 3·√2) = 6
  ProbCalcExpectRel(Calls[0].Rows[0][0], 0.5);
  EXPECT_EQ(Calls[1].RowNames, (std::vector<std::string>{"p=0.1235"}));
  // The hypergeometric bars stand at their values, the support starting at Low = 3.
  auto H = Calc(qxpc::HyperGeom, qxpc::ModeChart, "10", "8", "");
  H.Par3 = "5";
  TqxDistCurves C = ProbCalcCurves(H);
  // The abscissas run from 0 to the sample size 5, which makes six, although the first three bars
  // have no height.
  ASSERT_EQ(C.X->GetLen(), 6);
  EXPECT_EQ(C.Curves->GetRowName(1), "N=10, M=8, n=5");
  // R: dhyper(0:5, 8, 2, 5)
  ExpectRow(*C.Curves, 1, 1, {0, 0, 0, 0.2222222222222222, 0.5555555555555556, 0.2222222222222222}, 1e-12);
}

TEST_F(ProbCalcChartTest, NormalCurvesShareOneRange) {
  TqxDistCurves C = ProbCalcCurves(Calc(qxpc::Normal, qxpc::ModeChart, "0 10", "1", ""));
  ASSERT_EQ(C.X->GetLen(), 50);
  // The shared grid runs from the smallest mean less three deviations, 0 − 3, to the largest plus
  // three, 10 + 3.
  EXPECT_EQ(C.X->Get(1), -3.0);
  EXPECT_EQ(C.X->Get(50), 13.0);
  ASSERT_EQ(C.Curves->GetNRows(), 2);
  EXPECT_EQ(C.Curves->GetRowName(1), "M=0, S=1");
  EXPECT_EQ(C.Curves->GetRowName(2), "M=10, S=1");
  for (int r = 1; r <= 2; ++r) {
    double Peak = 0;
    // Steps of 0.32 from −3 pass through −0.12 and 10.12, so both curves reach the same highest
    // value on the grid.
    for (int j = 1; j <= 50; ++j) Peak = std::max(Peak, C.Curves->Get(r, j));
    // By hand: the grid point nearest each mean lies 0.12 away; R: dnorm(0.12) = 0.3960802117936561.
    ProbCalcExpectRel(Peak, 0.3960802117936561, 1e-12);
  }
}

}  // namespace
