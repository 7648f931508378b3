// Tail probabilities and quantiles: 10^6 calls of each routine at mixed arguments, of the beta
// and F probabilities and quantiles at one pair of shapes, and of the chi-square and t
// probabilities and quantiles at one shape (x drawn from the law, P uniform), and of all four at a
// new shape on every call; beta, F and t probabilities far in their tails (P near 1e-100); the
// normal quantiles of a vector, with the peak memory of making them.
// Links: foundation (the routines), core (NormalQuantileVec).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "BenchData.h"
#include "BenchMemory.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxProbVec.h"
#include "qxVec.h"

namespace {

constexpr int Calls = 1000000;
constexpr int Distinct = 4096;         // argument sets cycled through, so branches and regimes mix
constexpr int QuantileCalls = 100000;  // the chi-square, beta and F quantiles: 10^5 calls each

struct TArgs {
  double X, A, B, LnGammaA;
  TqxTail Tail;
  TqxSides Sides;
};

std::vector<TArgs> MakeArgs(int Kind) {
  std::mt19937_64 Rng(12345 + Kind);
  std::uniform_real_distribution<double> U(0.0, 1.0);
  const double Shapes[] = {0.5, 1.0, 2.5, 7.0, 15.0, 40.0, 120.0, 450.0};
  const double DFs[] = {1, 2, 3, 5, 8, 12, 20, 30, 60, 120, 500, 1000};
  // P spread on a log scale down to 1e-12, in either tail.
  auto Probability = [&] {
    double P = std::pow(10.0, -12.0 * U(Rng) * U(Rng));
    if (U(Rng) < 0.5) P = 1.0 - P / 2.0;
    return P <= 0.0 || P >= 1.0 ? 0.5 : P;
  };
  std::vector<TArgs> Args(Distinct);
  for (auto& R : Args) {
    R.Tail = U(Rng) < 0.5 ? TqxTail::Lower : TqxTail::Upper;
    R.Sides = U(Rng) < 0.5 ? TqxSides::OneSided : TqxSides::TwoSided;
    switch (Kind) {
      case 0:  // t: |t| up to 8, mixed degrees of freedom
        R.X = 16.0 * U(Rng) - 8.0;
        R.A = DFs[static_cast<int>(U(Rng) * 12)];
        break;
      case 1:  // beta: x in (0, 1), mixed shapes
        R.X = U(Rng);
        R.A = Shapes[static_cast<int>(U(Rng) * 8)];
        R.B = Shapes[static_cast<int>(U(Rng) * 8)];
        break;
      case 2:  // gamma: x up to three times the shape
        R.A = Shapes[static_cast<int>(U(Rng) * 8)];
        R.X = 3.0 * R.A * U(Rng);
        R.LnGammaA = std::lgamma(R.A);
        break;
      case 3:  // quantiles: P spread on a log scale down to 1e-12, mixed degrees of freedom
        R.X = Probability();
        R.A = DFs[static_cast<int>(U(Rng) * 12)];
        break;
      case 4:  // beta and F quantiles: P as in 3, shapes (or degrees of freedom) mixed
        R.X = Probability();
        R.A = Shapes[static_cast<int>(U(Rng) * 8)];
        R.B = Shapes[static_cast<int>(U(Rng) * 8)];
        break;
    }
  }
  return Args;
}

// Count calls of Fn over the argument sets of Kind, summed so that none is optimised away.
template <typename TFn>
void CallLoop(benchmark::State& State, int Kind, int Count, TFn Fn) {
  const auto Args = MakeArgs(Kind);
  for (auto _ : State) {
    double Sum = 0.0;
    for (int I = 0; I < Count; ++I) {
      const auto& R = Args[I % Distinct];
      std::uint16_t S = 0;
      Sum += Fn(R, S);
    }
    benchmark::DoNotOptimize(Sum);
  }
}

void BM_TDistProb(benchmark::State& State) {
  CallLoop(State, 0, Calls, [](const TArgs& R, std::uint16_t& S) { return TDistProb(R.X, R.A, R.Sides, R.Tail, S); });
}

void BM_BetaProb(benchmark::State& State) {
  CallLoop(State, 1, Calls, [](const TArgs& R, std::uint16_t& S) { return BetaProb(R.X, R.A, R.B, R.Tail, S); });
}

// The lower tail at shapes (2.5, 7) of x = value k of stream 0, k = 1..10^6 (R: pbeta(x, 2.5, 7)).
void BM_BetaProbShapes(benchmark::State& State) {
  const std::vector<double> X = BenchValues(Calls);
  for (auto _ : State) {
    double Sum = 0.0;
    for (const double V : X) {
      std::uint16_t S = 0;
      Sum += BetaProb(V, 2.5, 7.0, TqxTail::Lower, S);
    }
    benchmark::DoNotOptimize(Sum);
  }
}

// The beta and F laws at one pair of shapes (degrees of freedom for F), as in a simulation, a
// table or a script vector: the probabilities at x drawn from the law itself, the quantiles at P
// uniform on (0, 1). P is value k of stream 0, k = 1..4096, cycled through 10^6 calls; the draws
// are the quantiles at those P (R: x <- rep_len(qbeta(bv(4096), a, b), 1e6); pbeta(x, a, b), and
// qbeta(rep_len(bv(4096), 1e6), a, b); qf and pf alike).
std::vector<double> LawDraws(bool F, double A, double B) {
  std::vector<double> X = BenchValues(Distinct);
  for (double& V : X) {
    std::uint16_t S = 0;
    V = F ? FDistQuantile(V, A, B, 1e-15, TqxTail::Lower, S) : BetaQuantile(V, A, B, 1e-15, TqxTail::Lower, S);
  }
  return X;
}

// 10^6 calls of Fn(x, status), x cycling through X (4096 draws, or 10^6).
template <typename TFn>
void LawLoop(benchmark::State& State, const std::vector<double>& X, TFn Fn) {
  for (auto _ : State) {
    double Sum = 0.0;
    std::size_t J = 0;
    for (int I = 0; I < Calls; ++I) {
      std::uint16_t S = 0;
      Sum += Fn(X[J], S);
      if (++J == X.size()) J = 0;
    }
    benchmark::DoNotOptimize(Sum);
  }
}

void BM_BetaProbLaw(benchmark::State& State) {
  const double A = static_cast<double>(State.range(0)), B = static_cast<double>(State.range(1));
  LawLoop(State, LawDraws(false, A, B),
          [&](double X, std::uint16_t& S) { return BetaProb(X, A, B, TqxTail::Lower, S); });
}

void BM_FDistProbLaw(benchmark::State& State) {
  const double A = static_cast<double>(State.range(0)), B = static_cast<double>(State.range(1));
  LawLoop(State, LawDraws(true, A, B),
          [&](double X, std::uint16_t& S) { return FDistProb(X, A, B, TqxTail::Lower, S); });
}

// Far in the tails, as p-values of 1e-100 in a table of many tests: P = 10^-(99.5 + u), u value k
// of stream 0, k = 1..4096; x the quantile at P in the lower tail, and in the upper, each cycled
// through 5e5 calls that take the probability in x's own tail (R: p <- 10^(-99.5 - bv(4096));
// xl <- rep_len(qbeta(p, a, b), 5e5); xu <- rep_len(qbeta(p, a, b, lower.tail = FALSE), 5e5);
// pbeta(xl, a, b); pbeta(xu, a, b, lower.tail = FALSE); qt and pt alike). F in its upper tail
// only, 10^6 calls (at the lower quantiles R's qf underflows to 0): xu of 10^6 and pf with
// lower.tail = FALSE.
enum class TFarLaw { Beta, F, T };

std::vector<double> FarTailDraws(TFarLaw Law, double A, double B, TqxTail Tail) {
  std::vector<double> X = BenchValues(Distinct);
  for (double& V : X) {
    const double P = std::pow(10.0, -99.5 - V);
    std::uint16_t S = 0;
    V = Law == TFarLaw::Beta ? BetaQuantile(P, A, B, 1e-15, Tail, S)
        : Law == TFarLaw::F  ? FDistQuantile(P, A, B, 1e-15, Tail, S)
                             : TDistQuantile(P, A, 1e-15, Tail, TqxSides::OneSided, S);
  }
  return X;
}

double FarTailProb(TFarLaw Law, double X, double A, double B, TqxTail Tail, std::uint16_t& S) {
  return Law == TFarLaw::Beta ? BetaProb(X, A, B, Tail, S)
         : Law == TFarLaw::F  ? FDistProb(X, A, B, Tail, S)
                              : TDistProb(X, A, TqxSides::OneSided, Tail, S);
}

void BM_FarTailProb(benchmark::State& State, TFarLaw Law, double A, double B) {
  // Both tails (5e5 calls each), or the upper one alone for F.
  const bool Both = Law != TFarLaw::F;
  const std::vector<double> Low = Both ? FarTailDraws(Law, A, B, TqxTail::Lower) : std::vector<double>{};
  const std::vector<double> Up = FarTailDraws(Law, A, B, TqxTail::Upper);
  const int UpperCalls = Both ? Calls / 2 : Calls;
  for (auto _ : State) {
    double Sum = 0.0;
    for (int I = 0; I < Calls - UpperCalls; ++I) {
      std::uint16_t S = 0;
      Sum += FarTailProb(Law, Low[static_cast<std::size_t>(I % Distinct)], A, B, TqxTail::Lower, S);
    }
    for (int I = 0; I < UpperCalls; ++I) {
      std::uint16_t S = 0;
      Sum += FarTailProb(Law, Up[static_cast<std::size_t>(I % Distinct)], A, B, TqxTail::Upper, S);
    }
    benchmark::DoNotOptimize(Sum);
  }
}

void BM_BetaQuantileUniform(benchmark::State& State) {
  const double A = static_cast<double>(State.range(0)), B = static_cast<double>(State.range(1));
  LawLoop(State, BenchValues(Distinct),
          [&](double P, std::uint16_t& S) { return BetaQuantile(P, A, B, 1e-14, TqxTail::Lower, S); });
}

void BM_FDistQuantileUniform(benchmark::State& State) {
  const double A = static_cast<double>(State.range(0)), B = static_cast<double>(State.range(1));
  LawLoop(State, BenchValues(Distinct),
          [&](double P, std::uint16_t& S) { return FDistQuantile(P, A, B, 1e-14, TqxTail::Lower, S); });
}

void BM_IncompleteGammaProb(benchmark::State& State) {
  CallLoop(State, 2, Calls,
           [](const TArgs& R, std::uint16_t& S) { return IncompleteGammaProb(R.X, R.A, R.LnGammaA, R.Tail, S); });
}

void BM_NormalQuantile(benchmark::State& State) {
  CallLoop(State, 3, Calls, [](const TArgs& R, std::uint16_t& S) { return NormalQuantile(R.X, 1e-15, R.Tail, S); });
}

std::unique_ptr<TqxDFVec> QuantileArguments() {
  const auto Args = MakeArgs(3);
  auto V = TqxDFVec::Create(Calls);
  for (int I = 1; I <= Calls; ++I) V->Set(I, Args[I % Distinct].X);
  return V;
}

void BM_NormalQuantileVec(benchmark::State& State) {
  const auto V = QuantileArguments();
  for (auto _ : State) {
    auto R = NormalQuantileVec(*V);
    benchmark::DoNotOptimize(R->Get(1));
  }
}

// Counter "PeakMB": the peak memory of one call above what the process held with its argument
// made (the result's 8 MB included).
void BM_NormalQuantileVecPeak(benchmark::State& State) {
  const auto V = QuantileArguments();
  double Peak = 0;
  for (auto _ : State) Peak = PeakOf([&] { return NormalQuantileVec(*V); });
  State.counters["PeakMB"] = Peak / 1e6;
}

void BM_TDistQuantile(benchmark::State& State) {
  CallLoop(State, 3, Calls,
           [](const TArgs& R, std::uint16_t& S) { return TDistQuantile(R.X, R.A, 1e-14, R.Tail, R.Sides, S); });
}

// P and the tail as for the t quantile; Kind 3 gives degrees of freedom, Kind 4 two shapes
// (doubled for F).
void BM_ChiSqrQuantile(benchmark::State& State) {
  CallLoop(State, 3, QuantileCalls,
           [](const TArgs& R, std::uint16_t& S) { return ChiSqrQuantile(R.X, R.A, 1e-14, R.Tail, S); });
}

void BM_BetaQuantile(benchmark::State& State) {
  CallLoop(State, 4, QuantileCalls,
           [](const TArgs& R, std::uint16_t& S) { return BetaQuantile(R.X, R.A, R.B, 1e-14, R.Tail, S); });
}

void BM_FDistQuantile(benchmark::State& State) {
  CallLoop(State, 4, QuantileCalls, [](const TArgs& R, std::uint16_t& S) {
    return FDistQuantile(R.X, 2.0 * R.A, 2.0 * R.B, 1e-14, R.Tail, S);
  });
}

// The chi-square and t laws at one shape: 10^6 probabilities at x drawn from the law itself
// (x = the lower quantile of value k of stream 0, k = 1..10^6; R: pchisq(qchisq(u, df), df),
// pt(qt(u, df), df)), and 10^6 lower quantiles at those uniform P (R: qchisq(u, df), qt(u, df)).
// The draws are made before the clock starts.
std::vector<double> LawDraws(double (*Quantile)(double, double), double DF) {
  std::vector<double> X = BenchValues(Calls);
  for (double& V : X) V = Quantile(V, DF);
  return X;
}

double ChiSqrLowerQuantile(double P, double DF) {
  std::uint16_t S = 0;
  return ChiSqrQuantile(P, DF, 1e-14, TqxTail::Lower, S);
}

double TLowerQuantile(double P, double DF) {
  std::uint16_t S = 0;
  return TDistQuantile(P, DF, 1e-14, TqxTail::Lower, TqxSides::OneSided, S);
}

void BM_ChiSqrProbLaw(benchmark::State& State) {
  const double DF = static_cast<double>(State.range(0));
  LawLoop(State, LawDraws(ChiSqrLowerQuantile, DF),
          [&](double X, std::uint16_t& S) { return ChiSqrProb(X, DF, TqxTail::Lower, S); });
}

void BM_TDistProbLaw(benchmark::State& State) {
  const double DF = static_cast<double>(State.range(0));
  LawLoop(State, LawDraws(TLowerQuantile, DF),
          [&](double X, std::uint16_t& S) { return TDistProb(X, DF, TqxSides::OneSided, TqxTail::Lower, S); });
}

void BM_ChiSqrQuantileUniform(benchmark::State& State) {
  const double DF = static_cast<double>(State.range(0));
  LawLoop(State, BenchValues(Calls), [&](double P, std::uint16_t&) { return ChiSqrLowerQuantile(P, DF); });
}

void BM_TDistQuantileUniform(benchmark::State& State) {
  const double DF = static_cast<double>(State.range(0));
  LawLoop(State, BenchValues(Calls), [&](double P, std::uint16_t&) { return TLowerQuantile(P, DF); });
}

// Shapes new on every call, as a table of p-values over many tests or a simulation meets them:
// the shape of call k (from 0) is 0.5 * 2e5^v, v value k + 1 of stream 1 (the second shape of
// beta and F: stream 2), log-uniform on [0.5, 1e5]; the probabilities at x drawn from the law at
// that shape (x the lower quantile at value k + 1 of stream 0), the quantiles at those uniform P.
// Block: the shape of call k is held from call k - k % Block on (1: a new shape on every call;
// 1000: a shape per thousand calls, where the per-thread caches serve, the cost at a fixed shape
// for the same mix of shapes). R: df <- 0.5 * 2e5^bv(1e6, 1); x <- qchisq(bv(1e6), df);
// pchisq(x, df), and alike (held: bv(1e6, 1)[rep(seq(1, 1e6, by = 1000), each = 1000)]).
struct TShapeDraws {
  std::vector<double> A, B, P, X;
};

enum class TShapeLaw { ChiSqr, T, Beta, F };

const TShapeDraws& ShapeDraws(TShapeLaw Law, int Block) {
  // Made once per law and block: 10^6 quantiles at new shapes take seconds.
  static std::map<std::pair<int, int>, TShapeDraws> Made;
  TShapeDraws& D = Made[{static_cast<int>(Law), Block}];
  if (!D.P.empty()) return D;
  const auto Shapes = [&](int Stream) {
    const std::vector<double> V = BenchValues(Calls, Stream);
    std::vector<double> S(V.size());
    for (std::size_t K = 0; K < V.size(); ++K) S[K] = 0.5 * std::pow(2e5, V[K - K % Block]);
    return S;
  };
  D.A = Shapes(1);
  if (Law == TShapeLaw::Beta || Law == TShapeLaw::F) D.B = Shapes(2);
  D.P = BenchValues(Calls);
  D.X.resize(Calls);
  for (int K = 0; K < Calls; ++K) {
    std::uint16_t S = 0;
    const double P = D.P[K], A = D.A[K];
    switch (Law) {
      case TShapeLaw::ChiSqr: D.X[K] = ChiSqrQuantile(P, A, 1e-14, TqxTail::Lower, S); break;
      case TShapeLaw::T: D.X[K] = TDistQuantile(P, A, 1e-14, TqxTail::Lower, TqxSides::OneSided, S); break;
      case TShapeLaw::Beta: D.X[K] = BetaQuantile(P, A, D.B[K], 1e-15, TqxTail::Lower, S); break;
      case TShapeLaw::F: D.X[K] = FDistQuantile(P, A, D.B[K], 1e-15, TqxTail::Lower, S); break;
    }
  }
  return D;
}

// 10^6 calls of Fn(draws, k, status).
template <typename TFn>
void ShapeLoop(benchmark::State& State, TShapeLaw Law, TFn Fn) {
  const TShapeDraws& D = ShapeDraws(Law, static_cast<int>(State.range(0)));
  for (auto _ : State) {
    double Sum = 0.0;
    for (int K = 0; K < Calls; ++K) {
      std::uint16_t S = 0;
      Sum += Fn(D, K, S);
    }
    benchmark::DoNotOptimize(Sum);
  }
}

void BM_ChiSqrProbNewShape(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::ChiSqr, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return ChiSqrProb(D.X[K], D.A[K], TqxTail::Lower, S);
  });
}

void BM_ChiSqrQuantileNewShape(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::ChiSqr, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return ChiSqrQuantile(D.P[K], D.A[K], 1e-14, TqxTail::Lower, S);
  });
}

void BM_TDistProbNewShape(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::T, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return TDistProb(D.X[K], D.A[K], TqxSides::OneSided, TqxTail::Lower, S);
  });
}

void BM_TDistQuantileNewShape(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::T, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return TDistQuantile(D.P[K], D.A[K], 1e-14, TqxTail::Lower, TqxSides::OneSided, S);
  });
}

void BM_BetaProbNewShapes(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::Beta, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return BetaProb(D.X[K], D.A[K], D.B[K], TqxTail::Lower, S);
  });
}

void BM_BetaQuantileNewShapes(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::Beta, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return BetaQuantile(D.P[K], D.A[K], D.B[K], 1e-14, TqxTail::Lower, S);
  });
}

void BM_FDistProbNewShapes(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::F, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return FDistProb(D.X[K], D.A[K], D.B[K], TqxTail::Lower, S);
  });
}

void BM_FDistQuantileNewShapes(benchmark::State& State) {
  ShapeLoop(State, TShapeLaw::F, [](const TShapeDraws& D, int K, std::uint16_t& S) {
    return FDistQuantile(D.P[K], D.A[K], D.B[K], 1e-14, TqxTail::Lower, S);
  });
}

}  // namespace

BENCHMARK(BM_TDistProb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BetaProb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BetaProbShapes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BetaProbLaw)
    ->Args({100000, 50000})
    ->Args({2000, 1999})
    ->Args({30, 60})
    ->Args({15, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_FDistProbLaw)
    ->Args({100000, 100000})
    ->Args({2000, 5000})
    ->Args({10000, 5})
    ->Args({40, 80})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, Beta_2000_1999, TFarLaw::Beta, 2000.0, 1999.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, Beta_2.5_7, TFarLaw::Beta, 2.5, 7.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, Beta_1e5_5e4, TFarLaw::Beta, 1e5, 5e4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, Beta_100_200, TFarLaw::Beta, 100.0, 200.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, Beta_30_60, TFarLaw::Beta, 30.0, 60.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, Beta_0.5_50, TFarLaw::Beta, 0.5, 50.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, F_5_12, TFarLaw::F, 5.0, 12.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, F_40_80, TFarLaw::F, 40.0, 80.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, T_7, TFarLaw::T, 7.0, 0.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, T_2.5, TFarLaw::T, 2.5, 0.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FarTailProb, T_300, TFarLaw::T, 300.0, 0.0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BetaQuantileUniform)->Args({100000, 50000})->Args({2000, 1999})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FDistQuantileUniform)->Args({100000, 100000})->Args({2000, 5000})->Args({2, 2})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IncompleteGammaProb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NormalQuantile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NormalQuantileVec)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NormalQuantileVecPeak)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TDistQuantile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChiSqrQuantile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BetaQuantile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FDistQuantile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChiSqrProbLaw)->Arg(7)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChiSqrQuantileUniform)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TDistProbLaw)->Arg(7)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TDistQuantileUniform)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChiSqrProbNewShape)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChiSqrQuantileNewShape)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TDistProbNewShape)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TDistQuantileNewShape)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BetaProbNewShapes)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BetaQuantileNewShapes)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FDistProbNewShapes)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FDistQuantileNewShapes)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
