#include "qxProbCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qxBXMLOutput.h"
#include "qxChartBuilder.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMatrix.h"
#include "qxNumText.h"
#include "qxProbBeta.h"
#include "qxProbDisc.h"
#include "qxProbExponential.h"
#include "qxProbGamma.h"
#include "qxProbNormal.h"
#include "qxProbUser.h"
#include "qxProbWeibull.h"
#include "qxRound.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

using ProbCalcCombo = std::vector<double>;

const char* const ProbCalcMsgNoMatrixTable = "Uma matriz deve ser definida com os \rvalores de X e das probabilidades.";
const char* const ProbCalcMsgNoMatrixMeasures = "É necessário definir uma matriz com os \rvalores das probabilidades.";
const char* const ProbCalcMsgNoExpression = "É necessário definir uma expressão.";
const char* const ProbCalcMsgNoDensity = "Função de densidade não foi definida.";

bool ProbCalcIsSeparator(char C) {
  return C == '\t' || C == '\n' || C == '\r' || C == ' ' || C == '"' || C == '(' || C == ')' || C == '=' ||
         C == '\\';
}

// Trunc to a 32-bit integer; a value outside (or not a number) is a range error.
std::int32_t ProbCalcTrunc(double X) {
  if (!std::isfinite(X) || X >= 2147483648.0 || X <= -2147483649.0) throw ERangeError();
  return static_cast<std::int32_t>(Trunc(X));
}

std::int32_t ProbCalcRound(double X) {
  if (!std::isfinite(X) || X >= 2147483647.5 || X <= -2147483648.5) throw ERangeError();
  return static_cast<std::int32_t>(Round(X));
}

std::string ProbCalcText(const std::string& T) { return T.empty() ? std::string("0") : T; }

std::string ProbCalcNum15(double V) { return FormatFloat(V, 15, 0); }
std::string ProbCalcNum4(double V) { return FormatFloat(V, 4, 0); }

// The parameter lists the index reads, each checked for tokens that are no numbers.
std::vector<std::vector<double>> ProbCalcLists(const TqxProbCalcOptions& O) {
  std::vector<std::vector<double>> L;
  const int P = ProbCalcParamCount(O.Index);
  const std::string* Texts[3] = {&O.Par1, &O.Par2, &O.Par3};
  for (int i = 0; i < P; ++i) L.push_back(ReadValueList(ProbCalcText(*Texts[i])));
  return L;
}

// Every combination of the lists, the first list outermost.
std::vector<ProbCalcCombo> ProbCalcCombos(const std::vector<std::vector<double>>& L) {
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

double ProbCalcMax(const std::vector<double>& L) { return L.empty() ? 0 : *std::max_element(L.begin(), L.end()); }
double ProbCalcMin(const std::vector<double>& L) { return L.empty() ? 0 : *std::min_element(L.begin(), L.end()); }

// The family's object with placeholder parameters.
std::unique_ptr<TqxProb> ProbCalcMake(int Index, bool ForMeasures) {
  switch (Index) {
    case qxpc::Beta: return std::make_unique<TqxProbBeta>(1, 1);
    case qxpc::Bernoulli: return std::make_unique<TqxProbBernoulli>(0.5);
    case qxpc::Binomial: return std::make_unique<TqxProbBinomial>(1, 0.5);
    case qxpc::BinNeg:
      return ForMeasures ? std::make_unique<TqxProbBinNeg>(1, 0.5) : std::make_unique<TqxProbBinNeg>();
    case qxpc::Exponential: return std::make_unique<TqxProbExponential>(1);
    case qxpc::F: return std::make_unique<TqxProbF>(1, 1);
    case qxpc::Gamma: return std::make_unique<TqxProbGamma>(1);
    case qxpc::Geometric: return std::make_unique<TqxProbGeometric>(0.1);
    case qxpc::Normal: return std::make_unique<TqxProbNormal>(0, 1);
    case qxpc::StdNormal: return std::make_unique<TqxProbStdNormal>();
    case qxpc::Poisson: return std::make_unique<TqxProbPoisson>(1);
    case qxpc::ChiSquare: return std::make_unique<TqxProbChiSqr>(1);
    case qxpc::TStudent: return std::make_unique<TqxProbTStudent>(1);
    case qxpc::Weibull: return std::make_unique<TqxProbWeibull>(1, 1);
    case qxpc::HyperGeom: return std::make_unique<TqxProbHyperGeom>(1, 1, 1);
    case qxpc::Uniform: return std::make_unique<TqxProbUniform>(0, 1);
    case qxpc::UniDisc: return std::make_unique<TqxProbUniDisc>(0, 1);
    default: return nullptr;
  }
}

// Sets the parameters of one combination with the family's setters.
void ProbCalcSet(TqxProb& D, int Index, const ProbCalcCombo& C) {
  switch (Index) {
    case qxpc::Beta:
      static_cast<TqxProbBeta&>(D).SetAlpha(C[0]);
      static_cast<TqxProbBeta&>(D).SetBeta(C[1]);
      break;
    case qxpc::Bernoulli: static_cast<TqxProbBernoulli&>(D).SetP(C[0]); break;
    case qxpc::Binomial:
      static_cast<TqxProbBinomial&>(D).SetN(ProbCalcTrunc(C[0]));
      static_cast<TqxProbBinomial&>(D).SetP(C[1]);
      break;
    case qxpc::BinNeg:
      static_cast<TqxProbBinNeg&>(D).SetR(ProbCalcTrunc(C[0]));
      static_cast<TqxProbBinNeg&>(D).SetP(C[1]);
      break;
    case qxpc::Exponential: static_cast<TqxProbExponential&>(D).SetLambda(C[0]); break;
    case qxpc::F:
      static_cast<TqxProbF&>(D).SetNumDF(C[0]);
      static_cast<TqxProbF&>(D).SetDenDF(C[1]);
      break;
    case qxpc::Gamma: static_cast<TqxProbGamma&>(D).SetAlpha(C[0]); break;
    case qxpc::Geometric: static_cast<TqxProbGeometric&>(D).SetP(C[0]); break;
    case qxpc::Normal:
      static_cast<TqxProbNormal&>(D).SetMean(C[0]);
      static_cast<TqxProbNormal&>(D).SetStdDev(C[1]);
      break;
    case qxpc::Poisson: static_cast<TqxProbPoisson&>(D).SetLambda(C[0]); break;
    case qxpc::ChiSquare: static_cast<TqxProbChiSqr&>(D).SetDF(C[0]); break;
    case qxpc::TStudent: static_cast<TqxProbTStudent&>(D).SetDF(C[0]); break;
    case qxpc::Weibull:
      // The first list is the scale, the second the shape.
      static_cast<TqxProbWeibull&>(D).SetLambda(C[0]);
      static_cast<TqxProbWeibull&>(D).SetAlpha(C[1]);
      break;
    case qxpc::HyperGeom: {
      auto& H = static_cast<TqxProbHyperGeom&>(D);
      H.SetPopulationSize(ProbCalcTrunc(C[0]));
      H.SetSuccessSize(ProbCalcTrunc(C[1]));
      H.SetSampleSize(ProbCalcTrunc(C[2]));
      break;
    }
    case qxpc::Uniform:
      static_cast<TqxProbUniform&>(D).SetLower(C[0]);
      static_cast<TqxProbUniform&>(D).SetUpper(C[1]);
      break;
    case qxpc::UniDisc:
      static_cast<TqxProbUniDisc&>(D).SetLower(ProbCalcTrunc(C[0]));
      static_cast<TqxProbUniDisc&>(D).SetUpper(ProbCalcTrunc(C[1]));
      break;
    default: break;
  }
}

struct ProbCalcFamily {
  std::vector<std::string> Cols;
  const char* Name;
};

ProbCalcFamily ProbCalcFamilyOf(int Index) {
  switch (Index) {
    case qxpc::Beta: return {{"Alfa", "Beta"}, "Dist_Beta"};
    case qxpc::Bernoulli: return {{"ProbSuc"}, "Dist_Bernoulli"};
    case qxpc::Binomial: return {{"NumExp", "ProbSuc"}, "Dist_Binomial"};
    case qxpc::BinNeg: return {{"NumSuc", "ProbSuc"}, "Dist_BinNegativa"};
    case qxpc::Exponential: return {{"Alfa"}, "Dist_Expon"};
    case qxpc::F: return {{"GLNum", "GLDen"}, "Dist_FSnedecor"};
    case qxpc::Gamma: return {{"Alfa"}, "Dist_Gama"};
    case qxpc::Geometric: return {{"ProbSuc"}, "Dist_Geomet"};
    case qxpc::Normal: return {{"Media", "DesvPad"}, "Dist_Normal"};
    case qxpc::StdNormal: return {{}, "Dist_NormalPadr"};
    case qxpc::Poisson: return {{"Lambda"}, "Dist_Poisson"};
    case qxpc::ChiSquare: return {{"G_Lib"}, "Dist_QuiQuadrado"};
    case qxpc::TStudent: return {{"G_Lib"}, "Dist_tStudent"};
    case qxpc::Weibull: return {{"Alfa", "Beta"}, "Dist_Weibull"};
    case qxpc::HyperGeom: return {{"T_Pop", "T_Suc", "T_Amos"}, "Dist_Hipergeomet"};
    case qxpc::Uniform: return {{"Alfa", "Beta"}, "Dist_Uniforme"};
    case qxpc::UniDisc: return {{"Alfa", "Beta"}, "Unif_Discreta"};
    default: return {{}, ""};
  }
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
  const int n = P ? P->GetLen() : 0;
  if (X < First) {
    Point = 0;
    Cum = 0;
  } else {
    const long long k = static_cast<long long>(Trunc(X) - Trunc(First)) + 1;
    if (k > n) {
      Point = 0;
      Cum = 1;
    } else {
      Point = P->Get(static_cast<int>(k));
      Cum = C->Get(static_cast<int>(k));
    }
  }
  if (Complement) Cum = 1.0 - Cum;
}

const TqxMatrix* ProbCalcUserMatrix(const TqxProbCalcOptions& O) {
  if (O.UserMatrix.empty() || O.Vars == nullptr) return nullptr;
  int Index = -1;
  if (!O.Vars->Find(O.UserMatrix, Index)) return nullptr;
  TqxVariable* V = O.Vars->GetVar(Index);
  return V ? V->AsMatrix() : nullptr;
}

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
  static const std::vector<std::string> Names = {
      "Beta        ", "Bernoulli", "Binomial", "Binomial Negativa", "Exponencial", "F", "Gama",
      "Geométrica", "Normal", "Normal Padrão", "Poisson", "Qui-Quadrado", "T de Student", "Weibull",
      "Usuário Discreta", "Usuário Contínua", "Hipergeométrica", "Uniforme", "Uniforme Discreta"};
  return Names;
}

bool ProbCalcIsDiscrete(int Index) {
  switch (Index) {
    case qxpc::Bernoulli: case qxpc::Binomial: case qxpc::BinNeg: case qxpc::Geometric: case qxpc::Poisson:
    case qxpc::UserDisc: case qxpc::HyperGeom: case qxpc::UniDisc:
      return true;
    default: return false;
  }
}

int ProbCalcParamCount(int Index) {
  switch (Index) {
    case qxpc::Bernoulli: case qxpc::Exponential: case qxpc::Gamma: case qxpc::Geometric: case qxpc::Poisson:
    case qxpc::ChiSquare: case qxpc::TStudent:
      return 1;
    case qxpc::Beta: case qxpc::Binomial: case qxpc::BinNeg: case qxpc::F: case qxpc::Normal: case qxpc::Weibull:
    case qxpc::Uniform: case qxpc::UniDisc:
      return 2;
    case qxpc::HyperGeom: return 3;
    default: return 0;
  }
}

std::vector<double> ReadValueList(const std::string& Text) {
  if (Text.empty()) return {0.0};
  std::vector<double> R;
  std::size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && ProbCalcIsSeparator(Text[i])) ++i;
    std::size_t j = i;
    while (j < Text.size() && !ProbCalcIsSeparator(Text[j])) ++j;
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

std::unique_ptr<TqxGeneral> ProbCalcTable(const TqxProbCalcOptions& O) {
  if (O.Index == qxpc::UserDisc) return ProbCalcUserDiscTable(O);
  if (O.Index == qxpc::UserCont) return ProbCalcUserContTable(O);
  const std::vector<std::vector<double>> Lists = ProbCalcLists(O);
  std::vector<double> X = ReadValueList(ProbCalcText(O.Values));
  std::sort(X.begin(), X.end());
  const std::vector<ProbCalcCombo> Combos = ProbCalcCombos(Lists);
  const int p = static_cast<int>(Lists.size());
  const int n = static_cast<int>(X.size());
  const int Rows = p == 0 ? 2 : 1 + static_cast<int>(Combos.size());
  const ProbCalcFamily Fam = ProbCalcFamilyOf(O.Index);

  auto R = std::make_unique<TqxGeneral>(Rows, p + n);
  for (int k = 1; k <= p; ++k) R->Set(1, k, MissValue);
  R->SetRowName(1, O.Index == qxpc::BinNeg ? "Valor" : "Valor_x");
  for (int j = 1; j <= n; ++j) {
    R->SetColName(p + j, "x" + std::to_string(j));
    R->Set(1, p + j, X[static_cast<std::size_t>(j - 1)]);
  }
  R->SetName(Fam.Name);
  R->SetPrecision(5);
  for (int k = 1; k <= p; ++k) R->SetColName(k, Fam.Cols[static_cast<std::size_t>(k - 1)]);
  R->SetMLab(ProbCalcTitle(O));

  std::unique_ptr<TqxProb> D = ProbCalcMake(O.Index, false);
  const bool Discrete = ProbCalcIsDiscrete(O.Index);
  if (Discrete) {
    if (O.Index != qxpc::UniDisc) D->UpperTail = O.Complement;
  } else {
    D->UpperTail = O.Complement;
    if (O.Index == qxpc::TStudent && O.TwoSided) static_cast<TqxProbTStudent&>(*D).OneSided = false;
  }
  int r = 1;
  for (const ProbCalcCombo& C : Combos) {
    ++r;
    ProbCalcSet(*D, O.Index, C);
    for (int k = 1; k <= p; ++k) R->Set(r, k, C[static_cast<std::size_t>(k - 1)]);
    R->SetRowName(r, ProbCalcRowName(O.Mode));
    if (!Discrete) {
      auto& Cont = static_cast<TqxProbCont&>(*D);
      for (int j = 1; j <= n; ++j) {
        const double x = X[static_cast<std::size_t>(j - 1)];
        double V;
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
      if (O.Mode == qxpc::ModeCum && n > 0) U.Probability(X.back());
      for (int j = 1; j <= n; ++j) {
        const double x = X[static_cast<std::size_t>(j - 1)];
        R->Set(r, p + j, O.Mode == qxpc::ModeCum ? U.CumProb(x) : U.Probability(x));
      }
      continue;
    }
    auto& Disc = static_cast<TqxProbDisc&>(*D);
    double First = 0;
    if (O.Index == qxpc::Geometric) First = 1;
    const bool Complement = Disc.UpperTail;
    if (O.Index == qxpc::HyperGeom) {
      // Its Probability leaves the tables alone: ProbVector fills them from Low.
      auto& H = static_cast<TqxProbHyperGeom&>(Disc);
      First = H.GetLow();
      if (n > 0) H.ProbVector(X.back());
    } else if (n > 0 && X.back() >= First) {
      Disc.Probability(X.back());
    }
    for (int j = 1; j <= n; ++j) {
      double Point = 0, Cum = 0;
      const double x = X[static_cast<std::size_t>(j - 1)];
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
  std::unique_ptr<TqxProb> D = ProbCalcMake(O.Index, true);
  for (const ProbCalcCombo& C : ProbCalcCombos(Lists)) {
    ProbCalcSet(*D, O.Index, C);
    D->DescriptiveMeasures(M);
  }
  return M;
}

TqxDistCurves ProbCalcCurves(const TqxProbCalcOptions& O) {
  TqxDistCurves R;
  R.Discrete = ProbCalcIsDiscrete(O.Index);
  if (O.Index == qxpc::UserDisc) {
    R.FamilyName = "Discreta do Usuário";
    const TqxMatrix* U = ProbCalcUserMatrix(O);
    if (!U || U->GetNRows() < 2) return R;
    const int n = U->GetNCols();
    R.X = std::make_unique<TqxDFVec>(n);
    auto Row = std::make_unique<TqxDFVec>(n);
    for (int j = 1; j <= n; ++j) {
      R.X->Set(j, U->Get(1, j));
      Row->Set(j, U->Get(2, j));
    }
    Row->Name = U->GetRowName(2);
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
  std::unique_ptr<TqxProb> D = ProbCalcMake(O.Index, false);

  if (!R.Discrete) {
    int Points = 50;
    double Lo = 0, Hi = 0;
    switch (O.Index) {
      case qxpc::Beta: Points = 300; Lo = 0.01; Hi = 1; R.FamilyName = "Beta"; break;
      case qxpc::Exponential: Lo = 1e-9; Hi = 2 / ProbCalcMax(Lists[0]) + 1e-9; R.FamilyName = "Exponencial"; break;
      case qxpc::F: Lo = 0.01; Hi = 4; R.FamilyName = "F de Snedecor"; break;
      case qxpc::Gamma: Lo = 0.01; Hi = 2 * ProbCalcMax(Lists[0]) + 0.01; R.FamilyName = "Gama"; break;
      case qxpc::Normal: {
        // One range over every combination, so each curve is drawn where it lives.
        const double MaxS = ProbCalcMax(Lists[1]);
        Lo = ProbCalcMin(Lists[0]) - 3 * MaxS;
        Hi = ProbCalcMax(Lists[0]) + 3 * MaxS;
        R.FamilyName = "Normal";
        break;
      }
      case qxpc::StdNormal: Lo = -3; Hi = 3; R.FamilyName = "Normal Padrão"; break;
      case qxpc::ChiSquare: Lo = 0.15; Hi = 2 * ProbCalcMax(Lists[0]); R.FamilyName = "Qui-Quadrado"; break;
      case qxpc::TStudent: Lo = -3; Hi = 3; R.FamilyName = "t de Student"; break;
      case qxpc::Weibull: Lo = 0.01; Hi = 2 * ProbCalcMax(Lists[1]); R.FamilyName = "Weibull"; break;
      case qxpc::Uniform:
        Lo = ProbCalcMin(Lists[0]);
        Hi = ProbCalcMax(Lists[1]);
        R.FamilyName = "Uniforme";
        break;
      default: break;
    }
    R.Curves = std::make_unique<TqxGeneral>(0, Points);
    auto& Cont = static_cast<TqxProbCont&>(*D);
    for (const ProbCalcCombo& C : Combos) {
      ProbCalcSet(*D, O.Index, C);
      std::unique_ptr<TqxDFVec> Row = Cont.DensityGrid(Points, R.X, Lo, Hi);
      if (!Row) throw ERangeError("Valor fora dos limites");
      switch (O.Index) {
        case qxpc::Beta: Row->Name = "A=" + ProbCalcNum15(C[0]) + ", B=" + ProbCalcNum15(C[1]); break;
        case qxpc::Exponential: Row->Name = "L=" + ProbCalcNum15(C[0]); break;
        case qxpc::F: Row->Name = "GN=" + ProbCalcNum15(C[0]) + ", GD=" + ProbCalcNum15(C[1]); break;
        case qxpc::Gamma: Row->Name = "A=" + ProbCalcNum15(C[0]); break;
        case qxpc::Normal: Row->Name = "M=" + ProbCalcNum15(C[0]) + ", S=" + ProbCalcNum15(C[1]); break;
        case qxpc::StdNormal: Row->Name = "M=0, V=1"; break;
        case qxpc::ChiSquare: case qxpc::TStudent: Row->Name = "GL=" + ProbCalcNum15(C[0]); break;
        case qxpc::Weibull: Row->Name = "L=" + ProbCalcNum15(C[0]) + ", A=" + ProbCalcNum15(C[1]); break;
        case qxpc::Uniform: Row->Name = "A=" + ProbCalcNum15(C[0]) + ", B=" + ProbCalcNum15(C[1]); break;
        default: break;
      }
      R.Curves->Add(std::move(Row));
    }
    return R;
  }

  // Discrete families: bars over the likely values.
  double First = 0, Last = 0, Arg = 0;
  const char* MatrixName = "";
  switch (O.Index) {
    case qxpc::Bernoulli: Last = 1; Arg = 1; MatrixName = "Bernoulli"; R.FamilyName = "Bernoulli"; break;
    case qxpc::Binomial:
      Arg = ProbCalcMax(Lists[0]);
      Last = ProbCalcTrunc(Arg);
      MatrixName = "Binomial";
      R.FamilyName = "Binomial";
      break;
    case qxpc::BinNeg: {
      const double r = ProbCalcMax(Lists[0]), q = ProbCalcMin(Lists[1]);
      const double m = (1 - q) * r / q;
      Arg = m + 3 * std::sqrt((1 - q) * m / (q * q));
      Last = ProbCalcTrunc(Arg);
      MatrixName = "Bin_Negativa";
      R.FamilyName = "Binomial Negativa";
      break;
    }
    case qxpc::Geometric: {
      const double p = ProbCalcMax(Lists[0]);
      Arg = ProbCalcRound(1 / p + 3 * std::sqrt(1 / p));
      First = 1;
      Last = Arg;
      MatrixName = "Geometrica";
      R.FamilyName = "Geométrica";
      break;
    }
    case qxpc::Poisson: {
      const double l = ProbCalcMax(Lists[0]);
      Arg = ProbCalcRound(l + 3 * std::sqrt(l));
      Last = Arg;
      MatrixName = "Poisson";
      R.FamilyName = "Poisson";
      break;
    }
    case qxpc::HyperGeom:
      Arg = ProbCalcMax(Lists[2]);
      Last = ProbCalcTrunc(Arg);
      MatrixName = "Hipergeom";
      R.FamilyName = "Hipergeometrica";
      break;
    case qxpc::UniDisc:
      First = Lists[0].empty() ? 0 : Lists[0][0];
      Arg = First;
      Last = First + ProbCalcTrunc((Lists[1].empty() ? 0 : Lists[1][0]) - First + 1) - 1;
      MatrixName = "Unif_Disc";
      R.FamilyName = "Uniforme Discreta";
      break;
    default: break;
  }
  const int Cols = static_cast<int>(Last - First) + 1;
  if (Cols < 1) throw ERangeError("Valor fora dos limites");
  R.Curves = std::make_unique<TqxGeneral>(0, Cols);
  R.Curves->SetPrecision(4);
  for (int j = 1; j <= Cols; ++j) R.Curves->SetColName(j, "x" + std::to_string(j));
  R.Curves->SetName(MatrixName);
  R.Curves->SetMLab("Valores da Distribuição");
  std::int16_t Err = 0;
  R.X = StepSequence(Err, First, Last, 1);
  if (O.Index == qxpc::UniDisc) {
    // The discrete uniform takes the first value of each list; its bounds are their truncations.
    const ProbCalcCombo C{Lists[0].empty() ? 0 : Lists[0][0], Lists[1].empty() ? 0 : Lists[1][0]};
    auto& U = static_cast<TqxProbUniDisc&>(*D);
    ProbCalcSet(U, O.Index, C);
    std::unique_ptr<TqxDFVec> Row = U.ProbVector(Arg);
    // The bars stand at the abscissas drawn, whatever the truncated bounds hold.
    if (!Row) Row = std::make_unique<TqxDFVec>(Cols);
    Row->SetLen(Cols);
    Row->Name = "a=" + ProbCalcNum15(C[0]) + ", b=" + ProbCalcNum15(C[1]);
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
        const int At = H.GetLow() + i;
        if (At >= 1 && At <= Cols) Row->Set(At, P->Get(i));
      }
      Row->Name = "N=" + ProbCalcNum15(C[0]) + ", M=" + ProbCalcNum15(C[1]) + ", n=" + ProbCalcNum15(C[2]);
    } else {
      Row = Disc.ProbVector(Arg);
      if (!Row) throw ERangeError("Valor fora dos limites");
      Row->SetLen(Cols);
      switch (O.Index) {
        case qxpc::Bernoulli: case qxpc::Geometric: Row->Name = "p=" + ProbCalcNum4(C[0]); break;
        case qxpc::Binomial: Row->Name = "n=" + ProbCalcNum15(C[0]) + ", p=" + ProbCalcNum4(C[1]); break;
        case qxpc::BinNeg: Row->Name = "n=" + ProbCalcNum15(C[0]) + ", p=" + ProbCalcNum4(C[1]); break;
        case qxpc::Poisson: Row->Name = "L=" + ProbCalcNum15(C[0]); break;
        default: break;
      }
    }
    R.Curves->Add(std::move(Row));
  }
  return R;
}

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
    C.Curves->Insert(1, std::move(C.X));
    C.Curves->SetRowName(1, "x");
    Output.WriteObject(*C.Curves);
  }
  std::vector<std::string> Title = W->GetTitleLines();
  Title.push_back("Gráfico da Distribuição: " + C.FamilyName);
  W->SetTitleLines(Title);
  W->SetCaption(Title.back());
  if (Decorate) Decorate(*W, C.Discrete);
  Output.WriteObject(W->AsBlock());
  W->AddToTree();
  return true;
}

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
