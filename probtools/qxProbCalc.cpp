/*
 * Computes value tables, descriptive measures and charts for the calculator's distributions;
 * ProbCalcRun picks the branch from the mode. For a standard family the parameter texts become
 * lists, the lists become all their combinations, and one distribution object, made from the entry
 * table, is set to each combination in turn and yields its row or curve. The two user-defined
 * families have no descriptor, so they branch off first and work from a matrix or an expression.
 * Refused input leaves as an exception, while a chart without data simply is not drawn.
 */
#include "qxProbCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qxBXMLOutput.h"
#include "qxChartBuilder.h"
#include "qxDistDescriptors.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMatrix.h"
#include "qxNumText.h"
#include "qxProbBeta.h"
#include "qxProbDisc.h"
#include "qxProbUser.h"
#include "qxRound.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

using ProbCalcCombo = std::vector<double>;

const char* const ProbCalcMsgNoMatrixTable = "Uma matriz deve ser definida com os \rvalores de X e das probabilidades.";
const char* const ProbCalcMsgNoMatrixMeasures = "É necessário definir uma matriz com os \rvalores das probabilidades.";
const char* const ProbCalcMsgNoExpression = "É necessário definir uma expressão.";
const char* const ProbCalcMsgNoDensity = "Função de densidade não foi definida.";

// Brackets, quotes and the equals sign count as separators, so "(1 2)" reads as 1 and 2. Comma and
// semicolon do not: they stay in the token and reach StrToValue.
bool ProbCalcIsSeparator(char C) {
  return C == '\t' || C == '\n' || C == '\r' || C == ' ' || C == '"' || C == '(' || C == ')' || C == '=' ||
         C == '\\';
}

// Trunc to a 32-bit integer; a value outside (or not a number) is a range error.
std::int32_t ProbCalcTrunc(double X) {
  // The bounds are those of the truncated result: -2147483648.9 still passes, since it truncates
  // to -2147483648, the smallest 32-bit value. Checking first matters because converting a double
  // outside the range is undefined.
  if (!std::isfinite(X) || X >= 2147483648.0 || X <= -2147483649.0) throw ERangeError();
  return static_cast<std::int32_t>(Trunc(X));
}

std::int32_t ProbCalcRound(double X) {
  // Half a unit beyond the integer range, because rounding and not truncation follows:
  // 2147483647.4 passes and 2147483647.5 is refused.
  if (!std::isfinite(X) || X >= 2147483647.5 || X <= -2147483648.5) throw ERangeError();
  return static_cast<std::int32_t>(Round(X));
}

// A field left blank counts as the single value 0.
std::string ProbCalcText(const std::string& T) { return T.empty() ? std::string("0") : T; }

std::string ProbCalcNum15(double V) { return FormatFloat(V, 15, 0); }
std::string ProbCalcNum4(double V) { return FormatFloat(V, 4, 0); }

// The parameter lists the index reads, each checked for tokens that are no numbers.
std::vector<std::vector<double>> ProbCalcLists(const TqxProbCalcOptions& O) {
  std::vector<std::vector<double>> L;
  // Only the texts the family uses are read, so a leftover text in an unused field cannot raise an
  // error. A family without parameters gives no lists at all.
  const int P = ProbCalcParamCount(O.Index);
  const std::string* Texts[3] = {&O.Par1, &O.Par2, &O.Par3};
  for (int i = 0; i < P; ++i) L.push_back(ReadValueList(ProbCalcText(*Texts[i])));
  return L;
}

// Every combination of the lists, the first list outermost.
std::vector<ProbCalcCombo> ProbCalcCombos(const std::vector<std::vector<double>>& L) {
  // Starts from one empty combination, which each list extends. Lists {1, 2} and {0.3, 0.5} give
  // (1, 0.3), (1, 0.5), (2, 0.3), (2, 0.5). With no lists the one empty combination remains, so a
  // family without parameters still gets its row; an empty list leaves no combination.
  std::vector<ProbCalcCombo> R{ProbCalcCombo{}};
  for (const std::vector<double>& List : L) {
    std::vector<ProbCalcCombo> Next;
    for (const ProbCalcCombo& C : R)
      for (double V : List) {
        ProbCalcCombo N = C;
        N.push_back(V);
        Next.push_back(std::move(N));
      }
    R = std::move(Next);
  }
  return R;
}

// An empty list gives 0, since max_element would return the end iterator, which must not be read.
double ProbCalcMax(const std::vector<double>& L) { return L.empty() ? 0 : *std::max_element(L.begin(), L.end()); }
double ProbCalcMin(const std::vector<double>& L) { return L.empty() ? 0 : *std::min_element(L.begin(), L.end()); }

// The first value of each bar chart, the last and the argument of the family's ProbVector, from
// the parameter lists.
using ProbCalcBars = void (*)(TqxParamLists L, double& First, double& Last, double& Arg);

// One curve label: the text before a parameter's value and the digits it is written with.
struct ProbCalcLabel {
  const char* Prefix;
  bool Short = false;   // 4 significant digits instead of 15
};

// One item of the list: the family the calculator offers under it and how the calculator shows it.
struct ProbCalcEntry {
  const char* Item = "";
  const char* Id = nullptr;             // the descriptor; nullptr for the user-defined families
  std::vector<double> Start{};          // the placeholder parameters the object starts with
  // Needs one name for each parameter of the descriptor: ProbCalcTable indexes it up to that count
  // without a check.
  std::vector<std::string> Cols{};      // the parameter columns of the value table
  const char* TableName = "";
  const char* FamilyName = "";          // the chart's title
  std::vector<ProbCalcLabel> Labels{};  // the curve names, one piece per parameter
  const char* FixedLabel = "";          // the curve name of a family without parameters
  // The chart's range where it differs from the family's default plot range.
  void (*Range)(TqxParamLists L, double& Lo, double& Hi) = nullptr;
  // Abscissas on which each density curve is computed.
  int Points = 50;
  const char* BarsName = "";            // the discrete chart's matrix
  // Required for every discrete family: ProbCalcCurves calls it without a null check. Continuous
  // families leave it null.
  ProbCalcBars Bars = nullptr;
};

// The table is built once, on the first call. An entry's position is its index everywhere in the
// calculator, so a new family must not shift the others. The two user-defined entries carry only
// their item text; their null Id is what tells the other functions that there is no family object.
const std::vector<ProbCalcEntry>& ProbCalcEntries() {
  using L = TqxParamLists;
  // In the order of the qxpc indices.
  static const std::vector<ProbCalcEntry> E = {
      {.Item = "Beta        ", .Id = "Beta", .Start = {1, 1}, .Cols = {"Alfa", "Beta"}, .TableName = "Dist_Beta",
       .FamilyName = "Beta", .Labels = {{"A="}, {", B="}}, .Points = 300},
      {.Item = "Bernoulli", .Id = "Bernoulli", .Start = {0.5}, .Cols = {"ProbSuc"}, .TableName = "Dist_Bernoulli",
       .FamilyName = "Bernoulli", .Labels = {{"p=", true}}, .BarsName = "Bernoulli",
       .Bars = [](L, double&, double& Last, double& Arg) { Last = 1, Arg = 1; }},
      {.Item = "Binomial", .Id = "Binomial", .Start = {1, 0.5}, .Cols = {"NumExp", "ProbSuc"},
       .TableName = "Dist_Binomial", .FamilyName = "Binomial", .Labels = {{"n="}, {", p=", true}},
       .BarsName = "Binomial",
       .Bars =
           [](L P, double&, double& Last, double& Arg) {
             // The largest number of trials among the lists sets the range, so that one set of
             // columns serves every curve. First is left at the 0 the caller gave it.
             Arg = ProbCalcMax(P[0]);
             Last = ProbCalcTrunc(Arg);
           }},
      {.Item = "Binomial Negativa", .Id = "BinNeg", .Start = {1, 0.5}, .Cols = {"NumSuc", "ProbSuc"},
       .TableName = "Dist_BinNegativa", .FamilyName = "Binomial Negativa", .Labels = {{"n="}, {", p=", true}},
       .BarsName = "Bin_Negativa",
       .Bars =
           [](L P, double&, double& Last, double& Arg) {
             const double r = ProbCalcMax(P[0]), q = ProbCalcMin(P[1]);
             const double m = (1 - q) * r / q;
             Arg = m + 3 * std::sqrt((1 - q) * m / (q * q));
             Last = ProbCalcTrunc(Arg);
           }},
      {.Item = "Exponencial", .Id = "Exponential", .Start = {1}, .Cols = {"Alfa"}, .TableName = "Dist_Expon",
       .FamilyName = "Exponencial", .Labels = {{"L="}}},
      {.Item = "F", .Id = "F", .Start = {1, 1}, .Cols = {"GLNum", "GLDen"}, .TableName = "Dist_FSnedecor",
       .FamilyName = "F de Snedecor", .Labels = {{"GN="}, {", GD="}}},
      {.Item = "Gama", .Id = "Gamma", .Start = {1}, .Cols = {"Alfa"}, .TableName = "Dist_Gama", .FamilyName = "Gama",
       .Labels = {{"A="}}, .Range = [](L P, double& Lo, double& Hi) { Lo = 0.01, Hi = 2 * ProbCalcMax(P[0]) + 0.01; }},
      {.Item = "Geométrica", .Id = "Geometric", .Start = {0.1}, .Cols = {"ProbSuc"}, .TableName = "Dist_Geomet",
       .FamilyName = "Geométrica", .Labels = {{"p=", true}}, .BarsName = "Geometrica",
       .Bars =
           [](L P, double& First, double& Last, double& Arg) {
             const double p = ProbCalcMax(P[0]);
             Arg = ProbCalcRound(1 / p + 3 * std::sqrt(1 / p));
             First = 1;
             Last = Arg;
           }},
      {.Item = "Normal", .Id = "Normal", .Start = {0, 1}, .Cols = {"Media", "DesvPad"}, .TableName = "Dist_Normal",
       .FamilyName = "Normal", .Labels = {{"M="}, {", S="}}},
      {.Item = "Normal Padrão", .Id = "StdNormal", .TableName = "Dist_NormalPadr", .FamilyName = "Normal Padrão",
       .FixedLabel = "M=0, V=1"},
      {.Item = "Poisson", .Id = "Poisson", .Start = {1}, .Cols = {"Lambda"}, .TableName = "Dist_Poisson",
       .FamilyName = "Poisson", .Labels = {{"L="}}, .BarsName = "Poisson",
       .Bars =
           [](L P, double&, double& Last, double& Arg) {
             // Mean plus three standard deviations of the largest parameter: for 4 that is 4 + 3 *
             // 2 = 10, so the bars run from 0 to 10.
             const double l = ProbCalcMax(P[0]);
             Arg = ProbCalcRound(l + 3 * std::sqrt(l));
             Last = Arg;
           }},
      {.Item = "Qui-Quadrado", .Id = "ChiSqr", .Start = {1}, .Cols = {"G_Lib"}, .TableName = "Dist_QuiQuadrado",
       .FamilyName = "Qui-Quadrado", .Labels = {{"GL="}},
       .Range = [](L P, double& Lo, double& Hi) { Lo = 0.15, Hi = 2 * ProbCalcMax(P[0]); }},
      {.Item = "T de Student", .Id = "TStudent", .Start = {1}, .Cols = {"G_Lib"}, .TableName = "Dist_tStudent",
       .FamilyName = "t de Student", .Labels = {{"GL="}}},
      // The first list is the scale, the second the shape.
      {.Item = "Weibull", .Id = "Weibull", .Start = {1, 1}, .Cols = {"Alfa", "Beta"}, .TableName = "Dist_Weibull",
       .FamilyName = "Weibull", .Labels = {{"L="}, {", A="}},
       .Range = [](L P, double& Lo, double& Hi) { Lo = 0.01, Hi = 2 * ProbCalcMax(P[1]); }},
      {.Item = "Usuário Discreta"},
      {.Item = "Usuário Contínua"},
      {.Item = "Hipergeométrica", .Id = "HyperGeom", .Start = {1, 1, 1}, .Cols = {"T_Pop", "T_Suc", "T_Amos"},
       .TableName = "Dist_Hipergeomet", .FamilyName = "Hipergeometrica", .Labels = {{"N="}, {", M="}, {", n="}},
       .BarsName = "Hipergeom",
       .Bars =
           [](L P, double&, double& Last, double& Arg) {
             // The third list holds the sample sizes; the largest one bounds the number of
             // successes that can be drawn.
             Arg = ProbCalcMax(P[2]);
             Last = ProbCalcTrunc(Arg);
           }},
      {.Item = "Uniforme", .Id = "Uniform", .Start = {0, 1}, .Cols = {"Alfa", "Beta"}, .TableName = "Dist_Uniforme",
       .FamilyName = "Uniforme", .Labels = {{"A="}, {", B="}}},
      // The discrete uniform takes the first value of each list; its bounds are their truncations.
      {.Item = "Uniforme Discreta", .Id = "UniDisc", .Start = {0, 1}, .Cols = {"Alfa", "Beta"},
       .TableName = "Unif_Discreta", .FamilyName = "Uniforme Discreta", .Labels = {{"a="}, {", b="}},
       .BarsName = "Unif_Disc",
       .Bars =
           [](L P, double& First, double& Last, double& Arg) {
             // Keeps the bars at whole steps from the first bound. Bounds 2 and 6 give 2 + 5 - 1 =
             // 6, five bars; bounds 0.5 and 3 give 0.5 + 3 - 1 = 2.5, with bars at 0.5, 1.5 and
             // 2.5.
             First = P[0].empty() ? 0 : P[0][0];
             Arg = First;
             Last = First + ProbCalcTrunc((P[1].empty() ? 0 : P[1][0]) - First + 1) - 1;
           }},
  };
  return E;
}

const ProbCalcEntry& ProbCalcEntryOf(int Index) {
  static const ProbCalcEntry None;
  const auto& E = ProbCalcEntries();
  // An index outside the table gives an empty entry instead of an error. Its null Id then makes
  // ProbCalcDesc return null, the parameter count 0 and ProbCalcMake throw.
  if (Index < 0 || Index >= static_cast<int>(E.size())) return None;
  return E[static_cast<std::size_t>(Index)];
}

// The family of a standard item (nullptr for the user-defined ones).
const TqxDistDescriptor* ProbCalcDesc(int Index) {
  const ProbCalcEntry& E = ProbCalcEntryOf(Index);
  return E.Id ? &Distribution(E.Id) : nullptr;
}

// The family's object with placeholder parameters.
std::unique_ptr<TqxProb> ProbCalcMake(int Index) {
  const ProbCalcEntry& E = ProbCalcEntryOf(Index);
  // The user-defined families and unknown indexes have no descriptor to make an object from.
  if (!E.Id) throw ERangeError();
  return Distribution(E.Id).Make(E.Start);
}

// Sets the parameters of one combination.
void ProbCalcSet(TqxProb& D, int Index, const ProbCalcCombo& C) { ProbCalcDesc(Index)->Apply(D, C); }

// The name of one curve: each parameter's piece and value.
std::string ProbCalcCurveName(const ProbCalcEntry& E, const ProbCalcCombo& C) {
  // Binomial with 10 and 0.25 gives "n=10, p=0.25". The separating comma belongs to the second
  // prefix. A family without parameters has no labels and keeps its fixed text.
  std::string S = E.FixedLabel;
  for (std::size_t k = 0; k < E.Labels.size() && k < C.size(); ++k)
    S += E.Labels[k].Prefix + (E.Labels[k].Short ? ProbCalcNum4(C[k]) : ProbCalcNum15(C[k]));
  return S;
}

const char* ProbCalcRowName(int Mode) {
  switch (Mode) {
    case qxpc::ModeProb: return "p(x)";
    case qxpc::ModeCum: return "F(x)";
    case qxpc::ModeInverse: return "x";
    default: return "f(x)";
  }
}

std::string ProbCalcTitle(const TqxProbCalcOptions& O) {
  // The suffix is put together first and used only by the titles that append it: for Student's t,
  // cumulative, complemented and two-sided, the title is "Probabilidades Acumuladas - Complemento
  // Bilateral". Modes without a title of their own give an empty string.
  std::string S = O.Complement ? " - Complemento" : "";
  if (O.Index == qxpc::TStudent && O.TwoSided) S += " Bilateral";
  if (ProbCalcIsDiscrete(O.Index)) {
    if (O.Mode == qxpc::ModeProb) return "Probabilidades" + S;
    if (O.Mode == qxpc::ModeCum) return "Probabilidades Acumuladas";
    return {};
  }
  switch (O.Mode) {
    case qxpc::ModeCum: return "Probabilidades Acumuladas" + S;
    case qxpc::ModeInverse: return "Quantis";
    case qxpc::ModeDensity:
      return O.Index == qxpc::F ? "Distribuição F" : O.Index == qxpc::Gamma ? "Distribuição Gama" : "Função de densidade";
    default: return {};
  }
}

// The point probability and the cumulative probability (complemented as asked) at x, read from
// tables that hold the values First .. First + n − 1. Below the support both are 0; above the
// tables the point probability is 0 and the cumulative one 1.
void ProbCalcFromTables(const TqxProbDisc& D, double First, double X, bool Complement, double& Point, double& Cum) {
  const TqxDFVec* P = D.GetPointProbs();
  const TqxDFVec* C = D.GetCumProbs();
  // Without tables n is 0, so any X from First on counts as above them. The cumulative table is
  // read wherever the point table has an entry, so both must be filled together.
  const int n = P ? P->GetLen() : 0;
  if (X < First) {
    Point = 0;
    Cum = 0;
  } else {
    // The 1-based position in the tables: with First = 1 and X = 3.7 it is 3 - 1 + 1 = 3. The
    // difference is taken in 64 bits, wider than the int index it is compared with.
    const long long k = static_cast<long long>(Trunc(X) - Trunc(First)) + 1;
    if (k > n) {
      Point = 0;
      Cum = 1;
    } else {
      Point = P->Get(static_cast<int>(k));
      Cum = C->Get(static_cast<int>(k));
    }
  }
  // Done last so that it also covers the values outside the tables: the complement is 1 below the
  // support and 0 above the tables.
  if (Complement) Cum = 1.0 - Cum;
}

const TqxMatrix* ProbCalcUserMatrix(const TqxProbCalcOptions& O) {
  // Null stands for every way the matrix can be missing: no name, no variable list, an unknown
  // name or no variable behind it. ProbCalcUserDiscTable and ProbCalcMeasures turn it into a
  // message, ProbCalcCurves into an empty result. The pointer is borrowed from the variable and is
  // not to be freed.
  if (O.UserMatrix.empty() || O.Vars == nullptr) return nullptr;
  int Index = -1;
  if (!O.Vars->Find(O.UserMatrix, Index)) return nullptr;
  TqxVariable* V = O.Vars->GetVar(Index);
  return V ? V->AsMatrix() : nullptr;
}

// Builds a table of two rows, the values and their probabilities, from the matrix the user named.
// The values keep the order in which they were typed; unlike ProbCalcTable, nothing here depends
// on sorting.
std::unique_ptr<TqxGeneral> ProbCalcUserDiscTable(const TqxProbCalcOptions& O) {
  const TqxMatrix* M = ProbCalcUserMatrix(O);
  if (!M) throw EqxProbCalcInfo(ProbCalcMsgNoMatrixTable);
  const std::vector<double> X = ReadValueList(ProbCalcText(O.UserValues));
  TqxProbUDisc D(*M);
  const int n = static_cast<int>(X.size());
  auto R = std::make_unique<TqxGeneral>(2, n);
  R->SetPrecision(5);
  std::string Title = "Distribuição Discreta do Usuário";
  if (O.Mode == qxpc::ModeCum) Title += O.Complement ? " Acumulada - Superior " : " Acumulada";
  R->SetMLab(Title);
  R->SetName("D_Usuario");
  R->SetRowName(1, "x");
  R->SetRowName(2, "p(x)");
  for (int j = 1; j <= n; ++j) {
    const double x = X[static_cast<std::size_t>(j - 1)];
    R->SetColName(j, "x" + std::to_string(j));
    R->Set(1, j, x);
    double V;
    // The complement applies to the cumulative probability alone; a point probability is shown as
    // it is.
    if (O.Mode == qxpc::ModeCum) {
      V = D.CumProb(x);
      if (O.Complement) V = 1.0 - V;
    } else {
      V = D.Probability(x);
    }
    R->Set(2, j, V);
  }
  return R;
}

// Builds the two-row table of a density given as an expression between two limits. The empty
// expression is refused before the values are read, so its message comes first when both are
// wrong.
std::unique_ptr<TqxGeneral> ProbCalcUserContTable(const TqxProbCalcOptions& O) {
  if (O.UserExpression.empty()) throw EqxProbCalcInfo(ProbCalcMsgNoExpression);
  const std::vector<double> X = ReadValueList(ProbCalcText(O.UserValues));
  TqxProbUCont D(O.UserExpression, O.LowerLimit, O.UpperLimit);
  const int n = static_cast<int>(X.size());
  auto R = std::make_unique<TqxGeneral>(2, n);
  R->SetRowName(1, "Valor_x");
  std::string Title = "Distribuição Contínua do Usuário: " + O.UserExpression;
  if (O.Complement) Title += " - Complemento";
  R->SetMLab(Title);
  R->SetPrecision(5);
  const char* Suffix = O.Mode == qxpc::ModeInverse ? "P" : O.Mode == qxpc::ModeDensity ? "f" : "F";
  R->SetName(std::string("C_Usuario") + Suffix);
  R->SetRowName(2, O.Mode == qxpc::ModeInverse ? "Prob" : O.Mode == qxpc::ModeDensity ? "f(x)" : "F(x)");
  for (int j = 1; j <= n; ++j) {
    const double x = X[static_cast<std::size_t>(j - 1)];
    R->SetColName(j, "x" + std::to_string(j));
    R->Set(1, j, x);
    double V;
    if (O.Mode == qxpc::ModeInverse) {
      // In this mode the entries are still values of x, not probabilities. The first column holds
      // the probability at the first value and each further one that of the interval from the
      // value before it: 1, 2, 3 give the probability at 1, then 1 to 2, then 2 to 3, in the order
      // typed.
      V = j == 1 ? D.Probability(x) : D.IntervalProb(X[static_cast<std::size_t>(j - 2)], x);
    } else if (O.Mode == qxpc::ModeDensity) {
      V = D.Density(x);
    } else {
      V = D.Probability(x);
      if (O.Complement) V = 1.0 - V;
    }
    R->Set(2, j, V);
  }
  return R;
}

}  // namespace

const std::vector<std::string>& ProbCalcDistributionNames() {
  // Built once; the position of a name is the index the other functions take.
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> N;
    for (const ProbCalcEntry& E : ProbCalcEntries()) N.push_back(E.Item);
    return N;
  }();
  return Names;
}

bool ProbCalcIsDiscrete(int Index) {
  // Asked first because this family has no descriptor that could say so. The continuous
  // user-defined one falls through to false on its null Id.
  if (Index == qxpc::UserDisc) return true;
  const ProbCalcEntry& E = ProbCalcEntryOf(Index);
  return E.Id && Distribution(E.Id).Discrete;
}

int ProbCalcParamCount(int Index) {
  const TqxDistDescriptor* D = ProbCalcDesc(Index);
  // 0 for the user-defined families as well as for an unknown index, so ProbCalcLists reads no
  // parameter text for them.
  return D ? static_cast<int>(D->ParamCount()) : 0;
}

// Splits a text at the separators and converts each token. An empty text gives the single value 0,
// but a text made only of separators gives an empty list, which callers must be ready for.
std::vector<double> ReadValueList(const std::string& Text) {
  if (Text.empty()) return {0.0};
  std::vector<double> R;
  std::size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && ProbCalcIsSeparator(Text[i])) ++i;
    std::size_t j = i;
    while (j < Text.size() && !ProbCalcIsSeparator(Text[j])) ++j;
    // No token is left when separators end the text; j then equals the text's size and the loop
    // stops.
    if (j > i) {
      const std::string Token = Text.substr(i, j - i);
      const double V = StrToValue(Token);
      // StrToValue reads an unreadable token as the missing value, which a setter would take.
      if (IsMissValue(V)) throw EqxProbCalcInfo("Valor inválido na lista: < " + Token + " >");
      R.push_back(V);
    }
    i = j;
  }
  return R;
}

// Builds the value table of a standard family: row 1 holds the x values, each further row one
// parameter combination followed by its results. Binomial with "5 10" and "0.5" at "0 1 2" has p =
// 2, n = 3 and two combinations, hence 3 rows and 5 columns.
std::unique_ptr<TqxGeneral> ProbCalcTable(const TqxProbCalcOptions& O) {
  if (O.Index == qxpc::UserDisc) return ProbCalcUserDiscTable(O);
  if (O.Index == qxpc::UserCont) return ProbCalcUserContTable(O);
  const std::vector<std::vector<double>> Lists = ProbCalcLists(O);
  std::vector<double> X = ReadValueList(ProbCalcText(O.Values));
  // The discrete branch relies on this order: X.back() must be the largest value, so that filling
  // the tables up to it covers all the others.
  std::sort(X.begin(), X.end());
  const std::vector<ProbCalcCombo> Combos = ProbCalcCombos(Lists);
  const int p = static_cast<int>(Lists.size());
  const int n = static_cast<int>(X.size());
  const int Rows = p == 0 ? 2 : 1 + static_cast<int>(Combos.size());
  const ProbCalcEntry& Fam = ProbCalcEntryOf(O.Index);

  auto R = std::make_unique<TqxGeneral>(Rows, p + n);
  // The parameter columns have no meaning in the row of x values, so they hold the missing value
  // there.
  for (int k = 1; k <= p; ++k) R->Set(1, k, MissValue);
  R->SetRowName(1, O.Index == qxpc::BinNeg ? "Valor" : "Valor_x");
  for (int j = 1; j <= n; ++j) {
    R->SetColName(p + j, "x" + std::to_string(j));
    R->Set(1, p + j, X[static_cast<std::size_t>(j - 1)]);
  }
  R->SetName(Fam.TableName);
  R->SetPrecision(5);
  for (int k = 1; k <= p; ++k) R->SetColName(k, Fam.Cols[static_cast<std::size_t>(k - 1)]);
  R->SetMLab(ProbCalcTitle(O));

  std::unique_ptr<TqxProb> D = ProbCalcMake(O.Index);
  const bool Discrete = ProbCalcIsDiscrete(O.Index);
  if (Discrete) {
    // The discrete uniform is left out here and gets its tail in the loop, once its parameters are
    // set.
    if (O.Index != qxpc::UniDisc) D->UpperTail = O.Complement;
  } else {
    D->UpperTail = O.Complement;
    // The cast relies on the index: the object made for TStudent is of this class.
    if (O.Index == qxpc::TStudent && O.TwoSided) static_cast<TqxProbTStudent&>(*D).OneSided = false;
  }
  int r = 1;
  for (const ProbCalcCombo& C : Combos) {
    ++r;
    // One object serves all rows. Its parameters are replaced for each combination, so whatever it
    // computed for the last one must not be reused.
    ProbCalcSet(*D, O.Index, C);
    for (int k = 1; k <= p; ++k) R->Set(r, k, C[static_cast<std::size_t>(k - 1)]);
    R->SetRowName(r, ProbCalcRowName(O.Mode));
    if (!Discrete) {
      auto& Cont = static_cast<TqxProbCont&>(*D);
      for (int j = 1; j <= n; ++j) {
        const double x = X[static_cast<std::size_t>(j - 1)];
        double V;
        // For quantiles the entries of X are probabilities; in the other modes they are values of
        // x. Any mode besides quantile and density ends at the cumulative probability.
        if (O.Mode == qxpc::ModeInverse) V = Cont.Quantile(x);
        else if (O.Mode == qxpc::ModeDensity) V = Cont.Density(x);
        else V = Cont.Probability(x);
        R->Set(r, p + j, V);
      }
      continue;
    }
    if (O.Index == qxpc::UniDisc) {
      auto& U = static_cast<TqxProbUniDisc&>(*D);
      U.UpperTail = O.Complement;
      // Called for its effect on the object, its result being dropped: the largest value goes
      // first and CumProb is read only afterwards.
      if (O.Mode == qxpc::ModeCum && n > 0) U.Probability(X.back());
      for (int j = 1; j <= n; ++j) {
        const double x = X[static_cast<std::size_t>(j - 1)];
        R->Set(r, p + j, O.Mode == qxpc::ModeCum ? U.CumProb(x) : U.Probability(x));
      }
      continue;
    }
    auto& Disc = static_cast<TqxProbDisc&>(*D);
    double First = 0;
    // The geometric family counts trials, so its tables begin at 1 and not at 0. A wrong First
    // would shift every lookup by one column.
    if (O.Index == qxpc::Geometric) First = 1;
    const bool Complement = Disc.UpperTail;
    if (O.Index == qxpc::HyperGeom) {
      // Its Probability leaves the tables alone: ProbVector fills them from Low.
      auto& H = static_cast<TqxProbHyperGeom&>(Disc);
      First = H.GetLow();
      if (n > 0) H.ProbVector(X.back());
    } else if (n > 0 && X.back() >= First) {
      // Fills the tables up to the largest x in one call, and the loop below only looks values up.
      // When even the largest x is below First the call is left out, which does no harm: every x
      // then takes the branch that does not read the tables.
      Disc.Probability(X.back());
    }
    for (int j = 1; j <= n; ++j) {
      double Point = 0, Cum = 0;
      const double x = X[static_cast<std::size_t>(j - 1)];
      // Below the support nothing has been accumulated, so the complement is the whole
      // probability, 1.
      if (Disc.GetPointProbs() == nullptr || x < First) {
        Point = 0;
        Cum = Complement ? 1.0 : 0.0;
      } else {
        ProbCalcFromTables(Disc, First, x, Complement, Point, Cum);
      }
      R->Set(r, p + j, O.Mode == qxpc::ModeCum ? Cum : Point);
    }
  }
  if (p == 0) R->SetRowName(2, ProbCalcRowName(O.Mode));
  return R;
}

// Gathers the descriptive measures. M starts empty and the same pointer goes to
// DescriptiveMeasures for each combination, so one matrix comes back for all of them. With an
// empty parameter list there is no combination, M stays null and ProbCalcRun writes nothing.
std::unique_ptr<TqxGeneral> ProbCalcMeasures(const TqxProbCalcOptions& O) {
  std::unique_ptr<TqxGeneral> M;
  if (O.Index == qxpc::UserDisc) {
    const TqxMatrix* U = ProbCalcUserMatrix(O);
    if (!U) throw EqxProbCalcInfo(ProbCalcMsgNoMatrixMeasures);
    TqxProbUDisc D(*U);
    D.DescriptiveMeasures(M);
    return M;
  }
  if (O.Index == qxpc::UserCont) {
    if (O.UserExpression.empty()) throw EqxProbCalcInfo(ProbCalcMsgNoExpression);
    TqxProbUCont D(O.UserExpression, O.LowerLimit, O.UpperLimit);
    D.DescriptiveMeasures(M);
    if (M) M->SetMLab("Medidas descritivas da distribuição: " + O.UserExpression);
    return M;
  }
  const std::vector<std::vector<double>> Lists = ProbCalcLists(O);
  std::unique_ptr<TqxProb> D = ProbCalcMake(O.Index);
  for (const ProbCalcCombo& C : ProbCalcCombos(Lists)) {
    ProbCalcSet(*D, O.Index, C);
    D->DescriptiveMeasures(M);
  }
  return M;
}

// Prepares the abscissas and one row per curve, without drawing. All curves of a result share the
// same X, so ranges and column counts are fixed before the loop over the combinations.
TqxDistCurves ProbCalcCurves(const TqxProbCalcOptions& O) {
  TqxDistCurves R;
  R.Discrete = ProbCalcIsDiscrete(O.Index);
  if (O.Index == qxpc::UserDisc) {
    R.FamilyName = "Discreta do Usuário";
    const TqxMatrix* U = ProbCalcUserMatrix(O);
    // Row 1 holds the values and row 2 the probabilities. Without them the result has neither X
    // nor Curves, which ProbCalcChart answers with false.
    if (!U || U->GetNRows() < 2) return R;
    const int n = U->GetNCols();
    R.X = std::make_unique<TqxDFVec>(n);
    auto Row = std::make_unique<TqxDFVec>(n);
    for (int j = 1; j <= n; ++j) {
      R.X->Set(j, U->Get(1, j));
      Row->Set(j, U->Get(2, j));
    }
    Row->Name = U->GetRowName(2);
    // Starts with no rows and a fixed width; each curve is then appended, so its length has to
    // agree with the column count.
    R.Curves = std::make_unique<TqxGeneral>(0, n);
    R.Curves->SetName("Disc_Usuar");
    R.Curves->SetPrecision(4);
    for (int j = 1; j <= n; ++j) R.Curves->SetColName(j, "x" + std::to_string(j));
    R.Curves->SetMLab("Valores da Distribuição");
    R.Curves->Add(std::move(Row));
    return R;
  }
  if (O.Index == qxpc::UserCont) {
    if (O.UserExpression.empty()) throw EqxProbCalcInfo(ProbCalcMsgNoDensity);
    R.FamilyName = "Contínua do Usuário: " + O.UserExpression;
    TqxProbUCont D(O.UserExpression, O.LowerLimit, O.UpperLimit);
    std::unique_ptr<TqxDFVec> X;
    std::unique_ptr<TqxDFVec> Row = D.DensityValues(50, X, O.LowerLimit, O.UpperLimit);
    R.Curves = std::make_unique<TqxGeneral>(0, 50);
    // Without a density row the matrix stays at 0 rows, and ProbCalcChart draws nothing.
    if (Row) {
      Row->Name = O.UserExpression;
      R.Curves->Add(std::move(Row));
    }
    R.X = std::move(X);
    return R;
  }

  const std::vector<std::vector<double>> Lists = ProbCalcLists(O);
  // The ranges come from the lists' extremes, which an empty list does not have.
  for (const std::vector<double>& L : Lists)
    if (L.empty()) throw ERangeError();
  const std::vector<ProbCalcCombo> Combos = ProbCalcCombos(Lists);
  std::unique_ptr<TqxProb> D = ProbCalcMake(O.Index);
  const ProbCalcEntry& Fam = ProbCalcEntryOf(O.Index);
  R.FamilyName = Fam.FamilyName;

  if (!R.Discrete) {
    // The entry's own range wins over the family's default. For chi-square with parameters 3 and 5
    // it runs from 0.15 to 2 * 5 = 10, wide enough for the larger one, and both curves are drawn
    // over it.
    double Lo = 0, Hi = 0;
    (Fam.Range ? Fam.Range : Distribution(Fam.Id).PlotRange)(Lists, Lo, Hi);
    R.Curves = std::make_unique<TqxGeneral>(0, Fam.Points);
    auto& Cont = static_cast<TqxProbCont&>(*D);
    for (const ProbCalcCombo& C : Combos) {
      ProbCalcSet(*D, O.Index, C);
      // Points, Lo and Hi are the same on every pass, so R.X holds the grid common to all curves.
      std::unique_ptr<TqxDFVec> Row = Cont.DensityGrid(Fam.Points, R.X, Lo, Hi);
      if (!Row) throw ERangeError("Valor fora dos limites");
      Row->Name = ProbCalcCurveName(Fam, C);
      R.Curves->Add(std::move(Row));
    }
    return R;
  }

  // Discrete families: bars over the likely values.
  double First = 0, Last = 0, Arg = 0;
  // First stays 0 unless the family sets it. Arg is what ProbVector receives and may differ from
  // Last, which is truncated for some families.
  Fam.Bars(Lists, First, Last, Arg);
  // Both ends count: 1 to 10 makes 10 columns. Discrete uniform bounds 5 and 2 give Last = 2 and
  // -2 columns, which the next line refuses.
  const int Cols = static_cast<int>(Last - First) + 1;
  if (Cols < 1) throw ERangeError("Valor fora dos limites");
  R.Curves = std::make_unique<TqxGeneral>(0, Cols);
  R.Curves->SetPrecision(4);
  for (int j = 1; j <= Cols; ++j) R.Curves->SetColName(j, "x" + std::to_string(j));
  R.Curves->SetName(Fam.BarsName);
  R.Curves->SetMLab("Valores da Distribuição");
  std::int16_t Err = 0;
  // One abscissa per column, from First to Last in steps of 1.
  R.X = StepSequence(Err, First, Last, 1);
  if (O.Index == qxpc::UniDisc) {
    // Takes the first value of each list, as the family's Bars function does, so there is a single
    // curve however many values were entered.
    const ProbCalcCombo C{Lists[0].empty() ? 0 : Lists[0][0], Lists[1].empty() ? 0 : Lists[1][0]};
    auto& U = static_cast<TqxProbUniDisc&>(*D);
    ProbCalcSet(U, O.Index, C);
    std::unique_ptr<TqxDFVec> Row = U.ProbVector(Arg);
    // The bars stand at the abscissas drawn, whatever the truncated bounds hold.
    if (!Row) Row = std::make_unique<TqxDFVec>(Cols);
    // Brings the row to the width of the matrix, whatever number of values ProbVector gave.
    Row->SetLen(Cols);
    Row->Name = ProbCalcCurveName(Fam, C);
    R.Curves->Add(std::move(Row));
    return R;
  }
  auto& Disc = static_cast<TqxProbDisc&>(*D);
  for (const ProbCalcCombo& C : Combos) {
    ProbCalcSet(Disc, O.Index, C);
    std::unique_ptr<TqxDFVec> Row;
    if (O.Index == qxpc::HyperGeom) {
      // The probabilities start at the support's first value Low: placed at their abscissas.
      auto& H = static_cast<TqxProbHyperGeom&>(Disc);
      std::unique_ptr<TqxDFVec> P = H.ProbVector(Arg);
      Row = std::make_unique<TqxDFVec>(Cols);
      for (int i = 1; P && i <= P->GetLen(); ++i) {
        // Column 1 stands for x = 0, so value x belongs in column x + 1. With Low = 2 the first
        // probability, i = 1, goes to column 3. Positions outside the columns are dropped.
        const int At = H.GetLow() + i;
        if (At >= 1 && At <= Cols) Row->Set(At, P->Get(i));
      }
      Row->Name = ProbCalcCurveName(Fam, C);
    } else {
      Row = Disc.ProbVector(Arg);
      if (!Row) throw ERangeError("Valor fora dos limites");
      // Arg comes from the extremes of the lists and not from this combination, so the row is cut
      // or extended to the common width.
      Row->SetLen(Cols);
      Row->Name = ProbCalcCurveName(Fam, C);
    }
    R.Curves->Add(std::move(Row));
  }
  return R;
}

// Draws the curves, writes the chart to the output and adds it to the tree. False means that there
// was nothing to draw or that no window was made; in both cases nothing has been written.
bool ProbCalcChart(const TqxProbCalcOptions& O, TBXML_Output& Output,
                   const std::function<void(IqxChartWindow&, bool)>& Decorate) {
  TqxDistCurves C = ProbCalcCurves(O);
  if (!C.Curves || !C.X || C.Curves->GetNRows() == 0) return false;
  C.X->Name = C.FamilyName;
  std::int32_t Err = 0;
  std::unique_ptr<IqxChartWindow> W =
      GetChartBuilder().PlotMatrixRows(*C.X, *C.Curves, C.Discrete ? qxckBar : qxckLine, Err, 1, nullptr, nullptr);
  if (!W) return false;
  W->SetLeftAxisTitle(C.Discrete ? "p(x)" : "Densidade");
  W->SetBottomAxisTitle("x");
  if (C.Discrete) {
    C.X->Name = "x";
    // Makes the abscissas the first row of the matrix written below. The move leaves C.X empty, so
    // it has to come after PlotMatrixRows, which reads both objects.
    C.Curves->Insert(1, std::move(C.X));
    C.Curves->SetRowName(1, "x");
    Output.WriteObject(*C.Curves);
  }
  std::vector<std::string> Title = W->GetTitleLines();
  // Appended to the lines the window already has, and also used as its caption.
  Title.push_back("Gráfico da Distribuição: " + C.FamilyName);
  W->SetTitleLines(Title);
  W->SetCaption(Title.back());
  // The caller's hook is optional. It runs after the titles are set and before the window is
  // turned into a block, so what it changes can still reach the output.
  if (Decorate) Decorate(*W, C.Discrete);
  Output.WriteObject(W->AsBlock());
  W->AddToTree();
  return true;
}

// Entry point for one calculation: writes the result to Output and also returns it to the caller,
// who owns it. A chart returns null even when it was drawn, so null does not signal failure.
std::unique_ptr<TqxGeneral> ProbCalcRun(const TqxProbCalcOptions& O, TBXML_Output& Output,
                                        const std::function<void(IqxChartWindow&, bool)>& Decorate) {
  if (O.Mode == qxpc::ModeChart) {
    ProbCalcChart(O, Output, Decorate);
    return nullptr;
  }
  std::unique_ptr<TqxGeneral> M = O.Mode == qxpc::ModeMeasures ? ProbCalcMeasures(O) : ProbCalcTable(O);
  if (M) Output.WriteObject(*M);
  return M;
}
