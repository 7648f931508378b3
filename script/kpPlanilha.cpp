/*
 * Puts a one-sheet workbook behind a table window and lets scripts fill, read, load, save and
 * print it. The window and its wrapper point at each other: menu and key commands go from window
 * to wrapper, and the wrapper works on the window's sheet and then tells the model what changed,
 * so that the table repaints. Wrapper calls count rows and columns from 1, while the sheet, the
 * selection and the model count from 0; Find, At and Changed do the conversion for single cells.
 * Whichever of the two objects is destroyed first clears the links and deletes the other.
 */
#include "kpPlanilha.h"

#include <fstream>
#include <iterator>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include "MessageManager.h"
#include "qxGuard.h"
#include "SpreadSheetBook.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxNotifier.h"
#include "psBase.h"
#include "qxNumText.h"
#include "qxPrompts.h"
#include "qxSafeSave.h"
#include "qxSheetModel.h"
#include "qxSheetView.h"
#include "qxVec.h"
#include "BaseSpreadSheetBook.h"
#include "qxWaitCursor.h"
#include "qxWorkbookFiles.h"

namespace {

// The window travels in the message as its address turned into an integer; the message id is
// looked up by name at each call.
void kpPlanilhaBroadcast(const char* Name, const void* Form) {
  TMessageManager& M = GetMessageManager();
  M.Broadcast(M.RegisterOrGetMessageId(Name), {reinterpret_cast<std::intptr_t>(Form)});
}

// B must be given in capitals, since only A is folded. Just the ASCII letters a to z change ('t',
// 116, becomes 'T', 84), so the bytes of accented UTF-8 letters stay as they are.
bool kpPlanilhaSameText(const std::string& A, const char* B) {
  std::string U;
  for (char C : A) U += (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
  return U == B;
}

// The length test comes first because Size - 4 would wrap round on a shorter name and make substr
// throw. "a.txt" gives ".txt", folded to ".TXT".
bool kpPlanilhaEndsWithTxt(const std::string& Name) {
  return Name.size() >= 4 && kpPlanilhaSameText(Name.substr(Name.size() - 4), ".TXT");
}

const char* const kpPlanilhaSaveFilter = "Texto (*.TXT)|*.TXT|Planilha (*.xlsx)|*.xlsx";
// Both cases are listed so that names in capitals also match where file names are case-sensitive.
const char* const kpPlanilhaLoadFilter =
    "Texto (*.TXT)|*.TXT|Planilhas (*.xlsx *.xls *.XLSX *.XLS)|*.xlsx;*.xls;*.XLSX;*.XLS";

}  // namespace

// ---- The window ----------------------------------------------------------------------------

TfoPlanilha::TfoPlanilha() : QWidget(nullptr) {
  setWindowTitle(QStringLiteral(" Planilha"));
  resize(502, 249);
  // Sheet() is the book's sheet 0, so this sheet has to exist before anything asks for it.
  FBook.AddSheet("Planilha1");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  FView = new QTableView(this);
  FModel = new TqxSheetModel(FBook, this);
  FView->setModel(FModel);
  FView->setItemDelegate(new TqxSheetNumberDelegate(FView));
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter sees the table's key presses before the table does; eventFilter relies on it for
  // the Ctrl commands.
  FView->installEventFilter(this);
  Layout->addWidget(FView);

  FMenu = new QMenu(this);
  // Returns the action so that the checkable entries can be kept. The handlers test Planilha when
  // triggered, because the wrapper links itself only after this constructor has ended.
  auto Add = [this](const char* Text, auto Fn) {
    QAction* A = FMenu->addAction(QString::fromUtf8(Text));
    connect(A, &QAction::triggered, this, Fn);
    return A;
  };
  Add("&Copiar", [this]() {
    if (Planilha) Planilha->Copy();
  });
  Add("C&olar", [this]() {
    if (Planilha) Planilha->Paste();
  });
  Add("&Recortar", [this]() {
    if (Planilha) Planilha->Cut();
  });
  FMenu->addSeparator();
  Add("&Abrir ...", [this]() { OpenFromMenu(); });
  Add("&Salvar ...", [this]() { SaveFromMenu(); });
  FMenu->addSeparator();
  FDestroy = Add("&Destruir Planilha ao Fechar", [this]() { DestroyOnClose = FDestroy->isChecked(); });
  FDestroy->setCheckable(true);
  // setChecked does not emit triggered, so the handler does not run here: this initial state and
  // the initial value of DestroyOnClose must be kept equal by hand.
  FDestroy->setChecked(true);
  FTop = Add("Sempre no &Topo", [this]() {
    const bool Visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, FTop->isChecked());
    if (Visible) show();  // changing the flags hides a window
  });
  FTop->setCheckable(true);
  FMenu->addSeparator();
  Add("&Imprimir ...", [this]() { PrintFromMenu(); });
  connect(FView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& P) { FMenu->popup(FView->viewport()->mapToGlobal(P)); });
}

TfoPlanilha::~TfoPlanilha() {
  // The window goes first (closed by the user, or at program end): its wrapper goes with it.
  if (TPlanilha* P = Planilha) {
    // Both links are cut before the delete; otherwise the wrapper's destructor would find Form set
    // and delete this window a second time.
    Planilha = nullptr;
    P->Form = nullptr;
    delete P;
  }
}

// Gives one rectangle around whatever is selected: with only (0,0) and (2,3) selected, the result
// is rows 0 to 2 and columns 0 to 3, unselected cells included. With no selection and no current
// cell it is the single cell (0,0), so callers get at least one cell.
TqxCellRange TfoPlanilha::Selection() const {
  const QModelIndexList Sel = FView->selectionModel()->selectedIndexes();
  QModelIndex Cur = FView->currentIndex();
  if (Sel.isEmpty()) {
    const int R = Cur.isValid() ? Cur.row() : 0, C = Cur.isValid() ? Cur.column() : 0;
    return TqxCellRange{R, C, R, C};
  }
  TqxCellRange Range{Sel.front().row(), Sel.front().column(), Sel.front().row(), Sel.front().column()};
  for (const QModelIndex& I : Sel) {
    Range.Row1 = std::min(Range.Row1, I.row());
    Range.Col1 = std::min(Range.Col1, I.column());
    Range.Row2 = std::max(Range.Row2, I.row());
    Range.Col2 = std::max(Range.Col2, I.column());
  }
  return Range;
}

void TfoPlanilha::OpenFromMenu() {
  const auto Files = GetFileChooser().ChooseFilesToOpen("Leitura", kpPlanilhaLoadFilter, "");
  // The wrapper is tested after the chooser has closed, just before it is used. Only the first
  // chosen file is read.
  if (Files.empty() || !Planilha) return;
  RunGuarded([&] {
    TWaitCursorGuard Wait;
    Planilha->LoadFromFile(Files.front());
  });
}

void TfoPlanilha::SaveFromMenu() {
  const auto File = GetFileChooser().ChooseFileToSave("Salvamento", kpPlanilhaSaveFilter, "", "TXT");
  if (!File || !Planilha) return;
  // The chooser gives the name only: a ".txt" name is text, any other a workbook.
  const bool Text = kpPlanilhaEndsWithTxt(*File);
  RunGuarded([&] {
    Planilha->SaveToFile(*File, Text ? "TXT" : "XLSX");
    // A workbook may be written under another name than the one chosen (".xls" becomes ".xlsx"),
    // so the user is told the real one.
    if (!Text && Planilha->FileName() != *File) GetNotifier().info(qxSheetWrittenAs + Planilha->FileName());
  });
}

void TfoPlanilha::PrintFromMenu() {
  if (!Planilha) return;
  RunGuarded([&] {
    Planilha->Print(true);
  });
}

void TfoPlanilha::closeEvent(QCloseEvent* Event) {
  if (DestroyOnClose) {
    // Sent while the window is still whole. The delete itself waits for the event loop, as the
    // window is still inside its own event handler here.
    kpPlanilhaBroadcast("WINMANAGER_REMOVE", this);
    Event->accept();
    deleteLater();
    return;
  }
  Event->accept();  // hidden only; the wrapper stays usable
}

bool TfoPlanilha::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FView && Event->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(Event);
    // The keypad flag is masked out so that it cannot spoil the comparison with Ctrl alone.
    const Qt::KeyboardModifiers Mods = K->modifiers() & ~Qt::KeypadModifier;
    const int Key = K->key();
    const bool Letter = Key == Qt::Key_C || Key == Qt::Key_P || Key == Qt::Key_V || Key == Qt::Key_X;
    if (Letter && Mods == Qt::ControlModifier) {
      if (Planilha) {
        RunGuarded([&] {
          if (Key == Qt::Key_C) Planilha->Copy();
          else if (Key == Qt::Key_V) Planilha->Paste();
          else if (Key == Qt::Key_X) Planilha->Cut();
          else Planilha->Print(true);
        });
      }
      // Taking the event keeps the table from also acting on it; its own Ctrl+C would put just the
      // current cell on the clipboard.
      return true;
    }
    // Only Ctrl alone makes these commands; with other modifiers the letters do nothing.
    if (Letter && (Mods & Qt::ControlModifier)) return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

// ---- The wrapper ---------------------------------------------------------------------------

TPlanilha::TPlanilha() : Form(new TfoPlanilha) {
  // The link is set before the window is announced, so a receiver of WINMANAGER_ADD already finds
  // its wrapper.
  Form->Planilha = this;
  kpPlanilhaBroadcast("WINMANAGER_ADD", Form);
}

TPlanilha::~TPlanilha() {
  // Goes out before the window is deleted. The links are then cleared in the mirror order of the
  // window's destructor, which finds Planilha null and does not delete this object again.
  kpPlanilhaBroadcast("WINMANAGER_REMOVE", Form);
  if (TfoPlanilha* F = Form) {
    Form = nullptr;
    F->Planilha = nullptr;
    delete F;
  }
  // Whoever still holds the handle finds it ended.
  if (Handle) ObjectHandles::Invalidate(Handle);
}

// The gate to the window for the sheet operations: once the window has gone they raise an
// Exception instead of following a null pointer.
TfoPlanilha& TPlanilha::CheckedForm() const {
  if (!Form) throw Exception("Objeto inválido ou já liberado");
  return *Form;
}

// Returns a reference to the one shared function, so assigning to the result installs the hook and
// assigning an empty function restores real printing.
std::function<void(TPlanilha&, bool)>& TPlanilha::PrintHook() {
  static std::function<void(TPlanilha&, bool)> Hook;
  return Hook;
}

// Gives null where the sheet holds no cell, which the readers below turn into 0 or an empty text.
// Unlike At, it leaves FMaxRow and FMaxCol alone.
const TqxCell* TPlanilha::Find(int Row, int Col) const { return Sheet().Find(Row - 1, Col - 1); }

// For writing. The limits grow to take in the cell: after SetMaxRow(10), a write in row 12 makes
// FMaxRow 12. It does not notify the model; the caller does that through Changed once the cell is
// complete.
TqxCell& TPlanilha::At(int Row, int Col) {
  TqxCell& C = Sheet().At(Row - 1, Col - 1);
  if (Row > FMaxRow) FMaxRow = Row;
  if (Col > FMaxCol) FMaxCol = Col;
  return C;
}

void TPlanilha::Changed(int Row, int Col) { CheckedForm().Model().CellsChanged({Row - 1, Col - 1, Row - 1, Col - 1}); }

void TPlanilha::Show() {
  TfoPlanilha& F = CheckedForm();
  F.move(100, 100);
  F.show();
  F.raise();
}

void TPlanilha::Copy() {
  TfoPlanilha& F = CheckedForm();
  QGuiApplication::clipboard()->setText(QString::fromStdString(WorksheetRangeText(F.Sheet(), F.Selection())));
}

void TPlanilha::Cut() {
  // The copy must come first, as the text is taken from the cells erased below.
  Copy();
  TfoPlanilha& F = CheckedForm();
  const TqxCellRange R = F.Selection();
  for (int Row = R.Row1; Row <= R.Row2; ++Row)
    for (int Col = R.Col1; Col <= R.Col2; ++Col) F.Sheet().Erase(Row, Col);
  F.Model().CellsChanged(R);
}

void TPlanilha::Paste() {
  TfoPlanilha& F = CheckedForm();
  const TqxCellRange Sel = F.Selection();
  const std::string Text = QGuiApplication::clipboard()->text().toStdString();
  // With no text on the clipboard the sheet stays untouched. Otherwise the paste starts at the
  // selection's top left cell, and the range reported to the model is the one actually filled, not
  // the selection.
  if (Text.empty()) return;
  const TqxCellRange R = PasteWorksheetText(F.Sheet(), Sel.Row1, Sel.Col1, Text);
  F.Model().CellsChanged(R);
}

// FMaxRow, FMaxCol and the file name survive a clear.
void TPlanilha::Clear() {
  TfoPlanilha& F = CheckedForm();
  F.Sheet().Clear();
  F.Model().Reset();
}

// Covers the rectangle from cell (1,1) to the last used row and column, gaps as empty cells. Texts
// are escaped, since a "<" in a cell would otherwise be read as markup.
std::string TPlanilha::HtmlTable() const {
  auto Esc = [](const std::string& S) { return QString::fromStdString(S).toHtmlEscaped().toStdString(); };
  std::string H = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">";
  const int Rows = LastRow(), Cols = Sheet().UsedColCount();
  for (int R = 1; R <= Rows; ++R) {
    H += "<tr>";
    for (int C = 1; C <= Cols; ++C) H += "<td>" + Esc(GetText(R, C)) + "</td>";
    H += "</tr>";
  }
  return H + "</table>";
}

void TPlanilha::Print(bool Interactive) {
  // Called for its check alone, so that a wrapper without a window raises before the hook or the
  // printer is reached.
  CheckedForm();
  if (PrintHook()) {
    PrintHook()(*this, Interactive);
    return;
  }
  QPrinter Printer;
  if (Interactive) {
    QPrintDialog Dialog(&Printer, Form);
    if (Dialog.exec() != QDialog::Accepted) return;
  }
  QTextDocument Doc;
  Doc.setHtml(QString::fromStdString(HtmlTable()));
  Doc.print(&Printer);
}

void TPlanilha::LoadFromFile(const std::string& FileName) {
  TfoPlanilha& F = CheckedForm();
  const std::string Fail = "Não foi possível ler o arquivo " + FileName;
  std::string Bytes;
  {
    std::ifstream In(FileName, std::ios::binary);
    if (!In) throw Exception(Fail);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    if (In.bad()) throw Exception(Fail);
  }
  // Read aside first: a file that cannot be read leaves the cells as they were.
  TqxWorksheet Loaded(F.Sheet().Caption());
  // The first bytes decide the format, not the file's extension. What matches neither signature is
  // read as tab-separated text, and an empty file gives an empty sheet.
  const bool Zip = Bytes.size() >= 4 && Bytes.compare(0, 4, "PK\x03\x04", 4) == 0;
  const bool Compound = Bytes.size() >= 8 && Bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0;
  try {
    if (Zip || Compound) {
      std::unique_ptr<TqxWorkbook> Book = Zip ? ReadXlsxBytes(Bytes, FileName) : LoadXlsFile(FileName, qxWorkbookMaxWindowCells);
      if (!Book || Book->SheetCount() == 0) throw Exception(Fail);
      Loaded = Book->Sheet(Book->ActiveSheet());
      // The window's sheet keeps its own caption, not the one it had in the file.
      Loaded.SetCaptionUnchecked(F.Sheet().Caption());
      // The sheet leaves its book: formulas naming a sheet would name none.
      Loaded.DropFormulasIf(WorkbookFormulaNamesSheet);
    } else if (!Bytes.empty()) {
      PasteWorksheetText(Loaded, 0, 0, BytesToUtf8(Bytes));
    }
  } catch (const Exception& E) {
    throw Exception(Fail + " (" + E.Message() + ")");
  }
  F.Sheet() = std::move(Loaded);
  // The limits only grow here: a small file leaves them as they were.
  FMaxRow = std::max(FMaxRow, F.Sheet().UsedRowCount());
  FMaxCol = std::max(FMaxCol, F.Sheet().UsedColCount());
  F.Model().Reset();
  // Set last, so a failed load keeps the previous name.
  FFileName = FileName;
}

void TPlanilha::SaveToFile(const std::string& FileName, const std::string& Kind) {
  CheckedForm();
  if (kpPlanilhaSameText(Kind, "TXT")) {
    std::string T;
    // The column count is that of the whole sheet, so the lines have equal numbers of fields: with
    // 3 used columns each line has two tabs, even where its last cells are empty.
    const int Rows = LastRow(), Cols = Sheet().UsedColCount();
    for (int R = 1; R <= Rows; ++R) {
      for (int C = 1; C <= Cols; ++C) {
        if (C > 1) T += '\t';
        T += GetText(R, C);
      }
      T += "\r\n";
    }
    SaveFileSafely(FileName, T);
    FFileName = FileName;
    return;
  }
  // No maintained library writes the old binary format: workbooks are always ".xlsx".
  const std::string Written = WorkbookSaveName(FileName);
  // A warning only: the workbook is still written after it.
  if (const std::string Lost = WorkbookFormulasNotKeptMessage(CheckedForm().Book()); !Lost.empty())
    GetNotifier().warning(Lost);
  try {
    SaveXlsxFile(CheckedForm().Book(), Written);
  } catch (const Exception& E) {
    throw Exception("Não foi possível gravar o arquivo " + Written + " (" + E.Message() + ")");
  }
  FFileName = Written;
}

void TPlanilha::WriteText(int Row, int Col, const std::string& Text) {
  TqxCell& C = At(Row, Col);
  // Number and formula are cleared with the text so that the cell holds one kind of content; its
  // style stays.
  C.IsNumber = false;
  C.Number = 0;
  C.Text = Text;
  C.Formula.clear();
  Changed(Row, Col);
}

void TPlanilha::WriteTextCentered(int Row, int Col, const std::string& Text) {
  // The alignment goes first so that the Changed call in WriteText covers it too.
  At(Row, Col).Style.HAlign = TqxHAlign::Center;
  WriteText(Row, Col, Text);
}

void TPlanilha::WriteNumber(int Row, int Col, int Decimals, double Value) {
  // Checked before At, so a bad value neither creates the cell nor moves the limits. Decimals 2
  // gives the format "#.##".
  if (Decimals < 0 || Decimals > 255) throw ERangeError();
  TqxCell& C = At(Row, Col);
  if (Decimals > 0) C.Style.NumberFormat = "#." + std::string(static_cast<std::size_t>(Decimals), '#');
  C.IsNumber = true;
  C.Number = Value;
  C.Text.clear();
  C.Formula.clear();
  Changed(Row, Col);
}

void TPlanilha::WriteNumberCentered(int Row, int Col, double Value) {
  At(Row, Col).Style.HAlign = TqxHAlign::Center;
  // Passing 0 decimals keeps the number format the cell already has.
  WriteNumber(Row, Col, 0, Value);
}

void TPlanilha::SetCellFont(int Row, int Col, const std::string& FontName, int Size, int Color, bool Bold,
                            bool Italic, bool Underline) {
  if (Size < 0 || Size > 65535 || Color < 0) throw ERangeError();
  (void)Underline;  // the sheet's cell style has no underline
  TqxCell& C = At(Row, Col);
  C.Style.FontName = FontName;
  C.Style.FontSize = Size;
  const auto U = static_cast<std::uint32_t>(Color);
  // Red and blue swap places, green stays and the top byte is dropped: 0x00FF8040 gives 0x4080FF.
  C.Style.Color = ((U & 0xFFu) << 16) | (U & 0xFF00u) | ((U >> 16) & 0xFFu);  // $00BBGGRR to 0xRRGGBB
  C.Style.Bold = Bold;
  C.Style.Italic = Italic;
  Changed(Row, Col);
}

// A text that reads as a number counts as that number; other texts and absent cells give 0, so a
// caller cannot tell them from a real 0.
double TPlanilha::GetNumber(int Row, int Col) const {
  const TqxCell* C = Find(Row, Col);
  if (!C) return 0;
  if (C->IsNumber) return C->Number;
  double V = 0;
  return TryParseFloat(C->Text, V) ? V : 0;
}

std::string TPlanilha::GetText(int Row, int Col) const {
  const TqxCell* C = Find(Row, Col);
  return C ? CellDisplayText(*C) : std::string();
}

// The content rather than its display: a number comes back as its shortest text without the cell's
// format, where GetText gives it as shown.
std::string TPlanilha::GetEntry(int Row, int Col) const {
  const TqxCell* C = Find(Row, Col);
  if (!C) return {};
  return C->IsNumber ? ShortestFloatText(C->Number) : C->Text.str();
}

// Changes the limit only: cells beyond a smaller one are kept.
void TPlanilha::SetMaxRow(int N) {
  if (N < 1 || N > qxWorkbookMaxRows) throw ERangeError();
  CheckedForm();
  FMaxRow = N;
}

void TPlanilha::SetMaxCol(int N) {
  if (N < 1 || N > qxWorkbookMaxCols) throw ERangeError();
  CheckedForm();
  FMaxCol = N;
}

int TPlanilha::LastRow() const { return Sheet().UsedRowCount(); }

// Keys are 0-based (row, column) pairs, so column key 4 gives 5; a row without cells gives 0. The
// loop visits the cells of the whole sheet, so the cost grows with the sheet, not with the row.
int TPlanilha::LastCol(int Row) const {
  int Last = 0;
  for (const auto& [Key, Cell] : Sheet().Cells())
    if (Key.first == Row - 1) Last = std::max(Last, Key.second + 1);
  return Last;
}

// Both ends count: rows 3 to 7 give 5 elements, element 1 from row 3. Cells without a number enter
// as 0, not as missing values.
std::unique_ptr<TqxDFVec> TPlanilha::ColToVec(int Col, int FirstRow, int LastRow) const {
  CheckedForm();
  auto V = std::make_unique<TqxDFVec>(LastRow - FirstRow + 1);
  for (int I = 1; I <= V->GetLen(); ++I) V->Set(I, GetNumber(FirstRow + I - 1, Col));
  return V;
}

std::unique_ptr<TqxDFVec> TPlanilha::RowToVec(int Row, int FirstCol, int LastCol) const {
  CheckedForm();
  auto V = std::make_unique<TqxDFVec>(LastCol - FirstCol + 1);
  for (int I = 1; I <= V->GetLen(); ++I) V->Set(I, GetNumber(Row, FirstCol + I - 1));
  return V;
}

std::unique_ptr<TqxDFVec> TPlanilha::ColToVecToEnd(int Col, int FirstRow) const {
  const int Last = LastRow();
  // Stops at the first cell whose shown text is empty. From row 2 with rows 2 to 4 filled, R ends
  // at 5 and rows 2 to 4 are taken; if the first cell is already empty, the vector has length 0.
  int R = FirstRow;
  while (R <= Last && !GetText(R, Col).empty()) ++R;
  return ColToVec(Col, FirstRow, R - 1);
}

// Unlike the column form, this does not stop at a gap: it runs to the last cell held in the row,
// and empty cells between come out as 0.
std::unique_ptr<TqxDFVec> TPlanilha::RowToVecToEnd(int Row, int FirstCol) const {
  return RowToVec(Row, FirstCol, LastCol(Row));
}

// Missing values are skipped but keep their place: with FirstRow 5, element 3 belongs to row 7,
// and if it is missing that cell keeps what it held.
void TPlanilha::WriteVecInCol(const TqxVec& V, int Col, int FirstRow, int Decimals) {
  TfoPlanilha& F = CheckedForm();
  F.Model().BeginUpdate();
  try {
    double X = 0;
    for (int I = 1; I <= V.GetLen(); ++I)
      if (!V.IsMissValue(I, X)) WriteNumber(FirstRow + I - 1, Col, Decimals, X);
  } catch (...) {
    // BeginUpdate needs its EndUpdate on the failing path too; cells written before the error stay
    // written.
    F.Model().EndUpdate();
    throw;
  }
  F.Model().EndUpdate();
}

// The same along a row: with FirstCol 2, element 3 goes to column 4, and the update is closed
// whether or not a write throws.
void TPlanilha::WriteVecInRow(const TqxVec& V, int Row, int FirstCol, int Decimals) {
  TfoPlanilha& F = CheckedForm();
  F.Model().BeginUpdate();
  try {
    double X = 0;
    for (int I = 1; I <= V.GetLen(); ++I)
      if (!V.IsMissValue(I, X)) WriteNumber(Row, FirstCol + I - 1, Decimals, X);
  } catch (...) {
    F.Model().EndUpdate();
    throw;
  }
  F.Model().EndUpdate();
}
