#pragma once
// Integer rounding of the runtime the system's files and results were made with, and the
// fixed-decimal text of a number.
#include <cstdint>
#include <string>

// X rounded to the nearest integer, halves to the even neighbour (Round(2.5) = 2, Round(-3.5) = -4).
// Throws EMathError when X is not finite or the result does not fit 64 bits.
std::int64_t Round(long double X);

// The integer part of X, toward zero (Trunc(-2.7) = -2). Throws EMathError as Round.
std::int64_t Trunc(long double X);

// X in fixed notation with Decimals decimals (0..18) and at most 15 significant digits, later
// places filled with zeros; "." as separator, no sign on a zero result. A value with more than
// 15 integer digits is written in the general format with 15 digits (1.5E15).
std::string FloatToFixed(int Decimals, double X);
