/*
 * Lets the user choose variables, groups, filter, weight and statistics, then runs the descriptive
 * engine on the open data set. The constructor adds an entry list and a second page to the widgets
 * of the base dialog and connects the handlers. Between clicks the controls themselves hold all
 * the choices; Options() reads them into one plain structure when Aplicar is pressed. That
 * structure has to pass DescriptiveOptionsError before ComputeDescriptiveStats sees it, together
 * with an output document if one is needed and a callback that receives the objects to store.
 */
#include "foDataSet_EstatisticaDescritiva.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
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

constexpr int HelpContextDescriptive = 1080;


// A group box of the family's check boxes in Columns columns, filled down each column in
// creation order.
QGroupBox* StatBoxes(QWidget* Parent, const char* Name, const char* Title, const TqxStatBox* Boxes, int Count,
                     int Columns, std::vector<QCheckBox*>& Out) {
  auto* Group = new QGroupBox(U(Title), Parent);
  Group->setObjectName(Name);
  auto* Grid = new QGridLayout(Group);
  Grid->setVerticalSpacing(2);
  // Rounds up, so the last column may be shorter: 7 boxes in 2 columns give (7 + 1) / 2 = 4 rows,
  // and box k = 5 lands in row 5 % 4 = 1 of column 5 / 4 = 1. With no boxes Rows is 0, but the
  // loop that divides by it does not run.
  const int Rows = (Count + Columns - 1) / Columns;
  for (int k = 0; k < Count; ++k) {
    auto* Box = new QCheckBox(U(Boxes[k].Caption), Group);
    Box->setObjectName(Boxes[k].Name);
    // The code travels with the widget, so Options() can read it back without the table or the
    // box's position.
    Box->setProperty("Tag", Boxes[k].Code);
    Box->setChecked(Boxes[k].Checked);
    Grid->addWidget(Box, k % Rows, k / Rows);
    // Out only lists the boxes; Group, as their Qt parent, owns them.
    Out.push_back(Box);
  }
  return Group;
}

QCheckBox* OutputBox(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Box = new QCheckBox(Caption, Parent);
  Box->setObjectName(Name);
  return Box;
}

}  // namespace

// Panel1, FRightColumn, TabSheet2, btnAplicar and Help are used here without being created, so the
// base constructor must have built them before this body runs.
TfoDataSet_EstatisticaDescritiva::TfoDataSet_EstatisticaDescritiva(QWidget* Parent) : TfoDataSet_Base_3(Parent) {
  setObjectName("foDataSet_EstatisticaDescritiva");
  setWindowTitle(U(DescriptiveTitle));
  btnAplicar->setText("&Aplicar");
  PageControl1->setTabText(0, U("Variáveis"));
  PageControl1->setTabText(1, U("Estatísticas"));

  // The variables to analyse come first among the chosen lists.
  sbIncluiAnalisar = SpeedButton(Panel1, "sbIncluiAnalisar", Qt::RightArrow, U("Inclui variáveis a analisar"));
  // Stays off until lbVariaveisClick finds a numeric column under the cursor; the remove button
  // below waits for a first entry instead.
  sbIncluiAnalisar->setEnabled(false);
  sbExcluiAnalisar = SpeedButton(Panel1, "sbExcluiAnalisar", Qt::LeftArrow, QString());
  sbExcluiAnalisar->setEnabled(false);
  labAnalisar = Named<QLabel>("labAnalisar", U("Variáveis a Analisar:"), Panel1);
  lbAnalisar = Named<QListWidget>("lbAnalisar", Panel1);
  lbAnalisar->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbAnalisar->setToolTip(U("Variáveis para obtenção de estatísticas descritivas"));
  btnDefinir = Named<QPushButton>("btnDefinir", U("Expressão..."), Panel1);
  btnDefinir->setToolTip(U("Define nova variável por uma expressão"));
  // Index 0 puts this section above whatever the column already holds.
  FRightColumn->insertLayout(0, ListSection(sbIncluiAnalisar, sbExcluiAnalisar, labAnalisar, lbAnalisar, btnDefinir), 1);

  // The page of statistics and output choices: the family and the output side by side, then the
  // two families one above the other, so that the dialog fits a small screen (1280 x 720).
  auto* Page = new QVBoxLayout(TabSheet2);
  auto* Top = new QHBoxLayout;
  auto* Family = new QVBoxLayout;
  RB_Posicao = Named<QRadioButton>("RB_Posicao", U("Medidas de Posição e Dispersão"), TabSheet2);
  // Set before the toggled signal is connected, because FamilyChanged uses the two group boxes,
  // which are still null at this point.
  RB_Posicao->setChecked(true);
  // Both radio buttons share the parent TabSheet2, which is what makes Qt keep them mutually
  // exclusive.
  RB_Ordem = Named<QRadioButton>("RB_Ordem", "Percentis", TabSheet2);
  Family->addWidget(RB_Posicao);
  Family->addWidget(RB_Ordem);
  Family->addStretch();
  Top->addLayout(Family);

  gbSaida = Named<QGroupBox>("gbSaida", U(" Saída "), TabSheet2);
  auto* Out = new QGridLayout(gbSaida);
  chbIEstat = OutputBox(gbSaida, "chbIEstat", "Imprime");
  chbIEstat->setChecked(true);
  chbAEstat = OutputBox(gbSaida, "chbAEstat", "Armazena");
  chbIMFrame = OutputBox(gbSaida, "chbIMFrame", "Imprime");
  chbAMFrame = OutputBox(gbSaida, "chbAMFrame", "Armazena");
  Out->addWidget(new QLabel(U("Estatísticas"), gbSaida), 0, 0);
  Out->addWidget(chbIEstat, 0, 1);
  Out->addWidget(chbAEstat, 0, 2);
  Out->addWidget(new QLabel("Dados:", gbSaida), 1, 0);
  Out->addWidget(chbIMFrame, 1, 1);
  Out->addWidget(chbAMFrame, 1, 2);
  Out->setColumnStretch(3, 1);
  Top->addWidget(gbSaida, 1);
  Page->addLayout(Top);

  gbPosicao = StatBoxes(TabSheet2, "gbPosicao", " Posição e Dispersão ", DescPositionBoxes, DescPositionBoxCount, 2,
                        PositionBoxes);
  gbOrdem = StatBoxes(TabSheet2, "gbOrdem", " Percentis ", DescPercentileBoxes, DescPercentileBoxCount, 3,
                      PercentileBoxes);
  Page->addWidget(gbPosicao);
  Page->addWidget(gbOrdem);
  Page->addStretch();
  // The initial setChecked reached no slot, so the starting state is set by hand: position boxes
  // enabled, percentile boxes disabled.
  FamilyChanged();

  connect(sbIncluiAnalisar, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiAnalisarClick(); }));
  connect(sbExcluiAnalisar, &QToolButton::clicked, this, GuardedSlot([this] { sbExcluiAnalisarClick(); }));
  connect(btnDefinir, &QPushButton::clicked, this, GuardedSlot([this] { btnDefinirClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(Help, &QPushButton::clicked, this, [this] { HelpClick(); });
  // One connection is enough: the buttons exclude each other, so choosing either one toggles
  // RB_Posicao.
  connect(RB_Posicao, &QRadioButton::toggled, this, [this] { FamilyChanged(); });
}

// Disabling a group box blocks its children but keeps their check marks, so the choices in one
// family survive a visit to the other.
void TfoDataSet_EstatisticaDescritiva::FamilyChanged() {
  // Only the chosen family's boxes count: the other family is shown disabled.
  gbPosicao->setEnabled(RB_Posicao->isChecked());
  gbOrdem->setEnabled(!RB_Posicao->isChecked());
}

void TfoDataSet_EstatisticaDescritiva::lbVariaveisClick() {
  // The base goes first, so that the enabling below has the last word on the weight button.
  TfoDataSet_Base_3::lbVariaveisClick();
  const int Row = lbVariaveis->currentRow();
  // The row is -1 when the list has no current item; both buttons then stay as the base left them.
  if (Row < 0 || !DataSet) return;
  const bool Numeric = !EntryIsFactor(Row);
  sbIncluiAnalisar->setEnabled(Numeric);
  btnPeso->setEnabled(Numeric);
}

void TfoDataSet_EstatisticaDescritiva::FormShow() {
  TfoDataSet_Base_3::FormShow();
  // Near the top left of the main window, and wholly inside it.
  PlaceInside(*this, DialogArea(*this), QPoint(200, 80));
}

void TfoDataSet_EstatisticaDescritiva::sbIncluiAnalisarClick() {
  if (!DataSet) return;
  AddChosenEntries(*lbAnalisar, false);   // factors have no descriptive statistics
  sbExcluiAnalisar->setEnabled(true);
}

void TfoDataSet_EstatisticaDescritiva::sbExcluiAnalisarClick() { RemoveSelectedEntries(*lbAnalisar, *sbExcluiAnalisar); }

void TfoDataSet_EstatisticaDescritiva::btnDefinirClick() {
  // A false result leaves the remove button in its present state.
  if (AddAssignmentInto(*lbAnalisar, "Uma expressão deve possuir o seguinte formato: X := Y"))
    sbExcluiAnalisar->setEnabled(true);
}

// Copies the controls without judging them: the filter and weight go over as typed, and the
// checking is left to DescriptiveOptionsError.
TqxDescriptiveOptions TfoDataSet_EstatisticaDescritiva::Options() const {
  TqxDescriptiveOptions O;
  O.Entries = EntryTexts(*lbAnalisar);
  O.Groups = EntryTexts(*lbGrupos);
  O.Filter = edFiltro->text().toStdString();
  O.Weight = edPeso->text().toStdString();
  O.Family = RB_Posicao->isChecked() ? TqxDescFamily::Position : TqxDescFamily::Percentiles;
  // Walks the boxes in creation order, so the codes follow the order of the table and not the
  // order of the clicks. Marks left in the disabled family are not read.
  for (const QCheckBox* Box : O.Family == TqxDescFamily::Position ? PositionBoxes : PercentileBoxes)
    if (Box->isChecked()) O.Codes.push_back(Box->property("Tag").toInt());
  O.PrintData = chbIMFrame->isChecked();
  O.StoreData = chbAMFrame->isChecked();
  O.PrintStats = chbIEstat->isChecked();
  O.StoreStats = chbAEstat->isChecked();
  return O;
}

void TfoDataSet_EstatisticaDescritiva::btnAplicarClick() {
  if (!DataSet) return;
  const TqxDescriptiveOptions O = Options();
  // An empty text means the options are valid. The check comes before NewOutput, so a refused
  // request leaves no empty document behind.
  if (const std::string Error = DescriptiveOptionsError(O); !Error.empty()) {
    GetNotifier().info(Error);
    return;
  }
  TqxApplication* App = ApplicationModule();
  // The condition groups as (App && DescriptiveNeedsOutput(O)), so Output is null both without an
  // application and when the options call for no document.
  TqxBXML_Output* Output = App && DescriptiveNeedsOutput(O) ? &App->NewOutput(DescriptiveTitle) : nullptr;
  // Ownership of each object moves through the callback into StoreObject. The lambda holds this
  // dialog's pointer, so it must not be called after the dialog is gone.
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  ComputeDescriptiveStats(*DataSet, O, Output, Store, this);
}

void TfoDataSet_EstatisticaDescritiva::HelpClick() { HelpDisplayContext(HelpContextDescriptive); }
