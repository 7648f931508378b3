#pragma once
// Chart windows in the object tree: the node of one chart window under "Gráficos", the two
// registrations (a window, a chart set) and showing a window as an MDI child of the main window.
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "foChart.h"
#include "qxObjectNodes.h"

class QTreeWidgetItem;
class TqxGraphics;

namespace qxop {
inline constexpr const char* ShowCharts = "ShowCharts";
}  // namespace qxop

// The node of one chart window (picture 6). It owns the window: destroying the node frees the
// window (and its MDI subwindow). When the window is freed first, the node removes itself.
class TChartNode : public TObjectNode {
public:
  static const TObjectNodeClass ClassInfo;
  explicit TChartNode(TfoChart* Window);
  ~TChartNode() override;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
  std::string GetName() const override;   // the window's caption
  std::string DefaultOperation() const override { return qxop::ShowCharts; }
  const void* GetData() const override { return FAddress; }
  TfoChart* Window() const { return FWindow.data(); }

private:
  QPointer<TfoChart> FWindow;
  const void* FAddress;   // the window's address: its identity even after it is gone
};

// Registers Window (not shown yet, or shown) under "Gráficos"; the node takes it over. Nothing
// without an application. Returns the new item.
QTreeWidgetItem* AddChartToTree(TfoChart* Window);
// One window and one node per chart of Set, in order; the charts leave Set. Returns the windows.
std::vector<TfoChart*> AddChartSetToTree(TqxGraphics& Set);
// Shows Window as an MDI child of the main window (restored when minimised), or as a window of
// its own without an application. While a modal window is open, Window floats above it instead
// and joins the main window once no modal window is left (FloatAboveModal).
void ShowChartAsMdi(TfoChart* Window);
