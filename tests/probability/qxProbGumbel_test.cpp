#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxProbGumbel.h"
#include "qxSymmetric.h"
#include "qxVec.h"
#include "qxFamilyTestSupport.h"

using namespace qxfamtest;

namespace {

constexpr double GumbelTol = 1e-7;
constexpr int GumbelMaxIter = 25;

}  // namespace

TEST(GumbelFamily, DistributionFunctions) {
  TqxProbStdGumbel S;
  const double E1 = std::exp(-1.0);
  EXPECT_NEAR(S.Probability(0), E1, 1e-15);
  EXPECT_NEAR(S.Quantile(E1), 0, 1e-15);
  EXPECT_NEAR(S.Density(0), E1, 1e-15);
  EXPECT_EQ(S.Density(-800), 0);
  EXPECT_EQ(S.Probability(-800), 0);
  EXPECT_EQ(RaisedCode([&] { S.Quantile(0); }), 0);
  S.UpperTail = true;
  EXPECT_NEAR(S.Probability(0), 1 - E1, 1e-15);
  EXPECT_NEAR(S.Quantile(1 - E1), 0, 1e-15);
  EXPECT_THROW(S.SetParams(std::vector<double>{1}), EAbstractError);

  std::unique_ptr<TqxGeneral> M;
  S.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "Gumbel");
  const std::vector<double> Row = RowOf(*M, 1);
  // mpmath: Euler's γ, π²/6, π/sqrt(6), 12 sqrt(6) ζ(3)/π³, 12/5
  const std::vector<double> Expected = {0.5772156649015329, 1.644934066848226, 1.282549830161864, 1.139547099404649, 2.4};
  ASSERT_EQ(Row.size(), Expected.size());
  for (std::size_t j = 0; j < Row.size(); ++j) EXPECT_NEAR(Row[j], Expected[j], 1e-15) << j;

  TqxProbGumbel G;
  G.SetParams(std::vector<double>{10, 2});
  EXPECT_NEAR(G.Quantile(0.5), 10.73302584116333, 1e-13);  // by hand: 10 − 2·ln(ln 2)
  EXPECT_NEAR(G.Probability(10.73302584116333), 0.5, 1e-15);
  EXPECT_NEAR(G.Density(10), E1 / 2, 1e-15);
  std::unique_ptr<TqxGeneral> GM;
  G.DescriptiveMeasures(GM);
  EXPECT_EQ(GM->GetColName(1), "Gama");
  EXPECT_NEAR(GM->Get(1, 3), 11.15443132980307, 1e-13);   // mpmath: 10 + 2γ
  EXPECT_NEAR(GM->Get(1, 4), 6.579736267392906, 1e-13);  // by hand: (2π)²/6
  EXPECT_NEAR(GM->Get(1, 6), 1.139547099404649, 1e-15);   // mpmath: 12 sqrt(6) ζ(3)/π³
  EXPECT_EQ(RaisedCode([&] { G.SetScale(0); }), 2);
  EXPECT_EQ(G.GetScale(), 2);
}

TEST(GumbelFamily, MaximumLikelihoodStoresTheScale) {
  auto X = SampleX();
  TqxProbGumbel G;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto R = G.EstimateMLE(*X, It, Err, GumbelTol, false, GumbelMaxIter);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Err, 0);
  // R: root of the rate equation Σx e^(−αx) − (x̄ − 1/α)Σe^(−αx) = 0; u = ln(n/Σe^(−αx))/α
  ExpectRel(R->Get(1), 13.6928637814422, 1e-6);
  ExpectRel(R->Get(2), 0.2917345972291267, 1e-6);
  EXPECT_EQ(R->Get(3), 10);
  EXPECT_EQ(It->GetName(), "IT_Gumb");
  const TqxSymmetric* C = G.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "Gumb_Cov");
  ExpectRel(C->Get(1, 1), 1.1086 / (0.2917345972291267 * 0.2917345972291267 * 10), 1e-6);

  ASSERT_EQ(G.EstimateMLE(*X, It, Err, GumbelTol, true, GumbelMaxIter), nullptr);
  EXPECT_EQ(G.NumEstimated, 2);
  ExpectRel(G.GetScale(), 3.427773083816335, 1e-6);
  ExpectRel(G.GetLocation(), 13.6928637814422, 1e-6);
  auto P = std::make_unique<TqxGeneral>(0, 2);
  P->Add(Vec({2, 100}, "T"));
  G.ReturnPeriodsMLE(*X, P.get());
  ASSERT_EQ(P->RowCount(), 4);
  EXPECT_EQ(P->GetRowName(3), "x");
  EXPECT_NEAR(P->Get(2, 2), 0.99, 1e-15);
  // mpmath: u + y/α and √((1.1086 + 0.514y + 0.6079y²)/(α²n)) at the estimates
  ExpectRel(P->Get(3, 2), 29.46113148252549, 1e-6);
  ExpectRel(P->Get(4, 2), 4.381261946530155, 1e-6);
  // The fitted object's own quantile agrees with the return period.
  ExpectRel(G.Quantile(0.99), 29.46113148252549, 1e-6);

  // Fewer than two values, and an iteration cut short, set nothing.
  auto One = Vec({5});
  EXPECT_EQ(G.EstimateMLE(*One, It, Err, GumbelTol, true, GumbelMaxIter), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(G.EstimateMLE(*X, It, Err, 1e-30, true, 2), nullptr);
  EXPECT_EQ(Err, 2);
  ExpectRel(G.GetScale(), 3.427773083816335, 1e-6);
  // No spread: no starting rate.
  auto Same = Vec({3, 3, 3});
  EXPECT_EQ(RaisedCode([&] { G.EstimateMLE(*Same, It, Err, GumbelTol, true, GumbelMaxIter); }), 2);
}

TEST(GumbelFamily, MomentsAndFrequencyFactor) {
  auto X = SampleX();
  TqxProbGumbel G;
  auto R = G.EstimateMoments(*X, false);
  ASSERT_NE(R, nullptr);
  // mpmath: x̄ − γ·sqrt(6)/π·s and π/(sqrt(6)·s) with s² = 191.889/9
  ExpectRel(R->Get(1), 13.63189423882367, 1e-13);
  ExpectRel(R->Get(2), 0.2777604853829939, 1e-13);
  // The estimates come back also when they are set.
  EXPECT_NE(G.EstimateMoments(*X, true), nullptr);
  EXPECT_EQ(G.NumEstimated, 2);
  ExpectRel(G.GetScale(), 1 / 0.2777604853829939, 1e-13);

  auto P = std::make_unique<TqxGeneral>(0, 1);
  P->Add(Vec({2}, "T"));
  G.ReturnPeriodsMoments(*X, P.get());
  // mpmath: K = (y − ȳ_n)/σ_n with y = −ln(−ln 0.5) = 0.3665129205816643 over the plotting
  // positions (n + 1 − i)/(n + 1); quantile x̄ + K·s and its standard error
  // sqrt(s²/n (1 + γ1 K + 1.1 K²)), γ1 = 12 sqrt(6) ζ(3)/π³.
  ExpectRel(P->Get(3, 1), 15.08423880573718, 1e-13);
  ExpectRel(P->Get(4, 1), 1.358642389406023, 1e-13);
}

TEST(GumbelFamily, SeededDrawsFollowTheDistribution) {
  TSeeds Seeds(8642);
  TqxProbStdGumbel S;
  TqxProbGumbel G;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = -1;
  auto X = SampleX();
  ASSERT_EQ(G.EstimateMLE(*X, It, Err, GumbelTol, true, GumbelMaxIter), nullptr);
  for (TqxProbCont* D : std::vector<TqxProbCont*>{&S, &G}) EXPECT_GT(DrawsKSProbability(*D, 20000), 1e-3);
}
