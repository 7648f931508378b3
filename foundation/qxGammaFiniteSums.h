#pragma once
// The upper incomplete gamma function Q(B, U) of an integer or half-integer shape (the
// chi-square's and F's degrees of freedom halved) by its finite sums, in place of the series or
// continued fraction that take dozens of steps, with a division each, to reach it:
//   Q(n, U)       = e^-U sum_(k<n) U^k / k!,
//   Q(n + 1/2, U) = erfc(sqrt U) + e^-U sum_(k<n) U^(k+1/2) / Gamma(k + 3/2),
// every term positive; and the series of the lower one, P, with its reciprocals tabled.

// The largest shape served (the length of the sums).
inline constexpr int MaxFiniteGammaShape = 30;

// Whether B is a shape served: 1, 3/2, 2, ..., MaxFiniteGammaShape.
inline bool FiniteGammaShape(double B) {
  return B >= 1.0 && B <= MaxFiniteGammaShape && 2.0 * B == static_cast<double>(static_cast<int>(2.0 * B));
}

// Density = U^B e^-U / Gamma(B) (U times the density) for such a shape and U > 0, given
// E = e^-U, and Q(B, U) where asked (UpperToo): to the extended format's precision.
void FiniteUpperGamma(long double B, long double U, long double E, bool UpperToo, long double& Density,
                      long double& Q);

// The series of P: sum_k>=0 U^k / ((B + 1) ... (B + k)), P(B, U) = Density / B times it, for an
// integer or half-integer B >= 1 and 0 < U <= B; false where it does not settle within the
// reciprocals tabled (to B + k = 160: U near a B of 60 and more).
bool FiniteShapeSeries(long double B, long double U, long double& Series);
