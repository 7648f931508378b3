/*
 * Runs a nonlinear regression on a data set, from the typed options to the printed or stored
 * tables. The constructor checks the model, precision, iteration limit and number of initial
 * values, then builds one fitter that every group reuses. Execute writes a header, splits the
 * filtered rows into groups, fits each group and passes the result to WriteGroup, which adds the
 * fitted columns and builds the tables. Numbers that are not finite become the missing value
 * before they reach a table, and a null Output suppresses printing while storing still goes on.
 */
#include "qxNLinAnalysis.h"

#include <cmath>

#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxSymmetric.h"
#include "SysUtilsEx.h"

namespace {

// Strips blanks and tabs from both ends but leaves line breaks alone. A text of blanks alone comes
// back empty, which the callers take as "use the default" or "nothing to show".
std::string nlinATrim(std::string_view S) {
  std::size_t a = 0, b = S.size();
  while (a < b && (S[a] == ' ' || S[a] == '\t')) ++a;
  while (b > a && (S[b - 1] == ' ' || S[b - 1] == '\t')) --b;
  return std::string(S.substr(a, b - a));
}

const char* nlinAMethodText(TqxNLinMethod M) {
  switch (M) {
    case TqxNLinMethod::GaussNewton: return "Gauss-Newton";
    case TqxNLinMethod::Hartley: return "Modificado de Hartley";
    case TqxNLinMethod::Marquardt: return "Marquardt";
    case TqxNLinMethod::DUD: return "DUD - Livre de Derivada";
  }
  return "";
}

// Base name of the iteration table; WriteGroup adds the group number to it when the table is to be
// stored.
const char* nlinAStepTableName(TqxNLinMethod M) {
  switch (M) {
    case TqxNLinMethod::GaussNewton: return "GaussNewt";
    case TqxNLinMethod::Hartley: return "Hartley";
    case TqxNLinMethod::Marquardt: return "Marquardt";
    case TqxNLinMethod::DUD: return "DUD";
  }
  return "";
}

// A value the tables can show: anything not finite becomes the missing value, never "nan".
double nlinAShown(double V) { return std::isfinite(V) ? V : MissValue; }

// Takes ownership of M. Printing must come first, because the move into StoreOrFree leaves M
// empty.
void nlinAKeep(std::unique_ptr<TqxMatrix> M, bool Print, bool Store, TqxBXML_Output* Output,
               const TqxStoreObjectEvent& Event, const void* Sender) {
  if (Print && Output) Output->WriteObject(*M, M->GetName());
  StoreOrFree(std::move(M), Store, Event, Sender);
}

// The line telling how the iterations of one group ended, as a text block of its own.
void nlinAWriteStatus(TqxBXML_Output* Output, const TqxNLinFitResult& R, const std::vector<std::string>& ParamNames) {
  if (!Output) return;
  Output->BeginText();
  Output->WriteWarning(NLinStatusText(R, ParamNames));
  Output->EndText();
}

}  // namespace

double NLinPrecisionOf(std::string_view Text) {
  const std::string T = nlinATrim(Text);
  if (T.empty()) return NLinDefaultPrecision;
  const double V = StrToValue(T);
  // Writing the test as !(V > 0) rejects zero and negative values alike, so "0" and "-1" raise the
  // same message as a text that yields the missing value.
  if (IsMissValue(V) || !std::isfinite(V) || !(V > 0)) throw Exception("Precisão inválida: " + T);
  return V;
}

int NLinMaxIterationsOf(std::string_view Text) {
  const std::string T = nlinATrim(Text);
  if (T.empty()) return NLinDefaultMaxIterations;
  int N = 0;
  try {
    N = TextToInt(T);
  } catch (const std::exception&) {
    // A text that cannot be read as an integer is turned into 0, so it falls into the range check
    // below and raises the same message as "0" or "-3".
    N = 0;
  }
  if (N < 1) throw Exception("Número máximo de iterações inválido: " + T);
  return N;
}

TqxNLinAnalysis::TqxNLinAnalysis(const TqxDataSet& DataSet, TqxNLinOptions Options)
    : FDataSet(DataSet), FOptions(std::move(Options)) {
  // The model check has to come first: the fitter built below takes its expression and independent
  // variable from FSpec. Options was moved from in the initializer list, so the body reads
  // FOptions instead. FDataSet is a reference, hence the data set must outlive this object.
  FSpec = NLinCheckModel(FOptions.Model, FOptions.ParamNames, FDataSet);
  FPrecision = NLinPrecisionOf(FOptions.PrecisionText);
  FMaxIter = NLinMaxIterationsOf(FOptions.MaxIterationsText);
  if (FOptions.Initial.size() != FOptions.ParamNames.size())
    throw Exception("Número de valores iniciais diferente do número de parâmetros");
  FFit = std::make_unique<TqxNLinFit>(FSpec.Expression, FOptions.Derivatives, FOptions.ParamNames, FSpec.Independent,
                                      FOptions.Method);
}

TqxNLinAnalysis::~TqxNLinAnalysis() = default;

int TqxNLinAnalysis::Execute(TqxBXML_Output* Output, const TqxStoreObjectEvent& Store, const void* Sender) {
  // Without an explicit sender, this object itself is passed along with the store event.
  if (!Sender) Sender = this;
  FResults.clear();
  if (Output) {
    std::vector<TqxHeaderItem> Items{{"Conjunto de Dados:", DataSetHeaderText(FDataSet)}};
    if (!nlinATrim(FOptions.Filter).empty()) Items.push_back({"Filtro:", FOptions.Filter});
    if (!FOptions.Groups.empty()) Items.push_back({"Variáveis de Grupo:", CommaListText(FOptions.Groups)});
    Items.push_back({"Modelo:", FOptions.Model});
    // DUD works without derivatives, so none are listed for it. For the other methods the double
    // bound keeps the index inside both vectors.
    if (FOptions.Method != TqxNLinMethod::DUD)
      for (std::size_t r = 0; r < FOptions.ParamNames.size() && r < FOptions.Derivatives.size(); ++r)
        Items.push_back({"Der(" + FOptions.ParamNames[r] + "): ", FOptions.Derivatives[r]});
    Items.push_back({"Método de ajustamento:", nlinAMethodText(FOptions.Method)});
    Items.push_back({"Número Máximo de Iterações:", std::to_string(FMaxIter)});
    // The precision is shown as it was typed, for example "1E-4", not as the parsed number. The
    // literal used for an empty box must be kept equal to NLinDefaultPrecision.
    const std::string P = nlinATrim(FOptions.PrecisionText);
    Items.push_back({"Precisão Para Convergência:", P.empty() ? std::string("0.001") : P});
    WriteAnalysisHeader(*Output, Items);
  }
  // The order of this list fixes the column numbers read below: the dependent variable is column 1
  // and the independent one column 2.
  TqxGroupDataSets Groups(PrepareGroupedDataSets({FSpec.Dependent, FSpec.Independent}, FOptions.Groups,
                                                 FOptions.Filter, FDataSet, nullptr, TqxStoreValues::No));
  for (int g = 0; g < Groups.Count(); ++g) {
    TqxDataSet& Group = *Groups.Item(g);
    const int n = Group.GetNRows();
    std::vector<double> X(static_cast<std::size_t>(n)), Y(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
      Y[static_cast<std::size_t>(i - 1)] = Group.Get(i, 1);
      X[static_cast<std::size_t>(i - 1)] = Group.Get(i, 2);
    }
    // Each group starts from the same initial values, not from the previous group's estimates. The
    // reference to FResults.back() stays valid during WriteGroup because nothing is appended
    // meanwhile.
    FResults.push_back(FFit->Fit(X, Y, FOptions.Initial, FPrecision, FMaxIter));
    WriteGroup(g, Group, FResults.back(), Output, Store, Sender);
    // The copy is made after WriteGroup so that it carries the "Ajustado" and "Residuo" columns. A
    // clone is handed over because Groups still owns the original.
    if (FOptions.Bit(2)) {
      std::unique_ptr<TqxDataSet> Copy = Group.Clone();
      StoreOrFree(std::move(Copy), true, Store, Sender);
    }
  }
  return Groups.Count();
}

void TqxNLinAnalysis::WriteGroup(int g, TqxDataSet& Group, const TqxNLinFitResult& R, TqxBXML_Output* Output,
                                 const TqxStoreObjectEvent& Store, const void* Sender) {
  const int n = Group.GetNRows();
  const int p = static_cast<int>(FOptions.ParamNames.size());
  const std::string Suffix = std::to_string(g);

  // 1. Fitted values and residuals beside the data.
  Group.AppendCol(std::make_unique<TqxNumeric>("Ajustado", "Valores ajustados", 15, 8));
  Group.AppendCol(std::make_unique<TqxNumeric>("Residuo", "Resíduos do ajustamento", 15, 8));
  // Both columns are already appended here, so the last two positions are theirs: 3 and 4 when the
  // group had two columns.
  const int ca = Group.GetNCols() - 1, cr = Group.GetNCols();
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    // When the model cannot be evaluated at the initial values, the fit returns no fitted values
    // or residuals, and the size tests fill both columns with the missing value.
    Group.Set(i, ca, k < R.Fitted.size() ? nlinAShown(R.Fitted[k]) : MissValue);
    Group.Set(i, cr, k < R.Residuals.size() ? nlinAShown(R.Residuals[k]) : MissValue);
  }
  if (FOptions.Bit(1) && Output) Output->WriteObject(Group, Group.GetName());

  // 2. The analysis of the variation, uncorrected for the mean.
  {
    auto F = std::make_unique<TqxGeneral>(3, 3);
    F->SetName("Fontes");
    F->SetMLab("Quadro da análise da variação");
    F->SetRowName(1, "Regressão");
    F->SetRowName(2, "Resíduo");
    F->SetRowName(3, "Total");
    F->SetColName(1, "GL");
    F->SetColName(2, "SQ");
    F->SetColName(3, "QM");
    const double SSE = nlinAShown(R.SSE), SY2 = nlinAShown(R.SumY2);
    const bool Good = !IsMissValue(SSE) && !IsMissValue(SY2);
    // The regression sum is the uncorrected total less the residual. With n = 10, p = 2, a total
    // of 100 and a residual of 4 it is 96, giving mean squares 96 / 2 = 48 and 4 / 8 = 0.5.
    const double SSR = Good ? SY2 - SSE : MissValue;
    F->Set(1, 1, p);
    F->Set(1, 2, SSR);
    F->Set(1, 3, Good && p > 0 ? SSR / p : MissValue);
    F->Set(2, 1, n - p);
    F->Set(2, 2, SSE);
    // With no more observations than parameters there are no residual degrees of freedom, so the
    // mean square is missing rather than a division by zero.
    F->Set(2, 3, !IsMissValue(SSE) && n > p ? SSE / (n - p) : MissValue);
    F->Set(3, 1, n);
    F->Set(3, 2, SY2);
    F->Set(3, 3, MissValue);
    // This table depends on no option bit: it is printed whenever there is an output, and it is
    // never stored.
    if (Output) Output->WriteObject(*F, F->GetName());
  }

  // 3. Estimates, asymptotic standard errors and limits, with how the iterations ended just above
  // them: estimates where the fit stopped short must not read as final.
  nlinAWriteStatus(Output, R, FOptions.ParamNames);
  auto E = std::make_unique<TqxGeneral>(4, p);
  E->SetName("Estatisticas");
  E->SetMLab(std::string("Estimativas, erros padrões e intervalo de confiança (5%) assintóticos") +
             (R.Converged ? "" : " (sem convergência)"));
  E->SetRowName(1, "Estimativas");
  E->SetRowName(2, "Erro padrão");
  E->SetRowName(3, "Extr. Inferior");
  E->SetRowName(4, "Extr. Superior");
  for (int r = 1; r <= p; ++r) {
    const auto k = static_cast<std::size_t>(r - 1);
    E->SetColName(r, FOptions.ParamNames[k]);
    auto At = [k](const std::vector<double>& V) { return k < V.size() ? nlinAShown(V[k]) : MissValue; };
    E->Set(1, r, At(R.Estimates));
    E->Set(2, r, At(R.StdErrors));
    E->Set(3, r, At(R.Lower));
    E->Set(4, r, At(R.Upper));
  }
  // The group number, counted from 0, keeps the stored tables of different groups apart, as in
  // "Estatisticas0" and "Estatisticas1". The name is set before printing, so the printed table
  // shows it too.
  if (FOptions.Bit(6)) E->SetName("Estatisticas" + Suffix);
  nlinAKeep(std::move(E), FOptions.Bit(5), FOptions.Bit(6), Output, Store, Sender);

  // 4. The iteration table.
  {
    const int Rows = static_cast<int>(R.Steps.size()), Cols = static_cast<int>(R.StepColumns.size());
    auto T = std::make_unique<TqxGeneral>(Rows, Cols);
    T->SetName(nlinAStepTableName(FOptions.Method));
    T->SetMLab("Resultados do Processo Iterativo");
    for (int j = 1; j <= Cols; ++j) T->SetColName(j, R.StepColumns[static_cast<std::size_t>(j - 1)]);
    for (int i = 1; i <= Rows; ++i) {
      const TqxNLinStep& S = R.Steps[static_cast<std::size_t>(i - 1)];
      T->SetRowName(i, S.Name);
      // A step holding fewer values than there are columns gets the missing value in the rest.
      for (int j = 1; j <= Cols; ++j)
        T->Set(i, j, static_cast<std::size_t>(j - 1) < S.Values.size() ? nlinAShown(S.Values[static_cast<std::size_t>(j - 1)])
                                                                          : MissValue);
    }
    if (FOptions.Bit(8)) T->SetName(T->GetName() + Suffix);
    nlinAKeep(std::move(T), FOptions.Bit(7), FOptions.Bit(8), Output, Store, Sender);
  }

  // 5. Covariances and correlations, when they could be formed.
  if (R.Covariance.size() == static_cast<std::size_t>(p) * static_cast<std::size_t>(p) && p > 0) {
    auto C = std::make_unique<TqxSymmetric>(p);
    auto Q = std::make_unique<TqxSymmetric>(p);
    C->SetName("Covar");
    C->SetMLab("Covariâncias assintóticas entre as estimativas");
    Q->SetName("Correl");
    Q->SetMLab("Correlações assintóticas entre as estimativas");
    // Maps 1-based indices to the row-major vector: with p = 3, Cov(2, 1) reads element 1 * 3 + 0
    // = 3.
    auto Cov = [&](int i, int j) {
      return R.Covariance[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(p) + static_cast<std::size_t>(j - 1)];
    };
    for (int i = 1; i <= p; ++i) {
      const std::string& Name = FOptions.ParamNames[static_cast<std::size_t>(i - 1)];
      C->SetRowName(i, Name);
      C->SetColName(i, Name);
      Q->SetRowName(i, Name);
      Q->SetColName(i, Name);
      // The lower triangle is enough, since the target matrices are symmetric.
      for (int j = 1; j <= i; ++j) {
        C->Set(i, j, nlinAShown(Cov(i, j)));
        const double d = Cov(i, i) * Cov(j, j);
        // The diagonal is set to exactly 1, free of rounding and whatever the variance. Elsewhere,
        // variances 4 and 9 with covariance 3 give 3 / sqrt(36) = 0.5; a product of variances that
        // is zero, negative or not finite gives the missing value.
        Q->Set(i, j, i == j ? 1.0 : (d > 0 && std::isfinite(d) ? nlinAShown(Cov(i, j) / std::sqrt(d)) : MissValue));
      }
    }
    if (FOptions.Bit(4)) C->SetName("Covar" + Suffix);
    if (FOptions.Bit(10)) Q->SetName("Correl" + Suffix);
    nlinAKeep(std::move(C), FOptions.Bit(3), FOptions.Bit(4), Output, Store, Sender);
    nlinAKeep(std::move(Q), FOptions.Bit(9), FOptions.Bit(10), Output, Store, Sender);
  }

  // 6. How the iterations ended, again below everything.
  nlinAWriteStatus(Output, R, FOptions.ParamNames);
}
