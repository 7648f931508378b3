// The windows a newcomer opens first lie inside a 1280 x 720 main window, and the dialogs' minimum
// sizes fit such a screen (at 200 % scaling, 2560 x 1440 device pixels).
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "AnalysisTestSupport.h"
#include "About.h"
#include "Geral_Importador.h"
#include "HelpWindow.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "foDataSet_EstatisticaDescritiva.h"
#include "foDataSet_ModelosNaoLineares.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxObjectNodes.h"
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace qxfix;

namespace {

constexpr QSize Screen720(1280, 720);   // logical pixels

class WindowsFit : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    Window().setGeometry(0, 0, Screen720.width(), Screen720.height());
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    App->OpenFile((FixtureFolder() / "sono.dst").string());
    Select({App->DataSetFolder->child(0)});
  }
  // The frame of W in screen coordinates lies inside the main window's frame.
  void ExpectInsideMainWindow(const QWidget& W, const char* What) {
    const QRect Outer = Window().frameGeometry();
    const QRect Frame = W.isWindow() ? W.frameGeometry() : QRect(W.mapToGlobal(QPoint(0, 0)), W.size());
    EXPECT_TRUE(Outer.contains(Frame)) << What << ": " << Frame.x() << "," << Frame.y() << " " << Frame.width()
                                       << "x" << Frame.height() << " outside " << Outer.width() << "x"
                                       << Outer.height();
  }
};

// Every dialog of the program, on each of its pages, needs no more than 1280 x 720.
TEST_F(WindowsFit, DialogMinimumSizesFitA720pScreen) {
  std::vector<std::unique_ptr<QWidget>> Dialogs;
  Dialogs.push_back(std::make_unique<TfoDataSet_EstatisticaDescritiva>());
  Dialogs.push_back(std::make_unique<TfoDataSet_EditorDeExpressoes>());
  Dialogs.push_back(std::make_unique<TfoDataSet_ModelosNaoLineares>());
  Dialogs.push_back(std::make_unique<TfoGeral_MNL_Dados_Do_Parametro>(nullptr, 0));
  Dialogs.push_back(std::make_unique<TfoGeral_Importador>());
  Dialogs.push_back(std::make_unique<TfoAbout>());
  std::vector<QWidget*> All{&TfoHelpWindow::Open()};
  for (const auto& D : Dialogs) All.push_back(D.get());
  for (QWidget* D : All) {
    for (QTabWidget* Pages : D->findChildren<QTabWidget*>())
      for (int Page = 0; Page < Pages->count(); ++Page) Pages->setCurrentIndex(Page);
    const QSize Least = D->minimumSizeHint().expandedTo(D->minimumSize());
    const std::string Name = D->metaObject()->className() + std::string(" ") + D->objectName().toStdString();
    EXPECT_LE(Least.width(), Screen720.width()) << Name << " " << Least.width() << "x" << Least.height();
    EXPECT_LE(Least.height(), Screen720.height()) << Name << " " << Least.width() << "x" << Least.height();
  }
}

// Opened from the main window, the dialog lies wholly inside it.
TEST_F(WindowsFit, DescritivaDialogOpensInsideTheMainWindow) {
  auto Dialog = TfoDataSet_Base::Create<TfoDataSet_EstatisticaDescritiva>(App->SelectedDataSet());
  ASSERT_EQ(Dialog->parentWidget(), &Window());
  Dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
  ExpectInsideMainWindow(*Dialog, "Descritiva");
  // Where there is room, at 200, 80 from the main window's corner.
  EXPECT_EQ(Dialog->frameGeometry().topLeft(),
            Window().frameGeometry().topLeft() +
                QPoint(std::min(200, Window().frameGeometry().width() - Dialog->frameGeometry().width()),
                       std::min(80, Window().frameGeometry().height() - Dialog->frameGeometry().height())));
}

}  // namespace
