/*
 * Prepares the inputs that a linear-model analysis is computed from, and afterwards turns its
 * estimates into fitted values. The base class takes the current group's frame, terms and column
 * lists from the manager, writes the heading, and for regressions builds the incidence matrix, the
 * model matrix and the corrected sums of squares and products. TqxAnova moves Data to the cell
 * means, codes each factor per term, counts degrees of freedom and builds the reparametrized
 * matrix "K". The incidence must exist before degrees of freedom or model rows are made, since
 * both read its codes. FittedValues comes last, because it needs the coefficients and the residual
 * line, and it replaces the group's frame.
 */
#include "qxLinearModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "SysUtilsEx.h"
#include "qxAnalysisPattern.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxContrasts.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxGeneral.h"
#include "qxGlibText.h"
#include "qxLMManager.h"
#include "qxMatrixBuild.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Compares with the MissValue marker alone; a NaN or an infinity does not count as missing here.
bool qxLinearModelMissing(double X) { return std::fabs(X - MissValue) < 1E-11; }

// The first four characters (code points, not bytes) of Name.
std::string qxLinearModelFirstFour(const std::string& Name) {
  // Decoding first keeps an accented letter whole. These prefixes start the design column names,
  // as "Irri" does for "Irrigação".
  std::u32string U = Utf8Decode(Name);
  if (U.size() > 4) U.resize(4);
  return Utf8Encode(U);
}

std::string qxLinearModelJoin(const std::vector<std::string>& Items, const std::string& Sep) {
  std::string R;
  for (std::size_t k = 0; k < Items.size(); ++k) R += (k ? Sep : std::string()) + Items[k];
  return R;
}

void qxLinearModelNameRowsByLevels(TqxGeneral& M, const TqxFactor& F) {
  // Row r belongs to level code r - 1. The loop stops at the shorter of the two, so a matrix with
  // fewer rows than the factor has levels is still named as far as it goes.
  for (int r = 1; r <= M.GetNRows() && r <= F.LevelCount(); ++r) M.SetRowName(r, F.GetLevel(r - 1));
}

// A copy of a general matrix for the object tree: name, label, column and row names, values.
std::unique_ptr<TqxGeneral> qxLinearModelCopy(const TqxGeneral& M) {
  // Starts with no rows and adds each one with its name, so the copy shares no row with the matrix
  // the analysis goes on using.
  auto C = std::make_unique<TqxGeneral>(0, M.GetNCols());
  C->SetName(M.GetName());
  C->SetMLab(M.GetMLab());
  if (const auto* Names = M.GetColNames()) C->SetColNames(*Names);
  for (int i = 1; i <= M.GetNRows(); ++i) {
    auto Row = std::make_unique<TqxDFVec>(M.GetNCols());
    Row->Name = M.TqxMatrix::GetRowName(i);  // the stored name, whatever the kind shows
    for (int j = 1; j <= M.GetNCols(); ++j) Row->Set(j, M.Get(i, j));
    C->Add(std::move(Row));
  }
  return C;
}

}  // namespace

// ---- TqxLinearModel ---------------------------------------------------------------------------

TqxLinearModel::TqxLinearModel(TqxLMManager& AManager) : Manager(AManager) {
  ObsCount = Manager.ObsCount();
  // The list belongs to the manager and is only borrowed: degrees of freedom and sums of squares
  // set by the analysis stay in the group's own list.
  Terms = Manager.CurrentTerms();
  CovariateCols = Manager.CovariateCols;
  FactorCols = Manager.FactorCols;
  NumericCols = Manager.NumericCols;
  VariableCols = Manager.VariableCols;
  ResponseCols = Manager.ResponseCols;
  ResponseCount = static_cast<int>(ResponseCols.size());
  Frame = &Manager.MFrame(Manager.FrameIndex);
  // Regressions keep working on the frame. TqxAnova points Data at the cell means later, so Frame
  // and Data may be different data sets with different column positions.
  Data = Frame;
  Weighted = !Manager.WeightVar.empty();
  if (Weighted) WeightCol = Data->GetStruct().IndexOf(Manager.WeightVar);

  // Everything below is only the printed heading; without an Output the object is already
  // complete.
  if (!Manager.Output) return;
  std::vector<TqxHeaderItem> Items;
  // The data set the user chose: the frame is an internal copy whose name ("escola1") may be
  // that of another data set in the tree. A group's frame carries the group in its label.
  Items.push_back({"Conjunto de Dados:", DataSetHeaderText(Manager.DataSet ? *Manager.DataSet : *Frame)});
  if (!Manager.Filter.empty()) Items.push_back({"Filtro:", Manager.Filter});
  if (!Manager.GroupVars.empty()) {
    Items.push_back({"Variáveis de Grupo:", Manager.GroupVars});
    if (!Frame->GetMLab().empty()) Items.push_back({"Grupo:", GroupNameOfLabel(Frame->GetMLab())});
  }
  Items.push_back({"Modelo estrutural:", Manager.ModelText});
  std::vector<std::string> Names;
  for (int j = 0; j < ModelTermCount(); ++j) Names.push_back(Terms->Name(j));
  Items.push_back({"Modelo expandido:", qxLinearModelJoin(Names, " + ")});
  Items.push_back({"Resposta(s):", qxLinearModelJoin(Manager.Responses, ", ")});
  if (Weighted) Items.push_back({"Ponderação pela variável:", Manager.WeightVar});
  Items.push_back({"Classe Utilizada:", Manager.ClassDescription});
  Manager.Output->BeginText();
  Manager.Output->WriteNewLine();
  for (const TqxHeaderItem& Item : Items) Manager.Output->WritePropertyValue(Item.Property, Item.Value, 30, 0);
  Manager.Output->EndText();
}

TqxLinearModel::~TqxLinearModel() = default;

bool TqxLinearModel::Option(int Bit) const { return Manager.Option(Bit); }

int TqxLinearModel::VariableCount() const { return static_cast<int>(Manager.Variables.size()); }

void TqxLinearModel::WriteWarning(const std::string& Text) const {
  if (!Manager.Output) return;
  Manager.Output->BeginText();
  Manager.Output->WriteWarning(Text);
  Manager.Output->EndText();
}

void TqxLinearModel::WriteLeftOutRegressors(const std::function<std::string(int)>& Name) const {
  // Position 1 is the intercept, so the regressors lie at 2 to RegressorCount + 1; with 3
  // regressors, d takes 2, 3 and 4. A status of -1 marks a column that was swept in, and any other
  // value gets a warning.
  for (int d = 2; d <= RegressorCount + 1; ++d)
    if (Status->GetInt(d) != -1) WriteWarning("Coluna " + Name(d) + " não pode ser operada (colinear com as anteriores)");
}

std::string TqxLinearModel::VariableName(int i) const {
  // Upper case is the form in which variables are looked up among the words of the term names.
  return UpperFold(Manager.Variables.at(static_cast<std::size_t>(i)));
}

int TqxLinearModel::IncidenceCode(int i, int j) const {
  // Takes 0-based indexes and shifts them to the matrix's 1-based ones. Before BuildIncidence has
  // run, every pair reads as IncNone, so terms would seem to contain no variable.
  return Incidence ? static_cast<int>(std::trunc(Incidence->Get(i + 1, j + 1))) : IncNone;
}

// Leaves out the residual and total lines that close the list: A, B and A.B make 5 entries and a
// count of 3.
int TqxLinearModel::ModelTermCount() const { return Terms ? Terms->Count() - 2 : 0; }

template <class T>
std::unique_ptr<T> TqxLinearModel::PrintStore(std::unique_ptr<T> Obj, bool Print, bool Store) {
  // Writing comes before storing, because storing gives the object away. The caller gets nullptr
  // after a store and must not expect to go on using the object.
  if (Print && Manager.Output) Manager.Output->WriteObject(*Obj);
  if (Store) {
    Manager.StoreObject(std::move(Obj));
    return nullptr;
  }
  return Obj;
}

// This version treats each variable as numeric, so a code says only whether the variable occurs in
// the term. TqxAnova has its own version, which also chooses a coding.
void TqxLinearModel::BuildIncidence() {
  const int NV = VariableCount(), NT = ModelTermCount();
  Incidence = std::make_unique<TqxGeneral>(NV, NT);
  Incidence->SetName("Variaveis");
  Incidence->SetMLab("Matriz de incidência das variáveis nos termos");
  std::vector<std::string> ColNames;
  for (int j = 0; j < NT; ++j) ColNames.push_back(Terms->Name(j));
  if (NT > 0) Incidence->SetColNames(ColNames);
  for (int i = 0; i < NV; ++i) {
    Incidence->SetRowName(i + 1, VariableName(i));
    for (int j = 0; j < NT; ++j)
      Incidence->Set(i + 1, j + 1, IsWordInList(VariableName(i), Terms->Name(j)) ? IncNumeric : IncNone);
  }
}

namespace {

// Out[0] := 1 and Out[j + 1] := the product of term j's variables in row i of Data (MissValue
// when one is missing), the variables multiplied in their order.
void qxLinearModelRowInto(const TqxDataSet& Data, int i, const std::vector<std::vector<int>>& TermCols, double* Out) {
  // The row is read in place for speed. A row may hold fewer numbers than the data set has
  // columns, and columns past Len go through Get instead.
  const double* X = Data.RowNumbers(i);
  const int Len = Data.RowLength(i);
  Out[0] = 1.0;
  for (std::size_t j = 0; j < TermCols.size(); ++j) {
    double P = 1.0;
    for (int c : TermCols[j]) {
      const double V = c <= Len ? X[c - 1] : Data.Get(i, c);
      // P is tested as well as V: once the product is missing it must stay so, or the marker would
      // be multiplied by the next value and pass for an ordinary number. With values 2 and 3 the
      // term X1.X2 gives 6; with either one missing it gives MissValue.
      if (qxLinearModelMissing(V) || qxLinearModelMissing(P)) P = MissValue;
      else P *= V;
    }
    Out[j + 1] = P;
  }
}

}  // namespace

std::vector<std::vector<int>> TqxLinearModel::TermColumns() const {
  // Worked out once and handed to the row functions, so that filling many rows does not repeat the
  // incidence lookups.
  std::vector<std::vector<int>> Cols(static_cast<std::size_t>(ModelTermCount()));
  for (int j = 0; j < ModelTermCount(); ++j)
    for (int v = 0; v < VariableCount(); ++v)
      if (IncidenceCode(v, j) != IncNone) Cols[static_cast<std::size_t>(j)].push_back(VariableCols.at(static_cast<std::size_t>(v)));
  return Cols;
}

std::unique_ptr<TqxDFVec> TqxLinearModel::ModelRow(int i) const {
  // Holds the intercept and terms only; responses and weight are added by ModelRowInto.
  auto Row = std::make_unique<TqxDFVec>(ModelTermCount() + 1);
  qxLinearModelRowInto(*Data, i, TermColumns(), Row->Data());
  return Row;
}

void TqxLinearModel::BuildModelMatrix() { MakeModelMatrix(true); }

void TqxLinearModel::ModelRowInto(int i, const std::vector<std::vector<int>>& TermCols, double* Out) const {
  qxLinearModelRowInto(*Data, i, TermCols, Out);
  // Out must have room for the intercept, the terms, the responses and, when weighted, the weight.
  // With 3 terms and 2 responses, the responses go to indexes 4 and 5 and the weight to 6.
  int c = ModelTermCount() + 1;
  for (int r : ResponseCols) Out[c++] = Data->Get(i, r);
  if (Weighted) Out[c] = WeightCol > 0 ? Data->Get(i, WeightCol) : MissValue;
}

void TqxLinearModel::MakeModelMatrix(bool WithRows) {
  std::vector<std::string> Names{"Intercep"};
  for (int j = 0; j < ModelTermCount(); ++j) Names.push_back(Terms->Name(j));
  for (const std::string& R : Manager.Responses) Names.push_back(R);
  if (Weighted) Names.push_back(Manager.WeightVar);
  // One row per Data row, the numbers in one block: intercept and terms, responses, weight.
  const int n = WithRows ? Data->GetNRows() : 0, NC = static_cast<int>(Names.size());
  ModelMatrix = std::make_unique<TqxGeneral>(n, NC);
  ModelMatrix->SetName("MatX");
  ModelMatrix->SetMLab("Matriz do modelo");
  ModelMatrix->SetColNames(Names);
  const std::vector<std::vector<int>> TermCols = TermColumns();
  for (int i = 1; i <= n; ++i) ModelRowInto(i, TermCols, ModelMatrix->RowNumbers(i));
  ModelRowsMade = WithRows;
  WeightModelCol = ModelMatrix->GetNCols();
}

TqxGeneral& TqxLinearModel::ModelRows() {
  // Making the rows replaces the whole ModelMatrix object, so a reference taken from it earlier is
  // no longer valid.
  if (!ModelRowsMade) MakeModelMatrix(true);
  return *ModelMatrix;
}

void TqxLinearModel::PrepareRegression(const TRegressionBits& Bits) {
  if (Manager.Output && Option(Bits.PrintFrame)) Manager.Output->WriteObject(*Frame);
  // The frame stays the manager's: the object tree gets a copy.
  if (Option(Bits.StoreFrame)) Manager.StoreObject(Frame->Clone());
  // Must come before the model matrix, whose rows are formed from the variables that the incidence
  // assigns to each term.
  BuildIncidence();
  if (Manager.Output && Option(Bits.PrintIncidence)) Manager.Output->WriteObject(*Incidence);
  // The rows of the model matrix are a second copy of the data: made here only when they are
  // printed or kept, or for a weighted fit; the unweighted SS&P is formed row by row from Data.
  MakeModelMatrix(Weighted || (Manager.Output && Option(Bits.PrintModel)) || Option(Bits.StoreModel));
  if (Manager.Output && Option(Bits.PrintModel)) Manager.Output->WriteObject(*ModelMatrix);
  if (Option(Bits.StoreModel)) {
    std::unique_ptr<TqxMatrix> C = ModelMatrix->Copy(0);
    C->SetMLab(ModelMatrix->GetMLab());
    Manager.StoreObject(std::move(C));
  }
  const int NC = ModelMatrix->GetNCols();
  if (Weighted) {
    TqxLIVec Cols(0);
    // Leaves out the intercept in column 1 and the weight in the last column; the terms and
    // responses between them enter the products.
    for (int c = 2; c <= NC - 1; ++c) Cols.Append(c);
    ComputeWeightedSSP(Cols);
  } else {
    ComputeSSP();
    SumWeights = ObsCount;
  }
  // Takes the intercept, responses and weight off the width: 6 columns with 1 response and a
  // weight leave 6 - 1 - 1 - 1 = 3 regressors.
  RegressorCount = NC - 1 - ResponseCount - (Weighted ? 1 : 0);
  // Checked only now because forming the products replaces ObsCount with the number of complete
  // rows, which can be below the group's count.
  if (ObsCount < 1) throw EqxLinearModel("Nenhuma observação completa para a regressão");
}

void TqxLinearModel::ComputeSSP() {
  const int NC = ModelMatrix->GetNCols();
  const int K = NC - 1;  // columns 2..NC
  // Means and products are updated row by row, so one pass over the data is enough and no large
  // raw sums have to be subtracted from each other. S holds the lower triangle, element (a, b) at
  // a * K + b.
  std::vector<long double> Mean(static_cast<std::size_t>(K), 0.0L), Dev(static_cast<std::size_t>(K));
  std::vector<long double> S(static_cast<std::size_t>(K * K), 0.0L);
  int N = 0;
  // The rows of the model matrix where they lie (no row object is made), or, while it has only
  // its columns, each row made from Data in turn.
  const bool FromData = !ModelRowsMade;
  const std::vector<std::vector<int>> TermCols = FromData ? TermColumns() : std::vector<std::vector<int>>();
  std::vector<double> Made(FromData ? static_cast<std::size_t>(NC) : 0);
  const int Rows = FromData ? Data->GetNRows() : ModelMatrix->GetNRows();
  for (int i = 1; i <= Rows; ++i) {
    const double* Row = Made.data();
    if (FromData) {
      ModelRowInto(i, TermCols, Made.data());
    } else {
      if (ModelMatrix->RowLength(i) < NC) ModelMatrix->Get(i, NC);   // a short row raises, as Get does
      Row = ModelMatrix->RowNumbers(i);
    }
    bool Skip = false;
    // One missing term or response drops the row from all columns, so all means and products rest
    // on the same N rows.
    for (int c = 2; c <= NC && !Skip; ++c) Skip = qxLinearModelMissing(Row[c - 1]);
    if (Skip) continue;
    ++N;
    // Products of the deviations from the old means and from the new ones.
    for (int a = 0; a < K; ++a) {
      // Dev must be taken before the mean moves and NewDev after it. For the values 1 and 3, the
      // first row gives Dev 1 and NewDev 0; the second gives Dev 2, mean 2 and NewDev 1. S becomes
      // 2, the corrected sum of squares.
      Dev[static_cast<std::size_t>(a)] = Row[a + 1] - Mean[static_cast<std::size_t>(a)];
      Mean[static_cast<std::size_t>(a)] += Dev[static_cast<std::size_t>(a)] / N;
    }
    for (int a = 0; a < K; ++a) {
      const long double NewDev = Row[a + 1] - Mean[static_cast<std::size_t>(a)];
      for (int b = 0; b <= a; ++b) S[static_cast<std::size_t>(a * K + b)] += NewDev * Dev[static_cast<std::size_t>(b)];
    }
  }
  ObsCount = N;
  auto M = std::make_unique<TqxSymmetric>(NC);
  M->SetName("SSP");
  // Element (1,1) holds 1/N and column 1 the means; the corrected products start at (2,2).
  // ComputeWeightedSSP uses the same layout with the sum of weights in place of N, so readers can
  // treat both alike.
  M->Set(1, 1, N > 0 ? 1.0 / N : MissValue);
  for (int a = 0; a < K; ++a) {
    M->Set(a + 2, 1, N > 0 ? static_cast<double>(Mean[static_cast<std::size_t>(a)]) : MissValue);
    for (int b = 0; b <= a; ++b) M->Set(a + 2, b + 2, static_cast<double>(S[static_cast<std::size_t>(a * K + b)]));
  }
  std::vector<std::string> Names;
  for (int c = 1; c <= NC; ++c) Names.push_back(ModelMatrix->GetColName(c));
  M->SetColNames(Names);
  for (int c = 1; c <= NC; ++c) M->SetRowName(c, Names[static_cast<std::size_t>(c - 1)]);
  SSP = std::move(M);
}

void TqxLinearModel::ComputeWeightedSSP(const TqxLIVec& Cols) {
  std::unique_ptr<TqxDFVec> Means;
  // Means and SumWeights come back from this call and are read below. The result has no intercept
  // row, so each position moves down by one when it is copied into M.
  std::unique_ptr<TqxSymmetric> W = ModelMatrix->WeightedSSPMatrix(Cols, Means, WeightModelCol, SumWeights, ObsCount);
  const int K = Cols.GetLen();
  auto M = std::make_unique<TqxSymmetric>(K + 1);
  M->SetName("SSP");
  // A zero or negative sum of weights, or one so small that its reciprocal overflows, leaves the
  // first element missing.
  const bool Valid = SumWeights > 0 && std::isfinite(1.0 / SumWeights);
  M->Set(1, 1, Valid ? 1.0 / SumWeights : MissValue);
  std::vector<std::string> Names{"Intercep"};
  for (int a = 1; a <= K; ++a) {
    M->Set(a + 1, 1, Means ? Means->Get(a) : MissValue);
    for (int b = 1; b <= a; ++b) M->Set(a + 1, b + 1, W->Get(a, b));
    Names.push_back(ModelMatrix->GetColName(Cols.GetAsInteger(a)));
  }
  M->SetColNames(Names);
  for (int c = 1; c <= K + 1; ++c) M->SetRowName(c, Names[static_cast<std::size_t>(c - 1)]);
  SSP = std::move(M);
}

// ---- TqxAnova ---------------------------------------------------------------------------------

TqxAnova::TqxAnova(TqxLMManager& AManager) : TqxLinearModel(AManager) {
  CovariateCount = static_cast<int>(CovariateCols.size());
  // From here on Data is the cell-mean set with one row per cell, while Frame still holds the
  // single observations.
  Data = Manager.CellMeansOf(Manager.FrameIndex);
  if (!Data) throw EqxLinearModel("Modelo sem fatores: não há médias de caselas");
  // The base constructor looked the weight up in the frame; its position has to be found again
  // among the columns of the cell means.
  if (Weighted) WeightCol = Data->GetStruct().IndexOf(Manager.WeightVar);
  if (Manager.Output && Option(29)) Manager.Output->WriteObject(*Data);
  // The cell means stay in use by the manager: the object tree gets a copy.
  if (Option(39)) Manager.StoreObject(Data->Clone());

  TqxTerm& Total = Terms->GetTerm(Terms->Count() - 1);
  // The manager gives either a vector with one sum of squares per column or a full products
  // matrix. Both are copied, because the term owns what it is given and the manager keeps its own.
  // From the vector only the leading entries, one per response, are taken.
  if (const TqxDFVec* Squares = Manager.SquaresOf(Manager.FrameIndex)) {
    auto V = std::make_unique<TqxDFVec>(ResponseCount);
    for (int r = 1; r <= ResponseCount && r <= Squares->GetLen(); ++r) V->Set(r, Squares->Get(r));
    Total.SetSS(std::move(V));
  } else if (const TqxSymmetric* P = Manager.ProductsOf(Manager.FrameIndex)) {
    const int N = P->GetNRows();
    auto C = std::make_unique<TqxSymmetric>(N);
    for (int a = 1; a <= N; ++a)
      for (int b = 1; b <= a; ++b) C->Set(a, b, P->Get(a, b));
    Total.SetSS(std::unique_ptr<TqxMatrix>(std::move(C)));
  }
}

TqxAnova::~TqxAnova() = default;

void TqxAnova::Prepare() {
  BuildIncidence();
  if (Manager.Output && Option(26)) Manager.Output->WriteObject(*Incidence);
  RandomFactors.assign(static_cast<std::size_t>(VariableCount()), false);
  // A variable that is not a factor stays marked as fixed. ComputeDF reads these marks, so Prepare
  // has to run before it.
  for (int i = 0; i < VariableCount(); ++i)
    if (const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(VariableCols.at(static_cast<std::size_t>(i)))))
      RandomFactors[static_cast<std::size_t>(i)] = F->GetLevelType() == 1;
}

std::unique_ptr<TqxGeneral> TqxAnova::FactorContrasts(int Col) {
  const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(Col));
  // A column that is not a factor counts as having one level.
  return MakeHelmertContrasts(F ? F->LevelCount() : 1);
}

const TqxGeneral* TqxAnova::ContrastMatrix(int i, int j) const {
  // Gives nullptr for indexes out of range, for a variable outside the term, for a numeric one,
  // and before the incidence is built. The matrix stays owned by FOwnedCoding or by the factor
  // itself.
  if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= FCoding.size()) return nullptr;
  const auto& Row = FCoding[static_cast<std::size_t>(i)];
  return static_cast<std::size_t>(j) < Row.size() ? Row[static_cast<std::size_t>(j)] : nullptr;
}

void TqxAnova::BuildIncidence() {
  const int NV = VariableCount(), NT = ModelTermCount();
  Incidence = std::make_unique<TqxGeneral>(NV, NT);
  Incidence->SetName(IsBalanced() ? "MatInc" : "MatIncid");
  Incidence->SetMLab("Matriz de incidência das variáveis nos termos");
  std::vector<std::string> ColNames;
  for (int j = 0; j < NT; ++j) ColNames.push_back(Terms->Name(j));
  if (NT > 0) Incidence->SetColNames(ColNames);
  // FCoding holds plain pointers, many of them into FOwnedCoding, so both are reset together; old
  // pointers would otherwise refer to freed matrices.
  FOwnedCoding.clear();
  FCoding.assign(static_cast<std::size_t>(NV), std::vector<const TqxGeneral*>(static_cast<std::size_t>(NT), nullptr));

  for (int i = 0; i < NV; ++i) {
    const std::string V = VariableName(i);
    Incidence->SetRowName(i + 1, V);
    const int Col = VariableCols.at(static_cast<std::size_t>(i));
    const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(Col));
    for (int j = 0; j < NT; ++j) {
      const std::string& T = Terms->Name(j);
      int Code = IncNone;
      const TqxGeneral* Coding = nullptr;
      if (!F) {
        Code = IsWordInList(V, T) ? IncNumeric : IncNone;
      } else if (IsWordInList(V, T)) {
        const std::string Rest = RemoveWord(T, V);
        // A factor gets contrasts when the rest of the term is empty or shares a variable with an
        // earlier term, and one indicator per level otherwise. In A + B + A.B both factors of A.B
        // get contrasts. In A + A.B, factor A finds no earlier term with B and gets indicators,
        // while B gets contrasts: with 3 and 4 levels, A.B has 3 · 3 = 9 columns.
        bool Marginal = WordsOfList(Rest).empty();
        for (int k = 0; k < j && !Marginal; ++k) Marginal = ListsShareWord(Terms->Name(k), Rest);
        // An indicator-coded factor ("Binario") needs no contrast matrix.
        if (Marginal && F->GetContrType() == ctBinario && IsBalanced()) Marginal = false;
        if (Marginal) {
          Code = IncContrast;
          // A contrast matrix made for this factor in an earlier term is used again. This reads
          // the codes already stored for this row, so the terms must be handled from left to
          // right.
          for (int k = 0; k < j && !Coding; ++k)
            if (IncidenceCode(i, k) == IncContrast) Coding = FCoding[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
          if (!Coding) {
            std::unique_ptr<TqxGeneral> New;
            const int L = F->LevelCount();
            if (!IsBalanced()) {
              New = FactorContrasts(Col);
            } else if (F->GetContrType() == ctPolinomios) {
              // The polynomials use the factor's real level values when it is quantitative and the
              // equally spaced values 1 to L otherwise, up to degree L - 1.
              TqxDFVec X(L);
              const auto* Q = dynamic_cast<const TqxQuantitative*>(F);
              for (int l = 1; l <= L; ++l) X.Set(l, Q ? Q->GetLevelsValue().Get(l) : l);
              New = MakeOrthoPolyContrasts(X, L - 1);
              New->SetMLab("Polinômios ortogonais para os níveis de " + V);
            } else if (F->GetContrType() == ctUsuario) {
              // The user's matrix remains the factor's: New stays empty, so it is neither renamed
              // nor added to FOwnedCoding.
              Coding = F->GetContrMatrix();
              if (!Coding) throw EqxLinearModel("Matriz de contrastes não definida para o fator " + V);
            } else {
              New = MakeHelmertContrasts(L);
              New->SetMLab("Contrastes de Helmert para os níveis de " + V);
            }
            if (New) {
              qxLinearModelNameRowsByLevels(*New, *F);
              // The pointer is taken before the move; the matrix itself stays at the same address
              // when its owner goes into the vector.
              Coding = New.get();
              FOwnedCoding.push_back(std::move(New));
            }
          }
        } else {
          Code = IncIndicator;
          std::unique_ptr<TqxGeneral> New = MakeIdentity(F->LevelCount());
          if (IsBalanced()) New->SetName("Ident");
          New->SetMLab("Codificação por variável binária para os níveis de " + V);
          qxLinearModelNameRowsByLevels(*New, *F);
          Coding = New.get();
          FOwnedCoding.push_back(std::move(New));
        }
      }
      Incidence->Set(i + 1, j + 1, Code);
      FCoding[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = Coding;
    }
  }
}

void TqxAnova::ComputeDF(double& Total) {
  const int NV = VariableCount();
  // Starts from the observations and not from the cells. With 24 observations and A (3 levels), B
  // (4 levels) and A.B, the terms take 2, 3 and 6, which leaves 23 - 11 = 12 for the residual.
  ResidualDF = ObsCount - 1;
  Total = 0;
  std::vector<double> Levels(static_cast<std::size_t>(NV), 1.0);
  for (int i = 0; i < NV; ++i)
    if (const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(VariableCols.at(static_cast<std::size_t>(i)))))
      Levels[static_cast<std::size_t>(i)] = F->LevelCount();
  int b = 1;
  for (int j = 0; j < ModelTermCount(); ++j) {
    TqxTerm& T = Terms->GetTerm(j);
    double DF = 1, Coef = 1;
    T.ExtraBits1.assign(static_cast<std::size_t>(NV), false);
    T.Factors.assign(static_cast<std::size_t>(NV), false);
    T.ExtraBits2.assign(static_cast<std::size_t>(NV), false);
    for (int i = 0; i < NV; ++i) {
      const int Code = IncidenceCode(i, j);
      const double L = Levels[static_cast<std::size_t>(i)];
      if (Code <= 0) {
        // Coef gathers the level counts of the variables outside the term: for A in a 3 by 4
        // design it is 4, for B it is 3 and for A.B it is 1.
        Coef *= L;
        continue;
      }
      T.Factors[static_cast<std::size_t>(i)] = true;
      if (Code == IncContrast) {
        T.ExtraBits1[static_cast<std::size_t>(i)] = true;
        DF *= L - 1;
      } else {
        DF *= L;  // indicators: every level; a numeric variable: 1
      }
      // This second set marks random factors as well as contrast-coded ones, while ExtraBits1
      // marks the contrast-coded ones alone.
      if (BitIsSet(RandomFactors, i) || Code == IncContrast) T.ExtraBits2[static_cast<std::size_t>(i)] = true;
    }
    T.MarkRandom(RandomFactors);
    T.DF = DF;
    T.Coef = Coef;
    ResidualDF -= DF;
    Total += DF;
    // Column ranges follow one another and do not count the intercept. With 2, 3 and 6 degrees of
    // freedom they are 1 to 2, 3 to 5 and 6 to 11, so a parameter's place in the model matrix is
    // one higher.
    T.FirstCol = b;
    T.LastCol = b + static_cast<int>(DF) - 1;
    b = T.LastCol + 1;
  }
  Terms->GetTerm(Terms->ResidualIndex()).DF = ResidualDF;
  Terms->GetTerm(Terms->Count() - 1).DF = ObsCount - 1;
}

std::vector<std::string> TqxAnova::ColumnNames() const {
  std::vector<std::string> Names{"Intercep"};
  for (int j = 0; j < ModelTermCount(); ++j) {
    std::vector<std::vector<std::string>> Lists;
    for (int i = 0; i < VariableCount(); ++i) {
      const int Code = IncidenceCode(i, j);
      if (Code <= 0) continue;
      const std::string& Name = Manager.Variables.at(static_cast<std::size_t>(i));
      std::vector<std::string> L;
      if (Code == IncNumeric) {
        L.push_back(Name);
      } else {
        const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(VariableCols.at(static_cast<std::size_t>(i))));
        // The number of names has to equal the width of the variable's coding: one per level for
        // indicators and one fewer for contrasts. A different count would shift all later columns
        // against the values ModelRow produces.
        const int N = (F ? F->LevelCount() : 1) - (Code == IncContrast ? 1 : 0);
        for (int k = 1; k <= N; ++k) L.push_back(qxLinearModelFirstFour(Name) + std::to_string(k));
      }
      Lists.push_back(std::move(L));
    }
    for (const std::string& N : CrossNamesList(Lists)) Names.push_back(N);
  }
  return Names;
}

std::unique_ptr<TqxDFVec> TqxAnova::ModelRow(int i) const {
  // Each term adds the Kronecker product of its variables' parts, taken in the variable order that
  // ColumnNames also follows. Parts of 2 and 3 values give 6 columns.
  auto Row = std::make_unique<TqxDFVec>(1);
  Row->Set(1, 1.0);
  for (int j = 0; j < ModelTermCount(); ++j) {
    std::vector<std::unique_ptr<TqxDFVec>> Parts;
    for (int v = 0; v < VariableCount(); ++v) {
      const int Code = IncidenceCode(v, j);
      if (Code <= 0) continue;
      const double X = Data->Get(i, VariableCols.at(static_cast<std::size_t>(v)));
      if (Code == IncNumeric) {
        auto P = std::make_unique<TqxDFVec>(1);
        P->Set(1, X);
        Parts.push_back(std::move(P));
        continue;
      }
      const TqxGeneral* C = ContrastMatrix(v, j);
      // A code that does not match a level fills the part with MissValue at full width, so the
      // columns after it stay in place.
      const int Level = C ? CellLevelCode(X, C->GetNRows()) : -1;
      const int Width = C ? C->GetNCols() : 0;
      auto P = std::make_unique<TqxDFVec>(Width);
      for (int k = 1; k <= Width; ++k) P->Set(k, Level >= 0 ? C->Get(Level + 1, k) : MissValue);
      Parts.push_back(std::move(P));
    }
    std::vector<const TqxVec*> List;
    for (const auto& P : Parts) List.push_back(P.get());
    std::unique_ptr<TqxDFVec> K = KronProdList(List);
    if (K)
      for (int k = 1; k <= K->GetLen(); ++k) Row->Append(K->Get(k));
  }
  return Row;
}

void TqxAnova::BuildModelMatrix() {
  double Total = 0;
  // Sets each term's degrees of freedom and column range; their sum fixes the width of the coded
  // part, which is needed further down.
  ComputeDF(Total);
  std::vector<std::string> Names = ColumnNames();
  auto Has = [&Names](const std::string& N) {
    for (const std::string& E : Names)
      if (SameTextFold(E, N)) return true;
    return false;
  };
  std::vector<int> CovInData;
  for (int c : CovariateCols) {
    const std::string N = Data->GetColName(c);
    // A covariate that is also a model term already has a column under its name and is not given a
    // second one.
    if (!Has(N)) Names.push_back(N);
    CovInData.push_back(c);
  }
  for (int c : ResponseCols) Names.push_back(Data->GetColName(c));
  if (Weighted) Names.push_back(Manager.WeightVar);
  auto K = std::make_unique<TqxGeneral>(0, static_cast<int>(Names.size()));
  K->SetName("K");
  K->SetMLab("Matriz do modelo reparametrizado");
  K->SetColNames(Names);

  ExtraCols.clear();
  ModelCols.clear();
  auto ColOf = [&Names](const std::string& N) {
    // Ignores case and returns the first match counted from 1, or 0 when there is none.
    for (std::size_t k = 0; k < Names.size(); ++k)
      if (SameTextFold(Names[k], N)) return static_cast<int>(k) + 1;
    return 0;
  };
  for (int c : CovariateCols) ExtraCols.push_back(ColOf(Data->GetColName(c)));
  const std::size_t NamedExtra = ExtraCols.size();
  // Responses and weight are placed by position, counted back from the end: 10 names with 2
  // responses and a weight put the responses at 8 and 9 and the weight at 10.
  const int FirstResponse = static_cast<int>(Names.size()) - ResponseCount - (Weighted ? 1 : 0) + 1;
  for (int r = 0; r < ResponseCount; ++r) ExtraCols.push_back(FirstResponse + r);
  if (Weighted) ExtraCols.push_back(static_cast<int>(Names.size()));
  // The columns after the intercept are split in two: covariates, responses and weight in
  // ExtraCols, and the remaining ones in ModelCols.
  for (int c = 2; c <= static_cast<int>(Names.size()); ++c) {
    bool Extra = false;
    for (int e : ExtraCols) Extra = Extra || e == c;
    if (!Extra) ModelCols.push_back(c);
  }
  (void)NamedExtra;

  // Width of the intercept plus the coded terms. A covariate whose column lies within it was
  // already filled by ModelRow, and appending it again would make the row longer than the list of
  // names.
  const int ModelWidth = 1 + static_cast<int>(std::trunc(Total));
  for (int i = 1; i <= Data->GetNRows(); ++i) {
    std::unique_ptr<TqxDFVec> Row = ModelRow(i);
    // Covariates that are also terms already have their column.
    for (int c : CovInData)
      if (ColOf(Data->GetColName(c)) > ModelWidth) Row->Append(Data->Get(i, c));
    for (int c : ResponseCols) Row->Append(Data->Get(i, c));
    if (Weighted) Row->Append(WeightCol > 0 ? Data->Get(i, WeightCol) : MissValue);
    K->Add(std::move(Row));
  }
  WeightModelCol = K->GetNCols();
  if (Manager.Output && Option(24)) Manager.Output->WriteObject(*K);
  // "K" stays in use by the analysis: the object tree gets a copy.
  if (Option(25)) Manager.StoreObject(qxLinearModelCopy(*K));
  ModelMatrix = std::move(K);
}

void TqxAnova::FittedValues(const std::vector<std::vector<double>>& Slopes) {
  // Fr refers to the frame that is replaced at the end of this method, so nothing may read it
  // after that.
  const TqxDataSet& Fr = *Frame;
  // Frame columns by name: factors, covariates, responses.
  auto FrameCol = [&Fr](const std::string& Name) { return Fr.GetStruct().IndexOf(Name); };
  // The stored positions are those of the cell-mean set; the same columns are found by name in the
  // frame, where they may lie elsewhere.
  std::vector<int> FFac, FCov, FResp;
  for (int c : FactorCols) FFac.push_back(FrameCol(Data->GetColName(c)));
  for (int c : CovariateCols) FCov.push_back(FrameCol(Data->GetColName(c)));
  for (int c : ResponseCols) FResp.push_back(FrameCol(Data->GetColName(c)));

  auto Out = std::make_unique<TqxDataSet>(Fr.GetName());
  Out->SetMLab(Fr.GetMLab());
  std::vector<int> Source;
  for (int c : FFac) Source.push_back(c);
  if (CovariateCount > 0)
    for (int c : FCov) Source.push_back(c);
  for (int c : FResp) Source.push_back(c);
  for (int c : Source) Out->AppendCol(CloneColumn(*Fr.GetCol(c)));
  for (int r = 0; r < ResponseCount; ++r) {
    const std::string R = Data->GetColName(ResponseCols[static_cast<std::size_t>(r)]);
    Out->GetStruct().AppendCol(std::make_unique<TqxNumeric>(R + "_E", "Valor Estimado", 15, 8));
    Out->GetStruct().AppendCol(std::make_unique<TqxNumeric>(R + "_R", "Resíduo", 15, 8));
    Out->GetStruct().AppendCol(std::make_unique<TqxNumeric>(R + "_P", "Resíduo Padronizado", 15, 8));
  }
  // The copied columns come first and are followed by three new ones per response.
  const int Base = static_cast<int>(Source.size());
  const int Width = Out->GetNCols();
  // The rows' numbers in one block; a row name, where the frame's row has one, widens the
  // identifier field as a row added with it would.
  Out->SetRowCount(Fr.GetNRows());
  const int IDSize = Out->GetMaxIDSize();
  int NameSize = 0;
  for (int i = 1; i <= Fr.GetNRows(); ++i) {
    double* Row = Out->RowNumbers(i);
    const double* From = Fr.RowNumbers(i);
    const int Len = Fr.RowLength(i);
    for (int k = 0; k < Base; ++k) {
      const int c = Source[static_cast<std::size_t>(k)];
      Row[k] = c <= Len ? From[c - 1] : Fr.Get(i, c);
    }
    // The new columns start as missing, so a row skipped later for an unknown cell, a missing
    // response or a missing fit needs no further handling.
    for (int k = Base; k < Width; ++k) Row[k] = MissValue;
    if (const std::string Name = Fr.GetRowName(i); !Name.empty()) {
      Out->SetRowName(i, Name);
      NameSize = std::max(NameSize, Utf8Length(Name));
    }
  }
  // The field only grows, and is capped at 255 because the size is stored in one byte.
  if (NameSize > 0) Out->SetMaxIDSize(static_cast<std::uint8_t>(std::max(IDSize, std::min(NameSize, 255))));

  // Rows meet their cells by the factor codes, so rows whose cell was dropped, or rows out of
  // order, never take another cell's values.
  std::map<std::vector<int>, int> CellOf;
  for (int c = 1; c <= Data->GetNRows(); ++c) {
    std::vector<int> Key;
    for (int f : FactorCols) Key.push_back(static_cast<int>(std::trunc(Data->Get(c, f))));
    // When two rows have the same codes, emplace keeps the first.
    CellOf.emplace(Key, c);
  }

  const int M = Coefficients ? Coefficients->GetNCols() : 0;
  for (int r = 1; r <= ResponseCount; ++r) {
    // Cells count from 1, so element 0 is unused. A fit stays missing unless all its coefficients
    // and model values are present.
    std::vector<double> Fit(static_cast<std::size_t>(Data->GetNRows()) + 1, MissValue);
    if (Coefficients && ModelMatrix) {
      for (int c = 1; c <= Data->GetNRows(); ++c) {
        long double S = 0;
        bool Ok = true;
        for (int q = 1; q <= Coefficients->GetNRows() && Ok; ++q) {
          // Coefficients are matched to the columns of "K" by name, so their order may differ and
          // columns without a coefficient are left out.
          const int KCol = ModelMatrix->IndexByName(Coefficients->GetRowName(q));
          // The responses are the last columns of the coefficients. With 1 covariate and 2
          // responses M is 3, and response 1 is read from column 2.
          const double B = Coefficients->Get(q, M - ResponseCount + r);
          const double X = KCol > 0 ? ModelMatrix->Get(c, KCol) : MissValue;
          Ok = !qxLinearModelMissing(B) && !qxLinearModelMissing(X);
          if (Ok) S += static_cast<long double>(B) * X;
        }
        if (Ok) Fit[static_cast<std::size_t>(c)] = static_cast<double>(S);
      }
    }
    const TqxTerm& Res = Terms->GetTerm(Terms->ResidualIndex());
    double Sigma = MissValue;
    // Sigma is the residual standard deviation: SS 48 with 12 degrees of freedom gives 2, and a
    // residual of 3 is then standardized to 1.5. When it cannot be formed or is zero, only the
    // standardized column stays missing.
    if (Res.SSCount() >= r && Res.DF > 0) {
      const double SS = Res.GetSS(r);
      const double V = std::sqrt(SS / Res.DF);
      if (!qxLinearModelMissing(SS) && std::isfinite(V) && V > 0) Sigma = V;
    }
    const std::vector<double>* B =
        static_cast<std::size_t>(r - 1) < Slopes.size() ? &Slopes[static_cast<std::size_t>(r - 1)] : nullptr;
    // Three columns per response: with Base 4, response 2 starts at 4 + 3 + 1 = 8 and uses 8, 9
    // and 10. The row pointer below counts from 0, hence ColE - 1 for the first of them.
    const int ColE = Base + 3 * (r - 1) + 1;
    // The frame's cells read in place; the rows of one cell follow each other, so the cell found
    // for the last key serves again while the key stays the same.
    std::vector<int> Key, LastKey;
    auto LastCell = CellOf.end();
    for (int i = 1; i <= Fr.GetNRows(); ++i) {
      const double* Row = Fr.RowNumbers(i);
      const int Len = Fr.RowLength(i);
      auto At = [&](int c) { return c <= Len ? Row[c - 1] : Fr.Get(i, c); };
      Key.clear();
      bool Ok = true;
      for (int f : FFac) {
        const double X = At(f);
        Ok = Ok && !qxLinearModelMissing(X);
        Key.push_back(static_cast<int>(std::trunc(X)));
      }
      const double Y = At(FResp[static_cast<std::size_t>(r - 1)]);
      auto Cell = CellOf.end();
      if (Ok) {
        // A failed search leaves LastCell at the end, so the next row searches again even when its
        // key is the same.
        if (LastCell == CellOf.end() || Key != LastKey) {
          LastCell = CellOf.find(Key);
          LastKey = Key;
        }
        Cell = LastCell;
      }
      if (Cell == CellOf.end() || qxLinearModelMissing(Y)) continue;
      double F = Fit[static_cast<std::size_t>(Cell->second)];
      if (qxLinearModelMissing(F)) continue;
      if (B) {
        // The cell's fit holds at the cell's covariate mean; the slope moves it to the row's own
        // value. With slope 0.5, a value of 12 and a cell mean of 10, the fit rises by 1. A
        // missing covariate leaves the row without a fit.
        for (std::size_t p = 0; p < B->size() && p < FCov.size() && Ok; ++p) {
          const double X = At(FCov[p]);
          const double XBar = Data->Get(Cell->second, CovariateCols[p]);
          Ok = !qxLinearModelMissing(X) && !qxLinearModelMissing(XBar);
          if (Ok) F += (*B)[p] * (X - XBar);
        }
        if (!Ok) continue;
      }
      const double E = Y - F;
      double* To = Out->RowNumbers(i);   // a row of Width numbers, made above
      To[ColE - 1] = F;
      To[ColE] = E;
      To[ColE + 1] = qxLinearModelMissing(Sigma) ? MissValue : E / Sigma;
    }
  }

  if (Manager.Output && Option(27)) Manager.Output->WriteObject(*Out);
  // The new frame stays the group's model frame: the object tree gets a copy.
  if (Option(28)) Manager.StoreObject(Out->Clone());
  // The address is taken before ownership passes on. ReplaceFrame frees the old frame, so Frame
  // must be pointed at the new one for later steps.
  TqxDataSet* NewFrame = Out.get();
  Manager.ReplaceFrame(Manager.FrameIndex, std::move(Out));
  Frame = NewFrame;
}

// The explicit instantiations the subclasses use.
template std::unique_ptr<TqxGeneral> TqxLinearModel::PrintStore(std::unique_ptr<TqxGeneral>, bool, bool);
// The template's body is in this source, so a subclass compiled elsewhere can link only with the
// types listed here; another type needs its own line.
template std::unique_ptr<TqxDataSet> TqxLinearModel::PrintStore(std::unique_ptr<TqxDataSet>, bool, bool);
template std::unique_ptr<TqxMatrix> TqxLinearModel::PrintStore(std::unique_ptr<TqxMatrix>, bool, bool);
