// The wiring of the matrix-operation dialogs, the calculator and the conditional print dialog:
// fields read, results printed and listed, messages, outputs and the object tree.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../data/qxDataPrepTestSupport.h"
#include "EditingTestSupport.h"
#include "Frame_CheckListBox.h"
#include "Geral_SaidaEmTexto.h"
#include "foDataSet_Imprimir.h"
#include "foGeral_Expressoes.h"
#include "foMatriz_Operacoes.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxEditingActions.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxVars.h"

namespace {

// Each test works a dialog as a user would, filling its fields and clicking its buttons, then
// compares the exact texts that come out. AddMatrix registers matrices with the application first,
// a matrix dialog is created next, Pick selects a matrix by name, and the OK button runs the
// operation. Items reads the listed results back and Said the messages, which pile up during a
// test unless cleared. The Calculator fixture builds on the same base with three matrices and an
// expression dialog of its own, where results wait in a list until they are applied to the name
// table or an output.
std::unique_ptr<TqxMatrix> OpsDlgMatrix(const std::string& Name, const std::vector<std::vector<double>>& Rows,
                                        const std::vector<std::string>& Cols = {}) {
  // Rows needs at least one row, since Rows[0] is read, and that first row sets the column count:
  // a longer row further down would write past it.
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(Rows.size()), static_cast<int>(Rows[0].size()));
  // Set counts from one, so Rows[0][0] lands in cell (1, 1).
  for (std::size_t i = 0; i < Rows.size(); ++i)
    for (std::size_t j = 0; j < Rows[i].size(); ++j) M->Set(int(i + 1), int(j + 1), Rows[i][j]);
  if (!Cols.empty()) M->SetColNames(Cols);
  M->SetName(Name);
  return M;
}

class OpsDialogs : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  void AddMatrix(const std::string& Name, const std::vector<std::vector<double>>& Rows,
                 const std::vector<std::string>& Cols = {}) {
    // The unique_ptr is given up here, so tests reach the matrix again through the name table, not
    // through a pointer of their own.
    App->AddObject(OpsDlgMatrix(Name, Rows, Cols));
  }
  // The name must match exactly one list item. A failed ASSERT leaves only this helper, so the
  // calling test goes on with nothing picked.
  static void Pick(TfoMatriz_Base& D, const QString& Name) {
    const auto Found = D.LBSimb->findItems(Name, Qt::MatchExactly);
    ASSERT_EQ(Found.size(), 1) << Name.toStdString();
    D.LBSimb->setCurrentItem(Found.front());
    Found.front()->setSelected(true);
    // Selecting an item from code sends no click signal, so the handler is called directly.
    D.LBSimbClick();
  }
  static std::vector<std::string> Items(const TfoMatriz_OperacoesGerais& D) {
    std::vector<std::string> L;
    for (int i = 0; i < D.ResultCount(); ++i) L.push_back(D.ItemText(i).toStdString());
    return L;
  }
  // The messages come in the order they were given. Comparing the whole list with one line
  // therefore also proves that nothing else was said.
  std::vector<std::string> Said() const {
    std::vector<std::string> T;
    for (const auto& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
  static void ExpectFits(QWidget& W) {
    W.adjustSize();
    // The larger of the two hints is taken in each direction, because a layout may demand a
    // minimum above its preferred size.
    const QSize S = W.sizeHint().expandedTo(W.minimumSizeHint());
    EXPECT_LE(S.width(), 1280) << W.windowTitle().toStdString();
    EXPECT_LE(S.height(), 720) << W.windowTitle().toStdString();
  }
  using Lines = std::vector<std::string>;
};

}  // namespace

TEST_F(OpsDialogs, SweepPrintsAndListsEachStep) {
  AddMatrix("A", {{4, 2}, {2, 3}}, {"a", "b"});
  std::unique_ptr<TfoMatriz_Sweep> D(TfoMatriz_Base::Create<TfoMatriz_Sweep>(nullptr));
  EXPECT_EQ(D->windowTitle(), "Opera Matriz pelo Sweep");
  Pick(*D, "A");
  // "1-2" is a range: columns 1 and 2, named a and b, are swept one after the other, which gives
  // the two steps expected below.
  D->edColSeq->setText("1-2");
  // With the name field empty the results are still called S, here with the step number added.
  D->edResName->clear();
  // click() is used rather than setChecked() because only a click emits clicked().
  D->chbAInterm->click();
  EXPECT_TRUE(D->chbAInterm->isChecked());
  D->btnOK->click();
  EXPECT_EQ(Items(*D), (Lines{"S1 - Operação Sweep(S, a)", "S2 - Operação Sweep(S, b)"}));
  // The steps go to the text window as well as to the list.
  EXPECT_NE(D->TextWindow->Editor()->toPlainText().indexOf("Operação Sweep(S, b)"), -1);
  // The registered matrix is not changed.
  EXPECT_EQ(App->NameTable().VarByName("A").AsMatrix()->Get(1, 1), 4);
  // "Por passo" follows "Visualiza".
  D->chbImp->setChecked(false);
  D->chbAInterm->click();
  EXPECT_FALSE(D->chbAInterm->isChecked());
  ExpectFits(*D);
}

TEST_F(OpsDialogs, SweepOutOfRangeKeepsEarlierResultsAndShowsTheMessage) {
  AddMatrix("M", {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  std::unique_ptr<TfoMatriz_Sweep> D(TfoMatriz_Base::Create<TfoMatriz_Sweep>(nullptr));
  Pick(*D, "M");
  // The matrix has three columns, so column 5 does not exist.
  D->edColSeq->setText("5");
  D->btnOK->click();
  EXPECT_EQ(Said(), Lines{"Índice de coluna fora da amplitude"});
  // The message does not empty the run: the matrix as it stood is still listed.
  EXPECT_EQ(Items(*D), Lines{"S - Matriz operada pelo Sweep"});
  // A precision that is no number stops the second run before it lists anything, so the count
  // stays at the one result of the first run.
  D->edPrecisao->setText("x");
  D->btnOK->click();
  EXPECT_EQ(Said().back(), "'x' não é um valor de ponto flutuante válido");
  EXPECT_EQ(D->ResultCount(), 1);
}

TEST_F(OpsDialogs, ElementaryOperationsAndLeastSquaresArrows) {
  AddMatrix("A", {{1, 2}, {3, 4}});
  AddMatrix("B", {{5}, {6}});
  std::unique_ptr<TfoMatriz_OperElement> E(TfoMatriz_Base::Create<TfoMatriz_OperElement>(nullptr));
  Pick(*E, "A");
  E->btnOK->click();
  E->btnOK->click();
  ASSERT_NE(E->WorkMatrix, nullptr);
  // A single exchange would leave 3 in this cell. The 1 shows that the second click works on the
  // result of the first and does not start again from A.
  EXPECT_EQ(E->WorkMatrix->Get(1, 1), 1);   // two exchanges of rows 1 and 2 restore it
  EXPECT_EQ(E->ResultCount(), 2);
  ExpectFits(*E);

  std::unique_ptr<TfoMatriz_MinimosQuadrados> L(TfoMatriz_Base::Create<TfoMatriz_MinimosQuadrados>(nullptr));
  // Typed in lower case on purpose: the arrow for B must still see that the picked A is already in
  // use.
  L->edAMat->setText("a");
  Pick(*L, "A");
  L->sbMatrizBClick();
  EXPECT_EQ(Said(), Lines{"Matriz não pode estar em mais que um lugar"});
  EXPECT_TRUE(L->edBMat->text().isEmpty());
  ExpectFits(*L);
}

TEST_F(OpsDialogs, EigenRefusalListsNothing) {
  // Not symmetric: cell (1, 2) holds 2 and cell (2, 1) holds 0.
  AddMatrix("N", {{1, 2}, {0, 1}});
  std::unique_ptr<TfoMatriz_AutoValoresVetores> D(TfoMatriz_Base::Create<TfoMatriz_AutoValoresVetores>(nullptr));
  Pick(*D, "N");
  D->btnOK->click();
  EXPECT_EQ(Said(), Lines{"A matriz deve ser simétrica"});
  EXPECT_EQ(D->ResultCount(), 0);
}

TEST_F(OpsDialogs, SortKeysFollowTheDirectionButtons) {
  AddMatrix("M", {{1, 2}, {2, 2}, {1, 3}}, {"A", "B"});
  std::unique_ptr<TfoMatriz_Ordenar> D(TfoMatriz_Base::Create<TfoMatriz_Ordenar>(nullptr));
  // Nothing is picked in this test; the columns of M, the only matrix registered, are already
  // listed when the dialog has been created.
  ASSERT_EQ(D->LB2->count(), 2);
  D->LB2->setCurrentRow(1);
  D->SB1->click();
  D->LB3->setCurrentRow(0);
  // The key has to be selected for the direction button to act on it; RB2 then turns its mark into
  // (D).
  D->LB3->item(0)->setSelected(true);
  D->RB2->click();
  EXPECT_EQ(D->LB3->item(0)->text(), "B (D)");
  D->LB2->setCurrentRow(0);
  // Here the direction is set before the key is added, and the new key takes it. In "A (A)" the
  // first A is the column and the second the direction.
  D->RB1->click();
  D->SB1->click();
  EXPECT_EQ(D->LB3->item(1)->text(), "A (A)");
  // An empty name is filled from the matrix's own: M gives M_Ord.
  D->edResName->clear();
  D->btnOK->click();
  EXPECT_EQ(Items(*D), Lines{"M_Ord - Matriz Ordenada"});
}

TEST_F(OpsDialogs, EveryDialogFitsTheScreen) {
  AddMatrix("A", {{1, 2}, {3, 4}}, {"a", "b"});
  for (int Position = 1; Position <= 16; ++Position) {
    // QPointer turns null when the dialog is destroyed, which is how the test can see the deletion
    // without touching freed memory.
    QPointer<TfoMatriz_OperacoesGerais> D = OpenMatrixOperation(Position);
    ASSERT_NE(D, nullptr) << Position;
    ExpectFits(*D);
    D->close();   // freed on close
    // No event loop runs here, so the deferred deletion has to be delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(D.isNull()) << Position;
  }
  // Positions start at 1, and 0 opens no dialog.
  EXPECT_EQ(OpenMatrixOperation(0), nullptr);
}

TEST_F(OpsDialogs, ActionsOpenTheirDialogs) {
  RegisterEditingActions(App->Actions());
  const std::pair<const char*, const char*> Actions[] = {
      {"actnEditar_Mat_CopiarMatrizes", "Cópia de Matrizes"},
      {"actnEditar_Mat_CopiarCV", "Copia Coluna Para Vetor"},
      {"actnEditar_Mat_SubMatriz", "Obtenção de Submatrizes"},
      {"actnEditar_Mat_Correl", "Matriz de Correlações"},
      {"actnEditar_Mat_OperElem", "Operações Elementares"},
      {"actnEditar_Mat_MatElem", "Matrizes Elementares"},
      {"actnEditar_Mat_DVS", "Decomposição por Valores Singulares A=UDV`"},
      {"actnEditar_Mat_DGS", "Decomposição de Gram-Schmidt  A=QR"},
      {"actnEditar_Mat_MQ", "Solução de Mínimos Quadrados  AX = B"},
      {"actnEditar_Mat_AA", "AutoValores e AutoVetores"},
      {"actnEditar_Mat_Sweep", "Opera Matriz pelo Sweep"},
      {"actnEditar_Mat_PO", "Polinômios Ortogonais"},
      {"actnEditar_Vet_CopiarVetores", "Cópia de Vetores"},
      {"actnEditar_Vet_CopiarVD", "Copia Vetor Para Diagonal"},
      {"actnGeral_Expressoes", "Operações e procedimentos sobre matrizes e vetores"}};
  for (const auto& [Op, Title] : Actions) {
    EXPECT_TRUE(App->Actions().IsAvailable(Op)) << Op;
    App->Actions().Execute(Op);
    QWidget* Found = nullptr;
    // Execute returns with the dialog still open, so it is looked for among the visible top-level
    // windows by its title.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && W->windowTitle() == QString::fromUtf8(Title)) Found = W;
    ASSERT_NE(Found, nullptr) << Op;
    Found->close();
    // The dialog is destroyed before the next action runs, so that a later search cannot meet it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Only its availability is checked here. Its dialog is modal and would hold up this loop;
  // PrintActionOpensItsDialogOnTheSelectedDataSet runs it with a hook that closes it.
  EXPECT_TRUE(App->Actions().IsAvailable("actnDS_Imprimir"));
}

// ---- The calculator -----------------------------------------------------------------------------------------

namespace {

class Calculator : public OpsDialogs {
protected:
  void SetUp() override {
    OpsDialogs::SetUp();
    AddMatrix("A", {{1, 2}, {3, 4}});
    AddMatrix("B", {{0, 1}, {1, 0}});
    // C takes up a name that NamesAreMadeFree then asks for.
    AddMatrix("C", {{1, 0}, {0, 1}});
    D = std::make_unique<TfoGeral_Expressoes>();
  }
  void TearDown() override {
    // The dialog must go before the application is torn down; left to the fixture's destructor, it
    // would outlive TearDown.
    D.reset();
    OpsDialogs::TearDown();
  }
  void Calc(const char* Text) {
    D->edExp->setText(QString::fromUtf8(Text));
    D->btnCalcExp->click();
  }
  // Reads the results still waiting in the dialog, each shown with its kind in parentheses.
  std::vector<std::string> Entries() const {
    std::vector<std::string> L;
    for (int i = 0; i < D->frVG->lbItems->count(); ++i) L.push_back(D->frVG->lbItems->item(i)->text().toStdString());
    return L;
  }
  std::unique_ptr<TfoGeral_Expressoes> D;
};

}  // namespace

TEST_F(Calculator, NamesAreMadeFree) {
  // C is already registered, so the result becomes C1, and the expression field is rewritten to
  // show the name really used.
  Calc("C:=A*B");
  EXPECT_EQ(Entries(), Lines{"C1 (Matriz)"});
  EXPECT_EQ(D->edExp->text(), "C1 := A*B");
  // The names of waiting results count as taken too: the same text three times gives X, X1 and X2.
  for (int i = 0; i < 3; ++i) Calc("X := A*B");
  EXPECT_EQ(Entries(), (Lines{"C1 (Matriz)", "X (Matriz)", "X1 (Matriz)", "X2 (Matriz)"}));
  // A*B = [[2, 1], [4, 3]] by hand.
  const auto& M = std::get<std::unique_ptr<TqxMatrix>>(D->Result(1).Obj);
  // Result counts from zero, so Result(1) is X. Cell (2, 1) is 3*0 + 4*1 = 4.
  EXPECT_EQ(M->Get(2, 1), 4);
  EXPECT_EQ(M->GetMLab(), "X:=A*B");
  ExpectFits(*D);
}

TEST_F(Calculator, MessagesForBadInput) {
  Calc("A*B");
  ASSERT_EQ(Said().size(), 1u);
  EXPECT_EQ(Said()[0], "Especifique uma expressão do tipo  #13 Nome_Res := Expressão ==> Ex: C := A*B ");
  // A is 2 by 2 and M3 is 3 by 3, so the product is not defined.
  AddMatrix("M3", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Drops the message about the missing ":=", so that the check below cannot be met by it.
  Notices.Clear();
  Calc("E := A*M3");
  ASSERT_FALSE(Said().empty());
  EXPECT_EQ(Said().back(), "Ocorreu um erro durante a operação.");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(Calculator, NumbersGoToTheOutputNotTheTree) {
  Calc("k := 2*3");
  EXPECT_EQ(Entries(), Lines{"k (Escalar)"});
  // The check mark decides which entries btnAplicar acts on.
  D->frVG->lbItems->item(0)->setCheckState(Qt::Checked);
  D->cbGR->setChecked(true);
  D->btnAplicar->click();
  int Index = -1;
  EXPECT_FALSE(App->NameTable().Find("k", Index));
  // Applying leaves the output node selected, which is how the test finds it.
  TqxBXML_Output* Out = App->SelectedNode() ? App->SelectedNode()->AsOutput() : nullptr;
  ASSERT_NE(Out, nullptr);
  std::string All;
  for (int b = 0; b < Out->BlockCount(); ++b)
    for (const std::string& L : Out->Block(b).Lines) All += L + "\n";
  EXPECT_NE(All.find("Avaliação de Expressões"), std::string::npos);
  EXPECT_NE(All.find("<title3>2*3 = </title3>"), std::string::npos) << All;
  EXPECT_NE(All.find("<title2>6</title2>"), std::string::npos) << All;
  EXPECT_EQ(D->ResultCount(), 0);
}

TEST_F(Calculator, InsertingACopyKeepsTheOperandAlone) {
  Calc("D := A");
  Calc("F := A*B");
  D->frVG->lbItems->item(0)->setCheckState(Qt::Checked);
  D->btnAplicar->click();
  EXPECT_EQ(D->ResultCount(), 0);   // the unchecked entry was freed with the list
  TqxVariable& Dv = App->NameTable().VarByName("D");
  TqxVariable& Av = App->NameTable().VarByName("A");
  // "D := A" has to insert a matrix of its own. Sharing A's object would leave two variables on
  // one matrix and let the new name overwrite A's.
  EXPECT_NE(Dv.AsMatrix(), Av.AsMatrix());
  EXPECT_EQ(Av.AsMatrix()->GetName(), "A");
  int Count = 0;
  // Each comparison adds 0 or 1, so Count is the number of variables that hold A's matrix.
  for (int i = 0; i < App->NameTable().Count(); ++i) Count += App->NameTable().GetVar(i)->AsMatrix() == Av.AsMatrix();
  EXPECT_EQ(Count, 1);
  int Index = -1;
  EXPECT_FALSE(App->NameTable().Find("F", Index));
}

TEST_F(Calculator, ListsDoubleClicksAndDescription) {
  EXPECT_EQ(D->LBOperadores->count(), 23);
  EXPECT_EQ(D->LBFuncoes->count(), 64);
  D->edExp->clear();
  D->LBFuncoes->setCurrentItem(D->LBFuncoes->findItems("INV()", Qt::MatchExactly).front());
  D->LBFuncoesDblClick();
  // The list item starts with a space and carries a description, but only the operator sign goes
  // into the expression.
  D->LBOperadores->setCurrentItem(D->LBOperadores->findItems(QString::fromUtf8(" ## Potência por elemento"), Qt::MatchExactly).front());
  D->LBOperadoresDblClick();
  // The operator lands after the closing parenthesis, not between the two.
  EXPECT_EQ(D->edExp->text(), "INV()##");
  D->LBVariaveis->setCurrentItem(D->LBVariaveis->findItems("A", Qt::MatchExactly).front());
  D->LBVariaveisClick();
  EXPECT_EQ(D->Memo1->toPlainText(), QString::fromUtf8("Matriz: A\nRótulo: \nTipo:   Geral\nLinhas: 2\nColunas:2"));
  EXPECT_TRUE(D->btnVisualiza->isEnabled());
  // The index counts from zero; this entry opens the same Sweep dialog as the menu action.
  D->cbSpecOper->setCurrentIndex(12);
  D->btnExecOper->click();
  QWidget* Sweep = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->windowTitle() == "Opera Matriz pelo Sweep") Sweep = W;
  ASSERT_NE(Sweep, nullptr);
  Sweep->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Printing with colour codes ---------------------------------------------------------------------------------

TEST_F(OpsDialogs, PrintDialogWritesAnOutputAndClearsTheColourEvent) {
  App->AddObject(qxprep::MakeDataSet("D", {{"X", std::vector<double>{1, 3, 5, 0}},
                                            {"G", std::vector<const char*>{"a", "b", "b", "a"}}}));
  TqxDataSet* DS = App->NameTable().VarByName("D").AsDataSet();
  auto P = TfoDataSet_Base::Create<TfoDataSet_Imprimir>(DS);
  ExpectFits(*P);
  {
    TfoGeral_DadosCodigoDeCores Sub(*DS);
    // No variable has been chosen yet, so OK gives a message and the dialog is not accepted.
    Sub.btnOKClick();
    EXPECT_EQ(Said(), Lines{"Escolha uma Variável, por favor"});
    EXPECT_NE(Sub.result(), QDialog::Accepted);
    Sub.cbNome->setCurrentIndex(0);
    Sub.cbCor->SetColour(0xFF0000);
    EXPECT_EQ(Sub.Code().Colour, 0xFF0000u);
  }
  // Row -1 adds a new code; an existing row number, as in the later call with 0, replaces that
  // code.
  P->SetCodeRow(-1, {"X", "X>2", "grandes", 0xFF0000});
  EXPECT_TRUE(P->btnRemover->isEnabled());
  // The colour cell is painted as a rectangle inside the cell.
  P->show();
  const QImage Shot = P->sgCores->viewport()->grab().toImage();
  const QRect Cell = P->sgCores->visualRect(P->sgCores->model()->index(0, 3));
  ASSERT_TRUE(Shot.rect().contains(Cell.center()));
  EXPECT_EQ(Shot.pixelColor(Cell.center()), QColor(255, 0, 0));
  // One pixel in from the corner the cell is not red, so the colour does not fill the whole cell.
  EXPECT_NE(Shot.pixelColor(Cell.topLeft() + QPoint(1, 1)), QColor(255, 0, 0));
  P->rboIndice->setChecked(true);
  EXPECT_TRUE(P->edIndices->isEnabled());
  // Rows 1 and 2 hold X = 1 and 3, and only 3 meets X>2. Row 3 holds 5, which meets it too but
  // lies outside the range.
  P->edIndices->setText("1-2");
  P->btnOk->click();
  TqxBXML_Output* Out = App->SelectedNode() ? App->SelectedNode()->AsOutput() : nullptr;
  ASSERT_NE(Out, nullptr);
  std::string All;
  for (int b = 0; b < Out->BlockCount(); ++b)
    for (const std::string& L : Out->Block(b).Lines) All += L + "\n";
  EXPECT_NE(All.find("D (como HTML - Impressão Condicional)"), std::string::npos);
  // The condition is written with its > escaped, as the output is markup.
  EXPECT_NE(All.find("X&gt;2 (grandes)"), std::string::npos);
  EXPECT_NE(All.find("<e cor=\"#FF0000\">3</e>"), std::string::npos) << All;
  EXPECT_EQ(All.find(">5</e>"), std::string::npos);   // row 3 not printed
  // The data set outlives the print, so the colour handler set for it must not stay behind.
  EXPECT_FALSE(DS->OnElementColor);
  // A failing condition: the error shown, the event still cleared.
  P->SetCodeRow(0, {"X", "X >", "", 0xFF0000});
  P->btnOk->click();
  EXPECT_FALSE(Said().empty());
  EXPECT_FALSE(DS->OnElementColor);
  P->btnRemoverClick();
  EXPECT_EQ(P->CodeCount, 0);
  EXPECT_FALSE(P->btnEditar->isEnabled());
}

TEST_F(OpsDialogs, OrthogonalPolynomialArrowsRefuseTheOtherField) {
  App->AddObject(TqxDFVec::CreateFromArray({1, 2, 3, 4, 5}));
  App->AddObject(TqxDFVec::CreateFromArray({1, 1, 1, 1, 1}));
  std::vector<std::string> Names;
  // The vectors are added without names, so the names they were registered under are read back
  // from the table.
  for (int i = 0; i < App->NameTable().Count(); ++i) Names.push_back(App->NameTable().GetVar(i)->Name);
  ASSERT_EQ(Names.size(), 2u);
  std::unique_ptr<TfoMatriz_PolinomiosOrtogonais> D(TfoMatriz_Base::Create<TfoMatriz_PolinomiosOrtogonais>(nullptr));
  Pick(*D, QString::fromStdString(Names[1]));
  D->spPesoClick();
  EXPECT_EQ(D->edPeso->text().toStdString(), Names[1]);
  // The vector just taken as weight is still picked, so the X arrow must refuse it. The later
  // spPesoClick tests the reverse, with the X vector picked.
  D->sbIncXValClick();
  Pick(*D, QString::fromStdString(Names[0]));
  D->sbIncXValClick();
  D->spPesoClick();
  EXPECT_EQ(Said(), (Lines{"Esta variável já foi escolhida como variável Peso",
                           "Esta variável esta selecionada como vetor de valores X"}));
  EXPECT_EQ(D->edXVal->text().toStdString(), Names[0]);
  D->edXVal->clear();
  D->btnOK->click();
  EXPECT_EQ(Said().back(), "Campo <Seleção> obrigatório.");
  D->edXVal->setText(QString::fromStdString(Names[0]));
  // The weight may be left empty, unlike the X values: this run goes through.
  D->edPeso->clear();
  // Degree 0 is the smallest case and still gives one result.
  D->edGrauMax->setValue(0);
  D->edResName->clear();
  D->btnOK->click();
  ASSERT_EQ(D->ResultCount(), 1);
  EXPECT_EQ(D->ItemText(0).toStdString(), "P - ");
}

TEST_F(OpsDialogs, PrintActionOpensItsDialogOnTheSelectedDataSet) {
  RegisterEditingActions(App->Actions());
  Select({App->AddDataSet(qxprep::MakeDataSet("D", {{"X", std::vector<double>{1, 3}}}))});
  ASSERT_NE(App->SelectedDataSet(), nullptr);
  std::string Title;
  // The hook has to be in place before Execute, which does not return until the modal dialog
  // closes. Rejecting the dialog lets the test go on, and Title stays empty if none opened.
  qxfix::OnNextModal([&Title](QDialog& D) {
    Title = D.windowTitle().toStdString();
    D.reject();
  });
  App->Actions().Execute("actnDS_Imprimir");
  EXPECT_EQ(Title, "Imprimir Conjunto de Dados com Filtros");
}

TEST_F(Calculator, InsertingNothingCheckedRegistersNothing) {
  Calc("P := A*B");
  Calc("q := 1+1");
  const int Before = App->NameTable().Count();
  // With no entry checked, both results, the matrix and the number, are dropped and the list is
  // emptied.
  D->btnAplicar->click();
  EXPECT_EQ(D->ResultCount(), 0);
  EXPECT_EQ(D->frVG->lbItems->count(), 0);
  EXPECT_EQ(App->NameTable().Count(), Before);
}

TEST_F(OpsDialogs, OutputOptionsDecidePrintingAndListing) {
  AddMatrix("A", {{3, 0}, {4, 5}});
  std::unique_ptr<TfoMatriz_SVD> D(TfoMatriz_Base::Create<TfoMatriz_SVD>(nullptr));
  Pick(*D, "A");
  // This dialog has a single matrix field, and picking in the list fills it without an arrow
  // button.
  EXPECT_EQ(D->edAMat->text(), "A");
  D->chbImp->setChecked(false);
  D->chbInsere->setChecked(false);
  D->btnOK->click();
  EXPECT_EQ(D->ResultCount(), 0);   // listed only when asked
  EXPECT_TRUE(D->TextWindow->Editor()->toPlainText().isEmpty());
  D->chbImp->setChecked(true);
  D->chbInsere->setChecked(true);
  D->btnOK->click();
  EXPECT_EQ(Items(*D), (Lines{"U - Fator U da decomposição A=UDV'", "V - Fator V da decomposição A=UDV'",
                              "D - Fator D (valores singulares) da decomposição A=UDV'"}));
  EXPECT_FALSE(D->TextWindow->Editor()->toPlainText().isEmpty());
  // The copies always list, whatever "Insere Lista" says.
  std::unique_ptr<TfoMatriz_SubMatrizes> S(TfoMatriz_Base::Create<TfoMatriz_SubMatrizes>(nullptr));
  Pick(*S, "A");
  S->chbInsere->setChecked(false);
  // A space separates indices; the semicolon tried below is refused.
  S->edRowIdx->setText("1 2");
  S->btnOK->click();
  EXPECT_EQ(S->ResultCount(), 1);
  S->edRowIdx->setText("1;3");
  S->btnOK->click();
  EXPECT_EQ(Said(), Lines{"Caractere inválido <;> no campo 'Indices das Linhas'."});
  // The refused text stays in the field for correction, and the count shows that nothing was
  // added.
  EXPECT_EQ(S->edRowIdx->text(), "1;3");
  EXPECT_EQ(S->ResultCount(), 1);
}
