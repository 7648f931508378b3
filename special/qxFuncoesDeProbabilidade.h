#pragma once
// Tail probabilities of the normal, chi-square (gamma), beta, F and Student t distributions and the
// Kolmogorov tail. Plain routines without state: none raises; faults come back as a status code
// with MissValue as result. The quantiles (qxQuantiles.h) and the root finders (qxRootFinders.h)
// come with this header.
#include <cstdint>

#include "qxProbabilityStatus.h"
#include "qxQuantiles.h"
#include "qxRootFinders.h"

// Complementary error function, within an ulp (subnormal results included); NaN stays NaN.
double Erfc(double X);
// Standard normal tail area, within an ulp out to the least double; MissValue for a NaN argument.
double NormalProb(double X, TqxTail Upper);
// The Peizer-Pratt correction G(X) (G(1) = 0, G(X) = -G(1/X)); MissValue for a NaN argument.
double PeizerPrattG(double X);
// Regularized incomplete gamma P(A, X) (Lower) or Q(A, X) (Upper), ChiSqrProb(2X, 2A)'s value and
// statuses; LnGammaA = ln Gamma(A), only checked to be finite (the shape's own is exact).
// X < 0: 2032; A <= 0 or LnGammaA not finite: 2030; no convergence: 2002; all with MissValue.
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
// form where P(|T| <= |t|) <= 0.8, from 15 on by an expansion in incomplete gammas, both within an
// ulp); statuses as BetaProb.
double TDistProb(double T, double DF, TqxSides OneSided, TqxTail Upper, std::uint16_t& Status);
// I_X(A, B), as BetaProb's lower tail (its accuracy and statuses); X outside [0, 1]: 2001 and 0.
double IncompleteBeta(double A, double B, double X, std::uint16_t& Status);
// The continued fraction of I_X(A, B); 2002 after 100 steps without convergence.
double BetaContinuedFraction(double A, double B, double X, std::uint16_t& Status);
// Upper-tail F probability, FDistProb's; degrees of freedom not positive and finite: 2030 with
// MissValue; F below 0 (or NaN): 2001 and 0, as IncompleteBeta of the variable outside [0, 1].
double FDistTailProb(double NumDF, double DenDF, double F, std::uint16_t& Status);
// Tail probability of the Kolmogorov distribution, 2 * sum (-1)^(k-1) exp(-2 k^2 X^2), within an
// ulp (at most 1); MissValue for a NaN argument.
double KolmogorovProb(double X);
