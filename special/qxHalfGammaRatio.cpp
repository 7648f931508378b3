#include "qxHalfGammaRatio.h"

TqxHalfGammaRatio HalfGammaRatio(long double Z) {
  // Each factor is exact (z is a double, or half a double), each product rounded once; the
  // factors in two products each, side by side.
  constexpr long double Limit = MinHalfRatioT + 0.25L;
  long double Num0 = 1.0L, Num1 = 1.0L, Den0 = 1.0L, Den1 = 1.0L, Zn = Z;
  while (Zn < Limit) {
    Num0 *= Zn;
    Den0 *= Zn + 0.5L;
    if (!(Zn + 1.0L < Limit)) {
      Zn += 1.0L;
      break;
    }
    Num1 *= Zn + 1.0L;
    Den1 *= Zn + 1.5L;
    Zn += 2.0L;
  }
  const long double T = Zn - 0.25L, Q = (Num0 * Num1) / (Den0 * Den1);
  const double Td = static_cast<double>(T);
  // The series without a branch on its term count (at a new DF on every call the count's
  // branches missed).
  return {T * Q * Q, HalfRatioPaddedSeries(HalfRatioPadded.LnK, Td)};
}
