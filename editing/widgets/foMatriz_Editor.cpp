// Matrix editor grid by kind (one fixed row and column hold the names):
//   general NRows + 1 by NCols + 1; symmetric and triangular NCols + 1 square, only the lower
//   triangle shown and written back; diagonal and Vandermonde 2 by NCols + 1; Toeplitz 2 by
//   2 NCols (its stored row of 2 NCols - 1 values). Missing values show ".", and "." or any text
//   that is no number reads back missing.
// Writing back renames the matrix and its variable-table entry together (one name, unique among
// the other entries) and takes a print width (12 when not an integer) and a precision (only
// strictly between 0 and 255; 8 when not an integer).
#include "foMatriz_Editor.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "Principal.h"
#include "SysUtilsEx.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxConstTypes.h"
#include "qxDescricoes.h"
#include "qxDiagonal.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxSymmetric.h"
#include "qxToeplitz.h"
#include "qxTriangular.h"
#include "qxVandermonde.h"
#include "qxVars.h"
#include "qxVec.h"
#include "qxWinUtils.h"
#include "qxWorkbook.h"

namespace {

// The comparison uses a tolerance instead of equality, so a value within 1e-11 of MissValue also
// counts as missing. Both editors format their values here, and the "." it gives is what the
// write-back reads as missing again.
std::string MatrizEditorValueText(double V) {
  return std::fabs(V - MissValue) < 1e-11 ? std::string(".") : ShortestFloatText(V);
}

// Integer of a field, Default when it is not one.
int MatrizEditorInt(const QLineEdit& E, int Default) {
  // Just EConvertError is turned into Default; another exception would pass through to the caller.
  // The number is not range-checked here, so "300" comes back as 300 and AtualizaValores decides
  // whether it fits.
  try {
    return TextToInt(TrimBlanks(E.text().toStdString()));
  } catch (const EConvertError&) {
    return Default;
  }
}

void MatrizEditorShow(QDialog* D, int FormStyle, const QSize& Size) {
  TqxApplication* App = ApplicationModule();
  // Style 1 needs the main window's MDI area. With no application it falls through and the dialog
  // is shown as an ordinary window.
  if (FormStyle == 1 && App) {
    ShowMdiChild(App->MainWindow().MdiArea(), D, Size);
    return;
  }
  // The flag has to be set before show(), because changing the window flags of a visible Qt widget
  // hides it.
  if (FormStyle == 3) D->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  D->resize(Size);
  D->show();
}

}  // namespace

bool TqxMatrixEditorGrid::SelectCell(int ACol, int ARow) {
  // CanSelect is asked first, so a locked upper cell is refused without consulting the base grid.
  return CanSelect(ACol, ARow) && TkpStringAlignGrid::SelectCell(ACol, ARow);
}

TkpInplaceEdit* TqxMatrixEditorGrid::CreateEditor() {
  TkpInplaceEdit* E = TkpStringAlignGrid::CreateEditor();
  // While a cell is being edited the in-place editor has the keyboard focus, so the grid must
  // filter that widget's events to see Enter before it does.
  if (E) E->installEventFilter(this);
  return E;
}

bool TqxMatrixEditorGrid::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress && EditorMode()) {
    auto* K = static_cast<QKeyEvent*>(Event);
    if (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) {
      // The order matters: the text has to be stored while the edited cell is still the current
      // one, and the move comes after it. Returning true then ends the event, so the in-place
      // editor does not handle the same Enter again.
      HandleGridKey(K);  // ends the editing, keeping the text typed
      MoveAfterEnter();
      return true;
    }
  }
  return TkpStringAlignGrid::eventFilter(Watched, Event);
}

void TqxMatrixEditorGrid::MoveAfterEnter() {
  // Tries the cell to the right, and goes to the next row when that one is outside the grid or
  // locked. In a 3 by 3 symmetric matrix, Enter on column 2, row 2 tries column 3, which is locked
  // (2 < 3), and lands on column 1, row 3.
  int C = CurrentCol() + 1, R = CurrentRow();
  if (C >= ColCount() || !CanSelect(C, R)) {
    // With the names unlocked by SB1Click there are no fixed columns, yet the move still goes to
    // column 1, the first value, and not to the name in column 0.
    C = FixedCols() > 0 ? FixedCols() : 1;
    ++R;
  }
  // On the last cell of that 3 by 3 matrix R becomes 4, equal to RowCount, and the current cell
  // stays where it is.
  if (R >= RowCount() || C >= ColCount()) return;
  SetCurrentRow(R);
  SetCurrentCol(C);
}

// ---- TfoMatriz_Editor --------------------------------------------------------------------------

TfoMatriz_Editor::TfoMatriz_Editor(TqxMatrix& Matrix, bool New, QWidget* Parent)
    : QDialog(Parent), IsNew(New), FMatrix(Matrix) {
  setObjectName("foMatriz_Editor");
  setWindowTitle(QString::fromUtf8(" Editor de Matrizes"));
  // The tag is the object's address seen as a TqxMatrix, the same form that AtualizaValores passes
  // to FindNode.
  SetFormTag(this, reinterpret_cast<std::intptr_t>(static_cast<const TqxMatrix*>(&Matrix)));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  edNome = new QLineEdit(this);
  edNome->setObjectName("edNome");
  edRotulo = new QLineEdit(this);
  edRotulo->setObjectName("edRotulo");
  edTamanho = new QLineEdit(this);
  edTamanho->setObjectName("edTamanho");
  edPrecisao = new QLineEdit(this);
  edPrecisao->setObjectName("edPrecisao");
  SB1 = new QPushButton(QString::fromUtf8("&Nomes linhas/colunas"), this);
  SB1->setObjectName("SB1");
  SB1->setCheckable(true);
  OKBtn = new QPushButton(QString::fromUtf8("&Ok"), this);
  OKBtn->setObjectName("OKBtn");
  btnAjuda = new QPushButton(QString::fromUtf8("A&juda"), this);
  btnAjuda->setObjectName("btnAjuda");
  Grid = new TqxMatrixEditorGrid(this);
  Grid->setObjectName("Grid");
  Grid->setToolTip(QString::fromUtf8("Entre com os dados"));
  Grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
                                goRowSizing, goColSizing, goEditing});
  // Below the column names and beside the row names, the values.
  Grid->NumberCells = [](int Col, int Row) { return Col >= 1 && Row >= 1; };
  NomePanel = new QLabel(this);
  TipoPanel = new QLabel(this);
  NColsPanel = new QLabel(this);
  NRowsPanel = new QLabel(this);
  auto* Fields = new QFormLayout;
  Fields->addRow(QString::fromUtf8("Nome:"), edNome);
  Fields->addRow(QString::fromUtf8("Rótulo:"), edRotulo);
  Fields->addRow(QString::fromUtf8("Tamanho:"), edTamanho);
  Fields->addRow(QString::fromUtf8("Precisão:"), edPrecisao);
  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(SB1);
  Buttons->addStretch(1);
  Buttons->addWidget(OKBtn);
  Buttons->addWidget(btnAjuda);
  auto* Info = new QHBoxLayout;
  for (QLabel* L : {NomePanel, TipoPanel, NColsPanel, NRowsPanel}) Info->addWidget(L);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Fields);
  Main->addLayout(Buttons);
  Main->addWidget(Grid, 1);
  Main->addLayout(Info);
  // textEdited reports typing by the user and not setText, so filling the fields in ShowMatrix
  // does not mark the matrix as modified.
  for (QLineEdit* E : {edNome, edRotulo, edTamanho, edPrecisao})
    connect(E, &QLineEdit::textEdited, this, [this] { Modified = true; });
  Grid->OnSetEditText = [this](TkpDrawGrid*, int, int, const std::string&) { Modified = true; };
  connect(SB1, &QPushButton::clicked, this, [this] { SB1Click(); });
  // Ok just closes the window; the writing happens in Finish, which closeEvent calls. Any other
  // way of closing the dialog goes through Finish too, so there is no path that discards the
  // edits.
  connect(OKBtn, &QPushButton::clicked, this, [this] { close(); });
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1106); });
  ShowMatrix();
  // Set after ShowMatrix, so whatever filling the grid did to the flag is overwritten. A new
  // matrix starts as modified.
  Modified = IsNew;
}

void TfoMatriz_Editor::ShowMatrix() {
  TqxMatrix& M = FMatrix;
  const int NR = M.GetNRows(), NC = M.GetNCols(), Kind = M.GetKind();
  // Sizes include the name row and column. A general 2 by 3 matrix gives 3 rows and 4 columns, a
  // symmetric one of order 3 gives 4 by 4, and a Toeplitz one of order 3 gives 2 rows and 6
  // columns: the row name and 2 * 3 - 1 = 5 values.
  int Rows = NR + 1, Cols = NC + 1;
  if (Kind == mkSymmetric || Kind == mkTriangular) Rows = NC + 1;
  if (Kind == mkDiagonal || Kind == mkVandermonde) Rows = 2;
  if (Kind == mkToeplitz) {
    Rows = 2;
    Cols = 2 * NC;
  }
  // Must be set before the cells are filled: the loop below tests it to skip the upper triangle,
  // and so do AtualizaValores and the grid's own selection rule.
  Grid->UpperLocked = Kind == mkSymmetric || Kind == mkTriangular;
  Grid->ClearCells(true);
  // At least 2 by 2, so that one row and one column remain beside the fixed ones even when the
  // matrix has no columns or rows.
  Grid->SetColCount(std::max(Cols, 2));
  Grid->SetRowCount(std::max(Rows, 2));
  Grid->SetFixedCols(1);
  Grid->SetFixedRows(1);
  edNome->setText(QString::fromStdString(M.GetName()));
  edRotulo->setText(QString::fromStdString(M.GetMLab()));
  edTamanho->setText(QString::number(M.GetColWidth()));
  edPrecisao->setText(QString::number(M.GetPrecision()));
  std::string KindText;
  MatrixKindName(Kind, KindText);
  NomePanel->setText(QString::fromStdString(" Nome: " + M.GetName()));
  TipoPanel->setText(QString::fromStdString(" Tipo: " + KindText));
  NColsPanel->setText(QString::fromStdString(" Col: " + std::to_string(NC)));
  NRowsPanel->setText(QString::fromStdString(" Lin: " + std::to_string(NR)));
  // A Toeplitz matrix has more value columns than column names. With NC = 3 there are 5 headers:
  // the first three can take the matrix's names, and the last two are "Col4" and "Col5".
  const int HeaderCols = Kind == mkToeplitz ? 2 * NC - 1 : NC;
  for (int J = 1; J <= HeaderCols; ++J)
    Grid->SetCell(J, 0, !IsNew && M.HasColNames() && J <= NC ? M.GetColName(J) : "Col" + std::to_string(J));
  // These kinds are edited as the single stored row, not as the full matrix they stand for. The
  // loop stops at the shorter of that row and the grid, and a new matrix keeps its cells empty for
  // typing.
  if (Kind == mkDiagonal || Kind == mkVandermonde || Kind == mkToeplitz) {
    Grid->SetCell(0, 1, "Lin1");
    if (!IsNew && M.RowCount() >= 1) {
      const TqxDFVec* R = M.GetRow(1);
      for (int J = 1; J <= R->GetLen() && J < Grid->ColCount(); ++J) Grid->SetCell(J, 1, MatrizEditorValueText(R->Get(J)));
    }
    return;
  }
  // Kinds other than general are square, so their row count is taken from the columns.
  const int Shown = Kind == mkGeneral ? NR : NC;
  for (int I = 1; I <= Shown; ++I) {
    std::string RowName = IsNew ? std::string() : M.GetRowName(I);
    Grid->SetCell(0, I, RowName.empty() ? "Lin" + std::to_string(I) : RowName);
    if (IsNew) continue;
    for (int J = 1; J <= NC; ++J) {
      // The upper cells stay empty. AtualizaValores must skip them by the same test, or their
      // empty text would be written into the matrix.
      if (Grid->UpperLocked && J > I) continue;
      Grid->SetCell(J, I, MatrizEditorValueText(M.Get(I, J)));
    }
  }
}

void TfoMatriz_Editor::SB1Click() {
  // The button is checkable and clicked arrives after the toggle, so isChecked() is already the
  // new state. Checked means the names become ordinary, editable cells; the second click fixes
  // them again.
  if (SB1->isChecked()) {
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(0);
    SB1->setText(QString::fromUtf8("Confirmar"));
  } else {
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    SB1->setText(QString::fromUtf8("Nomes linhas/colunas"));
    // Confirming the names writes the whole editor back, values and fields included, while the
    // window stays open. No change notification is sent here; that is left to Finish.
    AtualizaValores();
  }
}

void TfoMatriz_Editor::AtualizaValores() {
  // setResult records the result without closing the dialog, so this method can also run from
  // SB1Click in the middle of an editing session.
  setResult(QDialog::Accepted);
  TqxMatrix& M = FMatrix;
  TqxApplication* App = ApplicationModule();
  // The name table may settle on another name than the one typed, to keep it unique. That is why
  // the tree node and NomePanel below read M.GetName() and not edNome.
  if (App)
    App->NameTable().RenameObject(M, edNome->text().toStdString());
  else
    M.SetName(TrimBlanks(edNome->text().toStdString()));
  M.SetMLab(edRotulo->text().toStdString());
  // Text that is no integer gives 12, while an integer outside 0 to 255 leaves the current width
  // alone. The range check must precede the cast: 300 would otherwise wrap to 44 in a
  // std::uint8_t.
  const int Width = MatrizEditorInt(*edTamanho, 12);
  if (Width >= 0 && Width <= 255) M.SetColWidth(static_cast<std::uint8_t>(Width));
  const int Precision = MatrizEditorInt(*edPrecisao, 8);
  // The limits themselves are excluded: 0 and 255 keep the current precision, 1 and 254 are
  // stored.
  if (Precision > 0 && Precision < 255) M.SetPrecision(static_cast<std::uint8_t>(Precision));
  const int NR = M.GetNRows(), NC = M.GetNCols(), Kind = M.GetKind();
  // Grid cells are addressed column first and matrix elements row first, hence Value(J, I) beside
  // M.Set(I, J, ...) below.
  auto Value = [this](int Col, int Row) { return StrToValue(TrimBlanks(Grid->GetCell(Col, Row))); };
  std::vector<std::string> ColNames;
  if (Kind == mkDiagonal || Kind == mkVandermonde || Kind == mkToeplitz) {
    // With no stored row R is null, and the loop condition tests it before anything else, so
    // nothing is written.
    TqxDFVec* R = M.RowCount() >= 1 ? M.GetRow(1) : nullptr;
    const int Count = Kind == mkToeplitz ? 2 * NC - 1 : NC;
    for (int J = 1; R && J <= Count && J <= R->GetLen(); ++J) R->Set(J, Value(J, 1));
  } else {
    const int Rows = Kind == mkGeneral ? NR : NC;
    for (int I = 1; I <= Rows; ++I) {
      // Takes whatever the cell shows, so a placeholder such as "Lin2" given to an unnamed row
      // becomes that row's stored name. The column names below work the same way.
      M.SetRowName(I, Grid->GetCell(0, I));
      for (int J = 1; J <= NC; ++J) {
        if (Grid->UpperLocked && J > I) continue;
        M.Set(I, J, Value(J, I));
      }
    }
  }
  // Reads NC names for every kind. For a Toeplitz matrix of order 3 the headers of columns 4 and 5
  // are display text and are not stored.
  for (int J = 1; J <= NC; ++J) ColNames.push_back(Grid->GetCell(J, 0));
  M.SetColNames(ColNames);
  if (App)
    if (QTreeWidgetItem* Node = App->FindNode(static_cast<const TqxMatrix*>(&M))) Node->setText(0, QString::fromStdString(M.GetName()));
  NomePanel->setText(QString::fromStdString(" Nome: " + M.GetName()));
}

void TfoMatriz_Editor::Finish() {
  // Closing a visible dialog gets here twice: closeEvent calls Finish, then QDialog::closeEvent
  // calls reject, which leads to done and Finish again. The flag is raised before the writing, so
  // a nested call during the notification also returns at once.
  if (FFinished) return;
  FFinished = true;
  // A new matrix is written even when nothing was typed. The notification follows the writing, so
  // its receivers find the new contents.
  if (Modified || IsNew) {
    AtualizaValores();
    FMatrix.NotifyChange(mcChange2 | mcChange3);
  }
  Modified = false;
  IsNew = false;
}

void TfoMatriz_Editor::closeEvent(QCloseEvent* Event) {
  Finish();
  Event->accept();
  QDialog::closeEvent(Event);
  // The deletion is deferred because Qt is still running code of this object. done may have asked
  // for it already; repeated requests lead to one deletion.
  deleteLater();
}

void TfoMatriz_Editor::done(int Result) {
  // Escape arrives here through reject without a closeEvent, so the edits are written in that case
  // as well, whatever Result says.
  Finish();
  QDialog::done(Result);
  deleteLater();
}

TfoMatriz_Editor* OpenMatrixEditor(TqxMatrix& Matrix, bool IsNew, int FormStyle) {
  TqxApplication* App = ApplicationModule();
  // The editor keeps a reference to Matrix and writes through it on closing, so the matrix must
  // outlive the window. An MDI child is created without a parent, since ShowMdiChild places it in
  // the main window's area.
  auto* E = new TfoMatriz_Editor(Matrix, IsNew, FormStyle == 1 || !App ? nullptr : &App->MainWindow());
  if (FormStyle == 0) {
    // exec() returns after the editor has closed and scheduled its own deletion, so there is no
    // usable pointer to hand back.
    E->exec();
    return nullptr;
  }
  MatrizEditorShow(E, FormStyle, QSize(290, 490));
  return E;
}

// ---- TfoVetor_Editor --------------------------------------------------------------------------------

TfoVetor_Editor::TfoVetor_Editor(TqxDFVec& Vector, bool New, QWidget* Parent)
    : QDialog(Parent), IsNew(New), FVector(Vector) {
  setObjectName("foVetor_Editor");
  setWindowTitle(QString::fromUtf8(" Edição de vetores"));
  // The cast to TqxVec matters: a base-class address can differ from that of the TqxDFVec.
  // UpdateValues uses the same base for FindNode.
  SetFormTag(this, reinterpret_cast<std::intptr_t>(static_cast<const TqxVec*>(&Vector)));
  edNome = new QLineEdit(this);
  edNome->setObjectName("edNome");
  OKBtn = new QPushButton(QString::fromUtf8("&Ok"), this);
  OKBtn->setObjectName("OKBtn");
  btnAjuda = new QPushButton(QString::fromUtf8("A&juda"), this);
  btnAjuda->setObjectName("btnAjuda");
  GridVetor = new TqxMatrixEditorGrid(this);
  GridVetor->setObjectName("GridVetor");
  GridVetor->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing});
  GridVetor->NumberCells = [](int Col, int Row) { return Col == 1 && Row >= 1; };
  auto* Top = new QHBoxLayout;
  Top->addWidget(new QLabel(QString::fromUtf8("Nome:"), this));
  Top->addWidget(edNome, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(OKBtn);
  Buttons->addWidget(btnAjuda);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addWidget(GridVetor, 1);
  Main->addLayout(Buttons);
  connect(edNome, &QLineEdit::textEdited, this, [this] { Modified = true; });
  GridVetor->OnSetEditText = [this](TkpDrawGrid*, int, int, const std::string&) { Modified = true; };
  connect(OKBtn, &QPushButton::clicked, this, [this] { close(); });
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1110); });
  // As in the matrix editor, the values are shown first and Modified is set afterwards, so filling
  // the grid does not count as an edit.
  ShowValues();
  Modified = IsNew;
}

void TfoVetor_Editor::ShowValues() {
  GridVetor->setFocus();
  edNome->setText(QString::fromStdString(FVector.Name));
  const int N = FVector.GetLen();
  GridVetor->SetColCount(2);
  GridVetor->SetRowCount(N + 1);
  GridVetor->SetFixedCols(1);
  GridVetor->SetFixedRows(1);
  GridVetor->SetCell(1, 0, " " + std::to_string(N) + " Elems.");
  for (int I = 1; I <= N; ++I) {
    GridVetor->SetCell(0, I, " ELem. " + std::to_string(I));
    if (!IsNew) GridVetor->SetCell(1, I, MatrizEditorValueText(FVector.Get(I)));
  }
}

void TfoVetor_Editor::UpdateValues() {
  TqxApplication* App = ApplicationModule();
  // RenameHeld returns the name the table settled on. The vector and its tree node both take that
  // result and not the typed text; with no table, the trimmed text is used as it is.
  const std::string Name = App ? App->NameTable().RenameHeld(&FVector, edNome->text().toStdString())
                               : TrimBlanks(edNome->text().toStdString());
  FVector.Name = Name;
  for (int I = 1; I <= FVector.GetLen(); ++I) FVector.Set(I, StrToValue(TrimBlanks(GridVetor->GetCell(1, I))));
  if (App)
    if (QTreeWidgetItem* Node = App->FindNode(static_cast<const TqxVec*>(&FVector))) Node->setText(0, QString::fromStdString(Name));
}

void TfoVetor_Editor::Finish() {
  // The same single-run guard as in the matrix editor: closeEvent and done both call this during
  // one close, and the values are written and announced once.
  if (FFinished) return;
  FFinished = true;
  if (Modified || IsNew) {
    UpdateValues();
    FVector.NotifyChange();
  }
}

void TfoVetor_Editor::closeEvent(QCloseEvent* Event) {
  Finish();
  Event->accept();
  QDialog::closeEvent(Event);
  deleteLater();
}

void TfoVetor_Editor::done(int Result) {
  Finish();
  QDialog::done(Result);
  deleteLater();
}

// Follows OpenMatrixEditor: style 0 blocks until the editor has closed and gives nullptr, the
// others return the open window. Vector must stay alive until then, because closing writes into
// it.
TfoVetor_Editor* OpenVectorEditor(TqxDFVec& Vector, bool IsNew, int FormStyle) {
  TqxApplication* App = ApplicationModule();
  auto* E = new TfoVetor_Editor(Vector, IsNew, FormStyle == 1 || !App ? nullptr : &App->MainWindow());
  if (FormStyle == 0) {
    E->exec();
    return nullptr;
  }
  MatrizEditorShow(E, FormStyle, QSize(260, 420));
  return E;
}

// ---- creation dialogs ---------------------------------------------------------------------------------

namespace {
// Leaving a name field: trimmed, blanks turned into "_".
void MatrizEditorCleanName(QLineEdit* E) {
  // Trimming comes first, so outer blanks do not turn into underscores: " my matrix " becomes
  // "my_matrix". Replacing single bytes leaves accented letters intact, because a multi-byte UTF-8
  // character contains no space byte.
  std::string S = TrimBlanks(E->text().toStdString());
  for (char& C : S)
    if (C == ' ') C = '_';
  E->setText(QString::fromStdString(S));
}
}  // namespace

TfoMatriz_Opcoes::TfoMatriz_Opcoes(int FormStyle, QWidget* Parent) : QDialog(Parent), EditorStyle(FormStyle) {
  setObjectName("foMatriz_Opcoes");
  setWindowTitle(QString::fromUtf8("Criação de Nova Matriz"));
  editNome = new QLineEdit(QString::fromUtf8("A"), this);
  editNome->setObjectName("editNome");
  editNome->selectAll();
  oedLinhas = new TkpEdit(this);
  oedLinhas->setObjectName("oedLinhas");
  oedCols = new TkpEdit(this);
  oedCols->setObjectName("oedCols");
  oedLinhas->SetAsInteger(2);
  oedCols->SetAsInteger(2);
  auto* Fields = new QFormLayout;
  Fields->addRow(QString::fromUtf8("Nome da matriz :"), editNome);
  Fields->addRow(QString::fromUtf8("Núm. de Linhas:"), oedLinhas);
  Fields->addRow(QString::fromUtf8("Núm. de Colunas:"), oedCols);
  auto* Box = new QGroupBox(QString::fromUtf8(" Criar Matriz do Tipo: "), this);
  Box->setObjectName("rgTipo");
  auto* BoxL = new QGridLayout(Box);
  rgTipo = new QButtonGroup(this);
  // The position in this list becomes the button id that OkClick uses for its messages and for
  // choosing the class, so the order must match both places there.
  const char* Items[] = {" Geral", " Simétrica", " Diagonal", " Triangular", " Toeplitz", " Vandermonde"};
  for (int I = 0; I < 6; ++I) {
    auto* R = new QRadioButton(QString::fromUtf8(Items[I]), Box);
    rgTipo->addButton(R, I);
    // Two columns, filled row by row: item 3 goes to row 1, column 1.
    BoxL->addWidget(R, I / 2, I % 2);
  }
  rgTipo->button(0)->setChecked(true);
  btnOK = new QPushButton(QString::fromUtf8("&OK"), this);
  btnOK->setObjectName("btnOK");
  btnFechar = new QPushButton(QString::fromUtf8("&Cancelar"), this);
  btnFechar->setObjectName("btnFechar");
  btnAjuda = new QPushButton(QString::fromUtf8("A&juda"), this);
  btnAjuda->setObjectName("btnAjuda");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  for (QPushButton* B : {btnOK, btnFechar, btnAjuda}) Buttons->addWidget(B);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Fields);
  Main->addWidget(Box);
  Main->addLayout(Buttons);
  connect(editNome, &QLineEdit::editingFinished, this, [this] { MatrizEditorCleanName(editNome); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1106); });
}

void TfoMatriz_Opcoes::OkClick() {
  // Repeated here because OK may run before the field has reported the end of its editing.
  MatrizEditorCleanName(editNome);
  const int Rows = oedLinhas->GetAsInteger(), Cols = oedCols->GetAsInteger();
  const int Index = rgTipo->checkedId();
  // Item order differs from the kind codes: item 4 is Toeplitz (5), item 5 Vandermonde (4).
  static const char* const Names[] = {"", "simétrica", "diagonal", "triangular", "Toeplitz", "Vandermonde"};
  if (Rows < 1 || Cols < 1) {
    GetNotifier().warning("Número de linhas e colunas deve ser positivo");
    return;
  }
  // Item 0, the general matrix, is the one kind that may be rectangular. A 2 by 3 shape with item
  // 1 shows the warning for "simétrica" and leaves the dialog open for correction.
  if (Index > 0 && Rows != Cols) {
    GetNotifier().warning(std::string("Matriz ") + Names[Index] + " deve ter o mesmo número de linhas e colunas");
    return;
  }
  std::unique_ptr<TqxMatrix> M;
  // Selects by item position and not by the mk kind codes. The square kinds take a single order,
  // which the check above has made equal to Rows.
  switch (Index) {
    case 1: M = std::make_unique<TqxSymmetric>(Cols); break;
    case 2: M = std::make_unique<TqxDiagonal>(Cols); break;
    case 3: M = std::make_unique<TqxTriangular>(Cols); break;
    case 4: M = std::make_unique<TqxToeplitz>(Cols); break;
    case 5: M = std::make_unique<TqxVandermonde>(Cols); break;
    default: M = std::make_unique<TqxGeneral>(Rows, Cols); break;
  }
  M->SetName(editNome->text().toStdString());
  // The plain pointer is taken before the move, which leaves M empty. With no application the
  // matrix remains in M and is destroyed on return, which is why the editor is opened just when
  // there is an application.
  TqxMatrix* Raw = M.get();
  if (TqxApplication* App = ApplicationModule()) App->AddObject(std::move(M));
  // Closes the dialog before the editor appears. With style 0 the editor then blocks inside this
  // method, so the caller's exec() on this dialog returns once the editing is over.
  accept();
  // Registered first, so that a rename in the editor reaches its entry.
  if (ApplicationModule()) OpenMatrixEditor(*Raw, true, EditorStyle);
}

TfoVetor_Opcoes::TfoVetor_Opcoes(int FormStyle, QWidget* Parent) : QDialog(Parent), EditorStyle(FormStyle) {
  setObjectName("foVetor_Opcoes");
  setWindowTitle(QString::fromUtf8(" Novo Vetor"));
  editNome = new QLineEdit(QString::fromUtf8("Nome_Do_Vetor"), this);
  editNome->setObjectName("editNome");
  oedElem = new TkpEdit(this);
  oedElem->setObjectName("oedElem");
  oedElem->SetAsInteger(2);
  OKBtn = new QPushButton(QString::fromUtf8("&OK"), this);
  OKBtn->setObjectName("OKBtn");
  CancelBtn = new QPushButton(QString::fromUtf8("&Cancelar"), this);
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = new QPushButton(QString::fromUtf8("A&juda"), this);
  HelpBtn->setObjectName("HelpBtn");
  auto* Fields = new QFormLayout;
  Fields->addRow(QString::fromUtf8("Nome do vetor :"), editNome);
  Fields->addRow(QString::fromUtf8("Núm. Elementos:"), oedElem);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  for (QPushButton* B : {OKBtn, CancelBtn, HelpBtn}) Buttons->addWidget(B);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Fields);
  Main->addLayout(Buttons);
  editNome->setFocus();
  connect(editNome, &QLineEdit::editingFinished, this, [this] { MatrizEditorCleanName(editNome); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [] { HelpDisplayContext(1110); });
}

void TfoVetor_Opcoes::OkClick() {
  MatrizEditorCleanName(editNome);
  const int N = oedElem->GetAsInteger();
  if (N < 1) {
    GetNotifier().warning("Número de elementos deve ser positivo");
    return;
  }
  auto V = std::make_unique<TqxDFVec>(N);
  V->Name = editNome->text().toStdString();
  // As with matrices, the pointer is kept from before the move. Without an application V still
  // owns the vector and frees it on return, so no editor is opened on it.
  TqxDFVec* Raw = V.get();
  TqxApplication* App = ApplicationModule();
  if (App) App->AddObject(std::move(V));
  accept();
  if (App) OpenVectorEditor(*Raw, true, EditorStyle);
}

// ---- chooser ------------------------------------------------------------------------------------------------

TfoGeral_EscolherObjeto::TfoGeral_EscolherObjeto(std::vector<int> Kinds, QWidget* Parent)
    : QDialog(Parent), FKinds(std::move(Kinds)) {
  setObjectName("foGeral_EscolherObjeto");
  setWindowTitle(QString::fromUtf8(" Selecionar Matriz ou Vetor"));
  lbLista = new QListWidget(this);
  lbLista->setObjectName("lbLista");
  btnOk = new QPushButton(QString::fromUtf8("&OK"), this);
  btnCancelar = new QPushButton(QString::fromUtf8("&Cancelar"), this);
  btnAM = new QPushButton(QString::fromUtf8("Abrir &Matriz ..."), this);
  btnCM = new QPushButton(QString::fromUtf8("Criar Ma&triz ..."), this);
  btnAV = new QPushButton(QString::fromUtf8("Abrir &Vetor ..."), this);
  btnCV = new QPushButton(QString::fromUtf8("Criar V&etor ..."), this);
  btnAjuda = new QPushButton(QString::fromUtf8("A&juda"), this);
  const char* Names[] = {"btnOk", "btnCancelar", "btnAM", "btnCM", "btnAV", "btnCV", "btnAjuda"};
  QPushButton* All[] = {btnOk, btnCancelar, btnAM, btnCM, btnAV, btnCV, btnAjuda};
  // The two arrays are matched by position, so a button added to one needs its name at the same
  // place in the other.
  for (int I = 0; I < 7; ++I) All[I]->setObjectName(Names[I]);
  for (QPushButton* B : {btnAM, btnCM, btnAV, btnCV}) B->setEnabled(false);
  // Kind 1 enables the buttons that open and create matrices, kind 2 those for vectors, so the
  // user cannot add an object of a kind the caller did not ask for through them.
  const bool M = std::find(FKinds.begin(), FKinds.end(), 1) != FKinds.end();
  const bool V = std::find(FKinds.begin(), FKinds.end(), 2) != FKinds.end();
  btnAM->setEnabled(M);
  btnCM->setEnabled(M);
  btnAV->setEnabled(V);
  btnCV->setEnabled(V);
  auto* Side = new QVBoxLayout;
  for (QPushButton* B : All) Side->addWidget(B);
  Side->addStretch(1);
  auto* Left = new QVBoxLayout;
  Left->addWidget(new QLabel(QString::fromUtf8("Objetos Disponíveis na Memória:"), this));
  Left->addWidget(lbLista, 1);
  auto* Main = new QHBoxLayout(this);
  Main->addLayout(Left, 1);
  Main->addLayout(Side);
  // OkClick throws when nothing is selected, and an exception must not travel through Qt's event
  // loop, so this slot is wrapped.
  connect(btnOk, &QPushButton::clicked, this, GuardedSlot([this] { OkClick(); }));
  connect(btnCancelar, &QPushButton::clicked, this, [this] {
    Chosen = nullptr;
    reject();
  });
  // A local lambda of the constructor, so the two connections below capture it by copy; a
  // reference would dangle once the constructor returns. The list is refilled once, after the last
  // file.
  auto OpenKind = [this](const char* Filter) {
    TqxApplication* App = ApplicationModule();
    if (!App) return;
    for (const std::string& F : GetFileChooser().ChooseFilesToOpen("Abrir", Filter, App->LastDir)) {
      RunGuarded([&] { App->OpenFile(F); });
    }
    FillObjectList();
  };
  connect(btnAM, &QPushButton::clicked, this, [OpenKind] { OpenKind("Matrizes|*.mat"); });
  connect(btnAV, &QPushButton::clicked, this, [OpenKind] { OpenKind("Vetores|*.vet"); });
  connect(btnCM, &QPushButton::clicked, this, [this] {
    // Style 0 makes the object's editor modal, so by the time exec() returns the name has been
    // edited, and the list filled next shows it.
    TfoMatriz_Opcoes D(0, this);
    D.exec();
    FillObjectList();
  });
  connect(btnCV, &QPushButton::clicked, this, [this] {
    TfoVetor_Opcoes D(0, this);
    D.exec();
    FillObjectList();
  });
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1108); });
  FillObjectList();
}

void TfoGeral_EscolherObjeto::FillObjectList() {
  // The visible list, FObjects and FObjectKinds run in parallel, one entry per row, so they are
  // cleared and filled together. Refilling also drops the selection, and the user has to pick
  // again.
  lbLista->clear();
  FObjects.clear();
  FObjectKinds.clear();
  setWindowTitle(QString::fromUtf8(" Escolha uma Variável"));
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  std::vector<TqxEnumVarType> Kinds;
  for (int K : FKinds) Kinds.push_back(static_cast<TqxEnumVarType>(K));
  std::vector<TqxVarListItem> Items;
  ListVariables(Items, App->NameTable(), Kinds, true);
  for (const auto& [Text, Var] : Items) {
    lbLista->addItem(QString::fromStdString(Text));
    if (Var->Kind() == vtVector) {
      // The pointer is stored as void*, which forgets its type. A vector goes in as a TqxVec*, so
      // it has to be cast back to TqxVec* first and from there to the derived class.
      FObjects.push_back(static_cast<TqxVec*>(Var->AsVector()));
      FObjectKinds.push_back(2);
    } else {
      FObjects.push_back(Var->AsMatrix());
      FObjectKinds.push_back(Var->Kind());
    }
  }
}

void TfoGeral_EscolherObjeto::OkClick() {
  const int Row = lbLista->currentRow();
  // In a Qt list the current item and the selected item are separate states, so a current row
  // alone is not enough. The throw comes before Chosen is touched and leaves the dialog open.
  if (Row < 0 || !lbLista->currentItem() || !lbLista->currentItem()->isSelected()) throw Exception("Selecione um objeto");
  Chosen = FObjects[static_cast<std::size_t>(Row)];
  ChosenKind = FObjectKinds[static_cast<std::size_t>(Row)];
  accept();
}

void* ChooseObject(const std::vector<int>& Kinds) {
  TfoGeral_EscolherObjeto D(Kinds);
  // Cancelling and closing the window both give null. The result points to the application's
  // object, not to a copy, and the caller does not own it.
  if (D.exec() != QDialog::Accepted) return nullptr;
  return D.Chosen;
}

// Asking for kind 1 alone is what makes the cast valid, since the void* itself does not tell a
// matrix from a vector. A null result stays null through the cast.
const TqxMatrix* ChooseMatrix() { return static_cast<const TqxMatrix*>(ChooseObject({1})); }
