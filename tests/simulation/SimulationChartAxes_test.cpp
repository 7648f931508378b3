// The charts of the simulation windows keep the scale of their value axes at the window's default
// size after a run of its defaults: at least three labelled ticks on each, whole and apart, on
// every page (the regression window's diagnostic charts read only "0" on their residuals and
// DFitS axes).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/AxisTickLabels.h"
#include "../fixtures/SettledCharts.h"
#include "Simulacao_Amostras.h"
#include "Simulacao_Classificacoes.h"
#include "Simulacao_IC.h"
#include "Simulacao_Probabilidades.h"
#include "Simulacao_RegLin.h"
#include "foSimulacao_Base.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxSimulacaoComum.h"

namespace {

class SimulationChartAxes : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UseClockRandomSeeds();
    AppTest::TearDown();
  }
  // The value axes of every chart of W that shows now, laid out at its size.
  static void CheckShownCharts(QWidget& W, const std::string& Page) {
    SettleChartLayouts();
    for (TSimChart* C : W.findChildren<TSimChart*>()) {
      if (!C->isVisibleTo(&W) || C->chart() == nullptr) continue;
      for (const std::string& F : AxisTickFaults(*C->chart()))
        ADD_FAILURE() << W.windowTitle().toStdString() << Page << ", " << C->objectName().toStdString() << ": " << F;
    }
  }
};

}  // namespace

TEST_F(SimulationChartAxes, EveryChartKeepsItsScaleAfterARun) {
  FixRandomSeeds(20261215);   // the same runs every time
  const std::vector<std::function<TfoSimulacao_Base*()>> Windows = {
      [] { return new TfoSimulacao_PFR; },    [] { return new TfoSimulacao_TCL; },    [] { return new TfoSimulacao_MDPM; },
      [] { return new TfoSimulacao_OneWay; }, [] { return new TfoSimulacao_TwoWay; }, [] { return new TfoSimulacao_IC; },
      [] { return new TfoSimulacao_NorBin; }, [] { return new TfoSimulacao_PDisc; },  [] { return new TfoSimulacao_NorProb; },
      [] { return new TfoSimulacao_FTQ; },    [] { return new TfoSimulacao_RegLin; },
  };
  for (const auto& Make : Windows) {
    QPointer<TfoSimulacao_Base> W = Make();
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
    QTest::mouseClick(W->btnAplicar, Qt::LeftButton);
    const QList<QTabWidget*> Tabs = W->findChildren<QTabWidget*>();
    if (Tabs.isEmpty()) CheckShownCharts(*W, "");
    for (QTabWidget* T : Tabs)
      for (int I = 0; I < T->count(); ++I) {
        T->setCurrentIndex(I);
        CheckShownCharts(*W, " › " + T->tabText(I).toStdString());
      }
    W->close();
    delete W.data();   // the windows that do not delete themselves on closing
  }
}
