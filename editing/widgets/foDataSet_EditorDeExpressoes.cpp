/*
 * Builds the dialog in which the user composes an expression on a data set. The edit line edExpr
 * is the shared state: variables, functions and operators are appended to it, while choosing a
 * kept expression or loading a list replaces its text. The combo box cbExpressoes holds the kept
 * expressions and is the only store of that list, which can be merged from a file or written to
 * one. OK copies the edit line into Expression and accepts the dialog, so a caller reads
 * Expression after that.
 */
#include "foDataSet_EditorDeExpressoes.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "kpEdit.h"
#include "qxApplication.h"
#include "qxExceptions.h"
#include "qxExpressionList.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxPrompts.h"

const char* const TfoDataSet_EditorDeExpressoes::FileTitle = "Listas de Expressões Para Conjuntos de Dados";
// Both spellings of the extension are listed so that files match where patterns are
// case-sensitive.
const char* const TfoDataSet_EditorDeExpressoes::FileFilter =
    "Arquivo de expressões (*.cde)|*.cde;*.CDE|Todos (*.*)|*.*";

namespace {

// One operator button: Name becomes its object name, Hint its tool tip, and Caption is both what
// it shows and, through OperatorClick, what it appends.
struct TOperator {
  const char* Name;
  const char* Caption;
  const char* Hint;
};

// The order here is the layout: entry k lands in row k / 3, column k % 3, so "<=" (k = 4) sits in
// row 1, column 1. The fifteen entries fill rows 0 to 4. A caption may have at most two
// characters, because OperatorClick cuts it there.
const TOperator Operators[] = {
    {"sbSoma", "+", "Soma"},
    {"sbMenor", "<", "Menor que"},
    {"sbE", "&&", "Operador 'E' lógico"},
    {"sbSubtracao", "-", "Subtração"},
    {"sbMenorIgual", "<=", "Menor ou Igual a"},
    {"sbOu", "|", "Operador 'OU' lógico"},
    {"sbMultiplicacao", "*", "Multiplicação"},
    {"sbDivisao", "/", "Divisão"},
    {"sbIgual", "=", "Igual"},
    {"sbMaiorIgual", ">=", "Maior ou igual a"},
    {"sbPotenciacao", "**", "Potenciação"},
    {"sbMaior", ">", "Maior que"},
    {"sbDiferente", "^=", "Diferente"},
    {"sbParenteses", "()", "Parênteses"},
    {"sbAtribuicao", ":=", "Atribuição"},
};

// Each name carries its parentheses because the entry text is appended to the expression as it
// stands. The order is free, since the list box sorts the entries.
const char* const Functions[] = {"ABS()",   "ANG()",  "APROXIMA()", "ARCCOS()", "ARCSEN()", "ARCTAN()",
                                 "CEIL()",  "COS()",  "COSH()",     "EXP()",    "FLOOR()",  "FRAC()",
                                 "INT()",   "INV()",  "LGAMA()",    "LN()",     "LOG()",    "QNORM()",
                                 "RAIZ()",  "SEN()",  "SENH()",     "TAN()",    "TANH()",   "VNORM()"};

constexpr int HelpContextExpressionEditor = 1008;

QString U(const char* Text) { return QString::fromUtf8(Text); }

}  // namespace

// The base constructor has already made Panel1, lbVariaveis and the two layouts used here, so this
// one only adds to them. No data set is known yet; it arrives through SetDataSet afterwards.
TfoDataSet_EditorDeExpressoes::TfoDataSet_EditorDeExpressoes(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_EditorDeExpressoes");
  setWindowTitle(U("Expressões Para Variáveis/Filtros"));
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);
  labVariaveis->setText(U("&Variáveis:"));
  labVariaveis->setBuddy(lbVariaveis);

  auto* Right = new QVBoxLayout;
  labExpr = Named<QLabel>("labExpr", U("&Expressão: "), Panel1);
  edExpr = Named<TkpEdit>("edExpr", Panel1);
  edExpr->DataType = dtString;
  labExpr->setBuddy(edExpr);
  SBInsVar = Named<QToolButton>("SBInsVar", Panel1);
  SBInsVar->setText("Insere");
  SBInsVar->setToolTip(U("Insere variável ou função selecionada na expressão"));
  // Disabled until lbVariaveisClick finds a current variable.
  SBInsVar->setEnabled(false);
  auto* ExprRow = new QHBoxLayout;
  ExprRow->addWidget(edExpr, 1);
  ExprRow->addWidget(SBInsVar);
  Right->addWidget(labExpr);
  Right->addLayout(ExprRow);

  gbOperadores = Named<QGroupBox>("gbOperadores", U(" &Operadores: "), Panel1);
  auto* OpGrid = new QGridLayout(gbOperadores);
  int k = 0;
  for (const TOperator& Op : Operators) {
    auto* B = Named<QToolButton>(Op.Name, gbOperadores);
    B->setText(U(Op.Caption));
    B->setToolTip(U(Op.Hint));
    B->setAutoRaise(true);
    B->setMinimumWidth(36);
    OpGrid->addWidget(B, k / 3, k % 3, Qt::AlignTop);
    const QString Caption = U(Op.Caption);
    // Caption is captured by value, as the local copy is gone when the loop step ends, long before
    // a click.
    connect(B, &QToolButton::clicked, this, [this, Caption] { OperatorClick(Caption); });
    ++k;
  }
  // Row 5 is the first one below the buttons (rows 0 to 4); it takes the spare height, so the
  // buttons stay together at the top.
  OpGrid->setRowStretch(5, 1);

  gbFuncoes = Named<QGroupBox>("gbFuncoes", U(" &Funções "), Panel1);
  auto* FunLayout = new QVBoxLayout(gbFuncoes);
  LBFuncoes = Named<QListWidget>("LBFuncoes", gbFuncoes);
  LBFuncoes->setToolTip(U("Duplo clique para inserir no final da expressão"));
  LBFuncoes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const char* F : Functions) LBFuncoes->addItem(U(F));
  LBFuncoes->sortItems();
  // Five columns of entries, in rows.
  LBFuncoes->setFlow(QListView::LeftToRight);
  LBFuncoes->setWrapping(true);
  LBFuncoes->setResizeMode(QListView::Adjust);
  const QFontMetrics Metrics(LBFuncoes->font());
  // The cell is measured on the longest name in Functions; a longer one added there needs this
  // text changed too.
  const QSize Cell(Metrics.horizontalAdvance("APROXIMA()") + 28, Metrics.height() + 6);
  LBFuncoes->setGridSize(Cell);
  // Room for five cells, the frame on both sides, a vertical scroll bar and a few spare pixels.
  // With less width the wrapping would drop to fewer columns.
  LBFuncoes->setMinimumWidth(5 * Cell.width() + 2 * LBFuncoes->frameWidth() +
                             LBFuncoes->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  FunLayout->addWidget(LBFuncoes);

  auto* OpsAndFuns = new QHBoxLayout;
  OpsAndFuns->addWidget(gbOperadores);
  OpsAndFuns->addWidget(gbFuncoes, 1);
  Right->addLayout(OpsAndFuns, 1);

  gbExpressoes = Named<QGroupBox>("gbExpressoes", U(" Lista de Expressões "), Panel1);
  auto* ListRow = new QHBoxLayout(gbExpressoes);
  cbExpressoes = Named<QComboBox>("cbExpressoes", gbExpressoes);
  // Keeps the box at a width of about 24 characters, so that a long expression in the list does
  // not stretch the dialog.
  cbExpressoes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbExpressoes->setMinimumContentsLength(24);
  btnInsere = Named<QToolButton>("btnInsere", gbExpressoes);
  btnInsere->setArrowType(Qt::DownArrow);
  btnInsere->setToolTip(U("Insere expressão na lista"));
  sbDelExpr = Named<QToolButton>("sbDelExpr", gbExpressoes);
  sbDelExpr->setText("X");
  sbDelExpr->setToolTip(U("Retira expressão"));
  sbDelExpr->setEnabled(false);
  btnRecupera = Named<QPushButton>("btnRecupera", "Recupera...", gbExpressoes);
  btnRecupera->setToolTip(U("Recupera lista de expressões"));
  btnSalva = Named<QPushButton>("btnSalva", "Salva...", gbExpressoes);
  btnSalva->setToolTip(U("Salva lista de expressões"));
  ListRow->addWidget(cbExpressoes, 1);
  ListRow->addWidget(btnInsere);
  ListRow->addWidget(sbDelExpr);
  ListRow->addWidget(btnRecupera);
  ListRow->addWidget(btnSalva);
  Right->addWidget(gbExpressoes);
  FPanelColumns->addLayout(Right, 2);

  btnOk = Named<QPushButton>("btnOk", "&OK", this);
  btnOk->setDefault(true);
  btnCancel = Named<QPushButton>("btnCancel", "&Cancelar", this);
  btnHelp = Named<QPushButton>("btnHelp", "A&juda", this);
  FMainLayout->addLayout(ButtonRow({btnOk, btnCancel, btnHelp}));

  connect(SBInsVar, &QToolButton::clicked, this, [this] { SBInsVarClick(); });
  connect(LBFuncoes, &QListWidget::itemDoubleClicked, this, [this] { LBFuncoesDblClick(); });
  // The activated signal comes only from a choice by the user. The setCurrentIndex calls below
  // therefore don't reach cbExpressoesChoose, and code that changes the index must update edExpr
  // and sbDelExpr itself.
  connect(cbExpressoes, &QComboBox::activated, this, [this](int Index) { cbExpressoesChoose(Index); });
  connect(btnInsere, &QToolButton::clicked, this, [this] { btnInsereClick(); });
  connect(sbDelExpr, &QToolButton::clicked, this, [this] { sbDelExprClick(); });
  // The handlers that throw Exception themselves (load, save and OK) are connected through
  // GuardedSlot, because Qt does not support exceptions leaving a slot.
  connect(btnRecupera, &QPushButton::clicked, this, GuardedSlot([this] { btnRecuperaClick(); }));
  connect(btnSalva, &QPushButton::clicked, this, GuardedSlot([this] { btnSalvaClick(); }));
  connect(btnOk, &QPushButton::clicked, this, GuardedSlot([this] { btnOkClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
}

// The focus is set after the base's own show work, so that typing goes straight into the
// expression.
void TfoDataSet_EditorDeExpressoes::FormShow() {
  TfoDataSet_Base::FormShow();
  edExpr->setFocus();
}

void TfoDataSet_EditorDeExpressoes::lbVariaveisClick() {
  TfoDataSet_Base::lbVariaveisClick();
  if (lbVariaveis->currentRow() >= 0) SBInsVar->setEnabled(true);
}

// Adds at the end of the expression, wherever the cursor is. The variable, function and operator
// buttons all insert through here.
void TfoDataSet_EditorDeExpressoes::AppendText(const QString& Text) { edExpr->setText(edExpr->text() + Text); }

void TfoDataSet_EditorDeExpressoes::SBInsVarClick() {
  QString Names;
  // Walks the rows from the top, so names are joined in list order and not in the order they were
  // selected.
  for (int i = 0; i < lbVariaveis->count(); ++i)
    if (lbVariaveis->item(i)->isSelected()) Names += lbVariaveis->item(i)->text();
  AppendText(Names);
}

void TfoDataSet_EditorDeExpressoes::LBFuncoesDblClick() {
  QString Names;
  for (int i = 0; i < LBFuncoes->count(); ++i)
    if (LBFuncoes->item(i)->isSelected()) Names += LBFuncoes->item(i)->text();
  AppendText(Names);
}

void TfoDataSet_EditorDeExpressoes::OperatorClick(const QString& Caption) {
  // "&&" is how a caption shows one "&".
  AppendText(Caption == "&&" ? QString("&") : Caption.left(2));
}

// Only a blank expression is refused here; its syntax is not examined. The exception leaves before
// accept, so the dialog stays open, though Expression already holds the blank text. An accepted
// expression keeps its outer blanks, as the trimmed copy serves the test alone.
void TfoDataSet_EditorDeExpressoes::btnOkClick() {
  Expression = edExpr->GetAsString();
  if (TrimBlanks(Expression).empty()) throw Exception("Expressão inválida");
  accept();
}

// Index -1 means that no entry is current. No signal is connected to this, so every method that
// changes the current entry calls it afterwards.
void TfoDataSet_EditorDeExpressoes::UpdateDelButton() { sbDelExpr->setEnabled(cbExpressoes->currentIndex() >= 0); }

// Replaces the whole edit line, unlike the insert buttons, which append to it.
void TfoDataSet_EditorDeExpressoes::cbExpressoesChoose(int Index) {
  if (Index < 0) return;
  edExpr->setText(cbExpressoes->itemText(Index));
  UpdateDelButton();
}

void TfoDataSet_EditorDeExpressoes::btnInsereClick() {
  const QString Text = edExpr->text();
  // Exactly this text already listed: nothing is added.
  if (cbExpressoes->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  // The newest expression goes to the top and becomes current. Comparison is case-sensitive, so
  // "LN(x)" and "ln(x)" are kept as two entries.
  cbExpressoes->insertItem(0, Text);
  cbExpressoes->setCurrentIndex(0);
  UpdateDelButton();
}

void TfoDataSet_EditorDeExpressoes::sbDelExprClick() {
  // The index is read before the removal, because removeItem can change the current one.
  const int Index = cbExpressoes->currentIndex();
  if (Index < 0) return;
  cbExpressoes->removeItem(Index);
  // The entry above becomes current: removing entry 2 selects entry 1. Removing entry 0 gives -1,
  // so nothing is selected and the delete button is disabled even if entries remain. The edit line
  // keeps its text.
  cbExpressoes->setCurrentIndex(Index - 1);
  UpdateDelButton();
}

std::vector<std::string> TfoDataSet_EditorDeExpressoes::ListEntries() const {
  std::vector<std::string> Entries;
  for (int i = 0; i < cbExpressoes->count(); ++i) Entries.push_back(cbExpressoes->itemText(i).toStdString());
  return Entries;
}

// Adds the lines not yet listed after the existing entries, keeping their order. Held grows along
// with the box, so repeats inside Lines are dropped too: a list of A merged with A, B, B becomes
// A, B.
void TfoDataSet_EditorDeExpressoes::MergeEntries(const std::vector<std::string>& Lines) {
  std::vector<std::string> Held = ListEntries();
  for (const std::string& Line : Lines) {
    if (std::find(Held.begin(), Held.end(), Line) != Held.end()) continue;
    Held.push_back(Line);
    cbExpressoes->addItem(QString::fromStdString(Line));
  }
  // With nothing to show, the edit line is left as it was.
  if (cbExpressoes->count() == 0) return;
  // Entry 0 is the first loaded line only when the list was empty before; otherwise it is an entry
  // that was already there. Its text replaces the edit line.
  cbExpressoes->setCurrentIndex(0);
  edExpr->setText(cbExpressoes->itemText(0));
  UpdateDelButton();
}

std::string TfoDataSet_EditorDeExpressoes::StartFolder() {
  // The program folder is read-only: lists are kept where the user last worked.
  if (TqxApplication* App = ApplicationModule()) return App->LastDir;
  return {};
}

void TfoDataSet_EditorDeExpressoes::btnRecuperaClick() {
  const std::vector<std::string> Files = GetFileChooser().ChooseFilesToOpen(FileTitle, FileFilter, StartFolder());
  // An empty result means no file was chosen; of several, only the first is read.
  if (Files.empty()) return;
  const std::optional<std::vector<std::string>> Lines = LoadExpressionList(Files.front());
  // A missing value marks a failed read, as distinct from a list without lines. The exception
  // comes before the merge, so the current list is untouched.
  if (!Lines) throw Exception("Problemas na leitura da lista de expressões");
  MergeEntries(*Lines);
}

void TfoDataSet_EditorDeExpressoes::btnSalvaClick() {
  const std::optional<std::string> File = GetFileChooser().ChooseFileToSave(FileTitle, FileFilter, StartFolder(), "cde");
  if (!File) return;
  // Writes the entries of cbExpressoes only; text in edExpr that was not inserted into the list is
  // not saved.
  if (!SaveExpressionList(*File, ListEntries())) throw Exception("Não conseguiu salvar arquivo de expressões");
}

void TfoDataSet_EditorDeExpressoes::btnHelpClick() { HelpDisplayContext(HelpContextExpressionEditor); }
