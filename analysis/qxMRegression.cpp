/*
 * Fits several responses on the same regressors by sweeping one matrix of sums of squares and
 * products, then tests hypotheses and builds intervals from that fit. The constructor does all the
 * fitting: it sweeps the regressor pivots, records which were swept in Status and FParams, and
 * copies the inverse, the estimates and the residual block out of the swept matrix. TestHypothesis
 * and SimultaneousIntervals read those copies and refuse a C or W that does not fit them. Both
 * take an optional C and W, fall back on identity-like defaults, and send their results to the
 * manager's output or store according to the option bits.
 */
#include "qxMRegression.h"

#include <cmath>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDerivedData.h"
#include "qxDiagonal.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxLMManager.h"
#include "qxMatrixBuild.h"
#include "qxNumText.h"
#include "qxSweep.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Rows and columns take their order from the two name lists, so callers must fill the matrix in
// that same order. Matrix indexes are 1-based while the vectors are 0-based, hence the shift by
// one.
std::unique_ptr<TqxGeneral> qxMRegGeneral(const std::string& Name, const std::string& Label,
                                          const std::vector<std::string>& Rows, const std::vector<std::string>& Cols) {
  auto G = std::make_unique<TqxGeneral>(static_cast<int>(Rows.size()), static_cast<int>(Cols.size()));
  G->SetName(Name);
  G->SetMLab(Label);
  if (!Cols.empty()) G->SetColNames(Cols);
  for (std::size_t i = 0; i < Rows.size(); ++i) G->SetRowName(static_cast<int>(i) + 1, Rows[i]);
  return G;
}

std::unique_ptr<TqxSymmetric> qxMRegSymmetric(const std::string& Name, const std::string& Label,
                                              const std::vector<std::string>& Names) {
  auto S = std::make_unique<TqxSymmetric>(static_cast<int>(Names.size()));
  S->SetName(Name);
  S->SetMLab(Label);
  if (!Names.empty()) S->SetColNames(Names);
  for (std::size_t i = 0; i < Names.size(); ++i) S->SetRowName(static_cast<int>(i) + 1, Names[i]);
  return S;
}

std::vector<std::string> qxMRegColNames(const TqxMatrix& M, const char* Prefix) {
  std::vector<std::string> N;
  for (int j = 1; j <= M.GetNCols(); ++j) {
    std::string Name = M.HasColNames() ? M.GetColName(j) : std::string();
    // An unnamed column gets the prefix and its position, so the third column of an unnamed C
    // becomes "Comp3".
    N.push_back(Name.empty() ? Prefix + std::to_string(j) : Name);
  }
  return N;
}

// B'AB of a symmetric A (order = rows of B) as a symmetric matrix, in long double.
std::unique_ptr<TqxSymmetric> qxMRegCongruence(const TqxMatrix& A, const TqxMatrix& B) {
  // A must be square with as many rows as B, since n bounds both of its indexes. Only b <= a is
  // computed, which is enough because A is symmetric and so is the product.
  const int n = B.GetNRows(), m = B.GetNCols();
  auto R = std::make_unique<TqxSymmetric>(m);
  for (int a = 1; a <= m; ++a)
    for (int b = 1; b <= a; ++b) {
      long double S = 0;
      // Each element costs n * n terms: with n = 5 and m = 3 there are 6 elements and 150 terms.
      // The sum is rounded to double once, when it is stored.
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) S += static_cast<long double>(B.Get(i, a)) * A.Get(i, j) * B.Get(j, b);
      R->Set(a, b, static_cast<double>(S));
    }
  return R;
}

double qxMRegFQuantile(double Alpha, double DF1, double DF2) {
  // The negated comparisons also catch NaN, which would pass a plain "<= 0" test.
  if (!(DF1 > 0) || !(DF2 > 0) || !(Alpha > 0 && Alpha < 1)) return MissValue;
  std::uint16_t St = 0;
  return FDistQuantile(Alpha, DF1, DF2, 1E-10, TqxTail::Upper, St);
}

}  // namespace

TqxMReg::TqxMReg(TqxLMManager& AManager) : TqxLinearModel(AManager) {
  FIntercept = Option(1);
  PrepareRegression({47, 51, 54, 52, 53});
  const int k = RegressorCount;
  const int r = ResponseCount;
  // M points into SSP, so the sweeps below change the model's own matrix in place. A null SSP
  // fails the cast as well and ends in the exception.
  auto* M = dynamic_cast<TqxSymmetric*>(SSP.get());
  if (!M) throw EqxLinearModel("Matriz de somas de quadrados e produtos não disponível");
  const int Order = M->GetNRows();
  // Status holds 1 for a pivot not swept and -1 for one that is. Pivot 1 starts at -1 because the
  // sums arrive corrected for the mean, that is with the intercept already swept.
  Status = std::make_unique<TqxLIVec>(Order);
  for (int i = 1; i <= Order; ++i) Status->SetInt(i, 1);
  Status->SetInt(1, -1);
  // Through the origin the intercept is unswept: the cross products become uncorrected.
  if (!FIntercept) SweepPivot(*M, 1, *Status, 0.0);
  // Each tolerance is relative to the diagonal before any regressor is swept. It must be taken
  // here, since every later sweep changes the remaining diagonals.
  Tolerances = std::make_unique<TqxDFVec>(Order);
  for (int d = 2; d <= k + 1; ++d) Tolerances->Set(d, 1E-8 * M->Get(d, d));

  // Totals of the responses before the fit.
  std::vector<double> T(static_cast<std::size_t>(r * r));
  // T keeps the response block row by row, so with r = 2 the element (2, 1) is at index 2. The
  // sweeps below overwrite this block with the residual, and the regression part can then be had
  // only by difference.
  for (int a = 1; a <= r; ++a)
    for (int b = 1; b <= r; ++b) T[static_cast<std::size_t>((a - 1) * r + b - 1)] = M->Get(k + 1 + a, k + 1 + b);

  SweptCount = FIntercept ? 1 : 0;
  // Only pivots really swept cost a degree of freedom. With 20 observations, an intercept and
  // three regressors of which one is aliased, this starts at 19 and ends at 17.
  ResidualDF = ObsCount - SweptCount;
  for (int d = 2; d <= k + 1; ++d) {
    SweepPivot(*M, d, *Status, Tolerances->Get(d));
    // A pivot under its tolerance is left unswept with its status unchanged; such a regressor
    // depends linearly on those swept before it, so the order of the regressors decides which one
    // is left out.
    if (Status->GetInt(d) == -1) {
      ++SweptCount;
      ResidualDF -= 1;
    }
  }
  for (int d = 1; d <= k + 1; ++d)
    if (Status->GetInt(d) == -1) FParams.push_back(d);
  // A regressor left out has no row in the tables below: the output names it before them.
  WriteLeftOutRegressors([this](int d) { return ParameterName(d); });

  std::vector<std::string> Params, Resp, All;
  for (int d : FParams) Params.push_back(ParameterName(d));
  for (int c : ResponseCols) Resp.push_back(Data->GetColName(c));
  for (int d = 1; d <= k + 1; ++d) All.push_back(ParameterName(d));

  // The full matrices keep one row per parameter, aliased ones included, so that a C with k + 1
  // rows can index them directly. The compact copies made afterwards hold the estimated parameters
  // only and serve the printed tables.
  FFullInv = qxMRegGeneral("XXInv", "Inversa de X'X", All, All);
  FFullB = qxMRegGeneral("EstParam", "Estimativas dos parâmetros", All, Resp);
  for (int a : FParams) {
    for (int b : FParams) FFullInv->Set(a, b, M->Get(a, b));
    // Once the regressors are swept, the estimates stand where the response rows meet the
    // parameter columns; response j is row k + 1 + j.
    for (int j = 1; j <= r; ++j) FFullB->Set(a, j, M->Get(k + 1 + j, a));
  }
  const int p = static_cast<int>(FParams.size());
  FXXInv = qxMRegGeneral("XXInv", "Inversa de X'X", Params, Params);
  FEstimates = qxMRegGeneral("EstParam", "Estimativas dos parâmetros", Params, Resp);
  for (int a = 1; a <= p; ++a) {
    // FParams translates a compact position into a pivot. With FParams = {1, 3}, compact element
    // (2, 1) comes from full element (3, 1).
    for (int b = 1; b <= p; ++b) FXXInv->Set(a, b, FFullInv->Get(FParams[static_cast<std::size_t>(a - 1)], FParams[static_cast<std::size_t>(b - 1)]));
    for (int j = 1; j <= r; ++j) FEstimates->Set(a, j, FFullB->Get(FParams[static_cast<std::size_t>(a - 1)], j));
  }
  FResidual = qxMRegGeneral("SQPRes", "Somas de Quadrados e Produtos do Residuo", Resp, Resp);
  FRegression = qxMRegGeneral("SQPReg", "Somas de Quadrados e Produtos da Regressão", Resp, Resp);
  for (int a = 1; a <= r; ++a)
    for (int b = 1; b <= r; ++b) {
      // After the sweeps the response block holds the residual sums E. A total of 100 with a
      // residual of 30 leaves 70 for the regression.
      const double E = M->Get(k + 1 + a, k + 1 + b);
      FResidual->Set(a, b, E);
      FRegression->Set(a, b, T[static_cast<std::size_t>((a - 1) * r + b - 1)] - E);
    }
  if (Manager.Output && Option(45)) Manager.Output->WriteObject(*FXXInv);
  if (Manager.Output && Option(46)) Manager.Output->WriteObject(*FEstimates);
  if (Manager.Output && Option(43)) {
    Manager.Output->WriteObject(*FResidual);
    Manager.Output->WriteObject(*FRegression);
  }
}

TqxMReg::~TqxMReg() = default;

std::string TqxMReg::ParameterName(int Pivot) const {
  if (Pivot == 1) return "Itcp";
  // A regressor that is one frame column carries that column's name; a product keeps its term's.
  const int j = Pivot - 2;
  int Found = 0, Count = 0;
  for (int v = 0; v < VariableCount(); ++v)
    if (IncidenceCode(v, j) != IncNone) {
      ++Count;
      Found = VariableCols.at(static_cast<std::size_t>(v));
    }
  // Found is meaningful only when exactly one variable takes part in the term; with none or
  // several the model matrix supplies the name.
  return Count == 1 ? Data->GetColName(Found) : ModelMatrix->GetColName(Pivot);
}

std::unique_ptr<TqxGeneral> TqxMReg::DefaultC() const {
  const int k1 = RegressorCount + 1;
  std::vector<std::string> Rows, Cols;
  for (int d = 1; d <= k1; ++d) Rows.push_back(ParameterName(d));
  for (int d : FParams) Cols.push_back(ParameterName(d));
  auto C = qxMRegGeneral("C", "", Rows, Cols);
  // Each column selects one estimated parameter. With pivots 1 and 3 swept out of three, C is 3 x
  // 2 with ones at (1, 1) and (3, 2), so the row of the aliased parameter stays zero and passes
  // CheckShapes. The intercept, when fitted, is part of this default hypothesis.
  for (std::size_t a = 0; a < FParams.size(); ++a) C->Set(FParams[a], static_cast<int>(a) + 1, 1.0);
  return C;
}

std::unique_ptr<TqxGeneral> TqxMReg::DefaultW() const {
  std::vector<std::string> Resp;
  for (int c : ResponseCols) Resp.push_back(Data->GetColName(c));
  auto W = qxMRegGeneral("W", "", Resp, Resp);
  for (int j = 1; j <= ResponseCount; ++j) W->Set(j, j, 1.0);
  return W;
}

std::int16_t TqxMReg::CheckShapes(const TqxMatrix& C, const TqxMatrix& W) const {
  if (C.GetNRows() != RegressorCount + 1 || W.GetNRows() != ResponseCount || C.GetNCols() < 1 || W.GetNCols() < 1)
    return MRegDimensionError;
  for (int d = 1; d <= RegressorCount + 1; ++d) {
    // Rows of unswept pivots must be exactly zero in C. This covers the intercept row too when the
    // model goes through the origin.
    if (Status->GetInt(d) == -1) continue;
    for (int c = 1; c <= C.GetNCols(); ++c)
      if (C.Get(d, c) != 0) return MRegDimensionError;
  }
  return 0;
}

void TqxMReg::TestHypothesis(const TqxMatrix* CIn, const TqxMatrix* WIn, std::int16_t& Error) {
  // The owning pointers live to the end of the method because C and W may refer to the matrices
  // they hold.
  std::unique_ptr<TqxGeneral> COwn = CIn ? nullptr : DefaultC(), WOwn = WIn ? nullptr : DefaultW();
  const TqxMatrix& C = CIn ? *CIn : *COwn;
  const TqxMatrix& W = WIn ? *WIn : *WOwn;
  Error = CheckShapes(C, W);
  if (Error) return;
  const int c = C.GetNCols(), r = ResponseCount, w = W.GetNCols(), k1 = RegressorCount + 1;
  // CB = C'B (c x r).
  TqxGeneral CB(c, r);
  for (int i = 1; i <= c; ++i)
    for (int j = 1; j <= r; ++j) {
      long double S = 0;
      for (int a = 1; a <= k1; ++a) S += static_cast<long double>(C.Get(a, i)) * FFullB->Get(a, j);
      CB.Set(i, j, static_cast<double>(S));
    }
  // G starts as C'(X'X)^-1 C and is inverted in place below. Two proportional columns of C make it
  // singular, which ends in error 1103.
  std::unique_ptr<TqxSymmetric> G = qxMRegCongruence(*FFullInv, C);
  G->SetName("G");
  G->SetMLab("Inv(C'*Inv(X'X)*C)");
  std::int16_t Err = 0;
  G->Inv(Err, 1E-8);
  if (Err != 0) {
    Error = MRegSingularError;
    return;
  }
  if (Manager.Output && Option(45)) Manager.Output->WriteObject(*G);
  std::vector<std::string> Resp;
  for (int col : ResponseCols) Resp.push_back(Data->GetColName(col));
  // H = (C'B)' G (C'B) has order r, the number of responses. It is copied into a named matrix
  // because the congruence returns one without names.
  std::unique_ptr<TqxSymmetric> H0 = qxMRegCongruence(*G, CB);
  auto H = qxMRegSymmetric("H", "SQP da Hipótese", Resp);
  for (int a = 1; a <= r; ++a)
    for (int b = 1; b <= a; ++b) H->Set(a, b, H0->Get(a, b));
  if (Manager.Output && Option(43)) Manager.Output->WriteObject(*H);
  const std::vector<std::string> WNames = qxMRegColNames(W, "Comb");
  // Hypothesis and residual are both carried to the w combinations of W before the eigenvalues are
  // taken, so the test concerns C'BW and not the single responses.
  std::unique_ptr<TqxSymmetric> WHW0 = qxMRegCongruence(*H, W), WRW0 = qxMRegCongruence(*FResidual, W);
  auto WHW = qxMRegSymmetric("WHW", "SQP Regressão W'RW", WNames);
  auto WRW = qxMRegSymmetric("WRW", "SQP Resíduo", WNames);
  for (int a = 1; a <= w; ++a)
    for (int b = 1; b <= a; ++b) {
      WHW->Set(a, b, WHW0->Get(a, b));
      WRW->Set(a, b, WRW0->Get(a, b));
    }
  std::unique_ptr<TqxGeneral> Vectors;
  std::unique_ptr<TqxDiagonal> Values;
  int Rank = 0;
  EigenInvRH(*WHW, *WRW, Vectors, Values, Rank, 1E-8);
  if (!Values || !Vectors) {
    // W'EW singular: no eigenvalues, so no test.
    Error = MRegSingularError;
    return;
  }
  if (Manager.Output && Option(43)) {
    Manager.Output->WriteObject(*WHW);
    Manager.Output->WriteObject(*WRW);
  }
  Vectors->SetName("Autovet");
  Vectors->SetMLab("Autovetores de Inv(R)*H");
  FEigenvalues.clear();
  TqxDFVec L(0);
  for (int i = 1; i <= Values->GetNCols(); ++i) {
    FEigenvalues.push_back(Values->Get(i, i));
    L.Append(Values->Get(i, i));
  }
  if (Manager.Output && Option(48)) {
    // A hypothesis matrix of zeros has no proportions to report.
    try {
      Manager.Output->WriteObject(*MakeEigenReport(*Values, Rank));
    } catch (const std::exception&) {
    }
    // The vectors are written even when the report above threw, because that exception ends inside
    // the inner block.
    Manager.Output->WriteObject(*Vectors);
  }
  // A positive rank limits how many eigenvalues enter the statistics; otherwise all of them do.
  // With no eigenvalue at all the method returns with Error 0 and no table.
  const int S = Rank >= 1 ? std::min(Rank, L.GetLen()) : L.GetLen();
  if (S < 1) return;
  std::unique_ptr<TqxDataSet> Tests = MultivariateTestTable(L, S, ResidualDF, {r, w}, {SweptCount, c});
  if (Manager.Output && Option(41)) Manager.Output->WriteObject(*Tests);
  // Storing comes last because the move gives the table away.
  if (Option(44)) Manager.StoreObject(std::move(Tests));
}

void TqxMReg::SimultaneousIntervals(const TqxMatrix* CIn, const TqxMatrix* WIn, std::int16_t& Error, double Alpha) {
  std::unique_ptr<TqxGeneral> COwn = CIn ? nullptr : DefaultC(), WOwn = WIn ? nullptr : DefaultW();
  const TqxMatrix& C = CIn ? *CIn : *COwn;
  const TqxMatrix& W = WIn ? *WIn : *WOwn;
  Error = CheckShapes(C, W);
  if (Error == 0) {
    std::int16_t Err = 0;
    // Psi is the c x w matrix of point estimates C'BW. If it comes back null, each value and limit
    // below is written as missing.
    std::unique_ptr<TqxMatrix> Psi = FFullB->TripleProduct(C, W, Err);
    const int c = C.GetNCols(), w = W.GetNCols(), r = ResponseCount;
    const double nu = ResidualDF;
    auto D = std::make_unique<TqxDataSet>("ICSimult");
    D->SetMLab("Intervalos de confiança - nível " + FormatFloat(Alpha, 7, 0));
    auto Comp = std::make_unique<TqxQualitative>("CompPar", "Comparação entre os parâmetros", 10);
    auto Comb = std::make_unique<TqxQualitative>("CombRes", "Combinação das variáveis respostas", 10);
    auto Method = std::make_unique<TqxQualitative>("Metodo", "Método de construção do intervalo", 9);
    // Names are cut to 8 characters after decoding, so an accented letter of two bytes is neither
    // split nor counted twice.
    auto Cut = [](std::string S) {
      std::u32string U = Utf8Decode(S);
      if (U.size() > 8) U.resize(8);
      return Utf8Encode(U);
    };
    // The codes returned by AddLevel are kept per column, because the rows below refer to levels
    // by code. They must be collected before the columns are moved into the table.
    std::vector<int> CompCode, CombCode;
    for (const std::string& N : qxMRegColNames(C, "Comp")) CompCode.push_back(Comp->AddLevel(Cut(N)));
    for (const std::string& N : qxMRegColNames(W, "Comb")) CombCode.push_back(Comb->AddLevel(Cut(N)));
    // The order of these levels must match Factor and FactorOk, since the loop index m serves as
    // level code and as index into both.
    for (const char* N : {"Student", "Bonferroni", "Scheffe", "Hotelling"}) Method->AddLevel(N);
    D->AppendCol(std::move(Comp));
    D->AppendCol(std::move(Comb));
    D->AppendCol(std::move(Method));
    D->AppendCol(std::make_unique<TqxNumeric>("Valor", "Valor observado da estatística", 12, 7));
    D->AppendCol(std::make_unique<TqxNumeric>("Amplitude", "Amplitude do intervalo de confiança", 12, 7));
    D->AppendCol(std::make_unique<TqxNumeric>("LimInf", "Limite inferior do intervalo", 12, 7));
    D->AppendCol(std::make_unique<TqxNumeric>("LimSup", "Limite superior do intervalo", 12, 7));
    // Each factor is multiplied by e * a under the root, so the division by nu turns the residual
    // sum e into a variance. Bonferroni splits Alpha over the c columns of C only, not over the w
    // columns of W. Hotelling loses r - 1 degrees of freedom: with nu = 10 and r = 2 it divides by
    // 9.
    const double Factor[4] = {qxMRegFQuantile(Alpha, 1, nu) / nu, qxMRegFQuantile(Alpha / c, 1, nu) / nu,
                              c * qxMRegFQuantile(Alpha, c, nu) / nu,
                              r * qxMRegFQuantile(Alpha, r, nu - r + 1) / (nu - r + 1)};
    // Without positive degrees of freedom the factor is meaningless, and these flags turn its
    // half-width and limits into missing values. Hotelling can fail alone: nu = 2 with r = 3
    // leaves 0.
    const bool FactorOk[4] = {nu > 0, nu > 0, nu > 0, nu - r + 1 > 0};
    for (int i = 1; i <= c; ++i) {
      std::int16_t E1 = 0;
      const double a = FFullInv->ColQuadForm(C, i, E1);
      for (int j = 1; j <= w; ++j) {
        std::int16_t E2 = 0;
        const double e = FResidual->ColQuadForm(W, j, E2);
        const double V = Psi ? Psi->Get(i, j) : MissValue;
        // Every pair of combinations gives four rows, one per method, so the table has 4 * c * w
        // rows. The estimate V is repeated and only the half-width changes.
        for (int m = 0; m < 4; ++m) {
          const double h = std::sqrt(e * a * Factor[m]);
          const bool Ok = FactorOk[m] && std::isfinite(h) && !IsMissValue(V);
          auto Row = std::make_unique<TqxDFVec>(7);
          Row->Set(1, CompCode[static_cast<std::size_t>(i - 1)]);
          Row->Set(2, CombCode[static_cast<std::size_t>(j - 1)]);
          Row->Set(3, m);
          Row->Set(4, V);
          Row->Set(5, Ok ? h : MissValue);
          Row->Set(6, Ok ? V - h : MissValue);
          Row->Set(7, Ok ? V + h : MissValue);
          D->Add(std::move(Row));
        }
      }
    }
    if (Manager.Output && Option(49)) {
      Manager.Output->WriteObject(C);
      Manager.Output->WriteObject(W);
    }
    if (Manager.Output && Option(42)) Manager.Output->WriteObject(*D);
    if (Option(50)) Manager.StoreObject(std::move(D));
    return;
  }
  // A refused C or W is still written under option 49, though no table of intervals is built.
  if (Manager.Output && Option(49)) {
    Manager.Output->WriteObject(C);
    Manager.Output->WriteObject(W);
  }
}
