/*
 * Carries out the object tree's chart commands. Each handler reads the selection when its action
 * runs, keeps the nodes of the kind it can use and passes over the others. The plotting handlers
 * fill a chart document and hand it to one helper, which puts the window in the tree before
 * showing it, while the handler for existing charts shows their windows directly. The graph
 * manager and the chart wizard are only started from here.
 */
#include "qxChartActions.h"

#include <QTreeWidgetItem>

#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxBXMLOutput.h"
#include "qxChartNodes.h"
#include "foDataSet_Graficos.h"
#include "foGerenteGrafico.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxSeriesList.h"
#include "qxVec.h"

namespace {

void ChartActionsShow(std::unique_ptr<TqxChartDocument> Doc) {
  auto* Window = new TfoChart(std::move(Doc));
  // Without a tree item the window is deleted here instead of being shown, so the caller has
  // nothing to clean up.
  if (AddChartToTree(Window) == nullptr) {
    delete Window;
    return;
  }
  ShowChartAsMdi(Window);
}

// Empty without an application; selected items that carry no node are left out, so callers need no
// null check.
std::vector<TObjectNode*> ChartActionsSelectedNodes() {
  std::vector<TObjectNode*> Nodes;
  if (TqxApplication* App = ApplicationModule())
    for (QTreeWidgetItem* Item : App->SelectedItems())
      if (TObjectNode* N = NodeOf(Item)) Nodes.push_back(N);
  return Nodes;
}

// One window per selected vector, captioned and titled with its name, in red.
void ChartActionsPlotEachVector(bool Bars) {
  for (TObjectNode* N : ChartActionsSelectedNodes()) {
    TqxDFVec* V = N->AsVector();
    if (V == nullptr) continue;
    auto Doc = std::make_unique<TqxChartDocument>(V->Name);
    if (Bars) Doc->SeriesList.AddBarSeriesFromSource(V->Name, clRed, qxbsRectangle, qxmbSide, *V);
    else Doc->SeriesList.AddPointSeriesFromSource(V->Name, clRed, *V);
    Doc->Chart.LegendVisible = false;
    ChartActionsShow(std::move(Doc));
  }
}

// One window with a series per selected vector, coloured along the output colour cycle.
void ChartActionsPlotSelection(bool Bars) {
  auto Doc = std::make_unique<TqxChartDocument>(Bars ? " Gráfico de Barras" : " Gráfico de Pontos");
  int Index = 0;
  for (TObjectNode* N : ChartActionsSelectedNodes()) {
    TqxDFVec* V = N->AsVector();
    if (V == nullptr) continue;
    // Index advances only for vectors, so a skipped node uses up no colour: vector, data set,
    // vector take colours 0 and 1.
    const TColor C = RGBToTColor(ColorCycle(static_cast<std::uint16_t>(Index++), false));
    if (Bars) Doc->SeriesList.AddBarSeriesFromSource(V->Name, C, qxbsRectangle, qxmbSide, *V);
    else Doc->SeriesList.AddPointSeriesFromSource(V->Name, C, *V);
  }
  // No vector was found: the document is dropped and no empty window opens.
  if (Index == 0) return;
  ChartActionsShow(std::move(Doc));
}

void ChartActionsPlotColumns() {
  auto Doc = std::make_unique<TqxChartDocument>(" Gráfico de Linhas");
  int Index = 0;
  for (TObjectNode* N : ChartActionsSelectedNodes()) {
    TqxDataSetCol* Col = N->AsColumn();
    TqxDataSet* DS = Col ? Col->GetDataSet() : nullptr;
    if (DS == nullptr) continue;
    int J = 0;
    // Cells are read by column number, counted from 1, so the column is looked up by its address;
    // J stays 0 when its data set does not list it, and it is skipped before taking a colour.
    for (int K = 1; K <= DS->GetNCols(); ++K)
      if (DS->GetCol(K) == Col) J = K;
    if (J == 0) continue;
    const TColor C = RGBToTColor(ColorCycle(static_cast<std::uint16_t>(Index++), false));
    // S refers into the series list, so it is fetched after the series is added and not kept for
    // the next column.
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries(DS->GetName() + ":" + Col->GetName(), C));
    for (int R = 1; R <= DS->GetNRows(); ++R) {
      double V = 0;
      // Taken before this row's point is added: in a series that starts empty, row 1 stands at x =
      // 0.
      const double Pos = static_cast<double>(S.Points.size());
      if (DS->IsMissValue(R, J, V)) AddNull(S, Pos);
      else AddXY(S, Pos, V);
    }
  }
  if (Index == 0) return;
  ChartActionsShow(std::move(Doc));
}

void ChartActionsShowCharts() {
  for (TObjectNode* N : ChartActionsSelectedNodes())
    if (auto* C = dynamic_cast<TChartNode*>(N)) ShowChartAsMdi(C->Window());
}

}  // namespace

void RegisterChartActions(TqxActionManager& Manager) {
  Manager.RegisterHandler(qxop::ShowCharts, [] { ChartActionsShowCharts(); });
  Manager.RegisterHandler("actnAnalise_GrafProb", [] { RunGraphManager(); });
  Manager.RegisterHandler("actnDS_Graficos", [] { RunChartWizard(); });
  Manager.RegisterHandler(qxop::PlotVectorsAsPoints, [] { ChartActionsPlotEachVector(false); });
  Manager.RegisterHandler(qxop::PlotVectorsAsBars, [] { ChartActionsPlotEachVector(true); });
  Manager.RegisterHandler(qxop::PlotSelectionAsPoints, [] { ChartActionsPlotSelection(false); });
  Manager.RegisterHandler(qxop::PlotSelectionAsBars, [] { ChartActionsPlotSelection(true); });
  Manager.RegisterHandler(qxop::PlotColumnsAsLines, [] { ChartActionsPlotColumns(); });
}
