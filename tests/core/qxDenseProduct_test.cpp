// The dense products against a plain triple loop in long double written here, for every pair of
// kinds and sizes on both sides of the tiles; the rules for missing values, NaN and values near
// the ends of the Double range; and the portable kernel against the one the processor runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDenseProduct.h"
#include "qxExceptions.h"
#include "qxKindsTestSupport.h"
#include "qxMatrixProd.h"
#include "qxDiagonal.h"
#include "qxToeplitz.h"
#include "qxTriangular.h"

namespace {

using Dense = std::vector<std::vector<double>>;

// Values in (-1, 1) of stream s, all digits used: the fractional part of a scaled sine.
double Sample(int i, int j, int s) {
  const double x = std::sin(1.0 * i + 0.61803 * j + 1000.3 * s) * 43758.5453123;
  return 2 * (x - std::floor(x)) - 1;
}

// A square matrix of the kind (mkDataSet: a general matrix that reports kind 6) holding what
// the kind can hold of the sample of stream s. A Toeplitz matrix takes the sample's first row
// and column.
std::unique_ptr<TqxMatrix> MakeOfKind(int Kind, int N, int s) {
  std::unique_ptr<TqxMatrix> M;
  if (Kind == mkDataSet)
    M = std::make_unique<DataSetLike>(N, N);
  else if (Kind == mkToeplitz)
    M = std::make_unique<TqxToeplitz>(N);
  else
    M = NewMatrixOfKind(Kind, N);
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) {
      if ((Kind == mkSymmetric || Kind == mkTriangular) && j > i) continue;
      if (Kind == mkDiagonal && j != i) continue;
      if (Kind == mkToeplitz && i > 1 && j > 1) continue;
      M->Set(i, j, Sample(i, j, s));
    }
  return M;
}

std::unique_ptr<TqxGeneral> GeneralSample(int Rows, int Cols, int s) {
  auto M = std::make_unique<TqxGeneral>(Rows, Cols);
  for (int i = 1; i <= Rows; ++i)
    for (int j = 1; j <= Cols; ++j) M->Set(i, j, Sample(i, j, s));
  return M;
}

Dense Elements(const TqxMatrix& M) {
  Dense D(static_cast<std::size_t>(M.GetNRows()), std::vector<double>(static_cast<std::size_t>(M.GetNCols())));
  for (int i = 1; i <= M.GetNRows(); ++i)
    for (int j = 1; j <= M.GetNCols(); ++j)
      D[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = M.Get(i, j);
  return D;
}

// X' for X of Cols columns (given, for an X without rows).
Dense Transposed(const Dense& X, std::size_t Cols) {
  Dense T(Cols, std::vector<double>(X.size()));
  for (std::size_t i = 0; i < X.size(); ++i)
    for (std::size_t j = 0; j < Cols; ++j) T[j][i] = X[i][j];
  return T;
}
Dense Transposed(const Dense& X) { return Transposed(X, X.empty() ? 0 : X[0].size()); }

// Every element of R (N x M) against the triple loop X Y in long double, X of N rows, Y' of M
// rows given as Yt, within 1E-13 of the sum of the products' magnitudes (the scale of each sum;
// the element itself where nothing cancels).
::testing::AssertionResult MatchesTripleLoop(const TqxMatrix& R, const Dense& X, const Dense& Yt) {
  const std::size_t N = X.size(), M = Yt.size(), K = N == 0 ? 0 : X[0].size();
  if (R.GetNRows() != static_cast<int>(N) || R.GetNCols() != static_cast<int>(M))
    return ::testing::AssertionFailure() << "shape " << R.GetNRows() << " x " << R.GetNCols();
  for (const auto& Row : Yt)
    if (Row.size() != K) return ::testing::AssertionFailure() << "inner sizes " << K << ", " << Row.size();
  // Four elements of a row at a time, each its own running sum over k in order.
  constexpr std::size_t W = 4;
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j0 = 0; j0 < M; j0 += W) {
      const std::size_t Width = std::min(W, M - j0);
      const double* x = X[i].data();
      const double* y0 = Yt[j0].data();
      const double* y1 = Yt[j0 + std::min<std::size_t>(1, Width - 1)].data();
      const double* y2 = Yt[j0 + std::min<std::size_t>(2, Width - 1)].data();
      const double* y3 = Yt[j0 + std::min<std::size_t>(3, Width - 1)].data();
      long double S0 = 0, S1 = 0, S2 = 0, S3 = 0;
      double C0 = 0, C1 = 0, C2 = 0, C3 = 0;  // a tolerance needs no more than Double digits
      for (std::size_t k = 0; k < K; ++k) {
        const double xk = x[k], v0 = y0[k], v1 = y1[k], v2 = y2[k], v3 = y3[k];
        const long double a = xk;
        S0 += a * v0;
        S1 += a * v1;
        S2 += a * v2;
        S3 += a * v3;
        C0 += std::fabs(xk * v0);
        C1 += std::fabs(xk * v1);
        C2 += std::fabs(xk * v2);
        C3 += std::fabs(xk * v3);
      }
      const long double Sum[W] = {S0, S1, S2, S3};
      const double Scale[W] = {C0, C1, C2, C3};
      for (std::size_t l = 0; l < Width; ++l) {
        const double Got = R.Get(static_cast<int>(i + 1), static_cast<int>(j0 + l + 1));
        if (!(std::fabs(Got - Sum[l]) <= 1E-13L * Scale[l]))
          return ::testing::AssertionFailure() << "(" << i + 1 << ", " << j0 + l + 1 << ") " << Got << " vs "
                                               << static_cast<double>(Sum[l]);
      }
    }
  return ::testing::AssertionSuccess();
}

class DenseProducts : public KindsTest {};

// ---- Every pair of kinds and sizes across the tiles (8 lanes, 64 rows, 256 columns and depth) --

TEST_F(DenseProducts, EveryPairOfKindsAgreesWithATripleLoopInLongDouble) {
  const int Kinds[] = {mkGeneral, mkSymmetric, mkDiagonal, mkTriangular, mkToeplitz, mkDataSet};
  // Kinds whose cross products are the dense engine's (diagonal and triangular have their own).
  const auto Crosses = [](int Kind) { return Kind != mkDiagonal && Kind != mkTriangular; };
  for (int N : {1, 7, 64, 129, 300})
    for (int KA : Kinds)
      for (int KB : Kinds) {
        SCOPED_TRACE("order " + std::to_string(N) + ", kinds " + std::to_string(KA) + " x " + std::to_string(KB));
        const auto A = MakeOfKind(KA, N, 1), B = MakeOfKind(KB, N, 2);
        const Dense a = Elements(*A), b = Elements(*B), at = Transposed(a), bt = Transposed(b);
        std::int16_t Err = -1;
        const auto AB = A->Mult(*B, Err);
        ASSERT_EQ(Err, 0);
        EXPECT_TRUE(MatchesTripleLoop(*AB, a, bt));
        // The cross products on the orders within and across one tile.
        if (!Crosses(KA) || N > 129) continue;
        const auto ABt = A->TranspMul1(*B, Err);
        ASSERT_EQ(Err, 0);
        EXPECT_TRUE(MatchesTripleLoop(*ABt, a, b));
        const auto AtB = A->ProdAtB(*B, Err);
        ASSERT_EQ(Err, 0);
        EXPECT_TRUE(MatchesTripleLoop(*AtB, at, bt));
        if (KB != mkGeneral) continue;
        EXPECT_TRUE(MatchesTripleLoop(*A->ProdAtA(), at, at));
        EXPECT_TRUE(MatchesTripleLoop(*A->ProdAAt(), a, a));
      }
}

TEST_F(DenseProducts, RectangularAndEmptyShapes) {
  const struct {
    int N, K, M;
  } Shapes[] = {{300, 129, 7}, {7, 300, 129}, {1, 257, 1}, {65, 1, 9}, {3, 0, 4}};
  for (const auto& S : Shapes) {
    SCOPED_TRACE(std::to_string(S.N) + " x " + std::to_string(S.K) + " x " + std::to_string(S.M));
    const auto A = GeneralSample(S.N, S.K, 3), B = GeneralSample(S.K, S.M, 4);
    std::int16_t Err = -1;
    const auto AB = A->Mult(*B, Err);
    ASSERT_EQ(Err, 0);
    EXPECT_TRUE(MatchesTripleLoop(*AB, Elements(*A), Transposed(Elements(*B), static_cast<std::size_t>(S.M))));
    // Rows 2..N of A (none for one row): the cross products of a range of rows.
    Dense Rows = Elements(*A);
    Rows.erase(Rows.begin());
    const Dense Cols = Transposed(Rows, static_cast<std::size_t>(S.K));
    EXPECT_TRUE(MatchesTripleLoop(*A->CrossProdRows(2, S.N), Cols, Cols));
  }
}

// ---- Sums and the values they take as they are --------------------------------------------------

// Expected values by hand. A missing value is the number -1E16 in a sum; a sum is kept in twice
// the Double precision, so digits a running Double or long double sum drops are kept.
TEST_F(DenseProducts, SumsTakeRawValuesAndKeepTheirDigits) {
  const double Two64 = 18446744073709551616.0;  // 2^64
  const struct {
    const char* Name;
    Dense A, B;
    double Expected;
  } Cases[] = {
      {"missing value as -1E16", {{MissValue, 1}}, {{1}, {1}}, -9999999999999999.0},
      {"two missing values", {{MissValue, MissValue}}, {{1}, {-1}}, 0},
      {"missing times missing", {{MissValue}}, {{MissValue}}, 1E32},
      {"1E16 + 1 - 1E16", {{1E16, 1, -1E16}}, {{1}, {1}, {1}}, 1},
      {"2^64 + 1 - 2^64 (long double drops the 1)", {{Two64, 1, -Two64}}, {{1}, {1}, {1}}, 1},
      {"products beyond the Double range that cancel", {{1E200, 1E200}}, {{1E200}, {-1E200}}, 0},
      {"a sum below the smallest Double", {{1E-200, 1E-200}}, {{1E-200}, {1E-200}}, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::int16_t Err = -1;
    const auto a = General(C.A), b = General(C.B);
    EXPECT_EQ(a->Mult(*b, Err)->Get(1, 1), C.Expected);
    EXPECT_EQ(a->TranspMul1(*General(Transposed(C.B)), Err)->Get(1, 1), C.Expected);
    EXPECT_EQ(General(Transposed(C.A))->ProdAtB(*b, Err)->Get(1, 1), C.Expected);
  }
}

// A NaN or an infinity in an operand of a sum, or a sum beyond the Double range, is an
// arithmetic fault, whatever path the product takes; the element products of the Kronecker
// family go through the missing-aware multiplication (a missing operand gives the missing
// value before anything is multiplied).
TEST_F(DenseProducts, NaNInfinityAndOverflowAreArithmeticFaults) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  for (double Bad : {NaN, Inf, -Inf}) {
    SCOPED_TRACE(Bad);
    const auto G = General({{1, 2}, {Bad, 4}});
    const auto T = Square<TqxTriangular>({{1}, {2, 3}});
    const auto D = Square<TqxDiagonal>({{2}, {0, 3}});
    std::int16_t Err = 0;
    const std::function<void()> Calls[] = {
        [&] { G->Mult(*General({{1, 0}, {0, 1}}), Err); },
        [&] { General({{1, 0}, {0, 1}})->Mult(*G, Err); },
        [&] { G->TranspMul1(*General({{1, 1}, {1, 1}}), Err); },
        [&] { G->ProdAtB(*General({{1, 1}, {1, 1}}), Err); },
        [&] { G->ProdAtA(); },
        [&] { G->ProdAAt(); },
        [&] { G->Mult(*T, Err); },   // general times triangular
        [&] { T->Mult(*G, Err); },   // triangular times general
        [&] { G->Mult(*D, Err); },   // columns scaled
        [&] { D->Mult(*G, Err); },   // rows scaled
        [&] { G->HorKronecker(*General({{1}, {1}}), Err); },
        [&] { G->Kronecker(*General({{1}})); },
    };
    for (const auto& Call : Calls) EXPECT_THROW(Call(), EMathError);
  }
  std::int16_t Err = 0;
  EXPECT_THROW(General({{1E200}})->Mult(*General({{1E200}}), Err), EMathError);
  EXPECT_THROW(General({{1E200}, {1}})->ProdAtA(), EMathError);

  // Missing-aware element products: missing times NaN is missing, checked before multiplying.
  const auto K = General({{MissValue}})->Kronecker(*General({{NaN}}));
  EXPECT_EQ(K->Get(1, 1), MissValue);
  EXPECT_EQ(General({{NaN}})->ColKronecker(*General({{MissValue}}), 1, 1)->Get(1), MissValue);
  // HorKronecker multiplies plainly: a missing value is the number -1E16 (hand: -1E16 * 2).
  const auto H = General({{MissValue}})->HorKronecker(*General({{2}}), Err);
  EXPECT_EQ(H->Get(1, 1), -2E16);
}

// ---- The kernels ------------------------------------------------------------------------------

// The portable kernel (the product's rounding error by Dekker's splitting) and the one this
// processor runs (fused multiply-add where it has one) give the same Doubles.
TEST_F(DenseProducts, PortableKernelGivesTheSameDoubles) {
  const auto A = GeneralSample(131, 300, 5), B = GeneralSample(300, 67, 6);
  // Large and small magnitudes mixed, so the products' rounding errors matter.
  for (int i = 1; i <= 131; i += 3) A->Set(i, 1 + i % 300, 1E15 * Sample(i, 0, 7));
  std::int16_t Err = -1;
  const auto Native = A->Mult(*B, Err), NativeCross = A->ProdAAt();
  UsePortableDenseKernel(true);
  ASSERT_EQ(DenseKernelLevel(), 0);
  const auto Portable = A->Mult(*B, Err), PortableCross = A->ProdAAt();
  UsePortableDenseKernel(false);
  for (int i = 1; i <= 131; ++i) {
    for (int j = 1; j <= 67; ++j) ASSERT_EQ(Native->Get(i, j), Portable->Get(i, j)) << i << ", " << j;
    for (int j = 1; j <= i; ++j) ASSERT_EQ(NativeCross->Get(i, j), PortableCross->Get(i, j)) << i << ", " << j;
  }
}

}  // namespace
