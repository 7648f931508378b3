#include "qxRound.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "qxExceptions.h"
#include "qxNumText.h"

namespace {

constexpr long double Two63 = 9223372036854775808.0L;

std::int64_t ToInt64(long double Whole) {
  if (!(Whole >= -Two63 && Whole < Two63)) throw EMathError();
  return static_cast<std::int64_t>(Whole);
}

constexpr int FixedPrecision = 15;

}  // namespace

std::int64_t Round(long double X) {
  if (!std::isfinite(X)) throw EMathError();
  const long double Floor = std::floor(X);
  const long double Diff = X - Floor;  // exact: X and its floor share the binade's last place
  long double R = Floor;
  if (Diff > 0.5L || (Diff == 0.5L && std::fmod(Floor, 2.0L) != 0.0L)) R = Floor + 1.0L;
  return ToInt64(R);
}

std::int64_t Trunc(long double X) {
  if (!std::isfinite(X)) throw EMathError();
  return ToInt64(std::trunc(X));
}

std::string FloatToFixed(int Decimals, double X) {
  if (!std::isfinite(X)) return FormatFloat(X, FixedPrecision, 0);
  Decimals = std::clamp(Decimals, 0, 18);
  char Buf[400];
  // Decimal exponent of X rounded to 15 significant digits.
  auto R = std::to_chars(Buf, Buf + sizeof Buf, X, std::chars_format::scientific, FixedPrecision - 1);
  std::string Sci(Buf, R.ptr);
  const auto EPos = Sci.find('e');
  const int Exp = std::atoi(Sci.c_str() + EPos + 1);
  if (Exp >= FixedPrecision) return FormatFloat(X, FixedPrecision, 0);

  std::string Out;
  if (Exp + 1 + Decimals <= FixedPrecision) {
    // Decimals decimals keep at most 15 significant digits: round there directly.
    R = std::to_chars(Buf, Buf + sizeof Buf, X, std::chars_format::fixed, Decimals);
    Out.assign(Buf, R.ptr);
  } else {
    // Round to 15 significant digits, lay them out and fill the later places with zeros.
    std::string Digits;
    for (std::size_t I = 0; I < EPos; ++I)
      if (Sci[I] >= '0' && Sci[I] <= '9') Digits += Sci[I];
    if (X < 0.0) Out = "-";
    if (Exp >= 0) {
      Out += Digits.substr(0, static_cast<std::size_t>(Exp) + 1);
      Digits.erase(0, static_cast<std::size_t>(Exp) + 1);
    } else {
      Out += "0";
      Digits.insert(0, static_cast<std::size_t>(-Exp - 1), '0');
    }
    Digits.resize(static_cast<std::size_t>(Decimals), '0');
    if (Decimals > 0) Out += "." + Digits;
  }
  // A value that rounds to zero is written without a sign.
  if (Out[0] == '-' && Out.find_first_not_of("-0.") == std::string::npos) Out.erase(0, 1);
  return Out;
}
