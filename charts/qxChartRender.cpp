#include "qxChartRender.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <QAreaSeries>
#include <QBarLegendMarker>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include "qxChartAxes.h"
#include "qxNumText.h"

QColor TColorToQColor(TColor Color) {
  if (Color == clNone) return QColor(0, 0, 0, 0);
  const auto C = static_cast<std::uint32_t>(Color);
  if (C & 0x80000000u) {
    switch (C & 0xFFu) {
      case 0x05: return QColor(255, 255, 255);    // window
      case 0x08: return QColor(0, 0, 0);          // window text
      case 0x0F: return QColor(240, 240, 240);    // button face
      case 0x00: return QColor(255, 255, 255);    // default: the surface the chart is on
      default: return QColor(0, 0, 0);
    }
  }
  return QColor(static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF), static_cast<int>((C >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor& Color) {
  if (Color.alpha() == 0) return clNone;
  return static_cast<TColor>(static_cast<std::uint32_t>(Color.red()) | (static_cast<std::uint32_t>(Color.green()) << 8) |
                             (static_cast<std::uint32_t>(Color.blue()) << 16));
}

namespace {

Qt::PenStyle ChartRenderPenStyle(int Style) {
  switch (Style) {
    case qxpenDash: return Qt::DashLine;
    case qxpenDot: return Qt::DotLine;
    case qxpenDashDot: return Qt::DashDotLine;
    case qxpenDashDotDot: return Qt::DashDotDotLine;
    case qxpenClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// A layer of our own on a chart, at stacking level Z, painted (antialiased) within the plot area
// and again whenever that moves.
class TqxChartLayer : public QGraphicsItem {
public:
  TqxChartLayer(QChart* Chart, qreal Z) : QGraphicsItem(Chart), FChart(Chart) {
    setZValue(Z);
    QObject::connect(Chart, &QChart::plotAreaChanged, Chart, [this](const QRectF&) {
      prepareGeometryChange();
      update();
    });
  }
  QRectF boundingRect() const override { return FChart->rect(); }
  void paint(QPainter* P, const QStyleOptionGraphicsItem*, QWidget*) override {
    P->save();
    P->setClipRect(FChart->plotArea());
    P->setRenderHint(QPainter::Antialiasing, true);
    PaintLayer(*P);
    P->restore();
  }

protected:
  virtual void PaintLayer(QPainter& P) = 0;

  QChart* FChart;
};

// Draws the series Qt Charts has no kind for (intervals, box plots, candles, and bars that stand
// off any regular grid) over the plot area, placed through the chart's own mapping of values to
// positions, so resizing, zooming and panning move them with the axes.
class TqxOwnSeriesLayer : public TqxChartLayer {
public:
  TqxOwnSeriesLayer(QChart* Chart, TqxChartSeries Series, QAbstractSeries* Anchor, double SlotWidth = 1,
                    int SideIndex = 0, int SideCount = 1)
      : TqxChartLayer(Chart, 10), FSeries(std::move(Series)), FAnchor(Anchor), FSlotWidth(SlotWidth),
        FSideIndex(SideIndex), FSideCount(std::max(1, SideCount)) {}

protected:
  void PaintLayer(QPainter& P) override {
    switch (FSeries.Class) {
      case TqxSeriesClass::Interval: PaintIntervals(P); break;
      case TqxSeriesClass::Candle: PaintCandles(P); break;
      case TqxSeriesClass::Bar:
      case TqxSeriesClass::HorizBar: PaintBars(P); break;
      default: PaintBoxes(P); break;
    }
  }

private:
  QPointF At(double X, double Y) const { return FChart->mapToPosition(QPointF(X, Y), FAnchor); }
  double ListValue(const std::vector<double>& L, std::size_t K, double Else) const { return K < L.size() ? L[K] : Else; }

  void PaintIntervals(QPainter& P) const {
    for (std::size_t K = 0; K < FSeries.Points.size(); ++K) {
      if (FSeries.IsNull(K)) continue;
      const double Low = FSeries.Points[K].X;
      const double High = ListValue(FSeries.High, K, Low);
      const QPointF A = At(Low, static_cast<double>(K)), B = At(High, static_cast<double>(K));
      const QColor C = TColorToQColor(FSeries.PointColor(K));
      P.setPen(QPen(C, 2));
      P.drawLine(A, B);
      P.setPen(QPen(C, 1));
      P.drawLine(QPointF(A.x(), A.y() - 3), QPointF(A.x(), A.y() + 4));
      P.drawLine(QPointF(B.x(), B.y() - 3), QPointF(B.x(), B.y() + 4));
    }
  }

  void PaintBoxes(QPainter& P) const {
    const double H = FSeries.BoxWidth / 2, R = FSeries.BoxWidth - H;
    for (std::size_t K = 0; K < FSeries.Points.size(); ++K) {
      if (FSeries.IsNull(K)) continue;
      const double X = FSeries.Points[K].X, Q1 = FSeries.Points[K].Y;
      const double Q3 = ListValue(FSeries.Q3, K, Q1), Hi = ListValue(FSeries.High, K, Q1), Lo = ListValue(FSeries.Low, K, Q1);
      const double Mn = ListValue(FSeries.Min, K, Q1), Mx = ListValue(FSeries.Max, K, Q1), Md = ListValue(FSeries.Med, K, Q1);
      const double Px = At(X, Q1).x();
      auto Y = [&](double V) { return At(X, V).y(); };
      const QColor C = TColorToQColor(FSeries.PointColor(K));
      P.setPen(QPen(Qt::black, 2));
      P.drawLine(QPointF(Px, Y(Hi)), QPointF(Px, Y(Lo)));
      P.setPen(QPen(Qt::black, 1));
      P.setBrush(C);
      P.drawRect(QRectF(QPointF(Px - H, Y(Q3)), QPointF(Px + R, Y(Q1))));
      P.setPen(QPen(Qt::black, 2));
      P.drawLine(QPointF(Px - H + 2, Y(Hi)), QPointF(Px + R - 4, Y(Hi)));
      P.drawLine(QPointF(Px - H + 2, Y(Lo)), QPointF(Px + R - 4, Y(Lo)));
      P.drawLine(QPointF(Px - H, Y(Md)), QPointF(Px + R, Y(Md)));
      P.setPen(QPen(Qt::black, 1));
      P.setBrush(Qt::red);
      if (K < FSeries.Extremes.size())
        for (double E : FSeries.Extremes[K]) P.drawEllipse(QPointF(Px, Y(E)), 3, 3);
      P.setBrush(Qt::yellow);
      if (K < FSeries.Max.size()) {
        P.drawEllipse(QPointF(Px, Y(Mx)), 4, 4);
        P.drawEllipse(QPointF(Px, Y(Mn)), 4, 4);
      }
    }
  }

  // A candle stick: the body from the open to the close, the wick from the low to the high;
  // rising candles in the series colour, falling ones in the down colour. Style 1 draws the bar
  // form: the wick with the open to the left and the close to the right.
  void PaintCandles(QPainter& P) const {
    const double H = FSeries.CandleWidth / 2.0;
    for (std::size_t K = 0; K < FSeries.Points.size(); ++K) {
      if (FSeries.IsNull(K)) continue;
      const double X = FSeries.Points[K].X, Close = FSeries.Points[K].Y;
      const double Open = ListValue(FSeries.Open, K, Close);
      const double High = ListValue(FSeries.High, K, std::max(Open, Close));
      const double Low = ListValue(FSeries.Low, K, std::min(Open, Close));
      const QPointF O = At(X, Open), C = At(X, Close), Hp = At(X, High), Lp = At(X, Low);
      const QColor Colour = TColorToQColor(Close >= Open ? FSeries.PointColor(K) : FSeries.DownCloseColor);
      QPen Pen(Qt::black, std::max(1, FSeries.PenWidth), ChartRenderPenStyle(FSeries.PenStyle));
      if (FSeries.CandleStyle == 1) {
        Pen.setColor(Colour);
        P.setPen(Pen);
        P.drawLine(Hp, Lp);
        P.drawLine(QPointF(O.x() - H, O.y()), O);
        P.drawLine(C, QPointF(C.x() + H, C.y()));
        continue;
      }
      P.setPen(Pen);
      P.drawLine(Hp, Lp);
      P.setBrush(Colour);
      P.drawRect(QRectF(QPointF(O.x() - H, std::min(O.y(), C.y())), QPointF(O.x() + H, std::max(O.y(), C.y()) + 1)));
    }
  }

  // Bars whose positions lie on no regular grid: each as wide as its share of the slot.
  void PaintBars(QPainter& P) const {
    const double Width = FSlotWidth * std::clamp(FSeries.BarWidthPercent, 1, 100) / 100.0;
    const double Part = Width / FSideCount;
    P.setPen(QPen(TColorToQColor(FSeries.Color).darker(150), 1));
    for (std::size_t K = 0; K < FSeries.Points.size(); ++K) {
      if (FSeries.IsNull(K)) continue;
      const double X = FSeries.Points[K].X - Width / 2 + FSideIndex * Part;
      P.setBrush(TColorToQColor(FSeries.PointColor(K)));
      P.drawRect(QRectF(At(X, FSeries.Points[K].Y), At(X + Part, FSeries.YOrigin)).normalized());
    }
  }

  TqxChartSeries FSeries;
  QAbstractSeries* FAnchor;
  double FSlotWidth;
  int FSideIndex, FSideCount;
};

// The colours of one bar set whose points carry colours of their own, one a category.
struct TqxBarSetColours {
  const QBarSet* Set;
  std::vector<QColor> Colours;
};

// Qt colours a bar set all alike. Sets whose points carry colours of their own are drawn
// transparent, so that Qt still lays their bars out and writes their labels, and this layer, just
// under the bar series, fills each of their bars where Qt's layout puts it (side by side, stacked
// or in percent, upright or lying), in its point's colour.
class TqxPointColourBars : public TqxChartLayer {
public:
  // Qt Charts stacks axes at 3 and series at 4: over the grid and the axes, under the labels.
  TqxPointColourBars(QChart* Chart, QAbstractBarSeries* Bars, std::vector<TqxBarSetColours> Sets)
      : TqxChartLayer(Chart, 3.5), FBars(Bars), FSets(std::move(Sets)) {}

protected:
  void PaintLayer(QPainter& P) override {
    const QList<QBarSet*> Sets = FBars->barSets();
    const QAbstractSeries::SeriesType Type = FBars->type();
    const bool Percent = Type == QAbstractSeries::SeriesTypePercentBar ||
                         Type == QAbstractSeries::SeriesTypeHorizontalPercentBar;
    const bool Stacked = Percent || Type == QAbstractSeries::SeriesTypeStackedBar ||
                         Type == QAbstractSeries::SeriesTypeHorizontalStackedBar;
    const bool Lying = Type == QAbstractSeries::SeriesTypeHorizontalBar ||
                       Type == QAbstractSeries::SeriesTypeHorizontalStackedBar ||
                       Type == QAbstractSeries::SeriesTypeHorizontalPercentBar;
    const qreal Width = FBars->barWidth();
    const auto Count = static_cast<qreal>(std::max<qsizetype>(1, Sets.size()));
    // A value along the bars and a place across them, as the chart maps them.
    const auto At = [&](qreal Across, qreal Along) {
      return FChart->mapToPosition(Lying ? QPointF(Along, Across) : QPointF(Across, Along), FBars);
    };
    // Bars start at 0, or at the bottom of a logarithmic axis, as Qt starts them.
    qreal Floor = 0;
    for (QAbstractAxis* A : FBars->attachedAxes())
      if (auto* L = qobject_cast<QLogValueAxis*>(A)) Floor = L->min();
    int Categories = 0;
    for (const QBarSet* S : Sets) Categories = std::max(Categories, static_cast<int>(S->count()));
    for (int C = 0; C < Categories; ++C) {
      qreal Sum = 0, Up = 0, Down = 0;
      for (const QBarSet* S : Sets) Sum += C < S->count() ? S->at(C) : 0;
      for (qsizetype K = 0; K < Sets.size(); ++K) {
        qreal V = C < Sets[K]->count() ? Sets[K]->at(C) : 0;
        if (Percent) V = Sum != 0 ? 100 * V / Sum : 0;
        qreal From = Floor, To = V, Left = C - Width / 2, Right = C + Width / 2;
        if (Stacked) {
          qreal& Base = V < 0 ? Down : Up;
          From = K == 0 ? Floor : Base;
          To = Base += V;
        } else {
          Left += K * Width / Count;
          Right = Left + Width / Count;
        }
        const auto Own = std::find_if(FSets.begin(), FSets.end(),
                                      [&](const TqxBarSetColours& O) { return O.Set == Sets[K]; });
        if (Own == FSets.end() || static_cast<std::size_t>(C) >= Own->Colours.size()) continue;
        const QColor Colour = Own->Colours[static_cast<std::size_t>(C)];
        P.setPen(QPen(Colour.darker(150), 1));
        P.setBrush(Colour);
        P.drawRect(QRectF(At(Left, To), At(Right, From)).normalized());
      }
    }
  }

private:
  QAbstractBarSeries* FBars;
  std::vector<TqxBarSetColours> FSets;
};

// Lo .. Hi zoomed to Zoom percent about the centre (an empty span first made two units wide).
void ChartRenderZoomed(double Zoom, double& Lo, double& Hi) {
  if (!(Hi > Lo)) {
    Lo -= 1;
    Hi += 1;
  }
  if (Zoom > 0 && Zoom != 100) {
    // Zooming to Zoom percent shows 100/Zoom of the span about the centre.
    const double Mid = (Lo + Hi) / 2, Half = (Hi - Lo) / 2 * 100 / Zoom;
    Lo = Mid - Half;
    Hi = Mid + Half;
  }
}

// The model's look of an axis on A: shown or not, its title, its labels' own angle, shown or not.
void ChartRenderAxisLook(TqxTickAxis& A, const TqxChartAxis& Look) {
  A.setVisible(Look.Visible);
  A.SetTitle(Look.Title);
  A.SetOwnAngle(-Look.LabelAngle);
  A.setLabelsVisible(Look.LabelsVisible);
  A.SetIncrement(Look.Increment > 0 ? Look.Increment : 0);
}

// A tick axis of Kind over Range along the bottom (Bottom) or the left of Chart, in the look Look.
TqxTickAxis* ChartRenderTickAxis(QChart& Chart, TqxTickAxis::TKind Kind, bool Bottom, const TqxChartAxis& Look,
                                 TqxTickAxis::TRange Range) {
  auto* A = new TqxTickAxis(Kind, Bottom ? Qt::Horizontal : Qt::Vertical, std::move(Range));
  ChartRenderAxisLook(*A, Look);
  Chart.addAxis(A, Bottom ? Qt::AlignBottom : Qt::AlignLeft);
  return A;
}

// The axis the series along the bottom (Bottom) or the left are drawn on: a value axis over Range,
// or, where Look is logarithmic and the range at the plot's first length (Pixels) positive, a
// hidden logarithmic axis over that range, drawn by a tick axis over its logarithms.
QAbstractAxis* ChartRenderValueAxis(QChart& Chart, const TqxChartAxis& Look, bool Bottom, const TqxTickAxis::TRange& Range,
                                    double Pixels) {
  const auto Span = Range(Pixels);
  const double Lo = Span.first, Hi = Span.second;
  if (Look.Logarithmic && Lo > 0) {
    auto* Log = new QLogValueAxis;
    Log->setRange(Lo, Hi);
    Chart.addAxis(Log, Bottom ? Qt::AlignBottom : Qt::AlignLeft);
    Log->setVisible(false);
    auto* Ticks = ChartRenderTickAxis(Chart, TqxTickAxis::TKind::Logarithmic, Bottom, Look,
                                      [Lo, Hi](double) { return std::pair{Lo, Hi}; });
    Ticks->SetTwin(Log);
    return Log;
  }
  return ChartRenderTickAxis(Chart, TqxTickAxis::TKind::Values, Bottom, Look, Range);
}

// The range an axis of the model shows on a plot Pixels long: room for what stands on the frame,
// then the zoom.
TqxTickAxis::TRange ChartRenderRoomRange(const TqxChartModel& Model, bool Horizontal) {
  return [Room = AxisRoom(Model, Horizontal), Zoom = Model.Zoom](double Pixels) {
    double Lo = 0, Hi = 0;
    AxisRoomRange(Room, Pixels, Lo, Hi);
    ChartRenderZoomed(Zoom, Lo, Hi);
    return std::pair{Lo, Hi};
  };
}

// Every tick axis of Chart fitted to the plot it is first laid out with, and then to the plot as it is.
void ChartRenderFollowPlot(const TqxChartModel& Model, QChart& Chart) {
  for (QAbstractAxis* A : Chart.axes())
    if (auto* T = dynamic_cast<TqxTickAxis*>(A)) {
      const bool Horizontal = T->orientation() == Qt::Horizontal;
      T->FollowPlot(Chart, AxisPlotPixels(Model, Horizontal), Horizontal ? Model.Height - 40.0 : Model.Width * 0.75);
    }
}

void ChartRenderLegendEntry(QChart& Chart, QAbstractSeries* S, bool Shown) {
  for (QLegendMarker* M : Chart.legend()->markers(S)) M->setVisible(Shown);
}

void ChartRenderAttach(QChart& Chart, QAbstractSeries* S, QAbstractAxis* X, QAbstractAxis* Y) {
  Chart.addSeries(S);
  S->attachAxis(X);
  S->attachAxis(Y);
}

// The legend name of a series: its title, or with "Últimos Valores" the title with its last point
// in the legend text style.
QString ChartRenderSeriesName(const TqxChartModel& Model, const TqxChartSeries& S) {
  if (Model.LegendStyle != qxlsLastValues) return QString::fromStdString(S.Title);
  double Sum = 0;
  const TqxChartPoint* Last = nullptr;
  for (std::size_t K = 0; K < S.Points.size(); ++K)
    if (!S.IsNull(K)) {
      Sum += S.Points[K].Y;
      Last = &S.Points[K];
    }
  if (Last == nullptr) return QString::fromStdString(S.Title);
  return QString::fromStdString(
      LegendPointText(Model.LegendTextStyle, S.Title, Last->Y, Sum != 0 ? 100 * Last->Y / Sum : 0, Last->X));
}

// The text of one point in a legend of values: its label (or its value), in the text style.
std::string ChartRenderPointEntry(const TqxChartModel& Model, const TqxChartPoint& P, double Sum) {
  const std::string Label = P.Label.empty() ? FormatFloat(P.Y, 15, 0) : P.Label;
  return LegendPointText(Model.LegendTextStyle, Label, P.Y, Sum != 0 ? 100 * P.Y / Sum : 0, P.X);
}

// The foot lines, centred under the plot; the bottom margin grows to make room for them.
void ChartRenderFoot(const TqxChartModel& Model, QChart& Chart) {
  if (Model.Foot.empty()) return;
  QStringList Lines;
  for (const auto& L : Model.Foot) Lines << QString::fromStdString(L);
  auto* Foot = new QGraphicsSimpleTextItem(Lines.join(QLatin1Char('\n')), &Chart);
  Foot->setFont(Chart.titleFont());
  const QRectF Box = Foot->boundingRect();
  QMargins M = Chart.margins();
  M.setBottom(M.bottom() + static_cast<int>(std::ceil(Box.height())));
  Chart.setMargins(M);
  const auto Place = [Foot, Box, &Chart] {
    const QRectF R = Chart.rect();
    Foot->setPos(R.left() + (R.width() - Box.width()) / 2, R.bottom() - Box.height() - 4);
  };
  Place();
  QObject::connect(&Chart, &QGraphicsWidget::geometryChanged, &Chart, Place);
}

QScatterSeries::MarkerShape ChartRenderShape(int Style) {
  switch (Style) {
    case qxpsCircle: return QScatterSeries::MarkerShapeCircle;
    case qxpsTriangle:
    case qxpsDownTriangle: return QScatterSeries::MarkerShapeTriangle;
    case qxpsStar: return QScatterSeries::MarkerShapeStar;
    default: return QScatterSeries::MarkerShapeRectangle;
  }
}

void ChartRenderPie(const TqxChartModel& Model, const TqxChartSeries& S, QChart& Chart) {
  auto* Pie = new QPieSeries;
  Pie->setName(QString::fromStdString(S.Title));
  Pie->setPieStartAngle(S.PieRotation);
  Pie->setPieEndAngle(S.PieRotation + 360);
  double Sum = 0;
  for (std::size_t K = 0; K < S.Points.size(); ++K)
    if (!S.IsNull(K)) Sum += S.Points[K].Y;
  static const Qt::BrushStyle Patterns[] = {Qt::BDiagPattern,   Qt::FDiagPattern, Qt::CrossPattern,
                                            Qt::DiagCrossPattern, Qt::HorPattern,  Qt::VerPattern};
  QPen Border(TColorToQColor(S.BorderColor), std::max(1, S.BorderWidth), ChartRenderPenStyle(S.BorderStyle));
  if (!S.BorderVisible) Border.setStyle(Qt::NoPen);
  int Drawn = 0;
  for (std::size_t K = 0; K < S.Points.size(); ++K) {
    if (S.IsNull(K)) continue;
    const auto& P = S.Points[K];
    const std::string Text = Model.LegendStyle == qxlsSeries ? (P.Label.empty() ? FormatFloat(P.Y, 15, 0) : P.Label)
                                                             : ChartRenderPointEntry(Model, P, Sum);
    auto* Slice = Pie->append(QString::fromStdString(Text), P.Y);
    const QColor Colour = TColorToQColor(P.Color == clDefault ? SeriesColor(static_cast<int>(K), false) : P.Color);
    Slice->setBrush(S.PiePatterns ? QBrush(Colour, Patterns[Drawn % 6]) : QBrush(Colour));
    Slice->setPen(Border);
    Slice->setLabelVisible(S.MarksVisible);
    ++Drawn;
  }
  if (S.PieExplodeBiggest > 0 && !Pie->slices().isEmpty()) {
    QPieSlice* Biggest = Pie->slices().front();
    for (QPieSlice* Sl : Pie->slices())
      if (Sl->value() > Biggest->value()) Biggest = Sl;
    Biggest->setExploded(true);
    Biggest->setExplodeDistanceFactor(S.PieExplodeBiggest / 100.0);
  }
  Chart.addSeries(Pie);
  if (Model.LegendStyle == qxlsSeries) {
    // One entry for the series, as for any other class.
    const auto Markers = Chart.legend()->markers(Pie);
    for (qsizetype I = 0; I < Markers.size(); ++I) {
      Markers[I]->setVisible(I == 0 && S.ShowInLegend);
      if (I == 0) Markers[I]->setLabel(QString::fromStdString(S.Title));
    }
  }
}

QAbstractBarSeries* ChartRenderBarSeries(int MultiBar, bool Horizontal) {
  if (Horizontal) return new QHorizontalBarSeries;
  if (MultiBar == qxmbStacked) return new QStackedBarSeries;
  if (MultiBar == qxmbStacked100) return new QPercentBarSeries;
  return new QBarSeries;
}

// The bar sets made for one bar series of Qt: whether each shows in the legend, with the colour
// its legend marker takes, and the colours of those whose bars TqxPointColourBars fills.
struct TqxBarSetsMade {
  struct TShown {
    QBarSet* Set;
    bool On;
    QColor Marker;
  };
  std::vector<TShown> Shown;
  std::vector<TqxBarSetColours> Own;
};

// A set of S holding Values, one a slot (Slot(K) is the slot of point K), recorded in Made. Where
// points of S carry colours of their own, the set is drawn transparent and the colour of each
// slot kept for the layer that fills its bars.
QBarSet* ChartRenderBarSet(const TqxChartModel& Model, const TqxChartSeries& S, const QList<qreal>& Values,
                           const std::function<qsizetype(std::size_t)>& Slot, TqxBarSetsMade& Made) {
  auto* Set = new QBarSet(ChartRenderSeriesName(Model, S));
  Set->append(Values);
  const QColor Colour = TColorToQColor(S.Color);
  std::vector<QColor> Colours(static_cast<std::size_t>(Values.size()), Colour);
  bool Own = false;
  for (std::size_t K = 0; K < S.Points.size(); ++K) {
    const qsizetype At = Slot(K);
    if (S.IsNull(K) || At < 0 || At >= Values.size()) continue;
    QColor& C = Colours[static_cast<std::size_t>(At)];
    C = TColorToQColor(S.PointColor(K));
    Own = Own || C != Colour;
  }
  Set->setColor(Own ? QColor(Qt::transparent) : Colour);
  Set->setBorderColor(Own ? QColor(Qt::transparent) : Colour.darker(150));
  Made.Shown.push_back({Set, S.ShowInLegend, Colour});
  if (Own) Made.Own.push_back({Set, std::move(Colours)});
  return Set;
}

// Once Bars is on the chart: the legend entries of the sets whose series stay out of the legend
// hidden, the others in their series' colour, and the sets of points with colours of their own
// filled by a layer of ours.
void ChartRenderBarsMade(QChart& Chart, QAbstractBarSeries* Bars, TqxBarSetsMade& Made) {
  for (QLegendMarker* M : Chart.legend()->markers(Bars))
    if (auto* B = qobject_cast<QBarLegendMarker*>(M))
      for (const auto& [Set, On, Marker] : Made.Shown)
        if (B->barset() == Set) {
          M->setVisible(On);
          M->setBrush(Marker);
          M->setPen(QPen(Marker.darker(150)));
        }
  if (!Made.Own.empty()) new TqxPointColourBars(&Chart, Bars, std::move(Made.Own));
}

// Bars among other kinds, on the chart's value axes: when the bars stand on a regular grid they
// are Qt bar series on a hidden axis of slot numbers laid exactly over the visible one, so bars
// and curves share one scale; otherwise our own layer draws them at their positions.
void ChartRenderMixedBars(const TqxChartModel& Model, QChart& Chart, QAbstractAxis* XAxis, QAbstractAxis* YAxis) {
  std::vector<const TqxChartSeries*> Series;
  for (const auto& S : Model.Series)
    if (S.Active && (S.Class == TqxSeriesClass::Bar || S.Class == TqxSeriesClass::HorizBar)) Series.push_back(&S);
  if (Series.empty()) return;
  TqxBarSlots Slots;
  const bool Any = BarSlots(Model, Slots);
  auto* XV = qobject_cast<QValueAxis*>(XAxis);
  const int Multi = Series.front()->MultiBar;
  if (!Any || !Slots.Regular || XV == nullptr || !IsValueAxis(*XAxis)) {
    int Side = 0;
    for (const TqxChartSeries* S : Series) {
      auto* Anchor = new QScatterSeries;   // no points: the legend entry and the axes' mapping
      Anchor->setName(ChartRenderSeriesName(Model, *S));
      Anchor->setColor(TColorToQColor(S->Color));
      ChartRenderAttach(Chart, Anchor, XAxis, YAxis);
      ChartRenderLegendEntry(Chart, Anchor, S->ShowInLegend);
      const int Count = Multi == qxmbSide ? static_cast<int>(Series.size()) : 1;
      new TqxOwnSeriesLayer(&Chart, *S, Anchor, Slots.Step, Multi == qxmbSide ? Side++ : 0, Count);
    }
    return;
  }
  auto* SlotAxis = new QValueAxis;
  const auto Follow = [SlotAxis, Slots](qreal Min, qreal Max) {
    SlotAxis->setRange((Min - Slots.First) / Slots.Step, (Max - Slots.First) / Slots.Step);
  };
  Follow(XV->min(), XV->max());
  QObject::connect(XV, &QValueAxis::rangeChanged, SlotAxis, Follow);
  Chart.addAxis(SlotAxis, Qt::AlignBottom);
  SlotAxis->setVisible(false);
  QAbstractBarSeries* Shared = nullptr;
  std::vector<std::pair<QAbstractBarSeries*, TqxBarSetsMade>> Groups;
  for (const TqxChartSeries* S : Series) {
    const auto SlotOf = [S, &Slots](std::size_t K) {
      return static_cast<qsizetype>(std::llround((S->Points[K].X - Slots.First) / Slots.Step));
    };
    QList<qreal> Values(Slots.Count, 0.0);
    for (std::size_t K = 0; K < S->Points.size(); ++K) {
      if (S->IsNull(K)) continue;
      const qsizetype Slot = SlotOf(K);
      if (Slot >= 0 && Slot < Slots.Count) Values[Slot] = S->Points[K].Y;
    }
    // Without a multi-bar arrangement every series is drawn over the others at full width.
    if (Multi == qxmbNone || Shared == nullptr) {
      QAbstractBarSeries* Bars = ChartRenderBarSeries(Multi, false);
      Bars->setBarWidth(std::clamp(S->BarWidthPercent, 1, 100) / 100.0);
      Bars->setLabelsVisible(S->MarksVisible);
      Groups.push_back({Bars, {}});
      if (Multi != qxmbNone) Shared = Bars;
    }
    Groups.back().first->append(ChartRenderBarSet(Model, *S, Values, SlotOf, Groups.back().second));
  }
  for (auto& [Bars, Made] : Groups) {
    ChartRenderAttach(Chart, Bars, SlotAxis, YAxis);
    ChartRenderBarsMade(Chart, Bars, Made);
  }
}

// Bars alone: by category, the first series' labels (or X values) naming the categories, the
// classes along the bottom (lying bars: the left) in the bottom axis' look and the values in the
// left one's.
void ChartRenderCategoryBars(const TqxChartModel& Model, QChart& Chart, double YLo, double YHi, QAbstractAxis*& XAxis,
                             QAbstractAxis*& YAxis, bool Horizontal) {
  QAbstractBarSeries* Bars = ChartRenderBarSeries(Model.Series.front().MultiBar, Horizontal);
  Bars->setBarWidth(std::clamp(Model.Series.front().BarWidthPercent, 1, 100) / 100.0);
  std::vector<std::pair<double, std::string>> Classes;
  for (const auto& P : Model.Series.front().Points)
    Classes.emplace_back(static_cast<double>(Classes.size()), P.Label.empty() ? FormatFloat(P.X, 15, 0) : P.Label);
  TqxBarSetsMade Made;
  for (const auto& S : Model.Series) {
    if (!S.Active) continue;
    QList<qreal> Values;
    for (std::size_t K = 0; K < S.Points.size(); ++K) Values << (S.IsNull(K) ? 0.0 : S.Points[K].Y);
    Bars->append(ChartRenderBarSet(Model, S, Values, [](std::size_t K) { return static_cast<qsizetype>(K); }, Made));
    Bars->setLabelsVisible(Bars->isLabelsVisible() || S.MarksVisible);
  }
  Chart.addSeries(Bars);
  // The classes stand at 0 .. n - 1, each in a slot a unit wide.
  const double Last = static_cast<double>(Classes.size()) - 0.5;
  auto* Cat = ChartRenderTickAxis(Chart, TqxTickAxis::TKind::Texts, !Horizontal, Model.BottomAxis,
                                  [Last](double) { return std::pair{-0.5, Last}; });
  Cat->SetTexts(std::move(Classes), true);
  double Lo = YLo, Hi = YHi;
  ChartRenderZoomed(Model.Zoom, Lo, Hi);
  QAbstractAxis* Val = ChartRenderValueAxis(Chart, Model.LeftAxis, Horizontal, [Lo, Hi](double) { return std::pair{Lo, Hi}; },
                                            AxisPlotPixels(Model, Horizontal));
  XAxis = Horizontal ? Val : Cat;
  YAxis = Horizontal ? static_cast<QAbstractAxis*>(Cat) : Val;
  Bars->attachAxis(XAxis);
  Bars->attachAxis(YAxis);
  ChartRenderBarsMade(Chart, Bars, Made);
}

// Lines and areas: a null point splits them; the pieces share one legend entry.
void ChartRenderLines(const TqxChartModel& Model, const TqxChartSeries& S, QChart& Chart, QAbstractAxis* XAxis,
                      QAbstractAxis* YAxis) {
  const QColor Colour = TColorToQColor(S.Color);
  const QString Name = ChartRenderSeriesName(Model, S);
  QPen Pen(Colour);
  Pen.setWidth(std::max(1, S.PenWidth));
  Pen.setStyle(ChartRenderPenStyle(S.PenStyle));
  // An area is filled down to 0, or to the nearer end of the vertical axis when 0 is off it.
  double Base = 0;
  if (auto* YV = qobject_cast<QValueAxis*>(YAxis)) Base = std::clamp(0.0, YV->min(), YV->max());
  bool First = true;
  std::size_t K = 0;
  while (K < S.Points.size()) {
    if (S.IsNull(K)) {
      ++K;
      continue;
    }
    auto* Piece = new QLineSeries;
    for (; K < S.Points.size() && !S.IsNull(K); ++K) Piece->append(S.Points[K].X, S.Points[K].Y);
    Piece->setPointLabelsVisible(S.MarksVisible);
    Piece->setPointLabelsFormat(QStringLiteral("@yPoint"));
    QAbstractSeries* Shown = Piece;
    if (S.Class == TqxSeriesClass::Area) {
      auto* Lower = new QLineSeries;
      Lower->append(Piece->points().front().x(), Base);
      Lower->append(Piece->points().back().x(), Base);
      auto* Area = new QAreaSeries(Piece, Lower);
      Area->setColor(Colour);
      Area->setBorderColor(Colour.darker(150));
      Area->setPen(QPen(Colour.darker(150), std::max(1, S.PenWidth), ChartRenderPenStyle(S.PenStyle)));
      Area->setPointLabelsVisible(S.MarksVisible);
      Shown = Area;
    } else {
      Piece->setPen(Pen);
    }
    Shown->setName(Name);
    ChartRenderAttach(Chart, Shown, XAxis, YAxis);
    // An area series does not own its two lines: they go with it.
    if (Shown != Piece) {
      Piece->setParent(Shown);
      static_cast<QAreaSeries*>(Shown)->lowerSeries()->setParent(Shown);
    }
    ChartRenderLegendEntry(Chart, Shown, First && S.ShowInLegend);
    First = false;
  }
  if (First) {   // no drawable point: keep the legend entry
    auto* Empty = new QLineSeries;
    Empty->setName(Name);
    Empty->setColor(Colour);
    ChartRenderAttach(Chart, Empty, XAxis, YAxis);
    ChartRenderLegendEntry(Chart, Empty, S.ShowInLegend);
  }
}

void ChartRenderPoints(const TqxChartModel& Model, const TqxChartSeries& S, QChart& Chart, QAbstractAxis* XAxis,
                       QAbstractAxis* YAxis) {
  const QColor Colour = TColorToQColor(S.Color);
  auto* Sc = new QScatterSeries;
  Sc->setName(ChartRenderSeriesName(Model, S));
  Sc->setColor(Colour);
  Sc->setBorderColor(Colour);
  Sc->setMarkerShape(ChartRenderShape(S.PointerStyle));
  Sc->setMarkerSize(std::clamp(2.0 * S.PointerHorizSize + 1, 3.0, 40.0));
  Sc->setPointLabelsVisible(S.MarksVisible);
  Sc->setPointLabelsFormat(QStringLiteral("@yPoint"));
  for (std::size_t K = 0; K < S.Points.size(); ++K)
    if (!S.IsNull(K)) Sc->append(S.Points[K].X, S.Points[K].Y);
  ChartRenderAttach(Chart, Sc, XAxis, YAxis);
  ChartRenderLegendEntry(Chart, Sc, S.ShowInLegend);
}

// "Valores": the legend lists the points of the first series instead of the series.
void ChartRenderValuesLegend(const TqxChartModel& Model, QChart& Chart, QAbstractAxis* XAxis, QAbstractAxis* YAxis) {
  const QList<QAbstractSeries*> Drawn = Chart.series();
  for (QAbstractSeries* S : Drawn) ChartRenderLegendEntry(Chart, S, false);
  const auto First = std::find_if(Model.Series.begin(), Model.Series.end(), [](const TqxChartSeries& S) {
    return S.Active && S.Class != TqxSeriesClass::Pie && !S.Points.empty();
  });
  if (First == Model.Series.end()) return;
  double Sum = 0;
  for (std::size_t K = 0; K < First->Points.size(); ++K)
    if (!First->IsNull(K)) Sum += First->Points[K].Y;
  for (std::size_t K = 0; K < First->Points.size(); ++K) {
    if (First->IsNull(K)) continue;
    auto* Entry = new QScatterSeries;   // no points: one legend entry
    Entry->setName(QString::fromStdString(ChartRenderPointEntry(Model, First->Points[K], Sum)));
    const QColor Colour = TColorToQColor(First->PointColor(K));
    Entry->setColor(Colour);
    Entry->setBorderColor(Colour);
    Entry->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    ChartRenderAttach(Chart, Entry, XAxis, YAxis);
  }
}

}  // namespace

void RenderChart(const TqxChartModel& Model, QChart& Chart) {
  Chart.setBackgroundBrush(TColorToQColor(Model.Color));
  Chart.setPlotAreaBackgroundBrush(TColorToQColor(Model.BackColor));
  Chart.setPlotAreaBackgroundVisible(true);
  FollowChartTitle(Chart, Model.Title);
  Chart.legend()->setVisible(Model.LegendVisible);
  Chart.legend()->setReverseMarkers(Model.LegendInverted);
  Chart.legend()->setColor(TColorToQColor(Model.LegendColor));
  Chart.legend()->setAlignment(Qt::AlignRight);
  ChartRenderFoot(Model, Chart);

  // A pie takes the whole chart, as the pack draws it.
  for (const auto& S : Model.Series)
    if (S.Class == TqxSeriesClass::Pie && S.Active) {
      ChartRenderPie(Model, S, Chart);
      return;
    }

  double YLo = 0, YHi = 1;
  AxisDisplayRange(Model, false, YLo, YHi);
  const bool AllBars = !Model.Series.empty() && std::all_of(Model.Series.begin(), Model.Series.end(), [](const auto& S) {
    return S.Class == TqxSeriesClass::Bar || S.Class == TqxSeriesClass::HorizBar;
  });
  const bool Horizontal = AllBars && Model.Series.front().Class == TqxSeriesClass::HorizBar;

  QAbstractAxis* XAxis = nullptr;
  QAbstractAxis* YAxis = nullptr;
  if (AllBars) {
    ChartRenderCategoryBars(Model, Chart, YLo, YHi, XAxis, YAxis, Horizontal);
  } else {
    // Every kind on one pair of value axes, so that bars, curves and points share one scale; where
    // points name their places (a factor's levels, the intervals' names), an axis of those texts.
    for (const bool Bottom : {true, false}) {
      const TqxChartAxis& Look = Bottom ? Model.BottomAxis : Model.LeftAxis;
      const TqxTickAxis::TRange Range = ChartRenderRoomRange(Model, Bottom);
      auto Texts = AxisLabels(Model, Bottom);
      QAbstractAxis*& Axis = Bottom ? XAxis : YAxis;
      if (Texts.empty() || (Look.Logarithmic && Range(AxisPlotPixels(Model, Bottom)).first > 0)) {
        Axis = ChartRenderValueAxis(Chart, Look, Bottom, Range, AxisPlotPixels(Model, Bottom));
      } else {
        auto* T = ChartRenderTickAxis(Chart, TqxTickAxis::TKind::Texts, Bottom, Look, Range);
        T->SetTexts(std::move(Texts), false);
        Axis = T;
      }
    }
    bool BarsDone = false;
    for (const auto& S : Model.Series) {
      if (!S.Active) continue;   // switched off in its options: not drawn
      switch (S.Class) {
        case TqxSeriesClass::Bar:
        case TqxSeriesClass::HorizBar:
          if (!BarsDone) ChartRenderMixedBars(Model, Chart, XAxis, YAxis);
          BarsDone = true;
          break;
        case TqxSeriesClass::Point:
        case TqxSeriesClass::Bubble: ChartRenderPoints(Model, S, Chart, XAxis, YAxis); break;
        case TqxSeriesClass::Interval:
        case TqxSeriesClass::BoxPlot:
        case TqxSeriesClass::Candle: {
          auto* Anchor = new QScatterSeries;   // no points: the legend entry and the axes' mapping
          Anchor->setName(ChartRenderSeriesName(Model, S));
          Anchor->setColor(TColorToQColor(S.Color));
          ChartRenderAttach(Chart, Anchor, XAxis, YAxis);
          ChartRenderLegendEntry(Chart, Anchor, S.ShowInLegend);
          new TqxOwnSeriesLayer(&Chart, S, Anchor);
          break;
        }
        default: ChartRenderLines(Model, S, Chart, XAxis, YAxis); break;
      }
    }
  }
  if (Model.LegendStyle == qxlsValues) ChartRenderValuesLegend(Model, Chart, XAxis, YAxis);
  // A legend without an entry would only take room from the plot.
  const bool Entries = std::any_of(Model.Series.begin(), Model.Series.end(), [&Model](const TqxChartSeries& S) {
    return S.Active && (Model.LegendStyle == qxlsValues ? !S.Points.empty() : S.ShowInLegend);
  });
  if (!Entries) Chart.legend()->setVisible(false);
  ChartRenderFollowPlot(Model, Chart);
}

void LayOutChartNow(QChart& Chart) {
  // An axis fits its labels in calls it queues for itself once a layout pass has told it the
  // plot's size (a window's event loop runs them next). Each pass here delivers the axes' own
  // calls at once and lays the chart out again, until its labels stand still.
  for (int Pass = 0; Pass < 4; ++Pass) {
    if (Chart.layout()) Chart.layout()->activate();
    for (QAbstractAxis* A : Chart.axes()) QCoreApplication::sendPostedEvents(A, QEvent::MetaCall);
  }
  if (Chart.layout()) Chart.layout()->activate();
}

QChart& LayOutChartImage(const TqxChartModel& Model, QGraphicsScene& Scene) {
  auto* Chart = new QChart;
  Scene.addItem(Chart);   // the scene owns the chart
  RenderChart(Model, *Chart);
  Chart->setGeometry(0, 0, Model.Width, Model.Height);
  LayOutChartNow(*Chart);   // no event loop runs here
  return *Chart;
}

QImage RenderChartImage(const TqxChartModel& Model) {
  QImage Image(Model.Width, Model.Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QGraphicsScene Scene;
  LayOutChartImage(Model, Scene);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing, true);
  Scene.render(&P, QRectF(0, 0, Model.Width, Model.Height), QRectF(0, 0, Model.Width, Model.Height));
  return Image;
}
