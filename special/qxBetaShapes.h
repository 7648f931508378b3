#pragma once
// What the beta and gamma tails keep of their shapes alone: log-gammas of a shape, -ln B and
// 1 / B of a pair, and the per-thread cache of pairs that holds them.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "qxBetaGammaExpansion.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxShapeSlot.h"
#include "qxStirling.h"

inline long double LnGammaL(long double X) {
  int Sign = 0;
  return lgammal_r(X, &Sign);
}

// Stirling's remainder ln Gamma(Z) - ((Z - 1/2) ln Z - Z + ln sqrt(2 pi)), Z > 0.
inline long double StirlingRest(long double Z) {
  if (Z < 20.0L) return LnGammaL(Z) - ((Z - 0.5L) * std::log(Z) - Z + LnSqrt2Pi);
  return StirlingSeries(1.0L / Z);
}

// StirlingRest with its series inline where Z is 20 or more (the same number): a new pair's
// -ln B and the constants of a large shape against a small one take it twice each, and out of
// line the extended argument and result went through memory around every call (-ln B of a
// shape below 20 against one of 20 and more, at the pairs a new pair on every call draws, about
// 15 % faster; the same bits).
inline long double StirlingRestInline(long double Z) { return Z < 20.0L ? StirlingRest(Z) : StirlingSeries(1.0L / Z); }

// 1 / Gamma(1 + F) for |F| <= 1/2 (an entire function): its interpolant of degree 18 at the
// Chebyshev points (mpmath), within 1.2e-20 of it with these coefficients; the terms from F^8 on,
// below 3e-5 of it, in double.
inline long double InvGammaOnePlus(long double F) {
  constexpr long double Lead[8] = {
      0x8000000000000000p-63L,  0x93c467e37db0c7a5p-64L, -0xa7e7a01357d16e76p-64L, -0xac0af47d13823eecp-68L,
      0xaa891905a1fdf302p-66L, -0xacd7881e1a0466c2p-68L, -0x9da5794241f15a96p-70L, 0xec8ce293fad87b4bp-71L,
  };
  constexpr double Tail[11] = {
      -0x1.317112ce398a3p-10, -0x1.c364fe6e52681p-13, 0x1.0c8a78cd48d03p-13, -0x1.51ce8b32621dep-16,
      -0x1.4fad40426802dp-20, 0x1.30252191ac94ap-20,  -0x1.b998bb55adf72p-23, 0x1.a3f55adf40602p-28,
      0x1.57e30d9e268bcp-28,  -0x1.420d5c4880c1cp-30, 0x1.b7866bf2002fep-34,
  };
  const double Fd = static_cast<double>(F), F2 = Fd * Fd;
  // The tail in two interleaved halves (even and odd powers).
  const double Even = Tail[0] + F2 * (Tail[2] + F2 * (Tail[4] + F2 * (Tail[6] + F2 * (Tail[8] + F2 * Tail[10]))));
  const double Odd = Tail[1] + F2 * (Tail[3] + F2 * (Tail[5] + F2 * (Tail[7] + F2 * Tail[9])));
  const long double T = Even + Fd * Odd;
  const long double High = Lead[4] + F * (Lead[5] + F * (Lead[6] + F * (Lead[7] + F * T)));
  return Lead[0] + F * (Lead[1] + F * (Lead[2] + F * (Lead[3] + F * High)));
}

// Gamma(X) = Gamma(1 + F) (X - 1) (X - 2) ... (X - N + 1), N the whole number nearest X and
// F = X - N (Gamma(1 + X) / X below 1/2), as Product / Inv with Inv = 1 / Gamma(1 + F) (times X
// below 1/2), for 2^-5 <= X <= 64 with at most 62 significant bits: every factor is exact, and the
// product runs in two chains.
struct TGammaParts {
  long double Inv, Product;
};
// (X - 1) (X - 2) ... (X - Count), each factor exact where X has at most 62 significant bits and
// lies within 64 of the factors, in two products side by side, each rounded once a factor.
inline long double StepsProduct(long double X, int Count) {
  // The factors counted down in the extended format (converting a count costs a trip through memory).
  long double P0 = 1.0L, P1 = 1.0L, U = X - 1.0L, V = X - 2.0L;
  int J = 1;
  for (; J + 1 <= Count; J += 2) {
    P0 *= U;
    P1 *= V;
    U -= 2.0L;
    V -= 2.0L;
  }
  if (J <= Count) P0 *= U;
  return P0 * P1;
}

// N, the whole number nearest X (through a double: the extended format's conversion to a whole
// number reloads the control word).
inline int PartsWhole(long double X) { return static_cast<int>(static_cast<double>(X) + 0.5); }

// The parts from N and InvF = InvGammaOnePlus(X - N), made apart so that a caller can run the
// polynomials of several shapes side by side before the products' loops.
inline TGammaParts GammaParts(long double X, int N, long double InvF) {
  if (N == 0) return {InvF * X, 1.0L};
  return {InvF, StepsProduct(X, N - 1)};
}

// The least shape that goes by GammaParts (its sum with a shape below 20 is then exact in the
// extended format).
inline constexpr long double MinPartsShape = 0x1p-5L;

// ---- Per pair of shapes ---------------------------------------------------------------------
// What the beta tails need of their shapes alone: -ln B(A, B) (three extended log-gammas, more
// than a whole tail costs) and the coefficients of the first steps of the continued fraction of
// I_x(A, B) at x = 1. Callers run through vectors, tables and quantile iterations at a few pairs,
// so each thread keeps the last 256 pairs in a direct-mapped cache (qxShapeSlot.h): a mixed
// quantile benchmark of 64 pairs, in 64 slots, recomputed -ln B on 41 % of its calls. (The upper
// tail's fraction is that of I_y(B, A): the pair (B, A).)
inline constexpr int TabledSteps = 24;
inline constexpr int PairSlotBits = 8;

struct TBetaShapes {
  double A = -1.0, B = -1.0;
  bool HasLn = false;
  long double Ln = 0.0L;  // -ln B(A, B); ln Gamma(A) for B = 0
  // 1 / B(A, B) for the tails' prefactor (CachedInvB).
  bool HasInvB = false;
  long double InvB = 0.0L;
  // d(2m) = m (B - m) / ((A + 2m - 1)(A + 2m)) in Table[m - 1], d(2m + 1) = -(A + m)(A + B + m) /
  // ((A + 2m)(A + 2m + 1)) in Table[TabledSteps + m - 1], for m up to Filled: made as the fraction
  // first reaches each step (most settle in a few), allocated for the entries that use it, and
  // kept by the entry's later pairs. Each quotient is taken as it stands: with one division for
  // the two, 39 of 92,000 probabilities of beta and F laws (shapes 1.5 to 1e5) came out otherwise,
  // 13 of them correctly rounded against 19 (mpmath).
  int Filled = 0;
  std::unique_ptr<long double[]> Table;
  // The constants of the expansion for a large shape A and a small one B (LargeShapeTails), its
  // coefficients d_n allocated likewise.
  bool HasExpansion = false, HasLnGammaB1 = false;
  long double K = 0.0L, LnRB = 0.0L, LnGammaB1 = 0.0L;
  TqxBetaGammaTerms Terms;
  std::unique_ptr<long double[]> SinhPower;
  // The log of the prefactor's part of two large shapes that depends on them alone
  // (CentralPrefactor): a log, three series and a division, a sixth of a far tail's cost.
  bool HasCentralLn = false;
  long double CentralLn = 0.0L;
};

inline TBetaShapes& ShapesOf(double A, double B) {
  // On the heap: 256 entries would weigh on every thread's static storage.
  thread_local std::unique_ptr<std::array<TBetaShapes, 1 << PairSlotBits>> Cache;
  if (!Cache) Cache = std::make_unique<std::array<TBetaShapes, 1 << PairSlotBits>>();
  TBetaShapes& E = (*Cache)[PairSlot<PairSlotBits>(A, B)];
  if (E.A != A || E.B != B) {
    E.A = A;
    E.B = B;
    E.HasLn = E.HasExpansion = E.HasCentralLn = E.HasInvB = false;
    E.Filled = 0;
  }
  return E;
}

// ln Gamma(A) of a shape below 20 by LnGammaNearTwo and exact steps; elsewhere the library's.
long double LnGammaOfShape(double A);

// Whether 1 / B(A, B) goes by GammaParts: two shapes below 20, the smaller from MinPartsShape on
// (a shape of 1/2, Student's t, keeps ln sqrt(pi)).
inline bool PartsShapes(double A, double B) {
  const double Sa = std::min(A, B);
  return std::max(A, B) < 20.0 && Sa >= MinPartsShape && Sa != 0.5;
}

// 1 / B(A, B) = Gamma(A + B) / (Gamma(A) Gamma(B)) for PartsShapes, a quotient of exact factors
// by GammaParts. The three polynomials first, side by side, then the products: each polynomial is
// a chain of dependent steps, and each product's loop ends on a branch that a new pair
// mispredicts, behind which a later chain would start only once it resolved (the same numbers
// either way).
inline long double InvBetaByParts(double A, double B) {
  const long double Sa = std::min(A, B), Lb = std::max(A, B), C = Sa + Lb;
  const int Na = PartsWhole(Sa), Nb = PartsWhole(Lb), Nc = PartsWhole(C);
  const long double Ia = InvGammaOnePlus(Sa - Na), Ib = InvGammaOnePlus(Lb - Nb), Ic = InvGammaOnePlus(C - Nc);
  const TGammaParts Ga = GammaParts(Sa, Na, Ia), Gb = GammaParts(Lb, Nb, Ib), Gc = GammaParts(C, Nc, Ic);
  return Gc.Product * Ga.Inv * Gb.Inv / (Gc.Inv * Ga.Product * Gb.Product);
}

// -ln B(A, B). Large shapes go through Stirling's form, so that no two log-gammas of size
// A ln A cancel. Two shapes below 20 take 1 / B(A, B) itself by GammaParts: one log of a quotient
// of exact factors, where three log-gammas (each rounded at the size of ln Gamma(A + B), up to
// 106) cancelled, at a fraction of their cost. (A shape of 1/2, Student's t, keeps ln sqrt(pi).)
inline long double LnInvBeta(double A, double B) {
  const long double Sa = std::min(A, B), Lb = std::max(A, B), C = Sa + Lb;
  // Lb ln(C / Lb) as Lb log1p(Sa / Lb): C / Lb, rounded near 1, had put up to Lb 2^-65 into -ln B
  // (1.3 at Lb = 5e19, Sa = 47.5), and the quantiles' steps, which take their density from it, had
  // stopped short of the root (F quantiles at numerator degrees of freedom from about 1e15).
  if (Sa >= 20.0L)
    return Sa * std::log(C / Sa) + Lb * std::log1p(Sa / Lb) + 0.5L * std::log(Sa / C * Lb) - LnSqrt2Pi -
           StirlingRest(Sa) - StirlingRest(Lb) + StirlingRest(C);
  // ln Gamma(C) - ln Gamma(Lb) by Stirling, ln Gamma(Sa) by LnGammaOfShape (the library's extended
  // log1p and log-gamma took a tenth of a tail's cost at a new pair, and rounded no better).
  if (Lb >= 20.0L) {
    // ln Gamma(Sa) first, while nothing else is live: called between the other terms, it had them
    // stored and reloaded in the extended format around the call.
    const long double LnGammaSa = LnGammaOfShape(static_cast<double>(Sa));
    // (Stirling's series inline: C and Lb are 20 or more.)
    const long double Rest = ((Lb - 0.5L) * Log1pExtended(Sa / Lb) - Sa) +
                             (StirlingSeries(1.0L / C) - StirlingSeries(1.0L / Lb)) - LnGammaSa;
    if (!(C < 0x1p1022L)) return Sa * std::log(C) + Rest;
    // Sa ln C, the largest term (up to 20 ln C), carried beyond the extended format: ln C from its
    // parts with their head's rounding kept apart (Dekker's sum: k ln 2 outweighs ln c from C = 16
    // on), and the head's first 11 bits, whose product by Sa is exact (Veltkamp's split), apart.
    // The library's logl rounded ln C before it took up to 20 times its error: of 5,000 such pairs
    // -ln B came out within 1.3e-17 at 99 % (at most 3.0e-17), now within 5.6e-18 (1.4e-17), and
    // about a tenth cheaper; of 2 million beta probabilities of such pairs the 9,198 it moved are
    // correctly rounded at 6,152 points against 2,998 (mpmath).
    const TLogParts L = LogParts(C);
    const long double Head = L.Whole + L.Table, Lost = L.Table - (Head - L.Whole);
    const long double Cut = Head * (0x1p53L + 1.0L), Lead = Cut - (Cut - Head);
    return Sa * Lead + ((Sa * (Head - Lead) + Sa * ((L.Near + L.Far) + Lost)) + Rest);
  }
  if (PartsShapes(A, B)) return LogExtended(InvBetaByParts(A, B));
  // A shape below MinPartsShape: ln Sa - ln(Sa B(Sa, Lb)), the latter from parts of Sa's size, in
  // place of three library log-gammas (a third of such a pair's probability).
  if (Sa < MinPartsShape) return LogExtended(Sa) - ShapeLnTimesBeta(static_cast<double>(Sa), static_cast<double>(Lb));
  return LnGammaL(C) - (Sa == 0.5L ? LnSqrtPi : LnGammaL(Sa)) - LnGammaL(Lb);
}

// -ln B(A, B) (B = 0: ln Gamma(A)), kept per pair.
inline long double CachedLn(double A, double B) {
  TBetaShapes& E = ShapesOf(A, B);
  if (!E.HasLn) {
    E.Ln = B == 0.0 ? LnGammaOfShape(A) : LnInvBeta(A, B);
    E.HasLn = true;
  }
  return E.Ln;
}

// 1 / B(A, B) of a pair not yet in the cache.
long double InvBOfNewPair(double A, double B);

inline long double CachedInvB(double A, double B) {
  TBetaShapes& E = ShapesOf(A, B);
  if (!E.HasInvB) {
    E.InvB = InvBOfNewPair(A, B);
    E.HasInvB = true;
  }
  return E.InvB;
}

// ln Gamma(1 + A), A >= 0. Below MaxSmallShape by its series -gamma A + sum_k (-1)^k zeta(k) A^k / k:
// below 2^-11 (where 1 + A would drop A's last bits in the extended format) eight terms, the first
// left out below 1e-26 of the sum, and on to MaxSmallShape eighteen, below 2e-23 of it (the
// library's log-gamma had been a tenth of a small shape's probability). Beyond, the library's.
inline long double LnGammaOnePlus(long double A) {
  if (!(A < MaxSmallShape)) return LnGammaL(1.0L + A);
  constexpr long double C[] = {
      -0.577215664901532860606512090082L, 0.822467033424113218236207583323L,  -0.40068563438653142846657938717L,
      0.270580808427784547879000924135L,  -0.207385551028673985266273097291L, 0.169557176997408189952419654965L,
      -0.14404989676884611811997107855L,  0.125509669524743042422335654814L,  -0.111334265869564690490872529915L,
      0.10009945751278180853371459589L,   -0.0909540171458290422326092984115L, 0.0833538405461090040248864998373L,
      -0.0769325164113521914728270643482L, 0.0714329462953613360592327532218L, -0.0666687058824204680329034485674L,
      0.062500955141213040741983285718L,  -0.0588239786586845823389572706055L, 0.0555557676274036111022142478691L};
  if (A < 0x1p-11L) {
    long double Sum = C[7];
    for (int K = 6; K >= 0; --K) Sum = C[K] + A * Sum;
    return A * Sum;
  }
  // The even and the odd terms side by side, each by Horner's rule in A^2 (each one's terms of
  // one sign).
  const long double A2 = A * A;
  long double Even = C[16], Odd = C[17];
  for (int K = 14; K >= 0; K -= 2) {
    Even = C[K] + A2 * Even;
    Odd = C[K + 1] + A2 * Odd;
  }
  return A * (Even + A * Odd);
}
