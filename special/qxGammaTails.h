#pragma once
// The gamma tails P(A, x) and Q(A, x) in extended precision: the series and the continued
// fraction, the closed forms and Temme's expansion where they serve, the far tails' exponent.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "qxBetaShapes.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxGammaExpansion.h"
#include "qxGammaFiniteSums.h"
#include "qxProbabilityStatus.h"
#include "qxStirling.h"

// The gamma series and fraction take about 9 sqrt(A) terms near the centre: enough for shapes up
// to 5e8 (chi-square degrees of freedom up to 1e9), where the normal approximation took over before.
inline constexpr int MaxGammaTerms = 200000;

// sum_k>=1 (-x)^k / (k! (A + k)), to 1e-21 of itself: with W = A ln x - ln Gamma(A + 1),
// P(A, x) = e^W (1 + A sum), whose parts are all of A's size for a small A.
inline long double KummerSum(long double A, long double X) {
  long double Term = 1.0L, Sum = 0.0L;
  for (int K = 1; K < 200; ++K) {
    Term *= -X / K;
    const long double Part = Term / (A + K);
    Sum += Part;
    if (std::fabs(Part) <= 1e-21L * std::fabs(Sum)) break;
  }
  return Sum;
}

// Legendre's continued fraction of the upper incomplete gamma: Q(A, X) = X^A e^-X / Gamma(A) times
// Result. Converged to the last bits of a double (p-values must be right to the digit); in double
// the steps leave a few ulps, which the probabilities avoid by running it in long double. The
// change between convergents is tested by two products instead of a division per step (the last
// convergent is divided out once), and the convergents are rescaled by a power of two.
// (Static, as the tails' other templates: file-local to each file that takes it, as when it shared
// one with its callers, so that the compiler keeps its copies specialised to them; shared by
// several files, the gamma fraction's loop spilled an extended value a step.)
template <typename Real>
static bool GammaFraction(Real X, Real A, long double& Result) {
  // Near X = A the convergents close in slowly, and the change of the last one understates the
  // distance left: the extended run asks for a change well below a double's last bit.
  const Real Tolerance = sizeof(Real) > sizeof(double) ? static_cast<Real>(1e-18) : static_cast<Real>(4e-16);
  constexpr Real Big = static_cast<Real>(0x1p+500), Small = static_cast<Real>(0x1p-500);
  Real C = 2 - A, B = X + C;
  Real P1 = 1, P2 = X, P3 = X + 1, P4 = X * B;
  for (int I = 0;; ++I) {
    if (I >= MaxGammaTerms) return false;
    B += 2;
    // C (I + 1): the whole number converted from the count, not carried beside the convergents
    // (in long double one value more than the x87 registers hold went through memory each step).
    const Real An = C * static_cast<Real>(I + 1);
    const Real P5 = B * P3 - An * P1;
    const Real P6 = B * P4 - An * P2;
    P1 = P3;
    P2 = P4;
    P3 = P5;
    P4 = P6;
    // |P5 / P6 - P1 / P2| <= Tolerance |P5 / P6|, the two convergents' change.
    const Real Cross = P5 * P2;
    if (P6 != 0 && std::fabs(Cross - P1 * P6) <= Tolerance * std::fabs(Cross)) break;
    if (std::fabs(P3) > Big || std::fabs(P4) > Big) {
      P1 *= Small;
      P2 *= Small;
      P3 *= Small;
      P4 *= Small;
    }
    C += 1;
  }
  Result = P3 / P4;
  return std::isfinite(Result);
}

// The series of the lower incomplete gamma: P(A, X) = X^A e^-X / Gamma(A + 1) times Result, the
// sum of X^k / ((A + 1) ... (A + k)). Two terms at a time as one ratio of running products: the
// division then stands outside the chain of products, where a division per term would wait on
// the one before it.
template <typename Real>
static bool GammaSeries(Real X, Real A, long double& Result) {
  const Real Tolerance = sizeof(Real) > sizeof(double) ? static_cast<Real>(1e-20) : static_cast<Real>(1e-17);
  constexpr Real Big = static_cast<Real>(0x1p+500), Small = static_cast<Real>(0x1p-500);
  const Real X2 = X * X;
  Real Num = 1, Den = 1, Sum = 1, C = A;
  for (int I = 0;; I += 2) {
    if (I >= MaxGammaTerms) return false;
    const Real C1 = C + 1, C2 = C + 2;
    const Real Den2 = Den * (C1 * C2);
    // Terms k + 1 and k + 2: X^(k+1) (A + k + 2 + X) / ((A + 1) ... (A + k + 2)).
    const Real Pair = Num * X * (C2 + X) / Den2;
    Sum += Pair;
    if (!(Pair > Tolerance * Sum)) break;
    Num *= X2;
    Den = Den2;
    C = C2;
    if (Den > Big) {
      Num *= Small;
      Den *= Small;
    }
  }
  Result = Sum;
  return std::isfinite(Result);
}

// The closed forms of the upper tail serve whole and half-whole shapes up to 10: from there on
// Temme's expansion serves near the mean.
inline constexpr double MaxClosedFormShape = 10.0;

// A (d - ln(1 + d)), d = (X - A) / A, the gamma tails' exponent, as Hi + Lo: far out it reaches 745,
// where its rounding in the extended format alone (2.7e-17 at 600) and the logs' roundings times A
// (up to 4000) leave the tails up to 2 ulps off. With q = X / A read as c (1 + t), c = j 2^k / 256
// the log table's nearest centre: A (d - ln q) = A ((c - 1) - ln c) + (N - A ln(1 + t)),
// N = X - A c = A c t, in pairs of doubles: A c and N exactly (X and A c lie within 1/362 of each
// other), t to about 2^-100 from its remainder, ln c from LnCentre, and every product that nets
// against another (A t against N, A t^2 / 2, A ((c - 1) - ln c)) exact, so that only what they net
// to is rounded. The same in the extended format's registers took a tenth more of a far tail's time
// (80-bit spills), and of the 20,055 far chi-square tails either moved (mpmath), 84 came out
// farther from the exact tail against 56. False outside q in [2^-55, 2^60] (the tails there leave
// the doubles) and for shapes from 2^900 on.
inline bool GammaRestParts(double X, double A, TLongPair& Rest) {
  const double Qd = X / A;
  // (Shapes from 2^900 on: the splits below would leave the doubles.)
  if (!(Qd >= 0x1p-55 && Qd <= 0x1p60 && A < 0x1p900)) return false;
  // (q's rounding to double moves c by at most one row's edge.)
  const auto [K, Scale, Row] = LogRowOf(Qd);
  const double C = LogCentre[Row] / Scale;
  // A c = P + E exactly (c has 9 bits: each half of A times c is exact), N = X - A c as Nh + Nl
  // (X - P exact: the two lie within 1/362 of each other).
  const TDoublePair SplitA = SplitD(A);
  const double P = A * C, E = (SplitA.Hi * C - P) + SplitA.Lo * C;
  const TDoublePair Nd = TwoSumD(X - P, -E);
  // t = T1 + T2 = N / (A c) from T1's exact remainder.
  const double T1 = Nd.Hi / P;
  const TDoublePair SplitT = SplitD(T1), Back = TwoProductD(T1, SplitT, P, SplitD(P));
  const double T2 = (((Nd.Hi - Back.Hi) - Back.Lo) + Nd.Lo - T1 * E) / P;
  // ln(1 + t) = t + S, |t| <= 1/362: S = -t^2 / 2 (its head exact, -T1^2 / 2) + t^3 / 3 - ... (from
  // t^3 on below 1/270 of it, in double from T1).
  const TDoublePair Square = TwoProductD(T1, SplitT, T1, SplitT);
  const double SHi = -0.5 * Square.Hi;
  const double SLo = -0.5 * (Square.Lo + 2.0 * T1 * T2) +
                     T1 * T1 * T1 *
                         (1.0 / 3 - T1 * (0.25 - T1 * (0.2 - T1 * (1.0 / 6 - T1 * (1.0 / 7 - T1 * (0.125 - T1 / 9))))));
  // N - A ln(1 + t): A T1 and A SHi exactly, each against what it nets with.
  const TDoublePair AT = TwoProductD(A, SplitA, T1, SplitT), AS = TwoProductD(A, SplitA, SHi, SplitD(SHi));
  const TDoublePair First = TwoSumD(Nd.Hi, -AT.Hi), Second = TwoSumD(First.Hi, -AS.Hi);
  const double SmallLo = First.Lo + Second.Lo + Nd.Lo - AT.Lo - AS.Lo - A * T2 - A * SLo;
  // ln c = k ln 2 + ln(j / 256); (c - 1) - ln c; times A.
  const TDoublePair LnC = LnOfCentre(K, Row);
  const TDoublePair CMinus1 = TwoSumD(C, -1.0), Centre = TwoSumD(CMinus1.Hi, -LnC.Hi);
  const TDoublePair Product = TwoProductD(A, SplitA, Centre.Hi, SplitD(Centre.Hi));
  const TDoublePair Whole = TwoSumD(Product.Hi, Second.Hi);
  const double Low = Whole.Lo + Product.Lo + A * ((CMinus1.Lo + Centre.Lo) - LnC.Lo) + SmallLo;
  // To the extended format: Hi rounded once, Lo the rest.
  Rest = PairOf(Whole.Hi, Low);
  return true;
}

// The exponent of the gamma tails' prefactor by Stirling's form, A (ln(1 + d) - d) +
// ln sqrt(A / 2 pi) - mu(A), as Hi + Lo, from Rest = A (d - ln(1 + d)) (GammaRestParts).
inline TLongPair GammaExponentParts(double A, const TLongPair& Rest) {
  const long double Al = A;
  return DifferenceParts(0.5L * LogExtended(A) - LnSqrt2Pi - StirlingRest(Al), Rest);
}

// From this y^2 on (tails below about 1e-12) the uniform expansion's exponential takes y^2 carried
// beyond the extended format (FarUniformTail).
inline constexpr long double FarUniformExponent = 25.0L;

// The smaller tail e^-y^2 Scaled of Temme's expansion far out, y^2 carried as a pair.
long double FarUniformTail(double X, double A, const TqxGammaUniformTail& U);

// Both tails by Temme's expansion where it serves (a large shape near its mean): in constant time,
// and exact to the extended format whatever ln Gamma(A) a caller would give. Tail, G and
// Complement as for GammaTailL; false elsewhere. Precise: far tails by FarUniformTail.
inline bool UniformGammaTailL(double X, double A, bool Precise, bool Upper, long double& Tail, long double* G,
                              bool& Complement) {
  TqxGammaUniformTail U;
  if (!GammaUniformTail(X, A, U, G != nullptr)) return false;
  const long double Small = Precise && U.Exponent > FarUniformExponent ? FarUniformTail(X, A, U)
                                                                       : ExpExtended(-U.Exponent) * U.Scaled;
  Complement = Upper != U.UpperIsSmaller;
  Tail = Complement ? 1.0L - Small : Small;
  if (G) *G = U.LnDensity;
  return true;
}

// P(A, X) or Q(A, X) in extended precision, for 0 < X < infinity: the closed form of the upper
// tail of a whole or half-whole shape up to 10 where the lower tail is at least 0.1; Temme's
// expansion for a large shape near its mean; else the series for the lower tail below max(1, A)
// and up to A + sqrt(A) (where the upper tail is at least 0.12), the continued fraction for the
// upper tail above. The other tail is the complement (Complement). G (unless null) returns
// ln(X^A e^-X / Gamma(A)), the log of X times the density. LnGammaA: ln Gamma(A), or null for the
// shape's own from the cache. Precise: the exponent, the prefactor and the series or fraction to
// the extended format's precision. False when the series or fraction does not settle.
inline bool GammaTailL(double X, double A, const long double* LnGammaA, bool Precise, bool Upper, long double& Tail,
                long double* G, bool& Complement) {
  const auto LnGammaOfA = [&] { return LnGammaA ? *LnGammaA : CachedLn(A, 0.0); };
  if (A <= MaxClosedFormShape && FiniteGammaShape(A) && X > 0.0 && X < HUGE_VAL) {
    const long double Q = ExpExtended(-static_cast<long double>(X)) * FiniteUpperGammaScaled(A, X);
    if (Upper || Q <= 0.9L) {
      Complement = !Upper;
      Tail = Upper ? Q : 1.0L - Q;
      if (G) *G = A * LogExtended(X) - X - LnGammaOfA();
      return std::isfinite(Tail);
    }
  }
  if (UniformGammaTailL(X, A, Precise, Upper, Tail, G, Complement)) return true;
  // E: precise with A of 20 or more by Stirling's form, A (ln(1 + d) - d) + ln sqrt(A / 2 pi) -
  // remainder, d = (X - A) / A, where no two terms of size A ln A cancel: as Hi + Lo
  // (GammaExponentParts), else in the extended format.
  long double E, ELo = 0.0L;
  if (TLongPair Rest; Precise && A >= 20.0 && GammaRestParts(X, A, Rest)) {
    const TLongPair Parts = GammaExponentParts(A, Rest);
    E = Parts.Hi;
    ELo = Parts.Lo;
  } else if (Precise && A >= 20.0) {
    // Far below A, 1 + d = X / A is tiny and d has lost its last bits: ln(X / A) directly.
    const long double Al = A, Dl = (X - Al) / Al;
    const long double Ln1d = Dl < -0.5L ? LogExtended(static_cast<long double>(X) / Al) : Log1pExtended(Dl);
    E = Al * (Ln1d - Dl) + 0.5L * LogExtended(A) - LnSqrt2Pi - StirlingRest(Al);
  } else {
    E = A * (Precise ? LogExtended(X) : LogSplit(X)) - X - LnGammaOfA();
    if (Precise && -E > FarExponent && X >= DBL_MIN) {
      // Far out (E to -745): A ln X as a pair (ScaledLn) and the sum carried as Hi + Lo, where in
      // the extended format the log's and the sum's roundings times their size had left tails of
      // shapes below 20 up to 0.9 ulps off, a tenth of them beyond half an ulp from P = 1e-200 on
      // (mpmath).
      const TLongPair Term = ScaledLn(A, X);
      const TLongPair Head = TwoSumL(Term.Hi, -static_cast<long double>(X));
      const TLongPair Exponent = PairOf(Head.Hi, (Head.Lo + Term.Lo) - LnGammaOfA());
      E = Exponent.Hi;
      ELo = Exponent.Lo;
    }
  }
  if (G) *G = E;
  // The extended exponential where the tail is to be exact (ExpL: half an ulp of a double).
  const long double Pre = Precise ? ExpOfPair({E, ELo}) : ExpL(E);
  if (X < A || X <= 1.0 || (A >= 0.5 && X < A + std::sqrt(A))) {
    // Series for the lower tail.
    long double Sum = 0.0L;
    const bool Ok = Precise ? GammaSeries<long double>(X, A, Sum) : GammaSeries<double>(X, A, Sum);
    if (!Ok) return false;
    const long double P = Pre * Sum / A;
    Complement = Upper;
    Tail = Upper ? 1.0L - P : P;
  } else {
    // Continued fraction for the upper tail.
    long double Estimate = 0.0L;
    const bool Ok = Precise ? GammaFraction<long double>(X, A, Estimate) : GammaFraction<double>(X, A, Estimate);
    if (!Ok) return false;
    const long double Q = Pre * Estimate;
    Complement = !Upper;
    Tail = Upper ? Q : 1.0L - Q;
  }
  return std::isfinite(Tail);
}

// GammaTailL with the argument checks and statuses of the public routines; status 2005 where the
// tail asked for is the complement of a tail above 0.9.
inline double GammaTail(double X, double A, const long double* LnGammaA, bool Precise, TqxTail Upper,
                 std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(X) || X < 0.0) return Miss(Status, qxpsOutsideSupport);
  if (!(A > 0.0) || !std::isfinite(A) || (LnGammaA && !std::isfinite(*LnGammaA))) return Miss(Status, qxpsBadParameter);
  if (X == 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  if (!std::isfinite(X)) return IsUpper(Upper) ? 0.0 : 1.0;
  long double Tail = 0.0L;
  bool Complement = false;
  if (!GammaTailL(X, A, LnGammaA, Precise, IsUpper(Upper), Tail, nullptr, Complement))
    return Miss(Status, qxpsNoConvergence);
  if (Complement && Tail < 0.1L) Status = qxpsComplementLoss;
  const double Result = static_cast<double>(Tail);
  if (!std::isfinite(Result)) return Miss(Status, qxpsNoConvergence);
  return Result;
}
