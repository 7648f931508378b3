// The chi-square, beta, F and t quantiles: steps on the exact tails from each law's starts.
#include "qxQuantiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>

#include "qxBetaAsymptotic.h"
#include "qxExactTails.h"
#include "qxFuncoesDeProbabilidade.h"

namespace {

// Bounds that keep every loop finite (a non-finite value or a tolerance below the spacing of
// doubles would otherwise spin forever); normal runs stay far below them.
constexpr int MaxBracketMoves = 60;
constexpr int MaxSmallDFSteps = 1000;

// A quantile from its root in extended precision, rounded once. A root below the smallest normal
// double gives 0 or the subnormal nearest, with status 2025; one beyond the largest double (t and
// F) MissValue with status 2024, never an infinity.
double RootValue(long double Root, std::uint16_t& Status) {
  const double R = static_cast<double>(Root);
  if (!std::isfinite(R)) return Miss(Status, qxpsFBetaAtEnd);
  if (std::fabs(R) < DBL_MIN) Status = qxpsQuantileUnderflow;
  return R;
}

// An absolute root tolerance: Tol relative to Scale, never below a few ulps of the bracket ends.
double AbsTolerance(double Tol, double Scale, double Lo, double Hi) {
  const double Floor = 4.0 * DBL_EPSILON * std::max(std::fabs(Lo), std::fabs(Hi));
  const double T = Tol * std::fabs(Scale);
  return std::isfinite(T) && T > Floor ? T : Floor;
}

// Lower-tail standard normal quantile of P in (0, 1): Wichura's AS 241 (PPND16), within a few
// ulps over the whole range, for the searches' starts (NormalQuantile itself takes its table's).
// Q = min(P, 1 - P) is passed as well, exact where P is near 1.
double Ppnd16(double P, double Q) {
  const double Dq = P - 0.5;
  if (std::fabs(Dq) <= 0.425) {
    const double R = 0.180625 - Dq * Dq;
    return Dq *
           (((((((2.5090809287301226727e+3 * R + 3.3430575583588128105e+4) * R + 6.7265770927008700853e+4) * R +
                4.5921953931549871457e+4) * R + 1.3731693765509461125e+4) * R + 1.9715909503065514427e+3) * R +
             1.3314166789178437745e+2) * R + 3.3871328727963666080e+0) /
           (((((((5.2264952788528545610e+3 * R + 2.8729085735721942674e+4) * R + 3.9307895800092710610e+4) * R +
                2.1213794301586595867e+4) * R + 5.3941960214247511077e+3) * R + 6.8718700749205790830e+2) * R +
             4.2313330701600911252e+1) * R + 1.0);
  }
  double R = std::sqrt(-std::log(Q));
  double X;
  if (R <= 5.0) {
    R -= 1.6;
    X = (((((((7.74545014278341407640e-4 * R + 2.27238449892691845833e-2) * R + 2.41780725177450611770e-1) * R +
             1.27045825245236838258e+0) * R + 3.64784832476320460504e+0) * R + 5.76949722146069140550e+0) * R +
          4.63033784615654529590e+0) * R + 1.42343711074968357734e+0) /
        (((((((1.05075007164441684324e-9 * R + 5.47593808499534494600e-4) * R + 1.51986665636164571966e-2) * R +
             1.48103976427480074590e-1) * R + 6.89767334985100004550e-1) * R + 1.67638483018380384940e+0) * R +
          2.05319162663775882187e+0) * R + 1.0);
  } else {
    R -= 5.0;
    X = (((((((2.01033439929228813265e-7 * R + 2.71155556874348757815e-5) * R + 1.24266094738807843860e-3) * R +
             2.65321895265761230930e-2) * R + 2.96560571828504891230e-1) * R + 1.78482653991729133580e+0) * R +
          5.46378491116411436990e+0) * R + 6.65790464350110377720e+0) /
        (((((((2.04426310338993978564e-15 * R + 1.42151175831644588870e-7) * R + 1.84631831751005468180e-5) * R +
             7.86869131145613259100e-4) * R + 1.48753612908506148525e-2) * R + 1.36929880922735805310e-1) * R +
          5.99832206555887937690e-1) * R + 1.0);
  }
  return Dq < 0.0 ? -X : X;
}


// ---- Quantiles by Halley steps on the exact tails ---------------------------------------------

constexpr int MaxQuantileSteps = 100;

// One point of a quantile iteration: the tail asked for at x (from the exact tail routines, in
// extended precision), ln(x f(x)) with f the density, and x f'(x) / f(x). XDensity: x f(x) itself
// where the evaluation has it at hand (it then spares a log and an exponential), else negative.
struct TTailPoint {
  long double Tail = 0.0L;
  long double LnXDensity = 0.0L;
  long double Bend = 0.0L;
  double XDensity = -1.0;
  // ln(Tail / P) itself where the evaluation forms it without Tail's rounding (HasG): a small
  // shape's tail, whose relative rounding the root divides by the shape.
  bool HasG = false;
  long double G = 0.0L;
};

// Solves Tail(x) = P for x in (0, Hi) (Upper: the tail falls as x rises) by Halley steps on
// g = ln(Tail / P) against u = ln x, from Start. Near the ends of the support ln Tail is nearly
// linear in ln x, so the steps cross orders of magnitude at once; the density enters only the
// step, never the value reached, so the root is as exact as the tail. Every tail narrows a
// bracket; a step that leaves it (or a tail that underflows) halves the bracket on the log scale.
// False when a tail does not settle or the steps do not. Exact: the start is that close to the
// root (an expansion's inversion) that every tail is the exact one, from the first step.
// The root comes in extended precision: the last step's correction is not rounded away, so that
// a caller that transforms it (1 - x, an F ratio, t^2) rounds once, and the search ends on the
// root's own precision: a step in ln x below 1e-10, or a Halley step whose cubic remainder lies
// below the tail's rounding.
template <typename TEval>
bool TailRoot(double P, bool Upper, double Start, double Hi, const TEval& At, long double& Root, bool Exact = false) {
  double Lo = 0.0, X = Start;
  const long double Lp = P, InvP = 1.0L / Lp;
  // Tails in double precision (a few ulps) steer the steps until one falls below 1e-2 of x; the
  // tails after that are the exact ones, and only they decide the root.
  bool Precise = Exact;
  for (int Step = 0; Step < MaxQuantileSteps; ++Step) {
    if (!(X > Lo && X < Hi)) return false;
    TTailPoint Pt;
    if (!At(X, Precise, Pt)) {
      if (Precise) return false;
      Precise = true;
      continue;
    }
    if ((Pt.HasG ? Pt.G == 0.0L : Pt.Tail == Lp) && Precise) {
      Root = X;
      return true;
    }
    // g = ln(Tail / P) = ln(1 + R); near the root by its series (R^5 / 5 below 1e-20 of R).
    const double R = static_cast<double>((Pt.Tail - Lp) * InvP);
    const double G = Pt.HasG                  ? static_cast<double>(Pt.G)
                     : !(Pt.Tail > 0.0L)      ? -HUGE_VAL
                     : std::fabs(R) < 1e-4 ? R * (1.0 - R * (0.5 - R * (1.0 / 3.0 - R * 0.25)))
                                           : std::log1p(R);
    // The tail says on which side of the root X lies (a rough one only where it cannot be wrong).
    if (Precise || !(std::fabs(G) < 1e-9)) ((Pt.HasG ? Pt.G > 0.0L : Pt.Tail > Lp) != Upper ? Hi : Lo) = X;
    double Next = -1.0;
    if (Pt.Tail > 0.0L) {
      double D;  // dg/du = (-) x f(x) / Tail
      if (Pt.XDensity >= 0.0) {
        D = (Upper ? -Pt.XDensity : Pt.XDensity) / static_cast<double>(Pt.Tail);
      } else {
        const long double LnTail = Pt.Tail > 1e-300L ? std::log(static_cast<double>(Pt.Tail)) : std::log(Pt.Tail);
        D = (Upper ? -1.0 : 1.0) * std::exp(static_cast<double>(Pt.LnXDensity - LnTail));
      }
      if (D != 0.0 && std::isfinite(D)) {
        // Halley's step -G / (D H), with d2g/du2 = D (1 + Bend) - D^2: g = v + C2 v^2 + ..., v = D u,
        // C2 = E / D^2 with E = (1 + Bend - D) / 2, and D H = D - G E; plain Newton far from the root
        // (H outside (1/2, 2)). Written without dividing by D, the step costs one division.
        const double E = 0.5 * (1.0 + static_cast<double>(Pt.Bend) - D);
        const double DH = D - G * E, D2 = D * D;
        const bool Halley = DH * D > 0.5 * D2 && DH * D < 2.0 * D2;
        const double Delta = -G / (Halley ? DH : D);
        if (std::fabs(Delta) < 700.0) {
          // e^Delta - 1 near the root by its series (Delta^5 / 120 below 1e-22 of Delta).
          const double Step =
              X * (std::fabs(Delta) < 1e-4 ? Delta * (1.0 + Delta * (0.5 + Delta * (1.0 / 6.0 + Delta / 24.0)))
                                          : std::expm1(Delta));
          Next = X + Step;
          // Halley's steps converge cubically: a step below 1e-10 of x, or one that leaves about
          // (1 + C2^2) G^3 / D of ln x, leaves nothing above the tail's own rounding (the test
          // multiplied by D^2; where D is large, the step is below 1e-10).
          if (Precise && (std::fabs(Delta) <= 1e-10 ||
                          (Halley && (D2 + E * E) * G * G * std::fabs(G) <= 1e-18 * D2 * std::fabs(D)))) {
            const long double Last = static_cast<long double>(X) + Step;
            Root = Last > Lo && Last < Hi ? Last : X;
            return true;
          }
          if (std::fabs(Delta) <= 1e-2) Precise = true;
        }
      }
    }
    if (!(Next > Lo && Next < Hi)) {
      if (Lo > 0.0 && Hi < HUGE_VAL)
        Next = std::sqrt(Lo) * std::sqrt(Hi);
      else
        Next = Lo > 0.0 ? Lo * 16.0 : Hi / 16.0;
      // The largest and the smallest double are tried before the root is said to lie beyond them.
      if (Next == HUGE_VAL && Lo < DBL_MAX) Next = DBL_MAX;
      if (Next == 0.0 && Hi > DBL_TRUE_MIN) Next = DBL_TRUE_MIN;
      if (!(Next > Lo && Next < Hi)) {  // the bracket holds two neighbouring doubles
        if (!Precise) {
          Precise = true;
          continue;
        }
        // A bracket open beyond an end of the doubles: the root is beyond it, not the end itself.
        if (Lo == DBL_MAX && Hi == HUGE_VAL)
          Root = HUGE_VALL;
        else if (Lo == 0.0 && Hi == DBL_TRUE_MIN)
          Root = 0.0L;
        else
          Root = X;
        return true;
      }
    }
    X = Next;
  }
  return false;
}

// The lower-tail probability, the upper-tail probability and their logs, from P in (0, 1) of the
// tail named by Upper (the complement rounded, which a start can afford).
struct TBothTails {
  double Low, Up;
  double LnLow, LnUp;
};

TBothTails BothTails(double P, bool Upper) {
  const double Q = 1.0 - P;
  const double LnP = std::log(P), LnQ = std::log1p(-P);
  return Upper ? TBothTails{Q, P, LnQ, LnP} : TBothTails{P, Q, LnP, LnQ};
}

// A quantile is solved on the smaller of its two tails: P above 1/2 becomes 1 - P (exact there)
// of the other tail. Solved on P itself, a tail near 1 would be the complement of a small one,
// and the root would keep only the digits that the rounding of P left to that small tail.
void OnSmallerTail(double& P, bool& Upper) {
  if (P > 0.5) {
    P = 1.0 - P;
    Upper = !Upper;
  }
}

// The power law's root exp((ln Pl + C) / A), Pl the lower tail (1 - P where Upper), where it lies
// below e^Limit: there it is the quantile, and ln Pl is taken in extended precision, since its
// rounding is divided by A. The root may lie below the doubles (the extended range holds it).
// LnPC: ln Pl + C itself, where the caller forms it without the two cancelling.
bool PowerLawRoot(double P, bool Upper, long double C, double A, double Limit, long double& Root,
                  const long double* LnPC = nullptr) {
  const double Ln = Upper ? std::log1p(-P) : std::log(P);
  if (!((Ln + static_cast<double>(C)) / A < Limit + 1.0)) return false;
  const long double L =
      (LnPC ? *LnPC
            : (Upper ? std::log1p(-static_cast<long double>(P)) : std::log(static_cast<long double>(P))) + C) /
      A;
  if (!(L < Limit)) return false;
  Root = std::exp(L);
  return true;
}

// x with P(A, x) = P or Q(A, x) = P (Upper), 0 < P < 1, A > 0: the start of Best and Roberts
// (AS 91: the small-x power law, Wilson-Hilferty, or the upper-tail asymptote), then TailRoot.
bool GammaQuantileCore(double P, double A, bool Upper, long double& Root) {
  OnSmallerTail(P, Upper);
  // The exponential law (two degrees of freedom) in closed form.
  if (A == 1.0) {
    Root = Upper ? -std::log(static_cast<long double>(P)) : -std::log1p(-static_cast<long double>(P));
    return true;
  }
  // ln Gamma(A): below 20 made at once (the tails and the start take it); from 20 on where first
  // needed, the tails taking the shape's own from the cache (the same number), since the uniform
  // expansion and Stirling's form serve them without it and a new shape's log-gamma was about a
  // tenth of its quantile.
  // Below a shape of 1/16 and out to x = 2 both tails from the log of the lower one (its parts
  // of A's size): the upper as 1 minus the lower kept its rounding, which the root divides by A
  // (up to 50 ulps at DF 3e-4), and the lower's prefactor that of ln Gamma(A) (a twentieth of an
  // ulp at 0.02, enough to round ties the wrong way). There ln Gamma(A) is made only where the
  // other tails need it (the shape's own, from the cache): a new shape's quantile had made both.
  const bool SmallShape = A < MaxSmallShape;
  const long double LnGammaOnePlusA = SmallShape ? ShapeLnGammaOnePlus(A) : 0.0L;
  const long double LnGammaOfSmallA = SmallShape ? LnGammaOnePlusA - ExtendedLog(A) : 0.0L;  // for the steps
  const bool Small = A < 20.0, Held = Small && !SmallShape;
  const long double LnGammaA = Held ? ShapeLn(A, 0.0) : 0.0L;
  const auto At = [&](double X, bool Precise, TTailPoint& Pt) {
    if (long double Lower, Upp; SmallShape && X <= 2.0) {
      const long double LnX = ExtendedLog(X);
      if (SmallShapeGammaTails(A, X, LnX, LnGammaOnePlusA, Lower, Upp)) {
        Pt.Tail = Upper ? Upp : Lower;
        Pt.LnXDensity = A * LnX - X - LnGammaOfSmallA;
        Pt.Bend = A - 1.0L - X;
        return true;
      }
    }
    bool Complement = false;
    if (!GammaTailExtended(X, A, Held ? &LnGammaA : nullptr, Precise, Upper, Pt.Tail, &Pt.LnXDensity, Complement))
      return false;
    Pt.Bend = A - 1.0L - X;
    return true;
  };
  // One degree of freedom in the upper tail: the square of a normal deviate, within a few ulps of
  // the root (AS 241's deviate is right to about 1e-16, its square to twice that): one step on the
  // exact tail makes it the root.
  if (A == 0.5 && Upper) {
    const double Q = P / 2.0, Z = Ppnd16(Q, Q);
    if (TailRoot(P, Upper, Z * Z / 2.0, HUGE_VAL, At, Root, true)) return true;
  }
  const TBothTails T = BothTails(P, Upper);
  double Start;
  bool Exact = false;
  // P(A, x) ~ x^A / Gamma(A + 1). Far below the mode that power law is the tail to a relative
  // A x / (A + 1): exact below 1e-18, and better than the iteration, whose last ulp of the tail is
  // divided by A. Not from A = 20 on: ln Gamma(A + 1) >= A ln A - A, so that at any P a double
  // holds (ln P > -745) the root's log is at least ln A - 1 - 745 / A, more than 5 above the
  // bound -40.5 that its test passes below.
  const auto LnGammaOfA = [&] { return Held ? LnGammaA : ShapeLn(A, 0.0); };
  // ln Gamma(A + 1); below 1/16 from parts of A's size (as ln Gamma(A) + ln A, whose parts reach
  // ln(1 / A), it kept their rounding, which the power law's root divides by A).
  const auto LnGammaA1 = [&] { return SmallShape ? LnGammaOnePlusA : LnGammaOfA() + ExtendedLog(A); };
  if (Small && PowerLawRoot(P, Upper, LnGammaA1(), A, -41.5, Root)) return true;
  const bool PowerStart = 2.0 * A < -1.24 * static_cast<double>(T.LnLow) || A <= 0.16;
  const double Z = PowerStart ? 0.0 : Ppnd16(T.Low, std::min(T.Low, T.Up));
  if (PowerStart) {
    const double LnSmall = (T.LnLow + static_cast<double>(LnGammaA1())) / A;
    Start = static_cast<double>(std::exp(LnSmall));
  } else if (A >= 10.0 && std::fabs(Z) <= 1.0 + std::sqrt(std::sqrt(A))) {
    // Wilson-Hilferty corrected: the Cornish-Fisher expansion of the gamma law's quantile in
    // powers of 1 / sqrt(A) (cumulants (k - 1)! A), to the fifth term: within 1e-7 of the root
    // from A = 100 on (1e-10 from 1000), so that one Halley step on the exact tail is the last.
    const double R = 1.0 / std::sqrt(A), Z2 = Z * Z;
    const double W4 = Z * ((9.0 * Z2 + 256.0) * Z2 - 433.0) / 38880.0;
    const double W =
        Z + R * ((Z2 - 1.0) / 3.0 +
                 R * (Z * (Z2 - 7.0) / 36.0 + R * (-((3.0 * Z2 + 7.0) * Z2 - 16.0) / 810.0 + R * W4)));
    Start = A + W / R;
    Exact = A >= 50.0;
  } else {
    const double C = 1.0 / (9.0 * A);
    const double W = Z * std::sqrt(C) + 1.0 - C;
    Start = A * W * W * W;
    if (Start > 2.2 * A + 3.0 || !(Start > 0.0)) {
      // Q(A, x) ~ x^(A-1) e^-x / Gamma(A): two rounds of the fixed point.
      double X = std::max(static_cast<double>(-T.LnUp), 1.0);
      const double LnGammaD = static_cast<double>(LnGammaOfA());
      for (int K = 0; K < 2; ++K) X = -T.LnUp + (A - 1.0) * std::log(X) - LnGammaD;
      Start = X > 0.0 ? X : A;
    }
  }
  if (!(Start > 0.0) || !std::isfinite(Start)) {
    Start = A;
    Exact = false;
  }
  return TailRoot(P, Upper, Start, HUGE_VAL, At, Root, Exact);
}

// The start of a beta quantile at two large shapes from the inversion of the uniform asymptotic
// expansion (qxBetaAsymptotic.h): the root Z0 of its leading term, erfc(Z0) / 2 = e^beta P (AS 241),
// moved by the first terms to the expanded tail's own root, whose error is O((A + B)^-3/2).
// P <= 1/2 the tail on the Upper side; X and C = 1 - X each formed directly. False outside the
// expansion's range.
bool AsymptoticStart(double P, double A, double B, bool Upper, double& X, double& C) {
  // The expansion of the smaller shape first: for A > B, 1 - x of the mirrored law, the other tail.
  if (A > B) return AsymptoticStart(P, B, A, !Upper, C, X);
  TqxBetaExpansion& Expansion = BetaExpansionOf(A, B);
  constexpr double SqrtPi = 1.77245385090551602730, Sqrt2 = 1.41421356237309504880;
  const double Q = P / (SqrtPi * static_cast<double>(Expansion.Scale));  // e^beta = 1 / (sqrt(pi) Scale)
  if (!(Q < 1.0)) return false;
  const double Z0 = -Ppnd16(Q, std::min(Q, 1.0 - Q)) / Sqrt2;
  double V = 0.0;
  if (!(Z0 * Z0 <= BetaAsymptoticSpread * A) || !BetaExpansionDeviation(Expansion, Z0, !Upper, V)) return false;
  // x = x0 + sqrt(2 A B / r) V / r.
  const double R = A + B, D = std::sqrt(2.0 * A * B / R) * V;
  X = (A + D) / R;
  C = (B - D) / R;
  return X > 0.0 && C > 0.0;
}

// ln 2^-1022, the log of the smallest normal double.
constexpr double LnMinNormal = -708.39641853226410622;

// The root y of I_y(A, B) = P (Upper: 1 - I_y(A, B) = P) or, where it lies above 1/2, the root of
// the mirrored law (Flipped: y is 1 - x, found with the shapes and the tail swapped), so that a
// root near 1 keeps its distance from 1 to full precision; y in extended precision (it may lie
// below the doubles). A unit shape in closed form; else the start of Cran, Martin and Thomas
// (AS 109), then TailRoot. 0 < P < 1.
bool BetaQuantileCore(double P, double A, double B, bool Upper, long double& Y, bool& Flipped) {
  OnSmallerTail(P, Upper);
  // A unit shape: I_x(A, 1) = x^A and I_x(1, B) = 1 - (1 - x)^B (the F law with two degrees of
  // freedom on a side), x and 1 - x each from the log of the tail in extended precision.
  if (A == 1.0 || B == 1.0) {
    const long double Pl = P;
    long double X, C;
    if (A == 1.0 && B == 1.0) {
      X = Upper ? 1.0L - Pl : Pl;
      C = Upper ? Pl : 1.0L - Pl;
    } else if (B == 1.0) {
      const long double L = (Upper ? std::log1p(-Pl) : std::log(Pl)) / A;  // ln x
      X = std::exp(L);
      C = -std::expm1(L);
    } else {
      const long double L = (Upper ? std::log(Pl) : std::log1p(-Pl)) / B;  // ln(1 - x)
      X = -std::expm1(L);
      C = std::exp(L);
    }
    Flipped = C < X;
    Y = Flipped ? C : X;
    return true;
  }
  const TBothTails T = BothTails(P, Upper);
  // AS 109 on the smaller of the two tails.
  const bool Swap = T.Low > 0.5;
  const double Alpha = Swap ? T.Up : T.Low;
  const double LnAlpha = Swap ? T.LnUp : T.LnLow;
  const double Pp = Swap ? B : A, Qq = Swap ? A : B;
  // -ln B(A, B) (symmetric in the shapes), made where first needed: two shapes of 100 and more
  // whose start and steps the expansion serves never use it, where its three extended logs were a
  // tenth of a new pair's quantile.
  long double KeptLnInvB = 0.0L;
  bool HasLnInvB = false;
  const auto PairLnInvB = [&] {
    if (!HasLnInvB) {
      KeptLnInvB = ShapeLn(std::min(A, B), std::max(A, B));
      HasLnInvB = true;
    }
    return KeptLnInvB;
  };
  // ln(S B(S, O)) for a shape S below MaxSmallShape, O the other, formed from parts of S's size
  // (ShapeLnTimesBetaParts); kept for each of the two shapes, since the power laws and then the
  // steps ask for it again.
  long double KeptLead[2], KeptRest[2];
  bool HasLnAB[2] = {false, false};
  const auto LnABParts = [&](bool Flip) {
    const int I = Flip ? 1 : 0;
    if (!HasLnAB[I]) {
      ShapeLnTimesBetaParts(Flip ? B : A, Flip ? A : B, KeptLead[I], KeptRest[I]);
      HasLnAB[I] = true;
    }
    return I;
  };
  const auto SmallLnAB = [&](double S) {
    const int I = LnABParts(S != A);
    return KeptLead[I] + KeptRest[I];
  };
  // ln(Pl S B(S, O)) for the variable of the shape S (B's, 1 - x, where Flip), Pl its lower tail
  // (1 - P where P is its upper one), where both shapes lie below MaxSmallShape: there ln Pl and
  // ln(S B(S, O)) are each of order 1 and cancel to S ln x at the root, the rounding of each
  // divided by S in x (beta quantiles at shapes 1e-6 up to 380 ulps off); formed in one
  // (LnLowerTimesShapeBeta), and kept for each variable. (Beside a larger O the lead ln(1 + S / O)
  // is below S / O, and its rounding over S below a 64th of an ulp.)
  const bool BothSmall = std::max(A, B) < MaxSmallShape;
  long double KeptLnPC[2];
  bool HasLnPC[2] = {false, false};
  const auto LnPC = [&](bool Flip) {
    const int I = Flip ? 1 : 0;
    if (!HasLnPC[I]) {
      LnABParts(Flip);
      KeptLnPC[I] = LnLowerTimesShapeBeta(P, Flip != Upper, Flip ? B : A, Flip ? A : B, KeptLead[I], KeptRest[I]);
      HasLnPC[I] = true;
    }
    return KeptLnPC[I];
  };
  const double Yn = -Ppnd16(Alpha, Alpha);  // the upper normal deviate of Alpha
  // Far below the mode I_x ~ x^Pp / (Pp B(Pp, Qq)) to a relative O((Pp + Qq) x): exact where
  // that is below 1e-18. Not from shapes of 20 on: by Stirling's bound, ln Pp + ln B(Pp, Qq) >=
  // Pp ln s + Qq ln(1 - s), s = Pp / (Pp + Qq), so that at any P a double holds (ln P > -745) the
  // root's log over Pp is at least ln s - 1 - 745 / Pp, more than 5 above the bound
  // -40.5 - ln(1 + Pp + Qq) that its test passes below.
  if (std::min(A, B) < 20.0) {
    // ln(S B(S, O)), the power law's constant for the shape S of the variable solved, which the
    // root divides by S: below MaxSmallShape formed from parts of S's size, else as
    // ln S - (-ln B), whose parts reach ln(1 / S) and kept their rounding (up to 1e-13 of the root's
    // log at S = 1e-6, 3e-14 at 1e-4).
    const auto PowerConstant = [&](double S) {
      return S < MaxSmallShape ? SmallLnAB(S) : std::log(static_cast<long double>(S)) - PairLnInvB();
    };
    const long double C = PowerConstant(Pp);
    const long double Kp = BothSmall ? LnPC(Swap) : 0.0L;
    if (PowerLawRoot(P, Upper != Swap, C, Pp, -41.5 - std::log1p(Pp + Qq), Y, BothSmall ? &Kp : nullptr)) {
      Flipped = Swap;
      return true;
    }
    // The other shape's variable, where its root lies below the normal doubles: the search, in
    // doubles, cannot reach it (it had stopped on the smallest one and handed over to the old
    // searches, which gave F (9.78, 0.00103) at P = 0.46 as 5.1e11 with no status for a root near
    // 1e430). The same power law on that side, from the other tail: 1 - P in the extended format
    // is exact, its log rounded far below what 1 / Qq magnifies to a double's ulp.
    if (Qq < 20.0) {
      const long double Cq = PowerConstant(Qq);
      const long double Kq = BothSmall ? LnPC(!Swap) : 0.0L;
      if (PowerLawRoot(P, Upper == Swap, Cq, Qq, std::min(LnMinNormal, -41.5 - std::log1p(Pp + Qq)), Y,
                       BothSmall ? &Kq : nullptr)) {
        Flipped = !Swap;
        return true;
      }
    }
  }
  // The start: at two large shapes the expansion's inversion, else AS 109 for I_x(Pp, Qq) = Alpha.
  // Xs and Cs = 1 - Xs each formed directly, since either may be far below the spacing of doubles
  // near 1.
  const bool Asymptotic = BetaAsymptoticShapes(A, B);
  double Xs = 0.0, Cs = 0.0;
  const bool Inverted = Asymptotic && AsymptoticStart(P, A, B, Upper, Xs, Cs);
  if (!Inverted) {
    const long double LnBeta = -PairLnInvB();
    const long double C = std::log(static_cast<long double>(Pp)) + LnBeta;
    const double LnSmall = (LnAlpha + static_cast<double>(C)) / Pp;
    double X0, C0;
    if (Pp > 1.0 && Qq > 1.0) {
      const double R = (Yn * Yn - 3.0) / 6.0, S = 1.0 / (2.0 * Pp - 1.0), Tt = 1.0 / (2.0 * Qq - 1.0);
      const double H = 2.0 / (S + Tt);
      const double W = Yn * std::sqrt(H + R) / H - (Tt - S) * (R + 5.0 / 6.0 - 2.0 / (3.0 * H));
      const double E = Qq * std::exp(2.0 * W);
      X0 = Pp / (Pp + E);
      C0 = E / (Pp + E);
    } else {
      const double R = 2.0 * Qq;
      double Tt = 1.0 / (9.0 * Qq);
      const double W = 1.0 - Tt + Yn * std::sqrt(Tt);
      Tt = R * W * W * W;
      if (Tt <= 0.0) {
        const double L = (std::log1p(-Alpha) + std::log(Qq) + static_cast<double>(LnBeta)) / Qq;
        X0 = -std::expm1(L);
        C0 = std::exp(L);
      } else {
        Tt = (4.0 * Pp + R - 2.0) / Tt;
        if (Tt <= 1.0) {
          X0 = std::exp(LnSmall);
          C0 = -std::expm1(LnSmall);
        } else {
          X0 = (Tt - 1.0) / (Tt + 1.0);
          C0 = 2.0 / (Tt + 1.0);
        }
      }
    }
    // x = C0 where the tails were swapped for the start.
    Xs = Swap ? C0 : X0;
    Cs = Swap ? X0 : C0;
  }
  // Solve for the smaller of x and 1 - x.
  Flipped = Cs < Xs;
  double Start = std::min(Xs, Cs);
  if (!(Start > 0.0 && Start <= 0.5)) Start = std::isnan(Start) || Start > 0.5 ? 0.5 : DBL_MIN;
  double Sa = Flipped ? B : A, Sb = Flipped ? A : B;
  bool SUp = Flipped != Upper;
  // (Below a shape of 1/16 both tails from the log of the lower one, its parts of Sa's size: the
  // upper as 1 minus the lower kept its rounding, which the root divides by Sa, up to 70 ulps at
  // shapes near 1e-4.)
  const auto At = [&](double X, bool Precise, TTailPoint& Pt) {
    const long double Xl = X;
    Pt.Bend = (Sa - 1.0L) - (Sb - 1.0L) * Xl / (1.0L - Xl);
    // Below a shape of 1/16 on the variable solved, up to x = 1/2, from the log of that variable's
    // lower tail. Where both shapes are small, on either side of 1/2 (beyond, from the other
    // variable, 1 - x, exact, with the shapes swapped), and ln(Tail / P) from that log and
    // ln(Pl S B) as formed (LnPC), not from Tail: there the law's whole mass lies near 0 and 1, and
    // its density at the median, about 2 S, divides Tail's rounding (the median of shapes (1e-6,
    // 1e-6) had come out 1600 ulps below 1/2).
    if (Sa < MaxSmallShape && (X <= 0.5 || BothSmall)) {
      const bool Mirror = X > 0.5;
      const double V = Mirror ? 1.0 - X : X, S = Mirror ? Sb : Sa, O = Mirror ? Sa : Sb;
      const long double LnV = ExtendedLog(V);
      if (long double E; SmallShapeBetaLog(S, O, V, LnV, E)) {
        if (const long double LnLowerV = E - SmallLnAB(S); LnLowerV <= 0.0L) {
          // Whether the tail asked is V's lower one; else its complement, ln(Tail / P) =
          // ln(1 - (Pl / Pu) (Lower / Pl - 1)), near the root by the series (their fourth terms
          // below 1e-20 of the first).
          const bool Direct = SUp == Mirror;
          Pt.Tail = Direct ? std::exp(LnLowerV) : -std::expm1(LnLowerV);
          if (BothSmall) {
            const long double GV = E - LnPC(Flipped != Mirror);
            if (Direct) {
              Pt.G = GV;
            } else {
              const long double Em =
                  std::fabs(GV) < 1e-5L ? GV * (1.0L + GV * (0.5L + GV / 6.0L)) : std::expm1(GV);
              const long double Z = -(1.0L - P) / P * Em;
              Pt.G = std::fabs(Z) < 1e-5L ? Z * (1.0L - Z * (0.5L - Z / 3.0L)) : std::log1p(Z);
            }
            Pt.HasG = true;
          }
          Pt.LnXDensity = Sa * (Mirror ? ExtendedLog(X) : LnV) + (Sb - 1.0L) * std::log1p(-Xl) + PairLnInvB();
          return true;
        }
      }
    }
    // Two large shapes near the mean: the expansion, exact at every step, for the law of A and B
    // (one pair's coefficients, whichever variable is solved: where flipped, X is 1 - x and
    // lambda changes sign); its prefactor gives the density, x f(x) = x^Sa (1 - x)^Sb / B / (1 - x).
    if (TBetaTail Bt; Asymptotic) {
      long double LnPre = 0.0L;
      const long double Lambda = BetaLambda(Sa, Sb, X);
      if (BetaAsymptoticTail(A, B, Flipped ? -Lambda : Lambda, Bt, &LnPre)) {
        Pt.Tail = (Bt.LowerIsDirect != Flipped) != SUp ? Bt.Direct : 1.0L - Bt.Direct;
        Pt.LnXDensity = LnPre - std::log1p(-Xl);
        return true;
      }
    }
    const long double LnX = Precise ? ExtendedLog(X) : SplitLog(X);
    const long double LnY = Precise ? std::log1p(-Xl) : std::log1p(-X);
    // A rough tail may be a complement; an exact one only where the other side does not settle.
    // The exact one takes its prefactor to the extended format's precision: a small shape divides
    // the tail's rounding by itself in the root (the prefactor to a double's half ulp left the
    // root of shapes (0.01, 5) 48 ulps off).
    const long double Lambda = BetaCentralShapes(Sa, Sb) ? BetaLambda(Sa, Sb, X) : 0.0L;
    const long double LnInvB = PairLnInvB();
    const TBetaTail Bt = BetaTailExtended(Sa, Sb, Xl, 1.0L - Xl, LnX, LnY, LnInvB, Precise,
                                          Precise ? (SUp ? 1 : 0) : 2, Precise, &Lambda);
    if (!Bt.Converged) return false;
    Pt.Tail = Bt.LowerIsDirect != SUp ? Bt.Direct : 1.0L - Bt.Direct;
    Pt.LnXDensity = Sa * LnX + (Sb - 1.0L) * LnY + LnInvB;
    return true;
  };
  if (!TailRoot(P, SUp, Start, 1.0, At, Y, Inverted)) return false;
  if (Y <= 0.5L) return true;
  // The start misjudged the side (far tails with one large shape): the same root again in the
  // mirrored variable, from where it stands.
  Flipped = !Flipped;
  std::swap(Sa, Sb);
  SUp = !SUp;
  return TailRoot(P, SUp, static_cast<double>(1.0L - Y), 1.0, At, Y);
}

// Context of the chi-square targets: [0] target P or z, [1] DF, [2] ln Gamma(DF/2).
double ChiSqrNormalTarget(const TqxRootContext& C, TqxTail, double X) {
  const double DF = C[1];
  return C[0] - (X - DF + 0.66666666667 - 0.08 / DF) * std::sqrt((1.0 + PeizerPrattG((DF - 1.0) / X)) / (2.0 * X));
}

double GammaTailTarget(const TqxRootContext& C, TqxTail Upper, double Y) {
  std::uint16_t S = 0;
  return C[0] - IncompleteGammaProb(Y, C[1] / 2.0, C[2], Upper, S);
}

}  // namespace

double ChiSqrQuantile(double P, double DF, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(DF) || !(DF > 0.0) || !std::isfinite(DF)) return Miss(Status, qxpsBadParameter);
  if (std::isnan(P)) return Miss(Status, qxpsBadProbability);
  if (P <= 0.0 || P >= 1.0) {
    if ((P == 0.0 && !IsUpper(Upper)) || (P == 1.0 && IsUpper(Upper))) return 0.0;
    return Miss(Status, qxpsBadProbability);
  }
  // Halley steps on the exact tail: the root rounded once, inside any tolerance asked for.
  long double Root = 0.0L;
  if (GammaQuantileCore(P, DF / 2.0, IsUpper(Upper), Root)) return RootValue(2.0L * Root, Status);
  // Where a tail did not settle: the bracketed search of old.
  TqxRootContext Ctx{};
  Ctx[1] = DF;
  if (DF > 1000.0) {
    std::uint16_t ZStatus = 0;
    Ctx[0] = NormalQuantile(P, Tol, Upper, ZStatus);
    Status = qxpsNormalApprox;
    const double S = std::sqrt(2.0 * DF);
    double Lo = DF - 3.0 * S, Hi = DF + 3.0 * S;
    // The target is z minus the standardised lower-tail deviate: it falls as x rises.
    for (int Move = 0; Move <= MaxBracketMoves; ++Move) {
      std::int32_t RootStatus = 0;
      const double X = BracketedRoot(ChiSqrNormalTarget, Ctx, Upper, Lo, Hi, AbsTolerance(Tol, DF, Lo, Hi),
                                     RootStatus);
      if (RootStatus == qxRootFound) return X;
      if (RootStatus == qxRootIterationLimit) break;
      if (RootStatus > 0) {
        Lo = Hi;
        Hi += S;
      } else {
        Hi = Lo;
        Lo = Lo - S > 0.0 ? Lo - S : Lo / 10.0;
      }
    }
    return Miss(Status, qxpsNoConvergence);
  }
  const double A = DF / 2.0;
  double L = 0.0;
  const bool Up = IsUpper(Upper);
  if (DF < 0.9999 || (DF < 3.0001 && ((P > 0.9999 && Up) || (P < 0.0001 && !Up)))) {
    const double Q = Up ? 1.0 - P : P;
    L = (std::log(Q) + LnGammaOf(A + 1.0)) / A + 0.69314718056;
  }
  if (L < -27.0) {
    if (Up && P < 0.1) Status = qxpsQuantileLoss;
    return std::exp(L);
  }
  Ctx[0] = P;
  Ctx[2] = LnGammaOf(A);
  double Lo = DF / 4.0, Hi = DF;
  for (int Move = 0; Move <= MaxBracketMoves; ++Move) {
    std::int32_t RootStatus = 0;
    const double Y = BracketedRoot(GammaTailTarget, Ctx, Upper, Lo, Hi,
                                   AbsTolerance(Tol, std::min(Lo, Hi), Lo, Hi), RootStatus);
    if (RootStatus == qxRootFound) return 2.0 * Y;
    if (RootStatus == qxRootIterationLimit) break;
    if ((RootStatus > 0) == Up) {
      Hi = Lo;
      Lo /= 10.0;
    } else {
      Lo = Hi;
      Hi *= 10.0;
    }
  }
  return Miss(Status, qxpsNoConvergence);
}

double ChiSqrPercentPoint(double P, double V, double G, std::uint16_t& Status) {
  // AS 91 (Best and Roberts) with its published constants.
  constexpr double E = 0.5e-6, AA = 0.6931471806;
  constexpr double C1 = 0.01, C2 = 0.222222, C3 = 0.32, C4 = 0.4, C5 = 1.24, C7 = 4.67, C8 = 6.66,
                   C9 = 6.73, C10 = 13.32, C11 = 60.0, C12 = 70.0, C13 = 84.0, C14 = 105.0, C15 = 120.0,
                   C16 = 127.0, C17 = 140.0, C18 = 175.0, C19 = 210.0, C20 = 252.0, C21 = 264.0, C22 = 294.0,
                   C23 = 346.0, C24 = 420.0, C25 = 462.0, C26 = 606.0, C27 = 672.0, C28 = 707.0, C29 = 735.0,
                   C30 = 889.0, C31 = 932.0, C32 = 966.0, C33 = 1141.0, C34 = 1182.0, C35 = 1278.0,
                   C36 = 1740.0, C37 = 2520.0, C38 = 5040.0;
  Status = 0;
  if (std::isnan(P) || P < 0.000002 || P > 0.999998) {
    Status = 1;
    return -1.0;
  }
  if (std::isnan(V) || V <= 0.0 || !std::isfinite(V)) {
    Status = 2;
    return -1.0;
  }
  // Halley steps on the exact tail from the same start: the root rounded once.
  long double Root = 0.0L;
  if (GammaQuantileCore(P, 0.5 * V, false, Root)) return static_cast<double>(2.0L * Root);
  const double XX = 0.5 * V, C = XX - 1.0;
  double Ch;
  if (V < -C5 * std::log(P)) {
    Ch = std::pow(P * XX * std::exp(G + XX * AA), 1.0 / XX);
    if (Ch < E) return Ch;
  } else if (V <= C3) {
    Ch = C4;
    const double A = std::log(1.0 - P);
    for (int I = 0;; ++I) {
      if (I >= MaxSmallDFSteps || !std::isfinite(Ch)) {
        Status = 4;
        return std::isfinite(Ch) ? Ch : -1.0;
      }
      const double Q = Ch;
      const double P1 = 1.0 + Ch * (C7 + Ch);
      const double P2 = Ch * (C9 + Ch * (C8 + Ch));
      const double T = -0.5 + (C7 + 2.0 * Ch) / P1 - (C9 + Ch * (C10 + 3.0 * Ch)) / P2;
      Ch = Ch - (1.0 - std::exp(A + G + 0.5 * Ch + C * AA) * P2 / P1) / T;
      if (std::fabs(Q / Ch - 1.0) <= C1) break;
    }
  } else {
    std::uint16_t ZStatus = 0;
    const double X = NormalQuantile(P, 1e-20, TqxTail::Lower, ZStatus);
    const double P1 = C2 / V;
    Ch = V * std::pow(X * std::sqrt(P1) + 1.0 - P1, 3);
    if (Ch > 2.2 * V + 6.0) Ch = -2.0 * (std::log(1.0 - P) - C * std::log(0.5 * Ch) + G);
  }
  const double LnGammaXX = LnGammaOf(XX);
  for (int Step = 1; Step <= 20; ++Step) {
    const double Q = Ch;
    const double P1 = 0.5 * Ch;
    std::uint16_t GStatus = 0;
    const double Prob = IncompleteGammaProb(P1, XX, LnGammaXX, TqxTail::Lower, GStatus);
    if (GStatus == qxpsNoConvergence) {
      Status = 4;
      return Ch;
    }
    if (GStatus != 0) return Ch;
    const double P2 = P - Prob;
    const double T = P2 * std::exp(XX * AA + G + P1 - C * std::log(Ch));
    const double B = T / Ch;
    const double A = 0.5 * T - B * C;
    const double S1 = (C19 + A * (C17 + A * (C14 + A * (C13 + A * (C12 + C11 * A))))) / C24;
    const double S2 = (C24 + A * (C29 + A * (C32 + A * (C33 + C35 * A)))) / C37;
    const double S3 = (C19 + A * (C25 + A * (C28 + C31 * A))) / C37;
    const double S4 = (C20 + A * (C27 + C34 * A) + C * (C22 + A * (C30 + C36 * A))) / C38;
    const double S5 = (C13 + C21 * A + C * (C18 + C26 * A)) / C37;
    const double S6 = (C15 + C * (C23 + C16 * C)) / C38;
    Ch = Ch + T * (1.0 + 0.5 * T * S1 - B * C * (S1 - B * (S2 - B * (S3 - B * (S4 - B * (S5 - B * S6))))));
    if (!std::isfinite(Ch)) {
      Status = 4;
      return Q;
    }
    if (std::fabs(Q / Ch - 1.0) <= E) return Ch;
  }
  Status = 4;
  return Ch;
}

namespace {

// Context of the beta targets: [0] target P or z, [1] A, [2] B, [3..5] the ln Gamma terms.
double BetaNormalTarget(const TqxRootContext& C, TqxTail, double X) {
  const double A = C[1], B = C[2], N = A + B - 1.0;
  return C[0] -
         std::sqrt(((1.0 - X) * PeizerPrattG((A - 0.5) / (N * X)) + 1.0 + X * PeizerPrattG((B - 0.5) / (N * (1.0 - X)))) /
                   ((1.0 - X) * X * (N + 0.166666666667))) *
             (X * ((1.0 / A + 1.0 / B + 1.0 / (A + B)) * 0.02 + N + 0.333333333333) -
              (0.02 / A + A - 0.333333333333 + 0.01 / (A + B)));
}

double BetaSeriesTarget(const TqxRootContext& C, TqxTail Upper, double X) {
  return C[0] - IncompleteBetaSeries(X, C[1], C[2], C[3], C[4], C[5], Upper);
}

}  // namespace

double BetaQuantile(double P, double A, double B, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(A > 0.0) || !(B > 0.0) || !std::isfinite(A) || !std::isfinite(B)) return Miss(Status, qxpsBadParameter);
  const bool Up = IsUpper(Upper);
  if (P == 0.0 || P == 1.0) return Up ? 1.0 - P : P;
  if (std::isnan(P) || P < 0.0 || P > 1.0) return Miss(Status, qxpsBadProbability);
  // Halley steps on the exact tail: the root rounded once, inside any tolerance asked for.
  long double Y = 0.0L;
  bool Flipped = false;
  if (BetaQuantileCore(P, A, B, Up, Y, Flipped)) return RootValue(Flipped ? 1.0L - Y : Y, Status);
  // Where the fraction did not settle: the searches of old.
  // Closed form near the ends of the support for small shapes or a unit shape.
  if (A < 0.5 || B < 0.5 || A == 1.0 || B == 1.0) {
    const bool Swapped = ((P < 0.5) == Up) || A == 1.0;
    double Sa = A, Sb = B;
    if (Swapped) std::swap(Sa, Sb);
    const double Q = Swapped == Up ? P : 1.0 - P;
    const double L = (LnGammaOf(Sb + 1.0) + LnGammaOf(Sa + 1.0) - LnGammaOf(Sa + Sb + 1.0) + std::log(Sa + Sb) -
                      std::log(Sb) + std::log(Q)) /
                     Sa;
    bool Use = true;
    if (Sb != 1.0) {
      const double E0 = Tol < 1e-4 ? Tol : 1e-4;
      if (L > std::log(E0 / std::fabs(Sa * (1.0 - Sb) / (Sb + 1.0)))) Use = false;
    }
    if (Use) {
      if (P < 0.1 && (!Up) == Swapped) Status = qxpsQuantileLoss;
      return Swapped ? 1.0 - std::exp(L) : std::exp(L);
    }
  }
  if ((A < 30.0 && B > 500.0) || (A > 500.0 && B < 30.0)) {
    const double F = FDistQuantile(P, 2.0 * B, 2.0 * A, Tol, Flip(Upper), Status);
    if (F == MissValue) return F;
    return A / (A + B * F);
  }
  TqxRootContext Ctx{};
  Ctx[1] = A;
  Ctx[2] = B;
  const double Spread = std::log(A + B) * (A + B - 0.5) - std::log(B) * (B - 0.5) - std::log(A) * (A - 0.5);
  if (A > 500.0 || B > 500.0 || Spread > 175.0) {
    std::uint16_t ZStatus = 0;
    Ctx[0] = NormalQuantile(P, 1e-10, Upper, ZStatus);
    const double Mu = A / (A + B);
    const double Sigma = std::sqrt(A * B / ((A + B) * (A + B) * (A + B + 1.0)));
    double Lo = Mu - 3.0 * Sigma, Hi = Mu + 3.0 * Sigma;
    if (Lo <= 0.0) Lo = 1e-7;
    if (Hi >= 1.0) Hi = 0.99999999;
    Status = qxpsNormalApprox;
    for (int Move = 0; Move <= MaxBracketMoves; ++Move) {
      std::int32_t RootStatus = 0;
      const double X = BrentRoot(BetaNormalTarget, Ctx, Upper, Lo, Hi, AbsTolerance(Tol, Mu, Lo, Hi), RootStatus);
      if (RootStatus == qxRootFound) return X;
      if (RootStatus > 0) {
        Lo = Hi;
        Hi = Hi + 0.9 * (1.0 - Hi);
      } else {
        Hi = Lo;
        Lo /= 10.0;
      }
    }
    return Miss(Status, qxpsNoConvergence);
  }
  const double La = LnGammaOf(A + 1.0), Lb = LnGammaOf(B + 1.0);
  Ctx[0] = P;
  Ctx[3] = La;
  Ctx[4] = Lb;
  Ctx[5] = LnGammaOf(A + B) - La - Lb;
  const double QLower = Up ? 1.0 - P : P;
  const double Hi = std::min(1.0, A / (A + B) + 0.1 * QLower);
  std::int32_t RootStatus = 0;
  double X = BrentRoot(BetaSeriesTarget, Ctx, Upper, 0.0, Hi, Tol * Hi / 2.0, RootStatus);
  if (RootStatus != qxRootFound) {
    constexpr int Capacity = 20;
    double Lo[Capacity], HiB[Capacity];
    std::int32_t Count = Capacity;
    ScanSignChanges(BetaSeriesTarget, Ctx, Upper, 0.0, 1.0, 100, Lo, HiB, Count);
    for (int K = 0; K < Count && RootStatus != qxRootFound; ++K)
      X = BrentRoot(BetaSeriesTarget, Ctx, Upper, Lo[K], HiB[K], Tol * (Lo[K] + HiB[K]) / 2.0, RootStatus);
    if (RootStatus != qxRootFound) return Miss(Status, qxpsNoConvergence);
  }
  if (P < 0.1 && (X <= 0.5) == Up) Status = qxpsQuantileLoss;
  if (std::fabs(X - 0.5) < 1e-7) Status = qxpsBetaNearHalf;
  return X;
}

namespace {
bool StudentQuantile(double P, double DF, bool Up, bool One, long double& T);
}  // namespace

double FDistQuantile(double P, double NumDF, double DenDF, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  const bool Up = IsUpper(Upper);
  if (std::isnan(NumDF) || std::isnan(DenDF)) return Miss(Status, qxpsBadParameter);
  if (std::isnan(P) || P <= 0.0 || P >= 1.0) {
    if ((P == 0.0 && !Up) || (P == 1.0 && Up)) return 0.0;
    return Miss(Status, qxpsBadProbability);
  }
  if (NumDF <= 0.0 && DenDF <= 0.0) return 1.0;
  // One numerator degree of freedom: the square of the two-sided t quantile, squared in extended
  // precision (t may be a double where t^2 is not).
  if (NumDF == 1.0) {
    long double T = 0.0L;
    if (StudentQuantile(P, DenDF, Up, false, T)) return RootValue(T * T, Status);
  }
  if (NumDF <= 0.0) {
    const double C = ChiSqrQuantile(P, DenDF, Tol, Flip(Upper), Status);
    if (C == MissValue || C <= 0.0) return C == MissValue ? C : Miss(Status, qxpsFBetaAtEnd);
    return DenDF / C;
  }
  if (DenDF <= 0.0) {
    const double C = ChiSqrQuantile(P, NumDF, Tol, Upper, Status);
    return C == MissValue ? C : C / NumDF;
  }
  if (!std::isfinite(NumDF) || !std::isfinite(DenDF)) return Miss(Status, qxpsBadParameter);
  // The beta quantile of NumDF F / (DenDF + NumDF F), or of its complement where that is the
  // smaller, so that F keeps full precision at both ends.
  long double Y = 0.0L;
  bool Flipped = false;
  if (BetaQuantileCore(P, NumDF / 2.0, DenDF / 2.0, Up, Y, Flipped)) {
    const long double Z = 1.0L - Y;
    const long double F = Flipped ? DenDF * Z / (NumDF * Y) : DenDF * Y / (NumDF * Z);
    return RootValue(F, Status);
  }
  bool Sw;
  if (NumDF >= 100.0 || DenDF >= 100.0) {
    Sw = NumDF < DenDF;
  } else {
    std::uint16_t BStatus = 0;
    Sw = (BetaProb(0.5, DenDF / 2.0, NumDF / 2.0, Upper, BStatus) > 1.0 - P) == Up;
  }
  const double R = Sw ? NumDF : DenDF;
  const double T = Sw ? DenDF : NumDF;
  if (R >= 60.0 || T <= 1000.0) {
    const double U = BetaQuantile(P, R / 2.0, T / 2.0, Tol, TailOf(Up == Sw), Status);
    if (U == MissValue) return U;
    if (U > 0.9) Status = qxpsFBetaAboveNine;
    if ((U >= 1.0 && Sw) || (U <= 0.0 && !Sw)) return Miss(Status, qxpsFBetaAtEnd);
    return Sw ? T * U / (R * (1.0 - U)) : R * (1.0 - U) / (T * U);
  }
  // Few degrees on one side and many on the other: interpolate in 800/T between infinite,
  // 800 and 400 degrees of freedom.
  const TqxTail Side = TailOf((!Sw) == Up);
  std::uint16_t S0 = 0, S1 = 0, S2 = 0;
  const double W = FDistQuantile(P, -1.0, R, Tol / 10.0, Side, S0);
  const double Y1 = FDistQuantile(P, 800.0, R, Tol / 10.0, Side, S1);
  const double Y2 = FDistQuantile(P, 400.0, R, Tol / 10.0, Side, S2);
  if (W == MissValue || Y1 == MissValue || Y2 == MissValue) return Miss(Status, qxpsNoConvergence);
  const double D = 800.0 / T;
  double Result = W + (Y1 - W) * D + D * (D - 1.0) / 2.0 * ((Y2 - Y1) - (Y1 - W));
  if (Sw) Result = 1.0 / Result;
  Status = (S1 == qxpsBetaNearHalf || S2 == qxpsBetaNearHalf) ? qxpsFInterpolatedHalf : qxpsFInterpolated;
  if (!std::isfinite(Result)) return Miss(Status, qxpsNoConvergence);
  return Result;
}

namespace {

// The start of the t quantile for DF >= 1 from the outer tail P (two-sided): from 100 degrees of
// freedom where |z| <= 4 the Cornish-Fisher expansion of t about the normal deviate z in powers of
// 1 / DF to the fourth (Abramowitz and Stegun 26.7.5), within 1e-7 of the root, so that one step
// on the exact tail is the last; else Hill's closed form (Algorithm 396, CACM 1970). 0 where it
// has none.
// Hill's A, B, C and D for DF, and ln(0.05 + A), where his start changes form. Callers run through
// tables and vectors at a few degrees of freedom: each thread keeps the last 64.
struct THillConstants {
  double DF = -1.0;
  double A = 0.0, B = 0.0, C = 0.0, D = 0.0, LnSwitch = 0.0;
};

const THillConstants& HillConstants(double DF) {
  constexpr double Pi = 3.14159265358979323846;
  thread_local std::array<THillConstants, 64> Cache;
  // The slot from DF's bits (Fibonacci hashing).
  THillConstants& E = Cache[(std::bit_cast<std::uint64_t>(DF) * 0x9E3779B97F4A7C15ULL) >> 58];
  if (E.DF != DF) {
    E.A = 1.0 / (DF - 0.5);
    E.B = 48.0 / (E.A * E.A);
    E.C = ((20700.0 * E.A / E.B - 98.0) * E.A - 16.0) * E.A + 96.36;
    E.D = ((94.5 / (E.B + E.C) - 3.0) / E.B + 1.0) * std::sqrt(E.A * Pi / 2.0) * DF;
    E.LnSwitch = std::log(0.05 + E.A);
    E.DF = DF;
  }
  return E;
}

double HillStart(double P, double DF) {
  const double Z = DF >= 100.0 ? -Ppnd16(P / 2.0, P / 2.0) : HUGE_VAL;
  if (Z <= 4.0) {
    const double Z2 = Z * Z, V = 1.0 / DF;
    return Z * (1.0 + V * ((Z2 + 1.0) / 4.0 +
                           V * (((5.0 * Z2 + 16.0) * Z2 + 3.0) / 96.0 +
                                V * ((((3.0 * Z2 + 19.0) * Z2 + 17.0) * Z2 - 15.0) / 384.0 +
                                     V * ((((79.0 * Z2 + 776.0) * Z2 + 1482.0) * Z2 - 1920.0) * Z2 - 945.0) /
                                         92160.0))));
  }
  const THillConstants& K = HillConstants(DF);
  const double A = K.A, B = K.B, D = K.D;
  double C = K.C;
  // Y = (D P)^(2 / DF), formed only where it is used; its log decides the form.
  const double LnY0 = 2.0 / DF * std::log(D * P);
  double Y;
  if (!(LnY0 > -644.72382603)) {  // Y below 1e-280: the leading term of the expansion below, in logs
    const double S = std::exp(0.5 * (std::log(DF) - LnY0));
    return std::isfinite(S) ? S : 0.0;
  }
  if (LnY0 > K.LnSwitch) {
    // Expansion about the normal deviate.
    const double X = Ppnd16(P / 2.0, P / 2.0);
    Y = X * X;
    if (DF < 5.0) C += 0.3 * (DF - 4.5) * (X + 0.6);
    C = (((0.05 * D * X - 5.0) * X - 7.0) * X - 2.0) * X + B + C;
    Y = (((((0.4 * Y + 6.3) * Y + 36.0) * Y + 94.5) / C - Y - 3.0) / B + 1.0) * X;
    Y = std::expm1(A * Y * Y);
  } else {
    Y = std::exp(LnY0);
    Y = ((1.0 / (((DF + 6.0) / (DF * Y) - 0.089 * D - 0.822) * (DF + 2.0) * 3.0) + 0.5 / (DF + 4.0)) * Y - 1.0) *
            (DF + 1.0) / (DF + 2.0) +
        1.0 / Y;
  }
  return Y > 1e-280 ? std::sqrt(DF * Y) : 0.0;
}

// t >= 0 with P(|T| > t) = W (Outer) or P(|T| <= t) = W (Inner), 0 < W <= 1/2, DF > 0, in
// extended precision and without forming t^2 in double (below one degree of freedom t may be a
// double where t^2 is not). One and two degrees of freedom in closed form. Where the outer tail's
// beta variable x = DF / (DF + t^2) is below e^-45, its power law I_x(DF/2, 1/2) =
// x^(DF/2) / (DF/2 B(DF/2, 1/2)) is the tail to the extended format's precision, and so is
// 2 f(0) t the inner tail below t = 1e-11: both in closed form, in logs, so that the far tails
// of a small DF, whose root divides the rounding of the tail's exponent by DF, take the power law's
// few roundings only. Elsewhere (t below 1e10 sqrt(DF), where that exponent is small) steps on the
// exact tails: from Hill's start (DF >= 1) on t itself, else (or where those do not settle)
// TailRoot on ln t from those laws' roots. T may lie beyond the doubles (the extended range holds
// it, or it is infinite). False where a tail does not settle.
bool StudentRoot(double W, bool Outer, double DF, long double& T) {
  constexpr long double Pi = 3.141592653589793238462643383279502884L;
  constexpr long double Ln2 = 0.693147180559945309417232121458176568L;
  const long double Wl = W;
  // P(|T| > t) = 1 - 2 atan(t) / pi for one degree of freedom, 1 - t / sqrt(2 + t^2) for two, each
  // written in the tail given (W <= 1/2: no complement).
  if (DF == 1.0) {
    const long double Tan = std::tan(Pi / 2.0L * Wl);  // the argument stays below pi/4
    T = Outer ? 1.0L / Tan : Tan;
  } else if (DF == 2.0) {
    T = Outer ? (1.0L - Wl) * std::sqrt(2.0L / (Wl * (2.0L - Wl))) : Wl * std::sqrt(2.0L / ((1.0L - Wl) * (1.0L + Wl)));
  }
  if (DF == 1.0 || DF == 2.0) return T > 0.0L;
  const double A = DF / 2.0;
  // ln t of the outer power law at the outer tail V: ln x = (ln V + ln(DF/2) + ln B) / (DF/2),
  // t^2 = DF (1 - x) / x.
  const auto PowerLawLnT = [&](long double LnV, long double& LnX) {
    // ln(A B(A, 1/2)) below A = 1/16 from parts of A's size: ln A and ln B apart left their
    // rounding, which the division by A makes up to several ulps of t at DF 0.001.
    const long double LnAB = A < MaxSmallShape ? ShapeLnTimesBeta(A, 0.5)
                                        : std::log(static_cast<long double>(A)) - ShapeLn(std::min(A, 0.5), std::max(A, 0.5));
    LnX = (LnV + LnAB) / A;
    return 0.5L * (std::log(static_cast<long double>(DF)) - LnX + std::log1p(-std::exp(LnX)));
  };
  double Start = 0.0;
  long double LnX = 0.0L;
  if (Outer) {
    // (DF/2) B(DF/2, 1/2) > 1, so that ln x < -45 needs ln W < -45 DF/2 (from one degree of
    // freedom on, W below 1.7e-10): the logs in extended precision only where that holds.
    if (DF < 1.0 || (W < 1.7e-10 && std::log(W) < -45.0 * A)) {
      const long double LnT = PowerLawLnT(std::log(Wl), LnX);
      if (LnX < -45.0L) {
        T = std::exp(LnT);
        return true;
      }
      Start = static_cast<double>(std::exp(LnT));
    }
    if (DF >= 1.0) Start = HillStart(W, DF);
  } else {
    // P(|T| <= t) = 2 f(0) t (1 - (DF + 1) t^2 / (6 DF) + ...): in extended precision where the
    // rest is below its rounding.
    if (DF >= 1.0 && W >= 1e-3) {
      Start = HillStart(1.0 - W, DF);
    } else {
      const long double LnDensity0 = StudentLnDensity0(DF);
      const long double Linear = Wl / (2.0L * ExpToDouble(LnDensity0));
      if (Linear * Linear * (DF + 1.0) < 1e-21L * DF) {
        T = Wl / (2.0L * std::exp(LnDensity0));
        return true;
      }
      // Far from the centre below one degree of freedom, the outer law's root at 1 - W.
      Start = static_cast<double>(Linear < 0.1L || DF >= 1.0 ? Linear : std::exp(PowerLawLnT(std::log1p(-Wl), LnX)));
    }
  }
  if (!(Start > 0.0) || !(Start < DBL_MAX)) Start = 1.0;
  // From one degree of freedom on, Hill's start lies that close to the root that a step on t
  // itself settles it: Newton's step with its second-order term, U (1 + U (DF + 1) t / (2 (DF +
  // t^2))), U = (tail - W) / tail', leaves K d^3 of t's relative error, d = U / t the relative
  // step, K = b (b / 3 + (1 - 2 y) / 6), b = (DF + 1) y, y = t^2 / (DF + t^2) (the inverse
  // series' third term): the step is taken as the root where that lies below 1e-19 and d below
  // 1e-3 (one evaluation of the tails, where Halley's steps on ln t cost more arithmetic for the
  // same root). Where it does not settle within four steps, or a step leaves the bracket, the
  // steps on ln t go on from where it stands.
  if (DF >= 1.0) {
    double Lo = 0.0, Hi = HUGE_VAL, X = Start;
    for (int Step = 0; Step < 4; ++Step) {
      long double O = 0.0L, I = 0.0L, LnF = 0.0L;
      double F = 0.0;
      if (!StudentTailsExtended(X, DF, O, I, LnF, F)) return false;
      const double Diff = static_cast<double>(Outer ? O - Wl : Wl - I);  // > 0: X lies below the root
      if (Diff == 0.0) {
        T = X;
        return true;
      }
      (Diff > 0.0 ? Lo : Hi) = X;
      if (!(F > DBL_MIN)) break;
      const double U = Diff / (2.0 * F), X2 = X * X;
      const double Y = std::isfinite(X2) ? X2 / (DF + X2) : 1.0;
      const double Delta = U * (1.0 + U * (DF + 1.0) * Y / (2.0 * X));
      const double Rel = std::fabs(Delta / X), Bend = (DF + 1.0) * Y;
      if (Rel <= 1e-3 && Bend * (Bend / 3.0 + (1.0 - 2.0 * Y) / 6.0) * Rel * Rel * Rel <= 1e-19) {
        T = static_cast<long double>(X) + Delta;
        return true;
      }
      const double Next = X + Delta;
      if (!(Next > Lo && Next < Hi)) break;
      X = Next;
    }
    Start = X;
  }
  const auto At = [&](double X, bool, TTailPoint& Pt) {
    // -(DF + 1) t^2 / (DF + t^2); beyond 1e154 t^2 leaves the doubles, the ratio 1.
    const double X2 = X * X;
    Pt.Bend = std::isfinite(X2) ? -(DF + 1.0) * X2 / (DF + X2) : -(DF + 1.0);
    long double O = 0.0L, I = 0.0L, LnF = 0.0L;
    double F = 0.0;
    if (!StudentTailsExtended(X, DF, O, I, LnF, F)) return false;
    Pt.Tail = Outer ? O : I;
    // t 2 f(t); its log where f(t) leaves the normal doubles.
    if (F > DBL_MIN)
      Pt.XDensity = 2.0 * X * F;
    else
      Pt.LnXDensity = Ln2 + ExtendedLog(X) + LnF;
    return true;
  };
  return TailRoot(W, Outer, Start, HUGE_VAL, At, T, true);
}

// The t quantile for DF > 0: one-sided P with Upper (or not), or two-sided, in extended precision
// (it may lie beyond the doubles). False where the bracketed search must answer (P at or beyond the
// ends, or a tail did not settle).
bool StudentQuantile(double P, double DF, bool Up, bool One, long double& T) {
  if (!(DF > 0.0) || !std::isfinite(DF) || !(P > 0.0 && P < 1.0)) return false;
  double Out;      // P(|T| > |t|)
  double In;       // P(|T| <= |t|), exact where Out is above 1/2
  bool Negative;
  if (One) {
    if (P == 0.5) {
      T = 0.0L;
      return true;
    }
    const double Far = P < 0.5 ? P : 1.0 - P;  // the tail beyond |t|
    Out = 2.0 * Far;
    In = P < 0.5 ? 1.0 - 2.0 * P : 2.0 * P - 1.0;
    Negative = (P < 0.5) != Up;
  } else {
    Out = Up ? P : 1.0 - P;
    In = Up ? 1.0 - P : P;
    Negative = false;
  }
  long double Magnitude = 0.0L;
  if (!StudentRoot(Out <= 0.5 ? Out : In, Out <= 0.5, DF, Magnitude)) return false;
  T = Negative ? -Magnitude : Magnitude;
  return true;
}

}  // namespace

[[gnu::flatten]] double TDistQuantile(double P, double DF, double Tol, TqxTail Upper, TqxSides OneSided,
                                     std::uint16_t& Status) {
  Status = qxpsOk;
  const bool One = OneSided == TqxSides::OneSided;
  const bool Up = IsUpper(Upper);
  if (std::isnan(DF)) return Miss(Status, qxpsBadParameter);
  if (std::isnan(P)) return Miss(Status, qxpsBadProbability);
  // Halley steps on the exact tails converge to the last bits, inside any tolerance asked for.
  long double T = 0.0L;
  if (StudentQuantile(P, DF, Up, One, T)) return T == 0.0L ? 0.0 : RootValue(T, Status);  // 0: one-sided P = 1/2
  if (DF > 0.0) {
    double P2 = P;
    TqxTail Tail = Upper;
    if (One) {
      P2 = P <= 0.5 ? 2.0 * P : 2.0 * (P - 0.5);
      if (Up == (P > 0.5)) Tail = Flip(Upper);
    }
    const double F = FDistQuantile(P2, 1.0, DF, Tol, Tail, Status);
    if (F == MissValue) return F;
    const double Magnitude = F > 0.0 ? std::sqrt(F) : 0.0;
    if (!One) return Magnitude;
    return ((P < 0.5 && !Up) || (P > 0.5 && Up)) ? -Magnitude : Magnitude;
  }
  if (One) return NormalQuantile(P, Tol, Upper, Status);
  // (Two-sided lower: from P / 2 itself, which 1/2 + P / 2 would round.)
  return Up ? NormalQuantile(P / 2.0, Tol, Upper, Status) : NormalQuantileAboveMedian(P / 2.0, Status);
}
