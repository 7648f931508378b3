#pragma once
// The computations of the inference simulations: simple regression on a simulated bivariate
// normal sample or two given vectors, coverage of t intervals, one- and two-way analyses of
// variance of simulated normal data, and repeated one- and two-sample t tests.
//
// Each routine returns a result struct that owns what it made (data sets, matrices); an empty
// struct (its data set null) means the run was refused: the reason went to the notifier as an
// information message and nothing was made. The caller's vectors are never changed.
//
// Generators: every routine takes an optional variate generator. Null means a standard normal
// (TqxNormal01) for the regression and the t tests, and a TqxNormal for the others, whose
// parameters the routine sets with SetParam1 (mean) and SetParam2 (standard deviation). A
// generator handed in receives the same SetParam calls, so a scripted one can ignore them.
// An invalid standard deviation raises the generator's own EInvalidParam.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"  // TqxRanDist, complete for the defaulted generator arguments

class TqxDataSet;
class TqxGeneral;
class TqxVec;
class TqxDFVec;

// Messages (information) of the refused runs.
inline constexpr const char* SimDimXYMessage = "Vetores x e y devem ter a mesma dimensão";
inline constexpr const char* SimDimVectorsMessage = "Vetores de médias, variâncias e repetições devem ter a mesma dimensão";
inline constexpr const char* SimSmallSampleMessage = "O tamanho da amostra deve ser pelo menos 4";
inline constexpr const char* SimCorrelationMessage = "A correlação deve estar entre -1 e 1";
inline constexpr const char* SimMissingMessage = "Os vetores não podem ter valores perdidos";
inline constexpr const char* SimSamplesMessage = "Número ou tamanho de amostras inválido";
inline constexpr const char* SimReplicationsMessage = "Cada nível precisa de pelo menos 2 repetições";
inline constexpr const char* SimUnbalancedMessage = "As repetições devem ser iguais nas seis combinações";
inline constexpr const char* SimTooManyMessage = "Número de valores muito grande (máximo 10000000)";

// Most values one run may draw or hold.
inline constexpr long long SimMaxValues = 10000000;

// ---- regression and correlation -----------------------------------------------------------------

struct TqxRegressionParams {
  double MeanX = 10, MeanY = 10, StdDevX = 3, StdDevY = 3, Correlation = 0.85;
};

// One line of an analysis-of-variance table; missing parts are MissValue.
struct TqxAnovaLine {
  double DF, SS, MS, F, P;
};

// Columns of the data set "RegLinSimp", one row per observation.
enum TqxRegLinColumn : int {
  rlX = 1, rlY, rlFit, rlResidual, rlDiagH, rlS2i, rlRExt, rlDFitS,
  rlICMInf, rlICMSup, rlICPInf, rlICPSup, rlBonInf, rlBonSup, rlSchInf, rlSchSup
};

// The fitted line's figures by name: Miscel and Anova hold the same values for the tree.
struct TqxRegressionSummary {
  double MeanX = 0, MeanY = 0;
  double Sxx = 0, Syy = 0, Sxy = 0;     // corrected sums of squares and products
  double B0 = 0, B1 = 0, StdErrB1 = 0;  // intercept, slope, the slope's standard error
  double R = 0, R2 = 0;                 // correlation, its square (coefficient of determination)
  double TB1 = 0, PB1 = 0;              // the slope's t statistic and two-sided p-value
  double LowerB1 = 0, UpperB1 = 0;      // the slope's 95% interval
  TqxAnovaLine Regression{}, Residual{}, Total{};
};

struct TqxRegressionResults {
  std::unique_ptr<TqxDataSet> Data;     // "RegLinSimp": n rows of the 16 columns of TqxRegLinColumn
  std::unique_ptr<TqxGeneral> Miscel;   // "Miscel", 7 x 2
  std::unique_ptr<TqxGeneral> Anova;    // "Anova", 3 x 5
  TqxRegressionSummary Summary;
  double T = 0, F1 = 0, F2 = 0;         // 97.5% t, upper 2.5% F(1, n-2), upper 5% F(2, n-2)
  explicit operator bool() const { return Data != nullptr; }
};

// N pairs from the bivariate normal of P: per pair z1 then z2, x = sdx z1 + mx,
// y = rho sdy z1 + my + sqrt(sdy^2 - (rho sdy)^2) z2. Refused: N < 4, |rho| > 1, N above the cap.
TqxRegressionResults SimpleRegressionResults(const TqxRegressionParams& P, int N,
                                             std::unique_ptr<TqxRanDist> Generator = nullptr);
// The pairs (X(i), Y(i)). Refused: lengths that differ, fewer than 4 pairs, a missing value.
TqxRegressionResults SimpleRegressionResults(const TqxVec& X, const TqxVec& Y);

// "QXY": one row "Obs."+i per observation (x, y, x - mean x, y - mean y, their squares and
// product, with the summary's means), then "Totais" (sums of x and y, 0, 0, Sxx, Syy, Sxy).
// Columns XName, YName, "Desv_x", "Desv_y", "Qxx", "Qyy", "Qxy".
std::unique_ptr<TqxGeneral> RegressionQXY(const TqxRegressionResults& R, const std::string& XName = "x",
                                          const std::string& YName = "y");

// Rows (1-based) of the observations the window marks: the first smallest and largest x, the
// first largest |residual| and the first largest |y - YMean| (YMean as the window shows it).
struct TqxRegressionExtremes {
  int MinX = 1, MaxX = 1, MaxResidual = 1, MaxDeviation = 1;
  double Deviation = 0;  // y - YMean of row MaxDeviation
};
TqxRegressionExtremes RegressionExtremes(const TqxDataSet& Data, double YMean);

// ---- coverage of t intervals ----------------------------------------------------------------------

// Columns of "CoberturaIC": the coverage ones hold 0 when the interval contains the mean.
enum TqxCoverageColumn : int { cvMean = 1, cvStdError, cvLower95, cvUpper95, cvCovered95, cvLower99, cvUpper99, cvCovered99 };

struct TqxCoverageResults {
  std::unique_ptr<TqxDataSet> Coverage;  // "CoberturaIC": one row per sample
  std::unique_ptr<TqxDataSet> Samples;   // "AmostNorm" when kept
  double Covered95 = 0, Covered99 = 0;   // intervals that contain Mu
  double T95 = 0, T99 = 0;               // 97.5% and 99.5% points of t(n-1)
  std::vector<double> DensityX, DensityY;  // the population's density from Mu - 2.5 Sigma to Mu + 2.5 Sigma in 50 steps
  explicit operator bool() const { return Coverage != nullptr; }
};

// K samples of N normal values (Mu, Sigma); refused: K < 1, N < 2, N K above the cap.
TqxCoverageResults ConfidenceCoverageResults(int N, int K, double Mu, double Sigma, bool KeepSamples,
                                             std::unique_ptr<TqxRanDist> Generator = nullptr);

// ---- one- and two-way classifications ---------------------------------------------------------------

// Columns of the tables "CS_Geral" and "CD_Geral": one row per level (cell), then "Geral".
enum TqxClassColumn : int { ccMean = 1, ccSSBetween, ccDF, ccSSWithin, ccVarWithin };
// Rows of the matrices A and B of the two-way run.
enum TqxLevelRow : int { lrMeans = 1, lrSS };

struct TqxOneWayResults {
  std::unique_ptr<TqxGeneral> Table;   // "CS_Geral", 6 x 5
  std::unique_ptr<TqxDataSet> Data;    // "C_Simples" when kept
  explicit operator bool() const { return Table != nullptr; }
};

// Five levels of normal values (Means(i), sqrt Variances(i)), Replications(i) values each.
// Refused: lengths that differ, a level with fewer than 2 values, too many values.
TqxOneWayResults OneWayResults(const std::vector<double>& Means, const std::vector<double>& Variances,
                               const std::vector<int>& Replications, bool KeepData,
                               std::unique_ptr<TqxRanDist> Generator = nullptr);
// "Fator A", "Resíduo" (its sum of squares the pooled within one), "Total" from row "Geral" of CS_Geral.
std::vector<TqxAnovaLine> OneWayAnova(const TqxGeneral& Table);

struct TqxTwoWayResults {
  std::unique_ptr<TqxGeneral> Table;   // "CD_Geral", 7 x 5
  std::unique_ptr<TqxGeneral> A, B;    // means and sums of squares of the levels of A and of B
  std::unique_ptr<TqxDataSet> Data;    // "C_Dupla" when kept
  double Mean = 0;                     // the general mean (row "Geral")
  explicit operator bool() const { return Table != nullptr; }
};

// Six cells A1B1, A1B2, A2B1, A2B2, A3B1, A3B2. Refused as OneWayResults, and when the
// replications differ between cells (the marginal sums of squares need a balanced design).
TqxTwoWayResults TwoWayResults(const std::vector<double>& Means, const std::vector<double>& Variances,
                               const std::vector<int>& Replications, bool KeepData,
                               std::unique_ptr<TqxRanDist> Generator = nullptr);
// "Fator A", "Fator B", "Inter AB", "Resíduo", "Total".
std::vector<TqxAnovaLine> TwoWayAnova(const TqxTwoWayResults& R);

// ---- one- and two-sample t tests ------------------------------------------------------------------

// Columns of "TH_1Med" and of "TH_2Medias"; the rejection columns hold 1 for a rejection.
enum TqxOneTestColumn : int { otMean = 1, otStdDev, otStdError, otT, otReject5, otReject1 };
enum TqxTwoTestColumn : int { ttMeanX = 1, ttMeanY, ttVarX, ttVarY, ttNX, ttNY, ttPooledVar, ttT, ttReject5, ttReject1 };

struct TqxTestResults {
  std::unique_ptr<TqxDataSet> Tests;    // "TH_1Med" or "TH_2Medias"
  std::unique_ptr<TqxDataSet> Samples;  // "Comp1Med" or "Comp2Med" when kept
  std::unique_ptr<TqxDFVec> LastX, LastY;  // the last sample (pair) tested
  double T5 = 0, T1 = 0;                 // two-sided 5% and 1% critical values
  double Rejections5 = 0, Rejections1 = 0;
  explicit operator bool() const { return Tests != nullptr; }
};

// K samples of N values Mu + Sigma z, each tested against Mu0. Refused: K < 1, N < 2, too many.
TqxTestResults OneSampleTestResults(double Mu, double Sigma, int N, int K, double Mu0, bool KeepSamples,
                                    std::unique_ptr<TqxRanDist> Generator = nullptr);
// The one sample Data. Refused: fewer than 2 values, a missing value.
TqxTestResults OneSampleTestResults(const TqxVec& Data, double Mu0, bool KeepSamples);

// K pairs of samples (NX values muX + sdX z, then NY values muY + sdY z), each testing
// muX - muY = Delta0 with the pooled variance. Refused: K < 1, NX or NY < 1, NX + NY <= 2, too many.
TqxTestResults TwoSampleTestResults(double MuX, double SigmaX, double MuY, double SigmaY, int NX, int NY, int K,
                                    double Delta0, bool KeepSamples, std::unique_ptr<TqxRanDist> Generator = nullptr);
// The pair (X, Y). Refused as above, and for a missing value.
TqxTestResults TwoSampleTestResults(const TqxVec& X, const TqxVec& Y, double Delta0, bool KeepSamples);

// ---- descriptive and probability teaching windows ---------------------------------------------------

class TqxRandom;

inline constexpr const char* SimTrialsMessage = "Número de tentativas deve ser pelo menos 1";
inline constexpr const char* SimAllEqualMessage = "Valores todos iguais: tabela de frequências não construída";

// Rows of the trial sequence.
enum TqxTrialRow : int { trTrial = 1, trFrequency, trRelative };

// Count Bernoulli trials with success probability P (success when the uniform draw u <= P): a
// 3 x Count matrix, precision 6, rows "Experimento", "Frequência", "Freq. Relativa", columns
// "Exp1".."ExpCount" holding k, the successes in trials 1..k and that count / k. Null uniform: a
// new TqxLinear. Refused (null): Count < 1, Count above the cap.
std::unique_ptr<TqxGeneral> BuildTrialSequence(int Count, double P, std::unique_ptr<TqxRandom> Uniform = nullptr);

// NumSamples samples of SampleSize values from the generator of Kind (1 exponential (rate), 10
// normal (mean, sd), 12 uniform (lower, upper), 21 Poisson (mean), 22 binomial (Trunc N, P)),
// one row per sample of the statistics of Stats (codes 0 "Media", 1 "Varianc", 2 "DesvPad",
// 3 "Total", 4 "Minimo", 5 "Maximo", 8 "EPMedia", 9 "Amplit", 10 "CoefVar", 11 "Assimet",
// 12 "Curtose", 14 "SQCorr", 15 "Mediana", 16 "Quart1", 17 "Quart3") in data set "NoName".
// A generator handed in gets the SetParam calls. Refused (null): a count below 1, more draws
// than the cap, an unknown kind or code. Invalid parameters raise the generator's EInvalidParam.
std::unique_ptr<TqxDataSet> BuildSampleStatistics(int NumSamples, int SampleSize, const std::vector<double>& Params,
                                                  const std::vector<int>& Stats, int Kind,
                                                  std::unique_ptr<TqxRanDist> Generator = nullptr);

// The binomial (N, P) beside its normal approximation with continuity correction.
struct TqxNormalBinomial {
  double Mean = 0, Variance = 0, Skewness = 0, Kurtosis = 0;
  std::vector<double> Values;      // a - 1 .. the upper end widened past b
  std::vector<double> Binomial;    // P(X <= v)
  std::vector<double> Normal;      // normal probability below v + 0.5
  std::vector<double> Difference;  // Binomial - Normal
  std::vector<double> Percent;     // Difference / Binomial * 100 (MissValue when Binomial is 0)
  std::vector<double> PointProb;   // P(X = v)
  std::vector<double> CurveX, CurveY;  // 51 points of the normal density across the values
};
// Raises the binomial's parameter error for N < 1 or P outside (0, 1) before computing anything.
TqxNormalBinomial NormalBinomialTable(int N, double P);

// The measures of a discrete distribution from DiscreteMomentsTable's table (n + 1 rows).
struct TqxDiscreteMeasures {
  double Mean = 0, Variance = 0, StdDev = 0;
  double Skewness = 0, Kurtosis = 0;  // MissValue when the variance is 0
};
TqxDiscreteMeasures DiscreteMeasures(const TqxGeneral& Moments);

// Normal probabilities: intervals of one, two and three standard deviations and the modes.
enum class TqxNormalMode { None, Between, Below, Central, LeftTail, RightTail };
struct TqxNormalProbResult {
  double Interval[3][2] = {};            // mu -/+ k sigma, k = 1, 2, 3
  double Probability = 0;                // Between, Below
  double X[2] = {MissValue, MissValue};  // the values marked
  double Z[2] = {MissValue, MissValue};  // their z-scores
  int Marks = 0;                         // 0, 1 or 2
  double Height[2] = {MissValue, MissValue};     // the normal's density at the marks
  double StdHeight[2] = {MissValue, MissValue};  // the standard normal's at their z-scores
  std::vector<double> NormalX, NormalY;  // 51 points from mu - 3.5 sigma
  std::vector<double> StdX, StdY;        // 59 points from -3.5, step 0.12
};
// Intervals first; then a sigma not above 0 raises the normal's parameter error (Out keeps the
// intervals). A, B: x1, x2 (Between), x (Below) or the probability (the three quantile modes).
void NormalProbabilities(double Mu, double Sigma, TqxNormalMode Mode, double A, double B, TqxNormalProbResult& Out);

// Areas and critical values of F (D1, D2), t (D1) and chi-square (D1).
enum class TqxFTQDist { F, T, ChiSqr };
struct TqxFTQResult {
  double Val1 = MissValue, Val2 = MissValue;  // MissValue: "." (or nothing for the areas)
  bool Val1Shown = false;                  // two-tailed quantile mode only
  std::vector<double> Marks;               // x of the marker lines
  std::vector<double> MarkHeights;         // the density there
  std::vector<double> CurveX, CurveY;      // 100 points over the plotted range
  std::string Title;                       // the chart title's first line
};
// D1, D2 as typed (texts for the title). Degrees of freedom not above 0 raise the distribution's
// error; a one-tailed quantile level outside (0, 1) raises the quantile's error.
TqxFTQResult FTQCompute(TqxFTQDist Dist, double D1, double D2, const std::string& D1Text, const std::string& D2Text,
                        bool TwoTailed, bool Quantile, double A);

// The expected frequencies of 10 +/- 3 normal (Kind 0), log-normal (2, 0.4) (Kind 1) or beta
// (10, 1.5) on (0, 50) (Kind 2) over classes of width W from L to U for N values: 30 points.
void ExpectedFrequencyCurve(int Kind, double L, double U, double W, int N, std::vector<double>& X,
                            std::vector<double>& Y);
// The normal curve scaled by the class width: 50 points from Mu - 2.5 Sigma, step Sigma / 10.
void ScaledNormalCurve(double Mu, double Sigma, double W, std::vector<double>& X, std::vector<double>& Y);

// Box-plot fences and adjacent values of an ascending sample with quartiles Q1, Q3.
struct TqxFences {
  double F1 = 0, F2 = 0, A1 = 0, A2 = 0;
  std::vector<double> Extremes;
};
TqxFences BoxFences(const std::vector<double>& Sorted, double Q1, double Q3);
