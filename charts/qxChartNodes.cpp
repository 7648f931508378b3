#include "qxChartNodes.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "Principal.h"
#include "qxApplication.h"
#include "qxGraficos.h"
#include "qxWinUtils.h"

namespace {
void ChartNodeIndividual(TqxActionList& L) {
  AddAction(L, "Remover ...", qxop::RemoveSelected);
  AddAction(L, "-", "");
  AddAction(L, "Visualizar", qxop::ShowCharts);
}
void ChartNodeNoActions(TqxActionList&) {}
}  // namespace

const TObjectNodeClass TChartNode::ClassInfo{"TChartNode", &TObjectNode::ClassInfo, ChartNodeIndividual,
                                             ChartNodeNoActions};

TChartNode::TChartNode(TfoChart* Window) : TObjectNode(true), FWindow(Window), FAddress(Window) {}

TChartNode::~TChartNode() {
  if (!FWindow) return;
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(FWindow->parentWidget())) delete Sub;
  else delete FWindow.data();
}

std::string TChartNode::GetName() const { return FWindow ? FWindow->Document().Caption : std::string(); }

QTreeWidgetItem* AddChartToTree(TfoChart* Window) {
  TqxApplication* App = ApplicationModule();
  if (App == nullptr || Window == nullptr || App->ChartFolder == nullptr) return nullptr;
  QTreeWidgetItem* Item = App->AddNode(App->ChartFolder, std::make_unique<TChartNode>(Window), 6);
  // Tagged with itself, so removing the node closes and frees the window.
  SetFormTag(Window, reinterpret_cast<std::intptr_t>(Window));
  // A window freed on its own (destroy on close) takes its node with it, once the freeing is
  // over; a removal already under way has taken the node and finds nothing.
  const void* Address = Window;
  QTreeWidget* Tree = App->Tree();
  QObject::connect(Window, &QObject::destroyed, Tree, [Address, Tree] {
    QMetaObject::invokeMethod(
        Tree,
        [Address] {
          if (TqxApplication* A = ApplicationModule())
            if (QTreeWidgetItem* I = A->FindNode(Address)) delete I;
        },
        Qt::QueuedConnection);
  });
  return Item;
}

std::vector<TfoChart*> AddChartSetToTree(TqxGraphics& Set) {
  std::vector<TfoChart*> Windows;
  for (auto& Doc : Set.Charts) {
    if (!Doc) continue;
    auto* W = new TfoChart(std::move(Doc));
    if (AddChartToTree(W) == nullptr) {
      delete W;
      continue;
    }
    Windows.push_back(W);
  }
  Set.Charts.clear();
  Set.CurrentWindow = nullptr;
  Set.CurrentChart = nullptr;
  return Windows;
}

namespace {

// Window as an MDI child of the main window: restored, or minimised as a closed chart is there.
void ChartNodesDock(TfoChart* Window, bool Shown) {
  auto* Sub = qobject_cast<QMdiSubWindow*>(Window->parentWidget());
  TqxApplication* App = ApplicationModule();
  if (Sub == nullptr && App != nullptr) {
    Sub = App->MainWindow().MdiArea().addSubWindow(Window);
    Sub->setWindowTitle(Window->windowTitle());
    Sub->resize(520, 480);   // fits the main window's area on a 1280 x 720 screen
  }
  if (Sub != nullptr) {
    if (Shown) {
      Sub->showNormal();
      Window->show();
      Sub->raise();
    } else {
      Window->show();
      Sub->showMinimized();
    }
  } else {
    Window->show();
  }
}

}  // namespace

void ShowChartAsMdi(TfoChart* Window) {
  if (Window == nullptr) return;
  // Made by a button of a modal window: in front of it now, in the main window once none is open.
  if (ApplicationModule() != nullptr &&
      FloatAboveModal(
          Window, [](QWidget* W, bool Shown) { ChartNodesDock(static_cast<TfoChart*>(W), Shown); }, FloatChartLeast))
    return;
  ChartNodesDock(Window, true);
}
