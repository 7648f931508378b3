#include "qxNumText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// Drops trailing zeros of a digit string that holds a fraction, and a bare point.
void TrimFraction(std::string& S) {
  if (S.find('.') == std::string::npos) return;
  while (!S.empty() && S.back() == '0') S.pop_back();
  if (!S.empty() && S.back() == '.') S.pop_back();
}

}  // namespace

std::string FormatFloat(double Value, int Precision, int Digits) {
  if (!std::isfinite(Value)) return std::isnan(Value) ? "NAN" : (Value > 0 ? "INF" : "-INF");
  Precision = std::clamp(Precision, 1, 30);
  Digits = std::clamp(Digits, 0, 4);
  if (Value == 0.0) return "0";  // also -0

  // Correctly rounded (exact ties to even) mantissa and decimal exponent of the rounded value.
  char Buf[80];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific, Precision - 1);
  std::string Sci(Buf, R.ptr);
  const auto EPos = Sci.find('e');
  const int Exp = std::atoi(Sci.c_str() + EPos + 1);
  std::string Mant = Sci.substr(0, EPos);
  const bool Neg = Mant[0] == '-';
  if (Neg) Mant.erase(0, 1);
  std::string DigitsOnly;
  for (char C : Mant)
    if (C != '.') DigitsOnly += C;

  std::string Out;
  if (Exp >= -4 && Exp <= Precision - 1) {
    if (Exp >= 0) {
      const std::size_t IntLen = static_cast<std::size_t>(Exp) + 1;
      if (DigitsOnly.size() < IntLen) DigitsOnly.append(IntLen - DigitsOnly.size(), '0');
      Out = DigitsOnly.substr(0, IntLen);
      if (DigitsOnly.size() > IntLen) Out += "." + DigitsOnly.substr(IntLen);
    } else {
      Out = "0." + std::string(static_cast<std::size_t>(-Exp - 1), '0') + DigitsOnly;
    }
    TrimFraction(Out);
  } else {
    TrimFraction(Mant);
    std::string E = std::to_string(std::abs(Exp));
    if (static_cast<int>(E.size()) < Digits) E.insert(0, static_cast<std::size_t>(Digits) - E.size(), '0');
    Out = Mant + "E" + (Exp < 0 ? "-" : "") + E;
  }
  return Neg ? "-" + Out : Out;
}

std::string FormatFloatShortest(double Value, int Digits) {
  if (!std::isfinite(Value) || Value == 0.0) return FormatFloat(Value, 1, Digits);
  // The shortest round-trip digits give the starting count; a correctly rounded mantissa of
  // that length may still miss the double near a power of two, hence the check.
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific);
  int Count = 0;
  for (const char* P = Buf; P < R.ptr && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') ++Count;
  for (int Precision = std::max(Count, 1); Precision < 17; ++Precision) {
    std::string Text = FormatFloat(Value, Precision, Digits);
    double Back;
    if (TryParseFloat(Text, Back) && Back == Value) return Text;
  }
  return FormatFloat(Value, 17, Digits);
}

bool TryParseFloat(std::string_view Text, double& Value, char DecimalSep) {
  // Validate the whole text by hand: from_chars alone would accept "inf", "nan" and stop early.
  std::string Norm;
  Norm.reserve(Text.size());
  std::size_t I = 0;
  bool Neg = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    Neg = Text[I] == '-';
    ++I;
  }
  int MantDigits = 0;
  bool SeenSep = false;
  long FirstOrder = 0;  // decimal order of the first significant digit (integer part: its index, fixed below)
  bool SeenNonZero = false;
  int IntDigits = 0;
  int FracPos = 0;
  for (; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C >= '0' && C <= '9') {
      ++MantDigits;
      if (!SeenSep) ++IntDigits; else ++FracPos;
      if (C != '0' && !SeenNonZero) {
        SeenNonZero = true;
        FirstOrder = SeenSep ? -FracPos : IntDigits;
      }
      Norm += C;
    } else if (C == DecimalSep && !SeenSep) {
      SeenSep = true;
      Norm += '.';
    } else {
      break;
    }
  }
  if (MantDigits == 0) return false;
  long ExpVal = 0;
  if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E')) {
    Norm += 'e';
    ++I;
    bool ExpNeg = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
      ExpNeg = Text[I] == '-';
      Norm += Text[I];
      ++I;
    }
    int ExpDigits = 0;
    for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I) {
      ++ExpDigits;
      Norm += Text[I];
      if (ExpVal < 100000) ExpVal = ExpVal * 10 + (Text[I] - '0');
    }
    if (ExpDigits == 0) return false;
    if (ExpNeg) ExpVal = -ExpVal;
  }
  if (I != Text.size()) return false;
  if (!SeenNonZero) {
    Value = 0.0;
    return true;
  }
  double V = 0.0;
  auto R = std::from_chars(Norm.data(), Norm.data() + Norm.size(), V);
  if (R.ec == std::errc::result_out_of_range) {
    // Order of magnitude of the text: positive means overflow (not a number), negative underflow (reads 0).
    const long Order = FirstOrder > 0 ? IntDigits - FirstOrder : FirstOrder;
    if (Order + ExpVal >= 0) return false;
    Value = 0.0;
    return true;
  }
  if (R.ec != std::errc() || R.ptr != Norm.data() + Norm.size() || !std::isfinite(V)) return false;
  Value = Neg ? -V : V;
  return true;
}
