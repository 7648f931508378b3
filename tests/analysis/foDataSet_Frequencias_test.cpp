/*
 * Drives the frequency and t-test dialogs as a user would, through mouse clicks and text typed
 * into their edits, against the data set opened from sono.dst. The shared fixture starts the
 * application, opens that file and hands its data set to whichever dialog a test creates. Outcomes
 * are read in two places: the notices collected during the test, which carry the refusals, and the
 * output folder, whose child count shows whether an analysis ran. The tests first provoke the
 * refusals, then correct the input in the same dialog until it runs.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../editing/EditingTestSupport.h"
#include "AnalysisTestSupport.h"
#include "foDataSet_AnaliseDeFrequencias.h"
#include "foDataSet_TabelasDeFrequencias.h"
#include "foDataSet_TesteT_DuasAmostras.h"
#include "foDataSet_TesteT_UmaAmostra.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxFrequencias.h"
#include "qxTesteT.h"

using namespace qxfix;

namespace {

class FreqDialogs : public AppTest {
protected:
  // The order matters: the file must be open before its node can be selected, and
  // SelectedDataSet() depends on that selection. A failed ASSERT here makes gtest skip the test
  // body, so the tests use Sono without checking it.
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    App->OpenFile((FixtureFolder() / "sono.dst").string());
    Select({App->DataSetFolder->child(0)});
    Sono = App->SelectedDataSet();
    ASSERT_NE(Sono, nullptr);
  }
  // The caller owns the form, while Sono is only borrowed. A form held in a test's local variable
  // is destroyed before TearDown runs.
  template <class TForm>
  std::unique_ptr<TForm> Open() {
    auto F = TfoDataSet_Base::Create<TForm>(Sono);
    F->show();
    return F;
  }
  // Item views receive mouse events on their viewport, so the click goes there, at the centre of
  // the row's rectangle. The list must be shown and the row exist.
  static void Click(QListWidget& L, int Row) {
    QTest::mouseClick(L.viewport(), Qt::LeftButton, Qt::NoModifier, L.visualItemRect(L.item(Row)).center());
  }
  std::vector<std::string> Notes() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
  TqxDataSet* Sono = nullptr;
};

TEST_F(FreqDialogs, EveryDialogFitsASmallScreen) {
  // The main window of a 1280 x 720 screen leaves room below its menu and tool bars.
  auto Check = [](QWidget& W) {
    const QSize S = W.minimumSizeHint();
    EXPECT_LE(S.width(), 1200) << W.objectName().toStdString();
    EXPECT_LE(S.height(), 600) << W.objectName().toStdString();
  };
  // Each temporary form lives until the end of its statement, so one dialog is gone before the
  // next is created.
  Check(*Open<TfoDataSet_AnaliseDeFrequencias>());
  Check(*Open<TfoDataSet_TabelasDeFrequencias>());
  Check(*Open<TfoDataSet_TesteT_UmaAmostra>());
  Check(*Open<TfoDataSet_TesteT_DuasAmostras>());
}

TEST_F(FreqDialogs, TableDefinitionsComposeOneWayAndCrossedItems) {
  auto D = Open<TfoDataSet_TabelasDeFrequencias>();
  EXPECT_EQ(D->windowTitle().toStdString(), "Definir Tabelas de Freqüências");
  EXPECT_FALSE(D->sbTabelas->isEnabled());
  Click(*D->lbVariaveis, 0);  // extra
  QTest::mouseClick(D->sbTabSimples, Qt::LeftButton);
  EXPECT_EQ(D->edTabSimples->text(), "extra ");
  QTest::mouseClick(D->sbTabelas, Qt::LeftButton);
  D->rbCruzada->setChecked(true);
  EXPECT_FALSE(D->sbTabelas->isEnabled());
  // Row 0 is still selected from the first click, so the first crossed variable is "extra" without
  // another click on the list.
  QTest::mouseClick(D->sbTabCruz1, Qt::LeftButton);
  Click(*D->lbVariaveis, 1);  // group
  QTest::mouseClick(D->sbTabCruz2, Qt::LeftButton);
  QTest::mouseClick(D->sbTabelas, Qt::LeftButton);
  // The second item is appended after a space, so the one-way table added earlier stays in front
  // of the crossed one.
  EXPECT_EQ(D->Tables(), "extra CRUZ(extra;group)");
  // Cancelar gives back the text the dialog was shown with.
  QTest::mouseClick(D->btnCancelar, Qt::LeftButton);
  EXPECT_EQ(D->Tables(), "");
}

TEST_F(FreqDialogs, FrequencyDialogBitsAndRefusals) {
  auto F = Open<TfoDataSet_AnaliseDeFrequencias>();
  EXPECT_EQ(F->windowTitle().toStdString(), "Análise de Freqüências");
  // The boxes' states at creation, bit by bit.
  std::vector<bool> Expected(FreqBitCount + 1, false);
  // The vector has one slot more than there are bits, so that a bit's number is its index; slot 0
  // stays false.
  for (int b : {3, 5, 9, 11, 13, 17}) Expected[static_cast<std::size_t>(b)] = true;
  EXPECT_EQ(F->OptionBits(), Expected);
  EXPECT_FALSE(F->Boxes[9]->isEnabled());  // waits for the chi-square
  // Every box reaches its bit as it is clicked.
  F->PageControl1->setCurrentIndex(1);
  for (int b = 1; b <= FreqBitCount; ++b) {
    QCheckBox* Box = F->Boxes[static_cast<std::size_t>(b)];
    ASSERT_NE(Box, nullptr) << b;
    // click() does nothing on a disabled box, so flipping its expected bit would break the
    // comparison. For an enabled box the flip follows the starting state: bit 3 starts true and
    // becomes false.
    if (!Box->isEnabled()) continue;
    Box->click();
    Expected[static_cast<std::size_t>(b)] = !Expected[static_cast<std::size_t>(b)];
    EXPECT_EQ(F->OptionBits(), Expected) << b;
  }
  EXPECT_TRUE(F->Boxes[9]->isEnabled());  // the chi-square boxes were checked on the way

  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{FreqNoTablesMessage});
  // Notes() returns everything gathered so far and is compared as a whole, so old notices must go
  // before each new attempt.
  Notices.Clear();
  F->edTabelas->setText("extra");
  F->edPeso->setText("extra");
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{FreqGroupOrWeightMessage});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  Notices.Clear();
  // The weight is emptied so that the previous refusal cannot hide the one for a filter that
  // leaves no rows.
  F->edPeso->clear();
  F->edFiltro->setText("extra > 100");
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{FreqNoRowsMessage});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  Notices.Clear();
  // The tables edit still holds "extra", so removing the filter is enough for the analysis to run
  // and add one output.
  F->edFiltro->clear();
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(App->OutputFolder->childCount(), 1);
}

TEST_F(FreqDialogs, OneSampleDialog) {
  auto F = Open<TfoDataSet_TesteT_UmaAmostra>();
  EXPECT_EQ(F->windowTitle().toStdString(), "Uma Média");
  EXPECT_EQ(F->ed_Alfa->text(), "0.05");
  EXPECT_EQ(F->ed_ValorHip->text(), "0");
  EXPECT_EQ(F->Kind(), TTestTwoSided);
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{TTestNoEntriesMessage});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  Notices.Clear();
  Click(*F->lbVariaveis, 0);
  QTest::mouseClick(F->sbIncluiAnalisar, Qt::LeftButton);
  // Stops the test here if the variable was not moved, since the run below needs an entry in the
  // list.
  ASSERT_EQ(F->lbAnalisar->count(), 1);
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(App->OutputFolder->childCount(), 1);
}

TEST_F(FreqDialogs, TwoSampleDialogAppliesOnlyWithBothLists) {
  auto F = Open<TfoDataSet_TesteT_DuasAmostras>();
  EXPECT_EQ(F->windowTitle().toStdString(), "Duas Médias");
  EXPECT_FALSE(F->btnAplicar->isEnabled());
  Click(*F->lbVariaveis, 0);
  QTest::mouseClick(F->sbIncluiResposta, Qt::LeftButton);
  // The response list alone is not enough; the button waits for the factor list as well.
  EXPECT_FALSE(F->btnAplicar->isEnabled());
  Click(*F->lbVariaveis, 1);
  QTest::mouseClick(F->sbIncluiFator, Qt::LeftButton);
  EXPECT_TRUE(F->btnAplicar->isEnabled());

  F->TestButtons[1]->setChecked(true);
  // With this test button checked, a value of 1 is refused and leaves no output, while 100 is
  // accepted below with the same variables.
  F->ed_Rep->setText("1");
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{TTestRepetitionsMessage});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  Notices.Clear();
  F->ed_Rep->setText("100");
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(App->OutputFolder->childCount(), 1);
}

}  // namespace
