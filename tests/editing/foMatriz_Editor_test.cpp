// The matrix and vector editors, the creation dialogs and the object chooser.
#include <QButtonGroup>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "foMatriz_Editor.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxConstTypes.h"
#include "qxDiagonal.h"
#include "qxEditingActions.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxSymmetric.h"
#include "qxToeplitz.h"
#include "qxTriangular.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Opens editors on matrices and vectors, fills their cells and fields as a user would, closes them
// and checks the object behind them. Closing is the moment of writing back: values, name,
// precision and width reach the object then, provided the editor counts as modified. Tests that
// just look at an editor therefore clear Modified before it goes. The creation dialogs and the
// chooser are checked through the name table, where a new object has to appear under its name.
class MatrixEditors : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterEditingActions(App->Actions());
  }
  // The name is set before registration, and the raw pointer is taken before the move. It stays
  // usable as long as the application keeps the matrix.
  TqxMatrix* AddMatrix(std::unique_ptr<TqxMatrix> M, const char* Name) {
    M->SetName(Name);
    TqxMatrix* Raw = M.get();
    App->AddObject(std::move(M));
    return Raw;
  }
  // A closed editor is deleted by a posted event, and no event loop runs in these tests, so the
  // pending deletions are carried out here.
  void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

TEST_F(MatrixEditors, GridShapeByKind) {
  // Rows and Cols include the header row and column: a 2 x 3 matrix needs a 3 x 4 grid.
  struct Case { std::unique_ptr<TqxMatrix> M; int Rows, Cols; bool Upper; };
  std::vector<Case> Cases;
  Cases.push_back({std::make_unique<TqxGeneral>(2, 3), 3, 4, false});
  Cases.push_back({std::make_unique<TqxSymmetric>(3), 4, 4, true});
  Cases.push_back({std::make_unique<TqxTriangular>(3), 4, 4, true});
  // A diagonal matrix is edited as one row of values, so order 3 gives 2 rows and 4 columns with
  // the headers.
  Cases.push_back({std::make_unique<TqxDiagonal>(3), 2, 4, false});
  // A Toeplitz matrix has one value per diagonal: order 3 has 2 x 3 - 1 = 5 of them, plus the
  // header column.
  Cases.push_back({std::make_unique<TqxToeplitz>(3), 2, 6, false});
  for (Case& C : Cases) {
    TfoMatriz_Editor E(*C.M, false);
    EXPECT_EQ(E.Grid->RowCount(), C.Rows) << int(C.M->GetKind());
    EXPECT_EQ(E.Grid->ColCount(), C.Cols) << int(C.M->GetKind());
    // The three cells above the diagonal cannot be selected.
    int Locked = 0;
    for (int R = 1; R < E.Grid->RowCount(); ++R)
      for (int Col = 1; Col < E.Grid->ColCount(); ++Col) Locked += E.Grid->CanSelect(Col, R) ? 0 : 1;
    EXPECT_EQ(Locked, C.Upper ? 3 : 0);
    E.Modified = false;
  }
}

TEST_F(MatrixEditors, ValuesMissingAndFieldsWriteBack) {
  auto G = std::make_unique<TqxGeneral>(2, 2);
  G->Set(1, 1, 1.5);
  G->Set(1, 2, MissValue);
  G->Set(2, 1, 3);
  TqxMatrix* M = AddMatrix(std::move(G), "M");
  M->SetPrecision(6);
  std::vector<TqxMatrixChanges> Seen;
  // The handler already present is kept and called from the new one, so the application still
  // hears of the change.
  auto Old = M->OnChange;
  M->OnChange = [&](TqxMatrix& X, TqxMatrixChanges C) {
    Seen.push_back(C);
    if (Old) Old(X, C);
  };
  // The QPointer turns null when the editor is destroyed, which shows that closing it is enough to
  // get rid of it.
  QPointer<TfoMatriz_Editor> E = new TfoMatriz_Editor(*M, false);
  EXPECT_EQ(E->Grid->GetCell(1, 1), "1.5");
  EXPECT_EQ(E->Grid->GetCell(2, 1), ".");
  // The grid takes column before row and the matrix row before column: SetCell(1, 2) is read back
  // as Get(2, 1). Text that is no number is stored as a missing value, like the dot.
  E->Grid->SetCell(1, 2, "abc");
  E->Grid->SetCell(2, 2, ".");
  E->Grid->SetCell(2, 1, "7");
  E->edPrecisao->setText("255");  // ignored: not strictly between 0 and 255
  E->edTamanho->setText("abc");   // not an integer: 12
  E->Modified = true;
  E->close();
  Flush();
  EXPECT_TRUE(E.isNull());
  EXPECT_EQ(M->Get(2, 1), MissValue);
  EXPECT_EQ(M->Get(2, 2), MissValue);
  EXPECT_EQ(M->Get(1, 2), 7);
  EXPECT_EQ(M->GetPrecision(), 6);
  EXPECT_EQ(M->GetColWidth(), 12);
  // All the changes made by one close arrive in a single notification with the flags combined.
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0], mcChange2 | mcChange3);
  // The handler refers to local variables of this test while the matrix belongs to the
  // application, so it must not stay in place after the test ends.
  M->OnChange = Old;
}

TEST_F(MatrixEditors, TriangularAndToeplitzWriteBackTheirCells) {
  TqxMatrix* T = AddMatrix(std::make_unique<TqxTriangular>(3), "T");
  {
    auto* E = new TfoMatriz_Editor(*T, false);
    for (int R = 1; R <= 3; ++R)
      for (int C = 1; C <= 3; ++C) E->Grid->SetCell(C, R, std::to_string(10 * R + C));
    E->Modified = true;
    E->close();
    Flush();
  }
  EXPECT_EQ(T->Get(3, 1), 31);
  EXPECT_EQ(T->Get(2, 2), 22);
  EXPECT_EQ(T->Get(1, 3), 0);  // above the diagonal: not written back
  TqxMatrix* P = AddMatrix(std::make_unique<TqxToeplitz>(3), "P");
  {
    // Opened with true, this editor writes its cells back on closing although the test does not
    // set Modified.
    auto* E = new TfoMatriz_Editor(*P, true);
    for (int C = 1; C <= 5; ++C) E->Grid->SetCell(C, 1, std::to_string(C));
    E->close();
    Flush();
  }
  // The five diagonal values are read as one vector through GetRow(1), longer than the three
  // columns of the matrix.
  for (int C = 1; C <= 5; ++C) EXPECT_EQ(P->GetRow(1)->Get(C), C) << C;
}

TEST_F(MatrixEditors, RenamingChangesEntryObjectAndCaptionTogether) {
  TqxMatrix* M = AddMatrix(std::make_unique<TqxGeneral>(1, 1), "M");
  TqxMatrix* X = AddMatrix(std::make_unique<TqxGeneral>(1, 1), "X");
  auto* E = new TfoMatriz_Editor(*M, false);
  E->edNome->setText("N");
  E->Modified = true;
  E->close();
  Flush();
  EXPECT_EQ(M->GetName(), "N");
  int I = -1;
  ASSERT_TRUE(App->NameTable().Find("N", I));
  EXPECT_EQ(App->NameTable().VarByIndex(I).AsMatrix(), M);
  // Tests only that the caption begins with N, as more text may follow the name.
  EXPECT_EQ(App->FindNode(M)->text(0).toStdString().rfind("N", 0), 0u);
  E = new TfoMatriz_Editor(*M, false);
  E->edNome->setText("X");
  E->Modified = true;
  E->close();
  Flush();
  // X is already taken, so the matrix gets the free name X1 and the entry X still leads to the
  // other matrix.
  EXPECT_EQ(M->GetName(), "X1");
  ASSERT_TRUE(App->NameTable().Find("X", I));
  EXPECT_EQ(App->NameTable().VarByIndex(I).AsMatrix(), X);
  // Removing the renamed matrix's node frees that matrix and leaves X.
  Select({App->FindNode(M)});
  App->Actions().RemoveSelected();
  EXPECT_FALSE(App->NameTable().Find("X1", I));
  ASSERT_TRUE(App->NameTable().Find("X", I));
  EXPECT_EQ(App->NameTable().VarByIndex(I).AsMatrix(), X);
}

TEST_F(MatrixEditors, CreationDialogs) {
  TfoMatriz_Opcoes D(1);
  EXPECT_EQ(D.windowTitle(), "Criação de Nova Matriz");
  EXPECT_EQ(D.editNome->text(), "A");
  D.oedLinhas->SetAsInteger(3);
  D.oedCols->SetAsInteger(4);
  // Button 1 is the symmetric kind, which 3 rows and 4 columns contradict; the refusal must leave
  // nothing in the name table.
  D.rgTipo->button(1)->setChecked(true);
  D.OkClick();
  ASSERT_FALSE(Notices.Notices().empty());
  EXPECT_EQ(Notices.Notices().back().Text, "Matriz simétrica deve ter o mesmo número de linhas e colunas");
  int I = -1;
  EXPECT_FALSE(App->NameTable().Find("A", I));
  // Item 4 makes a Toeplitz (kind 5), item 5 a Vandermonde (kind 4).
  for (auto [Item, Kind, Name] : {std::tuple{4, 5, "Tp"}, std::tuple{5, 4, "Vd"}}) {
    TfoMatriz_Opcoes C(1);
    C.editNome->setText(Name);
    C.oedLinhas->SetAsInteger(3);
    C.oedCols->SetAsInteger(3);
    C.rgTipo->button(Item)->setChecked(true);
    C.OkClick();
    ASSERT_TRUE(App->NameTable().Find(Name, I)) << Name;
    EXPECT_EQ(App->NameTable().VarByIndex(I).AsMatrix()->GetKind(), Kind) << Name;
  }
  TfoVetor_Opcoes V(1);
  EXPECT_EQ(V.editNome->text(), "Nome_Do_Vetor");
  V.oedElem->SetAsInteger(4);
  V.OkClick();
  ASSERT_TRUE(App->NameTable().Find("Nome_Do_Vetor", I));
  TqxDFVec* Vec = App->NameTable().VarByIndex(I).AsVector();
  ASSERT_EQ(Vec->GetLen(), 4);
  for (int K = 1; K <= 4; ++K) EXPECT_EQ(Vec->Get(K), 0);
  // Creating the vector also opens its editor, which is found by the object's address. The cast to
  // TqxVec comes first because the tag is made from the base pointer, whose address need not equal
  // that of the derived one.
  auto* W = dynamic_cast<TfoVetor_Editor*>(FindFormByTag(reinterpret_cast<std::intptr_t>(static_cast<const TqxVec*>(Vec))));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->GridVetor->GetCell(1, 0), " 4 Elems.");
  EXPECT_EQ(W->GridVetor->GetCell(0, 1), " ELem. 1");
  EXPECT_EQ(W->GridVetor->GetCell(0, 4), " ELem. 4");
}

TEST_F(MatrixEditors, ChooserKindsCancelAndSelection) {
  auto M = std::make_unique<TqxGeneral>(1, 1);
  M->SetMLab("rótulo");
  AddMatrix(std::move(M), "M");
  {
    // The list names the kinds on offer: with 2 alone the vector buttons are enabled and the
    // matrix buttons are not, while 1 below lists the matrix.
    TfoGeral_EscolherObjeto D({2});
    EXPECT_FALSE(D.btnAM->isEnabled());
    EXPECT_FALSE(D.btnCM->isEnabled());
    EXPECT_TRUE(D.btnAV->isEnabled());
    EXPECT_TRUE(D.btnCV->isEnabled());
  }
  TfoGeral_EscolherObjeto D({1});
  ASSERT_EQ(D.lbLista->count(), 1);
  EXPECT_EQ(D.lbLista->item(0)->text(), "M (rótulo)");
  // Nothing is selected yet, and OK reports this by an exception instead of a notice.
  EXPECT_THROW(D.OkClick(), Exception);  // "Selecione um objeto"
  // Set before ChooseObject, which waits for its modal dialog; cancelling there gives a null
  // pointer to the caller.
  qxfix::OnNextModal([](QDialog& Dlg) {
    auto* C = dynamic_cast<TfoGeral_EscolherObjeto*>(&Dlg);
    ASSERT_NE(C, nullptr);
    C->btnCancelar->click();
  });
  EXPECT_EQ(ChooseObject({1}), nullptr);
}

TEST_F(MatrixEditors, ActionsAreEnabled) {
  for (const char* Op : {"actnArquivo_NovaMatriz", "actnArquivo_NovoVetor", qxop::EditMatrices, qxop::EditVectors,
                         qxop::EditColumn, qxop::EditDataSets, "actnArquivo_NovoDS"})
    EXPECT_TRUE(App->Actions().IsAvailable(Op)) << Op;
}

TEST_F(MatrixEditors, EveryNewDialogFitsTheScreen) {
  // The matrix and the vector are declared before the list of dialogs, so they outlive the editors
  // that refer to them.
  auto M = std::make_unique<TqxGeneral>(3, 3);
  auto V = TqxDFVec::CreateFromArray({1, 2, 3});
  std::vector<std::unique_ptr<QWidget>> Dialogs;
  Dialogs.push_back(std::make_unique<TfoMatriz_Editor>(*M, false));
  Dialogs.push_back(std::make_unique<TfoVetor_Editor>(*V, false));
  Dialogs.push_back(std::make_unique<TfoMatriz_Opcoes>(0));
  Dialogs.push_back(std::make_unique<TfoVetor_Opcoes>(0));
  Dialogs.push_back(std::make_unique<TfoGeral_EscolherObjeto>(std::vector<int>{1, 2}));
  for (const auto& D : Dialogs) {
    EXPECT_LE(D->minimumSizeHint().width(), 1280) << D->objectName().toStdString();
    EXPECT_LE(D->minimumSizeHint().height(), 720) << D->objectName().toStdString();
    if (auto* E = dynamic_cast<TfoMatriz_Editor*>(D.get())) E->Modified = false;
    if (auto* E = dynamic_cast<TfoVetor_Editor*>(D.get())) E->Modified = false;
  }
}

TEST_F(MatrixEditors, VectorEditorWritesBackAndRenames) {
  auto V = TqxDFVec::CreateFromArray({1, 2, 3});
  V->Name = "v";
  TqxDFVec* Raw = V.get();
  App->AddObject(std::move(V));
  TfoVetor_Editor* E = OpenVectorEditor(*Raw, false, 1);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GridVetor->GetCell(1, 0), " 3 Elems.");
  EXPECT_EQ(E->GridVetor->GetCell(1, 2), "2");
  // Row 2 of the grid is the second element, since row 0 is the header.
  E->GridVetor->SetCell(1, 2, "abc");
  E->edNome->setText("w");
  E->Modified = true;
  E->close();
  Flush();
  EXPECT_EQ(Raw->Get(2), MissValue);
  EXPECT_EQ(Raw->Name, "w");
  int I = -1;
  ASSERT_TRUE(App->NameTable().Find("w", I));
  // The entry w leads to the same vector: renaming changes the entry and keeps the object.
  EXPECT_EQ(App->NameTable().VarByIndex(I).AsVector(), Raw);
}

TEST_F(MatrixEditors, EnterMovesAlongTheRows) {
  auto T = std::make_unique<TqxTriangular>(2);
  TfoMatriz_Editor E(*T, false);
  TqxMatrixEditorGrid& G = *E.Grid;
  struct Case { int Col, Row, NextCol, NextRow; } Cases[] = {
      {1, 1, 1, 2},  // (2, 1) lies above the diagonal: on to the next row
      {1, 2, 2, 2},
      {2, 2, 2, 2},  // the last cell: no move
  };
  for (const Case& C : Cases) {
    // The row goes first because column 2 can be selected in row 2 of this triangle but not in row
    // 1.
    G.SetCurrentRow(C.Row);
    G.SetCurrentCol(C.Col);
    G.MoveAfterEnter();
    EXPECT_EQ(G.CurrentCol(), C.NextCol) << C.Col << "," << C.Row;
    EXPECT_EQ(G.CurrentRow(), C.NextRow) << C.Col << "," << C.Row;
  }
  E.Modified = false;
}

TEST_F(MatrixEditors, TypingThenEnterStoresAndMoves) {
  auto M = std::make_unique<TqxGeneral>(2, 2);
  TfoMatriz_Editor E(*M, false);
  E.show();
  TqxMatrixEditorGrid& G = *E.Grid;
  G.setFocus();
  G.SetCurrentRow(1);
  G.SetCurrentCol(1);
  // The digit opens the in-place editor; from then on Return has to be sent to that editor and not
  // to the grid.
  QTest::keyClick(&G, Qt::Key_5);
  ASSERT_NE(G.InplaceEditor(), nullptr);
  QTest::keyClick(G.InplaceEditor(), Qt::Key_Return);
  EXPECT_EQ(G.GetCell(1, 1), "5");
  EXPECT_EQ(G.CurrentCol(), 2);
  EXPECT_EQ(G.CurrentRow(), 1);
  // Here the typing itself marks the editor as modified, unlike the tests that fill cells from
  // code and set the flag by hand.
  EXPECT_TRUE(E.Modified);
  E.Modified = false;
}
