/*
 * Computes probabilities, quantiles, densities, estimates and test tables for the standard normal,
 * half-normal, normal and log-normal laws, the last with two or three parameters. The standard and
 * normal classes choose the tail in Phi and PhiInv from UpperTail. The log-normals take ln x,
 * after removing the threshold if there is one, and reuse the normal's Mean and StdDev. Setters
 * hand a value to the random generator and keep a copy, and DensityFactor must follow the spread.
 * A fit with Update writes through those setters, and the three-parameter return periods take
 * their errors from the covariance matrix that the likelihood fit stores.
 */
#include "qxProbNormal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxProbVec.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double LnTwoPi = 1.8378770664093454836;  // ln(2π)
// Most Newton steps the three-parameter log-normal's threshold iteration takes.
constexpr std::int32_t MaxThresholdSteps = 100000;

// Running mean and sum of squared deviations (Welford), in extended precision.
struct TRunning {
  int Count = 0;
  long double Mean = 0, SS = 0;
  void Add(long double X) {
    ++Count;
    // D is the deviation from the old mean, and the last factor uses the new one; taking both from
    // the same mean would give a wrong sum. Adding 1 and then 3 gives D = 2, Mean = 2 and SS = 2·1
    // = 2.
    const long double D = X - Mean;
    Mean += D / Count;
    SS += D * (X - Mean);
  }
};

// ln X for an estimator that uses every element: a value at or below 0 has no logarithm.
double CheckedLn(double X) {
  // The negated comparison refuses NaN along with 0 and negative values.
  if (!(X > 0) || !std::isfinite(X)) throw EMathError();
  return std::log(X);
}

std::unique_ptr<TqxDFVec> Vec(const std::vector<double>& Values) { return TqxDFVec::CreateFromArray(Values); }

// A log-likelihood surface over two grids: one row per point of Grids[0], one column per point
// of Grids[1], cell (i, j) = Cell(μ, σ) with μ stepped by the row along Grids[1] and σ by the
// column along Grids[0], the layout the surface plots read. A σ ≤ 0 gives MissValue.
template <class F>
std::unique_ptr<TqxGeneral> TwoParameterSurface(std::span<const TqxVec* const> Grids, F Cell) {
  // A missing or empty grid gives a null result, not an empty table.
  if (Grids.size() < 2 || !Grids[0] || !Grids[1]) return nullptr;
  double SFirst = 0, SStep = 0, MFirst = 0, MStep = 0;
  const int Rows = GridPoints(*Grids[0], SFirst, SStep);
  const int Cols = GridPoints(*Grids[1], MFirst, MStep);
  if (Rows == 0 || Cols == 0) return nullptr;
  auto R = std::make_unique<TqxGeneral>(0, Cols);
  for (int i = 1; i <= Rows; ++i) {
    auto Row = std::make_unique<TqxDFVec>(Cols);
    // Grid values are recomputed from the first point and the step, so rounding does not pile up
    // along the table.
    const double Mu = MFirst + (i - 1) * MStep;
    for (int j = 1; j <= Cols; ++j) {
      const double Sigma = SFirst + (j - 1) * SStep;
      Row->Set(j, Sigma > 0 ? FiniteOrMissing(Cell(Mu, Sigma)) : MissValue);
    }
    R->Add(std::move(Row));
  }
  return R;
}

}  // namespace

// ---- standard normal ----------------------------------------------------------------------

TqxProbStdNormal::TqxProbStdNormal() : TqxProbStdNormal(std::make_unique<TqxNormal01>()) {}

// The factor starts at 1/√(2π). The half-normal constructor and the normal's SetStdDev replace it
// with their own.
TqxProbStdNormal::TqxProbStdNormal(std::unique_ptr<TqxRanDist> Generator)
    : TqxProbCont(std::move(Generator)), DensityFactor(0.3989422804014327) {}

double TqxProbStdNormal::Phi(double X) const { return NormalProb(X, UpperTail ? TqxTail::Upper : TqxTail::Lower); }

// Status stays local and is not reported, which is why the Quantile methods call CheckProbability
// first.
double TqxProbStdNormal::PhiInv(double P) const {
  std::uint16_t Status = 0;
  return NormalQuantile(P, Tolerance, UpperTail ? TqxTail::Upper : TqxTail::Lower, Status);
}

void TqxProbStdNormal::CheckProbability(double P) {
  // Both ends are excluded because the root is infinite there; the negated form also refuses NaN.
  if (!(P > 0.0 && P < 1.0)) RaiseProbError(qxpeProbability, P);
}

double TqxProbStdNormal::RandomValue() { return Generator().NextValue(); }

double TqxProbStdNormal::Probability(double X) { return Phi(X); }

TqxMoments TqxProbStdNormal::Moments() { return MakeMoments(0, 1, 1, 0, 0); }

void TqxProbStdNormal::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "Nor", "Medidas Descritivas: Padrão", {"Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({}, TqxProbStdNormal::Moments()));
}

double TqxProbStdNormal::Quantile(double P) {
  CheckProbability(P);
  return PhiInv(P);
}

double TqxProbStdNormal::Density(double X) { return FiniteOrMissing(DensityFactor * std::exp(-X * X / 2)); }

// ---- half-normal ----------------------------------------------------------------------------

TqxProbHalfNormal::TqxProbHalfNormal() : TqxProbStdNormal(std::make_unique<TqxHalfNormal>()) {
  // Twice the normal factor, since the negative half is folded onto the positive one: 2·0.39894 =
  // 0.79788. It does not include θ, which Density and Moments apply themselves.
  DensityFactor = 0.7978845608028654;  // √(2/π)
}

void TqxProbHalfNormal::SetTheta(double Value) {
  // θ acts as an inverse scale and is a divisor in Moments and Quantile, so 0, negative values and
  // NaN are refused before the generator or the field changes.
  if (!(Value > 0)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  Theta = Value;
}

void TqxProbHalfNormal::SetParams(std::span<const double> Values) { SetTheta(ParamAt(Values, 0)); }

double TqxProbHalfNormal::Probability(double X) {
  // 2Φ(θx) − 1 = erf(θx/√2), and its complement 2Φ(−θx) = erfc(θx/√2), each without cancellation.
  const double Z = Theta * X / std::numbers::sqrt2;
  // For θx = 1.96, Z is 1.386, the lower value is 0.95 and the upper one 0.05.
  return UpperTail ? std::erfc(Z) : std::erf(Z);
}

TqxMoments TqxProbHalfNormal::Moments() {
  const double Variance = 0.36338022763241865692 / (Theta * Theta);  // (1 − 2/π)/θ²
  // Skewness and excess kurtosis of the half-normal shape, whatever θ.
  const double Skewness = std::numbers::sqrt2 * (4 - Pi) / std::pow(Pi - 2, 1.5);
  const double Kurtosis = 8 * (Pi - 3) / ((Pi - 2) * (Pi - 2));
  // The mean is √(2/π)/θ, so θ = 2 gives mean 0.3989 and variance 0.0908.
  return MakeMoments(DensityFactor / Theta, Variance, std::sqrt(Variance), Skewness, Kurtosis);
}

void TqxProbHalfNormal::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "SemiNor", "Medidas Descritivas",
                 {"Lambda", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Theta}, TqxProbHalfNormal::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbHalfNormal::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>&,
                                                         std::int32_t& ErrCode, double, bool Update, std::int32_t) {
  ErrCode = 0;
  int m = 0;
  long double S = 0;
  for (int i = 1; i <= Data.GetLen(); ++i) {
    double X = 0;
    // Missing values and values at or below 0 are left out of both the count and the sum, so m may
    // be smaller than the length of Data.
    if (Data.IsMissValue(i, X) || !(X > 0)) continue;
    ++m;
    S += static_cast<long double>(X) * X;
  }
  if (m < 1) return nullptr;
  // Setting the derivative of m·ln θ − θ²S/2 to zero gives θ² = m/S. The values 1, 2 and 2 have S
  // = 9 and m = 3, hence θ = 0.577.
  const double T = FiniteOrMissing(static_cast<double>(std::sqrt(m / S)));
  if (Update) {
    SetTheta(T);
    NumEstimated = 1;
  }
  // The vector is returned with or without Update, whereas EstimateMoments returns null after an
  // update.
  return Vec({T, static_cast<double>(m)});
}

void TqxProbHalfNormal::ReturnPeriodsMLE(const TqxVec&, TqxGeneral*) {
  NotImplemented("Período de Retorno: ainda não implementado");
}

std::unique_ptr<TqxDFVec> TqxProbHalfNormal::EstimateMoments(const TqxVec& Data, bool Update) {
  int m = 0;
  const double Mean = Data.Mean(m);
  if (m <= 0) return nullptr;
  // Solves mean = √(2/π)/θ for θ: a sample mean of 0.7979 gives θ = 1. A mean of 0 gives an
  // infinite quotient, which FiniteOrMissing turns into a missing value.
  const double T = FiniteOrMissing(1.0 / (std::sqrt(Pi / 2) * Mean));
  if (Update) {
    SetTheta(T);
    NumEstimated = 1;
    return nullptr;
  }
  return Vec({T, static_cast<double>(m)});
}

std::unique_ptr<TqxGeneral> TqxProbHalfNormal::LogLikelihoodSurface(const TqxVec& Data,
                                                                    std::span<const TqxVec* const> Grids) {
  if (Grids.empty() || !Grids[0]) return nullptr;
  double First = 0, Step = 0;
  const int K = GridPoints(*Grids[0], First, Step);
  if (K == 0) return nullptr;
  int m = 0;
  // The likelihood depends on the data through m and this sum of squares alone, so the sample is
  // read once, whatever the grid size.
  const double S = Data.SumOfSq(m);
  // The table has two rows and a column per grid point: the θ values first, then their
  // log-likelihoods.
  auto R = std::make_unique<TqxGeneral>(0, K);
  auto Thetas = std::make_unique<TqxDFVec>(K), LogL = std::make_unique<TqxDFVec>(K);
  for (int j = 1; j <= K; ++j) {
    const double T = First + (j - 1) * Step;
    Thetas->Set(j, T);
    LogL->Set(j, T > 0 ? FiniteOrMissing(m * std::log(T) + (m / 2.0) * std::log(2 / Pi) - T * T * S / 2) : MissValue);
  }
  R->Add(std::move(Thetas));
  R->Add(std::move(LogL));
  return R;
}

double TqxProbHalfNormal::Quantile(double P) {
  CheckProbability(P);
  std::uint16_t Status = 0;
  // Φ⁻¹((1 + p′)/2) from p′/2 itself (exact), never from (1 + p′)/2, whose rounding takes digits
  // from a small p′'s root.
  const double Z = UpperTail ? NormalQuantile(P / 2, Tolerance, TqxTail::Upper, Status)
                             : NormalQuantileAboveMedian(P / 2, Status);
  // Z is the root for θ = 1. A lower P of 0.5 lies 0.25 above the median, so Z = 0.6745, and θ = 2
  // gives 0.337.
  return FiniteOrMissing(Z / Theta);
}

double TqxProbHalfNormal::Density(double X) {
  const double Z = Theta * X;
  return FiniteOrMissing(Theta * DensityFactor * std::exp(-Z * Z / 2));
}

// ---- normal -----------------------------------------------------------------------------------

TqxProbNormal::TqxProbNormal() : TqxProbNormal(std::make_unique<TqxNormal>()) {}

TqxProbNormal::TqxProbNormal(std::unique_ptr<TqxRanDist> Generator) : TqxProbStdNormal(std::move(Generator)) {}

TqxProbNormal::TqxProbNormal(double Mean, double StdDev) : TqxProbNormal() {
  SetStdDev(StdDev);
  SetMean(Mean);
}

void TqxProbNormal::SetMean(double Value) {
  Generator().SetParam1(Value);
  Mean = Value;
}

void TqxProbNormal::SetStdDev(double Value) {
  if (!(Value > 0)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(Value);
  StdDev = Value;
  // Density multiplies by this stored 1/(σ√(2π)), so it must change whenever StdDev does; a stale
  // factor would give a curve whose area is not 1.
  DensityFactor = 1 / (Value * 2.5066282746310005);
}

void TqxProbNormal::SetMeanAndStdDev(double NewMean, double NewStdDev) {
  // Checked ahead of SetMean, so a refused spread does not leave a new mean with the old StdDev.
  if (!(NewStdDev > 0)) RaiseProbError(qxpeParameter, NewStdDev);
  SetMean(NewMean);
  SetStdDev(NewStdDev);
}

void TqxProbNormal::SetParams(std::span<const double> Values) {
  SetMean(ParamAt(Values, 0));
  SetStdDev(ParamAt(Values, 1));
}

double TqxProbNormal::Probability(double X) { return Phi((X - Mean) / StdDev); }

TqxMoments TqxProbNormal::Moments() { return MakeMoments(Mean, StdDev * StdDev, StdDev, 0, 0); }

void TqxProbNormal::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "Norm", "Medidas Descritivas",
                 {"Mi", "Sigma", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Mean, StdDev}, TqxProbNormal::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbNormal::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>&,
                                                     std::int32_t& ErrCode, double, bool Update, std::int32_t) {
  ErrCode = 0;
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  // With fewer than two values the result is null, ErrCode stays 0 and no parameter or covariance
  // is set.
  if (n <= 1) return nullptr;
  const double S = std::sqrt(S2);
  std::unique_ptr<TqxDFVec> R;
  if (Update) {
    // A sample of equal values has S = 0, which is refused here before either parameter changes.
    SetMeanAndStdDev(XBar, S);
    NumEstimated = 2;
  } else {
    R = Vec({XBar, S, static_cast<double>(n)});
  }
  auto Cov = NewCovMatrix("Nor_Cov", "Matriz de covariâncias para as estimativas dos parâmetros", {"Media", "D_Padrao"});
  Cov->Set(1, 1, FiniteOrMissing(S2 / n));
  Cov->Set(2, 2, FiniteOrMissing(2 * S2 * S2 / n));  // the variance of the variance estimate, as always reported
  // The sample mean and variance of normal data are independent, hence the zero.
  Cov->Set(2, 1, 0);
  SetEstimateCov(std::move(Cov));
  return R;
}

void TqxProbNormal::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  const double n = Data.GetLen();
  // The error combines the variance of the mean, σ²/n, with the share of the spread, Z²σ²/(2n). At
  // P = 0.99 in the lower tail Z = 2.326, so the error is 1.925·σ/√n.
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    const double Z = PhiInv(P);
    return std::pair{Z * StdDev + Mean, std::sqrt(1 + Z * Z / 2) * StdDev / std::sqrt(n)};
  });
}

std::unique_ptr<TqxDFVec> TqxProbNormal::EstimateMoments(const TqxVec& Data, bool Update) {
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  // Without values there is no mean, so the result carries the missing marker in its place.
  if (n == 0) XBar = MissValue;
  const double S = std::sqrt(S2);
  if (Update) {
    SetMeanAndStdDev(XBar, S);
    NumEstimated = 2;
  }
  // This vector has two elements; the sample size that EstimateMLE puts third is not part of it.
  return Vec({XBar, S});
}

std::unique_ptr<TqxGeneral> TqxProbNormal::LogLikelihoodSurface(const TqxVec& Data,
                                                                std::span<const TqxVec* const> Grids) {
  const int n = Data.GetLen();
  return TwoParameterSurface(Grids, [&](double Mu, double Sigma) {
    // The standardised squares are summed again for each cell, so the work grows with rows ×
    // columns × n.
    long double Q = 0;
    for (int i = 1; i <= n; ++i) {
      const long double Z = (Data.Get(i) - Mu) / Sigma;
      Q += Z * Z;
    }
    return static_cast<double>(-n * std::log(Sigma) - (n / 2.0) * LnTwoPi - Q / 2);
  });
}

double TqxProbNormal::LogLikelihood(const TqxVec& Data) {
  const int n = Data.GetLen();
  // The sum runs in extended precision at the current Mean and StdDev. A single value equal to the
  // mean, with StdDev 1, gives −0.9189.
  long double Q = 0;
  for (int i = 1; i <= n; ++i) {
    const long double Z = (Data.Get(i) - Mean) / StdDev;
    Q += Z * Z;
  }
  return FiniteOrMissing(static_cast<double>(-(n / 2.0) * LnTwoPi - n * std::log(StdDev) - Q / 2));
}

double TqxProbNormal::Quantile(double P) {
  CheckProbability(P);
  return PhiInv(P) * StdDev + Mean;
}

double TqxProbNormal::Density(double X) {
  const double Z = (X - Mean) / StdDev;
  return FiniteOrMissing(DensityFactor * std::exp(-Z * Z / 2));
}

std::unique_ptr<TqxGeneral> TqxProbNormal::KolmogorovSmirnovTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) {
  auto T = KSStatistic(Data);
  const double n = Data.GetLen();
  const double D = T->Get(1, 1);
  const double r = std::sqrt(n);
  // Cell (1, 2) holds the statistic adjusted for sample size, the one to compare with the
  // "Par_Est" row. For n = 100 the multiplier is 10 − 0.01 + 0.085 = 10.075, so D = 0.08 becomes
  // 0.806, between the first two limits, 0.775 and 0.819. The test on n keeps 0.85/r from dividing
  // by zero.
  T->Set(1, 2, n > 0 && !IsMissValue(D) ? FiniteOrMissing(D * (r - 0.01 + 0.85 / r)) : MissValue);
  // The Kolmogorov tail holds for known parameters only; with estimated ones the critical
  // values "Par_Est" are the test.
  T->Set(1, 3, MissValue);
  T->SetMLab(T->GetMLab() + " Dist. Normal");
  Critical = KSCriticalValues("Valores Críticos para Estatística Ajustada");
  AppendResultRow(*Critical, "Par_Est", {0.775, 0.819, 0.895, 0.955, 1.035});
  return T;
}

std::unique_ptr<TqxGeneral> TqxProbNormal::AndersonDarlingTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) {
  // The general test must run first: it supplies both the statistic and the Critical table that
  // gets another row below.
  auto T = TqxProbCont::AndersonDarlingTest(Data, Critical);
  const double n = Data.GetLen();
  const double A2 = T->Get(1, 1);
  // The adjustment for estimated parameters shrinks with n: at n = 100 the factor is 1 + 0.04 −
  // 0.0025 = 1.0375.
  T->Set(1, 2, IsMissValue(A2) ? MissValue : FiniteOrMissing(A2 * (1 + 4 / n - 25 / (n * n))));
  AppendResultRow(*Critical, "Par_Est", {0.632, 0.751, 0.870, 1.029});
  return T;
}

// ---- log-normal ---------------------------------------------------------------------------------

TqxProbLogNormal::TqxProbLogNormal() : TqxProbLogNormal(std::make_unique<TqxLogNormal>()) {}

TqxProbLogNormal::TqxProbLogNormal(std::unique_ptr<TqxRanDist> Generator) : TqxProbNormal(std::move(Generator)) {}

TqxProbLogNormal::TqxProbLogNormal(double Mean, double StdDev) : TqxProbLogNormal() {
  SetStdDev(StdDev);
  SetMean(Mean);
}

double TqxProbLogNormal::Probability(double X) {
  // The law has no mass at or below 0, and returning here also keeps the logarithm defined.
  if (X <= 0) return 0;
  const double Z = (std::log(X) - Mean) / StdDev;
  // Always the lower tail (the flag is not honoured here), through the full-precision normal.
  return FiniteOrMissing(NormalProb(Z, TqxTail::Lower));
}

TqxMoments TqxProbLogNormal::LogNormalMoments(double Shift) const {
  // W = e^(σ²) drives the shape, e^μ the size, and Shift moves the mean alone. With μ = 0 and σ² =
  // ln 2, W is 2, so the mean is √2 + Shift, the variance 2, the skewness 4 and the excess
  // kurtosis 16 + 16 + 12 − 6 = 38.
  const double W = std::exp(StdDev * StdDev);
  const double Variance = std::exp(2 * Mean) * W * (W - 1);
  return MakeMoments(std::exp(Mean + StdDev * StdDev / 2) + Shift, Variance, std::sqrt(Variance),
                     std::sqrt(W - 1) * (W + 2), W * W * W * W + 2 * W * W * W + 3 * W * W - 6);
}

TqxMoments TqxProbLogNormal::Moments() { return LogNormalMoments(0); }

void TqxProbLogNormal::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "LNor", "Medidas Descritivas",
                 {"Lambda", "Alfa", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Mean, StdDev}, LogNormalMoments(0)));
}

std::unique_ptr<TqxDFVec> TqxProbLogNormal::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>&,
                                                        std::int32_t& ErrCode, double, bool Update, std::int32_t) {
  ErrCode = 0;
  TRunning Y;
  for (int i = 1; i <= Data.GetLen(); ++i) {
    double X = 0;
    // Values without a logarithm are skipped instead of raising an error, so the count that
    // matters from here on is Y.Count.
    if (!Data.IsMissValue(i, X) && X > 0) Y.Add(std::log(static_cast<long double>(X)));
  }
  // One value has no spread to estimate.
  if (Y.Count < 2) return nullptr;
  const int m = Y.Count;
  const double YBar = static_cast<double>(Y.Mean);
  const double S2 = static_cast<double>(Y.SS / (m - 1));
  std::unique_ptr<TqxDFVec> R;
  if (Update) {
    // The object stores the standard deviation, while the vector of the other branch carries the
    // variance S2 of the logarithms. If the logarithms have no spread, the setter refuses the 0.
    SetMeanAndStdDev(YBar, std::sqrt(S2));
    NumEstimated = 2;
  } else {
    R = Vec({YBar, S2, static_cast<double>(m)});
  }
  auto Cov = NewCovMatrix("LN_Cov", "Matriz de covariâncias das estimativas", {"Lambda", "Alfa"});
  Cov->Set(1, 1, S2 / m);
  Cov->Set(2, 2, 2 * S2 / m);
  Cov->Set(2, 1, 0);
  SetEstimateCov(std::move(Cov));
  return R;
}

void TqxProbLogNormal::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  const double n = Data.GetLen();
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    const double Z = PhiInv(P);
    const double XT = std::exp(Z * StdDev + Mean);
    // The error of the normal quantile on the log scale is multiplied by XT, the derivative of the
    // exponential at that point.
    return std::pair{XT, std::sqrt(XT * XT * (Z * Z / 2 + 1)) * StdDev / std::sqrt(n)};
  });
}

std::unique_ptr<TqxDFVec> TqxProbLogNormal::EstimateMoments(const TqxVec& Data, bool Update) {
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  if (n <= 1) return nullptr;
  // Inverts the log-normal mean and variance: σ² = ln(1 + s²/x̄²) and μ = ln x̄ − σ²/2. A mean of
  // 2 and a variance of 4 give σ² = 0.693 and μ = 0.347. A mean at or below 0 raises EMathError in
  // CheckedLn, before any parameter is set.
  const double Sigma2 = std::log(S2 / (XBar * XBar) + 1);
  const double Mu = CheckedLn(XBar) - Sigma2 / 2;
  if (Update) {
    SetMeanAndStdDev(Mu, std::sqrt(Sigma2));
    NumEstimated = 2;
  }
  return Vec({FiniteOrMissing(Mu), FiniteOrMissing(Sigma2), static_cast<double>(n)});
}

std::unique_ptr<TqxGeneral> TqxProbLogNormal::LogLikelihoodSurface(const TqxVec& Data,
                                                                   std::span<const TqxVec* const> Grids) {
  const int n = Data.GetLen();
  std::vector<double> L(static_cast<std::size_t>(n));
  long double SumLn = 0;
  // The logarithms are taken once and kept for every cell. One element at or below 0 raises
  // EMathError, even if the grids turn out to be unusable.
  for (int i = 1; i <= n; ++i) SumLn += L[static_cast<std::size_t>(i - 1)] = CheckedLn(Data.Get(i));
  return TwoParameterSurface(Grids, [&](double Mu, double Sigma) {
    long double Q = 0;
    for (double Y : L) {
      const long double Z = (Y - Mu) / Sigma;
      Q += Z * Z;
    }
    // SumLn is the term from the change of variable x → ln x. It is the same in each cell, so it
    // shifts the whole surface without moving its peak.
    return static_cast<double>(-n * std::log(Sigma) - (n / 2.0) * LnTwoPi - SumLn - Q / 2);
  });
}

// The exponential is increasing, so it carries the normal quantile straight over; a result too
// large for a double becomes a missing value.
double TqxProbLogNormal::Quantile(double P) { return FiniteOrMissing(std::exp(TqxProbNormal::Quantile(P))); }

double TqxProbLogNormal::Density(double X) {
  if (X <= 0) return 0;
  const double Z = (std::log(X) - Mean) / StdDev;
  // The factor 1/X is the derivative of ln X, without which this would be the density of the
  // logarithm.
  return FiniteOrMissing(DensityFactor * std::exp(-Z * Z / 2) / X);
}

// ---- three-parameter log-normal -------------------------------------------------------------

TqxProbLogNormal3::TqxProbLogNormal3() : TqxProbLogNormal(std::make_unique<TqxLogNormal3>()) {}

void TqxProbLogNormal3::SetTheta(double Value) {
  // The threshold may be 0, which gives the two-parameter law; negative values and NaN are
  // refused.
  if (!(Value >= 0)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam3(Value);
  Theta = Value;
}

void TqxProbLogNormal3::SetParams(std::span<const double> Values) {
  SetTheta(ParamAt(Values, 0));
  SetMean(ParamAt(Values, 1));
  SetStdDev(ParamAt(Values, 2));
}

// An X at or below Theta arrives as 0 or less, and the two-parameter method returns 0 for it.
double TqxProbLogNormal3::Probability(double X) { return TqxProbLogNormal::Probability(X - Theta); }

void TqxProbLogNormal3::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "LNor", "Medidas Descritivas: (3 parâmetros)",
                 {"Teta", "Lambda", "Alfa", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Theta, Mean, StdDev}, LogNormalMoments(Theta)));
}

TqxMoments TqxProbLogNormal3::Moments() { return LogNormalMoments(Theta); }

std::unique_ptr<TqxDFVec> TqxProbLogNormal3::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                         std::int32_t& ErrCode, double Tolerance, bool Update,
                                                         std::int32_t MaxIter) {
  ErrCode = 0;
  const int n = Data.GetLen();
  // Three parameters need three values.
  if (n < 3) {
    ErrCode = 1;
    return nullptr;
  }
  std::vector<double> X(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) X[static_cast<std::size_t>(i - 1)] = Data.Get(i);
  const auto [MinIt, MaxIt] = std::minmax_element(X.begin(), X.end());
  const double Min = *MinIt, Max = *MaxIt;
  // The threshold must stay strictly below every element. 0.8·min is below a positive minimum
  // only; otherwise start below the minimum by a part of its size and of the data's range.
  double T = 0.8 * Min;
  if (!(Min > 0)) {
    // A minimum of −5 and a maximum of 15 start the threshold at −5 − 1 − 2 = −8.
    T = Min - 0.2 * std::fabs(Min) - 0.1 * (Max - Min);
    // If every element is 0, both reductions vanish and T would equal the minimum, so a whole unit
    // is taken off.
    if (!(T < Min)) T = Min - 1;
  }

  Iterations = NewResultTable("IT_LNorm3", "Passos do processo iterativo", {"Passo", "Alfa", "f(a)"});
  AppendResultRow(*Iterations, "", {0, T, MissValue});
  // A failed iteration reports the same code as a sample that is too short; the steps recorded so
  // far stay in the table.
  auto Fail = [&]() -> std::unique_ptr<TqxDFVec> {
    ErrCode = 1;
    return nullptr;
  };

  // A step limit beyond any sensible request is held to a bound, so the loop always ends.
  const std::int32_t Limit = std::clamp<std::int32_t>(MaxIter, 0, MaxThresholdSteps);
  bool Converged = false;
  for (std::int32_t Step = 0;;) {
    // A step may overshoot the smallest element, where x − T is no longer positive and its
    // logarithm is undefined. The negated test also stops on NaN.
    if (!(T < Min)) return Fail();
    long double S1 = 0, S2 = 0, S3 = 0, S4 = 0, S5 = 0, S6 = 0;
    for (double x : X) {
      const long double Y = static_cast<long double>(x) - T;
      const long double L = std::log(Y);
      S1 += L;
      S2 += L * L;
      S3 += 1 / Y;
      S4 += 1 / (Y * Y);
      S5 += L / Y;
      S6 += L / (Y * Y);
    }
    // B is the likelihood equation in the threshold alone, with the mean M and the variance S2/n −
    // M² of the logarithms already eliminated. C is its derivative: S3′ = S4, V′ = A and S5′ = S6
    // − S4. The Newton step is therefore T − B/C.
    const long double M = S1 / n;
    const long double V = S2 / n - M * M - M;
    const long double A = -2 * S5 / n + 2 * M * S3 / n + S3 / n;
    const long double B = S3 * V + S5;
    const long double C = S3 * A + S4 * V + S6 - S4;
    const double TNext = static_cast<double>(T - B / C);
    if (!std::isfinite(TNext)) return Fail();
    ++Step;
    // The last column is the equation's value at the threshold before the step, next to the
    // threshold after it.
    AppendResultRow(*Iterations, "", {static_cast<double>(Step), TNext, FiniteOrMissing(static_cast<double>(B))});
    // The criterion is relative to the new threshold: near 50, a Tolerance of 0.001 asks for a
    // step below 0.05.
    Converged = std::fabs(TNext - T) < std::fabs(Tolerance * TNext);
    T = TNext;
    if (Converged || Step > Limit) break;
  }
  // The threshold must lie below the data and within the setter's range.
  if (!Converged || !(T < Min) || T < 0) return Fail();

  // With the threshold settled, the other two parameters are the mean and the standard deviation,
  // with divisor n − 1, of ln(x − T).
  TRunning Y;
  for (double x : X) Y.Add(std::log(static_cast<long double>(x) - T));
  const double YBar = static_cast<double>(Y.Mean);
  const double V = static_cast<double>(Y.SS / (n - 1));
  const double S = std::sqrt(V);
  // Together with the threshold test above, this comes before the setters, so the object is not
  // left half updated when a value is unusable.
  if (!(S > 0) || !std::isfinite(S)) return Fail();

  std::unique_ptr<TqxDFVec> R;
  if (Update) {
    SetTheta(T);
    SetMean(YBar);
    SetStdDev(S);
    NumEstimated = 3;
  } else {
    R = Vec({T, YBar, S, static_cast<double>(n)});
  }

  // W1², W2 and W3 are exponentials in the fitted mean and variance of the logarithms, and D is
  // the common determinant that divides every entry. The third row and column belong to σ², not to
  // σ, and ReturnPeriodsMLE relies on that.
  const double W1 = std::exp(V - YBar), W2 = std::exp(V - 2 * YBar), W3 = std::exp(V / 2 - YBar);
  const double D = (W1 * W1 * (V + 1) - (2 * V + 1) * W2) * 0.5 / V;
  const double nD = n * D;
  auto Cov = NewCovMatrix("LN3_Cov", "Matriz de covariâncias", {"Teta", "Lambda", "Alfa"});
  Cov->Set(1, 1, FiniteOrMissing(1 / (2 * nD)));
  Cov->Set(2, 2, FiniteOrMissing((W1 * W1 * (V + 1) / (2 * V) - W2) * V / nD));
  Cov->Set(3, 3, FiniteOrMissing((W1 * W1 * (V + 1) - W2) * V / nD));
  Cov->Set(2, 1, FiniteOrMissing(-W3 / (2 * nD)));
  Cov->Set(3, 1, FiniteOrMissing(V * W3 / nD));
  Cov->Set(3, 2, FiniteOrMissing(-V * W2 / nD));
  SetEstimateCov(std::move(Cov));
  return R;
}

void TqxProbLogNormal3::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  const TqxSymmetric* C = GetEstimateCov();
  // Without a three-parameter covariance matrix the quantiles are still reported, with their
  // errors missing.
  const bool HaveCov = C && C->GetNRows() >= 3;
  AppendReturnPeriods(Data, Periods, "Err_Padr", [&](double P) {
    const double Z = PhiInv(P);
    const double E = std::exp(Z * StdDev + Mean);
    double Error = MissValue;
    if (HaveCov) {
      double c[4][4] = {};
      bool Missing = false;
      // The lower triangle is read in full because the call stands before the ||; one missing
      // entry makes the error missing.
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= i; ++j) Missing = C->IsMissValue(i, j, c[i][j]) || Missing;
      const double s = StdDev;
      // First-order error propagation for Theta + E: the derivatives are 1 for the threshold, E
      // for μ and Z·E/(2s) for σ². Each covariance enters twice, which cancels the 2 in the last
      // two terms.
      const double Var = c[1][1] + E * E * c[2][2] + (Z * E) * (Z * E) / (4 * s * s) * c[3][3] + 2 * E * c[2][1] +
                         (Z * E / s) * c[3][1] + (Z * E * E / s) * c[3][2];
      // Cancellation between covariance terms can push the sum below 0, and a NaN fails this test
      // too; the error then stays missing.
      if (!Missing && Var >= 0) Error = std::sqrt(Var);
    }
    return std::pair{Theta + E, Error};
  });
}

std::unique_ptr<TqxDFVec> TqxProbLogNormal3::EstimateMoments(const TqxVec& Data, bool Update) {
  auto Stats = Data.DescStats();
  const double n = Stats->Get(1), XBar = Stats->Get(3), S = Stats->Get(6), G = Stats->Get(10);
  if (n <= 3 || IsMissValue(S) || IsMissValue(G)) return nullptr;
  // Solves η³ + 3η = G for η, the coefficient of variation of x − T. A skewness of 4 gives W =
  // 0.2361 and η = (1 − 0.382)/0.618 = 1, and indeed 1 + 3 = 4.
  const double W = (std::sqrt(G * G + 4) - G) / 2;
  const double Eta = static_cast<double>((1 - RealPower(W, 0.6666666666667)) / RealPower(W, 0.333333333333));
  // S/Eta is the mean of x − T, so subtracting it from the sample mean leaves the threshold.
  const double T = XBar - S / Eta;
  const double Sigma2 = std::log(Eta * Eta + 1);
  // A skewness at or below 0 makes Eta zero or negative, and CheckedLn then raises EMathError,
  // since this law is skewed to the right.
  const double Mu = CheckedLn(S / Eta) - Sigma2 / 2;
  const double Sigma = std::sqrt(Sigma2);
  if (Update) {
    // Check every value first, so that a refused one leaves the object as it was.
    if (!(T >= 0)) RaiseProbError(qxpeParameter, T);
    if (!(Sigma > 0)) RaiseProbError(qxpeParameter, Sigma);
    SetTheta(T);
    SetMean(Mu);
    SetStdDev(Sigma);
    NumEstimated = 3;
  }
  return Vec({FiniteOrMissing(T), FiniteOrMissing(Mu), FiniteOrMissing(Sigma), n});
}

std::unique_ptr<TqxGeneral> TqxProbLogNormal3::LogLikelihoodSurface(const TqxVec&, std::span<const TqxVec* const>) {
  // No surface is built for three parameters; PartialLogLikelihood gives a profile over the
  // threshold instead.
  return nullptr;
}

std::unique_ptr<TqxGeneral> TqxProbLogNormal3::PartialLogLikelihood(const TqxVec& Data, double First, double Last,
                                                                    double Step) {
  // The quotient is snapped before truncation because 0.3/0.1 comes out just below 3 in binary,
  // and the last grid point would be lost. From 0 to 0.3 by 0.1 there are 4 points.
  const double Count = std::trunc(SnapToInteger((Last - First) / Step)) + 1;
  // A zero step gives an infinite or NaN count, and a step in the wrong direction can give one
  // below 1; both return null. The upper bound limits the size of the table.
  if (!std::isfinite(Count) || Count < 1 || Count > 1.0e6) return nullptr;
  const int K = static_cast<int>(Count);
  std::vector<std::string> Names;
  for (int j = 1; j <= K; ++j) Names.push_back("Teta" + std::to_string(j));
  auto R = std::make_unique<TqxGeneral>(0, K);
  R->SetColNames(Names);
  auto Thetas = std::make_unique<TqxDFVec>(K), LogV = std::make_unique<TqxDFVec>(K);
  Thetas->Name = "Teta";
  LogV->Name = "LogV";
  const int n = Data.GetLen();
  for (int j = 1; j <= K; ++j) {
    const double T = First + (j - 1) * Step;
    Thetas->Set(j, T);
    // Every element enters the sum of squares, so each must lie above the threshold.
    bool Defined = true;
    for (int i = 1; i <= n && Defined; ++i) Defined = Data.Get(i) - T > 0;
    double Value = MissValue;
    if (Defined) {
      TRunning Y;
      long double SumLn = 0;
      for (int i = 1; i <= n; ++i) {
        double X = 0;
        if (Data.IsMissValue(i, X) || !(X > 0)) continue;
        const long double L = std::log(static_cast<long double>(X) - T);
        Y.Add(L);
        SumLn += L;
      }
      const int m = Y.Count;
      // For a fixed threshold the likelihood peaks at the mean of the logarithms and at their
      // variance with divisor m, not m − 1, so each value is the best one attainable there.
      // Without spread the value stays missing.
      const long double Sigma = m > 0 ? std::sqrt(Y.SS / m) : 0;
      if (Sigma > 0) {
        long double Z = 0;
        for (int i = 1; i <= n; ++i) {
          const long double U = (std::log(static_cast<long double>(Data.Get(i)) - T) - Y.Mean) / Sigma;
          Z += U * U;
        }
        Value = FiniteOrMissing(static_cast<double>(-m * std::log(Sigma) - m * 0.5L * LnTwoPi - SumLn - Z / 2));
      }
    }
    LogV->Set(j, Value);
  }
  // The threshold row goes in first and the likelihood row second, both with K columns.
  R->Add(std::move(Thetas));
  R->Add(std::move(LogV));
  return R;
}

double TqxProbLogNormal3::Quantile(double P) { return FiniteOrMissing(TqxProbLogNormal::Quantile(P) + Theta); }

// Shifting by a constant needs no extra factor, so the two-parameter density applies unchanged at
// X − Theta.
double TqxProbLogNormal3::Density(double X) { return TqxProbLogNormal::Density(X - Theta); }
