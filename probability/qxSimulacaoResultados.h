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

struct TqxRegressionResults {
  std::unique_ptr<TqxDataSet> Data;     // "RegLinSimp": n rows of 16 columns
  std::unique_ptr<TqxGeneral> Miscel;   // "Miscel", 7 x 2
  std::unique_ptr<TqxGeneral> Anova;    // "Anova", 3 x 5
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
// product, with the means of Miscel), then "Totais" (sums of x and y, 0, 0, Sxx, Syy, Sxy).
// Columns XName, YName, "Desv_x", "Desv_y", "Qxx", "Qyy", "Qxy".
std::unique_ptr<TqxGeneral> RegressionQXY(const TqxRegressionResults& R, const std::string& XName = "x",
                                          const std::string& YName = "y");

// Rows (1-based) of the observations the window marks: the first smallest and largest x, the
// first largest |residual| and the first largest |y - YMean| (YMean as the window shows it).
struct TqxRegressionExtremes {
  int MinX = 1, MaxX = 1, MaxResidual = 1, MaxDeviation = 1;
};
TqxRegressionExtremes RegressionExtremes(const TqxDataSet& Data, double YMean);

// ---- coverage of t intervals ----------------------------------------------------------------------

struct TqxCoverageResults {
  std::unique_ptr<TqxDataSet> Coverage;  // "CoberturaIC": one row per sample
  std::unique_ptr<TqxDataSet> Samples;   // "AmostNorm" when kept
  double Covered95 = 0, Covered99 = 0;   // intervals that contain Mu
  double T95 = 0, T99 = 0;               // 97.5% and 99.5% points of t(n-1)
  explicit operator bool() const { return Coverage != nullptr; }
};

// K samples of N normal values (Mu, Sigma); refused: K < 1, N < 2, N K above the cap.
TqxCoverageResults ConfidenceCoverageResults(int N, int K, double Mu, double Sigma, bool KeepSamples,
                                             std::unique_ptr<TqxRanDist> Generator = nullptr);

// ---- one- and two-way classifications ---------------------------------------------------------------

// One line of an analysis-of-variance table; missing parts are MissValue.
struct TqxAnovaLine {
  double DF, SS, MS, F, P;
};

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
// "Fator A", "Resíduo", "Total" from row "Geral" of CS_Geral.
std::vector<TqxAnovaLine> OneWayAnova(const TqxGeneral& Table);

struct TqxTwoWayResults {
  std::unique_ptr<TqxGeneral> Table;   // "CD_Geral", 7 x 5
  std::unique_ptr<TqxGeneral> A, B;    // means and sums of squares of the levels of A and of B
  std::unique_ptr<TqxDataSet> Data;    // "C_Dupla" when kept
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
