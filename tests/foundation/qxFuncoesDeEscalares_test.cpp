/*
 * Runs scalar operators and functions, fetched by integer code or called by name, against tables
 * of arguments and expected results. ScalarOperator and ScalarFunction turn a code into a function
 * pointer, or nullptr for an unknown code, and the loops call through that pointer. MissValue
 * travels through the calls as a plain double. The tests therefore fix where it is passed on,
 * where it is ranked or compared as a number, and which faults yield it instead of throwing
 * EMathError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"

namespace {

constexpr double M = MissValue;
constexpr double Pi = std::numbers::pi;

struct TBinaryCase {
  int Code;
  double X, Y, Expected;
};

TEST(ScalarOperators, ResultsByCode) {
  // Comparisons and logic answer 1 or 0 as a double, and a nonzero operand counts as true: code 11
  // on 0 and -2 gives 1. Code 9 has no tolerance, so 3 against 3.0000000000001 gives 0.
  const TBinaryCase Cases[] = {
      {0, 2, 3, 5},   {1, 2, 3, -1},  {2, 6, 3, 2},   {3, 2, 3, 6},    {4, 2, 10, 1024},
      {5, 3, 3, 1},   {5, 2, 3, 0},   {6, 3, 3, 0},   {6, 4, 3, 1},    {7, 3, 3, 1},
      {7, 4, 3, 0},   {8, 2, 3, 1},   {8, 3, 3, 0},   {9, 3, 3, 1},    {9, 3, 3.0000000000001, 0},
      {10, 3, 3, 0},  {11, 0, 0, 0},  {11, 0, -2, 1}, {12, 1, 0, 0},   {12, -1, 2, 1},
      {13, 2, 5, 5},  {13, 5, 2, 5},  {14, 2, 5, 2},  {14, 5, 2, 2},
  };
  for (const auto& C : Cases) {
    const TScalarOperator Op = ScalarOperator(C.Code);
    // ASSERT rather than EXPECT: it ends the test before a null pointer is called.
    ASSERT_NE(Op, nullptr) << C.Code;
    EXPECT_EQ(Op(C.X, C.Y), C.Expected) << "code " << C.Code << " (" << C.X << ", " << C.Y << ")";
  }
  // Both neighbours of the valid range 0 to 14 must be refused.
  EXPECT_EQ(ScalarOperator(-1), nullptr);
  EXPECT_EQ(ScalarOperator(15), nullptr);
}

TEST(ScalarOperators, MissingOperands) {
  // Code 8 shows the special rank: as a number -1E16 is greater than -1E300, so "less than" gives
  // 1 just because missing is placed at the bottom. Code 13 would give 3 for M and 3 without its
  // missing test.
  const TBinaryCase Cases[] = {
      // Arithmetic, max and min: missing in, missing out.
      {0, M, 1, M}, {1, 1, M, M}, {2, M, 2, M}, {3, 2, M, M}, {4, M, 2, M}, {13, M, 3, M}, {14, 3, M, M},
      // Orderings: missing counts as -1.7E308.
      {8, M, -1.0E300, 1}, {5, M, M, 1}, {6, M, M, 0}, {7, M, -1.0E300, 1}, {6, 0, M, 1},
      // Exact comparisons and logic take MissValue as a number.
      {9, M, M, 1}, {10, M, 0, 1}, {12, M, 1, 1}, {11, 0, M, 1},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ScalarOperator(C.Code)(C.X, C.Y), C.Expected) << "code " << C.Code << " (" << C.X << ", " << C.Y << ")";
}

TEST(ScalarOperators, GuardedFaultsAreMissingOthersThrow) {
  EXPECT_EQ(ScalarDiv(1, 0), M);
  EXPECT_EQ(ScalarDiv(0, 0), M);
  EXPECT_EQ(ScalarDiv(1E300, 1E-300), M);  // overflow
  EXPECT_EQ(ScalarPower(0, 0), 1);
  // A negative base with a fractional exponent gives the negative real root, not NaN.
  EXPECT_NEAR(ScalarPower(-8, 1.0 / 3.0), -2, 1E-15);
  EXPECT_EQ(ScalarPower(10, 400), M);      // fits extended, not Double
  EXPECT_EQ(ScalarPower(10, 5000), M);     // beyond extended
  // The product 1E400 is out of Double range; multiplication throws here, where division and power
  // return missing.
  EXPECT_THROW(ScalarMul(1E200, 1E200), EMathError);
  EXPECT_THROW(ScalarAdd(1.7E308, 1.7E308), EMathError);
  EXPECT_THROW(ScalarSub(-1.7E308, 1.7E308), EMathError);
}

struct TUnaryCase {
  int Code;
  // A Tol of 0 makes EXPECT_NEAR demand the exact value.
  double X, Expected, Tol;
};

TEST(ScalarFunctions, ResultsByCode) {
  // Code 3 cuts toward zero (-2.7 to -2), 17 goes down (-2.5 to -3) and 18 up (3.2 to 4). Codes 17
  // and 18 first snap a value that is almost whole, so 3.00000000001 gives 3 and not 4.
  const TUnaryCase Cases[] = {
      {0, -2, 2, 0},
      {1, 1, std::numbers::e, 1E-15},
      {2, 2.99999999999, 3, 0},
      {3, -2.7, -2, 0},
      {4, std::numbers::e, 1, 1E-15},
      {5, 16, 4, 0},
      {6, 1, Pi / 4, 1E-15},
      {7, 1, Pi / 2, 1E-15},
      {8, -1, Pi, 1E-15},
      {9, Pi / 6, 0.5, 1E-15},
      {10, Pi / 3, 0.5, 1E-15},
      {11, 1, 1.1752011936438014, 1E-15},  // python3 math.sinh(1)
      {12, 1, 1.5430806348152437, 1E-15},  // python3 math.cosh(1)
      {13, Pi / 4, 1, 1E-15},
      {14, 1000, 3, 1E-15},
      {15, 0.25, 30, 1E-12},                // arcsin(1/2) = 30 degrees
      {15, 1, 90, 1E-12},
      {16, 0.5, 0.5723649429247, 1E-10},   // R: lgamma(0.5)
      {17, 2.99999999999, 3, 0},            // within 1E-10 of 3
      {17, 2.9999, 2, 0},
      {17, -2.5, -3, 0},
      {18, 3.00000000001, 3, 0},
      {18, 3.2, 4, 0},
      {19, 4, 0.25, 0},
      {20, -2.75, -0.75, 0},
      {26, 0.5, 0.46211715726000974, 1E-15},  // python3 math.tanh(0.5)
      {58, 1, 1.644934066848226, 5E-9},       // R: trigamma(1)
  };
  for (const auto& C : Cases) {
    const TScalarFunction F = ScalarFunction(C.Code);
    ASSERT_NE(F, nullptr) << C.Code;
    EXPECT_NEAR(F(C.X), C.Expected, C.Tol) << "code " << C.Code << " (" << C.X << ")";
  }
  // Probes the edges of the gaps around the known codes 20, 26 and 58.
  for (int Code : {-1, 21, 25, 27, 57, 59}) EXPECT_EQ(ScalarFunction(Code), nullptr) << Code;
}

TEST(ScalarFunctions, MissingArgumentComesFirst) {
  for (int Code = 0; Code <= 58; ++Code) {
    const TScalarFunction F = ScalarFunction(Code);
    if (F != nullptr) {
      // Without an early missing test the result would look valid: exp(-1E16) is 0 and the
      // absolute value is 1E16.
      EXPECT_EQ(F(M), M) << "code " << Code;
    }
  }
  EXPECT_EQ(ScalarSquare(M), M);
}

TEST(ScalarFunctions, DomainGuards) {
  // Code 15 is a chain, and either link can fail: for 1.5 the root is about 1.22, outside the arc
  // sine's domain.
  const TUnaryCase Cases[] = {
      {4, 0, M, 0},        {14, -1, M, 0},     {5, -1E-300, M, 0}, {7, 1.0000001, M, 0},
      {8, -1.5, M, 0},     {16, 0, M, 0},      {16, -2.5, M, 0},   {19, 0, M, 0},
      {15, -0.5, M, 0},    // the square root is missing
      {15, 1.5, M, 0},     // the arc sine is missing
      {58, -1, M, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(ScalarFunction(C.Code)(C.X), M) << "code " << C.Code << " (" << C.X << ")";
}

TEST(ScalarFunctions, GuardedFaultsAreMissingOthersThrow) {
  EXPECT_EQ(ScalarExp(1000), M);
  EXPECT_EQ(ScalarExp(-1000), 0);  // underflow is no fault
  EXPECT_EQ(ScalarSquare(1E200), M);
  EXPECT_EQ(ScalarInv(1E-320), M);
  // The hyperbolic functions throw on overflow, although ScalarExp returns missing for the same
  // argument.
  EXPECT_THROW(ScalarCosh(1000), EMathError);
  EXPECT_THROW(ScalarSinh(-1000), EMathError);
  EXPECT_THROW(ScalarTrigamma(1E-200), EMathError);
}

}  // namespace
