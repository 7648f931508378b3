// The public probabilities of the chi-square (gamma), beta, F and Student t laws: their checks,
// statuses and choice of method over the tails (qxGammaTails.h, qxBetaTails.h, qxStudentTTails.h).
#include "qxFuncoesDeProbabilidade.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "qxBetaShapes.h"
#include "qxBetaTails.h"
#include "qxConstTypes.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxGammaTails.h"
#include "qxMath.h"
#include "qxStudentTTails.h"

namespace {

// Bounds that keep every loop finite: a non-finite value or a tolerance below the spacing of
// doubles would otherwise spin forever. Normal runs stay far below them.
constexpr int MaxSeriesTerms = 10000;

}  // namespace

double PeizerPrattG(double X) {
  if (std::isnan(X)) return MissValue;
  if (X > 1.3) {
    const double G = PeizerPrattG(1.0 / X);
    return G == MissValue ? MissValue : -G;
  }
  if (X < 1e-19) return 1.0;
  if (X < 0.7) return (1.0 - X * X + 2.0 * X * std::log(X)) / ((1.0 - X) * (1.0 - X));
  if (X == 1.0) return 0.0;
  const double Y = 1.0 - X;
  double S = 0.0, Power = Y;  // Power = y^(k-1)
  for (int K = 2;; ++K) {
    if (K > MaxSeriesTerms) return MissValue;
    const double Term = Power / (K * (K + 1.0));
    S += Term;
    if (std::fabs(Term / S) <= 1e-10) break;
    Power *= Y;
  }
  return 2.0 * S;
}

double IncompleteGammaProb(double X, double A, double LnGammaA, TqxTail Upper, std::uint16_t& Status) {
  // The chi-square's tails at 2X and 2A (both exact), whose ln Gamma(A) is the shape's own: with
  // the caller's, a double, its rounding (of ln Gamma's size) stayed in e^g, and a large shape's
  // far tails were up to 287 ulps off (the gamma law's probabilities).
  if (std::isfinite(LnGammaA) && std::isfinite(2.0 * A)) return ChiSqrProb(2.0 * X, 2.0 * A, Upper, Status);
  const long double LnG = LnGammaA;
  return GammaTail(X, A, &LnG, false, Upper, Status);
}

[[gnu::flatten]] double ChiSqrProb(double X, double DF, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(DF > 0.0) || !std::isfinite(DF)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  if (std::isnan(X) || X < 0.0) return Miss(Status, qxpsOutsideSupport);
  if (X < 0x1p-70) {
    // Below 2^-70 e^(-X/2) is 1 and the series past its first term (a relative A X / (2 A + 2))
    // below every digit: the lower tail is (X/2)^A / Gamma(A + 1), taken in logs from X itself
    // (below twice the least normal double X / 2 would drop X's last bits), and the upper its
    // complement by expm1, where the series' complement lost up to 90 ulps at shapes near 0. The
    // exponential to the extended format, rounded once: through the double's it was rounded twice
    // (of 10,638 lower tails at DF 0.01 to 1000, x from 2^-970 to 2^-70, correctly rounded 7,933
    // against 10,294 now, 25 beyond an ulp against none, at most 1.63 ulps off against 0.97; mpmath).
    const long double A = 0.5L * DF;
    const long double E = A * (LogExtended(X) - Ln2) - LnGammaOnePlus(A);
    if (IsUpper(Upper) || !(-E > FarExponent) || !(X >= DBL_MIN)) {
      return static_cast<double>(IsUpper(Upper) ? -std::expm1(E) : ExpExtended(E));
    }
    // Far out (E to -745) A ln X and A ln 2 as pairs (ScaledLn), the sum carried as Hi + Lo: in the
    // extended format the log's rounding times A ln X had left such tails up to 0.9 ulps off.
    const TLongPair Term = ScaledLn(0.5 * DF, X), OfTwo = ScaledLn(0.5 * DF, 2.0);
    const TLongPair Head = TwoSumL(Term.Hi, -OfTwo.Hi);
    const TLongPair Exponent = PairOf(Head.Hi, ((Head.Lo + Term.Lo) - OfTwo.Lo) - LnGammaOnePlus(A));
    return static_cast<double>(ExpOfPair(Exponent));
  }
  // Below a shape of 1/16 out to x = 4 both tails from the log of the lower one: the upper, as 1
  // minus a number near 1, kept its rounding (up to 240 ulps at DF 3e-4).
  if (long double Lower, Upp;
      DF < 2.0 * MaxSmallShape && X <= 4.0 &&
      SmallShapeGammaTails(DF / 2.0, X / 2.0, LogExtended(X) - Ln2, LnGammaOnePlus(DF / 2.0), Lower, Upp))
    return static_cast<double>(IsUpper(Upper) ? Upp : Lower);
  // The series and the continued fraction converge to double precision at any degrees of
  // freedom a double run reaches; the normal approximation stays only as the fallback.
  const double Result = GammaTail(X / 2.0, DF / 2.0, nullptr, true, Upper, Status);
  if (Status != qxpsNoConvergence) return Result;
  if (X < 1.0) {
    Status = qxpsOk;
    return IsUpper(Upper) ? 1.0 : 0.0;
  }
  const double G = PeizerPrattG((DF - 1.0) / X);
  const double Z = (X - DF + 0.66666666667 - 0.08 / DF) * std::sqrt((1.0 + G) / (2.0 * X));
  const double Approx = NormalProb(Z, Upper);
  Status = qxpsNormalApprox;
  if (Approx == MissValue) return Miss(Status, qxpsNoConvergence);
  return Approx;
}

double IncompleteBetaSeries(double X, double A, double B, double LnA1, double LnB1, double LnAB, TqxTail Upper) {
  if (std::isnan(X) || !(A > 0.0) || !(B > 0.0)) return MissValue;
  if (X <= 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  if (X >= 1.0) return IsUpper(Upper) ? 0.0 : 1.0;
  bool Swapped = false;
  double La = LnA1;
  if (X > 0.5) {
    Swapped = true;
    std::swap(A, B);
    X = 1.0 - X;
    La = LnB1;
  }
  const double Y = 1.0 - X;
  // Scale the first sum when its terms would underflow.
  double U = 1.0, W = 0.0;
  if (Y < 0.75 && A < 205.0 - 240.0 * Y && B > 400.0 * Y) {
    U = 2e-76;
    W = std::log(U);
  }
  // First sum: the recurrence that lowers B to its fractional part F in (0, 1].
  double S1 = 0.0, F = B;
  int Steps = 0;
  for (double C = B - 1.0; C > 0.0; C -= 1.0) {
    if (++Steps > MaxSeriesTerms) return MissValue;
    F = C;
    U = U * (C + 1.0) / (Y * (A + C));
    S1 += U;
  }
  // Second sum: the series of I_X(A, F).
  double Term = 1.0, S2 = 1.0;
  for (double K = 1.0;; K += 1.0) {
    if (K > MaxSeriesTerms) return MissValue;
    Term = Term * X * (K - F) * (A + K - 1.0) / ((A + K) * K);
    S2 += Term;
    if (std::fabs(Term / S2) <= 1e-17) break;
  }
  const double E = S1 == 0.0 ? 0.0 : std::exp(std::log(S1) - W + B * std::log(Y) + A * std::log(X) + LnAB);
  const double I = S2 * std::exp(LnGammaOf(F + A) - LnGammaOf(F) - La + A * std::log(X)) + A * E;
  if (!std::isfinite(I)) return MissValue;
  // Clamped to [0, 1] against the last bit, not snapped: the search needs its small values.
  return std::clamp(Swapped == IsUpper(Upper) ? I : 1.0 - I, 0.0, 1.0);
}

namespace {

// Whether the exponent A ln x + B ln y of a probability's prefactor may take the table-driven logs:
// where it holds them at most 512 times. Their rounding (about 2e-19 relative) then moves the
// exponent by a quarter of a double's last place at the most, and the prefactor, formed by the
// extended exponential, comes out correctly rounded more often than the library's logs with the
// double exponential gave it (at P near 1e-100 of shapes (2.5, 7): 92 % of points against 77 %,
// mpmath). Beyond, the library's logs, a few times as accurate and several times as slow, keep the
// exponent's own error the smaller (shapes (150, 700) in the far tails: 77 % against 72 %, at most
// 1.5 ulps against 1.9).
bool TabledLogs(double A, double B, long double LnX, long double LnY) {
  return A * std::fabs(LnX) + B * std::fabs(LnY) <= 512.0L;
}

// Whether the beta tails of shapes A and B need ln x and ln y: not where the prefactor is formed
// about the mean (CentralShapes) and the expansion of one large shape against a small one cannot
// serve.
bool TailNeedsLogs(double A, double B) {
  return !CentralShapes(A, B) || LargeAndSmall(A, B) || LargeAndSmall(B, A);
}

// Where one shape alone is a PowerShape (below 50) and the other is not, the fraction's
// prefactor x^A y^B / B(A, B) may take that shape's power by products: 1 for A (x exact, from
// 2^-300 on, where x^A stays a normal extended number), -1 for B (y = 1 - x exact from x = 2^-11
// on), 0 elsewhere: not where the prefactor is formed about the mean (CentralShapes) or where the
// expansion of one large shape against a small one may serve, its variable near 1 (it takes both
// logs), nor for a shape beyond 1e30, whose -ln B alone could leave the extended range. Of 80,000 beta
// probabilities at 91 such pairs (x from the law and down to P = 1e-30, both tails) the 269 it
// moved are correctly rounded at 169 points against 100, the largest error of the 80,000 the same
// 2.96 ulps (mpmath); beta (15, 100) at x from the law about 5 % faster.
int OnePowerSide(double A, double B, double X) {
  if (PowerShape(A) == PowerShape(B) || CentralShapes(A, B) || !(std::max(A, B) < 1e30) ||
      (LargeAndSmall(A, B) && 1.0 - X <= ExpansionReach) || (LargeAndSmall(B, A) && X <= ExpansionReach))
    return 0;
  if (PowerShape(A)) return X >= 0x1p-300 ? 1 : 0;
  return X >= 0x1p-11 ? -1 : 0;
}

}  // namespace

namespace {

// Both tails of the beta law at a shape below 1/16 whose variable (x for A, y = 1 - x for B) lies
// at most 1/2, the other shape times it as well: from the log of that variable's tail
// (SmallShapeBetaTails). The other tail, taken as 1 minus one near 1, kept that one's rounding,
// up to 30 ulps of itself at shapes near 1e-5. False where it does not serve.
bool SmallShapeBetaProb(double A, double B, long double X, long double Y, bool Upper, double& Result) {
  // (Only the far tail of that variable: the near one the series makes directly.)
  const bool OnA = Upper && A < MaxSmallShape && X <= 0.5L && B * X <= 0.5L;
  if (!OnA && !(!Upper && B < MaxSmallShape && Y <= 0.5L && A * Y <= 0.5L)) return false;
  const double S = OnA ? A : B, O = OnA ? B : A;
  const long double V = OnA ? X : Y;
  long double Lower, Upp;  // of the variable V
  if (!SmallShapeBetaTails(S, O, V, LogExtended(V), ShapeLnTimesBeta(S, O), Lower, Upp)) return false;
  Result = static_cast<double>(Upper == OnA ? Upp : Lower);
  return true;
}

}  // namespace

[[gnu::flatten]] double BetaProb(double X, double A, double B, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(A > 0.0) || !(B > 0.0) || !std::isfinite(A) || !std::isfinite(B)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0 || X == 1.0) return IsUpper(Upper) ? 1.0 - X : X;
  if (std::isnan(X) || X < 0.0 || X > 1.0) return Miss(Status, qxpsOutsideSupport);
  if (double R; std::min(A, B) < MaxSmallShape && SmallShapeBetaProb(A, B, X, 1.0L - X, IsUpper(Upper), R)) return R;
  const TBetaPoint Point{X};
  // Two whole or half-whole shapes below 50 keep the fraction, whose prefactor by products (an
  // exact x) is the cheaper there: beta (20, 40) at x from the law 160 ns a call against 190 by the
  // expansion. PowerShape comes first, being the cheaper test.
  if (!(PowerShape(A) && PowerShape(B)) && ProbabilityAsymptoticShapes(A, B)) {
    TBetaTail T;
    if (AsymptoticTail(A, B, LambdaOf(A, B, X), T, nullptr, &Point)) return TailFrom(T, IsUpper(Upper), Status);
  } else if (const int Side = FiniteExpansionSide(A, B); Side != 0) {
    // The small shape's variable v, 1 - x for a large A, up to ExpansionReach.
    const long double V = Side > 0 ? 1.0L - X : static_cast<long double>(X);
    TBetaTail T;
    if (V <= ExpansionReach && ExpansionTails(A, B, Side > 0, -Log1pExtended(-V), T, static_cast<double>(V)))
      return TailFrom(T, IsUpper(Upper), Status);
  }
  const long double Xl = X;
  if (PowerShape(A) && PowerShape(B)) {
    // 1 - x is exact from x = 2^-11 on.
    const long double Pre = PowerPrefactor(A, B, Xl, 1.0L - Xl, true, X >= 0x1p-11);
    const TBetaTail T = BetaTail(A, B, Xl, 1.0L - Xl, 0.0L, 0.0L, 0.0L, true, -1, true, nullptr, &Pre);
    if (T.Converged) return TailFrom(T, IsUpper(Upper), Status);
    return Miss(Status, qxpsNoConvergence);
  }
  if (const int Side = OnePowerSide(A, B, X); Side != 0) {
    // The power shape's variable (exact) by products, the other's part by its log: one log in
    // place of two, and the power's rounding no longer multiplied by its log's size.
    const long double Yl = 1.0L - Xl;
    const double Other = Side > 0 ? B : A;
    long double LnOther = Side > 0 ? Log1pExtended(-Xl) : LogExtended(X);
    if (!(Other * std::fabs(LnOther) <= 512.0L)) LnOther = Side > 0 ? std::log1p(-Xl) : std::log(Xl);
    const long double Pre =
        (Side > 0 ? PowerOf(Xl, A) : PowerOf(Yl, B)) * ExpExtended(Other * LnOther + CachedLn(A, B));
    const TBetaTail T = BetaTail(A, B, Xl, Yl, 0.0L, 0.0L, 0.0L, true, -1, true, nullptr, &Pre);
    if (T.Converged) return TailFrom(T, IsUpper(Upper), Status);
  }
  long double LnX = 0.0L, LnY = 0.0L;
  if (TailNeedsLogs(A, B)) {
    LnX = LogExtended(X);
    LnY = Log1pExtended(-Xl);
    if (!TabledLogs(A, B, LnX, LnY)) {
      LnX = std::log(Xl);
      LnY = std::log1p(-Xl);
    }
  }
  const long double Lambda = CentralShapes(A, B) ? LambdaOf(A, B, X) : 0.0L;
  // -ln B(A, B) only where the prefactor needs it (not where one large shape's expansion serves).
  const TBetaTail T =
      BetaTail(A, B, Xl, 1.0L - Xl, LnX, LnY, TPairLnInvB{}, true, -1, true, &Lambda, nullptr, &Point);
  if (T.Converged) return TailFrom(T, IsUpper(Upper), Status);
  if (A <= 500.0 && B <= 500.0) return Miss(Status, qxpsNoConvergence);
  const double Result = PeizerPrattBeta(X, A, B, Upper);
  Status = qxpsNormalApprox;
  if (!std::isfinite(Result) || Result == MissValue) return Miss(Status, qxpsNoConvergence);
  return Result;
}

[[gnu::flatten]] double FDistProb(double X, double NumDF, double DenDF, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(X) || X < 0.0) return Miss(Status, qxpsOutsideSupport);
  if (std::isnan(NumDF) || std::isnan(DenDF)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  if (NumDF > 0.0 && DenDF > 0.0) {
    if (!std::isfinite(NumDF) || !std::isfinite(DenDF)) return Miss(Status, qxpsBadParameter);
    if (!std::isfinite(X)) return IsUpper(Upper) ? 0.0 : 1.0;
    const double A = NumDF / 2.0, B = DenDF / 2.0;
    const TBetaPoint Point{X, NumDF, DenDF};
    // A - (A + B) x = A (1 - F) DenDF / (DenDF + NumDF F): no cancellation near the mean, and one
    // division where A (1 - F) / (1 + R) took two in a chain. Of 305,280 F tails at df pairs from
    // 40 to 2e5 (the law, and P = 1e-30 to 0.1 in both tails) the 53 it moved are correctly
    // rounded at 33 points against 20, at most 0.534 ulps off against 0.563 (mpmath); the time
    // about the same (F (40, 80) and (2000, 5000) from the law within 1 %: R's division overlapped
    // the shape tests).
    if (ProbabilityAsymptoticShapes(A, B)) {
      const long double Den = DenDF;
      TBetaTail T;
      if (AsymptoticTail(A, B, A * (1.0L - X) * Den / (Den + static_cast<long double>(NumDF) * X), T, nullptr, &Point))
        return TailFrom(T, IsUpper(Upper), Status);
    }
    // The beta variable NumDF X / (DenDF + NumDF X) and its complement, each as a ratio.
    const long double R = static_cast<long double>(NumDF) * X / DenDF;
    if (double P; std::min(A, B) < MaxSmallShape && SmallShapeBetaProb(A, B, R / (1.0L + R), 1.0L / (1.0L + R), IsUpper(Upper), P))
      return P;
    // (No pair takes both expansions: this one's small shape is at most 30, and the one above
    // takes a shape below 100 only where neither is large against the other.)
    if (const int Side = FiniteExpansionSide(A, B); Side != 0) {
      // The small shape's variable v = 1 / (1 + R) for a large A, R / (1 + R) for a large B, up to
      // ExpansionReach: its odds 1 / R or R up to ExpansionReach / (1 - ExpansionReach).
      const long double Odds = Side > 0 ? DenDF / (static_cast<long double>(NumDF) * X) : R;
      TBetaTail T;
      if ((1.0L - ExpansionReach) * Odds <= ExpansionReach && ExpansionTails(A, B, Side > 0, Log1pExtended(Odds), T))
        return TailFrom(T, IsUpper(Upper), Status);
    }
    if (PowerShape(A) && PowerShape(B)) {
      // x and y each as its own quotient: where the fraction's first step cancels, a second
      // rounding of x (R times 1 / (1 + R)) took F (1000, 3) at 0.404 from 1.9 to 2.9 ulps off.
      const long double Xb = R / (1.0L + R), Yb = 1.0L / (1.0L + R);
      const long double Pre = PowerPrefactor(A, B, Xb, Yb, false, false);
      const TBetaTail T = BetaTail(A, B, Xb, Yb, 0.0L, 0.0L, 0.0L, true, -1, true, nullptr, &Pre);
      if (T.Converged) return TailFrom(T, IsUpper(Upper), Status);
      return Miss(Status, qxpsNoConvergence);
    }
    long double LnX = 0.0L, LnY = 0.0L;
    if (TailNeedsLogs(A, B)) {
      LnX = -Log1pExtended(1.0L / R);
      LnY = -Log1pExtended(R);
      if (!TabledLogs(A, B, LnX, LnY)) {
        LnX = -std::log1p(1.0L / R);
        LnY = -std::log1p(R);
      }
    }
    const long double Lambda = CentralShapes(A, B) ? A * (1.0L - X) / (1.0L + R) : 0.0L;
    const TBetaTail T =
        BetaTail(A, B, R / (1.0L + R), 1.0L / (1.0L + R), LnX, LnY, TPairLnInvB{}, true, -1, true,
                 &Lambda, nullptr, &Point);
    if (T.Converged) return TailFrom(T, IsUpper(Upper), Status);
    if (A <= 500.0 && B <= 500.0) return Miss(Status, qxpsNoConvergence);
    const double Result = PeizerPrattBeta(static_cast<double>(R / (1.0L + R)), A, B, Upper);
    Status = qxpsNormalApprox;
    if (!std::isfinite(Result) || Result == MissValue) return Miss(Status, qxpsNoConvergence);
    return Result;
  }
  if (NumDF > 0.0) return ChiSqrProb(NumDF * X, NumDF, Upper, Status);
  if (DenDF > 0.0) return ChiSqrProb(DenDF / X, DenDF, Flip(Upper), Status);
  return IsUpper(Upper) == (X >= 1.0) ? 0.0 : 1.0;
}

[[gnu::flatten]] double TDistProb(double T, double DF, TqxSides OneSided, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(T) || std::isnan(DF)) return Miss(Status, qxpsOutsideSupport);
  const bool One = OneSided == TqxSides::OneSided;
  const bool Up = IsUpper(Upper);
  if (DF > 0.0) {
    if (!std::isfinite(DF)) return Miss(Status, qxpsBadParameter);
    TTTails R;
    // (The inner tail alone is ever a small number taken from a complement: P(|T| <= t).)
    if (TTails(T, DF, TShapeConstants(DF), R, false, !One && !Up)) {
      double Result;
      bool Complement;
      if (!One) {
        Result = static_cast<double>(Up ? R.Outer : R.Inner);
        Complement = Up ? R.OuterIsComplement : R.InnerIsComplement;
      } else if (Up == (T >= 0.0)) {
        Result = static_cast<double>(R.Outer / 2.0L);  // the far side of t
        Complement = R.OuterIsComplement;
      } else {
        Result = static_cast<double>(0.5L + R.Inner / 2.0L);  // the near side: at least 1/2, rounded once
        Complement = false;
      }
      if (Complement && Result < 0.1) Status = qxpsComplementLoss;
      return Result;
    }
    // The fraction did not settle (only at degrees of freedom beyond any data set): the
    // normal approximation of the beta tail.
    const double G = PeizerPrattBeta(T * T / (DF + T * T), 0.5, DF / 2.0, TailOf(!(!One && !Up)));
    Status = qxpsNormalApprox;
    if (!std::isfinite(G) || G == MissValue) return Miss(Status, qxpsNoConvergence);
    if (!One) return G;
    return Up == (T >= 0.0) ? G / 2.0 : 1.0 - G / 2.0;
  }
  double Result;
  const double H = NormalProb(T, TailOf((One && Up) || (T >= 0.0 && !One)));
  if (H == MissValue) return Miss(Status, qxpsNoConvergence);
  if (One)
    Result = H;
  else
    Result = Up ? 2.0 * H : 1.0 - 2.0 * H;
  if (!One && !Up && H > 0.45) Status = qxpsTNormalTail;
  return Result;
}

double BetaContinuedFraction(double A, double B, double X, std::uint16_t& Status) {
  // Even and odd steps of the continued fraction, renormalised by B'' each time. The
  // denominators use the previous pair (Bm, Bz): updating Bz from itself gave wrong values
  // (I_0.3(2, 3) came out 0.382 instead of 0.3483). Converged to the last bits of a Double.
  Status = qxpsOk;
  double Am = 1.0, Bm = 1.0, Az = 1.0;
  const double Qab = A + B, Qap = A + 1.0, Qam = A - 1.0;
  double Bz = 1.0 - Qab * X / Qap;
  for (int M = 1;; ++M) {
    const double Em = M, Tem = 2.0 * M;
    double D = Em * (B - Em) * X / ((Qam + Tem) * (A + Tem));
    const double Ap = Az + D * Am;
    const double Bp = Bz + D * Bm;
    D = -(A + Em) * (Qab + Em) * X / ((A + Tem) * (Qap + Tem));
    const double App = Ap + D * Az;
    const double Bpp = Bp + D * Bz;
    const double Old = Az;
    Am = Ap / Bpp;
    Bm = Bp / Bpp;
    Az = App / Bpp;
    Bz = 1.0;
    if (std::fabs(Az - Old) < 4e-16 * std::fabs(Az)) break;
    if (M >= 1000) {
      Status = qxpsNoConvergence;
      break;
    }
  }
  return Az;
}

// By the exact tails: the fraction with its prefactor from double log-gammas (exp of
// ln Gamma(A + B) - ln Gamma(A) - ln Gamma(B) + ...) kept their rounding times the shapes' size,
// millions of ulps at a large shape (an analysis's F test with 10^5 residual degrees of freedom).
double IncompleteBeta(double A, double B, double X, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(X) || X < 0.0 || X > 1.0) {
    Status = qxpsBetaOutOfRange;
    return 0.0;
  }
  return BetaProb(X, A, B, TqxTail::Lower, Status);
}

// F's own tail: the beta variable DenDF / (DenDF + NumDF F) rounded to a double had moved a large
// DenDF's tail by up to DenDF / 2 of its rounding. Degrees of freedom that are not a law's: a
// status (their log-gammas had given any number); an F below 0 or NaN puts that variable outside
// [0, 1], IncompleteBeta's 2001 and 0.
double FDistTailProb(double NumDF, double DenDF, double F, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(NumDF > 0.0) || !(DenDF > 0.0) || !std::isfinite(NumDF) || !std::isfinite(DenDF))
    return Miss(Status, qxpsBadParameter);
  if (F >= 0.0) return FDistProb(F, NumDF, DenDF, TqxTail::Upper, Status);
  Status = qxpsBetaOutOfRange;
  return 0.0;
}
