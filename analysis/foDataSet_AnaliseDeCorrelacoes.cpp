/*
 * Builds the correlation dialog on top of the shared data-set dialog and turns the state of its
 * widgets into one engine run. The constructor creates two variable lists and a grid of output
 * boxes, binds the boxes to FBits and wires the signals to the click handlers. Variables go from
 * lbVariaveis into lbAnalisar or lbFixar through AddEntries, which refuses a name that the other
 * list already holds. btnAplicarClick reads bits, lists, weight, filter and groups from the
 * widgets at the moment of the click, so no separate model has to be kept in step.
 */
#include "foDataSet_AnaliseDeCorrelacoes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"
#include "qxWinUtils.h"

namespace {

constexpr int HelpContextCorrelation = 1070;

// Makes a box without text, because its row caption and column heading are separate labels in the
// grid. Parent owns it. The start state is set here, before the box is bound to FBits.
QCheckBox* CorrOutputBox(QWidget* Parent, const char* Name, bool Checked) {
  auto* Box = new QCheckBox(Parent);
  Box->setObjectName(Name);
  Box->setChecked(Checked);
  return Box;
}

}  // namespace

// The base constructor has already made Panel1, TabSheet2, FRightColumn, btnAplicar and Help,
// which are used below without a null test.
TfoDataSet_AnaliseDeCorrelacoes::TfoDataSet_AnaliseDeCorrelacoes(QWidget* Parent) : TfoDataSet_Base_3(Parent) {
  setObjectName("foDataSet_AnaliseDeCorrelacoes");
  setWindowTitle(U(CorrelationTitle));
  btnAplicar->setText("&Aplicar");
  Help->setText("A&juda");
  PageControl1->setTabText(0, U("Correlações"));
  sbIncluiGrupo->setToolTip(U("Insere variáveis de grupo"));
  sbIncluiPeso->setToolTip(U("Insere variável selecionada como peso"));
  btnFiltro->setToolTip(U("Expressão para a seleção das observações"));

  // The four arrow buttons start disabled. lbVariaveisClick enables the two include buttons for a
  // numeric entry; lbAnalisarClick and lbFixarClick enable the remove buttons once something is
  // selected.
  sbIncluiAnalisar = SpeedButton(Panel1, "sbIncluiAnalisar", Qt::RightArrow, U("Insere variáveis para correlação"));
  sbIncluiAnalisar->setEnabled(false);
  sbExcluiAnalisar = SpeedButton(Panel1, "sbExcluiAnalisar", Qt::LeftArrow, U("Retira variáveis"));
  sbExcluiAnalisar->setEnabled(false);
  labAnalisar = Named<QLabel>("labAnalisar", U("Variáveis a Analisar:"), Panel1);
  lbAnalisar = Named<QListWidget>("lbAnalisar", Panel1);
  lbAnalisar->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbAnalisar->setToolTip(U("Variáveis para análise de correlação"));
  btnDefinir = Named<QPushButton>("btnDefinir", U("Expressão..."), Panel1);
  btnDefinir->setToolTip(U("Variável como expressão"));

  sbIncluiFixar = SpeedButton(Panel1, "sbIncluiFixar", Qt::RightArrow, U("Inclui variáveis para correlação parcial"));
  sbIncluiFixar->setEnabled(false);
  sbExcluiFixar = SpeedButton(Panel1, "sbExcluiFixar", Qt::LeftArrow, U("Retira variáveis"));
  sbExcluiFixar->setEnabled(false);
  labFixar = Named<QLabel>("labFixar", U("Variáveis a Fixar:"), Panel1);
  lbFixar = Named<QListWidget>("lbFixar", Panel1);
  lbFixar->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbFixar->setToolTip(U("Variáveis para ajustamento (correlação parcial)"));
  // The two lists side by side, so that the dialog fits a small screen (1280 x 720).
  auto* Lists = new QHBoxLayout;
  Lists->addLayout(ListSection(sbIncluiAnalisar, sbExcluiAnalisar, labAnalisar, lbAnalisar, btnDefinir), 1);
  Lists->addLayout(ListSection(sbIncluiFixar, sbExcluiFixar, labFixar, lbFixar), 1);
  // Index 0 puts the two lists above what the base class has placed in the column, and stretch 1
  // lets them take spare height.
  FRightColumn->insertLayout(0, Lists, 1);

  // The output page: one row per kind of result, a column to write and one to keep.
  auto* Page = new QVBoxLayout(TabSheet2);
  gbSaidas = Named<QGroupBox>("gbSaidas", U("Saídas"), TabSheet2);
  auto* Grid = new QGridLayout(gbSaidas);
  Grid->addWidget(new QLabel("Imprime: ", gbSaidas), 0, 1);
  Grid->addWidget(new QLabel("Armazena: ", gbSaidas), 0, 2);
  Grid->addWidget(new QLabel(U("Matriz de Correlações:"), gbSaidas), 1, 0);
  Grid->addWidget(new QLabel("Dados do Modelo:", gbSaidas), 2, 0);
  Grid->addWidget(new QLabel(U("Estatísticas Descritivas:"), gbSaidas), 3, 0);
  chbIMCorr = CorrOutputBox(gbSaidas, "chbIMCorr", true);
  chbAMCorr = CorrOutputBox(gbSaidas, "chbAMCorr", false);
  chbIDSFrame = CorrOutputBox(gbSaidas, "chbIDSFrame", false);
  chbADSFrame = CorrOutputBox(gbSaidas, "chbADSFrame", false);
  chbIMStat = CorrOutputBox(gbSaidas, "chbIMStat", true);
  chbAMStat = CorrOutputBox(gbSaidas, "chbAMStat", false);
  // Each box under the middle of its column's heading.
  QCheckBox* const Cells[3][2] = {{chbIMCorr, chbAMCorr}, {chbIDSFrame, chbADSFrame}, {chbIMStat, chbAMStat}};
  // The offsets skip the heading row and the caption column: chbAMStat, at Cells[2][1], lands in
  // grid row 3, column 2.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) Grid->addWidget(Cells[r][c], r + 1, c + 1, Qt::AlignHCenter);
  // The empty column 3 takes the spare width, which keeps the boxes close to their captions.
  Grid->setColumnStretch(3, 1);
  Page->addWidget(gbSaidas);
  Page->addStretch();
  // The position in this array fixes the option bit, b + 1: chbIDSFrame gets bit 1 and chbIMCorr,
  // at index 2, gets bit 3. The order differs from the grid, where the correlation matrix comes
  // first, so rearranging the page must not rearrange this array.
  QCheckBox* const Order[] = {chbIDSFrame, chbADSFrame, chbIMCorr, chbAMCorr, chbIMStat, chbAMStat};
  for (int b = 0; b < 6; ++b) FBits.Bind(Order[b], b + 1);
  // Runs once the six boxes are bound and carry their defaults, so the bits start with 3 and 5 set
  // (chbIMCorr and chbIMStat) and the others clear.
  FBits.Update();

  // The lambdas call virtual handlers, so an override in a derived class takes effect without
  // connecting again.
  connect(sbIncluiAnalisar, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiAnalisarClick(); }));
  connect(sbExcluiAnalisar, &QToolButton::clicked, this, GuardedSlot([this] { sbExcluiAnalisarClick(); }));
  connect(sbIncluiFixar, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiFixarClick(); }));
  connect(sbExcluiFixar, &QToolButton::clicked, this, GuardedSlot([this] { sbExcluiFixarClick(); }));
  // The selection signal, rather than a click, also covers selection by keyboard or from code.
  connect(lbAnalisar, &QListWidget::itemSelectionChanged, this, GuardedSlot([this] { lbAnalisarClick(); }));
  connect(lbFixar, &QListWidget::itemSelectionChanged, this, GuardedSlot([this] { lbFixarClick(); }));
  connect(btnDefinir, &QPushButton::clicked, this, GuardedSlot([this] { btnDefinirClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(Help, &QPushButton::clicked, this, [this] { HelpClick(); });
}

// The base handler runs first, so the states set below win over its own. The current row alone
// decides them; AddEntries tests each selected row for itself.
void TfoDataSet_AnaliseDeCorrelacoes::lbVariaveisClick() {
  TfoDataSet_Base_3::lbVariaveisClick();
  const int Row = lbVariaveis->currentRow();
  // With no current row (-1) or no data set, the buttons stay as the base handler left them.
  if (Row < 0 || !DataSet) return;
  const QString Name = lbVariaveis->item(Row)->text();
  const bool Factor = EntryIsFactor(Row);
  sbIncluiGrupo->setEnabled(Factor);
  // The name is cut to 30 characters to keep the tooltip short; a numeric entry gets an empty
  // tooltip.
  sbIncluiGrupo->setToolTip(Factor ? U("Adiciona variável < %1 > aos grupos").arg(Name.left(30)) : QString());
  sbIncluiAnalisar->setEnabled(!Factor);
  sbIncluiFixar->setEnabled(!Factor);
  btnPeso->setEnabled(!Factor);
  btnPeso->setToolTip(Factor ? QString() : "Selecionar Variável --> " + Name);
}

void TfoDataSet_AnaliseDeCorrelacoes::sbIncluiGrupoClick() {
  TfoDataSet_Base_3::sbIncluiGrupoClick();
  const int Row = lbVariaveis->currentRow();
  if (Row < 0 || !DataSet || !EntryIsFactor(Row)) return;
  const QString Name = lbVariaveis->item(Row)->text();
  // The lookup comes after the base handler, so an entry which that handler has already added is
  // not listed twice.
  if (lbGrupos->findItems(Name, Qt::MatchExactly).isEmpty()) lbGrupos->addItem(Name);
}

void TfoDataSet_AnaliseDeCorrelacoes::FormShow() {
  TfoDataSet_Base_3::FormShow();
  // Placed after the base handler, so that a position set there does not override this one.
  PlaceInside(*this, DialogArea(*this), QPoint(200, 80));
}

// Walks lbVariaveis from top to bottom, so entries are appended in list order, not in the order
// they were selected. With A, B and a factor C selected and B as the weight, A alone is added.
void TfoDataSet_AnaliseDeCorrelacoes::AddEntries(QListWidget& Target, const QListWidget& Other) {
  if (!DataSet) return;
  // Trimmed so that blanks around the name in edPeso do not hide a match with the list entry.
  const std::string Weight = TrimBlanks(edPeso->text().toStdString());
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    const QListWidgetItem* Item = lbVariaveis->item(i);
    // Level codes have no correlation; a variable is analysed, held fixed or the weight, once.
    if (!Item->isSelected() || EntryIsFactor(i) || SameTextFold(Item->text().toStdString(), Weight)) continue;
    if (!Target.findItems(Item->text(), Qt::MatchExactly).isEmpty()) continue;
    if (!Other.findItems(Item->text(), Qt::MatchExactly).isEmpty()) continue;
    Target.addItem(Item->text());
  }
}

// The two include handlers swap the receiving and the blocking list: a variable held in lbFixar
// has to be removed there before it can be analysed, and the reverse.
void TfoDataSet_AnaliseDeCorrelacoes::sbIncluiAnalisarClick() { AddEntries(*lbAnalisar, *lbFixar); }

void TfoDataSet_AnaliseDeCorrelacoes::sbIncluiFixarClick() { AddEntries(*lbFixar, *lbAnalisar); }

void TfoDataSet_AnaliseDeCorrelacoes::sbExcluiAnalisarClick() { RemoveSelectedEntries(*lbAnalisar, *sbExcluiAnalisar); }

void TfoDataSet_AnaliseDeCorrelacoes::sbExcluiFixarClick() { RemoveSelectedEntries(*lbFixar, *sbExcluiFixar); }

// Enables the remove button but never disables it here; an empty selection just clears the
// tooltip. The button is handed to RemoveSelectedEntries together with the list. lbFixarClick
// works the same way.
void TfoDataSet_AnaliseDeCorrelacoes::lbAnalisarClick() {
  const bool Any = !lbAnalisar->selectedItems().isEmpty();
  sbExcluiAnalisar->setToolTip(Any ? "Retira as variáveis selecionadas" : QString());
  if (Any) sbExcluiAnalisar->setEnabled(true);
}

void TfoDataSet_AnaliseDeCorrelacoes::lbFixarClick() {
  const bool Any = !lbFixar->selectedItems().isEmpty();
  sbExcluiFixar->setToolTip(Any ? "Retira as variáveis selecionadas" : QString());
  if (Any) sbExcluiFixar->setEnabled(true);
}

void TfoDataSet_AnaliseDeCorrelacoes::btnDefinirClick() {
  if (!DataSet) return;
  // The unique_ptr destroys the editor at the end of this method; Qt then takes it off this
  // dialog's child list, so the parent does not delete it again. It is created without a data set,
  // hence SetDataSet before exec.
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor = Create<TfoDataSet_EditorDeExpressoes>(nullptr, this);
  Editor->SetDataSet(DataSet);
  // The expression is read while the editor still exists. A blank one adds nothing; trimming
  // serves the test alone, and the entry keeps the text as the editor gave it.
  if (Editor->exec() == QDialog::Accepted && !TrimBlanks(Editor->Expression).empty())
    lbAnalisar->addItem(QString::fromStdString(Editor->Expression));
}

TqxCorrOptions TfoDataSet_AnaliseDeCorrelacoes::OptionBits() const {
  TqxCorrOptions Bits;
  // Starts at 1 because the constructor binds the boxes from bit 1; index 0 belongs to no box.
  for (std::size_t b = 1; b < Bits.size(); ++b) Bits[b] = FBits.Bit(static_cast<int>(b));
  return Bits;
}

void TfoDataSet_AnaliseDeCorrelacoes::btnAplicarClick() {
  if (!DataSet) return;
  const TqxCorrOptions Bits = OptionBits();
  // Checked before NewOutput, so a refused run leaves no empty output document. A correlation
  // needs a pair, and variables in lbFixar do not count towards it.
  if (lbAnalisar->count() < 2) {
    GetNotifier().info(CorrTooFewVariablesMessage);
    return;
  }
  TqxApplication* App = ApplicationModule();
  TqxBXML_Output* Output = App ? &App->NewOutput(CorrelationTitle) : nullptr;
  // The object arrives as a unique_ptr and must be moved on, which passes its ownership to
  // StoreObject. Capturing this is fine because the engine lives no longer than this call.
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  int Code = CorrDone;
  // Constructing the engine does the analysis; no run method follows. The fixed list comes before
  // the analysed list, and both are built by EntryTexts, so swapping them would still compile.
  const TqxCorr Engine(*DataSet, Store, Output, Bits, Code, EntryTexts(*lbFixar), EntryTexts(*lbAnalisar),
                       edPeso->text().toStdString(), edFiltro->text().toStdString(), EntryTexts(*lbGrupos), this);
  // Code starts as CorrDone. A grouping failure is the one outcome this dialog reports itself,
  // with the engine's own text.
  if (Code == CorrGroupingFailed) GetNotifier().error(Engine.ErrorMessage());
}

void TfoDataSet_AnaliseDeCorrelacoes::HelpClick() { HelpDisplayContext(HelpContextCorrelation); }
