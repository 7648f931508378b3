#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "qxConstTypes.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxMath.h"

namespace {

constexpr TqxTail Lower = TqxTail::Lower;
constexpr TqxTail Upper = TqxTail::Upper;
constexpr TqxSides One = TqxSides::OneSided;
constexpr TqxSides Two = TqxSides::TwoSided;

void ExpectRel(double Actual, double Expected, double Rel) {
  EXPECT_NEAR(Actual, Expected, Rel * std::fabs(Expected)) << "relative tolerance " << Rel;
}

// Actual within Ulps units in the last place of Expected (the double nearest the reference value).
void ExpectUlps(double Actual, double Expected, double Ulps) {
  const double M = std::fabs(Expected);
  const double Spacing = std::nextafter(M, HUGE_VAL) - M;
  EXPECT_LE(std::fabs(Actual - Expected), Ulps * Spacing)
      << "got " << Actual << ", " << std::fabs(Actual - Expected) / Spacing << " ulps from " << Expected;
}

// Within QuantileUlps of the reference, status 0; a true value below the doubles (0 in the
// tables) gives 0 or a subnormal with status 2025. Status by reference: read after the call that
// sets it, whatever the order in which the arguments are evaluated.
constexpr double QuantileUlps = 1.0;

void ExpectQuantile(double Actual, const std::uint16_t& Status, double Expected) {
  if (Expected == 0.0) {
    EXPECT_LT(std::fabs(Actual), DBL_MIN);
    EXPECT_EQ(Status, qxpsQuantileUnderflow);
    return;
  }
  ExpectUlps(Actual, Expected, QuantileUlps);
  EXPECT_EQ(Status, 0);
}

// ---- Normal ------------------------------------------------------------------------------

TEST(NormalProb, MatchesReferenceTails) {
  struct Case { double X; TqxTail Tail; double Expected; } const Cases[] = {
      {1.96, Lower, 0.9750021048517796},     // R: pnorm(1.96)
      {5.0, Upper, 2.866515718791939e-07},   // R: pnorm(5, lower.tail = FALSE)
      {-1.0, Lower, 0.15865525393145707},    // python: NormalDist().cdf(-1)
      {2.0, Upper, 0.022750131948179195},    // python: 1 - NormalDist().cdf(2) computed with mpmath ncdf
      {-3.0, Lower, 0.0013498980316300946},  // mpmath: ncdf(-3)
      {-10.0, Lower, 7.6198530241604696e-24},  // mpmath: ncdf(-10)
      {4.0, Lower, 0.99996832875816688},     // mpmath: ncdf(4)
  };
  for (const auto& C : Cases) ExpectRel(NormalProb(C.X, C.Tail), C.Expected, 1e-12);
}

TEST(NormalProb, ExactValuesAtCentreAndFarTails) {
  EXPECT_EQ(NormalProb(0.0, Lower), 0.5);
  EXPECT_EQ(NormalProb(0.0, Upper), 0.5);
  EXPECT_EQ(NormalProb(40.0, Upper), 0.0);
  EXPECT_EQ(NormalProb(-40.0, Upper), 1.0);
  EXPECT_EQ(NormalProb(std::nan(""), Upper), MissValue);
}

// mpmath erfc, 20 digits: full relative precision, far tail included.
TEST(Erfc, FullPrecisionToTheFarTail) {
  const struct {
    double X, Expected;
  } Cases[] = {{0.0, 1.0},
               {0.1, 0.8875370839817151016},
               {0.5, 0.47950012218695346232},
               {1.0, 0.15729920705028513066},
               {-1.0, 1.8427007929497148693},
               {2.0, 0.0046777349810472658379},
               {3.5, 7.4309837234141274552e-7},
               {10.0, 2.088487583762544757e-45}};
  for (const auto& C : Cases) EXPECT_NEAR(Erfc(C.X), C.Expected, 4e-16 * C.Expected) << C.X;
}

// Both to the last digit: e^(-x^2 / 2) of a rounded x^2 (and the series 1/2 - sum) had left
// normal tails up to 495 ulps off far out and 140 near P = 0.01, erfc 2.3. mpmath at 40 digits.
TEST(NormalProb, TailsAndErfcToTheLastDigit) {
  struct Case { double X; TqxTail Tail; double Expected; } const Cases[] = {
      {35.018320900543962, Upper, 5.920180509364570351109e-269},
      {32.4739576244082, Upper, 1.243427352987878583191e-231},
      {-38.3, Lower, 3.064075416360014054573e-321},  // a subnormal
      {-2.2384950463718178, Lower, 0.01259439504565266255145},
      {2.2987935949205727, Upper, 0.01075833135114446446808},
      {-0.7, Lower, 0.2419636522230730286162},
      {1.3, Lower, 0.9031995154143896744583},
      {2.9, Lower, 0.998134186699615961521},
  };
  for (const Case& C : Cases) ExpectUlps(NormalProb(C.X, C.Tail), C.Expected, C.Expected < DBL_MIN ? 0.5 : 1.0);
  const struct { double X, Expected; } ErfcCases[] = {
      {1.1860868469929786, 0.0934681772067415503149},
      {0.8257282542494, 0.2429051622336011989814},
      {18.913712147631895, 1.301747284225945575956e-157},
      {26.6, 1.088512588544226533172e-309},  // a subnormal
      {-0.7, 1.677801193837418442277},
  };
  for (const auto& C : ErfcCases) ExpectUlps(Erfc(C.X), C.Expected, C.Expected < DBL_MIN ? 0.5 : 1.0);
  EXPECT_EQ(Erfc(30.0), 0.0);
  EXPECT_EQ(Erfc(-30.0), 2.0);
  EXPECT_TRUE(std::isnan(Erfc(std::nan(""))));
}

TEST(NormalQuantile, MatchesReference) {
  std::uint16_t S = 99;
  EXPECT_NEAR(NormalQuantile(0.975, 1e-15, Lower, S), 1.959963984540054, 1e-11);  // R: qnorm(0.975)
  EXPECT_EQ(S, 0);
  ExpectRel(NormalQuantile(1e-10, 1e-15, Lower, S), -6.361340902404056, 1e-11);   // R: qnorm(1e-10)
  ExpectRel(NormalQuantile(1e-200, 1e-15, Lower, S), -30.20559417957963, 1e-11);  // R: qnorm(1e-200)
  ExpectRel(NormalQuantile(1e-10, 1e-15, Upper, S), 6.361340902404056, 1e-11);    // symmetry
  EXPECT_NEAR(NormalQuantile(0.5, 1e-20, Lower, S), 0.0, 1e-15);
  // Below 1e-300 the start value misses its +-0.003 bracket: the bracket must widen.
  ExpectRel(NormalQuantile(1e-300, 1e-15, Lower, S), -37.047096299361199, 1e-11);  // mpmath: bisection of ncdf
}

// Actual within Ulps units in the last place of the double nearest Exact, a value known beyond a
// double's precision.
void ExpectUlpsOfExact(double Actual, long double Exact, double Ulps) {
  const double Nearest = static_cast<double>(Exact), M = std::fabs(Nearest);
  const double Spacing = std::nextafter(M, HUGE_VAL) - M;
  const double Off = static_cast<double>(std::fabs(static_cast<long double>(Actual) - Exact) / Spacing);
  EXPECT_LE(Off, Ulps) << "got " << Actual << ", " << Off << " ulps from " << static_cast<double>(Exact);
}

// The quantile is one segment's polynomial with its first terms exact: within 0.51 ulp (correctly
// rounded but at near-halfway points) in each region of the table and at its seams (1/4, 3/4,
// 2^-11, the top segment at 1/2, subnormal P, P next to 1), both tails.
TEST(NormalQuantile, RightToTheLastDigitsWithoutIteration) {
  // mpmath at 80 digits: sqrt(2) erfinv(2P - 1), or Newton's method on ln(erfc(-x / sqrt 2) / 2)
  // = ln P in the tails, P the double given.
  struct Case { double P; long double Expected; } const Cases[] = {
      {0.975, 1.959963984540053855604L},
      {0.3, -0.5244005127080408159695L},
      {0.4999999, -2.506628274703106513498e-7L},
      {0.5000001, 2.506628273311648301162e-7L},
      {0.5000000000009095, 2.279765135091111462694e-12L},
      {0.25, -0.6744897501960817432022L},
      {0.75, 0.6744897501960817432022L},
      {0.7500000000000001, 0.6744897501960820925744L},
      {0.2499999999999999, -0.6744897501960820925744L},
      {0.46875, -0.07841241273311219853983L},
      {0.9, 1.281551565544600593487L},
      {0.01, -2.326347874040841093075L},
      {0.001, -3.090232306167813535358L},
      {0.00048828125, -3.297193345691963341829L},
      {0.00048828124999999995, -3.29719334569196337301L},
      {0.05, -1.644853626951472687952L},
      {1e-05, -4.264890793922824610234L},
      {1e-10, -6.3613409024040561991L},
      {1e-50, -14.93333753478848898066L},
      {1e-100, -21.27345356096532429418L},
      {1e-200, -30.20559417957964306312L},
      {1e-300, -37.04709629936119923655L},
      {2.2250738585072014e-308, -37.51937934714449982068L},
      {1e-310, -37.66306033194952373189L},
      {1e-320, -38.26912534303265101818L},
      {5e-324, -38.46740561714434625078L},
      {0.9999999999999999, 8.209536151601386855631L},
      {0.9999999999, 6.361340889697421864155L},
      {0.999, 3.090232306167813277758L},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.P);
    std::uint16_t S = 99;
    ExpectUlpsOfExact(NormalQuantile(C.P, 1e-15, Lower, S), C.Expected, 0.51);
    EXPECT_EQ(S, 0);
    ExpectUlpsOfExact(NormalQuantile(C.P, 1e-15, Upper, S), -C.Expected, 0.51);  // the same point, upper tail
  }
  std::uint16_t S = 99;
  EXPECT_EQ(NormalQuantile(0.5, 1e-15, Lower, S), 0.0);
}

// Phi^-1(1/2 + D) from D itself: where 1/2 + D rounds, a small D's root had kept a few of its
// digits (D = 5e-11: 1e-6 relative).
TEST(NormalQuantile, AboveTheMedianFromTheDistanceItself) {
  // mpmath at 80 digits: sqrt(2) erfinv(2D).
  struct Case { double D; long double Expected; } const Cases[] = {
      {5e-11, 1.253314137315500296872e-10L}, {1e-300, 2.50662827463100056523e-300L},
      {8.673617379884035e-19, 2.174153456774817907995e-18L}, {0.1, 0.2533471031357998131666L},
      {0.25, 0.6744897501960817432022L}, {0.3, 0.8416212335729141655225L},
      {0.4999, 3.719016485455708386723L},
      // Roots below the normal doubles, to the subnormals' last place.
      {1.628691456984e-312, 4.082524056726941465032e-312L}, {3.9057256686891e-310, 9.790202394088214428549e-310L},
      {7.4087409593495e-311, 1.857095956812219894292e-310L}, {5e-324, 1.23843891738949477379e-323L},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.D);
    std::uint16_t S = 99;
    ExpectUlpsOfExact(NormalQuantileAboveMedian(C.D, S), C.Expected, 0.51);
    EXPECT_EQ(S, 0);
  }
  std::uint16_t S = 99;
  EXPECT_EQ(NormalQuantileAboveMedian(0.0, S), 0.0);
  for (double D : {-1e-300, 0.5, std::nan("")}) {
    S = 0;
    EXPECT_EQ(NormalQuantileAboveMedian(D, S), 0.0);
    EXPECT_EQ(S, qxpsBadProbability);
  }
}

TEST(NormalQuantile, ProbabilityOutsideOpenIntervalGivesZeroWith2031) {
  for (double P : {0.0, 1.0, -0.5, 1.5}) {
    std::uint16_t S = 0;
    EXPECT_EQ(NormalQuantile(P, 1e-10, Lower, S), 0.0);
    EXPECT_EQ(S, qxpsBadProbability);
  }
}

// ---- Chi-square and gamma -------------------------------------------------------------------

TEST(ChiSqrProb, ReferenceValuesAndStatuses) {
  std::uint16_t S = 99;
  ExpectRel(ChiSqrProb(18.30703805327515, 10, Lower, S), 0.95, 1e-12);  // R: qchisq(0.95, 10)
  EXPECT_EQ(S, 0);
  // Above 1000 DF the exact series/continued fraction, no longer the normal approximation.
  ExpectRel(ChiSqrProb(2100, 2000, Upper, S), 0.058671111377318091, 1e-13);  // R: pchisq(2100, 2000, lower = F)
  EXPECT_EQ(S, 0);
  EXPECT_EQ(ChiSqrProb(0, 5, Upper, S), 1.0);
  EXPECT_EQ(ChiSqrProb(-1, 5, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsOutsideSupport);
  EXPECT_EQ(ChiSqrProb(3, 0, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadParameter);
}

// Below twice the least normal double, halving x drops its last bits: the tails still come from x
// itself. At tiny degrees of freedom the upper tail is the lower one's complement, within an ulp
// (up to 90 ulps off before). mpmath (60 digits): gammainc(df/2, 0, x/2) and gammainc(df/2, x/2,
// inf), regularized, at the exact double x.
// Far chi-square tails below 40 degrees of freedom (P = 1e-210 to 1e-282): the double nearest each
// tail (mpmath, at 50 digits). The exponent A ln X - X - ln Gamma(A), out to -745, had kept its log's
// and its sum's roundings in the extended format times that size: 0.66 to 0.87 ulps off at each.
TEST(ChiSqrProb, FarTailsOfFewDegreesOfFreedomToTheLastDigit) {
  struct Case { double X, DF; TqxTail Tail; double Expected; } const Cases[] = {
      {1.3126055066480586e-227, 1.8477236391138554, Lower, 1.3413787544547031e-210},  // 1.34137875445470318e-210
      {1.0211706665488641e-258, 2.18020553783798, Lower, 2.6157120691053616e-282},    // 2.61571206910536174e-282
      {1.0981331210300333e-16, 31.955845847707373, Lower, 7.929310037027394e-274},    // 7.92931003702739432e-274
      {1428.4668400660428, 38.04299417239872, Upper, 2.6322897253263417e-275},        // 2.63228972532634183e-275
      {1051.282112694997, 2.2510054868579243, Upper, 1.215345418076369e-228},         // 1.21534541807636895e-228
      {1154.516624809023, 3.186667149987465, Upper, 9.727794792219833e-250},          // 9.72779479221983254e-250
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(ChiSqrProb(C.X, C.DF, C.Tail, S), C.Expected) << C.X << " at DF " << C.DF;
    EXPECT_EQ(S, qxpsOk);
  }
}

TEST(ChiSqrProb, SubnormalValuesKeepTheirBits) {
  struct Case {
    double DF, X, Lower, Upper;
  };
  const Case Cases[] = {
      {1.28, 5e-324, 8.665153413871193403719717e-208, 1.0},
      {1.0, 1e-321, 2.520624044081137464477451e-161, 1.0},
      {1.0, 1.5e-323, 3.071800574533264375282667e-162, 1.0},   // three units: x / 2 rounds to two
      {0.2, 1.5e-323, 5.112660061419904193932108e-33, 1.0},
      {2.0, 3e-320, 1.499983300774024508120063e-320, 1.0},
      {0.5, 3.337610787760802e-308, 1.253950347064378025108887e-77, 1.0},
      {3.0, 4.4e-308, 0.0, 1.0},   // 2.4546966024193079e-462: below the doubles
      {1e-10, 5e-324, 0.999999962772200521100503, 3.722779947889949704332987e-8},
      {0.001, 1e-310, 0.6998012864504879393517209, 0.3001987135495120606482791},
      {1.4369865371135688e-06, 3.663028306051545e-36, 0.9999412931316294822070242, 5.870686837051779297576815e-5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "df " << C.DF << ", x " << C.X);
    std::uint16_t S = 99;
    ExpectUlps(ChiSqrProb(C.X, C.DF, Lower, S), C.Lower, 1.0);
    EXPECT_EQ(S, 0);
    ExpectUlps(ChiSqrProb(C.X, C.DF, Upper, S), C.Upper, 1.0);
    EXPECT_EQ(S, 0);
  }
}

TEST(IncompleteGammaProb, BothRegimesAgainstReference) {
  std::uint16_t S = 99;
  // With an exact ln Gamma only the routine's own stopping rules (change or term below 1e-10) are left.
  // R: pgamma(5, 2.5); continued-fraction regime (x > 1, x >= a)
  ExpectRel(IncompleteGammaProb(5, 2.5, std::lgamma(2.5), Lower, S), 0.9247647538534878, 1e-11);
  EXPECT_EQ(S, 0);
  // mpmath: gammainc(3, 0, 1.5, regularized=True); series regime
  ExpectRel(IncompleteGammaProb(1.5, 3, std::lgamma(3.0), Lower, S), 0.19115316946194183, 1e-11);
  // Upper tail wanted from a lower-tail series above 0.9: precision-loss remark.
  IncompleteGammaProb(0.5, 0.1, std::lgamma(0.1), Upper, S);
  EXPECT_EQ(S, qxpsComplementLoss);
  EXPECT_EQ(IncompleteGammaProb(-1, 2, 0, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsOutsideSupport);
}

// The gamma law's probabilities: a caller's ln Gamma(A), a double, had left its rounding in the
// tails (far below the mean of a large shape up to 287 ulps). mpmath gammainc at 50 digits.
TEST(IncompleteGammaProb, TailsToTheLastDigit) {
  struct Case { double X, A; TqxTail Tail; double Expected; };
  const Case Cases[] = {
      {12.618985306918852, 57.662672247665569, Lower, 2.171847500282953710201e-20},
      {16.001288415730471, 57.541340864538611, Lower, 8.234784402119665459402e-16},
      {8.9304906795508074, 41.422495698319238, Lower, 2.52433238714453828485e-15},
      {20.584397626437571, 68.940780217826031, Lower, 4.393105682735464782317e-17},
      {0.96291582095324579, 0.20909761419358369, Upper, 0.05836228871234022628137},
      {1.1639401076000606, 0.14213529845475123, Upper, 0.02762859161715830797236},
  };
  for (const Case& C : Cases) {
    std::uint16_t S = 99;
    ExpectUlps(IncompleteGammaProb(C.X, C.A, std::lgamma(C.A), C.Tail, S), C.Expected, 1.0);
  }
  // ln Gamma(A) must be a number.
  std::uint16_t S = 0;
  EXPECT_EQ(IncompleteGammaProb(1, 2, std::numeric_limits<double>::infinity(), Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadParameter);
}

TEST(ChiSqrPercentPoint, AS91) {
  std::uint16_t S = 99;
  ExpectRel(ChiSqrPercentPoint(0.95, 10, std::lgamma(5.0), S), 18.30703805327515, 1e-7);  // R: qchisq(0.95, 10)
  EXPECT_EQ(S, 0);
  EXPECT_EQ(ChiSqrPercentPoint(0.000001, 5, std::lgamma(2.5), S), -1.0);
  EXPECT_EQ(S, 1);
  EXPECT_EQ(ChiSqrPercentPoint(0.5, 0, 0, S), -1.0);
  EXPECT_EQ(S, 2);
  // Small-V start (V <= 0.32) and the small chi-square start.
  ExpectRel(ChiSqrPercentPoint(0.5, 0.3, std::lgamma(0.15), S), 0.012469611517980435, 1e-6);  // mpmath bisection
  ExpectRel(ChiSqrPercentPoint(0.99, 1, std::lgamma(0.5), S), 6.6348966010212151, 1e-7);     // mpmath bisection
}

TEST(ChiSqrQuantile, RegimesAgainstReference) {
  struct Case { double P, DF; TqxTail Tail; double Expected; double Rel; std::uint16_t Status; } const Cases[] = {
      // mpmath bisection of gammainc; the root tolerance handed down (1e-10) bounds the error.
      {0.95, 10, Lower, 18.307038053275146, 1e-10, 0},
      {0.99, 1, Lower, 6.6348966010212151, 1e-10, 0},
      {0.9, 3, Upper, 0.58437437415518326, 1e-10, 0},
      {0.5, 0.5, Upper, 0.087347604705746821, 1e-10, 0},
      {0.999999, 2, Upper, 2.0000010000006667e-6, 1e-10, 0},
      {1e-6, 0.5, Lower, 1.349939578622346e-24, 1e-12, 0},    // closed form exp(L)
      {0.05, 1500, Upper, 1591.2149622807226551, 1e-14, 0},  // mpmath: Newton on gammainc at 50 digits
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    ExpectRel(ChiSqrQuantile(C.P, C.DF, 1e-10, C.Tail, S), C.Expected, C.Rel);
    EXPECT_EQ(S, C.Status) << C.P << " " << C.DF;
  }
}

TEST(ChiSqrQuantile, DomainFaults) {
  std::uint16_t S = 0;
  EXPECT_EQ(ChiSqrQuantile(0.5, 0, 1e-10, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadParameter);
  EXPECT_EQ(ChiSqrQuantile(0.5, -1, 1e-10, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadParameter);
  EXPECT_EQ(ChiSqrQuantile(0.0, 4, 1e-10, Lower, S), 0.0);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(ChiSqrQuantile(1.0, 4, 1e-10, Upper, S), 0.0);
  EXPECT_EQ(ChiSqrQuantile(1.0, 4, 1e-10, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadProbability);
}

// ---- Beta, F and t ------------------------------------------------------------------------

TEST(BetaProb, RegimesAgainstReference) {
  // Relative tolerances: 1e-12 where the series converges fast; 1e-11 for the arcsine law, whose
  // second sum (ratio x, stopped at a term below 1e-10 of the sum) leaves about 2e-12.
  struct Case { double X, A, B; TqxTail Tail; double Expected, Rel; std::uint16_t Status; } const Cases[] = {
      {0.5, 2, 3, Lower, 0.6875, 1e-12, 0},                       // R: pbeta(0.5, 2, 3)
      {0.3, 1, 1, Lower, 0.3, 1e-12, 0},                          // uniform
      {0.45, 600, 700, Lower, 0.20212835982397978, 1e-13, 0},    // R: pbeta(0.45, 600, 700); exact, no approximation
      {0.2, 3.5, 7, Upper, 0.81953258484958648, 1e-12, 0},         // mpmath: betainc
      {0.8, 0.5, 0.5, Lower, 0.70483276469913349, 1e-11, 0},       // mpmath; arcsine law
      {0.7, 20, 30, Lower, 0.99999405624741468, 1e-12, 0},         // mpmath
      {0.9, 25, 2, Upper, 0.74873570430785159, 1e-12, 0},          // mpmath
      {0.01, 10, 400, Lower, 0.0090309764512425062, 1e-12, 0},     // mpmath
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    ExpectRel(BetaProb(C.X, C.A, C.B, C.Tail, S), C.Expected, C.Rel);
    EXPECT_EQ(S, C.Status) << C.X << " " << C.A << " " << C.B;
  }
}

TEST(BetaProb, ScaledSeriesStaysAtMostOne) {
  std::uint16_t S = 99;
  const double P = BetaProb(0.4, 2, 300.5, Lower, S);  // mpmath: 1 - 6e-64
  EXPECT_NEAR(P, 1.0, 1e-9);
  EXPECT_LE(P, 1.0);
}

TEST(BetaProb, DomainFaults) {
  std::uint16_t S = 0;
  EXPECT_EQ(BetaProb(0.5, 0, 2, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadParameter);
  EXPECT_EQ(BetaProb(1.5, 2, 2, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsOutsideSupport);
  EXPECT_EQ(BetaProb(1.0, 2, 2, Upper, S), 0.0);
}

// A beta (or F) tail that must come out as the correctly rounded double; with Status, also
// with status OK.
struct TRoundedBetaTail { bool F; double X, A, B; TqxTail Tail; double Expected; };
template <std::size_t N>
void ExpectRoundedTails(const TRoundedBetaTail (&Cases)[N], bool Status) {
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double P = C.F ? FDistProb(C.X, C.A, C.B, C.Tail, S) : BetaProb(C.X, C.A, C.B, C.Tail, S);
    EXPECT_EQ(P, C.Expected) << (C.F ? "F " : "beta ") << C.X << " (" << C.A << ", " << C.B << ")";
    if (Status) {
      EXPECT_EQ(S, qxpsOk);
    }
  }
}

// Both shapes from 20 to a few hundred, about the mean: correctly rounded, where the continued
// fraction left these 0.56 to 0.9 ulps off. mpmath: betainc at 60 digits on the exact doubles (F
// through its beta variable A x / (B + A x), the degrees of freedom halved).
TEST(BetaProb, MidShapesAboutTheMeanCorrectlyRounded) {
  const TRoundedBetaTail Cases[] = {
      {false, 0.12843975300511978, 30, 200, Lower, 0.4833333333333331},
      {false, 0.11620214036048784, 30, 200, Lower, 0.2700000000000001},
      {false, 0.8455044383571867, 200, 40, Upper, 0.31666666666666654},
      {false, 0.5664016164111488, 150, 99, Lower, 0.12333333333333298},
      {false, 0.44566196559221705, 33.621080758719295, 42.344730153687664, Upper, 0.4749999999999998},
      {false, 0.6985966653267967, 177.14256797135852, 76.7468414995968, Upper, 0.4950000000000004},
      {false, 0.31541718462910034, 82.11037608901385, 188.4038325245677, Lower, 0.669653275996202},
      {true, 0.8069726338484874, 200, 77, Lower, 0.1202264434617413},
      {true, 1.0692992502782193, 200, 160, Upper, 0.3299999999999997},
      {true, 0.8023423104821522, 160, 120, Lower, 0.0966666666666667},
      {true, 1.048115612519353, 160, 160, Lower, 0.6166666666666668},
  };
  ExpectRoundedTails(Cases, false);
}

// The smaller shape from 20 to 100, from about one to 2.8 standard deviations off the mean (up
// to Z^2 = 4 of the expansion about it): correctly rounded, where the continued fraction with its
// central prefactor left these 0.54 to 0.83 ulps off. mpmath as above.
TEST(BetaProb, SmallerShapeBelow100OffTheMeanCorrectlyRounded) {
  const TRoundedBetaTail Cases[] = {
      {true, 1.6680542785380437, 40, 80, Upper, 0.026490808943767197},
      {false, 0.4315962497985151, 30, 60, Upper, 0.027076052772788736},
      {false, 0.3086303974215679, 58.24261956752002, 194.95128397082212, Upper, 0.0025040845153528426},
      {true, 1.4439192172531645, 64, 1660, Upper, 0.013417038271678883},
      {false, 0.13269673982446512, 40, 403, Upper, 0.00245930043516123},
      {false, 0.9298575182005789, 686.7919737181502, 36.47669702554612, Lower, 0.012974835501661825},
      {true, 1.404395344573671, 940, 86, Upper, 0.02339435399891157},
      {true, 0.707304840875456, 600, 144, Lower, 0.002932041826643271},
      {false, 0.1453091984416371, 61.90058276228139, 514.2836302303515, Upper, 0.0032747829223965406},
  };
  ExpectRoundedTails(Cases, true);
}

// F tails by the expansion about the mean, two large degrees of freedom far out in both tails:
// correctly rounded with the deviation from the mean as A (1 - F) DenDF / (DenDF + NumDF F), where
// A (1 - F) / (1 + R), R = NumDF F / DenDF, left these 0.504 to 0.563 ulps off. mpmath at 60
// digits on the exact doubles: the smaller tail by x^a y^b / (a B(a, b)) sum (a + b)_n / (a + 1)_n
// x^n at the beta variable x = NumDF F / (DenDF + NumDF F) (or at y with the shapes swapped),
// a = NumDF / 2, b = DenDF / 2, the same by the continued fraction.
TEST(FDistProb, TwoLargeDegreesOfFreedomFarOutCorrectlyRounded) {
  const TRoundedBetaTail Cases[] = {
      {true, 0x1.a7bad20cd655cp-1, 14858, 9960, Lower, 0x1.533210ecf44edp-83},
      {true, 0x1.58ed83e295fd2p+0, 3604.5, 4027, Upper, 0x1.48ad3caefe23ep-66},
      {true, 0x1.86a5ea13b4d83p-1, 10347, 4128, Lower, 0x1.58a47b55aa19dp-86},
      {true, 0x1.1ba9a5c0839dap+0, 10507.5, 152800, Upper, 0x1.347f1f813990ap-43},
      {true, 0x1.6fbf96d8c84fcp+0, 4341.5, 3814, Upper, 0x1.4484bfeebc29ap-100},
      {true, 0x1.683fb16a20162p-1, 4341.5, 3814, Lower, 0x1.60e9f7206cabdp-96},
      {true, 0x1.1b7a85f694982p+0, 9325.5, 3329, Upper, 0x1.a819691c5c882p-13},
      {true, 0x1.8b0f84d47e766p-1, 1480.5, 32619, Lower, 0x1.321aa22e1eec5p-36},
  };
  ExpectRoundedTails(Cases, true);
}

// One whole or half-whole shape below 50 against one that is neither (the smaller below 20),
// about the mean and far out in both tails: correctly rounded, where the prefactor by two logs
// left these 0.53 to 0.58 ulps off. mpmath: betainc at 60 digits on the exact doubles.
TEST(BetaProb, OneWholeOrHalfShapeCorrectlyRounded) {
  const TRoundedBetaTail Cases[] = {
      {false, 0.004807105323636374, 15, 100, Lower, 2.2550835771167715e-17},
      {false, 0.9975903349202322, 278.6044627801357, 15, Upper, 1.500573720310864e-15},
      {false, 0.9999999967457415, 203.03, 4.5, Upper, 3.0756277843537194e-30},
      {false, 0.11527484897927587, 30, 4.185389493572405, Lower, 4.0275242083915476e-25},
      {false, 0.9999999999999182, 836.93, 2.5, Upper, 1.1703428701970012e-26},
      {false, 0.7548556630752568, 19.5, 70.83, Upper, 2.1657539154526e-27},
      {false, 0.0024249239551044715, 7.930000000000001, 24, Lower, 1.2480698669693743e-14},
      {false, 0.2232888715392734, 4.096889961560849, 49.5, Upper, 0.0013108958522662889},
      {false, 0.016347758141594497, 19.5, 158.53, Lower, 5.475371191436619e-11},
  };
  ExpectRoundedTails(Cases, true);
}

TEST(TAndF, ProbabilitiesAgainstR) {
  std::uint16_t S = 99;
  // Half-integer shapes run the beta series' slow second sum, stopped at a term below 1e-10 of the
  // sum: t with 5 DF keeps about 1.4e-10 from it, F(5, 10) about 2e-12.
  ExpectRel(TDistProb(2, 5, One, Upper, S), 0.05096973941492914, 1e-12);  // R: pt(2, 5, lower = F)
  EXPECT_EQ(TDistProb(0, 7, One, Upper, S), 0.5);
  ExpectRel(TDistProb(2, 5, Two, Upper, S), 2 * 0.05096973941492914, 1e-12);  // two-sided p-value
  ExpectRel(TDistProb(-2, 5, One, Lower, S), 0.05096973941492914, 1e-12);
  ExpectRel(FDistProb(3, 5, 10, Upper, S), 0.06555756209384415, 1e-11);   // R: pf(3, 5, 10, lower = F)
  EXPECT_EQ(S, 0);
  // Both degrees of freedom infinite: a step at 1.
  EXPECT_EQ(FDistProb(0.5, 0, 0, Lower, S), 0.0);
  EXPECT_EQ(FDistProb(1.5, 0, 0, Lower, S), 1.0);
  // Infinite denominator degrees of freedom: chi-square / NumDF.
  ExpectRel(FDistProb(18.307038053275146 / 10, 10, 0, Upper, S), 0.05, 1e-12);
}

TEST(TAndF, QuantilesAgainstR) {
  std::uint16_t S = 99;
  // The root tolerance handed down (1e-10, relative) bounds these.
  const double T = TDistQuantile(0.975, 10, 1e-10, Lower, One, S);
  ExpectRel(T, 2.228138851986274, 1e-10);  // R: qt(0.975, 10)
  ExpectRel(TDistQuantile(0.05, 10, 1e-10, Upper, Two, S), 2.228138851986274, 1e-10);
  ExpectRel(TDistQuantile(0.95, 10, 1e-10, Lower, One, S), 1.812461122811676, 1e-10);   // R: qt(0.95, 10)
  ExpectRel(TDistQuantile(0.05, 10, 1e-10, Lower, One, S), -1.812461122811676, 1e-10);  // R: qt(0.05, 10)
  ExpectRel(FDistQuantile(0.05, 5, 10, 1e-10, Upper, S), 3.325834530413011, 1e-10);  // R: qf(0.95, 5, 10)
  S = 99;
  // mpmath: Newton on betainc at 50 digits (R: qf(0.95, 5, 2000) = 2.2185713740690893, 1.5e-14 off); no
  // longer interpolated in 1 / DF.
  ExpectRel(FDistQuantile(0.05, 5, 2000, 1e-10, Upper, S), 2.2185713740691225664, 1e-14);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(FDistQuantile(0, 3, 7, 1e-10, Lower, S), 0.0);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(FDistQuantile(1.2, 3, 7, 1e-10, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadProbability);
  // A one-sided t at P = 1 has no finite quantile.
  EXPECT_EQ(TDistQuantile(1.0, 10, 1e-10, Lower, One, S), MissValue);
  EXPECT_EQ(S, qxpsBadProbability);
  // The normal limit (DF 0), two-sided lower: mpmath sqrt(2) erfinv(1e-10), from P / 2 itself (through
  // 1/2 + P / 2, rounded, 1e-6 relative off).
  ExpectUlpsOfExact(TDistQuantile(1e-10, 0.0, 1e-10, Lower, Two, S), 1.253314137315500296872e-10L, 0.51);
  EXPECT_EQ(S, 0);
}

TEST(TDistQuantile, NewtonFromHillsStartToTheLastDigits) {
  // mpmath at 50 digits: bisection of betainc for the t tails. Far heavy tails, a tiny central
  // probability, non-integer and very large degrees of freedom included.
  struct Case { double P, DF; TqxTail Tail; TqxSides Sides; double Expected; } const Cases[] = {
      {0.975, 10, Lower, One, 2.2281388519862742245},
      {0.05, 1, Upper, Two, 12.706204736174703938},
      {0.01, 2.5, Upper, Two, 7.163728138948785458},
      {0.05, 1e6, Upper, Two, 1.9599663568141070115},
      {1e-10, 10, Lower, Two, 1.2849890174652462516e-10},  // P(|T| <= t) = 1e-10
      {0.025, 3.5, Lower, One, -2.9400886379827297325},
      {1e-12, 30, Upper, One, 11.39721752331141119},
      {1e-200, 1.5, Lower, One, -1.1245005997832135392e133},
      {1e-300, 3, Lower, One, -1.0331108360446529096e100},
      {1e-300, 7, Upper, One, 1.4457941326481904311e43},
      {0.4999999, 4, Lower, One, -2.6666666667433879449e-7},
      // mpmath at 50 digits, root of betainc: both forms of Hill's start, a tail near the fraction's switch.
      {0.05, 1000, Upper, Two, 1.9623390808264084612},
      {1e-12, 60, Lower, One, -8.8180447629200671076},
      {0.15, 500, Upper, Two, 1.4417462321947854031},
      {0.3, 1.2, Upper, Two, 1.7374386703452395412},
      {0.999, 12.5, Lower, One, 3.8889417804034063141},
      {0.2, 1e7, Lower, Two, 0.25334710987600303989},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    SCOPED_TRACE(testing::Message() << C.P << " " << C.DF);
    ExpectQuantile(TDistQuantile(C.P, C.DF, 1e-10, C.Tail, C.Sides, S), S, C.Expected);
  }
  // One numerator degree of freedom: the F quantile is the square of the two-sided t; past 1000
  // denominator degrees of freedom it is no longer interpolated.
  std::uint16_t S = 99;
  // mpmath: the square of the two-sided t root (R: qf(0.95, 1, 10) = 4.9646027437307101, 5 ulps off).
  ExpectQuantile(FDistQuantile(0.05, 1, 10, 1e-10, Upper, S), S, 4.9646027437307142254);
  // mpmath: the square of the bisected two-sided t (R: qf(0.95, 1, 5000) = 3.8433193150166911, 1e-13 off).
  ExpectQuantile(FDistQuantile(0.05, 1, 5000, 1e-10, Upper, S), S, 3.8433193150171102287);
}

TEST(TDistQuantile, OneAndTwoDegreesInClosedForm) {
  // mpmath at 400 digits of the closed forms: one degree tan(pi (p - 1/2)) (two-sided
  // cot(pi W / 2) outside, tan(pi W / 2) inside), two degrees (2p - 1) / sqrt(2p (1 - p)).
  struct Case { double P, DF; TqxTail Tail; TqxSides Sides; double Expected; } const Cases[] = {
      {0.2476234, 1, Lower, One, -1.0150452301098913417},
      {0.7826234, 1, Lower, One, 1.229281118326538102},
      {0.7826234, 1, Upper, One, -1.229281118326538102},
      {1e-300, 1, Lower, One, -3.1830988618379066356e+299},
      {0.4999999, 1, Lower, One, -3.1415926536802351771e-7},
      {0.9999999999, 1, Lower, One, 3183098598.4671477514},
      {0.6001234, 1, Upper, Two, 0.72624641424089154795},
      {1e-10, 1, Lower, Two, 1.5707963267948966765e-10},
      {0.2476234, 2, Lower, One, -0.82689544948203077006},
      {0.7826234, 2, Lower, One, 0.96903687629815338264},
      {1e-300, 2, Lower, One, -7.0710678118654751554e+149},
      {0.4999999, 2, Lower, One, -2.8284271248275799677e-7},
      {0.025, 2, Lower, One, -4.3026527297494637234},
      {0.6001234, 2, Upper, Two, 0.6169867408556160236},
      {1e-10, 2, Lower, Two, 1.4142135623730951003e-10},
      {1e-250, 2, Upper, Two, 9.99999999999999973e+124},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    SCOPED_TRACE(testing::Message() << C.P << " " << C.DF);
    ExpectQuantile(TDistQuantile(C.P, C.DF, 1e-10, C.Tail, C.Sides, S), S, C.Expected);
  }
}

TEST(BetaQuantile, RegimesAgainstReference) {
  struct Case { double P, A, B; TqxTail Tail; double Expected, Rel; } const Cases[] = {
      {0.05, 5, 2.5, Lower, 0.375528001964586463, 1e-9},   // mpmath bisection of betainc (series regime)
      {0.9, 0.3, 0.4, Lower, 0.98126952834213346, 1e-8},
      {0.9, 0.3, 0.4, Upper, 0.0019290606612533789, 1e-8},
      {0.05, 1, 4, Upper, 0.52712919549841209, 1e-9},      // closed form 1 - 0.05^(1/4)
      {0.4, 4, 0.2, Lower, 0.98542880646977061, 1e-8},
      {1e-5, 3, 2, Lower, 0.013618613505753169, 1e-8},
      // mpmath: Newton on betainc at 50 digits; once a normal approximation, now exact.
      {0.3, 50, 700, Lower, 0.061624483959973438613, 1e-14},
      {0.6, 600, 700, Lower, 0.46502349932301135589, 1e-14},
      {0.05, 2.5, 600, Lower, 0.00095291816422766722337, 1e-14},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    ExpectRel(BetaQuantile(C.P, C.A, C.B, 1e-10, C.Tail, S), C.Expected, C.Rel);
  }
}

// Roots on the side of a very small shape that lie beyond the doubles, checked with mpmath (the
// incomplete beta's continued fraction at 90 digits): Beta (0.0002, 3) has a lower tail of 0.862
// at the smallest subnormal, so its 0.7 quantile lies below it (0, status 2025); Beta (2.616,
// 0.000164) at 0.161 has its root above 1 - 2^-54 (1 is the double nearest); F (9.78, 0.00103) has
// a lower tail of 0.3087 at the largest double (no double for 0.46: status 2024). The search in
// doubles had stopped on the smallest one and handed over to older searches, which answered
// 3.5e-16, 0.999999999999997 and 5.1e11, each with status 0.
TEST(BetaQuantile, RootsBeyondTheDoublesOnASmallShapesSide) {
  struct Case { bool F; double P, A, B; TqxTail Tail; double Expected; std::uint16_t Status; } const Cases[] = {
      {false, 0.7, 0.0002, 3, Lower, 0.0, qxpsQuantileUnderflow},
      {false, 0.3, 0.0002, 3, Upper, 0.0, qxpsQuantileUnderflow},
      {false, 0.16100058726233096, 2.6160150208485864, 0.00016356016064765415, Lower, 1.0, qxpsOk},
      {true, 0.46, 9.78, 0.00103, Lower, MissValue, qxpsFBetaAtEnd},
      {true, 0.54, 9.78, 0.00103, Upper, MissValue, qxpsFBetaAtEnd},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double Q = C.F ? FDistQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S) : BetaQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S);
    EXPECT_EQ(Q, C.Expected) << C.P << " (" << C.A << ", " << C.B << ")";
    EXPECT_EQ(S, C.Status) << C.P << " (" << C.A << ", " << C.B << ")";
  }
}

// Below one degree of freedom the t law keeps a tail beyond the largest double: mpmath (the
// incomplete beta at 60 digits) gives P(T > DBL_MAX) = 0.384680 at DF 0.000367 and 0.444054 at DF
// 0.000166, so the upper 0.38 and 0.44 quantiles (and the two-sided 0.75) have no double: status
// 2024. The search had climbed to the last finite step and answered it with status 0. The roots
// inside (mpmath's, each within an ulp) are far out, where |t| and y^(1/2) of the density cancel:
// formed apart, their logs' rounding had put 60 to 1000 ulps into them.
TEST(TDistQuantile, FarRootsOfASmallDFAndBeyondTheLargestDouble) {
  struct Case { double P, DF; TqxSides Sides; double Expected; double Ulps; std::uint16_t Status; } const Cases[] = {
      {0.38, 0.000367, One, MissValue, 0, qxpsFBetaAtEnd},
      {0.44, 0.000166, One, MissValue, 0, qxpsFBetaAtEnd},
      {0.75, 0.000367, Two, MissValue, 0, qxpsFBetaAtEnd},
      {0.38469, 0.000367, One, 0x1.dd39585878d17p+1023, 1, qxpsOk},
      {0.3847, 0.000367, One, 0x1.bc976ef9d3d70p+1023, 1, qxpsOk},
      {0.39, 0.000367, One, 0x1.016f8ea905c0dp+970, 1, qxpsOk},
      {0.3587656685665653, 0.0011576191943141587, One, 0x1.bf64c4291dd77p+407, 1, qxpsOk},
      {0.7235273370156398, 0.0010303541373864733, One, -0x1.914865e1a745ap+823, 1, qxpsOk},
      {0.7115996857382745, 0.0012325606006469525, Two, 0x1.5539a85ac7b56p+392, 1, qxpsOk},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    SCOPED_TRACE(testing::Message() << C.P << " at DF " << C.DF);
    const double Q = TDistQuantile(C.P, C.DF, 1e-14, Upper, C.Sides, S);
    if (C.Status == qxpsOk)
      ExpectUlps(Q, C.Expected, C.Ulps);
    else
      EXPECT_EQ(Q, C.Expected);
    EXPECT_EQ(S, C.Status);
  }
}

// Roots below DF 0.002, each the double nearest mpmath's (the incomplete beta at 60 digits; within
// 0.45 ulp of it), through each way the search takes: the inner tail far out and near the centre,
// and the outer one's power law. The root divides the tail's rounding by DF: the inner tail as 1
// minus the outer, and ln(a B(a, 1/2)) from ln a and ln B apart, had left 3 to 180 ulps.
TEST(TDistQuantile, RootsOfAVerySmallDFToTheLastDigit) {
  struct Case { double P, DF; TqxSides Sides; double Root; } const Cases[] = {
      {0.501482387906399, 1.8638364792397424e-05, One, -0x1.f6515c0aeb794p+220},
      {0.44331018027244407, 0.00019262196753797798, One, 0x1.1968dfc82a8c8p+894},
      {0.5817261326776525, 0.0015840520011332737, One, -0x1.dc1dcafce7f32p+156},
      {0.4982139206629031, 0.00045647211382576086, One, 0x1.b2144d01b68e4p+4},
      {0.9900233017212394, 0.0010483879409170188, Two, 0x1.cd5e3594529bap+7},
      {0.3615884796728214, 0.0014789207156545915, Two, 0x1.8c9dcbb82642fp+986},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(TDistQuantile(C.P, C.DF, 1e-14, Upper, C.Sides, S), C.Root) << C.P << " at DF " << C.DF;
    EXPECT_EQ(S, qxpsOk);
  }
}

// Upper tails at |t| from 1e76 to 1e296, each the double nearest mpmath's (the incomplete beta at
// 50 digits; within 0.1 ulp of it). There |t| and y^((DF + 1)/2) of the prefactor had come from
// one exponential of ln y, several hundred in size, whose rounding had left about an ulp.
TEST(TDistProb, FarTailsToTheLastDigit) {
  struct Case { double T, DF, Expected; } const Cases[] = {
      {1.1975482422202346e+273, 0.4050489298062532, 0x1.f4a3f3881355ap-370},
      {1.7188682115413468e+296, 0.8506845715937134, 0x1.22b2b1025cbbbp-839},
      {4.9340297188596046e+247, 0.0002167981554444507, 0x1.c3f7eba06f602p-2},
      {6.561102332539281e+141, 1.7493583295019508, 0x1.90a688deb1988p-826},
      {1.5177071073210163e+76, 2.048426852681243, 0x1.92d4824a7bdc4p-520},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(TDistProb(C.T, C.DF, One, Upper, S), C.Expected) << C.T << " at DF " << C.DF;
    EXPECT_EQ(TDistProb(-C.T, C.DF, One, Lower, S), C.Expected) << C.T << " at DF " << C.DF;
  }
}

// Far tails from 2 to 10^5 degrees of freedom (P = 1e-124 to 1e-299), by the expansion in
// incomplete gammas and by the fraction of either size of DF: the double nearest each tail
// (mpmath, the incomplete beta at 40 digits), one-sided in both tails and two-sided (twice the
// one-sided, exactly). The exponent, M ln(1 + t^2 / DF) with M about DF/2 and up to 700, had kept
// its rounding in the extended format times itself: 0.66 to 0.91 ulps off at each of these.
TEST(TDistProb, FarTailsOfEveryDegreesOfFreedomToTheLastDigit) {
  struct Case { double T, DF, Expected; } const Cases[] = {
      {1.7556297434886176e+143, 2.0665974924257045, 4.893165810838711e-297},  // 4.8931658108387108e-297
      {9.031762795011353e+56, 4.070160983306461, 4.9105030279037395e-232},    // 4.91050302790373966e-232
      {539240973763.71515, 23.13726438024467, 1.802704376774206e-257},        // 1.80270437677420597e-257
      {62799866849.38658, 24.292623880026632, 2.638513627428248e-247},        // 2.63851362742824815e-247
      {314996863.13436234, 32.68986491016578, 6.093690032665065e-255},        // 6.09369003266506444e-255
      {29139.04940226875, 60.015915601093084, 1.356855257226419e-216},        // 1.35685525722641906e-216
      {44296.86820211557, 80.5067967256552, 1.987342742272604e-299},          // 1.98734274227260399e-299
      {1234.238836714957, 130.1311351995595, 6.708345520793705e-267},         // 6.70834552079370554e-267
      {618.7124943692628, 170.13473265579356, 2.027791662918543e-287},        // 2.02779166291854287e-287
      {84.87867234868308, 275.28078736899886, 9.947728228113039e-200},        // 9.94772822811303879e-200
      {170.28622890902886, 293.25675204147575, 1.5431974688091047e-295},      // 1.54319746880910466e-295
      {141.41120513228827, 107.71201343247067, 1.8878101562679972e-124},  // 1.88781015626799728e-124
      {88.54335754245065, 461.6071258277111, 4.4544159436789615e-292},    // 8.90883188735792358e-292 / 2
      {27.427261545818524, 1033.9848197334577, 3.416384138879949e-125},   // 3.41638413887994906e-125
      {37.06079991168683, 1933.9190671915894, 6.265611931852485e-228},    // 1.25312238637049698e-227 / 2
      {34.23858614559389, 3059.946154303775, 4.2836142725774673e-218},    // 4.28361427257746737e-218
      {26.289498126689217, 11452.388529195085, 2.9428921466427776e-148},  // 5.88578429328555531e-148 / 2
      {33.27952976053803, 40773.90195890597, 6.251682905214747e-240},     // 6.25168290521474717e-240
      {29.063495834262028, 99029.64778688566, 3.1284250340896863e-185},   // 3.1284250340896862e-185
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(TDistProb(C.T, C.DF, One, Upper, S), C.Expected) << C.T << " at DF " << C.DF;
    EXPECT_EQ(TDistProb(-C.T, C.DF, One, Lower, S), C.Expected) << C.T << " at DF " << C.DF;
    EXPECT_EQ(TDistProb(C.T, C.DF, Two, Upper, S), 2.0 * C.Expected) << C.T << " at DF " << C.DF;
    EXPECT_EQ(S, qxpsOk);
  }
}

// From DF = 2^22 on a |t| beyond 1.3e154 (t^2 beyond the doubles) still took the far tail's exact
// exponent, whose pair squared t as a double: the square overflowed and the pair's log read past
// its table (a crash). There P(T > |t|) < (DF / t^2)^(DF/2) (by hand) lies far below the least
// double: 0, its complement 1, on either side and either way of counting the tails.
TEST(TDistProb, BeyondTheDoublesSquareAtLargeDF) {
  struct Case { double T, DF; } const Cases[] = {{2e154, 1.5e8}, {-1.5e154, 1e9}, {3e156, 1e12}, {1.4e154, 2e7}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.T << " at DF " << C.DF);
    const bool Positive = C.T > 0.0;
    std::uint16_t S = 99;
    EXPECT_EQ(TDistProb(C.T, C.DF, One, Upper, S), Positive ? 0.0 : 1.0);
    EXPECT_EQ(TDistProb(C.T, C.DF, One, Lower, S), Positive ? 1.0 : 0.0);
    EXPECT_EQ(TDistProb(C.T, C.DF, Two, Upper, S), 0.0);
    EXPECT_EQ(TDistProb(C.T, C.DF, Two, Lower, S), 1.0);
    EXPECT_EQ(S, qxpsOk);
  }
}

// Far beta tails of a shape below 20 or far below the other (P = 1e-148 to 1e-299): the double
// nearest each tail (mpmath, 2F1 at 50 digits). The term of the small variable, A ln x or
// B ln(1 - x) up to 700, had kept its extended log's rounding times itself: 0.67 to 1.16 ulps off
// at each of these.
TEST(BetaProb, FarTailsOfASmallShapeToTheLastDigit) {
  struct Case { double X, A, B; TqxTail Tail; double Expected; } const Cases[] = {
      {1.3677168609750997e-28, 9.837580523354104, 1.1179677086177118, Lower, 1.0726667741505821e-274},
      // 1.07266677415058208e-274
      {7.48666296465816e-236, 1.272786277636643, 2.580138802366485, Lower, 1.6816951232422286e-299},
      // 1.68169512324222857e-299
      {2.188777631559653e-56, 3.856341031793063, 7.459764378371074, Lower, 5.2009993331711926e-213},
      // 5.20099933317119243e-213
      {5.719165772419584e-65, 2.6594898438770285, 4.373899111865903, Lower, 2.764225031620428e-170},
      // 2.76422503162042808e-170
      {0.9790029961898999, 0.6060074807045056, 161.75616803061754, Upper, 3.653023230084171e-273},
      // 3.65302323008417106e-273
      {0.9999999781219937, 1.5932184665650062, 21.297389118456902, Upper, 5.1154927763120194e-163},
      // 5.11549277631201924e-163
      {1.2956432051700492e-98, 2.425737183824283, 118.79160002712416, Lower, 1.2687991022347576e-233},
      // 1.26879910223475752e-233
      // By the expansion in incomplete gammas of a large shape and a small one (below 20 and from 20
      // on), whose exponent T (-ln x) and B ln u had kept their roundings times themselves.
      {0.016302090280405433, 4.353713622727086, 26158.46254039789, Upper, 1.3152484074731709e-179},
      // 1.31524840747317082e-179
      {0.025624402419547117, 0.5224987567087636, 24645.51959723408, Upper, 3.8798273252774847e-280},
      // 3.87982732527748455e-280
      {0.9692670518273764, 12853.598880170002, 15.814876076773883, Lower, 2.1961775740180077e-148},
      // 2.19617757401800761e-148
      {0.047976991425918186, 362.5959931656508, 28215.130341966727, Upper, 2.1265320522846973e-239},
      // 2.12653205228469737e-239
      {0.9780783912697202, 39242.75707456981, 90.25706287710379, Lower, 3.499651108102505e-253},
      // 3.49965110810250505e-253
      {0.01444715038128553, 124.8817756156027, 73432.61011522061, Upper, 7.833718773642997e-297},
      // 7.83371877364299719e-297
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(BetaProb(C.X, C.A, C.B, C.Tail, S), C.Expected) << C.X << " (" << C.A << ", " << C.B << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

// Roots of shapes from 0.0015 to 0.005 by the power law, the double nearest each root (mpmath,
// the incomplete beta's continued fraction at 90 digits: the root lies between the double's
// midpoints with its neighbours). The law's constant ln a + ln B(a, b), whose parts reach ln(1 / a),
// had put 5 to 26 ulps into these roots.
TEST(BetaQuantile, PowerLawRootsOfASmallShape) {
  struct Case { bool F; double P, A, B; TqxTail Tail; double Root; } const Cases[] = {
      {false, 0.8808894986694512, 0.003531144514814872, 19.165760120831973, Upper, 0x1.911836caddf73p-875},
      {false, 0.4134952138475069, 0.0015154117210549798, 16.287150950755333, Lower, 0x1.5ecdae6795a79p-846},
      {false, 0.705567191264583, 0.0017415741331221505, 18.325155965359016, Upper, 0x1.1a8d8296fca2cp-1018},
      {true, 0.5123995763174742, 33.58844138936498, 0.005003616623849779, Lower, 0x1.430b885bef8c8p+406},
      {true, 0.1535853044522476, 0.28861773872814117, 0.00046358712848168173, Lower, 0x1.d5207384c8582p+1018},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    SCOPED_TRACE(testing::Message() << C.P << " (" << C.A << ", " << C.B << ")");
    const double Q = C.F ? FDistQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S) : BetaQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S);
    ExpectUlps(Q, C.Root, 1.0);
    EXPECT_EQ(S, 0);
  }
}

// The small tail of a law with a shape below 1/16 (chi-square DF/2, F's and t's halves), where the
// other tail is near 1: each the double nearest mpmath's (the incomplete gamma and beta at 50
// digits). As 1 minus the other tail it had kept that one's rounding: 5 to 240 ulps off.
TEST(SmallShapeProbabilities, TheSmallTailToTheLastDigit) {
  struct Case { char Law; double X, A, B; TqxTail Tail; double Expected; } const Cases[] = {
      {'c', 1.9132510499500803, 0.00014802736595997766, 0, Upper, 0x1.252548fad0d04p-16},
      {'c', 7.733647582177469e-08, 1.0330801046464152e-05, 0, Upper, 0x1.6544720fb4cdfp-14},
      {'b', 0.9999999999494009, 0.502724143290006, 5.989879251008013e-05, Lower, 0x1.89830110f4d40p-10},
      {'b', 0.999999999998933, 5.259509893929403, 1.14344474475317e-05, Lower, 0x1.30d2727f6df42p-12},
      {'f', 2356656379389.994, 0.6881037426634917, 4.1763744200812316e-05, Lower, 0x1.bcd331f5c365fp-11},
      {'f', 6.586380282013371, 4.4312256014763305, 5.652638264506993e-05, Lower, 0x1.64495c2257cfbp-12},
      {'t', 267223781791.0224, 3.083040933890337e-05, 0, Lower, 0x1.04186388d5bf7p-10},  // P(|T| <= t)
      {'t', 38355035.35685332, 5.633217505162231e-05, 0, Lower, 0x1.54208081cd7b9p-10},
      // Stirling's series for B + A and B apart had left each one's rounding (2e-22) in
      // ln(A B(A, B)), and so in these tails of order A: 5 and 2 ulps.
      {'b', 0.9355902004794722, 6.644820303252679, 1.3516661022357616e-06, Lower, 0x1.f20c5ac7ee3dbp-21},
      {'b', 0.022704860065071095, 1.4307805657018086e-06, 11.364300784266273, Upper, 0x1.9187320a13935p-20},
      // The expansion of a large shape against a small one took ln Gamma(1 + b) with 1 + b rounded,
      // which dropped a small b's last bits: 89 and 106 ulps.
      {'b', 0.0014758744981194318, 3.7377629052788814e-06, 461.1087169314757, Upper, 0x1.85624c785efaap-20},
      {'b', 0.09117712832366877, 5.003313918982596e-06, 10.480041017620678, Upper, 0x1.3df6f50c55fa2p-20},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double V = C.Law == 'c'   ? ChiSqrProb(C.X, C.A, C.Tail, S)
                     : C.Law == 'b' ? BetaProb(C.X, C.A, C.B, C.Tail, S)
                     : C.Law == 'f' ? FDistProb(C.X, C.A, C.B, C.Tail, S)
                                    : TDistProb(C.X, C.A, Two, C.Tail, S);
    EXPECT_EQ(V, C.Expected) << C.Law << " " << C.X << " (" << C.A << ", " << C.B << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

// Chi-square, beta and F quantiles at a shape below 1/16 (chi-square DF/2, F's halves), within an
// ulp of mpmath's root (the incomplete gamma and beta at 60 digits; each row's double the nearest,
// within 0.4 ulp). The root divides the tail's rounding by that shape (the extended format's
// rounding, at 2.6e-5, by itself a third of an ulp): the other tail as 1 minus one near 1, and the
// power law's constant from ln a and ln Gamma(a) or ln B apart, had left 5 to 250 ulps.
TEST(SmallShapeQuantiles, TheDoubleNearestTheRoot) {
  struct Case { char Law; double P, A, B; TqxTail Tail; double Root; } const Cases[] = {
      {'c', 0.9908745633660052, 6.882505673523975e-05, 0, Lower, 0x1.ca6337139d69fp-385},
      {'c', 0.009628834628514606, 0.0010181889553777493, 0, Upper, 0x1.ae3e66cd5426ap-28},
      {'b', 0.9879069134148444, 2.6413101710194496e-05, 0.002383367476105437, Lower, 0x1.5818a718b03e4p-63},
      {'b', 0.9274447824352584, 0.00121362861022323, 0.01725496885411283, Lower, 0x1.29e8593e20486p-9},
      {'b', 0.1314080785252374, 0.017431748881536775, 2.21518040834696, Upper, 0x1.a6a7d6fddb50cp-14},
      {'f', 0.9903947921421091, 2.2518695069329744, 8.515647609241271e-05, Upper, 0x1.87b3941bef851p+312},
      {'f', 0.0003967479468070092, 2.2193986734906066e-05, 0.0733560743135721, Upper, 0x1.44c6ada8e4270p-1},
      {'f', 0.9978518378287121, 0.06075008376152382, 0.00010913947410725791, Upper, 0x1.4641a2385396dp+0},
      // A small shape beside a large one (the series had not served there: 12 and 15 ulps).
      {'b', 0.2392749095845715, 0.0003907842863672953, 1485.6409194925573, Upper, 0x1.fb9e417d0b426p-1022},
      {'f', 0.2498633902714492, 32383.75641043781, 0.0009205551553662575, Lower, 0x1.d98e84c67b20ep+890},
      // (That expansion's tail at a shape near 1e-6, through ln Gamma(1 + b): 115 ulps.)
      {'b', 1.127815085984355e-06, 2.507770945872939e-06, 21.875480561882654, Upper, 0x1.c93f30da7b6c1p-6},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double Q = C.Law == 'c'   ? ChiSqrQuantile(C.P, C.A, 1e-14, C.Tail, S)
                     : C.Law == 'b' ? BetaQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S)
                                    : FDistQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S);
    SCOPED_TRACE(testing::Message() << C.Law << " " << C.P << " (" << C.A << ", " << C.B << ")");
    ExpectUlps(Q, C.Root, 1.0);
    EXPECT_EQ(S, qxpsOk);
  }
}

// Beta and F quantiles where both shapes lie far below 1/16 (F's halves), within an ulp of
// mpmath's root (the incomplete beta at 90 digits, Newton's steps on its log to 1e-70; each row's
// double the nearest, within 0.5 ulp). At the root ln P and ln(A B(A, B)) are each of order 1 and
// cancel to A ln x, so that each one's rounding in the extended format, divided by A, had left 30
// to 270 ulps; one small shape beside 1/2 kept Stirling's series' rounding (3 ulps). The medians
// of equal shapes are 1/2 and 1 exactly: there the density, about 2 A, divides the tail's rounding
// (up to 1446 ulps).
TEST(BetaQuantile, BothShapesFarBelowOne) {
  struct Case { char Law; double P, A, B; TqxTail Tail; double Root; } const Cases[] = {
      {'b', 0.5652031379151815, 1e-06, 1.3e-06, Lower, 0x1.88fbd90d0e4a0p-37},
      {'b', 0.4347892785745518, 1e-06, 1.3e-06, Upper, 0x1.f74d93ff862a0p-18},
      {'b', 0.5649767914451436, 1e-06, 1.3e-06, Lower, 0x1.add4a6c03bdbdp-615},
      {'b', 0.2412021923588498, 2.2e-05, 7e-06, Lower, 0x1.d1cbca30191fcp-49},
      {'b', 0.7601785957659529, 2.2e-05, 7e-06, Upper, 0x1.4d9ac39210ff8p-425},
      {'f', 0.5552455033070165, 2.4e-06, 3e-06, Lower, 0x1.1fb025eff0bbep-671},
      {'f', 0.4444625178323293, 2.4e-06, 3e-06, Upper, 0x1.280d5c621e500p-39},
      {'f', 0.2590754470900407, 4e-05, 1.4e-05, Lower, 0x1.4090634a11958p-53},
      {'b', 0.99956960212152346, 1e-06, 0.5, Lower, 0x1.e8eb2516ae887p-620},
      {'b', 0.5, 1e-06, 1e-06, Upper, 0.5},
      {'b', 0.5, 1e-05, 1e-05, Lower, 0.5},
      {'f', 0.5, 2e-06, 2e-06, Lower, 1.0},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double Q = C.Law == 'b' ? BetaQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S)
                                  : FDistQuantile(C.P, C.A, C.B, 1e-14, C.Tail, S);
    SCOPED_TRACE(testing::Message() << C.Law << " " << C.P << " (" << C.A << ", " << C.B << ")");
    ExpectUlps(Q, C.Root, 1.0);
    EXPECT_EQ(S, qxpsOk);
  }
}

// ---- Accuracy against high-precision references ---------------------------------------------

// Expected values: mpmath at 40 digits (betainc / gammainc, regularized; the quantiles by bisection
// of those). Exact and Series: 1e-12 relative (Series rows go through the routines' own series or
// continued fractions, which run to Double precision). Complement:
// the tail is 1 minus a value near 1 (status 2005), so only absolute accuracy survives: 2e-13.
enum class TAcc : std::uint8_t { Exact, Series, Complement };

struct TAccCase {
  enum class F : std::uint8_t { FProb, BetaP, TOne, TTwo, ChiSq, Gamma, QChiSq, QF, QBeta, QTOne, QTTwo } Fn;
  double X, P1, P2;  // the variable (or the probability of a quantile) and the parameters
  TqxTail Tail;
  double Expected;
  TAcc Acc;
};

double Evaluate(const TAccCase& C, std::uint16_t& S) {
  using F = TAccCase::F;
  constexpr double Tol = 1e-14;
  switch (C.Fn) {
    case F::FProb: return FDistProb(C.X, C.P1, C.P2, C.Tail, S);
    case F::BetaP: return BetaProb(C.X, C.P1, C.P2, C.Tail, S);
    case F::TOne: return TDistProb(C.X, C.P1, One, C.Tail, S);
    case F::TTwo: return TDistProb(C.X, C.P1, Two, C.Tail, S);
    case F::ChiSq: return ChiSqrProb(C.X, C.P1, C.Tail, S);
    case F::Gamma: return IncompleteGammaProb(C.X, C.P1, std::lgamma(C.P1), C.Tail, S);
    case F::QChiSq: return ChiSqrQuantile(C.X, C.P1, Tol, C.Tail, S);
    case F::QF: return FDistQuantile(C.X, C.P1, C.P2, Tol, C.Tail, S);
    case F::QBeta: return BetaQuantile(C.X, C.P1, C.P2, Tol, C.Tail, S);
    case F::QTOne: return TDistQuantile(C.X, C.P1, Tol, C.Tail, One, S);
    case F::QTTwo: return TDistQuantile(C.X, C.P1, Tol, C.Tail, Two, S);
  }
  return MissValue;
}

TEST(Accuracy, TailsAndQuantilesAgainstMpmath) {
  using F = TAccCase::F;
  using enum TAcc;
  // F (3, 20) at 5.3333 is Roy's largest-root test of MultivariateTestTable.
  const TAccCase Cases[] = {
      {F::FProb, 0.5, 3, 20, Lower, 0.31348138716359702, Exact},
      {F::FProb, 0.5, 3, 20, Upper, 0.68651861283640298, Exact},
      {F::FProb, 1, 3, 20, Lower, 0.58674808593753998, Exact},
      {F::FProb, 1, 3, 20, Upper, 0.41325191406246002, Exact},
      {F::FProb, 2, 3, 20, Lower, 0.85356119691337847, Exact},
      {F::FProb, 2, 3, 20, Upper, 0.14643880308662153, Exact},
      {F::FProb, 3.0983912121407795, 3, 20, Lower, 0.94999999999999997, Exact},
      {F::FProb, 3.0983912121407795, 3, 20, Upper, 0.050000000000000028, Exact},
      {F::FProb, 5.333333333333333, 3, 20, Lower, 0.99271668230580657, Exact},
      {F::FProb, 5.333333333333333, 3, 20, Upper, 0.0072833176941934347, Complement},
      {F::FProb, 10, 3, 20, Lower, 0.99969059453648559, Exact},
      {F::FProb, 10, 3, 20, Upper, 0.00030940546351440708, Series},
      {F::FProb, 40, 3, 20, Lower, 0.99999998778145214, Exact},
      {F::FProb, 40, 3, 20, Upper, 1.2218547857294498e-8, Exact},
      {F::FProb, 0.05, 1, 1, Lower, 0.14004869609310203, Exact},
      {F::FProb, 0.05, 1, 1, Upper, 0.85995130390689797, Exact},
      {F::FProb, 1, 1, 1, Lower, 0.5, Series},
      {F::FProb, 1, 1, 1, Upper, 0.5, Series},
      {F::FProb, 100, 1, 1, Lower, 0.93654896513889286, Exact},
      {F::FProb, 100, 1, 1, Upper, 0.063451034861107139, Exact},
      {F::FProb, 0.7, 50, 200, Lower, 0.068210459473762712, Exact},
      {F::FProb, 0.7, 50, 200, Upper, 0.93178954052623729, Exact},
      {F::FProb, 1.5, 50, 200, Lower, 0.97290546295513252, Exact},
      {F::FProb, 1.5, 50, 200, Upper, 0.027094537044867479, Complement},
      {F::FProb, 2, 50, 200, Lower, 0.99958326000605185, Exact},
      {F::FProb, 2, 50, 200, Upper, 0.00041673999394815418, Complement},

      {F::BetaP, 0.001, 0.5, 0.5, Lower, 0.020135041633377491, Exact},
      {F::BetaP, 0.001, 0.5, 0.5, Upper, 0.97986495836662251, Exact},
      {F::BetaP, 0.1, 0.5, 0.5, Lower, 0.20483276469913346, Series},
      {F::BetaP, 0.1, 0.5, 0.5, Upper, 0.79516723530086654, Exact},
      {F::BetaP, 0.95, 0.5, 0.5, Lower, 0.85643370687129366, Exact},
      {F::BetaP, 0.95, 0.5, 0.5, Upper, 0.14356629312870634, Exact},
      {F::BetaP, 0.05, 2, 3, Lower, 0.014018750000000002, Exact},
      {F::BetaP, 0.05, 2, 3, Upper, 0.98598125, Exact},
      {F::BetaP, 0.6, 2, 3, Lower, 0.82079999999999997, Exact},
      {F::BetaP, 0.6, 2, 3, Upper, 0.17920000000000003, Exact},
      {F::BetaP, 0.9, 2, 3, Lower, 0.9963, Exact},
      {F::BetaP, 0.9, 2, 3, Upper, 0.0036999999999999976, Exact},
      {F::BetaP, 0.2, 30, 40, Lower, 8.1435006545699112e-6, Exact},
      {F::BetaP, 0.2, 30, 40, Upper, 0.99999185649934543, Exact},
      {F::BetaP, 0.3, 30, 40, Lower, 0.012126160623329712, Exact},
      {F::BetaP, 0.3, 30, 40, Upper, 0.98787383937667029, Exact},
      {F::BetaP, 0.45, 30, 40, Lower, 0.64474800855856811, Exact},
      {F::BetaP, 0.45, 30, 40, Upper, 0.35525199144143189, Exact},
      {F::BetaP, 0.55, 30, 40, Lower, 0.97931548997374646, Exact},
      {F::BetaP, 0.55, 30, 40, Upper, 0.020684510026253544, Exact},

      {F::TOne, 0.5, 1, 0, Upper, 0.35241638234956673, Series},

      {F::TTwo, 0.5, 1, 0, Upper, 0.70483276469913345, Series},

      {F::TOne, 2, 1, 0, Upper, 0.14758361765043327, Series},

      {F::TTwo, 2, 1, 0, Upper, 0.29516723530086655, Series},

      {F::TOne, 4, 1, 0, Upper, 0.077979130377369325, Series},

      {F::TTwo, 4, 1, 0, Upper, 0.15595826075473865, Series},

      {F::TOne, -2, 1, 0, Lower, 0.14758361765043327, Series},
      {F::TOne, 0.5, 5, 0, Upper, 0.3191494358204645, Exact},

      {F::TTwo, 0.5, 5, 0, Upper, 0.63829887164092901, Exact},

      {F::TOne, 2, 5, 0, Upper, 0.050969739414929178, Series},

      {F::TTwo, 2, 5, 0, Upper, 0.10193947882985836, Series},

      {F::TOne, 4, 5, 0, Upper, 0.0051617077404157269, Series},

      {F::TTwo, 4, 5, 0, Upper, 0.010323415480831454, Series},

      {F::TOne, -2, 5, 0, Lower, 0.050969739414929178, Series},
      {F::TOne, 0.5, 30, 0, Upper, 0.31036150244256364, Exact},

      {F::TTwo, 0.5, 30, 0, Upper, 0.62072300488512729, Exact},

      {F::TOne, 2, 30, 0, Upper, 0.027312522481491552, Exact},

      {F::TTwo, 2, 30, 0, Upper, 0.054625044962983104, Exact},

      {F::TOne, 4, 30, 0, Upper, 0.00019092281804187842, Complement},

      {F::TTwo, 4, 30, 0, Upper, 0.00038184563608375684, Complement},

      {F::TOne, -2, 30, 0, Lower, 0.027312522481491552, Exact},

      {F::ChiSq, 0.01, 1, 0, Lower, 0.079655674554057964, Exact},
      {F::ChiSq, 0.01, 1, 0, Upper, 0.92034432544594204, Exact},
      {F::ChiSq, 0.5, 1, 0, Lower, 0.52049987781304654, Exact},
      {F::ChiSq, 0.5, 1, 0, Upper, 0.47950012218695346, Exact},
      {F::ChiSq, 3.84, 1, 0, Lower, 0.9499564787512949, Series},
      {F::ChiSq, 3.84, 1, 0, Upper, 0.050043521248705103, Series},
      {F::ChiSq, 2, 10, 0, Lower, 0.0036598468273437123, Series},
      {F::ChiSq, 2, 10, 0, Upper, 0.99634015317265629, Exact},
      {F::ChiSq, 9.34, 10, 0, Lower, 0.49983119682653089, Series},
      {F::ChiSq, 9.34, 10, 0, Upper, 0.50016880317346911, Series},
      {F::ChiSq, 30, 10, 0, Lower, 0.9991433587892247, Exact},
      {F::ChiSq, 30, 10, 0, Upper, 0.00085664121077530039, Exact},
      {F::ChiSq, 70, 100, 0, Lower, 0.0098455024764085416, Series},
      {F::ChiSq, 70, 100, 0, Upper, 0.99015449752359146, Exact},
      {F::ChiSq, 99.3, 100, 0, Lower, 0.4990333591702256, Series},
      {F::ChiSq, 99.3, 100, 0, Upper, 0.5009666408297744, Series},
      {F::ChiSq, 124.3, 100, 0, Lower, 0.9497336016998416, Series},
      {F::ChiSq, 124.3, 100, 0, Upper, 0.050266398300158396, Series},
      {F::ChiSq, 200, 100, 0, Lower, 0.99999998821549928, Exact},
      {F::ChiSq, 200, 100, 0, Upper, 1.1784500720979422e-8, Series},

      {F::Gamma, 0.3, 0.5, 0, Lower, 0.56142197391900014, Exact},
      {F::Gamma, 0.3, 0.5, 0, Upper, 0.43857802608099986, Exact},
      {F::Gamma, 2, 0.5, 0, Lower, 0.95449973610364159, Series},
      {F::Gamma, 2, 0.5, 0, Upper, 0.045500263896358414, Series},
      {F::Gamma, 1, 5, 0, Lower, 0.0036598468273437123, Series},
      {F::Gamma, 1, 5, 0, Upper, 0.99634015317265629, Exact},
      {F::Gamma, 8, 5, 0, Lower, 0.90036759951295398, Exact},
      {F::Gamma, 8, 5, 0, Upper, 0.099632400487046016, Exact},
      {F::Gamma, 35, 50, 0, Lower, 0.0098455024764085416, Series},
      {F::Gamma, 35, 50, 0, Upper, 0.99015449752359146, Exact},
      {F::Gamma, 60, 50, 0, Lower, 0.91559331890630817, Series},
      {F::Gamma, 60, 50, 0, Upper, 0.08440668109369183, Series},

      {F::QChiSq, 0.01, 1, 0, Lower, 0.00015708785790970198, Exact},
      {F::QChiSq, 0.01, 1, 0, Upper, 6.6348966010212151, Series},
      {F::QChiSq, 0.5, 1, 0, Lower, 0.45493642311957275, Series},
      {F::QChiSq, 0.01, 10, 0, Lower, 2.5582121601872061, Series},
      {F::QChiSq, 0.01, 10, 0, Upper, 23.20925115895436, Exact},
      {F::QChiSq, 0.5, 10, 0, Lower, 9.3418177655919674, Series},
      {F::QChiSq, 0.01, 100, 0, Lower, 70.064894925399799, Series},
      {F::QChiSq, 0.01, 100, 0, Upper, 135.80672317102678, Exact},
      {F::QChiSq, 0.5, 100, 0, Lower, 99.334129235988456, Series},

      {F::QF, 0.01, 3, 20, Lower, 0.037467510268430768, Exact},
      {F::QF, 0.01, 3, 20, Upper, 4.9381933823105389, Exact},
      {F::QF, 0.5, 3, 20, Lower, 0.81621270843364538, Exact},
      {F::QF, 0.01, 1, 1, Lower, 0.00024678070282409453, Exact},
      {F::QF, 0.01, 1, 1, Upper, 4052.180695476829, Exact},
      {F::QF, 0.5, 1, 1, Lower, 1.0, Exact},
      {F::QF, 0.01, 50, 200, Lower, 0.56924554172886446, Exact},
      {F::QF, 0.01, 50, 200, Upper, 1.6294898417037624, Exact},
      {F::QF, 0.5, 50, 200, Lower, 0.98999916294893847, Exact},

      {F::QBeta, 0.01, 0.5, 0.5, Lower, 0.00024671981713422151, Exact},
      {F::QBeta, 0.01, 0.5, 0.5, Upper, 0.99975328018286578, Exact},
      {F::QBeta, 0.5, 0.5, 0.5, Lower, 0.5, Exact},
      {F::QBeta, 0.01, 2, 3, Lower, 0.041998635621700715, Exact},
      {F::QBeta, 0.01, 2, 3, Upper, 0.85913245730545402, Exact},
      {F::QBeta, 0.5, 2, 3, Lower, 0.38572756813238955, Exact},
      {F::QBeta, 0.01, 30, 40, Lower, 0.2961130991964492, Exact},
      {F::QBeta, 0.01, 30, 40, Upper, 0.56698855227506192, Exact},
      {F::QBeta, 0.5, 30, 40, Lower, 0.42788733600559369, Exact},

      {F::QTTwo, 0.01, 1, 0, Upper, 63.65674116287158, Exact},
      {F::QTTwo, 0.05, 1, 0, Upper, 12.706204736174704, Exact},

      {F::QTOne, 0.01, 1, 0, Lower, -31.820515953773957, Exact},

      {F::QTTwo, 0.01, 5, 0, Upper, 4.0321429835552281, Series},
      {F::QTTwo, 0.05, 5, 0, Upper, 2.5705818356363155, Series},

      {F::QTOne, 0.01, 5, 0, Lower, -3.3649299989072186, Series},

      {F::QTTwo, 0.01, 30, 0, Upper, 2.7499956535672253, Exact},
      {F::QTTwo, 0.05, 30, 0, Upper, 2.0422724563012383, Exact},

      {F::QTOne, 0.01, 30, 0, Lower, -2.4572615424005914, Exact},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double Actual = Evaluate(C, S);
    const double Allowed = C.Acc == Complement ? 2e-13 : 1e-12 * std::fabs(C.Expected);
    EXPECT_NEAR(Actual, C.Expected, Allowed)
        << "function " << static_cast<int>(C.Fn) << " at " << C.X << " (" << C.P1 << ", " << C.P2 << ") tail "
        << static_cast<int>(C.Tail) << ", status " << S;
  }
}

// ---- Tails to the last digit ----------------------------------------------------------------

TEST(ExactTails, SmallPValuesAreNeverSnappedAndTheirComplementsAreExact) {
  const double E = 1e-13;
  std::uint16_t S = 99;
  // R: pchisq(1, 25): was snapped to 0.
  ExpectRel(ChiSqrProb(1, 25, Lower, S), 6.3560983166287363e-14, E);
  EXPECT_NEAR(ChiSqrProb(1, 25, Upper, S), 1.0 - 6.3560983166287363e-14, 1e-16);
  // R: 2 * pt(-21.350692477679264, 36): a regression slope's t test, was snapped to 0.
  ExpectRel(TDistProb(-21.350692477679264, 36, Two, Upper, S), 4.9751286408189365e-22, E);
  EXPECT_EQ(TDistProb(-21.350692477679264, 36, Two, Lower, S), 1.0);  // 1 - 5e-22 rounds to 1
  // R: pt(6, 1000, lower.tail = FALSE): the small upper tail computed directly, no remark.
  ExpectRel(TDistProb(6, 1000, One, Upper, S), 1.3776845866887376e-9, E);
  EXPECT_EQ(S, 0);
  EXPECT_NEAR(TDistProb(6, 1000, One, Lower, S), 1.0 - 1.3776845866887376e-9, 1e-16);
  // R: pbeta(0.01, 30, 1971, lower.tail = FALSE): the exact fraction, not Peizer-Pratt.
  ExpectRel(BetaProb(0.01, 30, 1971, Upper, S), 0.97874382859593467, E);
  EXPECT_EQ(S, 0);
  ExpectRel(BetaProb(0.01, 30, 1971, Lower, S), 0.021256171404065299, E);  // R: pbeta(0.01, 30, 1971)
  // mpmath: 1 - exp(-1), with the public log-gamma (exactly 0 at 1).
  ExpectRel(IncompleteGammaProb(1, 1, LnGamma(1), Lower, S), 0.63212055882855767840, E);
}

// Both tails of each distribution at points whose small tail lies between 1e-300 and 1/2; expected
// values from R 4.2.2 (pchisq, pbeta, pf, pt with lower.tail = TRUE / FALSE; the two-sided t tails
// 2 * pt(-|t|, df) and pbeta(t^2 / (df + t^2), 1/2, df/2)), except nine beta and F tails and the
// t at -1e300, where R is off in its 13th to 15th digit: there mpmath betainc at 50 digits (or 80,
// of the smaller tail). A zero or one only where the reference is one (the true tail underflows or
// rounds to it).
TEST(ExactTails, TableAgainstR) {
  enum class F : std::uint8_t { Chi, Beta, FDist, TOne, TTwo };
  struct Case { F Fn; double X, P1, P2, Lower, Upper; } const Cases[] = {
      {F::Chi, 1, 25, 0, 6.3560983166287363e-14, 0.99999999999993638},
      {F::Chi, 1e-3, 10, 0, 2.6030818297031978e-19, 1},
      {F::Chi, 5, 100, 0, 2.2386989282288958e-46, 1},
      {F::Chi, 300, 1000, 0, 9.3201305323642512e-112, 1},
      {F::Chi, 50, 10, 0, 0.99999973309165746, 2.6690834249044957e-07},
      {F::Chi, 200, 100, 0, 0.99999998821549929, 1.178450072097942e-08},
      {F::Chi, 1300, 1000, 0, 0.99999999961102637, 3.8897364994868516e-10},
      {F::Chi, 2600, 1000, 0, 1, 1.2515331340275108e-142},
      {F::Chi, 1300, 1, 0, 1, 1.1303728441492744e-284},
      {F::Chi, 9.34, 10, 0, 0.49983119682653054, 0.50016880317346946},
      {F::Chi, 101500, 1e5, 0, 0.99957954502873037, 0.00042045497126965732},
      {F::Beta, 0.001, 2, 3, 5.9920030000000003e-06, 0.999994007997},
      {F::Beta, 0.999, 2, 3, 0.99999999600299994, 3.9970000000000106475e-09},  // mpmath (R: ...0225e-09)
      {F::Beta, 0.1, 50, 50, 3.2321822349737531364e-24, 1},  // mpmath (R: ...7852e-24)
      {F::Beta, 0.9, 50, 50, 1, 3.2321822349737130472e-24},  // mpmath (R: ...7389e-24)
      {F::Beta, 0.5, 500, 500, 0.5, 0.5},  // by symmetry (R: 0.49999999999999994)
      {F::Beta, 1e-100, 3, 5, 3.5000000000000002099e-299, 1},  // mpmath (R: 3.4999999999995691e-299)
      {F::Beta, 0.3, 2000, 3000, 2.5269670383281730999e-51, 1},  // mpmath (R: ...80855e-51)
      {F::Beta, 0.45, 2000, 3000, 0.99999999999952827, 4.7172311417818865953e-13},  // mpmath (R: ...19347e-13)
      {F::Beta, 0.2, 0.5, 0.5, 0.29516723530086642, 0.70483276469913358},
      {F::Beta, 1e-10, 0.5, 200, 0.00015947720679730627, 0.99984052279320268},
      {F::Beta, 0.999, 0.5, 200, 1, 0},  // the upper tail is about 1e-600
      {F::Beta, 0.75, 40, 7.5, 0.052567497395455194, 0.94743250260454481},
      {F::Beta, 0.02, 1, 1e4, 1, 1.8228751517177825756e-88},  // exactly 0.98^10000 (R: ...77736e-88)
      {F::FDist, 1e-10, 3, 20, 1.4330573207659283e-15, 0.99999999999999856},
      {F::FDist, 40, 3, 20, 0.99999998778145216, 1.2218547857294473e-08},
      {F::FDist, 1000, 5, 50, 1, 7.7757563905979710999e-49},  // mpmath (R: ...78946e-49)
      {F::FDist, 0.5, 1000, 1000, 9.960028532774174506e-28, 1},  // mpmath (R: ...39342e-28)
      {F::FDist, 1.2, 1000, 1000, 0.99801190586985034, 0.0019880941301496590989},  // mpmath (R: ...96408)
      {F::FDist, 1e5, 2, 2, 0.99999000009999905, 9.9999000009999857e-06},
      {F::FDist, 0.001, 10, 4, 5.7746534231777332e-13, 0.99999999999942246},
      {F::FDist, 3.5, 7, 12, 0.97231260273172126, 0.027687397268278749},
      // (1 + 2 F)^-1/2 by hand: the odds of the beta variable, 1e308, once read the log's table
      // outside its rows.
      {F::FDist, 5e307, 2, 1, 1, 9.9999999999999999451e-155},
      {F::TOne, 6, 1000, 0, 0.99999999862231537, 1.3776845866887376e-09},
      {F::TOne, -21.350692477679264, 36, 0, 2.4875643204094682e-22, 1},
      {F::TOne, -40, 5, 0, 9.2059810858864758e-08, 0.99999990794018911},
      {F::TOne, -1e300, 1, 0, 3.1830988618379065482e-301, 1},  // mpmath, 1 / (pi 1e300) (R: ...77598e-301)
      {F::TOne, 50, 30, 0, 1, 9.3577088296114218e-31},
      {F::TOne, 1e-10, 10, 0, 0.50000000003891087, 0.49999999996108913},
      {F::TOne, -3, 2.5, 0, 0.036288047774515921, 0.963711952225484},
      {F::TOne, 5, 1e5, 0, 0.99999971286491607, 2.8713508393208238e-07},
      {F::TOne, 0.7, 3, 0, 0.7328365008476182, 0.2671634991523818},
      {F::TOne, -1e20, 2, 0, 4.9999999999999996e-41, 1},
      {F::TOne, 12, 300, 0, 1, 1.1595623768080569e-27},
      // Two-sided: Lower is P(|T| <= |t|), Upper is P(|T| > |t|).
      {F::TTwo, 6, 1000, 0, 0.99999999724463084, 2.7553691733774752e-09},
      {F::TTwo, -40, 5, 0, 0.99999981588037823, 1.8411962171772952e-07},
      {F::TTwo, -1e300, 1, 0, 1, 6.3661977236758130965e-301},  // mpmath (R: ...55195e-301)
      {F::TTwo, 50, 30, 0, 1, 1.8715417659222844e-30},
      {F::TTwo, 1e-10, 10, 0, 7.7821676793206205e-11, 0.99999999992217825},
      {F::TTwo, -3, 2.5, 0, 0.92742390445096812, 0.072576095549031841},
      {F::TTwo, 5, 1e5, 0, 0.99999942572983214, 5.7427016786416476e-07},
      {F::TTwo, 0.7, 3, 0, 0.4656730016952364, 0.5343269983047636},
  };
  for (const auto& C : Cases) {
    for (const TqxTail Tail : {Lower, Upper}) {
      std::uint16_t S = 99;
      double Actual = MissValue;
      switch (C.Fn) {
        case F::Chi: Actual = ChiSqrProb(C.X, C.P1, Tail, S); break;
        case F::Beta: Actual = BetaProb(C.X, C.P1, C.P2, Tail, S); break;
        case F::FDist: Actual = FDistProb(C.X, C.P1, C.P2, Tail, S); break;
        case F::TOne: Actual = TDistProb(C.X, C.P1, One, Tail, S); break;
        case F::TTwo: Actual = TDistProb(C.X, C.P1, Two, Tail, S); break;
      }
      const double Expected = Tail == Lower ? C.Lower : C.Upper;
      EXPECT_NEAR(Actual, Expected, 1e-12 * Expected)
          << "function " << static_cast<int>(C.Fn) << " at " << C.X << " (" << C.P1 << ", " << C.P2 << ") tail "
          << static_cast<int>(Tail) << ", status " << S;
      EXPECT_EQ(S == qxpsOk || S == qxpsComplementLoss, true) << "status " << S;
    }
  }
}

// Far in the tails, near P = 1e-100 (p-values of a table of many tests), and beyond: the
// correctly rounded double of each tail, from mpmath betainc at 50 digits (regularized, on the
// exact double arguments; F through its beta variable n F / (d + n F), t through df / (df + t^2)
// with shapes (df/2, 1/2), halved). The routines before these were 0.76 to 1.3 ulps off at each.
TEST(ExactTails, CorrectlyRoundedFarOut) {
  enum class F : std::uint8_t { Beta, FDist, TOne };
  struct Case { F Fn; double X, P1, P2; TqxTail Tail; double Expected; } const Cases[] = {
      {F::Beta, 1.5946532601255975e-41, 2.5, 7, Lower, 5.0625573918571608e-101},   // 5.06255739185716072e-101
      {F::Beta, 1.6039667617539259e-41, 2.5, 7, Lower, 5.1368006024387571e-101},   // 5.13680060243875698e-101
      {F::Beta, 1.2468444616903253e-08, 15, 100, Lower, 5.7032496299215295e-101},  // 5.70324962992152940e-101
      {F::Beta, 1.3354502878325576e-08, 15, 100, Lower, 1.5971806041218497e-100},  // 1.59718060412184972e-100
      {F::Beta, 0.0002024169194381006, 30, 60, Lower, 6.8295829263201688e-88},     // 6.82958292632016889e-88
      {F::Beta, 1.883872705404179e-10, 30, 60, Lower, 8.0085929034306313e-269},    // 8.00859290343063102e-269
      {F::FDist, 13510491028528286, 5, 12, Upper, 4.6075072758027191e-94},         // 4.60750727580271912e-94
      {F::FDist, 2.0242403832113523e+17, 5, 12, Upper, 4.0730554444570315e-101},  // 4.07305544445703146e-101
      {F::FDist, 3.3781391027109635e-06, 40, 80, Lower, 9.9821168279462628e-101},  // 9.98211682794626255e-101
      {F::FDist, 1.0010454647724621e-15, 40, 80, Lower, 2.7213853350350626e-291},  // 2.72138533503506270e-291
      {F::TOne, 1.0543040722331691e+38, 7, 0, Upper, 9.1197727767993009e-265},     // 9.11977277679930063e-265
      {F::TOne, -1.1297570678676009e+25, 7, 0, Lower, 5.6214679205843011e-174},    // 5.62146792058430085e-174
      {F::TOne, 52.43332209210795, 501.54072625126093, 0, Upper, 5.503878165251409e-206},  // 5.50387816525140974e-206
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double Actual = C.Fn == F::Beta    ? BetaProb(C.X, C.P1, C.P2, C.Tail, S)
                          : C.Fn == F::FDist ? FDistProb(C.X, C.P1, C.P2, C.Tail, S)
                                             : TDistProb(C.X, C.P1, One, C.Tail, S);
    EXPECT_EQ(Actual, C.Expected) << "function " << static_cast<int>(C.Fn) << " at " << C.X << " (" << C.P1 << ", "
                                  << C.P2 << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

// A non-finite argument or a tolerance below the spacing of doubles must end in a status, never
// in an endless loop.
TEST(Bounds, NonFiniteArgumentsAndTolerancesEnd) {
  const double NaN = std::nan("");
  std::uint16_t S = 0;
  EXPECT_EQ(PeizerPrattG(NaN), MissValue);
  EXPECT_EQ(IncompleteGammaProb(NaN, 2, 0, Lower, S), MissValue);
  EXPECT_EQ(IncompleteBetaSeries(NaN, 2, 3, 0, 0, 0, Lower), MissValue);
  EXPECT_EQ(ChiSqrQuantile(NaN, 4, 1e-10, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadProbability);
  EXPECT_EQ(BetaQuantile(0.5, NaN, 2, 1e-10, Lower, S), MissValue);
  EXPECT_EQ(S, qxpsBadParameter);
  // Negative and zero tolerances fall back to a few ulps of the bracket.
  ExpectRel(ChiSqrQuantile(0.95, 10, -1e-9, Lower, S), 18.307038053275146, 1e-12);  // R: qchisq(0.95, 10)
  ExpectRel(ChiSqrQuantile(0.05, 1500, 0.0, Upper, S), 1591.2149622807227, 1e-5);
  ExpectRel(NormalQuantile(0.975, -1.0, Lower, S), 1.959963984540054, 1e-11);     // R: qnorm(0.975)
}

// ---- Quantiles to the last digit ------------------------------------------------------------

// Quantiles from far tails (1e-300) to the centre and shapes or degrees of freedom up to 1e7.
// Expected values: M, mpmath at 50 digits (Newton steps on gammainc / betainc, regularized, from
// R's value until the step is below 1e-40); W, the same steps on the incomplete gamma series and
// continued fraction and the incomplete beta continued fraction written out in mpmath at 60
// digits, where mpmath's own functions do not converge (large shapes, far upper tails); the two
// agree to 20 digits wherever both run. 0 or 1: the true quantile rounds to it in double. Where
// R's qchisq / qbeta / qf is off by more than 1e-14, its value is noted.
TEST(QuantileTables, ChiSquare) {
  struct Case { double P, DF; TqxTail Tail; double Expected; } const Cases[] = {
      {1e-300, 0.01, Lower, 0},  // the true value rounds to 0
      {1e-300, 0.01, Upper, 1.3579812192893582216e+3},  // M
      {1e-20, 0.01, Lower, 0},  // the true value rounds to 0
      {0.01, 0.01, Upper, 1.6361202464505517029e-1},  // M
      {0.3, 0.01, Lower, 2.9948907893113121194e-105},  // M
      {1e-300, 0.1, Lower, 0},  // the true value rounds to 0
      {1e-300, 0.1, Upper, 1.3632140546291166396e+3},  // M
      {1e-20, 0.1, Lower, 0},  // the true value rounds to 0
      {0.01, 0.1, Upper, 2.1752548001836202477},  // M
      {0.3, 0.1, Lower, 4.0757943774653287727e-11},  // M
      {1e-300, 0.5, Lower, 0},  // the true value rounds to 0
      {1e-300, 0.5, Upper, 1.369179594303654394e+3},  // M
      {1e-20, 0.5, Lower, 1.3499395786223457281e-80},  // M; R gives 1.3499395786223301e-80
      {0.01, 0.5, Upper, 4.8677708443940655721},  // M
      {0.3, 0.5, Lower, 1.098260494855096633e-2},  // M
      {1e-300, 1, Lower, 0},  // the true value rounds to 0
      {1e-300, 1, Upper, 1.3738726312223941371e+3},  // M
      {1e-20, 1, Lower, 1.5707963267948964469e-40},  // M
      {0.01, 1, Upper, 6.6348966010212151014},  // M
      {0.3, 1, Lower, 1.4847186183254543808e-1},  // M
      {1e-300, 2, Lower, 2.0000000000000000501e-300},  // M; R gives 1.9999999999999374e-300
      {1e-300, 2, Upper, 1.3815510557964274104e+3},  // M
      {1e-20, 2, Lower, 1.9999999999999998903e-20},  // M
      {0.01, 2, Upper, 9.2103403719761826944},  // M
      {0.3, 2, Lower, 7.133498878774647261e-1},  // M
      {1e-300, 3.7, Lower, 1.8627589461277140859e-162},  // M; R gives 1.8627589461277882e-162
      {1e-300, 3.7, Upper, 1.3927934056515193174e+3},  // M
      {1e-20, 3.7, Lower, 4.1831940315234197468e-11},  // M
      {0.01, 3.7, Upper, 1.2712447074337267111e+1},  // M
      {0.3, 3.7, Lower, 1.9590220142245272277},  // M
      {1e-300, 10, Lower, 5.2103421693947038108e-60},  // M; R gives 5.2103421693947594e-60
      {1e-300, 10, Upper, 1.427771956129888612e+3},  // M
      {1e-20, 10, Lower, 5.2105684139743290702e-4},  // M
      {0.01, 10, Upper, 2.3209251158954359618e+1},  // M
      {0.3, 10, Lower, 7.2672181659276061505},  // M
      {1e-300, 100, Lower, 3.8966523340135559033e-5},  // M
      {1e-300, 100, Upper, 1.7567875331838768306e+3},  // M
      {1e-20, 100, Lower, 1.8611349164449135252e+1},  // M
      {0.01, 100, Upper, 1.3580672317102678037e+2},  // M
      {0.3, 100, Lower, 9.2128944338896695679e+1},  // M
      {1e-300, 1000, Lower, 1.0326569817584320385e+2},  // M
      {1e-300, 1000, Upper, 3.6723665445566472775e+3},  // M
      {1e-20, 1000, Lower, 6.4037429773450072335e+2},  // M
      {0.01, 1000, Upper, 1.1069689943522173545e+3},  // M
      {0.3, 1000, Lower, 9.7607359125777414197e+2},  // M
      {1e-300, 1e5, Lower, 8.4333508867073488672e+4},  // M
      {1e-300, 1e5, Upper, 1.1749458207835733849e+5},  // M
      {1e-20, 1e5, Lower, 9.591410044127541213e+4},  // M
      {0.01, 1e5, Upper, 1.0104331473677836885e+5},  // M
      {0.3, 1e5, Lower, 9.9764998502036093345e+4},  // M
      {1e-300, 1e7, Lower, 9.835233413856469776e+6},  // M
      {1e-300, 1e7, Upper, 1.0166595230344969641e+7},  // M
      {1e-20, 1e7, Lower, 9.9586340650100001465e+6},  // M
      {0.01, 1e7, Upper, 1.0010406685142444487e+7},  // M
      {0.3, 1e7, Lower, 9.9976543263638557874e+6},  // W
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    SCOPED_TRACE(testing::Message() << C.P << " " << C.DF << " tail " << static_cast<int>(C.Tail));
    ExpectQuantile(ChiSqrQuantile(C.P, C.DF, 1e-10, C.Tail, S), S, C.Expected);
  }
}

TEST(QuantileTables, Beta) {
  struct Case { double P, A, B; TqxTail Tail; double Expected; } const Cases[] = {
      // A far tail whose start lands on the wrong side of 1/2, and a root within 1e-17 of 1.
      {1e-200, 3.5, 8e5, Upper, 5.9323325267015724894e-4},  // W
      {0.6, 5e5, 0.02, Upper, 1},  // the true value, 1 - 9.2254283431027845e-18 (W), rounds to 1
      {1e-300, 0.05, 0.5, Lower, 0},  // the true value rounds to 0
      {1e-300, 0.05, 0.5, Upper, 1},  // the true value rounds to 1
      {1e-20, 0.05, 0.5, Lower, 0},  // the true value rounds to 0
      {0.01, 0.05, 0.5, Upper, 9.8868256382239995444e-1},  // M
      {0.3, 0.05, 0.5, Lower, 1.2917722717721864946e-10},  // M
      {1e-300, 0.5, 0.5, Lower, 0},  // the true value rounds to 0
      {1e-300, 0.5, 0.5, Upper, 1},  // the true value rounds to 1
      {1e-20, 0.5, 0.5, Lower, 2.4674011002723393841e-40},  // M
      {0.01, 0.5, 0.5, Upper, 9.9975328018286577849e-1},  // M
      {0.3, 0.5, 0.5, Lower, 2.0610737385376342131e-1},  // M
      {1e-300, 1, 1, Lower, 1.0000000000000000251e-300},  // M
      {1e-300, 1, 1, Upper, 1},  // the true value rounds to 1
      {1e-20, 1, 1, Lower, 9.9999999999999994515e-21},  // M
      {0.01, 1, 1, Upper, 9.8999999999999999979e-1},  // M
      {0.3, 1, 1, Lower, 2.999999999999999889e-1},  // M
      {1e-300, 2, 3, Lower, 4.0824829046386302148e-151},  // M; R gives 4.0824829046387433e-151
      {1e-300, 2, 3, Upper, 1},  // the true value rounds to 1
      {1e-20, 2, 3, Lower, 4.0824829047497411628e-11},  // M
      {0.01, 2, 3, Upper, 8.5913245730545402314e-1},  // M
      {0.3, 2, 3, Lower, 2.7238394207510534103e-1},  // M
      {1e-300, 0.3, 40, Lower, 0},  // the true value rounds to 0
      {1e-300, 0.3, 40, Upper, 9.9999996532934291239e-1},  // M
      {1e-20, 0.3, 40, Lower, 3.7886160281220570818e-69},  // M
      {0.01, 0.3, 40, Upper, 6.4395872224692931017e-2},  // M
      {0.3, 0.3, 40, Lower, 3.2091565466275956427e-4},  // M
      {1e-300, 30, 40, Lower, 2.2387105121286787985e-11},  // M
      {1e-300, 30, 40, Upper, 9.9999998963374410165e-1},  // M
      {1e-20, 30, 40, Lower, 5.1545262367207264892e-2},  // M
      {0.01, 30, 40, Upper, 5.6698855227506192245e-1},  // M
      {0.3, 30, 40, Lower, 3.9698703679444166523e-1},  // M
      {1e-300, 500, 2, Lower, 2.4822617656918330241e-1},  // M
      {1e-300, 500, 2, Upper, 1},  // the true value rounds to 1
      {1e-20, 500, 2, Lower, 9.0495739883806710985e-1},  // M
      {0.01, 500, 2, Upper, 9.9970323122128533548e-1},  // M
      {0.3, 500, 2, Lower, 9.9513829272671719387e-1},  // M
      {1e-300, 1e3, 1e4, Lower, 2.2043757592427857732e-2},  // M
      {1e-300, 1e3, 1e4, Upper, 2.2457263277131256055e-1},  // M
      {1e-20, 1e3, 1e4, Lower, 6.7624843118738784564e-2},  // M
      {0.01, 1e3, 1e4, Upper, 9.7394166178938540773e-2},  // M
      {0.3, 1e3, 1e4, Lower, 8.9453902241655439715e-2},  // M
      {1e-300, 1e5, 1e5, Lower, 4.5865099456722005348e-1},  // W
      {1e-300, 1e5, 1e5, Upper, 5.4134900543277994652e-1},  // W
      {1e-20, 1e5, 1e5, Lower, 4.8964548644717039081e-1},  // W
      {0.01, 1e5, 1e5, Upper, 5.0260092164904285116e-1},  // W
      {0.3, 1e5, 1e5, Lower, 4.9941370187173965952e-1},  // W
      {1e-300, 1e7, 3000000.0, Lower, 7.6488280620553435817e-1},  // W
      {1e-300, 1e7, 3000000.0, Upper, 7.7354086207989525991e-1},  // W
      {1e-20, 1e7, 3000000.0, Lower, 7.6814725350440070527e-1},  // W
      {0.01, 1e7, 3000000.0, Upper, 7.6950255260865275452e-1},  // W
      {0.3, 1e7, 3000000.0, Lower, 7.6916950065934800053e-1},  // W
      {1e-300, 2.5, 600, Lower, 2.6911441867889823339e-123},  // M; R gives 2.6911441867890439e-123
      {1e-300, 2.5, 600, Upper, 6.8835290920473079978e-1},  // M
      {1e-20, 2.5, 600, Lower, 2.6911441991835879371e-11},  // M
      {0.01, 2.5, 600, Upper, 1.2477722027570420125e-2},  // M
      {0.3, 2.5, 600, Lower, 2.4936901788164376776e-3},  // M
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    SCOPED_TRACE(testing::Message() << C.P << " " << C.A << " " << C.B << " tail " << static_cast<int>(C.Tail));
    ExpectQuantile(BetaQuantile(C.P, C.A, C.B, 1e-10, C.Tail, S), S, C.Expected);
  }
}

// 4e-15: with 1e7 denominator degrees of freedom the beta fraction's first denominator cancels
// (the tail carries about 1e-14 there, the quantile 3e-15).
TEST(QuantileTables, FDist) {
  struct Case { double P, NumDF, DenDF; TqxTail Tail; double Expected; } const Cases[] = {
      {1e-300, 1, 1, Lower, 0},  // the true value rounds to 0
      {1e-20, 1, 1, Lower, 2.4674011002723393841e-40},  // M
      {0.01, 1, 1, Upper, 4.0521806954768289531e+3},  // M
      {0.3, 1, 1, Lower, 2.5961618368249970221e-1},  // M
      {1e-300, 2, 5, Lower, 1.0000000000000000251e-300},  // M
      {1e-300, 2, 5, Upper, 2.4999999999999999749e+120},  // W
      {1e-20, 2, 5, Lower, 9.9999999999999994516e-21},  // M
      {0.01, 2, 5, Upper, 1.3273933612004831105e+1},  // M
      {0.3, 2, 5, Lower, 3.833727694546328387e-1},  // M
      {1e-300, 3, 20, Lower, 7.8672742892385120506e-201},  // M
      {1e-300, 3, 20, Upper, 7.5985466519474244264e+30},  // M
      {1e-20, 3, 20, Lower, 3.6516652491899307379e-14},  // M; R gives 3.7007434154171889e-14
      {0.01, 3, 20, Upper, 4.9381933823105388822},  // M
      {0.3, 3, 20, Lower, 4.797472339307914654e-1},  // M
      {1e-300, 5, 2000, Lower, 6.4619704957913467374e-121},  // M
      {1e-300, 5, 2000, Upper, 4.05360987198547148e+2},  // M
      {1e-20, 5, 2000, Lower, 6.4619705256923862551e-9},  // M; R gives 6.4620309103702311e-09
      {0.01, 5, 2000, Upper, 3.0263866755193324747},  // M
      {0.3, 5, 2000, Lower, 5.9998168771898801231e-1},  // M; R gives 0.59998168771899785
      {1e-300, 50, 200, Lower, 3.6422632416469141109e-13},  // M; R gives 3.6415315207705135e-13
      {1e-300, 50, 200, Upper, 7.1764895139879204897e+3},  // M
      {1e-20, 50, 200, Lower, 6.2163276573214617064e-2},  // M
      {0.01, 50, 200, Upper, 1.6294898417037624045},  // M
      {0.3, 50, 200, Lower, 8.7873735241478596102e-1},  // M
      {1e-300, 10, 1e7, Lower, 5.2103400852588781207e-61},  // M; R gives 5.2103421693947591e-61
      {1e-300, 10, 1e7, Upper, 1.4278733164356825892e+2},  // M; R gives 142.77719561298886
      {1e-20, 10, 1e7, Lower, 5.21056632988375561e-5},  // M; R gives 5.2105684139743293e-05
      {0.01, 10, 1e7, Upper, 2.3209268808726591503},  // M; R gives 2.3209251158954358
      {0.3, 10, 1e7, Lower, 7.2672178996634899917e-1},  // M; R gives 0.72672181659276069
      {1e-300, 1e7, 1e7, Lower, 9.768414627316876926e-1},  // W; R gives 0.9835233413856469
      {1e-300, 1e7, 1e7, Upper, 1.0237075699096050146},  // W; R gives 1.016659523034497
      {1e-20, 1e7, 1e7, Lower, 9.9415910219492456952e-1},  // W; R gives 0.99586340650100003
      {0.01, 1e7, 1e7, Upper, 1.0014723945955818121},  // W; R gives 1.0010406685142443
      {0.3, 1e7, 1e7, Lower, 9.9966839497878766915e-1},  // W; R gives 0.99976543263638562
      {1e-300, 0.5, 3, Lower, 0},  // the true value rounds to 0
      {1e-300, 0.5, 3, Upper, 1.9877866663102906496e+200},  // W; R gives 1.9877866663102565e+200
      {1e-20, 0.5, 3, Lower, 3.5013466690598853854e-80},  // M
      {0.01, 0.5, 3, Upper, 3.8690484547986609375e+1},  // M
      {0.3, 0.5, 3, Lower, 2.8549938143909866824e-2},  // M
      {1e-300, 1e5, 7, Lower, 4.9228743730013281694e-3},  // M
      {1e-300, 1e5, 7, Upper, 8.9927978148717439008e+85},  // W
      {1e-20, 1e5, 7, Lower, 6.3706428376946894261e-2},  // M
      {0.01, 1e5, 7, Upper, 5.6496308484859263159},  // M
      {0.3, 1e5, 7, Lower, 8.3496622380405637898e-1},  // M
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    SCOPED_TRACE(testing::Message() << C.P << " " << C.NumDF << " " << C.DenDF << " tail " << static_cast<int>(C.Tail));
    ExpectQuantile(FDistQuantile(C.P, C.NumDF, C.DenDF, 1e-10, C.Tail, S), S, C.Expected);
  }
}

// An F quantile beyond the double range (here about 4e599) is refused, never infinite.
TEST(QuantileTables, FBeyondTheDoubleRange) {
  for (const double NumDF : {1.0, 2.0}) {
    std::uint16_t S = 99;
    EXPECT_EQ(FDistQuantile(1e-300, NumDF, 1, 1e-10, Upper, S), MissValue) << NumDF;
    EXPECT_EQ(S, qxpsFBetaAtEnd);
  }
}

// Below one degree of freedom the t quantile is the root of the F quantile with one numerator
// degree of freedom, now exact too.
TEST(QuantileTables, TBelowOneDegreeOfFreedom) {
  std::uint16_t S = 99;
  ExpectQuantile(TDistQuantile(0.05, 0.5, 1e-10, Upper, Two, S), S, 164.55767348048851484);  // W
  ExpectQuantile(FDistQuantile(0.05, 1, 0.5, 1e-10, Upper, S), S, 2.7079227901311073043e+4);  // W
}

// The beta series behind the bracketed fallback returns small tails instead of 0.
TEST(IncompleteBetaSeries, SmallTailIsNotSnapped) {
  // Exact: I_x(2, 3) = 6 x^2 (1 - x)^2 + 4 x^3 (1 - x) + x^4 at x = 1e-6, in rationals.
  ExpectRel(IncompleteBetaSeries(1e-6, 2, 3, std::log(2.0), std::log(6.0), std::log(2.0), Lower), 5.999992000003e-12,
            1e-14);
}

// The AS 91 percentage point (the gamma and chi-square objects' quantile) now ends on the exact tail.
TEST(QuantileTables, PercentPointToTheLastDigits) {
  std::uint16_t S = 99;
  ExpectQuantile(ChiSqrPercentPoint(0.95, 10, std::lgamma(5.0), S), S, 18.307038053275146);  // R: qchisq(0.95, 10)
  ExpectQuantile(ChiSqrPercentPoint(0.5, 0.3, std::lgamma(0.15), S), S, 0.012469611517980435);  // mpmath bisection
}

// ---- Kolmogorov, root finders ---------------------------------------------------------------

TEST(KolmogorovProb, AgainstLongSeries) {
  // R: 2 * sum((-1)^(k-1) * exp(-2 k^2 x^2)), k = 1..1000
  EXPECT_NEAR(KolmogorovProb(1.358), 0.05002679733444698, 1e-10);
  EXPECT_NEAR(KolmogorovProb(1.224), 0.09992557750630869, 1e-10);
  EXPECT_NEAR(KolmogorovProb(1.628), 0.009975522431181053, 1e-10);
  EXPECT_NEAR(KolmogorovProb(0.2), 1.0, 1e-9);
}

// To the last digit on both sides of x = 1, far out included (a series stopped at 1e-8 of its sum
// had been up to 70 million ulps off near x = 1.07, and above 1 near 0.19). mpmath at 60 digits:
// the alternating series from 1 on, 1 - (sqrt(2 pi) / x) sum e^(-(2k-1)^2 pi^2 / (8 x^2)) below.
TEST(KolmogorovProb, ToTheLastDigit) {
  const struct { double X, Expected; } Cases[] = {
      {1.073684182071978, 0.1992012305669764392055},
      {1.358, 0.05002679733444698816083},
      {3.3833952045122966, 2.280219911361810548098e-10},
      {4.058689505063473, 9.835542185102962191305e-15},
      {0.8, 0.5441424115741980767417},
      {0.5, 0.9639452436648750943859},
      {0.19251229989913154, 0.9999999999999545360382},
      {0.19046105998448376, 0.9999999999999776517463},  // the old series gave 1.0000000001157
  };
  for (const auto& C : Cases) ExpectUlps(KolmogorovProb(C.X), C.Expected, 1.0);
  EXPECT_EQ(KolmogorovProb(0.0), 1.0);
  EXPECT_EQ(KolmogorovProb(20.0), 0.0);  // 7.3e-348
  EXPECT_EQ(KolmogorovProb(std::nan("")), MissValue);
}

double Step(const TqxRootContext&, TqxTail, double X) { return X < 0.3 ? -1.0 : 1.0; }
double Cubic(const TqxRootContext& C, TqxTail, double X) { return X * X * X - C[0]; }

TEST(RootFinders, BracketedRootStopsAtItsCapOnAStep) {
  std::int32_t RS = 99;
  const double X = BracketedRoot(Step, TqxRootContext{}, Lower, 0.0, 1.0, -1e-9, RS);
  EXPECT_EQ(RS, qxRootIterationLimit);
  EXPECT_NEAR(X, 0.3, 1e-12);
}

TEST(RootFinders, FindRootsOrReportTheSignAtTheSecondEnd) {
  TqxRootContext C{};
  C[0] = 2.0;
  std::int32_t RS = 99;
  EXPECT_NEAR(BracketedRoot(Cubic, C, Lower, 0.0, 3.0, 1e-14, RS), std::cbrt(2.0), 1e-13);
  EXPECT_EQ(RS, 0);
  EXPECT_NEAR(BrentRoot(Cubic, C, Lower, 0.0, 3.0, 1e-14, RS), std::cbrt(2.0), 1e-13);
  EXPECT_EQ(RS, 0);
  EXPECT_EQ(BrentRoot(Cubic, C, Lower, 2.0, 3.0, 1e-14, RS), 0.0);
  EXPECT_EQ(RS, 1);
  EXPECT_EQ(BracketedRoot(Cubic, C, Lower, -3.0, 0.0, 1e-14, RS), 0.0);
  EXPECT_EQ(RS, -1);
}

TEST(RootFinders, ScanSignChangesRecordsUpToCapacity) {
  auto Sine = [](const TqxRootContext&, TqxTail, double X) { return std::sin(X); };
  double Lo[2], Hi[2];
  std::int32_t Count = 2;
  ScanSignChanges(Sine, TqxRootContext{}, Lower, 0.5, 10.5, 10, Lo, Hi, Count);  // roots pi, 2pi, 3pi
  ASSERT_EQ(Count, 2);
  EXPECT_LT(Lo[0], M_PI);
  EXPECT_GT(Hi[0], M_PI);
  EXPECT_LT(Lo[1], 2 * M_PI);
  EXPECT_GT(Hi[1], 2 * M_PI);
}

}  // namespace

TEST(IncompleteBetaContinuedFraction, RegularisedIncompleteBetaAndFTail) {
  struct Case { double A, B, X, Expected; };
  const Case Cases[] = {
      {2, 3, 0.3, 0.3483},                  // exact: sum of binomial terms, by hand
      {0.5, 0.5, 0.2, 0.295167235300867},   // mpmath betainc(0.5, 0.5, 0, 0.2, regularized=True)
      {30, 40, 0.45, 0.644748008558568},    // mpmath betainc(30, 40, 0, 0.45, regularized=True)
  };
  for (const auto& C : Cases) {
    std::uint16_t Status = 99;
    // Fraction and prefactor are both good to a few ulps (mpmath: 2e-14 at worst).
    EXPECT_NEAR(IncompleteBeta(C.A, C.B, C.X, Status), C.Expected, 1e-12 * C.Expected) << C.A << " " << C.B;
    EXPECT_EQ(Status, 0);
  }
  // R: pf(5, 4, 12, lower.tail = FALSE) = 0.01320934...; exactly 7x^6(1-x) + x^7 at x = 3/8.
  std::uint16_t Status = 99;
  EXPECT_NEAR(FDistTailProb(4, 12, 5, Status), 0.013209342956542969, 1e-12 * 0.0132093);
  EXPECT_EQ(Status, 0);
}

// An analysis's F test with many residual degrees of freedom (and Satterthwaite's non-whole ones):
// a prefactor from double log-gammas had left p-values 1e-9 off. mpmath betainc at 60 digits.
TEST(IncompleteBetaContinuedFraction, LargeShapesToTheLastDigit) {
  struct FCase { double NumDF, DenDF, F, Expected; };
  const FCase FCases[] = {
      {1, 697717, 2.1253459994132755, 0.1448805108728620462928994},
      {2, 917315, 1.8250694644933154, 0.1612070309758236481679213},
      {11, 785887, 70.820445968319234, 7.282472756537134888227886e-160},
      {5, 898591, 224.56739676207934, 2.147314934112847696270499e-240},
      {5.3870829412010064, 9211.6638743681706, 1.2512391114047896, 0.2800812952733078065564556},
      {4, 12, 5, 0.01320934295654296875},  // 7 x^6 (1 - x) + x^7 at x = 3/8
  };
  for (const FCase& C : FCases) {
    std::uint16_t Status = 99;
    ExpectUlps(FDistTailProb(C.NumDF, C.DenDF, C.F, Status), C.Expected, 1.0);
    EXPECT_EQ(Status, 0);
  }
  struct BCase { double A, B, X, Expected; };
  const BCase BCases[] = {
      {2000, 3000, 0.41, 0.9252621262083041752194105},
      {250000.5, 3.5, 0.99999, 0.6599559071712005899304837},
      {30, 40, 0.45, 0.6447480085585681128111811},
  };
  for (const BCase& C : BCases) {
    std::uint16_t Status = 99;
    ExpectUlps(IncompleteBeta(C.A, C.B, C.X, Status), C.Expected, 1.0);
    EXPECT_EQ(Status, 0);
  }
  // Outside the law's parameters: a status, never a number.
  std::uint16_t Status = 0;
  EXPECT_EQ(FDistTailProb(-1, 10, 2, Status), MissValue);
  EXPECT_EQ(Status, qxpsBadParameter);
  EXPECT_EQ(FDistTailProb(4, 12, -1, Status), 0.0);
  EXPECT_EQ(Status, qxpsBetaOutOfRange);
  EXPECT_EQ(IncompleteBeta(2, 3, 1.5, Status), 0.0);
  EXPECT_EQ(Status, qxpsBetaOutOfRange);
}
