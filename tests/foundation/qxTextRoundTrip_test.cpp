// Texts written to files read back as they were: numbers in their shortest exact form, INI
// lines that end in a carriage return of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qxIniFile.h"
#include "qxNumText.h"

namespace {

TEST(FormatFloatShortest, FewestDigitsThatReadBackExactly) {
  struct Case {
    double Value;
    const char* Text;
  };
  const Case Cases[] = {
      {123456789, "123456789"},                  // 8 digits would give 123456790
      {0.1, "0.1"},
      {1e-300, "1E-300"},
      {-2.5e-5, "-2.5E-005"},                   // below 1E-4: scientific, 3 exponent digits
      {0.1 + 0.2, "0.30000000000000004"},       // the double nearest 0.3 is another one: 17 digits
      {1.0 / 3.0, "0.3333333333333333"},        // Python repr(1/3): 16 digits
      {2.0 / 3.0, "0.6666666666666666"},        // Python repr(2/3)
      {0.0, "0"},
      {12.375, "12.375"},                       // by hand: fixed, point inside the digits
      {1.25e-4, "0.000125"},                    // 1E-4 and above: fixed
      {1.5e20, "1.5E020"},                      // exponent beyond the digits: scientific
      {1e22, "1E022"},
      {std::ldexp(1.0, 60), "1.152921504606847E018"},   // R: sprintf("%.15e", 2^60) reads back
      // A power of two whose 16 correctly rounded digits miss it although 16 shortest digits
      // exist: R sprintf("%.15e", 2^-1017) = 7.120236347223044e-307 reads back as another
      // double; sprintf("%.16e", 2^-1017) = 7.1202363472230444e-307.
      {std::ldexp(1.0, -1017), "7.1202363472230444E-307"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(FormatFloatShortest(C.Value, 3), C.Text);
    double Back = -1;
    ASSERT_TRUE(TryParseFloat(C.Text, Back));
    EXPECT_EQ(Back, C.Value) << C.Text;
  }
}

TEST(IniFile, LinesEndingInTheirOwnCarriageReturnRoundTrip) {
  struct Case {
    const char* What;
    std::string Text;
    std::string Value;
  };
  const Case Cases[] = {
      {"CR CR LF", "[s]\r\nk=v\r\r\n", "v\r"},
      {"CR CR CR LF", "[s]\nk=v\r\r\r\n", "v\r\r"},
      {"LF", "[s]\nk=v\n", "v"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqxIniFile Ini("");
    Ini.LoadFromText(C.Text);
    EXPECT_EQ(Ini.ReadString("s", "k", "x"), C.Value);
    // Saved and loaded again, and again: the value is the same each time.
    for (int Round = 0; Round < 2; ++Round) {
      const std::string Saved = Ini.ToText();
      Ini.LoadFromText(Saved);
      EXPECT_EQ(Ini.ReadString("s", "k", "x"), C.Value);
      EXPECT_EQ(Ini.ToText(), Saved);
    }
  }
}

}  // namespace
