/*
 * Evaluates four continuous distributions by turning validated parameters into cached constants
 * and calls to shared special functions. Each setter checks its value first, hands it to the
 * generator where there is one, then stores it and refreshes the constants. Density works from
 * those constants, while Probability and Quantile pass the parameters straight to the special
 * functions. Moments are closed formulas that also supply the rows of DescriptiveMeasures.
 * Parameters start at 0, so they must be set before results mean anything.
 */
#include "qxProbBeta.h"

#include <cmath>
#include <numbers>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxProbSupport.h"
#include "qxProbVec.h"

namespace {

// ln B(A, B), or MissValue when a log-gamma is missing.
double LnBeta(double A, double B) {
  // The beta function is formed from log-gammas because the gammas themselves overflow for large
  // shapes. For A = 2 and B = 3 the result is 0 + ln 2 - ln 24 = ln(1/12), about -2.485.
  const double La = LnGamma(A), Lb = LnGamma(B), Lab = LnGamma(A + B);
  if (IsMissValue(La) || IsMissValue(Lb) || IsMissValue(Lab)) return MissValue;
  return La + Lb - Lab;
}

// B(A, B) as a stored constant: MissValue where it leaves the range of a double.
double CheckedBeta(double LnB) { return IsMissValue(LnB) ? MissValue : FiniteOrMissing(std::exp(LnB)); }

// Builds the finished generator before the base constructor runs, since the base takes ownership
// of it there. Min 0 and Range 1 keep the random values on the same interval as Density and
// Probability.
std::unique_ptr<TqxRanDist> UnitBetaGenerator() {
  auto G = std::make_unique<TqxBetaAB>();
  G->Min = 0;
  G->Range = 1;
  return G;
}

}  // namespace

// ---- beta -------------------------------------------------------------------------------------

TqxProbBeta::TqxProbBeta() : TqxProbCont(UnitBetaGenerator()) {}

// Delegates first so that the generator exists when the setters pass their values on. SetAlpha
// leaves the constants alone because Beta is still 0; SetBeta then computes them.
TqxProbBeta::TqxProbBeta(double AAlpha, double ABeta) : TqxProbBeta() {
  SetAlpha(AAlpha);
  SetBeta(ABeta);
}

void TqxProbBeta::UpdateConstants() {
  // With one shape still 0 there is no beta function to compute, so the first setter call on a new
  // object stops here.
  if (!(Alpha > 0 && Beta > 0)) return;
  LnBetaAB = LnBeta(Alpha, Beta);
  BetaAB = CheckedBeta(LnBetaAB);
}

void TqxProbBeta::SetAlpha(double Value) {
  // The negated comparison also rejects NaN, which a plain Value <= 0 would let through. The check
  // comes before any assignment, so a refused value leaves generator, shape and constants as they
  // were.
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  Alpha = Value;
  AlphaMinus1 = Value - 1;
  UpdateConstants();
}

void TqxProbBeta::SetBeta(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam2(Value);
  Beta = Value;
  BetaMinus1 = Value - 1;
  UpdateConstants();
}

double TqxProbBeta::RandomValue() { return Generator().NextValue(); }

void TqxProbBeta::SetParams(std::span<const double> Values) {
  SetAlpha(ParamAt(Values, 0));
  SetBeta(ParamAt(Values, 1));
}

double TqxProbBeta::Probability(double X) {
  // The ends are caught before the range test, so values a rounding step outside still count.
  if (FloatEquals(X, 0)) return UpperTail ? 1 : 0;
  if (FloatEquals(X, 1)) return UpperTail ? 0 : 1;
  // Written as a negation so that NaN is raised as an error too instead of reaching BetaProb.
  if (!(X >= 0 && X <= 1)) RaiseProbError(qxpeProbability, X);
  std::uint16_t Status = 0;
  return BetaProb(X, Alpha, Beta, TailOf(UpperTail), Status);
}

TqxMoments TqxProbBeta::Moments() {
  // Alpha = 2 and Beta = 3 give c = 5, mean 0.4, variance 6 / 150 = 0.04, standard deviation 0.2,
  // skewness 2/7 and excess kurtosis -216 / 336, about -0.643.
  const double a = Alpha, b = Beta, c = a + b;
  const double Variance = a * b / (c * c * (c + 1));
  const double Skewness = 2 * (b - a) * std::sqrt(c + 1) / ((c + 2) * std::sqrt(a * b));
  const double Kurtosis = 6 * ((a - b) * (a - b) * (c + 1) - a * b * (c + 2)) / (a * b * (c + 2) * (c + 3));
  return MakeMoments(a / c, Variance, std::sqrt(Variance), Skewness, Kurtosis);
}

void TqxProbBeta::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  // The column names must follow the order MeasureValues produces: the parameters, then mean,
  // variance, standard deviation, skewness and kurtosis. The qualified call to Moments bypasses
  // virtual dispatch.
  AppendMeasures(M, "Beta", "Medidas Descritivas",
                 {"Form_Alfa", "Form_Beta", "Media", "Variancia", "Desv_Padr", "Assimetria", "Curtose"},
                 MeasureValues({Alpha, Beta}, TqxProbBeta::Moments()));
}

double TqxProbBeta::Quantile(double P) {
  if (!(P > 0 && P < 1)) RaiseProbError(qxpeProbability, P);
  std::uint16_t Status = 0;
  return BetaQuantile(P, Alpha, Beta, Tolerance, TailOf(UpperTail), Status);
}

double TqxProbBeta::Density(double X) {
  // The open interval keeps log(0) out of the formula below, so both ends give 0 whatever the
  // shapes.
  if (!(X > 0 && X < 1) || IsMissValue(LnBetaAB)) return 0;
  // Summing logarithms lets huge and tiny factors cancel before exp. Alpha = 2, Beta = 3 and X =
  // 0.5 give 0.5 * 0.25 * 12 = 1.5.
  return FiniteOrMissing(std::exp(AlphaMinus1 * std::log(X) + BetaMinus1 * std::log1p(-X) - LnBetaAB));
}

// ---- chi-square -------------------------------------------------------------------------------

TqxProbChiSqr::TqxProbChiSqr() : TqxProbCont(std::make_unique<TqxChiSquare>()) {}

TqxProbChiSqr::TqxProbChiSqr(double ADF) : TqxProbChiSqr() { SetDF(ADF); }

void TqxProbChiSqr::SetDF(double Value) {
  // The log-gamma is computed before anything is stored, so degrees of freedom without a usable
  // one are refused with the old state intact. The condition keeps LnGamma from being called with
  // zero, negatives or NaN.
  const double Ln = Value > 0 ? LnGamma(Value / 2) : MissValue;
  if (!(Value > 0) || !std::isfinite(Value) || IsMissValue(Ln)) RaiseProbError(qxpeParameter, Value);
  Generator().SetParam1(Value);
  DF = Value;
  HalfDF = Value / 2;
  LnGammaHalfDF = Ln;
  // Density uses HalfDF * ln 2 instead of this power, so it still works from DF = 2048 on, where
  // 2^1024 no longer fits a double.
  PowerTwoHalfDF = FiniteOrMissing(std::exp2(HalfDF));
  HalfDFMinus1 = HalfDF - 1;
}

double TqxProbChiSqr::RandomValue() { return Generator().NextValue(); }

void TqxProbChiSqr::SetParams(std::span<const double> Values) { SetDF(ParamAt(Values, 0)); }

double TqxProbChiSqr::Probability(double X) {
  if (!(X > 0)) RaiseProbError(qxpeVariable, X);
  std::uint16_t Status = 0;
  return ChiSqrProb(X, DF, TailOf(UpperTail), Status);
}

TqxMoments TqxProbChiSqr::Moments() { return MakeMoments(DF, 2 * DF, std::sqrt(2 * DF), std::sqrt(8 / DF), 12 / DF); }

// DF = 8 has excess 12 / 8 = 1.5 and is therefore shown with kurtosis 4.5.
TqxMoments TqxProbChiSqr::MeasureMoments() { return ShiftKurtosis(TqxProbChiSqr::Moments(), 3); }

void TqxProbChiSqr::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "Quiq", "Medidas Descritivas", {"Form_GL", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({DF}, TqxProbChiSqr::MeasureMoments()));
}

double TqxProbChiSqr::Quantile(double P) {
  if (!(P > 0 && P < 1)) RaiseProbError(qxpeProbability, P);
  std::uint16_t Status = 0;
  // The percentage point covers [2e-6, 0.999998]; the general quantile takes the far tails and
  // whatever the percentage point could not finish.
  if (P >= 2e-6 && P <= 0.999998) {
    // Takes the cached ln gamma(DF/2), so SetDF must have refreshed it for the current DF. A
    // nonzero Status falls through to the general quantile below.
    const double X = ChiSqrPercentPoint(P, DF, LnGammaHalfDF, Status);
    if (Status == 0) return X;
  }
  // The tail is fixed to Lower so that P means the same on both routes, with no jump where one
  // takes over from the other.
  return ChiSqrQuantile(P, DF, Tolerance, TqxTail::Lower, Status);
}

double TqxProbChiSqr::Density(double X) {
  if (!(X > 0)) return 0;
  // For DF = 2 and X = 2 the exponent is 0 - 1 - 0 - ln 2, giving exp(-1) / 2, about 0.184.
  return FiniteOrMissing(std::exp(HalfDFMinus1 * std::log(X) - X / 2 - LnGammaHalfDF - HalfDF * std::numbers::ln2));
}

// ---- F --------------------------------------------------------------------------------------------

TqxProbF::TqxProbF() : TqxProbCont(nullptr) {}

TqxProbF::TqxProbF(double ANumDF, double ADenDF) : TqxProbF() {
  SetNumDF(ANumDF);
  SetDenDF(ADenDF);
}

// Reads HalfNumDF and HalfDenDF, so each setter must store its half before calling this. Nothing
// is computed until both degrees of freedom are positive.
void TqxProbF::UpdateConstants() {
  if (!(NumDF > 0 && DenDF > 0)) return;
  DFRatio = NumDF / DenDF;
  RatioPower = FiniteOrMissing(std::pow(DFRatio, HalfNumDF));
  HalfDFSum = HalfNumDF + HalfDenDF;
  HalfNumDFMinus1 = HalfNumDF - 1;
  LnBetaHalfDF = LnBeta(HalfNumDF, HalfDenDF);
  BetaHalfDF = CheckedBeta(LnBetaHalfDF);
}

void TqxProbF::SetNumDF(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  NumDF = Value;
  HalfNumDF = Value / 2;
  UpdateConstants();
}

void TqxProbF::SetDenDF(double Value) {
  if (!(Value > 0) || !std::isfinite(Value)) RaiseProbError(qxpeParameter, Value);
  DenDF = Value;
  HalfDenDF = Value / 2;
  UpdateConstants();
}

void TqxProbF::SetParams(std::span<const double> Values) {
  SetNumDF(ParamAt(Values, 0));
  SetDenDF(ParamAt(Values, 1));
}

double TqxProbF::Probability(double X) {
  if (!(X > 0)) RaiseProbError(qxpeVariable, X);
  std::uint16_t Status = 0;
  return FDistProb(X, NumDF, DenDF, TailOf(UpperTail), Status);
}

// Each moment needs more denominator degrees than the one before: above 2, 4, 6 and 8. With NumDF
// = 5 and DenDF = 10 the mean is 1.25 and the variance 2600 / 1920, about 1.354; with DenDF = 5
// skewness and kurtosis are missing.
TqxMoments TqxProbF::Moments() {
  const double m = NumDF, d = DenDF;
  const double Mean = d > 2 ? d / (d - 2) : MissValue;
  const double Variance = d > 4 ? 2 * d * d * (m + d - 2) / ((d - 2) * (d - 2) * m * (d - 4)) : MissValue;
  // Repeats the test on d so that the square root is not taken of MissValue.
  const double StdDev = d > 4 ? std::sqrt(Variance) : MissValue;
  const double Skewness =
      d > 6 ? std::sqrt(8 * (d - 4) / ((m + d - 2) * m)) * (2 * m + d - 2) / (d - 6) : MissValue;
  const double Kurtosis = d > 8 ? 12 * ((d - 2) * (d - 2) * (d - 4) + (m + d - 2) * m * (5 * d - 22)) /
                                      ((m + d - 2) * (d - 6) * m * (d - 8))
                                : MissValue;
  return MakeMoments(Mean, Variance, StdDev, Skewness, Kurtosis);
}

void TqxProbF::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "FSned", "Medidas Descritivas",
                 {"Form_GLN", "Form_GLD", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({NumDF, DenDF}, TqxProbF::Moments()));
}

double TqxProbF::Quantile(double P) {
  if (!(P > 0 && P < 1)) RaiseProbError(qxpeProbability, P);
  std::uint16_t Status = 0;
  return FDistQuantile(P, NumDF, DenDF, Tolerance, TailOf(UpperTail), Status);
}

double TqxProbF::Density(double X) {
  if (!(X > 0) || IsMissValue(LnBetaHalfDF)) return 0;
  // With both degrees of freedom 2 and X = 1 only -2 ln 2 remains, giving a density of 0.25.
  return FiniteOrMissing(std::exp(HalfNumDF * std::log(DFRatio) + HalfNumDFMinus1 * std::log(X) -
                                  HalfDFSum * std::log1p(DFRatio * X) - LnBetaHalfDF));
}

// ---- Student t ----------------------------------------------------------------------------------

TqxProbTStudent::TqxProbTStudent() : TqxProbCont(nullptr) {}

TqxProbTStudent::TqxProbTStudent(double ADF) : TqxProbTStudent() { SetDF(ADF); }

void TqxProbTStudent::SetDF(double Value) {
  // B(DF/2, 1/2) is the normalising constant of Density. It is computed before any field changes,
  // and a missing result refuses the value.
  const double B = Value > 0 ? BetaFunction(Value / 2, 0.5) : MissValue;
  if (!(Value > 0) || !std::isfinite(Value) || IsMissValue(B)) RaiseProbError(qxpeParameter, Value);
  DF = Value;
  HalfDFPlus1 = (Value + 1) / 2;
  BetaHalfDFHalf = B;
  SqrtDF = std::sqrt(Value);
}

void TqxProbTStudent::SetParams(std::span<const double> Values) { SetDF(ParamAt(Values, 0)); }

double TqxProbTStudent::Probability(double X) {
  std::uint16_t Status = 0;
  // OneSided and UpperTail are read at each call, so changing either takes effect without setting
  // DF again.
  return TDistProb(X, DF, OneSided ? TqxSides::OneSided : TqxSides::TwoSided, TailOf(UpperTail), Status);
}

TqxMoments TqxProbTStudent::Moments() {
  // DF = 5 gives variance 5/3 and excess kurtosis 6, while DF = 3 gives variance 3 but no skewness
  // or kurtosis. The mean exists only above 1.
  const double v = DF;
  const double Variance = v > 2 ? v / (v - 2) : MissValue;
  return MakeMoments(v > 1 ? 0 : MissValue, Variance, v > 2 ? std::sqrt(Variance) : MissValue, v > 3 ? 0 : MissValue,
                     v > 4 ? 6 / (v - 4) : MissValue);
}

TqxMoments TqxProbTStudent::MeasureMoments() {
  TqxMoments Mo = TqxProbTStudent::Moments();
  // At DF = 2, for example, Moments leaves the skewness empty but the table row shows 0.
  Mo.Skewness = 0.0;
  return Mo;
}

void TqxProbTStudent::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "tStud", "Medidas Descritivas", {"Form_GL", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"},
                 MeasureValues({DF}, TqxProbTStudent::MeasureMoments()));
}

double TqxProbTStudent::Quantile(double P) {
  if (!(P > 0 && P < 1)) RaiseProbError(qxpeProbability, P);
  std::uint16_t Status = 0;
  // TDistQuantile takes the tail before the sides, the reverse of TDistProb.
  return TDistQuantile(P, DF, Tolerance, TailOf(UpperTail), OneSided ? TqxSides::OneSided : TqxSides::TwoSided,
                       Status);
}

double TqxProbTStudent::Density(double X) {
  // log1p keeps precision when X * X / DF is tiny, as with many degrees of freedom. DF = 1 at X =
  // 0 gives 1 / B(1/2, 1/2) = 1/pi, about 0.318.
  return FiniteOrMissing(std::exp(-HalfDFPlus1 * std::log1p(X * X / DF)) / (BetaHalfDFHalf * SqrtDF));
}
