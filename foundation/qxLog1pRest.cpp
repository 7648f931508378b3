#include "qxLog1pRest.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

// 1 / (2k + 3), k = 0..39: products where a division costs several; 40 terms settle S to 1e-21
// at V = 0.3.
constexpr auto AtanhOddReciprocal = [] {
  std::array<long double, 40> R{};
  for (int K = 0; K < 40; ++K) R[static_cast<std::size_t>(K)] = 1.0L / (2 * K + 3);
  return R;
}();

}  // namespace

long double AtanhRestSeriesFar(long double V) {
  long double Power = 1.0L, Series = AtanhOddReciprocal[0];
  for (std::size_t K = 1; K < AtanhOddReciprocal.size(); ++K) {
    Power *= V;
    const long double Part = Power * AtanhOddReciprocal[K];
    Series += Part;
    if (Part <= 1e-21L * Series) break;
  }
  return Series;
}

long double Log1pRest(long double T) {
  if (T < -0.6L || T > 1.0L) return T - std::log1p(T);
  const long double W = T / (2.0L + T), V = W * W;  // |w| <= 3/7, V <= 0.19
  return T * W - 2.0L * W * V * AtanhRestSeries(V);
}
