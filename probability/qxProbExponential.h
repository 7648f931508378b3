#pragma once
// The exponential distribution with rate Lambda, the two-parameter exponential with threshold
// Theta and the continuous uniform distribution on [Lower, Upper]: closed-form functions,
// moment and maximum-likelihood estimates, and (exponential kinds) goodness-of-fit tests
// refined for estimated parameters. Setters raise RaiseProbError code 2 for an invalid value and
// keep the old one.
#include <cstdint>
#include <memory>
#include <span>

#include "qxProbCont.h"

// Exponential of rate Lambda; generator TqxExponential. SetParams: (Lambda).
class TqxProbExponential : public TqxProbCont {
public:
  TqxProbExponential();
  explicit TqxProbExponential(double Lambda);
  double GetLambda() const noexcept { return Lambda; }
  void SetLambda(double Value);                                     // > 0

  double RandomValue() override;                                    // the generator's next value
  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // x < 0 raises code 1
  // "Expo": Lambda, Media, Variancia, D_Padrao, Assimetria 2, Curtose 6 (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // λ = 1/x̄ of the non-missing values: (λ, n), or set with Update (empty); x̄ ≤ 0 or no value
  // gives empty, nothing set. Always EstimateCov "Exp1_Cov" = s²/n; Iterations becomes empty.
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // Message "Período de Retorno: ainda não implementado".
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // (1/x̄), always returned; with Update also set.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // One grid of λ: rows "Lambda" and "LogV" = m·ln λ − λ·Σx over the non-missing values.
  std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids) override;
  double Quantile(double P) override;                               // P inside (0, 1)
  double Density(double X) override;                                // 0 for x < 0
  // Adjusted (D − 0.2/n)·(√n + 0.26 + 0.5/√n) with "p" MissValue (the Kolmogorov tail does not
  // hold for estimated parameters); critical values with the row "Par_Est".
  std::unique_ptr<TqxGeneral> KolmogorovSmirnovTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) override;
  // Adjusted A²·(1 + 0.66/n); critical values with the row "Par_Est".
  std::unique_ptr<TqxGeneral> AndersonDarlingTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) override;

protected:
  explicit TqxProbExponential(std::unique_ptr<TqxRanDist> Generator);
  double Lambda = 0;
};

// Theta + an exponential of rate Lambda; generator TqxExponential2. SetParams: (Theta, Lambda).
class TqxProbExponential2 : public TqxProbExponential {
public:
  TqxProbExponential2();
  double GetTheta() const noexcept { return Theta; }
  void SetTheta(double Value);                                      // ≥ 0

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // the exponential's at x − θ
  // "Expo", "Medidas Descritivas (2 parâmetros)": Teta, Lambda, Media, Variancia, D_Padrao, 2, 6.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // θ = min, λ = 1/(x̄ − θ) over the non-missing values: (θ, λ, n), or set with Update (empty).
  // No value or x̄ ≤ 0: empty with ErrCode 0; no spread or θ < 0: ErrCode 1, empty, nothing set.
  // EstimateCov "Exp2_Cov".
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;  // the message
  // (θ, λ) = (min, 1/(x̄ − min)) of the non-missing values, always returned; with Update also
  // set (values outside the setters' ranges raise code 2 before anything is set).
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // Rows: the θ of Grids[0]; columns: the λ of Grids[1]; n·ln λ − λ·Σ(x − θ) over the
  // non-missing values, MissValue where θ lies above the minimum (the likelihood is 0) or λ ≤ 0.
  std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids) override;
  void TransformLimits(double& A, double& B) override;              // A/λ + θ, B/λ + θ
  double Quantile(double P) override;                               // the exponential's + θ
  double Density(double X) override;                                // the exponential's at x − θ

private:
  void SetBoth(double T, double L);  // checks both first
  double Theta = 0;
};

// Uniform on [Lower, Upper]; generator TqxUniform (its bounds written directly).
// SetParams: (Lower, Upper).
class TqxProbUniform : public TqxProbCont {
public:
  TqxProbUniform();
  TqxProbUniform(double Lower, double Upper);
  double GetLower() const noexcept { return Lower; }
  double GetUpper() const noexcept { return Upper; }
  double GetRange() const noexcept { return Range; }
  // No check (set it before Upper); Range follows.
  void SetLower(double Value);
  void SetUpper(double Value);                                      // > Lower

  double RandomValue() override;                                    // the generator's next value
  void SetParams(std::span<const double> Values) override;
  // x outside [Lower, Upper] raises code 2; so does any x while Upper ≤ Lower.
  double Probability(double X) override;
  // "Unif": Alfa, Beta, Media, Variancia, D_Padrao, Assimetria 0, Curtose −1.2 (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // (min, max) of the non-missing values, or set with Update (empty; equal values raise code 2
  // before anything is set). No value: ErrCode 1, empty.
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;  // the message
  // x̄ ∓ √3·s, always returned (n ≤ 1: empty); with Update also set.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // p·Range + Lower for p in [0, 1], whatever UpperTail.
  double Quantile(double P) override;
  double Density(double X) override;                                // 1/Range for every x

private:
  void CheckRange();  // code 2 while Upper ≤ Lower
  void SetBoth(double L, double U);
  double Lower = 0;
  double Upper = 0;
  double Range = 0;
};
