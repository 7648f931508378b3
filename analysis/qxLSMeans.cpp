/*
 * Works out adjusted level means from an analysis that has already been fitted. LeastSquaresMeans
 * walks the tested one-factor terms, takes the residual mean square as s², and picks one of two
 * calculations: one reads the covariance model's estimates and their variance factors, the other
 * averages model rows over all level combinations and rebuilds a generalized inverse from RawSSP.
 * Both return a TqxLSMeansValues without s² in it, and qxLSMeansTable applies s² and turns it into
 * a data set. The incidence and coding matrices, the term column ranges, the coefficients and the
 * residual line must therefore be filled before the call.
 */
#include "qxLSMeans.h"

#include <cmath>

#include "qxAnova.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGeneral.h"
#include "qxLMManager.h"
#include "qxSweep.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// NaN and infinities count as missing here along with the MissValue marker, so a failed division
// upstream shows as a missing cell in the table.
bool qxLSMeansMissing(double X) { return std::fabs(X - MissValue) < 1E-11 || !std::isfinite(X); }

// The model variable (0-based) of a one-factor term, and the term's position in the incidence
// matrix (the analysis may have removed covariate terms from the list since).
bool qxLSMeansLocate(const TqxAnova& A, const std::string& TermName, int& Var, int& Col) {
  const TqxGeneral& Inc = *A.Incidence;
  for (int j = 1; j <= Inc.GetNCols(); ++j) {
    // The column is found by name and not by the term's place in the list, because the two can
    // differ once terms have been removed.
    if (Inc.GetColName(j) != TermName) continue;
    // The first variable with a coding matrix in this column is the term's factor. Inc counts from
    // 1 and ContrastMatrix from 0, hence the shifts; a term with no coding leaves Var and Col
    // untouched and gives false.
    for (int i = 1; i <= Inc.GetNRows(); ++i)
      if (A.ContrastMatrix(i - 1, j - 1)) {
        Var = i - 1;
        Col = j - 1;
        return true;
      }
  }
  return false;
}

// The three members share the level order: index h is the factor level with code h. Mean is filled
// even for a level that is not estimable, so a reader must look at Estimable first.
struct TqxLSMeansValues {
  std::vector<double> Mean;               // per level
  std::vector<std::vector<double>> Cov;   // variance factors (times s² later), per level pair
  std::vector<bool> Estimable;
};

// The table of one term and response.
std::unique_ptr<TqxDataSet> qxLSMeansTable(const TqxAnova& A, const std::string& TermName, int FactorCol,
                                           const std::string& Response, const TqxLSMeansValues& V, double S2,
                                           double Extra) {
  const int L = static_cast<int>(V.Mean.size());
  auto T = std::make_unique<TqxDataSet>("MMQ" + Response);
  T->SetMLab("Médias de mínimos quadrados para o termo " + TermName);
  T->AppendCol(CloneColumn(*A.Data->GetCol(FactorCol)));
  auto Num = [](const std::string& N, const std::string& Lab) {
    return std::make_unique<TqxNumeric>(N, Lab, static_cast<std::uint8_t>(12), static_cast<std::uint8_t>(7));
  };
  T->AppendCol(Num("Media", "Média ajustada (mínimos quadrados)"));
  T->AppendCol(Num("ErrPadr", "Erro padrão da média ajustada"));
  for (int g = 1; g <= L; ++g) T->AppendCol(Num("Cov" + std::to_string(g), "Covariâncias"));
  T->SetRowCount(L);
  for (int h = 0; h < L; ++h) {
    const std::size_t H = static_cast<std::size_t>(h);
    // The factor column holds the 0-based level code, while rows and columns count from 1: level
    // code 2 is written in row 3.
    T->Set(h + 1, 1, h);
    // A missing s² blanks the standard errors and covariances but leaves the means, which do not
    // depend on it.
    const bool Ok = V.Estimable[H] && !qxLSMeansMissing(S2);
    T->Set(h + 1, 2, V.Estimable[H] ? V.Mean[H] : MissValue);
    // Extra is the variance factor of the grand mean, shared by all levels. It is added to each
    // variance and covariance alike, so it cancels in the variance of a difference between two
    // means.
    const double Var = Ok ? S2 * (V.Cov[H][H] + Extra) : MissValue;
    T->Set(h + 1, 3, Ok && Var >= 0 ? std::sqrt(Var) : MissValue);
    for (int g = 0; g < L; ++g) {
      const bool Both = Ok && V.Estimable[static_cast<std::size_t>(g)];
      T->Set(h + 1, 4 + g, Both ? S2 * (V.Cov[H][static_cast<std::size_t>(g)] + Extra) : MissValue);
    }
  }
  return T;
}

// Balanced covariance analysis: grand mean + X b, variance factors X V X´ (+ 1/N when written).
TqxLSMeansValues qxLSMeansBalanced(const TqxAnova& A, const TqxGeneral& X, int First, int s) {
  const int L = X.GetNRows(), d = X.GetNCols();
  TqxLSMeansValues V;
  // Get(s) uses the same position as the coefficient column: the covariates come first, then the
  // responses.
  const double Grand = A.Manager.CurrentMeans().Get(s);
  for (int h = 1; h <= L; ++h) {
    long double M = Grand;
    // Row 1 of the coefficients is the intercept and FirstCol does not count it, so coding column
    // j lies at First + j. For the first term, First is 1 and its first column is row 2.
    for (int j = 1; j <= d; ++j) M += static_cast<long double>(X.Get(h, j)) * A.Coefficients->Get(First + j, s);
    V.Mean.push_back(static_cast<double>(M));
    V.Estimable.push_back(true);
  }
  V.Cov.assign(static_cast<std::size_t>(L), std::vector<double>(static_cast<std::size_t>(L), 0.0));
  for (int h = 1; h <= L; ++h) {
    std::vector<long double> w(static_cast<std::size_t>(d), 0.0L);
    // w is row h of X times the variance block of this term; multiplying it by row g below gives
    // element (h, g) of X V X´.
    for (int t = 1; t <= d; ++t)
      for (int j = 1; j <= d; ++j) w[static_cast<std::size_t>(t - 1)] += static_cast<long double>(X.Get(h, j)) * A.CoefVariance->Get(First + j, First + t);
    for (int g = 1; g <= L; ++g) {
      long double S = 0;
      for (int t = 1; t <= d; ++t) S += static_cast<long double>(X.Get(g, t)) * w[static_cast<std::size_t>(t - 1)];
      V.Cov[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(g - 1)] = static_cast<double>(S);
    }
  }
  return V;
}

// The model row (intercept and every term's columns) of one level combination (0-based codes per
// model variable).
std::vector<double> qxLSMeansModelRow(const TqxAnova& A, const std::vector<int>& Codes, int NT, int NV) {
  // The columns must come out in the order of the fitted parameters: the intercept, then the terms
  // in incidence order, each as the Kronecker product of its variables' coding rows.
  std::vector<double> Row{1.0};
  for (int j = 0; j < NT; ++j) {
    std::vector<std::unique_ptr<TqxDFVec>> Parts;
    for (int v = 0; v < NV; ++v) {
      const TqxGeneral* C = A.ContrastMatrix(v, j);
      if (!C) continue;
      auto P = std::make_unique<TqxDFVec>(C->GetNCols());
      // Codes are 0-based and the coding matrix has one row per level from row 1, hence the + 1.
      for (int k = 1; k <= C->GetNCols(); ++k) P->Set(k, C->Get(Codes[static_cast<std::size_t>(v)] + 1, k));
      Parts.push_back(std::move(P));
    }
    std::vector<const TqxVec*> List;
    for (const auto& P : Parts) List.push_back(P.get());
    if (List.empty()) continue;
    std::unique_ptr<TqxDFVec> K = KronProdList(List);
    for (int k = 1; k <= K->GetLen(); ++k) Row.push_back(K->Get(k));
  }
  return Row;
}

// Unbalanced incomplete design: L_h b over the swept estimates; (X´WX)⁻ from the cell rows of "K".
TqxLSMeansValues qxLSMeansUnbalanced(const TqxNBAnova& A, int Var, int Response) {
  const int NV = static_cast<int>(A.Manager.Variables.size());
  const int NT = A.Incidence->GetNCols();
  const int p = A.ParamCount;
  // A variable that is not a factor keeps one level, so it adds no combinations to the walk below.
  std::vector<int> Levels(static_cast<std::size_t>(NV), 1);
  for (int v = 0; v < NV; ++v)
    if (const auto* F = dynamic_cast<const TqxFactor*>(A.Data->GetCol(A.VariableCols.at(static_cast<std::size_t>(v)))))
      Levels[static_cast<std::size_t>(v)] = F->LevelCount();
  const int L = Levels[static_cast<std::size_t>(Var)];

  // Rows L_h: the average over the combinations of the other factors.
  std::vector<std::vector<long double>> LRows(static_cast<std::size_t>(L), std::vector<long double>(static_cast<std::size_t>(p), 0.0L));
  std::vector<int> Count(static_cast<std::size_t>(L), 0);
  std::vector<int> Codes(static_cast<std::size_t>(NV), 0);
  // Codes runs like an odometer with the last variable fastest. With 2 and 3 levels it gives
  // (0,0), (0,1), (0,2), (1,0), (1,1), (1,2), and the carry past variable 0 makes v negative and
  // ends the loop. Each level of the first factor is then averaged over 3 rows, whether or not
  // those cells hold data.
  for (;;) {
    const std::vector<double> Row = qxLSMeansModelRow(A, Codes, NT, NV);
    const int h = Codes[static_cast<std::size_t>(Var)];
    for (int k = 0; k < p && k < static_cast<int>(Row.size()); ++k) LRows[static_cast<std::size_t>(h)][static_cast<std::size_t>(k)] += Row[static_cast<std::size_t>(k)];
    ++Count[static_cast<std::size_t>(h)];
    int v = NV - 1;
    while (v >= 0 && ++Codes[static_cast<std::size_t>(v)] == Levels[static_cast<std::size_t>(v)]) Codes[static_cast<std::size_t>(v--)] = 0;
    if (v < 0) break;
  }
  for (int h = 0; h < L; ++h)
    for (auto& x : LRows[static_cast<std::size_t>(h)]) x /= Count[static_cast<std::size_t>(h)];

  // X´WX of the parameter columns, uncentred from the weighted SS&P (1/W in (1,1), the means in
  // column 1, the corrected SS&P elsewhere), and its g-inverse.
  const TqxSymmetric& C = *A.RawSSP;
  const double SW = 1.0 / C.Get(1, 1);
  auto Mean = [&C](int a) { return a == 1 ? 1.0 : C.Get(a, 1); };
  TqxSymmetric XtX(p), G(p);
  // Adds W times the product of the means back to each corrected product. For x = 1 and 3 with
  // unit weights, W is 2, the mean 2 and the corrected sum 2, so 2 + 2·2·2 = 10 = 1² + 3².
  for (int a = 1; a <= p; ++a)
    for (int b = 1; b <= a; ++b) XtX.Set(a, b, (b == 1 ? 0.0 : C.Get(a, b)) + SW * Mean(a) * Mean(b));
  // G is a separate copy because sweeping overwrites it, while XtX is still read for the
  // tolerances and the estimability check.
  for (int a = 1; a <= p; ++a)
    for (int b = 1; b <= a; ++b) G.Set(a, b, XtX.Get(a, b));
  TqxLIVec Status(p);
  for (int a = 1; a <= p; ++a) Status.SetInt(a, 1);
  // The tolerance is relative to the column's own original diagonal. A column that is not swept
  // keeps a status other than -1, and Ginv then reads its row and column as zero.
  for (int a = 1; a <= p; ++a) SweepPivot(G, a, Status, 1E-8 * XtX.Get(a, a));
  auto Ginv = [&G, &Status](int a, int b) { return Status.GetInt(a) == -1 && Status.GetInt(b) == -1 ? G.Get(a, b) : 0.0; };

  TqxLSMeansValues V;
  V.Cov.assign(static_cast<std::size_t>(L), std::vector<double>(static_cast<std::size_t>(L), 0.0));
  std::vector<std::vector<long double>> LG(static_cast<std::size_t>(L), std::vector<long double>(static_cast<std::size_t>(p), 0.0L));
  for (int h = 0; h < L; ++h) {
    const auto& Lh = LRows[static_cast<std::size_t>(h)];
    auto& LGh = LG[static_cast<std::size_t>(h)];
    for (int b = 1; b <= p; ++b)
      for (int a = 1; a <= p; ++a) LGh[static_cast<std::size_t>(b - 1)] += Lh[static_cast<std::size_t>(a - 1)] * Ginv(a, b);
    // Estimable when L G (X´WX) = L.
    long double Off = 0, Size = 0;
    // Off is the largest gap between L G (X´WX) and L, compared with the largest element of L but
    // at least 1, so that rounding noise does not reject an estimable row.
    for (int b = 1; b <= p; ++b) {
      long double S = 0;
      for (int a = 1; a <= p; ++a) S += LGh[static_cast<std::size_t>(a - 1)] * XtX.Get(a, b);
      Off = std::max(Off, std::fabs(S - Lh[static_cast<std::size_t>(b - 1)]));
      Size = std::max(Size, std::fabs(Lh[static_cast<std::size_t>(b - 1)]));
    }
    V.Estimable.push_back(Off <= 1E-8 * std::max(Size, 1.0L));
    long double M = 0;
    for (int a = 1; a <= p; ++a) M += Lh[static_cast<std::size_t>(a - 1)] * A.Coefficients->Get(a, Response);
    V.Mean.push_back(static_cast<double>(M));
  }
  for (int h = 0; h < L; ++h)
    for (int g = 0; g < L; ++g) {
      // LG already holds L_h G, so its product with L_g gives the variance factor of the pair
      // without s².
      long double S = 0;
      for (int a = 0; a < p; ++a) S += LG[static_cast<std::size_t>(h)][static_cast<std::size_t>(a)] * LRows[static_cast<std::size_t>(g)][static_cast<std::size_t>(a)];
      V.Cov[static_cast<std::size_t>(h)][static_cast<std::size_t>(g)] = static_cast<double>(S);
    }
  return V;
}

}  // namespace

void LeastSquaresMeans(TqxAnova& A) {
  TqxTermList& Terms = *A.Terms;
  const auto* NB = dynamic_cast<const TqxNBAnova*>(&A);
  // The covariance path needs both the estimates and their variances. Without them the function
  // leaves the terms and the output as they were.
  if (!NB && (!A.Coefficients || !A.CoefVariance)) return;
  const TqxTerm& Res = Terms.GetTerm(Terms.ResidualIndex());
  // The residual and total lines at the end of the list are not model terms.
  const int NTerms = Terms.Count() - 2;
  for (int t = 0; t < NTerms; ++t) {
    TqxTerm& T = Terms.GetTerm(t);
    const std::string& Name = Terms.Name(t);
    // A dot in the name marks an interaction, which has no single factor whose levels could be
    // listed.
    if (!T.Test || Name.find('.') != std::string::npos) continue;
    int Var = -1, Col = -1;
    // Terms without a factor (covariates, the regression row) have no coding.
    if (!qxLSMeansLocate(A, Name, Var, Col)) continue;
    const TqxGeneral& X = *A.ContrastMatrix(Var, Col);
    const int FactorCol = A.VariableCols.at(static_cast<std::size_t>(Var));
    auto Tables = std::make_unique<TqxLSMeansTables>();
    for (int r = 1; r <= static_cast<int>(A.Manager.Responses.size()); ++r) {
      const double SS = Res.SSCount() >= r ? Res.GetSS(r) : MissValue;
      // With no residual degrees of freedom s² is missing, and the table then carries means
      // without errors.
      const double S2 = qxLSMeansMissing(SS) || !(Res.DF > 0) ? MissValue : SS / Res.DF;
      std::unique_ptr<TqxDataSet> D;
      if (NB) {
        D = qxLSMeansTable(A, Name, FactorCol, A.Manager.Responses[static_cast<std::size_t>(r - 1)],
                           qxLSMeansUnbalanced(*NB, Var, r), S2, 0.0);
      } else {
        // The estimates hold the covariates' columns before the responses'. With 2 covariates,
        // response 1 is column 3.
        const int s = A.CovariateCount + r;
        D = qxLSMeansTable(A, Name, FactorCol, A.Manager.Responses[static_cast<std::size_t>(r - 1)],
                           qxLSMeansBalanced(A, X, T.FirstCol, s), S2, A.ObsCount > 0 ? 1.0 / A.ObsCount : MissValue);
      }
      if (A.Manager.Output) A.Manager.Output->WriteObject(*D);
      Tables->Tables.push_back(std::move(D));
    }
    // The term takes over the tables, and whatever Extra held before is replaced.
    T.Extra = std::move(Tables);
  }
}
