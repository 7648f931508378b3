#pragma once
// The normal family of distribution objects: standard normal, half-normal, normal, log-normal and
// three-parameter log-normal, each built on the one before. Φ and Φ⁻¹ below are the standard
// normal tail and quantile routines, taken with the object's UpperTail flag (and, for the
// quantile, its Tolerance). Setters raise RaiseProbError code 2 for an invalid value and keep the
// old one; quantiles raise code 0 for P outside (0, 1).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "qxProbCont.h"

// Standard normal; generator TqxNormal01. Has no parameters (SetParams is abstract).
class TqxProbStdNormal : public TqxProbCont {
public:
  TqxProbStdNormal();
  double GetDensityFactor() const noexcept { return DensityFactor; }

  double RandomValue() override;                                    // the generator's next value
  double Probability(double X) override;                            // Φ(x)
  // "Nor", "Medidas Descritivas: Padrão": 0, 1, 1, 0, 0.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  double Quantile(double P) override;                               // Φ⁻¹(p)
  double Density(double X) override;                                // DensityFactor·exp(−x²/2)

protected:
  explicit TqxProbStdNormal(std::unique_ptr<TqxRanDist> Generator);
  double Phi(double X) const;        // Φ with UpperTail
  double PhiInv(double P) const;     // Φ⁻¹ with UpperTail and Tolerance (P inside (0, 1))
  void CheckProbability(double P);   // code 0 unless 0 < P < 1
  double DensityFactor;              // 1/√(2π) here; set by each family
};

// Half-normal of scale 1/Theta: X = |Z|/Theta; generator TqxHalfNormal. SetParams: (Theta).
class TqxProbHalfNormal : public TqxProbStdNormal {
public:
  TqxProbHalfNormal();
  double GetTheta() const noexcept { return Theta; }
  void SetTheta(double Value);                                      // > 0

  void SetParams(std::span<const double> Values) override;
  // 2Φ(θx) − 1 (the complement with UpperTail), whatever the sign of x.
  double Probability(double X) override;
  // "SemiNor": Lambda, Media, Variancia, D_Padrao, Assimetria, Curtose (excess), the last two
  // those of the half-normal shape.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // Over the positive non-missing values: (√(m/Σx²), m), also with Update; m = 0 gives empty.
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // Message "Período de Retorno: ainda não implementado".
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // (1/(√(π/2)·x̄), m); with Update the estimate is set and the result is empty.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // One grid of θ: rows θ and m·ln θ + (m/2)·ln(2/π) − θ²·Σx²/2.
  std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids) override;
  double Quantile(double P) override;                               // Φ⁻¹((1 + p)/2)/θ
  double Density(double X) override;                                // θ·√(2/π)·exp(−(θx)²/2), every x

private:
  double Theta = 0;
};

// Normal (Mean, StdDev); generator TqxNormal. SetParams: (Mean, StdDev).
class TqxProbNormal : public TqxProbStdNormal {
public:
  TqxProbNormal();
  TqxProbNormal(double Mean, double StdDev);                         // sets StdDev, then Mean
  double GetMean() const noexcept { return Mean; }
  double GetStdDev() const noexcept { return StdDev; }
  void SetMean(double Value);
  void SetStdDev(double Value);                                     // > 0; DensityFactor too

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // Φ((x − μ)/σ)
  // "Norm": Mi, Sigma, Media, Variancia, D_Padrao, Assimetria 0, Curtose 0.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // x̄ and s (divisor n − 1) of the non-missing values: (x̄, s, n), or set with Update (empty
  // result); n ≤ 1 gives empty with nothing changed. EstimateCov "Nor_Cov": s²/n, 2s⁴/n.
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // z·σ + μ with standard error √(1 + z²/2)·σ/√n, n the length of Data.
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // (x̄, s), always returned; with Update also set (s = 0 raises code 2, nothing set).
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // Rows: the points of Grids[0]; columns: those of Grids[1]; cell (i, j) at
  // μ = Grids[1].first + (i − 1)·step and σ = Grids[0].first + (j − 1)·step.
  std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids) override;
  // Normal log-likelihood over all elements of Data.
  double LogLikelihood(const TqxVec& Data) override;
  double Quantile(double P) override;                               // Φ⁻¹(p)·σ + μ
  double Density(double X) override;
  // Adjusted D·(√n − 0.01 + 0.85/√n) with "p" MissValue (no p-value is known for estimated
  // parameters); critical values with the row "Par_Est".
  std::unique_ptr<TqxGeneral> KolmogorovSmirnovTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) override;
  // Adjusted A²·(1 + 4/n − 25/n²); critical values with the row "Par_Est".
  std::unique_ptr<TqxGeneral> AndersonDarlingTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) override;

protected:
  explicit TqxProbNormal(std::unique_ptr<TqxRanDist> Generator);
  // Validates both before setting either, so a failure changes nothing.
  void SetMeanAndStdDev(double NewMean, double NewStdDev);
  double StdDev = 0;
  double Mean = 0;
};

// Log-normal: Mean and StdDev are those of ln X; generator TqxLogNormal.
class TqxProbLogNormal : public TqxProbNormal {
public:
  TqxProbLogNormal();
  TqxProbLogNormal(double Mean, double StdDev);                      // sets StdDev, then Mean

  // 0 for x ≤ 0; the lower tail whatever UpperTail (complementary error function, about 1e-7).
  double Probability(double X) override;
  // "LNor": Lambda, Alfa, Media, Variancia, D_Padrao, Assimetria, Curtose (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // Over the positive non-missing values, ȳ and s² of ln x: (ȳ, s², m) or set with Update;
  // fewer than two values give empty. EstimateCov "LN_Cov": s²/m, 2s²/m.
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // exp(z·σ + μ) with standard error √(x_T²·(z²/2 + 1))·σ/√n.
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // From x̄ and s² of the raw data: (μ, σ², n), also with Update (then set); n ≤ 1 gives empty.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // As the normal's on ln x; an element ≤ 0 raises EMathError.
  std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids) override;
  double Quantile(double P) override;                               // exp of the normal quantile
  double Density(double X) override;                                // 0 for x ≤ 0

protected:
  explicit TqxProbLogNormal(std::unique_ptr<TqxRanDist> Generator);
  // The log-normal's moments, the mean moved by Shift.
  TqxMoments LogNormalMoments(double Shift) const;
};

// Three-parameter log-normal: ln(X − Theta) is normal (Mean, StdDev); generator TqxLogNormal3.
// SetParams: (Theta, Mean, StdDev).
class TqxProbLogNormal3 : public TqxProbLogNormal {
public:
  TqxProbLogNormal3();
  double GetTheta() const noexcept { return Theta; }
  void SetTheta(double Value);                                      // ≥ 0

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // the log-normal's at x − θ
  // "LNor", "Medidas Descritivas: (3 parâmetros)": Teta, then the log-normal's, Media + θ.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // Newton iteration on the threshold over all elements, from 0.8·min (below the minimum when it
  // is not positive); Iterations "IT_LNorm3". ErrCode 1, empty result and nothing set when the
  // iteration does not converge within MaxIter steps, reaches the minimum, or ends with θ < 0 or
  // no spread; also for fewer than three values. (θ, ȳ, s, n), or set with Update (empty).
  // EstimateCov "LN3_Cov" over Teta, Lambda, Alfa (the variance).
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // Rows "Prob_Acum", Data's name and "Err_Padr", the errors from EstimateCov (MissValue without it).
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // From n, x̄, s and the skewness g (n ≤ 3 or no skewness: empty): (θ, μ, σ, n), also with
  // Update (then set). A sample whose moments give no positive scale raises EMathError.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // Empty, without a message.
  std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids) override;
  // Rows "Teta" and "LogV" over θ = First, First + Step, ...; a θ at or above an element gives
  // MissValue; a grid that cannot be formed gives empty.
  std::unique_ptr<TqxGeneral> PartialLogLikelihood(const TqxVec& Data, double First, double Last,
                                                   double Step) override;
  double Quantile(double P) override;                               // the log-normal's + θ
  double Density(double X) override;                                // the log-normal's at x − θ

private:
  double Theta = 0;
};
