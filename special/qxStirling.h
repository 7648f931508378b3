#pragma once
// Stirling's remainder mu(Z) = ln Gamma(Z) - ((Z - 1/2) ln Z - Z + ln sqrt(2 pi)) for Z >= 20,
// shared by the tails' prefactors and the large shapes' expansions.

// mu(Z) from R = 1 / Z (to about 1e-19 relative): R / 12 in the extended format, and the rest of
// the asymptotic series, below 1/1000 of it, in double (its rounding moves the remainder by less
// than 1e-21 of itself); the first term left out is below 1e-21 at Z = 20. Its last coefficient as
// a product by 1 / 156 (a division at the head of the chain held a new pair's prefactors; its
// rounding weighs 1e-32 of the remainder).
inline long double StirlingSeries(long double R) {
  const double Rd = static_cast<double>(R), R2 = Rd * Rd;
  const double Rest =
      Rd * R2 *
      (1.0 / 360 -
       R2 * (1.0 / 1260 - R2 * (1.0 / 1680 - R2 * (1.0 / 1188 - R2 * (691.0 / 360360 - R2 * (1.0 / 156))))));
  return R * (1.0L / 12.0L) - static_cast<long double>(Rest);
}
