// The generation, reshaping, concatenation and aggregation dialogs: their wiring, enabling and
// messages, driven offscreen on data sets registered in the application.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "ReshapeTestSupport.h"
#include "foDataSet_Agregar.h"
#include "foDataSet_Concatenar.h"
#include "foDataSet_GerarDados.h"
#include "foDataSet_OrdenarSelecionar.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxEditingActions.h"

using namespace qxfix;

namespace {

// Builds dialogs on the data set "dados", or opens them through their registered actions, presses
// their buttons and reads back what changed. Every test starts from the same six rows, factor A
// and number X, already selected, so Dados() is both the input of a dialog and the place where its
// changes show. Results are checked in three places: the columns of a data set, the order of names
// in the data set folder, and the recorded notices and questions. Notices pile up within a test,
// so a test either clears them before comparing the whole list or looks at the last one.
class ReshapeDialogs : public AppTest {
protected:
  // The application must be started before anything is registered in it. The numbers of A are
  // zero-based places in its list of levels, so {0, 0, 1, 1, 2, 2} reads a, a, b, b, c, c.
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterEditingActions(App->Actions());
    App->AddObject(BuildDataSet("dados", {{"A", {"a", "b", "c"}, {0, 0, 1, 1, 2, 2}},
                                          {"X", {}, {1, 3, 2, 6, 5, 5}}}));
    // Dados() goes through the application's selection, so without this step it would have no data
    // set to return.
    Select({App->DataSetFolder->child(0)});
  }
  // Dereferences the selected data set with no check, so it needs a data set to be selected when
  // it is called.
  TqxDataSet& Dados() { return *App->SelectedDataSet(); }
  // Names come in tree order, so comparing the list also checks the place at which a new data set
  // was added.
  std::vector<std::string> DataSetNames() const {
    std::vector<std::string> N;
    for (int i = 0; i < App->DataSetFolder->childCount(); ++i) N.push_back(Text(App->DataSetFolder->child(i)));
    return N;
  }
  // Returns the texts oldest first. Comparing the whole list proves that nothing else was
  // announced, which a look at the last notice would not.
  std::vector<std::string> Shown() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
};

}  // namespace

TEST_F(ReshapeDialogs, ActionsEnabledAndLockCheckedFirst) {
  for (const char* Op : {"actnDS_GerarConjuntos", "actnDS_GerarFatores", "actnDS_GerarVarNum", "actnDS_Agregar",
                         "actnDS_SelecObs", "actnDS_ConcatObs", "actnDS_ConcatVars", "actnDS_Ordenar",
                         "actnDS_RemoverVars"})
    EXPECT_TRUE(App->Actions().IsAvailable(Op)) << Op;
  Dados().Lock();
  // Generating data sets, aggregating and selecting observations are left out of this list; in the
  // tests below their results go to new data sets or to the output instead of into "dados".
  for (const char* Op : {"actnDS_GerarFatores", "actnDS_GerarVarNum", "actnDS_Ordenar", "actnDS_RemoverVars",
                         "actnDS_ConcatObs", "actnDS_ConcatVars"}) {
    // Cleared on every turn, so the comparison demands exactly one notice from each action.
    Notices.Clear();
    App->Actions().Execute(Op);   // refused before any dialog opens
    EXPECT_EQ(Shown(), (std::vector<std::string>{"O Conjunto de Dados <dados> está bloqueado para alterações"})) << Op;
  }
  Dados().Unlock();
  // The handler has to be in place before the action runs, because a modal dialog holds Execute
  // until it is closed. It also shows that the action works again after Unlock.
  OnNextModal([](QDialog& D) {
    EXPECT_EQ(D.windowTitle().toStdString(), "Gerar Fatores");
    D.reject();
  });
  App->Actions().Execute("actnDS_GerarFatores");
}

TEST_F(ReshapeDialogs, FactorListEnablingAndApply) {
  auto F = TfoDataSet_Base::Create<TfoDataSet_GerarFatores>(&Dados());
  EXPECT_FALSE(F->btnOK->isEnabled());
  EXPECT_FALSE(F->Editar->isEnabled());
  // The last two fields are the number of levels and the repeats of each: 3 levels with 2 repeats
  // fill 3 x 2 = 6 rows, the length of "dados".
  F->AddDefinition({"F", "", "Qualitativo", "Fixo", "3", "2"});
  EXPECT_TRUE(F->btnOK->isEnabled());
  EXPECT_TRUE(F->Deletar->isEnabled());
  F->btnOK->click();
  ASSERT_EQ(Dados().GetNCols(), 3);
  EXPECT_EQ(ColumnTexts(Dados(), 3), (std::vector<std::string>{"F_1", "F_1", "F_2", "F_2", "F_3", "F_3"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Fatores Incluídos no Conjunto: dados"}));
  // the tree shows the new column
  EXPECT_EQ(App->DataSetFolder->child(0)->childCount(), 3);
  // With no scripted answer the question is taken as accepted. The grid does not shrink below its
  // header and one blank row, so emptiness shows in the blank name cell and not in the row count.
  F->DeletarClick();
  EXPECT_EQ(Prompt.Questions.back(), "Excluir fator?");
  EXPECT_EQ(F->G->GetCell(0, 1), "");
  EXPECT_EQ(F->G->RowCount(), 2);
  EXPECT_FALSE(F->btnOK->isEnabled());
  EXPECT_FALSE(F->Editar->isEnabled());
  EXPECT_FALSE(F->Deletar->isEnabled());
  // a bad row is refused, the grid keeps it for correction
  F->AddDefinition({"G", "", "Qualitativo", "Fixo", "x", "2"});
  // The notice of the first, successful apply is still recorded and would break the comparison of
  // the whole list.
  Notices.Clear();
  F->btnOK->click();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Definição inválida do fator < G >"}));
  EXPECT_EQ(Dados().GetNCols(), 3);
  // Grid columns count from 0 and row 0 is the header, so (4, 1) is the fifth field of the first
  // definition, the "x" given as number of levels.
  EXPECT_EQ(F->G->GetCell(4, 1), "x");
}

TEST_F(ReshapeDialogs, FactorSubDialogRefusesBadName) {
  TfoGeral_OpcoesParaFatores Sub;
  Sub.Nome->setText("2F");
  // The handler is called directly, without running the dialog modally; the outcome is then read
  // from result().
  Sub.OKClick();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Identificador Inválido --> < 2F >"}));
  EXPECT_NE(Sub.result(), QDialog::Accepted);
  // Outer blanks are dropped and the inner one becomes an underscore, so " F 1 " passes as F_1,
  // while 2F is refused for its leading digit.
  Sub.Nome->setText(" F 1 ");
  Sub.OKClick();
  EXPECT_EQ(Sub.result(), QDialog::Accepted);
  EXPECT_EQ(Sub.Fields().at(0), "F_1");
  EXPECT_EQ(Sub.Fields().at(2), "Qualitativo");
}

TEST_F(ReshapeDialogs, GenerateDataSetsRegistersOnePerGroup) {
  auto G = TfoDataSet_Base::Create<TfoDataSet_GerarConjuntos>(&Dados());
  // Both the name and the grid are empty here, and the notice is about the name: it is checked
  // first. The blank between the angle brackets is the empty name.
  G->btnOK->click();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"<  > Não é um identificador válido"}));
  G->EditNovo->setText("Novo");
  Notices.Clear();
  G->btnOK->click();
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Você precisa entrar com pelo menos uma Variável ou com uma Expressão na 1o linha da grade "
                         "de opções"}));
  G->AddDefinition("X");
  // A definition may be a plain variable name or an assignment that computes a new variable.
  G->AddDefinition("Y2 := X*2");
  // A has three levels, so the rows split into three groups and the name gets the suffixes _1 to
  // _3.
  G->lbGrupos->addItem("A");
  G->btnOK->click();
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"dados", "Novo_1", "Novo_2", "Novo_3"}));
  EXPECT_EQ(G->result(), QDialog::Accepted);
}

TEST_F(ReshapeDialogs, NumericVariablesAppendedAgainOnEachApply) {
  auto V = TfoDataSet_Base::Create<TfoDataSet_GerarVariaveisNum>(&Dados());
  V->AddDefinition("Z := X*2");
  V->BitBtn1->click();
  // The definition stays in the grid after an apply. The second click therefore computes Z again
  // and, as that name is taken, appends it as Z2 instead of overwriting the first column.
  V->BitBtn1->click();
  EXPECT_EQ(ColumnNames(Dados()), (std::vector<std::string>{"A", "X", "Z", "Z2"}));
  EXPECT_EQ(ColumnValues(Dados(), 3), (std::vector<double>{2, 6, 4, 12, 10, 10}));   // by hand: 2X
}

TEST_F(ReshapeDialogs, SortIntoANamedCopyOrInPlace) {
  auto S = TfoDataSet_Base::Create<TfoDataSet_Ordenar>(&Dados());
  S->lbVariaveis->item(1)->setSelected(true);   // X
  // The direction is chosen before the variable is included, since it becomes part of the key's
  // text.
  S->rbDesc->setChecked(true);
  S->sbIncluiVariavel->click();
  S->sbIncluiVariavel->click();   // already a key
  ASSERT_EQ(S->lbVarOrd->count(), 1);
  EXPECT_EQ(S->lbVarOrd->item(0)->text().toStdString(), "X - Descendente");
  // With a new name the sorted rows go to a data set of that name, and the column of "dados"
  // checked below keeps its order 1, 3, 2, 6, 5, 5.
  S->EditNovo->setText("Ord");
  S->btnOK->click();
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"dados", "Ord"}));
  EXPECT_EQ(ColumnValues(Dados(), 2), (std::vector<double>{1, 3, 2, 6, 5, 5}));
  S->EditNovo->setText("1x");
  S->btnOK->click();
  EXPECT_EQ(Shown().back(), "< 1x > Não é um identificador válido");
}

TEST_F(ReshapeDialogs, SelectionEnablingAndOutput) {
  auto S = TfoDataSet_Base::Create<TfoDataSet_SelecionarObservacoes>(&Dados());
  EXPECT_FALSE(S->btnOK->isEnabled());
  // Choosing a mode opens that mode's field and leaves the others closed; OK waits until the field
  // holds some text.
  S->RBIndices->setChecked(true);
  EXPECT_TRUE(S->edIndices->isEnabled());
  EXPECT_FALSE(S->edFiltro->isEnabled());
  EXPECT_FALSE(S->btnOK->isEnabled());
  // A range written from high to low is accepted as well.
  S->edIndices->setText("3-1");
  EXPECT_TRUE(S->btnOK->isEnabled());
  EXPECT_FALSE(S->edSelecao->isEnabled());
  // The count is taken first because the selection adds one item to the output folder and no data
  // set.
  const int Outputs = App->OutputFolder->childCount();
  S->btnOK->click();
  EXPECT_EQ(App->OutputFolder->childCount(), Outputs + 1);
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"dados"}));
  // "dados" has six rows, so 7 is the first index out of range. The text is judged at OK, not
  // while it is typed.
  S->edIndices->setText("7");
  S->btnOK->click();
  EXPECT_EQ(Shown().back(), "Índice de observação fora da amplitude: 7");
  // The index field still holds text, yet OK is disabled: what counts is the field of the chosen
  // mode.
  S->RBExat->setChecked(true);
  EXPECT_FALSE(S->btnOK->isEnabled());
  // Any text enables OK, even one that is no number; the conversion to an integer fails at the
  // click and ends in a notice.
  S->edExat->setText("abc");
  S->btnOK->click();
  EXPECT_EQ(Shown().back(), "'abc' não é um valor inteiro válido");
}

TEST_F(ReshapeDialogs, RemoveCaptionAndApply) {
  auto R = TfoDataSet_Base::Create<TfoDataSet_RemoverVariaveis>(&Dados());
  EXPECT_EQ(R->cbRemover->text().toStdString(), "Variáveis que serão removidas:");
  // The box switches the meaning of the chosen list between variables to remove and variables to
  // keep. The second click below returns to removal before the list is filled.
  R->cbRemover->click();
  EXPECT_EQ(R->cbRemover->text().toStdString(), "Variáveis que permanecerão:");
  R->cbRemover->click();
  R->lbVariaveis->item(0)->setSelected(true);
  R->sbIncluiVariavel->click();
  // Including the same variable twice leaves one entry.
  R->sbIncluiVariavel->click();
  ASSERT_EQ(R->lbSelecionadas->count(), 1);
  // One refusal is scripted: the first OK changes nothing, and the second finds no scripted answer
  // left and goes ahead.
  Prompt.Answers = {false};
  R->btnOK->click();
  EXPECT_EQ(Dados().GetNCols(), 2);
  R->btnOK->click();
  EXPECT_EQ(ColumnNames(Dados()), (std::vector<std::string>{"X"}));
  EXPECT_EQ(R->result(), QDialog::Accepted);
}

TEST_F(ReshapeDialogs, ConcatenateNamedRowsAndRefuseLockedDestination) {
  // The levels are c and d, so the codes {1, 0} make row 1 read d and row 2 read c.
  auto Src = BuildDataSet("S", {{"A", {"c", "d"}, {1, 0}}, {"X", {}, {70, 80}}});
  Src->SetRowName(1, "um");
  Src->SetRowName(2, "dois");
  // The pointer is taken before the move, since AddObject receives ownership and leaves Src empty.
  TqxDataSet* S = Src.get();
  App->AddObject(std::move(Src));
  TfoDataSet_ConcatenarObservacoes C;
  C.SetDataSets({&Dados(), S});
  C.cbOrigem->setCurrentIndex(1);
  ASSERT_EQ(C.lbOrigem->count(), 2);
  EXPECT_EQ(C.lbOrigem->item(1)->text().toStdString(), "dois");
  // Row 1 is deselected explicitly so that only "dois" is added, whatever the choice of source had
  // selected.
  C.lbOrigem->item(0)->setSelected(false);
  C.lbOrigem->item(1)->setSelected(true);
  C.BtnAdd->click();
  ASSERT_EQ(C.LBNovas->count(), 1);
  C.btnOK->click();
  ASSERT_EQ(Dados().GetNRows(), 7);
  EXPECT_EQ(Dados().GetRowName(7), "dois");
  // The level is matched by its label: c is code 0 in the source but code 2 in "dados". A copied
  // code would read a here.
  EXPECT_EQ(Dados().CellAsText(7, 1), "c");
  EXPECT_EQ(Dados().Get(7, 2), 80);
  // The dialog is already open when the lock is set, so this shows that the lock is tested again
  // at OK and that no row is added.
  Dados().Lock();
  Notices.Clear();
  C.btnOK->click();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"O Conjunto de Dados <dados> está bloqueado para alterações"}));
  EXPECT_EQ(Dados().GetNRows(), 7);
  Dados().Unlock();
  // The source has two rows, so 9 is out of range.
  C.edIndices->setText("9");
  C.btnOK->click();
  EXPECT_EQ(Shown().back(), "Índice de observação fora da amplitude: 9");
}

TEST_F(ReshapeDialogs, ConcatenateVariablesAndClose) {
  // The source has six rows like "dados", and its second variable shares the name X with a column
  // there; the test adds W alone.
  App->AddObject(BuildDataSet("S", {{"W", {}, {1, 2, 3, 4, 5, 6}}, {"X", {}, {0, 0, 0, 0, 0, 0}}}));
  TfoDataSet_ConcatenarVariaveis C;
  C.SetDataSets(TableDataSets());
  C.cbOrigem->setCurrentIndex(1);
  C.btnOK->click();
  EXPECT_EQ(Shown().back(), "Nenhuma variável foi selecionada");
  C.btnAddVarClick();   // W, selected at the choice of the source
  C.btnOK->click();
  EXPECT_EQ(Prompt.Questions.back(), "Variáveis serão incluídas no conjunto < dados >\n\r Deseja continuar ?");
  EXPECT_EQ(ColumnValues(Dados(), 3), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(C.result(), QDialog::Accepted);
}

TEST_F(ReshapeDialogs, AggregateListsAndApply) {
  auto A = TfoDataSet_Base::Create<TfoDataSet_Agregar>(&Dados());
  EXPECT_EQ(A->EditNovo->text().toStdString(), "Conj1");
  {
    // The scope ends the sub-dialog once its definition has been handed to the main dialog.
    TfoGeral_OpcoesParaAgregar Sub({"A", "X"});
    Sub.OKClick();
    EXPECT_EQ(Shown().back(), "Uma variável para agregação deve ser escolhida");
    EXPECT_NE(Sub.result(), QDialog::Accepted);
    Sub.Nome->setCurrentIndex(1);
    Sub.NomeEstat->setText("MX");
    Sub.Estatisticas->setCurrentIndex(0);
    Sub.Rotulo->setText("media");
    Sub.OKClick();
    ASSERT_EQ(Sub.result(), QDialog::Accepted);
    // The definition goes in together with the key of its statistic, which the dialog keeps in
    // StatKeys next to the grid.
    A->AddDefinition(Sub.Definition(), "Media");
  }
  // The grid shows the three choices joined as name := statistic(variable).
  EXPECT_EQ(A->sgExpressoes->GetCell(2, 1), "MX := Media(X)");
  EXPECT_TRUE(A->btnSalvar->isEnabled());
  A->btnOK->click();
  EXPECT_EQ(Shown().back(), "Selecione pelo menos uma variável de grupo");
  A->lbGrupos->addItem("A");
  A->btnOK->click();
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"dados", "Conj1"}));

  const std::filesystem::path Dir = NewFolder();
  TScriptedChooser Files;
  // While Scope lives, file requests are answered by Files. It is declared after Files and so is
  // destroyed before it.
  TChooserScope Scope(Files);
  // The name has no extension, but the file is read back below as lista.exp: saving adds it.
  Files.SaveFile = (Dir / "lista").string();
  A->btnSalvar->click();
  EXPECT_EQ(Files.Asked.back().Filter, TfoDataSet_Agregar::FileFilter);
  // Deleting the one row first makes sure that what is checked after the reload came from the
  // file.
  A->btnExcluir->click();
  EXPECT_TRUE(A->StatKeys.empty());
  EXPECT_FALSE(A->btnEditar->isEnabled());
  Files.OpenFiles = {(Dir / "lista.exp").string()};
  A->btnRecuperar->click();
  EXPECT_EQ(A->Count, 1);
  EXPECT_EQ(A->StatKeys, (std::vector<std::string>{"Media"}));
  EXPECT_EQ(A->sgExpressoes->GetCell(1, 1), "media");
  std::filesystem::remove_all(Dir);
}

// Every dialog here needs no more than a 1280 x 720 screen.
TEST_F(ReshapeDialogs, DialogsFitA720pScreen) {
  std::vector<std::unique_ptr<QWidget>> Dialogs;
  Dialogs.push_back(TfoDataSet_Base::Create<TfoDataSet_GerarConjuntos>(&Dados()));
  Dialogs.push_back(TfoDataSet_Base::Create<TfoDataSet_GerarFatores>(&Dados()));
  Dialogs.push_back(TfoDataSet_Base::Create<TfoDataSet_GerarVariaveisNum>(&Dados()));
  Dialogs.push_back(std::make_unique<TfoGeral_OpcoesParaFatores>());
  Dialogs.push_back(TfoDataSet_Base::Create<TfoDataSet_Ordenar>(&Dados()));
  Dialogs.push_back(TfoDataSet_Base::Create<TfoDataSet_SelecionarObservacoes>(&Dados()));
  Dialogs.push_back(TfoDataSet_Base::Create<TfoDataSet_RemoverVariaveis>(&Dados()));
  Dialogs.push_back(TfoDataSet_Base::Create<TfoDataSet_Agregar>(&Dados()));
  Dialogs.push_back(std::make_unique<TfoGeral_OpcoesParaAgregar>(std::vector<std::string>{"A", "X"}));
  // SetDataSets belongs to the concatenation dialogs, so it is called before the pointer is stored
  // as a plain QWidget.
  auto Obs = std::make_unique<TfoDataSet_ConcatenarObservacoes>();
  Obs->SetDataSets({&Dados()});
  Dialogs.push_back(std::move(Obs));
  auto Vars = std::make_unique<TfoDataSet_ConcatenarVariaveis>();
  Vars->SetDataSets({&Dados()});
  Dialogs.push_back(std::move(Vars));
  for (const auto& D : Dialogs) {
    // Takes the larger value in each direction: a hint of 700 x 400 with a set minimum of 800 x
    // 300 counts as 800 x 400.
    const QSize Least = D->minimumSizeHint().expandedTo(D->minimumSize());
    EXPECT_LE(Least.width(), 1280) << D->metaObject()->className() << " " << Least.width() << "x" << Least.height();
    EXPECT_LE(Least.height(), 720) << D->metaObject()->className() << " " << Least.width() << "x" << Least.height();
  }
}

TEST_F(ReshapeDialogs, AggregateGridHintFollowsTheColumn) {
  auto A = TfoDataSet_Base::Create<TfoDataSet_Agregar>(&Dados());
  A->resize(900, 600);
  // The dialog is sized and shown first so that the grid is laid out and its cells have real
  // rectangles.
  A->show();
  const QRect C0 = A->sgExpressoes->CellBounds(0, 1), C2 = A->sgExpressoes->CellBounds(2, 1);
  // An empty rectangle would give a meaningless centre, and the hint checks would then say nothing
  // about the columns.
  ASSERT_FALSE(C0.isEmpty());
  EXPECT_EQ(A->GridHint(C0.center().x(), C0.center().y()), "Variável a ser utilizada no\r\n  cálculo da Estatística");
  EXPECT_EQ(A->GridHint(C2.center().x(), C2.center().y()), "Estatística definida para agregação");
}
