#pragma once
// Numeric helpers of the core: the missing-value predicates, the sort comparator, integer
// snapping, number reading from text and small checked index arithmetic.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "qxConstTypes.h"

// True when |A - B| < 1E-11 (absolute, not relative).
inline bool FloatEquals(double A, double B) {
  return std::fabs(static_cast<long double>(A) - static_cast<long double>(B)) < EqualityTolerance;
}

// True when X is the missing value (within the equality tolerance of MissValue).
inline bool IsMissValue(long double X) { return FloatEquals(static_cast<double>(X), MissValue); }

// -1, 0 or 1 as A is below, equal to or above B (signs reversed when not Ascending);
// no tolerance and no missing test.
int CompareFloat(bool Ascending, double A, double B);

// The nearest integer (halves away from zero) when X lies within IntegerTolerance of it, else X.
double SnapToInteger(double X);

// The number in Text (blanks and tabs around it ignored, "." as separator); "a/b" gives
// ScalarDiv(a, b); anything that is not a number (the empty text, "." alone) gives MissValue.
double StrToValue(std::string_view Text);
// True when Text (blanks and tabs around it ignored) is a number or a fraction a/b of numbers
// written with DecSep, or a mark of a missing number on purpose: empty, "-" or ".".
bool IsNumberOrMissingMark(std::string_view Text, char DecSep = '.');

// |A| with the sign of B (B >= 0 counts as positive).
double TransferSign(double A, double B);

// The larger / smaller of A and B, with no missing test.
double FloatMax(double A, double B);
double FloatMin(double A, double B);

// Sum := Sum + X. Throws EMathError on overflow.
void AddTo(double& Sum, double X);

// ((Index - 1) div RunLength) mod Levels + 1 in unsigned 16-bit arithmetic: the level of
// observation Index when each level repeats RunLength times and the levels cycle.
// Throws EMathError when RunLength or Levels is 0.
std::uint16_t CyclicLevel(std::uint16_t Index, std::uint16_t Levels, std::uint16_t RunLength);

// (Row - 1) * NCols + Col; throws EIntOverflow when it does not fit an int.
int LinearIndex(int Row, int Col, int NCols);

// N * 8, the byte size of N doubles; throws EIntOverflow when it does not fit an int.
int SizeOfDoubles(int N);
