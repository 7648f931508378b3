#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include <clocale>
#include <cmath>
#include <string>

#include "qxNumText.h"

namespace {

struct FormatCase {
  double Value;
  int P, D;
  const char* Text;
};

// Expected texts derived by hand from the general-format rule.
const FormatCase kFormatCases[] = {
    {1234.5, 10, 3, "1234.5"},
    {0.000001, 10, 3, "1E-006"},
    {1.5E12, 10, 3, "1.5E012"},
    {0.0001, 10, 3, "0.0001"},
    {9999999999.0, 10, 3, "9999999999"},
    {1E10, 10, 3, "1E010"},
    {100, 2, 3, "1E002"},
    {2.5, 1, 3, "2"},       // exact tie: to even
    {3.5, 1, 3, "4"},
    {0.125, 2, 3, "0.12"},  // exact tie: to even
    {0.375, 2, 3, "0.38"},
    {0.000001, 12, 7, "1E-0006"},  // exponent digits clamp to 4
    {-0.0, 7, 3, "0"},
    {0.10000000149011612, 10, 3, "0.1000000015"},
    {-1.0E16, 10, 3, "-1E016"},
    {9.9999, 3, 3, "10"},  // rounding carries into a new digit
    {99999.5, 5, 3, "1E005"},
    {0.5, 15, 0, "0.5"},
    {1E-5, 15, 0, "1E-5"},
    {123456789012345678.0, 15, 0, "1.23456789012346E17"},
    {-2.75, 15, 0, "-2.75"},
};

void CheckFormatTable() {
  for (const auto& C : kFormatCases)
    EXPECT_EQ(FormatFloat(C.Value, C.P, C.D), C.Text) << C.Value << " P=" << C.P << " D=" << C.D;
}

}  // namespace

TEST(FormatFloat, GeneralFormatTable) { CheckFormatTable(); }

TEST(FormatFloat, IgnoresTheProcessLocale) {
  // A pt_BR locale uses a decimal comma; the formatter must not.
  const std::string Old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "pt_BR.UTF-8")) GTEST_SKIP() << "pt_BR.UTF-8 locale not installed";
  CheckFormatTable();
  double V = 0;
  EXPECT_TRUE(TryParseFloat("1.5", V));
  EXPECT_EQ(V, 1.5);
  std::setlocale(LC_ALL, Old.c_str());
}

// The sheets' general format: the shortest digits (Python repr) laid out by hand, fixed from 1E-4
// up to below 1E15, else E-notation with the exponent's own digits.
TEST(FormatFloatGeneral, PlainFromTenToTheMinusFourUpToTenToTheFifteen) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {
      {10, "10"},
      {30, "30"},
      {100, "100"},
      {1500, "1500"},
      {2000, "2000"},
      {-2000, "-2000"},
      {0.001, "0.001"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.30000000000000004, "0.30000000000000004"},  // 17 digits: repr(0.1 + 0.2)
      {-0.000123456789, "-0.000123456789"},
      {12345678901234.5, "12345678901234.5"},
      {999999999999999, "999999999999999"},
      {1E15, "1E15"},
      {1E21, "1E21"},
      {1.5E-7, "1.5E-7"},
      {123456789012345680.0, "1.2345678901234568E17"},
      {9007199254740992.0, "9.007199254740992E15"},  // 2^53: repr 9007199254740992.0
      {5E-324, "5E-324"},
      {1.7976931348623157E308, "1.7976931348623157E308"},
      {0.0, "0"},
      {-0.0, "0"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatFloatGeneral(C.Value), C.Text) << C.Value;
}

// Fitting a number to a place N characters wide (a font with characters of one width): the whole
// text where it fits, else the form with the most significant digits that fits, rounded to nearest
// (exact ties to even), fixed before E-notation where both keep as many, "###" where none fits.
// Expected texts by hand.
TEST(FitFloatText, MostDigitsThatFitCorrectlyRounded) {
  const struct {
    double Value;
    std::size_t Width;
    const char* Text;
  } Cases[] = {
      {30, 2, "30"},
      {30, 1, "###"},                               // "3E1" is wider still
      {1500, 4, "1500"},
      {1500, 3, "2E3"},                             // 1.5 to one digit: a tie, to even
      {2500, 3, "2E3"},                             // 2.5 likewise
      {-2000, 4, "-2E3"},
      {12345678901234.5, 16, "12345678901234.5"},
      {12345678901234.5, 15, "12345678901234"},     // .5 exactly: a tie, to the even 4
      {12345678901234.5, 13, "1.23456789E13"},      // never "12345678901200": zeros in place of digits
      {12345678901234.5, 9, "1.2346E13"},           // 1.2345|6789...: up
      {12345678901234.5, 4, "1E13"},
      {12345678901234.5, 3, "###"},
      {-0.000123456789, 15, "-0.000123456789"},
      {-0.000123456789, 14, "-1.23456789E-4"},      // all nine digits, where fixed keeps eight
      {-0.000123456789, 10, "-1.2346E-4"},
      {-0.000123456789, 7, "-1.2E-4"},
      {-0.000123456789, 5, "-1E-4"},
      {-0.000123456789, 4, "###"},
      {0.001234, 7, "0.00123"},                     // as many digits as "1.23E-3": fixed
      {0.001234, 6, "0.0012"},
      {9999.96, 5, "10000"},                        // rounding carries into a fifth integer digit
      {9999.96, 4, "1E4"},
      {3.141592653589793, 8, "3.141593"},
      {123456789012345680.0, 10, "1.23457E17"},
      {1E15, 4, "1E15"},
      {1E15, 3, "###"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(FitFloatText(C.Value, [&](std::string_view T) { return T.size() <= C.Width; }), C.Text)
        << C.Value << " in " << C.Width;
}

TEST(TryParseFloat, AcceptsPlainNumbers) {
  struct Case { const char* Text; double Value; };
  const Case Cases[] = {
      {"1e3", 1000}, {"-2.5E-3", -0.0025}, {"+4", 4}, {".5", 0.5}, {"5.", 5}, {"0", 0},
      {"1e-400", 0},  // underflow reads 0
      {"0.000e999", 0}, {"00012.50", 12.5},
  };
  for (const auto& C : Cases) {
    double V = -1;
    EXPECT_TRUE(TryParseFloat(C.Text, V)) << C.Text;
    EXPECT_EQ(V, C.Value) << C.Text;
  }
}

TEST(TryParseFloat, RefusesWhatIsNotANumber) {
  const char* Bad[] = {"", ".", "abc", "inf", "nan", "-inf", "0x10", "1,5", "1 5", " 1", "1 ", "1e", "1e+",
                       "1.2.3", "--1", "1e999", "-1e400000", "+", "1/0"};
  for (const char* T : Bad) {
    double V = 7;
    EXPECT_FALSE(TryParseFloat(T, V)) << T;
  }
}

// Both separators read the same texts to the same bits (the "." texts are read in place, the
// "," ones through a copy); a negative zero reads as zero. Values by hand or as the nearest double.
TEST(TryParseFloat, BothSeparatorsGiveTheSameBits) {
  struct Case { const char* Text; double Value; };
  const Case Cases[] = {
      {"-0", 0.0}, {"-0.000", 0.0}, {"+.5", 0.5}, {"-.5", -0.5}, {"1E5", 1e5}, {"0.1", 0.1},
      {"4.9e-324", 4.9e-324}, {"2.2250738585072014e-308", 2.2250738585072014e-308},
      {"1.7976931348623157e308", 1.7976931348623157e308}, {"-123456789.125", -123456789.125},
      {"9007199254740993", 9007199254740992.0},  // halfway: to even
  };
  for (const auto& C : Cases) {
    std::string Comma = C.Text;
    for (char& Ch : Comma)
      if (Ch == '.') Ch = ',';
    double Dot = -1, WithComma = -1;
    ASSERT_TRUE(TryParseFloat(C.Text, Dot)) << C.Text;
    ASSERT_TRUE(TryParseFloat(Comma, WithComma, ',')) << Comma;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Dot), std::bit_cast<std::uint64_t>(C.Value)) << C.Text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(WithComma), std::bit_cast<std::uint64_t>(C.Value)) << Comma;
  }
}

TEST(TryParseFloat, SeparatorIsAParameter) {
  double V = 0;
  EXPECT_TRUE(TryParseFloat("1,5", V, ','));
  EXPECT_EQ(V, 1.5);
  EXPECT_FALSE(TryParseFloat("1.5", V, ','));
}

// Number masks. Expected texts by hand from the mask rules; binary values of the inputs (Python
// Decimal) decide the roundings: 0.35 = 0.34999..., 9.995 = 9.99499..., 0.00012345 = 0.000123449...,
// while 0.25 and 2.5 are exact ties, rounded away from zero.
TEST(FormatFloatMask, MaskTable) {
  struct Case {
    const char* Mask;
    double Value;
    const char* Text;
  };
  const Case Cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"000", 7, "007"},
      {"0;(0)", -5, "(5)"},
      {"0;(0)", 5, "5"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0", 999, "999"},
      {"0.0", 0.25, "0.3"},    // exact tie
      {"0.0", -0.25, "-0.3"},  // exact tie, away from zero
      {"0.0", 0.35, "0.3"},    // just below the tie
      {"0.00", 9.995, "9.99"},
      {"0", 2.5, "3"},
      {"0", 999.5, "1000"},
      {"#.##", 0.5, ".5"},
      {"0.##", 3, "3"},
      {"0.##", 3.1, "3.1"},
      {"#", 0, ""},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.0E+0", 0, "0.0E+0"},
      {"0;-0;'zero'", 0, "zero"},
      {"0.0;(0.0);'zero'", -0.04, "zero"},  // rounds to zero: the zero section
      {"0.0", -0.04, "0.0"},                  // no sign on a zero result
      {"'R$ '#,##0.00", 1234.5, "R$ 1,234.50"},
      {"\"a;b\" 0", 7, "a;b 7"},
      {"00-00", 1234, "12-34"},
      {"0", 1234567, "1234567"},
      {"0 %", 45, "45 %"},
      {"", 1.5, "1.5"},  // no mask: the general format
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatFloatMask(C.Mask, C.Value), C.Text) << C.Mask << " " << C.Value;
}
