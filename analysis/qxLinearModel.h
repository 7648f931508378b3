#pragma once
// The shared machinery of the linear models. TqxLinearModel is the base of every analysis of
// variance and regression: it copies its inputs from the manager, writes the model header, and
// builds the incidence matrix of the variables in the terms, the model matrix row by row and the
// sums of squares and products (element (1,1) 1/n, the means in column 1) that the sweep-based
// fits start from. TqxAnova adds the degrees of freedom and column ranges of the terms, the
// coding of factors by contrast or indicator matrices, the reparametrised model matrix "K" over
// the cell means and the data set of fitted values and residuals. Plain code, no user interface.
//
// Ownership: every matrix a model makes is its own until a "store" option hands it over; a hand
// over happens at the moment the object is made (StoreObject takes the unique_ptr), so nothing
// decided later by the option bits can free an object the receiver holds.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxTerms.h"

class TqxLMManager;
class TqxDataSet;
class TqxGeneral;
class TqxMatrix;
class TqxSymmetric;
class TqxBXML_Output;

// Failures of the linear models, with the Portuguese text the wizard shows.
class EqxLinearModel : public Exception {
public:
  explicit EqxLinearModel(std::string Msg = {}) : Exception(std::move(Msg)) {}
};

// Incidence codes of a variable in a term.
inline constexpr int IncNone = 0;       // not in the term
inline constexpr int IncContrast = 1;   // factor coded by contrasts: levels - 1 columns
inline constexpr int IncIndicator = 2;  // factor coded by indicators: levels columns
inline constexpr int IncNumeric = 3;    // covariate or regressor: one column

class TqxLinearModel {
public:
  // Copies the manager's inputs for its current group (FrameIndex) and writes the model header
  // into the manager's output (nothing without an output document): "Conjunto de Dados:" names
  // the manager's data set (name - label), and with group variables "Grupo:" names the group.
  explicit TqxLinearModel(TqxLMManager& AManager);
  virtual ~TqxLinearModel();
  TqxLinearModel(const TqxLinearModel&) = delete;
  TqxLinearModel& operator=(const TqxLinearModel&) = delete;

  // Fits the model and computes the sums of squares (each class).
  virtual void Compute() = 0;
  // Unweighted SS&P of model-matrix columns 2..last over the rows without a missing value:
  // SSP(1,1) = 1/ObsCount, SSP(i,1) the mean of column i, the rest the corrected SS&P.
  virtual void ComputeSSP();
  // The same with the weights of WeightModelCol over the listed columns: SumWeights and ObsCount
  // come back; SSP(1,1) = 1/SumWeights.
  virtual void ComputeWeightedSSP(const TqxLIVec& Cols);
  // Regression incidence "Variaveis": code 3 where the variable is a word of the term.
  virtual void BuildIncidence();
  // The model-matrix row (intercept and terms) of Data row i (1-based), new.
  virtual std::unique_ptr<TqxDFVec> ModelRow(int i) const;
  // Regression model matrix "MatX": Intercep, terms, responses, weight; one row per Data row.
  virtual void BuildModelMatrix();
  // The regression model matrix with its rows: a fit makes them only when a result reads them
  // (its printing or keeping, a weighted fit, the influence and prediction results).
  TqxGeneral& ModelRows();
  // The coefficient tables (each class).
  virtual void WriteCoefficients() = 0;

  // Fields the analyses share (see the class comment for ownership).
  std::unique_ptr<TqxGeneral> ModelMatrix;
  bool ModelRowsMade = true;   // false while a regression's ModelMatrix has only its columns
  TqxLMManager& Manager;
  std::unique_ptr<TqxGeneral> Incidence;
  int WeightCol = 0;
  int WeightModelCol = 0;
  bool Weighted = false;
  double SumWeights = 0.0;
  double ResidualDF = 0.0;
  int SweptCount = 0;
  int ResponseCount = 0;
  int RegressorCount = 0;
  int ObsCount = 0;
  TqxTermList* Terms = nullptr;    // the group's term list (the manager's)
  TqxDataSet* Frame = nullptr;     // the group's model frame (the manager's)
  TqxDataSet* Data = nullptr;      // rows of the model matrix: cell means or the frame
  std::vector<int> CovariateCols, FactorCols, NumericCols, ResponseCols, VariableCols;
  std::unique_ptr<TqxMatrix> SSP;
  std::unique_ptr<TqxDFVec> Tolerances;
  std::unique_ptr<TqxLIVec> Status;

protected:
  // Prints Obj when Print, hands it to the manager's store event when Store (it leaves the
  // model then), else keeps it where it is. Returns the object still owned (nullptr if stored).
  template <class T>
  std::unique_ptr<T> PrintStore(std::unique_ptr<T> Obj, bool Print, bool Store);
  bool Option(int Bit) const;
  // Number of model variables (rows of the incidence matrix).
  int VariableCount() const;
  // A warning in a text block of its own in the manager's output (nothing without an output):
  // how a fit tells the user of a column the sweep could not operate.
  void WriteWarning(const std::string& Text) const;
  // A regression's warning for each regressor the sweep left out (Status not -1 at pivots
  // 2 .. RegressorCount + 1), named by Name(pivot) as its coefficient table names its rows.
  void WriteLeftOutRegressors(const std::function<std::string(int)>& Name) const;
  // Name of model variable i (0-based), upper-cased.
  std::string VariableName(int i) const;
  // Code of variable i (0-based) in term j (0-based).
  int IncidenceCode(int i, int j) const;
  // The term count without the residual and total terms.
  int ModelTermCount() const;
  // For each term, the Data columns of the variables that enter it, in the variables' order.
  std::vector<std::vector<int>> TermColumns() const;
  // The regression model matrix "MatX", with a row per Data row (WithRows) or its columns only.
  void MakeModelMatrix(bool WithRows);
  // Out := the regression model-matrix row of Data row i (see BuildModelMatrix).
  void ModelRowInto(int i, const std::vector<std::vector<int>>& TermCols, double* Out) const;
  // Option bits of the regression set-up.
  struct TRegressionBits {
    int PrintFrame, StoreFrame, PrintIncidence, PrintModel, StoreModel;
  };
  // The set-up the regressions share: the frame printed and stored (a copy), the incidence and
  // model matrices built and printed, a copy of the model matrix stored, the SS&P computed
  // (weighted over the regressor and response columns with a weight) and RegressorCount set.
  // Throws when no row is complete.
  void PrepareRegression(const TRegressionBits& Bits);
};

class TqxAnova : public TqxLinearModel {
public:
  // Steps of the analysis-of-variance set-up that do not depend on the class: header, results
  // list, Data := the group's cell means, Frame := its model frame, cell means written (bit 29)
  // and stored as a copy (bit 39), the total term's sums of squares from the group's accumulator.
  // Subclass constructors call Prepare() next (virtual calls do not reach them from here).
  explicit TqxAnova(TqxLMManager& AManager);
  ~TqxAnova() override;

  // Analysis-of-variance incidence ("MatInc" balanced, "MatIncid" unbalanced) and the contrast
  // coding of every factor in every term.
  void BuildIncidence() override;
  // 1, then per term the Kronecker product of the coding rows of its variables (cell row i).
  std::unique_ptr<TqxDFVec> ModelRow(int i) const override;
  // "K" over the cell means: term columns, covariates, responses, weight.
  void BuildModelMatrix() override;
  // Degrees of freedom, coefficients, column ranges and bit sets of the model terms (balanced
  // rule); Total := sum of the model terms' df.
  virtual void ComputeDF(double& Total);
  // "Intercep", then per term the crossing of its variables' column names.
  std::vector<std::string> ColumnNames() const;
  // Replaces the group's model frame by the data set of fitted values and residuals (bit 27
  // prints it, bit 28 stores a copy). Slopes: per response, the pooled within-cell slope of each
  // covariate (empty without covariates); the fitted value of a row is its cell's fitted value
  // plus the sum of slope x (covariate - its cell mean). A row with a missing response or
  // covariate, or whose cell has no fitted value, gets missing fitted value and residuals.
  void FittedValues(const std::vector<std::vector<double>>& Slopes = {});

  // The coding matrix of model variable i (0-based) in term j (0-based); nullptr where none.
  const TqxGeneral* ContrastMatrix(int i, int j) const;

  TBits RandomFactors;
  std::vector<int> ModelCols;  // columns of "K" holding term contrasts
  std::vector<int> ExtraCols;  // columns of "K" holding covariates, responses, weight
  std::unique_ptr<TqxGeneral> Coefficients;
  std::unique_ptr<TqxSymmetric> CoefVariance;
  int CovariateCount = 0;
  std::vector<std::unique_ptr<TqxMatrix>> Results;  // coefficient tables not handed over

protected:
  // Incidence, then the random factors; every subclass constructor calls it first.
  void Prepare();
  // Balanced designs code a marginal factor by its own contrasts; the unbalanced classes
  // override both.
  virtual bool IsBalanced() const { return true; }
  // The contrast matrix of the factor in column Col of Data for an unbalanced design.
  virtual std::unique_ptr<TqxGeneral> FactorContrasts(int Col);

private:
  // The matrices made here (a factor's user matrix stays the factor's); one per factor and term
  // that first needed it; FCoding[i][j] points at the one variable i uses in term j.
  std::vector<std::unique_ptr<TqxGeneral>> FOwnedCoding;
  std::vector<std::vector<const TqxGeneral*>> FCoding;
};
