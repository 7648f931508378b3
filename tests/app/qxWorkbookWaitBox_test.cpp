// The wait of a slow ".xls" reading: a wait cursor at once, after half a second a box naming the
// file with "Cancelar", and the answer "stop" once the user cancels.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "qxWorkbookWaitBox.h"

TEST(WorkbookWaitBox, WaitCursorThenABoxWhoseCancelStopsTheReading) {
  {
    TqxWorkbookWaitBox Wait("/tmp/pasta/livro.xls");
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(Wait.KeepWaiting());
    EXPECT_FALSE(Wait.Box().isVisible());  // a quick reading shows no box
    QTest::qWait(TqxWorkbookWaitBox::ShowAfterMs + 100);
    EXPECT_TRUE(Wait.KeepWaiting());
    ASSERT_TRUE(Wait.Box().isVisible());
    EXPECT_EQ(Wait.Box().labelText().toStdString(), "Lendo a planilha livro.xls ...");
    EXPECT_TRUE(Wait.Box().isModal());
    QAbstractButton* Cancel = nullptr;
    for (QAbstractButton* B : Wait.Box().findChildren<QAbstractButton*>())
      if (B->text() == QStringLiteral("Cancelar")) Cancel = B;
    ASSERT_NE(Cancel, nullptr);
    Cancel->click();
    EXPECT_FALSE(Wait.KeepWaiting());
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
