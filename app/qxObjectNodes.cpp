/*
 * Implements the nodes that link tree items to data sets, columns, matrices, vectors, outputs and
 * scripts. Each node class has a static descriptor that points to its parent's and holds two
 * functions listing its context actions; CommonNodeClass climbs these links to find the class a
 * mixed selection shares. Captions and status texts are read from the domain object when asked
 * for, except that an output node keeps its own caption. Destroying a data-set, matrix or vector
 * node runs ReleaseObject and then RemoveTableEntry, so the name table must outlive those nodes.
 */
#include "qxObjectNodes.h"

#include <algorithm>

#include "MessageManager.h"
#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxScript.h"
#include "qxVars.h"

// ---- Action lists and class descriptors -------------------------------------------------------

void AddAction(TqxActionList& List, std::string Caption, std::string Operation) {
  // Appends without clearing, so the order of the calls is the order of the entries.
  List.push_back({std::move(Caption), std::move(Operation)});
}

// Climbs the Parent links and compares descriptors by address, so a class also inherits from
// itself. TqxOrderedColNode reaches TqxFactorColNode in one step; TqxMatrixNode passes TObjectNode
// and ends at nullptr, which gives false.
bool TObjectNodeClass::InheritsFrom(const TObjectNodeClass& Other) const {
  for (const TObjectNodeClass* C = this; C; C = C->Parent)
    if (C == &Other) return true;
  return false;
}

namespace {

// Fills the slot of a class that has no entries, so that the descriptors below hold no null
// function pointer.
void NoActions(TqxActionList&) {}

// This is also the whole individual list of the root class, which is what a matrix selected
// together with a vector resolves to.
void RootIndividual(TqxActionList& L) { AddAction(L, "Remover ...", qxop::RemoveSelected); }

// The first two individual entries of every removable kind.
void RemoveAndSeparator(TqxActionList& L) {
  RootIndividual(L);
  AddAction(L, "-", "");
}

void DataSetIndividual(TqxActionList& L) {
  RemoveAndSeparator(L);
  AddAction(L, "Editar", qxop::EditDataSets);
  AddAction(L, "Visualizar como HTML", qxop::ViewDataSetsAsHTML);
  // This operation has no qxop constant, so its name is spelled out here.
  AddAction(L, "Gráficos ...", "actnDS_Graficos");
}
void DataSetCollective(TqxActionList& L) {
  AddAction(L, "Visualizar como HTML", qxop::ViewSelectionAsHTML);
  AddAction(L, "Visualizar como Planilha", qxop::ViewSelectionAsSheet);
}

// Columns offer no removal entry, unlike the kinds that begin with RemoveAndSeparator.
void ColumnIndividual(TqxActionList& L) { AddAction(L, "Editar", qxop::EditColumn); }
void NumericCollective(TqxActionList& L) { AddAction(L, "Plotar em Linha", qxop::PlotColumnsAsLines); }

void MatrixIndividual(TqxActionList& L) {
  RemoveAndSeparator(L);
  AddAction(L, "Editar", qxop::EditMatrices);
  AddAction(L, "Visualizar como HTML", qxop::ViewMatricesAsHTML);
}
void MatrixCollective(TqxActionList& L) {
  AddAction(L, "Visualizar como HTML", qxop::ViewSelectionAsHTML);
  AddAction(L, "Visualizar como Planilha", qxop::ViewSelectionAsSheet);
  AddAction(L, "Criar ASCIIMathML", qxop::MatricesAsLiterals);
}

void VectorIndividual(TqxActionList& L) {
  RemoveAndSeparator(L);
  AddAction(L, "Editar", qxop::EditVectors);
  AddAction(L, "-", "");
  AddAction(L, "Plotar como Pontos", qxop::PlotVectorsAsPoints);
  AddAction(L, "Plotar como Barras", qxop::PlotVectorsAsBars);
}
// The two plot captions repeat those of the individual list but name other operations, so a
// caption alone does not identify an action.
void VectorCollective(TqxActionList& L) {
  AddAction(L, "Plotar como Pontos", qxop::PlotSelectionAsPoints);
  AddAction(L, "Plotar como Barras", qxop::PlotSelectionAsBars);
  AddAction(L, "Resumo de 5 números", qxop::FiveNumberSummary);
  AddAction(L, "Vetor como ASCII", qxop::VectorsAsLiterals);
}

void OutputIndividual(TqxActionList& L) {
  RemoveAndSeparator(L);
  AddAction(L, "Visualizar", qxop::ViewOutputs);
  AddAction(L, "Visualizar Código", qxop::ViewOutputCode);
}

void ScriptIndividual(TqxActionList& L) {
  RemoveAndSeparator(L);
  AddAction(L, "Editar", qxop::EditScript);
  AddAction(L, "Executar", qxop::RunScript);
}

// The first MaxChars characters (code points) of Text.
std::string FirstChars(const std::string& Text, std::size_t MaxChars) {
  // Cutting the UTF-8 bytes directly could split a character. Decoded first, "ção" counts as three
  // characters although it takes five bytes.
  std::u32string U = Utf8Decode(Text);
  if (U.size() > MaxChars) U.resize(MaxChars);
  return Utf8Encode(U);
}

// Removes the name-table entry that holds Obj, freeing it. The entry is removed by its name when
// that name leads to it; otherwise the table is told to let go of the object, and Free frees it.
template <class T>
void RemoveTableEntry(TqxTabVar& Table, T* Obj) {
  // A node without an object has nothing to remove.
  if (!Obj) return;
  // The address compared and broadcast is that of the T_NRC_InterfacedObject base, which need not
  // equal the one GetData returns.
  const auto* Held = static_cast<const T_NRC_InterfacedObject*>(Obj);
  for (int i = 0; i < Table.Count(); ++i) {
    TqxVariable* Var = Table.GetVar(i);
    if (!Var || Var->Obj() != Held) continue;
    int Found = -1;
    // The name must lead back to this same index. If the object sits at 5 but Find answers 2 for
    // its name, removal by name would hit the wrong entry, so the other branch is taken.
    if (Table.Find(Var->Name, Found) && Found == i) {
      Table.Remove(Var->Name);
    } else {
      // The broadcast must come before the delete, so that receivers get the address of an object
      // that still exists.
      GetMessageManager().Broadcast(RemoverObjetoMessageId(), {MessageParam(Held)});
      delete Obj;
    }
    // The table may have changed and Obj may be gone, so the loop must not continue.
    return;
  }
  // Not in the table: whoever took it out of the table owns it now.
}

}  // namespace

// A descriptor's lists are complete in themselves: nothing here adds the parent's entries, which
// is why the removable kinds repeat the root's entry through RemoveAndSeparator. Identity is the
// descriptor's address, so a new node class needs its own ClassInfo and a NodeClass override
// returning it.
const TObjectNodeClass TObjectNode::ClassInfo{"TObjectNode", nullptr, RootIndividual, NoActions};
const TObjectNodeClass TqxDataSetNode::ClassInfo{"TqxDataSetNode", &TObjectNode::ClassInfo, DataSetIndividual,
                                                 DataSetCollective};
const TObjectNodeClass TqxDataSetColNode::ClassInfo{"TqxDataSetColNode", &TObjectNode::ClassInfo,
                                                    ColumnIndividual, NoActions};
// Only numeric columns have a collective entry. Numeric and factor columns selected together share
// TqxDataSetColNode at best, whose collective list is empty.
const TObjectNodeClass TqxNumericColNode::ClassInfo{"TqxNumericColNode", &TqxDataSetColNode::ClassInfo,
                                                    ColumnIndividual, NumericCollective};
// NewColumnNode creates no node of exactly this class; it serves as the shared ancestor of the
// three factor kinds.
const TObjectNodeClass TqxFactorColNode::ClassInfo{"TqxFactorColNode", &TqxDataSetColNode::ClassInfo,
                                                   ColumnIndividual, NoActions};
const TObjectNodeClass TqxQuantitativeColNode::ClassInfo{"TqxQuantitativeColNode", &TqxFactorColNode::ClassInfo,
                                                         ColumnIndividual, NoActions};
const TObjectNodeClass TqxQualitativeColNode::ClassInfo{"TqxQualitativeColNode", &TqxFactorColNode::ClassInfo,
                                                        ColumnIndividual, NoActions};
const TObjectNodeClass TqxOrderedColNode::ClassInfo{"TqxOrderedColNode", &TqxFactorColNode::ClassInfo,
                                                    ColumnIndividual, NoActions};
const TObjectNodeClass TqxMatrixNode::ClassInfo{"TqxMatrixNode", &TObjectNode::ClassInfo, MatrixIndividual,
                                                MatrixCollective};
const TObjectNodeClass TqxVectorNode::ClassInfo{"TqxVectorNode", &TObjectNode::ClassInfo, VectorIndividual,
                                                VectorCollective};
const TObjectNodeClass TBXML_OutputNode::ClassInfo{"TBXML_OutputNode", &TObjectNode::ClassInfo, OutputIndividual,
                                                   NoActions};
const TObjectNodeClass TScriptNode::ClassInfo{"TScriptNode", &TObjectNode::ClassInfo, ScriptIndividual, NoActions};

// For an ordered and a qualitative column the exact test fails, C moves up to TqxFactorColNode,
// the second node inherits from it, and that is the result.
const TObjectNodeClass& CommonNodeClass(const std::vector<const TObjectNode*>& Nodes) {
  // Must come first, since front() and begin() + 1 need at least one node.
  if (Nodes.empty()) return TObjectNode::ClassInfo;
  const TObjectNodeClass* C = &Nodes.front()->NodeClass();
  // With a single node the range is empty and all_of gives true, so the node's own class is
  // returned.
  const auto AllExactly = std::all_of(Nodes.begin() + 1, Nodes.end(),
                                      [C](const TObjectNode* N) { return &N->NodeClass() == C; });
  if (AllExactly) return *C;
  while (C->Parent) {
    C = C->Parent;
    // The first node needs no test, because C is one of its ancestors. The climb ends at
    // TObjectNode at the latest, as its Parent is null.
    const auto AllInherit = std::all_of(Nodes.begin() + 1, Nodes.end(),
                                        [C](const TObjectNode* N) { return N->NodeClass().InheritsFrom(*C); });
    if (AllInherit) break;
  }
  return *C;
}

// The dynamic_cast gives nullptr both for missing item data and for data of another class.
TObjectNode* NodeOf(const QTreeWidgetItem* Item) { return dynamic_cast<TObjectNode*>(ItemData(Item)); }

// ReleaseObject cannot be called from here: the derived part is already destroyed and the function
// is pure in this class. Each derived destructor therefore calls it itself, and a new table-backed
// node must do the same.
TqxTableObjectNode::~TqxTableObjectNode() = default;

// ---- Data sets ------------------------------------------------------------------------------------

TqxDataSetNode::TqxDataSetNode(TqxDataSet* DataSet, TqxTabVar& Table) : TqxTableObjectNode(Table), FData(DataSet) {}

// FData is read without a test, so this may not be called once ReleaseObject has cleared it; the
// same holds for GetName.
std::string TqxDataSetNode::GetDescription() const {
  std::string S = " Arquivo: " + FirstChars(FData->GetFileName(), 90);
  if (!FData->GetMLab().empty()) S += "\r\n Comentário: " + FData->GetMLab();
  S += "\r\n Variáveis: " + IntegerToStr(FData->GetNCols()) + "    Observações: " + IntegerToStr(FData->GetNRows());
  return S;
}

std::string TqxDataSetNode::GetName() const { return FData->GetName(); }
// The step to TqxMatrix must come before the one to void, because a void pointer can no longer be
// adjusted to a base class.
const void* TqxDataSetNode::GetData() const { return static_cast<const TqxMatrix*>(FData); }
// Defined here because the conversion to the base class needs the full TqxDataSet type, which the
// header only declares.
TqxMatrix* TqxDataSetNode::AsMatrix() const { return FData; }

// FData is cleared before the removal, so that code reaching this node while the object goes away
// gets nullptr from AsDataSet rather than a dying object.
void TqxDataSetNode::ReleaseObject() {
  TqxDataSet* Obj = FData;
  FData = nullptr;
  RemoveTableEntry(*FTable, Obj);
}

// ---- Columns --------------------------------------------------------------------------------------

std::string TqxDataSetColNode::GetDescription() const {
  std::string S = FData->GetName() + " (" + FData->ColTypeName() + ")";
  if (!FData->GetLabel().empty()) S += "\r\n" + FData->GetLabel();
  return S;
}

// The column is only borrowed, so the node must not be asked for its name after the column has
// been destroyed.
std::string TqxDataSetColNode::GetName() const { return FData->GetName(); }

// ImageIndex is purely an output and is set on every path, whatever it held before.
std::unique_ptr<TqxDataSetColNode> NewColumnNode(TqxDataSetCol* Column, int& ImageIndex) {
  switch (Column->GetKind()) {
    case ckNumeric:
      ImageIndex = 11;
      return std::make_unique<TqxNumericColNode>(Column);
    case ckQuantitative:
      ImageIndex = 12;
      return std::make_unique<TqxQuantitativeColNode>(Column);
    case ckQualitative:
      ImageIndex = 13;
      return std::make_unique<TqxQualitativeColNode>(Column);
    case ckOrdered:
      ImageIndex = 14;
      return std::make_unique<TqxOrderedColNode>(Column);
    // An unexpected kind still gets a usable node: the numeric picture, but the general column
    // class, hence no plot entry.
    default:
      ImageIndex = 11;
      return std::make_unique<TqxDataSetColNode>(Column);
  }
}

// ---- Matrices -------------------------------------------------------------------------------------

TqxMatrixNode::TqxMatrixNode(TqxMatrix* Matrix, TqxTabVar& Table) : TqxTableObjectNode(Table), FData(Matrix) {}

std::string TqxMatrixNode::GetDescription() const {
  std::string S = " Arquivo: " + FirstChars(FData->GetFileName(), 90);
  if (!FData->GetMLab().empty()) S += "\r\n Comentário: " + FData->GetMLab();
  S += "\r\n Colunas: " + IntegerToStr(FData->GetNCols()) + "    Linhas: " + IntegerToStr(FData->GetNRows());
  std::string Kind;
  MatrixKindName(FData->GetKind(), Kind);
  S += "\r\n Tipo: " + Kind;
  return S;
}

std::string TqxMatrixNode::GetName() const { return FData->GetName(); }
const void* TqxMatrixNode::GetData() const { return static_cast<const TqxMatrix*>(FData); }

// Clears the pointer first, as the data-set node does.
void TqxMatrixNode::ReleaseObject() {
  TqxMatrix* Obj = FData;
  FData = nullptr;
  RemoveTableEntry(*FTable, Obj);
}

// ---- Vectors --------------------------------------------------------------------------------------

TqxVectorNode::TqxVectorNode(TqxDFVec* Vector, TqxTabVar& Table) : TqxTableObjectNode(Table), FData(Vector) {}

std::string TqxVectorNode::GetDescription() const {
  // The file name goes in whole here, whereas data sets and matrices cut it at 90 characters.
  return " Arquivo: " + FData->FileName + "\r\n Número de Elementos: " + IntegerToStr(FData->GetLen());
}

std::string TqxVectorNode::GetName() const { return FData->Name; }
// Lookups must use the vector's TqxVec address, for the same reason as with matrices.
const void* TqxVectorNode::GetData() const { return static_cast<const TqxVec*>(FData); }

void TqxVectorNode::ReleaseObject() {
  TqxDFVec* Obj = FData;
  FData = nullptr;
  RemoveTableEntry(*FTable, Obj);
}

// ---- Output documents and scripts ---------------------------------------------------------------

TBXML_OutputNode::TBXML_OutputNode(std::unique_ptr<TqxBXML_Output> Output, std::string ACaption)
    : TObjectNode(true), Caption(std::move(ACaption)), FData(std::move(Output)) {}
// Defined here because unique_ptr needs the complete TqxBXML_Output type to delete it.
TBXML_OutputNode::~TBXML_OutputNode() = default;
const void* TBXML_OutputNode::GetData() const { return FData.get(); }

// The true passed to the base is only recorded for OwnsData; the freeing itself is done by the
// unique_ptr.
TScriptNode::TScriptNode(std::unique_ptr<TqxScript> Script) : TObjectNode(true), FData(std::move(Script)) {}
TScriptNode::~TScriptNode() = default;

std::string TScriptNode::GetDescription() const {
  return "Arquivo: " + FData->GetFullPath() + "\r" + FData->Description;
}

// Read from the script on each call, so a changed name shows the next time the caption is fetched.
std::string TScriptNode::GetName() const { return FData->Name; }
