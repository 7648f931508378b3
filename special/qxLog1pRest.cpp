#include "qxLog1pRest.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

// 1 / (2k + 3), k = 6..38: the series' terms from V^6 on (below 1e-4 of S at V = 0.3), summed in
// double, where their rounding moves S by less than 1e-20 relative; 39 terms settle S to 1e-21
// at V = 0.3.
constexpr int AtanhRestTail = 33;
constexpr auto AtanhTailReciprocal = [] {
  std::array<double, AtanhRestTail> R{};
  for (int K = 0; K < AtanhRestTail; ++K) R[static_cast<std::size_t>(K)] = 1.0 / (2 * (K + 6) + 3);
  return R;
}();

// Sum of C[First + j] V^j, j = 0..Count-1, by Estrin's scheme (pairs, then pairs of pairs...):
// its chains of products run side by side, where Horner's rule waits on each product in turn.
template <int First, int Count>
inline double AtanhTailSum(double V, double V2, double V4, double V8, double V16) {
  const auto& C = AtanhTailReciprocal;
  if constexpr (Count == 1) {
    return C[First];
  } else if constexpr (Count == 2) {
    return C[First] + V * C[First + 1];
  } else {
    // The largest power of two below Count: the low part holds that many terms.
    constexpr int Half = Count > 16 ? 16 : Count > 8 ? 8 : Count > 4 ? 4 : 2;
    const double Power = Half == 16 ? V16 : Half == 8 ? V8 : Half == 4 ? V4 : V2;
    return AtanhTailSum<First, Half>(V, V2, V4, V8, V16) +
           Power * AtanhTailSum<First + Half, Count - Half>(V, V2, V4, V8, V16);
  }
}

}  // namespace

long double AtanhRestSeriesFar(long double V) {
  // The first six terms in the extended format, the rest in double.
  const double Vd = static_cast<double>(V), V2 = Vd * Vd, V4 = V2 * V2, V8 = V4 * V4, V16 = V8 * V8;
  const double Tail = AtanhTailSum<0, AtanhRestTail>(Vd, V2, V4, V8, V16);
  const long double W2 = V * V, W4 = W2 * W2;
  return ((1.0L / 3.0L + V * (1.0L / 5.0L)) + W2 * (1.0L / 7.0L + V * (1.0L / 9.0L))) +
         W4 * ((1.0L / 11.0L + V * (1.0L / 13.0L)) + W2 * static_cast<long double>(Tail));
}

long double Log1pRest(long double T) {
  if (T < -0.6L || T > 1.0L) return T - std::log1p(T);
  const long double W = T / (2.0L + T), V = W * W;  // |w| <= 3/7, V <= 0.19
  return T * W - 2.0L * W * V * AtanhRestSeries(V);
}
