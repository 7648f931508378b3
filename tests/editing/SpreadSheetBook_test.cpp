// Spreadsheet books: the book object, its window and frame, the sheet model and the page registry.
#include <QAction>
#include <QGuiApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <fstream>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTableView>

#include "../fixtures/TempFolderRuns.h"
#include "../fixtures/WorkbookWaitWatch.h"
#include "Book_Classes.h"
#include "EditingTestSupport.h"
#include "MessageManager.h"
#include "SpreadSheetBook.h"
#include "qxSheetModel.h"
#include "qxWorkbookFiles.h"
#include "qxWorkbookWaitBox.h"

namespace {

// Carries out pending deleteLater calls. These tests run no event loop that would do it, and
// processEvents alone does not deliver deferred deletions posted at the same loop level.
void SheetBookTestFlush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Counts "OL_RemoveObject" broadcasts and keeps the book they carried.
class SheetBookTestListener : public IMessageListener {
public:
  bool ReceiveMessage(TadvMessage& Msg) override {
    Books.push_back(Msg.GetParam(0));
    return true;
  }
  // Kept as integers, since a broadcast sent from a destructor leaves an address that may be
  // compared but not followed.
  std::vector<std::intptr_t> Books;
};

}  // namespace

TEST(SpreadSheetBook, NewBookHasOneSheetAndTheWindowCaption) {
  TSpreadSheetBook B;
  EXPECT_EQ(B.GetPageCount(), 1);
  EXPECT_EQ(B.GetActiveSheet().GetCaption(), "Folha 1");
  EXPECT_EQ(B.GetCaption(), " Planilha");
  // The last argument is the number of decimals shown, so 2.5 with 3 reads "2.500".
  B.GetActiveSheet().WriteNumber(1, 1, 2.5, 3);
  EXPECT_EQ(B.GetActiveSheet().GetDisplayText(1, 1), "2.500");  // by hand
  // (Row, Col) is the model's row Row - 1 and column Col - 1.
  B.GetActiveSheet().WriteText(2, 3, "x");
  const TqxSheetModel& M = B.Form()->Frame().Model();
  EXPECT_EQ(M.data(M.index(1, 2)).toString(), "x");
  EXPECT_EQ(M.data(M.index(0, 0)).toString(), "2.500");
}

TEST(SpreadSheetBook, AddSheetActivatesItAndRefusesADuplicate) {
  TSpreadSheetBook B;
  B.AddSheet("D");
  EXPECT_EQ(B.GetPageCount(), 2);
  EXPECT_EQ(B.GetActivePage(), 1);
  EXPECT_EQ(B.GetActiveSheet().GetCaption(), "D");
  EXPECT_EQ(B.Form()->Frame().Tabs().count(), 2);
  EXPECT_EQ(B.Form()->Frame().Tabs().tabText(1), "D");
  // Captions are compared without regard to case, so "d" clashes with "D"; the count below shows
  // that the refused sheet was not left behind.
  EXPECT_THROW(B.AddSheet("d"), Exception);
  EXPECT_EQ(B.GetPageCount(), 2);
  B.SetActivePage(0);
  EXPECT_EQ(B.GetActiveSheet().GetCaption(), "Folha 1");
}

TEST(SpreadSheetBook, ModelShowsFontsAlignmentAndTakesTypedCells) {
  TSpreadSheetBook B;
  TBaseSheet& S = B.GetActiveSheet();
  S.WriteTextBoldCentered(1, 1, true, "t");
  TqxSheetModel& M = B.Form()->Frame().Model();
  EXPECT_TRUE(M.data(M.index(0, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(M.data(M.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
  // Typed text that reads as a number is stored as one, so the sheet gives it back as a float;
  // "abc" below stays text. Model index (4, 1) is sheet cell (5, 2).
  EXPECT_TRUE(M.setData(M.index(4, 1), "1.25"));
  EXPECT_EQ(S.GetFloat(5, 2), 1.25);
  EXPECT_TRUE(M.setData(M.index(4, 2), "abc"));
  EXPECT_EQ(S.GetText(5, 3), "abc");
  // Writing far out grows the model.
  S.WriteText(500, 40, "longe");
  // Lower bounds, as the model may hold more rows and columns than the written cell needs.
  EXPECT_GE(M.rowCount(), 500);
  EXPECT_GE(M.columnCount(), 40);
  // Sections count from 0: 0 to 25 are A to Z, 26 is AA and 27 is AB.
  EXPECT_EQ(M.headerData(27, Qt::Horizontal).toString(), "AB");
  // Read-only has to show in both places: setData refuses the value, and the flags keep a view
  // from opening an editor.
  B.Form()->Frame().SetReadOnly(true);
  EXPECT_FALSE(M.setData(M.index(0, 0), "z"));
  EXPECT_FALSE(M.flags(M.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(SpreadSheetBook, UpdatesAreHeldUntilTheLastEnd) {
  TSpreadSheetBook B;
  {
    // The inner block ends the guard before the model is read; the 300 rows written under it must
    // be there by then.
    TBookUpdateGuard G(B);
    for (int R = 1; R <= 300; ++R) B.GetActiveSheet().WriteNumber(R, 1, R, 0);
  }
  const TqxSheetModel& M = B.Form()->Frame().Model();
  EXPECT_GE(M.rowCount(), 300);
  EXPECT_EQ(M.data(M.index(299, 0)).toString(), "300");
}

TEST(SpreadSheetBook, SelectionAndClipboard) {
  TSpreadSheetBook B;
  TBaseSheet& S = B.GetActiveSheet();
  S.WriteText(1, 1, "a");
  S.WriteNumber(1, 2, 2, 1);
  // The rectangle is left, top, right, bottom, counted from 0: {0, 0, 1, 0} is the first two cells
  // of the first row.
  S.SetSelection({0, 0, 1, 0});
  EXPECT_EQ(S.GetSelection(), (TqxSheetRect{0, 0, 1, 0}));
  S.Copy();
  // Copying takes the text as displayed, "2.0" and not "2", with a tab between cells and a line
  // end after the row.
  EXPECT_EQ(QApplication::clipboard()->text(), "a\t2.0\n");
  S.SetSelection({3, 4, 3, 4});
  S.Paste();
  // The paste starts at column 3, row 4 counted from 0, which is sheet cell (5, 4), row first.
  EXPECT_EQ(S.GetText(5, 4), "a");
  EXPECT_EQ(S.GetActiveText(), "a");
}

// A selection dragged below the book's sheet, the pointer held there, goes on to the last row.
TEST(SpreadSheetBook, SelectionDraggedBelowTheSheetGoesOnToItsLastRow) {
  TSpreadSheetBook B;
  TSpreadSheetBookForm& F = *B.Form();
  // Kept small so that the last row starts out of view and the drag has to scroll to reach it.
  F.resize(320, 200);
  F.show();
  // The positions taken below come from the view's layout, so the window must be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F));
  QTableView& V = F.Frame().View();
  const QAbstractItemModel& M = *V.model();
  const int LastRow = M.rowCount() - 1;
  // Twenty pixels under the viewport, in line with column 1, so the selection grows downwards and
  // stays in that column.
  const QPoint Below(V.visualRect(M.index(2, 1)).center().x(), V.viewport()->height() + 20);
  ASSERT_TRUE(qxfix::HoldDragOutside(V, M.index(2, 1), Below, M.index(LastRow, 1)));
  // Rows 2 to LastRow of one column are LastRow - 2 + 1 cells; with LastRow = 99 that would be 98.
  EXPECT_EQ(V.selectionModel()->selectedIndexes().size(), LastRow - 1);
  EXPECT_TRUE(V.viewport()->rect().contains(V.visualRect(M.index(LastRow, 1))));
  // Ends the drag, so that the button is not left pressed when the window goes away.
  QTest::mouseRelease(V.viewport(), Qt::LeftButton, {}, Below);
}

TEST(SpreadSheetBook, PopupMenuItemsInOrder) {
  TSpreadSheetBook B;
  QStringList Items;
  // Separators are listed as "-", so the comparison covers the grouping as well as the order of
  // the items.
  for (QAction* A : B.Form()->Frame().Menu().actions()) Items << (A->isSeparator() ? "-" : A->text());
  EXPECT_EQ(Items, (QStringList{"&Copiar Seleção", "Copiar T&udo", "C&olar", "&Recortar", "-", "&Abrir ...",
                                "&Salvar ...", "-", "Formatar Células ...", "-", "&Destruir Planilha ao Fechar",
                                "Sempre no &Topo"}));
  EXPECT_TRUE(B.Form()->Frame().DestroyOnClose());
  // The single-sheet frame has no entry for copying everything, for destroying on close or for
  // staying on top.
  TSpreadSheetFrame Single;
  Items.clear();
  for (QAction* A : Single.Menu().actions()) Items << (A->isSeparator() ? "-" : A->text());
  EXPECT_EQ(Items, (QStringList{"&Copiar", "C&olar", "&Recortar", "-", "&Abrir ...", "&Salvar ...", "-",
                                "Formatar Células ..."}));
}

TEST(SpreadSheetBook, ClosingWithDestroyCheckedFreesBookAndWindow) {
  TMessageManager& Bus = GetMessageManager();
  // The message bus is shared by the process, so the message may already be registered; a negative
  // id means that it is not.
  if (Bus.GetMessageId("OL_RemoveObject") < 0) Bus.RegisterMessage("OL_RemoveObject");
  SheetBookTestListener L;
  Bus.Subscribe(Bus.GetMessageId("OL_RemoveObject"), L);
  // Not held by a smart pointer: closing the window deletes the book, and an owner here would
  // delete it a second time.
  auto* B = new TSpreadSheetBook;
  QPointer<TSpreadSheetBookForm> Form = B->Form();
  B->Show(0);
  Form->close();
  // Without this the form could still be waiting for its deletion, and the QPointer, which turns
  // null when its object dies, would not be null yet.
  SheetBookTestFlush();
  EXPECT_TRUE(Form.isNull());
  ASSERT_EQ(L.Books.size(), 1u);  // the book's destructor ran
  EXPECT_EQ(L.Books[0], MessageParam(B));
}

TEST(SpreadSheetBook, ClosingWithDestroyUncheckedHides) {
  // Owned here, because with the option off the book outlives the closing of its window.
  auto B = std::make_unique<TSpreadSheetBook>();
  QPointer<TSpreadSheetBookForm> Form = B->Form();
  B->Show(0);
  // The option starts checked, so one trigger turns it off.
  for (QAction* A : Form->Frame().Menu().actions())
    if (A->text() == "&Destruir Planilha ao Fechar") A->trigger();
  EXPECT_FALSE(Form->Frame().DestroyOnClose());
  Form->close();
  // Any deletion that closing had posted is carried out here, so a form still alive afterwards was
  // really just hidden.
  SheetBookTestFlush();
  ASSERT_FALSE(Form.isNull());
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(B->Form(), Form.data());
  B.reset();  // the book frees its window
  EXPECT_TRUE(Form.isNull());
}

TEST(SpreadSheetBook, StayOnTopForATopLevelWindow) {
  TSpreadSheetBook B;
  B.Show(0);
  for (QAction* A : B.Form()->Frame().Menu().actions())
    if (A->text() == "Sempre no &Topo") A->trigger();
  // A top-level window stays above through its window flag; a book in the MDI area is tested by
  // the stacking order instead.
  EXPECT_TRUE(B.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(SpreadSheetBook, FilesOpenAndSaveThroughTheMenu) {
  const auto Dir = qxfix::NewFolder();
  qxfix::TScriptedChooser Chooser;
  qxfix::TChooserScope Scope(Chooser);
  TqxRecordingNotifier Notes;
  TqxNotifierScope NotesScope(Notes);
  TSpreadSheetBook B;
  TSpreadSheetBookFrame& F = B.Form()->Frame();
  B.GetActiveSheet().WriteTextBold(1, 1, true, "Pressão");
  B.AddSheet("Segunda");
  // AddSheet made "Segunda" the active sheet, so this number goes there and not to the first page.
  B.GetActiveSheet().WriteNumber(2, 2, 0.1, 2);
  // A name ending ".xls" is written as ".xlsx", and the message names the file written.
  Chooser.SaveFile = (Dir / "livro.xls").string();
  F.SaveFromMenu();
  ASSERT_EQ(Chooser.Asked.size(), 1u);
  EXPECT_EQ(Chooser.Asked[0].Title, "Salvamento");
  EXPECT_EQ(Chooser.Asked[0].Filter, "Planilha (*.xlsx)|*.xlsx");
  EXPECT_EQ(Chooser.Asked[0].DefaultExt, "xlsx");
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "Planilha gravada no formato .xlsx como " + (Dir / "livro.xlsx").string());
  // Opened into another book.
  TSpreadSheetBook C;
  Chooser.OpenFiles = {(Dir / "livro.xlsx").string()};
  C.Form()->Frame().OpenFromMenu();
  // The chooser keeps its earlier requests, so the last one is the request to open.
  EXPECT_EQ(Chooser.Asked.back().Title, "Leitura");
  EXPECT_EQ(Chooser.Asked.back().Filter, "Planilhas (*.xlsx *.xls *.XLSX *.XLS)|*.xlsx;*.xls;*.XLSX;*.XLS");
  // The new book had one sheet of its own; two pages now mean that the file's sheets replaced it
  // rather than being added to it.
  ASSERT_EQ(C.GetPageCount(), 2);
  EXPECT_EQ(C.GetActivePage(), 0);
  EXPECT_EQ(C.GetActiveSheet().GetText(1, 1), "Pressão");
  EXPECT_EQ(C.Form()->Frame().Tabs().tabText(1), "Segunda");
  C.SetActivePage(1);
  // The two decimals were saved along with the number: 0.1 comes back as "0.10".
  EXPECT_EQ(C.GetActiveSheet().GetDisplayText(2, 2), "0.10");
}

TEST(SpreadSheetBook, BadFilesLeaveTheBookAsItWas) {
  const auto Dir = qxfix::NewFolder();
  qxfix::TScriptedChooser Chooser;
  qxfix::TChooserScope Scope(Chooser);
  TqxRecordingNotifier Notes;
  TqxNotifierScope NotesScope(Notes);
  TSpreadSheetBook B;
  B.GetActiveSheet().WriteText(1, 1, "antes");
  // A text file named ".xls", and a ".xlsx" cut short: the window's own message, with the reader's reason.
  const std::string Text = (Dir / "texto.xls").string();
  { std::ofstream(Text) << "não é planilha\n"; }
  // A sound workbook is written first and then cut to half its bytes. A zip file keeps its
  // directory at the end, so the cut copy is no longer recognised as one.
  TqxWorkbook W;
  W.AddSheet("X");
  W.Sheet(0).SetText(0, 0, "y");
  SaveXlsxFile(W, (Dir / "bom.xlsx").string());
  std::string Bytes;
  {
    std::ifstream In(Dir / "bom.xlsx", std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  const std::string Cut = (Dir / "cortado.xlsx").string();
  { std::ofstream(Cut, std::ios::binary) << Bytes.substr(0, Bytes.size() / 2); }
  // A workbook of more cells than a sheet window holds (20,001 rows of 50 numbers): the reader's
  // own message.
  const std::string Large = (Dir / "enorme.xlsx").string();
  {
    using namespace qxcraft;
    // One row of 50 cells repeated 20,001 times makes 1,000,050 cells, just over the million;
    // 20,000 rows would make exactly a million.
    std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
    Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                     "<row>" + CraftRepeat("<c><v>1</v></c>", 50) + "</row>", 20001, "</sheetData></worksheet>"});
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is opened.
    std::ofstream(Large, std::ios::binary) << CraftZip(Parts);
  }
  const std::pair<std::string, std::string> Cases[] = {
      {Text, "Arquivo Inválido: " + Text + " (formato de planilha desconhecido)"},
      {Cut, "Arquivo Inválido: " + Cut + " (não é um arquivo zip)"},
      {Large, "A planilha \"" + Large + "\" é grande demais para ser mostrada (mais de 1 milhão de células)."}};
  for (const auto& [File, Message] : Cases) {
    // Cleared for each file, so that the single notice expected below belongs to this case.
    Notes.Clear();
    Chooser.OpenFiles = {File};
    B.Form()->Frame().OpenFromMenu();
    ASSERT_EQ(Notes.Notices().size(), 1u);
    EXPECT_EQ(Notes.Notices()[0].Text, Message);
    EXPECT_EQ(B.GetPageCount(), 1);
    EXPECT_EQ(B.GetActiveSheet().GetText(1, 1), "antes");
  }
  // A file that cannot be written.
  Notes.Clear();
  // The folder "sem" is never created, so the file cannot be opened for writing.
  Chooser.SaveFile = (Dir / "sem" / "pasta.xlsx").string();
  B.Form()->Frame().SaveFromMenu();
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "Não foi possível gravar o arquivo " + *Chooser.SaveFile);
  EXPECT_EQ(B.GetActiveSheet().GetText(1, 1), "antes");
}

TEST(SpreadSheetBook, PagesRegistry) {
  RegisterSheetPages();
  // Registering again must not add entries: the factory still has two names, in the order of
  // registration.
  RegisterSheetPages();
  const auto& Names = GetPagesFactory().Names();
  ASSERT_EQ(Names.size(), 2u);
  EXPECT_EQ(Names[0], "sheet book");
  EXPECT_EQ(Names[1], "sheet");
  // The pages' frames become children of this widget, which deletes them at the end of the test.
  QWidget Owner;
  IPage* Book = GetPagesFactory().Find("sheet book")->CreatePage(&Owner);
  IPage* Single = GetPagesFactory().Find("sheet")->CreatePage(&Owner);
  EXPECT_NE(dynamic_cast<TSpreadSheetBookFrame*>(Book->GetFrame()), nullptr);
  EXPECT_NE(dynamic_cast<TSpreadSheetFrame*>(Single->GetFrame()), nullptr);
  EXPECT_EQ(Book->GetFrame()->parent(), &Owner);
  // The text is written through the page interface and read back below from the frame's sheet; the
  // cast there works because the page object is the frame itself.
  auto* Page = dynamic_cast<ISheetBookPage*>(Book);
  ASSERT_NE(Page, nullptr);
  Page->WriteText(1, 2, "w");
  EXPECT_EQ(dynamic_cast<TSpreadSheetBookFrame*>(Book)->Sheet().GetText(1, 2), "w");
}

TEST(SpreadSheetBook, FormatDialogStylesTheSelection) {
  TSpreadSheetBook B;
  TBaseSheet& S = B.GetActiveSheet();
  S.WriteNumber(1, 1, 3.14159, 2);
  S.WriteText(2, 1, "b");
  // Set up before the dialog is shown, because ShowFormatDialog does not return until the dialog
  // has closed.
  qxfix::OnNextModal([](QDialog& D) {
    EXPECT_EQ(D.windowTitle(), "Formatar Células");
    EXPECT_LE(D.minimumSizeHint().width(), 1280);
    EXPECT_LE(D.minimumSizeHint().height(), 720);
    qxfix::Child<QCheckBox>(D, "cbNegrito")->setChecked(true);
    qxfix::Child<QSpinBox>(D, "seDecimais")->setValue(4);
    D.accept();
  });
  // Column 0, rows 0 to 1: both cells written above, so the number takes the decimals and the text
  // the bold font.
  S.ShowFormatDialog({0, 0, 0, 1});
  // Getting 3.1416 and not 3.1400 shows that the two decimals given at first limited the display,
  // not the stored value.
  EXPECT_EQ(S.GetDisplayText(1, 1), "3.1416");  // by hand: four decimals
  const TqxSheetModel& M = B.Form()->Frame().Model();
  EXPECT_TRUE(M.data(M.index(1, 0), Qt::FontRole).value<QFont>().bold());
}

// Opening a workbook that takes seconds to read: the wait box "Lendo a planilha <file> ..." comes
// up after half a second, and its "Cancelar" stops the reading: the book stays as it was, no
// message, nothing left in the temporary folder.
TEST(SpreadSheetBook, SlowWorkbookReadingShowsAWaitBoxThatCancels) {
  const auto Dir = qxfix::NewFolder();
  const std::string Slow = (Dir / "lenta.xlsx").string();
  qxfix::WriteSlowXlsx(Slow);
  qxfix::TScriptedChooser Chooser;
  qxfix::TChooserScope Scope(Chooser);
  TqxRecordingNotifier Notes;
  TqxNotifierScope NotesScope(Notes);
  struct THook {
    // The earlier hook is put back by the destructor, so it returns even if the test ends early,
    // and later tests do not get the wait box.
    TqxWorkbookWaitHook Previous = SetWorkbookWaitHook(TqxWorkbookWaitBox::Hook());  // as the program has it
    ~THook() { SetWorkbookWaitHook(std::move(Previous)); }
  } Hook;
  TSpreadSheetBook B;
  B.GetActiveSheet().WriteText(1, 1, "antes");
  // Taken before the reading starts, to be compared with the entries left after the cancel.
  const std::set<std::string> Temp = qxfix::PrivateTempEntries();
  Chooser.OpenFiles = {Slow};
  // Must exist before the menu call, which does not return until the reading has ended; the click
  // on the button has to happen during that call.
  qxfix::TCancelWhenBoxShows Watch;
  B.Form()->Frame().OpenFromMenu();
  EXPECT_TRUE(Watch.Clicked);
  EXPECT_GE(Watch.ShownAfterMs, TqxWorkbookWaitBox::ShowAfterMs);
  EXPECT_EQ(Watch.Label, "Lendo a planilha lenta.xlsx ...");
  EXPECT_TRUE(Notes.Notices().empty());
  EXPECT_EQ(B.GetPageCount(), 1);
  EXPECT_EQ(B.GetActiveSheet().GetText(1, 1), "antes");
  EXPECT_EQ(B.GetActiveSheet().GetText(1, 2), "");
  EXPECT_EQ(qxfix::PrivateTempEntries(), Temp);
  // A cancelled reading must also take back any wait cursor it had set.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A run killed while it saved a workbook left its private folder with the scratch files; the
// next save of a workbook removes it.
TEST(SpreadSheetBook, SaveRemovesTheFolderAKilledRunLeft) {
  const qxfix::TPrivateTempRoot Root;
  ASSERT_TRUE(Root.Made());
  const std::string Killed = qxfix::FolderOfKilledRun();
  ASSERT_FALSE(Killed.empty());
  // Checks that the leftovers are really there, since their absence after the save would otherwise
  // prove nothing.
  ASSERT_TRUE(std::filesystem::exists(Killed + "qxlivro1.xlsx"));
  const auto Dir = qxfix::NewFolder();
  qxfix::TScriptedChooser Chooser;
  qxfix::TChooserScope Scope(Chooser);
  TSpreadSheetBook B;
  B.GetActiveSheet().WriteText(1, 1, "x");
  Chooser.SaveFile = (Dir / "salvo.xlsx").string();
  B.Form()->Frame().SaveFromMenu();
  EXPECT_TRUE(std::filesystem::exists(*Chooser.SaveFile));
  EXPECT_FALSE(std::filesystem::exists(Killed));
  // The folder of the running process has to survive the cleaning that removes the killed run's.
  EXPECT_TRUE(std::filesystem::is_directory(GetTempDirWithSlash()));
}

// A book written by another program with formulas: opened, its refusal or its formulas as the
// reader left them; saved over an earlier file, what cannot be kept (formas.xlsx's array
// formula, fixtures/workbook/make_escritores.py) is said while the earlier file still stands,
// and the formulas that can are in the file written.
TEST(SpreadSheetBook, ASaveSaysWhatFormulasItCannotKeepBeforeWriting) {
  const auto Dir = qxfix::NewFolder();
  qxfix::TScriptedChooser Chooser;
  qxfix::TChooserScope Scope(Chooser);
  // Records each message with the bytes of the target file at that moment.
  struct TNotes : IqxNotifier {
    std::string Target;
    std::vector<std::pair<std::string, std::string>> Said;
    // Reads the target when the message arrives: "antes" next to a message proves that the file
    // had not been overwritten yet.
    void Note(const std::string& Text) {
      std::ifstream In(Target, std::ios::binary);
      Said.push_back({Text, std::string(std::istreambuf_iterator<char>(In), {})});
    }
    // The three kinds of message are recorded alike, so the test checks the wording and the
    // moment, not the severity.
    void info(const std::string& T) override { Note(T); }
    void warning(const std::string& T) override { Note(T); }
    void error(const std::string& T) override { Note(T); }
  } Notes;
  TqxNotifierScope NotesScope(Notes);
  Notes.Target = (Dir / "salvo.xlsx").string();
  { std::ofstream(Notes.Target) << "antes"; }
  TSpreadSheetBook B;
  Chooser.OpenFiles = {(std::filesystem::path(QX_FIXTURES_DIR) / "workbook" / "formas.xlsx").string()};
  B.Form()->Frame().OpenFromMenu();
  // Opening says nothing about the formula that cannot be kept; that message belongs to the save.
  ASSERT_TRUE(Notes.Said.empty());
  EXPECT_EQ(B.GetActiveSheet().GetFloat(4, 2), 30);  // B4, its formula's value
  Chooser.SaveFile = Notes.Target;
  B.Form()->Frame().SaveFromMenu();
  ASSERT_EQ(Notes.Said.size(), 1u);
  EXPECT_EQ(Notes.Said[0].first, "A fórmula da célula C6 da folha Dados não será gravada (só o seu valor).");
  EXPECT_EQ(Notes.Said[0].second, "antes");
  // Read back from disk, with cells counted from 0: Find(4, 1) is B5 and Find(5, 2) is C6.
  const auto Saved = LoadWorkbookFile(Notes.Target);
  EXPECT_EQ(Saved->Sheet(0).Find(4, 1)->Formula, "A5*2+$A$4");  // B5, a shared formula written out
  EXPECT_EQ(Saved->Sheet(0).Find(5, 2)->Number, 66);              // C6 keeps its value
  // A cell the reader refuses: the window's message with the reader's reason.
  const std::string Bad = (Dir / "ruim.xlsx").string();
  {
    using namespace qxcraft;
    std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
    Parts.push_back({"xl/worksheets/sheet1.xml",
                     "<worksheet " + CraftNs + "><sheetData><row r=\"5\"><c r=\"B5\"><v>1,2.3</v></c></row></sheetData></worksheet>",
                     "", 0, ""});
    std::ofstream(Bad, std::ios::binary) << CraftZip(Parts);
  }
  // Drops the message of the save, so that the one counted below comes from opening the bad file.
  Notes.Said.clear();
  Chooser.OpenFiles = {Bad};
  B.Form()->Frame().OpenFromMenu();
  ASSERT_EQ(Notes.Said.size(), 1u);
  EXPECT_EQ(Notes.Said[0].first, "Arquivo Inválido: " + Bad + " (número inválido na célula B5 da folha S1: \"1,2.3\")");
}
