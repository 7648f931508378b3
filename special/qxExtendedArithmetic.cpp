// The far tails' exponents from exact products, each built with and without the fused
// multiply-add and chosen at run time; and the extended logs the quantiles take.
#include "qxExtendedArithmetic.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "qxDoublePair.h"
#include "qxExactTails.h"

namespace {

// A double-double quotient (Hi + Lo) / D to about 2^-104 relative, from the first quotient's exact
// remainder; InvD: 1 / D rounded (made off the chain of the operands; the remainder takes up its
// rounding).
template <bool Fma>
[[gnu::always_inline]] inline TDoublePair PairOver(const TDoublePair& N, double D, double InvD) {
  const double Q = N.Hi * InvD;
  const TDoublePair Back = ExactProduct<Fma>(Q, D);
  return {Q, (((N.Hi - Back.Hi) - Back.Lo) + N.Lo) * InvD};
}

// A (q - 1 - ln q), one term of BetaRestParts' exponent, for q > 0 given as q - 1 (D) and, where
// |q - 1| > 1/2, as itself (Q), each a pair to about 2^-104 of itself, as Hi + Lo (Lo not
// normalized). With q = c (1 + t), c = j 2^k / 256 the log table's nearest centre,
// q - 1 - ln q = ((c - 1) - ln c) + (c - 1) t - S, S = ln(1 + t) - t, summed as a pair and
// multiplied by A once: q - c exactly, from D and 1 - c (exact) within [1/2, 3/2] (near 1 the term
// is about A (q - 1)^2 / 2 and needs q - 1 to its own precision), from Q elsewhere (exact in its
// head: the two lie within 1/362 of each other); t = (q - c) / c to about 2^-104 from its first
// part's exact remainder (c has 9 bits: each half of that part times c is exact); ln c from
// LnCentre; the heads of (c - 1) t and t^2 / 2 exact products. No division: c's reciprocal from
// LogCentreInverse.
template <bool Fma>
[[gnu::always_inline]] inline TDoublePair BetaRestTerm(double A, const TDoublePair& D, const TDoublePair& Q) {
  const bool NearOne = std::fabs(D.Hi) <= 0.5;
  const auto [K, Scale, Row] = LogRowOf(NearOne ? 1.0 + D.Hi : Q.Hi);
  const double Power = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + K) << 52);
  const double C = LogCentre[Row] * Power, InvC = LogCentreInverse[Row] * Scale;
  TDoublePair Dq;
  if (NearOne) {
    const TDoublePair Head = TwoSumD(D.Hi, 1.0 - C);
    Dq = TwoSumD(Head.Hi, Head.Lo + D.Lo);
  } else {
    Dq = TwoSumD(Q.Hi - C, Q.Lo);
  }
  const double T1 = Dq.Hi * InvC;
  double T2;
  TDoublePair Square;
  if constexpr (Fma) {
    T2 = (std::fma(-T1, C, Dq.Hi) + Dq.Lo) * InvC;
    Square = ExactProduct<true>(T1, T1);
  } else {
    const TDoublePair SplitT = SplitD(T1);
    T2 = (((Dq.Hi - SplitT.Hi * C) - SplitT.Lo * C) + Dq.Lo) * InvC;
    Square = TwoProductD(T1, SplitT, T1, SplitT);
  }
  // (The series from t^3 on by Estrin's scheme: Horner's chain of seven steps held up the two
  // terms' other work. Far tails about 5 % faster; of 100,000 beta and F far tails none moved.)
  const double T1Square = T1 * T1, T1Fourth = T1Square * T1Square;
  const double Series = ((1.0 / 3 - T1 * 0.25) + T1Square * (0.2 - T1 * (1.0 / 6))) +
                        T1Fourth * ((1.0 / 7 - T1 * 0.125) + T1Square * (1.0 / 9));
  const double MinusSLo = 0.5 * Square.Lo + T1 * T2 - T1Square * T1 * Series;
  // (c - 1) t with c - 1 = CMinus1 exactly, and (c - 1) - ln c, ln c = k ln 2 + ln(j / 256).
  const TDoublePair CMinus1 = TwoSumD(C, -1.0);
  const TDoublePair Ct = ExactProduct<Fma>(CMinus1.Hi, T1);
  const TDoublePair LnC = LnOfCentre(K, Row);
  const TDoublePair Centre = TwoSumD(CMinus1.Hi, -LnC.Hi);
  const TDoublePair First = TwoSumD(Centre.Hi, Ct.Hi), Second = TwoSumD(First.Hi, 0.5 * Square.Hi);
  const double Low = ((Centre.Lo + CMinus1.Lo) - LnC.Lo) + (Ct.Lo + CMinus1.Hi * T2 + CMinus1.Lo * T1) + First.Lo +
                     Second.Lo + MinusSLo;
  const TDoublePair G = TwoSumD(Second.Hi, Low);
  const TDoublePair Product = ExactProduct<Fma>(A, G.Hi);
  return {Product.Hi, Product.Lo + A * G.Lo};
}

// F = A (q1 - 1 - ln q1) + B (q2 - 1 - ln q2), q1 = x / x0, q2 = y / y0 (x0 = A / (A + B)), the
// exponent of two large shapes' tails (-ln of x^A y^B / (x0^A y0^B)), as Hi + Lo: far out (F up to
// 745) its rounding in the extended format and the roundings of lambda and the logs, times the
// shapes, had left beta and F tails up to 3 ulps off. From the caller's point, by exact products
// and quotients only (no sum that cancels): q - 1 (beta: -lambda / A and lambda / B, lambda =
// A (1 - x) - B x; F of degrees of freedom n and m: -m (1 - X) / (m + n X) and n (1 - X) / (m + n X)),
// and where |q - 1| > 1/2 q itself ((A + B) x / A and (A + B)(1 - x) / B; (n + m) X / (m + n X) and
// (n + m) / (m + n X)). Each term by BetaRestTerm (the two are positive: no cancellation between
// them). False where q1 or q2 lies outside [2^-55, 2^60], for a shape from 2^900 on and for F
// beyond 2^12 (the caller keeps its own exponent).
template <bool Fma>
[[gnu::always_inline]] inline bool BetaRestPartsOf(double A, double B, const TBetaPoint& Point, TDoublePair& Rest) {
  const double X = Point.X;
  const bool IsF = Point.DenDF > 0.0;
  // The reciprocals first, off the operands' chains.
  const double InvA = 1.0 / A, InvB = 1.0 / B;
  const TDoublePair OneMinusX = TwoSumD(1.0, -X);
  TDoublePair D1, D2, Den{};
  double InvDen = 0.0;
  if (IsF) {
    const double N = Point.NumDF, M = Point.DenDF;
    const TDoublePair NX = ExactProduct<Fma>(N, X), Den0 = TwoSumD(M, NX.Hi);
    Den = TwoSumD(Den0.Hi, Den0.Lo + NX.Lo);
    InvDen = 1.0 / Den.Hi;
    // By Den's head, then its tail taken off to first order.
    const auto OverDen = [&](const TDoublePair& Num) {
      const TDoublePair Q = PairOver<Fma>(Num, Den.Hi, InvDen);
      return TwoSumD(Q.Hi, Q.Lo - Q.Hi * (Den.Lo * InvDen));
    };
    const TDoublePair Pn = ExactProduct<Fma>(N, OneMinusX.Hi), Pm = ExactProduct<Fma>(M, OneMinusX.Hi);
    D1 = OverDen({-Pm.Hi, -(Pm.Lo + M * OneMinusX.Lo)});
    D2 = OverDen({Pn.Hi, Pn.Lo + N * OneMinusX.Lo});
  } else {
    const TDoublePair Ay = ExactProduct<Fma>(A, OneMinusX.Hi), Bx = ExactProduct<Fma>(B, X);
    const TDoublePair Head = TwoSumD(Ay.Hi, -Bx.Hi);
    const TDoublePair Lambda = TwoSumD(Head.Hi, Head.Lo + ((Ay.Lo + A * OneMinusX.Lo) - Bx.Lo));
    D1 = PairOver<Fma>({-Lambda.Hi, -Lambda.Lo}, A, InvA);
    D2 = PairOver<Fma>(Lambda, B, InvB);
  }
  // q itself where |q - 1| > 1/2 (1 + (q - 1) would lose q's own precision as q nears 0).
  const auto Direct = [&](bool First) -> TDoublePair {
    if (IsF) {
      const TDoublePair Q2 = PairOver<Fma>(TwoSumD(Point.NumDF, Point.DenDF), Den.Hi, InvDen);
      const TDoublePair Q2d = TwoSumD(Q2.Hi, Q2.Lo - Q2.Hi * (Den.Lo * InvDen));
      if (!First) return Q2d;
      const TDoublePair XQ = ExactProduct<Fma>(X, Q2d.Hi);
      return TwoSumD(XQ.Hi, XQ.Lo + X * Q2d.Lo);
    }
    const TDoublePair C = TwoSumD(A, B), V = First ? TDoublePair{X, 0.0} : OneMinusX;
    const TDoublePair CV = ExactProduct<Fma>(C.Hi, V.Hi);
    return PairOver<Fma>(TwoSumD(CV.Hi, CV.Lo + (C.Hi * V.Lo + C.Lo * V.Hi)), First ? A : B, First ? InvA : InvB);
  };
  const TDoublePair Q1 = std::fabs(D1.Hi) <= 0.5 ? TDoublePair{1.0 + D1.Hi, 0.0} : Direct(true);
  const TDoublePair Q2 = std::fabs(D2.Hi) <= 0.5 ? TDoublePair{1.0 + D2.Hi, 0.0} : Direct(false);
  const auto InRange = [](double Q, double Shape) { return Q >= 0x1p-55 && Q <= 0x1p60 && Shape < 0x1p900; };
  if (!InRange(Q1.Hi, A) || !InRange(Q2.Hi, B)) return false;
  // (Inline, so that the two terms' chains of exact products overlap.)
  const TDoublePair R1 = BetaRestTerm<Fma>(A, D1, Q1), R2 = BetaRestTerm<Fma>(B, D2, Q2);
  const TDoublePair Sum = TwoSumD(R1.Hi, R2.Hi);
  // (From 2^12 on e^-F leaves even the extended format's range whatever the prefactor's other part,
  // and the callers' 1 + Lo would no longer be near 1.)
  if (!(Sum.Hi <= 0x1p12)) return false;
  // (Left as two doubles, not normalized: the callers' exponentials take them as they are.)
  Rest = {Sum.Hi, Sum.Lo + (R1.Lo + R2.Lo)};
  return true;
}

#if defined(__x86_64__)
// Whether the processor has the fused multiply-add: the pairs' exact products then take it (in
// functions built for it, beside their plain builds), asked once.
inline bool HasFmaUnit() {
  static const bool Has = __builtin_cpu_supports("fma");
  return Has;
}

// With the fused multiply-add for the exact products (every other sum and product as it stands: the
// build contracts none), the same bits (100,000 beta and F far tails compared): beta (2000, 1999)
// and (1e5, 5e4) at P = 1e-100 about 7 % less time a call.
[[gnu::target("fma"), gnu::noinline]] bool BetaRestPartsFma(double A, double B, const TBetaPoint& Point,
                                                            TDoublePair& Rest) {
  return BetaRestPartsOf<true>(A, B, Point, Rest);
}
#endif

}  // namespace

[[gnu::noinline]] bool MakeBetaRestParts(double A, double B, const TBetaPoint& Point, TDoublePair& Rest) {
#if defined(__x86_64__)
  if (HasFmaUnit()) return BetaRestPartsFma(A, B, Point, Rest);
#endif
  return BetaRestPartsOf<false>(A, B, Point, Rest);
}

namespace {

// ln Q for a pair Q (Hi normal) to about 2^-90 of itself where it is not near 0: Q = 2^k c (1 + t)
// with c the log table's nearest centre, t to about 2^-104 from its first part's exact remainder,
// ln(1 + t) = t - t^2 / 2 (its head exact) + t^3 / 3 - ... (from t^3 on in double, to t^8).
template <bool Fma>
[[gnu::always_inline]] inline TDoublePair LnOfPair(const TDoublePair& Q) {
  const auto [K, Scale, Row] = LogRowOf(Q.Hi);
  const double C = LogCentre[Row], InvC = LogCentreInverse[Row];
  // (Q.Hi 2^-k and c lie within 1/362 of each other: their difference is exact.)
  const TDoublePair D = TwoSumD(Q.Hi * Scale - C, Q.Lo * Scale);
  const double T1 = D.Hi * InvC;
  const TDoublePair Back = ExactProduct<Fma>(T1, C);
  const double T2 = (((D.Hi - Back.Hi) - Back.Lo) + D.Lo) * InvC;
  const TDoublePair Square = ExactProduct<Fma>(T1, T1);
  const double T1Square = T1 * T1;
  const double Series =
      T1 * T1Square * ((1.0 / 3 - T1 * 0.25) + T1Square * ((0.2 - T1 * (1.0 / 6)) + T1Square * (1.0 / 7 - T1 * 0.125)));
  const TDoublePair LnC = LnOfCentre(K, Row);
  const TDoublePair First = TwoSumD(LnC.Hi, T1), Second = TwoSumD(First.Hi, -0.5 * Square.Hi);
  return TwoSumD(Second.Hi, First.Lo + Second.Lo + LnC.Lo + (T2 - 0.5 * Square.Lo - T1 * T2 + Series));
}

// ln(1 + t^2 / DF) as a pair.
template <bool Fma>
[[gnu::always_inline]] inline TDoublePair StudentLnQ(double T, double DF) {
  const TDoublePair Square = ExactProduct<Fma>(T, T);
  const TDoublePair D = PairOver<Fma>(Square, DF, 1.0 / DF);
  TDoublePair LnQ;
  if (D.Hi <= 0x1p20) {
    const TDoublePair QHead = TwoSumD(1.0, D.Hi);
    const TDoublePair Q = TwoSumD(QHead.Hi, QHead.Lo + D.Lo);
    const TDoublePair Rest = BetaRestTerm<Fma>(1.0, D, Q);
    const TDoublePair LnHead = TwoSumD(D.Hi, -Rest.Hi);
    LnQ = TwoSumD(LnHead.Hi, (LnHead.Lo + D.Lo) - Rest.Lo);
  } else {
    // ln(1 + q) = ln q + ln(1 + 1/q), the latter (below 2^-20) in double.
    const TDoublePair LnD = LnOfPair<Fma>(D);
    const double Inv = 1.0 / D.Hi;
    LnQ = TwoSumD(LnD.Hi, LnD.Lo + Inv * (1.0 - Inv * (0.5 - Inv * (1.0 / 3))));
  }
  return LnQ;
}

// M ln(1 + t^2 / DF) as a pair of doubles (not normalized), from ln(1 + t^2 / DF)'s pair: the
// multiplier as a double and its rest (none below DF = 2^51), its head's product exact.
template <bool Fma>
[[gnu::always_inline]] inline TDoublePair StudentExponentOf(long double M, const TDoublePair& LnQ) {
  const double Th = static_cast<double>(M), Tl = static_cast<double>(M - Th);
  const TDoublePair Product = ExactProduct<Fma>(Th, LnQ.Hi);
  return {Product.Hi, Product.Lo + (Th * LnQ.Lo + Tl * LnQ.Hi)};
}

template <bool Fma>
[[gnu::always_inline]] inline TStudentExponent StudentExponentPartsOf(double T, double DF, long double M) {
  const TDoublePair LnQ = StudentLnQ<Fma>(T, DF);
  return {StudentExponentOf<Fma>(M, LnQ), LnQ};
}

// e^(C - M ln(1 + t^2 / DF)), the exponent kept in doubles to the exponential (ExpOfLeadLess):
// through StudentExponentParts its pair came back in the extended format, through memory, and went
// on to the exponential in doubles again (t below 30 DF at P = 1e-100 about a fifth less time).
template <bool Fma>
[[gnu::always_inline]] inline long double StudentPowerOf(double T, double DF, long double M, long double C) {
  return ExpOfLeadLess(C, StudentExponentOf<Fma>(M, StudentLnQ<Fma>(T, DF)));
}

#if defined(__x86_64__)
[[gnu::target("fma"), gnu::noinline]] TStudentExponent StudentExponentPartsFma(double T, double DF, long double M) {
  return StudentExponentPartsOf<true>(T, DF, M);
}
#endif

}  // namespace

[[gnu::noinline]] TStudentExponent StudentExponentParts(double T, double DF, long double M) {
#if defined(__x86_64__)
  if (HasFmaUnit()) return StudentExponentPartsFma(T, DF, M);
#endif
  return StudentExponentPartsOf<false>(T, DF, M);
}

namespace {

#if defined(__x86_64__)
[[gnu::target("fma"), gnu::noinline]] long double StudentPowerFma(double T, double DF, long double M, long double C) {
  return StudentPowerOf<true>(T, DF, M, C);
}
#endif

}  // namespace

[[gnu::noinline]] long double StudentPower(double T, double DF, long double M, long double C) {
#if defined(__x86_64__)
  if (HasFmaUnit()) return StudentPowerFma(T, DF, M, C);
#endif
  return StudentPowerOf<false>(T, DF, M, C);
}

namespace {

// M ln V for V a double or a pair (its head normal) as Hi + Lo, ln V by LnOfPair and M times its
// head exactly: two doubles (not normalized), which come back in registers (ScaledLnPair), or the
// extended pair of their sum (ScaledLn).
template <bool Fma>
[[gnu::always_inline]] inline TDoublePair ScaledLnOf(double M, const TDoublePair& V) {
  const TDoublePair L = LnOfPair<Fma>(V);
  const TDoublePair Product = ExactProduct<Fma>(M, L.Hi);
  return {Product.Hi, Product.Lo + M * L.Lo};
}

#if defined(__x86_64__)
[[gnu::target("fma"), gnu::noinline]] TDoublePair ScaledLnOfFma(double M, const TDoublePair& V) {
  return ScaledLnOf<true>(M, V);
}
#endif

}  // namespace

[[gnu::noinline]] TDoublePair ScaledLnPair(double M, const TDoublePair& V) {
#if defined(__x86_64__)
  if (HasFmaUnit()) return ScaledLnOfFma(M, V);
#endif
  return ScaledLnOf<false>(M, V);
}

namespace {

// u = T S, T = A + (B - 1)/2 and S = -ln(1 - V), the exponent of the expansion of a large shape A
// and a small B (LargeShapeTails) at the large one's variable 1 - V (V exact), as Hi + Lo: T as a
// pair from A + B/2 and -1/2, each sum exact, S from BetaRestTerm's pair at q = 1 - V
// (V + (q - 1 - ln q)).
template <bool Fma>
[[gnu::always_inline]] inline TLongPair ExpansionExponentOf(double A, double B, double V) {
  const TDoublePair Head = TwoSumD(A, B / 2.0), Whole = TwoSumD(Head.Hi, -0.5);
  const TDoublePair T = {Whole.Hi, Whole.Lo + Head.Lo};
  const TDoublePair Q = TwoSumD(1.0, -V);
  const TDoublePair Rest = BetaRestTerm<Fma>(1.0, {-V, 0.0}, Q);
  const TDoublePair S = TwoSumD(V, Rest.Hi);
  const double SLo = S.Lo + Rest.Lo;
  const TDoublePair Product = ExactProduct<Fma>(T.Hi, S.Hi);
  const double Low = Product.Lo + (T.Hi * SLo + T.Lo * S.Hi);
  return PairOf(Product.Hi, Low);
}

#if defined(__x86_64__)
[[gnu::target("fma"), gnu::noinline]] TLongPair ExpansionExponentFma(double A, double B, double V) {
  return ExpansionExponentOf<true>(A, B, V);
}
#endif

}  // namespace

[[gnu::noinline]] TLongPair ExpansionExponent(double A, double B, double V) {
#if defined(__x86_64__)
  if (HasFmaUnit()) return ExpansionExponentFma(A, B, V);
#endif
  return ExpansionExponentOf<false>(A, B, V);
}

long double ExtendedLog(double X) { return LogExtended(X); }

TDoublePair LogPairOf(double X) {
  // A subnormal X scaled into the normal range (exactly), its log taken back by 54 ln 2.
  const bool Subnormal = X < DBL_MIN;
  if (Subnormal) X *= 0x1p54;
  const auto [K0, Scale, Row] = LogRowOf(X);
  const int K = Subnormal ? K0 - 54 : K0;
  // ln X = k ln 2 + ln c + ln(1 + t), c = j / 256 the row's centre, t = (m - c) / c with m - c
  // exact and |t| <= 1/362; t's rounding (2^-61.5 at most) the largest error. ln(1 + t) - t to t^7
  // (the next term below 2^-71), by Estrin's scheme.
  const double T = (X * Scale - LogCentre[Row]) * LogCentreInverse[Row], T2 = T * T;
  const double Series = -T2 * (((0.5 - T * (1.0 / 3)) + T2 * (0.25 - T * 0.2)) + (T2 * T2) * (1.0 / 6 - T * (1.0 / 7)));
  const TDoublePair LnC = LnOfCentre(K, Row), Head = TwoSumD(LnC.Hi, T);
  // (Normalized: LnC.Lo reaches 2^-23.)
  return TwoSumD(Head.Hi, Head.Lo + (LnC.Lo + Series));
}
long double SplitLog(double X) { return LogSplit(X); }
long double ExpToDouble(long double E) { return ExpL(E); }
