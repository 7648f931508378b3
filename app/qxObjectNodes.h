#pragma once
// The node objects of the object tree: each item below a folder carries one, standing for one
// domain object (data set, column, matrix, vector, output document, script). A node gives the tree
// its caption, the main window the status text of a single selected object, runs its default
// action on a double click, and names the context actions of its kind.
//
// Ownership: data sets, matrices and vectors belong to the name table; their node removes the
// table entry (which frees the object) when it is destroyed. Output and script nodes own their
// objects. Column nodes own nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxWinUtils.h"

class TqxBXML_Output;
class TqxDataSet;
class TqxDataSetCol;
class TqxDFVec;
class TqxMatrix;
class TqxScript;
class TqxTabVar;

// One context action: its caption and the action-manager operation it runs. The caption "-"
// without an operation is a separator.
struct TqxNodeAction {
  std::string Caption;
  std::string Operation;
  bool operator==(const TqxNodeAction&) const = default;
};
using TqxActionList = std::vector<TqxNodeAction>;
void AddAction(TqxActionList& List, std::string Caption, std::string Operation);

// Class-level description of a node class: its name, its parent's descriptor (none for the root
// class) and its two action-list operations, which never depend on a node's fields.
struct TObjectNodeClass {
  std::string_view Name;
  const TObjectNodeClass* Parent;
  void (*AddIndividualActions)(TqxActionList& List);
  void (*AddCollectiveActions)(TqxActionList& List);
  // True when this class is Other or derives from it.
  bool InheritsFrom(const TObjectNodeClass& Other) const;
};

// Operation names of the action manager that the nodes name.
namespace qxop {
inline constexpr const char* RemoveSelected = "RemoveSelected";
inline constexpr const char* EditDataSets = "EditDataSets";
inline constexpr const char* ViewDataSetsAsHTML = "ViewDataSetsAsHTML";
inline constexpr const char* ViewSelectionAsHTML = "ViewSelectionAsHTML";
inline constexpr const char* ViewSelectionAsSheet = "ViewSelectionAsSheet";
inline constexpr const char* EditColumn = "EditColumn";
inline constexpr const char* PlotColumnsAsLines = "PlotColumnsAsLines";
inline constexpr const char* EditMatrices = "EditMatrices";
inline constexpr const char* ViewMatricesAsHTML = "ViewMatricesAsHTML";
inline constexpr const char* MatricesAsLiterals = "MatricesAsLiterals";
inline constexpr const char* EditVectors = "EditVectors";
inline constexpr const char* PlotVectorsAsPoints = "PlotVectorsAsPoints";
inline constexpr const char* PlotVectorsAsBars = "PlotVectorsAsBars";
inline constexpr const char* PlotSelectionAsPoints = "PlotSelectionAsPoints";
inline constexpr const char* PlotSelectionAsBars = "PlotSelectionAsBars";
inline constexpr const char* FiveNumberSummary = "FiveNumberSummary";
inline constexpr const char* VectorsAsLiterals = "VectorsAsLiterals";
inline constexpr const char* ViewOutputs = "ViewOutputs";
inline constexpr const char* ViewOutputCode = "ViewOutputCode";
inline constexpr const char* EditScript = "EditScript";
inline constexpr const char* RunScript = "RunScript";
}  // namespace qxop

class TObjectNode : public TqxTreeItemData {
public:
  static const TObjectNodeClass ClassInfo;
  virtual const TObjectNodeClass& NodeClass() const { return ClassInfo; }

  // Status text of the object; base: empty.
  virtual std::string GetDescription() const { return {}; }
  // Tree caption; base: empty.
  virtual std::string GetName() const { return {}; }
  // The operation a double click runs; base: none.
  virtual std::string DefaultOperation() const { return {}; }

  // True when the node frees its object when destroyed.
  bool OwnsData() const noexcept { return FOwnsData; }
  // The domain object's address, its identity for FindNode: a matrix or data set by its TqxMatrix
  // address, a vector by its TqxVec address.
  virtual const void* GetData() const = 0;

  // Typed views of the domain object; nullptr when it is of another kind. AsMatrix answers for
  // data sets too.
  virtual TqxDataSet* AsDataSet() const { return nullptr; }
  virtual TqxMatrix* AsMatrix() const { return nullptr; }
  virtual TqxDFVec* AsVector() const { return nullptr; }
  virtual TqxDataSetCol* AsColumn() const { return nullptr; }
  virtual TqxBXML_Output* AsOutput() const { return nullptr; }
  virtual TqxScript* AsScript() const { return nullptr; }

protected:
  explicit TObjectNode(bool AOwnsData) : FOwnsData(AOwnsData) {}

private:
  bool FOwnsData;
};

// The most derived class shared by the nodes (Part rule: the first node's class when every other
// node has exactly that class, else its ancestors until every other node inherits from one).
// The root class for an empty list.
const TObjectNodeClass& CommonNodeClass(const std::vector<const TObjectNode*>& Nodes);

// Nodes of the objects the name table owns: when destroyed, the table entry holding the object
// is removed (freeing it); the node never frees it itself.
class TqxTableObjectNode : public TObjectNode {
public:
  ~TqxTableObjectNode() override;

protected:
  TqxTableObjectNode(TqxTabVar& Table) : TObjectNode(false), FTable(&Table) {}
  // Removes the entry holding the object (by its address) from the table.
  virtual void ReleaseObject() = 0;
  TqxTabVar* FTable;
};

class TqxDataSetNode : public TqxTableObjectNode {
public:
  static const TObjectNodeClass ClassInfo;
  TqxDataSetNode(TqxDataSet* DataSet, TqxTabVar& Table);
  ~TqxDataSetNode() override { ReleaseObject(); }
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
  // " Arquivo: " + the file name's first 90 characters, "\r\n Comentário: " + label when there is
  // one, "\r\n Variáveis: " + columns + "    Observações: " + rows.
  std::string GetDescription() const override;
  std::string GetName() const override;
  std::string DefaultOperation() const override { return qxop::EditDataSets; }
  const void* GetData() const override;
  TqxDataSet* AsDataSet() const override { return FData; }
  TqxMatrix* AsMatrix() const override;

protected:
  void ReleaseObject() override;

private:
  TqxDataSet* FData;
};

class TqxDataSetColNode : public TObjectNode {
public:
  static const TObjectNodeClass ClassInfo;
  explicit TqxDataSetColNode(TqxDataSetCol* Column) : TObjectNode(false), FData(Column) {}
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
  // Name + " (" + type name + ")", then "\r\n" + label when there is one.
  std::string GetDescription() const override;
  std::string GetName() const override;
  std::string DefaultOperation() const override { return qxop::EditColumn; }
  const void* GetData() const override { return FData; }
  TqxDataSetCol* AsColumn() const override { return FData; }

private:
  TqxDataSetCol* FData;
};

class TqxNumericColNode : public TqxDataSetColNode {
public:
  static const TObjectNodeClass ClassInfo;
  using TqxDataSetColNode::TqxDataSetColNode;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
};

class TqxFactorColNode : public TqxDataSetColNode {
public:
  static const TObjectNodeClass ClassInfo;
  using TqxDataSetColNode::TqxDataSetColNode;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
};

class TqxQuantitativeColNode : public TqxFactorColNode {
public:
  static const TObjectNodeClass ClassInfo;
  using TqxFactorColNode::TqxFactorColNode;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
};

class TqxQualitativeColNode : public TqxFactorColNode {
public:
  static const TObjectNodeClass ClassInfo;
  using TqxFactorColNode::TqxFactorColNode;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
};

class TqxOrderedColNode : public TqxFactorColNode {
public:
  static const TObjectNodeClass ClassInfo;
  using TqxFactorColNode::TqxFactorColNode;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
};

// The column node of a column's kind (0 numeric, 1 quantitative, 2 qualitative, 3 ordered) and its
// picture (11 .. 14).
std::unique_ptr<TqxDataSetColNode> NewColumnNode(TqxDataSetCol* Column, int& ImageIndex);

class TqxMatrixNode : public TqxTableObjectNode {
public:
  static const TObjectNodeClass ClassInfo;
  TqxMatrixNode(TqxMatrix* Matrix, TqxTabVar& Table);
  ~TqxMatrixNode() override { ReleaseObject(); }
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
  // " Arquivo: " + the file name's first 90 characters, the label line when there is a label,
  // "\r\n Colunas: " + columns + "    Linhas: " + rows, "\r\n Tipo: " + the kind's name.
  std::string GetDescription() const override;
  std::string GetName() const override;
  std::string DefaultOperation() const override { return qxop::EditMatrices; }
  const void* GetData() const override;
  TqxMatrix* AsMatrix() const override { return FData; }

protected:
  void ReleaseObject() override;

private:
  TqxMatrix* FData;
};

class TqxVectorNode : public TqxTableObjectNode {
public:
  static const TObjectNodeClass ClassInfo;
  TqxVectorNode(TqxDFVec* Vector, TqxTabVar& Table);
  ~TqxVectorNode() override { ReleaseObject(); }
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
  // " Arquivo: " + file name + "\r\n Número de Elementos: " + length.
  std::string GetDescription() const override;
  std::string GetName() const override;
  std::string DefaultOperation() const override { return qxop::EditVectors; }
  const void* GetData() const override;
  TqxDFVec* AsVector() const override { return FData; }

protected:
  void ReleaseObject() override;

private:
  TqxDFVec* FData;
};

class TBXML_OutputNode : public TObjectNode {
public:
  static const TObjectNodeClass ClassInfo;
  TBXML_OutputNode(std::unique_ptr<TqxBXML_Output> Output, std::string ACaption);
  ~TBXML_OutputNode() override;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
  std::string GetDescription() const override { return Caption; }
  std::string GetName() const override { return Caption; }
  std::string DefaultOperation() const override { return qxop::ViewOutputs; }
  const void* GetData() const override;
  TqxBXML_Output* AsOutput() const override { return FData.get(); }
  std::string Caption;

private:
  std::unique_ptr<TqxBXML_Output> FData;
};

class TScriptNode : public TObjectNode {
public:
  static const TObjectNodeClass ClassInfo;
  explicit TScriptNode(std::unique_ptr<TqxScript> Script);
  ~TScriptNode() override;
  const TObjectNodeClass& NodeClass() const override { return ClassInfo; }
  // "Arquivo: " + the full file name + "\r" + description.
  std::string GetDescription() const override;
  std::string GetName() const override;
  std::string DefaultOperation() const override { return qxop::RunScript; }
  const void* GetData() const override { return FData.get(); }
  TqxScript* AsScript() const override { return FData.get(); }

private:
  std::unique_ptr<TqxScript> FData;
};

// The node object of a tree item; nullptr for a folder item or none.
TObjectNode* NodeOf(const QTreeWidgetItem* Item);
