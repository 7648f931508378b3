/*
 * Two dialogs that append part of a source data set to a destination: one adds rows, the other
 * variables. Their shared base fills both boxes from one list of data sets and calls the change
 * handlers, which refill the lists, counts and previews of each side. The user moves entries from
 * the source list to the middle list, and applying hands these to ConcatObservations or
 * ConcatVariables. Rows travel by their number, kept as item data, while variables travel by name.
 * Changing the source empties the middle list, since its entries refer to the former source.
 */
#include "foDataSet_Concatenar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxConcatenarAgregar.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "SysUtilsEx.h"

namespace {
QString CcU(const char* Text) { return QString::fromUtf8(Text); }
QString CcQ(const std::string& Text) { return QString::fromStdString(Text); }
}  // namespace
#include "qxVars.h"

namespace {

// A label whose mnemonic moves the focus to Buddy.
QLabel* ConcatLabel(const char* Text, QWidget* Buddy, QWidget* Parent) {
  auto* L = new QLabel(CcU(Text), Parent);
  L->setBuddy(Buddy);
  return L;
}

// Makes a widget from any constructor arguments and names it in one step; the parent goes in among
// Args, in the place the widget's constructor expects it.
template <class W, class... A>
W* ConcatNamed(const char* Name, A&&... Args) {
  auto* C = new W(std::forward<A>(Args)...);
  C->setObjectName(Name);
  return C;
}

QToolButton* ConcatArrow(QWidget* Parent, const char* Name, Qt::ArrowType Arrow, const char* Hint) {
  auto* B = ConcatNamed<QToolButton>(Name, Parent);
  B->setArrowType(Arrow);
  B->setToolTip(CcU(Hint));
  return B;
}

void ConcatFillCombo(QComboBox& Box, const std::vector<TqxDataSet*>& Sets) {
  // Clearing and filling would otherwise run the change handlers on a half-filled box. As the
  // final choice is silent too, the caller must run the handlers itself, as SetDataSets does.
  Box.blockSignals(true);
  Box.clear();
  for (TqxDataSet* D : Sets) Box.addItem(CcQ(D->GetName()));
  Box.setCurrentIndex(Sets.empty() ? -1 : 0);
  Box.blockSignals(false);
}

// Box and Sets must be in the same order, since the box index is used directly in Sets. An empty
// box has index -1 and gives null.
TqxDataSet* ConcatChosen(const QComboBox& Box, const std::vector<TqxDataSet*>& Sets) {
  const int i = Box.currentIndex();
  return i >= 0 && i < static_cast<int>(Sets.size()) ? Sets[static_cast<std::size_t>(i)] : nullptr;
}

QHBoxLayout* ConcatButtons(std::initializer_list<QWidget*> Buttons) {
  auto* Row = new QHBoxLayout;
  Row->addStretch();
  for (QWidget* B : Buttons) Row->addWidget(B);
  return Row;
}

// One data-set column of the forms; Memo may be null.
struct TConcatSide {
  const char* Caption;
  QComboBox* Box;
  QListWidget* List;
  QPlainTextEdit* Memo;
  const char* CountCaption;
  QLineEdit* Count;
};

// Column Col of Top: the caption, the box, the list, the memo if any, then the count.
int ConcatSideLayout(QWidget* Parent, QGridLayout* Top, int Col, const TConcatSide& Side) {
  Top->addWidget(ConcatLabel(Side.Caption, Side.Box, Parent), 0, Col);
  Top->addWidget(Side.Box, 1, Col);
  Top->addWidget(Side.List, 2, Col);
  // Rows 0 to 2 are taken by caption, box and list. Without a memo the count goes in row 3 and the
  // result is 4; with one, the memo takes row 3, the count row 4, and the result is 5.
  int Row = 3;
  if (Side.Memo) Top->addWidget(Side.Memo, Row++, Col);
  auto* Count = new QHBoxLayout;
  Count->addWidget(new QLabel(CcU(Side.CountCaption), Parent));
  Count->addWidget(Side.Count);
  Top->addLayout(Count, Row, Col);
  return Row + 1;
}

// The top of both forms: destination, the list to concatenate between its caption and the two
// arrows, source.
QGridLayout* ConcatTopLayout(QWidget* Parent, const TConcatSide& Destination, const char* MidCaption,
                             QLabel* NConj, QListWidget* New, QWidget* Add, QWidget* Remove,
                             const TConcatSide& Source) {
  auto* Top = new QGridLayout;
  // The number of rows used by the destination side sets the height of the middle column, so both
  // sides should agree on having a memo.
  const int Rows = ConcatSideLayout(Parent, Top, 0, Destination);
  auto* Mid = new QVBoxLayout;
  Mid->addWidget(new QLabel(CcU(MidCaption), Parent));
  Mid->addWidget(NConj);
  Mid->addWidget(New, 1);
  auto* Arrows = new QHBoxLayout;
  Arrows->addWidget(Add);
  Arrows->addWidget(Remove);
  Mid->addLayout(Arrows);
  // The middle column starts at row 0 and spans all the rows of the side, 4 without a memo and 5
  // with one, so its list stretches beside the others.
  Top->addLayout(Mid, 0, 1, Rows, 1);
  ConcatSideLayout(Parent, Top, 2, Source);
  return Top;
}

}  // namespace

// Collects the data sets of the application's name table. Without an application module the list
// is empty, and entries with no variable or no data set behind them are skipped, so the result
// holds no null pointers.
std::vector<TqxDataSet*> TableDataSets() {
  std::vector<TqxDataSet*> Sets;
  TqxApplication* App = ApplicationModule();
  if (!App) return Sets;
  std::vector<TqxVarListItem> Items;
  ListVariables(Items, App->NameTable(), {vtDataSet}, false);
  for (const auto& [Text, Var] : Items)
    if (TqxDataSet* D = Var ? Var->AsDataSet() : nullptr) Sets.push_back(D);
  return Sets;
}

// ---- TfoDataSet_ConcatenarBase ---------------------------------------------------------------------

void TfoDataSet_ConcatenarBase::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Loads at the first showing, and not at all when SetDataSets was called before it. Showing the
  // dialog again keeps the list and the choices.
  if (!FLoaded) SetDataSets(TableDataSets());
}

// Marks the dialog as loaded, so a later showEvent does not replace a list given by the caller.
// The pointers are kept as they are and nothing here frees them, so the data sets must outlive
// their use in the dialog.
void TfoDataSet_ConcatenarBase::SetDataSets(const std::vector<TqxDataSet*>& Sets) {
  FLoaded = true;
  FSets = Sets;
  ConcatFillCombo(*cbDestino, FSets);
  ConcatFillCombo(*cbOrigem, FSets);
  // Called by hand because ConcatFillCombo blocks the signals; without these calls both sides
  // would still show the earlier data sets.
  cbDestinoChange();
  cbOrigemChange();
}

TqxDataSet* TfoDataSet_ConcatenarBase::Destination() const { return ConcatChosen(*cbDestino, FSets); }
TqxDataSet* TfoDataSet_ConcatenarBase::Source() const { return ConcatChosen(*cbOrigem, FSets); }

// ---- TfoDataSet_ConcatenarObservacoes ------------------------------------------------------------

TfoDataSet_ConcatenarObservacoes::TfoDataSet_ConcatenarObservacoes(QWidget* Parent) : TfoDataSet_ConcatenarBase(Parent) {
  setObjectName("foDataSet_ConcatenarObservacoes");
  setWindowTitle(CcU("Concatenar Observações"));
  cbDestino = ConcatNamed<QComboBox>("cbDestino", this);
  cbOrigem = ConcatNamed<QComboBox>("cbOrigem", this);
  lbDestino = ConcatNamed<QListWidget>("lbDestino", this);
  lbOrigem = ConcatNamed<QListWidget>("lbOrigem", this);
  // Extended selection lets several rows be picked with Shift or Ctrl and added in one click.
  lbOrigem->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbDestino->setSelectionMode(QAbstractItemView::ExtendedSelection);
  NLinhasDestino = ConcatNamed<TkpEdit>("NLinhasDestino", this);
  NLinhasOrigem = ConcatNamed<TkpEdit>("NLinhasOrigem", this);
  NLinhasDestino->setReadOnly(true);
  NLinhasOrigem->setReadOnly(true);
  NConj = ConcatNamed<QLabel>("NConj", this);
  LBNovas = ConcatNamed<QListWidget>("LBNovas", this);
  LBNovas->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LBNovas->setToolTip(CcU("Lista das linhas que serão incluídas no Conjunto Destino"));
  BtnAdd = ConcatArrow(this, "BtnAdd", Qt::LeftArrow, "Insere linhas selecionadas");
  BtnRem = ConcatArrow(this, "BtnRem", Qt::RightArrow, "Retira linhas selecionadas");
  edIndices = ConcatNamed<QLineEdit>("edIndices", this);
  edIndices->setToolTip(CcU("Índices das linhas a concatenar"));
  kpStringAlignGrid1 = ConcatNamed<TkpStringAlignGrid>("kpStringAlignGrid1", this);
  kpStringAlignGrid2 = ConcatNamed<TkpStringAlignGrid>("kpStringAlignGrid2", this);
  for (TkpStringAlignGrid* G : {kpStringAlignGrid1, kpStringAlignGrid2}) {
    G->setToolTip(CcU("Visualização de linhas. Duplo clique na Caixa ao lado para visualizar"));
    // A header and one blank row; PreviewRow adds rows as it needs them.
    G->SetRowCount(2);
    G->SetFixedRows(1);
    G->setMinimumHeight(80);
  }
  btnOK = ConcatNamed<QPushButton>("btnOK", CcU("&Aplicar"), this);
  CancelBtn = ConcatNamed<QPushButton>("CancelBtn", CcU("&Cancelar"), this);
  Help = ConcatNamed<QPushButton>("Help", CcU("A&juda"), this);

  auto* L = new QVBoxLayout(this);
  QGridLayout* Top = ConcatTopLayout(
      this, {"Conjunto &Destino:", cbDestino, lbDestino, nullptr, "Núm. de Variáveis:", NLinhasDestino},
      "Concatenar em: ", NConj, LBNovas, BtnAdd, BtnRem,
      {"Conjunto &Origem:", cbOrigem, lbOrigem, nullptr, "Núm. de Variáveis:", NLinhasOrigem});
  L->addLayout(Top, 1);
  auto* Idx = new QHBoxLayout;
  Idx->addWidget(ConcatLabel("Ou Concatenar por &Índices:", edIndices, this));
  Idx->addWidget(edIndices, 1);
  L->addLayout(Idx);
  L->addWidget(kpStringAlignGrid1);
  L->addWidget(kpStringAlignGrid2);
  L->addLayout(ConcatButtons({btnOK, CancelBtn, Help}));

  // The slots use the lists, grids and counts, so they are connected after all of those exist.
  connect(cbDestino, &QComboBox::currentIndexChanged, this, [this] { cbDestinoChange(); });
  connect(cbOrigem, &QComboBox::currentIndexChanged, this, [this] { cbOrigemChange(); });
  // List positions start at 0 and data-set rows at 1, hence the + 1 in both preview slots.
  connect(lbDestino, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* I) { PreviewRow(false, lbDestino->row(I) + 1); });
  connect(lbOrigem, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* I) { PreviewRow(true, lbOrigem->row(I) + 1); });
  connect(BtnAdd, &QToolButton::clicked, this, [this] { BtnAddClick(); });
  connect(BtnRem, &QToolButton::clicked, this, [this] { BtnRemClick(); });
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Help, &QPushButton::clicked, this, [] { HelpDisplayContext(1005); });
}

// Everything is emptied before D is tested, so a null data set leaves a blank side. D's row names,
// column count and column headings then fill it.
void TfoDataSet_ConcatenarObservacoes::FillSide(TqxDataSet* D, QListWidget& Rows, QLineEdit& Count,
                                                TkpStringAlignGrid& Grid) {
  Grid.ClearCells(true);
  Grid.SetRowCount(2);
  Rows.clear();
  Count.clear();
  if (!D) return;
  std::vector<std::string> Names;
  ListRowNames(Names, *D);
  for (std::size_t i = 0; i < Names.size(); ++i) {
    auto* Item = new QListWidgetItem(CcQ(Names[i]), &Rows);
    Item->setData(Qt::UserRole, static_cast<int>(i) + 1);   // the row number, whatever the text
  }
  if (Rows.count() > 0) Rows.setCurrentRow(0);
  // In this dialog the field holds the number of variables, not of rows, whatever its name says.
  Count.setText(QString::number(D->GetNCols()));
  // One more column than the data set has, for the row names: 3 variables give 4 grid columns,
  // with the data set's name in the corner and the variables in columns 1 to 3.
  Grid.SetColCount(D->GetNCols() + 1);
  Grid.SetCell(0, 0, D->GetName());
  for (int j = 1; j <= D->GetNCols(); ++j) Grid.SetCell(j, 0, D->GetColName(j));
  // PreviewRow keeps its count of shown rows in this property; back at 0, the next preview goes in
  // row 1 again.
  Grid.setProperty("qxPreviewRows", 0);
  Grid.viewport()->update();
}

// The rows already picked stay in the middle list, because they belong to the source and not to
// the destination.
void TfoDataSet_ConcatenarObservacoes::cbDestinoChange() {
  FillSide(Destination(), *lbDestino, *NLinhasDestino, *kpStringAlignGrid1);
  NConj->setText(Destination() ? CcQ(Destination()->GetName()) : QString());
}

void TfoDataSet_ConcatenarObservacoes::cbOrigemChange() {
  FillSide(Source(), *lbOrigem, *NLinhasOrigem, *kpStringAlignGrid2);
  // Gives the add button something to take without a click in the list.
  if (lbOrigem->count() > 0) lbOrigem->item(0)->setSelected(true);
  // The picked items carry row numbers of the former source, which would point at other rows in
  // the new one.
  LBNovas->clear();
}

// Each call adds a line below the earlier previews, so previewing a row twice shows it twice. Row
// counts from 1, and a row outside the data set is ignored.
void TfoDataSet_ConcatenarObservacoes::PreviewRow(bool OfSource, int Row) {
  TqxDataSet* D = OfSource ? Source() : Destination();
  TkpStringAlignGrid& G = OfSource ? *kpStringAlignGrid2 : *kpStringAlignGrid1;
  if (!D || Row < 1 || Row > D->GetNRows()) return;
  const int Shown = G.property("qxPreviewRows").toInt() + 1;
  G.setProperty("qxPreviewRows", Shown);
  // Row 0 is the header, so Shown previews need Shown + 1 rows. The first fits in the initial 2
  // rows; the second has Shown = 2 and grows the grid to 3.
  if (Shown + 1 > G.RowCount()) G.SetRowCount(Shown + 1);
  const std::string Name = D->GetRowName(Row);
  // A row without a name is shown by its number.
  G.SetCell(0, Shown, Name.empty() ? std::to_string(Row) : Name);
  for (int j = 1; j <= D->GetNCols(); ++j) G.SetCell(j, Shown, D->GetAsString(Row, j));
  G.viewport()->update();
}

bool TfoDataSet_ConcatenarObservacoes::CheckStructure() {
  TqxDataSet* D = Destination();
  TqxDataSet* S = Source();
  // Both sides must exist before they are passed on by reference; a missing one counts as a failed
  // check.
  if (!D || !S) return false;
  const bool Ok = CheckConcatStructure(*D, *S);
  if (Ok) btnOK->setEnabled(true);
  return Ok;
}

void TfoDataSet_ConcatenarObservacoes::BtnAddClick() {
  if (!CheckStructure()) return;
  // clone copies the item's data with its text, so the row number stored by FillSide travels
  // along. Nothing filters repeats: a row added twice is listed twice.
  for (int i = 0; i < lbOrigem->count(); ++i)
    if (lbOrigem->item(i)->isSelected()) LBNovas->addItem(lbOrigem->item(i)->clone());
}

void TfoDataSet_ConcatenarObservacoes::BtnRemClick() {
  // Runs backwards because taking an item moves the later ones up, and a forward loop would skip
  // the next one. takeItem hands the item over to the caller, which must delete it.
  for (int i = LBNovas->count() - 1; i >= 0; --i)
    if (LBNovas->item(i)->isSelected()) delete LBNovas->takeItem(i);
}

void TfoDataSet_ConcatenarObservacoes::btnOKClick() {
  TqxDataSet* D = Destination();
  TqxDataSet* S = Source();
  // Checked again although BtnAddClick did so: the destination may have changed since, and rows
  // given by typed indices do not pass through BtnAddClick.
  if (!D || !S || !CheckStructure()) return;
  std::vector<int> Listed;
  // The stored numbers are used and not the texts, so unnamed rows or rows with equal names are
  // still told apart. They keep the order of the middle list.
  for (int i = 0; i < LBNovas->count(); ++i) Listed.push_back(LBNovas->item(i)->data(Qt::UserRole).toInt());
  if (ConcatObservations(*D, *S, ConcatRowNumbers(edIndices->text().toStdString(), Listed, S->GetNRows()))) {
    // The destination's rows as they are now.
    std::vector<std::string> Names;
    // The names are read again so that the list shows the appended rows, numbered from 1 as in
    // FillSide. The count beside it stays right, because it counts variables.
    ListRowNames(Names, *D);
    lbDestino->clear();
    for (std::size_t i = 0; i < Names.size(); ++i)
      (new QListWidgetItem(CcQ(Names[i]), lbDestino))->setData(Qt::UserRole, static_cast<int>(i) + 1);
  }
}

// ---- TfoDataSet_ConcatenarVariaveis --------------------------------------------------------------

TfoDataSet_ConcatenarVariaveis::TfoDataSet_ConcatenarVariaveis(QWidget* Parent) : TfoDataSet_ConcatenarBase(Parent) {
  setObjectName("foDataSet_ConcatenarVariaveis");
  setWindowTitle(CcU(" Concatenação de Variáveis"));
  cbDestino = ConcatNamed<QComboBox>("cbDestino", this);
  cbDestino->setToolTip(CcU("Conjunto para inclusão das variáveis"));
  cbOrigem = ConcatNamed<QComboBox>("cbOrigem", this);
  cbOrigem->setToolTip(CcU("Conjunto de onde serão retiradas as variáveis"));
  lbDestino = ConcatNamed<QListWidget>("lbDestino", this);
  lbOrigem = ConcatNamed<QListWidget>("lbOrigem", this);
  lbOrigem->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbOrigem->setToolTip(CcU("Duplo clique para selecionar a variável"));
  Memo1 = ConcatNamed<QPlainTextEdit>("Memo1", this);
  Memo2 = ConcatNamed<QPlainTextEdit>("Memo2", this);
  // The memos show the attributes of the current variable and are not for editing.
  for (QPlainTextEdit* M : {Memo1, Memo2}) {
    M->setReadOnly(true);
    M->setMaximumHeight(110);
  }
  NLinhasDestino = ConcatNamed<TkpEdit>("NLinhasDestino", this);
  NLinhasOrigem = ConcatNamed<TkpEdit>("NLinhasOrigem", this);
  NLinhasDestino->setReadOnly(true);
  NLinhasOrigem->setReadOnly(true);
  LBNovas = ConcatNamed<QListWidget>("LBNovas", this);
  LBNovas->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LBNovas->setToolTip(CcU("Variáveis que serão concatenadas ao Conjunto Destino"));
  btnAddVar = ConcatArrow(this, "btnAddVar", Qt::LeftArrow, "Insere variáveis selecionadas");
  btnDeleteVar = ConcatArrow(this, "btnDeleteVar", Qt::RightArrow, "Retira variáveis selecionadas");
  NConj = ConcatNamed<QLabel>("NConj", this);
  btnOK = ConcatNamed<QPushButton>("btnOK", CcU("&Aplicar"), this);
  CancelBtn = ConcatNamed<QPushButton>("CancelBtn", CcU("&Cancelar"), this);
  Help = ConcatNamed<QPushButton>("Help", CcU("A&juda"), this);

  auto* L = new QVBoxLayout(this);
  QGridLayout* Top = ConcatTopLayout(
      this, {"Conjunto &Destino:", cbDestino, lbDestino, Memo1, "Núm. Observações", NLinhasDestino},
      "Concatenar em", NConj, LBNovas, btnAddVar, btnDeleteVar,
      {"Conjunto &Origem:", cbOrigem, lbOrigem, Memo2, "Num. Observações", NLinhasOrigem});
  L->addLayout(Top, 1);
  L->addLayout(ConcatButtons({btnOK, CancelBtn, Help}));

  connect(cbDestino, &QComboBox::currentIndexChanged, this, [this] { cbDestinoChange(); });
  connect(cbOrigem, &QComboBox::currentIndexChanged, this, [this] { cbOrigemChange(); });
  // A click describes the variable and a double click moves it, so the mouse alone can fill or
  // empty the middle list.
  connect(lbDestino, &QListWidget::itemClicked, this, [this] { DescribeInto(false); });
  connect(lbOrigem, &QListWidget::itemClicked, this, [this] { DescribeInto(true); });
  connect(lbOrigem, &QListWidget::itemDoubleClicked, this, [this] { btnAddVarClick(); });
  connect(LBNovas, &QListWidget::itemDoubleClicked, this, [this] { btnDeleteVarClick(); });
  connect(btnAddVar, &QToolButton::clicked, this, [this] { btnAddVarClick(); });
  connect(btnDeleteVar, &QToolButton::clicked, this, [this] { btnDeleteVarClick(); });
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Help, &QPushButton::clicked, this, [] { HelpDisplayContext(1006); });
}

void TfoDataSet_ConcatenarVariaveis::cbDestinoChange() {
  lbDestino->clear();
  NLinhasDestino->clear();
  TqxDataSet* D = Destination();
  NConj->setText(D ? CcQ(D->GetName()) : QString());
  if (!D) return;
  std::vector<std::string> Names;
  ListColumnNames(Names, *D);
  for (const std::string& N : Names) lbDestino->addItem(CcQ(N));
  // DescribeInto works on the current item, so the row must be set before it is called.
  if (lbDestino->count() > 0) lbDestino->setCurrentRow(0);
  DescribeInto(false);
  // Here the field holds the number of observations, unlike in the row dialog, where the same
  // field counts variables.
  NLinhasDestino->setText(QString::number(D->GetNRows()));
}

void TfoDataSet_ConcatenarVariaveis::cbOrigemChange() {
  lbOrigem->clear();
  // The picked names belong to the former source, and the new one may not have them.
  LBNovas->clear();
  NLinhasOrigem->clear();
  TqxDataSet* S = Source();
  if (!S) return;
  std::vector<std::string> Names;
  ListColumnNames(Names, *S);
  for (const std::string& N : Names) lbOrigem->addItem(CcQ(N));
  if (lbOrigem->count() > 0) {
    lbOrigem->setCurrentRow(0);
    lbOrigem->item(0)->setSelected(true);
  }
  DescribeInto(true);
  NLinhasOrigem->setText(QString::number(S->GetNRows()));
}

// Shows the attributes of the side's current variable. The memo is emptied first, so with no data
// set, no current item or an unknown name it stays blank.
void TfoDataSet_ConcatenarVariaveis::DescribeInto(bool OfSource) {
  TqxDataSet* D = OfSource ? Source() : Destination();
  QListWidget& List = OfSource ? *lbOrigem : *lbDestino;
  QPlainTextEdit& Memo = OfSource ? *Memo2 : *Memo1;
  Memo.clear();
  if (!D || !List.currentItem()) return;
  const std::string Name = List.currentItem()->text().toStdString();
  // The column is found by its name, not by its place in the list. Columns count from 1, so a
  // result below 1 means that the name was not found.
  const int c = D->GetStruct().IndexOf(Name);
  if (c < 1) return;
  std::vector<std::string> Lines;
  DescribeColumn(Lines, *D->GetCol(c));
  for (const std::string& Line : Lines) Memo.appendPlainText(CcQ(Line));
  Memo.setToolTip(CcQ("Atributos da variável < " + Name + " >"));
}

void TfoDataSet_ConcatenarVariaveis::btnAddVarClick() {
  for (int i = 0; i < lbOrigem->count(); ++i) {
    const QString T = lbOrigem->item(i)->text();
    // A name already in the middle list is passed over, so picking the same variable twice lists
    // it once; the row dialog has no such test.
    if (lbOrigem->item(i)->isSelected() && LBNovas->findItems(T, Qt::MatchExactly).isEmpty()) LBNovas->addItem(T);
  }
}

void TfoDataSet_ConcatenarVariaveis::btnDeleteVarClick() {
  // Backwards for the same reason as in the row dialog: a removal shifts the items after it.
  for (int i = LBNovas->count() - 1; i >= 0; --i)
    if (LBNovas->item(i)->isSelected()) delete LBNovas->takeItem(i);
}

void TfoDataSet_ConcatenarVariaveis::btnOKClick() {
  TqxDataSet* D = Destination();
  TqxDataSet* S = Source();
  if (!D || !S) return;
  std::vector<std::string> Names;
  // The names go in the order of the middle list, which is the order in which they were added.
  for (int i = 0; i < LBNovas->count(); ++i) Names.push_back(LBNovas->item(i)->text().toStdString());
  // Closes only on success; after a failure the dialog stays open with its picks. The row dialog,
  // by contrast, stays open in both cases.
  if (ConcatVariables(*D, *S, Names)) accept();
}
