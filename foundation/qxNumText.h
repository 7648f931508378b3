#pragma once
// The one text form of numbers (locale-free): general format and parser.
#include <functional>
#include <string>
#include <string_view>

// General format of Value with Precision significant digits and an exponent of at least
// Digits digits (clamped to 0..4): fixed when -4 <= e <= Precision-1, else scientific ("1E-006").
// Always "." as separator; -0 prints "0".
std::string FormatFloat(double Value, int Precision, int Digits);
// FormatFloat with the fewest significant digits (at most 17) whose text TryParseFloat reads
// back as Value itself: the form for files, where the display precision must not cost digits.
std::string FormatFloatShortest(double Value, int Digits);
// FormatFloatShortest's text written at Out, which has room for FormatFloatShortestRoom
// characters; returns the end of the text. No allocation for a finite non-zero value.
inline constexpr int FormatFloatShortestRoom = 48;
char* FormatFloatShortestTo(char* Out, double Value, int Digits);

// The general format of the sheets and grids: the fewest significant digits (at most 17) whose
// text reads back as Value, fixed for magnitudes from 1E-4 up to below 1E15 ("30", "2000",
// "0.001", "12345678901234.5"), scientific beyond as FormatFloat writes it ("1E15", "1.5E-7").
std::string FormatFloatGeneral(double Value);
// The text of Value for a place that Fits says whether a text fits in: FormatFloatGeneral's where
// it fits, else the fitting form with the most significant digits, correctly rounded (fixed with
// fewer decimals, never with zeros for rounded-off integer digits, or scientific; fixed where both
// keep as many); "###" where none fits.
std::string FitFloatText(double Value, const std::function<bool(std::string_view)>& Fits);

// Value written by a number mask: sections "positive;negative;zero" (an empty or missing section
// falls back to the first, which then shows a "-" for negatives); in a section 0 is a digit always
// shown, # a digit shown when significant, the first "." the decimal point, a "," anywhere turns
// on grouping of the integer digits by three with ",", "E+"/"E-" (or "e") with following 0s a
// scientific exponent of at least that many digits ("+" always shows its sign), text in single
// or double quotes is copied, other characters stand as they are. "." and "," never follow the
// locale. Rounding is to the nearest, exact binary ties away from zero. An empty mask, and a
// value too large for a fixed mask (1E18 and beyond), give FormatFloat(Value, 15, 0).
std::string FormatFloatMask(std::string_view Mask, double Value);

// Reads Text as a number: optional sign, digits with at most one DecimalSep, optional exponent.
// Empty text, blanks, trailing characters, "inf", "nan", hex and overflow give false; underflow reads 0.
bool TryParseFloat(std::string_view Text, double& Value, char DecimalSep = '.');
