#include "qxProbDistNodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <limits>

#include "qxApplication.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxProbBeta.h"
#include "qxProbDisc.h"
#include "qxProbExponential.h"
#include "qxProbGamma.h"
#include "qxProbGumbel.h"
#include "qxProbNormal.h"
#include "qxProbUser.h"
#include "qxProbWeibull.h"
#include "qxRound.h"
#include "qxVars.h"
#include "qxVec.h"

namespace probdist {

namespace {

double PdnMin(const TqxDFVec* V) {
  double Lo = 0, Hi = 0;
  V->MinMax(Lo, Hi);
  return Lo;
}
double PdnMax(const TqxDFVec* V) { return V->Max(); }

std::string PdnG(double V) { return FormatFloat(V, 15, 0); }
std::string PdnG4(double V) { return FormatFloat(V, 4, 0); }

// The integer part of X; a value outside the 32-bit range is a range error.
std::int32_t PdnTrunc(double X) {
  if (!(X > -2147483649.0 && X < 2147483648.0)) throw ERangeError();
  return static_cast<std::int32_t>(Trunc(X));
}

// A table of more values than a vector can hold is refused before anything is tabulated.
void PdnCheckCount(double N, const char* Name) {
  if (!(N <= MaxVectorElements)) throw Exception(std::string("Falta de memória ao alocar o Vetor ") + Name);
}

std::vector<const char*> PdnFive(std::vector<const char*> Params) {
  for (const char* C : {"Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}) Params.push_back(C);
  return Params;
}

// Mean and standard deviation from the distribution's own measure row.
void PdnMeanSd(TqxProb& D, double& Mean, double& Sd) {
  std::unique_ptr<TqxGeneral> T;
  D.DescriptiveMeasures(T);
  const int N = T->GetNCols();
  Mean = T->Get(1, N - 4);
  Sd = T->Get(1, N - 2);
}

std::string PdnRowName(const std::vector<const char*>& Prefix, const std::vector<int>& I) {
  if (Prefix.empty()) return "Valores";
  std::string S;
  for (std::size_t k = 0; k < Prefix.size() && k < I.size(); ++k) S += Prefix[k] + std::to_string(I[k] + 1);
  return S;
}

// A measure table of the leaf's columns: the parameters as typed, then the distribution's five.
void PdnMeasureRow(std::unique_ptr<TqxGeneral>& M, TqxProb& D, const std::vector<const char*>& Cols,
                   const std::vector<double>& P, const std::string& RowName) {
  std::unique_ptr<TqxGeneral> T;
  D.DescriptiveMeasures(T);
  const int N = T->GetNCols();
  if (!M) {
    M = std::make_unique<TqxGeneral>(0, static_cast<int>(Cols.size()));
    std::vector<std::string> Names(Cols.begin(), Cols.end());
    M->SetColNames(Names);
  }
  auto Row = std::make_unique<TqxDFVec>(static_cast<int>(Cols.size()));
  const int NP = static_cast<int>(Cols.size()) - 5;
  for (int k = 1; k <= NP; ++k) Row->Set(k, P[static_cast<std::size_t>(k - 1)]);
  for (int k = 1; k <= 5; ++k) Row->Set(NP + k, T->Get(1, N - 5 + k));
  M->Add(std::move(Row));
  M->SetRowName(M->GetNRows(), RowName);
}

template <class D>
std::unique_ptr<TqxProbCont> PdnMakeC() {
  return std::make_unique<D>();
}
template <class D>
std::unique_ptr<TqxProbDisc> PdnMakeD() {
  return std::make_unique<D>();
}
template <class D>
D& PdnAs(TqxProbCont& X) {
  return static_cast<D&>(X);
}
template <class D>
D& PdnAsD(TqxProbDisc& X) {
  return static_cast<D&>(X);
}

using Lists = std::vector<const TqxDFVec*>;
using M3 = std::function<double()>;

}  // namespace

std::string VectorText(const TqxDFVec& V) {
  std::string S;
  for (int i = 1; i <= V.GetLen(); ++i) S += (i > 1 ? " " : "") + PdnG(V.Get(i));
  return S;
}

// ---- the leaf tables -------------------------------------------------------------------------

const std::vector<TqxContLeaf>& ContinuousLeaves() {
  static const std::vector<TqxContLeaf> Leaves = {
      {"Beta", "TqxBetaNode", 2, PdnMakeC<TqxProbBeta>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbBeta>(D).SetAlpha(P[0]);
         PdnAs<TqxProbBeta>(D).SetBeta(P[1]);
       },
       {"Formato (Alfa):", "Formato (Beta):"}, "Distribuição Beta",
       [](const Lists&, const M3&, double& Lo, double& Hi) { Lo = 0.01, Hi = 1; }, {"a=", ", b="}, "Beta",
       PdnFive({"Alfa", "Beta"}), {"a", "b"}, "Beta", "Medidas Descritivas",
       {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Exponencial (Um Parâmetro)", "TqxExponentialNode", 1, PdnMakeC<TqxProbExponential>,
       [](TqxProbCont& D, const std::vector<double>& P) { PdnAs<TqxProbExponential>(D).SetLambda(P[0]); },
       {"Dispersão (Lambda):"}, "Distribuição Exponencial",
       [](const Lists& L, const M3&, double& Lo, double& Hi) { Lo = 1e-9, Hi = 2 / PdnMax(L[0]) + 1e-9; },
       {"Lam="}, "Exponencial", PdnFive({"Lambda"}), {"L"}, "Expo", "Medidas Descritivas",
       {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}, true},
      {"Exponencial (Dois Parâmetros)", "TqxExponential2Node", 2, PdnMakeC<TqxProbExponential2>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbExponential2>(D).SetTheta(P[0]);
         PdnAs<TqxProbExponential2>(D).SetLambda(P[1]);
       },
       {"Deslocamento (Teta):", "Dispersão (Lambda):"}, "Distribuição Exponencial (Dois Parâmetros)",
       [](const Lists& L, const M3&, double& Lo, double& Hi) {
         Lo = PdnMin(L[0]) + 1e-9;
         Hi = Lo + 2 / PdnMin(L[1]);
       },
       {"T=", ", L="}, "Exponencial - 2 parâmetros", PdnFive({"Teta", "Lambda"}), {"t", "l"}, "Expo",
       "Medidas Descritivas: (2 parâmetros)", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"F Snedecor", "TqxFNode", 2, PdnMakeC<TqxProbF>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbF>(D).SetNumDF(P[0]);
         PdnAs<TqxProbF>(D).SetDenDF(P[1]);
       },
       {"Graus de Lib. Numerador (Ni1):", "Graus de Lib. Denominador (Ni2):"}, "Distribuição F de Snedecor",
       [](const Lists&, const M3&, double& Lo, double& Hi) { Lo = 0.01, Hi = 4; }, {"GLN=", ", GLD="}, "F Snedecor",
       PdnFive({"GL_Num", "GL_Den"}), {"n", ", m"}, "FSned", "Medidas Descritivas",
       {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Gama (Um Parâmetro)", "TqxGammaNode", 1, PdnMakeC<TqxProbGamma>,
       [](TqxProbCont& D, const std::vector<double>& P) { PdnAs<TqxProbGamma>(D).SetAlpha(P[0]); },
       {"Formato (Alfa):"}, "Distribuição Gama (Um Parâmetro)",
       [](const Lists& L, const M3&, double& Lo, double& Hi) { Lo = 0.01, Hi = 3 * PdnMax(L[0]) + 0.01; },
       {"Alfa="}, "Gama - 1 parâmetro", PdnFive({"Alfa"}), {"a"}, "Gama", "Medidas Descritivas (1 parâmetro)",
       {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Gama (Dois Parâmetros)", "TqxGamma2Node", 2, PdnMakeC<TqxProbGamma2>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbGamma2>(D).SetLambda(P[0]);
         PdnAs<TqxProbGamma2>(D).SetAlpha(P[1]);
       },
       {"Dispersão (Lambda):", "Formato (Alfa):"}, "Distribuição Gama (2 parâmetros)",
       [](const Lists& L, const M3&, double& Lo, double& Hi) {
         Lo = 0.01;
         Hi = PdnMax(L[0]) + 3 * std::sqrt(PdnMax(L[0])) * PdnMax(L[1]);
       },
       {"L=", ", A="}, "Gama - 2 parâmetros", PdnFive({"Lambda", "Alfa"}), {"m", "s"}, "Gama",
       "Medidas Descritivas (2 parâmetros)", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Gama (Três Parâmetros)", "TqxGamma3Node", 3, PdnMakeC<TqxProbGamma3>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbGamma3>(D).SetTheta(P[0]);
         PdnAs<TqxProbGamma3>(D).SetLambda(P[1]);
         PdnAs<TqxProbGamma3>(D).SetAlpha(P[2]);
       },
       {"Deslocamento (Teta):", "Dispersão (Lambda):", "Formato (Alfa):"}, "Distribuição Gama (3 parâmetros)",
       // The upper end covers every curve: its mean + 3 standard deviations, location included.
       [](const Lists& L, const M3& Top, double& Lo, double& Hi) {
         Lo = PdnMax(L[0]) + 1e-7;
         Hi = Top();
       },
       {"t=", ", l=", ", a="}, "Gama - 3 parâmetros", PdnFive({"Teta", "Lambda", "Alfa"}), {"t", "l", "a"}, "Gama",
       "Medidas Descritivas (3 parâmetros)", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Gumbel Padronizada", "TqxStdGumbelNode", 0, PdnMakeC<TqxProbStdGumbel>,
       [](TqxProbCont&, const std::vector<double>&) {}, {}, "Distribuição Gumbel Padrão",
       [](const Lists&, const M3&, double& Lo, double& Hi) { Lo = -2, Hi = 5; }, {}, "Gumbel Padrão", {}, {}, "Gumbel",
       "Medidas descritivas: Padrão", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Gumbel (Dois Parâmetros)", "TqxGumbelNode", 2, PdnMakeC<TqxProbGumbel>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbGumbel>(D).SetLocation(P[0]);
         PdnAs<TqxProbGumbel>(D).SetScale(P[1]);
       },
       {"Tendência Central (Gama):", "Dispersão (Lambda):"}, "Distribuição de Gumbel - 2 parâmetros",
       [](const Lists& L, const M3&, double& Lo, double& Hi) {
         Lo = PdnMin(L[0]) - 2.5 * PdnMax(L[1]);
         Hi = PdnMin(L[0]) + 6 * PdnMax(L[1]);
       },
       {"L=", ", A="}, "Gumbel - 2 parâmetros", PdnFive({"Gama", "Lambda"}), {"g", "l"}, "Gumbel",
       "Medidas Descritivas (2 parâmetros)", {"PAcum", "Compl", "Quantis", "Densidade"}, {}},
      {"Lognormal (Dois Parâmetros)", "TqxLogNormalNode", 2, PdnMakeC<TqxProbLogNormal>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbLogNormal>(D).SetMean(P[0]);
         PdnAs<TqxProbLogNormal>(D).SetStdDev(P[1]);
       },
       {"Dispersão (Lambda):", "Formato (Alfa):"}, "Distribuição Lognormal (2 parâmetros)",
       [](const Lists& L, const M3&, double& Lo, double& Hi) {
         Lo = 1e-7;
         Hi = 4 * std::exp(PdnMax(L[0]) - PdnMin(L[1]) * PdnMin(L[1]));
       },
       {"l=", ", a="}, "Lognormal 2 parâmetros",
       {"Lambda", "Alfa", "Media", "Variancia", "DesvPadrao", "Assimetria", "Curtose"}, {"l", "a"}, "LNor",
       "Medidas Descritivas (2 parâmetros)", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Lognormal (Três Parâmetros)", "TqxLogNormal3Node", 3, PdnMakeC<TqxProbLogNormal3>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbLogNormal3>(D).SetTheta(P[0]);
         PdnAs<TqxProbLogNormal3>(D).SetMean(P[1]);
         PdnAs<TqxProbLogNormal3>(D).SetStdDev(P[2]);
       },
       {"Deslocamento (Teta):", "Dispersão (Lambda):", "Formato (Alfa):"}, "Distribuição Lognormal (3 parametros)",
       // Four log-normal standard deviations above the lower end.
       [](const Lists& L, const M3&, double& Lo, double& Hi) {
         Lo = PdnMax(L[0]) + 1e-7;
         const double W = std::exp(PdnMax(L[2]) * PdnMax(L[2]));
         Hi = Lo + 4 * std::sqrt(std::exp(2 * PdnMax(L[1])) * W * (W - 1));
       },
       {"t=", ", a=", ", s="}, "Lognormal - 3 parâmetros", PdnFive({"Teta", "Lambda", "Alfa"}), {"t", "l", "a"},
       "LNor", "Medidas Descritivas (3 parâmetros)", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Normal", "TqxNormalNode", 2, PdnMakeC<TqxProbNormal>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbNormal>(D).SetMean(P[0]);
         PdnAs<TqxProbNormal>(D).SetStdDev(P[1]);
       },
       {"Posição (Média):", "Dispersão (Desv.Padrão):"}, "Distribuição Normal",
       [](const Lists& L, const M3&, double& Lo, double& Hi) {
         Lo = PdnMin(L[0]) - 3 * PdnMax(L[1]);
         Hi = PdnMax(L[0]) + 3 * PdnMax(L[1]);
       },
       {"Mi=", ", Sig="}, "Normal", {"Posicao", "Dispersao", "Media", "Variancia", "DesvPadrao", "Assimetria", "Curtose"},
       {"m", "s"}, "Normal", "Medidas Descritivas", {"PAcum", "ProbCompl", "Quantis", "Densidade"},
       {{"Media", "D_Padrao"}, {"Media", "D_Padrao"}, {"Media", "D_Padrao"}, {"Media", "D_Padrao"}}},
      {"Normal Padrão", "TqxStdNormalNode", 0, PdnMakeC<TqxProbStdNormal>,
       [](TqxProbCont&, const std::vector<double>&) {}, {}, "Distribuição Normal Padrão",
       [](const Lists&, const M3&, double& Lo, double& Hi) { Lo = -3, Hi = 3; }, {}, "Normal Padrão", {}, {}, "Nor",
       "Medidas Descritivas: Padrão", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Qui Quadrado", "TqxChiSquareNode", 1, PdnMakeC<TqxProbChiSqr>,
       [](TqxProbCont& D, const std::vector<double>& P) { PdnAs<TqxProbChiSqr>(D).SetDF(P[0]); },
       {"Graus de Liberdade (Ni):"}, "Distribuição Qui-Quadrado",
       [](const Lists& L, const M3&, double& Lo, double& Hi) { Lo = 0.1, Hi = 2 * PdnMax(L[0]); }, {"GL="},
       "Qui-quadrado", PdnFive({"Gr_Lib"}), {"GL"}, "Quiq", "Medidas Descritivas",
       {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {{"G_Liber"}, {"G_Liber"}, {"Gr_Lib"}, {"Gr_Lib"}}},
      {"Semi-Normal", "TqxHalfNormalNode", 1, PdnMakeC<TqxProbHalfNormal>,
       [](TqxProbCont& D, const std::vector<double>& P) { PdnAs<TqxProbHalfNormal>(D).SetTheta(P[0]); },
       {"Dispersão (Lambda):"}, "Distribuição Semi-Normal",
       [](const Lists& L, const M3&, double& Lo, double& Hi) { Lo = 0.01, Hi = 3 * PdnMax(L[0]); }, {"*"},
       "Semi-Normal", {"Lambda", "Media", "Variancia", "DesvPadrao", "Assimetria", "Curtose"}, {"l"}, "SemiNor",
       "Medidas Descritivas", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"t Student", "TqxTStudentNode", 1, PdnMakeC<TqxProbTStudent>,
       [](TqxProbCont& D, const std::vector<double>& P) { PdnAs<TqxProbTStudent>(D).SetDF(P[0]); },
       {"Graus de Liberdade (Ni):"}, "Distribuição t de Student",
       [](const Lists&, const M3&, double& Lo, double& Hi) { Lo = -3, Hi = 3; }, {"GL="}, "t Student",
       PdnFive({"Gr_Lib"}), {"GL"}, "tStud", "Medidas Descritivas", {"PAcum", "ProbCompl", "Quantis", "Densidade"},
       {{"G_Liber"}, {"G_Liber"}, {"Gr_Lib"}, {"G_Liber"}}},
      {"Uniforme", "TqxUniformNode", 2, PdnMakeC<TqxProbUniform>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbUniform>(D).SetLower(P[0]);
         PdnAs<TqxProbUniform>(D).SetUpper(P[1]);
       },
       {"Limite Inferior (Alfa):", "Limite Superior (Beta):"}, "Distribuição Uniforme",
       [](const Lists&, const M3&, double&, double&) {}, {"a=", ", b="}, "Uniforme", PdnFive({"Alfa", "Beta"}), {},
       "Unif", "Medidas Descritivas", {"PAcum", "Compl", "Quantis", "Densidade"}, {}, false, true},
      {"Weibull Um Parâmetro", "TqxStdWeibullNode", 1, PdnMakeC<TqxProbStdWeibull>,
       [](TqxProbCont& D, const std::vector<double>& P) { PdnAs<TqxProbStdWeibull>(D).SetAlpha(P[0]); },
       {"Formato (Alfa):"}, "Distribuição Weibull (1 Parâmetro)",
       [](const Lists& L, const M3&, double& Lo, double& Hi) { Lo = 0.01, Hi = 2 * PdnMax(L[0]) + 0.01; }, {"Alfa="},
       "Weibull - 1 parâmetro", PdnFive({"Alfa"}), {"a"}, "Weibull", "Medidas Descritivas (1 parâmetro)",
       {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Weibull Dois Parâmetros", "TqxWeibullNode", 2, PdnMakeC<TqxProbWeibull>,
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbWeibull>(D).SetLambda(P[0]);
         PdnAs<TqxProbWeibull>(D).SetAlpha(P[1]);
       },
       {"Dispersão (Lambda):", "Formato (Alfa):"}, "Distribuição Weibull - 2 parâmetros",
       // The scale matters: the largest mean + 3 standard deviations over the curves.
       [](const Lists&, const M3& Top, double& Lo, double& Hi) {
         Lo = 0.0001;
         Hi = Top();
       },
       {"l=", ", a="}, "Weibull - 2 parâmetros", PdnFive({"Lambda", "Alfa"}), {"l", "a"}, "Weibull",
       "Medidas Descritivas (2 parâmetros)", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
      {"Weibull Três Parâmetros", "TqxWeibull3Node", 3, PdnMakeC<TqxProbWeibull3>,
       // The characteristic value θ + λ first, then the location, which leaves the scale λ typed.
       [](TqxProbCont& D, const std::vector<double>& P) {
         PdnAs<TqxProbWeibull3>(D).SetLambda(P[0] + P[1]);
         PdnAs<TqxProbWeibull3>(D).SetAlpha(P[2]);
         PdnAs<TqxProbWeibull3>(D).SetTheta(P[0]);
       },
       {"Deslocamento (Teta):", "Dispersão (Lambda):", "Formato (Alfa):"}, "Distribuição Weibull - 3 parâmetros",
       [](const Lists& L, const M3& Top, double& Lo, double& Hi) {
         Lo = PdnMax(L[0]);
         Hi = Top();
       },
       {"t=", ", l=", ", a="}, "Weibull - 3 parâmetros", PdnFive({"Teta", "Lambda", "Alfa"}), {"t", "l", "a"},
       "Weibull", "Medidas Descritivas (3 parâmetros)", {"PAcum", "ProbCompl", "Quantis", "Densidade"}, {}},
  };
  return Leaves;
}

const std::vector<TqxDiscLeaf>& DiscreteLeaves() {
  static const std::vector<TqxDiscLeaf> Leaves = {
      {"Bernoulli", "TqxBernoulliNode", 1, PdnMakeD<TqxProbBernoulli>,
       [](TqxProbDisc& D, const std::vector<double>& P) { PdnAsD<TqxProbBernoulli>(D).SetP(P[0]); },
       {"Probabilidade de Sucesso (p):"}, "Distribuição de Bernoulli", 0, {"p"}, 8, 4, {"p"}, "Ber", {"p"}, 5, 0,
       "Bernoulli", {"pi"}, "Param&Y", "Bern", "Função de probabilidade"},
      {"Binomial", "TqxBinomialNode", 2, PdnMakeD<TqxProbBinomial>,
       [](TqxProbDisc& D, const std::vector<double>& P) {
         PdnAsD<TqxProbBinomial>(D).SetN(PdnTrunc(P[0]));
         PdnAsD<TqxProbBinomial>(D).SetP(P[1]);
       },
       {"Núm. de Experimentos (n):", "Probab. de Sucesso (Pi):"}, "Distribuição Binomial", 1, {"n", "p"}, 8, 5,
       {"n", ", p"}, "Bin", {"n", "p"}, 4, 0, "Binomial", {"n", "pi"}, "Param&Y", "Bin", "Função de probabilidade"},
      {"Geométrica", "TqxGeometricNode", 1, PdnMakeD<TqxProbGeometric>,
       [](TqxProbDisc& D, const std::vector<double>& P) { PdnAsD<TqxProbGeometric>(D).SetP(P[0]); },
       {"Probabilidade de Sucesso (Pi):"}, "Distribuição Geométrica", 0, {"p"}, 0, 0, {"p"}, "Geom", {"pi"}, 4, 1,
       "Geomet", {"pi"}, "Params&Y", "Geom", "Função de probabilidade"},
      {"Hipergeométrica", "TqxHypergeometricNode", 3, PdnMakeD<TqxProbHyperGeom>,
       [](TqxProbDisc& D, const std::vector<double>& P) {
         auto& H = PdnAsD<TqxProbHyperGeom>(D);
         H.SetPopulationSize(PdnTrunc(P[0]));
         H.SetSuccessSize(PdnTrunc(P[1]));
         H.SetSampleSize(PdnTrunc(P[2]));
       },
       {"Tamanho da População (N):", "Tamanho Grupo de Sucessos (m):", "Tamanho da Amostra (n):"},
       "Distribuição Hipergeométrica", 2, {"N", "m", "n"}, 0, 0, {}, "Hiper", {"N", "m", "n"}, 4, 2, "Hiper",
       {"N", "m", "n"}, "Parms&Y", "Hiper", "Função de Probabilidade"},
      {"Binomial Negativa", "TqxNegBinNode", 2, PdnMakeD<TqxProbBinNeg>,
       [](TqxProbDisc& D, const std::vector<double>& P) {
         PdnAsD<TqxProbBinNeg>(D).SetR(PdnTrunc(P[0]));
         PdnAsD<TqxProbBinNeg>(D).SetP(P[1]);
       },
       {"Número de Sucessos (n):", "Probab. de Sucesso (Pi):"}, "Distribuição Binomial Negativa", 1, {"n", "pi"}, 8,
       5, {}, "BNeg", {"n", "pi"}, 4, 0, "BinNegat", {"n", "pi"}, "y&Par", "BNeg", "Função de probabilidade"},
      {"Poisson", "TqxPoissonNode", 1, PdnMakeD<TqxProbPoisson>,
       [](TqxProbDisc& D, const std::vector<double>& P) { PdnAsD<TqxProbPoisson>(D).SetLambda(P[0]); },
       {"Média (Mi)"}, "Distribuição de Poisson", 0, {"Mi"}, 0, 0, {"m"}, "Poisson", {"Mi"}, 4, 0, "Poisson", {"Mi"},
       "Valores", "Poisson", "Função de probabilidade"},
      {"Uniforme", "TqxUnifDiscNode", 2, PdnMakeD<TqxProbUniDisc>,
       [](TqxProbDisc& D, const std::vector<double>& P) {
         PdnAsD<TqxProbUniDisc>(D).SetLower(PdnTrunc(P[0]));
         PdnAsD<TqxProbUniDisc>(D).SetUpper(PdnTrunc(P[1]));
       },
       {"Limite Inferior (Alfa):", "Limite Superior (Beta):"}, "Distribuição Uniforme (Discreta)", 0,
       {"Alfa", "Beta"}, 8, 5, {"a", ",b"}, "UDisc", {"Alfa", "Beta"}, 5, 2, "UDisc", {"Alfa", "Beta"}, "", "UDisc",
       "Função de probabilidade"},
  };
  return Leaves;
}

const TqxContLeaf& ContinuousLeaf(const char* ClassName) {
  for (const auto& L : ContinuousLeaves())
    if (std::string_view(L.ClassName) == ClassName) return L;
  throw ERangeError();
}

const TqxDiscLeaf& DiscreteLeaf(const char* ClassName) {
  for (const auto& L : DiscreteLeaves())
    if (std::string_view(L.ClassName) == ClassName) return L;
  throw ERangeError();
}

// ---- the bases --------------------------------------------------------------------------------

TqxBaseNode::~TqxBaseNode() = default;

void TqxBaseNode::Write(const TqxGeneral& M) {
  WriteMatrices({&M});
  if (TableSink) TableSink(M);
}

std::vector<const TqxDFVec*> TqxBaseNode::Lists() const {
  std::vector<const TqxDFVec*> L;
  const TqxDFVec* All[3] = {P1.get(), P2.get(), P3.get()};
  for (int k = 0; k < ParamCount; ++k) L.push_back(All[k]);
  return L;
}

void TqxBaseNode::ForEachCombination(
    const std::function<void(const std::vector<double>&, const std::vector<int>&)>& F) const {
  const auto L = Lists();
  for (const TqxDFVec* V : L)
    if (!V || V->GetLen() == 0) return;
  std::vector<double> P(L.size());
  std::vector<int> I(L.size());
  std::function<void(std::size_t)> Loop = [&](std::size_t k) {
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
    T->Set(1, j, MissValue);
  }
  T->SetRowName(1, Prefix);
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
  if (!IsMissValue(XMin) && XMax > XMin) W.SetAxisIncrement(true, (XMax - XMin) / 10);
  bool Any = false;
  double Lo = 0, Hi = 0;
  for (int r = Row; r <= Last; ++r) {
    double A = 0, B = 0;
    M.GetRow(r)->MinMax(A, B);
    if (IsMissValue(A)) continue;
    Lo = Any ? std::min(Lo, A) : A;
    Hi = Any ? std::max(Hi, B) : B;
    Any = true;
  }
  if (Any) W.SetAxisIncrement(false, Hi > Lo ? (Hi - Lo) / 10 : 0.1);
  W.SetLeftAxisTitle(Left);
  auto Lines = W.GetTitleLines();
  Lines.push_back(Line);
  W.SetTitleLines(Lines);
  W.SetCaption(Line);
}
}  // namespace

void TqxContNode::PlotDistribution(const TqxDFVec& X, TqxGeneral& M, int Row, bool, const std::string& Title, bool) {
  if (M.GetNRows() < Row) return;
  std::int32_t Err = 0;
  auto W = GetChartBuilder().PlotMatrixRows(X, M, qxckLine, Err, Row, nullptr, nullptr);
  if (!W) return;
  qxProbDistNodesAxes(*W, X, M, Row, M.GetNRows(), "f(y)", "Função de densidade: " + Title);
  W->AddToTree();
}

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
  qxProbDistNodesAxes(*W, X, M, Row, StepChart ? Row : M.GetNRows(), "Prob", "Distribuição " + Title);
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
  ParamCount = Leaf.ParamCount;
}

void TqxContLeafNode::Execute() {
  if (!Ready) return;
  std::unique_ptr<TqxProbCont> D = Leaf.Create();
  RunContext C;
  C.CurrentTitle = Leaf.RunTitle;
  C.ColumnOffset = Leaf.ParamCount;
  const auto L = Lists();
  auto Set = [&](const std::vector<double>& P) { Leaf.SetParams(*D, P); };
  auto CurveName = [&](const std::vector<double>& P) {
    if (Leaf.CurveName.empty()) return std::string();
    if (std::string(Leaf.CurveName[0]) == "*") return std::string("f(x)");
    std::string S;
    for (std::size_t k = 0; k < Leaf.CurveName.size() && k < P.size(); ++k) S += Leaf.CurveName[k] + PdnG(P[k]);
    return S;
  };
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
    if (X && M->GetNRows() > 0) PlotDistribution(*X, *M, 1, false, Leaf.ChartTitle, true);
  };

  if (Graph) {
    std::vector<std::vector<double>> Combos;
    ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) { Combos.push_back(P); });
    if (Leaf.PerPairChart) {
      for (const auto& P : Combos) {
        C.RangeLower = P[0];
        C.RangeUpper = P[1];
        Chart({P});
      }
    } else if (!Combos.empty() || Leaf.ParamCount == 0) {
      auto Top = [&]() {
        double Best = -std::numeric_limits<double>::max();
        for (const auto& P : Combos) {
          Set(P);
          double Mean = 0, Sd = 0;
          PdnMeanSd(*D, Mean, Sd);
          Best = std::max(Best, Mean + 3 * Sd);
        }
        return Best;
      };
      Leaf.Range(L, Top, C.RangeLower, C.RangeUpper);
      Chart(Combos);
    }
  }

  if (Measures) {
    std::unique_ptr<TqxGeneral> M;
    ForEachCombination([&](const std::vector<double>& P, const std::vector<int>& I) {
      Set(P);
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
    std::vector<int> Dims;
    for (const TqxDFVec* V : L) Dims.push_back(V ? V->GetLen() : 0);
    for (int t = 0; t < 4; ++t) {
      if (!Marks[t]) continue;
      std::vector<std::string> Names = {Leaf.TableNames[t]};
      if (!Leaf.Fixed.empty())
        for (const char* F : Leaf.Fixed[static_cast<std::size_t>(t)]) Names.push_back(F);
      else
        for (int k = 0; k < Leaf.ParamCount; ++k) Names.push_back(Leaf.MeasureColumns[static_cast<std::size_t>(k)]);
      auto T = CreateValueTable(C.CurrentTitle, t == 2 ? "p" : "y", C.ColumnOffset, Dims, Names);
      int r = 1;
      const int NY = YValues->GetLen();
      ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) {
        Set(P);
        ++r;
        for (int k = 0; k < C.ColumnOffset; ++k) T->Set(r, k + 1, P[static_cast<std::size_t>(k)]);
        T->SetRowName(r, RowNames[t]);
        for (int i = 1; i <= NY; ++i) {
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
      if (Leaf.ProbRow) T->SetRowName(1, "Prob");
      Write(*T);
    }
  }
}

// ---- user continuous --------------------------------------------------------------------------

void TqxContUserNode::Execute() {
  if (!Ready) return;
  auto D = std::make_unique<TqxProbUCont>(Expression, Lower, Upper);
  RunContext C;
  C.CurrentTitle = "Distribuição contínua definida " + Expression;
  // The pairs of "Probabilidade Entre" follow the order typed, whatever the other tables sort.
  std::vector<double> Typed;
  if (YValues)
    for (int i = 1; i <= YValues->GetLen(); ++i) Typed.push_back(YValues->Get(i));
  if (Graph) {
    std::unique_ptr<TqxDFVec> X;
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
      const int n = static_cast<int>(Typed.size()) / 2;
      if (n == 0) continue;
      auto T = std::make_unique<TqxGeneral>(n, 3);
      T->SetColNames({"y1", "y2", "p"});
      T->SetName("ProbInt");
      T->SetMLab(C.CurrentTitle);
      for (int k = 1; k <= n; ++k) {
        const double A = Typed[static_cast<std::size_t>(2 * k - 2)], B = Typed[static_cast<std::size_t>(2 * k - 1)];
        T->Set(k, 1, A);
        T->Set(k, 2, B);
        T->Set(k, 3, D->IntervalProb(A, B));
        T->SetRowName(k, "y");
      }
      Write(*T);
      continue;
    }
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
  ParamCount = Leaf.ParamCount;
}

void TqxDiscLeafNode::MeasureTable(TqxProbDisc& D) {
  if (!Measures) return;
  std::unique_ptr<TqxGeneral> M;
  auto Cols = PdnFive(Leaf.MeasureColumns);
  ForEachCombination([&](const std::vector<double>& P, const std::vector<int>& I) {
    Leaf.SetParams(D, P);
    PdnMeasureRow(M, D, Cols, P, PdnRowName(Leaf.RowName, I));
  });
  if (!M) return;
  if (Leaf.MeasureWidth > 0) M->SetColWidth(static_cast<std::uint8_t>(Leaf.MeasureWidth));
  if (Leaf.MeasurePrecision > 0) M->SetPrecision(static_cast<std::uint8_t>(Leaf.MeasurePrecision));
  M->SetName(Leaf.MeasureName);
  M->SetMLab("Medidas Descritivas");
  Write(*M);
}

void TqxDiscLeafNode::FProb(TqxProbDisc& D, RunContext& C) {
  if (!YValues) return;
  std::vector<int> Dims;
  for (const TqxDFVec* V : Lists()) Dims.push_back(V ? V->GetLen() : 0);
  std::vector<std::string> Names = {"FProb"};
  for (const char* F : Leaf.FProbFixed) Names.push_back(F);
  auto T = CreateValueTable(C.CurrentTitle, "y", C.ColumnOffset, Dims, Names);
  T->SetPrecision(static_cast<std::uint8_t>(Leaf.FProbPrecision));
  const int NY = YValues->GetLen();
  int r = 1;
  ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) {
    Leaf.SetParams(D, P);
    ++r;
    T->SetRowName(r, "f(y)");
    for (int k = 0; k < C.ColumnOffset; ++k) T->Set(r, k + 1, P[static_cast<std::size_t>(k)]);
    if (NY == 0) return;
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
        const std::int64_t Index = static_cast<std::int64_t>(PdnTrunc(Y)) + (Leaf.FProbRule == 0 ? 1 : 0);
        V = Index > std::numeric_limits<std::int32_t>::max() ? 0 : D.TabulatedProb(static_cast<std::int32_t>(Index));
      }
      T->Set(r, C.ColumnOffset + i, V);
    }
  });
  Write(*T);
  if (Graph && std::string(Leaf.ClassName) == "TqxBernoulliNode") {
    auto X = std::make_unique<TqxDFVec>(T->GetNCols());
    for (int j = 1; j <= T->GetNCols(); ++j) X->Set(j, T->Get(1, j));
    PlotDistribution(*X, *T, 2, false, " Bernoulli", false);
  }
}

void TqxDiscLeafNode::Kinds(TqxProbDisc& D) {
  const bool Marks[3] = {PointProb, Cumulative, Complement};
  const char* Labels[3] = {Leaf.KindLabel0, "Função de distribuição", "Complemento"};
  const char* Row2[3] = {"f(y)", "F(y)", "1-F(y)"};
  const std::string Cls = Leaf.ClassName;
  for (int kind = 0; kind < 3; ++kind) {
    if (!Marks[kind]) continue;
    ForEachCombination([&](const std::vector<double>& P, const std::vector<int>&) {
      const bool CumulativeFlag = kind == 1;
      Leaf.SetParams(D, P);
      std::vector<double> Values;
      std::vector<double> Lead(P.begin(), P.end());
      std::string Title;
      std::unique_ptr<TqxDFVec> HyperVec;
      if (Cls == "TqxBernoulliNode") {
        Values = {0, 1};
        Title = "(" + PdnG4(P[0]) + ")";
        D.Probability(1);
      } else if (Cls == "TqxBinomialNode") {
        const int N = PdnTrunc(P[0]);
        PdnCheckCount(N + 1.0, Leaf.TableName);
        for (int y = 0; y <= N; ++y) Values.push_back(y);
        Title = "(" + PdnG(P[0]) + ", " + PdnG4(P[1]) + ")";
        D.Probability(N);
      } else if (Cls == "TqxGeometricNode") {
        const double K = static_cast<double>(Round(1 / P[0] + 3 * std::sqrt(1 / P[0])));
        PdnCheckCount(K, Leaf.TableName);
        for (int y = 1; y <= K; ++y) Values.push_back(y);
        Title = "(" + PdnG4(P[0]) + ")";
        D.Probability(K);
      } else if (Cls == "TqxHypergeometricNode") {
        auto& H = static_cast<TqxProbHyperGeom&>(D);
        HyperVec = D.ProbVector(PdnTrunc(P[2]));
        for (int s = 1; HyperVec && s <= HyperVec->GetLen(); ++s) Values.push_back(H.TabulatedValue(s));
        Title = "(" + PdnG(P[0]) + ", " + PdnG(P[1]) + ", " + PdnG(P[2]) + ")";
      } else if (Cls == "TqxNegBinNode") {
        const double p = P[1], m = PdnTrunc(P[0]) * (1 - p) / p;
        const double Top = m + 3 * std::sqrt((1 - p) * m / (p * p));
        PdnCheckCount(Top + 2, Leaf.TableName);
        const int K = PdnTrunc(Top);
        for (int y = 0; y <= K; ++y) Values.push_back(y);
        Title = "(" + PdnG(P[0]) + ", " + PdnG4(p) + ")";
        D.Probability(K + 1);
      } else if (Cls == "TqxPoissonNode") {
        const double Top = P[0] + 3 * std::sqrt(P[0]);
        PdnCheckCount(Top + 1, Leaf.TableName);
        const double K = static_cast<double>(Round(Top));
        for (int y = 0; y <= K; ++y) Values.push_back(y);
        Title = "(" + PdnG4(P[0]) + ")";
        D.Probability(K);
      } else {   // discrete uniform: its integer bounds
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
        T->Set(2, j, MissValue);
      }
      for (int s = 1; s <= NV; ++s) {
        T->SetColName(NL + s, "y" + std::to_string(s));
        T->Set(1, NL + s, Values[static_cast<std::size_t>(s - 1)]);
        const double V = kind == 0 ? D.TabulatedProb(s) : D.TabulatedCdf(s);
        T->Set(2, NL + s, kind == 2 ? 1 - V : V);
      }
      if (*Leaf.Row1Name) T->SetRowName(1, Leaf.Row1Name);
      T->SetMLab(Labels[kind]);
      T->SetRowName(2, Row2[kind]);
      if (Graph) {
        auto X = std::make_unique<TqxDFVec>(NL + NV);
        for (int j = 1; j <= NL + NV; ++j) X->Set(j, T->Get(1, j));
        PlotDistribution(*X, *T, 2, CumulativeFlag, std::string(Leaf.ChartPrefix) + Title, false);
      }
      Write(*T);
    });
  }
}

void TqxDiscLeafNode::Execute() {
  if (!Ready) return;
  std::unique_ptr<TqxProbDisc> D = Leaf.Create();
  RunContext C;
  C.CurrentTitle = Leaf.RunTitle;
  C.ColumnOffset = Leaf.ParamCount;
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
  TqxMatrix* Def = nullptr;
  if (!DefMatrix.empty()) {
    if (TqxApplication* App = ApplicationModule()) {
      int Index = 0;
      if (App->NameTable().Find(DefMatrix, Index)) Def = App->NameTable().VarByName(DefMatrix).AsMatrix();
    }
  }
  if (!Def) {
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
  const int NC = Def->GetNCols();
  for (int kind = 0; kind < 3; ++kind) {
    if (!Marks[kind]) continue;
    auto T = std::make_unique<TqxGeneral>(2, NC);
    for (int q = 1; q <= NC; ++q) {
      T->Set(1, q, Def->Get(1, q));
      const double F = D->CumProb(Def->Get(1, q));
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
