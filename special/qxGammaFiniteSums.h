#pragma once
// The upper incomplete gamma function Q(B, U) of a whole or half-whole shape (the chi-square's and
// F's degrees of freedom halved) in closed form, finite sums of positive terms:
//   Q(n, U)       = e^-U sum_(k<n) U^k / k!,
//   Q(n + 1/2, U) = erfc(sqrt U) + e^-U sum_(k=1..n) U^(k-1/2) / Gamma(k + 1/2),
// a few terms where the series and the continued fraction take dozens near the mean; and the series
// of the lower one, P, with its reciprocals tabled.

// The largest shape served (the length of the sums).
inline constexpr int MaxFiniteGammaShape = 30;

// Whether B is a shape served: 1/2, 1, 3/2, ..., MaxFiniteGammaShape.
inline bool FiniteGammaShape(double B) {
  return B >= 0.5 && B <= MaxFiniteGammaShape && 2.0 * B == static_cast<double>(static_cast<int>(2.0 * B));
}

// e^U Q(B, U) for such a shape and U > 0 finite, to a few units of the extended format's last
// place (Q itself is e^-U times it: the caller forms that one exponential, often with others).
// ScaledDensity (unless null) returns U^B / Gamma(B), e^U times U times the density.
long double FiniteUpperGammaScaled(double B, long double U, long double* ScaledDensity = nullptr);

// The series of P: sum_k>=0 U^k / ((B + 1) ... (B + k)), P(B, U) = U^B e^-U / Gamma(B + 1) times
// it, for a shape served and 0 < U <= B; false where it does not settle within the reciprocals
// tabled (to B + k = 160: U near a B of 60 and more).
bool FiniteShapeSeries(long double B, long double U, long double& Series);
