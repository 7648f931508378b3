/*
 * Computes tail probabilities of the normal, gamma, chi-square, beta, F, t and Kolmogorov
 * distributions, and quantiles for several of them. F and t problems are reduced to beta,
 * chi-square or normal ones, and these choose a series, a continued fraction or an approximation
 * by the size of their parameters. Quantiles hand a root finder a target, the wanted value minus
 * the computed one, with its parameters in a TqxRootContext, and move the bracket when it holds no
 * root. No state is kept between calls. Status tells failures and lost accuracy apart, and some
 * routines return 0 or -1 on failure, so callers must read it.
 */
#include "qxFuncoesDeProbabilidade.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qxConstTypes.h"
#include "qxGlib.h"

namespace {

// Bounds that keep every loop finite: a non-finite value or a tolerance below the spacing of
// doubles would otherwise spin forever. Normal runs stay far below them.
constexpr int MaxSeriesTerms = 10000;
// The loops count from 0 up to and including this bound, so a quantile makes at most 61 root
// searches before it gives up.
constexpr int MaxBracketMoves = 60;
constexpr int MaxBracketedRootSteps = 200;
constexpr int MaxBrentSteps = 100;
// Limits the iteration that finds a starting value for very small degrees of freedom in
// ChiSqrPercentPoint.
constexpr int MaxSmallDFSteps = 1000;

bool IsUpper(TqxTail Tail) { return Tail == TqxTail::Upper; }
TqxTail TailOf(bool Upper) { return Upper ? TqxTail::Upper : TqxTail::Lower; }
TqxTail Flip(TqxTail Tail) { return IsUpper(Tail) ? TqxTail::Lower : TqxTail::Upper; }

// An absolute root tolerance: Tol relative to Scale, never below a few ulps of the bracket ends.
double AbsTolerance(double Tol, double Scale, double Lo, double Hi) {
  // For a bracket from 1 to 2 this floor is about 1.8e-15. ChiSqrPercentPoint asks for a tolerance
  // of 1e-20, finer than doubles can resolve there, and ends up with the floor.
  const double Floor = 4.0 * DBL_EPSILON * std::max(std::fabs(Lo), std::fabs(Hi));
  const double T = Tol * std::fabs(Scale);
  // A NaN or infinite Tol, or a zero Scale, also falls back to the floor.
  return std::isfinite(T) && T > Floor ? T : Floor;
}

// Sets the code and yields the marker in one expression, so a failing return cannot give one
// without the other.
double Miss(std::uint16_t& Status, std::uint16_t Code) {
  Status = Code;
  return MissValue;
}

// ln Gamma(X) for X > 0, to a few ulps. The scalar log-gamma series carries about 2e-11 of absolute
// error, which the exponent of every tail below passes on as relative error and a complement near 1
// magnifies further (an F p-value off in its ninth digit). The reentrant form leaves the global
// signgam alone. Not positive, or no finite result: MissValue, as the series gives.
double LnGammaOf(double X) {
  // Written as a negation so that NaN is refused too.
  if (!(X > 0.0) || !std::isfinite(X)) return MissValue;
  int Sign = 0;
  const double Result = lgamma_r(X, &Sign);
  return std::isfinite(Result) ? Result : MissValue;
}

}  // namespace

// Multiplies e^-Z^2 by the exponential of a polynomial in T, which stays in (0, 1], and reaches
// about seven digits. At X = 0 the coefficients add up to 3e-8, so the result is 1.00000003 and
// not exactly 1.
double Erfc(double X) {
  const double Z = std::fabs(X);
  const double T = 1.0 / (1.0 + 0.5 * Z);
  const double R =
      T * std::exp(-Z * Z - 1.26551223 +
                   T * (1.00002368 +
                        T * (0.37409196 +
                             T * (0.09678418 +
                                  T * (-0.18628806 +
                                       T * (0.27886807 +
                                            T * (-1.13520398 +
                                                 T * (1.48851587 + T * (-0.82215223 + T * 0.17087277)))))))));
  // The fit holds for Z >= 0; negative arguments use erfc(-x) = 2 - erfc(x).
  return X >= 0.0 ? R : 2.0 - R;
}

double NormalProb(double X, TqxTail Upper) {
  if (std::isnan(X)) return MissValue;
  if (X == 0.0) return 0.5;
  // From here on only the distance M from zero matters, and Up says that the wanted area is the
  // small tail beyond M. X = -1 with the upper tail gives Up false, and the result is the large
  // side, 0.841.
  const bool Up = IsUpper(Upper) == (X > 0.0);
  const double M = std::fabs(X);
  const double M2 = M * M;
  // 1/sqrt(2 pi) to full double precision (a 13-digit constant leaves 8e-14 relative).
  const double Y = 0.398942280401432678 * std::exp(-M2 / 2.0);
  // Y / M is an upper bound of the tail area beyond M. When it vanishes next to 1, the large side
  // is 1, and when it underflows, the tail is 0. Infinite X also ends on the two tests below,
  // before it can produce a NaN in the fraction.
  const double N = Y / M;
  if (!Up && 1.0 - N == 1.0) return 1.0;
  if (Up && N == 0.0) return 0.0;
  // The central series gets a small tail as 0.5 - Sum, which cancels digits as M grows, so the
  // fraction takes over earlier for the tail (2.32) than for the large side (3.5), where nothing
  // cancels.
  if (M > (Up ? 2.32 : 3.5)) {
    // Continued fraction for the tail beyond M.
    double S = M2 + 3.0, B = 2.0, A = 0.0;
    // P1 / Q1 and P2 / Q2 are the first two convergents, Y / M and Y (M2 + 2) / (M (M2 + 3)); each
    // pass builds the next one from the last two.
    double P1 = Y, Q1 = M, P2 = Y * (M2 + 2.0), Q2 = M * S;
    double Prev = Up ? N : 1.0 - N;
    double T = Up ? P2 / Q2 : 1.0 - P2 / Q2;
    double PrevPrev = 0.0;
    bool HavePrevPrev = false;
    // Stops when two successive values agree, or when rounding makes them alternate between two
    // values. HavePrevPrev keeps the placeholder 0 in PrevPrev from counting as a value on the
    // first test.
    for (int K = 0; T != Prev && (!HavePrevPrev || T != PrevPrev); ++K) {
      if (K >= MaxSeriesTerms) return MissValue;
      // S grows by 4 while A runs through -6, -20, -42, that is -(2*3), -(4*5), -(6*7): the
      // coefficients of the fraction.
      S += 4.0;
      B -= 8.0;
      A += B;
      const double P = A * P1 + S * P2;
      P1 = P2;
      P2 = P;
      const double Q = A * Q1 + S * Q2;
      Q1 = Q2;
      Q2 = Q;
      PrevPrev = Prev;
      HavePrevPrev = true;
      Prev = T;
      // Numerators and denominators grow without limit. Scaling all four by the same factor leaves
      // their ratios alone and prevents overflow.
      if (Q2 > 1e31) {
        P1 *= 1e-29;
        P2 *= 1e-29;
        Q1 *= 1e-29;
        Q2 *= 1e-29;
      }
      T = Up ? P2 / Q2 : 1.0 - P2 / Q2;
    }
    return T;
  }
  // Series for the central part.
  double Term = Y * M, Sum = Term, K = 3.0;
  for (int I = 0;; ++I) {
    if (I >= MaxSeriesTerms) return MissValue;
    Term = Term * M2 / K;
    const double Next = Sum + Term;
    K += 2.0;
    if (Next == Sum) break;
    Sum = Next;
  }
  return Up ? 0.5 - Sum : 0.5 + Sum;
}

// Evaluates (1 - x^2 + 2x ln x) / (1 - x)^2, the correction term of the normal approximations to
// the chi-square and beta distributions. It falls from 1 at x = 0 through 0 at x = 1.
double PeizerPrattG(double X) {
  if (std::isnan(X)) return MissValue;
  if (X > 1.3) {
    // Uses g(1/x) = -g(x), so g(2) = -g(0.5) = -0.2274. It recurses just once, because 1/X is then
    // below 0.77.
    const double G = PeizerPrattG(1.0 / X);
    return G == MissValue ? MissValue : -G;
  }
  // The limit at zero, returned before log(0) can be taken.
  if (X < 1e-19) return 1.0;
  if (X < 0.7) return (1.0 - X * X + 2.0 * X * std::log(X)) / ((1.0 - X) * (1.0 - X));
  // Must come before the series: with Y = 0 the ratio Term / S would be 0/0 and the stop test
  // would never be met.
  if (X == 1.0) return 0.0;
  // Near 1 both parts of the closed form go to zero and cancel, so from 0.7 to 1.3 the equal
  // series 2 (y/6 + y^2/12 + y^3/20 + ...) in y = 1 - x is summed instead.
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

// Tail of the gamma distribution with shape A and unit scale. LnGammaA must be ln Gamma of this
// same A; taking it as an argument lets a root search compute it once for all its evaluations.
double IncompleteGammaProb(double X, double A, double LnGammaA, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(X) || X < 0.0) return Miss(Status, qxpsOutsideSupport);
  if (!(A > 0.0) || !std::isfinite(A) || !std::isfinite(LnGammaA)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  if (!std::isfinite(X)) return IsUpper(Upper) ? 0.0 : 1.0;
  // Logarithm of x^a e^-x / Gamma(a), the factor common to both branches; it stays in logs because
  // its parts could overflow separately.
  const double G = A * std::log(X) - X - LnGammaA;
  double Result;
  // The fraction converges well beyond the shape and gives the upper tail, the series below it
  // gives the lower one; the other tail is a complement.
  if (X > 1.0 && X >= A) {
    // Continued fraction for the upper tail.
    double C = 2.0 - A, B = X + C, K = 1.0;
    double P1 = 1.0, P2 = X, P3 = X + 1.0, P4 = X * B;
    double Estimate = P3 / P4;
    for (int I = 0;; ++I) {
      if (I >= MaxSeriesTerms) return Miss(Status, qxpsNoConvergence);
      B += 2.0;
      const double An = C * K;
      const double P5 = B * P3 - An * P1;
      const double P6 = B * P4 - An * P2;
      // A zero denominator yields no convergent, so the estimate is left as it was and the
      // recurrence goes on.
      if (P6 != 0.0) {
        const double R = P5 / P6;
        const double D = std::fabs(Estimate - R);
        Estimate = R;  // the newer convergent is the better one
        // Both an absolute and a relative test must pass, so a small tail is not accepted before
        // its own leading digits settle.
        if (D <= 1e-10 && D <= 1e-10 * R) break;
      }
      P1 = P3;
      P2 = P4;
      P3 = P5;
      P4 = P6;
      if (std::fabs(P5) >= 1e31) {
        P1 /= 1e31;
        P2 /= 1e31;
        P3 /= 1e31;
        P4 /= 1e31;
      }
      C += 1.0;
      K += 1.0;
    }
    const double Q = std::exp(std::log(Estimate) + G);
    // The lower tail is then below 0.1 and comes from a subtraction: with Q = 0.9999, four of its
    // digits are gone.
    if (!IsUpper(Upper) && Q > 0.9) Status = qxpsComplementLoss;
    Result = IsUpper(Upper) ? Q : 1.0 - Q;
  } else {
    // Series for the lower tail.
    double Term = 1.0, Sum = 1.0, C = A + 1.0;
    // This branch has X < A or X <= 1, and C starts at A + 1, so each factor X / C is below 1 and
    // the terms shrink. Sum is at least 1, which makes the absolute limit a relative one as well.
    // For A = 1, X = 1 the sum is 1.71828 and P is 0.632.
    for (int I = 0; Term > 1e-10; ++I) {
      if (I >= MaxSeriesTerms) return Miss(Status, qxpsNoConvergence);
      Term = Term * X / C;
      Sum += Term;
      C += 1.0;
    }
    const double P = Sum * std::exp(G) / A;
    if (IsUpper(Upper) && P > 0.9) Status = qxpsComplementLoss;
    Result = IsUpper(Upper) ? 1.0 - P : P;
  }
  if (!std::isfinite(Result)) return Miss(Status, qxpsNoConvergence);
  return Result;
}

double ChiSqrProb(double X, double DF, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(DF > 0.0) || !std::isfinite(DF)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  if (std::isnan(X) || X < 0.0) return Miss(Status, qxpsOutsideSupport);
  double Result;
  if (DF <= 1000.0) {
    // A chi-square variable is twice a gamma variable of shape DF / 2, hence the two halvings: X =
    // 2 with DF = 2 becomes the gamma tail at 1 with shape 1.
    Result = IncompleteGammaProb(X / 2.0, DF / 2.0, LnGammaOf(DF / 2.0), Upper, Status);
    if (Result == MissValue) return Result;
  } else if (X >= 1.0) {
    // G is 0 at X = DF - 1 and then Z is nearly (X - DF + 2/3) / sqrt(2X); elsewhere it corrects
    // for the skewness. X >= 1 on this branch keeps the divisions by X in range.
    const double G = PeizerPrattG((DF - 1.0) / X);
    const double Z = (X - DF + 0.66666666667 - 0.08 / DF) * std::sqrt((1.0 + G) / (2.0 * X));
    Result = NormalProb(Z, Upper);
    Status = qxpsNormalApprox;
    if (Result == MissValue) return Miss(Status, qxpsNoConvergence);
  } else {
    // With more than 1000 degrees of freedom, practically no probability lies below 1.
    Result = IsUpper(Upper) ? 1.0 : 0.0;
  }
  return SnapToInteger(Result);
}

// LnA1 and LnB1 must be ln Gamma(A + 1) and ln Gamma(B + 1), and LnAB must be ln Gamma(A + B)
// minus both, as BetaProb passes them.
double IncompleteBetaSeries(double X, double A, double B, double LnA1, double LnB1, double LnAB, TqxTail Upper) {
  if (std::isnan(X) || !(A > 0.0) || !(B > 0.0)) return MissValue;
  if (X <= 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  if (X >= 1.0) return IsUpper(Upper) ? 0.0 : 1.0;
  bool Swapped = false;
  double La = LnA1;
  // Works on the half with X <= 0.5 through I_X(A, B) = 1 - I_(1-X)(B, A). LnAB is symmetric in
  // the shapes, so just La changes with the swap.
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
  // B = 2.5 visits C = 1.5 and 0.5 and leaves F = 0.5; B = 3 visits 2 and 1 and leaves F = 1. With
  // B <= 1 the loop does not run, and F stays B.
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
    // F is at most 1, so K - F is not negative and the terms keep one sign, which is why the stop
    // test needs no absolute value. With F = 1 the first term is 0 and the sum is just 1.
    Term = Term * X * (K - F) * (A + K - 1.0) / ((A + K) * K);
    S2 += Term;
    if (Term / S2 <= 1e-10) break;
  }
  // W takes the scaling of U out again, and the zero test avoids the logarithm of an empty first
  // sum.
  const double E = S1 == 0.0 ? 0.0 : std::exp(std::log(S1) - W + B * std::log(Y) + A * std::log(X) + LnAB);
  // For A = 1, B = 2, X = 0.3 the two parts are 0.3 and 0.21, together 0.51, which is 1 - 0.7^2.
  const double I = S2 * std::exp(LnGammaOf(F + A) - LnGammaOf(F) - La + A * std::log(X)) + A * E;
  if (!std::isfinite(I)) return MissValue;
  return SnapToInteger(Swapped == IsUpper(Upper) ? I : 1.0 - I);
}

double BetaProb(double X, double A, double B, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(A > 0.0) || !(B > 0.0) || !std::isfinite(A) || !std::isfinite(B)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0 || X == 1.0) return IsUpper(Upper) ? 1.0 - X : X;
  if (std::isnan(X) || X < 0.0 || X > 1.0) return Miss(Status, qxpsOutsideSupport);
  double Result;
  // Approximates the size of the logarithm of 1 / B(A, B) by Stirling's formula; the series is
  // used only while this stays moderate.
  const double Spread = std::log(A + B) * (A + B - 0.5) - std::log(B) * (B - 0.5) - std::log(A) * (A - 0.5);
  if ((A < 30.0 && B > 500.0) || (A > 500.0 && B < 30.0)) {
    // Chi-square approximation for one small and one large shape.
    const double S = std::min(A, B), L = std::max(A, B);
    // The second form is the first with 1 - X in place of X, so the smaller shape plays the same
    // part in both cases. Side turns the requested tail round along with it.
    const double V = A < B ? X / (2.0 - X) : (1.0 - X) / (1.0 + X);
    const double M = S / 2.0 + L - 0.5;
    const double T = 2.0 * M * V;
    const bool Side = IsUpper(Upper) == (A < B);
    std::uint16_t ChiStatus = 0;
    const double C = ChiSqrProb(2.0 * T, 2.0 * S, TailOf(Side), ChiStatus);
    if (C == MissValue) return Miss(Status, qxpsNoConvergence);
    const double Correction = std::exp(S * std::log(T) - T - LnGammaOf(S)) *
                              (2.0 * T * T - (S - 1.0) * T - (S * S - 1.0)) / (24.0 * M * M);
    Result = Side ? C - Correction : C + Correction;
    Status = ChiStatus != 0 ? qxpsChiSqrApproxStatus : qxpsChiSqrApprox;
  } else if (A <= 500.0 && B <= 500.0 && Spread <= 175.0) {
    // The product is the second term of the series relative to the first. When it is negligible,
    // the leading term X^A / (A B(A, B)) is enough; for B = 1 it is exact, so A = 2, X = 0.3 gives
    // 0.09.
    if (std::fabs(A * X * (1.0 - B) / (A + 1.0)) < 1e-10) {
      const double T = std::exp(A * std::log(X) + LnGammaOf(A + B + 1.0) - LnGammaOf(A + 1.0) - LnGammaOf(B + 1.0) -
                                std::log(A / B + 1.0));
      Result = IsUpper(Upper) ? 1.0 - T : T;
    } else {
      const double La = LnGammaOf(A + 1.0), Lb = LnGammaOf(B + 1.0);
      Result = IncompleteBetaSeries(X, A, B, La, Lb, LnGammaOf(A + B) - La - Lb, Upper);
      if (Result == MissValue) return Miss(Status, qxpsNoConvergence);
      // The series yields the lower tail for X <= 0.5 and the upper one above; the opposite tail
      // is a complement, and a small one has lost digits.
      if (IsUpper(Upper) != (X > 0.5) && Result <= 0.1) Status = qxpsComplementLoss;
    }
  } else {
    // Peizer-Pratt normal approximation.
    const double N = A + B - 1.0;
    const double Ga = PeizerPrattG((A - 0.5) / (N * X));
    const double Gb = PeizerPrattG((B - 0.5) / (N * (1.0 - X)));
    const double Z = std::sqrt((1.0 + (1.0 - X) * Ga + X * Gb) / ((N + 0.1666666667) * X * (1.0 - X))) *
                     (X * (N + 0.33333333333 + 0.02 * (1.0 / A + 1.0 / B + 1.0 / (A + B))) - A + 0.33333333333 -
                      0.02 / A - 0.01 / (A + B));
    Result = NormalProb(Z, Upper);
    Status = qxpsNormalApprox;
  }
  if (!std::isfinite(Result) || Result == MissValue) return Miss(Status, qxpsNoConvergence);
  return SnapToInteger(Result);
}

// Zero or negative degrees of freedom stand for infinitely many. One infinite side leaves a
// chi-square problem, and with both infinite the variable is the constant 1.
double FDistProb(double X, double NumDF, double DenDF, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(X) || X < 0.0) return Miss(Status, qxpsOutsideSupport);
  if (std::isnan(NumDF) || std::isnan(DenDF)) return Miss(Status, qxpsBadParameter);
  if (X == 0.0) return IsUpper(Upper) ? 1.0 : 0.0;
  double Result;
  if (NumDF > 0.0 && DenDF > 0.0) {
    // Picks the form whose beta argument is at most 0.5, so no small complement has to be taken. X
    // = 4 with 2 and 10 degrees gives 8 < 10, hence the argument 1 / (10/8 + 1) = 0.444. The first
    // form falls as X rises, which is why its tail is flipped.
    if (DenDF <= NumDF * X)
      Result = BetaProb(DenDF / (DenDF + NumDF * X), DenDF / 2.0, NumDF / 2.0, Flip(Upper), Status);
    else
      Result = BetaProb(1.0 / (DenDF / (NumDF * X) + 1.0), NumDF / 2.0, DenDF / 2.0, Upper, Status);
  } else if (NumDF > 0.0) {
    Result = ChiSqrProb(NumDF * X, NumDF, Upper, Status);
  } else if (DenDF > 0.0) {
    // With an infinite numerator, F is DenDF over a chi-square variable, so a large F means a
    // small chi-square and the tail turns round.
    Result = ChiSqrProb(DenDF / X, DenDF, Flip(Upper), Status);
  } else {
    Result = IsUpper(Upper) == (X >= 1.0) ? 0.0 : 1.0;
  }
  if (Result == MissValue) return Result;
  return SnapToInteger(Result);
}

// T^2 follows F with 1 and DF degrees of freedom, and DF <= 0 means the normal limit. Two-sided,
// Upper asks for the area outside -|T|..|T| and Lower for the area inside.
double TDistProb(double T, double DF, TqxSides OneSided, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(T) || std::isnan(DF)) return Miss(Status, qxpsOutsideSupport);
  const bool One = OneSided == TqxSides::OneSided;
  const bool Up = IsUpper(Upper);
  double Result;
  if (DF > 0.0) {
    // One-sided, U asks F for the outside area when the wanted tail lies beyond T, and for the
    // inside area otherwise. With DF = 1 the outside area at |T| = 1 is 0.5, so the upper tail is
    // 0.25 at T = 1 and 0.75 at T = -1.
    const bool U = Up == (T >= 0.0 || !One);
    const double G = FDistProb(T * T, 1.0, DF, TailOf(U), Status);
    if (G == MissValue) return G;
    if (!One)
      Result = G;
    else
      Result = Up == (T >= 0.0) ? G / 2.0 : G / 2.0 + 0.5;
  } else {
    // In the two-sided case this takes the small tail on T's own side, so 2H is the area outside.
    const double H = NormalProb(T, TailOf((One && Up) || (T >= 0.0 && !One)));
    if (H == MissValue) return Miss(Status, qxpsNoConvergence);
    if (One)
      Result = H;
    else
      Result = Up ? 2.0 * H : 1.0 - 2.0 * H;
    // The result 1 - 2H is then below 0.1 and has lost digits in the subtraction.
    if (!One && !Up && H > 0.45) Status = qxpsTNormalTail;
  }
  return SnapToInteger(Result);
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
    // The division by Bpp has already normalised this denominator, so the next pass starts from 1.
    Bz = 1.0;
    if (std::fabs(Az - Old) < 4e-16 * std::fabs(Az)) break;
    // The last value is still returned when the steps run out; Status alone marks it as not
    // converged.
    if (M >= 1000) {
      Status = qxpsNoConvergence;
      break;
    }
  }
  return Az;
}

// A and B must be positive. An X outside 0..1 gives 0, which is also a valid result, so Status has
// to be read.
double IncompleteBeta(double A, double B, double X, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(X) || X < 0.0 || X > 1.0) {
    Status = qxpsBetaOutOfRange;
    return 0.0;
  }
  // Holds x^a (1 - x)^b / B(a, b). It is 0 at both ends, where the logarithms would be infinite,
  // and the returns below then give exactly 0 and 1.
  const double Bt = (X > 0.0 && X < 1.0) ? std::exp(LnGammaOf(A + B) - LnGammaOf(A) - LnGammaOf(B) +
                                                    A * std::log(X) + B * std::log(1.0 - X))
                                         : 0.0;
  // The fraction converges fast below this point and the mirrored one beyond it. For A = 2, B = 3
  // the switch is at 3/7, so X = 0.3 goes the direct way and gives 0.3483.
  if (X < (A + 1.0) / (A + B + 2.0)) return Bt * BetaContinuedFraction(A, B, X, Status) / A;
  return 1.0 - Bt * BetaContinuedFraction(B, A, 1.0 - X, Status) / B;
}

// Upper tail of F, with the degrees of freedom before F. Unlike FDistProb it has no meaning for
// infinite degrees, so both must be positive. F = 4 with 2 and 10 degrees gives (10/18)^5 =
// 0.0529.
double FDistTailProb(double NumDF, double DenDF, double F, std::uint16_t& Status) {
  return IncompleteBeta(DenDF / 2.0, NumDF / 2.0, DenDF / (DenDF + NumDF * F), Status);
}

std::int32_t SignOf(double X) { return X > 0.0 ? 1 : (X < 0.0 ? -1 : 0); }

// Sums 2 (e^(-2x^2) - e^(-8x^2) + e^(-18x^2) - ...), which for X = 1 is 0.2707 - 0.0007 = 0.2700.
// For a large X the first term underflows and 0 is returned at once.
double KolmogorovProb(double X) {
  const double A = -2.0 * X * X;
  double Sum = 0.0, PrevMagnitude = 0.0, Factor = 2.0;
  for (int K = 1; K <= 100; ++K) {
    const double Term = Factor * std::exp(A * K * K);
    Sum += Term;
    if (std::fabs(Term) <= 0.001 * PrevMagnitude || std::fabs(Term) <= 1e-8 * Sum) return Sum;
    PrevMagnitude = std::fabs(Term);
    Factor = -Factor;
  }
  // Reached when the terms do not die out in 100 steps, as at X = 0, where they alternate between
  // 2 and -2; the limit there is 1.
  return 1.0;
}

// ---- Root finders ------------------------------------------------------------------------

void ScanSignChanges(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1,
                     double X2, std::int32_t N, std::span<double> Lo, std::span<double> Hi, std::int32_t& Count) {
  // Count carries the room in the arrays on entry and the number of brackets on return, so it must
  // be set again before another call.
  const std::int64_t Capacity =
      std::min<std::int64_t>({static_cast<std::int64_t>(Count), static_cast<std::int64_t>(Lo.size()),
                              static_cast<std::int64_t>(Hi.size())});
  Count = 0;
  if (N <= 0 || Capacity <= 0) return;
  const double Step = (X2 - X1) / N;
  double X = X1;
  double Previous = F(Context, Upper, X1);
  for (std::int32_t K = 1; K <= N; ++K) {
    X += Step;
    const double V = F(Context, Upper, X);
    if (V * Previous < 0.0) {
      Lo[Count] = X - Step;
      Hi[Count] = X;
      ++Count;
      if (Count >= Capacity) return;
    }
    Previous = V;
  }
}

double BrentRoot(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1, double X2,
                 double Tol, std::int32_t& RootStatus) {
  RootStatus = qxRootFound;
  double A = X1, B = X2, C = X2, D = 0.0, E = 0.0;
  double Fa = F(Context, Upper, A), Fb = F(Context, Upper, B);
  if (Fa * Fb > 0.0) {
    // Without a sign change there is no bracket. The status then carries the sign the target has
    // at both ends, from which the quantile routines tell which way to move.
    RootStatus = SignOf(Fb);
    return 0.0;
  }
  // Equal signs here make the first pass set C to the opposite end and start D and E at the full
  // width.
  double Fc = Fb;
  for (int Iter = 1; Iter <= MaxBrentSteps; ++Iter) {
    if (Fb * Fc > 0.0) {
      C = A;
      Fc = Fa;
      E = D = B - A;
    }
    // Keeps B as the best estimate so far, with C on the other side of the root.
    if (std::fabs(Fc) < std::fabs(Fb)) {
      A = B;
      B = C;
      C = A;
      Fa = Fb;
      Fb = Fc;
      Fc = Fa;
    }
    const double Tol1 = 2.0 * DBL_EPSILON * std::fabs(B) + 0.5 * Tol;
    const double Xm = 0.5 * (C - B);
    if (std::fabs(Xm) <= Tol1 || Fb == 0.0) return B;
    if (std::fabs(E) >= Tol1 && std::fabs(Fa) > std::fabs(Fb)) {
      const double S = Fb / Fa;
      double P, Q;
      // With two distinct points the step is a secant one, with three an inverse quadratic one; P
      // / Q is the step from B.
      if (A == C) {
        P = 2.0 * Xm * S;
        Q = 1.0 - S;
      } else {
        Q = Fa / Fc;
        const double R = Fb / Fc;
        P = S * (2.0 * Xm * Q * (Q - R) - (B - A) * (R - 1.0));
        Q = (Q - 1.0) * (R - 1.0) * (S - 1.0);
      }
      if (P > 0.0) Q = -Q;
      P = std::fabs(P);
      // The interpolated step counts only when it stays within three quarters of the way to C and
      // is under half the step before last; otherwise the interval is halved, which guarantees
      // progress.
      if (2.0 * P < std::min(3.0 * Xm * Q - std::fabs(Tol1 * Q), std::fabs(E * Q))) {
        E = D;
        D = P / Q;
      } else {
        D = Xm;
        E = D;
      }
    } else {
      D = Xm;
      E = D;
    }
    A = B;
    Fa = Fb;
    // Moves by at least the tolerance, towards C, so that B cannot stall beside the root.
    B += std::fabs(D) > Tol1 ? D : (Xm >= 0.0 ? Tol1 : -Tol1);
    Fb = F(Context, Upper, B);
  }
  return B;
}

double BracketedRoot(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1,
                     double X2, double Tol, std::int32_t& RootStatus) {
  RootStatus = qxRootFound;
  // Slots -1, 0, 1 are stored at 0, 1, 2.
  double X[3], Fx[3];
  auto S = [](int Slot) { return Slot + 1; };
  X[S(-1)] = X1;
  Fx[S(-1)] = F(Context, Upper, X1);
  X[S(1)] = X2;
  Fx[S(1)] = F(Context, Upper, X2);
  if (Fx[S(-1)] * Fx[S(1)] > 0.0) {
    RootStatus = SignOf(Fx[S(1)]);
    return 0.0;
  }
  if (Fx[S(-1)] == 0.0) return X1;
  if (Fx[S(1)] == 0.0) return X2;
  int I = 0, J = 1, Count = 0, N = 0;
  double G = (X1 + X2) / 2.0;
  for (int Step = 1;; ++Step) {
    if (Step > MaxBracketedRootSteps) {
      RootStatus = qxRootIterationLimit;
      // Returns whichever end of the final bracket has the smaller target value.
      return std::fabs(Fx[S(J)]) < std::fabs(Fx[S(N)]) ? X[S(J)] : X[S(N)];
    }
    X[S(I)] = G;
    Fx[S(I)] = F(Context, Upper, G);
    if (Fx[S(I)] == 0.0) return G;
    if (SignOf(Fx[S(I)]) == SignOf(Fx[S(J)])) {
      // The new point has the sign of J, so the root lies on the other side and J becomes the
      // remaining slot.
      J = -I - J;
      // Count grows while the same end J stays put. Once it reaches 6 it is not reset again, and
      // the remaining steps are bisections.
      if (Count < 6) Count = 0;
    } else {
      ++Count;
    }
    N = I;
    I = -N - J;
    if (std::fabs(X[S(I)] - X[S(J)]) <= Tol || std::fabs(X[S(I)] - X[S(N)]) <= Tol) return G;
    bool Bisect = true;
    if (Count < 6) {
      double W[3];
      for (int M = -1; M <= 1; ++M) {
        if (Fx[S(M)] == 0.0) return X[S(M)];
        const int Next = M == 1 ? -1 : M + 1;
        const int Prev = M == -1 ? 1 : M - 1;
        // Fits (x - r) / (p x + q) through the three points. For such a curve the weighted sum of
        // x - r is zero, so the root r is the weighted mean of the points, measured from X[N]
        // below.
        W[S(M)] = (X[S(Next)] - X[S(Prev)]) / Fx[S(M)];
      }
      double S1 = 0.0, S2 = 0.0;
      for (int M = -1; M <= 1; ++M) {
        S1 += (X[S(M)] - X[S(N)]) * W[S(M)];
        S2 += W[S(M)];
      }
      if (S2 != 0.0 && std::fabs(Fx[S(I)]) > std::fabs(Fx[S(N)])) {
        G = X[S(N)] + S1 / S2;
        // Accepts the fitted point only within the half of the bracket next to the newest point.
        // The negated form makes a NaN bisect as well.
        Bisect = !(std::fabs(G - X[S(N)]) <= std::fabs(X[S(J)] - X[S(N)]) / 2.0);
      }
    }
    if (Bisect) G = (X[S(J)] + X[S(N)]) / 2.0;
  }
}

// ---- Quantiles ---------------------------------------------------------------------------

namespace {

double NormalQuantileTarget(const TqxRootContext& C, TqxTail Upper, double X) { return C[0] - NormalProb(X, Upper); }

}  // namespace

double NormalQuantile(double P, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(P) || P <= 0.0 || P >= 1.0) {
    Status = qxpsBadProbability;
    return 0.0;
  }
  const double Q = P > 0.5 ? 1.0 - P : P;
  // sqrt(-2 ln q) equals sqrt(ln(1/q^2)) but does not overflow for tiny q.
  const double T = std::sqrt(-2.0 * std::log(Q));
  const double X0 = T - (2.30753 + 0.27061 * T) / (1.0 + 0.99229 * T + 0.04481 * T * T);
  double Lo = X0 - 0.003, Hi = X0 + 0.003;
  // X0 belongs to the smaller tail and is positive, so the bracket is mirrored when the quantile
  // lies below zero.
  if ((P > 0.5) == IsUpper(Upper)) {
    Lo = -(X0 + 0.003);
    Hi = -(X0 - 0.003);
  }
  TqxRootContext Ctx{};
  Ctx[0] = P;
  const double Width = Hi - Lo;
  for (int Move = 0; Move <= MaxBracketMoves; ++Move) {
    std::int32_t RootStatus = 0;
    const double X = BracketedRoot(NormalQuantileTarget, Ctx, Upper, Lo, Hi,
                                   AbsTolerance(Tol, X0, Lo, Hi), RootStatus);
    if (RootStatus == qxRootFound) return X;
    if (RootStatus == qxRootIterationLimit) return X;
    // The start value missed (only far in the tails): widen towards the root.
    const bool FIncreasing = IsUpper(Upper);  // P - upper tail rises with x
    const bool RootAbove = (RootStatus < 0) == FIncreasing;
    // Each shift doubles, 0.006, 0.012, 0.024 and so on, and the new bracket starts where the old
    // one ended, leaving no gap.
    const double Shift = Width * std::ldexp(1.0, Move);
    if (RootAbove) {
      Lo = Hi;
      Hi += Shift;
    } else {
      Hi = Lo;
      Lo -= Shift;
    }
  }
  Status = qxpsNoConvergence;
  // Zero is also the true quantile of P = 0.5, so failure shows only in Status.
  return 0.0;
}

namespace {

// Context of the chi-square targets: [0] target P or z, [1] DF, [2] ln Gamma(DF/2).
double ChiSqrNormalTarget(const TqxRootContext& C, TqxTail, double X) {
  const double DF = C[1];
  return C[0] - (X - DF + 0.66666666667 - 0.08 / DF) * std::sqrt((1.0 + PeizerPrattG((DF - 1.0) / X)) / (2.0 * X));
}

double GammaTailTarget(const TqxRootContext& C, TqxTail Upper, double Y) {
  std::uint16_t S = 0;
  // Works on half the chi-square value; ChiSqrQuantile doubles the root it finds.
  return C[0] - IncompleteGammaProb(Y, C[1] / 2.0, C[2], Upper, S);
}

}  // namespace

double ChiSqrQuantile(double P, double DF, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(DF) || !(DF > 0.0) || !std::isfinite(DF)) return Miss(Status, qxpsBadParameter);
  if (std::isnan(P)) return Miss(Status, qxpsBadProbability);
  if (P <= 0.0 || P >= 1.0) {
    // These two ends have the finite quantile 0; the opposite ends would be infinite and are
    // refused.
    if ((P == 0.0 && !IsUpper(Upper)) || (P == 1.0 && IsUpper(Upper))) return 0.0;
    return Miss(Status, qxpsBadProbability);
  }
  TqxRootContext Ctx{};
  Ctx[1] = DF;
  if (DF > 1000.0) {
    std::uint16_t ZStatus = 0;
    // The deviate is a place on the axis, so the choice of tail is settled here and the target
    // ignores its tail argument.
    Ctx[0] = NormalQuantile(P, Tol, Upper, ZStatus);
    Status = qxpsNormalApprox;
    const double S = std::sqrt(2.0 * DF);
    // Mean plus and minus three standard deviations: DF = 1250 gives S = 50 and the bracket 1100
    // to 1400.
    double Lo = DF - 3.0 * S, Hi = DF + 3.0 * S;
    // The target is z minus the standardised lower-tail deviate: it falls as x rises.
    for (int Move = 0; Move <= MaxBracketMoves; ++Move) {
      std::int32_t RootStatus = 0;
      const double X = BracketedRoot(ChiSqrNormalTarget, Ctx, Upper, Lo, Hi, AbsTolerance(Tol, DF, Lo, Hi),
                                     RootStatus);
      if (RootStatus == qxRootFound) return X;
      if (RootStatus == qxRootIterationLimit) break;
      if (RootStatus > 0) {
        Lo = Hi;
        Hi += S;
      } else {
        Hi = Lo;
        // Lo must stay positive, since the target divides by X and takes a square root of it.
        Lo = Lo - S > 0.0 ? Lo - S : Lo / 10.0;
      }
    }
    return Miss(Status, qxpsNoConvergence);
  }
  const double A = DF / 2.0;
  double L = 0.0;
  const bool Up = IsUpper(Upper);
  if (DF < 0.9999 || (DF < 3.0001 && ((P > 0.9999 && Up) || (P < 0.0001 && !Up)))) {
    const double Q = Up ? 1.0 - P : P;
    // Logarithm of the quantile from the leading term of the lower tail, y^A / Gamma(A + 1) with y
    // = x / 2; the added constant is ln 2. It is used only below -27, where the neglected factor
    // e^-y is 1 to working precision. Otherwise the search below runs.
    L = (std::log(Q) + LnGammaOf(A + 1.0)) / A + 0.69314718056;
  }
  if (L < -27.0) {
    if (Up && P < 0.1) Status = qxpsQuantileLoss;
    return std::exp(L);
  }
  Ctx[0] = P;
  Ctx[2] = LnGammaOf(A);
  double Lo = DF / 4.0, Hi = DF;
  for (int Move = 0; Move <= MaxBracketMoves; ++Move) {
    std::int32_t RootStatus = 0;
    const double Y = BracketedRoot(GammaTailTarget, Ctx, Upper, Lo, Hi,
                                   AbsTolerance(Tol, std::min(Lo, Hi), Lo, Hi), RootStatus);
    if (RootStatus == qxRootFound) return 2.0 * Y;
    if (RootStatus == qxRootIterationLimit) break;
    // For the upper tail the target rises with Y, so a positive sign means the root is lower; for
    // the lower tail it is the reverse. Moving by factors of 10 keeps the bracket positive.
    if ((RootStatus > 0) == Up) {
      Hi = Lo;
      Lo /= 10.0;
    } else {
      Lo = Hi;
      Hi *= 10.0;
    }
  }
  return Miss(Status, qxpsNoConvergence);
}

// Lower-tail chi-square quantile: a starting value chosen by V and P, then Taylor steps. G must be
// ln Gamma(V / 2). Status takes the plain numbers 1 (P out of range), 2 (bad V) and 4 (no
// convergence), and a refused argument gives -1.
double ChiSqrPercentPoint(double P, double V, double G, std::uint16_t& Status) {
  // AS 91 (Best and Roberts) with its published constants.
  constexpr double E = 0.5e-6, AA = 0.6931471806;
  constexpr double C1 = 0.01, C2 = 0.222222, C3 = 0.32, C4 = 0.4, C5 = 1.24, C7 = 4.67, C8 = 6.66,
                   C9 = 6.73, C10 = 13.32, C11 = 60.0, C12 = 70.0, C13 = 84.0, C14 = 105.0, C15 = 120.0,
                   C16 = 127.0, C17 = 140.0, C18 = 175.0, C19 = 210.0, C20 = 252.0, C21 = 264.0, C22 = 294.0,
                   C23 = 346.0, C24 = 420.0, C25 = 462.0, C26 = 606.0, C27 = 672.0, C28 = 707.0, C29 = 735.0,
                   C30 = 889.0, C31 = 932.0, C32 = 966.0, C33 = 1141.0, C34 = 1182.0, C35 = 1278.0,
                   C36 = 1740.0, C37 = 2520.0, C38 = 5040.0;
  Status = 0;
  if (std::isnan(P) || P < 0.000002 || P > 0.999998) {
    Status = 1;
    return -1.0;
  }
  if (std::isnan(V) || V <= 0.0 || !std::isfinite(V)) {
    Status = 2;
    return -1.0;
  }
  const double XX = 0.5 * V, C = XX - 1.0;
  double Ch;
  if (V < -C5 * std::log(P)) {
    // Start from the leading term of the lower tail. For V = 2 it is 2P, so P = 0.05 gives 0.1
    // against a true 0.1026; a value below E is final.
    Ch = std::pow(P * XX * std::exp(G + XX * AA), 1.0 / XX);
    if (Ch < E) return Ch;
  } else if (V <= C3) {
    Ch = C4;
    const double A = std::log(1.0 - P);
    for (int I = 0;; ++I) {
      if (I >= MaxSmallDFSteps || !std::isfinite(Ch)) {
        Status = 4;
        return std::isfinite(Ch) ? Ch : -1.0;
      }
      const double Q = Ch;
      const double P1 = 1.0 + Ch * (C7 + Ch);
      const double P2 = Ch * (C9 + Ch * (C8 + Ch));
      const double T = -0.5 + (C7 + 2.0 * Ch) / P1 - (C9 + Ch * (C10 + 3.0 * Ch)) / P2;
      Ch = Ch - (1.0 - std::exp(A + G + 0.5 * Ch + C * AA) * P2 / P1) / T;
      // One per cent is enough for a starting value; the loop further down refines it.
      if (std::fabs(Q / Ch - 1.0) <= C1) break;
    }
  } else {
    std::uint16_t ZStatus = 0;
    const double X = NormalQuantile(P, 1e-20, TqxTail::Lower, ZStatus);
    const double P1 = C2 / V;
    // The cube of a normal deviate: V = 10 and P = 0.95 give 18.29 against a true 18.31. Far in
    // the upper tail the next line replaces it with a logarithmic estimate.
    Ch = V * std::pow(X * std::sqrt(P1) + 1.0 - P1, 3);
    if (Ch > 2.2 * V + 6.0) Ch = -2.0 * (std::log(1.0 - P) - C * std::log(0.5 * Ch) + G);
  }
  const double LnGammaXX = LnGammaOf(XX);
  for (int Step = 1; Step <= 20; ++Step) {
    const double Q = Ch;
    const double P1 = 0.5 * Ch;
    std::uint16_t GStatus = 0;
    const double Prob = IncompleteGammaProb(P1, XX, LnGammaXX, TqxTail::Lower, GStatus);
    if (GStatus == qxpsNoConvergence) {
      Status = 4;
      return Ch;
    }
    if (GStatus != 0) return Ch;
    const double P2 = P - Prob;
    // The exponential is the reciprocal of the density at Ch, so T is the Newton step; S1 to S6
    // add the higher terms of the expansion.
    const double T = P2 * std::exp(XX * AA + G + P1 - C * std::log(Ch));
    const double B = T / Ch;
    const double A = 0.5 * T - B * C;
    const double S1 = (C19 + A * (C17 + A * (C14 + A * (C13 + A * (C12 + C11 * A))))) / C24;
    const double S2 = (C24 + A * (C29 + A * (C32 + A * (C33 + C35 * A)))) / C37;
    const double S3 = (C19 + A * (C25 + A * (C28 + C31 * A))) / C37;
    const double S4 = (C20 + A * (C27 + C34 * A) + C * (C22 + A * (C30 + C36 * A))) / C38;
    const double S5 = (C13 + C21 * A + C * (C18 + C26 * A)) / C37;
    const double S6 = (C15 + C * (C23 + C16 * C)) / C38;
    Ch = Ch + T * (1.0 + 0.5 * T * S1 - B * C * (S1 - B * (S2 - B * (S3 - B * (S4 - B * (S5 - B * S6))))));
    if (!std::isfinite(Ch)) {
      Status = 4;
      // Gives back the last finite value rather than the overflowed one.
      return Q;
    }
    if (std::fabs(Q / Ch - 1.0) <= E) return Ch;
  }
  Status = 4;
  return Ch;
}

namespace {

// Context of the beta targets: [0] target P or z, [1] A, [2] B, [3..5] the ln Gamma terms.
double BetaNormalTarget(const TqxRootContext& C, TqxTail, double X) {
  const double A = C[1], B = C[2], N = A + B - 1.0;
  return C[0] -
         std::sqrt(((1.0 - X) * PeizerPrattG((A - 0.5) / (N * X)) + 1.0 + X * PeizerPrattG((B - 0.5) / (N * (1.0 - X)))) /
                   ((1.0 - X) * X * (N + 0.166666666667))) *
             (X * ((1.0 / A + 1.0 / B + 1.0 / (A + B)) * 0.02 + N + 0.333333333333) -
              (0.02 / A + A - 0.333333333333 + 0.01 / (A + B)));
}

double BetaSeriesTarget(const TqxRootContext& C, TqxTail Upper, double X) {
  return C[0] - IncompleteBetaSeries(X, C[1], C[2], C[3], C[4], C[5], Upper);
}

}  // namespace

double BetaQuantile(double P, double A, double B, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(A > 0.0) || !(B > 0.0) || !std::isfinite(A) || !std::isfinite(B)) return Miss(Status, qxpsBadParameter);
  const bool Up = IsUpper(Upper);
  if (P == 0.0 || P == 1.0) return Up ? 1.0 - P : P;
  if (std::isnan(P) || P < 0.0 || P > 1.0) return Miss(Status, qxpsBadProbability);
  // Closed form near the ends of the support for small shapes or a unit shape.
  if (A < 0.5 || B < 0.5 || A == 1.0 || B == 1.0) {
    // Works from the end of the support nearer to the quantile, exchanging the shapes and the tail
    // when that end is 1.
    const bool Swapped = ((P < 0.5) == Up) || A == 1.0;
    double Sa = A, Sb = B;
    if (Swapped) std::swap(Sa, Sb);
    const double Q = Swapped == Up ? P : 1.0 - P;
    // Solves X^Sa / (Sa B(Sa, Sb)) = Q for ln X. With A = 3, B = 1 and a lower tail of 0.125 it is
    // ln(0.125) / 3, so X = 0.5.
    const double L = (LnGammaOf(Sb + 1.0) + LnGammaOf(Sa + 1.0) - LnGammaOf(Sa + Sb + 1.0) + std::log(Sa + Sb) -
                      std::log(Sb) + std::log(Q)) /
                     Sa;
    bool Use = true;
    // The leading term is exact for Sb = 1; otherwise it is used only when the next term is below
    // the tolerance.
    if (Sb != 1.0) {
      const double E0 = Tol < 1e-4 ? Tol : 1e-4;
      if (L > std::log(E0 / std::fabs(Sa * (1.0 - Sb) / (Sb + 1.0)))) Use = false;
    }
    if (Use) {
      if (P < 0.1 && (!Up) == Swapped) Status = qxpsQuantileLoss;
      return Swapped ? 1.0 - std::exp(L) : std::exp(L);
    }
  }
  if ((A < 30.0 && B > 500.0) || (A > 500.0 && B < 30.0)) {
    // F falls as the beta value rises, hence the flipped tail. The two routines cannot call each
    // other for ever: with one side above 1000 degrees and the other below 60, FDistQuantile
    // interpolates instead of coming back with the same shapes.
    const double F = FDistQuantile(P, 2.0 * B, 2.0 * A, Tol, Flip(Upper), Status);
    if (F == MissValue) return F;
    return A / (A + B * F);
  }
  TqxRootContext Ctx{};
  Ctx[1] = A;
  Ctx[2] = B;
  const double Spread = std::log(A + B) * (A + B - 0.5) - std::log(B) * (B - 0.5) - std::log(A) * (A - 0.5);
  // The same limits as in BetaProb, so a quantile is inverted with the approximation that computes
  // its probability.
  if (A > 500.0 || B > 500.0 || Spread > 175.0) {
    std::uint16_t ZStatus = 0;
    Ctx[0] = NormalQuantile(P, 1e-10, Upper, ZStatus);
    const double Mu = A / (A + B);
    const double Sigma = std::sqrt(A * B / ((A + B) * (A + B) * (A + B + 1.0)));
    double Lo = Mu - 3.0 * Sigma, Hi = Mu + 3.0 * Sigma;
    // The target divides by X and 1 - X, so both ends are kept strictly inside 0..1.
    if (Lo <= 0.0) Lo = 1e-7;
    if (Hi >= 1.0) Hi = 0.99999999;
    Status = qxpsNormalApprox;
    for (int Move = 0; Move <= MaxBracketMoves; ++Move) {
      std::int32_t RootStatus = 0;
      const double X = BrentRoot(BetaNormalTarget, Ctx, Upper, Lo, Hi, AbsTolerance(Tol, Mu, Lo, Hi), RootStatus);
      if (RootStatus == qxRootFound) return X;
      if (RootStatus > 0) {
        Lo = Hi;
        // Closes nine tenths of the gap to 1 each time, 0.9, 0.99, 0.999, without reaching it.
        Hi = Hi + 0.9 * (1.0 - Hi);
      } else {
        Hi = Lo;
        Lo /= 10.0;
      }
    }
    return Miss(Status, qxpsNoConvergence);
  }
  const double La = LnGammaOf(A + 1.0), Lb = LnGammaOf(B + 1.0);
  Ctx[0] = P;
  Ctx[3] = La;
  Ctx[4] = Lb;
  Ctx[5] = LnGammaOf(A + B) - La - Lb;
  const double QLower = Up ? 1.0 - P : P;
  // A first guess at an upper end, slightly above the mean A / (A + B); if the root is not below
  // it, the scan that follows covers the whole interval in steps of 0.01.
  const double Hi = std::min(1.0, A / (A + B) + 0.1 * QLower);
  std::int32_t RootStatus = 0;
  double X = BrentRoot(BetaSeriesTarget, Ctx, Upper, 0.0, Hi, Tol * Hi / 2.0, RootStatus);
  if (RootStatus != qxRootFound) {
    constexpr int Capacity = 20;
    double Lo[Capacity], HiB[Capacity];
    std::int32_t Count = Capacity;
    ScanSignChanges(BetaSeriesTarget, Ctx, Upper, 0.0, 1.0, 100, Lo, HiB, Count);
    for (int K = 0; K < Count && RootStatus != qxRootFound; ++K)
      X = BrentRoot(BetaSeriesTarget, Ctx, Upper, Lo[K], HiB[K], Tol * (Lo[K] + HiB[K]) / 2.0, RootStatus);
    if (RootStatus != qxRootFound) return Miss(Status, qxpsNoConvergence);
  }
  if (P < 0.1 && (X <= 0.5) == Up) Status = qxpsQuantileLoss;
  // 0.5 is where IncompleteBetaSeries changes to the mirrored form. This code replaces the one set
  // on the line above.
  if (std::fabs(X - 0.5) < 1e-7) Status = qxpsBetaNearHalf;
  return X;
}

double FDistQuantile(double P, double NumDF, double DenDF, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  const bool Up = IsUpper(Upper);
  if (std::isnan(NumDF) || std::isnan(DenDF)) return Miss(Status, qxpsBadParameter);
  if (std::isnan(P) || P <= 0.0 || P >= 1.0) {
    if ((P == 0.0 && !Up) || (P == 1.0 && Up)) return 0.0;
    return Miss(Status, qxpsBadProbability);
  }
  if (NumDF <= 0.0 && DenDF <= 0.0) return 1.0;
  if (NumDF <= 0.0) {
    const double C = ChiSqrQuantile(P, DenDF, Tol, Flip(Upper), Status);
    // A chi-square quantile of 0 would put F at infinity, so it is reported as a failure.
    if (C == MissValue || C <= 0.0) return C == MissValue ? C : Miss(Status, qxpsFBetaAtEnd);
    return DenDF / C;
  }
  if (DenDF <= 0.0) {
    const double C = ChiSqrQuantile(P, NumDF, Tol, Upper, Status);
    return C == MissValue ? C : C / NumDF;
  }
  bool Sw;
  if (NumDF >= 100.0 || DenDF >= 100.0) {
    Sw = NumDF < DenDF;
  } else {
    std::uint16_t BStatus = 0;
    // Sw selects the beta variable that stays at or below 0.5 at the quantile, so that 1 - U keeps
    // its digits; above 100 degrees the smaller side decides.
    Sw = (BetaProb(0.5, DenDF / 2.0, NumDF / 2.0, Upper, BStatus) > 1.0 - P) == Up;
  }
  const double R = Sw ? NumDF : DenDF;
  const double T = Sw ? DenDF : NumDF;
  if (R >= 60.0 || T <= 1000.0) {
    const double U = BetaQuantile(P, R / 2.0, T / 2.0, Tol, TailOf(Up == Sw), Status);
    if (U == MissValue) return U;
    if (U > 0.9) Status = qxpsFBetaAboveNine;
    if ((U >= 1.0 && Sw) || (U <= 0.0 && !Sw)) return Miss(Status, qxpsFBetaAtEnd);
    // Turns the beta value back into F. With 2 and 10 degrees and Sw set, U = 0.4444 gives 10 *
    // 0.4444 / (2 * 0.5556) = 4.
    return Sw ? T * U / (R * (1.0 - U)) : R * (1.0 - U) / (T * U);
  }
  // Few degrees on one side and many on the other: interpolate in 800/T between infinite,
  // 800 and 400 degrees of freedom.
  const TqxTail Side = TailOf((!Sw) == Up);
  std::uint16_t S0 = 0, S1 = 0, S2 = 0;
  // The -1 asks for infinite degrees. The other two calls stay at or below 1000 degrees and take
  // the direct way above, so the recursion ends.
  const double W = FDistQuantile(P, -1.0, R, Tol / 10.0, Side, S0);
  const double Y1 = FDistQuantile(P, 800.0, R, Tol / 10.0, Side, S1);
  const double Y2 = FDistQuantile(P, 400.0, R, Tol / 10.0, Side, S2);
  if (W == MissValue || Y1 == MissValue || Y2 == MissValue) return Miss(Status, qxpsNoConvergence);
  const double D = 800.0 / T;
  // Quadratic through D = 0, 1 and 2, which stand for infinite, 800 and 400 degrees; T = 1600
  // gives D = 0.5. When Sw is set, the three values belong to the reciprocal of F, so the result
  // is inverted.
  double Result = W + (Y1 - W) * D + D * (D - 1.0) / 2.0 * ((Y2 - Y1) - (Y1 - W));
  if (Sw) Result = 1.0 / Result;
  Status = (S1 == qxpsBetaNearHalf || S2 == qxpsBetaNearHalf) ? qxpsFInterpolatedHalf : qxpsFInterpolated;
  if (!std::isfinite(Result)) return Miss(Status, qxpsNoConvergence);
  return Result;
}

double TDistQuantile(double P, double DF, double Tol, TqxTail Upper, TqxSides OneSided, std::uint16_t& Status) {
  Status = qxpsOk;
  const bool One = OneSided == TqxSides::OneSided;
  const bool Up = IsUpper(Upper);
  if (std::isnan(DF)) return Miss(Status, qxpsBadParameter);
  if (std::isnan(P)) return Miss(Status, qxpsBadProbability);
  if (DF > 0.0) {
    double P2 = P;
    TqxTail Tail = Upper;
    if (One) {
      // Turns the one-sided probability into one for |t|: an upper tail of 0.025 asks F for the
      // upper 0.05, and one of 0.975 asks for the lower 0.95.
      P2 = P <= 0.5 ? 2.0 * P : 2.0 * (P - 0.5);
      if (Up == (P > 0.5)) Tail = Flip(Upper);
    }
    const double F = FDistQuantile(P2, 1.0, DF, Tol, Tail, Status);
    if (F == MissValue) return F;
    const double Magnitude = F > 0.0 ? std::sqrt(F) : 0.0;
    if (!One) return Magnitude;
    // The square root loses the sign, so it is restored from the side of the median on which P
    // lies.
    return ((P < 0.5 && !Up) || (P > 0.5 && Up)) ? -Magnitude : Magnitude;
  }
  if (One) return NormalQuantile(P, Tol, Upper, Status);
  // Two-sided, the normal limit splits the outside area between both tails; for the inside area P,
  // the lower tail up to the quantile is P / 2 + 0.5.
  return Up ? NormalQuantile(P / 2.0, Tol, Upper, Status) : NormalQuantile(P / 2.0 + 0.5, Tol, Upper, Status);
}
