// The graph nodes: the common context and header, one chart per group data set, and the functions
// node whose dialog shows and edits the node's own function list.
#include <memory>
#include <string>
#include <vector>

#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/AxisTickLabels.h"
#include "../fixtures/SettledCharts.h"
#include "foChart.h"
#include "BXML_Viewer.h"
#include "qxBXMLTextOutput.h"
#include "qxChartNodes.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxGraphicNodes.h"
#include <QLabel>
#include "qxNotifier.h"
#include "kpStringGrids.h"

namespace {

// "D": factor A (2 levels) and B (3 levels), one row per cell of A x B, X = 1..6, Y = 2X.
std::unique_ptr<TqxDataSet> GraphNodesDataSet() {
  auto DS = std::make_unique<TqxDataSet>("D");
  DS->SetMLab("rótulo");
  DS->GetStruct().AddQualitative("A", "", 8);
  DS->GetStruct().AddQualitative("B", "", 8);
  DS->GetStruct().AddNumeric("X", "", 15, 8);
  DS->GetStruct().AddNumeric("Y", "", 15, 8);
  const char* As[] = {"a1", "a1", "a1", "a2", "a2", "a2"};
  const char* Bs[] = {"b1", "b2", "b3", "b1", "b2", "b3"};
  DS->SetRowCount(6);
  for (int i = 1; i <= 6; ++i) {
    DS->SetAsString(i, 1, As[i - 1]);
    DS->SetAsString(i, 2, Bs[i - 1]);
    DS->Set(i, 3, i);
    DS->Set(i, 4, 2.0 * i);
  }
  return DS;
}

class GraphNodesTest : public AppTest {
protected:
  std::unique_ptr<TqxDataSet> DS = GraphNodesDataSet();
  std::vector<std::string> ContextGroups;
  std::string ContextFilter;
  void Bind(TqxGraphicNode& Node) {
    Node.GetContext = [this](TqxDataSet*& D, std::vector<std::string>& G, std::string& F) {
      D = DS.get();
      G = ContextGroups;
      F = ContextFilter;
    };
  }
  // The general node named Name among Nodes, bound to the data set and given Y against X; none
  // when no such node.
  template <class TNodes>
  TqxGeral_ABA* General(TNodes& Nodes, const char* Name, const std::vector<std::string>& Y, const std::vector<std::string>& X) {
    TqxGeral_ABA* Node = nullptr;
    for (auto& N : Nodes)
      if (N->Name == Name) Node = dynamic_cast<TqxGeral_ABA*>(N.get());
    if (Node == nullptr) return nullptr;
    Bind(*Node);
    Node->YList = Y;
    Node->XList = X;
    Node->Variables = Y;
    Node->Variables.insert(Node->Variables.end(), X.begin(), X.end());
    return Node;
  }
  static std::string BlockText(const TqxBXML_Output& Out, int I) {
    std::string T;
    for (const auto& L : Out.Block(I).Lines) T += L + "\n";
    return T;
  }
};

TEST_F(GraphNodesTest, BivariateDrawsOneChartPerGroupAndWritesOneDocument) {
  Start();
  TqxBXML_Output& Out = App->NewOutput("Gráficos/Ajustamento de Distribuições");
  const int Before = Out.BlockCount();
  TqxGeral_Bivariate Node(&Out, "Dispersão Bivariado");
  Bind(Node);
  ContextGroups = {"A", "B"};
  auto D = Node.ShowDialog();
  auto* Dlg = qobject_cast<TfoGRF_Geral_ABA*>(D.get());
  ASSERT_NE(Dlg, nullptr);
  ASSERT_EQ(Dlg->lbVars->count(), 4);   // the data set's columns
  Dlg->lbVars->item(3)->setSelected(true);   // Y
  Dlg->btnAddYClick();
  Dlg->lbVars->clearSelection();
  Dlg->lbVars->item(2)->setSelected(true);   // X
  Dlg->btnAddXClick();
  Dlg->btnGerar->click();
  ASSERT_EQ(App->ChartFolder->childCount(), 6);   // 2 x 3 groups
  // Each group by the data set and its levels, never by its copy's own name ("D_1").
  const char* Groups[] = {"a1.b1", "a1.b2", "a1.b3", "a2.b1", "a2.b2", "a2.b3"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(App->ChartFolder->child(i)->text(0).toStdString(),
              std::string("Diagrama de Pontos (D - grupo ") + Groups[i] + ".X)");
  ASSERT_EQ(Out.BlockCount() - Before, 7);   // the header, then six charts
  const std::string Header = BlockText(Out, Before);
  for (const char* P : {"Conjunto de Dados:", "D - rótulo", "Variáveis de Grupo:", "A B ", "Variáveis:", "Y X "})
    EXPECT_NE(Header.find(P), std::string::npos) << P;
  EXPECT_EQ(Header.find("Filtro:"), std::string::npos);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Out.Block(Before + i).Prefix, "TeeChart");
}

TEST_F(GraphNodesTest, NoEntryIsRefusedEvenWithFunctions) {
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TqxBXML_Output Out;
  TqxGeral_Funcoes Node(&Out, "Gráfico de Funções");
  Bind(Node);
  auto D = Node.ShowDialog();
  auto* Dlg = qobject_cast<TfoGRF_Geral_ABAA*>(D.get());
  ASSERT_NE(Dlg, nullptr);
  Dlg->AddFunction({"2*x", "0", "1", "0.25", 0, 1, 0.25});
  Dlg->btnGerar->click();
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text, "Variáveis não Selecionadas");
  EXPECT_EQ(Out.BlockCount(), 0);   // nothing written
}

TEST_F(GraphNodesTest, FunctionsNodeKeepsItsFunctionsAcrossShowings) {
  Start();
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TqxBXML_Output Out;
  TqxGeral_Funcoes Node(&Out, "Gráfico de Funções");
  Bind(Node);
  {
    auto D = Node.ShowDialog();
    auto* Dlg = qobject_cast<TfoGRF_Geral_ABAA*>(D.get());
    ASSERT_NE(Dlg, nullptr);
    Dlg->lbVars->item(3)->setSelected(true);
    Dlg->btnAddYClick();
    Dlg->AddFunction({"2*x", "0", "1", "0.25", 0, 1, 0.25});
    Dlg->btnGerar->click();
  }
  ASSERT_EQ(App->ChartFolder->childCount(), 1);   // the function alone
  EXPECT_EQ(App->ChartFolder->child(0)->text(0), "Gráfico de Funções");
  {
    // Shown again: the grid holds the node's function, and an unchanged apply draws it again.
    auto D = Node.ShowDialog();
    auto* Dlg = qobject_cast<TfoGRF_Geral_ABAA*>(D.get());
    EXPECT_EQ(Dlg->FunctionCount(), 1);
    EXPECT_EQ(Dlg->sgExp->GetCell(0, 1), "2*x");
    EXPECT_EQ(Dlg->sgExp->GetCell(3, 1), "0.25");
    EXPECT_EQ(Dlg->TfoGRF_Geral_A::Items(Dlg->lbY), (std::vector<std::string>{"Y"}));
    Dlg->btnGerar->click();
    EXPECT_EQ(App->ChartFolder->childCount(), 2);
    // "&Remover" on the only visible row removes that function.
    Dlg->sgExp->SetCurrentRow(1);
    Dlg->btnRemover->click();
    EXPECT_EQ(Dlg->FunctionCount(), 0);
    EXPECT_EQ(Dlg->sgExp->GetCell(0, 1), "");
    EXPECT_FALSE(Dlg->btnRemover->isEnabled());
    Dlg->btnGerar->click();
    EXPECT_EQ(Node.FunctionCount(), 0);
    EXPECT_EQ(App->ChartFolder->childCount(), 2);   // only Y entries and no function: nothing drawn
  }
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(GraphNodesTest, FunctionRowWithStepNotAboveZeroIsRefused) {
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TqxBXML_Output Out;
  TqxGeral_Funcoes Node(&Out, "Gráfico de Funções");
  Bind(Node);
  auto D = Node.ShowDialog();
  auto* Dlg = qobject_cast<TfoGRF_Geral_ABAA*>(D.get());
  Dlg->lbVars->item(3)->setSelected(true);
  Dlg->btnAddYClick();
  Dlg->AddFunction({"2*x", "0", "1", "0", 0, 1, 0});
  Dlg->btnGerar->click();
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text, "Incremento deve ser positivo");
  EXPECT_EQ(Node.FunctionCount(), 0);
  EXPECT_EQ(Out.BlockCount(), 0);
}

}  // namespace

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

#include "../fixtures/TreeNames.h"
#include "foGerenteGrafico.h"
#include "qxDistNodes.h"
#include "qxWinUtils.h"

namespace {

// The controls the manager shows now (buttons, check and radio boxes, lists, entries, text boxes,
// the tab bar), each by its kind and text and where it lies on the screen; the node tree apart.
struct TqxShownControl {
  std::string What;
  QRect Where;
};
std::vector<TqxShownControl> qxGraphicNodesShownControls(const TfoGerenteGrafico& M) {
  std::vector<TqxShownControl> Out;
  for (const QWidget* W : M.findChildren<QWidget*>()) {
    const bool Control = qobject_cast<const QAbstractButton*>(W) || qobject_cast<const QAbstractItemView*>(W) ||
                         qobject_cast<const QLineEdit*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
                         qobject_cast<const QComboBox*>(W) || qobject_cast<const QTextEdit*>(W) ||
                         qobject_cast<const QPlainTextEdit*>(W) || qobject_cast<const QTabBar*>(W);
    if (!Control || !W->isVisible() || W->window() != &M || W == M.Frame->Arvore) continue;
    const auto* B = qobject_cast<const QAbstractButton*>(W);
    Out.push_back({std::string(W->metaObject()->className()) + " " + (B ? B->text() : W->objectName()).toStdString(),
                   QRect(W->mapToGlobal(QPoint(0, 0)), W->size())});
  }
  return Out;
}

QRect qxGraphicNodesShownTree(const TfoGerenteGrafico& M) {
  return QRect(M.Frame->Arvore->mapToGlobal(QPoint(0, 0)), M.Frame->Arvore->size());
}

// What Floated covers of the manager's controls on either page (each shown for the look), as text.
std::vector<std::string> qxGraphicNodesCovered(TfoGerenteGrafico& M, const QRect& Floated) {
  const int Was = M.Book->currentIndex();
  std::vector<std::string> Out;
  for (int Page : {1, 0}) {
    M.Book->setCurrentIndex(Page);
    QCoreApplication::processEvents();
    for (const TqxShownControl& C : qxGraphicNodesShownControls(M))
      if (Floated.intersects(C.Where)) Out.push_back("página " + std::to_string(Page) + ": " + C.What);
  }
  M.Book->setCurrentIndex(Was);
  QCoreApplication::processEvents();
  return Out;
}

// A chart window's stand-in, floated in front of the modal window as a chart is, at the least
// size a chart reads at; none when no modal window is open.
QPointer<QWidget> qxGraphicNodesFloatedChart() {
  QPointer<QWidget> Chart = new QWidget;
  if (!FloatAboveModal(Chart, [](QWidget* W, bool) { delete W; }, FloatChartLeast)) delete Chart.data();
  QCoreApplication::processEvents();
  return Chart;
}

TEST_F(GraphNodesTest, ManagerGivesItsNodesTheGroupsAndFilterOfApplyTime) {
  Start();
  TfoGerenteGrafico M(DS.get());
  EXPECT_EQ(M.windowTitle(), " Gráficos e Ajustamento de Distribuições");
  EXPECT_EQ(M.cbConjunto->text(), "D");
  EXPECT_EQ(M.Book->currentIndex(), 1);
  ASSERT_EQ(M.GeneralFolder->childCount(), 14);
  EXPECT_EQ(M.GeneralFolder->child(13)->text(0), "Simetria");
  EXPECT_EQ(M.FittingFolder->childCount(), 18);
  EXPECT_EQ(M.GeneralFolder->child(0)->text(0), "Gráfico de Funções");
  EXPECT_EQ(M.GeneralFolder->child(1)->text(0), "Dispersão Bivariado");
  EXPECT_GE(M.Output->BlockCount(), 1);   // the document's title, in the tree at once
  // Only factors become group variables, once each.
  for (int i = 0; i < M.lbVariaveis->count(); ++i) M.lbVariaveis->item(i)->setSelected(true);
  M.sbIncluiGrupoClick();
  M.sbIncluiGrupoClick();
  ASSERT_EQ(M.lbGrupos->count(), 2);
  EXPECT_EQ(M.lbGrupos->item(0)->text(), "A");
  EXPECT_EQ(M.lbGrupos->item(1)->text(), "B");

  M.Frame->ArvoreClick(M.GeneralFolder->child(1));
  auto* Dlg = qobject_cast<TfoGRF_Geral_ABA*>(M.Frame->DockedDialog());
  ASSERT_NE(Dlg, nullptr);
  Dlg->lbVars->item(3)->setSelected(true);
  Dlg->btnAddYClick();
  Dlg->lbVars->clearSelection();
  Dlg->lbVars->item(2)->setSelected(true);
  Dlg->btnAddXClick();
  // Changed after the dialog was shown: the apply sees it.
  M.lbGrupos->item(1)->setSelected(true);
  M.sbExcluiGrupoClick();
  M.edFiltro->setText("X > 1");
  Dlg->btnGerar->click();
  EXPECT_EQ(App->ChartFolder->childCount(), 2);   // groups of A; X > 1 keeps rows of both
  EXPECT_LE(M.minimumSizeHint().width(), 1280);
  EXPECT_LE(M.minimumSizeHint().height(), 720);
}

// What "Aplicar" makes while the manager is modal is seen at once, in front of it: the interaction
// chart in its window, the document (the header, the chart's block, the means) in an output
// viewer. Both join the main window's area when the manager closes.
TEST_F(GraphNodesTest, InteractionIsSeenWhileTheManagerIsOpen) {
  Start();
  App->PluginFolder = QX_VIEWER_PLUGIN_DIR;
  QPointer<TfoChart> Chart;
  QPointer<TBXML_Viewer> Viewer;
  {
    TfoGerenteGrafico M(DS.get());
    M.setWindowModality(Qt::ApplicationModal);   // as its action shows it
    M.show();
    QTreeWidgetItem* Item = M.GeneralFolder->child(9);
    ASSERT_EQ(Item->text(0), "Interação");
    M.Frame->ArvoreClick(Item);
    auto* Dlg = qobject_cast<TfoGRF_Geral_ABAn*>(M.Frame->DockedDialog());
    ASSERT_NE(Dlg, nullptr);
    Dlg->lbVars->item(3)->setSelected(true);   // Y
    Dlg->btnAddYClick();
    Dlg->lbVars->clearSelection();
    Dlg->lbVars->item(0)->setSelected(true);   // A
    Dlg->lbVars->item(1)->setSelected(true);   // B
    Dlg->btnAddXFactorClick();
    const int Before = App->ChartFolder->childCount();
    QTest::mouseClick(Dlg->btnGerar, Qt::LeftButton);
    EXPECT_TRUE(Notices.Notices().empty());
    ASSERT_EQ(App->ChartFolder->childCount(), Before + 1);
    auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(Before)));
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->GetName(), "Gráfico de Interação: (D.Y)");
    Chart = Node->Window();
    EXPECT_TRUE(InFrontOfModal(Chart, M));
    const std::vector<TBXML_Viewer*> Viewers = FloatsAbove<TBXML_Viewer>(M);
    ASSERT_EQ(Viewers.size(), 1u);
    Viewer = Viewers.front();
    EXPECT_TRUE(InFrontOfModal(Viewer, M));
    const std::string Page = Viewer->Browser()->toPlainText().toStdString();
    EXPECT_NE(Page.find("Conjunto de Dados:"), std::string::npos) << Page;
    // Neither covers the other nor any control of the manager, on either of its pages (the user
    // may switch to the other while they float); the chart, as large as its labels need, stands
    // beside the manager, clear of its tree too.
    EXPECT_GE(Chart->width(), FloatChartLeast.width());
    EXPECT_GE(Chart->height(), FloatChartLeast.height());
    EXPECT_FALSE(Chart->frameGeometry().intersects(Viewer->frameGeometry()));
    EXPECT_FALSE(Chart->frameGeometry().intersects(qxGraphicNodesShownTree(M)));
    for (const QWidget* W : {static_cast<QWidget*>(Chart.data()), static_cast<QWidget*>(Viewer.data())})
      for (const std::string& C : qxGraphicNodesCovered(M, W->frameGeometry()))
        ADD_FAILURE() << W->metaObject()->className() << " covers " << C;
    const QRect Room = M.screen()->availableGeometry();
    for (const QWidget* W : {static_cast<const QWidget*>(&M), static_cast<const QWidget*>(Chart.data()),
                             static_cast<const QWidget*>(Viewer.data())})
      EXPECT_TRUE(Room.contains(W->frameGeometry())) << W->metaObject()->className();
    M.close();
  }
  ASSERT_FALSE(Chart.isNull());
  EXPECT_TRUE(InMainWindowArea(Chart, Window()));
  ASSERT_FALSE(Viewer.isNull());
  EXPECT_TRUE(InMainWindowArea(Viewer, Window()));
}

// A chart made from any node's dialog, at a size its labels read at, covers no control of the
// manager on either page, on the design screen, a fit's classes shown too (the chi-square test
// chosen once the chart floats). The manager is as wide as its tree and the docked dialog need:
// beside it, moved aside, there is room for the chart for every node but the functions' graph,
// whose chart covers the near edge of the tree (captions only, on the other page).
TEST_F(GraphNodesTest, ChartsFloatClearOfTheManagerOnBothPages) {
  Start();
  TfoGerenteGrafico M(DS.get());
  M.setWindowModality(Qt::ApplicationModal);
  M.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&M));
  const QRect Room = M.screen()->availableGeometry();
  ASSERT_EQ(Room.size(), QSize(1280, 720));   // the test program's screen
  int Nodes = 0, Beside = 0;
  for (QTreeWidgetItemIterator It(M.Frame->Arvore); *It; ++It) {
    if (TFrame_Geral_ArvoreDeObjetos::NodeOf(*It) == nullptr) continue;
    ++Nodes;
    const std::string Name = (*It)->text(0).toStdString();
    const bool OverTree = *It == M.GeneralFolder->child(0);   // "Gráfico de Funções"
    M.Frame->ArvoreClick(*It);
    QCoreApplication::processEvents();
    QPointer<QWidget> Chart = qxGraphicNodesFloatedChart();
    ASSERT_FALSE(Chart.isNull()) << Name;
    const QRect R = Chart->frameGeometry();
    EXPECT_GE(Chart->width(), FloatChartLeast.width()) << Name;
    EXPECT_GE(Chart->height(), FloatChartLeast.height()) << Name;
    EXPECT_TRUE(Room.contains(R)) << Name;
    EXPECT_TRUE(Room.contains(M.frameGeometry())) << Name;
    for (const std::string& C : qxGraphicNodesCovered(M, R)) ADD_FAILURE() << Name << ": covers " << C;
    if (auto* P = qobject_cast<TfoGRF_ProbDist*>(M.Frame->DockedDialog())) {
      P->rgTestes->button(1)->click();   // "Qui-quadrado": the classes' box shows
      QCoreApplication::processEvents();
      EXPECT_TRUE(P->gbInter->isVisible()) << Name;
      for (const std::string& C : qxGraphicNodesCovered(M, R)) ADD_FAILURE() << Name << " (Qui-quadrado): covers " << C;
    }
    if (!OverTree) {
      EXPECT_FALSE(R.intersects(qxGraphicNodesShownTree(M))) << Name;   // beside the manager
      ++Beside;
    }
    delete Chart;
  }
  EXPECT_EQ(Nodes, 14 + 18);
  EXPECT_EQ(Beside, 13 + 18);
}

// A chart floated beside the manager makes way when a wider dialog (the functions graph's, with
// its grid) docks and the manager grows under it: it covers less of the manager's controls than
// where it stood, none of its buttons; once a narrower dialog docks again, the manager narrows
// and the chart stands clear.
TEST_F(GraphNodesTest, FloatedChartMakesWayAsTheManagerWidens) {
  Start();
  TfoGerenteGrafico M(DS.get());
  M.setWindowModality(Qt::ApplicationModal);
  M.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&M));
  const auto Covered = [&M](const QRect& R) { return qxGraphicNodesCovered(M, R); };
  M.Frame->ArvoreClick(M.GeneralFolder->child(7));   // "Histograma"
  QCoreApplication::processEvents();
  QPointer<QWidget> Chart = qxGraphicNodesFloatedChart();
  ASSERT_FALSE(Chart.isNull());
  const QRect Beside = Chart->frameGeometry();
  EXPECT_TRUE(Covered(Beside).empty());
  const int Narrow = M.width();
  M.Frame->ArvoreClick(M.GeneralFolder->child(0));   // "Gráfico de Funções"
  QCoreApplication::processEvents();
  ASSERT_GT(M.width(), Narrow);
  const std::vector<std::string> Before = Covered(Beside), After = Covered(Chart->frameGeometry());
  EXPECT_LT(After.size(), Before.size());
  for (const std::string& C : After) EXPECT_EQ(C.find("QPushButton"), std::string::npos) << C;
  EXPECT_GE(Chart->width(), FloatChartLeast.width());
  EXPECT_GE(Chart->height(), FloatChartLeast.height());
  M.Frame->ArvoreClick(M.FittingFolder->child(10));   // "Normal"
  QCoreApplication::processEvents();
  EXPECT_EQ(M.width(), Narrow);
  for (const std::string& C : Covered(Chart->frameGeometry())) ADD_FAILURE() << "covers " << C;
  EXPECT_FALSE(Chart->frameGeometry().intersects(qxGraphicNodesShownTree(M)));
  EXPECT_TRUE(M.screen()->availableGeometry().contains(Chart->frameGeometry()));
  delete Chart;
}

}  // namespace

namespace {

TEST_F(GraphNodesTest, EveryGeneralNodeDrawsItsChart) {
  Start();
  struct Case {
    const char* Node;
    std::vector<std::string> Y, X;
    const char* Caption;   // of the first window, by the captions' patterns; the one group is "D"
    bool Block;            // a chart block written
  };
  const Case Cases[] = {
      {"Dispersão Univariado", {"Y"}, {}, "Diagrama de Dispersão Univariado (D): ", false},
      {"Índice", {"Y"}, {}, "Valores Contra Índices (D.Y): ", false},
      {"Linhas", {"Y"}, {"X"}, "Gráfico de Linhas (X)", true},
      {"Colunas", {"Y"}, {"A"}, "Gráfico de Colunas: (D.A)", true},
      {"Setores", {"Y"}, {"A"}, "Gráfico de Setores: (D.Y)", true},
      {"Histograma", {"Y"}, {"A"}, "Histograma: (D.A)", true},
      {"Delineamento", {"Y"}, {"A", "B"}, "Gráfico de Delineamento: (D.Y)", true},
      {"Interação", {"Y"}, {"A", "B"}, "Gráfico de Interação: (D.Y)", true},
      {"Caixas", {"Y"}, {}, "Gráfico de Caixas (D)", false},
      {"Quantis", {"Y"}, {}, "Quantis  (D.Y): ", true},
      {"Quantis Empíricos", {"Y"}, {"X"}, "Quantis Empíricos (D.Y.X)", true},
      {"Simetria", {"Y"}, {}, "Verificação de Simetria: (D.Y)", false},
  };
  TqxBXML_Output Out;
  auto Nodes = CreateGeneralGraphNodes(&Out);
  ASSERT_EQ(Nodes.size(), 14u);
  for (const Case& C : Cases) {
    TqxGeral_ABA* Node = General(Nodes, C.Node, C.Y, C.X);
    ASSERT_NE(Node, nullptr) << C.Node;
    const int Before = App->ChartFolder->childCount();
    const int Blocks = Out.BlockCount();
    Node->Apply(nullptr);
    ASSERT_GT(App->ChartFolder->childCount(), Before) << C.Node;
    EXPECT_EQ(App->ChartFolder->child(Before)->text(0).toStdString(), C.Caption) << C.Node;
    // Every window made is shown at once, here (no modal window) in the main window's area.
    for (int i = Before; i < App->ChartFolder->childCount(); ++i) {
      auto* Made = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(i)));
      ASSERT_NE(Made, nullptr) << C.Node;
      EXPECT_TRUE(InMainWindowArea(Made->Window(), Window())) << C.Node << " " << i;
    }
    bool Chart = false;
    for (int b = Blocks; b < Out.BlockCount(); ++b) Chart = Chart || Out.Block(b).Prefix == "TeeChart";
    EXPECT_EQ(Chart, C.Block) << C.Node;
  }
}

TEST_F(GraphNodesTest, FactorDialogsTakeFactorsOnlyUpToTheirLimit) {
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TqxBXML_Output Out;
  auto Nodes = CreateGeneralGraphNodes(&Out);
  for (auto& N : Nodes) Bind(*N);
  struct Case {
    const char* Node;
    int Max;   // factors the dialog takes; 0: any number
  };
  for (const Case& C : {Case{"Colunas", 1}, Case{"Interação", 2}, Case{"Delineamento", 0}}) {
    TqxGraphicNode* Node = nullptr;
    for (auto& N : Nodes)
      if (N->Name == C.Node) Node = N.get();
    auto D = Node->ShowDialog();
    auto* Dlg = qobject_cast<TfoGRF_Geral_ABAn*>(D.get());
    ASSERT_NE(Dlg, nullptr) << C.Node;
    EXPECT_EQ(Dlg->laP1->text(), "Fator(es):");
    Notices.Clear();
    Dlg->lbVars->item(2)->setSelected(true);   // X: numeric
    Dlg->btnAddXFactorClick();
    ASSERT_EQ(Notices.Notices().size(), 1u);
    EXPECT_EQ(Notices.Notices()[0].Text, "Variável X deve ser do tipo fator");
    Dlg->lbVars->clearSelection();
    Dlg->lbVars->item(0)->setSelected(true);   // A
    Dlg->lbVars->item(1)->setSelected(true);   // B
    Dlg->btnAddXFactorClick();
    EXPECT_EQ(Dlg->lbX->count(), C.Max == 1 ? 1 : 2) << C.Node;
    if (C.Max > 0) {
      EXPECT_FALSE(Dlg->btnAddX->isEnabled()) << C.Node;
    } else {
      EXPECT_TRUE(Dlg->btnAddX->isEnabled()) << C.Node;
    }
  }
}

// The tree shows its names whole ("Ajustamento de Distribuições" and the nodes under it) beside
// the docked dialogs, in a window that fits the screen.
TEST_F(GraphNodesTest, ManagerShowsItsNamesWhole) {
  Start();
  TfoGerenteGrafico M(DS.get());
  EXPECT_LE(M.width(), 1280);
  EXPECT_LE(M.height(), 720);
  M.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&M));
  ExpectTreeNamesWhole(*M.Frame->Arvore);
}

}  // namespace

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

#include "qxDistNodes.h"

namespace {

// The controls of Dialog (buttons, entries, lists, grids, text boxes) that Window does not show
// whole: cut by the edge of a widget they lie in (the docked area's among them) or of Window.
std::vector<std::string> qxGraphicNodesCutControls(const QWidget& Dialog, const QWidget& Window) {
  std::vector<std::string> Out;
  for (const QWidget* W : Dialog.findChildren<QWidget*>()) {
    const bool Control = qobject_cast<const QAbstractButton*>(W) || qobject_cast<const QLineEdit*>(W) ||
                         qobject_cast<const QAbstractScrollArea*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
                         qobject_cast<const QComboBox*>(W);
    if (!Control || !W->isVisibleTo(&Window)) continue;
    QRect Shown = W->rect();
    for (const QWidget* Cur = W; Cur != &Window && Cur->parentWidget(); Cur = Cur->parentWidget()) {
      Shown.translate(Cur->pos());
      Shown &= Cur->parentWidget()->rect();
    }
    if (Shown.size() != W->size()) {
      const auto* B = qobject_cast<const QAbstractButton*>(W);
      Out.push_back(std::string(W->metaObject()->className()) + " " +
                    (B ? B->text() : W->objectName()).toStdString() + ": " + std::to_string(Shown.width()) + "x" +
                    std::to_string(Shown.height()) + " de " + std::to_string(W->width()) + "x" +
                    std::to_string(W->height()));
    }
  }
  return Out;
}

// Every node's dialog, selected in the tree by a click, shows its buttons, entries and lists whole
// beside the tree at the manager's default size, without scrolling; a fitting dialog also once the
// chi-square test shows its classes' box. The manager fits a 1280 x 720 screen and, with any
// dialog but the functions graph's (its grid of four columns), leaves a chart room beside it.
TEST_F(GraphNodesTest, EveryNodeDialogShowsWholeInTheManager) {
  Start();
  TfoGerenteGrafico M(DS.get());
  M.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&M));
  EXPECT_LE(M.frameGeometry().width(), 1280);
  EXPECT_LE(M.frameGeometry().height(), 720);
  const QSize Default = M.size();
  QTreeWidget* Tree = M.Frame->Arvore;
  QScrollArea* Area = M.Frame->SB;
  const int DefaultArea = Area->width();
  int Nodes = 0;
  for (QTreeWidgetItemIterator It(Tree); *It; ++It) {
    if (TFrame_Geral_ArvoreDeObjetos::NodeOf(*It) == nullptr) continue;
    ++Nodes;
    const std::string Name = (*It)->text(0).toStdString();
    Tree->scrollToItem(*It);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(*It).center());
    TfoGeral_Arvore_DialogoBase* D = M.Frame->DockedDialog();
    ASSERT_NE(D, nullptr) << Name;
    auto Whole = [&](const std::string& When) {
      QCoreApplication::processEvents();   // the area lays its dialog out
      EXPECT_FALSE(Area->horizontalScrollBar()->isVisible()) << When;
      EXPECT_FALSE(Area->verticalScrollBar()->isVisible()) << When;
      for (const std::string& C : qxGraphicNodesCutControls(*D, M)) ADD_FAILURE() << When << ": " << C;
    };
    Whole(Name);
    if (auto* P = qobject_cast<TfoGRF_ProbDist*>(D)) {
      QTest::mouseClick(P->rgTestes->button(1), Qt::LeftButton);
      ASSERT_TRUE(P->gbInter->isVisible()) << Name;
      Whole(Name + " (Qui-quadrado)");
    }
    // One height; as wide as it opened unless the dialog needs more, then no wider than it needs
    // (and back as it was once a narrower one docks), on the screen.
    EXPECT_EQ(M.height(), Default.height()) << Name;
    const int Need = D->minimumSizeHint().width();
    if (Need <= DefaultArea) EXPECT_EQ(M.width(), Default.width()) << Name;
    else EXPECT_EQ(Area->width(), Need) << Name;
    EXPECT_TRUE(M.screen()->availableGeometry().contains(M.frameGeometry())) << Name;
    if (*It != M.GeneralFolder->child(0)) {
      EXPECT_LE(M.frameGeometry().width(), FloatBesideWidth(M)) << Name;
    }
  }
  EXPECT_EQ(Nodes, 14 + 18);
  // A width the user gives the window stays while the dialog docked fits it; a wider dialog
  // widens it as far as it needs.
  M.Frame->ArvoreClick(M.GeneralFolder->child(3));   // "Índice"
  M.resize(Default.width() + 40, Default.height());
  M.Frame->ArvoreClick(M.FittingFolder->child(10));   // "Normal"
  EXPECT_EQ(M.width(), Default.width() + 40);
  const int Given = Area->width();
  M.Frame->ArvoreClick(M.GeneralFolder->child(0));   // "Gráfico de Funções"
  QCoreApplication::processEvents();
  const int Need = M.Frame->DockedDialog()->minimumSizeHint().width();
  ASSERT_GT(Need, Given);
  EXPECT_EQ(Area->width(), Need);
}

}  // namespace

// Every chart of the graph manager's general nodes, of ordinary values and of values of 11 to 14
// digits, at the chart window's default size and floated narrow (380 pixels): no label cut or
// running into another, no title cut while its first word fits, in the window and in the image of
// its block.
TEST_F(GraphNodesTest, EveryGeneralNodeChartReadsAtItsSizes) {
  Start();
  Window().resize(1280, 720);
  Window().show();
  struct Case {
    const char* Node;
    std::vector<std::string> Y, X;
  };
  const Case Cases[] = {
      {"Dispersão Univariado", {"Y"}, {}},   {"Índice", {"Y"}, {}},           {"Linhas", {"Y"}, {"X"}},
      {"Colunas", {"Y"}, {"A"}},             {"Histograma", {"Y"}, {"A"}},    {"Delineamento", {"Y"}, {"A", "B"}},
      {"Interação", {"Y"}, {"A", "B"}},      {"Caixas", {"Y"}, {}},           {"Quantis", {"Y"}, {}},
      {"Quantis Empíricos", {"Y"}, {"X"}},   {"Simetria", {"Y"}, {}},
  };
  TqxBXML_Output Out;
  auto Nodes = CreateGeneralGraphNodes(&Out);
  for (const bool Long : {false, true}) {
    // X = 1..6 scaled to 11 digits, Y = 2X to 13 and 14. (A single box of 15 digits would draw
    // its block's image, which holds no box, over the value -+ 1: ticks of 15 significant
    // digits, whose labels no form shortens.)
    for (int i = 1; i <= 6; ++i) {
      DS->Set(i, 3, Long ? 12345678901.0 * i : i);
      DS->Set(i, 4, Long ? 2469135780246.0 * i : 2.0 * i);
    }
    for (const Case& C : Cases) {
      TqxGeral_ABA* Node = General(Nodes, C.Node, C.Y, C.X);
      ASSERT_NE(Node, nullptr) << C.Node;
      const int Before = App->ChartFolder->childCount();
      Node->Apply(nullptr);
      ASSERT_GT(App->ChartFolder->childCount(), Before) << C.Node;
      for (int i = Before; i < App->ChartFolder->childCount(); ++i) {
        auto* Made = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(i)));
        ASSERT_TRUE(Made != nullptr && Made->Window() != nullptr) << C.Node;
        TfoChart& W = *Made->Window();
        // The window's frame (a subwindow of the main window's area) takes the size.
        QWidget* Frame = qobject_cast<QMdiSubWindow*>(W.parentWidget()) ? W.parentWidget() : &W;
        for (const int Width : {500, 380}) {
          Frame->resize(Width + Frame->width() - W.width(), 400 + Frame->height() - W.height());
          SettleChartLayouts();
          const std::string Where = std::string(C.Node) + (Long ? " (valores longos)" : "") + " (" + std::to_string(Width) + " px)";
          for (const std::string& F : ChartLabelFaults(*W.View().chart())) ADD_FAILURE() << Where << ", janela: " << F;
          for (const std::string& F : BlockImageLabelFaults(W.Document())) ADD_FAILURE() << Where << ", imagem do bloco: " << F;
        }
      }
    }
  }
}
