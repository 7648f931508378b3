// The central limit theorem run without its window.
#include "qxSimulacaoTCL.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../probability/qxScriptedVariate.h"
#include "qxDataSet.h"
#include "qxNotifier.h"
#include "qxSimulacaoResultados.h"

namespace {

class SimulacaoTCL : public ::testing::Test {
protected:
  void TearDown() override { UseClockRandomSeeds(); }
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
};

TEST_F(SimulacaoTCL, MeanNormalIsTheClosedForm) {
  // The mean of n values: mean mu, standard error sigma / sqrt(n), with the parent's mu and sigma
  // (uniform (a + b) / 2 and (b - a) / sqrt 12; exponential 1 / rate twice; binomial N P and
  // sqrt(N P (1 - P)); Poisson lambda and sqrt lambda). Values from R.
  const struct { TqxCLTParent Parent; double A1, A2; int N; double Mean, StdError; } Cases[] = {
      {TqxCLTParent::Normal, 10, 3, 30, 10, 0.54772255750516607},          // R: 3 / sqrt(30)
      {TqxCLTParent::Normal, 0, 2, 4, 0, 1},                               // R: 2 / sqrt(4)
      {TqxCLTParent::Uniform, 1, 10, 30, 5.5, 0.47434164902525688},        // R: sqrt(9^2 / (12 * 30))
      {TqxCLTParent::Uniform, -1, 1, 25, 0, 0.11547005383792516},          // R: sqrt(2^2 / (12 * 25))
      {TqxCLTParent::Exponential, 1.5, 0, 30, 1 / 1.5, 0.1217161238900369},  // R: (1 / 1.5) / sqrt(30)
      {TqxCLTParent::Exponential, 4, 0, 16, 0.25, 0.0625},                 // by hand: 0.25 / 4
      {TqxCLTParent::Binomial, 10, 0.5, 30, 5, 0.28867513459481287},       // R: sqrt(10 * .5 * .5 / 30)
      {TqxCLTParent::Binomial, 20, 0.1, 5, 2, 0.6},                        // by hand: sqrt(1.8 / 5)
      {TqxCLTParent::Binomial, 10.7, 0.5, 25, 5, 0.31622776601683794},     // the 10 trials drawn; R: sqrt(2.5 / 25)
      {TqxCLTParent::Poisson, 3, 0, 30, 3, 0.31622776601683794},           // R: sqrt(3 / 30)
      {TqxCLTParent::Poisson, 0.5, 0, 2, 0.5, 0.5},                        // by hand: sqrt(0.5 / 2)
  };
  for (const auto& C : Cases) {
    const auto M = CentralLimitNormal(C.Parent, C.A1, C.A2, C.N);
    EXPECT_DOUBLE_EQ(C.Mean, M.Mean) << static_cast<int>(C.Parent) << " " << C.A1;
    EXPECT_DOUBLE_EQ(C.StdError, M.StdError) << static_cast<int>(C.Parent) << " " << C.A1;
  }
}

TEST_F(SimulacaoTCL, PoissonRunFromScriptedDraws) {
  // Two samples of two values: (0, 1) and (2, 1).
  const auto R = CentralLimitRun(TqxCLTParent::Poisson, 0.5, 0, 2, 2, TqxScriptedVariate::Make({0, 1, 2, 1}));
  ASSERT_TRUE(R);
  EXPECT_TRUE(R.Discrete);
  const auto& D = *R.Means;
  ASSERT_EQ(2, D.GetNRows());
  EXPECT_EQ("Media", D.GetStruct().GetCol(1)->GetName());
  EXPECT_EQ("Total", D.GetStruct().GetCol(2)->GetName());
  EXPECT_EQ(1, D.Get(1, 2));  // by hand: the sums; the means became the classes' factor
  EXPECT_EQ(3, D.Get(2, 2));
  // Bars k = 0 .. Round(0.5 + 3 sqrt 0.5) = 3.
  const double DPois[] = {0.606530659712633424, 0.303265329856316768, 0.075816332464079192,
                          0.012636055410679864};  // R: dpois(0:3, 0.5)
  ASSERT_EQ(4u, R.ParentY.size());
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(k, R.ParentX[k]);
    EXPECT_NEAR(DPois[k], R.ParentY[k], 1e-16);
  }
  ASSERT_TRUE(R.Classes.Freq);
  EXPECT_EQ(2, R.Classes.Freq->RowCount());  // Trunc(1 + 3.32 log10 2) + 1
  // The predicted normal: mean 0.5, standard error 0.5, 50 points from 0.5 - 2.5 * 0.5.
  ASSERT_EQ(50u, R.CurveX.size());
  EXPECT_DOUBLE_EQ(-0.75, R.CurveX.front());
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(SimulacaoTCL, ContinuousParentsAreDrawnAsDensities) {
  const struct { TqxCLTParent Parent; double A1, A2, FirstX, FirstY, LastX; } Cases[] = {
      {TqxCLTParent::Normal, 10, 3, 1, 0.0014772828039793359, 19},  // R: dnorm(1, 10, 3)
      {TqxCLTParent::Uniform, 1, 10, 1, 1 / 9.0, 10},                // by hand: 1 / (10 - 1)
      {TqxCLTParent::Exponential, 2, 0, 1e-9, 1.9999999960000001, 6},  // R: dexp(1e-9, 2); up to 3 times the rate
  };
  for (const auto& C : Cases) {
    const auto R = CentralLimitRun(C.Parent, C.A1, C.A2, 3, 4, TqxScriptedVariate::Make({1, 2, 3, 4, 5}));
    ASSERT_TRUE(R);
    EXPECT_FALSE(R.Discrete);
    ASSERT_EQ(50u, R.ParentX.size());
    EXPECT_DOUBLE_EQ(C.FirstX, R.ParentX.front());
    EXPECT_NEAR(C.FirstY, R.ParentY.front(), 1e-15);
    EXPECT_DOUBLE_EQ(C.LastX, R.ParentX.back());
  }
}

TEST_F(SimulacaoTCL, RefusedAndInvalidRuns) {
  // A count the sampler refuses: an empty run and its message.
  const auto R = CentralLimitRun(TqxCLTParent::Normal, 10, 3, 0, 100);
  EXPECT_FALSE(R);
  EXPECT_TRUE(R.ParentX.empty());
  ASSERT_EQ(1u, Notices.Notices().size());
  EXPECT_EQ(SimSamplesMessage, Notices.Notices()[0].Text);
  // All means equal: no classes and no curve.
  Notices.Clear();
  const auto Same = CentralLimitRun(TqxCLTParent::Poisson, 3, 0, 2, 3, TqxScriptedVariate::Make({2}));
  ASSERT_TRUE(Same);
  EXPECT_FALSE(Same.Classes.Freq);
  EXPECT_TRUE(Same.CurveX.empty());
  EXPECT_FALSE(Same.ParentX.empty());
  EXPECT_EQ(SimAllEqualMessage, Notices.Notices().at(0).Text);
  // A parameter the distribution refuses raises even when the draws come from elsewhere.
  EXPECT_ANY_THROW(CentralLimitRun(TqxCLTParent::Normal, 10, 0, 30, 100, TqxScriptedVariate::Make({1})));
  EXPECT_ANY_THROW(CentralLimitRun(TqxCLTParent::Binomial, 10, 1.5, 30, 100, TqxScriptedVariate::Make({1})));
}

}  // namespace
