#include "qxLinearModel.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "LinearModelTestSupport.h"
#include "qxConstTypes.h"
#include "qxContrasts.h"
#include "qxNotifier.h"

using namespace qxlm;

namespace {

bool LinearModelTestMissing(double X) { return std::fabs(X - MissValue) < 1E-11; }

// R's PlantGrowth: weight of 10 plants under each of ctrl, trt1, trt2.
std::unique_ptr<TqxDataSet> LinearModelPlantGrowth() {
  const std::vector<double> W = {4.17, 5.58, 5.18, 6.11, 4.50, 4.61, 5.17, 4.53, 5.33, 5.14,
                                 4.81, 4.17, 4.41, 3.59, 5.87, 3.83, 6.03, 4.89, 4.32, 4.69,
                                 6.31, 5.12, 5.54, 5.50, 5.37, 5.29, 4.92, 6.15, 5.80, 5.26};
  std::vector<int> G;
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < 10; ++k) G.push_back(g);
  return MakeData("PG", {{"weight", W}}, {{"group", {"ctrl", "trt1", "trt2"}, G}});
}

// A (2 levels) x B (3 levels), two rows per cell, y = row number.
std::unique_ptr<TqxDataSet> LinearModelTwoByThree() {
  std::vector<double> Y, X;
  std::vector<int> A, B;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 3; ++b)
      for (int r = 0; r < 2; ++r) {
        A.push_back(a);
        B.push_back(b);
        Y.push_back(static_cast<double>(Y.size() + 1));
        X.push_back(static_cast<double>(3 * r + b));
      }
  return MakeData("AB", {{"y", Y}, {"x", X}}, {{"A", {"a1", "a2"}, A}, {"B", {"b1", "b2", "b3"}, B}});
}

class LinearModelTest : public ::testing::Test {
protected:
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope{Notes};
  TqxLMManager M;
  void Evaluate(TqxDataSet& D, const std::string& Formula) {
    M.SetDataSet(&D);
    M.ModelText = Formula;
    M.Options.set(2);
    M.EvaluateModel();
    ASSERT_EQ(M.Failed, 0) << (Notes.Notices().empty() ? "" : Notes.Notices().back().Text);
    M.FrameIndex = 0;
  }
};

TEST_F(LinearModelTest, CodingOfCrossedAndNestedFactors) {
  struct Case {
    const char* Formula;
    std::vector<std::vector<int>> Codes;  // per variable (A, B), per term
    std::vector<double> DF;
    std::vector<std::string> KNames;
  };
  // By hand: A + B + A.B codes every factor by contrasts; in A + A.B, B is coded by contrasts
  // within the indicators of A (A.B's marginal term A is present, B alone is not).
  const Case Cases[] = {
      {"y ~ A + B + A.B", {{1, 0, 1}, {0, 1, 1}}, {1, 2, 2}, {"Intercep", "A1", "B1", "B2", "A1.B1", "A1.B2", "y"}},
      {"y ~ A + A.B", {{1, 2}, {0, 1}}, {1, 4}, {"Intercep", "A1", "A1.B1", "A1.B2", "A2.B1", "A2.B2", "y"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Formula);
    auto D = LinearModelTwoByThree();
    Evaluate(*D, C.Formula);
    TTestAnova A(M);
    A.BuildModelMatrix();
    TqxTermList& T = M.TermsOf(0);
    double Sum = 0;
    for (std::size_t j = 0; j < C.DF.size(); ++j) {
      for (int v = 0; v < 2; ++v)
        EXPECT_EQ(A.Incidence->Get(v + 1, static_cast<int>(j) + 1), C.Codes[static_cast<std::size_t>(v)][j]);
      EXPECT_EQ(T.GetTerm(static_cast<int>(j)).DF, C.DF[j]);
      Sum += C.DF[j];
    }
    // Residual df = N - 1 - sum of the terms' df (N = 12 rows); total df = N - 1.
    EXPECT_EQ(T.GetTerm(T.ResidualIndex()).DF, 12 - 1 - Sum);
    EXPECT_EQ(T.GetTerm(T.Count() - 1).DF, 11);
    ASSERT_EQ(A.ModelMatrix->GetNCols(), static_cast<int>(C.KNames.size()));
    for (int k = 1; k <= A.ModelMatrix->GetNCols(); ++k)
      EXPECT_EQ(A.ModelMatrix->GetColName(k), C.KNames[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(A.ModelMatrix->GetName(), "K");
    EXPECT_EQ(A.ModelMatrix->GetNRows(), 6);  // one row per cell
  }
}

TEST_F(LinearModelTest, IndicatorCodingOfANestedFactorAndKRows) {
  auto D = LinearModelTwoByThree();
  Evaluate(*D, "y ~ A + A.B");
  TTestAnova A(M);
  A.BuildModelMatrix();
  const TqxGeneral* Ident = A.ContrastMatrix(0, 1);
  ASSERT_NE(Ident, nullptr);
  EXPECT_EQ(Ident->GetName(), "Ident");
  EXPECT_EQ(Ident->GetMLab(), "Codificação por variável binária para os níveis de A");
  EXPECT_EQ(Ident->GetRowName(2), "a2");
  // Cell (a2, b3), by hand: 1; A's Helmert contrast 1; indicators (0, 1) x B's Helmert row
  // (0, 1) = (0, 0, 0, 1); then the cell mean of y (rows 11, 12).
  const std::vector<double> Row6 = {1, 1, 0, 0, 0, 1, 11.5};
  for (int k = 1; k <= 7; ++k) EXPECT_DOUBLE_EQ(A.ModelMatrix->Get(6, k), Row6[static_cast<std::size_t>(k - 1)]);
}

TEST_F(LinearModelTest, CovariateThatIsATermHasOneColumn) {
  auto D = LinearModelTwoByThree();
  Evaluate(*D, "y ~ A + x");
  TTestAnova A(M);
  A.BuildModelMatrix();
  int XCols = 0;
  for (int k = 1; k <= A.ModelMatrix->GetNCols(); ++k) XCols += SameTextFold(A.ModelMatrix->GetColName(k), "x");
  EXPECT_EQ(XCols, 1);
  EXPECT_EQ(A.ModelMatrix->GetNCols(), 4);  // Intercep, A1, X, y
  // Cell a1: x mean over b = 0,1,2 and r = 0,1 of 3r + b = 2.5 (by hand).
  EXPECT_DOUBLE_EQ(A.ModelMatrix->Get(1, 3), 2.5);
}

TEST_F(LinearModelTest, ContrastMatricesByType) {
  // Orthogonal polynomials of levels 1, 2, 3, by hand: (-1, 0, 1)/sqrt(2), (1, -2, 1)/sqrt(6).
  {
    auto D = qxfix::NumericDataSet("Q", {{"y", {1, 2, 3, 4, 5, 6}}});
    auto Q = std::make_unique<TqxQuantitative>("Q", "", 15);
    for (const char* L : {"1", "2", "3"}) Q->AddLevel(L);
    for (const char* L : {"1", "2", "3"}) Q->SetLevelValue(L, std::stod(L));
    Q->SetContrType(ctPolinomios);
    D->AppendCol(std::move(Q));
    for (int i = 1; i <= 6; ++i) D->Set(i, 2, (i - 1) / 2);
    Evaluate(*D, "y ~ Q");
    TTestAnova A(M);
    const TqxGeneral* C = A.ContrastMatrix(0, 0);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetMLab(), "Polinômios ortogonais para os níveis de Q");
    const double Lin[] = {-1 / std::sqrt(2.0), 0, 1 / std::sqrt(2.0)};
    const double Quad[] = {1 / std::sqrt(6.0), -2 / std::sqrt(6.0), 1 / std::sqrt(6.0)};
    // The sign of each column is the one MakeOrthoPolyContrasts gives.
    const double S1 = C->Get(3, 1) > 0 ? 1 : -1, S2 = C->Get(1, 2) > 0 ? 1 : -1;
    for (int l = 1; l <= 3; ++l) {
      EXPECT_NEAR(C->Get(l, 1), S1 * Lin[l - 1], 1e-14);
      EXPECT_NEAR(C->Get(l, 2), S2 * Quad[l - 1], 1e-14);
    }
    TqxDFVec X(3);
    for (int l = 1; l <= 3; ++l) X.Set(l, l);
    auto P = MakeOrthoPolyContrasts(X, 2);
    EXPECT_EQ(S1 * P->Get(3, 1) > 0, true);
    EXPECT_EQ(S2 * P->Get(1, 2) > 0, true);
  }
  // Helmert for types 0, 3 and 4: level 3 of a 3-level factor is (0, 1), by hand.
  for (int Type : {ctHelmert, ctDesvio, ctExperimento}) {
    SCOPED_TRACE(Type);
    auto D = LinearModelTwoByThree();
    dynamic_cast<TqxFactor*>(D->GetCol(4))->SetContrType(static_cast<std::uint8_t>(Type));
    Evaluate(*D, "y ~ B");
    TTestAnova A(M);
    const TqxGeneral* C = A.ContrastMatrix(0, 0);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetMLab(), "Contrastes de Helmert para os níveis de B");
    EXPECT_EQ(C->Get(3, 1), 0);
    EXPECT_EQ(C->Get(3, 2), 1);
    EXPECT_EQ(C->GetRowName(3), "b3");
  }
}

TEST_F(LinearModelTest, BinaryContrastTypeGetsIndicatorCoding) {
  auto D = LinearModelTwoByThree();
  dynamic_cast<TqxFactor*>(D->GetCol(4))->SetContrType(ctBinario);
  Evaluate(*D, "y ~ B");
  TTestAnova A(M);
  A.BuildModelMatrix();
  EXPECT_EQ(A.Incidence->Get(1, 1), IncIndicator);
  EXPECT_EQ(M.TermsOf(0).GetTerm(0).DF, 3);
}

std::filesystem::path LinearModelNistFile(const char* Name) {
  return std::filesystem::path(QX_REFDATA_DIR) / "nist" / Name;
}

// The data lines after the "Data:" label: y, x1 .. x6.
std::vector<std::vector<double>> LinearModelReadLongley() {
  std::ifstream In(LinearModelNistFile("Longley.dat"));
  std::vector<std::vector<double>> Rows;
  std::string Line;
  bool InData = false;
  while (std::getline(In, Line)) {
    if (!InData) {
      InData = Line.find("Data:") != std::string::npos;
      continue;
    }
    std::istringstream S(Line);
    std::vector<double> R;
    double X;
    while (S >> X) R.push_back(X);
    if (R.size() == 7) Rows.push_back(R);
  }
  return Rows;
}

TEST_F(LinearModelTest, SumsOfSquaresAndProductsOfLongley) {
  const auto Rows = LinearModelReadLongley();
  if (Rows.size() != 16) {
    if (std::getenv("CI")) FAIL() << "NIST Longley.dat not found below " << QX_REFDATA_DIR;
    GTEST_SKIP() << "NIST Longley.dat not found below " << QX_REFDATA_DIR;
  }
  std::vector<std::pair<std::string, std::vector<double>>> Cols = {{"y", {}}};
  for (int k = 1; k <= 6; ++k) Cols.push_back({"x" + std::to_string(k), {}});
  for (const auto& R : Rows)
    for (std::size_t k = 0; k < 7; ++k) Cols[k].second.push_back(R[k]);
  auto D = qxfix::NumericDataSet("Longley", Cols);
  Evaluate(*D, "y ~ x1 + x2 + x3 + x4 + x5 + x6");
  EXPECT_EQ(M.DesignClass, LMDesignRegression);
  {
    TTestRegression R(M);
    R.BuildIncidence();
    R.BuildModelMatrix();
    R.ComputeSSP();
    const TqxMatrix& S = *R.SSP;
    ASSERT_EQ(S.GetNRows(), 8);
    EXPECT_EQ(S.Get(1, 1), 0.0625);  // 1/16
    // R: colMeans of x1 .. x6, y.
    const double Means[] = {101.68125, 387698.4375, 3193.3125, 2606.6875, 117424, 1954.5, 65317};
    for (int k = 0; k < 7; ++k) qxfix::ExpectRel(S.Get(k + 2, 1), Means[k], 1e-13);
    qxfix::ExpectRel(S.Get(8, 8), 185008826, 1e-13);            // R: sum((y - mean(y))^2)
    qxfix::ExpectRel(S.Get(3, 3), 148190304889.9375, 1e-13);    // R: the same for x2
    qxfix::ExpectRel(S.Get(8, 3), 5149953095, 1e-13);           // R: crossprod of the centred x2, y
    EXPECT_EQ(R.ObsCount, 16);
    EXPECT_EQ(R.Incidence->GetName(), "Variaveis");
    EXPECT_EQ(R.Incidence->Get(2, 2), IncNumeric);
    EXPECT_EQ(R.Incidence->Get(2, 1), IncNone);
    EXPECT_EQ(R.ModelMatrix->GetColName(1), "Intercep");
  }
  // A missing regressor drops its row.
  D->Set(3, 4, MissValue);
  Evaluate(*D, "y ~ x1 + x2 + x3 + x4 + x5 + x6");
  TTestRegression R(M);
  R.BuildIncidence();
  R.BuildModelMatrix();
  R.ComputeSSP();
  EXPECT_EQ(R.ObsCount, 15);
  EXPECT_DOUBLE_EQ(R.SSP->Get(1, 1), 1.0 / 15);
}

// Expected fitted value, residual and standardised residual: the group's mean (R: fitted), the
// difference (R: resid) and its quotient by R's sigma.
void LinearModelExpectPlantFit(const TqxDataSet& F, const double (&Means)[3], double Sigma, int MissingRow) {
  ASSERT_EQ(F.GetNCols(), 5);
  EXPECT_EQ(F.GetColName(3), "weight_E");
  EXPECT_EQ(F.GetColName(4), "weight_R");
  EXPECT_EQ(F.GetColName(5), "weight_P");
  EXPECT_EQ(F.GetCol(5)->GetLabel(), "Resíduo Padronizado");
  int Missing = 0;
  for (int i = 1; i <= F.GetNRows(); ++i) {
    const int G = static_cast<int>(F.Get(i, 1));
    const double Y = F.Get(i, 2);
    if (LinearModelTestMissing(Y)) {
      ++Missing;
      for (int k = 3; k <= 5; ++k) EXPECT_TRUE(LinearModelTestMissing(F.Get(i, k)));
      continue;
    }
    EXPECT_NEAR(F.Get(i, 3), Means[G], 1e-10);
    EXPECT_NEAR(F.Get(i, 4), Y - Means[G], 1e-10);
    EXPECT_NEAR(F.Get(i, 5), (Y - Means[G]) / Sigma, 1e-10);
  }
  EXPECT_EQ(Missing, MissingRow);
}

// Helmert coefficients of three cell means, by hand: mu = mean of the means, a1 = (m2 - m1)/2,
// a2 = (2 m3 - m1 - m2)/3.
std::vector<std::pair<std::string, double>> LinearModelPlantCoefficients(const double (&m)[3]) {
  return {{"Intercep", (m[0] + m[1] + m[2]) / 3}, {"GROU1", (m[1] - m[0]) / 2}, {"GROU2", (2 * m[2] - m[0] - m[1]) / 3}};
}

TEST_F(LinearModelTest, FittedValuesOfPlantGrowth) {
  auto D = LinearModelPlantGrowth();
  Evaluate(*D, "weight ~ group");
  TTestAnova A(M);
  A.BuildModelMatrix();
  const double Means[3] = {5.032, 4.661, 5.526};  // R: tapply(weight, group, mean)
  A.SetFit(LinearModelPlantCoefficients(Means), 10.49209, 27);  // R: deviance(lm(weight ~ group)), df 27
  A.FittedValues();
  const TqxDataSet& F = M.MFrame(0);
  EXPECT_EQ(F.GetName(), M.CellMeansOf(0)->GetName().substr(1));
  LinearModelExpectPlantFit(F, Means, 0.623374627271535, 0);  // R: summary(fit)$sigma
  // Row 1 of PlantGrowth (ctrl, 4.17): R's fitted, resid and resid/sigma.
  bool Seen = false;
  for (int i = 1; i <= F.GetNRows(); ++i)
    if (F.Get(i, 1) == 0 && F.Get(i, 2) == 4.17) {
      Seen = true;
      EXPECT_NEAR(F.Get(i, 3), 5.032, 1e-10);
      EXPECT_NEAR(F.Get(i, 4), -0.862, 1e-10);
      EXPECT_NEAR(F.Get(i, 5), -1.38279609449764, 1e-10);
    }
  EXPECT_TRUE(Seen);
}

TEST_F(LinearModelTest, FittedValuesWithAMissingResponse) {
  auto D = LinearModelPlantGrowth();
  D->Set(5, 1, MissValue);  // ctrl, 4.50
  Evaluate(*D, "weight ~ group");
  TTestAnova A(M);
  A.BuildModelMatrix();
  // R with weight[5] <- NA: ctrl mean (50.32 - 4.50)/9, deviance 10.1776188888889 on 26 df,
  // sigma 0.625657158787367.
  const double Means[3] = {45.82 / 9, 4.661, 5.526};
  A.SetFit(LinearModelPlantCoefficients(Means), 10.1776188888889, 26);
  A.FittedValues();
  LinearModelExpectPlantFit(M.MFrame(0), Means, 0.625657158787367, 1);
}

TEST_F(LinearModelTest, FittedValuesFollowEachRowsCovariate) {
  // Two cells; y ~ A + x with a pooled within-cell slope of 2 given by hand. Cell a1 holds
  // x = 1, 3 (mean 2), cell a2 x = 2, 4 (mean 3); the cell fitted values are the cell means.
  auto D = MakeData("C", {{"y", {10, 15, 20, 27}}, {"x", {1, 3, 2, 4}}}, {{"A", {"a1", "a2"}, {0, 0, 1, 1}}});
  Evaluate(*D, "y ~ A + x");
  TTestAnova A(M);
  A.BuildModelMatrix();
  // K rows by hand: (1, -1, 2, 12.5) and (1, 1, 3, 23.5); coefficients giving 12.5 and 23.5 on
  // those rows: Intercep 18, A1 5.5, X 0.
  A.SetFit({{"Intercep", 18}, {"A1", 5.5}, {"X", 0}}, 2, 1);
  A.FittedValues({{2.0}});
  const TqxDataSet& F = M.MFrame(0);
  ASSERT_EQ(F.GetNCols(), 6);  // A, x, y, y_E, y_R, y_P
  for (int i = 1; i <= 4; ++i) {
    const double X = F.Get(i, 2), Y = F.Get(i, 3);
    const bool A1 = F.Get(i, 1) == 0;
    const double Fit = (A1 ? 12.5 : 23.5) + 2 * (X - (A1 ? 2 : 3));  // by hand
    EXPECT_DOUBLE_EQ(F.Get(i, 4), Fit);
    EXPECT_DOUBLE_EQ(F.Get(i, 5), Y - Fit);
    EXPECT_DOUBLE_EQ(F.Get(i, 6), (Y - Fit) / std::sqrt(2.0));  // sigma = sqrt(2 / 1)
  }
}

}  // namespace
