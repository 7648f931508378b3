// Analysis of variance over a filled term list: expected mean squares, variance components and
// F tests with exact or synthesised denominators; the table "Quadro" and its companions written
// into an output document; the error variance for comparing the means of one factor.
#include <cmath>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxNumText.h"
#include "qxTerms.h"
#include "qxTriangular.h"
#include "qxVec.h"

namespace {

// Analysis options read here.
constexpr int OptWriteTables = 20;
constexpr int OptKeepTable = 21;
constexpr int OptExpectedMeanSquares = 60;

std::string Coefficient(double X) { return FormatFloat(X, 15, 0); }

// A number of the composition tables; "." where there is none.
std::string Cell(double X, int Precision) { return IsMissValue(X) ? std::string(".") : FormatFloat(X, Precision, 0); }

// The mean square of response R: the analyses' MS, or SS / DF where they left none.
double MeanSquare(const TqxTerm& T, int R) { return T.MS ? T.MS->Get(R) : ScalarDiv(T.GetSS(R), T.DF); }

// Both the variance components and the F tests end up here, so the message names the quantity and
// the term that failed.
[[noreturn]] void RaiseAnovaArithmetic(const std::string& What, std::string_view Name) {
  throw EMathError("Erro aritmético " + What + " < " + std::string(Name) + " >");
}

// Floating-point division by zero does not raise by itself: it yields an infinity or NaN that
// would spread into later terms. Passing each quotient through here stops the computation at the
// first term affected.
double Checked(double X, const char* What, std::string_view Name) {
  if (!std::isfinite(X)) RaiseAnovaArithmetic(What, Name);
  return X;
}

}  // namespace

// ---- Variance components ----------------------------------------------------------------------------

int TqxTermList::FindExactDenominator(int I) const {
  for (int k = I - 1; k >= 1; --k) {
    bool Equal = true;
    for (int j = 1; j <= I - 1 && Equal; ++j) Equal = FloatEquals(CoefComp->Get(k, j), CoefComp->Get(I, j));
    if (Equal) return k;
  }
  // Rows start at 1, so 0 cannot be mistaken for a row; the caller then synthesises a denominator.
  return 0;
}

std::vector<double> TqxTermList::SolveDenominatorCoefficients(int I) const {
  // Rows above I combined with c must give row I in columns 1 .. I-1; row l is zero right of
  // column l, so the system is triangular and solved from column I-1 leftwards.
  std::vector<double> C(static_cast<std::size_t>(I), 0.0);   // C[k] for k = 1 .. I-1
  // Column k receives contributions only from rows k and beyond, and those beyond are solved
  // already. Example: rows (1), (1,2), (1,0,3) and row 4 = (1,2,3,...) give c3 = 3/3 = 1, c2 = (2
  // - 0)/2 = 1 and c1 = 1 - 1 - 1 = -1, that is, MS3 + MS2 - residual.
  for (int k = I - 1; k >= 1; --k) {
    long double S = CoefComp->Get(I, k);
    for (int l = k + 1; l <= I - 1; ++l) S -= static_cast<long double>(C[static_cast<std::size_t>(l)]) * CoefComp->Get(l, k);
    // The diagonal is 1 for the residual and Coef for a model term. A Coef of zero has already
    // raised when that term's component was divided by it, because rows are filled in ascending
    // order.
    C[static_cast<std::size_t>(k)] = static_cast<double>(S / CoefComp->Get(k, k));
  }
  // Element 0 is unused padding that lets the indices match the 1-based rows.
  return C;
}

// Needs Coef, Random, Factors, Test, DF and the sums of squares of the terms set beforehand. Each
// response is handled from the last model term to the first, filling one row of CoefComp, the
// term's EMS and component, and then its F test from the rows already present. An arithmetic
// failure raises midway, and results stored until then stay in place.
void TqxTermList::ComputeVarianceComponents(int NFactors, const TqxLIVec& Responses) {
  const int Res = ResidualIndex();
  const int M = Res;   // model terms 0 .. M-1
  const int N = Responses.GetLen();
  for (int i = 0; i < M; ++i) GetTerm(i).EnsureResults(N);
  const TqxTerm& Residual = GetTerm(Res);

  CoefComp = std::make_unique<TqxTriangular>(M + 1);
  CoefComp->SetName("CoefComp");
  CoefComp->SetMLab("Coeficientes dos componentes de variância dos termos");
  CoefComp->Set(1, 1, 1.0);
  CoefComp->SetRowName(1, "RESIDUO");
  CoefComp->SetColName(1, "RESIDUO");

  // Row of CoefComp of model term Index (the last model term is row 2), and back.
  auto RowOf = [M](int Index) { return M - Index + 1; };
  // With M = 3 the terms 2, 1, 0 occupy rows 2, 3, 4, and row 1 belongs to the residual at list
  // index 3. This reversal puts the terms that can enter another's expected mean square on lower
  // rows, which keeps the matrix triangular.
  auto TermOfRow = [&](int Row) -> int { return Row == 1 ? Res : M - Row + 1; };

  // EMS, DenExpr and CoefComp depend on coefficients and flags, not on the response; each pass
  // writes them again with the same content. Only the result vectors differ by r.
  for (int r = 1; r <= N; ++r) {
    const double R = MeanSquare(Residual, r);
    // Going backwards is required: a term subtracts the components of the terms behind it and
    // searches their rows for a denominator, so both must be ready for this response.
    for (int t = M - 1; t >= 0; --t) {
      TqxTerm& T = GetTerm(t);
      const std::string& TName = Name(t);
      const int i = RowOf(t);
      // Starting value of the method of moments, solving MS = R + Coef * V + other components for
      // V. The loop over the later terms then removes those other components.
      double VarComp = Checked((MeanSquare(T, r) - R) / T.Coef, "no componente de variância do termo", TName);
      T.EMS = "V(Erro)";
      std::string L = TName;
      CoefComp->Set(i, 1, 1.0);
      CoefComp->Set(i, i, T.Coef);
      CoefComp->SetRowName(i, TName);
      CoefComp->SetColName(i, TName);

      for (int u = M - 1; u > t; --u) {
        const TqxTerm& U = GetTerm(u);
        const int j = RowOf(u);
        // A later term enters the expected mean square only if it is random and contains every
        // factor of T, as a random A.B does for A.
        if (U.Random && FactorsSubset(NFactors, T.Factors, U.Factors)) {
          T.EMS += "+" + Coefficient(U.Coef) + "V(" + Name(u) + ")";
          // Example: MS 50, residual 10 and T.Coef 6 start at 40/6 = 6.667. A random interaction
          // with component 5 and Coef 2 takes off 5 * 2/6 = 1.667, leaving 5, and indeed 50 = 10 +
          // 2 * 5 + 6 * 5.
          VarComp -= U.VarComp->Get(r) * U.Coef / T.Coef;
          CoefComp->Set(i, j, U.Coef);
        } else {
          CoefComp->Set(i, j, 0.0);
          // A fixed interaction containing T adds no variance component; its name only joins T's
          // in the last group of the EMS text, as in "Q(A,A.B)".
          if (!U.Random && AllWordsInList(TName, Name(u))) L += "," + Name(u);
        }
      }
      T.EMS += "+" + Coefficient(T.Coef) + (T.Random ? "V(" : "Q(") + L + ")";
      // Only finiteness is checked, so a negative estimate is stored as it comes and is also what
      // earlier terms subtract.
      T.VarComp->Set(r, Checked(VarComp, "no componente de variância do termo", TName));

      // The skip comes this late because even an untested term must leave its CoefComp row and
      // component behind for the terms before it.
      if (!T.Test) {
        T.F->Set(r, MissValue);
        T.PValue->Set(r, MissValue);
        continue;
      }
      double DenMS = 0.0;
      double DenDF = 0.0;
      // An exact denominator is a single mean square and brings its own degrees of freedom, so no
      // approximation is needed.
      if (const int k = FindExactDenominator(i); k > 0) {
        const int d = TermOfRow(k);
        T.DenExpr = Name(d);
        DenMS = MeanSquare(GetTerm(d), r);
        DenDF = GetTerm(d).DF;
      } else {
        // No single term matches, so the denominator becomes a linear combination of mean squares,
        // with its degrees of freedom approximated by Satterthwaite's formula.
        const std::vector<double> C = SolveDenominatorCoefficients(i);
        std::string Expr;
        long double MS = 0.0L;
        long double S = 0.0L;
        for (int k = i - 1; k >= 1; --k) {
          const double c = Checked(C[static_cast<std::size_t>(k)], "no denominador do teste F do termo", TName);
          // Terms with a zero coefficient are left out of DenExpr as well as of the sums.
          if (FloatEquals(c, 0.0)) continue;
          const TqxTerm& D = GetTerm(TermOfRow(k));
          const long double Part = static_cast<long double>(c) * MeanSquare(D, r);
          Expr += Coefficient(c) + Name(TermOfRow(k)) + "+";
          MS += Part;
          // Example: parts 30, 20 and -10 with 4, 6 and 20 degrees of freedom give MS = 40 and S =
          // 225 + 66.67 + 5 = 296.67, hence 1600/296.67 = 5.39 degrees of freedom. Squaring makes
          // negative parts count as well.
          S += Part * Part / D.DF;
        }
        // Drops the "+" left behind the last part.
        if (!Expr.empty()) Expr.pop_back();
        T.DenExpr = Expr;
        DenMS = static_cast<double>(MS);
        DenDF = static_cast<double>(MS * MS / S);
      }
      Checked(DenDF, "nos graus de liberdade do denominador do termo", TName);
      // A zero denominator gives an infinite or NaN quotient and raises here, before any test
      // result of this term and response is stored.
      const double FValue = Checked(MeanSquare(T, r) / DenMS, "no teste F do termo", TName);
      std::uint16_t Status = 0;
      const double P = FDistProb(FValue, T.DF, DenDF, TqxTail::Upper, Status);
      T.NumMS->Set(r, MeanSquare(T, r));
      T.NumDF->Set(r, T.DF);
      T.DenMS->Set(r, DenMS);
      T.DenDF->Set(r, DenDF);
      T.F->Set(r, FValue);
      // Unlike F and its degrees of freedom, a probability that is not finite does not stop the
      // run; it is recorded as missing.
      T.PValue->Set(r, std::isfinite(P) ? P : MissValue);
    }
  }
}

// ---- The analysis-of-variance table -------------------------------------------------------------------

void TqxTermList::WriteAnovaTable(const std::vector<std::string>& ResponseNames, int MeanOffset,
                                  const TqxKeepTable& KeepTable, TqxBXML_Output& Output, const TBits& Options,
                                  const TqxVec& Means) {
  // Nothing is tested here: F, PValue and the denominators are read from the terms, so the tests
  // must have been computed before. The check on all model terms precedes the first write, so a
  // missing result leaves Output untouched.
  const int Res = ResidualIndex();
  const int M = Res;
  for (int i = 0; i < M; ++i)
    if (!GetTerm(i).HasResults())
      throw Exception("Os testes dos termos do modelo não foram calculados");
  const TqxTerm& Residual = GetTerm(Res);
  const TqxTerm& Total = GetTerm(Res + 1);
  const bool Write = BitIsSet(Options, OptWriteTables);
  const bool Keep = BitIsSet(Options, OptKeepTable);
  const bool WriteEMS = BitIsSet(Options, OptExpectedMeanSquares);

  for (int r = 1; r <= static_cast<int>(ResponseNames.size()); ++r) {
    const std::string& Response = ResponseNames[static_cast<std::size_t>(r - 1)];
    auto Struct = std::make_unique<TqxDSStructure>();
    Struct->AddNumeric("GL", "Graus de liberdade", 8, 6);
    Struct->AddNumeric("SQ", "Soma de Quadrados", 15, 8);
    Struct->AddNumeric("QM", "Quadrado Médio", 12, 7);
    Struct->AddNumeric("F", "Valor observado da estatística F", 10, 5);
    Struct->AddNumeric("p", "Probabilidade de ocorrer um valor maior que F observado", 11, 4);
    // One row per model term, followed by the residual and the total.
    std::unique_ptr<TqxDataSet> Table = TqxDataSet::CreateFromStruct("Quadro", M + 2, std::move(Struct));
    Table->SetMLab("Quadro da análise da variação");
    Table->SetIdentVar("Fontes");
    // The columns are identical for every response, so their descriptions are enabled on the first
    // table only.
    Table->SetPrintColDescs(r == 1);
    auto SetRow = [&Table](int Row, const std::string& RowName, double GL, double SQ, double QM, double F, double P) {
      Table->SetRowName(Row, RowName);
      Table->Set(Row, 1, GL);
      Table->Set(Row, 2, SQ);
      Table->Set(Row, 3, QM);
      Table->Set(Row, 4, F);
      Table->Set(Row, 5, P);
    };
    for (int i = 0; i < M; ++i) {
      const TqxTerm& T = GetTerm(i);
      SetRow(i + 1, Name(i), T.DF, T.GetSS(r), MeanSquare(T, r), T.F->Get(r), T.PValue->Get(r));
    }
    const double ResidualQM = ScalarDiv(Residual.GetSS(r), Residual.DF);
    SetRow(M + 1, Name(Res), Residual.DF, Residual.GetSS(r), ResidualQM, MissValue, MissValue);
    SetRow(M + 2, Name(Res + 1), Total.DF, Total.GetSS(r), MissValue, MissValue, MissValue);

    // The table above is built even when nothing is written, because KeepTable may still want it.
    if (Write) {
      TqxGeneral Stats(1, 3);
      Stats.SetName("Variavel");
      Stats.SetMLab("Estatísticas auxiliares");
      Stats.SetColWidth(10);
      Stats.SetPrecision(7);
      Stats.SetColNames({"Media_Geral", "Coef_Var", "Desv_Padr"});
      Stats.SetRowName(1, Response);
      // With MeanOffset 3, the second response takes its mean from element 5.
      const double Mean = Means.Get(MeanOffset + r);
      const double SD = ScalarSqrt(ResidualQM);
      Stats.Set(1, 1, Mean);
      // Coefficient of variation in percent: a residual mean square of 4 and a mean of 50 give SD
      // 2 and 100 * 2/50 = 4.
      Stats.Set(1, 2, ScalarMul(100.0, ScalarDiv(SD, Mean)));
      Stats.Set(1, 3, SD);

      Output.BeginText();
      Output.WriteCenteredTitle(3, "Variável Resposta: " + Response);
      Output.EndText();
      Output.WriteObject(*Table);
      Output.WriteObject(Stats);
      Output.BeginText();
      Output.WriteCenteredTitle(3, "Composição dos Testes F e Componentes de Variância");
      Output.BeginTable(1, 2);
      Output.WriteHeaders({"Termo", "QM Numer", "GL Num", "QM Den", "GL Den", "Estatistica F", "Tipo", "Comp Var"});
      for (int i = 0; i < M; ++i) {
        const TqxTerm& T = GetTerm(i);
        Output.BeginRow();
        Output.WriteCell(Name(i), 1);
        Output.WriteCell(Cell(MeanSquare(T, r), 8), 0);
        Output.WriteCell(Cell(T.DF, 15), 0);
        if (T.Test) {
          Output.WriteCell(Cell(T.DenMS->Get(r), 8), 0);
          Output.WriteCell(Cell(T.DenDF->Get(r), 7), 0);
          Output.WriteCell(Cell(T.F->Get(r), 5), 0);
        } else {
          // An untested term has no denominator or F, but three cells are still written to keep
          // the row aligned with the eight headers.
          for (int k = 0; k < 3; ++k) Output.WriteCell(".", 0);
        }
        Output.WriteCell(T.Random ? "Aleatório" : "Fixo", 0);
        // VarComp is computed for fixed terms too, yet it is shown only for random ones, where it
        // estimates a variance.
        Output.WriteCell(T.Random ? Cell(T.VarComp->Get(r), 8) : std::string("."), 0);
        Output.EndRow();
      }
      const double ResidualMS = MeanSquare(Residual, r);
      Output.BeginRow();
      Output.WriteCell("RESIDUO", 1);
      Output.WriteCell(Cell(ResidualMS, 8), 0);
      Output.WriteCell(Cell(Residual.DF, 15), 0);
      for (int k = 0; k < 3; ++k) Output.WriteCell(".", 0);
      Output.WriteCell("Aleatório", 0);
      // The residual's variance component is its own mean square.
      Output.WriteCell(Cell(ResidualMS, 8), 0);
      Output.EndRow();
      Output.EndTable();
      Output.EndText();
    }
    // Must follow the writing above, since the move leaves Table empty. A table that is not handed
    // over is freed at the end of this pass.
    if (Keep && KeepTable) KeepTable(*this, std::move(Table));
  }

  // Written once, after the loop, as these expressions hold for all responses alike.
  if (WriteEMS) {
    Output.BeginText();
    Output.WriteCenteredTitle(3, "Razões F e Valores Esperados dos Quadrados Médios");
    Output.BeginTable(1, 2);
    Output.WriteHeaders({"Termo", "QM Numerador", "QM Denominador", "Valor Esperado QM"});
    for (int i = 0; i < M; ++i) {
      const TqxTerm& T = GetTerm(i);
      Output.BeginRow();
      Output.WriteCell(Name(i), 1);
      Output.WriteCell(T.NumExpr.empty() ? Name(i) : T.NumExpr, 0);
      Output.WriteCell(T.Test ? T.DenExpr : std::string("."), 0);
      Output.WriteCell(T.EMS.empty() ? std::string(".") : T.EMS, 0);
      Output.EndRow();
    }
    Output.BeginRow();
    Output.WriteCell(Name(Res), 1);
    Output.WriteCell(Name(Res), 0);
    Output.WriteCell(".", 0);
    Output.WriteCell("V(Erro)", 0);
    Output.EndRow();
    Output.EndTable();
    Output.EndText();
    if (CoefComp) Output.WriteObject(*CoefComp);
  }

  if (Write || WriteEMS) {
    // Without a program folder (headless use) the page is named relative to it, which the help
    // routines resolve the same way.
    std::string Dir;
    try {
      Dir = GetApplicationDir();
    } catch (const Exception&) {
      Dir.clear();
    }
    Output.WriteLink("Mais detalhes sobre Quadro da Análise", Dir + "Ajuda\\Modelos_Lineares\\Quadro da Analise.htm");
  }
}

// ---- Error variance for comparing means ------------------------------------------------------------------

int TqxTermList::CellReplication(std::string_view TermName, int N, const TqxDataSet& DataSet,
                                 const TqxLIVec* ListedColumns) {
  if (!ListedColumns) return N;
  for (int j = 1; j <= DataSet.GetStruct().Count(); ++j) {
    const auto* Factor = dynamic_cast<const TqxFactor*>(DataSet.GetCol(j));
    // Columns that are not factors do not split the data into cells, and factors of the term
    // itself define the cells being counted.
    if (!Factor || AllWordsInList(Factor->GetName(), TermName)) continue;
    bool Listed = false;
    for (int k = 1; k <= ListedColumns->GetLen() && !Listed; ++k) Listed = ListedColumns->GetInt(k) == j;
    if (Listed) continue;
    // Avoids an integer division by zero; the caller takes 0 as an undefined replication.
    if (Factor->LevelCount() == 0) return 0;
    // Example: 24 observations per mean with outside factors of 3 and 4 levels leave 24/3 = 8,
    // then 8/4 = 2 per cell. The division truncates, so more levels than observations also end in
    // 0.
    N /= Factor->LevelCount();
  }
  return N;
}

// Example: residual MS 10 with n = 20 gives 0.5; a random interaction with component 5, MS 30, 4
// degrees of freedom and k = 10 adds 0.5, so the variance is 1. Its MS / k is 3, giving 9/(9/4) =
// 4 degrees of freedom.
void TqxTermList::MeanErrorVariance(std::string_view FactorName, const TqxVec& Responses,
                                    std::unique_ptr<TqxDFVec>& ErrVar, std::unique_ptr<TqxDFVec>& ErrDF,
                                    const TqxDataSet& DataSet, const TqxMatrix& Replications,
                                    const TqxLIVec* ListedColumns) {
  const int Res = ResidualIndex();
  const TqxTerm& Residual = GetTerm(Res);
  const int N = Responses.GetLen();
  auto Var = TqxDFVec::Create(N);
  auto DF = TqxDFVec::Create(N);
  for (int r = 1; r <= N; ++r) {
    const double Rep = Replications.Get(1, r + 1);
    // A replication below one (or missing) leaves nothing to divide by.
    const int n = (IsMissValue(Rep) || !(Rep >= 1.0) || Rep > 2147483647.0) ? 0 : static_cast<int>(Rep);
    bool Defined = n > 0;
    long double V = 0.0L, A = 0.0L, B = 0.0L;
    if (Defined) V = MeanSquare(Residual, r) / static_cast<long double>(n);
    // The walk from the residual backwards ends at the first term that is not an interaction, so
    // it relies on main effects standing before the interactions in the list.
    for (int t = Res - 1; Defined && t >= 0 && TermOrder(t) >= 2; --t) {
      const TqxTerm& T = GetTerm(t);
      if (!T.Random || !AllWordsInList(FactorName, Name(t))) continue;
      if (!T.VarComp) throw Exception("Os componentes de variância dos termos não foram calculados");
      const int k = CellReplication(Name(t), n, DataSet, ListedColumns);
      if (k == 0) {
        Defined = false;
        break;
      }
      const long double MSk = MeanSquare(T, r) / static_cast<long double>(k);
      V += T.VarComp->Get(r) / static_cast<long double>(k);
      A += MSk;
      B += MSk * MSk / T.DF;
    }
    double Df = Residual.DF;
    // Satterthwaite's formula over the interactions alone. When none contributed, B stays 0 and
    // the residual's degrees of freedom hold.
    if (Defined && B != 0.0L) Df = static_cast<double>(A * A / B);
    if (!Defined || !std::isfinite(static_cast<double>(V)) || !std::isfinite(Df)) {
      Var->Set(r, MissValue);
      DF->Set(r, MissValue);
    } else {
      Var->Set(r, static_cast<double>(V));
      DF->Set(r, Df);
    }
  }
  // The outputs are replaced only after all responses are done, so an exception leaves the
  // caller's vectors as they were.
  ErrVar = std::move(Var);
  ErrDF = std::move(DF);
}
