/*
 * Checks the regression, confidence coverage, one-way and two-way analysis of variance, and one-
 * and two-sample t test results against reference figures from R or worked by hand. Input reaches
 * the routines in three ways: as vectors with known answers, as scripted draws that make a
 * simulated sample predictable, or as random draws under fixed seeds, whose counts must fall in a
 * binomial band. Refused input is checked through a notifier that records messages, where a run
 * must give an empty result and exactly one information notice. Result tables are read by row and
 * column numbers that start at 1, and one test ties the named column and row constants to the
 * table headings.
 */
#include "qxSimulacaoResultados.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxScriptedVariate.h"
#include "qxVec.h"

namespace {

// R's data set cars (speed, dist), 50 observations.
const std::vector<double> CarsSpeed = {4,  4,  7,  7,  8,  9,  10, 10, 10, 11, 11, 12, 12, 12, 12, 13, 13,
                                       13, 13, 14, 14, 14, 14, 15, 15, 15, 16, 16, 17, 17, 17, 18, 18, 18,
                                       18, 19, 19, 19, 20, 20, 20, 20, 20, 22, 23, 24, 24, 24, 24, 25};
// Paired with CarsSpeed by position, so observation 49 is speed 24 with dist 120. Reordering one
// list without the other changes Sxy and each figure derived from it.
const std::vector<double> CarsDist = {2,  10, 4,  22, 16, 10, 18, 26, 34, 17, 28, 14, 20, 24, 28, 26, 34,
                                      34, 46, 26, 36, 60, 80, 20, 26, 54, 32, 40, 32, 40, 50, 42, 56, 76,
                                      84, 36, 46, 68, 32, 48, 52, 56, 64, 66, 54, 70, 92, 93, 120, 85};
// R's data set sleep, extra of group 1 and group 2.
const std::vector<double> Sleep1 = {0.7, -1.6, -0.2, -1.2, -0.1, 3.4, 3.7, 0.8, 0.0, 2.0};
const std::vector<double> Sleep2 = {1.9, 0.8, 1.1, 0.1, -0.1, 4.4, 5.5, 1.6, 4.6, 3.4};

// The tolerance scales with the expected value: 1370 with Rel 1e-9 allows a difference of 1.37e-6.
// An expected value of 0 leaves no tolerance at all, so comparisons with zero need EXPECT_NEAR
// with an absolute bound instead.
void ExpectRel(double Expected, double Actual, double Rel) {
  EXPECT_NEAR(Actual, Expected, std::fabs(Expected) * Rel) << "expected " << Expected;
}

// The caller owns the result. Written as *Vec(...) inside a call, the vector lives until the end
// of that full expression, which covers the call but nothing after it.
std::unique_ptr<TqxDFVec> Vec(const std::vector<double>& V) { return TqxDFVec::CreateFromArray(V); }

// Fixture that captures notices for the length of one test and puts the random seeds back on the
// clock afterwards, so a seed fixed in one test does not carry over into the next.
class SimulacaoResultados : public ::testing::Test {
protected:
  void TearDown() override { UseClockRandomSeeds(); }
  // The one information message recorded, or "" when there is none.
  std::string OnlyInfo() const {
    // A second notice, or one of another kind, also gives "", so comparing with a message text
    // checks the number and the kind of notices as well as the wording.
    if (Notices.Notices().size() != 1 || Notices.Notices()[0].Kind != TqxNoticeKind::Info) return "";
    return Notices.Notices()[0].Text;
  }
  // Must stay declared before Scope: members are built in declaration order and destroyed in
  // reverse, so the recorder exists before the scope refers to it and outlives it.
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
};

// ---- regression ---------------------------------------------------------------------------------

TEST_F(SimulacaoResultados, RegressionOfCarsAgreesWithR) {
  const auto R = SimpleRegressionResults(*Vec(CarsSpeed), *Vec(CarsDist));
  ASSERT_TRUE(R);
  EXPECT_TRUE(Notices.Notices().empty());
  const auto& M = *R.Miscel;
  const double Rel = 1e-9;
  // Each entry is row, column and expected value. The rows hold the means, the sums of squares,
  // Sxy with the standard error of the slope, the coefficients, r with its square, t with its
  // p-value, and the limits of the slope.
  struct { int Row, Col; double Value; } Miscel[] = {
      {1, 1, 15.4}, {1, 2, 42.98},                                  // R: mean(speed), mean(dist)
      {2, 1, 1370}, {2, 2, 32538.98}, {3, 1, 5387.4},               // R: sums of squares and products
      {3, 2, 0.415512776657122},                                    // R: summary(lm) Std. Error of speed
      {4, 1, -17.57909489051089}, {4, 2, 3.93240875912409},         // R: coef(lm)
      {5, 1, 0.80689490068921}, {5, 2, 0.651079380758251},          // R: cor, its square
      {6, 1, 9.46398999029837}, {6, 2, 1.48983649629509e-12},       // R: t value, Pr(>|t|)
      {7, 1, 3.09696432814032}, {7, 2, 4.76785319010785},           // R: confint(lm)
  };
  for (const auto& C : Miscel) ExpectRel(C.Value, M.Get(C.Row, C.Col), Rel);

  const auto& A = *R.Anova;
  ExpectRel(21185.45894890509, A.Get(1, 2), Rel);  // R: anova(lm) Sum Sq
  ExpectRel(11353.52105109489, A.Get(2, 2), Rel);
  // F is the square of the slope's t value, 9.46399 squared = 89.5671. It is compared more loosely
  // than the sums of squares, at 1e-6.
  ExpectRel(89.56710653646766, A.Get(1, 4), 1e-6);  // R: anova(lm) F value
  EXPECT_EQ(1, A.Get(1, 1));
  EXPECT_EQ(48, A.Get(2, 1));
  EXPECT_EQ(49, A.Get(3, 1));
  // Only the regression row carries an F value; the residual row holds the missing value there,
  // not zero.
  EXPECT_TRUE(IsMissValue(A.Get(2, 4)));
  EXPECT_EQ("Reg. Linear", A.GetRowName(1));
  EXPECT_EQ("Valor_p", A.GetColName(5));

  const auto& D = *R.Data;
  ASSERT_EQ(50, D.GetNRows());
  ASSERT_EQ(16, D.GetNCols());
  // Observation 1 has speed 4, so its leverage is 1/50 + (4 - 15.4)^2 / 1370 = 0.11486. Columns 9
  // to 16 are four pairs of limits, each centred on the fit -17.5791 + 4 * 3.93241 = -1.8495.
  struct { int Col; double Value; } Obs1[] = {
      {5, 0.1148613138686136},                          // R: hatvalues(lm)[1]
      {6, 241.2080805585422},                           // R: influence(lm)$sigma[1]^2
      {7, 0.2634500025331868},                          // R: rstudent(lm)[1]
      {8, 0.09490288952724553},                         // R: dffits(lm)[1]
      {9, -12.32954332854445}, {10, 8.630623620515342}, // R: predict(interval = "confidence")
      {11, -34.49984245333124}, {12, 30.80092274530213},// R: predict(interval = "prediction")
      {13, -13.91025605906292}, {14, 10.21133635103342},// R: fit -+ sqrt(s^2 h qf(0.975, 1, 48))
      {15, -15.01659824997803}, {16, 11.31767854194853},// R: fit -+ sqrt(s^2 h 2 qf(0.95, 2, 48))
  };
  for (const auto& C : Obs1) ExpectRel(C.Value, D.Get(1, C.Col), Rel);

  // R: which(abs(dffits(lm)) > sqrt(8/48)) gives 23 and 49.
  const double L = 0.408248290463863;  // R: sqrt(8/48)
  // Collecting the row numbers and comparing the whole list also fails when an extra observation
  // passes the limit, not just when 23 or 49 is absent.
  std::vector<int> Flagged;
  for (int i = 1; i <= 50; ++i)
    if (std::fabs(D.Get(i, 8)) > L) Flagged.push_back(i);
  EXPECT_EQ((std::vector<int>{23, 49}), Flagged);
  ExpectRel(0.4473376842970916, D.Get(23, 8), Rel);  // R: dffits(lm)[23]
  ExpectRel(0.9002695497758388, D.Get(49, 8), Rel);  // R: dffits(lm)[49]

  const auto Q = RegressionQXY(R, "speed", "dist");
  // One row for each of the 50 observations and a last one with the totals.
  ASSERT_EQ(51, Q->GetNRows());
  EXPECT_EQ("speed", Q->GetColName(1));
  EXPECT_EQ("dist", Q->GetColName(2));
  EXPECT_EQ("Obs.1", Q->GetRowName(1));
  EXPECT_EQ("Totais", Q->GetRowName(51));
  const double Totals[7] = {770, 2149, 0, 0, 1370, 32538.98, 5387.4};  // R: sum(speed), sum(dist), Sxx, Syy, Sxy
  // Columns 3 and 4 hold deviations from the means, whose totals are zero up to rounding. The fmax
  // gives them an absolute tolerance of 1e-9, where a purely relative one would demand exact
  // zeros.
  for (int j = 0; j < 7; ++j) EXPECT_NEAR(Totals[j], Q->Get(51, j + 1), 1e-9 * std::fmax(1, Totals[j]));
}

// Each pair uses two standard normal draws in turn: the first gives x and also enters y through
// the correlation, the second adds the part of y that is independent of x. Changing the order of
// the draws inside the routine breaks this test.
TEST_F(SimulacaoResultados, SimulatedPairsFollowTheScriptedDraws) {
  const std::vector<double> Z = {0.5, -1.25, 2.0, 0.75, -0.3, 1.1, 0.2, -0.9};
  // With correlation 0.85 and standard deviation 3 the share of z1 in y is 0.85 * 3 = 2.55, and
  // the rest is sqrt(9 - 6.5025) = 1.5804. Together they keep the variance of y at 9.
  const double S = std::sqrt(9 - 2.55 * 2.55);  // by hand: sqrt(sdy^2 - (rho sdy)^2)
  struct Case { double Rho; double C, S; } Cases[] = {{0.85, 2.55, S}, {0.0, 0.0, 3.0}};
  for (const auto& C : Cases) {
    TqxRegressionParams P;
    P.Correlation = C.Rho;
    // The generator is made anew for each correlation, so both cases start at the first draw.
    // Means and standard deviations stay at the defaults, which the expected values take as 10 and
    // 3.
    const auto R = SimpleRegressionResults(P, 4, TqxScriptedVariate::Make(Z));
    ASSERT_TRUE(R);
    for (int i = 1; i <= 4; ++i) {
      // Pair i uses elements 2(i - 1) and 2i - 1 of Z. For i = 1 these are 0.5 and -1.25, giving x
      // = 11.5 and, at correlation 0.85, y = 1.275 + 10 - 1.9754 = 9.2996.
      const double z1 = Z[2 * (i - 1)], z2 = Z[2 * i - 1];
      EXPECT_DOUBLE_EQ(3 * z1 + 10, R.Data->Get(i, 1)) << C.Rho;             // by hand
      EXPECT_NEAR(C.C * z1 + 10 + C.S * z2, R.Data->Get(i, 2), 1e-14) << C.Rho;  // by hand
    }
  }
}

// Covers unequal lengths, a sample of 3, a correlation above 1, a missing x value and an oversized
// sample. Each must leave the result empty and report its own message.
TEST_F(SimulacaoResultados, RegressionRefusesBadInput) {
  auto Missing = Vec(CarsSpeed);
  Missing->Set(3, MissValue);
  TqxRegressionParams Wide;
  Wide.Correlation = 1.5;
  struct Case { const char* Message; std::function<TqxRegressionResults()> Run; } Cases[] = {
      {SimDimXYMessage, [] { return SimpleRegressionResults(*Vec(std::vector<double>(10, 1)), *Vec(std::vector<double>(12, 1))); }},
      {SimSmallSampleMessage, [] { return SimpleRegressionResults(TqxRegressionParams{}, 3); }},
      {SimCorrelationMessage, [&] { return SimpleRegressionResults(Wide, 15); }},
      {SimMissingMessage, [&] { return SimpleRegressionResults(*Missing, *Vec(CarsDist)); }},
      {SimTooManyMessage, [] { return SimpleRegressionResults(TqxRegressionParams{}, 6000000); }},
  };
  for (const auto& C : Cases) {
    // The recorder is shared by the cases, and OnlyInfo accepts exactly one notice, so the earlier
    // ones have to go before each run.
    Notices.Clear();
    const auto R = C.Run();
    EXPECT_FALSE(R);
    EXPECT_FALSE(R.Miscel);
    EXPECT_EQ(C.Message, OnlyInfo());
  }
  // Pins the wording itself, because the loop compares the constant only with what was reported.
  // The std::string makes this a comparison of text, not of pointers.
  EXPECT_EQ("Vetores x e y devem ter a mesma dimensão", std::string(SimDimXYMessage));
}

TEST_F(SimulacaoResultados, ExtremesKeepTheFirstOfEqualValues) {
  // x: rows 2 and 5 share the smallest value; |y - 5| ties between rows 1 and 4.
  const auto R = SimpleRegressionResults(*Vec({3, 1, 4, 6, 1, 9}), *Vec({2, 4, 6, 8, 5, 7}));
  ASSERT_TRUE(R);
  // The second argument is the centre for the y deviations. With 5, rows 1 and 4 both deviate by
  // exactly 3; with the mean of y, 32/6, they would not tie.
  const auto E = RegressionExtremes(*R.Data, 5);
  EXPECT_EQ(2, E.MinX);
  EXPECT_EQ(6, E.MaxX);
  EXPECT_EQ(1, E.MaxDeviation);
}

// ---- coverage -------------------------------------------------------------------------------------

TEST_F(SimulacaoResultados, CoverageOfAScriptedSample) {
  // The scripted values are the sample itself here, not standard normal draws to be scaled as in
  // the regression. The arguments are sample size 3, one sample, mean 10 and standard deviation 3.
  const auto R = ConfidenceCoverageResults(3, 1, 10, 3, true, TqxScriptedVariate::Make({9, 10, 11}));
  ASSERT_TRUE(R);
  const auto& C = *R.Coverage;
  ASSERT_EQ(1, C.GetNRows());
  EXPECT_DOUBLE_EQ(10, C.Get(1, 1));
  // Column 2 is the standard error of the mean, not the standard deviation of the sample, which is
  // 1 for 9, 10, 11.
  ExpectRel(0.5773502691896258, C.Get(1, 2), 1e-14);  // by hand: sqrt(1/3)
  ExpectRel(7.51586228824967, C.Get(1, 3), 1e-12);    // R: 10 - qt(0.975, 2) sqrt(1/3)
  ExpectRel(12.48413771175033, C.Get(1, 4), 1e-12);   // R: 10 + qt(0.975, 2) sqrt(1/3)
  EXPECT_EQ(0, C.Get(1, 5));                          // level 0: "SIM"
  EXPECT_EQ("SIM", C.CellAsText(1, 5));
  EXPECT_EQ("Amostra1", C.GetRowName(1));
  EXPECT_EQ(1, R.Covered95);
  ExpectRel(4.302652729749462, R.T95, 1e-10);         // R: qt(0.975, 2)
  ASSERT_TRUE(R.Samples);
  EXPECT_EQ(3, R.Samples->GetNRows());
  EXPECT_EQ(11, R.Samples->Get(3, 1));
}

// Rebuilds limits from each row's own mean, standard error and the reported t quantiles, then
// recounts the covered samples. The table, the "SIM"/"NAO" labels and the totals therefore have to
// agree whatever the draws are.
TEST_F(SimulacaoResultados, CoverageRowsAndCountsAgree) {
  FixRandomSeeds(4711);
  const auto R = ConfidenceCoverageResults(15, 200, 10, 3, true);
  ASSERT_TRUE(R);
  ExpectRel(2.144786687917804, R.T95, 1e-10);  // R: qt(0.975, 14)
  ExpectRel(2.976842734370834, R.T99, 1e-10);  // R: qt(0.995, 14)
  const auto& C = *R.Coverage;
  double Count95 = 0, Count99 = 0;
  for (int i = 1; i <= 200; ++i) {
    ExpectRel(C.Get(i, 1) - R.T95 * C.Get(i, 2), C.Get(i, 3), 1e-12);
    ExpectRel(C.Get(i, 1) + R.T99 * C.Get(i, 2), C.Get(i, 7), 1e-12);
    // Both ends count as inside the interval, and 10 is the population mean given to the run.
    const bool Covers95 = C.Get(i, 3) <= 10 && 10 <= C.Get(i, 4);
    EXPECT_EQ(Covers95 ? "SIM" : "NAO", C.CellAsText(i, 5));
    Count95 += Covers95;
    // Column 8 is a categorical column read as its level number, where 0 means covered.
    Count99 += C.Get(i, 8) == 0;
  }
  EXPECT_EQ(Count95, R.Covered95);
  EXPECT_EQ(Count99, R.Covered99);
}

// Adds up 20 runs of 1000 samples, so about 19000 and 19800 of the 20000 intervals should contain
// the mean. The bands hold the central 99.9 percent of the binomial counts, and the fixed seeds
// make the outcome repeatable.
TEST_F(SimulacaoResultados, CoverageRatesMatchTheNominalLevels) {
  double C95 = 0, C99 = 0;
  for (int s = 0; s < 20; ++s) {
    FixRandomSeeds(1000 + 17 * s);
    const auto R = ConfidenceCoverageResults(15, 1000, 10, 3, false);
    ASSERT_TRUE(R);
    C95 += R.Covered95;
    C99 += R.Covered99;
  }
  // R: qbinom(c(0.0005, 0.9995), 20000, 0.95) and (..., 0.99)
  EXPECT_GE(C95, 18897);
  EXPECT_LE(C95, 19100);
  EXPECT_GE(C99, 19752);
  EXPECT_LE(C99, 19845);
}

// Zero samples and a sample size of 1, which has no variance estimate, share one message. The size
// limit concerns the product, here 2000000 * 10 = 20 million values.
TEST_F(SimulacaoResultados, CoverageRefusesBadCounts) {
  struct Case { int N, K; const char* Message; } Cases[] = {
      {15, 0, SimSamplesMessage}, {1, 10, SimSamplesMessage}, {2000000, 10, SimTooManyMessage}};
  for (const auto& C : Cases) {
    Notices.Clear();
    EXPECT_FALSE(ConfidenceCoverageResults(C.N, C.K, 10, 3, true));
    EXPECT_EQ(C.Message, OnlyInfo());
  }
}

// ---- one-way ------------------------------------------------------------------------------------------

TEST_F(SimulacaoResultados, OneWayOfScriptedValuesAgreesWithR) {
  // Three values per group, group after group: 9, 10, 11 belong to A1 and 7, 9, 10 to A5. They are
  // used as observations without scaling.
  const std::vector<double> Y = {9, 10, 11, 10, 12, 14, 8, 8, 11, 12, 13, 14, 7, 9, 10};
  const auto R = OneWayResults(std::vector<double>(5, 10), std::vector<double>(5, 9), std::vector<int>(5, 3), true,
                               TqxScriptedVariate::Make(Y));
  ASSERT_TRUE(R);
  const auto& T = *R.Table;
  const double Means[5] = {10, 12, 9, 13, 8.666666666666666};  // by hand
  for (int i = 0; i < 5; ++i) ExpectRel(Means[i], T.Get(i + 1, 1), 1e-12);
  // Row 6 follows the five groups and holds the total sum of squares in column 4, which splits
  // into 43.0667 between and 22.6667 within groups.
  ExpectRel(65.73333333333333, T.Get(6, 4), 1e-12);  // R: sum((Y - mean(Y))^2)
  EXPECT_EQ("Geral", T.GetRowName(6));
  // The entries are between groups, within groups and total, in that order. F = (43.0667 / 4) /
  // (22.6667 / 10) = 4.75.
  const auto A = OneWayAnova(T);
  ExpectRel(43.06666666666667, A[0].SS, 1e-9);    // R: anova(lm(Y ~ A))
  ExpectRel(4.75, A[0].F, 1e-9);
  ExpectRel(0.02084652629145994, A[0].P, 1e-9);
  ExpectRel(22.66666666666667, A[1].SS, 1e-9);
  EXPECT_EQ(10, A[1].DF);
  EXPECT_EQ(14, A[2].DF);
  ASSERT_TRUE(R.Data);
  EXPECT_EQ(15, R.Data->GetNRows());
  EXPECT_EQ("A5", R.Data->CellAsText(15, 1));
  EXPECT_EQ(10, R.Data->Get(15, 2));
}

TEST_F(SimulacaoResultados, OneWayDefaultsAndFalseRejections) {
  FixRandomSeeds(99);
  const auto D = OneWayResults(std::vector<double>(5, 10), std::vector<double>(5, 9), std::vector<int>(5, 5), false);
  ASSERT_TRUE(D);
  const auto A = OneWayAnova(*D.Table);
  EXPECT_EQ(20, A[1].DF);  // by hand: 25 - 5
  EXPECT_EQ(24, A[2].DF);
  // The five population means are equal, so each rejection counted here is a false one. At the 5
  // percent level about 100 of the 2000 runs should reject.
  int Rejected = 0;
  for (int s = 0; s < 2000; ++s) {
    FixRandomSeeds(50000 + 7 * s);
    const auto R = OneWayResults(std::vector<double>(5, 10), std::vector<double>(5, 9), std::vector<int>(5, 5), false);
    Rejected += OneWayAnova(*R.Table)[0].P < 0.05;
  }
  EXPECT_GE(Rejected, 69);  // R: qbinom(c(0.0005, 0.9995), 2000, 0.05)
  EXPECT_LE(Rejected, 133);
}

// The bool conversions let one table hold one-way and two-way calls. Cases are vectors of unequal
// length, a group with a single replication, a total size that is too large, and a two-way design
// with unequal or single replications.
TEST_F(SimulacaoResultados, ClassificationsRefuseBadDesigns) {
  const std::vector<double> M5(5, 10), V5(5, 9), M6(6, 10), V6(6, 9);
  struct Case { const char* Message; std::function<bool()> Run; } Cases[] = {
      {SimDimVectorsMessage, [&] { return bool(OneWayResults(M5, V5, {5, 5, 5, 5}, true)); }},
      {SimReplicationsMessage, [&] { return bool(OneWayResults(M5, V5, {5, 1, 5, 5, 5}, true)); }},
      {SimTooManyMessage, [&] { return bool(OneWayResults(M5, V5, {5, 5, 5, 5, 10000000}, true)); }},
      {SimUnbalancedMessage, [&] { return bool(TwoWayResults(M6, V6, {5, 5, 5, 5, 5, 10}, true)); }},
      {SimReplicationsMessage, [&] { return bool(TwoWayResults(M6, V6, std::vector<int>(6, 1), true)); }},
  };
  for (const auto& C : Cases) {
    Notices.Clear();
    EXPECT_FALSE(C.Run());
    EXPECT_EQ(C.Message, OnlyInfo());
  }
}

// A standard deviation of 0 for x is accepted and makes each x equal to the mean 10, so Sxx is 0
// and the slope would be 0/0. The results must mark that as missing instead of letting NaN spread
// through the table.
TEST_F(SimulacaoResultados, AConstantPredictorGivesMissingFitsNotNaN) {
  TqxRegressionParams P;
  P.StdDevX = 0;
  const auto R = SimpleRegressionResults(P, 6);
  ASSERT_TRUE(R);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(10, R.Data->Get(i, 1));
    // Only NaN and infinity fail this check; it does not tell a missing value from a computed one.
    for (int j = 2; j <= 16; ++j) EXPECT_TRUE(std::isfinite(R.Data->Get(i, j))) << i << " " << j;
  }
  EXPECT_TRUE(IsMissValue(R.Miscel->Get(4, 2)));  // no slope without spread in x
}

// Unlike the refused counts, a zero standard deviation ends in an exception, not in an empty
// result with a notice.
TEST_F(SimulacaoResultados, AZeroStandardDeviationRaisesTheGeneratorsError) {
  EXPECT_ANY_THROW(ConfidenceCoverageResults(15, 10, 10, 0, true));
}

TEST_F(SimulacaoResultados, AZeroOrNegativeVarianceRaisesTheGeneratorsError) {
  for (double V : {0.0, -4.0}) {
    std::vector<double> Var(5, 9);
    // Only the third group gets the bad variance, so the two groups before it are valid and the
    // error has to arise for a later group too.
    Var[2] = V;
    EXPECT_ANY_THROW(OneWayResults(std::vector<double>(5, 10), Var, std::vector<int>(5, 5), true)) << V;
  }
}

// ---- two-way ------------------------------------------------------------------------------------------

TEST_F(SimulacaoResultados, TwoWayOfScriptedValuesAgreesWithR) {
  // Two values per cell with B changing fastest: A1B1 gets 9 and 11, A1B2 gets 14 and 16, A2B1
  // gets 15 and 13. Another cell order would assign the values to other factors and change the
  // sums of squares.
  const std::vector<double> Y = {9, 11, 14, 16, 15, 13, 20, 22, 10, 12, 15, 17};
  const auto R = TwoWayResults(std::vector<double>(6, 10), std::vector<double>(6, 9), std::vector<int>(6, 2), true,
                               TqxScriptedVariate::Make(Y));
  ASSERT_TRUE(R);
  // The entries are A, B, interaction, residual and total. The residual mean square is 12 / 6 = 2,
  // so F for A is (56 / 2) / 2 = 14.
  const auto A = TwoWayAnova(R);
  // R: anova(lm(Y ~ A * B))
  ExpectRel(56, A[0].SS, 1e-9);
  ExpectRel(14, A[0].F, 1e-6);
  ExpectRel(0.00549562, A[0].P, 1e-6);
  ExpectRel(96.33333333333333, A[1].SS, 1e-9);
  ExpectRel(48.16667, A[1].F, 1e-6);
  ExpectRel(0.00044364, A[1].P, 1e-5);
  ExpectRel(2.666666666666667, A[2].SS, 1e-9);
  ExpectRel(0.6666667, A[2].F, 1e-6);
  ExpectRel(0.54770849, A[2].P, 1e-6);
  ExpectRel(12, A[3].SS, 1e-12);
  EXPECT_EQ(6, A[3].DF);
  EXPECT_EQ(11, A[4].DF);
  EXPECT_EQ("A3B2", R.Table->GetRowName(6));
  EXPECT_DOUBLE_EQ(13.5, R.A->Get(1, 3));  // by hand: (11 + 16) / 2
  ASSERT_TRUE(R.Data);
  // Rows 5 and 6 belong to cell A2B1 and rows 7 and 8 to A2B2, which is why the label of B changes
  // at row 7.
  EXPECT_EQ("A2", R.Data->CellAsText(6, 1));
  EXPECT_EQ("B2", R.Data->CellAsText(7, 2));
}

// Degrees of freedom depend only on the design, so unequal cell means and the random draws do not
// affect these checks.
TEST_F(SimulacaoResultados, TwoWayDefaultsDegreesOfFreedom) {
  FixRandomSeeds(7);
  const auto R = TwoWayResults({10, 15, 15, 20, 10, 15}, std::vector<double>(6, 9), std::vector<int>(6, 5), true);
  ASSERT_TRUE(R);
  const auto A = TwoWayAnova(R);
  EXPECT_EQ(24, A[3].DF);  // by hand: 30 - 6
  EXPECT_EQ(29, A[4].DF);
  EXPECT_EQ(30, R.Data->GetNRows());
}

// ---- one-sample test ------------------------------------------------------------------------------------

TEST_F(SimulacaoResultados, OneSampleTestOfAChosenVector) {
  const auto V = Vec(Sleep1);
  // The second argument is the hypothesised mean. The sample mean is 0.75 and its standard error
  // 0.5657, so t = 1.3257 stays below the 5 percent limit 2.2622 and the label is "NAO".
  const auto R = OneSampleTestResults(*V, 0, true);
  ASSERT_TRUE(R);
  ASSERT_EQ(1, R.Tests->GetNRows());
  ExpectRel(1.325710140713821, R.Tests->Get(1, 4), 1e-10);  // R: t.test(sleep$extra[1:10])
  EXPECT_EQ(0, R.Rejections5);
  EXPECT_EQ("NAO", R.Tests->CellAsText(1, 5));
  ExpectRel(2.262157162798205, R.T5, 1e-10);  // R: qt(0.975, 9)
  EXPECT_EQ(0.7, V->Get(1));                   // the caller's vector is left as it was
}

TEST_F(SimulacaoResultados, OneSampleScriptedSampleAndConstantSample) {
  // Draws z = -1, 0, 1 with mu 10, sigma 3: the sample 7, 10, 13 (by hand), t = (10 - 8)/sqrt(3).
  const auto R = OneSampleTestResults(10, 3, 3, 2, 8, true, TqxScriptedVariate::Make({-1, 0, 1, 0}));
  ASSERT_TRUE(R);
  EXPECT_DOUBLE_EQ(7, R.Samples->Get(1, 1));
  EXPECT_DOUBLE_EQ(13, R.Samples->Get(3, 1));
  ExpectRel(2 / std::sqrt(3.0), R.Tests->Get(1, 4), 1e-14);
  // A constant sample has no standard error: t is missing and nothing is rejected.
  const auto Const = OneSampleTestResults(*Vec({5, 5, 5}), 0, false);
  ASSERT_TRUE(Const);
  EXPECT_TRUE(IsMissValue(Const.Tests->Get(1, 4)));
  EXPECT_EQ(0, Const.Rejections5);
  EXPECT_EQ(0, Const.Rejections1);
}

// The hypothesised mean is 10 in both cases. With a true mean of 10 the rejections measure the
// error rate; with 12 they measure the power, about 0.67 at the 5 percent level. The 1 percent
// band of the second case spans 0 to 20000 and so accepts any count.
TEST_F(SimulacaoResultados, OneSampleRejectionRates) {
  struct Case { double Mu, Lo5, Hi5, Lo1, Hi1; } Cases[] = {
      // R: qbinom(c(0.0005, 0.9995), 20000, 0.05) and (..., 0.01)
      {10, 900, 1103, 155, 248},
      // R: qbinom(c(0.0005, 0.9995), 20000, power.t.test(n = 15, delta = 2, sd = 3, type = "one.sample")$power)
      {12, 13198, 13635, 0, 20000},
  };
  for (const auto& C : Cases) {
    double R5 = 0, R1 = 0;
    for (int s = 0; s < 20; ++s) {
      FixRandomSeeds(300 + 11 * s);
      const auto R = OneSampleTestResults(C.Mu, 3, 15, 1000, 10, false);
      R5 += R.Rejections5;
      R1 += R.Rejections1;
    }
    EXPECT_GE(R5, C.Lo5) << C.Mu;
    EXPECT_LE(R5, C.Hi5) << C.Mu;
    EXPECT_GE(R1, C.Lo1) << C.Mu;
    EXPECT_LE(R1, C.Hi1) << C.Mu;
  }
}

// ---- two-sample test ------------------------------------------------------------------------------------

TEST_F(SimulacaoResultados, TwoSampleTestOfChosenVectors) {
  const auto R = TwoSampleTestResults(*Vec(Sleep1), *Vec(Sleep2), 0, true);
  ASSERT_TRUE(R);
  // The difference is taken as first minus second, 0.75 - 2.33, hence the negative t. The variance
  // is pooled, which gives 10 + 10 - 2 = 18 degrees of freedom.
  ExpectRel(-1.860813467486853, R.Tests->Get(1, 8), 1e-10);  // R: t.test(var.equal = TRUE)
  ExpectRel(2.100922040241038, R.T5, 1e-10);                    // R: qt(0.975, 18)
  EXPECT_EQ(0, R.Rejections5);
}

// Column 1 labels the group and each simulated sample adds a column, so sample 3 is in column 4.
// The 5 values of X come first and the 20 of Y follow below, and LastX and LastY must match the
// two parts of the last column.
TEST_F(SimulacaoResultados, TwoSampleLayoutOfTheSamples) {
  FixRandomSeeds(5);
  const auto R = TwoSampleTestResults(10, 3, 10, 3, 5, 20, 3, 0, true);
  ASSERT_TRUE(R);
  ExpectRel(2.068657610419048, R.T5, 1e-10);  // R: qt(0.975, 23)
  const auto& S = *R.Samples;
  ASSERT_EQ(25, S.GetNRows());
  ASSERT_EQ(4, S.GetNCols());
  for (int j = 1; j <= 25; ++j) EXPECT_EQ(j <= 5 ? "X" : "Y", S.CellAsText(j, 1)) << j;
  EXPECT_EQ(R.LastX->Get(1), S.Get(1, 4));
  EXPECT_EQ(R.LastY->Get(20), S.Get(25, 4));
  EXPECT_EQ("Amost3", S.GetColName(4));
}

TEST_F(SimulacaoResultados, TwoSampleRejectionRate) {
  FixRandomSeeds(11);
  // The t limit depends only on the sample sizes, 15 + 15 - 2 = 28, so a single simulated sample
  // is enough here.
  ExpectRel(2.048407141795245, TwoSampleTestResults(10, 3, 10, 3, 15, 15, 1, 0, false).T5, 1e-10);  // R: qt(0.975, 28)
  double R5 = 0;
  for (int s = 0; s < 20; ++s) {
    FixRandomSeeds(900 + 13 * s);
    R5 += TwoSampleTestResults(10, 3, 10, 3, 15, 15, 1000, 0, false).Rejections5;
  }
  EXPECT_GE(R5, 900);  // R: qbinom(c(0.0005, 0.9995), 20000, 0.05)
  EXPECT_LE(R5, 1103);
}

// Two groups of one value leave 1 + 1 - 2 = 0 degrees of freedom and are refused. For two samples
// the size limit counts both groups: (1000000 + 1000000) * 10 values.
TEST_F(SimulacaoResultados, TestsRefuseBadCounts) {
  struct Case { const char* Message; std::function<bool()> Run; } Cases[] = {
      {SimSamplesMessage, [] { return bool(OneSampleTestResults(10, 3, 15, 0, 10, true)); }},
      {SimSamplesMessage, [] { return bool(OneSampleTestResults(10, 3, 1, 10, 10, true)); }},
      {SimTooManyMessage, [] { return bool(OneSampleTestResults(10, 3, 2000000, 10, 10, true)); }},
      {SimSamplesMessage, [] { return bool(TwoSampleTestResults(10, 3, 10, 3, 1, 1, 5, 0, true)); }},
      {SimSamplesMessage, [] { return bool(TwoSampleTestResults(10, 3, 10, 3, 15, 15, 0, 0, true)); }},
      {SimTooManyMessage, [] { return bool(TwoSampleTestResults(10, 3, 10, 3, 1000000, 1000000, 10, 0, true)); }},
  };
  for (const auto& C : Cases) {
    Notices.Clear();
    EXPECT_FALSE(C.Run());
    EXPECT_EQ(C.Message, OnlyInfo());
  }
}

// ---- results read by name ------------------------------------------------------------------------

TEST_F(SimulacaoResultados, RegressionSummaryOfCarsAgreesWithR) {
  // Same data as the first regression test, but read from the named summary fields instead of
  // table positions, so the two ways of reading a result are held to the same R figures.
  const auto R = SimpleRegressionResults(*Vec(CarsSpeed), *Vec(CarsDist));
  ASSERT_TRUE(R);
  const auto& S = R.Summary;
  const struct { const char* Name; double Expected, Actual; } Cases[] = {
      {"MeanX", 15.4, S.MeanX},         {"MeanY", 42.98, S.MeanY},  // R: mean(speed), mean(dist)
      {"Sxx", 1370, S.Sxx},             {"Syy", 32538.98, S.Syy},   // R: sums of squares and products
      {"Sxy", 5387.4, S.Sxy},
      {"B0", -17.57909489051089, S.B0}, {"B1", 3.93240875912409, S.B1},  // R: coef(lm)
      {"StdErrB1", 0.415512776657122, S.StdErrB1},                       // R: summary(lm)
      {"R", 0.80689490068921, S.R},     {"R2", 0.651079380758251, S.R2},  // R: cor, its square
      {"TB1", 9.46398999029837, S.TB1}, {"PB1", 1.48983649629509e-12, S.PB1},  // R: t value, Pr(>|t|)
      {"LowerB1", 3.09696432814032, S.LowerB1}, {"UpperB1", 4.76785319010785, S.UpperB1},  // R: confint(lm)
      {"Regression.SS", 21185.45894890509, S.Regression.SS},  // R: anova(lm)
      {"Regression.MS", 21185.45894890509, S.Regression.MS},
      {"Regression.P", 1.4898364962950983e-12, S.Regression.P},
      {"Residual.SS", 11353.52105109489, S.Residual.SS},
      {"Residual.MS", 236.53168856447689, S.Residual.MS},
      {"Total.SS", 32538.98, S.Total.SS},
  };
  for (const auto& C : Cases) EXPECT_NEAR(C.Expected, C.Actual, std::fabs(C.Expected) * 1e-9) << C.Name;
  EXPECT_NEAR(89.56710653646766, S.Regression.F, 89.6 * 1e-6);  // R: anova(lm) F value
  EXPECT_EQ(1, S.Regression.DF);
  EXPECT_EQ(48, S.Residual.DF);
  EXPECT_EQ(49, S.Total.DF);
  // Fields without a meaning for their row, such as F for the residual and the mean square of the
  // total, are set to the missing value.
  EXPECT_TRUE(IsMissValue(S.Residual.F));
  EXPECT_TRUE(IsMissValue(S.Total.MS));

  // R: which.max(abs(dist - 42.98)) is 49, 120 - 42.98.
  const auto E = RegressionExtremes(*R.Data, 42.98);
  EXPECT_EQ(49, E.MaxDeviation);
  EXPECT_NEAR(77.02, E.Deviation, 1e-12);
}

// The general mean must be filled in even when the last flag, which asks for the individual
// observations, is false.
TEST_F(SimulacaoResultados, TwoWayGeneralMean) {
  const std::vector<double> Y = {9, 11, 14, 16, 15, 13, 20, 22, 10, 12, 15, 17};
  const auto R = TwoWayResults(std::vector<double>(6, 10), std::vector<double>(6, 9), std::vector<int>(6, 2), false,
                               TqxScriptedVariate::Make(Y));
  ASSERT_TRUE(R);
  EXPECT_DOUBLE_EQ(14.5, R.Mean);  // by hand: 174 / 12
}

TEST_F(SimulacaoResultados, CoverageRunDrawsThePopulationDensity) {
  const auto R = ConfidenceCoverageResults(3, 1, 10, 3, false, TqxScriptedVariate::Make({9, 10, 11}));
  ASSERT_TRUE(R);
  // These are ASSERTs because front() and back() on an empty vector are undefined, and the
  // pairwise reading below needs equal lengths.
  ASSERT_GE(R.DensityX.size(), 50u);
  ASSERT_EQ(R.DensityX.size(), R.DensityY.size());
  EXPECT_DOUBLE_EQ(2.5, R.DensityX.front());                         // by hand: 10 - 2.5 * 3
  EXPECT_NEAR(0.0058427668311895132, R.DensityY.front(), 1e-17);     // R: dnorm(2.5, 10, 3)
  // The curve runs from mean - 2.5 to mean + 2.5 standard deviations, 2.5 to 17.5 here. The last
  // point may stop short of the end but not pass it.
  EXPECT_LE(R.DensityX.back(), 17.5);
}

// Ties the named constants to the headings they stand for. Inserting or moving a column without
// updating its constant would make readers of the tables pick up the wrong figures, and this test
// fails first. Seeds are not fixed, since headings do not depend on the draws.
TEST_F(SimulacaoResultados, NamedColumnsAndRowsMatchTheTables) {
  // Data sets give their column names through the structure, while the matrix tables below have
  // GetColName and GetRowName.
  auto Col = [](const TqxDataSet& D, int j) { return D.GetStruct().GetCol(j)->GetName(); };
  const auto Reg = SimpleRegressionResults(TqxRegressionParams{}, 5);
  ASSERT_TRUE(Reg);
  const struct { int Col; const char* Name; } RegCols[] = {{rlX, "X"},          {rlFit, "MEst"},     {rlResidual, "Residuo"},
                                                           {rlDiagH, "DiagH"},   {rlDFitS, "DFitS"},  {rlICMInf, "ICMInf"},
                                                           {rlICPSup, "ICPSup"}, {rlSchSup, "SchSup"}};
  for (const auto& C : RegCols) EXPECT_EQ(C.Name, Col(*Reg.Data, C.Col));

  const auto Cov = ConfidenceCoverageResults(3, 2, 10, 3, false);
  ASSERT_TRUE(Cov);
  EXPECT_EQ("DesvPadr", Col(*Cov.Coverage, cvStdError));
  EXPECT_EQ("ExtrInf95", Col(*Cov.Coverage, cvLower95));
  EXPECT_EQ("Cobert95", Col(*Cov.Coverage, cvCovered95));
  EXPECT_EQ("ExtrSup99", Col(*Cov.Coverage, cvUpper99));
  EXPECT_EQ("Cobert99", Col(*Cov.Coverage, cvCovered99));

  const auto One = OneSampleTestResults(10, 3, 5, 2, 10, false);
  ASSERT_TRUE(One);
  EXPECT_EQ("t", Col(*One.Tests, otT));
  EXPECT_EQ("Rejeita1", Col(*One.Tests, otReject1));
  const auto Two = TwoSampleTestResults(10, 3, 10, 3, 5, 5, 2, 0, false);
  ASSERT_TRUE(Two);
  EXPECT_EQ("Estat_T", Col(*Two.Tests, ttT));
  EXPECT_EQ("Rejeita5", Col(*Two.Tests, ttReject5));
  EXPECT_EQ("Rejeita1", Col(*Two.Tests, ttReject1));

  const auto Way = TwoWayResults(std::vector<double>(6, 10), std::vector<double>(6, 9), std::vector<int>(6, 2), false);
  ASSERT_TRUE(Way);
  EXPECT_EQ("Media", Way.Table->GetColName(ccMean));
  EXPECT_EQ("VDentro", Way.Table->GetColName(ccVarWithin));
  EXPECT_EQ("SQ", Way.A->GetRowName(lrSS));
  EXPECT_EQ("Médias", Way.B->GetRowName(lrMeans));
  const auto OneWay = OneWayResults(std::vector<double>(5, 10), std::vector<double>(5, 9), std::vector<int>(5, 2), false);
  ASSERT_TRUE(OneWay);
  EXPECT_EQ("SQ_Dentro", OneWay.Table->GetColName(ccSSWithin));

  const auto Trials = BuildTrialSequence(3, 0.5);
  ASSERT_TRUE(Trials);
  EXPECT_EQ("Frequência", Trials->GetRowName(trFrequency));
  EXPECT_EQ("Freq. Relativa", Trials->GetRowName(trRelative));
}

TEST_F(SimulacaoResultados, NormalProbabilitiesGiveTheHeightsOfTheMarks) {
  TqxNormalProbResult R;
  NormalProbabilities(10, 2, TqxNormalMode::Between, 8, 12, R);
  // Between needs both limits, so two marks are set, one standard deviation either side of the
  // mean. By symmetry their heights are equal, and the height on the original scale is the
  // standard one divided by the standard deviation: 0.24197 / 2 = 0.12099.
  ASSERT_EQ(2, R.Marks);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(0.12098536225957168, R.Height[i], 1e-16) << i;     // R: dnorm(8, 10, 2), dnorm(12, 10, 2)
    EXPECT_NEAR(0.24197072451914337, R.StdHeight[i], 1e-16) << i;  // R: dnorm(-1), dnorm(1)
  }
}

}  // namespace
