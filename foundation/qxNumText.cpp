#include "qxNumText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Drops trailing zeros of a digit string that holds a fraction, and a bare point.
void TrimFraction(std::string& S) {
  if (S.find('.') == std::string::npos) return;
  while (!S.empty() && S.back() == '0') S.pop_back();
  if (!S.empty() && S.back() == '.') S.pop_back();
}

}  // namespace

namespace {

// The general format with Precision significant digits (1..30) and an exponent of at least Digits
// digits (0..4), fixed when -4 <= e <= MaxFixedExp for the exponent e of the rounded value.
std::string FloatGeneralText(double Value, int Precision, int Digits, int MaxFixedExp) {
  if (!std::isfinite(Value)) return std::isnan(Value) ? "NAN" : (Value > 0 ? "INF" : "-INF");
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
  if (Exp >= -4 && Exp <= MaxFixedExp) {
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

// The largest decimal exponent the sheets write in fixed form (below 1E15).
constexpr int SheetMaxFixedExp = 14;
// An exponent range that holds none: the scientific form whatever the magnitude.
constexpr int NeverFixedExp = -5;

// The fewest significant digits whose correctly rounded text reads back as Value (finite, not 0).
int ShortestRoundTripDigits(double Value) {
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific);
  int Count = 0;
  for (const char* P = Buf; P < R.ptr && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') ++Count;
  // The shortest digits are the nearest of their length but where the gap below Value is half the
  // gap above (a power of two): there the rounded text may need a digit more.
  for (int Precision = std::max(Count, 1); Precision < 17; ++Precision) {
    double Back;
    if (TryParseFloat(FloatGeneralText(Value, Precision, 0, NeverFixedExp), Back) && Back == Value) return Precision;
  }
  return 17;
}

}  // namespace

std::string FormatFloat(double Value, int Precision, int Digits) {
  Precision = std::clamp(Precision, 1, 30);
  return FloatGeneralText(Value, Precision, std::clamp(Digits, 0, 4), Precision - 1);
}

std::string FormatFloatGeneral(double Value) {
  if (!std::isfinite(Value)) return FormatFloat(Value, 15, 0);
  if (Value == 0.0) return "0";
  // Fixed up to 14 integer digits: the zeros padding the shortest digits are exact there (the gap
  // between doubles below 1E15 is at most 1/8, so the nearest integer to Value is those digits').
  return FloatGeneralText(Value, ShortestRoundTripDigits(Value), 0, SheetMaxFixedExp);
}

std::string FitFloatText(double Value, const std::function<bool(std::string_view)>& Fits) {
  const std::string Whole = FormatFloatGeneral(Value);
  if (Fits(Whole)) return Whole;
  if (!std::isfinite(Value) || Value == 0.0) return "###";
  const int Shortest = ShortestRoundTripDigits(Value);
  for (int Precision = Shortest; Precision >= 1; --Precision) {
    // Fixed only where the digits reach the units: zeros written in place of rounded-off integer
    // digits would read as digits the value has.
    if (Precision < Shortest) {
      const std::string Fixed = FloatGeneralText(Value, Precision, 0, std::min(SheetMaxFixedExp, Precision - 1));
      if (Fits(Fixed)) return Fixed;
    }
    const std::string Sci = FloatGeneralText(Value, Precision, 0, NeverFixedExp);
    if (Sci != Whole && Fits(Sci)) return Sci;
  }
  return "###";
}

namespace {

// FormatFloatShortest by its definition: the fewest digits whose correctly rounded text reads
// back as Value.
std::string FloatShortestByTrial(double Value, int Digits) {
  if (!std::isfinite(Value) || Value == 0.0) return FormatFloat(Value, 1, Digits);
  return FormatFloat(Value, ShortestRoundTripDigits(Value), Digits);
}

}  // namespace

char* FormatFloatShortestTo(char* Out, double Value, int Digits) {
  // The shortest round-trip digits are the closest to Value of their length, hence its correctly
  // rounded text of that precision, except where the gap below Value is half the gap above: at a
  // power of two (no mantissa bits), which goes by trial, as do zero and non-finite values.
  const std::uint64_t Bits = std::bit_cast<std::uint64_t>(Value);
  if (!std::isfinite(Value) || Value == 0.0 || (Bits & 0xFFFFFFFFFFFFFull) == 0) {
    const std::string Text = FloatShortestByTrial(Value, Digits);
    return std::copy(Text.begin(), Text.end(), Out);
  }
  Digits = std::clamp(Digits, 0, 4);
  char Sci[40];
  const char* const End = std::to_chars(Sci, Sci + sizeof Sci, Value, std::chars_format::scientific).ptr;
  const char* P = Sci;
  if (*P == '-') {
    *Out++ = '-';
    ++P;
  }
  char D[20];   // the significant digits, without the point
  int N = 0;
  for (; *P != 'e'; ++P)
    if (*P != '.') D[N++] = *P;
  int Exp = 0;
  for (const char* Q = P + 2; Q < End; ++Q) Exp = Exp * 10 + (*Q - '0');
  if (P[1] == '-') Exp = -Exp;
  // The general format of FormatFloat with N significant digits (no trailing zeros to drop).
  if (Exp >= -4 && Exp <= N - 1) {
    if (Exp >= 0) {
      Out = std::copy(D, D + Exp + 1, Out);
      if (N > Exp + 1) {
        *Out++ = '.';
        Out = std::copy(D + Exp + 1, D + N, Out);
      }
    } else {
      *Out++ = '0';
      *Out++ = '.';
      Out = std::fill_n(Out, -Exp - 1, '0');
      Out = std::copy(D, D + N, Out);
    }
    return Out;
  }
  *Out++ = D[0];
  if (N > 1) {
    *Out++ = '.';
    Out = std::copy(D + 1, D + N, Out);
  }
  *Out++ = 'E';
  if (Exp < 0) *Out++ = '-';
  char E[8];
  const char* const EEnd = std::to_chars(E, E + sizeof E, std::abs(Exp)).ptr;
  if (EEnd - E < Digits) Out = std::fill_n(Out, Digits - (EEnd - E), '0');
  return std::copy(static_cast<const char*>(E), EEnd, Out);
}

std::string FormatFloatShortest(double Value, int Digits) {
  char Buf[FormatFloatShortestRoom];
  return std::string(Buf, FormatFloatShortestTo(Buf, Value, Digits));
}

bool TryParseFloat(std::string_view Text, double& Value, char DecimalSep) {
  // The common case first: with "." as the separator, a plain number that from_chars reads
  // whole. Anything else (no digit first, out of range, a stray character, another separator)
  // takes the full path below.
  if (DecimalSep == '.' && !Text.empty()) {
    const std::size_t Skip = Text[0] == '+' || Text[0] == '-' ? 1 : 0;
    const char* const P = Text.data() + Skip;
    const char* const End = Text.data() + Text.size();
    if (P < End && ((*P >= '0' && *P <= '9') || *P == '.')) {
      double V = 0.0;
      const auto R = std::from_chars(P, End, V);
      if (R.ec == std::errc() && R.ptr == End && std::isfinite(V)) {
        Value = V == 0.0 ? 0.0 : (Text[0] == '-' ? -V : V);  // no negative zero, as below
        return true;
      }
    }
  }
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

// ---- Number masks ----------------------------------------------------------------------------

namespace {

// The layout of one mask section.
struct TNumTextMaskSection {
  int DigitCount = 0;     // placeholders 0 and #, integer and decimal together
  int DecimalIndex = -1;  // placeholders before the decimal point
  int FirstZero = 32767;  // index of the first 0 placeholder
  int LastZero = 0;       // one past the index of the last 0 placeholder
  bool Grouping = false;
  bool Scientific = false;
};

TNumTextMaskSection NumTextMaskScan(std::string_view M) {
  TNumTextMaskSection S;
  for (std::size_t I = 0; I < M.size(); ++I) {
    const char C = M[I];
    if (C == '"' || C == '\'') {
      const std::size_t E = M.find(C, I + 1);
      I = E == std::string_view::npos ? M.size() : E;
    } else if (C == '#') {
      ++S.DigitCount;
    } else if (C == '0') {
      S.FirstZero = std::min(S.FirstZero, S.DigitCount);
      ++S.DigitCount;
      S.LastZero = S.DigitCount;
    } else if (C == '.') {
      if (S.DecimalIndex < 0) S.DecimalIndex = S.DigitCount;
    } else if (C == ',') {
      S.Grouping = true;
    } else if ((C == 'E' || C == 'e') && I + 1 < M.size() && (M[I + 1] == '+' || M[I + 1] == '-')) {
      S.Scientific = true;
      I += 1;
      while (I + 1 < M.size() && M[I + 1] == '0') ++I;
    }
  }
  if (S.DecimalIndex < 0) S.DecimalIndex = S.DigitCount;
  return S;
}

// The exact decimal digits of A (finite, >= 0) and the exponent of the first: A = 0.D1D2... * 10^Exp.
void NumTextMaskExact(double A, std::string& Digits, int& Exp) {
  if (A == 0) {
    Digits = "0";
    Exp = 1;
    return;
  }
  char Buf[1200];  // a double's exact expansion has at most 767 significant digits
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, A, std::chars_format::scientific, 800);
  const std::string Sci(Buf, R.ptr);
  const std::size_t EPos = Sci.find('e');
  Digits.clear();
  for (std::size_t I = 0; I < EPos; ++I)
    if (Sci[I] != '.') Digits += Sci[I];
  Exp = std::atoi(Sci.c_str() + EPos + 1) + 1;
}

// Rounds the exact digits to Keep leading digits (ties away from zero: the expansion is exact, so
// a 5 at the cut means at least half); a carry adds a digit in front and raises Exp.
std::string NumTextMaskRound(const std::string& Digits, int Keep, int& Exp) {
  if (Keep < 0) return {};
  std::string D = Digits.substr(0, std::min<std::size_t>(Digits.size(), static_cast<std::size_t>(Keep)));
  while (static_cast<int>(D.size()) < Keep) D += '0';
  if (static_cast<std::size_t>(Keep) < Digits.size() && Digits[static_cast<std::size_t>(Keep)] >= '5') {
    int I = Keep - 1;
    while (I >= 0 && D[static_cast<std::size_t>(I)] == '9') D[static_cast<std::size_t>(I--)] = '0';
    if (I >= 0) {
      ++D[static_cast<std::size_t>(I)];
    } else {
      D.insert(D.begin(), '1');
      ++Exp;
    }
  }
  return D;
}

// Integer digits (grouped when asked, padded with zeros to MinInt), fraction digits (trailing
// zeros dropped down to MinFrac) and the exponent text, placed into the section's layout.
std::string NumTextMaskApply(std::string_view M, const TNumTextMaskSection& L, std::string Int, std::string Frac,
                             int Exponent, bool Minus) {
  const int IntPlaces = L.DecimalIndex;
  const int MinInt = L.FirstZero < IntPlaces ? IntPlaces - L.FirstZero : 0;
  const std::size_t P0 = Int.find_first_not_of('0');
  Int = P0 == std::string::npos ? std::string() : Int.substr(P0);
  while (static_cast<int>(Int.size()) < MinInt) Int.insert(Int.begin(), '0');
  const int MinFrac = std::max(0, L.LastZero - L.DecimalIndex);
  while (static_cast<int>(Frac.size()) > MinFrac && Frac.back() == '0') Frac.pop_back();

  const int NInt = static_cast<int>(Int.size());
  std::string Out;
  if (Minus) Out += '-';
  auto PutInt = [&](int J) {  // the J-th integer digit, with a group mark after it when due
    Out += Int[static_cast<std::size_t>(J)];
    const int Left = NInt - 1 - J;
    if (L.Grouping && Left > 0 && Left % 3 == 0) Out += ',';
  };
  int K = 0;  // placeholders met so far
  bool PointDone = false;
  for (std::size_t I = 0; I < M.size(); ++I) {
    const char C = M[I];
    if (C == '"' || C == '\'') {
      const std::size_t E = M.find(C, I + 1);
      const std::size_t End = E == std::string_view::npos ? M.size() : E;
      Out.append(M.substr(I + 1, End - I - 1));
      I = End;
    } else if (C == '0' || C == '#') {
      if (K < IntPlaces) {
        const int J = K - (IntPlaces - NInt);  // digit of Int under this placeholder
        if (K == 0)
          for (int X = 0; X < J; ++X) PutInt(X);  // digits beyond the placeholders go first
        if (J >= 0) PutInt(J);
      } else {
        const int D = K - IntPlaces;
        if (D < static_cast<int>(Frac.size())) Out += Frac[static_cast<std::size_t>(D)];
      }
      ++K;
    } else if (C == '.') {
      if (!PointDone && !Frac.empty()) Out += '.';
      PointDone = true;
    } else if (C == ',') {
      // grouping flag only
    } else if ((C == 'E' || C == 'e') && I + 1 < M.size() && (M[I + 1] == '+' || M[I + 1] == '-') && L.Scientific) {
      const bool AlwaysSign = M[I + 1] == '+';
      I += 1;
      int Width = 0;
      while (I + 1 < M.size() && M[I + 1] == '0') {
        ++I;
        ++Width;
      }
      Out += C;
      if (Exponent < 0)
        Out += '-';
      else if (AlwaysSign)
        Out += '+';
      std::string E = std::to_string(Exponent < 0 ? -Exponent : Exponent);
      while (static_cast<int>(E.size()) < Width) E.insert(E.begin(), '0');
      Out += E;
    } else {
      Out += C;
    }
  }
  return Out;
}

}  // namespace

std::string FormatFloatMask(std::string_view Mask, double Value) {
  if (!std::isfinite(Value)) return FormatFloat(Value, 15, 0);
  // The sections, split at ";" outside quotes.
  std::vector<std::string_view> Sections;
  std::size_t Start = 0;
  for (std::size_t I = 0; I <= Mask.size(); ++I) {
    if (I < Mask.size() && (Mask[I] == '"' || Mask[I] == '\'')) {
      const std::size_t E = Mask.find(Mask[I], I + 1);
      I = E == std::string_view::npos ? Mask.size() - 1 : E;
      continue;
    }
    if (I == Mask.size() || Mask[I] == ';') {
      Sections.push_back(Mask.substr(Start, I - Start));
      Start = I + 1;
    }
  }
  auto Has = [&](std::size_t N) { return Sections.size() > N && !Sections[N].empty(); };
  std::size_t Which = 0;
  if (Value < 0 && Has(1)) Which = 1;
  if (Value == 0 && Has(2)) Which = 2;
  const std::string_view M = Sections[Which];
  if (M.empty()) return FormatFloat(Value, 15, 0);
  const TNumTextMaskSection L = NumTextMaskScan(M);
  const double A = std::fabs(Value);
  std::string Exact;
  int Exp = 0;
  NumTextMaskExact(A, Exact, Exp);

  std::string Int, Frac;
  int Exponent = 0;
  bool Zero = false;
  if (L.Scientific) {
    // DigitCount significant digits, DecimalIndex of them before the point.
    std::string D = A == 0 ? std::string(static_cast<std::size_t>(L.DigitCount), '0')
                           : NumTextMaskRound(Exact, std::max(L.DigitCount, 1), Exp);
    if (L.DigitCount == 0) D.clear();
    Zero = D.find_first_not_of('0') == std::string::npos;
    Exponent = A == 0 ? 0 : Exp - L.DecimalIndex;
    Int = D.substr(0, std::min<std::size_t>(D.size(), static_cast<std::size_t>(L.DecimalIndex)));
    if (static_cast<int>(D.size()) > L.DecimalIndex) Frac = D.substr(static_cast<std::size_t>(L.DecimalIndex));
  } else {
    if (A >= 1E18) return FormatFloat(Value, 15, 0);
    const int Decimals = L.DigitCount - L.DecimalIndex;
    // Digits up to the last decimal place: Exp integer digits (none when Exp <= 0).
    std::string D = NumTextMaskRound(Exact, Exp + Decimals, Exp);
    const int IntLen = std::max(Exp, 0);
    std::string Padded = D;
    if (Exp < 0) Padded.insert(0, static_cast<std::size_t>(-Exp), '0');
    while (static_cast<int>(Padded.size()) < IntLen + Decimals) Padded += '0';
    Int = Padded.substr(0, static_cast<std::size_t>(IntLen));
    Frac = Padded.substr(static_cast<std::size_t>(IntLen), static_cast<std::size_t>(Decimals));
    Zero = Padded.find_first_not_of('0') == std::string::npos;
  }
  // A value that rounds to zero shows no sign, and takes the zero section when there is one.
  if (Zero && Which != 2 && Has(2)) return FormatFloatMask(Sections[2], 0.0);
  const bool Minus = Value < 0 && Which == 0 && !Zero;
  return NumTextMaskApply(M, L, Int, Frac, Exponent, Minus);
}
