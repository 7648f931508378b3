/*
 * Covers small numeric helpers: the missing-value test, float comparison, snapping, text to
 * number, cyclic levels and checked index arithmetic. Some treat MissValue (-1E16) specially,
 * while others take it as an ordinary number, and the cases pin down which. Results out of range
 * are reported by EMathError or EIntOverflow.
 */
#include <gtest/gtest.h>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGlib.h"

namespace {

TEST(MissingValue, AbsoluteToleranceTest) {
  EXPECT_TRUE(IsMissValue(-1.0E16));
  EXPECT_FALSE(IsMissValue(-9.9999999E15));
  // Doubles of this size lie 2 apart, so the small absolute tolerance amounts to equality here.
  EXPECT_FALSE(IsMissValue(-1.0E16 + 2.0));  // the next Double up
  EXPECT_TRUE(FloatEquals(1, 1 + 1E-12));
  EXPECT_FALSE(FloatEquals(1, 1 + 2E-11));
  // The relative gap is only 1E-15, which a relative test would accept.
  EXPECT_FALSE(FloatEquals(1E6, 1E6 + 1E-9));  // absolute, not relative
}

TEST(CompareFloat, SignsAndDirection) {
  // The first argument is true for ascending order; false flips the sign.
  EXPECT_EQ(CompareFloat(false, 1, 2), 1);
  EXPECT_EQ(CompareFloat(true, 1, 2), -1);
  EXPECT_EQ(CompareFloat(true, 2, 2), 0);
  EXPECT_EQ(CompareFloat(true, 2, 2 + 1E-15), -1);  // no tolerance
  EXPECT_EQ(CompareFloat(true, MissValue, -1E300), 1);  // no missing test: -1E16 is a number
}

TEST(SnapToInteger, LikeApproxInteger) {
  EXPECT_EQ(SnapToInteger(-2.99999999999), -3);
  EXPECT_EQ(SnapToInteger(4.00000000005), 4);
  EXPECT_EQ(SnapToInteger(2.5), 2.5);
}

TEST(StrToValue, NumbersFractionsAndNonNumbers) {
  // Outer blanks and blanks around one slash are accepted. A blank between digits, a second slash
  // or a zero divisor gives MissValue, with no exception.
  const struct {
    const char* Text;
    double Expected;
  } Cases[] = {
      {" 3/4 ", 0.75}, {"1e3", 1000}, {"-2.5E-3", -0.0025}, {"\t2.5\t", 2.5}, {" 3 / 4 ", 0.75},
      {"1/0", MissValue}, {".", MissValue}, {"abc", MissValue}, {"", MissValue}, {"   ", MissValue},
      {"inf", MissValue}, {"nan", MissValue}, {"0x10", MissValue}, {"1,5", MissValue}, {"1 5", MissValue},
      {"1/2/3", MissValue}, {"/4", MissValue}, {"3/", MissValue},
  };
  for (const auto& C : Cases) EXPECT_EQ(StrToValue(C.Text), C.Expected) << "'" << C.Text << "'";
}

TEST(SmallHelpers, SignsExtremesAndSums) {
  EXPECT_EQ(TransferSign(3, -2), -3);
  EXPECT_EQ(TransferSign(-3, 2), 3);
  EXPECT_EQ(TransferSign(-3, 0), 3);  // zero counts as positive
  EXPECT_EQ(FloatMax(MissValue, 3), 3);  // no missing test
  EXPECT_EQ(FloatMin(MissValue, 3), MissValue);
  double Sum = 1;
  AddTo(Sum, 2);
  EXPECT_EQ(Sum, 3);
  Sum = 1.7E308;
  EXPECT_THROW(AddTo(Sum, 1.7E308), EMathError);
  // The failed addition must leave the caller's sum untouched.
  EXPECT_EQ(Sum, 1.7E308);
}

TEST(CyclicLevel, LevelsRepeatAndCycle) {
  // By hand: levels 1 1 2 2 3 3 1 1 ...
  EXPECT_EQ(CyclicLevel(1, 3, 2), 1);
  // (5 - 1) div 2 = 2, then 2 mod 3 + 1 = 3.
  EXPECT_EQ(CyclicLevel(5, 3, 2), 3);
  EXPECT_EQ(CyclicLevel(7, 3, 2), 1);
  EXPECT_EQ(CyclicLevel(0, 3, 2), 2);  // unsigned: (65535 div 2) mod 3 + 1
  // A zero repeat count or a zero level count would divide by zero, so both throw.
  EXPECT_THROW(CyclicLevel(1, 3, 0), EMathError);
  EXPECT_THROW(CyclicLevel(1, 0, 2), EMathError);
}

TEST(CheckedIndexArithmetic, OverflowIsReported) {
  // Row and column are 1-based: (2 - 1) * 10 + 3 = 13.
  EXPECT_EQ(LinearIndex(2, 3, 10), 13);
  EXPECT_EQ(LinearIndex(1, 1, 0), 1);
  // 69999 * 70000 + 1 = 4899930001, above the 32-bit limit 2147483647.
  EXPECT_THROW(LinearIndex(70000, 1, 70000), EIntOverflow);
  EXPECT_EQ(SizeOfDoubles(10), 80);
  // At 8 bytes each this is 2400000000, too large for a signed 32-bit result.
  EXPECT_THROW(SizeOfDoubles(300000000), EIntOverflow);
}

}  // namespace
