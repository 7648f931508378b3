#pragma once
// The base of the continuous distribution objects: quantile and density, a density grid for
// drawing, model quantiles at plotting positions, the Kolmogorov-Smirnov, Anderson-Darling and
// chi-square goodness-of-fit tests, simulated envelopes and the quantile plot with return
// periods. Everything reads the object's current parameters (set or estimate them first) and
// uses Probability and Quantile as they stand, so callers leave UpperTail false while testing.
#include <cstdint>
#include <memory>

#include "qxProb.h"

class IqxChartWindow;

class TqxProbCont : public TqxProb {
public:
  // Relative tolerance handed to the quantile routines.
  double Tolerance = 1e-15;

  // Maps two values on the standardized scale to the distribution's own scale [nothing].
  virtual void TransformLimits(double& A, double& B);
  // x with P(X <= x) = P (upper tail with UpperTail); P outside the family's range raises code 0
  // [abstract].
  virtual double Quantile(double P);
  // Density at X, 0 outside the support unless the family says otherwise [abstract].
  virtual double Density(double X);
  // Densities at N points from Lower to Upper in steps of (Upper - Lower)/N, the last point
  // being Upper (X[N] := Upper also on a caller's X). X empty: built here and handed over.
  // Empty result (X untouched) when Upper is not above Lower or N < 1.
  virtual std::unique_ptr<TqxDFVec> DensityGrid(int N, std::unique_ptr<TqxDFVec>& X, double Lower, double Upper);
  // Sorts Data ascending in place, makes Positions (i - A)/(n - 2A + 1) and returns the model
  // quantiles there.
  virtual std::unique_ptr<TqxDFVec> PlottingQuantiles(TqxVec& Data, std::unique_ptr<TqxDFVec>& Positions, double A);
  // "KSTest" (statistic, adjusted statistic, p) and the critical values "Distrib" in Critical.
  // Data is sorted in place.
  virtual std::unique_ptr<TqxGeneral> KolmogorovSmirnovTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical);
  // "ADTest" (A², adjusted A²) and the critical values "Distrib" in Critical; A² is MissValue
  // when Probability is exactly 0 or 1 at an observation. Data is sorted in place.
  virtual std::unique_ptr<TqxGeneral> AndersonDarlingTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical);

  // Lower ("LI_Env") and Upper ("LS_Env"): column minima and maxima of 19 sorted samples of N
  // random values; advances the object's generator.
  void SimulationEnvelope(std::unique_ptr<TqxDFVec>& Lower, std::unique_ptr<TqxDFVec>& Upper, int N);
  // Quantile plot of Data (sorted in place and adopted as row 1 of Result, "Quant_Est") against
  // the model quantiles at positions with constant A, drawn through the installed chart builder;
  // with Envelope the rows "LI_Env" and "LS_Env" follow; then "Pr_Acum" and "T_Retorno" (1/P).
  // RefLine adds the line through the quartile points (model, data) when the model quartiles
  // differ. A builder error raises Exception "Erro na geração dos gráficos: Código " + code, with
  // Result already filled. The window's left-axis title is Data's name.
  std::unique_ptr<IqxChartWindow> QuantilePlot(std::unique_ptr<TqxDFVec> Data, bool RefLine, bool Envelope,
                                               double A, std::unique_ptr<TqxGeneral>& Result);
  // Chi-square test over classes: "QQ_Teste" (statistic, degrees of freedom k - 1 - NumEstimated,
  // upper-tail p); ClassTable receives "QQ_Result". Classes: ClassProbs' elements when given,
  // else NumClasses equiprobable classes when positive, else Trunc(3.32 log10 n + 1) + 1.
  // The upper limits ("Lim_Sup", the model's quantiles) print with 6 significant digits, or as
  // many as print them apart (the table's precision), and a value is counted by them as printed:
  // one on a printed limit is in the class that limit opens (TFreqClasses::Open).
  // A class with expected count 0 makes its term, the statistic and p MissValue. Data is sorted.
  std::unique_ptr<TqxGeneral> ChiSquareFitTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& ClassTable,
                                               int NumClasses, const TqxVec* ClassProbs);
  // "KSTest" with the Kolmogorov-Smirnov distance D in column 1 (the other two 0). Data is sorted.
  std::unique_ptr<TqxGeneral> KSStatistic(TqxVec& Data);

protected:
  explicit TqxProbCont(std::unique_ptr<TqxRanDist> Generator);
};

// The critical-value table "Distrib" of the base tests, with rows "1-Alfa" and "Par_Conhec".
std::unique_ptr<TqxGeneral> KSCriticalValues(const char* Title);
std::unique_ptr<TqxGeneral> ADCriticalValues();
