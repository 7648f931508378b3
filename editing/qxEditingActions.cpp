/*
 * Connects menu actions to the dialogs, editors and sheets that work on the objects selected in
 * the tree. RegisterEditingActions binds each action name to a handler, and a handler looks up the
 * application and the selection only when it runs, so nothing selected is remembered between
 * calls. Editors are opened once per object: an existing window is found by a tag made from the
 * object's address and brought to the front. Without an application, or a suitable selection, the
 * object actions do nothing, while the sheet actions still open a book.
 */
#include "qxEditingActions.h"

#include "foDataSet_Agregar.h"
#include "foDataSet_Concatenar.h"
#include "foDataSet_GerarDados.h"
#include "foDataSet_LeituraDeArquivos.h"
#include "foDataSet_OrdenarSelecionar.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxFiveNumberSummary.h"
#include "qxMatrix.h"
#include "qxObjectNodes.h"
#include "qxPrompts.h"
#include "qxVec.h"
#include "SpreadSheetBook.h"
#include "foDataSet_Editor.h"
#include "foDataSetCol.h"
#include "foMatriz_Editor.h"
#include "foDataSet_Imprimir.h"
#include "foGeral_Expressoes.h"
#include "foMatriz_Operacoes.h"
#include "Principal.h"
#include "qxDataSetCol.h"
#include "qxDataSet.h"
#include "qxWinUtils.h"

#include <QMdiSubWindow>

namespace {

// The node objects of the tree's selection, in selection order.
std::vector<TObjectNode*> EditingActionsSelected() {
  // Returned as a separate list, so callers loop over a fixed set of nodes while they open
  // windows. It is empty when there is no action manager.
  std::vector<TObjectNode*> Nodes;
  if (TqxActionManager* M = ActionManager())
    M->ForEachSelected([&](QTreeWidgetItem* Item) {
      // Tree items that carry no object node are passed over, so callers need no null test on the
      // entries.
      if (TObjectNode* Node = NodeOf(Item)) Nodes.push_back(Node);
    });
  return Nodes;
}

// A data-set dialog of class TForm on the selected data set, shown modally, then freed; with
// Locking, refused with the lock message when the data set is locked.
template <class TForm>
void EditingActionsDataSetDialog(bool Locking) {
  // Ends without a message when there is no application or no selected data set.
  TqxApplication* App = ApplicationModule();
  TqxDataSet* DataSet = App ? App->SelectedDataSet() : nullptr;
  if (!DataSet) return;
  if (Locking)
    if (TqxActionManager* M = ActionManager(); M && M->CheckLocked(*DataSet)) return;
  // exec() returns only when the dialog is closed, and the form is destroyed right after, so the
  // data set pointer is needed only during the call.
  std::unique_ptr<TForm> Form = TfoDataSet_Base::Create<TForm>(DataSet);
  Form->exec();
}

// A concatenation form, after the lock check of the selected data set (when one is selected);
// the destination chosen inside is checked again when applied.
template <class TForm>
void EditingActionsConcatDialog() {
  // A missing selection does not stop this dialog, unlike EditingActionsDataSetDialog; only a
  // selected and locked data set does.
  TqxApplication* App = ApplicationModule();
  if (TqxDataSet* DataSet = App ? App->SelectedDataSet() : nullptr)
    if (TqxActionManager* M = ActionManager(); M && M->CheckLocked(*DataSet)) return;
  TForm Form(App ? static_cast<QWidget*>(&App->MainWindow()) : nullptr);
  Form.exec();
}

}  // namespace

TfoDataSet_Editor* NewDataSet() {
  TqxApplication* App = ApplicationModule();
  if (!App) return nullptr;
  auto D = std::make_unique<TqxDataSet>("SemNome");
  // The plain pointer is taken before the move, since D is empty afterwards and the application
  // holds the object while the editor works on it.
  TqxDataSet* Raw = D.get();
  App->AddObject(std::move(D));
  return OpenDataSetEditor(*Raw, false);
}

void EditDataSets() {
  TqxActionManager* M = ActionManager();
  for (TObjectNode* Node : EditingActionsSelected()) {
    TqxDataSet* D = Node->AsDataSet();
    // A locked data set is skipped and the loop goes on, so the other selected sets still open.
    // Without an action manager the lock is not tested.
    if (!D || (M && M->CheckLocked(*D))) continue;
    // The tag is the address seen as a TqxMatrix. The cast to that base comes before the integer
    // conversion because a base part may sit at another address than the whole object, and the
    // search needs the exact same number.
    if (QWidget* W = FindFormByTag(reinterpret_cast<std::intptr_t>(static_cast<const TqxMatrix*>(D)))) {
      BringFormToFront(W);
      continue;
    }
    OpenDataSetEditor(*D, false);
  }
}

void EditMatrices() {
  for (TObjectNode* Node : EditingActionsSelected()) {
    TqxMatrix* M = Node->AsMatrix();
    // A data set also answers as a matrix, so it is filtered out here and left to EditDataSets,
    // which applies the lock check.
    if (!M || Node->AsDataSet()) continue;
    if (QWidget* W = FindFormByTag(reinterpret_cast<std::intptr_t>(static_cast<const TqxMatrix*>(M)))) {
      BringFormToFront(W);
      continue;
    }
    OpenMatrixEditor(*M, false, 1);
  }
}

void EditVectors() {
  for (TObjectNode* Node : EditingActionsSelected()) {
    TqxDFVec* V = Node->AsVector();
    if (!V) continue;
    // Vectors are tagged by their TqxVec base address, so this cast must match the one used for
    // the editor window's tag.
    if (QWidget* W = FindFormByTag(reinterpret_cast<std::intptr_t>(static_cast<const TqxVec*>(V)))) {
      BringFormToFront(W);
      continue;
    }
    OpenVectorEditor(*V, false, 1);
  }
}

// Acts on the first selected node only. If that one is not a column nothing opens, even when a
// column comes later in the selection.
void EditColumn() {
  const std::vector<TObjectNode*> Nodes = EditingActionsSelected();
  if (Nodes.empty()) return;
  TqxDataSetCol* C = Nodes.front()->AsColumn();
  if (!C) return;
  TqxActionManager* M = ActionManager();
  // The lock belongs to the data set that holds the column; a column outside any data set has no
  // lock to check.
  if (C->GetDataSet() && M && M->CheckLocked(*C->GetDataSet())) return;
  // Here the tag is the column's own address, with no cast to a base class.
  if (QWidget* W = FindFormByTag(reinterpret_cast<std::intptr_t>(C))) {
    BringFormToFront(W);
    return;
  }
  TfoDataSetCol_Base::Create(*C, false, true, true);
}

TSpreadSheetBook* InsertSheetBook() {
  auto* Book = new TSpreadSheetBook;  // owned by its window from here on
  Book->Show(1);
  return Book;
}

TSpreadSheetBook* ViewSelectionAsSheet() {
  // The book is created before the selection is examined, so the user gets an empty one when no
  // matrix is selected.
  TSpreadSheetBook* Book = InsertSheetBook();
  bool First = true;
  for (TObjectNode* Node : EditingActionsSelected()) {
    const TqxMatrix* M = Node->AsMatrix();
    if (!M) continue;
    // The first matrix takes the sheet the new book already has; each later one gets a sheet of
    // its own. With three matrices that makes two AddSheet calls. Nodes that are not matrices are
    // skipped without using up the first sheet.
    if (First)
      Book->GetActiveSheet().SetCaption(M->GetName());
    else
      Book->AddSheet(M->GetName());
    First = false;
    // ShowInBook is given the book and not a sheet, and the headers are switched on for the active
    // sheet, so this step relies on the sheet just added being the active one.
    M->ShowInBook(*Book);
    Book->GetActiveSheet().SetShowHeaders(true);
  }
  Book->SetCaption("Matrizes/Conjuntos de Dados");
  return Book;
}

void WriteFiveNumberSummary(TBaseSheet& S, const std::vector<const TqxVec*>& Vectors) {
  // Labels fill column 1 from row 2 to row 6 (I = 0 to 4), leaving row 1 for the headings.
  for (int I = 0; I < 5; ++I) S.WriteTextBold(I + 2, 1, true, FiveNumberLabels[I]);
  int Position = 0;
  for (const TqxVec* V : Vectors) {
    // Raised before use, so it counts from 1. The first vector goes to column 2, beside the
    // labels, and the third to column 4; the number is also handed to the heading.
    ++Position;
    S.WriteTextBoldCentered(1, Position + 1, true, FiveNumberHeading(*V, Position));
    const std::array<double, 5> Q = FiveNumberSummary(*V);
    // The sheet writes a vector object, so the five numbers are first copied from the fixed array
    // into a temporary one that lives until the end of this pass.
    const auto Column = TqxDFVec::CreateFromArray(std::vector<double>(Q.begin(), Q.end()));
    S.WriteVectorInColumn(*Column, Position + 1, 2, 3);
  }
}

TSpreadSheetBook* FiveNumberSummarySheet() {
  TSpreadSheetBook* Book = InsertSheetBook();
  // Holds borrowed pointers to the tree's vectors, in selection order. With no vector selected the
  // sheet shows just the labels.
  std::vector<const TqxVec*> Vectors;
  for (TObjectNode* Node : EditingActionsSelected())
    if (const TqxDFVec* V = Node->AsVector()) Vectors.push_back(V);
  // Must be a named variable: it lives until the function returns and so spans all the writing
  // below.
  TBookUpdateGuard Update(*Book);
  WriteFiveNumberSummary(Book->GetActiveSheet(), Vectors);
  return Book;
}

void ImportText(int Mode) {
  TqxApplication* App = ApplicationModule();
  const std::string Title = Mode == 0 ? " Importar Texto Formatado" : " Importar Arquivo Texto";
  const auto Files = GetFileChooser().ChooseFilesToOpen(Title, "Arquivos Texto (*.txt)|*.txt", App ? App->LastDir : "");
  // An empty list means no file was chosen. When several come back, only the first is imported.
  if (Files.empty()) return;
  auto Form = TfoDataSet_LeituraDeArquivos::Create(Mode, Files.front());
  Form->exec();
}

// Names must match those the action manager uses. The lambdas that capture nothing read the
// current state when they run, so registering does not need a selection.
void RegisterEditingActions(TqxActionManager& Manager) {
  Manager.RegisterHandler("actnArquivo_Importar_TF", [] { ImportText(0); });
  Manager.RegisterHandler("actnArquivo_Importar_TNF", [] { ImportText(1); });
  Manager.RegisterHandler("actnArquivo_InserePlan", [] { InsertSheetBook(); });
  Manager.RegisterHandler("actnArquivo_NovoDS", [] { NewDataSet(); });
  Manager.RegisterHandler(qxop::EditDataSets, [] { EditDataSets(); });
  Manager.RegisterHandler(qxop::EditColumn, [] { EditColumn(); });
  Manager.RegisterHandler(qxop::EditMatrices, [] { EditMatrices(); });
  Manager.RegisterHandler(qxop::EditVectors, [] { EditVectors(); });
  Manager.RegisterHandler("actnArquivo_NovaMatriz", [] {
    TfoMatriz_Opcoes D(1);
    D.exec();
  });
  Manager.RegisterHandler("actnArquivo_NovoVetor", [] {
    TfoVetor_Opcoes D(1);
    D.exec();
  });
  Manager.RegisterHandler(qxop::ViewSelectionAsSheet, [] { ViewSelectionAsSheet(); });
  Manager.RegisterHandler(qxop::FiveNumberSummary, [] { FiveNumberSummarySheet(); });
  for (const char* Name : {"actnEditar_Mat_CopiarMatrizes", "actnEditar_Mat_CopiarCV", "actnEditar_Mat_SubMatriz",
                           "actnEditar_Mat_Correl", "actnEditar_Mat_OperElem", "actnEditar_Mat_MatElem",
                           "actnEditar_Mat_DVS", "actnEditar_Mat_DGS", "actnEditar_Mat_MQ", "actnEditar_Mat_AA",
                           "actnEditar_Mat_Sweep", "actnEditar_Mat_PO", "actnEditar_Vet_CopiarVetores",
                           "actnEditar_Vet_CopiarVD"}) {
    // Looked up once at registration and captured by value, so each handler keeps its own position
    // after the loop variable has moved on.
    const int Position = MatrixOperationPosition(Name);
    Manager.RegisterHandler(Name, [Position] { OpenMatrixOperation(Position); });
  }
  Manager.RegisterHandler("actnGeral_Expressoes", [] { OpenExpressionCalculator(); });
  Manager.RegisterHandler("actnDS_Imprimir", [] { PrintSelectedDataSet(); });
  // The flag says whether a locked data set is refused. Generating factors or numeric variables,
  // sorting and removing variables pass true; generating sets, aggregating and selecting
  // observations pass false and open on a locked set as well. Aggregation, for one, reads its
  // source as const and returns a new set.
  Manager.RegisterHandler("actnDS_GerarConjuntos", [] { EditingActionsDataSetDialog<TfoDataSet_GerarConjuntos>(false); });
  Manager.RegisterHandler("actnDS_GerarFatores", [] { EditingActionsDataSetDialog<TfoDataSet_GerarFatores>(true); });
  Manager.RegisterHandler("actnDS_GerarVarNum", [] { EditingActionsDataSetDialog<TfoDataSet_GerarVariaveisNum>(true); });
  Manager.RegisterHandler("actnDS_Agregar", [] { EditingActionsDataSetDialog<TfoDataSet_Agregar>(false); });
  Manager.RegisterHandler("actnDS_SelecObs", [] { EditingActionsDataSetDialog<TfoDataSet_SelecionarObservacoes>(false); });
  Manager.RegisterHandler("actnDS_ConcatObs", [] { EditingActionsConcatDialog<TfoDataSet_ConcatenarObservacoes>(); });
  Manager.RegisterHandler("actnDS_ConcatVars", [] { EditingActionsConcatDialog<TfoDataSet_ConcatenarVariaveis>(); });
  Manager.RegisterHandler("actnDS_Ordenar", [] { EditingActionsDataSetDialog<TfoDataSet_Ordenar>(true); });
  Manager.RegisterHandler("actnDS_RemoverVars", [] { EditingActionsDataSetDialog<TfoDataSet_RemoverVariaveis>(true); });
}

TfoGeral_Expressoes* OpenExpressionCalculator() {
  TqxApplication* App = ApplicationModule();
  auto* D = new TfoGeral_Expressoes(App ? static_cast<QWidget*>(&App->MainWindow()) : nullptr);
  // Allocated with new because the window outlives this call; Qt deletes it when it closes, so the
  // returned pointer must not be used after that.
  D->setAttribute(Qt::WA_DeleteOnClose);
  D->setModal(false);
  D->show();
  return D;
}

void PrintSelectedDataSet() {
  TqxApplication* App = ApplicationModule();
  TqxDataSet* DS = App ? App->SelectedDataSet() : nullptr;
  if (!DS) return;
  // App needs no further test here, because a data set can only have been found through it.
  std::unique_ptr<TfoDataSet_Imprimir> D = TfoDataSet_Base::Create<TfoDataSet_Imprimir>(DS, &App->MainWindow());
  D->exec();
}
