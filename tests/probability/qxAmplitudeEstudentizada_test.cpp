#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "qxAmplitudeEstudentizada.h"
#include "qxConstTypes.h"

namespace {

// Reference quantiles: nested adaptive quadrature of the exact distribution function, confirmed by
// a second quadrature (and at R = 2 by the closed form 2 pt(q/sqrt 2, V) - 1). R's qtukey is off
// for V < 10, R > 10 or V > 25000, so it is not the reference here.
struct TQuantileCase { double R, V, P, Q; };
const TQuantileCase QuantileCases[] = {
    {2, 1, 0.95, 17.9692870642},  {2, 2, 0.999, 44.6878115402}, {3, 1, 0.5, 2.33754178896},
    {3, 1, 0.999, 1350.47379546}, {3, 2, 0.99, 19.0189359873},  {3, 10, 0.95, 3.87677675001},
    {3, 10, 0.99, 5.27016153707}, {5, 20, 0.95, 4.23185674900}, {3, 20000, 0.95, 3.31474044879},
    {10, 5, 0.999, 16.8035044719}, {10, 60, 0.99, 5.44661489286}, {20, 120, 0.9, 4.77933180548},
    // mpmath (dps 22, nested quad): P(5.01214383758) - 0.95 = -2.39e-11 and P(5.0121438377866) - 0.95
    // = -4.8e-14 (density 0.115), so the root is 5.0121438377870.
    {20, 30000, 0.95, 5.01214383779}, {50, 1000, 0.5, 4.45273790262}, {100, 5, 0.99, 15.4427858626},
    {100, 20, 0.999, 10.1164762557},
    // mpmath: 1 - P = integral of 2 phi(w/q)/q (1 - W(w)) dw, W by quad; 4001.5394 agrees with the
    // first-order tail E[range] 2 phi(0) / q = 4.00152/q (E[max of 100 normals] = 2.50759).
    {100, 1, 0.999, 4001.5394003},
};

TEST(StudentizedRange, QuantilesWithinOneMillionthRelative) {
  for (const auto& C : QuantileCases) {
    std::int16_t E = 99;
    const long double Q = StudentizedRangeQuantile(C.P, C.V, C.R, E);
    EXPECT_NEAR(static_cast<double>(Q), C.Q, 1e-6 * C.Q) << "R=" << C.R << " V=" << C.V << " P=" << C.P;
    EXPECT_EQ(E, qxsrOk);
  }
}

// The reference values carry 12 significant digits: the quantiles agree to all of them, and the
// probability at each quantile returns P to rounding, over a grid that reaches far tails and
// fractional R (where the search starts orders of magnitude away).
TEST(StudentizedRange, QuantilesToTheReferenceDigitsAndBackToP) {
  for (const auto& C : QuantileCases) {
    std::int16_t E = 99;
    const long double Q = StudentizedRangeQuantile(C.P, C.V, C.R, E);
    EXPECT_NEAR(static_cast<double>(Q), C.Q, 2e-11 * C.Q) << "R=" << C.R << " V=" << C.V << " P=" << C.P;
  }
  for (double V : {1.0, 3.5, 10.0, 120.0, 1e5})
    for (double R : {2.5, 3.0, 21.0, 100.0})
      for (double P : {0.001, 0.5, 0.95, 0.99999}) {
        std::int16_t E = 99;
        const long double Q = StudentizedRangeQuantile(P, V, R, E);
        ASSERT_EQ(E, qxsrOk) << V << " " << R << " " << P;
        EXPECT_NEAR(static_cast<double>(StudentizedRangeProb(Q, V, R, E)), P, 1e-14) << V << " " << R << " " << P;
      }
}

TEST(StudentizedRange, TwoMeansIsSqrtTwoTimesTToTheLastDigits) {
  std::int16_t E = 99;
  // R: sqrt(2) * qt(0.975, 10)
  const double Q = static_cast<double>(StudentizedRangeQuantile(0.95, 10, 2, E));
  EXPECT_NEAR(Q, 3.1510641833294071, 1e-13 * 3.1510641833294071);
  EXPECT_EQ(E, qxsrOk);
}

TEST(StudentizedRange, ProbabilityAtReferenceQuantilesWithin1e8) {
  for (const auto& C : QuantileCases) {
    std::int16_t E = 99;
    EXPECT_NEAR(static_cast<double>(StudentizedRangeProb(C.Q, C.V, C.R, E)), C.P, 1e-8)
        << "R=" << C.R << " V=" << C.V << " P=" << C.P;
    EXPECT_EQ(E, qxsrOk);
  }
}

TEST(StudentizedRange, ProbabilityForLargeDegreesOfFreedomIsNotTheInfiniteForm) {
  struct Case { double Q, V, R, P, Abs; } const Cases[] = {
      {3.5, 10, 3, 0.922896689162, 1e-8},
      {3.3, 50000, 3, 0.948680166389, 1e-8},
      {3.3, 50000, 3, 0.94868016637652966, 1e-12},  // mpmath: quad over t = ln s of g(t) W(Q e^t), 22 digits
      {3.3, 1e12, 3, 0.948689093582, 1e-8},          // the infinite form 0.948689093581 lies 9e-6 above V = 50000
      {5, 1e12, 100, 0.521452293553, 1e-8},
      {5, 1e16, 100, 0.521452293553012531, 1e-12},  // mpmath: 100 * quad(phi(z) (Phi(z) - Phi(z - 5))^99)
  };
  for (const auto& C : Cases) {
    std::int16_t E = 99;
    EXPECT_NEAR(static_cast<double>(StudentizedRangeProb(C.Q, C.V, C.R, E)), C.P, C.Abs) << C.Q << " " << C.V;
  }
}

TEST(StudentizedRange, TwoMeansMatchTheClosedForm) {
  // mpmath: 2 pt(Q / sqrt 2, V) - 1 through the regularized incomplete beta.
  struct Case { double Q, V, P; } const Cases[] = {
      {0.5, 1, 0.21634689593878546},  {0.5, 1.5, 0.23301236564549014}, {0.5, 7, 0.26591768967317907},
      {0.5, 10000, 0.27631893704682422}, {3, 1, 0.71956220199245652}, {3, 1.5, 0.79124737818360192},
      {3, 7, 0.92841819966207035},    {3, 10000, 0.96608061513165486}, {20, 1, 0.95505898627348591},
      {20, 1.5, 0.98587599251370284}, {20, 7, 0.99999790264028816},  {20, 10000, 1.0},
      {4, 1.5, 0.855518082494},
  };
  for (const auto& C : Cases) {
    std::int16_t E = 99;
    EXPECT_NEAR(static_cast<double>(StudentizedRangeProb(C.Q, C.V, 2, E)), C.P, 1e-8) << C.Q << " " << C.V;
  }
}

TEST(StudentizedRange, StartValueFollowsItsFormula) {
  std::int16_t E = 7;
  // by hand: T = qnorm(0.975) = 1.959964; T += (T^3 + T)/40 -> 2.207208; q = 0.8843 - 0.2368 T - 0.1214
  // + 0.1208 T -> 0.512435; T (q ln 2 + 1.4142) = 3.880979
  EXPECT_NEAR(static_cast<double>(StudentizedRangeStartValue(0.95, 10, 3, E)), 3.88097923039, 1e-8);
  EXPECT_EQ(E, 7);
}

TEST(StudentizedRange, InvalidArgumentsAndFailures) {
  std::int16_t E = 99;
  EXPECT_EQ(StudentizedRangeProb(0, 10, 3, E), 0.0L);
  EXPECT_EQ(E, qxsrOk);
  for (const auto& [V, R] : {std::pair{0.5, 3.0}, std::pair{10.0, 1.5}}) {
    EXPECT_EQ(StudentizedRangeProb(3, V, R, E), 0.0L);
    EXPECT_EQ(E, qxsrBadArguments);
    EXPECT_EQ(StudentizedRangeQuantile(0.95, V, R, E), 0.0L);
    EXPECT_EQ(E, qxsrBadArguments);
  }
  // P outside (0, 1) gives MissValue with code 9 for any R, the two-mean shortcut included.
  for (const double R : {2.0, 3.0, 10.0})
    for (const double P : {1.0, 0.0, 1.5, -0.1}) {
      E = 99;
      EXPECT_EQ(StudentizedRangeQuantile(P, 10, R, E), static_cast<long double>(MissValue)) << P << " " << R;
      EXPECT_EQ(E, qxsrIterationFailed);
    }
}

}  // namespace
