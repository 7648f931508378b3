#pragma once
// t - ln(1 + t) without cancellation, the exponent of every large-shape expansion: with
// w = t / (2 + t), ln(1 + t) = 2 atanh(w) = 2 (w + w^3 / 3 + w^5 / 5 + ...), so that
// t - ln(1 + t) = t w - 2 w^3 S(w^2), S(v) = 1/3 + v / 5 + v^2 / 7 + ..., each part of the size of
// the whole (the log itself would cancel against t near 0).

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
