#include "qxSimulacaoResultados.h"

#include <cmath>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxFuncoesDeEscalares.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxVec.h"

namespace {

std::unique_ptr<TqxNumeric> SimNumCol(const std::string& Name, const std::string& Label, int Size, int Precision) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Precision));
}

std::unique_ptr<TqxQualitative> SimQualCol(const std::string& Name, const std::string& Label, int Size,
                                           const std::vector<std::string>& Levels) {
  auto C = std::make_unique<TqxQualitative>(Name, Label, static_cast<std::uint8_t>(Size));
  for (const auto& L : Levels) C->AddLevel(L);
  return C;
}

bool SimRefuse(const char* Message) {
  GetNotifier().info(Message);
  return false;
}

// The two-sided critical value of t with DF degrees of freedom for Alpha.
double SimTCritical(double Alpha, double DF) {
  std::uint16_t Status = 0;
  return TDistQuantile(Alpha, DF, 1e-10, TqxTail::Upper, TqxSides::TwoSided, Status);
}

double SimSign(double X) { return X > 0 ? 1.0 : (X < 0 ? -1.0 : 0.0); }

bool SimHasMissing(const TqxVec& V) {
  for (int i = 1; i <= V.GetLen(); ++i)
    if (IsMissValue(V.Get(i)) || !std::isfinite(V.Get(i))) return true;
  return false;
}

// The caller's generator, or a new one of kind Kind.
template <class Kind>
std::unique_ptr<TqxRanDist> SimGenerator(std::unique_ptr<TqxRanDist> G) {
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
  const double F = IsMissValue(QMRes) || IsMissValue(SQReg) ? MissValue : ScalarDiv(SQReg, QMRes);
  const double PF = IsMissValue(F) ? MissValue : FDistProb(F, 1, DFRes, TqxTail::Upper, Status);

  R.T = SimTCritical(0.05, DFRes);
  R.F1 = FDistQuantile(0.025, 1, DFRes, 1e-9, TqxTail::Upper, Status);
  R.F2 = FDistQuantile(0.05, 2, DFRes, 1e-9, TqxTail::Upper, Status);

  R.Miscel = std::make_unique<TqxGeneral>(7, 2);
  auto& M = *R.Miscel;
  M.SetName("Miscel");
  M.SetMLab("Miscelânea de quantidades importantes na análise");
  const double Rows[7][2] = {{Mx, My},
                             {Sxx, Syy},
                             {Sxy, Sb1},
                             {b0, b1},
                             {r, IsMissValue(r) ? MissValue : ScalarSquare(r)},
                             {Tb1, Pb1},
                             {IsMissValue(Sb1) ? MissValue : b1 - R.T * Sb1, IsMissValue(Sb1) ? MissValue : b1 + R.T * Sb1}};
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
  const double ARows[3][5] = {{1, SQReg, SQReg, F, PF},
                              {DFRes, SQRes, QMRes, MissValue, MissValue},
                              {N - 1.0, Syy, MissValue, MissValue, MissValue}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j) A.Set(i + 1, j + 1, ARows[i][j]);

  // Per observation: fit, leverage, deleted variance, diagnostics and bands.
  const bool Fitted = !IsMissValue(b1) && !IsMissValue(QMRes);
  for (int i = 1; i <= N; ++i) {
    if (!Fitted) {
      for (int j = 3; j <= 16; ++j) D.Set(i, j, MissValue);
      continue;
    }
    const double x = X[i - 1], y = Y[i - 1];
    const double Fit = b0 + b1 * x, e = y - Fit;
    const double h = (x - Mx) * (x - Mx) / Sxx + 1.0 / N;
    const double S2i = QMRes * DFRes / (N - 3) - e * e / ((N - 3) * (1 - h));
    double RExt = MissValue, DFitS = MissValue;
    const double Den = (1 - h) * S2i;
    if (Den > 0 && h < 1) {
      const double Q = e * e / Den;
      RExt = SimSign(e) * std::sqrt(Q);
      DFitS = SimSign(e) * std::sqrt(h / (1 - h) * Q);
    }
    const double HM = R.T * std::sqrt(QMRes * h), HP = R.T * std::sqrt(QMRes * (h + 1));
    const double HB = std::sqrt(QMRes * h * R.F1), HS = std::sqrt(QMRes * h * 2 * R.F2);
    const double Vals[14] = {Fit, e, h, S2i, RExt, DFitS, Fit - HM, Fit + HM, Fit - HP, Fit + HP, Fit - HB, Fit + HB, Fit - HS, Fit + HS};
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

TqxAnovaLine SimAnovaLine(double DF, double SS, double V, double DFe) {
  const double MS = SS / DF;
  const double F = ScalarDiv(MS, V);
  return {DF, SS, MS, F, SimFUpper(F, DF, DFe)};
}

// ---- t tests -------------------------------------------------------------------------------------

std::unique_ptr<TqxQualitative> SimRejectCol(const std::string& Name, const std::string& Label) {
  return SimQualCol(Name, Label, 6, {"NAO", "SIM"});
}

double SimRejects(double T, double Critical) { return !IsMissValue(T) && std::fabs(T) > Critical ? 1.0 : 0.0; }

}  // namespace

// ---- regression -----------------------------------------------------------------------------------

TqxRegressionResults SimpleRegressionResults(const TqxRegressionParams& P, int N, std::unique_ptr<TqxRanDist> Generator) {
  if (N < 4) return (SimRefuse(SimSmallSampleMessage), TqxRegressionResults{});
  if (!(P.Correlation >= -1 && P.Correlation <= 1)) return (SimRefuse(SimCorrelationMessage), TqxRegressionResults{});
  if (2LL * N > SimMaxValues) return (SimRefuse(SimTooManyMessage), TqxRegressionResults{});
  auto G = SimGenerator<TqxNormal01>(std::move(Generator));
  const double c = P.Correlation * P.StdDevY;  // sdx rho sdy / sdx, without dividing by a zero sdx
  const double s = std::sqrt(std::fmax(0.0, P.StdDevY * P.StdDevY - c * c));
  std::vector<double> X(N), Y(N);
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
  if (SimHasMissing(X) || SimHasMissing(Y)) return (SimRefuse(SimMissingMessage), TqxRegressionResults{});
  std::vector<double> XV(X.GetLen()), YV(Y.GetLen());
  for (int i = 1; i <= X.GetLen(); ++i) {
    XV[i - 1] = X.Get(i);
    YV[i - 1] = Y.Get(i);
  }
  return SimRegressionOf(XV, YV);
}

std::unique_ptr<TqxGeneral> RegressionQXY(const TqxRegressionResults& R, const std::string& XName, const std::string& YName) {
  if (!R) return nullptr;
  const int N = R.Data->GetNRows();
  auto Q = std::make_unique<TqxGeneral>(N + 1, 7);
  Q->SetName("QXY");
  Q->SetMLab("Matriz com as somas de quadrados e produtos");
  Q->SetColNames({XName, YName, "Desv_x", "Desv_y", "Qxx", "Qyy", "Qxy"});
  const double Mx = R.Miscel->Get(1, 1), My = R.Miscel->Get(1, 2);
  double Sx = 0, Sy = 0;
  for (int i = 1; i <= N; ++i) {
    const double x = R.Data->Get(i, 1), y = R.Data->Get(i, 2), dx = x - Mx, dy = y - My;
    const double Row[7] = {x, y, dx, dy, dx * dx, dy * dy, dx * dy};
    for (int j = 0; j < 7; ++j) Q->Set(i, j + 1, Row[j]);
    Q->SetRowName(i, "Obs." + std::to_string(i));
    Sx += x;
    Sy += y;
  }
  const double Tot[7] = {Sx, Sy, 0, 0, R.Miscel->Get(2, 1), R.Miscel->Get(2, 2), R.Miscel->Get(3, 1)};
  for (int j = 0; j < 7; ++j) Q->Set(N + 1, j + 1, Tot[j]);
  Q->SetRowName(N + 1, "Totais");
  return Q;
}

TqxRegressionExtremes RegressionExtremes(const TqxDataSet& Data, double YMean) {
  TqxRegressionExtremes E;
  const int N = Data.GetNRows();
  if (N < 1) return E;
  double MinX = Data.Get(1, 1), MaxX = MinX, MaxRes = std::fabs(Data.Get(1, 4)), MaxDev = std::fabs(Data.Get(1, 2) - YMean);
  for (int i = 2; i <= N; ++i) {
    const double x = Data.Get(i, 1), Res = std::fabs(Data.Get(i, 4)), Dev = std::fabs(Data.Get(i, 2) - YMean);
    if (x < MinX) MinX = x, E.MinX = i;
    if (x > MaxX) MaxX = x, E.MaxX = i;
    if (Res > MaxRes) MaxRes = Res, E.MaxResidual = i;
    if (Dev > MaxDev) MaxDev = Dev, E.MaxDeviation = i;
  }
  return E;
}

// ---- coverage -------------------------------------------------------------------------------------

TqxCoverageResults ConfidenceCoverageResults(int N, int K, double Mu, double Sigma, bool KeepSamples,
                                             std::unique_ptr<TqxRanDist> Generator) {
  TqxCoverageResults R;
  if (K < 1 || N < 2) return (SimRefuse(SimSamplesMessage), TqxCoverageResults{});
  if (static_cast<long long>(N) * K > SimMaxValues) return (SimRefuse(SimTooManyMessage), TqxCoverageResults{});
  auto G = SimGenerator<TqxNormal>(std::move(Generator));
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

  R.T99 = SimTCritical(0.01, N - 1);
  R.T95 = SimTCritical(0.05, N - 1);
  for (int i = 1; i <= K; ++i) {
    const auto Sample = G->Sample(N);
    double Mean = 0, Var = 0;
    SimMeanVar(*Sample, Mean, Var);
    const double SE = std::sqrt(Var / N);
    const double L95 = Mean - R.T95 * SE, U95 = Mean + R.T95 * SE;
    const double L99 = Mean - R.T99 * SE, U99 = Mean + R.T99 * SE;
    const bool C95 = L95 <= Mu && Mu <= U95, C99 = L99 <= Mu && Mu <= U99;
    const double Row[8] = {Mean, SE, L95, U95, C95 ? 0.0 : 1.0, L99, U99, C99 ? 0.0 : 1.0};
    for (int j = 0; j < 8; ++j) C.Set(i, j + 1, Row[j]);
    C.SetRowName(i, "Amostra" + std::to_string(i));
    R.Covered95 += C95;
    R.Covered99 += C99;
    if (KeepSamples)
      for (int j = 1; j <= N; ++j) R.Samples->Set(j, i, Sample->Get(j));
  }
  return R;
}

// ---- one-way ----------------------------------------------------------------------------------------

TqxOneWayResults OneWayResults(const std::vector<double>& Means, const std::vector<double>& Variances,
                               const std::vector<int>& Replications, bool KeepData, std::unique_ptr<TqxRanDist> Generator) {
  TqxOneWayResults R;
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
  Table->Set(6, 4, SST);
  Table->Set(6, 5, Within / (m - 5));
  double Between = 0;
  for (int i = 0; i < 5; ++i) {
    const double SS = (LevelMean[i] - Mean) * (LevelMean[i] - Mean) * Replications[i];
    Table->Set(i + 1, 2, SS);
    Between += SS;
  }
  Table->Set(6, 2, Between);
  R.Table = std::move(Table);
  return R;
}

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
      A->Set(1, a, A->Get(1, a) + Mk);
      B->Set(1, b, B->Get(1, b) + Mk);
    }
  Table->SetRowName(7, "Geral");
  const double n1 = Replications[0];
  for (int a = 1; a <= 3; ++a) {
    const double Ma = A->Get(1, a) / 2;
    A->Set(1, a, Ma);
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
  Table->Set(7, 4, Within);
  Table->Set(7, 5, Within / (m - 6));
  R.Table = std::move(Table);
  R.A = std::move(A);
  R.B = std::move(B);
  return R;
}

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
  R.LastX = std::make_unique<TqxDFVec>(N);
  auto& Data = *R.LastX;
  for (int i = 1; i <= K; ++i) {
    Fill(Data);
    if (KeepSamples)
      for (int j = 1; j <= N; ++j) R.Samples->Set(j, i, Data.Get(j));
    double Mean = 0, Var = 0;
    SimMeanVar(Data, Mean, Var);
    const double SE = std::sqrt(Var / N);
    const double t = SE > 0 ? (Mean - Mu0) / SE : MissValue;
    const double Row[6] = {Mean, std::sqrt(Var), SE, t, SimRejects(t, R.T5), SimRejects(t, R.T1)};
    for (int j = 0; j < 6; ++j) T.Set(i, j + 1, Row[j]);
    R.Rejections5 += Row[4];
    R.Rejections1 += Row[5];
  }
  return R;
}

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
  auto G = SimGenerator<TqxNormal01>(std::move(Generator));
  return SimOneSample(N, K, Mu0, KeepSamples, [&](TqxDFVec& D) {
    for (int j = 1; j <= N; ++j) D.Set(j, G->NextValue() * Sigma + Mu);
  });
}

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
