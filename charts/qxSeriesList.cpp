/*
 * Adds series to a chart and fills them with points. The Add methods all reach NewSeries, which
 * appends to the chart's own list and returns the index; those taking a data vector then pass that
 * index to Fill. Fill and the interval and box helpers append points through AddXY. Interval and
 * box series keep further values in lists parallel to Points, so entry N of each list belongs to
 * point N.
 */
#include "qxSeriesList.h"

#include <algorithm>

#include "qxExceptions.h"
#include "qxVec.h"

// The colour is chosen before the series is appended, so Count() is still the index the new one
// will get: the third series asks for SeriesColor(2, false) and the method returns 2.
int TSeriesList::NewSeries(TqxSeriesClass Class, const std::string& Title, TColor Color) {
  TqxChartSeries S;
  S.Class = Class;
  S.Title = Title;
  // The pack's default colour: the chart picks one by the series' position.
  S.Color = Color == clDefault ? SeriesColor(Count(), false) : Color;
  Chart->Series.push_back(std::move(S));
  return Count() - 1;
}

int TSeriesList::AddLineSeries(const std::string& Title, TColor Color) {
  return NewSeries(TqxSeriesClass::Line, Title, Color);
}

int TSeriesList::AddPointSeries(const std::string& Title, TColor Color) {
  const int I = NewSeries(TqxSeriesClass::Point, Title, Color);
  auto& S = Chart->Series[I];
  S.PointerStyle = qxpsCircle;
  S.PointerHorizSize = 3;
  S.PointerVertSize = 3;
  return I;
}

// BarStyle and MultiBar are stored as given, with no range check.
int TSeriesList::AddBarSeries(const std::string& Title, TColor Color, int BarStyle, int MultiBar) {
  const int I = NewSeries(TqxSeriesClass::Bar, Title, Color);
  Chart->Series[I].BarStyle = BarStyle;
  Chart->Series[I].MultiBar = MultiBar;
  return I;
}

// No colour parameter: the series takes the default for its position, while ColorEachPoint asks
// for colours by point.
int TSeriesList::AddPieSeries(const std::string& Title) {
  const int I = NewSeries(TqxSeriesClass::Pie, Title, clDefault);
  Chart->Series[I].ColorEachPoint = true;
  Chart->Series[I].MarksVisible = true;   // the pack's default for pies
  return I;
}

int TSeriesList::AddIntervalSeries(const std::string& Title) {
  const int I = NewSeries(TqxSeriesClass::Interval, Title, clDefault);
  Chart->Series[I].ColorEachPoint = true;
  return I;
}

int TSeriesList::AddBoxPlotSeries(const std::string& Title) {
  return NewSeries(TqxSeriesClass::BoxPlot, Title, clDefault);
}

// A rejected range, including that of an empty source, leaves the series in the chart without
// points, and the caller still gets its index.
void TSeriesList::Fill(int Index, const IqxDataVector& Source, int First, int Last) {
  if (Source.LastIndex() < Last || First > Last || First < Source.FirstIndex()) return;
  auto& S = Chart->Series[Index];
  for (int I = First; I <= Last; ++I) {
    double X = 0;
    // Read before the point is added, so x counts points already in the series, not source
    // indexes. With First 3, Last 5 and element 4 missing, an empty series gets x 0, 1 and 2, the
    // middle one null. Null points take a position too, which keeps later ones in place.
    const double Pos = static_cast<double>(S.Points.size());
    if (Source.IsMissing(I, X)) AddNull(S, Pos);
    else AddXY(S, Pos, X);
  }
}

// Passes the source's own bounds, so a vector indexed 1 to 4 gives points at x 0 to 3.
int TSeriesList::AddLineSeriesFromSource(const std::string& Title, TColor Color, const IqxDataVector& Source) {
  return AddLineSeriesRange(Title, Color, Source, Source.FirstIndex(), Source.LastIndex());
}
int TSeriesList::AddPointSeriesFromSource(const std::string& Title, TColor Color, const IqxDataVector& Source) {
  return AddPointSeriesRange(Title, Color, Source, Source.FirstIndex(), Source.LastIndex());
}
int TSeriesList::AddBarSeriesFromSource(const std::string& Title, TColor Color, int BarStyle, int MultiBar,
                                        const IqxDataVector& Source) {
  return AddBarSeriesRange(Title, Color, BarStyle, MultiBar, Source, Source.FirstIndex(), Source.LastIndex());
}
int TSeriesList::AddLineSeriesRange(const std::string& Title, TColor Color, const IqxDataVector& Source, int First,
                                    int Last) {
  const int I = AddLineSeries(Title, Color);
  Fill(I, Source, First, Last);
  return I;
}
int TSeriesList::AddPointSeriesRange(const std::string& Title, TColor Color, const IqxDataVector& Source, int First,
                                     int Last) {
  const int I = AddPointSeries(Title, Color);
  Fill(I, Source, First, Last);
  return I;
}
int TSeriesList::AddBarSeriesRange(const std::string& Title, TColor Color, int BarStyle, int MultiBar,
                                   const IqxDataVector& Source, int First, int Last) {
  const int I = AddBarSeries(Title, Color, BarStyle, MultiBar);
  Fill(I, Source, First, Last);
  return I;
}

// The test comes before the cast, since a negative index would turn into a huge unsigned one. On
// an empty chart every index raises.
TqxChartSeries& TSeriesList::GetSeries(int Index) {
  if (Index < 0 || Index >= Count()) throw ERangeError();
  return Chart->Series[static_cast<std::size_t>(Index)];
}

int AddXY(TqxChartSeries& Series, double X, double Y, const std::string& Label, TColor Color) {
  Series.Points.push_back({X, Y, Label, Color});
  return static_cast<int>(Series.Points.size()) - 1;
}

// Stored as an ordinary point with y 0, so code that reads Points must look at the colour clNone
// to tell it from a real zero.
int AddNull(TqxChartSeries& Series, double X) { return AddXY(Series, X, 0.0, {}, clNone); }

// Low goes into the point's X and High into the parallel list. The resize first pads High for
// earlier points added without one: if two exist, High is brought to 2 entries and the new value
// lands at index 2.
int AddInterval(TqxChartSeries& Series, const std::string& Label, TColor Color, double Y, double Low, double High) {
  const int I = AddXY(Series, Low, Y, Label, Color);
  Series.High.resize(Series.Points.size() - 1);
  Series.High.push_back(High);
  return I;
}

// All the lists are brought to N entries before anything is pushed, so the new values share the
// point's index even after points added by plain AddXY.
int AddBox(TqxChartSeries& Series, const std::string& Label, std::vector<double> Extremes, double X, double Q1,
           double Q3, double High, double Low, double Min, double Max, double Median, TColor Color) {
  const int I = AddXY(Series, X, Q1, Label, Color);
  const std::size_t N = Series.Points.size() - 1;
  for (auto* L : {&Series.Q3, &Series.High, &Series.Low, &Series.Min, &Series.Max, &Series.Med}) L->resize(N);
  Series.Extremes.resize(N);
  Series.Q3.push_back(Q3);
  // Keeps the stored High and Low within the extremes: High 12 with Max 10 is stored as 10, and
  // Low 1 with Min 2 as 2.
  Series.High.push_back(std::min(High, Max));
  Series.Low.push_back(std::max(Low, Min));
  Series.Min.push_back(Min);
  Series.Max.push_back(Max);
  Series.Med.push_back(Median);
  Series.Extremes.push_back(std::move(Extremes));
  return I;
}

void SetBoxWidth(TqxChartSeries& Series, int Pixels) { Series.BoxWidth = Pixels; }

// The parallel lists must be emptied along with Points, or they would hold entries for points that
// no longer exist. Title, colours and box width stay, and a later Fill starts again at x 0.
void ClearSeries(TqxChartSeries& Series) {
  Series.Points.clear();
  for (auto* L : {&Series.High, &Series.Q3, &Series.Low, &Series.Min, &Series.Max, &Series.Med}) L->clear();
  Series.Extremes.clear();
}
