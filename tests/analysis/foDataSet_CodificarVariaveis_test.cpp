// The recoding dialog and its rule dialog, offscreen, on a data set registered in the application.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/QxFixtures.h"
#include "Frame_PL.h"
#include "foDataSet_CodificarVariaveis.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxConstTypes.h"

using namespace qxfix;

namespace {

// Registers a data set whose X holds 5, 10, 25, a missing value and 15, followed by a factor F, so
// list row 0 is X, row 1 is F and a recoded column becomes column 3.
class RecodeDialog : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    auto D = NumericDataSet("dados", {{"X", {5, 10, 25, MissValue, 15}}});
    auto F = std::make_unique<TqxQualitative>("F", "", 15);
    F->AddLevel("u");
    D->AppendCol(std::move(F));
    App->AddObject(std::move(D));
    Select({App->DataSetFolder->child(0)});
  }
  // Looks the data set up through the current tree selection and dereferences it, so a test must
  // keep the item chosen in SetUp selected.
  TqxDataSet& Dados() { return *App->SelectedDataSet(); }
  std::vector<std::string> Shown() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
};

}  // namespace

TEST_F(RecodeDialog, RulesDefinedThenApplied) {
  EXPECT_TRUE(App->Actions().IsAvailable("actnDS_Recodificar"));
  auto R = TfoDataSet_Base::Create<TfoDataSet_CodificarVariaveis>(&Dados());
  EXPECT_FALSE(R->Btn_Definir->isEnabled());
  R->lbVariaveis->item(1)->setSelected(true);   // the factor F: ignored
  R->SBAddYClick();
  EXPECT_TRUE(R->E_VarCod->text().isEmpty());
  R->lbVariaveis->item(0)->setSelected(true);
  R->SBAddYClick();
  EXPECT_EQ(R->E_VarCod->text().toStdString(), "X");
  EXPECT_TRUE(R->Btn_Definir->isEnabled());

  {
    // The block ends the rule dialog's life before R is inspected, so the three rules counted
    // afterwards have to be held by R itself.
    TfoGeral_CodificarVariaveis Rules(R.get());
    EXPECT_EQ(Rules.Lab_Var->text().toStdString(), "X");
    // The button id picks the form of the rule, and InsereClick turns the matching fields into one
    // line of text: id 2 gives Menor(10;Baixo), id 1 Entre(10;20;Medio), id 4 Senão(Alto).
    Rules.RG_Valores->button(2)->setChecked(true);
    Rules.NF_Menor->setText("10");
    Rules.E_CodComo->setText("Baixo");
    Rules.InsereClick();
    Rules.RG_Valores->button(1)->setChecked(true);
    Rules.NF_Entre1->setText("10");
    Rules.NF_Entre2->setText("20");
    Rules.E_CodComo->setText("Medio");
    Rules.InsereClick();
    Rules.RG_Valores->button(4)->setChecked(true);
    Rules.E_CodComo->setText("Alto");
    Rules.InsereClick();
    EXPECT_EQ(Rules.frPL->Items(), (std::vector<std::string>{"Menor(10;Baixo)", "Entre(10;20;Medio)", "Senão(Alto)"}));
    Rules.btnOKClick();
    EXPECT_EQ(Rules.result(), QDialog::Accepted);
  }
  ASSERT_EQ(R->LB_Cod->count(), 3);
  ASSERT_EQ(R->Rules.size(), 3u);
  EXPECT_FALSE(R->btnOk->isEnabled());   // no name yet
  R->pfNovoNome->setText("Classe");
  EXPECT_TRUE(R->btnOk->isEnabled());

  {
    // a decimal comma: the error is shown and the accepted rules stay
    TfoGeral_CodificarVariaveis Rules(R.get());
    Rules.NF_Igual->setText("1,5");
    Rules.E_CodComo->setText("X");
    Rules.InsereClick();
    Rules.btnOKClick();
    EXPECT_EQ(Shown().back(), "'1,5' não é um valor de ponto flutuante válido");
    EXPECT_NE(Rules.result(), QDialog::Accepted);
    Rules.frPL->SetItems({});
    Rules.btnOKClick();
    EXPECT_EQ(Shown().back(), "Nenhuma codificação definida");
  }
  // Neither refused attempt may touch what the first rule dialog handed over.
  EXPECT_EQ(R->LB_Cod->count(), 3);
  EXPECT_EQ(R->Rules.size(), 3u);

  R->RB_QualitOrd->setChecked(true);
  R->btnOk->click();
  EXPECT_EQ(R->result(), QDialog::Accepted);
  ASSERT_EQ(Dados().GetNCols(), 3);
  EXPECT_EQ(Dados().GetCol(3)->GetKind(), ckOrdered);
  // by hand: 5 < 10; 10 and 15 in [10, 20]; 25 otherwise
  const char* Expected[] = {"Baixo", "Medio", "Alto", "Valor_Perdido", "Medio"};
  // Rows count from 1 and Expected from 0. Row 2 holds 10, which is not below 10, so the first
  // rule passes it on to the second; row 4 is missing and gets the missing text instead of falling
  // to Senão.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Dados().CellAsText(i, 3), Expected[i - 1]);
  EXPECT_EQ(App->DataSetFolder->child(0)->childCount(), 3);   // the new column's node
}

TEST_F(RecodeDialog, MovingARuleUpChangesTheWinner) {
  auto R = TfoDataSet_Base::Create<TfoDataSet_CodificarVariaveis>(&Dados());
  R->E_VarCod->setText("X");
  TfoGeral_CodificarVariaveis Rules(R.get());
  Rules.frPL->SetItems({"Menor(20;Baixo)", "Entre(10;30;Medio)"});
  Rules.frPL->lbList->item(1)->setSelected(true);
  // Rules are tried from the top and the first match wins: 15 is below 20, so the old order would
  // give Baixo, while after the swap 15 lies between 10 and 30 and gives Medio.
  Rules.frPL->btnUpClick();
  Rules.btnOKClick();
  R->pfNovoNome->setText("C");
  R->btnOkClick();
  EXPECT_EQ(Dados().CellAsText(5, 3), "Medio");   // 15: the between rule now comes first
}

TEST_F(RecodeDialog, LockedDataSetRefused) {
  Dados().Lock();
  // The refusal arrives as one notice naming the data set, and nothing here answers a dialog, so
  // the action has to stop before opening one.
  App->Actions().Execute("actnDS_Recodificar");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"O Conjunto de Dados <dados> está bloqueado para alterações"}));
  Dados().Unlock();
}

// Both dialogs need no more than a 1280 x 720 screen.
TEST_F(RecodeDialog, DialogsFitA720pScreen) {
  auto R = TfoDataSet_Base::Create<TfoDataSet_CodificarVariaveis>(&Dados());
  TfoGeral_CodificarVariaveis Rules(R.get());
  for (const QWidget* D : {static_cast<const QWidget*>(R.get()), static_cast<const QWidget*>(&Rules)}) {
    // Takes the larger of the two limits in each direction: a hint of 900 x 500 with a set minimum
    // of 1000 x 400 needs 1000 x 500.
    const QSize Least = D->minimumSizeHint().expandedTo(D->minimumSize());
    EXPECT_LE(Least.width(), 1280) << D->metaObject()->className();
    EXPECT_LE(Least.height(), 720) << D->metaObject()->className();
  }
}
