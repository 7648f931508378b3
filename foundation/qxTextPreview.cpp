#include "qxTextPreview.h"

#include "SysUtilsEx.h"
#include "qxCodePage.h"

namespace {

// Characters a widget would act on rather than show: C0 and C1 controls, DEL, and the Unicode
// line and paragraph separators.
bool TextPreviewIsControl(char32_t Cp) {
  return Cp < 0x20 || (Cp >= 0x7F && Cp <= 0x9F) || Cp == 0x2028 || Cp == 0x2029;
}

}  // namespace

std::string TextPreview(std::string_view Text, std::size_t MaxChars, bool KeepLineBreaks) {
  return TextPreview(Text, MaxChars, KeepLineBreaks, -1);
}

std::string TextPreview(std::string_view Text, std::size_t MaxChars, bool KeepLineBreaks, int Chars) {
  std::string Out;
  std::size_t I = 0;
  for (std::size_t Shown = 0; I < Text.size() && Shown < MaxChars; ++Shown) {
    const unsigned char B = static_cast<unsigned char>(Text[I]);
    if (KeepLineBreaks && (B == '\r' || B == '\n')) {
      const char Pair = B == '\r' ? '\n' : '\r';
      I += I + 1 < Text.size() && Text[I + 1] == Pair ? 2 : 1;
      Out += '\n';
      continue;
    }
    if (B < 0x80) {
      Out += TextPreviewIsControl(B) ? ' ' : static_cast<char>(B);
      ++I;
      continue;
    }
    const std::size_t Next = Utf8Advance(Text, I, 1);
    const std::string_view Bytes = Text.substr(I, Next - I);
    I = Next;
    // A lone byte (one that starts no UTF-8 sequence) reads as its Windows-1252 character.
    const std::string Char = Bytes.size() == 1 ? Win1252ToUtf8(Bytes) : std::string(Bytes);
    const std::u32string Cp = Utf8Decode(Char);
    if (Cp.size() == 1 && TextPreviewIsControl(Cp[0])) Out += ' ';
    else Out += Char;
  }
  if (I < Text.size()) Out += "… (" + IntegerToStr(Chars >= 0 ? Chars : Utf8Length(Text)) + " caracteres)";
  return Out;
}
