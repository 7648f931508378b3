#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SysUtilsEx.h"
#include "qxCodePage.h"

#include "../fixtures/RandomMixedText.h"

namespace {

TEST(CodePage, Utf8Validation) {
  struct Case { const char* Text; bool Valid; };
  const Case Cases[] = {
      {"plain", true},
      {"M\xC3\xA9" "dia", true},          // é
      {"\xE2\x82\xAC", true},             // €
      {"\xF0\x9F\x98\x80", true},         // U+1F600
      {"M\xE9" "dia", false},             // Windows-1252 é
      {"\xC0\xAF", false},                // overlong "/"
      {"\xED\xA0\x80", false},            // surrogate U+D800
      {"\xF4\x90\x80\x80", false},        // above U+10FFFF
      {"\xE2\x82", false},                // cut short
  };
  for (const Case& C : Cases) EXPECT_EQ(IsValidUtf8(C.Text), C.Valid) << C.Text;
}

// A text fed in pieces cut anywhere (inside a character too) is judged as the whole is: valid
// exactly when Utf8Decode finds no byte outside a sequence (it reads such a byte as U+DC00 + the
// byte). Texts of random pieces, ASCII runs of every length among them (read eight bytes at a
// time), each cut at every place and at every pair of places.
TEST(CodePage, Utf8CheckInPiecesAgreesWithDecoding) {
  std::mt19937 Gen(11);
  std::vector<std::string> Texts = {"", "a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE2\x82", "\xC0\xAF",
                                    "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "abcdefgh\xC3"};
  for (int I = 0; I < 300; ++I)
    Texts.push_back(qxfix::RandomMixedText({"a", "abcdefghijk", "ç", "€", "😀", "\xC3", "\x80", "\xE9", "\xED\xA0\x80"},
                                           static_cast<std::size_t>(I % 9), Gen));
  for (const std::string& T : Texts) {
    SCOPED_TRACE(T);
    bool Expected = true;
    for (const char32_t Cp : Utf8Decode(T)) Expected = Expected && !(Cp >= 0xDC80 && Cp <= 0xDCFF);
    EXPECT_EQ(IsValidUtf8(T), Expected);
    const std::string_view V = T;
    for (std::size_t Cut = 0; Cut <= T.size(); ++Cut)
      for (std::size_t Cut2 = Cut; Cut2 <= T.size(); ++Cut2) {
        TqxUtf8Check Check;
        Check.Feed(V.substr(0, Cut));
        Check.Feed(V.substr(Cut, Cut2 - Cut));
        Check.Feed(V.substr(Cut2));
        EXPECT_EQ(Check.Valid(), Expected) << Cut << " " << Cut2;
      }
  }
}

TEST(CodePage, Windows1252Decoding) {
  // Windows-1252 table: 80 euro, 8A S caron, 9F Y diaeresis, 81 unassigned (kept as U+0081),
  // E7 c cedilla (Latin-1 half).
  EXPECT_EQ(Win1252ToUtf8("\x80\x8A\x9F\x81\xE7"), "\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC2\x81\xC3\xA7");
  EXPECT_EQ(BytesToUtf8("a\xC3\xA7"), "a\xC3\xA7");  // valid UTF-8 stays
  EXPECT_EQ(BytesToUtf8("a\xE7"), "a\xC3\xA7");      // else Windows-1252
}

TEST(CodePage, Utf16Conversion) {
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  const char16_t Lone[] = {0xD800, u'x'};
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(Lone, 2)), "\xEF\xBF\xBDx");
}

}  // namespace
