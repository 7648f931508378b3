// The histograms of the analyses and of the graph manager reach the object tree: drawn from the
// table's frequencies, written into the output, and owned by the tree from then on. Run on the
// example data set examples/turma.txt with the program's chart builder.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/SettledCharts.h"
#include "AnalysisTestSupport.h"
#include "foDataSet_AnaliseDeFrequencias.h"
#include "foGerenteGrafico.h"
#include "qxAnalysisActions.h"
#include "qxChartAxes.h"
#include "qxChartNodes.h"
#include "qxChartRender.h"
#include "qxChartXML.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxDataSetText.h"
#include "qxGraphicNodes.h"
#include "qxQtChartBuilder.h"
#include "qxTesteT.h"
#include "foChart.h"

using namespace qxfix;

namespace {

class AnalysisCharts : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    int Code = -1;
    auto D = LoadDataSetText((FixtureFolder() / ".." / ".." / "examples" / "turma.txt").string(), Code);
    ASSERT_EQ(Code, 0);
    Turma = D.get();
    App->AddObject(std::move(D));
  }
  // The model of the chart window of the tree's chart item I.
  const TqxChartModel* ChartAt(int I) const {
    auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(I)));
    return Node != nullptr && Node->Window() != nullptr ? &Node->Window()->Chart() : nullptr;
  }
  std::string ChartCaption(int I) const { return Text(App->ChartFolder->child(I)); }
  static std::vector<double> Heights(const TqxChartSeries& S) {
    std::vector<double> R;
    for (const auto& P : S.Points) R.push_back(P.Y);
    return R;
  }
  // The two-sided permutation test of peso between the sexos with R replicates, its output in
  // Out and its histogram's window in the tree.
  void Permute(int R, TqxBXML_Output& Out) {
    TStoreRecorder Store;
    auto Groups = std::make_unique<TqxGroupDataSets>(
        PrepareGroupedDataSets({"sexo", "peso"}, {}, "", *Turma, nullptr, TqxStoreValues::No));
    TqxTwoSample E(*Groups, Store.Event(), &Out, -1, {2}, {1});
    std::vector<double> H;
    ASSERT_TRUE(E.ResamplingTest(H, TTestTwoSided, true, R, 0.05));
  }
  TqxQtChartBuilder Builder;
  TqxChartBuilderScope Scope{Builder};
  TqxDataSet* Turma = nullptr;
};

// R: a <- c(1.62,1.75,1.58,1.80,1.69,1.72,1.65,1.83,1.60,1.77)
//    table(cut(a, 1.58 + 0:5 * 0.05, right = FALSE, include.lowest = TRUE)) / 10: the five
//    Sturges classes of width 0.05 from 1.58.
const std::vector<double> TurmaAlturaShares = {0.3, 0.1, 0.2, 0.2, 0.2};

TEST_F(AnalysisCharts, FrequencyHistogramGoesToTheTreeAndTheOutput) {
  auto F = TfoDataSet_Base::Create<TfoDataSet_AnaliseDeFrequencias>(Turma);
  F->show();
  F->edTabelas->setText("altura");
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Notices.Notices().empty());
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  EXPECT_EQ(ChartCaption(0), "Histograma: S_altura");
  const TqxChartModel* Chart = ChartAt(0);
  ASSERT_NE(Chart, nullptr);
  ASSERT_EQ(Chart->Series.size(), 1u);
  EXPECT_EQ(Chart->Series[0].Class, TqxSeriesClass::Bar);
  const std::vector<double> H = Heights(Chart->Series[0]);
  ASSERT_EQ(H.size(), TurmaAlturaShares.size());
  for (std::size_t i = 0; i < H.size(); ++i) EXPECT_NEAR(H[i], TurmaAlturaShares[i], 1e-15) << i;
  // The chart block stands before the table in the analysis' output.
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  const TqxBXML_Output* Out = NodeOf(App->OutputFolder->child(0))->AsOutput();
  ASSERT_NE(Out, nullptr);
  int Chart_ = -1, Table = -1;
  for (int b = 0; b < Out->BlockCount(); ++b) {
    if (Out->Block(b).Prefix == "TeeChart" && Chart_ < 0) Chart_ = b;
    for (const auto& L : Out->Block(b).Lines)
      if (Table < 0 && L.find("S_altura") != std::string::npos && Out->Block(b).Prefix != "TeeChart") Table = b;
  }
  EXPECT_GE(Chart_, 0);
  EXPECT_GT(Table, Chart_);
  F->close();
}

TEST_F(AnalysisCharts, ResamplingHistogramShowsTheReplicatesClassCounts) {
  TStoreRecorder Store;
  TqxBXML_Output Out;
  auto Groups = std::make_unique<TqxGroupDataSets>(
      PrepareGroupedDataSets({"sexo", "peso"}, {}, "", *Turma, nullptr, TqxStoreValues::No));
  TqxTwoSample E(*Groups, Store.Event(), &Out, -1, {2}, {1});
  std::vector<double> H;
  const int R = 199;
  ASSERT_TRUE(E.ResamplingTest(H, TTestTwoSided, true, R, 0.05));
  ASSERT_EQ(E.Runs().size(), 1u);
  const std::vector<double>& X = E.Runs()[0].Replicates;   // ascending
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  const TqxChartModel* Chart = ChartAt(0);
  ASSERT_NE(Chart, nullptr);
  // By hand: Trunc(3.322 log10 199 + 1) + 1 = 9 classes of equal width from the smallest
  // replicate; a class holds the values below its upper limit not counted before, the last the
  // rest. The bars are the counts' shares.
  const int Classes = static_cast<int>(std::trunc(3.322 * std::log10(R) + 1)) + 1;
  const double Width = (X.back() - X.front()) / Classes;
  std::vector<double> Counts(static_cast<std::size_t>(Classes), 0.0);
  for (double x : X) {
    int c = 0;
    while (c < Classes - 1 && !(x < X.front() + (c + 1) * Width)) ++c;
    ++Counts[static_cast<std::size_t>(c)];
  }
  ASSERT_EQ(Chart->Series.size(), 1u);
  const std::vector<double> Bars = Heights(Chart->Series[0]);
  ASSERT_EQ(Bars.size(), Counts.size());
  for (std::size_t c = 0; c < Counts.size(); ++c) EXPECT_NEAR(Bars[c] * R, Counts[c], 1e-9) << c;
  bool Block = false;
  for (int b = 0; b < Out.BlockCount(); ++b) Block = Block || Out.Block(b).Prefix == "TeeChart";
  EXPECT_TRUE(Block);
}

// No label of Chart is cut to "...", and the class axis writes the labels of Bars, each whole in
// its place or marked by a tick only (labels wider than their class stand upright; where even
// upright labels would crowd, only every k-th is written).
void ExpectClassLabelsWhole(const QChart& Chart, const TqxChartSeries& Bars) {
  const TqxTickAxis* Classes = nullptr;
  for (QAbstractAxis* A : Chart.axes()) {
    EXPECT_FALSE(A->labelsTruncated()) << A->titleText().toStdString();
    if (auto* C = dynamic_cast<const TqxTickAxis*>(A); C && !IsValueAxis(*C)) Classes = C;
  }
  ASSERT_NE(Classes, nullptr);
  EXPECT_EQ(Classes->Labels().size() + Classes->Unwritten().size(), Bars.Points.size());
  for (const auto& [Position, Text] : Classes->Labels()) {
    const auto C = static_cast<std::size_t>(Position);
    ASSERT_LT(C, Bars.Points.size());
    EXPECT_EQ(Text, Bars.Points[C].Label) << C;
  }
  EXPECT_GE(Classes->Labels().size(), 2u);
}

// The resampling histogram at its window's default size: no class label is cut.
TEST_F(AnalysisCharts, ResamplingHistogramLabelsShowWhole) {
  for (int R : {199, 1000, 10000}) {
    SCOPED_TRACE(R);
    TqxBXML_Output Out;
    ASSERT_NO_FATAL_FAILURE(Permute(R, Out));
    const int Last = App->ChartFolder->childCount() - 1;
    auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(Last)));
    ASSERT_TRUE(Node != nullptr && Node->Window() != nullptr);
    TfoChart& W = *Node->Window();
    W.show();
    QChart* Chart = W.View().chart();
    SettleChartLayouts();
    ASSERT_EQ(Chart, W.View().chart());
    ExpectClassLabelsWhole(*Chart, W.Chart().Series[0]);
    W.close();
  }
}

// The same histogram as a block of the output document, laid out as the chart processor draws its
// image (which the page saved by "Salvar Como" copies): its labels fitted as in the window.
TEST_F(AnalysisCharts, ResamplingHistogramBlockImageLabelsShowWhole) {
  for (int R : {199, 10000}) {
    SCOPED_TRACE(R);
    TqxBXML_Output Out;
    ASSERT_NO_FATAL_FAILURE(Permute(R, Out));
    std::string Block;
    for (int b = 0; b < Out.BlockCount() && Block.empty(); ++b)
      if (Out.Block(b).Prefix == "TeeChart")
        for (const std::string& L : Out.Block(b).Lines) Block += L + "\n";
    ASSERT_FALSE(Block.empty());
    TqxChartModel Model;
    LoadChart(Model, Block);
    ASSERT_EQ(Model.Series.size(), 1u);
    QGraphicsScene Scene;
    const QChart& Chart = LayOutChartImage(Model, Scene);
    ExpectClassLabelsWhole(Chart, Model.Series[0]);
  }
}

TEST_F(AnalysisCharts, GraphManagerHistogramOfANumericColumn) {
  TfoGerenteGrafico M(Turma);
  M.show();
  QTreeWidgetItem* Item = nullptr;
  for (int i = 0; i < M.GeneralFolder->childCount(); ++i)
    if (M.GeneralFolder->child(i)->text(0) == "Histograma") Item = M.GeneralFolder->child(i);
  ASSERT_NE(Item, nullptr);
  M.Frame->ArvoreClick(Item);
  auto* Dlg = qobject_cast<TfoGRF_Geral_ABA*>(M.Frame->DockedDialog());
  ASSERT_NE(Dlg, nullptr);
  // altura into "Variáveis Y:", no class factor.
  Dlg->lbVars->item(0)->setSelected(true);
  Dlg->btnAddYClick();
  ASSERT_EQ(Dlg->lbY->count(), 1);
  Dlg->btnGerar->click();
  EXPECT_TRUE(Notices.Notices().empty()) << (Notices.Notices().empty() ? "" : Notices.Notices()[0].Text);
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  EXPECT_EQ(ChartCaption(0), "Histograma: (turma.altura)");
  const TqxChartModel* Chart = ChartAt(0);
  ASSERT_NE(Chart, nullptr);
  ASSERT_EQ(Chart->Series.size(), 1u);
  const std::vector<double> H = Heights(Chart->Series[0]);
  ASSERT_EQ(H.size(), TurmaAlturaShares.size());
  for (std::size_t i = 0; i < H.size(); ++i) EXPECT_NEAR(H[i], TurmaAlturaShares[i], 1e-15) << i;
  // The classes named by their midpoints (by hand: 1.58 + 0.025 + 0.05 k).
  const char* Labels[] = {"1.605", "1.655", "1.705", "1.755", "1.805"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Chart->Series[0].Points[i].Label, Labels[i]) << i;
}

TEST_F(AnalysisCharts, HistogramWithoutClassesClassifiesTheColumnItself) {
  // The node classifies a column without a class factor by the data layer's routine: run
  // directly, with no dialog, it draws the class frequencies.
  TfoGerenteGrafico M(Turma);
  TqxGraphicNode* Node = nullptr;
  for (const auto& N : M.Nodes())
    if (N->Name == "Histograma") Node = N.get();
  ASSERT_NE(Node, nullptr);
  auto* H = dynamic_cast<TqxGeral_ABA*>(Node);
  ASSERT_NE(H, nullptr);
  H->YList = {"altura"};
  H->Variables = {"altura"};
  Node->Prepare();
  EXPECT_NO_THROW(Node->Execute());
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  const TqxChartModel* Chart = ChartAt(0);
  ASSERT_NE(Chart, nullptr);
  ASSERT_EQ(Chart->Series.size(), 1u);
  const std::vector<double> Bars = Heights(Chart->Series[0]);
  ASSERT_EQ(Bars.size(), TurmaAlturaShares.size());
  for (std::size_t i = 0; i < Bars.size(); ++i) EXPECT_NEAR(Bars[i], TurmaAlturaShares[i], 1e-15) << i;
}

}  // namespace
