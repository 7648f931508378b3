#pragma once
// Quantiles of the normal, chi-square (gamma), beta, F and Student t distributions. Plain routines
// without state: none raises; faults come back as a status code with MissValue (or 0, or -1) as
// result.
#include <cstdint>

#include "qxProbabilityStatus.h"

// Standard normal quantile: one polynomial of a table, the root correctly rounded at all but
// near-halfway points (within 0.6 ulp), inside any Tol, which is relative. P outside (0, 1): 2031
// and 0 (not MissValue).
double NormalQuantile(double P, double Tol, TqxTail Upper, std::uint16_t& Status);
// The z with Phi(z) = 1/2 + D, for D in [0, 1/2) given exactly: a two-sided probability's root
// (D = P/2) without the rounding of 1/2 + D, which takes digits from a small D's root. D outside
// [0, 1/2): 2031 and 0.
double NormalQuantileAboveMedian(double D, std::uint16_t& Status);
// The chi-square, beta, F and t quantiles: Halley steps on ln x against the log of the exact
// tail, in extended precision, from the starts of AS 91 (chi-square; from shape 10 the
// Cornish-Fisher expansion, within 1e-7 of the root from shape 100, so that one step is the last),
// AS 109 (beta; at two shapes of 100 and more the inversion of the uniform asymptotic expansion,
// whence one step) and Hill (t); power laws and unit shapes in closed form. The root is rounded
// once: within an ulp or two wherever it is a normal double, at any P a double holds, shapes from
// 0.01 and parameters up to 1e7, t below one degree of freedom included (tested against roots to
// 80 digits), inside any Tol, which is relative. A root below the normal doubles gives 0 or the
// subnormal nearest with status 2025; one beyond the largest double (F, t) MissValue with 2024. A P
// above 1/2 is solved as 1 - P of the other tail, exact there, so that P near 1 loses nothing.
// Only where a tail does not settle, the bracketed search of old (to Tol; its statuses, 2011
// where it uses a normal approximation).
// Chi-square quantile; DF <= 0: 2030; P outside (0, 1): 2031 (P = 0 lower / 1 upper give 0).
double ChiSqrQuantile(double P, double DF, double Tol, TqxTail Upper, std::uint16_t& Status);
// Lower chi-square percentage point: AS 91's range and codes, the root as ChiSqrQuantile's (AS 91's
// own iteration, with LnGammaHalfV = ln Gamma(V/2), only where that fails). Own codes: 1 P outside
// [0.000002, 0.999998], 2 V <= 0 (both with -1), 4 iteration limit (a root below the doubles is 0
// or a subnormal, without a code of its own).
double ChiSqrPercentPoint(double P, double V, double LnGammaHalfV, std::uint16_t& Status);
// Beta quantile with shapes A and B; shapes not positive: 2030; P outside [0, 1]: 2031; no root
// found: MissValue with 2002.
double BetaQuantile(double P, double A, double B, double Tol, TqxTail Upper, std::uint16_t& Status);
// F quantile; a degrees-of-freedom argument <= 0 stands for infinite degrees of freedom. A quantile
// beyond the double range: MissValue with 2024.
double FDistQuantile(double P, double NumDF, double DenDF, double Tol, TqxTail Upper, std::uint16_t& Status);
// Student t quantile (DF <= 0: normal limit); TwoSided + Upper is the t with P(|T| > t) = P.
// Solved on t itself, never on t^2 (below one degree of freedom t may be a double where t^2 is
// not): one and two degrees of freedom in closed form; from Hill's start (from 100 degrees of
// freedom where |z| <= 4, the Cornish-Fisher expansion) on the exact tails. Only where a tail does
// not settle, the bracketed search through the F quantile to the relative Tol.
double TDistQuantile(double P, double DF, double Tol, TqxTail Upper, TqxSides OneSided, std::uint16_t& Status);
