// Quantiles found by selection (five-number summary, ColQuantiles) on a thousand distinct values
// in scrambled order with missing values among them; the probabilities include ones where n p is
// a whole number (the mean of two order statistics).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "qxConstTypes.h"
#include "qxFiveNumberSummary.h"
#include "qxGeneral.h"
#include "qxVec.h"

namespace {

// x_k = (37 k mod 101) - 50 + k / 1000 for k = 1..1010, missing where 101 divides k.
std::unique_ptr<TqxDFVec> Scrambled() {
  auto V = std::make_unique<TqxDFVec>(1010);
  for (int k = 1; k <= 1010; ++k) V->Set(k, k % 101 == 0 ? MissValue : (k * 37) % 101 - 50 + k / 1000.0);
  return V;
}

void ExpectNear(double Actual, double Expected) { EXPECT_NEAR(Actual, Expected, 1E-13 * std::fabs(Expected)); }

TEST(OrderStatsSelection, FiveNumberSummaryOfScrambledValues) {
  const auto V = Scrambled();
  const auto S = FiveNumberSummary(*V);
  // R: quantile(v, c(0, .25, .5, .75, 1), type = 2) of the 1000 valid values
  const double Expected[5] = {-48.929, -24.0025, 1.005, 26.0125, 50.939};
  for (int k = 0; k < 5; ++k) ExpectNear(S[static_cast<std::size_t>(k)], Expected[k]);
  EXPECT_EQ(V->Get(101), MissValue);  // the vector keeps its order
  EXPECT_EQ(V->Get(1), 37 - 50 + 0.001);
}

TEST(OrderStatsSelection, ColQuantilesOfScrambledValues) {
  const auto V = Scrambled();
  TqxGeneral M(1010, 1);
  for (int i = 1; i <= 1010; ++i) M.Set(i, 1, V->Get(i));
  // Codes of the nine quantiles and the extremes.
  const int Codes[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 7};
  // R: quantile(v, c(0, .01, .05, .1, .25, .5, .75, .9, .95, .99, 1), type = 2)
  const double Expected[] = {-48.929, -47.9895, -44.0085, -39.007, -24.0025, 1.005,
                             26.0125, 41.017,   46.0185,  49.9995, 50.939};
  TqxLIVec Cols(1), CodeVec(11);
  Cols.SetInt(1, 1);
  for (int c = 0; c < 11; ++c) CodeVec.SetInt(c + 1, Codes[c]);
  const auto R = M.ColQuantiles(Cols, CodeVec);
  for (int c = 0; c < 11; ++c) {
    SCOPED_TRACE(Codes[c]);
    ExpectNear(R->Get(1, c + 1), Expected[c]);
  }
}

}  // namespace
