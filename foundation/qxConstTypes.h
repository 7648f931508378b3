#pragma once
// Constants shared by every numeric routine of the system.

// The missing value: stored in every numeric cell, element or result that is missing or undefined.
inline constexpr double MissValue = -1.0E16;
// Distance within which ApproxInteger and SnapToInteger replace a value by the nearest integer.
inline constexpr double IntegerTolerance = 1.0E-10;
// Absolute tolerance of FloatEquals (and so of the missing test).
inline constexpr long double EqualityTolerance = 1.0E-11L;
// The value a missing operand takes in the four ordering comparisons.
inline constexpr double MissOrderValue = -1.7E308;
