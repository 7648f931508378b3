/*
 * Builds the widgets of three dialogs on top of the variable list of their common base, reads the
 * state of those widgets when a button is clicked, and leaves the computing to SortObservations,
 * SelectObservations and RemoveVariables. Each constructor creates the controls, places them in
 * the layouts of the base and connects the signals last. The lists and edits are the only state
 * kept between clicks, so a handler reads everything anew. Each OK handler returns at once while
 * DataSet is null. A new data set that results is moved to the running application, which then
 * owns it.
 */
#include "foDataSet_OrdenarSelecionar.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxGerarDados.h"
#include "qxGuard.h"
#include "qxOrdenarSelecionar.h"
#include "SysUtilsEx.h"

namespace {
// The captions hold accented letters in UTF-8, and fromStdString and toStdString assume UTF-8 as
// well, so texts pass between the widgets and the routines unchanged.
QString OsU(const char* Text) { return QString::fromUtf8(Text); }
QString OsQ(const std::string& Text) { return QString::fromStdString(Text); }
}  // namespace

namespace {

QPushButton* OrdenarButton(QWidget* Parent, const char* Name, const char* Caption) {
  auto* B = new QPushButton(OsU(Caption), Parent);
  B->setObjectName(Name);
  return B;
}

// Walks the rows by index, so the texts come in list order and not in the order of the clicks:
// selecting row 4 and then row 1 gives row 1 first. For sort keys this order matters.
std::vector<std::string> OrdenarSelectedTexts(const QListWidget& List) {
  std::vector<std::string> T;
  for (int i = 0; i < List.count(); ++i)
    if (List.item(i)->isSelected()) T.push_back(List.item(i)->text().toStdString());
  return T;
}

// Runs from the last row to the first because takeItem moves the later rows up. With rows 1 and 2
// selected, a forward loop would take row 1, find the old row 2 at index 1 and pass it by at i =
// 2. takeItem hands the item to the caller, hence the delete.
void OrdenarDeleteSelected(QListWidget& List) {
  for (int i = List.count() - 1; i >= 0; --i)
    if (List.item(i)->isSelected()) delete List.takeItem(i);
}

// editingFinished comes on Enter or when the field loses the focus; the cleaned text is then
// written back, and setText does not emit that signal again. The OK handlers take the field as it
// stands, so this is the one place here where a typed name is cleaned. Edit is also the context of
// the connection, which ends with the widget.
void OrdenarCleanOnLeave(QLineEdit* Edit) {
  QObject::connect(Edit, &QLineEdit::editingFinished, Edit,
                   [Edit] { Edit->setText(OsQ(CleanNameText(Edit->text().toStdString()))); });
}

}  // namespace

// ---- TfoDataSet_Ordenar -----------------------------------------------------------------------------

TfoDataSet_Ordenar::TfoDataSet_Ordenar(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_Ordenar");
  setWindowTitle(OsU("Ordenação das Observações"));
  // Several variables can be marked and moved with one click of the arrow.
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sbIncluiVariavel = SpeedButton(Panel1, "sbIncluiVariavel", Qt::RightArrow, QString());
  sbExcluiVariavel = SpeedButton(Panel1, "sbExcluiVariavel", Qt::LeftArrow, QString());
  auto* Lab = Named<QLabel>("labVarOrd", OsU("Variáveis (chaves) para ordenação:"), Panel1);
  lbVarOrd = Named<QListWidget>("lbVarOrd", Panel1);
  lbVarOrd->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GBOpcao = Named<QGroupBox>("GBOpcao", OsU(" Direção: "), Panel1);
  rbAsc = Named<QRadioButton>("rbAsc", OsU(" Ascendente"), GBOpcao);
  rbDesc = Named<QRadioButton>("rbDesc", OsU(" Descendente"), GBOpcao);
  // Radio buttons with the same parent exclude each other, so one of the two is on from here and
  // the handler needs to ask rbAsc only.
  rbAsc->setChecked(true);
  auto* Dir = new QVBoxLayout(GBOpcao);
  Dir->addWidget(rbAsc);
  Dir->addWidget(rbDesc);
  auto* Right = new QVBoxLayout;
  Right->addLayout(ListSection(sbIncluiVariavel, sbExcluiVariavel, Lab, lbVarOrd), 1);
  Right->addWidget(GBOpcao);
  FPanelColumns->addLayout(Right, 1);
  EditNovo = Named<QLineEdit>("EditNovo", this);
  EditNovo->setMaxLength(27);
  EditNovo->setToolTip(OsU("Se não for especificado, o próprio conjunto será ordenado"));
  OrdenarCleanOnLeave(EditNovo);
  edRotuloNovoConjunto = Named<QLineEdit>("edRotuloNovoConjunto", this);
  auto* Names = new QFormLayout;
  Names->addRow(OsU("Nome Para o Conjunto Ordenado:"), EditNovo);
  Names->addRow(OsU("Rótulo:"), edRotuloNovoConjunto);
  FMainLayout->addLayout(Names);
  btnOK = OrdenarButton(this, "btnOK", " &Aplicar");
  btnCancel = OrdenarButton(this, "btnCancel", " &Cancelar");
  btnHelp = OrdenarButton(this, "btnHelp", "A&juda");
  FMainLayout->addLayout(ButtonRow({btnOK, btnCancel, btnHelp}));
  connect(sbIncluiVariavel, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiVariavelClick(); }));
  connect(sbExcluiVariavel, &QToolButton::clicked, this, [this] { sbExcluiVariavelClick(); });
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  // Cancelling only closes the dialog. Each click on btnOK has acted at once, so sorts already
  // made remain.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1021); });
}

void TfoDataSet_Ordenar::sbIncluiVariavelClick() {
  // The direction is read at the moment of the click and goes into AddSortKeys with the marked
  // variables. btnOKClick later passes on nothing but the entry texts, so switching the radio
  // button afterwards does not alter keys already listed.
  const std::vector<std::string> Keys =
      AddSortKeys(EntryTexts(*lbVarOrd), OrdenarSelectedTexts(*lbVariaveis), rbAsc->isChecked());
  // Only the part of Keys past the present row count is appended, which leaves the existing rows
  // untouched. With 2 rows listed and 4 keys returned, Keys[2] and Keys[3] are added; with nothing
  // new the loop does not run. This relies on AddSortKeys keeping the present entries first and in
  // their order.
  for (std::size_t k = static_cast<std::size_t>(lbVarOrd->count()); k < Keys.size(); ++k) lbVarOrd->addItem(OsQ(Keys[k]));
}

void TfoDataSet_Ordenar::sbExcluiVariavelClick() { OrdenarDeleteSelected(*lbVarOrd); }

void TfoDataSet_Ordenar::btnOKClick() {
  if (!DataSet) return;
  std::unique_ptr<TqxDataSet> Sorted = SortObservations(*DataSet, EntryTexts(*lbVarOrd), EditNovo->text().toStdString(),
                                                        edRotuloNovoConjunto->text().toStdString());
  // A null result leaves nothing to register. Without a running application a sorted copy is freed
  // when the handler ends.
  if (Sorted)
    if (TqxApplication* App = ApplicationModule()) App->AddObject(std::move(Sorted));
}

// ---- TfoDataSet_SelecionarObservacoes ---------------------------------------------------------------

TfoDataSet_SelecionarObservacoes::TfoDataSet_SelecionarObservacoes(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_SelecionarObservacoes");
  setWindowTitle(OsU("Selecionar Observações"));
  EditNovo = Named<QLineEdit>("EditNovo", this);
  EditNovo->setMaxLength(27);
  OrdenarCleanOnLeave(EditNovo);
  edRotuloNovoConjunto = Named<QLineEdit>("edRotuloNovoConjunto", this);
  edRotuloNovoConjunto->setToolTip(OsU("Rótulo para o conjunto de dados"));

  GBSelecionar = Named<QGroupBox>("GBSelecionar", OsU(" &Observações: "), this);
  RBFiltro = Named<QRadioButton>("RBFiltro", QString(), GBSelecionar);
  RBIndices = Named<QRadioButton>("RBIndices", OsU(" Índices"), GBSelecionar);
  RBAprox = Named<QRadioButton>("RBAprox", OsU("Amostrar Aproximadamente"), GBSelecionar);
  RBExat = Named<QRadioButton>("RBExat", OsU("Amostrar Exatamente"), GBSelecionar);
  // Checked before the signals are connected, so UpdateOptions does not run while the edits it
  // uses are still null.
  RBFiltro->setChecked(true);
  edFiltro = Named<QLineEdit>("edFiltro", GBSelecionar);
  edFiltro->setToolTip(OsU("Condição para seleção de observações"));
  btnFiltro = Named<QPushButton>("btnFiltro", OsU("Filtro..."), GBSelecionar);
  edIndices = Named<QLineEdit>("edIndices", GBSelecionar);
  edIndices->setToolTip(OsU("Índices para seleção das observações"));
  edAprox = Named<QLineEdit>("edAprox", GBSelecionar);
  edExat = Named<QLineEdit>("edExat", GBSelecionar);
  auto* G = new QGridLayout(GBSelecionar);
  G->addWidget(RBFiltro, 0, 0);
  G->addWidget(edFiltro, 0, 1);
  G->addWidget(btnFiltro, 0, 2);
  G->addWidget(RBIndices, 1, 0);
  // Spans columns 1 and 2, as this row has neither a button nor a unit label at its end.
  G->addWidget(edIndices, 1, 1, 1, 2);
  G->addWidget(RBAprox, 2, 0);
  G->addWidget(edAprox, 2, 1);
  G->addWidget(new QLabel(OsU("% das observações"), GBSelecionar), 2, 2);
  G->addWidget(RBExat, 3, 0);
  G->addWidget(edExat, 3, 1);
  G->addWidget(new QLabel(OsU("observações"), GBSelecionar), 3, 2);
  G->setColumnStretch(1, 1);

  GBVariaveis = Named<QGroupBox>("GBVariaveis", OsU(" V&ariáveis: "), this);
  rbvTodas = Named<QRadioButton>("rbvTodas", OsU(" Todas"), GBVariaveis);
  rbvSelecao = Named<QRadioButton>("rbvSelecao", OsU(" Variáveis"), GBVariaveis);
  // These two buttons have GBVariaveis as parent and thus form a group of their own, independent
  // of the four in GBSelecionar.
  rbvTodas->setChecked(true);
  edSelecao = Named<QLineEdit>("edSelecao", GBVariaveis);
  edSelecao->setToolTip(OsU("Variáveis selecionadas"));
  btnSelecao = SpeedButton(GBVariaveis, "btnSelecao", Qt::RightArrow, QString());
  auto* V = new QGridLayout(GBVariaveis);
  V->addWidget(rbvTodas, 0, 0);
  V->addWidget(rbvSelecao, 1, 0);
  V->addWidget(btnSelecao, 1, 1);
  V->addWidget(edSelecao, 1, 2);

  auto* Names = new QFormLayout;
  Names->addRow(OsU("&Nome do Novo Conjunto:"), EditNovo);
  Names->addRow(OsU("Rótulo:"), edRotuloNovoConjunto);
  FMainLayout->addLayout(Names);
  FMainLayout->addWidget(GBSelecionar);
  FMainLayout->addWidget(GBVariaveis);
  btnOK = OrdenarButton(this, "btnOK", " &Aplicar");
  btnCancel = OrdenarButton(this, "btnCancel", " &Cancelar");
  btnHelp = OrdenarButton(this, "btnHelp", " A&juda");
  FMainLayout->addLayout(ButtonRow({btnOK, btnCancel, btnHelp}));

  // Changing the choice emits toggled twice, from the button going off and from the one going on.
  // UpdateOptions computes everything from the current state, so the last of the two runs settles
  // it.
  for (QRadioButton* R : {RBFiltro, RBIndices, RBAprox, RBExat})
    connect(R, &QRadioButton::toggled, this, [this] { UpdateOptions(); });
  for (QLineEdit* E : {edFiltro, edIndices, edAprox, edExat})
    connect(E, &QLineEdit::textChanged, this, [this] { UpdateOptions(); });
  for (QRadioButton* R : {rbvTodas, rbvSelecao}) connect(R, &QRadioButton::toggled, this, [this] { UpdateVariables(); });
  connect(btnFiltro, &QPushButton::clicked, this, GuardedSlot([this] { btnFiltroClick(); }));
  connect(btnSelecao, &QToolButton::clicked, this, [this] { btnSelecaoClick(); });
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1016); });
  // The signals report changes only, so the first state must be set by hand: edFiltro enabled but
  // empty, the other three fields disabled, and btnOK disabled.
  UpdateOptions();
  UpdateVariables();
}

// Disabled fields keep their text. With "10" in edAprox and an empty edFiltro, btnOK is off under
// RBFiltro and comes on as soon as RBAprox is checked. The field is tested only for being empty;
// what the text means is left to SelectObservations.
void TfoDataSet_SelecionarObservacoes::UpdateOptions() {
  const std::pair<QRadioButton*, QLineEdit*> Pairs[] = {
      {RBFiltro, edFiltro}, {RBIndices, edIndices}, {RBAprox, edAprox}, {RBExat, edExat}};
  bool Ready = false;
  for (const auto& [R, E] : Pairs) {
    E->setEnabled(R->isChecked());
    if (R->isChecked()) Ready = !E->text().isEmpty();
  }
  btnFiltro->setEnabled(RBFiltro->isChecked());
  btnOK->setEnabled(Ready);
}

void TfoDataSet_SelecionarObservacoes::UpdateVariables() {
  edSelecao->setEnabled(rbvSelecao->isChecked());
  btnSelecao->setEnabled(rbvSelecao->isChecked());
}

void TfoDataSet_SelecionarObservacoes::btnFiltroClick() {
  // The data set must be given before exec, and Expression is read after exec returns, while the
  // unique_ptr still holds the editor. Accepting replaces the whole text of edFiltro, whose
  // textChanged then updates btnOK; cancelling leaves the field alone.
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor = Create<TfoDataSet_EditorDeExpressoes>(nullptr, this);
  Editor->SetDataSet(DataSet);
  if (Editor->exec() == QDialog::Accepted) edFiltro->setText(OsQ(Editor->Expression));
}

void TfoDataSet_SelecionarObservacoes::btnSelecaoClick() {
  QListWidgetItem* Item = lbVariaveis->currentItem();
  if (!Item) return;
  QString T = edSelecao->text();
  // The comma is put only between names: "Peso" with the current row "Altura" becomes
  // "Peso,Altura", while an empty field receives just "Altura".
  if (!T.isEmpty()) T += ",";
  edSelecao->setText(T + Item->text());
}

void TfoDataSet_SelecionarObservacoes::btnOKClick() {
  if (!DataSet) return;
  TqxSelectOptions O;
  // The filter has no branch below: it uses this field and the Mode that TqxSelectOptions starts
  // with, so that default must stay the filter mode.
  QLineEdit* Field = edFiltro;
  if (RBIndices->isChecked()) {
    O.Mode = TqxSelectMode::Indices;
    Field = edIndices;
  } else if (RBAprox->isChecked()) {
    O.Mode = TqxSelectMode::Approximately;
    Field = edAprox;
  } else if (RBExat->isChecked()) {
    O.Mode = TqxSelectMode::Exactly;
    Field = edExat;
  }
  // One member carries the text of all four options, and Mode decides how it is read: "10" is a
  // percentage under RBAprox and a number of observations under RBExat.
  O.Text = Field->text().toStdString();
  O.AllVariables = rbvTodas->isChecked();
  O.Variables = edSelecao->text().toStdString();
  O.Name = EditNovo->text().toStdString();
  O.Label = edRotuloNovoConjunto->text().toStdString();
  std::unique_ptr<TqxDataSet> Result = SelectObservations(*DataSet, O);
  TqxApplication* App = ApplicationModule();
  if (!Result || !App) return;
  // The name decides where the result goes. A name of blanks counts as none: the result is then
  // only written to an output and freed at the end of the handler. With a name, ownership moves to
  // the application.
  if (!TrimBlanks(O.Name).empty()) {
    App->AddObject(std::move(Result));
  } else {
    App->NewOutput(SelectionOutputTitle).WriteObject(*Result);
  }
}

// ---- TfoDataSet_RemoverVariaveis ---------------------------------------------------------------------

TfoDataSet_RemoverVariaveis::TfoDataSet_RemoverVariaveis(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_RemoverVariaveis");
  setWindowTitle(OsU(" Remover Variáveis"));
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sbIncluiVariavel = SpeedButton(Panel1, "sbIncluiVariavel", Qt::RightArrow, QString());
  sbExcluiVariavel = SpeedButton(Panel1, "sbExcluiVariavel", Qt::LeftArrow, QString());
  lbSelecionadas = Named<QListWidget>("lbSelecionadas", Panel1);
  lbSelecionadas->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cbRemover = Named<QCheckBox>("cbRemover", OsU("Variáveis que serão removidas:"), Panel1);
  // Set before cbRemoverClick is connected, so the caption given above must be the one that method
  // uses for the checked state.
  cbRemover->setChecked(true);
  auto* Right = new QHBoxLayout;
  auto* Arrows = new QVBoxLayout;
  Arrows->addStretch();
  Arrows->addWidget(sbIncluiVariavel);
  Arrows->addWidget(sbExcluiVariavel);
  Arrows->addStretch();
  Right->addLayout(Arrows);
  auto* Chosen = new QVBoxLayout;
  Chosen->addWidget(cbRemover);
  Chosen->addWidget(lbSelecionadas, 1);
  Right->addLayout(Chosen, 1);
  FPanelColumns->addLayout(Right, 1);
  btnOK = OrdenarButton(this, "btnOK", " &Aplicar");
  btnCancel = OrdenarButton(this, "btnCancel", "&Cancelar");
  btnHelp = OrdenarButton(this, "btnHelp", "A&juda");
  FMainLayout->addLayout(ButtonRow({btnOK, btnCancel, btnHelp}));
  connect(sbIncluiVariavel, &QToolButton::clicked, this, [this] { sbIncluiVariavelClick(); });
  connect(sbExcluiVariavel, &QToolButton::clicked, this, [this] { sbExcluiVariavelClick(); });
  connect(cbRemover, &QCheckBox::toggled, this, [this] { cbRemoverClick(); });
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1015); });
}

void TfoDataSet_RemoverVariaveis::sbIncluiVariavelClick() {
  // Exact matching compares the whole text, so "Peso2" in the list does not keep "Peso" out. The
  // variables also stay in lbVariaveis, and taking one out of the right list needs no move back.
  for (const std::string& T : OrdenarSelectedTexts(*lbVariaveis))
    if (lbSelecionadas->findItems(OsQ(T), Qt::MatchExactly).isEmpty()) lbSelecionadas->addItem(OsQ(T));
}

void TfoDataSet_RemoverVariaveis::sbExcluiVariavelClick() { OrdenarDeleteSelected(*lbSelecionadas); }

void TfoDataSet_RemoverVariaveis::cbRemoverClick() {
  // The check reverses the meaning of the list. With variables A, B and C and only B listed,
  // checked means B goes, unchecked means B is what remains.
  cbRemover->setText(OsU(cbRemover->isChecked() ? "Variáveis que serão removidas:" : "Variáveis que permanecerão:"));
}

void TfoDataSet_RemoverVariaveis::btnOKClick() {
  if (!DataSet) return;
  // When RemoveVariables returns false the dialog stays open with its list as it was.
  if (RemoveVariables(*DataSet, EntryTexts(*lbSelecionadas), cbRemover->isChecked())) accept();
}
