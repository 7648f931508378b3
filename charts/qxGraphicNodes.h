#pragma once
// The graph nodes of the graph manager: the common context (data set, group variables, filter)
// fetched from the manager at every apply, the split into group data sets, the output header, and
// the general graph nodes that draw one chart per group. Execute paths use no widget beyond the
// chart windows they register, so tests drive them with a context of their own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxGenericNode.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TkpStringAlignGrid;
class TqxDataSet;
class TqxDataSets;
class TqxLIVec;
class TFunctions;

inline constexpr const char* qxMsgVariaveisNaoSelecionadas = "Variáveis não Selecionadas";

// One function of the functions chart: the builder's four texts and their numbers.
struct TqxFunctionRow {
  std::string Expression, LowerText, UpperText, StepText;
  double Lower = 0, Upper = 0, Step = 0;
  bool operator==(const TqxFunctionRow&) const = default;
};

// Grid shows Rows under the four column titles of Header (at least one empty row below them),
// each column at least as wide as its title and the grid wide enough for every column.
void FillFunctionGrid(TkpStringAlignGrid& Grid, const std::vector<TqxFunctionRow>& Rows,
                      const char* const (&Header)[4]);

// Asks the function builder for a row, its boxes starting from Row's texts (untouched for a new,
// empty Row); true, with Row replaced by what was typed, when the builder is closed with OK.
bool AskFunctionRow(QWidget* Parent, TqxFunctionRow& Row);

// The node's settings shown in a graph dialog.
class TfoGRF_Geral_A : public TfoGeral_Arvore_DialogoBase {
  Q_OBJECT
public:
  explicit TfoGRF_Geral_A(QWidget* Parent = nullptr);
  QListWidget* lbVars = nullptr;          // "Variáveis:"
  QListWidget* lbY = nullptr;             // "Variáveis Y:"
  QPushButton* btnAddY = nullptr;
  QPushButton* btnRemY = nullptr;
  QPushButton* btnExpY = nullptr;         // "Expressão..."
  QPlainTextEdit* memAtributos = nullptr; // "Atributos da Variável:"
  void btnAddYClick();                    // the selected variables appended (repeats allowed)
  void btnRemYClick();                    // the selected Y entries removed
  static std::vector<std::string> Items(const QListWidget* List);
  static void SetItems(QListWidget* List, const std::vector<std::string>& Values);

protected:
  QWidget* FRight = nullptr;   // the column that derived dialogs extend
};

class TfoGRF_Geral_ABA : public TfoGRF_Geral_A {
  Q_OBJECT
public:
  explicit TfoGRF_Geral_ABA(QWidget* Parent = nullptr);
  QLabel* laP1 = nullptr;        // "Variáveis X:"
  QListWidget* lbX = nullptr;
  QPushButton* btnAddX = nullptr;
  QPushButton* btnDelX = nullptr;
  QPushButton* btnExpX = nullptr;
  void btnAddXClick();           // the selected variables appended
  void btnDelXClick();
};

// Factors on the X side ("Fator(es):"); MaxFactors 0: any number.
class TfoGRF_Geral_ABAn : public TfoGRF_Geral_ABA {
  Q_OBJECT
public:
  explicit TfoGRF_Geral_ABAn(int MaxFactors = 0, QWidget* Parent = nullptr);
  int MaxFactors = 0;
  // Factor columns only ("Variável <name> deve ser do tipo fator" for the others).
  void btnAddXFactorClick();
  void btnDelXFactorClick();

private:
  void UpdateAddX();
};

// The functions dialog: a grid of functions (row r is function r - 1) edited through the function
// builder. The dialog edits its own rows; the node takes a copy at "&Aplicar".
class TfoGRF_Geral_ABAA : public TfoGRF_Geral_ABA {
  Q_OBJECT
public:
  explicit TfoGRF_Geral_ABAA(QWidget* Parent = nullptr);
  TkpStringAlignGrid* sgExp = nullptr;
  QPushButton* btnAdd = nullptr;      // "&Adicionar ..."
  QPushButton* btnEditar = nullptr;   // "&Editar ..."
  QPushButton* btnRemover = nullptr;  // "&Remover"
  std::vector<TqxFunctionRow> Functions;
  int FunctionCount() const { return static_cast<int>(Functions.size()); }

  void btnAddClick();       // the builder, modal; on OK one row more
  void btnEditarClick();    // the builder on the current row; on OK the row changed
  void btnRemoverClick();   // the function of the current row removed
  // The rows as the grid shows them (after the builder accepted them).
  void AddFunction(const TqxFunctionRow& Row);
  void ChangeFunction(int Index, const TqxFunctionRow& Row);
  void RemoveFunction(int Index);
  // The grid refilled from Functions.
  void FillGrid();
};

// Fetches the manager's data set, group variable names and filter.
using TqxGraphContext = std::function<void(TqxDataSet*& DataSet, std::vector<std::string>& Groups, std::string& Filter)>;

class TqxGraphicNode : public TqxGenericNode {
public:
  TqxGraphicNode(TqxBXML_Output* Output, std::string Name);
  ~TqxGraphicNode() override;

  TqxGraphContext GetContext;
  TqxDataSet* DataSet = nullptr;              // not owned
  std::vector<std::string> Groups;            // copied names, never a live list
  std::string Filter;
  std::unique_ptr<TqxDataSets> GroupSets;     // of the last Execute
  std::unique_ptr<TqxLIVec> GroupIndex;       // of the last Execute
  std::vector<std::string> Variables;         // the entries to analyse

  std::unique_ptr<TfoGeral_Arvore_DialogoBase> CreateDialog(const TqxDialogClass& DialogClass) override;
  void Prepare() override;
  // The common header: "Variáveis não Selecionadas" when nothing is chosen; the group data sets;
  // the open text block with the data set, the group variables, the filter and the entries.
  void Execute() override;
  // The group data sets of the last Execute, in order.
  std::vector<TqxDataSet*> Sets() const;
  // A group data set of the last Execute as the user knows it (GroupCaption of the data set's
  // name): the group's own name ("D_2") may be another data set's of the tree.
  std::string CaptionOf(const TqxDataSet& Group) const;
};

class TqxGraph_Base : public TqxGraphicNode {
public:
  using TqxGraphicNode::TqxGraphicNode;
  void DialogToNode() override;
  void NodeToDialog() override;
};

class TqxGeral_A : public TqxGraph_Base {
public:
  using TqxGraph_Base::TqxGraph_Base;
  bool HasYList = false;
  std::vector<std::string> YList;
  void DialogToNode() override;
  void NodeToDialog() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  std::vector<std::string> YTargets() const;   // the targets of the Y entries
};

class TqxGeral_ABA : public TqxGeral_A {
public:
  using TqxGeral_A::TqxGeral_A;
  bool HasXList = false;
  std::vector<std::string> XList;
  void DialogToNode() override;
  void NodeToDialog() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
};

class TqxGeral_ABAA : public TqxGeral_ABA {
public:
  using TqxGeral_ABA::TqxGeral_ABA;
  std::vector<TqxFunctionRow> Functions;   // the one list; its size is the function count
  int FunctionCount() const { return static_cast<int>(Functions.size()); }
  // Also refuses a row whose step is not above 0 ("Incremento deve ser positivo").
  void DialogToNode() override;
  void NodeToDialog() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  // The compiled list of the rows.
  std::unique_ptr<TFunctions> BuildFunctions() const;
};

class TqxGeral_ABAn : public TqxGeral_ABA {
public:
  TqxGeral_ABAn(TqxBXML_Output* Output, std::string Name, int MaxFactors = 0)
      : TqxGeral_ABA(Output, std::move(Name)), MaxFactors(MaxFactors) {}
  int MaxFactors;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
};

// The general nodes of one chart kind each: Kind selects the builder, caption and block.
class TqxGeral_Chart : public TqxGeral_ABAn {
public:
  enum TKind { Univariate, Indice, Linhas, Colunas, Pizza, Histograma, Delineamento, Interacao, Caixas, Quantis,
               QuantisEmpiricos, Simetria };
  TqxGeral_Chart(TqxBXML_Output* Output, std::string Name, TKind Kind);
  TKind Kind;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  void Execute() override;
};

// "Gráfico de Funções".
class TqxGeral_Funcoes : public TqxGeral_ABAA {
public:
  using TqxGeral_ABAA::TqxGeral_ABAA;
  void Execute() override;
};

// "Dispersão Bivariado".
class TqxGeral_Bivariate : public TqxGeral_ABA {
public:
  using TqxGeral_ABA::TqxGeral_ABA;
  void Execute() override;
};

// The general nodes of the graph manager that are built so far, in their tree order.
std::vector<std::unique_ptr<TqxGraphicNode>> CreateGeneralGraphNodes(TqxBXML_Output* Output);
