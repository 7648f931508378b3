#include "qxChartModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "qxExceptions.h"
#include "qxNumText.h"

TColor RGBToTColor(std::uint32_t RRGGBB) {
  const std::uint32_t R = (RRGGBB >> 16) & 0xFF, G = (RRGGBB >> 8) & 0xFF, B = RRGGBB & 0xFF;
  return static_cast<TColor>(R | (G << 8) | (B << 16));
}

std::uint32_t TColorToRGB(TColor Color) {
  const auto C = static_cast<std::uint32_t>(Color);
  const std::uint32_t R = C & 0xFF, G = (C >> 8) & 0xFF, B = (C >> 16) & 0xFF;
  return (R << 16) | (G << 8) | B;
}

TColor SeriesColor(int Index, bool Wide) {
  static constexpr TColor Cycle[14] = {clRed,    clGreen, clBlue, clMaroon, clNavy,  clTeal,  clFuchsia,
                                       clYellow, clAqua,  clPurple, clOlive, clLime, clBlack, clWhite};
  const int N = Wide ? 14 : 12;
  const int I = static_cast<std::int16_t>(Index);   // the index is taken as a 16-bit value
  return Cycle[((I % N) + N) % N];
}

TColor RowColor(int Index) {
  static constexpr TColor Table[14] = {clRed, clBlue, clOlive, clPurple, clGreen, clSilver, clAqua,
                                       clRed, clBlue, clOlive, clPurple, clGreen, clSilver, clAqua};
  if (Index < 0 || Index > 13) throw ERangeError();
  return Table[Index];
}

namespace {
constexpr const char* ChartModelClassNames[qxSeriesClassCount] = {
    "TBarSeries",      "TLineSeries",     "TPointSeries", "TPieSeries",       "TCandleSeries",
    "TBubbleSeries",   "TFastLineSeries", "THorizBarSeries", "TAreaSeries", "TInterval_Series",
    "TBoxPlotWithMinMax_Series"};
}  // namespace

const char* SeriesClassName(TqxSeriesClass Class) { return ChartModelClassNames[static_cast<int>(Class)]; }

bool SeriesClassFromName(std::string_view Name, TqxSeriesClass& Class) {
  for (int I = 0; I < qxSeriesClassCount; ++I) {
    const std::string_view Known = ChartModelClassNames[I];
    if (Known.size() != Name.size()) continue;
    bool Same = true;
    for (std::size_t K = 0; K < Known.size() && Same; ++K)
      Same = std::tolower(static_cast<unsigned char>(Known[K])) == std::tolower(static_cast<unsigned char>(Name[K]));
    if (Same) {
      Class = static_cast<TqxSeriesClass>(I);
      return true;
    }
  }
  return false;
}

bool IsPointerClass(TqxSeriesClass Class) {
  return Class == TqxSeriesClass::Point || Class == TqxSeriesClass::Bubble;
}

TColor TqxChartSeries::PointColor(std::size_t Index) const {
  const TColor C = Points[Index].Color;
  return C == clDefault ? Color : C;
}

namespace {
void ChartModelWiden(double V, bool& Any, double& Lo, double& Hi) {
  if (!Any) {
    Lo = Hi = V;
    Any = true;
  } else {
    Lo = std::min(Lo, V);
    Hi = std::max(Hi, V);
  }
}
}  // namespace

bool SeriesHorizRange(const TqxChartSeries& S, double& Lo, double& Hi) {
  bool Any = false;
  for (std::size_t I = 0; I < S.Points.size(); ++I) {
    if (S.IsNull(I)) continue;
    ChartModelWiden(S.Points[I].X, Any, Lo, Hi);
    if (S.Class == TqxSeriesClass::Interval && I < S.High.size()) ChartModelWiden(S.High[I], Any, Lo, Hi);
  }
  return Any;
}

bool SeriesVertRange(const TqxChartSeries& S, double& Lo, double& Hi) {
  bool Any = false;
  for (std::size_t I = 0; I < S.Points.size(); ++I) {
    if (S.IsNull(I)) continue;
    ChartModelWiden(S.Points[I].Y, Any, Lo, Hi);
    if (S.Class == TqxSeriesClass::BoxPlot) {
      for (const auto* L : {&S.Q3, &S.High, &S.Low, &S.Min, &S.Max, &S.Med})
        if (I < L->size()) ChartModelWiden((*L)[I], Any, Lo, Hi);
      if (I < S.Extremes.size())
        for (double E : S.Extremes[I]) ChartModelWiden(E, Any, Lo, Hi);
    } else if (S.Class == TqxSeriesClass::Candle) {
      for (const auto* L : {&S.Open, &S.High, &S.Low})
        if (I < L->size()) ChartModelWiden((*L)[I], Any, Lo, Hi);
    }
  }
  if (S.Class == TqxSeriesClass::Interval && !S.Points.empty()) {
    // Intervals are drawn by index: the range holds 0 and Count - 1.
    ChartModelWiden(0.0, Any, Lo, Hi);
    ChartModelWiden(static_cast<double>(S.Points.size() - 1), Any, Lo, Hi);
  }
  // Bars, upright or lying, stand on their origin.
  if (Any && (S.Class == TqxSeriesClass::Bar || S.Class == TqxSeriesClass::HorizBar))
    ChartModelWiden(S.YOrigin, Any, Lo, Hi);
  return Any;
}

namespace {

bool ChartModelIsBar(const TqxChartSeries& S) {
  return S.Active && (S.Class == TqxSeriesClass::Bar || S.Class == TqxSeriesClass::HorizBar);
}

// How the bars are arranged: the multi-bar mode of the first active bar series.
int ChartModelBarArrangement(const TqxChartModel& Chart) {
  const auto First = std::find_if(Chart.Series.begin(), Chart.Series.end(), ChartModelIsBar);
  return First == Chart.Series.end() ? qxmbNone : First->MultiBar;
}

// Stacked bars reach the sums of their values at each position, above and below 0, from 0; bars
// stacked to 100 % reach 100 (or -100).
void ChartModelStackedRange(const TqxChartModel& Chart, bool Percent, bool& Any, double& Lo, double& Hi) {
  std::map<double, std::pair<double, double>> Sums;   // by position: below 0, above 0
  for (const auto& S : Chart.Series) {
    if (!ChartModelIsBar(S)) continue;
    for (std::size_t K = 0; K < S.Points.size(); ++K) {
      if (S.IsNull(K)) continue;
      auto& [Down, Up] = Sums[S.Points[K].X];
      (S.Points[K].Y < 0 ? Down : Up) += S.Points[K].Y;
    }
  }
  if (Sums.empty()) return;
  ChartModelWiden(0.0, Any, Lo, Hi);
  for (const auto& [X, Sum] : Sums) {
    if (Sum.first < 0) ChartModelWiden(Percent ? -100.0 : Sum.first, Any, Lo, Hi);
    if (Sum.second > 0) ChartModelWiden(Percent ? 100.0 : Sum.second, Any, Lo, Hi);
  }
}

}  // namespace

void AxisRange(const TqxChartModel& Chart, bool Horizontal, double& Lo, double& Hi) {
  const TqxChartAxis& Axis = Horizontal ? Chart.BottomAxis : Chart.LeftAxis;
  if (!Axis.Automatic) {
    Lo = Axis.Minimum;
    Hi = Axis.Maximum;
    return;
  }
  bool Any = false;
  const int Arrangement = Horizontal ? qxmbNone : ChartModelBarArrangement(Chart);
  for (const auto& S : Chart.Series) {
    if (S.Class == TqxSeriesClass::Pie) continue;
    if (Arrangement == qxmbStacked100 && ChartModelIsBar(S)) continue;   // drawn as shares, not values
    double A = 0, B = 0;
    if (Horizontal ? SeriesHorizRange(S, A, B) : SeriesVertRange(S, A, B)) {
      ChartModelWiden(A, Any, Lo, Hi);
      ChartModelWiden(B, Any, Lo, Hi);
    }
  }
  if (Arrangement == qxmbStacked || Arrangement == qxmbStacked100)
    ChartModelStackedRange(Chart, Arrangement == qxmbStacked100, Any, Lo, Hi);
  if (!Any) {
    Lo = 0.0;
    Hi = 1.0;
  }
}

bool BarSlots(const TqxChartModel& Chart, TqxBarSlots& Slots) {
  std::vector<double> X;
  for (const auto& S : Chart.Series) {
    if (!S.Active || (S.Class != TqxSeriesClass::Bar && S.Class != TqxSeriesClass::HorizBar)) continue;
    for (std::size_t I = 0; I < S.Points.size(); ++I)
      if (!S.IsNull(I) && std::isfinite(S.Points[I].X)) X.push_back(S.Points[I].X);
  }
  if (X.empty()) return false;
  std::sort(X.begin(), X.end());
  // Positions that differ by rounding only are one slot.
  const double Tie = 1e-9 * std::max(1.0, std::fabs(X.back() - X.front()));
  X.erase(std::unique(X.begin(), X.end(), [Tie](double A, double B) { return B - A <= Tie; }), X.end());
  Slots = TqxBarSlots{};
  Slots.First = X.front();
  Slots.Last = X.back();
  if (X.size() == 1) {
    Slots.Count = 1;
    return true;
  }
  double Gap = X[1] - X[0];
  for (std::size_t I = 2; I < X.size(); ++I) Gap = std::min(Gap, X[I] - X[I - 1]);
  Slots.Step = Gap;
  const double Steps = std::round((X.back() - X.front()) / Gap);
  Slots.Regular = Steps < 10000;
  for (std::size_t I = 1; I < X.size() && Slots.Regular; ++I) {
    const double K = (X[I] - X.front()) / Gap;
    Slots.Regular = std::fabs(K - std::round(K)) <= 1e-6;
  }
  Slots.Count = Slots.Regular ? static_cast<int>(Steps) + 1 : static_cast<int>(X.size());
  return true;
}

namespace {

// Series whose point labels name places along the bottom axis: boxes, and lines, areas and points
// drawn over categories (the levels of a factor).
bool ChartModelLabelsAlongX(const TqxChartSeries& S) {
  switch (S.Class) {
    case TqxSeriesClass::BoxPlot:
    case TqxSeriesClass::Line:
    case TqxSeriesClass::FastLine:
    case TqxSeriesClass::Area:
    case TqxSeriesClass::Point: return true;
    default: return false;
  }
}

// The distinct X of the labelled points of line, area and point series, ascending.
std::vector<double> ChartModelCategoryX(const TqxChartModel& Chart) {
  std::vector<double> X;
  for (const auto& S : Chart.Series) {
    if (!S.Active || S.Class == TqxSeriesClass::BoxPlot || !ChartModelLabelsAlongX(S)) continue;
    for (std::size_t K = 0; K < S.Points.size(); ++K)
      if (!S.IsNull(K) && !S.Points[K].Label.empty() && std::isfinite(S.Points[K].X)) X.push_back(S.Points[K].X);
  }
  std::sort(X.begin(), X.end());
  X.erase(std::unique(X.begin(), X.end()), X.end());
  return X;
}

}  // namespace

std::vector<std::pair<double, std::string>> AxisLabels(const TqxChartModel& Chart, bool Horizontal) {
  std::vector<std::pair<double, std::string>> Out;
  for (const auto& S : Chart.Series) {
    if (!S.Active || !(Horizontal ? ChartModelLabelsAlongX(S) : S.Class == TqxSeriesClass::Interval)) continue;
    // A series without labels (a reference line over the categories) names no place.
    const bool Labelled = std::any_of(S.Points.begin(), S.Points.end(), [](const TqxChartPoint& P) { return !P.Label.empty(); });
    if (!Labelled) continue;
    for (std::size_t K = 0; K < S.Points.size(); ++K)
      if (!S.IsNull(K)) Out.emplace_back(Horizontal ? S.Points[K].X : static_cast<double>(K), S.Points[K].Label);
  }
  std::stable_sort(Out.begin(), Out.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  // One label a position: the first series' own.
  Out.erase(std::unique(Out.begin(), Out.end(), [](const auto& A, const auto& B) { return A.first == B.first; }),
            Out.end());
  return Out;
}

namespace {

// The share of the span an automatic axis shows beyond each end of the data, as R draws by
// default: no point, line end or bar top sits on the frame.
constexpr double ChartModelPadShare = 0.04;

// Lo .. Hi padded on both sides by that share (on a logarithmic axis, of the span of the
// logarithms). An end where a bar series has its origin stays: bars stand on the frame.
void ChartModelPad(const TqxChartModel& Chart, bool Horizontal, double& Lo, double& Hi) {
  bool KeepLo = false, KeepHi = false;
  if (!Horizontal)
    for (const auto& S : Chart.Series)
      if (ChartModelIsBar(S) && !S.Points.empty()) {
        KeepLo = KeepLo || S.YOrigin == Lo;
        KeepHi = KeepHi || S.YOrigin == Hi;
      }
  if ((Horizontal ? Chart.BottomAxis : Chart.LeftAxis).Logarithmic && Lo > 0) {
    const double Factor = std::pow(Hi / Lo, ChartModelPadShare);
    if (!KeepLo) Lo /= Factor;
    if (!KeepHi) Hi *= Factor;
    return;
  }
  const double Pad = (Hi - Lo) * ChartModelPadShare;
  if (!KeepLo) Lo -= Pad;
  if (!KeepHi) Hi += Pad;
}

}  // namespace

TqxAxisRoom AxisRoom(const TqxChartModel& Chart, bool Horizontal) {
  TqxAxisRoom R;
  AxisRange(Chart, Horizontal, R.Lo, R.Hi);
  R.Automatic = (Horizontal ? Chart.BottomAxis : Chart.LeftAxis).Automatic;
  if (!R.Automatic) return R;
  if (!(R.Hi > R.Lo)) {
    R.Lo -= 1;
    R.Hi += 1;
  }
  ChartModelPad(Chart, Horizontal, R.Lo, R.Hi);
  TqxBarSlots Slots;
  if (Horizontal && BarSlots(Chart, Slots)) {
    // Bars are centred on their position: half a slot beyond the first and the last.
    R.Lo = std::min(R.Lo, Slots.First - Slots.Step / 2);
    R.Hi = std::max(R.Hi, Slots.Last + Slots.Step / 2);
  }
  if (Horizontal) {
    // Categories stand half their distance inside the frame, so that none sits on its edge.
    const std::vector<double> X = ChartModelCategoryX(Chart);
    if (!X.empty()) {
      double Gap = 1;
      for (std::size_t K = 1; K < X.size(); ++K) Gap = K == 1 ? X[1] - X[0] : std::min(Gap, X[K] - X[K - 1]);
      R.Lo = std::min(R.Lo, X.front() - Gap / 2);
      R.Hi = std::max(R.Hi, X.back() + Gap / 2);
    }
  }
  R.Logarithmic = (Horizontal ? Chart.BottomAxis : Chart.LeftAxis).Logarithmic && R.Lo > 0;
  // Pixels wanted on each side so that markers and boxes at the ends are drawn whole.
  for (const auto& S : Chart.Series) {
    if (!S.Active || S.Points.empty()) continue;
    switch (S.Class) {
      case TqxSeriesClass::Point:
      case TqxSeriesClass::Bubble: R.Pixels = std::max(R.Pixels, std::clamp(S.PointerHorizSize + 1.0, 2.0, 21.0)); break;
      case TqxSeriesClass::BoxPlot: R.Pixels = std::max(R.Pixels, Horizontal ? S.BoxWidth / 2.0 + 2 : 5.0); break;
      case TqxSeriesClass::Interval: R.Pixels = std::max(R.Pixels, Horizontal ? 2.0 : 5.0); break;
      case TqxSeriesClass::Candle: R.Pixels = std::max(R.Pixels, Horizontal ? S.CandleWidth / 2.0 + 2 : 2.0); break;
      default: break;
    }
  }
  return R;
}

void AxisRoomRange(const TqxAxisRoom& Room, double PlotPixels, double& Lo, double& Hi) {
  Lo = Room.Lo;
  Hi = Room.Hi;
  if (!Room.Automatic || !(Room.Pixels > 0)) return;
  const double Share = Room.Pixels / std::max(1.0, PlotPixels - 2 * Room.Pixels);
  if (Room.Logarithmic) {
    // Pixels are a share of the logarithms' span: a margin in values would take the axis
    // below 0, where it is no longer logarithmic.
    const double Factor = std::pow(Hi / Lo, Share);
    Lo /= Factor;
    Hi *= Factor;
    return;
  }
  const double M = (Hi - Lo) * Share;
  Lo -= M;
  Hi += M;
}

double AxisPlotPixels(const TqxChartModel& Chart, bool Horizontal) {
  return Horizontal ? std::max(100.0, Chart.Width - 130.0) : std::max(80.0, Chart.Height - 110.0);
}

void AxisDisplayRange(const TqxChartModel& Chart, bool Horizontal, double& Lo, double& Hi) {
  AxisRoomRange(AxisRoom(Chart, Horizontal), AxisPlotPixels(Chart, Horizontal), Lo, Hi);
}

double AxisTickStep(double Span, double MinStep, int MaxTicks) {
  double Raw = Span / std::max(1, MaxTicks);
  if (MinStep > Raw) Raw = MinStep;
  if (!(Raw > 0) || !std::isfinite(Raw)) return 1.0;
  const double Mag = std::pow(10.0, std::floor(std::log10(Raw)));
  for (double F : {1.0, 2.0, 5.0})
    if (F * Mag >= Raw * (1 - 1e-9)) return F * Mag;
  return 10 * Mag;
}

std::string LegendPointText(int TextStyle, const std::string& Label, double Value, double Percent, double X) {
  // Percentages as the series' default percent format shows them: at most two decimals.
  const auto Pct = [Percent] { return FormatFloat(std::round(Percent * 100) / 100, 15, 0) + " %"; };
  switch (TextStyle) {
    case qxltsLeftValue: return FormatFloat(Value, 15, 0) + " " + Label;
    case qxltsRightValue: return Label + " " + FormatFloat(Value, 15, 0);
    case qxltsLeftPercent: return Pct() + " " + Label;
    case qxltsRightPercent: return Label + " " + Pct();
    case qxltsXValue: return FormatFloat(X, 15, 0);
    default: return Label;
  }
}
