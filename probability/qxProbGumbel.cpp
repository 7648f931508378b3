/*
 * Evaluates, samples and fits the Gumbel law for maxima, in a standard form and in one with a
 * location and a scale. The two-parameter methods reduce x to (x − Location)/Scale, call the
 * standard formulas by qualified name and scale the result back. Both fits start from the sample
 * mean and variance; the likelihood fit then refines the rate 1/Scale by Newton steps and stores a
 * covariance matrix. The likelihood return periods read the stored Location and Scale, so these
 * must be set first, while the moment ones work from the data.
 */
#include "qxProbGumbel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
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

// Euler's constant and the Gumbel skewness 12 sqrt(6) zeta(3) / pi^3, to full double precision.
constexpr double EulerGamma = 0.57721566490153286061;
constexpr double GumbelSkewness = 1.1395470994046486575;
// The moment estimates: scale s·sqrt(6)/pi, location x̄ − gamma·sqrt(6)/pi·s.
constexpr double PiOverSqrt6 = 1.2825498301618640955;
constexpr double GammaSqrt6OverPi = 0.45005320754569466141;
constexpr double PiSquaredOver6 = std::numbers::pi * std::numbers::pi / 6;

// Reduced variate −ln(−ln p) of a non-exceedance probability.
double ReducedVariate(double P) { return -std::log(-std::log(P)); }

// Sums of e^(−α(x − Min)), x·e^(−α(x − Min)) and x²·e^(−α(x − Min)): the likelihood sums up to
// the common factor e^(−α·Min), which keeps every exponential at or below 1.
struct TGumbelSums {
  long double S0 = 0, S1 = 0, S2 = 0;
  TGumbelSums(const std::vector<double>& X, double Min, double A) {
    for (double x : X) {
      // x − Min is at least 0 and A is positive, so the exponent never exceeds 0. The smallest
      // element contributes exactly 1, which keeps S0 at or above 1 and makes it a usable divisor.
      const long double E = std::exp(-static_cast<long double>(A) * (x - Min));
      S0 += E;
      S1 += x * E;
      S2 += static_cast<long double>(x) * x * E;
    }
  }
};

}  // namespace

// ---- standard Gumbel ----------------------------------------------------------------------

TqxProbStdGumbel::TqxProbStdGumbel() : TqxProbStdGumbel(std::make_unique<TqxStdGumbel>()) {}

TqxProbStdGumbel::TqxProbStdGumbel(std::unique_ptr<TqxRanDist> Generator) : TqxProbCont(std::move(Generator)) {}

double TqxProbStdGumbel::RandomValue() { return Generator().NextValue(); }

double TqxProbStdGumbel::Probability(double X) {
  const double E = std::exp(-X);  // may be infinite far in the lower tail: F is then 0
  // expm1 keeps the digits of a small upper tail: at X = 40, E is about 4.2e−18 and 1 − exp(−E)
  // would round to 0.
  return UpperTail ? -std::expm1(-E) : std::exp(-E);
}

TqxMoments TqxProbStdGumbel::Moments() {
  return MakeMoments(EulerGamma, PiSquaredOver6, std::sqrt(PiSquaredOver6), GumbelSkewness, 2.4);
}

void TqxProbStdGumbel::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  // The qualified call bypasses virtual dispatch, so a derived object still reports the standard
  // moments here.
  AppendMeasures(M, "Gumbel", "Medidas Descritivas: Padrão", {"Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({}, TqxProbStdGumbel::Moments()));
}

double TqxProbStdGumbel::Quantile(double P) {
  // The negated test refuses NaN as well; at 0 or 1 the double logarithm would be infinite.
  if (!(P > 0 && P < 1)) RaiseProbError(qxpeProbability, P);
  // With UpperTail set, P is an exceedance probability, and log1p keeps its digits when it is
  // small: 0.01 gives −ln(0.01005) = 4.600.
  return UpperTail ? -std::log(-std::log1p(-P)) : ReducedVariate(P);
}

double TqxProbStdGumbel::Density(double X) {
  const double E = std::exp(-X);
  // Far in the lower tail E overflows, and E·exp(−E) would be infinity times 0, a NaN; the density
  // there is 0.
  return std::isfinite(E) ? FiniteOrMissing(E * std::exp(-E)) : 0;
}

// ---- two-parameter Gumbel -------------------------------------------------------------------

TqxProbGumbel::TqxProbGumbel() : TqxProbStdGumbel(std::make_unique<TqxGumbel>()) {}

void TqxProbGumbel::SetLocation(double Value) {
  if (!std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  Location = Value;
}

void TqxProbGumbel::SetScale(double Value) {
  // The reciprocal must be finite too: a scale of 1e−310 is positive, yet its rate overflows.
  if (!(Value > 0) || !std::isfinite(1 / Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(1 / Value);  // the generator draws with the rate
  Scale = Value;
}

void TqxProbGumbel::SetBoth(double U, double S) {
  // Testing S before either setter runs keeps a refused scale from leaving a new Location beside
  // the old Scale.
  if (!(S > 0) || !std::isfinite(S) || !std::isfinite(1 / S)) RaiseProbError(qxpeParameter, S);
  SetLocation(U);
  SetScale(S);
}

void TqxProbGumbel::SetParams(std::span<const double> Values) {
  SetLocation(ParamAt(Values, 0));
  SetScale(ParamAt(Values, 1));
}

double TqxProbGumbel::Probability(double X) { return TqxProbStdGumbel::Probability((X - Location) / Scale); }

TqxMoments TqxProbGumbel::Moments() {
  // Location moves the mean alone, and the shape values do not change. Location 10 and Scale 2
  // give mean 11.154 and variance 6.580.
  const double Variance = PiSquaredOver6 * Scale * Scale;
  return MakeMoments(Location + EulerGamma * Scale, Variance, std::sqrt(Variance), GumbelSkewness, 2.4);
}

void TqxProbGumbel::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "Gumbel", "Medidas Descritivas: (2 parâmetros)",
                 {"Gama", "Lambda", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Location, Scale}, TqxProbGumbel::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbGumbel::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                     std::int32_t& ErrCode, double Tolerance, bool Update,
                                                     std::int32_t MaxIter) {
  double XBar = 0, S2 = 0;
  int Count = 0;
  Data.MeanVar(XBar, S2, Count);
  if (Count <= 1) {
    ErrCode = 1;
    return nullptr;
  }
  ErrCode = 0;
  const double S = std::sqrt(S2);
  // The starting rate needs some spread.
  if (!(S > 0)) RaiseProbError(qxpeParameter, S);
  // X has to hold the same values that MeanVar counted, since the Newton equation mixes XBar with
  // sums over X.
  const std::vector<double> X = SampleValues(Data);
  const double n = Count;
  const double Min = *std::min_element(X.begin(), X.end());
  double A = PiOverSqrt6 / S;

  Iterations = NewResultTable("IT_Gumb", "Passos do processo iterativo", {"Passo", "Lambda", "Diferenca"});
  AppendResultRow(*Iterations, "", {0, A, MissValue});
  bool Converged = false;
  for (int i = 1; !Converged && i <= MaxIter; ++i) {
    // One Newton step on F(α) = S1 − (x̄ − 1/α)·S0, which is zero at the likelihood estimate. The
    // derivative uses S1′ = −S2, S0′ = −S1 and (x̄ − 1/α)′ = 1/α². The factor that shifts the sums
    // by Min is common to F and dF and cancels in their quotient.
    const TGumbelSums Sums(X, Min, A);
    const long double M = XBar - 1 / static_cast<long double>(A);
    const long double F = Sums.S1 - M * Sums.S0;
    const long double dF = M * Sums.S1 - Sums.S2 - Sums.S0 / (static_cast<long double>(A) * A);
    const double Next = static_cast<double>(A - F / dF);
    // Leaving here keeps Converged false, so the caller gets code 2 and a table that ends at the
    // last valid rate.
    if (!(Next > 0) || !std::isfinite(Next)) break;
    const double Diff = std::fabs(Next - A);
    AppendResultRow(*Iterations, "", {static_cast<double>(i), Next, Diff});
    // The test is relative and strict: with Tolerance 0.001 and a rate of 0.5 the step must be
    // below 0.0005, and a Tolerance of 0 is never met.
    Converged = Tolerance * Next > Diff;
    A = Next;
  }
  if (!Converged) {
    ErrCode = 2;
    return nullptr;
  }
  // u = ln(n/Σe^(−αx))/α, the sum taken at the final rate.
  const double U = static_cast<double>(std::log(n / TGumbelSums(X, Min, A).S0) / A + Min);
  if (!std::isfinite(U)) {
    ErrCode = 2;
    return nullptr;
  }
  std::unique_ptr<TqxDFVec> R;
  if (Update) {
    // The iteration yields the rate, while the object stores the scale. R stays null on this
    // branch.
    SetBoth(U, 1 / A);
    NumEstimated = 2;
  } else {
    R = EstimateVec({U, A, n});
  }
  auto Cov = NewCovMatrix("Gumb_Cov", "Matriz de Covariâncias", {"Gama", "Lambda"});
  Cov->Set(1, 1, FiniteOrMissing(1.1086 / (A * A * n)));
  Cov->Set(2, 2, FiniteOrMissing(0.6079 * A * A / n));
  Cov->Set(2, 1, 0.257 / n);
  SetEstimateCov(std::move(Cov));
  return R;
}

void TqxProbGumbel::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  const double n = static_cast<double>(SampleValues(Data).size());
  const double A = 1 / Scale;
  // P is read as a non-exceedance probability. For P = 0.99, Y = 4.600 and the bracket is 16.337;
  // with A = 0.5 and n = 50 the error is sqrt(16.337/12.5) = 1.143.
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    const double Y = ReducedVariate(P);
    return std::pair{Location + Y / A, std::sqrt((1.1086 + 0.514 * Y + 0.6079 * Y * Y) / (A * A * n))};
  });
}

std::unique_ptr<TqxDFVec> TqxProbGumbel::EstimateMoments(const TqxVec& Data, bool Update) {
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  if (n <= 1) return nullptr;
  const double S = std::sqrt(S2);
  if (!(S > 0)) RaiseProbError(qxpeParameter, S);
  const double U = XBar - GammaSqrt6OverPi * S, A = PiOverSqrt6 / S;
  if (Update) {
    SetBoth(U, 1 / A);
    NumEstimated = 2;
  }
  return EstimateVec({U, A, static_cast<double>(n)});
}

void TqxProbGumbel::ReturnPeriodsMoments(const TqxVec& Data, TqxGeneral* Periods) {
  if (!Periods) return;
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  // Reduced variates of the plotting positions (n + 1 − i)/(n + 1).
  TqxDFVec Y(n);
  // The divisor n + 1 keeps every position inside (0, 1). For n = 4 they are 0.8, 0.6, 0.4 and
  // 0.2, with variates 1.500, 0.672, 0.087 and −0.476.
  for (int i = 1; i <= n; ++i) Y.Set(i, ReducedVariate(static_cast<double>(n + 1 - i) / (n + 1)));
  double YBar = 0, V = 0;
  int m = 0;
  Y.MeanVar(YBar, V, m);
  // Rescales V from divisor n − 1 to divisor n, the population form for the plotting positions.
  const double SigmaN = std::sqrt((n - 1) * V / n);
  const double S = std::sqrt(S2);
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    const double K = (ReducedVariate(P) - YBar) / SigmaN;
    // Var = s²/n (1 + skewness K + (kurtosis − 1)/4 K²), with kurtosis 5.4: (5.4 − 1)/4 = 1.1.
    return std::pair{XBar + K * S, std::sqrt((1.1 * K * K + GumbelSkewness * K + 1) * S2 / n)};
  });
}

double TqxProbGumbel::Quantile(double P) { return TqxProbStdGumbel::Quantile(P) * Scale + Location; }

// The division by Scale comes from the change of variable and keeps the total area at 1.
double TqxProbGumbel::Density(double X) { return TqxProbStdGumbel::Density((X - Location) / Scale) / Scale; }
