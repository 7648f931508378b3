/*
 * Turns a formula of the form "responses ~ terms" and a data set into one frame per group, then
 * builds and runs linear models on those frames. EvaluateModel has to come first: it splits off
 * the responses, parses the terms, prepares the filtered groups and, when the model has factors,
 * reduces them to tables of cell means. CreateAnova and TestTerms then work on the group chosen by
 * FrameIndex, while RunRegression walks through the groups itself. Concrete models come from
 * ModelMakers, a map from the kind number to a function that receives this manager and reads its
 * state. Frames, term lists, cell means and accumulators are parallel lists indexed by group, so
 * they are filled and cleared together.
 */
#include "qxLMManager.h"

#include <algorithm>
#include <cmath>

#include "SysUtilsEx.h"
#include "qxAnova.h"
#include "qxLSMeans.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxGlibText.h"
#include "qxMRegression.h"
#include "qxModelFormula.h"
#include "qxModelSelection.h"
#include "qxNotifier.h"
#include "qxSymmetric.h"
#include "qxTerms.h"
#include "qxVec.h"

namespace {

// Compares with a tolerance of 1E-11 instead of exact equality with the missing-value code.
bool qxLMManagerMissing(double X) { return std::fabs(X - MissValue) < 1E-11; }

std::unique_ptr<TqxLIVec> qxLMManagerVec(const std::vector<int>& V) {
  auto R = std::make_unique<TqxLIVec>(0);
  for (int x : V) R->Append(x);
  return R;
}

// Terms of Text with every term to be tested and the residual and total terms last.
std::unique_ptr<TqxTermList> qxLMManagerParse(const std::string& Text, std::vector<TqxModelName>& Names, bool Ordered,
                                              const TqxDataSet* DataSet) {
  // Test is set before the last two terms are appended, so "Residuo" and "Total" keep the default
  // of a new term. Renumbering comes last so that it covers them too.
  std::unique_ptr<TqxTermList> Terms;
  ParseModel(Text, Terms, Names, Ordered, DataSet);
  for (int j = 0; j < Terms->Count(); ++j) Terms->GetTerm(j).Test = true;
  Terms->AddTerm("Residuo", std::make_unique<TqxTerm>());
  Terms->AddTerm("Total", std::make_unique<TqxTerm>());
  Terms->RenumberTerms();
  return Terms;
}

// Rows in ascending order of the factor codes, rows of one cell in their order of entry: one
// stable sort on the keys read from the rows (a counting pass per key for level codes).
void qxLMManagerSortCells(TqxDataSet& D, const std::vector<int>& Cols) {
  // Keys is a row-major block: the key k of row i (from 1) sits at (i - 1) * K + k. With K = 2,
  // row 3 fills positions 4 and 5. A row stored shorter than the wanted column is read through Get
  // instead of its raw numbers, which would run past its end.
  const int N = D.GetNRows();
  const std::size_t K = Cols.size();
  std::vector<double> Keys(static_cast<std::size_t>(N) * K);
  for (int i = 1; i <= N; ++i) {
    const double* X = D.RowNumbers(i);
    const int Len = D.RowLength(i);
    for (std::size_t k = 0; k < K; ++k)
      Keys[static_cast<std::size_t>(i - 1) * K + k] = Cols[k] <= Len ? X[Cols[k] - 1] : D.Get(i, Cols[k]);
  }
  std::vector<int> Order;
  StableRowOrder(Keys, static_cast<int>(K), std::vector<bool>(K + 1, true), Order);
  // Releases the key block, N * K doubles, before the rows are permuted.
  Keys = std::vector<double>();
  TqxLIVec Index(N);
  // Order counts rows from 0, while the permutation vector counts both its positions and its rows
  // from 1.
  for (int i = 0; i < N; ++i) Index.Set(i + 1, Order[static_cast<std::size_t>(i)] + 1);
  std::int16_t Err = 0;
  D.PermuteRows(Index, Err);
}

}  // namespace

// Kinds 0 to 11 are designs with factors, where an odd number means that covariates are present;
// 12 to 18 are regressions. Number 13 is not in use and, like any other unknown kind, gives an
// empty text.
std::string ModelKindDescription(int Kind) {
  switch (Kind) {
    case 0: return "Análise da variação univariada balanceada";
    case 1: return "Análise da covariação univariada balanceada";
    case 2: return "Análise da variação univariada não balanceada completa";
    case 3: return "Análise de covariação univariada completa";
    case 4: return "Análise da variação univariada não balanceada incompleta";
    case 5: return "Análise de covariação univariada incompleta";
    case 6: return "Análise da variação multivariada balanceada";
    case 7: return "Análise da variação multivariada balanceada";
    case 8: return "Análise da variação multivariada completa";
    case 9: return "Análise de covariação multivariada completa";
    case 10: return "Análise da variação multivariada incompleta";
    case 11: return "Análise de covariação multivariada incompleta";
    case 12: return "Análise de Regressão Univariada - Modelo Completo";
    case 14: return "Análise de Regressão Univariada - Todas As Regressões Possíveis";
    case 15: return "Análise de Regressão Univariada - Stepwise Selection";
    case 16: return "Análise de Regressão Univariada - Forward Selection";
    case 17: return "Análise de Regressão Univariada - Backward Elimination";
    case 18: return "Análise de Regressão Multivariada";
    default: return {};
  }
}

// Only the analysis of variance makers are registered here; the regression makers are added when a
// regression is run.
TqxLMManager::TqxLMManager(std::unique_ptr<IqxRegressionPlotHost> PlotHost) : RegressionCharts(std::move(PlotHost)) {
  AddAnovaMakers(*this);
}

TqxLMManager::~TqxLMManager() {
  FreeModel();
  FreeFrames();
}

// Returns the names before the first '~' and cuts them, with the '~', out of ModelText: "y1, y2 ~
// a + b" gives y1 and y2 and leaves " a + b". Without a '~' the list is empty and the text stays
// whole. Because the text is consumed, the complete formula must be set again before another
// evaluation.
std::vector<std::string> TqxLMManager::SplitResponses() {
  const std::size_t P = ModelText.find('~');
  if (P == std::string::npos) return {};
  const std::string Left = TrimBlanks(std::string_view(ModelText).substr(0, P));
  std::vector<std::string> R;
  std::string Piece;
  // The added blank closes the last name, which would otherwise never be pushed. Empty pieces
  // between adjacent separators are dropped.
  for (char C : Left + " ") {
    if (C == ' ' || C == ',' || C == '[' || C == ']' || C == '\t') {
      if (!Piece.empty()) R.push_back(Piece);
      Piece.clear();
    } else {
      Piece += C;
    }
  }
  ModelText.erase(0, P + 1);
  return R;
}

// Rebuilds all state from ModelText, GroupVars, Filter and WeightVar. Errors in the formula or in
// preparing the groups are not thrown to the caller: they go to the notifier and set Failed to 1,
// so Failed must be checked before a model is created.
void TqxLMManager::EvaluateModel() {
  FreeModel();
  FreeFrames();
  Failed = 0;
  Responses = SplitResponses();

  std::vector<TqxModelName> Names;
  std::unique_ptr<TqxTermList> Terms;
  try {
    if (!DataSet) throw Exception("Conjunto de dados não definido");
    Terms = qxLMManagerParse(ModelText, Names, Option(3), DataSet);
    // A plain name must be a column: the data set's own message otherwise.
    for (const TqxModelName& N : Names)
      if (!N.Definition) DataSet->GetStruct().ColByName(N.Text);
  } catch (const std::exception& E) {
    GetNotifier().error(std::string(LMFormulaErrorMessage) + E.what());
    Failed = 1;
    return;
  }

  Variables.clear();
  for (const TqxModelName& N : Names) Variables.push_back(N.Text);
  // Orders by target name, ignoring letter case, so the order of VariableCols does not depend on
  // the order in which the formula names its variables.
  std::stable_sort(Variables.begin(), Variables.end(), [](const std::string& A, const std::string& B) {
    return CompareTextFold(AssignTarget(A), AssignTarget(B)) < 0;
  });

  // The order here carries over to NumericCols: covariates first, then responses, then the weight.
  // For "y ~ x + a" with factor a, the entries are a, x, y and the numeric columns are those of x
  // and y.
  std::vector<std::string> Entries = Variables;
  for (const std::string& R : Responses) Entries.push_back(R);
  if (!WeightVar.empty()) Entries.push_back(WeightVar);

  std::unique_ptr<TqxDataSets> List;
  try {
    List = PrepareGroupedDataSets(Entries, TextToTokens(GroupVars), Filter, *DataSet, nullptr, TqxStoreValues::No);
    if (!List || List->Count() == 0) throw Exception(LMNoRowsMessage);
  } catch (const std::exception& E) {
    GetNotifier().error(E.what());
    Failed = 1;
    Responses.clear();
    Variables.clear();
    return;
  }

  // The full entries were needed to prepare the groups; from here on only the target names are
  // kept, since the columns of the frames are looked up by them.
  if (!WeightVar.empty()) WeightVar = AssignTarget(WeightVar);
  for (std::string& V : Variables) V = AssignTarget(V);
  for (std::string& R : Responses) R = AssignTarget(R);
  for (std::string& E : Entries) E = AssignTarget(E);
  LeftSide.clear();
  for (const std::string& R : Responses) LeftSide += " " + R;
  LeftSide += " ~ ";

  for (int i = 0; i < List->Count(); ++i) {
    std::unique_ptr<TqxDataSet> F = List->TakeAs<TqxDataSet>(i);
    if (!F) continue;
    // The number comes from the frames kept so far, so a skipped list entry leaves no gap in the
    // names.
    F->SetName(DataSet->GetName() + std::to_string(Frames.size() + 1));
    Frames.push_back(std::move(F));
  }
  // One term list per group, each from the formula.
  TermLists.push_back(std::move(Terms));
  // Tests are computed inside a term list, so groups cannot share one. The list already parsed
  // serves the first group and the formula is parsed again for each further one.
  for (std::size_t g = 1; g < Frames.size(); ++g) {
    std::vector<TqxModelName> Again;
    TermLists.push_back(qxLMManagerParse(ModelText, Again, Option(3), DataSet));
  }

  const TqxDataSet& F0 = *Frames.front();
  // Columns are looked up in the first frame only, and the indexes are then used for every group,
  // so all frames must have the same layout.
  auto ColOf = [&F0](const std::string& N) { return F0.GetStruct().IndexOf(N); };
  auto IsFactorCol = [&F0](int c) { return c > 0 && F0.GetCol(c)->IsFactor(); };
  for (const std::string& R : Responses) ResponseCols.push_back(ColOf(R));
  for (const std::string& V : Variables) {
    const int c = ColOf(V);
    VariableCols.push_back(c);
    (IsFactorCol(c) ? FactorCols : CovariateCols).push_back(c);
  }
  for (const std::string& E : Entries) {
    const int c = ColOf(E);
    // A variable can be named twice, for example as both covariate and weight; its column is
    // entered once so that it is not accumulated twice.
    if (c > 0 && !IsFactorCol(c) && std::find(NumericCols.begin(), NumericCols.end(), c) == NumericCols.end())
      NumericCols.push_back(c);
  }

  // Without factors there are no cells: the column vectors keep indexing the frames, the cell
  // means and accumulator lists stay empty, and the observation count is the row count.
  if (FactorCols.empty()) {
    DesignClass = LMDesignRegression;
    for (const auto& Fr : Frames) ObsCounts.push_back(Fr->GetNRows());
    return;
  }
  DesignClass = LMDesignAnova;
  BuildCellMeans();
}

// Reduces each frame to one row per occupied factor cell, collecting on the way the grand means
// and the sums needed by the tests. With Option(2) and no covariates a vector with one entry per
// numeric column is enough; otherwise the symmetric matrix of products is accumulated. The rows of
// the frames themselves are deleted and reordered.
void TqxLMManager::BuildCellMeans() {
  const bool SquaresOnly = Option(2) && CovariateCols.empty();
  const auto Keys = qxLMManagerVec(FactorCols);
  const auto Numeric = qxLMManagerVec(NumericCols);
  const int NN = static_cast<int>(NumericCols.size());
  for (auto& Fr : Frames) {
    // A row without a level in some factor belongs to no cell.
    for (int i = Fr->GetNRows(); i >= 1; --i)
      for (int c : FactorCols)
        if (qxLMManagerMissing(Fr->Get(i, c))) {
          Fr->Delete(i);
          break;
        }
    // Cells are read off in sequence below, with Row as the running position, so the rows of one
    // cell have to be adjacent first.
    qxLMManagerSortCells(*Fr, FactorCols);

    std::unique_ptr<TqxDFVec> Squares;
    std::unique_ptr<TqxSymmetric> Products;
    if (SquaresOnly) Squares = std::make_unique<TqxDFVec>(NN);
    else Products = std::make_unique<TqxSymmetric>(NN);
    auto Means = std::make_unique<TqxDFVec>(NN);

    auto CM = std::make_unique<TqxDataSet>("M" + Fr->GetName());
    CM->SetMLab("Médias de Caselas. Modelo: " + LeftSide + ModelText);
    // The layout is factors, numeric columns, then nObs. ModelKind relies on nObs being the last
    // column, and so does the test for empty cells below.
    for (int c : FactorCols) CM->AppendCol(CloneColumn(*Fr->GetCol(c)));
    for (int c : NumericCols) CM->AppendCol(CloneColumn(*Fr->GetCol(c)));
    CM->AppendCol(std::make_unique<TqxNumeric>("nObs", "Número de observações para média", 7, 0));

    int Total = 0, Row = 1;
    while (auto Cell = Fr->NextGroupMoments(*Keys, *Numeric, SquaresOnly, !SquaresOnly, Total, Row, Squares.get(),
                                            Products.get(), *Means)) {
      // The last element of a cell is its number of observations; a cell with none gets no row,
      // which is how ModelKind later recognises an incomplete design.
      if (Cell->Get(Cell->GetLen()) > 0) CM->Add(std::move(Cell));
    }
    ObsCounts.push_back(Total);
    // One of the two accumulators is null for every group, but both are pushed so that the lists
    // stay aligned with Frames.
    AccumSquares.push_back(std::move(Squares));
    AccumProducts.push_back(std::move(Products));
    GrandMeans.push_back(std::move(Means));
    CellMeans.push_back(std::move(CM));
  }

  // Every column vector now indexes the cell means (all of one layout).
  const TqxDataSet& Last = *CellMeans.back();
  // Translates by column name. If factors a and b were frame columns 3 and 5 and the response y
  // column 2, they become 1, 2 and 3 in the cell means. After this the vectors must not be used to
  // address columns of Frames.
  auto Rebuild = [&Last](std::vector<int>& Cols, const TqxDataSet& From) {
    for (int& c : Cols) c = Last.GetStruct().IndexOf(From.GetColName(c));
  };
  const TqxDataSet& F0 = *Frames.front();
  for (auto* V : {&ResponseCols, &FactorCols, &CovariateCols, &VariableCols, &NumericCols}) Rebuild(*V, F0);
}

// With factors the kind is a sum: 0, 2 or 4 for balanced, complete or incomplete, plus 1 with
// covariates, plus 6 when multivariate. Factors of 2 and 3 levels make 6 possible cells: 6 rows
// with equal nObs give 0, 6 rows with unequal nObs give 2, and 5 rows give 4. Those 5 rows with a
// covariate and two responses give 6 + 4 + 1 = 11. Option(2) has several responses treated as
// separate univariate analyses.
int TqxLMManager::ModelKind(const TqxDataSet* CellMeansSet, int Process) const {
  const bool Univariate = Responses.size() == 1 || Option(2);
  if (!FactorCols.empty() && CellMeansSet) {
    double L = 1;
    for (int c : FactorCols)
      if (const auto* F = dynamic_cast<const TqxFactor*>(CellMeansSet->GetCol(c))) L *= F->LevelCount();
    const bool Complete = CellMeansSet->GetNRows() == static_cast<int>(L);
    const bool Balanced = Complete && CellMeansSet->ColIsConstant(CellMeansSet->GetNCols());
    const int Shape = Balanced ? 0 : Complete ? 2 : 4;
    return (Univariate ? 0 : 6) + Shape + (CovariateCols.empty() ? 0 : 1);
  }
  // Checked before Process, so a variable selection method has no effect on a multivariate
  // regression.
  if (!Univariate) return 18;
  switch (Process) {
    case 1: return 17;
    case 2: return 16;
    case 3: return 15;
    case 4: return 14;
    default: return 12;
  }
}

// Builds the model for the group at FrameIndex. Kind is set before the maker runs, because the
// maker gets the whole manager and may change it. When no maker is registered for the kind, Model
// stays empty and the user is only informed.
void TqxLMManager::CreateAnova() {
  FreeModel();
  Kind = ModelKind(CellMeansOf(FrameIndex), 0);
  ClassDescription = ModelKindDescription(Kind);
  const auto Maker = ModelMakers.find(Kind);
  if (Maker != ModelMakers.end() && Maker->second) {
    Model = Maker->second(*this);
    // The least-squares means of the covariance and incomplete designs (the maker may have
    // settled on another kind).
    if (auto* A = dynamic_cast<TqxAnova*>(Model.get()); A && (Kind == 1 || Kind == 4) && Option(77))
      LeastSquaresMeans(*A);
    return;
  }
  GetNotifier().info("Classe para " + ClassDescription + "\n\r" + LMNotImplementedMessage);
}

void TqxLMManager::TestTerms(bool UserTests) {
  TqxTermList* T = CurrentTerms();
  if (!T) return;
  // These are the unbalanced designs, complete or incomplete. The balanced kinds 0, 1, 6 and 7
  // take the variance components route unless the caller asks for the user's tests.
  static constexpr int ExpressionKinds[] = {2, 3, 4, 5, 8, 9, 10, 11};
  const bool ByExpressions =
      UserTests || std::find(std::begin(ExpressionKinds), std::end(ExpressionKinds), Kind) != std::end(ExpressionKinds);
  if (ByExpressions) T->ComputeFTests();
  else T->ComputeVarianceComponents(static_cast<int>(Variables.size()), *qxLMManagerVec(ResponseCols));
  if (!Option(20) && !Option(21)) return;
  TBits Bits(Options.size());
  for (std::size_t b = 0; b < Options.size(); ++b) Bits[b] = Options[b];
  // Without an output document the table is written to this temporary one and discarded, so the
  // tables handed to StoreObject are still produced.
  TqxBXML_Output Scratch;
  T->WriteAnovaTable(Responses, static_cast<int>(CovariateCols.size()),
                     [this](TqxTermList&, std::unique_ptr<TqxDataSet> Table) { StoreObject(std::move(Table)); },
                     Output ? *Output : Scratch, Bits, CurrentMeans());
}

// try_emplace keeps a maker that is already registered, so repeated calls are harmless and a maker
// installed earlier for the same kind takes precedence.
void TqxLMManager::AddRegressionMakers() {
  ModelMakers.try_emplace(12, [](TqxLMManager& M) { return std::make_unique<TqxUReg>(M); });
  ModelMakers.try_emplace(14, [](TqxLMManager& M) {
    // Both limits arrive as doubles and are truncated; the first is raised by one and the second
    // is at least 1. Values 2.7 and 0 give 3 and 1.
    return std::make_unique<TqxAllReg>(M, static_cast<int>(std::trunc(M.RegressionValue1)) + 1,
                                       static_cast<int>(std::trunc(std::max(M.RegressionValue2, 1.0))));
  });
  ModelMakers.try_emplace(15, [](TqxLMManager& M) {
    return std::make_unique<TqxStepwiseSelection>(M, M.RegressionValue1, M.RegressionValue2);
  });
  // Forward selection takes only the second value and backward elimination only the first, whereas
  // stepwise selection uses both.
  ModelMakers.try_emplace(16, [](TqxLMManager& M) { return std::make_unique<TqxForwardSelection>(M, M.RegressionValue2); });
  ModelMakers.try_emplace(17, [](TqxLMManager& M) { return std::make_unique<TqxBackwardElimination>(M, M.RegressionValue1); });
  ModelMakers.try_emplace(18, [](TqxLMManager& M) { return std::make_unique<TqxMReg>(M); });
}

// Runs the chosen regression for each group and response. The two values are stored in fields
// because the makers receive nothing but the manager. Their meaning depends on the method.
void TqxLMManager::RunRegression(int Process, const TqxMatrix* HypothesisMatrix, double Value1, double Value2) {
  FreeModel();
  RegressionValue1 = Value1;
  RegressionValue2 = Value2;
  AddRegressionMakers();
  auto Title = [this](int Level, const std::string& Text) {
    if (!Output) return;
    Output->BeginText();
    Output->WriteCenteredTitle(Level, Text);
    Output->EndText();
  };
  for (int i = 0; i < FrameCount(); ++i) {
    // Set before the maker runs, since CurrentTerms and the other accessors of the current group
    // follow FrameIndex.
    FrameIndex = i;
    Kind = ModelKind(nullptr, Process);
    // Lets through only the univariate regressions. Several responses without Option(2) give kind
    // 18, which is handled by RunMultivariateRegression.
    if (Kind != 12 && (Kind < 14 || Kind > 17)) continue;
    ClassDescription = ModelKindDescription(Kind);
    const auto Maker = ModelMakers.find(Kind);
    if (Maker == ModelMakers.end() || !Maker->second) continue;
    if (Kind == 12 && Option(40) && RegressionCharts) RegressionCharts->Reset();
    Model = Maker->second(*this);
    const int R = static_cast<int>(Responses.size());
    if (auto* S = dynamic_cast<TqxModelSelect*>(Model.get())) {
      for (int j = 1; j <= R; ++j) {
        Title(3, "Resposta: " + Responses[static_cast<std::size_t>(j - 1)]);
        // The response must be chosen before each run; one model object serves all responses of
        // the group.
        S->SetResponse(j);
        S->Run();
      }
      static const char* const Links[][2] = {
          {"Veja mais detalhes sobre o método Todas as Regressões", "#todas"},
          {"Veja mais detalhes sobre o método Stepwise Selection", "#stepwise"},
          {"Veja mais detalhes sobre o método Forward Selection", "#forward"},
          {"Veja mais detalhes sobre o método Backward Elimination", "#backward"},
      };
      // The links stand in the order of kinds 14 to 17, so kind 16 takes entry 2, forward
      // selection.
      const auto& L = Links[Kind - 14];
      if (Output) Output->WriteLink(L[0], HelpFolder + "Ajuda\\Modelos_Lineares\\Selecao de Variaveis.htm" + L[1]);
    } else if (auto* U = dynamic_cast<TqxUReg*>(Model.get())) {
      for (int j = 1; j <= R; ++j) {
        Title(2, "Resposta: " + Responses[static_cast<std::size_t>(j - 1)]);
        U->SetResponse(j);
        U->WriteCoefficients();
        U->WriteAnovaTable(true);
        // The charts depend on the influence step: Option(40) alone shows nothing unless
        // Option(16) or Option(17) is also set.
        if (Option(16) || Option(17)) {
          U->WriteInfluence();
          if (Option(40) && RegressionCharts) RegressionCharts->ShowForModel(*U);
        }
        if (Option(14) || Option(15)) U->WritePrediction();
        if (HypothesisMatrix) U->TestHypothesis(*HypothesisMatrix);
      }
    }
    // Frees the model before FrameIndex moves on to the next group; none is left after the run.
    FreeModel();
  }
}

// Works on the group at the current FrameIndex only and, unlike RunRegression, leaves the model in
// place for GetModel. An error in the hypothesis test is copied to Failed and stops the run before
// the intervals.
void TqxLMManager::RunMultivariateRegression(const TqxMatrix* C, const TqxMatrix* W, double Alpha, const std::string&) {
  FreeModel();
  AddRegressionMakers();
  Kind = 18;
  ClassDescription = ModelKindDescription(Kind);
  Failed = 0;
  Model = ModelMakers[Kind](*this);
  auto* R = dynamic_cast<TqxMReg*>(Model.get());
  if (!R) return;
  std::int16_t Error = 0;
  if (Option(41) || Option(44)) R->TestHypothesis(C, W, Error);
  if (Error != 0) {
    Failed = Error;
    GetNotifier().error(LMMultivariateErrorMessage);
    return;
  }
  if (Option(42) || Option(50)) R->SimultaneousIntervals(C, W, Error, Alpha);
}

// Variables is not cleared here; EvaluateModel resets it itself.
void TqxLMManager::FreeFrames() {
  // The model reads the frames: it goes first.
  FreeModel();
  ResponseCols.clear();
  FactorCols.clear();
  CovariateCols.clear();
  VariableCols.clear();
  NumericCols.clear();
  Responses.clear();
  GrandMeans.clear();
  AccumSquares.clear();
  AccumProducts.clear();
  CellMeans.clear();
  Frames.clear();
  TermLists.clear();
  ObsCounts.clear();
}

// Throws when no model exists, for instance after RunRegression or when CreateAnova found no
// maker.
TqxLinearModel& TqxLMManager::GetModel() const {
  if (!Model) throw EqxLMManager(LMNoModelMessage);
  return *Model;
}

TqxDataSet& TqxLMManager::MFrame(int Index) const {
  if (Index < 0 || Index >= FrameCount() || !Frames[static_cast<std::size_t>(Index)])
    throw EqxLMManager("Classe: TqxLMManager.\n\rPropriedade: MFrame (Índice: " + std::to_string(Index) +
                       ").\n\rErro: Índice inválido.");
  return *Frames[static_cast<std::size_t>(Index)];
}

// Destroys the old frame, so references obtained from MFrame become invalid. Cell means, counts
// and column indexes are not recomputed, hence the new frame must have the same column layout.
void TqxLMManager::ReplaceFrame(int Index, std::unique_ptr<TqxDataSet> NewFrame) {
  MFrame(Index);  // checks the index
  Frames[static_cast<std::size_t>(Index)] = std::move(NewFrame);
}

std::string TqxLMManager::FrameCaption(int Index) const {
  const TqxDataSet& Frame = MFrame(Index);
  return GroupCaption(DataSet != nullptr ? DataSet->GetName() : Frame.GetName(), Frame.GetMLab());
}

// Index counts from 0. Null is a normal answer for a regression design, which has no cell means,
// and ModelKind accepts it.
TqxDataSet* TqxLMManager::CellMeansOf(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= CellMeans.size()) return nullptr;
  return CellMeans[static_cast<std::size_t>(Index)].get();
}

// Also null when the group keeps the matrix of products instead; ProductsOf is null in the
// opposite case.
TqxDFVec* TqxLMManager::SquaresOf(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= AccumSquares.size()) return nullptr;
  return AccumSquares[static_cast<std::size_t>(Index)].get();
}

TqxSymmetric* TqxLMManager::ProductsOf(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= AccumProducts.size()) return nullptr;
  return AccumProducts[static_cast<std::size_t>(Index)].get();
}

TqxDFVec* TqxLMManager::GrandMeansOf(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= GrandMeans.size()) return nullptr;
  return GrandMeans[static_cast<std::size_t>(Index)].get();
}

TqxDFVec& TqxLMManager::CurrentMeans() const {
  TqxDFVec* M = GrandMeansOf(FrameIndex);
  if (!M) throw EqxLMManager(LMNoModelMessage);
  return *M;
}

int TqxLMManager::ObsCountOf(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= ObsCounts.size()) return 0;
  return ObsCounts[static_cast<std::size_t>(Index)];
}

// Throws on a bad index, while CurrentTerms returns null so that TestTerms can simply do nothing.
TqxTermList& TqxLMManager::TermsOf(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= TermLists.size()) throw EqxLMManager(LMNoModelMessage);
  return *TermLists[static_cast<std::size_t>(Index)];
}

TqxTermList* TqxLMManager::CurrentTerms() const {
  if (FrameIndex < 0 || static_cast<std::size_t>(FrameIndex) >= TermLists.size()) return nullptr;
  return TermLists[static_cast<std::size_t>(FrameIndex)].get();
}

// Ownership passes to the handler; without a handler the object is destroyed on return.
void TqxLMManager::StoreObject(std::unique_ptr<T_NRC_InterfacedObject> Obj) {
  if (OnStoreObject && Obj) OnStoreObject(this, std::move(Obj));
}

// All or nothing: a single name that is not found empties the whole result, so a non-empty result
// matches Names position by position. Indexes count from 1, letter case is ignored and the first
// matching column wins.
std::vector<int> TqxLMManager::ColumnIndexes(const TqxMatrix& M, const std::vector<std::string>& Names) {
  std::vector<int> R;
  for (const std::string& N : Names) {
    int Found = 0;
    for (int j = 1; j <= M.GetNCols() && !Found; ++j)
      if (SameTextFold(M.GetColName(j), N)) Found = j;
    if (!Found) return {};
    R.push_back(Found);
  }
  return R;
}

// Unlike ColumnIndexes, unknown names and columns of the other kind are skipped, so the result can
// be shorter than Names. ColKind 0 selects non-factor columns and 4 selects factors; any other
// value selects nothing.
std::vector<int> TqxLMManager::ColumnIndexesOfKind(const TqxDataSet& D, const std::vector<std::string>& Names,
                                                   int ColKind) {
  std::vector<int> R;
  for (const std::string& N : Names) {
    const int c = D.GetStruct().IndexOf(N);
    if (c <= 0) continue;
    const bool Factor = D.GetCol(c)->IsFactor();
    if ((ColKind == 0 && !Factor) || (ColKind == 4 && Factor)) R.push_back(c);
  }
  return R;
}
