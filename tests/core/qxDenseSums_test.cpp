// The general solve (with its LU factors) and the symmetric inverse (with its Cholesky factor),
// whose sums are taken in double-double: their errors against a solution in long double written
// here, next to the errors of the long double sums they replace; the same Doubles from every
// kernel; and the long double way, exactly, where a value lies beyond the magnitudes the
// double-double sums take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxDenseProduct.h"
#include "qxExceptions.h"
#include "qxLinAlgTestSupport.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"

namespace {

using namespace linalg_test;

using SumsLongTable = std::vector<std::vector<long double>>;

// Values in (-1, 1) of stream s, all digits used: the fractional part of a scaled sine.
double SumsSample(int i, int j, int s) {
  const double x = std::sin(1.0 * i + 0.61803 * j + 1000.3 * s) * 43758.5453123;
  return 2 * (x - std::floor(x)) - 1;
}

// An n x n matrix of the sample of stream s with Diagonal added on its diagonal (symmetric: the
// lower triangle mirrored).
Table SumsMatrix(int n, int s, double Diagonal, bool Symmetric) {
  Table A(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const double v = Symmetric ? SumsSample(std::max(i, j), std::min(i, j), s) : SumsSample(i, j, s);
      A[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = v + (i == j ? Diagonal : 0.0);
    }
  return A;
}

// A X = B by Gaussian elimination with partial pivoting, every operation in long double.
SumsLongTable SumsLongDoubleSolve(const Table& A, const Table& B) {
  const std::size_t n = A.size(), m = B.empty() ? 0 : B[0].size();
  SumsLongTable M(n, std::vector<long double>(n + m));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) M[i][j] = A[i][j];
    for (std::size_t c = 0; c < m; ++c) M[i][n + c] = B[i][c];
  }
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(M[i][k]) > std::fabs(M[p][k])) p = i;
    std::swap(M[k], M[p]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const long double f = M[i][k] / M[k][k];
      for (std::size_t j = k; j < n + m; ++j) M[i][j] -= f * M[k][j];
    }
  }
  SumsLongTable X(n, std::vector<long double>(m));
  for (std::size_t c = 0; c < m; ++c)
    for (std::size_t i = n; i-- > 0;) {
      long double S = M[i][n + c];
      for (std::size_t j = i + 1; j < n; ++j) S -= M[i][j] * X[j][c];
      X[i][c] = S / M[i][i];
    }
  return X;
}

// The largest error of X against the reference R, each element's error over its scale: the
// largest |R| of its column (Columns), or sqrt(|R(i, i) R(j, j)|) (the natural scale of an
// element of a symmetric positive definite inverse).
double SumsError(const Table& X, const SumsLongTable& R, bool Columns) {
  double Worst = 0;
  for (std::size_t c = 0; c < R[0].size(); ++c) {
    long double Largest = 0;
    for (const auto& Row : R) Largest = std::max(Largest, std::fabs(Row[c]));
    for (std::size_t i = 0; i < R.size(); ++i) {
      const long double Scale = Columns ? Largest : std::sqrt(std::fabs(R[i][i] * R[c][c]));
      Worst = std::max(Worst, static_cast<double>(std::fabs(X[i][c] - R[i][c]) / Scale));
    }
  }
  return Worst;
}

// Runs F with the long double sums asked for, and puts the double-double ones back after.
template <class TF>
auto SumsInLongDouble(TF F) {
  UseLongDoubleDenseSums(true);
  auto R = F();
  UseLongDoubleDenseSums(false);
  return R;
}

Table SumsSolve(const Table& A, const Table& B) {
  auto M = Mat(A), X = Mat(B);
  std::int16_t Err = -1;
  M->Solve(*X, Err);
  EXPECT_EQ(Err, 0);
  return ToTable(*X);
}

// The LU factors of A in place; with Perm, the permutation's rows (index, sign of the exchanges).
Table SumsLU(const Table& A, Table* Perm = nullptr) {
  auto F = Mat(A);
  std::unique_ptr<TqxLIVec> P;
  int D = 0;
  std::int16_t Err = -1;
  bool Replaced = true;
  F->LUDecomp(P, D, Err, Replaced);
  if (Perm)
    for (int j = 1; j <= P->GetLen(); ++j) Perm->push_back({static_cast<double>(P->GetInt(j)), static_cast<double>(D)});
  return ToTable(*F);
}

// The Cholesky factor of the symmetric A (later pivots below 1E-8 dropped); with Rank, its rank.
Table SumsCholesky(const Table& A, int* Rank = nullptr) {
  int R = 0;
  auto L = Sym(A)->Cholesky(R, true, 1E-8);
  if (Rank) *Rank = R;
  return ToTable(*L);
}

Table SumsInverse(const Table& A) {
  auto S = Sym(A);
  std::int16_t Err = -1;
  S->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 0);
  return ToTable(*S);
}

class DenseSums : public LinAlgTest {};

// Orders and numbers of right-hand sides on both sides of the lanes (8), the solve's row groups
// (32768 / n rows: two groups at 200) and the factors' panels; diagonals from well above the
// rows' sums to near them (rows exchanged). The error of each element against the long double
// solution, over its scale, is at most that of the long double sums plus an eighth of it and
// one unit of the last place.
TEST_F(DenseSums, SolveAndSymmetricInverseAtLeastAsAccurateAsLongDoubleSums) {
  const struct {
    int n, m;
    double Diagonal;
  } Cases[] = {{1, 1, 1}, {2, 3, 0.5}, {9, 8, 4}, {17, 13, 2}, {70, 40, 10}, {131, 9, 30}, {200, 17, 60}};
  for (const auto& C : Cases) {
    SCOPED_TRACE("order " + std::to_string(C.n) + ", " + std::to_string(C.m) + " right-hand sides");
    const Table A = SumsMatrix(C.n, 1, C.Diagonal, false), S = SumsMatrix(C.n, 2, C.n + C.Diagonal, true);
    Table B = SumsMatrix(C.n, 3, 0, false);
    for (auto& Row : B) Row.resize(static_cast<std::size_t>(C.m), 0.5);
    for (std::size_t i = 0; i < B.size(); i += 3) B[i][0] *= 1E6;  // right-hand sides of mixed sizes

    const SumsLongTable X = SumsLongDoubleSolve(A, B);
    const double Err = SumsError(SumsSolve(A, B), X, true);
    const double LongErr = SumsError(SumsInLongDouble([&] { return SumsSolve(A, B); }), X, true);
    EXPECT_LE(Err, LongErr * 1.125 + 0x1p-53) << "solve";

    const SumsLongTable Inverse = SumsLongDoubleSolve(S, Identity(static_cast<std::size_t>(C.n)));
    const double InvErr = SumsError(SumsInverse(S), Inverse, false);
    const double LongInvErr = SumsError(SumsInLongDouble([&] { return SumsInverse(S); }), Inverse, false);
    EXPECT_LE(InvErr, LongInvErr * 1.125 + 0x1p-53) << "symmetric inverse";
    // And small in itself: these systems are well conditioned, so a sum or a pivot gone wrong
    // would show far above this.
    EXPECT_LE(std::max(Err, InvErr), 0x1p-40);
  }
}

// The portable kernel and the one this processor runs give the same Doubles: LU factors and
// permutation, solutions, Cholesky factor (with dropped pivots) and inverse.
TEST_F(DenseSums, EveryKernelGivesTheSameDoubles) {
  const auto Run = [] {
    std::vector<Table> Out;
    for (int n : {9, 70, 200}) {
      Table P;
      Out.push_back(SumsLU(SumsMatrix(n, 4, 1, false), &P));
      Out.push_back(P);
      Out.push_back(SumsSolve(SumsMatrix(n, 5, 2, false), SumsMatrix(n, 6, 0, false)));
      Out.push_back(SumsInverse(SumsMatrix(n, 7, n, true)));
      // Gram matrices X X' of n and of n / 2 sample columns: the second's later pivots dropped.
      const Table X = SumsMatrix(n, 8, 0, false);
      Table Y = X;
      for (auto& Row : Y) Row.resize(static_cast<std::size_t>(n / 2));
      const Table G = Prod(X, X, false, true), Half = Prod(Y, Y, false, true);
      for (const Table* T : {&G, &Half}) {
        int Rank = 0;
        Out.push_back(SumsCholesky(*T, &Rank));
        Out.push_back({{static_cast<double>(Rank)}});
      }
    }
    return Out;
  };
  const std::vector<Table> Native = Run();
  UsePortableDenseKernel(true);
  const std::vector<Table> Portable = Run();
  UsePortableDenseKernel(false);
  ASSERT_EQ(Native.size(), Portable.size());
  for (std::size_t k = 0; k < Native.size(); ++k) EXPECT_EQ(Native[k], Portable[k]) << "result " << k;
  // By hand: half the columns of the rank-deficient Gram matrices keep their pivots.
  EXPECT_EQ(Native[5][0][0], 9);
  EXPECT_EQ(Native[7][0][0], 4);
}

// A step (factorisation, substitutions, inversion of the factor) that meets a value beyond
// 2^-400 .. 2^400 takes the long double way: the same Doubles as when that way is asked for, and
// the same fault where a sum leaves the Double range.
TEST_F(DenseSums, ValuesBeyondTheSafeMagnitudesTakeTheLongDoubleWay) {
  Table A = SumsMatrix(20, 10, 3, false), S = SumsMatrix(20, 11, 20, true), B = SumsMatrix(20, 12, 0, false);
  A[3][7] = 1E-150;
  S[12][5] = S[5][12] = 1E-150;
  Table Big = SumsMatrix(20, 13, 3, false), Tiny = B;
  for (auto& Row : Big)
    for (double& v : Row) v *= 1E150;
  Tiny[7][2] = 1E-150;
  EXPECT_EQ(SumsLU(A), SumsInLongDouble([&] { return SumsLU(A); }));
  EXPECT_EQ(SumsSolve(Big, B), SumsInLongDouble([&] { return SumsSolve(Big, B); }));
  EXPECT_EQ(SumsSolve(SumsMatrix(20, 14, 3, false), Tiny),
            SumsInLongDouble([&] { return SumsSolve(SumsMatrix(20, 14, 3, false), Tiny); }));
  EXPECT_EQ(SumsCholesky(S), SumsInLongDouble([&] { return SumsCholesky(S); }));
  EXPECT_EQ(SumsInverse(S), SumsInLongDouble([&] { return SumsInverse(S); }));
  // By hand: L = [[1, 0], [1E300, 1]] gives M = L^-1 = [[1, 0], [-1E300, 1]] and (L L')^-1 =
  // M' M, whose element (1, 1) is 1 + 1E600: beyond the Double range, an arithmetic fault.
  auto L = Sym({{1, 0}, {1E300, 1}});
  EXPECT_THROW(L->InvertFromCholesky(1E-8), EMathError);
}

}  // namespace
