/*
 * Computes correlations from a matrix of sums of squares and cross products about the means. The
 * four public functions share one path: gather the matrix and the names of the columns, sweep out
 * adjusting columns if there are any, take the statistics, scale to correlations and derive one
 * test row per pair. The order matters because scaling and sweeping overwrite the sums: the
 * statistics need the diagonal before CovToCorr, and their place before or after the sweep decides
 * whether they describe raw or residual variation.
 */
#include "qxCorrelations.h"

#include <cmath>
#include <string>
#include <vector>

#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxCrossProducts.h"
#include "qxDataSet.h"
#include "qxFuncoesDeEscalares.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGlib.h"
#include "qxSweep.h"
#include "qxSymmetric.h"

namespace {

// |r| at or beyond this is a perfect correlation (rounding can put r just above 1).
constexpr double PerfectCorrelation = 1.0 - 1.0E-11;

// How a family of correlations words and sizes its test data set.
struct TTestForm {
  const char* Name;
  bool Interval;         // the 95% interval columns (simple correlations only)
  std::uint8_t NumSize;  // size of Correl, Coef_Det and Valor_p
  const char* TLabel;
  const char* SigLabel;
};

constexpr const char* TLabelH0 = "Estatística T para hipótese H0";
constexpr const char* SigLabel = "Significância do teste ao nível 5% ou 1%";

// A value of plain arithmetic: what is not finite is missing.
double Plain(double X) { return std::isfinite(X) ? X : MissValue; }

// Names follow the order of the list, not of M, and a column listed twice appears twice; callers
// index the result by list position - 1.
std::vector<std::string> ColumnNames(const TqxMatrix& M, const TqxLIVec& Cols) {
  std::vector<std::string> Names;
  for (int k = 1; k <= Cols.GetLen(); ++k) Names.push_back(CrossProductColName(M, Cols.GetInt(k)));
  return Names;
}

void NameRowsAndCols(TqxMatrix& A, const std::vector<std::string>& Names) {
  A.SetColNames(Names);
  for (int i = 1; i <= A.RowCount() && i <= static_cast<int>(Names.size()); ++i)
    A.SetRowName(i, Names[static_cast<std::size_t>(i - 1)]);
}

std::unique_ptr<TqxGeneral> NewStatsTable(const TqxMatrix& M, const std::vector<std::string>& Names) {
  // The name is cut as code points, not bytes, so an accented letter is not split: a matrix named
  // Vendas gives Estat_Vend.
  const std::u32string Source = Utf8Decode(M.GetName());
  auto Stats = std::make_unique<TqxGeneral>(static_cast<int>(Names.size()), 4);
  Stats->SetName("Estat_" + Utf8Encode(Source.substr(0, 4)));
  Stats->SetMLab("Estatísticas descritivas simples");
  Stats->SetColNames({"Media", "Variancia", "Desv_Pad", "Coef_Var"});
  for (int i = 1; i <= Stats->RowCount(); ++i) Stats->SetRowName(i, Names[static_cast<std::size_t>(i - 1)]);
  return Stats;
}

void SetStatsRow(TqxGeneral& Stats, int i, double Mean, double Var, double SD, double CV) {
  Stats.Set(i, 1, Mean);
  Stats.Set(i, 2, Var);
  Stats.Set(i, 3, SD);
  Stats.Set(i, 4, CV);
}

// The statistics of the missing-aware forms: variance S(i, i)/Divisor, coefficient of
// variation in percent. Nothing is defined without rows, nor a variance without a positive divisor.
std::unique_ptr<TqxGeneral> PercentStats(const TqxMatrix& M, const std::vector<std::string>& Names,
                                         const TqxSymmetric& S, const TqxDFVec& Means, int N, double Divisor) {
  auto Stats = NewStatsTable(M, Names);
  for (int i = 1; i <= Stats->GetNRows(); ++i) {
    const double Mean = N > 0 ? Means.Get(i) : MissValue;
    const double Var = N > 0 && Divisor > 0.0 ? ScalarDiv(S.Get(i, i), Divisor) : MissValue;
    const double SD = ScalarSqrt(Var);
    // A missing ratio is kept as it is and not scaled; otherwise a deviation of 2 with a mean of 8
    // gives 0.25 and then 25 percent.
    double CV = ScalarDiv(SD, Mean);
    if (!IsMissValue(CV)) CV = ScalarMul(CV, 100.0);
    SetStatsRow(*Stats, i, Mean, Var, SD, CV);
  }
  return Stats;
}

std::unique_ptr<TqxDataSet> NewTestSet(const TTestForm& Form, const std::vector<std::string>& Names,
                                       std::vector<double>& Codes) {
  // The order in which the columns are added is a contract with MakeTestSet, which writes cells by
  // fixed position: 1 and 2 the variables, 3 to 7 the test, 8 and 9 the interval.
  auto Test = std::make_unique<TqxDataSet>(Form.Name);
  Test->SetMLab("Teste de significância para os coeficientes de correlação");
  TqxDSStructure& St = Test->GetStruct();
  auto VarI = std::make_unique<TqxQualitative>("Var_I", "Variável I", 15);
  auto VarJ = std::make_unique<TqxQualitative>("Var_J", "Variável J", 15);
  // A column listed twice shares its level; each position keeps the code of its own name.
  Codes.clear();
  for (const std::string& Name : Names) {
    // Both factors receive the same names in the same order, so the codes returned for Var_I serve
    // Var_J as well.
    Codes.push_back(VarI->AddLevel(Name));
    VarJ->AddLevel(Name);
  }
  St.AddCol(std::move(VarI));
  St.AddCol(std::move(VarJ));
  St.AddCol(std::make_unique<TqxNumeric>("Correl", "Valor da correlação de Pearson", Form.NumSize, 5));
  St.AddCol(std::make_unique<TqxNumeric>("Coef_Det", "Coeficiente de determinação", Form.NumSize, 5));
  St.AddCol(std::make_unique<TqxNumeric>("T", Form.TLabel, 12, 7));
  St.AddCol(std::make_unique<TqxNumeric>("Valor_p", "Valor p para hipótese H0", Form.NumSize, 5));
  auto Sig = std::make_unique<TqxQualitative>("Sig", Form.SigLabel, 6);
  // The order of these levels fixes the codes that MakeTestSet stores as plain numbers: 0 for NS,
  // 1 for 5% and 2 for 1%.
  Sig->AddLevel("NS");
  Sig->AddLevel("5%");
  Sig->AddLevel("1%");
  St.AddCol(std::move(Sig));
  if (Form.Interval) {
    St.AddCol(std::make_unique<TqxNumeric>("Extr_Inf", "Extremo inferior do intervalo 95%", 10, 5));
    St.AddCol(std::make_unique<TqxNumeric>("Extr_Sup", "Extremo superior do intervalo 95%", 10, 5));
  }
  return Test;
}

// One test row per pair (i, j), j < i, of the correlation matrix R. N is the number of rows used
// and Adjust the number of adjusting columns: t has N - Adjust - 2 degrees of freedom.
std::unique_ptr<TqxDataSet> MakeTestSet(const TTestForm& Form, const TqxSymmetric& R,
                                        const std::vector<std::string>& Names, int N, int Adjust) {
  std::vector<double> Codes;
  std::unique_ptr<TqxDataSet> Test = NewTestSet(Form, Names, Codes);
  // Has to equal the number of columns NewTestSet made: seven, plus two when the form has the
  // interval.
  const int Width = Form.Interval ? 9 : 7;
  // With 20 rows and 3 adjusting columns this is 15. It can be zero or negative when rows with
  // missing values were dropped, which the test on DF below catches.
  const double DF = static_cast<double>(N) - Adjust - 2;
  // Walks the lower triangle without the diagonal, so three columns give the pairs (2,1), (3,1)
  // and (3,2); a single column gives an empty data set.
  for (int i = 2; i <= R.GetNRows(); ++i)
    for (int j = 1; j < i; ++j) {
      auto Row = TqxDFVec::Create(Width);
      // Starting from missing lets the branches below set just what is defined for their case.
      Row->Fill(MissValue);
      Row->Set(1, Codes[static_cast<std::size_t>(i - 1)]);
      Row->Set(2, Codes[static_cast<std::size_t>(j - 1)]);
      const double r = R.Get(i, j);
      if (!IsMissValue(r)) {
        Row->Set(3, r);
        Row->Set(4, r * r);
        if (DF < 1.0) {
          // No degrees of freedom left: t, p and the interval are undefined (r is then +-1 by
          // construction, which says nothing).
        } else if (std::fabs(r) >= PerfectCorrelation) {
          // The limit of every quantity as |r| goes to 1: no t, certain rejection.
          Row->Set(6, 0.0);
          Row->Set(7, 2.0);
          if (Form.Interval) {
            Row->Set(8, r);
            Row->Set(9, r);
          }
        } else {
          // The branch above has already taken |r| near 1, so 1 - r * r is positive here. With r =
          // 0.6 and DF = 16 the root is sqrt(16 / 0.64) = 5 and t is 3.
          const double t = r * std::sqrt(DF / (1.0 - r * r));
          std::uint16_t Status = 0;
          const double p = TDistProb(t, DF, TqxSides::TwoSided, TqxTail::Upper, Status);
          Row->Set(5, t);
          if (!IsMissValue(p)) {
            Row->Set(6, p);
            // The limits are strict: p = 0.03 gives code 1, while p = 0.05 exactly gives code 0.
            Row->Set(7, p < 0.01 ? 2.0 : (p < 0.05 ? 1.0 : 0.0));
          }
          // The interval divides by sqrt(N - 3), so it needs a fourth row even where the t test is
          // already defined.
          if (Form.Interval && N > 3) {
            // Fisher's transformation: the interval is symmetric on the z scale and tanh brings
            // its ends back inside -1 to 1. With r = 0.6 and N = 28, z is 0.693 and h is 0.392,
            // giving about 0.292 to 0.795.
            const double z = 0.5 * std::log((1.0 + r) / (1.0 - r));
            const double h = 1.96 / std::sqrt(static_cast<double>(N - 3));
            Row->Set(8, std::tanh(z - h));
            Row->Set(9, std::tanh(z + h));
          }
        }
      }
      Test->Add(std::move(Row));
    }
  return Test;
}

// The order is relied on later: the p analysed columns take positions 1 to p and the adjusting
// ones p + 1 to p + q, which is where SweepAdjusting and LeadingCorrelations look for them.
std::unique_ptr<TqxLIVec> Joined(const TqxLIVec& A, const TqxLIVec& B) {
  auto All = std::make_unique<TqxLIVec>(A.GetLen() + B.GetLen());
  for (int k = 1; k <= A.GetLen(); ++k) All->SetInt(k, A.GetInt(k));
  for (int k = 1; k <= B.GetLen(); ++k) All->SetInt(A.GetLen() + k, B.GetInt(k));
  return All;
}

// Sweeps the adjusting pivots p + 1 .. p + q of S; each pivot's tolerance is 1E-8 times its
// diagonal element before any sweep, so a column that the earlier ones explain stays unswept.
void SweepAdjusting(TqxSymmetric& S, int p, int q) {
  TqxLIVec Status(p + q);
  Status.Fill(1.0);
  std::vector<double> Tol(static_cast<std::size_t>(q));
  // The tolerances are read in a loop of their own because a sweep changes the diagonal elements
  // of the pivots still to come. A diagonal of 500 gives a tolerance of 5E-6.
  for (int k = 1; k <= q; ++k) Tol[static_cast<std::size_t>(k - 1)] = 1.0E-8 * S.Get(p + k, p + k);
  for (int k = 1; k <= q; ++k) SweepPivot(S, p + k, Status, Tol[static_cast<std::size_t>(k - 1)]);
}

// The leading p x p block of the swept S as the correlation matrix, named after the p columns.
std::unique_ptr<TqxSymmetric> LeadingCorrelations(const TqxSymmetric& S, int p, const std::vector<std::string>& Names,
                                                  const char* Name, const std::string& Label) {
  // After the sweep this block holds the residual sums of squares and products of the p columns,
  // so scaling it by its own diagonal yields partial correlations. The copy leaves S as it was.
  auto R = std::make_unique<TqxSymmetric>(p);
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= i; ++j) R->Set(i, j, S.Get(i, j));
  NameRowsAndCols(*R, std::vector<std::string>(Names.begin(), Names.begin() + p));
  R->CovToCorr();
  R->SetName(Name);
  R->SetMLab(Label);
  return R;
}

}  // namespace

std::unique_ptr<TqxSymmetric> Correlations(const TqxGeneral& M, const TqxLIVec& Cols, bool WithStats,
                                           std::unique_ptr<TqxGeneral>& Stats, std::unique_ptr<TqxDataSet>& Test) {
  // Both outputs are emptied first, so a failure further down cannot leave the caller with results
  // of an earlier call.
  Stats.reset();
  Test.reset();
  std::unique_ptr<TqxDFVec> Means;
  int N = 0;
  std::unique_ptr<TqxSymmetric> R = M.SSPMatrix(Cols, Means, N);
  const std::vector<std::string> Names = ColumnNames(M, Cols);
  // Has to come before CovToCorr, which replaces the sums on the diagonal that the variances are
  // taken from.
  if (WithStats) Stats = PercentStats(M, Names, *R, *Means, N, N - 1.0);
  NameRowsAndCols(*R, Names);
  R->CovToCorr();
  R->SetName("Corr_Mat");
  R->SetMLab("Matriz de correlações simples");
  // N counts the rows actually used, not those of M. Without a test set the matrix is still
  // returned.
  if (N > 3) Test = MakeTestSet({"Corr_Test", true, 10, TLabelH0, SigLabel}, *R, Names, N, 0);
  return R;
}

std::unique_ptr<TqxSymmetric> WCorrelations(const TqxGeneral& M, const TqxLIVec& Cols, int WeightCol,
                                            bool WithStats, std::unique_ptr<TqxGeneral>& Stats,
                                            std::unique_ptr<TqxDataSet>& Test) {
  Stats.reset();
  Test.reset();
  // Judged by the rows of M before any are dropped; the outputs are already empty at this point,
  // so the caller sees null and no tables.
  if (M.GetNRows() <= 3) return nullptr;
  std::unique_ptr<TqxDFVec> Means;
  double SumW = 0.0;
  int N = 0;
  std::unique_ptr<TqxSymmetric> R = M.WeightedSSPMatrix(Cols, Means, WeightCol, SumW, N);
  const std::vector<std::string> Names = ColumnNames(M, Cols);
  NameRowsAndCols(*R, Names);
  if (WithStats) {
    // Plain arithmetic (a ratio, not percent); what it cannot define is missing.
    Stats = NewStatsTable(M, Names);
    for (int i = 1; i <= Stats->GetNRows(); ++i) {
      const double Mean = N > 0 ? Means->Get(i) : MissValue;
      // With a sum of squares of 30 and weights adding up to 16 the variance is 2. A sum of
      // weights of 1 or less has no positive divisor and gives missing.
      const double Var = N > 0 && SumW > 1.0 ? Plain(R->Get(i, i) / (SumW - 1.0)) : MissValue;
      const double SD = IsMissValue(Var) ? MissValue : Plain(std::sqrt(Var));
      const double CV = IsMissValue(SD) || IsMissValue(Mean) ? MissValue : Plain(SD / Mean);
      SetStatsRow(*Stats, i, Mean, Var, SD, CV);
    }
  }
  R->CovToCorr();
  R->SetName("WCorr_Mat");
  R->SetMLab("Matriz de correlações de Pearson / Peso: " + CrossProductColName(M, WeightCol));
  // The degrees of freedom come from the number of rows used, not from the sum of the weights.
  Test = MakeTestSet({"WCorr_Test", false, 11, TLabelH0, "Significância do teste ao nível 5% ou 1%"}, *R, Names, N, 0);
  return R;
}

std::unique_ptr<TqxSymmetric> PartialCorrelations(const TqxGeneral& M, const TqxLIVec& Cols,
                                                  const TqxLIVec& AdjustCols, bool WithStats,
                                                  std::unique_ptr<TqxGeneral>& Stats,
                                                  std::unique_ptr<TqxDataSet>& Test) {
  Stats.reset();
  Test.reset();
  const int p = Cols.GetLen(), q = AdjustCols.GetLen();
  // With 10 rows, q may be at most 7, which leaves 10 - 7 - 2 = 1 degree of freedom if no row is
  // dropped for a missing value.
  if (q >= M.GetNRows() - 2) return nullptr;
  const std::unique_ptr<TqxLIVec> All = Joined(Cols, AdjustCols);
  std::unique_ptr<TqxDFVec> Means;
  int N = 0;
  std::unique_ptr<TqxSymmetric> S = M.SSPMatrix(*All, Means, N);
  const std::vector<std::string> Names = ColumnNames(M, *All);
  NameRowsAndCols(*S, Names);
  // The sweep comes before the statistics here, so PercentStats finds residual sums on the
  // diagonal and its divisor gives up q further degrees of freedom.
  SweepAdjusting(*S, p, q);
  if (WithStats)
    Stats = PercentStats(M, std::vector<std::string>(Names.begin(), Names.begin() + p), *S, *Means, N,
                         static_cast<double>(N) - q - 1);
  std::unique_ptr<TqxSymmetric> R = LeadingCorrelations(*S, p, Names, "PCorr_Mat", "Matriz de correlações parciais");
  Test = MakeTestSet({"WCorr_Test", false, 10, TLabelH0, SigLabel}, *R,
                     std::vector<std::string>(Names.begin(), Names.begin() + p), N, q);
  return R;
}

std::unique_ptr<TqxSymmetric> WPartialCorrelations(const TqxGeneral& M, const TqxLIVec& Cols,
                                                   const TqxLIVec& AdjustCols, int WeightCol, bool WithStats,
                                                   std::unique_ptr<TqxGeneral>& Stats,
                                                   std::unique_ptr<TqxDataSet>& Test) {
  Stats.reset();
  Test.reset();
  const int p = Cols.GetLen(), q = AdjustCols.GetLen();
  const std::unique_ptr<TqxLIVec> All = Joined(Cols, AdjustCols);
  std::unique_ptr<TqxDFVec> Means;
  double SumW = 0.0;
  int N = 0;
  std::unique_ptr<TqxSymmetric> S = M.WeightedSSPMatrix(*All, Means, WeightCol, SumW, N);
  const std::vector<std::string> Names = ColumnNames(M, *All);
  NameRowsAndCols(*S, Names);
  const std::vector<std::string> Leading(Names.begin(), Names.begin() + p);
  // Unlike in PartialCorrelations this runs before the sweep, so it reads the unadjusted sums;
  // swapping the two calls would change the variances in the table.
  if (WithStats) Stats = PercentStats(M, Leading, *S, *Means, N, SumW - 1.0 - q);
  SweepAdjusting(*S, p, q);
  std::unique_ptr<TqxSymmetric> R = LeadingCorrelations(
      *S, p, Names, "WPCorr_Mat", "Matriz de correlações parciais / Peso: " + CrossProductColName(M, WeightCol));
  // There is no limit on q in this function; when too few rows remain, MakeTestSet leaves t, p and
  // the significance missing.
  Test = MakeTestSet({"WCorr_Test", false, 11, "Estatística T para hipótese", SigLabel}, *R, Leading, N, q);
  return R;
}
