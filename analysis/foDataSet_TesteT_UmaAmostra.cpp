/*
 * Lets the user pick variables and settings for a one-sample t test and runs it, and supplies the
 * box builders and input readers that the two t-test dialogs share. Entries gather in lbAnalisar,
 * either taken from the variable list or typed as assignments. Applying reads the fields, splits
 * the data by group, finds the response columns, makes the output document and hands everything to
 * TqxOneSample. The order matters: a refused input returns or throws before NewOutput, so it
 * leaves no empty document behind.
 */
#include "foDataSet_TesteT_UmaAmostra.h"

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
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"
#include "qxTesteT.h"
#include "qxVec.h"

namespace {

constexpr int HelpContextOneSample = 1095;



}  // namespace

// Buttons must come in empty: the position of a button in it is the kind number that TTestChosen
// later returns, and the default is set by indexing from the start.
QGroupBox* TTestKindBox(QWidget* Parent, std::vector<QRadioButton*>& Buttons) {
  auto* Box = new QGroupBox(U(" Tipo "), Parent);
  Box->setObjectName("rg_Tipo");
  auto* L = new QVBoxLayout(Box);
  // The order of the captions fixes the kind numbers 0, 1 and 2, so a new or moved caption changes
  // what the engine is told.
  for (const char* Caption : {"Unilateral à Esquerda", "Unilateral à Direita", "Bilateral"}) {
    auto* B = new QRadioButton(U(Caption), Box);
    Buttons.push_back(B);
    L->addWidget(B);
  }
  Buttons[TTestTwoSided]->setChecked(true);
  return Box;
}

// The check boxes belong to the returned box through Qt parentage; the four references merely give
// the dialog access to them.
QGroupBox* TTestOutputBox(QWidget* Parent, QCheckBox*& PrintTest, QCheckBox*& StoreTest, QCheckBox*& PrintData,
                          QCheckBox*& StoreData) {
  auto* Box = new QGroupBox(U(" Saída "), Parent);
  Box->setObjectName("gbSaida");
  auto* Out = new QGridLayout(Box);
  auto Check = [Box](const char* Name, const char* Text) {
    auto* C = new QCheckBox(Text, Box);
    C->setObjectName(Name);
    return C;
  };
  PrintTest = Check("cb_ImpTeste", "Imprime");
  PrintTest->setChecked(true);
  StoreTest = Check("cb_SalvaTeste", "Armazena");
  PrintData = Check("cb_ImpDados", "Imprime");
  StoreData = Check("cb_SalvaDados", "Armazena");
  Out->addWidget(new QLabel(U("Estatísticas"), Box), 0, 0);
  Out->addWidget(PrintTest, 0, 1);
  Out->addWidget(StoreTest, 0, 2);
  Out->addWidget(new QLabel("Dados:", Box), 1, 0);
  Out->addWidget(PrintData, 1, 1);
  Out->addWidget(StoreData, 1, 2);
  // The rows keep to the top when the box is taller than they need.
  Out->setRowStretch(2, 1);
  return Box;
}

// Radio buttons under one parent exclude each other, so the first checked one is the choice. An
// empty list also gives Otherwise.
int TTestChosen(const std::vector<QRadioButton*>& Buttons, int Otherwise) {
  for (std::size_t i = 0; i < Buttons.size(); ++i)
    if (Buttons[i]->isChecked()) return static_cast<int>(i);
  return Otherwise;
}

// The result runs parallel to Entries, duplicates included, so position i in both means the same
// response. For "X := Y" the column looked up is X, trimmed of the blank before the sign.
std::vector<int> TTestColumns(const TqxDataSet& First, const std::vector<std::string>& Entries) {
  std::vector<int> Cols;
  for (const std::string& E : Entries) {
    const std::string Target = TrimBlanks(AssignTarget(E));
    const int Col = First.GetStruct().IndexOf(Target);
    // Columns count from 1 here, so index 0 is refused along with a name that is not found.
    if (Col < 1) throw Exception("Variável < " + Target + " > Desconhecida");
    Cols.push_back(Col);
  }
  return Cols;
}

// StrToValue reports trouble through the missing value, so a text that itself reads as missing is
// refused too.
double TTestReadNumber(const std::string& Text) {
  const double X = StrToValue(Text);
  if (IsMissValue(X)) throw EConvertError("\"" + Text + "\" não é um número válido");
  return X;
}

std::vector<double> TTestReadHypotheses(const std::string& Text) {
  std::vector<double> H;
  const std::unique_ptr<TqxDFVec> V = StrToDFVec(Text);
  // No vector means no values were given, which the caller accepts as an empty list.
  if (!V) return H;
  for (int i = 1; i <= V->GetLen(); ++i) {
    // One bad token refuses the whole list; skipping it would shift the later values onto the
    // wrong responses.
    if (IsMissValue(V->Get(i))) throw EConvertError("\"" + Text + "\" não é uma lista de números válida");
    H.push_back(V->Get(i));
  }
  return H;
}

TfoDataSet_TesteT_UmaAmostra::TfoDataSet_TesteT_UmaAmostra(QWidget* Parent) : TfoDataSet_Base_3(Parent) {
  setObjectName("foDataSet_TesteT_UmaAmostra");
  setWindowTitle(U("Uma Média"));
  PageControl1->setTabText(0, U("Variáveis"));
  btnAplicar->setText("&Aplicar");
  sbIncluiAnalisar = SpeedButton(Panel1, "sbIncluiAnalisar", Qt::RightArrow, U("Inclui variáveis a analisar"));
  sbIncluiAnalisar->setEnabled(false);
  sbExcluiAnalisar = SpeedButton(Panel1, "sbExcluiAnalisar", Qt::LeftArrow, QString());
  sbExcluiAnalisar->setEnabled(false);
  labAnalisar = Named<QLabel>("labAnalisar", U("Variáveis a Analisar:"), Panel1);
  lbAnalisar = Named<QListWidget>("lbAnalisar", Panel1);
  lbAnalisar->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnDefinir = Named<QPushButton>("btnDefinir", U("Expressão..."), Panel1);
  // Position 0 puts this section above whatever the base class has already placed in the right
  // column.
  FRightColumn->insertLayout(0, ListSection(sbIncluiAnalisar, sbExcluiAnalisar, labAnalisar, lbAnalisar, btnDefinir), 1);

  auto* Page = new QHBoxLayout(TabSheet2);
  auto* Left = new QVBoxLayout;
  auto* Form = new QFormLayout;
  ed_Alfa = Named<QLineEdit>("ed_Alfa", "0.05", TabSheet2);
  ed_ValorHip = Named<QLineEdit>("ed_ValorHip", "0", TabSheet2);
  Form->addRow("Alfa:", ed_Alfa);
  Form->addRow(U("Valor da Hipótese:"), ed_ValorHip);
  Left->addLayout(Form);
  rg_Tipo = TTestKindBox(TabSheet2, KindButtons);
  Left->addWidget(rg_Tipo);
  Left->addStretch();
  Page->addLayout(Left);
  Page->addWidget(TTestOutputBox(TabSheet2, cb_ImpTeste, cb_SalvaTeste, cb_ImpDados, cb_SalvaDados), 1);

  // Handlers that may throw go through GuardedSlot, because an exception must not escape from a
  // slot into the Qt event loop.
  connect(sbIncluiAnalisar, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiAnalisarClick(); }));
  connect(sbExcluiAnalisar, &QToolButton::clicked, this, [this] { RemoveSelectedEntries(*lbAnalisar, *sbExcluiAnalisar); });
  connect(btnDefinir, &QPushButton::clicked, this, GuardedSlot([this] { btnDefinirClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(Help, &QPushButton::clicked, this, [this] { HelpClick(); });
}

int TfoDataSet_TesteT_UmaAmostra::Kind() const { return TTestChosen(KindButtons, TTestTwoSided); }

// The base handler runs first, then the type of the current entry decides: a factor can be neither
// analysed nor used as a weight, so both buttons go off for it.
void TfoDataSet_TesteT_UmaAmostra::lbVariaveisClick() {
  TfoDataSet_Base_3::lbVariaveisClick();
  const int Row = lbVariaveis->currentRow();
  if (Row < 0 || !DataSet) return;
  const bool Numeric = !EntryIsFactor(Row);
  sbIncluiAnalisar->setEnabled(Numeric);
  btnPeso->setEnabled(Numeric);
}

void TfoDataSet_TesteT_UmaAmostra::sbIncluiAnalisarClick() {
  if (!DataSet) return;
  AddChosenEntries(*lbAnalisar, false);
  // Follows the list itself rather than the last action, so the button stays on when nothing new
  // was added but entries remain.
  sbExcluiAnalisar->setEnabled(lbAnalisar->count() > 0);
}

void TfoDataSet_TesteT_UmaAmostra::btnDefinirClick() {
  // A false result leaves the button as it was, since earlier entries may still be in the list.
  if (AddAssignmentInto(*lbAnalisar, "Uma expressão deve ser do tipo X:=Y")) sbExcluiAnalisar->setEnabled(true);
}

void TfoDataSet_TesteT_UmaAmostra::btnAplicarClick() {
  if (!DataSet) return;
  const std::vector<std::string> Entries = EntryTexts(*lbAnalisar), Groups = EntryTexts(*lbGrupos);
  if (Entries.empty()) {
    GetNotifier().info(TTestNoEntriesMessage);
    return;
  }
  // Everything is read and checked before the output document is made.
  const double Alpha = TTestReadNumber(ed_Alfa->text().toStdString());
  std::vector<double> Hyp = TTestReadHypotheses(ed_ValorHip->text().toStdString());
  // Either no hypotheses or at least one per entry: with three entries, two values stop here,
  // while none, three or more go on.
  if (!Hyp.empty() && Hyp.size() < Entries.size()) {
    GetNotifier().info(TTestFewHypothesesMessage);
    return;
  }
  const std::string Weight = edPeso->text().toStdString();
  const bool Weighted = !TrimBlanks(Weight).empty();
  std::vector<std::string> Lines = Entries;
  // The weight goes in last, after all the responses, because its column is later taken to be the
  // last one of the data set.
  if (Weighted) Lines.push_back(Weight);
  const std::string Filter = edFiltro->text().toStdString();
  // List is declared before the engine and so outlives it; First below also refers into it.
  TqxGroupDataSets List(PrepareGroupedDataSets(Lines, Groups, Filter, *DataSet, nullptr, TqxStoreValues::No));
  if (List.Count() == 0) {
    GetNotifier().info(TTestNoRowsMessage);
    return;
  }
  const TqxDataSet& First = *List.Item(0);
  // The columns are looked up in the first group alone and used for every group, which relies on
  // all the group sets having the same layout.
  const std::vector<int> Responses = TTestColumns(First, Entries);

  TqxApplication* App = ApplicationModule();
  // Without an application module there is no output document: the header is skipped and the
  // engine receives a null pointer.
  TqxBXML_Output* Output = App ? &App->NewOutput(OneSampleTitle) : nullptr;
  if (Output) {
    std::vector<TqxHeaderItem> Items{{"Conjunto de Dados:", DataSetHeaderText(*DataSet)}};
    if (!TrimBlanks(Filter).empty()) Items.push_back({"Filtro:", Filter});
    if (!Groups.empty()) Items.push_back({"Variáveis de Grupo:", CommaListText(Groups)});
    Items.push_back({"Resposta(s):", CommaListText(Entries)});
    if (Weighted) Items.push_back({"Ponderação pela variável:", Weight});
    WriteAnalysisHeader(*Output, Items);
  }
  // Ownership of each stored object moves on to StoreObject of this dialog.
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  // A weight column of -1 stands for an unweighted test; otherwise the last column is the weight,
  // as arranged when Lines was built.
  TqxOneSample Engine(List, Store, Output, Weighted ? First.GetNCols() : -1, Responses, this);
  // The four choices have to be set before Execute, which does the work.
  Engine.PrintTest = cb_ImpTeste->isChecked();
  Engine.StoreTest = cb_SalvaTeste->isChecked();
  Engine.PrintData = cb_ImpDados->isChecked();
  Engine.StoreData = cb_SalvaDados->isChecked();
  Engine.Execute(Hyp, Kind(), Alpha);
}

void TfoDataSet_TesteT_UmaAmostra::HelpClick() { HelpDisplayContext(HelpContextOneSample); }
