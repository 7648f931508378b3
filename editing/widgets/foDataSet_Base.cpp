/*
 * Builds a family of data-set dialogs in which each class adds its widgets to those its base has
 * already made. SetDataSet supplies the data set, held by plain pointer, and fills lbVariaveis
 * with its column names; the current entry there drives the attribute text and which include
 * buttons are enabled. The include buttons copy selected entries into the target lists or the
 * weight field, and expressions come from a modal editor. Handlers of derived classes call the
 * base handler first and then add their own part. The data-set fields sit together in Panel1, so a
 * dialog can move them onto a tab as one piece.
 */
#include "foDataSet_Base.h"

#include <vector>

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Principal.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxWinUtils.h"

namespace {

// The main window while the application runs: dialogs open over it.
QWidget* DefaultParent(QWidget* Parent) {
  if (Parent) return Parent;
  // With neither a parent nor a running application the dialog gets no parent at all.
  if (TqxApplication* App = ApplicationModule()) return &App->MainWindow();
  return nullptr;
}

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

}  // namespace

// ---- TfoDataSet_Base -------------------------------------------------------------------------------

TfoDataSet_Base::TfoDataSet_Base(QWidget* Parent) : QDialog(DefaultParent(Parent)) {
  setObjectName("foDataSet_Base");
  setWindowTitle("Base1");
  FMainLayout = new QVBoxLayout(this);

  // Holds all the data-set fields, so that PlaceOnTabSheet can move them by changing one parent.
  Panel1 = Named<QFrame>("Panel1", this);
  Panel1->setFrameShape(QFrame::NoFrame);
  // Kept as a member because TfoDataSet_Base_2 adds its own column to the right of this one.
  FPanelColumns = new QHBoxLayout(Panel1);
  FPanelColumns->setContentsMargins(0, 0, 0, 0);

  auto* Left = new QVBoxLayout;
  auto* Top = new QGridLayout;
  labConjunto = Named<QLabel>("labConjunto", "Conjunto: ", Panel1);
  cbConjunto = Named<QComboBox>("cbConjunto", Panel1);
  cbConjunto->setEditable(false);
  cbConjunto->setEnabled(false);
  cbConjunto->setToolTip("Nome do conjunto de dados");
  cbConjunto->installEventFilter(this);
  labRotulo = Named<QLabel>("labRotulo", QString::fromUtf8("Rótulo:"), Panel1);
  edRotulo = Named<QLineEdit>("edRotulo", Panel1);
  edRotulo->setEnabled(false);
  edRotulo->setFocusPolicy(Qt::NoFocus);
  edRotulo->setToolTip(QString::fromUtf8("Identificação do Conjunto de Dados"));
  Top->addWidget(labConjunto, 0, 0);
  Top->addWidget(cbConjunto, 0, 1);
  Top->addWidget(labRotulo, 1, 0);
  Top->addWidget(edRotulo, 1, 1);
  Left->addLayout(Top);

  labVariaveis = Named<QLabel>("labVariaveis", QString::fromUtf8("Variáveis:"), Panel1);
  lbVariaveis = Named<QListWidget>("lbVariaveis", Panel1);
  lbVariaveis->setSelectionMode(QAbstractItemView::SingleSelection);
  lbVariaveis->setToolTip(QString::fromUtf8("Variáveis do conjunto de dados"));
  labAtributos = Named<QLabel>("labAtributos", QString::fromUtf8("Atributos da Variável:"), Panel1);
  memAtributos = Named<QPlainTextEdit>("memAtributos", Panel1);
  memAtributos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memAtributos->setLineWrapMode(QPlainTextEdit::NoWrap);
  memAtributos->setFocusPolicy(Qt::ClickFocus);
  memAtributos->setReadOnly(true);
  // The attribute lines align their colons.
  memAtributos->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memAtributos->setMinimumWidth(220);
  memAtributos->setPlainText("");
  Left->addWidget(labVariaveis);
  Left->addWidget(lbVariaveis, 2);
  Left->addWidget(labAtributos);
  Left->addWidget(memAtributos, 1);
  FPanelColumns->addLayout(Left, 1);
  FMainLayout->addWidget(Panel1);

  // A move of the cursor (by mouse or keys), or a click on the current entry, shows the entry's
  // attributes; the handler may run twice for one click, which changes nothing.
  connect(lbVariaveis, &QListWidget::currentRowChanged, this, GuardedSlot([this] { lbVariaveisClick(); }));
  connect(lbVariaveis, &QListWidget::itemClicked, this, GuardedSlot([this] { lbVariaveisClick(); }));
  // Runs while only this class's widgets exist; derived constructors create theirs after it.
  FormCreate();
}

TfoDataSet_Base::~TfoDataSet_Base() = default;

void TfoDataSet_Base::FormCreate() { ScaleFormTo96Dpi(this); }

void TfoDataSet_Base::SetDataSet(TqxDataSet* ADataSet) {
  // A null data set is ignored and the former one stays in place.
  if (!ADataSet) return;
  // Only the pointer is kept, so the data set must stay alive while the dialog uses it.
  DataSet = ADataSet;
  cbConjunto->clear();
  cbConjunto->addItem(Q(DataSet->GetName()));
  cbConjunto->setCurrentIndex(0);
  std::vector<std::string> Names;
  ListColumnNames(Names, *DataSet);
  // Clearing leaves no current row, so a handler set off by it returns at its first test.
  lbVariaveis->clear();
  // The entries must stay in column order and complete: sbIncluiPesoClick finds a column by the
  // entry's position.
  for (const std::string& Name : Names) lbVariaveis->addItem(Q(Name));
}

void TfoDataSet_Base::PlaceOnTabSheet(QWidget* Sheet) {
  if (!Sheet) return;
  auto* Layout = qobject_cast<QVBoxLayout*>(Sheet->layout());
  // A sheet without a vertical box layout gets one here, with no margins, so the panel fills it to
  // the edges.
  if (!Layout) {
    Layout = new QVBoxLayout(Sheet);
    Layout->setContentsMargins(0, 0, 0, 0);
  }
  // Makes repeated calls harmless to the layout: a panel already on this sheet keeps its place.
  if (Panel1->parentWidget() == Sheet) return;
  if (Panel1->parentWidget() && Panel1->parentWidget()->layout())
    Panel1->parentWidget()->layout()->removeWidget(Panel1);
  Panel1->setParent(Sheet);
  // Position 0 puts the panel above whatever the sheet already holds.
  Layout->insertWidget(0, Panel1);
  // setParent hides a widget, even under a visible parent, so it has to be shown again.
  Panel1->show();
}

void TfoDataSet_Base::lbVariaveisClick() {
  const int Row = lbVariaveis->currentRow();
  // With no current entry the attributes shown last stay as they are.
  if (Row < 0 || !DataSet) return;
  // The entry's text is the key for the column lookup, so the list must hold nothing but column
  // names of DataSet.
  const std::string Entry = lbVariaveis->item(Row)->text().toStdString();
  // The whole name: a name longer than any cut is still found.
  const TqxDataSetCol* Column = DataSet->GetStruct().ColByName(Entry);
  std::vector<std::string> Lines;
  DescribeColumn(Lines, *Column);
  QStringList Text;
  for (const std::string& L : Lines) Text << Q(L);
  memAtributos->setPlainText(Text.join('\n'));
  memAtributos->setToolTip(QString::fromUtf8("Atributos da variável < %1 >").arg(Q(Entry)));
}

void TfoDataSet_Base::FormShow() {
  if (cbConjunto->count() > 0) cbConjunto->setCurrentIndex(0);
  // Read at each showing, so a label changed since SetDataSet appears.
  if (DataSet) edRotulo->setText(Q(DataSet->GetMLab()));
  Panel1->setFrameShadow(QFrame::Plain);
}

void TfoDataSet_Base::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, as when a minimised window is restored;
  // they do not run FormShow again.
  if (!Event->spontaneous()) RunGuarded([this] { FormShow(); });
}

bool TfoDataSet_Base::eventFilter(QObject* Watched, QEvent* Event) {
  // The data-set box cannot be edited: every key is discarded.
  if (Watched == cbConjunto && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease))
    return true;
  return QDialog::eventFilter(Watched, Event);
}

void TfoDataSet_Base::StoreObject(const void*, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
  TqxApplication* App = ApplicationModule();
  // Without an application to hold it, the object is destroyed when Obj goes out of scope; so is
  // one of a type not tested below.
  if (!App || !Obj) return;
  // Each branch casts while Obj still owns the object, then releases it and wraps the same pointer
  // as its concrete type. AddObject thus receives the type it is called for, and at no time do two
  // owners hold the object.
  if (auto* D = dynamic_cast<TqxDataSet*>(Obj.get())) {
    Obj.release();
    App->AddObject(std::unique_ptr<TqxDataSet>(D));
  } else if (auto* M = dynamic_cast<TqxMatrix*>(Obj.get())) {
    Obj.release();
    App->AddObject(std::unique_ptr<TqxMatrix>(M));
  } else if (auto* V = dynamic_cast<TqxDFVec*>(Obj.get())) {
    Obj.release();
    App->AddObject(std::unique_ptr<TqxDFVec>(V));
  }
}

QToolButton* TfoDataSet_Base::SpeedButton(QWidget* Parent, const char* Name, Qt::ArrowType Arrow, const QString& Hint) {
  auto* B = Named<QToolButton>(Name, Parent);
  B->setArrowType(Arrow);
  B->setAutoRaise(true);
  B->setMinimumSize(24, 24);
  B->setToolTip(Hint);
  return B;
}

// The layout returned has no owner until the caller adds it to another layout. The stretches above
// and below keep the two buttons centred beside the list, and Extra may be null, which leaves the
// label alone in the head row.
QHBoxLayout* TfoDataSet_Base::ListSection(QToolButton* Include, QToolButton* Exclude, QLabel* Label, QListWidget* List,
                                          QWidget* Extra) {
  auto* Buttons = new QVBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(Include);
  Buttons->addWidget(Exclude);
  Buttons->addStretch();
  auto* Head = new QHBoxLayout;
  Head->addWidget(Label, 1);
  if (Extra) Head->addWidget(Extra);
  auto* Column = new QVBoxLayout;
  Column->addLayout(Head);
  Column->addWidget(List);
  auto* Section = new QHBoxLayout;
  Section->addLayout(Buttons);
  Section->addLayout(Column, 1);
  return Section;
}

void TfoDataSet_Base::RemoveSelectedEntries(QListWidget& List, QToolButton& Button) {
  DeleteSelectedItems(List);
  // The button goes off only when the last entry has left; while entries remain it stays as it
  // was.
  if (List.count() > 0) return;
  Button.setEnabled(false);
  Button.setToolTip(QString());
}

std::vector<std::string> TfoDataSet_Base::EntryTexts(const QListWidget& List) {
  std::vector<std::string> Texts;
  for (int i = 0; i < List.count(); ++i) Texts.push_back(List.item(i)->text().toStdString());
  return Texts;
}

QHBoxLayout* TfoDataSet_Base::ButtonRow(std::initializer_list<QWidget*> Buttons) {
  auto* Row = new QHBoxLayout;
  // The leading stretch pushes the buttons to the right end of the row.
  Row->addStretch();
  for (QWidget* B : Buttons) Row->addWidget(B);
  return Row;
}

// ---- TfoDataSet_Base_2 -----------------------------------------------------------------------------

TfoDataSet_Base_2::TfoDataSet_Base_2(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_Base_2");
  setWindowTitle("foDataSet_Base_2");
  // Replaces the single selection of the base, so several variables can be included at once; the
  // attributes still follow the current entry alone.
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // Kept as a member so that TfoDataSet_Base_4 can insert a section above the group list.
  FRightColumn = new QVBoxLayout;
  sbIncluiGrupo = SpeedButton(Panel1, "sbIncluiGrupo", Qt::RightArrow, QString::fromUtf8("Inclui variáveis de grupo"));
  // Off until lbVariaveisClick finds that the current entry is a factor.
  sbIncluiGrupo->setEnabled(false);
  sbExcluiGrupo = SpeedButton(Panel1, "sbExcluiGrupo", Qt::LeftArrow, QString::fromUtf8("Retira variáveis de grupo"));
  sbExcluiGrupo->setEnabled(false);
  labGrupos = Named<QLabel>("labGrupos", QString::fromUtf8("Variáveis de Grupo: "), Panel1);
  lbGrupos = Named<QListWidget>("lbGrupos", Panel1);
  lbGrupos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbGrupos->setToolTip(QString::fromUtf8("Variáveis de Grupo"));
  FRightColumn->addLayout(ListSection(sbIncluiGrupo, sbExcluiGrupo, labGrupos, lbGrupos), 1);

  auto* Filter = new QHBoxLayout;
  btnFiltro = Named<QPushButton>("btnFiltro", "Filtro...", Panel1);
  btnFiltro->setToolTip(QString::fromUtf8("Define expressão para a seleção das observações"));
  edFiltro = Named<QLineEdit>("edFiltro", Panel1);
  edFiltro->setToolTip(QString::fromUtf8("Condição para seleção das observações"));
  Filter->addWidget(btnFiltro);
  Filter->addWidget(edFiltro, 1);
  FRightColumn->addLayout(Filter);

  auto* Weight = new QHBoxLayout;
  l_Peso = Named<QLabel>("l_Peso", "Peso:", Panel1);
  sbIncluiPeso = SpeedButton(Panel1, "sbIncluiPeso", Qt::RightArrow, QString());
  sbIncluiPeso->setEnabled(false);
  edPeso = Named<QLineEdit>("edPeso", Panel1);
  btnPeso = Named<QPushButton>("btnPeso", QString::fromUtf8("Expressão..."), Panel1);
  btnPeso->setToolTip(QString::fromUtf8("Define variável (ou expressão) de ponderação"));
  Weight->addWidget(l_Peso);
  Weight->addWidget(sbIncluiPeso);
  Weight->addWidget(edPeso, 1);
  Weight->addWidget(btnPeso);
  FRightColumn->addLayout(Weight);
  // The same stretch as the left column, so the two share the panel's width evenly.
  FPanelColumns->addLayout(FRightColumn, 1);

  connect(sbIncluiGrupo, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiGrupoClick(); }));
  connect(sbExcluiGrupo, &QToolButton::clicked, this, GuardedSlot([this] { sbExcluiGrupoClick(); }));
  connect(sbIncluiPeso, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiPesoClick(); }));
  connect(btnFiltro, &QPushButton::clicked, this, GuardedSlot([this] { btnFiltroClick(); }));
  connect(btnPeso, &QPushButton::clicked, this, GuardedSlot([this] { btnPesoClick(); }));
  connect(lbGrupos, &QListWidget::itemSelectionChanged, this, GuardedSlot([this] { lbGruposClick(); }));
}

bool TfoDataSet_Base_2::EntryIsFactor(int Row) const {
  // Neither Row nor DataSet is tested here; callers must have a valid row and a data set.
  return DataSet->GetStruct().ColByName(lbVariaveis->item(Row)->text().toStdString())->IsFactor();
}

void TfoDataSet_Base_2::lbVariaveisClick() {
  TfoDataSet_Base::lbVariaveisClick();
  // The base handler may have returned early without saying so, hence the same tests again.
  const int Row = lbVariaveis->currentRow();
  if (Row < 0 || !DataSet) return;
  // Group variables must be factors and the weight must not be one, so exactly one of the two
  // buttons is enabled. Only the current entry decides this, while the selection may mix both
  // kinds; the include handlers therefore test every entry again.
  const bool Factor = EntryIsFactor(Row);
  sbIncluiGrupo->setEnabled(Factor);
  sbIncluiGrupo->setToolTip(Factor ? QString::fromUtf8("Define as variáveis selecionadas como variáveis de grupo")
                                   : QString());
  sbIncluiPeso->setEnabled(!Factor);
}

void TfoDataSet_Base_2::sbIncluiGrupoClick() {
  if (!DataSet) return;
  AddChosenEntries(*lbGrupos, true);
}

// Copies the selected variables of one kind into Target: with Factors the factors, otherwise the
// non-factors except the one named in the weight field. Entries of the wrong kind are passed over
// silently, so a mixed selection adds just its fitting part.
void TfoDataSet_Base_2::AddChosenEntries(QListWidget& Target, bool Factors) {
  const std::string Weight = TrimBlanks(edPeso->text().toStdString());
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    const QListWidgetItem* Item = lbVariaveis->item(i);
    if (!Item->isSelected()) continue;
    // The weight variable is never analysed.
    if (Factors ? !EntryIsFactor(i) : SameTextFold(Item->text().toStdString(), Weight) || EntryIsFactor(i)) continue;
    // An entry already in Target is not added again, so pressing the button twice changes nothing.
    if (Target.findItems(Item->text(), Qt::MatchExactly).isEmpty()) Target.addItem(Item->text());
  }
}

void TfoDataSet_Base_2::sbExcluiGrupoClick() { RemoveSelectedEntries(*lbGrupos, *sbExcluiGrupo); }

void TfoDataSet_Base_2::lbGruposClick() {
  // With nothing selected the button loses its hint but not its enabled state; switching it off is
  // left to RemoveSelectedEntries, once the list is empty.
  if (lbGrupos->selectedItems().isEmpty()) {
    sbExcluiGrupo->setToolTip(QString());
    return;
  }
  sbExcluiGrupo->setToolTip("Retira as variáveis selecionadas");
  sbExcluiGrupo->setEnabled(true);
}

void TfoDataSet_Base_2::sbIncluiPesoClick() {
  if (!DataSet) return;
  // The field holds one weight, so each fitting entry replaces the one before and the last wins:
  // with numeric A, factor F and numeric B selected, the field ends as B.
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    const QListWidgetItem* Item = lbVariaveis->item(i);
    // Entry i is column i + 1.
    if (!Item->isSelected() || DataSet->GetCol(i + 1)->IsFactor()) continue;
    edPeso->clear();
    edPeso->setText(Item->text());
  }
}

void TfoDataSet_Base_2::EditExpressionInto(QLineEdit& Target) {
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor = Create<TfoDataSet_EditorDeExpressoes>(nullptr, this);
  Editor->SetDataSet(DataSet);
  // A cancelled editor leaves Target untouched. The expression is read while Editor still exists;
  // the dialog is destroyed on return.
  if (Editor->exec() == QDialog::Accepted) Target.setText(Q(Editor->Expression));
}

bool TfoDataSet_Base_2::AddAssignmentInto(QListWidget& List, const char* Message) {
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor = Create<TfoDataSet_EditorDeExpressoes>(nullptr, this);
  Editor->SetDataSet(DataSet);
  if (Editor->exec() != QDialog::Accepted) return false;
  // The text must be an assignment: "y := x * 2" passes, while "x * 2" brings up Message and adds
  // nothing.
  if (Editor->Expression.find(":=") == std::string::npos) {
    GetNotifier().error(Message);
    return false;
  }
  const QString Line = Q(Editor->Expression);
  if (List.findItems(Line, Qt::MatchExactly).isEmpty()) List.addItem(Line);
  // True also when the same line was already in the list; false stands for a cancelled editor or a
  // text without ":=".
  return true;
}

void TfoDataSet_Base_2::btnFiltroClick() { EditExpressionInto(*edFiltro); }

void TfoDataSet_Base_2::btnPesoClick() { EditExpressionInto(*edPeso); }

// ---- TfoDataSet_Base_3 -----------------------------------------------------------------------------

TfoDataSet_Base_3::TfoDataSet_Base_3(QWidget* Parent) : TfoDataSet_Base_2(Parent) {
  setObjectName("foDataSet_Base_3");
  setWindowTitle("foDataSet_Base_3");
  sbIncluiPeso->setToolTip("Insere variável peso");

  PageControl1 = Named<QTabWidget>("PageControl1", this);
  TabSheet1 = Named<QWidget>("TabSheet1");
  TabSheet2 = Named<QWidget>("TabSheet2");
  PageControl1->addTab(TabSheet1, "TabSheet1");
  PageControl1->addTab(TabSheet2, QString::fromUtf8("Opções"));
  PageControl1->setCurrentIndex(0);
  // Takes Panel1 out of the main layout, where the base constructor put it, so that layout is left
  // with the tabs and the button row.
  PlaceOnTabSheet(TabSheet1);
  FMainLayout->addWidget(PageControl1, 1);

  btnAplicar = Named<QPushButton>("btnAplicar", "&Ok", this);
  btnAplicar->setDefault(true);
  btnCancelar = Named<QPushButton>("btnCancelar", "&Cancelar", this);
  Help = Named<QPushButton>("Help", "&Ajuda", this);
  FMainLayout->addLayout(ButtonRow({btnAplicar, btnCancelar, Help}));
  // The cancel button closes the modal dialog with the cancel result.
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfoDataSet_Base_3::FormShow() {
  TfoDataSet_Base_2::FormShow();
  // Does nothing when the panel already sits on the first tab; otherwise brings it back there
  // before the dialog is used.
  PlaceOnTabSheet(TabSheet1);
}

// ---- TfoDataSet_Base_4 -----------------------------------------------------------------------------

TfoDataSet_Base_4::TfoDataSet_Base_4(QWidget* Parent) : TfoDataSet_Base_2(Parent) {
  setObjectName("foDataSet_Base_4");
  setWindowTitle("foDataSet_Base_4");
  // The weight controls are hidden, not removed, because base class code still reads edPeso and
  // sets sbIncluiPeso. The list type is spelled out since the pointers are of different widget
  // classes and no common type could be deduced.
  for (QWidget* W : std::initializer_list<QWidget*>{l_Peso, sbIncluiPeso, edPeso, btnPeso}) W->hide();

  sbIncluiAnalisar =
      SpeedButton(Panel1, "sbIncluiAnalisar", Qt::RightArrow, QString::fromUtf8("Insere variáveis para correlação"));
  sbIncluiAnalisar->setEnabled(false);
  sbExcluiAnalisar = SpeedButton(Panel1, "sbExcluiAnalisar", Qt::LeftArrow, QString::fromUtf8("Retira variáveis"));
  sbExcluiAnalisar->setEnabled(false);
  labAnalisar = Named<QLabel>("labAnalisar", QString::fromUtf8("Variáveis a Analisar:"), Panel1);
  lbAnalisar = Named<QListWidget>("lbAnalisar", Panel1);
  lbAnalisar->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbAnalisar->setToolTip(QString::fromUtf8("Variáveis para análise de correlação"));
  // Lets eventFilter below see the Delete key before the list does.
  lbAnalisar->installEventFilter(this);
  btnDefinir = Named<QPushButton>("btnDefinir", QString::fromUtf8("Expressão..."), Panel1);
  btnDefinir->setToolTip(QString::fromUtf8("Variável como expressão"));
  // Position 0 places the variables to analyse above the group list; equal stretches give both
  // lists the same share of height.
  FRightColumn->insertLayout(0, ListSection(sbIncluiAnalisar, sbExcluiAnalisar, labAnalisar, lbAnalisar, btnDefinir), 1);

  // Starts out empty between the panel and the buttons, so whatever is added to it appears above
  // the button row.
  OptionsArea = new QVBoxLayout;
  FMainLayout->addLayout(OptionsArea);
  btnAplicar = Named<QPushButton>("btnAplicar", "&Ok", this);
  btnAplicar->setDefault(true);
  btnCancelar = Named<QPushButton>("btnCancelar", "&Cancelar", this);
  Help = Named<QPushButton>("Help", "&Ajuda", this);
  FMainLayout->addLayout(ButtonRow({btnAplicar, btnCancelar, Help}));

  connect(sbIncluiAnalisar, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiAnalisarClick(); }));
  connect(sbExcluiAnalisar, &QToolButton::clicked, this, GuardedSlot([this] { sbExcluiAnalisarClick(); }));
  connect(lbAnalisar, &QListWidget::itemSelectionChanged, this, GuardedSlot([this] { lbAnalisarClick(); }));
  connect(btnDefinir, &QPushButton::clicked, this, GuardedSlot([this] { btnDefinirClick(); }));
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(Help, &QPushButton::clicked, this, GuardedSlot([this] { HelpClick(); }));
}

void TfoDataSet_Base_4::lbVariaveisClick() {
  TfoDataSet_Base_2::lbVariaveisClick();
  const int Row = lbVariaveis->currentRow();
  if (Row < 0 || !DataSet) return;
  // The opposite of the group button: variables to analyse must not be factors.
  sbIncluiAnalisar->setEnabled(!EntryIsFactor(Row));
}

void TfoDataSet_Base_4::sbIncluiAnalisarClick() {
  if (!DataSet) return;
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    const QListWidgetItem* Item = lbVariaveis->item(i);
    // Entries already listed are skipped here, because AddAnalysisVariable adds whatever it is
    // given.
    if (!Item->isSelected() || !lbAnalisar->findItems(Item->text(), Qt::MatchExactly).isEmpty()) continue;
    AddAnalysisVariable(Item->text().toStdString());
  }
}

void TfoDataSet_Base_4::sbExcluiAnalisarClick() { RemoveSelectedEntries(*lbAnalisar, *sbExcluiAnalisar); }

void TfoDataSet_Base_4::lbAnalisarClick() {
  // As for the group list: an empty selection clears the hint only, and the button goes off when
  // the list is emptied.
  if (lbAnalisar->selectedItems().isEmpty()) {
    sbExcluiAnalisar->setToolTip(QString());
    return;
  }
  sbExcluiAnalisar->setToolTip("Retira as variáveis selecionadas");
  sbExcluiAnalisar->setEnabled(true);
}

void TfoDataSet_Base_4::btnDefinirClick() {
  if (!DataSet) return;
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor = Create<TfoDataSet_EditorDeExpressoes>(nullptr, this);
  Editor->SetDataSet(DataSet);
  // The expression joins the list as plain text beside the column names, so an entry of lbAnalisar
  // need not name a column.
  if (Editor->exec() == QDialog::Accepted) AddAnalysisVariable(Editor->Expression);
}

void TfoDataSet_Base_4::AddAnalysisVariable(const std::string& Name) { lbAnalisar->addItem(Q(Name)); }

bool TfoDataSet_Base_4::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lbAnalisar && Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    ListBoxDeleteKey(*lbAnalisar, Key);
    // The key may have removed the last entry, and then the button is switched off just as
    // RemoveSelectedEntries does.
    if (lbAnalisar->count() == 0) {
      sbExcluiAnalisar->setEnabled(false);
      sbExcluiAnalisar->setToolTip(QString());
    }
    // Delete ends here, so the list does not handle it a second time; other keys go on, and the
    // arrows still move the cursor.
    if (Key == Qt::Key_Delete) return true;
  }
  // The base filter has to be reached for other objects, as it is what discards the keys of
  // cbConjunto.
  return TfoDataSet_Base_2::eventFilter(Watched, Event);
}
