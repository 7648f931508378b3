#include "qxMoments.h"

#include "qxGlib.h"

namespace {

// The only Double within the equality tolerance (1E-11) of MissValue (-1E16) is MissValue itself:
// Doubles near 1E16 lie 2 apart.
inline bool Valid(double X) { return X != MissValue; }
inline bool ValidWeight(double W) { return W != MissValue && W > 0.0; }

// Shifted first-pass sums of one accumulator: weight, weighted shifted sum, count.
struct TFirst {
  long double SW = 0, S = 0;
  std::size_t N = 0;
};
// Second-pass sums of one accumulator: weighted powers of the deviations.
struct TSecond {
  long double D1 = 0, D2 = 0, D3 = 0, D4 = 0;
};

// The central sums from the deviation sums about an approximate mean m: with delta = D1 / SW
// the mean's own error, sum w (d - delta)^k expanded.
TqxMoments Finish(const TFirst& F, const TSecond& S, long double m, double Shift, int Order) {
  TqxMoments R;
  R.N = static_cast<long double>(F.N);
  R.SW = F.SW;
  if (F.N == 0) return R;
  const long double Delta = S.D1 / F.SW;
  R.Mean = m + Delta;
  R.Sum = F.SW * static_cast<long double>(Shift) + F.S;
  R.M2 = S.D2 - Delta * S.D1;
  if (Order >= 4) {
    const long double Delta2 = Delta * Delta;
    R.M3 = S.D3 - 3 * Delta * S.D2 + 2 * F.SW * Delta2 * Delta;
    R.M4 = S.D4 - 4 * Delta * S.D3 + 6 * Delta2 * S.D2 - 3 * F.SW * Delta2 * Delta2;
  }
  if (R.M2 < 0) R.M2 = 0;
  return R;
}

// Two passes with the weight read by Weight(k) (1 for the unweighted form). Pass one keeps two
// independent accumulators (even and odd positions); pass two keeps one set of four sums, which
// are already independent of each other.
template <bool Weighted, class TWeight>
TqxMoments Moments(const double* X, std::size_t n, int Order, TWeight Weight) {
  std::size_t First = 0;
  while (First < n && !(Valid(X[First]) && ValidWeight(Weight(First)))) ++First;
  if (First == n) return TqxMoments();
  const double Shift = X[First];
  const long double c = Shift;

  TFirst A, B;
  std::size_t k = First;
  for (; k + 1 < n; k += 2) {
    const double x0 = X[k], x1 = X[k + 1];
    const double w0 = Weight(k), w1 = Weight(k + 1);
    if (Valid(x0) && ValidWeight(w0)) {
      if (Weighted) A.SW += w0;
      A.S += w0 * (x0 - c);
      ++A.N;
    }
    if (Valid(x1) && ValidWeight(w1)) {
      if (Weighted) B.SW += w1;
      B.S += w1 * (x1 - c);
      ++B.N;
    }
  }
  if (k < n && Valid(X[k]) && ValidWeight(Weight(k))) {
    if (Weighted) A.SW += Weight(k);
    A.S += Weight(k) * (X[k] - c);
    ++A.N;
  }
  TFirst F;
  F.S = A.S + B.S;
  F.N = A.N + B.N;
  // Unweighted, the sum of weights is the count.
  F.SW = Weighted ? A.SW + B.SW : static_cast<long double>(F.N);
  const long double m = c + F.S / F.SW;

  TSecond S;
  if (Order >= 4) {
    for (k = First; k < n; ++k) {
      const double x = X[k], w = Weight(k);
      if (!(Valid(x) && ValidWeight(w))) continue;
      const long double d = x - m;
      const long double wd = w * d;
      const long double wd2 = wd * d;
      S.D1 += wd;
      S.D2 += wd2;
      S.D3 += wd2 * d;
      S.D4 += wd2 * d * d;
    }
  } else {
    TSecond T;
    for (k = First; k + 1 < n; k += 2) {
      const double x0 = X[k], x1 = X[k + 1];
      const double w0 = Weight(k), w1 = Weight(k + 1);
      if (Valid(x0) && ValidWeight(w0)) {
        const long double d = x0 - m;
        S.D1 += w0 * d;
        S.D2 += w0 * d * d;
      }
      if (Valid(x1) && ValidWeight(w1)) {
        const long double d = x1 - m;
        T.D1 += w1 * d;
        T.D2 += w1 * d * d;
      }
    }
    if (k < n && Valid(X[k]) && ValidWeight(Weight(k))) {
      const long double d = X[k] - m;
      S.D1 += Weight(k) * d;
      S.D2 += Weight(k) * d * d;
    }
    S.D1 += T.D1;
    S.D2 += T.D2;
  }
  return Finish(F, S, m, Shift, Order);
}

}  // namespace

TqxMoments VectorMoments(const double* X, std::size_t n, int Order) {
  return Moments<false>(X, n, Order, [](std::size_t) { return 1.0; });
}

TqxMoments WeightedMoments(const double* X, const double* W, std::size_t n, int Order) {
  return Moments<true>(X, n, Order, [W](std::size_t k) { return W[k]; });
}

TqxMoments TqxTwoPassMoments::Result() const {
  TFirst F;
  F.SW = FSW;
  F.S = FS;
  F.N = static_cast<std::size_t>(FN);
  TSecond S;
  S.D1 = FD1;
  S.D2 = FD2;
  S.D3 = FD3;
  S.D4 = FD4;
  return Finish(F, S, FM, FShift, 4);
}
