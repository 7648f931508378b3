// The charts of the simulation windows keep the scale of their value axes at the window's default
// size after a run of its defaults: at least three labelled ticks on each, whole and apart, on
// every page (the regression window's diagnostic charts read only "0" on their residuals and
// DFitS axes), and every label and title of theirs reads whole.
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
#include "kpEdit.h"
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
  // Every axis of every chart of W that shows now, laid out at its size: labels and titles whole
  // and apart, at least three labelled ticks on each value axis.
  static void CheckShownCharts(QWidget& W, const std::string& Page) {
    SettleChartLayouts();
    for (TSimChart* C : W.findChildren<TSimChart*>()) {
      if (!C->isVisibleTo(&W) || C->chart() == nullptr) continue;
      for (const std::string& F : ChartLabelFaults(*C->chart()))
        ADD_FAILURE() << W.windowTitle().toStdString() << Page << ", " << C->objectName().toStdString() << ": " << F;
    }
  }
  // Every chart of W (shown) on every page after a run.
  static void CheckEveryPage(TfoSimulacao_Base& W, const std::string& Said) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QTest::mouseClick(W.btnAplicar, Qt::LeftButton);
    const QList<QTabWidget*> Tabs = W.findChildren<QTabWidget*>();
    if (Tabs.isEmpty()) CheckShownCharts(W, Said);
    for (QTabWidget* T : Tabs)
      for (int I = 0; I < T->count(); ++I) {
        T->setCurrentIndex(I);
        CheckShownCharts(W, Said + " › " + T->tabText(I).toStdString());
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
    CheckEveryPage(*W, "");
    W->close();
    delete W.data();   // the windows that do not delete themselves on closing
  }
}

// The linear regression's charts over means near 1E8 and 1E10 (whose five 11-digit labels ran
// together along "Média Estimada") and the normal distribution's over values of 14 digits, at the
// windows' default size: no label cut or running into another, no title cut while its first word
// fits.
TEST_F(SimulationChartAxes, EveryChartReadsWithLongValues) {
  FixRandomSeeds(20261216);   // the same runs every time
  // Deviations of a third of the means (labels of one or two digits and a power), and of a
  // hundred-thousandth, whose labels keep their 11 digits, one on the last tick near the plot's end.
  const struct {
    const char *XDev, *YDev, *Said;
  } Spreads[] = {{"30000000", "3000000000", " (médias 1E8 e 1E10)"},
                 {"1000", "100000", " (médias 1E8 e 1E10, desvios 1000 e 100000)"}};
  for (const auto& S : Spreads) {
    QPointer<TfoSimulacao_RegLin> W = new TfoSimulacao_RegLin;
    W->show();
    W->edxMP->setText("100000000");
    W->edxDVP->setText(S.XDev);
    W->edyMP->setText("10000000000");
    W->edyDVP->setText(S.YDev);
    CheckEveryPage(*W, S.Said);
    W->close();
    delete W.data();
  }
  {
    QPointer<TfoSimulacao_NorProb> W = new TfoSimulacao_NorProb;
    W->show();
    W->edxMP->setText("12345678901234");
    W->edxDVP->setText("1234567890123");
    CheckEveryPage(*W, " (valores de 14 dígitos)");
    W->close();
    delete W.data();
  }
}
