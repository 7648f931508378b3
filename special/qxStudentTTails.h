#pragma once
// Student's t tails in extended precision: what a DF keeps in its cache, and both tails by the
// closed forms, the expansion in incomplete gammas or the beta fraction (TTails).
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>

#include "qxBetaFraction.h"
#include "qxBetaGammaExpansion.h"
#include "qxBetaTails.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxHalfGammaRatio.h"
#include "qxShapeSlot.h"
#include "qxStudentTClosedForms.h"

// From this many degrees of freedom on, the t tails go by the expansion in incomplete gammas where
// it serves (the continued fraction's outer side nears its cancelling start as DF grows). From 15
// (T = 7.25) on it is both faster and more accurate than the fraction: with x from the law at a
// held DF, 0.80 of the fraction's time from 15 to 20 and 0.67 from 20 to 30; of 96,000 tails from
// 15 to 30 (x from the law, near 0, out to 1e-100; both sides, one- and two-sided) the 846 that
// moved are correctly rounded at 834 against 12, at most 0.501 ulps off against 1.32 (mpmath).
inline constexpr double MinTExpansionDF = 15.0;

// Below this many degrees of freedom the fraction's prefactor takes f(0) as Root e^LnK (no log at a
// new DF); from it on ln f(0) and ln y as logs (only far tails the expansion does not serve reach
// the fraction from 15 on).
inline constexpr double MinTLogPrefactorDF = 30.0;
// Below this DF (a shape DF/2 below MaxSmallShape) the tails beyond |t| = sqrt(DF) come from the
// log of the outer one.
inline constexpr double MaxTLogTailDF = 2.0 * MaxSmallShape;

// A long double held as two doubles, Hi + Lo exactly (Lo the rest of Hi's rounding, at most 11
// bits): stored and read back as 80 bits, the t's extended constants cost a new DF more than
// their arithmetic (on this host an 80-bit store about 1.8 ns, an 80-bit load 0.9 ns more than a
// double's). With the series' count without branches, t at a new DF on every call from 30 DF on
// took 0.87 to 0.88 of the time, 15 to 30 DF 0.90; held DF 0.96 to 0.98; the same doubles.
struct TExtendedPair {
  double Hi = 0.0, Lo = 0.0;
  static constexpr TExtendedPair Of(long double X) {
    const double Hi = static_cast<double>(X);
    return {Hi, static_cast<double>(X - Hi)};
  }
  long double Get() const { return static_cast<long double>(Hi) + Lo; }
};

// The expansion's tolerances (StudentOuterScaled), as pairs.
inline constexpr TExtendedPair ExpansionTolerance21 = TExtendedPair::Of(1e-21L);
inline constexpr TExtendedPair ExpansionTolerance19 = TExtendedPair::Of(1e-19L);

// What the t distribution's routines need of DF alone. Callers run through tables and vectors
// at a few degrees of freedom, so each thread keeps the last values in a small direct-mapped
// cache; each part is made where it is first needed, from DF alone (a new DF costs only what its
// call uses): the expansion's constants (a short series each) and the density's (a product and a
// log; the fraction's side and the quantile).
struct TTConstants {
  double DF = -1.0;
  bool New = true;  // whether the last lookup made the entry anew (DF new to the cache)
  // From MinTExpansionDF on, the expansion's T = DF/2 - 1/4 (ExpansionT()),
  // K = Gamma((DF + 1)/2) / (Gamma(DF/2) sqrt(T)) = sqrt(pi) e^-ln B(1/2, DF/2) / sqrt(T), the
  // weight of erfc in its sum, 1 / T^2 and 1 / DF. From 30 DF on K = 1 + a double sum and the
  // weight too: their pairs need no split.
  TExtendedPair InvDFPair, ExpansionInvT2Pair;
  TExtendedPair ExpansionKPair, ExpansionWeightPair;
  TExtendedPair ExpansionTolerancePair = ExpansionTolerance21;  // where the expansion's rest stops
  long double ExpansionT() const { return DF / 2.0L - 0.25L; }
  long double InvDF() const { return InvDFPair.Get(); }
  long double ExpansionInvT2() const { return ExpansionInvT2Pair.Get(); }
  long double ExpansionK() const { return ExpansionKPair.Get(); }
  long double ExpansionWeight() const { return ExpansionWeightPair.Get(); }
  long double ExpansionTolerance() const { return ExpansionTolerancePair.Get(); }
  // From MinTExpansionDF on, f(0) = K sqrt(T / (pi DF)) from those (no log at a new DF).
  mutable bool HasExpansionDensity0 = false;
  mutable long double ExpansionDensity0 = 0.0L;
  mutable bool HasRatio = false;        // Ratio and Root
  mutable bool HasHalfRatio = false;    // Ratio alone (made with K below MinHalfRatioT)
  mutable TqxHalfGammaRatio Ratio;      // Gamma(DF/2 + 1/2) / Gamma(DF/2)
  mutable long double Root = 0.0L;      // f(0) e^-LnK = sqrt(Square / (pi DF)), without a log
  mutable bool HasDensity = false;
  mutable long double LnInvB = 0.0L;      // -ln B(1/2, DF/2)
  mutable long double LnDF = 0.0L;        // ln DF
  mutable long double LnDensity0 = 0.0L;  // ln f(0) = -ln B(1/2, DF/2) - ln DF / 2
  // f(0) = e^LnDensity0 itself, for the fraction's prefactor at whole DF beyond |t| = sqrt(DF)
  // (PowerOf): made there on every call, its exponential took 0.30 of a far tail's time (df 7 at
  // P = 1e-100 in both tails; the same numbers).
  mutable bool HasDensity0 = false;
  mutable TExtendedPair Density0Pair;
  // The inner side's first steps' coefficients at x = 1, (B - m) HalfAEven and (B + m + 1/2)
  // HalfAOdd with B = DF/2 (HalfATable), made at the DF's second call; on the heap, allocated for
  // the entries that use it (in the entry, 64 of them added 50 kB to every thread's static storage).
  mutable bool HasHalfATable = false;
  mutable std::unique_ptr<long double[]> HalfATable;
  // ln((DF/2) B(DF/2, 1/2)) below MaxTLogTailDF, from parts of DF's size (ShapeLnTimesBeta).
  mutable bool HasLnAB = false;
  mutable long double LnAB = 0.0L;
};

// The entry of DF, with the expansion's constants.
inline TTConstants& TShapeConstants(double DF) {
  thread_local std::array<TTConstants, 64> Cache;
  TTConstants& E = Cache[ShapeSlot<6>(DF)];
  E.New = E.DF != DF;
  if (E.New) {
    E.HasRatio = false;
    E.HasHalfRatio = false;
    E.HasDensity = false;
    E.HasDensity0 = false;
    E.HasExpansionDensity0 = false;
    E.HasHalfATable = false;
    E.HasLnAB = false;
    if (DF >= MinTExpansionDF && std::isfinite(DF)) {
      // 1 / DF first: the call's first step waits on it.
      E.InvDFPair = TExtendedPair::Of(1.0L / DF);
      // 1 / T^2 before the series: an extended T live across their chains the compiler stored and
      // loaded as 80 bits twice.
      const long double T = DF / 2.0L - 0.25L;
      E.ExpansionInvT2Pair = TExtendedPair::Of(1.0L / (T * T));
      // T as a double for the series: DF/2 - 1/4 in the extended format is exact below 2^62 and
      // DF/2 beyond, so that it rounds to the double's T.
      const double Td = DF / 2.0 - 0.25;
      if (Td >= static_cast<double>(MinHalfRatioT)) {
        // K and the weight of erfc, 1 / K, by their series.
        const TqxHalfRatioSeries Series = HalfRatioSeriesOf(Td);
        E.ExpansionKPair = {1.0, Series.K};
        E.ExpansionWeightPair = {1.0, Series.InverseK};
        E.ExpansionTolerancePair = ExpansionTolerance21;
      } else {
        // Below the series' T, K = sqrt(Square / T) e^LnK from the ratio lifted by whole steps,
        // e^LnK by four terms (LnK <= 1 / (64 * 14.75^2), the fifth below 2e-23), kept for f(0):
        // K and 1 / K within 3.1e-19 (mpmath, 3,000 DF); the weight's own sum in d_n, as accurate,
        // cost twice the 60 ns.
        E.Ratio = HalfGammaRatio(DF / 2.0L);
        E.HasHalfRatio = true;
        const long double L = E.Ratio.LnK;
        const long double ExpLnK = 1.0L + L * (1.0L + L * 0.5L * (1.0L + L * (1.0L / 3.0L) * (1.0L + L * 0.25L)));
        const long double K = std::sqrt(E.Ratio.Square / T) * ExpLnK;
        E.ExpansionKPair = TExtendedPair::Of(K);
        E.ExpansionWeightPair = TExtendedPair::Of(1.0L / K);
        // The rest's terms there bottom out near e^(-2 pi T) (1.7e-20 at T = 7.25), so that they
        // stop at 1e-19 of the least the whole can be, where at 1e-21 the sum served 3 % of the
        // draws from the law at DF 15 and 76 % at 16 (the rest fell to the fraction after it):
        // 94 % and 99.7 % at 1e-19, and of DF 15 to 20 more values correctly rounded than at 1e-20.
        E.ExpansionTolerancePair = ExpansionTolerance19;
      }
    }
    E.DF = DF;
  }
  return E;
}

// K with the ratio of gammas and f(0) = Root e^LnK.
inline const TTConstants& WithRatio(const TTConstants& K) {
  if (!K.HasRatio) {
    if (!K.HasHalfRatio) K.Ratio = HalfGammaRatio(K.DF / 2.0L);
    K.Root = std::sqrt(K.Ratio.Square * InvPi / K.DF);
    K.HasRatio = true;
  }
  return K;
}

// K with f(0) from the expansion's constants (DF from MinTExpansionDF on).
inline const TTConstants& WithExpansionDensity0(const TTConstants& K) {
  if (!K.HasExpansionDensity0) {
    K.ExpansionDensity0 = K.ExpansionK() * std::sqrt(K.ExpansionT() * K.InvDF() * InvPi);
    K.HasExpansionDensity0 = true;
  }
  return K;
}

// K with the density's constants: -ln B(1/2, DF/2) = ln(Gamma(DF/2 + 1/2) / Gamma(DF/2)) - ln sqrt(pi).
inline const TTConstants& WithDensity(const TTConstants& K) {
  if (!K.HasDensity) {
    const TqxHalfGammaRatio& H = WithRatio(K).Ratio;
    K.LnInvB = 0.5L * LogExtended(H.Square) + H.LnK - LnSqrtPi;
    K.LnDF = K.DF > 0.0 ? LogExtended(K.DF) : 0.0L;
    K.LnDensity0 = K.LnInvB - 0.5L * K.LnDF;
    K.HasDensity = true;
  }
  return K;
}

// K with f(0) = e^LnDensity0, the same number as the exponential made on every call.
inline const TTConstants& WithDensity0(const TTConstants& K) {
  if (!K.HasDensity0) {
    K.Density0Pair = TExtendedPair::Of(ExpExtended(WithDensity(K).LnDensity0));
    K.HasDensity0 = true;
  }
  return K;
}

// Makes K's table of the inner side's first coefficients.
void MakeHalfATable(const TTConstants& K);

// K with the inner side's coefficients.
inline const TTConstants& WithHalfATable(const TTConstants& K) {
  if (!K.HasHalfATable) MakeHalfATable(K);
  return K;
}

// P(|T| > |t|) (Outer) and P(|T| <= |t|) (Inner) for DF > 0 in extended precision: whole DF
// below 30 in closed form where the inner tail is at most 0.8; from 15 on the expansion in
// incomplete gammas (and the inner tail's series); elsewhere through the beta variable
// t^2 / (DF + t^2) with shapes 1/2 and DF/2. K: DF's constants; Density: LnY is wanted (a
// quantile's search); InnerWanted: the inner tail will be used (below DF 1/8 it then comes from the
// log of the outer, not as its complement). False: no convergence.
struct TTTails {
  long double Outer = 0.0L, Inner = 0.0L;
  bool OuterIsComplement = false, InnerIsComplement = false;
  long double LnY = 0.0L;  // ln(DF / (DF + t^2)), for the density (where asked for)
};

// (File-local to each file that takes it, as when its two callers shared one: each inlines it
// whole, TDistProb and the quantiles' StudentTailsExtended, whose only call it is there.)
static inline bool TTails(double T, double DF, const TTConstants& K, TTTails& R, bool Density = false,
                          bool InnerWanted = false) {
  if (T == 0.0) {
    R = {1.0L, 0.0L, false, false};
    return true;
  }
  if (!std::isfinite(T)) {
    R = {0.0L, 1.0L, false, false, -HUGE_VALL};
    return true;
  }
  const long double T2 = static_cast<long double>(T) * T;
  // Whole degrees of freedom below 30: the inner tail in closed form where it is at most 0.8, so
  // that the outer one, its complement, stays at least 0.2 (and the one-sided far side 0.1). Its
  // 0.8 point lies below |t| = tan(0.4 pi) = 3.078 (one degree of freedom) at every DF: beyond,
  // the sum is not formed. Its call only at whole DF, which it serves alone: at other DF it
  // returned at once, after the call had the extended values live across it stored and reloaded
  // (t below 30 DF, new or held, 2 to 4 % of the time).
  if (long double Inner = 0.0L;
      DF < MaxClosedFormTDF && T2 <= 9.5L && DF == static_cast<double>(static_cast<int>(DF)) &&
      StudentInnerClosedForm(T, DF, Inner) && Inner <= 0.8L) {
    R.Inner = Inner;
    R.Outer = 1.0L - Inner;
    R.OuterIsComplement = true;
    R.InnerIsComplement = false;
    if (Density) R.LnY = -Log1pExtended(T2 / DF);
    return true;
  }
  if (DF >= MinTExpansionDF) {
    // ln y = -ln(1 + t^2 / DF) to the extended format's precision (it is multiplied by DF/2); far
    // out, where u = T ln(1 + q) surely exceeds FarExponent (ln(1 + q) >= 2q / (2 + q)) and
    // the expansion serves (q below e^(2 pi) - 1), from u's pair.
    const long double Q = T2 * K.InvDF();
    const bool Far = 2.0L * K.ExpansionT() * Q > FarExponent * (2.0L + Q) && Q < 532.0L;
    TStudentExponent Exact{};
    if (Far) {
      Exact = StudentExponentParts(T, DF, K.ExpansionT());
      R.LnY = -(static_cast<long double>(Exact.LnQ.Hi) + static_cast<long double>(Exact.LnQ.Lo));
    } else {
      R.LnY = -Log1pExtended(Q);
    }
    // The outer tail by the expansion in incomplete gammas, where the inner is at least 0.1. Below
    // |t| = 1/8 it is not: the outer tail there exceeds 0.9005 at every DF (the normal law's, the
    // least; mpmath), and the expansion, which always serves there, is not formed.
    const bool Near = T2 < 0.015625L;
    long double U = 0.0L, Scaled = 0.0L;
    if (Near || StudentOuterScaled(-R.LnY, K.ExpansionT(), K.ExpansionInvT2(), K.ExpansionWeight(), U, Scaled,
                                   K.ExpansionTolerance())) {
      const long double Power = Near ? 1.0L : Far ? ExpOfLeadLess(0.0L, Exact.U) : ExpExtended(-U);
      if (const long double Outer = Near ? 1.0L : K.ExpansionK() * Power * Scaled; Outer <= 0.9L) {
        R.Outer = Outer;
        R.Inner = 1.0L - Outer;
        R.OuterIsComplement = false;
        R.InnerIsComplement = true;
        return true;
      }
      // |t| below about 1/8: the inner tail I_x(1/2, DF/2), x = t^2 / (DF + t^2), by its power
      // series 2 |t| f(t) sum_n ((DF + 1)/2)_n x^n / (3/2)_n, whose terms fall by about t^2 / 3.
      const long double X = T2 / (DF + T2), Half = (DF + 1.0L) / 2.0L;
      long double Term = 1.0L, Sum = 1.0L;
      for (int N = 1; N < 40 && Term > 1e-21L * Sum; ++N) {
        Term *= X * (Half + (N - 1)) / (N + 0.5L);
        Sum += Term;
      }
      R.Inner = 2.0L * std::fabs(T) * WithExpansionDensity0(K).ExpansionDensity0 * ExpExtended(Half * R.LnY) * Sum;
      R.Outer = 1.0L - R.Inner;
      R.OuterIsComplement = true;
      R.InnerIsComplement = false;
      return true;
    }
  }
  const long double Inv = 1.0L / (DF + T2);
  const long double X = T2 * Inv, Y = DF * Inv;
  // ln y to the extended format's precision: beyond |t| = sqrt(DF), ln DF - ln(DF + t^2), whose
  // log waits on no division.
  const auto LnYOf = [&] { return T2 > DF ? WithDensity(K).LnDF - LogExtended(DF + T2) : LogExtended(Y); };
  const bool SmallDF = DF < MaxTLogTailDF && (Density || InnerWanted);
  if (SmallDF && Y <= 0.5L) {
    // The tails at a small DF beyond |t| = sqrt(DF): the outer one I_y(a, 1/2), a = DF/2, as the
    // exponential of its log, whose parts are all of a's size or less (y's own log times a), and
    // the inner one as -expm1 of that log (SmallShapeBetaTails). As 1 minus the outer tail the
    // inner kept the outer's rounding (up to 25 ulps of itself at DF 1e-5), and so did a log of
    // a B(a, 1/2) made from ln a and ln B apart; a quantile's root divides both by DF.
    if (!K.HasLnAB) {
      K.LnAB = ShapeLnTimesBeta(DF / 2.0, 0.5);
      K.HasLnAB = true;
    }
    R.LnY = LnYOf();
    if (long double Lower, Upp; SmallShapeBetaTails(DF / 2.0, 0.5, Y, R.LnY, K.LnAB, Lower, Upp)) {
      R.Outer = Lower;
      R.Inner = Upp;
      R.OuterIsComplement = false;
      R.InnerIsComplement = false;
      return true;
    }
  }
  bool InnerIsDirect;
  long double Direct;
  // From 100 DF on too far out beyond |t| = sqrt(7 DF) (y below 1/8, the outer side's fraction
  // settling at once), for the prefactor's exponent as a pair (PowerTerm): through BetaTail's
  // extended logs such tails of 100 to 1000 DF were up to 0.9 ulps off.
  const bool FarBeyond = DF >= 100.0 && T2 >= 7.0L * DF && DF / 2.0L * -R.LnY > FarExponent;
  if (DF < 100.0 || FarBeyond) {
    // The fraction of the faster side; below 100 degrees of freedom neither side nears the
    // cancellation that the beta tails meet with one large shape. Its prefactor
    // x^(1/2) y^(DF/2) / B(1/2, DF/2) = |t| f(t) is |t| times one exponential, whose ln y
    // (multiplied by DF/2 < 50) can be the log of y itself.
    // Whole DF, |t| beyond sqrt(DF): y^((DF + 1)/2) by products (PowerOf), in place of the log
    // and the exponential.
    const long double Half = (DF + 1.0L) / 2.0L;
    // e^(C + M ln y): far out (M |ln y| beyond FarExponent) with M ln(1 + t^2 / DF) as a pair
    // (StudentPower) and C taken off it exactly, where M ln y in the extended format kept
    // its rounding times itself (tails of 15 to 250 DF up to 0.9 ulps off, a tenth or more beyond
    // half an ulp from P = 1e-60 on). Not beyond t^2 / DF = 2^1000 nor beyond t^2 = 2^1022: the
    // pair takes t^2 as a double (from DF = 2^22 on the first bound alone let |t| past 1.3e154
    // through, whose square overflowed and sent the pair's log outside its table; the tail there
    // lies far below the least double).
    // Far: known beyond FarExponent without ln y (LnY then unused).
    const auto PowerTerm = [&](long double C, long double M, long double LnY, bool Far = false) {
      if (!Far) {
        const long double E = M * LnY;
        if (!(-E > FarExponent) || !(T2 <= 0x1p1000L * DF && T2 < 0x1p1022L)) return ExpExtended(C + E);
      }
      return StudentPower(T, DF, M, C);
    };
    long double Pre;
    if (PowerShape(static_cast<double>(Half)) && Y <= 0.5L && !Density) {
      Pre = std::fabs(T) * PowerOf(Y, static_cast<double>(Half)) * WithDensity0(K).Density0Pair.Get();
    } else if (DF < MinTLogPrefactorDF && !Density) {
      // f(0) as Root e^LnK, its exponential joined to y's: a new DF costs no log (ln f(0) needs
      // two), and ln y is the log of y itself.
      const TTConstants& C = WithRatio(K);
      // Far out, |t| y^(1/2) = sqrt(DF x): ln y's rounding (of ln t's size) then stays in the tail
      // times DF/2, not (DF + 1)/2 (it had left ulps in the tails of a small DF at |t| ~ 1e300).
      const bool Tiny = Y < 0x1p-128L;
      const long double M = Tiny ? DF / 2.0L : Half;
      // Beyond FarExponent for certain, known from y's binary exponent k alone (y < 2^(k + 1),
      // so -M ln y > -M (k + 1) ln 2; a unit of room for the log's rounding): the pair then needs
      // no ln y, whose log was made and left unused (t at 2.5 DF, P = 1e-100).
      const double Yd = static_cast<double>(Y);
      const bool Far = T2 <= 0x1p1000L * DF && Yd >= DBL_MIN &&
                       M * static_cast<long double>(1022 - static_cast<int>(std::bit_cast<std::uint64_t>(Yd) >> 52)) *
                               Ln2 > FarExponent + 1.0L;
      const long double LnY = Far ? 0.0L : LogExtended(Y);
      Pre = (Tiny ? std::sqrt(DF * X) : std::fabs(T)) * C.Root * PowerTerm(C.Ratio.LnK, M, LnY, Far);
    } else {
      const TTConstants& D = WithDensity(K);
      const long double LnY = DF >= MinTLogPrefactorDF ? R.LnY : LnYOf();
      R.LnY = LnY;
      // |t| y^(1/2) = sqrt(x): written as such, a large |t| does not cancel against y^(1/2) in the
      // exponent, whose rounding (of ln t's size) a small DF's quantile would divide by DF.
      Pre = T2 > DF ? std::sqrt(X) * PowerTerm(D.LnInvB, DF / 2.0L, LnY)
                    : std::fabs(T) * PowerTerm(D.LnDensity0, Half, LnY);
    }
    // (At a small DF the inner tail direct up to where the log form above takes over: as a
    // complement it kept the outer's rounding.)
    InnerIsDirect = X * (DF / 2.0L + 2.5L) < 1.5L || SmallDF;
    // The inner side's coefficients from DF's table once DF is met again: in place each took two
    // extended loads of x beside the constant's and a conversion of m (the x87 unit's throughput
    // bounds these steps); t from the law at held non-whole DF 0.5 to 15, 6 to 8 % less time a
    // call. Not at a new DF, where making the table costs more than the steps it serves.
    const bool HalfA = DF < MinTLogPrefactorDF && !Density;
    if (!(InnerIsDirect ? BetaSide(0.5, DF / 2.0, X, Pre, Direct, MaxFractionSteps, true, false, K.New, HalfA,
                                   HalfA && !K.New ? WithHalfATable(K).HalfATable.get() : nullptr)
                        : BetaSide(DF / 2.0, 0.5, Y, Pre, Direct, MaxFractionSteps, true, false, K.New)))
      return false;
    // An inner tail above 0.8 would leave the outer as a complement several times less accurate:
    // the outer fraction then, where it settles.
    long double Other = 0.0L;
    if (InnerIsDirect && Direct > 0.8L && SlowBetaSide(DF / 2.0, 0.5, Y, Pre, Other, true, K.New)) {
      Direct = Other;
      InnerIsDirect = false;
    }
  } else {
    // ln x = ln t^2 - ln DF + ln y, multiplied by 1/2 only.
    const TTConstants& D = WithDensity(K);
    const long double LnX = 2.0L * LogExtended(std::fabs(T)) - D.LnDF + R.LnY;
    const TBetaTail B = BetaTail(0.5, DF / 2.0, X, Y, LnX, R.LnY, D.LnInvB, true, -1, true);
    if (!B.Converged) return false;
    InnerIsDirect = B.LowerIsDirect;
    Direct = B.Direct;
  }
  const long double Other = 1.0L - Direct;
  if (InnerIsDirect) {
    R.Outer = Other;
    R.Inner = Direct;
  } else {
    R.Outer = Direct;
    R.Inner = Other;
  }
  R.OuterIsComplement = InnerIsDirect;
  R.InnerIsComplement = !InnerIsDirect;
  return true;
}
