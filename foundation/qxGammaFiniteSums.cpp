#include "qxGammaFiniteSums.h"

#include <array>
#include <cmath>

#include "qxErfcExtended.h"

namespace {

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

constexpr long double FiniteTwoOverSqrtPi = 0x9.06eba8214db688dp-3L;

}  // namespace

void FiniteUpperGamma(long double B, long double U, long double E, bool UpperToo, long double& Density,
                      long double& Q) {
  const int N = static_cast<int>(B);
  long double Sum = 1.0L, Term = 1.0L;
  if (B == N) {
    // Term: U^k / k!; the density is U times the last.
    for (int K = 1; K < N; ++K) {
      Term *= U * WholeReciprocal[static_cast<std::size_t>(K)];
      Sum += Term;
    }
    Density = E * U * Term;
    if (UpperToo) Q = E * Sum;
    return;
  }
  // Term: U^k Gamma(3/2) / Gamma(k + 3/2), Gamma(3/2) = sqrt(pi) / 2.
  const long double Root = std::sqrt(U), Scale = E * FiniteTwoOverSqrtPi * Root;
  for (int K = 1; K < N; ++K) {
    Term *= U * HalfReciprocal[static_cast<std::size_t>(K)];
    Sum += Term;
  }
  Density = Scale * U * Term;
  if (UpperToo) Q = ErfcExtended(Root, E) + Scale * Sum;
}

bool FiniteShapeSeries(long double B, long double U, long double& Series) {
  const int N = static_cast<int>(B);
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
