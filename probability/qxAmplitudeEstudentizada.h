#pragma once
// The studentized range: the range of R independent standard normal values divided by an
// independent estimate of their standard deviation with V degrees of freedom (Tukey's test).
// Re-entrant: the routines keep no state between or outside calls.
#include <cstdint>

// Error codes of the studentized-range routines.
inline constexpr std::int16_t qxsrOk = 0;
inline constexpr std::int16_t qxsrBadArguments = 1;     // V < 1 or R < 2 (result 0)
inline constexpr std::int16_t qxsrIterationFailed = 9;  // no quantile: P outside (0, 1) or no root (MissValue)

// P(range / s < Q) for R means and V degrees of freedom (fractional V allowed; V >= 1e15 is taken
// as infinite). Within about 1e-12 of the exact distribution function. Q <= 0 gives 0;
// V < 1 or R < 2 gives 0 with code 1.
long double StudentizedRangeProb(long double Q, long double V, long double R, std::int16_t& ErrCode);

// A first approximation of the P quantile (a start value only); ErrCode is not touched.
long double StudentizedRangeStartValue(long double P, long double V, long double R, std::int16_t& ErrCode);

// The P quantile: Newton's method on the distribution function and its density, so that the
// probability at the result is P to within about 1e-15 (the digits the probability carries). R = 2: 1.41421356 times the Student t quantile at
// (1 + P)/2. V < 1 or R < 2 (R != 2): 0 with code 1. P outside (0, 1) or no root: MissValue, code 9.
long double StudentizedRangeQuantile(long double P, long double V, long double R, std::int16_t& ErrCode);
