// The beta and F probabilities against the routines they replaced, kept below as they were:
// -ln B(A, B) from three extended log-gammas at every call, the library's extended logs, the
// prefactor through the double exponential (ExpL), and every coefficient of the continued
// fraction computed at its step. The present routines keep -ln B and the first coefficients per
// pair of shapes and, where the exponent holds the logs at most 64 times, take table-driven logs
// and an exponential exact to the extended format; elsewhere they compute as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "qxConstTypes.h"
#include "qxFuncoesDeProbabilidade.h"

namespace qxbetabefore {

constexpr long double LnSqrt2Pi = 0.918938533204672741780329736405617639861L;
constexpr long double LnSqrtPi = 0.572364942924700087071713675676529355824L;
constexpr int MaxFractionSteps = 20000;

long double ExpL(long double E) {
  const double Hi = static_cast<double>(E);
  if (!(Hi > -700.0 && Hi < 700.0)) return std::exp(E);
  const long double Lo = E - Hi;
  return std::exp(Hi) * (1.0L + Lo);
}

long double LnGammaL(long double X) {
  int Sign = 0;
  return lgammal_r(X, &Sign);
}

long double StirlingRest(long double Z) {
  if (Z < 20.0L) return LnGammaL(Z) - ((Z - 0.5L) * std::log(Z) - Z + LnSqrt2Pi);
  const long double R = 1.0L / Z, R2 = R * R;
  return R * (1.0L / 12.0L -
              R2 * (1.0L / 360.0L -
                    R2 * (1.0L / 1260.0L -
                          R2 * (1.0L / 1680.0L - R2 * (1.0L / 1188.0L - R2 * (691.0L / 360360.0L - R2 / 156.0L))))));
}

long double LnInvBeta(double A, double B) {
  const long double Sa = std::min(A, B), Lb = std::max(A, B), C = Sa + Lb;
  if (Sa >= 20.0L)
    return Sa * std::log(C / Sa) + Lb * std::log(C / Lb) + 0.5L * std::log(Sa / C * Lb) - LnSqrt2Pi -
           StirlingRest(Sa) - StirlingRest(Lb) + StirlingRest(C);
  if (Lb >= 20.0L)
    return (Lb - 0.5L) * std::log1p(Sa / Lb) + Sa * std::log(C) - Sa + StirlingRest(C) - StirlingRest(Lb) -
           LnGammaL(Sa);
  return LnGammaL(C) - (Sa == 0.5L ? LnSqrtPi : LnGammaL(Sa)) - LnGammaL(Lb);
}

bool BetaFraction(long double A, long double B, long double X, long double& Result, int MaxSteps) {
  using Real = long double;
  constexpr Real Eps = 2.0 * DBL_EPSILON;
  constexpr Real Big = 0x1p+500, Small = 0x1p-500;
  const Real Qab = A + B;
  Real P0 = 1, Q0 = 1;
  Real P1 = 1 - Qab * X / (A + 1), Q1 = 1;
  Real H = Q1 / P1;
  for (int M = 1; M <= MaxSteps; ++M) {
    const Real Ne = M * (B - M) * X, De = (A + (2 * M - 1)) * (A + 2 * M);
    const Real No = -(A + M) * (Qab + M) * X, Do = (A + 2 * M) * (A + (2 * M + 1));
    const Real Inv = 1 / (De * Do);
    const Real Even = Ne * Do * Inv, Odd = No * De * Inv;
    const Real P2 = P1 + Even * P0, Q2 = Q1 + Even * Q0;
    const Real P3 = P2 + Odd * P1, Q3 = Q2 + Odd * Q1;
    P0 = P2;
    Q0 = Q2;
    P1 = P3;
    Q1 = Q3;
    if (std::fabs(P1) > Big || std::fabs(Q1) > Big) {
      P0 *= Small;
      Q0 *= Small;
      P1 *= Small;
      Q1 *= Small;
    }
    const Real Next = Q1 / P1;
    if (!std::isfinite(Next)) return false;
    if (std::fabs(Next - H) <= Eps * std::fabs(Next)) {
      Result = Next;
      return true;
    }
    H = Next;
  }
  return false;
}

bool BetaFractionLentz(long double A, long double B, long double X, long double& Result, int MaxSteps) {
  using Real = long double;
  constexpr Real Tiny = 1e-300;
  constexpr Real Eps = 2.0 * DBL_EPSILON;
  const Real Qab = A + B, Qap = A + 1, Qam = A - 1;
  Real C = 1, D = 1 - Qab * X / Qap;
  if (std::fabs(D) < Tiny) D = Tiny;
  D = 1 / D;
  Real H = D;
  for (int M = 1; M <= MaxSteps; ++M) {
    const Real M2 = 2 * M;
    Real Aa = M * (B - M) * X / ((Qam + M2) * (A + M2));
    D = 1 + Aa * D;
    if (std::fabs(D) < Tiny) D = Tiny;
    C = 1 + Aa / C;
    if (std::fabs(C) < Tiny) C = Tiny;
    D = 1 / D;
    H *= D * C;
    Aa = -(A + M) * (Qab + M) * X / ((A + M2) * (Qap + M2));
    D = 1 + Aa * D;
    if (std::fabs(D) < Tiny) D = Tiny;
    C = 1 + Aa / C;
    if (std::fabs(C) < Tiny) C = Tiny;
    D = 1 / D;
    const Real Del = D * C;
    H *= Del;
    if (std::fabs(Del - 1) <= Eps) {
      Result = H;
      return std::isfinite(Result);
    }
  }
  return false;
}

struct TBetaTail {
  long double Direct = 0.0L;
  bool LowerIsDirect = true;
  bool Converged = false;
};

// The probabilities ran the fractions in long double (the double fraction served the rough
// steps of the quantiles only).
bool BetaSide(double A, double B, long double X, long double E, long double& Tail, int MaxSteps) {
  long double H = 0.0L;
  const long double D0 = std::fabs(1.0L - (A + B) * X / (A + 1.0L));
  const bool Ok = D0 < 1e-3L ? BetaFractionLentz(A, B, X, H, MaxSteps) : BetaFraction(A, B, X, H, MaxSteps);
  if (!Ok || !(H > 0.0L)) return false;
  Tail = ExpL(E) * H / A;
  return Tail <= 1.0L;
}

TBetaTail BetaTail(double A, double B, long double X, long double Y, long double LnX, long double LnY,
                   long double LnInvB) {
  TBetaTail T;
  const long double E = A * LnX + B * LnY + LnInvB;
  T.LowerIsDirect = X * (A + B + 2.0L) < A + 1.0L;
  T.Converged = T.LowerIsDirect ? BetaSide(A, B, X, E, T.Direct, MaxFractionSteps)
                                : BetaSide(B, A, Y, E, T.Direct, MaxFractionSteps);
  if (!T.Converged) return T;
  if (T.Direct > 0.8L) {
    long double Other = 0.0L;
    if (T.LowerIsDirect ? BetaSide(B, A, Y, E, Other, 500) : BetaSide(A, B, X, E, Other, 500)) {
      T.Direct = Other;
      T.LowerIsDirect = !T.LowerIsDirect;
    }
  }
  return T;
}

double TailFrom(const TBetaTail& T, bool Upper, std::uint16_t& Status) {
  if (T.LowerIsDirect != Upper) return static_cast<double>(T.Direct);
  const double R = static_cast<double>(1.0L - T.Direct);
  if (R < 0.1) Status = qxpsComplementLoss;
  return R;
}

double PeizerPrattBeta(double X, double A, double B, TqxTail Upper) {
  const double N = A + B - 1.0;
  const double Ga = PeizerPrattG((A - 0.5) / (N * X));
  const double Gb = PeizerPrattG((B - 0.5) / (N * (1.0 - X)));
  const double Z = std::sqrt((1.0 + (1.0 - X) * Ga + X * Gb) / ((N + 0.1666666667) * X * (1.0 - X))) *
                   (X * (N + 0.33333333333 + 0.02 * (1.0 / A + 1.0 / B + 1.0 / (A + B))) - A + 0.33333333333 -
                    0.02 / A - 0.01 / (A + B));
  return NormalProb(Z, Upper);
}

double Miss(std::uint16_t& Status, std::uint16_t Code) {
  Status = Code;
  return MissValue;
}

double BetaProb(double X, double A, double B, TqxTail Upper, std::uint16_t& Status) {
  const bool Up = Upper == TqxTail::Upper;
  Status = qxpsOk;
  if (!(A > 0.0) || !(B > 0.0) || !std::isfinite(A) || !std::isfinite(B)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0 || X == 1.0) return Up ? 1.0 - X : X;
  if (std::isnan(X) || X < 0.0 || X > 1.0) return Miss(Status, qxpsOutsideSupport);
  const long double Xl = X;
  const TBetaTail T = BetaTail(A, B, Xl, 1.0L - Xl, std::log(Xl), std::log1p(-Xl), LnInvBeta(A, B));
  if (T.Converged) return TailFrom(T, Up, Status);
  if (A <= 500.0 && B <= 500.0) return Miss(Status, qxpsNoConvergence);
  const double Result = PeizerPrattBeta(X, A, B, Upper);
  Status = qxpsNormalApprox;
  if (!std::isfinite(Result) || Result == MissValue) return Miss(Status, qxpsNoConvergence);
  return Result;
}

// Finite degrees of freedom (the infinite ones go to the chi-square, unchanged).
double FDistProb(double X, double NumDF, double DenDF, TqxTail Upper, std::uint16_t& Status) {
  const bool Up = Upper == TqxTail::Upper;
  Status = qxpsOk;
  if (X == 0.0) return Up ? 1.0 : 0.0;
  const long double R = static_cast<long double>(NumDF) * X / DenDF;
  const double A = NumDF / 2.0, B = DenDF / 2.0;
  const TBetaTail T = BetaTail(A, B, R / (1.0L + R), 1.0L / (1.0L + R), -std::log1p(1.0L / R), -std::log1p(R),
                               LnInvBeta(A, B));
  if (T.Converged) return TailFrom(T, Up, Status);
  if (A <= 500.0 && B <= 500.0) return Miss(Status, qxpsNoConvergence);
  const double Result = PeizerPrattBeta(static_cast<double>(R / (1.0L + R)), A, B, Upper);
  Status = qxpsNormalApprox;
  if (!std::isfinite(Result) || Result == MissValue) return Miss(Status, qxpsNoConvergence);
  return Result;
}

// Distance in units of the last place of the larger of the two.
double UlpsApart(double A, double B) {
  if (A == B) return 0.0;
  const double Larger = std::max(std::fabs(A), std::fabs(B));
  return std::fabs(A - B) / (std::nextafter(Larger, INFINITY) - Larger);
}

// Where a shape below 1 meets one of 20 or more and the large one's variable lies within 0.05 of
// 1, the present routines run the slow side of the fraction to convergence or, from 50 on, sum an
// expansion in incomplete gammas; the old ones stopped that side early and lost up to tens of ulps
// there. The test of large shapes (LargeShapes.TailsWithinFourUlps) holds rows of that region
// against 50-digit values instead.
bool SkewedNearOne(double A, double B, double X) {
  return (B < 1 && A >= 20 && 1 - X <= 0.05) || (A < 1 && B >= 20 && X <= 0.05);
}

// A double in [0, 1) from 53 bits of a fully specified generator.
double Unit(std::mt19937_64& R) { return static_cast<double>(R() >> 11) * 0x1p-53; }

}  // namespace qxbetabefore

// 10^5 points over the shapes and degrees of freedom of the distribution tests, both tails: half
// beta (x uniform on (0, 1), or within three standard deviations of the mean), half F (F on a log
// scale from e^-4 to e^4). Measured when the routines changed (x86-64): 11,564 of the 100,000
// differ, 11,487 by one ulp, 73 by two and 4 by three. mpmath at 50 digits: at the differing
// points the new value is the correctly rounded one at 11,038 (the old at 378), and at every
// point that moved by two or three ulps the old value was more than an ulp off; over a sample of
// all points the correctly rounded share rose from 79 % to 90 % (beta) and from 83 % to 96 % (F).
// The bounds stand a little above those counts. Since the skewed laws near 1 are left out (2,862
// points, at each of which that moved by two ulps or more the present value is within 0.55 ulp of
// mpmath and the old one was not): 11,080 differ, 11,009 by one ulp, 66 by two and 5 by three.
// Since two shapes of 100 and more take the uniform asymptotic expansion near the mean (correctly
// rounded at nearly every point sampled against mpmath): 11,786 differ, 11,691 by one ulp, 90 by
// two and 5 by three. Since the far tails take table-driven logs and the extended exponential (to
// exponents of 512), whole and half-whole shapes below 50 their prefactor by powers, and the
// fraction its tabled steps two pairs at a time: 14,784 differ, 14,684 by one ulp, 95 by two and 5
// by three. mpmath at the 14,926 points where these or the routines before them differ from the
// old ones: correctly rounded at 14,116 (before: 11,802; the old ones 832), at most 2.5 ulps off
// (before: 2.5); at the 3,290 where they differ from the routines before them, 2,800 (486).
// Since a shape below 20 against one of 20 or more takes the expansion in incomplete gammas where
// the large one's variable nears 1 (the fraction, as in the old routines, cancelled there at every
// step), out to 0.12 of 1, whole and half-whole pairs too: 15,240 differ, 15,075 by one ulp, 156
// by two and 9 by three. mpmath at the 1,201 points where that moved a value: 1,272 of the 1,291
// moved tails correctly rounded (before: 19), at most 0.506 ulps off (before: 3.1); none of them
// is now beyond an ulp (before: 354).
TEST(BetaTailsBefore, TenToTheFivePointsAgainstTheRoutinesTheyReplaced) {
  const double Shapes[] = {0.5, 1, 2, 2.5, 3, 3.5, 7, 10, 20, 25, 30, 40, 50, 120, 450, 500, 600, 700};
  const double DFs[] = {1, 2, 3, 5, 8, 10, 12, 20, 30, 50, 60, 120, 200, 1000};
  constexpr int NShapes = sizeof Shapes / sizeof Shapes[0], NDFs = sizeof DFs / sizeof DFs[0];
  std::mt19937_64 R(20240611);
  int Differ = 0, ByUlps[4] = {0, 0, 0, 0}, Skewed = 0;
  for (int I = 0; I < 100000; ++I) {
    const TqxTail Tail = (I / 2) % 2 ? TqxTail::Upper : TqxTail::Lower;
    double X, A, B, Now, Before;
    std::uint16_t SNow = 99, SBefore = 99;
    if (I % 2 == 0) {
      A = Shapes[R() % NShapes];
      B = Shapes[R() % NShapes];
      const double Mean = A / (A + B), Sd = std::sqrt(A * B / ((A + B) * (A + B) * (A + B + 1)));
      X = (I / 4) % 2 ? qxbetabefore::Unit(R) : Mean + 6 * Sd * (qxbetabefore::Unit(R) - 0.5);
      if (!(X > 0 && X < 1)) X = qxbetabefore::Unit(R);
      if (qxbetabefore::SkewedNearOne(A, B, X)) {
        ++Skewed;
        continue;
      }
      Now = BetaProb(X, A, B, Tail, SNow);
      Before = qxbetabefore::BetaProb(X, A, B, Tail, SBefore);
    } else {
      A = DFs[R() % NDFs];
      B = DFs[R() % NDFs];
      X = std::exp(8 * (qxbetabefore::Unit(R) - 0.5));
      if (qxbetabefore::SkewedNearOne(A / 2, B / 2, A * X / (B + A * X))) {
        ++Skewed;
        continue;
      }
      Now = FDistProb(X, A, B, Tail, SNow);
      Before = qxbetabefore::FDistProb(X, A, B, Tail, SBefore);
    }
    ASSERT_EQ(SNow, SBefore) << I << ": " << X << " (" << A << ", " << B << ")";
    const double Ulps = qxbetabefore::UlpsApart(Now, Before);
    ASSERT_LE(Ulps, 3.0) << I << ": " << X << " (" << A << ", " << B << ") " << Now << " " << Before;
    if (Ulps > 0) {
      ++Differ;
      ++ByUlps[static_cast<int>(Ulps + 0.5)];
    }
  }
  std::printf("beta and F at 1e5 points: %d left out (skewed, near 1), %d differ (%d by 1 ulp, %d by 2, %d by 3)\n",
              Skewed, Differ, ByUlps[1], ByUlps[2], ByUlps[3]);
  EXPECT_LE(Differ, 15300);
  EXPECT_LE(ByUlps[2] + ByUlps[3], 175);
}

// Points of that grid where the old value was off by one and a half to three ulps: the new one
// is the correctly rounded value (mpmath betainc at 50 digits, regularized, on the exact doubles;
// F through its beta variable). Four have closed forms, which give the same doubles: the upper
// beta tail with A = 1 is (1 - x)^B, the upper F tail with 2 numerator degrees of freedom
// (1 + 2 F / m)^(-m / 2), the lower F tail with 2 denominator ones (n F / (n F + 2))^(n / 2).
TEST(BetaTailsBefore, CorrectlyRoundedWhereTheOldWasNot) {
  constexpr TqxTail Lower = TqxTail::Lower, Upper = TqxTail::Upper;
  struct Case { bool F; double X, A, B; TqxTail Tail; double Expected; } const Cases[] = {
      {false, 0.19538706561759966, 1, 7, Upper, 0.21832781473349266},     // (1 - x)^7
      {false, 0.0031106435856495971, 1, 450, Upper, 0.2461113354685077},  // (1 - x)^450
      {false, 0.99339084111881604, 600, 3, Lower, 0.24026789490753347},   // was 2.9 ulps off
      {false, 0.0074996071226299879, 2.5, 450, Upper, 0.23701992019215337},
      {false, 0.76961301285009209, 3, 0.5, Lower, 0.2286999049971443},
      {true, 1.5522401268405177, 2, 8, Upper, 0.2693810263849143},        // (1 + F / 4)^-4
      {true, 0.59579711720164075, 20, 2, Lower, 0.21191306093859694},     // (20 F / (20 F + 2))^10
      {true, 0.73652520228675722, 200, 5, Lower, 0.24184870011410234},
      {true, 1.4350155928583666, 3, 1000, Upper, 0.23103609900707245},
      {true, 0.64910149495239644, 60, 1, Lower, 0.21936068928224123},
  };
  for (const Case& C : Cases) {
    std::uint16_t S = 99, SBefore = 99;
    const double Now = C.F ? FDistProb(C.X, C.A, C.B, C.Tail, S) : BetaProb(C.X, C.A, C.B, C.Tail, S);
    const double Before = C.F ? qxbetabefore::FDistProb(C.X, C.A, C.B, C.Tail, SBefore)
                              : qxbetabefore::BetaProb(C.X, C.A, C.B, C.Tail, SBefore);
    EXPECT_EQ(Now, C.Expected) << C.X << " (" << C.A << ", " << C.B << ")";
    EXPECT_GE(qxbetabefore::UlpsApart(Before, C.Expected), 1.0) << C.X << " (" << C.A << ", " << C.B << ")";
  }
}
