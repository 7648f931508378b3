#pragma once
// The object behind the linear-model wizard: it holds the definition of the analysis (data set,
// formula, weight, filter, group variables, option bits), turns the formula into terms and one
// model frame per group, builds the cell-mean data sets of factorial designs, decides the model
// kind of each group and creates the analysis object of that kind. The analysis objects read
// their inputs from here and write into Output. Plain code: headless callers pass no plot host.
//
// Ownership: the frames, cell means, accumulators and means are the manager's. An object the
// user keeps is handed to OnStoreObject at the moment it is made; frames and cell means, which
// the later steps keep reading, are handed over as copies.
#include <bitset>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qxAnalysisPattern.h"
#include "qxLinearModel.h"

class TqxBXML_Output;
class TqxDataSet;
class TqxSymmetric;
class TqxTabVar;

// The manager's own failures, with the exact Portuguese text.
class EqxLMManager : public Exception {
public:
  explicit EqxLMManager(std::string Msg = {}) : Exception(std::move(Msg)) {}
};

inline constexpr const char* LMNoModelMessage = "Modelo ainda não disponível";
inline constexpr const char* LMFormulaErrorMessage = "Erro na avaliação do Modelo\r";
inline constexpr const char* LMNoRowsMessage = "Nenhuma observação satisfaz o filtro";
inline constexpr const char* LMNotImplementedMessage = " EM IMPLEMENTAÇÃO";
inline constexpr const char* LMMultivariateErrorMessage = "Problemas na especificação da análise";

inline constexpr int LMDesignRegression = 19;
inline constexpr int LMDesignAnova = 20;

// The description of model kind Kind written as "Classe Utilizada:"; "" for a kind that does not exist.
std::string ModelKindDescription(int Kind);

// The regression-plot window as the manager sees it (the wizard supplies it).
class IqxRegressionPlotHost {
public:
  virtual ~IqxRegressionPlotHost() = default;
  virtual void Reset() = 0;
  virtual void ShowForModel(TqxLinearModel& Model) = 0;
};

// The rows of one test grid of the wizard, each a list of cell texts (column 0 first).
using TqxTestGrid = std::vector<std::vector<std::string>>;

class TqxLMManager {
public:
  // Makes the analysis object of one kind on the manager (its constructor runs the analysis).
  using TqxModelMaker = std::function<std::unique_ptr<TqxLinearModel>(TqxLMManager&)>;

  // An empty manager: Failed 0, every option bit clear. PlotHost may be empty (headless).
  explicit TqxLMManager(std::unique_ptr<IqxRegressionPlotHost> PlotHost = nullptr);
  ~TqxLMManager();
  TqxLMManager(const TqxLMManager&) = delete;
  TqxLMManager& operator=(const TqxLMManager&) = delete;

  void SetDataSet(TqxDataSet* ADataSet) { DataSet = ADataSet; }

  // Splits the responses off ModelText, parses the terms, selects and splits the rows into the
  // model frames and, with factors, builds the cell means. Failures show their message through
  // the notifier and set Failed to 1; the data set is only read. Earlier frames are freed first.
  void EvaluateModel();
  // The kind of the group whose cell means are CellMeansSet (nullptr: no factor) for the
  // regression process Process (0 complete, 1 backward, 2 forward, 3 stepwise, 4 all
  // regressions; any other index gives the complete regression, 12).
  int ModelKind(const TqxDataSet* CellMeansSet, int Process) const;
  // The analysis of the current group (FrameIndex): Kind, ClassDescription, and the model when
  // its class exists, else the message "Classe para " + description + "\n\r" + " EM IMPLEMENTAÇÃO".
  void CreateAnova();
  // F tests of the terms (the terms' own expressions when UserTests or the design is not
  // balanced, else the expected mean squares), then the table with bits 20/21.
  void TestTerms(bool UserTests);
  // The comparisons, contrasts and polynomial regressions of the grids on the current model
  // (rows: method, factor, groups, rate, error | method, factor, groups, error, matrix | factor,
  // groups, error, degree); a grid whose first cell is empty is skipped. A row that fails shows
  // its message through the notifier and the next row runs. Defined with the tests (qxMeansTests.cpp).
  void RunTests(const TqxTestGrid& Comparisons, const TqxTestGrid& ContrastRows, const TqxTestGrid& Polynomials);
  // Per group, the regression of the kind Process gives (kinds without a regression class do
  // nothing): the full model with its tables per response, the influence and prediction sets
  // (bits 16/17, 14/15; with bit 40 the plot host is shown on the model) and the test of the
  // hypothesis matrix when one is given; or a selection method, Value1 and Value2 being the
  // criterion and number of models (all regressions), the exit and entry probabilities.
  void RunRegression(int Process, const TqxMatrix* HypothesisMatrix = nullptr, double Value1 = 0, double Value2 = 0);
  // The multivariate regression of the current group: the test of C'BW = 0 (bits 41/44) and the
  // simultaneous intervals at level Alpha (bits 42/50); C or W may be absent (identities). A
  // failure sets Failed and tells LMMultivariateErrorMessage; the model stays until FreeModel.
  void RunMultivariateRegression(const TqxMatrix* C, const TqxMatrix* W, double Alpha, const std::string& Name = {});
  void FreeModel() { Model.reset(); }
  // Frees the frames, cell means, accumulators, means, terms and column vectors.
  void FreeFrames();
  void Reset() {}

  TqxLinearModel& GetModel() const;
  // Model frame Index (0-based); EqxLMManager with the exact text otherwise.
  TqxDataSet& MFrame(int Index) const;
  int FrameCount() const noexcept { return static_cast<int>(Frames.size()); }
  // Group Index as the user knows it: the chosen data set's name with the group
  // (GroupCaption), never the frame's own name, which may be another data set's of the tree.
  std::string FrameCaption(int Index) const;
  // Replaces the model frame of group Index (the old one is freed).
  void ReplaceFrame(int Index, std::unique_ptr<TqxDataSet> NewFrame);
  // The cell-mean data set of group Index (nullptr without factors).
  TqxDataSet* CellMeansOf(int Index) const;
  // The group's total corrected sums of squares of the numeric columns (bit 2 set and no
  // covariate), else nullptr; ProductsOf: the sums of squares and products otherwise.
  TqxDFVec* SquaresOf(int Index) const;
  TqxSymmetric* ProductsOf(int Index) const;
  TqxDFVec* GrandMeansOf(int Index) const;
  TqxDFVec& CurrentMeans() const;
  // Observations counted for group Index while its cell means were built (the frame's rows
  // without factors).
  int ObsCountOf(int Index) const;
  int ObsCount() const { return ObsCountOf(FrameIndex); }
  // The term list of group Index: each group has its own list from the same formula, so what
  // one analysis does to its terms is not seen by the next group.
  TqxTermList& TermsOf(int Index) const;
  TqxTermList* CurrentTerms() const;
  bool Option(int Bit) const { return Bit > 0 && Bit <= 80 && Options[static_cast<std::size_t>(Bit)]; }

  // Hands Obj to OnStoreObject, or frees it when the event is not assigned.
  void StoreObject(std::unique_ptr<T_NRC_InterfacedObject> Obj);

  // Column positions of Names (case ignored) in M's columns; empty when one is missing.
  static std::vector<int> ColumnIndexes(const TqxMatrix& M, const std::vector<std::string>& Names);
  // Column positions of the named data-set columns of a kind (0 numeric, 4 any factor), in the
  // order of the names; empty when none matches.
  static std::vector<int> ColumnIndexesOfKind(const TqxDataSet& D, const std::vector<std::string>& Names, int Kind);

  // ---- Definition (set by the wizard) ---------------------------------------------------------
  std::string ModelText;   // the formula; after EvaluateModel the text after the first "~"
  std::string WeightVar;   // weight variable or "Name := expression"; empty for none
  std::string Filter;
  std::string GroupVars;
  TqxDataSet* DataSet = nullptr;           // lent
  TqxBXML_Output* Output = nullptr;        // lent; nullptr writes nothing
  TqxStoreObjectEvent OnStoreObject;
  std::string HelpFolder;
  TqxTabVar* VarTable = nullptr;           // lent
  std::bitset<81> Options;                 // bits 1..80 as numbered in the wizard; bit 0 unused
  // Kind -> maker of its analysis class (filled with the classes that exist).
  std::map<int, TqxModelMaker> ModelMakers;
  // The selection arguments of the current RunRegression, read by the makers of kinds 14-17.
  double RegressionValue1 = 0, RegressionValue2 = 0;

  // ---- State ----------------------------------------------------------------------------------
  int Kind = 0;
  std::unique_ptr<TqxLinearModel> Model;
  int Failed = 0;
  int FrameIndex = 0;
  int DesignClass = 0;
  std::string ClassDescription;
  std::string LeftSide;                    // " y1 y2 ~ "
  std::vector<std::string> Responses;
  std::vector<std::string> Variables;      // model variables (target names), sorted
  std::vector<int> ResponseCols, FactorCols, CovariateCols, VariableCols, NumericCols;
  std::unique_ptr<IqxRegressionPlotHost> RegressionCharts;

private:
  // The response names before the first "~" (ModelText then keeps what follows it).
  std::vector<std::string> SplitResponses();
  void BuildCellMeans();
  // Makers of the regression kinds (12, 14-18) where none is set.
  void AddRegressionMakers();
  std::vector<std::unique_ptr<TqxDataSet>> Frames;
  std::vector<std::unique_ptr<TqxDataSet>> CellMeans;
  std::vector<std::unique_ptr<TqxDFVec>> AccumSquares;
  std::vector<std::unique_ptr<TqxSymmetric>> AccumProducts;
  std::vector<std::unique_ptr<TqxDFVec>> GrandMeans;
  std::vector<std::unique_ptr<TqxTermList>> TermLists;
  std::vector<int> ObsCounts;
};
