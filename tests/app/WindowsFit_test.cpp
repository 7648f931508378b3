// The MDI windows open wholly inside a 1280 x 720 main window, at a size that shows a page.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include "ActionsTestSupport.h"
#include "BXML_Viewer.h"
#include "Geral_SaidaEmTexto.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxGeneral.h"
#include "qxWinUtils.h"

namespace {

class WindowsFit : public ActionsTest {
protected:
  void SetUp() override {
    ActionsTest::SetUp();
    StartActions();
    Window().setGeometry(0, 0, 1280, 720);
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  QMdiArea& Area() { return Window().MdiArea(); }
  // Sub lies inside the MDI area's visible part, and so inside the main window.
  void ExpectInside(const QMdiSubWindow& Sub, const char* What) {
    const QRect Room = Area().viewport()->rect();
    EXPECT_TRUE(Room.contains(Sub.geometry())) << What << " at " << Sub.x() << "," << Sub.y() << " " << Sub.width()
                                               << "x" << Sub.height() << " in " << Room.width() << "x"
                                               << Room.height();
    const QRect Global(Sub.mapToGlobal(QPoint(0, 0)), Sub.size());
    EXPECT_TRUE(Window().geometry().contains(Global)) << What;
    // Below the menu bar and the tool bar.
    EXPECT_GE(Global.top(), Window().mapToGlobal(Window().centralWidget()->geometry().topLeft()).y()) << What;
  }
};

TEST_F(WindowsFit, OutputViewerAndTextWindowLieInsideTheMainWindow) {
  // A long output: the page scrolls inside the viewer.
  TqxBXML_Output& Doc = App->NewOutput("Longa");
  Doc.BeginText();
  for (int I = 0; I < 200; ++I) Doc.WriteText("linha " + std::to_string(I));
  Doc.EndText();
  Run(qxop::ViewOutputs);
  ASSERT_EQ(Viewers().size(), 1u);
  auto* ViewerSub = qobject_cast<QMdiSubWindow*>(Viewers()[0]->parentWidget());
  ASSERT_NE(ViewerSub, nullptr);
  ExpectInside(*ViewerSub, "viewer");
  // As large as the area allows up to 800 x 600 (the area is smaller than that in height here).
  const QSize Room = Area().viewport()->size();
  EXPECT_GE(ViewerSub->width(), std::min(800, Room.width()));
  EXPECT_GE(ViewerSub->height(), std::min(600, Room.height()));
  EXPECT_TRUE(Viewers()[0]->Browser()->verticalScrollBar()->isVisible());

  auto M = std::make_unique<TqxGeneral>(1, 1);
  M->SetName("A");
  Select({Add(std::move(M))});
  Run(qxop::MatricesAsLiterals);
  ASSERT_NE(TextWindow(), nullptr);
  auto* TextSub = qobject_cast<QMdiSubWindow*>(TextWindow()->parentWidget());
  ASSERT_NE(TextSub, nullptr);
  EXPECT_TRUE(TextSub->isVisible());
  ExpectInside(*TextSub, "text window");
}

// A window that was larger than the area, or partly outside it, is brought inside.
TEST_F(WindowsFit, FitInsideShrinksAndMovesBack) {
  auto* Big = new QWidget;
  QMdiSubWindow* Sub = ShowMdiChild(Area(), Big, QSize(5000, 5000));
  ExpectInside(*Sub, "shrunk");
  Sub->setGeometry(Area().viewport()->width() - 100, Area().viewport()->height() - 50, 300, 200);
  FitInsideMdiArea(*Sub);
  ExpectInside(*Sub, "moved back");
  EXPECT_EQ(Sub->size(), QSize(300, 200));
}

// A window added to the area by any other path is brought inside when it shows.
TEST_F(WindowsFit, AnyNewMdiWindowIsBroughtInside) {
  QMdiSubWindow* Sub = Area().addSubWindow(new QWidget);
  Sub->setGeometry(300, 200, 3000, 2000);
  Sub->show();
  ExpectInside(*Sub, "added directly");
}

}  // namespace
