/*
 * Evaluates three nested Weibull distributions and estimates their parameters by maximum
 * likelihood. Each richer class standardizes its argument and hands it to its base: the
 * three-parameter one subtracts Theta, the two-parameter one divides by Lambda, and the unit-scale
 * one raises to the power Alpha. Setters write a parameter both to the random generator and to the
 * object's field. The estimators leave a covariance matrix behind, which the return-period methods
 * read for standard errors, so estimation comes first when those are wanted. In the
 * three-parameter class Lambda has to be set before Theta.
 */
#include "qxProbWeibull.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxProbSupport.h"
#include "qxProbVec.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

const char* const WeibullIterationTitle = "Passos do processo iterativo";
// Updates of the two-parameter shape iteration: the limit is fixed, whatever MaxIter says.
constexpr int WeibullShapeSteps = 25;
// Relative tolerance of the location equation's Newton solution in the three-parameter search.
constexpr double LocationTolerance = 1.5e-9;
// Trial locations per pass of the three-parameter search.
constexpr int LocationsPerPass = 20;

double Pow(double X, double Y) { return static_cast<double>(RealPower(X, Y)); }

// Sums over y of y^α·(ln y)^k for k = 0, 1, 2, in extended precision.
struct TPowerSums {
  // P1/P0 is the mean of ln y weighted by y^α, and (P0·P2 − P1²)/P0² the weighted variance used in
  // the Newton slopes. For y = 1 and e with α = 1 the sums are 1 + e, e and e.
  long double P0 = 0, P1 = 0, P2 = 0;
  TPowerSums(const std::vector<double>& LnY, long double A) {
    for (double L : LnY) {
      const long double W = std::exp(A * L);
      P0 += W;
      P1 += W * L;
      P2 += W * L * L;
    }
  }
};

// The shape equation of the three-parameter likelihood at fixed location, by Newton steps from
// A: α·Σ ln y + n − n·α·Σy^α ln y/Σy^α = 0. False when it does not settle within MaxIter steps.
bool SolveShape(const std::vector<double>& LnY, double& A, double& F, double Tolerance, int MaxIter) {
  // A is both the start and the result. It may already have moved when the method returns false,
  // so a caller must drop it on failure.
  const double n = static_cast<double>(LnY.size());
  long double T4 = 0;
  for (double L : LnY) T4 += L;
  for (int it = 1; it <= MaxIter; ++it) {
    const TPowerSums S(LnY, A);
    // F belongs to the shape that enters the step, so on success it is the residual just before
    // the final update, not at the returned A.
    F = static_cast<double>(A * T4 + n - n * A * S.P1 / S.P0);
    const long double G = T4 - n * A * (S.P0 * S.P2 - S.P1 * S.P1) / (S.P0 * S.P0) - n * S.P1 / S.P0;
    const double Next = static_cast<double>(A - F / G);
    if (!std::isfinite(Next) || !(Next > 0)) return false;
    // The test is relative: with Tolerance 1e-6 and a shape near 2, the step must shrink below
    // 2e-6.
    const bool Done = std::fabs(A - Next) < std::fabs(Tolerance * Next);
    A = Next;
    if (Done) return true;
  }
  return false;
}

// The location equation with the scale eliminated, by Newton steps from A:
// (α − 1)·Σ1/y/(n·α) − Σy^(α−1)/Σy^α = 0.
bool SolveLocation(const std::vector<double>& Y, const std::vector<double>& LnY, double& A, int MaxIter) {
  const double n = static_cast<double>(Y.size());
  long double S1 = 0;
  for (double y : Y) S1 += 1 / static_cast<long double>(y);
  for (int it = 1; it <= MaxIter; ++it) {
    long double S2 = 0, S3 = 0, S4 = 0, S5 = 0;
    for (std::size_t i = 0; i < Y.size(); ++i) {
      const long double L = LnY[i];
      const long double W = std::exp(A * L);  // y^α
      const long double W1 = W / Y[i];        // y^(α−1)
      S2 += W;
      S3 += W1;
      S4 += W1 * L;
      S5 += W * L;
    }
    const long double F = (A - 1) * S1 / (n * A) - S3 / S2;
    // Slope in α: the first term comes from (α − 1)/α = 1 − 1/α, the second from the quotient rule
    // on S3/S2.
    const long double G = S1 / (n * A * A) - (S2 * S4 - S3 * S5) / (S2 * S2);
    const double Next = static_cast<double>(A - F / G);
    if (!std::isfinite(Next) || !(Next > 0)) return false;
    const bool Done = std::fabs(A - Next) < std::fabs(LocationTolerance * Next);
    A = Next;
    if (Done) return true;
  }
  return false;
}

}  // namespace

// ---- standard Weibull -----------------------------------------------------------------------

TqxProbStdWeibull::TqxProbStdWeibull() : TqxProbStdWeibull(std::make_unique<TqxStdWeibull>()) {}

// Lets a derived class bring its own generator. Alpha stays 0 until a setter runs, so set it
// before asking for results.
TqxProbStdWeibull::TqxProbStdWeibull(std::unique_ptr<TqxRanDist> Generator) : TqxProbCont(std::move(Generator)) {}

TqxProbStdWeibull::TqxProbStdWeibull(double AAlpha) : TqxProbStdWeibull() { SetAlpha(AAlpha); }

// The negated comparison makes NaN fail too. The generator gets the value first, so an error
// raised there leaves Alpha and DensityFactor unchanged.
void TqxProbStdWeibull::SetAlpha(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  Alpha = Value;
  DensityFactor = Value;
}

double TqxProbStdWeibull::RandomValue() { return Generator().NextValue(); }

void TqxProbStdWeibull::SetParams(std::span<const double> Values) { SetAlpha(ParamAt(Values, 0)); }

// The lower tail uses expm1 because 1 − exp(−H) loses its digits for small H: at H = 1e-20 it
// would give 0, while −expm1(−H) gives 1e-20.
double TqxProbStdWeibull::Probability(double X) {
  if (!(X > 0)) RaiseProbError(qxpeVariable, X);
  const double H = Pow(X, Alpha);
  return UpperTail ? std::exp(-H) : -std::expm1(-H);
}

// Turns the raw moments g_k into central ones. For α = 1 they are 1, 2, 6 and 24, so the variance
// is 1, the skewness 2 and the kurtosis 9; Scale 3 and Shift 2 then give mean 5 and variance 9.
std::vector<double> TqxProbStdWeibull::ShapeMeasures(double Scale, double Shift) const {
  auto g = [&](int k) { return std::exp(LnGamma(1 + k / Alpha)); };
  const double g1 = g(1), g2 = g(2), g3 = g(3), g4 = g(4);
  const double Var = g2 - g1 * g1;
  // Skewness and kurtosis do not depend on the scale.
  const double Skewness = (g3 - 3 * g1 * g2 + 2 * g1 * g1 * g1) / std::pow(Var, 1.5);
  const double Kurtosis = (g4 - 4 * g1 * g3 + 6 * g1 * g1 * g2 - 3 * g1 * g1 * g1 * g1) / (Var * Var);
  const double Variance = Scale * Scale * Var;
  return {Scale * g1 + Shift, Variance, std::sqrt(Variance), Skewness, Kurtosis};
}

// MeasureMoments is virtual, so a derived class's scale and location come through here without
// another override. The shift by −3 gives the excess: 9 becomes 6 for α = 1.
TqxMoments TqxProbStdWeibull::Moments() { return ShiftKurtosis(MeasureMoments(), -3); }

TqxMoments TqxProbStdWeibull::MeasureMoments() { return MakeMoments(ShapeMeasures(1, 0)); }

TqxMoments TqxProbWeibull::MeasureMoments() { return MakeMoments(ShapeMeasures(Lambda, 0)); }

TqxMoments TqxProbWeibull3::MeasureMoments() { return MakeMoments(ShapeMeasures(Lambda, Theta)); }

void TqxProbStdWeibull::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  std::vector<double> Values = ShapeMeasures(1, 0);
  Values.insert(Values.begin(), Alpha);
  AppendMeasures(M, "Weibull", "Medidas Descritivas", {"Alfa", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 Values);
}

// Solves 1 − exp(−H) = P for H, or exp(−H) = P for the upper tail, then takes x = H^(1/α). With α
// = 2 and H = 4, x is 2. log1p keeps the digits of a small P.
double TqxProbStdWeibull::Quantile(double P) {
  if (!(P > 0 && P < 1)) RaiseProbError(qxpeProbability, P);
  const double H = UpperTail ? -std::log(P) : -std::log1p(-P);
  return FiniteOrMissing(Pow(H, 1 / Alpha));
}

// x^(α−1) is formed as H / X, so one power is enough. Outside the support the result is 0, where
// Probability raises an error.
double TqxProbStdWeibull::Density(double X) {
  if (!(X > 0)) return 0;
  const double H = Pow(X, Alpha);
  return FiniteOrMissing(DensityFactor * H / X * std::exp(-H));
}

// ---- two-parameter Weibull ------------------------------------------------------------------

TqxProbWeibull::TqxProbWeibull() : TqxProbWeibull(std::make_unique<TqxWeibull>()) {}

TqxProbWeibull::TqxProbWeibull(std::unique_ptr<TqxRanDist> Generator) : TqxProbStdWeibull(std::move(Generator)) {}

TqxProbWeibull::TqxProbWeibull(double ALambda, double AAlpha) : TqxProbWeibull() {
  SetLambda(ALambda);
  SetAlpha(AAlpha);
}

void TqxProbWeibull::SetLambda(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(Value);
  Lambda = Value;
}

void TqxProbWeibull::SetParams(std::span<const double> Values) {
  SetLambda(ParamAt(Values, 0));
  SetAlpha(ParamAt(Values, 1));
}

// The qualified call is needed: an unqualified one would dispatch back to this override and
// recurse.
double TqxProbWeibull::Probability(double X) { return TqxProbStdWeibull::Probability(X / Lambda); }

void TqxProbWeibull::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  std::vector<double> Values = ShapeMeasures(Lambda, 0);
  Values.insert(Values.begin(), {Lambda, Alpha});
  AppendMeasures(M, "Weibull", "Medidas Descritivas (2 parâmetros)",
                 {"Lambda", "Alfa", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}, Values);
}

// Solves for the shape alone, since the scale follows from it in closed form. ErrCode stays 1
// until both estimates are valid. The returned vector is empty after a failure and also after a
// successful Update, so callers must read ErrCode to tell them apart.
std::unique_ptr<TqxDFVec> TqxProbWeibull::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                      std::int32_t& ErrCode, double Tolerance, bool Update,
                                                      std::int32_t) {
  ErrCode = 1;
  const std::vector<double> X = SampleValues(Data);
  const int n = static_cast<int>(X.size());
  // Logarithms of every value enter the equations.
  if (n < 2 || std::any_of(X.begin(), X.end(), [](double x) { return !(x > 0); })) return nullptr;
  std::vector<double> LnX;
  long double L1 = 0, L2 = 0;
  for (double x : X) {
    LnX.push_back(std::log(x));
    L1 += LnX.back();
    L2 += static_cast<long double>(LnX.back()) * LnX.back();
  }
  // Start from the Gumbel moments of ln x: the standard deviation of ln x is π/(α√6).
  double A = static_cast<double>(1 / std::sqrt((L2 - L1 * L1 / n) * 0.6079271018540266L / (n - 1)));
  // Equal values have no spread in ln x, which makes A infinite or NaN; such a sample is turned
  // away before the iteration table is created.
  if (!(A > 0) || !std::isfinite(A)) return nullptr;

  Iterations = NewResultTable("IT_Weib", WeibullIterationTitle, {"Passo", "Alfa", "Aprox"});
  AppendResultRow(*Iterations, "", {0, A, MissValue});
  bool Converged = false;
  long double SumPow = 0;
  // j counts updates, so the pass that meets the tolerance adds no row. SumPow is refreshed before
  // the test and therefore matches the final A when the scale is computed.
  for (int j = 0; !Converged && j <= WeibullShapeSteps;) {
    const TPowerSums S(LnX, A);
    SumPow = S.P0;
    // Newton step for mean ln x + 1/α − P1/P0 = 0. The denominator is the negated slope, which is
    // why Delta is added.
    const long double Delta =
        (L1 / n + 1 / static_cast<long double>(A) - S.P1 / S.P0) /
        ((S.P0 * S.P2 - S.P1 * S.P1) / (S.P0 * S.P0) + 1 / (static_cast<long double>(A) * A));
    if (!std::isfinite(Delta)) return nullptr;
    if (std::fabs(Delta) < Tolerance) {
      Converged = true;
    } else {
      A = static_cast<double>(A + Delta);
      if (!(A > 0) || !std::isfinite(A)) return nullptr;
      ++j;
      AppendResultRow(*Iterations, "", {static_cast<double>(j), A, static_cast<double>(Delta)});
    }
  }
  if (!Converged) return nullptr;
  // λ = (Σx^α / n)^(1/α): a sum of 90 over 10 values with α = 2 gives 3.
  const double L = static_cast<double>(std::pow(SumPow / n, 1 / static_cast<long double>(A)));
  if (!(L > 0) || !std::isfinite(L)) return nullptr;
  ErrCode = 0;

  std::unique_ptr<TqxDFVec> R;
  if (Update) {
    SetLambda(L);
    SetAlpha(A);
    NumEstimated = 2;
  } else {
    R = EstimateVec({L, A, static_cast<double>(n)});
  }

  long double S0 = 0, S1 = 0, S2 = 0;
  for (double x : X) {
    const long double LnY = std::log(static_cast<long double>(x) / L);
    const long double W = std::exp(A * LnY);
    S0 += W;
    S1 += W * LnY * LnY;
    S2 += W * LnY;
  }
  // Negated second derivatives of the log-likelihood. With n = 10, α = 2, λ = 5 and S0 = 10, Ill
  // is −0.8 + 2.4 = 1.6.
  const long double Ill = -n * A / (static_cast<long double>(L) * L) + A * (A + 1.0L) / (static_cast<long double>(L) * L) * S0;
  const long double Iaa = n / (static_cast<long double>(A) * A) + S1;
  const long double Ila = n / static_cast<long double>(L) - S0 / L - A * S2 / L;
  const long double Det = Ill * Iaa - Ila * Ila;
  auto Cov = NewCovMatrix("Weib_Cov", "Matriz de covariâncias para as estimativas dos parâmetros - Weibull 2",
                          {"Lambda", "Alfa"});
  Cov->Set(1, 1, FiniteOrMissing(static_cast<double>(Iaa / Det)));
  Cov->Set(2, 2, FiniteOrMissing(static_cast<double>(Ill / Det)));
  Cov->Set(2, 1, FiniteOrMissing(static_cast<double>(-Ila / Det)));
  SetEstimateCov(std::move(Cov));
  return R;
}

void TqxProbWeibull::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  if (!Periods || Periods->RowCount() < 1) return;
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    // B and Lb are the derivatives of λ·u^(1/α) in λ and α, in the covariance matrix's order. For
    // T = 100, P is 0.99 and u about 0.01005, so λ = 10 and α = 2 give a quantile near 1.0025.
    const double U = -std::log(P);
    const double B = Pow(U, 1 / Alpha);
    const double Lb = -std::log(U) * B * Lambda / (Alpha * Alpha);
    return std::pair{Lambda * B, StandardError(GetEstimateCov(), {B, Lb})};
  });
  // Minima: the row keeps the exponent u = −ln(1 − 1/T) of the quantile, not 1 − 1/T.
  TqxDFVec& Prob = *Periods->GetRow(Periods->RowCount() - 2);
  // Prob is the third row from the end, which ties this loop to the order in which
  // AppendReturnPeriods adds its rows.
  for (int j = 1; j <= Prob.GetLen(); ++j) {
    const double P = Prob.Get(j);
    Prob.Set(j, P > 0 && P < 1 ? -std::log(P) : MissValue);
  }
}

double TqxProbWeibull::Quantile(double P) { return FiniteOrMissing(TqxProbStdWeibull::Quantile(P) * Lambda); }

double TqxProbWeibull::Density(double X) { return TqxProbStdWeibull::Density(X / Lambda) / Lambda; }

std::unique_ptr<TqxGeneral> TqxProbWeibull::KolmogorovSmirnovTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) {
  auto T = KSStatistic(Data);
  const double n = Data.GetLen();
  const double D = T->Get(1, 1);
  T->Set(1, 2, IsMissValue(D) ? MissValue : FiniteOrMissing(std::sqrt(n) * D));
  // The statistic is read against the critical values for estimated parameters; the Kolmogorov
  // tail holds for known ones only.
  T->Set(1, 3, MissValue);
  T->SetMLab(T->GetMLab() + " Dist. Weibull");
  Critical = NewResultTable("Distrib", "Valores Críticos para Estatística Ajustada", {"nObs", "p1", "p2", "p3", "p4"});
  AppendResultRow(*Critical, "1-Alfa", {MissValue, 0.90, 0.95, 0.975, 0.99});
  AppendResultRow(*Critical, "Par_Conhec", {MissValue, 1.224, 1.358, 1.480, 1.628});
  AppendResultRow(*Critical, "ParEst_n1", {10, 0.760, 0.819, 0.880, 0.944});
  AppendResultRow(*Critical, "ParEst_n2", {20, 0.779, 0.843, 0.907, 0.973});
  AppendResultRow(*Critical, "ParEst_n3", {50, 0.790, 0.856, 0.922, 0.988});
  AppendResultRow(*Critical, "ParEst_Inf", {MissValue, 0.803, 0.874, 0.939, 1.007});
  return T;
}

std::unique_ptr<TqxGeneral> TqxProbWeibull::AndersonDarlingTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) {
  auto T = TqxProbCont::AndersonDarlingTest(Data, Critical);
  const double n = Data.GetLen();
  const double A2 = T->Get(1, 1);
  // With n = 25 and A² = 0.7 the adjusted value is 0.7 · 1.04 = 0.728.
  T->Set(1, 2, IsMissValue(A2) ? MissValue : FiniteOrMissing(A2 * (1 + 0.2 / std::sqrt(n))));
  AppendResultRow(*Critical, "Par_Est", {0.637, 0.757, 0.877, 1.038});
  return T;
}

// ---- three-parameter Weibull ----------------------------------------------------------------

TqxProbWeibull3::TqxProbWeibull3() : TqxProbWeibull(std::make_unique<TqxWeibull3>()) {}

// Each call subtracts from whatever Lambda holds, so a second one needs a fresh SetLambda before
// it. With Lambda 12 and Value 2 the field becomes 10, while the generator keeps the 12 it was
// given earlier.
void TqxProbWeibull3::SetTheta(double Value) {
  // The stored Lambda loses the location given; it must stay a positive scale.
  if (!(Value > 0) || !std::isfinite(Value) || !(Lambda - Value > 0)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam3(Value);
  Theta = Value;
  Lambda -= Value;
}

// The input order is θ, λ, α, but θ goes last because SetTheta checks against the Lambda just set
// and reduces it.
void TqxProbWeibull3::SetParams(std::span<const double> Values) {
  SetLambda(ParamAt(Values, 1));
  SetAlpha(ParamAt(Values, 2));
  SetTheta(ParamAt(Values, 0));
}

double TqxProbWeibull3::Probability(double X) { return TqxProbWeibull::Probability(X - Theta); }

void TqxProbWeibull3::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  std::vector<double> Values = ShapeMeasures(Lambda, Theta);
  Values.insert(Values.begin(), {Theta, Lambda, Alpha});
  AppendMeasures(M, "Weibull", "Medidas Descritivas (3 parâmetros)",
                 {"Theta", "Lambda", "Alfa", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}, Values);
}

// Walks trial locations downward from just under the sample minimum. At each one the two equations
// give a shape, and the solution lies where the shapes agree. A sign change in their difference
// brackets that point, and the next pass walks the bracket in finer steps.
std::unique_ptr<TqxDFVec> TqxProbWeibull3::EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                       std::int32_t& ErrCode, double Tolerance, bool Update,
                                                       std::int32_t MaxIter) {
  ErrCode = 1;
  const std::vector<double> X = SampleValues(Data);
  const int n = static_cast<int>(X.size());
  if (n < 3) return nullptr;
  const double g = TqxDFVec::CreateFromArray(X)->DescStats()->Get(10);
  if (IsMissValue(g)) return nullptr;
  // Outside this range the shape's starting polynomial is not fitted; the search still runs.
  const std::int32_t Warning = g < -1.02 || g > 2 ? 2 : 0;
  // Starting shape from the sample skewness: g = 0 gives 1 / 0.27778, about 3.6.
  double A = 1 / (0.2777757913 + 0.3132617714 * g + 0.057567091 * g * g - 0.0013038566 * g * g * g -
                  0.0081523408 * g * g * g * g);
  const double Min = *std::min_element(X.begin(), X.end());
  // Every trial location lies below the minimum and must stay positive: a minimum ≤ 0 leaves no
  // admissible location.
  if (!(A > 0) || !std::isfinite(A) || !(Min > 0)) return nullptr;
  // The loop subtracts h before its first trial, so for Min = 10 the trials run 9.5, 8.5, 7.5 and
  // on.
  double h = 0.1 * Min;
  double T = Min + 0.5 * h;

  Iterations = NewResultTable("IT_Weib3", WeibullIterationTitle, {"Passo", "Alfa", "Teta", "f_a"});
  AppendResultRow(*Iterations, "", {0, A, T, MissValue});
  std::vector<double> Y(X.size()), LnY(X.size());
  bool Converged = false;
  for (int Pass = 1; !Converged; ++Pass) {
    double A1[LocationsPerPass + 1] = {}, A2[LocationsPerPass + 1] = {}, D[LocationsPerPass + 1] = {};
    double F = MissValue;
    bool SignChange = false;
    int k = 1;
    for (; k <= LocationsPerPass; ++k) {
      T -= h;
      for (std::size_t i = 0; i < X.size(); ++i) {
        Y[i] = X[i] - T;
        if (!(Y[i] > 0)) return nullptr;
        LnY[i] = std::log(Y[i]);
      }
      // The shape is carried from one equation and location to the next, as neighbouring solutions
      // make close Newton starts.
      if (!SolveLocation(Y, LnY, A, MaxIter)) return nullptr;
      A1[k] = A;
      if (!SolveShape(LnY, A, F, Tolerance, MaxIter)) return nullptr;
      A2[k] = A;
      D[k] = A1[k] - A2[k];
      if (k > 1) {
        if (std::fabs(D[k]) < std::fabs(Tolerance * A1[k])) {
          Converged = true;
          break;
        }
        if ((D[k - 1] >= 0 && D[k] < 0) || (D[k - 1] < 0 && D[k] > 0)) {
          SignChange = true;
          break;
        }
      }
    }
    if (Converged) {
      AppendResultRow(*Iterations, "", {static_cast<double>(Pass), A, T, F});
      break;
    }
    if (!SignChange) return nullptr;
    // Back to the location before the sign change, and search its step in finer ones.
    T += h;
    A = (A1[k] + A1[k - 1] + A2[k] + A2[k - 1]) / 4;
    AppendResultRow(*Iterations, "", {static_cast<double>(Pass), A, T, F});
    // For Min = 10 the step goes 1, 0.05, 0.0025.
    h /= LocationsPerPass;
    if (Pass > MaxIter) return nullptr;
  }

  // Scale at the found location and shape; Lambda is the characteristic value θ + scale.
  for (std::size_t i = 0; i < X.size(); ++i) {
    Y[i] = X[i] - T;
    LnY[i] = std::log(Y[i]);
  }
  const double S = static_cast<double>(std::pow(TPowerSums(LnY, A).P0 / n, 1 / static_cast<long double>(A)));
  const double Lambda3 = T + S;
  // The walk can pass below zero, so θ is checked here before the estimates are used.
  if (!(T > 0) || !(S > 0) || !std::isfinite(Lambda3)) return nullptr;

  // Observed information: the negated second derivatives of the log-likelihood
  // n ln α − nα ln s + (α − 1)Σ ln y − Σ(y/s)^α over (θ, s, α), then taken to (θ, θ + s, α).
  long double Sy1 = 0, Sy2 = 0, Swy = 0, Swy2 = 0, SwLy = 0, Sw = 0, SwL = 0, SwL2 = 0;
  for (std::size_t i = 0; i < X.size(); ++i) {
    const long double y = Y[i];
    const long double L = std::log(y / S);
    const long double W = std::exp(A * L);
    Sy1 += 1 / y;
    Sy2 += 1 / (y * y);
    Swy += W / y;
    Swy2 += W / (y * y);
    SwLy += W * L / y;
    Sw += W;
    SwL += W * L;
    SwL2 += W * L * L;
  }
  const long double a = A, s = S;
  const long double Htt = -(a - 1) * Sy2 - a * (a - 1) * Swy2;
  const long double Hts = -(a * a / s) * Swy;
  const long double Hta = -Sy1 + Swy + a * SwLy;
  const long double Hss = (a / (s * s)) * (n - (1 + a) * Sw);
  const long double Hsa = -n / s + Sw / s + (a / s) * SwL;
  const long double Haa = -n / (a * a) - SwL2;
  // With λ = θ + s: ∂/∂θ|λ = ∂/∂θ|s − ∂/∂s and ∂/∂λ = ∂/∂s.
  const double Info[3][3] = {
      {static_cast<double>(-(Htt - 2 * Hts + Hss)), static_cast<double>(-(Hts - Hss)), static_cast<double>(-(Hta - Hsa))},
      {static_cast<double>(-(Hts - Hss)), static_cast<double>(-Hss), static_cast<double>(-Hsa)},
      {static_cast<double>(-(Hta - Hsa)), static_cast<double>(-Hsa), static_cast<double>(-Haa)}};
  double C[3][3];
  auto Cov = NewCovMatrix("Weib3_Cov", "Matriz de covariâncias para as estimativas dos parâmetros - Weibull 3",
                          {"Teta", "Lambda", "Alfa"});
  // A matrix that cannot be inverted leaves the estimates standing, with MissValue as their
  // covariances.
  const bool Inverted = InvertByCofactors(Info, C);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= i; ++j) Cov->Set(i, j, Inverted ? C[i - 1][j - 1] : MissValue);
  SetEstimateCov(std::move(Cov));

  ErrCode = Warning;
  // SetLambda takes the characteristic value and SetTheta then reduces it: T = 2 and S = 10 pass
  // 12 and end with 10 in Lambda.
  if (Update) {
    SetLambda(Lambda3);
    SetAlpha(A);
    SetTheta(T);
    NumEstimated = 3;
    return nullptr;
  }
  return EstimateVec({T, Lambda3, A, static_cast<double>(n)});
}

void TqxProbWeibull3::ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods) {
  AppendReturnPeriods(Data, Periods, "Err_Padrao", [&](double P) {
    const double U = -std::log(P);
    // The quantile is θ + (λ − θ)·B, so its derivatives in θ and λ are 1 − B and B.
    const double B = Pow(U, 1 / Alpha);
    // Lambda holds the scale λ − θ, λ being the characteristic value.
    return std::pair{Theta + Lambda * B,
                     StandardError(GetEstimateCov(), {1 - B, B, -Lambda * B * std::log(U) / (Alpha * Alpha)})};
  });
}

double TqxProbWeibull3::Quantile(double P) { return TqxProbWeibull::Quantile(P) + Theta; }

double TqxProbWeibull3::Density(double X) { return TqxProbWeibull::Density(X - Theta); }
