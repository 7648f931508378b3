// The engines of the distribution tables, the integrals, the user density and the counts.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "qxAnaliseComb.h"
#include "qxCalculoDeIntegrais.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxIntegral.h"
#include "qxNumText.h"
#include "qxProbCalc.h"
#include "qxProbUsuario.h"
#include "qxTabelasDeDistribuicoes.h"

namespace {

// Fills only List and leaves the other fields at their defaults; TabRange is the counterpart that
// switches Range on and gives the three bounds instead.
TqxTabDistInput TabList(std::string Text) {
  TqxTabDistInput I;
  I.List = std::move(Text);
  return I;
}

// The bounds and the step are passed as text, so reading them is left to the table engine. The
// stop value belongs to the range: with "1", "10", "1" the F test finds both a row and a column
// for 10.
TqxTabDistInput TabRange(std::string A, std::string B, std::string C) {
  TqxTabDistInput I;
  I.Range = true;
  I.Start = std::move(A);
  I.Stop = std::move(B);
  I.Step = std::move(C);
  return I;
}

// The row (the header row of some tables included) whose first two cells are A and B (0 when none).
int TabRowOf(const TqxGeneral& M, double A, double B) {
  // Rows count from 1, which leaves 0 free to mean "not found", so callers assert Row > 0 before
  // they read a cell. The cells are compared with ==, so A and B must be exactly the doubles the
  // table stores; a value that differs in its last bit would be missed.
  for (int i = 1; i <= M.GetNRows(); ++i)
    if (M.Get(i, 1) == A && M.Get(i, 2) == B) return i;
  return 0;
}

TEST(DistributionTables, FCriticalValues) {
  TqxTabDistOptions O;
  O.Index = 4;
  O.Input[0] = TabList("0.05 0.01");
  // Both degrees of freedom run from 1 to 10, so the lookups below can take the two ends of the
  // grid at each level.
  O.Input[1] = TabRange("1", "10", "1");
  O.Input[2] = TabRange("1", "10", "1");
  auto M = BuildDistributionTable(O);
  EXPECT_EQ(TabDistSuffixes()[4], " F");
  // A row is keyed by denominator and level, and the numerator picks the column by name. The level
  // is the upper tail, so 0.05 goes with the 0.95 quantile.
  struct Case { double Den, Level; const char* Num; double Expected; } Cases[] = {
      {1, 0.05, "GLNum_1", 161.4476387975882},    // R: qf(0.95, 1, 1)
      {10, 0.05, "GLNum_10", 2.978237016082321},  // R: qf(0.95, 10, 10)
      {1, 0.01, "GLNum_1", 4052.180695476822},    // R: qf(0.99, 1, 1)
      {10, 0.01, "GLNum_10", 4.849146802080025},  // R: qf(0.99, 10, 10)
  };
  for (const Case& C : Cases) {
    const int Row = TabRowOf(*M, C.Den, C.Level);
    // ASSERT leaves the test here when the row is missing; otherwise Get would be asked for row 0.
    ASSERT_GT(Row, 0) << C.Den << " " << C.Level;
    // The tolerance is relative because the values run from about 3 to about 4052: 161.45 may be
    // off by about 1.6e-5, 2.978 by only about 3e-7.
    EXPECT_NEAR(M->Get(Row, M->IndexByName(C.Num)), C.Expected, 1e-7 * C.Expected);
  }
}

TEST(DistributionTables, TukeyAndItsRefusal) {
  TqxTabDistOptions O;
  O.Index = 14;
  O.Input[0] = TabList("0.05");
  O.Input[1] = TabList("10");
  // This input is the number of treatments and names the column, "Trat3"; the 10 in the input
  // before it is the degrees of freedom, which keys the row.
  O.Input[2] = TabList("3");
  auto M = BuildDistributionTable(O);
  const int Row = TabRowOf(*M, 10, 0.05);
  ASSERT_GT(Row, 0);
  EXPECT_NEAR(M->Get(Row, M->IndexByName("Trat3")), 3.876776749191559, 1e-6 * 3.88);   // R: qtukey(0.95, 3, 10)
  // Only the treatments are emptied and the other inputs stay as they were when the table was
  // built, so the refusal comes from this list alone.
  O.Input[2] = TabList("");
  try {
    BuildDistributionTable(O);
    // ADD_FAILURE records a failure without throwing, so the handler below does not swallow it.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Erro na especificação de valores ou parâmetros");
  }
}

TEST(DistributionTables, IntegerListsAndRanges) {
  TqxTabDistOptions O;
  O.Index = 1;
  O.Input[0] = TabList("5-8");
  O.Input[1] = TabList("0.3");
  auto M = BuildDistributionTable(O);
  std::set<double> Ns;
  // Row 1 holds the headers, so the values of n are gathered from row 2 on. The set drops the
  // repeats, as each n fills several rows.
  for (int i = 2; i <= M->GetNRows(); ++i) Ns.insert(M->Get(i, 1));
  EXPECT_EQ(Ns, (std::set<double>{5, 6, 7, 8}));
  // One header row, then n + 1 rows for each n, since x runs from 0 to n: 6 rows for n = 5 up to 9
  // for n = 8, 31 in all.
  EXPECT_EQ(M->GetNRows(), 1 + 6 + 7 + 8 + 9);
  // Looks up n = 5, x = 2. The third column is the single probability 0.3 and the cell is
  // cumulative: 0.16807 + 0.36015 + 0.3087 = 0.83692.
  const int Row = TabRowOf(*M, 5, 2);
  ASSERT_GT(Row, 0);
  EXPECT_NEAR(M->Get(Row, 3), 0.83692, 1e-12);   // R: pbinom(2, 5, 0.3)
  // The geometric list takes plain integers only.
  O.Index = 6;
  // The second input still holds "0.3" from above. The same options with "3" in place of "2-4" are
  // accepted next, so it is the range that is refused.
  O.Input[0] = TabList("2-4");
  EXPECT_THROW(BuildDistributionTable(O), Exception);
  O.Input[0] = TabList("3");
  EXPECT_NO_THROW(BuildDistributionTable(O));
  // A real list with a token that is no number is refused by name.
  O.Index = 3;
  // The first token is valid, so the message has to pick out the second one.
  O.Input[0] = TabList("0.05 x");
  O.Input[1] = TabList("1");
  try {
    BuildDistributionTable(O);
    ADD_FAILURE() << "no error";
  } catch (const EqxProbCalcInfo& E) {
    EXPECT_STREQ(E.what(), "Valor inválido na lista: < x >");
  }
}

TEST(Integrals, MethodsAndRefusals) {
  // Methods 0 and 1 must agree with 1/3 to eight significant digits; method 2 is checked apart, to
  // 1e-5 only.
  for (int Method : {0, 1})
    EXPECT_EQ(FormatFloat(IntegralValue(Method, "X**2", "0", "1"), 8, 0), "0.33333333");   // by hand: 1/3
  EXPECT_NEAR(IntegralValue(2, "X**2", "0", "1"), 1.0 / 3, 1e-5);
  // A missing limit and a limit that is no number, on either side, share one message. The first
  // element spells out the pair type so that the bare braces after it can convert to it.
  for (const auto& [Low, High] : {std::pair<const char*, const char*>{"0", ""}, {"abc", "1"}, {"0", "abc"}}) {
    try {
      IntegralValue(0, "X**2", Low, High);
      ADD_FAILURE() << "no error";
    } catch (const EqxProbCalcInfo& E) {
      EXPECT_STREQ(E.what(), "É necessário especificar uma expressão e seus limites.");
    }
  }
  try {
    // 1/X has no value at the lower limit 0. Only a fragment of the message is looked for, so the
    // rest of its text may change.
    IntegralValue(0, "1/X", "0", "1");
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("integrando indefinido"), std::string::npos) << E.what();
  }
}

TEST(UserDensity, ProbabilitiesMomentsAndCurve) {
  TqxUserDensityOptions O;
  // 2*X integrates to 1 over [0, 1], so it is a valid density there.
  O.Expression = "2*X";
  O.LowerText = "0";
  O.UpperText = "1";
  O.Probability = qxpu::Below;
  O.X = "0.5";
  O.Moments = true;
  TqxUserDensityResult R = UserDensityRun(O);
  // The probability is optional, so it is asserted to be present before it is dereferenced.
  ASSERT_TRUE(R.Probability);
  EXPECT_EQ(FormatFloat(*R.Probability, 5, 0), "0.25");   // by hand: 0.5²
  ASSERT_EQ(R.Moments.size(), 5u);
  // mpmath: 2/3, 1/18, sqrt(1/18), -2*sqrt(2)/5; kurtosis by hand 2.4 − 3.
  const char* Expected[] = {"0.6666667", "0.05555556", "0.2357023", "-0.5656854", "-0.6"};
  // The order is mean, variance, standard deviation, skewness and excess kurtosis. The 7 counts
  // significant digits, which is why 1/18 reads 0.05555556.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(FormatFloat(R.Moments[static_cast<std::size_t>(k)], 7, 0), Expected[k]);
  ASSERT_FALSE(R.Curve.empty());
  // The curve spans exactly the limits 0 and 1, and its last height is the density there, 2*1 = 2.
  EXPECT_EQ(R.Curve.front().first, 0.0);
  EXPECT_EQ(R.Curve.back().first, 1.0);
  EXPECT_EQ(R.Curve.back().second, 2.0);
  ASSERT_EQ(R.Marks.size(), 1u);
  // The mark's height is the density at the chosen point: 2*0.5 = 1.
  EXPECT_EQ(R.Marks[0].second, 1.0);
  EXPECT_TRUE(R.Error.empty());
  // A point outside the limits stops the run there: no moments, no curve.
  O.X = "2";
  R = UserDensityRun(O);
  // rfind with position 0 can match only at the start, so this is a prefix test and the message
  // may go on after it.
  EXPECT_EQ(R.Error.rfind("Valor da variável fora da amplitude permitida", 0), 0u) << R.Error;
  EXPECT_TRUE(R.Moments.empty());
  EXPECT_TRUE(R.Curve.empty());
  // X integrates to only 1/2 over [0, 1]. The point is still the 2 outside the limits, so this
  // message also shows that the density is checked before the point.
  O.Expression = "X";
  R = UserDensityRun(O);
  EXPECT_EQ(R.Error.rfind("Esta não é uma distribuição de probabilidade válida.", 0), 0u) << R.Error;
  EXPECT_FALSE(R.Probability);
}

TEST(Combinatorics, CountsAndRefusals) {
  // Each item reads only some of the fields; those it does not need are 0 or empty.
  struct Case { int Item, N, K; const char* List; double Expected; } Cases[] = {
      {qxac::Combinations, 5, 2, "", 10},     // by hand
      {qxac::Arrangements, 5, 2, "", 20},     // by hand
      {qxac::Arrangements, 5, 0, "", 1},      // by hand
      {qxac::Permutations, 5, 0, "", 120},    // by hand
      {qxac::Repetitions, 5, 0, "2 2", 30},   // by hand: 5!/(2!·2!)
      {qxac::Possibilities, 0, 0, "2-4", 24}, // by hand: 2·3·4
      {qxac::Possibilities, 0, 0, "", 1},     // by hand: the empty product
  };
  // The counts are small whole numbers, which a double holds exactly, so plain equality is enough.
  for (const Case& C : Cases) EXPECT_EQ(CombinatoricsCount(C.Item, C.N, C.K, C.List), C.Expected);
  // The less obvious limits: K = 0 is refused for combinations though arrangements accept it and
  // give 1; the repetitions "2 2 2" add up to 6, more than the 5 items; and 171! exceeds the
  // largest double, while 170! still fits.
  struct Refusal { int Item, N, K; const char* List; const char* Message; } Refusals[] = {
      {qxac::Combinations, 5, 0, "", "Valores incorretos para combinações"},
      {qxac::Combinations, 2, 5, "", "Valores incorretos para combinações"},
      {qxac::Arrangements, 5, -1, "", "Valores incorretos para arranjos"},
      {qxac::Arrangements, -1, -2, "", "Valores incorretos para arranjos"},
      {qxac::Permutations, -1, 0, "", "Valor incorreto para permutação"},
      {qxac::Repetitions, 5, 0, "2 2 2", "Valor incorreto para permutação com repetições"},
      {qxac::Permutations, 171, 0, "", "Valor muito grande para ser representado"},
  };
  for (const Refusal& R : Refusals) {
    try {
      CombinatoricsCount(R.Item, R.N, R.K, R.List);
      ADD_FAILURE() << "no error for " << R.Message;
    } catch (const EqxProbCalcInfo& E) {
      EXPECT_STREQ(E.what(), R.Message);
    }
  }
}

}  // namespace
