// The uniform asymptotic expansion of I_x(A, B) about the mean of two large shapes: its
// coefficients and sums per pair, the far form, and the start of its inversion.
#include "qxBetaAsymptotic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "qxScaledErfc.h"
#include "qxShapeSlot.h"
#include "qxStirling.h"

namespace {

constexpr int ExpansionTerms = TqxBetaExpansion::Terms, SumTerms = TqxBetaExpansion::SumTerms;

// V(zeta) solves zeta (1 + D1 V - D2 V^2) = V dV/dzeta, V(0) = 0, V'(0) = 1, with
// D1 = (B - A) sqrt(2 / (A B r)) and D2 = 2 / r (from d(eta^2 / 2) = (x0 / x - y0 / (1 - x)) dx in
// the deviation's own units). Its Taylor coefficients follow one from the others without a
// series reversion: at zeta^n, (n + 1) v_n = D1 v_(n-1) - D2 (V^2)_(n-1) - sum_(j=2..n-1)
// (n + 1 - j) v_j v_(n+1-j). G = zeta / V is the reciprocal of sum v_(m+1) zeta^m. The factor:
// sqrt(pi) e^beta = integral e^-w^2 G(w) dw over the line = sum_m g_2m Gamma(m + 1/2).
//
// Weighing D1 as 1 and D2 as 2, v_n is a polynomial of weight n - 1 and g_k one of weight k:
// sum_j c_j D1^(w - 2j) D2^j, j = 0..w/2, with coefficients that hold for every pair of shapes
// (their terms share one sign: nothing cancels). The recurrences run once on those coefficients;
// a pair then sums each of its own coefficients from them, in double precision from g_3 and v_3
// on (their terms stay below 1/1000 of the sums they enter), g_0..g_2 in the extended format.

// The coefficients by the power of the pair's ratio they multiply (below): in the form in
// q = D2 / D1^2, Q[j][w] = c_j of weight w; in the form in p = D1^2 / D2, P[j][w] = c_(w/2 - j);
// zero where j > w/2. G's g_k at w = k, V's v_n at w = n - 1. Stored by pairs of weights 2i and
// 2i + 1, which take the same powers j = 0..i: Q[i][j] holds Q[j][2i] and Q[j][2i + 1] side by side,
// so that a pair's sums for the two weights run in the two halves of one vector register.
constexpr int RatioPowers = SumTerms / 2 + 1;
constexpr int WeightColumns = SumTerms + 2;
constexpr int WeightPairs = WeightColumns / 2;
using TWeightPair = double __attribute__((vector_size(16)));

// (Three rows of zeros past the last pair: WeightSums reads up to three beside the last pair's.)
struct TBetaExpansionTables {
  TWeightPair GQ[WeightPairs + 3][RatioPowers] = {}, GP[WeightPairs + 3][RatioPowers] = {};
  TWeightPair VQ[WeightPairs + 3][RatioPowers] = {}, VP[WeightPairs + 3][RatioPowers] = {};
};

// R (of weight Wp + Wq, or 2 more where Shift: the product times D2) += Factor P Q.
void AddWeightProduct(const long double* P, int Wp, const long double* Q, int Wq, long double Factor, long double* R,
                      int Shift) {
  for (int I = 0; I <= Wp / 2; ++I)
    for (int J = 0; J <= Wq / 2; ++J) R[I + J + Shift] += Factor * P[I] * Q[J];
}

// Made once, on first use, in the extended format: the same numbers for every thread and call.
const TBetaExpansionTables& BetaExpansionTables() {
  static const TBetaExpansionTables Tables = [] {
    // The W/2 + 1 coefficients of weight W at WeightOffset(W) of a flat table.
    const auto WeightOffset = [](int W) { return W % 2 ? (W / 2 + 1) * (W / 2 + 1) : W / 2 * (W / 2 + 1); };
    const int Size = WeightOffset(SumTerms + 2);
    std::vector<long double> V(static_cast<std::size_t>(Size)), G(static_cast<std::size_t>(Size));
    const auto Vn = [&](int N) { return V.data() + WeightOffset(N - 1); };
    const auto Gk = [&](int K) { return G.data() + WeightOffset(K); };
    Vn(1)[0] = 1.0L;
    for (int N = 2; N <= SumTerms + 1; ++N) {
      long double* R = Vn(N);
      for (int J = 0; J <= (N - 2) / 2; ++J) R[J] += Vn(N - 1)[J];  // D1 v_(N-1)
      for (int J = 1; J <= N - 2; ++J) AddWeightProduct(Vn(J), J - 1, Vn(N - 1 - J), N - 2 - J, -1.0L, R, 1);
      for (int J = 2; J <= N - 1; ++J)
        AddWeightProduct(Vn(J), J - 1, Vn(N + 1 - J), N - J, -static_cast<long double>(N + 1 - J), R, 0);
      for (int J = 0; J <= (N - 1) / 2; ++J) R[J] /= N + 1;
    }
    Gk(0)[0] = 1.0L;
    for (int N = 1; N <= SumTerms; ++N)
      for (int J = 1; J <= N; ++J) AddWeightProduct(Vn(J + 1), J, Gk(N - J), N - J, -1.0L, Gk(N), 0);
    TBetaExpansionTables T;
    for (int W = 0; W <= SumTerms; ++W)
      for (int J = 0; J <= W / 2; ++J) {
        T.GQ[W / 2][J][W % 2] = static_cast<double>(Gk(W)[J]);
        T.GP[W / 2][W / 2 - J][W % 2] = static_cast<double>(Gk(W)[J]);
        T.VQ[W / 2][J][W % 2] = static_cast<double>(Vn(W + 1)[J]);
        T.VP[W / 2][W / 2 - J][W % 2] = static_cast<double>(Vn(W + 1)[J]);
      }
    return T;
  }();
  return Tables;
}

// The pair's powers of its ratio and its scalings up to weight To - 1, each from the one two
// places before it: Ratio^j = Ratio^(j-2) Ratio^2, and Scaling[w] = Scaling[w - 2] times D1^2 or
// D2. The two chains of each run side by side in registers, two steps a turn: one value handed
// down from the other each step (through a general register, as GCC made it) held each step by
// twice a multiplication's latency, and these loops took 28 % of WeightSums' time (perf, a new
// pair each call): beta probabilities at a new pair of shapes from 20 on each call, x from the
// law, 5 % faster. Through the entry's arrays each step waited on a store and a load.
void EnsureScaling(TqxBetaExpansion& E, int To) {
  int W = E.ScalingCount;
  if (W >= To) return;
  // The ratio's powers for the even weights from W on, from the two before the next one made; then
  // the scalings, from the two before W.
  int J = (W + 1) / 2;
  double First = E.RatioPower[J - 2], Second = E.RatioPower[J - 1];
  for (; 2 * J + 2 < To; J += 2) {
    First *= E.RatioSquare;
    Second *= E.RatioSquare;
    E.RatioPower[J] = First;
    E.RatioPower[J + 1] = Second;
  }
  if (2 * J < To) E.RatioPower[J] = First * E.RatioSquare;
  First = E.Scaling[W - 2];
  Second = E.Scaling[W - 1];
  for (; W + 1 < To; W += 2) {
    First *= E.ScalingStep;
    Second *= E.ScalingStep;
    E.Scaling[W] = First;
    E.Scaling[W + 1] = Second;
  }
  if (W < To) E.Scaling[W] = First * E.ScalingStep;
  E.ScalingCount = To;
}

// Sums[w] = Scaling[w] sum_j Table[j][w] Ratio^j for w in [From, To), the terms added in the order
// of j (the same sums whatever the range they are made in): two weights at a time, in the two
// halves of a vector (a pair's new coefficients took a loop over the powers with a load and a
// store of each sum per product), and four such pairs in one pass over the powers, each power
// loaded once for all: with two, each pass waited on its two chains of additions (a new pair's
// beta tails, x from the law, shapes from 20 on: 2 to 3 % faster than with two; two against one
// had made the sums about a tenth faster).
void WeightSums(TqxBetaExpansion& E, const TWeightPair (*Table)[RatioPowers], int From, int To, double* Sums) {
  EnsureScaling(E, To);
  // (Weight 2 Pair lies below To and 2 Pair + 1 from From on, for every pair stored.)
  const auto Store = [&](int Pair, TWeightPair Sum) {
    const int W = 2 * Pair;
    if (W >= From) Sums[W] = Sum[0] * E.Scaling[W];
    if (W + 1 < To) Sums[W + 1] = Sum[1] * E.Scaling[W + 1];
  };
  for (int Pair = From / 2; 2 * Pair < To; Pair += 4) {
    TWeightPair S0 = {0.0, 0.0}, S1 = {0.0, 0.0}, S2 = {0.0, 0.0}, S3 = {0.0, 0.0};
    for (int J = 0; J <= Pair; ++J) {
      const TWeightPair Power = {E.RatioPower[J], E.RatioPower[J]};
      S0 += Table[Pair][J] * Power;
      S1 += Table[Pair + 1][J] * Power;
      S2 += Table[Pair + 2][J] * Power;
      S3 += Table[Pair + 3][J] * Power;
    }
    Store(Pair, S0);
    if (2 * Pair + 2 >= To) break;
    const TWeightPair P1 = {E.RatioPower[Pair + 1], E.RatioPower[Pair + 1]};
    Store(Pair + 1, S1 + Table[Pair + 1][Pair + 1] * P1);
    if (2 * Pair + 4 >= To) break;
    const TWeightPair P2 = {E.RatioPower[Pair + 2], E.RatioPower[Pair + 2]};
    S2 += Table[Pair + 2][Pair + 1] * P1;
    Store(Pair + 2, S2 + Table[Pair + 2][Pair + 2] * P2);
    if (2 * Pair + 6 >= To) break;
    const TWeightPair P3 = {E.RatioPower[Pair + 3], E.RatioPower[Pair + 3]};
    S3 += Table[Pair + 3][Pair + 1] * P1;
    S3 += Table[Pair + 3][Pair + 2] * P2;
    Store(Pair + 3, S3 + Table[Pair + 3][Pair + 3] * P3);
  }
}

}  // namespace

void BetaExpansionMakeCoef(TqxBetaExpansion& E, int K) {
  const TBetaExpansionTables& T = BetaExpansionTables();
  const int To = std::min(std::max(K + 1, E.CoefCount + 6), (K <= ExpansionTerms ? ExpansionTerms : SumTerms) + 1);
  WeightSums(E, E.RatioOfD2 ? T.GQ : T.GP, E.CoefCount, To, E.Coef);
  E.CoefCount = To;
}

namespace {

// V's coefficients Dev[0..To - 1] (v_n of weight n - 1, Dev[0] = 0), six more at least than the
// entry had, up to Dev[Terms + 1]: the start's sum settles after a dozen or so of them from shapes
// of 100 on, where all 33 took a new pair's quantile about a tenth of its time with G's.
void EnsureDeviation(TqxBetaExpansion& E, int To) {
  if (To <= E.DevCount) return;
  To = std::min(std::max(To, E.DevCount + 6), ExpansionTerms + 2);
  const int From = std::max(E.DevCount, 1);
  const TBetaExpansionTables& T = BetaExpansionTables();
  double Sums[WeightColumns];
  WeightSums(E, E.RatioOfD2 ? T.VQ : T.VP, From - 1, To - 1, Sums);
  E.Dev[0] = 0.0L;
  for (int N = From; N < To; ++N) E.Dev[N] = Sums[N - 1];
  E.DevCount = To;
}

// A new pair's entry: D1, D2, g_0..g_2 in the extended format, and Scale = e^-beta / sqrt(pi) from
// Stirling's series, beta = mu(A) + mu(B) - mu(A + B) (below 1.7e-3 for shapes of 100 and more;
// its series to 1e-22). The sum of the g_2m Gamma(m + 1/2) / sqrt(pi) = g_2m (2m - 1)!! / 2^m that
// gives the same factor asked for a dozen and more even coefficients a tail's sum would not
// reach, summed as a new pair came. The ratio of the pair: q = D2 / D1^2 where that is at most 1,
// else p = D1^2 / D2, and the scaling of weight w: D1^w, or D2^(w/2) D1^(w mod 2).
void StartExpansion(TqxBetaExpansion& E, double A, double B) {
  E.A = A;
  E.B = B;
  const long double Al = A, Bl = B, R = Al + Bl;
  // 1 / A, 1 / B and 1 / r from one division (2 Inv is 2 / (A B r) as that division gives it).
  const long double Product = Al * Bl, Inv = 1.0L / (Product * R);
  const long double D1 = (Bl - Al) * std::sqrt(2.0L * Inv), D2 = 2.0L / R;
  const double D1d = static_cast<double>(D1), D2d = static_cast<double>(D2), Square = D1d * D1d;
  E.RatioOfD2 = Square >= D2d;
  const double Ratio = E.RatioOfD2 ? D2d / Square : Square / D2d;
  E.RatioSquare = Ratio * Ratio;
  E.RatioPower[0] = 1.0;
  E.RatioPower[1] = Ratio;
  E.ScalingStep = E.RatioOfD2 ? Square : D2d;
  E.Scaling[0] = 1.0;
  E.Scaling[1] = D1d;
  E.Scaling[2] = E.ScalingStep;
  E.Scaling[3] = E.ScalingStep * D1d;
  E.ScalingCount = 4;
  E.Lead[0] = 1.0L;
  E.Lead[1] = -D1 / 3.0L;
  E.Lead[2] = D1 * D1 / 12.0L + D2 / 4.0L;
  for (int K = 0; K < 3; ++K) E.Coef[K] = static_cast<double>(E.Lead[K]);
  E.CoefCount = 3;
  E.DevCount = 0;
  E.HasLnPreScale = E.HasFar = false;
  const long double Beta = StirlingSeries(Bl * R * Inv) + StirlingSeries(Al * R * Inv) - StirlingSeries(Product * Inv);
  // e^-beta: from beta^3 (below 5e-9) on in double (its last coefficient as a product: no division
  // at the head of the chain).
  const double Bd = static_cast<double>(Beta);
  const double High =
      Bd * Bd * Bd * (1.0 / 6 - Bd * (1.0 / 24 - Bd * (1.0 / 120 - Bd * (1.0 / 720 - Bd * (1.0 / 5040)))));
  E.Scale = InvSqrtPiL * ((1.0L - Beta) + (Beta * Beta * 0.5L - static_cast<long double>(High)));
}

TqxBetaExpansion& ExpansionEntry(double A, double B) {
  // On the heap: 32 entries of 2 kB would weigh on every thread's static storage.
  thread_local std::unique_ptr<TqxBetaExpansion[]> Cache;
  if (!Cache) Cache = std::make_unique<TqxBetaExpansion[]>(32);
  TqxBetaExpansion& E = Cache[PairSlot<5>(A, B)];
  if (E.A != A || E.B != B) StartExpansion(E, A, B);
  return E;
}

}  // namespace

TqxBetaExpansion& BetaExpansionScaleOf(double A, double B) { return ExpansionEntry(A, B); }

long double BetaExpansionLnPreScale(TqxBetaExpansion& E) {
  if (!E.HasLnPreScale) {
    const long double Al = E.A, Bl = E.B;
    E.LnPreScale = std::log(E.Scale * std::sqrt(Al * Bl / (2.0L * (Al + Bl))));
    E.HasLnPreScale = true;
  }
  return E.LnPreScale;
}

TqxBetaExpansion& BetaExpansionOf(double A, double B) {
  TqxBetaExpansion& E = ExpansionEntry(A, B);
  BetaExpansionLnPreScale(E);
  return E;
}

namespace {

// q_m = sum_(k = m+1, m+3, ...) g_k prod_(i = m+2, m+4, ..., k-1) i / 2: the coefficient of
// Z^m / 2 once every moment J_k is unrolled down to J_0 or J_1 (g_k up to g_Terms: the terms
// left out stay below 1e-27 of the tail where it is summed).
void MakeFarPolynomial(TqxBetaExpansion& E) {
  BetaExpansionEnsureCoef(E, ExpansionTerms);
  for (int M = 0; M < ExpansionTerms; ++M) {
    long double Sum = 0.0L, Weight = 1.0L;
    for (int K = M + 1; K <= ExpansionTerms; K += 2) {
      Sum += Weight * (K < 3 ? E.Lead[K] : static_cast<long double>(E.Coef[K]));
      Weight *= (K + 1) * 0.5L;
    }
    if (M < 3) E.FarLead[M] = Sum;
    E.Far[M] = static_cast<double>(Sum);
  }
  // The terms grow with Z against the normal tail's 1 / (sqrt(pi) Z): measured at the largest Z
  // the form meets, Z^2 = BetaFarSpread min(A, B), or 750 (beyond, e^-Z^2 leaves the doubles).
  const double Z2 = std::min(static_cast<double>(BetaFarSpread) * std::min(E.A, E.B), 750.0), Z = std::sqrt(Z2);
  const double Lead = 1e-22 / (1.7724538509055160 * Z * static_cast<double>(E.Scale));
  double Power = 1.0;
  E.FarShort = true;
  for (int M = 0; M < ExpansionTerms; ++M, Power *= Z)
    if (M >= TqxBetaExpansion::FarShortTerms && std::fabs(E.Far[M]) * Power > Lead) E.FarShort = false;
  E.HasFar = true;
}

// sum_j C[j] W^j, j < Count, by Estrin's scheme (pairs, then pairs of pairs...): its products
// independent of one another level by level, where Horner's rule waits on each in turn. Powers[i]
// = W^(2^i).
template <int Count>
inline double EstrinSum(const double* C, const double* Powers) {
  if constexpr (Count == 1) {
    return C[0];
  } else {
    // The largest power of two below Count: the low part holds that many terms.
    constexpr int Half = Count > 16 ? 16 : Count > 8 ? 8 : Count > 4 ? 4 : Count > 2 ? 2 : 1;
    constexpr int Level = Half == 16 ? 4 : Half == 8 ? 3 : Half == 4 ? 2 : Half == 2 ? 1 : 0;
    return EstrinSum<Half>(C, Powers) + Powers[Level] * EstrinSum<Count - Half>(C + Half, Powers);
  }
}

}  // namespace

bool BetaExpansionFarTail(TqxBetaExpansion& Expansion, long double Z, long double Z2, long double E, bool Lower,
                          long double& Tail) {
  if (!Expansion.HasFar) MakeFarPolynomial(Expansion);
  // P(-Z) for the tail below the mean is -Q(-Z), Q the polynomial in w = -Z (G(-w) changes the sign
  // of the odd g_k, and q_m takes the g_k of the parity of m + 1).
  const long double W = Lower ? -Z : Z;
  // Q's terms from q_3 on (below 1e-3 of the tail) in double.
  const double Wd = static_cast<double>(W), W2d = static_cast<double>(Z2);
  const double W4d = W2d * W2d, W8d = W4d * W4d;
  const double Powers[5] = {Wd, W2d, W4d, W8d, W8d * W8d};
  const double Rest = Expansion.FarShort
                          ? EstrinSum<TqxBetaExpansion::FarShortTerms - 3>(Expansion.Far + 3, Powers)
                          : EstrinSum<ExpansionTerms - 3>(Expansion.Far + 3, Powers);
  const long double* L = Expansion.FarLead;
  const long double Poly = L[0] + W * (L[1] + W * (L[2] + W * static_cast<long double>(Rest)));
  const long double Erfcx = Z >= 12.0L ? ScaledErfcFar(Z, Z2) : ScaledErfc(Z);
  Tail = E * (0.5L * Erfcx + 0.5L * Expansion.Scale * (Lower ? -Poly : Poly));
  return Tail > 0.0L;
}

bool BetaExpansionDeviation(TqxBetaExpansion& Expansion, double Z0, bool Lower, double& V) {
  const double* G = Expansion.Coef;
  // The coefficients the probabilities' sums reach at Z0 first, the rest as the sums reach them.
  const int Reached = BetaExpansionCoefficientsReached(std::min(Expansion.A, Expansion.B), Z0);
  BetaExpansionEnsureCoef(Expansion, std::min(Reached, ExpansionTerms));
  EnsureDeviation(Expansion, Reached + 1);
  // With Z = Z0 + d, erfc(Z0 + d) = erfc(Z0) - 2 / sqrt(pi) e^-Z0^2 (d - Z0 d^2 + ...) and
  // J_k(Z0 + d) = J_k(Z0) - d Z0^k e^-Z0^2 + ...: the expanded tail equals its leading term at Z0
  // where d G(+-Z0) - Z0 d^2 = S = sum_k>=1 c_k J_k(Z0) e^Z0^2 (c_k the signed coefficients), to
  // O(r^-3/2). In double: the start needs no more.
  const double Sign = Lower ? -1.0 : 1.0;
  double Even = 0.886226925452758014 * std::erfc(Z0) * std::exp(Z0 * Z0), Odd = 0.5, Power = 0.5;
  double S = Sign * G[1] * Odd, GZ = 1.0 + Sign * G[1] * Z0, ZK = Z0;
  bool Settled = false;
  for (int K = 2; K < ExpansionTerms && !Settled; K += 2) {
    if (K + 1 >= Expansion.CoefCount) [[unlikely]]
      BetaExpansionEnsureCoef(Expansion, K + 1);
    Power *= Z0;
    Even = (K - 1) * 0.5 * Even + Power;
    Power *= Z0;
    Odd = K * 0.5 * Odd + Power;
    const double Ge = G[K], Go = Sign * G[K + 1];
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
    if (M >= Expansion.DevCount) [[unlikely]]
      EnsureDeviation(Expansion, M + 1);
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
