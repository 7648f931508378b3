// The upper incomplete gamma of a whole or half-whole shape by its finite sums, and P's series there.
#include "qxGammaFiniteSums.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "qxScaledErfc.h"
#include "qxWholePart.h"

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

}  // namespace

long double FiniteUpperGammaScaled(double B, long double U, long double* ScaledDensity) {
  return FiniteUpperGammaScaledInline(B, U, ScaledDensity);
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
