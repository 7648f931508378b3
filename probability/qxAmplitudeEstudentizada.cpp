#include "qxAmplitudeEstudentizada.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "qxConstTypes.h"
#include "qxFuncoesDeProbabilidade.h"

// P(Q) = integral over s of f_V(s) W(Q s), with f_V the density of s = sqrt(chi2_V / V) and
// W(w) = R * integral of phi(z) [Phi(z) - Phi(z - w)]^(R-1) dz the distribution function of the
// range of R standard normals. The outer integral runs in t = ln s, where the density is
// g(t) = exp(K(a) - a (e^(2t) - 1 - 2t)) with a = V/2: narrow (spread 1/sqrt(2V)) for large V,
// with an exponential left tail for small V. Both integrals use Gauss-Legendre rules on
// subintervals placed where the integrands live; sums run in long double.

namespace {

constexpr long double LnSqrt2Pi = 0.918938533204672741780329736405617639861L;
constexpr double InvSqrt2Pi = 0.398942280401432677939946059934381868;
constexpr long double Ln2 = 0.693147180559945309417232121458176568076L;
// Beyond this many degrees of freedom the finite and infinite forms differ by less than 1e-15.
constexpr long double InfiniteDF = 1e15L;
// Terms whose logarithm lies below this are dropped (e^-50 ~ 2e-22).
constexpr double NegligibleLog = -50.0;

// Gauss-Legendre rules on [-1, 1], the positive half of the symmetric nodes.
constexpr double GL10X[5] = {0.973906528517171720078, 0.865063366688984510732, 0.679409568299024406234,
                             0.433395394129247190799, 0.148874338981631210885};
constexpr double GL10W[5] = {0.0666713443086881375936, 0.149451349150580593146, 0.219086362515982043996,
                             0.269266719309996355091, 0.295524224714752870174};
// Kronrod's 21-point extension of the 10-point rule: nodes from the outside in (the odd ones are
// the Gauss nodes), the centre last.
constexpr double GK21X[10] = {0.995657163025808080735527280689003, 0.973906528517171720077964012084452,
                              0.930157491355708226001207180059508, 0.865063366688984510732096688423493,
                              0.780817726586416897063717578345042, 0.679409568299024406234327365114874,
                              0.562757134668604683339000099272694, 0.433395394129247190799265943165784,
                              0.294392862701460198131126603103866, 0.148874338981631210884826001129720};
constexpr double GK21W[11] = {0.011694638867371874278064396062192, 0.032558162307964727478818972459390,
                              0.054755896574351996031381300244580, 0.075039674810919952767043140916190,
                              0.093125454583697605535065465083366, 0.109387158802297641899210590325805,
                              0.123491976262065851077600525452104, 0.134709217311473325928054001771707,
                              0.142775938577060080797094273138717, 0.147739104901338491374841515972068,
                              0.149445554002916905664936468389821};
// Upper normal tail Q(x), to full relative precision in both tails.
double UpperTail(double X) { return 0.5 * std::erfc(X * 0.707106781186547524400844362104849039); }

// The range integrand lives in z within [-9, 9]: outside, phi alone leaves less than 1e-18.
// Ten-point rules on panels of width 1, or 1/2 when R > 20 (the power sharpens the peak).
constexpr double InnerLo = -9.0, InnerHi = 9.0;
constexpr int MaxInnerPanels = 36;
constexpr int InnerNodes = 10;

// The fixed nodes of the range integral with the values that do not depend on w: computed once
// per probability call, on the caller's stack.
struct TRangeGrid {
  int Panels = 0;
  double Width = 1.0;
  double Z[MaxInnerPanels][InnerNodes];
  double LogPhiWeight[MaxInnerPanels][InnerNodes];  // ln(phi(z) * weight * half-width)
  double PhiWeight[MaxInnerPanels][InnerNodes];     // phi(z) * weight * half-width
  double Lower[MaxInnerPanels][InnerNodes];         // Phi(z)
  double Upper[MaxInnerPanels][InnerNodes];         // Q(z)
  double LogPhiMax[MaxInnerPanels];                 // ln of the largest phi on the panel
  double LowerAtTop[MaxInnerPanels];                // Phi at the panel's upper end
  double R = 0.0, LnR = 0.0;
  int IntPower = 0;   // R - 1 when it is a whole number (the usual case), else 0
};

// X^N for N >= 1 by repeated squaring.
double RangePower(double X, int N) {
  double Result = 1.0;
  for (;;) {
    if (N & 1) Result *= X;
    N >>= 1;
    if (N == 0) return Result;
    X *= X;
  }
}

void BuildRangeGrid(TRangeGrid& G, double R) {
  G.R = R;
  G.LnR = std::log(R);
  G.IntPower = R == std::floor(R) && R <= 1e6 ? static_cast<int>(R) - 1 : 0;
  G.Width = R > 20.0 ? 0.5 : 1.0;
  G.Panels = static_cast<int>((InnerHi - InnerLo) / G.Width);
  const double Half = 0.5 * G.Width;
  for (int P = 0; P < G.Panels; ++P) {
    const double Z0 = InnerLo + P * G.Width, Z1 = Z0 + G.Width, Mid = Z0 + Half;
    for (int K = 0; K < InnerNodes; ++K) {
      const int I = K < InnerNodes / 2 ? K : K - InnerNodes / 2;
      const double Z = Mid + Half * GL10X[I] * (K < InnerNodes / 2 ? -1.0 : 1.0);
      G.Z[P][K] = Z;
      G.LogPhiWeight[P][K] = -0.5 * Z * Z - static_cast<double>(LnSqrt2Pi) + std::log(Half * GL10W[I]);
      G.PhiWeight[P][K] = std::exp(G.LogPhiWeight[P][K]);
      G.Lower[P][K] = UpperTail(-Z);
      G.Upper[P][K] = UpperTail(Z);
    }
    const double Nearest = Z0 > 0.0 ? Z0 : (Z1 < 0.0 ? Z1 : 0.0);
    G.LogPhiMax[P] = -0.5 * Nearest * Nearest - static_cast<double>(LnSqrt2Pi) + std::log(G.Width);
    G.LowerAtTop[P] = UpperTail(-Z1);
  }
}

// How closely a probability is computed: to the last digits, or coarsely (about 1e-9) for the
// first steps of the quantile search.
struct TPrecision {
  double Negligible;   // log of the terms left out
  long double Tol;     // error bound of an accepted outer rule
};
constexpr TPrecision FullPrecision{NegligibleLog, 2e-13L};
constexpr TPrecision CoarsePrecision{-30.0, 1e-8L};
constexpr TPrecision RoughPrecision{-16.0, 1e-5L};

// W(w): the probability that the range of R standard normals is below w; with Density, also its
// derivative W'(w) = R (R - 1) integral of phi(z) phi(z - w) D^(R-2) dz, D = Phi(z) - Phi(z - w).
long double RangeCdf(const TRangeGrid& G, double W, const TPrecision& Prec = FullPrecision,
                     long double* Density = nullptr) {
  if (Density) *Density = 0.0L;
  if (!(W > 0.0)) return 0.0L;
  const double Rm1 = G.R - 1.0;
  // The density's terms carry one power of D fewer: panels are skipped only when both vanish.
  const double SkipPower = Density ? std::max(0.0, G.R - 2.0) : Rm1;
  const double SkipLog = Density ? std::log(G.R * std::max(1.0, Rm1)) : G.LnR;
  long double Sum = 0.0L, DSum = 0.0L;
  for (int P = 0; P < G.Panels; ++P) {
    // On the panel Phi(z) - Phi(z - w) is at most min(Phi(z1), Q(z0 - w)): skip what cannot count.
    const double Z0 = InnerLo + P * G.Width;
    const double DMax = std::min(G.LowerAtTop[P], UpperTail(Z0 - W));
    if (!(DMax > 0.0)) continue;
    if (SkipLog + G.LogPhiMax[P] + SkipPower * std::log(DMax) < Prec.Negligible) continue;
    for (int K = 0; K < InnerNodes; ++K) {
      const double Z = G.Z[P][K];
      // Differences of the two smaller tails keep D to full relative precision where both
      // Phi values are near 1 (or near 0).
      const double D = Z - 0.5 * W > 0.0 ? UpperTail(Z - W) - G.Upper[P][K] : G.Lower[P][K] - UpperTail(W - Z);
      if (!(D > 0.0)) continue;
      // phi(z) weight D^(R-2): a whole power by squaring, else through the logarithm. Terms that
      // underflow are far below what the sum keeps.
      const double Base = G.IntPower > 1   ? G.PhiWeight[P][K] * RangePower(D, G.IntPower - 1)
                          : G.IntPower == 1 ? G.PhiWeight[P][K]
                                            : std::exp(G.LogPhiWeight[P][K] + (Rm1 - 1.0) * std::log(D));
      Sum += Base * D;
      if (Density) DSum += Base * std::exp(-0.5 * (Z - W) * (Z - W)) * InvSqrt2Pi;
    }
  }
  if (Density) *Density = static_cast<long double>(G.R) * Rm1 * DSum;
  return std::min(1.0L, static_cast<long double>(G.R) * Sum);
}

// e^x - 1 - x without cancellation for small x.
long double ExpM1MinusX(long double X) {
  if (std::fabs(X) < 0.1L) {
    // Taylor series: x^2/2! + x^3/3! + ... to x^14/14! (the next term is below 1e-20 relative).
    long double Term = 1.0L / 87178291200.0L;  // 1/14!
    long double S = Term;
    for (int N = 13; N >= 2; --N) {
      Term *= N + 1;
      S = S * X + Term;
    }
    return S * X * X;
  }
  return std::expm1(X) - X;
}

// Stirling's remainder: ln Gamma(a) - ((a - 1/2) ln a - a + ln sqrt(2 pi)).
long double StirlingRemainder(long double A) {
  if (A >= 10.0L) {
    const long double Z = 1.0L / (A * A);
    return (1.0L / 12.0L -
            Z * (1.0L / 360.0L - Z * (1.0L / 1260.0L - Z * (1.0L / 1680.0L - Z * (1.0L / 1188.0L - Z * 691.0L / 360360.0L))))) /
           A;
  }
  return std::lgamma(A) - ((A - 0.5L) * std::log(A) - A + LnSqrt2Pi);
}

// The outer integrand (and, when asked, the integrand of the density) and its adaptive rule.
struct TOuter {
  const TRangeGrid* Grid;
  const TPrecision* Prec;
  long double Q, A, LogNorm;
  bool WithDensity;
  int Budget;  // rule evaluations left: bounds the work of one probability

  // g(t) W(Q e^t), and in D the density's integrand g(t) e^t W'(Q e^t).
  long double F(long double T, long double& D) const {
    D = 0.0L;
    const long double LogG = LogNorm - A * ExpM1MinusX(2.0L * T);
    if (LogG < Prec->Negligible) return 0.0L;
    const long double G = std::exp(LogG), E = std::exp(T);
    long double W1 = 0.0L;
    const long double W0 = RangeCdf(*Grid, static_cast<double>(Q * E), *Prec, WithDensity ? &W1 : nullptr);
    D = G * E * W1;
    return G * W0;
  }
  // Gauss-Kronrod 10/21 on [Lo, Hi]: the 21-point value, and the distance to the embedded
  // 10-point value as its (very pessimistic) error.
  long double Kronrod(long double Lo, long double Hi, long double& Err, long double& Dens) {
    --Budget;
    const long double Mid = 0.5L * (Lo + Hi), Half = 0.5L * (Hi - Lo);
    long double DC = 0.0L;
    const long double Centre = F(Mid, DC);
    long double K = GK21W[10] * Centre, G = 0.0L, KD = GK21W[10] * DC;
    for (int J = 0; J < 10; ++J) {
      long double D1 = 0.0L, D2 = 0.0L;
      const long double Pair = F(Mid - Half * GK21X[J], D1) + F(Mid + Half * GK21X[J], D2);
      K += GK21W[J] * Pair;
      KD += GK21W[J] * (D1 + D2);
      if (J % 2 == 1) G += GL10W[J / 2] * Pair;
    }
    Err = std::fabs((K - G) * Half);
    Dens = KD * Half;
    return K * Half;
  }
  // The 21-point rule errs by about (200 |K - G|)^1.5 on smooth integrands: far below the
  // tolerance when the distance is within it. Otherwise the interval is halved.
  long double Adapt(long double Lo, long double Hi, int Depth, long double& Dens) {
    long double Err = 0.0L;
    const long double K = Kronrod(Lo, Hi, Err, Dens);
    if (Err <= Prec->Tol || Depth >= 30 || Budget <= 0) return K;
    const long double Mid = 0.5L * (Lo + Hi);
    long double D1 = 0.0L, D2 = 0.0L;
    const long double S = Adapt(Lo, Mid, Depth + 1, D1) + Adapt(Mid, Hi, Depth + 1, D2);
    Dens = D1 + D2;
    return S;
  }
};

// P(range / s < Q), and its density in Density when asked; the arguments already checked.
long double RangeProb(long double Q, long double V, long double R, const TPrecision& Prec,
                      long double* Density = nullptr) {
  TRangeGrid Grid;
  BuildRangeGrid(Grid, static_cast<double>(R));
  if (V >= InfiniteDF) return RangeCdf(Grid, static_cast<double>(Q), Prec, Density);

  TOuter Outer{&Grid, &Prec, Q, V / 2.0L, 0.0L, Density != nullptr, 4000};
  const long double A = Outer.A;
  Outer.LogNorm = Ln2 + 0.5L * std::log(A) - LnSqrt2Pi - StirlingRemainder(A);
  // Ends of the chi part: where a (e^(2t) - 1 - 2t) exceeds LogNorm minus the negligible log; the
  // breaks double outwards from twice the spread 1/(2 sqrt(a)) around the mode t = 0.
  const long double Spread = 0.5L / std::sqrt(A);
  const long double Cut = Outer.LogNorm - Prec.Negligible;
  long double Breaks[2][80];
  int Count[2] = {0, 0};
  for (int Side = 0; Side < 2; ++Side) {
    const long double Sign = Side == 0 ? -1.0L : 1.0L;
    long double T = 2.0L * Spread;
    for (int K = 0; K < 80; ++K) {
      Breaks[Side][Count[Side]++] = Sign * T;
      if (A * ExpM1MinusX(2.0L * Sign * T) >= Cut) break;
      T *= 2.0L;
    }
  }
  long double Sum = 0.0L, DSum = 0.0L;
  for (int Side = 0; Side < 2; ++Side) {
    long double Prev = 0.0L;
    for (int K = 0; K < Count[Side]; ++K) {
      const long double Lo = std::min(Prev, Breaks[Side][K]), Hi = std::max(Prev, Breaks[Side][K]);
      long double D = 0.0L;
      Sum += Outer.Adapt(Lo, Hi, 0, D);
      DSum += D;
      Prev = Breaks[Side][K];
    }
  }
  if (Density) *Density = std::max(0.0L, DSum);
  return std::clamp(Sum, 0.0L, 1.0L);
}

}  // namespace

long double StudentizedRangeProb(long double Q, long double V, long double R, std::int16_t& ErrCode) {
  ErrCode = qxsrOk;
  if (std::isnan(Q) || std::isnan(V) || std::isnan(R) || V < 1.0L || R < 2.0L) ErrCode = qxsrBadArguments;
  if (Q <= 0.0L || ErrCode == qxsrBadArguments) return 0.0L;
  return RangeProb(Q, V, R, FullPrecision);
}

long double StudentizedRangeStartValue(long double P, long double V, long double R, std::int16_t& ErrCode) {
  (void)ErrCode;
  constexpr long double C1 = 0.8843L, C2 = 0.2368L, C3 = 1.214L, C4 = 1.208L, C5 = 1.4142L, VMax = 120.0L;
  std::uint16_t Status = 0;
  long double T = NormalQuantile(static_cast<double>((1.0L + P) / 2.0L), 1e-9, TqxTail::Lower, Status);
  if (V < VMax) T += (T * T * T + T) / V / 4.0L;
  long double Q = C1 - C2 * T;
  if (V < VMax) Q = Q - C3 / V + C4 * T / V;
  return T * (Q * std::log(R - 1.0L) + C5);
}

long double StudentizedRangeQuantile(long double P, long double V, long double R, std::int16_t& ErrCode) {
  if (std::isnan(P) || !(P > 0.0L && P < 1.0L)) {
    ErrCode = qxsrIterationFailed;
    return MissValue;
  }
  ErrCode = qxsrOk;
  if (R == 2.0L) {
    std::uint16_t Status = 0;
    const double T = TDistQuantile(static_cast<double>((1.0L + P) / 2.0L), static_cast<double>(V), 1e-9,
                                   TqxTail::Lower, TqxSides::OneSided, Status);
    if (T == MissValue) {
      ErrCode = qxsrIterationFailed;
      return MissValue;
    }
    // Two means: the range is sqrt(2) times |t| (the constant to full precision).
    return std::numbers::sqrt2_v<long double> * T;
  }
  if (std::isnan(V) || std::isnan(R) || V < 1.0L || R < 2.0L) {
    ErrCode = qxsrBadArguments;
    return 0.0L;
  }
  auto Fail = [&ErrCode]() {
    ErrCode = qxsrIterationFailed;
    return static_cast<long double>(MissValue);
  };
  std::int16_t Code = 0;
  long double X = StudentizedRangeStartValue(P, V, R, Code);
  if (!std::isfinite(X) || X <= 0.0L) X = 1.0L;
  // Newton's method on the distribution function with its density, kept inside the bracket the
  // values seen so far give (bisection, or doubling and halving while one side is open). Rough and
  // then coarse probabilities bring the start within 1e-3 and 1e-6; one or two full ones then
  // finish to the digits the probability carries.
  long double Lo = 0.0L, Hi = std::numeric_limits<long double>::infinity();
  // Each stage ends when its Newton step falls below its share of X; the bracket restarts with
  // each stage, because rougher values do not bound finer ones.
  struct TStage {
    const TPrecision* Prec;
    long double Enough;
  };
  static const TStage Stages[] = {{&RoughPrecision, 1e-3L}, {&CoarsePrecision, 1e-6L}, {&FullPrecision, 1e-11L}};
  int Stage = 0;
  for (int Step = 0; Step < 200; ++Step) {
    const TPrecision& Prec = *Stages[Stage].Prec;
    long double Density = 0.0L;
    const long double F = RangeProb(X, V, R, Prec, &Density) - P;
    if (F == 0.0L && Stage == 2) return X;
    if (F < 0.0L) Lo = std::max(Lo, X);
    else Hi = std::min(Hi, X);
    long double Next = Density > 0.0L ? X - F / Density : std::numeric_limits<long double>::quiet_NaN();
    // A step outside the bracket, or by more than a factor 4 (a far start where the density is
    // tiny), is replaced by a geometric one: the quantiles span many orders of magnitude.
    if (!(Next > Lo && Next < Hi && Next < 4.0L * X && Next > 0.25L * X)) {
      if (!std::isfinite(Hi)) Next = 4.0L * X;
      else if (Lo == 0.0L) Next = 0.25L * Hi;
      else Next = std::sqrt(Lo * Hi);
    }
    if (!std::isfinite(Next)) break;
    const long double Change = std::fabs(Next - X);
    if (Stage == 2 && (Change <= Stages[2].Enough * X || Hi - Lo <= 4e-16L * X)) {
      // The last Newton step from a point within 1e-11 leaves an error of its square.
      return Next;
    }
    if (Stage < 2 && Change <= Stages[Stage].Enough * X) {
      ++Stage;
      Lo = 0.0L;
      Hi = std::numeric_limits<long double>::infinity();
    }
    X = Next;
  }
  return Fail();
}
