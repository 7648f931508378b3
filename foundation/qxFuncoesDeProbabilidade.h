#pragma once
// Tail probabilities and quantiles of the normal, chi-square (gamma), beta, F and Student t
// distributions, the Kolmogorov tail and two bracketed root finders. Plain routines without
// state: none raises; faults come back as a status code with MissValue (or 0, or -1) as result.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

// Which tail a probability belongs to: Lower is P(X <= x), Upper is P(X > x).
enum class TqxTail : std::uint8_t { Lower, Upper };
// Whether a Student t probability (or the P of a t quantile) is one tail or both tails.
enum class TqxSides : std::uint8_t { TwoSided, OneSided };

// Status codes written to the 16-bit out-parameter (0: no remark).
inline constexpr std::uint16_t qxpsOk = 0;
inline constexpr std::uint16_t qxpsBetaOutOfRange = 2001;       // IncompleteBeta: x outside [0, 1]
inline constexpr std::uint16_t qxpsNoConvergence = 2002;        // an iteration reached its limit
inline constexpr std::uint16_t qxpsComplementLoss = 2005;       // tail taken as 1 minus a value near 1
inline constexpr std::uint16_t qxpsQuantileLoss = 2006;         // quantile where the tail carries that loss
inline constexpr std::uint16_t qxpsFBetaAboveNine = 2007;       // FDistQuantile: beta quantile above 0.9
inline constexpr std::uint16_t qxpsTNormalTail = 2008;          // TDistProb: two-sided lower, normal tail > 0.45
inline constexpr std::uint16_t qxpsNormalApprox = 2011;         // a normal approximation was used
inline constexpr std::uint16_t qxpsChiSqrApprox = 2014;         // BetaProb: chi-square approximation
inline constexpr std::uint16_t qxpsChiSqrApproxStatus = 2015;   // ... and the chi-square call had a status
inline constexpr std::uint16_t qxpsFInterpolated = 2020;        // FDistQuantile: interpolated in 1/DF
inline constexpr std::uint16_t qxpsBetaNearHalf = 2022;         // BetaQuantile: result within 1e-7 of 0.5
inline constexpr std::uint16_t qxpsFInterpolatedHalf = 2023;    // interpolated, a point reported 2022
inline constexpr std::uint16_t qxpsFBetaAtEnd = 2024;           // FDistQuantile: beta quantile reached 0 or 1
inline constexpr std::uint16_t qxpsBadParameter = 2030;         // shape or degrees of freedom not positive
inline constexpr std::uint16_t qxpsBadProbability = 2031;       // a quantile's P outside (0, 1)
inline constexpr std::uint16_t qxpsOutsideSupport = 2032;       // the variable lies outside the support

// Read-only context handed through a root finder to its target (probability, parameters...).
using TqxRootContext = std::array<double, 7>;
// A root finder's target: f(context, tail, x).
using TqxRootTarget = std::function<double(const TqxRootContext&, TqxTail, double)>;

// Root status of BrentRoot / BracketedRoot: 0 found; +1/-1 the sign of f at X2 when [X1, X2]
// does not bracket a root (result 0); 2 the iteration limit was reached (result the best point).
inline constexpr std::int32_t qxRootFound = 0;
inline constexpr std::int32_t qxRootIterationLimit = 2;

// Complementary error function by a Chebyshev-fitted exponential (about 1.2e-7 relative).
double Erfc(double X);
// Standard normal tail area; MissValue for a NaN argument.
double NormalProb(double X, TqxTail Upper);
// The Peizer-Pratt correction G(X) (G(1) = 0, G(X) = -G(1/X)); MissValue for a NaN argument.
double PeizerPrattG(double X);
// Regularized incomplete gamma P(A, X) (Lower) or Q(A, X) (Upper); LnGammaA = ln Gamma(A).
// X < 0: 2032; A <= 0: 2030; no convergence: 2002; all with MissValue.
double IncompleteGammaProb(double X, double A, double LnGammaA, TqxTail Upper, std::uint16_t& Status);
// Chi-square probability of X with DF degrees of freedom, within an ulp at any DF (tested to 1e6
// against 50-digit values; in the tails below 1e-100 of a large DF the exponent's rounding may add
// one): whole and half-whole DF up to 20 by their closed forms, from DF 20 on Temme's uniform
// expansion about the mean, elsewhere the series or continued fraction (the normal approximation,
// status 2011, only where they do not settle).
double ChiSqrProb(double X, double DF, TqxTail Upper, std::uint16_t& Status);
// Regularized incomplete beta I_X(A, B) or its complement by two sums, clamped to [0, 1], no status
// (MissValue when a sum does not end). LnA1 = ln Gamma(A+1), LnB1 = ln Gamma(B+1),
// LnAB = ln Gamma(A+B) - LnA1 - LnB1.
double IncompleteBetaSeries(double X, double A, double B, double LnA1, double LnB1, double LnAB, TqxTail Upper);
// Beta probability of X with shapes A (exponent of X) and B; the smaller tail computed directly,
// within 4 ulps for shapes up to 1e6, and for a shape up to 15 against any other (2005 where a
// tail below 0.1 is still 1 minus the other; Peizer-Pratt, 2011, only where the fraction does not
// settle, with a shape above 500). In constant time at large shapes: two shapes of 100 and more
// near the mean by the uniform asymptotic expansion (qxBetaAsymptotic.h), one of 1000 and more
// against an integer or half-integer one by the expansion in incomplete gammas.
double BetaProb(double X, double A, double B, TqxTail Upper, std::uint16_t& Status);
// F probability; a degrees-of-freedom argument <= 0 stands for infinite degrees of freedom.
// Accuracy and statuses as BetaProb (ChiSqrProb for an infinite side).
double FDistProb(double X, double NumDF, double DenDF, TqxTail Upper, std::uint16_t& Status);
// Student t probability (DF <= 0: the normal limit). TwoSided + Upper is P(|T| > |t|). Within 4
// ulps at any DF > 0 (tested from 0.01 to 1e8 against 50-digit values; whole DF below 30 in closed
// form where P(|T| <= |t|) <= 0.8, from 30 on by an expansion in incomplete gammas, both within an
// ulp); statuses as BetaProb.
double TDistProb(double T, double DF, TqxSides OneSided, TqxTail Upper, std::uint16_t& Status);
// I_X(A, B) by the continued fraction (about 3e-7 relative); X outside [0, 1]: 2001 and 0.
double IncompleteBeta(double A, double B, double X, std::uint16_t& Status);
// The continued fraction of I_X(A, B); 2002 after 100 steps without convergence.
double BetaContinuedFraction(double A, double B, double X, std::uint16_t& Status);
// Upper-tail F probability through IncompleteBeta.
double FDistTailProb(double NumDF, double DenDF, double F, std::uint16_t& Status);
// -1, 0 or 1.
std::int32_t SignOf(double X);
// Tail probability of the Kolmogorov distribution, 2 * sum (-1)^(k-1) exp(-2 k^2 X^2).
double KolmogorovProb(double X);

// Standard normal quantile by AS 241 (about 1e-16 relative, inside any Tol, which is relative).
// P outside (0, 1): 2031 and 0 (not MissValue).
double NormalQuantile(double P, double Tol, TqxTail Upper, std::uint16_t& Status);
// The chi-square, beta and F quantiles: Halley steps on the exact tails from the starts of AS 91
// (chi-square; from shape 10 the Cornish-Fisher expansion, within 1e-7 of the root from shape 100,
// so that one step is the last) and AS 109 (beta; at two shapes of 100 and more the inversion of
// the uniform asymptotic expansion, whence one step), to a few ulps at any P a double holds and
// parameters up to 1e7 (inside any Tol, which is relative); 0 where the true quantile is below the
// double range. A P above 1/2 is solved as 1 - P of the other tail, exact there, so that P near 1
// loses nothing.
// Only where a tail does not settle, the bracketed search of old (to Tol; its statuses, 2011
// where it uses a normal approximation).
// Chi-square quantile; DF <= 0: 2030; P outside (0, 1): 2031 (P = 0 lower / 1 upper give 0).
double ChiSqrQuantile(double P, double DF, double Tol, TqxTail Upper, std::uint16_t& Status);
// Lower chi-square percentage point: AS 91's range and codes, the root as ChiSqrQuantile's (AS 91's
// own iteration, with LnGammaHalfV = ln Gamma(V/2), only where that fails). Own codes: 1 P outside
// [0.000002, 0.999998], 2 V <= 0 (both with -1), 4 iteration limit.
double ChiSqrPercentPoint(double P, double V, double LnGammaHalfV, std::uint16_t& Status);
// Beta quantile with shapes A and B; shapes not positive: 2030; P outside [0, 1]: 2031; no root
// found: MissValue with 2002.
double BetaQuantile(double P, double A, double B, double Tol, TqxTail Upper, std::uint16_t& Status);
// F quantile; a degrees-of-freedom argument <= 0 stands for infinite degrees of freedom. A quantile
// beyond the double range: MissValue with 2024.
double FDistQuantile(double P, double NumDF, double DenDF, double Tol, TqxTail Upper, std::uint16_t& Status);
// Student t quantile (DF <= 0: normal limit); TwoSided + Upper is the t with P(|T| > t) = P.
// DF >= 1: Newton steps from Hill's start (from 100 degrees of freedom where |z| <= 4, the
// Cornish-Fisher expansion), to a few ulps (inside any Tol); else, or where a step leaves the
// bracket, the bracketed search through the F quantile to the relative Tol.
double TDistQuantile(double P, double DF, double Tol, TqxTail Upper, TqxSides OneSided, std::uint16_t& Status);

// Scans [X1, X2] in N steps for sign changes of F; records up to Count brackets (also capped by the
// spans' sizes) in Lo/Hi from index 0; Count returns how many were found.
void ScanSignChanges(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1,
                     double X2, std::int32_t N, std::span<double> Lo, std::span<double> Hi, std::int32_t& Count);
// Brent's method on [X1, X2], absolute tolerance Tol, at most 100 iterations.
double BrentRoot(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1, double X2,
                 double Tol, std::int32_t& RootStatus);
// Three-point bracketed interpolation/bisection on [X1, X2], absolute tolerance Tol, at most 200
// evaluations (then root status 2 and the better end of the last bracket).
double BracketedRoot(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1,
                     double X2, double Tol, std::int32_t& RootStatus);
