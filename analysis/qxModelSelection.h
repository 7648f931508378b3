#pragma once
// Choosing the regressors of a univariate regression by sweeping single pivots of the swept
// matrix in and out: all possible regressions ranked by a criterion, backward elimination,
// forward selection and stepwise selection. The manager creates one object per group (the full
// model is fitted then, which fixes the full model's residual mean square of the Mallows
// statistics) and runs it once per response; every run starts again from the kept unswept
// matrix with a fresh summary, so a response's tables do not depend on the responses before it.
#include <memory>
#include <string>
#include <vector>

#include "qxURegression.h"

class TqxDataSet;
class TqxGeneral;

inline constexpr const char* AllRegTooManyMessage =
    "O método Todas as Regressões aceita no máximo 20 variáveis regressoras";
inline constexpr int AllRegMaxRegressors = 20;

class TqxModelSelect : public TqxUReg {
public:
  TqxModelSelect(TqxLMManager& AManager, bool KeepCopy);
  // The selection for the current response.
  virtual void Run() = 0;
  // The summary row after a step on pivot Pivot (the regressor entered or left).
  virtual void AddSummaryRow(int Pivot);
  // Sweeps pivot d in or out; p and the residual df follow a change of its status; the residual
  // mean squares are brought up to date. Returns whether the status changed.
  bool ToggleVariable(int Pivot);
  // The summary of the last run (nullptr before the first).
  TqxDataSet* Summary() const noexcept { return FSummary.get(); }

protected:
  // Fresh summary and previous R squared for a new response.
  virtual void NewSummary();
  // Writes the summary when it has a row.
  void WriteSummary() const;
  double FPreviousR2 = 0;
  std::unique_ptr<TqxDataSet> FSummary;
};

// Every non-empty subset of the regressors in Gray-code order, one sweep per subset; the best
// MaxModels by Criterion (1 R², 2 adjusted R², 3 F, 4 p of F, 5 Mallows' Cp, 6 adjusted Cp).
class TqxAllReg : public TqxModelSelect {
public:
  TqxAllReg(TqxLMManager& AManager, int Criterion, int MaxModels);
  void Run() override;
  void AddSummaryRow(int Pivot) override;

protected:
  void NewSummary() override;

private:
  // Restores the empty model and sweeps the regressors of Wanted in order.
  void Refit(const std::vector<bool>& Wanted);
  int FCriterion;
  int FMaxModels;
};

// One step of a step method, as it was taken.
struct TqxSelectionStep {
  bool Entered;       // entered (true) or left (false)
  std::string Name;   // the regressor
  double P;           // p of its F test at the step (MissValue when it could not be computed)
};

class TqxStepSelection : public TqxModelSelect {
public:
  TqxStepSelection(TqxLMManager& AManager, bool KeepCopy);
  // Rebuilds, sorts and writes the tables of the variables in and out of the model.
  void UpdateTables();
  // The best variable out of the model enters when its p is below Probability; d its pivot
  // (-1 when no variable is out).
  bool CanEnter(int& d, double Probability) const;
  // The worst variable in the model leaves when its p is above Probability.
  bool CanRemove(int& d, double Probability) const;
  const TqxGeneral& InTable() const { return *FIn; }
  const TqxGeneral& OutTable() const { return *FOut; }
  // The steps of the last run, in order.
  const std::vector<TqxSelectionStep>& Steps() const noexcept { return FSteps; }

protected:
  void NewSummary() override;
  // Writes the step title "Passo " + step + the operation; records the step.
  void Include(int d, const std::string& Prefix);
  void Exclude(int d);
  std::unique_ptr<TqxGeneral> FIn, FOut;
  int FStep = 0;
  std::vector<TqxSelectionStep> FSteps;

private:
  double PValueOf(int d) const;
};

class TqxBackwardElimination : public TqxStepSelection {
public:
  TqxBackwardElimination(TqxLMManager& AManager, double ExitProbability);
  void Run() override;

private:
  double FExit;
};

class TqxForwardSelection : public TqxStepSelection {
public:
  TqxForwardSelection(TqxLMManager& AManager, double EntryProbability);
  void Run() override;

private:
  double FEntry;
};

class TqxStepwiseSelection : public TqxStepSelection {
public:
  TqxStepwiseSelection(TqxLMManager& AManager, double ExitProbability, double EntryProbability);
  void Run() override;

private:
  double FExit, FEntry;
};
