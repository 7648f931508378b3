// Every window the main window's menus open, as a newcomer meets them with a data set selected:
// no title with blanks around it, no minimize button on a modal window, and no label that shows
// its accelerator's "&" instead of underlining a letter. (This test program links every layer
// with windows but the script editor, which is why it lives here.)
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/QxFixtures.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxChartActions.h"
#include "qxEditingActions.h"
#include "qxProbToolsActions.h"
#include "qxSimulationActions.h"
#include "qxWindowConventions.h"

namespace {

bool Blanked(const QString& Title) { return !Title.isEmpty() && (Title.front().isSpace() || Title.back().isSpace()); }

class MenuWindows : public WindowRulesTest {};

}  // namespace

TEST_F(MenuWindows, TitlesButtonsAndAcceleratorsOfEveryMenuWindow) {
  Start();
  RegisterAnalysisActions(App->Actions());
  RegisterEditingActions(App->Actions());
  RegisterChartActions(App->Actions());
  RegisterProbToolsActions(App->Actions());
  RegisterSimulationActions(App->Actions());
  Window().resize(1280, 720);
  Window().show();
  App->OpenFile((qxfix::FixtureFolder() / "sono.dst").string());
  std::vector<std::string> Seen;
  for (QAction* A : Window().findChildren<QAction*>()) {
    const std::string Name = A->objectName().toStdString();
    // File choosers and the way out are Qt's own or end the run.
    if (Name.empty() || !A->isEnabled() || Name.find("Sair") != std::string::npos ||
        Name.find("Abrir") != std::string::npos || Name.find("Importar") != std::string::npos ||
        Name.find("Salvar") != std::string::npos)
      continue;
    SCOPED_TRACE(Name);
    Select({App->DataSetFolder->child(0)});
    int Polls = 0;
    // Polls still queued when the iteration ends find this false and touch none of its locals.
    auto Live = std::make_shared<bool>(true);
    std::function<void()> Poll = [&, Live] {
      if (!*Live) return;
      if (QWidget* M = QApplication::activeModalWidget()) {
        Seen.push_back(M->windowTitle().toStdString());
        EXPECT_FALSE(Blanked(M->windowTitle())) << "[" << M->windowTitle().toStdString() << "]";
        EXPECT_FALSE(M->windowFlags() & Qt::WindowMinimizeButtonHint) << M->windowTitle().toStdString();
        for (const std::string& L : LiteralAmpersandLabels(*M)) ADD_FAILURE() << M->windowTitle().toStdString() << ": " << L;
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
    for (QMdiSubWindow* S : Window().MdiArea().subWindowList()) {
      Seen.push_back(S->windowTitle().toStdString());
      EXPECT_FALSE(Blanked(S->windowTitle())) << "[" << S->windowTitle().toStdString() << "]";
      for (const std::string& L : LiteralAmpersandLabels(*S)) ADD_FAILURE() << S->windowTitle().toStdString() << ": " << L;
      S->close();
    }
  }
  // The walk reached the windows it is about.
  for (const char* Title : {"Estatísticas Descritivas", "Análise de Modelos Lineares", "Análise de Modelos Não Lineares",
                            "Duas Médias", "Editor de Observações", "Distribuições de Probabilidade",
                            "Teorema Central do Limite"})
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), Title), Seen.end()) << Title;
}
