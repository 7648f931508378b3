/*
 * Checks how floating values become 64-bit integers or fixed-decimal text. Round, Trunc and
 * FloatToFixed are each run against literal expected results, so the tests share no state and can
 * run in any order. Values that fit no 64-bit integer must raise EMathError instead of giving a
 * number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qxExceptions.h"
#include "qxRound.h"

namespace {

TEST(Round, HalvesToEven) {
  const struct {
    long double X;
    std::int64_t Expected;
  } Cases[] = {
      {2.5L, 2},  {3.5L, 4},   {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0},   {-0.5L, 0}, {1.5L, 2},
      {2.4999L, 2}, {2.6L, 3}, {-2.6L, -3}, {0, 0},      {1E15L + 0.5L, 1000000000000000},
      {4503599627370497.5L, 4503599627370498},  // 2^52 + 1.5: exact in extended
  };
  // The cast to double serves only the failure message; the comparison uses the full long double.
  for (const auto& C : Cases) EXPECT_EQ(Round(C.X), C.Expected) << static_cast<double>(C.X);
}

TEST(Trunc, TowardZero) {
  EXPECT_EQ(Trunc(2.7L), 2);
  EXPECT_EQ(Trunc(-2.7L), -2);
  EXPECT_EQ(Trunc(-0.2L), 0);
  EXPECT_EQ(Trunc(-1E16L), -10000000000000000);
}

TEST(RoundTrunc, OutOfRangeIsArithmeticFault) {
  // The largest 64-bit integer is about 9.223E18, so 9.3E18 is just past it.
  EXPECT_THROW(Round(9.3E18L), EMathError);
  EXPECT_THROW(Trunc(-1E19L), EMathError);
  EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), EMathError);
  EXPECT_THROW(Trunc(std::numeric_limits<long double>::infinity()), EMathError);
  // -2^63 is itself the lowest 64-bit integer, so this end of the range is still accepted.
  EXPECT_EQ(Trunc(-9223372036854775808.0L), std::numeric_limits<std::int64_t>::min());
}

TEST(FloatToFixed, DecimalsAndSignificantDigits) {
  const struct {
    int Decimals;
    double X;
    const char* Expected;
  } Cases[] = {
      {2, 3.14159, "3.14"},
      {3, 1234.5678, "1234.568"},
      {0, -7.6, "-8"},
      {0, 2.5, "2"},           // exact tie: to even, as the general format
      {2, 0.125, "0.12"},      // exact tie
      {1, 0.05, "0.1"},        // 0.05 is slightly above in binary
      {2, -0.001, "0.00"},     // no "-0.00"
      {2, 1E-20, "0.00"},
      {4, 0.00012345, "0.0001"},
      {18, 0.1, "0.100000000000000000"},            // 15 significant digits, then zeros
      {20, 1, "1.000000000000000000"},              // at most 18 decimals
      {-3, 12.5, "12"},                             // no negative decimals
      {2, 123456789012345.67, "123456789012346.00"},
      {5, -0.00123456789012345678, "-0.00123"},
      {18, 0.00123456789012345678, "0.001234567890123460"},
      {2, 1.5E15, "1.5E15"},                        // too many integer digits: general format
  };
  // 123456789012345.67 shows how the limits combine: the 15 significant digits are used up by the
  // integer part, which rounds to 123456789012346, and both decimals are then zeros.
  for (const auto& C : Cases) EXPECT_EQ(FloatToFixed(C.Decimals, C.X), C.Expected) << C.Decimals << " " << C.X;
}

}  // namespace
