#pragma once
// The upper regularized incomplete gamma Q(a, x) of a whole or half-whole shape a (chi-square
// with whole degrees of freedom) in closed form, a finite sum of positive terms:
//   Q(n, x)     = e^-x sum_{k < n} x^k / k!,
//   Q(n + 1/2, x) = erfc(sqrt x) + e^-x sum_{k = 1..n} x^(k - 1/2) / Gamma(k + 1/2).
// A few terms where the series and the continued fraction take dozens near the mean.

// The largest shape served: the finite sums have at most ten terms; above, the uniform expansion
// serves near the mean.
inline constexpr double MaxClosedFormShape = 10.0;

// e^X Q(A, X) for A in {1/2, 1, 3/2, ..., 10} and X > 0, to a few units of the extended
// format's last place (Q itself is then e^-X times it); false for any other shape or for X not
// finite and positive.
bool GammaClosedFormScaled(double X, double A, long double& Scaled);
