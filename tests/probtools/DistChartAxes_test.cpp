// The charts of the probability tools keep the scale of their value axes at their windows'
// default size: at least three labelled ticks on each, whole and apart, in the chart window the
// distribution trees open (Normal(100, 15) read only "100" along its bottom axis) and in the
// image of its block, and in the user density's own chart; the user density's title whole.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/AxisTickLabels.h"
#include "../fixtures/SettledCharts.h"
#include "Prob_Usuario.h"
#include "foChart.h"
#include "foProb_EditorExpressoes.h"
#include "kpEdit.h"
#include "qxChartBuilder.h"
#include "qxChartNodes.h"
#include "qxProbDistNodes.h"
#include "qxProbToolsActions.h"
#include "qxQtChartBuilder.h"

namespace {

class DistChartAxes : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    Window().resize(1280, 720);
    Window().show();
  }
  struct Case {
    const char* Name;
    bool Continuous;
    int Child;
    std::vector<const char*> Params;
    bool Cumulative;   // the discrete laws' step chart
  };
  // The chart window the tree W opens for C with its chart alone (of the density, of the
  // probabilities or of the distribution function); none on failure.
  TfoChart* TreeChart(TfoGeral_Gerente_ProbDist& W, const Case& C) {
    W.Frame->ArvoreClick((C.Continuous ? W.ContinuousItem : W.DiscreteItem)->child(C.Child));
    auto* D = dynamic_cast<probdist::TfoProb_DP_Base*>(W.Frame->DockedDialog());
    if (D == nullptr) return nullptr;
    for (std::size_t K = 0; K < C.Params.size(); ++K) D->edP[K]->setText(C.Params[K]);
    for (QCheckBox* B : {D->cbPA, D->cbC, D->cbMD})
      if (B) B->setChecked(false);
    D->cbG->setChecked(true);
    if (auto* Cont = dynamic_cast<probdist::TfoProb_DP_Cont*>(D)) {
      Cont->cbD->setChecked(true);
      Cont->cbI->setChecked(false);
    } else {
      (C.Cumulative ? D->cbC : D->cbPA)->setChecked(true);
    }
    const int Before = App->ChartFolder->childCount();
    QTest::mouseClick(D->btnGerar, Qt::LeftButton);
    if (App->ChartFolder->childCount() != Before + 1) return nullptr;
    auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(Before)));
    return Node != nullptr ? Node->Window() : nullptr;
  }
};

}  // namespace

TEST_F(DistChartAxes, DistributionTreeChartsKeepTheirScale) {
  TqxQtChartBuilder Charts;
  TqxChartBuilderScope Scope(Charts);
  const Case Cases[] = {
      {"Normal(100, 15)", true, 11, {"100", "15"}, false},
      {"Normal(0, 1)", true, 11, {"0", "1"}, false},
      {"Qui Quadrado(3)", true, 13, {"3"}, false},
      {"Binomial(10, 0.3)", false, 1, {"10", "0.3"}, false},
      {"Binomial(10, 0.3) acumulada", false, 1, {"10", "0.3"}, true},
      {"Poisson(4)", false, 5, {"4"}, false},
  };
  TfoGeral_Gerente_ProbDist W;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TfoChart* Chart = TreeChart(W, C);
    ASSERT_NE(Chart, nullptr);
    SettleChartLayouts();
    for (const std::string& F : AxisTickFaults(*Chart->View().chart())) ADD_FAILURE() << "janela: " << F;
    for (const std::string& F : BlockImageAxisTickFaults(Chart->Document())) ADD_FAILURE() << "imagem do bloco: " << F;
  }
}

// The trees' charts at the chart window's default size and floated narrow beside their dialog
// (380 pixels), of ordinary values and of values of 14 digits: no label cut or running into
// another, no title cut while its first word fits, in the window and in its block's image.
TEST_F(DistChartAxes, DistributionTreeChartsReadAtTheirSizes) {
  TqxQtChartBuilder Charts;
  TqxChartBuilderScope Scope(Charts);
  const Case Cases[] = {
      {"Normal(100, 15)", true, 11, {"100", "15"}, false},
      {"Normal(12345678901234, 1234567890123)", true, 11, {"12345678901234", "1234567890123"}, false},
      {"Binomial(10, 0.3) acumulada", false, 1, {"10", "0.3"}, true},
      {"Normal(-98765432109876, 5000000000000)", true, 11, {"-98765432109876", "5000000000000"}, false},
      {"Poisson(4)", false, 5, {"4"}, false},
  };
  TfoGeral_Gerente_ProbDist W;
  for (const Case& C : Cases) {
    TfoChart* Chart = TreeChart(W, C);
    ASSERT_NE(Chart, nullptr) << C.Name;
    // The window's frame (a subwindow of the main window's area) takes the size.
    QWidget* Frame = qobject_cast<QMdiSubWindow*>(Chart->parentWidget()) ? Chart->parentWidget() : Chart;
    for (const int Width : {500, 380}) {
      SCOPED_TRACE(std::string(C.Name) + " (" + std::to_string(Width) + " px)");
      Frame->resize(Width + Frame->width() - Chart->width(), 400 + Frame->height() - Chart->height());
      SettleChartLayouts();
      for (const std::string& F : ChartLabelFaults(*Chart->View().chart())) ADD_FAILURE() << "janela: " << F;
      for (const std::string& F : BlockImageLabelFaults(Chart->Document())) ADD_FAILURE() << "imagem do bloco: " << F;
    }
  }
}

TEST_F(DistChartAxes, UserDensityChartKeepsItsScale) {
  TfoProb_Usuario F;
  F.show();
  for (const auto& [Expression, Lower, Upper] :
       {std::tuple{"2*X", "0", "1"}, std::tuple{"exp(-X)", "0", "20"}, std::tuple{"1/1000", "1000000", "1001000"},
        std::tuple{"1/10000000000000", "10000000000000", "20000000000000"}}) {
    SCOPED_TRACE(Expression);
    F.EdExp->setText(Expression);
    F.EdLL->setText(Lower);
    F.EdHL->setText(Upper);
    QTest::mouseClick(F.btnAplicar, Qt::LeftButton);
    SettleChartLayouts();
    for (const std::string& Fault : ChartLabelFaults(*F.grUserDens->chart())) ADD_FAILURE() << Fault;
  }
  EXPECT_TRUE(Notices.Notices().empty()) << Notices.Notices().front().Text;
}

// The user density's chart of the distribution tree (Contínuas > Definir, its density typed in the
// expression editor, "Gráfico") titles it with the user's whole expression, on two or three lines
// where one does not hold it, floated in front of the tree and in the main window once the tree
// closes.
TEST_F(DistChartAxes, UserDensityTitleShowsTheWholeExpression) {
  TqxQtChartBuilder Charts;
  TqxChartBuilderScope Scope(Charts);
  TfoGeral_Gerente_ProbDist W;
  W.setWindowModality(Qt::ApplicationModal);   // as its action shows it
  W.show();
  QTreeWidgetItem* Define = nullptr;
  for (int I = 0; I < W.ContinuousItem->childCount(); ++I)
    if (W.ContinuousItem->child(I)->text(0) == "Definir") Define = W.ContinuousItem->child(I);
  ASSERT_NE(Define, nullptr);
  W.Frame->ArvoreClick(Define);
  auto* D = dynamic_cast<probdist::TfoProb_DP_Cont_User*>(W.Frame->DockedDialog());
  ASSERT_NE(D, nullptr);
  const std::string Expression = "0.5*exp(-abs(x-123456789.123456))";
  QTimer::singleShot(0, [&Expression] {
    auto* Editor = qobject_cast<TfoProb_EditorExpressoes*>(QApplication::activeModalWidget());
    if (Editor == nullptr) return;
    Editor->EdExp->setText(QString::fromStdString(Expression));
    // 40 on either side of the centre: the density integrates to 1 - exp(-40), 1 to double precision.
    Editor->edLLimit->setText("123456749.123456");
    Editor->edHLimit->setText("123456829.123456");
    Editor->Ok();
  });
  D->BBAbreConjClick();
  for (QCheckBox* B : {D->cbPA, D->cbC, D->cbMD, D->cbD, D->cbI})
    if (B) B->setChecked(false);
  D->cbG->setChecked(true);
  const int Before = App->ChartFolder->childCount();
  QTest::mouseClick(D->btnGerar, Qt::LeftButton);
  EXPECT_TRUE(Notices.Notices().empty()) << (Notices.Notices().empty() ? "" : Notices.Notices()[0].Text);
  ASSERT_EQ(App->ChartFolder->childCount(), Before + 1);
  auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(Before)));
  ASSERT_NE(Node, nullptr);
  TfoChart* Chart = Node->Window();
  ASSERT_NE(Chart, nullptr);
  const std::vector<std::string> Title = Chart->Chart().Title;
  ASSERT_FALSE(Title.empty());
  EXPECT_EQ(Title.back(), "Função de densidade: Distribuição contínua definida: " + Expression);
  for (const bool Docked : {false, true}) {
    SCOPED_TRACE(Docked ? "na janela principal" : "flutuando");
    if (Docked) W.close();
    SettleChartLayouts();
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(Chart->parentWidget()) != nullptr, Docked);
    const TChartTitleShown Shown = ChartTitleShown(*Chart->View().chart(), Title);
    ASSERT_TRUE(Shown.Found);
    EXPECT_FALSE(Shown.Cut);
    EXPECT_GE(Shown.Lines.size(), 2u);
    EXPECT_LE(Shown.Lines.size(), 3u);
    std::string Joined;
    for (const std::string& L : Shown.Lines) Joined += L + " ";
    EXPECT_NE(Joined.find(Expression), std::string::npos) << Joined;
    for (const std::string& F : ChartReadFaults(*Chart->View().chart(), Title)) ADD_FAILURE() << F;
  }
}
