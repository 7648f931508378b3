// The chart wizard (offscreen): one scatter per group registered and the last shown, the messages
// for an empty filter and for kinds that build nothing, and "A&vançar >" following Ready.
#include <algorithm>
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "../simulation/ClippedTexts.h"
#include "../app/AppTestSupport.h"
#include "foDataSet_Graficos.h"
#include "foGeral_EditorDeExpressoesAritmeticas.h"
#include "kpEdit.h"
#include "qxDataSet.h"
#include "qxNotifier.h"

namespace {

std::unique_ptr<TqxDataSet> WizardDialogDataSet() {
  auto DS = std::make_unique<TqxDataSet>("W");
  DS->GetStruct().AddQualitative("A", "", 8);
  DS->GetStruct().AddQualitative("B", "", 8);
  DS->GetStruct().AddNumeric("X", "", 15, 8);
  DS->GetStruct().AddNumeric("Y", "", 15, 8);
  DS->SetRowCount(12);
  for (int i = 1; i <= 12; ++i) {
    DS->SetAsString(i, 1, i <= 6 ? "a1" : "a2");
    DS->SetAsString(i, 2, "b" + std::to_string(((i - 1) % 6) / 2 + 1));
    DS->Set(i, 3, i);
    DS->Set(i, 4, double(i) * i);
  }
  return DS;
}

void SelectOnly(QListWidget* L, const QString& Text) {
  L->clearSelection();
  for (int i = 0; i < L->count(); ++i)
    if (L->item(i)->text() == Text) L->item(i)->setSelected(true);
}

class ChartWizardTest : public AppTest {};

TEST_F(ChartWizardTest, ScatterPerGroupAndReadiness) {
  Start();
  auto DS = WizardDialogDataSet();
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TfoDataSet_Graficos W(DS.get());
  EXPECT_EQ(W.windowTitle(), "Análise Gráfica");
  ASSERT_EQ(W.CB_Graficos->count(), 22);
  for (int i = 0; i < W.lbVariaveis->count(); ++i) W.lbVariaveis->item(i)->setSelected(true);
  W.sbIncluiGrupoClick();
  ASSERT_EQ(W.lbGrupos->count(), 2);   // the two factors
  W.Btn_AvancarClick();                // moves to the second page only
  EXPECT_EQ(W.NB->currentIndex(), 1);
  EXPECT_EQ(W.Btn_Avancar->text(), "Conclui&r");
  EXPECT_FALSE(W.Btn_Avancar->isEnabled());   // kind 0 without functions
  W.SetKind(1);
  EXPECT_FALSE(W.Btn_Avancar->isEnabled());
  SelectOnly(W.lbVariaveis2, "X");
  W.AddToX();
  EXPECT_FALSE(W.Btn_Avancar->isEnabled());
  SelectOnly(W.lbVariaveis2, "Y");
  W.AddToY();
  EXPECT_TRUE(W.Btn_Avancar->isEnabled());
  // Another kind keeps this page's inputs.
  W.SetKind(3);
  EXPECT_FALSE(W.Btn_Avancar->isEnabled());
  W.SetKind(1);
  EXPECT_TRUE(W.Btn_Avancar->isEnabled());
  EXPECT_EQ(W.Pages[1].X->text(), "X");
  W.Btn_AvancarClick();
  ASSERT_EQ(App->ChartFolder->childCount(), 6);
  EXPECT_EQ(App->ChartFolder->child(5)->text(0), "Diagrama de Pontos (W - grupo a2.b3)");
  EXPECT_TRUE(Notices.Notices().empty());

  // A filter that keeps no row.
  W.edFiltro->setText("X > 100");
  W.Btn_AvancarClick();
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text, "Nenhuma observação satisfaz o filtro");
  EXPECT_EQ(App->ChartFolder->childCount(), 6);

  // The chi-square probability plot with its degrees of freedom ("Alfa:") and cube roots.
  Notices.Clear();
  W.edFiltro->clear();
  W.SetKind(16);
  SelectOnly(W.lbVariaveis2, "X");
  W.AddToX();
  EXPECT_FALSE(W.Btn_Avancar->isEnabled());
  W.Pages[16].X2->setText("3");
  EXPECT_TRUE(W.Btn_Avancar->isEnabled());
  ASSERT_NE(W.Pages[16].CubeRoot, nullptr);
  EXPECT_EQ(W.Pages[16].CubeRoot->objectName(), "RaizC15");
  EXPECT_EQ(W.Pages[16].CubeRoot->text(), "Raiz Cúbica");
  W.Pages[16].CubeRoot->setChecked(true);
  W.Btn_AvancarClick();
  EXPECT_TRUE(Notices.Notices().empty());
  ASSERT_EQ(App->ChartFolder->childCount(), 12);   // one per group
  EXPECT_EQ(App->ChartFolder->child(11)->text(0), "Probabilidade Qui-Quadrado (W - grupo a2.b3)");

  // One value a group is too few for a probability plot.
  W.edFiltro->setText("X < 2");
  W.Btn_AvancarClick();
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text, "Gráfico não disponível para esta seleção");
  EXPECT_EQ(App->ChartFolder->childCount(), 12);
  EXPECT_LE(W.minimumSizeHint().width(), 1280);
  EXPECT_LE(W.minimumSizeHint().height(), 720);
}

TEST_F(ChartWizardTest, InteractionNeedsTwoDifferentFactorsAndFunctionsMakeKindZeroReady) {
  auto DS = WizardDialogDataSet();
  TfoDataSet_Graficos W(DS.get());
  W.Btn_AvancarClick();
  W.SetKind(9);
  SelectOnly(W.lbVariaveis2, "A");
  W.AddToX2();
  W.AddToX3();   // the same factor: unchanged
  EXPECT_EQ(W.Pages[9].X3->text(), "");
  SelectOnly(W.lbVariaveis2, "B");
  W.AddToX3();
  EXPECT_EQ(W.Pages[9].X3->text(), "B");
  W.SetKind(0);
  EXPECT_FALSE(W.Btn_Avancar->isEnabled());
  W.AddFunction({"2*x", "0", "1", "0.25", 0, 1, 0.25});
  EXPECT_TRUE(W.Btn_Avancar->isEnabled());
  W.RemoveFunction(0);
  EXPECT_FALSE(W.Btn_Avancar->isEnabled());
  EXPECT_FALSE(W.BBDelExp->isEnabled());
}

// The functions page at the wizard's own size: the list's titles ("Limite Inferior", "Incremento")
// whole and its four columns in view, as every other text of the page.
TEST_F(ChartWizardTest, FunctionsPageShowsItsTitlesWhole) {
  auto DS = WizardDialogDataSet();
  TfoDataSet_Graficos W(DS.get());
  W.show();
  W.Btn_AvancarClick();
  W.SetKind(0);
  QApplication::processEvents();
  ASSERT_TRUE(W.G->isVisible());
  for (const std::string& C : clipped::ClippedTexts(W)) ADD_FAILURE() << C;
  EXPECT_LE(W.G->ColsWidth(), W.G->width());
}

// "&Adicionar ..." opens the builder modally; what is typed there becomes the wizard's first function.
TEST_F(ChartWizardTest, AddButtonRunsTheBuilder) {
  auto DS = WizardDialogDataSet();
  TfoDataSet_Graficos W(DS.get());
  W.Btn_AvancarClick();
  W.SetKind(0);
  bool Seen = false;
  QTimer::singleShot(0, [&Seen] {
    auto* B = qobject_cast<TfoGeral_EditorDeExpressoesAritmeticas*>(QApplication::activeModalWidget());
    if (B == nullptr) return;
    Seen = true;
    B->edFuncao->setText("x*x");
    B->edLimInf->setText("-1");
    B->edLimSup->setText("1");
    B->edIncremento->setText("0.5");
    B->btnOk->click();
  });
  W.BBAddExp->click();
  ASSERT_TRUE(Seen);
  ASSERT_EQ(W.FunctionCount(), 1);
  EXPECT_EQ(W.Functions[0].Expression, "x*x");
  EXPECT_EQ(W.Functions[0].Step, 0.5);
  EXPECT_EQ(W.Functions[0].Lower, -1);
  EXPECT_TRUE(W.Btn_Avancar->isEnabled());
}

// The functions kind and the first page use the tall form; the other kinds the compact one, never
// below what the controls need.
TEST_F(ChartWizardTest, TallAndCompactForms) {
  auto DS = WizardDialogDataSet();
  TfoDataSet_Graficos W(DS.get());
  EXPECT_EQ(W.height(), 452);
  W.SetKind(3);
  EXPECT_EQ(W.height(), std::max(344, W.minimumSizeHint().height()));
  EXPECT_LT(W.height(), 452);
  W.SetKind(0);
  EXPECT_EQ(W.height(), 452);
  W.SetKind(5);
  W.Btn_AvancarClick();
  W.Btn_VoltarClick();
  EXPECT_EQ(W.height(), 452);
}

}  // namespace
