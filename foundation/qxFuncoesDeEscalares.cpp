/*
 * Arithmetic, comparisons and mathematical functions on doubles, where a missing value is a marker
 * number that must be caught before it is computed with. The arithmetic routines test their
 * operands first, and where a result can leave the finite range it passes through Checked, which
 * throws, or Guarded, which gives the marker back. The ordering comparisons map the marker to a
 * low value instead, while equality and the logical operators use the raw numbers. The two lookups
 * at the end turn a code into a pointer to one of these routines.
 */
#include "qxFuncoesDeEscalares.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxMath.h"

namespace {

// Unguarded routines: a result that would be inf or NaN is reported to the caller.
double Checked(double R) {
  // NaN fails this test as the infinities do, so an invalid operation and an overflow end in the
  // same exception.
  if (!std::isfinite(R)) throw EMathError();
  return R;
}

// Guarded routines: the same fault is a missing result.
double Guarded(double R) { return std::isfinite(R) ? R : MissValue; }

// Two missing operands become the same number here, so >= and <= give 1 for them while > and <
// give 0.
double Ordered(double X) { return IsMissValue(X) ? MissOrderValue : X; }

bool EitherMissing(double X, double Y) { return IsMissValue(X) || IsMissValue(Y); }

double Truth(bool B) { return B ? 1.0 : 0.0; }

}  // namespace

// The missing test comes first, so a missing operand never reaches the sum or Checked; 1e308 +
// 1e308 overflows and throws.
double ScalarAdd(double X, double Y) { return EitherMissing(X, Y) ? MissValue : Checked(X + Y); }
double ScalarSub(double X, double Y) { return EitherMissing(X, Y) ? MissValue : Checked(X - Y); }
double ScalarMul(double X, double Y) { return EitherMissing(X, Y) ? MissValue : Checked(X * Y); }

double ScalarDiv(double X, double Y) {
  // Y is tested before dividing, and negative zero counts as zero too; what is left for Guarded is
  // overflow, as in 1e300 / 1e-300.
  if (EitherMissing(X, Y) || Y == 0.0) return MissValue;
  return Guarded(X / Y);
}

double ScalarPower(double X, double Y) {
  if (EitherMissing(X, Y)) return MissValue;
  try {
    // The extended result may still be too large for a Double.
    const long double R = RealPower(X, Y);
    // A NaN fails the comparison as well, so it also leaves as MissValue and is never cast.
    return std::fabs(R) <= std::numeric_limits<double>::max() ? static_cast<double>(R) : MissValue;
  } catch (const EMathError&) {
    return MissValue;
  }
}

double ScalarGE(double X, double Y) { return Truth(Ordered(X) >= Ordered(Y)); }
double ScalarGT(double X, double Y) { return Truth(Ordered(X) > Ordered(Y)); }
double ScalarLE(double X, double Y) { return Truth(Ordered(X) <= Ordered(Y)); }
double ScalarLT(double X, double Y) { return Truth(Ordered(X) < Ordered(Y)); }
double ScalarEQ(double X, double Y) { return Truth(X == Y); }
double ScalarNE(double X, double Y) { return Truth(X != Y); }
double ScalarOr(double X, double Y) { return Truth(X != 0.0 || Y != 0.0); }
double ScalarAnd(double X, double Y) { return Truth(X != 0.0 && Y != 0.0); }

double ScalarMax(double X, double Y) {
  if (EitherMissing(X, Y)) return MissValue;
  return X > Y ? X : Y;
}

double ScalarMin(double X, double Y) {
  if (EitherMissing(X, Y)) return MissValue;
  return X >= Y ? Y : X;
}

double ScalarAbs(double X) { return IsMissValue(X) ? MissValue : std::fabs(X); }
double ScalarExp(double X) { return IsMissValue(X) ? MissValue : Guarded(std::exp(X)); }
double ScalarApprox(double X) { return IsMissValue(X) ? MissValue : ApproxInteger(X); }
double ScalarInt(double X) { return IsMissValue(X) ? MissValue : std::trunc(X); }

double ScalarLn(double X) {
  if (IsMissValue(X) || X <= 0.0) return MissValue;
  return Guarded(std::log(X));
}

double ScalarSqrt(double X) {
  if (IsMissValue(X) || X < 0.0) return MissValue;
  return Guarded(std::sqrt(X));
}

double ScalarArcTan(double X) { return IsMissValue(X) ? MissValue : std::atan(X); }

double ScalarArcSin(double X) {
  if (IsMissValue(X) || X < -1.0 || X > 1.0) return MissValue;
  return std::asin(X);
}

double ScalarArcCos(double X) {
  if (IsMissValue(X) || X < -1.0 || X > 1.0) return MissValue;
  return std::acos(X);
}

double ScalarSin(double X) { return IsMissValue(X) ? MissValue : Guarded(std::sin(X)); }
double ScalarCos(double X) { return IsMissValue(X) ? MissValue : Checked(std::cos(X)); }
double ScalarSinh(double X) { return IsMissValue(X) ? MissValue : Checked(std::sinh(X)); }
double ScalarCosh(double X) { return IsMissValue(X) ? MissValue : Checked(std::cosh(X)); }
double ScalarTan(double X) { return IsMissValue(X) ? MissValue : Guarded(std::tan(X)); }

double ScalarLog10(double X) {
  if (IsMissValue(X) || X <= 0.0) return MissValue;
  return Guarded(std::log10(X));
}

// Chains the two guarded steps, so the range check is theirs: a negative X stops at the square
// root and X > 1 at the arcsine. X = 0.25 gives the root 0.5, an angle of 0.5236 radians and the
// result 30.
double ScalarAng(double X) {
  const double Root = ScalarSqrt(X);
  if (IsMissValue(Root)) return MissValue;
  const double Angle = ScalarArcSin(Root);
  if (IsMissValue(Angle)) return MissValue;
  return static_cast<double>(Angle * 180.0L / std::numbers::pi_v<long double>);
}

double ScalarLnGamma(double X) {
  if (IsMissValue(X) || X <= 0.0) return MissValue;
  return LnGamma(X);
}

double ScalarFloor(double X) {
  const double A = ScalarApprox(X);
  return IsMissValue(A) ? MissValue : std::floor(A);
}

double ScalarCeil(double X) {
  const double A = ScalarApprox(X);
  return IsMissValue(A) ? MissValue : std::ceil(A);
}

double ScalarInv(double X) {
  if (IsMissValue(X) || X == 0.0) return MissValue;
  return Guarded(1.0 / X);
}

// Truncation goes toward zero, so the sign is kept: -2.75 gives -0.75.
double ScalarFrac(double X) { return IsMissValue(X) ? MissValue : X - std::trunc(X); }
double ScalarTanh(double X) { return IsMissValue(X) ? MissValue : std::tanh(X); }

double ScalarTrigamma(double X) {
  if (IsMissValue(X)) return MissValue;
  // Err is required by the call but not passed on; callers see just the returned value.
  int Err = 0;
  return Trigamma(Err, X);
}

double ScalarSquare(double X) { return IsMissValue(X) ? MissValue : Guarded(X * X); }

TScalarOperator ScalarOperator(int Code) {
  // The position in the table is the operation code, so the order is fixed: division is 2 and
  // multiplication 3. A new operator goes at the end, with both counts raised.
  static constexpr TScalarOperator Ops[15] = {
      ScalarAdd, ScalarSub, ScalarDiv, ScalarMul, ScalarPower, ScalarGE, ScalarGT, ScalarLE,
      ScalarLT,  ScalarEQ,  ScalarNE,  ScalarOr,  ScalarAnd,   ScalarMax, ScalarMin};
  return Code >= 0 && Code < 15 ? Ops[Code] : nullptr;
}

TScalarFunction ScalarFunction(int Code) {
  static constexpr TScalarFunction Funcs[21] = {
      ScalarAbs, ScalarExp,  ScalarApprox, ScalarInt,   ScalarLn,    ScalarSqrt,    ScalarArcTan,
      ScalarArcSin, ScalarArcCos, ScalarSin, ScalarCos, ScalarSinh, ScalarCosh, ScalarTan,
      ScalarLog10, ScalarAng, ScalarLnGamma, ScalarFloor, ScalarCeil, ScalarInv, ScalarFrac};
  if (Code >= 0 && Code < 21) return Funcs[Code];
  // These two codes lie outside the unbroken run 0..20, so they are matched one by one; the codes
  // between them give nullptr, which callers must test before calling.
  if (Code == 26) return ScalarTanh;
  if (Code == 58) return ScalarTrigamma;
  return nullptr;
}
