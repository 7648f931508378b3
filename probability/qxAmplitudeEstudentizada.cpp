#include "qxAmplitudeEstudentizada.h"

#include <algorithm>
#include <cmath>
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
  double Lower[MaxInnerPanels][InnerNodes];         // Phi(z)
  double Upper[MaxInnerPanels][InnerNodes];         // Q(z)
  double LogPhiMax[MaxInnerPanels];                 // ln of the largest phi on the panel
  double LowerAtTop[MaxInnerPanels];                // Phi at the panel's upper end
  double R = 0.0, LnR = 0.0;
};

void BuildRangeGrid(TRangeGrid& G, double R) {
  G.R = R;
  G.LnR = std::log(R);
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
      G.Lower[P][K] = UpperTail(-Z);
      G.Upper[P][K] = UpperTail(Z);
    }
    const double Nearest = Z0 > 0.0 ? Z0 : (Z1 < 0.0 ? Z1 : 0.0);
    G.LogPhiMax[P] = -0.5 * Nearest * Nearest - static_cast<double>(LnSqrt2Pi) + std::log(G.Width);
    G.LowerAtTop[P] = UpperTail(-Z1);
  }
}

// W(w): the probability that the range of R standard normals is below w.
long double RangeCdf(const TRangeGrid& G, double W) {
  if (!(W > 0.0)) return 0.0L;
  const double Rm1 = G.R - 1.0;
  long double Sum = 0.0L;
  for (int P = 0; P < G.Panels; ++P) {
    // On the panel Phi(z) - Phi(z - w) is at most min(Phi(z1), Q(z0 - w)): skip what cannot count.
    const double Z0 = InnerLo + P * G.Width;
    const double DMax = std::min(G.LowerAtTop[P], UpperTail(Z0 - W));
    if (!(DMax > 0.0)) continue;
    if (G.LnR + G.LogPhiMax[P] + Rm1 * std::log(DMax) < NegligibleLog) continue;
    for (int K = 0; K < InnerNodes; ++K) {
      const double Z = G.Z[P][K];
      // Differences of the two smaller tails keep D to full relative precision where both
      // Phi values are near 1 (or near 0).
      const double D = Z - 0.5 * W > 0.0 ? UpperTail(Z - W) - G.Upper[P][K] : G.Lower[P][K] - UpperTail(W - Z);
      if (!(D > 0.0)) continue;
      const double LogTerm = G.LogPhiWeight[P][K] + Rm1 * std::log(D);
      if (LogTerm > NegligibleLog) Sum += std::exp(static_cast<long double>(LogTerm));
    }
  }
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

// The outer integrand and its adaptive rule.
struct TOuter {
  const TRangeGrid* Grid;
  long double Q, A, LogNorm;
  int Budget;  // rule evaluations left: bounds the work of one probability

  long double F(long double T) const {
    const long double LogG = LogNorm - A * ExpM1MinusX(2.0L * T);
    if (LogG < NegligibleLog) return 0.0L;
    return std::exp(LogG) * RangeCdf(*Grid, static_cast<double>(Q * std::exp(T)));
  }
  long double Rule(long double Lo, long double Hi) {
    --Budget;
    const long double Mid = 0.5L * (Lo + Hi), Half = 0.5L * (Hi - Lo);
    long double S = 0.0L;
    for (int K = 0; K < 5; ++K) S += GL10W[K] * (F(Mid - Half * GL10X[K]) + F(Mid + Half * GL10X[K]));
    return S * Half;
  }
  long double Adapt(long double Lo, long double Hi, long double Whole, int Depth) {
    const long double Mid = 0.5L * (Lo + Hi);
    const long double L = Rule(Lo, Mid), R = Rule(Mid, Hi);
    if (std::fabs(L + R - Whole) <= 1e-14L || Depth >= 30 || Budget <= 0) return L + R;
    return Adapt(Lo, Mid, L, Depth + 1) + Adapt(Mid, Hi, R, Depth + 1);
  }
};

}  // namespace

long double StudentizedRangeProb(long double Q, long double V, long double R, std::int16_t& ErrCode) {
  ErrCode = qxsrOk;
  if (std::isnan(Q) || std::isnan(V) || std::isnan(R) || V < 1.0L || R < 2.0L) ErrCode = qxsrBadArguments;
  if (Q <= 0.0L || ErrCode == qxsrBadArguments) return 0.0L;
  TRangeGrid Grid;
  BuildRangeGrid(Grid, static_cast<double>(R));
  if (V >= InfiniteDF) return RangeCdf(Grid, static_cast<double>(Q));

  TOuter Outer{&Grid, Q, V / 2.0L, 0.0L, 4000};
  const long double A = Outer.A;
  Outer.LogNorm = Ln2 + 0.5L * std::log(A) - LnSqrt2Pi - StirlingRemainder(A);
  // Ends of the chi part: where a (e^(2t) - 1 - 2t) exceeds LogNorm + 50; the breaks double
  // outwards from the spread 1/(2 sqrt(a)) around the mode t = 0.
  const long double Spread = 0.5L / std::sqrt(A);
  const long double Cut = Outer.LogNorm - NegligibleLog;
  long double Breaks[2][80];
  int Count[2] = {0, 0};
  for (int Side = 0; Side < 2; ++Side) {
    const long double Sign = Side == 0 ? -1.0L : 1.0L;
    long double T = Spread;
    for (int K = 0; K < 80; ++K) {
      Breaks[Side][Count[Side]++] = Sign * T;
      if (A * ExpM1MinusX(2.0L * Sign * T) >= Cut) break;
      T *= 2.0L;
    }
  }
  long double Sum = 0.0L;
  for (int Side = 0; Side < 2; ++Side) {
    long double Prev = 0.0L;
    for (int K = 0; K < Count[Side]; ++K) {
      const long double Lo = std::min(Prev, Breaks[Side][K]), Hi = std::max(Prev, Breaks[Side][K]);
      Sum += Outer.Adapt(Lo, Hi, Outer.Rule(Lo, Hi), 0);
      Prev = Breaks[Side][K];
    }
  }
  return std::clamp(Sum, 0.0L, 1.0L);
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
  auto Prob = [&](long double X) { return StudentizedRangeProb(X, V, R, Code); };

  long double Start = StudentizedRangeStartValue(P, V, R, Code);
  if (!std::isfinite(Start) || Start <= 0.0L) Start = 1.0L;
  // Bracket the root, the step growing geometrically (V = 1 quantiles reach the thousands).
  constexpr int MaxSteps = 60;
  long double Lo = Start, Hi = Start;
  const long double P0 = Prob(Start);
  if (P0 == P) return Start;
  long double Factor = 1.2L;
  int Steps = 0;
  if (P0 < P) {
    for (;; ++Steps) {
      if (Steps >= MaxSteps) return Fail();
      Hi = Lo * Factor;
      if (!std::isfinite(Hi)) return Fail();
      const long double Ph = Prob(Hi);
      if (Ph == P) return Hi;
      if (Ph > P) break;
      Lo = Hi;
      Factor *= Factor;
    }
  } else {
    for (;; ++Steps) {
      if (Steps >= MaxSteps) return Fail();
      Lo = Hi / Factor;
      if (!(Lo > 0.0L)) return Fail();
      const long double Pl = Prob(Lo);
      if (Pl == P) return Lo;
      if (Pl < P) break;
      Hi = Lo;
      Factor *= Factor;
    }
  }
  TqxRootContext Context{};
  Context[0] = static_cast<double>(P);
  auto Target = [&](const TqxRootContext& C, TqxTail, double X) {
    (void)C;
    return static_cast<double>(Prob(X) - P);
  };
  std::int32_t RootStatus = 0;
  const double Root = BrentRoot(Target, Context, TqxTail::Lower, static_cast<double>(Lo), static_cast<double>(Hi),
                                1e-9 * static_cast<double>(Lo), RootStatus);
  if (RootStatus != qxRootFound) return Fail();
  return Root;
}
