/*
 * Shows a dialog that turns a text file into a data set, either with fixed columns (FMode 0) or
 * with separated fields (FMode 1). The user describes one variable at a time in the editor; each
 * description is kept as a spec string in the list of frPL, and that list is the working state
 * until btnOk parses it and runs ImportTextFile. FHasIdentifier and FSelectedIndex shadow the
 * list, so code that changes the list must keep them in step. The finished data set goes to the
 * application module, or waits in FDataSet for TakeDataSet. Errors are thrown before accept(), so
 * a failed read leaves the dialog open.
 */
#include "foDataSet_LeituraDeArquivos.h"

#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include "Frame_PL.h"
#include "SysUtilsEx.h"
#include "kpEdit.h"
#include "qxApplication.h"
#include "qxCVec.h"
#include "qxCodePage.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxTextImportLines.h"

namespace {
// The order is tied to SeparatorOfItem, which sees only the index: a caption moved or added here
// needs the matching case there.
const char* const LeituraSeparatorItems[] = {"CR/LF", "Espaço", "Ponto e vírgula", "TAB"};
// The question in Visualiza spells out 5000 in its text, so a new value here needs a new text
// there.
constexpr int LeituraPreviewLimit = 5000;

// Blanks of Text made "_" (after trimming when Trim).
std::string LeituraUnderscored(const std::string& Text, bool Trim) {
  // With Trim, " peso seco " gives "peso_seco"; without it, the outer blanks survive and become
  // "_peso_seco_". Only the space character is replaced, one underscore for each.
  std::string T = Trim ? TrimBlanks(Text) : Text;
  for (char& C : T)
    if (C == ' ') C = '_';
  return T;
}
}  // namespace

// Maps a row of either separator combo to its character. Row 0 (CR/LF) falls to the default and
// gives '\n' alone, as does -1, the index of a combo with no selection.
char SeparatorOfItem(int Index) {
  switch (Index) {
    case 1: return ' ';
    case 2: return ';';
    case 3: return '\t';
    default: return '\n';
  }
}

// A Mode other than 1 becomes 0, so the rest of the class can test FMode with a plain comparison.
// Widgets are created as children of the dialog and move to their group box when its layout takes
// them, so Qt deletes them and no destructor work is needed.
TfoDataSet_LeituraDeArquivos::TfoDataSet_LeituraDeArquivos(int Mode, const std::string& FileName, QWidget* Parent)
    : QDialog(Parent), FMode(Mode == 1 ? 1 : 0), FFileName(FileName) {
  setObjectName("foDataSet_LeituraDeArquivos");
  auto Label = [this](const char* Name, const QString& Caption, QWidget* Buddy) {
    auto* L = new QLabel(Caption, this);
    L->setObjectName(Name);
    if (Buddy) L->setBuddy(Buddy);
    return L;
  };
  // The captions are UTF-8 literals with accented letters, hence fromUtf8.
  auto Combo = [this](const char* Name, std::initializer_list<const char*> Items) {
    auto* C = new QComboBox(this);
    C->setObjectName(Name);
    for (const char* I : Items) C->addItem(QString::fromUtf8(I));
    return C;
  };
  auto Edit = [this](const char* Name, TDataType Type, const char* Hint) {
    auto* E = new TkpEdit(this);
    E->setObjectName(Name);
    E->DataType = Type;
    if (Hint) E->setToolTip(QString::fromUtf8(Hint));
    return E;
  };

  pnArquivo = new QLabel(this);
  pnArquivo->setObjectName("pnArquivo");
  pnArquivo->setFrameShape(QFrame::Panel);
  pnArquivo->setFrameShadow(QFrame::Sunken);
  pnArquivo->setText(QString::fromStdString(" Arquivo:  " + FFileName));

  // The data set.
  gbConjunto = new QGroupBox("  Conjunto  ", this);
  gbConjunto->setObjectName("gbConjunto");
  edConjunto = Edit("edConjunto", dtString, "Nome do novo Conjunto de Dados");
  ConjDesc = new QLineEdit(this);
  ConjDesc->setObjectName("ConjDesc");
  ConjDesc->setToolTip("Rótulo para o Conjunto de Dados");
  auto* GC = new QGridLayout(gbConjunto);
  GC->addWidget(Label("labConjunto", "Nom&e:", edConjunto), 0, 0);
  GC->addWidget(edConjunto, 0, 1);
  GC->addWidget(Label("labConjDesc", "Rót&ulo:", ConjDesc), 1, 0);
  GC->addWidget(ConjDesc, 1, 1);

  // The variable editor.
  gbVariaveis = new QGroupBox("  Variáveis  ", this);
  gbVariaveis->setObjectName("gbVariaveis");
  edNomeVar = Edit("edNomeVar", dtString, "Nome da variável");
  EDescricao = new QLineEdit(this);
  EDescricao->setObjectName("EDescricao");
  EDescricao->setToolTip("Rótulo para a variável");
  // The rows must keep the order of SpecTypeNames: the index is used directly on SpecKindLetters,
  // goes into the spec as TypeIndex, and is set again from SpecTypeIndexOf when a row is loaded.
  CBTipoVar = Combo("CBTipoVar", {SpecTypeNames[0], SpecTypeNames[1], SpecTypeNames[2], SpecTypeNames[3], SpecTypeNames[4]});
  CBTipoFator = Combo("CBTipoFator", {"Fixo", "Aleatório"});
  labTipoFator = Label("labTipoFator", "&Tipo de Nível", CBTipoFator);
  gbColunas = new QGroupBox(" Colunas para a variável:  ", this);
  gbColunas->setObjectName("gbColunas");
  edInicial = Edit("edInicial", dtInteger, nullptr);
  edFinal = Edit("edFinal", dtInteger, nullptr);
  auto* GCol = new QHBoxLayout(gbColunas);
  GCol->addWidget(Label("labInicial", "Inicial:", edInicial));
  GCol->addWidget(edInicial);
  GCol->addWidget(Label("labFinal", "Final:", edFinal));
  GCol->addWidget(edFinal);
  btnInsere = new QPushButton("&Inserir", this);
  btnInsere->setObjectName("btnInsere");
  btnInsere->setToolTip("Insere especificação da variável");
  // As the default button it answers Enter in place of btnOk, so typing a variable and pressing
  // Enter adds it without starting the import.
  btnInsere->setDefault(true);
  btnCorrigir = new QPushButton("Corrigir", this);
  btnCorrigir->setObjectName("btnCorrigir");
  btnCorrigir->setToolTip("Edita especificação de uma variável");
  btnRetira = new QPushButton("Re&tirar", this);
  btnRetira->setObjectName("btnRetira");
  btnRetira->setToolTip("Retira especificação");
  auto* GV = new QGridLayout(gbVariaveis);
  GV->addWidget(Label("labNomeVar", "&Nome:", edNomeVar), 0, 0);
  GV->addWidget(edNomeVar, 0, 1);
  GV->addWidget(Label("labDescricao", "&Rótulo:", EDescricao), 1, 0);
  GV->addWidget(EDescricao, 1, 1);
  GV->addWidget(Label("labTipoVar", "Tipo de &Variável", CBTipoVar), 2, 0);
  GV->addWidget(CBTipoVar, 2, 1);
  GV->addWidget(labTipoFator, 3, 0);
  GV->addWidget(CBTipoFator, 3, 1);
  GV->addWidget(gbColunas, 4, 0, 1, 2);
  auto* VB = new QHBoxLayout;
  VB->addWidget(btnInsere);
  VB->addWidget(btnCorrigir);
  VB->addWidget(btnRetira);
  GV->addLayout(VB, 5, 0, 1, 2);

  frPL = new TfrPL(this);
  frPL->Texto->setText("Variáveis Definidas:");

  // Options.
  gbOpcoes = new QGroupBox("  Opções  ", this);
  gbOpcoes->setObjectName("gbOpcoes");
  gbDelimitador = new QGroupBox(" Delimitador de: ", this);
  gbDelimitador->setObjectName("gbDelimitador");
  EditVariaveis = Combo("EditVariaveis", {LeituraSeparatorItems[0], LeituraSeparatorItems[1], LeituraSeparatorItems[2], LeituraSeparatorItems[3]});
  EditObs = Combo("EditObs", {LeituraSeparatorItems[0], LeituraSeparatorItems[1], LeituraSeparatorItems[2], LeituraSeparatorItems[3]});
  EditObs->setToolTip("Caracter separador das observações");
  labVariaveis = Label("labVariaveis", "Variáveis:", EditVariaveis);
  labObservacoes = Label("labObservacoes", "Observações:", EditObs);
  auto* GD = new QGridLayout(gbDelimitador);
  GD->addWidget(labVariaveis, 0, 0);
  GD->addWidget(EditVariaveis, 0, 1);
  GD->addWidget(labObservacoes, 1, 0);
  GD->addWidget(EditObs, 1, 1);
  cbSD = Combo("cbSD", {"Vírgula (,)", "Ponto (.)"});
  cbVisualizar = new QCheckBox(" Visualisar Observação", this);
  cbVisualizar->setObjectName("cbVisualizar");
  edLidas = new TkpEdit(this);
  edLidas->setObjectName("edLidas");
  edLidas->setReadOnly(true);
  edLidas->setToolTip("Número de observações lidas");
  labLidas = Label("labLidas", " Observ. lidas", edLidas);
  auto* GO = new QGridLayout(gbOpcoes);
  GO->addWidget(gbDelimitador, 0, 0, 3, 1);
  GO->addWidget(Label("labSD", "Separador Decimal:", cbSD), 0, 1);
  GO->addWidget(cbSD, 0, 2);
  GO->addWidget(cbVisualizar, 1, 1, 1, 2);
  GO->addWidget(labLidas, 2, 1);
  GO->addWidget(edLidas, 2, 2);

  mmObservacao = new QPlainTextEdit(this);
  mmObservacao->setObjectName("mmObservacao");
  mmObservacao->setReadOnly(true);
  // Without wrapping, each token of the record stays on one screen line, and with the fixed-width
  // font the columns line up for picking positions.
  mmObservacao->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont Mono("Courier New");
  Mono.setStyleHint(QFont::Monospace);
  mmObservacao->setFont(Mono);
  mmObservacao->setFixedHeight(110);
  pmObservacao = new QMenu(mmObservacao);
  connect(pmObservacao->addAction("Início"), &QAction::triggered, this, [this] { miInicioClick(); });
  connect(pmObservacao->addAction("Final"), &QAction::triggered, this, [this] { miFinalClick(); });
  mmObservacao->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmObservacao, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& P) { pmObservacao->exec(mmObservacao->mapToGlobal(P)); });

  btnOk = new QPushButton("&Ok", this);
  btnOk->setObjectName("btnOk");
  btnCancelar = new QPushButton("&Cancelar", this);
  btnCancelar->setObjectName("btnCancelar");
  btnAjuda = new QPushButton("A&juda", this);
  btnAjuda->setObjectName("btnAjuda");

  auto* Left = new QVBoxLayout;
  Left->addWidget(gbConjunto);
  Left->addWidget(gbVariaveis);
  Left->addStretch();
  auto* Top = new QHBoxLayout;
  Top->addLayout(Left, 3);
  Top->addWidget(frPL, 2);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(btnOk);
  Buttons->addWidget(btnCancelar);
  Buttons->addWidget(btnAjuda);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(pnArquivo);
  Main->addLayout(Top);
  Main->addWidget(gbOpcoes);
  Main->addWidget(mmObservacao);
  Main->addLayout(Buttons);
  // The dialog follows the size hint of its layout and can't be resized by hand; it grows or
  // shrinks when the preview or the widgets of one mode are shown or hidden.
  Main->setSizeConstraint(QLayout::SetFixedSize);

  // This signal also fires when code changes the index, but not when the same index is set again;
  // callers that need the enabled state refreshed call CBTipoVarChange themselves.
  connect(CBTipoVar, &QComboBox::currentIndexChanged, this, [this] { CBTipoVarChange(); });
  connect(edConjunto, &QLineEdit::editingFinished, this, [this] { edConjuntoExit(); });
  connect(edNomeVar, &QLineEdit::editingFinished, this, [this] { edNomeVarExit(); });
  connect(btnInsere, &QPushButton::clicked, this, [this] { btnInsereClick(); });
  connect(btnCorrigir, &QPushButton::clicked, this, [this] { btnCorrigirClick(); });
  connect(btnRetira, &QPushButton::clicked, this, [this] { btnRetiraClick(); });
  connect(frPL->lbList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* Item) { lbListClick(frPL->lbList->row(Item)); });
  // The clicked signal comes from the user only, so the setChecked(false) in FormShow does not
  // start a preview.
  connect(cbVisualizar, &QCheckBox::clicked, this, [this] { cbVisualizarClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [this] { btnAjudaClick(); });
  // Needs every widget above to exist, so it stays last. It gives the dialog a defined state
  // before it is first shown.
  FormShow();
}

TfoDataSet_LeituraDeArquivos::~TfoDataSet_LeituraDeArquivos() = default;

// The dialog gets no parent, so the returned pointer is its only owner.
std::unique_ptr<TfoDataSet_LeituraDeArquivos> TfoDataSet_LeituraDeArquivos::Create(int Mode,
                                                                                 const std::string& FileName) {
  // Scaling to 96 dots per inch is Qt's own work: nothing to do here.
  return std::make_unique<TfoDataSet_LeituraDeArquivos>(Mode, FileName);
}

// Moves the result out, so a second call returns null. It is also null before a successful read
// and when the application module took the data set.
std::unique_ptr<TqxDataSet> TfoDataSet_LeituraDeArquivos::TakeDataSet() { return std::move(FDataSet); }

void TfoDataSet_LeituraDeArquivos::showEvent(QShowEvent* Event) {
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored, and must not wipe what the user typed. A show() from the program starts afresh, so
  // fields filled in before it are lost.
  if (!Event->spontaneous()) FormShow();
  QDialog::showEvent(Event);
}

// ---- Showing and the variable editor ---------------------------------------------------------------

void TfoDataSet_LeituraDeArquivos::ResetVariableEditor() {
  edNomeVar->clear();
  EDescricao->clear();
  CBTipoVar->setCurrentIndex(0);
  // Called directly because setting index 0 sends no signal when the combo already stands there.
  CBTipoVarChange();
  btnCorrigir->setEnabled(false);
  btnRetira->setEnabled(false);
}

// Puts the dialog back to an empty import: no variables, CR/LF between observations, a space
// between fields, comma as decimal separator. The file name and the mode are kept, and the mode
// decides which widgets appear: column positions and preview for fixed format, the field separator
// for free format.
void TfoDataSet_LeituraDeArquivos::FormShow() {
  ResetVariableEditor();
  labLidas->hide();
  edLidas->hide();
  edLidas->clear();
  edConjunto->clear();
  ConjDesc->clear();
  frPL->lbList->clear();
  edInicial->clear();
  edFinal->clear();
  mmObservacao->hide();
  mmObservacao->clear();
  EditObs->setCurrentIndex(0);
  EditVariaveis->setCurrentIndex(1);
  CBTipoFator->setCurrentIndex(0);
  cbSD->setCurrentIndex(0);
  // Goes with the emptied list: a flag left true would refuse the first identifier of the next
  // import, and an old index would point at a row that is gone.
  FHasIdentifier = false;
  FSelectedIndex = -1;
  pnArquivo->setText(QString::fromStdString(" Arquivo:  " + FFileName));
  const bool Fixed = FMode == 0;
  setWindowTitle(Fixed ? " Leitura de Arquivo Texto com Formato Fixo" : " Leitura de Arquivo Texto com Formato Livre");
  gbColunas->setVisible(Fixed);
  cbVisualizar->setVisible(Fixed);
  cbVisualizar->setChecked(false);
  labVariaveis->setVisible(!Fixed);
  EditVariaveis->setVisible(!Fixed);
  adjustSize();
}

void TfoDataSet_LeituraDeArquivos::CBTipoVarChange() {
  const int T = CBTipoVar->currentIndex();
  // Only the types at rows 1 to 3 have levels that can be fixed or random; for rows 0 and 4 the
  // choice is greyed out but keeps its value.
  const bool Factor = T >= 1 && T <= 3;
  CBTipoFator->setEnabled(Factor);
  labTipoFator->setEnabled(Factor);
}

void TfoDataSet_LeituraDeArquivos::edConjuntoExit() {
  edConjunto->setText(QString::fromStdString(LeituraUnderscored(edConjunto->text().toStdString(), false)));
}

void TfoDataSet_LeituraDeArquivos::edNomeVarExit() {
  edNomeVar->setText(QString::fromStdString(LeituraUnderscored(edNomeVar->text().toStdString(), true)));
}

// Collects the editor into one spec string and changes nothing in the dialog, so callers run it
// before they touch the list. The name is cleaned again here because the field need not have lost
// focus yet. An invalid name throws.
std::string TfoDataSet_LeituraDeArquivos::BuildFromFields() {
  TqxSpecFields F;
  F.Name = LeituraUnderscored(edNomeVar->text().toStdString(), true);
  F.Label = EDescricao->text().toStdString();
  F.TypeIndex = CBTipoVar->currentIndex();
  F.LevelIndex = CBTipoFator->currentIndex();
  F.FirstCol = TrimBlanks(edInicial->text().toStdString());
  F.LastCol = TrimBlanks(edFinal->text().toStdString());
  if (!IsValidDottedName(F.Name)) throw Exception("< " + F.Name + " > Não é um identificador válido");
  return BuildSpecString(FMode, F);
}

// Looks for a row of kind 'I', leaving out row Except; -1 leaves out none. Parsing in mode 1
// avoids the column positions, which don't matter for the kind.
bool TfoDataSet_LeituraDeArquivos::ListHasIdentifier(int Except) const {
  for (int I = 0; I < frPL->lbList->count(); ++I)
    if (I != Except && ParseSpecString(frPL->lbList->item(I)->text().toStdString(), 1).Kind == 'I') return true;
  return false;
}

void TfoDataSet_LeituraDeArquivos::Insere() {
  // An empty name is no error: Enter or a click on the button then simply does nothing.
  if (TrimBlanks(edNomeVar->text().toStdString()).empty()) return;
  const bool Ident = SpecKindLetters[CBTipoVar->currentIndex()] == 'I';
  if (Ident && FHasIdentifier) throw Exception("Não pode haver duas variáveis identificadoras");
  // Built before the list and the flag change, so a refused name leaves both as they were.
  const std::string S = BuildFromFields();
  frPL->lbList->addItem(QString::fromStdString(S));
  if (Ident) FHasIdentifier = true;
  btnCorrigir->setEnabled(false);
  btnRetira->setEnabled(false);
  // Specs parsed by an earlier Ok no longer match the list; the next Ok parses them anew.
  FSpecs.clear();
  edNomeVar->setFocus();
}

// Selects a row for Corrige and Retira and loads its description into the editor. Corrige also
// calls it, to show the row as it was stored.
void TfoDataSet_LeituraDeArquivos::lbListClick(int Index) {
  RunGuarded([&] {
    if (Index < 0 || Index >= frPL->lbList->count()) return;
    FSelectedIndex = Index;
    btnCorrigir->setEnabled(true);
    btnRetira->setEnabled(true);
    // The kind and the names never depend on the positions: parse without them.
    const TqxRecFixFree R = ParseSpecString(frPL->lbList->item(Index)->text().toStdString(), 1);
    edNomeVar->setText(QString::fromStdString(R.Name));
    EDescricao->setText(QString::fromStdString(R.Label));
    CBTipoVar->setCurrentIndex(SpecTypeIndexOf(R.Kind));
    // 'A' selects "Aleatório"; any other level type shows as "Fixo".
    CBTipoFator->setCurrentIndex(R.LevelType == 'A' ? 1 : 0);
    CBTipoVarChange();
  });
}

// Rewrites the selected row from the editor. The identifier check leaves out the row itself, so an
// identifier can be corrected and stay one: with the identifier at row 2 and row 2 selected, the
// other rows hold none and the change passes.
void TfoDataSet_LeituraDeArquivos::Corrige() {
  if (FSelectedIndex < 0 || FSelectedIndex >= frPL->lbList->count()) return;
  // A correction may not make a second identifier either.
  if (SpecKindLetters[CBTipoVar->currentIndex()] == 'I' && ListHasIdentifier(FSelectedIndex))
    throw Exception("Não pode haver duas variáveis identificadoras");
  const std::string S = BuildFromFields();
  frPL->lbList->item(FSelectedIndex)->setText(QString::fromStdString(S));
  // Counted anew because the correction may have changed the kind either way. If the only
  // identifier became another type, the flag turns false and Insere accepts a new one.
  FHasIdentifier = ListHasIdentifier(-1);
  lbListClick(FSelectedIndex);
}

void TfoDataSet_LeituraDeArquivos::Retira() {
  if (FSelectedIndex < 0 || FSelectedIndex >= frPL->lbList->count()) return;
  const TqxRecFixFree R = ParseSpecString(frPL->lbList->item(FSelectedIndex)->text().toStdString(), 1);
  // Insere and Corrige both refuse a second identifier, so removing one means none is left.
  if (R.Kind == 'I') FHasIdentifier = false;
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete frPL->lbList->takeItem(FSelectedIndex);
  // The rows after the removed one have moved up, so the old index would now name another
  // variable.
  FSelectedIndex = -1;
  ResetVariableEditor();
}

// Insere, Corrige and Retira report refusals by throwing; these handlers run them under
// RunGuarded.
void TfoDataSet_LeituraDeArquivos::btnInsereClick() { RunGuarded([this] { Insere(); }); }
void TfoDataSet_LeituraDeArquivos::btnCorrigirClick() { RunGuarded([this] { Corrige(); }); }
void TfoDataSet_LeituraDeArquivos::btnRetiraClick() { RunGuarded([this] { Retira(); }); }

// ---- Preview ----------------------------------------------------------------------------------------

void TfoDataSet_LeituraDeArquivos::Visualiza() {
  if (!cbVisualizar->isChecked()) {
    mmObservacao->hide();
    adjustSize();
    return;
  }
  mmObservacao->show();
  mmObservacao->clear();
  adjustSize();
  // Binary mode keeps carriage returns as they are in the file, without translation of line ends.
  std::ifstream F(FFileName, std::ios::binary);
  if (!F) throw Exception("Não foi possível abrir o arquivo " + FFileName);
  const char Sep = SeparatorOfItem(EditObs->currentIndex());
  // Without a separator near the start, the record could run through much of the file, so the user
  // is asked before it is read.
  if (!TqxCVec::FileHasChar(F, Sep, LeituraPreviewLimit) &&
      !GetPrompt().Confirm("Finalizador de registro não foi encontrado nos primeiros 5000 caracteres. "
                           "Deseja continuar assim mesmo ?"))
    return;
  TqxCVec Record;
  Record.ReadFromText(F, Sep, TqxCharSet());
  // Line ends cut the record as well as the chosen separator. With ';' between observations, a
  // record written over two lines shows as two lines of preview.
  TqxCharSet Cut("\n\r");
  Cut.Include(Sep);
  QStringList Lines;
  // The tokens hold the bytes of the file, so they are converted before QString reads them as
  // UTF-8.
  for (const std::string& T : Record.Tokens(Cut)) Lines << QString::fromStdString(BytesToUtf8(T));
  mmObservacao->setPlainText(Lines.join('\n'));
}

void TfoDataSet_LeituraDeArquivos::cbVisualizarClick() { RunGuarded([this] { Visualiza(); }); }

// Gives the caret's column in the record, counted from 1, with the preview lines taken as one run
// and their breaks left out. With lines "abcd" and "efg" and the caret just before "f", the result
// is 4 + 1 + 1 = 6.
int TfoDataSet_LeituraDeArquivos::CaretPosition() const {
  const QTextCursor C = mmObservacao->textCursor();
  int Before = 0;
  for (QTextBlock B = mmObservacao->document()->firstBlock(); B.isValid() && B != C.block(); B = B.next())
    Before += Utf8Length(B.text().toStdString());
  // The part of the line left of the caret is measured with Utf8Length like the full lines before
  // it, so both halves of the sum use the same unit.
  return Before + Utf8Length(C.block().text().left(C.positionInBlock()).toStdString()) + 1;
}

void TfoDataSet_LeituraDeArquivos::miInicioClick() { edInicial->SetAsInteger(CaretPosition()); }
void TfoDataSet_LeituraDeArquivos::miFinalClick() { edFinal->SetAsInteger(CaretPosition()); }

// ---- Reading --------------------------------------------------------------------------------------

void TfoDataSet_LeituraDeArquivos::Ok() {
  // Cleaned again, since the text may not have passed through edConjuntoExit. The name is checked
  // before anything is read.
  const std::string Name = LeituraUnderscored(edConjunto->text().toStdString(), true);
  if (Name.empty()) throw Exception("Conjunto de Dados sem nome");
  if (!IsValidDottedName(Name)) throw Exception("< " + Name + " > Não é um identificador válido");
  labLidas->show();
  edLidas->show();
  const char DecSep = cbSD->currentIndex() == 0 ? ',' : '.';
  // Fixed format has no field separator of its own to choose, as its combo is hidden, so a space
  // is passed.
  const char FieldSep = FMode == 0 ? ' ' : SeparatorOfItem(EditVariaveis->currentIndex());
  const char ObsSep = SeparatorOfItem(EditObs->currentIndex());
  FSpecs.clear();
  // Filled aside and moved in when complete: if a spec fails to parse, FSpecs stays empty instead
  // of holding part of the list.
  TqxRecFixFreeList Specs;
  for (int I = 0; I < frPL->lbList->count(); ++I)
    Specs.push_back(ParseSpecString(frPL->lbList->item(I)->text().toStdString(), FMode));
  FSpecs = std::move(Specs);
  int ErrCode = 0, RowCount = 0;
  TqxTextReadReport Report;
  std::unique_ptr<TqxDataSet> DataSet =
      ImportTextFile(FFileName, FSpecs, FMode, DecSep, ObsSep, FieldSep, "\n\r", ErrCode, RowCount, &Report);
  // Set before the error check, so after a failed read the user still sees how many observations
  // were read. When the report has no line, the message names the next one: 12 rows read gives
  // "linha 13".
  edLidas->setText(QString::fromStdString(std::to_string(RowCount)));
  // The line that failed, as the reader knows it (a skipped header line is no row).
  if (ErrCode != 0 || !DataSet)
    throw Exception("Erro na leitura dos dados\n" + FFileName + ", linha " +
                    std::to_string(Report.Line > 0 ? Report.Line : RowCount + 1));
  // The data set gets its name, label and file name before it is handed over, because DataSet is
  // empty after the move.
  DataSet->SetName(Name);
  DataSet->SetMLab(ConjDesc->text().toStdString());
  DataSet->SetFileName(FFileName);   // the status line names the file it came from
  // Ownership goes to the application module when there is one; otherwise the dialog keeps the
  // data set until TakeDataSet.
  if (TqxApplication* App = ApplicationModule()) App->AddObject(std::move(DataSet));
  else FDataSet = std::move(DataSet);
  // Reached only after a complete read, so an accepted dialog means a data set was delivered. The
  // notice comes after it, since it does not affect the result.
  accept();
  // A line of names skipped, values read as missing: told once, not left to be found.
  const std::string Notice = TextFileNotice(FFileName, Report);
  if (!Notice.empty()) GetNotifier().info(Notice);
}

void TfoDataSet_LeituraDeArquivos::btnOkClick() { RunGuarded([this] { Ok(); }); }

void TfoDataSet_LeituraDeArquivos::btnAjudaClick() { OpenHelpFile("conjuntos/importando_texto.htm"); }
