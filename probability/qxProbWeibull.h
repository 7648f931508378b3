#pragma once
// The Weibull family of distribution objects: shape Alpha with unit scale, the two-parameter
// Weibull with scale Lambda (maximum likelihood with covariances, return periods for minima,
// goodness-of-fit critical values for estimated parameters) and the three-parameter Weibull
// with location Theta (maximum likelihood by a search for the location). g_k below is
// Γ(1 + k/Alpha). Setters raise RaiseProbError code 2 for an invalid value and keep the old one;
// Probability raises code 1 for a standardized value at or below 0.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "qxProbCont.h"

// Weibull of shape Alpha and unit scale; generator TqxStdWeibull. SetParams: (Alpha).
class TqxProbStdWeibull : public TqxProbCont {
public:
  TqxProbStdWeibull();
  explicit TqxProbStdWeibull(double Alpha);
  double GetAlpha() const noexcept { return Alpha; }
  void SetAlpha(double Value);                                      // > 0

  double RandomValue() override;                                    // the generator's next value
  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // 1 − exp(−x^α)
  // "Weibull": Alfa, Media, Variancia, D_Padrao, Assimetria, Curtose (the kurtosis itself).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // The kurtosis itself (not its excess), as the table has always shown it.
  TqxMoments MeasureMoments() override;
  double Quantile(double P) override;                               // P inside (0, 1)
  double Density(double X) override;                                // 0 for x ≤ 0

protected:
  explicit TqxProbStdWeibull(std::unique_ptr<TqxRanDist> Generator);
  // Mean, variance, standard deviation, skewness and kurtosis of the unit-scale shape, the mean
  // and spread scaled by Scale and the mean moved by Shift.
  std::vector<double> ShapeMeasures(double Scale, double Shift) const;
  double DensityFactor = 0;  // a copy of Alpha
  double Alpha = 0;
};

// Weibull of scale Lambda and shape Alpha; generator TqxWeibull. SetParams: (Lambda, Alpha).
class TqxProbWeibull : public TqxProbStdWeibull {
public:
  TqxProbWeibull();
  TqxProbWeibull(double Lambda, double Alpha);                       // sets Lambda, then Alpha
  double GetLambda() const noexcept { return Lambda; }
  void SetLambda(double Value);                                     // > 0

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // the standard's at x/λ
  // "Weibull", "Medidas Descritivas (2 parâmetros)": Lambda, Alfa, then the moments.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments MeasureMoments() override;
  // Newton steps on the shape's profile equation over the non-missing values (at most 26
  // updates, whatever MaxIter); Iterations "IT_Weib". Fewer than two values, a value ≤ 0, no
  // spread or no convergence: ErrCode 1, empty, nothing set. (λ, α, n), or set with Update
  // (empty). EstimateCov "Weib_Cov" over Lambda, Alfa.
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // For minima: the quantile λ·u^(1/α) with u = −ln(1 − 1/T) (left in "Prob_Acum") and its
  // standard error from EstimateCov (MissValue without it).
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  double Quantile(double P) override;                               // the standard's·λ
  double Density(double X) override;                                // the standard's at x/λ, over λ
  // √n·D with "p" MissValue (the Kolmogorov tail does not hold for estimated parameters);
  // critical values by sample size.
  std::unique_ptr<TqxGeneral> KolmogorovSmirnovTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) override;
  // Adjusted A²·(1 + 0.2/√n); critical values with the row "Par_Est".
  std::unique_ptr<TqxGeneral> AndersonDarlingTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) override;

protected:
  explicit TqxProbWeibull(std::unique_ptr<TqxRanDist> Generator);
  double Lambda = 0;
};

// Theta + a Weibull of scale Lambda and shape Alpha; generator TqxWeibull3.
// SetParams: (Theta, Lambda, Alpha), applied as Lambda, Alpha, Theta, so that its Lambda is the
// characteristic value θ + scale.
class TqxProbWeibull3 : public TqxProbWeibull {
public:
  TqxProbWeibull3();
  double GetTheta() const noexcept { return Theta; }
  // > 0 and below the stored Lambda, which it then reduces by the value given (a Lambda set
  // before Theta is read as the characteristic value).
  void SetTheta(double Value);

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // the two-parameter's at x − θ
  // "Weibull", "Medidas Descritivas (3 parâmetros)": Theta, Lambda, Alfa, then the moments.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments MeasureMoments() override;
  // Search for the location between the location and shape equations over the non-missing
  // values; Iterations "IT_Weib3". ErrCode 2 flags a skewness outside [−1.02, 2] (the estimate is
  // still made); ErrCode 1, empty and nothing set for fewer than three values, a minimum ≤ 0, an
  // inner Newton solution or the search not converging, or θ ≤ 0. (θ, θ + scale, α, n), or set
  // with Update (empty). EstimateCov "Weib3_Cov" over Teta, Lambda (the characteristic value),
  // Alfa: the inverse of the observed information.
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // For minima: "Prob_Acum" (1 − 1/T), the quantile θ + (λ − θ)·u^(1/α) with u = −ln(1 − 1/T)
  // and λ the characteristic value, and its standard error from EstimateCov.
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  double Quantile(double P) override;                               // the two-parameter's + θ
  double Density(double X) override;                                // the two-parameter's at x − θ

private:
  double Theta = 0;
};
