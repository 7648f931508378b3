#pragma once
// The gamma family of distribution objects: the one-parameter gamma (shape Alpha, unit scale),
// the two-parameter gamma (scale Lambda), the three-parameter gamma or Pearson type III
// (location Theta) and the log-Pearson type III, whose logarithm follows the three-parameter
// gamma. Setters raise RaiseProbError code 2 for an invalid value and keep the old one;
// Probability raises code 1 for a standardized value at or below 0.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "qxProbCont.h"

// Standard gamma of shape Alpha; generator TqxGamma1. SetParams: (Alpha).
class TqxProbGamma : public TqxProbCont {
public:
  TqxProbGamma();
  explicit TqxProbGamma(double Alpha);
  double GetAlpha() const noexcept { return Alpha; }
  double GetLnGammaAlpha() const noexcept { return LnGammaAlpha; }
  void SetAlpha(double Value);                                      // > 0

  double RandomValue() override;                                    // the generator's next value
  void SetParams(std::span<const double> Values) override;
  // The regularized incomplete gamma at x (upper with UpperTail); x ≤ 0 raises code 1.
  double Probability(double X) override;
  // "Gama", "Medidas Descritivas (1 parâmetro)": Formato, Media, Variancia, D_Padrao,
  // Assimetria, Curtose (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // Newton steps on ψ(α) = mean of ln x over the positive non-missing values, from their mean;
  // Iterations "IT_Gama1". Fewer than two values, or no convergence within MaxIter steps:
  // ErrCode 1, empty, nothing set. (α, m), or set with Update (empty).
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // Message "Período de Retorno: ainda não implementado".
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // (x̄) of the non-missing values, always returned; with Update also set.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // One grid of α: rows "Alfa" and "LogV" = −m·lnΓ(α) + (α − 1)·Σ ln x − Σx over the positive
  // non-missing values (the unit-scale likelihood, also for the two- and three-parameter kinds).
  std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids) override;
  // Lower chi-square percentage point of 2α at p, halved; UpperTail is not consulted;
  // p ≤ 2e-6 or p ≥ 0.999998 raises code 0.
  double Quantile(double P) override;
  double Density(double X) override;                                // 0 for x ≤ 0

protected:
  explicit TqxProbGamma(std::unique_ptr<TqxRanDist> Generator);
  double LnGammaAlpha = 0;
  double AlphaMinus1 = 0;
  double Alpha = 0;
};

// Gamma of shape Alpha and scale Lambda; generator TqxGamma2. SetParams: (Lambda, Alpha).
class TqxProbGamma2 : public TqxProbGamma {
public:
  TqxProbGamma2();
  double GetLambda() const noexcept { return Lambda; }
  void SetLambda(double Value);                                     // > 0

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // the gamma's at x/λ
  // "MD_Gama", "Medidas Descritivas (2 parâmetros)": Alfa, Lambda, Media, Variancia, D_Padrao,
  // Assimetria, Curtose (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // Fixed-point steps α′ = α·(ln α − ψ(α))/(ln x̄ − mean ln x) over the positive non-missing
  // values, from x̄²/s²; Iterations "IT_Gama2" (the first step is numbered 2). Fewer than two
  // values: empty with ErrCode 0; no spread or no convergence within MaxIter: ErrCode 1, empty,
  // nothing set. (x̄/α, α, m), or set with Update (empty).
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;  // the message
  // (s²/x̄, x̄²/s²) from x̄ and s² of the non-missing values, always returned (n ≤ 1: empty);
  // with Update also set.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  double Quantile(double P) override;                               // the gamma's·λ
  double Density(double X) override;                                // the gamma's at x/λ, over λ

protected:
  explicit TqxProbGamma2(std::unique_ptr<TqxRanDist> Generator);
  double Lambda = 0;
};

// Pearson type III: Theta + a gamma of scale Lambda and shape Alpha; generator TqxGamma3.
// SetParams: (Theta, Lambda, Alpha).
class TqxProbGamma3 : public TqxProbGamma2 {
public:
  TqxProbGamma3();
  double GetTheta() const noexcept { return Theta; }
  void SetTheta(double Value);

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // the two-parameter's at x − θ
  // "MD_Gama3", "Medidas Descritivas (3 parâmetros)": Teta, Lambda, Alfa, Media, Variancia,
  // D_Padrao, Assimetria, Curtose (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // Newton steps on the location over the non-missing values, from 0.99·min (below the minimum
  // when it is not positive); Iterations "Gam3_It". ErrCode 1, empty and nothing set for fewer
  // than three values, a location reaching an observation, or no convergence within MaxIter.
  // EstimateCov "Gam3_Cov" over Teta, Lambda, Alfa (MissValue entries for α ≤ 2).
  // (θ, λ, α, n), or set with Update (empty).
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // Wilson-Hilferty quantiles of the current parameters with standard errors from EstimateCov
  // (MissValue without it).
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // From n, x̄, s and the skewness g of the non-missing values: α = (2/g)², θ = x̄ − √α·s,
  // λ = s/√α; (θ, λ, α, n), also with Update (then set). Empty for n ≤ 3 or g ≤ 0 (a positive
  // scale cannot give a skewness of that sign).
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  double Quantile(double P) override;                               // the two-parameter's + θ
  double Density(double X) override;                                // the two-parameter's at x − θ

protected:
  explicit TqxProbGamma3(std::unique_ptr<TqxRanDist> Generator);
  // The Newton search on Values; nothing is set. False on failure (ErrCode already 1).
  bool FitLocation(const std::vector<double>& Values, std::unique_ptr<TqxGeneral>& Iterations,
                   std::int32_t& ErrCode, double Tolerance, std::int32_t MaxIter, double& T, double& L, double& A);
  // Wilson-Hilferty quantile and standard error at non-exceedance probability P.
  std::pair<double, double> WilsonHilferty(double P);
  // Sets Theta, Lambda and Alpha, checking all first so that a refused value changes nothing.
  void SetAll(double T, double L, double A);
  double Theta = 0;
};

// Log-Pearson type III: ln X follows the three-parameter gamma (Theta, Lambda, Alpha); generator
// TqxLPearson3. Its descriptive measures are those of ln X.
class TqxProbLogPearson3 : public TqxProbGamma3 {
public:
  TqxProbLogPearson3();

  double Probability(double X) override;                            // the gamma3's at ln x; x ≤ 0: code 1
  // The three-parameter gamma's on ln x of the non-missing values (all must be positive, else
  // ErrCode 1).
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // The gamma3's, each quantile q becoming Q = exp(q) and each standard error s Q·sinh(s).
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // Bobée's method on the raw moments of the non-missing values; a ratio B outside (3, 6] (or
  // moments without logarithms) shows "LogPearson3: Comportamento inadequado das estimativas"
  // and gives empty, nothing set. (θ, λ, α, n), or set with Update (empty).
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // Kite's frequency factor with the current parameters.
  void ReturnPeriodsMoments(const TqxVec& Data, TqxGeneral* Periods) override;
  double Quantile(double P) override;                               // exp of the gamma3's
  double Density(double X) override;                                // the gamma3's at ln x, over x; x ≤ 0: code 1
  // The moments of x = exp(y), where they exist (k·λ < 1 for the k-th); the printed measures
  // stay those of y.
  TqxMoments Moments() override;
  TqxMoments MeasureMoments() override;   // the three-parameter gamma's, of y
};
