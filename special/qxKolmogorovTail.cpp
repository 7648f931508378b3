// The Kolmogorov distribution's tail, from Jacobi's form below 1 and its own series above.
#include <cmath>

#include "qxConstTypes.h"
#include "qxDoublePair.h"
#include "qxExtendedArithmetic.h"
#include "qxFuncoesDeProbabilidade.h"

// Q(x) = 2 sum_k>=1 (-1)^(k-1) e^(-2 k^2 x^2), to the last digit: from x = 1 on by that series to
// 1e-20 of its sum (five terms at most), each exponent exact from x^2's parts (fma; x^2 rounded,
// a far tail kept its rounding times 2 x^2); below 1 as 1 minus Jacobi's form of the distribution
// function, (sqrt(2 pi) / x) sum_k>=1 e^(-(2k - 1)^2 pi^2 / (8 x^2)), whose terms fall as fast
// there (the series in x stopped at 1e-8 of its sum, or after a term 1/1000 of the one before: up
// to 2e-9 of the value off near x = 1, and at x below 0.18 it never stopped and gave 1).
double KolmogorovProb(double X) {
  if (std::isnan(X)) return MissValue;
  const double M = std::fabs(X);
  if (M < 1.0) {
    if (M < 0.05) return 1.0;  // the distribution function lies below 1e-200 of 1
    constexpr long double PiSquaredOver8 = 1.23370055013616982735431137498451889L;
    constexpr long double Sqrt2Pi = 2.50662827463100050241576528481104525L;
    const long double V = PiSquaredOver8 / (static_cast<long double>(M) * M);
    long double Sum = 0.0L;
    for (int K = 1; K <= 8; ++K) {
      const long double Term = ExpExtended(-V * ((2 * K - 1) * (2 * K - 1)));
      Sum += Term;
      if (Term <= 1e-21L * Sum) break;
    }
    return static_cast<double>(1.0L - Sqrt2Pi / M * Sum);
  }
  // Beyond about 27.3 the first term lies below the least double.
  if (M > 28.0) return 0.0;
  const TDoublePair Sq = ExactProduct<true>(M, M);
  long double Sum = 0.0L;
  for (int K = 1; K <= 8; ++K) {
    // 2 k^2 times a double is exact in the extended format.
    const long double C = 2.0L * K * K;
    const long double Term = ExpExtended(-C * Sq.Hi) * (1.0L - C * Sq.Lo);
    Sum += (K % 2 == 1 ? 2.0L : -2.0L) * Term;
    if (Term <= 1e-21L * Sum) break;
  }
  return static_cast<double>(Sum);
}
