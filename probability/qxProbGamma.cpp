/*
 * Evaluates, fits and describes gamma distributions with one, two and three parameters, and one
 * whose logarithm is a three-parameter gamma. Each level changes the variable and calls its base
 * by qualified name: ln x, then x − θ, then x/λ, down to the incomplete gamma; quantiles climb
 * back the other way. Setters copy a parameter to the random generator as well as the object, and
 * SetAlpha also caches the log-gamma term that later evaluations read, so parameters come first.
 * Estimators return a vector or, with Update, store through those setters.
 */
#include "qxProbGamma.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxProbSupport.h"
#include "qxProbVec.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

const char* const GammaNoReturnPeriods = "Período de Retorno: ainda não implementado";
const char* const IterationTitle = "Passos do processo iterativo";

// Sums in long double to limit rounding. V must be non-empty, or the division is 0/0, and must
// hold positive values; callers ensure both by filtering the sample and checking its size first.
long double MeanLog(const std::vector<double>& V) {
  long double S = 0;
  for (double X : V) S += std::log(static_cast<long double>(X));
  return S / static_cast<long double>(V.size());
}

}  // namespace

// ---- one-parameter gamma ----------------------------------------------------------------------

TqxProbGamma::TqxProbGamma() : TqxProbGamma(std::make_unique<TqxGamma1>()) {}

// A derived class passes its own generator down this chain, so SetAlpha, SetLambda and SetTheta
// configure the same object that RandomValue draws from.
TqxProbGamma::TqxProbGamma(std::unique_ptr<TqxRanDist> Generator) : TqxProbCont(std::move(Generator)) {}

// Delegating to the default constructor first matters: SetAlpha writes to the generator, which
// must already exist.
TqxProbGamma::TqxProbGamma(double AAlpha) : TqxProbGamma() { SetAlpha(AAlpha); }

void TqxProbGamma::SetAlpha(double Value) {
  // LnGamma is evaluated only for a positive argument. The tests below are written as !(Value > 0)
  // so that NaN is refused too, and nothing is stored until they have passed.
  const double Ln = Value > 0 ? LnGamma(Value) : MissValue;
  if (!(Value > 0) || !std::isfinite(Value) || IsMissValue(Ln)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  Alpha = Value;
  LnGammaAlpha = Ln;
  // Alpha, LnGammaAlpha and AlphaMinus1 must change together, because Density combines the two
  // cached values without looking at Alpha.
  AlphaMinus1 = Value - 1;
}

double TqxProbGamma::RandomValue() { return Generator().NextValue(); }

void TqxProbGamma::SetParams(std::span<const double> Values) { SetAlpha(ParamAt(Values, 0)); }

double TqxProbGamma::Probability(double X) {
  if (!(X > 0)) RaiseProbError(qxpeVariable, X);
  std::uint16_t Status = 0;
  return IncompleteGammaProb(X, Alpha, LnGammaAlpha, TailOf(UpperTail), Status);
}

// For a unit scale the mean and the variance both equal α. With α = 4: mean 4, variance 4,
// standard deviation 2, skewness 1, excess kurtosis 1.5.
TqxMoments TqxProbGamma::Moments() {
  return MakeMoments(Alpha, Alpha, std::sqrt(Alpha), 2 / std::sqrt(Alpha), 6 / Alpha);
}

void TqxProbGamma::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "Gama", "Medidas Descritivas (1 parâmetro)",
                 {"Formato", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Alpha}, TqxProbGamma::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbGamma::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                    std::int32_t& ErrCode, double Tolerance, bool Update,
                                                    std::int32_t MaxIter) {
  ErrCode = 0;
  const std::vector<double> V = SampleValues(Data, true);
  const int m = static_cast<int>(V.size());
  if (m < 2) {
    ErrCode = 1;
    return nullptr;
  }
  // The target of the search: the loop looks for the α at which ψ(α) − C is zero, and trigamma,
  // the derivative of ψ, turns that difference into a Newton step.
  const double C = static_cast<double>(MeanLog(V));
  double XBar = 0, S2 = 0;
  int Count = 0;
  TqxDFVec::CreateFromArray(V)->MeanVar(XBar, S2, Count);
  // A unit-scale gamma has mean α, so the sample mean serves as the starting shape. The variance
  // is not used here.
  double A = XBar;

  Iterations = NewResultTable("IT_Gama1", IterationTitle, {"Passo", "Alfa", "Diferenca"});
  AppendResultRow(*Iterations, "", {0, A, MissValue});
  // Unit scale: the likelihood equation is ψ(α) = mean of ln x, solved by Newton steps.
  bool Converged = false;
  for (int k = 1; k <= MaxIter && !Converged; ++k) {
    int Err = 0;
    const double Psi = Digamma(Err, A);
    const double Tri = Trigamma(Err, A);
    double Step = (Psi - C) / Tri;
    // This test has to precede the halving loop: an infinite or NaN step stays so when halved, and
    // the loop would never end. Leaving here keeps Converged false and so ends in ErrCode 1.
    // Halving example: A = 2 and Step = 5 give 2.5, then 1.25, and the next α is 0.75.
    if (Err != 0 || !std::isfinite(Step)) break;
    // ψ is concave, so a step from far right can overshoot below 0: halve it until α stays positive.
    while (!(A - Step > 0)) Step /= 2;
    const double Next = A - Step;
    const double Diff = std::fabs(A - Next);
    AppendResultRow(*Iterations, "", {static_cast<double>(k), Next, Diff});
    A = Next;
    // The tolerance is absolute and is compared with the step actually taken, after halving.
    Converged = Diff < Tolerance;
  }
  if (!Converged) {
    ErrCode = 1;
    return nullptr;
  }
  // With Update a null result also means success; ErrCode 0 is what tells it from a failure.
  if (Update) {
    SetAlpha(A);
    NumEstimated = 1;
    return nullptr;
  }
  return EstimateVec({A, static_cast<double>(m)});
}

void TqxProbGamma::ReturnPeriodsMLE(const TqxVec&, TqxGeneral*) { NotImplemented(GammaNoReturnPeriods); }

std::unique_ptr<TqxDFVec> TqxProbGamma::EstimateMoments(const TqxVec& Data, bool Update) {
  int n = 0;
  const double XBar = Data.Mean(n);
  // Unlike EstimateMLE, the vector is returned even after an update. SetAlpha raises for a mean
  // that is not positive, so in that case nothing is returned.
  if (Update) {
    SetAlpha(XBar);
    NumEstimated = 1;
  }
  return EstimateVec({XBar});
}

std::unique_ptr<TqxGeneral> TqxProbGamma::LogLikelihoodSurface(const TqxVec& Data,
                                                               std::span<const TqxVec* const> Grids) {
  const std::vector<double> V = SampleValues(Data, true);
  const double m = static_cast<double>(V.size());
  // The sample enters the likelihood only through m, Σ ln x and Σx, so they are summed once and
  // each grid point costs a single LnGamma call.
  long double SumLn = 0, Sum = 0;
  for (double X : V) {
    SumLn += std::log(static_cast<long double>(X));
    Sum += X;
  }
  return OneParameterSurface(Grids, "Alfa", [&](double A) {
    const double Ln = LnGamma(A);
    // Passes a missing log-gamma on as missing instead of letting the marker value enter the
    // arithmetic.
    if (IsMissValue(Ln)) return MissValue;
    return static_cast<double>(-m * Ln + (A - 1) * SumLn - Sum);
  });
}

// If X is gamma with shape α and unit scale, 2X is chi-square with 2α degrees of freedom, hence
// the doubled argument and the halved result. For α = 3 it is half the point for 6 degrees. The
// cached LnGammaAlpha fits as it stands, being the log-gamma of half those degrees.
double TqxProbGamma::Quantile(double P) {
  if (!(P > 2e-6 && P < 0.999998)) RaiseProbError(qxpeProbability, P);
  std::uint16_t Status = 0;
  return ChiSqrPercentPoint(P, 2 * Alpha, LnGammaAlpha, Status) * 0.5;
}

double TqxProbGamma::Density(double X) {
  if (!(X > 0)) return 0;
  // In logarithms: the power and the exponential alone can overflow where their product does not.
  return FiniteOrMissing(std::exp(AlphaMinus1 * std::log(X) - X - LnGammaAlpha));
}

// ---- two-parameter gamma ----------------------------------------------------------------------

TqxProbGamma2::TqxProbGamma2() : TqxProbGamma2(std::make_unique<TqxGamma2>()) {}

TqxProbGamma2::TqxProbGamma2(std::unique_ptr<TqxRanDist> Generator) : TqxProbGamma(std::move(Generator)) {}

void TqxProbGamma2::SetLambda(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(Value);
  Lambda = Value;
}

void TqxProbGamma2::SetParams(std::span<const double> Values) {
  SetLambda(ParamAt(Values, 0));
  SetAlpha(ParamAt(Values, 1));
}

double TqxProbGamma2::Probability(double X) { return TqxProbGamma::Probability(X / Lambda); }

// The scale multiplies the mean by λ and the variance by λ², while skewness and kurtosis depend on
// α alone. With α = 4 and λ = 3: mean 12, variance 36, standard deviation 6, skewness 1.
TqxMoments TqxProbGamma2::Moments() {
  const double Variance = Alpha * Lambda * Lambda;
  return MakeMoments(Alpha * Lambda, Variance, std::sqrt(Variance), 2 / std::sqrt(Alpha), 6 / Alpha);
}

void TqxProbGamma2::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  // The values must follow the order of the labels, Alfa before Lambda, which is the reverse of
  // the order SetParams reads.
  AppendMeasures(M, "MD_Gama", "Medidas Descritivas (2 parâmetros)",
                 {"Alfa", "Lambda", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Alpha, Lambda}, TqxProbGamma2::Moments()));
}

// The scale equation gives λ = x̄/α. Substituting it leaves one equation in the shape, ln α − ψ(α)
// = Gap, which the loop solves before λ is recovered from the result.
std::unique_ptr<TqxDFVec> TqxProbGamma2::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                     std::int32_t& ErrCode, double Tolerance, bool Update,
                                                     std::int32_t MaxIter) {
  ErrCode = 0;
  const std::vector<double> V = SampleValues(Data, true);
  const int m = static_cast<int>(V.size());
  if (m < 2) return nullptr;
  double XBar = 0, S2 = 0;
  int Count = 0;
  TqxDFVec::CreateFromArray(V)->MeanVar(XBar, S2, Count);
  // ln x̄ − mean ln x: positive unless every value is the same (Jensen).
  const double Gap = static_cast<double>(std::log(static_cast<long double>(XBar)) - MeanLog(V));
  // S2 divides in the starting value and Gap in each step, so a sample without spread has to stop
  // here.
  if (!(S2 > 0) || !(Gap > 0) || !std::isfinite(Gap)) {
    ErrCode = 1;
    return nullptr;
  }
  // The moment estimate of the shape, used only as the starting point.
  double A = XBar * XBar / S2;

  Iterations = NewResultTable("IT_Gama2", IterationTitle, {"Passo", "Alfa", "Diferenca"});
  AppendResultRow(*Iterations, "", {0, A, MissValue});
  bool Converged = false;
  for (int k = 1; k <= MaxIter && !Converged;) {
    int Err = 0;
    const double Psi = Digamma(Err, A);
    // Raised before the row is written, so the row numbers run one ahead of the steps, yet MaxIter
    // still bounds the number of steps.
    ++k;
    // At the solution the factor (ln α − ψ(α))/Gap is 1 and α stops moving. With A = 4 and Gap =
    // 0.1, ln 4 − ψ(4) is about 0.1302, so the next α is about 5.21.
    const double Next = A * (std::log(A) - Psi) / Gap;
    if (Err != 0 || !(Next > 0) || !std::isfinite(Next)) break;
    const double Diff = std::fabs(A - Next);
    AppendResultRow(*Iterations, "", {static_cast<double>(k), Next, Diff});
    A = Next;
    Converged = Diff < Tolerance;
  }
  // An iteration stopped by its limit has no estimate to offer.
  if (!Converged) {
    ErrCode = 1;
    return nullptr;
  }
  // Makes the fitted mean α·λ equal to the sample mean.
  const double L = XBar / A;
  if (Update) {
    if (!(L > 0) || !std::isfinite(L)) RaiseProbError(qxpeParameter, L);
    SetLambda(L);
    SetAlpha(A);
    NumEstimated = 2;
    return nullptr;
  }
  return EstimateVec({L, A, static_cast<double>(m)});
}

void TqxProbGamma2::ReturnPeriodsMLE(const TqxVec&, TqxGeneral*) { NotImplemented(GammaNoReturnPeriods); }

std::unique_ptr<TqxDFVec> TqxProbGamma2::EstimateMoments(const TqxVec& Data, bool Update) {
  double XBar = 0, S2 = 0;
  int n = 0;
  Data.MeanVar(XBar, S2, n);
  if (n <= 1) return nullptr;
  // Inverts mean = αλ and variance = αλ². A mean of 12 and a variance of 36 give λ = 3 and α = 4.
  // A quotient that is not finite, such as one from a zero variance, becomes missing.
  const double L = FiniteOrMissing(S2 / XBar), A = FiniteOrMissing(XBar * XBar / S2);
  if (Update) {
    // Both checked first, so that a refused value changes nothing.
    if (!(L > 0)) RaiseProbError(qxpeParameter, L);
    if (!(A > 0)) RaiseProbError(qxpeParameter, A);
    SetLambda(L);
    SetAlpha(A);
    NumEstimated = 2;
  }
  return EstimateVec({L, A});
}

double TqxProbGamma2::Quantile(double P) { return TqxProbGamma::Quantile(P) * Lambda; }

// The outer division by λ is the Jacobian of x/λ; without it the density would not integrate to 1.
double TqxProbGamma2::Density(double X) { return TqxProbGamma::Density(X / Lambda) / Lambda; }

// ---- three-parameter gamma --------------------------------------------------------------------

TqxProbGamma3::TqxProbGamma3() : TqxProbGamma3(std::make_unique<TqxGamma3>()) {}

TqxProbGamma3::TqxProbGamma3(std::unique_ptr<TqxRanDist> Generator) : TqxProbGamma2(std::move(Generator)) {}

void TqxProbGamma3::SetTheta(double Value) {
  // Any finite location is accepted, negative ones included.
  if (!std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam3(Value);
  Theta = Value;
}

void TqxProbGamma3::SetParams(std::span<const double> Values) {
  SetTheta(ParamAt(Values, 0));
  SetLambda(ParamAt(Values, 1));
  SetAlpha(ParamAt(Values, 2));
}

void TqxProbGamma3::SetAll(double T, double L, double A) {
  // These repeat the setters' own tests on purpose: the setters run one after another, so a bad α
  // found by the last would leave θ and λ already replaced.
  if (!std::isfinite(T)) RaiseProbError(qxpeParameter, T);
  if (!(L > 0) || !std::isfinite(L)) RaiseProbError(qxpeParameter, L);
  if (!(A > 0) || !std::isfinite(A)) RaiseProbError(qxpeParameter, A);
  SetTheta(T);
  SetLambda(L);
  SetAlpha(A);
}

// A value at or below θ reaches the base as zero or negative and raises there, whereas Density
// returns 0 for the same value.
double TqxProbGamma3::Probability(double X) { return TqxProbGamma2::Probability(X - Theta); }

TqxMoments TqxProbGamma3::Moments() {
  const double Variance = Alpha * Lambda * Lambda;
  return MakeMoments(Alpha * Lambda + Theta, Variance, std::sqrt(Variance), 2 / std::sqrt(Alpha), 6 / Alpha);
}

void TqxProbGamma3::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  // The qualified call matters for TqxProbLogPearson3, which inherits this method but overrides
  // Moments: a virtual call would print the moments of x under parameters that describe ln x.
  AppendMeasures(M, "MD_Gama3", "Medidas Descritivas (3 parâmetros)",
                 {"Teta", "Lambda", "Alfa", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({Theta, Lambda, Alpha}, TqxProbGamma3::Moments()));
}

TqxMoments TqxProbLogPearson3::Moments() {
  // E[x^k] = e^{kθ} (1 − kλ)^{−α}, finite for kλ < 1.
  double E[4] = {0, 0, 0, 0};
  // Counts the finite raw moments and so decides how far the results are filled. With λ = 0.3 the
  // products are 0.3, 0.6, 0.9 and 1.2, so three exist and the kurtosis keeps its default. log1p
  // preserves accuracy when kλ is small.
  int Exist = 0;
  for (int k = 1; k <= 4 && k * Lambda < 1; ++k, ++Exist)
    E[k - 1] = std::exp(k * Theta - Alpha * std::log1p(-k * Lambda));
  TqxMoments R;
  if (Exist < 1) return R;
  const double m = E[0];
  R.Mean = MomentOf(m);
  if (Exist < 2) return R;
  // From here the raw moments are turned into central ones: variance, then the third and fourth
  // divided by the matching power of the variance, with 3 taken off for the excess kurtosis.
  const double Var = E[1] - m * m;
  R.Variance = MomentOf(Var);
  R.StdDev = MomentOf(std::sqrt(Var));
  if (Exist < 3) return R;
  R.Skewness = MomentOf((E[2] - 3 * m * E[1] + 2 * m * m * m) / std::pow(Var, 1.5));
  if (Exist < 4) return R;
  R.Kurtosis = MomentOf((E[3] - 4 * m * E[2] + 6 * m * m * E[1] - 3 * m * m * m * m) / (Var * Var) - 3);
  return R;
}

bool TqxProbGamma3::FitLocation(const std::vector<double>& Values, std::unique_ptr<TqxGeneral>& Iterations,
                                std::int32_t& ErrCode, double Tolerance, std::int32_t MaxIter, double& T, double& L,
                                double& A) {
  // Failure is assumed from the start, so the early returns need not set the code; only the last
  // lines clear it. T, L and A serve as working storage and mean something only when the result is
  // true.
  ErrCode = 1;
  const int n = static_cast<int>(Values.size());
  if (n < 3) return false;
  const auto [MinIt, MaxIt] = std::minmax_element(Values.begin(), Values.end());
  const double Min = *MinIt, Max = *MaxIt;
  // Every trial location must stay below every observation: 0.99·min is below a positive minimum
  // only, so otherwise start below it by a part of its size or of the data's range.
  T = Min > 0 ? 0.99 * Min : Min - 0.01 * std::max(std::fabs(Min), Max - Min);
  // Starting points: a minimum of 10 gives 9.9; a minimum of −2 with a maximum of 3 gives −2.05.
  // If the values are all zero the offset is zero too, T equals the minimum and the fit is
  // refused.
  if (!(T < Min)) return false;

  // α and λ solving the location and scale equations at the location T.
  auto ShapeScale = [&](double Loc, long double& S1, long double& S2, long double& S3, long double& S4) {
    S1 = S2 = S3 = S4 = 0;
    for (double x : Values) {
      // Y must be positive for the reciprocals and the logarithm, which is why T < Min is tested
      // before each call.
      const long double Y = static_cast<long double>(x) - Loc;
      S1 += 1 / Y;
      S2 += Y;
      S3 += std::log(Y);
      S4 += 1 / (Y * Y);
    }
    // Combining (α − 1)·S1 = n/λ with S2 = nαλ gives α = S1/(S1 − n²/S2). Distances 1, 2, 4 give
    // S1 = 1.75, S2 = 7, Den ≈ 0.464, α ≈ 3.77 and λ ≈ 0.619. In exact arithmetic Den is zero only
    // when the distances are equal, and otherwise positive.
    const long double Den = S1 - n * static_cast<long double>(n) / S2;
    A = static_cast<double>(S1 / Den);
    L = static_cast<double>(S2 / (n * static_cast<long double>(A)));
    return Den > 0 && A > 0 && std::isfinite(A) && L > 0 && std::isfinite(L);
  };

  Iterations = NewResultTable("Gam3_It", IterationTitle, {"Passo", "Teta", "f"});
  AppendResultRow(*Iterations, "", {0, T, MissValue});
  bool Converged = false;
  for (int i = 0; !Converged && i <= MaxIter;) {
    long double S1, S2, S3, S4;
    // Tested again at each pass because a Newton step may carry T up to or beyond the smallest
    // observation.
    if (!(T < Min) || !ShapeScale(T, S1, S2, S3, S4)) return false;
    int Err = 0;
    const double Psi = Digamma(Err, A);
    const double Tri = Trigamma(Err, A);
    if (Err != 0) return false;
    // G is the shape's likelihood equation with α and λ from the other two; D is its exact
    // derivative along the location (dS1 = S4, dS2 = −n, dS3 = −S1 per unit of θ).
    const long double G = S3 - n * static_cast<long double>(Psi) - n * std::log(static_cast<long double>(L));
    // T1 is the denominator of α = S1/T1 and T3 is its derivative along θ, so dA is the quotient
    // rule applied to that ratio.
    const long double T1 = S1 - n * static_cast<long double>(n) / S2;
    const long double T3 = S4 - n * (n / S2) * (n / S2);
    const long double dA = (T1 * S4 - S1 * T3) / (T1 * T1);
    const long double D = -n * static_cast<long double>(Tri) * dA - S1 + n * static_cast<long double>(n) / S2 + n * dA / A;
    const double Next = static_cast<double>(T - G / D);
    if (!std::isfinite(Next)) return false;
    // The tolerance is relative to the new location: 1e-6 at θ = 50 accepts a move smaller than
    // 5e-5.
    Converged = std::fabs(Next - T) < std::fabs(Tolerance * Next);
    T = Next;
    ++i;
    // The third column is G at the location before the step, written beside the location after it.
    AppendResultRow(*Iterations, "", {static_cast<double>(i), T, FiniteOrMissing(static_cast<double>(G))});
  }
  long double S1, S2, S3, S4;
  // A and L still belong to the location before the last step, so they are computed again at the
  // final T.
  if (!Converged || !(T < Min) || !ShapeScale(T, S1, S2, S3, S4)) return false;
  ErrCode = 0;
  return true;
}

std::unique_ptr<TqxDFVec> TqxProbGamma3::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                     std::int32_t& ErrCode, double Tolerance, bool Update,
                                                     std::int32_t MaxIter) {
  // No positivity filter here, unlike the one- and two-parameter fits: the location may be
  // negative, and so may the data.
  const std::vector<double> V = SampleValues(Data);
  double T = 0, L = 0, A = 0;
  if (!FitLocation(V, Iterations, ErrCode, Tolerance, MaxIter, T, L, A)) return nullptr;
  const double n = static_cast<double>(V.size());

  // The asymptotic covariances exist for α > 2 only.
  auto Cov = NewCovMatrix("Gam3_Cov", "Matriz de Covariâncias", {"Teta", "Lambda", "Alfa"});
  int Err = 0;
  const double Tri = Trigamma(Err, A);
  double c11 = MissValue, c22 = MissValue, c33 = MissValue, c21 = MissValue, c31 = MissValue, c32 = MissValue;
  // The formulas divide by α − 2, so at or below that bound the entries stay missing while the
  // estimates themselves are still delivered.
  if (A > 2 && Err == 0) {
    const double K = (2 * Tri - (2 * A - 3) / ((A - 1) * (A - 1))) / (static_cast<double>(RealPower(L, 4)) * (A - 2));
    const double Dt = L * L * n * K;
    c11 = FiniteOrMissing((A * Tri - 1) / Dt);
    c22 = FiniteOrMissing((Tri / (A - 2) - 1 / ((A - 1) * (A - 1))) / Dt);
    c33 = FiniteOrMissing(2 / (L * L * Dt * (A - 2)));
    c21 = FiniteOrMissing((1 / (A - 1) - Tri) / Dt);
    c31 = FiniteOrMissing(-(A / (A - 1) - 1) / (Dt * L));
    c32 = FiniteOrMissing(-(1 / (A - 2) - 1 / (A - 1)) / (Dt * L));
  }
  // The order θ, λ, α of rows and columns must match the gradient that WilsonHilferty passes to
  // StandardError.
  Cov->Set(1, 1, c11);
  Cov->Set(2, 2, c22);
  Cov->Set(3, 3, c33);
  Cov->Set(2, 1, c21);
  Cov->Set(3, 1, c31);
  Cov->Set(3, 2, c32);
  // Stored whether or not Update is set; ReturnPeriodsMLE later takes its standard errors from
  // this matrix.
  SetEstimateCov(std::move(Cov));

  if (Update) {
    SetAll(T, L, A);
    NumEstimated = 3;
    return nullptr;
  }
  return EstimateVec({T, L, A, n});
}

std::pair<double, double> TqxProbGamma3::WilsonHilferty(double P) {
  std::uint16_t Status = 0;
  const double Z = NormalQuantile(P, Tolerance, TailOf(UpperTail), Status);
  const double a = Alpha;
  auto Pow = [](double X, double Y) { return static_cast<double>(RealPower(X, Y)); };
  // U is α^(1/3)·(1 − 1/(9α) + z/(3√α)), so U³ approximates the unit-scale quantile. For α = 1 and
  // z = 0, U = 8/9 and U³ ≈ 0.702, against the exact median ln 2 ≈ 0.693.
  const double U = Pow(a, 1.0 / 3) - 1 / (9 * Pow(a, 2.0 / 3)) + Z / (3 * Pow(a, 1.0 / 6));
  // V is the derivative of U with respect to α; by the chain rule W = 3λU²V is then the derivative
  // of λU³.
  const double V = 1 / (3 * Pow(a, 2.0 / 3)) + 2 / (27 * Pow(a, 5.0 / 3)) - Z / (18 * Pow(a, 7.0 / 6));
  const double U3 = U * U * U;
  const double W = 3 * Lambda * U * U * V;
  // Gradient of λ·u³ + θ over (θ, λ, α).
  return {Lambda * U3 + Theta, StandardError(GetEstimateCov(), {1, U3, W})};
}

void TqxProbGamma3::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) { return WilsonHilferty(P); });
}

std::unique_ptr<TqxDFVec> TqxProbGamma3::EstimateMoments(const TqxVec& Data, bool Update) {
  auto Stats = Data.DescStats();
  const double n = Stats->Get(1), XBar = Stats->Get(3), S = Stats->Get(6), G = Stats->Get(10);
  if (n <= 3 || IsMissValue(S) || IsMissValue(G) || !(G > 0)) return nullptr;
  // Skewness is 2/√α, which is inverted first; θ and λ follow from the mean and deviation. With G
  // = 1, mean 12 and S = 6: α = 4, θ = 12 − 2·6 = 0 and λ = 3.
  const double A = (2 / G) * (2 / G);
  const double T = XBar - std::sqrt(A) * S, L = S / std::sqrt(A);
  if (Update) {
    SetAll(T, L, A);
    NumEstimated = 3;
  }
  return EstimateVec({T, L, A, n});
}

double TqxProbGamma3::Quantile(double P) { return TqxProbGamma2::Quantile(P) + Theta; }

double TqxProbGamma3::Density(double X) { return TqxProbGamma2::Density(X - Theta); }

// ---- log-Pearson type III ---------------------------------------------------------------------

TqxProbLogPearson3::TqxProbLogPearson3() : TqxProbGamma3(std::make_unique<TqxLPearson3>()) {}

double TqxProbLogPearson3::Probability(double X) {
  // Tested before the logarithm is taken. A positive x whose logarithm does not exceed θ still
  // raises in the base.
  if (!(X > 0)) RaiseProbError(qxpeVariable, X);
  return TqxProbGamma3::Probability(std::log(X));
}

std::unique_ptr<TqxDFVec> TqxProbLogPearson3::EstimateMLE(const TqxVec& Data,
                                                          std::unique_ptr<TqxGeneral>& Iterations,
                                                          std::int32_t& ErrCode, double Tolerance, bool Update,
                                                          std::int32_t MaxIter) {
  const std::vector<double> V = SampleValues(Data);
  // A single value that is not positive rejects the sample instead of being dropped, and
  // Iterations is then left untouched.
  if (std::any_of(V.begin(), V.end(), [](double X) { return !(X > 0); })) {
    ErrCode = 1;
    return nullptr;
  }
  TqxDFVec Logs(static_cast<int>(V.size()));
  // TqxDFVec counts its elements from 1, the standard vector from 0.
  for (std::size_t i = 0; i < V.size(); ++i) Logs.Set(static_cast<int>(i + 1), std::log(V[i]));
  return TqxProbGamma3::EstimateMLE(Logs, Iterations, ErrCode, Tolerance, Update, MaxIter);
}

void TqxProbLogPearson3::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    const auto [LogQ, LogError] = WilsonHilferty(P);
    const double Q = std::exp(LogQ);
    // Q·sinh(s) is half the distance between Q·exp(s) and Q·exp(−s): Q = 100 and s = 0.1 give
    // about 10.02. A missing error must bypass sinh, or it would come out as an ordinary number.
    return std::pair{Q, IsMissValue(LogError) ? MissValue : Q * std::sinh(LogError)};
  });
}

std::unique_ptr<TqxDFVec> TqxProbLogPearson3::EstimateMoments(const TqxVec& Data, bool Update) {
  const std::vector<double> V = SampleValues(Data);
  const double n = static_cast<double>(V.size());
  long double M1 = 0, M2 = 0, M3 = 0;
  for (double X : V) {
    const long double x = X;
    M1 += x;
    M2 += x * x;
    M3 += x * x * x;
  }
  double T = 0, L = 0, A = 0;
  // The logarithms below need positive raw moments, and n > 0 keeps an empty sample away from the
  // divisions.
  bool Usable = n > 0 && M1 > 0 && M2 > 0 && M3 > 0;
  if (Usable) {
    const long double L1 = std::log(M1 / n), L2 = std::log(M2 / n), L3 = std::log(M3 / n);
    // Since ln E[x^k] = kθ − α·ln(1 − kλ), both differences cancel θ and their ratio cancels α,
    // leaving B a function of λ alone. It tends to 3 as λ falls to 0.
    const double B = static_cast<double>((L3 - 3 * L1) / (L2 - 2 * L1));
    Usable = B > 3 && B <= 6;
    if (Usable) {
      const double a = 1 / (B - 3);
      // C approximates 1/λ − 3, with one formula for each part of the range of B. For B = 4, a =
      // 1, C ≈ 1.586 and λ ≈ 0.218. C is positive throughout the accepted range, so λ stays below
      // 1/3 and both logarithms below are finite.
      const double C = B <= 3.5 ? 1.99955 * a - 0.47157 : -0.23019 + 1.65262 * a + 0.20911 * a * a - 0.04557 * a * a * a;
      L = 1 / (C + 3);
      const double Ln1 = std::log(1 - L), Ln2 = std::log(1 - 2 * L);
      // With λ known, the difference L2 − 2·L1 yields α, and the first-moment equation then yields
      // θ.
      A = static_cast<double>((L2 - 2 * L1) / (2 * Ln1 - Ln2));
      T = static_cast<double>(L1 + A * Ln1);
      Usable = std::isfinite(T) && L > 0 && A > 0 && std::isfinite(A);
    }
  }
  if (!Usable) {
    NotImplemented("LogPearson3: Comportamento inadequado das estimativas");
    return nullptr;
  }
  if (Update) {
    SetAll(T, L, A);
    NumEstimated = 3;
    return nullptr;
  }
  return EstimateVec({T, L, A, n});
}

void TqxProbLogPearson3::ReturnPeriodsMoments(const TqxVec& Data, TqxGeneral* Periods) {
  const double n = static_cast<double>(SampleValues(Data).size());
  // g, Mu and Sigma2 are the skewness, mean and variance of ln X under the current parameters;
  // Data supplies the sample size for the standard error.
  const double g = 2 / std::sqrt(Alpha);
  const double Mu = Lambda * Alpha + Theta;
  const double Sigma2 = Lambda * Lambda * Alpha;
  auto Pow = [](double X, double Y) { return static_cast<double>(RealPower(X, Y)); };
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    std::uint16_t Status = 0;
    const double z = NormalQuantile(P, Tolerance, TailOf(UpperTail), Status);
    const double c1 = (z * z - 1) / 6, c2 = (z * z * z - 6 * z) * 2 / 216, c3 = (z * z - 1) / 216, c4 = z / 1296,
                 c5 = 0.00004286694102;
    const double K = z + c1 * g + c2 * Pow(g, 2) - c3 * Pow(g, 3) + c4 * Pow(g, 4) + c5 * Pow(g, 5);
    // The derivative of K with respect to g, term by term; a changed coefficient in K must be
    // changed here as well. It carries the uncertainty of the skewness into Delta.
    const double dK = c1 + 2 * c2 * g - 3 * c3 * Pow(g, 2) + 4 * c4 * Pow(g, 3) + 5 * c5 * Pow(g, 4);
    const double Delta = 1 + g * K + (K * K / 2) * (1 + 0.75 * g * g) + 3 * dK * K * (g + 0.25 * Pow(g, 3)) +
                         3 * dK * dK * (2 + 3 * g * g + 0.625 * Pow(g, 4));
    const double Q = std::exp(std::sqrt(Sigma2) * K + Mu);
    const double s = std::sqrt(Sigma2 * Delta / n);
    // Algebraically Q·sinh(s), the same conversion from the log scale that ReturnPeriodsMLE uses.
    return std::pair{Q, ((std::exp(s) - 1) * Q + (std::exp(-s) - 1) * (-Q)) / 2};
  });
}

double TqxProbLogPearson3::Quantile(double P) { return FiniteOrMissing(std::exp(TqxProbGamma3::Quantile(P))); }

double TqxProbLogPearson3::Density(double X) {
  if (!(X > 0)) RaiseProbError(qxpeVariable, X);
  // Dividing by x is the Jacobian of ln x.
  return FiniteOrMissing(TqxProbGamma3::Density(std::log(X)) / X);
}

TqxMoments TqxProbLogPearson3::MeasureMoments() { return TqxProbGamma3::Moments(); }
