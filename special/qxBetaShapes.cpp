// The log-gammas of a shape and -ln B of a pair made out of line, and the shapes' logs the
// quantile searches take (qxExactTails.h).
#include "qxBetaShapes.h"

#include <cmath>

#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxLnGammaNearTwo.h"
#include "qxStirling.h"

// ln Gamma(A) of a shape below 20 (a chi-square's below 40 degrees of freedom), where the gamma
// tails' prefactor, -ln B of a small and a large shape and the expansion of a large and a small
// one take it: moved into [2, 3) by whole steps (each exact), ln Gamma there by its
// polynomials, and the log of the steps' product (rounded once a factor). About a third of the
// library's extended log-gamma's time, which a new shape on every call paid in full. Elsewhere
// the library's.
[[gnu::noinline]] long double LnGammaOfShape(double A) {
  if (!(A >= 0.25 && A < 20.0)) return LnGammaL(A);
  const long double Al = A;
  // (Each offset from 2 exact in double.)
  if (A < 1.0) return LnGammaNearTwo(A) - LogExtended(Al * (Al + 1.0L));
  if (A < 2.0) return LnGammaNearTwo(A - 1.0) - LogExtended(Al);
  // ln Gamma(A) = ln Gamma(A - k) + ln((A - 1) ... (A - k)), A - k in [2, 3).
  const int Whole = static_cast<int>(A), K = Whole - 2;
  const long double Near = LnGammaNearTwo(A - Whole);
  return K == 0 ? Near : Near + LogExtended(StepsProduct(Al, K));
}

// 1 / B(A, B), kept per pair: for PartsShapes the quotient by GammaParts itself, else e^-ln B.
[[gnu::noinline]] long double InvBOfNewPair(double A, double B) {
  return PartsShapes(A, B) ? InvBetaByParts(A, B) : ExpExtended(CachedLn(A, B));
}

long double ShapeLn(double A, double B) { return CachedLn(A, B); }

// ln(A B(A, B)) = ln Gamma(1 + A) - (ln Gamma(B + A) - ln Gamma(B)), each part of A's size and
// formed as such: B moved to 20 or more by whole steps (each a log1p of A's size), then Stirling's
// form. From ln A + ln B(A, B), whose parts reach ln(1 / A), a small A kept their rounding, and the
// power law's root, which divides this constant by A, up to 1e-15 of itself at A = 1e-4.
void ShapeLnTimesBetaParts(double A, double B, long double& Lead, long double& Rest) {
  const long double Al = A;
  // The steps' sum of logs: the first by its own log1p, the rest, each of A's size, as one log1p
  // of their product less 1, Rise / Base with Rise' = Rise (b + A) + Base A and Base' = Base b
  // (positive terms): one log in place of one a step, where a new small shape's probability spent
  // most of its time. Two products side by side (every other step each; their chains of
  // dependent products had been the time of the loop), then joined: (1 + R1)(1 + R2) - 1.
  long double Bl = B, Steps = 0.0L;
  Lead = 0.0L;
  if (Bl < 20.0L) {
    // (The library's log1p: the lead may be of order 1 and more, and its rounding over A passes
    // an ulp of a quantile.)
    Lead = std::log1p(Al / Bl);
    long double Rise1 = 0.0L, Base1 = 1.0L, Rise2 = 0.0L, Base2 = 1.0L;
    for (Bl += 1.0L; Bl + 1.0L < 20.0L; Bl += 2.0L) {
      Rise1 = Rise1 * (Bl + Al) + Base1 * Al;
      Base1 *= Bl;
      Rise2 = Rise2 * ((Bl + 1.0L) + Al) + Base2 * Al;
      Base2 *= Bl + 1.0L;
    }
    if (Bl < 20.0L) {
      Rise1 = Rise1 * (Bl + Al) + Base1 * Al;
      Base1 *= Bl;
      Bl += 1.0L;
    }
    Steps = Log1pExtended((Rise1 * Base2 + Rise2 * (Base1 + Rise1)) / (Base1 * Base2));
  }
  // The Stirling series' difference from 1 / (B + A) - 1 / B = -A / (B (B + A)), of A's size.
  const long double R1 = 1.0L / (Bl + Al), R2 = 1.0L / Bl;
  const long double Stirling = (Bl - 0.5L) * Log1pExtended(Al / Bl) + Al * (LogExtended(Bl + Al) - 1.0L) +
                               StirlingSeriesDifference(R1, R2, -Al * R1 * R2) - Steps;
  Rest = LnGammaOnePlus(Al) - Stirling;
}

long double ShapeLnTimesBeta(double A, double B) {
  long double Lead, Rest;
  ShapeLnTimesBetaParts(A, B, Lead, Rest);
  return Lead + Rest;
}

long double LnLowerTimesShapeBeta(double P, bool Upper, double S, double O, long double Lead, long double Rest) {
  const auto LnPl = [&] {
    return Upper ? std::log1p(-static_cast<long double>(P)) : std::log(static_cast<long double>(P));
  };
  if (Lead == 0.0L) return LnPl() + Rest;
  // ln Pl + ln(1 + S / O) = ln(1 + (Pl S - Pu O) / O), Pu = 1 - Pl: where O is as small as S, ln Pl
  // and the lead are each of order 1 and cancel to about S ln x, which the root divides by S. The
  // tail that is 1 - P as a pair of doubles (Knuth's sum, exact: 1 >= P), each product as a pair
  // (its rounding by fma), and the heads' difference exact where they cancel (within a factor 2).
  // Only where the two cancel: as (Pl S - Pu O) / O nears -1 its log1p magnifies its rounding.
  const double Q = 1.0 - P, QLo = (1.0 - Q) - P;
  const double PlHi = Upper ? Q : P, PlLo = Upper ? QLo : 0.0, PuHi = Upper ? P : Q, PuLo = Upper ? 0.0 : QLo;
  const double H1 = PlHi * S, E1 = std::fma(PlHi, S, -H1), H2 = PuHi * O, E2 = std::fma(PuHi, O, -H2);
  const long double D = (static_cast<long double>(H1) - H2) +
                        ((static_cast<long double>(E1) - E2) +
                         (static_cast<long double>(PlLo) * S - static_cast<long double>(PuLo) * O));
  return std::fabs(D) <= 0.5L * O ? Log1pExtended(D / O) + Rest : (LnPl() + Lead) + Rest;
}

long double ShapeLnGammaOnePlus(double A) { return LnGammaOnePlus(A); }
