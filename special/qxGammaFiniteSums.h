#pragma once
// The upper incomplete gamma function Q(B, U) of a whole or half-whole shape (the chi-square's and
// F's degrees of freedom halved) in closed form, finite sums of positive terms:
//   Q(n, U)       = e^-U sum_(k<n) U^k / k!,
//   Q(n + 1/2, U) = erfc(sqrt U) + e^-U sum_(k=1..n) U^(k-1/2) / Gamma(k + 1/2),
// a few terms where the series and the continued fraction take dozens near the mean; and the series
// of the lower one, P, with its reciprocals tabled.

#include <array>
#include <cmath>
#include <cstddef>

#include "qxScaledErfc.h"

// The largest shape served (the length of the sums).
inline constexpr int MaxFiniteGammaShape = 30;

// Whether B is a shape served: 1/2, 1, 3/2, ..., MaxFiniteGammaShape.
inline bool FiniteGammaShape(double B) {
  return B >= 0.5 && B <= MaxFiniteGammaShape && 2.0 * B == static_cast<double>(static_cast<int>(2.0 * B));
}

// e^U Q(B, U) for such a shape and U > 0 finite, to a few units of the extended format's last
// place (Q itself is e^-U times it: the caller forms that one exponential, often with others).
// ScaledDensity (unless null) returns U^B / Gamma(B), e^U times U times the density.
long double FiniteUpperGammaScaled(double B, long double U, long double* ScaledDensity = nullptr);

// 1 / k!, k = 0..29: correctly rounded to the extended format where k! is exact in it (k <= 25),
// within an ulp beyond.
inline constexpr auto FiniteInvFactorial = [] {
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
inline constexpr auto FiniteInvGammaHalf = [] {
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

// U^n / (n - 1)! or U^n Root / Gamma(n + 1/2) (Root = sqrt U), the power by products (n is at
// most 30).
inline long double FiniteScaledDensityOf(double B, int N, long double U, long double Root) {
  long double Power = 1.0L;
  for (int K = 0; K < N; ++K) Power *= U;
  return B == N ? Power * FiniteInvFactorial[static_cast<std::size_t>(N - 1)]
                : Root * Power * FiniteInvGammaHalf[static_cast<std::size_t>(N)];
}

// The same, inline, for the expansion of a large beta shape against a small whole or half-whole
// one (F with few denominator degrees of freedom): out of line, its extended argument and result
// went through memory, and its scaled erfc's too. With GammaSumRest inline, F (10^4, 5) at x from
// the law about 9 % faster (the same numbers).
inline long double FiniteUpperGammaScaledInline(double B, long double U, long double* ScaledDensity = nullptr) {
  // Horner's rule on tabled coefficients: in the chi-square's tail (shapes to 10) a little faster
  // than the chain of products U / k (chi-square at 7 degrees of freedom 47.6 against 49.3 ns a
  // call, at 20 as fast); the products gain only from a whole shape of about 20 on (F at 4000 and
  // 60 degrees of freedom 160 against 171 ns).
  const int N = static_cast<int>(B);  // whole terms: n for b = n, n for b = n + 1/2
  long double Sum = 0.0L;
  if (B == N) {
    if (ScaledDensity) *ScaledDensity = FiniteScaledDensityOf(B, N, U, 0.0L);
    // sum_(k<n) U^k / k! by Horner's rule.
    for (int K = N - 1; K >= 0; --K) Sum = Sum * U + FiniteInvFactorial[static_cast<std::size_t>(K)];
    return Sum;
  }
  // e^U erfc(sqrt U) + sqrt U sum_(k=1..n) U^(k-1) / Gamma(k + 1/2).
  const long double Root = std::sqrt(U);
  if (ScaledDensity) *ScaledDensity = FiniteScaledDensityOf(B, N, U, Root);
  for (int K = N; K >= 1; --K) Sum = Sum * U + FiniteInvGammaHalf[static_cast<std::size_t>(K)];
  return ScaledErfc(Root) + Root * Sum;
}

// The series of P: sum_k>=0 U^k / ((B + 1) ... (B + k)), P(B, U) = U^B e^-U / Gamma(B + 1) times
// it, for a shape served and 0 < U <= B; false where it does not settle within the reciprocals
// tabled (to B + k = 160: U near a B of 60 and more).
bool FiniteShapeSeries(long double B, long double U, long double& Series);
