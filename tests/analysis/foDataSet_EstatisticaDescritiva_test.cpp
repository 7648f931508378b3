/*
 * Opens the sono data file, drives the descriptive statistics dialog on it and checks the option
 * codes, the refusals and the objects that come out. Control runs from the fixture, which loads
 * and selects the data set, through the dialog's lists and boxes to Aplicar, which posts a notice
 * or adds nodes to the output, data set and matrix folders. The last test takes the same route
 * from the menu action and then opens the output in the viewer. Notices pile up during a test, so
 * they are cleared where a later step expects a fresh list.
 */
#include "foDataSet_EstatisticaDescritiva.h"

#include <fstream>
#include <iterator>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../editing/EditingTestSupport.h"
#include "AnalysisTestSupport.h"
#include "BXML_Viewer.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxCodePage.h"
#include "qxDescricoes.h"
#include "qxObjectNodes.h"

using namespace qxfix;
namespace fs = std::filesystem;

namespace {

class DescriptiveDialog : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    // Column 0 of this file is extra, numeric, and column 1 is group, a factor; the row numbers
    // used in the clicks rest on that order.
    App->OpenFile((FixtureFolder() / "sono.dst").string());
    SonoItem = App->DataSetFolder->child(0);
    ASSERT_NE(SonoItem, nullptr);
    Select({SonoItem});
    Sono = App->SelectedDataSet();
    ASSERT_NE(Sono, nullptr);
  }
  std::unique_ptr<TfoDataSet_EstatisticaDescritiva> Open() {
    auto F = TfoDataSet_Base::Create<TfoDataSet_EstatisticaDescritiva>(Sono);
    F->show();
    return F;
  }
  static void Click(QListWidget& L, int Row, bool Ctrl = false) {
    QTest::mouseClick(L.viewport(), Qt::LeftButton, Ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      L.visualItemRect(L.item(Row)).center());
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
    return *dynamic_cast<const TObjectNode&>(*ItemData(Item)).AsOutput();
  }
  // extra to analyse, group as group variable, as a user clicks them.
  void ChooseExtraByGroup(TfoDataSet_EstatisticaDescritiva& F) {
    // Include extra before clicking group: a factor as current row switches the include button
    // off, and a mouse click on a disabled button does nothing.
    Click(*F.lbVariaveis, 0);
    QTest::mouseClick(F.sbIncluiAnalisar, Qt::LeftButton);
    Click(*F.lbVariaveis, 1);
    QTest::mouseClick(F.sbIncluiGrupo, Qt::LeftButton);
  }

  QTreeWidgetItem* SonoItem = nullptr;
  TqxDataSet* Sono = nullptr;
};

TEST_F(DescriptiveDialog, ControlsAtCreation) {
  auto F = Open();
  EXPECT_EQ(F->windowTitle().toStdString(), "Estatísticas Descritivas");
  EXPECT_EQ(F->btnAplicar->text(), "&Aplicar");
  // At 200, 80 where the screen has room below and to the right, else moved back inside it.
  const QRect Screen = F->screen()->availableGeometry();
  // QRect::right is left + width - 1, hence the + 1. With 1280 of free width and a frame 1100
  // wide, x is min(200, 180) = 180; with 720 of height and a frame of 760, y would be -40 and is
  // raised to 0.
  EXPECT_EQ(F->x(), std::min(200, Screen.right() + 1 - F->frameGeometry().width()));
  EXPECT_EQ(F->y(), std::max(0, std::min(80, Screen.bottom() + 1 - F->frameGeometry().height())));
  EXPECT_FALSE(F->sbIncluiAnalisar->isEnabled());
  EXPECT_FALSE(F->sbExcluiAnalisar->isEnabled());
  EXPECT_TRUE(F->RB_Posicao->isChecked());
  EXPECT_TRUE(F->chbIEstat->isChecked());
  EXPECT_FALSE(F->chbAEstat->isChecked() || F->chbIMFrame->isChecked() || F->chbAMFrame->isChecked());
  ASSERT_EQ(F->PositionBoxes.size(), 16u);
  ASSERT_EQ(F->PercentileBoxes.size(), 13u);
  // The Tag property carries the statistic's code, the number that Options returns.
  EXPECT_EQ(F->findChild<QCheckBox*>("CB_Curtose")->property("Tag").toInt(), 12);
  EXPECT_EQ(F->Options().Codes, (std::vector<int>{0, 1, 2, 9}));

  // Curtose is created before CoefVar; percentiles ignore the "CB_" boxes.
  F->findChild<QCheckBox*>("CB_CoefVar")->setChecked(true);
  F->findChild<QCheckBox*>("CB_Curtose")->setChecked(true);
  // Codes come in the order the boxes were created, not in the order ticked or by number, so 12
  // stands before 10.
  EXPECT_EQ(F->Options().Codes, (std::vector<int>{0, 1, 2, 9, 12, 10}));
  F->RB_Ordem->setChecked(true);
  // The other radio button switches the source to the percentile boxes, while the position boxes
  // stay ticked without counting.
  EXPECT_EQ(F->Options().Family, TqxDescFamily::Percentiles);
  EXPECT_EQ(F->Options().Codes, (std::vector<int>{0, 4, 5, 6, 7}));

  // Ajuda asks for context 1080 (this build has no help folder, so the request is refused).
  QTest::mouseClick(F->Help, Qt::LeftButton);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0], HelpMissingText("1080"));
}

TEST_F(DescriptiveDialog, VariablesToAnalyse) {
  auto F = Open();
  // A factor disables the include and weight-expression buttons.
  Click(*F->lbVariaveis, 1);
  EXPECT_FALSE(F->sbIncluiAnalisar->isEnabled());
  EXPECT_FALSE(F->btnPeso->isEnabled());
  Click(*F->lbVariaveis, 0);
  EXPECT_TRUE(F->sbIncluiAnalisar->isEnabled());
  EXPECT_TRUE(F->btnPeso->isEnabled());

  // Only the weight variable is skipped; the numeric variables after it are still added.
  std::unique_ptr<TqxDataSet> P = NumericDataSet("Q", {{"A", {1, 2}}, {"W", {1, 1}}, {"B", {3, 4}}});
  auto G = TfoDataSet_Base::Create<TfoDataSet_EstatisticaDescritiva>(P.get());
  G->show();
  // The blanks around W must not hide the match with the variable's name.
  G->edPeso->setText(" W ");
  Click(*G->lbVariaveis, 0);
  Click(*G->lbVariaveis, 1, true);
  Click(*G->lbVariaveis, 2, true);
  QTest::mouseClick(G->sbIncluiAnalisar, Qt::LeftButton);
  QTest::mouseClick(G->sbIncluiAnalisar, Qt::LeftButton);
  // Three rows are selected, W is left out and the second press adds no duplicates, so A and B
  // remain.
  ASSERT_EQ(G->lbAnalisar->count(), 2);
  EXPECT_EQ(G->lbAnalisar->item(1)->text(), "B");
  EXPECT_TRUE(G->sbExcluiAnalisar->isEnabled());
  G->lbAnalisar->selectAll();
  QTest::mouseClick(G->sbExcluiAnalisar, Qt::LeftButton);
  EXPECT_EQ(G->lbAnalisar->count(), 0);
  EXPECT_FALSE(G->sbExcluiAnalisar->isEnabled());
}

TEST_F(DescriptiveDialog, ExpressionEntries) {
  auto F = Open();
  for (const char* Typed : {"LN(extra)", "LX := LN(extra + 2)"}) {
    OnNextModal([Typed](QDialog& D) {
      QTest::keyClicks(Child<TkpEdit>(D, "edExpr"), Typed);
      QTest::mouseClick(Child<QPushButton>(D, "btnOk"), Qt::LeftButton);
    });
    // Each pass sets its own handler before the click. LN(extra) has no name and := in front, so
    // it is refused with a notice; the second text is kept as typed.
    QTest::mouseClick(F->btnDefinir, Qt::LeftButton);
  }
  EXPECT_EQ(Notes(), std::vector<std::string>{"Uma expressão deve possuir o seguinte formato: X := Y"});
  ASSERT_EQ(F->lbAnalisar->count(), 1);
  EXPECT_EQ(F->lbAnalisar->item(0)->text(), "LX := LN(extra + 2)");
}

TEST_F(DescriptiveDialog, AplicarChecksFirstAndMakesANewOutputEachTime) {
  auto F = Open();
  // The defaults already include statistics, so the missing variables are the sole reason for this
  // refusal, which must not make an output.
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{NoEntriesMessage});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  ChooseExtraByGroup(*F);
  for (QCheckBox* B : F->PositionBoxes) B->setChecked(false);
  // Clear before the next press, or the earlier message would still be in the list that Notes
  // returns.
  Notices.Clear();
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{NoStatisticsMessage});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  F->findChild<QCheckBox*>("CB_Media")->setChecked(true);
  Notices.Clear();
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  // A second press adds a second node with the same caption instead of reusing the first.
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(Captions(App->OutputFolder), (QStringList{"Estatísticas Descritivas", "Estatísticas Descritivas"}));
  EXPECT_TRUE(F->isVisible());   // Aplicar leaves the dialog open

  // A failing filter leaves the new output with its header.
  F->edFiltro->setText("extra >");
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].rfind("Erro na Condição", 0), 0u) << Notes()[0];
  ASSERT_EQ(App->OutputFolder->childCount(), 3);
  EXPECT_EQ(OutputOf(App->OutputFolder->child(2)).BlockCount(), 2);   // title and header

  // No row passes: the message, and the output keeps its header only.
  Notices.Clear();
  // This condition is complete but lets no row through, so the run gets past the parser and ends
  // with a different message.
  F->edFiltro->setText("extra > 100");
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{NoRowsMessage});
  ASSERT_EQ(App->OutputFolder->childCount(), 4);
  EXPECT_EQ(OutputOf(App->OutputFolder->child(3)).BlockCount(), 2);
}

TEST_F(DescriptiveDialog, OnlyStoreBoxesKeepObjectsWithoutAnOutput) {
  auto F = Open();
  ChooseExtraByGroup(*F);
  // With the print box off, no output node is made at all. group has two levels, so the stored
  // data sets and matrices come in pairs, the data sets numbered from 1 and the matrices with the
  // first left unnumbered.
  F->chbIEstat->setChecked(false);
  F->chbAEstat->setChecked(true);
  F->chbAMFrame->setChecked(true);
  QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(App->OutputFolder->childCount(), 0);
  EXPECT_EQ(Captions(App->DataSetFolder), (QStringList{"sono", "sono_1", "sono_2"}));
  EXPECT_EQ(Captions(App->MatrixFolder), (QStringList{"sono_Estat", "sono_Estat1"}));
}

// The whole path a user takes: open the file, select it, the menu action, the dialog, the
// output node, the viewer.
TEST_F(DescriptiveDialog, EndToEndFromTheActionToTheViewer) {
  QAction* Action = Window().Action("actnAnalise_EstsDescs");
  ASSERT_NE(Action, nullptr);
  ASSERT_TRUE(Action->isEnabled());
  bool Ran = false;
  OnNextModal([this, &Ran](QDialog& D) {
    auto* F = qobject_cast<TfoDataSet_EstatisticaDescritiva*>(&D);
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->DataSet, Sono);
    ChooseExtraByGroup(*F);
    QTest::mouseClick(F->btnAplicar, Qt::LeftButton);
    // Closing the dialog lets trigger return; the output made by Aplicar stays.
    QTest::mouseClick(F->btnCancelar, Qt::LeftButton);
    Ran = true;
  });
  Action->trigger();
  ASSERT_TRUE(Ran);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Notes().empty());
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  QTreeWidgetItem* OutputItem = App->OutputFolder->child(0);
  EXPECT_EQ(OutputItem->text(0).toStdString(), "Estatísticas Descritivas");

  // The shipped converters sit beside the program the build makes.
  const fs::path Plugins = fs::path(QCoreApplication::applicationDirPath().toStdString()).parent_path() / "program" /
                           "Plugins de Visualizacao";
  // The plug-ins are looked for in a program folder beside the one holding the test binary.
  // Without them the test is reported as skipped, although the checks above have run.
  if (!fs::exists(Plugins / "Control.so")) GTEST_SKIP() << "no converter plug-ins at " << Plugins;
  App->PluginFolder = Plugins.string();
  Select({OutputItem});
  emit Tree().itemDoubleClicked(OutputItem, 0);
  TBXML_Viewer* Viewer = nullptr;
  // Subwindows that hold other widgets give a null cast and are passed over.
  for (QMdiSubWindow* W : Window().MdiArea().subWindowList())
    if (auto* V = dynamic_cast<TBXML_Viewer*>(W->widget())) Viewer = V;
  ASSERT_NE(Viewer, nullptr);
  // The numbers below are sought with seven significant digits and no trailing zeros: 1.789010
  // appears as 1.78901.
  const std::string Page = Viewer->Browser()->toPlainText().toStdString();
  // Precision 7: R sprintf("%.7g", c(3.200556, 1.789010, 2.002249))
  for (const char* Text : {"Estatísticas Descritivas", "Conjunto de Dados:", "sono", "0.75", "3.200556", "1.78901",
                           "5.3", "2.33", "4.009", "2.002249", "5.6"})
    EXPECT_NE(Page.find(Text), std::string::npos) << Text << "\n" << Page;
  std::ifstream Html(Viewer->HTMLFileName(), std::ios::binary);
  // Read in binary so that the bytes arrive unchanged; a file that fails to open gives an empty
  // string, which the next check catches. The page has accented words, so pure ASCII means they
  // are written in coded form.
  const std::string HtmlBytes{std::istreambuf_iterator<char>(Html), std::istreambuf_iterator<char>()};
  EXPECT_FALSE(HtmlBytes.empty());
  EXPECT_TRUE(IsAsciiText(HtmlBytes));
}

}  // namespace
