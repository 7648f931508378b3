#pragma once
// Univariate linear regression by sweeping the corrected sums of squares and products: each
// response on the same numeric regressors, each on its own. The constructor fits the full model
// of the manager's current group; the manager then picks a response (SetResponse) and asks for
// the coefficient table, the analysis-of-variance table, the influence and prediction data sets
// and the test of a linear hypothesis CB = 0. The variable-selection classes derive from it and
// sweep single pivots in and out of the same matrix. Plain code: messages go to the notifier.
//
// Swept matrix M (order 1 + k + r): row/column 1 the intercept, 2..k+1 the regressors,
// k+2..k+1+r the responses. After the fit its rows and columns of the swept parameters hold
// (X'X)^-1, row k+1+j holds the estimates of response j and (k+1+j, k+1+j) its residual SS.
// A regressor whose remaining sum of squares falls below its tolerance stays unswept (aliased):
// it has no coefficient row, and every per-parameter result (MatC, leverages, DFBETAS, partial
// residuals, plot limits) covers the swept parameters only. Without option bit 1 (intercept)
// the model goes through the origin: the uncorrected cross products are swept and the totals
// are uncorrected.
//
// Ownership: every table is the model's until a "store" bit hands it to the object tree at the
// moment it is made; the influence and prediction sets then stay readable through their views
// (InfluenceData(), ...) as long as the tree keeps them.
#include <memory>
#include <string>
#include <vector>

#include "qxLinearModel.h"

class TqxDataSet;
class TqxGeneral;
class TqxMatrix;
class TqxSymmetric;

inline constexpr const char* URegBadHypothesisMessage = "Matriz dos coeficientes com dimensão inadequada";

class TqxUReg : public TqxLinearModel {
public:
  // Fits the full model of the manager's current group; KeepCopy keeps the unswept matrix for
  // the selection methods that restart from the empty model.
  explicit TqxUReg(TqxLMManager& AManager, bool KeepCopy = false);
  ~TqxUReg() override;

  // Sweeps the regressors in model order; residual mean squares of every response.
  void Compute() override;
  // "Coefic" of the current response (bits 8 print, 9 store).
  void WriteCoefficients() override;
  // "Quadro" (bits 12 print, 13 store) and, printed with it, "Estat".
  void WriteAnovaTable(bool Complete);
  // Bit 4, 5, 11, 7: statistics and correlations of the variables, correlations of the
  // estimates, collinearity diagnostics.
  void WriteVariableStats();
  void WriteVariableCorrelations();
  void WriteCoefficientCorrelations();
  void WriteCollinearity();
  // Tests CB = 0 for the current response; C has k + 1 columns (intercept, regressors) and may
  // use only estimated parameters, else the notifier gets URegBadHypothesisMessage, nothing is
  // written and the result is empty. Writes C and the table "Quadro" and returns the table.
  std::unique_ptr<TqxDataSet> TestHypothesis(const TqxMatrix& C);
  // "DesvPadr", "CoefDet", "CDetAjust" of the current response and model (MissValue where they
  // cannot be computed), as the matrix "Estat" shows them.
  std::vector<double> AuxiliaryStats() const;
  // The criteria matrix "Estatisticas" of the influence set (Full) or of the prediction set.
  std::unique_ptr<TqxGeneral> InfluenceCriteria(bool Full) const;
  // MatC, the influence-column sums and the leverages of the observations in the fit, from the
  // model as it is now. They take a row per observation, so the fit leaves them to the first
  // result that reads them (the influence and prediction sets, the getters below).
  void BuildHatMatrix();
  // The influence, partial-residual and component-plus-residual sets and the plot limits of the
  // current response (bits 16 print, 17 store the influence set).
  void WriteInfluence();
  // The prediction set of the current response (bits 14 print, 15 store).
  void WritePrediction();

  // The current response, 1-based.
  void SetResponse(int j) { FResponse = j; }
  int Response() const noexcept { return FResponse; }

  // ---- Results, for the plots and the tests --------------------------------------------------
  TqxSymmetric& Swept() const;
  bool HasIntercept() const noexcept { return FIntercept; }
  // Row of the current response in M.
  int ResponseRow() const noexcept { return RegressorCount + 1 + FResponse; }
  // Residual SS of response j (of the current response) in the current model: 0 when it is
  // within the rounding of the total, never below.
  double ResidualSS(int j) const;
  double RSS() const;
  // Total SS of the current response (corrected; uncorrected through the origin).
  double SST() const;
  // Current residual mean square of the current response (MissValue when the residual df is 0).
  double ResidualMS() const;
  // Pivots of M swept now (the intercept's 1 first when there is one), in order.
  std::vector<int> SweptPivots() const;
  bool IsSwept(int Pivot) const;
  std::string PivotName(int Pivot) const;

  // Built at the first call after a fit (BuildHatMatrix).
  const TqxGeneral* GetMatC() const { return NeedHatMatrix().FMatC.get(); }
  const TqxDFVec* GetLeverages() const { return NeedHatMatrix().FLeverages.get(); }
  const TqxDFVec* GetInfluenceSums() const { return NeedHatMatrix().FInfluenceSums.get(); }
  TqxDataSet* InfluenceData() const noexcept { return FInfluenceView; }
  TqxDataSet* PredictionData() const noexcept { return FPredictionView; }
  TqxDataSet* PartialResiduals() const noexcept { return FParRes.get(); }
  TqxDataSet* ComponentResiduals() const noexcept { return FCpRes.get(); }
  const TqxGeneral* PlotLimits() const noexcept { return FPlotLimits.get(); }
  // The collinearity table "Num" made at construction with bit 7 (nullptr otherwise, or when the
  // eigen analysis failed).
  const TqxGeneral* Collinearity() const noexcept { return FCollinearity.get(); }

protected:
  // Residual mean squares of the full model (the Mallows statistics divide by them).
  std::unique_ptr<TqxDFVec> FFullResidualMS;
  std::unique_ptr<TqxDFVec> FCorrectedSS;  // k regressors, then r responses, before the fit
  std::unique_ptr<TqxDFVec> FResidualMS;   // current model
  std::unique_ptr<TqxSymmetric> FUnswept;  // copy before the fit (KeepCopy)
  // M := a copy of the unswept matrix with the status of every regressor pivot cleared (+1),
  // p and the residual df of the empty model.
  void RestoreEmptyModel();
  // Updates the current residual mean squares from M and the residual df.
  void UpdateResidualMS();
  // The tolerance of pivot d.
  double Tolerance(int Pivot) const;
  // Title block with a level-3 centred title.
  void WriteStepTitle(const std::string& Text) const;
  void WriteHelpLink(const std::string& Text, const std::string& Page) const;
  int InitialParams() const noexcept { return FIntercept ? 1 : 0; }

private:
  // This model, with MatC, the influence sums and the leverages built when the fit has not yet.
  const TqxUReg& NeedHatMatrix() const;
  // Rows of X that entered the fit.
  bool InFit(int Row) const;
  double FittedValue(int Row) const;  // MissValue when a swept regressor is missing
  // The criteria matrix "Estatisticas" of the influence (Full) or prediction set.
  std::unique_ptr<TqxGeneral> Criteria(bool Full) const;
  // One influence/prediction set; Full adds the columns of the influence set.
  std::unique_ptr<TqxDataSet> BuildObservationSet(bool Full);
  // "Num" over X'X of the intercept (when the model has one) and the regressors; before the fit.
  std::unique_ptr<TqxGeneral> CollinearityTable() const;

  bool FIntercept = true;
  int FResponse = 1;
  bool FHatBuilt = false;   // MatC and the leverages belong to the current fit
  std::unique_ptr<TqxDFVec> FInfluenceSums;
  std::unique_ptr<TqxDFVec> FLeverages;
  std::unique_ptr<TqxGeneral> FMatC;
  std::unique_ptr<TqxDataSet> FInfluence, FPrediction, FParRes, FCpRes;
  TqxDataSet* FInfluenceView = nullptr;
  TqxDataSet* FPredictionView = nullptr;
  std::unique_ptr<TqxGeneral> FPlotLimits;
  std::unique_ptr<TqxGeneral> FCollinearity;
};
