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
