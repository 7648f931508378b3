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

// StirlingSeries(R1) - StirlingSeries(R2) from D = R1 - R2 (formed by the caller without
// cancelling): each power's difference R1^n - R2^n as D times sum_j R1^j R2^(n-1-j), so that the
// result keeps its own relative precision where the two are near. Taken apart, each series' own
// rounding (about 2e-22 at R = 1/20) stayed in the difference, whatever its size.
inline long double StirlingSeriesDifference(long double R1, long double R2, long double D) {
  // The rest's coefficients of R^3, R^5, ..., R^13, as in StirlingSeries.
  constexpr double Coefficients[] = {1.0 / 360, -1.0 / 1260, 1.0 / 1680, -1.0 / 1188, 691.0 / 360360, -1.0 / 156};
  const double A = static_cast<double>(R1), B = static_cast<double>(R2);
  // H = sum_(j=0..n) A^j B^(n-j), by H(n) = A H(n - 1) + B^n; R^(2k+1)'s difference takes H(2k).
  double H = 1.0, Bn = 1.0, Rest = 0.0;
  for (int N = 1; N <= 12; ++N) {
    Bn *= B;
    H = A * H + Bn;
    if (N % 2 == 0) Rest += Coefficients[N / 2 - 1] * H;
  }
  return D * (1.0L / 12.0L - static_cast<long double>(Rest));
}
