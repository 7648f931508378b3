// The bases of the matrix-operation dialogs: the object list with attributes, its refill after
// removals, and the result list of the operation frame.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "Frame_CheckListBox.h"
#include "foMatriz_Base.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxDescricoes.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxToeplitz.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Clicks through the object list of an operation dialog, changes the application's objects while
// it is open, and follows what becomes of the results it holds. The selection links the parts: a
// click sets SelectedEntry, a refill of the list must find it again or clear it, and OK acts on
// it. Results put into the dialog belong to it until they are registered, written out or freed.
// This counter makes the freeing visible; it is shared by the tests, so each one that uses it sets
// it to zero just before the step it measures.
int GMatrizBaseFreed = 0;

class MatrizBaseCounted : public TqxGeneral {
public:
  MatrizBaseCounted() : TqxGeneral(1, 1) {}
  // Runs also when the object is deleted through a pointer to its base, so frees made inside the
  // dialog are counted.
  ~MatrizBaseCounted() override { ++GMatrizBaseFreed; }
};

// An operation dialog whose list holds numbers and matrices, and whose operation counts the
// runs that had a selection.
class MatrizBaseDialog : public TfoMatriz_OperacoesGerais {
public:
  MatrizBaseDialog() : TfoMatriz_OperacoesGerais(nullptr) {}
  int Applied = 0;
  // Counts a run only with a selection, so a click on OK with nothing selected leaves Applied
  // unchanged.
  void btnOKClick() override {
    if (SelectedEntry) ++Applied;
  }
  // May run again while the dialog is open, so it empties the list before filling it from the name
  // table. The result tells whether there is anything to choose.
  bool FillList() override {
    LBSimb->clear();
    std::vector<TqxVarListItem> Items;
    ListVariables(Items, ApplicationModule()->NameTable(), {vtNumeric, vtMatrix}, false);
    for (const auto& [Text, Var] : Items) LBSimb->addItem(QString::fromStdString(Text));
    return LBSimb->count() > 0;
  }
};

class MatrizBase : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  // Setting the row from code is not a mouse click, so the handler is called by hand once the row
  // is current and selected.
  void Click(TfoMatriz_Base& D, int Row) {
    D.LBSimb->setCurrentRow(Row);
    D.LBSimb->item(Row)->setSelected(true);
    D.LBSimbClick();
  }
};

}  // namespace

TEST_F(MatrizBase, NumberThenToeplitzShowsEveryField) {
  App->NameTable().AddNumeric("k", 2.5);
  auto T = std::make_unique<TqxToeplitz>(3);
  T->SetName("T");
  App->AddObject(std::unique_ptr<TqxMatrix>(std::move(T)));
  std::unique_ptr<MatrizBaseDialog> D(TfoMatriz_Base::Create<MatrizBaseDialog>());
  // A child of a hidden window reports itself as not visible, so the checks of the size fields
  // need the dialog to be shown.
  D->show();
  ASSERT_EQ(D->LBSimb->count(), 2);
  Click(*D, 0);
  EXPECT_EQ(D->lbTipo->text(), "Tipo: Escalar");
  EXPECT_EQ(D->edTipo->text(), "2.5");
  EXPECT_FALSE(D->edNRows->isVisible());
  Click(*D, 1);
  EXPECT_EQ(D->lbTipo->text(), "Matriz (Toeplitz)");
  EXPECT_EQ(D->edTipo->text(), "T");
  EXPECT_TRUE(D->edNRows->isVisible());
  EXPECT_TRUE(D->edNCols->isVisible());
  EXPECT_EQ(D->edNRows->text(), "3");
  EXPECT_EQ(D->edNCols->text(), "3");
}

// A scalar's value reads as the number it is, at the right (by hand).
TEST_F(MatrizBase, ScalarValueIsAWholeNumber) {
  App->NameTable().AddNumeric("k", 30);
  std::unique_ptr<MatrizBaseDialog> D(TfoMatriz_Base::Create<MatrizBaseDialog>());
  D->show();
  Click(*D, 0);
  EXPECT_EQ(D->edTipo->text(), "30");
  // Tested as a flag because the alignment may carry a vertical part as well.
  EXPECT_TRUE(D->edTipo->alignment() & Qt::AlignRight);
}

TEST_F(MatrizBase, RemovingTheSelectedMatrixClearsTheSelection) {
  for (const char* Name : {"M", "N"}) {
    auto M = std::make_unique<TqxGeneral>(1, 1);
    M->SetName(Name);
    App->AddObject(std::unique_ptr<TqxMatrix>(std::move(M)));
  }
  std::unique_ptr<MatrizBaseDialog> D(TfoMatriz_Base::Create<MatrizBaseDialog>());
  Click(*D, 0);
  ASSERT_NE(D->SelectedEntry, nullptr);
  // The matrix is fetched before the removal, since the entry and the matrix are gone afterwards.
  TqxMatrix* M = D->SelectedEntry->AsMatrix();
  Select({App->FindNode(static_cast<const TqxMatrix*>(M))});
  // The dialog stays open during the removal: one of the two names must leave the list, and the
  // selection and its attribute text must go with it.
  App->Actions().RemoveSelected();
  EXPECT_EQ(D->LBSimb->count(), 1);
  EXPECT_EQ(D->SelectedEntry, nullptr);
  EXPECT_TRUE(D->LBSimb->selectedItems().isEmpty());
  EXPECT_TRUE(D->edTipo->text().isEmpty());
  D->btnOK->click();
  EXPECT_EQ(D->Applied, 0);
  // A removal elsewhere keeps the selection found again by name.
  Click(*D, 0);
  auto X = std::make_unique<TqxGeneral>(1, 1);
  X->SetName("X");
  // Registering X changes the name table under the open dialog; the selection must still lead to
  // the entry named N.
  App->AddObject(std::unique_ptr<TqxMatrix>(std::move(X)));
  ASSERT_NE(D->SelectedEntry, nullptr);
  EXPECT_EQ(D->SelectedEntry->Name, "N");
  D->btnOK->click();
  EXPECT_EQ(D->Applied, 1);
}

TEST_F(MatrizBase, ResultListInsertsAndFrees) {
  std::unique_ptr<MatrizBaseDialog> D(TfoMatriz_Base::Create<MatrizBaseDialog>());
  auto A = std::make_unique<MatrizBaseCounted>();
  A->SetName("M");
  A->SetMLab("rótulo");
  // InsertItem takes ownership, so from here on the dialog decides whether the object lives or is
  // freed.
  D->InsertItem(std::unique_ptr<TqxMatrix>(std::move(A)));
  auto V = TqxDFVec::CreateFromArray({1, 2});
  V->Name = "v";
  D->InsertItem(std::move(V));
  // The label follows the name after a dash; the vector, which was given none, shows its name
  // alone.
  EXPECT_EQ(D->ItemText(0), "M - rótulo");
  EXPECT_EQ(D->ItemText(1), "v");
  // Two results, the vector checked: it is registered; the matrix is freed.
  GMatrizBaseFreed = 0;
  D->SetChecked(1, true);
  D->btnInserirClick();
  EXPECT_EQ(GMatrizBaseFreed, 1);
  int I = -1;
  EXPECT_TRUE(App->NameTable().Find("v", I));
  EXPECT_FALSE(App->NameTable().Find("M", I));
  // The list is emptied of both results, the registered one and the freed one.
  EXPECT_EQ(D->ResultCount(), 0);
}

TEST_F(MatrizBase, CancelWritesCheckedResultsAndFreesTheRest) {
  // Held as a raw pointer, so the test deletes the dialog itself at its end.
  auto* D = TfoMatriz_Base::Create<MatrizBaseDialog>();
  for (const char* Name : {"R1", "R2", "R3"}) {
    auto M = std::make_unique<MatrizBaseCounted>();
    M->SetName(Name);
    D->InsertItem(std::unique_ptr<TqxMatrix>(std::move(M)));
  }
  D->SetChecked(0, true);
  D->SetChecked(2, true);
  D->chbHTML->setChecked(true);
  // With storing switched off the checked results are written to the output but not kept, which is
  // why all three matrices are freed and not just R2.
  D->chbArm->setChecked(false);
  GMatrizBaseFreed = 0;
  D->btnFecharClick();
  EXPECT_EQ(GMatrizBaseFreed, 3);
  // The newest output is the last child. In an empty folder the index would be -1, for which Qt
  // returns null, and the check below stops the test.
  QTreeWidgetItem* Out = App->OutputFolder->child(App->OutputFolder->childCount() - 1);
  ASSERT_NE(Out, nullptr);
  EXPECT_EQ(Out->text(0), "Operações com Matrizes e Vetores");
  TqxBXML_Output* Doc = NodeOf(Out)->AsOutput();
  ASSERT_NE(Doc, nullptr);
  EXPECT_EQ(Doc->BlockCount(), 3);  // the title block and one block per checked result
  delete D;
}
