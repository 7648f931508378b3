#include "qxBetaAsymptotic.h"

#include <cmath>
#include <memory>

#include "qxScaledErfc.h"
#include "qxShapeSlot.h"

namespace {

constexpr int ExpansionTerms = TqxBetaExpansion::Terms;
constexpr long double ExpansionSqrtPiOver2 = 0xe.2dfc48da77b553dp-4L;

// V(zeta) solves zeta (1 + D1 V - D2 V^2) = V dV/dzeta, V(0) = 0, V'(0) = 1, with
// D1 = (B - A) sqrt(2 / (A B r)) and D2 = 2 / r (from d(eta^2 / 2) = (x0 / x - y0 / (1 - x)) dx in
// the deviation's own units). Its Taylor coefficients follow one from the others without a
// series reversion: at zeta^n, (n + 1) v_n = D1 v_(n-1) - D2 (V^2)_(n-1) - sum_(j=2..n-1)
// (n + 1 - j) v_j v_(n+1-j). G = zeta / V is the reciprocal of sum v_(m+1) zeta^m. The factor:
// sqrt(pi) e^beta = integral e^-w^2 G(w) dw over the line = sum_m g_2m Gamma(m + 1/2).
void ExpansionCoefficients(TqxBetaExpansion& E) {
  const long double Al = E.A, Bl = E.B, R = Al + Bl;
  const long double D1 = (Bl - Al) * std::sqrt(2.0L / (Al * Bl * R)), D2 = 2.0L / R;
  long double* V = E.Dev;
  V[0] = 0.0L;
  V[1] = 1.0L;
  for (int N = 2; N <= ExpansionTerms + 1; ++N) {
    long double Square = 0.0L, Cross = 0.0L;
    for (int J = 1; J <= N - 2; ++J) Square += V[J] * V[N - 1 - J];
    for (int J = 2; J <= N - 1; ++J) Cross += (N + 1 - J) * V[J] * V[N + 1 - J];
    V[N] = (D1 * V[N - 1] - D2 * Square - Cross) / (N + 1);
  }
  long double* G = E.Coef;
  G[0] = 1.0L;
  for (int N = 1; N <= ExpansionTerms; ++N) {
    long double Sum = 0.0L;
    for (int J = 1; J <= N; ++J) Sum += V[J + 1] * G[N - J];
    G[N] = -Sum;
  }
  // Gamma(m + 1/2) / sqrt(pi) = (2m - 1)!! / 2^m.
  long double Total = 0.0L, Moment = 1.0L;
  for (int M = 0; 2 * M <= ExpansionTerms; ++M) {
    Total += G[2 * M] * Moment;
    Moment *= M + 0.5L;
  }
  E.Scale = InvSqrtPiL / Total;
  E.LnPreScale = std::log(E.Scale * std::sqrt(Al * Bl / (2.0L * R)));
}

}  // namespace

const TqxBetaExpansion& BetaExpansionOf(double A, double B) {
  // On the heap: 32 entries of 1 kB would weigh on every thread's static storage.
  thread_local std::unique_ptr<TqxBetaExpansion[]> Cache;
  if (!Cache) Cache = std::make_unique<TqxBetaExpansion[]>(32);
  TqxBetaExpansion& E = Cache[PairSlot<5>(A, B)];
  if (E.A != A || E.B != B) {
    E.A = A;
    E.B = B;
    ExpansionCoefficients(E);
  }
  return E;
}

bool BetaExpansionIntegral(const TqxBetaExpansion& Expansion, long double Z, long double E, bool Lower,
                           long double& Integral) {
  const long double* G = Expansion.Coef;
  // Against the moments J_k = integral_Z^inf w^k e^-w^2 dw: J_0 = sqrt(pi) / 2 E e^(Z^2) erfc(Z),
  // J_1 = E / 2, J_k = (k - 1) / 2 J_(k-2) + Z^(k-1) E / 2, every one positive. G(-w) changes the
  // sign of the odd coefficients.
  const long double Sign = Lower ? -1.0L : 1.0L;
  long double Even = ExpansionSqrtPiOver2 * E * ScaledErfc(Z), Odd = 0.5L * E, Power = Odd;
  long double Sum = Even + Sign * G[1] * Odd;
  long double Half = 0.5L;  // (K - 1) / 2
  for (int K = 2; K < ExpansionTerms; K += 2, Half += 1.0L) {
    Power *= Z;
    Even = Half * Even + Power;
    Power *= Z;
    Odd = (Half + 0.5L) * Odd + Power;
    const long double TermEven = G[K] * Even, TermOdd = Sign * G[K + 1] * Odd;
    Sum += TermEven + TermOdd;
    // The terms fall geometrically: a pair below 1e-21 of the sum leaves the rest below that.
    if (std::fabs(TermEven) + std::fabs(TermOdd) <= 1e-21L * Sum) {
      Integral = Sum;
      return Sum > 0.0L;
    }
  }
  return false;
}

bool BetaExpansionDeviation(const TqxBetaExpansion& Expansion, double Z0, bool Lower, double& V) {
  const long double* G = Expansion.Coef;
  // With Z = Z0 + d, erfc(Z0 + d) = erfc(Z0) - 2 / sqrt(pi) e^-Z0^2 (d - Z0 d^2 + ...) and
  // J_k(Z0 + d) = J_k(Z0) - d Z0^k e^-Z0^2 + ...: the expanded tail equals its leading term at Z0
  // where d G(+-Z0) - Z0 d^2 = S = sum_k>=1 c_k J_k(Z0) e^Z0^2 (c_k the signed coefficients), to
  // O(r^-3/2). In double: the start needs no more.
  const double Sign = Lower ? -1.0 : 1.0;
  double Even = 0.886226925452758014 * std::erfc(Z0) * std::exp(Z0 * Z0), Odd = 0.5, Power = 0.5;
  double S = Sign * static_cast<double>(G[1]) * Odd, GZ = 1.0 + Sign * static_cast<double>(G[1]) * Z0, ZK = Z0;
  bool Settled = false;
  for (int K = 2; K < ExpansionTerms && !Settled; K += 2) {
    Power *= Z0;
    Even = (K - 1) * 0.5 * Even + Power;
    Power *= Z0;
    Odd = K * 0.5 * Odd + Power;
    const double Ge = static_cast<double>(G[K]), Go = Sign * static_cast<double>(G[K + 1]);
    S += Ge * Even + Go * Odd;
    ZK *= Z0;
    GZ += Ge * ZK;
    ZK *= Z0;
    GZ += Go * ZK;
    Settled = std::fabs(Ge * Even) + std::fabs(Go * Odd) <= 1e-17;  // S shifts Z0, of order 1
  }
  if (!Settled || !(GZ > 0.5)) return false;
  const double D = S / GZ + Z0 * S * S / (GZ * GZ * GZ);
  const double Zeta = Lower ? -(Z0 + D) : Z0 + D;
  // V(zeta), to where two terms in a row fall below 1e-17 of the sum.
  double Sum = 0.0, ZetaPower = 1.0, Last = 1.0;
  for (int M = 1; M <= ExpansionTerms + 1; ++M) {
    ZetaPower *= Zeta;
    const double Term = static_cast<double>(Expansion.Dev[M]) * ZetaPower;
    Sum += Term;
    if (std::fabs(Term) + Last <= 1e-17 * std::fabs(Sum)) {
      V = Sum;
      return std::isfinite(V);
    }
    Last = std::fabs(Term);
  }
  return false;
}
