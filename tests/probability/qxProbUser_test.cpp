/*
 * Exercises distributions supplied by the user: continuous ones given as a density formula in X
 * with its limits, discrete ones as a matrix of values over probabilities, and the moments table
 * computed from two such vectors. Each test builds its own objects, so none depends on another
 * having run. Results are compared with hand or R figures, and refused input is mostly recognised
 * by its full message text, which makes the wording part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFamilyTestSupport.h"
#include "qxGeneral.h"
#include "qxProbUser.h"
#include "qxVec.h"

using namespace qxfamtest;

namespace {

// Catching the base type lets one helper serve several error classes; when nothing is raised, the
// fixed text makes the comparison fail legibly.
std::string ExceptionText(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "no error";
}

// Starts with zero rows, so the two Add calls make values row 1 and probabilities row 2. The
// column count comes from Values, so both lists need the same length.
std::unique_ptr<TqxGeneral> TwoRows(const std::vector<double>& Values, const std::vector<double>& Probs) {
  auto M = std::make_unique<TqxGeneral>(0, static_cast<int>(Values.size()));
  M->Add(TqxDFVec::CreateFromArray(Values));
  M->Add(TqxDFVec::CreateFromArray(Probs));
  M->SetName("Dist");
  return M;
}

}  // namespace

TEST(UserContinuous, TriangularDensity) {
  TqxProbUCont D("2*X", 0, 1);
  EXPECT_NEAR(D.Probability(0.5), 0.25, 1e-10);  // by hand: x²
  EXPECT_NEAR(D.IntervalProb(0.5, 1), 0.75, 1e-10);
  EXPECT_EQ(D.Density(0.25), 0.5);
  EXPECT_EQ(RangeErrorText([&] { D.Probability(1.5); }), "Valor da variável fora da amplitude permitida\r\rValor = 1.5");
  EXPECT_EQ(RaisedCode([&] { D.Probability(0); }), 1);  // an empty interval
  EXPECT_EQ(RaisedCode([&] { D.Density(-0.1); }), 1);
  // Only the lower limit is outside [0, 1], and the message quotes that one.
  EXPECT_EQ(RangeErrorText([&] { D.IntervalProb(-1, 0.5); }),
            "Valor da variável fora da amplitude permitida\r\rValor = -1");
  EXPECT_TRUE(D.ErrorFlag);
  std::unique_ptr<TqxGeneral> M;
  D.DescriptiveMeasures(M);
  ASSERT_TRUE(M);
  EXPECT_EQ(M->GetName(), "DCont");
  EXPECT_EQ(M->GetMLab(), "Medidas Descritivas: 2*X");
  EXPECT_EQ(M->GetColName(5), "Curtose");
  // By hand, the triangular distribution on [0, 1] with mode 1: −2√2/5 and kurtosis 2.4.
  const std::vector<double> Expected{2.0 / 3, 1.0 / 18, 0.2357022603955158, -0.565685424949238, 2.4};
  const auto R = RowOf(*M, 1);
  // Order is mean, variance, standard deviation, skewness, kurtosis. Kurtosis is not reduced by 3
  // here (2.4, not -0.6), unlike the discrete table.
  for (std::size_t j = 0; j < Expected.size(); ++j) ExpectRel(R[j], Expected[j], 1e-6, std::to_string(j));
  EXPECT_THROW(D.Quantile(0.5), EAbstractError);
  EXPECT_THROW(D.RandomValue(), EAbstractError);
}

TEST(UserContinuous, DensityMustIntegrateToOne) {
  // The integral of x over [0, 1] is 0.5, the value the message reports.
  EXPECT_EQ(RangeErrorText([] { TqxProbUCont("X", 0, 1); }),
            "Esta não é uma distribuição de probabilidade válida.\r\rValor = 0.5");
  // The density is multiplied by x as a whole: the mean of x + 0.5 on [0, 1] is 7/12 (by hand).
  TqxProbUCont D("X + 0.5", 0, 1);
  std::unique_ptr<TqxGeneral> M;
  D.DescriptiveMeasures(M);
  // x(x + 0.5) integrates to 1/3 + 1/4 = 7/12; pasting the formula in without parentheses would
  // give 1/3 + 1/2 = 5/6.
  ExpectRel(M->Get(1, 1), 7.0 / 12, 1e-9);
}

TEST(UserContinuous, UndefinedDensityIsRefused) {
  // 1/(2√x) integrates to 1 on [0, 1] but has no value at 0: summing MissValue there would pass.
  EXPECT_EQ(ExceptionText([] { TqxProbUCont("1/(2*RAIZ(X))", 0, 1); }), "integrando indefinido");
}

TEST(UserContinuous, DensityValuesOnTheOpenGrid) {
  TqxProbUCont D("2*X", 0, 1);
  std::unique_ptr<TqxDFVec> X;
  // X is null, so the call creates the points: step (1 - 0)/4 = 0.25 from the lower limit, leaving
  // out the upper one.
  auto F = D.DensityValues(4, X, 0, 1);
  ASSERT_TRUE(X);
  EXPECT_EQ(Values(*X), (std::vector<double>{0, 0.25, 0.5, 0.75}));
  EXPECT_EQ(Values(*F), (std::vector<double>{0, 0.5, 1, 1.5}));
  // A caller's points are used as they are, also outside the support.
  auto Mine = TqxDFVec::CreateFromArray({2, 3});
  EXPECT_EQ(Values(*D.DensityValues(2, Mine, 0, 1)), (std::vector<double>{4, 6}));
  EXPECT_EQ(D.DensityValues(0, X, 0, 1), nullptr);
}

TEST(UserDiscrete, ProbabilitiesAndMoments) {
  auto M = TwoRows({1, 2, 3}, {0.2, 0.3, 0.5});
  TqxProbUDisc D(*M);
  EXPECT_EQ(D.Probability(2), 0.3);
  EXPECT_EQ(D.CumProb(2), 0.5);
  EXPECT_EQ(D.Probability(2.5), 0.0);
  // 4 is not among the listed values and gives 0, although it lies above the largest one.
  EXPECT_EQ(D.CumProb(4), 0.0);
  EXPECT_EQ(D.GetData().GetNRows(), 3);
  EXPECT_EQ(D.GetData().GetRowName(3), "ProbAcum");
  EXPECT_EQ(M->GetNRows(), 2);  // the caller's matrix is untouched
  std::unique_ptr<TqxGeneral> R;
  D.DescriptiveMeasures(R);
  EXPECT_EQ(R->GetName(), "DDisc");
  EXPECT_EQ(R->GetMLab(), "Medidas Descritivas: Dist");
  // R from the definitions, excess kurtosis.
  const std::vector<double> Expected{2.3, 0.61, 0.7810249675906654, -0.5793144075652319, -1.135716205321158};
  const auto Row = RowOf(*R, 1);
  for (std::size_t j = 0; j < Expected.size(); ++j) ExpectRel(Row[j], Expected[j], 1e-10, std::to_string(j));
  EXPECT_THROW(D.ProbVector(1), EAbstractError);
  EXPECT_THROW(D.RandomValue(), EAbstractError);
}

TEST(UserDiscrete, InvalidMatricesAreRefused) {
  // The second set sums to 1, so only the range check can refuse it; the first passes that check
  // but sums to 0.9.
  struct {
    std::vector<double> Probs;
    const char* Message;
  } const Cases[] = {
      {{0.2, 0.3, 0.4}, "Distribuição de probabilidade inválida\r(Soma das probabilidades diferente de 1)"},
      {{1.2, -0.1, -0.1}, "Distribuição de probabilidade inválida\r(Valor fora do intervalo [0,1])"},
      {{MissValue, 0.5, 0.5}, "Distribuição de probabilidade inválida\r(Valor fora do intervalo [0,1])"}};
  for (const auto& C : Cases) {
    auto M = TwoRows({1, 2, 3}, C.Probs);
    EXPECT_EQ(ExceptionText([&] { TqxProbUDisc D(*M); }), C.Message);
  }
  TqxGeneral One(1, 3);
  EXPECT_EQ(ExceptionText([&] { TqxProbUDisc D(One); }), "Matriz não possui o número correto de linhas (2)");
}

TEST(DiscreteMoments, TableOfMoments) {
  auto X = TqxDFVec::CreateFromArray({0, 1});
  auto P = TqxDFVec::CreateFromArray({0.5, 0.5});
  auto T = DiscreteMomentsTable(*X, *P);
  ASSERT_EQ(T->GetNRows(), 3);
  ASSERT_EQ(T->GetNCols(), 8);
  // By hand: mean 0.5, deviations ±0.5.
  EXPECT_EQ(RowOf(*T, 1), (std::vector<double>{0, 0.5, 0.5, 0, -0.25, 0.125, -0.0625, 0.03125}));
  // The last row holds column totals: mean 0.5, variance 0.25, fourth central moment 0.0625.
  EXPECT_EQ(RowOf(*T, 3), (std::vector<double>{0, 1, 0, 0.5, 0, 0.25, 0, 0.0625}));
  auto Short = TqxDFVec::CreateFromArray({1});
  EXPECT_EQ(ExceptionText([&] { DiscreteMomentsTable(*X, *Short); }), "Distribuição mal definida");
  auto Bad = TqxDFVec::CreateFromArray({0.5, 0.6});
  EXPECT_THROW(DiscreteMomentsTable(*X, *Bad), ERangeError);
}
