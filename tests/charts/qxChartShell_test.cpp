// The chart pieces of the shell: plotting vectors and columns from the object tree, the chart
// node's actions, chart sets, and a chart window freed on its own.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "../app/AppTestSupport.h"
#include "../fixtures/QxFixtures.h"
#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxActionManager.h"
#include "qxBXMLOutput.h"
#include "qxChartActions.h"
#include "qxChartNodes.h"
#include "qxDataSet.h"
#include "qxGraficos.h"
#include "qxQtChartBuilder.h"
#include "qxVec.h"

namespace {

// The tests act as a user of the shell would: they put vectors or columns into the object tree,
// select their items, execute an action by its identifier and read the result from the chart
// folder, whose items lead through TChartNode to the window and its document. StartCharts comes
// first in each test, since the actions must be registered before they can be executed. Settle is
// called before checking that a window is gone.
class ChartShellTest : public AppTest {
protected:
  TqxApplication& StartCharts() {
    Start();
    RegisterChartActions(App->Actions());
    return *App;
  }
  QTreeWidgetItem* AddVec(const std::string& Name, std::vector<double> Values) {
    auto V = TqxDFVec::CreateFromArray(Values);
    V->Name = Name;
    return App->AddVector(std::move(V));
  }
  // The cast gives null when the item's node is of another kind.
  TChartNode* ChartNode(int I) const { return dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(I))); }
  static void Settle() {
    // Qt's processEvents does not by itself deliver deferred deletions requested outside an event
    // loop, so they are sent explicitly; without this a QPointer could still see a window already
    // marked for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(ChartShellTest, PlotVectorAsPointsOpensOneRegisteredWindow) {
  StartCharts();
  QTreeWidgetItem* V = AddVec("v", {1, 2, 3});
  Select({V});
  App->Actions().Execute(qxop::PlotVectorsAsPoints);
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  EXPECT_EQ(Text(App->ChartFolder->child(0)), "v");
  TChartNode* Node = ChartNode(0);
  ASSERT_NE(Node, nullptr);
  ASSERT_NE(Node->Window(), nullptr);
  const auto& Chart = Node->Window()->Chart();
  ASSERT_EQ(Chart.Series.size(), 1u);
  EXPECT_EQ(Chart.Series[0].Class, TqxSeriesClass::Point);
  EXPECT_EQ(Chart.Series[0].Color, clRed);
  EXPECT_EQ(Chart.Series[0].Title, "v");
  auto* Sub = qobject_cast<QMdiSubWindow*>(Node->Window()->parentWidget());
  ASSERT_NE(Sub, nullptr);
  EXPECT_EQ(Sub->windowTitle().toStdString(), "v");
}

TEST_F(ChartShellTest, PlotSelectionAsBarsColoursAlongTheCycle) {
  StartCharts();
  QTreeWidgetItem* A = AddVec("a", {1, 2});
  QTreeWidgetItem* B = AddVec("b", {3, 4});
  Select({A, B});
  App->Actions().Execute(qxop::PlotSelectionAsBars);
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  const auto& Doc = ChartNode(0)->Window()->Document();
  EXPECT_EQ(Doc.Caption, " Gráfico de Barras");
  ASSERT_EQ(Doc.Chart.Series.size(), 2u);
  EXPECT_EQ(Doc.Chart.Series[0].Title, "a");
  EXPECT_EQ(Doc.Chart.Series[1].Title, "b");
  // The position in the selection picks the colour: a takes entry 0 of the cycle and b entry 1.
  EXPECT_EQ(Doc.Chart.Series[0].Color, RGBToTColor(ColorCycle(0, false)));
  EXPECT_EQ(Doc.Chart.Series[1].Color, RGBToTColor(ColorCycle(1, false)));
  EXPECT_EQ(Doc.Chart.Series[1].Class, TqxSeriesClass::Bar);
}

TEST_F(ChartShellTest, PlotColumnsAsLinesHoldsTheCellsInRowOrder) {
  StartCharts();
  QTreeWidgetItem* D = App->AddDataSet(qxfix::NumericDataSet("D", {{"A", {1, 2, 3}}, {"B", {6, MissValue, 4}}}));
  ASSERT_EQ(D->childCount(), 2);
  Select({D->child(0), D->child(1)});
  App->Actions().Execute(qxop::PlotColumnsAsLines);
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  const auto& Doc = ChartNode(0)->Window()->Document();
  EXPECT_EQ(Doc.Caption, " Gráfico de Linhas");
  ASSERT_EQ(Doc.Chart.Series.size(), 2u);
  EXPECT_EQ(Doc.Chart.Series[0].Title, "D:A");
  EXPECT_EQ(Doc.Chart.Series[1].Title, "D:B");
  // A missing cell keeps its place as a null point. If it were dropped, B would have two points
  // and the 4 of row 3 would slide to index 1.
  ASSERT_EQ(Doc.Chart.Series[1].Points.size(), 3u);
  EXPECT_EQ(Doc.Chart.Series[1].Points[0].Y, 6);
  EXPECT_TRUE(Doc.Chart.Series[1].IsNull(1));
  EXPECT_EQ(Doc.Chart.Series[1].Points[2].Y, 4);
}

TEST_F(ChartShellTest, ShowAgainAndRemove) {
  StartCharts();
  Select({AddVec("v", {1, 2})});
  App->Actions().Execute(qxop::PlotVectorsAsPoints);
  TChartNode* Node = ChartNode(0);
  // A QPointer turns null when its object is destroyed, which tells a freed window from one that
  // is only hidden.
  QPointer<TfoChart> W = Node->Window();
  auto* Sub = qobject_cast<QMdiSubWindow*>(W->parentWidget());
  Sub->close();
  QApplication::processEvents();
  // Closing only minimizes the subwindow, so the same window can be shown again from its node.
  EXPECT_TRUE(Sub->isMinimized());
  // The selection still holds the vector, so the chart's item must be selected before showing it;
  // the removal below relies on this selection too.
  Select({App->ChartFolder->child(0)});
  App->Actions().Execute(qxop::ShowCharts);
  EXPECT_FALSE(Sub->isMinimized());
  EXPECT_FALSE(W->isHidden());
  App->Actions().Execute(qxop::RemoveSelected);
  Settle();
  EXPECT_TRUE(W.isNull());
  EXPECT_EQ(App->ChartFolder->childCount(), 0);
}

TEST_F(ChartShellTest, ChartSetGivesOneNodePerWindow) {
  StartCharts();
  TqxGraphics Set;
  Set.NewChart("um", "");
  Set.NewChart("dois", "");
  const auto Windows = AddChartSetToTree(Set);
  EXPECT_EQ(Windows.size(), 2u);
  ASSERT_EQ(App->ChartFolder->childCount(), 2);
  EXPECT_EQ(Text(App->ChartFolder->child(0)), "um");
  EXPECT_EQ(Text(App->ChartFolder->child(1)), "dois");
}

TEST_F(ChartShellTest, AWindowFreedOnCloseTakesItsNodeWithIt) {
  StartCharts();
  auto* W = new TfoChart(std::make_unique<TqxChartDocument>("solta"));
  ASSERT_NE(AddChartToTree(W), nullptr);
  W->show();
  // This flag makes the close below free the window, unlike the close that only minimizes in
  // ShowAgainAndRemove. After it W may dangle, so only Alive is read.
  W->SetDestroyOnClose(true);
  QPointer<TfoChart> Alive = W;
  W->close();
  Settle();
  EXPECT_TRUE(Alive.isNull());
  EXPECT_EQ(App->ChartFolder->childCount(), 0);
}

TEST_F(ChartShellTest, TheInstalledBuilderGivesWindowsThatJoinTheTree) {
  StartCharts();
  TqxQtChartBuilder Builder;
  TqxChartBuilderScope Scope(Builder);
  auto X = TqxDFVec::CreateFromArray({1, 2});
  TqxGeneral Y(1, 2);
  // Starting at -1 shows that the 0 checked below was written by the call.
  std::int32_t Code = -1;
  auto W = GetChartBuilder().PlotMatrixRows(*X, Y, qxckPoint, Code, 1, nullptr, nullptr);
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(Code, 0);
  W->SetLeftAxisTitle("q");
  W->SetTitleLines({"t"});
  std::vector<std::string> Lines;
  // The indent of 2 is what puts two blanks before the opening tag.
  W->AsBlock().WriteBlock(Lines, 2);
  EXPECT_EQ(Lines.front(), "  <TeeChart:block>");
  W->AddToTree();
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  EXPECT_EQ(ChartNode(0)->Window()->Chart().LeftAxis.Title, "q");
  W.reset();   // the tree keeps the window
  EXPECT_NE(ChartNode(0)->Window(), nullptr);
}
