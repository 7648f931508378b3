// The wait of a slow ".xls" reading: a wait cursor at once, after half a second a box naming the
// file with "Cancelar", and the answer "stop" once the user cancels; and "Cancelar" while a sheet
// window's book is made of what an ".xlsx" reading kept.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../fixtures/WorkbookWaitWatch.h"
#include "../fixtures/XlsxCraft.h"
#include "qxWorkbookWaitBox.h"
#include "qxXlsxBook.h"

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

// 1,000 sheets naming one part of 1,000 cells: the reading is quick, the making of the window's
// book is all cells (1,000,000 of them, each sheet its own: a fifth of a second). "Cancelar" in
// the box (shown already, as after half a second of a longer reading), clicked as the making
// starts, ends it at its first question, with no book made, the box gone and the cursor back.
TEST(WorkbookWaitBox, CancelWhileTheSheetsAreMadeEndsTheReading) {
  using namespace qxcraft;
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qx_espera_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  const std::string Path = (Dir / "folhas.xlsx").string();
  std::vector<TCraftPart> Parts = CraftBook(std::vector<std::string>(1000, "worksheets/sheet1.xml"));
  Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                   "<row>" + CraftRepeat("<c><v>1</v></c>", 100) + "</row>", 10, "</sheetData></worksheet>"});
  std::ofstream(Path, std::ios::binary) << CraftZip(Parts);
  const std::unique_ptr<TqxXlsxBook> Read = TqxXlsxBook::ReadFile(Path, TqxXlsxKeep::Layout);

  std::unique_ptr<TqxWorkbook> Book;
  std::string Said;
  qint64 EndedAfterMs = 0;
  std::unique_ptr<qxfix::TCancelWhenBoxShows> Watch;
  {
    TqxWorkbookWaitBox Wait(Path);
    Wait.Box().show();
    Watch = std::make_unique<qxfix::TCancelWhenBoxShows>();
    QElapsedTimer Clock;
    Clock.start();
    while (!Watch->Clicked && Clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    try {
      Book = Read->MakeWorkbook(&Wait);
    } catch (const EqxWorkbookCancelled& E) {
      Said = E.Message();
    }
    EndedAfterMs = Clock.elapsed();
  }
  std::filesystem::remove_all(Dir);
  ASSERT_TRUE(Watch->Clicked);
  EXPECT_LT(EndedAfterMs - Watch->ShownAfterMs, 500);
  EXPECT_EQ(Book, nullptr);
  EXPECT_EQ(Said, "Leitura da planilha \"" + Path + "\" cancelada.");
  for (QWidget* W : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QProgressDialog*>(W) && W->isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
