#include "qxHalfGammaRatio.h"

namespace {

// The series in V = T^-2 after their first term, j = 1..9: K(T) - 1, 1 / K(T) - 1 and ln K(T);
// exact from the Bernoulli polynomials (mpmath at 80 digits), rounded to double precision: what
// they add is below 1e-4 of K, whose extended precision its first term 1 keeps.
constexpr int HalfRatioTerms = 9;
constexpr double HalfRatioK[HalfRatioTerms] = {
    0x1.0000000000000p-6,  -0x1.3000000000000p-9, 0x1.3b80000000000p-10, -0x1.5476800000000p-10, 0x1.38ae070000000p-9,
    -0x1.b53031e700000p-8, 0x1.b0bc9b1ed7000p-6,  -0x1.201156afe133dp-3, 0x1.f08c9fbc4e551p-1,
};
constexpr double HalfRatioInverseK[HalfRatioTerms] = {
    -0x1.0000000000000p-6, 0x1.5000000000000p-9,  -0x1.4f80000000000p-10, 0x1.6031800000000p-10, -0x1.3ee2770000000p-9,
    0x1.baa54d5100000p-8,  -0x1.b46b82acaf000p-6, 0x1.21d925878a7e3p-3,   -0x1.f2e287e41a384p-1,
};
constexpr double HalfRatioLnK[HalfRatioTerms] = {
    0x1.0000000000000p-6,  -0x1.4000000000000p-9, 0x1.4555555555555p-10, -0x1.5a40000000000p-10, 0x1.3bc199999999ap-9,
    -0x1.b7e7355555555p-8, 0x1.b2928c2492492p-6,  -0x1.20f4bf9440000p-3, 0x1.f1b71c2ad638ep-1,
};

// The least T served, and the terms after the first that leave the rest of each series below
// 2e-22 (mpmath) from a given T on: the same count for the three.
constexpr long double MinHalfRatioT = 14.75L;
int HalfRatioTermsFor(double T) {
  return T >= 1e11  ? 0
         : T >= 1e5 ? 1
         : T >= 1e4 ? 2
         : T >= 300 ? 3
         : T >= 100 ? 4
         : T >= 50  ? 5
         : T >= 30  ? 6
         : T >= 20  ? 8
                    : 9;
}

// V sum_(j<Terms) Coef[j] V^j, its even and odd powers in two chains side by side.
double HalfRatioSeries(const double* Coef, int Terms, double V) {
  const double V2 = V * V;
  double Even = 0.0, Odd = 0.0;
  int J = Terms - 1;
  if (J % 2 == 1) Odd = Coef[J--];
  for (; J >= 0; J -= 2) {
    Even = Even * V2 + Coef[J];
    if (J > 0) Odd = Odd * V2 + Coef[J - 1];
  }
  return V * (Even + V * Odd);
}

}  // namespace

TqxHalfGammaRatioScaled HalfGammaRatioScaled(long double T) {
  const double Td = static_cast<double>(T), V = 1.0 / (Td * Td);
  const int Terms = HalfRatioTermsFor(Td);
  return {1.0L + HalfRatioSeries(HalfRatioK, Terms, V), 1.0L + HalfRatioSeries(HalfRatioInverseK, Terms, V)};
}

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
  return {T * Q * Q, HalfRatioSeries(HalfRatioLnK, HalfRatioTermsFor(Td), 1.0 / (Td * Td))};
}
