// The system's own series: box clamping and the ranges by which the axes are scaled.
#include <gtest/gtest.h>

#include "qxChartModel.h"
#include "qxExceptions.h"
#include "qxSeriesList.h"

TEST(OwnSeries, BoxWhiskersAreClampedToMinAndMax) {
  TqxChartModel Chart;
  TSeriesList L(Chart);
  auto& S = L.GetSeries(L.AddBoxPlotSeries("b"));
  EXPECT_EQ(S.BoxWidth, 8);
  AddBox(S, "g", {}, 1, 2, 4, /*High*/ 9, /*Low*/ 0, /*Min*/ 1, /*Max*/ 6, 3, clDefault);
  EXPECT_EQ(S.High[0], 6);   // High above Max stores Max
  EXPECT_EQ(S.Low[0], 1);    // Low below Min stores Min
  EXPECT_EQ(S.Points[0].Y, 2);
}

TEST(OwnSeries, RangesFollowTheirOwnRules) {
  // All-negative boxes without extremes: the vertical range is the data's, not stretched to 0.
  TqxChartModel Chart;
  TSeriesList L(Chart);
  auto& B = L.GetSeries(L.AddBoxPlotSeries("b"));
  AddBox(B, "", {}, 1, -8, -6, -5, -9, -10, -4, -7, clDefault);
  double Lo = 0, Hi = 0;
  AxisRange(Chart, false, Lo, Hi);
  EXPECT_EQ(Lo, -10);   // by hand: Min
  EXPECT_EQ(Hi, -4);    // by hand: Max
  // Extremes widen the box's range.
  AddBox(B, "", {-20, 3}, 2, -8, -6, -5, -9, -10, -4, -7, clDefault);
  AxisRange(Chart, false, Lo, Hi);
  EXPECT_EQ(Lo, -20);
  EXPECT_EQ(Hi, 3);

  // Three intervals span 0..2 vertically at least, and Low..High horizontally.
  TqxChartModel C2;
  TSeriesList L2(C2);
  auto& I = L2.GetSeries(L2.AddIntervalSeries("i"));
  for (int K = 0; K < 3; ++K) AddInterval(I, "", clRed, 0.5, -1.0 - K, 2.0 + K);
  AxisRange(C2, false, Lo, Hi);
  EXPECT_EQ(Lo, 0);
  EXPECT_EQ(Hi, 2);
  AxisRange(C2, true, Lo, Hi);
  EXPECT_EQ(Lo, -3);
  EXPECT_EQ(Hi, 4);
}

TEST(ChartColours, ConvertersAndTables) {
  EXPECT_EQ(RGBToTColor(0xFF0000), 255);         // red
  EXPECT_EQ(RGBToTColor(0x0000FF), 16711680);    // blue
  EXPECT_EQ(TColorToRGB(16711680), 0x0000FFu);
  EXPECT_EQ(SeriesColor(0, false), clRed);
  EXPECT_EQ(SeriesColor(12, false), clRed);      // (12 + 12) mod 12
  EXPECT_EQ(SeriesColor(12, true), clBlack);
  EXPECT_EQ(SeriesColor(-1, false), clLime);     // (-1 + 12) mod 12 = 11
  EXPECT_EQ(RowColor(13), clAqua);
  EXPECT_THROW(RowColor(14), ERangeError);
}
