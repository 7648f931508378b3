#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxProbGamma.h"
#include "qxSymmetric.h"
#include "qxVec.h"
#include "qxFamilyTestSupport.h"

using namespace qxfamtest;

namespace {

// The fitting tool's settings.
constexpr double Tol = 1e-7;
constexpr int MaxIter = 25;

// A sample drawn from 5 + gamma(shape 4, scale 2), rounded to two decimals.
std::unique_ptr<TqxDFVec> Pearson3Sample() {
  return Vec({12.04, 19.38, 11.53, 13.84, 8.82,  13.79, 13.67, 13.05, 16.41, 11.24, 11.22, 5.94,  21.45, 9.5,
              12.02, 14.01, 10.1,  16.21, 18.74, 18.57, 9.58,  13.22, 7.44,  9.16,  13.49, 11.06, 16.26, 18.16,
              11.52, 17.4,  7.86,  11.08, 12.09, 9.76,  15.99, 8.18,  9.32,  13.46, 12.95, 14.44},
             "g");
}

// A sample drawn from exp(1 + 0.3·gamma(shape 2)), rounded to two decimals.
std::unique_ptr<TqxDFVec> LogPearsonSample() {
  return Vec({2.94, 4.01, 4.91, 3.41, 6.74, 3.31, 4.08,  3.69, 6.68, 4.61, 4.08, 3.45, 4.16, 4.01,
              3.45, 4.85, 10.84, 4.81, 5.93, 4.82, 18.69, 11.94, 4.74, 3.64, 4.45, 3.63, 7.52, 3.16,
              9.75, 2.91, 5.77, 11.26, 3.62, 3.72, 12.2, 4.27, 4.85, 3.64, 3.91, 7.11},
             "q");
}

}  // namespace

TEST(GammaFamily, DistributionFunctions) {
  TqxProbGamma G1(1.0), G3(3.0);
  // R: pgamma(1, 1), dgamma(1, 1), qgamma(0.95, 1), qgamma(0.95, 3)
  EXPECT_NEAR(G1.Probability(1), 0.6321205588285577, 1e-10);
  EXPECT_NEAR(G1.Density(1), 0.3678794411714423, 1e-10);
  ExpectRel(G1.Quantile(0.95), 2.99573227355399, 1e-7);
  ExpectRel(G3.Quantile(0.95), 6.295793621871989, 1e-7);
  EXPECT_EQ(G1.Density(0), 0);
  G1.UpperTail = true;
  EXPECT_NEAR(G1.Probability(1), 0.36787944117144233, 1e-10);  // R: pgamma(1, 1, lower = FALSE)
  // The quantile does not read UpperTail.
  ExpectRel(G1.Quantile(0.95), 2.99573227355399, 1e-7);

  EXPECT_EQ(RaisedCode([&] { G1.Quantile(0.000001); }), 0);  // inside (0, 1), but below 2e-6
  EXPECT_EQ(RaisedCode([&] { G1.Quantile(0.999998); }), 0);
  EXPECT_EQ(RangeErrorText([&] { G1.Probability(0); }), "Valor da variável fora da amplitude permitida\r\rValor = 0");
  EXPECT_EQ(RaisedCode([&] { G1.SetAlpha(0); }), 2);
  EXPECT_EQ(G1.GetAlpha(), 1);

  TqxProbGamma2 G2;
  G2.SetParams(std::vector<double>{2, 3});
  // R: pgamma(5, 3, scale = 2), dgamma(5, 3, scale = 2), qgamma(0.95, 3, scale = 2)
  EXPECT_NEAR(G2.Probability(5), 0.456186884116670482, 1e-10);
  EXPECT_NEAR(G2.Density(5), 0.128257810349841867, 1e-10);
  ExpectRel(G2.Quantile(0.95), 2 * 6.295793621871989, 1e-7);
  std::unique_ptr<TqxGeneral> M;
  G2.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "MD_Gama");
  // By hand: mean αλ = 6, variance αλ² = 12, skewness 2/√3, excess kurtosis 2.
  const std::vector<double> R = RowOf(*M, 1);
  const std::vector<double> Expected = {3, 2, 6, 12, std::sqrt(12.0), 2 / std::sqrt(3.0), 2};
  ASSERT_EQ(R.size(), Expected.size());
  for (std::size_t j = 0; j < R.size(); ++j) EXPECT_NEAR(R[j], Expected[j], 1e-14) << j;

  TqxProbGamma3 G3p;
  G3p.SetParams(std::vector<double>{1, 2, 3});
  EXPECT_NEAR(G3p.Probability(6), 0.456186884116670482, 1e-10);
  EXPECT_NEAR(G3p.Density(6), 0.128257810349841867, 1e-10);
  EXPECT_EQ(G3p.Density(1), 0);
  EXPECT_EQ(RaisedCode([&] { G3p.Probability(1); }), 1);  // x = Theta
}

TEST(GammaFamily, OneParameterMaximumLikelihood) {
  auto X = SampleX();
  TqxProbGamma G;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto R = G.EstimateMLE(*X, It, Err, Tol, false, MaxIter);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Err, 0);
  // R: uniroot(function(a) digamma(a) - mean(log(x)), ...)
  ExpectRel(R->Get(1), 15.63774306240357, 1e-6);
  EXPECT_EQ(R->Get(2), 10);
  ASSERT_NE(It, nullptr);
  EXPECT_EQ(It->GetName(), "IT_Gama1");
  EXPECT_NEAR(It->Get(1, 2), 15.71, 1e-12);  // starts from the mean
  EXPECT_EQ(It->Get(1, 3), MissValue);

  EXPECT_EQ(G.EstimateMLE(*X, It, Err, Tol, true, MaxIter), nullptr);
  ExpectRel(G.GetAlpha(), 15.63774306240357, 1e-6);
  EXPECT_EQ(G.NumEstimated, 1);

  // One positive value: no estimate.
  TqxProbGamma H(2.0);
  auto One = Vec({4, -1});
  EXPECT_EQ(H.EstimateMLE(*One, It, Err, Tol, true, MaxIter), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(H.GetAlpha(), 2);
  // An iteration cut short reports failure and sets nothing.
  EXPECT_EQ(H.EstimateMLE(*X, It, Err, 1e-30, true, 3), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(H.GetAlpha(), 2);
}

TEST(GammaFamily, TwoParameterMaximumLikelihood) {
  auto X = SampleX();
  TqxProbGamma2 G;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto R = G.EstimateMLE(*X, It, Err, Tol, false, MaxIter);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Err, 0);
  // R: root of log(a) - digamma(a) = log(mean(x)) - mean(log(x)); Lambda = mean(x)/a
  ExpectRel(R->Get(1), 1.146239435054529, 1e-6);
  ExpectRel(R->Get(2), 13.7056879387967, 1e-6);
  EXPECT_EQ(R->Get(3), 10);
  EXPECT_EQ(It->GetName(), "IT_Gama2");
  EXPECT_EQ(It->Get(2, 1), 2);  // the first step is numbered 2

  // Two steps are not enough: failure, nothing set.
  G.SetParams(std::vector<double>{2, 3});
  EXPECT_EQ(G.EstimateMLE(*X, It, Err, Tol, true, 2), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(G.GetLambda(), 2);
  EXPECT_EQ(G.GetAlpha(), 3);
  EXPECT_EQ(G.NumEstimated, 0);

  EXPECT_EQ(G.EstimateMLE(*X, It, Err, Tol, true, MaxIter), nullptr);
  EXPECT_EQ(Err, 0);
  ExpectRel(G.GetLambda(), 1.146239435054529, 1e-6);
  ExpectRel(G.GetAlpha(), 13.7056879387967, 1e-6);
  EXPECT_EQ(G.NumEstimated, 2);

  // A constant sample has no spread to estimate a shape from.
  auto C = Vec({5, 5, 5});
  EXPECT_EQ(G.EstimateMLE(*C, It, Err, Tol, false, MaxIter), nullptr);
  EXPECT_EQ(Err, 1);
}

TEST(GammaFamily, MomentEstimates) {
  auto X = SampleX();
  TqxProbGamma G;
  auto R = G.EstimateMoments(*X, true);
  ASSERT_NE(R, nullptr);
  EXPECT_NEAR(R->Get(1), 15.71, 1e-12);
  EXPECT_NEAR(G.GetAlpha(), 15.71, 1e-12);

  TqxProbGamma2 G2;
  R = G2.EstimateMoments(*X, false);
  // By hand: s² = 191.889/9, Lambda = s²/x̄, Alpha = x̄²/s²
  const double S2 = 191.889 / 9;
  EXPECT_NEAR(R->Get(1), S2 / 15.71, 1e-12);
  EXPECT_NEAR(R->Get(2), 15.71 * 15.71 / S2, 1e-11);

  TqxProbGamma3 G3;
  auto Three = Vec({1, 2, 4});
  EXPECT_EQ(G3.EstimateMoments(*Three, true), nullptr);
  // A negative skewness has no gamma with a positive scale.
  auto Left = Vec({1, 9, 9.5, 10, 10});
  EXPECT_EQ(G3.EstimateMoments(*Left, true), nullptr);
  EXPECT_EQ(G3.NumEstimated, 0);
}

TEST(GammaFamily, ThreeParameterMaximumLikelihood) {
  auto X = Pearson3Sample();
  TqxProbGamma3 G;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto R = G.EstimateMLE(*X, It, Err, 1e-10, false, 50);
  ASSERT_NE(R, nullptr) << Err;
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(It->GetName(), "Gam3_It");
  // mpmath: maximum of the profile likelihood over theta (gamma MLE of x - theta at each theta)
  ExpectRel(R->Get(1), 0.5261971464333737, 1e-5);
  ExpectRel(R->Get(2), 1.048833074070675, 1e-5);
  ExpectRel(R->Get(3), 11.74882176983701, 1e-5);
  EXPECT_EQ(R->Get(4), 40);
  // mpmath: inverse of n times the expected information of (theta, lambda, alpha)
  const TqxSymmetric* C = G.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "Gam3_Cov");
  ExpectRel(C->Get(1, 1), 43.78900422947565, 1e-4);
  ExpectRel(C->Get(2, 2), 0.4579242039923914, 1e-4);
  ExpectRel(C->Get(3, 3), 186.6043134407129, 1e-4);
  ExpectRel(C->Get(2, 1), 4.196116464934420, 1e-4);
  ExpectRel(C->Get(3, 1), -88.75428416857489, 1e-4);
  ExpectRel(C->Get(3, 2), -9.104103681860496, 1e-4);

  EXPECT_EQ(G.EstimateMLE(*X, It, Err, 1e-10, true, 50), nullptr);
  EXPECT_EQ(G.NumEstimated, 3);
  ExpectRel(G.GetTheta(), 0.5261971464333737, 1e-5);

  // Return periods from Wilson-Hilferty quantiles; mpmath: the same approximation at the
  // estimates, standard errors by the delta method with numeric derivatives.
  auto P = std::make_unique<TqxGeneral>(0, 3);
  P->Add(Vec({2, 10, 100}, "T"));
  G.ReturnPeriodsMLE(*X, P.get());
  ASSERT_EQ(P->RowCount(), 4);
  EXPECT_EQ(P->GetRowName(3), "g");
  const double Q[] = {12.50243489833174, 17.61554650960067, 22.72515204010661};
  const double SE[] = {0.5943106522561571, 0.9769672390103231, 1.997483969617780};
  for (int j = 1; j <= 3; ++j) {
    ExpectRel(P->Get(3, j), Q[j - 1], 1e-5);
    ExpectRel(P->Get(4, j), SE[j - 1], 1e-4);
    // The approximation stays within 0.1 % of the exact quantile here.
    ExpectRel(P->Get(3, j), G.Quantile(P->Get(2, j)), 1e-3);
  }
}

TEST(GammaFamily, ThreeParameterFailuresNeverThrow) {
  auto X = Vec({-2, -1, 0, 1, 3, 6, 10});
  TqxProbGamma3 G;
  G.SetParams(std::vector<double>{0, 1, 3});
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  std::unique_ptr<TqxDFVec> R;
  EXPECT_NO_THROW(R = G.EstimateMLE(*X, It, Err, Tol, false, MaxIter));
  if (R) {
    EXPECT_EQ(Err, 0);
    EXPECT_LT(R->Get(1), -2);
  } else {
    EXPECT_EQ(Err, 1);
  }
  // A cut-short iteration reports failure and leaves the parameters.
  auto Y = Pearson3Sample();
  EXPECT_EQ(G.EstimateMLE(*Y, It, Err, 1e-30, true, 2), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(G.GetTheta(), 0);
  EXPECT_EQ(G.GetLambda(), 1);
  EXPECT_EQ(G.GetAlpha(), 3);
  // A sample drawn from 3 + gamma(shape 1.7, scale 2) whose estimate has α ≤ 2: the asymptotic
  // covariances do not exist, so the matrix holds missing values, not infinities.
  auto Low = Vec({7.7,  11.16, 9.68, 3.35, 6.14, 6.81, 3.21, 4.84, 7.63, 3.06, 4.44, 4.9,  6.76, 4.42, 8.71,
                  5.35, 4.98,  3.09, 5.2,  11.99, 5.06, 9.9, 3.26, 5.39, 4.28, 4.37, 5.24, 6.62, 3.87, 11.23,
                  3.41, 3.77,  7.55, 5.22, 6.82, 5.07, 3.69, 8.68, 5.66, 7.35, 6.03, 3.55, 3.38, 9.5,  7.8,
                  3.86, 4.11,  4.94, 6.3,  6.22, 5.64, 5.46, 6.39, 3.76, 10.76, 5.35, 10.55, 8.28, 5.37, 4.85});
  auto R2 = G.EstimateMLE(*Low, It, Err, Tol, false, MaxIter);
  ASSERT_NE(R2, nullptr);
  ASSERT_LE(R2->Get(3), 2);
  const TqxSymmetric* C = G.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(C->Get(i, j), MissValue);
  // ... and the return periods carry missing standard errors.
  G.SetParams(std::vector<double>{R2->Get(1), R2->Get(2), R2->Get(3)});
  auto P = std::make_unique<TqxGeneral>(0, 1);
  P->Add(Vec({10}, "T"));
  G.ReturnPeriodsMLE(*Low, P.get());
  EXPECT_EQ(P->Get(4, 1), MissValue);
}

TEST(GammaFamily, LogPearson) {
  TqxProbLogPearson3 L;
  L.SetParams(std::vector<double>{1, 0.5, 4});
  TqxProbGamma3 G;
  G.SetParams(std::vector<double>{1, 0.5, 4});
  // By definition: the three-parameter gamma at ln x, the density divided by x.
  EXPECT_NEAR(L.Probability(std::exp(3.0)), G.Probability(3), 1e-15);
  EXPECT_NEAR(L.Density(std::exp(3.0)), G.Density(3) / std::exp(3.0), 1e-15);
  EXPECT_NEAR(L.Quantile(0.9), std::exp(G.Quantile(0.9)), 1e-12);
  EXPECT_EQ(RaisedCode([&] { L.Probability(0); }), 1);
  EXPECT_EQ(RaisedCode([&] { L.Density(-1); }), 1);

  // Maximum likelihood on ln x; the return periods are the gamma's on the log scale, Q = e^q and
  // standard error Q·sinh(s).
  // Samples whose logarithms are the Pearson III sample scaled by 1/4 (α well above 2).
  auto G4 = Pearson3Sample();
  auto X = TqxDFVec::CreateFromArray({});
  for (int i = 1; i <= G4->GetLen(); ++i) X->Append(std::exp(G4->Get(i) / 4));
  X->Name = "q";
  auto LogX = TqxDFVec::CreateFromArray({});
  for (int i = 1; i <= X->GetLen(); ++i) LogX->Append(std::log(X->Get(i)));
  LogX->Name = "q";
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  ASSERT_EQ(L.EstimateMLE(*X, It, Err, 1e-10, true, 50), nullptr);
  ASSERT_EQ(Err, 0);
  ASSERT_EQ(G.EstimateMLE(*LogX, It, Err, 1e-10, true, 50), nullptr);
  ASSERT_EQ(Err, 0);
  EXPECT_NEAR(L.GetTheta(), G.GetTheta(), 1e-12);
  auto PL = std::make_unique<TqxGeneral>(0, 2), PG = std::make_unique<TqxGeneral>(0, 2);
  PL->Add(Vec({5, 50}, "T"));
  PG->Add(Vec({5, 50}, "T"));
  L.ReturnPeriodsMLE(*X, PL.get());
  G.ReturnPeriodsMLE(*LogX, PG.get());
  for (int j = 1; j <= 2; ++j) {
    const double Q = std::exp(PG->Get(3, j));
    EXPECT_NEAR(PL->Get(3, j), Q, 1e-9 * Q);
    EXPECT_NEAR(PL->Get(4, j), Q * std::sinh(PG->Get(4, j)), 1e-9 * Q);
  }
  // A sample with a value ≤ 0 has no logarithm.
  auto Bad = Vec({1, 2, 0, 4});
  EXPECT_EQ(L.EstimateMLE(*Bad, It, Err, Tol, false, MaxIter), nullptr);
  EXPECT_EQ(Err, 1);
}

TEST(GammaFamily, LogPearsonMoments) {
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope(Notes);
  TqxProbLogPearson3 L;
  L.SetParams(std::vector<double>{1, 0.5, 4});
  // Raw moments 2, 14/3, 12: B = ln(12/8)/ln(14/12) ≈ 2.63, not above 3.
  auto Low = Vec({1, 2, 3});
  EXPECT_EQ(L.EstimateMoments(*Low, true), nullptr);
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "LogPearson3: Comportamento inadequado das estimativas");
  EXPECT_EQ(L.GetTheta(), 1);

  // The method matches the first two raw moments exactly: E[X^k] = e^(kθ)·(1 − kλ)^(−α) (by hand,
  // from the moment generating function of the gamma).
  auto X = LogPearsonSample();
  auto R = L.EstimateMoments(*X, false);
  ASSERT_NE(R, nullptr);
  const double T = R->Get(1), Lam = R->Get(2), A = R->Get(3);
  double M1 = 0, M2 = 0;
  for (int i = 1; i <= X->GetLen(); ++i) {
    M1 += X->Get(i) / 40;
    M2 += X->Get(i) * X->Get(i) / 40;
  }
  ExpectRel(std::exp(T) * std::pow(1 - Lam, -A), M1, 1e-12);
  ExpectRel(std::exp(2 * T) * std::pow(1 - 2 * Lam, -A), M2, 1e-12);
  EXPECT_EQ(R->Get(4), 40);

  // Kite's frequency factor at T = 2 (z = 0): K = −γ/6 + γ³/216 + c5·γ⁵ (by hand).
  ASSERT_EQ(L.EstimateMoments(*X, true), nullptr);
  auto P = std::make_unique<TqxGeneral>(0, 1);
  P->Add(Vec({2}, "T"));
  L.ReturnPeriodsMoments(*X, P.get());
  const double g = 2 / std::sqrt(A);
  const double K = -g / 6 + g * g * g / 216 + 0.00004286694102 * std::pow(g, 5);
  ExpectRel(P->Get(3, 1), std::exp(std::sqrt(Lam * Lam * A) * K + Lam * A + T), 1e-12);
  EXPECT_EQ(P->GetRowName(4), "Err_Padrao");
  EXPECT_GT(P->Get(4, 1), 0);
}

TEST(GammaFamily, LogLikelihoodSurface) {
  auto X = Vec({1, 2, 4});
  TqxProbGamma G;
  auto Grid = Vec({1, 3, 1});
  const TqxVec* Grids[] = {Grid.get()};
  auto S = G.LogLikelihoodSurface(*X, Grids);
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->GetNCols(), 3);
  // By hand: −3·lnΓ(α) + (α − 1)·ln 8 − 7.
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(S->Get(2, j), -3 * std::lgamma(j) + (j - 1) * std::log(8.0) - 7, 1e-9);
}

TEST(GammaFamily, SeededDrawsFollowTheDistribution) {
  TSeeds Seeds(20240611);
  TqxProbGamma G1(0.6);
  TqxProbGamma2 G2;
  G2.SetParams(std::vector<double>{2, 3});
  TqxProbGamma3 G3;
  G3.SetParams(std::vector<double>{1, 2, 3});
  TqxProbLogPearson3 L;
  L.SetParams(std::vector<double>{0.5, 0.2, 4});
  for (TqxProbCont* D : std::vector<TqxProbCont*>{&G1, &G2, &G3, &L}) EXPECT_GT(DrawsKSProbability(*D, 20000), 1e-3);
}
