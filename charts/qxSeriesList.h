#pragma once
// The factory every chart window owns: it adds series to the window's chart with the system's
// defaults and fills them from data vectors; and the two series kinds of the system's own
// (intervals and box plots). Series live in the chart; the returned index is 0-based.
#include <string>
#include <vector>

#include "qxChartModel.h"

class IqxDataVector;

class TSeriesList {
public:
  explicit TSeriesList(TqxChartModel& Chart) : Chart(&Chart) {}
  TqxChartModel* Chart;   // not owned

  // Color clDefault lets the chart pick the series colour (its colour cycle by series index).
  int AddLineSeries(const std::string& Title, TColor Color);
  int AddPointSeries(const std::string& Title, TColor Color);   // circle pointer 3 x 3
  int AddBarSeries(const std::string& Title, TColor Color, int BarStyle, int MultiBar);
  int AddPieSeries(const std::string& Title);
  int AddIntervalSeries(const std::string& Title);
  int AddBoxPlotSeries(const std::string& Title);                // box width 8
  // One point per index of Source from its first to its last index (a missing element is a
  // null point: y 0, no label, clNone; x its position from 0).
  int AddLineSeriesFromSource(const std::string& Title, TColor Color, const IqxDataVector& Source);
  int AddPointSeriesFromSource(const std::string& Title, TColor Color, const IqxDataVector& Source);
  int AddBarSeriesFromSource(const std::string& Title, TColor Color, int BarStyle, int MultiBar,
                             const IqxDataVector& Source);
  // The same for indexes First..Last; nothing is added unless Source's last index is at least
  // Last and First <= Last (and First is not below its first index).
  int AddLineSeriesRange(const std::string& Title, TColor Color, const IqxDataVector& Source, int First, int Last);
  int AddPointSeriesRange(const std::string& Title, TColor Color, const IqxDataVector& Source, int First, int Last);
  int AddBarSeriesRange(const std::string& Title, TColor Color, int BarStyle, int MultiBar,
                        const IqxDataVector& Source, int First, int Last);
  TqxChartSeries& GetSeries(int Index);   // ERangeError outside 0..count-1
  int Count() const { return static_cast<int>(Chart->Series.size()); }

private:
  int NewSeries(TqxSeriesClass Class, const std::string& Title, TColor Color);
  void Fill(int Index, const IqxDataVector& Source, int First, int Last);
};

// Adds a point (X, Y, Label, Color) to any series; returns its index.
int AddXY(TqxChartSeries& Series, double X, double Y, const std::string& Label = {}, TColor Color = clDefault);
// A null point at position X: counted, never drawn.
int AddNull(TqxChartSeries& Series, double X);

// Interval series: a point with X = Low and the given Y; High kept at its index.
int AddInterval(TqxChartSeries& Series, const std::string& Label, TColor Color, double Y, double Low, double High);
// Box-plot series: a point with X and Y = Q1; High is stored as at most Max, Low as at least Min.
int AddBox(TqxChartSeries& Series, const std::string& Label, std::vector<double> Extremes, double X, double Q1,
           double Q3, double High, double Low, double Min, double Max, double Median, TColor Color);
void SetBoxWidth(TqxChartSeries& Series, int Pixels);
// Removes every point (and the own series' lists).
void ClearSeries(TqxChartSeries& Series);
