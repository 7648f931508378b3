#pragma once
// The chart window: one chart document drawn by Qt Charts, with the navigation bar, the 3D bar
// (kept for its layout; the chart draws flat), the pop-up menu of options, printing, copying,
// saving as a bitmap and cursor tracking. Shown as the content of an MDI subwindow (closing it
// then minimises it) or as a window of its own (closing hides it, or frees it once
// "&Destruir Gráfico ao Fechar" is checked).
#include <memory>
#include <string>

#include <QWidget>

#include "qxChartDocument.h"

class QAction;
class QChartView;
class QCheckBox;
class QGraphicsLineItem;
class QMenu;
class QPrinter;
class QScrollBar;

class TfoChart : public QWidget {
  Q_OBJECT
public:
  explicit TfoChart(std::unique_ptr<TqxChartDocument> Document, QWidget* Parent = nullptr);
  ~TfoChart() override;

  TqxChartDocument& Document() const { return *FDocument; }
  TqxChartModel& Chart() const { return FDocument->Chart; }
  // The view, its chart drawn first if a redraw is still owed.
  QChartView& View() const;
  QMenu& Menu() const { return *FMenu; }

  // Draws the chart afresh from the model (after the model changed).
  void Rebuild();
  // The model changed: redraws now when the window is on screen, otherwise when it is first
  // shown or its view is asked for (a hidden chart of many points costs Qt Charts dearly).
  void Invalidate();
  // Zoom to Percent (120 in, 80 out) about the centre of the current ranges.
  void ZoomBy(double Percent);
  // Both axes back to the ranges the series ask for.
  void UndoZoom();
  // Moves the horizontal (or vertical) range by Percent of its span.
  void PanBy(bool Horizontal, double Percent);
  // Moves the ranges by DX and DY in axis units.
  void ScrollBy(double DX, double DY);
  // The chart as a bitmap file, saved through TqxSafeSave; throws Exception naming the file (and
  // the system's reason) when it cannot be written.
  void SaveAs(const std::string& FileName);
  // The chart on Printer; throws Exception when the printer cannot be drawn on.
  void PrintOn(QPrinter& Printer);
  void CopyToClipboard();
  // Window caption (and the document's).
  void SetCaption(const std::string& Caption);
  bool Tracking() const { return FTracking; }
  void SetTracking(bool On);
  void SetDestroyOnClose(bool On);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildMenu();
  void FillSeriesMenu();
  void CurrentRanges(double& XLo, double& XHi, double& YLo, double& YHi) const;
  void SetRanges(double XLo, double XHi, double YLo, double YHi);
  void SaveAsDialog();
  void PrintDialog();
  void ShowHelp();
  void TrackCursor(const QPoint& Pos);
  void EnsureRendered() const;

  std::unique_ptr<TqxChartDocument> FDocument;
  QChartView* FView = nullptr;
  QWidget* FNavBar = nullptr;
  QWidget* F3DBar = nullptr;
  QCheckBox* F3DCheck = nullptr;
  QMenu* FMenu = nullptr;
  QMenu* FSeriesMenu = nullptr;
  QAction* FTrackAction = nullptr;
  QAction* FDestroyAction = nullptr;
  QAction* FTopAction = nullptr;
  QGraphicsLineItem* FCrossH = nullptr;
  QGraphicsLineItem* FCrossV = nullptr;
  bool FTracking = false;
  // A redraw is owed: the model changed while the window was hidden.
  mutable bool FStale = false;
};
