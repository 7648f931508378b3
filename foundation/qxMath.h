#pragma once
// Scalar numerics the distributions, matrix routines and scalar functions build on:
// real powers, log-gamma, digamma/trigamma, beta, counts and Duncan's critical value.
// Undefined results are MissValue; "throws EMathError" marks an overflow passed to the caller.
#include <span>

// Base^Exponent in extended precision; a negative base with a fractional exponent gives the
// negative real root (RealPower(-8, 1/3) = -2). 0^0 = 1, 0^y = 0. Throws EMathError on overflow.
long double RealPower(long double Base, long double Exponent);

// The nearest integer (halves away from zero) when X lies within IntegerTolerance of it, else X.
double ApproxInteger(double X);

// ln |Gamma(X)| to a few ulps for X > 0 (LnGamma(1) = LnGamma(2) = 0 exactly); MissValue when the
// result overflows. X <= 0 (not meant for it): the recurrence up to 7 and Stirling's series,
// MissValue when the recurrence product is not positive or not finite.
double LnGamma(double X);

// ln Gamma(X) by Lanczos' six-term series; MissValue on a fault (X <= 0 mostly).
double LnGammaLanczos(double X);

// psi(X) (AS 103). X <= 0: Err = 1 and 0; else Err = 0. Throws EMathError on overflow (tiny X).
double Digamma(int& Err, double X);

// psi'(X) (AS 121). X <= 0: Err = 1 and MissValue; Err untouched otherwise (callers set it).
// Throws EMathError on overflow (tiny X).
double Trigamma(int& Err, double X);

// B(A, B) = exp(lnG(A) + lnG(B) - lnG(A + B)); MissValue when a log-gamma is missing.
// Throws EMathError on overflow.
double BetaFunction(double A, double B);

// The counts are worked out exactly and rounded to Double once, so that every digit shown is
// right (a product rounded at each step is off in the fifteenth digit for one count in four).

// N choose K: MissValue when N < K, 1 when K <= 0. Throws EMathError on overflow.
double Combinations(int N, int K);

// N (N-1) ... (N-K+1): MissValue when N < K, 1 when K <= 0. Throws EMathError on overflow.
double Permutations(int N, int K);

// N!, 1 for N <= 1. Throws EMathError on overflow (N > 170).
double Factorial(int N);

// N! divided by k! for each k of K in turn (k! = 1 for k <= 1): the arrangements of N things of
// which K[0], K[1], ... are alike. Exact when the k above 1 sum to at most N; otherwise (negative
// counts let a larger sum through) divided in Double step by step. Throws EMathError when N! is
// beyond the Double range (N > 170), as Factorial.
double FactorialQuotient(int N, std::span<const int> K);

// Approximate critical value of Duncan's multiple range test for the extremes of P ordered means
// with DF error degrees of freedom; Alpha 0.05, 0.01 or 0.10, else (or out of the table) MissValue.
double DuncanCriticalValue(double Alpha, double P, double DF);
