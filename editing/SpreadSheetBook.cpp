/*
 * Shows a workbook in a Qt table, either as a bare frame or as a book with sheet tabs and a window
 * of its own. The frame holds the workbook, the model and view over it, and the TSheet through
 * which callers read, select and format cells. Changes to the workbook reach the screen through
 * LayoutChanged, which rebuilds spans, sizes and headers from the active sheet and is held back
 * between BeginUpdate and EndUpdate. The book and its form point at each other, and whichever is
 * destroyed first unbinds the other and deletes it.
 */
#include "SpreadSheetBook.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

#include "MessageManager.h"
#include "Principal.h"
#include "foFormatarCelulas.h"
#include "qxApplication.h"
#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxSheetModel.h"
#include "qxSheetView.h"
#include "qxWaitCursor.h"
#include "qxWinUtils.h"
#include "qxWorkbookFiles.h"

namespace {

std::string SpreadSheetStartDir() {
  // Without an application object the file choosers get an empty start directory.
  if (TqxApplication* App = ApplicationModule()) return App->LastDir;
  return {};
}

// The largest rectangle the format dialog styles cell by cell; past it only existing cells.
constexpr long long SpreadSheetMaxFormatCells = 100000;

}  // namespace

// ---- TSheet ---------------------------------------------------------------------------------------

TSheet::TSheet(TqxSheetFrameBase& Frame) : TqxWorkbookSheet(Frame.Workbook()), FFrame(Frame) {}

// The bounding rectangle, from 0, of everything selected: with B2 and D5 picked separately it is
// Left 1, Top 1, Right 3, Bottom 4, so unselected cells between them are included. With nothing
// selected it is the current cell, or the first cell when there is none.
TqxSheetRect TSheet::GetSelection() const {
  const QTableView& V = FFrame.View();
  const QItemSelection Sel = V.selectionModel() ? V.selectionModel()->selection() : QItemSelection();
  if (Sel.isEmpty()) {
    const QModelIndex C = V.currentIndex();
    const int Row = C.isValid() ? C.row() : 0, Col = C.isValid() ? C.column() : 0;
    return {Col, Row, Col, Row};
  }
  TqxSheetRect R{Sel.first().left(), Sel.first().top(), Sel.first().right(), Sel.first().bottom()};
  for (const QItemSelectionRange& S : Sel) {
    R.Left = std::min(R.Left, S.left());
    R.Top = std::min(R.Top, S.top());
    R.Right = std::max(R.Right, S.right());
    R.Bottom = std::max(R.Bottom, S.bottom());
  }
  return R;
}

void TSheet::SetSelection(const TqxSheetRect& Rect) {
  TqxWorkbookSheet::SetSelection(Rect);
  // Read back from the base class by its qualified name, because this class's own GetSelection
  // asks the view, which still shows the previous selection.
  const TqxSheetRect R = TqxWorkbookSheet::GetSelection();
  QTableView& V = FFrame.View();
  TqxSheetModel& M = FFrame.Model();
  M.CellsChanged({R.Bottom, R.Right, R.Bottom, R.Right});  // grows the model to hold it
  // NoUpdate moves the current cell and leaves the selection alone; the select call after it then
  // replaces the old selection with the whole rectangle.
  V.selectionModel()->setCurrentIndex(M.index(R.Top, R.Left), QItemSelectionModel::NoUpdate);
  V.selectionModel()->select(QItemSelection(M.index(R.Top, R.Left), M.index(R.Bottom, R.Right)),
                             QItemSelectionModel::ClearAndSelect);
}

std::string TSheet::GetActiveText() const {
  const QModelIndex C = FFrame.View().currentIndex();
  // The view counts from 0 and the sheet's text methods from 1, so a current index of (2, 2) reads
  // cell (3, 3). Without a current cell it is (1, 1).
  return GetDisplayText(C.isValid() ? C.row() + 1 : 1, C.isValid() ? C.column() + 1 : 1);
}

void TSheet::SetActiveText(const std::string& Text) {
  const QModelIndex C = FFrame.View().currentIndex();
  // The same shift and the same fallback to (1, 1) as in GetActiveText, so both work on one cell.
  WriteText(C.isValid() ? C.row() + 1 : 1, C.isValid() ? C.column() + 1 : 1, Text);
}

// Rect counts from 0 and includes both ends. The dialog opens with the style of the top left cell,
// or a default style when no cell exists there, and the style chosen replaces the whole style of
// each cell it is applied to, not only what the user altered.
void TSheet::ShowFormatDialog(const TqxSheetRect& Rect) {
  TqxWorksheet& S = Active();
  const TqxCell* First = S.Find(Rect.Top, Rect.Left);
  TfoFormatarCelulas D(First ? First->Style : TqxCellStyle(), &FFrame);
  if (D.exec() != QDialog::Accepted) return;
  const TqxCellStyle Chosen = D.Chosen();
  // Widened before multiplying, as a large selection passes the range of int: 100000 rows by 30000
  // columns are 3000000000 cells. A selection of 100 rows by 1000 columns is exactly at the limit
  // and is still styled cell by cell; one more column makes 100100 and takes the other branch.
  const long long Cells = static_cast<long long>(Rect.Bottom - Rect.Top + 1) * (Rect.Right - Rect.Left + 1);
  if (Cells <= SpreadSheetMaxFormatCells) {
    for (int R = Rect.Top; R <= Rect.Bottom; ++R)
      for (int C = Rect.Left; C <= Rect.Right; ++C) S.At(R, C).Style = Chosen;
  } else {
    // Walks the stored cells, keyed by row and then column, instead of the rectangle, so the work
    // depends on how many cells exist and not on how much is selected. Positions without a cell
    // stay unstyled.
    for (const auto& [Key, Cell] : S.Cells())
      if (Key.first >= Rect.Top && Key.first <= Rect.Bottom && Key.second >= Rect.Left && Key.second <= Rect.Right)
        S.At(Key.first, Key.second).Style = Chosen;
  }
  FFrame.LayoutChanged();
}

// Cell changes go straight to the model, while layout changes go through the frame, which ignores
// them as long as an update is open.
void TSheet::CellsChanged(const TqxCellRange& Range) { FFrame.Model().CellsChanged(Range); }
void TSheet::LayoutChanged() { FFrame.LayoutChanged(); }

std::string TSheet::ReadClipboard() const {
  return QGuiApplication::clipboard()->text().toStdString();
}

void TSheet::WriteClipboard(const std::string& Text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

// ---- TqxSheetFrameBase ---------------------------------------------------------------------------

TqxSheetFrameBase::TqxSheetFrameBase(QWidget* Parent) : QWidget(Parent) {
  // The workbook needs a sheet before anything is shown, since LayoutChanged reads the merges and
  // sizes of the active one.
  FWorkbook.AddSheet("Folha 1");
  FModel = new TqxSheetModel(FWorkbook, this);
  FView = new TqxSheetView(this);
  FView->setObjectName("SpreadSheet");
  FView->setModel(FModel);
  // Qt raises a section to its header's minimum size, so a minimum of 1 lets narrow columns and
  // low rows keep the size the sheet gives them.
  FView->horizontalHeader()->setMinimumSectionSize(1);
  FView->verticalHeader()->setMinimumSectionSize(1);
  FView->horizontalHeader()->setDefaultSectionSize(qxWorkbookDefaultColWidth);
  FView->verticalHeader()->setDefaultSectionSize(qxWorkbookDefaultRowHeight);
  FView->setWordWrap(false);
  FSheet = std::make_unique<TSheet>(*this);
  FMenu = new QMenu(this);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  L->addWidget(FView);
}

TqxSheetFrameBase::~TqxSheetFrameBase() = default;

// Slot may be null: the action then has no handler yet and the caller connects the returned one
// itself, as is done for the commands that go to Sheet(). Text is UTF-8, with '&' before the
// shortcut letter.
QAction* TqxSheetFrameBase::AddMenuItem(const char* Text, void (TqxSheetFrameBase::*Slot)()) {
  QAction* A = FMenu->addAction(QString::fromUtf8(Text));
  if (Slot) connect(A, &QAction::triggered, this, [this, Slot] { (this->*Slot)(); });
  return A;
}

void TqxSheetFrameBase::AddCommonMenuItems() {
  connect(AddMenuItem("C&olar", nullptr), &QAction::triggered, this, [this] { Sheet().Paste(); });
  connect(AddMenuItem("&Recortar", nullptr), &QAction::triggered, this, [this] { Sheet().Cut(); });
  FMenu->addSeparator();
  AddMenuItem("&Abrir ...", &TqxSheetFrameBase::OpenFromMenu);
  AddMenuItem("&Salvar ...", &TqxSheetFrameBase::SaveFromMenu);
  FMenu->addSeparator();
  AddMenuItem("Formatar Células ...", &TqxSheetFrameBase::FormatSelection);
}

// Reads into a separate workbook first, so a failure at any point of the reading leaves the
// current one untouched. Limit errors keep the reader's message alone; other file errors get the
// file's name and the reason in parentheses.
void TqxSheetFrameBase::LoadWorkbook(const std::string& FileName) {
  std::unique_ptr<TqxWorkbook> Loaded;
  try {
    Loaded = LoadWorkbookFile(FileName);
  } catch (const EqxWorkbookCancelled&) {
    // Passed on with its type unchanged, so that OpenFromMenu can tell a stopped reading from a
    // failed one.
    throw;
  } catch (const EqxWorkbookLimit& E) {
    // Too large or out of memory: the reader's message says so to the user.
    throw Exception(E.Message());
  } catch (const EqxWorkbookFile& E) {
    throw Exception(qxSheetInvalidFile + FileName + " (" + E.Message() + ")");
  }
  // Moved into the existing object, because the model and the TSheet were built on FWorkbook and
  // go on using it. The active sheet is set before LayoutChanged, which draws that sheet.
  FWorkbook = std::move(*Loaded);
  FWorkbook.SetActiveSheet(0);
  LayoutChanged();
}

// The warning about formulas does not stop the saving. The name written is WorkbookSaveName's and
// may differ from FileName. An EqxWorkbookFile becomes false; an exception of an unrelated type
// passes to the caller.
bool TqxSheetFrameBase::SaveWorkbook(const std::string& FileName) {
  // What the file cannot keep is said before it is written.
  if (const std::string Lost = WorkbookFormulasNotKeptMessage(FWorkbook); !Lost.empty()) GetNotifier().warning(Lost);
  try {
    SaveXlsxFile(FWorkbook, WorkbookSaveName(FileName));
    return true;
  } catch (const EqxWorkbookFile&) {
    return false;
  }
}

void TqxSheetFrameBase::OpenFromMenu() {
  const auto Files = GetFileChooser().ChooseFilesToOpen(qxSheetOpenTitle, qxSheetOpenFilter, SpreadSheetStartDir());
  if (Files.empty()) return;
  try {
    // Declared inside the try block, so it is destroyed before a handler shows its message.
    TWaitCursorGuard Wait;
    LoadWorkbook(Files.front());
  } catch (const EqxWorkbookCancelled&) {
    // The user stopped the reading: the sheet stays as it was, nothing to tell.
  } catch (const Exception& E) {
    GetNotifier().error(E.Message());
  }
}

void TqxSheetFrameBase::SaveFromMenu() {
  const auto File = GetFileChooser().ChooseFileToSave(qxSheetSaveTitle, qxSheetSaveFilter, SpreadSheetStartDir(), qxSheetSaveExt);
  if (!File) return;
  // SaveWorkbook applies the same function to the chosen name, so this is the name the file really
  // gets. The user is told of it when it differs from the one chosen.
  const std::string Written = WorkbookSaveName(*File);
  if (!SaveWorkbook(*File))
    GetNotifier().error(qxSheetNotWritten + Written);
  else if (Written != *File)
    GetNotifier().info(qxSheetWrittenAs + Written);
}

void TqxSheetFrameBase::FormatSelection() {
  RunGuarded([&] {
    FSheet->ShowFormatDialog(FSheet->GetSelection());
  });
}

void TqxSheetFrameBase::SetReadOnly(bool Value) {
  FModel->SetReadOnly(Value);
  FView->setEditTriggers(Value ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
}

// Calls nest: after two BeginUpdate calls the first EndUpdate brings FUpdates from 2 to 1 and the
// view stays frozen; the second brings it to 0 and redraws. Each call is passed to the model too,
// so both counts stay in step.
void TqxSheetFrameBase::BeginUpdate() {
  ++FUpdates;
  FModel->BeginUpdate();
  FView->setUpdatesEnabled(false);
}

void TqxSheetFrameBase::EndUpdate() {
  // An EndUpdate without its BeginUpdate does nothing, which keeps the count from going below 0.
  if (FUpdates == 0) return;
  FModel->EndUpdate();
  // The count has to reach 0 before LayoutChanged is called, as that returns at once while it is
  // above 0. This one call makes up for all those skipped during the update.
  if (--FUpdates == 0) {
    FView->setUpdatesEnabled(true);
    LayoutChanged();
  }
}

void TqxSheetFrameBase::LayoutChanged() {
  if (FUpdates > 0) return;
  // The reset comes first, so that the row and column counts read below belong to the sheet now
  // active.
  FModel->Reset();
  const TqxWorksheet& S = FWorkbook.Sheet(FWorkbook.ActiveSheet());
  // Spans are kept by the view, so those of the sheet shown before are removed first. setSpan
  // takes sizes, not end positions: a merge from row 1 to 2 and column 1 to 3 spans 2 rows and 3
  // columns.
  FView->clearSpans();
  for (const TqxCellRange& M : S.Merges())
    FView->setSpan(M.Row1, M.Col1, M.Row2 - M.Row1 + 1, M.Col2 - M.Col1 + 1);
  // Sizes back to the defaults, then the sheet's own.
  const int Cols = FModel->columnCount(), Rows = FModel->rowCount();
  for (int C = 0; C < Cols; ++C) FView->setColumnWidth(C, S.ColWidth(C));
  for (const auto& [R, H] : S.RowHeights())
    if (R < Rows) FView->setRowHeight(R, H);
  FView->horizontalHeader()->setVisible(FSheet->GetShowHeaders());
  FView->verticalHeader()->setVisible(FSheet->GetShowHeaders());
}

// ---- TSpreadSheetBookFrame -------------------------------------------------------------------------

TSpreadSheetBookFrame::TSpreadSheetBookFrame(QWidget* Parent) : TqxSheetFrameBase(Parent) {
  setObjectName("SpreadSheetBookFrame");
  FTabs = new QTabBar(this);
  FTabs->setObjectName("tabFolhas");
  FTabs->setShape(QTabBar::RoundedSouth);
  FTabs->setExpanding(false);
  layout()->addWidget(FTabs);
  // The signal also comes when LayoutChanged adds, removes or selects tabs, hence the FSyncingTabs
  // test; without it, filling the tabs could switch sheets. Qt gives -1 when no tab is left.
  connect(FTabs, &QTabBar::currentChanged, this, [this](int I) {
    if (!FSyncingTabs && I >= 0 && I < FWorkbook.SheetCount() && I != FWorkbook.ActiveSheet()) SetActivePage(I);
  });
  connect(AddMenuItem("&Copiar Seleção", nullptr), &QAction::triggered, this, [this] { Sheet().Copy(); });
  connect(AddMenuItem("Copiar T&udo", nullptr), &QAction::triggered, this, [this] { Sheet().CopyAll(); });
  AddCommonMenuItems();
  FMenu->addSeparator();
  // Ticked from the start, so closing the window destroys the book unless the user unticks it;
  // closeEvent reads it through DestroyOnClose.
  FDestroyItem = AddMenuItem("&Destruir Planilha ao Fechar", nullptr);
  FDestroyItem->setCheckable(true);
  FDestroyItem->setChecked(true);
  FTopItem = AddMenuItem("Sempre no &Topo", nullptr);
  FTopItem->setCheckable(true);
  connect(FTopItem, &QAction::toggled, this, [this] { ToggleStayOnTop(); });
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this point in its viewport's coordinates, so it is mapped from the
  // viewport; mapping from the view would shift the menu by the size of the headers.
  connect(FView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& P) { FMenu->popup(FView->viewport()->mapToGlobal(P)); });
  // Called here because the tabs must exist first, and a call in the base constructor would run
  // only the base's version.
  LayoutChanged();
}

bool TSpreadSheetBookFrame::DestroyOnClose() const { return FDestroyItem->isChecked(); }
bool TSpreadSheetBookFrame::StayOnTop() const { return FTopItem->isChecked(); }

// Does nothing when no TSpreadSheetBookForm is found among the parents.
void TSpreadSheetBookFrame::ToggleStayOnTop() {
  // The book's window, also inside an MDI area (where window() is the main window).
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* Form = dynamic_cast<TSpreadSheetBookForm*>(W)) {
      Form->ApplyStayOnTop(FTopItem->isChecked());
      return;
    }
}

void TSpreadSheetBookFrame::AddSheet(const std::string& Caption) {
  if (!FWorkbook.AddSheet(Caption)) throw Exception("Nome de folha inválido ou repetido");
  // The new sheet is the last, so with 3 sheets before the call it becomes active at index 3.
  FWorkbook.SetActiveSheet(FWorkbook.SheetCount() - 1);
  LayoutChanged();
}

// Serves both a tab click and calls from the book: LayoutChanged also selects the matching tab, so
// callers need not.
void TSpreadSheetBookFrame::SetActivePage(int Index) {
  FWorkbook.SetActiveSheet(Index);
  LayoutChanged();
}

void TSpreadSheetBookFrame::LayoutChanged() {
  // Tabs are reused in place: with 5 tabs and 3 sheets the last two are removed and the other
  // three get the new captions. The flag stays set past setCurrentIndex, which can emit
  // currentChanged as well.
  FSyncingTabs = true;
  while (FTabs->count() > FWorkbook.SheetCount()) FTabs->removeTab(FTabs->count() - 1);
  for (int I = 0; I < FWorkbook.SheetCount(); ++I) {
    const QString Caption = QString::fromStdString(FWorkbook.Sheet(I).Caption());
    if (I < FTabs->count())
      FTabs->setTabText(I, Caption);
    else
      FTabs->addTab(Caption);
  }
  FTabs->setCurrentIndex(FWorkbook.ActiveSheet());
  FSyncingTabs = false;
  // The base returns early during an update, so the tabs follow the workbook even then, while the
  // cells wait for EndUpdate.
  TqxSheetFrameBase::LayoutChanged();
}

// ---- TSpreadSheetFrame ------------------------------------------------------------------------------

TSpreadSheetFrame::TSpreadSheetFrame(QWidget* Parent) : TqxSheetFrameBase(Parent) {
  setObjectName("SpreadSheetFrame");
  connect(AddMenuItem("&Copiar", nullptr), &QAction::triggered, this, [this] { Sheet().Copy(); });
  AddCommonMenuItems();
  LayoutChanged();
}

// ---- TSpreadSheetBookForm ---------------------------------------------------------------------------

TSpreadSheetBookForm::TSpreadSheetBookForm(TSpreadSheetBook* Book, QWidget* Parent) : QDialog(Parent), FBook(Book) {
  setObjectName("SpreadSheetBookForm");
  setWindowTitle(QString::fromUtf8(" Planilha"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  FFrame = new TSpreadSheetBookFrame(this);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(FFrame);
  resize(300, 400);
}

TSpreadSheetBookForm::~TSpreadSheetBookForm() {
  // The link is cut on both sides before the delete, since the book's destructor deletes the form
  // it still holds and would otherwise come back to this one.
  if (TSpreadSheetBook* B = FBook) {
    FBook = nullptr;
    B->Unbind();
    delete B;
  }
}

// Null when the form is a window of its own rather than inside an MDI area.
QMdiSubWindow* TSpreadSheetBookForm::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// A window of its own takes the window flag. A subwindow is instead raised again each time another
// one is activated.
void TSpreadSheetBookForm::ApplyStayOnTop(bool OnTop) {
  if (QMdiSubWindow* Sub = SubWindow()) {
    if (OnTop) Sub->raise();
    // Connected once, as each further toggle would add another handler. It stays connected when
    // the item is unticked, so it asks StayOnTop each time it runs.
    if (!FTopConnected && Sub->mdiArea()) {
      FTopConnected = true;
      // Another subwindow activated: this one comes back above it while the item is checked,
      // once the area has finished raising the activated one.
      connect(Sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* Active) {
        // Looked up when the signal arrives, and again in the queued call, because the form may
        // have left its subwindow by then. Qt drops the queued call if the form itself is gone.
        QMdiSubWindow* Mine = SubWindow();
        if (Mine && Active != Mine && FFrame->StayOnTop())
          QMetaObject::invokeMethod(this, [this] {
            if (QMdiSubWindow* S = SubWindow(); S && FFrame->StayOnTop()) S->raise();
          }, Qt::QueuedConnection);
      });
    }
    return;
  }
  // Qt hides a window when its flags change, so its visibility is read first and only a window
  // that was showing is shown again.
  const bool Visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
  if (Visible) show();
}

// Destruction is put off with deleteLater because this handler still runs inside the window. Once
// the form goes, its destructor deletes the book too.
void TSpreadSheetBookForm::closeEvent(QCloseEvent* Event) {
  Event->accept();
  if (!FFrame->DestroyOnClose()) return;  // hidden: the book stays
  if (QMdiSubWindow* Sub = SubWindow()) {
    Sub->setAttribute(Qt::WA_DeleteOnClose, true);
    Sub->deleteLater();  // takes this window with it
  } else {
    deleteLater();
  }
}

// ---- TSpreadSheetBook ------------------------------------------------------------------------------

TSpreadSheetBook::TSpreadSheetBook() : FForm(new TSpreadSheetBookForm(this)) {}

TSpreadSheetBook::~TSpreadSheetBook() {
  // Sent first, while the form still exists, so listeners can drop their pointer to this book. A
  // negative id means there is no message to send.
  TMessageManager& Bus = GetMessageManager();
  const int Id = Bus.GetMessageId("OL_RemoveObject");
  if (Id >= 0) Bus.Broadcast(Id, {MessageParam(this)});
  if (TSpreadSheetBookForm* F = FForm) {
    FForm = nullptr;
    F->Unbind();
    // The subwindow owns the form and deletes it; deleting the form alone would leave an empty
    // subwindow in the area.
    if (QMdiSubWindow* Sub = F->SubWindow())
      delete Sub;
    else
      delete F;
  }
}

// Methods that go through here throw when the book has no form. The caption methods test FForm
// themselves: reading then gives an empty text and setting does nothing.
TSpreadSheetBookFrame& TSpreadSheetBook::Frame() const {
  if (!FForm) throw Exception("Planilha sem janela");
  return FForm->Frame();
}

TBaseSheet& TSpreadSheetBook::GetActiveSheet() { return Frame().Sheet(); }
int TSpreadSheetBook::GetActivePage() const { return Frame().Workbook().ActiveSheet(); }
int TSpreadSheetBook::GetPageCount() const { return Frame().Workbook().SheetCount(); }
void TSpreadSheetBook::SetActivePage(int Index) { Frame().SetActivePage(Index); }
std::string TSpreadSheetBook::GetCaption() const { return FForm ? FForm->windowTitle().toStdString() : std::string(); }

void TSpreadSheetBook::SetCaption(const std::string& Caption) {
  if (FForm) FForm->setWindowTitle(QString::fromStdString(Caption));
}

// FormStyle 1 opens the form inside the main window's MDI area, 3 keeps it above other windows,
// and other values, or 1 without an application object, give an ordinary window. The first sheet
// is made active each time.
void TSpreadSheetBook::Show(int FormStyle) {
  TSpreadSheetBookFrame& F = Frame();
  F.SetActivePage(0);
  TqxApplication* App = ApplicationModule();
  if (FormStyle == 1 && App) {
    QMdiSubWindow* Sub = ShowMdiChild(App->MainWindow().MdiArea(), FForm, QSize(300, 400));
    Sub->move(100, 100);
    FitInsideMdiArea(*Sub);
    return;
  }
  // Set before show, because changing the flag on a visible window would hide it.
  if (FormStyle == 3) FForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  FForm->show();
}

// Frame() throws before FForm is used if the form is gone. The result is the dialog's code from
// exec, which returns once the window closes.
int TSpreadSheetBook::ShowModal() {
  Frame().SetActivePage(0);
  return FForm->exec();
}

void TSpreadSheetBook::BeginUpdate() { Frame().BeginUpdate(); }
void TSpreadSheetBook::EndUpdate() { Frame().EndUpdate(); }
void TSpreadSheetBook::LoadFromFile(const std::string& FileName) { Frame().LoadWorkbook(FileName); }
bool TSpreadSheetBook::SaveToFile(const std::string& FileName) { return Frame().SaveWorkbook(FileName); }
void TSpreadSheetBook::AddSheet(const std::string& Caption) { Frame().AddSheet(Caption); }
