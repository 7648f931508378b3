#pragma once
// The ratio Gamma(z + 1/2) / Gamma(z), the constant of Student's t law (its density at 0 is
// Gamma((n + 1)/2) / (sqrt(n pi) Gamma(n/2)), z = n/2), without log-gammas. With T = z - 1/4 the
// Bernoulli-polynomial series of ln Gamma(T + 3/4) - ln Gamma(T + 1/4) keeps only even powers:
//   Gamma(z + 1/2) / Gamma(z) = sqrt(T) K(T),
//   ln K(T) = sum_j>=1 2 B_(2j+1)(1/4) / ((2j + 1) 2j) T^-2j = 1 / (64 T^2) - 1 / (416 T^4) + ...,
// asymptotic, with coefficients that hold for every shape: a new degree of freedom costs a short
// series, where two extended log-gammas cost more than a whole tail.

// The series in V = T^-2 after their first term, j = 1..9: K(T) - 1, 1 / K(T) - 1 and ln K(T);
// exact from the Bernoulli polynomials (mpmath at 80 digits), rounded to double precision: what
// they add is below 1e-4 of K, whose extended precision its first term 1 keeps.
inline constexpr int HalfRatioTerms = 9;
inline constexpr double HalfRatioK[HalfRatioTerms] = {
    0x1.0000000000000p-6,  -0x1.3000000000000p-9, 0x1.3b80000000000p-10, -0x1.5476800000000p-10, 0x1.38ae070000000p-9,
    -0x1.b53031e700000p-8, 0x1.b0bc9b1ed7000p-6,  -0x1.201156afe133dp-3, 0x1.f08c9fbc4e551p-1,
};
inline constexpr double HalfRatioInverseK[HalfRatioTerms] = {
    -0x1.0000000000000p-6, 0x1.5000000000000p-9,  -0x1.4f80000000000p-10, 0x1.6031800000000p-10, -0x1.3ee2770000000p-9,
    0x1.baa54d5100000p-8,  -0x1.b46b82acaf000p-6, 0x1.21d925878a7e3p-3,   -0x1.f2e287e41a384p-1,
};
inline constexpr double HalfRatioLnK[HalfRatioTerms] = {
    0x1.0000000000000p-6,  -0x1.4000000000000p-9, 0x1.4555555555555p-10, -0x1.5a40000000000p-10, 0x1.3bc199999999ap-9,
    -0x1.b7e7355555555p-8, 0x1.b2928c2492492p-6,  -0x1.20f4bf9440000p-3, 0x1.f1b71c2ad638ep-1,
};

// The least T served, and the terms after the first that leave the rest of each series below
// 2e-22 (mpmath) from a given T on: the same count for the three. The count by the row of T, the
// number of the bounds below that T reaches (compares added, no branches: at a new degree of
// freedom on every call the chain of branches missed).
inline constexpr long double MinHalfRatioT = 14.75L;
inline constexpr int HalfRatioRows = 9;
inline constexpr int HalfRatioTermsOfRow[HalfRatioRows] = {9, 8, 6, 5, 4, 3, 2, 1, 0};
inline int HalfRatioRowFor(double T) {
  return (T >= 20) + (T >= 30) + (T >= 50) + (T >= 100) + (T >= 300) + (T >= 1e4) + (T >= 1e5) + (T >= 1e11);
}
inline int HalfRatioTermsFor(double T) { return HalfRatioTermsOfRow[HalfRatioRowFor(T)]; }

// V sum_(j<Terms) Coef[j] V^j, its even and odd powers in two chains side by side.
inline double HalfRatioSeries(const double* Coef, int Terms, double V) {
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

// Each series' coefficients by row, those past the row's count zero: all nine terms in fixed
// chains give HalfRatioSeries' sums bit for bit (a zero leading a chain adds exact zeros), with
// no branch on the count.
struct THalfRatioRows {
  double K[HalfRatioRows][HalfRatioTerms] = {};
  double InverseK[HalfRatioRows][HalfRatioTerms] = {};
  double LnK[HalfRatioRows][HalfRatioTerms] = {};
};
inline constexpr THalfRatioRows HalfRatioPadded = [] {
  THalfRatioRows R;
  for (int Row = 0; Row < HalfRatioRows; ++Row)
    for (int J = 0; J < HalfRatioTermsOfRow[Row]; ++J) {
      R.K[Row][J] = HalfRatioK[J];
      R.InverseK[Row][J] = HalfRatioInverseK[J];
      R.LnK[Row][J] = HalfRatioLnK[J];
    }
  return R;
}();

// One series of T (a row of HalfRatioPadded) as HalfRatioSeries sums it, in fixed chains.
inline double HalfRatioPaddedSeries(const double (&Rows)[HalfRatioRows][HalfRatioTerms], double T) {
  static_assert(HalfRatioTerms == 9, "the chains below start at the ninth term");
  const double V = 1.0 / (T * T), V2 = V * V;
  const double* const C = Rows[HalfRatioRowFor(T)];
  double Even = C[8], Odd = C[7];
  for (int J = 6; J >= 2; J -= 2) {
    Even = Even * V2 + C[J];
    Odd = Odd * V2 + C[J - 1];
  }
  Even = Even * V2 + C[0];
  return V * (Even + V * Odd);
}

// K(T) - 1 and 1 / K(T) - 1 by their series for T >= 14.75, the two in four chains side by side.
struct TqxHalfRatioSeries {
  double K = 0.0;
  double InverseK = 0.0;
};
inline TqxHalfRatioSeries HalfRatioSeriesOf(double T) {
  static_assert(HalfRatioTerms == 9, "the chains below start at the ninth term");
  const double V = 1.0 / (T * T), V2 = V * V;
  const int Row = HalfRatioRowFor(T);
  const double* const K = HalfRatioPadded.K[Row];
  const double* const I = HalfRatioPadded.InverseK[Row];
  double EvenK = K[8], OddK = K[7], EvenI = I[8], OddI = I[7];
  for (int J = 6; J >= 2; J -= 2) {
    EvenK = EvenK * V2 + K[J];
    OddK = OddK * V2 + K[J - 1];
    EvenI = EvenI * V2 + I[J];
    OddI = OddI * V2 + I[J - 1];
  }
  EvenK = EvenK * V2 + K[0];
  EvenI = EvenI * V2 + I[0];
  return {V * (EvenK + V * OddK), V * (EvenI + V * OddI)};
}

// K(T) and 1 / K(T) for T >= 14.75 (z >= 15), each to about 1e-19 relative; 1 / K(T) is the
// weight of erfc in the t's expansion in incomplete gammas (qxBetaGammaExpansion.h), whose tail at
// t = 0, K(T) times it, is 1.
struct TqxHalfGammaRatioScaled {
  long double K = 0.0L;
  long double InverseK = 0.0L;
};
// Inline: a degree of freedom new to a caller's cache costs it once per value.
inline TqxHalfGammaRatioScaled HalfGammaRatioScaled(long double T) {
  const TqxHalfRatioSeries S = HalfRatioSeriesOf(static_cast<double>(T));
  return {1.0L + S.K, 1.0L + S.InverseK};
}

// Gamma(Z + 1/2) / Gamma(Z) = sqrt(Square) e^LnK for Z > 0: below 15 from the ratio at Z + N, N
// the whole number of steps that lifts it to 15 or more, and the product Q of the N quotients
// (Z + i) / (Z + i + 1/2) (Square = (Z + N - 1/4) Q^2). Its log, ln(Square) / 2 + LnK, is left to
// the caller's logarithm; LnK to about 1e-20, Square to a few units of the extended format's last
// place.
struct TqxHalfGammaRatio {
  long double Square = 0.0L;
  long double LnK = 0.0L;
};
// Inline: out of line its two extended results came back through memory, which the caller read
// in wider loads than the callee's stores (t at a new DF from 15 to 30 about 7 % less time).
inline TqxHalfGammaRatio HalfGammaRatio(long double Z) {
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
