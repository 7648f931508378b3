#pragma once
// t - ln(1 + t) without cancellation, the exponent of every large-shape expansion: with
// w = t / (2 + t), ln(1 + t) = 2 atanh(w) = 2 (w + w^3 / 3 + w^5 / 5 + ...), so that
// t - ln(1 + t) = t w - 2 w^3 S(w^2), S(v) = 1/3 + v / 5 + v^2 / 7 + ..., each part of the size of
// the whole (the log itself would cancel against t near 0).
#include <array>

#include "qxExtendedPrecision.h"

// S(V) = (atanh(w) - w) / w^3 for V = w^2 in [0, 0.3], to about 1e-18 relative where V <= 0.03
// (its part after 1/3 in double precision) and to the extended format's last places above.
long double AtanhRestSeriesFar(long double V);
inline long double AtanhRestSeries(long double V) {
  if (!(V <= 0.03L)) return AtanhRestSeriesFar(V);
  // The part after 1/3 is below 1/50 of it: its twelve terms in double precision (by Estrin's
  // scheme, its chains side by side) move S by less than 1e-18.
  // Products by the reciprocals (each rounded once, as the divisions were), not divisions.
  const double Vd = static_cast<double>(V), V2 = Vd * Vd, V4 = V2 * V2, V8 = V4 * V4;
  const double Low = ((1.0 / 5 + Vd * (1.0 / 7)) + V2 * (1.0 / 9 + Vd * (1.0 / 11))) +
                     V4 * ((1.0 / 13 + Vd * (1.0 / 15)) + V2 * (1.0 / 17 + Vd * (1.0 / 19)));
  const double High = (1.0 / 21 + Vd * (1.0 / 23)) + V2 * (1.0 / 25 + Vd * (1.0 / 27));
  return 1.0L / 3.0L + V * static_cast<long double>(Low + V8 * High);
}

// t - ln(1 + t) for t > -1, to a few units of the extended format's last place relative (the
// library's log1p beyond -0.6 <= t <= 1, where nothing cancels).
long double Log1pRest(long double T);

// The same for -0.6 <= t <= 1 by a table, without a division (beyond, Log1pRest): the rest at the
// nearest t_j = j / 128 and, with 1 + t = (1 + t_j)(1 + u), t - ln(1 + t) = r(t_j) + t_j u + r(u),
// |u| <= 1/102, r(u) by its series to u^9. Within 2.3 units of the extended format's last place
// (a third on average; the most near |t| = 1/256, where the parts cancel), against up to 4.8 for
// Log1pRest (mpmath, 20,000 points). For the exponent of two large beta shapes,
// A r(-lambda / A) + B r(lambda / B), whose rests the far tails take at |t| from 0.2 to 0.6, where
// Log1pRest's division and long series cost more than twice as much, and the uniform expansion's
// deviation, the same sum (there |t| mostly below 0.1, where the division is still the dearer part).
inline constexpr int Log1pRestTableFirst = -77, Log1pRestTableLast = 128;
// r(j / 128) correctly rounded to the extended format, and 128 / (128 + j), j from First to Last.
extern const long double Log1pRestTable[Log1pRestTableLast - Log1pRestTableFirst + 1];
extern const std::array<long double, Log1pRestTableLast - Log1pRestTableFirst + 1> Log1pRestTableInverse;
inline long double Log1pRestTabled(long double T) {
  if (!(T >= -0.6L && T <= 1.0L)) return Log1pRest(T);
  // j: the nearest whole number to 128 t by the double's own rounding (no library call).
  constexpr double Round = 0x1.8p52;
  const int J = static_cast<int>((static_cast<double>(T) * 128.0 + Round) - Round);
  const int Row = J - Log1pRestTableFirst;
  const long double Tj = J * (1.0L / 128.0L);
  // T - Tj is exact (the two lie within 1/256 of each other, or a factor of 2).
  const long double U = (T - Tj) * Log1pRestTableInverse[static_cast<std::size_t>(Row)];
  // r(u) = u^2 / 2 - u^3 / 3 + u^4 (1/4 - u / 5 + ...): the terms from u^4 on, below 1/20000 of
  // r(u), in double by Estrin's scheme.
  const double Ud = static_cast<double>(U), U2 = Ud * Ud, U4 = U2 * U2;
  const double Rest =
      U4 * (((0.25 - Ud * 0.2) + U2 * (1.0 / 6 - Ud * (1.0 / 7))) + U4 * (0.125 - Ud * (1.0 / 9)));
  return Log1pRestTable[Row] + (Tj * U + (U * U * (0.5L - U * (1.0L / 3.0L)) + static_cast<long double>(Rest)));
}
