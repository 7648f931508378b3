#include "qxChartRender.h"

#include <algorithm>
#include <cmath>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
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

QString ChartRenderText(const std::string& S) { return QString::fromStdString(S).toHtmlEscaped(); }

// Draws the interval and box-plot series over the plot area, placed through the chart's own
// mapping of values to positions, so resizing, zooming and panning move it with the axes.
class TqxOwnSeriesLayer : public QGraphicsItem {
public:
  TqxOwnSeriesLayer(QChart* Chart, TqxChartSeries Series, QAbstractSeries* Anchor)
      : QGraphicsItem(Chart), FChart(Chart), FSeries(std::move(Series)), FAnchor(Anchor) {
    setZValue(10);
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
    if (FSeries.Class == TqxSeriesClass::Interval) PaintIntervals(*P);
    else PaintBoxes(*P);
    P->restore();
  }

private:
  QPointF At(double X, double Y) const { return FChart->mapToPosition(QPointF(X, Y), FAnchor); }

  void PaintIntervals(QPainter& P) const {
    for (std::size_t K = 0; K < FSeries.Points.size(); ++K) {
      if (FSeries.IsNull(K)) continue;
      const double Low = FSeries.Points[K].X;
      const double High = K < FSeries.High.size() ? FSeries.High[K] : Low;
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
      auto Value = [&](const std::vector<double>& L) { return K < L.size() ? L[K] : Q1; };
      const double Q3 = Value(FSeries.Q3), Hi = Value(FSeries.High), Lo = Value(FSeries.Low);
      const double Mn = Value(FSeries.Min), Mx = Value(FSeries.Max), Md = Value(FSeries.Med);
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

  QChart* FChart;
  TqxChartSeries FSeries;
  QAbstractSeries* FAnchor;
};

QAbstractAxis* ChartRenderValueAxis(const TqxChartAxis& A, double Lo, double Hi, double Zoom) {
  if (Hi <= Lo) {
    Lo -= 1;
    Hi += 1;
  }
  if (Zoom > 0 && Zoom != 100) {
    // Zooming to Zoom percent shows 100/Zoom of the span about the centre.
    const double Mid = (Lo + Hi) / 2, Half = (Hi - Lo) / 2 * 100 / Zoom;
    Lo = Mid - Half;
    Hi = Mid + Half;
  }
  QAbstractAxis* Axis = nullptr;
  if (A.Logarithmic && Lo > 0) {
    auto* L = new QLogValueAxis;
    L->setRange(Lo, Hi);
    L->setLabelFormat("%g");
    Axis = L;
  } else {
    auto* V = new QValueAxis;
    V->setRange(Lo, Hi);
    V->setLabelFormat("%.4g");
    if (A.Increment > 0 && (Hi - Lo) / A.Increment <= 200) {
      V->setTickType(QValueAxis::TicksDynamic);
      V->setTickAnchor(Lo);
      V->setTickInterval(A.Increment);
    }
    Axis = V;
  }
  return Axis;
}

void ChartRenderAxisLook(QAbstractAxis* Axis, const TqxChartAxis& A) {
  Axis->setVisible(A.Visible);
  Axis->setTitleText(ChartRenderText(A.Title));
  Axis->setLabelsAngle(-A.LabelAngle);
  Axis->setLabelsVisible(A.LabelsVisible);
}

void ChartRenderLegendEntry(QChart& Chart, QAbstractSeries* S, bool Shown) {
  for (QLegendMarker* M : Chart.legend()->markers(S)) M->setVisible(Shown);
}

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

}  // namespace

void RenderChart(const TqxChartModel& Model, QChart& Chart) {
  Chart.setBackgroundBrush(TColorToQColor(Model.Color));
  Chart.setPlotAreaBackgroundBrush(TColorToQColor(Model.BackColor));
  Chart.setPlotAreaBackgroundVisible(true);
  QStringList Title;
  for (const auto& L : Model.Title) Title << ChartRenderText(L);
  Chart.setTitle(Title.join("<br>"));
  Chart.legend()->setVisible(Model.LegendVisible);
  Chart.legend()->setReverseMarkers(Model.LegendInverted);
  Chart.legend()->setColor(TColorToQColor(Model.LegendColor));
  Chart.legend()->setAlignment(Qt::AlignRight);
  ChartRenderFoot(Model, Chart);

  // A pie takes the whole chart, as the pack draws it.
  for (const auto& S : Model.Series) {
    if (S.Class != TqxSeriesClass::Pie || !S.Active) continue;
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
      const std::string Label = P.Label.empty() ? FormatFloat(P.Y, 15, 0) : P.Label;
      const std::string Text = Model.LegendStyle == qxlsSeries
                                   ? Label
                                   : LegendPointText(Model.LegendTextStyle, Label, P.Y, Sum != 0 ? 100 * P.Y / Sum : 0, P.X);
      auto* Slice = Pie->append(QString::fromStdString(Text), P.Y);
      const QColor Colour =
          TColorToQColor(P.Color == clDefault ? SeriesColor(static_cast<int>(K), false) : P.Color);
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
    return;
  }

  double XLo = 0, XHi = 1, YLo = 0, YHi = 1;
  AxisRange(Model, true, XLo, XHi);
  AxisRange(Model, false, YLo, YHi);
  const bool AllBars = !Model.Series.empty() && std::all_of(Model.Series.begin(), Model.Series.end(), [](const auto& S) {
    return S.Class == TqxSeriesClass::Bar || S.Class == TqxSeriesClass::HorizBar;
  });
  const bool Horizontal = AllBars && Model.Series.front().Class == TqxSeriesClass::HorizBar;

  QAbstractAxis* XAxis = nullptr;
  QAbstractAxis* YAxis = nullptr;
  if (AllBars) {
    // Bars by category: the first series' labels (or X values) name the categories.
    QAbstractBarSeries* Bars = nullptr;
    const int Multi = Model.Series.front().MultiBar;
    if (Horizontal) Bars = new QHorizontalBarSeries;
    else if (Multi == qxmbStacked) Bars = new QStackedBarSeries;
    else if (Multi == qxmbStacked100) Bars = new QPercentBarSeries;
    else Bars = new QBarSeries;
    Bars->setBarWidth(std::clamp(Model.Series.front().BarWidthPercent, 1, 100) / 100.0);
    QStringList Categories;
    for (const auto& P : Model.Series.front().Points)
      Categories << QString::fromStdString(P.Label.empty() ? FormatFloat(P.X, 15, 0) : P.Label);
    for (const auto& S : Model.Series) {
      if (!S.Active) continue;
      auto* Set = new QBarSet(ChartRenderSeriesName(Model, S));
      Set->setColor(TColorToQColor(S.Color));
      for (std::size_t K = 0; K < S.Points.size(); ++K) {
        *Set << (S.IsNull(K) ? 0.0 : S.Points[K].Y);
      }
      Bars->append(Set);
    }
    Chart.addSeries(Bars);
    auto* Cat = new QBarCategoryAxis;
    Cat->append(Categories);
    QAbstractAxis* Val = ChartRenderValueAxis(Model.LeftAxis, YLo, YHi, Model.Zoom);
    XAxis = Horizontal ? Val : Cat;
    YAxis = Horizontal ? static_cast<QAbstractAxis*>(Cat) : Val;
    Chart.addAxis(XAxis, Qt::AlignBottom);
    Chart.addAxis(YAxis, Qt::AlignLeft);
    Bars->attachAxis(XAxis);
    Bars->attachAxis(YAxis);
    for (std::size_t I = 0; I < Model.Series.size(); ++I)
      if (!Model.Series[I].ShowInLegend)
        for (QLegendMarker* M : Chart.legend()->markers(Bars))
          if (M->label() == ChartRenderSeriesName(Model, Model.Series[I])) M->setVisible(false);
  } else {
    XAxis = ChartRenderValueAxis(Model.BottomAxis, XLo, XHi, Model.Zoom);
    YAxis = ChartRenderValueAxis(Model.LeftAxis, YLo, YHi, Model.Zoom);
    Chart.addAxis(XAxis, Qt::AlignBottom);
    Chart.addAxis(YAxis, Qt::AlignLeft);
    for (const auto& S : Model.Series) {
      if (!S.Active) continue;   // switched off in its options: not drawn
      const QColor Colour = TColorToQColor(S.Color);
      const QString Name = ChartRenderSeriesName(Model, S);
      switch (S.Class) {
        case TqxSeriesClass::Point:
        case TqxSeriesClass::Bubble:
        case TqxSeriesClass::Bar:
        case TqxSeriesClass::HorizBar: {
          // Points, and bars among other kinds, as markers.
          auto* Sc = new QScatterSeries;
          Sc->setName(Name);
          Sc->setColor(Colour);
          Sc->setBorderColor(Colour);
          Sc->setMarkerShape(ChartRenderShape(S.PointerStyle));
          Sc->setMarkerSize(std::clamp(2.0 * S.PointerHorizSize + 1, 3.0, 40.0));
          for (std::size_t K = 0; K < S.Points.size(); ++K)
            if (!S.IsNull(K)) Sc->append(S.Points[K].X, S.Points[K].Y);
          Chart.addSeries(Sc);
          Sc->attachAxis(XAxis);
          Sc->attachAxis(YAxis);
          ChartRenderLegendEntry(Chart, Sc, S.ShowInLegend);
          break;
        }
        case TqxSeriesClass::Interval:
        case TqxSeriesClass::BoxPlot: {
          auto* Anchor = new QScatterSeries;   // no points: the legend entry and the axes' mapping
          Anchor->setName(Name);
          Anchor->setColor(Colour);
          Chart.addSeries(Anchor);
          Anchor->attachAxis(XAxis);
          Anchor->attachAxis(YAxis);
          ChartRenderLegendEntry(Chart, Anchor, S.ShowInLegend);
          new TqxOwnSeriesLayer(&Chart, S, Anchor);
          break;
        }
        default: {
          // Lines: a null point splits the line; the pieces share one legend entry.
          QLineSeries* Piece = nullptr;
          bool First = true;
          for (std::size_t K = 0; K <= S.Points.size(); ++K) {
            if (K == S.Points.size() || S.IsNull(K)) {
              Piece = nullptr;
              continue;
            }
            if (Piece == nullptr) {
              Piece = new QLineSeries;
              Piece->setName(Name);
              QPen Pen(Colour);
              Pen.setWidth(std::max(1, S.PenWidth));
              Pen.setStyle(ChartRenderPenStyle(S.PenStyle));
              Piece->setPen(Pen);
              Chart.addSeries(Piece);
              Piece->attachAxis(XAxis);
              Piece->attachAxis(YAxis);
              ChartRenderLegendEntry(Chart, Piece, First && S.ShowInLegend);
              First = false;
            }
            Piece->append(S.Points[K].X, S.Points[K].Y);
          }
          if (First) {   // no drawable point: keep the legend entry
            auto* Empty = new QLineSeries;
            Empty->setName(Name);
            Empty->setColor(Colour);
            Chart.addSeries(Empty);
            Empty->attachAxis(XAxis);
            Empty->attachAxis(YAxis);
            ChartRenderLegendEntry(Chart, Empty, S.ShowInLegend);
          }
        }
      }
    }
  }
  ChartRenderAxisLook(XAxis, Horizontal ? Model.LeftAxis : Model.BottomAxis);
  ChartRenderAxisLook(YAxis, Horizontal ? Model.BottomAxis : Model.LeftAxis);
}

QImage RenderChartImage(const TqxChartModel& Model) {
  QImage Image(Model.Width, Model.Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QGraphicsScene Scene;
  auto* Chart = new QChart;
  Scene.addItem(Chart);   // the scene owns the chart
  RenderChart(Model, *Chart);
  Chart->setGeometry(0, 0, Model.Width, Model.Height);
  if (Chart->layout()) Chart->layout()->activate();
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing, true);
  Scene.render(&P, QRectF(0, 0, Model.Width, Model.Height), QRectF(0, 0, Model.Width, Model.Height));
  return Image;
}
