// The code-page conversions: whatever the bytes, the result is well-formed UTF-8; text that is
// already UTF-8 (or ASCII) passes unchanged; and IsValidUtf8 agrees with an independent check
// written from the UTF-8 definition (RFC 3629).
#include "FuzzSupport.h"
#include "qxCodePage.h"

namespace {

bool ReferenceUtf8(std::string_view S) {
  std::size_t i = 0;
  while (i < S.size()) {
    const auto B = static_cast<unsigned char>(S[i]);
    int N = 0;
    char32_t C = 0;
    if (B < 0x80) { ++i; continue; }
    // C0 and C1 are left out because they could only spell values below 0x80, so two-byte forms
    // need no overlong test later.
    if (B >= 0xC2 && B <= 0xDF) { N = 1; C = B & 0x1F; }
    else if (B >= 0xE0 && B <= 0xEF) { N = 2; C = B & 0x0F; }
    else if (B >= 0xF0 && B <= 0xF4) { N = 3; C = B & 0x07; }
    else return false;
    // i + N is the index of the last continuation byte: with size 3, i = 1 and N = 2 it is 3, past
    // the end.
    if (i + N >= S.size()) return false;   // cut short
    for (int k = 1; k <= N; ++k) {
      const auto T = static_cast<unsigned char>(S[i + k]);
      if ((T & 0xC0) != 0x80) return false;
      C = (C << 6) | (T & 0x3F);
    }
    // Lead bytes alone let these through: E0 80 80 gives 0 (overlong), ED A0 80 gives D800 (a
    // surrogate), F4 90 80 80 gives 110000.
    if ((N == 2 && C < 0x800) || (N == 3 && C < 0x10000) || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(N) + 1;
  }
  return true;
}

}  // namespace

QX_FUZZ_TARGET(code_page) {
  const std::string_view Bytes = qxfuzz::AsText(Data, Size);
  const bool Valid = IsValidUtf8(Bytes);
  qxfuzz::Check(Valid == ReferenceUtf8(Bytes), "IsValidUtf8 disagrees with the UTF-8 definition");

  const std::string Cp = Win1252ToUtf8(Bytes);
  qxfuzz::Check(ReferenceUtf8(Cp), "Windows-1252 decoding gave malformed UTF-8");
  // One byte becomes one to three: 0x80, the euro sign, becomes E2 82 AC.
  qxfuzz::Check(Cp.size() >= Size && Cp.size() <= 3 * Size, "Windows-1252 decoding: wrong length");
  if (IsAsciiText(Bytes)) qxfuzz::Check(Cp == Bytes && Valid, "ASCII text changed by decoding");

  const std::string Any = BytesToUtf8(Bytes);
  qxfuzz::Check(ReferenceUtf8(Any), "BytesToUtf8 gave malformed UTF-8");
  qxfuzz::Check(Any == (Valid ? std::string(Bytes) : Cp), "BytesToUtf8 took the wrong decoding");

  std::u16string Units;
  // Pairs are taken low byte first and an odd last byte is dropped. Units may hold unpaired
  // surrogates, which must still give well-formed UTF-8.
  for (std::size_t k = 0; k + 1 < Size; k += 2)
    Units.push_back(static_cast<char16_t>(Data[k] | (Data[k + 1] << 8)));
  qxfuzz::Check(ReferenceUtf8(Utf16ToUtf8(Units)), "UTF-16 decoding gave malformed UTF-8");
  return 0;
}
