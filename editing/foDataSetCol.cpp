// The dialog of a column's kind: numeric → TfoDataSetCol_Numeric, quantitative factor →
// TfoDataSetCol_Quantitative, qualitative → TfoDataSetCol_Qualitative, ordered →
// TfoDataSetCol_Ordered.
#include "foDataSetCol.h"

#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "Principal.h"
#include "qxGuard.h"
#include "SysUtilsEx.h"
#include "foMatriz_Editor.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGeneral.h"
#include "qxMatrixBuild.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxPrompts.h"
#include "qxWinUtils.h"
#include "qxWorkbook.h"

namespace {

// A byte-sized attribute typed as text: EConvertError for no integer, ERangeError outside 0..255.
std::uint8_t DataSetColByte(const QLineEdit& Edit) {
  // The range is tested on the int before the cast: 255 passes, while 256 cast straight to a byte
  // would silently become 0.
  const int V = TextToInt(TrimBlanks(Edit.text().toStdString()));
  if (V < 0 || V > 255) throw ERangeError();
  return static_cast<std::uint8_t>(V);
}

// Copies through the 1-based Get of the general matrix type, so the source may be any TqxMatrix.
// The caller owns the result and later changes to the source do not reach it.
std::unique_ptr<TqxGeneral> DataSetColGeneralCopy(const TqxMatrix& M) {
  auto G = std::make_unique<TqxGeneral>(M.GetNRows(), M.GetNCols());
  for (int I = 1; I <= M.GetNRows(); ++I)
    for (int J = 1; J <= M.GetNCols(); ++J) G->Set(I, J, M.Get(I, J));
  return G;
}

}  // namespace

// Takes a matrix as the factor's own contrasts only if it has one row per level and one column
// fewer: 4 levels need 4 x 3. A factor with a single level would need 0 columns, which the last
// test turns down as BadShape. The factor is untouched unless the result is Taken.
TqxContrastCheck OfferUserContrasts(TqxFactor& Factor, const TqxMatrix& Matrix) {
  if (Matrix.GetNRows() != Factor.LevelCount() || Matrix.GetNCols() != Factor.LevelCount() - 1 ||
      Matrix.GetNCols() < 1)
    return TqxContrastCheck::BadShape;
  int I = 0, J = 0, K = 0;
  // Orthogonality is a property of pairs of columns, so a single column (a factor of 2 levels)
  // skips this test and only has to sum to zero.
  if (Matrix.GetNCols() > 1 && !ColsOrthogonal(Matrix, I, J)) return TqxContrastCheck::Refused;
  if (!ColsSumToZero(Matrix, K)) return TqxContrastCheck::Refused;
  // The factor gets a copy of its own, so the matrix that was offered stays with its owner.
  Factor.SetContrMatrix(DataSetColGeneralCopy(Matrix));
  Factor.SetContrType(ctUsuario);
  return TqxContrastCheck::Taken;
}

// ---- TfoDataSetCol_Base ---------------------------------------------------------------------------

TfoDataSetCol_Base::TfoDataSetCol_Base(TqxDataSetCol& Column, QWidget* Parent) : QDialog(Parent), FColumn(Column) {
  setObjectName("foDataSetCol");
  setWindowTitle(QString::fromUtf8("Editar Atributos"));
  SetFormTag(this, reinterpret_cast<std::intptr_t>(&Column));
  edNome = new QLineEdit(this);
  edNome->setObjectName("edNome");
  edRot = new QLineEdit(this);
  edRot->setObjectName("edRot");
  edTipo = new QLineEdit(this);
  edTipo->setObjectName("edTipo");
  // The kind is shown for information only; ApplyColumn never reads this field back.
  edTipo->setEnabled(false);
  edTam = new QLineEdit(this);
  edTam->setObjectName("edTam");
  Form = new QFormLayout;
  Form->addRow(QString::fromUtf8("Nome:"), edNome);
  Form->addRow(QString::fromUtf8("Rótulo:"), edRot);
  Form->addRow(QString::fromUtf8("Tipo:"), edTipo);
  Form->addRow(QString::fromUtf8("Tamanho:"), edTam);
  btnOk = new QPushButton(QString::fromUtf8("&OK"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QString::fromUtf8("&Cancelar"), this);
  btnCancel->setObjectName("btnCancel");
  Button1 = new QPushButton(QString::fromUtf8("A&juda"), this);
  Button1->setObjectName("Button1");
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] {
    HelpDisplayContext(1023);
    if (isModal()) reject();
  });
  auto* Line = new QFrame(this);
  Line->setFrameShape(QFrame::HLine);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(btnOk);
  Buttons->addWidget(btnCancel);
  Buttons->addWidget(Button1);
  Main = new QVBoxLayout(this);
  Main->addLayout(Form);
  Main->addWidget(Line);
  Main->addLayout(Buttons);
}

// Covers a dialog destroyed without passing through done(). The column is held by reference, so it
// must outlive the dialog.
TfoDataSetCol_Base::~TfoDataSetCol_Base() { ReleaseLock(); }

// Both done() and the destructor come here. The flag is cleared before unlocking, so the data set
// is unlocked at most once for the one Lock taken in Create.
void TfoDataSetCol_Base::ReleaseLock() {
  if (!FLocked) return;
  FLocked = false;
  if (TqxDataSet* D = FColumn.GetDataSet()) {
    try {
      D->Unlock();
    } catch (const Exception&) {
      // Already unlocked elsewhere: nothing left to release.
    }
  }
}

// Builds the dialog for the column's kind, locks the data set, fills the fields and shows it. A
// modal call returns after the dialog has closed; a modeless one returns at once. With FreeOnClose
// the returned pointer is good only until the deferred deletion runs, so it must not be kept.
// Without it, the dialog remains after closing until its parent or the caller deletes it.
TfoDataSetCol_Base* TfoDataSetCol_Base::Create(TqxDataSetCol& Column, bool Modal, bool FreeOnClose,
                                               bool AllowLevelEdit, QWidget* Parent) {
  TqxApplication* App = ApplicationModule();
  // A modeless dialog given no parent is attached to the main window when there is an application;
  // a modal one keeps the parent it was given, even null.
  if (!Parent && !Modal && App) Parent = &App->MainWindow();
  TfoDataSetCol_Base* D = nullptr;
  switch (Column.GetKind()) {
    case ckNumeric: D = new TfoDataSetCol_Numeric(Column, Parent); break;
    case ckQuantitative: D = new TfoDataSetCol_Quantitative(Column, Parent); break;
    case ckQualitative: D = new TfoDataSetCol_Qualitative(Column, Parent); break;
    // Any kind other than the three above gets the ordered dialog, which works on a factor, so a
    // new kind that is not a factor needs a case of its own.
    default: D = new TfoDataSetCol_Ordered(Column, Parent); break;
  }
  if (TqxDataSet* DS = Column.GetDataSet()) {
    // The lock lasts as long as the dialog is open. FLocked records that this dialog took it, so a
    // column without a data set releases nothing.
    DS->Lock();
    D->FLocked = true;
  }
  D->FFreeOnClose = FreeOnClose;
  // Called here and not in the constructor, where the virtual call would not reach the derived
  // class's version.
  D->ShowColumn();
  // A numeric column has no level grid, so AllowLevelEdit has no effect on it.
  if (auto* F = dynamic_cast<TfoDataSetCol_Factor*>(D)) F->SetLevelsEditable(AllowLevelEdit);
  if (Modal) {
    D->move(QCursor::pos());
    D->exec();
  } else {
    D->setModal(false);
    D->show();
  }
  return D;
}

// Fills the common fields from the column; derived versions call this first and then add their
// own. For a column "Y" of data set "D" the title ends in "D.Y", and without a data set just in
// "Y".
void TfoDataSetCol_Base::ShowColumn() {
  std::string Caption = " Editar Atributos: ";
  if (const TqxDataSet* D = FColumn.GetDataSet()) Caption += D->GetName() + ".";
  setWindowTitle(QString::fromStdString(Caption + FColumn.GetName()));
  edNome->setText(QString::fromStdString(FColumn.GetName()));
  edTipo->setText(QString::fromStdString(FColumn.ColTypeName()));
  edTam->setText(QString::number(FColumn.GetSize()));
  edRot->setText(QString::fromStdString(FColumn.GetLabel()));
}

void TfoDataSetCol_Base::ApplyColumn() {
  FColumn.SetName(edNome->text().toStdString());
  FColumn.SetSize(DataSetColByte(*edTam));
  FColumn.SetLabel(edRot->text().toStdString());
}

void TfoDataSetCol_Base::OkClick() {
  // ApplyColumn reports bad input by throwing. When RunGuarded returns false the dialog stays open
  // with the typed text, and neither the notification nor accept() happens.
  if (!RunGuarded([&] { ApplyColumn(); })) return;
  // Sent once the whole column has been applied, and before accept(), whose path through done()
  // gives up the lock.
  if (TqxDataSet* D = FColumn.GetDataSet()) D->NotifyChange(mcChange3);
  accept();
}

void TfoDataSetCol_Base::CancelClick() {
  // Name, size, label and levels live only in the widgets until OK, but contrast changes are
  // written to the factor as soon as they are made, so cancelling has to put the old ones back.
  if (auto* F = dynamic_cast<TfoDataSetCol_Factor*>(this)) F->RestoreContrasts();
  reject();
}

// The common exit of accept() and reject(). The lock is released before QDialog::done, so handlers
// of the finished signal already find it released. Deletion is deferred because callers further
// up, such as exec() in Create, are still using the object.
void TfoDataSetCol_Base::done(int Result) {
  ReleaseLock();
  QDialog::done(Result);
  if (FFreeOnClose) deleteLater();
}

// ---- TfoDataSetCol_Numeric --------------------------------------------------------------------------

TfoDataSetCol_Numeric::TfoDataSetCol_Numeric(TqxDataSetCol& Column, QWidget* Parent) : TfoDataSetCol_Base(Column, Parent) {
  edPre = new QLineEdit(this);
  edPre->setObjectName("edPre");
  Form->addRow(QString::fromUtf8("Precisão:"), edPre);
}

void TfoDataSetCol_Numeric::ShowColumn() {
  TfoDataSetCol_Base::ShowColumn();
  if (auto* N = dynamic_cast<TqxNumeric*>(&Column())) edPre->setText(QString::number(N->GetPrecision()));
}

void TfoDataSetCol_Numeric::ApplyColumn() {
  TfoDataSetCol_Base::ApplyColumn();
  if (auto* N = dynamic_cast<TqxNumeric*>(&Column())) N->SetPrecision(DataSetColByte(*edPre));
}

// ---- TfoDataSetCol_Factor ---------------------------------------------------------------------------

std::function<const TqxMatrix*()>& TfoDataSetCol_Factor::ChooseContrastMatrix() {
  // One chooser shared by all factor dialogs, returned by reference so that it can be replaced.
  // While it is empty, DefineClick falls back to ChooseMatrix.
  static std::function<const TqxMatrix*()> Chooser;
  return Chooser;
}

TfoDataSetCol_Factor::TfoDataSetCol_Factor(TqxDataSetCol& Column, QWidget* Parent) : TfoDataSetCol_Base(Column, Parent) {
  LbContr = new QLabel(QString::fromUtf8("Contrastes"), this);
  CbContr = new QComboBox(this);
  CbContr->setObjectName("CbContr");
  CbContr->addItems({QString::fromUtf8("Helmert"), QString::fromUtf8("Usuario")});
  BtnDef = new QPushButton(QString::fromUtf8("Definir Contraste..."), this);
  BtnDef->setObjectName("BtnDef");
  BtnVer = new QPushButton(QString::fromUtf8("Ver Contraste..."), this);
  BtnVer->setObjectName("BtnVer");
  btnElim = new QPushButton(QString::fromUtf8("Eliminar Contraste Definido..."), this);
  btnElim->setObjectName("btnElim");
  for (QPushButton* B : {BtnDef, BtnVer, btnElim}) B->setEnabled(false);
  auto* Tipo = new QGroupBox(QString::fromUtf8("Tipo"), this);
  Tipo->setObjectName("RgTipo");
  rbFixo = new QRadioButton(QString::fromUtf8("Fixo"), Tipo);
  rbAleatorio = new QRadioButton(QString::fromUtf8("Aleatório"), Tipo);
  auto* TipoL = new QHBoxLayout(Tipo);
  TipoL->addWidget(rbFixo);
  TipoL->addWidget(rbAleatorio);
  sgNiveis = new TkpStringAlignGrid(this);
  sgNiveis->setObjectName("sgNiveis");
  sgNiveis->setMinimumHeight(120);
  sgNiveis->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
                                    goColSizing, goEditing});
  auto* Contr = new QGridLayout;
  Contr->addWidget(LbContr, 0, 0);
  Contr->addWidget(CbContr, 0, 1);
  Contr->addWidget(BtnDef, 1, 0);
  Contr->addWidget(BtnVer, 1, 1);
  Contr->addWidget(btnElim, 2, 0, 1, 2);
  // The base layout holds the form at 0, then the line and the buttons. Inserting at 1 to 4 in
  // this order puts the factor's controls between the form and the line; the grid's stretch of 1
  // lets it take the spare height.
  Main->insertLayout(1, Contr);
  Main->insertWidget(2, Tipo);
  Main->insertWidget(3, new QLabel(QString::fromUtf8("Níveis"), this));
  Main->insertWidget(4, sgNiveis, 1);
  // Connected after the first items are in, so filling the list does not trigger it. FShowing
  // holds it back when code, not the user, changes the selection; otherwise ContrChanged could ask
  // its question while the dialog is loading.
  connect(CbContr, &QComboBox::currentIndexChanged, this, [this] {
    if (!FShowing) ContrChanged();
  });
  connect(BtnDef, &QPushButton::clicked, this, [this] { DefineClick(); });
  connect(btnElim, &QPushButton::clicked, this, [this] { DropClick(); });
  connect(BtnVer, &QPushButton::clicked, this, [this] {
    if (TqxGeneral* M = Factor().GetContrMatrix()) OpenMatrixEditor(*M, false, 0);
  });
}

TfoDataSetCol_Factor::~TfoDataSetCol_Factor() = default;

// The cast to a reference throws std::bad_cast if the column is not a factor; it relies on Create
// matching the dialog class to the column's kind.
TqxFactor& TfoDataSetCol_Factor::Factor() const { return dynamic_cast<TqxFactor&>(Column()); }

void TfoDataSetCol_Factor::SetLevelsEditable(bool Value) {
  sgNiveis->SetOptions(Value ? sgNiveis->Options().With(goEditing) : sgNiveis->Options().Without(goEditing));
}

// A matrix can be defined whenever "Usuario" is selected, but viewed or dropped only when the
// factor already has one.
void TfoDataSetCol_Factor::UpdateButtons() {
  const bool Def = CbContr->currentText() == QString::fromUtf8("Usuario");
  BtnDef->setEnabled(Def);
  BtnVer->setEnabled(Def && Factor().GetContrMatrix());
  btnElim->setEnabled(Def && Factor().GetContrMatrix());
}

// Loads contrasts and levels into the widgets and takes the snapshot that RestoreContrasts goes
// back to. The grid has a heading row, so level K (from 0) sits in row K + 1: 3 levels make 4
// rows, numbered 1 to 3.
void TfoDataSetCol_Factor::ShowColumn() {
  FShowing = true;
  TfoDataSetCol_Base::ShowColumn();
  TqxFactor& F = Factor();
  // findText gives -1 for a name not in the list, which leaves the box with no selection. Every
  // contrast type a kind can have must therefore be added in its constructor.
  CbContr->setCurrentIndex(CbContr->findText(QString::fromStdString(F.ContrTypeName())));
  const bool Has = F.GetContrMatrix() != nullptr;
  for (QPushButton* B : {BtnVer, BtnDef, btnElim}) B->setEnabled(Has);
  sgNiveis->SetColCount(2);
  sgNiveis->SetRowCount(F.LevelCount() + 1);
  sgNiveis->SetFixedRows(1);
  sgNiveis->SetFixedCols(0);
  sgNiveis->State().SetColWidths(0, 31);
  sgNiveis->State().SetColWidths(1, 109);
  sgNiveis->SetCell(0, 0, "Num");
  sgNiveis->SetCell(1, 0, " Níveis");
  for (int K = 0; K < F.LevelCount(); ++K) {
    sgNiveis->SetCell(0, K + 1, std::to_string(K + 1));
    sgNiveis->SetCell(1, K + 1, F.GetLevel(K));
  }
  (F.GetLevelType() == 1 ? rbAleatorio : rbFixo)->setChecked(true);
  FHadContr = Has;
  FSavedContrType = F.GetContrType();
  // A deep copy, because dropping or redefining contrasts changes the factor's own matrix while
  // the dialog is open.
  FSavedContr = Has ? DataSetColGeneralCopy(*F.GetContrMatrix()) : nullptr;
  FShowing = false;
}

// Brings back matrix and type as they were when ShowColumn ran. A factor that had no matrix then
// loses any defined since. The type is set last, so the saved value is what remains.
void TfoDataSetCol_Factor::RestoreContrasts() {
  TqxFactor& F = Factor();
  if (FHadContr && FSavedContr)
    F.SetContrMatrix(DataSetColGeneralCopy(*FSavedContr));
  else
    F.ClearContrMatrix();
  F.SetContrType(static_cast<std::uint8_t>(FSavedContrType));
}

void TfoDataSetCol_Factor::ContrChanged() {
  TqxFactor& F = Factor();
  // Only a move to Helmert that would discard a matrix needs confirming; the other selections just
  // refresh the buttons.
  if (CbContr->currentText() == QString::fromUtf8("Helmert") && F.GetContrMatrix()) {
    if (GetPrompt().Confirm(qxColContrSwitch)) {
      F.ClearContrMatrix();
      F.SetContrType(ctHelmert);
    }
  }
  UpdateButtons();
}

void TfoDataSetCol_Factor::DefineClick() {
  const auto& Choose = ChooseContrastMatrix();
  const TqxMatrix* M = Choose ? Choose() : ChooseMatrix();
  // No matrix chosen means the user gave up, and the factor keeps what it had.
  if (!M) return;
  TqxFactor& F = Factor();
  switch (OfferUserContrasts(F, *M)) {
    case TqxContrastCheck::BadShape: GetNotifier().error(qxColContrBadShape); return;
    case TqxContrastCheck::Refused:
      BtnVer->setEnabled(false);
      btnElim->setEnabled(false);
      return;
    case TqxContrastCheck::Taken:
      // The matrix is already in the factor, so the box is only brought into line with it. With
      // ContrChanged held back, the buttons have to be set by hand below.
      FShowing = true;
      CbContr->setCurrentIndex(CbContr->findText(QString::fromUtf8("Usuario")));
      FShowing = false;
      BtnVer->setEnabled(true);
      btnElim->setEnabled(true);
      return;
  }
}

void TfoDataSetCol_Factor::DropClick() {
  if (!GetPrompt().Confirm(qxColContrDrop)) return;
  TqxFactor& F = Factor();
  if (!F.GetContrMatrix()) return;
  F.ClearContrMatrix();
  for (QPushButton* B : {BtnDef, BtnVer, btnElim}) B->setEnabled(false);
  FShowing = true;
  CbContr->setCurrentIndex(CbContr->findText(QString::fromUtf8("Helmert")));
  FShowing = false;
}

void TfoDataSetCol_Factor::ApplyColumn() {
  // Refused before anything is applied: a repeated name would shorten the level list and move
  // the observations onto the wrong levels.
  std::vector<std::string> Names;
  // Row 0 holds the headings, so names start at row 1. A blank name becomes "-" before the
  // comparison, so one blank level is accepted but a second is refused as a repeat of "-".
  for (int R = 1; R < sgNiveis->RowCount(); ++R) {
    std::string N = TrimBlanks(sgNiveis->GetCell(1, R));
    if (N.empty()) N = "-";
    for (const std::string& Seen : Names)
      if (SameTextFold(Seen, N)) throw Exception("Nível repetido: < " + N + " >");
    Names.push_back(N);
  }
  TfoDataSetCol_Base::ApplyColumn();
  TqxFactor& F = Factor();
  F.SetContrTypeByName(CbContr->currentText().toStdString());
  F.SetLevelType(rbAleatorio->isChecked() ? 1 : 0);
  F.ClearLevels();
  // The list is rebuilt in grid order, so the name in row R becomes level R - 1 again.
  for (const std::string& N : Names) F.AddLevel(N);
}

// ---- kinds -------------------------------------------------------------------------------------------

TfoDataSetCol_Quantitative::TfoDataSetCol_Quantitative(TqxDataSetCol& Column, QWidget* Parent)
    : TfoDataSetCol_Factor(Column, Parent) {
  // The group box is a local of the base constructor, so it is reached by its object name.
  // Renaming "RgTipo" there would make this a null pointer.
  findChild<QGroupBox*>("RgTipo")->setTitle(QString::fromUtf8(" Tipo de nível"));
  // Offered for quantitative factors only. It has to be in the list before ShowColumn looks up the
  // column's contrast type.
  CbContr->addItem(QString::fromUtf8("Polinomios Ortogonais"));
  // The levels' values.
  sgNiveis->NumberCells = [](int Col, int Row) { return Col == 2 && Row >= 1; };
}

// The base version sets the grid to 2 columns, so the third can be added only after it has run.
// Level values are read from 1: level 0 takes Get(1) and goes to row 1.
void TfoDataSetCol_Quantitative::ShowColumn() {
  TfoDataSetCol_Factor::ShowColumn();
  const auto& Q = dynamic_cast<const TqxQuantitative&>(Column());
  sgNiveis->SetColCount(3);
  sgNiveis->State().SetColWidths(2, 68);
  sgNiveis->SetCell(2, 0, "Valores");
  for (int K = 0; K < Q.LevelCount(); ++K) sgNiveis->SetCell(2, K + 1, ShortestFloatText(Q.GetLevelsValue().Get(K + 1)));
  sgNiveis->SetCurrentCol(1);
}

void TfoDataSetCol_Quantitative::ApplyColumn() {
  // The values are read before anything changes, so a bad one leaves the levels as they were.
  std::vector<double> Values;
  for (int R = 1; R < sgNiveis->RowCount(); ++R) {
    const std::string T = TrimBlanks(sgNiveis->GetCell(2, R));
    double V = 0;
    if (!TryParseFloat(T, V)) throw EConvertError("'" + T + "' não é um valor de ponto flutuante válido");
    Values.push_back(V);
  }
  // The base checks the names before it changes anything, so both the values and the names have
  // passed by the time the levels are rebuilt.
  TfoDataSetCol_Factor::ApplyColumn();
  auto& Q = dynamic_cast<TqxQuantitative&>(Column());
  // Values[K] came from row K + 1, the row that gave level K its name, so the two line up. The
  // second bound keeps the index inside Values if the counts ever differ.
  for (int K = 0; K < Q.LevelCount() && K < static_cast<int>(Values.size()); ++K)
    Q.SetLevelValue(Q.GetLevel(K), Values[static_cast<std::size_t>(K)]);
}

TfoDataSetCol_Qualitative::TfoDataSetCol_Qualitative(TqxDataSetCol& Column, QWidget* Parent)
    : TfoDataSetCol_Factor(Column, Parent) {
  findChild<QGroupBox*>("RgTipo")->setTitle(QString::fromUtf8(" Tipo de nível "));
}

TfoDataSetCol_Ordered::TfoDataSetCol_Ordered(TqxDataSetCol& Column, QWidget* Parent) : TfoDataSetCol_Factor(Column, Parent) {}
