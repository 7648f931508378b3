// The wait of a slow ".xls" reading: a wait cursor at once, after half a second a box naming the
// file with "Cancelar", and the answer "stop" once the user cancels; and "Cancelar" while a sheet
// window's book is made of what an ".xlsx" reading kept.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

// The box of a reading that counts the questions the reading asks it.
class TqxCountingWaitBox : public TqxWorkbookWaitBox {
public:
  using TqxWorkbookWaitBox::TqxWorkbookWaitBox;
  bool KeepWaiting() override {
    ++Asked;
    return TqxWorkbookWaitBox::KeepWaiting();
  }
  int Asked = 0;
};

// 100 empty sheets, then 900 naming one part of 1,000 cells: the reading is quick, the making of
// the window's book is all cells (900,000 of them, each sheet its own: a fifth of a second). The
// making asks the box at its 64th step (a sheet begun, a cell made), so with 63 empty sheets made,
// letting the events through, then every tenth of a second. "Cancelar" in the box (shown already,
// as after half a second of a longer reading) is clicked by the first events the making lets
// through, so during that first question, and the making ends there: no book made, the box gone
// and the cursor back.
TEST(WorkbookWaitBox, CancelWhileTheSheetsAreMadeEndsTheReading) {
  using namespace qxcraft;
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qx_espera_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  const std::string Path = (Dir / "folhas.xlsx").string();
  std::vector<std::string> Sheets(100, "worksheets/sheet2.xml");
  Sheets.resize(1000, "worksheets/sheet1.xml");
  std::vector<TCraftPart> Parts = CraftBook(Sheets);
  Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                   "<row>" + CraftRepeat("<c><v>1</v></c>", 100) + "</row>", 10, "</sheetData></worksheet>"});
  Parts.push_back({"xl/worksheets/sheet2.xml", "<worksheet " + CraftNs + "><sheetData/></worksheet>", "", 0, ""});
  std::ofstream(Path, std::ios::binary) << CraftZip(Parts);
  const std::unique_ptr<TqxXlsxBook> Read = TqxXlsxBook::ReadFile(Path, TqxXlsxKeep::Layout);

  std::unique_ptr<TqxWorkbook> Book;
  std::string Said;
  int AskedAtClick = 0, Asked = 0;
  qint64 EndedAfterClickMs = -1;
  {
    TqxCountingWaitBox Wait(Path);
    Wait.Box().show();
    QElapsedTimer Clicked;
    // Nothing lets the events through before the making does, at its questions: the timer's
    // first turn comes then.
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
      if (Clicked.isValid() || Wait.Asked < 1 || !Wait.Box().isVisible()) return;
      for (QAbstractButton* B : Wait.Box().findChildren<QAbstractButton*>())
        if (B->text() == QStringLiteral("Cancelar")) {
          AskedAtClick = Wait.Asked;
          Clicked.start();
          B->click();
        }
    });
    Watch.start(0);
    try {
      Book = Read->MakeWorkbook(&Wait);
    } catch (const EqxWorkbookCancelled& E) {
      Said = E.Message();
    }
    if (Clicked.isValid()) EndedAfterClickMs = Clicked.elapsed();
    Asked = Wait.Asked;
  }
  std::filesystem::remove_all(Dir);
  ASSERT_EQ(AskedAtClick, 1) << "not clicked during the making's first question";
  EXPECT_EQ(Asked, 1);  // the question during which the user cancelled was its last
  EXPECT_LT(EndedAfterClickMs, 500);
  EXPECT_EQ(Book, nullptr);
  EXPECT_EQ(Said, "Leitura da planilha \"" + Path + "\" cancelada.");
  for (QWidget* W : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QProgressDialog*>(W) && W->isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
