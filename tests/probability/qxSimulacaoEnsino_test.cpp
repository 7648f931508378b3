// The computations behind the descriptive and probability teaching windows.
#include "qxSimulacaoResultados.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxProbUser.h"
#include "qxScriptedVariate.h"
#include "qxVec.h"

namespace {

// Notices is declared before Scope, so it is built first and destroyed last; the scope refers to
// it for its whole life.
class SimulacaoEnsino : public ::testing::Test {
protected:
  // Several tests fix the seeds. Going back to clock seeds keeps one test's sequence out of the
  // next, which TwoUnseededTrialRunsDiffer depends on.
  void TearDown() override { UseClockRandomSeeds(); }
  // Gives the text only when exactly one notice was recorded and it is an Info. Comparing the
  // result with a message therefore also proves that nothing else was reported.
  std::string OnlyInfo() const {
    if (Notices.Notices().size() != 1 || Notices.Notices()[0].Kind != TqxNoticeKind::Info) return "";
    return Notices.Notices()[0].Text;
  }
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
};

// The tolerance scales with the expected value, so an expected 0 demands an exact match. The
// expected value comes first here, the reverse of the EXPECT_NEAR call inside.
void EnsinoRel(double Expected, double Actual, double Rel = 1e-13) {
  EXPECT_NEAR(Actual, Expected, std::fabs(Expected) * Rel) << "expected " << Expected;
}

// ---- trials -----------------------------------------------------------------------------------------

TEST_F(SimulacaoEnsino, TrialsWithCertainAndImpossibleSuccess) {
  // With probability 1 or 0 the outcome of each trial is fixed, so the whole table can be checked
  // without a seed.
  for (double P : {1.0, 0.0}) {
    const auto T = BuildTrialSequence(100, P);
    ASSERT_TRUE(T);
    ASSERT_EQ(100, T->GetNCols());
    EXPECT_EQ("Experimento", T->GetRowName(1));
    EXPECT_EQ("Frequência", T->GetRowName(2));
    EXPECT_EQ("Freq. Relativa", T->GetRowName(3));
    for (int k = 1; k <= 100; ++k) {
      EXPECT_EQ("Exp" + std::to_string(k), T->GetColName(k));
      EXPECT_EQ(k, T->Get(1, k));
      // Row 2 is a running count of successes: k after k trials when P is 1, and 0 throughout when
      // P is 0. Row 3 divides that count by k.
      EXPECT_EQ(P * k, T->Get(2, k));
      EXPECT_EQ(P, T->Get(3, k));
    }
  }
}

TEST_F(SimulacaoEnsino, TrialsSuccessCountsStayInTheBinomialRange) {
  // R: qbinom(c(0.005, 0.995), 10000, 0.3) = 2882, 3118; P(more than 2 of 20 outside) < 0.001.
  int Outside = 0;
  for (std::uint32_t Seed = 1; Seed <= 20; ++Seed) {
    FixRandomSeeds(Seed * 7919);
    const auto T = BuildTrialSequence(10000, 0.3);
    const double S = T->Get(2, 10000);
    // The comparison adds 1 for a run outside the interval and 0 otherwise; 2882 and 3118
    // themselves count as inside.
    Outside += S < 2882 || S > 3118;
    EXPECT_DOUBLE_EQ(S / 10000, T->Get(3, 10000));
  }
  EXPECT_LE(Outside, 2);
}

TEST_F(SimulacaoEnsino, TwoUnseededTrialRunsDiffer) {
  const auto A = BuildTrialSequence(1000, 0.5), B = BuildTrialSequence(1000, 0.5);
  bool Differ = false;
  // The counts are cumulative, so the first trial on which the runs disagree already makes a
  // column differ.
  for (int k = 1; k <= 1000; ++k) Differ = Differ || A->Get(2, k) != B->Get(2, k);
  EXPECT_TRUE(Differ);
}

TEST_F(SimulacaoEnsino, TrialCountsRefused) {
  struct { int Count; const char* Message; } Cases[] = {{0, SimTrialsMessage}, {-5, SimTrialsMessage},
                                                        {10000001, SimTooManyMessage}};
  for (const auto& C : Cases) {
    // Without clearing, the previous case's notice would still be recorded and OnlyInfo would
    // return an empty string.
    Notices.Clear();
    EXPECT_FALSE(BuildTrialSequence(C.Count, 0.5));
    EXPECT_EQ(C.Message, OnlyInfo());
  }
}

// ---- sample statistics ------------------------------------------------------------------------------

TEST_F(SimulacaoEnsino, SampleStatisticsLayoutAndTotals) {
  FixRandomSeeds(11);
  // Draws 100 samples of 30 values. The list {0, 3} selects the statistics and fixes the column
  // order: code 0 gives the mean and code 3 the total.
  const auto D = BuildSampleStatistics(100, 30, {10, 3}, {0, 3}, 10);
  ASSERT_TRUE(D);
  EXPECT_EQ("NoName", D->GetName());
  ASSERT_EQ(100, D->RowCount());
  ASSERT_EQ(2, D->ColCount());
  EXPECT_EQ("Media", D->GetCol(1)->GetName());
  EXPECT_EQ("Total", D->GetCol(2)->GetName());
  EXPECT_EQ("Estatística 1", D->GetCol(1)->GetLabel());
  EXPECT_EQ("Estatística 2", D->GetCol(2)->GetLabel());
  for (int i = 1; i <= 100; ++i) EnsinoRel(30 * D->Get(i, 1), D->Get(i, 2), 1e-12);  // total = n mean
}

TEST_F(SimulacaoEnsino, SampleStatisticsOfScriptedSamples) {
  // Two samples 1, 2, 3, 10 and 4, 4, 4, 8; by hand (R: var, quantile(type = 2), range).
  const auto D = BuildSampleStatistics(2, 4, {0, 1}, {0, 1, 3, 4, 5, 9, 14, 15, 16, 17}, 10,
                                       TqxScriptedVariate::Make({1, 2, 3, 10, 4, 4, 4, 8}));
  ASSERT_TRUE(D);
  // First row traced in the order of the codes: mean 16/4 = 4, variance 50/3, total 16, minimum 1,
  // maximum 10, range 9, sum of squares 50, median (2 + 3)/2 = 2.5, quartiles (1 + 2)/2 = 1.5 and
  // (3 + 10)/2 = 6.5. The script holds exactly eight values, so the second sample starts at its
  // fifth.
  const double Expected[2][10] = {
      {4, 50.0 / 3, 16, 1, 10, 9, 50, 2.5, 1.5, 6.5},  // mean 4, SS 9+4+1+36
      {5, 4, 20, 4, 8, 4, 12, 4, 4, 6},                // mean 5, SS 1+1+1+9
  };
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 10; ++j) EnsinoRel(Expected[i][j], D->Get(i + 1, j + 1), 1e-14);
}

TEST_F(SimulacaoEnsino, SampleMeansOfNormalParentCentreOnTheMean) {
  // 2000 means of 30 draws of N(10, 3): their average lies within 3.29 * 3 / sqrt(60000) of 10.
  double Sum = 0;
  // Twenty seeds with 100 samples each give the 2000 means. Fixed seeds make the outcome
  // repeatable, so the bound cannot fail now and then.
  for (std::uint32_t Seed = 1; Seed <= 20; ++Seed) {
    FixRandomSeeds(Seed * 104729);
    const auto D = BuildSampleStatistics(100, 30, {10, 3}, {0}, 10);
    for (int i = 1; i <= 100; ++i) Sum += D->Get(i, 1);
  }
  EXPECT_NEAR(10, Sum / 2000, 0.0403);
}

TEST_F(SimulacaoEnsino, SampleStatisticsRefused) {
  // The first two cases have a zero count. In the third both counts are positive, but together
  // they ask for 100 million values, which brings the size message instead.
  struct { int K, N; const char* Message; } Cases[] = {
      {100, 0, SimSamplesMessage}, {0, 30, SimSamplesMessage}, {100000, 1000, SimTooManyMessage}};
  for (const auto& C : Cases) {
    Notices.Clear();
    EXPECT_FALSE(BuildSampleStatistics(C.K, C.N, {10, 3}, {0, 3}, 10));
    EXPECT_EQ(C.Message, OnlyInfo());
  }
}

TEST_F(SimulacaoEnsino, SampleStatisticsOfDiscreteParentsAreWholeNumbers) {
  FixRandomSeeds(5);
  // Statistic 3 is the total, and a sum of whole draws is whole; the mean of five such draws could
  // be fractional and would prove nothing.
  for (int Kind : {21, 22}) {
    const auto D = BuildSampleStatistics(20, 5, {10, 0.5}, {3}, Kind);
    ASSERT_TRUE(D);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(std::trunc(D->Get(i, 1)), D->Get(i, 1));
  }
}

// ---- normal approximation to the binomial -------------------------------------------------------------

TEST_F(SimulacaoEnsino, NormalApproximationOfBinomial30Half) {
  const auto R = NormalBinomialTable(30, 0.5);
  EXPECT_EQ(15, R.Mean);                     // n p
  EXPECT_DOUBLE_EQ(7.5, R.Variance);         // n p q
  EXPECT_EQ(0, R.Skewness);
  EnsinoRel(-0.2 / 3, R.Kurtosis, 1e-14);    // (1 - 6/4) / 7.5
  // The upper end widens as the lower one: 24, 25, 26 fall by more than 0.00001 to the next
  // value, 27 does not, so 3 .. 27 as the lower end shows 3 (R: dbinom(24:28, 30, 0.5)).
  ASSERT_EQ(25u, R.Values.size());
  // The values are consecutive, 27 - 3 + 1 = 25 of them, so index i holds the value 3 + i. The
  // indices 0, 12, 20 and 24 used below are the values 3, 15, 23 and 27.
  EXPECT_EQ(3, R.Values.front());
  EXPECT_EQ(27, R.Values.back());
  // R: pbinom(v, 30, 0.5), pnorm(v + 0.5, 15, sqrt(7.5)), dbinom(v, 30, 0.5) at v = 3, 15, 23, 27.
  struct { int I; double Bin, Nor, Point; } Cases[] = {
      {0, 4.2151659727096608e-06, 1.3392611712705534e-05, 3.7811696529388199e-06},
      {12, 5.7223222404718377e-01, 5.7243392970764706e-01, 1.4446444809436795e-01},
      {20, 9.9928454682230949e-01, 9.9904461243131781e-01, 1.8959864974021909e-03},
      {24, 9.9999956600368023e-01, 9.9999749483402178e-01, 3.7811696529388267e-06},
  };
  for (const auto& C : Cases) {
    EnsinoRel(C.Bin, R.Binomial[C.I], 1e-12);
    EnsinoRel(C.Nor, R.Normal[C.I], 1e-12);
    EnsinoRel(C.Point, R.PointProb[C.I], 1e-12);
    // The tolerance is looser because subtracting two close numbers loses digits: at 15 the terms
    // 0.57223 and 0.57243 leave only about -0.0002.
    EnsinoRel(C.Bin - C.Nor, R.Difference[C.I], 1e-9);
  }
  ASSERT_EQ(51u, R.CurveX.size());
  EXPECT_EQ(3, R.CurveX.front());
  EXPECT_EQ(27, R.CurveX.back());
  EnsinoRel(9.8662566345422712e-06, R.CurveY.front(), 1e-12);  // R: dnorm(3, 15, sqrt(7.5))
}

TEST_F(SimulacaoEnsino, NormalApproximationSmallMean) {
  // n 5, p 0.01: mu + 3 sigma = 0.72, so b = 0; the upper end widens to 3, where P(X = 3) -
  // P(X = 4) drops below 0.00001 (R: dbinom(1:4, 5, 0.01)).
  const auto R = NormalBinomialTable(5, 0.01);
  ASSERT_EQ(4u, R.Values.size());
  EXPECT_EQ(0, R.Values[0]);
  EXPECT_EQ(3, R.Values[3]);
  EnsinoRel(0.95099004989999991, R.Binomial[0], 1e-12);   // R: pbinom(0, 5, 0.01)
  EnsinoRel(0.99999995040000000, R.Binomial[3], 1e-12);   // R: pbinom(3, 5, 0.01)
}

TEST_F(SimulacaoEnsino, NormalApproximationOfSymmetricBinomialShowsItsWholeRange) {
  // n 10, p 0.5: a = 1 shows 0 and the upper end reaches 10: the eleven values of the support.
  const auto R = NormalBinomialTable(10, 0.5);
  ASSERT_EQ(11u, R.Values.size());
  // R: dbinom(0:10, 10, 0.5)
  const double Point[11] = {0.0009765625, 0.0097656250000000017, 0.0439453124999999584, 0.1171875000000001388,
                            0.2050781249999999722, 0.2460937500000000278, 0.2050781249999999722, 0.1171875000000001388,
                            0.0439453124999999584, 0.0097656250000000017, 0.0009765625};
  for (int v = 0; v <= 10; ++v) {
    // The support starts at 0, so index and value coincide, unlike the table for n = 30, which
    // starts at 3.
    EXPECT_EQ(v, R.Values[static_cast<std::size_t>(v)]);
    EnsinoRel(Point[v], R.PointProb[static_cast<std::size_t>(v)], 1e-12);
  }
}

TEST_F(SimulacaoEnsino, NormalApproximationRejectsParameters) {
  EXPECT_ANY_THROW(NormalBinomialTable(30, 1.5));
  EXPECT_ANY_THROW(NormalBinomialTable(0, 0.5));
}

// ---- user discrete distribution ---------------------------------------------------------------------

TEST_F(SimulacaoEnsino, DiscreteMeasuresOfSymmetricThreePoints) {
  auto X = TqxDFVec::CreateFromArray(std::vector<double>{0, 1, 2});
  auto P = TqxDFVec::CreateFromArray(std::vector<double>{0.25, 0.5, 0.25});
  // The measures are computed in two steps: the first call builds a table from values and
  // probabilities, and the second reads the moments from it.
  const auto M = DiscreteMeasures(*DiscreteMomentsTable(*X, *P));
  // By hand: mean 1, variance 0.5, third moment 0, fourth 0.25 -> kurtosis 0.25/0.25 - 3.
  EXPECT_DOUBLE_EQ(1, M.Mean);
  EXPECT_DOUBLE_EQ(0.5, M.Variance);
  EXPECT_DOUBLE_EQ(std::sqrt(0.5), M.StdDev);
  EXPECT_DOUBLE_EQ(0, M.Skewness);
  // The deviations are -1, 0 and 1, so the fourth central moment is 0.25 + 0.25 = 0.5. Dividing by
  // the squared variance 0.25 gives 2, and 2 - 3 = -1.
  EXPECT_DOUBLE_EQ(-1, M.Kurtosis);
}

TEST_F(SimulacaoEnsino, DiscreteMeasuresWithoutSpreadLeaveShapeMissing) {
  auto X = TqxDFVec::CreateFromArray(std::vector<double>{5});
  auto P = TqxDFVec::CreateFromArray(std::vector<double>{1});
  const auto M = DiscreteMeasures(*DiscreteMomentsTable(*X, *P));
  EXPECT_EQ(5, M.Mean);
  EXPECT_EQ(0, M.Variance);
  // Skewness and kurtosis divide by powers of the variance, which is 0 for a single point, so both
  // are reported as missing rather than as a number.
  EXPECT_TRUE(IsMissValue(M.Skewness));
  EXPECT_TRUE(IsMissValue(M.Kurtosis));
}

// ---- normal probabilities ---------------------------------------------------------------------------

TEST_F(SimulacaoEnsino, NormalProbabilityModes) {
  TqxNormalProbResult R;
  // In this mode the two numbers are bounds on the original scale: 88 and 102 lie 7 below and
  // above the mean 95, which gives Z of -1 and 1.
  NormalProbabilities(95, 7, TqxNormalMode::Between, 88, 102, R);
  const double Intervals[3][2] = {{88, 102}, {81, 109}, {74, 116}};  // 95 -/+ k 7
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < 2; ++s) EXPECT_EQ(Intervals[k][s], R.Interval[k][s]);
  EnsinoRel(0.68268949213708585, R.Probability, 1e-14);  // R: pnorm(1) - pnorm(-1)
  EXPECT_EQ(-1, R.Z[0]);
  EXPECT_EQ(1, R.Z[1]);
  // Marks counts the bounds in use: two for Between, one for Below and zero for None.
  EXPECT_EQ(2, R.Marks);

  // In these modes A is an area and the call inverts it, first to Z and then to X = 95 + 7 Z.
  // Central 0.95 leaves 0.025 in each tail, so the lower Z is -1.96 and X is 81.28. RightTail
  // measures its area from above, hence the positive Z.
  struct { TqxNormalMode Mode; double A; double Z, X; } Cases[] = {
      {TqxNormalMode::Central, 0.95, -1.9599639845400538, 81.280252108219628},  // R: qnorm(0.025), 95 + 7 qnorm(0.025)
      {TqxNormalMode::LeftTail, 0.05, -1.6448536269514726, 83.486024611339687},  // R: qnorm(0.05)
      {TqxNormalMode::RightTail, 0.05, 1.6448536269514726, 106.5139753886603},   // R: qnorm(0.95)
  };
  for (const auto& C : Cases) {
    NormalProbabilities(95, 7, C.Mode, C.A, 0, R);
    EnsinoRel(C.Z, R.Z[0], 1e-14);
    EnsinoRel(C.X, R.X[0], 1e-14);
  }
  // The loop leaves R holding the RightTail answer, so Central is run again before its upper end
  // is read.
  NormalProbabilities(95, 7, TqxNormalMode::Central, 0.95, 0, R);
  EnsinoRel(1.9599639845400538, R.Z[1], 1e-14);
  EnsinoRel(108.71974789178037, R.X[1], 1e-14);  // R: 95 - 7 qnorm(0.025)
}

TEST_F(SimulacaoEnsino, NormalProbabilityCurvesAndBelow) {
  TqxNormalProbResult R;
  NormalProbabilities(95, 7, TqxNormalMode::Below, 88, 0, R);
  EnsinoRel(0.15865525393145705, R.Probability, 1e-14);  // R: pnorm(-1)
  EXPECT_EQ(1, R.Marks);
  ASSERT_EQ(51u, R.NormalX.size());
  EXPECT_DOUBLE_EQ(95 - 3.5 * 7, R.NormalX.front());
  EXPECT_NEAR(95 + 3.5 * 7, R.NormalX.back(), 1e-12);
  ASSERT_EQ(59u, R.StdX.size());
  // The standard curve has its own grid: 58 steps of 0.12 from -3.5 end at 3.46, and one more
  // would pass 3.5.
  EXPECT_NEAR(3.46, R.StdX.back(), 1e-12);
  EnsinoRel(0.00087268269504576, R.StdY.front(), 1e-13);  // R: dnorm(-3.5)
  NormalProbabilities(95, 7, TqxNormalMode::None, 0, 0, R);
  // R still held one mark from the call above, so a result object that is used again must have its
  // count reset.
  EXPECT_EQ(0, R.Marks);
}

TEST_F(SimulacaoEnsino, NormalProbabilityZeroDeviationKeepsIntervals) {
  TqxNormalProbResult R;
  // The call throws, yet the intervals are already written to the caller's R. With a zero
  // deviation each of them collapses to 95, so they have to be filled before the step that raises.
  EXPECT_ANY_THROW(NormalProbabilities(95, 0, TqxNormalMode::None, 0, 0, R));
  EXPECT_EQ(95, R.Interval[0][0]);
  EXPECT_EQ(95, R.Interval[2][1]);
}

// ---- F, t and chi-square ----------------------------------------------------------------------------

TEST_F(SimulacaoEnsino, AreasAndQuantiles) {
  // Quant chooses the direction: true turns the area A into a quantile, false turns the point A
  // into an area. The first two cases undo each other, 0.05 to 3.3258 and back. A two-sided area
  // doubles one tail: for F at 0.5 it is the lower one, 2 × 0.22998 = 0.45995. Val1 is set only
  // for a two-sided quantile, as its lower limit.
  struct {
    TqxFTQDist Dist; double D1, D2; bool Two, Quant; double A, Val1, Val2;
  } Cases[] = {
      {TqxFTQDist::F, 5, 10, false, true, 0.05, MissValue, 3.3258345304130108},          // R: qf(0.95, 5, 10)
      {TqxFTQDist::F, 5, 10, false, false, 3.3258345304130108, MissValue, 0.05},         // R: pf(.., lower = FALSE)
      {TqxFTQDist::T, 10, 0, true, true, 0.05, -2.2281388519862744, 2.2281388519862744},  // R: qt(0.025, 10)
      {TqxFTQDist::T, 10, 0, true, false, 2, MissValue, 0.073388034770740393},           // R: 2 pt(2, 10, lower = FALSE)
      {TqxFTQDist::F, 5, 10, true, false, 0.5, MissValue, 0.45995023869979701},          // R: 2 pf(0.5, 5, 10)
      {TqxFTQDist::F, 5, 10, true, true, 0.05, 0.15107670102998183, 4.2360856681886334}, // R: qf(c(.025, .975), 5, 10)
      {TqxFTQDist::ChiSqr, 4, 0, true, true, 0.05, 0.48441855708792975, 11.143286781877798},  // R: qchisq
      {TqxFTQDist::ChiSqr, 4, 0, false, false, 3, MissValue, 0.55782540037107464},       // R: pchisq(3, 4, lower = FALSE)
  };
  for (const auto& C : Cases) {
    const auto R = FTQCompute(C.Dist, C.D1, C.D2, "a", "b", C.Two, C.Quant, C.A);
    if (IsMissValue(C.Val1)) EXPECT_TRUE(IsMissValue(R.Val1));
    else EnsinoRel(C.Val1, R.Val1, 1e-12);
    EnsinoRel(C.Val2, R.Val2, 1e-12);
    EXPECT_EQ(C.Two && C.Quant, R.Val1Shown);
  }
}

TEST_F(SimulacaoEnsino, AreasWithoutAnswerAndTitles) {
  // A two-sided area at a chi-square point gets no answer: the value is missing and no mark is
  // left, though the title is still built. The two-sided chi-square quantile in the table above
  // does have one.
  auto R = FTQCompute(TqxFTQDist::ChiSqr, 4, 0, "4", "", true, false, 3);
  EXPECT_TRUE(IsMissValue(R.Val2));
  EXPECT_TRUE(R.Marks.empty());
  EXPECT_EQ("Distribuição Qui-quadrado com 4 GL", R.Title);
  R = FTQCompute(TqxFTQDist::T, 10, 0, "10", "", true, true, 1);
  EXPECT_TRUE(IsMissValue(R.Val1));
  EXPECT_TRUE(IsMissValue(R.Val2));
  R = FTQCompute(TqxFTQDist::F, 5, 10, "5", "10", false, true, 0.05);
  // The title takes the degrees of freedom from the text arguments, not from the numbers 5 and 10.
  EXPECT_EQ("Distribuição F com 5 e 10 GL", R.Title);
  EXPECT_EQ(100u, R.CurveX.size());
  ASSERT_EQ(1u, R.Marks.size());
  R = FTQCompute(TqxFTQDist::T, 10, 0, "10", "", true, false, 2);
  // The t curve is symmetric, so a two-sided area at 2 marks both -2 and 2; the one-sided F case
  // marks a single point.
  ASSERT_EQ(2u, R.Marks.size());
  EXPECT_EQ(-2, R.Marks[0]);
  EXPECT_ANY_THROW(FTQCompute(TqxFTQDist::F, 0, 10, "0", "10", false, true, 0.05));
}

// ---- curves and fences ------------------------------------------------------------------------------

TEST_F(SimulacaoEnsino, ScaledNormalCurveStartsTwoAndAHalfDeviationsBelow) {
  std::vector<double> X, Y;
  // This is the standard error of a mean of 30 draws with deviation 3, about 0.548.
  const double S = 3 / std::sqrt(30.0);
  ScaledNormalCurve(10, S, 0.5, X, Y);
  ASSERT_EQ(50u, X.size());
  EXPECT_DOUBLE_EQ(10 - 2.5 * S, X.front());
  // Dividing by S turns the standard density into one on the original scale, and the factor 0.5
  // then stretches its height.
  EnsinoRel(0.5 * 0.017528300493568537 / S, Y.front(), 1e-13);  // R: dnorm(-2.5)
}

TEST_F(SimulacaoEnsino, ExpectedFrequencyCurves) {
  std::vector<double> X, Y;
  ExpectedFrequencyCurve(0, 1, 19, 3, 100, X, Y);
  ASSERT_EQ(30u, X.size());
  EXPECT_EQ(2.5, X.front());
  // The factor 300 is the class width 3 times the 100 observations, which turns a density into an
  // expected count.
  EnsinoRel(300 * 0.0058427668311895132, Y.front(), 1e-12);  // R: dnorm(2.5, 10, 3)
  ExpectedFrequencyCurve(2, 20, 50, 5, 100, X, Y);
  ASSERT_EQ(30u, X.size());
  EXPECT_DOUBLE_EQ(20, X.front());
  // The curve starts at x = 20, which is 20/50 = 0.4 on the unit scale of the beta. The density
  // shrinks by 50 on the way back, so the factor is 5 × 100 / 50 = 10.
  EnsinoRel(10 * 0.0075133475666749189, Y.front(), 1e-12);  // R: dbeta(0.4, 10, 1.5)
}

TEST_F(SimulacaoEnsino, FencesOfOneToTen) {
  // R: quantile(1:10, type = 2) gives Q1 3, Q3 8; fences 3 - 7.5 and 8 + 7.5.
  const auto F = BoxFences({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, 8);
  EXPECT_EQ(-4.5, F.F1);
  EXPECT_EQ(15.5, F.F2);
  // A1 and A2 are the outermost data values inside the fences, not the fences themselves: 1 and 10
  // here, against -4.5 and 15.5.
  EXPECT_EQ(1, F.A1);
  EXPECT_EQ(10, F.A2);
  EXPECT_TRUE(F.Extremes.empty());
  const auto G = BoxFences({-20, 1, 2, 3, 4, 5, 40}, 1, 4);  // fences -3.5 and 8.5
  EXPECT_EQ(1, G.A1);
  EXPECT_EQ(5, G.A2);
  // -20 lies below -3.5 and 40 above 8.5, so both are listed as extremes and the inner ends fall
  // back to 1 and 5.
  EXPECT_EQ((std::vector<double>{-20, 40}), G.Extremes);
}

}  // namespace
