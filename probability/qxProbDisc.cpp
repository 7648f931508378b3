/*
 * Computes point probabilities, cumulative tables, moments and printable tables for discrete
 * distributions, from the Poisson to the discrete uniform. Setters hand each parameter to the
 * random generator as well as keeping it in the object, so that sampling and formulas agree. In
 * the families that count from 0 or 1, Probability works out every point up to X and stores the
 * list through FillTables, where BuildProbTable and the Tabulated readers find it. The
 * hypergeometric fills those tables in ProbVector instead, and the uniform fills them for its
 * entire range. The tables therefore describe the last call that filled them, not parameters set
 * since.
 */
#include "qxProbDisc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxProbVec.h"
#include "qxVec.h"

namespace {

constexpr double LnSqrtTwoPi = 0.918938533204672741780329736406;  // ln √(2π)
constexpr double TwoPi = 2.0 * std::numbers::pi;

// The error of Stirling's formula for ln n!: ln n! − ((n + ½) ln n − n + ln √(2π)).
// Small n from the log-gamma function (its absolute error, not a relative one, is what reaches
// the probabilities), larger n from the asymptotic series.
double StirlingError(double n) {
  // Coefficients of the series 1/(12n) − 1/(360n³) + …, with the signs written into the nested
  // forms below. n must be above 0, because ln n is taken; the callers handle a count of 0 before
  // they get here.
  constexpr double S0 = 1.0 / 12, S1 = 1.0 / 360, S2 = 1.0 / 1260, S3 = 1.0 / 1680, S4 = 1.0 / 1188;
  if (n <= 15.0) return std::lgamma(n + 1.0) - (n + 0.5) * std::log(n) + n - LnSqrtTwoPi;
  const double nn = n * n;
  // The cutoffs run from large n to small, and each step down keeps one more term. At n = 100 the
  // second term is already only about 3e-9 beside 0.000833.
  if (n > 500) return (S0 - S1 / nn) / n;
  if (n > 80) return (S0 - (S1 - S2 / nn) / nn) / n;
  if (n > 35) return (S0 - (S1 - (S2 - S3 / nn) / nn) / nn) / n;
  return (S0 - (S1 - (S2 - (S3 - S4 / nn) / nn) / nn) / nn) / n;
}

// x ln(x/m) + m − x, the deviance term, summed as a series when x is near m so that the
// cancellation does not eat the digits.
double Deviance(double x, double m) {
  // Takes the series when x and m differ by less than a tenth of their sum. For x = 10, m = 9: v =
  // 1/19, s starts at 0.05263, the first pass adds 0.00097, and the sum settles at 0.05361, the
  // value of 10 ln(10/9) − 1.
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    double v = (x - m) / (x + m);
    double s = (x - m) * v;
    // Also the exit for x equal to m, where the deviance is exactly 0.
    if (std::fabs(s) < DBL_MIN) return s;
    double ej = 2 * x * v;
    v *= v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v;
      const double s1 = s + ej / (2 * j + 1);
      // Stops once a further term no longer changes the sum. Since v² is below 0.01 here, that
      // takes only a few passes; the limit of 1000 is a backstop that falls through to the direct
      // formula.
      if (s1 == s) return s1;
      s = s1;
    }
  }
  return x * std::log(x / m) + m - x;
}

// Poisson probability of x (a whole number ≥ 0) with mean m > 0, in saddle-point form.
double PoissonTerm(double x, double m) {
  // Zero has to leave here, because StirlingError and the division by √(2πx) cannot take it.
  if (x == 0) return std::exp(-m);
  if (x <= m * DBL_MIN) return std::exp(-m);
  // With m this tiny beside x, the quotient x/m inside Deviance could overflow, so the logarithm
  // of the probability is put together directly.
  if (m < x * DBL_MIN) return std::exp(-m + x * std::log(m) - std::lgamma(x + 1));
  // Stirling's formula replaces x!, leaving only small exponents and no huge powers or factorials.
  // For x = 2, m = 2 the deviance is 0 and the result is exp(−0.04134)/√(4π) = 0.2707, the same as
  // 2e⁻².
  return std::exp(-StirlingError(x) - Deviance(x, m)) / std::sqrt(TwoPi * x);
}

// Binomial probability of x successes in n trials (n need not be whole), success probability p,
// q = 1 − p given separately so that it keeps its digits. In saddle-point form.
double BinomialTerm(double x, double n, double p, double q) {
  // With p or q at 0 all the mass sits on one value. These tests come first because the logarithms
  // below would be taken of 0; the hypergeometric gets here when its sample is empty or is the
  // whole population.
  if (p == 0) return x == 0 ? 1.0 : 0.0;
  if (q == 0) return x == n ? 1.0 : 0.0;
  if (x == 0) {
    if (n == 0) return 1.0;
    // Both forms equal n ln q. For small p, q is close to 1 and its logarithm would lose digits,
    // so the deviance form is used; the case x = n does the same with p and q exchanged.
    return std::exp(p < 0.1 ? -Deviance(n, n * q) - n * p : n * std::log(q));
  }
  if (x == n) return std::exp(q < 0.1 ? -Deviance(n, n * p) - n * q : n * std::log(p));
  if (x < 0 || x > n) return 0.0;
  // From here 0 < x < n, so each StirlingError argument is positive. For x = 2, n = 4, p = 0.5
  // both deviances are 0, lc = −0.06189 and lf = ln(2π) = 1.83788, giving exp(−0.98083) = 0.375,
  // that is 6/16.
  const double lc = StirlingError(n) - StirlingError(x) - StirlingError(n - x) - Deviance(x, n * p) -
                    Deviance(n - x, n * q);
  const double lf = std::log(TwoPi) + std::log(x) + std::log1p(-x / n);
  return std::exp(lc - 0.5 * lf);
}

// Negative binomial probability of x failures before the r-th success.
double NegBinomialTerm(double x, double r, double p) {
  // Uses C(x+r−1, x) = r/(r+x) · C(x+r, r), so one binomial term does the work, and r need not be
  // whole. For r = 2, x = 1, p = 0.5: 2/3 · 0.375 = 0.25.
  return r / (r + x) * BinomialTerm(r, x + r, p, 1.0 - p);
}

// The matrix of descriptive measures with the family's print format when it is made here.
void Measures(std::unique_ptr<TqxGeneral>& M, const char* Name, std::uint8_t Width, std::uint8_t Precision,
              const std::vector<std::string>& Cols, const std::vector<double>& Values) {
  // Noted before the call, because afterwards M is set in either case. A matrix supplied by the
  // caller keeps its own format.
  const bool Created = !M;
  AppendMeasures(M, Name, "Medidas Descritivas", Cols, Values);
  if (Created) {
    M->SetColWidth(Width);
    M->SetPrecision(Precision);
  }
}

// A table of R rows and C columns named "y1".."yC", ColWidth 10 and Precision 4.
std::unique_ptr<TqxGeneral> ValueGrid(int R, int C) {
  auto T = std::make_unique<TqxGeneral>(R, C);
  for (int j = 1; j <= C; ++j) T->SetColName(j, "y" + std::to_string(j));
  T->SetColWidth(10);
  T->SetPrecision(4);
  return T;
}

// Narrows V and throws instead of wrapping. The sum must already have been done in 64 bits by the
// caller, or it would have overflowed before this test.
std::int32_t CheckedInt32(std::int64_t V) {
  if (V < std::numeric_limits<std::int32_t>::min() || V > std::numeric_limits<std::int32_t>::max())
    throw EIntOverflow();
  return static_cast<std::int32_t>(V);
}

// Trunc(X) when it fits in 32 bits.
bool TruncInt32(double X, std::int32_t& N) {
  // The bounds are open and one unit wide of the 32-bit range, since the fraction is dropped:
  // 2147483647.9 still fits. NaN fails both comparisons and gives false, so the cast never sees a
  // value it cannot represent.
  if (!(X > -2147483649.0 && X < 2147483648.0)) return false;
  N = static_cast<std::int32_t>(std::trunc(X));
  return true;
}

}  // namespace

// ---- base -------------------------------------------------------------------------------------

TqxProbDisc::TqxProbDisc(std::unique_ptr<TqxRanDist> Generator) : TqxProb(std::move(Generator)) {}

// A family must supply its own version; the base fails only when called.
std::unique_ptr<TqxDFVec> TqxProbDisc::ProbVector(double) { throw EAbstractError(); }

std::unique_ptr<TqxGeneral> TqxProbDisc::ProbTable(double) { throw EAbstractError(); }

double TqxProbDisc::TabulatedCdf(std::int32_t I) const {
  const double V = CumProbs && I >= 1 && I <= CumProbs->GetLen() ? CumProbs->Get(I) : 0.0;
  return Tail(V);
}

// Same indexing as TabulatedCdf, but the stored point probability is returned without going
// through Tail.
double TqxProbDisc::TabulatedProb(std::int32_t I) const {
  return PointProbs && I >= 1 && I <= PointProbs->GetLen() ? PointProbs->Get(I) : 0.0;
}

std::unique_ptr<TqxGeneral> TqxProbDisc::BuildProbTable(double X) {
  if (X < 0) RaiseProbError(qxpeVariable, X);
  // Called only for its side effect of filling PointProbs and CumProbs; the result is dropped. A
  // family that uses this builder must have a Probability that fills both.
  Probability(X);
  const int C = CumProbs ? CumProbs->GetLen() : 0;
  auto T = ValueGrid(3, C);
  T->SetRowName(1, "Y");
  T->SetRowName(2, "Prob");
  T->SetRowName(3, "P_Acum");
  const double First = FirstTabulatedValue();
  for (int j = 1; j <= C; ++j) {
    T->Set(1, j, First + (j - 1));
    T->Set(2, j, PointProbs->Get(j));
    T->Set(3, j, CumProbs->Get(j));
  }
  return T;
}

// Truncates toward zero, so 2.9 is read as 2 and −0.5 as 0. NaN and values beyond 32 bits raise
// the variable error.
std::int32_t TqxProbDisc::VariableValue(double X) {
  std::int32_t N = 0;
  if (!TruncInt32(X, N)) RaiseProbError(qxpeVariable, X);
  return N;
}

// Points 0.25, 0.5, 0.25 give the cumulative values 0.25, 0.75, 1. The sum runs in long double and
// is capped at 1 so that rounding cannot push a probability above it. Both vectors are complete
// before either member is replaced, so a failed allocation leaves the old pair in place.
void TqxProbDisc::FillTables(const std::vector<double>& Points) {
  auto P = TqxDFVec::CreateFromArray(Points);
  auto C = std::make_unique<TqxDFVec>(static_cast<int>(Points.size()));
  long double Sum = 0;
  for (int j = 1; j <= C->GetLen(); ++j) {
    Sum += Points[static_cast<std::size_t>(j - 1)];
    C->Set(j, std::min(1.0, static_cast<double>(Sum)));
  }
  PointProbs = std::move(P);
  CumProbs = std::move(C);
}

// Applies Tail to each point separately, not to running sums, and leaves the stored tables
// untouched.
std::unique_ptr<TqxDFVec> TqxProbDisc::TailVector(const std::vector<double>& Points) const {
  auto V = std::make_unique<TqxDFVec>(static_cast<int>(Points.size()));
  for (int j = 1; j <= V->GetLen(); ++j) V->Set(j, Tail(Points[static_cast<std::size_t>(j - 1)]));
  return V;
}

std::unique_ptr<TqxGeneral> TqxProbDisc::LabelledTable(double X, const char* Label) {
  auto T = BuildProbTable(X);
  T->SetMLab(Label);
  return T;
}

// Reads a whole-number parameter, dropping any fraction. One that does not fit 32 bits raises
// ERangeError here, before the setter's own check.
std::int32_t TqxProbDisc::IntParamAt(std::span<const double> Values, std::size_t Index) {
  std::int32_t N = 0;
  if (!TruncInt32(ParamAt(Values, Index), N)) throw ERangeError();
  return N;
}

// ---- Poisson ----------------------------------------------------------------------------------

TqxProbPoisson::TqxProbPoisson() : TqxProbDisc(std::make_unique<TqxPoisson>()) {}

// The default constructor runs first and creates the generator that the setter then writes to.
TqxProbPoisson::TqxProbPoisson(double ALambda) : TqxProbPoisson() { SetLambda(ALambda); }

// The negated test also refuses NaN. Lambda is assigned last, so a rejected value leaves the
// object as it was.
void TqxProbPoisson::SetLambda(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  Lambda = Value;
}

double TqxProbPoisson::RandomValue() { return Generator().NextValue(); }

void TqxProbPoisson::SetParams(std::span<const double> Values) { SetLambda(ParamAt(Values, 0)); }

// Element k holds the probability of the value k, from 0 to n. A negative n must be refused before
// the size is worked out, because the conversion to an unsigned type would make it enormous.
std::vector<double> TqxProbPoisson::Points(std::int32_t n) {
  if (n < 0) RaiseProbError(qxpeVariable, n);
  std::vector<double> V(static_cast<std::size_t>(n) + 1);
  for (std::int32_t k = 0; k <= n; ++k) V[static_cast<std::size_t>(k)] = PoissonTerm(k, Lambda);
  return V;
}

double TqxProbPoisson::Probability(double X) {
  const std::int32_t n = VariableValue(X);
  FillTables(Points(n));
  // The vector is 1-based and begins with the value 0, hence n + 1.
  return Tail(PointProbs->Get(n + 1));
}

// The fifth figure is excess kurtosis. Lambda = 4 gives mean 4, variance 4, deviation 2, skewness
// 0.5 and kurtosis 0.25.
TqxMoments TqxProbPoisson::Moments() {
  const double L = Lambda;
  return MakeMoments(L, L, std::sqrt(L), 1 / std::sqrt(L), 1 / L);
}

void TqxProbPoisson::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  // The column names must stay in the order of the values: the parameter first, then the moments.
  // The qualified call takes this class's Moments even if a descendant overrides it.
  Measures(M, "Poisson", 12, 7, {"Lambda", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
           MeasureValues({Lambda}, TqxProbPoisson::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbPoisson::ProbVector(double X) { return TailVector(Points(VariableValue(X))); }

std::unique_ptr<TqxGeneral> TqxProbPoisson::ProbTable(double X) {
  return LabelledTable(X, "Distribuição de Probabilidades - Poisson");
}

// ---- Bernoulli --------------------------------------------------------------------------------

TqxProbBernoulli::TqxProbBernoulli() : TqxProbDisc(std::make_unique<TqxBernoulli>()) {}

TqxProbBernoulli::TqxProbBernoulli(double AP) : TqxProbBernoulli() { SetP(AP); }

// Both ends are excluded: with 0 or 1 the variance is 0, and Moments divides by it.
void TqxProbBernoulli::SetP(double Value) {
  if (!(Value > 0 && Value < 1)) RaiseProbError(qxpeProbability, Value);
  Generator().SetParam1(Value);
  P = Value;
}

double TqxProbBernoulli::RandomValue() { return Generator().NextValue(); }

void TqxProbBernoulli::SetParams(std::span<const double> Values) { SetP(ParamAt(Values, 0)); }

// The list stops at n, so n = 0 gives one element and only n = 1 gives both.
std::vector<double> TqxProbBernoulli::Points(std::int32_t n) {
  if (n != 0 && n != 1) RaiseProbError(qxpeVariable, n);
  if (n == 0) return {1.0 - P};
  return {1.0 - P, P};
}

double TqxProbBernoulli::Probability(double X) {
  const std::int32_t n = VariableValue(X);
  FillTables(Points(n));
  // The last cumulative probability is exactly 1, whatever the rounding of 1 − P + P.
  if (n == 1) CumProbs->Set(2, 1.0);
  return Tail(PointProbs->Get(n + 1));
}

TqxMoments TqxProbBernoulli::Moments() {
  const double q = 1.0 - P, pq = P * q;
  // (1 − 3pq)/pq is the plain kurtosis, and the 3 taken off makes it the excess. At P = 0.5, pq =
  // 0.25 gives 1 − 3 = −2.
  return MakeMoments(P, pq, std::sqrt(pq), (q - P) / std::sqrt(pq), (1 - 3 * pq) / pq - 3);
}

void TqxProbBernoulli::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  Measures(M, "Ber", 8, 4, {"Prob_Suc", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
           MeasureValues({P}, TqxProbBernoulli::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbBernoulli::ProbVector(double X) { return TailVector(Points(VariableValue(X))); }

// The argument is ignored: the table is built up to 1 and so shows both values.
std::unique_ptr<TqxGeneral> TqxProbBernoulli::ProbTable(double) {
  return LabelledTable(1, "Distribuição de Probabilidades Bernoulli");
}

// ---- binomial ---------------------------------------------------------------------------------

TqxProbBinomial::TqxProbBinomial() : TqxProbDisc(std::make_unique<TqxBinomial>()) {}

TqxProbBinomial::TqxProbBinomial(std::int32_t AN, double AP) : TqxProbBinomial() {
  SetP(AP);
  SetN(AN);
}

// Q is kept beside P because BinomialTerm takes both; any other way of changing P would have to
// update Q too.
void TqxProbBinomial::SetP(double Value) {
  if (!(Value > 0 && Value < 1)) RaiseProbError(qxpeProbability, Value);
  Generator().SetParam2(Value);
  P = Value;
  Q = 1.0 - Value;
}

void TqxProbBinomial::SetN(std::int32_t Value) {
  if (Value <= 0) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  N = Value;
}

double TqxProbBinomial::RandomValue() { return Generator().NextValue(); }

void TqxProbBinomial::SetParams(std::span<const double> Values) {
  SetN(IntParamAt(Values, 0));
  SetP(ParamAt(Values, 1));
}

// Does not check n, so callers must refuse negatives first. Entries past N come out as 0 from
// BinomialTerm.
std::vector<double> TqxProbBinomial::Points(std::int32_t n) const {
  std::vector<double> V(static_cast<std::size_t>(n) + 1);
  for (std::int32_t k = 0; k <= n; ++k) V[static_cast<std::size_t>(k)] = BinomialTerm(k, N, P, Q);
  return V;
}

double TqxProbBinomial::Probability(double X) {
  const std::int32_t n = VariableValue(X);
  if (n < 0 || n > N) RaiseProbError(qxpeVariable, n);
  FillTables(Points(n));
  return Tail(PointProbs->Get(n + 1));
}

TqxMoments TqxProbBinomial::Moments() {
  const double npq = N * P * Q;
  // For N = 10, P = 0.2: mean 2, variance 1.6, skewness 0.6/1.265 = 0.474 and excess kurtosis
  // 0.04/1.6 = 0.025.
  return MakeMoments(N * P, npq, std::sqrt(npq), (Q - P) / std::sqrt(npq), (1 - 6 * P * Q) / npq);
}

void TqxProbBinomial::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  Measures(M, "Bin", 8, 5, {"Num_Exp", "Prob_Suc", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
           MeasureValues({static_cast<double>(N), P}, TqxProbBinomial::Moments()));
}

// Unlike Probability, accepts X above N: with N = 2 and X = 4 the list has five points, the last
// two being 0 before Tail.
std::unique_ptr<TqxDFVec> TqxProbBinomial::ProbVector(double X) {
  const std::int32_t n = VariableValue(X);
  if (n < 0) RaiseProbError(qxpeVariable, n);
  return TailVector(Points(n));
}

// Ignores the argument and tabulates the full support, 0 to N.
std::unique_ptr<TqxGeneral> TqxProbBinomial::ProbTable(double) {
  return LabelledTable(N, "Distribuição de Probabilidades Binomial");
}

// ---- hypergeometric ---------------------------------------------------------------------------

TqxProbHyperGeom::TqxProbHyperGeom() : TqxProbDisc(std::make_unique<TqxHyperGeom>()) {}

TqxProbHyperGeom::TqxProbHyperGeom(std::int32_t APopulationSize, std::int32_t ASampleSize, std::int32_t ASuccessSize)
    : TqxProbHyperGeom() {
  // The order matters: the other two sizes are checked against the population, and SetSampleSize
  // derives Low and High from both earlier values.
  SetPopulationSize(APopulationSize);
  SetSuccessSize(ASuccessSize);
  SetSampleSize(ASampleSize);
}

TqxProbHyperGeom::~TqxProbHyperGeom() = default;

void TqxProbHyperGeom::SetPopulationSize(std::int32_t Value) {
  if (Value < 0) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  PopulationSize = Value;
}

void TqxProbHyperGeom::SetSuccessSize(std::int32_t Value) {
  if (Value < 0 || Value > PopulationSize) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam3(Value);
  SuccessSize = Value;
}

// Call this last, and again after either of the other sizes changes, since NumSamples, Low and
// High are worked out only here. The generator takes the sample size as its second parameter and
// the successes as its third.
void TqxProbHyperGeom::SetSampleSize(std::int32_t Value) {
  if (Value < 0 || Value > PopulationSize) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(Value);
  SampleSize = Value;
  // C(N, n) only informs: beyond the Double range it is missing, and the probabilities do not
  // use it.
  try {
    NumSamples = Combinations(PopulationSize, Value);
  } catch (const EMathError&) {
    NumSamples = MissValue;
  }
  // When the sample is larger than the number of failures, some successes are forced. With
  // population 10, successes 7 and sample 5, Low = 5 − 10 + 7 = 2 and High = 5. Subtracting first
  // keeps the sum inside 32 bits.
  Low = std::max(0, Value - PopulationSize + SuccessSize);
  High = std::min(SuccessSize, Value);
}

double TqxProbHyperGeom::RandomValue() { return Generator().NextValue(); }

void TqxProbHyperGeom::SetParams(std::span<const double> Values) {
  SetPopulationSize(IntParamAt(Values, 0));
  SetSuccessSize(IntParamAt(Values, 1));
  SetSampleSize(IntParamAt(Values, 2));
}

// Needed although the setters check, because SetPopulationSize can shrink the population without
// looking at the two sizes already set.
void TqxProbHyperGeom::CheckSizes() {
  if (SuccessSize > PopulationSize || SampleSize > PopulationSize) RaiseProbError(qxpeParameter, PopulationSize);
}

double TqxProbHyperGeom::PointProb(std::int32_t k) const {
  // C(K, k) C(N − K, n − k) / C(N, n) as a ratio of binomial terms with p = n/N, which keeps
  // every factor inside the Double range whatever the sizes.
  if (PopulationSize == 0) return k == 0 ? 1.0 : 0.0;
  const double p = static_cast<double>(SampleSize) / PopulationSize;
  // Taken from the whole-number difference rather than as 1 − p, so it is exactly 0 when the
  // sample is the entire population, which BinomialTerm tests for.
  const double q = static_cast<double>(PopulationSize - SampleSize) / PopulationSize;
  const double P1 = BinomialTerm(k, SuccessSize, p, q);
  const double P2 = BinomialTerm(SampleSize - k, PopulationSize - SuccessSize, p, q);
  const double P3 = BinomialTerm(SampleSize, PopulationSize, p, q);
  // The powers of p and q cancel, leaving only the binomial coefficients. For population 4,
  // successes 2, sample 2 and k = 1: 0.5 · 0.5 / 0.375 = 2/3, which is 2 · 2 / 6.
  return P1 * P2 / P3;
}

std::int32_t TqxProbHyperGeom::CappedValue(double X) {
  // Any value above High stands for High, however large.
  return X >= High ? High : VariableValue(X);
}

// Works out the one point directly and leaves PointProbs and CumProbs alone; in this family
// ProbVector fills them.
double TqxProbHyperGeom::Probability(double X) {
  if (ErrorFlag) return 0.0;
  CheckSizes();
  const std::int32_t k = CappedValue(X);
  if (k < Low) return 0.0;
  return Tail(PointProb(k));
}

TqxMoments TqxProbHyperGeom::Moments() {
  const double N = PopulationSize, K = SuccessSize, n = SampleSize;
  const double Mean = K / N * n;
  // The last factor equals (N − n)/(N − 1), the correction for drawing without replacement. For N
  // = 10, K = 4, n = 5: mean 2 and variance 2 · 0.6 · 5/9 = 0.667.
  const double Var = Mean * (1 - K / N) * (1 - (n - 1) / (N - 1));
  // In Double: the product of the four sizes overflows 32 bits for moderate populations.
  const double Skew = std::sqrt(N - 1) * (N - 2 * K) * (N - 2 * n) / (std::sqrt(n * K * (N - K) * (N - n)) * (N - 2));
  // Excess kurtosis: [(N−1)N²(N(N+1) − 6K(N−K) − 6n(N−n)) + 6nK(N−K)(N−n)(5N−6)] over
  // nK(N−K)(N−n)(N−2)(N−3); a population of 3 or fewer has none.
  const double Spread = n * K * (N - K) * (N - n);
  const double Kurt =
      N > 3 ? ((N - 1) * N * N * (N * (N + 1) - 6 * K * (N - K) - 6 * n * (N - n)) + 6 * Spread * (5 * N - 6)) /
                  (Spread * (N - 2) * (N - 3))
            : MissValue;
  return MakeMoments(Mean, Var, std::sqrt(Var), Skew, Kurt);
}

// Clears the kurtosis for the measures matrix only; Moments still reports it.
TqxMoments TqxProbHyperGeom::MeasureMoments() {
  TqxMoments Mo = TqxProbHyperGeom::Moments();
  Mo.Kurtosis.reset();
  return Mo;
}

void TqxProbHyperGeom::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  Measures(M, "Hiper", 12, 7, {"N", "m", "n", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
           MeasureValues({static_cast<double>(PopulationSize), static_cast<double>(SuccessSize),
                          static_cast<double>(SampleSize)},
                         TqxProbHyperGeom::MeasureMoments()));
}

// Element j belongs to the value Low + j − 1, not j − 1, and Values records that mapping for
// TabulatedValue. Besides returning the points it refreshes the stored tables. The result is null
// when ErrorFlag is set or X lies below Low, so callers must test it.
std::unique_ptr<TqxDFVec> TqxProbHyperGeom::ProbVector(double X) {
  if (ErrorFlag) return nullptr;
  CheckSizes();
  const std::int32_t Top = CappedValue(X);
  if (Top < Low) return nullptr;
  std::vector<double> Points;
  std::vector<std::int32_t> Vals;
  for (std::int32_t k = Low; k <= Top; ++k) {
    Points.push_back(PointProb(k));
    Vals.push_back(k);
  }
  FillTables(Points);
  Values = TqxLIVec::CreateFromArray(Vals);
  return TqxDFVec::CreateFromArray(Points);
}

std::unique_ptr<TqxGeneral> TqxProbHyperGeom::ProbTable(double X) {
  auto T = ValueTable(X);
  if (T) T->SetMLab("Distribuição de Probabilidades Hipergeométrica");
  return T;
}

// Returns 0 for an index outside the table, which is also a possible value of the variable, so
// check the index where the difference matters.
std::int32_t TqxProbHyperGeom::TabulatedValue(std::int32_t I) const {
  return Values && I >= 1 && I <= Values->GetLen() ? static_cast<std::int32_t>(Values->Get(I)) : 0;
}

std::unique_ptr<TqxGeneral> TqxProbHyperGeom::ValueTable(double X) {
  if (ErrorFlag) return nullptr;
  // Always asks for the whole support, Low to High, whatever X is.
  auto V = ProbVector(High);
  if (!V) return nullptr;
  auto T = ValueGrid(1, V->GetLen());
  T->SetRowName(1, "y");
  for (int j = 1; j <= V->GetLen(); ++j) T->Set(1, j, Low + (j - 1));
  V->Name = X >= 0 ? "Probab" : "ProbAcum";
  // V is given up here, so its length and name have to be dealt with before this line.
  T->Add(std::move(V));
  return T;
}

// ---- negative binomial ------------------------------------------------------------------------

TqxProbBinNeg::TqxProbBinNeg() : TqxProbDisc(std::make_unique<TqxNegBin>()) {}

TqxProbBinNeg::TqxProbBinNeg(double AR, double AP) : TqxProbBinNeg() {
  SetP(AP);
  SetR(AR);
}

void TqxProbBinNeg::SetP(double Value) {
  if (!(Value > 0 && Value < 1)) RaiseProbError(qxpeProbability, Value);
  // The generator takes P first and R second, the reverse of the order SetParams reads them in.
  Generator().SetParam1(Value);
  P = Value;
}

// R may be fractional, since the formulas do not need a whole number of successes; it only has to
// be positive and finite.
void TqxProbBinNeg::SetR(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(Value);
  R = Value;
}

double TqxProbBinNeg::RandomValue() { return Generator().NextValue(); }

void TqxProbBinNeg::SetParams(std::span<const double> Values) {
  SetR(ParamAt(Values, 0));
  SetP(ParamAt(Values, 1));
}

// Element k is the probability of k failures. n must not be negative, which both callers check.
std::vector<double> TqxProbBinNeg::Points(std::int32_t n) const {
  std::vector<double> V(static_cast<std::size_t>(n) + 1);
  for (std::int32_t k = 0; k <= n; ++k) V[static_cast<std::size_t>(k)] = NegBinomialTerm(k, R, P);
  return V;
}

double TqxProbBinNeg::Probability(double X) {
  const std::int32_t n = VariableValue(X);
  // Every count of failures from 0 up is possible, whatever R.
  if (n < 0) RaiseProbError(qxpeVariable, n);
  FillTables(Points(n));
  return Tail(PointProbs->Get(n + 1));
}

TqxMoments TqxProbBinNeg::Moments() {
  const double q = 1.0 - P, Var = R * q / (P * P);
  // For R = 2, P = 0.5: mean 2, variance 4, deviation 2, skewness 1.5 and excess kurtosis 3.25.
  return MakeMoments(R * q / P, Var, std::sqrt(Var), (2 - P) / std::sqrt(q * R), (P * P + 6 * q) / (q * R));
}

void TqxProbBinNeg::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  Measures(M, "BNeg", 12, 7, {"Num_Suc", "Prob_Suc", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
           MeasureValues({R, P}, TqxProbBinNeg::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbBinNeg::ProbVector(double X) {
  const std::int32_t n = VariableValue(X);
  if (n < 0) RaiseProbError(qxpeVariable, n);
  return TailVector(Points(n));
}

std::unique_ptr<TqxGeneral> TqxProbBinNeg::ProbTable(double X) {
  return LabelledTable(X, "Distribuição de Probabilidades Binomial Negativa");
}

// ---- geometric --------------------------------------------------------------------------------

TqxProbGeometric::TqxProbGeometric() : TqxProbDisc(std::make_unique<TqxGeometric>()) {}

TqxProbGeometric::TqxProbGeometric(double AP) : TqxProbGeometric() { SetP(AP); }

void TqxProbGeometric::SetP(double Value) {
  if (!(Value > 0 && Value < 1)) RaiseProbError(qxpeProbability, Value);
  Generator().SetParam1(Value);
  P = Value;
}

double TqxProbGeometric::RandomValue() {
  // The generator counts the failures before the first success; this object counts trials.
  const double F = Generator().NextValue();
  // A missing draw is passed on as missing, not shifted.
  return IsMissValue(F) ? MissValue : F + 1.0;
}

void TqxProbGeometric::SetParams(std::span<const double> Values) { SetP(ParamAt(Values, 0)); }

// Element j is the probability that the first success comes on trial j, P(1 − P)^(j−1): for P =
// 0.25, 0.25, 0.1875, 0.1406. There is no entry for 0, so the size is n, not n + 1. log1p keeps
// the digits of ln(1 − P) when P is small.
std::vector<double> TqxProbGeometric::Points(std::int32_t n) const {
  std::vector<double> V(static_cast<std::size_t>(n));
  const double LnQ = std::log1p(-P);
  for (std::int32_t j = 1; j <= n; ++j) V[static_cast<std::size_t>(j - 1)] = std::exp((j - 1) * LnQ) * P;
  return V;
}

double TqxProbGeometric::Probability(double X) {
  const std::int32_t n = VariableValue(X);
  if (n < 1) RaiseProbError(qxpeVariable, n);
  FillTables(Points(n));
  // Element n, without the + 1 of the families that start at 0.
  return Tail(PointProbs->Get(n));
}

TqxMoments TqxProbGeometric::Moments() {
  const double q = 1.0 - P, Var = q / (P * P);
  // These are the moments of the number of trials: P = 0.5 gives mean 2, variance 2, skewness 2.12
  // and excess kurtosis 6.5.
  return MakeMoments(1 / P, Var, std::sqrt(Var), (2 - P) / std::sqrt(q), P * P / q + 6);
}

void TqxProbGeometric::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  Measures(M, "Geom", 12, 7, {"Prob_Suc", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
           MeasureValues({P}, TqxProbGeometric::Moments()));
}

std::unique_ptr<TqxDFVec> TqxProbGeometric::ProbVector(double X) {
  const std::int32_t n = VariableValue(X);
  if (n < 1) RaiseProbError(qxpeVariable, n);
  return TailVector(Points(n));
}

std::unique_ptr<TqxGeneral> TqxProbGeometric::ProbTable(double X) {
  return LabelledTable(X, "Distribuição de Probabilidades Geométrica");
}

// ---- discrete uniform -------------------------------------------------------------------------

TqxProbUniDisc::TqxProbUniDisc() : TqxProbDisc(std::make_unique<TqxDiscreteUnif>()) {}

TqxProbUniDisc::TqxProbUniDisc(std::int32_t ALower, std::int32_t AUpper) : TqxProbUniDisc() {
  // Lower goes first because SetUpper checks its value against it.
  SetLower(ALower);
  SetUpper(AUpper);
}

// Accepts a value above the current Upper, so a range can be moved upward one limit at a time;
// until SetUpper follows, Count refuses to work with the reversed limits. The cast holds because
// the constructor creates exactly this generator type.
void TqxProbUniDisc::SetLower(std::int32_t Value) {
  Lower = Value;
  auto& G = static_cast<TqxDiscreteUnif&>(Generator());
  G.Min = Value;
  G.Count = static_cast<double>(G.Max) - Value + 1.0;
}

void TqxProbUniDisc::SetUpper(std::int32_t Value) {
  if (Value < Lower) RaiseProbError(qxpeParameter, Value);
  // Set on the generator's fields: its own setter refuses a single value (Max = Min), which is
  // a proper distribution here.
  auto& G = static_cast<TqxDiscreteUnif&>(Generator());
  G.Min = Lower;
  G.Max = Value;
  // Computed in Double, so even the widest pair of 32-bit limits does not overflow.
  G.Count = static_cast<double>(Value) - Lower + 1.0;
  Upper = Value;
}

// Number of values in the range, 6 for limits 3 and 8. It doubles as the validity check: reversed
// limits raise the parameter error, and a range of more than 2147483647 values raises
// EIntOverflow.
std::int32_t TqxProbUniDisc::Count() {
  if (Upper < Lower) RaiseProbError(qxpeParameter, Upper);
  return CheckedInt32(static_cast<std::int64_t>(Upper) - Lower + 1);
}

double TqxProbUniDisc::RandomValue() {
  // Called for its checks alone; the number is not used.
  Count();
  return Generator().NextValue();
}

void TqxProbUniDisc::SetParams(std::span<const double> Values) {
  SetLower(IntParamAt(Values, 0));
  SetUpper(IntParamAt(Values, 1));
}

void TqxProbUniDisc::FillUniformTables(std::int32_t c) {
  FillTables(std::vector<double>(static_cast<std::size_t>(c), 1.0 / c));
  // Exact fractions j/c rather than running sums.
  for (std::int32_t j = 1; j <= c; ++j) CumProbs->Set(j, static_cast<double>(j) / c);
}

double TqxProbUniDisc::Probability(double X) {
  const std::int32_t c = Count();
  // The tables cover the entire range whatever X is, even when X is outside it and the result is
  // 0.
  FillUniformTables(c);
  return X >= Lower && X <= Upper ? 1.0 / c : 0.0;
}

TqxMoments TqxProbUniDisc::Moments() {
  const double c = Count();
  // The sum of the limits must itself fit 32 bits; otherwise EIntOverflow is raised.
  const double Mean = static_cast<double>(CheckedInt32(static_cast<std::int64_t>(Lower) + Upper)) / 2;
  const double Var = (c * c - 1) / 12;
  // Σ (v − mean)⁴ / c over the c values, divided by the variance squared, less 3, in closed form:
  // −6(c² + 1)/(5(c² − 1)).
  const double Excess = -(6 * (c * c + 1) / (5 * (c * c - 1)));
  // A single value has no spread, and the closed form divides by 0 there, so its result is dropped
  // for MissValue. For 1 to 6: mean 3.5, variance 35/12 = 2.917, excess −222/175 = −1.269.
  return MakeMoments(Mean, Var, std::sqrt(Var), 0.0, c > 1 ? Excess : MissValue);
}

// The measures matrix takes its kurtosis through this shift by 3, so its figure differs from the
// excess that Moments returns.
TqxMoments TqxProbUniDisc::MeasureMoments() { return ShiftKurtosis(TqxProbUniDisc::Moments(), 3); }

void TqxProbUniDisc::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  Measures(M, "UDisc", 12, 7, {"Alfa", "Beta", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
           MeasureValues({static_cast<double>(Lower), static_cast<double>(Upper)}, TqxProbUniDisc::MeasureMoments()));
}

// X only decides between null, when it is outside the limits, and the full list of c equal
// probabilities; it does not shorten the list.
std::unique_ptr<TqxDFVec> TqxProbUniDisc::ProbVector(double X) {
  const std::int32_t c = Count();
  if (!(X >= Lower && X <= Upper)) return nullptr;
  return TqxDFVec::CreateFromArray(std::vector<double>(static_cast<std::size_t>(c), 1.0 / c));
}

std::unique_ptr<TqxGeneral> TqxProbUniDisc::ProbTable(double) {
  auto T = BuildUniformTable();
  T->SetMLab("Distribuição de Probabilidades Uniforme Discreta");
  return T;
}

// Uses no stored table. Flooring, not truncation, keeps negative values right: with Lower = −3, X
// = −1.5 floors to −2 and counts two values, where truncation would count three. For 1 to 6 and X
// = 4.7 the result before Tail is 4/6.
double TqxProbUniDisc::CumProb(double X) {
  const std::int32_t c = Count();
  double V;
  if (X < Lower) V = 0.0;
  else if (X >= Upper) V = 1.0;
  else V = (std::floor(X) - Lower + 1) / c;  // a value between two integers counts the lower
  return Tail(V);
}

// Builds its own table because the range may start below zero, which BuildProbTable refuses. The
// columns run from Lower to Upper.
std::unique_ptr<TqxGeneral> TqxProbUniDisc::BuildUniformTable() {
  const std::int32_t c = Count();
  FillUniformTables(c);
  auto T = ValueGrid(3, c);
  T->SetRowName(1, "Y");
  T->SetRowName(2, "Probab");
  T->SetRowName(3, "Prob_Acum");
  for (std::int32_t i = 1; i <= c; ++i) {
    T->Set(1, i, static_cast<double>(Lower) + (i - 1));
    T->Set(2, i, PointProbs->Get(i));
    T->Set(3, i, CumProbs->Get(i));
  }
  return T;
}
