// The beta tails made out of line (far prefactors, the asymptotic expansion's tail, the slow
// side), and those the quantile searches take (qxExactTails.h).
#include "qxBetaTails.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qxBetaAsymptotic.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxLog1pRest.h"

namespace {

// From this exponent on (tails below about 1e-11) the beta and F tails of two large shapes take it
// from BetaRestParts. Of 24,000 such tails (shapes 20 to 1e5, F's whole; P = 1e-12 to 1e-300, both
// tails) the 3,030 it moved are correctly rounded at 3,002 points against 27, none beyond an ulp
// against 191, at most 0.56 ulps off against 2.99 (mpmath). Its price: a held pair's far tails by
// the expansion's far form about 1.5 times the time (beta (2000, 1999) at P = 1e-100 264 to 397 ns
// a call), at new shapes on every call 1.1 times there and 1.26 beyond the expansion (the fraction),
// where R's pbeta took 1.0 to 1.4 times ours on the same points. (On a later host R took 0.6 times
// ours at first; with the pair serving the expansion's F too, made once a call, its products by
// the fused multiply-add and its series by Estrin's scheme, 0.77 to 0.95.)
constexpr long double FarPairExponent = 25.0L;

// Whether F = A r(-lambda / A) + B r(lambda / B) (BetaRestParts' exponent, r(t) = t - ln(1 + t)) is
// surely at least Bound, before any log: ln(1 + t) <= t (6 + t) / (6 + 4 t) for every t > -1 (the
// difference falls to 0 at t = 0 and rises beyond it), so r(t) >= 3 t^2 / (6 + 4 t) and
// F >= 9 lambda^2 (A + B) / (2 (3 A - 2 lambda)(3 B + 2 lambda)), both factors positive (lambda
// lies between -B and A). Within t^4 / 36 of r near the mean and growing with r's log far out,
// where r(t) >= t^2 / (2 (1 + |t|)) had let far tails of mid shapes ((30, 60) at P = 1e-100, F
// about 230) through to the library's extended logs before the pair took them.
inline bool ExponentAtLeast(long double Al, long double Bl, long double Lambda, long double Bound) {
  return 9.0L * Lambda * Lambda * (Al + Bl) >= 2.0L * Bound * (3.0L * Al - 2.0L * Lambda) * (3.0L * Bl + 2.0L * Lambda);
}

// e^(Ln - F) in E with F = BetaRestParts' exponent; false where that does not serve.
[[gnu::noinline]] bool FarCentralPrefactor(long double Ln, double A, double B, const TBetaPoint& Point,
                                           long double& E) {
  TDoublePair F;
  if (!BetaRestParts(A, B, Point, F)) return false;
  E = ExpOfLeadLess(Ln, F);
  return true;
}

}  // namespace

[[gnu::noinline]] long double CentralPrefactor(double A, double B, long double Lambda, long double X, long double Y,
                                               const TBetaPoint* Point) {
  const long double Al = A, Bl = B, C = Al + Bl;
  TBetaShapes& Pair = ShapesOf(A, B);
  if (!Pair.HasCentralLn) {
    // The remainders' reciprocals from one division (they need about 1e-18 of themselves).
    const long double Product = Al * Bl, Inv = 1.0L / (Product * C);
    const long double InvC = Product * Inv;
    Pair.CentralLn = 0.5L * LogExtended(Product * InvC) - LnSqrt2Pi + StirlingSeries(InvC) -
                     StirlingSeries(Bl * C * Inv) - StirlingSeries(Al * C * Inv);
    Pair.HasCentralLn = true;
  }
  const long double Ln = Pair.CentralLn;
  // Far out (tails below about 1e-11) the exponent carried beyond the extended format. Where the
  // bound on F already puts the point there, no F by the logs first: beyond x / x0 = 0.4 they were
  // the library's extended logs, a third of a far tail's time (the same numbers: the logs' F
  // served only where the pair does not; a point asks BetaRestParts once, so the second ask below
  // of a pair beyond its reach costs nothing).
  long double E;
  if (Point && ExponentAtLeast(Al, Bl, Lambda, FarPairExponent) && FarCentralPrefactor(Ln, A, B, *Point, E))
    return E;
  const long double Ex = -Lambda / Al, Ey = Lambda / Bl;  // x / x0 - 1 and y / y0 - 1
  const long double Rx = Ex < -0.6L || Ex > 1.0L ? Ex - std::log(X * C / Al) : Log1pRestTabled(Ex);
  const long double Ry = Ey < -0.6L || Ey > 1.0L ? Ey - std::log(Y * C / Bl) : Log1pRestTabled(Ey);
  const long double F = Al * Rx + Bl * Ry;
  if (Point && F >= FarPairExponent && FarCentralPrefactor(Ln, A, B, *Point, E)) [[unlikely]]
    return E;
  return ExpExtended(Ln - F);
}

// BetaSide on the slow side of a skewed law, run to convergence (kept out of line: the common
// path, inlined into the probabilities, stays as lean as before).
[[gnu::noinline]] bool SlowBetaSide(double A, double B, long double X, long double Pre, long double& Tail,
                                    bool Precise, bool NewShape) {
  return BetaSide(A, B, X, Pre, Tail, 1000, Precise, true, NewShape);
}

// Both tails by LargeShapeTails where one shape is large and the other small and the large one's
// variable lies within ExpansionReach of 1; false elsewhere.
// Exact: x and y are doubles (a beta point; 1 - x exact where it is small).
[[gnu::noinline]] bool ExpansionTail(double A, double B, long double X, long double Y, long double LnX,
                                     long double LnY, TBetaTail& T, bool Exact) {
  return (LargeAndSmall(A, B) && Y <= ExpansionReach &&
          ExpansionTails(A, B, true, -LnX, T, Exact ? static_cast<double>(Y) : NAN)) ||
         (LargeAndSmall(B, A) && X <= ExpansionReach &&
          ExpansionTails(A, B, false, -LnY, T, Exact ? static_cast<double>(X) : NAN));
}

namespace {

// A probability's tail (no LnPre: the quantiles' searches keep the sum they were set with) from
// Z = 5 on by the expansion's far form (BetaExpansionFarTail), whose cost does not grow with Z: to
// Z^2 <= FarSpread min(A, B) from shapes of FarMinShape on, where the continued fraction it
// replaces had both the central prefactor and a dozen and more steps to pay.
constexpr long double FarSpread = BetaFarSpread, FarMinShape = 1000.0L, FarMinZ2 = 25.0L;

// A probability's tail by the expansion to Z^2 = 4 at least, where at shapes of 100 the fraction
// becomes the faster: below 100 (spread times the smaller shape under 4) the fraction and its
// central prefactor took the points from Z^2 = AsymptoticSpread min(A, B) on, a dozen and more
// steps each near the mean (beta (30, 60) and F (40, 80) at x from the law about 5 % faster). Of
// 112,000 beta and F probabilities at 122 pairs with the smaller shape from 20 to 100 (x at 0.8 to
// 4.5 standard deviations, both tails) the 403 it moved are correctly rounded at 400 points
// against 3, at most 0.501 ulps off against 0.896 (mpmath).
constexpr long double ProbabilityMinZ2 = 4.0L;

// The expansion's far form (BetaExpansionFarTail) for a probability, with its point: e^-F from F
// carried beyond the extended format (BetaRestParts) where it serves, else e^-F of the extended F;
// Z keeps the extended F (the far form's sum moves by about 1 / (2 F) of F's rounding).
// Out of line, in place of the far form's own call: made in the common path (the choice of E
// there, a call on one side), it held the expansion's registers in memory and made beta (30, 60)
// and F (40, 80) at x from the law 4 to 8 % slower.
[[gnu::noinline]] bool FarFormTail(TqxBetaExpansion& Expansion, long double Z, long double F, bool Lower, double A,
                                   double B, const TBetaPoint* Point, long double& Tail) {
  TDoublePair Pair;
  const long double E = Point && F >= FarPairExponent && BetaRestParts(A, B, *Point, Pair)
                            ? ExpOfLeadLess(0.0L, Pair)
                            : ExpExtended(-F);
  return BetaExpansionFarTail(Expansion, Z, F, E, Lower, Tail);
}

}  // namespace

// Both tails of two large shapes by the uniform asymptotic expansion, from lambda = A - (A + B) x
// given without cancellation: the scaled deviation Z from the mean has
// Z^2 = A r(-lambda / A) + B r(lambda / B), r(t) = t - ln(1 + t), and the tail on x's side of the
// mean is summed, the other its complement. The expansion is kept for the smaller shape first
// (A > B: the mirrored law, lambda of the other sign). LnPre (where given): the log of the
// prefactor x^A y^B / B(A, B). False where Z lies too far out for the series (the fraction
// converges quickly there).
// Flattened, with the expansion's sum and its scaled erfc inline: out of line, the sum's call and
// the scaled erfc's passed Z, e^-Z^2 and their results through memory in the extended format (a
// store about 1.8 ns, a load 0.9 ns), and the sum's first steps spilled around the scaled erfc. At
// a held pair, x from the law: beta (30, 60) and F (40, 80) 6 to 13 % faster (the same numbers:
// 10^6 values from the law and 200,000 far tails to P = 1e-100 at each of four pairs, and the
// whole-law files, identical to the bit). Inline in its callers too it gained 3 % more there, but
// F (5, 12) at P = 1e-100, whose path does not take it, lost 6 %.
[[gnu::noinline, gnu::flatten]] bool AsymptoticTail(double A, double B, long double Lambda, TBetaTail& T,
                                                     long double* LnPre, const TBetaPoint* Point) {
  const long double Al = A, Bl = B, Least = std::min(Al, Bl);
  const long double Limit =
      LnPre ? AsymptoticSpread * Least
            : std::max((Least >= FarMinShape ? FarSpread : AsymptoticSpread) * Least, ProbabilityMinZ2);
  // Z^2 >= lambda^2 (A + B) / (2 A B) / (1 + |lambda| / min(A, B)) (r(t) >= t^2 / (2 (1 + |t|))):
  // far out, rejected before the logs.
  if (!(Lambda * Lambda * (Al + Bl) <= 4.0L * Limit * Al * Bl)) return false;
  // The rests by the table, without Log1pRest's division (the far tails of shapes of 10^5 take them
  // at |t| of 0.04 to 0.08): beta (1e5, 5e4) at P = 1e-100 8 % faster; of 6,531 probabilities at
  // ten pairs of shapes from 100 to 10^5, near the mean and far out (mpmath), 13 moved: 6,503
  // correctly rounded against 6,502, the largest error the same 0.83 ulps.
  // (-Lambda / A and Lambda / B as products of one quotient Lambda / (A B) were the worse: of the
  // 74 of 500,320 beta and F tails they moved, 25 correctly rounded against 49.)
  // Where that bound alone puts Z^2 beyond FarMinZ2, a probability's F is the pair the far form
  // takes its e^-F from (BetaRestParts), not a second F by the logs: beta (2000, 1999) and
  // (1e5, 5e4) at P = 1e-100 a sixth less time, near the mean within 3 % (the point, made once in a
  // call, serves the fraction's prefactor beyond the expansion's reach too: (5000, 3000) at
  // P = 1e-200 0.88 of the time, where it would have been made twice). Of 100,000 beta and F
  // tails of two large shapes (20 to 1e5, P = 1e-12 to 1e-300) 6 moved, each by an ulp at half
  // an ulp from the exact value: 5 now correctly rounded, one no longer (0.498 to 0.502; mpmath).
  TDoublePair Pair;
  const bool ByParts =
      !LnPre && Point && ExponentAtLeast(Al, Bl, Lambda, FarMinZ2) && BetaRestParts(A, B, *Point, Pair);
  const long double F =
      ByParts ? static_cast<long double>(Pair.Hi) + Pair.Lo
              : std::max(Al * Log1pRestTabled(-Lambda / Al) + Bl * Log1pRestTabled(Lambda / Bl), 0.0L);
  if (!(F <= Limit)) return false;
  const long double Z = std::sqrt(F);
  const bool Lower = Lambda >= 0.0L, Mirrored = A > B;
  TqxBetaExpansion& Expansion = Mirrored ? BetaExpansionScaleOf(B, A) : BetaExpansionScaleOf(A, B);
  if (!LnPre && F >= FarMinZ2) {
    if (!FarFormTail(Expansion, Z, F, Lower != Mirrored, A, B, Point, T.Direct)) return false;
  } else {
    long double Integral = 0.0L;
    if (!BetaExpansionIntegral(Expansion, Z, ExpExtended(-F), Lower != Mirrored, Integral)) return false;
    T.Direct = Expansion.Scale * Integral;
  }
  T.LowerIsDirect = Lower;
  T.Converged = T.Direct <= 1.0L;
  if (LnPre) *LnPre = BetaExpansionLnPreScale(Expansion) - F;
  return T.Converged;
}

// e^(Lead + A ln x + B ln y) there, with that term as a pair (ScaledLnPair), where its extended log
// kept its rounding times the term (up to 745): beta tails of shapes below 20 from P = 1e-100 on
// up to 0.8 ulps off, a tenth of them beyond half an ulp (mpmath).
[[gnu::noinline]] long double FarPowerPrefactor(double A, double B, const TBetaPoint& Point, long double LnX,
                                                long double LnY, long double Lead) {
  const bool OnX = Point.X <= 0.5;
  const TDoublePair Big = ScaledLnPair(OnX ? A : B, {OnX ? Point.X : 1.0 - Point.X, 0.0});
  return ExpOfLeadLess(Lead + (OnX ? B * LnY : A * LnX), {-Big.Hi, -Big.Lo});
}

bool SmallShapeBetaLog(double A, double B, long double X, long double LnX, long double& E) {
  if (!(X <= 0.5L && B * X <= 0.5L)) return false;
  // J = sum_n>=1 (1 - B)_n x^n / (n! (A + n)); its terms fall by |n - B| x / n, at most
  // max(B x, x) <= 1/2, from the first.
  const long double Al = A, Bl = B;
  long double C = 1.0L, J = 0.0L;
  for (int N = 1;; ++N) {
    if (N > 400) return false;
    C *= X * (N - Bl) / N;
    const long double Term = C / (Al + N);
    J += Term;
    if (std::fabs(Term) <= 1e-21L * std::fabs(J)) break;
  }
  E = A * LnX + std::log1p(A * J);
  return true;
}

bool SmallShapeBetaTails(double A, double B, long double X, long double LnX, long double LnAB, long double& Lower,
                         long double& Upper) {
  long double E;
  return SmallShapeBetaLog(A, B, X, LnX, E) && TailsFromLog(E - LnAB, Lower, Upper);
}

bool BetaAsymptoticShapes(double A, double B) { return AsymptoticShapes(A, B); }
bool BetaCentralShapes(double A, double B) { return CentralShapes(A, B); }
long double BetaLambda(double A, double B, double X) { return LambdaOf(A, B, X); }

bool BetaAsymptoticTail(double A, double B, long double Lambda, TBetaTail& T, long double* LnPre) {
  return AsymptoticTail(A, B, Lambda, T, LnPre);
}

TBetaTail BetaTailExtended(double A, double B, long double X, long double Y, long double LnX, long double LnY,
                           long double LnInvB, bool Precise, int Wanted, bool ExactPrefactor,
                           const long double* Lambda) {
  return BetaTail(A, B, X, Y, LnX, LnY, LnInvB, Precise, Wanted, ExactPrefactor, Lambda);
}
