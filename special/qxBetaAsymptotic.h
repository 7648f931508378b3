#pragma once
// The regularized incomplete beta function I_x(A, B) of two large shapes about the mean, by its
// uniform asymptotic expansion in the error function (Temme's; DiDonato and Morris' BASYM sums
// the same series), and the start of its inversion from the same coefficients.
//
// With r = A + B, x0 = A / r, y0 = B / r and the deviation eta of x from the mean given by
//   eta^2 / 2 = -(x0 ln(x / x0) + y0 ln((1 - x) / y0)),  sign(eta) = sign(x - x0),
// the integral of I_x becomes, with zeta = eta sqrt(r / 2),
//   I_x(A, B) = e^-beta / sqrt(pi) integral_-inf^zeta e^-w^2 G(w) dw,
// beta = mu(A) + mu(B) - mu(r) (mu Stirling's remainder), G = zeta / V, and
// V = (x - x0) r / sqrt(2 A B / r) the deviation of x in the same units. G(0) = 1 and its Taylor
// coefficients fall like (2 pi min(A, B))^(-k/2): summed term by term against the incomplete
// moments of e^-w^2, a dozen give a tail within a few standard deviations of the mean to the
// extended format's precision at shapes of 1000, fewer at larger shapes. Over the whole line the
// same sum gives sqrt(pi) e^beta, the factor, to O(min(A, B)^-17) (Scale takes it from
// Stirling's series of beta, which needs no coefficient).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "qxScaledErfc.h"

// What the expansion keeps of a pair of shapes: the Taylor coefficients V(zeta) = sum Dev[m]
// zeta^m and G(zeta) = sum g_k zeta^k, the factor e^-beta / sqrt(pi) (Scale) and
// ln(Scale sqrt(A B / (2 r))) (LnPreScale: x^A y^B / B(A, B) = e^(LnPreScale - zeta^2)). Both
// series' coefficients are polynomials in D1 and D2 (below) whose own coefficients hold for every
// pair: each is summed from those where it is first needed (CoefCount of G's so far, DevCount of
// V's, LnPreScale only where HasLnPreScale), always the one way, so that what a cache entry held
// before changes no result.
struct TqxBetaExpansion {
  // Where the callers sum it (zeta^2 <= min(A, B) / 25) 22 terms reach 1e-21 at the most (mpmath)
  // from shapes of 100 on; the probabilities' tails sum it from shapes of 20 on, where it takes
  // up to SumTerms of G's coefficients (the rest of the entry keeps to Terms).
  static constexpr int Terms = 32, SumTerms = 48;
  double A = -1.0, B = -1.0;
  long double Dev[Terms + 2];
  // g_0..g_2 in the extended format (Lead) and every g_k in double (Coef), in which g_3 on are
  // made: a store and a load of each in the extended format cost a new pair more than its sums.
  long double Lead[3];
  double Coef[SumTerms + 1];
  long double Scale = 0.0L, LnPreScale = 0.0L;
  int CoefCount = 0, DevCount = 0;
  bool HasLnPreScale = false, HasFar = false;
  // The far tail's polynomial (BetaExpansionFarTail): its coefficients q_m, m < Terms, the first
  // three in the extended format (FarLead), the others in double (Far[m]); FarShort: whether its
  // terms from q_FarShortTerms on stay below 1e-22 of the tail wherever it is summed (shapes of
  // about 20000 and more), so that the sum stops before them.
  static constexpr int FarShortTerms = 16;
  long double FarLead[3];
  double Far[Terms];
  bool FarShort = false;
  // With D1 = (B - A) sqrt(2 / (A B r)) and D2 = 2 / r (double precision): the powers of the
  // ratio D2 / D1^2 where that is at most 1 (RatioOfD2), else of D1^2 / D2, and the scaling of each
  // weight w, D1^w or D2^(w/2) D1^(w mod 2).
  double RatioPower[SumTerms / 2 + 2];
  double Scaling[SumTerms + 2];
  double RatioSquare = 0.0, ScalingStep = 0.0;
  int ScalingCount = 0;  // the scalings made (and the ratio's powers up to half of that)
  bool RatioOfD2 = true;
};

// The expansion of shapes A <= B, both large (the series is asymptotic in 1 / A), from this
// thread's cache of the last 32 pairs, with LnPreScale (BetaExpansionDeviation makes the
// coefficients it reaches). The law of B and A is its mirror: zeta and lambda change sign, and the
// tails their roles.
TqxBetaExpansion& BetaExpansionOf(double A, double B);

// The same entry with Scale and the coefficients Scale needed (a tail's part).
TqxBetaExpansion& BetaExpansionScaleOf(double A, double B);

// LnPreScale of the entry, made where it is first asked for.
long double BetaExpansionLnPreScale(TqxBetaExpansion& Expansion);

// G's coefficients up to g_K (g_3 on in double precision), six more at least than the entry had:
// a tail's sum settles after 9 to 21 of them from shapes of 100 on (more below), and a call per
// coefficient would spill its x87 registers each time. Up to g_Terms at most where K is within
// them (the entry's other parts need no more), else up to g_SumTerms.
void BetaExpansionMakeCoef(TqxBetaExpansion& Expansion, int K);
inline void BetaExpansionEnsureCoef(TqxBetaExpansion& Expansion, int K) {
  if (K >= Expansion.CoefCount) BetaExpansionMakeCoef(Expansion, K);
}

// The last coefficient a tail's sum reaches, by the binary exponent of the smaller shape (those
// of 2^4 to 2^16; the coefficients fall like (2 pi min(A, B))^(-k/2)), two more from Z = 1.5 on:
// where the sums at x drawn from the law settle (beta and F probabilities at shapes from 20 to
// 10^5 new on every call: 99 in 100 from 2^5 on, 8 in 10 below; the others make the rest as they
// reach it). Made in one go for a new pair, where six at a time made a second and a third set
// and coefficients no sum used.
inline int BetaExpansionCoefficientsReached(double Least, long double Z) {
  static constexpr signed char Reached[13] = {29, 25, 21, 19, 17, 15, 13, 13, 13, 11, 11, 11, 9};
  const int Exponent = static_cast<int>(std::bit_cast<std::uint64_t>(Least) >> 52) - 1023;
  return Reached[std::clamp(Exponent, 4, 16) - 4] + (Z >= 1.5L ? 2 : 0);
}

// integral_Z^inf e^-w^2 G(-w) dw (Lower: the tail below the mean, I_x(A, B) = Scale times it) or
// integral_Z^inf e^-w^2 G(w) dw (the tail above), Z = |zeta| >= 0, E = e^-Z^2, to the extended
// format's precision. False where the series does not settle within its terms (Z too far from the
// mean for the shapes).
// The coefficients the sum reaches are made as it goes. Inline, with the scaled erfc (out of line,
// its one caller, the probabilities' tail, passed Z and E to it through memory in the extended
// format, and it passed Z on to the scaled erfc alike; the coefficients' check inline, their
// making out of line).
[[gnu::always_inline]] inline bool BetaExpansionIntegral(TqxBetaExpansion& Expansion, long double Z, long double E,
                                                         bool Lower, long double& Integral) {
  constexpr long double SqrtPiOver2 = 0xe.2dfc48da77b553dp-4L;
  const long double* Lead = Expansion.Lead;
  const double* G = Expansion.Coef;
  // Against the moments J_k = integral_Z^inf w^k e^-w^2 dw: J_0 = sqrt(pi) / 2 E e^(Z^2) erfc(Z),
  // J_1 = E / 2, J_k = (k - 1) / 2 J_(k-2) + Z^(k-1) E / 2, every one positive. G(-w) changes the
  // sign of the odd coefficients. The moments are carried divided by E (which may lie below the
  // doubles) and the sum multiplied by it at the end.
  const long double Sign = Lower ? -1.0L : 1.0L;
  long double Even = SqrtPiOver2 * ScaledErfc(Z), Odd = 0.5L, Power = 0.5L;
  long double Sum = Even + Sign * Lead[1] * Odd;
  // The terms of g_2 and g_3 in the extended format; from g_4 on (g_3 on in double already) they
  // stay below 1e-4 of the sum where the callers sum it (zeta^2 <= min(A, B) / 25), their moments
  // and the sum of them in double precision, which moves the whole by less than 1e-20.
  BetaExpansionEnsureCoef(Expansion, BetaExpansionCoefficientsReached(std::min(Expansion.A, Expansion.B), Z));
  Power *= Z;
  Even = 0.5L * Even + Power;
  Power *= Z;
  Odd = Odd + Power;
  Sum += Lead[2] * Even + Sign * static_cast<long double>(G[3]) * Odd;
  const double Zd = static_cast<double>(Z), SignD = static_cast<double>(Sign), Bound = 1e-21 * static_cast<double>(Sum);
  double EvenD = static_cast<double>(Even), OddD = static_cast<double>(Odd), PowerD = static_cast<double>(Power);
  double Rest = 0.0, Half = 1.5;  // (K - 1) / 2
  for (int K = 4; K < TqxBetaExpansion::SumTerms;) {
    // The pairs of coefficients made, without a call in the loop (its registers spilled around it).
    BetaExpansionEnsureCoef(Expansion, K + 1);
    for (const int End = Expansion.CoefCount - 1; K < End; K += 2, Half += 1.0) {
      PowerD *= Zd;
      EvenD = Half * EvenD + PowerD;
      PowerD *= Zd;
      OddD = (Half + 0.5) * OddD + PowerD;
      const double TermEven = G[K] * EvenD, TermOdd = SignD * G[K + 1] * OddD;
      Rest += TermEven + TermOdd;
      // The terms fall geometrically: a pair below 1e-21 of the sum leaves the rest below that.
      if (std::fabs(TermEven) + std::fabs(TermOdd) <= Bound) {
        Integral = (Sum + static_cast<long double>(Rest)) * E;
        return Integral > 0.0L;
      }
    }
  }
  return false;
}

// Where the far form below serves at the most (its sum's terms then fall by a seventh or more each).
inline constexpr long double BetaFarSpread = 0.13L;

// The tail itself (Scale times the integral above) far from the mean, Z >= 5, to where
// Z^2 <= BetaFarSpread min(A, B): the same sum with the moments unrolled, J_k e^(Z^2) = Z^(k-1) / 2 +
// (k - 1) / 2 J_(k-2) e^(Z^2), so that it reads e^-Z^2 (e^(Z^2) erfc(Z) / 2 + Scale P(+-Z) / 2),
// P(w) = sum_m q_m w^m a polynomial of the pair (Temme's form: the normal tail and a rest), and the
// weight of erfc, sum_m g_2m Gamma(m + 1/2) e^-beta / sqrt(pi), taken as the exact 1 it tends to.
// Its terms, evaluated side by side, take the place of the moments' chain, one step after the
// other, whose length grew with Z. Z2 = Z^2 (the exponent Z came from), E = e^-Z^2.
bool BetaExpansionFarTail(TqxBetaExpansion& Expansion, long double Z, long double Z2, long double E, bool Lower,
                          long double& Tail);

// The start of the inversion: Z0 with erfc(Z0) / 2 = e^beta P, P the tail on the Lower side (or
// the upper), the leading term's root. The expanded tail's root Z = Z0 + d to O(r^-3/2), and V at
// zeta = -Z (Lower) or Z: the quantile is x = x0 + sqrt(2 A B / r) V / r. False where the series
// does not settle.
// The coefficients of G and V the sums reach are made as they go.
bool BetaExpansionDeviation(TqxBetaExpansion& Expansion, double Z0, bool Lower, double& V);
