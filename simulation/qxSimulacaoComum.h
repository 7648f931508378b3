#pragma once
// Pieces the simulation windows share: a chart view over a chart model, labelled edits, reading
// counts from edits, handing results to the object tree and running a computation that may raise.
#include <memory>
#include <string>

#include <QChartView>

#include "qxChartModel.h"

class QGridLayout;
class QWidget;
class TkpEdit;
class TqxDataSet;
class TqxMatrix;

// A chart drawn from its own model; Rebuild after changing Model. The chart is laid out at once
// whenever the view takes a new size (a page shown for the first time among them), so that it is
// never drawn with the layout of the size it had before.
class TSimChart : public QChartView {
  Q_OBJECT
public:
  explicit TSimChart(QWidget* Parent = nullptr);
  TqxChartModel Model;
  void Rebuild();
  // The series' own horizontal (vertical) range as the renderer takes it.
  void Range(bool Horizontal, double& Lo, double& Hi) const { AxisRange(Model, Horizontal, Lo, Hi); }

protected:
  void resizeEvent(QResizeEvent* Event) override;
};

// A titled chart model without legend or 3D view.
void SimChartSetup(TqxChartModel& M, const std::string& Title, const std::string& Bottom, const std::string& Left);
// A new series of Class and Color; PenWidth for lines, circle pointers of size 3 for points.
TqxChartSeries& SimAddSeries(TqxChartModel& M, TqxSeriesClass Class, TColor Color, int PenWidth = 1);

// An edit of DataType dtFloat named Name with Text, its label put at (Row, Col) of L and the
// edit at (Row, Col + 1): an input, 90 pixels wide at most.
TkpEdit* SimAddEdit(QWidget* Owner, QGridLayout* L, int Row, int Col, const char* Label, const char* Name,
                    const char* Text);
// The same for an output: read-only, as wide as every text SimGeneral writes with Precision
// significant digits (TkpEdit::FitToFloatText).
TkpEdit* SimAddResult(QWidget* Owner, QGridLayout* L, int Row, int Col, const char* Label, const char* Name,
                      int Precision, const char* Text = "");
// An output that shows a count (of runs, of samples): as wide as every int.
TkpEdit* SimAddCount(QWidget* Owner, QGridLayout* L, int Row, int Col, const char* Label, const char* Name);
// The edit's number rounded half to even to an integer, clamped to the int range.
int SimRoundedInt(const TkpEdit& E);
// "general format, Digits significant digits"; "" for a missing value.
std::string SimGeneral(double V, int Digits);

// Hands the object to the application's tree (nothing when there is no application or object).
void SimSaveObject(std::unique_ptr<TqxDataSet> D);
void SimSaveObject(std::unique_ptr<TqxMatrix> M);
