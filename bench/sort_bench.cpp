// Sorting and order statistics: TqxVec::QuickSort on random, reversed, nearly sorted (first and
// last swapped), constant and organ-pipe inputs; quartiles (five-number summary) and the column
// quantiles (all of them, or the quartiles with their peak memory) of a 10^6 x 10 matrix.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchData.h"
#include "BenchMemory.h"
#include "qxFiveNumberSummary.h"
#include "qxGeneral.h"
#include "qxVec.h"

namespace {

enum class TOrder { Random, Reverse, NearlySorted, Equal, OrganPipe };

std::vector<double> Arranged(std::size_t n, TOrder Order) {
  std::vector<double> V = BenchValues(n);
  switch (Order) {
    case TOrder::Random: break;
    case TOrder::Reverse: std::sort(V.begin(), V.end(), [](double a, double b) { return a > b; }); break;
    case TOrder::NearlySorted:
      std::sort(V.begin(), V.end());
      if (n > 1) std::swap(V.front(), V.back());
      break;
    case TOrder::Equal: std::fill(V.begin(), V.end(), 0.5); break;
    case TOrder::OrganPipe:
      for (std::size_t k = 0; k < n; ++k) V[k] = static_cast<double>(std::min(k, n - 1 - k));
      break;
  }
  return V;
}

void SortBench(benchmark::State& State, TOrder Order) {
  const std::vector<double> Source = Arranged(static_cast<std::size_t>(State.range(0)), Order);
  for (auto _ : State) {
    State.PauseTiming();
    auto V = TqxDFVec::CreateFromArray(Source);
    State.ResumeTiming();
    V->QuickSort(true);
    benchmark::DoNotOptimize(V->Data());
  }
}

void BM_SortRandom(benchmark::State& S) { SortBench(S, TOrder::Random); }
void BM_SortReverse(benchmark::State& S) { SortBench(S, TOrder::Reverse); }
void BM_SortNearlySorted(benchmark::State& S) { SortBench(S, TOrder::NearlySorted); }
void BM_SortEqual(benchmark::State& S) { SortBench(S, TOrder::Equal); }
void BM_SortOrganPipe(benchmark::State& S) { SortBench(S, TOrder::OrganPipe); }

// Row sorting of a 10^5 x 2 general matrix on its first column, reversed (the second column is
// the row number, as a data set's identifier would be).
void BM_SortRowsReverse(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const std::vector<double> Source = Arranged(static_cast<std::size_t>(n), TOrder::Reverse);
  const auto Keys = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{1});
  const auto Dirs = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{1});
  for (auto _ : State) {
    State.PauseTiming();
    auto M = std::make_unique<TqxGeneral>(n, 2);
    for (int i = 1; i <= n; ++i) {
      M->Set(i, 1, Source[static_cast<std::size_t>(i - 1)]);
      M->Set(i, 2, i);
    }
    State.ResumeTiming();
    M->SortRows(*Keys, *Dirs);
    benchmark::DoNotOptimize(M->Get(1, 1));
    State.PauseTiming();
    M.reset();  // freeing the rows is not sorting
    State.ResumeTiming();
  }
}

BENCHMARK(BM_SortRandom)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortReverse)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNearlySorted)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEqual)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOrganPipe)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRowsReverse)->Arg(100000)->Unit(benchmark::kMillisecond);

// Minimum, quartiles and maximum of 10^7 values.
void BM_Quartiles(benchmark::State& State) {
  const auto V = TqxDFVec::CreateFromArray(BenchValues(static_cast<std::size_t>(State.range(0))));
  for (auto _ : State) benchmark::DoNotOptimize(FiveNumberSummary(*V));
}
BENCHMARK(BM_Quartiles)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The column quantiles of an n x 10 matrix whose column j holds stream j: every order statistic
// of ColQuantiles, or the quartiles with the extremes (R: apply(X, 2, quantile, type = 2)), with
// the peak memory of the latter above what the matrix takes.
std::unique_ptr<TqxGeneral> StreamColumns(int n, int p) {
  auto M = std::make_unique<TqxGeneral>(n, p);
  for (int j = 1; j <= p; ++j) {
    const std::vector<double> Col = BenchValues(static_cast<std::size_t>(n), j);
    for (int i = 1; i <= n; ++i) M->RowNumbers(i)[j - 1] = Col[static_cast<std::size_t>(i - 1)];
  }
  return M;
}

void ColQuantilesBench(benchmark::State& State, const std::vector<std::int32_t>& Codes) {
  const int p = 10;
  const auto M = StreamColumns(static_cast<int>(State.range(0)), p);
  TqxLIVec Cols(p);
  for (int j = 1; j <= p; ++j) Cols.SetInt(j, j);
  const auto CodeVec = TqxLIVec::CreateFromArray(Codes);
  for (auto _ : State) benchmark::DoNotOptimize(M->ColQuantiles(Cols, *CodeVec));
}

const std::vector<std::int32_t> QuartileCodes{0, 4, 5, 6, 7};

void BM_ColQuantiles(benchmark::State& State) {
  std::vector<std::int32_t> Every(20);
  for (int c = 0; c < 20; ++c) Every[static_cast<std::size_t>(c)] = c;
  ColQuantilesBench(State, Every);
}
BENCHMARK(BM_ColQuantiles)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ColQuartiles(benchmark::State& State) { ColQuantilesBench(State, QuartileCodes); }
BENCHMARK(BM_ColQuartiles)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ColQuartilesPeak(benchmark::State& State) {
  const int p = 10;
  const auto M = StreamColumns(static_cast<int>(State.range(0)), p);
  TqxLIVec Cols(p);
  for (int j = 1; j <= p; ++j) Cols.SetInt(j, j);
  const auto Codes = TqxLIVec::CreateFromArray(QuartileCodes);
  double Peak = 0;
  for (auto _ : State) Peak = PeakOf([&] { return M->ColQuantiles(Cols, *Codes); });
  State.counters["PeakMB"] = Peak / 1e6;
}
BENCHMARK(BM_ColQuartilesPeak)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
