#pragma once
// The analysis-of-variance and covariance classes of factorial designs. Each constructor runs the
// whole analysis on the manager's current group (cell means, total sums of squares, terms) and
// leaves in every term of the group's term list its sums of squares and mean squares; the F
// tests and the table are then made by the manager (TestTerms).
//
//   TqxBAnova      balanced designs: orthogonal estimates "Efeitos" from the contrast columns
//   TqxUBAnova     univariate balanced analysis of variance
//   TqxMBAnova     multivariate balanced analysis: SS&P matrices of the terms
//   TqxUBAncova    univariate balanced analysis of covariance ("REGRESSÃO", adjusted SS)
//   TqxNBAnova     unbalanced designs: sweeps of the cell-count-weighted SS&P of "K"
//   TqxUNBAnova3   complete designs, each term adjusted for all the others (sum-to-zero coding)
//   TqxUNBAnova1   incomplete designs, sequential sums of squares (treatment coding)
//
// Degrees of freedom of the unbalanced classes are ranks: a term counts the columns actually
// swept into the fit, and a column that cannot be swept (aliased) is announced in the output.
#include <memory>
#include <vector>

#include "qxLinearModel.h"

class TqxBAnova : public TqxAnova {
public:
  explicit TqxBAnova(TqxLMManager& AManager);
  // One "Coefic" data set per response (estimate, 1 df, SS, F, p per model column).
  void WriteCoefficients() override;

  int Replication = 0;                  // the common cell count
  std::unique_ptr<TqxDFVec> ColumnSS;   // per model column of "K", its sum of squares over the cells
  std::unique_ptr<TqxGeneral> Effects;  // "Efeitos": model columns x (covariates, responses)

protected:
  // Model matrix, orthogonal estimates, term coefficients, Compute and the fitted values; the
  // leaf constructors call it (virtual calls do not reach them from here).
  void Run();
  void OrthogonalEstimates();
};

class TqxUBAnova : public TqxBAnova {
public:
  explicit TqxUBAnova(TqxLMManager& AManager);
  void Compute() override;
};

class TqxMBAnova : public TqxBAnova {
public:
  explicit TqxMBAnova(TqxLMManager& AManager);
  void Compute() override;
  std::unique_ptr<TqxSymmetric> AdjustedSSP;  // residual SS&P swept on the covariates

protected:
  struct TqxNoRun {};
  TqxMBAnova(TqxLMManager& AManager, TqxNoRun);
};

class TqxUBAncova : public TqxMBAnova {
public:
  explicit TqxUBAncova(TqxLMManager& AManager);
  void Compute() override;
  void WriteCoefficients() override;
  // Per response, the pooled within-cell slope of each covariate.
  std::vector<std::vector<double>> Slopes() const;
};

class TqxNBAnova : public TqxAnova {
public:
  explicit TqxNBAnova(TqxLMManager& AManager);
  // Running column from 2 (column 1 is the intercept); only factor codes count.
  void ComputeDF(double& Total) override;
  void WriteCoefficients() override;

  // The unswept cell-count-weighted SS&P of "K" (intercept, model columns, responses), kept for
  // the least-squares means; the number of parameters (intercept and model columns).
  std::unique_ptr<TqxSymmetric> RawSSP;
  int ParamCount = 0;

protected:
  bool IsBalanced() const override { return false; }
  // "K" over the cells, the weighted SS&P, the status and tolerances, Compute, fitted values.
  void Run();
  // Negated means, the total SS in the response diagonal, every model pivot swept (with the
  // warning for those that cannot be); term df := columns swept in; residual df from the rank.
  void SweepModel();
  // Sweeps pivot k with its tolerance; the warning when its status does not change. True when swept.
  bool SweepColumn(int k);
  // One row per observation of the frame: its cell's parameter columns of Cells, its responses
  // and its weight (the weighted fit).
  std::unique_ptr<TqxGeneral> ObservationMatrix(const TqxGeneral& Cells) const;
  int ResponseRow(int q) const { return ParamCount + q; }
};

class TqxUNBAnova3 : public TqxNBAnova {
public:
  explicit TqxUNBAnova3(TqxLMManager& AManager);
  void Compute() override;

protected:
  std::unique_ptr<TqxGeneral> FactorContrasts(int Col) override;
};

class TqxUNBAnova1 : public TqxNBAnova {
public:
  explicit TqxUNBAnova1(TqxLMManager& AManager);
  void Compute() override;

protected:
  std::unique_ptr<TqxGeneral> FactorContrasts(int Col) override;
};

// True when the model columns of the balanced coding of the current group are orthogonal to one
// another and to the intercept under the cell counts (relative 1E-9), so that the orthogonal
// shortcut of the balanced classes holds. Writes and stores nothing.
bool BalancedCodingIsOrthogonal(TqxLMManager& Manager);

// Fills Manager.ModelMakers for the analysis-of-variance kinds 0, 1, 2, 4 and 6.
void AddAnovaMakers(TqxLMManager& Manager);
