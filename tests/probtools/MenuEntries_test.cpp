// The chart wizard, the probability calculator and the sample generator open from the main
// window's menus, the wizard also from a data set's context menu; each window fits a 1280 x 720
// screen.
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "Principal.h"
#include "qxActionManager.h"
#include "qxChartActions.h"
#include "qxDataSetText.h"
#include "qxProbToolsActions.h"

namespace {

class MenuEntries : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterProbToolsActions(App->Actions());
    RegisterChartActions(App->Actions());
    int Code = -1;
    auto D = LoadDataSetText((std::filesystem::path(QX_FIXTURES_DIR) / ".." / ".." / "examples" / "turma.txt").string(), Code);
    ASSERT_EQ(Code, 0);
    App->AddObject(std::move(D));
    Select({App->DataSetFolder->child(0)});
  }
  // Triggers A and gives the title of the modal window it opened (closed at once), and whether
  // that window fits a 1280 x 720 screen.
  static std::string Open(QAction* A, bool& Fits) {
    std::string Seen;
    QTimer::singleShot(0, [&Seen, &Fits] {
      if (QWidget* W = QApplication::activeModalWidget()) {
        Seen = W->windowTitle().toStdString();
        const QSize S = W->size().expandedTo(W->minimumSizeHint());
        Fits = S.width() <= 1280 && S.height() <= 720;
        W->close();
      }
    });
    A->trigger();
    return Seen;
  }
  QAction* MenuAction(const char* Menu, const char* Name) {
    auto* M = Window().findChild<QMenu*>(QString::fromUtf8(Menu));
    if (M == nullptr) return nullptr;
    for (QAction* A : M->actions())
      if (A->objectName() == QString::fromUtf8(Name)) return A;
    return nullptr;
  }
};

TEST_F(MenuEntries, EveryFinishedWindowHasAWayIn) {
  struct Case {
    const char* Menu;
    const char* Action;
    const char* Caption;
    const char* Title;   // of the window it opens
  };
  const Case Cases[] = {
      {"MenuAnalise", "actnDS_Graficos", "Gráficos ...", "Análise Gráfica"},
      {"MenuProbabilidade", "actnProb_CalculoDeDistribuicoes", "Distribuições de Probabilidade ...",
       " Distribuições de Probabilidade: "},
      {"MenuProbabilidade", "actnProb_GerarAmostra", "Gerar Amostras de Distribuições de Probabilidade ...",
       " Gerar Amostras de Distribuições de Probabilidade"},
  };
  for (const Case& C : Cases) {
    QAction* A = MenuAction(C.Menu, C.Action);
    ASSERT_NE(A, nullptr) << C.Action;
    EXPECT_EQ(A->text().toStdString(), C.Caption);
    EXPECT_TRUE(A->isEnabled()) << C.Action;
    bool Fits = false;
    EXPECT_EQ(Open(A, Fits), C.Title) << C.Action;
    EXPECT_TRUE(Fits) << C.Action;
  }
  // The data set's own menu, the data set selected again (as a right click does).
  Select({App->DataSetFolder->child(0)});
  Window().BuildObjectMenu();
  auto* Own = Window().findChild<QMenu*>(QStringLiteral("AcoesIndividuais"));
  ASSERT_NE(Own, nullptr);
  QAction* Wizard = nullptr;
  for (QAction* A : Own->actions())
    if (A->text() == QStringLiteral("Gráficos ...")) Wizard = A;
  ASSERT_NE(Wizard, nullptr);
  EXPECT_TRUE(Wizard->isEnabled());
  bool Fits = false;
  EXPECT_EQ(Open(Wizard, Fits), "Análise Gráfica");
  EXPECT_TRUE(Fits);
}

}  // namespace
