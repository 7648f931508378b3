/*
 * Tests the functions that build matrices from sizes, constants, vectors, random draws, powers and
 * eigenvalues, and the checks on contrast columns. The fixture registers the matrix kinds before
 * each test and restores the registry afterwards. Expected tables are small enough to work by hand
 * or known exactly, and the results are read element by element, so the same comparison serves
 * every storage kind. Calls that refuse their input are checked for what they leave behind: the
 * error code, the null result and the untouched arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxContrasts.h"
#include "qxDiagonal.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxKindsTestSupport.h"
#include "qxMatrixBuild.h"
#include "qxStopRequest.h"
#include "qxSymmetric.h"

namespace {

class MatrixBuild : public KindsTest {};

TEST_F(MatrixBuild, IdentityAndHilbert) {
  EXPECT_TRUE(ElementsNear(*MakeIdentity(3), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  const std::unique_ptr<TqxGeneral> H = MakeHilbert(3);
  EXPECT_EQ(H->GetKind(), mkGeneral);
  // 1/(i + j - 1), each correctly rounded.
  EXPECT_TRUE(ElementsNear(*H, {{1, 1.0 / 2, 1.0 / 3}, {1.0 / 2, 1.0 / 3, 1.0 / 4}, {1.0 / 3, 1.0 / 4, 1.0 / 5}}));
  EXPECT_EQ(MakeHilbert(0)->GetNRows(), 0);
}

// The constant goes only into the elements a kind stores, so a diagonal matrix keeps zeros off the
// diagonal and a triangular one above it. The square kinds take their order from the first
// argument: 3 and 7 give a 3 x 3 symmetric matrix. Kind 4 gives null.
TEST_F(MatrixBuild, ConstMatrixFillsWhatEachKindStores) {
  EXPECT_EQ(MakeConstMatrix(3, 3, 4, 1.0), nullptr);
  const std::unique_ptr<TqxMatrix> S = MakeConstMatrix(3, 7, mkSymmetric, 2.5);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetKind(), mkSymmetric);
  EXPECT_TRUE(ElementsNear(*S, {{2.5, 2.5, 2.5}, {2.5, 2.5, 2.5}, {2.5, 2.5, 2.5}}));
  EXPECT_TRUE(ElementsNear(*MakeConstMatrix(2, 0, mkDiagonal, 4), {{4, 0}, {0, 4}}));
  EXPECT_TRUE(ElementsNear(*MakeConstMatrix(2, 0, mkTriangular, 4), {{4, 0}, {4, 4}}));
  EXPECT_TRUE(ElementsNear(*MakeConstMatrix(1, 3, mkGeneral, -1), {{-1, -1, -1}}));
}

TEST_F(MatrixBuild, VecsToMatrixTakesBothVectorsAsRows) {
  std::unique_ptr<TqxDFVec> a = Vec({1, 2, 3}), b = Vec({4, 5, 6, 7});
  std::int16_t Err = -1;
  EXPECT_EQ(VecsToMatrix(a, b, Err), nullptr);
  EXPECT_EQ(Err, 501);
  ASSERT_NE(a, nullptr);  // the caller keeps both on failure
  ASSERT_NE(b, nullptr);

  b = Vec({4, 5, 6});
  a->Name = "a";
  // The raw pointer is kept because a successful call empties b; comparing it with row 2 shows
  // that the matrix took over the vector itself and not a copy.
  const TqxDFVec* Second = b.get();
  const std::unique_ptr<TqxGeneral> M = VecsToMatrix(a, b, Err);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(M->GetRow(2), Second);
  EXPECT_TRUE(ElementsNear(*M, {{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(M->GetRowName(1), "a");
  EXPECT_EQ(M->GetColName(3), "Col3");
}

TEST_F(MatrixBuild, RandomizeTreatmentsRanksTheUniformValues) {
  FixRandomSeeds(20240611);
  const std::unique_ptr<TqxGeneral> R = RandomizeTreatments(4);
  // The clock seeds come back before the checks, so a failed check does not leave the fixed seed
  // to later tests.
  UseClockRandomSeeds();
  EXPECT_EQ(R->GetRowName(1), "ValUnif");
  EXPECT_EQ(R->GetRowName(2), "Unidades");
  EXPECT_EQ(*R->GetColNames(), (std::vector<std::string>{"Trat1", "Trat2", "Trat3", "Trat4"}));
  EXPECT_EQ(R->GetColWidth(), 7);
  EXPECT_EQ(R->GetPrecision(), 3);
  for (int i = 1; i <= 4; ++i) {
    const double u = R->Get(1, i);
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
    // Unit of treatment i = 1 + the number of smaller values (by counting).
    int Smaller = 0;
    // For draws 0.7, 0.2, 0.9, 0.4 the counts of smaller values are 2, 0, 3, 1, which gives units
    // 3, 1, 4, 2.
    for (int j = 1; j <= 4; ++j) Smaller += R->Get(1, j) < u;
    EXPECT_EQ(R->Get(2, i), Smaller + 1) << i;
  }
}

TEST_F(MatrixBuild, MatrixPower) {
  auto A = General({{1, 1}, {0, 1}});
  std::int16_t Err = -1;
  EXPECT_TRUE(ElementsNear(*MatrixPower(*A, 3, Err), {{1, 3}, {0, 1}}));  // by hand
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*MatrixPower(*A, 0, Err), {{1, 0}, {0, 1}}));
  EXPECT_TRUE(ElementsNear(*MatrixPower(*A, 1, Err), {{1, 1}, {0, 1}}));
  EXPECT_EQ(MatrixPower(*A, -1, Err), nullptr);
  EXPECT_EQ(Err, 501);
  // Cleared so that the 501 below must come from the non-square matrix and not from the negative
  // exponent before it.
  Err = 0;
  EXPECT_EQ(MatrixPower(*General({{1, 2, 3}, {4, 5, 6}}), 2, Err), nullptr);
  EXPECT_EQ(Err, 501);

  auto D = Square<TqxDiagonal>({{2, 0}, {0, 3}});
  const std::unique_ptr<TqxMatrix> D3 = MatrixPower(*D, 3, Err);
  EXPECT_EQ(D3->GetKind(), mkDiagonal);
  EXPECT_TRUE(ElementsNear(*D3, {{8, 0}, {0, 27}}));
  // Power 1 keeps the symmetric kind, although a product of two symmetric matrices is a general
  // one.
  EXPECT_EQ(MatrixPower(*Square<TqxSymmetric>({{1, 2}, {2, 1}}), 1, Err)->GetKind(), mkSymmetric);
}

// Powers by repeated squaring, on matrices whose powers are known exactly: [[1, 1], [0, 1]]^n =
// [[1, n], [0, 1]] (by hand), and the Fibonacci matrix [[1, 1], [1, 0]]^n = [[F(n+1), F(n)],
// [F(n), F(n-1)]] with F from OEIS A000045 (all below 2^53, so every product is exact).
TEST_F(MatrixBuild, MatrixPowerBySquaringIsExactWhereTheProductsAre) {
  struct Case {
    int n;
    std::vector<std::vector<double>> Shear, Fibonacci;
  };
  // The last case has no Fibonacci table, since those numbers would lie far beyond 2^53; its shear
  // power stays exact, as its largest element is n itself.
  const Case Cases[] = {
      {2, {{1, 2}, {0, 1}}, {{2, 1}, {1, 1}}},
      {10, {{1, 10}, {0, 1}}, {{89, 55}, {55, 34}}},
      {40, {{1, 40}, {0, 1}}, {{165580141, 102334155}, {102334155, 63245986}}},
      {70, {{1, 70}, {0, 1}}, {{308061521170129, 190392490709135}, {190392490709135, 117669030460994}}},
      {2000000000, {{1, 2000000000}, {0, 1}}, {}},
  };
  const auto Shear = General({{1, 1}, {0, 1}});
  const auto Fib = General({{1, 1}, {1, 0}});
  for (const Case& C : Cases) {
    std::int16_t Err = -1;
    const std::unique_ptr<TqxMatrix> P = MatrixPower(*Shear, C.n, Err);
    ASSERT_NE(P, nullptr) << C.n;
    EXPECT_EQ(Err, 0);
    EXPECT_TRUE(ElementsNear(*P, C.Shear, 0)) << C.n;
    if (!C.Fibonacci.empty()) {
      EXPECT_TRUE(ElementsNear(*MatrixPower(*Fib, C.n, Err), C.Fibonacci, 0)) << C.n;
    }
  }
  // A diagonal stays diagonal: 2^5 = 32, 3^5 = 243.
  std::int16_t Err = 0;
  const std::unique_ptr<TqxMatrix> D = MatrixPower(*Square<TqxDiagonal>({{2, 0}, {0, 3}}), 5, Err);
  EXPECT_EQ(D->GetKind(), mkDiagonal);
  EXPECT_TRUE(ElementsNear(*D, {{32, 0}, {0, 243}}, 0));
}

// Between products the power asks whether to stop: at most 2 log2 n products (here 30 squarings
// and 12 gathering products for the 13 set bits of 2E9), and a stop ends it with nothing built.
TEST_F(MatrixBuild, MatrixPowerAsksBetweenProductsAndStops) {
  const auto A = General({{1, 1}, {0, 1}});
  int Asked = 0;
  {
    // The inner block ends this counting check before the stopping one below is installed.
    TqxStopCheckScope Count([&Asked] {
      ++Asked;
      return false;
    });
    std::int16_t Err = 0;
    ASSERT_NE(MatrixPower(*A, 2000000000, Err), nullptr);
  }
  EXPECT_EQ(Asked, 30 + 12);
  EXPECT_LE(Asked, 2 * 31);
  Asked = 0;
  // Answers yes at the third question; the count staying at 3 shows that nothing more is asked
  // once the stop is raised.
  TqxStopCheckScope Stop([&Asked] { return ++Asked == 3; });
  std::int16_t Err = 0;
  EXPECT_THROW(MatrixPower(*A, 2000000000, Err), EStopRequested);
  EXPECT_EQ(Asked, 3);
}

// max over columns of |H v - l R v|.
double GeneralisedResidual(const TqxMatrix& H, const TqxMatrix& R, const TqxMatrix& V, const TqxMatrix& L) {
  double Worst = 0;
  const int n = H.GetNRows();
  for (int c = 1; c <= n; ++c)
    for (int i = 1; i <= n; ++i) {
      // Column c of V belongs to the eigenvalue at (c, c) of L, so both products are formed for
      // row i with that one column.
      double Hv = 0, Rv = 0;
      for (int k = 1; k <= n; ++k) {
        Hv += H.Get(i, k) * V.Get(k, c);
        Rv += R.Get(i, k) * V.Get(k, c);
      }
      Worst = std::max(Worst, std::fabs(Hv - L.Get(c, c) * Rv));
    }
  return Worst;
}

TEST_F(MatrixBuild, EigenInvRHSolvesTheGeneralisedEigenProblem) {
  struct Case {
    Rows2D H, R;
    double l1, l2;  // roots of det(H - l R) = 0 (sympy)
  };
  // In the second case det(H - l R) = 8 l^2 - 13 l + 5 = (8 l - 5)(l - 1), with roots 1 and 0.625;
  // the larger value is expected first.
  const Case Cases[] = {
      {{{2, 1}, {1, 2}}, {{2, 0}, {0, 2}}, 1.5, 0.5},
      {{{3, 1}, {1, 2}}, {{4, 2}, {2, 3}}, 1.0, 0.625},
  };
  for (const Case& C : Cases) {
    auto H = Square<TqxSymmetric>(C.H), R = Square<TqxSymmetric>(C.R);
    std::unique_ptr<TqxGeneral> Vectors;
    std::unique_ptr<TqxDiagonal> Values;
    int Rank = -1;
    EigenInvRH(*H, *R, Vectors, Values, Rank, 1E-8);
    ASSERT_NE(Vectors, nullptr);
    ASSERT_NE(Values, nullptr);
    EXPECT_EQ(Rank, 2);
    EXPECT_NEAR(Values->Get(1, 1), C.l1, 1E-12);
    EXPECT_NEAR(Values->Get(2, 2), C.l2, 1E-12);
    EXPECT_LT(GeneralisedResidual(*H, *R, *Vectors, *Values), 1E-12);
    EXPECT_TRUE(ElementsNear(*R, C.R));  // R itself is not factored
  }
}

TEST_F(MatrixBuild, EigenInvRHLeavesItsOutputsWhenRIsSingular) {
  auto H = Square<TqxSymmetric>({{2, 1}, {1, 2}});
  std::unique_ptr<TqxGeneral> Vectors;
  std::unique_ptr<TqxDiagonal> Values;
  int Rank = -1;
  // All ones has rank 1, below its order 2: the rank is reported, while both outputs stay null.
  EigenInvRH(*H, *Square<TqxSymmetric>({{1, 1}, {1, 1}}), Vectors, Values, Rank, 1E-8);
  EXPECT_EQ(Rank, 1);
  EXPECT_EQ(Vectors, nullptr);
  EXPECT_EQ(Values, nullptr);
  EigenInvRH(*H, *Square<TqxSymmetric>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), Vectors, Values, Rank, 1E-8);
  EXPECT_EQ(Vectors, nullptr);  // orders that differ
}

TEST_F(MatrixBuild, EigenReportTabulatesEveryValue) {
  auto Values = Square<TqxDiagonal>({{3, 0, 0}, {0, 1, 0}, {0, 0, 0}});
  // Each difference is the previous value minus this one, 3 - 1 = 2 and 1 - 0 = 1, so the first
  // row has none and holds MissValue. The proportions are 3 / 4 and 1 / 4, accumulated to 0.75 and
  // 1.
  const std::unique_ptr<TqxGeneral> R = MakeEigenReport(*Values, 2);
  // by hand: S = 3 + 1
  EXPECT_TRUE(ElementsNear(*R, {{3, MissValue, 0.75, 0.75}, {1, 2, 0.25, 1}, {0, 1, 0, 1}}));
  EXPECT_EQ(R->GetName(), "Autoval");
  EXPECT_EQ(R->GetMLab(), "Autovalores de Inv(R)*H");
  EXPECT_EQ(*R->GetColNames(), (std::vector<std::string>{"Auto_Valor", "Diferenca", "Proporcao", "Prop_Acum"}));
  EXPECT_EQ(R->GetRowName(3), "3");
  // With a count of 0 the sum is empty and the proportions have no divisor.
  EXPECT_THROW(MakeEigenReport(*Values, 0), EMathError);
}

TEST_F(MatrixBuild, ContrastChecks) {
  int Index = -1, i = -1, j = -1;
  const std::unique_ptr<TqxGeneral> H = MakeHelmertContrasts(4);
  EXPECT_TRUE(ColsSumToZero(*H, Index));
  EXPECT_TRUE(ColsOrthogonal(*H, i, j));
  // On success the indices hold the last pair compared, here columns 2 and 3 of three.
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 3);

  // The second column sums to about 1E-10, which is already too far from zero to pass, and Index
  // names that column.
  auto A = General({{1, 1}, {-1, -1 + 1E-10}});
  EXPECT_FALSE(ColsSumToZero(*A, Index));
  EXPECT_EQ(Index, 2);
  EXPECT_TRUE(ColSumsToZero(*A, 1));
  // A single column offers no pair to compare, and the answer is false.
  EXPECT_FALSE(ColsOrthogonal(*General({{1}, {-1}}), i, j));

  // Columns 1 and 2 give 1 - 1 + 0 = 0, columns 1 and 3 give 1 + 0 + 0 = 1, so the search ends
  // with the failing pair in i and j.
  auto B = General({{1, 1, 1}, {-1, 1, 0}, {0, -2, -1}});
  EXPECT_FALSE(ColsOrthogonal(*B, i, j));  // columns 1 and 2 are; 1 and 3 are not
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 3);

  // Weights 1/w: (1)(1)/1 + (-1)(1)/1 = 0, but (1)(1)/1 + (-1)(1)/2 = 0.5.
  auto C = General({{1, 1}, {-1, 1}});
  EXPECT_TRUE(ColsWOrthogonal(*C, *Vec({1, 1}), 1, 2));
  EXPECT_FALSE(ColsWOrthogonal(*C, *Vec({1, 2}), 1, 2));
  // The products are divided by the weights, so a zero weight raises an error instead of giving an
  // answer.
  EXPECT_THROW(ColsWOrthogonal(*C, *Vec({1, 0}), 1, 2), EMathError);
}

}  // namespace
