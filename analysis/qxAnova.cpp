/*
 * Fits analysis-of-variance models to a table of cells with their observation counts and fills the
 * term list with degrees of freedom and sums of squares. The balanced classes get sums of squares
 * directly from orthogonal effects; the unbalanced ones sweep columns in and out of a
 * cross-product matrix and read the change in the residual. The concrete classes run the whole
 * analysis in their constructors, so a finished object is already fitted. The makers registered at
 * the end choose the class, after a probe has checked that the orthogonal shortcut holds for the
 * design.
 */
#include "qxAnova.h"

#include <cmath>
#include <map>

#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxContrasts.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxLMManager.h"
#include "qxNotifier.h"
#include "qxSweep.h"
#include "qxSymmetric.h"
#include "qxTerms.h"
#include "qxVec.h"

namespace {

// NaN and infinity count as missing too, so the helpers below stop them before they reach a
// probability function or a table.
bool qxAnovaMissing(double X) { return std::fabs(X - MissValue) < 1E-11 || !std::isfinite(X); }

std::unique_ptr<TqxNumeric> qxAnovaCol(const std::string& Name, const std::string& Label, int Size, int Precision) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Precision));
}

// Values go to columns 1, 2, ... in order, so a caller must list them in the order in which it
// appended the columns.
void qxAnovaAppendRow(TqxDataSet& T, const std::string& Name, const std::vector<double>& Values) {
  const int i = T.GetNRows() + 1;
  T.SetRowCount(i);
  T.SetRowName(i, Name);
  for (std::size_t j = 0; j < Values.size(); ++j) T.Set(i, static_cast<int>(j) + 1, Values[j]);
}

// The tests are written as !(DF > 0) so that a NaN is refused along with zero and negative degrees
// of freedom. A negative F, which a residual driven below zero by rounding could give, also yields
// a missing probability.
double qxAnovaFTail(double F, double DF1, double DF2) {
  if (qxAnovaMissing(F) || !(DF1 > 0) || !(DF2 > 0) || F < 0) return MissValue;
  std::uint16_t Status = 0;
  return FDistProb(F, DF1, DF2, TqxTail::Upper, Status);
}

double qxAnovaTTwoSided(double T, double DF) {
  if (qxAnovaMissing(T) || !(DF > 0)) return MissValue;
  std::uint16_t Status = 0;
  return TDistProb(std::fabs(T), DF, TqxSides::TwoSided, TqxTail::Upper, Status);
}

// Missing operands, a zero divisor and an overflowing quotient all give MissValue, so a chain such
// as estimate / error, then T, then p becomes missing as a whole instead of failing midway.
double qxAnovaRatio(double A, double B) {
  if (qxAnovaMissing(A) || qxAnovaMissing(B) || B == 0) return MissValue;
  const double R = A / B;
  return std::isfinite(R) ? R : MissValue;
}

// The term's mean squares SS / df (missing for a term without degrees of freedom).
void qxAnovaSetSS(TqxTerm& T, const std::vector<double>& SS) {
  auto V = std::make_unique<TqxDFVec>(static_cast<int>(SS.size()));
  auto M = std::make_unique<TqxDFVec>(static_cast<int>(SS.size()));
  for (std::size_t q = 0; q < SS.size(); ++q) {
    V->Set(static_cast<int>(q) + 1, SS[q]);
    M->Set(static_cast<int>(q) + 1, T.DF > 0 ? qxAnovaRatio(SS[q], T.DF) : MissValue);
  }
  T.SetSS(std::move(V));
  T.MS = std::move(M);
}

}  // namespace

// ---- Balanced classes -------------------------------------------------------------------------

TqxBAnova::TqxBAnova(TqxLMManager& AManager) : TqxAnova(AManager) {
  // Prepare comes first because Data is read right after it. The last column of Data holds the
  // number of observations per cell; in a balanced design all cells agree, so row 1 speaks for the
  // whole table. An empty table gives Replication 0.
  Prepare();
  const int N = Data->GetNCols();
  Replication = Data->GetNRows() > 0 ? static_cast<int>(std::trunc(Data->Get(1, N))) : 0;
}

// The order matters: the estimates need the columns of the model matrix, Compute needs the
// effects, and the fitted values need the coefficients. Compute is virtual, so this must be called
// from the constructor of the class whose Compute is wanted; during a base constructor the derived
// override is not yet reachable.
void TqxBAnova::Run() {
  BuildModelMatrix();
  OrthogonalEstimates();
  for (int j = 0; j < ModelTermCount(); ++j) Terms->GetTerm(j).Coef *= Replication;
  Compute();
  FittedValues();
}

// Projects each covariate and response on each model column separately, which is valid only
// because the columns are orthogonal. For two cells with means 10 and 14, column values -1 and +1
// and Replication 3: S = 2, P = 4, the coefficient is P / S = 2 and the effect is 4 * sqrt(3 / 2),
// whose square 24 is the sum of squares over the six observations.
void TqxBAnova::OrthogonalEstimates() {
  const int NR = static_cast<int>(ModelCols.size());
  // Covariates and responses (the weight, when any, is not an effect).
  const int NE = CovariateCount + ResponseCount;
  std::vector<int> Extra(ExtraCols.begin(), ExtraCols.begin() + NE);
  Effects = std::make_unique<TqxGeneral>(NR, NE);
  Effects->SetName("Efeitos");
  Effects->SetMLab("Estimativas ortogonais");
  std::vector<std::string> ColNames;
  for (int e : Extra) ColNames.push_back(ModelMatrix->GetColName(e));
  if (NE > 0) Effects->SetColNames(ColNames);
  for (int r = 0; r < NR; ++r) Effects->SetRowName(r + 1, ModelMatrix->GetColName(ModelCols[static_cast<std::size_t>(r)]));
  ColumnSS = std::make_unique<TqxDFVec>(NR);

  // The extra columns are centred at their grand means: the model columns sum to zero over the
  // cells, so the products are unchanged, and data with many common leading digits keep theirs.
  const TqxDFVec& Grand = Manager.CurrentMeans();
  // Sums are kept in long double to limit cancellation. E is stored by rows: model column r and
  // extra column e share the index r * NE + e.
  std::vector<long double> SS(static_cast<std::size_t>(NR), 0.0L), E(static_cast<std::size_t>(NR * NE), 0.0L);
  for (int c = 1; c <= ModelMatrix->GetNRows(); ++c) {
    const TqxDFVec& Row = *ModelMatrix->GetRow(c);
    for (int r = 0; r < NR; ++r) {
      const long double K = Row.Get(ModelCols[static_cast<std::size_t>(r)]);
      SS[static_cast<std::size_t>(r)] += K * K;
      for (int e = 0; e < NE; ++e) {
        // A column beyond the stored means is centred at zero; its intercept is reported as
        // missing further down.
        const long double Centre = e < Grand.GetLen() ? Grand.Get(e + 1) : 0.0;
        E[static_cast<std::size_t>(r * NE + e)] += (Row.Get(Extra[static_cast<std::size_t>(e)]) - Centre) * K;
      }
    }
  }
  auto Coefs = std::make_unique<TqxGeneral>(NR + 1, NE);
  Coefs->SetName("Coefic");
  Coefs->SetMLab("Estimativas dos parâmetros");
  if (NE > 0) Coefs->SetColNames(ColNames);
  Coefs->SetRowName(1, "Intercep");
  // Row 1 is the intercept, so the coefficient of model column r (0-based) stands in row r + 2,
  // while Effects has no intercept row and keeps it in row r + 1.
  for (int e = 0; e < NE; ++e) Coefs->Set(1, e + 1, e < Grand.GetLen() ? Grand.Get(e + 1) : MissValue);
  for (int r = 0; r < NR; ++r) {
    const long double S = SS[static_cast<std::size_t>(r)];
    ColumnSS->Set(r + 1, static_cast<double>(S));
    Coefs->SetRowName(r + 2, Effects->GetRowName(r + 1));
    for (int e = 0; e < NE; ++e) {
      const long double P = E[static_cast<std::size_t>(r * NE + e)];
      Coefs->Set(r + 2, e + 1, S > 0 ? static_cast<double>(P / S) : MissValue);
      // Scaling by the square root of Replication / S makes the squared effect a sum of squares
      // with one degree of freedom, so a term's total is a plain sum of squares over its rows. A
      // column of zeros gets effect 0 and adds nothing, though its coefficient is missing.
      Effects->Set(r + 1, e + 1, S > 0 ? static_cast<double>(P * std::sqrt(static_cast<long double>(Replication) / S)) : 0.0);
    }
  }
  Coefficients = std::move(Coefs);
  if (Manager.Output && Option(31)) Manager.Output->WriteObject(*Effects);
}

// Writes one table per response. The residual's mean squares must already be set, as they are the
// denominator of every F; if they are missing, F and p are missing while the estimate and its sum
// of squares still appear.
void TqxBAnova::WriteCoefficients() {
  const TqxTerm& Res = Terms->GetTerm(Terms->ResidualIndex());
  for (int q = 1; q <= ResponseCount; ++q) {
    // The covariates occupy the first columns of Effects and Coefficients, so response q is found
    // CovariateCount columns further on.
    const int s = CovariateCount + q;
    auto T = std::make_unique<TqxDataSet>("Coefic");
    T->SetMLab("Coeficientes do modelo - Resposta: " + Manager.Responses.at(static_cast<std::size_t>(q - 1)));
    T->SetIdentVar("Parametros");
    T->AppendCol(qxAnovaCol("Estimativa", "Estimativa do coeficiente", 15, 8));
    T->AppendCol(qxAnovaCol("GL", "Graus de liberdade", 6, 5));
    T->AppendCol(qxAnovaCol("SQ", "Soma de quadrados", 15, 8));
    T->AppendCol(qxAnovaCol("F", "Valor observado da estatística F", 12, 7));
    T->AppendCol(qxAnovaCol("p", "Probabilidade de ocorrer um valor F maior que o observado", 11, 4));
    qxAnovaAppendRow(*T, "Intcp", {Coefficients->Get(1, s), MissValue, MissValue, MissValue, MissValue});
    const double MS = Res.MS && Res.MS->GetLen() >= q ? Res.MS->Get(q) : MissValue;
    for (int r = 1; r <= Effects->GetNRows(); ++r) {
      const double E = Effects->Get(r, s);
      const double F = qxAnovaRatio(E * E, MS);
      qxAnovaAppendRow(*T, Effects->GetRowName(r),
                       {Coefficients->Get(r + 1, s), 1, E * E, F, qxAnovaFTail(F, 1, ResidualDF)});
    }
    // A table that PrintStore hands back is owned by Results from here on.
    if (auto Kept = PrintStore(std::move(T), Option(22), Option(23))) Results.push_back(std::move(Kept));
  }
}

// Run is called here and not in the base, so that the virtual Compute resolves to this class.
TqxUBAnova::TqxUBAnova(TqxLMManager& AManager) : TqxBAnova(AManager) { Run(); }

// Starts from the total and takes each term's sum of squares away; what is left is the residual. A
// term whose two rows have effects 3 and 4 gets 9 + 16 = 25, and a total of 40 then leaves 15.
// This split needs orthogonal columns, as otherwise the terms would share variation.
void TqxUBAnova::Compute() {
  const int NE = Effects->GetNCols();
  TqxTerm& Total = Terms->GetTerm(Terms->Count() - 1);
  std::vector<long double> R(static_cast<std::size_t>(NE));
  for (int e = 1; e <= NE; ++e) R[static_cast<std::size_t>(e - 1)] = Total.SSCount() >= e ? Total.GetSS(e) : 0.0;
  for (int j = 0; j < ModelTermCount(); ++j) {
    TqxTerm& T = Terms->GetTerm(j);
    std::vector<double> SS(static_cast<std::size_t>(NE));
    for (int e = 1; e <= NE; ++e) {
      long double S = 0;
      // FirstCol and LastCol are used as row numbers of Effects. An empty range, with LastCol
      // below FirstCol, leaves the sum at 0.
      for (int r = T.FirstCol; r <= T.LastCol && r <= Effects->GetNRows(); ++r) S += static_cast<long double>(Effects->Get(r, e)) * Effects->Get(r, e);
      SS[static_cast<std::size_t>(e - 1)] = static_cast<double>(S);
      R[static_cast<std::size_t>(e - 1)] -= S;
    }
    qxAnovaSetSS(T, SS);
  }
  std::vector<double> RS;
  for (long double X : R) RS.push_back(static_cast<double>(X));
  qxAnovaSetSS(Terms->GetTerm(Terms->ResidualIndex()), RS);
  // Last, because the tables divide by the residual mean squares stored just before.
  WriteCoefficients();
}

TqxMBAnova::TqxMBAnova(TqxLMManager& AManager) : TqxBAnova(AManager) { Run(); }
// Leaves the object unfitted for a derived class: running here would call this class's Compute
// instead of the derived one. The derived constructor must carry out the steps itself.
TqxMBAnova::TqxMBAnova(TqxLMManager& AManager, TqxNoRun) : TqxBAnova(AManager) {}

// The matrix counterpart of the univariate split: E begins as the total's sums of squares and
// products, each term's matrix is subtracted, and the remainder becomes the residual's. A term
// with one row of effects 3 and 4 has 9 and 16 on the diagonal and 12 beside it. Only sums of
// squares and products are stored; no mean squares are set.
void TqxMBAnova::Compute() {
  const int NE = Effects->GetNCols();
  TqxTerm& Total = Terms->GetTerm(Terms->Count() - 1);
  auto E = std::make_unique<TqxSymmetric>(NE);
  std::vector<std::string> Names;
  for (int e = 1; e <= NE; ++e) Names.push_back(Effects->GetColName(e));
  auto Name = [&Names](TqxMatrix& M) {
    M.SetColNames(Names);
    for (int e = 1; e <= static_cast<int>(Names.size()); ++e) M.SetRowName(e, Names[static_cast<std::size_t>(e - 1)]);
  };
  if (TqxMatrix* P = Total.SSMatrix()) {
    // Copies the lower triangle into a separate matrix, because the total must survive while E is
    // reduced.
    for (int a = 1; a <= NE && a <= P->GetNRows(); ++a)
      for (int b = 1; b <= a; ++b) E->Set(a, b, P->Get(a, b));
    P->SetMLab("SQ&P Total");
    if (P->GetNRows() == NE) Name(*P);
  } else {
    // Without a product matrix only the diagonal can be filled, from the total's separate sums of
    // squares.
    for (int a = 1; a <= NE && a <= Total.SSCount(); ++a) E->Set(a, a, Total.GetSS(a));
  }
  Name(*E);
  for (int j = 0; j < ModelTermCount(); ++j) {
    TqxTerm& T = Terms->GetTerm(j);
    std::unique_ptr<TqxMatrix> S = Effects->CrossProdRows(T.FirstCol, T.LastCol);
    S->SetMLab("Matriz de SQ&P para " + Terms->Name(j));
    Name(*S);
    for (int a = 1; a <= NE; ++a)
      for (int b = 1; b <= a; ++b) E->Set(a, b, E->Get(a, b) - S->Get(a, b));
    // S is handed over only after it has been subtracted from E, since the move leaves the local
    // pointer empty.
    T.SetSS(std::move(S));
  }
  E->SetMLab("Matriz de SQ&P Resíduo");
  Terms->GetTerm(Terms->ResidualIndex()).SetSS(std::unique_ptr<TqxMatrix>(std::move(E)));
}

// Follows the same steps as the balanced Run, except that the fitted values also take the slopes.
// These exist only once Compute has built AdjustedSSP, so Slopes must be called after it.
TqxUBAncova::TqxUBAncova(TqxLMManager& AManager) : TqxMBAnova(AManager, TqxNoRun{}) {
  BuildModelMatrix();
  OrthogonalEstimates();
  for (int j = 0; j < ModelTermCount(); ++j) Terms->GetTerm(j).Coef *= Replication;
  Compute();
  FittedValues(Slopes());
}

// One row per response with one slope per covariate, read from the swept matrix, where the element
// of response and covariate is the regression coefficient. The result is empty before Compute.
std::vector<std::vector<double>> TqxUBAncova::Slopes() const {
  std::vector<std::vector<double>> B;
  if (!AdjustedSSP) return B;
  for (int r = 1; r <= ResponseCount; ++r) {
    std::vector<double> S;
    for (int p = 1; p <= CovariateCount; ++p) S.push_back(AdjustedSSP->Get(CovariateCount + r, p));
    B.push_back(std::move(S));
  }
  return B;
}

// Analysis of covariance in three stages: the multivariate split treats covariates and responses
// alike, sweeping the covariates out of the residual matrix gives the adjusted residual, and the
// same sweep on term plus residual gives each adjusted term. At the end the matrices of the terms
// are replaced by vectors that hold the responses only.
void TqxUBAncova::Compute() {
  const int CC = CovariateCount;
  // The covariates leave the list of effects: their columns are extra columns of "K".
  for (int c : CovariateCols) {
    const int t = Terms->IndexOf(Data->GetColName(c));
    if (t < 0 || t >= ModelTermCount()) continue;
    // Read before Extract, after which index t belongs to the next term.
    const double DF = Terms->GetTerm(t).DF;
    Terms->Extract(t);
    // The terms behind the removed covariate close the gap, as their columns are also row numbers
    // of Effects. With a covariate at 1..1, a term at 2..4 moves to 1..3.
    for (int j = t; j < ModelTermCount(); ++j) {
      Terms->GetTerm(j).FirstCol -= static_cast<int>(DF);
      Terms->GetTerm(j).LastCol -= static_cast<int>(DF);
    }
  }
  TqxMBAnova::Compute();
  TqxTerm& Res = Terms->GetTerm(Terms->ResidualIndex());
  const TqxMatrix* EM = Res.SSMatrix();
  const int NE = EM->GetNRows();
  // E is a copy that stays unswept, since it is added to every term's matrix below and the
  // residual's own matrix is replaced later.
  auto E = std::make_unique<TqxSymmetric>(NE);
  for (int a = 1; a <= NE; ++a)
    for (int b = 1; b <= a; ++b) E->Set(a, b, EM->Get(a, b));

  // Pivots on the covariates, which are the first CC rows. Status begins at 1 for every column and
  // changes when a pivot is accepted, so a 1 that remains means the pivot was refused, as for a
  // covariate with almost no residual variation.
  auto SweepCovariates = [this, CC, NE](TqxSymmetric& M) {
    TqxLIVec Status(NE);
    for (int k = 1; k <= NE; ++k) Status.SetInt(k, 1);
    for (int s = 1; s <= CC; ++s) {
      SweepPivot(M, s, Status, 1E-9);
      if (Status.GetInt(s) == 1) WriteWarning("Coluna " + std::to_string(s) + " não pode ser operada");
    }
  };
  AdjustedSSP = std::make_unique<TqxSymmetric>(NE);
  for (int a = 1; a <= NE; ++a)
    for (int b = 1; b <= a; ++b) AdjustedSSP->Set(a, b, E->Get(a, b));
  // Take residual sums of 4 for the covariate, 20 for the response and 6 for their product. The
  // sweep leaves the slope 6 / 4 = 1.5, the inverse 1 / 4 in the covariate's place and 20 - 36 / 4
  // = 11 for the response.
  SweepCovariates(*AdjustedSSP);

  auto Reg = std::make_unique<TqxTerm>();
  Reg->DF = CC;
  Reg->Coef = 1;
  std::vector<double> RegSS;
  // The regression sum of squares is the drop in the residual caused by the covariates: 20 - 11 =
  // 9 in the example above.
  for (int r = 1; r <= ResponseCount; ++r) RegSS.push_back(E->Get(CC + r, CC + r) - AdjustedSSP->Get(CC + r, CC + r));
  for (int j = 0; j < ModelTermCount(); ++j) {
    TqxTerm& T = Terms->GetTerm(j);
    const TqxMatrix* S = T.SSMatrix();
    if (!S) continue;
    TqxSymmetric M(NE);
    // Term and residual are adjusted together and the adjusted residual is then subtracted. A term
    // with 4, 12 and product 2 gives sums 8, 32 and 8, so 32 - 64 / 8 = 24, and 24 - 11 = 13 is
    // its adjusted sum of squares against 12 before. Adjusted terms therefore need not add up to
    // the total.
    for (int a = 1; a <= NE; ++a)
      for (int b = 1; b <= a; ++b) M.Set(a, b, S->Get(a, b) + E->Get(a, b));
    SweepCovariates(M);
    std::vector<double> SS;
    for (int r = 1; r <= ResponseCount; ++r) SS.push_back(M.Get(CC + r, CC + r) - AdjustedSSP->Get(CC + r, CC + r));
    qxAnovaSetSS(T, SS);
  }
  std::vector<double> ResSS, TotSS;
  TqxTerm& Total = Terms->GetTerm(Terms->Count() - 1);
  for (int r = 1; r <= ResponseCount; ++r) {
    ResSS.push_back(AdjustedSSP->Get(CC + r, CC + r));
    // Taken now, because the total's matrix is replaced further down. The covariates' entries are
    // skipped.
    TotSS.push_back(Total.SSCount() >= CC + r ? Total.GetSS(CC + r) : MissValue);
  }
  TqxTerm& RegTerm = Terms->InsertTerm(Terms->ResidualIndex() + 1, "REGRESSÃO", std::move(Reg));
  qxAnovaSetSS(RegTerm, RegSS);
  // The regression involves none of the model's variables as a factor, yet its bit vectors need
  // one entry per variable, like a lookup by variable expects.
  RegTerm.ExtraBits1.assign(static_cast<std::size_t>(VariableCount()), false);
  RegTerm.Factors.assign(static_cast<std::size_t>(VariableCount()), false);
  RegTerm.ExtraBits2.assign(static_cast<std::size_t>(VariableCount()), false);
  Terms->RenumberTerms();
  // Residual and total are looked up again here, because the insertion has lengthened the list.
  qxAnovaSetSS(Terms->GetTerm(Terms->ResidualIndex()), ResSS);
  auto TV = std::make_unique<TqxDFVec>(ResponseCount);
  for (int r = 1; r <= ResponseCount; ++r) TV->Set(r, TotSS[static_cast<std::size_t>(r - 1)]);
  Terms->GetTerm(Terms->Count() - 1).SetSS(std::move(TV));
  WriteCoefficients();
}

// Corrects the coefficients for the covariates, derives their variances and writes one table per
// response. The correction overwrites Coefficients, so a second call would apply it twice.
void TqxUBAncova::WriteCoefficients() {
  const int CC = CovariateCount, NQ = Coefficients->GetNRows();
  for (int r = 1; r <= ResponseCount; ++r) {
    const int s = CC + r;
    for (int q = 1; q <= NQ; ++q) {
      long double A = Coefficients->Get(q, s);
      // Subtracts slope times the covariate's own coefficient in the same row. For the intercept
      // this is the usual shift: response mean 20, covariate mean 4 and slope 1.5 give 14. The
      // covariate columns are not altered, so the order of the responses does not matter.
      for (int p = 1; p <= CC; ++p) A -= static_cast<long double>(Coefficients->Get(q, p)) * AdjustedSSP->Get(s, p);
      Coefficients->Set(q, s, static_cast<double>(A));
    }
  }
  // Variances and covariances are in units of the residual mean square, which differs by response
  // and is multiplied in only when the standard error is formed.
  CoefVariance = std::make_unique<TqxSymmetric>(NQ);
  CoefVariance->SetName("VarCoef");
  CoefVariance->Set(1, 1, ObsCount > 0 ? 1.0 / ObsCount : MissValue);
  for (int q = 2; q <= NQ; ++q)
    for (int t = 2; t <= q; ++t) {
      long double S = 0;
      // The share due to estimating the slopes: the covariate coefficients of both rows around the
      // inverse left by the sweep.
      for (int p = 1; p <= CC; ++p)
        for (int pp = 1; pp <= CC; ++pp)
          S += static_cast<long double>(Coefficients->Get(t, p)) * AdjustedSSP->Get(pp, p) * Coefficients->Get(q, pp);
      // The diagonal also gets the variance of the unadjusted coefficient. Row q belongs to model
      // column q - 1, as row 1 is the intercept; ColumnSS 2 and Replication 3 give 1 / 6, hence a
      // standard error of 1 at mean square 6.
      if (t == q) S += 1.0L / (static_cast<long double>(ColumnSS->Get(q - 1)) * Replication);
      CoefVariance->Set(q, t, static_cast<double>(S));
    }

  const TqxTerm& Res = Terms->GetTerm(Terms->ResidualIndex());
  for (int r = 1; r <= ResponseCount; ++r) {
    const int s = CC + r;
    const double MS = Res.MS && Res.MS->GetLen() >= r ? Res.MS->Get(r) : MissValue;
    auto T = std::make_unique<TqxDataSet>("Coefic");
    T->SetMLab("Coeficientes do modelo - Resposta: " + Manager.Responses.at(static_cast<std::size_t>(r - 1)));
    T->SetIdentVar("Parametros");
    T->AppendCol(qxAnovaCol(Coefficients->GetColName(s), "Valor das estimativas", 15, 8));
    T->AppendCol(qxAnovaCol("ErrPad", "Erro padrão da estimativa", 15, 8));
    T->AppendCol(qxAnovaCol("T", "Valor observado da estatística T", 12, 7));
    T->AppendCol(qxAnovaCol("p", "Probabilidade de ocorrer um valor maior que T observado", 11, 4));
    qxAnovaAppendRow(*T, "Intercep", {Coefficients->Get(1, s), MissValue, MissValue, MissValue});
    auto AddRow = [&](const std::string& Name, double Est, double Var) {
      // !(Var >= 0) refuses a NaN as well as a negative variance; the missing error then makes T
      // and p missing through the helpers.
      const double Err = qxAnovaMissing(MS) || !(Var >= 0) ? MissValue : std::sqrt(MS * Var);
      const double TV = qxAnovaRatio(Est, Err);
      qxAnovaAppendRow(*T, Name, {Est, Err, TV, qxAnovaTTwoSided(TV, ResidualDF)});
    };
    for (int q = 2; q <= NQ; ++q) AddRow(Coefficients->GetRowName(q), Coefficients->Get(q, s), CoefVariance->Get(q, q));
    // The slopes are listed after the model columns. Their variance factor is the diagonal of the
    // inverse: slope 1.5 with 1 / 4 and mean square 1 has error 0.5 and T = 3, whose square is the
    // regression sum of squares 9 of a single covariate.
    for (int p = 1; p <= CC; ++p) AddRow(Coefficients->GetColName(p), AdjustedSSP->Get(s, p), AdjustedSSP->Get(p, p));
    if (auto Kept = PrintStore(std::move(T), Option(22), Option(23))) Results.push_back(std::move(Kept));
  }
  // The slopes join Coefficients as extra rows only now, because the loops above take its rows to
  // be the intercept and the model columns, matching CoefVariance.
  for (int p = 1; p <= CC; ++p) {
    auto Row = std::make_unique<TqxDFVec>(Coefficients->GetNCols());
    Row->Name = Coefficients->GetColName(p);
    for (int r = 1; r <= ResponseCount; ++r) Row->Set(CC + r, AdjustedSSP->Get(CC + r, p));
    Coefficients->Add(std::move(Row));
  }
}

// ---- Unbalanced classes -----------------------------------------------------------------------

TqxNBAnova::TqxNBAnova(TqxLMManager& AManager) : TqxAnova(AManager) {}

// A term's columns are the product of its variables' counts: levels - 1 for contrast coding,
// levels for indicator coding. Numbering starts at 2 because column 1 is the intercept. Factors
// with 3 and 4 levels and their interaction, all in contrasts, get columns 2..3, 4..6 and 7..12,
// and Total is 11.
void TqxNBAnova::ComputeDF(double& Total) {
  const int NV = VariableCount();
  Total = 0;
  int b = 2;
  for (int j = 0; j < ModelTermCount(); ++j) {
    TqxTerm& T = Terms->GetTerm(j);
    double DF = 1;
    bool Any = false;
    for (int i = 0; i < NV; ++i) {
      const int Code = IncidenceCode(i, j);
      if (Code != IncContrast && Code != IncIndicator) continue;
      const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(VariableCols.at(static_cast<std::size_t>(i))));
      // A variable that is not a factor counts as one level, so under indicator coding it adds one
      // column.
      const double L = F ? F->LevelCount() : 1;
      DF *= Code == IncContrast ? L - 1 : L;
      Any = true;
    }
    // Without a coded variable the product would stay 1; zero gives an empty column range that
    // later loops skip.
    if (!Any) DF = 0;
    T.DF = DF;
    T.FirstCol = b;
    T.LastCol = b + static_cast<int>(DF) - 1;
    if (T.LastCol > 65536) throw ERangeError("Número de colunas do modelo fora dos limites");
    b = T.LastCol + 1;
    Total += DF;
  }
}

// Builds the model matrix by cells (parameters, responses, count), turns it into the cross-product
// matrix SSP and prepares the state that sweeping needs before the virtual Compute is called. Like
// the balanced Run, it belongs in the constructor of the final class.
void TqxNBAnova::Run() {
  Prepare();
  double Total = 0;
  ComputeDF(Total);
  std::vector<std::string> Names = ColumnNames();
  for (int c : ResponseCols) Names.push_back(Data->GetColName(c));
  Names.push_back("nObs");
  auto K = std::make_unique<TqxGeneral>(0, static_cast<int>(Names.size()));
  K->SetName("K");
  K->SetMLab("Matriz do modelo reparametrizado");
  K->SetColNames(Names);
  const int NObsCol = Data->GetNCols();
  for (int i = 1; i <= Data->GetNRows(); ++i) {
    std::unique_ptr<TqxDFVec> Row = ModelRow(i);
    for (int c : ResponseCols) Row->Append(Data->Get(i, c));
    Row->Append(Data->Get(i, NObsCol));
    K->Add(std::move(Row));
  }
  ModelCols.clear();
  for (int c = 2; c <= 1 + static_cast<int>(std::trunc(Total)); ++c) ModelCols.push_back(c);
  if (Manager.Output && Option(24)) Manager.Output->WriteObject(*K);
  if (Option(25)) {
    // A copy is stored, because K itself goes on as the model matrix.
    Manager.StoreObject(K->Copy(0));
  }
  ModelMatrix = std::move(K);
  WeightModelCol = ModelMatrix->GetNCols();
  TqxLIVec Cols(0);
  // All columns but the intercept and the last one, which is the weight or count.
  for (int c = 2; c < WeightModelCol; ++c) Cols.Append(c);
  if (Weighted) {
    // Weights vary within the cells: the SS&P comes from the observations, each with its cell's
    // model row, and already holds the within-cell variation.
    std::unique_ptr<TqxGeneral> Cells = std::move(ModelMatrix);
    ModelMatrix = ObservationMatrix(*Cells);
    WeightModelCol = ModelMatrix->GetNCols();
    ComputeWeightedSSP(Cols);
    // The matrix by cells comes back, and the weight column is set again to match it.
    ModelMatrix = std::move(Cells);
    WeightModelCol = ModelMatrix->GetNCols();
  } else {
    const int Rows = ObsCount;
    ComputeWeightedSSP(Cols);
    // The weighted SS&P counts the cells; the observations are the group's.
    ObsCount = Rows;
  }
  ParamCount = SSP->GetNCols() - ResponseCount;
  // Keeps the matrix as it was before sweeping, which works in place.
  RawSSP = std::make_unique<TqxSymmetric>(SSP->GetNRows());
  for (int a = 1; a <= SSP->GetNRows(); ++a)
    for (int b = 1; b <= a; ++b) RawSSP->Set(a, b, SSP->Get(a, b));
  // Status 1 marks a column outside the fit and -1 one that is swept in. The intercept starts at
  // -1 since SSP is already taken about the mean.
  Status = std::make_unique<TqxLIVec>(SSP->GetNCols());
  for (int d = 1; d <= SSP->GetNCols(); ++d) Status->SetInt(d, 1);
  Status->SetInt(1, -1);
  Tolerances = std::make_unique<TqxDFVec>(SSP->GetNCols());
  // Fixed before the first sweep, which overwrites the diagonal. A column is refused when too
  // little of its original sum of squares is left, relative to its own scale: 200 gives the limit
  // 2E-6.
  for (int d = 1; d <= ParamCount; ++d) Tolerances->Set(d, SSP->Get(d, d) * 1E-8);
  Compute();
  FittedValues();
}

// Expands the matrix by cells to one row per observation: the parameter values come from the
// observation's cell, the response and the weight from the observation itself.
std::unique_ptr<TqxGeneral> TqxNBAnova::ObservationMatrix(const TqxGeneral& Cells) const {
  const TqxDataSet& Fr = *Frame;
  const int NC = Cells.GetNCols();  // parameters, responses, "nObs"
  std::vector<int> FFac, FResp;
  for (int c : FactorCols) FFac.push_back(Fr.GetStruct().IndexOf(Data->GetColName(c)));
  for (int c : ResponseCols) FResp.push_back(Fr.GetStruct().IndexOf(Data->GetColName(c)));
  const int FW = Fr.GetStruct().IndexOf(Manager.WeightVar);
  // Cells are found by their factor levels, listed in the order of FactorCols. The observations'
  // keys follow the same order through FFac, so level 2 of the first factor and level 1 of the
  // second is {2, 1} in both.
  std::map<std::vector<int>, int> CellOf;
  for (int c = 1; c <= Data->GetNRows(); ++c) {
    std::vector<int> Key;
    for (int f : FactorCols) Key.push_back(static_cast<int>(std::trunc(Data->Get(c, f))));
    CellOf.emplace(Key, c);
  }
  auto Obs = std::make_unique<TqxGeneral>(0, NC);
  if (const auto* Names = Cells.GetColNames()) Obs->SetColNames(*Names);
  Obs->SetColName(NC, Manager.WeightVar);
  const int P = NC - 1 - ResponseCount;
  for (int i = 1; i <= Fr.GetNRows(); ++i) {
    std::vector<int> Key;
    for (int f : FFac) Key.push_back(static_cast<int>(std::trunc(Fr.Get(i, f))));
    const auto Cell = CellOf.find(Key);
    // An observation whose combination of levels has no cell is left out.
    if (Cell == CellOf.end()) continue;
    auto Row = std::make_unique<TqxDFVec>(NC);
    for (int a = 1; a <= P; ++a) Row->Set(a, Cells.Get(Cell->second, a));
    for (int q = 0; q < ResponseCount; ++q) Row->Set(P + 1 + q, FResp[static_cast<std::size_t>(q)] > 0 ? Fr.Get(i, FResp[static_cast<std::size_t>(q)]) : MissValue);
    Row->Set(NC, FW > 0 ? Fr.Get(i, FW) : MissValue);
    Obs->Add(std::move(Row));
  }
  return Obs;
}

// Sweeps column k into the fit, or out of it when it is already in; Compute relies on this
// reversal. An unchanged Status means the pivot was below its tolerance, and the caller learns
// from false that the column did not count.
bool TqxNBAnova::SweepColumn(int k) {
  auto& S = static_cast<TqxSymmetric&>(*SSP);
  const int Before = Status->GetInt(k);
  SweepPivot(S, k, *Status, Tolerances->Get(k));
  if (Status->GetInt(k) == Before) {
    WriteWarning("Coluna " + std::to_string(k) + " não pode ser operada");
    return false;
  }
  return true;
}

// Brings in all model columns in term order and sets the degrees of freedom from what was
// accepted. Afterwards the response diagonal of SSP holds the residual sums of squares.
void TqxNBAnova::SweepModel() {
  TqxTerm& Total = Terms->GetTerm(Terms->Count() - 1);
  if (Weighted) {
    // The weighted total about the weighted mean.
    auto V = std::make_unique<TqxDFVec>(ResponseCount);
    for (int q = 1; q <= ResponseCount; ++q) V->Set(q, SSP->Get(ResponseRow(q), ResponseRow(q)));
    Total.SetSS(std::move(V));
  } else {
    for (int q = 1; q <= ResponseCount; ++q) {
      const int g = ResponseRow(q);
      // Products of cell values lack the variation within cells, so the response's diagonal is
      // replaced by the total over the observations. Without this the residual would show lack of
      // fit only.
      if (Total.SSCount() >= q) SSP->Set(g, g, Total.GetSS(q));
    }
  }
  // Gives the intercept's column the sign that the sweeps expect of a column already in the fit;
  // it must precede the first sweep.
  for (int q = 2; q <= SSP->GetNRows(); ++q) SSP->Set(q, 1, -SSP->Get(q, 1));
  int Swept = 0;
  for (int j = 0; j < ModelTermCount(); ++j) {
    TqxTerm& T = Terms->GetTerm(j);
    int In = 0;
    for (int k = T.FirstCol; k <= T.LastCol; ++k)
      if (SweepColumn(k)) ++In;
    // The rank of the term's columns given the terms before it.
    T.DF = In;
    Swept += In;
  }
  // With 30 observations and 10 accepted columns, 30 - 1 - 10 = 19 remain.
  ResidualDF = ObsCount - 1 - Swept;
  Terms->GetTerm(Terms->ResidualIndex()).DF = ResidualDF;
  Total.DF = ObsCount - 1;
}

// Reads estimates, errors and residual variance straight from the swept SSP, so it must be called
// while the whole model is swept in.
void TqxNBAnova::WriteCoefficients() {
  const int p = ParamCount;
  Coefficients = std::make_unique<TqxGeneral>(p, ResponseCount);
  std::vector<std::string> RNames;
  for (int k = 1; k <= ResponseCount; ++k) RNames.push_back(SSP->GetColName(p + k));
  Coefficients->SetColNames(RNames);
  for (int k = 1; k <= ResponseCount; ++k) {
    const int g = p + k;
    const double S2 = ResidualDF > 0 ? SSP->Get(g, g) / ResidualDF : MissValue;
    auto T = std::make_unique<TqxDataSet>("Coefic");
    T->SetMLab("Coeficientes do modelo: Resposta: " + SSP->GetRowName(g));
    T->SetIdentVar("Parametros");
    T->AppendCol(qxAnovaCol("Estimativa", "Valor estimado dos parâmetros", 12, 7));
    T->AppendCol(qxAnovaCol("ErrPadr", "Erro padrão da estimativa", 12, 7));
    T->AppendCol(qxAnovaCol("T", "Valor observado da estatística T", 10, 5));
    T->AppendCol(qxAnovaCol("p", "Probabilidade de ocorrer um valor maior que T observado", 10, 5));
    for (int i = 1; i <= p; ++i) {
      const std::string Name = SSP->GetColName(i);
      Coefficients->SetRowName(i, Name);
      // A column outside the fit (never swept, or aliased) has no estimate.
      const bool In = Status->GetInt(i) == -1 && SSP->Get(i, i) > 1E-9;
      if (!In) {
        // The estimate is stored as 0, so the column adds nothing where Coefficients are applied;
        // its error, T and p are missing.
        qxAnovaAppendRow(*T, Name, {0, MissValue, MissValue, MissValue});
        Coefficients->Set(i, k, 0);
        continue;
      }
      // The intercept's column carries the opposite sign, which is undone here. For a swept column
      // the diagonal holds the inverse element, so the variance is that element times S2.
      const double Est = i == 1 ? -SSP->Get(g, 1) : SSP->Get(g, i);
      const double Err = qxAnovaMissing(S2) ? MissValue : std::sqrt(SSP->Get(i, i) * S2);
      const double TV = qxAnovaRatio(Est, Err);
      qxAnovaAppendRow(*T, Name, {Est, Err, TV, qxAnovaTTwoSided(TV, ResidualDF)});
      Coefficients->Set(i, k, Est);
    }
    if (auto Kept = PrintStore(std::move(T), Option(22), Option(23))) Results.push_back(std::move(Kept));
  }
}

TqxUNBAnova3::TqxUNBAnova3(TqxLMManager& AManager) : TqxNBAnova(AManager) { Run(); }

// A column that is not a factor gets the contrasts for a single level.
std::unique_ptr<TqxGeneral> TqxUNBAnova3::FactorContrasts(int Col) {
  const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(Col));
  auto C = MakeControlContrasts(F ? F->LevelCount() : 1);
  C->SetMLab("Contrastes como desvios para os níveis de " + Data->GetColName(Col));
  return C;
}

// Tests each term given all the others: its columns are swept out, the rise of the residual is its
// sum of squares, and they are swept back in. If the residual goes from 50 to 80, the term gets
// 30. In unbalanced data these sums need not add up to the total.
void TqxUNBAnova3::Compute() {
  SweepModel();
  WriteCoefficients();
  std::vector<double> RES;
  for (int q = 1; q <= ResponseCount; ++q) RES.push_back(SSP->Get(ResponseRow(q), ResponseRow(q)));
  for (int j = 0; j < ModelTermCount(); ++j) {
    TqxTerm& T = Terms->GetTerm(j);
    // The columns are noted beforehand, because once swept out they have the same Status as
    // aliased ones, and just these must return.
    std::vector<int> In;
    for (int k = T.FirstCol; k <= T.LastCol; ++k)
      if (Status->GetInt(k) == -1) In.push_back(k);
    for (int k : In) SweepColumn(k);
    std::vector<double> SS;
    for (int q = 1; q <= ResponseCount; ++q) SS.push_back(SSP->Get(ResponseRow(q), ResponseRow(q)) - RES[static_cast<std::size_t>(q - 1)]);
    for (int k : In) SweepColumn(k);
    qxAnovaSetSS(T, SS);
  }
  qxAnovaSetSS(Terms->GetTerm(Terms->ResidualIndex()), RES);
  // Turns back the sign of the first column for parameters still in the fit (Status -1); the
  // others keep theirs.
  for (int q = 2; q <= ParamCount; ++q) SSP->Set(q, 1, Status->GetInt(q) * SSP->Get(q, 1));
}

TqxUNBAnova1::TqxUNBAnova1(TqxLMManager& AManager) : TqxNBAnova(AManager) { Run(); }

std::unique_ptr<TqxGeneral> TqxUNBAnova1::FactorContrasts(int Col) {
  const auto* F = dynamic_cast<const TqxFactor*>(Data->GetCol(Col));
  auto C = MakeBinaryContrasts(F ? F->LevelCount() : 1);
  C->SetMLab("Codificação modo experimento para os níveis de " + Data->GetColName(Col));
  return C;
}

// Tests each term given only those before it, by removing terms from the last to the first. If the
// residual rises from 50 to 70 and then to 110, the last term gets 20 and the first 40, and with
// the residual they add up to the total 110.
void TqxUNBAnova1::Compute() {
  SweepModel();
  SSP->SetName("KY");
  SSP->SetMLab("Matriz dos produtos cruzados");
  // Must precede the loop below, which takes the model out of SSP again.
  WriteCoefficients();
  std::vector<double> RES;
  for (int q = 1; q <= ResponseCount; ++q) RES.push_back(SSP->Get(ResponseRow(q), ResponseRow(q)));
  // Stored now, because RES is overwritten with the residual of each smaller model.
  qxAnovaSetSS(Terms->GetTerm(Terms->ResidualIndex()), RES);
  for (int j = ModelTermCount() - 1; j >= 0; --j) {
    TqxTerm& T = Terms->GetTerm(j);
    for (int k = T.FirstCol; k <= T.LastCol; ++k)
      if (Status->GetInt(k) == -1) SweepColumn(k);
    std::vector<double> SS;
    for (int q = 1; q <= ResponseCount; ++q) {
      const double Now = SSP->Get(ResponseRow(q), ResponseRow(q));
      SS.push_back(Now - RES[static_cast<std::size_t>(q - 1)]);
      RES[static_cast<std::size_t>(q - 1)] = Now;
    }
    qxAnovaSetSS(T, SS);
  }
  for (int q = 2; q <= ParamCount; ++q) SSP->Set(q, 1, Status->GetInt(q) * SSP->Get(q, 1));
}

// ---- Routing ----------------------------------------------------------------------------------

namespace {

// Sets up the balanced coding and "K" only.
class TqxAnovaProbe : public TqxAnova {
public:
  explicit TqxAnovaProbe(TqxLMManager& M) : TqxAnova(M) {
    Prepare();
    BuildModelMatrix();
  }
  void Compute() override {}
  void WriteCoefficients() override {}
  // Forms the cross products of the intercept and model columns, weighting every cell by its
  // observation count, and looks for any that is not zero. For a column -1, +1 the product with
  // the intercept is 0 with counts 3 and 3, but 2 with counts 3 and 5.
  bool Orthogonal() const {
    const int NC = ModelMatrix->GetNRows();
    const int NObs = Data->GetNCols();
    std::vector<int> Cols{1};
    for (int c : ModelCols) Cols.push_back(c);
    const std::size_t K = Cols.size();
    std::vector<long double> P(K * K, 0.0L);
    for (int c = 1; c <= NC; ++c) {
      const TqxDFVec& Row = *ModelMatrix->GetRow(c);
      const long double W = Data->Get(c, NObs);
      for (std::size_t a = 0; a < K; ++a)
        for (std::size_t b = 0; b <= a; ++b) P[a * K + b] += W * Row.Get(Cols[a]) * Row.Get(Cols[b]);
    }
    // The limit is relative to the lengths of both columns, so scaling does not matter. A column
    // of zeros passes, as 0 is not greater than 0.
    for (std::size_t a = 1; a < K; ++a)
      for (std::size_t b = 0; b < a; ++b)
        if (std::fabs(static_cast<double>(P[a * K + b])) > 1E-9 * std::sqrt(static_cast<double>(P[a * K + a] * P[b * K + b])))
          return false;
    return true;
  }
};

}  // namespace

// Runs the set-up on the caller's manager with output and storing detached, so the trial shows and
// keeps nothing through them, and then restores both.
bool BalancedCodingIsOrthogonal(TqxLMManager& Manager) {
  TqxBXML_Output* Out = Manager.Output;
  TqxStoreObjectEvent Store = std::move(Manager.OnStoreObject);
  // Assigned explicitly, as a moved-from std::function is not guaranteed to be empty.
  Manager.OnStoreObject = nullptr;
  Manager.Output = nullptr;
  bool Result = true;
  // A failure leaves Result true, so the maker goes on to the balanced class, and the restoring
  // lines below still run.
  try {
    TqxAnovaProbe Probe(Manager);
    Result = Probe.Orthogonal();
  } catch (const std::exception&) {
    // The analysis itself reports the failure.
  }
  Manager.Output = Out;
  Manager.OnStoreObject = std::move(Store);
  return Result;
}

// Fills the slots by model kind. The helper lambdas are captured by value because the makers are
// called after this function has returned.
void AddAnovaMakers(TqxLMManager& Manager) {
  // Records the kind the design would need, tells the user and returns nullptr, so whoever calls a
  // maker must expect no model.
  auto NotImplemented = [](TqxLMManager& M, int Kind) -> std::unique_ptr<TqxLinearModel> {
    M.Kind = Kind;
    M.ClassDescription = ModelKindDescription(Kind);
    GetNotifier().info("Classe para " + M.ClassDescription + "\n\r" + LMNotImplementedMessage);
    return nullptr;
  };
  // The unbalanced complete class, for balanced designs the orthogonal shortcut cannot take
  // (weights, or columns not orthogonal to each other or to the intercept).
  auto Unbalanced = [](TqxLMManager& M) -> std::unique_ptr<TqxLinearModel> {
    M.Kind = 2;
    M.ClassDescription = ModelKindDescription(2);
    return std::make_unique<TqxUNBAnova3>(M);
  };
  Manager.ModelMakers[0] = [Unbalanced](TqxLMManager& M) -> std::unique_ptr<TqxLinearModel> {
    // The weight test comes first, which spares a weighted analysis the probe.
    if (!M.WeightVar.empty() || !BalancedCodingIsOrthogonal(M)) return Unbalanced(M);
    return std::make_unique<TqxUBAnova>(M);
  };
  Manager.ModelMakers[1] = [NotImplemented](TqxLMManager& M) -> std::unique_ptr<TqxLinearModel> {
    if (!M.WeightVar.empty() || !BalancedCodingIsOrthogonal(M)) return NotImplemented(M, 3);
    return std::make_unique<TqxUBAncova>(M);
  };
  Manager.ModelMakers[2] = [](TqxLMManager& M) -> std::unique_ptr<TqxLinearModel> { return std::make_unique<TqxUNBAnova3>(M); };
  Manager.ModelMakers[4] = [](TqxLMManager& M) -> std::unique_ptr<TqxLinearModel> { return std::make_unique<TqxUNBAnova1>(M); };
  Manager.ModelMakers[6] = [NotImplemented](TqxLMManager& M) -> std::unique_ptr<TqxLinearModel> {
    if (!M.WeightVar.empty() || !BalancedCodingIsOrthogonal(M)) return NotImplemented(M, 8);
    return std::make_unique<TqxMBAnova>(M);
  };
}
