#pragma once
// The axes the charts are drawn with, their labels written by the program (never by Qt's numeric
// formats) and fitted to the plot's length as Qt Charts measures and places them, so that every
// label stands whole and apart:
// - value axes: ticks at round numbers (1, 2 or 5 x 10^k, anchored at 0), at least three of them
//   labelled; where labels crowd or would be cut, in this order, a coarser step while three remain,
//   a shorter form of the numbers (each with only the decimals it needs, then the program's
//   E-notation where it is shorter, "2.5E10"), labels standing upright (along the bottom); where
//   no three fit whole (labels of many digits on a short axis), two;
// - logarithmic axes: ticks at the powers of a base (10, 10^k where decades crowd, 2 or the cube
//   root of the span's ratio on short spans), in the program's general format ("1E6");
// - axes of texts (classes of bars, levels, names) at their positions: all of them, upright, or
//   every k-th with the others marked by a short tick.
// Labels are fitted again whenever the plot's size changes (the window moved into or out of the
// main window, resized, restored), to the room Qt gives them then; a first label along the bottom
// that Qt would hide (starting before the axis' own start) is left out.
// A title longer than the plot is broken between its words; it is cut only where a word alone is
// longer. The chart's own title is broken so too, within the chart's width. Where a label at
// either end of the axis would reach past the chart's edge (Qt keeps no room beyond the plot for
// them), the chart's margin on that side grows to hold it. Used by the chart renderer and by the
// charts drawn outside the chart model.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QCategoryAxis>
#include <QPointer>
#include <QSizeF>

class QChart;
class QGraphicsItem;
class QLogValueAxis;

class TqxTickAxis : public QCategoryAxis {
public:
  enum class TKind { Values, Logarithmic, Texts };
  // The axis' range for a plot Pixels long: values (Lo < Hi), of a logarithmic axis positive ones.
  using TRange = std::function<std::pair<double, double>(double Pixels)>;

  TqxTickAxis(TKind Kind, Qt::Orientation Orientation, TRange Range);
  ~TqxTickAxis() override;

  TKind Kind() const { return FKind; }
  // The least step of a value axis (its increment); 0 for none.
  void SetIncrement(double Step) { FIncrement = Step; }
  // The texts of a texts axis at their positions, ascending. Between: each names the slot of width
  // 1 about its position (bars), with the ticks between the slots while every text is written.
  void SetTexts(std::vector<std::pair<double, std::string>> Texts, bool Between);
  // The labels' angle the chart asks for (degrees, as Qt takes them); 0 leaves it to the fitting.
  void SetOwnAngle(int Angle) { FOwnAngle = Angle; }
  // The title, plain text.
  void SetTitle(const std::string& Title);
  // The hidden logarithmic axis the series are drawn on, which this axis (over the logarithms of
  // its range, base 10) draws; it takes the range and the base fitted here.
  void SetTwin(QLogValueAxis* Log);
  QLogValueAxis* Twin() const { return FTwin; }
  // A fixed range from now on, fitted at once to the plot's last known length.
  void SetFixedRange(double Lo, double Hi);

  // Ticks and labels for a plot Pixels long, Across being the room across the axis that the
  // chart's axes share (for an axis along the bottom: the chart's height less its title; along the
  // left: its width less the legend) and AxisLength the length Qt shares among the labels (0: the
  // plot's), StartRoom the room between the plot's start and the axis' own start, where Qt hides
  // a first label that reaches further (an axis along the bottom; below 0: unknown).
  void Fit(double Pixels, double Across, double AxisLength = 0, double StartRoom = -1);
  // Fitted now to Pixels and Across, then to the plot of Chart at its first layout and whenever
  // its length or the room across it changes by more than a few pixels (labels that move the plot
  // a little cannot make it swing); the short ticks of unwritten texts are drawn on Chart.
  void FollowPlot(QChart& Chart, double Pixels, double Across);

  // As fitted: the step of a value axis, the base of a logarithmic one, every k-th text written,
  // the values (logarithmic: the values, not their logarithms) and texts of the labelled ticks.
  double Step() const { return FStep; }
  double Base() const { return FBase; }
  int Every() const { return FEvery; }
  const std::vector<std::pair<double, std::string>>& Labels() const { return FLabels; }
  // Positions (in the axis' units) of the texts left unwritten, each marked by a short tick.
  const std::vector<double>& Unwritten() const { return FUnwritten; }

  // Boxes of texts as Qt Charts measures its labels and titles (defined with the fitting).
  class TMeasure;

private:
  struct TCandidate;
  void FitValues(double Pixels, double Across, TMeasure& M);
  void FitLogarithmic(double Pixels, double Across, TMeasure& M);
  void FitTexts(double Pixels, double Across, TMeasure& M);
  void FitTitle(double Pixels, TMeasure& M);
  bool Fits(const TCandidate& C, double Lo, double Hi, double Pixels, double Across, TMeasure& M,
            bool Uncut = false) const;
  void Show(const TCandidate& C, double Start, bool Centred);
  void HoldEnds(TMeasure& M);

  TKind FKind;
  TRange FRange;
  bool FHorizontal;
  double FIncrement = 0;
  std::vector<std::pair<double, std::string>> FTexts;
  bool FBetween = false;
  int FOwnAngle = 0;
  std::string FTitle;
  QLogValueAxis* FTwin = nullptr;
  double FPixels = -1, FAcross = -1, FAxisLength = 0, FStartRoom = -1;   // the plot's last known size
  double FStep = 0, FBase = 10;
  int FEvery = 1;
  std::vector<std::pair<double, std::string>> FLabels;
  std::vector<double> FUnwritten;
  // The first and last labels shown (positions in the axis' units, texts) at their angle.
  std::vector<std::pair<double, std::string>> FEnds;
  int FEndsAngle = 0;
  // What the chart's margins grew by before the axis' start and beyond its end to hold those
  // labels, and the chart's size then.
  int FGrownStart = 0, FGrownEnd = 0;
  QSizeF FGrownAt;
  QPointer<QChart> FChart;
  QGraphicsItem* FMarks = nullptr;   // owned by the chart
};

// The title of Chart, Lines (plain text), in lines no wider than the room Qt gives it (the chart
// less its margins), broken between words as an axis title is: as many lines as it has, up to
// three where it has fewer. A line still too long (a word longer than the room, or more words than
// those lines hold) ends in "...", and the whole title is then the tool tip of the title shown.
// Fitted now and whenever the chart's size or margins change.
void FollowChartTitle(QChart& Chart, const std::vector<std::string>& Lines);

// Whether A's labels read numbers (a value or logarithmic axis), not texts naming places.
bool IsValueAxis(const QAbstractAxis& A);
// Whether the values of A reach the user: A shows, or it is a hidden logarithmic axis that a
// tick axis which shows draws.
bool IsAxisDrawn(const QAbstractAxis& A);
// Texts made unique (a category axis takes each label once) by trailing zero-width spaces.
QStringList UniqueAxisTexts(const std::vector<std::string>& Texts);
