/*
 * Two dialogs that define per-group statistics and run them over the current data set. The small
 * one turns a variable, a label, a new name and a statistic into one definition; the main one
 * lists definitions in a grid. Three things move together: grid rows 1 to Count hold the
 * definitions, and StatKeys[r - 1] holds the key of row r. Add, edit, delete and load all keep
 * that pairing. Applying reads the definitions back from the grid, joins them with the groups,
 * filter and weight fields, and gives the resulting data set to the application module.
 */
#include "foDataSet_Agregar.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_GerarDados.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxGerarDados.h"
#include "qxGlibText.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxPrompts.h"

namespace {

QString AgU(const char* Text) { return QString::fromUtf8(Text); }
QString AgQ(const std::string& Text) { return QString::fromStdString(Text); }

// Without a Hint the button gets no tooltip at all.
QPushButton* AgButton(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr) {
  auto* B = new QPushButton(AgU(Caption), Parent);
  B->setObjectName(Name);
  if (Hint) B->setToolTip(AgU(Hint));
  return B;
}

// The wait cursor for the lifetime of the scope.
struct AgWaitCursor {
  // Override cursors form a stack in Qt, so each set needs its own restore; the destructor does it
  // even when the work in the scope throws.
  AgWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~AgWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

const char* const TfoDataSet_Agregar::FileFilter = "Arquivo de expressões (*.exp)|*.exp;*.EXP|Todos (*.*)|*.*";
const char* const TfoDataSet_Agregar::FileTitle = "Lista de Expressões para Agregar Observações";

// ---- TfoGeral_OpcoesParaAgregar -------------------------------------------------------------------

TfoGeral_OpcoesParaAgregar::TfoGeral_OpcoesParaAgregar(const std::vector<std::string>& Variables, QWidget* Parent)
    : QDialog(Parent) {
  setObjectName("foGeral_OpcoesParaAgregar");
  setWindowTitle(AgU("Agregação de observações"));
  Nome = new QComboBox(this);
  Nome->setObjectName("Nome");
  for (const std::string& V : Variables) Nome->addItem(AgQ(V));
  // Qt makes the first item current when an empty box is filled, so the choice is cleared here;
  // OKClick relies on -1 to see that nothing was chosen.
  Nome->setCurrentIndex(-1);
  Rotulo = new QLineEdit(this);
  Rotulo->setObjectName("Rotulo");
  NomeEstat = new QLineEdit(this);
  NomeEstat->setObjectName("NomeEstat");
  // The limit also cuts text set by code, so a longer name arriving through Preset is shortened to
  // 27 characters.
  NomeEstat->setMaxLength(27);
  Estatisticas = new QComboBox(this);
  Estatisticas->setObjectName("Estatisticas");
  // The captions' order gives the statistic code: Code() is the index in this box, and the callers
  // use that same number to index DescStatKeys.
  for (const char* C : AggregateStatCaptions) Estatisticas->addItem(AgU(C));
  Estatisticas->setCurrentIndex(-1);
  btnOK = AgButton(this, "btnOK", "&OK");
  btnCancel = AgButton(this, "btnCancel", "&Cancelar");
  btnHelp = AgButton(this, "btnHelp", "A&juda");
  auto* L = new QVBoxLayout(this);
  auto* F = new QFormLayout;
  F->addRow(AgU("&Variável para o cálculo da estatística agregadora:"), Nome);
  F->addRow(AgU("&Rótulo para a nova variável:"), Rotulo);
  F->addRow(AgU("&Nome da nova variável:"), NomeEstat);
  F->addRow(AgU("&Estatística agregadora:"), Estatisticas);
  L->addLayout(F);
  auto* Row = new QHBoxLayout;
  Row->addStretch();
  Row->addWidget(btnOK);
  Row->addWidget(btnCancel);
  Row->addWidget(btnHelp);
  L->addLayout(Row);
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1002); });
}

// The tests run from variable to name to statistic and stop at the first that fails, so one
// message is shown at a time. The name is tested without its surrounding blanks, the same form
// Definition() uses. An accepted dialog therefore has Code() >= 0, which the callers need before
// they index DescStatKeys.
void TfoGeral_OpcoesParaAgregar::OKClick() {
  const std::string Name = TrimBlanks(NomeEstat->text().toStdString());
  if (Nome->currentIndex() < 0) {
    GetNotifier().info("Uma variável para agregação deve ser escolhida");
    reject();
  } else if (!IsValidDottedName(Name)) {
    GetNotifier().info("Nome " + Name + " escolhido para a variável não é válido");
    reject();
  } else if (Estatisticas->currentIndex() < 0) {
    GetNotifier().info("Não foi definida nenhuma estatística agregadora");
    reject();
  } else {
    accept();
  }
}

// Meant to be read after acceptance; with no statistic chosen, Code() is -1 and max turns it into
// statistic 0 instead of a negative index.
TqxAggregateDef TfoGeral_OpcoesParaAgregar::Definition() const {
  const std::string Var = Nome->currentText().toStdString();
  return {Var, Rotulo->text().toStdString(),
          AggregateDefinition(TrimBlanks(NomeEstat->text().toStdString()), std::max(0, Code()), Var)};
}

int TfoGeral_OpcoesParaAgregar::Code() const { return Estatisticas->currentIndex(); }

void TfoGeral_OpcoesParaAgregar::Preset(const TqxAggregateDef& Def, int StatCode) {
  // findText gives -1 for a variable that is not in the list, which leaves the box empty and makes
  // OKClick ask for a choice.
  Nome->setCurrentIndex(Nome->findText(AgQ(Def.Variable)));
  Rotulo->setText(AgQ(Def.Label));
  // The grid has no column for the new name, so it is taken back out of the definition text.
  NomeEstat->setText(AgQ(TrimBlanks(AssignTarget(Def.Definition))));
  // A code outside 0 to AggregateStatCount - 1 shows as no choice, so the user has to pick a
  // statistic again.
  Estatisticas->setCurrentIndex(StatCode >= 0 && StatCode < AggregateStatCount ? StatCode : -1);
}

// ---- TfoDataSet_Agregar -------------------------------------------------------------------------------

TfoDataSet_Agregar::TfoDataSet_Agregar(QWidget* Parent) : TfoDataSet_Base_2(Parent) {
  setObjectName("foDataSet_Agregar");
  setWindowTitle(AgU("Agregar Observações Como Estatísticas"));
  btnPeso->setText(AgU("E&xpressão..."));
  EditNovo = Named<QLineEdit>("EditNovo", "Conj1", this);
  EditNovo->setMaxLength(27);
  // The name is cleaned when editing ends, not at each key, so the cursor does not jump while
  // typing. setText does not emit editingFinished, so the slot does not call itself.
  connect(EditNovo, &QLineEdit::editingFinished, this,
          [this] { EditNovo->setText(AgQ(CleanNameText(EditNovo->text().toStdString()))); });
  edRotuloNovoConjunto = Named<QLineEdit>("edRotuloNovoConjunto", this);
  sgExpressoes = Named<TkpStringAlignGrid>("sgExpressoes", this);
  DefGridSetup(*sgExpressoes, {" Variável utilizada", " Rótulo", " Estatística"});
  // Tooltip events of a scrolling widget reach its viewport, so the filter goes there and not on
  // the grid itself.
  sgExpressoes->viewport()->installEventFilter(this);
  btnAdicionar = AgButton(this, "btnAdicionar", "&Adicionar...", "Insere definição de agregamento");
  btnEditar = AgButton(this, "btnEditar", "&Editar...", "Edita definição de agregamento");
  btnExcluir = AgButton(this, "btnExcluir", "E&xcluir...", "Exclui definição de agregamento");
  btnSalvar = AgButton(this, "btnSalvar", "&Salvar...", "Salva definições em arquivo");
  btnRecuperar = AgButton(this, "btnRecuperar", "&Recuperar...", "Recupera definições de arquivo");
  btnOK = AgButton(this, "btnOK", " &Aplicar", "Encerra definições");
  btnCancel = AgButton(this, "btnCancel", " &Cancelar", "Cancela definições");
  btnHelp = AgButton(this, "btnHelp", " A&juda");

  auto* Names = new QFormLayout;
  Names->addRow(AgU("Novo Conjunto:"), EditNovo);
  Names->addRow(AgU("Rótulo:"), edRotuloNovoConjunto);
  FMainLayout->addLayout(Names);
  auto* Defs = new QHBoxLayout;
  Defs->addWidget(sgExpressoes, 1);
  auto* Side = new QVBoxLayout;
  for (QWidget* B : {btnAdicionar, btnEditar, btnExcluir, btnSalvar, btnRecuperar}) Side->addWidget(B);
  Side->addStretch();
  Defs->addLayout(Side);
  FMainLayout->addLayout(Defs, 1);
  FMainLayout->addLayout(ButtonRow({btnOK, btnCancel, btnHelp}));

  connect(btnAdicionar, &QPushButton::clicked, this, GuardedSlot([this] { btnAdicionarClick(); }));
  connect(btnEditar, &QPushButton::clicked, this, GuardedSlot([this] { btnEditarClick(); }));
  connect(btnExcluir, &QPushButton::clicked, this, GuardedSlot([this] { btnExcluirClick(); }));
  connect(btnSalvar, &QPushButton::clicked, this, GuardedSlot([this] { btnSalvarClick(); }));
  connect(btnRecuperar, &QPushButton::clicked, this, GuardedSlot([this] { btnRecuperarClick(); }));
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1001); });
  // Count is still 0 here, so edit, delete and save start disabled.
  UpdateButtons();
}

// X and Y are viewport coordinates. A point that is in neither of the first two columns gets the
// statistic's text.
std::string TfoDataSet_Agregar::GridHint(int X, int Y) const {
  switch (sgExpressoes->CellAtPoint(X, Y).X) {
    case 0: return "Variável a ser utilizada no\r\n  cálculo da Estatística";
    case 1: return "Rótulo da nova variável";
    default: return "Estatística definida para agregação";
  }
}

bool TfoDataSet_Agregar::eventFilter(QObject* Watched, QEvent* Event) {
  // The hint names the column under the mouse.
  if (Watched == sgExpressoes->viewport() && Event->type() == QEvent::ToolTip) {
    const QPoint P = static_cast<QHelpEvent*>(Event)->pos();
    // The text is replaced before the event goes on to the viewport, which then shows the new one.
    sgExpressoes->viewport()->setToolTip(AgQ(DisplayText(GridHint(P.x(), P.y()))));
  }
  return TfoDataSet_Base_2::eventFilter(Watched, Event);
}

void TfoDataSet_Agregar::FormShow() {
  TfoDataSet_Base_2::FormShow();
  lbVariaveis->setToolTip(AgU("Variáveis que compõem o conjunto de dados"));
}

// Tests Count and not the grid's row count, because an empty list still leaves a blank row under
// the header. Needed after every change of Count.
void TfoDataSet_Agregar::UpdateButtons() {
  btnEditar->setEnabled(Count > 0);
  btnExcluir->setEnabled(Count > 0);
  btnSalvar->setEnabled(Count > 0);
}

std::string TfoDataSet_Agregar::StartFolder() const {
  TqxApplication* App = ApplicationModule();
  return App ? App->LastDir : std::string();
}

void TfoDataSet_Agregar::AddDefinition(const TqxAggregateDef& Def, const std::string& Key) {
  // DefGridAppend advances Count, as nothing else here raises it. The key is pushed right after,
  // so a third definition lands in row 3 and StatKeys[2].
  DefGridAppend(*sgExpressoes, Count, {Def.Variable, Def.Label, Def.Definition});
  StatKeys.push_back(Key);
  UpdateButtons();
}

void TfoDataSet_Agregar::ReplaceDefinition(const TqxAggregateDef& Def, const std::string& Key) {
  const int Row = DefGridCursor(*sgExpressoes);
  // With the cursor on the blank row of an empty list there is nothing to replace, and no key to
  // go with it.
  if (Row > Count) return;
  sgExpressoes->SetCell(0, Row, Def.Variable);
  sgExpressoes->SetCell(1, Row, Def.Label);
  sgExpressoes->SetCell(2, Row, Def.Definition);
  StatKeys[static_cast<std::size_t>(Row - 1)] = Key;
}

void TfoDataSet_Agregar::btnAdicionarClick() {
  std::vector<std::string> Vars = EntryTexts(*lbVariaveis);
  TfoGeral_OpcoesParaAgregar Sub(Vars, this);
  // The subscript is valid because OKClick accepts only with a statistic chosen.
  if (Sub.exec() == QDialog::Accepted) AddDefinition(Sub.Definition(), DescStatKeys[Sub.Code()]);
}

void TfoDataSet_Agregar::btnEditarClick() {
  if (Count == 0) return;
  const int Row = DefGridCursor(*sgExpressoes);
  const std::vector<std::string> Cells = DefGridRow(*sgExpressoes, Row);
  TfoGeral_OpcoesParaAgregar Sub(EntryTexts(*lbVariaveis), this);
  // The statistic is found through the stored key, not by parsing the definition text. Grid rows
  // count from 1 and keys from 0, so row 2 uses StatKeys[1].
  Sub.Preset({Cells[0], Cells[1], Cells[2]}, AggregateStatCode(StatKeys.at(static_cast<std::size_t>(Row - 1))));
  if (Sub.exec() == QDialog::Accepted) ReplaceDefinition(Sub.Definition(), DescStatKeys[Sub.Code()]);
}

void TfoDataSet_Agregar::btnExcluirClick() {
  if (Count == 0) return;
  const int Row = DefGridDelete(*sgExpressoes, Count);
  // The key must go with its row, or every later row would pair with its neighbour's key. The
  // range test covers a returned row that has no key.
  if (Row >= 1 && Row <= static_cast<int>(StatKeys.size())) StatKeys.erase(StatKeys.begin() + (Row - 1));
  UpdateButtons();
}

std::vector<TqxAggregateDef> TfoDataSet_Agregar::Definitions() const {
  std::vector<TqxAggregateDef> D;
  // Row 0 is the header, so definitions start at row 1.
  for (int r = 1; r <= Count; ++r)
    D.push_back({sgExpressoes->GetCell(0, r), sgExpressoes->GetCell(1, r), sgExpressoes->GetCell(2, r)});
  return D;
}

void TfoDataSet_Agregar::btnSalvarClick() {
  const std::vector<TqxAggregateDef> Defs = Definitions();
  if (Defs.empty()) {
    SaveAggregateList(Defs, "");   // shows why nothing is written
    return;
  }
  const std::optional<std::string> File = GetFileChooser().ChooseFileToSave(FileTitle, FileFilter, StartFolder(), "exp");
  if (File) SaveAggregateList(Defs, *File);
}

void TfoDataSet_Agregar::btnRecuperarClick() {
  const std::vector<std::string> Files = GetFileChooser().ChooseFilesToOpen(FileTitle, FileFilter, StartFolder());
  if (Files.empty()) return;
  std::vector<TqxAggregateDef> Defs;
  // The file is read into a local list first, so a failed load leaves the current definitions as
  // they were.
  if (!LoadAggregateList(Files.front(), Defs)) return;
  sgExpressoes->ClearCells(false);
  // Back to the header and one blank row; Count and StatKeys must be emptied too before
  // AddDefinition starts again from row 1.
  sgExpressoes->SetRowCount(2);
  Count = 0;
  StatKeys.clear();
  // A loaded definition carries no key, so the key is worked out from its text.
  for (const TqxAggregateDef& D : Defs) AddDefinition(D, AggregateKey(D.Definition));
  // Needed for an empty list, where AddDefinition does not run and the buttons would keep their
  // old state.
  UpdateButtons();
}

void TfoDataSet_Agregar::btnOKClick() {
  if (!DataSet) return;
  TqxAggregateOptions O;
  O.Name = EditNovo->text().toStdString();
  O.Label = edRotuloNovoConjunto->text().toStdString();
  O.Groups = EntryTexts(*lbGrupos);
  O.Filter = edFiltro->text().toStdString();
  O.Weight = edPeso->text().toStdString();
  std::unique_ptr<TqxDataSet> Result;
  {
    // The inner scope restores the cursor before the result is registered, and also when the
    // aggregation throws.
    AgWaitCursor Wait;
    Result = AggregateObservations(*DataSet, Definitions(), O);
  }
  // Ownership passes to the application module; when there is none, the result is freed on return.
  if (TqxApplication* App = ApplicationModule()) App->AddObject(std::move(Result));
}
