// The number parser, and the general format read back: with 17 significant digits or more every
// double comes back exactly, with either decimal separator.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "FuzzSupport.h"
#include "qxNumText.h"

namespace {

void CheckFormat(double X, int Precision, int Digits) {
  const std::string Text = FormatFloat(X, Precision, Digits);
  double Back = 0;
  const bool Ok = TryParseFloat(Text, Back);
  if (Precision < 17) return;   // fewer digits may round past the largest double
  qxfuzz::Check(Ok && Back == X, "a number written with 17 digits does not read back", Text);
  std::string Comma = Text;
  std::replace(Comma.begin(), Comma.end(), '.', ',');
  double BackComma = 0;
  qxfuzz::Check(TryParseFloat(Comma, BackComma, ',') && BackComma == X,
                "a number written with a decimal comma does not read back", Comma);
}

}  // namespace

QX_FUZZ_TARGET(num_text) {
  const std::string_view Text = qxfuzz::AsText(Data, Size);
  for (const char Sep : {'.', ','}) {
    double X = 0;
    if (!TryParseFloat(Text, X, Sep)) continue;
    qxfuzz::Check(std::isfinite(X), "the parser gave a value that is not finite", Text);
    CheckFormat(X, 17, 0);
    CheckFormat(X, 1 + static_cast<int>(Size % 30), static_cast<int>(Size % 5));
  }
  // The input's first 8 bytes as a double, formatted and read back.
  if (Size >= 8) {
    double X = 0;
    std::memcpy(&X, Data, sizeof X);
    if (std::isfinite(X)) {
      CheckFormat(X, 17, Data[Size - 1] % 5);
      CheckFormat(X, 1 + Data[Size - 1] % 30, Data[Size - 1] % 5);
    }
  }
  return 0;
}
