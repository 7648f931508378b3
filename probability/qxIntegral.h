#pragma once
// Numerical integration of an expression in the variable x over a finite interval: the refined
// trapezoid rule (TqxMIQtrapezio), Simpson's rule built from the trapezoid refinements
// (TqxMISimpson) and Romberg extrapolation of order 5 (TqxMIRomberg).
//
// The integrand is evaluated by an owned expression evaluator whose own variable table holds the
// numeric variable "x". An evaluation that gives no number raises the evaluator's result error;
// one that gives MissValue or a value that is not finite (1/x at 0, LN(0)) raises EMathError
// "integrando indefinido" at once. The rules stop at a relative change below 1e-10 and report no
// lack of convergence: an integral that is exactly 0 runs every step.
//
// Every integral that is a double is computed, however near the double's limit its estimates and
// sums come: a run keeps its estimates divided by a power of two (exactly, so the steps and the
// result are those of the unscaled rule) once they grow large, and sums in extended precision. An
// integral beyond the double's range raises EMathError IntegralOverflow.
//
// Not re-entrant: one integration at a time per object.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class TAvaliator;

inline constexpr const char* IntegralOverflow = "Estouro de ponto flutuante: a integral passa do maior valor representável";

class TqxIntegral {
public:
  virtual ~TqxIntegral();
  TqxIntegral(const TqxIntegral&) = delete;
  TqxIntegral& operator=(const TqxIntegral&) = delete;

  // Compiles Text (the evaluator's coded errors pass on) and stores it.
  void SetExpression(std::string_view Text);
  // The limits, stored without any test (Lower above Upper integrates backwards).
  void SetLower(double A) noexcept { Lower = A; }
  void SetUpper(double B) noexcept { Upper = B; }
  double GetLower() const noexcept { return Lower; }
  double GetUpper() const noexcept { return Upper; }
  const std::string& GetExpression() const noexcept { return Expression; }

  // The integral of the expression over [Lower, Upper].
  virtual double Integrate() = 0;

  // Refinement steps and integrand evaluations of the last Integrate.
  int GetSteps() const noexcept { return Steps; }
  std::int64_t GetEvaluations() const noexcept { return Evaluations; }

  // Neville's scheme: the polynomial through the points (X[i], Y[i]) evaluated at x, giving y
  // and the last correction dy as an error estimate. Coinciding abscissae raise Exception
  // "Erro na rotina de interpolacao polinomial". X and Y have the same length, at least 1.
  static void PolynomialExtrapolation(std::span<const double> X, std::span<const double> Y, double x, double& y,
                                      double& dy);

protected:
  // Stores the limits, makes the evaluator with "x" = 0 in its own table and compiles Text.
  TqxIntegral(std::string_view Text, double ALower, double AUpper);
  // Starts a run: step 1 comes next, at scale 0.
  void BeginRun();
  // The k-th refinement of the extended trapezoid rule (k = 1, 2, .. in order within a run),
  // times 2^-Scale. When the refinement grows too large for the rules' arithmetic, the run's scale
  // grows and Kept (the estimates the caller holds at the run's scale) are rescaled with it.
  double TrapezoidStep(int k, std::span<double> Kept = {});
  // V, held at the run's scale, as the value it stands for; IntegralOverflow beyond a double.
  double Unscaled(double V) const;
  // The integrand at T.
  double F(double T);

private:
  std::unique_ptr<TAvaliator> Evaluator;
  double Lower = 0;
  double Upper = 0;
  std::string Expression;
  int XIndex = 0;            // position of "x" in the evaluator's table
  double Trapezoid = 0;      // the previous refinement's value, times 2^-Scale
  int Scale = 0;             // the binary exponent the run's estimates are divided by
  std::int32_t NewPoints = 100;
  int Steps = 0;
  std::int64_t Evaluations = 0;
};

// Refined trapezoid rule, at most 10 steps.
class TqxMIQtrapezio : public TqxIntegral {
public:
  TqxMIQtrapezio(std::string_view Text, double ALower, double AUpper) : TqxIntegral(Text, ALower, AUpper) {}
  double Integrate() override;
};

// Simpson's rule from successive trapezoid refinements, at most 20 steps.
class TqxMISimpson : public TqxIntegral {
public:
  TqxMISimpson(std::string_view Text, double ALower, double AUpper) : TqxIntegral(Text, ALower, AUpper) {}
  double Integrate() override;
};

// Romberg extrapolation to step 0 of the last five trapezoid refinements, at most 20 steps.
class TqxMIRomberg : public TqxIntegral {
public:
  TqxMIRomberg(std::string_view Text, double ALower, double AUpper) : TqxIntegral(Text, ALower, AUpper) {}
  double Integrate() override;
};
