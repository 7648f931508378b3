// Eigen systems of symmetric matrices whose eigenvalues and eigenvectors are known from outside
// the code: closed forms derived by hand, and high-precision values from mpmath. The sizes
// cover whole and partial vector lanes and bands of columns; the scaled cases are far from 1 in
// size (the reduction brings them near it), the offset case has its spectrum far from 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "qxDiagonal.h"
#include "qxEigen.h"
#include "qxLinAlgTestSupport.h"

namespace {

using namespace linalg_test;

class EigenAccuracyTest : public LinAlgTest {};

constexpr long double Pi = 3.141592653589793238462643383279502884L;

struct KnownSystem {
  const char* Name;
  int n;
  std::function<double(int, int)> Element;            // A(i, j), 1-based
  std::function<long double(int)> Value;              // the k-th eigenvalue, descending
  std::function<long double(int, int)> Vector;        // element i of the k-th eigenvector, any scale
};

std::unique_ptr<TqxGeneral> Build(const KnownSystem& S) {
  auto A = std::make_unique<TqxGeneral>(S.n, S.n);
  for (int i = 1; i <= S.n; ++i)
    for (int j = 1; j <= S.n; ++j) A->Set(i, j, S.Element(i, j));
  return A;
}

// min(i, j), whose inverse is the second-difference matrix with a last diagonal 1 (by hand):
// eigenvalues 1 / (4 sin^2((2k - 1) pi / (4n + 2))), eigenvectors sin(i (2k - 1) pi / (2n + 1)).
KnownSystem MinMatrix(const char* Name, int n, double Scale, double Offset) {
  return {Name, n,
          [=](int i, int j) { return Scale * std::min(i, j) + (i == j ? Offset : 0.0); },
          [=](int k) {
            const long double s = std::sin((2 * k - 1) * Pi / (4 * n + 2));
            return static_cast<long double>(Scale) / (4 * s * s) + Offset;
          },
          [=](int i, int k) { return std::sin(i * (2 * k - 1) * Pi / (2 * n + 1)); }};
}

// The second-difference matrix (2 on the diagonal, -1 beside it), by hand: eigenvalues
// 2 - 2 cos(k pi / (n + 1)) for k = n..1 (descending), eigenvectors sin(i k pi / (n + 1)).
KnownSystem SecondDifference(const char* Name, int n) {
  return {Name, n,
          [](int i, int j) { return i == j ? 2.0 : (std::abs(i - j) == 1 ? -1.0 : 0.0); },
          [=](int k) { return 2 - 2 * std::cos((n + 1 - k) * Pi / (n + 1)); },
          [=](int i, int k) { return std::sin(i * (n + 1 - k) * Pi / (n + 1)); }};
}

TEST_F(EigenAccuracyTest, MatricesWithClosedFormEigenSystems) {
  const KnownSystem Cases[] = {
      MinMatrix("min(i,j) 150", 150, 1.0, 0.0),
      MinMatrix("min(i,j) 37", 37, 1.0, 0.0),
      SecondDifference("second difference 61", 61),
      SecondDifference("second difference 8", 8),
      MinMatrix("min(i,j) 45 times 2^-700", 45, std::ldexp(1.0, -700), 0.0),
      MinMatrix("min(i,j) 45 times 2^950", 45, std::ldexp(1.0, 950), 0.0),
      MinMatrix("min(i,j) 60 plus 2^20 I", 60, 1.0, std::ldexp(1.0, 20)),
  };
  for (const KnownSystem& S : Cases) {
    for (const bool WantVectors : {true, false}) {
      auto A = Build(S);
      std::unique_ptr<TqxDiagonal> Values;
      int Rank = -1;
      std::int16_t Err = -1;
      A->Eigen(Values, WantVectors, Rank, true, 0.0, Err);
      ASSERT_EQ(Err, 0) << S.Name;
      ASSERT_TRUE(Values) << S.Name;
      const int n = S.n;
      const long double Top = std::fabs(S.Value(1));
      // A backward stable method: each value within a small multiple of eps |A|.
      for (int k = 1; k <= n; ++k)
        EXPECT_LE(std::fabs(Values->Get(k, k) - S.Value(k)), 4 * n * 2.2e-16 * Top)
            << S.Name << " value " << k << (WantVectors ? "" : " (values only)");
      if (!WantVectors) continue;
      // Each vector against the closed form after sign alignment, within eps |A| / gap.
      for (int k = 1; k <= n; ++k) {
        long double Norm = 0, Dot = 0;
        for (int i = 1; i <= n; ++i) {
          Norm += S.Vector(i, k) * S.Vector(i, k);
          Dot += S.Vector(i, k) * A->Get(i, k);
        }
        const long double Sign = Dot < 0 ? -1 : 1, Scale = Sign / std::sqrt(Norm);
        long double Gap = Top;
        if (k > 1) Gap = std::min(Gap, std::fabs(S.Value(k - 1) - S.Value(k)));
        if (k < n) Gap = std::min(Gap, std::fabs(S.Value(k) - S.Value(k + 1)));
        double Worst = 0;
        for (int i = 1; i <= n; ++i)
          Worst = std::max(Worst, static_cast<double>(std::fabs(A->Get(i, k) - S.Vector(i, k) * Scale)));
        EXPECT_LE(Worst, 4 * n * 2.2e-16 * Top / Gap) << S.Name << " vector " << k;
      }
    }
  }
}

TEST_F(EigenAccuracyTest, TridiagonalizeThenQLOnALargerMatrix) {
  // The two steps one by one (no sorting, vectors as they come) on min(i, j) of order 37, by hand
  // as above: each value found once, and A v = lambda v for its column.
  const KnownSystem S = MinMatrix("min(i,j) 37", 37, 1.0, 0.0);
  auto A = Build(S);
  const Table A0 = ToTable(*A);
  TqxDFVec d(S.n), e(S.n);
  A->Tridiagonalize(d, e, true);
  std::int16_t Err = -1;
  A->TriDiagQL(d, e, Err, true);
  ASSERT_EQ(Err, 0);
  const Table V = ToTable(*A), AV = Prod(A0, V);
  const double Tol = 4 * S.n * 2.2e-16 * static_cast<double>(S.Value(1));
  std::vector<double> Found;
  for (int k = 1; k <= S.n; ++k) {
    Found.push_back(d.Get(k));
    for (int i = 0; i < S.n; ++i)
      EXPECT_NEAR(AV[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - 1)],
                  d.Get(k) * V[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - 1)], Tol)
          << "column " << k;
  }
  std::sort(Found.begin(), Found.end(), std::greater<>());
  for (int k = 1; k <= S.n; ++k)
    EXPECT_LE(std::fabs(Found[static_cast<std::size_t>(k - 1)] - S.Value(k)), Tol) << "value " << k;
  EXPECT_LT(MaxDiff(Prod(V, V, true), Identity(static_cast<std::size_t>(S.n))), 1E-13);
}

TEST_F(EigenAccuracyTest, HilbertMatrixAgainstHighPrecision) {
  // mpmath eigsy of the 6 x 6 Hilbert matrix at 40 digits: condition number 1.5e7.
  const double Expected[] = {1.618899858924339097,     0.24236087057520955214,   0.016321521319875822124,
                             0.00061574835418265769765, 0.000012570757122625194923, 1.0827994845655497685e-7};
  Table H(6, std::vector<double>(6));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) H[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1.0 / (i + j + 1);
  auto A = Mat(H);
  std::unique_ptr<TqxDiagonal> Values;
  int Rank = -1;
  std::int16_t Err = -1;
  A->Eigen(Values, true, Rank, true, 1E-6, Err);
  ASSERT_EQ(Err, 0);
  EXPECT_EQ(Rank, 5);   // one value below 1E-6
  // The matrix's elements are rounded to Double, which moves the small values by about 1E-17:
  // absolute tolerance a few eps times the largest value.
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(Values->Get(k, k), Expected[k - 1], 1E-15) << "value " << k;
  // Residuals and orthogonality, computed here in long double.
  const Table V = ToTable(*A);
  const Table HV = Prod(H, V);
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(HV[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)],
                  Values->Get(k + 1, k + 1) * V[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 1E-15);
  EXPECT_LT(MaxDiff(Prod(V, V, true), Identity(6)), 1E-15);
}

TEST_F(EigenAccuracyTest, RankOneMatrixOfOnes) {
  // By hand: the n x n matrix of ones has the value n with the vector of 1 / sqrt(n), and 0 with
  // multiplicity n - 1 (any orthonormal basis of the vectors summing to 0).
  for (const int n : {9, 50}) {
    auto A = Mat(Table(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 1.0)));
    std::unique_ptr<TqxDiagonal> Values;
    int Rank = -1;
    std::int16_t Err = -1;
    A->Eigen(Values, true, Rank, true, 1E-10, Err);
    ASSERT_EQ(Err, 0) << n;
    EXPECT_EQ(Rank, 1) << n;
    EXPECT_NEAR(Values->Get(1, 1), n, 4 * n * 2.2e-16 * n) << n;
    for (int k = 2; k <= n; ++k) EXPECT_LE(std::fabs(Values->Get(k, k)), 4 * n * 2.2e-16 * n) << n << " value " << k;
    const Table V = ToTable(*A);
    const double Sign = V[0][0] < 0 ? -1 : 1;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(Sign * V[static_cast<std::size_t>(i)][0], 1 / std::sqrt(n), 1E-14) << n;
    EXPECT_LT(MaxDiff(Prod(V, V, true), Identity(static_cast<std::size_t>(n))), 1E-13) << n;
  }
}

}  // namespace
