#pragma once
// The nodes of the distribution-calculator tree: 21 continuous and 8 discrete distributions.
// A node keeps the user's settings (marks, the values of Y and the parameter lists); Execute
// runs over every combination of the parameter values (first list outermost) and writes the
// measure and value tables into the node's output document and the charts into the object tree.
//
// Leaves are data: each leaf is one row of a constant table (captions, setters, titles, range
// rule, table layouts); the behaviour lives once in TqxContLeafNode and TqxDiscLeafNode.
// A run keeps its state in a RunContext made for that run, so nothing outlives it.
//
// Failures: an empty parameter list (or an empty limit or expression of "Definir") makes the run
// do nothing; a parameter typed as no number (ParamNotNumberMessage) or a value a distribution
// rejects (its own error) ends the run when its combination is reached, keeping what was
// written before.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxGenericNode.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TkpEdit;
class TqxDFVec;
struct TqxDistDescriptor;
class TqxGeneral;
class TqxMatrix;
class TqxModalOutputView;
class TqxProb;
class TqxProbCont;
class TqxProbDisc;

namespace probdist {

inline constexpr int GridPoints = 100;
inline constexpr const char* MsgNoMatrix = "Uma matriz deve ser definida com os \rvalores de X e das probabilidades.";

// The values of V in general format (15 digits), separated by one blank: the edit text of a list.
std::string VectorText(const TqxDFVec& V);

// The refusal of a parameter whose text Text is no number: the parameter named by Caption, the
// caption of its edit without the closing colon.
std::string ParamNotNumberMessage(const std::string& Caption, const std::string& Text);

// The state of one leaf run.
struct RunContext {
  std::string CurrentTitle;
  int ColumnOffset = 0;
  double RangeLower = 0, RangeUpper = 0;
  bool CumulativeFlag = false;
};

// ---- dialogs ----------------------------------------------------------------------------------

class TfoProb_DP_Base : public TfoGeral_Arvore_DialogoBase {
  Q_OBJECT
public:
  explicit TfoProb_DP_Base(QWidget* Parent = nullptr);
  QCheckBox *cbPA = nullptr, *cbC = nullptr, *cbG = nullptr, *cbMD = nullptr;
  QLabel* lbXVal = nullptr;   // "Valores de Y:"
  TkpEdit* edXVal = nullptr;
  QLabel* laP[3] = {nullptr, nullptr, nullptr};
  TkpEdit* edP[3] = {nullptr, nullptr, nullptr};
  int ParamCount = 0;

protected:
  void AddParams(int Count);   // labels "P1".. and edits, in a group of their own
  class QGroupBox* FOptions = nullptr;
  class QVBoxLayout* FOptionsLayout = nullptr;
  class QVBoxLayout* FColumn = nullptr;
};

class TfoProb_DP_Cont : public TfoProb_DP_Base {
  Q_OBJECT
public:
  explicit TfoProb_DP_Cont(int ParamCount = 0, QWidget* Parent = nullptr);
  QCheckBox *cbD = nullptr, *cbI = nullptr;
  void cbIClick();
  void cbDClick();
};

// The parameter dialogs: one, two and three lists.
class TfoProb_DP_Cont_OnePar : public TfoProb_DP_Cont {
public:
  explicit TfoProb_DP_Cont_OnePar(QWidget* Parent = nullptr) : TfoProb_DP_Cont(1, Parent) {}
};
class TfoProb_DP_Cont_TwoPars : public TfoProb_DP_Cont {
public:
  explicit TfoProb_DP_Cont_TwoPars(QWidget* Parent = nullptr) : TfoProb_DP_Cont(2, Parent) {}
};
class TfoProb_DP_Cont_ThreePars : public TfoProb_DP_Cont {
public:
  explicit TfoProb_DP_Cont_ThreePars(QWidget* Parent = nullptr) : TfoProb_DP_Cont(3, Parent) {}
};

class TfoProb_DP_Cont_User : public TfoProb_DP_Cont {
  Q_OBJECT
public:
  explicit TfoProb_DP_Cont_User(QWidget* Parent = nullptr);
  TkpEdit *edExpr = nullptr, *edInf = nullptr, *edSup = nullptr;   // read-only
  class QPushButton* BBAbreConj = nullptr;   // "&Definir ..."
  void BBAbreConjClick();
};

class TfoProb_DP_Disc : public TfoProb_DP_Base {
  Q_OBJECT
public:
  explicit TfoProb_DP_Disc(int ParamCount = 0, QWidget* Parent = nullptr);
  QCheckBox* cbProb = nullptr;
};

class TfoProb_DP_Disc_OnePar : public TfoProb_DP_Disc {
public:
  explicit TfoProb_DP_Disc_OnePar(QWidget* Parent = nullptr) : TfoProb_DP_Disc(1, Parent) {}
};
class TfoProb_DP_Disc_TwoPars : public TfoProb_DP_Disc {
public:
  explicit TfoProb_DP_Disc_TwoPars(QWidget* Parent = nullptr) : TfoProb_DP_Disc(2, Parent) {}
};
class TfoProb_DP_Disc_ThreePars : public TfoProb_DP_Disc {
public:
  explicit TfoProb_DP_Disc_ThreePars(QWidget* Parent = nullptr) : TfoProb_DP_Disc(3, Parent) {}
};

class TfoProb_DP_Disc_User : public TfoProb_DP_Disc {
  Q_OBJECT
public:
  explicit TfoProb_DP_Disc_User(QWidget* Parent = nullptr);
  TkpEdit* EdtExp = nullptr;   // read-only
  class QPushButton* BBAbreConj = nullptr;   // "&Escolher ..."
  std::string DefMatrix;                      // the chosen matrix's variable name; empty for none
  void BBAbreConjClick();
  // Where "&Escolher ..." asks for a matrix; a test may replace it. Empty: cancelled.
  std::function<std::string()> ChooseMatrix;
};

// ---- nodes ----------------------------------------------------------------------------------

class TqxBaseNode : public TqxGenericNode {
public:
  using TqxGenericNode::TqxGenericNode;
  ~TqxBaseNode() override;
  bool Complement = false, Cumulative = false, Graph = false, Measures = false, Ready = false;
  std::unique_ptr<TqxDFVec> YValues;
  std::unique_ptr<TqxDFVec> P1, P2, P3;
  int ParamCount = 0;
  // The captions of the parameter edits (the leaves set them) and the tokens typed in the edits
  // as DialogToNode read them: a refused value is named by these.
  std::vector<const char*> Captions;
  std::vector<std::string> Typed[3];
  // Every table written is also handed here when set (tests read the numbers).
  std::function<void(const TqxGeneral&)> TableSink;

  void DialogToNode() override;
  void NodeToDialog() override;

  // Row 1 from YValues sorted in place (named Prefix, columns Prefix1..), NFixed leading columns
  // named ColNames[1..] with missing cells; name ColNames[0], label Title, precision 5.
  std::unique_ptr<TqxGeneral> CreateValueTable(const std::string& Title, const std::string& Prefix, int NFixed,
                                               const std::vector<int>& Dims, const std::vector<std::string>& ColNames);
  // Chart of the rows of M from Row on against X; no window for an empty M.
  virtual void PlotDistribution(const TqxDFVec& X, TqxGeneral& M, int Row, bool StepChart, const std::string& Title,
                                bool InsertX) = 0;

protected:
  void Write(const TqxGeneral& M);
  // The values P of one combination, as typed, set on D through Family (To, where given, turns
  // them into the family's first). A missing value, which a token typed as no number becomes, is
  // refused before: Exception ParamNotNumberMessage of its parameter and the text typed.
  void ApplyTyped(TqxProb& D, const TqxDistDescriptor& Family, const std::vector<double>& P,
                  std::vector<double> (*To)(const std::vector<double>&) = nullptr) const;
  // The first token typed in parameter list k (0..2) that reads as no number, or nullptr.
  const std::string* TypedNotNumber(int k) const;
  std::vector<const TqxDFVec*> Lists() const;   // the ParamCount parameter lists
  // Calls F(values, positions) for every combination, first list outermost.
  void ForEachCombination(const std::function<void(const std::vector<double>&, const std::vector<int>&)>& F) const;
};

class TqxContNode : public TqxBaseNode {
public:
  using TqxBaseNode::TqxBaseNode;
  bool Density = false, Quantiles = false;
  void DialogToNode() override;
  void NodeToDialog() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  void PlotDistribution(const TqxDFVec& X, TqxGeneral& M, int Row, bool StepChart, const std::string& Title,
                        bool InsertX) override;
};

class TqxDiscNode : public TqxBaseNode {
public:
  using TqxBaseNode::TqxBaseNode;
  bool PointProb = false;
  void DialogToNode() override;
  void NodeToDialog() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  void PlotDistribution(const TqxDFVec& X, TqxGeneral& M, int Row, bool StepChart, const std::string& Title,
                        bool InsertX) override;
};

// One continuous leaf: the family it shows (its descriptor) and how the tree presents it.
struct TqxContLeaf {
  const char* Caption = "";
  const char* ClassName = "";
  const char* Family = "";                 // the descriptor's Id
  std::vector<const char*> Captions{};     // the parameter edits, in the family's order
  const char* RunTitle = "";
  std::vector<const char*> CurveName{};    // text before each parameter; empty: unnamed; {"*"}: "f(x)"
  const char* ChartTitle = "";
  std::vector<const char*> MeasureColumns{};   // all columns; empty: the distribution's own table
  std::vector<const char*> RowName{};          // prefixes before i, j, k; empty: "Valores"
  const char* MeasureName = "";
  const char* MeasureLabel = "";
  std::array<const char*, 4> TableNames{"PAcum", "ProbCompl", "Quantis", "Densidade"};   // F, 1-F, quantile, density
  std::vector<std::vector<const char*>> Fixed{};   // per table; empty: the measure parameter columns
  bool ProbRow = false;                            // row 1 named "Prob"
  bool PerPairChart = false;                       // one chart per combination, range a..b
  // The values typed as the family's parameters (nullptr: the same).
  std::vector<double> (*ToFamily)(const std::vector<double>& P) = nullptr;
  // The x range of the chart where the family's default plot range does not fit: the lists of
  // the values typed, and the largest mean + 3 sd over the combinations (computed on demand).
  void (*Range)(const std::vector<const TqxDFVec*>& L, const std::function<double()>& MaxMean3Sd, double& Lo,
                double& Hi) = nullptr;

  const TqxDistDescriptor& Descriptor() const;
  int ParamCount() const;
};
const std::vector<TqxContLeaf>& ContinuousLeaves();
const TqxContLeaf& ContinuousLeaf(const char* ClassName);   // the row of that class

class TqxContLeafNode : public TqxContNode {
public:
  TqxContLeafNode(TqxBXML_Output* Output, const TqxContLeaf& Leaf);
  const TqxContLeaf& Leaf;
  void NodeToDialog() override;
  void Execute() override;
};

class TqxContUserNode : public TqxContNode {
public:
  using TqxContNode::TqxContNode;
  double Lower = 0, Upper = 0;
  std::string Expression;
  void DialogToNode() override;
  void NodeToDialog() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  void Execute() override;
};

// One discrete leaf: the family it shows (its descriptor) and how the tree presents it.
struct TqxDiscLeaf {
  const char* Caption = "";
  const char* ClassName = "";
  const char* Family = "";                 // the descriptor's Id
  std::vector<const char*> Captions{};
  const char* RunTitle = "";
  int Order = 0;   // 0: measures, FProb, kinds; 1: measures, kinds, FProb; 2: FProb, kinds, measures
  std::vector<const char*> MeasureColumns{};   // parameter columns
  int MeasureWidth = 0, MeasurePrecision = 0;  // 0: the matrix default
  std::vector<const char*> RowName{};          // prefixes before i, j; empty: "Valores"
  const char* MeasureName = "";
  std::vector<const char*> FProbFixed{};
  int FProbPrecision = 0;
  int FProbRule = 0;   // 0 tabulated at trunc(y)+1, 1 geometric (index trunc(y)), 2 Probability(y), 3 uniform
  const char* TableName = "";
  std::vector<const char*> TableFixed{};
  const char* Row1Name = "";   // "" for none
  const char* ChartPrefix = "";
  const char* KindLabel0 = "";

  const TqxDistDescriptor& Descriptor() const;
  int ParamCount() const;
};
const std::vector<TqxDiscLeaf>& DiscreteLeaves();
const TqxDiscLeaf& DiscreteLeaf(const char* ClassName);

class TqxDiscLeafNode : public TqxDiscNode {
public:
  TqxDiscLeafNode(TqxBXML_Output* Output, const TqxDiscLeaf& Leaf);
  const TqxDiscLeaf& Leaf;
  void NodeToDialog() override;
  void Execute() override;

private:
  void Kinds(TqxProbDisc& D);
  void FProb(TqxProbDisc& D, RunContext& C);
  void MeasureTable(TqxProbDisc& D);
};

class TqxUserDiscNode : public TqxDiscNode {
public:
  using TqxDiscNode::TqxDiscNode;
  std::string DefMatrix;   // the matrix variable's name, looked up at each run
  void DialogToNode() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  void Execute() override;
};

// The leaves: each a thin class over its row.
#define QX_PROBDIST_LEAF(Base, Row, Name)                                          \
  class Name final : public Base {                                                 \
  public:                                                                          \
    explicit Name(TqxBXML_Output* Output) : Base(Output, Row(#Name)) {}            \
  };
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxBetaNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxExponentialNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxExponential2Node)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxFNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxGammaNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxGamma2Node)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxGamma3Node)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxStdGumbelNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxGumbelNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxLogNormalNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxLogNormal3Node)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxNormalNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxStdNormalNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxChiSquareNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxHalfNormalNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxTStudentNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxUniformNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxStdWeibullNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxWeibullNode)
QX_PROBDIST_LEAF(TqxContLeafNode, ContinuousLeaf, TqxWeibull3Node)
QX_PROBDIST_LEAF(TqxDiscLeafNode, DiscreteLeaf, TqxBernoulliNode)
QX_PROBDIST_LEAF(TqxDiscLeafNode, DiscreteLeaf, TqxBinomialNode)
QX_PROBDIST_LEAF(TqxDiscLeafNode, DiscreteLeaf, TqxGeometricNode)
QX_PROBDIST_LEAF(TqxDiscLeafNode, DiscreteLeaf, TqxHypergeometricNode)
QX_PROBDIST_LEAF(TqxDiscLeafNode, DiscreteLeaf, TqxNegBinNode)
QX_PROBDIST_LEAF(TqxDiscLeafNode, DiscreteLeaf, TqxPoissonNode)
QX_PROBDIST_LEAF(TqxDiscLeafNode, DiscreteLeaf, TqxUnifDiscNode)
#undef QX_PROBDIST_LEAF

// The 21 continuous nodes and the 8 discrete ones, in tree order.
std::vector<std::unique_ptr<TqxBaseNode>> CreateContinuousNodes(TqxBXML_Output* Output);
std::vector<std::unique_ptr<TqxBaseNode>> CreateDiscreteNodes(TqxBXML_Output* Output);

}  // namespace probdist

// The window "Distribuições de Probabilidade": the tree of the 29 distributions. What a node's
// "Aplicar" writes into the output document while the window is modal is shown at once in an
// output viewer in front of it.
class TfoGeral_Gerente_ProbDist : public TfoGerenteArvore_Base {
  Q_OBJECT
public:
  explicit TfoGeral_Gerente_ProbDist(QWidget* Parent = nullptr);
  ~TfoGeral_Gerente_ProbDist() override;
  void BuildTree() override;
  TqxBXML_Output* Output = nullptr;   // made by BuildTree; belongs to the object tree

private:
  std::unique_ptr<TqxModalOutputView> FView;   // made with Output
};
