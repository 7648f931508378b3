#pragma once
// The headless chart: everything a chart window shows and a chart block carries (size, 3D switch,
// colours, title lines, margins, legend, four axes, the series with their points), plus the axis
// ranges a window fixes by zooming or panning. No Qt: the builders, the block writer and loader
// work on it and tests drive them directly; one renderer turns it into a picture.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Colours as the chart block stores them: signed 32-bit, red in the low byte, green next, blue in
// the third; system colours have the high bit set.
using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;                            // 536870911: no colour, null point
inline constexpr TColor clDefault = static_cast<TColor>(0xFF000000u);  // the series colour / pick one
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);   // -16777211: system window colour
inline constexpr TColor clRed = 0x0000FF, clGreen = 0x008000, clBlue = 0xFF0000, clYellow = 0x00FFFF,
                        clWhite = 0xFFFFFF, clBlack = 0x000000, clMaroon = 0x000080, clNavy = 0x800000,
                        clTeal = 0x808000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clPurple = 0x800080,
                        clOlive = 0x008080, clLime = 0x00FF00, clSilver = 0xC0C0C0;

// 0xRRGGBB (as the output colour cycle gives it) to a colour of the block, and back.
TColor RGBToTColor(std::uint32_t RRGGBB);
std::uint32_t TColorToRGB(TColor Color);   // plain colours only; system colours give their low 24 bits

// Colour number (Index + n) mod n of red, green, blue, maroon, navy, teal, fuchsia, yellow, aqua,
// purple, olive, lime (n = 12), then black, white (n = 14, Wide).
TColor SeriesColor(int Index, bool Wide);
// Row colour table: red, blue, olive, purple, green, silver, aqua, twice; ERangeError past 13.
TColor RowColor(int Index);

// Series classes the writer emits and the loader accepts.
enum class TqxSeriesClass : std::uint8_t {
  Bar, Line, Point, Pie, Candle, Bubble, FastLine, HorizBar, Area, Interval, BoxPlot
};
inline constexpr int qxSeriesClassCount = 11;
// "TBarSeries", ..., "TInterval_Series", "TBoxPlotWithMinMax_Series".
const char* SeriesClassName(TqxSeriesClass Class);
// Name compared without regard to case; false for an unknown name.
bool SeriesClassFromName(std::string_view Name, TqxSeriesClass& Class);
// Classes that write a "Pointer" (point and bubble) or the bar properties (vertical bar only).
bool IsPointerClass(TqxSeriesClass Class);

// Pack codes (positions in the pack's enumerations).
inline constexpr int qxbsRectangle = 0, qxbsPyramid = 1, qxbsGradient = 6;
inline constexpr int qxmbNone = 0, qxmbSide = 1, qxmbStacked = 2, qxmbStacked100 = 3;
// Pen styles in the order the option dialogs list them: solid, dash, dot, dash-dot, dash-dot-dot, none.
inline constexpr int qxpenSolid = 0, qxpenDash = 1, qxpenDot = 2, qxpenDashDot = 3, qxpenDashDotDot = 4,
                     qxpenClear = 5;
// Legend text styles (plain, left value, right value, left percent, right percent, X value) and
// legend styles (automatic, series, values, last values).
inline constexpr int qxltsPlain = 0, qxltsLeftValue = 1, qxltsRightValue = 2, qxltsLeftPercent = 3,
                     qxltsRightPercent = 4, qxltsXValue = 5;
inline constexpr int qxlsAuto = 0, qxlsSeries = 1, qxlsValues = 2, qxlsLastValues = 3;
inline constexpr int qxpsRectangle = 0, qxpsCircle = 1, qxpsTriangle = 2, qxpsDownTriangle = 3, qxpsStar = 6;

struct TqxChartPoint {
  double X = 0.0;
  double Y = 0.0;
  std::string Label;
  TColor Color = clDefault;   // clDefault: the series colour; clNone: a null point, counted but not drawn
};

struct TqxChartSeries {
  TqxSeriesClass Class = TqxSeriesClass::Line;
  std::string Title;
  TColor Color = clRed;
  bool ShowInLegend = true;
  bool Active = true;   // drawn; not carried by the block
  std::string ValueFormat = "#,##0.###";
  bool ColorEachPoint = false;
  std::string PercentFormat = "##0.## %";
  bool MarksVisible = false;
  bool MarksTransparent = false;
  int MarksStyle = 0;
  std::vector<TqxChartPoint> Points;
  // bar series
  int BarStyle = qxbsRectangle;
  int MultiBar = qxmbSide;
  int BarWidthPercent = 70;
  int OffsetPercent = 0;
  bool SideMargins = true;
  double YOrigin = 0.0;
  // candle series; the width and the outline are not carried by the block
  int CandleStyle = 0;
  int CandleWidth = 6;
  TColor DownCloseColor = clRed;
  // point and bubble series
  int PointerStyle = qxpsRectangle;
  int PointerHorizSize = 4;
  int PointerVertSize = 4;
  // line (and candle outline) pen: width in pixels, style a qxpen* code; the style is not carried by
  // the block
  int PenWidth = 1;
  int PenStyle = 0;
  // pie series, not carried by the block: rotation in degrees, the biggest slice pulled out by a
  // percentage of the radius, slices filled with patterns, border
  int PieRotation = 0;
  int PieExplodeBiggest = 0;
  bool PiePatterns = false;
  bool BorderVisible = true;
  int BorderStyle = 0;
  int BorderWidth = 1;
  TColor BorderColor = clBlack;
  // own series, one entry per point: interval "High"; box "Q3", "High", "Low", "Min", "Max", "Med",
  // the extreme values; BoxWidth in pixels. Candles: "Open", "High" and "Low" (the point's Y is
  // the close; a missing list stands for it). Not carried by the block.
  std::vector<double> High, Q3, Low, Min, Max, Med, Open;
  std::vector<std::vector<double>> Extremes;
  int BoxWidth = 8;

  // The colour a point is drawn (and written) with: its own, else the series colour.
  TColor PointColor(std::size_t Index) const;
  bool IsNull(std::size_t Index) const { return Points[Index].Color == clNone; }
};

struct TqxChartAxis {
  bool Visible = true;
  double Increment = 0.0;
  bool Logarithmic = false;
  int TitleAngle = 0;
  std::string Title;
  int LabelAngle = 0;          // not carried by the block
  bool LabelsVisible = true;   // not carried by the block
  bool Automatic = true;       // the range follows the series; false after zoom or pan
  double Minimum = 0.0, Maximum = 0.0;
};

struct TqxChartModel {
  static TqxChartAxis WithTitleAngle(int Angle) {
    TqxChartAxis A;
    A.TitleAngle = Angle;
    return A;
  }
  int Width = 500;
  int Height = 330;
  bool View3D = true;
  TColor BackColor = clWindow;
  TColor Color = clWhite;      // panel colour; not carried by the block
  std::vector<std::string> Title;
  std::vector<std::string> Foot;   // not carried by the block
  int Chart3DPercent = 15;         // not carried by the block
  int MarginTop = 4, MarginLeft = 3, MarginRight = 3, MarginBottom = 4;
  bool LegendVisible = true;
  TColor LegendColor = clWhite;
  bool LegendInverted = false;
  int LegendTextStyle = qxltsPlain;   // not carried by the block
  int LegendStyle = qxlsAuto;         // not carried by the block
  TqxChartAxis TopAxis, LeftAxis = WithTitleAngle(90), RightAxis = WithTitleAngle(270), BottomAxis;
  int Zoom = 100;              // percent, not carried by the block
  std::vector<TqxChartSeries> Series;
};

// The range a series asks its axes for (own series by their rules); false when it has no point
// that counts.
bool SeriesHorizRange(const TqxChartSeries& S, double& Lo, double& Hi);
bool SeriesVertRange(const TqxChartSeries& S, double& Lo, double& Hi);

// The range the renderer draws: the axis' own when it is not automatic; else the union of the
// series' ranges (Horizontal: bottom axis; else left axis), vertically with the sums stacked bars
// reach; 0..1 when nothing counts. Bar series' vertical ranges hold their origin.
void AxisRange(const TqxChartModel& Chart, bool Horizontal, double& Lo, double& Hi);

// Where the bar series' points stand: on a regular grid First + k Step, k = 0 .. Count - 1
// (one point alone: a slot of width 1), or not (Regular false: Count distinct positions, each
// bar a slot as wide as the smallest gap). False when no active bar series has a drawable point.
struct TqxBarSlots {
  bool Regular = true;
  double First = 0.0;
  double Last = 0.0;
  double Step = 1.0;
  int Count = 0;
};
bool BarSlots(const TqxChartModel& Chart, TqxBarSlots& Slots);

// What an axis must show so that nothing stands on the frame: the series' range (AxisRange), for
// an automatic axis with an empty span made Lo - 1 .. Hi + 1, padded by 4 % of its span on each
// side (of the logarithms' span on a logarithmic axis; not at an end where bars have their
// origin), widened to half a bar slot beyond the bars horizontally (half the least distance
// between the labelled positions of line, area and point series, as categories stand), and the
// pixels wanted beyond it (half a marker for points, boxes and candles). A fixed axis (zoomed,
// panned) keeps its range and wants no pixels.
struct TqxAxisRoom {
  double Lo = 0.0, Hi = 1.0;
  double Pixels = 0.0;
  bool Automatic = true;
  bool Logarithmic = false;   // a logarithmic axis over positive values: the pixels are a share of the logarithms' span
};
TqxAxisRoom AxisRoom(const TqxChartModel& Chart, bool Horizontal);
// The range that leaves Room.Pixels on each side of a plot PlotPixels long.
void AxisRoomRange(const TqxAxisRoom& Room, double PlotPixels, double& Lo, double& Hi);
// The plot's length along an axis before it is laid out: the chart's size less its labels,
// titles and margins, guessed on the small side.
double AxisPlotPixels(const TqxChartModel& Chart, bool Horizontal);
// AxisRoomRange of AxisRoom over AxisPlotPixels: the range a chart is first drawn with.
void AxisDisplayRange(const TqxChartModel& Chart, bool Horizontal, double& Lo, double& Hi);

// The texts an axis shows instead of numbers, each at its position, in position order, one a
// position: along the bottom axis the labels of box plots and of line, area and point series at
// their X (a factor's levels), along the left axis those of intervals at their point's index.
// Empty when no such point of an active series has a label.
std::vector<std::pair<double, std::string>> AxisLabels(const TqxChartModel& Chart, bool Horizontal);

// Distance of the axis ticks: the smallest 1, 2 or 5 x 10^k that is at least MinStep (an axis
// increment; 0 for none) and gives at most MaxTicks steps over Span (Span > 0, MaxTicks >= 1).
double AxisTickStep(double Span, double MinStep, int MaxTicks);

// A legend entry under a legend text style (qxlts*): the label alone, the value or the percentage
// of the total on either side of it, or the X value. Percent is the share in percent.
std::string LegendPointText(int TextStyle, const std::string& Label, double Value, double Percent, double X);
