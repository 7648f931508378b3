/*
 * Selects regressors for a linear model by sweeping a symmetric matrix of sums of squares, so that
 * a variable enters or leaves without a new fit. One toggle routine changes the swept state and
 * keeps the parameter count, residual degrees of freedom and residual mean square in step; the
 * statistics are then read from the swept matrix. One class walks through the subsets of
 * regressors and ranks them by a criterion, while the step methods rebuild tables of included and
 * excluded variables after a change and choose the next move from them. Each run starts a new
 * summary and restores the empty model before it sweeps.
 */
#include "qxModelSelection.h"

#include <cmath>
#include <limits>

#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxLMManager.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxOrderedDataSet.h"
#include "qxSweep.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Marks a statistic that cannot be computed; qxSelRow turns it into MissValue on the way into a
// table.
constexpr double qxSelNaN = std::numeric_limits<double>::quiet_NaN();

double qxSelOut(double X) { return std::isfinite(X) ? X : MissValue; }
// Compares with a tolerance instead of exact equality. A NaN gives false here, so callers also
// test the value itself, as in Sigma2 > 0.
bool qxSelMissing(double X) { return std::fabs(X - MissValue) < 1E-11; }

// The negated tests on the degrees of freedom reject NaN as well as zero and negative values. A
// saturated model thus gives a missing probability instead of a call with invalid arguments.
double qxSelFProb(double F, double DF1, double DF2) {
  if (!std::isfinite(F) || !(DF1 > 0) || !(DF2 > 0)) return MissValue;
  std::uint16_t St = 0;
  return FDistProb(F, DF1, DF2, TqxTail::Upper, St);
}

std::unique_ptr<TqxNumeric> qxSelNum(const std::string& Name, const std::string& Label, int Size, int Prec) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Prec));
}

// Values must follow the column order of the table that receives the row. The row name matters
// too: the step methods turn it back into a pivot through IndexByName.
std::unique_ptr<TqxDFVec> qxSelRow(const std::string& Name, const std::vector<double>& Values) {
  auto Row = std::make_unique<TqxDFVec>(static_cast<int>(Values.size()));
  Row->Name = Name;
  for (std::size_t k = 0; k < Values.size(); ++k) Row->Set(static_cast<int>(k) + 1, qxSelOut(Values[k]));
  return Row;
}

}  // namespace

// ---- TqxModelSelect ---------------------------------------------------------------------------

TqxModelSelect::TqxModelSelect(TqxLMManager& AManager, bool KeepCopy) : TqxUReg(AManager, KeepCopy) {}

// Sweeps the pivot in if it is out and out if it is in. The result is false when the status did
// not change, meaning that the sweep was refused, and the counts then stay as they were.
bool TqxModelSelect::ToggleVariable(int Pivot) {
  const int Before = Status->GetInt(Pivot);
  SweepPivot(Swept(), Pivot, *Status, Tolerance(Pivot));
  const int After = Status->GetInt(Pivot);
  if (After != Before) {
    // The new status is -1 for a variable now in the model and +1 for one now out. Entering
    // therefore adds 1 to SweptCount and takes 1 from ResidualDF, and leaving does the reverse.
    SweptCount -= After;
    ResidualDF += After;
  }
  UpdateResidualMS();
  return After != Before;
}

void TqxModelSelect::NewSummary() {
  FPreviousR2 = 0;
  FSummary = std::make_unique<TqxDataSet>("Resumo");
  FSummary->SetMLab("Tabela Resumo do processo de Seleção de Variáveis");
  FSummary->SetIdentVar("Variável");
  auto Op = std::make_unique<TqxQualitative>("Operacao", "Operação realizada sobre a variável", 10);
  Op->AddLevel("Inclusão");
  Op->AddLevel("Exclusão");
  FSummary->AppendCol(std::move(Op));
  FSummary->AppendCol(qxSelNum("R2", "Coeficiente de determinação", 10, 5));
  FSummary->AppendCol(qxSelNum("Acresc", "Acréscimo percentual no coef. de determinação", 10, 5));
  FSummary->AppendCol(qxSelNum("R2Ajust", "Coeficiente de determinação ajustado", 10, 5));
  FSummary->AppendCol(qxSelNum("Cp", "Coeficiente de Mallows", 12, 7));
  FSummary->AppendCol(qxSelNum("CpAjust", "Coef. Mallows ajustado para núm. de parâmetros", 12, 7));
}

// Must run after the toggle, because the operation code is read from the new state: swept gives 0,
// the first level added in NewSummary, and unswept gives 1.
void TqxModelSelect::AddSummaryRow(int Pivot) {
  const double n = ObsCount, p = SweptCount, N0 = ObsCount - InitialParams();
  const double R2 = 1 - RSS() / SST();
  // The gain is relative to the new R2, not the old one: going from 0.6 to 0.8 gives 25, and going
  // back from 0.8 to 0.6 gives about -33.3.
  const double Acresc = R2 != 0 ? (R2 - FPreviousR2) / R2 * 100 : qxSelNaN;
  FPreviousR2 = R2;
  const double Sigma2 = FFullResidualMS->Get(Response());
  // Sigma2 comes from the full model, not the current one. With RSS 40, Sigma2 2, n 21 and p 4, Cp
  // is 20 - 21 + 8 = 7 and the adjusted value in the last column is 7 - 4 = 3.
  const double Cp = !qxSelMissing(Sigma2) && Sigma2 > 0 ? RSS() / Sigma2 - n + 2 * p : qxSelNaN;
  const double R2Adj = ResidualDF > 0 ? 1 - (1 - R2) * N0 / ResidualDF : qxSelNaN;
  FSummary->Add(qxSelRow(PivotName(Pivot), {IsSwept(Pivot) ? 0.0 : 1.0, R2, Acresc, R2Adj, Cp, Cp - p}));
}

void TqxModelSelect::WriteSummary() const {
  if (FSummary && FSummary->GetNRows() > 0 && Manager.Output) Manager.Output->WriteObject(*FSummary);
}

// ---- TqxAllReg ----------------------------------------------------------------------------------

namespace {

struct TqxAllRegCriterion {
  const char* Text;
  TqxKeyOrder Order;
};

// The entries are in the order of the first six columns made by TqxAllReg::NewSummary. Criterion
// numbers start at 1, and values outside 1 to 6 take the nearest end.
const TqxAllRegCriterion& qxAllRegCriterion(int C) {
  static const TqxAllRegCriterion Table[] = {
      {"Critério: Coeficiente de Determinação - Decrescente", TqxKeyOrder::Descending},
      {"Critério: Coeficiente de Determinação Ajustado - Decrescente", TqxKeyOrder::Descending},
      {"Critério: Estatística F - Decrescente", TqxKeyOrder::Descending},
      {"Critério: Valor p de F - Crescente", TqxKeyOrder::Ascending},
      {"Critério: Coeficiente de Mallows - Crescente", TqxKeyOrder::Ascending},
      {"Critério: Coeficiente de Mallows Ajustado - Crescente", TqxKeyOrder::Ascending},
  };
  return Table[std::clamp(C, 1, 6) - 1];
}

}  // namespace

TqxAllReg::TqxAllReg(TqxLMManager& AManager, int Criterion, int MaxModels)
    : TqxModelSelect(AManager, true), FCriterion(std::clamp(Criterion, 1, 6)), FMaxModels(std::max(MaxModels, 1)) {
  if (!Manager.Output) return;
  Manager.Output->BeginText();
  Manager.Output->WriteCenteredTitle(3, "Número Máximo de Modelos: " + std::to_string(FMaxModels));
  Manager.Output->WriteCenteredTitle(3, qxAllRegCriterion(FCriterion).Text);
  Manager.Output->EndText();
}

void TqxAllReg::NewSummary() {
  FPreviousR2 = 0;
  // FCriterion serves directly as the key column number, so the first six columns must keep the
  // order of the criteria table. A column inserted before them would rank the models by the wrong
  // statistic.
  auto S = std::make_unique<TqxOrderedDataSet>("Resumo", FMaxModels, FCriterion, qxAllRegCriterion(FCriterion).Order);
  S->SetMLab("Resumo do processo Todas as Regressões Possíveis");
  S->AppendCol(qxSelNum("R2", "Coeficiente de determinação", 10, 5));
  S->AppendCol(qxSelNum("R2Ajust", "Coeficiente de determinação ajustado", 10, 5));
  S->AppendCol(qxSelNum("F", "Valor observado da estatística F", 12, 7));
  S->AppendCol(qxSelNum("p", "Probabilidade de ocorrer um valor maior que F observado", 10, 5));
  S->AppendCol(qxSelNum("Cp", "Coeficiente de Mallows", 11, 6));
  S->AppendCol(qxSelNum("CpAjust", "Coeficiente de Mallows ajustado", 11, 6));
  S->AppendCol(qxSelNum("NumPar", "Número de parâmetros no modelo", 11, 6));
  for (int d = 2; d <= RegressorCount + 1; ++d) {
    const std::string Name = PivotName(d);
    auto Q = std::make_unique<TqxQualitative>(Name, "Presença (X) ou ausência (.) no modelo de " + Name,
                                              static_cast<std::uint8_t>(std::min<std::size_t>(Name.size() + 1, 255)));
    Q->AddLevel("X");
    Q->AddLevel(".");
    S->AppendCol(std::move(Q));
  }
  FSummary = std::move(S);
}

// The pivot is ignored because a row describes the whole current subset. The presence marks come
// from what is actually swept, so a wanted regressor that was refused as aliased is shown as
// absent.
void TqxAllReg::AddSummaryRow(int) {
  const double n = ObsCount, p = SweptCount, N0 = ObsCount - InitialParams();
  const double GL = SweptCount - InitialParams();
  const double RSSq = RSS(), SSTq = SST(), S2 = ResidualMS();
  const double R2 = (SSTq - RSSq) / SSTq;
  // GL is the number of parameters beyond the initial ones. It is 0 when no regressor could be
  // swept in, and F and its probability are then missing.
  const double F = GL > 0 && S2 > 0 ? ((SSTq - RSSq) / GL) / S2 : qxSelNaN;
  const double Sigma2 = FFullResidualMS->Get(Response());
  const double Cp = !qxSelMissing(Sigma2) && Sigma2 > 0 ? RSSq / Sigma2 - n + 2 * p : qxSelNaN;
  std::vector<double> V{R2, ResidualDF > 0 ? 1 - (1 - R2) * N0 / ResidualDF : qxSelNaN, F,
                        qxSelFProb(F, GL, ResidualDF), Cp, Cp - p, p};
  for (int d = 2; d <= RegressorCount + 1; ++d) V.push_back(IsSwept(d) ? 0.0 : 1.0);
  FSummary->Add(qxSelRow("", V));
}

// Wanted is indexed by pivot, so its entries 0 and 1 are unused. Sweeping in ascending order means
// that, among aliased regressors, the later ones are left out.
void TqxAllReg::Refit(const std::vector<bool>& Wanted) {
  RestoreEmptyModel();
  for (int d = 2; d <= RegressorCount + 1; ++d)
    if (Wanted[static_cast<std::size_t>(d)]) ToggleVariable(d);
}

// Visits each non-empty subset once, changing one wanted regressor per step. For k = 3 the
// regressors changed are 1, 2, 1, 3, 1, 2, 1, giving the subsets 1, 12, 2, 23, 123, 13, 3.
void TqxAllReg::Run() {
  const int k = RegressorCount;
  if (k > AllRegMaxRegressors) {
    GetNotifier().info(AllRegTooManyMessage);
    return;
  }
  NewSummary();
  RestoreEmptyModel();
  std::vector<bool> Wanted(static_cast<std::size_t>(k) + 2, false);
  // Counter d holds the next step at which regressor d changes: every 2^d steps from 2^(d-1).
  std::vector<long long> Next(static_cast<std::size_t>(k));
  for (int d = 0; d < k; ++d) Next[static_cast<std::size_t>(d)] = 1LL << d;
  const long long Steps = (1LL << k) - 1;
  for (long long s = 1; s <= Steps; ++s) {
    int d = 0;
    for (int e = 1; e < k; ++e)
      if (Next[static_cast<std::size_t>(e)] < Next[static_cast<std::size_t>(d)]) d = e;
    // The smallest counter equals s, and no two counters are ever equal. For d = 1 the counter
    // runs 2, 6, 10, so that regressor changes at every fourth step.
    Next[static_cast<std::size_t>(d)] += 1LL << (d + 1);
    const int Pivot = d + 2;
    Wanted[static_cast<std::size_t>(Pivot)] = !Wanted[static_cast<std::size_t>(Pivot)];
    bool Failed = false;
    // A regressor left out as aliased stays out when the walk removes it.
    if (IsSwept(Pivot) != Wanted[static_cast<std::size_t>(Pivot)]) Failed = !ToggleVariable(Pivot);
    // A failed sweep, and every 1024 steps the rounding of the sweeps, ask for a fresh fit of the
    // current subset from the unswept matrix.
    if (Failed || s % 1024 == 0) {
      Refit(Wanted);
    } else {
      // A regressor aliased with one that has just left may be estimable now.
      for (int e = 2; e <= k + 1; ++e)
        if (Wanted[static_cast<std::size_t>(e)] && !IsSwept(e)) ToggleVariable(e);
    }
    AddSummaryRow(Pivot);
  }
  WriteSummary();
}

// ---- Step methods -------------------------------------------------------------------------------

TqxStepSelection::TqxStepSelection(TqxLMManager& AManager, bool KeepCopy) : TqxModelSelect(AManager, KeepCopy) {
  FIn = std::make_unique<TqxGeneral>(0, 4);
  FIn->SetName("Variaveis");
  FIn->SetMLab("Variáveis incluídas no modelo");
  FIn->SetColNames({"Coeficiente", "ErrPadr", "F", "p"});
  FOut = std::make_unique<TqxGeneral>(0, 3);
  FOut->SetName("Variaveis");
  FOut->SetMLab("Variáveis fora do modelo");
  FOut->SetColNames({"CorrPar", "F", "p"});
}

void TqxStepSelection::NewSummary() {
  TqxModelSelect::NewSummary();
  FStep = 0;
  FSteps.clear();
}

// Rebuilds both tables from the swept matrix, so it must follow a toggle before CanEnter,
// CanRemove or PValueOf is used again.
void TqxStepSelection::UpdateTables() {
  const TqxSymmetric& M = Swept();
  const int q = ResponseRow();
  const double Mqq = RSS(), nu = ResidualDF, S2 = ResidualMS();
  while (FIn->GetNRows() > 0) FIn->Delete(FIn->GetNRows());
  while (FOut->GetNRows() > 0) FOut->Delete(FOut->GetNRows());
  for (int d = 2; d <= RegressorCount + 1; ++d) {
    const double Mqd = M.Get(q, d), Mdd = M.Get(d, d);
    if (!IsSwept(d)) {
      // R is the squared partial correlation with the response given the variables already in.
      // Entering would use one more degree of freedom, hence nu - 1: R = 0.5 with nu = 11 gives F
      // = 10. With nu = 1 the probability is missing and CanEnter refuses the variable.
      const double R = Mqd * Mqd / (Mqq * Mdd);
      const double F = R * (nu - 1) / (1 - R);
      FOut->Add(qxSelRow(PivotName(d), {R, F, qxSelFProb(F, 1, nu - 1)}));
    } else {
      // For a swept variable the response row holds the coefficient and the diagonal holds the
      // factor that turns the residual mean square into its variance.
      const double SE = std::sqrt(S2 * Mdd);
      const double F = (Mqd / SE) * (Mqd / SE);
      FIn->Add(qxSelRow(PivotName(d), {Mqd, SE, F, qxSelFProb(F, 1, nu)}));
    }
  }
  // CanRemove takes the last row of FIn as the weakest variable and CanEnter takes the first row
  // of FOut as the strongest, so both depend on these two sorts.
  if (FIn->GetNRows() > 1) FIn->SortRows(*TqxLIVec::CreateFromArray({3}), *TqxLIVec::CreateFromArray({0}));
  if (FOut->GetNRows() > 1) FOut->SortRows(*TqxLIVec::CreateFromArray({3}), *TqxLIVec::CreateFromArray({1}));
  if (!Manager.Output) return;
  if (FIn->GetNRows() > 0) Manager.Output->WriteObject(*FIn);
  if (FOut->GetNRows() > 0) Manager.Output->WriteObject(*FOut);
}

// On failure d becomes -1 if no variable is left outside, and otherwise keeps its old value. The
// comparison is strict, so a probability equal to the limit does not enter.
bool TqxStepSelection::CanEnter(int& d, double Probability) const {
  if (FOut->GetNRows() == 0) {
    d = -1;
    return false;
  }
  const double P = FOut->Get(1, 3);
  if (qxSelMissing(P) || !(P < Probability)) return false;
  d = Swept().IndexByName(FOut->GetRowName(1));
  return true;
}

// Leaves d untouched when it returns false; the stepwise loop relies on this to remember the last
// variable removed.
bool TqxStepSelection::CanRemove(int& d, double Probability) const {
  const int Last = FIn->GetNRows();
  if (Last == 0) return false;
  const double P = FIn->Get(Last, 4);
  if (qxSelMissing(P) || !(P > Probability)) return false;
  d = Swept().IndexByName(FIn->GetRowName(Last));
  return true;
}

double TqxStepSelection::PValueOf(int d) const {
  const std::string Name = PivotName(d);
  for (int i = 1; i <= FIn->GetNRows(); ++i)
    if (FIn->GetRowName(i) == Name) return FIn->Get(i, 4);
  for (int i = 1; i <= FOut->GetNRows(); ++i)
    if (FOut->GetRowName(i) == Name) return FOut->Get(i, 3);
  return MissValue;
}

void TqxStepSelection::Include(int d, const std::string& Prefix) {
  // The probability must be read before the toggle, while the tables still describe the model in
  // which the decision was made.
  FSteps.push_back({true, PivotName(d), PValueOf(d)});
  ToggleVariable(d);
  ++FStep;
  WriteStepTitle(Prefix + std::to_string(FStep) + " - Variável incluída: " + PivotName(d));
  WriteAnovaTable(false);
  UpdateTables();
  AddSummaryRow(d);
}

// Unlike Include, this leaves the analysis of variance, the tables and the summary row to the
// caller, since the backward and stepwise loops do them in different orders.
void TqxStepSelection::Exclude(int d) {
  FSteps.push_back({false, PivotName(d), PValueOf(d)});
  ToggleVariable(d);
  ++FStep;
  WriteStepTitle("Passo " + std::to_string(FStep) + " - Variável excluída: " + PivotName(d));
}

// ---- Backward elimination -----------------------------------------------------------------------

TqxBackwardElimination::TqxBackwardElimination(TqxLMManager& AManager, double ExitProbability)
    : TqxStepSelection(AManager, true), FExit(ExitProbability) {
  WriteStepTitle("Nível de significância para exclusão: " + FormatFloat(FExit, 5, 0));
}

void TqxBackwardElimination::Run() {
  NewSummary();
  // The full model again, from the kept unswept matrix.
  RestoreEmptyModel();
  for (int d = 2; d <= RegressorCount + 1; ++d) ToggleVariable(d);
  // NewSummary set this to 0. Starting from the full model's R2 makes the first exclusion show its
  // loss against that model.
  FPreviousR2 = 1 - RSS() / SST();
  WriteStepTitle("Passo 0: Todas as variáveis incluídas");
  WriteAnovaTable(true);
  for (;;) {
    UpdateTables();
    int d = 0;
    if (!CanRemove(d, FExit)) break;
    Exclude(d);
    // With no regressor left, the run ends without a summary row for this step, and the check
    // after the loop also skips the summary and the coefficients.
    if (SweptCount - InitialParams() < 1) {
      UpdateTables();
      WriteStepTitle("Todas as variáveis eliminadas");
      break;
    }
    WriteAnovaTable(false);
    AddSummaryRow(d);
  }
  if (SweptCount - InitialParams() < 1) return;
  WriteSummary();
  WriteCoefficients();
}

// ---- Forward selection --------------------------------------------------------------------------

TqxForwardSelection::TqxForwardSelection(TqxLMManager& AManager, double EntryProbability)
    : TqxStepSelection(AManager, true), FEntry(EntryProbability) {
  WriteStepTitle("Probabilidade para Inclusão: " + FormatFloat(FEntry, 9, 0));
}

void TqxForwardSelection::Run() {
  NewSummary();
  RestoreEmptyModel();
  UpdateTables();
  int d = 0;
  while (CanEnter(d, FEntry)) Include(d, "Passo ");
  WriteSummary();
  WriteCoefficients();
}

// ---- Stepwise selection -------------------------------------------------------------------------

TqxStepwiseSelection::TqxStepwiseSelection(TqxLMManager& AManager, double ExitProbability, double EntryProbability)
    : TqxStepSelection(AManager, true), FExit(ExitProbability), FEntry(EntryProbability) {
  if (!Manager.Output) return;
  Manager.Output->BeginText();
  Manager.Output->WriteCenteredTitle(3, "Probabilidade para Entrada: " + FormatFloat(FEntry, 9, 0));
  Manager.Output->WriteCenteredTitle(3, "Probabilidade para Saída  : " + FormatFloat(FExit, 9, 0));
  Manager.Output->EndText();
}

void TqxStepwiseSelection::Run() {
  NewSummary();
  RestoreEmptyModel();
  UpdateTables();
  int In = -1, Out = -1;
  if (!CanEnter(In, FEntry)) {
    if (Manager.Output) {
      Manager.Output->BeginText();
      Manager.Output->WriteTitle(3, "Nenhuma variável deverá ser incluída");
      Manager.Output->EndText();
    }
    return;
  }
  Include(In, "Passo: ");
  bool Entered = CanEnter(In, FEntry);
  if (Entered) Include(In, "Passo ");
  bool Continue = Entered;
  // Reached only if a second variable entered. Each pass tries a removal first and an entry only
  // if nothing was removed.
  while (Continue) {
    const bool Removed = CanRemove(Out, FExit);
    bool Different = true;
    if (Removed) {
      Exclude(Out);
      Different = Out != In;
      WriteAnovaTable(false);
      UpdateTables();
      AddSummaryRow(Out);
    } else {
      Entered = CanEnter(In, FEntry);
      // Out still holds the last variable removed, or -1 if there was none. If In is that same
      // variable, it is not included and the loop ends, which prevents endless cycling.
      Different = Out != In;
      if (Entered && Different) Include(In, "Passo ");
    }
    // Removing the variable just entered, or being about to enter the one just removed, ends it.
    Continue = (Removed || Entered) && Different;
  }
  WriteSummary();
  WriteCoefficients();
}
