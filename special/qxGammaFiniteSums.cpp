#include "qxGammaFiniteSums.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "qxScaledErfc.h"
#include "qxWholePart.h"

namespace {

// 1 / k!, k = 0..29: correctly rounded to the extended format where k! is exact in it (k <= 25),
// within an ulp beyond.
constexpr auto InvFactorial = [] {
  std::array<long double, MaxFiniteGammaShape> R{};
  long double Factorial = 1.0L;
  for (int K = 0; K < MaxFiniteGammaShape; ++K) {
    if (K > 1) Factorial *= K;
    R[static_cast<std::size_t>(K)] = 1.0L / Factorial;
  }
  return R;
}();

// 1 / Gamma(k + 1/2) = 2^k / (sqrt(pi) (2k - 1)!!), k = 0..30, as the quotient of whole numbers
// (exact to k = 17) times 1 / sqrt(pi).
constexpr auto InvGammaHalf = [] {
  std::array<long double, MaxFiniteGammaShape + 1> R{};
  long double OddProduct = 1.0L, Power = 1.0L;  // (2k - 1)!! and 2^k
  R[0] = InvSqrtPiL;
  for (int K = 1; K <= MaxFiniteGammaShape; ++K) {
    OddProduct *= 2 * K - 1;
    Power *= 2;
    R[static_cast<std::size_t>(K)] = Power / OddProduct * InvSqrtPiL;
  }
  return R;
}();

// 1 / k and 1 / (k + 1/2), k = 0..FiniteReciprocals - 1 (products where a division costs five):
// enough for the series of P, whose terms fall by U / (B + k) with U below B where it is used.
constexpr int FiniteReciprocals = 160;
constexpr auto WholeReciprocal = [] {
  std::array<long double, FiniteReciprocals> R{};
  for (int K = 1; K < FiniteReciprocals; ++K) R[static_cast<std::size_t>(K)] = 1.0L / K;
  return R;
}();
constexpr auto HalfReciprocal = [] {
  std::array<long double, FiniteReciprocals> R{};
  for (int K = 0; K < FiniteReciprocals; ++K) R[static_cast<std::size_t>(K)] = 1.0L / (K + 0.5L);
  return R;
}();

// U^n / (n - 1)! or U^n Root / Gamma(n + 1/2) (Root = sqrt U), the power by products (n is at
// most 30).
long double ScaledDensityOf(double B, int N, long double U, long double Root) {
  long double Power = 1.0L;
  for (int K = 0; K < N; ++K) Power *= U;
  return B == N ? Power * InvFactorial[static_cast<std::size_t>(N - 1)]
                : Root * Power * InvGammaHalf[static_cast<std::size_t>(N)];
}

}  // namespace

long double FiniteUpperGammaScaled(double B, long double U, long double* ScaledDensity) {
  // Horner's rule on tabled coefficients: in the chi-square's tail (shapes to 10) a little faster
  // than the chain of products U / k (chi-square at 7 degrees of freedom 47.6 against 49.3 ns a
  // call, at 20 as fast); the products gain only from a whole shape of about 20 on (F at 4000 and
  // 60 degrees of freedom 160 against 171 ns).
  const int N = static_cast<int>(B);  // whole terms: n for b = n, n for b = n + 1/2
  long double Sum = 0.0L;
  if (B == N) {
    if (ScaledDensity) *ScaledDensity = ScaledDensityOf(B, N, U, 0.0L);
    // sum_(k<n) U^k / k! by Horner's rule.
    for (int K = N - 1; K >= 0; --K) Sum = Sum * U + InvFactorial[static_cast<std::size_t>(K)];
    return Sum;
  }
  // e^U erfc(sqrt U) + sqrt U sum_(k=1..n) U^(k-1) / Gamma(k + 1/2).
  const long double Root = std::sqrt(U);
  if (ScaledDensity) *ScaledDensity = ScaledDensityOf(B, N, U, Root);
  for (int K = N; K >= 1; --K) Sum = Sum * U + InvGammaHalf[static_cast<std::size_t>(K)];
  return ScaledErfc(Root) + Root * Sum;
}

bool FiniteShapeSeries(long double B, long double U, long double& Series) {
  const int N = WholePart(B);
  // 1 / (B + k) = Reciprocal[N + k].
  const auto& Reciprocal = B == N ? WholeReciprocal : HalfReciprocal;
  long double Term = 1.0L;
  Series = 1.0L;
  for (int K = N + 1; K < FiniteReciprocals; ++K) {
    Term *= U * Reciprocal[static_cast<std::size_t>(K)];
    Series += Term;
    if (Term <= 1e-21L * Series) return true;
  }
  return false;
}
