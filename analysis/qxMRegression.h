#pragma once
// Multivariate linear regression: all responses of a model without factors fitted jointly by
// sweeping the corrected sums of squares and products; the inverse of X'X, the estimates B, the
// residual (E) and regression sums of squares and products; the test of C'BW = 0 by Wilks,
// Pillai, Hotelling-Lawley and Roy; simultaneous intervals for C'BW by Student, Bonferroni,
// Scheffé and Hotelling. Plain code; the manager shows the failures (Error not 0).
//
// C has one row per parameter (intercept, regressors: k + 1 rows) and one column per combination;
// W one row per response and one column per combination; either may be absent (the identity over
// the estimated parameters, or over the responses). An aliased regressor has no estimate: a C
// that uses its row is refused like a C of the wrong size (Error 501).
#include <memory>
#include <string>
#include <vector>

#include "qxLinearModel.h"

class TqxDataSet;
class TqxGeneral;
class TqxMatrix;
class TqxSymmetric;

inline constexpr std::int16_t MRegDimensionError = 501;
inline constexpr std::int16_t MRegSingularError = 1103;

class TqxMReg : public TqxLinearModel {
public:
  explicit TqxMReg(TqxLMManager& AManager);
  ~TqxMReg() override;

  // The fit is the constructor's; nothing further per call.
  void Compute() override {}
  void WriteCoefficients() override {}

  // The general linear hypothesis C'BW = 0: "MultEstat" (bit 41 print, 44 store). Error 501 when
  // C or W does not fit, 1103 when C'(X'X)^-1 C or W'EW cannot be inverted; nothing is written
  // for the test then.
  void TestHypothesis(const TqxMatrix* C, const TqxMatrix* W, std::int16_t& Error);
  // "ICSimult" at level Alpha (bit 42 print, 50 store); bit 49 writes C and W.
  void SimultaneousIntervals(const TqxMatrix* C, const TqxMatrix* W, std::int16_t& Error, double Alpha);

  const TqxGeneral& XXInv() const { return *FXXInv; }
  const TqxGeneral& Estimates() const { return *FEstimates; }
  const TqxGeneral& ResidualSSP() const { return *FResidual; }
  const TqxGeneral& RegressionSSP() const { return *FRegression; }
  // Eigenvalues of (W'EW)^-1 W'HW of the last test, largest first.
  const std::vector<double>& Eigenvalues() const noexcept { return FEigenvalues; }

private:
  // The identity over the estimated parameters (Parameters) or the responses.
  std::unique_ptr<TqxGeneral> DefaultC() const;
  std::unique_ptr<TqxGeneral> DefaultW() const;
  // 501 unless C has k + 1 rows using estimated parameters only and W has r rows.
  std::int16_t CheckShapes(const TqxMatrix& C, const TqxMatrix& W) const;
  std::string ParameterName(int Pivot) const;
  bool FIntercept = true;
  std::vector<int> FParams;                // swept pivots (1 the intercept)
  std::unique_ptr<TqxGeneral> FFullInv;    // (X'X)^-1 of order k + 1, 0 for aliased rows
  std::unique_ptr<TqxGeneral> FFullB;      // B of k + 1 rows, 0 for aliased rows
  std::unique_ptr<TqxGeneral> FXXInv, FEstimates, FResidual, FRegression;
  std::vector<double> FEigenvalues;
};
