// The normal law's tails and the complementary error function, from x^2's exact parts.
#include <cmath>

#include "qxConstTypes.h"
#include "qxDoublePair.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxScaledErfc.h"

namespace {

// erfc(Y) for Y >= 0 with Y^2 = Half M^2 (M < 40 a double, Half 1 or 1/2): the scaled function
// e^(Y^2) erfc(Y), which an error in Y moves by no more than its own relative size, times e^-Y^2
// from M^2's exact parts (its rounding by fma). With the square rounded (the library's erfc, or
// e^(-m^2 / 2) of a rounded m^2) a tail kept that rounding times Y^2: normal tails up to 495 ulps
// off far out, erfc 2.3.
long double ErfcOfSquare(long double Y, double M, double Half) {
  const TDoublePair Sq = ExactProduct<true>(M, M);
  return ScaledErfc(Y) * ExpExtended(-static_cast<long double>(Half * Sq.Hi)) * (1.0L - Half * Sq.Lo);
}

// 1 / sqrt(2) to the extended format.
constexpr long double InvSqrt2L = 0xb.504f333f9de6484p-4L;

}  // namespace

double Erfc(double X) {
  if (std::isnan(X)) return X;
  const double M = std::fabs(X);
  // Beyond 28 erfc lies below the least double (and M^2's rounding would overflow).
  const long double Tail = M < 28.0 ? ErfcOfSquare(M, M, 1.0) : 0.0L;
  return static_cast<double>(X < 0.0 ? 2.0L - Tail : Tail);
}

double NormalProb(double X, TqxTail Upper) {
  if (std::isnan(X)) return MissValue;
  if (X == 0.0) return 0.5;
  const bool Up = IsUpper(Upper) == (X > 0.0);
  const double M = std::fabs(X);
  // Beyond 40 the far tail lies below the least double.
  if (!(M < 40.0)) return Up ? 0.0 : 1.0;
  // Q(m) = erfc(m / sqrt(2)) / 2; the near side 1 - Q in the extended format, rounded once.
  const long double Q = 0.5L * ErfcOfSquare(M * InvSqrt2L, M, 0.5);
  return static_cast<double>(Up ? Q : 1.0L - Q);
}
