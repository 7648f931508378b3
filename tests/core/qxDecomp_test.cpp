#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>

#include "qxDecomp.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxLinAlgTestSupport.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"

namespace {

using namespace linalg_test;

class DecompTest : public LinAlgTest {};

// ---- Lists -----------------------------------------------------------------------------------------

TEST_F(DecompTest, ListHandsItemsOutAndFreesTheRest) {
  TqxDataSets L;
  EXPECT_EQ(L.Add(Mat({{1}})), 0);
  EXPECT_EQ(L.Add(std::make_unique<TqxDFVec>(3)), 1);
  EXPECT_EQ(L.Add(Mat({{2}})), 2);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_TRUE(L.GetMatrix(0));
  EXPECT_FALSE(L.GetMatrix(1));
  EXPECT_TRUE(L.GetVec(1));
  EXPECT_THROW(L.GetItem(3), ERangeError);
  EXPECT_THROW(L.GetItem(-1), ERangeError);

  // A vector is not taken as a matrix: it stays.
  EXPECT_FALSE(L.TakeAs<TqxMatrix>(1));
  EXPECT_TRUE(L.GetVec(1));
  // Taking keeps the slot, so the other indexes keep their meaning.
  std::unique_ptr<TqxGeneral> First = L.TakeAs<TqxGeneral>(0);
  ASSERT_TRUE(First);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.GetItem(0), nullptr);
  EXPECT_EQ(L.GetMatrix(2)->Get(1, 1), 2);
  // Deleting hands the item back and closes the gap.
  std::unique_ptr<T_NRC_InterfacedObject> Vec = L.Delete(1);
  EXPECT_TRUE(dynamic_cast<TqxDFVec*>(Vec.get()));
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.GetMatrix(1)->Get(1, 1), 2);
  L.SetItem(1, Mat({{5}}));   // the replaced item is freed (the sanitizer build checks)
  EXPECT_EQ(L.GetMatrix(1)->Get(1, 1), 5);
}

// ---- T D T' ----------------------------------------------------------------------------------------

TEST_F(DecompTest, TrDecompOfARegularMatrix) {
  auto A = Sym({{4, 2}, {2, 5}});
  TqxTrDecomp D(*A, 2);
  // By hand: T = [[1, 0], [0.5, 1]], D = diag(4, 4), T^-1 = [[1, 0], [-0.5, 1]]; the regression
  // of variable 2 on variable 1 has slope 2/4; the inverse of the leading 1 x 1 block is 1/4.
  EXPECT_EQ(D.GetErrCode(), 0);
  EXPECT_EQ(D.GetRank(), 2);
  ASSERT_EQ(D.Count(), 4);
  EXPECT_EQ(ToTable(*D.FatT()), (Table{{1, 0}, {0.5, 1}}));
  EXPECT_EQ(ToTable(*D.FatD()), (Table{{4, 0}, {0, 4}}));
  EXPECT_EQ(ToTable(*D.LInv()), (Table{{1, 0}, {-0.5, 1}}));
  EXPECT_EQ(D.Coef(1), 0.5);
  EXPECT_EQ(D.Coef(2), 0);
  ASSERT_EQ(D.Cov()->GetNRows(), 1);
  EXPECT_EQ(D.Cov()->Get(1, 1), 0.25);
  EXPECT_EQ(D.DiagD(2), 4);
  EXPECT_EQ(D.DiagD(3), 0);
  EXPECT_EQ(D.FatT()->GetName(), "FatT");
  EXPECT_EQ(D.FatD()->GetMLab(), "Fator diagonal");
  EXPECT_EQ(D.LInv()->GetName(), "L_Inv");
  EXPECT_EQ(D.Cov()->GetMLab(), "Matriz de covariâncias");
}

TEST_F(DecompTest, TrDecompRegressionOfAResponse) {
  // Sums of squares and products of (1, x, y) for x = 1, 2, 3 and y = 1, 2, 2. By hand: the
  // least-squares line is y = 2/3 + x/2, the residual sum of squares 1/6, and (X'X)^-1 =
  // [[7/3, -1], [-1, 1/2]].
  auto A = Sym({{3, 6, 5}, {6, 14, 11}, {5, 11, 9}});
  TqxTrDecomp D(*A, 3);
  ASSERT_EQ(D.GetErrCode(), 0);
  EXPECT_NEAR(D.Coef(1), 2.0 / 3, 1E-14);
  EXPECT_NEAR(D.Coef(2), 0.5, 1E-14);
  EXPECT_NEAR(D.DiagD(3), 1.0 / 6, 1E-14);
  EXPECT_LT(MaxDiff(ToTable(*D.Cov()), {{7.0 / 3, -1}, {-1, 0.5}}), 1E-13);
}

TEST_F(DecompTest, TrDecompOfASingularMatrix) {
  auto A = Sym({{1, 1}, {1, 1}});
  TqxTrDecomp D(*A, 2);
  EXPECT_EQ(D.GetRank(), 1);
  EXPECT_EQ(D.GetErrCode(), 1103);
  EXPECT_EQ(D.Count(), 2);
  EXPECT_TRUE(D.FatT());
  EXPECT_TRUE(D.FatD());
  EXPECT_FALSE(D.LInv());
  EXPECT_FALSE(D.Cov());
  EXPECT_EQ(D.Coef(1), 0);
  EXPECT_EQ(D.DiagD(2), 0);

  EXPECT_THROW(TqxTrDecomp(*A, 3), ERangeError);
  TqxTrDecomp NonSquare(*Mat({{1, 2}}), 0);
  EXPECT_EQ(NonSquare.GetErrCode(), 501);
  EXPECT_EQ(NonSquare.Count(), 0);
}

TEST_F(DecompTest, ItemsTakenOutliveTheDecomposition) {
  std::unique_ptr<TqxTriangular> T;
  {
    auto A = Sym({{4, 2}, {2, 5}});
    TqxTrDecomp D(*A, 2);
    T = D.TakeAs<TqxTriangular>(0);
    EXPECT_FALSE(D.FatT());
    EXPECT_EQ(D.Coef(1), 0.5);   // kept apart from the items
  }
  ASSERT_TRUE(T);
  EXPECT_EQ(T->Get(2, 1), 0.5);
}

// ---- Householder least squares -----------------------------------------------------------------------

TEST_F(DecompTest, HouseholderLeastSquaresByHand) {
  // x = 1, 2, 3, y = 1, 2, 2 with an intercept (see TrDecompRegressionOfAResponse); the
  // regression sum of squares is y'y - RSS = 9 - 1/6.
  auto A = Mat({{1, 1, 1}, {1, 2, 2}, {1, 3, 2}});
  TqxHouseLSP H(*A, 3);
  ASSERT_EQ(H.GetErrCode(), 0);
  EXPECT_EQ(H.Count(), 4);
  EXPECT_NEAR(H.ResidualSS(1), 1.0 / 6, 1E-14);
  EXPECT_NEAR(H.RegressionSS(1), 9 - 1.0 / 6, 1E-13);
  EXPECT_THROW(H.ResidualSS(2), ERangeError);
  EXPECT_FALSE(H.Solution());
  H.Solve();
  ASSERT_TRUE(H.Solution());
  EXPECT_EQ(H.Solution()->GetName(), "Solucao_MQ");
  EXPECT_NEAR(H.Solution()->Get(1, 1), 2.0 / 3, 1E-14);
  EXPECT_NEAR(H.Solution()->Get(2, 1), 0.5, 1E-14);
  // The leading block becomes (X'X)^-1 in its upper triangle.
  H.InvertR();
  EXPECT_NEAR(A->Get(1, 1), 7.0 / 3, 1E-13);
  EXPECT_NEAR(A->Get(1, 2), -1, 1E-13);
  EXPECT_NEAR(A->Get(2, 2), 0.5, 1E-13);

  // No regressors: the residual sums of squares are those of the responses.
  auto B = Mat({{1, 2}, {2, 0}, {2, 1}});
  TqxHouseLSP N(*B, 1);
  ASSERT_EQ(N.GetErrCode(), 0);
  EXPECT_EQ(N.ResidualSS(1), 9);
  EXPECT_EQ(N.ResidualSS(2), 5);
  EXPECT_EQ(N.RegressionSS(1), 0);
  EXPECT_EQ(N.RegressionSS(2), 0);
}

// A thousand rows (the passes over the rows take them a group at a time) and two responses, on
// a general matrix's own rows and on a general kind that is worked on in a copy: the same
// transformed matrix, and the solutions and sums of squares R gives. The columns are 1, x1, x2,
// x3, y1, y2 with xj the stream j of sine fractions and y2 nearly a combination of the x.
TEST_F(DecompTest, HouseholderLeastSquaresOverManyRowsAndResponses) {
  constexpr int N = 1000;
  const auto Stream = [](int k, int s) {
    const double x = std::sin(k + 1000003.0 * s) * 43758.5453123;
    return x - std::floor(x);
  };
  // R: bv <- function(n, s) { x <- sin(seq_len(n) + 1000003 * s) * 43758.5453123; x - floor(x) }
  //    y2 <- x1 + 2 * x2 - x3 + 0.001 * bv(N, 5); f <- lm(cbind(y1, y2) ~ x1 + x2 + x3)
  //    coef(f); colSums(residuals(f)^2); colSums(fitted(f)^2)
  const double Coef[2][4] = {
      {0.4725995253406212737, 0.0306411873950700880, 0.0068094681040537976, 0.0068256286184708598},
      {0.00056215527210309163, 0.99995985833686940047, 1.99997122791980741496, -1.00003858785840282764}};
  const double ResidualSS[2] = {8.0847667827380846e+01, 8.0541402967829542e-05};
  const double RegressionSS[2] = {244.93089547762889, 1498.50265506138794};
  TqxGeneral Plain(N, 6);
  DataSetLike Copied(N, 6);
  for (TqxGeneral* A : {static_cast<TqxGeneral*>(&Plain), static_cast<TqxGeneral*>(&Copied)})
    for (int k = 1; k <= N; ++k) {
      const double x1 = Stream(k, 1), x2 = Stream(k, 2), x3 = Stream(k, 3);
      const double Row[6] = {1, x1, x2, x3, Stream(k, 4), x1 + 2 * x2 - x3 + 0.001 * Stream(k, 5)};
      for (int j = 1; j <= 6; ++j) A->Set(k, j, Row[j - 1]);
      A->SetModified(false);
    }
  TqxHouseLSP HP(Plain, 5), HC(Copied, 5);
  ASSERT_EQ(HP.GetErrCode(), 0);
  ASSERT_EQ(HC.GetErrCode(), 0);
  HP.Solve();
  HC.Solve();
  for (int r = 1; r <= 2; ++r) {
    SCOPED_TRACE("response " + std::to_string(r));
    const double* Expected = Coef[r - 1];
    const double Scale = std::max(std::fabs(Expected[0]), std::fabs(Expected[2]));
    for (int c = 1; c <= 4; ++c) {
      EXPECT_NEAR(HP.Solution()->Get(c, r), Expected[c - 1], 1E-13 * Scale) << "coefficient " << c;
      EXPECT_EQ(HC.Solution()->Get(c, r), HP.Solution()->Get(c, r)) << "coefficient " << c;
    }
    EXPECT_NEAR(HP.ResidualSS(r), ResidualSS[r - 1], 1E-12 * ResidualSS[r - 1]);
    EXPECT_NEAR(HP.RegressionSS(r), RegressionSS[r - 1], 1E-13 * RegressionSS[r - 1]);
    EXPECT_EQ(HC.ResidualSS(r), HP.ResidualSS(r));
    EXPECT_EQ(HC.RegressionSS(r), HP.RegressionSS(r));
  }
  EXPECT_EQ(ToTable(Copied), ToTable(Plain));
  EXPECT_TRUE(Plain.GetModified());
  EXPECT_TRUE(Copied.GetModified());
}

TEST_F(DecompTest, HouseholderFailsOnAVanishingColumn) {
  auto A = Mat({{1, 0, 1}, {1, 0, 2}, {1, 0, 4}});
  TqxHouseLSP H(*A, 3);
  EXPECT_EQ(H.GetErrCode(), 504);
  EXPECT_EQ(H.Count(), 0);
  H.Solve();
  EXPECT_EQ(H.Count(), 0);
  EXPECT_THROW(TqxHouseLSP(*A, 5), ERangeError);
}

TEST_F(DecompTest, HouseholderLeastSquaresOnNistLongley) {
  NistRegression R;
  if (!ReadNistRegression("Longley.dat", R)) QX_NIST_UNAVAILABLE();
  // Columns: a column of ones, x1..x6, y.
  const int N = static_cast<int>(R.Data.size());
  TqxGeneral A(N, 8);
  for (int i = 1; i <= N; ++i) {
    const std::vector<double>& Row = R.Data[static_cast<std::size_t>(i - 1)];
    A.Set(i, 1, 1.0);
    for (int j = 1; j <= 6; ++j) A.Set(i, j + 1, Row[static_cast<std::size_t>(j)]);
    A.Set(i, 8, Row[0]);
  }
  TqxHouseLSP H(A, 8);
  ASSERT_EQ(H.GetErrCode(), 0);
  H.Solve();
  ASSERT_TRUE(H.Solution());
  // NIST StRD Longley certified values.
  std::cout << "[ LRE      ] Longley by Householder:";
  for (int k = 0; k <= 6; ++k) {
    const double L = LRE(H.Solution()->Get(k + 1, 1), R.Certified.at("B" + std::to_string(k)));
    std::cout << " B" << k << " " << L;
    EXPECT_GE(L, 11) << "B" << k;
  }
  const double LR = LRE(H.ResidualSS(1), R.Certified.at("ResidualSS"));
  std::cout << ", residual SS " << LR << "\n";
  EXPECT_GE(LR, 9);
}

}  // namespace

namespace {

// The design of a NIST StRD linear regression file: a column of ones when the model has B0, then
// either the powers x, x^2, ... of its single regressor (polynomial models) or its regressors as
// they stand (Longley), and y last.
std::unique_ptr<TqxGeneral> NistDesign(const NistRegression& R, int& P) {
  P = 0;
  for (const auto& [Label, Value] : R.Certified) P += Label[0] == 'B' ? 1 : 0;
  const bool Intercept = R.Certified.count("B0") > 0;
  const int N = static_cast<int>(R.Data.size());
  const std::size_t Width = R.Data[0].size();
  auto A = std::make_unique<TqxGeneral>(N, P + 1);
  for (int i = 1; i <= N; ++i) {
    const std::vector<double>& Row = R.Data[static_cast<std::size_t>(i - 1)];
    int c = 1;
    if (Intercept) A->Set(i, c++, 1.0);
    if (Width == 2) {
      double Power = Row[1];
      for (; c <= P; ++c, Power *= Row[1]) A->Set(i, c, Power);
    } else {
      for (std::size_t j = 1; j < Width; ++j) A->Set(i, c++, Row[j]);
    }
    A->Set(i, P + 1, Row[0]);
  }
  return A;
}

// At least 12 correct digits in every coefficient of the NIST linear regression sets, and the
// standard errors from R^-1 and the residual sum of squares. Filip's minimum is what its Doubles
// allow: the exact least-squares solution of the file's values (x^k formed in Double as here)
// has 7.90 correct digits (exact rational arithmetic, Python fractions).
TEST_F(DecompTest, HouseholderLeastSquaresOnTheNistRegressionSets) {
  // Minimum digits of the coefficients and of their standard errors (the standard errors of
  // Wampler1 and Wampler2 are exactly 0: there the test asks for an absolute 1e-8 or less). The
  // standard errors come from R^-1 and the residual sum of squares, which refining the solution
  // leaves alone: their minimums are the digits the factorisation reaches.
  struct Case { const char* File; double CoefLRE, SdLRE; };
  const Case Cases[] = {
      {"Norris.dat", 12, 13.5},   {"Pontius.dat", 12, 12.5},  {"Longley.dat", 12, 14},
      {"NoInt1.dat", 12, 14.5},   {"NoInt2.dat", 12, 14.5},   {"Filip.dat", 7.8, 7.5},
      {"Wampler1.dat", 12, 16},   {"Wampler2.dat", 12, 16},   {"Wampler3.dat", 12, 13.5},
      {"Wampler4.dat", 12, 13.5}, {"Wampler5.dat", 12, 13.5},
  };
  for (const Case& C : Cases) {
    NistRegression R;
    if (!ReadNistRegression(C.File, R)) QX_NIST_UNAVAILABLE();
    int P = 0;
    auto A = NistDesign(R, P);
    const int N = A->GetNRows();
    TqxGeneral Copy(N, P + 1);
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= P + 1; ++j) Copy.Set(i, j, A->Get(i, j));
    TqxHouseLSP H(*A, P + 1);
    ASSERT_EQ(H.GetErrCode(), 0) << C.File;
    H.Solve();
    ASSERT_TRUE(H.Solution()) << C.File;
    TqxHouseLSP HI(Copy, P + 1);
    HI.InvertR();
    const double S2 = HI.ResidualSS(1) / (N - P);
    const int First = R.Certified.count("B0") ? 0 : 1;
    double Worst = 16, WorstSd = 16;
    for (int k = 0; k < P; ++k) {
      const std::string B = "B" + std::to_string(k + First);
      // NIST StRD certified values.
      Worst = std::min(Worst, NistLRE(H.Solution()->Get(k + 1, 1), R.Certified.at(B)));
      const double Sd = std::sqrt(S2 * Copy.Get(k + 1, k + 1));
      const double CertSd = R.Certified.at("SD_" + B);
      WorstSd = std::min(WorstSd, CertSd == 0 ? (Sd <= 1e-8 ? 16.0 : 0.0) : NistLRE(Sd, CertSd));
    }
    std::cout << "[ LRE      ] " << C.File << ": coefficients " << Worst << ", standard errors " << WorstSd << "\n";
    EXPECT_GE(Worst, C.CoefLRE) << C.File;
    EXPECT_GE(WorstSd, C.SdLRE) << C.File;
  }
}

}  // namespace
