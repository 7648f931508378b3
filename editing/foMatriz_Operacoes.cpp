/*
 * Provides the modeless dialogs for the matrix and vector operations, and the tables that turn a
 * menu action or a list position into one of them. A dialog follows a common path: FillList
 * narrows the object list to the kinds the operation accepts, ObjectSelected or arrow buttons
 * carry the selection into further fields, and btnOKClick reads the fields, calls an operation
 * function and passes its results to ShowAndListResults. That function prints them and moves the
 * wanted ones into the base dialog's result list. The dialogs do no arithmetic themselves; they
 * depend on the base's SelectedEntry and SelectedKind, and on FormCreate having run.
 */
#include "foMatriz_Operacoes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "Geral_SaidaEmTexto.h"
#include "Principal.h"
#include "SysUtilsEx.h"
#include "qxApplication.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

QString MatDlgText(const char* Utf8) { return QString::fromUtf8(Utf8); }
// Names and numbers are trimmed here, so " U " and "U" give the same result name.
std::string MatDlgStd(const QLineEdit* E) { return TrimBlanks(E->text().toStdString()); }

// Wrapping joins the two ends of the range: a step up from 10000 lands on -10000.
QSpinBox* MatDlgIndexField(QWidget* Parent, const char* Name, int Value) {
  auto* S = new QSpinBox(Parent);
  S->setObjectName(Name);
  S->setRange(-10000, 10000);
  S->setWrapping(true);
  S->setValue(Value);
  return S;
}

QLineEdit* MatDlgEdit(QWidget* Parent, const char* Name, const QString& Text = {}, bool ReadOnly = false) {
  auto* E = new QLineEdit(Text, Parent);
  E->setObjectName(Name);
  E->setReadOnly(ReadOnly);
  return E;
}

QToolButton* MatDlgArrow(QWidget* Parent, const char* Name, const char* Hint) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setArrowType(Qt::RightArrow);
  B->setToolTip(QString::fromUtf8(Hint));
  return B;
}

void MatDlgListKinds(QListWidget& List, const std::vector<std::uint8_t>& Kinds) {
  List.clear();
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  std::vector<TqxVarListItem> Items;
  // The last argument is false, as in the base's FillList, so that the rows are plain names which
  // VarByName can look up again.
  ListMatrices(Items, App->NameTable(), Kinds, false);
  for (const auto& [Text, Var] : Items) List.addItem(QString::fromStdString(Text));
}

void MatDlgListVectors(QListWidget& List) {
  List.clear();
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  std::vector<TqxVarListItem> Items;
  ListVariables(Items, App->NameTable(), {vtVector}, false);
  for (const auto& [Text, Var] : Items) List.addItem(QString::fromStdString(Text));
}

// Returns null both when nothing is selected and when the selection is of another kind, so callers
// need a single test before using the matrix. The object still belongs to the table.
const TqxMatrix* MatDlgSelectedMatrix(const TfoMatriz_Base& D) {
  return D.SelectedEntry && D.SelectedKind == vtMatrix ? D.SelectedEntry->AsMatrix() : nullptr;
}

const TqxDFVec* MatDlgSelectedVector(const TfoMatriz_Base& D) {
  return D.SelectedEntry && D.SelectedKind == vtVector ? D.SelectedEntry->AsVector() : nullptr;
}

// For operations that look objects up by name and cannot go on without a table. It throws where
// the list helpers above just leave the list empty.
TqxTabVar& MatDlgTable() {
  TqxApplication* App = ApplicationModule();
  if (!App) throw Exception("Aplicação não iniciada");
  return App->NameTable();
}

double MatDlgFloat(const QLineEdit* E) {
  const std::string T = MatDlgStd(E);
  double V = 0;
  // Thrown before any operation starts, so a mistyped number leaves the results untouched. The
  // message quotes the trimmed text.
  if (!TryParseFloat(T, V)) throw EConvertError("'" + T + "' não é um valor de ponto flutuante válido");
  return V;
}

void MatDlgColumnNames(QListWidget& List, const TqxMatrix* M) {
  List.clear();
  if (!M) return;
  // Matrix columns count from 1 and list rows from 0, so row r stands for column r + 1. A matrix
  // of three columns without names gives Col1, Col2 and Col3.
  for (int j = 1; j <= M->GetNCols(); ++j)
    List.addItem(QString::fromStdString(M->HasColNames() ? M->GetColName(j) : "Col" + std::to_string(j)));
  // The first column is made current and also highlighted, since some handlers read the current
  // row and others the selected state.
  if (List.count() > 0) {
    List.setCurrentRow(0);
    List.item(0)->setSelected(true);
  }
}

}  // namespace

// ---- Shared ---------------------------------------------------------------------------------------------

void ShowAndListResults(TfoMatriz_OperacoesGerais& D, TqxOpResults R) {
  // R is taken by value, so this function owns the results: those not moved into the dialog are
  // destroyed on return.
  bool Printed = false;
  // Printing has to come before listing, because InsertItem takes the object out of Item.Obj and
  // nothing would be left to print. TextWindow may have turned null if the window was destroyed.
  if (D.chbImp->isChecked() && D.TextWindow) {
    for (const TqxOpResult& Item : R) {
      if (!Item.Print) continue;
      std::vector<std::string> Lines;
      if (auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&Item.Obj); M && *M) (*M)->Print(Lines);
      if (auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&Item.Obj); V && *V) (*V)->Print(Lines);
      for (const std::string& L : Lines) D.TextWindow->AddLine(L);
      Printed = true;
    }
  }
  for (TqxOpResult& Item : R) {
    // Always ignores the check box and WhenAsked follows it. With "Insere Lista" unchecked, an
    // Always result is still listed while a WhenAsked one is freed, even if it was just printed.
    const bool List = Item.List == TqxListMode::Always || (Item.List == TqxListMode::WhenAsked && D.chbInsere->isChecked());
    if (List) D.InsertItem(std::move(Item.Obj));
  }
  // The window is raised once after all the lines are in, and left alone when no result was marked
  // for printing.
  if (Printed) {
    D.TextWindow->show();
    D.TextWindow->raise();
  }
}

QString SelectedObjectName(const TfoMatriz_Base& D) {
  const QListWidgetItem* Item = D.LBSimb->currentItem();
  // Requires a highlighted row as well as a current one, as a row can stay current after it was
  // deselected. An empty string means there is nothing to take.
  return Item && Item->isSelected() && D.SelectedEntry ? Item->text() : QString();
}

// ---- Elementary matrices -----------------------------------------------------------------------------------

TfoMatriz_MatrizesElement::TfoMatriz_MatrizesElement(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Matrizes Elementares"));
  auto* Box = new QWidget(this);
  // FFields is a member so that TfoMatriz_OperElement can reach the size caption, which has no
  // member of its own, by its place at row 0, column 0.
  FFields = new QGridLayout(Box);
  FFields->setContentsMargins(0, 0, 0, 0);
  edSize = new QSpinBox(Box);
  edSize->setObjectName("edSize");
  edSize->setRange(1, 10000);
  edSize->setValue(3);
  FFields->addWidget(new QLabel(MatDlgText("Tamanho"), Box), 0, 0);
  FFields->addWidget(edSize, 0, 1);
  rgTipoOper = new QGroupBox(MatDlgText(" Tipos de Operações "), Box);
  rgTipoOper->setObjectName("rgTipoOper");
  auto* G = new QGridLayout(rgTipoOper);
  const char* const Types[] = {"Tipo   I (Troca)     :", "Tipo  II (Multiplica):", "Tipo III (Substitui) :"};
  for (int i = 0; i < 3; ++i) {
    // Radio buttons with the same parent exclude one another. The operation types and the row or
    // column choice therefore sit in separate group boxes and are chosen independently.
    rbTipo[i] = new QRadioButton(MatDlgText(Types[i]), rgTipoOper);
    G->addWidget(rbTipo[i], i, 0);
  }
  rbTipo[0]->setChecked(true);
  edtipo1i = MatDlgIndexField(rgTipoOper, "edtipo1i", 1);
  edtipo1j = MatDlgIndexField(rgTipoOper, "edtipo1j", 2);
  edTipo2i = MatDlgIndexField(rgTipoOper, "edTipo2i", 1);
  edTipo2k = MatDlgEdit(rgTipoOper, "edTipo2k", "2");
  edTipo3i = MatDlgIndexField(rgTipoOper, "edTipo3i", 1);
  edTipo3ii = MatDlgIndexField(rgTipoOper, "edTipo3ii", 1);
  // This field only repeats the row being replaced, as in "1 por 1 + 2 x 2". It is disabled,
  // follows edTipo3i through the connection below and is not read by ReadOperation.
  edTipo3ii->setEnabled(false);
  edTipo3j = MatDlgIndexField(rgTipoOper, "edTipo3j", 2);
  edTipo3k = MatDlgEdit(rgTipoOper, "edTipo3k", "2");
  G->addWidget(edtipo1i, 0, 1);
  G->addWidget(new QLabel("e", rgTipoOper), 0, 2);
  G->addWidget(edtipo1j, 0, 3);
  G->addWidget(edTipo2i, 1, 1);
  G->addWidget(new QLabel("por", rgTipoOper), 1, 2);
  G->addWidget(edTipo2k, 1, 3);
  G->addWidget(edTipo3i, 2, 1);
  G->addWidget(new QLabel("por", rgTipoOper), 2, 2);
  G->addWidget(edTipo3ii, 2, 3);
  G->addWidget(new QLabel("+", rgTipoOper), 2, 4);
  G->addWidget(edTipo3j, 2, 5);
  G->addWidget(new QLabel("x", rgTipoOper), 2, 6);
  G->addWidget(edTipo3k, 2, 7);
  connect(edTipo3i, &QSpinBox::valueChanged, edTipo3ii, &QSpinBox::setValue);
  rgLinCol = new QGroupBox(MatDlgText(" Sobre "), Box);
  rgLinCol->setObjectName("rgLinCol");
  auto* L = new QVBoxLayout(rgLinCol);
  rbLinhas = new QRadioButton(MatDlgText("Linhas"), rgLinCol);
  rbColunas = new QRadioButton(MatDlgText("Colunas"), rgLinCol);
  rbLinhas->setChecked(true);
  L->addWidget(rbLinhas);
  L->addWidget(rbColunas);
  FFields->addWidget(rgTipoOper, 1, 0, 1, 2);
  FFields->addWidget(rgLinCol, 1, 2);
  // Goes in at position 1, right under the object list, and moves the result name and the result
  // list down.
  FMain->insertWidget(1, Box);
}

bool TfoMatriz_MatrizesElement::FillList() {
  MatDlgListKinds(*LBSimb, {mkGeneral});
  return LBSimb->count() > 0;
}

TqxElementaryOp TfoMatriz_MatrizesElement::ReadOperation() const {
  TqxElementaryOp Op;
  Op.OnRows = rbLinhas->isChecked();
  if (rbTipo[0]->isChecked()) {
    Op.Type = 1;
    Op.I = edtipo1i->value();
    Op.J = edtipo1j->value();
  } else if (rbTipo[1]->isChecked()) {
    Op.Type = 2;
    Op.I = edTipo2i->value();
    // The factor is a text field read through StrToValue, unlike the indices, which the spin boxes
    // already hold as integers.
    Op.K = StrToValue(MatDlgStd(edTipo2k));
  } else {
    Op.Type = 3;
    Op.I = edTipo3i->value();
    Op.J = edTipo3j->value();
    Op.K = StrToValue(MatDlgStd(edTipo3k));
  }
  return Op;
}

void TfoMatriz_MatrizesElement::btnOKClick() {
  // The object list plays no part here: the matrix is made from the size and the operation alone,
  // so the button works with nothing selected.
  ShowAndListResults(*this, ElementaryMatrix(edSize->value(), ReadOperation(), MatDlgStd(edResName)));
}

TfoMatriz_OperElement::TfoMatriz_OperElement(QWidget* Parent) : TfoMatriz_MatrizesElement(Parent) {
  setWindowTitle(MatDlgText("Operações Elementares"));
  // The size is that of the matrix operated on, so the inherited field and its caption are hidden.
  // The caption is found by its cell, which must match where the base constructor put it.
  edSize->hide();
  if (QLayoutItem* Label = FFields->itemAtPosition(0, 0); Label && Label->widget()) Label->widget()->hide();
}

TfoMatriz_OperElement::~TfoMatriz_OperElement() = default;

void TfoMatriz_OperElement::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  // A selection is needed only while WorkMatrix is empty. Once it holds a matrix, the operation is
  // applied to that one and the row selected in the list is not consulted.
  if (!M && !WorkMatrix) return;
  // WorkMatrix is passed twice, as the holder of the running matrix and, when set, as the operand
  // itself, so both arguments can refer to the same object.
  ShowAndListResults(*this, ElementaryOperationStep(WorkMatrix, WorkMatrix ? *WorkMatrix : *M, ReadOperation(),
                                                    MatDlgStd(edResName)));
}

// ---- Sweep ---------------------------------------------------------------------------------------------------

TfoMatriz_Sweep::TfoMatriz_Sweep(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Opera Matriz pelo Sweep"));
  auto* Row = new QHBoxLayout;
  // The columns to sweep are typed as text and handed on untrimmed; SweepOperation does the
  // parsing.
  edColSeq = MatDlgEdit(this, "edColSeq", "1");
  edPrecisao = MatDlgEdit(this, "edPrecisao", "1E-9");
  Row->addWidget(new QLabel(MatDlgText("Opere Colunas:"), this));
  Row->addWidget(edColSeq, 1);
  Row->addWidget(new QLabel(MatDlgText("Precisão:"), this));
  Row->addWidget(edPrecisao);
  FMain->insertLayout(1, Row);
  chbAInterm = new QCheckBox(MatDlgText("Por passo"), gbOptions);
  chbAInterm->setObjectName("chbAInterm");
  // The base lays its four boxes out in rows 0 and 1 of a grid, so row 2 is free. The cast holds
  // as long as the base gives gbOptions a QGridLayout.
  static_cast<QGridLayout*>(gbOptions->layout())->addWidget(chbAInterm, 2, 0);
  // Steps are shown in the text window: they follow "Visualiza".
  connect(chbAInterm, &QCheckBox::clicked, this, [this] { chbAInterm->setChecked(chbImp->isChecked()); });
  edResName->setText("S");
}

bool TfoMatriz_Sweep::FillList() {
  // Narrower than the base list: just general and symmetric matrices are offered for the sweep.
  MatDlgListKinds(*LBSimb, {mkGeneral, mkSymmetric});
  return LBSimb->count() > 0;
}

void TfoMatriz_Sweep::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  // MatDlgFloat throws on a precision that is not a number, and since it runs while the arguments
  // are built, the sweep does not start.
  ShowAndListResults(*this, SweepOperation(*M, edColSeq->text().toStdString(), MatDlgFloat(edPrecisao),
                                           chbAInterm->isChecked(), MatDlgStd(edResName)));
}

// ---- Submatrices ------------------------------------------------------------------------------------------------

TfoMatriz_SubMatrizes::TfoMatriz_SubMatrizes(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Obtenção de Submatrizes"));
  auto* G = new QGridLayout;
  // Row and column indices stay as text up to SubMatrixOperation, which receives them exactly as
  // typed, blank included.
  edRowIdx = MatDlgEdit(this, "edRowIdx");
  edColIdx = MatDlgEdit(this, "edColIdx");
  G->addWidget(new QLabel(MatDlgText("Índices das Linhas:"), this), 0, 0);
  G->addWidget(edRowIdx, 0, 1);
  G->addWidget(new QLabel(MatDlgText("Indices das Colunas"), this), 1, 0);
  G->addWidget(edColIdx, 1, 1);
  FMain->insertLayout(1, G);
  edResName->setText("Res");
}

bool TfoMatriz_SubMatrizes::FillList() { return TfoMatriz_OperacoesGerais::FillList(); }

void TfoMatriz_SubMatrizes::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  ShowAndListResults(*this, SubMatrixOperation(*M, edRowIdx->text().toStdString(), edColIdx->text().toStdString(),
                                               MatDlgStd(edResName)));
}

// ---- SVD ------------------------------------------------------------------------------------------------------------

TfoMatriz_SVD::TfoMatriz_SVD(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Decomposição por Valores Singulares A=UDV`"));
  // The inherited result name serves as the name of factor U, so this dialog adds fields for D and
  // V alone.
  lbResName->setText(MatDlgText("Fator U:"));
  edResName->setText("U");
  auto* G = new QGridLayout;
  edAMat = MatDlgEdit(this, "edAMat", {}, true);
  edDMat = MatDlgEdit(this, "edDMat", "D");
  edVMat = MatDlgEdit(this, "edVMat", "V");
  G->addWidget(new QLabel(MatDlgText("Matriz A:"), this), 0, 0);
  G->addWidget(edAMat, 0, 1);
  G->addWidget(new QLabel(MatDlgText("Valores Singulares (D):"), this), 1, 0);
  G->addWidget(edDMat, 1, 1);
  G->addWidget(new QLabel(MatDlgText("Fator V:"), this), 2, 0);
  G->addWidget(edVMat, 2, 1);
  FMain->insertLayout(1, G);
}

bool TfoMatriz_SVD::FillList() { return TfoMatriz_OperacoesGerais::FillList(); }
// A read-only echo of the selection. btnOKClick works from the selected entry and not from this
// text.
void TfoMatriz_SVD::ObjectSelected() { edAMat->setText(SelectedObjectName(*this)); }

void TfoMatriz_SVD::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  // The names go in the order U, D, V, with U coming from the inherited result field.
  ShowAndListResults(*this, SVDOperation(*M, MatDlgStd(edResName), MatDlgStd(edDMat), MatDlgStd(edVMat)));
}

// ---- Least squares and the Pearce condition ------------------------------------------------------------------------------

TfoMatriz_MinimosQuadrados::TfoMatriz_MinimosQuadrados(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Solução de Mínimos Quadrados  AX = B"));
  btnAjuda->setText(MatDlgText("&Ajuda"));
  // A member, because TfoMatriz_SConcPOnd later adds its group box to the free column 3 of this
  // grid.
  FFields = new QGridLayout;
  lbAMat = new QLabel(MatDlgText("Matriz A:"), this);
  lbBMat = new QLabel(MatDlgText("Matriz B:"), this);
  // The operand fields are read-only: a name gets in through the arrow buttons, which check it
  // against the other field first.
  edAMat = MatDlgEdit(this, "edAMat", {}, true);
  edBMat = MatDlgEdit(this, "edBMat", {}, true);
  sbMatrizA = MatDlgArrow(this, "sbMatrizA", "Insere matriz");
  sbMatrizB = MatDlgArrow(this, "sbMatrizB", "Insere matriz");
  FFields->addWidget(sbMatrizA, 0, 0);
  FFields->addWidget(lbAMat, 0, 1);
  FFields->addWidget(edAMat, 0, 2);
  FFields->addWidget(sbMatrizB, 1, 0);
  FFields->addWidget(lbBMat, 1, 1);
  FFields->addWidget(edBMat, 1, 2);
  FMain->insertLayout(1, FFields);
  edResName->setText("X");
  connect(sbMatrizA, &QToolButton::clicked, this, [this] { sbMatrizAClick(); });
  connect(sbMatrizB, &QToolButton::clicked, this, [this] { sbMatrizBClick(); });
}

bool TfoMatriz_MinimosQuadrados::FillList() {
  MatDlgListKinds(*LBSimb, {mkGeneral});
  return LBSimb->count() > 0;
}

namespace {

// Copies the selected name into one operand field unless the other already holds it. With "M1" in
// A, asking for M1 in B shows the notice and leaves B as it was. Taking the same name again into
// its own field is accepted.
void MatDlgTakeName(const TfoMatriz_Base& D, QLineEdit* Into, const QLineEdit* Other) {
  const QString Name = SelectedObjectName(D);
  if (Name.isEmpty()) return;
  if (SameTextFold(Name.toStdString(), Other->text().toStdString())) {
    GetNotifier().info("Matriz não pode estar em mais que um lugar");
    return;
  }
  Into->setText(Name);
}

}  // namespace

void TfoMatriz_MinimosQuadrados::sbMatrizAClick() { MatDlgTakeName(*this, edAMat, edBMat); }
void TfoMatriz_MinimosQuadrados::sbMatrizBClick() { MatDlgTakeName(*this, edBMat, edAMat); }

void TfoMatriz_MinimosQuadrados::btnOKClick() {
  TqxTabVar& T = MatDlgTable();
  // The operands are kept as names and looked up at the moment of use, so the dialog holds no
  // pointer to a matrix that may have left the table since it was picked.
  const TqxMatrix* A = T.VarByName(MatDlgStd(edAMat)).AsMatrix();
  const TqxMatrix* B = T.VarByName(MatDlgStd(edBMat)).AsMatrix();
  ShowAndListResults(*this, LeastSquaresOperation(*A, *B, MatDlgStd(edResName)));
}

TfoMatriz_SConcPOnd::TfoMatriz_SConcPOnd(QWidget* Parent) : TfoMatriz_MinimosQuadrados(Parent) {
  setWindowTitle(MatDlgText("Matrizes de Somas de Concorrências Ponderadas"));
  // This operation has one operand, so the B row is hidden. Its field then stays empty, and the
  // duplicate test for A cannot find a clash.
  for (QWidget* W : {static_cast<QWidget*>(lbBMat), static_cast<QWidget*>(edBMat), static_cast<QWidget*>(sbMatrizB)})
    W->hide();
  gbTipo = new QGroupBox(MatDlgText(" Tipo de Classificação "), this);
  auto* L = new QVBoxLayout(gbTipo);
  BCol = new QCheckBox(MatDlgText("Colunas Balanceadas"), gbTipo);
  BCol->setToolTip(MatDlgText("Estrutura balanceada em relação às colunas"));
  BRow = new QCheckBox(MatDlgText("Linhas Balanceadas"), gbTipo);
  BRow->setToolTip(MatDlgText("Estrutura balanceada em relação às linhas"));
  BOrth = new QCheckBox(MatDlgText("Estrutura Ortogonal"), gbTipo);
  BOrth->setToolTip(MatDlgText("Estrutura Ortogonal"));
  for (QCheckBox* C : {BCol, BRow, BOrth}) L->addWidget(C);
  FFields->addWidget(gbTipo, 0, 3, 2, 1);
}

void TfoMatriz_SConcPOnd::btnOKClick() {
  const TqxMatrix* A = MatDlgTable().VarByName(MatDlgStd(edAMat)).AsMatrix();
  TqxPearceFlags Flags;
  TqxOpResults R = PearceOperation(*A, MatDlgStd(edResName), Flags);
  // The check boxes show findings of the operation and are not options: whatever the user had
  // ticked is overwritten, and nothing reads them as input. Flags is read after the call has
  // filled it.
  BCol->setChecked(Flags.ColsBalanced);
  BRow->setChecked(Flags.RowsBalanced);
  BOrth->setChecked(Flags.Orthogonal);
  ShowAndListResults(*this, std::move(R));
}

// ---- Copies ------------------------------------------------------------------------------------------------------------------

TfoMatriz_CopiaDeMatrizes::TfoMatriz_CopiaDeMatrizes(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Cópia de Matrizes"));
  lbTipoLista = new QLabel(MatDlgText("Fazer Cópia Para Tipo:"), this);
  lbxCols = new QListWidget(this);
  lbxCols->setObjectName("lbxCols");
  // The row number is the code passed to CopyMatrixOperation, so the order is part of the
  // contract: 0 is "Geral" and 6 is "Conjunto de Dados". A new type cannot be put in the middle
  // without changing the codes after it.
  for (const char* T : {"Geral", "Simetrica", "Diagonal", "Triangular", "Vandermonde", "Toeplitz", "Conjunto de Dados"})
    lbxCols->addItem(MatDlgText(T));
  lbxCols->setCurrentRow(0);
  // A member so that TfoMatriz_Correlacoes can exchange the caption above the list. The column
  // list dialogs derived from this class reuse lbxCols with other contents.
  FListArea = new QVBoxLayout;
  FListArea->addWidget(lbTipoLista);
  FListArea->addWidget(lbxCols, 1);
  // Beside the object list.
  static_cast<QHBoxLayout*>(FMain->itemAt(0)->layout())->insertLayout(1, FListArea, 1);
}

bool TfoMatriz_CopiaDeMatrizes::FillList() { return TfoMatriz_OperacoesGerais::FillList(); }

void TfoMatriz_CopiaDeMatrizes::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  // Both a matrix and a target type are needed; currentRow is -1 when no type is current.
  if (!M || lbxCols->currentRow() < 0) return;
  ShowAndListResults(*this, CopyMatrixOperation(*M, lbxCols->currentRow(), MatDlgStd(edResName)));
}

TfoMatriz_CopiaDeVetores::TfoMatriz_CopiaDeVetores(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Cópia de Vetores"));
  edResName->setText("V");
}

bool TfoMatriz_CopiaDeVetores::FillList() {
  // Replaces the base's matrix list with vectors, so SelectedKind is vtVector for a row picked
  // here and MatDlgSelectedVector finds it.
  MatDlgListVectors(*LBSimb);
  return LBSimb->count() > 0;
}

void TfoMatriz_CopiaDeVetores::btnOKClick() {
  if (const TqxDFVec* V = MatDlgSelectedVector(*this)) ShowAndListResults(*this, CopyVectorOperation(*V, MatDlgStd(edResName)));
}

TfoMatriz_CopiaColunaParaVetor::TfoMatriz_CopiaColunaParaVetor(QWidget* Parent) : TfoMatriz_CopiaDeMatrizes(Parent) {
  setWindowTitle(MatDlgText("Copia Coluna Para Vetor"));
  lbTipoLista->setText(MatDlgText("Colunas Para Cópia:"));
  // Removes the target types that the base constructor put in; here the list holds the columns of
  // the selected matrix.
  lbxCols->clear();
  edResName->setText("V");
}

void TfoMatriz_CopiaColunaParaVetor::FormCreate() {
  // The base FormCreate selects the first matrix without calling ObjectSelected, so the call after
  // it fills the column list for that first row. The order matters, as before it there is no
  // selected entry.
  TfoMatriz_CopiaDeMatrizes::FormCreate();
  ObjectSelected();
}

void TfoMatriz_CopiaColunaParaVetor::ObjectSelected() { MatDlgColumnNames(*lbxCols, MatDlgSelectedMatrix(*this)); }

void TfoMatriz_CopiaColunaParaVetor::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M || lbxCols->currentRow() < 0) return;
  // The + 1 turns the list row into the column number: the first row, 0, is column 1. This relies
  // on MatDlgColumnNames adding one row per column in order.
  ShowAndListResults(*this, ColumnToVectorOperation(*M, lbxCols->currentRow() + 1, MatDlgStd(edResName)));
}

TfoMatriz_CopiaVetorParaDiagonal::TfoMatriz_CopiaVetorParaDiagonal(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Copia Vetor Para Diagonal"));
  edResName->setText("D");
}

bool TfoMatriz_CopiaVetorParaDiagonal::FillList() {
  // The source is a vector, although the result is a diagonal matrix named "D" by default.
  MatDlgListVectors(*LBSimb);
  return LBSimb->count() > 0;
}

void TfoMatriz_CopiaVetorParaDiagonal::btnOKClick() {
  if (const TqxDFVec* V = MatDlgSelectedVector(*this))
    ShowAndListResults(*this, VectorToDiagonalOperation(*V, MatDlgStd(edResName)));
}

// ---- Sorting ---------------------------------------------------------------------------------------------------------------------

TfoMatriz_Ordenar::TfoMatriz_Ordenar(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Ordenação Por Colunas"));
  // LB2 lists the columns of the matrix and LB3 the chosen sort keys, each written as a text that
  // carries its direction too.
  LB2 = new QListWidget(this);
  LB2->setObjectName("LB2");
  LB3 = new QListWidget(this);
  LB3->setObjectName("LB3");
  SB1 = MatDlgArrow(this, "SB1", "");
  RB1 = new QRadioButton(MatDlgText(" Ascendente"), this);
  RB2 = new QRadioButton(MatDlgText(" Descendente"), this);
  // The direction checked here applies to the next key added; a click can also change a key
  // already in LB3.
  RB1->setChecked(true);
  auto* G = new QGridLayout;
  G->addWidget(new QLabel(MatDlgText("Colunas:"), this), 0, 0);
  G->addWidget(new QLabel(MatDlgText("Colunas Selecionadas:"), this), 0, 2);
  G->addWidget(LB2, 1, 0, 3, 1);
  G->addWidget(SB1, 1, 1);
  G->addWidget(LB3, 1, 2, 3, 1);
  G->addWidget(RB1, 1, 3);
  G->addWidget(RB2, 2, 3);
  for (QListWidget* L : {LB2, LB3}) L->setMaximumWidth(180);
  // Beside the object list, so the dialog stays low.
  static_cast<QHBoxLayout*>(FMain->itemAt(0)->layout())->insertLayout(1, G, 2);
  edResName->setText("M_Ord");
  connect(SB1, &QToolButton::clicked, this, [this] { SB1Click(); });
  // clicked fires even if the button is already checked, so the same direction can be given to one
  // key after another. The toggled signal would stay silent the second time.
  connect(RB1, &QRadioButton::clicked, this, [this] { DirectionClick(true); });
  connect(RB2, &QRadioButton::clicked, this, [this] { DirectionClick(false); });
}

bool TfoMatriz_Ordenar::FillList() { return TfoMatriz_OperacoesGerais::FillList(); }

void TfoMatriz_Ordenar::FormCreate() {
  // As in the column copy, the first matrix is selected by the base without a call to
  // ObjectSelected, so the columns are loaded here.
  TfoMatriz_OperacoesGerais::FormCreate();
  ObjectSelected();
}

void TfoMatriz_Ordenar::ObjectSelected() { MatDlgColumnNames(*LB2, MatDlgSelectedMatrix(*this)); }

void TfoMatriz_Ordenar::SB1Click() {
  const QListWidgetItem* Item = LB2->currentItem();
  if (!Item) return;
  // SortKeyText joins the column name and the current direction into one string. The key keeps no
  // other link to the column, so SortOperation has to work from this text.
  LB3->addItem(QString::fromStdString(SortKeyText(Item->text().toStdString(), RB1->isChecked())));
}

void TfoMatriz_Ordenar::DirectionClick(bool Ascending) {
  QListWidgetItem* Item = LB3->currentItem();
  // Without a highlighted key the click just changes the direction for keys added later.
  if (!Item || !Item->isSelected()) return;
  Item->setText(QString::fromStdString(SortKeyWithDirection(Item->text().toStdString(), Ascending)));
}

void TfoMatriz_Ordenar::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  std::vector<std::string> Keys;
  // Keys are passed from top to bottom, so the order in which they were added is the order
  // SortOperation receives. An empty LB3 gives an empty list.
  for (int i = 0; i < LB3->count(); ++i) Keys.push_back(LB3->item(i)->text().toStdString());
  ShowAndListResults(*this, SortOperation(*M, Keys, MatDlgStd(edResName)));
}

// ---- Correlations ------------------------------------------------------------------------------------------------------------------

TfoMatriz_Correlacoes::TfoMatriz_Correlacoes(QWidget* Parent) : TfoMatriz_CopiaDeMatrizes(Parent) {
  setWindowTitle(MatDlgText("Matriz de Correlações"));
  // The base constructor filled this list with target types; it now takes column names, and
  // several can be selected at once.
  lbxCols->clear();
  lbxCols->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbTipoLista->setText(MatDlgText("Colunas Selecionadas:"));
  // The inherited caption moves to the list of chosen columns. It is taken out of its old layout
  // first, since a widget can belong to one layout only, and a new caption takes its place.
  FListArea->removeWidget(lbTipoLista);
  FListArea->insertWidget(0, new QLabel(MatDlgText("Colunas da Matriz"), this));
  lbSelecao = new QListWidget(this);
  lbSelecao->setObjectName("lbSelecao");
  lbSelecao->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sbIncluiSelecao = MatDlgArrow(this, "sbIncluiSelecao", "Insere coluna");
  spExcluiSelecao = MatDlgArrow(this, "spExcluiSelecao", "Remove coluna");
  spExcluiSelecao->setArrowType(Qt::LeftArrow);
  spPeso = MatDlgArrow(this, "spPeso", "Insere coluna");
  edPeso = MatDlgEdit(this, "edPeso");
  auto* G = new QGridLayout;
  G->addWidget(sbIncluiSelecao, 0, 0);
  G->addWidget(spExcluiSelecao, 1, 0);
  G->addWidget(lbTipoLista, 0, 1);
  G->addWidget(lbSelecao, 1, 1, 2, 1);
  G->addWidget(spPeso, 3, 0);
  G->addWidget(new QLabel(MatDlgText("Variável Peso:"), this), 3, 1);
  G->addWidget(edPeso, 4, 1);
  // Position 2 of the top row comes after the object list and the column list and before the
  // attributes box.
  static_cast<QHBoxLayout*>(FMain->itemAt(0)->layout())->insertLayout(2, G, 1);
  edResName->setText("MCor");
  connect(sbIncluiSelecao, &QToolButton::clicked, this, [this] { sbIncluiSelecaoClick(); });
  connect(spExcluiSelecao, &QToolButton::clicked, this, [this] { spExcluiSelecaoClick(); });
  connect(spPeso, &QToolButton::clicked, this, [this] { spPesoClick(); });
}

bool TfoMatriz_Correlacoes::FillList() {
  // Correlations are offered for general matrices only, so the list is narrower than the one
  // inherited from the matrix copy.
  MatDlgListKinds(*LBSimb, {mkGeneral});
  return LBSimb->count() > 0;
}

void TfoMatriz_Correlacoes::FormCreate() {
  TfoMatriz_CopiaDeMatrizes::FormCreate();
  ObjectSelected();
}

void TfoMatriz_Correlacoes::ObjectSelected() {
  MatDlgColumnNames(*lbxCols, MatDlgSelectedMatrix(*this));
  // The chosen columns and the weight are names from the previous matrix and would not belong to
  // the new one, so a change of matrix discards them.
  lbSelecao->clear();
  edPeso->clear();
}

void TfoMatriz_Correlacoes::sbIncluiSelecaoClick() {
  for (int i = 0; i < lbxCols->count(); ++i) {
    const QListWidgetItem* Item = lbxCols->item(i);
    // The exact match keeps a column from being listed twice. With A chosen already and A and B
    // selected, just B is added.
    if (Item->isSelected() && lbSelecao->findItems(Item->text(), Qt::MatchExactly).isEmpty())
      lbSelecao->addItem(Item->text());
  }
}

// Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a separate list
// of pointers, so it is not disturbed while the items go.
void TfoMatriz_Correlacoes::spExcluiSelecaoClick() { qDeleteAll(lbSelecao->selectedItems()); }

void TfoMatriz_Correlacoes::spPesoClick() {
  const QListWidgetItem* Item = lbxCols->currentItem();
  if (!Item) return;
  for (int i = 0; i < lbSelecao->count(); ++i)
    if (SameTextFold(lbSelecao->item(i)->text().toStdString(), Item->text().toStdString())) {
      GetNotifier().info("Peso não pode estar entre as colunas selecionadas");
      return;
    }
  edPeso->setText(Item->text());
}

void TfoMatriz_Correlacoes::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  std::vector<std::string> Cols;
  // Columns go by name and in the order they were chosen, not in matrix order. A weight left blank
  // is passed as an empty string.
  for (int i = 0; i < lbSelecao->count(); ++i) Cols.push_back(lbSelecao->item(i)->text().toStdString());
  ShowAndListResults(*this, CorrelationOperation(*M, Cols, MatDlgStd(edPeso), MatDlgStd(edResName)));
}

// ---- Eigen ------------------------------------------------------------------------------------------------------------------------------

TfoMatriz_AutoValoresVetores::TfoMatriz_AutoValoresVetores(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("AutoValores e AutoVetores"));
  // The inherited result name stands for the eigenvector matrix, and the field added here for the
  // eigenvalues.
  lbResName->setText(MatDlgText("Matriz dos A&utovetores:"));
  edResName->setText("V");
  edAutoVal = MatDlgEdit(this, "edAutoVal", "D");
  auto* Row = new QHBoxLayout;
  auto* Label = new QLabel(MatDlgText("Matriz dos Au&tovalores:"), this);
  Label->setBuddy(edAutoVal);
  Row->addWidget(Label);
  Row->addWidget(edAutoVal, 1);
  FMain->insertLayout(1, Row);
}

bool TfoMatriz_AutoValoresVetores::FillList() { return TfoMatriz_OperacoesGerais::FillList(); }

void TfoMatriz_AutoValoresVetores::btnOKClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  // Eigenvectors first, then eigenvalues: "V" and "D" with the starting texts. Both names are
  // plain strings, so swapping them would go unnoticed by the compiler.
  ShowAndListResults(*this, EigenOperation(*M, MatDlgStd(edResName), MatDlgStd(edAutoVal)));
}

// ---- Gram-Schmidt ---------------------------------------------------------------------------------------------------------------------------

TfoMatriz_GramSchmidt::TfoMatriz_GramSchmidt(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Decomposição de Gram-Schmidt  A=QR"));
  // The operation gives two factors with a name field each, so the single inherited name is hidden
  // and not read.
  lbResName->hide();
  edResName->hide();
  edAMat = MatDlgEdit(this, "edAMat", {}, true);
  edDMat = MatDlgEdit(this, "edDMat", {}, true);
  edQMat = MatDlgEdit(this, "edQMat", "Q");
  edRMat = MatDlgEdit(this, "edRMat", "R");
  sbAMat = MatDlgArrow(this, "sbAMat", "");
  sbPeso = MatDlgArrow(this, "sbPeso", "");
  auto* G = new QGridLayout;
  G->addWidget(sbAMat, 0, 0);
  G->addWidget(new QLabel(MatDlgText("Matriz A:"), this), 0, 1);
  G->addWidget(edAMat, 0, 2);
  G->addWidget(sbPeso, 1, 0);
  G->addWidget(new QLabel(MatDlgText("Matriz D:"), this), 1, 1);
  G->addWidget(edDMat, 1, 2);
  G->addWidget(new QLabel(MatDlgText("Matriz Q:"), this), 0, 3);
  G->addWidget(edQMat, 0, 4);
  G->addWidget(new QLabel(MatDlgText("Matriz R:"), this), 1, 3);
  G->addWidget(edRMat, 1, 4);
  FMain->insertLayout(1, G);
  connect(sbAMat, &QToolButton::clicked, this, [this] { sbAMatClick(); });
  connect(sbPeso, &QToolButton::clicked, this, [this] { sbPesoClick(); });
}

bool TfoMatriz_GramSchmidt::FillList() {
  // One list serves both operands: general matrices for A and diagonal ones for D. The arrow
  // handlers check the kind before taking a name.
  MatDlgListKinds(*LBSimb, {mkGeneral, mkDiagonal});
  return LBSimb->count() > 0;
}

void TfoMatriz_GramSchmidt::sbAMatClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  // The list also shows diagonal matrices, so the kind is tested before the name is accepted. A
  // refusal leaves edAMat as it was.
  if (M->GetKind() != mkGeneral) {
    GetNotifier().info("Matriz para fatoração deve ser geral");
    return;
  }
  const QString Name = SelectedObjectName(*this);
  if (SameTextFold(Name.toStdString(), edDMat->text().toStdString())) {
    GetNotifier().error("Matriz para fatoração não pode ser igual a " + edDMat->text().toStdString());
    return;
  }
  edAMat->setText(Name);
}

void TfoMatriz_GramSchmidt::sbPesoClick() {
  const TqxMatrix* M = MatDlgSelectedMatrix(*this);
  if (!M) return;
  // The counterpart of the test for A: the weight has to be diagonal, and a general matrix is
  // turned away with a notice.
  if (M->GetKind() != mkDiagonal) {
    GetNotifier().info("Peso deve ser matriz diagonal");
    return;
  }
  const QString Name = SelectedObjectName(*this);
  if (SameTextFold(Name.toStdString(), edAMat->text().toStdString())) {
    GetNotifier().error("Peso não pode ser igual a " + edAMat->text().toStdString());
    return;
  }
  edDMat->setText(Name);
}

void TfoMatriz_GramSchmidt::btnOKClick() {
  // Just names are passed, together with the table in which the operation looks them up. A weight
  // that was never picked goes along as an empty name.
  ShowAndListResults(*this, GramSchmidtOperation(MatDlgTable(), MatDlgStd(edAMat), MatDlgStd(edDMat), MatDlgStd(edQMat),
                                                 MatDlgStd(edRMat)));
}

// ---- Orthogonal polynomials ---------------------------------------------------------------------------------------------------------------

TfoMatriz_PolinomiosOrtogonais::TfoMatriz_PolinomiosOrtogonais(QWidget* Parent) : TfoMatriz_OperacoesGerais(Parent) {
  setWindowTitle(MatDlgText("Polinômios Ortogonais"));
  edXVal = MatDlgEdit(this, "edXVal", {}, true);
  edPeso = MatDlgEdit(this, "edPeso", {}, true);
  sbIncXVal = MatDlgArrow(this, "sbIncXVal", "Insere vetor");
  spPeso = MatDlgArrow(this, "spPeso", "Insere vetor");
  edGrauMax = new QSpinBox(this);
  edGrauMax->setObjectName("edGrauMax");
  // Degree 0 is allowed, and the field starts at 1.
  edGrauMax->setRange(0, 10000);
  edGrauMax->setValue(1);
  auto* G = new QGridLayout;
  G->addWidget(sbIncXVal, 0, 0);
  G->addWidget(new QLabel(MatDlgText("Valores de X:"), this), 0, 1);
  G->addWidget(edXVal, 0, 2);
  G->addWidget(spPeso, 1, 0);
  G->addWidget(new QLabel(MatDlgText("Variável Peso:"), this), 1, 1);
  G->addWidget(edPeso, 1, 2);
  G->addWidget(new QLabel(MatDlgText("Grau máximo::"), this), 2, 1);
  G->addWidget(edGrauMax, 2, 2);
  FMain->insertLayout(1, G);
  edResName->setText("P");
  connect(sbIncXVal, &QToolButton::clicked, this, [this] { sbIncXValClick(); });
  connect(spPeso, &QToolButton::clicked, this, [this] { spPesoClick(); });
}

bool TfoMatriz_PolinomiosOrtogonais::FillList() {
  // Both the X values and the weight are vectors, so matrices are not listed.
  MatDlgListVectors(*LBSimb);
  return LBSimb->count() > 0;
}

void TfoMatriz_PolinomiosOrtogonais::sbIncXValClick() {
  const QString Name = SelectedObjectName(*this);
  if (Name.isEmpty()) return;
  // The same vector cannot serve as X and as weight. The test is made against the other field,
  // here and in spPesoClick, so the order of picking does not matter.
  if (SameTextFold(Name.toStdString(), edPeso->text().toStdString())) {
    GetNotifier().info("Esta variável já foi escolhida como variável Peso");
    return;
  }
  edXVal->setText(Name);
}

void TfoMatriz_PolinomiosOrtogonais::spPesoClick() {
  const QString Name = SelectedObjectName(*this);
  if (Name.isEmpty()) return;
  if (SameTextFold(Name.toStdString(), edXVal->text().toStdString())) {
    GetNotifier().info("Esta variável esta selecionada como vetor de valores X");
    return;
  }
  edPeso->setText(Name);
}

void TfoMatriz_PolinomiosOrtogonais::btnOKClick() {
  // Looks both vectors up by name in the table when applied. A weight that was not chosen is
  // passed as an empty name.
  ShowAndListResults(*this, OrthoPolyOperation(MatDlgTable(), MatDlgStd(edXVal), MatDlgStd(edPeso), edGrauMax->value(),
                                               MatDlgStd(edResName)));
}

// ---- Opening ------------------------------------------------------------------------------------------------------------------------------------

const std::vector<std::string>& SpecialProcedureNames() {
  // A name's index is the position OpenMatrixOperation expects: index 7, the singular value
  // decomposition, opens TfoMatriz_SVD. Index 0 means no operation. Entries may be reworded
  // freely, but moving one means changing the switch and the action map as well.
  static const std::vector<std::string> L = {"Nenhuma",
                                             "Autovalores e Autovetores",
                                             "Cópia de Matrizes",
                                             "Cópia de Vetores",
                                             "Cópia de Coluna para Vetor",
                                             "Cópia de Vetor para Diagonal",
                                             "Decomposição de Gram-Schmidt",
                                             "Decomposição por Valores Singulares",
                                             "Matriz de Correlações",
                                             "Matriz de Condição de Balanceamento",
                                             "Matrizes Elementares",
                                             "Operações Elementares",
                                             "Operador Sweep",
                                             "Ordenação de Matriz por Colunas",
                                             "Solução Mínimos Quadrados",
                                             "Submatrizes",
                                             "Polinômios Ortogonais"};
  return L;
}

int MatrixOperationPosition(const std::string& Operation) {
  // Actions map to the same positions as the name list. Positions 9 and 13 have no action here and
  // are reached by number alone.
  static const std::pair<const char*, int> Map[] = {
      {"actnEditar_Mat_AA", 1},          {"actnEditar_Mat_CopiarMatrizes", 2}, {"actnEditar_Vet_CopiarVetores", 3},
      {"actnEditar_Mat_CopiarCV", 4},    {"actnEditar_Vet_CopiarVD", 5},       {"actnEditar_Mat_DGS", 6},
      {"actnEditar_Mat_DVS", 7},         {"actnEditar_Mat_Correl", 8},         {"actnEditar_Mat_MatElem", 10},
      {"actnEditar_Mat_OperElem", 11},   {"actnEditar_Mat_Sweep", 12},         {"actnEditar_Mat_MQ", 14},
      {"actnEditar_Mat_SubMatriz", 15},  {"actnEditar_Mat_PO", 16}};
  for (const auto& [Name, Position] : Map)
    if (Operation == Name) return Position;
  // An unknown action gives 0, for which OpenMatrixOperation returns null, so the two calls can be
  // chained without a test between them.
  return 0;
}

TfoMatriz_OperacoesGerais* OpenMatrixOperation(int Position) {
  TqxApplication* App = ApplicationModule();
  // Without an application the dialog simply has no parent window.
  QWidget* Owner = App ? static_cast<QWidget*>(&App->MainWindow()) : nullptr;
  TfoMatriz_OperacoesGerais* D = nullptr;
  switch (Position) {
    // Create runs the constructor and then FormCreate, so the dialog already has its list filled
    // and its first row selected before it is shown. Building one with plain new would leave the
    // list empty and unsubscribed.
    case 1: D = TfoMatriz_Base::Create<TfoMatriz_AutoValoresVetores>(Owner); break;
    case 2: D = TfoMatriz_Base::Create<TfoMatriz_CopiaDeMatrizes>(Owner); break;
    case 3: D = TfoMatriz_Base::Create<TfoMatriz_CopiaDeVetores>(Owner); break;
    case 4: D = TfoMatriz_Base::Create<TfoMatriz_CopiaColunaParaVetor>(Owner); break;
    case 5: D = TfoMatriz_Base::Create<TfoMatriz_CopiaVetorParaDiagonal>(Owner); break;
    case 6: D = TfoMatriz_Base::Create<TfoMatriz_GramSchmidt>(Owner); break;
    case 7: D = TfoMatriz_Base::Create<TfoMatriz_SVD>(Owner); break;
    case 8: D = TfoMatriz_Base::Create<TfoMatriz_Correlacoes>(Owner); break;
    case 9: D = TfoMatriz_Base::Create<TfoMatriz_SConcPOnd>(Owner); break;
    case 10: D = TfoMatriz_Base::Create<TfoMatriz_MatrizesElement>(Owner); break;
    case 11: D = TfoMatriz_Base::Create<TfoMatriz_OperElement>(Owner); break;
    case 12: D = TfoMatriz_Base::Create<TfoMatriz_Sweep>(Owner); break;
    case 13: D = TfoMatriz_Base::Create<TfoMatriz_Ordenar>(Owner); break;
    case 14: D = TfoMatriz_Base::Create<TfoMatriz_MinimosQuadrados>(Owner); break;
    case 15: D = TfoMatriz_Base::Create<TfoMatriz_SubMatrizes>(Owner); break;
    case 16: D = TfoMatriz_Base::Create<TfoMatriz_PolinomiosOrtogonais>(Owner); break;
    // Covers 0 and positions outside the list; callers have to expect null.
    default: return nullptr;
  }
  // The dialog deletes itself after closing, so the caller must not delete it, nor keep the
  // returned pointer past that point unless it is guarded, for example by a QPointer.
  D->setAttribute(Qt::WA_DeleteOnClose);
  // Several operation dialogs can stay open beside the main window, and show returns at once.
  // Objects can therefore come and go while a dialog is open, which is why it listens for table
  // messages.
  D->setModal(false);
  D->show();
  return D;
}
