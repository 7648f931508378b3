#pragma once
// The beta, chi-square, Snedecor F and Student t distribution objects: probabilities and
// quantiles from the probability special functions, densities from constants each setter keeps
// up to date. No estimators, return periods or likelihoods; the F and t objects have no variate
// generator (RandomValue raises EAbstractError). Setters raise RaiseProbError code 2 for a
// parameter that is not positive and keep the old value.
#include <memory>
#include <span>

#include "qxProbCont.h"

// Beta on (0, 1) with shapes Alpha (exponent of x) and Beta; generator TqxBetaAB on [0, 1].
// SetParams: (Alpha, Beta).
class TqxProbBeta : public TqxProbCont {
public:
  TqxProbBeta();
  TqxProbBeta(double Alpha, double Beta);
  double GetAlpha() const noexcept { return Alpha; }
  double GetBeta() const noexcept { return Beta; }
  double GetBetaAB() const noexcept { return BetaAB; }
  // Each recomputes the beta function once both shapes are positive.
  void SetAlpha(double Value);
  void SetBeta(double Value);

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;
  // 0 at x = 0 and 1 at x = 1 (within 1e-11; the complements with UpperTail); x outside [0, 1]
  // raises code 0.
  double Probability(double X) override;
  // "Beta": Form_Alfa, Form_Beta, Media, Variancia, Desv_Padr, Assimetria, Curtose (excess).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  double Quantile(double P) override;                               // P inside (0, 1)
  double Density(double X) override;                                // 0 outside (0, 1)

private:
  void UpdateConstants();
  double BetaAB = 0;
  double AlphaMinus1 = 0;
  double BetaMinus1 = 0;
  double Alpha = 0;
  double Beta = 0;
  double LnBetaAB = 0;  // ln B(Alpha, Beta), for densities where B itself under- or overflows
};

// Chi-square with DF degrees of freedom; generator TqxChiSquare. SetParams: (DF).
class TqxProbChiSqr : public TqxProbCont {
public:
  TqxProbChiSqr();
  explicit TqxProbChiSqr(double DF);
  double GetDF() const noexcept { return DF; }
  void SetDF(double Value);

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // x ≤ 0 raises code 1
  // "Quiq": Form_GL, Media, Variancia, D_Padrao, Assimetria, Curtose (the kurtosis itself).
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  TqxMoments MeasureMoments() override;   // the kurtosis itself, not its excess
  // The lower-tail quantile of P inside (0, 1), whatever UpperTail.
  double Quantile(double P) override;
  double Density(double X) override;                                // 0 for x ≤ 0

private:
  double HalfDF = 0;
  double LnGammaHalfDF = 0;
  double PowerTwoHalfDF = 0;  // MissValue where 2^(DF/2) overflows
  double HalfDFMinus1 = 0;
  double DF = 0;
};

// Snedecor's F with NumDF and DenDF degrees of freedom; no generator. SetParams: (NumDF, DenDF).
class TqxProbF : public TqxProbCont {
public:
  TqxProbF();
  TqxProbF(double NumDF, double DenDF);
  double GetNumDF() const noexcept { return NumDF; }
  double GetDenDF() const noexcept { return DenDF; }
  // Each recomputes the density constants once both are positive.
  void SetNumDF(double Value);
  void SetDenDF(double Value);

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                            // x ≤ 0 raises code 1
  // "FSned": Form_GLN, Form_GLD, then the moments that exist (else MissValue); Curtose excess.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  double Quantile(double P) override;                               // P inside (0, 1)
  double Density(double X) override;                                // 0 for x ≤ 0

private:
  void UpdateConstants();
  double HalfNumDF = 0;
  double HalfDenDF = 0;
  double DFRatio = 0;
  double RatioPower = 0;
  double HalfDFSum = 0;
  double HalfNumDFMinus1 = 0;
  double BetaHalfDF = 0;
  double NumDF = 0;
  double DenDF = 0;
  double LnBetaHalfDF = 0;
};

// Student's t with DF degrees of freedom; no generator. SetParams: (DF).
class TqxProbTStudent : public TqxProbCont {
public:
  TqxProbTStudent();
  explicit TqxProbTStudent(double DF);
  double GetDF() const noexcept { return DF; }
  void SetDF(double Value);
  // Probability and Quantile read one tail (true, as created) or both tails.
  bool OneSided = true;

  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;
  // "tStud": Form_GL, then the moments that exist (else MissValue); Curtose excess.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  TqxMoments MeasureMoments() override;   // skewness 0 whatever the degrees of freedom
  double Quantile(double P) override;                               // P inside (0, 1)
  double Density(double X) override;

private:
  double HalfDFPlus1 = 0;
  double BetaHalfDFHalf = 0;
  double SqrtDF = 0;
  double DF = 0;
};
