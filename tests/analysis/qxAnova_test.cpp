#include "qxAnova.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../core/qxNistTestSupport.h"
#include "LinearModelTestSupport.h"
#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxNotifier.h"
#include "qxTerms.h"

using namespace qxlm;

namespace {

class AnovaTest : public ::testing::Test {
protected:
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope{Notes};
  TqxBXML_Output Output;
  std::unique_ptr<TqxLMManager> M = std::make_unique<TqxLMManager>();

  void SetUp() override { M->Output = &Output; }
  // Evaluates Formula on D and runs the analysis of group 1 with the tests of its kind.
  void Run(TqxDataSet& D, const std::string& Formula, bool UserTests = false, bool Univariate = true) {
    M->SetDataSet(&D);
    M->ModelText = Formula;
    M->Options.set(2, Univariate);
    M->EvaluateModel();
    ASSERT_EQ(M->Failed, 0);
    M->FrameIndex = 0;
    M->CreateAnova();
    ASSERT_NE(M->Model, nullptr);
    if (Univariate) M->TestTerms(UserTests);
  }
  const TqxTerm& Term(const std::string& Name) const { return M->TermsOf(0).TermByName(Name); }
  const TqxTerm& Residual() const { return M->TermsOf(0).GetTerm(M->TermsOf(0).ResidualIndex()); }
};

bool AnovaOutputHas(const TBXML_Output& Output, const std::string& Text) {
  for (int b = 0; b < Output.BlockCount(); ++b)
    for (const std::string& L : Output.Block(b).Lines)
      if (L.find(Text) != std::string::npos) return true;
  return false;
}

void AnovaExpectRel(double Actual, double Expected, double Tol) {
  EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << "expected " << Expected;
}

// ---- NIST StRD one-way analyses ----------------------------------------------------------------

struct AnovaNistFile {
  std::vector<double> Y;
  std::vector<int> Group;
  double BetweenSS = 0, WithinSS = 0, F = 0, BetweenDF = 0, WithinDF = 0;
};

// Certified lines by their labels ("Between", "Within"); data after the "Data:" line that names
// the columns (the first "Data:" line is the description).
bool AnovaReadNist(const std::string& Name, AnovaNistFile& R) {
  std::ifstream In(NistDir() / Name);
  if (!In) return false;
  std::string Line;
  bool InData = false;
  int DataLines = 0;
  while (std::getline(In, Line)) {
    std::istringstream S(Line);
    std::string First;
    S >> First;
    if (First == "Between" || First == "Within") {
      std::string Word;
      S >> Word;  // the source's second word
      double DF = 0, SS = 0, MS = 0, F = 0;
      S >> DF >> SS >> MS;
      if (First == "Between") {
        S >> F;
        R.BetweenDF = DF, R.BetweenSS = SS, R.F = F;
      } else {
        R.WithinDF = DF, R.WithinSS = SS;
      }
      continue;
    }
    if (First == "Data:") {
      if (++DataLines == 2) InData = true;
      continue;
    }
    if (!InData || First.empty()) continue;
    double G = 0, Y = 0;
    std::istringstream S2(Line);
    if (S2 >> G >> Y) {
      R.Group.push_back(static_cast<int>(G) - 1);
      R.Y.push_back(Y);
    }
  }
  return !R.Y.empty();
}

TEST_F(AnovaTest, NistOneWayCertifiedValues) {
  struct Case {
    const char* File;
    double MinLRE;  // digits required on the between and within SS and on F (0: see below)
  };
  // NIST StRD analysis of variance, certified values read from the files.
  const Case Cases[] = {{"SiRstv.dat", 12}, {"AtmWtAg.dat", 8}, {"SmLs01.dat", 13}, {"SmLs02.dat", 13},
                        {"SmLs03.dat", 13}, {"SmLs04.dat", 8},  {"SmLs05.dat", 8},  {"SmLs06.dat", 8},
                        {"SmLs07.dat", 0},  {"SmLs08.dat", 0},  {"SmLs09.dat", 0}};
  if (!std::filesystem::exists(NistDir() / "SiRstv.dat")) QX_NIST_UNAVAILABLE();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    AnovaNistFile R;
    ASSERT_TRUE(AnovaReadNist(C.File, R));
    int K = 0;
    for (int g : R.Group) K = std::max(K, g + 1);
    TFactorSpec Fac{"G", {}, R.Group};
    for (int g = 1; g <= K; ++g) Fac.Levels.push_back(std::to_string(g));
    auto D = MakeData("N", {{"y", R.Y}}, {Fac});
    M = std::make_unique<TqxLMManager>();
    Run(*D, "y ~ G");
    EXPECT_EQ(M->Kind, 0);
    const TqxTerm& B = Term("G");
    EXPECT_EQ(B.DF, R.BetweenDF);
    EXPECT_EQ(Residual().DF, R.WithinDF);
    const double Between = B.GetSS(1), Within = Residual().GetSS(1);
    const double F = B.F->Get(1);
    std::cout << C.File << " LRE between " << NistLRE(Between, R.BetweenSS) << ", within "
              << NistLRE(Within, R.WithinSS) << ", F " << NistLRE(F, R.F) << "\n";
    if (C.MinLRE > 0) {
      EXPECT_GE(NistLRE(Between, R.BetweenSS), C.MinLRE);
      EXPECT_GE(NistLRE(Within, R.WithinSS), C.MinLRE);
      EXPECT_GE(NistLRE(F, R.F), C.MinLRE);
    } else {
      // 13 common leading digits: the cell means keep about four digits of their deviations,
      // so the between SS keeps at least 2.5; the within SS stays sane.
      EXPECT_GE(NistLRE(Between, R.BetweenSS), 2.5);
      EXPECT_GE(Within, 0.0);
    }
  }
}

// ---- Balanced two-way: R's warpbreaks ----------------------------------------------------------

std::unique_ptr<TqxDataSet> AnovaWarpbreaks() {
  // R: warpbreaks (breaks, wool A/B, tension L/M/H), 54 rows.
  std::vector<double> Breaks = {26, 30, 54, 25, 70, 52, 51, 26, 67, 18, 21, 29, 17, 12, 18, 35, 30, 36,
                                36, 21, 24, 18, 10, 43, 28, 15, 26, 27, 14, 29, 19, 29, 31, 41, 20, 44,
                                42, 26, 19, 16, 39, 28, 21, 39, 29, 20, 21, 24, 17, 13, 15, 15, 16, 28};
  std::vector<int> Wool, Tension;
  for (int i = 0; i < 54; ++i) {
    Wool.push_back(i / 27);
    Tension.push_back((i % 27) / 9);
  }
  return MakeData("W", {{"breaks", Breaks}}, {{"wool", {"A", "B"}, Wool}, {"tension", {"L", "M", "H"}, Tension}});
}

TEST_F(AnovaTest, WarpbreaksTwoWay) {
  auto D = AnovaWarpbreaks();
  Run(*D, "breaks ~ wool*tension");
  EXPECT_EQ(M->Kind, 0);
  struct Row {
    const char* Term;
    double DF, SS, F, P;
  };
  // R: anova(lm(breaks ~ wool*tension, warpbreaks))
  const Row Rows[] = {{"WOOL", 1, 450.666666667, 3.76529, 0.05821298},
                      {"TENSION", 2, 2034.259259259, 8.49805, 0.00069262},
                      {"WOOL.TENSION", 2, 1002.777777778, 4.18907, 0.02104419}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Term);
    const TqxTerm& T = Term(R.Term);
    EXPECT_EQ(T.DF, R.DF);
    AnovaExpectRel(T.GetSS(1), R.SS, 1e-9);
    AnovaExpectRel(T.F->Get(1), R.F, 1e-5);
    AnovaExpectRel(T.PValue->Get(1), R.P, 1e-5);
  }
  EXPECT_EQ(Residual().DF, 48);
  AnovaExpectRel(Residual().GetSS(1), 5745.111111111, 1e-9);  // R: Residuals Sum Sq
  // The coefficient table: one row per contrast column, whose SQ add up to the term's SS, each
  // with 1 df (by hand from the orthogonal decomposition).
  auto& A = dynamic_cast<TqxBAnova&>(*M->Model);
  ASSERT_EQ(A.Results.size(), 1u);
  const TqxMatrix& C = *A.Results[0];
  ASSERT_EQ(C.GetNRows(), 6);
  EXPECT_EQ(C.GetRowName(1), "Intcp");
  EXPECT_NEAR(C.Get(1, 1), 28.1481481481481, 1e-12);  // R: mean(warpbreaks$breaks)
  AnovaExpectRel(C.Get(5, 3) + C.Get(6, 3), 1002.777777778, 1e-9);
  EXPECT_EQ(C.Get(5, 2), 1);
}

TEST_F(AnovaTest, CellTermWithoutMarginsTakesTheSweepPath) {
  auto D = AnovaWarpbreaks();
  Run(*D, "breaks ~ wool.tension");
  // The indicator columns are not orthogonal to the intercept: the complete unbalanced class.
  EXPECT_EQ(M->Kind, 2);
  const TqxTerm& T = Term("WOOL.TENSION");
  EXPECT_EQ(T.DF, 5);                                          // R: anova(lm(breaks ~ wool:tension))
  AnovaExpectRel(T.GetSS(1), 3487.703703704, 1e-9);            // R: Sum Sq
  EXPECT_EQ(Residual().DF, 48);
  AnovaExpectRel(Residual().GetSS(1), 5745.111111111, 1e-9);  // R: Residuals
  const auto Lines = qxfix::PropertyLines(Output);
  bool Found = false;
  for (const auto& L : Lines) Found = Found || (L.first == "Classe Utilizada:" && L.second == ModelKindDescription(2));
  EXPECT_TRUE(Found);
}

// ---- Unbalanced two-way ------------------------------------------------------------------------

std::unique_ptr<TqxDataSet> AnovaUnbalanced(bool DropCell23) {
  const std::vector<double> Y = {10.53, 11.65, 11.80, 12.05, 13.36, 15.38, 17.78,
                                 14.79, 14.69, 13.31, 14.75, 16.72, 16.09, 16.82};
  const std::vector<int> A = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
  const std::vector<int> B = {0, 0, 1, 1, 1, 2, 2, 0, 0, 1, 1, 1, 2, 2};
  std::vector<double> YY;
  std::vector<int> AA, BB;
  for (std::size_t i = 0; i < Y.size(); ++i) {
    if (DropCell23 && A[i] == 1 && B[i] == 2) continue;
    YY.push_back(Y[i]);
    AA.push_back(A[i]);
    BB.push_back(B[i]);
  }
  return MakeData("U", {{"y", YY}}, {{"A", {"a1", "a2"}, AA}, {"B", {"b1", "b2", "b3"}, BB}});
}

TEST_F(AnovaTest, UnbalancedCompleteEachTermAdjustedForTheOthers) {
  auto D = AnovaUnbalanced(false);
  Run(*D, "y ~ A*B");
  EXPECT_EQ(M->Kind, 2);
  // R: drop-one sums of squares from model.matrix(~A*B) with contr.sum, residual of the full fit.
  const std::pair<const char*, double> Rows[] = {{"A", 13.71837604167}, {"B", 29.74501785714}, {"A.B", 7.62148452381}};
  for (const auto& R : Rows) AnovaExpectRel(Term(R.first).GetSS(1), R.second, 1e-9);
  AnovaExpectRel(Residual().GetSS(1), 11.04358333333, 1e-9);
  EXPECT_EQ(Residual().DF, 8);
  // R: coef(lm(y ~ A*B, contrasts = contr.sum)): (Intercept) and A1.
  auto& A = dynamic_cast<TqxAnova&>(*M->Model);
  AnovaExpectRel(A.Coefficients->Get(1, 1), 14.365833333333335, 1e-12);
  AnovaExpectRel(A.Coefficients->Get(2, 1), -1.008055555555554, 1e-12);
  AnovaExpectRel(A.Coefficients->Get(6, 1), -0.253611111111112, 1e-12);
}

TEST_F(AnovaTest, UnbalancedIncompleteSequentialWithRankDF) {
  auto D = AnovaUnbalanced(true);
  Run(*D, "y ~ A*B");
  EXPECT_EQ(M->Kind, 4);
  struct Row {
    const char* Term;
    double DF, SS;
  };
  // R: anova(lm(y ~ A*B)) without cell (2,3).
  const Row Rows[] = {{"A", 1, 7.754725952}, {"B", 2, 32.934005714}, {"A.B", 1, 0.761626667}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Term);
    EXPECT_EQ(Term(R.Term).DF, R.DF);
    AnovaExpectRel(Term(R.Term).GetSS(1), R.SS, 1e-9);
  }
  EXPECT_EQ(Residual().DF, 7);
  AnovaExpectRel(Residual().GetSS(1), 10.777133333, 1e-9);
  AnovaExpectRel(Residual().MS->Get(1), 1.5395904762, 1e-9);  // R: Residuals Mean Sq
  // The aliased interaction column is announced.
  EXPECT_TRUE(AnovaOutputHas(Output, "não pode ser operada"));
  // R: coef(lm(y ~ A*B)): (Intercept) 11.09, A2 3.65, B3 5.49.
  auto& A = dynamic_cast<TqxAnova&>(*M->Model);
  AnovaExpectRel(A.Coefficients->Get(1, 1), 11.09, 1e-12);
  AnovaExpectRel(A.Coefficients->Get(2, 1), 3.65, 1e-12);
  AnovaExpectRel(A.Coefficients->Get(4, 1), 5.49, 1e-12);
  // Fitted values are the cell means (saturated in the observed cells): by hand 10.53 - 11.09.
  const TqxDataSet& F = M->MFrame(0);
  EXPECT_NEAR(F.Get(1, F.GetStruct().IndexOf("y_R")), -0.56, 1e-12);
  EXPECT_NEAR(F.Get(12, F.GetStruct().IndexOf("y_E")), (13.31 + 14.75 + 16.72) / 3, 1e-12);
}

TEST_F(AnovaTest, WeightsTakeTheUnbalancedPath) {
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TqxDataSet>()> Data;
    std::vector<double> Weights;
    int Kind;
    std::vector<std::pair<const char*, double>> SS;
    double ResidualSS, ResidualDF;
  };
  std::vector<double> W54;
  for (int i = 0; i < 54; ++i) W54.push_back(1 + i % 3);
  const Case Cases[] = {
      // R: drop-one weighted residual sums of squares from model.matrix(~wool*tension) with
      // contr.sum, weights rep(1:3, 18).
      {"balanced", [] { return AnovaWarpbreaks(); }, W54, 2,
       {{"WOOL", 1323.0}, {"TENSION", 5240.96296296296}, {"WOOL.TENSION", 2454.88888888889}}, 11013.6666666667, 48},
      // R: anova(lm(y ~ A*B, weights = c(1,2,1,3,1,2,1,2,1,1,2,3))) without cell (2,3).
      {"incomplete", [] { return AnovaUnbalanced(true); }, {1, 2, 1, 3, 1, 2, 1, 2, 1, 1, 2, 3}, 4,
       {{"A", 23.67722747475}, {"B", 42.95924822418}, {"A.B", 0.05904096774}}, 16.62296333333, 7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = C.Data();
    auto WCol = std::make_unique<TqxNumeric>("w", "", 15, 8);
    D->AppendCol(std::move(WCol));
    for (std::size_t i = 0; i < C.Weights.size(); ++i) D->Set(static_cast<int>(i) + 1, D->GetNCols(), C.Weights[i]);
    M = std::make_unique<TqxLMManager>();
    M->Output = &Output;
    M->WeightVar = "w";
    Run(*D, D->GetName() == "W" ? "breaks ~ wool*tension" : "y ~ A*B");
    EXPECT_EQ(M->Kind, C.Kind);
    for (const auto& R : C.SS) AnovaExpectRel(Term(R.first).GetSS(1), R.second, 1e-9);
    AnovaExpectRel(Residual().GetSS(1), C.ResidualSS, 1e-9);
    EXPECT_EQ(Residual().DF, C.ResidualDF);
  }
}

// ---- Balanced covariance analysis --------------------------------------------------------------

std::unique_ptr<TqxDataSet> AnovaCovariance() {
  const std::vector<double> Y = {36, 41, 39, 42, 49, 40, 48, 39, 45, 44, 35, 37, 42, 34, 32};
  const std::vector<double> X = {20, 25, 24, 25, 32, 22, 28, 22, 30, 28, 21, 23, 26, 21, 15};
  std::vector<int> G;
  for (int i = 0; i < 15; ++i) G.push_back(i / 5);
  return MakeData("C", {{"y", Y}, {"x", X}}, {{"M", {"1", "2", "3"}, G}});
}

TEST_F(AnovaTest, BalancedCovariance) {
  auto D = AnovaCovariance();
  Run(*D, "y ~ M + x");
  EXPECT_EQ(M->Kind, 1);
  // R: drop1(lm(y ~ x + M), test = "F"); anova for the regression row.
  const TqxTerm& R = Term("REGRESSÃO");
  EXPECT_EQ(R.DF, 1);
  AnovaExpectRel(R.GetSS(1), 178.014110429, 1e-9);
  EXPECT_EQ(Term("M").DF, 2);
  AnovaExpectRel(Term("M").GetSS(1), 13.283850623, 1e-9);
  EXPECT_EQ(Residual().DF, 11);
  AnovaExpectRel(Residual().GetSS(1), 27.985889571, 1e-9);
  auto& A = dynamic_cast<TqxUBAncova&>(*M->Model);
  AnovaExpectRel(A.Slopes().at(0).at(0), 0.9539877300613, 1e-12);  // R: coef x
  // R: summary(lm(y ~ M + x, contrasts = list(M = the Helmert columns (-1, 1, 0), (-1/2, -1/2, 1)))).
  ASSERT_FALSE(A.Results.empty());
  const TqxMatrix& C = *A.Results[0];
  struct Row {
    const char* Name;
    double Est, SE, P;
  };
  const Row Rows[] = {{"M1", 0.518404907975458, 0.506456612182956, 0.328011988448368},
                      {"M2", -1.401635991820046, 0.671670325554726, 0.0609780628198026},
                      {"x", 0.953987730061349, 0.114048293217360, 4.26446415067542e-06}};
  EXPECT_EQ(C.GetRowName(1), "Intercep");
  AnovaExpectRel(C.Get(1, 1), 17.177096114519458, 1e-12);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(Rows[i].Name);
    EXPECT_TRUE(SameTextFold(C.GetRowName(i + 2), Rows[i].Name)) << C.GetRowName(i + 2);
    AnovaExpectRel(C.Get(i + 2, 1), Rows[i].Est, 1e-11);
    AnovaExpectRel(C.Get(i + 2, 2), Rows[i].SE, 1e-11);
    AnovaExpectRel(C.Get(i + 2, 4), Rows[i].P, 1e-8);
  }
  // R: resid(lm(y ~ x + M))[1].
  const TqxDataSet& F = M->MFrame(0);
  AnovaExpectRel(F.Get(1, F.GetStruct().IndexOf("y_R")), -0.439263803681, 1e-9);
}

TEST_F(AnovaTest, BalancedMultivariateSSPMatrices) {
  auto D = AnovaCovariance();
  // y2 = y + x / 2.
  auto Y2 = std::make_unique<TqxNumeric>("y2", "", 15, 8);
  D->AppendCol(std::move(Y2));
  for (int i = 1; i <= 15; ++i) D->Set(i, D->GetNCols(), D->Get(i, 1) + 0.5 * D->Get(i, 2));
  Run(*D, "y y2 ~ M", false, false);
  EXPECT_EQ(M->Kind, 6);
  // R: summary(manova(cbind(y, y2) ~ M))$SS.
  const TqxMatrix* H = Term("M").SSMatrix();
  const TqxMatrix* E = Residual().SSMatrix();
  ASSERT_NE(H, nullptr);
  ASSERT_NE(E, nullptr);
  const double HE[2][3] = {{140.4, 188.4, 252.933333333333}, {206.0, 299.3, 441.500000000001}};
  for (int k = 0; k < 2; ++k) {
    const TqxMatrix& S = k == 0 ? *H : *E;
    AnovaExpectRel(S.Get(1, 1), HE[k][0], 1e-12);
    AnovaExpectRel(S.Get(2, 1), HE[k][1], 1e-12);
    AnovaExpectRel(S.Get(2, 2), HE[k][2], 1e-12);
  }
}

}  // namespace
