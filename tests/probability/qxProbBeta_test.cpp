#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxProbBeta.h"
#include "qxProbGamma.h"
#include "qxProbWeibull.h"
#include "qxVec.h"
#include "qxFamilyTestSupport.h"

using namespace qxfamtest;

TEST(BetaDistribution, FunctionsAndMeasures) {
  TqxProbBeta B(2, 3);
  EXPECT_NEAR(B.Density(0.5), 1.5, 1e-10);  // by hand: 12·x·(1 − x)²
  EXPECT_EQ(B.Density(0), 0);
  EXPECT_EQ(B.Density(1.2), 0);
  EXPECT_NEAR(B.Probability(0.5), 0.6875, 1e-9);  // R: pbeta(0.5, 2, 3)
  EXPECT_EQ(B.Probability(0), 0);
  EXPECT_EQ(B.Probability(1), 1);
  EXPECT_EQ(RangeErrorText([&] { B.Probability(1.2); }),
            "Valor de probabilidade fora da amplitude (0, 1)\r\rValor = 1.2");
  EXPECT_EQ(RaisedCode([&] { B.Quantile(0); }), 0);
  B.UpperTail = true;
  // R: qbeta(0.05, 2, 3, lower.tail = FALSE)
  ExpectRel(B.Quantile(0.05), 0.7513953742698184, 2e-9);
  // The ends follow the tail asked for: P(X > 0) = 1, P(X > 1) = 0.
  EXPECT_EQ(B.Probability(0), 1);
  EXPECT_EQ(B.Probability(1), 0);

  std::unique_ptr<TqxGeneral> M;
  B.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "Beta");
  // By hand: mean 2/5, variance 6/(25·6), skewness 2/7; R (moments): excess kurtosis −9/14.
  const std::vector<double> R = RowOf(*M, 1);
  const std::vector<double> Expected = {2, 3, 0.4, 0.04, 0.2, 2.0 / 7, -0.6428571428571429};
  ASSERT_EQ(R.size(), Expected.size());
  for (std::size_t j = 0; j < R.size(); ++j) EXPECT_NEAR(R[j], Expected[j], 1e-14) << j;
  EXPECT_EQ(M->GetColName(5), "Desv_Padr");

  EXPECT_EQ(RaisedCode([&] { B.SetBeta(-1); }), 2);
  EXPECT_EQ(B.GetBeta(), 3);
}

TEST(BetaDistribution, EverySetterKeepsTheConstants) {
  TqxProbBeta B(2, 3);
  B.SetAlpha(1);
  EXPECT_NEAR(B.Density(0.5), 0.75, 1e-10);  // by hand: 3·(1 − x)²
  EXPECT_NEAR(B.GetBetaAB(), 1.0 / 3, 1e-10);
  // Either order gives the same object.
  TqxProbBeta C;
  C.SetBeta(3);
  C.SetAlpha(2);
  EXPECT_NEAR(C.Density(0.5), 1.5, 1e-10);

  TqxProbF F(5, 10);
  F.SetNumDF(2);
  EXPECT_NEAR(F.Density(1), 0.3348979766803839, 1e-10);  // R: df(1, 2, 10)
  TqxProbF G;
  G.SetDenDF(10);
  G.SetNumDF(2);
  EXPECT_NEAR(G.Density(1), 0.3348979766803839, 1e-10);
}

TEST(ChiSquareDistribution, FunctionsAndMeasures) {
  TqxProbChiSqr C1(1), C2(2), C5(5);
  // R: qchisq(0.95, 1), qchisq(1e-7, 5), qchisq(0.9999999, 5)
  ExpectRel(C1.Quantile(0.95), 3.841458820694124, 1e-7);
  ExpectRel(C5.Quantile(1e-7), 0.005128361454171032, 1e-7);
  ExpectRel(C5.Quantile(0.9999999), 40.86302108923747, 1e-7);
  EXPECT_NEAR(C1.Probability(3.841458820694124), 0.95, 1e-9);
  // The quantile ignores UpperTail.
  C1.UpperTail = true;
  ExpectRel(C1.Quantile(0.95), 3.841458820694124, 1e-7);
  EXPECT_NEAR(C1.Probability(3.841458820694124), 0.05, 1e-9);

  for (double x : {0.1, 1.0, 4.0, 30.0}) EXPECT_NEAR(C2.Density(x), std::exp(-x / 2) / 2, 1e-10) << x;
  EXPECT_EQ(C2.Density(0), 0);
  EXPECT_EQ(RaisedCode([&] { C2.Probability(0); }), 1);
  EXPECT_EQ(RaisedCode([&] { C2.Quantile(1); }), 0);

  std::unique_ptr<TqxGeneral> M;
  C2.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "Quiq");
  // By hand: ν, ν, 2ν, √(2ν), √(8/ν), 12/ν + 3.
  const std::vector<double> R = RowOf(*M, 1);
  const std::vector<double> Expected = {2, 2, 4, 2, 2, 9};
  for (std::size_t j = 0; j < R.size(); ++j) EXPECT_NEAR(R[j], Expected[j], 1e-14) << j;

  // Far degrees of freedom: no overflow in the density's constants.
  TqxProbChiSqr Big(3000);
  EXPECT_TRUE(std::isfinite(Big.Density(3000)));
  EXPECT_GT(Big.Density(3000), 0);
}

TEST(TAndFDistributions, FunctionsAndMeasures) {
  TqxProbTStudent T10(10), T1(1), T5(5);
  ExpectRel(T10.Quantile(0.975), 2.228138851986274, 2e-9);  // R: qt(0.975, 10)
  EXPECT_NEAR(T1.Density(0), 1 / std::numbers::pi, 1e-10);
  EXPECT_NEAR(T1.Probability(0), 0.5, 1e-12);
  EXPECT_NEAR(T10.Density(1.5), 0.1274447942870917, 1e-10);  // mpmath: the t density at 1.5, 10 df
  std::unique_ptr<TqxGeneral> M;
  T1.DescriptiveMeasures(M);
  T5.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "tStud");
  EXPECT_EQ(M->Get(1, 2), MissValue);  // no mean with one degree of freedom
  EXPECT_EQ(M->Get(1, 3), MissValue);
  EXPECT_NEAR(M->Get(2, 3), 5.0 / 3, 1e-14);
  EXPECT_NEAR(M->Get(2, 6), 6, 1e-14);

  TqxProbF F(5, 10);
  F.UpperTail = true;
  ExpectRel(F.Quantile(0.05), 3.325834530413011, 2e-9);  // R: qf(0.05, 5, 10, lower.tail = FALSE)
  EXPECT_NEAR(F.Probability(3.325834530413011), 0.05, 1e-9);
  EXPECT_EQ(RaisedCode([&] { F.Probability(0); }), 1);
  std::unique_ptr<TqxGeneral> FM;
  TqxProbF(10, 20).DescriptiveMeasures(FM);
  TqxProbF(5, 4).DescriptiveMeasures(FM);
  EXPECT_EQ(FM->GetName(), "FSned");
  EXPECT_NEAR(FM->Get(1, 4), 0.4320987654320987, 1e-14);  // by hand: 2·400·28/(18²·10·16)
  const std::vector<double> Few = RowOf(*FM, 2);
  EXPECT_EQ(Few[2], 2);
  for (std::size_t j = 3; j < Few.size(); ++j) EXPECT_EQ(Few[j], MissValue) << j;

  EXPECT_THROW(F.RandomValue(), EAbstractError);
  EXPECT_THROW(T10.RandomValue(), EAbstractError);
}

TEST(BetaDistribution, NoEstimatorsOrReturnPeriods) {
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope(Notes);
  TqxProbBeta B(2, 3);
  auto X = SampleX();
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = 7;
  EXPECT_EQ(B.EstimateMLE(*X, It, Err, 1e-7, true, 25), nullptr);
  EXPECT_EQ(Err, 7);
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "MLE ainda não implementado para esta distribuição");
}

TEST(BetaDistribution, SeededDrawsFollowTheDistribution) {
  TSeeds Seeds(1357);
  TqxProbBeta B(2, 3);
  TqxProbChiSqr C(5);
  for (TqxProbCont* D : std::vector<TqxProbCont*>{&B, &C}) EXPECT_GT(DrawsKSProbability(*D, 20000), 1e-3);
}

// Densities, tails and moments go through the accurate log-gamma (the old series carried about
// 2e-11 of absolute error into each). Expected values: R 4.2.2.
TEST(ExactLogGamma, DensitiesTailsAndMomentsToTheLastDigits) {
  TqxProbBeta B(2.5, 3.5);
  ExpectRel(B.Density(0.3), 1.8297671231132144, 1e-14);  // R: dbeta(0.3, 2.5, 3.5)
  TqxProbTStudent T10(10);
  ExpectRel(T10.Density(1.5), 0.1274447942870916, 1e-14);  // R: dt(1.5, 10)
  TqxProbGamma G1(1.0), G45(4.5);
  ExpectRel(G1.Probability(1), 0.63212055882855767, 1e-15);  // R: pgamma(1, 1)
  ExpectRel(G45.Density(7.5), 0.054936571816376442, 1e-14);  // R: dgamma(7.5, 4.5)
  TqxProbStdWeibull W(1.5);
  std::unique_ptr<TqxGeneral> M;
  W.DescriptiveMeasures(M);
  ExpectRel(RowOf(*M, 1)[1], 0.90274529295093364, 1e-15);  // the mean, R: gamma(1 + 1/1.5)
}
