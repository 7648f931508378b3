// The gamma tails made out of line, and those the quantile searches take (qxExactTails.h).
#include "qxGammaTails.h"

#include <cmath>

#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxGammaExpansion.h"

// The smaller tail e^-y^2 Scaled far out, y^2 = A (d - ln(1 + d)) from GammaRestParts: rounded to
// the extended format (up to 800 times its last place) it had left such tails up to 1.3 ulps off.
// The scaled part, erfcx(y) / 2 + D, moves by about 1 / (2 y^2) of y^2's rounding, far below a
// double's ulp: it keeps the expansion's own. Out of line: the common path keeps its registers.
[[gnu::noinline]] long double FarUniformTail(double X, double A, const TqxGammaUniformTail& U) {
  TLongPair Y2;
  if (!GammaRestParts(X, A, Y2)) return ExpExtended(-U.Exponent) * U.Scaled;
  return ExpExtended(-Y2.Hi) * (1.0L - Y2.Lo) * U.Scaled;
}

bool SmallShapeGammaTails(double A, double X, long double LnX, long double LnGammaOnePlusA, long double& Lower,
                          long double& Upper) {
  if (!(X <= 2.0)) return false;
  // The sum alternates, its largest term below 2.
  return TailsFromLog(A * LnX - LnGammaOnePlusA + std::log1p(A * KummerSum(A, X)), Lower, Upper);
}

bool GammaTailExtended(double X, double A, const long double* LnGammaA, bool Precise, bool Upper, long double& Tail,
                       long double* G, bool& Complement) {
  return GammaTailL(X, A, LnGammaA, Precise, Upper, Tail, G, Complement);
}
