// Dense kernels on matrices of order n: the symmetric inverse (Cholesky), the general solve
// with n right-hand sides (stream 1, or the identity), the general inverse, the symmetric eigen
// decomposition with vectors and the general product; least squares of 10^6 rows by Householder
// triangularisation. The peak benchmarks give the memory above what the operands take. Element
// (i, j) of the source is value (i - 1) n + j of stream 0 (row by row), made symmetric from its
// lower triangle; the solve's right-hand sides are stream 1.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "BenchData.h"
#include "BenchMemory.h"
#include "qxDecomp.h"
#include "qxDiagonal.h"
#include "qxGeneral.h"
#include "qxSymmetric.h"

namespace {

double Source(int n, int i, int j, int s = 0) {
  return BenchValue(static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j), s);
}

// The lower triangle of the source, n added on the diagonal (positive definite).
std::unique_ptr<TqxSymmetric> SpdMatrix(int n) {
  auto A = std::make_unique<TqxSymmetric>(n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) A->Set(i, j, Source(n, i, j) + (i == j ? n : 0));
  return A;
}

std::unique_ptr<TqxGeneral> GeneralMatrix(int n, int s, double Diagonal) {
  auto A = std::make_unique<TqxGeneral>(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) A->Set(i, j, Source(n, i, j, s) + (i == j ? Diagonal : 0));
  return A;
}

void BM_SymmetricInv(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto Source = SpdMatrix(n);
  for (auto _ : State) {
    State.PauseTiming();
    auto A = std::unique_ptr<TqxMatrix>(Source->Copy(mkSymmetric));
    State.ResumeTiming();
    std::int16_t Err = 0;
    A->Inv(Err, 1E-8);
    benchmark::DoNotOptimize(Err);
  }
}
BENCHMARK(BM_SymmetricInv)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SymmetricInvPeak(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto Source = SpdMatrix(n);
  double Peak = 0;
  for (auto _ : State) {
    auto A = std::unique_ptr<TqxMatrix>(Source->Copy(mkSymmetric));
    Peak = PeakOf([&] {
      std::int16_t Err = 0;
      A->Inv(Err, 1E-8);
      return Err;
    });
  }
  State.counters["PeakMB"] = Peak / 1e6;
}
BENCHMARK(BM_SymmetricInvPeak)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The general solve of A (stream 0, n added on its diagonal) against the columns of B.
void SolveBench(benchmark::State& State, const TqxMatrix& BSource) {
  const int n = static_cast<int>(State.range(0));
  const auto ASource = GeneralMatrix(n, 0, n);
  for (auto _ : State) {
    State.PauseTiming();
    auto A = ASource->Copy(mkGeneral);
    auto B = BSource.Copy(mkGeneral);
    State.ResumeTiming();
    std::int16_t Err = 0;
    A->Solve(*B, Err);
    benchmark::DoNotOptimize(Err);
  }
}

// The identity of order n (R: solve(A, diag(n))).
std::unique_ptr<TqxGeneral> Identity(int n) {
  auto I = std::make_unique<TqxGeneral>(n, n);
  for (int i = 1; i <= n; ++i) I->Set(i, i, 1.0);
  return I;
}

void BM_GeneralSolve(benchmark::State& State) {
  SolveBench(State, *GeneralMatrix(static_cast<int>(State.range(0)), 1, 0));
}
BENCHMARK(BM_GeneralSolve)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GeneralSolveIdentity(benchmark::State& State) { SolveBench(State, *Identity(static_cast<int>(State.range(0)))); }
BENCHMARK(BM_GeneralSolveIdentity)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GeneralSolveIdentityPeak(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto ASource = GeneralMatrix(n, 0, n);
  const auto BSource = Identity(n);
  double Peak = 0;
  for (auto _ : State) {
    auto A = ASource->Copy(mkGeneral);
    auto B = BSource->Copy(mkGeneral);
    Peak = PeakOf([&] {
      std::int16_t Err = 0;
      A->Solve(*B, Err);
      return Err;
    });
  }
  State.counters["PeakMB"] = Peak / 1e6;
}
BENCHMARK(BM_GeneralSolveIdentityPeak)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GeneralInv(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto Source = GeneralMatrix(n, 0, n);
  for (auto _ : State) {
    State.PauseTiming();
    auto A = Source->Copy(mkGeneral);
    State.ResumeTiming();
    std::int16_t Err = 0;
    A->Inv(Err, 1E-12);
    benchmark::DoNotOptimize(Err);
  }
}
BENCHMARK(BM_GeneralInv)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SymmetricEigen(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto Source = SpdMatrix(n)->Copy(mkGeneral);
  for (auto _ : State) {
    State.PauseTiming();
    auto A = std::unique_ptr<TqxGeneral>(static_cast<TqxGeneral*>(Source->Copy(mkGeneral).release()));
    State.ResumeTiming();
    std::unique_ptr<TqxDiagonal> Values;
    int Rank = 0;
    std::int16_t Err = 0;
    A->Eigen(Values, true, Rank, true, 1E-12, Err);
    benchmark::DoNotOptimize(Err);
  }
}
BENCHMARK(BM_SymmetricEigen)->Arg(500)->Unit(benchmark::kMillisecond);

// A B with A the source of stream 0 and B that of stream 1 (R: A %*% B).
void BM_MatProd(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto A = GeneralMatrix(n, 0, 0), B = GeneralMatrix(n, 1, 0);
  for (auto _ : State) {
    std::int16_t Err = 0;
    auto C = A->Mult(*B, Err);
    State.PauseTiming();
    C.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_MatProd)->Arg(1000)->Unit(benchmark::kMillisecond);

// Peak memory of the product above what the process held with the operands made (counter
// "PeakMB"; "PerResult": that peak over the bytes of the result's numbers).
void BM_MatProdPeak(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const auto A = GeneralMatrix(n, 0, 0), B = GeneralMatrix(n, 1, 0);
  double Peak = 0;
  for (auto _ : State) {
    ResetPeak();
    const double Before = MemoryField("VmRSS:");
    std::int16_t Err = 0;
    auto C = A->Mult(*B, Err);
    Peak = MemoryField("VmHWM:") - Before;
  }
  State.counters["PeakMB"] = Peak / 1e6;
  State.counters["PerResult"] = Peak / (8.0 * n * n);
}
BENCHMARK(BM_MatProdPeak)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Least squares of y on an intercept and 10 regressors over n rows: the n x 12 data matrix
// (column 1 ones, columns 2..11 streams 1..10, column 12 stream 11) triangularised in place by
// TqxHouseLSP, the solution and the two sums of squares (R: anova(lm(y ~ ., data = D))).
std::unique_ptr<TqxGeneral> RegressionData(int n) {
  auto A = std::make_unique<TqxGeneral>(n, 12);
  for (int i = 1; i <= n; ++i) {
    double* Row = A->RowNumbers(i);
    Row[0] = 1.0;
    for (int j = 1; j <= 11; ++j) Row[j] = BenchValue(static_cast<std::size_t>(i), j);
  }
  return A;
}

double FitLeastSquares(TqxMatrix& A) {
  TqxHouseLSP H(A, 12);
  if (H.GetErrCode() != 0) return 0.0;
  H.Solve();
  return H.RegressionSS(1) + H.ResidualSS(1) + H.Solution()->Get(1, 1);
}

void BM_LeastSquares(benchmark::State& State) {
  const auto Source = RegressionData(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    auto A = Source->Copy(mkGeneral);
    State.ResumeTiming();
    benchmark::DoNotOptimize(FitLeastSquares(*A));
    State.PauseTiming();
    A.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_LeastSquares)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LeastSquaresPeak(benchmark::State& State) {
  const auto Source = RegressionData(static_cast<int>(State.range(0)));
  double Peak = 0;
  for (auto _ : State) {
    auto A = Source->Copy(mkGeneral);
    Peak = PeakOf([&] { return FitLeastSquares(*A); });
  }
  State.counters["PeakMB"] = Peak / 1e6;
}
BENCHMARK(BM_LeastSquaresPeak)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
