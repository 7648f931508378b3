#pragma once
// The bracketed root finders of the quantile searches: a scan for sign changes, Brent's method and
// a three-point interpolation. The target is a routine of a read-only context, the tail passed
// through and x.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "qxProbabilityStatus.h"

// Read-only context handed through a root finder to its target (probability, parameters...).
using TqxRootContext = std::array<double, 7>;
// A root finder's target: f(context, tail, x).
using TqxRootTarget = std::function<double(const TqxRootContext&, TqxTail, double)>;

// Root status of BrentRoot / BracketedRoot: 0 found; +1/-1 the sign of f at X2 when [X1, X2]
// does not bracket a root (result 0); 2 the iteration limit was reached (result the best point).
inline constexpr std::int32_t qxRootFound = 0;
inline constexpr std::int32_t qxRootIterationLimit = 2;

// -1, 0 or 1.
std::int32_t SignOf(double X);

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
