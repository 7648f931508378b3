/*
 * Tests how well a continuous distribution fits a sample and prepares its quantile plot and
 * density curve. The work rests on the virtual Probability, Quantile, Density and RandomValue, so
 * a family gains an operation by overriding the ones it calls. The tests sort the caller's vector
 * in place and then walk it with 1-based indexes, and their results come back as new tables. The
 * chi-square test also depends on NumEstimated, so any estimation has to come before it.
 */
#include "qxProbCont.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxFreqTables.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxVec.h"

namespace {

// Samples drawn for a simulated envelope.
constexpr int EnvelopeSamples = 19;

}  // namespace

std::unique_ptr<TqxGeneral> KSCriticalValues(const char* Title) {
  auto C = NewResultTable("Distrib", Title, {"p1", "p2", "p3", "p4", "p5"});
  AppendResultRow(*C, "1-Alfa", {0.85, 0.90, 0.95, 0.975, 0.99});
  AppendResultRow(*C, "Par_Conhec", {1.138, 1.224, 1.358, 1.480, 1.628});
  return C;
}

std::unique_ptr<TqxGeneral> ADCriticalValues() {
  auto C = NewResultTable("Distrib", "Valores Críticos para Estatística Ajustada Anderson-Darling",
                          {"p1", "p2", "p3", "p4"});
  AppendResultRow(*C, "1-Alfa", {0.90, 0.95, 0.975, 0.99});
  AppendResultRow(*C, "Par_Conhec", {1.933, 2.492, 3.070, 3.857});
  return C;
}

TqxProbCont::TqxProbCont(std::unique_ptr<TqxRanDist> Generator) : TqxProb(std::move(Generator)) {}

// The base leaves both limits unchanged.
void TqxProbCont::TransformLimits(double&, double&) {}

// A family must override this before PlottingQuantiles, QuantilePlot or ChiSquareFitTest can be
// used with it.
double TqxProbCont::Quantile(double) { throw EAbstractError(); }

double TqxProbCont::Density(double) { throw EAbstractError(); }

// Works in two modes: with an empty X it builds the grid and hands it over, otherwise it evaluates
// the caller's first N - 1 points. An empty range, a NaN limit or N below 1 returns nullptr and
// leaves X alone.
std::unique_ptr<TqxDFVec> TqxProbCont::DensityGrid(int N, std::unique_ptr<TqxDFVec>& X, double Lower, double Upper) {
  if (!(Upper > Lower) || N < 1) return nullptr;
  auto R = std::make_unique<TqxDFVec>(N);
  std::unique_ptr<TqxDFVec> Built;
  if (!X) {
    Built = std::make_unique<TqxDFVec>(N);
    Built->Set(1, Lower);
  }
  TqxDFVec& G = Built ? *Built : *X;
  const double Step = (Upper - Lower) / N;
  for (int i = 1; i <= N - 1; ++i) {
    R->Set(i, Density(G.Get(i)));
    if (Built) G.Set(i + 1, G.Get(i) + Step);
  }
  // The last point is Upper itself rather than a sum of steps, so rounding cannot move the end.
  // This also overwrites point N of a grid the caller supplied.
  G.Set(N, Upper);
  R->Set(N, Density(Upper));
  // The new grid is handed over only after the last Density call, so an exception on the way
  // leaves X empty.
  if (Built) X = std::move(Built);
  return R;
}

std::unique_ptr<TqxDFVec> TqxProbCont::PlottingQuantiles(TqxVec& Data, std::unique_ptr<TqxDFVec>& Positions,
                                                         double A) {
  // The positions belong to ranks, so element i of Positions and of the result describes the i-th
  // smallest value. The caller's vector stays sorted.
  Data.QuickSort(true);
  const int n = Data.GetLen();
  Positions = std::make_unique<TqxDFVec>(n);
  auto R = std::make_unique<TqxDFVec>(n);
  for (int i = 1; i <= n; ++i) {
    // A position that cannot be formed goes to Quantile as missing, which rejects it.
    const double P = FiniteOrMissing((i - A) / (n - 2 * A + 1));
    Positions->Set(i, P);
    R->Set(i, Quantile(P));
  }
  return R;
}

std::unique_ptr<TqxGeneral> TqxProbCont::KSStatistic(TqxVec& Data) {
  Data.QuickSort(true);
  const int n = Data.GetLen();
  double D = 0;
  for (int i = 1; i <= n; ++i) {
    const double F = Probability(Data.Get(i));
    // The sample's distribution function jumps from (i-1)/n to i/n at the i-th value, so the gap
    // is measured on both sides of the jump. With n = 4, i = 2 and F = 0.6 the gaps are 0.35 and
    // -0.1, and D becomes at least 0.35.
    D = std::max({D, F - static_cast<double>(i - 1) / n, static_cast<double>(i) / n - F});
  }
  auto T = NewResultTable("KSTest", "Teste de Kolmogorov-Smirnov", {"Estatistica", "Estat_Ajust", "p"});
  // The two zeros only hold the places of the adjusted statistic and p, which
  // KolmogorovSmirnovTest writes into columns 2 and 3.
  AppendResultRow(*T, "Valor", {FiniteOrMissing(D), 0, 0});
  return T;
}

std::unique_ptr<TqxGeneral> TqxProbCont::KolmogorovSmirnovTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) {
  auto T = KSStatistic(Data);
  const double n = Data.GetLen();
  const double D = T->Get(1, 1);
  double Adjusted = MissValue, P = MissValue;
  // An empty sample leaves both results missing and never reaches the division by r.
  if (n > 0 && !IsMissValue(D)) {
    const double r = std::sqrt(n);
    // Scales D for the sample size so that one set of critical values serves any n. D = 0.2 with n
    // = 25 gives 0.2 * (5 + 0.12 + 0.022) = 1.0284.
    Adjusted = FiniteOrMissing(D * (r + 0.12 + 0.11 / r));
    if (!IsMissValue(Adjusted)) P = KolmogorovProb(Adjusted);
  }
  T->Set(1, 2, Adjusted);
  T->Set(1, 3, P);
  Critical = KSCriticalValues("Valores Críticos para Estatística Ajustada Kolmogorov-Smirnov");
  return T;
}

std::unique_ptr<TqxGeneral> TqxProbCont::AndersonDarlingTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& Critical) {
  Data.QuickSort(true);
  const int n = Data.GetLen();
  std::vector<double> F(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) F[static_cast<std::size_t>(i - 1)] = Probability(Data.Get(i));
  // A probability of exactly 0 or 1 has an infinite logarithm: the statistic does not exist.
  double A2 = MissValue;
  // all_of is true for an empty range, so n > 0 has to be tested separately to keep the division
  // by n valid.
  if (n > 0 && std::all_of(F.begin(), F.end(), [](double f) { return f > 0.0 && f < 1.0; })) {
    long double S = 0;
    // Each step pairs the i-th smallest probability with the i-th largest, which is why F must
    // come from sorted data. A single value with F = 0.5 gives S = 2 ln 0.5 = -1.386 and a
    // statistic of 0.386.
    for (int i = 1; i <= n; ++i)
      S += (2.0L * i - 1) * (std::log(static_cast<long double>(F[static_cast<std::size_t>(i - 1)])) +
                             std::log(1.0L - F[static_cast<std::size_t>(n - i)]));
    A2 = FiniteOrMissing(static_cast<double>(-S / n - n));
  }
  auto T = NewResultTable("ADTest", "Resultado do Teste de Anderson-Darling", {"Estatistica", "Estat_Ajust"});
  AppendResultRow(*T, "Valor", {A2, MissValue});
  Critical = ADCriticalValues();
  return T;
}

// Each simulated sample is sorted and becomes a row of M, so column j gathers the j-th smallest
// values and its extremes bound the j-th point of the plot. The generator advances by 19 * N
// values, and a family without RandomValue raises EAbstractError here.
void TqxProbCont::SimulationEnvelope(std::unique_ptr<TqxDFVec>& Lower, std::unique_ptr<TqxDFVec>& Upper, int N) {
  N = std::max(N, 0);
  TqxGeneral M(0, N);
  for (int s = 1; s <= EnvelopeSamples; ++s) {
    auto Sample = std::make_unique<TqxDFVec>(N);
    for (int j = 1; j <= N; ++j) Sample->Set(j, RandomValue());
    Sample->QuickSort(true);
    M.Add(std::move(Sample));
  }
  Upper = std::make_unique<TqxDFVec>(N);
  Upper->Name = "LS_Env";
  Lower = std::make_unique<TqxDFVec>(N);
  Lower->Name = "LI_Env";
  for (int j = 1; j <= N; ++j) {
    double Min = 0, Max = 0;
    M.ColMinMax(j, Min, Max);
    Lower->Set(j, Min);
    Upper->Set(j, Max);
  }
}

// Fills Result in a fixed row order: sorted data, the lower and upper envelope if asked for, then
// probabilities and return periods. The function takes over Data, whose name is kept for the axis
// title.
std::unique_ptr<IqxChartWindow> TqxProbCont::QuantilePlot(std::unique_ptr<TqxDFVec> Data, bool RefLine,
                                                          bool Envelope, double A,
                                                          std::unique_ptr<TqxGeneral>& Result) {
  if (!Data) throw ERangeError();
  const int n = Data->GetLen();
  const std::string DataName = Data->Name;
  std::unique_ptr<TqxDFVec> P;
  std::unique_ptr<TqxDFVec> Q = PlottingQuantiles(*Data, P, A);

  Result = std::make_unique<TqxGeneral>(0, n);
  Result->SetName("Quant_Est");
  Result->SetMLab("Quantis estimados e períodos de retorno");
  // Data is null once moved into Result, so this reference keeps the sorted values reachable for
  // the quartiles below.
  const TqxDFVec& Sorted = *Data;
  Result->Add(std::move(Data));
  if (Envelope) {
    std::unique_ptr<TqxDFVec> L, U;
    SimulationEnvelope(L, U, n);
    Result->Add(std::move(L));
    Result->Add(std::move(U));
  }

  // The reference line runs through the quartile points (model, data): x holds the model
  // quantiles and y the data. Equal model quartiles give no line.
  bool WithLine = false;
  double M1 = 0, M2 = 0, D1 = 0, D2 = 0;
  if (RefLine && n >= 1) {
    // Both vectors go in holding the proportions 0.25 and 0.75 and come back holding the
    // quartiles.
    TqxDFVec DQ(2), MQ(2);
    DQ.Set(1, 0.25);
    DQ.Set(2, 0.75);
    MQ.Set(1, 0.25);
    MQ.Set(2, 0.75);
    Sorted.Quantiles(DQ);
    Q->Quantiles(MQ);
    D1 = DQ.Get(1);
    D2 = DQ.Get(2);
    M1 = MQ.Get(1);
    M2 = MQ.Get(2);
    // Equal model quartiles would make the slope below divide by zero.
    WithLine = M2 != M1;
  }

  std::int32_t Code = 0;
  std::unique_ptr<IqxChartWindow> Window;
  if (WithLine) {
    double XMin = 0, XMax = 0;
    Q->MinMax(XMin, XMax);
    // Model quartiles -1 and 1 against data quartiles 8 and 12 give slope 2; a plot reaching from
    // -2 to 2 then gets a line from 6 to 14.
    const double Slope = (D2 - D1) / (M2 - M1);
    TqxDFVec SX(2), SY(2);
    SX.Set(1, XMin);
    SX.Set(2, XMax);
    SY.Set(1, FiniteOrMissing(D1 + (XMin - M1) * Slope));
    SY.Set(2, FiniteOrMissing(D1 + (XMax - M1) * Slope));
    Window = GetChartBuilder().PlotMatrixRowsWithSegments(*Q, *Result, qxckPoint, SX, SY, Code, 1, nullptr, nullptr);
  } else {
    Window = GetChartBuilder().PlotMatrixRows(*Q, *Result, qxckPoint, Code, 1, nullptr, nullptr);
  }
  Q.reset();

  auto T = std::make_unique<TqxDFVec>(n);
  T->Name = "T_Retorno";
  for (int i = 1; i <= n; ++i) T->Set(i, FiniteOrMissing(1.0 / P->Get(i)));
  P->Name = "Pr_Acum";
  // Added only after the chart is drawn, because the chart plots the rows of Result and these two
  // are not in the data's units.
  Result->Add(std::move(P));
  Result->Add(std::move(T));

  // Checked after Result is complete, so the caller still has the table when the exception
  // arrives.
  if (Code != 0) throw Exception("Erro na geração dos gráficos: Código " + std::to_string(Code));
  if (Window) Window->SetLeftAxisTitle(DataName);
  return Window;
}

// Builds classes from the model's own quantiles, counts the sorted data into them and compares the
// counts with the expected ones. ClassProbs takes precedence over NumClasses; with neither, the
// class count follows the sample size, so n = 100 gives trunc(7.64) + 1 = 8.
std::unique_ptr<TqxGeneral> TqxProbCont::ChiSquareFitTest(TqxVec& Data, std::unique_ptr<TqxGeneral>& ClassTable,
                                                          int NumClasses, const TqxVec* ClassProbs) {
  Data.QuickSort(true);
  const int n = Data.GetLen();
  const bool ByProbs = ClassProbs && ClassProbs->GetLen() > 0;
  int k;
  if (ByProbs) k = ClassProbs->GetLen();
  else if (NumClasses > 0) k = NumClasses;
  else k = static_cast<int>(std::trunc(3.32 * std::log10(static_cast<double>(std::max(n, 1))) + 1)) + 1;

  // The k - 1 upper limits are the model's quantiles at the cumulative proportions. A value is
  // counted in the class the limits as the table prints them show it in (a value on a printed
  // limit is in the class that limit opens), as every class table counts: they print with 6
  // significant digits, or with as many as print them apart.
  std::vector<double> Cumulative, Expected;
  TFreqClasses Limits;
  Limits.ByLimits = true;
  double c = 0;
  for (int f = 1; f <= k; ++f) {
    if (ByProbs) c += ClassProbs->Get(f);
    else c = static_cast<double>(f) / k;
    Expected.push_back(ByProbs ? ClassProbs->Get(f) * n : static_cast<double>(n) / k);
    // The last proportion is set to 1 outright so that rounding in the sum does not show. That
    // class has no upper limit, and Quantile is not asked for probability 1.
    Cumulative.push_back(f < k ? c : 1.0);
    if (f < k) Limits.Lower.push_back(Quantile(c));
  }
  constexpr int LimitPrecision = 6;
  // Must follow the loop that fills Limits.Lower, since the Opens and Digits read below depend on
  // those limits.
  Limits.Open(LimitPrecision);

  ClassTable = NewResultTable("QQ_Result", "Informações sobre o Teste Qui-Quadrado",
                              {"Lim_Sup", "Prop_Esp", "F_Obs", "F_Esp", "Q"});
  ClassTable->SetPrecision(static_cast<std::uint8_t>(Limits.Digits));
  int Cursor = 1;
  double Q = 0;
  bool QMissing = false;
  for (int f = 1; f <= k; ++f) {
    const std::size_t i = static_cast<std::size_t>(f - 1);
    int Count = 0;
    // One cursor runs through the sorted data, so no value is counted twice. The last class takes
    // whatever remains, which makes the counts add up to n.
    while (Cursor <= n && (f == k || Data.Get(Cursor) < Limits.Opens[i])) {
      ++Count;
      ++Cursor;
    }
    const double E = Expected[i];
    // An empty expected class makes the term, and so the statistic, undefined.
    const double Term = E > 0 ? FiniteOrMissing((Count - E) * (Count - E) / E) : MissValue;
    AppendResultRow(*ClassTable, "Classe_" + std::to_string(f),
                    {f < k ? Limits.Lower[i] : MissValue, Cumulative[i], static_cast<double>(Count), E, Term});
    if (IsMissValue(Term)) QMissing = true;
    else Q += Term;
  }

  // Each estimated parameter costs one degree of freedom: 8 classes after estimating 2 parameters
  // leave 5. NumEstimated must therefore describe the fit being tested.
  const double DF = k - 1 - static_cast<int>(NumEstimated);
  double Stat = MissValue, P = MissValue;
  // One undefined class term leaves both the statistic and p missing. With no degrees of freedom
  // left, p alone stays missing and the statistic is still reported.
  if (!QMissing) {
    Stat = FiniteOrMissing(Q);
    std::uint16_t Status = 0;
    if (!IsMissValue(Stat) && DF > 0) P = FiniteOrMissing(ChiSqrProb(Stat, DF, TqxTail::Upper, Status));
  }
  auto T = NewResultTable("QQ_Teste", "Resultados do Teste Qui-Quadrado Para Ajustamento",
                          {"Estatistica", "Graus_Lib", "p"});
  AppendResultRow(*T, "Valor", {Stat, DF, P});
  return T;
}
