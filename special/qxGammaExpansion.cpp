// Temme's uniform asymptotic expansion of the incomplete gamma functions about the mean.
#include "qxGammaExpansion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "qxLog1pRest.h"
#include "qxScaledErfc.h"
#include "qxShapeSlot.h"

namespace {

// The coefficients c_k(eta) = sum_m c(k, m) eta^m follow from those of c_0(eta) = 1 / (lambda - 1)
// - 1 / eta and the coefficients g_k of Stirling's series Gamma(a) = sqrt(2 pi) a^(a - 1/2) e^-a
// sum_k g_k a^-k: c_k(eta) = c_(k-1)'(eta) / eta + (-1)^k g_k / (lambda - 1), whose poles at 0
// cancel, so that c(k, m) = (m + 2) c(k - 1, m + 2) + (-1)^k g_k c(0, m).
// c(0, m), m = 0..87: exact rationals from the reversion of lambda - 1 - ln lambda = eta^2 / 2
// (python, exact arithmetic), rounded to the extended format.
constexpr int GammaC0Terms = 88;
constexpr long double GammaC0[GammaC0Terms] = {
    -0xaaaaaaaaaaaaaaabp-65L, 0xaaaaaaaaaaaaaaabp-67L, -0xf2b9d6480f2b9d65p-70L, 0x97b425ed097b425fp-73L,
    0xb8ef1d2ab6399c7dp-75L, -0xbb7037f63939dbadp-76L, 0xa462c497be6c1953p-78L, -0x92a9b832957e0b65p-82L,
    -0xf8d917aca635a7cdp-83L, 0xdeb690f25a084426p-84L, -0xbdafcd168232e356p-86L, 0xe67ae75bf86cf9a3p-91L,
    0xb04beaae1be0dd7dp-90L, -0x9690cbe3d17d525ep-91L, 0xfb7336926ae45032p-94L, -0xe06cdb76f9585bdfp-99L,
    -0x80385439a0213ca8p-97L, 0xd64a3ae231b2cafdp-99L, -0xb0e5380febaa50c1p-101L, 0xf7cc0047af76101ep-107L,
    0xbdd03acbb4ebe3d8p-105L, -0x9cc4df5d8c9dfff7p-106L, 0x80827e21b4d1dd57p-108L, -0x941ff3ca856bda86p-114L,
    -0x8e548a6b8d13e135p-112L, 0xe973eae5245c8069p-114L, -0xbe7de79edcdfdeedp-116L, 0xbab89b20e690b2ffp-122L,
    0xd7960333c503193cp-120L, -0xaffbb9e66c7a9028p-121L, 0x8f224322ea985272p-123L, -0xf44a0cb0b23d8e48p-130L,
    -0xa48e69777e5dc91dp-127L, 0x85e2ce1e8558bdbdp-128L, -0xd9441628e23110f8p-131L, 0xa43e58ed1ba2a00dp-137L,
    0xfccb41a54fd36974p-135L, -0xcd2c5efdc8b9b082p-136L, 0xa62a4afdf6e2a17dp-138L, -0xe18d6affd0bab15bp-145L,
    -0xc32bf764629565c1p-142L, 0x9e1acc6a8ca06b78p-143L, -0xffb613acea4372e4p-146L, 0x9d7beaf3ea961071p-152L,
    0x9753b066bf2c683dp-149L, -0xf4cd338ed45714bfp-151L, 0xc5b9c1d0df21f84cp-153L, -0xdeee0a91872c322cp-160L,
    -0xeb81899dd55e4d25p-157L, 0xbe40b1cad6631df0p-158L, -0x9982f5d48ce33f60p-160L, 0x9f94f53ec5826fdbp-167L,
    0xb7d11391d25dfadfp-164L, -0x94579d5b54da37e5p-165L, 0xef2f5cbc5d974ee8p-168L, -0xe6a9feb5d005b703p-175L,
    -0x8fd9cc561b35a07fp-171L, 0xe7f9c05aefcb4237p-173L, -0xbae15079116b47dcp-175L, 0xa812fb91152529c4p-182L,
    0xe1aa70385ac75c81p-179L, -0xb5d1c743dec0e8aap-180L, 0x92619350aba46f77p-182L, -0xf6ada6031a5f38e8p-190L,
    -0xb15d0d1d524d7146p-186L, 0x8ecf35136d1337afp-187L, -0xe5d2356858c0676ap-190L, 0xb625e214db9e329ep-197L,
    0x8ba616e248833948p-193L, -0xe0c1c2d604016ed8p-195L, 0xb4c29a3c1693bebcp-197L, -0x873c8aa9d031c3d6p-204L,
    -0xdc41de783a1f0cb2p-201L, 0xb128337cb096451fp-202L, -0x8e6a749cc482c32ep-204L, 0xc9caeedff0e34beep-212L,
    0xadf1f643b03c5bb1p-208L, -0x8bd850fc6f988de8p-209L, 0xe0c0f11601efc60ep-212L, -0x97356e89014a7124p-219L,
    -0x898c24057130ed6ap-215L, 0xdd13bea1c572e68cp-217L, -0xb197433d9eb8364ap-219L, 0xe37fb1eef4a2a1a9p-227L,
    0xd9c900d15fd026b4p-223L, -0xaef53ec8280a859cp-224L, 0x8c7fa428e61e061fp-226L, -0xabbf5f030baa3a06p-234L,
};
// g_k, k = 1..20 (from the Bernoulli numbers, exact), rounded to the extended format.
constexpr int StirlingTerms = 20;
constexpr long double StirlingG[StirlingTerms] = {
    0xaaaaaaaaaaaaaaabp-67L, 0xe38e38e38e38e38ep-72L, -0xafb93476d5a63df2p-72L, -0xf09e7232fd42cab1p-76L,
    0xcd87fb43a79620e4p-74L, 0x923b0241ce01c3f2p-77L, -0x9b3b9dedcbda3c5dp-74L, -0xd8ebae99a3388bc3p-78L,
    0xdc11ce3387348121p-74L, 0x9718fcdbc89f4e26p-77L, -0xfaede57bab66ecfdp-73L, -0xaa69208a2349f408p-76L,
    0xd1d34cfa5200d9fap-71L, 0x8d99d80cd9f3774dp-74L, -0xf1e4745f6c35db35p-69L, -0xa2a4bf99a668e94ep-72L,
    0xb7d95d4c645e21e1p-66L, 0xf6adea47279c4868p-70L, -0xb22689c90e4b36a6p-63L, -0xeeafd073b8dc9d51p-67L,
};

// c_0 to c_20: the first term left out is below 1e-20 of the tail from a = 10 on (the series in
// 1 / a is asymptotic; its terms shrink up to k of about 2 pi a).
constexpr int UniformOrders = 21;
constexpr int UniformPolyTerms = GammaC0Terms - 2 * (UniformOrders - 1);
constexpr double MinUniformShape = 10.0;

// The largest y^2 served: |eta| <= 1, where the coefficients' terms kept reach 1e-22 (y <= 2.2 at
// a = 10), and y^2 <= 800, past which the tails leave the double range.
long double MaxUniformExponent(long double A) { return std::min(800.0L, A / 2.0L); }
// Near the mean: |y| <= 5 (tails above 1e-12), and within that |y| <= 2.5.
constexpr long double NearUniformExponent = 25.0L;

// The expansion's coefficients hold for every shape: D(eta) = sum_m S_m eta^m with the columns'
// sums S_m = sum_k c(k, m) a^-k. A call needs the rows k <= K its shape asks for and the columns
// m < M its eta asks for: its block of the table (a shape's whole table took longer to build than
// hundreds of tails). c(0, 0..2) stay in the extended format, every other term (below 1/1000 of
// the sum) in double precision; the columns from eta^3 on, up to UniformPolyTerms of them (every
// row has that many), go in groups of four, one for each Horner chain.
constexpr int UniformGroups = (UniformPolyTerms - 3 + 3) / 4;
// A term is kept where it can reach 5e-23 of the scaled tail (whose least is 0.01).
constexpr long double UniformTermFloor = 5e-23L;

// The block, by bands of a and |eta|: half octaves of each (the exponent and the leading mantissa
// bit of the double), a from 8 (the band of 10) to 2^40, beyond which every band needs at most the
// last one's terms; |eta| from 2^-40 to 1. Each band keeps the block of its worst corner (least a,
// largest |eta|), so that it serves the whole band; the rows are those of the shape's band at any
// eta, so that a column's sum depends on the shape alone.
constexpr int ShapeBands = 2 * (40 - 3), EtaBands = 2 * 40 + 1;
constexpr std::uint64_t FirstShapeBand = 0x4020000000000000ULL >> 51;  // 8.0
constexpr std::uint64_t FirstEtaBand = 0x3D70000000000000ULL >> 51;    // 2^-40

struct TUniformTables {
  // Row k: c(k, 0..2) (zero in row 0: those go in the extended format) and a zero, then
  // c(k, 3 + 4g + i) in Coef[k][4 + 4g + i]; in double precision.
  double Coef[UniformOrders][4 + 4 * UniformGroups] = {};
  std::uint8_t Rows[ShapeBands];                // K + 1
  std::uint8_t Groups[ShapeBands][EtaBands];    // (M - 3) / 4, the groups of four from eta^3 on
  // Near the mean, |y| <= 2.5 (where 99 % of the calls of a table or a simulation fall) and
  // 2.5 < |y| <= 5, one count each for the band, that of its largest |eta| there: a count that
  // changed with every call would cost a mispredicted branch, more than the terms it saves.
  std::uint8_t NearGroups[ShapeBands][2];
  // The rows that reach group g at any eta (the higher rows count in the first columns only).
  std::uint8_t GroupRows[ShapeBands][UniformGroups + 1];
};

// The coefficients c(k, m) by the recurrence, in the extended format, and the blocks from their
// bounds: |c(k, m')| for m' >= m at most e^LnBound[k][m]. Made once, on first use: the same numbers
// for every thread and call.
const TUniformTables& UniformTables() {
  static const TUniformTables Tables = [] {
    TUniformTables T;
    long double Row[GammaC0Terms];
    double LnBound[UniformOrders][UniformPolyTerms + 1];
    for (int M = 0; M < GammaC0Terms; ++M) Row[M] = GammaC0[M];
    for (int K = 0; K < UniformOrders; ++K) {
      if (K > 0) {
        const long double G = (K % 2 ? -1.0L : 1.0L) * StirlingG[K - 1];
        // Row k in place: entry m needs entry m + 2 of row k - 1, which is read before it is written.
        for (int M = 0; M < GammaC0Terms - 2 * K; ++M) Row[M] = (M + 2) * Row[M + 2] + G * GammaC0[M];
      }
      for (int M = 0; M < UniformPolyTerms; ++M)
        T.Coef[K][M < 3 ? M : M + 1] = K == 0 && M < 3 ? 0.0 : static_cast<double>(Row[M]);
      double Largest = 0.0;
      LnBound[K][UniformPolyTerms] = -HUGE_VAL;
      for (int M = UniformPolyTerms - 1; M >= 0; --M) {
        Largest = std::max(Largest, std::fabs(static_cast<double>(Row[M])));
        LnBound[K][M] = std::log(Largest);
      }
    }
    for (int Ia = 0; Ia < ShapeBands; ++Ia) {
      const double A = std::max(static_cast<double>(MinUniformShape),
                                std::bit_cast<double>((FirstShapeBand + static_cast<std::uint64_t>(Ia)) << 51));
      // Term c(k, m) a^-k eta^m / sqrt(2 pi a) counts where ln |c| + m ln |eta| is above Floor[k].
      double Floor[UniformOrders];
      for (int K = 0; K < UniformOrders; ++K)
        Floor[K] = std::log(static_cast<double>(UniformTermFloor)) + 0.5 * std::log(6.283185307179586 * A) +
                   K * std::log(A);
      // Sweep |eta| upwards: each row's count only grows.
      int Count[UniformOrders] = {};
      int Rows = 1;
      for (int Ie = 0; Ie < EtaBands; ++Ie) {
        const double Eta =
            std::min(1.0, std::bit_cast<double>((FirstEtaBand + static_cast<std::uint64_t>(Ie) + 1) << 51));
        const double LnEta = std::log(Eta);
        int Columns = 3;
        for (int K = 0; K < UniformOrders; ++K) {
          int& C = Count[K];
          while (C < UniformPolyTerms && LnBound[K][C] + C * LnEta > Floor[K]) ++C;
          if (C > 0) Rows = std::max(Rows, K + 1);
          Columns = std::max(Columns, C);
        }
        T.Groups[Ia][Ie] = static_cast<std::uint8_t>((Columns - 3 + 3) / 4);
      }
      T.Rows[Ia] = static_cast<std::uint8_t>(Rows);
      // Count holds each row's columns at |eta| = 1, the most any eta asks for.
      for (int G = 1; G <= UniformGroups; ++G) {
        int Reach = 1;
        for (int K = 0; K < Rows; ++K)
          if (Count[K] > 3 + 4 * (G - 1)) Reach = K + 1;
        T.GroupRows[Ia][G] = static_cast<std::uint8_t>(Reach);
      }
      for (int Near = 0; Near < 2; ++Near) {
        const double Y = Near ? 5.0 : 2.5;
        const std::uint64_t Bits = std::bit_cast<std::uint64_t>(std::min(1.0, Y * std::sqrt(2.0 / A))) >> 51;
        T.NearGroups[Ia][Near] = T.Groups[Ia][std::min<std::uint64_t>(Bits - FirstEtaBand, EtaBands - 1)];
      }
    }
    return T;
  }();
  return Tables;
}

// What a shape's calls have summed of its columns, kept per thread for the next call at the same
// shape (a table's, a vector's, a quantile's steps): S_0..S_2 (in the extended format), and the
// groups summed so far. Each column's sum is made the one way, from the shape alone: whether it was kept
// changes no result.
struct TUniformColumns {
  double A = -1.0;
  int Band = 0;  // the shape's band
  int Rows = 0;
  int Groups = 0;
  long double SqrtTwoOverA = 0.0L;
  long double Scale = 0.0L;   // 1 / sqrt(2 pi a)
  long double Lead[3] = {};   // S_0..S_2
  // ln(sqrt(a / (2 pi)) / Gamma*(a)) where a call has asked for the density (a quantile's steps
  // ask at each one).
  bool HasLnDensity0 = false;
  long double LnDensity0 = 0.0L;
  double Power[UniformOrders] = {};  // a^-k, k < Rows
  double Sum[4 * UniformGroups] = {};
};

void SumUniformGroups(TUniformColumns& E, const TUniformTables& T, int Groups);

TUniformColumns& UniformColumnsOf(double A, const TUniformTables& T) {
  // On the heap: 32 entries of 70 numbers would weigh on every thread's static storage.
  thread_local std::unique_ptr<std::array<TUniformColumns, 32>> Cache;
  if (!Cache) Cache = std::make_unique<std::array<TUniformColumns, 32>>();
  TUniformColumns& E = (*Cache)[ShapeSlot<5>(A)];
  if (E.A != A) {
    E.A = A;
    E.Band = static_cast<int>(
        std::min<std::uint64_t>((std::bit_cast<std::uint64_t>(A) >> 51) - FirstShapeBand, ShapeBands - 1));
    E.Rows = T.Rows[E.Band];
    E.Groups = 0;
    E.HasLnDensity0 = false;
    // sqrt(2 / a) by one Newton step in the extended format from the double's (the extended
    // division and root cost more than the rest of a new shape's sums).
    const long double Root = std::sqrt(2.0 / A), Al = A;
    E.SqrtTwoOverA = Root + 0.5L * Root * (1.0L - 0.5L * Al * Root * Root);
    E.Scale = E.SqrtTwoOverA * (0.5L * InvSqrtPiL);
    // The powers of 1/a in two chains side by side (each from the one two places before).
    const double InvA = 1.0 / A, InvA2 = InvA * InvA;
    E.Power[0] = 1.0;
    E.Power[1] = InvA;
    for (int K = 2; K < E.Rows; ++K) E.Power[K] = E.Power[K - 2] * InvA2;
    double L0 = 0.0, L1 = 0.0, L2 = 0.0;
    for (int K = 1; K < E.Rows; ++K) {
      const double* Row = T.Coef[K];
      L0 += Row[0] * E.Power[K];
      L1 += Row[1] * E.Power[K];
      L2 += Row[2] * E.Power[K];
    }
    E.Lead[0] = GammaC0[0] + static_cast<long double>(L0);
    E.Lead[1] = GammaC0[1] + static_cast<long double>(L1);
    E.Lead[2] = GammaC0[2] + static_cast<long double>(L2);
    // The groups that a point near the mean asks for, made here from the shape alone: beside the
    // call's own chain from x to eta, where made after it they waited on eta's band.
    SumUniformGroups(E, T, T.NearGroups[E.Band][0]);
  }
  return E;
}

// Two columns of the table in one vector register (SSE2): each lane's products and sums are the
// scalar ones.
typedef double TColumnPair __attribute__((vector_size(16)));
inline TColumnPair LoadPair(const double* P) {
  TColumnPair V;
  std::memcpy(&V, P, sizeof V);
  return V;
}
inline void StorePair(double* P, TColumnPair V) { std::memcpy(P, &V, sizeof V); }

// Sums the shape's groups from E.Groups + 1 to Groups, each over the rows that reach it: two groups
// at a time (the later one reaches no more rows than the earlier), their columns in pairs, where
// one group at a time left each row's products waiting on the last.
[[gnu::noinline]] void SumUniformGroups(TUniformColumns& E, const TUniformTables& T, int Groups) {
  const std::uint8_t* Reach = T.GroupRows[E.Band];
  int G = E.Groups + 1;
  for (; G <= Groups; G += 2) {
    const bool Two = G + 1 <= Groups;
    const int Rows = Reach[G], Shared = Two ? Reach[G + 1] : 1;
    const double* Column = &T.Coef[0][4 * G];
    TColumnPair S01 = LoadPair(Column), S23 = LoadPair(Column + 2);
    TColumnPair N01 = Two ? LoadPair(Column + 4) : S01, N23 = Two ? LoadPair(Column + 6) : S23;
    int K = 1;
    for (; K < Shared; ++K) {
      const double* Row = &T.Coef[K][4 * G];
      const TColumnPair Power = {E.Power[K], E.Power[K]};
      S01 += LoadPair(Row) * Power;
      S23 += LoadPair(Row + 2) * Power;
      N01 += LoadPair(Row + 4) * Power;
      N23 += LoadPair(Row + 6) * Power;
    }
    for (; K < Rows; ++K) {
      const double* Row = &T.Coef[K][4 * G];
      const TColumnPair Power = {E.Power[K], E.Power[K]};
      S01 += LoadPair(Row) * Power;
      S23 += LoadPair(Row + 2) * Power;
    }
    double* Sum = &E.Sum[4 * (G - 1)];
    StorePair(Sum, S01);
    StorePair(Sum + 2, S23);
    if (Two) {
      StorePair(Sum + 4, N01);
      StorePair(Sum + 6, N23);
    }
  }
  E.Groups = Groups;
}

// ln(sqrt(a / (2 pi)) / Gamma*(a)), Gamma*(a) = sum_k g_k a^-k: ln(x^a e^-x / Gamma(a)) + y^2.
long double UniformLnDensity0(long double A) {
  constexpr long double TwoPi = 6.28318530717958647692528676655900577L;
  const long double InvA = 1.0L / A;
  long double Star = 1.0L, InvPower = 1.0L;
  for (int K = 0; K < StirlingTerms; ++K) {
    InvPower *= InvA;
    Star += StirlingG[K] * InvPower;
  }
  return 0.5L * std::log(A / TwoPi) - std::log(Star);
}

// y^2 = a (d - ln(1 + d)), d = (x - a) / a, from w = (x - a) / (x + a) = d / (2 + d):
// d - ln(1 + d) = d w - 2 w^3 S(w^2) (qxLog1pRest.h), each part of the size of the whole, so that
// y^2 keeps the extended format's precision at every distance from the mean. Diff and Sum are
// exact where the expansion serves: w is rounded once, where d / (2 + d) would round d first.
long double UniformExponent(long double Diff, long double Sum, long double A) {
  const long double W = Diff / Sum, V = W * W;
  return Diff * W - 2.0L * A * W * V * AtanhRestSeries(V);
}

}  // namespace

bool GammaUniformTail(double X, double A, TqxGammaUniformTail& Tail, bool WantDensity) {
  if (!(A >= MinUniformShape) || !(A < 1e300)) return false;
  // Diff and X + A are exact wherever the expansion serves (x / a between 0.3 and 2.4).
  const long double Al = A, Diff = X - Al;
  // y^2 >= Diff^2 / (2 (a + Diff)) above the mean and Diff^2 / (2 a) below: far tails leave at
  // once (NaN and infinity too).
  const long double MaxY2 = MaxUniformExponent(Al);
  if (!(Diff * Diff <= 2.0L * MaxY2 * (Diff > 0.0L ? Al + Diff : Al))) return false;
  const long double Y2 = UniformExponent(Diff, X + Al, Al);
  if (!(Y2 <= MaxY2)) return false;
  const TUniformTables& Tables = UniformTables();
  TUniformColumns& Columns = UniformColumnsOf(A, Tables);
  const long double Y = std::sqrt(Y2), SqrtTwoOverA = Columns.SqrtTwoOverA;
  const long double Eta = Diff >= 0.0L ? Y * SqrtTwoOverA : -Y * SqrtTwoOverA;
  const double E1 = static_cast<double>(Eta);
  // The groups this eta needs: its band's, or near the mean the shape band's one count.
  const std::uint64_t Ia =
      std::min<std::uint64_t>((std::bit_cast<std::uint64_t>(A) >> 51) - FirstShapeBand, ShapeBands - 1);
  const std::uint64_t EtaBits = std::bit_cast<std::uint64_t>(std::fabs(E1)) >> 51;
  const int Groups = Y2 <= NearUniformExponent
                         ? Tables.NearGroups[Ia][Y2 > NearUniformExponent / 4.0L]
                         : Tables.Groups[Ia][EtaBits <= FirstEtaBand
                                                 ? 0
                                                 : std::min<std::uint64_t>(EtaBits - FirstEtaBand, EtaBands - 1)];
  if (Groups > Columns.Groups) SumUniformGroups(Columns, Tables, Groups);
  // The columns from eta^3 on by four Horner chains in eta^4 side by side (one chain would wait on
  // each product in turn).
  const double E2 = E1 * E1, E4 = E2 * E2;
  double D0 = 0.0, D1 = 0.0, D2 = 0.0, D3 = 0.0;
  for (int M = 4 * (Groups - 1); M >= 0; M -= 4) {
    D0 = D0 * E4 + Columns.Sum[M];
    D1 = D1 * E4 + Columns.Sum[M + 1];
    D2 = D2 * E4 + Columns.Sum[M + 2];
    D3 = D3 * E4 + Columns.Sum[M + 3];
  }
  const double Rest = (D0 + E1 * D1) + E2 * (D2 + E1 * D3);
  const long double Sum =
      Columns.Lead[0] + Eta * (Columns.Lead[1] + Eta * (Columns.Lead[2] + Eta * static_cast<long double>(Rest)));
  const long double D = Sum * Columns.Scale;
  Tail.Exponent = Y2;
  Tail.UpperIsSmaller = Diff >= 0.0L;
  Tail.Scaled = 0.5L * ScaledErfc(Y) + (Tail.UpperIsSmaller ? D : -D);
  if (WantDensity) {
    if (!Columns.HasLnDensity0) {
      Columns.LnDensity0 = UniformLnDensity0(Al);
      Columns.HasLnDensity0 = true;
    }
    Tail.LnDensity = Columns.LnDensity0 - Y2;
  }
  return true;
}
