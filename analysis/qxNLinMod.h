#pragma once
// Nonlinear least squares y = f(x; theta) for a model written in the evaluator's language:
// Gauss-Newton, Hartley's step halving, Marquardt's damping (analytic derivatives typed by the
// user) and the derivative-free secant method DUD. Plain code without a user interface, so the
// fits run headless; the data-set analysis writes its tables from a TqxNLinFitResult.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAvaliator;
class TqxDataSet;

// Which iteration the fit runs.
enum class TqxNLinMethod : int { GaussNewton = 0, Hartley = 1, Marquardt = 2, DUD = 3 };

// Fit status: the cause the iterations ended.
inline constexpr int nlsConverged = 0;      // "Convergência alcançada com " + k + " iterações"
inline constexpr int nlsNoImprovement = 1;  // 10 sub-iterations without a better point
inline constexpr int nlsIterLimit = 2;      // the maximum number of iterations ran out
inline constexpr int nlsSingular = 3;       // a parameter cannot be estimated
inline constexpr int nlsNotFinite = 4;      // the model gave a non-finite or missing value
inline constexpr int nlsStalled = 5;        // DUD: no progress, also from a fresh auxiliary set
inline constexpr int nlsNoDescent = 6;      // Marquardt: no damping lowers the sums, short of a minimum

// One row of the iteration table: "Passo_" + j (Gauss-Newton) or "Passo_" + j + "_" + k, then
// [Lambda or EPS for Marquardt and DUD,] SQRes and the estimates.
struct TqxNLinStep {
  std::string Name;
  std::vector<double> Values;
};

struct TqxNLinFitResult {
  int Status = nlsConverged;
  bool Converged = false;              // the iterations met the precision (Status may then still
                                       // tell that the covariance could not be formed)
  int Iterations = 0;
  int SingularParam = -1;              // 0-based parameter of status 3
  int N = 0;                           // observations
  double SSE = 0;                      // residual sum of squares at the estimates
  double SumY2 = 0;                    // uncorrected total sum of squares
  std::vector<double> Estimates;
  std::vector<double> StdErrors;       // MissValue where the covariance cannot be formed
  std::vector<double> Lower, Upper;    // asymptotic 95 % limits (MissValue likewise)
  std::vector<double> Covariance;      // p x p, row-major, at the estimates; empty when singular
  std::vector<double> Fitted, Residuals;
  std::vector<std::string> StepColumns;  // column names of the iteration table
  std::vector<TqxNLinStep> Steps;
};

// The parts of a model text "Y ~ f(X; parameters)".
struct TqxNLinModelSpec {
  std::string Dependent;    // trimmed text before "~"
  std::string Expression;   // trimmed text after "~"
  std::string Independent;  // the one data column of the expression
};

// Splits and checks a model text against the parameter names and the columns of DataSet. Raises
// Exception with the message the user reads: "Definição do modelo é obrigatória",
// NLinEqualsInModelMessage (an "=" and no "~"), "Variável
// dependente não definida no modelo", "Variável dependente do tipo Fator", "Parâmetro " + name +
// " não utilizado no modelo", "Variável " + name + " não existe no conjunto de dados", "Existe
// mais de uma variável no modelo", "Variável independente igual à variável dependente", "A
// variável " + name + " não é do tipo numérica", "Ausência da variável independente no modelo".
// Names are compared ignoring ASCII letter case, as the evaluator upper-cases its texts.
TqxNLinModelSpec NLinCheckModel(std::string_view ModelText, const std::vector<std::string>& ParamNames,
                                const TqxDataSet& DataSet);

// The check of one row of the parameter grid before it is accepted: the message to show, empty
// when the row is sound. Names are compared ignoring letter case against the function names and
// the other rows (EditedRow, 0-based, is the row being edited; -1 when adding), since the
// evaluator upper-cases its texts: "exp" would collide with EXP, and two names equal but for
// case would make the system singular.
std::string NLinCheckParameter(std::string_view Name, std::string_view InitialValue, std::string_view Derivative,
                               bool UsesDerivatives, const std::vector<std::string>& GridNames, int EditedRow,
                               const TqxDataSet& DataSet);

// The refusal of a model written with "=" instead of "~".
inline constexpr const char* NLinEqualsInModelMessage =
    "Use ~ entre a variável dependente e a expressão (por exemplo y ~ a*exp(-b*x))";

// The parameter check's refusal of an empty derivative, and the text the user reads for it
// under a method that needs one (Gauss-Newton,
// Hartley, Marquardt): names the parameter and the method that needs none.
inline constexpr const char* NLinNoDerivativeMessage = "Erro: Derivada não definida.";
std::string NLinNoDerivativeText(std::string_view Param, TqxNLinMethod Method);

// The status text written under the tables.
std::string NLinStatusText(const TqxNLinFitResult& R, const std::vector<std::string>& ParamNames);

// The fit of one group. The model and derivative texts use "*" for the product (made "#", the
// element-wise product, as the model is computed over the whole x vector at once); XName names
// the independent variable inside them.
class TqxNLinFit {
public:
  // Compiles the model and (methods 0-2) one derivative per parameter. Failures raise Exception
  // "Problemas na avaliação do modelo <" + model + ">.\r" + message (or "... da derivada <...").
  TqxNLinFit(std::string_view Model, const std::vector<std::string>& Derivatives,
             const std::vector<std::string>& ParamNames, std::string_view XName, TqxNLinMethod Method);
  ~TqxNLinFit();
  TqxNLinFit(const TqxNLinFit&) = delete;
  TqxNLinFit& operator=(const TqxNLinFit&) = delete;

  // Fits y on x from Initial. Precision: Gauss-Newton stops when max |step| <= Precision, DUD
  // likewise on a secant step that spans every parameter; Hartley and Marquardt when the relative
  // change of the residual sum of squares is within it after a whole step (no halving, no growth
  // of the damping) and the Gauss-Newton step from the point reached changes no parameter by more
  // than Precision of its size (or promises no fall of the sums beyond their rounding). A
  // precision of 1 or more makes no iteration. A DUD step that no longer lowers the sums rebuilds
  // the auxiliary points around the best point; when that does not help either, the fit ends with
  // nlsStalled. Marquardt ends with nlsNoDescent when no damping lowers the sums short of such a
  // minimum, Hartley with nlsNoImprovement.
  TqxNLinFitResult Fit(const std::vector<double>& X, const std::vector<double>& Y,
                       const std::vector<double>& Initial, double Precision, int MaxIterations);

private:
  struct TState;
  bool Evaluate(TState& S);
  bool Derivatives(TState& S, std::vector<std::vector<double>>& D);
  void AddStep(TqxNLinFitResult& R, const std::string& Name, const TState& S, const double* First);
  void GaussNewton(TqxNLinFitResult& R, TState& S, double Precision, int MaxIter);
  void HartleyOrMarquardt(TqxNLinFitResult& R, TState& S, double Precision, int MaxIter, bool Marquardt);
  void Dud(TqxNLinFitResult& R, TState& S, double Precision, int MaxIter);
  void WriteCovariance(TqxNLinFitResult& R, TState& S);

  TqxNLinMethod FMethod;
  std::vector<std::string> FParamNames;
  std::string FXName;
  std::unique_ptr<TAvaliator> FModel;
  std::vector<std::unique_ptr<TAvaliator>> FDerivs;
  std::vector<int> FParamIndex;
  int FXIndex = -1;
};
