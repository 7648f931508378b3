/*
 * Runs the distribution pages of a tree: a node takes parameter lists, y values and check marks,
 * and produces measure tables, value tables and charts. Two static leaf tables hold what differs
 * between distributions (captions, names, number formats, order of output), and two generic node
 * classes carry them out, with separate nodes for the user-defined distributions. In a leaf node
 * one distribution object is reused: the combination loop hands over a parameter set, ApplyTyped
 * loads it, and results are read before the next set replaces it. Finished tables leave through
 * Write, charts through PlotDistribution. Building a value table sorts the node's y list in place,
 * so anything that needs the typed order has to copy it first.
 */
#include "qxProbDistNodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <limits>

#include "SysUtilsEx.h"
#include "qxApplication.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDistDescriptors.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxProbDisc.h"
#include "qxProbUser.h"
#include "qxRound.h"
#include "qxVars.h"
#include "qxVec.h"

namespace probdist {

namespace {

double PdnMax(const TqxDFVec* V) { return V->Max(); }

std::string PdnG(double V) { return FormatFloat(V, 15, 0); }
std::string PdnG4(double V) { return FormatFloat(V, 4, 0); }

// The integer part of X; a value outside the 32-bit range is a range error.
std::int32_t PdnTrunc(double X) {
  // The bounds are open and lie one unit outside the 32-bit range, because truncation pulls the
  // fraction in: 2147483647.9 passes and becomes 2147483647, while 2147483648 is refused. The test
  // is negated so that NaN, which fails both comparisons, is refused too.
  if (!(X > -2147483649.0 && X < 2147483648.0)) throw ERangeError();
  // The cast has to follow the range test, since converting an out-of-range double to an integer
  // is undefined in C++.
  return static_cast<std::int32_t>(Trunc(X));
}

// A table of more values than a vector can hold is refused before anything is tabulated.
void PdnCheckCount(double N, const char* Name) {
  // N stays a double so that a count too large for an int can still be compared. The negated test
  // also catches a NaN count, which a plain "greater than" would let through.
  if (!(N <= MaxVectorElements)) RaiseVectorTooLong(Name, N);
}

// Appends the five measure names after the parameter names. PdnMeasureRow takes the last five
// columns of a list for the measures and whatever precedes them for parameters, so a hand-written
// column list must keep that layout as well.
std::vector<const char*> PdnFive(std::vector<const char*> Params) {
  for (const char* C : {"Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}) Params.push_back(C);
  return Params;
}

// Names a row by the positions of the values in their lists, not by the values. The prefixes {"n",
// ", p"} with the zero-based indices {0, 2} give "n1, p3". A leaf without prefixes calls all its
// rows "Valores".
std::string PdnRowName(const std::vector<const char*>& Prefix, const std::vector<int>& I) {
  if (Prefix.empty()) return "Valores";
  std::string S;
  for (std::size_t k = 0; k < Prefix.size() && k < I.size(); ++k) S += Prefix[k] + std::to_string(I[k] + 1);
  return S;
}

// A measure table of the leaf's columns: the parameters as typed, then the distribution's five
// as its own measure table shows them.
void PdnMeasureRow(std::unique_ptr<TqxGeneral>& M, TqxProb& D, const std::vector<const char*>& Cols,
                   const std::vector<double>& P, const std::string& RowName) {
  // D must already hold the parameters P; this function only reads its moments and does not apply
  // P itself.
  const std::vector<double> Five = MeasureValues({}, D.MeasureMoments());
  // The matrix is made at the first row, so M is still null after a loop that met no combination.
  // Callers use that to skip writing an empty table.
  if (!M) {
    M = std::make_unique<TqxGeneral>(0, static_cast<int>(Cols.size()));
    std::vector<std::string> Names(Cols.begin(), Cols.end());
    M->SetColNames(Names);
  }
  auto Row = std::make_unique<TqxDFVec>(static_cast<int>(Cols.size()));
  // Seven column names, as for Beta, leave NP = 2: P fills columns 1 and 2 and the measures
  // columns 3 to 7. P must hold at least NP values.
  const int NP = static_cast<int>(Cols.size()) - 5;
  for (int k = 1; k <= NP; ++k) Row->Set(k, P[static_cast<std::size_t>(k - 1)]);
  for (int k = 1; k <= 5; ++k) Row->Set(NP + k, Five[static_cast<std::size_t>(k - 1)]);
  M->Add(std::move(Row));
  // The row has to be in the matrix before it can be named, so its number is taken from the row
  // count after the addition.
  M->SetRowName(M->GetNRows(), RowName);
}

// The lists of a leaf's values as the family's range rules read them: the values present.
std::vector<std::vector<double>> PdnRangeLists(const std::vector<const TqxDFVec*>& L) {
  // A null vector still contributes an empty list, which keeps list k of the result matched to
  // parameter k.
  std::vector<std::vector<double>> R;
  for (const TqxDFVec* V : L) {
    std::vector<double> Values;
    for (int i = 1; V && i <= V->GetLen(); ++i)
      if (!IsMissValue(V->Get(i))) Values.push_back(V->Get(i));
    R.push_back(std::move(Values));
  }
  return R;
}

using Lists = std::vector<const TqxDFVec*>;
using M3 = std::function<double()>;

}  // namespace

// Joins the values with single blanks and puts none before the first; an empty vector gives an
// empty text.
std::string VectorText(const TqxDFVec& V) {
  std::string S;
  for (int i = 1; i <= V.GetLen(); ++i) S += (i > 1 ? " " : "") + PdnG(V.Get(i));
  return S;
}

// Turns an edit's caption into a name for the message. "Formato (Alfa):" loses its colon and is
// quoted as "Formato (Alfa)"; a caption without a colon, such as "Média (Mi)", is quoted as it
// stands.
std::string ParamNotNumberMessage(const std::string& Caption, const std::string& Text) {
  std::string Name = TrimBlanks(Caption);
  if (!Name.empty() && Name.back() == ':') Name = TrimBlanks(Name.substr(0, Name.size() - 1));
  return "Parâmetro \"" + Name + "\": \"" + Text + "\" não é um número válido";
}

// ---- the leaf tables -------------------------------------------------------------------------

const std::vector<TqxContLeaf>& ContinuousLeaves() {
  // The entries are built once, at the first call, and live until the program ends, so references
  // to them stay valid. CurveName pieces are each followed by a parameter value: {"a=", ", b="}
  // with 2 and 3 reads "a=2, b=3", and a lone "*" stands for the fixed name "f(x)". Where Fixed is
  // absent, the first MeasureColumns also name the parameter columns of the value tables, so their
  // order must follow the order of the parameters.
  static const char* const Teta = "Deslocamento (Teta):";
  static const char* const Lambda = "Dispersão (Lambda):";
  static const char* const Alfa = "Formato (Alfa):";
  // The order is that of the four value tables in TqxContLeafNode::Execute: cumulative,
  // complement, quantiles, density. The index there picks the name, so the positions cannot be
  // exchanged.
  static const char* const Compl[4] = {"PAcum", "Compl", "Quantis", "Densidade"};
  static const std::vector<TqxContLeaf> Leaves = {
      {.Caption = "Beta", .ClassName = "TqxBetaNode", .Family = "Beta", .Captions = {Alfa, "Formato (Beta):"},
       .RunTitle = "Distribuição Beta", .CurveName = {"a=", ", b="}, .ChartTitle = "Beta",
       .MeasureColumns = PdnFive({"Alfa", "Beta"}), .RowName = {"a", "b"}, .MeasureName = "Beta",
       .MeasureLabel = "Medidas Descritivas"},
      {.Caption = "Exponencial (Um Parâmetro)", .ClassName = "TqxExponentialNode", .Family = "Exponential",
       .Captions = {Lambda}, .RunTitle = "Distribuição Exponencial", .CurveName = {"Lam="}, .ChartTitle = "Exponencial",
       .MeasureColumns = PdnFive({"Lambda"}), .RowName = {"L"}, .MeasureName = "Expo",
       .MeasureLabel = "Medidas Descritivas", .ProbRow = true},
      {.Caption = "Exponencial (Dois Parâmetros)", .ClassName = "TqxExponential2Node", .Family = "Exponential2",
       .Captions = {Teta, Lambda}, .RunTitle = "Distribuição Exponencial (Dois Parâmetros)", .CurveName = {"T=", ", L="},
       .ChartTitle = "Exponencial - 2 parâmetros", .MeasureColumns = PdnFive({"Teta", "Lambda"}), .RowName = {"t", "l"},
       .MeasureName = "Expo", .MeasureLabel = "Medidas Descritivas: (2 parâmetros)"},
      {.Caption = "F Snedecor", .ClassName = "TqxFNode", .Family = "F",
       .Captions = {"Graus de Lib. Numerador (Ni1):", "Graus de Lib. Denominador (Ni2):"},
       .RunTitle = "Distribuição F de Snedecor", .CurveName = {"GLN=", ", GLD="}, .ChartTitle = "F Snedecor",
       .MeasureColumns = PdnFive({"GL_Num", "GL_Den"}), .RowName = {"n", ", m"}, .MeasureName = "FSned",
       .MeasureLabel = "Medidas Descritivas"},
      {.Caption = "Gama (Um Parâmetro)", .ClassName = "TqxGammaNode", .Family = "Gamma", .Captions = {Alfa},
       .RunTitle = "Distribuição Gama (Um Parâmetro)", .CurveName = {"Alfa="}, .ChartTitle = "Gama - 1 parâmetro",
       .MeasureColumns = PdnFive({"Alfa"}), .RowName = {"a"}, .MeasureName = "Gama",
       .MeasureLabel = "Medidas Descritivas (1 parâmetro)"},
      {.Caption = "Gama (Dois Parâmetros)", .ClassName = "TqxGamma2Node", .Family = "Gamma2", .Captions = {Lambda, Alfa},
       .RunTitle = "Distribuição Gama (2 parâmetros)", .CurveName = {"L=", ", A="}, .ChartTitle = "Gama - 2 parâmetros",
       .MeasureColumns = PdnFive({"Lambda", "Alfa"}), .RowName = {"m", "s"}, .MeasureName = "Gama",
       .MeasureLabel = "Medidas Descritivas (2 parâmetros)"},
      {.Caption = "Gama (Três Parâmetros)", .ClassName = "TqxGamma3Node", .Family = "Gamma3",
       .Captions = {Teta, Lambda, Alfa}, .RunTitle = "Distribuição Gama (3 parâmetros)",
       .CurveName = {"t=", ", l=", ", a="}, .ChartTitle = "Gama - 3 parâmetros",
       .MeasureColumns = PdnFive({"Teta", "Lambda", "Alfa"}), .RowName = {"t", "l", "a"}, .MeasureName = "Gama",
       .MeasureLabel = "Medidas Descritivas (3 parâmetros)"},
      {.Caption = "Gumbel Padronizada", .ClassName = "TqxStdGumbelNode", .Family = "StdGumbel",
       .RunTitle = "Distribuição Gumbel Padrão", .ChartTitle = "Gumbel Padrão", .MeasureName = "Gumbel",
       .MeasureLabel = "Medidas descritivas: Padrão"},
      {.Caption = "Gumbel (Dois Parâmetros)", .ClassName = "TqxGumbelNode", .Family = "Gumbel",
       .Captions = {"Tendência Central (Gama):", Lambda}, .RunTitle = "Distribuição de Gumbel - 2 parâmetros",
       .CurveName = {"L=", ", A="}, .ChartTitle = "Gumbel - 2 parâmetros", .MeasureColumns = PdnFive({"Gama", "Lambda"}),
       .RowName = {"g", "l"}, .MeasureName = "Gumbel", .MeasureLabel = "Medidas Descritivas (2 parâmetros)",
       .TableNames = {Compl[0], Compl[1], Compl[2], Compl[3]}},
      {.Caption = "Lognormal (Dois Parâmetros)", .ClassName = "TqxLogNormalNode", .Family = "LogNormal",
       .Captions = {Lambda, Alfa}, .RunTitle = "Distribuição Lognormal (2 parâmetros)", .CurveName = {"l=", ", a="},
       .ChartTitle = "Lognormal 2 parâmetros",
       .MeasureColumns = {"Lambda", "Alfa", "Media", "Variancia", "DesvPadrao", "Assimetria", "Curtose"},
       .RowName = {"l", "a"}, .MeasureName = "LNor", .MeasureLabel = "Medidas Descritivas (2 parâmetros)"},
      {.Caption = "Lognormal (Três Parâmetros)", .ClassName = "TqxLogNormal3Node", .Family = "LogNormal3",
       .Captions = {Teta, Lambda, Alfa}, .RunTitle = "Distribuição Lognormal (3 parametros)",
       .CurveName = {"t=", ", a=", ", s="}, .ChartTitle = "Lognormal - 3 parâmetros",
       .MeasureColumns = PdnFive({"Teta", "Lambda", "Alfa"}), .RowName = {"t", "l", "a"}, .MeasureName = "LNor",
       .MeasureLabel = "Medidas Descritivas (3 parâmetros)"},
      {.Caption = "Normal", .ClassName = "TqxNormalNode", .Family = "Normal",
       .Captions = {"Posição (Média):", "Dispersão (Desv.Padrão):"}, .RunTitle = "Distribuição Normal",
       .CurveName = {"Mi=", ", Sig="}, .ChartTitle = "Normal",
       .MeasureColumns = {"Posicao", "Dispersao", "Media", "Variancia", "DesvPadrao", "Assimetria", "Curtose"},
       .RowName = {"m", "s"}, .MeasureName = "Normal", .MeasureLabel = "Medidas Descritivas",
       .Fixed = {{"Media", "D_Padrao"}, {"Media", "D_Padrao"}, {"Media", "D_Padrao"}, {"Media", "D_Padrao"}}},
      {.Caption = "Normal Padrão", .ClassName = "TqxStdNormalNode", .Family = "StdNormal",
       .RunTitle = "Distribuição Normal Padrão", .ChartTitle = "Normal Padrão", .MeasureName = "Nor",
       .MeasureLabel = "Medidas Descritivas: Padrão"},
      {.Caption = "Qui Quadrado", .ClassName = "TqxChiSquareNode", .Family = "ChiSqr",
       .Captions = {"Graus de Liberdade (Ni):"}, .RunTitle = "Distribuição Qui-Quadrado", .CurveName = {"GL="},
       .ChartTitle = "Qui-quadrado", .MeasureColumns = PdnFive({"Gr_Lib"}), .RowName = {"GL"}, .MeasureName = "Quiq",
       .MeasureLabel = "Medidas Descritivas", .Fixed = {{"G_Liber"}, {"G_Liber"}, {"Gr_Lib"}, {"Gr_Lib"}}},
      {.Caption = "Semi-Normal", .ClassName = "TqxHalfNormalNode", .Family = "HalfNormal", .Captions = {Lambda},
       .RunTitle = "Distribuição Semi-Normal", .CurveName = {"*"}, .ChartTitle = "Semi-Normal",
       .MeasureColumns = {"Lambda", "Media", "Variancia", "DesvPadrao", "Assimetria", "Curtose"}, .RowName = {"l"},
       .MeasureName = "SemiNor", .MeasureLabel = "Medidas Descritivas"},
      {.Caption = "t Student", .ClassName = "TqxTStudentNode", .Family = "TStudent",
       .Captions = {"Graus de Liberdade (Ni):"}, .RunTitle = "Distribuição t de Student", .CurveName = {"GL="},
       .ChartTitle = "t Student", .MeasureColumns = PdnFive({"Gr_Lib"}), .RowName = {"GL"}, .MeasureName = "tStud",
       .MeasureLabel = "Medidas Descritivas", .Fixed = {{"G_Liber"}, {"G_Liber"}, {"Gr_Lib"}, {"G_Liber"}}},
      {.Caption = "Uniforme", .ClassName = "TqxUniformNode", .Family = "Uniform",
       .Captions = {"Limite Inferior (Alfa):", "Limite Superior (Beta):"}, .RunTitle = "Distribuição Uniforme",
       .CurveName = {"a=", ", b="}, .ChartTitle = "Uniforme", .MeasureColumns = PdnFive({"Alfa", "Beta"}),
       .MeasureName = "Unif", .MeasureLabel = "Medidas Descritivas",
       .TableNames = {Compl[0], Compl[1], Compl[2], Compl[3]}, .PerPairChart = true},
      {.Caption = "Weibull Um Parâmetro", .ClassName = "TqxStdWeibullNode", .Family = "StdWeibull", .Captions = {Alfa},
       .RunTitle = "Distribuição Weibull (1 Parâmetro)", .CurveName = {"Alfa="}, .ChartTitle = "Weibull - 1 parâmetro",
       .MeasureColumns = PdnFive({"Alfa"}), .RowName = {"a"}, .MeasureName = "Weibull",
       .MeasureLabel = "Medidas Descritivas (1 parâmetro)"},
      {.Caption = "Weibull Dois Parâmetros", .ClassName = "TqxWeibullNode", .Family = "Weibull",
       .Captions = {Lambda, Alfa}, .RunTitle = "Distribuição Weibull - 2 parâmetros", .CurveName = {"l=", ", a="},
       .ChartTitle = "Weibull - 2 parâmetros", .MeasureColumns = PdnFive({"Lambda", "Alfa"}), .RowName = {"l", "a"},
       .MeasureName = "Weibull", .MeasureLabel = "Medidas Descritivas (2 parâmetros)"},
      // The scale is typed: the family's Lambda is the characteristic value θ + scale.
      {.Caption = "Weibull Três Parâmetros", .ClassName = "TqxWeibull3Node", .Family = "Weibull3",
       .Captions = {Teta, Lambda, Alfa}, .RunTitle = "Distribuição Weibull - 3 parâmetros",
       .CurveName = {"t=", ", l=", ", a="}, .ChartTitle = "Weibull - 3 parâmetros",
       .MeasureColumns = PdnFive({"Teta", "Lambda", "Alfa"}), .RowName = {"t", "l", "a"}, .MeasureName = "Weibull",
       .MeasureLabel = "Medidas Descritivas (3 parâmetros)",
       .ToFamily = [](const std::vector<double>& P) { return std::vector<double>{P[0], P[0] + P[1], P[2]}; },
       .Range =
           [](const Lists& L, const M3& Top, double& Lo, double& Hi) {
             // All curves share one set of abscissas. Starting at the largest typed Teta keeps
             // that axis from beginning below the threshold of one of the curves: with thresholds
             // 0 and 10 it starts at 10. The list can be dereferenced because the chart stage asks
             // for a range only once it has found a combination.
             Lo = PdnMax(L[0]);
             Hi = Top();
           }},
  };
  return Leaves;
}

const std::vector<TqxDiscLeaf>& DiscreteLeaves() {
  // Order selects the sequence of outputs in TqxDiscLeafNode::Execute, and FProbRule how FProb
  // reads a probability: 0 from the table with y = 0 at position 1, 1 from the table with y itself
  // as the position, 2 by asking the distribution directly. ClassName is more than a label here:
  // Kinds and FProb compare it to choose their branch, so a renamed class must be renamed there as
  // well.
  static const char* const Prob = "Função de probabilidade";
  static const std::vector<TqxDiscLeaf> Leaves = {
      {.Caption = "Bernoulli", .ClassName = "TqxBernoulliNode", .Family = "Bernoulli",
       .Captions = {"Probabilidade de Sucesso (p):"}, .RunTitle = "Distribuição de Bernoulli", .Order = 0,
       .MeasureColumns = {"p"}, .MeasureWidth = 8, .MeasurePrecision = 4, .RowName = {"p"}, .MeasureName = "Ber",
       .FProbFixed = {"p"}, .FProbPrecision = 5, .FProbRule = 0, .TableName = "Bernoulli", .TableFixed = {"pi"},
       .Row1Name = "Param&Y", .ChartPrefix = "Bern", .KindLabel0 = Prob},
      {.Caption = "Binomial", .ClassName = "TqxBinomialNode", .Family = "Binomial",
       .Captions = {"Núm. de Experimentos (n):", "Probab. de Sucesso (Pi):"}, .RunTitle = "Distribuição Binomial",
       .Order = 1, .MeasureColumns = {"n", "p"}, .MeasureWidth = 8, .MeasurePrecision = 5, .RowName = {"n", ", p"},
       .MeasureName = "Bin", .FProbFixed = {"n", "p"}, .FProbPrecision = 4, .FProbRule = 0, .TableName = "Binomial",
       .TableFixed = {"n", "pi"}, .Row1Name = "Param&Y", .ChartPrefix = "Bin", .KindLabel0 = Prob},
      {.Caption = "Geométrica", .ClassName = "TqxGeometricNode", .Family = "Geometric",
       .Captions = {"Probabilidade de Sucesso (Pi):"}, .RunTitle = "Distribuição Geométrica", .Order = 0,
       .MeasureColumns = {"p"}, .RowName = {"p"}, .MeasureName = "Geom", .FProbFixed = {"pi"}, .FProbPrecision = 4,
       .FProbRule = 1, .TableName = "Geomet", .TableFixed = {"pi"}, .Row1Name = "Params&Y", .ChartPrefix = "Geom",
       .KindLabel0 = Prob},
      {.Caption = "Hipergeométrica", .ClassName = "TqxHypergeometricNode", .Family = "HyperGeom",
       .Captions = {"Tamanho da População (N):", "Tamanho Grupo de Sucessos (m):", "Tamanho da Amostra (n):"},
       .RunTitle = "Distribuição Hipergeométrica", .Order = 2, .MeasureColumns = {"N", "m", "n"},
       .MeasureName = "Hiper", .FProbFixed = {"N", "m", "n"}, .FProbPrecision = 4, .FProbRule = 2,
       .TableName = "Hiper", .TableFixed = {"N", "m", "n"}, .Row1Name = "Parms&Y", .ChartPrefix = "Hiper",
       .KindLabel0 = "Função de Probabilidade"},
      {.Caption = "Binomial Negativa", .ClassName = "TqxNegBinNode", .Family = "BinNeg",
       .Captions = {"Número de Sucessos (n):", "Probab. de Sucesso (Pi):"}, .RunTitle = "Distribuição Binomial Negativa",
       .Order = 1, .MeasureColumns = {"n", "pi"}, .MeasureWidth = 8, .MeasurePrecision = 5, .MeasureName = "BNeg",
       .FProbFixed = {"n", "pi"}, .FProbPrecision = 4, .FProbRule = 0, .TableName = "BinNegat",
       .TableFixed = {"n", "pi"}, .Row1Name = "y&Par", .ChartPrefix = "BNeg", .KindLabel0 = Prob},
      {.Caption = "Poisson", .ClassName = "TqxPoissonNode", .Family = "Poisson", .Captions = {"Média (Mi)"},
       .RunTitle = "Distribuição de Poisson", .Order = 0, .MeasureColumns = {"Mi"}, .RowName = {"m"},
       .MeasureName = "Poisson", .FProbFixed = {"Mi"}, .FProbPrecision = 4, .FProbRule = 0, .TableName = "Poisson",
       .TableFixed = {"Mi"}, .Row1Name = "Valores", .ChartPrefix = "Poisson", .KindLabel0 = Prob},
      {.Caption = "Uniforme", .ClassName = "TqxUnifDiscNode", .Family = "UniDisc",
       .Captions = {"Limite Inferior (Alfa):", "Limite Superior (Beta):"}, .RunTitle = "Distribuição Uniforme (Discreta)",
       .Order = 0, .MeasureColumns = {"Alfa", "Beta"}, .MeasureWidth = 8, .MeasurePrecision = 5,
       .RowName = {"a", ",b"}, .MeasureName = "UDisc", .FProbFixed = {"Alfa", "Beta"}, .FProbPrecision = 5,
       .FProbRule = 2, .TableName = "UDisc", .TableFixed = {"Alfa", "Beta"}, .Row1Name = "", .ChartPrefix = "UDisc",
       .KindLabel0 = Prob},
  };
  return Leaves;
}

// The leaf stores just the family's name, and the parameter count comes from the descriptor found
// under it. The caption and column lists of a leaf therefore have to agree with the family's
// count; nothing here compares them.
const TqxDistDescriptor& TqxContLeaf::Descriptor() const { return Distribution(Family); }
int TqxContLeaf::ParamCount() const { return static_cast<int>(Descriptor().ParamCount()); }
const TqxDistDescriptor& TqxDiscLeaf::Descriptor() const { return Distribution(Family); }
int TqxDiscLeaf::ParamCount() const { return static_cast<int>(Descriptor().ParamCount()); }

// Searches the table in order and compares the characters, not the pointers, so a name from
// another string literal matches too. An unknown name is a range error, never a null reference.
const TqxContLeaf& ContinuousLeaf(const char* ClassName) {
  for (const auto& L : ContinuousLeaves())
    if (std::string_view(L.ClassName) == ClassName) return L;
  throw ERangeError();
}

// The same search over the discrete leaves, with the same error for an unknown name.
const TqxDiscLeaf& DiscreteLeaf(const char* ClassName) {
  for (const auto& L : DiscreteLeaves())
    if (std::string_view(L.ClassName) == ClassName) return L;
  throw ERangeError();
}

// ---- the bases --------------------------------------------------------------------------------

TqxBaseNode::~TqxBaseNode() = default;

// Sends the table to the output first and then to the sink, if one is set. The sink receives a
// reference to a matrix that the calling method destroys soon afterwards, so it must copy whatever
// it wants to keep.
void TqxBaseNode::Write(const TqxGeneral& M) {
  WriteMatrices({&M});
  if (TableSink) TableSink(M);
}

// Loads one combination into D. A missing value is traced back to the text the user typed, so that
// the error can quote both the caption and the token. A missing value that no typed token explains
// is passed on to the family. The limit of 3 matches the three parameter lists a node has.
void TqxBaseNode::ApplyTyped(TqxProb& D, const TqxDistDescriptor& Family, const std::vector<double>& P,
                             std::vector<double> (*To)(const std::vector<double>&)) const {
  for (std::size_t k = 0; k < P.size() && k < 3; ++k) {
    if (!IsMissValue(P[k])) continue;
    // The lists run in the order typed, so the first token of the list read as missing is this one.
    if (const std::string* T = TypedNotNumber(static_cast<int>(k)))
      throw Exception(ParamNotNumberMessage(k < Captions.size() ? Captions[k] : "P" + std::to_string(k + 1), *T));
  }
  // The check above works on the values as typed; the conversion comes after it, so a message
  // speaks of what the user entered. For the three-parameter Weibull, typed {10, 5, 2} reaches the
  // family as {10, 15, 2}.
  Family.Apply(D, To ? To(P) : P);
}

// Finds the first token of list k that reads as missing, or null if there is none. The pointer
// leads into the node's own list and is good only while that list is unchanged.
const std::string* TqxBaseNode::TypedNotNumber(int k) const {
  for (const std::string& T : Typed[k])
    if (IsMissValue(StrToValue(T))) return &T;
  return nullptr;
}

// Gives the first ParamCount lists as borrowed pointers. An entry may be null when its list was
// not set, and the callers test for that.
std::vector<const TqxDFVec*> TqxBaseNode::Lists() const {
  std::vector<const TqxDFVec*> L;
  const TqxDFVec* All[3] = {P1.get(), P2.get(), P3.get()};
  for (int k = 0; k < ParamCount; ++k) L.push_back(All[k]);
  return L;
}

void TqxBaseNode::ForEachCombination(
    const std::function<void(const std::vector<double>&, const std::vector<int>&)>& F) const {
  const auto L = Lists();
  // One list that is null or empty means there is no combination, and F is not called.
  for (const TqxDFVec* V : L)
    if (!V || V->GetLen() == 0) return;
  std::vector<double> P(L.size());
  std::vector<int> I(L.size());
  // The lambda calls itself, which needs a named std::function captured by reference.
  std::function<void(std::size_t)> Loop = [&](std::size_t k) {
    // Without parameters this holds at once, so F runs a single time with empty vectors. That is
    // how the standard Gumbel and standard normal get their one row.
    if (k == L.size()) {
      F(P, I);
      return;
    }
    for (int i = 1; i <= L[k]->GetLen(); ++i) {
      I[k] = i - 1;
      P[k] = L[k]->Get(i);
      Loop(k + 1);
    }
  };
  Loop(0);
}

// Builds the frame of a value table: row 1 is the header with the y values, followed by one row
// per combination, left for the caller to fill. ColNames[0] is the name of the table and
// ColNames[1] to ColNames[NFixed] those of the parameter columns, so the list needs NFixed + 1
// entries. With Dims {2, 3}, NFixed 2 and four y values the table has 7 rows and 6 columns. Empty
// Dims leave a product of 1, hence two rows.
std::unique_ptr<TqxGeneral> TqxBaseNode::CreateValueTable(const std::string& Title, const std::string& Prefix,
                                                          int NFixed, const std::vector<int>& Dims,
                                                          const std::vector<std::string>& ColNames) {
  int NRows = 1;
  for (int D : Dims) NRows *= D;
  NRows += 1;
  const int NY = YValues ? YValues->GetLen() : 0;
  auto T = std::make_unique<TqxGeneral>(NRows, NY + NFixed);
  T->SetName(ColNames.empty() ? std::string() : ColNames[0]);
  T->SetMLab(Title);
  T->SetPrecision(5);
  for (int j = 1; j <= NFixed; ++j) {
    T->SetColName(j, ColNames[static_cast<std::size_t>(j)]);
    // The header row has no value for a parameter column, so its cell is marked missing and is not
    // taken for a y.
    T->Set(1, j, MissValue);
  }
  T->SetRowName(1, Prefix);
  // This reorders the node's own list, not a copy. From here on the columns follow the sorted
  // order, and callers read y back from row 1 to stay in step with them.
  if (YValues) YValues->QuickSort(true);
  for (int i = 1; i <= NY; ++i) {
    T->SetColName(NFixed + i, Prefix + std::to_string(i));
    T->Set(1, NFixed + i, YValues->Get(i));
  }
  return T;
}

namespace {
// The axes of a distribution chart: the bottom axis titled "y" with a tenth of X's span as its
// least increment; the left axis titled Left with a tenth of the span of the rows Row .. Last
// (one unit for a flat set) as its least increment; its range follows the curves, so that no
// point of any of them stands outside or on the frame. The caption repeats the title line.
void qxProbDistNodesAxes(IqxChartWindow& W, const TqxDFVec& X, const TqxGeneral& M, int Row, int Last,
                         const std::string& Left, const std::string& Line) {
  W.SetBottomAxisTitle("y");
  double XMin = 0, XMax = 0;
  X.MinMax(XMin, XMax);
  // An empty or single-valued X has no span; the increment is then left alone instead of being set
  // to zero.
  if (!IsMissValue(XMin) && XMax > XMin) W.SetAxisIncrement(true, (XMax - XMin) / 10);
  bool Any = false;
  double Lo = 0, Hi = 0;
  // Counting starts at Row, so a header row of x values above it does not stretch the vertical
  // scale.
  for (int r = Row; r <= Last; ++r) {
    double A = 0, B = 0;
    M.GetRow(r)->MinMax(A, B);
    if (IsMissValue(A)) continue;
    // The first row with values sets both limits. Starting from 0 instead would pull zero into the
    // span of curves that lie far from it.
    Lo = Any ? std::min(Lo, A) : A;
    Hi = Any ? std::max(Hi, B) : B;
    Any = true;
  }
  // Values from 0.05 to 0.45 give an increment of 0.04. A flat set has no span to divide and gets
  // 0.1.
  if (Any) W.SetAxisIncrement(false, Hi > Lo ? (Hi - Lo) / 10 : 0.1);
  W.SetLeftAxisTitle(Left);
  // The line is added to the titles the window already has, so those are read first and written
  // back with it.
  auto Lines = W.GetTitleLines();
  Lines.push_back(Line);
  W.SetTitleLines(Lines);
  W.SetCaption(Line);
}
}  // namespace

// Draws the rows from Row to the last as lines in one window. The step and insertion flags have no
// effect for densities, which is why those parameters are unnamed. With fewer rows than Row, or
// when the builder gives no window, nothing is shown.
void TqxContNode::PlotDistribution(const TqxDFVec& X, TqxGeneral& M, int Row, bool, const std::string& Title, bool) {
  if (M.GetNRows() < Row) return;
  std::int32_t Err = 0;
  auto W = GetChartBuilder().PlotMatrixRows(X, M, qxckLine, Err, Row, nullptr, nullptr);
  if (!W) return;
  qxProbDistNodesAxes(*W, X, M, Row, M.GetNRows(), "f(y)", "Função de densidade: " + Title);
  W->AddToTree();
}

// Draws points. A step chart shows row Row alone, while the plain chart shows the rows from Row to
// the last. With InsertX, the caller's matrix M is changed as well as drawn.
void TqxDiscNode::PlotDistribution(const TqxDFVec& X, TqxGeneral& M, int Row, bool StepChart, const std::string& Title,
                                   bool InsertX) {
  if (M.GetNRows() < Row) return;
  std::int32_t Err = 0;
  std::unique_ptr<IqxChartWindow> W;
  if (StepChart)
    W = GetChartBuilder().PlotStepFunction(X, *M.GetRow(Row), qxckPoint, Err);
  else
    W = GetChartBuilder().PlotMatrixRows(X, M, qxckPoint, Err, Row, nullptr, nullptr);
  if (!W) return;
  // The vertical scale has to be measured over the same rows that were drawn, hence just the one
  // row for a step chart.
  qxProbDistNodesAxes(*W, X, M, Row, StepChart ? Row : M.GetNRows(), "Prob", "Distribuição " + Title);
  // The insertion moves the existing rows down by one, so it waits until the drawing and the axes
  // are done with their row numbers. X is copied because the matrix takes ownership of the row it
  // is given.
  if (InsertX) {
    auto Copy = std::make_unique<TqxDFVec>(X.GetLen());
    for (int i = 1; i <= X.GetLen(); ++i) Copy->Set(i, X.Get(i));
    M.Insert(1, std::move(Copy));
  }
  W->AddToTree();
}

// ---- continuous leaves ------------------------------------------------------------------------

TqxContLeafNode::TqxContLeafNode(TqxBXML_Output* Output, const TqxContLeaf& Leaf)
    : TqxContNode(Output, Leaf.Caption), Leaf(Leaf) {
  // Lists and ApplyTyped are methods of the base class and read these members, not the leaf, so
  // they have to be filled before a run.
  ParamCount = Leaf.ParamCount();
  Captions = Leaf.Captions;
}

// Produces up to three kinds of output in a fixed order: charts, measures, then value tables.
// Every stage applies a combination again before reading D, because the stage before it leaves D
// at whichever set it used last.
void TqxContLeafNode::Execute() {
  if (!Ready) return;
  std::unique_ptr<TqxProbCont> D = Leaf.Descriptor().CreateAs<TqxProbCont>();
  RunContext C;
  C.CurrentTitle = Leaf.RunTitle;
  C.ColumnOffset = Leaf.ParamCount();
  const auto L = Lists();
  const TqxDistDescriptor& Family = Leaf.Descriptor();
  // The one way the stages below load a combination, so that the check of the typed text and the
  // leaf's conversion are not skipped in one of them.
  auto Set = [&](const std::vector<double>& P) { ApplyTyped(*D, Family, P, Leaf.ToFamily); };
  auto CurveName = [&](const std::vector<double>& P) {
    if (Leaf.CurveName.empty()) return std::string();
    if (std::string(Leaf.CurveName[0]) == "*") return std::string("f(x)");
    std::string S;
    for (std::size_t k = 0; k < Leaf.CurveName.size() && k < P.size(); ++k) S += Leaf.CurveName[k] + PdnG(P[k]);
    return S;
  };
  // Draws one window with a curve per combination given. The range in C must be set before the
  // call; it and GridPoints are the same for all curves, which lets a single X serve every row.
  auto Chart = [&](const std::vector<std::vector<double>>& Combos) {
    auto M = std::make_unique<TqxGeneral>(0, GridPoints);
    M->SetMLab(C.CurrentTitle);
    std::unique_ptr<TqxDFVec> X;
    for (const auto& P : Combos) {
      Set(P);
      auto Row = D->DensityGrid(GridPoints, X, C.RangeLower, C.RangeUpper);
      if (!Row) continue;   // an empty range makes no curve
      M->Add(std::move(Row));
      M->SetRowName(M->GetNRows(), CurveName(P));
    }
    // When each combination had an empty range there is no row, and no window is opened.
    if (X && M->GetNRows() > 0) PlotDistribution(*X, *M, 1, false, Leaf.ChartTitle, true);
  };

  if (Graph) {
    // The combinations are collected before anything is drawn, since the common range depends on
    // all of them.
    std::vector<std::vector<double>> Combos;
    ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) { Combos.push_back(P); });
    // Here each pair is its own plotting range, so the pairs cannot share an axis: (0, 1) and (2,
    // 5) open two windows, the first from 0 to 1 and the second from 2 to 5.
    if (Leaf.PerPairChart) {
      for (const auto& P : Combos) {
        C.RangeLower = P[0];
        C.RangeUpper = P[1];
        Chart({P});
      }
    } else if (!Combos.empty() || Leaf.ParamCount() == 0) {
      // Gives the highest mean plus three standard deviations among the combinations. Means 2 and
      // 5 with deviations 1 and 0.5 give 5 and 6.5, so 6.5. A combination lacking either moment is
      // passed over. It is a function, not a value, so the moments are worked out just for a leaf
      // whose own range rule asks for them.
      auto Top = [&]() {
        double Best = -std::numeric_limits<double>::max();
        for (const auto& P : Combos) {
          Set(P);
          const TqxMoments M = D->Moments();
          if (M.Mean && M.StdDev) Best = std::max(Best, *M.Mean + 3 * *M.StdDev);
        }
        return Best;
      };
      // A leaf's own rule takes precedence over the family's. The family's rule sees plain lists
      // with the missing values removed.
      if (Leaf.Range)
        Leaf.Range(L, Top, C.RangeLower, C.RangeUpper);
      else
        Family.PlotRange(PdnRangeLists(L), C.RangeLower, C.RangeUpper);
      Chart(Combos);
    }
  }

  if (Measures) {
    std::unique_ptr<TqxGeneral> M;
    ForEachCombination([&](const std::vector<double>& P, const std::vector<int>& I) {
      Set(P);
      // Leaves without parameters list no columns and use the distribution's own measure table;
      // the others put their parameters in front of the five measures. The first call fills M
      // through its reference, and M is used right after it.
      if (Leaf.MeasureColumns.empty()) {
        D->DescriptiveMeasures(M);
        M->SetRowName(M->GetNRows(), "Valores");
      } else {
        PdnMeasureRow(M, *D, Leaf.MeasureColumns, P, PdnRowName(Leaf.RowName, I));
      }
    });
    if (M) {
      M->SetName(Leaf.MeasureName);
      M->SetMLab(Leaf.MeasureLabel);
      Write(*M);
    }
  }

  if (YValues) {
    const bool Marks[4] = {Cumulative, Complement, Quantiles, Density};
    const char* RowNames[4] = {"F(y)", "1-F(y)", "y", "f(y)"};
    // Dims follows the order of the lists, and ForEachCombination walks the same lists, so the
    // number of rows fits the number of calls. A null or empty list counts as 0: the table then
    // has its header row alone and is still written.
    std::vector<int> Dims;
    for (const TqxDFVec* V : L) Dims.push_back(V ? V->GetLen() : 0);
    for (int t = 0; t < 4; ++t) {
      if (!Marks[t]) continue;
      std::vector<std::string> Names = {Leaf.TableNames[t]};
      // Fixed gives each of the four tables its own parameter column names. Without it the leading
      // measure columns serve all four.
      if (!Leaf.Fixed.empty())
        for (const char* F : Leaf.Fixed[static_cast<std::size_t>(t)]) Names.push_back(F);
      else
        for (int k = 0; k < Leaf.ParamCount(); ++k) Names.push_back(Leaf.MeasureColumns[static_cast<std::size_t>(k)]);
      // For quantiles the typed values are probabilities, so the header row and its columns are
      // named after "p" instead of "y".
      auto T = CreateValueTable(C.CurrentTitle, t == 2 ? "p" : "y", C.ColumnOffset, Dims, Names);
      // Row 1 is the header. The counter is raised before a row is filled, so the first
      // combination lands in row 2 and the last in the bottom row.
      int r = 1;
      const int NY = YValues->GetLen();
      ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) {
        Set(P);
        ++r;
        for (int k = 0; k < C.ColumnOffset; ++k) T->Set(r, k + 1, P[static_cast<std::size_t>(k)]);
        T->SetRowName(r, RowNames[t]);
        for (int i = 1; i <= NY; ++i) {
          // The argument comes from the header row, which guarantees that a result stands under
          // the y it belongs to.
          const double Y = T->Get(1, C.ColumnOffset + i);
          double V = 0;
          switch (t) {
            case 0: V = D->Probability(Y); break;
            case 1: V = 1 - D->Probability(Y); break;
            case 2: V = D->Quantile(Y); break;
            default: V = D->Density(Y); break;
          }
          T->Set(r, C.ColumnOffset + i, V);
        }
      });
      // Replaces the header name set by CreateValueTable, so it has to come after that call.
      if (Leaf.ProbRow) T->SetRowName(1, "Prob");
      Write(*T);
    }
  }
}

// ---- user continuous --------------------------------------------------------------------------

void TqxContUserNode::Execute() {
  if (!Ready) return;
  // The expression and the limits define one distribution for the whole run, so there is no loop
  // over combinations here.
  auto D = std::make_unique<TqxProbUCont>(Expression, Lower, Upper);
  RunContext C;
  C.CurrentTitle = "Distribuição contínua definida " + Expression;
  // The pairs of "Probabilidade Entre" follow the order typed, whatever the other tables sort.
  std::vector<double> Typed;
  // The copy must be taken this early: the cumulative and complement tables come before the pairs
  // and sort YValues while they are being built.
  if (YValues)
    for (int i = 1; i <= YValues->GetLen(); ++i) Typed.push_back(YValues->Get(i));
  if (Graph) {
    std::unique_ptr<TqxDFVec> X;
    // The curve runs over exactly the limits the user gave. If no row comes back, the chart is
    // left out and the other outputs go on.
    auto Row = D->DensityValues(GridPoints, X, Lower, Upper);
    if (Row && X) {
      auto M = std::make_unique<TqxGeneral>(0, GridPoints);
      M->SetMLab(C.CurrentTitle);
      M->Add(std::move(Row));
      PlotDistribution(*X, *M, 1, false, "Distribuição contínua definida: " + Expression, true);
    }
  }
  if (Measures) {
    std::unique_ptr<TqxGeneral> M;
    D->DescriptiveMeasures(M);
    M->SetName("DCont");
    M->SetMLab("Medidas descritivas: " + Expression);
    Write(*M);
  }
  if (!YValues) return;
  const char* Names[4] = {"PAcum", "ProbCompl", "ProbInt", "Densidade"};
  const char* RowNames[4] = {"F(y)", "1-F(y)", "y", "f(y)"};
  const bool Marks[4] = {Cumulative, Complement, Quantiles, Density};
  for (int t = 0; t < 4; ++t) {
    if (!Marks[t]) continue;
    if (t == 2) {
      // The values are taken two by two. Five typed values make two pairs and the fifth stays
      // unused; with fewer than two there is no table.
      const int n = static_cast<int>(Typed.size()) / 2;
      if (n == 0) continue;
      auto T = std::make_unique<TqxGeneral>(n, 3);
      T->SetColNames({"y1", "y2", "p"});
      T->SetName("ProbInt");
      T->SetMLab(C.CurrentTitle);
      for (int k = 1; k <= n; ++k) {
        // Pair k takes positions 2k - 2 and 2k - 1: the first pair positions 0 and 1, the second 2
        // and 3.
        const double A = Typed[static_cast<std::size_t>(2 * k - 2)], B = Typed[static_cast<std::size_t>(2 * k - 1)];
        T->Set(k, 1, A);
        T->Set(k, 2, B);
        T->Set(k, 3, D->IntervalProb(A, B));
        T->SetRowName(k, "y");
      }
      Write(*T);
      continue;
    }
    // No parameter columns and no dimensions give a table of two rows: the sorted y values and the
    // results below them.
    auto T = CreateValueTable(C.CurrentTitle, "y", 0, {}, {Names[t]});
    T->SetRowName(2, RowNames[t]);
    for (int i = 1; i <= YValues->GetLen(); ++i) {
      const double Y = T->Get(1, i);
      T->Set(2, i, t == 0 ? D->Probability(Y) : t == 1 ? 1 - D->Probability(Y) : D->Density(Y));
    }
    Write(*T);
  }
}

// ---- discrete leaves --------------------------------------------------------------------------

TqxDiscLeafNode::TqxDiscLeafNode(TqxBXML_Output* Output, const TqxDiscLeaf& Leaf)
    : TqxDiscNode(Output, Leaf.Caption), Leaf(Leaf) {
  ParamCount = Leaf.ParamCount();
  Captions = Leaf.Captions;
}

// Writes one row of parameters and measures per combination. Nothing is written when the box is
// off or when a parameter list is empty.
void TqxDiscLeafNode::MeasureTable(TqxProbDisc& D) {
  if (!Measures) return;
  std::unique_ptr<TqxGeneral> M;
  auto Cols = PdnFive(Leaf.MeasureColumns);
  ForEachCombination([&](const std::vector<double>& P, const std::vector<int>& I) {
    ApplyTyped(D, Leaf.Descriptor(), P);
    PdnMeasureRow(M, D, Cols, P, PdnRowName(Leaf.RowName, I));
  });
  if (!M) return;
  // A width or precision of zero in the leaf leaves the matrix with its own setting.
  if (Leaf.MeasureWidth > 0) M->SetColWidth(static_cast<std::uint8_t>(Leaf.MeasureWidth));
  if (Leaf.MeasurePrecision > 0) M->SetPrecision(static_cast<std::uint8_t>(Leaf.MeasurePrecision));
  M->SetName(Leaf.MeasureName);
  M->SetMLab("Medidas Descritivas");
  Write(*M);
}

// Writes the probabilities at the y values the user typed, in contrast to Kinds, which chooses the
// values itself. The result has one row per combination under a header row of sorted y values.
void TqxDiscLeafNode::FProb(TqxProbDisc& D, RunContext& C) {
  if (!YValues) return;
  std::vector<int> Dims;
  for (const TqxDFVec* V : Lists()) Dims.push_back(V ? V->GetLen() : 0);
  std::vector<std::string> Names = {"FProb"};
  for (const char* F : Leaf.FProbFixed) Names.push_back(F);
  auto T = CreateValueTable(C.CurrentTitle, "y", C.ColumnOffset, Dims, Names);
  // Replaces the precision of 5 that CreateValueTable has just set.
  T->SetPrecision(static_cast<std::uint8_t>(Leaf.FProbPrecision));
  const int NY = YValues->GetLen();
  int r = 1;
  ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) {
    ApplyTyped(D, Leaf.Descriptor(), P);
    ++r;
    T->SetRowName(r, "f(y)");
    for (int k = 0; k < C.ColumnOffset; ++k) T->Set(r, k + 1, P[static_cast<std::size_t>(k)]);
    // With no y there is no last column to read a highest value from, so the row keeps just its
    // parameters.
    if (NY == 0) return;
    // The call is made for its effect and the result is dropped: asking for the highest y prepares
    // the table of probabilities that TabulatedProb reads below. It has to be repeated for each
    // combination, because new parameters call for a new table. The last column holds the highest
    // y only because the header was sorted.
    if (Leaf.FProbRule == 0) D.Probability(T->Get(1, C.ColumnOffset + NY));
    if (Leaf.FProbRule == 1) D.Probability(YValues->Max());
    for (int i = 1; i <= NY; ++i) {
      const double Y = T->Get(1, C.ColumnOffset + i);
      double V = 0;
      if (Leaf.FProbRule == 2)
        V = D.Probability(Y);
      else if (Y < 0)
        V = 0;   // below the support, as for any negative value
      else {
        // A fractional y counts as its integer part. Under rule 0 the table begins at y = 0, so y
        // = 2.7 becomes 2 and is read at position 3; under rule 1 it is read at position 2. The
        // sum is done in 64 bits because 2147483647 + 1 does not fit in 32.
        const std::int64_t Index = static_cast<std::int64_t>(PdnTrunc(Y)) + (Leaf.FProbRule == 0 ? 1 : 0);
        V = Index > std::numeric_limits<std::int32_t>::max() ? 0 : D.TabulatedProb(static_cast<std::int32_t>(Index));
      }
      T->Set(r, C.ColumnOffset + i, V);
    }
  });
  Write(*T);
  // The chart uses the finished table: its header row gives the abscissas and the curves begin at
  // row 2. X has the full width of the table so that point j belongs to column j; the parameter
  // column has a missing abscissa. X is not inserted, since row 1 already holds it.
  if (Graph && std::string(Leaf.ClassName) == "TqxBernoulliNode") {
    auto X = std::make_unique<TqxDFVec>(T->GetNCols());
    for (int j = 1; j <= T->GetNCols(); ++j) X->Set(j, T->Get(1, j));
    PlotDistribution(*X, *T, 2, false, " Bernoulli", false);
  }
}

// Writes a separate table, and a chart if asked, for every pair of marked kind and combination.
// Each branch below chooses the y values to show and has the distribution tabulate them. The rule
// that ties the two together is that Values[s - 1] must be the y of table position s, because the
// results are later read by position alone.
void TqxDiscLeafNode::Kinds(TqxProbDisc& D) {
  const bool Marks[3] = {PointProb, Cumulative, Complement};
  const char* Labels[3] = {Leaf.KindLabel0, "Função de distribuição", "Complemento"};
  const char* Row2[3] = {"f(y)", "F(y)", "1-F(y)"};
  const std::string Cls = Leaf.ClassName;
  for (int kind = 0; kind < 3; ++kind) {
    if (!Marks[kind]) continue;
    ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) {
      const bool CumulativeFlag = kind == 1;
      ApplyTyped(D, Leaf.Descriptor(), P);
      std::vector<double> Values;
      std::vector<double> Lead(P.begin(), P.end());
      std::string Title;
      std::unique_ptr<TqxDFVec> HyperVec;
      // The range of y depends on the distribution, so the branch is chosen by the leaf's class
      // name. A leaf with an unlisted name would fall into the last branch and be cast to the
      // discrete uniform.
      if (Cls == "TqxBernoulliNode") {
        Values = {0, 1};
        Title = "(" + PdnG4(P[0]) + ")";
        D.Probability(1);
      } else if (Cls == "TqxBinomialNode") {
        const int N = PdnTrunc(P[0]);
        // The sum is done in double, as N + 1 would overflow an int at its largest value. The
        // check comes before the loop so that a huge n is refused before memory is filled.
        PdnCheckCount(N + 1.0, Leaf.TableName);
        for (int y = 0; y <= N; ++y) Values.push_back(y);
        Title = "(" + PdnG(P[0]) + ", " + PdnG4(P[1]) + ")";
        D.Probability(N);
      } else if (Cls == "TqxGeometricNode") {
        // The support has no upper end, so the table is cut at the rounded value of 1/p +
        // 3·sqrt(1/p). For p = 0.25 that is 4 + 6 = 10, and y runs from 1 to 10.
        const double K = static_cast<double>(Round(1 / P[0] + 3 * std::sqrt(1 / P[0])));
        PdnCheckCount(K, Leaf.TableName);
        for (int y = 1; y <= K; ++y) Values.push_back(y);
        Title = "(" + PdnG4(P[0]) + ")";
        D.Probability(K);
      } else if (Cls == "TqxHypergeometricNode") {
        // The values are read back from the distribution because the support need not start at
        // zero: a sample of 5 from 10 items with 8 successes holds at least 3 successes. The cast
        // relies on the leaf's family creating this very type.
        auto& H = static_cast<TqxProbHyperGeom&>(D);
        HyperVec = D.ProbVector(PdnTrunc(P[2]));
        for (int s = 1; HyperVec && s <= HyperVec->GetLen(); ++s) Values.push_back(H.TabulatedValue(s));
        Title = "(" + PdnG(P[0]) + ", " + PdnG(P[1]) + ", " + PdnG(P[2]) + ")";
      } else if (Cls == "TqxNegBinNode") {
        // For n = 3 and p = 0.5, m is 3 and Top is 3 + 3·sqrt(6), about 10.35. Truncated, that
        // gives K = 10 and eleven values, 0 to 10.
        const double p = P[1], m = PdnTrunc(P[0]) * (1 - p) / p;
        const double Top = m + 3 * std::sqrt((1 - p) * m / (p * p));
        // The size is judged on the double, before it is converted to an int and before the loop
        // starts to fill Values.
        PdnCheckCount(Top + 2, Leaf.TableName);
        const int K = PdnTrunc(Top);
        for (int y = 0; y <= K; ++y) Values.push_back(y);
        Title = "(" + PdnG(P[0]) + ", " + PdnG4(p) + ")";
        D.Probability(K + 1);
      } else if (Cls == "TqxPoissonNode") {
        // A mean of 4 gives 4 + 3·2 = 10, so y runs from 0 to 10. Unlike the negative binomial,
        // the limit is rounded and not truncated.
        const double Top = P[0] + 3 * std::sqrt(P[0]);
        PdnCheckCount(Top + 1, Leaf.TableName);
        const double K = static_cast<double>(Round(Top));
        for (int y = 0; y <= K; ++y) Values.push_back(y);
        Title = "(" + PdnG4(P[0]) + ")";
        D.Probability(K);
      } else {   // discrete uniform: its integer bounds
        // Limits 2 and 6 give n = 5 and the values 2 to 6. The parameter columns and the title
        // show the bounds held by the distribution, not the typed numbers.
        auto& U = static_cast<TqxProbUniDisc&>(D);
        PdnCheckCount(P[1] - P[0] + 1, Leaf.TableName);
        const int a = PdnTrunc(P[0]), n = PdnTrunc(P[1] - P[0]) + 1;
        for (int k = 0; k < n; ++k) Values.push_back(a + k);
        Lead = {static_cast<double>(U.GetLower()), static_cast<double>(U.GetUpper())};
        Title = "(" + PdnG4(Lead[0]) + ", " + PdnG4(Lead[1]) + ")";
        D.Probability(n);
      }
      const int NL = static_cast<int>(Lead.size()), NV = static_cast<int>(Values.size());
      auto T = std::make_unique<TqxGeneral>(2, NL + NV);
      T->SetName(Leaf.TableName);
      T->SetPrecision(4);
      for (int j = 1; j <= NL; ++j) {
        T->SetColName(j, Leaf.TableFixed[static_cast<std::size_t>(j - 1)]);
        T->Set(1, j, Lead[static_cast<std::size_t>(j - 1)]);
        // Row 2 has no result under a parameter, so the cell is missing. Since the chart is made
        // from this row, the parameter adds no point to it.
        T->Set(2, j, MissValue);
      }
      for (int s = 1; s <= NV; ++s) {
        T->SetColName(NL + s, "y" + std::to_string(s));
        T->Set(1, NL + s, Values[static_cast<std::size_t>(s - 1)]);
        // Position s is used both for the column and for the distribution's table. The complement
        // is formed from the cumulative value at the same position.
        const double V = kind == 0 ? D.TabulatedProb(s) : D.TabulatedCdf(s);
        T->Set(2, NL + s, kind == 2 ? 1 - V : V);
      }
      // An empty name in the leaf leaves the first row as the matrix made it.
      if (*Leaf.Row1Name) T->SetRowName(1, Leaf.Row1Name);
      T->SetMLab(Labels[kind]);
      T->SetRowName(2, Row2[kind]);
      // The abscissas are row 1 itself, parameter columns included, so that they have the width of
      // row 2. The distribution function alone is drawn as steps; probabilities and complements
      // are drawn as points.
      if (Graph) {
        auto X = std::make_unique<TqxDFVec>(NL + NV);
        for (int j = 1; j <= NL + NV; ++j) X->Set(j, T->Get(1, j));
        PlotDistribution(*X, *T, 2, CumulativeFlag, std::string(Leaf.ChartPrefix) + Title, false);
      }
      Write(*T);
    });
  }
}

// Runs the three outputs on one distribution object, in the sequence the leaf asks for. The order
// can vary freely because each of the three applies its parameters itself and checks its own
// boxes.
void TqxDiscLeafNode::Execute() {
  if (!Ready) return;
  std::unique_ptr<TqxProbDisc> D = Leaf.Descriptor().CreateAs<TqxProbDisc>();
  RunContext C;
  C.CurrentTitle = Leaf.RunTitle;
  C.ColumnOffset = Leaf.ParamCount();
  switch (Leaf.Order) {
    case 0:
      MeasureTable(*D);
      FProb(*D, C);
      Kinds(*D);
      break;
    case 1:
      MeasureTable(*D);
      Kinds(*D);
      FProb(*D, C);
      break;
    default:
      FProb(*D, C);
      Kinds(*D);
      MeasureTable(*D);
      break;
  }
}

// ---- user discrete ----------------------------------------------------------------------------

void TqxUserDiscNode::Execute() {
  if (!Ready) return;
  // The matrix is looked up by name at every run, not kept between runs. Whichever step fails, be
  // it an empty name, no application or an unknown variable, leaves Def null and leads to the one
  // message below.
  TqxMatrix* Def = nullptr;
  if (!DefMatrix.empty()) {
    if (TqxApplication* App = ApplicationModule()) {
      int Index = 0;
      if (App->NameTable().Find(DefMatrix, Index)) Def = App->NameTable().VarByName(DefMatrix).AsMatrix();
    }
  }
  if (!Def) {
    // A missing matrix is reported as information and ends the run before anything is written.
    GetNotifier().info(MsgNoMatrix);
    return;
  }
  auto D = std::make_unique<TqxProbUDisc>(*Def);
  const std::string Name = Def->GetName();
  RunContext C;
  C.CurrentTitle = "Distribuição discreta definida: " + Name;
  if (Measures) {
    std::unique_ptr<TqxGeneral> M;
    D->DescriptiveMeasures(M);
    M->SetName("DDisc");
    M->SetMLab("Medidas descritivas: " + Name);
    Write(*M);
  }
  if (YValues) {
    // Two rows and no parameter columns; the header row is then renamed from "y" to "Valores".
    auto T = CreateValueTable(C.CurrentTitle, "y", 0, {}, {"FProb"});
    T->SetPrecision(5);
    T->SetRowName(1, "Valores");
    T->SetRowName(2, "f(y)");
    for (int i = 1; i <= YValues->GetLen(); ++i) T->Set(2, i, D->Probability(T->Get(1, i)));
    Write(*T);
  }
  const bool Marks[3] = {PointProb, Cumulative, Complement};
  const char* Labels[3] = {"Função de probabilidade: ", "Função de distribuição: ", "Complemento: "};
  const char* Row2[3] = {"f(y)", "F(y)", "1-F(y)"};
  // The tables below take their y values from the matrix, one column for each of its columns, and
  // ignore the typed list.
  const int NC = Def->GetNCols();
  for (int kind = 0; kind < 3; ++kind) {
    if (!Marks[kind]) continue;
    auto T = std::make_unique<TqxGeneral>(2, NC);
    for (int q = 1; q <= NC; ++q) {
      T->Set(1, q, Def->Get(1, q));
      // The cumulative value is asked for by y and not added up along the row, so it does not
      // depend on the columns before it.
      const double F = D->CumProb(Def->Get(1, q));
      // Point probabilities are copied from row 2 of the matrix as the user gave them; the other
      // two kinds come from the distribution.
      T->Set(2, q, kind == 0 ? Def->Get(2, q) : kind == 1 ? F : 1 - F);
    }
    T->SetMLab(Labels[kind] + Name);
    T->SetRowName(2, Row2[kind]);
    if (Graph) {
      auto X = std::make_unique<TqxDFVec>(NC);
      for (int q = 1; q <= NC; ++q) X->Set(q, T->Get(1, q));
      PlotDistribution(*X, *T, 2, kind == 1, T->GetMLab() + ": " + Name, false);
    }
    T->SetPrecision(4);
    T->SetRowName(1, "Valores");
    for (int q = 1; q <= NC; ++q) T->SetColName(q, "y" + std::to_string(q));
    T->SetName("DDisc");
    Write(*T);
  }
}

// ---- tree -------------------------------------------------------------------------------------

std::vector<std::unique_ptr<TqxBaseNode>> CreateContinuousNodes(TqxBXML_Output* Output) {
  std::vector<std::unique_ptr<TqxBaseNode>> N;
  // The nodes come in the order of ContinuousLeaves, with the user-defined one at the end. They
  // share the one Output pointer, while the caller owns the nodes through the returned vector.
  N.push_back(std::make_unique<TqxBetaNode>(Output));
  N.push_back(std::make_unique<TqxExponentialNode>(Output));
  N.push_back(std::make_unique<TqxExponential2Node>(Output));
  N.push_back(std::make_unique<TqxFNode>(Output));
  N.push_back(std::make_unique<TqxGammaNode>(Output));
  N.push_back(std::make_unique<TqxGamma2Node>(Output));
  N.push_back(std::make_unique<TqxGamma3Node>(Output));
  N.push_back(std::make_unique<TqxStdGumbelNode>(Output));
  N.push_back(std::make_unique<TqxGumbelNode>(Output));
  N.push_back(std::make_unique<TqxLogNormalNode>(Output));
  N.push_back(std::make_unique<TqxLogNormal3Node>(Output));
  N.push_back(std::make_unique<TqxNormalNode>(Output));
  N.push_back(std::make_unique<TqxStdNormalNode>(Output));
  N.push_back(std::make_unique<TqxChiSquareNode>(Output));
  N.push_back(std::make_unique<TqxHalfNormalNode>(Output));
  N.push_back(std::make_unique<TqxTStudentNode>(Output));
  N.push_back(std::make_unique<TqxUniformNode>(Output));
  N.push_back(std::make_unique<TqxStdWeibullNode>(Output));
  N.push_back(std::make_unique<TqxWeibullNode>(Output));
  N.push_back(std::make_unique<TqxWeibull3Node>(Output));
  N.push_back(std::make_unique<TqxContUserNode>(Output, "Definir"));
  return N;
}

std::vector<std::unique_ptr<TqxBaseNode>> CreateDiscreteNodes(TqxBXML_Output* Output) {
  std::vector<std::unique_ptr<TqxBaseNode>> N;
  // Follows the order of DiscreteLeaves, again with the user-defined node last.
  N.push_back(std::make_unique<TqxBernoulliNode>(Output));
  N.push_back(std::make_unique<TqxBinomialNode>(Output));
  N.push_back(std::make_unique<TqxGeometricNode>(Output));
  N.push_back(std::make_unique<TqxHypergeometricNode>(Output));
  N.push_back(std::make_unique<TqxNegBinNode>(Output));
  N.push_back(std::make_unique<TqxPoissonNode>(Output));
  N.push_back(std::make_unique<TqxUnifDiscNode>(Output));
  N.push_back(std::make_unique<TqxUserDiscNode>(Output, "Definir"));
  return N;
}

}  // namespace probdist
