/*
 * Lets the user compose an expression and its two limits, and keep a list of such triples that can
 * be saved and loaded. Three edits are the centre: operator buttons and the function list append
 * to the expression, inserting copies the edits into the grid, and a double click or a loaded file
 * copies a grid row back. Ok publishes the edits in the public result fields, as text and as
 * numbers, and closes the dialog. Callers run it modally and read those fields only after it was
 * accepted.
 */
#include "foProb_EditorExpressoes.h"

#include <optional>
#include <vector>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxGlib.h"
#include "qxListaDeIntegrandos.h"
#include "qxNotifier.h"
#include "qxPrompts.h"

namespace {

const char* const EditorExpMsgMissing = "É necessário indicar a expressão e os limites.";
const char* const EditorExpFileTitle = "Lista de Funções Matemáticas";
// Each entry pairs a description with its patterns, split by bars; both letter cases are listed
// for file systems that tell them apart.
const char* const EditorExpFileFilter = "Arquivo de funções (*.fco)|*.fco;*.FCO|Todos (*.*)|*.*";

QString EditorExpQ(const std::string& S) { return QString::fromStdString(S); }

// Starts the file choosers in the application's last directory, or with an empty path when there
// is no application module.
std::string EditorExpStartDir() {
  if (TqxApplication* App = ApplicationModule()) return App->LastDir;
  return {};
}

}  // namespace

TfoProb_EditorExpressoes::TfoProb_EditorExpressoes(QWidget* Parent) : QDialog(Parent) {
  setObjectName("foProb_EditorExpressoes");
  setWindowTitle(" Editor de Expressões Matemáticas");
  auto* Main = new QVBoxLayout(this);

  auto* Fields = new QGridLayout;
  // Adds one labelled row. The buddy link makes the caption's accelerator, such as Alt+E for
  // "&Expressão", move the focus to the edit.
  auto AddEdit = [&](const char* Name, const char* Caption, int Row) {
    auto* E = new QLineEdit(this);
    E->setObjectName(Name);
    E->setMaxLength(255);
    auto* L = new QLabel(Caption, this);
    L->setBuddy(E);
    Fields->addWidget(L, Row, 0);
    Fields->addWidget(E, Row, 1);
    return E;
  };
  EdExp = AddEdit("EdExp", "&Expressão :  ", 0);
  edLLimit = AddEdit("edLLimit", "Limite &Inferior:", 1);
  edHLimit = AddEdit("edHLimit", "Li&mite Superior: ", 2);
  Main->addLayout(Fields);

  auto* Middle = new QHBoxLayout;
  auto* Ops = new QGroupBox(" O&peradores: ", this);
  Ops->setObjectName("gbOperadores");
  auto* OpsGrid = new QGridLayout(Ops);
  const std::vector<std::pair<const char*, const char*>> Operators = {
      {"/", "Divisão"}, {"+", "Soma"}, {"-", "Subtração"}, {"*", "Produto"}, {"()", "Parênteses"},
      {"**", "Potência"}, {"<", "Menor que"}, {"<=", "Menor ou Igual a"}, {"=", "Igual"},
      {">=", "Maior ou igual a"}, {">", "Maior que"}, {"&", "Operador 'E' lógico"}, {"|", "'OU' lógico"},
      {"^=", "Diferente"}};
  // Numbers the buttons for their object names and fills a grid four wide: "**" has k = 5 and goes
  // to row 1, column 1.
  int k = 0;
  for (const auto& [Caption, Hint] : Operators) {
    // The and-button shows one ampersand (doubled, or Qt would take it for an accelerator).
    const std::string Text = Caption;
    auto* B = new QPushButton(Text == "&" ? QString("&&") : EditorExpQ(Text), Ops);
    B->setObjectName(QString("btnOp%1").arg(k));
    B->setToolTip(EditorExpQ(Hint));
    B->setAutoDefault(false);
    // Text is captured by value because it ends with each turn of the loop. The operator itself is
    // appended, so the and-button adds a single ampersand although its caption has two. It goes to
    // the end of the expression, wherever the cursor is.
    connect(B, &QPushButton::clicked, this, [this, Text] { EdExp->setText(EdExp->text() + EditorExpQ(Text)); });
    OpsGrid->addWidget(B, k / 4, k % 4);
    ++k;
  }
  Middle->addWidget(Ops);
  auto* FuncBox = new QVBoxLayout;
  auto* FuncLabel = new QLabel("&Funções: ", this);
  LBFuncoes = new QListWidget(this);
  LBFuncoes->setObjectName("LBFuncoes");
  LBFuncoes->setToolTip("Lista das funções disponíveis");
  for (const char* F : {"ABS()", "ANG()", "APROXIMA()", "ARCCOS()", "ARCSEN()", "ARCTAN()", "CEIL()", "COS()",
                        "COSH()", "EXP()", "FLOOR()", "INT()", "INV()", "LGAMA()", "LN()", "LOG()", "QNORM()",
                        "RAIZ()", "SEN()", "SENH()", "TAN()", "TANH()", "VORM()"})
    LBFuncoes->addItem(F);
  LBFuncoes->setMinimumWidth(140);
  FuncLabel->setBuddy(LBFuncoes);
  connect(LBFuncoes, &QListWidget::itemDoubleClicked, this, [this] { AppendFunction(); });
  FuncBox->addWidget(FuncLabel);
  FuncBox->addWidget(LBFuncoes);
  Middle->addLayout(FuncBox, 1);
  Main->addLayout(Middle);

  gFunc = new TkpStringAlignGrid(this);
  gFunc->setObjectName("gFunc");
  gFunc->setToolTip("Duplo clique para selecionar expressão");
  gFunc->SetColCount(3);
  // One header row and one blank row: the list never has fewer than two rows, which
  // DeleteExpression preserves.
  gFunc->SetRowCount(2);
  gFunc->SetFixedCols(0);
  gFunc->SetFixedRows(1);
  // Adds editing to the options already set, so list cells can also be changed in place.
  gFunc->SetOptions(gFunc->Options().With(goEditing));
  gFunc->State().SetColWidths(0, 211);
  gFunc->State().SetColWidths(1, 96);
  gFunc->State().SetColWidths(2, 100);
  gFunc->SetCell(0, 0, "Expressão");
  gFunc->SetCell(1, 0, "Limite Inferior");
  gFunc->SetCell(2, 0, "Limite Superior");
  gFunc->setMinimumHeight(120);
  gFunc->OnDblClick = [this](TkpDrawGrid*) { TakeCurrentRow(); };
  // Assigned after the header cells are written, because sbDelExpr is created further down and a
  // call before that would use a pointer not yet set.
  gFunc->OnCellChange = [this](TkpCustomGrid*, int, int, int, int) { sbDelExpr->setEnabled(true); };
  Main->addWidget(gFunc, 1);

  auto* Buttons = new QGridLayout;
  auto AddButton = [&](const char* Name, const char* Caption, const char* Hint, int Row, int Col) {
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(Name);
    if (Hint) B->setToolTip(Hint);
    // Buttons in a QDialog are auto-default unless told otherwise, and would take the Enter key
    // from Ok when focused.
    B->setAutoDefault(false);
    Buttons->addWidget(B, Row, Col);
    return B;
  };
  sbInsExpr = AddButton("sbInsExpr", "I&nserir Expressão", "Insere expressão definida", 0, 0);
  sbDelExpr = AddButton("sbDelExpr", "Re&tirar Expressão", "Retira expressão da lista", 0, 1);
  BBSalvar = AddButton("BBSalvar", "&Salvar...", "Salva lista de expressões matemáticas", 0, 2);
  BBAbreConj = AddButton("BBAbreConj", "&Recuperar...", "Recupera lista de expressões matemáticas", 0, 3);
  BBOk = AddButton("BBOk", "&Ok", nullptr, 1, 1);
  BBCancel = AddButton("BBCancel", "&Cancelar", nullptr, 1, 2);
  btnAjuda = AddButton("btnAjuda", "A&juda", nullptr, 1, 3);
  BBOk->setDefault(true);
  // The list starts blank, so there is nothing to remove until a cell changes.
  sbDelExpr->setEnabled(false);
  Main->addLayout(Buttons);

  connect(sbInsExpr, &QPushButton::clicked, this, [this] { InsertExpression(); });
  connect(sbDelExpr, &QPushButton::clicked, this, [this] { DeleteExpression(); });
  connect(BBSalvar, &QPushButton::clicked, this, [this] { SaveList(); });
  connect(BBAbreConj, &QPushButton::clicked, this, [this] { LoadList(); });
  connect(BBOk, &QPushButton::clicked, this, [this] { Ok(); });
  // Cancelling goes straight to reject, so the result fields keep their former values.
  connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1100); });
  resize(460, 480);
}

// Tests only that the three texts are present; it does not parse them.
bool TfoProb_EditorExpressoes::EditsFilled() const {
  return !EdExp->text().isEmpty() && !edLLimit->text().isEmpty() && !edHLimit->text().isEmpty();
}

void TfoProb_EditorExpressoes::InsertExpression() {
  if (!EditsFilled()) {
    GetNotifier().info(EditorExpMsgMissing);
    return;
  }
  // The new row goes directly under the header, so the latest expression comes first and the older
  // ones move down by one.
  gFunc->InsertRows(1, 1);
  gFunc->SetCell(0, 1, EdExp->text().toStdString());
  gFunc->SetCell(1, 1, edLLimit->text().toStdString());
  gFunc->SetCell(2, 1, edHLimit->text().toStdString());
  gFunc->viewport()->update();
}

// Row 0 is the header and cannot be removed. With three rows the chosen one is deleted, leaving
// two; with two the last row is only cleared.
void TfoProb_EditorExpressoes::DeleteExpression() {
  const int Row = gFunc->CurrentRow();
  if (Row < 1 || Row >= gFunc->RowCount()) return;
  if (gFunc->RowCount() > 2) gFunc->DeleteRows(Row, 1);
  else gFunc->GetRows(Row).Clear();   // the list keeps one row under its header
  gFunc->viewport()->update();
}

void TfoProb_EditorExpressoes::SaveList() {
  const std::optional<std::string> File =
      GetFileChooser().ChooseFileToSave(EditorExpFileTitle, EditorExpFileFilter, EditorExpStartDir(), "fco");
  // No file name means the chooser was cancelled, and nothing is written.
  if (!File) return;
  if (!EditsFilled()) {
    GetNotifier().info(EditorExpMsgMissing);
    return;
  }
  if (!SaveIntegrandList(gFunc->Cells(), *File)) GetNotifier().error(IntegrandListNotSaved);
}

// Replaces the list from a file and takes its first expression into the edits, so Ok can follow
// directly. Cancelling changes nothing, and a failed load shows a message and returns before the
// edits are touched.
void TfoProb_EditorExpressoes::LoadList() {
  const std::vector<std::string> Files =
      GetFileChooser().ChooseFilesToOpen(EditorExpFileTitle, EditorExpFileFilter, EditorExpStartDir());
  if (Files.empty()) return;
  // Only the first file is read if several were chosen.
  if (!LoadIntegrandList(gFunc->Cells(), Files.front())) {
    GetNotifier().error(IntegrandListMissing);
    return;
  }
  // Row 1 is the first below the header; it must be made current first, because TakeCurrentRow
  // works on the current row.
  gFunc->SetCurrentRow(1);
  TakeCurrentRow();
  gFunc->viewport()->update();
}

// Copies a list row over the three edits, replacing their text. The guard ignores the header, so a
// double click there has no effect.
void TfoProb_EditorExpressoes::TakeCurrentRow() {
  const int Row = gFunc->CurrentRow();
  if (Row < 1 || Row >= gFunc->RowCount()) return;
  EdExp->setText(EditorExpQ(gFunc->GetCell(0, Row)));
  edLLimit->setText(EditorExpQ(gFunc->GetCell(1, Row)));
  edHLimit->setText(EditorExpQ(gFunc->GetCell(2, Row)));
}

// Appends the function with its empty parentheses, such as "LN()", to the end of the expression;
// the argument is left for the user to type.
void TfoProb_EditorExpressoes::AppendFunction() {
  QListWidgetItem* Item = LBFuncoes->currentItem();
  if (Item == nullptr) return;
  EdExp->setText(EdExp->text() + Item->text());
}

// With a field empty the dialog shows a message and stays open, leaving the results unchanged.
void TfoProb_EditorExpressoes::Ok() {
  if (!EditsFilled()) {
    GetNotifier().info(EditorExpMsgMissing);
    return;
  }
  Expression = EdExp->text().toStdString();
  LowerText = edLLimit->text().toStdString();
  UpperText = edHLimit->text().toStdString();
  // The numbers are derived from the same texts just stored, so both forms agree. Everything is
  // assigned before accept, which ends the caller's exec.
  Lower = StrToValue(LowerText);
  Upper = StrToValue(UpperText);
  accept();
}
