#pragma once
// The distribution-fitting nodes of the graph manager: per group and variable, the parameters
// (none, moments, maximum likelihood or typed), descriptive measures, magnitudes for return
// periods, one goodness-of-fit test and a probability plot, all written into the manager's
// output document. The eighteen models differ only in the row of the model table.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxGraphicNodes.h"

class QVBoxLayout;
class QLineEdit;

class TqxDFVec;
class TqxGeneral;
class TqxProbCont;

inline constexpr const char* qxMsgMLENaoConvergiu = "Estimação por Máxima Verossimilhança não convergiu";

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QButtonGroup;
class TkpEdit;

// The fitting dialog of the models without parameters.
class TfoGRF_ProbDist : public TfoGeral_Arvore_DialogoBase {
  Q_OBJECT
public:
  explicit TfoGRF_ProbDist(QWidget* Parent = nullptr);
  QListWidget* lbVars = nullptr;    // "Variáveis Numéricas:"
  QListWidget* lbSels = nullptr;    // "Variáveis Selecionadas:"
  QPushButton* btnAdd = nullptr;
  QPushButton* btDel = nullptr;
  QPushButton* btnExp = nullptr;
  QCheckBox *cbImpEst = nullptr, *cbImpr = nullptr, *cbIFN = nullptr, *cbSE = nullptr, *cbGraph = nullptr,
            *cbReturn = nullptr;
  QLineEdit* kpReturn = nullptr;
  TkpEdit* edCC = nullptr;
  QButtonGroup* rgTestes = nullptr;   // "Nenhum", "Qui-quadrado", "Kolmogorov-Smirnov", "Anderson-Darling"
  QGroupBox* gbInter = nullptr;
  QButtonGroup* rgNInt = nullptr;     // "Automático", "Fixado", "Prop. Distintas"
  TkpEdit* edFix = nullptr;
  QLineEdit* edPropDist = nullptr;
  void btnAddClick();   // the selected numeric variables not listed yet
  void btDelClick();

protected:
  QVBoxLayout* FColumn = nullptr;   // where the parameter dialogs add their boxes
};

// The fitting dialog of the models with 1 to 3 parameters: method and typed values.
class TfoGRF_Dist_WithParameters : public TfoGRF_ProbDist {
  Q_OBJECT
public:
  TfoGRF_Dist_WithParameters(int ParamCount, QWidget* Parent = nullptr);
  QGroupBox* gbPars = nullptr;   // " Parâmetros: "
  QRadioButton *R1 = nullptr, *R2 = nullptr, *R3 = nullptr, *R4 = nullptr;
  QGroupBox* gbParVal = nullptr;   // " Valores dos Parâmetros "
  QLabel* laP[3] = {nullptr, nullptr, nullptr};
  TkpEdit* edP[3] = {nullptr, nullptr, nullptr};
  int ParamCount = 0;
};


// One fitted model: its tree caption, node class name, how many parameters the user may type,
// their captions and the values "Não especificar" uses, the model and axis names.
struct TqxDistModel {
  const char* Caption = "";
  const char* NodeClass = "";
  const char* Family = "";   // the distribution's descriptor
  std::vector<const char*> Labels{};
  std::vector<double> Defaults{};
  const char* ModelName = "";
  const char* AxisTitle = "";
  // From the family's descriptor when the table is built.
  int ParamCount = 0;   // 0: the dialog without parameters
  std::function<std::unique_ptr<TqxProbCont>()> Create{};
};

// The eighteen models in their tree order.
const std::vector<TqxDistModel>& DistributionModels();

class TqxDist_Base : public TqxGraphicNode {
public:
  TqxDist_Base(TqxBXML_Output* Output, const TqxDistModel& Model);
  ~TqxDist_Base() override;

  const TqxDistModel& Model;
  bool ProbabilityPlot = true;
  bool ReturnPeriods = false;
  bool IncludeNullShape = true;
  bool SimulateEnvelope = false;
  double PlottingConstant = 0.375;
  std::uint8_t Method = 0;   // 1 none, 2 moments, 3 maximum likelihood, 4 typed; 0 without parameters
  bool PrintData = false;
  bool PrintEstimates = true;
  std::unique_ptr<TqxProbCont> Distribution;
  std::uint8_t Test = 0;        // 0 none, 1 chi-square, 2 Kolmogorov-Smirnov, 3 Anderson-Darling
  std::uint8_t ClassMode = 0;   // 0 automatic, 1 fixed number, 2 given proportions
  int FixedClasses = 0;
  std::unique_ptr<TqxDFVec> ClassProportions;
  std::string ModelName, AxisTitle;
  std::vector<double> Params;
  double P1 = 0, P2 = 0, P3 = 0;   // typed values
  std::unique_ptr<TqxGeneral> ReturnMatrix;   // "Y_Ret"

  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  // The dialog's choices; a return period, a class count or a class proportion that is not a
  // number stops here with its message, before anything is written.
  void DialogToNode() override;
  void NodeToDialog() override;

  // "Y_Ret": no rows yet, one column "T1".."Tk" per period of Text, the periods as row
  // "Periodos"; nullptr for no periods.
  void MakeReturnMatrix(const std::string& Text);
  // The model's distribution object, names and, for "Não especificar" and typed values, Params.
  virtual void CreateDistribution();
  void Execute() override;
};

// The nodes of the folder "Ajustamento de Distribuições", in tree order.
std::vector<std::unique_ptr<TqxGraphicNode>> CreateDistributionNodes(TqxBXML_Output* Output);
