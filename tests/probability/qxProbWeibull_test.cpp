#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxProbWeibull.h"
#include "qxSymmetric.h"
#include "qxVec.h"
#include "qxFamilyTestSupport.h"

using namespace qxfamtest;

namespace {

constexpr double WeibullTol = 1e-7;
constexpr int WeibullMaxIter = 25;

// A sample drawn from 10 + Weibull(scale 5, shape 2.5), rounded to two decimals.
std::unique_ptr<TqxDFVec> Weibull3Sample() {
  return Vec({12.92, 14.05, 13.66, 13.15, 13.5,  15.71, 17.28, 17.14, 14.95, 13.77, 13.25, 19.51, 17.38, 15.34,
              16.84, 12.06, 15.63, 17.45, 10.34, 15.06, 13.51, 14.75, 12.09, 15.19, 12.8,  14.32, 16.16, 16.22,
              14.76, 11.3,  14.88, 14.71, 11.82, 14.55, 13.18, 15.87, 14.3,  14.56, 12.54, 14.02},
             "w");
}

}  // namespace

TEST(WeibullFamily, DistributionFunctions) {
  TqxProbStdWeibull S(1);
  EXPECT_NEAR(S.Probability(1), 1 - std::exp(-1.0), 1e-15);
  EXPECT_NEAR(S.Quantile(0.5), std::log(2.0), 1e-15);
  EXPECT_EQ(RaisedCode([&] { S.Quantile(1); }), 0);
  EXPECT_EQ(RangeErrorText([&] { S.Quantile(0); }), "Valor de probabilidade fora da amplitude (0, 1)\r\rValor = 0");
  EXPECT_EQ(RaisedCode([&] { S.Probability(0); }), 1);
  std::unique_ptr<TqxGeneral> M;
  S.DescriptiveMeasures(M);
  // The unit exponential (by hand): mean 1, variance 1, skewness 2, kurtosis 9 (not its excess).
  const std::vector<double> Row = RowOf(*M, 1);
  const std::vector<double> Expected = {1, 1, 1, 1, 2, 9};
  for (std::size_t j = 0; j < Row.size(); ++j) EXPECT_NEAR(Row[j], Expected[j], 1e-9) << j;

  TqxProbWeibull W(2, 1);
  EXPECT_NEAR(W.Density(2), 0.1839397205857212, 1e-15);  // by hand: e⁻¹/2
  EXPECT_EQ(W.Density(0), 0);
  TqxProbWeibull W2(3, 2);
  // R: pweibull(2, 2, 3), qweibull(0.9, 2, 3), dweibull(2, 2, 3)
  EXPECT_NEAR(W2.Probability(2), 1 - std::exp(-4.0 / 9), 1e-15);
  EXPECT_NEAR(W2.Quantile(0.9), 3 * std::sqrt(std::log(10.0)), 1e-14);
  EXPECT_NEAR(W2.Density(2), 2.0 / 3 * (2.0 / 3) * std::exp(-4.0 / 9), 1e-15);
  W2.UpperTail = true;
  EXPECT_NEAR(W2.Probability(2), std::exp(-4.0 / 9), 1e-15);
  EXPECT_NEAR(W2.Quantile(0.1), 3 * std::sqrt(std::log(10.0)), 1e-14);
}

TEST(WeibullFamily, ThreeParameterSetters) {
  TqxProbWeibull3 W;
  W.SetLambda(5);
  W.SetAlpha(2);
  W.SetTheta(1);
  EXPECT_EQ(W.GetLambda(), 4);  // the Lambda set first was the characteristic value
  W.SetParams(std::vector<double>{1, 5, 2});
  EXPECT_EQ(W.GetTheta(), 1);
  EXPECT_EQ(W.GetLambda(), 4);
  EXPECT_EQ(W.GetAlpha(), 2);
  EXPECT_NEAR(W.Probability(5), 1 - std::exp(-1.0), 1e-15);  // by hand: ((5 − 1)/4)² = 1

  EXPECT_EQ(RaisedCode([&] { W.SetTheta(0); }), 2);
  TqxProbWeibull3 V;
  V.SetLambda(5);
  EXPECT_EQ(RaisedCode([&] { V.SetTheta(5); }), 2);  // would leave a zero scale
  EXPECT_EQ(V.GetLambda(), 5);
  EXPECT_EQ(V.GetTheta(), 0);
  // A repeated call is read against the Lambda then stored, and refused once it would empty it.
  V.SetTheta(3);
  EXPECT_EQ(V.GetLambda(), 2);
  EXPECT_EQ(RaisedCode([&] { V.SetTheta(3); }), 2);
  EXPECT_EQ(V.GetLambda(), 2);
  EXPECT_EQ(V.GetTheta(), 3);

  std::unique_ptr<TqxGeneral> M;
  W.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetColName(1), "Theta");
  // By hand: mean θ + λ·Γ(1.5) = 1 + 4·√π/2, variance 16·(1 − π/4).
  EXPECT_NEAR(M->Get(1, 4), 1 + 2 * std::sqrt(std::numbers::pi), 1e-9);
  EXPECT_NEAR(M->Get(1, 5), 16 * (1 - std::numbers::pi / 4), 1e-9);
}

TEST(WeibullFamily, TwoParameterMaximumLikelihood) {
  auto X = SampleX();
  TqxProbWeibull W;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto R = W.EstimateMLE(*X, It, Err, WeibullTol, false, WeibullMaxIter);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Err, 0);
  // R: root of the profile equation mean(log x) + 1/α − Σx^α log x/Σx^α = 0
  ExpectRel(R->Get(1), 17.37170468409956, 1e-6);
  ExpectRel(R->Get(2), 3.737885869353462, 1e-6);
  EXPECT_EQ(It->GetName(), "IT_Weib");
  // mpmath: inverse of the negated Hessian of the log-likelihood in (λ, α)
  const TqxSymmetric* C = W.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "Weib_Cov");
  ExpectRel(C->Get(1, 1), 2.435159895272094, 1e-6);
  ExpectRel(C->Get(2, 2), 0.7533941310048221, 1e-6);
  ExpectRel(C->Get(2, 1), 0.4553925180172887, 1e-6);

  ASSERT_EQ(W.EstimateMLE(*X, It, Err, WeibullTol, true, WeibullMaxIter), nullptr);
  EXPECT_EQ(W.NumEstimated, 2);
  std::unique_ptr<TqxGeneral> Critical;
  auto T = W.KolmogorovSmirnovTest(*X, Critical);
  ExpectRel(T->Get(1, 2), 0.4741304179731863, 1e-6);  // R: √n·D against pweibull
  EXPECT_EQ(T->Get(1, 3), MissValue);
  EXPECT_EQ(T->GetMLab(), "Teste de Kolmogorov-Smirnov Dist. Weibull");
  ASSERT_EQ(Critical->RowCount(), 6);
  EXPECT_EQ(Critical->GetRowName(3), "ParEst_n1");
  EXPECT_EQ(Critical->Get(3, 1), 10);
  EXPECT_EQ(Critical->Get(1, 1), MissValue);

  // Return periods for minima; mpmath: the delta method with the covariance above.
  auto P = std::make_unique<TqxGeneral>(0, 2);
  P->Add(Vec({2, 10}, "T"));
  W.ReturnPeriodsMLE(*X, P.get());
  ASSERT_EQ(P->RowCount(), 4);
  EXPECT_EQ(P->GetRowName(2), "Prob_Acum");
  EXPECT_NEAR(P->Get(2, 1), std::log(2.0), 1e-15);
  ExpectRel(P->Get(3, 1), 15.7491938623521, 1e-6);
  ExpectRel(P->Get(3, 2), 9.514337781092696, 1e-6);
  ExpectRel(P->Get(4, 1), 1.572019258425562, 1e-5);
  ExpectRel(P->Get(4, 2), 1.806683749928624, 1e-5);

  // The iteration's limit is fixed: 26 updates, whatever WeibullMaxIter.
  EXPECT_NE(W.EstimateMLE(*X, It, Err, WeibullTol, false, 1), nullptr);
  EXPECT_EQ(W.EstimateMLE(*X, It, Err, 0, false, 1000), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(It->RowCount(), 27);
  // A value ≤ 0 has no logarithm.
  auto Bad = Vec({1, 0, 2});
  EXPECT_EQ(W.EstimateMLE(*Bad, It, Err, WeibullTol, false, WeibullMaxIter), nullptr);
  EXPECT_EQ(Err, 1);
}

TEST(WeibullFamily, ThreeParameterMaximumLikelihood) {
  auto X = Weibull3Sample();
  TqxProbWeibull3 W;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto R = W.EstimateMLE(*X, It, Err, 1e-9, false, WeibullMaxIter);
  ASSERT_NE(R, nullptr) << Err;
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(It->GetName(), "IT_Weib3");
  // mpmath: maximum of the profile likelihood over θ; Lambda = θ + scale.
  ExpectRel(R->Get(1), 9.329901844665039, 1e-5);
  ExpectRel(R->Get(2), 15.12734184326546, 1e-5);
  ExpectRel(R->Get(3), 2.999745891935855, 1e-5);
  EXPECT_EQ(R->Get(4), 40);
  // mpmath: inverse of the negated Hessian over (θ, θ + scale, α)
  const TqxSymmetric* C = W.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetColName(1), "Teta");
  ExpectRel(C->Get(1, 1), 1.198694104053529, 1e-4);
  ExpectRel(C->Get(2, 2), 0.1101865342836190, 1e-4);
  ExpectRel(C->Get(3, 3), 0.5976759632026298, 1e-4);
  ExpectRel(C->Get(2, 1), -0.08942037935301254, 1e-4);
  ExpectRel(C->Get(3, 1), -0.7462194976927019, 1e-4);
  ExpectRel(C->Get(3, 2), 0.09240532318798202, 1e-4);

  ASSERT_EQ(W.EstimateMLE(*X, It, Err, 1e-9, true, WeibullMaxIter), nullptr);
  EXPECT_EQ(W.NumEstimated, 3);
  ExpectRel(W.GetTheta(), 9.329901844665039, 1e-5);
  ExpectRel(W.GetLambda(), 15.12734184326546 - 9.329901844665039, 1e-5);  // the scale is stored
  auto P = std::make_unique<TqxGeneral>(0, 3);
  P->Add(Vec({2, 10, 100}, "T"));
  W.ReturnPeriodsMLE(*X, P.get());
  // mpmath: θ + (λ − θ)·u^(1/α) and the delta method with the covariance above.
  EXPECT_NEAR(P->Get(2, 2), 0.9, 1e-15);
  const double Q[] = {14.46056601113371, 12.06790931528324, 10.58085210691533};
  const double SE[] = {0.3291820886403468, 0.3384204992396542, 0.4832431169283326};
  for (int j = 1; j <= 3; ++j) {
    ExpectRel(P->Get(3, j), Q[j - 1], 1e-5);
    ExpectRel(P->Get(4, j), SE[j - 1], 1e-3);
  }
}

TEST(WeibullFamily, ThreeParameterFailures) {
  TqxProbWeibull3 W;
  W.SetParams(std::vector<double>{1, 5, 2});
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  // No admissible location lies below a minimum ≤ 0.
  auto X = Vec({-2, -1, 0, 1, 3, 6, 10});
  EXPECT_EQ(W.EstimateMLE(*X, It, Err, WeibullTol, true, WeibullMaxIter), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(W.GetTheta(), 1);
  EXPECT_EQ(W.GetLambda(), 4);
  EXPECT_EQ(W.GetAlpha(), 2);
  EXPECT_EQ(W.NumEstimated, 0);
  // Inner Newton solutions cut short by WeibullMaxIter fail the search.
  auto Y = Weibull3Sample();
  EXPECT_EQ(W.EstimateMLE(*Y, It, Err, WeibullTol, true, 1), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(W.GetTheta(), 1);
  auto Two = Vec({1, 2});
  EXPECT_EQ(W.EstimateMLE(*Two, It, Err, WeibullTol, true, WeibullMaxIter), nullptr);
  EXPECT_EQ(Err, 1);
}

TEST(WeibullFamily, SeededDrawsFollowTheDistribution) {
  TSeeds Seeds(97531);
  TqxProbStdWeibull S(1.5);
  TqxProbWeibull W(2, 1.5);
  TqxProbWeibull3 W3;
  W3.SetParams(std::vector<double>{1, 5, 2});
  for (TqxProbCont* D : std::vector<TqxProbCont*>{&S, &W, &W3}) EXPECT_GT(DrawsKSProbability(*D, 20000), 1e-3);
}
