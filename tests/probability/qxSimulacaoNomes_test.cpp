// The simulation results a window reads by name: the regression's summary, the general mean of
// the two-way run, the coverage run's density and the named columns and rows of the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxScriptedVariate.h"
#include "qxSimulacaoResultados.h"
#include "qxVec.h"

namespace {

// The recorder is declared before the scope that uses it, so it outlives that scope. TearDown puts
// the clock seeds back after each test, whatever seeding the test used.
class SimulacaoNomes : public ::testing::Test {
protected:
  void TearDown() override { UseClockRandomSeeds(); }
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
};

// R's data set cars (speed, dist).
const std::vector<double> NomesSpeed = {4,  4,  7,  7,  8,  9,  10, 10, 10, 11, 11, 12, 12, 12, 12, 13, 13,
                                        13, 13, 14, 14, 14, 14, 15, 15, 15, 16, 16, 17, 17, 17, 18, 18, 18,
                                        18, 19, 19, 19, 20, 20, 20, 20, 20, 22, 23, 24, 24, 24, 24, 25};
// Paired with NomesSpeed by position. Reordering one list alone would change the products and the
// fit, and the test below also expects the largest deviation at position 49.
const std::vector<double> NomesDist = {2,  10, 4,  22, 16, 10, 18, 26, 34, 17, 28, 14, 20, 24, 28, 26, 34,
                                       34, 46, 26, 36, 60, 80, 20, 26, 54, 32, 40, 32, 40, 50, 42, 56, 76,
                                       84, 36, 46, 68, 32, 48, 52, 56, 64, 66, 54, 70, 92, 93, 120, 85};

TEST_F(SimulacaoNomes, RegressionSummaryOfCarsAgreesWithR) {
  // The two temporary vectors live until the end of this statement, long enough for the call to
  // read them.
  const auto R = SimpleRegressionResults(*TqxDFVec::CreateFromArray(NomesSpeed), *TqxDFVec::CreateFromArray(NomesDist));
  ASSERT_TRUE(R);
  const auto& S = R.Summary;
  // One relative tolerance serves values from about 1e-12 to 32538.98; the name is printed on
  // failure because the loop hides which field was compared.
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
  // F is the ratio of the mean squares, 21185.459 / 236.532 = 89.567, and also the square of TB1,
  // 9.46399². It is checked apart from the table, with a wider tolerance.
  EXPECT_NEAR(89.56710653646766, S.Regression.F, 89.6 * 1e-6);  // R: anova(lm) F value
  EXPECT_EQ(1, S.Regression.DF);
  // Fifty pairs give 49 degrees of freedom in total; the slope takes one and leaves 48.
  EXPECT_EQ(48, S.Residual.DF);
  EXPECT_EQ(49, S.Total.DF);
  // The F ratio belongs to the regression line alone and the total line carries no mean square;
  // such cells hold the missing value, not 0.
  EXPECT_TRUE(IsMissValue(S.Residual.F));
  EXPECT_TRUE(IsMissValue(S.Total.MS));

  // R: which.max(abs(dist - 42.98)) is 49, 120 - 42.98.
  const auto E = RegressionExtremes(*R.Data, 42.98);
  // MaxDeviation is a position counted from 1, while Deviation is the distance itself.
  EXPECT_EQ(49, E.MaxDeviation);
  EXPECT_NEAR(77.02, E.Deviation, 1e-12);
}

TEST_F(SimulacaoNomes, TwoWayGeneralMean) {
  // Six cells with two replicates use each of the twelve values once. The scripted generator
  // ignores the parameters it is given, so the result is 14.5 and not the cell mean of 10.
  const std::vector<double> Y = {9, 11, 14, 16, 15, 13, 20, 22, 10, 12, 15, 17};
  const auto R = TwoWayResults(std::vector<double>(6, 10), std::vector<double>(6, 9), std::vector<int>(6, 2), false,
                               TqxScriptedVariate::Make(Y));
  ASSERT_TRUE(R);
  EXPECT_DOUBLE_EQ(14.5, R.Mean);  // by hand: 174 / 12
}

TEST_F(SimulacaoNomes, CoverageRunDrawsThePopulationDensity) {
  const auto R = ConfidenceCoverageResults(3, 1, 10, 3, false, TqxScriptedVariate::Make({9, 10, 11}));
  ASSERT_TRUE(R);
  // The curve belongs to the population, not to the three scripted draws: it starts 2.5 deviations
  // below 10 and must not run past 10 + 7.5 = 17.5.
  ASSERT_GE(R.DensityX.size(), 50u);
  ASSERT_EQ(R.DensityX.size(), R.DensityY.size());
  EXPECT_DOUBLE_EQ(2.5, R.DensityX.front());                         // by hand: 10 - 2.5 * 3
  EXPECT_NEAR(0.0058427668311895132, R.DensityY.front(), 1e-17);     // R: dnorm(2.5, 10, 3)
  EXPECT_LE(R.DensityX.back(), 17.5);
}

TEST_F(SimulacaoNomes, NamedColumnsAndRowsMatchTheTables) {
  // Reads the heading at a position, so each check below ties a named constant to the column it is
  // meant to select.
  auto Col = [](const TqxDataSet& D, int j) { return D.GetStruct().GetCol(j)->GetName(); };
  const auto Reg = SimpleRegressionResults(TqxRegressionParams{}, 5);
  ASSERT_TRUE(Reg);
  // Code that reads results by these constants would silently pick up another column if one were
  // inserted or moved; this table catches that. Only headings are compared, so the random contents
  // need no seed.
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
  // A and B name their rows, so the lr constants are checked against row names, while the cc
  // constants are column positions.
  EXPECT_EQ("SQ", Way.A->GetRowName(lrSS));
  EXPECT_EQ("Médias", Way.B->GetRowName(lrMeans));
  const auto OneWay = OneWayResults(std::vector<double>(5, 10), std::vector<double>(5, 9), std::vector<int>(5, 2), false);
  ASSERT_TRUE(OneWay);
  // The cc constants serve the one-way table as well as the two-way one, so a change of layout in
  // either has to keep the positions they share.
  EXPECT_EQ("SQ_Dentro", OneWay.Table->GetColName(ccSSWithin));

  const auto Trials = BuildTrialSequence(3, 0.5);
  ASSERT_TRUE(Trials);
  EXPECT_EQ("Frequência", Trials->GetRowName(trFrequency));
  EXPECT_EQ("Freq. Relativa", Trials->GetRowName(trRelative));
}

}  // namespace

namespace {

TEST_F(SimulacaoNomes, NormalProbabilitiesGiveTheHeightsOfTheMarks) {
  TqxNormalProbResult R;
  NormalProbabilities(10, 2, TqxNormalMode::Between, 8, 12, R);
  ASSERT_EQ(2, R.Marks);
  for (int i = 0; i < 2; ++i) {
    // The two heights differ by the deviation: 0.24197 / 2 = 0.12099. Both marks have the same
    // height because 8 and 12 lie equally far from the mean 10.
    EXPECT_NEAR(0.12098536225957168, R.Height[i], 1e-16) << i;     // R: dnorm(8, 10, 2), dnorm(12, 10, 2)
    EXPECT_NEAR(0.24197072451914337, R.StdHeight[i], 1e-16) << i;  // R: dnorm(-1), dnorm(1)
  }
}

}  // namespace
