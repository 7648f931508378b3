#pragma once
// The one text form of numbers (locale-free): general format and parser.
#include <string>
#include <string_view>

// General format of Value with Precision significant digits and an exponent of at least
// Digits digits (clamped to 0..4): fixed when -4 <= e <= Precision-1, else scientific ("1E-006").
// Always "." as separator; -0 prints "0".
std::string FormatFloat(double Value, int Precision, int Digits);
// FormatFloat with the fewest significant digits (at most 17) whose text TryParseFloat reads
// back as Value itself: the form for files, where the display precision must not cost digits.
std::string FormatFloatShortest(double Value, int Digits);

// Reads Text as a number: optional sign, digits with at most one DecimalSep, optional exponent.
// Empty text, blanks, trailing characters, "inf", "nan", hex and overflow give false; underflow reads 0.
bool TryParseFloat(std::string_view Text, double& Value, char DecimalSep = '.');
