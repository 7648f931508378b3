#pragma once
// The ratio Gamma(z + 1/2) / Gamma(z), the constant of Student's t law (its density at 0 is
// Gamma((n + 1)/2) / (sqrt(n pi) Gamma(n/2)), z = n/2), without log-gammas. With T = z - 1/4 the
// Bernoulli-polynomial series of ln Gamma(T + 3/4) - ln Gamma(T + 1/4) keeps only even powers:
//   Gamma(z + 1/2) / Gamma(z) = sqrt(T) K(T),
//   ln K(T) = sum_j>=1 2 B_(2j+1)(1/4) / ((2j + 1) 2j) T^-2j = 1 / (64 T^2) - 1 / (416 T^4) + ...,
// asymptotic, with coefficients that hold for every shape: a new degree of freedom costs a short
// series, where two extended log-gammas cost more than a whole tail.

// K(T) and 1 / K(T) for T >= 14.75 (z >= 15), each to about 1e-19 relative; 1 / K(T) is the
// weight of erfc in the t's expansion in incomplete gammas (qxBetaGammaExpansion.h), whose tail at
// t = 0, K(T) times it, is 1.
struct TqxHalfGammaRatioScaled {
  long double K = 0.0L;
  long double InverseK = 0.0L;
};
TqxHalfGammaRatioScaled HalfGammaRatioScaled(long double T);

// Gamma(Z + 1/2) / Gamma(Z) = sqrt(Square) e^LnK for Z > 0: below 15 from the ratio at Z + N, N
// the whole number of steps that lifts it to 15 or more, and the product Q of the N quotients
// (Z + i) / (Z + i + 1/2) (Square = (Z + N - 1/4) Q^2). Its log, ln(Square) / 2 + LnK, is left to
// the caller's logarithm; LnK to about 1e-20, Square to a few units of the extended format's last
// place.
struct TqxHalfGammaRatio {
  long double Square = 0.0L;
  long double LnK = 0.0L;
};
TqxHalfGammaRatio HalfGammaRatio(long double Z);
