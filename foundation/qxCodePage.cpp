/*
 * Turns byte and UTF-16 texts into UTF-8 and checks UTF-8 as it arrives. BytesToUtf8 runs the
 * whole text through a TqxUtf8Check and falls back to Windows-1252 when the check fails, so one
 * malformed sequence makes the entire text decode as Windows-1252. The check keeps an unfinished
 * character between calls of Feed.
 */
#include "qxCodePage.h"

#include <cstdint>
#include <cstring>

#include "SysUtilsEx.h"

namespace {

void AppendUtf8(std::string& Out, char32_t Cp) { Out += Utf8Encode(Cp); }

// Code points of the bytes 0x80..0x9F in Windows-1252; the rest of the upper half is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void TqxUtf8Check::Feed(std::string_view Piece) {
  const auto* P = reinterpret_cast<const unsigned char*>(Piece.data());
  const std::size_t N = Piece.size();
  for (std::size_t I = 0; I < N && FValid; ++I) {
    if (FNeed == 0) {
      // ASCII eight bytes at a time.
      for (std::uint64_t W = 0; I + 8 <= N; I += 8) {
        std::memcpy(&W, P + I, 8);
        if (W & 0x8080808080808080ull) break;
      }
      if (I >= N) break;
      const unsigned char B = P[I];
      if (B < 0x80) continue;
      // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
      if (B >= 0xC2 && B <= 0xDF) {
        FNeed = 1; FCp = B & 0x1F; FMin = 0x80;
      } else if (B >= 0xE0 && B <= 0xEF) {
        FNeed = 2; FCp = B & 0x0F; FMin = 0x800;
      } else if (B >= 0xF0 && B <= 0xF4) {
        FNeed = 3; FCp = B & 0x07; FMin = 0x10000;
      } else {
        FValid = false;
      }
      continue;
    }
    const unsigned char C = P[I];
    if ((C & 0xC0) != 0x80) {
      FValid = false;
      break;
    }
    FCp = (FCp << 6) | (C & 0x3F);
    // E0 80 80 ends with FCp = 0, below FMin = 0x800, and ED A0 80 with 0xD800, a surrogate; both
    // clear FValid.
    if (--FNeed == 0 && (FCp < FMin || FCp > 0x10FFFF || (FCp >= 0xD800 && FCp <= 0xDFFF))) FValid = false;
  }
}

bool IsValidUtf8(std::string_view Text) {
  TqxUtf8Check Check;
  Check.Feed(Text);
  return Check.Valid();
}

bool IsAsciiText(std::string_view Text) {
  for (char C : Text)
    if (static_cast<unsigned char>(C) >= 0x80) return false;
  return true;
}

std::string Win1252ToUtf8(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size() + Bytes.size() / 4);
  for (char C : Bytes) {
    const unsigned char B = static_cast<unsigned char>(C);
    if (B < 0x80) {
      Out += C;
      continue;
    }
    // Every character of the code page lies below U+10000: two or three bytes, written here.
    const char32_t Cp = B < 0xA0 ? Cp1252High[B - 0x80] : B;
    if (Cp < 0x800) {
      Out += static_cast<char>(0xC0 | (Cp >> 6));
    } else {
      // Byte 0x80 is U+20AC and becomes E2 82 AC.
      Out += static_cast<char>(0xE0 | (Cp >> 12));
      Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    }
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
  return Out;
}

std::string BytesToUtf8(std::string_view Bytes) {
  if (IsValidUtf8(Bytes)) return std::string(Bytes);
  return Win1252ToUtf8(Bytes);
}

std::string Utf16ToUtf8(std::u16string_view Units) {
  std::string Out;
  Out.reserve(Units.size());
  for (std::size_t I = 0; I < Units.size(); ++I) {
    const char16_t U = Units[I];
    if (U >= 0xD800 && U <= 0xDBFF && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 &&
        Units[I + 1] <= 0xDFFF) {
      AppendUtf8(Out, 0x10000 + ((static_cast<char32_t>(U) - 0xD800) << 10) + (Units[I + 1] - 0xDC00));
      ++I;
    } else if (U >= 0xD800 && U <= 0xDFFF) {
      AppendUtf8(Out, 0xFFFD);
    } else {
      AppendUtf8(Out, U);
    }
  }
  return Out;
}
