/*
 * Generates or accepts samples and turns them into result tables for teaching statistics:
 * regression, interval coverage, analysis of variance, t tests, sampling distributions and
 * probability curves. The simulating functions check their arguments, draw from the caller's
 * generator or a new one, and fill data sets and matrices addressed by 1-based row and column. An
 * argument they refuse is reported through the notifier and yields an empty result, so callers
 * must test for that before reading tables. The analysis-of-variance functions and the regression
 * product table work from stored results and depend on the cell layout written by the builders.
 */
#include "qxSimulacaoResultados.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxFuncoesDeEscalares.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxProbBeta.h"
#include "qxProbDisc.h"
#include "qxProbNormal.h"
#include "qxVec.h"

namespace {

// Size and Precision are narrowed to eight bits, so they must lie between 0 and 255.
std::unique_ptr<TqxNumeric> SimNumCol(const std::string& Name, const std::string& Label, int Size, int Precision) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Precision));
}

// A level's position in Levels is its code, counted from 0: with {"X", "Y"} the cell value 0
// stands for X and 1 for Y. Reordering a list changes the meaning of the numbers stored in the
// column.
std::unique_ptr<TqxQualitative> SimQualCol(const std::string& Name, const std::string& Label, int Size,
                                           const std::vector<std::string>& Levels) {
  auto C = std::make_unique<TqxQualitative>(Name, Label, static_cast<std::uint8_t>(Size));
  for (const auto& L : Levels) C->AddLevel(L);
  return C;
}

// Returns false so that a bool check can report and fail in one statement; functions with other
// result types use it on the left of a comma expression.
bool SimRefuse(const char* Message) {
  GetNotifier().info(Message);
  return false;
}

// The two-sided critical value of t with DF degrees of freedom for Alpha.
double SimTCritical(double Alpha, double DF) {
  std::uint16_t Status = 0;
  return TDistQuantile(Alpha, DF, 1e-10, TqxTail::Upper, TqxSides::TwoSided, Status);
}

// Zero gives 0, and so does NaN, since both comparisons fail for it.
double SimSign(double X) { return X > 0 ? 1.0 : (X < 0 ? -1.0 : 0.0); }

// Infinite and NaN values count as missing too, because a single one would spoil the sums built
// from the sample.
bool SimHasMissing(const TqxVec& V) {
  for (int i = 1; i <= V.GetLen(); ++i)
    if (IsMissValue(V.Get(i)) || !std::isfinite(V.Get(i))) return true;
  return false;
}

// The caller's generator, or a new one of kind Kind.
template <class Kind>
std::unique_ptr<TqxRanDist> SimGenerator(std::unique_ptr<TqxRanDist> G) {
  // A supplied generator is used as it stands. Callers that scale NextValue themselves, as the
  // regression and the t tests do, expect standard normal values from it; the others set its mean
  // and standard deviation before drawing.
  if (G) return G;
  return std::make_unique<Kind>();
}

// Mean and variance (divisor n - 1) of V.
void SimMeanVar(const TqxVec& V, double& Mean, double& Var) {
  int N = 0;
  V.MeanVar(Mean, Var, N);
}

// ---- regression ---------------------------------------------------------------------------------

TqxRegressionResults SimRegressionOf(const std::vector<double>& X, const std::vector<double>& Y) {
  // Shared by the simulated and the user-data forms. Both refuse fewer than four observations,
  // which the formulas need: the residual has N − 2 degrees of freedom and the deleted variance
  // divides by N − 3. X and Y must have equal length, and the order of the sixteen columns fixes
  // the column numbers used below.
  TqxRegressionResults R;
  const int N = static_cast<int>(X.size());
  R.Data = std::make_unique<TqxDataSet>("RegLinSimp");
  auto& D = *R.Data;
  D.AppendCol(SimNumCol("X", "Variável preditora", 12, 5));
  D.AppendCol(SimNumCol("Y", "Variável resposta", 12, 5));
  D.AppendCol(SimNumCol("MEst", "Valor estimado pelo modelo", 12, 5));
  D.AppendCol(SimNumCol("Residuo", "Resíduo da estimação", 12, 5));
  D.AppendCol(SimNumCol("DiagH", "Diagonal de H", 12, 5));
  D.AppendCol(SimNumCol("S2i", "Variância residual sem a observação i", 12, 5));
  D.AppendCol(SimNumCol("RExt", "Resíduo estudentizado externamente", 12, 5));
  D.AppendCol(SimNumCol("DFitS", "Desvio no ajustamento padronizado", 12, 5));
  D.AppendCol(SimNumCol("ICMInf", "Limite inferior do IC para a média", 12, 5));
  D.AppendCol(SimNumCol("ICMSup", "Limite superior do IC para a média", 12, 5));
  D.AppendCol(SimNumCol("ICPInf", "Limite inferior do IC para previsão", 12, 5));
  D.AppendCol(SimNumCol("ICPSup", "Limite superior do IC para previsão", 12, 5));
  D.AppendCol(SimNumCol("BonInf", "Limite inferior do IC para previsão", 12, 5));
  D.AppendCol(SimNumCol("BonSup", "Limite superior do IC para previsão", 12, 5));
  D.AppendCol(SimNumCol("SchInf", "Limite inferior do IC para previsão", 12, 5));
  D.AppendCol(SimNumCol("SchSup", "Limite superior do IC para previsão", 12, 5));
  D.SetRowCount(N);

  // One pass: running means and sums of squares and products.
  double Mx = 0, My = 0, Sxx = 0, Syy = 0, Sxy = 0;
  // One factor of each product uses the mean before the update and the other the mean after it,
  // which makes the sums exact without a second pass. For x = 1, 3 the second step has dx = 2 and
  // a new mean of 2, so Sxx = 2 · 1 = 2, the same as (1 − 2)² + (3 − 2)².
  for (int i = 1; i <= N; ++i) {
    const double x = X[i - 1], y = Y[i - 1];
    D.Set(i, 1, x);
    D.Set(i, 2, y);
    const double dx = x - Mx, dy = y - My;
    Mx += dx / i;
    My += dy / i;
    Sxx += dx * (x - Mx);
    Syy += dy * (y - My);
    Sxy += dy * (x - Mx);
  }

  // A constant X makes Sxx zero and leaves no slope. From here on a quantity is tested for
  // MissValue before it enters the next formula, so that the marker is not taken for a number.
  const double b1 = ScalarDiv(Sxy, Sxx);
  const double b0 = IsMissValue(b1) ? MissValue : My - b1 * Mx;
  const double SQReg = ScalarDiv(Sxy * Sxy, Sxx);
  const double SQRes = IsMissValue(SQReg) ? MissValue : Syy - SQReg;
  const double DFRes = N - 2;
  const double QMRes = IsMissValue(SQRes) ? MissValue : ScalarDiv(SQRes, DFRes);
  const double Sb1 = IsMissValue(QMRes) ? MissValue : ScalarSqrt(ScalarDiv(QMRes, Sxx));
  const double SxxSyy = Sxx * Syy;
  const double r = SxxSyy > 0 ? Sxy / std::sqrt(SxxSyy) : MissValue;
  std::uint16_t Status = 0;
  const double Tb1 = IsMissValue(Sb1) || IsMissValue(b1) ? MissValue : ScalarDiv(b1, Sb1);
  const double Pb1 = IsMissValue(Tb1) ? MissValue : TDistProb(std::fabs(Tb1), DFRes, TqxSides::TwoSided, TqxTail::Upper, Status);
  // With one predictor F equals the square of Tb1. For N = 12, Sxx = 10, Sxy = 20 and Syy = 50 the
  // slope is 2, the regression sum 40, the residual mean square 1, t about 6.32 and F 40.
  const double F = IsMissValue(QMRes) || IsMissValue(SQReg) ? MissValue : ScalarDiv(SQReg, QMRes);
  const double PF = IsMissValue(F) ? MissValue : FDistProb(F, 1, DFRes, TqxTail::Upper, Status);

  // These critical values depend on the sample size alone, so they are taken once and kept in the
  // result. T serves the slope's interval and the pointwise bands, F1 the Bon columns and F2 the
  // Sch columns.
  R.T = SimTCritical(0.05, DFRes);
  R.F1 = FDistQuantile(0.025, 1, DFRes, 1e-9, TqxTail::Upper, Status);
  R.F2 = FDistQuantile(0.05, 2, DFRes, 1e-9, TqxTail::Upper, Status);

  auto& S = R.Summary;
  S.MeanX = Mx, S.MeanY = My, S.Sxx = Sxx, S.Syy = Syy, S.Sxy = Sxy;
  S.B0 = b0, S.B1 = b1, S.StdErrB1 = Sb1;
  S.R = r, S.R2 = IsMissValue(r) ? MissValue : ScalarSquare(r);
  S.TB1 = Tb1, S.PB1 = Pb1;
  S.LowerB1 = IsMissValue(Sb1) ? MissValue : b1 - R.T * Sb1;
  S.UpperB1 = IsMissValue(Sb1) ? MissValue : b1 + R.T * Sb1;
  S.Regression = {1, SQReg, SQReg, F, PF};
  S.Residual = {DFRes, SQRes, QMRes, MissValue, MissValue};
  S.Total = {N - 1.0, Syy, MissValue, MissValue, MissValue};

  R.Miscel = std::make_unique<TqxGeneral>(7, 2);
  auto& M = *R.Miscel;
  M.SetName("Miscel");
  M.SetMLab("Miscelânea de quantidades importantes na análise");
  // The matrix has no row names, so readers find a quantity by its position in this list.
  const double Rows[7][2] = {{S.MeanX, S.MeanY}, {S.Sxx, S.Syy}, {S.Sxy, S.StdErrB1}, {S.B0, S.B1},
                             {S.R, S.R2},        {S.TB1, S.PB1}, {S.LowerB1, S.UpperB1}};
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 2; ++j) M.Set(i + 1, j + 1, Rows[i][j]);

  R.Anova = std::make_unique<TqxGeneral>(3, 5);
  auto& A = *R.Anova;
  A.SetName("Anova");
  A.SetMLab("Quadro da análise da variação");
  A.SetColNames({"GL", "S_Quadrad", "Q_Medio", "Estat_F", "Valor_p"});
  A.SetRowName(1, "Reg. Linear");
  A.SetRowName(2, "Residuo");
  A.SetRowName(3, "Total");
  const TqxAnovaLine* Lines[3] = {&S.Regression, &S.Residual, &S.Total};
  for (int i = 0; i < 3; ++i) {
    const TqxAnovaLine& L = *Lines[i];
    const double Row[5] = {L.DF, L.SS, L.MS, L.F, L.P};
    for (int j = 0; j < 5; ++j) A.Set(i + 1, j + 1, Row[j]);
  }

  // Per observation: fit, leverage, deleted variance, diagnostics and bands.
  const bool Fitted = !IsMissValue(b1) && !IsMissValue(QMRes);
  for (int i = 1; i <= N; ++i) {
    // Without a slope or a residual mean square the derived columns 3 to 16 are filled with
    // MissValue, while X and Y in columns 1 and 2 stay readable.
    if (!Fitted) {
      for (int j = 3; j <= 16; ++j) D.Set(i, j, MissValue);
      continue;
    }
    const double x = X[i - 1], y = Y[i - 1];
    const double Fit = b0 + b1 * x, e = y - Fit;
    // Leverage: the share of an observation in its own fit. It reaches 1 when one point alone
    // fixes the slope: for x = 0, 0, 0, 1 the mean is 0.25 and Sxx 0.75, so the last point has
    // 0.5625 / 0.75 + 0.25 = 1.
    const double h = (x - Mx) * (x - Mx) / Sxx + 1.0 / N;
    // The residual variance that would result without observation i, obtained from the full fit by
    // removing e²/(1 − h) from the residual sum, so no regression has to be repeated.
    const double S2i = QMRes * DFRes / (N - 3) - e * e / ((N - 3) * (1 - h));
    double RExt = MissValue, DFitS = MissValue;
    // Den is the variance of the residual based on the deleted variance. Where it is not positive,
    // or the leverage is 1, the two standardized diagnostics stay missing instead of dividing by
    // zero.
    const double Den = (1 - h) * S2i;
    if (Den > 0 && h < 1) {
      const double Q = e * e / Den;
      RExt = SimSign(e) * std::sqrt(Q);
      DFitS = SimSign(e) * std::sqrt(h / (1 - h) * Q);
    }
    // HM, HB and HS are built on the variance of the fitted mean, QMRes·h, and differ in their
    // critical value. HP adds the variance of a new observation, hence h + 1, which makes that
    // band wider than HM throughout.
    const double HM = R.T * std::sqrt(QMRes * h), HP = R.T * std::sqrt(QMRes * (h + 1));
    const double HB = std::sqrt(QMRes * h * R.F1), HS = std::sqrt(QMRes * h * 2 * R.F2);
    const double Vals[14] = {Fit, e, h, S2i, RExt, DFitS, Fit - HM, Fit + HM, Fit - HP, Fit + HP, Fit - HB, Fit + HB, Fit - HS, Fit + HS};
    // Vals starts at column 3. A leverage of 1 makes some entries infinite or NaN, and those are
    // stored as MissValue.
    for (int j = 0; j < 14; ++j) D.Set(i, j + 3, std::isfinite(Vals[j]) ? Vals[j] : MissValue);
  }
  return R;
}

// ---- classifications --------------------------------------------------------------------------

bool SimCheckLevels(const std::vector<double>& Means, const std::vector<double>& Variances,
                    const std::vector<int>& Replications, std::size_t Levels) {
  if (Means.size() != Variances.size() || Means.size() != Replications.size() || Means.size() != Levels)
    return SimRefuse(SimDimVectorsMessage);
  long long Total = 0;
  // Two replications per level are the least that give a variance with divisor n − 1. The total is
  // kept in a long long so that the sum itself cannot overflow before it is compared with the
  // limit.
  for (int n : Replications) {
    if (n < 2) return SimRefuse(SimReplicationsMessage);
    Total += n;
  }
  if (Total > SimMaxValues) return SimRefuse(SimTooManyMessage);
  return true;
}

// Sets the generator's mean and standard deviation from a variance; a negative variance is handed
// over as it stands, so the generator refuses it with its own message.
void SimSetNormal(TqxRanDist& G, double Mean, double Variance) {
  G.SetParam1(Mean);
  G.SetParam2(Variance > 0 ? std::sqrt(Variance) : Variance);
}

double SimFUpper(double F, double DF1, double DF2) {
  if (IsMissValue(F) || !std::isfinite(F)) return MissValue;
  std::uint16_t Status = 0;
  return FDistProb(F, DF1, DF2, TqxTail::Upper, Status);
}

// V is the error mean square and DFe its degrees of freedom. With DF = 4, SS = 40 and V = 5 the
// mean square is 10 and F is 2.
TqxAnovaLine SimAnovaLine(double DF, double SS, double V, double DFe) {
  const double MS = SS / DF;
  const double F = ScalarDiv(MS, V);
  return {DF, SS, MS, F, SimFUpper(F, DF, DFe)};
}

// ---- t tests -------------------------------------------------------------------------------------

std::unique_ptr<TqxQualitative> SimRejectCol(const std::string& Name, const std::string& Label) {
  // Code 0 is NAO and 1 is SIM, which matches the numbers SimRejects returns. The coverage table
  // lists its levels the other way round, so the two codings must not be mixed.
  return SimQualCol(Name, Label, 6, {"NAO", "SIM"});
}

// A missing statistic counts as not rejected. The result is a number so that it can be stored as a
// level code and also summed into the rejection counts.
double SimRejects(double T, double Critical) { return !IsMissValue(T) && std::fabs(T) > Critical ? 1.0 : 0.0; }

}  // namespace

// ---- regression -----------------------------------------------------------------------------------

TqxRegressionResults SimpleRegressionResults(const TqxRegressionParams& P, int N, std::unique_ptr<TqxRanDist> Generator) {
  if (N < 4) return (SimRefuse(SimSmallSampleMessage), TqxRegressionResults{});
  // Written as a negated range test so that a NaN correlation is refused as well.
  if (!(P.Correlation >= -1 && P.Correlation <= 1)) return (SimRefuse(SimCorrelationMessage), TqxRegressionResults{});
  if (2LL * N > SimMaxValues) return (SimRefuse(SimTooManyMessage), TqxRegressionResults{});
  auto G = SimGenerator<TqxNormal01>(std::move(Generator));
  const double c = P.Correlation * P.StdDevY;  // sdx rho sdy / sdx, without dividing by a zero sdx
  // The part of Y's spread not explained by X. With StdDevY = 2 and correlation 0.6, c is 1.2 and
  // s is 1.6, and 1.2² + 1.6² gives back 4. fmax guards the root against a tiny negative
  // difference from rounding at correlation ±1.
  const double s = std::sqrt(std::fmax(0.0, P.StdDevY * P.StdDevY - c * c));
  std::vector<double> X(N), Y(N);
  // z1 enters both X and Y and creates the correlation; z2 is Y's own noise. The draws alternate
  // between the two, so changing their order changes the data a given generator state produces.
  for (int i = 0; i < N; ++i) {
    const double z1 = G->NextValue();
    X[i] = P.StdDevX * z1 + P.MeanX;
    const double z2 = G->NextValue();
    Y[i] = c * z1 + P.MeanY + s * z2;
  }
  return SimRegressionOf(X, Y);
}

TqxRegressionResults SimpleRegressionResults(const TqxVec& X, const TqxVec& Y) {
  if (X.GetLen() != Y.GetLen()) return (SimRefuse(SimDimXYMessage), TqxRegressionResults{});
  if (X.GetLen() < 4) return (SimRefuse(SimSmallSampleMessage), TqxRegressionResults{});
  // Missing values are refused and not skipped, since dropping one from X alone would break the
  // pairing with Y.
  if (SimHasMissing(X) || SimHasMissing(Y)) return (SimRefuse(SimMissingMessage), TqxRegressionResults{});
  std::vector<double> XV(X.GetLen()), YV(Y.GetLen());
  for (int i = 1; i <= X.GetLen(); ++i) {
    XV[i - 1] = X.Get(i);
    YV[i - 1] = Y.Get(i);
  }
  return SimRegressionOf(XV, YV);
}

// Rebuilds the hand calculation of the sums of squares and products, one row per observation and a
// totals row. An empty regression result gives a null pointer.
std::unique_ptr<TqxGeneral> RegressionQXY(const TqxRegressionResults& R, const std::string& XName, const std::string& YName) {
  if (!R) return nullptr;
  const int N = R.Data->GetNRows();
  auto Q = std::make_unique<TqxGeneral>(N + 1, 7);
  Q->SetName("QXY");
  Q->SetMLab("Matriz com as somas de quadrados e produtos");
  Q->SetColNames({XName, YName, "Desv_x", "Desv_y", "Qxx", "Qyy", "Qxy"});
  const double Mx = R.Summary.MeanX, My = R.Summary.MeanY;
  double Sx = 0, Sy = 0;
  for (int i = 1; i <= N; ++i) {
    const double x = R.Data->Get(i, rlX), y = R.Data->Get(i, rlY), dx = x - Mx, dy = y - My;
    const double Row[7] = {x, y, dx, dy, dx * dx, dy * dy, dx * dy};
    for (int j = 0; j < 7; ++j) Q->Set(i, j + 1, Row[j]);
    Q->SetRowName(i, "Obs." + std::to_string(i));
    Sx += x;
    Sy += y;
  }
  // The deviations from a mean sum to zero, so 0 is written in place of the rounding residue. The
  // last three totals come from the summary, which keeps them identical to those the regression
  // used.
  const double Tot[7] = {Sx, Sy, 0, 0, R.Summary.Sxx, R.Summary.Syy, R.Summary.Sxy};
  for (int j = 0; j < 7; ++j) Q->Set(N + 1, j + 1, Tot[j]);
  Q->SetRowName(N + 1, "Totais");
  return Q;
}

// The search starts from row 1, and an index is written when a later row beats the current
// extreme, so the defaults in the result must denote the first row. Strict comparisons keep the
// first of tied rows. An empty data set returns those defaults.
TqxRegressionExtremes RegressionExtremes(const TqxDataSet& Data, double YMean) {
  TqxRegressionExtremes E;
  const int N = Data.GetNRows();
  if (N < 1) return E;
  double MinX = Data.Get(1, rlX), MaxX = MinX, MaxRes = std::fabs(Data.Get(1, rlResidual)),
         MaxDev = std::fabs(Data.Get(1, rlY) - YMean);
  for (int i = 2; i <= N; ++i) {
    const double x = Data.Get(i, rlX), Res = std::fabs(Data.Get(i, rlResidual)), Dev = std::fabs(Data.Get(i, rlY) - YMean);
    if (x < MinX) MinX = x, E.MinX = i;
    if (x > MaxX) MaxX = x, E.MaxX = i;
    if (Res > MaxRes) MaxRes = Res, E.MaxResidual = i;
    if (Dev > MaxDev) MaxDev = Dev, E.MaxDeviation = i;
  }
  // The search compared absolute values; here the sign is restored, so a Y of 3 against a mean of
  // 10 gives −7.
  E.Deviation = Data.Get(E.MaxDeviation, rlY) - YMean;
  return E;
}

// ---- coverage -------------------------------------------------------------------------------------

TqxCoverageResults ConfidenceCoverageResults(int N, int K, double Mu, double Sigma, bool KeepSamples,
                                             std::unique_ptr<TqxRanDist> Generator) {
  TqxCoverageResults R;
  if (K < 1 || N < 2) return (SimRefuse(SimSamplesMessage), TqxCoverageResults{});
  // The product is formed in 64 bits, because N · K can exceed an int before the limit is tested.
  if (static_cast<long long>(N) * K > SimMaxValues) return (SimRefuse(SimTooManyMessage), TqxCoverageResults{});
  auto G = SimGenerator<TqxNormal>(std::move(Generator));
  // Both parameters are set on a supplied generator too, replacing whatever it held.
  G->SetParam1(Mu);
  G->SetParam2(Sigma);

  if (KeepSamples) {
    R.Samples = std::make_unique<TqxDataSet>("AmostNorm");
    std::vector<std::unique_ptr<TqxDataSetCol>> Cols;
    for (int i = 1; i <= K; ++i)
      Cols.push_back(SimNumCol("Amost" + std::to_string(i), "Amostra gerada " + std::to_string(i), 12, 5));
    R.Samples->AppendCols(std::move(Cols));
    R.Samples->SetRowCount(N);
  }
  R.Coverage = std::make_unique<TqxDataSet>("CoberturaIC");
  auto& C = *R.Coverage;
  C.SetMLab("Coberturas da verdadeira média de amostras geradas de populações normais");
  C.SetIdentVar("Amostra");
  C.AppendCol(SimNumCol("Media", "Média da amostra", 12, 7));
  C.AppendCol(SimNumCol("DesvPadr", "Desvio padrão da amostra", 12, 7));
  C.AppendCol(SimNumCol("ExtrInf95", "Extremo inferior do intervalo de confiança a 95%", 12, 7));
  C.AppendCol(SimNumCol("ExtrSup95", "Extremo superior do intervalo de confiança a 95%", 12, 7));
  C.AppendCol(SimQualCol("Cobert95", "SIM, se o IC 95% cobriu a verdadeira média, NAO cc", 6, {"SIM", "NAO"}));
  C.AppendCol(SimNumCol("ExtrInf99", "Extremo inferior do intervalo de confiança a 99%", 12, 7));
  C.AppendCol(SimNumCol("ExtrSup99", "Extremo superior do intervalo de confiança a 99%", 12, 7));
  C.AppendCol(SimQualCol("Cobert99", "SIM, se o IC 99% cobriu a verdadeira média, NAO cc", 6, {"SIM", "NAO"}));
  C.SetRowCount(K);

  // Samples share the size N, so the two critical values are computed once for the whole run.
  R.T99 = SimTCritical(0.01, N - 1);
  R.T95 = SimTCritical(0.05, N - 1);
  for (int i = 1; i <= K; ++i) {
    const auto Sample = G->Sample(N);
    double Mean = 0, Var = 0;
    SimMeanVar(*Sample, Mean, Var);
    const double SE = std::sqrt(Var / N);
    // For N = 25 and a sample variance of 100 the standard error is 2; T95 is about 2.064, so the
    // 95% interval reaches about 4.13 to either side of the mean.
    const double L95 = Mean - R.T95 * SE, U95 = Mean + R.T95 * SE;
    const double L99 = Mean - R.T99 * SE, U99 = Mean + R.T99 * SE;
    const bool C95 = L95 <= Mu && Mu <= U95, C99 = L99 <= Mu && Mu <= U99;
    // In these two columns 0 is the code of SIM, as the levels were declared SIM first, so a
    // covering interval stores 0 while the counters below add 1 for it.
    const double Row[8] = {Mean, SE, L95, U95, C95 ? 0.0 : 1.0, L99, U99, C99 ? 0.0 : 1.0};
    for (int j = 0; j < 8; ++j) C.Set(i, j + 1, Row[j]);
    C.SetRowName(i, "Amostra" + std::to_string(i));
    R.Covered95 += C95;
    R.Covered99 += C99;
    if (KeepSamples)
      for (int j = 1; j <= N; ++j) R.Samples->Set(j, i, Sample->Get(j));
  }
  TqxProbNormal Density(Mu, Sigma);
  // The population curve spans Mu ± 2.5 Sigma in steps of a tenth of Sigma.
  const double Lo = Mu - 2.5 * Sigma, Hi = Mu + 2.5 * Sigma, Step = (Hi - Lo) / 50;
  for (double x = Lo; x <= Hi; x += Step) {
    R.DensityX.push_back(x);
    R.DensityY.push_back(Density.Density(x));
  }
  return R;
}

// ---- one-way ----------------------------------------------------------------------------------------

TqxOneWayResults OneWayResults(const std::vector<double>& Means, const std::vector<double>& Variances,
                               const std::vector<int>& Replications, bool KeepData, std::unique_ptr<TqxRanDist> Generator) {
  TqxOneWayResults R;
  // The design is fixed at five levels, so the three vectors need five entries apiece; otherwise
  // the result returns without a table.
  if (!SimCheckLevels(Means, Variances, Replications, 5)) return R;
  auto G = SimGenerator<TqxNormal>(std::move(Generator));
  if (KeepData) {
    R.Data = std::make_unique<TqxDataSet>("C_Simples");
    R.Data->AppendCol(SimQualCol("FatorA", "Fator com A 5 niveis", 3, {"A1", "A2", "A3", "A4", "A5"}));
    R.Data->AppendCol(SimNumCol("Y", "Valores da variável resposta gerada", 8, 5));
  }
  auto Table = std::make_unique<TqxGeneral>(6, 5);
  Table->SetName("CS_Geral");
  Table->SetPrecision(7);
  Table->SetColNames({"Media", "SQ_Entre", "GL", "SQ_Dentro", "V_Dentro"});
  for (int i = 1; i <= 5; ++i) Table->SetRowName(i, "A" + std::to_string(i));
  Table->SetRowName(6, "Geral");

  std::vector<double> LevelMean(5, 0.0);
  double Mean = 0, SST = 0, Within = 0;
  int m = 0;
  for (int i = 0; i < 5; ++i) {
    SimSetNormal(*G, Means[i], Variances[i]);
    const auto Sample = G->Sample(Replications[i]);
    double Mi = 0, SSi = 0;
    for (int j = 1; j <= Replications[i]; ++j) {
      const double y = Sample->Get(j);
      ++m;
      if (KeepData) {
        const int Row = R.Data->GetNRows() + 1;
        R.Data->SetRowCount(Row);
        R.Data->Set(Row, 1, i);
        R.Data->Set(Row, 2, y);
      }
      // Two running accumulations share the loop: Mi and SSi start afresh for the level, while
      // Mean and SST run on over the whole experiment. This way the total sum of squares needs no
      // second pass over the data.
      const double d = y - Mi;
      Mi += d / j;
      SSi += d * (y - Mi);
      const double D = y - Mean;
      Mean += D / m;
      SST += D * (y - Mean);
    }
    LevelMean[i] = Mi;
    Table->Set(i + 1, 1, Mi);
    Table->Set(i + 1, 3, Replications[i] - 1);
    Table->Set(i + 1, 4, SSi);
    Table->Set(i + 1, 5, SSi / (Replications[i] - 1));
    Within += SSi;
  }
  Table->Set(6, 1, Mean);
  Table->Set(6, 3, m - 5);
  // In the row Geral column 4 holds the total sum of squares, not the within one. The within sum
  // appears there as a mean square in column 5, and OneWayAnova depends on this arrangement.
  Table->Set(6, 4, SST);
  Table->Set(6, 5, Within / (m - 5));
  double Between = 0;
  for (int i = 0; i < 5; ++i) {
    // A level's squared distance from the general mean is weighted by its number of replications:
    // a mean of 12 against 10 with 5 replications adds 20.
    const double SS = (LevelMean[i] - Mean) * (LevelMean[i] - Mean) * Replications[i];
    Table->Set(i + 1, 2, SS);
    Between += SS;
  }
  Table->Set(6, 2, Between);
  R.Table = std::move(Table);
  return R;
}

// Reads the row Geral of the table built by OneWayResults. The within sum is recovered as DFe · V,
// and with five levels the factor has 4 degrees of freedom: 4 replications each give DFe = 15 and
// a total of 19.
std::vector<TqxAnovaLine> OneWayAnova(const TqxGeneral& T) {
  const double DFe = T.Get(6, 3), V = T.Get(6, 5), SQE = T.Get(6, 2), SST = T.Get(6, 4);
  return {SimAnovaLine(4, SQE, V, DFe),
          {DFe, DFe * V, V, MissValue, MissValue},
          {DFe + 4, SST, MissValue, MissValue, MissValue}};
}

// ---- two-way ----------------------------------------------------------------------------------------

TqxTwoWayResults TwoWayResults(const std::vector<double>& Means, const std::vector<double>& Variances,
                               const std::vector<int>& Replications, bool KeepData, std::unique_ptr<TqxRanDist> Generator) {
  TqxTwoWayResults R;
  if (!SimCheckLevels(Means, Variances, Replications, 6)) return R;
  // Equal replications are required because the margins are later formed as plain averages of cell
  // means and the interaction by subtraction; with unequal cells those sums of squares would not
  // add up.
  for (int n : Replications)
    if (n != Replications[0]) return (SimRefuse(SimUnbalancedMessage), TqxTwoWayResults{});
  auto G = SimGenerator<TqxNormal>(std::move(Generator));
  if (KeepData) {
    R.Data = std::make_unique<TqxDataSet>("C_Dupla");
    R.Data->AppendCol(SimQualCol("FatorA", "Fator com A 3 niveis", 3, {"A1", "A2", "A3"}));
    R.Data->AppendCol(SimQualCol("FatorB", "Fator com B 2 niveis", 3, {"B1", "B2"}));
    R.Data->AppendCol(SimNumCol("Y", "Valores da variável resposta gerada", 8, 5));
  }
  auto Table = std::make_unique<TqxGeneral>(7, 5);
  Table->SetName("CD_Geral");
  Table->SetPrecision(5);
  Table->SetColNames({"Media", "SQEntre", "GL", "SQDentro", "VDentro"});
  auto A = std::make_unique<TqxGeneral>(2, 3);
  A->SetName("A");
  A->SetMLab("Matriz de médias e somas de quadrados");
  A->SetPrecision(5);
  A->SetColNames({"A1", "A2", "A3"});
  A->SetRowName(1, "Médias");
  A->SetRowName(2, "SQ");
  auto B = std::make_unique<TqxGeneral>(2, 2);
  B->SetName("B");
  B->SetMLab("Matriz de médias e somas de quadrados");
  B->SetPrecision(5);
  B->SetColNames({"B1", "B2"});
  B->SetRowName(1, "Médias");
  B->SetRowName(2, "SQ");

  std::vector<double> CellMean(6, 0.0);
  double Mean = 0, Within = 0;
  int m = 0;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 2; ++b) {
      // Cells are numbered with B running fastest: a = 2, b = 1 is cell 3, and a = 3, b = 2 is
      // cell 6. The input vectors must follow the same order.
      const int k = 2 * (a - 1) + b, n = Replications[k - 1];
      Table->SetRowName(k, "A" + std::to_string(a) + "B" + std::to_string(b));
      SimSetNormal(*G, Means[k - 1], Variances[k - 1]);
      const auto Sample = G->Sample(n);
      double Mk = 0, SSk = 0;
      for (int j = 1; j <= n; ++j) {
        const double y = Sample->Get(j);
        ++m;
        if (KeepData) {
          const int Row = R.Data->GetNRows() + 1;
          R.Data->SetRowCount(Row);
          R.Data->Set(Row, 1, a - 1);
          R.Data->Set(Row, 2, b - 1);
          R.Data->Set(Row, 3, y);
        }
        const double d = y - Mk;
        Mk += d / j;
        Mean += (y - Mean) / m;
        SSk += d * (y - Mk);
      }
      CellMean[k - 1] = Mk;
      Within += SSk;
      Table->Set(k, 1, Mk);
      Table->Set(k, 3, n - 1);
      Table->Set(k, 4, SSk);
      Table->Set(k, 5, SSk / (n - 1));
      // Row 1 of A and B first collects sums of cell means and counts on new matrices starting at
      // 0. The loops after this one divide them by the number of cells added, 2 for A and 3 for B.
      A->Set(1, a, A->Get(1, a) + Mk);
      B->Set(1, b, B->Get(1, b) + Mk);
    }
  Table->SetRowName(7, "Geral");
  const double n1 = Replications[0];
  for (int a = 1; a <= 3; ++a) {
    const double Ma = A->Get(1, a) / 2;
    A->Set(1, a, Ma);
    // A level of A covers two cells, hence 2 · n1 observations behind its mean. With n1 = 4 and a
    // distance of 1.5 from the general mean the sum of squares is 2.25 · 8 = 18.
    A->Set(2, a, (Ma - Mean) * (Ma - Mean) * 2 * n1);
  }
  for (int b = 1; b <= 2; ++b) {
    const double Mb = B->Get(1, b) / 3;
    B->Set(1, b, Mb);
    B->Set(2, b, (Mb - Mean) * (Mb - Mean) * 3 * n1);
  }
  double Between = 0;
  for (int k = 1; k <= 6; ++k) {
    const double SS = Replications[k - 1] * (CellMean[k - 1] - Mean) * (CellMean[k - 1] - Mean);
    Table->Set(k, 2, SS);
    Between += SS;
  }
  Table->Set(7, 1, Mean);
  Table->Set(7, 2, Between);
  Table->Set(7, 3, m - 6);
  // Unlike the one-way table, column 4 of the last row holds the within sum here, and the total
  // has to be formed by adding column 2.
  Table->Set(7, 4, Within);
  Table->Set(7, 5, Within / (m - 6));
  R.Mean = Mean;
  R.Table = std::move(Table);
  R.A = std::move(A);
  R.B = std::move(B);
  return R;
}

// Needs a complete result, as the table and both margin matrices are read without a check. The
// interaction is what the six cells explain beyond the two factors, SQC − SSA − SSB, with (3 −
// 1)(2 − 1) = 2 degrees of freedom. Four replications per cell give DFe = 18 and a total of 23.
std::vector<TqxAnovaLine> TwoWayAnova(const TqxTwoWayResults& R) {
  const auto& T = *R.Table;
  const double V = T.Get(7, 5), DFe = T.Get(7, 3), SQC = T.Get(7, 2), SQD = T.Get(7, 4);
  const double SSA = R.A->Get(2, 1) + R.A->Get(2, 2) + R.A->Get(2, 3);
  const double SSB = R.B->Get(2, 1) + R.B->Get(2, 2);
  return {SimAnovaLine(2, SSA, V, DFe),
          SimAnovaLine(1, SSB, V, DFe),
          SimAnovaLine(2, SQC - SSA - SSB, V, DFe),
          {DFe, SQD, V, MissValue, MissValue},
          {DFe + 6 - 1, SQC + SQD, MissValue, MissValue, MissValue}};
}

// ---- one-sample test ----------------------------------------------------------------------------------

namespace {

// The shared part of both forms: K samples that Next fills into the working vector.
template <class FillSample>
TqxTestResults SimOneSample(int N, int K, double Mu0, bool KeepSamples, FillSample Fill) {
  TqxTestResults R;
  R.T5 = SimTCritical(0.05, N - 1);
  R.T1 = SimTCritical(0.01, N - 1);
  R.Tests = std::make_unique<TqxDataSet>("TH_1Med");
  auto& T = *R.Tests;
  T.SetMLab("Resultados dos testes de hipóteses para cada amostra");
  T.AppendCol(SimNumCol("Media", "Média da amostra", 12, 7));
  T.AppendCol(SimNumCol("DesvPadr", "Desvio padrão da amostra", 12, 7));
  T.AppendCol(SimNumCol("ErPadrao", "Erro padrão da média", 12, 7));
  T.AppendCol(SimNumCol("t", "Estatística t", 12, 4));
  T.AppendCol(SimRejectCol("Rejeita5", "SIM, se H0 foi rejeitada a 5%, NAO cc"));
  T.AppendCol(SimRejectCol("Rejeita1", "SIM, se H0 foi rejeitada a 1%, NAO cc"));
  T.SetRowCount(K);
  if (KeepSamples) {
    R.Samples = std::make_unique<TqxDataSet>("Comp1Med");
    std::vector<std::unique_ptr<TqxDataSetCol>> Cols;
    for (int i = 1; i <= K; ++i)
      Cols.push_back(SimNumCol("Amost" + std::to_string(i), "Amostra de população normal " + std::to_string(i), 8, 5));
    R.Samples->AppendCols(std::move(Cols));
    R.Samples->SetRowCount(N);
  }
  // One working vector is refilled for each sample, so Fill must write every position. After the
  // loop it still holds the last sample, which is how LastX gets its contents.
  R.LastX = std::make_unique<TqxDFVec>(N);
  auto& Data = *R.LastX;
  for (int i = 1; i <= K; ++i) {
    Fill(Data);
    if (KeepSamples)
      for (int j = 1; j <= N; ++j) R.Samples->Set(j, i, Data.Get(j));
    double Mean = 0, Var = 0;
    SimMeanVar(Data, Mean, Var);
    const double SE = std::sqrt(Var / N);
    // A sample without spread has no t and is recorded as missing, which SimRejects treats as not
    // rejected. With mean 10.5, Mu0 = 10 and standard error 0.25, t is 2.
    const double t = SE > 0 ? (Mean - Mu0) / SE : MissValue;
    const double Row[6] = {Mean, std::sqrt(Var), SE, t, SimRejects(t, R.T5), SimRejects(t, R.T1)};
    for (int j = 0; j < 6; ++j) T.Set(i, j + 1, Row[j]);
    R.Rejections5 += Row[4];
    R.Rejections1 += Row[5];
  }
  return R;
}

// Runs K pooled-variance t tests on pairs of samples that Fill writes into X and Y, which keep the
// last pair afterwards. The critical values are found once, as the degrees of freedom NX + NY − 2
// are the same for each pair.
template <class FillPair>
TqxTestResults SimTwoSample(int NX, int NY, int K, double Delta0, bool KeepSamples, FillPair Fill) {
  TqxTestResults R;
  const double DF = NX + NY - 2;
  R.T5 = SimTCritical(0.05, DF);
  R.T1 = SimTCritical(0.01, DF);
  R.Tests = std::make_unique<TqxDataSet>("TH_2Medias");
  auto& T = *R.Tests;
  T.SetMLab("Resultados dos testes de hipóteses para cada par de amostras");
  T.AppendCol(SimNumCol("xMedia", "Média da amostra X", 12, 7));
  T.AppendCol(SimNumCol("yMedia", "Média da amostra Y", 12, 7));
  T.AppendCol(SimNumCol("xVar", "Variância da amostra X", 12, 7));
  T.AppendCol(SimNumCol("yVar", "Variância da amostra Y", 12, 7));
  T.AppendCol(SimNumCol("xN", "Tamanho da amostra X", 12, 7));
  T.AppendCol(SimNumCol("yN", "Tamanho da amostra Y", 12, 7));
  T.AppendCol(SimNumCol("xyVar", "Variância combinada", 12, 7));
  T.AppendCol(SimNumCol("Estat_T", "Valor da estatística t", 12, 7));
  T.AppendCol(SimRejectCol("Rejeita5", "SIM, se H0 foi rejeitada a 5%, NAO cc"));
  T.AppendCol(SimRejectCol("Rejeita1", "SIM, se H0 foi rejeitada a 1%, NÃO cc"));
  T.SetRowCount(K);
  if (KeepSamples) {
    R.Samples = std::make_unique<TqxDataSet>("Comp2Med");
    R.Samples->AppendCol(SimQualCol("FatorA", "Fator de 2 niveis cujas médias serão comparadas", 3, {"X", "Y"}));
    std::vector<std::unique_ptr<TqxDataSetCol>> Cols;
    for (int i = 1; i <= K; ++i)
      Cols.push_back(SimNumCol("Amost" + std::to_string(i), "Valores gerados para a amostra" + std::to_string(i), 12, 7));
    R.Samples->AppendCols(std::move(Cols));
    R.Samples->SetRowCount(NX + NY);
    // X values take the first NX rows and Y values the rest; the factor column records this with
    // codes 0 and 1. Because it occupies column 1, sample i is stored in column i + 1.
    for (int j = 1; j <= NX + NY; ++j) R.Samples->Set(j, 1, j <= NX ? 0 : 1);
  }
  R.LastX = std::make_unique<TqxDFVec>(NX);
  R.LastY = std::make_unique<TqxDFVec>(NY);
  auto& X = *R.LastX;
  auto& Y = *R.LastY;
  for (int i = 1; i <= K; ++i) {
    Fill(X, Y);
    if (KeepSamples) {
      for (int j = 1; j <= NX; ++j) R.Samples->Set(j, i + 1, X.Get(j));
      for (int j = 1; j <= NY; ++j) R.Samples->Set(NX + j, i + 1, Y.Get(j));
    }
    double Mx = 0, Vx = 0, My = 0, Vy = 0;
    SimMeanVar(X, Mx, Vx);
    SimMeanVar(Y, My, Vy);
    // The variances are weighted by their degrees of freedom. With NX = 5, NY = 7, Vx = 2 and Vy =
    // 4 the pooled value is (8 + 24) / 10 = 3.2, and SE2 is 3.2 · (1/5 + 1/7), about 1.097.
    const double Sp = ((NX - 1) * Vx + (NY - 1) * Vy) / DF;
    const double SE2 = Sp * (1.0 / NX + 1.0 / NY);
    const double t = SE2 > 0 ? (Mx - My - Delta0) / std::sqrt(SE2) : MissValue;
    const double Row[10] = {Mx, My, Vx, Vy, double(NX), double(NY), Sp, t, SimRejects(t, R.T5), SimRejects(t, R.T1)};
    for (int j = 0; j < 10; ++j) T.Set(i, j + 1, Row[j]);
    R.Rejections5 += Row[8];
    R.Rejections1 += Row[9];
  }
  return R;
}

}  // namespace

TqxTestResults OneSampleTestResults(double Mu, double Sigma, int N, int K, double Mu0, bool KeepSamples,
                                    std::unique_ptr<TqxRanDist> Generator) {
  if (K < 1 || N < 2) return (SimRefuse(SimSamplesMessage), TqxTestResults{});
  if (static_cast<long long>(N) * K > SimMaxValues) return (SimRefuse(SimTooManyMessage), TqxTestResults{});
  // The generator delivers standard normals, and the lambda scales and shifts them, so Mu and
  // Sigma are not passed to it.
  auto G = SimGenerator<TqxNormal01>(std::move(Generator));
  return SimOneSample(N, K, Mu0, KeepSamples, [&](TqxDFVec& D) {
    for (int j = 1; j <= N; ++j) D.Set(j, G->NextValue() * Sigma + Mu);
  });
}

// The user's sample goes through the same code as a simulation with K = 1, so Rejections5 and
// Rejections1 end as 0 or 1.
TqxTestResults OneSampleTestResults(const TqxVec& Data, double Mu0, bool KeepSamples) {
  const int N = Data.GetLen();
  if (N < 2) return (SimRefuse(SimSamplesMessage), TqxTestResults{});
  if (SimHasMissing(Data)) return (SimRefuse(SimMissingMessage), TqxTestResults{});
  return SimOneSample(N, 1, Mu0, KeepSamples, [&](TqxDFVec& D) {
    for (int j = 1; j <= N; ++j) D.Set(j, Data.Get(j));
  });
}

TqxTestResults TwoSampleTestResults(double MuX, double SigmaX, double MuY, double SigmaY, int NX, int NY, int K,
                                    double Delta0, bool KeepSamples, std::unique_ptr<TqxRanDist> Generator) {
  // At least one value per group and three in total are needed for the pooled variance to have a
  // degree of freedom.
  if (K < 1 || NX < 1 || NY < 1 || NX + NY <= 2) return (SimRefuse(SimSamplesMessage), TqxTestResults{});
  if ((static_cast<long long>(NX) + NY) * K > SimMaxValues) return (SimRefuse(SimTooManyMessage), TqxTestResults{});
  auto G = SimGenerator<TqxNormal01>(std::move(Generator));
  return SimTwoSample(NX, NY, K, Delta0, KeepSamples, [&](TqxDFVec& X, TqxDFVec& Y) {
    for (int j = 1; j <= NX; ++j) X.Set(j, MuX + G->NextValue() * SigmaX);
    for (int j = 1; j <= NY; ++j) Y.Set(j, MuY + G->NextValue() * SigmaY);
  });
}

TqxTestResults TwoSampleTestResults(const TqxVec& X, const TqxVec& Y, double Delta0, bool KeepSamples) {
  const int NX = X.GetLen(), NY = Y.GetLen();
  if (NX < 1 || NY < 1 || NX + NY <= 2) return (SimRefuse(SimSamplesMessage), TqxTestResults{});
  if (SimHasMissing(X) || SimHasMissing(Y)) return (SimRefuse(SimMissingMessage), TqxTestResults{});
  return SimTwoSample(NX, NY, 1, Delta0, KeepSamples, [&](TqxDFVec& XW, TqxDFVec& YW) {
    for (int j = 1; j <= NX; ++j) XW.Set(j, X.Get(j));
    for (int j = 1; j <= NY; ++j) YW.Set(j, Y.Get(j));
  });
}

// ---- descriptive and probability teaching windows ---------------------------------------------------

std::unique_ptr<TqxGeneral> BuildTrialSequence(int Count, double P, std::unique_ptr<TqxRandom> Uniform) {
  if (Count < 1) return (SimRefuse(SimTrialsMessage), nullptr);
  if (Count > SimMaxValues) return (SimRefuse(SimTooManyMessage), nullptr);
  // A new generator per run: it seeds itself, so two runs differ.
  if (!Uniform) Uniform = std::make_unique<TqxLinear>();
  auto T = std::make_unique<TqxGeneral>(3, Count);
  T->SetPrecision(6);
  T->SetRowName(1, "Experimento");
  T->SetRowName(2, "Frequência");
  T->SetRowName(3, "Freq. Relativa");
  long long Successes = 0;
  for (int k = 1; k <= Count; ++k) {
    // Row 2 is the running count and row 3 its share of the trials so far, which settles towards
    // P. Success, failure, success gives 1, 1, 2 and then 1, 0.5, 0.667.
    if (Uniform->NextUniform() <= P) ++Successes;
    T->SetColName(k, "Exp" + std::to_string(k));
    T->Set(1, k, k);
    T->Set(2, k, static_cast<double>(Successes));
    T->Set(3, k, static_cast<double>(Successes) / k);
  }
  return T;
}

namespace {

// Also serves as the validity test for statistic codes: a null name makes BuildSampleStatistics
// return nothing, so codes absent here do not reach SimStatValue.
const char* SimStatName(int Code) {
  switch (Code) {
    case 0: return "Media";
    case 1: return "Varianc";
    case 2: return "DesvPad";
    case 3: return "Total";
    case 4: return "Minimo";
    case 5: return "Maximo";
    case 8: return "EPMedia";
    case 9: return "Amplit";
    case 10: return "CoefVar";
    case 11: return "Assimet";
    case 12: return "Curtose";
    case 14: return "SQCorr";
    case 15: return "Mediana";
    case 16: return "Quart1";
    case 17: return "Quart3";
    default: return nullptr;
  }
}

// An unlisted kind gives null, which ends BuildSampleStatistics without a message unless the
// caller supplied a generator.
std::unique_ptr<TqxRanDist> SimKindGenerator(int Kind) {
  switch (Kind) {
    case 1: return std::make_unique<TqxExponential>();
    case 10: return std::make_unique<TqxNormal>();
    case 12: return std::make_unique<TqxUniform>();
    case 21: return std::make_unique<TqxPoisson>();
    case 22: return std::make_unique<TqxBinomial>();
    default: return nullptr;
  }
}

// The value of statistic Code from DescStats (D) and the five quantiles (Q).
double SimStatValue(int Code, const TqxVec& D, const TqxVec& Q) {
  // The positions are those of DescStats and of the five quantiles 0, 0.25, 0.5, 0.75 and 1. The
  // default stands for code 17, the third quartile, so a code newly added to SimStatName needs its
  // own case here or it would return that quartile.
  switch (Code) {
    case 0: return D.Get(3);
    case 1: return D.Get(5);
    case 2: return D.Get(6);
    case 3: return D.Get(4);
    case 4: return Q.Get(1);
    case 5: return Q.Get(5);
    case 8: return D.Get(7);
    case 9: return Q.Get(5) - Q.Get(1);
    case 10: return D.Get(8);
    case 11: return D.Get(10);
    case 12: return D.Get(11);
    case 14: return D.Get(9);
    case 15: return Q.Get(3);
    case 16: return Q.Get(2);
    default: return Q.Get(4);
  }
}

}  // namespace

std::unique_ptr<TqxDataSet> BuildSampleStatistics(int NumSamples, int SampleSize, const std::vector<double>& Params,
                                                  const std::vector<int>& Stats, int Kind,
                                                  std::unique_ptr<TqxRanDist> Generator) {
  if (NumSamples < 1 || SampleSize < 1) return (SimRefuse(SimSamplesMessage), nullptr);
  if (static_cast<long long>(NumSamples) * SampleSize > SimMaxValues) return (SimRefuse(SimTooManyMessage), nullptr);
  // A supplied generator takes precedence, but Kind still decides how Params are handed over, so
  // it must describe that generator.
  auto G = Generator ? std::move(Generator) : SimKindGenerator(Kind);
  if (!G || Stats.empty()) return nullptr;
  for (int Code : Stats)
    if (!SimStatName(Code)) return nullptr;
  // The binomial's parameters are N then P, with N truncated; the others take theirs in order.
  if (Params.size() >= 1) G->SetParam1(Kind == 22 ? std::trunc(Params[0]) : Params[0]);
  // Kinds 1 and 21, the exponential and the Poisson, take one parameter; a second value in Params
  // is ignored for them.
  if (Params.size() >= 2 && Kind != 1 && Kind != 21) G->SetParam2(Params[1]);

  auto D = std::make_unique<TqxDataSet>("NoName");
  for (std::size_t j = 0; j < Stats.size(); ++j)
    D->AppendCol(SimNumCol(SimStatName(Stats[j]), "Estatística " + std::to_string(j + 1), 12, 7));
  D->SetRowCount(NumSamples);
  auto Probs = TqxDFVec::CreateFromArray(std::vector<double>{0, 0.25, 0.5, 0.75, 1});
  // Quantiles need a sorted copy of the work, so they are skipped when no code calls for them. The
  // range from 9 up also lets in codes read from DescStats, which costs a sort and does not alter
  // their values.
  const bool NeedQuantiles = std::any_of(Stats.begin(), Stats.end(), [](int c) { return c == 4 || c == 5 || c >= 9; });
  for (int i = 1; i <= NumSamples; ++i) {
    auto Sample = G->Sample(SampleSize);
    const auto Desc = Sample->DescStats();
    // Q enters as the list of probabilities and is overwritten in place with the quantiles, so it
    // has to be created anew for each sample.
    auto Q = TqxDFVec::CreateFromArray(std::vector<double>{0, 0.25, 0.5, 0.75, 1});
    if (NeedQuantiles) {
      Sample->QuickSort(true);
      Sample->Quantiles(*Q);
    }
    for (std::size_t j = 0; j < Stats.size(); ++j) D->Set(i, static_cast<int>(j + 1), SimStatValue(Stats[j], *Desc, *Q));
  }
  return D;
}

// Tabulates the binomial next to its normal approximation over the values that carry visible
// probability. For N = 20 and P = 0.5 the range starts from 3 and 16, the whole parts of 10 ± 6.7,
// and the widening carries it out to 0 and 20.
TqxNormalBinomial NormalBinomialTable(int N, double P) {
  TqxProbBinomial Bin(N, P);  // the parameter error comes before anything is computed
  TqxNormalBinomial R;
  const double Mu = N * P, Sigma = std::sqrt(N * P * (1 - P));
  R.Mean = Mu;
  R.Variance = Sigma * Sigma;
  R.Skewness = (1 - 2 * P) / Sigma;
  R.Kurtosis = (1 - 6 * P * (1 - P)) / (Sigma * Sigma);
  // a is held at 1 or more because the table begins at a − 1, which then is at least 0; b cannot
  // exceed N.
  int a = std::max(1, static_cast<int>(std::trunc(Mu - 3 * Sigma)));
  const int b = std::min(N, static_cast<int>(std::trunc(Mu + 3 * Sigma)));
  // The table reaches far enough for the upper end to widen; the widening stops long before.
  const int Top = static_cast<int>(std::min<double>(N, std::max(b, 0) + 11.0 + std::ceil(3 * Sigma)));
  Bin.Probability(Top);  // fills the tables of 0..Top
  // The tabulated arrays are 1-based while the values start at 0, hence v + 1.
  const auto Point = [&](int v) { return Bin.TabulatedProb(v + 1); };
  // Widening reads P(X = a - 2): only while a - 2 is a tabulated value.
  while (a > 1 && a - 1 <= b && Point(a - 1) - Point(a - 2) > 0.00001) --a;
  const int First = std::min(a - 1, b);
  // The upper end widens as the lower one, mirrored: one value beyond b, and on while the
  // probabilities still fall by more than 0.00001 from one value to the next (never past N), so
  // that a symmetric binomial is shown symmetrically.
  int Last = std::min(std::max(b, 0) + 1, N);
  while (Last < Top && Point(Last) - Point(Last + 1) > 0.00001) ++Last;
  TqxProbNormal Nor(Mu, Sigma);
  for (int v = First; v <= Last; ++v) {
    // The half added to v is the continuity correction: the bar of the discrete value v reaches to
    // v + 0.5, so P(X ≤ 3) is compared with the normal area up to 3.5.
    const double B = Bin.TabulatedCdf(v + 1), Z = Nor.Probability(v + 0.5);
    R.Values.push_back(v);
    R.Binomial.push_back(B);
    R.Normal.push_back(Z);
    R.Difference.push_back(B - Z);
    R.Percent.push_back(B > 0 ? (B - Z) / B * 100 : MissValue);
    R.PointProb.push_back(Point(v));
  }
  const double Step = (Last - First) / 50.0;
  for (int i = 0; i <= 50; ++i) {
    // The last point is set to Last itself, so rounding in i * Step cannot leave the curve short
    // of the table's end.
    const double X = i == 50 ? Last : First + i * Step;
    R.CurveX.push_back(X);
    R.CurveY.push_back(Nor.Density(X));
  }
  return R;
}

// Takes the totals from the last row of M: the mean in column 4, the variance in 6, and the third
// and fourth central moments in 7 and 8. For a fair 0/1 variable these are 0.25 and 0.0625 for the
// variance and fourth moment, so the kurtosis is 1 − 3 = −2. Without variance the two shape
// measures are missing.
TqxDiscreteMeasures DiscreteMeasures(const TqxGeneral& M) {
  const int n = M.RowCount();
  TqxDiscreteMeasures R;
  R.Mean = M.Get(n, 4);
  R.Variance = M.Get(n, 6);
  R.StdDev = std::sqrt(R.Variance);
  if (R.Variance > 0) {
    R.Skewness = M.Get(n, 7) / (R.Variance * R.StdDev);
    R.Kurtosis = M.Get(n, 8) / (R.Variance * R.Variance) - 3;
  } else {
    R.Skewness = R.Kurtosis = MissValue;
  }
  return R;
}

namespace {

// Fills the intervals at one to three Sigma, both curves and the marks for Mode. A and B are
// values of X in the modes Between and Below, whereas in Central and the tail modes A is a
// probability and B is not used. Marks tells how many entries of Z and X are valid, and those
// beyond it may be left from an earlier call.
void SimNormalModes(double Mu, double Sigma, TqxNormalMode Mode, double A, double B, TqxNormalProbResult& Out) {
  for (int k = 1; k <= 3; ++k) {
    Out.Interval[k - 1][0] = Mu - k * Sigma;
    Out.Interval[k - 1][1] = Mu + k * Sigma;
  }
  TqxProbNormal N(Mu, Sigma);
  TqxProbStdNormal Z;
  Out.NormalX.clear();
  Out.NormalY.clear();
  Out.StdX.clear();
  Out.StdY.clear();
  for (int i = 0; i <= 50; ++i) {
    const double X = Mu - 3.5 * Sigma + i * (7 * Sigma / 50);
    Out.NormalX.push_back(X);
    Out.NormalY.push_back(N.Density(X));
  }
  for (int i = 0; i < 59; ++i) {
    const double X = -3.5 + i * 0.12;
    Out.StdX.push_back(X);
    Out.StdY.push_back(Z.Density(X));
  }
  Out.Marks = 0;
  // Stays missing in the modes that start from a probability, since there the caller already has
  // it.
  Out.Probability = MissValue;
  switch (Mode) {
    case TqxNormalMode::None: return;
    case TqxNormalMode::Between:
      Out.Z[0] = (A - Mu) / Sigma;
      Out.Z[1] = (B - Mu) / Sigma;
      Out.X[0] = A;
      Out.X[1] = B;
      Out.Probability = Z.Probability(Out.Z[1]) - Z.Probability(Out.Z[0]);
      Out.Marks = 2;
      return;
    case TqxNormalMode::Below:
      Out.Z[0] = (A - Mu) / Sigma;
      Out.X[0] = A;
      Out.Probability = Z.Probability(Out.Z[0]);
      Out.Marks = 1;
      return;
    case TqxNormalMode::Central: {
      // A is the central area: 0.95 leaves 0.025 in each tail, giving z = −1.96 and, by symmetry,
      // +1.96.
      const double z = Z.Quantile((1 - A) / 2);
      Out.Z[0] = z;
      Out.Z[1] = -z;
      Out.X[0] = Mu + z * Sigma;
      Out.X[1] = Mu - z * Sigma;
      Out.Marks = 2;
      return;
    }
    case TqxNormalMode::LeftTail:
    case TqxNormalMode::RightTail: {
      // The quantile takes a left area, so a right tail of 0.05 is looked up at 0.95 and gives z
      // of about 1.645.
      const double z = Z.Quantile(Mode == TqxNormalMode::LeftTail ? A : 1 - A);
      Out.Z[0] = z;
      Out.X[0] = Mu + z * Sigma;
      Out.Marks = 1;
      return;
    }
  }
}

}  // namespace

void NormalProbabilities(double Mu, double Sigma, TqxNormalMode Mode, double A, double B, TqxNormalProbResult& Out) {
  SimNormalModes(Mu, Sigma, Mode, A, B, Out);
  // Heights at the marks come from the formula in Z for both scales: at z = 0 with Sigma = 2 the X
  // curve is about 0.1995 high and the standard one 0.3989. Mode None has no marks, so the loop
  // does nothing.
  const double Dens = 1 / (Sigma * std::sqrt(2 * std::numbers::pi));
  for (int i = 0; i < Out.Marks; ++i) {
    Out.Height[i] = Dens * std::exp(-Out.Z[i] * Out.Z[i] / 2);
    Out.StdHeight[i] = std::exp(-Out.Z[i] * Out.Z[i] / 2) / std::sqrt(2 * std::numbers::pi);
  }
}

// Draws the density of the chosen distribution and answers one of four questions, by tail count
// and direction. Without Quantile, A is an observed statistic and Val2 its p-value; with Quantile,
// A is a significance level and the results are critical values. The two texts serve for the title
// alone, and the numbers D1 and D2 set the distribution.
TqxFTQResult FTQCompute(TqxFTQDist Dist, double D1, double D2, const std::string& D1Text, const std::string& D2Text,
                        bool TwoTailed, bool Quantile, double A) {
  std::unique_ptr<TqxProbCont> P;
  double Lo = 0, Hi = 0;
  TqxFTQResult R;
  switch (Dist) {
    case TqxFTQDist::F:
      P = std::make_unique<TqxProbF>(D1, D2);
      Lo = 0.01;
      Hi = 6;
      R.Title = "Distribuição F com " + D1Text + " e " + D2Text + " GL";
      break;
    case TqxFTQDist::T:
      P = std::make_unique<TqxProbTStudent>(D1);
      Lo = -4;
      Hi = 4;
      R.Title = "Distribuição t de Student com " + D1Text + " GL";
      break;
    case TqxFTQDist::ChiSqr:
      P = std::make_unique<TqxProbChiSqr>(D1);
      Lo = 0.01;
      Hi = 4 * D1;
      R.Title = "Distribuição Qui-quadrado com " + D1Text + " GL";
      break;
  }
  std::unique_ptr<TqxDFVec> X;
  const auto Y = P->DensityGrid(100, X, Lo, Hi);
  if (Y && X)
    for (int i = 1; i <= Y->GetLen(); ++i) {
      R.CurveX.push_back(X->Get(i));
      R.CurveY.push_back(Y->Get(i));
    }
  // Keeps the marks and their heights in step, so the two vectors have equal length.
  const auto Mark = [&](double x) {
    R.Marks.push_back(x);
    R.MarkHeights.push_back(P->Density(x));
  };
  R.Val1Shown = TwoTailed && Quantile;
  if (!TwoTailed && !Quantile) {
    const double p = FiniteOrMissing(1 - P->Probability(A));
    if (!IsMissValue(p)) {
      R.Val2 = p;
      Mark(A);
    }
  } else if (!TwoTailed) {
    const double q = FiniteOrMissing(P->Quantile(1 - A));
    R.Val2 = q;
    if (!IsMissValue(q)) Mark(q);
  } else if (!Quantile) {
    // The two-tailed p-value is not offered for the chi-square; the curve and title are returned
    // without marks.
    if (Dist == TqxFTQDist::ChiSqr) return R;
    double p;
    if (Dist == TqxFTQDist::T) {
      p = 2 * (1 - P->Probability(std::fabs(A)));
    } else {
      // Both tails of the F: twice the smaller one, so the area never exceeds 1.
      const double Lower = P->Probability(A);
      // For an F with 0.97 of the area below A, the smaller tail is 0.03 and p is 0.06.
      p = 2 * std::min(Lower, 1 - Lower);
    }
    p = FiniteOrMissing(p);
    if (!IsMissValue(p)) {
      R.Val2 = p;
      if (Dist == TqxFTQDist::T) Mark(-A);
      Mark(A);
    }
  } else {
    if (!(A > 0 && A < 1)) return R;
    const double Lower = P->Quantile(A / 2);
    // The t is symmetric about 0, so its upper point is the lower one with the sign changed; F and
    // chi-square need their own quantile. With 10 degrees of freedom and A = 0.05 the t marks lie
    // at about ∓2.228.
    const double Upper = Dist == TqxFTQDist::T ? -Lower : P->Quantile(1 - A / 2);
    R.Val1 = Lower;
    R.Val2 = Upper;
    Mark(Lower);
    Mark(Upper);
  }
  return R;
}

// Scales a density to the height of a histogram with N observations and class width W, since the
// expected frequency of a class is about density · N · W. Kind selects a normal, a log-normal or a
// beta; L and U bound the horizontal axis.
void ExpectedFrequencyCurve(int Kind, double L, double U, double W, int N, std::vector<double>& X,
                            std::vector<double>& Y) {
  X.clear();
  Y.clear();
  std::unique_ptr<TqxProbCont> D;
  double Start = L, End = U, Scale = N * W;
  if (Kind == 0) {
    D = std::make_unique<TqxProbNormal>(10, 3);
    Start = L + W / 2;
  } else if (Kind == 1) {
    D = std::make_unique<TqxProbLogNormal>(2, 0.4);
  } else {
    D = std::make_unique<TqxProbBeta>(10, 1.5);
    // The beta lives on 0 to 1 while the axis runs to 50, so the limits are divided by 50 and the
    // density with them. For N = 100 and W = 5 the factor is 10, and t = 0.8 is plotted at 40.
    Start = L / 50;
    End = U / 50;
    Scale = N * W / 50;
  }
  const double Step = (End - Start) / 30;
  // The thirty points start at Start and stop one step before End; min keeps rounding from passing
  // it.
  for (int i = 0; i < 30; ++i) {
    const double t = std::min(Start + i * Step, End);
    X.push_back(Kind == 2 ? 50 * t : t);
    Y.push_back(D->Density(t) * Scale);
  }
}

void ScaledNormalCurve(double Mu, double Sigma, double W, std::vector<double>& X, std::vector<double>& Y) {
  X.clear();
  Y.clear();
  TqxProbNormal N(Mu, Sigma);
  for (int i = 0; i < 50; ++i) {
    const double x = Mu - 2.5 * Sigma + i * (5 * Sigma / 50);
    X.push_back(x);
    Y.push_back(N.Density(x) * W);
  }
}

// Sorted must be in ascending order, because the scans from both ends stop at the first value
// inside the fences. With Q1 = 10 and Q3 = 14 the fences are 4 and 20; a value equal to a fence is
// inside. Extremes lists the low ones ascending, then the high ones descending.
TqxFences BoxFences(const std::vector<double>& Sorted, double Q1, double Q3) {
  TqxFences R;
  const double IQR = Q3 - Q1;
  R.F1 = Q1 - 1.5 * IQR;
  R.F2 = Q3 + 1.5 * IQR;
  // An empty sample still gets its fences, but no whisker ends or extremes.
  if (Sorted.empty()) return R;
  std::size_t i = 0;
  while (i < Sorted.size() && Sorted[i] < R.F1) R.Extremes.push_back(Sorted[i++]);
  // A1 and A2 are the outermost values inside the fences, where the whiskers end. If a scan runs
  // through the whole sample, the value at its far end is taken, so the index stays within the
  // vector.
  R.A1 = i < Sorted.size() ? Sorted[i] : Sorted.back();
  std::size_t j = Sorted.size();
  while (j > 0 && Sorted[j - 1] > R.F2) R.Extremes.push_back(Sorted[--j]);
  R.A2 = j > 0 ? Sorted[j - 1] : Sorted.front();
  return R;
}
