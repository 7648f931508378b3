#pragma once
// Temme's uniform asymptotic expansion of the regularized incomplete gamma functions for a large
// shape a, about the mean: with lambda = x / a, eta = sign(x - a) sqrt(2 (lambda - 1 - ln lambda))
// and y = eta sqrt(a / 2),
//   Q(a, x) = erfc(y) / 2 + R,  P(a, x) = erfc(-y) / 2 - R,  R = e^(-y^2) / sqrt(2 pi a) sum_k c_k(eta) a^-k.
// Its cost does not grow with a, where the series and the continued fraction take about 9 sqrt(a)
// terms near the mean.

// The smaller of the two tails of a shape and a point where the expansion serves:
// e^(-Exponent) * Scaled, with Exponent = y^2 given apart, so that the caller forms the one
// exponential to the extended format's precision.
struct TqxGammaUniformTail {
  long double Exponent = 0.0L;   // y^2
  long double Scaled = 0.0L;     // the smaller tail times e^(y^2)
  long double LnDensity = 0.0L;  // ln(x^a e^-x / Gamma(a)), the log of x times the density (where asked for)
  bool UpperIsSmaller = false;   // x >= a: the smaller tail is Q(a, x)
};

// The smaller tail at X for shape A by the expansion, to about 1e-18 relative (plus y^2 times
// 3e-19, the rounding of the exponent), where A >= 10, |eta| <= 1 and y^2 <= 800; false elsewhere
// (and for NaN or infinite arguments). The expansion's coefficients hold for every shape: a call
// sums the part its shape and point need, and a per-thread cache of the last 32 shapes keeps those
// sums for the next call at the same shape (which changes no result). WantDensity: LnDensity is
// wanted.
bool GammaUniformTail(double X, double A, TqxGammaUniformTail& Tail, bool WantDensity = false);
