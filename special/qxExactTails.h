#pragma once
// The extended-precision tails of the gamma, beta and Student t laws that the probabilities compute
// (qxGammaTails.h, qxBetaTails.h, qxStudentTTails.h), as the quantile searches (qxQuantiles.cpp)
// evaluate them at each step; and the small helpers both share. Internal to the special
// functions: callers of the probabilities and quantiles include qxFuncoesDeProbabilidade.h.
#include <cmath>
#include <cstdint>

#include "qxConstTypes.h"
#include "qxDoublePair.h"
#include "qxExtendedPrecision.h"
#include "qxMath.h"
#include "qxProbabilityStatus.h"

inline bool IsUpper(TqxTail Tail) { return Tail == TqxTail::Upper; }
inline TqxTail TailOf(bool Upper) { return Upper ? TqxTail::Upper : TqxTail::Lower; }
inline TqxTail Flip(TqxTail Tail) { return IsUpper(Tail) ? TqxTail::Lower : TqxTail::Upper; }

// MissValue with Status set to Code.
inline double Miss(std::uint16_t& Status, std::uint16_t Code) {
  Status = Code;
  return MissValue;
}

// ln Gamma(X) for X > 0, to a few ulps (the public LnGamma). The old series carried about 2e-11
// of absolute error, which the exponent of every tail below passed on as relative error.
inline double LnGammaOf(double X) {
  if (!(X > 0.0) || !std::isfinite(X)) return MissValue;
  return LnGamma(X);
}

// ---- Logs and exponentials in extended precision ------------------------------------------------
// -ln B(A, B) in extended precision (B = 0: ln Gamma(A)), kept per pair of shapes in each thread.
long double ShapeLn(double A, double B);
// ln(A B(A, B)) for a small A, to about 1e-19 of its own size (about A (gamma + psi(B))).
long double ShapeLnTimesBeta(double A, double B);
// ShapeLnTimesBeta(A, B) as Lead + Rest: Lead = ln(1 + A / B) where B lies below 20 (of order 1
// where B is as small as A), else 0; Rest the other parts, each of A's size.
void ShapeLnTimesBetaParts(double A, double B, long double& Lead, long double& Rest);
// ln(Pl S B(S, O)) for a small S, Pl the lower tail of the law of S and O (1 - P where Upper), from
// ShapeLnTimesBetaParts(S, O): ln Pl + Lead + Rest, to about 1e-19 of its own size. Where O is
// small as well, ln Pl and Lead are each of order 1 and cancel to S ln x at the root (a
// quantile's, which divides this by S).
long double LnLowerTimesShapeBeta(double P, bool Upper, double S, double O, long double Lead, long double Rest);
// ln Gamma(1 + A) for A >= 0, to about 1e-19 of its own size.
long double ShapeLnGammaOnePlus(double A);
// Below this shape a quantile divides a tail's rounding by so much that the tails come from
// logs whose parts are all of the shape's size (SmallShapeGammaTails, SmallShapeBetaTails,
// ShapeLnTimesBeta) rather than as complements or from ln A and ln B apart.
inline constexpr double MaxSmallShape = 0.0625;
// ln X for X > 0 to about 2e-19 relative.
long double ExtendedLog(double X);
// ln X for 0 < X < 2^1023 (subnormals included) as Hi + Lo, to about 2^-61 absolute, in double arithmetic
// only (no extended operation).
TDoublePair LogPairOf(double X);
// ln X for X > 0 to about 4e-17 absolute (a double log1p: cheaper).
long double SplitLog(double X);
// e^E to half an ulp of a double.
long double ExpToDouble(long double E);

// ---- Gamma -------------------------------------------------------------------------------------
// P(A, X) (Lower) or Q(A, X) (Upper) in extended precision for 0 < X < infinity; Complement says
// whether it was taken as 1 minus the other tail. G (unless null): ln(X^A e^-X / Gamma(A)), the
// log of X times the density. LnGammaA: ln Gamma(A), or null for the shape's own. Precise: to the
// extended format's precision, else to a few ulps of a double. False where the series or fraction
// does not settle.
bool GammaTailExtended(double X, double A, const long double* LnGammaA, bool Precise, bool Upper, long double& Tail,
                       long double* G, bool& Complement);

// Both tails of the gamma law at a small shape A and x <= 2, from ln P(A, x) = A ln x -
// ln Gamma(1 + A) + log1p(A T), T = sum_n>=1 (-x)^n / (n! (A + n)), whose parts are all of A's size:
// the lower tail its exponential, the upper -expm1 of it, not 1 minus a number near 1 (whose
// rounding a quantile divides by A). False beyond x = 2 or where the log is not below 0.
bool SmallShapeGammaTails(double A, double X, long double LnX, long double LnGammaOnePlusA, long double& Lower,
                          long double& Upper);

// ---- Beta --------------------------------------------------------------------------------------
// Both tails of the beta law at a small shape A in the same way: ln I_x(A, B) = A ln x -
// ln(A B(A, B)) + log1p(A J), J = sum_n>=1 (1 - B)_n x^n / (n! (A + n)); LnAB: ShapeLnTimesBeta(A, B).
// False where the series does not serve (x or B x above 1/2) or settle.
bool SmallShapeBetaTails(double A, double B, long double X, long double LnX, long double LnAB, long double& Lower,
                         long double& Upper);
// E = ln I_x(A, B) + ln(A B(A, B)) = A ln x + log1p(A J) alone, where the same series serves.
bool SmallShapeBetaLog(double A, double B, long double X, long double LnX, long double& E);

// One tail of the beta law computed directly; the other is its complement. X and Y = 1 - X are
// each given to extended precision, with their logs (callers form them without cancellation: the
// t and F variables come as ratios).
struct TBetaTail {
  long double Direct = 0.0L;  // the tail computed without cancellation
  bool LowerIsDirect = true;  // which one it is
  bool Converged = false;
};

// The uniform asymptotic expansion about the mean serves within Z^2 <= BetaAsymptoticSpread min(A,
// B) of the mean, Z the scaled deviation.
inline constexpr long double BetaAsymptoticSpread = 0.04L;
// Whether two shapes take the uniform asymptotic expansion about the mean (both large).
bool BetaAsymptoticShapes(double A, double B);
// Whether the beta tails form their prefactor about the mean (two large shapes).
bool BetaCentralShapes(double A, double B);
// A - (A + B) x for a double x, without the rounding of (A + B) x.
long double BetaLambda(double A, double B, double X);
// Both tails of two large shapes by the uniform asymptotic expansion, from Lambda = A - (A + B) x;
// LnPre (where given): the log of the prefactor x^A y^B / B(A, B). False where the deviation lies
// too far out for the series.
bool BetaAsymptoticTail(double A, double B, long double Lambda, TBetaTail& T, long double* LnPre = nullptr);
// One tail of the law with shapes A and B at x, given as X and Y = 1 - X with their logs;
// LnInvB = -ln B(A, B). Precise: to the extended format's precision. Wanted: 0 or 1 where only the
// lower or the upper tail will be used, -1 where both may be, 2 where a complement will do.
// ExactPrefactor: e^E to the extended format's precision, else to a double's. Lambda: A - (A + B) x
// without cancellation, needed where BetaCentralShapes holds (null: not given).
TBetaTail BetaTailExtended(double A, double B, long double X, long double Y, long double LnX, long double LnY,
                           long double LnInvB, bool Precise = true, int Wanted = -1, bool ExactPrefactor = false,
                           const long double* Lambda = nullptr);

// ---- Student t ---------------------------------------------------------------------------------
// ln f(0) of Student's t with DF degrees of freedom, -ln B(1/2, DF/2) - ln DF / 2, kept per DF.
long double StudentLnDensity0(double DF);
// P(|T| > |t|) (Outer) and P(|T| <= |t|) (Inner) for DF > 0 in extended precision, and the density
// at t, with its log (where it leaves the doubles). False: no convergence.
bool StudentTailsExtended(double T, double DF, long double& Outer, long double& Inner, long double& LnDensity,
                          double& Density);
