#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxMath.h"
#include "qxNumText.h"

namespace {

constexpr double PiValue = std::numbers::pi;

struct TPowerCase {
  long double Base, Exponent, Expected;
};

TEST(RealPower, SignsZerosAndNegativeRoots) {
  const TPowerCase Cases[] = {
      {2, -3, 0.125L},  // by hand
      {-2, 3, -8},      // by hand
      {-2, 2, 4},       // by hand
      {-2, -3, -0.125L},  // by hand: odd exponent keeps the sign
      {0, 0, 1},        // 0^0 is 1
      {0, -1, 0},       // a zero base gives 0 whatever the exponent
      {-4, 0.5, -2},    // negative real root
      {9, 0.5, 3},      // by hand
  };
  for (const auto& C : Cases)
    EXPECT_NEAR(static_cast<double>(RealPower(C.Base, C.Exponent)), static_cast<double>(C.Expected),
                1E-15)
        << C.Base << "^" << C.Exponent;
  // Issue acceptance: within 1E-15 of -2 (1/3 rounded to Double).
  EXPECT_NEAR(static_cast<double>(RealPower(-8, 1.0 / 3.0)), -2.0, 1E-15);
}

TEST(RealPower, OverflowThrowsUnderflowIsZero) {
  EXPECT_THROW(RealPower(10, 5000), EMathError);  // 1E5000 is beyond extended range
  EXPECT_EQ(RealPower(10, -5000), 0.0L);            // 1E-5000 underflows quietly
}

TEST(ApproxInteger, SnapsOnlyWithinTolerance) {
  const struct {
    double X, Expected;
  } Cases[] = {
      {2.99999999999, 3},     {-2.99999999999, -3}, {-3.00000000001, -3},
      {2.5, 2.5},             {2.9999, 2.9999},     {-2.5, -2.5},
      {1E-11, 0},             {MissValue, MissValue},
  };
  for (const auto& C : Cases) EXPECT_EQ(ApproxInteger(C.X), C.Expected) << C.X;
}

TEST(LnGamma, RightToTheLastDigits) {
  EXPECT_EQ(LnGamma(1), 0.0);  // ln 0! and ln 1!, exactly
  EXPECT_EQ(LnGamma(2), 0.0);
  // mpmath loggamma at 50 digits.
  const struct {
    double X, Expected;
  } Cases[] = {{0.5, 0.57236494292470008707},  // ln sqrt(pi)
               {0.1, 2.2527126517342059599},
               {3.7, 1.4280723266653879219},
               {100, 359.13420536957539878},
               {1E5, 1051287.7089736568949}};
  for (const auto& C : Cases) EXPECT_NEAR(LnGamma(C.X), C.Expected, 4E-16 * C.Expected) << C.X;
}

TEST(LnGamma, NonPositiveProductOrOverflowIsMissing) {
  EXPECT_EQ(LnGamma(0), MissValue);
  EXPECT_EQ(LnGamma(-2), MissValue);     // a factor is 0
  EXPECT_EQ(LnGamma(-2.5), MissValue);   // three negative factors
  EXPECT_EQ(LnGamma(-1E300), MissValue);  // X + 1 == X: ends as soon as the product overflows
  EXPECT_EQ(LnGamma(MissValue), MissValue);
  EXPECT_EQ(LnGamma(1E308), MissValue);  // (x - 0.5) ln x overflows
}

TEST(LnGammaLanczos, AgreesWithLogGamma) {
  // python3 math.lgamma; Lanczos' six-term series is good to about 2E-10.
  const struct {
    double X, Expected;
  } Cases[] = {{0.5, 0.5723649429247004}, {1, 0}, {3.7, 1.4280723266653883}, {100, 359.1342053695754}};
  for (const auto& C : Cases) EXPECT_NEAR(LnGammaLanczos(C.X), C.Expected, 2E-10) << C.X;
  EXPECT_EQ(LnGammaLanczos(0), MissValue);  // division by a + 1 = 0
  EXPECT_EQ(LnGammaLanczos(-6), MissValue);  // ln of a negative b
}

TEST(Digamma, ValuesAndErrorFlag) {
  int Err = 5;
  // Formula by hand (issue acceptance); R: digamma(1) = -0.5772156649015329.
  EXPECT_NEAR(Digamma(Err, 1), -0.577215664996184, 1E-14);
  EXPECT_EQ(Err, 0);
  // mpmath.digamma
  EXPECT_NEAR(Digamma(Err, 0.5), -1.96351002602142, 1E-9);
  EXPECT_NEAR(Digamma(Err, 2.5), 0.703156640645243, 1E-9);
  EXPECT_NEAR(Digamma(Err, 10), 2.25175258906672, 1E-9);
  EXPECT_DOUBLE_EQ(Digamma(Err, 1E-6), -0.5772156649 - 1E6);  // small-argument branch, by hand
  EXPECT_EQ(Digamma(Err, 0), 0.0);
  EXPECT_EQ(Err, 1);
  EXPECT_THROW(Digamma(Err, 1E-320), EMathError);  // 1 / X overflows
}

TEST(Trigamma, ValuesAndErrorFlag) {
  int Err = 0;
  // Formula by hand (issue acceptance); R: trigamma(1) = 1.644934066848226.
  EXPECT_NEAR(Trigamma(Err, 1), 1.64493406547328, 1E-13);
  // mpmath.psi(1, x); AS 121 is good to a few 1E-9.
  EXPECT_NEAR(Trigamma(Err, 0.5), 4.93480220054468, 5E-9);
  EXPECT_NEAR(Trigamma(Err, 2.5), 0.490357756100235, 5E-9);
  EXPECT_NEAR(Trigamma(Err, 10), 0.105166335681686, 5E-9);
  EXPECT_DOUBLE_EQ(Trigamma(Err, 1E-5), 1E10);  // 1 / X^2
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(Trigamma(Err, -1), MissValue);
  EXPECT_EQ(Err, 1);
  Err = 7;
  Trigamma(Err, 2);
  EXPECT_EQ(Err, 7);  // untouched on success
  EXPECT_THROW(Trigamma(Err, 1E-200), EMathError);
}

TEST(BetaFunction, ValuesMissingAndOverflow) {
  EXPECT_NEAR(BetaFunction(2, 3), 1.0 / 12.0, 1E-10);  // 1! 2! / 4!
  EXPECT_NEAR(BetaFunction(0.5, 0.5), PiValue, 1E-9);       // Gamma(1/2)^2
  EXPECT_EQ(BetaFunction(-0.5, 1), MissValue);          // not a false 0
  EXPECT_THROW(BetaFunction(1E-320, 1), EMathError);    // 1 / A overflows
}

TEST(Counts, CombinationsPermutationsFactorial) {
  EXPECT_EQ(Combinations(5, 2), 10);
  EXPECT_EQ(Combinations(2, 5), MissValue);
  EXPECT_EQ(Combinations(5, 0), 1);
  EXPECT_EQ(Combinations(-3, -4), 1);  // K <= 0 comes after N < K
  EXPECT_NEAR(Combinations(30, 15), 155117520.0, 155117520.0 * 1E-15);  // R: choose(30, 15)
  EXPECT_THROW(Combinations(1100, 550), EMathError);
  EXPECT_EQ(Permutations(5, 2), 20);
  EXPECT_EQ(Permutations(2, 5), MissValue);
  EXPECT_EQ(Permutations(5, 0), 1);
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(-3), 1);
  EXPECT_EQ(Factorial(10), 3628800);
  EXPECT_NEAR(Factorial(170), 7.257415615307999e+306, 7.3e306 * 1E-13);  // python3 float(math.factorial(170))
  EXPECT_THROW(Factorial(171), EMathError);
}

// Counts are the Double nearest the exact whole number: a product rounded at each step strays into
// the fifteenth digit shown (200 choose 100 read 9.05485146561032E58, 170!/7! 1.43996341573572E303).
TEST(Counts, TheNearestDoubleToTheExactCount) {
  const std::vector<int> None, Seven{7}, Sixty50{60, 50}, TwoTwo{2, 2}, Negative{-3, 6};
  const struct {
    double Got, Expected;
  } Cases[] = {
      {Combinations(200, 100), 9.054851465610328e+58},                // python3: float(math.comb(200, 100))
      {Combinations(1000, 500), 2.7028824094543655e+299},             // python3: float(math.comb(1000, 500))
      {Combinations(1020, 510), 2.8062677682996225e+305},             // python3: float(math.comb(1020, 510))
      {Combinations(2000000000, 1999999999), 2e9},                    // by hand: C(N, N - 1) = N
      {Permutations(150, 149), 5.713383956445855e+262},               // python3: float(math.perm(150, 149))
      {Permutations(1000, 100), 5.958926632240478e+297},              // python3: float(math.perm(1000, 100))
      {Factorial(144), 5.5502938327393044e+249},                      // python3: float(math.factorial(144))
      {Factorial(166), 9.003691705778438e+297},                       // python3: float(math.factorial(166))
      {Factorial(170), 7.257415615307999e+306},                       // python3: float(math.factorial(170))
      {FactorialQuotient(170, Seven), 1.439963415735714e+303},        // python3: float(Fraction(factorial(170), factorial(7)))
      {FactorialQuotient(170, Sixty50), 2.8676904693288065e+160},     // python3: the same over 60! 50!
      {FactorialQuotient(5, TwoTwo), 30},                             // by hand: 5!/(2! 2!)
      {FactorialQuotient(5, None), 120},                              // by hand
      {FactorialQuotient(5, Negative), 120.0 / 720.0},                // counts above N: 5!/(-3)!/6! in Double, (-3)! = 1
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Got, C.Expected) << FormatFloat(C.Expected, 17, 0);
  EXPECT_THROW(FactorialQuotient(171, std::vector<int>{170}), EMathError);   // 171! itself is out of range
  EXPECT_THROW(Combinations(1030, 515), EMathError);   // python3: math.comb(1030, 515) > 1.8E308
}

TEST(DuncanCriticalValue, TableAndCubicBranches) {
  const struct {
    double Alpha, P, DF, Expected;
  } Cases[] = {
      // Issue acceptance (the routine's formulas by hand).
      {0.05, 2, 10, 3.145394},
      {0.05, 4, 10, 3.381774},
      {0.05, 10, 20, 3.40978559585},
      {0.01, 5, 30, 4.2516985266},
      {0.05, 5, 1, 17.97},
      // By hand from the table and the cubics.
      {0.05, 3, 10, 3.289411},
      {0.10, 7, 1, 8.929},
      {0.01, 4, 2, 14.04},
      {0.10, 2, 5, 2.851168},
      {0.01, 6, 3, 8.31904074074074},       // DF = 3 and P > 3
      {0.05, 20, 30, 3.47120664667978},     // h = 20 > 17: outer cubic
      {0.10, 25, 40, 2.89682484374999},     // h = 25 > 20: outer cubic
  };
  for (const auto& C : Cases)
    EXPECT_NEAR(DuncanCriticalValue(C.Alpha, C.P, C.DF), C.Expected, 1E-9)
        << C.Alpha << " " << C.P << " " << C.DF;
}

TEST(DuncanCriticalValue, CloseToTheStudentizedRange) {
  // R: qtukey((1 - alpha)^(p - 1), p, df); the approximation is good to 0.006.
  const struct {
    double Alpha, P, DF, R;
  } Cases[] = {{0.05, 2, 10, 3.151064}, {0.05, 4, 10, 3.376283}, {0.05, 10, 20, 3.408647}, {0.01, 5, 30, 4.249828}};
  for (const auto& C : Cases) EXPECT_NEAR(DuncanCriticalValue(C.Alpha, C.P, C.DF), C.R, 0.006);
}

TEST(DuncanCriticalValue, OutsideTheTableIsMissing) {
  EXPECT_EQ(DuncanCriticalValue(0.02, 3, 10), MissValue);  // unknown level
  EXPECT_EQ(DuncanCriticalValue(0.05, 3, 2.5), MissValue);  // no row for DF 2.5
  EXPECT_EQ(DuncanCriticalValue(0.05, 1, 10), MissValue);   // a single mean
  EXPECT_EQ(DuncanCriticalValue(0.05, 3, 0), MissValue);    // no division by DF = 0
  EXPECT_EQ(DuncanCriticalValue(0.05, 3, -4), MissValue);
}

}  // namespace
