/*
 * Parses numbers and fractions from text, compares doubles and does checked integer arithmetic.
 * Text is trimmed before each parse, and in StrToValue a piece that does not parse becomes
 * MissValue, not an exception. The arithmetic helpers throw instead: index products are formed in
 * 64 bits and narrowed by one shared range check.
 */
#include "qxGlib.h"

#include <cstdint>
#include <limits>

#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxMath.h"
#include "qxNumText.h"

namespace {

std::string_view TrimBlanksAndTabs(std::string_view Text) {
  const auto First = Text.find_first_not_of(" \t");
  if (First == std::string_view::npos) return {};
  const auto Last = Text.find_last_not_of(" \t");
  return Text.substr(First, Last - First + 1);
}

// A number or MissValue.
double ReadNumber(std::string_view Text) {
  double Value;
  return TryParseFloat(TrimBlanksAndTabs(Text), Value) ? Value : MissValue;
}

int CheckedInt(std::int64_t Value) {
  if (Value < std::numeric_limits<int>::min() || Value > std::numeric_limits<int>::max())
    throw EIntOverflow();
  return static_cast<int>(Value);
}

}  // namespace

// A NaN on either side fails both tests and so counts as equal: the result is 0.
int CompareFloat(bool Ascending, double A, double B) {
  const int R = A < B ? -1 : (A > B ? 1 : 0);
  return Ascending ? R : -R;
}

double SnapToInteger(double X) { return ApproxInteger(X); }

double StrToValue(std::string_view Text) {
  const std::string_view T = TrimBlanksAndTabs(Text);
  const auto Slash = T.find('/');
  if (Slash != std::string_view::npos) {
    // Each side may carry its own blanks ("3 / 4").
    const double Num = ReadNumber(T.substr(0, Slash));
    const double Den = ReadNumber(T.substr(Slash + 1));
    return ScalarDiv(Num, Den);
  }
  return ReadNumber(T);
}

bool IsNumberOrMissingMark(std::string_view Text, char DecSep) {
  const std::string_view T = TrimBlanksAndTabs(Text);
  if (T.empty() || T == "-" || T == ".") return true;
  double V;
  if (TryParseFloat(T, V, DecSep)) return true;
  const std::size_t Slash = T.find('/');
  return Slash != std::string_view::npos && TryParseFloat(TrimBlanksAndTabs(T.substr(0, Slash)), V, DecSep) &&
         TryParseFloat(TrimBlanksAndTabs(T.substr(Slash + 1)), V, DecSep);
}

double TransferSign(double A, double B) { return B >= 0.0 ? std::fabs(A) : -std::fabs(A); }

double FloatMax(double A, double B) { return A > B ? A : B; }

double FloatMin(double A, double B) { return A < B ? A : B; }

void AddTo(double& Sum, double X) {
  // The result is tested before it is stored, so Sum keeps its old value when an infinite or NaN
  // result throws.
  const double R = Sum + X;
  if (!std::isfinite(R)) throw EMathError();
  Sum = R;
}

std::uint16_t CyclicLevel(std::uint16_t Index, std::uint16_t Levels, std::uint16_t RunLength) {
  if (Levels == 0 || RunLength == 0) throw EMathError("Divisão inteira por zero");
  // Index counts from 1; an Index of 0 wraps to 65535. With Levels 3 and RunLength 2, Index 7
  // gives I = 6, 6 / 2 = 3, 3 mod 3 = 0, hence level 1.
  const std::uint16_t I = static_cast<std::uint16_t>(Index - 1u);
  return static_cast<std::uint16_t>((I / RunLength) % Levels + 1u);
}

int LinearIndex(int Row, int Col, int NCols) {
  // Widened before the subtraction and the product, which fit 64 bits for any int arguments. Row
  // 2, Col 3, NCols 5 gives 8.
  return CheckedInt((static_cast<std::int64_t>(Row) - 1) * NCols + Col);
}

int SizeOfDoubles(int N) { return CheckedInt(static_cast<std::int64_t>(N) * 8); }
