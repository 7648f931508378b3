/*
 * Drives the correlation dialog with simulated mouse clicks on the mtcars data and checks its
 * controls, its variable lists and the objects an analysis leaves in the application. The fixture
 * registers and selects the data set, and a test then opens the dialog on it, moves variables from
 * the source list into the analysis, fixed and group lists, and presses Aplicar. Results are read
 * back from the output, matrix and data set folders of the tree, and messages from the recorded
 * notices. A modal dialog needs its handler installed before the click or action that opens it.
 */
#include "foDataSet_AnaliseDeCorrelacoes.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../editing/EditingTestSupport.h"
#include "AnalysisTestSupport.h"
#include "MtcarsData.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxDescricoes.h"
#include "qxObjectNodes.h"

using namespace qxfix;

namespace {

// Hands the data set over to the application, so Cars is a plain pointer to something the
// application holds; SetUp reads it back through the selection, and a fatal failure there keeps
// the test body from running.
class CorrDialog : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    auto D = Mtcars();
    // A factor with a name longer than a hint shows.
    auto Long = std::make_unique<TqxQualitative>("fator_de_nome_muito_comprido_demais", "", 8);
    Long->AddLevel("u");
    D->AppendCol(std::move(Long));
    CarsItem = App->AddDataSet(std::move(D));
    Select({CarsItem});
    Cars = App->SelectedDataSet();
    ASSERT_NE(Cars, nullptr);
  }
  std::unique_ptr<TfoDataSet_AnaliseDeCorrelacoes> Open() {
    auto F = TfoDataSet_Base::Create<TfoDataSet_AnaliseDeCorrelacoes>(Cars);
    F->show();
    return F;
  }
  // Columns: 0 mpg, 1 wt, 2 hp, 3 cyl, 4 cylf, 5 the long factor.
  static void Click(QListWidget& L, int Row, bool Ctrl = false) {
    // visualItemRect gives viewport coordinates, hence the viewport as target. A plain click
    // replaces the selection, a Ctrl click adds the row to it.
    QTest::mouseClick(L.viewport(), Qt::LeftButton, Ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      L.visualItemRect(L.item(Row)).center());
  }
  static void Press(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
  static QStringList Texts(const QListWidget& L) {
    QStringList T;
    for (int i = 0; i < L.count(); ++i) T << L.item(i)->text();
    return T;
  }
  static QStringList Captions(const QTreeWidgetItem* Folder) {
    QStringList T;
    for (int i = 0; i < Folder->childCount(); ++i) T << Folder->child(i)->text(0);
    return T;
  }
  std::vector<std::string> Notes() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
  static TqxBXML_Output& OutputOf(const QTreeWidgetItem* Item) {
    // The cast is to a reference, so an item that is not an object node throws std::bad_cast at
    // once instead of passing a null pointer on.
    return *dynamic_cast<const TObjectNode&>(*ItemData(Item)).AsOutput();
  }
  // mpg and wt to analyse.
  static void ChooseMpgWt(TfoDataSet_AnaliseDeCorrelacoes& F) {
    Click(*F.lbVariaveis, 0);
    Click(*F.lbVariaveis, 1, true);
    Press(F.sbIncluiAnalisar);
  }

  QTreeWidgetItem* CarsItem = nullptr;
  TqxDataSet* Cars = nullptr;
};

TEST_F(CorrDialog, ControlsAtCreationAndSize) {
  auto F = Open();
  EXPECT_EQ(F->windowTitle().toStdString(), "Análise de Correlação");
  EXPECT_EQ(F->btnAplicar->text(), "&Aplicar");
  EXPECT_EQ(F->Help->text(), "A&juda");
  EXPECT_EQ(F->PageControl1->tabText(0).toStdString(), "Correlações");
  const std::pair<QWidget*, const char*> Hints[] = {
      {F->lbAnalisar, "Variáveis para análise de correlação"},
      {F->sbIncluiAnalisar, "Insere variáveis para correlação"},
      {F->sbExcluiAnalisar, "Retira variáveis"},
      {F->btnDefinir, "Variável como expressão"},
      {F->lbFixar, "Variáveis para ajustamento (correlação parcial)"},
      {F->sbIncluiFixar, "Inclui variáveis para correlação parcial"},
      {F->sbExcluiFixar, "Retira variáveis"},
      {F->sbIncluiGrupo, "Insere variáveis de grupo"},
      {F->sbIncluiPeso, "Insere variável selecionada como peso"},
      {F->btnFiltro, "Expressão para a seleção das observações"},
  };
  for (const auto& [W, Hint] : Hints) EXPECT_EQ(W->toolTip().toStdString(), Hint) << W->objectName().toStdString();
  for (QWidget* W : {F->sbIncluiAnalisar, F->sbExcluiAnalisar, F->sbIncluiFixar, F->sbExcluiFixar})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_EQ(F->gbSaidas->title().toStdString(), "Saídas");
  TqxCorrOptions Start;
  Start.set(3);
  Start.set(5);
  EXPECT_EQ(F->OptionBits(), Start);
  // Each box drives its own bit.
  F->chbADSFrame->click();
  // The three clicks take the set from {3, 5} to {2, 3, 6}: two boxes start clear and gain their
  // bits, the third starts ticked and loses bit 5.
  F->chbAMStat->click();
  F->chbIMStat->click();
  Start.set(2);
  Start.set(6);
  Start.reset(5);
  EXPECT_EQ(F->OptionBits(), Start);

  // Both pages fit a 1280 x 720 screen, at their least and at the size they open with.
  for (int Page = 0; Page < F->PageControl1->count(); ++Page) {
    // A tab page can ask for more room than its neighbour, so the sizes are measured with that
    // page in front.
    F->PageControl1->setCurrentIndex(Page);
    for (const QSize S : {F->minimumSizeHint(), F->sizeHint(), F->frameGeometry().size()}) {
      EXPECT_LE(S.width(), 1280) << Page;
      EXPECT_LE(S.height(), 720) << Page << " " << S.width() << "x" << S.height();
    }
  }

  Press(F->Help);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0], HelpMissingText("1070"));
}

TEST_F(CorrDialog, ClickingAVariableSetsTheButtons) {
  auto F = Open();
  // The row clicked last decides: a factor opens the group button and shuts the numeric ones. The
  // weight and group buttons also lose their hints while shut.
  Click(*F->lbVariaveis, 4);   // cylf
  EXPECT_TRUE(F->sbIncluiGrupo->isEnabled());
  EXPECT_EQ(F->sbIncluiGrupo->toolTip().toStdString(), "Adiciona variável < cylf > aos grupos");
  for (QWidget* W : {static_cast<QWidget*>(F->sbIncluiAnalisar), static_cast<QWidget*>(F->sbIncluiFixar),
                     static_cast<QWidget*>(F->btnPeso)})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_TRUE(F->btnPeso->toolTip().isEmpty());
  // The name has 35 characters, so the hint drops its last five, emais.
  Click(*F->lbVariaveis, 5);
  // The name cut to 30 characters.
  EXPECT_EQ(F->sbIncluiGrupo->toolTip().toStdString(), "Adiciona variável < fator_de_nome_muito_comprido_d > aos grupos");

  Click(*F->lbVariaveis, 2);   // hp
  EXPECT_FALSE(F->sbIncluiGrupo->isEnabled());
  EXPECT_TRUE(F->sbIncluiGrupo->toolTip().isEmpty());
  for (QWidget* W : {static_cast<QWidget*>(F->sbIncluiAnalisar), static_cast<QWidget*>(F->sbIncluiFixar),
                     static_cast<QWidget*>(F->btnPeso)})
    EXPECT_TRUE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_EQ(F->btnPeso->toolTip().toStdString(), "Selecionar Variável --> hp");
}

TEST_F(CorrDialog, ListRules) {
  auto F = Open();
  Click(*F->lbVariaveis, 2);   // hp held fixed
  Press(F->sbIncluiFixar);
  F->edPeso->setText("cyl");
  // mpg, wt, hp and cyl selected: hp is fixed and cyl the weight, so only mpg and wt go in.
  Click(*F->lbVariaveis, 0);
  for (int Row : {1, 2, 3}) Click(*F->lbVariaveis, Row, true);
  Press(F->sbIncluiAnalisar);
  Press(F->sbIncluiAnalisar);
  EXPECT_EQ(Texts(*F->lbAnalisar), (QStringList{"mpg", "wt"}));
  // The same rule the other way round.
  Press(F->sbIncluiFixar);
  // The four names are still selected, but mpg and wt are being analysed, cyl is the weight and hp
  // is already here, so the list stays as it was.
  EXPECT_EQ(Texts(*F->lbFixar), (QStringList{"hp"}));

  // The remove buttons follow the selection of their lists.
  EXPECT_FALSE(F->sbExcluiAnalisar->isEnabled());
  Click(*F->lbAnalisar, 1);
  EXPECT_TRUE(F->sbExcluiAnalisar->isEnabled());
  EXPECT_EQ(F->sbExcluiAnalisar->toolTip().toStdString(), "Retira as variáveis selecionadas");
  Press(F->sbExcluiAnalisar);
  EXPECT_EQ(Texts(*F->lbAnalisar), (QStringList{"mpg"}));
  F->lbAnalisar->selectAll();
  Press(F->sbExcluiAnalisar);
  EXPECT_EQ(F->lbAnalisar->count(), 0);
  EXPECT_FALSE(F->sbExcluiAnalisar->isEnabled());
  EXPECT_TRUE(F->sbExcluiAnalisar->toolTip().isEmpty());
  Click(*F->lbFixar, 0);
  Press(F->sbExcluiFixar);
  EXPECT_EQ(F->lbFixar->count(), 0);
  EXPECT_FALSE(F->sbExcluiFixar->isEnabled());

  // The group button takes the selected factors and the current one.
  Click(*F->lbVariaveis, 4);
  Press(F->sbIncluiGrupo);
  Press(F->sbIncluiGrupo);
  EXPECT_EQ(Texts(*F->lbGrupos), (QStringList{"cylf"}));

  // An expression goes to the list as typed.
  OnNextModal([](QDialog& D) {
    QTest::keyClicks(Child<TkpEdit>(D, "edExpr"), "L := LN(mpg)");
    QTest::mouseClick(Child<QPushButton>(D, "btnOk"), Qt::LeftButton);
  });
  // The handler above has to be waiting by now, since it is what types into the editor and closes
  // it.
  Press(F->btnDefinir);
  EXPECT_EQ(Texts(*F->lbAnalisar), (QStringList{"L := LN(mpg)"}));
}

TEST_F(CorrDialog, AplicarNeedsTwoVariables) {
  auto F = Open();
  Click(*F->lbVariaveis, 0);
  Press(F->sbIncluiAnalisar);
  Press(F->btnAplicar);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Pelo menos duas variáveis numéricas devem ser indicadas\n\r"
                                              "na janela Variáveis a Analisar"});
  // The number of variables is checked before an output is made, so a refused run leaves no empty
  // node behind.
  EXPECT_EQ(App->OutputFolder->childCount(), 0);
}

TEST_F(CorrDialog, AFailingSplitShowsItsMessageAndLeavesTheTitle) {
  auto F = Open();
  ChooseMpgWt(*F);
  F->edFiltro->setText("mpg >");
  Press(F->btnAplicar);
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Kind, TqxNoticeKind::Error);
  // rfind with start 0 can match only at the beginning, so this asks whether the text starts with
  // these words; the rest of the message is left open.
  EXPECT_EQ(Notes()[0].rfind("Erro na Condição", 0), 0u) << Notes()[0];
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(Captions(App->OutputFolder), QStringList{"Análise de Correlação"});
  // The node was made before the condition failed, so it stays with a single block, its title.
  EXPECT_EQ(OutputOf(App->OutputFolder->child(0)).BlockCount(), 1);
}

TEST_F(CorrDialog, OnlyArmazenaForTheMatrixKeepsItAndItsTests) {
  auto F = Open();
  ChooseMpgWt(*F);
  F->chbIMCorr->click();
  F->chbAMCorr->click();
  // The clicks turn printing of both matrices off and storing of the correlation matrix on, so an
  // output node appears without a matrix in it.
  F->chbIMStat->click();
  Press(F->btnAplicar);
  EXPECT_TRUE(Notes().empty());
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_TRUE(MatrixLines(OutputOf(App->OutputFolder->child(0))).empty());
  EXPECT_EQ(Captions(App->MatrixFolder), QStringList{"Corr_mtcar"});
  EXPECT_EQ(Captions(App->DataSetFolder), (QStringList{"mtcars", "Corr_Test"}));
}

TEST_F(CorrDialog, FromTheActionOneMatrixPerGroup) {
  QAction* Action = Window().Action("actnAnalise_Correlacoes");
  ASSERT_NE(Action, nullptr);
  ASSERT_TRUE(Action->isEnabled());
  // An ASSERT that fails inside the handler leaves just the handler, so this flag tells the test
  // whether the whole visit took place.
  bool Ran = false;
  OnNextModal([this, &Ran](QDialog& D) {
    auto* F = qobject_cast<TfoDataSet_AnaliseDeCorrelacoes*>(&D);
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->DataSet, Cars);
    ChooseMpgWt(*F);
    Click(*F->lbVariaveis, 4);
    Press(F->sbIncluiGrupo);
    Press(F->btnAplicar);
    // Aplicar keeps the dialog open, and trigger returns once the dialog is closed, so the cancel
    // press is needed to go on.
    Press(F->btnCancelar);
    Ran = true;
  });
  Action->trigger();
  ASSERT_TRUE(Ran);
  EXPECT_TRUE(Notes().empty());
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  const TqxBXML_Output& Out = OutputOf(App->OutputFolder->child(0));
  std::vector<std::string> Names;
  for (const std::string& L : MatrixLines(Out)) Names.push_back(Attribute(L, "Name"));
  const std::vector<std::string> Group = {"Corr_mtcar", "Corr_Test", "Estat_mtca"};
  std::vector<std::string> Expected;
  // cylf has three groups and each prints its correlations, tests and statistics in that order: 3
  // x 3 = 9 names, group after group.
  for (int g = 0; g < 3; ++g) Expected.insert(Expected.end(), Group.begin(), Group.end());
  EXPECT_EQ(Names, Expected);
}

}  // namespace
