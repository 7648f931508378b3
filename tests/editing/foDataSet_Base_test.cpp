/*
 * Drives the data set dialog with real mouse and key events and checks what its lists, fields and
 * buttons show. Open shows a dialog on a data set and Click picks entries; the kinds of the
 * selected columns decide which buttons are enabled, and those buttons carry names into the group
 * list or the weight field. Filter and weight can also come from the expression editor, which runs
 * modally, so its handler is queued with OnNextModal before the click that opens it. Messages go
 * to a recording notifier, which lets tests assert that none appeared.
 */
#include "foDataSet_Base.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "kpEdit.h"

using namespace qxfix;

namespace {

class DataSetDialog : public ::testing::Test {
protected:
  void SetUp() override {
    Sono = LoadSono();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use Sono without
    // a null check.
    ASSERT_TRUE(Sono);
  }
  // The dialog on D, shown (not modally) so that its lists have their layout.
  std::unique_ptr<TfoDataSet_Base_3> Open(TqxDataSet* D) {
    // The caller owns the dialog but D stays the caller's, so D has to be declared before the
    // dialog to outlive it.
    auto F = TfoDataSet_Base::Create<TfoDataSet_Base_3>(D);
    F->show();
    return F;
  }
  static QStringList Items(const QListWidget& L) {
    QStringList T;
    for (int i = 0; i < L.count(); ++i) T << L.item(i)->text();
    return T;
  }
  // A click on entry Row, with Ctrl to add it to the selection.
  static void Click(QListWidget& L, int Row, bool Ctrl = false) {
    // The click lands on the viewport at the centre of the entry's rectangle, which needs the
    // layout that Open's show() brings. Without Ctrl it replaces the selection.
    QTest::mouseClick(L.viewport(), Qt::LeftButton, Ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      L.visualItemRect(L.item(Row)).center());
  }

  std::unique_ptr<TqxDataSet> Sono;
  TqxRecordingNotifier Notices;
  // Declared after Notices so that it is destroyed first and the recorder is never installed after
  // its own end.
  TqxNotifierScope Scope{Notices};
};

TEST_F(DataSetDialog, ShowsTheDataSetAndRefusesTyping) {
  Sono->SetMLab("Horas de sono");
  auto F = Open(Sono.get());
  EXPECT_EQ(F->cbConjunto->count(), 1);
  EXPECT_EQ(F->cbConjunto->currentText(), "sono");
  EXPECT_EQ(F->edRotulo->text().toStdString(), "Horas de sono");
  EXPECT_EQ(Items(*F->lbVariaveis), (QStringList{"extra", "group", "ID"}));
  F->cbConjunto->setEnabled(true);   // even enabled, the box takes no key
  QTest::keyClicks(F->cbConjunto, "abc");
  QTest::keyClick(F->cbConjunto, Qt::Key_Down);
  EXPECT_EQ(F->cbConjunto->count(), 1);
  EXPECT_EQ(F->cbConjunto->currentText(), "sono");
  // The panel sits on the first page; the page and button captions.
  EXPECT_EQ(F->Panel1->parentWidget(), F->TabSheet1);
  EXPECT_EQ(F->PageControl1->tabText(1).toStdString(), "Opções");
  EXPECT_EQ(F->btnAplicar->text(), "&Ok");
  EXPECT_TRUE(F->btnAplicar->isDefault());
  // Nothing is selected yet, so no button that acts on a selection is enabled.
  EXPECT_FALSE(F->sbIncluiGrupo->isEnabled());
  EXPECT_FALSE(F->sbExcluiGrupo->isEnabled());
  EXPECT_FALSE(F->sbIncluiPeso->isEnabled());
  EXPECT_EQ(F->sbIncluiPeso->toolTip().toStdString(), "Insere variável peso");
}

TEST_F(DataSetDialog, ClickingAFactorShowsItsAttributesAndEnablesTheGroupButton) {
  auto F = Open(Sono.get());
  // List rows count from 0: extra is 0, group 1 and ID 2.
  Click(*F->lbVariaveis, 1);
  const std::string Memo = F->memAtributos->toPlainText().toStdString();
  EXPECT_NE(Memo.find("Tipo Var.  : Fator Qualitativo"), std::string::npos) << Memo;
  EXPECT_NE(Memo.find(" 2. 2"), std::string::npos) << Memo;
  EXPECT_EQ(F->memAtributos->toolTip().toStdString(), "Atributos da variável < group >");
  EXPECT_TRUE(F->sbIncluiGrupo->isEnabled());
  EXPECT_EQ(F->sbIncluiGrupo->toolTip().toStdString(), "Define as variáveis selecionadas como variáveis de grupo");
  EXPECT_FALSE(F->sbIncluiPeso->isEnabled());
  // A numeric column turns the buttons round.
  Click(*F->lbVariaveis, 0);
  // The plain click deselected group, so only the numeric extra counts now; the disabled button
  // loses its hint as well.
  EXPECT_FALSE(F->sbIncluiGrupo->isEnabled());
  EXPECT_TRUE(F->sbIncluiGrupo->toolTip().isEmpty());
  EXPECT_TRUE(F->sbIncluiPeso->isEnabled());
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(DataSetDialog, GroupVariablesAreAddedOnceAndRemoved) {
  auto F = Open(Sono.get());
  Click(*F->lbVariaveis, 0);
  Click(*F->lbVariaveis, 1, true);
  Click(*F->lbVariaveis, 2, true);
  ASSERT_EQ(F->lbVariaveis->selectedItems().size(), 3);
  // One factor in the selection is enough to enable the button, even with the numeric extra
  // selected too.
  ASSERT_TRUE(F->sbIncluiGrupo->isEnabled());
  QTest::mouseClick(F->sbIncluiGrupo, Qt::LeftButton);
  // The numeric extra is passed over: of the three selected names only the two factors arrive.
  EXPECT_EQ(Items(*F->lbGrupos), (QStringList{"group", "ID"}));
  // The same selection is still there, so this second press offers both names again and must not
  // list them twice.
  QTest::mouseClick(F->sbIncluiGrupo, Qt::LeftButton);
  EXPECT_EQ(Items(*F->lbGrupos), (QStringList{"group", "ID"}));

  Click(*F->lbGrupos, 0);
  Click(*F->lbGrupos, 1, true);
  EXPECT_TRUE(F->sbExcluiGrupo->isEnabled());
  EXPECT_EQ(F->sbExcluiGrupo->toolTip().toStdString(), "Retira as variáveis selecionadas");
  QTest::mouseClick(F->sbExcluiGrupo, Qt::LeftButton);
  EXPECT_EQ(F->lbGrupos->count(), 0);
  // With the list empty there is nothing left to remove, so the button goes back to its disabled
  // state without a hint.
  EXPECT_FALSE(F->sbExcluiGrupo->isEnabled());
  EXPECT_TRUE(F->sbExcluiGrupo->toolTip().isEmpty());
}

TEST_F(DataSetDialog, WeightTakesTheLastSelectedNumericAndLongNamesAreFound) {
  // Declared before the dialog, so it is destroyed after it.
  std::unique_ptr<TqxDataSet> P = MakeP();
  const std::string Long = "variavel_com_um_nome_de_35_letras_x";
  // Guards the test's premise: a shorter name would no longer exercise the case past 30
  // characters.
  ASSERT_EQ(Long.size(), 35u);
  P->AppendCol(std::make_unique<TqxNumeric>(Long, "Longa", 15, 8));
  auto F = Open(P.get());
  Click(*F->lbVariaveis, 0);
  Click(*F->lbVariaveis, 1, true);
  QTest::mouseClick(F->sbIncluiPeso, Qt::LeftButton);
  // The field holds a single variable, so of the selected X and W only the later one in the list
  // is taken.
  EXPECT_EQ(F->edPeso->text(), "W");

  // A name longer than 30 characters still shows its attributes.
  Click(*F->lbVariaveis, 2);
  EXPECT_EQ(F->memAtributos->toolTip().toStdString(), "Atributos da variável < " + Long + " >");
  EXPECT_NE(F->memAtributos->toPlainText().toStdString().find("Longa"), std::string::npos);
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(DataSetDialog, FilterFromTheExpressionEditor) {
  auto F = Open(Sono.get());
  // A known old filter makes it visible that Cancel leaves the field alone.
  F->edFiltro->setText("group = 1");
  // The click below does not return until the modal editor closes, so its handler must be waiting
  // beforehand.
  OnNextModal([](QDialog& D) {
    EXPECT_EQ(D.windowTitle().toStdString(), "Expressões Para Variáveis/Filtros");
    QTest::keyClicks(Child<TkpEdit>(D, "edExpr"), "extra > 1");
    QTest::mouseClick(Child<QPushButton>(D, "btnCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(F->btnFiltro, Qt::LeftButton);
  EXPECT_EQ(F->edFiltro->text(), "group = 1");

  OnNextModal([](QDialog& D) {
    // The editor lists the caller's data set.
    EXPECT_EQ(Child<QListWidget>(D, "lbVariaveis")->count(), 3);
    QTest::keyClicks(Child<TkpEdit>(D, "edExpr"), "extra > 0");
    QTest::mouseClick(Child<QPushButton>(D, "btnOk"), Qt::LeftButton);
  });
  QTest::mouseClick(F->btnFiltro, Qt::LeftButton);
  // Exactly the typed text arrives, so neither the old filter nor the cancelled "extra > 1" was
  // left in the editor.
  EXPECT_EQ(F->edFiltro->text(), "extra > 0");

  OnNextModal([](QDialog& D) {
    QTest::keyClicks(Child<TkpEdit>(D, "edExpr"), "extra*2");
    QTest::mouseClick(Child<QPushButton>(D, "btnOk"), Qt::LeftButton);
  });
  QTest::mouseClick(F->btnPeso, Qt::LeftButton);
  // The weight button uses the same editor but writes to its own field.
  EXPECT_EQ(F->edPeso->text(), "extra*2");
}

TEST_F(DataSetDialog, ADataSetWithoutColumnsGivesAnEmptyList) {
  TqxDataSet Empty("vazio");
  auto F = Open(&Empty);
  EXPECT_EQ(F->lbVariaveis->count(), 0);
  // Called directly because there is no entry to click; the handler has to cope with no current
  // entry.
  F->lbVariaveisClick();
  EXPECT_EQ(F->memAtributos->toPlainText(), "");
  // No data set: nothing set.
  auto G = TfoDataSet_Base::Create<TfoDataSet_Base_2>(nullptr);
  EXPECT_EQ(G->DataSet, nullptr);
  EXPECT_EQ(G->cbConjunto->count(), 0);
}

}  // namespace
