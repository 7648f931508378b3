/*
 * Builds the frequency dialog from a table of output rows and starts one engine run for each
 * accepted Aplicar. FreqDlgRows drives the grid, the Boxes vector indexed by option bit and the
 * list of widgets that depend on the chi-square; FBits is then bound to Boxes. Table definitions
 * are composed in a modal dialog and kept as text in the read-only edTabelas. btnAplicarClick
 * checks that text together with weight and groups before the engine sees any of it.
 */
#include "foDataSet_AnaliseDeFrequencias.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_TabelasDeFrequencias.h"
#include "qxApplication.h"
#include "qxFrequencias.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"

namespace {

constexpr int HelpContextFrequencies = 1075;


// One output row of the options page. The print box has bit PrintBit and the store box the next
// one, so the PrintBit values of two rows must lie at least 2 apart: the chi-square row has 7 and
// therefore owns 7 and 8.
struct TFreqDlgRow {
  const char* Caption;
  const char* PrintName;
  int PrintBit;
  bool Checked;
  const char* StoreName;
  bool ChiDependent;
};

// The order here is the order on the page. The jump from 15 to 18 leaves room for 16, the store
// box of the association row, and for 17, the histogram box. The last row reaches bit 19, so
// FreqBitCount must be at least 19.
const TFreqDlgRow FreqDlgRows[] = {
    {"Dados:", "chbIDSFrame", 1, false, "chbADSFrame", false},
    {"Tabela de Freqüências: ", "chbITabFreq", 3, true, "chbATabFreq", false},
    {"Matriz de Freqüências:", "chbIMatFreq", 5, true, "chbAMatFreq", false},
    {"Qui-Quadrado:", "chbIQuiQuad", 7, false, "chbAQuiQuad", false},
    {"Valor Esperado: ", "chbIEsperado", 9, true, "chbAEsperado", true},
    {"Resíduos: ", "chbIResiduos", 11, true, "chbAResiduos", true},
    {"Resíduos Padronizados: ", "chbIResPadr", 13, true, "chbAResPadr", true},
    {"Estatísticas de Associação:", "chbIEstAss", 15, false, "chbAEstAss", false},
    {"Frequências por Valor", "chbIFreqByValue", 18, false, "chbAFreqByValue", false},
};

}  // namespace

TfoDataSet_AnaliseDeFrequencias::TfoDataSet_AnaliseDeFrequencias(QWidget* Parent) : TfoDataSet_Base_3(Parent) {
  setObjectName("foDataSet_AnaliseDeFrequencias");
  setWindowTitle(U("Análise de Freqüências"));
  btnAplicar->setText("&Aplicar");
  PageControl1->setTabText(0, U("Freqüências"));
  PageControl1->setTabText(1, U("Opções"));

  // The definitions come first among the chosen items.
  auto* Defs = new QVBoxLayout;
  auto* Buttons = new QHBoxLayout;
  btnDefinirTabelas = Named<QPushButton>("btnDefinirTabelas", "Definir Tabelas ...", Panel1);
  btnLimpar = Named<QPushButton>("btnLimpar", "Limpar", Panel1);
  Buttons->addWidget(btnDefinirTabelas);
  Buttons->addWidget(btnLimpar);
  Buttons->addStretch();
  edTabelas = Named<QLineEdit>("edTabelas", Panel1);
  // The user cannot type here; the text comes from the table dialog and is emptied by
  // btnLimparClick.
  edTabelas->setReadOnly(true);
  edTabelas->setToolTip(U("Tabelas a serem geradas."));
  Defs->addLayout(Buttons);
  Defs->addWidget(edTabelas);
  FRightColumn->insertLayout(0, Defs);

  // The options page: outputs at the left, chart and class intervals at the right.
  auto* Page = new QHBoxLayout(TabSheet2);
  auto* Saidas = Named<QGroupBox>("gbSaidas", U("Saídas"), TabSheet2);
  auto* Grid = new QGridLayout(Saidas);
  Grid->setVerticalSpacing(2);
  Grid->addWidget(new QLabel("Imprime: ", Saidas), 0, 1);
  Grid->addWidget(new QLabel("Armazena: ", Saidas), 0, 2);
  // One element more than there are bits, so that the bit number is the index. Must come before
  // the loop, which writes by index; slots without a box stay nullptr.
  Boxes.assign(FreqBitCount + 1, nullptr);
  int Row = 1;
  for (const TFreqDlgRow& R : FreqDlgRows) {
    auto* Label = new QLabel(U(R.Caption), Saidas);
    auto* Print = Named<QCheckBox>(R.PrintName, QString(), Saidas);
    auto* Store = Named<QCheckBox>(R.StoreName, QString(), Saidas);
    Print->setChecked(R.Checked);
    Grid->addWidget(Label, Row, 0);
    // Each box under the middle of its column's heading.
    Grid->addWidget(Print, Row, 1, Qt::AlignHCenter);
    Grid->addWidget(Store, Row, 2, Qt::AlignHCenter);
    // The expected-value row has PrintBit 9, so its boxes go to Boxes[9] and Boxes[10].
    Boxes[static_cast<std::size_t>(R.PrintBit)] = Print;
    Boxes[static_cast<std::size_t>(R.PrintBit) + 1] = Store;
    // The label goes in as well, so the whole row is greyed out. Three rows are marked, which
    // gives nine widgets.
    if (R.ChiDependent) FChiDependents.insert(FChiDependents.end(), {Label, Print, Store});
    ++Row;
  }
  // The outputs keep their natural height at the top of the page: stretched to the height of the
  // first page, their heading row took all the room and left a large empty area above the boxes.
  Page->addWidget(Saidas, 0, Qt::AlignTop);

  auto* Side = new QVBoxLayout;
  auto* Graficos = Named<QGroupBox>("gbGraficos", U("Gráficos"), TabSheet2);
  auto* GLayout = new QVBoxLayout(Graficos);
  chbHistograma = Named<QCheckBox>("chbHistograma", "Histograma", Graficos);
  chbHistograma->setChecked(true);
  GLayout->addWidget(chbHistograma);
  // The histogram box is not in FreqDlgRows and takes the bit the table leaves free.
  Boxes[17] = chbHistograma;
  Side->addWidget(Graficos);
  rgInt = Named<QGroupBox>("rgInt", U(" Intervalos de classe "), TabSheet2);
  auto* ILayout = new QVBoxLayout(rgInt);
  // The position of a caption is the number IntervalMethod returns, so the order must match the
  // engine's method numbers.
  for (const char* Caption : {"Constante - Sturges", "Constante - Raiz quadrada", "Especificar Intervalos"}) {
    auto* B = new QRadioButton(U(Caption), rgInt);
    IntervalButtons.push_back(B);
    ILayout->addWidget(B);
  }
  // Radio buttons with the same parent exclude each other, so from here on one of the three stays
  // checked.
  IntervalButtons[0]->setChecked(true);
  edInt = Named<QLineEdit>("edInt", rgInt);
  ILayout->addWidget(edInt);
  Side->addWidget(rgInt);
  Side->addStretch();
  Page->addLayout(Side, 1);

  // Done after both columns of the page are built, when every box has its slot; the null test
  // skips bits without one.
  for (int b = 1; b <= FreqBitCount; ++b)
    if (QCheckBox* Box = Boxes[static_cast<std::size_t>(b)]) FBits.Bind(Box, b);
  FBits.Update();
  // Boxes 7 and 8 print and store the chi-square. The clicked signal does not fire for setChecked,
  // so the direct call below sets the starting state: both boxes are off, and the dependent rows
  // begin disabled although their print boxes are checked.
  for (QCheckBox* Chi : {Boxes[7], Boxes[8]}) connect(Chi, &QCheckBox::clicked, this, [this] { chbQuiQuadClick(); });
  chbQuiQuadClick();

  // Choosing given limits takes the cursor straight to the field where they are typed.
  connect(IntervalButtons[2], &QRadioButton::clicked, this, [this] { edInt->setFocus(); });
  connect(btnDefinirTabelas, &QPushButton::clicked, this, GuardedSlot([this] { btnDefinirTabelasClick(); }));
  connect(btnLimpar, &QPushButton::clicked, this, GuardedSlot([this] { btnLimparClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(Help, &QPushButton::clicked, this, [this] { HelpClick(); });
}

// Either box is enough, since printing and storing both need the statistic. The bits are refreshed
// last, after the rows have their new enabled state.
void TfoDataSet_AnaliseDeFrequencias::chbQuiQuadClick() {
  const bool Chi = Boxes[7]->isChecked() || Boxes[8]->isChecked();
  for (QWidget* W : FChiDependents) W->setEnabled(Chi);
  FBits.Update();
}

int TfoDataSet_AnaliseDeFrequencias::IntervalMethod() const {
  for (std::size_t i = 0; i < IntervalButtons.size(); ++i)
    if (IntervalButtons[i]->isChecked()) return static_cast<int>(i);
  // Reached when no button is checked.
  return FreqSturges;
}

// Groups and current definitions are handed over before exec, so the dialog opens with what has
// been composed so far. Afterwards edTabelas takes what D->Tables() returns, whichever way the
// dialog was closed.
void TfoDataSet_AnaliseDeFrequencias::btnDefinirTabelasClick() {
  std::unique_ptr<TfoDataSet_TabelasDeFrequencias> D = Create<TfoDataSet_TabelasDeFrequencias>(DataSet, this);
  std::vector<std::string> Groups;
  for (int i = 0; i < lbGrupos->count(); ++i) Groups.push_back(lbGrupos->item(i)->text().toStdString());
  D->SetGroups(Groups);
  D->SetTables(edTabelas->text());
  D->exec();
  edTabelas->setText(QString::fromStdString(DelSpace1(D->Tables().toStdString())));
  // The definitions were composed without the group variables: those stay as they are now.
  sbIncluiGrupo->setEnabled(false);
  sbExcluiGrupo->setEnabled(false);
}

// Anything but Yes leaves everything as it is. Yes empties the definitions and frees the variable
// and group lists again.
void TfoDataSet_AnaliseDeFrequencias::btnLimparClick() {
  if (QMessageBox::question(this, windowTitle(),
                            U("As definições da caixa <Tabelas> serão eliminadas. Prossegue?")) != QMessageBox::Yes)
    return;
  edTabelas->clear();
  lbVariaveis->setEnabled(true);
  lbGrupos->setEnabled(true);
  // Removing a group makes sense only while there is one in the list.
  sbExcluiGrupo->setEnabled(lbGrupos->count() > 0);
  // Runs the selection handler as if the current entry had just been clicked, once the lists are
  // enabled again.
  lbVariaveisClick();
}

void TfoDataSet_AnaliseDeFrequencias::btnAplicarClick() {
  if (!DataSet) return;
  const std::string Tables = edTabelas->text().toStdString();
  const std::string Weight = edPeso->text().toStdString();
  std::vector<std::string> Groups;
  for (int i = 0; i < lbGrupos->count(); ++i) Groups.push_back(lbGrupos->item(i)->text().toStdString());
  // An empty string means the input is accepted. The check precedes the engine and its output, so
  // a refused input creates no document. One message is shown as a warning, the others as
  // information.
  if (const std::string Error = FreqInputError(Tables, Weight, Groups); !Error.empty()) {
    if (Error == FreqGroupOrWeightMessage) GetNotifier().warning(Error);
    else GetNotifier().info(Error);
    return;
  }
  TqxApplication* App = ApplicationModule();
  TqxBXML_Output* Output = nullptr;
  // The engine gets a factory instead of a document, so an output comes into being when the engine
  // asks for it. Output is captured by reference to let the lines after the run reach the same
  // document; it stays null without an application module.
  const TqxOutputFactory MakeOutput = [App, &Output]() -> TqxBXML_Output* {
    Output = App ? &App->NewOutput(FreqTitle) : nullptr;
    return Output;
  };
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  // The run takes place in the constructor. Interval text, tables, weight and filter are all
  // strings, so a wrong order would still compile. The text of edInt is passed whichever interval
  // method is chosen.
  const TqxFreq Run(*DataSet, Store, MakeOutput, FBits.Bits(), IntervalMethod(), edInt->text().toStdString(), Tables,
                    Weight, edFiltro->text().toStdString(), Groups, this);
  // The help link is added after the results, and only when the engine reports that it ran.
  if (Run.Ran()) WriteHelpLink(Output, "Veja mais detalhes sobre Análise de Frequências", "Ajuda\\Frequencia\\Conceitos Gerais.htm");
}

void TfoDataSet_AnaliseDeFrequencias::HelpClick() { HelpDisplayContext(HelpContextFrequencies); }
