// Every window the main window's menus open, as a newcomer meets them with a data set selected:
// no title with blanks around it, no minimize button on a modal window, no label that shows its
// accelerator's "&" instead of underlining a letter, no text cut at the window's default size
// (buttons, labels, tabs, grid and list headers, grid values, chart axis labels) and no misspelt
// word; and a simulation window's grid titles and values again after one run of its defaults,
// which fills them. (This test program links every layer with windows but the script editor,
// which is why it lives here.)
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../fixtures/SettledCharts.h"
#include "../app/AppTestSupport.h"
#include "../fixtures/QxFixtures.h"
#include "ClippedTexts.h"
#include "foSimulacao_Base.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxChartActions.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxEditingActions.h"
#include "qxProbToolsActions.h"
#include "qxSimulationActions.h"
#include "qxWindowConventions.h"

namespace {

bool Blanked(const QString& Title) { return !Title.isEmpty() && (Title.front().isSpace() || Title.back().isSpace()); }

// Misspellings users met in captions, tabs and titles.
const char* const Misspelt[] = {"Feqüência", "Fequência", "Probalilidade", "Raíz", "Análise de da", "Médianas",
                                "Infuência", "Cálcular", "Asterísco", "Parenteses"};

// Every text of Window a user reads: its title, captions, tabs, list and grid headers, combo
// items, chart titles and tool tips.
std::vector<QString> ReadTexts(const QWidget& Window) {
  std::vector<QString> Out{Window.windowTitle()};
  for (const QWidget* W : Window.findChildren<QWidget*>()) {
    Out.push_back(W->toolTip());
    if (auto* L = qobject_cast<const QLabel*>(W)) Out.push_back(L->text());
    if (auto* B = qobject_cast<const QAbstractButton*>(W)) Out.push_back(B->text());
    if (auto* G = qobject_cast<const QGroupBox*>(W)) Out.push_back(G->title());
    if (auto* T = qobject_cast<const QTabWidget*>(W))
      for (int I = 0; I < T->count(); ++I) Out.push_back(T->tabText(I));
    if (auto* C = qobject_cast<const QComboBox*>(W))
      for (int I = 0; I < C->count(); ++I) Out.push_back(C->itemText(I));
    if (auto* G = qobject_cast<const TkpStringAlignGrid*>(W))
      for (int R = 0; R < G->FixedRows(); ++R)
        for (int C = 0; C < G->ColCount(); ++C) Out.push_back(QString::fromStdString(G->GetCell(C, R)));
    if (auto* V = qobject_cast<const QChartView*>(W); V && V->chart()) {
      Out.push_back(V->chart()->title());
      for (const QAbstractAxis* A : V->chart()->axes()) Out.push_back(A->titleText());
    }
  }
  return Out;
}

class MenuWindows : public WindowRulesTest {
protected:
  // Every rule on one window of the walk; Seen keeps its title.
  void Check(QWidget& W) {
    Seen.push_back(W.windowTitle().toStdString());
    Rules(W, "");
    if (Run(W)) Rules(W, " (após Aplicar)");
  }
  // Every rule on W as it stands; When tells the failures of a run's results from the others.
  static void Rules(QWidget& W, const char* When) {
    const std::string Title = W.windowTitle().toStdString() + When;
    EXPECT_FALSE(Blanked(W.windowTitle())) << "[" << Title << "]";
    for (const std::string& L : LiteralAmpersandLabels(W)) ADD_FAILURE() << Title << ": " << L;
    for (const std::string& C : clipped::ClippedTextsOnEveryPage(W)) ADD_FAILURE() << Title << ": " << C;
    for (const QString& T : ReadTexts(W))
      for (const char* Wrong : Misspelt)
        if (T.contains(QString::fromUtf8(Wrong))) ADD_FAILURE() << Title << ": \"" << T.toStdString() << "\"";
  }
  // A simulation window with grids in use (titled) runs once with its defaults, which fills
  // them; false for any other window.
  static bool Run(QWidget& W) {
    auto* S = qobject_cast<TfoSimulacao_Base*>(&W);
    const QList<TkpStringAlignGrid*> Grids = W.findChildren<TkpStringAlignGrid*>();
    const bool Titled = std::any_of(Grids.begin(), Grids.end(), [](const TkpStringAlignGrid* G) {
      for (int C = 0; C < G->ColCount(); ++C)
        if (!G->GetCell(C, 0).empty()) return true;
      return false;
    });
    if (!S || !Titled || !S->btnAplicar->isEnabled()) return false;
    S->btnAplicar->click();
    QCoreApplication::sendPostedEvents();
    return true;
  }
  void TearDown() override {
    UseClockRandomSeeds();
    WindowRulesTest::TearDown();
  }
  std::vector<std::string> Seen;
};

}  // namespace

TEST_F(MenuWindows, EveryMenuWindowFollowsTheRulesAtItsDefaultSize) {
  Start();
  FixRandomSeeds(20261215);   // the same runs every walk
  RegisterAnalysisActions(App->Actions());
  RegisterEditingActions(App->Actions());
  RegisterChartActions(App->Actions());
  RegisterProbToolsActions(App->Actions());
  RegisterSimulationActions(App->Actions());
  Window().resize(1280, 720);
  Window().show();
  App->OpenFile((qxfix::FixtureFolder() / "sono.dst").string());
  for (QAction* A : Window().findChildren<QAction*>())
    for (const char* Wrong : Misspelt)
      EXPECT_FALSE(A->text().contains(QString::fromUtf8(Wrong))) << A->text().toStdString();
  for (QAction* A : Window().findChildren<QAction*>()) {
    const std::string Name = A->objectName().toStdString();
    // File choosers and the way out are Qt's own or end the run.
    if (Name.empty() || !A->isEnabled() || Name.find("Sair") != std::string::npos ||
        Name.find("Abrir") != std::string::npos || Name.find("Importar") != std::string::npos ||
        Name.find("Salvar") != std::string::npos)
      continue;
    SCOPED_TRACE(Name);
    Select({App->DataSetFolder->child(0)});
    const QWidgetList Before = QApplication::topLevelWidgets();
    int Polls = 0;
    // Polls still queued when the iteration ends find this false and touch none of its locals.
    auto Live = std::make_shared<bool>(true);
    std::function<void()> Poll = [&, Live] {
      if (!*Live) return;
      if (QWidget* M = QApplication::activeModalWidget()) {
        EXPECT_FALSE(M->windowFlags() & Qt::WindowMinimizeButtonHint) << M->windowTitle().toStdString();
        SettleChartLayouts();
        Check(*M);
        if (auto* D = qobject_cast<QDialog*>(M)) D->reject();
        else M->close();
        return;
      }
      if (++Polls < 50) QTimer::singleShot(20, Poll);
    };
    QTimer::singleShot(20, Poll);
    A->trigger();
    QTest::qWait(40);
    *Live = false;
    SettleChartLayouts();
    for (QMdiSubWindow* S : Window().MdiArea().subWindowList()) {
      Check(*S);
      S->close();
    }
    // Windows of their own that are not modal (some simulations).
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && !Before.contains(W) && (W->windowType() == Qt::Window || W->windowType() == Qt::Dialog)) {
        Check(*W);
        W->close();
      }
  }
  // The walk reached the windows it is about.
  for (const char* Title : {"Estatísticas Descritivas", "Análise de Modelos Lineares", "Análise de Modelos Não Lineares",
                            "Duas Médias", "Editor de Observações", "Distribuições de Probabilidade",
                            "Teorema Central do Limite", "Taxas de Cobertura da Verdadeira Média em Intervalos de Confiança",
                            "Análise da Variação de Classificações Duplas"})
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), Title), Seen.end()) << Title;
}
