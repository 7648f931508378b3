/*
 * Shared building blocks for the simulation windows. A TSimChart draws from its Model, which
 * SimChartSetup and SimAddSeries fill; changes to the model show after Rebuild. The edit builders
 * share SimAddEdit and place a label and its edit in neighbouring grid cells. SimRoundedInt and
 * SimGeneral convert between numbers and text fields, and SimSaveObject passes ownership of a
 * result to the application.
 */
#include "qxSimulacaoComum.h"

#include <cmath>
#include <climits>
#include <limits>

#include <QChart>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QLabel>

#include "kpEdit.h"
#include "qxApplication.h"
#include "qxChartRender.h"
#include "qxDataSet.h"
#include "qxGlib.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxNumText.h"

TSimChart::TSimChart(QWidget* Parent) : QChartView(Parent) {
  Model.View3D = false;
  Model.LegendVisible = false;
  setMinimumSize(180, 120);
  Rebuild();
}

// Renders a fresh chart, swaps it in and lays it out at once. The old chart is fetched before
// setChart and deleted after it, because QChartView gives up ownership of the chart it replaces.
void TSimChart::Rebuild() {
  auto* C = new QChart;
  RenderChart(Model, *C);
  // Small charts beside the controls: the plot, its labels and titles take the room that Qt's
  // wide margins would leave empty.
  C->layout()->setContentsMargins(0, 0, 0, 0);
  C->setMargins(QMargins(4, 2, 8, 2));
  C->setBackgroundRoundness(0);
  QChart* Old = chart();
  setChart(C);   // at the view's size
  delete Old;
  LayOutChartNow(*C);
}

// The base handler must run first: it resizes the chart, and the layout is computed from that
// size.
void TSimChart::resizeEvent(QResizeEvent* Event) {
  QChartView::resizeEvent(Event);   // the chart takes the view's size
  if (QChart* C = chart()) LayOutChartNow(*C);
}

void SimChartSetup(TqxChartModel& M, const std::string& Title, const std::string& Bottom, const std::string& Left) {
  M.View3D = false;
  M.LegendVisible = false;
  // An empty title gives no title lines at all rather than one blank line.
  M.Title = Title.empty() ? std::vector<std::string>{} : std::vector<std::string>{Title};
  M.BottomAxis.Title = Bottom;
  M.LeftAxis.Title = Left;
}

TqxChartSeries& SimAddSeries(TqxChartModel& M, TqxSeriesClass Class, TColor Color, int PenWidth) {
  TqxChartSeries S;
  S.Class = Class;
  S.Color = Color;
  S.ShowInLegend = false;
  S.PenWidth = PenWidth;
  if (Class == TqxSeriesClass::Point) {
    S.PointerStyle = qxpsCircle;
    S.PointerHorizSize = S.PointerVertSize = 3;
  }
  M.Series.push_back(std::move(S));
  // The reference is to the element stored inside M.Series, so it lasts no longer than that
  // element stays in place.
  return M.Series.back();
}

// Takes two grid columns, so a second pair in the same row starts at Col + 2. The buddy link lets
// a mnemonic in the label move the focus to the edit.
TkpEdit* SimAddEdit(QWidget* Owner, QGridLayout* L, int Row, int Col, const char* Label, const char* Name,
                    const char* Text) {
  auto* E = new TkpEdit(Owner);
  E->setObjectName(Name);
  E->DataType = dtFloat;
  E->setText(QString::fromUtf8(Text));
  E->setMaximumWidth(90);
  auto* Lab = new QLabel(QString::fromUtf8(Label), Owner);
  Lab->setBuddy(E);
  L->addWidget(Lab, Row, Col);
  L->addWidget(E, Row, Col + 1);
  return E;
}

TkpEdit* SimAddResult(QWidget* Owner, QGridLayout* L, int Row, int Col, const char* Label, const char* Name,
                      int Precision, const char* Text) {
  TkpEdit* E = SimAddEdit(Owner, L, Row, Col, Label, Name, Text);
  E->setReadOnly(true);
  // Lifts the 90 pixel limit set by SimAddEdit, which would otherwise cap the width fitted next.
  E->setMaximumWidth(QWIDGETSIZE_MAX);
  E->FitToFloatText(Precision);
  return E;
}

TkpEdit* SimAddCount(QWidget* Owner, QGridLayout* L, int Row, int Col, const char* Label, const char* Name) {
  TkpEdit* E = SimAddEdit(Owner, L, Row, Col, Label, Name, "");
  E->setReadOnly(true);
  E->setMaximumWidth(QWIDGETSIZE_MAX);
  // digits10 is 9 for a 32-bit int, while 2147483647 has 10 digits, hence the + 1.
  E->FitToIntegerText(std::numeric_limits<int>::digits10 + 1);
  return E;
}

int SimRoundedInt(const TkpEdit& E) {
  // So 2.5 gives 2 and 3.5 gives 4.
  const double V = std::nearbyint(E.GetAsFloat());   // the default rounding: half to even
  // The negated comparison also catches a NaN, which returns INT_MIN instead of reaching the cast,
  // where its result would be undefined.
  if (!(V > INT_MIN)) return INT_MIN;
  if (!(V < INT_MAX)) return INT_MAX;
  return static_cast<int>(V);
}

std::string SimGeneral(double V, int Digits) {
  // Infinities and NaN give an empty text as well.
  if (IsMissValue(V) || !std::isfinite(V)) return "";
  return FormatFloat(V, Digits, 0);
}

// The object is taken by value, so without an application it is destroyed on return.
void SimSaveObject(std::unique_ptr<TqxDataSet> D) {
  if (TqxApplication* App = ApplicationModule(); App && D) App->AddObject(std::move(D));
}

void SimSaveObject(std::unique_ptr<TqxMatrix> M) {
  if (TqxApplication* App = ApplicationModule(); App && M) App->AddObject(std::move(M));
}

