#include "qxMeansTests.h"

#include <cmath>

#include <gtest/gtest.h>

#include "LinearModelTestSupport.h"
#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxMath.h"
#include "qxNotifier.h"
#include "qxTerms.h"
#include "qxVars.h"

using namespace qxlm;

namespace {

void MeansExpectRel(double Actual, double Expected, double Tol) {
  EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << "expected " << Expected;
}

// A cell's text without the padding of its column width.
std::string MeansText(const TqxDataSet& D, int i, int j) {
  std::string T = D.GetAsString(i, j);
  const std::size_t P = T.find_first_not_of(' ');
  return P == std::string::npos ? std::string() : T.substr(P);
}

bool MeansOutputHas(const TBXML_Output& Output, const std::string& Text) {
  for (int b = 0; b < Output.BlockCount(); ++b)
    for (const std::string& L : Output.Block(b).Lines)
      if (L.find(Text) != std::string::npos) return true;
  return false;
}

// R: PlantGrowth.
std::unique_ptr<TqxDataSet> MeansPlantGrowth() {
  std::vector<double> W = {4.17, 5.58, 5.18, 6.11, 4.50, 4.61, 5.17, 4.53, 5.33, 5.14,
                           4.81, 4.17, 4.41, 3.59, 5.87, 3.83, 6.03, 4.89, 4.32, 4.69,
                           6.31, 5.12, 5.54, 5.50, 5.37, 5.29, 4.92, 6.15, 5.80, 5.26};
  std::vector<int> G;
  for (int g = 0; g < 30; ++g) G.push_back(g / 10);
  return MakeData("PG", {{"weight", W}}, {{"group", {"ctrl", "trt1", "trt2"}, G}});
}

// Level means of one response: rows named after the levels, columns mean and count.
std::unique_ptr<TqxGeneral> MeansMatrix(const std::vector<std::string>& Levels, const std::vector<double>& Means, double N) {
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(Levels.size()), 2);
  M->SetName("F");
  M->SetMLab("F");
  M->SetColNames({"y", "y_n"});
  for (std::size_t i = 0; i < Levels.size(); ++i) {
    M->SetRowName(static_cast<int>(i) + 1, Levels[i]);
    M->Set(static_cast<int>(i) + 1, 1, Means[i]);
    M->Set(static_cast<int>(i) + 1, 2, N);
  }
  return M;
}

class MeansTestsTest : public ::testing::Test {
protected:
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope{Notes};
  TqxRecordingChartBuilder Charts;
  TqxChartBuilderScope ChartScope{Charts};
  TqxBXML_Output Output;
  qxfix::TStoreRecorder Stored;
  std::unique_ptr<TqxLMManager> M = std::make_unique<TqxLMManager>();

  void SetUp() override {
    M->Output = &Output;
    M->OnStoreObject = Stored.Event();
  }
  void Run(TqxDataSet& D, const std::string& Formula) {
    M->SetDataSet(&D);
    M->ModelText = Formula;
    M->Options.set(2);
    M->EvaluateModel();
    ASSERT_EQ(M->Failed, 0);
    M->FrameIndex = 0;
    M->CreateAnova();
    ASSERT_NE(M->Model, nullptr);
    M->TestTerms(false);
  }
};

// ---- Pairwise comparisons ----------------------------------------------------------------------

const double MeansPlantMS = 0.388595925925926;  // R: anova(lm(weight ~ group, PlantGrowth)) residual MS

TEST_F(MeansTestsTest, PlantGrowthCriticalValues) {
  struct Case {
    int Method;
    double Crit[2];
    double DMS[2];  // 0 where not checked
  };
  // R: qtukey(0.95, p, 27), qt(0.975, 27), qt(1 - 0.05/6, 27), sqrt(2*qf(0.95, 2, 27)); DMS as the
  // value times sqrt(MS/10) or sqrt(2 MS/10); Tukey B the mean of qtukey for p and 3 means.
  const Case Cases[] = {
      {1, {3.50642612339269, 3.50642612339269}, {0.691216051410458, 0.691216051410458}},
      {2, {2.90172654411936, 3.50642612339269}, {0.572012611564289, 0.691216051410458}},
      {3, {2.05183051648029, 2.05183051648029}, {0.572012611559963, 0.572012611559963}},
      {4, {2.55245880579116, 2.55245880579116}, {0.711578571267367, 0.711578571267367}},
      {5, {2.59003120773832, 2.59003120773832}, {0.722053065913856, 0.722053065913856}},
      {7, {3.20407633375602, 3.50642612339269}, {0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Method);
    auto Means = MeansMatrix({"ctrl", "trt1", "trt2"}, {5.032, 4.661, 5.526}, 10);
    TqxComparisonResult R = PairwiseComparisons(*M, C.Method, *Means, MeansPlantMS / 10, 27, MeansPlantMS, 0.05, 1);
    ASSERT_NE(R.Critical, nullptr);
    for (int p = 1; p <= 2; ++p) {
      MeansExpectRel(R.Critical->Get(1, p), C.Crit[p - 1], 1e-8);
      if (C.DMS[p - 1] > 0) MeansExpectRel(R.Critical->Get(2, p), C.DMS[p - 1], 1e-8);
    }
    EXPECT_EQ(R.Critical->GetColName(2), "Amp3");
  }
}

TEST_F(MeansTestsTest, PlantGrowthTukeyGroupsAndIntervals) {
  auto Means = MeansMatrix({"ctrl", "trt1", "trt2"}, {5.032, 4.661, 5.526}, 10);
  TqxComparisonResult R = PairwiseComparisons(*M, 1, *Means, MeansPlantMS / 10, 27, MeansPlantMS, 0.05, 1);
  ASSERT_NE(R.Groups, nullptr);
  const TqxDataSet& G = *R.Groups;
  // trt2 "A" "."; ctrl "A" "B"; trt1 "." "B" (by hand from R's TukeyHSD: only trt1-trt2 differs).
  const char* Names[] = {"trt2", "ctrl", "trt1"};
  const char* Letters[][2] = {{"A", "."}, {"A", "B"}, {".", "B"}};
  ASSERT_EQ(G.GetNRows(), 3);
  ASSERT_EQ(G.GetNCols(), 4);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(G.GetRowName(i), Names[i - 1]);
    EXPECT_EQ(MeansText(G, i, 3), Letters[i - 1][0]);
    EXPECT_EQ(MeansText(G, i, 4), Letters[i - 1][1]);
  }
  ASSERT_NE(R.Intervals, nullptr);
  const TqxDataSet& I = *R.Intervals;
  struct Row {
    const char* Name;
    double D, Lo, Hi;
    const char* Covers;
  };
  // R: TukeyHSD(aov(weight ~ group, PlantGrowth)), sign reversed (first level minus second).
  const Row Rows[] = {{"ctrl x trt1", 0.371, -0.320216051410458, 1.062216051410459, "Sim"},
                      {"ctrl x trt2", -0.494, -1.185216051410458, 0.197216051410459, "Sim"},
                      {"trt1 x trt2", -0.865, -1.556216051410459, -0.173783948589542, "Nao"}};
  ASSERT_EQ(I.GetNRows(), 3);
  for (int i = 1; i <= 3; ++i) {
    const Row& E = Rows[i - 1];
    EXPECT_EQ(I.GetRowName(i), E.Name);
    EXPECT_NEAR(I.Get(i, 5), E.D, 1e-12);
    EXPECT_NEAR(I.Get(i, 6), E.Lo, 1e-9);
    EXPECT_NEAR(I.Get(i, 7), E.Hi, 1e-9);
    EXPECT_EQ(MeansText(I, i, 8), E.Covers);
  }
  ASSERT_EQ(Charts.Calls().size(), 1u);
  EXPECT_EQ(Charts.Calls()[0].Operation, "PlotIntervals");
  EXPECT_EQ(Charts.Calls()[0].ColumnNumbers, (std::vector<int>{6, 7, 8}));
}

TEST_F(MeansTestsTest, FourMeansStepDownGroups) {
  // Means 10, 12, 13, 20, n 5, MS 4, GL 16, Tukey 5 %: R qtukey(0.95, 4, 16) and that times sqrt(4/5).
  auto Means = MeansMatrix({"a", "b", "c", "d"}, {10, 12, 13, 20}, 5);
  TqxComparisonResult R = PairwiseComparisons(*M, 1, *Means, 0.8, 16, 4, 0.05, 1);
  for (int p = 1; p <= 3; ++p) {
    MeansExpectRel(R.Critical->Get(1, p), 4.04609303678795, 1e-8);
    MeansExpectRel(R.Critical->Get(2, p), 3.61893562941857, 1e-8);
  }
  // By hand: 20 differs from every other mean, 13 - 10 = 3 is below the DMS.
  const TqxDataSet& G = *R.Groups;
  ASSERT_EQ(G.GetNCols(), 4);
  const char* Expected[][2] = {{"A", "."}, {".", "B"}, {".", "B"}, {".", "B"}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(MeansText(G, i, 3), Expected[i - 1][0]) << i;
    EXPECT_EQ(MeansText(G, i, 4), Expected[i - 1][1]) << i;
  }
  EXPECT_EQ(R.Intervals->GetNRows(), 6);
}

TEST_F(MeansTestsTest, NoDifferenceOneGroupAndOddRateIsFivePercent) {
  auto Means = MeansMatrix({"a", "b", "c"}, {10, 10.1, 10.2}, 5);
  TqxComparisonResult R = PairwiseComparisons(*M, 2, *Means, 0.8, 16, 4, 0.07, 1);
  // R: qtukey(0.95, 2, 16) (the 7 % rate is taken as 5 %); the quantile routine holds 7 digits here.
  MeansExpectRel(R.Critical->Get(1, 1), 2.99799874843654, 1e-7);
  ASSERT_EQ(R.Groups->GetNCols(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(MeansText(*R.Groups, i, 3), "A");
  EXPECT_EQ(R.Intervals, nullptr);  // SNK has no simultaneous intervals
}

TEST(MeansDuncan, CriticalValuesNearTheStudentizedRange) {
  struct Case {
    double Alpha, DF;
    double Q[5];  // p = 2..6
  };
  // R: qtukey((1 - alpha)^(p - 1), p, df)
  const Case Cases[] = {{0.05, 10, {3.1511, 3.2928, 3.3763, 3.4297, 3.4652}},
                        {0.01, 20, {4.0239, 4.1972, 4.3117, 4.3950, 4.4591}}};
  for (const Case& C : Cases)
    for (int p = 2; p <= 6; ++p) EXPECT_NEAR(DuncanCriticalValue(C.Alpha, p, C.DF), C.Q[p - 2], 0.01) << p;
}

TEST_F(MeansTestsTest, ComparisonsThroughTheGrid) {
  auto D = MeansPlantGrowth();
  Run(*D, "weight ~ group");
  M->Options.set(34);
  M->RunTests({{"Tukey", "group", "", "  5 %", ""}}, {}, {});
  EXPECT_TRUE(Notes.Notices().empty());
  // "Comp" then "GrupHomog" stored; the letters as R's TukeyHSD decides them.
  ASSERT_EQ(Stored.Objects.size(), 2u);
  auto* G = dynamic_cast<TqxDataSet*>(Stored.Objects[1].get());
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->GetName(), "GrupHomog");
  EXPECT_EQ(G->GetRowName(1), "trt2");
  EXPECT_NEAR(G->Get(2, 1), 5.032, 1e-12);
  EXPECT_EQ(MeansText(*G, 3, 4), "B");
}

// The values of the row "Valores" of every block of a matrix named Name, as the output shows them
// (a missing value, "-", as MissValue).
std::vector<double> MeansInfoRow(const TBXML_Output& Output, const std::string& Name) {
  std::vector<double> Values;
  for (int b = 0; b < Output.BlockCount(); ++b) {
    bool Named = false;
    for (const std::string& L : Output.Block(b).Lines) {
      Named = Named || L.find("Name=\"" + Name + "\"") != std::string::npos;
      if (!Named || L.find("<row Label=\"Valores\">") == std::string::npos) continue;
      for (std::size_t At = L.find("<e>"); At != std::string::npos; At = L.find("<e>", At + 3)) {
        const std::string Cell = L.substr(At + 3, L.find("</e>", At) - At - 3);
        Values.push_back(Cell == "-" ? MissValue : std::stod(Cell));
      }
    }
  }
  return Values;
}

// R's chickwts (weight ~ feed): six feeds of 10 to 14 chicks. The summary row of the comparisons
// shows the variance of a mean for the harmonic mean of the counts, the count it prints.
std::unique_ptr<TqxDataSet> MeansChickwts() {
  // R: datasets::chickwts$weight, in row order, and as.integer(feed) - 1 (levels casein,
  // horsebean, linseed, meatmeal, soybean, sunflower).
  const std::vector<double> Weight = {179, 160, 136, 227, 217, 168, 108, 124, 143, 140, 309, 229, 181, 141, 260,
                                      203, 148, 169, 213, 257, 244, 271, 243, 230, 248, 327, 329, 250, 193, 271,
                                      316, 267, 199, 171, 158, 248, 423, 340, 392, 339, 341, 226, 320, 295, 334,
                                      322, 297, 318, 325, 257, 303, 315, 380, 153, 263, 242, 206, 344, 258, 368,
                                      390, 379, 260, 404, 318, 352, 359, 216, 222, 283, 332};
  const std::vector<int> Feed = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4,
                                 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return MakeData("chickwts", {{"weight", Weight}},
                  {{"feed", {"casein", "horsebean", "linseed", "meatmeal", "soybean", "sunflower"}, Feed}});
}

// Its summaries: the residual mean square, the harmonic mean of the counts and the variance of a
// mean for it; and the level means with their counts, as the term list hands them over.
constexpr double ChickwtsMS = 3008.5541691641679;  // R: anova(lm(weight ~ feed, chickwts))["Residuals", "Mean Sq"]
constexpr double ChickwtsNh = 11.711026615969581;  // R: n <- table(chickwts$feed); length(n) / sum(1 / n)
constexpr double ChickwtsVarMedia = 256.89926834096627;  // R: the mean square / the harmonic mean

std::unique_ptr<TqxGeneral> ChickwtsLevelMeans() {
  const std::vector<std::string> Feeds = {"casein", "horsebean", "linseed", "meatmeal", "soybean", "sunflower"};
  const std::vector<double> Means = {323.583333333333, 160.2, 218.75, 276.909090909091, 246.428571428571,
                                     328.916666666667};   // R: tapply(weight, feed, mean)
  const std::vector<double> Counts = {12, 10, 12, 11, 14, 12};   // R: table(feed)
  auto L = std::make_unique<TqxGeneral>(6, 2);
  for (int i = 1; i <= 6; ++i) {
    L->SetRowName(i, Feeds[static_cast<std::size_t>(i) - 1]);
    L->Set(i, 1, Means[static_cast<std::size_t>(i) - 1]);
    L->Set(i, 2, Counts[static_cast<std::size_t>(i) - 1]);
  }
  L->SetColNames({"weight", "weight_n"});
  return L;
}

TEST_F(MeansTestsTest, ChickwtsUnequalCountsVarianceOfAMean) {
  auto D = MeansChickwts();
  // Through the grid, as the wizard runs it: the row as the output shows it (7 digits).
  Run(*D, "weight ~ feed");
  M->RunTests({{"Tukey", "feed", "", "  5 %", ""}}, {}, {});
  EXPECT_TRUE(Notes.Notices().empty());
  const std::vector<double> Shown = MeansInfoRow(Output, "InfTeste");
  ASSERT_EQ(Shown.size(), 6u);   // Variancia, VarMedia, GLib, NivSig, nObs, VarContr
  EXPECT_NEAR(Shown[0], ChickwtsMS, 5e-7 * ChickwtsMS);
  EXPECT_NEAR(Shown[1], ChickwtsVarMedia, 5e-7 * ChickwtsVarMedia);
  EXPECT_EQ(Shown[2], 65);                      // R: the residual degrees of freedom
  EXPECT_NEAR(Shown[4], ChickwtsNh, 5e-7 * ChickwtsNh);
  EXPECT_NEAR(Shown[5], 2 * ChickwtsVarMedia, 5e-7 * 2 * ChickwtsVarMedia);
  // The row's values in full, from the variance of a mean the term list hands over (the mean
  // square over the first level's count, casein's 12) and the level means of R's tapply.
  TqxComparisonResult R = PairwiseComparisons(*M, 1, *ChickwtsLevelMeans(), ChickwtsMS / 12, 65, ChickwtsMS, 0.05, 1);
  ASSERT_NE(R.Info, nullptr);
  EXPECT_NEAR(R.Info->Get(1, 2), ChickwtsVarMedia, 1e-12);
  EXPECT_NEAR(R.Info->Get(1, 5), ChickwtsNh, 1e-12);
  EXPECT_NEAR(R.Info->Get(1, 6), 2 * ChickwtsVarMedia, 1e-12);
}

// The same model: the contrasts and the polynomial regression print the comparisons' VarMedia,
// the residual mean square over the harmonic mean of the counts, not over the first count.
TEST_F(MeansTestsTest, ChickwtsEverySummaryPrintsOneVarianceOfAMean) {
  const auto L = ChickwtsLevelMeans();
  // The one routine, from the variance of a mean the term list hands over (MS over casein's 12).
  const TqxMeansCount C = MeansCount(*L, 1, ChickwtsMS / 12);
  EXPECT_FALSE(C.AllEqual);
  EXPECT_NEAR(C.n, ChickwtsNh, 1e-12);
  EXPECT_NEAR(C.VarMedia, ChickwtsVarMedia, 1e-12);
  // Equal counts keep the term list's value.
  EXPECT_EQ(MeansCount(*MeansMatrix({"a", "b"}, {1, 2}, 10), 1, 0.5).VarMedia, 0.5);

  // Each summary as the output shows it (7 digits): the comparisons and the contrasts of the grid,
  // then the polynomial regression of the same means on the levels 1 to 6.
  auto D = MeansChickwts();
  Run(*D, "weight ~ feed");
  M->RunTests({{"Tukey", "feed", "", "  5 %", ""}}, {{"F", "feed", "", "", ""}}, {});
  EXPECT_TRUE(Notes.Notices().empty());
  TqxDFVec Levels(6);
  for (int i = 1; i <= 6; ++i) Levels.Set(i, i);
  PolynomialRegression(*M, *L, 1, 2, ChickwtsMS / 12, 65, ChickwtsMS, Levels);
  const std::vector<double> Shown = MeansInfoRow(Output, "InfTeste");
  // Variancia, VarMedia, GLib, NivSig, nObs, VarContr; Variancia, VarMedia, nObs, GLib, ValCrit;
  // Variancia, VarMedia, nObs, GLib, OrdMax.
  ASSERT_EQ(Shown.size(), 16u);
  for (std::size_t At : {1u, 7u, 12u}) EXPECT_NEAR(Shown[At], ChickwtsVarMedia, 5e-7 * ChickwtsVarMedia) << At;
  for (std::size_t At : {0u, 6u, 11u}) EXPECT_NEAR(Shown[At], ChickwtsMS, 5e-7 * ChickwtsMS) << At;
}

// ---- Contrasts ---------------------------------------------------------------------------------

TEST_F(MeansTestsTest, PlantGrowthContrastsFAndScheffe) {
  auto Means = MeansMatrix({"ctrl", "trt1", "trt2"}, {5.032, 4.661, 5.526}, 10);
  TqxGeneral C(3, 2);
  const double Coef[3][2] = {{2, 0}, {-1, 1}, {-1, -1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) C.Set(i, j, Coef[i - 1][j - 1]);
  auto F = Contrasts(*M, 2, *Means, MeansPlantMS / 10, 27, MeansPlantMS, 1, C);
  ASSERT_NE(F, nullptr);
  struct Row {
    double L, SQ, F, P, Lo, Hi;
  };
  // R by hand: L = sum c m, SQ = L^2/sum(c^2/10), F = SQ/MS, pf(F, 1, 27, lower = FALSE),
  // L -+ qt(0.975, 27) sqrt(MS sum(c^2/10)).
  const Row Rows[] = {{-0.123, 0.025215, 0.0648874533100643, 0.800861742724195, -1.11375490579202, 0.867754905792018},
                      {-0.865, 3.741125, 9.62728827145021, 0.00445923593820546, -1.43701261155996, -0.292987388440037}};
  for (int i = 1; i <= 2; ++i) {
    const Row& E = Rows[i - 1];
    EXPECT_NEAR(F->Get(i, 1), E.L, 1e-12);
    MeansExpectRel(F->Get(i, 2), E.SQ, 1e-9);
    MeansExpectRel(F->Get(i, 4), E.F, 1e-9);
    MeansExpectRel(F->Get(i, 5), E.P, 1e-9);
    MeansExpectRel(F->Get(i, 6), E.Lo, 1e-9);
    MeansExpectRel(F->Get(i, 7), E.Hi, 1e-9);
  }
  auto S = Contrasts(*M, 1, *Means, MeansPlantMS / 10, 27, MeansPlantMS, 1, C);
  // R: L -+ sqrt(2 qf(0.95, 2, 27)) sqrt(MS sum(c^2/10)).
  MeansExpectRel(S->Get(1, 6), -1.37363259592368, 1e-9);
  MeansExpectRel(S->Get(1, 7), 1.12763259592368, 1e-9);
  MeansExpectRel(S->Get(2, 6), -1.58705306591386, 1e-9);
  MeansExpectRel(S->Get(2, 7), -0.142946934086145, 1e-9);
  EXPECT_FALSE(MeansOutputHas(Output, "ortogonais"));
  // R: L -+ sqrt(MS) qtukey(0.95, 3, 27) H, H = sum |c| / sqrt(10) / 2 (orthogonal, equal counts).
  auto T = Contrasts(*M, 3, *Means, MeansPlantMS / 10, 27, MeansPlantMS, 1, C);
  MeansExpectRel(T->Get(1, 6), -1.50543210282092, 1e-8);
  MeansExpectRel(T->Get(2, 7), -0.173783948589541, 1e-8);
  // R: L - qt(1 - 0.05/4, 27) sqrt(MS sum(c^2/10)) (two contrasts).
  auto B = Contrasts(*M, 0, *Means, MeansPlantMS / 10, 27, MeansPlantMS, 1, C);
  MeansExpectRel(B->Get(1, 6), -1.26903750963264, 1e-9);
  MeansExpectRel(B->Get(2, 6), -1.52666506468781, 1e-9);
}

TEST_F(MeansTestsTest, ContrastWarningsAndDegenerateColumns) {
  auto Means = MeansMatrix({"a", "b", "c"}, {1, 2, 4}, 4);
  TqxGeneral C(3, 4);
  // (1, 0, -1), (1, 1, -2), an all-zero column and (1, 1, 1), which is no contrast.
  const double Coef[3][4] = {{1, 1, 0, 1}, {0, 1, 0, 1}, {-1, -2, 0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) C.Set(i, j, Coef[i - 1][j - 1]);
  auto T = Contrasts(*M, 2, *Means, 0.5, 9, 2, 1, C);
  ASSERT_NE(T, nullptr);
  EXPECT_TRUE(MeansOutputHas(Output, "Colunas 1 e 2\n\r não definem contrastes ortogonais"));
  EXPECT_TRUE(MeansOutputHas(Output, "Coluna 4 não define um contraste"));
  EXPECT_FALSE(MeansOutputHas(Output, "Coluna 3 não define"));
  EXPECT_NEAR(T->Get(4, 1), 7, 1e-12);  // by hand: 1 + 2 + 4, still computed
  EXPECT_EQ(T->Get(3, 2), MissValue);  // no division by the zero sum of squares
  EXPECT_EQ(T->Get(3, 4), MissValue);

  TqxGeneral Wrong(2, 1);
  EXPECT_EQ(Contrasts(*M, 2, *Means, 0.5, 9, 2, 1, Wrong), nullptr);
  ASSERT_FALSE(Notes.Notices().empty());
  EXPECT_EQ(Notes.Notices().back().Text, ContrastsRowCountMessage);
}

TEST(MeansContrastRange, HalfSumAndLargerPart) {
  TqxGeneral C(3, 1);
  C.Set(1, 1, 2), C.Set(2, 1, -1), C.Set(3, 1, -1);
  TqxDFVec N(3);
  for (int i = 1; i <= 3; ++i) N.Set(i, 4);
  // By hand: (2 + 1 + 1)/2/2 = 1; positive part 2/2 = 1, negative part 2/2 = 1.
  EXPECT_DOUBLE_EQ(ContrastRangeFactor(C, N, 1, true), 1.0);
  EXPECT_DOUBLE_EQ(ContrastRangeFactor(C, N, 1, false), 1.0);
  N.Set(1, 1);
  // Positive 2/1 = 2 beats the negative 1/2 + 1/2.
  EXPECT_DOUBLE_EQ(ContrastRangeFactor(C, N, 1, false), 2.0);
}

// ---- Polynomial regression ---------------------------------------------------------------------

std::unique_ptr<TqxDataSet> MeansToothGrowth() {
  // R: ToothGrowth$len, in the order of the rows (dose 0.5, 1, 2 by tens within each supplement).
  const std::vector<double> Len = {4.2,  11.5, 7.3,  5.8,  6.4,  10,   11.2, 11.2, 5.2,  7,    16.5, 16.5, 15.2, 17.3, 22.5,
                                   17.3, 13.6, 14.5, 18.8, 15.5, 23.6, 18.5, 33.9, 25.5, 26.4, 32.5, 26.7, 21.5, 23.3, 29.5,
                                   15.2, 21.5, 17.6, 9.7,  14.5, 10,   8.2,  9.4,  16.5, 9.7,  19.7, 23.3, 23.6, 26.4, 20,
                                   25.2, 25.8, 21.2, 14.5, 27.3, 25.5, 26.4, 22.4, 24.5, 24.8, 30.9, 26.4, 27.3, 29.4, 23};
  auto D = qxfix::NumericDataSet("TG", {{"len", Len}});
  auto Dose = std::make_unique<TqxQuantitative>("dose", "", 8);
  Dose->AddLevel("0.5");
  Dose->AddLevel("1");
  Dose->AddLevel("2");
  Dose->SetLevelValue("0.5", 0.5);
  Dose->SetLevelValue("1", 1);
  Dose->SetLevelValue("2", 2);
  D->AppendCol(std::move(Dose));
  for (int i = 0; i < 60; ++i) D->Set(i + 1, 2, (i % 30) / 10);
  return D;
}

TEST_F(MeansTestsTest, ToothGrowthPolynomialDegreeTwo) {
  auto D = MeansToothGrowth();
  Run(*D, "len ~ dose");
  auto& Model = *M->Model;
  M->Options.set(40);
  // The error term and the level means the grid row would give.
  std::unique_ptr<TqxDFVec> MS, GL;
  Model.Terms->ErrorFromExpression("", MS, GL);
  auto Means = MeansMatrix({"0.5", "1", "2"}, {10.605, 19.735, 26.1}, 20);
  Means->SetName("dose");
  TqxDFVec Values(3);
  Values.Set(1, 0.5), Values.Set(2, 1), Values.Set(3, 2);
  TqxPolynomialResult R = PolynomialRegression(*M, *Means, 1, 2, MS->Get(1) / 20, GL->Get(1), MS->Get(1), Values);
  const TqxDataSet& Q = *R.Table;
  // R: anova(lm(len ~ factor(dose))), anova(lm(len ~ dose + I(dose^2))) on ToothGrowth.
  ASSERT_EQ(Q.GetNRows(), 4);
  EXPECT_EQ(Q.GetRowName(1), "dose");
  EXPECT_EQ(Q.Get(1, 1), 2);
  MeansExpectRel(Q.Get(1, 2), 2426.434333333, 1e-9);
  EXPECT_EQ(Q.GetRowName(2), "Linear");
  MeansExpectRel(Q.Get(2, 2), 2224.304297619, 1e-9);
  MeansExpectRel(Q.Get(2, 3), 123.5995661469, 1e-9);
  MeansExpectRel(Q.Get(2, 5), 91.6696680006, 1e-9);
  EXPECT_EQ(Q.GetRowName(3), "Quadr");
  MeansExpectRel(Q.Get(3, 2), 202.1300357143, 1e-9);
  MeansExpectRel(Q.Get(3, 3), 11.23190956663, 1e-9);
  MeansExpectRel(Q.Get(3, 4), 0.001432176951628, 1e-6);
  MeansExpectRel(Q.Get(3, 5), 100, 1e-9);
  EXPECT_EQ(Q.GetRowName(4), "Resíduo");
  EXPECT_EQ(Q.Get(4, 1), 57);
  MeansExpectRel(Q.Get(4, 2), 1025.775, 1e-9);
  // R: coef(lm(means ~ x)) and coef(lm(means ~ x + I(x^2))).
  const TqxGeneral& Mo = *R.Model;
  EXPECT_EQ(Mo.GetRowName(2), "Linear");
  EXPECT_EQ(Mo.GetRowName(3), "Quadrático");
  MeansExpectRel(Mo.Get(2, 1), 7.4225, 1e-9);
  MeansExpectRel(Mo.Get(2, 2), 9.76357142857143, 1e-9);
  MeansExpectRel(Mo.Get(3, 1), -2.49, 1e-9);
  MeansExpectRel(Mo.Get(3, 2), 30.155, 1e-9);
  MeansExpectRel(Mo.Get(3, 3), -7.93, 1e-9);
  // 51 abscissas from 0.5 to 2; the quadratic passes through the three means.
  ASSERT_EQ(Charts.Calls().size(), 1u);
  const TqxChartCall& Call = Charts.Calls()[0];
  ASSERT_EQ(Call.X.size(), 51u);
  EXPECT_EQ(Call.X.front(), 0.5);
  EXPECT_EQ(Call.X.back(), 2);
  MeansExpectRel(Call.Rows.at(1).back(), 26.1, 1e-12);

  // Degree 5 of 3 levels: degrees 1 and 2 only, no "Desvio" row.
  auto Again = MeansMatrix({"0.5", "1", "2"}, {10.605, 19.735, 26.1}, 20);
  Again->SetName("dose");
  TqxPolynomialResult R5 = PolynomialRegression(*M, *Again, 1, 5, MS->Get(1) / 20, GL->Get(1), MS->Get(1), Values);
  ASSERT_EQ(R5.Table->GetNRows(), 4);
  EXPECT_EQ(R5.Table->GetRowName(4), "Resíduo");
  EXPECT_EQ(R5.Model->GetNRows(), 3);
}

TEST_F(MeansTestsTest, BlocksOfTheGroupVariables) {
  // R's warpbreaks (wool A/B, tension L/M/H; 9 rows per cell), tension compared within each wool.
  std::vector<double> Breaks = {26, 30, 54, 25, 70, 52, 51, 26, 67, 18, 21, 29, 17, 12, 18, 35, 30, 36,
                                36, 21, 24, 18, 10, 43, 28, 15, 26, 27, 14, 29, 19, 29, 31, 41, 20, 44,
                                42, 26, 19, 16, 39, 28, 21, 39, 29, 20, 21, 24, 17, 13, 15, 15, 16, 28};
  std::vector<int> Wool, Tension;
  for (int i = 0; i < 54; ++i) {
    Wool.push_back(i / 27);
    Tension.push_back((i % 27) / 9);
  }
  auto D = MakeData("W", {{"breaks", Breaks}}, {{"wool", {"A", "B"}, Wool}, {"tension", {"L", "M", "H"}, Tension}});
  Run(*D, "breaks ~ wool*tension");
  M->Options.set(34);
  M->RunTests({{"Tukey", "tension", "wool", "  5 %", ""}}, {}, {});
  EXPECT_TRUE(Notes.Notices().empty());
  // Two blocks, each with its "Comp" and "GrupHomog"; the block text names the group level.
  ASSERT_EQ(Stored.Objects.size(), 4u);
  EXPECT_TRUE(MeansOutputHas(Output, "tension fixando wool = A"));
  EXPECT_TRUE(MeansOutputHas(Output, "tension fixando wool = B"));
  // By hand from R's tapply(breaks, list(tension, wool), mean): wool A's largest mean is L (44.5556).
  auto* G = dynamic_cast<TqxDataSet*>(Stored.Objects[1].get());
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->GetRowName(1), "L");
  EXPECT_NEAR(G->Get(1, 1), 401.0 / 9, 1e-12);
}

TEST_F(MeansTestsTest, PolynomialGridRows) {
  auto D = MeansToothGrowth();
  Run(*D, "len ~ dose");
  M->Options.set(38);
  M->RunTests({}, {}, {{"dose", "", "", "5"}});
  EXPECT_TRUE(Notes.Notices().empty());
  // Degree 5 asked of 3 levels: degrees 1 and 2 fitted ("Medias": values, means, counts and two
  // fitted rows with their deviations).
  ASSERT_EQ(Stored.Objects.size(), 1u);
  auto* Med = dynamic_cast<TqxGeneral*>(Stored.Objects[0].get());
  ASSERT_NE(Med, nullptr);
  EXPECT_EQ(Med->GetNRows(), 7);
  EXPECT_TRUE(MeansOutputHas(Output, "OrdMax"));
  EXPECT_FALSE(MeansOutputHas(Output, "Desvio\""));

  Notes.Clear();
  auto P = MeansPlantGrowth();
  M = std::make_unique<TqxLMManager>();
  M->Output = &Output;
  Run(*P, "weight ~ group");
  M->RunTests({}, {}, {{"group", "", "", "2"}});
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "Fator < group > deve ser quantitativo");
}

TEST_F(MeansTestsTest, DeviationRowCompletesTheShares) {
  // Means 1, 3, 4, 8 at 1..4, two each, MS 1 on 4 df, degree 2. R: anova(lm(m ~ x + I(x^2) +
  // I(x^3), weights = 2)) gives 48.4, 2, 1.6; the between SS 52.
  auto Means = MeansMatrix({"1", "2", "3", "4"}, {1, 3, 4, 8}, 2);
  Means->SetName("x");
  TqxDFVec Values(4);
  for (int i = 1; i <= 4; ++i) Values.Set(i, i);
  TqxPolynomialResult R = PolynomialRegression(*M, *Means, 1, 2, 0.5, 4, 1, Values);
  const TqxDataSet& Q = *R.Table;
  ASSERT_EQ(Q.GetNRows(), 5);
  const char* Names[] = {"x", "Linear", "Quadr", "Desvio", "Resíduo"};
  const double GL[] = {3, 1, 1, 1, 4}, SQ[] = {52, 48.4, 2, 1.6, 4};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Q.GetRowName(i), Names[i - 1]);
    EXPECT_EQ(Q.Get(i, 1), GL[i - 1]);
    EXPECT_NEAR(Q.Get(i, 2), SQ[i - 1], 1e-12);
  }
  EXPECT_NEAR(Q.Get(3, 5), 100 * 50.4 / 52, 1e-10);  // by hand: running share after "Quadr"
  EXPECT_NEAR(Q.Get(4, 5), 100 * 1.6 / 52, 1e-10);   // "Desvio" makes the column add up to 100
}

TEST_F(MeansTestsTest, EqualMeansGiveMissingShares) {
  auto Means = MeansMatrix({"1", "2", "3"}, {5, 5, 5}, 4);
  Means->SetName("x");
  TqxDFVec Values(3);
  Values.Set(1, 1), Values.Set(2, 2), Values.Set(3, 3);
  TqxPolynomialResult R = PolynomialRegression(*M, *Means, 1, 1, 0.25, 9, 1, Values);
  EXPECT_EQ(R.Table->Get(2, 5), MissValue);
  EXPECT_EQ(R.Table->Get(3, 5), MissValue);  // "Desvio"
}

// ---- Bad grid rows -----------------------------------------------------------------------------

TEST_F(MeansTestsTest, BadRowsTellTheUserAndLeaveEarlierResults) {
  auto D = MeansPlantGrowth();
  Run(*D, "weight ~ group");
  TqxTabVar Vars;
  M->VarTable = &Vars;
  M->Options.set(36);
  M->RunTests({}, {{"F", "group", "", "", ""}, {"F", "group", "", "", "NaoExiste"}, {"F", "group", "", "XYZ", ""}}, {});
  // The first row (Helmert contrasts of the factor) stored its table; the others only told.
  ASSERT_EQ(Stored.Objects.size(), 1u);
  ASSERT_EQ(Notes.Notices().size(), 2u);
  EXPECT_NE(Notes.Notices()[0].Text.find("NaoExiste"), std::string::npos);
  EXPECT_EQ(Notes.Notices()[0].Kind, TqxNoticeKind::Error);

  // A factor of user contrasts without its matrix.
  Notes.Clear();
  auto* G = dynamic_cast<TqxFactor*>(M->MFrame(0).GetStruct().ColByName("group"));
  ASSERT_NE(G, nullptr);
  G->SetContrType(ctUsuario);
  M->RunTests({}, {{"F", "group", "", "", ""}}, {});
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, ContrastsNoMatrixMessage);
  EXPECT_EQ(Stored.Objects.size(), 1u);
}

}  // namespace
