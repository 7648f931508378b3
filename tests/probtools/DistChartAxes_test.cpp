// The charts of the probability tools keep the scale of their value axes at their windows'
// default size: at least three labelled ticks on each, whole and apart, in the chart window the
// distribution trees open (Normal(100, 15) read only "100" along its bottom axis) and in the
// image of its block, and in the user density's own chart.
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
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/AxisTickLabels.h"
#include "../fixtures/SettledCharts.h"
#include "Prob_Usuario.h"
#include "foChart.h"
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
