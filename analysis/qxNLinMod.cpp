


#include "qxNLinMod.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "qxAvaliator.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxExpressionParser.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxNumText.h"
#include "SysUtilsEx.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// The evaluator's element-wise product: the model is computed over the whole x vector at once.
std::string nlinElementWise(std::string_view Text) {
  std::string S(Text);
  std::replace(S.begin(), S.end(), '*', '#');
  return S;
}

bool nlinGood(double V) { return std::isfinite(V) && V != MissValue; }

// Pivots are skipped relative to their own scale: a derivative row that is (nearly) a
// combination of the earlier ones, whatever the units of its parameter.
constexpr double nlinRelTol = 1E-10;

// Sweeps A (order m, row-major, symmetric storage in full) on pivots 0..p-1. Returns the first
// skipped pivot, -1 when none was. Ref (when given) holds the largest diagonal each derivative
// row reached during the fit: a row that has all but vanished since (an exponential rate run off
// to infinity) leaves its parameter without an estimate.
int nlinSweep(std::vector<double>& A, int m, int p, const std::vector<double>* Ref = nullptr) {
  std::vector<double> Diag(p);
  for (int r = 0; r < p; ++r) {
    Diag[r] = A[r * m + r];
    if (Ref && static_cast<int>(Ref->size()) > r) Diag[r] = std::max(Diag[r], nlinRelTol * (*Ref)[r]);
  }
  int Skipped = -1;
  for (int k = 0; k < p; ++k) {
    const double d = A[k * m + k];
    if (!(Diag[k] > 0) || !(d > nlinRelTol * Diag[k])) {
      if (Skipped < 0) Skipped = k;
      continue;
    }
    for (int i = 0; i < m; ++i) {
      if (i == k) continue;
      const double aik = A[i * m + k];
      if (aik == 0) continue;
      for (int j = 0; j < m; ++j)
        if (j != k) A[i * m + j] -= aik * A[k * m + j] / d;
    }
    for (int i = 0; i < m; ++i)
      if (i != k) {
        A[i * m + k] /= d;
        A[k * m + i] /= d;
      }
    A[k * m + k] = -1 / d;
  }
  return Skipped;
}

// The cross products of the rows D (p x n) and e, accumulated in long double: (p + 1) x (p + 1).
std::vector<double> nlinCrossProducts(const std::vector<std::vector<double>>& D, const std::vector<double>& e) {
  const int p = static_cast<int>(D.size());
  const int m = p + 1;
  const std::size_t n = e.size();
  std::vector<double> A(static_cast<std::size_t>(m) * m);
  auto Row = [&](int r) -> const std::vector<double>& { return r < p ? D[r] : e; };
  for (int i = 0; i < m; ++i)
    for (int j = 0; j <= i; ++j) {
      long double s = 0;
      const auto& a = Row(i);
      const auto& b = Row(j);
      for (std::size_t k = 0; k < n; ++k) s += static_cast<long double>(a[k]) * b[k];
      A[i * m + j] = A[j * m + i] = static_cast<double>(s);
    }
  return A;
}

// The rounding level of a residual sum of squares: changes below it carry no information.
double nlinNoise(const std::vector<double>& Y, const std::vector<double>& Fitted, const std::vector<double>& Resid) {
  long double s = 0;
  for (std::size_t i = 0; i < Y.size(); ++i)
    s += std::fabs(Resid[i]) * (std::fabs(static_cast<long double>(Y[i])) + std::fabs(Fitted[i]));
  return static_cast<double>(8 * std::numeric_limits<double>::epsilon() * s);
}

// Relative change of the residual sum of squares, 0 when it did not change.
double nlinRelChange(double Old, double New) {
  const double d = std::fabs(Old - New);
  if (d == 0) return 0;
  return New > 0 ? d / New : d;
}

}  // namespace

struct TqxNLinFit::TState {
  std::vector<double> X, Y;
  std::vector<double> Theta;
  std::vector<double> Fitted, Resid;
  double SSE = 0;
  int n = 0;
  std::vector<double> DMax;  // largest diagonal of the cross products seen per parameter
};

namespace {

std::string nlinUpper(std::string_view S) {
  std::string U(S);
  for (char& c : U)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return U;
}

std::string nlinTrim(std::string_view S) {
  const auto First = S.find_first_not_of(" \t\r\n");
  if (First == std::string_view::npos) return {};
  const auto Last = S.find_last_not_of(" \t\r\n");
  return std::string(S.substr(First, Last - First + 1));
}

}  // namespace

TqxNLinModelSpec NLinCheckModel(std::string_view ModelText, const std::vector<std::string>& ParamNames,
                                const TqxDataSet& DataSet) {
  if (nlinTrim(ModelText).empty()) throw Exception("Definição do modelo é obrigatória");
  TqxNLinModelSpec M;
  const auto Tilde = ModelText.find('~');
  if (Tilde != std::string_view::npos) {
    M.Dependent = nlinTrim(ModelText.substr(0, Tilde));
    M.Expression = nlinTrim(ModelText.substr(Tilde + 1));
  }
  // "y = f(x)" is the usual way to write a model elsewhere: say what this one wants.
  if (Tilde == std::string_view::npos && ModelText.find('=') != std::string_view::npos)
    throw Exception(NLinEqualsInModelMessage);
  if (M.Dependent.empty()) throw Exception("Variável dependente não definida no modelo");
  const TqxDSStructure& Cols = DataSet.GetStruct();
  auto Column = [&](std::string_view Name) -> const TqxDataSetCol* {
    const int I = Cols.IndexOf(Name);
    return I > 0 ? Cols.GetCol(I) : nullptr;
  };
  const TqxDataSetCol* DepCol = Column(M.Dependent);
  if (!DepCol) throw Exception("Variável " + M.Dependent + " não existe no conjunto de dados");
  if (DepCol->IsFactor()) throw Exception("Variável dependente do tipo Fator");

  TExpressionParser Parser;
  Parser.Operators = {"+", "-", "/", "#", "##"};
  for (const char* F : FunctionNames) Parser.Reserved.push_back(F);
  Parser.Lines = {nlinElementWise(M.Expression)};
  Parser.Parse();
  std::vector<std::string> Ids;
  for (const auto& Id : Parser.Identifiers()) Ids.push_back(nlinUpper(Id));
  for (const auto& Name : ParamNames)
    if (std::find(Ids.begin(), Ids.end(), nlinUpper(Name)) == Ids.end())
      throw Exception("Parâmetro " + Name + " não utilizado no modelo");
  std::vector<std::string> Vars;
  for (const auto& Id : Parser.Identifiers()) {
    const std::string U = nlinUpper(Id);
    bool IsParam = FunctionCode(U) >= 0;
    for (const auto& Name : ParamNames) IsParam = IsParam || nlinUpper(Name) == U;
    if (IsParam) continue;
    if (!Column(Id)) throw Exception("Variável " + Id + " não existe no conjunto de dados");
    Vars.push_back(Id);
  }
  if (Vars.empty()) throw Exception("Ausência da variável independente no modelo");
  if (Vars.size() > 1) throw Exception("Existe mais de uma variável no modelo");
  M.Independent = Vars.front();
  if (nlinUpper(M.Independent) == nlinUpper(M.Dependent))
    throw Exception("Variável independente igual à variável dependente");
  if (Column(M.Independent)->IsFactor())
    throw Exception("A variável " + M.Independent + " não é do tipo numérica");
  return M;
}

std::string NLinCheckParameter(std::string_view Name, std::string_view InitialValue, std::string_view Derivative,
                               bool UsesDerivatives, const std::vector<std::string>& GridNames, int EditedRow,
                               const TqxDataSet& DataSet) {
  const std::string N = nlinTrim(Name);
  if (!IsValidDottedName(N)) return "Identificador Inválido --> < " + N + " >";
  const std::string U = nlinUpper(N);
  if (FunctionCode(U) >= 0) return "Erro: Nome do parametro igual a nome de função.";
  if (DataSet.GetStruct().IndexOf(N) > 0) return "Erro: Nome do parametro igual a nome de variável (coluna).";
  for (std::size_t i = 0; i < GridNames.size(); ++i)
    if (static_cast<int>(i) != EditedRow && nlinUpper(nlinTrim(GridNames[i])) == U) return "Erro: Parâmetro já existe.";
  double V = 0;
  if (!TryParseFloat(nlinTrim(InitialValue), V)) return "Erro: Valor inicial não é um número válido.";
  if (UsesDerivatives && nlinTrim(Derivative).empty()) return NLinNoDerivativeMessage;
  return {};
}

std::string NLinNoDerivativeText(std::string_view Param, TqxNLinMethod Method) {
  const char* Name = Method == TqxNLinMethod::Hartley     ? "Hartley"
                     : Method == TqxNLinMethod::Marquardt ? "Marquardt"
                                                          : "Gauss-Newton";
  return "Erro: Derivada não definida para o parâmetro " + nlinTrim(Param) + ".\nO método " + Name +
         " usa a derivada de cada parâmetro; o método DUD não precisa de derivadas.";
}

std::string NLinStatusText(const TqxNLinFitResult& R, const std::vector<std::string>& ParamNames) {
  switch (R.Status) {
    case nlsConverged: return "Convergência alcançada com " + std::to_string(R.Iterations) + " iterações";
    case nlsNoImprovement: return "Não houve melhoria após 10 sub-iterações";
    case nlsIterLimit: return "Número de iterações insuficientes para convergência";
    case nlsSingular: {
      std::string Name = R.SingularParam >= 0 && R.SingularParam < static_cast<int>(ParamNames.size())
                             ? ParamNames[R.SingularParam]
                             : std::string();
      return "Matriz singular: parâmetro " + Name + " não estimável";
    }
    case nlsStalled:
      return "Convergência não alcançada: o método DUD deixou de reduzir a soma de quadrados dos resíduos, "
             "também após recomeçar com novos pontos auxiliares";
    case nlsNoDescent:
      return "Convergência não alcançada: nenhum passo do método de Marquardt reduziu a soma de quadrados "
             "dos resíduos, mas as estimativas ainda não atingiram a precisão pedida (confira as derivadas)";
    default: return "Valores não finitos na avaliação do modelo";
  }
}

TqxNLinFit::TqxNLinFit(std::string_view Model, const std::vector<std::string>& Derivatives,
                       const std::vector<std::string>& ParamNames, std::string_view XName, TqxNLinMethod Method)
    : FMethod(Method), FParamNames(ParamNames), FXName(XName), FModel(std::make_unique<TAvaliator>()) {
  TqxTabVar* Tab = FModel->GetTabVar();
  for (const auto& Name : FParamNames) FParamIndex.push_back(Tab->AddNumeric(Name, 0.0));
  FXIndex = Tab->AddVector(FXName, std::make_unique<TqxDFVec>(1));
  try {
    FModel->SetExpression(nlinElementWise(Model));
  } catch (const std::exception& E) {
    throw Exception("Problemas na avaliação do modelo <" + std::string(Model) + ">.\r" + E.what());
  }
  if (Method == TqxNLinMethod::DUD) return;
  for (const auto& Text : Derivatives) {
    auto Ev = std::make_unique<TAvaliator>();
    Ev->SetTabVar(Tab);
    try {
      Ev->SetExpression(nlinElementWise(Text));
    } catch (const std::exception& E) {
      throw Exception("Problemas na avaliação da derivada <" + Text + ">.\r" + E.what());
    }
    FDerivs.push_back(std::move(Ev));
  }
  if (FDerivs.size() != FParamNames.size()) throw Exception("Derivada não definida para cada parâmetro");
}

TqxNLinFit::~TqxNLinFit() = default;

namespace {

// The values of one evaluation over the n points: a vector of n or one number for all.
bool nlinTakeValues(TEvalResult& R, int n, std::vector<double>& Out) {
  Out.assign(n, 0.0);
  if (R.Kind() == vtNumeric) {
    const double v = R.Value();
    if (!nlinGood(v)) return false;
    std::fill(Out.begin(), Out.end(), v);
    return true;
  }
  if (R.Kind() != vtVector) return false;
  const TqxDFVec* V = R.AsVector();
  if (V->GetLen() != n) return false;
  for (int i = 0; i < n; ++i) {
    Out[i] = V->Get(i + 1);
    if (!nlinGood(Out[i])) return false;
  }
  return true;
}

}  // namespace

bool TqxNLinFit::Evaluate(TState& S) {
  TqxTabVar* Tab = FModel->GetTabVar();
  for (std::size_t r = 0; r < S.Theta.size(); ++r) {
    if (!nlinGood(S.Theta[r])) return false;
    Tab->SetNumericAt(FParamIndex[r], S.Theta[r]);
  }
  if (!nlinTakeValues(FModel->Evaluate(), S.n, S.Fitted)) return false;
  S.Resid.resize(S.n);
  long double Sum = 0;
  for (int i = 0; i < S.n; ++i) {
    S.Resid[i] = S.Y[i] - S.Fitted[i];
    Sum += static_cast<long double>(S.Resid[i]) * S.Resid[i];
  }
  S.SSE = static_cast<double>(Sum);
  return std::isfinite(S.SSE);
}

bool TqxNLinFit::Derivatives(TState& S, std::vector<std::vector<double>>& D) {
  const int p = static_cast<int>(S.Theta.size());
  D.assign(p, {});
  if (FMethod != TqxNLinMethod::DUD) {
    TqxTabVar* Tab = FModel->GetTabVar();
    for (int r = 0; r < p; ++r) Tab->SetNumericAt(FParamIndex[r], S.Theta[r]);
    for (int r = 0; r < p; ++r)
      if (!nlinTakeValues(FDerivs[r]->Evaluate(), S.n, D[r])) return false;
    return true;
  }
  // Central differences for the covariance of a derivative-free fit. Each step is relative to its
  // parameter's size (a parameter near 0 takes the floor), since one absolute step would be coarse
  // for a parameter of 1E-7 and lost in the rounding of one of 1E3; the differences at h and h / 2
  // are Richardson-extrapolated, which leaves an error of order h^4.
  TState T = S;
  auto Central = [&](int r, double h, std::vector<double>& G) -> bool {
    T.Theta = S.Theta;
    T.Theta[r] = S.Theta[r] + h;
    if (!Evaluate(T)) return false;
    const std::vector<double> Up = T.Fitted;
    T.Theta[r] = S.Theta[r] - h;
    if (!Evaluate(T)) return false;
    G.resize(S.n);
    // The step actually taken, as the parameter holds it after rounding.
    const double Span = (S.Theta[r] + h) - (S.Theta[r] - h);
    for (int i = 0; i < S.n; ++i) G[i] = (Up[i] - T.Fitted[i]) / Span;
    return true;
  };
  std::vector<double> Coarse, Fine;
  for (int r = 0; r < p; ++r) {
    const double h = 1E-4 * std::max(std::fabs(S.Theta[r]), 1E-8);
    if (!Central(r, h, Coarse) || !Central(r, h / 2, Fine)) return false;
    D[r].resize(S.n);
    for (int i = 0; i < S.n; ++i) D[r][i] = (4 * Fine[i] - Coarse[i]) / 3;
  }
  return true;
}

void TqxNLinFit::AddStep(TqxNLinFitResult& R, const std::string& Name, const TState& S, const double* First) {
  TqxNLinStep Step;
  Step.Name = Name;
  if (First) Step.Values.push_back(*First);
  Step.Values.push_back(nlinGood(S.SSE) ? S.SSE : MissValue);
  for (double t : S.Theta) Step.Values.push_back(nlinGood(t) ? t : MissValue);
  R.Steps.push_back(std::move(Step));
}

namespace {

// Step of the regression of e on the rows of D, the diagonal raised by Add (empty: none).
// Returns the first skipped pivot, -1 when the step is sound.
int nlinStep(const std::vector<double>& Base, int p, const std::vector<double>& Add, std::vector<double>& Step) {
  std::vector<double> A = Base;
  const int m = p + 1;
  for (int r = 0; r < static_cast<int>(Add.size()); ++r) A[r * m + r] += Add[r];
  const int Skipped = nlinSweep(A, m, p);
  Step.assign(p, 0.0);
  for (int r = 0; r < p; ++r) Step[r] = A[p * m + r];
  return Skipped;
}

// Largest change of a parameter relative to its size (absolute near zero).
double nlinRelStep(const std::vector<double>& Step, const std::vector<double>& Theta) {
  double c = 0;
  for (std::size_t r = 0; r < Step.size(); ++r) c = std::max(c, std::fabs(Step[r]) / (std::fabs(Theta[r]) + 1));
  return c;
}

// Whether the point whose cross products are Base is a minimum to the precision asked: the
// Gauss-Newton step from it (the diagonal raised by 1 + 1E-8, as Hartley's) changes no parameter
// by more than Precision of its size, or the fall of the residual sum of squares that step
// promises, sum step_r (D e)_r, is within the rounding of the sums (Noise), so that no step can
// do better than the data allow. Relative changes hold whatever units the user gave a parameter.
bool nlinAtMinimum(const std::vector<double>& Base, int p, const std::vector<double>& Theta, double Precision,
                   double Noise) {
  const int m = p + 1;
  std::vector<double> Add(p), Step;
  for (int r = 0; r < p; ++r) Add[r] = 1E-8 * Base[r * m + r];
  if (nlinStep(Base, p, Add, Step) >= 0) return false;
  double Rel = 0, Gain = 0;
  for (int r = 0; r < p; ++r) {
    Rel = std::max(Rel, Theta[r] != 0 ? std::fabs(Step[r]) / std::fabs(Theta[r]) : std::fabs(Step[r]));
    Gain += Step[r] * Base[p * m + r];
  }
  return Rel <= Precision || Gain <= Noise;
}

std::string nlinPasso(int j) { return "Passo_" + std::to_string(j); }
std::string nlinPasso(int j, int k) { return "Passo_" + std::to_string(j) + "_" + std::to_string(k); }

}  // namespace

void TqxNLinFit::GaussNewton(TqxNLinFitResult& R, TState& S, double Precision, int MaxIter) {
  const int p = static_cast<int>(S.Theta.size());
  AddStep(R, nlinPasso(0), S, nullptr);
  double c = 1;
  std::vector<std::vector<double>> D;
  std::vector<double> Step;
  int j = 1;
  for (; j <= MaxIter && c > Precision; ++j) {
    if (!Derivatives(S, D)) {
      R.Status = nlsNotFinite;
      return;
    }
    const std::vector<double> Base = nlinCrossProducts(D, S.Resid);
    for (int r = 0; r < p; ++r) S.DMax[r] = std::max(S.DMax[r], Base[r * (p + 1) + r]);
    const int Skipped = nlinStep(Base, p, {}, Step);
    if (Skipped >= 0) {
      R.Status = nlsSingular;
      R.SingularParam = Skipped;
      return;
    }
    const std::vector<double> Saved = S.Theta;
    c = 0;
    for (int r = 0; r < p; ++r) {
      S.Theta[r] += Step[r];
      c = std::max(c, std::fabs(Step[r]));
    }
    if (!Evaluate(S)) {
      S.Theta = Saved;
      Evaluate(S);
      R.Status = nlsNotFinite;
      return;
    }
    R.Iterations = j;
    AddStep(R, nlinPasso(j), S, nullptr);
  }
  if (R.Iterations == MaxIter && MaxIter > 0) R.Status = nlsIterLimit;
}

void TqxNLinFit::HartleyOrMarquardt(TqxNLinFitResult& R, TState& S, double Precision, int MaxIter,
                                    bool Marquardt) {
  const int p = static_cast<int>(S.Theta.size());
  const int m = p + 1;
  double Lambda = 1E-8;
  AddStep(R, nlinPasso(0, 0), S, Marquardt ? &Lambda : nullptr);
  if (!(Precision < 1)) return;
  std::vector<std::vector<double>> D;
  std::vector<double> Step, Add(p);
  std::vector<double>& DMax = S.DMax;
  // Set after a whole step (no halving, no growth of the damping) that changed the sums by no more
  // than the precision, or after any step that changed them by no more than their rounding: the
  // fit has converged if the point reached is a minimum.
  bool Settled = false;
  for (int j = 1; j <= MaxIter; ++j) {
    if (!Derivatives(S, D)) {
      R.Status = nlsNotFinite;
      return;
    }
    const double SSEOld = S.SSE;
    const std::vector<double> Base = nlinCrossProducts(D, S.Resid);
    for (int r = 0; r < p; ++r) DMax[r] = std::max(DMax[r], Base[r * m + r]);
    const double Noise = nlinNoise(S.Y, S.Fitted, S.Resid);
    // A small change of the sums alone is no proof: a step cut short by the halving or held back
    // by the damping barely lowers them far from the minimum too, as along a long curved valley.
    // The check needs the derivatives at the point reached, which this iteration computes anyway.
    if (Settled && nlinAtMinimum(Base, p, S.Theta, Precision, Noise)) return;
    const std::vector<double> Saved = S.Theta;
    const std::vector<double> SavedFitted = S.Fitted, SavedResid = S.Resid;
    R.Iterations = j;
    bool Accepted = false;
    int Trials = 0;  // halvings or increases of the damping before a better point
    if (Marquardt) {
      // Every trial starts from the saved point's cross products: only the damping changes.
      // Ten tenfold increases are the rule, but a trial step that still moves some parameter by
      // more than the precision is not a minimum: a badly scaled derivative row (its square far below
      // the others) needs a damping many orders larger before its step shrinks, so keep raising it.
      for (int k = 0;; ++k) {
        for (int r = 0; r < p; ++r) Add[r] = Lambda * DMax[r];
        const int Skipped = nlinStep(Base, p, Add, Step);
        bool Ok = Skipped < 0;
        if (Ok) {
          for (int r = 0; r < p; ++r) S.Theta[r] = Saved[r] + Step[r];
          Ok = Evaluate(S);
        }
        if (!Ok) S.SSE = MissValue;
        AddStep(R, nlinPasso(j, k), S, &Lambda);
        Trials = k;
        if (Ok && S.SSE <= SSEOld) {
          if (k == 0) Lambda /= 10;
          Accepted = true;
          break;
        }
        if (k >= 10 && (Skipped >= 0 || nlinRelStep(Step, Saved) <= Precision || Lambda > 1E30)) break;
        Lambda *= 10;
      }
    } else {
      for (int r = 0; r < p; ++r) Add[r] = 1E-8 * Base[r * m + r];
      const int Skipped = nlinStep(Base, p, Add, Step);
      if (Skipped >= 0) {
        R.Status = nlsSingular;
        R.SingularParam = Skipped;
        return;
      }
      for (int k = 0; k <= 10; ++k) {
        if (k > 0)
          for (double& s : Step) s /= 2;
        for (int r = 0; r < p; ++r) S.Theta[r] = Saved[r] + Step[r];
        const bool Ok = Evaluate(S);
        if (!Ok) S.SSE = MissValue;
        AddStep(R, nlinPasso(j, k), S, nullptr);
        Trials = k;
        if (Ok && S.SSE <= SSEOld) {
          Accepted = true;
          break;
        }
      }
    }
    if (!Accepted) {
      // Back to the best point seen; at the minimum itself rounding alone makes every trial worse.
      S.Theta = Saved;
      S.Fitted = SavedFitted;
      S.Resid = SavedResid;
      S.SSE = SSEOld;
      R.Status = nlinAtMinimum(Base, p, Saved, Precision, Noise) ? nlsConverged
                 : Marquardt                                       ? nlsNoDescent
                                                                   : nlsNoImprovement;
      return;
    }
    // A change within the rounding of the sums is as small as the data let it be.
    const double Change = std::fabs(SSEOld - S.SSE) <= Noise ? 0 : nlinRelChange(SSEOld, S.SSE);
    Settled = (Trials == 0 && Change <= Precision) || Change == 0;
  }
  if (R.Iterations == MaxIter && MaxIter > 0) R.Status = nlsIterLimit;
}

void TqxNLinFit::Dud(TqxNLinFitResult& R, TState& S, double Precision, int MaxIter) {
  const int p = static_cast<int>(S.Theta.size());
  // Auxiliary points: parameter vectors, fitted values and SSE, worst first.
  struct TPoint {
    std::vector<double> Theta, Fitted;
    double SSE;
  };
  std::vector<TPoint> Pts;
  // The auxiliary set around the current point, ordered by decreasing SSE: each parameter in turn
  // moved by 1 % of its size (to 0.01 from 0) at the start. A restart moves each parameter by as
  // much as the last step that got on moved it (at least 1E-8 of its size, at most 1 %): a secant
  // set much wider than the distance still to go describes the model's curvature, not the way to
  // the minimum. The state is left at the current point.
  std::vector<double> LastMove(p, 0.0);
  auto Surround = [&](bool Restart) -> bool {
    const TState Center = S;
    Pts.clear();
    for (int s = 0; s < p; ++s) {
      const double t = Center.Theta[s];
      double h = t == 0 ? 0.01 : 0.01 * t;
      if (Restart && t != 0)
        h = std::copysign(std::clamp(std::fabs(LastMove[s]), 1E-8 * std::fabs(t), 0.01 * std::fabs(t)), t);
      S.Theta = Center.Theta;
      S.Theta[s] = t + h;
      if (!Evaluate(S)) {
        S = Center;
        return false;
      }
      Pts.push_back({S.Theta, S.Fitted, S.SSE});
    }
    std::stable_sort(Pts.begin(), Pts.end(), [](const TPoint& a, const TPoint& b) { return a.SSE > b.SSE; });
    S = Center;
    return true;
  };
  if (!Surround(false)) {
    R.Status = nlsNotFinite;
    return;
  }
  double Eps = 0;
  AddStep(R, nlinPasso(0, 0), S, &Eps);
  double c = 1;
  // Set when the auxiliary set was rebuilt and no secant step has made progress since.
  bool Restarted = false;
  double LastStep = std::numeric_limits<double>::max();   // the last step that moved on
  std::vector<std::vector<double>> W(p);
  std::vector<double> Alpha, Delta(p);
  for (int j = 1; j <= MaxIter && c > Precision; ++j) {
    const std::vector<double> Saved = S.Theta, SavedFitted = S.Fitted, SavedResid = S.Resid;
    const double SSEOld = S.SSE;
    const double Noise = nlinNoise(S.Y, S.Fitted, S.Resid);
    for (int s = 0; s < p; ++s) {
      W[s].resize(S.n);
      for (int i = 0; i < S.n; ++i) W[s][i] = Pts[s].Fitted[i] - S.Fitted[i];
    }
    // Auxiliary points that have drawn into a line with the others give a skipped pivot: that
    // point takes no part in the step (its coefficient stays 0), so the step spans fewer
    // directions than there are parameters.
    const bool Degenerate = nlinStep(nlinCrossProducts(W, S.Resid), p, {}, Alpha) >= 0;
    c = 0;
    for (int s = 0; s < p; ++s) {
      double d = 0;
      for (int t = 0; t < p; ++t) d += (Pts[t].Theta[s] - Saved[s]) * Alpha[t];
      Delta[s] = d;
      c = std::max(c, std::fabs(d));
    }
    R.Iterations = j;
    bool Ok = false;
    int Halvings = 0;
    for (int k = 0; k <= 10; ++k) {
      if (k > 0)
        for (double& d : Delta) d /= 2;
      for (int s = 0; s < p; ++s) S.Theta[s] = Saved[s] + Delta[s];
      Ok = Evaluate(S);
      if (!Ok) S.SSE = MissValue;
      AddStep(R, nlinPasso(j, k), S, &c);
      Halvings = k;
      if (Ok && S.SSE <= SSEOld) break;
    }
    if (!Ok || S.SSE > SSEOld) {
      S.Theta = Saved;
      S.Fitted = SavedFitted;
      S.Resid = SavedResid;
      S.SSE = SSEOld;
      Ok = false;
    }
    // The parameter criterion counts only for a step that spans every parameter. A step moves on
    // when it lowers the sums by more than their rounding, or when, near the minimum where the
    // sums no longer change, the whole secant step was taken and it is shorter than the last one;
    // any other step has stalled: the secant set no longer describes the model around the point.
    // Right after a restart only a lower sum counts.
    if (Ok && c <= Precision && !Degenerate) break;
    const bool Moved = Ok && (SSEOld - S.SSE > Noise || (!Restarted && Halvings == 0 && c < LastStep));
    LastStep = Moved ? c : LastStep;
    c = 1;
    if (Moved) {
      Restarted = false;
      for (int s = 0; s < p; ++s) LastMove[s] = S.Theta[s] - Saved[s];
      Pts.erase(Pts.begin());
      Pts.push_back({Saved, SavedFitted, SSEOld});
      continue;
    }
    // A stall: the auxiliary set is built afresh around the best point; a second stall in a row
    // means the method cannot get on from here.
    if (Restarted) {
      R.Status = nlsStalled;
      return;
    }
    if (!Surround(true)) {
      R.Status = nlsNotFinite;
      return;
    }
    Restarted = true;
  }
  if (R.Iterations == MaxIter && MaxIter > 0 && R.Status == nlsConverged) R.Status = nlsIterLimit;
}

void TqxNLinFit::WriteCovariance(TqxNLinFitResult& R, TState& S) {
  const int p = static_cast<int>(S.Theta.size());
  R.StdErrors.assign(p, MissValue);
  R.Lower.assign(p, MissValue);
  R.Upper.assign(p, MissValue);
  R.Covariance.clear();
  const int df = S.n - p;
  std::vector<std::vector<double>> D;
  if (df <= 0 || !nlinGood(S.SSE) || !Derivatives(S, D)) return;
  std::vector<double> A = nlinCrossProducts(D, S.Resid);
  const int m = p + 1;
  for (int r = 0; r < p; ++r) S.DMax[r] = std::max(S.DMax[r], A[r * m + r]);
  const int Skipped = nlinSweep(A, m, p, &S.DMax);
  if (Skipped >= 0) {
    if (R.Status == nlsConverged || R.Status == nlsIterLimit || R.Status == nlsNoImprovement) {
      R.Status = nlsSingular;
      R.SingularParam = Skipped;
    }
    return;
  }
  const double s2 = S.SSE / df;
  R.Covariance.assign(static_cast<std::size_t>(p) * p, 0.0);
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j) R.Covariance[i * p + j] = -A[i * m + j] * s2;
  std::uint16_t FStatus = 0;
  const double f = FDistQuantile(0.05, 1, df, 1E-10, TqxTail::Upper, FStatus);
  for (int r = 0; r < p; ++r) {
    const double v = R.Covariance[r * p + r];
    if (!(v >= 0)) continue;
    R.StdErrors[r] = std::sqrt(v);
    const double h = std::sqrt(v * f);
    R.Lower[r] = S.Theta[r] - h;
    R.Upper[r] = S.Theta[r] + h;
  }
}

TqxNLinFitResult TqxNLinFit::Fit(const std::vector<double>& X, const std::vector<double>& Y,
                                 const std::vector<double>& Initial, double Precision, int MaxIterations) {
  if (Initial.size() != FParamNames.size() || X.size() != Y.size())
    throw Exception("Número de valores iniciais ou de observações incompatível com o modelo");
  TqxNLinFitResult R;
  TState S;
  S.X = X;
  S.Y = Y;
  S.n = static_cast<int>(Y.size());
  S.Theta = Initial;
  S.DMax.assign(Initial.size(), 0.0);
  R.N = S.n;
  long double Sum = 0;
  for (double y : Y) Sum += static_cast<long double>(y) * y;
  R.SumY2 = static_cast<double>(Sum);
  TqxDFVec* XV = FModel->GetTabVar()->VarByIndex(FXIndex).AsVector();
  XV->SetLen(S.n);
  std::copy(X.begin(), X.end(), XV->Data());

  switch (FMethod) {
    case TqxNLinMethod::GaussNewton: R.StepColumns = {"SQRes"}; break;
    case TqxNLinMethod::Hartley: R.StepColumns = {"SQRes"}; break;
    case TqxNLinMethod::Marquardt: R.StepColumns = {"Lambda", "SQRes"}; break;
    case TqxNLinMethod::DUD: R.StepColumns = {"EPS", "SQRes"}; break;
  }
  R.StepColumns.insert(R.StepColumns.end(), FParamNames.begin(), FParamNames.end());

  if (!Evaluate(S)) {
    R.Status = nlsNotFinite;
    R.Estimates = Initial;
    R.SSE = MissValue;
    R.StdErrors.assign(Initial.size(), MissValue);
    R.Lower = R.Upper = R.StdErrors;
    return R;
  }
  switch (FMethod) {
    case TqxNLinMethod::GaussNewton: GaussNewton(R, S, Precision, MaxIterations); break;
    case TqxNLinMethod::Hartley: HartleyOrMarquardt(R, S, Precision, MaxIterations, false); break;
    case TqxNLinMethod::Marquardt: HartleyOrMarquardt(R, S, Precision, MaxIterations, true); break;
    case TqxNLinMethod::DUD: Dud(R, S, Precision, MaxIterations); break;
  }
  // The state always holds the last good point here.
  R.Estimates = S.Theta;
  R.SSE = S.SSE;
  R.Fitted = S.Fitted;
  R.Residuals = S.Resid;
  R.Converged = R.Status == nlsConverged;
  WriteCovariance(R, S);
  return R;
}
