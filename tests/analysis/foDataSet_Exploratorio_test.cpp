/*
 * Runs four exploratory dialogs, stem-and-leaf, letter values, moving medians and table listing,
 * against the sono data and checks their texts, their refusals and the objects they produce.
 * Captions, help contexts, sizes and refusal messages are checked from tables of cases, where a
 * function in the row opens the dialog. Three of the forms share the lists of TfoDataSet_Base_4,
 * which lets one helper choose extra by group for them. The tests then press Aplicar and read the
 * notices, the tree folders and, for medians, the calls recorded by the chart builder.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../editing/EditingTestSupport.h"
#include "AnalysisTestSupport.h"
#include "foDataSet_ListaPorTabela.h"
#include "foDataSet_MedianasMoveis.h"
#include "foDataSet_RamosFolhas.h"
#include "foDataSet_ValoresLetras.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxChartBuilder.h"
#include "qxDescricoes.h"
#include "qxObjectNodes.h"

using namespace qxfix;

namespace {

// sono: 0 extra (numeric), 1 group (factor), 2 ID (factor).
class ExploratoryDialogs : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    App->OpenFile((FixtureFolder() / "sono.dst").string());
    Select({App->DataSetFolder->child(0)});
    // The pointer is taken from the selection, so the item must be selected first; the application
    // keeps the data set.
    Sono = App->SelectedDataSet();
    ASSERT_NE(Sono, nullptr);
  }
  template <class TForm>
  std::unique_ptr<TForm> Open() {
    auto F = TfoDataSet_Base::Create<TForm>(Sono);
    F->show();
    return F;
  }
  static void Click(QListWidget& L, int Row, bool Ctrl = false) {
    QTest::mouseClick(L.viewport(), Qt::LeftButton, Ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      L.visualItemRect(L.item(Row)).center());
  }
  static void Press(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
  // The expression editor, opened by Button, gives Typed.
  static void TypeExpression(QAbstractButton* Button, const char* Typed) {
    // Installed before the press, because the handler is what fills in and closes the editor that
    // Button opens.
    OnNextModal([Typed](QDialog& D) {
      QTest::keyClicks(Child<TkpEdit>(D, "edExpr"), Typed);
      QTest::mouseClick(Child<QPushButton>(D, "btnOk"), Qt::LeftButton);
    });
    Press(Button);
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
  // extra to analyse, group as group variable.
  static void ExtraByGroup(TfoDataSet_Base_4& F) {
    // Both rows are clicked without Ctrl, so the second click drops extra from the selection; it
    // is already in the analysis list by then.
    Click(*F.lbVariaveis, 0);
    Press(F.sbIncluiAnalisar);
    Click(*F.lbVariaveis, 1);
    Press(F.sbIncluiGrupo);
  }
  TqxDataSet* Sono = nullptr;
};

TEST_F(ExploratoryDialogs, CaptionsHelpAndSize) {
  struct Case {
    // A function instead of a ready dialog, so that a form is built only when its turn comes and
    // is gone before the next.
    std::function<std::unique_ptr<QDialog>()> Make;
    const char* Caption;
    const char* Context;
  };
  const Case Cases[] = {
      {[this] { return std::unique_ptr<QDialog>(Open<TfoDataSet_RamosFolhas>()); }, "Diagrama de Ramo e Folhas", "1085"},
      {[this] { return std::unique_ptr<QDialog>(Open<TfoDataSet_ValoresLetras>()); }, " Valores Letra", "1087"},
      {[this] { return std::unique_ptr<QDialog>(Open<TfoDataSet_MedianasMoveis>()); },
       " Suavização de Dados por Medianas Móveis", "1086"},
      {[this] { return std::unique_ptr<QDialog>(Open<TfoDataSet_ListaPorTabela>()); },
       "Lista Conjuntos na Forma de Tabelas", "1022"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    // The help message is compared with the whole list, so notices of the previous dialog must go.
    Notices.Clear();
    std::unique_ptr<QDialog> D = C.Make();
    EXPECT_EQ(D->windowTitle().toStdString(), C.Caption);
    for (const QSize S : {D->minimumSizeHint(), D->sizeHint(), D->frameGeometry().size()}) {
      EXPECT_LE(S.width(), 1280) << S.width() << "x" << S.height();
      EXPECT_LE(S.height(), 720) << S.width() << "x" << S.height();
    }
    auto* Help = D->findChild<QPushButton*>("Help");
    ASSERT_NE(Help, nullptr);
    EXPECT_EQ(Help->text(), "A&juda");
    Press(Help);
    EXPECT_EQ(Notes(), std::vector<std::string>{HelpMissingText(C.Context)});
    // The pointer is null for a form that does not derive from TfoDataSet_Base_4, and these checks
    // are then left out.
    if (auto* B4 = dynamic_cast<TfoDataSet_Base_4*>(D.get())) {
      EXPECT_FALSE(B4->edPeso->isVisible());
      EXPECT_FALSE(B4->sbIncluiAnalisar->isEnabled());
      EXPECT_EQ(B4->lbAnalisar->toolTip().toStdString(), "Variáveis para análise de correlação");
    }
  }
}

TEST_F(ExploratoryDialogs, FactorsAreRefused) {
  struct Case {
    std::function<std::unique_ptr<TfoDataSet_Base_4>()> Make;
    const char* Message;
  };
  const Case Cases[] = {
      {[this] { return std::unique_ptr<TfoDataSet_Base_4>(Open<TfoDataSet_RamosFolhas>()); },
       "Variáveis do tipo fator não são permitidas aqui"},
      {[this] { return std::unique_ptr<TfoDataSet_Base_4>(Open<TfoDataSet_ValoresLetras>()); },
       "Variáveis Fatores não são permitidas aqui"},
      {[this] { return std::unique_ptr<TfoDataSet_Base_4>(Open<TfoDataSet_MedianasMoveis>()); },
       "Variáveis Fatores não são permitidas aqui"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    Notices.Clear();
    std::unique_ptr<TfoDataSet_Base_4> F = C.Make();
    // By the expression editor.
    TypeExpression(F->btnDefinir, "group");
    // group is a bare name without :=, and still gets as far as the type check.
    EXPECT_EQ(Notes(), std::vector<std::string>{C.Message});
    // Directly.
    try {
      // The padded name must be recognised as the factor ID. ADD_FAILURE is reached only when no
      // exception came.
      F->AddAnalysisVariable(" ID ");
      ADD_FAILURE();
    } catch (const std::exception& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    // Selected after a numeric one: the numeric one goes in, the factor is refused.
    Click(*F->lbVariaveis, 0);
    EXPECT_TRUE(F->sbIncluiAnalisar->isEnabled());
    Click(*F->lbVariaveis, 1);
    EXPECT_FALSE(F->sbIncluiAnalisar->isEnabled());
    F->lbVariaveis->item(0)->setSelected(true);
    // Called directly, because the factor as current row has disabled the button. Row 0 comes
    // first and is added, then row 1 throws, and the entry already added stays: a refusal does not
    // undo earlier rows.
    EXPECT_THROW(F->sbIncluiAnalisarClick(), std::exception);
    ASSERT_EQ(F->lbAnalisar->count(), 1);
    EXPECT_EQ(F->lbAnalisar->item(0)->text(), "extra");
    TypeExpression(F->btnDefinir, "X := extra * 2");
    EXPECT_EQ(F->lbAnalisar->count(), 2);
    // Removing: the Delete key takes the current entry; an empty list disables the button.
    F->lbAnalisar->setCurrentRow(1);
    // Two entries are listed and row 1 is the expression; Delete removes it and extra is left for
    // the button below.
    EXPECT_TRUE(F->sbExcluiAnalisar->isEnabled());
    QTest::keyClick(F->lbAnalisar, Qt::Key_Delete);
    F->lbAnalisar->selectAll();
    Press(F->sbExcluiAnalisar);
    EXPECT_EQ(F->lbAnalisar->count(), 0);
    EXPECT_FALSE(F->sbExcluiAnalisar->isEnabled());
  }
}

TEST_F(ExploratoryDialogs, StemAndLeafPerGroup) {
  auto F = Open<TfoDataSet_RamosFolhas>();
  EXPECT_TRUE(F->chbExcluirExtremos->isChecked());
  EXPECT_EQ(F->chbExcluirExtremos->toolTip().toStdString(), "Exclui valores discrepantes do diagrama");
  EXPECT_FALSE(F->chbSalvarDados->isChecked());
  ExtraByGroup(*F);
  // Keeps a data set per group: two levels give sono_1 and sono_2 beside the original.
  F->chbSalvarDados->setChecked(true);
  Press(F->btnAplicar);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(Captions(App->OutputFolder), QStringList{"Diagrama de Ramo e Folhas"});
  EXPECT_EQ(Captions(App->DataSetFolder), (QStringList{"sono", "sono_1", "sono_2"}));
  const auto P = PropertyLines(OutputOf(App->OutputFolder->child(0)));
  // Calling back on an empty list is undefined, so the test stops here if there are no lines.
  ASSERT_FALSE(P.empty());
  EXPECT_EQ(P.back(), (std::pair<std::string, std::string>{"Variáveis:", "extra"}));
}

TEST_F(ExploratoryDialogs, LetterValuesKeptWithoutAnOutput) {
  auto F = Open<TfoDataSet_ValoresLetras>();
  EXPECT_TRUE(F->chbImprime->isChecked());
  EXPECT_FALSE(F->chbSalva->isChecked() || F->chbDados->isChecked());
  ExtraByGroup(*F);
  // Storing works without printing: no output node, but one VL_ data set for each of the two
  // groups.
  F->chbImprime->setChecked(false);
  F->chbSalva->setChecked(true);
  Press(F->btnAplicar);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(App->OutputFolder->childCount(), 0);
  EXPECT_EQ(Captions(App->DataSetFolder), (QStringList{"sono", "VL_sono_1", "VL_sono_2"}));
}

TEST_F(ExploratoryDialogs, MovingMedians) {
  auto F = Open<TfoDataSet_MedianasMoveis>();
  EXPECT_EQ(F->labAnalisar->text().toStdString(), "Variáveis &Y:");
  EXPECT_TRUE(F->MethodButtons[0]->isChecked());
  EXPECT_EQ(F->MethodButtons[1]->text().toStdString(), "3RSSH - duplo");
  EXPECT_TRUE(F->OutputButtons[0]->isChecked());
  EXPECT_TRUE(F->chbImprime->isChecked());
  // X and Y are both missing, yet just the X message comes; the Y message follows once X is
  // filled, so the checks stop at the first gap.
  Press(F->btnAplicar);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Escolha uma variável X"});
  Click(*F->lbVariaveis, 0);
  Press(F->sbIncluiX);
  EXPECT_EQ(F->edX->text(), "extra");
  Notices.Clear();
  Press(F->btnAplicar);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Escolha pelo menos uma variável Y"});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  // Y := a copy of extra; the data set only, not kept.
  TypeExpression(F->btnDefinir, "Y := extra");
  F->OutputButtons[1]->setChecked(true);
  Notices.Clear();
  // The builder is reached through a shared function and keeps its calls, so it is emptied before
  // this run is judged.
  DefaultChartBuilder().Clear();
  Press(F->btnAplicar);
  EXPECT_TRUE(Notes().empty());
  EXPECT_TRUE(DefaultChartBuilder().Calls().empty());
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(Captions(App->OutputFolder), QStringList{"Suavização de Dados por Medianas Móveis"});
  const std::vector<std::string> M = MatrixLines(OutputOf(App->OutputFolder->child(0)));
  // The smoothed data set is printed as sono_1_Alisado but does not reach the tree, since keeping
  // it was not asked for.
  ASSERT_EQ(M.size(), 1u);
  EXPECT_EQ(Attribute(M[0], "Name"), "sono_1_Alisado");
  EXPECT_EQ(Captions(App->DataSetFolder), QStringList{"sono"});

  // The chart, one per group.
  F->OutputButtons[0]->setChecked(true);
  Click(*F->lbVariaveis, 1);
  Press(F->sbIncluiGrupo);
  Press(F->btnAplicar);
  // The list was empty before, so these two calls are the two levels of group.
  EXPECT_EQ(DefaultChartBuilder().Calls().size(), 2u);
  DefaultChartBuilder().Clear();
  Press(F->sbExcluiX);
  EXPECT_TRUE(F->edX->text().isEmpty());
}

TEST_F(ExploratoryDialogs, ListByTable) {
  auto F = Open<TfoDataSet_ListaPorTabela>();
  // A factor for the values, a numeric variable for the columns: each refused with its message.
  Click(*F->lbVariaveis, 0);
  // With extra and group both selected, each button takes the one that fits and posts a notice for
  // the other.
  Click(*F->lbVariaveis, 1, true);
  Press(F->sbValores);
  EXPECT_EQ(F->edValores->text(), "extra");
  EXPECT_EQ(Notes(), std::vector<std::string>{"Variável para listagem deve ser do tipo Numérica"});
  Notices.Clear();
  Press(F->sbColunas);
  EXPECT_EQ(F->edColunas->text(), "group");
  EXPECT_EQ(Notes(), std::vector<std::string>{"Variável para listagem em coluna deve ser do tipo Fator"});

  // Both factors become rows when no column factor is given.
  F->edColunas->clear();
  Notices.Clear();
  Press(F->btnAplicar);
  EXPECT_TRUE(Notes().empty());
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(Captions(App->OutputFolder), QStringList{"Listagem como Tabela"});
  // A blank is written after each name, so the filled entries end in one, while the unused column
  // entry is fully empty.
  EXPECT_EQ(PropertyLines(OutputOf(App->OutputFolder->child(0))),
            (std::vector<std::pair<std::string, std::string>>{
                {"Variáveis Para Listagem", "extra "}, {"Fatores em Linha", "group ID "}, {"Fatores em Coluna", ""}}));
}

TEST_F(ExploratoryDialogs, ActionsOpenTheirDialogs) {
  struct Case {
    const char* Action;
    const char* Class;
  };
  const Case Cases[] = {{"actnAnaliseExp_RamosFolhas", "TfoDataSet_RamosFolhas"},
                        {"actnAnaliseExp_ValoresLetra", "TfoDataSet_ValoresLetras"},
                        {"actnAnaliseExp_MedianasMoveis", "TfoDataSet_MedianasMoveis"},
                        {"actnDS_ListarComoTabela", "TfoDataSet_ListaPorTabela"},
                        {"actnAnalise_Correlacoes", "TfoDataSet_AnaliseDeCorrelacoes"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Action);
    QAction* A = Window().Action(C.Action);
    ASSERT_NE(A, nullptr);
    EXPECT_TRUE(A->isEnabled());
    // Stays empty if no dialog opens, and then fails the comparison with the class name.
    std::string Seen;
    OnNextModal([&Seen](QDialog& D) {
      // The meta object gives the form's real class although D is a QDialog reference; this needs
      // Q_OBJECT in the form, or the base's name would come back.
      Seen = D.metaObject()->className();
      auto* F = dynamic_cast<TfoDataSet_Base*>(&D);
      EXPECT_TRUE(F && F->DataSet);
      // The dialog must be closed here, or trigger would not return.
      QTest::mouseClick(Child<QPushButton>(D, "btnCancelar"), Qt::LeftButton);
    });
    A->trigger();
    EXPECT_EQ(Seen, C.Class);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
