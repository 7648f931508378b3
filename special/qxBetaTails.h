#pragma once
// The beta tails I_x(A, B) and their complement in extended precision: the fraction with its
// prefactors, the expansions of large shapes, the choice between them (BetaTail).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "qxBetaFraction.h"
#include "qxBetaGammaExpansion.h"
#include "qxBetaShapes.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGammaFiniteSums.h"
#include "qxGammaTails.h"
#include "qxLog1pRest.h"
#include "qxStirling.h"

// ---- Large shapes ---------------------------------------------------------------------------
// With large shapes the continued fraction falls short in two ways. Its prefactor
// x^A y^B / B(A, B) is the exponential of a sum of terms of the size of the shapes, which cancel
// to a number of order one: each term's rounding in the extended format's last place moves the
// result by a fraction of a double's last place per thousand of the shapes. And where one shape is
// large and the other small, the variable of the large one lies near 1, where the fraction's
// first denominator nearly cancels and every step repeats that loss. The prefactor of two large
// shapes is formed about the mean instead; one large shape and one small go by an expansion in
// incomplete gamma functions.

// x^A y^B / B(A, B) with lambda = A - (A + B) x given without cancellation, for shapes of 20 and
// more: with x0 = A / (A + B), y0 = B / (A + B), it is
//   sqrt(A B / (2 pi (A + B))) e^(mu(A + B) - mu(A) - mu(B)) (x / x0)^A (y / y0)^B,
// mu Stirling's remainder, and (x / x0)^A (y / y0)^B = e^-(A r(-lambda / A) + B r(lambda / B)),
// r(t) = t - ln(1 + t): two positive terms of the size of the exponent itself.
// Where the prefactor is formed so: both shapes of 20 or more. The exponent A ln x + B ln y -
// ln B(A, B) cancels terms of the size of the shapes, each rounded in the extended format's last
// place (near the mean of shapes summing to 3800, up to 5 ulps off), and a new pair took three
// extended logs for ln B (more than the tail). Below a sum of 1000 too the central form is the
// more accurate: of 1.2 million beta and F probabilities (shapes 0.5 to 1e5, P uniform or down to
// 1e-30 in either tail) the 8,677 that it rounds otherwise than the exponent of ln B did are
// correctly rounded at 7,417 points against 1,259, at most 0.87 ulps off against 1.77 (mpmath).
inline bool CentralShapes(double A, double B) { return std::min(A, B) >= 20.0; }

// x^A y^B / B(A, B) of two shapes of 20 and more from lambda = A - (A + B) x about the mean;
// Point (where given) lets far tails carry the exponent as a pair.
long double CentralPrefactor(double A, double B, long double Lambda, long double X, long double Y,
                             const TBetaPoint* Point);

// Whether the beta law with shapes A and B takes the expansion below where its variable nears 1:
// A large, B small, from A = 20 where B is below 20, from A = 10 where B is below 1 (but 1/2).
// There the fraction, past its switch point, cancels at every step (Lentz's method) and lost up
// to 4.6 ulps (1.27, 4173), where the expansion is correctly rounded (mpmath, x from the law and
// far tails: of 8,000 tails at small shapes 1-20 against 50-10^4, 84 beyond an ulp before, one
// after; at small 0.05-4 against 18-55, 68 of 9,700 before, one after; at both shapes 0.05-20,
// 4 of 11,500 before, none after). At a held pair it costs about the same or less ((1.27, 4173)
// 30 % less, (0.1, 17.7) half), but whole and half-whole pairs below 20 keep their prefactor by
// products, the cheaper there ((2, 12) 115 against 160 ns a call). From B = 20 on, where the
// expansion about the mean serves up to A ~ B^1.5, it keeps to 10^4, or 1000 where B is an
// integer or a half-integer (F's degrees of freedom, whose incomplete gamma function has its
// finite sums). The expansion's terms fall by about B^3 / (24 A^2) each: B^3 <= A^2 / 10 keeps
// them to a dozen.
inline constexpr double LargeAndSmallShapeBound = 20.0, LargeFrom = 20.0, LargeFromBelowOne = 10.0;
inline bool LargeAndSmall(double A, double B) {
  if (B < 1.0) return A >= (FiniteGammaShape(B) ? LargeFrom : LargeFromBelowOne);
  const double From = B < LargeAndSmallShapeBound ? LargeFrom : FiniteGammaShape(B) ? 1000.0 : 1e4;
  return A >= From && B * B * B <= A * A / 10.0;
}

// The d_n a pair's sums take first, then more for a sum that runs past those: twelve, then all
// of them. Eight serve the rest of most sums at F and beta laws with shapes drawn from 0.25 to
// 5e4 (they stop by d_7); a small shape from about 40 on, near its bound, takes up to ten. Of the
// sums of beta and F laws at a new pair of shapes from 0.5 to 1e5 on every call, 4.4 % ran past
// d_7, 0.2 % past d_11: all 30 at once (the recurrence, a product a term and a division a
// coefficient) cost such a pair about 1.6 us, d_8 to d_11 about 0.18 us. The sums stop at the
// same term whatever the count made (and the d_n are the same numbers whether made at once or a
// part at a time).
inline constexpr int FirstSinhTerms = 8, MiddleSinhTerms = 12;
inline void MoreSinhTerms(TBetaShapes& Pair) {
  const int To = Pair.Terms.Count < MiddleSinhTerms ? MiddleSinhTerms : BetaGammaTerms;
  SinhPowerCoefficients(Pair.Terms.B, Pair.SinhPower.get(), Pair.Terms.Count, To);
  Pair.Terms.Count = To;
}

// Both tails of the beta law with a large shape A (the exponent of x) and a small one B, at
// x = e^-S, by the expansion in incomplete gammas (qxBetaGammaExpansion.h): the smaller of the
// two is summed (its first term is Q(B, u) or P(B, u)), the other is its complement. Lower =
// I_x(A, B), Upper its complement; LowerIsDirect says which was summed. False where the sum does
// not settle (A too small for B).
inline bool LargeShapeTails(double A, double B, long double S, long double& Lower, long double& Upper,
                     bool& LowerIsDirect, double V = NAN) {
  const long double Al = A, Bl = B, T = Al + (Bl - 1.0L) / 2.0L;
  long double U = T * S;
  if (!(U > 0.0L) || !std::isfinite(U)) return false;
  // Far out (u beyond 25, to 745) where the large one's variable is 1 - V with V a double: u as
  // Hi + Lo (ExpansionExponent) and e^-u, or R's exponential, to first order in Lo, where u's
  // rounding in the extended format times u had left such tails up to 1 ulp off, a tenth of them
  // beyond half an ulp from P = 1e-100 on (mpmath).
  long double ULo = 0.0L;
  if (U > FarExponent && V >= DBL_MIN) {
    const TLongPair Parts = ExpansionExponent(A, B, V);
    U = Parts.Hi;
    ULo = Parts.Lo;
  }
  // What depends on the shapes alone, kept with the pair: K, whose log is (A - 1/2) ln(1 + B/A) -
  // B + B ln(1 + (B + 1) / (2T)) + mu(A + B) - mu(A), the coefficients d_n, and where B has no
  // finite sums the log-gamma of B + 1 and the part of ln R of B alone: -ln Gamma(B) below 20, from
  // 20 on Stirling's ln sqrt(B / 2 pi) - mu(B) (each only where used). K multiplies only the small
  // part R Rest (below 1/200 of a tail), so that it needs about 1e-17 of itself: the file's own
  // log1p in place of the library's extended one, a new pair's F (5, 2e4) 14 % faster, none of
  // 188,992 tails moved by it (mpmath sample below).
  TBetaShapes& Pair = ShapesOf(A, B);
  if (!Pair.HasExpansion) {
    Pair.K = ExpExtended((Al - 0.5L) * Log1pExtended(Bl / Al) - Bl + Bl * Log1pExtended((Bl + 1.0L) / (2.0L * T)) +
                         StirlingRestInline(Al + Bl) - StirlingRestInline(Al));
    if (!FiniteGammaShape(B))
      Pair.LnRB = Bl < 20.0L ? -LnGammaOfShape(B) : 0.5L * std::log(Bl) - LnSqrt2Pi - StirlingRest(Bl);
    Pair.HasLnGammaB1 = false;
    // The first d_n (the sums' terms fall by about B^3 / (24 A^2) each); the rest where a sum
    // runs past them.
    if (!Pair.SinhPower) Pair.SinhPower = std::make_unique<long double[]>(BetaGammaTerms);
    SinhPowerCoefficients(Bl, Pair.SinhPower.get(), 0, FirstSinhTerms);
    Pair.Terms = {Bl, Pair.SinhPower.get(), FirstSinhTerms, 1.0L / (T * T)};
    Pair.HasExpansion = true;
  }
  const TqxBetaGammaTerms& Terms = Pair.Terms;
  // P(B, u) and Q(B, u), the smaller one computed directly, and R = u^B e^-u / Gamma(B).
  long double P0 = 0.0L, Q0 = 0.0L, R = 0.0L;
  if (FiniteGammaShape(B)) {
    // Integer and half-integer shapes (F's degrees of freedom; 1/2 the t distribution's): Q by its
    // finite sums, P as its complement down to 1/16 (where that costs it at most four bits of the
    // extended format), below by its own series.
    const long double Scale = ExpOfPair({-U, -ULo});
    if (!(Scale > 0.0L)) {
      // u beyond 11000: Q(B, u) is below the extended range, the lower tail nil.
      Lower = 0.0L;
      Upper = 1.0L;
      LowerIsDirect = true;
      return true;
    }
    long double ScaledR = 0.0L;
    Q0 = Scale * FiniteUpperGammaScaledInline(B, U, &ScaledR);
    R = Scale * ScaledR;
    P0 = 1.0L - Q0;
    if (long double Series = 0.0L; P0 < 0.0625L) {
      if (!FiniteShapeSeries(Bl, U, Series)) return false;
      P0 = R / Bl * Series;
    }
  } else {
    const long double LnU = LogExtended(U);
    // R's log for B of 20 and more by Stirling's form about u = B, where no two terms of the size
    // of B ln B cancel.
    if (ULo != 0.0L) {
      // Far out: B ln u as a pair too (and from B = 20 on, where ln R is LnRB - (u - B) + B ln(u / B),
      // B ln B), the sum carried as Hi + Lo.
      const double UHead = static_cast<double>(U);
      const TLongPair Term = ScaledLn(B, TDoublePair{UHead, static_cast<double>((U - UHead) + ULo)});
      long double Hi = Term.Hi, Lo = Term.Lo - ULo;
      const auto Add = [&](long double V) {
        const TLongPair Sum = TwoSumL(Hi, V);
        Hi = Sum.Hi;
        Lo += Sum.Lo;
      };
      Add(-U);
      if (Bl >= 20.0L) {
        const TLongPair OfB = ScaledLn(B, B);
        Add(-OfB.Hi);
        Lo -= OfB.Lo;
        Add(Bl);
      }
      Lo += Pair.LnRB;
      R = ExpOfPair(PairOf(Hi, Lo));
    } else {
      R = ExpExtended(Bl < 20.0L ? Bl * LnU - U + Pair.LnRB : Pair.LnRB - Bl * Log1pRest((U - Bl) / Bl));
    }
    if (U <= 1.0L) {
      // P(B, u) = e^W (1 + B sum_k>=1 (-u)^k / (k! (B + k))), W = B ln u - ln Gamma(B + 1), and
      // Q(B, u) = -expm1(W) - e^W B sum: no complement of a number near 1 for small B.
      if (!Pair.HasLnGammaB1) {
        // Below MaxSmallShape by its series: 1 + B rounded to the extended format had dropped a
        // small B's last bits (from B < 2^-11), and W, of B's size, kept that rounding: the small
        // tails of shapes near 1e-5 up to 485 ulps off.
        Pair.LnGammaB1 = Bl < MaxSmallShape ? LnGammaOnePlus(Bl) : LnGammaL(Bl + 1.0L);
        Pair.HasLnGammaB1 = true;
      }
      const long double W = Bl * LnU - Pair.LnGammaB1;
      const long double Sum = KummerSum(Bl, U);
      const long double EW = std::exp(W);
      P0 = EW * (1.0L + Bl * Sum);
      Q0 = -std::expm1(W) - EW * Bl * Sum;
    } else {
      long double H = 0.0L;
      if (U >= Bl) {
        if (!GammaFraction<long double>(U, Bl, H)) return false;
        Q0 = R * H;
        P0 = 1.0L - Q0;
      } else {
        if (!GammaSeries<long double>(U, Bl, H)) return false;
        P0 = R * H / Bl;
        Q0 = 1.0L - P0;
      }
    }
  }
  // The smaller of the two sums, Weight Q(B, u) + R Rest or Weight P(B, u) - R Rest, Rest's terms
  // counted down to 1e-21 of the first part over R. R Rest is below 1/240 of either where
  // B^3 <= A^2 / 10 (about B^3 / (24 T^2) of it): the difference cancels nothing. The two sums
  // add up to Weight and the two tails to 1, so K Weight = 1 and the tail is Q(B, u) + K R Rest
  // (or P(B, u) - K R Rest): the roundings of K and of the weight no longer fall on the whole, and
  // no weight is summed. Of 188,992 beta and F tails on this path (small shapes 0.05 to 400 and
  // large 12.5 to 1e5, x from the law and down to P = 1e-30 in either tail) the 126 that moved
  // are correctly rounded at 98 points against 28, at most 0.512 ulps off against 0.544 (mpmath).
  const bool UpperGammas = Q0 <= P0;
  const long double First = UpperGammas ? Q0 : P0;
  long double Rest = 0.0L;
  const long double Least = R > 0.0L ? 1e-21L * First / R : HUGE_VALL;
  while (!GammaSumRest(Terms, S, U, Least, Rest)) {
    if (Terms.Count == BetaGammaTerms) return false;
    MoreSinhTerms(Pair);
  }
  if (UpperGammas) {
    Lower = First + Pair.K * (R * Rest);
    Upper = 1.0L - Lower;
  } else {
    Upper = First - Pair.K * (R * Rest);
    Lower = 1.0L - Upper;
  }
  LowerIsDirect = UpperGammas;
  return std::isfinite(Lower) && std::isfinite(Upper) && Lower >= 0.0L && Upper >= 0.0L;
}

// The fraction of I_x(A, B) times its prefactor Pre = x^A (1-x)^B / B(A, B), over A; false when it
// does not settle within MaxSteps. In double the fraction gathers a few ulps per step (3e-15 after
// 30 steps), so a probability runs it in long double (Precise), its first steps' coefficients
// taken from the pair's table. Computed in place (a long double division a step) they were no
// more accurate where the first denominator 1 - (a + b) x / (a + 1) cancels mildly, the bulk of a
// law from shapes of 15 on, except for a skewed pair. Where that denominator nearly cancels
// (below 1e-3: large shapes near the mean, or a large b with x near 1), each step repeats the
// cancellation at up to b ulps: Lentz's method there, which stays stable where the recurrence
// does not. The thresholds are compared as products (no division on the way in).
// Pre: the prefactor, or a callable that forms it (called once the fraction has settled).
// (Static, as the tails' other templates: file-local to each file that takes it, as when it shared
// one with its callers, so that the compiler keeps its copies specialised to them; shared by
// several files, the gamma fraction's loop spilled an extended value a step.)
template <typename TPre = long double>
static bool BetaSide(double A, double B, long double X, const TPre& Pre, long double& Tail, int MaxSteps, bool Precise,
              bool Slow = false, bool NewShape = false, bool HalfA = false,
              const long double* HalfATable = nullptr) {
  long double H = 0.0L;
  bool Ok;
  // 1 / A apart from the fraction's chain of dependent steps, which ends in a product.
  const long double InvA = 1.0L / A;
  const long double N = (A + B) * X, Den = A + 1.0L;
  // Den times the first denominator's size (Den itself where N <= 0.875 Den).
  const long double Gap = N <= 0.875L * Den ? Den : std::fabs(Den - N);
  if (X * std::max(Den, static_cast<long double>(A + B)) <= 1e-6L * Den) {
    // Far out in a tail x is tiny (1e-28 for t with 7 degrees of freedom at P = 1e-100): the
    // fraction's value 2F1(A + B, 1; A + 1; x) = 1 + sum_k>=1 x^k (A + B)_k / (A + 1)_k by its
    // series, whose terms fall by at most 1e-6 each: three after 1, in double (their sum, at most
    // 1e-6, then holds 1e-22 of H), in place of a fraction step with a long double division.
    const double Xd = static_cast<double>(X), S = A + B;
    H = 1.0L + Xd * (S / (A + 1.0)) * (1.0 + Xd * ((S + 1.0) / (A + 2.0)) * (1.0 + Xd * ((S + 2.0) / (A + 3.0))));
    Ok = true;
  } else if (Gap < 1e-3L * Den) {
    Ok = Slow && Precise ? BetaFractionLentz<true>(A, B, X, H, MaxSteps) : BetaFractionLentz(A, B, X, H, MaxSteps);
  } else if (Gap < 0.1L * Den && A > 20.0 * B) {
    // A skewed pair near its switch point keeps its coefficients computed in place: with the
    // tabled ones a few points of beta (600, 2.5) and F (1000, 3) went from 1.9 to 2.9 ulps off.
    Ok = Slow && Precise ? BetaFraction<long double, true>(A, B, X, H, MaxSteps)
                         : BetaFraction<long double>(A, B, X, H, MaxSteps);
  } else if (Precise && HalfA) {
    // A = 1/2 at the caller's word (t's inner side): the first steps' coefficients without a
    // division or a pair's entry, at a new DF as at a known one.
    Ok = HalfATable ? BetaFraction<long double, false, true, true, true>(A, B, X, H, MaxSteps, nullptr, HalfATable)
                    : BetaFraction<long double, false, true, true>(A, B, X, H, MaxSteps);
  } else if (Precise && NewShape) {
    // Shapes met for the first time (NewShape, the caller's word: the t at a new DF): the steps
    // made in place rather than claiming and filling a pair's entry, which a new shape on every
    // call would not use again (t probabilities at a new DF on every call about 5 % faster).
    Ok = Slow ? BetaFraction<long double, true, true>(A, B, X, H, MaxSteps)
              : BetaFraction<long double, false, true>(A, B, X, H, MaxSteps);
  } else if (Precise) {
    const TFractionTable Table = FractionTable(A, B);
    Ok = Slow ? BetaFraction<long double, true>(A, B, X, H, MaxSteps, &Table)
              : BetaFraction<long double>(A, B, X, H, MaxSteps, &Table);
  } else if (Gap < 0.1L * Den) {
    Ok = BetaFraction<long double>(A, B, X, H, MaxSteps);
  } else {
    Ok = BetaFraction<double>(A, B, static_cast<double>(X), H, MaxSteps);
  }
  if (!Ok || !(H > 0.0L)) return false;
  if constexpr (std::is_same_v<TPre, long double>)
    Tail = Pre * (H * InvA);
  else
    Tail = Pre() * (H * InvA);
  return Tail <= 1.0L;
}

// BetaSide on the slow side of a skewed law, run to convergence.
bool SlowBetaSide(double A, double B, long double X, long double Pre, long double& Tail, bool Precise,
                  bool NewShape = false);

// Both tails by LargeShapeTails, the large shape A (LargeA) or B, S = -ln of its variable.
// V: 1 minus the large shape's variable where it is a double (NaN where not).
inline bool ExpansionTails(double A, double B, bool LargeA, long double S, TBetaTail& T, double V = NAN) {
  long double Lower = 0.0L, Upper = 0.0L;
  bool Summed = false;
  if (LargeA ? !LargeShapeTails(A, B, S, Lower, Upper, Summed, V)
             : !LargeShapeTails(B, A, S, Upper, Lower, Summed, V))
    return false;
  T.LowerIsDirect = LargeA == Summed;
  T.Direct = T.LowerIsDirect ? Lower : Upper;
  T.Converged = true;
  return true;
}

// How near 1 the large shape's variable must lie for the expansion (ExpansionTail): the fraction,
// past its switch point, still lost up to 1.6 ulps out to 0.1 of 1 at large shapes of 20 to 50
// (of 9,700 tails at small shapes 0.05-4, x from the law: 38 beyond an ulp with 0.05, 6 with 0.12,
// and the 117 that moved all closer to mpmath), at about the same cost.
inline constexpr long double ExpansionReach = 0.12L;

// Both tails by the expansion of a large shape against a small one where the large one's
// variable lies within ExpansionReach of 1; false elsewhere.
bool ExpansionTail(double A, double B, long double X, long double Y, long double LnX, long double LnY, TBetaTail& T,
                   bool Exact = false);

// Where the small shape is an integer or a half-integer (F's degrees of freedom), the expansion's
// incomplete gamma function is a finite sum: where the small shape's variable v lies below
// ExpansionReach (the large one's as near 1, its fraction cancelling past the switch point), the
// expansion is taken at once, without the logs and prefactor of the fraction, on both sides of
// the small shape's median: below it too its lower sum costs less than the fraction (F(10^4, 5)
// at F above 1, from the law: 145 against 155 ns a call). Whole and half-whole pairs below 50
// would otherwise keep the fraction there, with its prefactor by products: F (1, 98) at 3.67 was
// 2.9 ulps off. 1 where A is the large shape, -1 where B is, 0 elsewhere.
inline int FiniteExpansionSide(double A, double B) {
  if (A > B) return LargeAndSmall(A, B) && FiniteGammaShape(B) ? 1 : 0;
  return LargeAndSmall(B, A) && FiniteGammaShape(A) ? -1 : 0;
}

// Where two shapes take the uniform asymptotic expansion about the mean: both shapes from
// AsymptoticMinShape on, within Z^2 <= AsymptoticSpread min(A, B) of the mean (the series' terms
// then fall by a twelfth or more each). Measured: at shapes of 100 the fraction is the faster from
// about three standard deviations out (Z^2 = 4); at 2000 and more the expansion is the faster to
// the far tails.
inline constexpr double AsymptoticMinShape = 100.0;
inline constexpr long double AsymptoticSpread = BetaAsymptoticSpread;

// Whether two shapes take the uniform asymptotic expansion about the mean (qxBetaAsymptotic.h):
// both large, where the fraction's steps near the mean grow with the square root of the shapes.
inline bool AsymptoticShapes(double A, double B) { return std::min(A, B) >= AsymptoticMinShape; }

// The probabilities take it from shapes of 20 on, their sums reaching up to 48 of G's coefficients:
// near the mean the fraction's steps and prefactor cost more there too (beta (30, 60) at x from the
// law: 250 ns a call against 207), and come out less often correctly rounded (of 356,800 beta and
// F probabilities at shapes 10 to 200, and some against up to 20000, the 2,330 it moved are
// correctly rounded at 2,307 points against 23, at most 0.502 ulps off against 1.34; mpmath). Not
// where one shape is large against the other (LargeAndSmall), whose far side keeps its own expansion.
inline constexpr double ProbabilityAsymptoticMinShape = 20.0;
inline bool ProbabilityAsymptoticShapes(double A, double B) {
  return AsymptoticShapes(A, B) ||
         (std::min(A, B) >= ProbabilityAsymptoticMinShape && !LargeAndSmall(A, B) && !LargeAndSmall(B, A));
}

// Both tails of two large shapes by the uniform asymptotic expansion about the mean; false where
// the deviation lies too far out.
bool AsymptoticTail(double A, double B, long double Lambda, TBetaTail& T, long double* LnPre = nullptr,
                    const TBetaPoint* Point = nullptr);

// Whole and half-whole shapes below 50 (F's degrees of freedom halved, and t's 1/2 and DF/2):
// their prefactor's powers x^A y^B by products and one square root, where A ln x + B ln y through
// the logs carries their rounding times the exponent (at P = 1e-100 some 250 times) and waits on
// a log and an exponential. A power carries its base's relative error A times, so it takes a base
// known to a few units of the extended format's last place (exact, or at most 1/2); a base near 1
// goes through the log of its complement, as before.
inline constexpr double MaxPowerShape = 50.0;

inline bool PowerShape(double A) {
  return A > 0.0 && A < MaxPowerShape && 2.0 * A == static_cast<double>(static_cast<int>(2.0 * A));
}

// Y^A for such a shape A, Y in [0, 1]: the square root for the half, then the whole part by
// squaring.
inline long double PowerOf(long double Y, double A) {
  int N = static_cast<int>(2.0 * A);
  long double Result = (N & 1) != 0 ? std::sqrt(Y) : 1.0L;
  for (N >>= 1; N != 0; N >>= 1) {
    if ((N & 1) != 0) Result *= Y;
    Y *= Y;
  }
  return Result;
}

// ln(1 - Z) for 0 <= Z < 1: below 2^-20 by three terms of its series (the rest below 2^-62 of
// it), far out in a tail where Z is tiny.
inline long double LnOneMinus(long double Z) {
  return Z <= 0x1p-20L ? -Z * (1.0L + Z * (0.5L + Z * (1.0L / 3.0L))) : Log1pExtended(-Z);
}

// x^A y^B / B(A, B) for two such shapes, x + y = 1; XExact, YExact: whether x and y are exact.
// Where both powers go by products, their product is multiplied by the pair's kept 1 / B(A, B):
// no exponential at a known pair.
inline long double PowerPrefactor(double A, double B, long double X, long double Y, bool XExact, bool YExact) {
  const bool PowerX = XExact || X <= 0.5L, PowerY = YExact || Y <= 0.5L;
  // Two shapes below 20 take the quotient by GammaParts itself, with no log and exponential
  // between (their roundings, up to |ln B| units of the extended format's last place).
  if (PowerX && PowerY) return PowerOf(X, A) * PowerOf(Y, B) * CachedInvB(A, B);
  long double Power = 1.0L, Exponent = CachedLn(A, B);
  if (PowerX)
    Power *= PowerOf(X, A);
  else
    Exponent += A * LnOneMinus(Y);
  if (PowerY)
    Power *= PowerOf(Y, B);
  else
    Exponent += B * LnOneMinus(X);
  return Power * ExpExtended(Exponent);
}

// Whether the beta prefactor at a beta point x (a double) takes FarPowerPrefactor: where the term
// of the small variable (x itself, or y = 1 - x, exact from 1/2 on), A ln x or B ln y, passes
// FarExponent.
inline bool FarPowerTerm(double A, double B, const TBetaPoint& Point, long double LnX, long double LnY) {
  const bool OnX = Point.X <= 0.5;
  return (OnX ? A : B) * -(OnX ? LnX : LnY) > FarExponent && (OnX ? Point.X : 1.0 - Point.X) >= DBL_MIN;
}

// e^(Lead + A ln x + B ln y) with the term of the small variable as a pair.
long double FarPowerPrefactor(double A, double B, const TBetaPoint& Point, long double LnX, long double LnY,
                              long double Lead);

// Wanted: 0 or 1 where only the lower or the upper tail will be used (the other fraction is then
// run only if that tail would be a complement), -1 where both may be, 2 where a complement will do.
// ExactPrefactor: e^E to the extended format's precision (where E itself is that good), else to
// a double's.
// Lambda: A - (A + B) x without cancellation, needed where CentralShapes holds (null: not given).
// LnInvB: -ln B(A, B), or TPairLnInvB for the pair's own from its entry (asked for only where the
// prefactor needs it).
// Prefactor: x^A y^B / B(A, B) where the caller has it (shapes below 50 only; LnX, LnY and LnInvB
// then go unused).
// The pair's own -ln B(A, B), from its entry: and for two shapes whose 1 / B(A, B) goes by
// GammaParts, the prefactor e^(A ln x + B ln y) times that quotient, where its log (an extended log
// a new pair paid, and its rounding in the exponent) would be added. Of 1.2 million beta and F
// probabilities at such pairs (both tails, P uniform or down to 1e-30) the 1,525 it moved are
// correctly rounded at 909 points against 616 (909 closer to the exact value, 616 farther), the
// largest error among them 0.644 ulps against 0.811 (mpmath); a new such pair on every call 12 %
// faster.
struct TPairLnInvB {};

template <typename TLnInvB>
static TBetaTail BetaTail(double A, double B, long double X, long double Y, long double LnX, long double LnY,
                   const TLnInvB& LnInvB, bool Precise = true, int Wanted = -1, bool ExactPrefactor = false,
                   const long double* Lambda = nullptr, const long double* Prefactor = nullptr,
                   const TBetaPoint* Point = nullptr) {
  TBetaTail T;
  // The switch point x (A + B + 2) = A + 1, tested on y = 1 - x where y lies below 2^-60: x there
  // holds a few bits of y at most, or none (F's variable at numerator degrees of freedom from about
  // 1e20 on), and the test on x had sent such tails to the other side's fraction, whose value was
  // wrong (F (1e25, 95.15) at 0.3896: 0.949 for 4.63e-15) or did not settle.
  T.LowerIsDirect = Y < 0x1p-60L ? Y * (A + B + 2.0L) > B + 1.0L : X * (A + B + 2.0L) < A + 1.0L;
  constexpr bool PairLn = std::is_same_v<TLnInvB, TPairLnInvB>;
  const auto Exponent = [&] {
    if constexpr (PairLn)
      return A * LnX + B * LnY + CachedLn(A, B);
    else
      return A * LnX + B * LnY + LnInvB;
  };
  // The expansion of a large shape against a small one needs a shape of LargeFromBelowOne or
  // more, and the logs: a caller's Prefactor (whole and half-whole shapes below 50) comes without
  // them.
  const bool Large = std::max(A, B) >= LargeFromBelowOne;
  // One large shape and one small with the large one's variable near 1: the fraction of the
  // large one's side (x's for A) cancels there, and the expansion takes its place.
  // ExpansionTail's own bound on x or y tested here: two large shapes' far tails skip the call.
  // Rough tails (not Precise, a quantile's first steps) take it too: there the large one's
  // variable, 1 - x rounded near 1, had left the fraction's tail up to 4 % off at shapes (47.5,
  // 5e19), and a quantile's search, taking that tail's side as sure, stopped on a bracket's end
  // with no status (F (1e20, 95) at P = 0.05: 0.7998874 for 0.7999891).
  if (Large && !Prefactor && T.LowerIsDirect == (A > B) && (X <= ExpansionReach || Y <= ExpansionReach) &&
      ExpansionTail(A, B, X, Y, LnX, LnY, T, Point && Point->DenDF == 0.0)) [[unlikely]]
    return T;
  // The prefactor only multiplies the fraction's value: formed once the fraction has settled, so
  // that at a new pair its -ln B or 1 / B (chains of logs or of products) runs beside the
  // fraction's last steps rather than ahead of its first (the same numbers either way).
  long double Pre = 0.0L;
  const auto MakePre = [&] {
    if (Prefactor) {
      Pre = *Prefactor;
    } else if (Lambda && CentralShapes(A, B)) {
      Pre = CentralPrefactor(A, B, *Lambda, X, Y, Point);
    } else {
      const bool Parts = ExactPrefactor && PairLn && PartsShapes(A, B);
      // (The far test first, inline: the common path pays no call and no -ln B for it.)
      if (ExactPrefactor && Point && Point->DenDF == 0.0 && FarPowerTerm(A, B, *Point, LnX, LnY)) {
        long double Lead;
        if constexpr (PairLn)
          Lead = Parts ? 0.0L : CachedLn(A, B);
        else
          Lead = LnInvB;
        Pre = FarPowerPrefactor(A, B, *Point, LnX, LnY, Lead) * (Parts ? CachedInvB(A, B) : 1.0L);
      } else {
        Pre = Parts            ? ExpExtended(A * LnX + B * LnY) * CachedInvB(A, B)
              : ExactPrefactor ? ExpExtended(Exponent())
                               : ExpL(Exponent());
      }
    }
    return Pre;
  };
  T.Converged = T.LowerIsDirect ? BetaSide(A, B, X, MakePre, T.Direct, MaxFractionSteps, Precise)
                                : BetaSide(B, A, Y, MakePre, T.Direct, MaxFractionSteps, Precise);
  if (!T.Converged) return T;
  // A skewed law (one small shape) puts most of its mass on the fast side of the switch point:
  // a direct tail above 0.8 would leave the other as a complement several times less accurate.
  // The other fraction still converges there, only more slowly: take it when it does.
  if (T.Direct > 0.8L && Wanted != 2 && Wanted != (T.LowerIsDirect ? 0 : 1)) {
    if (Large && Precise && !Prefactor && ExpansionTail(A, B, X, Y, LnX, LnY, T, Point && Point->DenDF == 0.0))
      return T;
    long double Other = 0.0L;
    if (T.LowerIsDirect ? SlowBetaSide(B, A, Y, Pre, Other, Precise) : SlowBetaSide(A, B, X, Pre, Other, Precise)) {
      T.Direct = Other;
      T.LowerIsDirect = !T.LowerIsDirect;
    }
  }
  return T;
}

// A - (A + B) x for a double x, without the rounding of (A + B) x: its parts by exact products.
inline long double LambdaOf(double A, double B, double X) {
  const double C = A + B, CLost = A >= B ? (A - C) + B : (B - C) + A;
  const double Product = C * X, ProductLost = std::fma(C, X, -Product);
  return (static_cast<long double>(A) - Product) - ProductLost - static_cast<long double>(CLost) * X;
}

// The tail asked for from a direct tail; Status 2005 where it is 1 minus a value near 1.
inline double TailFrom(const TBetaTail& T, bool Upper, std::uint16_t& Status) {
  if (T.LowerIsDirect != Upper) return static_cast<double>(T.Direct);
  const double R = static_cast<double>(1.0L - T.Direct);
  if (R < 0.1) Status = qxpsComplementLoss;
  return R;
}

// Peizer-Pratt normal approximation of the beta tail (about 6 digits): the fallback where the
// continued fraction does not settle.
inline double PeizerPrattBeta(double X, double A, double B, TqxTail Upper) {
  const double N = A + B - 1.0;
  const double Ga = PeizerPrattG((A - 0.5) / (N * X));
  const double Gb = PeizerPrattG((B - 0.5) / (N * (1.0 - X)));
  const double Z = std::sqrt((1.0 + (1.0 - X) * Ga + X * Gb) / ((N + 0.1666666667) * X * (1.0 - X))) *
                   (X * (N + 0.33333333333 + 0.02 * (1.0 / A + 1.0 / B + 1.0 / (A + B))) - A + 0.33333333333 -
                    0.02 / A - 0.01 / (A + B));
  return NormalProb(Z, Upper);
}
