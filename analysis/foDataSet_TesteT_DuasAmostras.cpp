/*
 * Sets up and runs a comparison of two means, by t test, permutation or bootstrap. Clicks in the
 * variable list open the way to either the response list or the factor list, and Aplicar is
 * enabled once both hold something. btnAplicarClick then works in a fixed order: read and check
 * the numbers, split the data into groups, open the output document with its header, and hand all
 * this to a TqxTwoSample engine. Input problems found on the way end the run with a message before
 * a document exists.
 */
#include "foDataSet_TesteT_DuasAmostras.h"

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
#include "foDataSet_TesteT_UmaAmostra.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGlibText.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"
#include "qxTesteT.h"

namespace {

constexpr int HelpContextTwoSamples = 1096;

}  // namespace

TfoDataSet_TesteT_DuasAmostras::TfoDataSet_TesteT_DuasAmostras(QWidget* Parent) : TfoDataSet_Base_3(Parent) {
  setObjectName("foDataSet_TesteT_DuasAmostras");
  setWindowTitle(U("Duas Médias"));
  PageControl1->setTabText(0, U("Variáveis"));
  btnAplicar->setText("&Aplicar");
  btnAplicar->setEnabled(false);

  sbIncluiResposta = SpeedButton(Panel1, "sbIncluiResposta", Qt::RightArrow, U("Inclui variáveis resposta"));
  sbExcluiResposta = SpeedButton(Panel1, "sbExcluiResposta", Qt::LeftArrow, QString());
  lbvResposta = Named<QListWidget>("lbvResposta", Panel1);
  lbvResposta->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnDefinir = Named<QPushButton>("btnDefinir", U("Expressão..."), Panel1);
  sbIncluiFator = SpeedButton(Panel1, "sbIncluiFator", Qt::RightArrow, U("Inclui fatores"));
  sbExcluiFator = SpeedButton(Panel1, "sbExcluiFator", Qt::LeftArrow, QString());
  lbFatores = Named<QListWidget>("lbFatores", Panel1);
  lbFatores->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (QToolButton* B : {sbIncluiResposta, sbExcluiResposta, sbIncluiFator, sbExcluiFator}) B->setEnabled(false);
  // Both sections are inserted at index 0, so the one inserted last, the responses, ends up above
  // the factors.
  FRightColumn->insertLayout(0, ListSection(sbIncluiFator, sbExcluiFator, new QLabel("Fatores:", Panel1), lbFatores), 1);
  FRightColumn->insertLayout(0, ListSection(sbIncluiResposta, sbExcluiResposta, new QLabel("Var. Resposta:", Panel1),
                                            lbvResposta, btnDefinir), 1);

  auto* Page = new QHBoxLayout(TabSheet2);
  auto* Left = new QVBoxLayout;
  auto* Info = Named<QGroupBox>("gbInformacoes", U(" Informações Gerais "), TabSheet2);
  auto* Form = new QFormLayout(Info);
  ed_Alfa = Named<QLineEdit>("ed_Alfa", "0.05", Info);
  ed_ValorHip = Named<QLineEdit>("ed_ValorHip", Info);
  Form->addRow("Alfa:", ed_Alfa);
  Form->addRow(U("Valor da Hipótese:"), ed_ValorHip);
  Left->addWidget(Info);
  rg_Tipo = TTestKindBox(TabSheet2, KindButtons);
  Left->addWidget(rg_Tipo);
  Left->addStretch();
  Page->addLayout(Left);

  auto* Right = new QVBoxLayout;
  rgTest = Named<QGroupBox>("rgTest", U(" Testes "), TabSheet2);
  auto* TL = new QVBoxLayout(rgTest);
  // The order of the captions matters: Test() works from TestButtons, and btnAplicarClick treats 0
  // as the t test and 1 as the permutation test, which leaves the last for bootstrap.
  for (const char* Caption : {"Teste t", "Teste de Permutação", "Bootstrap"}) {
    auto* B = new QRadioButton(U(Caption), rgTest);
    TestButtons.push_back(B);
    TL->addWidget(B);
  }
  TestButtons[0]->setChecked(true);
  auto* RepRow = new QFormLayout;
  ed_Rep = Named<QLineEdit>("ed_Rep", "5000", rgTest);
  RepRow->addRow(U("Num. de Repetições"), ed_Rep);
  TL->addLayout(RepRow);
  Right->addWidget(rgTest);
  Right->addWidget(TTestOutputBox(TabSheet2, cb_ImpTeste, cb_SalvaTeste, cb_ImpDados, cb_SalvaDados));
  Right->addStretch();
  Page->addLayout(Right, 1);

  connect(sbIncluiResposta, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiRespostaClick(); }));
  // Removing entries can empty the list, so the Aplicar button is judged again afterwards; the
  // factor list below does the same.
  connect(sbExcluiResposta, &QToolButton::clicked, this, [this] {
    RemoveSelectedEntries(*lbvResposta, *sbExcluiResposta);
    UpdateApplyButton();
  });
  connect(sbIncluiFator, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiFatorClick(); }));
  connect(sbExcluiFator, &QToolButton::clicked, this, [this] {
    RemoveSelectedEntries(*lbFatores, *sbExcluiFator);
    UpdateApplyButton();
  });
  connect(btnDefinir, &QPushButton::clicked, this, GuardedSlot([this] { btnDefinirClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(Help, &QPushButton::clicked, this, [this] { HelpClick(); });
}

int TfoDataSet_TesteT_DuasAmostras::Kind() const { return TTestChosen(KindButtons, TTestTwoSided); }

int TfoDataSet_TesteT_DuasAmostras::Test() const { return TTestChosen(TestButtons, 0); }

void TfoDataSet_TesteT_DuasAmostras::UpdateApplyButton() {
  btnAplicar->setEnabled(lbvResposta->count() > 0 && lbFatores->count() > 0);
}

void TfoDataSet_TesteT_DuasAmostras::lbVariaveisClick() {
  TfoDataSet_Base_3::lbVariaveisClick();
  const int Row = lbVariaveis->currentRow();
  if (Row < 0 || !DataSet) return;
  // Factors may only go to the factor list, other variables only to the responses or the weight,
  // so exactly one of the two include buttons is enabled. Without a current row or a data set the
  // buttons keep their state.
  const bool Factor = EntryIsFactor(Row);
  sbIncluiResposta->setEnabled(!Factor);
  btnPeso->setEnabled(!Factor);
  sbIncluiFator->setEnabled(Factor);
}

void TfoDataSet_TesteT_DuasAmostras::sbIncluiRespostaClick() {
  AddChosenEntries(*lbvResposta, false);
  sbExcluiResposta->setEnabled(lbvResposta->count() > 0);
  UpdateApplyButton();
}

void TfoDataSet_TesteT_DuasAmostras::sbIncluiFatorClick() {
  AddChosenEntries(*lbFatores, true);
  sbExcluiFator->setEnabled(lbFatores->count() > 0);
  UpdateApplyButton();
}

void TfoDataSet_TesteT_DuasAmostras::btnDefinirClick() {
  // A false result means no assignment was added, so the buttons stay as they are; otherwise the
  // list has an entry and the exclude button can be enabled without counting.
  if (!AddAssignmentInto(*lbvResposta, "Uma expressão deve ser do tipo X:=Y")) return;
  sbExcluiResposta->setEnabled(true);
  UpdateApplyButton();
}

void TfoDataSet_TesteT_DuasAmostras::btnAplicarClick() {
  if (!DataSet) return;
  const std::vector<std::string> Responses = EntryTexts(*lbvResposta), Factors = EntryTexts(*lbFatores),
                                 Groups = EntryTexts(*lbGrupos);
  if (Responses.empty() || Factors.empty()) return;
  // Everything is read and checked before the output document is made.
  const int Test = this->Test();
  const double Alpha = TTestReadNumber(ed_Alfa->text().toStdString());
  std::vector<double> Hyp = TTestReadHypotheses(ed_ValorHip->text().toStdString());
  // An empty box is accepted and passes an empty list on. Otherwise each response needs its own
  // value: three responses with two values stop here, while four values go through.
  if (!Hyp.empty() && Hyp.size() < Responses.size()) {
    GetNotifier().info(TTestFewHypothesesMessage);
    return;
  }
  int Repetitions = 0;
  if (Test != 0) {
    const double R = TTestReadNumber(ed_Rep->text().toStdString());
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too. The
    // range is tested first, so the cast sees only numbers within the limits; a fraction such as
    // 1000.5 then differs from its cast, 1000, and is refused.
    if (!(R >= TTestMinRepetitions && R <= TTestMaxRepetitions) || R != static_cast<int>(R)) {
      GetNotifier().info(TTestRepetitionsMessage);
      return;
    }
    Repetitions = static_cast<int>(R);
  }
  const std::string Weight = edPeso->text().toStdString();
  // The weight takes part in the t test only. With a resampling test a filled weight box is
  // ignored: it is neither loaded as a column nor named in the header.
  const bool Weighted = Test == 0 && !TrimBlanks(Weight).empty();
  std::vector<std::string> Lines = Factors;
  Lines.insert(Lines.end(), Responses.begin(), Responses.end());
  // The weight must stay the last name in this list, because its column is later given to the
  // engine as the number of columns.
  if (Weighted) Lines.push_back(Weight);
  const std::string Filter = edFiltro->text().toStdString();
  TqxGroupDataSets List(PrepareGroupedDataSets(Lines, Groups, Filter, *DataSet, nullptr, TqxStoreValues::No));
  // This test has to precede Item(0), which needs at least one group.
  if (List.Count() == 0) {
    GetNotifier().info(TTestNoRowsMessage);
    return;
  }
  const TqxDataSet& First = *List.Item(0);
  // Column numbers are looked up once, in the first group's data set, and passed to the engine for
  // the whole list.
  const std::vector<int> FactorCols = TTestColumns(First, Factors), ResponseCols = TTestColumns(First, Responses);

  TqxApplication* App = ApplicationModule();
  // Without an application the pointer stays null, the header is skipped and the engine receives
  // the null pointer.
  TqxBXML_Output* Output = App ? &App->NewOutput(TwoSampleTitle) : nullptr;
  if (Output) {
    std::vector<TqxHeaderItem> Items{{"Conjunto de Dados:", DataSetHeaderText(*DataSet)}};
    if (!TrimBlanks(Filter).empty()) Items.push_back({"Filtro:", Filter});
    if (!Groups.empty()) Items.push_back({"Variáveis de Grupo:", CommaListText(Groups)});
    Items.push_back({"Fator(es):", CommaListText(Factors)});
    Items.push_back({"Resposta(s):", CommaListText(Responses)});
    if (Weighted) Items.push_back({"Ponderação pela variável:", Weight});
    WriteAnalysisHeader(*Output, Items);
  }
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  // The weight column is the last one, or -1 when unweighted. List and Store are declared before
  // the engine and so are destroyed after it.
  TqxTwoSample Engine(List, Store, Output, Weighted ? First.GetNCols() : -1, ResponseCols, FactorCols, this);
  Engine.PrintTest = cb_ImpTeste->isChecked();
  Engine.StoreTest = cb_SalvaTeste->isChecked();
  Engine.PrintData = cb_ImpDados->isChecked();
  Engine.StoreData = cb_SalvaDados->isChecked();
  // Repetitions stays 0 for the t test and is passed only to the resampling call, whose third
  // argument is true for permutation and false for bootstrap.
  if (Test == 0) Engine.Execute(Hyp, Kind(), Alpha);
  else Engine.ResamplingTest(Hyp, Kind(), Test == 1, Repetitions, Alpha);
}

void TfoDataSet_TesteT_DuasAmostras::HelpClick() { HelpDisplayContext(HelpContextTwoSamples); }
