#include <gtest/gtest.h>
#include "qxCodePage.h"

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
