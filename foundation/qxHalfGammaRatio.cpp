#include "qxHalfGammaRatio.h"


namespace {

// The series in V = T^-2, j = 0..9: K(T), 1 / K(T) and ln K(T) (without its zero first term);
// exact from the Bernoulli polynomials (mpmath at 80 digits), rounded to the extended format.
constexpr int HalfRatioTerms = 10;
constexpr long double HalfRatioK[HalfRatioTerms] = {
    0x8000000000000000p-63L,  0x8000000000000000p-69L,  -0x9800000000000000p-72L, 0x9dc0000000000000p-73L,
    -0xaa3b400000000000p-73L, 0x9c57038000000000p-72L,  -0xda9818f380000000p-71L, 0xd85e4d8f6b800000p-69L,
    -0x9008ab57f099e800p-66L, 0xf8464fde272a8458p-64L,
};
constexpr long double HalfRatioInverseK[HalfRatioTerms] = {
    0x8000000000000000p-63L,  -0x8000000000000000p-69L, 0xa800000000000000p-72L,  -0xa7c0000000000000p-73L,
    0xb018c00000000000p-73L,  -0x9f713b8000000000p-72L, 0xdd52a6a880000000p-71L,  -0xda35c15657800000p-69L,
    0x90ec92c3c53f1800p-66L,  -0xf97143f20d1c2358p-64L,
};
constexpr long double HalfRatioLnK[HalfRatioTerms - 1] = {
    0x8000000000000000p-69L,  -0xa000000000000000p-72L, 0xa2aaaaaaaaaaaaabp-73L,  -0xad20000000000000p-73L,
    0x9de0cccccccccccdp-72L,  -0xdbf39aaaaaaaaaabp-71L, 0xd949461249249249p-69L,  -0x907a5fca20000000p-66L,
    0xf8db8e156b1c71c7p-64L,
};

// The least T served, and the terms that leave the rest of each series below 2e-22 (mpmath) from
// a given T on: the same count for the three.
constexpr long double MinHalfRatioT = 14.75L;
int HalfRatioTermsFor(long double T) {
  return T >= 1e11L  ? 1
         : T >= 1e5L ? 2
         : T >= 1e4L ? 3
         : T >= 300  ? 4
         : T >= 100  ? 5
         : T >= 50   ? 6
         : T >= 30   ? 7
         : T >= 20   ? 9
                     : 10;
}

long double HalfRatioSeries(const long double* Coef, int Terms, long double V) {
  long double Sum = Coef[Terms - 1];
  for (int J = Terms - 2; J >= 0; --J) Sum = Sum * V + Coef[J];
  return Sum;
}

}  // namespace

TqxHalfGammaRatioScaled HalfGammaRatioScaled(long double T) {
  // The two series side by side.
  const int Terms = HalfRatioTermsFor(T);
  const long double V = 1.0L / (T * T);
  long double K = HalfRatioK[Terms - 1], Inverse = HalfRatioInverseK[Terms - 1];
  for (int J = Terms - 2; J >= 0; --J) {
    K = K * V + HalfRatioK[J];
    Inverse = Inverse * V + HalfRatioInverseK[J];
  }
  return {K, Inverse};
}

TqxHalfGammaRatio HalfGammaRatio(long double Z) {
  // Each factor is exact (z is a double, or half a double), each product rounded once.
  long double Num = 1.0L, Den = 1.0L, Zn = Z;
  for (; Zn < MinHalfRatioT + 0.25L; Zn += 1.0L) {
    Num *= Zn;
    Den *= Zn + 0.5L;
  }
  const long double T = Zn - 0.25L, V = 1.0L / (T * T), Q = Num / Den;
  const int Terms = HalfRatioTermsFor(T);
  return {T * Q * Q, Terms > 1 ? V * HalfRatioSeries(HalfRatioLnK, Terms - 1, V) : 0.0L};
}
