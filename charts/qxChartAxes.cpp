#include "qxChartAxes.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QGraphicsItem>
#include <QGraphicsTextItem>
#include <QHash>
#include <QLogValueAxis>
#include <QPainter>
#include <QTextDocument>
#include <QTransform>

#include "qxChartModel.h"
#include "qxNumText.h"

namespace {

// Qt Charts' spacing: a label's padding on each side and the text item's margin.
constexpr double ChartAxesLabelPadding = 4;
constexpr double ChartAxesTextMargin = 0.5;
// The least gap between neighbouring labels.
constexpr double ChartAxesGap = 4;
// A change of the plot's length that fits the axis again; labels are fitted to a plot this much
// shorter than measured, so that they still fit after any smaller change.
constexpr double ChartAxesSlack = 12;
// The share of the chart's side across them that Qt Charts gives the axes along one side at most.
constexpr double ChartAxesAxisShare = 0.4;
constexpr double ChartAxesTitlePadding = 2;

// A round tick step, 1, 2 or 5 x 10^Power, by its place on that ladder; a step goes up or down it
// by one rung at a time without the drift of repeated products. Times a multiple of such a step
// (every second tick of a step of 2: a step of 4).
struct TqxTickStep {
  int Rung = 0;    // 0, 1, 2: 1, 2, 5
  int Power = 0;
  int Times = 1;

  explicit TqxTickStep(double Step) {
    Power = static_cast<int>(std::floor(std::log10(Step) + 1e-9));
    const double Mantissa = Step / std::pow(10.0, Power);
    Rung = Mantissa < 1.5 ? 0 : Mantissa < 3.5 ? 1 : 2;
    if (Mantissa >= 7.5) {
      Rung = 0;
      ++Power;
    }
  }
  int Mantissa() const { return (Rung == 0 ? 1 : Rung == 1 ? 2 : 5) * Times; }
  double Value() const { return Mantissa() * std::pow(10.0, Power); }
  // The K-th multiple of the step, as exact as a double holds it (a division by a power of ten
  // below 1: 3 x 0.1 gives 0.3, not 0.30000000000000004).
  double Tick(double K) const {
    const double Whole = K * Mantissa();
    const double Scale = std::pow(10.0, std::abs(Power));
    return Power >= 0 || !std::isfinite(Scale) ? Whole * std::pow(10.0, Power) : Whole / Scale;
  }
  TqxTickStep Coarser() const {
    TqxTickStep S = *this;
    if (++S.Rung == 3) {
      S.Rung = 0;
      ++S.Power;
    }
    return S;
  }
  TqxTickStep Finer() const {
    TqxTickStep S = *this;
    if (--S.Rung < 0) {
      S.Rung = 2;
      --S.Power;
    }
    return S;
  }
};

// How many multiples of Step (the ticks, anchored at 0) lie in Lo .. Hi.
double ChartAxesTickCount(double Lo, double Hi, double Step) {
  return std::floor(Hi / Step + 1e-9) - std::ceil(Lo / Step - 1e-9) + 1;
}

// The most ticks an axis Pixels long is given: one every 60 pixels across, every 28 up, 2 to 10.
int ChartAxesMaxTicks(bool Horizontal, double Pixels) {
  return std::clamp(static_cast<int>(Pixels / (Horizontal ? 60 : 28)), 2, 10);
}

// The forms a value's label takes, from the longest: as many decimals as the step needs on every
// label (0.25 steps: 0.00, 0.25, 0.50), each with only those it needs (0, 0.25, 0.5), and each in
// the shorter of that and the E-notation with the digits that tell it from its neighbours (2.5E10).
enum class TqxTickForm { Fixed, Trimmed, Short };

// The label of V, a multiple of 10^Power, in Form; empty where the program writes V in no fixed
// form (below 1E-4 or from 1E15 on) and Form is fixed.
std::string ChartAxesValueText(double V, int Power, TqxTickForm Form) {
  const int Decimals = std::max(0, -Power);
  const bool FixedHolds = (V == 0 || std::fabs(V) >= 1e-4) && std::fabs(V) < 1e15 && Decimals <= 15;
  if (!FixedHolds && Form != TqxTickForm::Short) return {};
  std::string Fixed;
  if (FixedHolds) {
    std::string Mask = "0";
    if (Decimals > 0) Mask += "." + std::string(static_cast<std::size_t>(Decimals), Form == TqxTickForm::Fixed ? '0' : '#');
    Fixed = FormatFloatMask(Mask, V);
    if (Form != TqxTickForm::Short) return Fixed;
  }
  if (V == 0) return "0";
  const int Digits = std::clamp(static_cast<int>(std::floor(std::log10(std::fabs(V)) + 1e-9)) - Power + 1, 1, 17);
  std::string E = FormatFloat(V, Digits, 0);
  return FixedHolds && Fixed.size() <= E.size() ? Fixed : E;
}

QString ChartAxesHtml(const std::string& Text) { return QString::fromStdString(Text).toHtmlEscaped(); }

// The short ticks of the texts an axis leaves unwritten: a line outward from the axis at each, in
// the axis line's pen.
class TqxTickMarks : public QGraphicsItem {
public:
  TqxTickMarks(QChart* Chart, TqxTickAxis* Axis) : QGraphicsItem(Chart), FChart(Chart), FAxis(Axis) {
    setZValue(4);
    QObject::connect(Chart, &QChart::plotAreaChanged, Chart, [this](const QRectF&) {
      prepareGeometryChange();
      update();
    });
  }
  QRectF boundingRect() const override { return FChart->rect(); }
  void paint(QPainter* P, const QStyleOptionGraphicsItem*, QWidget*) override {
    if (FAxis.isNull() || !FAxis->isVisible() || !FAxis->isLineVisible() || FAxis->Unwritten().empty()) return;
    const QRectF Plot = FChart->plotArea();
    const double Lo = FAxis->min(), Hi = FAxis->max();
    if (!(Hi > Lo)) return;
    P->save();
    P->setPen(FAxis->linePen());
    const double Length = ChartAxesLabelPadding / 2 + 1;
    const bool Horizontal = FAxis->orientation() == Qt::Horizontal;
    for (double V : FAxis->Unwritten()) {
      const double Share = (V - Lo) / (Hi - Lo);
      if (Share < 0 || Share > 1) continue;
      if (Horizontal) {
        const double X = Plot.left() + Share * Plot.width();
        const bool Top = FAxis->alignment() == Qt::AlignTop;
        const double Y = Top ? Plot.top() : Plot.bottom();
        P->drawLine(QPointF(X, Y), QPointF(X, Top ? Y - Length : Y + Length));
      } else {
        const double Y = Plot.bottom() - Share * Plot.height();
        const bool Right = FAxis->alignment() == Qt::AlignRight;
        const double X = Right ? Plot.right() : Plot.left();
        P->drawLine(QPointF(X, Y), QPointF(Right ? X + Length : X - Length, Y));
      }
    }
    P->restore();
  }

private:
  QChart* FChart;
  QPointer<TqxTickAxis> FAxis;
};

}  // namespace

// The box of a text as Qt Charts measures a label or a title (a rich text item with a margin of
// half a pixel), turned by Angle degrees; each text measured once a fitting.
class TqxTickAxis::TMeasure {
public:
  TMeasure() { FDoc.setDocumentMargin(ChartAxesTextMargin); }
  QSizeF Box(const QFont& Font, const QString& Html, int Angle) {
    const QString Key = Font.key() + QChar(0x1F) + Html;
    auto It = FSizes.find(Key);
    if (It == FSizes.end()) {
      FDoc.setDefaultFont(Font);
      FDoc.setHtml(Html);
      It = FSizes.insert(Key, FDoc.size());
    }
    if (Angle % 360 == 0) return *It;
    QTransform T;
    T.rotate(Angle);
    return T.mapRect(QRectF(QPointF(), *It)).size();
  }

private:
  QTextDocument FDoc;
  QHash<QString, QSizeF> FSizes;
};

// Labelled ticks at their positions in the axis' units, with their texts, at one angle.
struct TqxTickAxis::TCandidate {
  std::vector<std::pair<double, std::string>> Ticks;
  int Angle = 0;
};

TqxTickAxis::TqxTickAxis(TKind Kind, Qt::Orientation Orientation, TRange Range)
    : FKind(Kind), FRange(std::move(Range)), FHorizontal(Orientation == Qt::Horizontal) {
  setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
}

TqxTickAxis::~TqxTickAxis() = default;

void TqxTickAxis::SetTexts(std::vector<std::pair<double, std::string>> Texts, bool Between) {
  FTexts = std::move(Texts);
  FBetween = Between;
}

void TqxTickAxis::SetTitle(const std::string& Title) {
  FTitle = Title;
  setTitleText(ChartAxesHtml(Title));
}

void TqxTickAxis::SetTwin(QLogValueAxis* Log) {
  FTwin = Log;
  Log->setProperty("qxDrawn", isVisible());
  QObject::connect(this, &QAbstractAxis::visibleChanged, Log, [Log](bool On) { Log->setProperty("qxDrawn", On); });
}

void TqxTickAxis::SetFixedRange(double Lo, double Hi) {
  FRange = [Lo, Hi](double) { return std::pair{Lo, Hi}; };
  Fit(FPixels > 0 ? FPixels : 300, FAcross > 0 ? FAcross : 200, FAxisLength, FStartRoom);
}

void TqxTickAxis::Fit(double Pixels, double Across, double AxisLength, double StartRoom) {
  FPixels = Pixels;
  FAcross = Across;
  FAxisLength = AxisLength;
  FStartRoom = StartRoom;
  TMeasure M;
  FitTitle(Pixels, M);
  switch (FKind) {
    case TKind::Values: FitValues(Pixels, Across, M); break;
    case TKind::Logarithmic: FitLogarithmic(Pixels, Across, M); break;
    case TKind::Texts: FitTexts(Pixels, Across, M); break;
  }
  HoldEnds(M);
}

void TqxTickAxis::FollowPlot(QChart& Chart, double Pixels, double Across) {
  FChart = &Chart;
  if (FKind == TKind::Texts && FMarks == nullptr) FMarks = new TqxTickMarks(&Chart, this);
  Fit(Pixels, Across);
  auto Followed = std::make_shared<std::pair<double, double>>(-1, -1);   // none yet
  QObject::connect(&Chart, &QChart::plotAreaChanged, this, [this, Followed](const QRectF& Area) {
    if (Area.width() < 1 || Area.height() < 1 || FChart.isNull()) return;
    // The room Qt lays the axes and the plot out in: the chart less its layout's margins, its own
    // (grown to hold the end labels) and a legend below or on the left. Across the axes it
    // shares: from the plot's top to that room's bottom, or from its left to the plot's right
    // (Qt's own room, a little more, also counts the other axes' half labels). The axis' length
    // as Qt shares it among the labels: that width, or that bottom measured from the chart's top
    // (what Qt hands a vertical axis as its height).
    const QRectF Whole = FChart->rect();
    qreal L = 0, T = 0, R = 0, B = 0;
    if (const QGraphicsLayout* Layout = FChart->layout()) Layout->getContentsMargins(&L, &T, &R, &B);
    const QMargins Mg = FChart->margins();
    double Left = Whole.left() + L + Mg.left(), Bottom = Whole.bottom() - B - Mg.bottom();
    if (QLegend* Legend = FChart->legend(); Legend != nullptr && Legend->isVisible() && Legend->isAttachedToChart()) {
      if (Legend->alignment() == Qt::AlignLeft) Left = std::max(Left, Legend->geometry().right());
      if (Legend->alignment() == Qt::AlignBottom) Bottom = std::min(Bottom, Legend->geometry().top());
    }
    const double Px = FHorizontal ? Area.width() : Area.height();
    const double Ac = FHorizontal ? Bottom - Area.top() : Area.right() - Left;
    const double Axis = FHorizontal ? Area.right() - Left : Bottom - Whole.top();
    const double Start = FHorizontal ? Area.left() - Left : -1;
    if (Followed->first >= 0 && std::fabs(Px - Followed->first) <= ChartAxesSlack &&
        std::fabs(Ac - Followed->second) <= ChartAxesSlack)
      return;
    *Followed = {Px, Ac};
    // After the layout pass that told the plot's size: changed within it, the labels would keep
    // the room they had.
    QMetaObject::invokeMethod(this, [this, Px, Ac, Axis, Start] { Fit(Px, Ac, Axis, Start); }, Qt::QueuedConnection);
  });
}

// Whether the labels of C stand whole and apart along an axis over Lo .. Hi (its units) on a plot
// Pixels long, as Qt Charts lays them out: Qt gives each label the axis' length (FAxisLength, at
// least the plot's) shared among its ticks and the start, less its padding, and cuts it to "..."
// where it is longer; across the axis, the labels stand with the title within the share of the room
// the axes share there (Across) that Qt gives an axis at most, and are cut beyond. Numbers must
// differ. Uncut: only whether Qt cuts none of them on this plot (they may stand close); else they
// also stand apart, and whole on a plot up to the slack shorter (which fits no labels anew).
bool TqxTickAxis::Fits(const TCandidate& C, double Lo, double Hi, double Pixels, double Across, TMeasure& M,
                       bool Uncut) const {
  if (C.Ticks.empty() || !(Hi > Lo)) return false;
  const double Slack = Uncut ? 0 : ChartAxesSlack;
  const double Length = std::max(1.0, Pixels - Slack);
  const double Whole = std::max(Length, FAxisLength - Slack);
  const double Room = Whole / static_cast<double>(C.Ticks.size() + 1) - 2 * ChartAxesLabelPadding;
  const QFont Font = labelsFont();
  // What stands beside the labels on the axis' side: their padding, the title and its padding.
  double Beside = ChartAxesLabelPadding + 1;
  if (!titleText().isEmpty()) Beside += M.Box(titleFont(), titleText(), 0).height() + 2 * ChartAxesTitlePadding;
  std::set<std::string> Seen;
  double PrevPos = 0, PrevHalf = -1;
  for (const auto& [V, Text] : C.Ticks) {
    if (FKind != TKind::Texts && !Seen.insert(Text).second) return false;
    const QSizeF Box = M.Box(Font, ChartAxesHtml(Text), C.Angle);
    const double Along = FHorizontal ? Box.width() : Box.height(), Side = FHorizontal ? Box.height() : Box.width();
    if (Along > Room) return false;
    if (Side + Beside > std::floor(ChartAxesAxisShare * std::max(1.0, Across - Slack))) return false;
    const double Pos = (V - Lo) / (Hi - Lo) * Length;
    if (!Uncut && PrevHalf >= 0 && Pos - PrevPos < PrevHalf + Along / 2 + ChartAxesGap) return false;
    PrevPos = Pos;
    PrevHalf = Along / 2;
  }
  return true;
}

// C's labels on the axis: each the end of a category (Centred: the middle of one a unit wide), the
// first starting at Start; nothing changes when they are the labels already shown.
void TqxTickAxis::Show(const TCandidate& C, double Start, bool Centred) {
  std::vector<std::string> Texts;
  for (const auto& T : C.Ticks) Texts.push_back(QString::fromStdString(T.second).toHtmlEscaped().toStdString());
  const QStringList Unique = UniqueAxisTexts(Texts);
  const auto Position = Centred ? QCategoryAxis::AxisLabelsPositionCenter : QCategoryAxis::AxisLabelsPositionOnValue;
  bool Same = categoriesLabels() == Unique && labelsPosition() == Position && labelsAngle() == C.Angle &&
              startValue() == Start;
  for (qsizetype I = 0; Same && I < Unique.size(); ++I)
    Same = endValue(Unique[I]) == C.Ticks[static_cast<std::size_t>(I)].first + (Centred ? 0.5 : 0);
  if (!Same) {
    for (const QString& L : categoriesLabels()) remove(L);
    setStartValue(Start);
    for (qsizetype I = 0; I < Unique.size(); ++I)
      append(Unique[I], C.Ticks[static_cast<std::size_t>(I)].first + (Centred ? 0.5 : 0));
    setLabelsPosition(Position);
    setLabelsAngle(C.Angle);
  }
  FLabels.clear();
  for (const auto& [V, Text] : C.Ticks) FLabels.emplace_back(FKind == TKind::Logarithmic ? std::pow(10.0, V) : V, Text);
  FEnds = {C.Ticks.front(), C.Ticks.back()};
  FEndsAngle = C.Angle;
}

// Qt Charts centres each label on its tick but keeps no room beyond the plot's ends for them (a
// category axis asks for none), so a long first or last label near an end reaches past the chart's
// edge, where the view and the image cut it: the chart's margin on that side grows by what it
// lacks. The margins only grow while the chart keeps its size (a plot that shrank and was fitted
// anew could give the room back, and the layout would swing); at a new size they are measured anew.
void TqxTickAxis::HoldEnds(TMeasure& M) {
  if (FChart.isNull()) return;
  const QRectF Whole = FChart->rect(), Area = FChart->plotArea();
  if (Area.width() < 1 || Area.height() < 1 || !(max() > min())) return;
  const bool Resized = Whole.size() != FGrownAt;
  FGrownAt = Whole.size();
  const double Length = FHorizontal ? Area.width() : Area.height();
  // The room between the plot's start (left, bottom) and end (right, top) and the chart's edges.
  const double StartGap = FHorizontal ? Area.left() - Whole.left() : Whole.bottom() - Area.bottom();
  const double EndGap = FHorizontal ? Whole.right() - Area.right() : Area.top() - Whole.top();
  // What each side lacks (less than 0: spares), in margin: a margin grown by G moves a label at
  // the share S of the plot S x G away from the end's edge, (1 - S) x G from the start's. Measured
  // on a plot shorter by the slack, since a smaller change fits no labels anew.
  double StartNeed = -Length, EndNeed = -Length;
  if (isVisible() && labelsVisible())
    for (const auto& [Position, Text] : FEnds) {
      const QSizeF Box = M.Box(labelsFont(), ChartAxesHtml(Text), FEndsAngle);
      const double Half = (FHorizontal ? Box.width() : Box.height()) / 2 + 1;
      const double S = std::clamp((Position - min()) / (max() - min()), 0.0, 1.0);
      const double Shorter = std::max(0.0, Length - ChartAxesSlack);
      StartNeed = std::max(StartNeed, (Half - StartGap - S * Shorter) / std::max(1 - S, 0.1));
      EndNeed = std::max(EndNeed, (Half - EndGap - (1 - S) * Shorter) / std::max(S, 0.1));
    }
  const auto Grown = [Resized](int Was, double Need) {
    const int Now = std::max(0, static_cast<int>(std::ceil(Was + Need)));
    return Resized ? Now : std::max(Was, Now);
  };
  const int Start = Grown(FGrownStart, StartNeed), End = Grown(FGrownEnd, EndNeed);
  if (Start == FGrownStart && End == FGrownEnd) return;
  QMargins Mg = FChart->margins();
  if (FHorizontal) {
    Mg.setLeft(std::max(0, Mg.left() + Start - FGrownStart));
    Mg.setRight(std::max(0, Mg.right() + End - FGrownEnd));
  } else {
    Mg.setBottom(std::max(0, Mg.bottom() + Start - FGrownStart));
    Mg.setTop(std::max(0, Mg.top() + End - FGrownEnd));
  }
  FGrownStart = Start;
  FGrownEnd = End;
  FChart->setMargins(Mg);
}

void TqxTickAxis::FitValues(double Pixels, double Across, TMeasure& M) {
  const auto Range = FRange(Pixels);
  double Lo = Range.first, Hi = Range.second;
  // Qt Charts holds no span of 1E-12 or less (it shows 0 .. 1 instead, where ticks fitted to the
  // span asked would number 1E12 and more: drawing their labels never ends), nor one below a
  // 1E-12 part of the values' size (it keeps the series' own). Such a span is widened about its
  // middle to one Qt holds.
  const double Mid = Lo / 2 + Hi / 2, Least = std::max(1e-12, std::fabs(Mid) * 1e-11);
  if (!(Hi - Lo >= 2 * Least)) {
    Lo = Mid - Least;
    Hi = Mid + Least;
  }
  setRange(Lo, Hi);
  // The step the axis' length holds, at least the axis increment; where that leaves fewer than
  // three ticks, which would lose the axis' scale, the coarsest step that gives three.
  TqxTickStep First(AxisTickStep(Hi - Lo, FIncrement > 0 ? FIncrement : 0, ChartAxesMaxTicks(FHorizontal, Pixels)));
  for (int Rungs = 0; Rungs < 60 && ChartAxesTickCount(Lo, Hi, First.Value()) < 3; ++Rungs) First = First.Finer();
  std::vector<TqxTickStep> Steps{First};
  for (TqxTickStep S = First.Coarser(); Steps.size() < 60 && ChartAxesTickCount(Lo, Hi, S.Value()) >= 3; S = S.Coarser())
    Steps.push_back(S);
  // Past the ladder's last step that gives three ticks, the multiples of it that still do: on a
  // short axis every second tick of 0.02 (0.04, 0.08, 0.12) where 0.05 gives two.
  for (TqxTickStep S = Steps.back(); S.Times < 10;) {
    ++S.Times;
    if (ChartAxesTickCount(Lo, Hi, S.Value()) < 3) break;
    Steps.push_back(S);
  }
  // Qt hides a label along the bottom that would start before the axis' own start (the room left
  // of the plot that the left axis takes), which a first tick at the plot's start often has: such
  // ticks are left out, as on a plot up to the slack shorter and an axis start up to the slack
  // nearer (a smaller change fits no labels anew).
  const double Length = std::max(1.0, Pixels - ChartAxesSlack);
  const auto Shown = [&](const std::pair<double, std::string>& T, int Angle) {
    if (!FHorizontal || FStartRoom < 0) return true;
    const double Along = M.Box(labelsFont(), ChartAxesHtml(T.second), Angle).width();
    return (T.first - Lo) / (Hi - Lo) * Length - Along / 2 >= ChartAxesSlack - FStartRoom;
  };
  const auto Make = [&](const TqxTickStep& S, TqxTickForm Form, int Angle) {
    TCandidate C;
    C.Angle = Angle;
    const double Step = S.Value();
    const double From = std::ceil(Lo / Step - 1e-9), To = std::floor(Hi / Step + 1e-9);
    for (double K = From; K <= To && C.Ticks.size() < 1000; ++K) {
      std::string Text = ChartAxesValueText(S.Tick(K), S.Power, Form);
      if (Text.empty()) return TCandidate{};   // a form that does not hold
      if (C.Ticks.empty() && !Shown({S.Tick(K), Text}, Angle)) continue;
      C.Ticks.emplace_back(S.Tick(K), std::move(Text));
    }
    return C;
  };
  std::vector<int> Angles{FOwnAngle};
  if (FOwnAngle == 0 && FHorizontal) Angles.push_back(-90);
  const TqxTickForm Forms[] = {TqxTickForm::Fixed, TqxTickForm::Trimmed, TqxTickForm::Short};
  const auto Take = [&](const TCandidate& C, const TqxTickStep& S) {
    FStep = S.Value();
    if (C.Ticks.empty()) return;
    Show(C, C.Ticks.front().first - FStep, false);
    setTickType(QValueAxis::TicksDynamic);
    setTickAnchor(0.0);
    setTickInterval(FStep);
  };
  // A coarser step first while Least labels remain, then a shorter form, then upright labels.
  const auto Fitting = [&](const std::vector<TqxTickStep>& Ladder, std::size_t Least) {
    for (int Angle : Angles)
      for (TqxTickForm Form : Forms)
        for (const TqxTickStep& S : Ladder) {
          TCandidate C = Make(S, Form, Angle);
          if (C.Ticks.size() < Least || !Fits(C, Lo, Hi, Pixels, Across, M)) continue;
          Take(C, S);
          return true;
        }
    return false;
  };
  if (Fitting(Steps, 3)) return;
  // Else the coarsest step in the shortest form, while Qt cuts none of its labels (on a short axis
  // they stand close).
  const TCandidate Last = Make(Steps.back(), TqxTickForm::Short, Angles.front());
  if (Last.Ticks.size() >= 3 && Fits(Last, Lo, Hi, Pixels, Across, M, true)) return Take(Last, Steps.back());
  // Where no three labelled ticks stand whole (labels of many digits on a short axis, too long
  // side by side and, upright, for the room across), two still give the axis' scale, which labels
  // cut to "..." would not: the steps that give two or three (the first of which may be left out),
  // every rung and its multiples.
  std::vector<TqxTickStep> Pairs;
  for (TqxTickStep S = First; Pairs.size() < 120 && ChartAxesTickCount(Lo, Hi, S.Value()) >= 2; S = S.Coarser())
    for (TqxTickStep T = S; T.Times < 10; ++T.Times)
      if (const double N = ChartAxesTickCount(Lo, Hi, T.Value()); N == 2 || N == 3) Pairs.push_back(T);
  std::sort(Pairs.begin(), Pairs.end(), [](const TqxTickStep& A, const TqxTickStep& B) { return A.Value() < B.Value(); });
  if (Fitting(Pairs, 2)) return;
  // Nothing fits (a plot too short for two labels): the coarsest three, cut by Qt.
  Take(Last, Steps.back());
}

// Ticks at the powers of the base: ten, or 10^k where more powers of ten than the axis' length
// holds, or whose labels do not fit, would crowd it. Where fewer than three powers of ten lie on it,
// which would lose its scale, two; where fewer than three powers of two do, the cube root of
// Hi / Lo, with as many significant digits as tell neighbouring ticks apart.
void TqxTickAxis::FitLogarithmic(double Pixels, double Across, TMeasure& M) {
  const auto Range = FRange(Pixels);
  const double Lo = Range.first, Hi = Range.second;
  if (!(Lo > 0) || !(Hi > Lo)) return;
  if (FTwin != nullptr) FTwin->setRange(Lo, Hi);
  const double LLo = std::log10(Lo), LHi = std::log10(Hi);
  setRange(LLo, LHi);
  const int MaxTicks = ChartAxesMaxTicks(FHorizontal, Pixels);
  const auto Count = [LLo, LHi](double Base) { return ChartAxesTickCount(LLo, LHi, std::log10(Base)); };
  double Base = 10;
  int Digits = 6, Decades = 1;
  if (Count(10) > MaxTicks + 1) {
    Decades = static_cast<int>(std::ceil((LHi - LLo) / MaxTicks));
  } else if (Count(10) < 3 && Count(2) >= 3) {
    Base = 2;
  } else if (Count(10) < 3) {
    // Over values that differ in their last bits the root rounds to 1: powers of ten then.
    if (const double Root = std::cbrt(Hi / Lo); Root > 1 && std::isfinite(Root)) {
      Base = Root;
      Digits = std::clamp(static_cast<int>(std::ceil(-std::log10(Base - 1))) + 2, 3, 15);
    }
  }
  const auto Make = [&](double LogStep, bool Tens, int Angle) {
    TCandidate C;
    C.Angle = Angle;
    const double From = std::ceil(LLo / LogStep - 1e-9), To = std::floor(LHi / LogStep + 1e-9);
    for (double K = From; K <= To && C.Ticks.size() < 400; ++K) {
      // Powers of ten exactly; those of another base as the power of its logarithm gives them.
      const double Position = K * LogStep, V = Tens ? std::pow(10.0, Position) : std::pow(Base, K);
      C.Ticks.emplace_back(Position, FormatFloat(V, Digits, 0));
    }
    return C;
  };
  std::vector<int> Angles{FOwnAngle};
  if (FOwnAngle == 0 && FHorizontal) Angles.push_back(-90);
  // Powers of ten: every D-th, D growing while three remain where the labels crowd.
  const bool Tens = Base == 10;
  std::vector<double> LogSteps{Tens ? static_cast<double>(Decades) : std::log10(Base)};
  for (int D = Decades + 1; Tens && D <= 300 && Count(std::pow(10.0, D)) >= 3; ++D) LogSteps.push_back(D);
  TCandidate Chosen;
  double ChosenStep = LogSteps.front();
  bool Found = false;
  for (int Angle : Angles) {
    for (double LogStep : LogSteps) {
      TCandidate C = Make(LogStep, Tens, Angle);
      if (Fits(C, LLo, LHi, Pixels, Across, M)) {
        Chosen = std::move(C);
        ChosenStep = LogStep;
        Found = true;
        break;
      }
    }
    if (Found) break;
  }
  if (!Found) Chosen = Make(ChosenStep, Tens, Angles.front());
  if (Tens) Base = std::pow(10.0, ChosenStep);
  if (!(Base > 1) || !std::isfinite(Base)) Base = 10;
  FBase = Base;
  if (FTwin != nullptr) FTwin->setBase(Base);
  if (Chosen.Ticks.empty()) return;
  Show(Chosen, Chosen.Ticks.front().first - std::log10(Base), false);
}

// All the texts where they fit, else upright, else every k-th (upright where that needs a smaller
// k), the others marked by a short tick.
void TqxTickAxis::FitTexts(double Pixels, double Across, TMeasure& M) {
  const auto Range = FRange(Pixels);
  const double Lo = Range.first, Hi = Range.second;
  setRange(Lo, Hi);
  std::vector<std::pair<double, std::string>> Items;
  for (const auto& T : FTexts)
    if (T.first >= Lo && T.first <= Hi) Items.push_back(T);
  std::vector<int> Angles{FOwnAngle};
  if (FOwnAngle == 0 && FHorizontal) Angles.push_back(-90);
  const std::size_t N = Items.size();
  TCandidate Chosen;
  std::size_t Every = std::max<std::size_t>(1, N);
  for (std::size_t K = 1; K <= N && Chosen.Ticks.empty(); ++K)
    for (int Angle : Angles) {
      TCandidate C;
      C.Angle = Angle;
      for (std::size_t I = 0; I < N; I += K) C.Ticks.push_back(Items[I]);
      if (Fits(C, Lo, Hi, Pixels, Across, M)) {
        Chosen = std::move(C);
        Every = K;
        break;
      }
    }
  if (Chosen.Ticks.empty() && N > 0) {
    // Not even one text fits (one longer than the plot): the first, cut by Qt.
    Chosen.Angle = Angles.front();
    Chosen.Ticks.push_back(Items.front());
  }
  FEvery = static_cast<int>(Every);
  FUnwritten.clear();
  for (std::size_t I = 0; I < N; ++I)
    if (I % Every != 0) FUnwritten.push_back(Items[I].first);
  // Bars with every class named keep their ticks between the classes, as a bar chart's axis
  // draws them; thinned, the ticks stand at the named classes and the grid would cross the bars.
  const bool Centred = FBetween && Every == 1;
  setGridLineVisible(!FBetween || Centred);
  if (Chosen.Ticks.empty()) {
    for (const QString& L : categoriesLabels()) remove(L);
    FLabels.clear();
    FEnds.clear();
  } else {
    Show(Chosen, Centred ? Chosen.Ticks.front().first - 0.5 : std::min(Lo, Chosen.Ticks.front().first) - 1, Centred);
  }
  if (FMarks != nullptr) FMarks->update();
}

namespace {

// Text in lines no wider than Width in Font, broken between words (a word longer than Width on a
// line of its own).
QStringList ChartAxesWordLines(const QString& Text, const QFont& Font, double Width, TqxTickAxis::TMeasure& M) {
  QStringList Lines;
  for (const QString& W : Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!Lines.isEmpty()) {
      const QString Longer = Lines.back() + QLatin1Char(' ') + W;
      if (M.Box(Font, Longer.toHtmlEscaped(), 0).width() <= Width) {
        Lines.back() = Longer;
        continue;
      }
    }
    Lines << W;
  }
  return Lines;
}

}  // namespace

// The title in lines no longer than the plot, broken between words (a word longer than the plot
// on a line of its own, which Qt cuts).
void TqxTickAxis::FitTitle(double Pixels, TMeasure& M) {
  if (FTitle.empty()) return;
  QStringList Lines = ChartAxesWordLines(QString::fromStdString(FTitle), titleFont(), Pixels, M);
  for (QString& L : Lines) L = L.toHtmlEscaped();
  const QString Html = Lines.join(QStringLiteral("<br>"));
  if (titleText() != Html) setTitleText(Html);
}

namespace {

// The most lines a chart's title is broken into (a title of more lines keeps them).
constexpr int ChartTitleMostLines = 3;

// Keeps the title of one chart fitted to the chart's width; lives with the chart.
class TqxChartTitleFit : public QObject {
public:
  TqxChartTitleFit(QChart& Chart, const std::vector<std::string>& Lines) : QObject(&Chart), FChart(&Chart) {
    for (const std::string& L : Lines) FLines << QString::fromStdString(L);
    FWhole = FLines.join(QLatin1Char('\n'));
    QObject::connect(&Chart, &QGraphicsWidget::geometryChanged, this, [this] { Fit(); });
    QObject::connect(&Chart, &QChart::plotAreaChanged, this, [this] { Fit(); });
    Fit();
  }

private:
  // The room Qt gives the title: the chart less its layout's margins and its own (grown to hold
  // the end labels of the axes), a pixel of rounding less.
  double Room() const {
    qreal L = 0, T = 0, R = 0, B = 0;
    if (const QGraphicsLayout* Layout = FChart->layout()) Layout->getContentsMargins(&L, &T, &R, &B);
    const QMargins Mg = FChart->margins();
    return FChart->rect().width() - L - R - Mg.left() - Mg.right() - 1;
  }

  // Line cut to Width with "..." at its end.
  QString Cut(const QString& Line, double Width) {
    const QFont Font = FChart->titleFont();
    for (qsizetype N = Line.size() - 1; N > 0; --N) {
      const QString Shorter = Line.left(N).trimmed() + QStringLiteral("...");
      if (FMeasure.Box(Font, Shorter.toHtmlEscaped(), 0).width() <= Width) return Shorter;
    }
    return QStringLiteral("...");
  }

  void Fit() {
    const double Width = Room();
    if (Width < 1) {
      // Not laid out yet: the title as it stands, fitted at the first layout.
      QStringList Html;
      for (const QString& L : FLines) Html << L.toHtmlEscaped();
      if (FChart->title().isEmpty()) FChart->setTitle(Html.join(QStringLiteral("<br>")));
      return;
    }
    if (Width == FWidth) return ShowWhole();
    FWidth = Width;
    const QFont Font = FChart->titleFont();
    const int Most = std::max(ChartTitleMostLines, static_cast<int>(FLines.size()));
    QStringList Out;
    for (qsizetype I = 0; I < FLines.size(); ++I) {
      // What this line may take: the lines left after those the lines below it need.
      const int Budget = Most - static_cast<int>(Out.size()) - static_cast<int>(FLines.size() - I - 1);
      QStringList Parts = ChartAxesWordLines(FLines[I], Font, Width, FMeasure);
      if (Parts.isEmpty()) Parts << QString();
      while (Parts.size() > std::max(1, Budget)) Parts[Parts.size() - 2] += QLatin1Char(' ') + Parts.takeLast();
      Out << Parts;
    }
    bool Cuts = false;
    for (QString& L : Out) {
      if (FMeasure.Box(Font, L.toHtmlEscaped(), 0).width() > Width) {
        L = Cut(L, Width);
        Cuts = true;
      }
      L = L.toHtmlEscaped();
    }
    const QString Html = Out.join(QStringLiteral("<br>"));
    if (FChart->title() != Html) FChart->setTitle(Html);
    FCut = Cuts;
    ShowWhole();
  }

  // The whole title as the tool tip of the title shown (the chart's text item in the title's font
  // that starts as the title does), where that is cut: by this fitting, or by Qt where its room is
  // less than measured.
  void ShowWhole() {
    const QString Whole = FWhole.simplified(), Dots = QStringLiteral("...");
    for (QGraphicsItem* I : FChart->childItems()) {
      auto* T = dynamic_cast<QGraphicsTextItem*>(I);
      if (T == nullptr || T->font() != FChart->titleFont()) continue;
      const QString Shown = T->toPlainText().simplified();
      QString Head = Shown.section(QLatin1Char(' '), 0, 0);
      if (Head.endsWith(Dots)) Head.chop(Dots.size());
      if (Head.isEmpty() || !Whole.startsWith(Head)) continue;
      T->setToolTip(FCut || Shown.count(Dots) > Whole.count(Dots) ? FWhole : QString());
    }
  }

  QChart* FChart;
  QStringList FLines;
  QString FWhole;
  double FWidth = -1;
  bool FCut = false;
  TqxTickAxis::TMeasure FMeasure;
};

}  // namespace

void FollowChartTitle(QChart& Chart, const std::vector<std::string>& Lines) {
  if (Lines.empty()) {
    Chart.setTitle(QString());
    return;
  }
  new TqxChartTitleFit(Chart, Lines);   // owned by the chart
}

bool IsValueAxis(const QAbstractAxis& A) {
  if (const auto* T = dynamic_cast<const TqxTickAxis*>(&A)) return T->Kind() != TqxTickAxis::TKind::Texts;
  return (qobject_cast<const QValueAxis*>(&A) != nullptr && qobject_cast<const QCategoryAxis*>(&A) == nullptr) ||
         qobject_cast<const QLogValueAxis*>(&A) != nullptr;
}

bool IsAxisDrawn(const QAbstractAxis& A) { return A.isVisible() || A.property("qxDrawn").toBool(); }

QStringList UniqueAxisTexts(const std::vector<std::string>& Texts) {
  QStringList Out;
  for (const auto& T : Texts) {
    QString Q = QString::fromStdString(T);
    while (Out.contains(Q)) Q += QChar(0x200B);
    Out << Q;
  }
  return Out;
}
