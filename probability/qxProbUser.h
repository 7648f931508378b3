#pragma once
// Distributions defined by the user: a continuous one by a density expression in x over an
// interval (TqxProbUCont), a discrete one by a matrix of values and probabilities (TqxProbUDisc),
// and the moments table of a discrete distribution given as two vectors.
//
// Neither has a variate generator nor parameters: RandomValue, SetParams, LogLikelihood, the
// continuous Quantile and the discrete ProbVector and ProbTable raise EAbstractError. UpperTail
// is not applied by either.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxProbCont.h"
#include "qxProbDisc.h"

class TAvaliator;
class TqxMatrix;
class TqxMISimpson;

// Density f given as an expression in x on [Lower, Upper], integrated by Simpson's rule.
class TqxProbUCont : public TqxProbCont {
public:
  // Compiles the expression (the evaluator's coded errors pass on) and checks that it integrates
  // to 1 within 1e-6 over [Lower, Upper], else RaiseUserDistError(2, integral). An integrand
  // without a value somewhere raises EMathError "integrando indefinido".
  TqxProbUCont(std::string_view Expression, double Lower, double Upper);
  ~TqxProbUCont() override;

  const std::string& GetExpression() const noexcept { return Expression; }
  double GetLower() const noexcept { return Lower; }
  double GetUpper() const noexcept { return Upper; }

  // Integrates over [A, B] from now on; needs Lower ≤ A < B ≤ Upper, else code 1 with A when
  // A < Lower, otherwise with B.
  void SetLimits(double A, double B);
  // ∫ f over [A, B] (SetLimits, then the integral).
  double IntervalProb(double A, double B);
  // ∫ f over [Lower, X]; X ≤ Lower or X > Upper raises code 1.
  double Probability(double X) override;
  // f(X); X outside [Lower, Upper] raises code 1. A point where f has no value gives MissValue.
  double Density(double X) override;
  // N densities (no support test) at X[1..N]; when X is empty it is made here as X[1] = Start,
  // X[i + 1] = X[i] + (End − Start)/N and handed over. Empty result for N < 1.
  std::unique_ptr<TqxDFVec> DensityValues(int N, std::unique_ptr<TqxDFVec>& X, double Start, double End);
  // Row "Valores" of "DCont" ("Medidas Descritivas: " + the expression): Media, Variancia,
  // D_Padrao, Assimetria, Curtose (not excess), from the integrals of x^k·f over the support.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  TqxMoments MeasureMoments() override;   // the kurtosis itself, not its excess

  // Sets ErrorFlag and raises ERangeError: code 0 "Valor de probabilidade fora da amplitude
  // (0, 1)", 1 "Valor da variável fora da amplitude permitida", 2 "Esta não é uma distribuição
  // de probabilidade válida." (another code: empty text), then, unless Value is MissValue,
  // "\r\rValor = " and Value with 12 significant digits.
  [[noreturn]] void RaiseUserDistError(std::uint16_t Code, double Value);

private:
  // Mean, variance, standard deviation, skewness and kurtosis (not excess) of the density.
  std::vector<double> Measures() const;
  double EvaluateDensity(double X);
  std::unique_ptr<TqxMISimpson> Integral;
  std::unique_ptr<TAvaliator> Evaluator;
  std::string Expression;
  double Lower = 0;
  double Upper = 0;
  int XIndex = 0;  // position of "x" in the evaluator's table
};

// Discrete distribution from a matrix: row 1 the values (ascending), row 2 their probabilities.
class TqxProbUDisc : public TqxProbDisc {
public:
  // Copies M and appends the row "ProbAcum" of cumulative probabilities. Raises Exception
  // "Matriz não possui o número correto de linhas (2)" for fewer than 2 rows, "Distribuição de
  // probabilidade inválida\r(Valor fora do intervalo [0,1])" for a probability outside [0, 1],
  // "Distribuição de probabilidade inválida\r(Soma das probabilidades diferente de 1)" unless
  // they sum to 1 within 1e-11.
  explicit TqxProbUDisc(const TqxMatrix& M);
  ~TqxProbUDisc() override;

  const TqxGeneral& GetData() const noexcept { return *Data; }

  // The probability listed for X in row 1, 0 when X is not among the values.
  double Probability(double X) override;
  // The cumulative probability listed for X, 0 when X is not among the values.
  double CumProb(double X) const;
  // Row "Valores" of "DDisc" ("Medidas Descritivas: " + the matrix's name): Media, Variancia,
  // D_Padrao, Assimetria, Curtose (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;

private:
  // Mean, variance, standard deviation, skewness and excess kurtosis of the table.
  std::vector<double> Measures() const;
  std::unique_ptr<TqxGeneral> Data;
};

// (n + 1) × 8 table of the discrete distribution X with probabilities P: per value x, p, the
// cumulative probability, x·p and p·d, p·d², p·d³, p·d⁴ (d = x − mean); row n + 1 the sums of
// columns 2 and 4 to 8. ERangeError "Distribuição mal definida" when the lengths differ or the
// probabilities do not sum to 1 within 1e-11.
std::unique_ptr<TqxGeneral> DiscreteMomentsTable(const TqxVec& X, const TqxVec& P);
