// The windows a newcomer opens first lie inside a 1280 x 720 main window, and the dialogs' minimum
// sizes fit such a screen (at 200 % scaling, 2560 x 1440 device pixels).
#include <iostream>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "AnalysisTestSupport.h"
#include "Geral_SaidaEmTexto.h"
#include "foDataSet_EstatisticaDescritiva.h"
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

TEST_F(WindowsFit, DescritivaDialogMinimumSizeFitsA720pScreen) {
  TfoDataSet_EstatisticaDescritiva Dialog;
  for (int Page = 0; Page < Dialog.PageControl1->count(); ++Page) Dialog.PageControl1->setCurrentIndex(Page);
  const QSize Least = Dialog.minimumSizeHint().expandedTo(Dialog.minimumSize());
  for (QWidget* W : std::initializer_list<QWidget*>{static_cast<QWidget*>(Dialog.Panel1), Dialog.TabSheet2, static_cast<QWidget*>(Dialog.gbPosicao), static_cast<QWidget*>(Dialog.gbOrdem), static_cast<QWidget*>(Dialog.gbSaida), static_cast<QWidget*>(Dialog.memAtributos), static_cast<QWidget*>(Dialog.lbVariaveis)})
    std::cerr << W->objectName().toStdString() << " " << W->minimumSizeHint().width() << "x" << W->minimumSizeHint().height() << "\n";
  std::cerr << "min " << Least.width() << "x" << Least.height() << " hint " << Dialog.sizeHint().width() << "x" << Dialog.sizeHint().height() << "\n";
  EXPECT_LE(Least.width(), Screen720.width()) << Least.width() << "x" << Least.height();
  EXPECT_LE(Least.height(), Screen720.height()) << Least.width() << "x" << Least.height();
}

}  // namespace
