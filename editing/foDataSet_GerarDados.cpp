/*
 * Builds the dialogs that derive new data from a data set: whole data sets from expressions,
 * factors through a sub-dialog for one factor, and numeric variables. The three list dialogs keep
 * their definitions in a grid whose row 0 holds the titles, while Count tells how many rows from 1
 * on are filled. Adding and editing open a modal editor and pass its result to AddDefinition or
 * EditDefinition; deleting asks first. Applying reads the grid back and hands the texts to a
 * generating routine together with DataSet, which must be set by then, since the handlers return
 * at once without it.
 */
#include "foDataSet_GerarDados.h"

#include <QComboBox>
#include <QToolButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxGerarDados.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "SysUtilsEx.h"

namespace {
// The literals hold UTF-8 text, so the accented captions and hints must be decoded as such.
QString GdU(const char* Text) { return QString::fromUtf8(Text); }
QString GdQ(const std::string& Text) { return QString::fromStdString(Text); }
}  // namespace

namespace {

// The expression editor on DataSet, preset with Text; the accepted expression, or "" when cancelled.
std::string GerarDadosAskExpression(QWidget* Owner, TqxDataSet* DataSet, const std::string& Text) {
  // The editor is owned here and destroyed on return, so its Expression is copied out. An accepted
  // but empty expression gives the same empty text as a cancel, and the callers take both as
  // "change nothing".
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor =
      TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(nullptr, Owner);
  Editor->SetDataSet(DataSet);
  // Adding passes an empty text and leaves the field as the editor built it; editing passes the
  // present text of the row.
  if (!Text.empty()) Editor->edExpr->setText(GdQ(Text));
  if (Editor->exec() != QDialog::Accepted) return {};
  return Editor->Expression;
}

// Trims a name field and turns its blanks into "_" when it is left.
void GerarDadosCleanOnLeave(QLineEdit* Edit) {
  // The field is also the context object of the connection, so the lambda cannot outlive the field
  // it captures. Calling setText from code does not emit editingFinished, so the handler does not
  // trigger itself.
  QObject::connect(Edit, &QLineEdit::editingFinished, Edit,
                   [Edit] { Edit->setText(GdQ(CleanNameText(Edit->text().toStdString()))); });
}

// Makes a field for an identifier: its length is limited and its text is cleaned when the user
// leaves it. A null Hint leaves the field without a tool tip.
QLineEdit* GerarDadosNameEdit(QWidget* Parent, const char* Name, const char* Hint) {
  auto* E = new QLineEdit(Parent);
  E->setObjectName(Name);
  E->setMaxLength(27);
  if (Hint) E->setToolTip(GdU(Hint));
  GerarDadosCleanOnLeave(E);
  return E;
}

QPushButton* GerarDadosButton(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr) {
  auto* B = new QPushButton(GdU(Caption), Parent);
  B->setObjectName(Name);
  if (Hint) B->setToolTip(GdU(Hint));
  return B;
}

// The definition grid with "A&dicionar", "&Editar" and "E&xcluir" stacked at its right.
QHBoxLayout* GerarDadosDefsLayout(QWidget* Grid, QPushButton* Add, QPushButton* Edit, QPushButton* Delete) {
  // The layouts get their parent when the caller adds the returned one to its main layout. The
  // grid has stretch 1 and takes the spare width; the stretch below the buttons keeps them at the
  // top.
  auto* Defs = new QHBoxLayout;
  Defs->addWidget(Grid, 1);
  auto* Side = new QVBoxLayout;
  for (QWidget* B : {Add, Edit, Delete}) Side->addWidget(B);
  Side->addStretch();
  Defs->addLayout(Side);
  return Defs;
}

// "Gerar Novo Conjunto de Dados" and "Gerar Variáveis Numéricas" keep the same one-column list of
// expressions typed in the expression editor; these serve both forms.
template <class TForm>
void GerarDadosExprUpdateButtons(TForm& F) {
  // Editing and deleting need an existing definition, so both buttons follow Count and must be
  // refreshed whenever it changes.
  F.Editar->setEnabled(F.Count > 0);
  F.Deletar->setEnabled(F.Count > 0);
}

template <class TForm>
void GerarDadosExprAdd(TForm& F, const std::string& Text) {
  // The append raises Count, so the buttons are refreshed after it and not before.
  DefGridAppend(*F.sgExpressoes, F.Count, {Text});
  GerarDadosExprUpdateButtons(F);
}

template <class TForm>
void GerarDadosExprEdit(TForm& F, const std::string& Text) {
  // Overwrites the cursor's row in place. Count does not change, so the buttons need no refresh;
  // the click handler has already made sure that a definition exists.
  F.sgExpressoes->SetCell(0, DefGridCursor(*F.sgExpressoes), Text);
}

template <class TForm>
void GerarDadosExprAdicionar(TForm& F) {
  // Goes through the form's own AddDefinition, so a definition entered by the user and one added
  // from code take the same path.
  const std::string E = GerarDadosAskExpression(&F, F.DataSet, "");
  if (!E.empty()) F.AddDefinition(E);
}

template <class TForm>
void GerarDadosExprEditar(TForm& F) {
  // With no definition the cursor would still point at the blank row 1, so the test on Count keeps
  // that row from being edited.
  if (F.Count == 0) return;
  const std::string E =
      GerarDadosAskExpression(&F, F.DataSet, F.sgExpressoes->GetCell(0, DefGridCursor(*F.sgExpressoes)));
  if (!E.empty()) F.EditDefinition(E);
}

template <class TForm>
void GerarDadosExprDeletar(TForm& F) {
  // The order of the test matters: with an empty list the user is not asked at all.
  if (F.Count == 0 || !GetPrompt().Confirm("Excluir expressão?")) return;
  DefGridDelete(*F.sgExpressoes, F.Count);
  GerarDadosExprUpdateButtons(F);
}

}  // namespace

// ---- Definition grids ---------------------------------------------------------------------------

void DefGridSetup(TkpStringAlignGrid& Grid, std::initializer_list<const char*> Headers) {
  // Two rows are the smallest grid used here: the title row and one data row, which stays blank
  // while there is no definition. DefGridAppend relies on that blank row for the first definition.
  Grid.SetColCount(static_cast<int>(Headers.size()));
  Grid.SetRowCount(2);
  Grid.SetFixedCols(0);
  Grid.SetFixedRows(1);
  Grid.SetOptions(Grid.Options().With(goRowSelect));
  // The titles go into row 0, left to right. In the width rule below, one column gets the whole
  // 480 pixels, while six columns would get 80 each and are raised to the minimum of 90, 540
  // together.
  int c = 0;
  for (const char* H : Headers) Grid.SetCell(c++, 0, H);
  // The columns share a width of about 480 pixels.
  for (int k = 0; k < Grid.ColCount(); ++k) Grid.State().SetColWidths(k, std::max(90, 480 / Grid.ColCount()));
  // The widths set above come first, because these two calls adjust the columns to their titles
  // and then the grid to its columns.
  Grid.FitColsToTitles();
  Grid.FitWidthToCols();
  Grid.setMinimumHeight(110);
}

// Adds one definition below the others and moves the cursor to it. Count belongs to the calling
// dialog and is changed through the reference.
void DefGridAppend(TkpStringAlignGrid& Grid, int& Count, const std::vector<std::string>& Texts) {
  // Row 0 holds the titles, so the raised Count is also the row of the new definition.
  ++Count;
  // The first definition fills the blank row that is already there: Count becomes 1 and the grid
  // keeps 2 rows. The second makes Count 2 and the grid 3 rows.
  if (Count > 1) Grid.SetRowCount(Count + 1);
  // Texts beyond the last column are dropped; with fewer texts than columns the remaining cells
  // are not written.
  for (std::size_t c = 0; c < Texts.size() && static_cast<int>(c) < Grid.ColCount(); ++c)
    Grid.SetCell(static_cast<int>(c), Count, Texts[c]);
  Grid.SetCurrentRow(Count);
  Grid.viewport()->update();
}

// The lower bound of 1 keeps edits and deletions away from the title row, whatever row the grid
// reports as current.
int DefGridCursor(const TkpStringAlignGrid& Grid) { return std::max(1, Grid.CurrentRow()); }

int DefGridDelete(TkpStringAlignGrid& Grid, int& Count) {
  // The row is taken before anything changes, since deleting rows may move the cursor.
  const int Row = DefGridCursor(Grid);
  if (Count <= 0) return 0;
  --Count;
  // The last definition is cleared and not deleted, so that the grid keeps the blank data row that
  // DefGridAppend expects.
  if (Count == 0) {
    Grid.ClearCells(false);
  } else {
    // Count + 1 rows remain after this. With 3 definitions and the cursor on row 2, Count becomes
    // 2, row 2 goes, and the 4 rows shrink to 3. The upper bound keeps the row inside the grid.
    Grid.DeleteRows(std::min(Row, Grid.RowCount() - 1), 1);
  }
  Grid.viewport()->update();
  return Row;
}

// Returns one text per column, so the result has as many entries as the grid has columns, blank
// cells included.
std::vector<std::string> DefGridRow(const TkpStringAlignGrid& Grid, int Row) {
  std::vector<std::string> R;
  for (int c = 0; c < Grid.ColCount(); ++c) R.push_back(Grid.GetCell(c, Row));
  return R;
}

// ---- TfoDataSet_GerarConjuntos --------------------------------------------------------------------

TfoDataSet_GerarConjuntos::TfoDataSet_GerarConjuntos(QWidget* Parent) : TfoDataSet_Base_2(Parent) {
  setObjectName("foDataSet_GerarConjuntos");
  setWindowTitle(GdU("Gerar Novo Conjunto de Dados"));
  // These widgets are inherited, and btnOKClick reads none of them, so they are hidden. The null
  // test allows for one that does not exist in this form.
  for (QWidget* W : std::initializer_list<QWidget*>{l_Peso, sbIncluiPeso, btnPeso, edPeso})
    if (W) W->hide();
  EditNovo = GerarDadosNameEdit(this, "EditNovo", "Nome do Novo Conjunto de Dados");
  edRotuloNovoConjunto = Named<QLineEdit>("edRotuloNovoConjunto", this);
  edRotuloNovoConjunto->setToolTip(GdU("Identificação do Novo Conjunto"));
  sgExpressoes = Named<TkpStringAlignGrid>("sgExpressoes", this);
  DefGridSetup(*sgExpressoes, {" Variáveis definidas"});
  sgExpressoes->setToolTip(GdU("Lista de variáveis do novo conjunto"));
  Adicionar = GerarDadosButton(this, "Adicionar", "A&dicionar", "Define as variáveis que comporão o novo conjunto");
  Editar = GerarDadosButton(this, "Editar", " &Editar", "Edita variável ou expressão");
  Deletar = GerarDadosButton(this, "Deletar", " E&xcluir", "Exclui variável ou expressão");
  btnOK = GerarDadosButton(this, "btnOK", " &Aplicar");
  btnCancel = GerarDadosButton(this, "btnCancel", " &Cancelar");
  btnHelp = GerarDadosButton(this, "btnHelp", "A&juda");

  auto* Names = new QFormLayout;
  Names->addRow(GdU("&Nome do Novo Conjunto:"), EditNovo);
  Names->addRow(GdU("&Rótulo:"), edRotuloNovoConjunto);
  FMainLayout->addLayout(Names);
  FMainLayout->addLayout(GerarDadosDefsLayout(sgExpressoes, Adicionar, Editar, Deletar), 1);
  FMainLayout->addLayout(ButtonRow({btnOK, btnCancel, btnHelp}));

  connect(Adicionar, &QPushButton::clicked, this, GuardedSlot([this] { AdicionarClick(); }));
  connect(Editar, &QPushButton::clicked, this, GuardedSlot([this] { EditarClick(); }));
  connect(Deletar, &QPushButton::clicked, this, GuardedSlot([this] { DeletarClick(); }));
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1009); });
  // Count is still 0 here, so the edit and delete buttons start disabled.
  UpdateButtons();
}

// The base class prepares the form first; the buttons are then set again from Count, which may
// have changed between construction and showing.
void TfoDataSet_GerarConjuntos::FormShow() {
  TfoDataSet_Base_2::FormShow();
  UpdateButtons();
}

// This and the next five methods pass the form to the shared templates above, which use its Count,
// sgExpressoes, DataSet, Editar and Deletar members.
void TfoDataSet_GerarConjuntos::UpdateButtons() { GerarDadosExprUpdateButtons(*this); }
void TfoDataSet_GerarConjuntos::AddDefinition(const std::string& Text) { GerarDadosExprAdd(*this, Text); }
void TfoDataSet_GerarConjuntos::EditDefinition(const std::string& Text) { GerarDadosExprEdit(*this, Text); }
void TfoDataSet_GerarConjuntos::AdicionarClick() { GerarDadosExprAdicionar(*this); }
void TfoDataSet_GerarConjuntos::EditarClick() { GerarDadosExprEditar(*this); }
void TfoDataSet_GerarConjuntos::DeletarClick() { GerarDadosExprDeletar(*this); }

// Goes by the grid's row count and not by Count. With no definition the result is therefore one
// empty text, from the blank data row, and not an empty list.
std::vector<std::string> TfoDataSet_GerarConjuntos::Definitions() const {
  std::vector<std::string> L;
  for (int r = 1; r < sgExpressoes->RowCount(); ++r) L.push_back(sgExpressoes->GetCell(0, r));
  return L;
}

// Collects the expressions, the group entries, the filter, and the new name and label, and lets
// GenerateDataSets build the sets.
void TfoDataSet_GerarConjuntos::btnOKClick() {
  if (!DataSet) return;
  std::vector<std::unique_ptr<TqxDataSet>> New =
      GenerateDataSets(*DataSet, Definitions(), EntryTexts(*lbGrupos), edFiltro->text().toStdString(),
                       EditNovo->text().toStdString(), edRotuloNovoConjunto->text().toStdString());
  // When nothing was generated the dialog stays open with its definitions, so the user can correct
  // them.
  if (New.empty()) return;
  // One call can yield several data sets; each is moved out of the vector and handed to the
  // application.
  if (TqxApplication* App = ApplicationModule())
    for (auto& D : New) App->AddObject(std::move(D));
  accept();
}

// ---- TfoGeral_OpcoesParaFatores -----------------------------------------------------------------

TfoGeral_OpcoesParaFatores::TfoGeral_OpcoesParaFatores(QWidget* Parent) : QDialog(Parent) {
  setObjectName("foGeral_OpcoesParaFatores");
  setWindowTitle(GdU(" Geração de Níveis Para Um Fator"));
  Nome = GerarDadosNameEdit(this, "Nome", nullptr);
  Rotulo = new QLineEdit(this);
  Rotulo->setObjectName("Rotulo");
  TipoFator = new QComboBox(this);
  TipoFator->setObjectName("TipoFator");
  // The visible texts themselves serve as the values: Fields returns them, the grid stores them,
  // and SetFields finds the entry again by its text.
  for (const char* T : FactorTypeTexts) TipoFator->addItem(GdU(T));
  TipoNivel = new QComboBox(this);
  TipoNivel->setObjectName("TipoNivel");
  for (const char* T : LevelTypeTexts) TipoNivel->addItem(GdU(T));
  nNiveis = new TkpEdit(this);
  nNiveis->setObjectName("nNiveis");
  nNiveis->setMaxLength(5);
  nNiveis->setToolTip(GdU(" Número de níveis do fator a ser gerado "));
  Tamanho = new TkpEdit(this);
  Tamanho->setObjectName("Tamanho");
  Tamanho->setMaxLength(5);
  Tamanho->setToolTip(GdU(" Número de vezes que o nível será repetido "));
  btnOK = GerarDadosButton(this, "btnOK", "&OK");
  btnCancel = GerarDadosButton(this, "btnCancel", "&Cancelar");
  btnHelp = GerarDadosButton(this, "btnHelp", "A&juda");
  auto* L = new QVBoxLayout(this);
  auto* F = new QFormLayout;
  F->addRow(GdU("Nome do Fator a Criar:"), Nome);
  F->addRow(GdU("Rótulo para o Novo Fator:"), Rotulo);
  F->addRow(GdU("Tipo do Fator:"), TipoFator);
  F->addRow(GdU("Tipo do Nível:"), TipoNivel);
  F->addRow(GdU("Número de Níveis:"), nNiveis);
  F->addRow(GdU("Tamanho do Grupo:"), Tamanho);
  L->addLayout(F);
  auto* Row = new QHBoxLayout;
  Row->addStretch();
  for (QWidget* B : {static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnHelp)})
    Row->addWidget(B);
  L->addLayout(Row);
  // OK goes through OKClick and not straight to accept, so that a bad name keeps the dialog open.
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1011); });
}

// The order is a contract: it must match the grid titles of TfoDataSet_GerarFatores, the indexes
// in SetFields and the way btnOKClick there fills TqxFactorDef. The numbers travel as the text
// typed.
std::vector<std::string> TfoGeral_OpcoesParaFatores::Fields() const {
  return {Nome->text().toStdString(),      Rotulo->text().toStdString(),  TipoFator->currentText().toStdString(),
          TipoNivel->currentText().toStdString(), nNiveis->text().toStdString(), Tamanho->text().toStdString()};
}

void TfoGeral_OpcoesParaFatores::SetFields(const std::vector<std::string>& F) {
  // A list that is too short is ignored as a whole, so the fields are never preset in part.
  if (F.size() < 6) return;
  Nome->setText(GdQ(F[0]));
  Rotulo->setText(GdQ(F[1]));
  // findText gives -1 for a text that is not in the list; the lower bound of 0 then selects the
  // first entry, so the box does not end up without a choice.
  TipoFator->setCurrentIndex(std::max(0, TipoFator->findText(GdQ(F[2]))));
  TipoNivel->setCurrentIndex(std::max(0, TipoNivel->findText(GdQ(F[3]))));
  nNiveis->setText(GdQ(F[4]));
  Tamanho->setText(GdQ(F[5]));
}

void TfoGeral_OpcoesParaFatores::OKClick() {
  // The name is cleaned here as well and written back, so that the text being checked is the same
  // text that Fields will return.
  const std::string Name = CleanNameText(Nome->text().toStdString());
  Nome->setText(GdQ(Name));
  if (IsValidDottedName(Name)) {
    accept();
    return;
  }
  // On a bad name the dialog stays open and the focus returns to the name field; the other fields
  // keep what was typed.
  GetNotifier().error("Identificador Inválido --> < " + Name + " >");
  Nome->setFocus();
}

// ---- TfoDataSet_GerarFatores ------------------------------------------------------------------------

TfoDataSet_GerarFatores::TfoDataSet_GerarFatores(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_GerarFatores");
  setWindowTitle(GdU("Gerar Fatores"));
  G = Named<TkpStringAlignGrid>("G", this);
  // Six titles make six columns, in the order of TfoGeral_OpcoesParaFatores::Fields. A new column
  // would have to be added in both places and in btnOKClick.
  DefGridSetup(*G, {"Nome", "Rótulo", "Tipo Fator", "Tipo Nível", "Nº Níveis", "Tamanho"});
  G->SetAlignment(alCenter);
  G->setToolTip(GdU("Lista de fatores que serão gerados"));
  Adicionar = GerarDadosButton(this, "Adicionar", "A&dicionar", "Define os novos fatores");
  Editar = GerarDadosButton(this, "Editar", " &Editar", "Edita definição do fator");
  Deletar = GerarDadosButton(this, "Deletar", "E&xcluir", "Exclui definição de fator");
  btnOK = GerarDadosButton(this, "btnOK", "&Aplicar");
  btnCancel = GerarDadosButton(this, "btnCancel", "&Cancelar");
  btnHelp = GerarDadosButton(this, "btnHelp", "A&juda");
  FMainLayout->addLayout(GerarDadosDefsLayout(G, Adicionar, Editar, Deletar), 1);
  FMainLayout->addLayout(ButtonRow({btnOK, btnCancel, btnHelp}));
  connect(Adicionar, &QPushButton::clicked, this, GuardedSlot([this] { AdicionarClick(); }));
  connect(Editar, &QPushButton::clicked, this, GuardedSlot([this] { EditarClick(); }));
  connect(Deletar, &QPushButton::clicked, this, GuardedSlot([this] { DeletarClick(); }));
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1010); });
  UpdateButtons();
}

// Unlike the expression dialogs, this one also disables the apply button while the list is empty.
void TfoDataSet_GerarFatores::UpdateButtons() {
  Editar->setEnabled(Count > 0);
  Deletar->setEnabled(Count > 0);
  btnOK->setEnabled(Count > 0);
}

void TfoDataSet_GerarFatores::AddDefinition(const std::vector<std::string>& Fields) {
  DefGridAppend(*G, Count, Fields);
  UpdateButtons();
}

void TfoDataSet_GerarFatores::EditDefinition(const std::vector<std::string>& Fields) {
  const int Row = DefGridCursor(*G);
  // The limit of 6 is the number of columns set up in the constructor; further texts are ignored.
  for (std::size_t c = 0; c < Fields.size() && c < 6; ++c) G->SetCell(static_cast<int>(c), Row, Fields[c]);
  UpdateButtons();
}

void TfoDataSet_GerarFatores::AdicionarClick() {
  // The sub-dialog lives on the stack for this one call, and its fields are read after exec has
  // returned but before it is destroyed.
  TfoGeral_OpcoesParaFatores Sub(this);
  if (Sub.exec() == QDialog::Accepted) AddDefinition(Sub.Fields());
}

void TfoDataSet_GerarFatores::EditarClick() {
  if (Count == 0) return;
  TfoGeral_OpcoesParaFatores Sub(this);
  // The stored row goes back into the sub-dialog in the same column order, so a cancel leaves the
  // grid untouched and OK replaces the whole row.
  Sub.SetFields(DefGridRow(*G, DefGridCursor(*G)));
  if (Sub.exec() == QDialog::Accepted) EditDefinition(Sub.Fields());
}

void TfoDataSet_GerarFatores::DeletarClick() {
  // The question is skipped when there is nothing to delete.
  if (Count == 0 || !GetPrompt().Confirm("Excluir fator?")) return;
  DefGridDelete(*G, Count);
  UpdateButtons();
}

void TfoDataSet_GerarFatores::btnOKClick() {
  if (!DataSet || Count == 0) return;
  std::vector<TqxFactorDef> Defs;
  // Definitions fill rows 1 to Count without gaps. DefGridRow returns six texts for this
  // six-column grid, which makes the fixed indexes below valid.
  for (int r = 1; r <= Count; ++r) {
    const std::vector<std::string> F = DefGridRow(*G, r);
    Defs.push_back({F[0], F[1], F[2], F[3], F[4], F[5]});
  }
  // The dialog is not closed and the list is not cleared, so applying again submits the same
  // definitions.
  GenerateFactors(*DataSet, Defs);
}

// ---- TfoDataSet_GerarVariaveisNum ---------------------------------------------------------------

TfoDataSet_GerarVariaveisNum::TfoDataSet_GerarVariaveisNum(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_GerarVariaveisNum");
  setWindowTitle(GdU("Gerar Variáveis Numéricas"));
  sgExpressoes = Named<TkpStringAlignGrid>("sgExpressoes", this);
  DefGridSetup(*sgExpressoes, {" Expressões Geradoras de Variáveis Numéricas"});
  // DefGridSetup turned on whole-row selection; it is replaced here by cell editing, so an
  // expression can also be changed directly in the grid without the expression editor.
  sgExpressoes->SetOptions(sgExpressoes->Options().Without(goRowSelect).With(goEditing));
  sgExpressoes->setToolTip(GdU("Lista das novas variáveis"));
  Adicionar = GerarDadosButton(this, "Adicionar", "A&dicionar ...", "Define nova variável como expressão");
  Editar = GerarDadosButton(this, "Editar", " &Editar ...", "Edita variável ou expressão");
  Deletar = GerarDadosButton(this, "Deletar", "E&xcluir", "Exclui variável ou expressão");
  BitBtn1 = GerarDadosButton(this, "BitBtn1", "&Aplicar");
  BitBtn2 = GerarDadosButton(this, "BitBtn2", "&Cancelar");
  BitBtn3 = GerarDadosButton(this, "BitBtn3", "A&juda");
  FMainLayout->addLayout(GerarDadosDefsLayout(sgExpressoes, Adicionar, Editar, Deletar), 1);
  FMainLayout->addLayout(ButtonRow({BitBtn1, BitBtn2, BitBtn3}));
  connect(Adicionar, &QPushButton::clicked, this, GuardedSlot([this] { AdicionarClick(); }));
  connect(Editar, &QPushButton::clicked, this, GuardedSlot([this] { EditarClick(); }));
  connect(Deletar, &QPushButton::clicked, this, GuardedSlot([this] { DeletarClick(); }));
  connect(BitBtn1, &QPushButton::clicked, this, GuardedSlot([this] { BitBtn1Click(); }));
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this, [] { HelpDisplayContext(1012); });
  UpdateButtons();
}

// The same shared templates serve this form, so a change to them affects the dialog for new data
// sets too.
void TfoDataSet_GerarVariaveisNum::UpdateButtons() { GerarDadosExprUpdateButtons(*this); }
void TfoDataSet_GerarVariaveisNum::AddDefinition(const std::string& Text) { GerarDadosExprAdd(*this, Text); }
void TfoDataSet_GerarVariaveisNum::EditDefinition(const std::string& Text) { GerarDadosExprEdit(*this, Text); }
void TfoDataSet_GerarVariaveisNum::AdicionarClick() { GerarDadosExprAdicionar(*this); }
void TfoDataSet_GerarVariaveisNum::EditarClick() { GerarDadosExprEditar(*this); }
void TfoDataSet_GerarVariaveisNum::DeletarClick() { GerarDadosExprDeletar(*this); }

void TfoDataSet_GerarVariaveisNum::BitBtn1Click() {
  if (!DataSet) return;
  std::vector<std::string> Lines;
  // The cells are read at this moment, so changes typed directly into the grid are included. Going
  // by Count leaves out the blank row of an empty list.
  for (int r = 1; r <= Count; ++r) Lines.push_back(sgExpressoes->GetCell(0, r));
  GenerateNumericVars(*DataSet, Lines);
}
