/*
 * Evaluates exponential, threshold exponential and continuous uniform distributions in closed form
 * and fits their parameters to a sample. The setters write each parameter both to the random
 * generator and to a field, so drawn values and formulas describe the same distribution; the
 * fields start at 0, so set them before using the formulas. The two-parameter kind reuses the
 * exponential by subtracting Theta from the argument and adding it back to quantiles. With Update,
 * the estimators store their results through the same setters and record NumEstimated. The
 * goodness-of-fit tests add an adjusted statistic and a matching row of critical values.
 */
#include "qxProbExponential.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxProbSupport.h"
#include "qxProbVec.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Shared by the three ReturnPeriodsMLE overrides, which ignore their arguments.
const char* const NoReturnPeriods = "Período de Retorno: ainda não implementado";
const char* const CovTitle = "Matriz de covariâncias para as estimativas dos parâmetros";

}  // namespace

// ---- exponential ------------------------------------------------------------------------------

TqxProbExponential::TqxProbExponential() : TqxProbExponential(std::make_unique<TqxExponential>()) {}

// Lets a derived class supply its own generator, which must take the rate through SetParam1
// because SetLambda writes it there.
TqxProbExponential::TqxProbExponential(std::unique_ptr<TqxRanDist> Generator) : TqxProbCont(std::move(Generator)) {}

TqxProbExponential::TqxProbExponential(double ALambda) : TqxProbExponential() { SetLambda(ALambda); }

void TqxProbExponential::SetLambda(double Value) {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  // The generator comes first: if it raises, Lambda keeps its old value and the two still agree.
  Generator().SetParam1(Value);
  Lambda = Value;
}

double TqxProbExponential::RandomValue() { return Generator().NextValue(); }

void TqxProbExponential::SetParams(std::span<const double> Values) { SetLambda(ParamAt(Values, 0)); }

double TqxProbExponential::Probability(double X) {
  if (X < 0 || std::isnan(X)) RaiseProbError(qxpeVariable, X);
  // Each tail directly, so that neither loses digits to 1 − the other.
  return UpperTail ? std::exp(-Lambda * X) : -std::expm1(-Lambda * X);
}

TqxMoments TqxProbExponential::Moments() { return MakeMoments(1 / Lambda, 1 / (Lambda * Lambda), 1 / Lambda, 2, 6); }

void TqxProbExponential::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  // The qualified call bypasses virtual dispatch, so the figures always belong to the parameters
  // listed beside them.
  AppendMeasures(M, "Expo", "Medidas Descritivas", {"Lambda", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Lambda}, TqxProbExponential::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbExponential::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                          std::int32_t& ErrCode, double, bool Update, std::int32_t) {
  ErrCode = 0;
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  Iterations.reset();
  std::unique_ptr<TqxDFVec> R;
  // A null result with ErrCode 0 therefore means either that Update stored the rate or that the
  // sample had no positive mean.
  if (n > 0 && XBar > 0) {
    const double L = FiniteOrMissing(1 / XBar);
    if (Update) {
      SetLambda(L);
      NumEstimated = 1;
    } else {
      R = EstimateVec({L, static_cast<double>(n)});
    }
  }
  auto Cov = NewCovMatrix("Exp1_Cov", CovTitle, {"Lambda"});
  // Done even when no rate was estimated, so an earlier fit's covariance does not linger; an empty
  // sample stores MissValue.
  Cov->Set(1, 1, n > 0 ? FiniteOrMissing(S2 / n) : MissValue);
  SetEstimateCov(std::move(Cov));
  return R;
}

void TqxProbExponential::ReturnPeriodsMLE(const TqxVec&, TqxGeneral*) { NotImplemented(NoReturnPeriods); }

std::unique_ptr<TqxDFVec> TqxProbExponential::EstimateMoments(const TqxVec& Data, bool Update) {
  int n = 0;
  const double XBar = Data.Mean(n);
  const double L = n > 0 ? FiniteOrMissing(1 / XBar) : MissValue;
  if (Update) {
    // A negative mean gives a negative rate, which SetLambda rejects by raising, so no vector is
    // returned; without Update the same rate is returned unchecked.
    SetLambda(L);
    NumEstimated = 1;
  }
  return EstimateVec({L});
}

std::unique_ptr<TqxGeneral> TqxProbExponential::LogLikelihoodSurface(const TqxVec& Data,
                                                                     std::span<const TqxVec* const> Grids) {
  int m = 0;
  const double S = Data.Sum(m);
  // Count and sum are taken once, so each grid point costs one logarithm. With m = 2 and S = 4, L
  // = 0.5 gives 2·ln 0.5 − 2 ≈ −3.386, the maximum, since m/S = 0.5.
  return OneParameterSurface(Grids, "Lambda", [&](double L) { return m * std::log(L) - L * S; });
}

double TqxProbExponential::Quantile(double P) {
  if (!(P > 0 && P < 1)) RaiseProbError(qxpeProbability, P);
  // Inverts Probability for the same UpperTail setting; log1p keeps the digits of a tiny P. With
  // Lambda = 2 and P = 0.5 both branches give about 0.347.
  return (UpperTail ? -std::log(P) : -std::log1p(-P)) / Lambda;
}

double TqxProbExponential::Density(double X) {
  // Below the support the density is 0, whereas Probability raises an error there.
  if (X < 0) return 0;
  return FiniteOrMissing(Lambda * std::exp(-Lambda * X));
}

std::unique_ptr<TqxGeneral> TqxProbExponential::KolmogorovSmirnovTest(TqxVec& Data,
                                                                      std::unique_ptr<TqxGeneral>& Critical) {
  auto T = KSStatistic(Data);
  const double n = Data.GetLen();
  const double D = T->Get(1, 1);
  const double r = std::sqrt(n);
  // For D = 0.1 and n = 100 this is 0.098 · 10.31 ≈ 1.010, between the second and third "Par_Est"
  // values. The test on n avoids dividing by 0.
  T->Set(1, 2, n > 0 && !IsMissValue(D) ? FiniteOrMissing((D - 0.2 / n) * (r + 0.26 + 0.5 / r)) : MissValue);
  // The adjusted statistic is read against "Par_Est"; the Kolmogorov tail is for known parameters.
  T->Set(1, 3, MissValue);
  T->SetMLab(T->GetMLab() + " Dist. Exponencial");
  Critical = KSCriticalValues("Valores Críticos para Estatística Ajustada");
  AppendResultRow(*Critical, "Par_Est", {0.926, 0.990, 1.094, 1.190, 1.308});
  return T;
}

std::unique_ptr<TqxGeneral> TqxProbExponential::AndersonDarlingTest(TqxVec& Data,
                                                                    std::unique_ptr<TqxGeneral>& Critical) {
  // The base test must run first: it supplies the table holding the raw statistic and the critical
  // table that gets the extra row below.
  auto T = TqxProbCont::AndersonDarlingTest(Data, Critical);
  const double n = Data.GetLen();
  const double A2 = T->Get(1, 1);
  // A raw 1.3 with n = 50 becomes about 1.317, still under the second critical value, 1.326.
  T->Set(1, 2, IsMissValue(A2) ? MissValue : FiniteOrMissing(A2 * (1 + 0.66 / n)));
  AppendResultRow(*Critical, "Par_Est", {1.070, 1.326, 1.587, 1.943});
  return T;
}

// ---- two-parameter exponential ------------------------------------------------------------------

TqxProbExponential2::TqxProbExponential2() : TqxProbExponential(std::make_unique<TqxExponential2>()) {}

void TqxProbExponential2::SetTheta(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(Value);
  Theta = Value;
}

// Checks both values before storing either, so a bad rate cannot leave a new threshold paired with
// the old rate.
void TqxProbExponential2::SetBoth(double T, double L) {
  if (!(T >= 0) || !std::isfinite(T)) RaiseProbError(qxpeParameter, T);
  if (!(L > 0) || !std::isfinite(L)) RaiseProbError(qxpeParameter, L);
  SetTheta(T);
  SetLambda(L);
}

void TqxProbExponential2::SetParams(std::span<const double> Values) {
  SetTheta(ParamAt(Values, 0));
  SetLambda(ParamAt(Values, 1));
}

// With Theta = 3 and Lambda = 0.5, X = 5 gives 1 − exp(−1) ≈ 0.632. X below Theta becomes negative
// and raises the variable error, reporting the shifted value.
double TqxProbExponential2::Probability(double X) { return TqxProbExponential::Probability(X - Theta); }

TqxMoments TqxProbExponential2::Moments() {
  return MakeMoments(1 / Lambda + Theta, 1 / (Lambda * Lambda), 1 / Lambda, 2, 6);
}

void TqxProbExponential2::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "Expo", "Medidas Descritivas (2 parâmetros)",
                 {"Teta", "Lambda", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Theta, Lambda}, TqxProbExponential2::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbExponential2::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>&,
                                                           std::int32_t& ErrCode, double, bool Update, std::int32_t) {
  ErrCode = 0;
  const std::vector<double> V = SampleValues(Data);
  int n = 0;
  const double XBar = Data.Mean(n);
  // Must precede min_element, whose result cannot be dereferenced for an empty sample.
  if (n <= 0 || !(XBar > 0)) return nullptr;
  const double T = *std::min_element(V.begin(), V.end());
  // The sample 2, 3, 7 has mean 4 and minimum 2, so L = 1/(4 − 2) = 0.5.
  const double L = FiniteOrMissing(1 / (XBar - T));
  // A sample without spread has no rate, and the threshold must stay within its setter's range.
  if (!(L > 0) || !(T >= 0)) {
    ErrCode = 1;
    return nullptr;
  }
  std::unique_ptr<TqxDFVec> R;
  if (Update) {
    SetBoth(T, L);
    NumEstimated = 2;
  } else {
    R = EstimateVec({T, L, static_cast<double>(n)});
  }
  const double d = 1 / (L * L);
  auto Cov = NewCovMatrix("Exp2_Cov", CovTitle, {"Lambda", "Alfa"});
  Cov->Set(1, 1, FiniteOrMissing(d / (static_cast<double>(n) * n)));
  Cov->Set(2, 2, FiniteOrMissing((d / n) * (1.0 / n + 1 - 2.0 / (static_cast<double>(n) * n))));
  Cov->Set(2, 1, 0);
  // Reached only after a successful fit; the early returns above leave the previous covariance in
  // place.
  SetEstimateCov(std::move(Cov));
  return R;
}

void TqxProbExponential2::ReturnPeriodsMLE(const TqxVec&, TqxGeneral*) { NotImplemented(NoReturnPeriods); }

std::unique_ptr<TqxDFVec> TqxProbExponential2::EstimateMoments(const TqxVec& Data, bool Update) {
  double Min = 0, Max = 0;
  Data.MinMax(Min, Max);
  int n = 0;
  const double XBar = Data.Mean(n);
  const double L = n > 0 ? FiniteOrMissing(1 / (XBar - Min)) : MissValue;
  if (Update) {
    // Raises without changing either parameter when the minimum is negative or the sample has no
    // spread; without Update such estimates are returned unchecked.
    SetBoth(Min, L);
    NumEstimated = 2;
  }
  return EstimateVec({Min, L});
}

std::unique_ptr<TqxGeneral> TqxProbExponential2::LogLikelihoodSurface(const TqxVec& Data,
                                                                      std::span<const TqxVec* const> Grids) {
  if (Grids.size() < 2 || !Grids[0] || !Grids[1]) return nullptr;
  double TFirst = 0, TStep = 0, LFirst = 0, LStep = 0;
  // Only the first value, step and count of each grid are used below, so the points are treated as
  // equally spaced.
  const int Rows = GridPoints(*Grids[0], TFirst, TStep);
  const int Cols = GridPoints(*Grids[1], LFirst, LStep);
  if (Rows == 0 || Cols == 0) return nullptr;
  const std::vector<double> V = SampleValues(Data);
  const double n = static_cast<double>(V.size());
  long double Sum = 0;
  for (double X : V) Sum += X;
  const double Min = V.empty() ? MissValue : *std::min_element(V.begin(), V.end());
  auto R = std::make_unique<TqxGeneral>(0, Cols);
  for (int i = 1; i <= Rows; ++i) {
    // Multiplying the step, rather than adding it repeatedly, keeps rounding errors from building
    // up along the grid.
    const double T = TFirst + (i - 1) * TStep;
    // The sum of x − T over the sample, without another pass: for 2, 3, 7 and T = 1 it is 12 − 3 =
    // 9.
    const double S = static_cast<double>(Sum - n * T);
    auto Row = std::make_unique<TqxDFVec>(Cols);
    for (int j = 1; j <= Cols; ++j) {
      const double L = LFirst + (j - 1) * LStep;
      // A threshold above the minimum would put an observation outside the support. For the sample
      // above, L = 0.5 gives 3·ln 0.5 − 4.5 ≈ −6.579.
      Row->Set(j, L > 0 && !V.empty() && T <= Min ? FiniteOrMissing(n * std::log(L) - L * S) : MissValue);
    }
    R->Add(std::move(Row));
  }
  return R;
}

// Converts limits in place from the unit exponential to this one: with Lambda = 0.5 and Theta = 3,
// a limit of 1 becomes 5.
void TqxProbExponential2::TransformLimits(double& A, double& B) {
  A = A / Lambda + Theta;
  B = B / Lambda + Theta;
}

double TqxProbExponential2::Quantile(double P) { return TqxProbExponential::Quantile(P) + Theta; }

double TqxProbExponential2::Density(double X) { return TqxProbExponential::Density(X - Theta); }

// ---- uniform ------------------------------------------------------------------------------------

TqxProbUniform::TqxProbUniform() : TqxProbCont(std::make_unique<TqxUniform>()) {}

TqxProbUniform::TqxProbUniform(double ALower, double AUpper) : TqxProbUniform() {
  SetLower(ALower);
  SetUpper(AUpper);
}

// Range may be zero or negative until SetUpper follows: from the initial bounds, SetLower(5) gives
// −5 and SetUpper(8) then gives 3.
void TqxProbUniform::SetLower(double Value) {
  auto& G = static_cast<TqxUniform&>(Generator());
  Lower = Value;
  Range = Upper - Lower;
  G.Min = Lower;
  G.Range = Range;
}

void TqxProbUniform::SetUpper(double Value) {
  // The difference is tested because two finite bounds can still overflow: −1e308 and 1e308 have
  // an infinite range.
  if (!(Value > Lower) || !std::isfinite(Value - Lower)) RaiseProbError(qxpeParameter, Value);
  auto& G = static_cast<TqxUniform&>(Generator());
  Upper = Value;
  Range = Upper - Lower;
  G.Max = Upper;
  G.Range = Range;
}

void TqxProbUniform::SetBoth(double L, double U) {
  if (!(U > L) || !std::isfinite(U - L)) RaiseProbError(qxpeParameter, U);
  // Lower goes first because SetUpper compares against the stored Lower; the old one could reject
  // a valid pair.
  SetLower(L);
  SetUpper(U);
}

void TqxProbUniform::CheckRange() {
  if (!(Range > 0)) RaiseProbError(qxpeParameter, Upper);
}

double TqxProbUniform::RandomValue() { return Generator().NextValue(); }

void TqxProbUniform::SetParams(std::span<const double> Values) {
  SetLower(ParamAt(Values, 0));
  SetUpper(ParamAt(Values, 1));
}

double TqxProbUniform::Probability(double X) {
  if (!(X >= Lower && X <= Upper)) RaiseProbError(qxpeParameter, X);
  // Still needed after the test above: with Lower = Upper = X that test passes and the division
  // would be 0/0.
  CheckRange();
  return (UpperTail ? Upper - X : X - Lower) / Range;
}

TqxMoments TqxProbUniform::Moments() {
  const double Variance = (Upper - Lower) * (Upper - Lower) / 12;
  return MakeMoments((Lower + Upper) / 2, Variance, std::sqrt(Variance), 0, -1.2);
}

void TqxProbUniform::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "Unif", "Medidas Descritivas", {"Alfa", "Beta", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Lower, Upper}, TqxProbUniform::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbUniform::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>&,
                                                      std::int32_t& ErrCode, double, bool Update, std::int32_t) {
  ErrCode = 0;
  double Min = 0, Max = 0;
  Data.MinMax(Min, Max);
  // MinMax reports a missing minimum when there is no value to use.
  if (IsMissValue(Min)) {
    ErrCode = 1;
    return nullptr;
  }
  if (Update) {
    SetBoth(Min, Max);
    NumEstimated = 2;
    return nullptr;
  }
  return EstimateVec({Min, Max});
}

void TqxProbUniform::ReturnPeriodsMLE(const TqxVec&, TqxGeneral*) { NotImplemented(NoReturnPeriods); }

std::unique_ptr<TqxDFVec> TqxProbUniform::EstimateMoments(const TqxVec& Data, bool Update) {
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  if (n <= 1) return nullptr;
  const double S = std::sqrt(S2);
  // A uniform's standard deviation is its range over √12, so each bound lies √3·S from the mean:
  // mean 4 and S = 1 give about 2.268 and 5.732. With Update, S = 0 makes the bounds equal and
  // SetBoth raises.
  const double L = XBar - 1.7320508 * S, U = XBar + 1.7320508 * S;
  if (Update) {
    SetBoth(L, U);
    NumEstimated = 2;
  }
  return EstimateVec({L, U});
}

double TqxProbUniform::Quantile(double P) {
  // Unlike the exponential quantile, 0 and 1 are accepted, because both ends of the support are
  // finite.
  if (!(P >= 0 && P <= 1)) RaiseProbError(qxpeProbability, P);
  CheckRange();
  return P * Range + Lower;
}

double TqxProbUniform::Density(double) {
  CheckRange();
  return 1 / Range;
}
