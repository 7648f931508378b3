// The analyses on data sets of 10^6 and 10^7 rows, each as a user runs it from its dialog: the
// engine splits the data set (PrepareGroupedDataSets) and computes its tables. Each workload has
// a time benchmark and a peak-memory one ("...Peak", counters "PeakMB": resident memory above what
// the process held before the run, and "TotalMB": the process's peak during the run, the data set
// included). bench/vs_r.sh runs the same computations in R on data made the same way:
//   cross table      CRUZ(A;B) of two 10-level factors with the chi-square family
//   descriptive      the default statistics (mean, variance, standard deviation, range) of 10 columns
//   percentiles      the default percentiles (minimum, quartiles, maximum) of 10 columns
//   correlation      the Pearson matrix of 20 columns with its tests
//   regression       y on 9 regressors: coefficients and the analysis-of-variance table
//   one-way anova    y by a 10-level factor
//   two-way anova    y by A (5 levels) * B (4 levels) with interaction
//   t test           two samples, y by a 2-level factor
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchData.h"
#include "BenchMemory.h"
#include "qxAnalysisPattern.h"
#include "qxCorrelacoes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxEstatisticaDescritiva.h"
#include "qxFrequencias.h"
#include "qxLMManager.h"
#include "qxTesteT.h"

namespace {

// A column of a benchmark data set: numeric (Levels 0) values of stream Stream, or a factor of
// Levels levels "L1".. whose code is floor(value * Levels).
struct TRowsCol {
  std::string Name;
  int Stream;
  int Levels = 0;
};

std::unique_ptr<TqxDataSet> RowsData(int n, const std::vector<TRowsCol>& Cols) {
  auto D = std::make_unique<TqxDataSet>("Dados");
  for (const TRowsCol& C : Cols) {
    if (C.Levels == 0) {
      D->AppendCol(std::make_unique<TqxNumeric>(C.Name, "", 15, 8));
      continue;
    }
    auto F = std::make_unique<TqxQualitative>(C.Name, "", 15);
    for (int L = 1; L <= C.Levels; ++L) F->AddLevel("L" + std::to_string(L));
    D->AppendCol(std::move(F));
  }
  D->SetRowCount(n);
  for (std::size_t j = 0; j < Cols.size(); ++j) {
    const TRowsCol& C = Cols[j];
    for (int i = 1; i <= n; ++i) {
      const double x = BenchValue(static_cast<std::size_t>(i), C.Stream);
      D->RowNumbers(i)[j] = C.Levels == 0 ? x : std::floor(x * C.Levels);
    }
  }
  return D;
}

std::vector<TRowsCol> NumericCols(const char* Prefix, int p) {
  std::vector<TRowsCol> C;
  for (int j = 1; j <= p; ++j) C.push_back({Prefix + std::to_string(j), j});
  return C;
}

std::vector<std::string> ColNames(const std::vector<TRowsCol>& Cols) {
  std::vector<std::string> N;
  for (const TRowsCol& C : Cols) N.push_back(C.Name);
  return N;
}

const TqxStoreObjectEvent DropStored = [](const void*, std::unique_ptr<T_NRC_InterfacedObject>) {};

// ---- The workloads: the data set, and one run of the analysis on it --------------------------

struct TRowsWorkload {
  std::function<std::unique_ptr<TqxDataSet>(int)> Data;
  std::function<void(const TqxDataSet&)> Run;
};

const std::vector<TRowsCol> CrossCols{{"A", 1, 10}, {"B", 2, 10}};
void RunCross(const TqxDataSet& D) {
  // The crossed table and its chi-square statistics, kept.
  std::vector<bool> Options(FreqBitCount + 1, false);
  for (int B : {4, 8}) Options[static_cast<std::size_t>(B)] = true;
  TqxFreq F(D, DropStored, [] { return static_cast<TqxBXML_Output*>(nullptr); }, Options, FreqSturges, "", "CRUZ(A;B)",
            "", "", {});
  benchmark::DoNotOptimize(F.Ran());
}

const std::vector<TRowsCol> DescCols = NumericCols("x", 10);
void RunDescriptive(const TqxDataSet& D) {
  TqxDescriptiveOptions O;
  O.Entries = ColNames(DescCols);
  O.Codes = DefaultDescriptiveCodes(TqxDescFamily::Position);
  O.StoreStats = true;
  benchmark::DoNotOptimize(ComputeDescriptiveStats(D, O, nullptr, DropStored, nullptr));
}

void RunPercentiles(const TqxDataSet& D) {
  TqxDescriptiveOptions O;
  O.Entries = ColNames(DescCols);
  O.Family = TqxDescFamily::Percentiles;
  O.Codes = DefaultDescriptiveCodes(TqxDescFamily::Percentiles);
  O.StoreStats = true;
  benchmark::DoNotOptimize(ComputeDescriptiveStats(D, O, nullptr, DropStored, nullptr));
}

const std::vector<TRowsCol> CorrCols = NumericCols("x", 20);
void RunCorrelation(const TqxDataSet& D) {
  TqxCorrOptions Bits;
  Bits.set(4);
  int Error = 0;
  TqxCorr C(D, DropStored, nullptr, Bits, Error, {}, ColNames(CorrCols), "", "", {});
  benchmark::DoNotOptimize(Error);
}

std::vector<TRowsCol> RegressionCols() {
  std::vector<TRowsCol> C{{"y", 10}};
  for (const TRowsCol& X : NumericCols("x", 9)) C.push_back(X);
  return C;
}
void RunRegression(const TqxDataSet& D) {
  TqxLMManager M;
  M.SetDataSet(const_cast<TqxDataSet*>(&D));
  M.ModelText = "y ~ x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9";
  M.OnStoreObject = DropStored;
  for (int B : {1, 9, 13}) M.Options.set(static_cast<std::size_t>(B));
  M.EvaluateModel();
  M.RunRegression(0, nullptr, 0, 0);
  benchmark::DoNotOptimize(M.Failed);
}

void RunAnova(const TqxDataSet& D, const char* Model) {
  TqxLMManager M;
  M.SetDataSet(const_cast<TqxDataSet*>(&D));
  M.ModelText = Model;
  M.OnStoreObject = DropStored;
  // The intercept, the univariate analysis, and the analysis table kept.
  for (int B : {1, 2, 21}) M.Options.set(static_cast<std::size_t>(B));
  M.EvaluateModel();
  M.FrameIndex = 0;
  M.CreateAnova();
  M.TestTerms(false);
  benchmark::DoNotOptimize(M.Model.get());
}
const std::vector<TRowsCol> OneWayCols{{"A", 1, 10}, {"y", 2}};
const std::vector<TRowsCol> TwoWayCols{{"A", 1, 5}, {"B", 2, 4}, {"y", 3}};

const std::vector<TRowsCol> TTestCols{{"g", 1, 2}, {"y", 2}};
void RunTTest(const TqxDataSet& D) {
  TqxGroupDataSets Groups(PrepareGroupedDataSets({"g", "y"}, {}, "", D, nullptr, TqxStoreValues::No));
  TqxTwoSample T(Groups, DropStored, nullptr, -1, {2}, {1});
  T.StoreTest = true;
  std::vector<double> H;
  benchmark::DoNotOptimize(T.Execute(H, TTestTwoSided, 0.05));
}

TRowsWorkload Cross() { return {[](int n) { return RowsData(n, CrossCols); }, RunCross}; }
TRowsWorkload Descriptive() { return {[](int n) { return RowsData(n, DescCols); }, RunDescriptive}; }
TRowsWorkload Percentiles() { return {[](int n) { return RowsData(n, DescCols); }, RunPercentiles}; }
TRowsWorkload Correlation() { return {[](int n) { return RowsData(n, CorrCols); }, RunCorrelation}; }
TRowsWorkload Regression() { return {[](int n) { return RowsData(n, RegressionCols()); }, RunRegression}; }
TRowsWorkload OneWay() {
  return {[](int n) { return RowsData(n, OneWayCols); }, [](const TqxDataSet& D) { RunAnova(D, "y ~ A"); }};
}
TRowsWorkload TwoWay() {
  return {[](int n) { return RowsData(n, TwoWayCols); }, [](const TqxDataSet& D) { RunAnova(D, "y ~ A*B"); }};
}
TRowsWorkload TTest() { return {[](int n) { return RowsData(n, TTestCols); }, RunTTest}; }

// ---- Time and peak memory --------------------------------------------------------------------

void RowsTime(benchmark::State& State, const TRowsWorkload& W) {
  const std::unique_ptr<TqxDataSet> D = W.Data(static_cast<int>(State.range(0)));
  for (auto _ : State) W.Run(*D);
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void RowsPeak(benchmark::State& State, const TRowsWorkload& W) {
  const std::unique_ptr<TqxDataSet> D = W.Data(static_cast<int>(State.range(0)));
  double Above = 0, Total = 0;
  for (auto _ : State) {
    ResetPeak();
    const double Before = MemoryField("VmRSS:");
    W.Run(*D);
    Total = MemoryField("VmHWM:");
    Above = Total - Before;
  }
  State.counters["PeakMB"] = Above / 1e6;
  State.counters["TotalMB"] = Total / 1e6;
}

#define QX_ROWS_BENCH(Name, Workload, ...)                                                     \
  void BM_##Name(benchmark::State& State) { RowsTime(State, Workload()); }                    \
  BENCHMARK(BM_##Name)->Unit(benchmark::kMillisecond)->__VA_ARGS__;                           \
  void BM_##Name##Peak(benchmark::State& State) { RowsPeak(State, Workload()); }              \
  BENCHMARK(BM_##Name##Peak)->Unit(benchmark::kMillisecond)->Iterations(1)->__VA_ARGS__;

QX_ROWS_BENCH(CrossTableChi, Cross, Arg(100000)->Arg(1000000)->Arg(10000000))
QX_ROWS_BENCH(DescriptiveDefault, Descriptive, Arg(1000000))
QX_ROWS_BENCH(DescriptivePercentiles, Percentiles, Arg(1000000)->Arg(10000000))
QX_ROWS_BENCH(CorrelationMatrix, Correlation, Arg(1000000))
QX_ROWS_BENCH(RegressionFit, Regression, Arg(1000000))
QX_ROWS_BENCH(OneWayAnova, OneWay, Arg(1000000))
QX_ROWS_BENCH(TwoWayAnova, TwoWay, Arg(1000000))
QX_ROWS_BENCH(TwoSampleT, TTest, Arg(10000000))

}  // namespace
