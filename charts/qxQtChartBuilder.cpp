/*
 * Turns chart documents into windows that callers hold through an interface. Each builder method
 * calls the free function of the same name, and the document it returns goes into a new TfoChart
 * held by a handle. The handle's setters change the chart inside that window and ask for a
 * repaint; its getters read the same chart. Since the window can vanish before the handle does,
 * every access tests the guarded pointer first. AddToTree ends the handle's ownership, after which
 * the handle no longer deletes the window.
 */
#include "qxQtChartBuilder.h"

#include <QMdiSubWindow>

#include "qxChartNodes.h"
#include "qxGeneral.h"
#include "qxGraficos.h"
#include "qxVec.h"

namespace {
// A null document gives a null window, so callers must test the result before using it. Without
// this check a TfoChart would be built around no document.
std::unique_ptr<IqxChartWindow> QtBuilderWrap(std::unique_ptr<TqxChartDocument> Doc) {
  if (!Doc) return nullptr;
  return std::make_unique<TqxChartWindowHandle>(std::move(Doc));
}
}  // namespace

TqxChartWindowHandle::TqxChartWindowHandle(std::unique_ptr<TqxChartDocument> Document)
    : FWindow(new TfoChart(std::move(Document))) {}

// Deletes the window only while the handle still owns it. FWindow is null if the window was
// destroyed elsewhere, which prevents a second delete.
TqxChartWindowHandle::~TqxChartWindowHandle() {
  if (FOwned && FWindow) delete FWindow.data();
}

// With the window gone the call does nothing, and the getter then answers with an empty string.
void TqxChartWindowHandle::SetLeftAxisTitle(const std::string& Text) {
  if (!FWindow) return;
  FWindow->Chart().LeftAxis.Title = Text;
  FWindow->Invalidate();
}
std::string TqxChartWindowHandle::GetLeftAxisTitle() const {
  return FWindow ? FWindow->Chart().LeftAxis.Title : std::string();
}
void TqxChartWindowHandle::SetBottomAxisTitle(const std::string& Text) {
  if (!FWindow) return;
  FWindow->Chart().BottomAxis.Title = Text;
  FWindow->Invalidate();
}
std::string TqxChartWindowHandle::GetBottomAxisTitle() const {
  return FWindow ? FWindow->Chart().BottomAxis.Title : std::string();
}
// The conditional yields a reference to the chosen axis, so the assignment changes the chart
// itself: true picks the bottom axis, false the left one.
void TqxChartWindowHandle::SetAxisIncrement(bool Horizontal, double Increment) {
  if (!FWindow) return;
  (Horizontal ? FWindow->Chart().BottomAxis : FWindow->Chart().LeftAxis).Increment = Increment;
  FWindow->Invalidate();
}
double TqxChartWindowHandle::GetAxisIncrement(bool Horizontal) const {
  if (!FWindow) return 0;
  return (Horizontal ? FWindow->Chart().BottomAxis : FWindow->Chart().LeftAxis).Increment;
}
void TqxChartWindowHandle::SetTitleLines(const std::vector<std::string>& Lines) {
  if (!FWindow) return;
  FWindow->Chart().Title = Lines;
  FWindow->Invalidate();
}
std::vector<std::string> TqxChartWindowHandle::GetTitleLines() const {
  return FWindow ? FWindow->Chart().Title : std::vector<std::string>();
}
// Goes through the window instead of writing into the chart as the title setters do, so no repaint
// is requested here.
void TqxChartWindowHandle::SetCaption(const std::string& Text) {
  if (FWindow) FWindow->SetCaption(Text);
}
std::string TqxChartWindowHandle::GetCaption() const { return FWindow ? FWindow->Document().Caption : std::string(); }
// The cast gives both branches the same reference type, so the result refers to the live document
// or to FGone, never to a temporary. FGone is a member, so that answer stays valid as long as the
// handle.
const IqxBXMLBlock& TqxChartWindowHandle::AsBlock() const {
  return FWindow ? static_cast<const IqxBXMLBlock&>(FWindow->Document()) : FGone;
}
// Works once: a second call finds FOwned false and returns. If the tree gives no node, the handle
// keeps ownership and the window isn't shown.
void TqxChartWindowHandle::AddToTree() {
  if (!FWindow || !FOwned) return;
  if (AddChartToTree(FWindow) == nullptr) return;
  // Cleared before the window is shown, because the tree's node already owns it; from here the
  // destructor must not delete it.
  FOwned = false;
  ShowChartAsMdi(FWindow);
}

// The leading :: is needed here and in the methods below: without it the name would find this
// member instead of the free function. ErrorCode is passed on by reference, so the caller sees
// what that function stores there.
std::unique_ptr<IqxChartWindow> TqxQtChartBuilder::PlotMatrixRows(const TqxDFVec& X, const TqxGeneral& Y,
                                                                  std::uint8_t Kind, std::int32_t& ErrorCode,
                                                                  std::int32_t FirstRow, const TqxVec* X2,
                                                                  const TqxVec* Y2) {
  return QtBuilderWrap(::PlotMatrixRows(X, Y, Kind, ErrorCode, FirstRow, X2, Y2));
}

std::unique_ptr<IqxChartWindow> TqxQtChartBuilder::PlotMatrixRowsWithSegments(
    const TqxDFVec& X, const TqxGeneral& Y, std::uint8_t Kind, const TqxDFVec& SegmentX, const TqxDFVec& SegmentY,
    std::int32_t& ErrorCode, std::int32_t FirstRow, const TqxVec* X2, const TqxVec* Y2) {
  return QtBuilderWrap(::PlotMatrixRowsWithSegments(X, Y, Kind, SegmentX, SegmentY, ErrorCode, FirstRow, X2, Y2));
}

std::unique_ptr<IqxChartWindow> TqxQtChartBuilder::PlotHistogram(const TqxMatrix& Table,
                                                                 const std::string& ClassColumn,
                                                                 const std::vector<std::string>& FrequencyColumns) {
  return QtBuilderWrap(::PlotHistogram(Table, ClassColumn, FrequencyColumns));
}

std::unique_ptr<IqxChartWindow> TqxQtChartBuilder::PlotIntervals(const TqxMatrix& Matrix, int LowColumn,
                                                                 int HighColumn, int FlagColumn) {
  return QtBuilderWrap(::PlotIntervals(Matrix, LowColumn, HighColumn, FlagColumn));
}

std::unique_ptr<IqxChartWindow> TqxQtChartBuilder::PlotScatter(const TqxMatrix& Matrix, const std::string& XColumn,
                                                               const std::vector<std::string>& YColumns,
                                                               const std::string& Title) {
  return QtBuilderWrap(::PlotScatter(Matrix, XColumn, YColumns, Title));
}

std::unique_ptr<IqxChartWindow> TqxQtChartBuilder::PlotStepFunction(const TqxVec& X, const TqxVec& Y,
                                                                    std::uint8_t Kind, std::int32_t& ErrorCode) {
  return QtBuilderWrap(::PlotStepFunction(X, Y, Kind, ErrorCode));
}
