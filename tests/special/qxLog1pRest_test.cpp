// t - ln(1 + t) by the table of its values at j / 128 against mpmath (40 digits, at the double
// t given): the ends of the table's range, nodes and points half-way between them (where u, the
// series' variable, is largest), the region near 1/256 where its parts cancel the most, tiny t,
// and two points outside the range (the general routine's).
#include <gtest/gtest.h>

#include <cmath>

#include "qxLog1pRest.h"

namespace {

struct TLog1pRestCase {
  double T;
  long double Rest;
};

TEST(Log1pRestTabled, MatchesMpmathToAFewUnitsOfTheExtendedFormat) {
  const TLog1pRestCase Cases[] = {
      {-0.6, 3.162907318741550318768365e-1L},         {1.0, 3.068528194400546905827679e-1L},
      {-0.59375, 3.070365453381898110326732e-1L},     {-0.3984375, 1.097873420659333167533285e-1L},
      {-0.203125, 2.393245063534608485861287e-2L},    {-0.0078125, 3.067746102589287318404249e-5L},
      {0.0078125, 3.035955794505105253709994e-5L},    {0.203125, 1.820266150598800733609641e-2L},
      {0.3984375, 6.308195807886216974282042e-2L},    {0.59375, 1.276602700754007754413808e-1L},
      {0.7890625, 2.073707603653775174793892e-1L},    {-0.59765625, 3.127922062499267045692547e-1L},
      {-0.30078125, 5.701038863880747916005254e-2L},  {-0.00390625, 7.649321136329092317783644e-6L},
      {0.00390625, 7.609584342676986062656904e-6L},   {0.30078125, 3.781620449911864817927083e-2L},
      {0.60546875, 1.320529799833278686274216e-1L},   {0.99609375, 3.049016042758580411403954e-1L},
      {-0.3, 5.667494393873237415454003e-2L},         {0.42, 6.934312838683063269203472e-2L},
      {0.005, 1.245848896092638841562544e-5L},        {-0.0049, 1.204436102062544237840977e-5L},
      {1e-10, 4.99999999966666703101364e-21L},        {-1e-10, 5.000000000333333697680307e-21L},
      {0.2, 1.767844320604537563865368e-2L},          {-0.2, 2.314355131420975854185265e-2L},
      {0.5, 9.453489189183561802198688e-2L},          {-0.5, 1.931471805599453094172321e-1L},
      {-0.9, 1.402585092994045883858136L},            {2.5, 1.247237031504632004311879L},
  };
  // Three units of the extended format's last place (2^-63 relative at the most each): measured
  // over 20,000 points of the range, at most 2.3.
  constexpr long double Tolerance = 3.0L * 0x1p-63L;
  for (const TLog1pRestCase& Case : Cases) {
    const long double Got = Log1pRestTabled(Case.T);
    EXPECT_LE(std::fabs(Got - Case.Rest), Tolerance * Case.Rest) << "t = " << Case.T;
  }
  EXPECT_EQ(Log1pRestTabled(0.0L), 0.0L);
}

}  // namespace
