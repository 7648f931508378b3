/*
 * Draws random samples from a chosen distribution into a data set, by two routes that meet in
 * GenerateSamples. In the tree route, a node uses its row of the ValueLeaves table to create the
 * generator and the title, and Generate passes the data set to a sink or to the tree. In the
 * single-form route, GenerateSampleSet converts the request's texts and picks the generator and
 * the title by a number, which is a position in SampleDistributionNames. The two routes number
 * their distributions differently.
 */
#include "qxValueGenerationNodes.h"

#include <algorithm>
#include <string_view>

#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxNumText.h"

// Values are drawn sample by sample in both layouts, so a generator in the same state gives the
// same samples either way. With Size 3 and Count 2, AsLevels gives 6 rows with the sample in
// column A and the value in Y; otherwise there are 3 rows and the columns Y1 and Y2. G is left
// advanced by the draws.
std::unique_ptr<TqxDataSet> GenerateSamples(TqxRanDist& G, const std::string& Name, const std::string& Title,
                                            std::int32_t Size, std::int32_t Count, bool AsLevels) {
  // The product is taken in 64 bits, since 100000 samples of 100000 values make 10000000000, which
  // does not fit in 32. Testing the signs first keeps two negative numbers from passing for a
  // large positive product. The check comes before anything is allocated.
  if (Size > 0 && Count > 0 && static_cast<std::int64_t>(Size) * Count > MaxGeneratedValues) throw EqxTooManyValues();
  auto DS = std::make_unique<TqxDataSet>(Name);
  DS->SetMLab(Title);
  if (AsLevels) {
    auto A = std::make_unique<TqxQualitative>("A", "Amostras geradas", 5);
    // The levels must be added before the column is moved into the data set, because A is null
    // afterwards.
    for (std::int32_t s = 1; s <= Count; ++s) A->AddLevel("A" + std::to_string(s));
    DS->AppendCol(std::move(A));
    DS->AppendCol(std::make_unique<TqxNumeric>("Y", "Valores das amostras", 12, 7));
    // A size or count of zero or less still returns a data set with both columns, but no row is
    // set.
    if (Size <= 0 || Count <= 0) return DS;
    // Both factors are positive here, and the check at the top has limited their product to
    // MaxGeneratedValues.
    DS->SetRowCount(Size * Count);
    int r = 0;
    for (std::int32_t s = 1; s <= Count; ++s)
      for (std::int32_t v = 1; v <= Size; ++v) {
        ++r;
        // Rows and columns count from 1 but the level is stored from 0, so sample 1 is written as
        // 0, the position of "A1".
        DS->Set(r, 1, s - 1);
        DS->Set(r, 2, G.NextValue());
      }
    return DS;
  }
  // A negative size becomes zero rows. The columns are still added, one per sample, and stay
  // empty; a count of zero or less gives no columns.
  DS->SetRowCount(std::max(Size, 0));
  for (std::int32_t s = 1; s <= Count; ++s) {
    DS->AppendCol(std::make_unique<TqxNumeric>("Y" + std::to_string(s), "", 12, 7));
    // Column s is the one just appended. This holds because the data set starts without columns
    // and each pass adds exactly one.
    for (std::int32_t i = 1; i <= Size; ++i) DS->Set(i, s, G.NextValue());
  }
  return DS;
}

namespace valuegen {

namespace {
// Returns the base class pointer, so that lambdas building different generators share one
// signature and fit the same table member.
template <class T, class... A>
std::unique_ptr<TqxRanDist> VgnMake(A... Args) {
  return std::make_unique<T>(Args...);
}
}  // namespace

// The table behind the tree nodes, built on the first call and kept until the program ends. A node
// finds its row by class name, so the names here must match those the nodes ask for.
const std::vector<TqxValueLeaf>& ValueLeaves() {
  using P = double;
  // The number in each row equals its count of parameter labels, and the lambda ignores the
  // arguments beyond it. Arguments arrive in label order, and some lambdas reorder them for the
  // constructor: "Gama (2 param)" with Lambda 2 and Alfa 3 builds TqxGamma2(3, 2). Check both
  // orders before editing a row. The final flag is true from Bernoulli onwards, for the discrete
  // distributions.
  static const std::vector<TqxValueLeaf> Leaves = {
      {"Beta", "TqxBetaNode", 2, {"Formato (Alfa)", "Formato (Beta)"},
       [](P a, P b, P) { return VgnMake<TqxBeta01>(a, b); }, "Amostra da Distribuição Beta", false},
      {"Normal Padrão", "TqxStdNormalNode", 0, {}, [](P, P, P) { return VgnMake<TqxNormal01>(); },
       "Amostra da Distribuição Normal Padrão", false},
      {"Normal", "TqxNormalNode", 2, {"Posição (Mi)", "Dispersão (Sigma)"},
       [](P a, P b, P) { return VgnMake<TqxNormal>(a, b); }, "Amostra da Distribuição Normal", false},
      {"Semi-Normal", "TqxHalfNormalNode", 1, {"Dispersão (Lambda)"},
       [](P a, P, P) { return VgnMake<TqxHalfNormal>(a); }, "Amostra da Distribuição Semi-Normal", false},
      {"Lognormal Padrão", "TqxStdLogNormalNode", 0, {}, [](P, P, P) { return VgnMake<TqxStdLogNormal>(); },
       "Amostra da Distribuição Lognormal Padrão", false},
      {"Lognormal (2 param)", "TqxLogNormalNode", 2, {"Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P) { return VgnMake<TqxLogNormal>(a, b); }, "Amostra da Distribuição Lognormal (2 parâmetros)",
       false},
      {"Lognormal (3 param)", "TqxLogNormal3Node", 3, {"Deslocamento (Teta)", "Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P c) { return VgnMake<TqxLogNormal3>(b, c, a); },
       "Amostra da Distribuição Lognormal (3 parâmetros)", false},
      {"Erlang", "TqxErlangNode", 1, {"Formato (Alfa)"}, [](P a, P, P) { return VgnMake<TqxErlang>(a); },
       "Amostra da Distribuição de Erlang", false},
      {"m Erlang", "TqxMErlangNode", 2, {"Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P) { return VgnMake<TqxMErlang>(a, b); }, "Amostra da Distribuição mErlang (2 parâmetros)", false},
      {"Exponencial (1 param)", "TqxExponencialNode", 1, {"Dispersão (Lambda)"},
       [](P a, P, P) { return VgnMake<TqxExponential>(a); }, "Amostra da Distribuição Exponencial Lambda = ", false},
      {"Exponencial (2 param)", "TqxExponencial2Node", 2, {"Deslocamento (Teta)", "Dispersão (Lambda)"},
       [](P a, P b, P) { return VgnMake<TqxExponential2>(a, b); }, "Amostra da Distribuição Exponencial (2 parâmetros)",
       false},
      {"Extremos Generalizada", "TqxGVENode", 3, {"Posição (Gama)", "Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P c) { return VgnMake<TqxGVE>(a, b, c); }, "Amostra da Distribuição Generalizada do Valor Extremo",
       false},
      {"Gama (1 param)", "TqxGammaNode", 1, {"Formato (Alfa)"}, [](P a, P, P) { return VgnMake<TqxGamma1>(a); },
       "Amostra da Distribuição Gama Incompleta", false},
      {"Gama (2 param)", "TqxGamma2Node", 2, {"Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P) { return VgnMake<TqxGamma2>(b, a); }, "Amostra da Distribuição Gama (2 parâmetros)", false},
      {"Gama (3 param)", "TqxGamma3Node", 3, {"Deslocamento (Teta)", "Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P c) { return VgnMake<TqxGamma3>(c, b, a); }, "Amostra da Distribuição Gama (3 parâmetros)",
       false},
      {"Gumbel Padrão", "TqxStdGumbelNode", 0, {}, [](P, P, P) { return VgnMake<TqxStdGumbel>(); },
       "Amostra da Distribuição Gumbel Padrão", false},
      {"Gumbel (2 param)", "TqxGumbelNode", 2, {"Posição (Gama)", "Dispersão (Lambda)"},
       [](P a, P b, P) { return VgnMake<TqxGumbel>(a, b); }, "Amostra da Distribuição Gumbel (2 parâmetros)", false},
      {"Pearson V", "TqxPearsonVNode", 2, {"Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P) { return VgnMake<TqxPearson5>(b, a); }, "Amostra da Distribuição Pearson tipo V", false},
      {"LogPearson III", "TqxLPearson3Node", 3, {"Deslocamento (Teta)", "Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P c) { return VgnMake<TqxLPearson3>(c, b, a); }, "Amostra da Distribuição Log-Pearson III",
       false},
      {"Qui-quadrado", "TqxChiSqrNode", 1, {"Formato (Graus de Lib.)"},
       [](P a, P, P) { return VgnMake<TqxChiSquare>(a); }, "Amostra da Distribuição Qui-quadrado", false},
      {"Uniforme", "TqxUniformNode", 0, {}, [](P, P, P) { return VgnMake<TqxUniform>(0.0, 1.0); },
       "Amostra da Distribuição Uniforme", false},
      {"Uniforme (2 param)", "TqxUniform2Node", 2, {"Lim. Inferior (Alfa)", "Lim. Superior (Beta)"},
       [](P a, P b, P) { return VgnMake<TqxUniform>(a, b); }, "Amostra da Distribuição Uniforme", false},
      {"Weibull Padrão", "TqxStdWeibullNode", 1, {"Formato (Alfa)"},
       [](P a, P, P) { return VgnMake<TqxStdWeibull>(a); }, "Amostra da Distribuição Weibull Padrão", false},
      {"Weibull (2 param)", "TqxWeibullNode", 2, {"Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P) { return VgnMake<TqxWeibull>(a, b); }, "Amostra da Distribuição Weibull", false},
      {"Weibull (3 param)", "TqxWeibull3Node", 3, {"Deslocamento (Teta)", "Dispersão (Lambda)", "Formato (Alfa)"},
       [](P a, P b, P c) { return VgnMake<TqxWeibull3>(a, b, c); }, "Amostra da Distribuição Weibull", false},
      {"Bernoulli", "TqxBernouliNode", 1, {"Prob. Sucesso (Pi)"}, [](P a, P, P) { return VgnMake<TqxBernoulli>(a); },
       "Amostra da Distribuição Bernoulli", true},
      {"Binomial", "TqxBinomialNode", 2, {"Num. Experimentos (n)", "Prob. Sucesso (Pi)"},
       [](P a, P b, P) { return VgnMake<TqxBinomial>(a, b); }, "Amostra da Distribuição Binomial", true},
      {"Binomial Negativa", "TqxNegBinNode", 2, {"Num. Sucessos (r)", "Prob. Sucesso (Pi)"},
       [](P a, P b, P) { return VgnMake<TqxNegBin>(a, b); }, "Amostra da Distribuição Binomial Negativa", true},
      {"Geométrica", "TqxGeometricNode", 1, {"Prob. Sucesso (Pi)"}, [](P a, P, P) { return VgnMake<TqxGeometric>(a); },
       "Amostra da Distribuição Geométrica", true},
      {"Hipergeométrica", "TqxHypergeomNode", 3, {"Tam. população (N)", "Tam. amostra (n)", "Tam. Grupo Sucesso (m)"},
       [](P a, P b, P c) { return VgnMake<TqxHyperGeom>(a, b, c); }, "Amostra da Distribuição Hipergeométrica", true},
      {"Poisson", "TqxPoissonNode", 1, {"Média (Mi)"}, [](P a, P, P) { return VgnMake<TqxPoisson>(a); },
       "Amostra da Distribuição de Poisson", true},
      {"Uniforme Discreta", "TqxDiscUniformNode", 2, {"Lim. Inferior (Alfa)", "Lim. Superior (Beta)"},
       [](P a, P b, P) { return VgnMake<TqxDiscreteUnif>(a, b); }, "Amostra da Distribuição Uniforme", true},
  };
  return Leaves;
}

// A linear search that compares the characters of the names, not the addresses of the two C
// strings. The returned reference points into the static table, so it stays valid after the call.
// An unknown name throws instead of returning a default row.
const TqxValueLeaf& ValueLeaf(const char* ClassName) {
  for (const auto& L : ValueLeaves())
    if (std::string_view(L.ClassName) == ClassName) return L;
  throw ERangeError();
}

TqxBaseNode::TqxBaseNode(TqxBXML_Output* Output, const TqxValueLeaf& L) : TqxGenericNode(Output, L.Caption), Leaf(L) {}
TqxBaseNode::~TqxBaseNode() = default;

std::string TqxBaseNode::LeafTitle() const {
  // The table's title for this leaf ends in "Lambda = ", so the parameter is appended to complete
  // it. The other leaves use their title unchanged.
  if (std::string(Leaf.ClassName) == "TqxExponencialNode") return Leaf.Title + FormatFloat(P1, 9, 0);
  return Leaf.Title;
}

// Title has to be set before Generate, which reads it for the data set. Too many values is the one
// failure turned into a notice; any other exception, including one from creating the generator,
// goes on to the caller.
void TqxBaseNode::Execute() {
  auto G = Leaf.Create(P1, P2, P3);
  Title = LeafTitle();
  try {
    Generate(std::move(G));
  } catch (const EqxTooManyValues& E) {
    // By now Generator already holds the new generator, but DataSet still has its earlier value,
    // because the exception leaves Generate before that assignment.
    GetNotifier().info(E.what());
  }
}

void TqxBaseNode::Generate(std::unique_ptr<TqxRanDist> G) {
  // The node keeps the generator as a member, so it remains after the run; the one from the
  // previous run is freed here.
  Generator = std::move(G);
  auto DS = GenerateSamples(*Generator, DataSetName, Title, SampleSize, SampleCount, AsLevels);
  // The plain pointer must be taken before DS is moved away. It owns nothing and is valid only
  // while the receiver keeps the data set alive.
  DataSet = DS.get();
  // A sink, when set, takes ownership of the data set and replaces the tree: nothing is added
  // there.
  if (DataSetSink) {
    DataSetSink(std::move(DS));
    return;
  }
  std::vector<TqxTreeEntry> E;
  E.emplace_back(TqxNewObject(std::move(DS)));
  AddChartsToTree(std::move(E));
}

// Makes one node for each row of ValueLeaves, in the same order. A new distribution needs both a
// row there and a line here. The caller owns the nodes.
std::vector<std::unique_ptr<TqxBaseNode>> CreateValueNodes() {
  std::vector<std::unique_ptr<TqxBaseNode>> N;
  N.push_back(std::make_unique<TqxBetaNode>());
  N.push_back(std::make_unique<TqxStdNormalNode>());
  N.push_back(std::make_unique<TqxNormalNode>());
  N.push_back(std::make_unique<TqxHalfNormalNode>());
  N.push_back(std::make_unique<TqxStdLogNormalNode>());
  N.push_back(std::make_unique<TqxLogNormalNode>());
  N.push_back(std::make_unique<TqxLogNormal3Node>());
  N.push_back(std::make_unique<TqxErlangNode>());
  N.push_back(std::make_unique<TqxMErlangNode>());
  N.push_back(std::make_unique<TqxExponencialNode>());
  N.push_back(std::make_unique<TqxExponencial2Node>());
  N.push_back(std::make_unique<TqxGVENode>());
  N.push_back(std::make_unique<TqxGammaNode>());
  N.push_back(std::make_unique<TqxGamma2Node>());
  N.push_back(std::make_unique<TqxGamma3Node>());
  N.push_back(std::make_unique<TqxStdGumbelNode>());
  N.push_back(std::make_unique<TqxGumbelNode>());
  N.push_back(std::make_unique<TqxPearsonVNode>());
  N.push_back(std::make_unique<TqxLPearson3Node>());
  N.push_back(std::make_unique<TqxChiSqrNode>());
  N.push_back(std::make_unique<TqxUniformNode>());
  N.push_back(std::make_unique<TqxUniform2Node>());
  N.push_back(std::make_unique<TqxStdWeibullNode>());
  N.push_back(std::make_unique<TqxWeibullNode>());
  N.push_back(std::make_unique<TqxWeibull3Node>());
  N.push_back(std::make_unique<TqxBernouliNode>());
  N.push_back(std::make_unique<TqxBinomialNode>());
  N.push_back(std::make_unique<TqxNegBinNode>());
  N.push_back(std::make_unique<TqxGeometricNode>());
  N.push_back(std::make_unique<TqxHypergeomNode>());
  N.push_back(std::make_unique<TqxPoissonNode>());
  N.push_back(std::make_unique<TqxDiscUniformNode>());
  return N;
}

}  // namespace valuegen

// ---- single-form generation ---------------------------------------------------------------------

const std::vector<std::string>& SampleDistributionNames() {
  // The position is the index that SampleGenerator and SampleTitle switch on: 7 is
  // "Hipergeométrica", builds TqxHyperGeom and gets the matching title. Inserting a name in the
  // middle means renumbering both switches.
  static const std::vector<std::string> Names = {
      "Bernoulli",  "Binomial", "Binomial Negativa", "Erlang",  "Exponencial",   "Gama",
      "Geométrica", "Hipergeométrica", "Lognormal", "Lognormal Padrão", "MErlang", "Normal",
      "Normal Padrão", "Poisson", "Uniforme", "Uniforme Discreta", "Weibull", "Beta", "Pearson V"};
  return Names;
}

// Parameters go to the constructor in the order given, with no reordering as in the ValueLeaves
// table, and those a distribution does not use are ignored. An index outside 0 to 18 throws.
std::unique_ptr<TqxRanDist> SampleGenerator(int Index, double P1, double P2, double P3) {
  switch (Index) {
    case 0: return std::make_unique<TqxBernoulli>(P1);
    case 1: return std::make_unique<TqxBinomial>(P1, P2);
    case 2: return std::make_unique<TqxNegBin>(P1, P2);
    case 3: return std::make_unique<TqxErlang>(P1);
    case 4: return std::make_unique<TqxExponential>(P1);
    case 5: return std::make_unique<TqxGamma1>(P1);
    case 6: return std::make_unique<TqxGeometric>(P1);
    case 7: return std::make_unique<TqxHyperGeom>(P1, P2, P3);
    case 8: return std::make_unique<TqxLogNormal>(P1, P2);
    case 9: return std::make_unique<TqxStdLogNormal>();
    case 10: return std::make_unique<TqxMErlang>(P1, P2);
    case 11: return std::make_unique<TqxNormal>(P1, P2);
    case 12: return std::make_unique<TqxNormal01>();
    case 13: return std::make_unique<TqxPoisson>(P1);
    case 14: return std::make_unique<TqxUniform>(P1, P2);
    case 15: return std::make_unique<TqxDiscreteUnif>(P1, P2);
    case 16: return std::make_unique<TqxWeibull>(P1, P2);
    case 17: return std::make_unique<TqxBeta01>(P1, P2);
    case 18: return std::make_unique<TqxPearson5>(P1, P2);
    default: throw ERangeError();
  }
}

// Works on the texts as entered, not on the converted numbers, so the title shows the user's own
// notation. An unknown index gives an empty title, but GenerateSampleSet never gets that far, as
// SampleGenerator has thrown by then.
std::string SampleTitle(int Index, const std::string& P1, const std::string& P2, const std::string& P3) {
  const std::string A = "Amostras da Distribuição ";
  switch (Index) {
    case 0: return A + "Bernoulli, Prob. de Sucesso= " + P1;
    // The title names the probability first although it is the second parameter: "10" and "0.3"
    // give "Prob. de Suc.= 0.3, Num. Exp.= 10". The next case swaps them in the same way.
    case 1: return A + "Binomial, Prob. de Suc.= " + P2 + ", Num. Exp.= " + P1;
    case 2: return A + "Bin. Negativa, Prob. de Sucesso= " + P2 + ", Num. Suc.= " + P1;
    case 3: return A + "de Erlang Parâmetro= " + P1;
    case 4: return A + "Exponencial, Lambda=" + P1;
    case 5: return A + "Gama Um Parâmetro, Parâmetro= " + P1;
    case 6: return A + "Geométrica, Prob. de Sucesso= " + P1;
    case 7: return A + "Hipergeométrica, Pop= " + P1 + ", Amost.= " + P2 + ", G. Suc.= " + P3;
    case 8: return A + "Log-Normal, Média= " + P1 + ", Desvio Padrão= " + P2;
    case 9: return A + "Log-Normal Padrão";
    case 10: return A + "m-Erlang Parâmetros= " + P1 + " e " + P2;
    case 11: return A + "Normal, Média= " + P1 + " e Desvio Padrão=" + P2;
    case 12: return A + "Normal Padrão";
    case 13: return A + "de Poisson Parâmetro= " + P1;
    case 14: return A + "Uniforme Parâmetros= " + P1 + " e " + P2;
    case 15: return A + "Uniforme DiscretaParâmetros= " + P1 + " e " + P2;
    case 16: return A + "Weibull Parâmetros= " + P1 + " e " + P2;
    case 17: return A + "Beta Parâmetros= " + P1 + " e " + P2;
    case 18: return A + "Pearson V Parâmetros= " + P1 + " e " + P2;
    default: return {};
  }
}

std::unique_ptr<TqxDataSet> GenerateSampleSet(const TqxSampleRequest& R) {
  // Values is the size of each sample and Samples is how many there are; swapping them would
  // exchange the rows and columns of the result.
  const std::int32_t n = TextToInt(R.Values);
  const std::int32_t m = TextToInt(R.Samples);
  // All three parameter texts are converted whatever the distribution, so even those it does not
  // use pass through StrToValue.
  auto G = SampleGenerator(R.Index, StrToValue(R.Par1), StrToValue(R.Par2), StrToValue(R.Par3));
  // Values other than 0 and 1 leave the distribution with the generator it was created with. The
  // choice must be made before GenerateSamples, where the drawing takes place.
  if (R.Generator == 0) G->SetGenerator(std::make_unique<TqxLinear>());
  if (R.Generator == 1) G->SetGenerator(std::make_unique<TqxShuffle>());
  // The final false asks for the layout with one column per sample.
  return GenerateSamples(*G, R.Name, SampleTitle(R.Index, R.Par1, R.Par2, R.Par3), n, m, false);
}
