// The bounded form in which a text of any length reaches a widget.
#include <gtest/gtest.h>

#include <string>

#include "SysUtilsEx.h"
#include "qxTextPreview.h"

namespace {

std::string TextPreviewTimes(const std::string& Piece, std::size_t N) {
  std::string T;
  for (std::size_t I = 0; I < N; ++I) T += Piece;
  return T;
}

// Expected texts by hand: the first characters (a UTF-8 sequence, or a byte that starts none,
// read as Windows-1252: E9 é, 80 €, 81 a C1 control, C3 Ã), controls as blanks, and the
// characters in all after "…" when more are left.
TEST(TextPreview, FirstCharactersThenTheCount) {
  const std::string A60(60, 'a');
  struct Case {
    std::string Text;
    std::size_t Max;
    bool Lines;
    std::string Shown;
  };
  const Case Cases[] = {
      {"", 60, false, ""},
      {"abc", 60, false, "abc"},
      {A60, 60, false, A60},
      {A60 + "b", 60, false, A60 + "… (61 caracteres)"},
      // Cut between characters, never inside one: the 60th is "ç", "é" is left.
      {std::string(59, 'a') + "çé", 60, false, std::string(59, 'a') + "ç… (61 caracteres)"},
      {"a\r\nb\tc\x01" "d\x7F", 60, false, "a  b c d "},
      {"m\xE9" "dia \x80 \x81", 60, false, "média €  "},
      {"\xC3" "x", 60, false, "Ãx"},
      {"a\u2028b\u2029c\u0085d", 60, false, "a b c d"},
      // Characters are counted, not bytes: 100 "é" are 200 bytes, 70 lone E9 bytes 70.
      {TextPreviewTimes("é", 100), 60, false, TextPreviewTimes("é", 60) + "… (100 caracteres)"},
      {std::string(70, '\xE9'), 60, false, TextPreviewTimes("é", 60) + "… (70 caracteres)"},
      {TextPreviewTimes("😀", 61), 60, false, TextPreviewTimes("😀", 60) + "… (61 caracteres)"},
      {"ab", 0, false, "… (2 caracteres)"},
      // Line breaks kept, read as DisplayText reads them ("\r\n" and "\n\r" one break each).
      {"a\r\nb\n\rc\rd\ne\tf", 60, true, "a\nb\nc\nd\ne f"},
      {"a\r\n\r\nb", 3, true, "a\n\n… (6 caracteres)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TextPreview(C.Text, C.Max, C.Lines), C.Shown);
  }
}

// What a preview holds does not grow with the text: ten million characters give the first sixty
// and the count, the count as the scripts' Length gives it (a mixed tail counted character by
// character).
TEST(TextPreview, ALongTextGivesItsStartAndCount) {
  std::string Text(10000000, 'a');
  EXPECT_EQ(TextPreview(Text, TextPreviewLabelChars), std::string(60, 'a') + "… (10000000 caracteres)");
  Text += "ção\xE9😀";
  EXPECT_EQ(TextPreview(Text, TextPreviewLabelChars), std::string(60, 'a') + "… (10000005 caracteres)");
  EXPECT_EQ(static_cast<std::size_t>(Utf8Length(Text)), Utf8Decode(Text).size());
  const std::string Whole = TextPreview(Text, TextPreviewWholeChars, true);
  EXPECT_EQ(Whole, std::string(TextPreviewWholeChars, 'a') + "… (10000005 caracteres)");
}

}  // namespace
