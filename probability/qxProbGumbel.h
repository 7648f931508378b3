#pragma once
// The Gumbel (extreme-value type I) distribution objects for maxima: the standard Gumbel and the
// Gumbel with Location u and Scale s, F(x) = exp(−exp(−(x − u)/s)). The estimators and the
// maximum-likelihood return periods work with the rate α = 1/s, which their result vectors
// carry; the object always stores the scale.
#include <cstdint>
#include <memory>
#include <span>

#include "qxProbCont.h"

// Standard Gumbel; generator TqxStdGumbel. Has no parameters (SetParams is abstract).
class TqxProbStdGumbel : public TqxProbCont {
public:
  TqxProbStdGumbel();

  double RandomValue() override;                                    // the generator's next value
  double Probability(double X) override;                            // exp(−exp(−x))
  // "Gumbel", "Medidas Descritivas: Padrão": Media, Variancia, D_Padrao, Assimetria, Curtose.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  double Quantile(double P) override;                               // −ln(−ln p), P inside (0, 1)
  double Density(double X) override;

protected:
  explicit TqxProbStdGumbel(std::unique_ptr<TqxRanDist> Generator);
};

// Gumbel with Location ("Gama") and Scale ("Lambda"); generator TqxGumbel, which takes the rate.
// SetParams: (Location, Scale).
class TqxProbGumbel : public TqxProbStdGumbel {
public:
  TqxProbGumbel();
  double GetLocation() const noexcept { return Location; }
  double GetScale() const noexcept { return Scale; }
  void SetLocation(double Value);
  void SetScale(double Value);                                      // > 0

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // the standard's at (x − u)/s
  // "Gumbel", "Medidas Descritivas: (2 parâmetros)": Gama, Lambda, Media, Variancia, D_Padrao,
  // Assimetria, Curtose.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  // Newton steps on the rate's likelihood equation over the non-missing values, from
  // π/(sqrt(6)·s); Iterations "IT_Gumb". Fewer than two values: ErrCode 1; no convergence within
  // MaxIter steps: ErrCode 2; both empty with nothing set. A sample without spread raises code 2.
  // (u, α, n), or set with Update (Scale 1/α; empty). EstimateCov "Gumb_Cov" over Gama, Lambda
  // (the location and the rate).
  std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                        std::int32_t& ErrCode, double Tolerance, bool Update,
                                        std::int32_t MaxIter) override;
  // u + y/α with y = −ln(−ln p), α = 1/Scale, and the asymptotic standard error for the number
  // of non-missing values of Data.
  void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) override;
  // u = x̄ − γ·sqrt(6)/π·s, α = π/(sqrt(6)·s) of the non-missing values: (u, α, n), always returned
  // (n ≤ 1: empty); with Update also set (Scale 1/α). A sample without spread raises code 2.
  std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update) override;
  // Frequency factor from the moments of Data, corrected for the sample size.
  void ReturnPeriodsMoments(const TqxVec& Data, TqxGeneral* Periods) override;
  double Quantile(double P) override;                               // the standard's·s + u
  double Density(double X) override;                                // the standard's at (x − u)/s, over s

private:
  void SetBoth(double U, double S);  // checks S first
  double Location = 0;
  double Scale = 0;
};
