/*
 * Fits least-squares regressions of one or more responses on the same regressors by sweeping a
 * symmetric matrix of sums of squares and products, and writes or stores the tables drawn from the
 * fit. The constructor saves the starting diagonals, prints the tables that need the unswept
 * matrix and then calls Compute. After that the swept matrix and Status are the shared state from
 * which coefficients, analysis of variance, hypothesis tests and predictions are read. Rows of
 * influence values are built only on demand, through NeedHatMatrix. The single-response tables
 * refer to the response selected by FResponse.
 */
#include "qxURegression.h"

#include <cmath>
#include <limits>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDiagonal.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxLMManager.h"
#include "qxNotifier.h"
#include "qxSweep.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Inside the computations a value that cannot be computed is a NaN (so that it spreads through
// every later step); it becomes MissValue when it is stored.
constexpr double qxURegNaN = std::numeric_limits<double>::quiet_NaN();

// The comparison is with MissValue alone. A NaN makes it false, so a NaN does not count as missing
// here and passes unchanged through qxURegIn.
bool qxURegMissing(double X) { return std::fabs(X - MissValue) < 1E-11; }
// The way out of the computations: NaN and both infinities become MissValue, so a division by zero
// earlier in a formula ends as a missing cell.
double qxURegOut(double X) { return std::isfinite(X) ? X : MissValue; }
double qxURegIn(double X) { return qxURegMissing(X) ? qxURegNaN : X; }

// Cuts by code points and not by bytes, so an accented letter is never split: "Área1" gives
// "Área", which is five bytes in UTF-8. Names of four characters or fewer are kept whole.
std::string qxURegFirstFour(const std::string& Name) {
  std::u32string U = Utf8Decode(Name);
  if (U.size() > 4) U.resize(4);
  return Utf8Encode(U);
}

// Size and Prec are narrowed to eight bits, so both must lie within 0..255.
std::unique_ptr<TqxNumeric> qxURegNum(const std::string& Name, const std::string& Label, int Size, int Prec) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Prec));
}

// Appends a row of values (stored as MissValue where not finite).
void qxURegAddRow(TqxMatrix& D, const std::string& Name, const std::vector<double>& Values) {
  // Values are matched to columns by position only, so the caller must list them in the order in
  // which the columns were added. The vector counts from 0 and the row from 1.
  auto Row = std::make_unique<TqxDFVec>(static_cast<int>(Values.size()));
  Row->Name = Name;
  for (std::size_t k = 0; k < Values.size(); ++k) Row->Set(static_cast<int>(k) + 1, qxURegOut(Values[k]));
  D.Add(std::move(Row));
}

// Two-sided 5 % Student quantile; NaN without degrees of freedom.
double qxURegT05(double DF) {
  // Written as a negated comparison so that a NaN DF is turned away as well as zero and negative
  // ones.
  if (!(DF > 0)) return qxURegNaN;
  std::uint16_t St = 0;
  return qxURegIn(TDistQuantile(0.05, DF, 1E-10, TqxTail::Upper, TqxSides::TwoSided, St));
}

// A T that could not be computed, for instance from a zero standard error, gives a NaN probability
// instead of reaching the distribution function.
double qxURegTProb(double T, double DF) {
  if (!std::isfinite(T) || !(DF > 0)) return qxURegNaN;
  std::uint16_t St = 0;
  return qxURegIn(TDistProb(T, DF, TqxSides::TwoSided, TqxTail::Upper, St));
}

// Either degrees of freedom being zero, as in a model without regressors or a fit without residual
// freedom, gives NaN.
double qxURegFProb(double F, double DF1, double DF2) {
  if (!std::isfinite(F) || !(DF1 > 0) || !(DF2 > 0)) return qxURegNaN;
  std::uint16_t St = 0;
  return qxURegIn(FDistProb(F, DF1, DF2, TqxTail::Upper, St));
}

std::unique_ptr<TqxSymmetric> qxURegCopySym(const TqxSymmetric& M) {
  std::unique_ptr<TqxMatrix> C = M.Copy(1);
  auto* S = dynamic_cast<TqxSymmetric*>(C.get());
  if (!S) throw EqxLinearModel("Cópia da matriz de somas de quadrados e produtos");
  // Ownership is released only after the cast has succeeded. On the throw above, C still owns the
  // copy and frees it.
  C.release();
  return std::unique_ptr<TqxSymmetric>(S);
}

}  // namespace

// ---- Construction and fit ---------------------------------------------------------------------

TqxUReg::TqxUReg(TqxLMManager& AManager, bool KeepCopy) : TqxLinearModel(AManager) {
  FIntercept = Option(1);
  PrepareRegression({18, 19, 58, 56, 57});

  // Index 1 of the matrix is the intercept, 2..RegressorCount + 1 are the regressors and the
  // responses follow. With 3 regressors, response 1 is at index 5. Every loop over pivots in this
  // class relies on this order.
  TqxSymmetric& M = Swept();
  const int Order = M.GetNRows();
  // Status holds -1 for a pivot that is swept, that is, in the model, and 1 for one that is not.
  // The matrix arrives with the intercept already swept, hence the -1 set for index 1.
  Status = std::make_unique<TqxLIVec>(Order);
  for (int i = 1; i <= Order; ++i) Status->SetInt(i, 1);
  Status->SetInt(1, -1);
  // Through the origin: unsweeping the intercept turns the corrected sums of squares and
  // products back into the uncorrected ones.
  if (!FIntercept) SweepPivot(M, 1, *Status, 0.0);
  // The copy is taken after the intercept has been settled and before any regressor is swept, so
  // RestoreEmptyModel returns to the right starting point for both kinds of model.
  if (KeepCopy) FUnswept = qxURegCopySym(M);

  // The diagonals must be saved now because Compute overwrites them. Entry i belongs to matrix
  // index i + 1, so regressor pivot d is read as entry d - 1 and response j as entry
  // RegressorCount + j.
  FCorrectedSS = std::make_unique<TqxDFVec>(RegressorCount + ResponseCount);
  for (int i = 1; i <= RegressorCount + ResponseCount; ++i) FCorrectedSS->Set(i, M.Get(i + 1, i + 1));
  // Each limit is relative to the regressor's own starting sum of squares, which makes it
  // independent of the unit of measure: a diagonal of 200 gives 2E-6. Entry 1 is not filled, and
  // Tolerance does not read it.
  Tolerances = std::make_unique<TqxDFVec>(RegressorCount + 1);
  for (int d = 2; d <= RegressorCount + 1; ++d) Tolerances->Set(d, 1E-8 * M.Get(d, d));

  // These three tables read the sums of squares and products themselves, so they must be written
  // before Compute replaces them by the inverse and the coefficients.
  if (Option(4)) WriteVariableStats();
  if (Option(5)) WriteVariableCorrelations();
  if (Option(7)) WriteCollinearity();
  Compute();
}

TqxUReg::~TqxUReg() = default;

// The cast also yields null when SSP is empty, so one test covers both an absent matrix and one of
// another type. The reference is valid only until SSP is replaced, as RestoreEmptyModel does.
TqxSymmetric& TqxUReg::Swept() const {
  auto* S = dynamic_cast<TqxSymmetric*>(SSP.get());
  if (!S) throw EqxLinearModel("Matriz de somas de quadrados e produtos não disponível");
  return *S;
}

double TqxUReg::Tolerance(int Pivot) const {
  return Pivot >= 2 && Pivot <= Tolerances->GetLen() ? Tolerances->Get(Pivot) : 0.0;
}

// Brings every regressor that can be swept into the model, in pivot order, and leaves (X'X)^-1 in
// the regressor block, the coefficients in the response rows and the residual sums of squares on
// the response diagonal.
void TqxUReg::Compute() {
  TqxSymmetric& M = Swept();
  const int Order = M.GetNRows();
  ResidualDF = ObsCount - InitialParams();
  SweptCount = InitialParams();
  M.SetMLab("Inversa, coeficientes e SQ Res");
  // Column 1 changes sign for the duration of the sweeps and is changed back below. Without both
  // steps the intercept, read later as M(q, 1), would have the wrong sign.
  for (int i = 2; i <= Order; ++i) M.Set(i, 1, -M.Get(i, 1));
  for (int d = 2; d <= RegressorCount + 1; ++d) {
    SweepPivot(M, d, *Status, Tolerance(d));
    // The sweep may decline a pivot, so Status decides whether a parameter is counted. With 20
    // observations, an intercept counted by InitialParams and 3 regressors of which one is
    // declined, SweptCount ends at 3 and ResidualDF at 17.
    if (Status->GetInt(d) == -1) {
      ++SweptCount;
      ResidualDF -= 1;
    }
  }
  // A regressor the sweep left out has no estimate: it is named before any table of the fit, in
  // the words the analyses of variance use for a column they cannot operate.
  WriteLeftOutRegressors([this](int d) { return PivotName(d); });
  // For a swept regressor Status is -1 and the sign is turned back. For one left out it is 1 and
  // the element stays as it is; SweptPivots keeps such a regressor out of the tables.
  for (int d = 2; d <= RegressorCount + 1; ++d) M.Set(d, 1, Status->GetInt(d) * M.Get(d, 1));
  for (int j = 1; j <= ResponseCount; ++j) {
    const int q = RegressorCount + 1 + j;
    M.Set(q, 1, -M.Get(q, 1));
  }
  FResidualMS = std::make_unique<TqxDFVec>(ResponseCount);
  UpdateResidualMS();
  // A separate copy of the full model's mean squares, because UpdateResidualMS overwrites
  // FResidualMS whenever the model changes.
  FFullResidualMS = std::make_unique<TqxDFVec>(ResponseCount);
  for (int j = 1; j <= ResponseCount; ++j) FFullResidualMS->Set(j, FResidualMS->Get(j));
  M.SetName("Variaveis");
  if (Manager.Output && Option(6)) Manager.Output->WriteObject(M);
  if (Option(11)) WriteCoefficientCorrelations();
  // MatC and the leverages (a row per observation) wait for a result that needs them.
  FHatBuilt = false;
  FMatC.reset();
  FLeverages.reset();
  FInfluenceSums.reset();
}

// Builds the influence matrix on the first request and reuses it until Compute clears the flag.
// The method is const for its callers, yet that first call writes members through the cast.
const TqxUReg& TqxUReg::NeedHatMatrix() const {
  if (!FHatBuilt) const_cast<TqxUReg*>(this)->BuildHatMatrix();
  return *this;
}

// With a total of 1000 the limit is 1E-10, so a swept element of 5E-11 or of -2E-12 is returned as
// exactly 0. The tables then show F as missing instead of a huge ratio of rounding errors.
double TqxUReg::ResidualSS(int j) const {
  const int q = RegressorCount + 1 + j;
  const double R = Swept().Get(q, q);
  // The swept element is the total less the part explained, so it carries the rounding of the
  // total: a value within that rounding (or below 0) is an exact fit.
  return R > 1E-13 * FCorrectedSS->Get(RegressorCount + j) ? R : 0.0;
}

void TqxUReg::UpdateResidualMS() {
  for (int j = 1; j <= ResponseCount; ++j)
    FResidualMS->Set(j, ResidualDF > 0 ? qxURegOut(ResidualSS(j) / ResidualDF) : MissValue);
}

void TqxUReg::RestoreEmptyModel() {
  if (!FUnswept) throw EqxLinearModel("Cópia da matriz de somas de quadrados e produtos não disponível");
  // The saved copy is copied again, so the model can be restored any number of times. The old
  // matrix is freed here, and references taken from Swept() before this call must not be used
  // afterwards.
  SSP = qxURegCopySym(*FUnswept);
  // Only regressor pivots are reset. Index 1 keeps its status, since the copy was made with the
  // intercept already in or out.
  for (int d = 2; d <= RegressorCount + 1; ++d) Status->SetInt(d, 1);
  SweptCount = InitialParams();
  ResidualDF = ObsCount - InitialParams();
  UpdateResidualMS();
}

bool TqxUReg::IsSwept(int Pivot) const {
  return Pivot >= 1 && Pivot <= Status->GetLen() && Status->GetInt(Pivot) == -1;
}

// The ascending order matters: position a in this list is also column a of MatC and entry a of the
// influence sums. Responses are outside the loop, and the intercept appears only when it is in the
// model.
std::vector<int> TqxUReg::SweptPivots() const {
  std::vector<int> P;
  for (int d = 1; d <= RegressorCount + 1; ++d)
    if (IsSwept(d)) P.push_back(d);
  return P;
}

std::string TqxUReg::PivotName(int Pivot) const { return Swept().GetColName(Pivot); }

double TqxUReg::RSS() const { return ResidualSS(FResponse); }

double TqxUReg::SST() const { return FCorrectedSS->Get(RegressorCount + FResponse); }

// The stored MissValue comes back as NaN, so standard errors and F ratios built on it turn out
// missing without tests of their own.
double TqxUReg::ResidualMS() const { return qxURegIn(FResidualMS->Get(FResponse)); }

// Tests every regressor and every response, not just the selected ones, so a row that lacks one
// response is out of the fit for all of them. The same holds for a regressor that was not swept.
bool TqxUReg::InFit(int Row) const {
  const TqxGeneral& X = *ModelMatrix;
  const int NC = X.GetNCols();
  const int Last = Weighted ? NC - 1 : NC;
  for (int c = 2; c <= Last; ++c)
    if (qxURegMissing(X.Get(Row, c))) return false;
  // The weight is the last column of the matrix. A missing, zero or negative weight excludes the
  // row, so code running after this test can divide by the weight and take its root.
  if (Weighted) {
    const double W = X.Get(Row, NC);
    if (qxURegMissing(W) || !(W > 0)) return false;
  }
  return true;
}

// Only the regressors in the model are needed. A row with a missing response or an unusable weight
// therefore still gets a prediction, though it is not in the fit.
double TqxUReg::FittedValue(int Row) const {
  const TqxSymmetric& M = Swept();
  const int q = ResponseRow();
  long double F = 0;
  for (int d : SweptPivots()) {
    const double X = ModelMatrix->Get(Row, d);
    if (qxURegMissing(X)) return qxURegNaN;
    F += static_cast<long double>(M.Get(q, d)) * X;
  }
  return static_cast<double>(F);
}

void TqxUReg::WriteStepTitle(const std::string& Text) const {
  if (!Manager.Output) return;
  Manager.Output->BeginText();
  Manager.Output->WriteCenteredTitle(3, Text);
  Manager.Output->EndText();
}

void TqxUReg::WriteHelpLink(const std::string& Text, const std::string& Page) const {
  if (Manager.Output) Manager.Output->WriteLink(Text, Manager.HelpFolder + Page);
}

// ---- Tables of the fit ------------------------------------------------------------------------

void TqxUReg::WriteCoefficients() {
  const TqxSymmetric& M = Swept();
  const int q = ResponseRow();
  const double S2 = ResidualMS();
  const double T05 = qxURegT05(ResidualDF);
  const double SSy = SST();

  auto D = std::make_unique<TqxDataSet>("Coefic");
  D->SetMLab("Estimativas dos parâmetros, testes e intervalos de confiança para " + M.GetRowName(q));
  D->SetIdentVar("Parametro");
  D->AppendCol(qxURegNum("Estimativa", "Valor estimado dos parâmetros de regressão", 12, 7));
  D->AppendCol(qxURegNum("ErrPadrao", "Erro padrão da estimativa", 12, 7));
  D->AppendCol(qxURegNum("T", "Valor observado da estatística T", 10, 5));
  D->AppendCol(qxURegNum("p", "Probabilidade de ocorrer um valor maior que T observado", 10, 5));
  D->AppendCol(qxURegNum("Inf95", "Extremo inferior intervalo de confiança", 12, 7));
  D->AppendCol(qxURegNum("Sup95", "Extremo superior intervalo de confiança", 12, 7));
  D->AppendCol(qxURegNum("EstPadr", "Estimativa Padronizada", 12, 7));
  D->AppendCol(qxURegNum("VIF", "Fator de inflacionamento da variância", 12, 7));
  D->AppendCol(qxURegNum("Toler", "Tolerância", 12, 7));
  for (int i : SweptPivots()) {
    const double B = M.Get(q, i);
    // The standard error is the root of S2 times the diagonal of the inverse. With S2 = 4 and a
    // diagonal of 0.25 it is 1, and an estimate of 3 has T = 3. A zero or NaN error leaves T and p
    // missing.
    const double SE = std::sqrt(S2 * M.Get(i, i));
    const double T = SE > 0 ? B / SE : qxURegNaN;
    double Std = qxURegNaN, VIF = qxURegNaN, Tol = qxURegNaN;
    // The intercept has no standardized estimate, VIF or tolerance, so its three cells stay
    // missing.
    if (i > 1) {
      const double SSi = FCorrectedSS->Get(i - 1);
      // The slope in units of root sums of squares: B = 2 with sums 25 for the regressor and 400
      // for the response gives 2 * 5 / 20 = 0.5.
      Std = B * std::sqrt(SSi / SSy);
      // The diagonal of the current (X'X)^-1: the sum of the squared influence column of the
      // full fit, and still right after a selection method has changed the model.
      VIF = SSi * M.Get(i, i);
      // The reciprocal of VIF: a starting sum of 50 and an inverse diagonal of 0.1 give VIF 5 and
      // tolerance 0.2.
      Tol = VIF != 0 ? 1 / VIF : qxURegNaN;
    }
    qxURegAddRow(*D, M.GetColName(i), {B, SE, T, qxURegTProb(T, ResidualDF), B - SE * T05, B + SE * T05, Std, VIF, Tol});
  }
  if (Manager.Output && Option(8)) {
    Manager.Output->WriteObject(*D);
    WriteHelpLink("Veja mais detalhes sobre Coeficientes do Modelo", "Ajuda\\Modelos_Lineares\\Coeficientes.htm");
  }
  // Storing comes after printing because the move gives the table away and D is empty from then
  // on.
  if (Option(9)) Manager.StoreObject(std::move(D));
}

// The order of the three values must match the columns named in WriteAnovaTable. For the adjusted
// coefficient, R2 = 0.91 with N0 = 20 and 18 residual degrees of freedom gives 1 - 0.09 * 20 / 18
// = 0.9.
std::vector<double> TqxUReg::AuxiliaryStats() const {
  const double R2 = 1 - RSS() / SST();
  const double N0 = ObsCount - InitialParams();
  return {qxURegOut(std::sqrt(ResidualMS())), qxURegOut(R2),
          qxURegOut(ResidualDF > 0 ? 1 - (1 - R2) * N0 / ResidualDF : qxURegNaN)};
}

void TqxUReg::WriteAnovaTable(bool Complete) {
  const TqxSymmetric& M = Swept();
  const int q = ResponseRow();
  const double RSSq = RSS(), SSTq = SST(), S2 = ResidualMS();
  auto D = std::make_unique<TqxDataSet>("Quadro");
  D->SetMLab("Quadro da Análise da Variação para " + M.GetRowName(q));
  D->SetIdentVar("Fontes");
  D->SetPrintColDescs(Complete);
  D->AppendCol(qxURegNum("GL", "Graus de liberdade", 6, 5));
  D->AppendCol(qxURegNum("SQ", "Soma de quadrados", 15, 8));
  D->AppendCol(qxURegNum("QM", "Quadrado Médio", 15, 8));
  D->AppendCol(qxURegNum("F", "Valor observado da estatística F", 12, 7));
  D->AppendCol(qxURegNum("p", "Probabilidade de ocorrer um valor maior que F observado", 11, 4));
  const double GL = SweptCount - InitialParams();
  // The regression sum is found by difference. With a total of 100, a residual of 40 on 20 degrees
  // of freedom and 2 regressors: SQ = 60, QM = 30, S2 = 2 and F = 15.
  const double SQ = SSTq - RSSq;
  // A model without regressors has GL = 0; the NaN then spreads to F and p, and the row is still
  // written with its zero degrees of freedom.
  const double QM = GL > 0 ? SQ / GL : qxURegNaN;
  const double F = S2 > 0 ? QM / S2 : qxURegNaN;
  qxURegAddRow(*D, "Regressão", {GL, SQ, QM, F, qxURegFProb(F, GL, ResidualDF)});
  qxURegAddRow(*D, "Resíduo", {ResidualDF, RSSq, ResidualDF > 0 ? RSSq / ResidualDF : qxURegNaN, qxURegNaN, qxURegNaN});
  qxURegAddRow(*D, "Total", {static_cast<double>(ObsCount - InitialParams()), SSTq, qxURegNaN, qxURegNaN, qxURegNaN});
  if (Manager.Output && Option(12)) {
    Manager.Output->WriteObject(*D);
    WriteHelpLink("Veja mais detalhes sobre o Quadro da Análise", "Ajuda\\Modelos_Lineares\\Quadro da Analise.htm");
    TqxGeneral Estat(0, 3);
    Estat.SetName("Estat");
    Estat.SetMLab("Estatísticas Auxiliares");
    Estat.SetColNames({"DesvPadr", "CoefDet", "CDetAjust"});
    Estat.SetColWidth(10);
    Estat.SetPrecision(5);
    qxURegAddRow(Estat, "Valor", AuxiliaryStats());
    Manager.Output->WriteObject(Estat);
  }
  if (Option(13)) Manager.StoreObject(std::move(D));
}

void TqxUReg::WriteVariableStats() {
  if (!Manager.Output) return;
  const TqxSymmetric& M = Swept();
  const int N = RegressorCount + ResponseCount;
  TqxGeneral V(0, 4);
  V.SetName("Variaveis");
  V.SetMLab("Estatísticas para as variáveis do modelo");
  V.SetColNames({"Media", "SQCorrig", "Variancia", "DesvPadr"});
  V.SetPrecision(7);
  for (int i = 1; i <= N; ++i) {
    const double SS = M.Get(i + 1, i + 1);
    // The divisor is the sum of the weights less 1, not the number of rows less 1. When it is 0
    // the variance and the standard deviation are missing.
    const double Var = SumWeights - 1 != 0 ? SS / (SumWeights - 1) : qxURegNaN;
    // Through the origin column 1 holds the sums.
    const double Mean = FIntercept ? M.Get(i + 1, 1) : M.Get(i + 1, 1) / SumWeights;
    qxURegAddRow(V, M.GetColName(i + 1), {Mean, SS, Var, Var >= 0 ? std::sqrt(Var) : qxURegNaN});
  }
  Manager.Output->WriteObject(V);
}

void TqxUReg::WriteVariableCorrelations() {
  if (!Manager.Output) return;
  const TqxSymmetric& M = Swept();
  // Takes in the regressors and the first response only; further responses are not in this table.
  const int N = RegressorCount + 1;
  TqxSymmetric C(N);
  C.SetName("Variaveis");
  C.SetMLab("Correlações entre as variáveis do modelo");
  C.SetColWidth(9);
  C.SetPrecision(5);
  std::vector<std::string> Names;
  for (int a = 1; a <= N; ++a) {
    Names.push_back(M.GetColName(a + 1));
    for (int b = 1; b <= a; ++b) C.Set(a, b, M.Get(a + 1, b + 1));
  }
  C.SetColNames(Names);
  for (int a = 1; a <= N; ++a) C.SetRowName(a, Names[static_cast<std::size_t>(a - 1)]);
  C.CovToCorr();
  Manager.Output->WriteObject(C);
}

void TqxUReg::WriteCoefficientCorrelations() {
  if (!Manager.Output) return;
  const TqxSymmetric& M = Swept();
  // The covariances of the estimates are proportional to this block of the inverse. The factor S2
  // cancels in a correlation, so it is not applied. Pivots left out are skipped, since their
  // elements are not part of the inverse.
  const std::vector<int> P = SweptPivots();
  const int N = static_cast<int>(P.size());
  TqxSymmetric C(N);
  C.SetName("Variaveis");
  C.SetMLab("Correlações entre os coeficientes");
  C.SetColWidth(12);
  C.SetPrecision(5);
  std::vector<std::string> Names;
  for (int a = 1; a <= N; ++a) {
    Names.push_back(M.GetColName(P[static_cast<std::size_t>(a - 1)]));
    for (int b = 1; b <= a; ++b) C.Set(a, b, M.Get(P[static_cast<std::size_t>(a - 1)], P[static_cast<std::size_t>(b - 1)]));
  }
  if (N > 0) C.SetColNames(Names);
  for (int a = 1; a <= N; ++a) C.SetRowName(a, Names[static_cast<std::size_t>(a - 1)]);
  C.CovToCorr();
  Manager.Output->WriteObject(C);
}

std::unique_ptr<TqxGeneral> TqxUReg::CollinearityTable() const {
  const TqxSymmetric& M = Swept();
  // The intercept's column takes part only in a model that has one.
  const int First = FIntercept ? 1 : 2;
  // One column per regressor, plus one for the intercept when there is one. A model through the
  // origin without regressors gives m = 0 and no table.
  const int m = RegressorCount + 2 - First;
  if (m < 1) return nullptr;
  TqxSymmetric A(m);
  for (int a = 1; a <= m; ++a)
    for (int b = 1; b <= a; ++b) A.Set(a, b, M.Get(a + First - 1, b + First - 1));
  if (FIntercept) {
    // Unsweeping the intercept undoes the centring: A becomes X'X.
    TqxLIVec St(m);
    // The local status vector describes A alone and marks its first index as swept, so that the
    // sweep reverses it. M and the member Status are untouched, and Compute still finds its
    // starting matrix.
    for (int a = 1; a <= m; ++a) St.SetInt(a, 1);
    St.SetInt(1, -1);
    SweepPivot(A, 1, St, 1E-9);
  }
  // Scaling to a unit diagonal removes the units of measure, and the eigenvalues then add up to m.
  // Two columns with a scaled product of 0.8 give 1.8 and 0.2, and the second condition index is
  // sqrt(1.8 / 0.2) = 3.
  TqxGeneral R(m, m);
  for (int a = 1; a <= m; ++a)
    for (int b = 1; b <= m; ++b) R.Set(a, b, A.Get(a, b) / std::sqrt(A.Get(a, a) * A.Get(b, b)));
  std::unique_ptr<TqxDiagonal> Values;
  int Rank = 0;
  std::int16_t Err = 0;
  // R is the scaled matrix before this call and is read as the matrix of eigenvectors after it,
  // one per column.
  R.Eigen(Values, true, Rank, true, 1E-9, Err);
  if (Err != 0 || !Values) return nullptr;
  std::vector<double> L(static_cast<std::size_t>(m) + 1);
  for (int r = 1; r <= m; ++r) L[static_cast<std::size_t>(r)] = Values->Get(r, r);
  // phi(q, r) = V(q, r)^2 / lambda_r, shared out over r.
  std::vector<double> Phi(static_cast<std::size_t>(m * m)), Sum(static_cast<std::size_t>(m), 0.0);
  for (int q = 1; q <= m; ++q)
    for (int r = 1; r <= m; ++r) {
      const double V = R.Get(q, r);
      const double F = V * V / L[static_cast<std::size_t>(r)];
      Phi[static_cast<std::size_t>((q - 1) * m + r - 1)] = F;
      Sum[static_cast<std::size_t>(q - 1)] += F;
    }
  auto Num = std::make_unique<TqxGeneral>(0, m + 2);
  Num->SetName("Num");
  Num->SetMLab("Diagnóstico de Colinearidade");
  std::vector<std::string> Names{"Autovalor", "IndCond"};
  for (int q = 1; q <= m; ++q) Names.push_back(M.GetColName(q + First - 1));
  Num->SetColNames(Names);
  for (int r = 1; r <= m; ++r) {
    // The index divides by L[1], so the eigenvalues must come with the largest first.
    std::vector<double> Row{L[static_cast<std::size_t>(r)], std::sqrt(L[1] / L[static_cast<std::size_t>(r)])};
    // Each phi is divided by its parameter's total, so the proportions of one parameter add up to
    // 1 down the rows. Two high proportions in the row of a small eigenvalue point to the
    // parameters involved.
    for (int q = 1; q <= m; ++q)
      Row.push_back(Phi[static_cast<std::size_t>((q - 1) * m + r - 1)] / Sum[static_cast<std::size_t>(q - 1)]);
    qxURegAddRow(*Num, std::to_string(r), Row);
  }
  return Num;
}

void TqxUReg::WriteCollinearity() {
  // The table is kept in the member even when there is no output to print it to. It is null when
  // the eigenvalues could not be found.
  FCollinearity = CollinearityTable();
  if (!FCollinearity || !Manager.Output) return;
  Manager.Output->WriteObject(*FCollinearity);
  WriteHelpLink("Veja mais detalhes sobre Colinearidade", "Ajuda\\Modelos_Lineares\\Colinearidade");
}

// Each row of C is one linear combination of the parameters, with a column for every pivot
// 1..RegressorCount + 1, estimated or not. A wrong shape or a nonzero entry on a parameter outside
// the model shows a message and returns null.
std::unique_ptr<TqxDataSet> TqxUReg::TestHypothesis(const TqxMatrix& C) {
  const TqxSymmetric& M = Swept();
  const int K1 = RegressorCount + 1;
  bool Fits = C.GetNCols() == K1 && C.GetNRows() > 0;
  // A column that C uses must belong to an estimated parameter.
  for (int e = 1; e <= K1 && Fits; ++e)
    for (int i = 1; i <= C.GetNRows() && Fits; ++i)
      if (C.Get(i, e) != 0 && !IsSwept(e)) Fits = false;
  if (!Fits) {
    GetNotifier().info(URegBadHypothesisMessage);
    return nullptr;
  }
  const int q = ResponseRow();
  const int H = C.GetNRows();
  const std::vector<int> P = SweptPivots();
  std::vector<double> Cb(static_cast<std::size_t>(H), 0.0);
  // S becomes C (X'X)^-1 C', and Cb the estimated value of each combination. Only one triangle is
  // computed and then mirrored.
  TqxGeneral S(H, H);
  for (int i = 1; i <= H; ++i) {
    long double Sum = 0;
    for (int e : P) Sum += static_cast<long double>(C.Get(i, e)) * M.Get(q, e);
    Cb[static_cast<std::size_t>(i - 1)] = static_cast<double>(Sum);
    for (int l = 1; l <= i; ++l) {
      long double V = 0;
      for (int e : P)
        for (int f : P) V += static_cast<long double>(C.Get(i, e)) * M.Get(e, f) * C.Get(l, f);
      S.Set(i, l, static_cast<double>(V));
      S.Set(l, i, static_cast<double>(V));
    }
  }
  // The diagonal is saved first because the inversion below overwrites S, and the tests of the
  // single rows need the original values.
  std::vector<double> Diag(static_cast<std::size_t>(H));
  for (int i = 1; i <= H; ++i) Diag[static_cast<std::size_t>(i - 1)] = S.Get(i, i);
  const double S2 = ResidualMS();

  auto D = std::make_unique<TqxDataSet>("Quadro");
  D->SetMLab("Quadro da Análise da Variação - Hipóteses Lineares - para " + M.GetRowName(q));
  D->SetIdentVar("Fontes");
  D->AppendCol(qxURegNum("GL", "Graus de liberdade", 6, 5));
  D->AppendCol(qxURegNum("SQ", "Soma de quadrados", 15, 8));
  D->AppendCol(qxURegNum("QM", "Quadrado Médio", 15, 8));
  D->AppendCol(qxURegNum("F", "Valor observado da estatística F", 12, 7));
  D->AppendCol(qxURegNum("p", "Probabilidade de ocorrer um valor maior que F observado", 11, 4));
  // With one row the joint test would equal the single one, so it is left out.
  if (H > 1) {
    std::int16_t Err = 0;
    S.Inv(Err, 1E-8);
    double SQ = qxURegNaN;
    // If the inversion fails, as linearly dependent rows of C can cause, SQ stays NaN. The joint
    // row is then written as missing, while each hypothesis is still tested by itself.
    if (Err == 0) {
      long double Q = 0;
      for (int i = 1; i <= H; ++i)
        for (int l = 1; l <= H; ++l)
          Q += static_cast<long double>(Cb[static_cast<std::size_t>(i - 1)]) * S.Get(i, l) * Cb[static_cast<std::size_t>(l - 1)];
      SQ = static_cast<double>(Q);
    }
    const double QM = SQ / H, F = S2 > 0 ? QM / S2 : qxURegNaN;
    qxURegAddRow(*D, "HipGlobal", {static_cast<double>(H), SQ, QM, F, qxURegFProb(F, H, ResidualDF)});
  }
  for (int i = 1; i <= H; ++i) {
    const double Cbi = Cb[static_cast<std::size_t>(i - 1)], Di = Diag[static_cast<std::size_t>(i - 1)];
    // For one row this is the square of the t statistic once divided by S2: a value of 3 with
    // diagonal 0.25 gives SQ = 36, and with S2 = 4, F = 9.
    const double SQ = Di > 0 ? Cbi * Cbi / Di : qxURegNaN;
    const double F = S2 > 0 ? SQ / S2 : qxURegNaN;
    qxURegAddRow(*D, C.GetRowName(i), {1.0, SQ, SQ, F, qxURegFProb(F, 1, ResidualDF)});
  }
  if (Manager.Output) {
    Manager.Output->WriteObject(C);
    Manager.Output->WriteObject(*D);
    WriteHelpLink("Veja mais detalhes sobre este Hipóteses Lineares", "Ajuda\\Modelos_Lineares\\Hipoteses Lineares.htm");
  }
  return D;
}

// ---- Residuals and influence ------------------------------------------------------------------

void TqxUReg::BuildHatMatrix() {
  const TqxSymmetric& M = Swept();
  // Row i here must be the same observation as row i of the matrix that InFit reads, because the
  // test and the values are combined by row number.
  const TqxGeneral& X = ModelRows();
  const std::vector<int> P = SweptPivots();
  const std::size_t p = P.size();
  // (X'X)^-1 of the swept parameters as a dense block.
  std::vector<double> V(p * p);
  for (std::size_t a = 0; a < p; ++a)
    for (std::size_t b = 0; b < p; ++b) V[a * p + b] = M.Get(P[a], P[b]);
  FMatC = std::make_unique<TqxGeneral>(0, static_cast<int>(p));
  FMatC->SetName("MatC");
  std::vector<std::string> Names;
  for (int d : P) Names.push_back(M.GetColName(d));
  if (p > 0) FMatC->SetColNames(Names);
  FInfluenceSums = std::make_unique<TqxDFVec>(static_cast<int>(p));
  FLeverages = std::make_unique<TqxDFVec>(0);
  std::vector<long double> Sums(p, 0.0L);
  std::vector<double> x(p), c(p);
  const int NC = X.GetNCols();
  for (int i = 1; i <= X.GetNRows(); ++i) {
    // Rows outside the fit add nothing, so MatC and the leverages are numbered by fitted
    // observation and not by data row. Readers must keep a counter of their own, as
    // BuildObservationSet does.
    if (!InFit(i)) continue;
    // The root of the weight enters once in c and once in H, so the leverage carries the full
    // weight. With one parameter, V = 0.1, x = 1 and weight 4: c = 0.2 and H = 2 * 0.2 * 1 = 0.4.
    const double F = Weighted ? std::sqrt(X.Get(i, NC)) : 1.0;
    for (std::size_t a = 0; a < p; ++a) x[a] = X.Get(i, P[a]);
    auto Row = std::make_unique<TqxDFVec>(static_cast<int>(p));
    long double H = 0;
    for (std::size_t d = 0; d < p; ++d) {
      long double S = 0;
      for (std::size_t f = 0; f < p; ++f) S += static_cast<long double>(V[f * p + d]) * x[f];
      c[d] = static_cast<double>(S * F);
      Row->Set(static_cast<int>(d) + 1, c[d]);
      Sums[d] += static_cast<long double>(c[d]) * c[d];
      H += static_cast<long double>(F) * c[d] * x[d];
    }
    FMatC->Add(std::move(Row));
    FLeverages->Append(static_cast<double>(H));
  }
  for (std::size_t d = 0; d < p; ++d) FInfluenceSums->Set(static_cast<int>(d) + 1, static_cast<double>(Sums[d]));
  // Set last, so that an exception during the build leaves the flag false and the next request
  // starts again.
  FHatBuilt = true;
}

std::unique_ptr<TqxGeneral> TqxUReg::InfluenceCriteria(bool Full) const {
  const double p = SweptCount, n = ObsCount;
  auto C = std::make_unique<TqxGeneral>(0, 2);
  C->SetName("Estatisticas");
  C->SetMLab("Critérios para localização de observações influentes");
  C->SetColNames({"LimInf", "LimSup"});
  C->SetPrecision(5);
  if (!Full) {
    // The short form divides by n and the full form below by n - p. With p = 4 and n = 40 the
    // limits are 0.632 and 0.667. BuildObservationSet makes the same choice when it marks rows, so
    // the two must be changed together.
    const double DF = 2 * std::sqrt(p / n);
    qxURegAddRow(*C, "RSExt", {-2, 2});
    qxURegAddRow(*C, "DFitS", {-DF, DF});
    qxURegAddRow(*C, "DiagH", {qxURegNaN, 2 * p / n});
    return C;
  }
  double Cook = qxURegNaN;
  if (p > 0 && ResidualDF > 0) {
    std::uint16_t St = 0;
    // Cook's distance is compared with the median of the F distribution with p and ResidualDF
    // degrees of freedom.
    Cook = qxURegIn(FDistQuantile(0.5, p, ResidualDF, 1E-10, TqxTail::Upper, St));
  }
  // When n equals p this is infinite, and both limits are stored as missing.
  const double DF = 2 * std::sqrt(p / (n - p));
  qxURegAddRow(*C, "RSInt", {-2, 2});
  qxURegAddRow(*C, "RSExt", {-2, 2});
  qxURegAddRow(*C, "DCook", {qxURegNaN, Cook});
  qxURegAddRow(*C, "DCookM", {-2, 2});
  qxURegAddRow(*C, "DFitS", {-DF, DF});
  qxURegAddRow(*C, "RazCov", {1 - 3 * p / n, 1 + 3 * p / n});
  qxURegAddRow(*C, "DiagH", {qxURegNaN, 2 * p / n});
  qxURegAddRow(*C, "AndPreg", {1 - 2 * (p + 1) / n, qxURegNaN});
  qxURegAddRow(*C, "DFBetaS", {qxURegNaN, std::sqrt(4 / n)});
  return C;
}

std::unique_ptr<TqxDataSet> TqxUReg::BuildObservationSet(bool Full) {
  // Must come before the loop, which reads the leverages, the influence sums and the rows of MatC.
  NeedHatMatrix();
  const TqxSymmetric& M = Swept();
  const TqxGeneral& X = ModelRows();
  const int k = RegressorCount, q = ResponseRow(), NC = X.GetNCols();
  const std::string Resp = M.GetRowName(q);
  const std::string Prefix = qxURegFirstFour(Resp);
  const std::vector<int> P = SweptPivots();
  const std::size_t p = P.size();
  const double n = ObsCount, nu = ResidualDF, S2 = ResidualMS(), T05 = qxURegT05(nu);
  const double pp = SweptCount;

  auto D = std::make_unique<TqxDataSet>(Prefix + (Full ? "Infl" : "Pred"));
  D->SetMLab("Valores observados, resíduos e medidas de influência para " + Resp);
  D->AppendCol(CloneColumn(*Data->GetCol(ResponseCols.at(static_cast<std::size_t>(FResponse - 1)))));
  for (int d = 2; d <= k + 1; ++d) D->AppendCol(qxURegNum(X.GetColName(d), "", 12, 7));
  // Statistic columns by number (1..18); the prediction set has 1-4, 8 and 9.
  struct TStatCol {
    int No;
    const char* Name;
    const char* Label;
    int Size, Prec;
  };
  // The number of each entry is its index in Stat below. The order of the table is the order of
  // the columns.
  static const TStatCol Cols[] = {
      {1, "Estim", "Valor estimado", 12, 7},
      {2, "DiagH", "Diagonal da matriz H", 9, 4},
      {3, "Residuo", "Residuo", 12, 7},
      {4, "ResPond", "Resíduo Ponderado", 12, 7},
      {5, "EPEstim", "Erro padrão do valor estimado", 12, 7},
      {6, "EPResid", "Erro padrão do resíduo", 12, 7},
      {7, "RSInt", "Resíduo estudentizado internamente", 9, 4},
      {8, "RSExt", "Resíduo estudentizado externamente", 9, 4},
      {9, "DFitS", "Efeito no ajustamento (padronizado)", 9, 4},
      {10, "DCook", "Distância de Cook", 9, 4},
      {11, "DCookM", "Distância de Cook modificada", 9, 4},
      {12, "DMahalan", "Distância de Mahalanobis", 9, 4},
      {13, "RazCov", "Razão de covariâncias", 9, 4},
      {14, "MInf95", "Extremo inferior intervalo de confiança (média)", 12, 7},
      {15, "MSup95", "Extremo superior intervalo de confiança (média)", 12, 7},
      {16, "PredI95", "Extremo inferior intervalo de confiança (predição)", 12, 7},
      {17, "PredS95", "Extremo superior intervalo de confiança (predição)", 12, 7},
      {18, "AndPreg", "Estatística de Andrews e Pregibon", 9, 4},
  };
  // Collects the statistics that received a column. Each row is filled from this same list, which
  // keeps values and columns aligned.
  std::vector<int> Used;
  for (const TStatCol& C : Cols) {
    if (C.No == 4 && !Weighted) continue;
    if (!Full && !(C.No <= 4 || C.No == 8 || C.No == 9)) continue;
    Used.push_back(C.No);
    D->AppendCol(qxURegNum(C.Name, C.Label, C.Size, C.Prec));
  }
  if (Full)
    for (int d : P) {
      const std::string Name = M.GetColName(d);
      D->AppendCol(qxURegNum(Name + "B", "Efeito no ajust. do coef. de " + Name, 7, 4));
    }
  // The levels are stored by position from 0, so their order must agree with Kind: 0 for Ok, 1 for
  // DI and 2 for INV.
  auto Type = std::make_unique<TqxQualitative>("TipoObs", "Tipo de observação: DI - Disc ou influente, INV - Inválida", 4);
  Type->AddLevel("Ok");
  Type->AddLevel("DI");
  Type->AddLevel("INV");
  D->AppendCol(std::move(Type));

  // The partial-residual and component-plus-residual sets and the plot limits.
  if (Full) {
    FParRes = std::make_unique<TqxDataSet>(Prefix + "ParRes");
    FParRes->SetMLab("Resíduos parciais para " + Resp);
    FCpRes = std::make_unique<TqxDataSet>(Prefix + "CpRes");
    FCpRes->SetMLab("Componente mais resíduo para " + Resp);
    std::vector<std::string> LimitNames;
    for (int d = 2; d <= k + 1; ++d) {
      const std::string x = X.GetColName(d);
      FParRes->AppendCol(qxURegNum(x, "Residuos parciais para " + x, 12, 7));
      FParRes->AppendCol(qxURegNum(Resp + "#" + x, "Resíduos ajustamento para preditoras exceto " + x, 12, 7));
      FCpRes->AppendCol(qxURegNum(x, "", 12, 7));
      FCpRes->AppendCol(qxURegNum(x + "#CR", "Componente + Residuo para " + x, 12, 7));
      LimitNames.push_back(x);
    }
    // Per regressor, rows 1 and 2 hold the least and greatest x, and rows 3 and 4 those of its
    // partial residual. Rows 5 to 8 are rows 1 to 4 times the coefficient.
    FPlotLimits = std::make_unique<TqxGeneral>(8, k);
    if (k > 0) FPlotLimits->SetColNames(LimitNames);
    // Starting the minima very high and the maxima very low lets the first fitted row replace
    // them.
    for (int d = 1; d <= k; ++d) {
      FPlotLimits->Set(1, d, 1.7E308);
      FPlotLimits->Set(2, d, -1.7E308);
      FPlotLimits->Set(3, d, 1.7E308);
      FPlotLimits->Set(4, d, -1.7E308);
    }
  }
  // Parameter position of each regressor pivot (-1 when aliased).
  std::vector<int> ParamOf(static_cast<std::size_t>(k) + 2, -1);
  for (std::size_t a = 0; a < p; ++a) ParamOf[static_cast<std::size_t>(P[a])] = static_cast<int>(a);

  int Obs = 0;
  for (int i = 1; i <= X.GetNRows(); ++i) {
    const double y = qxURegIn(X.Get(i, k + 1 + FResponse));
    const double Fit = FittedValue(i);
    const bool In = InFit(i);
    std::vector<double> Row{y};
    for (int d = 2; d <= k + 1; ++d) Row.push_back(qxURegIn(X.Get(i, d)));
    double Stat[19];
    for (double& S : Stat) S = qxURegNaN;
    Stat[1] = Fit;
    double e = qxURegNaN, h = qxURegNaN, tStar = qxURegNaN, Ratio = qxURegNaN;
    const TqxDFVec* C = nullptr;
    int Kind = 2;  // "INV"
    if (In) {
      // Advances only on rows in the fit, in step with the rows that BuildHatMatrix stored.
      ++Obs;
      h = FLeverages->Get(Obs);
      C = FMatC->GetRow(Obs);
      const double w = Weighted ? X.Get(i, NC) : 1.0;
      const double Res = y - Fit;
      e = Res * std::sqrt(w);
      Ratio = h / (1 - h);
      const double EPResid = std::sqrt(S2 * (1 - h));
      const double r = e / EPResid;
      // The residual variance with this observation removed, found without a new fit. With nu =
      // 10, S2 = 4, e = 3 and h = 0.1 it is 40/9 - 9/8.1 = 3.33, and tStar = 3 / sqrt(0.9 * 3.33)
      // = 1.73. One residual degree of freedom gives NaN.
      const double S2i = nu * S2 / (nu - 1) - e * e / ((nu - 1) * (1 - h));
      tStar = e / std::sqrt((1 - h) * S2i);
      Stat[2] = h;
      Stat[3] = Res;
      Stat[4] = e;
      // Since h already contains the weight, it is divided out again to give the error of the
      // fitted mean itself.
      Stat[5] = std::sqrt(h * S2 / w);
      Stat[6] = EPResid;
      Stat[7] = r;
      Stat[8] = tStar;
      Stat[9] = tStar * std::sqrt(Ratio);
      Stat[10] = r * r * Ratio / pp;
      Stat[11] = tStar * std::sqrt(Ratio * (nu / pp));
      Stat[12] = (h - 1 / n) / (1 - h) * n * (n - 2) / (n - 1);
      Stat[13] = std::pow((nu - r * r) / (nu - 1), pp) / (1 - h);
      Stat[14] = Fit - T05 * Stat[5];
      Stat[15] = Fit + T05 * Stat[5];
      const double PredSE = std::sqrt(S2 * (1 + h / w));
      Stat[16] = Fit - T05 * PredSE;
      Stat[17] = Fit + T05 * PredSE;
      Stat[18] = (1 - r * r / nu) * (1 - h);
      const double Lim = Full ? 2 * std::sqrt(pp / (n - pp)) : 2 * std::sqrt(pp / n);
      // A comparison with NaN is false, so a statistic that could not be computed does not mark
      // the row; the others still can.
      const bool DI = h > 2 * pp / n || std::fabs(Stat[8]) > 2 || std::fabs(Stat[9]) > Lim ||
                      (Full && std::fabs(Stat[11]) > 2);
      Kind = DI ? 1 : 0;
    }
    for (int No : Used) Row.push_back(Stat[No]);
    if (Full)
      for (std::size_t a = 0; a < p; ++a) {
        const double S = FInfluenceSums->Get(static_cast<int>(a) + 1);
        // The scaled change in each coefficient when the row is dropped. Rows outside the fit have
        // no row in MatC, so C is null and the cells are missing.
        Row.push_back(C ? tStar / std::sqrt(1 - h) * C->Get(static_cast<int>(a) + 1) / std::sqrt(S) : qxURegNaN);
      }
    Row.push_back(Kind);
    qxURegAddRow(*D, "", Row);

    if (!Full) continue;
    std::vector<double> Par, Cp;
    for (int d = 2; d <= k + 1; ++d) {
      const int a = ParamOf[static_cast<std::size_t>(d)];
      const double x = qxURegIn(X.Get(i, d));
      const double b = a >= 0 ? M.Get(q, d) : qxURegNaN;
      // Dividing the influence value by its column's sum of squares gives the residual of this
      // regressor on the others in the model, times the root of the weight if there is one. Adding
      // b * u to e then gives the response's residual without this regressor.
      const double u = C && a >= 0 ? C->Get(a + 1) / FInfluenceSums->Get(a + 1) : qxURegNaN;
      Par.push_back(u);
      Par.push_back(b * u + e);
      Cp.push_back(x);
      Cp.push_back(b * x + e);
      // Rows outside the fit still get a line in both sets but do not widen the plot limits.
      if (In && a >= 0) {
        FPlotLimits->Set(1, d - 1, std::min(FPlotLimits->Get(1, d - 1), x));
        FPlotLimits->Set(2, d - 1, std::max(FPlotLimits->Get(2, d - 1), x));
        if (std::isfinite(u)) {
          FPlotLimits->Set(3, d - 1, std::min(FPlotLimits->Get(3, d - 1), u));
          FPlotLimits->Set(4, d - 1, std::max(FPlotLimits->Get(4, d - 1), u));
        }
      }
    }
    qxURegAddRow(*FParRes, "", Par);
    qxURegAddRow(*FCpRes, "", Cp);
  }
  if (Full)
    for (int d = 2; d <= k + 1; ++d) {
      const int a = ParamOf[static_cast<std::size_t>(d)];
      for (int r = 1; r <= 4; ++r) {
        if (a < 0) {
          FPlotLimits->Set(r, d - 1, MissValue);
          FPlotLimits->Set(r + 4, d - 1, MissValue);
        } else {
          // Each bound is multiplied as it stands and not sorted again: with a coefficient of -2
          // and x from 1 to 5, rows 5 and 6 hold -2 and -10.
          FPlotLimits->Set(r + 4, d - 1, qxURegOut(M.Get(q, d) * FPlotLimits->Get(r, d - 1)));
        }
      }
    }
  return D;
}

void TqxUReg::WriteInfluence() {
  // Also fills the partial-residual sets and the plot limits, so the call is needed even when
  // nothing is printed.
  std::unique_ptr<TqxDataSet> D = BuildObservationSet(true);
  if (Manager.Output) Manager.Output->WriteObject(*InfluenceCriteria(true));
  if (Manager.Output && Option(16)) {
    Manager.Output->WriteObject(*D);
    WriteHelpLink("Veja mais detalhes sobre Análise de Influência", "Ajuda\\Modelos_Lineares\\Influencia.htm");
  }
  // The plain pointer is taken before the move. Once the set has been handed over, it is valid
  // only as long as the new owner keeps the object.
  FInfluenceView = D.get();
  if (Option(17) && Manager.OnStoreObject) {
    // Drops the set kept from an earlier call, so that the member never holds results older than
    // the view.
    FInfluence.reset();
    Manager.StoreObject(std::move(D));
  } else {
    FInfluence = std::move(D);
  }
}

void TqxUReg::WritePrediction() {
  std::unique_ptr<TqxDataSet> D = BuildObservationSet(false);
  if (Manager.Output) Manager.Output->WriteObject(*InfluenceCriteria(false));
  if (Manager.Output && Option(14)) Manager.Output->WriteObject(*D);
  // As with the influence set, the view follows the newest table whether it is stored or kept. The
  // partial-residual sets and the plot limits are left as they were.
  FPredictionView = D.get();
  if (Option(15) && Manager.OnStoreObject) {
    FPrediction.reset();
    Manager.StoreObject(std::move(D));
  } else {
    FPrediction = std::move(D);
  }
}
