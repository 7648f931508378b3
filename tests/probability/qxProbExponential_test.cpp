/*
 * Checks the one- and two-parameter exponential and the uniform distribution against values worked
 * out by hand or with other tools. Parameters come from a constructor, a setter or an estimate
 * from a sample, and are then read back through probabilities, quantiles, goodness-of-fit tables
 * and random draws. An estimate called with the set flag false returns its values; with true it
 * stores them and returns null, so null alone does not mean failure. Raised codes tell the cause:
 * 0 for a bad probability, 1 for a variable out of range, 2 for refused parameters. Steps inside a
 * test depend on order, because objects keep their parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxProbExponential.h"
#include "qxSymmetric.h"
#include "qxVec.h"
#include "qxFamilyTestSupport.h"

using namespace qxfamtest;

TEST(ExponentialDistribution, Functions) {
  TqxProbExponential E(2);
  EXPECT_NEAR(E.Quantile(0.5), 0.3465735902799726, 1e-15);  // by hand: ln 2/2
  EXPECT_EQ(E.Density(0), 2);
  EXPECT_EQ(E.Density(-1), 0);
  EXPECT_EQ(E.Probability(0), 0);
  EXPECT_NEAR(E.Probability(1), 1 - std::exp(-2.0), 1e-15);
  EXPECT_EQ(RaisedCode([&] { E.Probability(-0.1); }), 1);
  EXPECT_EQ(RaisedCode([&] { E.Quantile(1); }), 0);
  E.UpperTail = true;
  EXPECT_NEAR(E.Probability(1), std::exp(-2.0), 1e-15);
  // With UpperTail on, p is the mass above the result: −ln(0.25)/2 = ln 4/2.
  EXPECT_NEAR(E.Quantile(0.25), std::log(4.0) / 2, 1e-15);

  TqxProbExponential2 E2;
  E2.SetParams(std::vector<double>{3, 2});
  double A = 0, B = 2;
  // Maps standard limits to the scale of x by θ + z/λ: 0 becomes 3 and 2 becomes 3 + 2/2 = 4.
  E2.TransformLimits(A, B);
  EXPECT_EQ(A, 3);
  EXPECT_EQ(B, 4);
  EXPECT_NEAR(E2.Quantile(0.5), 3 + std::log(2.0) / 2, 1e-15);
  E2.SetParams(std::vector<double>{1, 1});
  // The threshold itself is a valid argument with probability 0; only below it, as with 0.5, does
  // the call raise.
  EXPECT_EQ(E2.Probability(1), 0);
  EXPECT_EQ(RaisedCode([&] { E2.Probability(0.5); }), 1);
  EXPECT_EQ(RaisedCode([&] { E2.SetTheta(-1); }), 2);

  std::unique_ptr<TqxGeneral> M;
  E.DescriptiveMeasures(M);
  // M is null for the first call, which creates the table; this second call appends to it, hence
  // two rows below.
  E2.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "Expo");
  // By hand: 1/λ, 1/λ², 1/λ, 2, 6; the two-parameter row starts with Teta and moves the mean.
  const std::vector<double> R1 = RowOf(*M, 1);
  EXPECT_EQ(R1, (std::vector<double>{2, 0.5, 0.25, 0.5, 2, 6}));
  EXPECT_EQ(M->RowCount(), 2);
}

TEST(ExponentialDistribution, Estimates) {
  TqxProbExponential E;
  auto X = Vec({1, 2, 3});
  // It starts with an old table and Err with −1, so the checks below show that the call itself
  // resets both.
  auto It = NewResultTable("old", "", {"a"});
  std::int32_t Err = -1;
  auto R = E.EstimateMLE(*X, It, Err, 1e-7, false, 25);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Values(*R), (std::vector<double>{0.5, 3}));
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(It, nullptr);
  const TqxSymmetric* C = E.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "Exp1_Cov");
  EXPECT_NEAR(C->Get(1, 1), 1.0 / 3, 1e-15);  // s²/n = 1/3
  EXPECT_EQ(E.EstimateMLE(*X, It, Err, 1e-7, true, 25), nullptr);
  EXPECT_EQ(E.GetLambda(), 0.5);
  EXPECT_EQ(E.NumEstimated, 1);
  auto Neg = Vec({-1, -2});
  // Null is returned on success too when setting, so the unchanged rate on the next line is what
  // shows that nothing was stored.
  EXPECT_EQ(E.EstimateMLE(*Neg, It, Err, 1e-7, true, 25), nullptr);
  EXPECT_EQ(E.GetLambda(), 0.5);

  auto M = E.EstimateMoments(*X, false);
  EXPECT_EQ(Values(*M), (std::vector<double>{0.5}));

  auto S = SampleX();
  TqxProbExponential2 E2;
  R = E2.EstimateMLE(*S, It, Err, 1e-7, false, 25);
  ASSERT_NE(R, nullptr);
  // By hand: θ = min = 9.8, λ = 1/(15.71 − 9.8).
  EXPECT_EQ(R->Get(1), 9.8);
  EXPECT_NEAR(R->Get(2), 1 / 5.91, 1e-12);
  EXPECT_EQ(R->Get(3), 10);
  C = E2.GetEstimateCov();
  EXPECT_EQ(C->GetName(), "Exp2_Cov");
  // The mean excess over the threshold is 5.91 and n = 10, so the variance of θ is 34.9281/100 =
  // 0.349281.
  EXPECT_NEAR(C->Get(1, 1), 5.91 * 5.91 / 100, 1e-12);
  EXPECT_NEAR(C->Get(2, 2), 5.91 * 5.91 / 10 * (0.1 + 1 - 0.02), 1e-12);
  R = E2.EstimateMoments(*S, false);
  EXPECT_EQ(R->Get(1), 9.8);
  EXPECT_NEAR(R->Get(2), 1 / 5.91, 1e-12);
  // A threshold below 0 is outside the setter's range: failure, nothing set.
  E2.SetParams(std::vector<double>{1, 1});
  auto Below = Vec({-1, 2, 5});
  EXPECT_EQ(E2.EstimateMLE(*Below, It, Err, 1e-7, true, 25), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(E2.GetTheta(), 1);
  // Unlike the likelihood estimate, which reports Err = 1, the moment estimate lets the setter's
  // error through. Both parameters are checked afterwards, so a half-finished update would show.
  EXPECT_EQ(RaisedCode([&] { E2.EstimateMoments(*Below, true); }), 2);
  EXPECT_EQ(E2.GetTheta(), 1);
  EXPECT_EQ(E2.GetLambda(), 1);
}

TEST(ExponentialDistribution, LogLikelihoodSurfaces) {
  auto X = Vec({1, 2, 3});
  // Each grid is start, end, step: G0 gives 0.5, 1, 1.5 and G1 gives 1, 2.
  auto G0 = Vec({0.5, 1.5, 0.5}), G1 = Vec({1, 2, 1});
  TqxProbExponential E;
  const TqxVec* One[] = {G0.get()};
  auto S = E.LogLikelihoodSurface(*X, One);
  ASSERT_NE(S, nullptr);
  for (int j = 1; j <= 3; ++j) {
    const double L = 0.5 * j;
    EXPECT_NEAR(S->Get(2, j), 3 * std::log(L) - 6 * L, 1e-14);  // by hand: m ln λ − λΣx
  }
  TqxProbExponential2 E2;
  const TqxVec* Two[] = {G0.get(), G1.get()};
  S = E2.LogLikelihoodSurface(*X, Two);
  ASSERT_NE(S, nullptr);
  // Rows follow the θ grid and columns the λ grid, in the order of the pointers in Two.
  ASSERT_EQ(S->RowCount(), 3);
  ASSERT_EQ(S->GetNCols(), 2);
  // θ = 0.5 and 1: n ln λ − λ·Σ(x − θ); θ = 1.5 lies above an observation: no likelihood.
  EXPECT_NEAR(S->Get(1, 2), 3 * std::log(2.0) - 2 * 4.5, 1e-14);
  EXPECT_NEAR(S->Get(2, 1), -3, 1e-14);
  EXPECT_EQ(S->Get(3, 1), MissValue);
}

TEST(ExponentialDistribution, FitTestsForEstimatedParameters) {
  auto X = SampleX();
  TqxProbExponential E;
  std::unique_ptr<TqxGeneral> It, Critical;
  std::int32_t Err = 0;
  // The estimate must be stored here: the tests below judge the sample against the fitted rate
  // 1/15.71.
  E.EstimateMLE(*X, It, Err, 1e-7, true, 25);
  auto T = E.KolmogorovSmirnovTest(*X, Critical);
  // mpmath: D of the sample against pexp(rate 1/15.71), and (D − 0.2/n)(√n + 0.26 + 0.5/√n)
  EXPECT_NEAR(T->Get(1, 1), 0.4640993516669782, 1e-12);
  // (0.4641 − 0.02)·(3.1623 + 0.26 + 0.1581) ≈ 1.5900.
  EXPECT_NEAR(T->Get(1, 2), 1.590049563038748, 1e-12);
  EXPECT_EQ(T->Get(1, 3), MissValue);
  EXPECT_EQ(T->GetMLab(), "Teste de Kolmogorov-Smirnov Dist. Exponencial");
  ASSERT_EQ(Critical->RowCount(), 3);
  EXPECT_EQ(Critical->GetRowName(3), "Par_Est");
  EXPECT_EQ(RowOf(*Critical, 3), (std::vector<double>{0.926, 0.990, 1.094, 1.190, 1.308}));

  // Critical still holds the previous table; its third row goes from five values to four, so the
  // call replaces the content.
  T = E.AndersonDarlingTest(*X, Critical);
  // mpmath: A² of the sample, times 1 + 0.66/n
  EXPECT_NEAR(T->Get(1, 1), 2.500631900918412, 1e-10);
  EXPECT_NEAR(T->Get(1, 2), 2.665673606379028, 1e-10);
  EXPECT_EQ(RowOf(*Critical, 3), (std::vector<double>{1.070, 1.326, 1.587, 1.943}));
}

TEST(UniformDistribution, FunctionsAndSetters) {
  TqxProbUniform U(0, 4);
  EXPECT_EQ(U.Quantile(0), 0);
  EXPECT_EQ(U.Quantile(1), 4);
  // The density is 1/width without a look at the argument: 10 lies outside [0, 4] and still gives
  // 1/4.
  EXPECT_EQ(U.Density(10), 0.25);
  EXPECT_EQ(U.Probability(1), 0.25);
  EXPECT_EQ(RangeErrorText([&] { U.Probability(5); }), "Valor do parâmetro inválido\r\rValor = 5");
  EXPECT_EQ(RaisedCode([&] { U.Quantile(1.5); }), 0);
  U.UpperTail = true;
  EXPECT_EQ(U.Probability(1), 0.75);
  EXPECT_EQ(U.Quantile(0.25), 1);  // the quantile ignores UpperTail
  U.UpperTail = false;

  // Changing only the lower bound keeps the width up to date.
  U.SetLower(1);
  EXPECT_NEAR(U.Density(2), 1.0 / 3, 1e-15);
  EXPECT_EQ(U.Probability(2.5), 0.5);
  // An upper bound equal to the lower one is refused at once and the old one stays, whereas
  // SetLower stores its value unchecked against the upper.
  EXPECT_EQ(RaisedCode([&] { U.SetUpper(1); }), 2);
  EXPECT_EQ(U.GetUpper(), 4);
  // A lower bound at or above the upper one leaves no distribution until Upper is set again.
  U.SetLower(5);
  EXPECT_EQ(RaisedCode([&] { U.Density(5); }), 2);
  U.SetUpper(7);
  // Width 7 − 5 = 2, so the density is 1/2.
  EXPECT_EQ(U.Density(6), 0.5);

  std::unique_ptr<TqxGeneral> M;
  TqxProbUniform(0, 4).DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "Unif");
  // By hand: mean 2, variance 16/12.
  const std::vector<double> R = RowOf(*M, 1);
  // RowOf gives a zero-based vector, so R[3] is the table's fourth column; R[6] is the excess
  // kurtosis, −6/5 for a uniform.
  EXPECT_NEAR(R[3], 16.0 / 12, 1e-15);
  EXPECT_EQ(R[6], -1.2);
}

TEST(UniformDistribution, Estimates) {
  auto X = SampleX();
  TqxProbUniform U(0, 1);
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto R = U.EstimateMLE(*X, It, Err, 1e-7, false, 25);
  EXPECT_EQ(Values(*R), (std::vector<double>{9.8, 25.3}));
  R = U.EstimateMoments(*X, false);
  // By hand: x̄ ∓ 1.7320508·s with s² = 191.889/9.
  const double S = std::sqrt(191.889 / 9);
  // The rounded factor is deliberate in the expected value: with the full √3 the bounds would move
  // by about 3.5e-8, far beyond the tolerance of 1e-12.
  EXPECT_NEAR(R->Get(1), 15.71 - 1.7320508 * S, 1e-12);
  EXPECT_NEAR(R->Get(2), 15.71 + 1.7320508 * S, 1e-12);
  EXPECT_EQ(U.EstimateMLE(*X, It, Err, 1e-7, true, 25), nullptr);
  EXPECT_EQ(U.GetLower(), 9.8);
  EXPECT_EQ(U.GetUpper(), 25.3);
  EXPECT_EQ(U.NumEstimated, 2);

  // Equal values: the upper bound is refused and nothing changes.
  auto Same = Vec({2, 2, 2});
  // Minimum and maximum are both 2, and the refusal is raised rather than reported in Err. The old
  // lower bound must survive as well, so it may not be left at 2.
  EXPECT_EQ(RaisedCode([&] { U.EstimateMLE(*Same, It, Err, 1e-7, true, 25); }), 2);
  EXPECT_EQ(U.GetLower(), 9.8);
  EXPECT_EQ(U.GetUpper(), 25.3);
}

TEST(ExponentialDistribution, SeededDrawsFollowTheDistribution) {
  // A fixed seed keeps the draws repeatable; with varying seeds even a correct generator would now
  // and then fall below the 1e-3 limit.
  TSeeds Seeds(2468);
  TqxProbExponential E(2);
  TqxProbExponential2 E2;
  E2.SetParams(std::vector<double>{3, 2});
  TqxProbUniform U(0, 4);
  for (TqxProbCont* D : std::vector<TqxProbCont*>{&E, &E2, &U}) EXPECT_GT(DrawsKSProbability(*D, 20000), 1e-3);
  // A changed lower bound reaches the generator too.
  U.SetLower(2);
  // The range is now [2, 4]; a generator still using [0, 4] would put about half its draws below
  // 2.
  EXPECT_GT(DrawsKSProbability(U, 20000), 1e-3);
}
