#pragma once
// A dense row-major work copy of a matrix for the decompositions: loaded through Get, computed
// on in Doubles, written back through Set. Each element is stored as a Double between steps,
// exactly as when the algorithms work on the matrix element by element, only faster.
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "qxMatrix.h"

// a[0]·b[0] + a[1]·b[1] + ... + a[n-1]·b[n-1] in long double, in four interleaved partial sums:
// independent additions keep the pipeline full, and the 64-bit significand leaves a result
// rounded to Double as exact as one running sum gives it.
inline long double DenseSumProducts(const double* a, const double* b, int n) noexcept {
  long double S0 = 0, S1 = 0, S2 = 0, S3 = 0;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    S0 += static_cast<long double>(a[k]) * b[k];
    S1 += static_cast<long double>(a[k + 1]) * b[k + 1];
    S2 += static_cast<long double>(a[k + 2]) * b[k + 2];
    S3 += static_cast<long double>(a[k + 3]) * b[k + 3];
  }
  for (; k < n; ++k) S0 += static_cast<long double>(a[k]) * b[k];
  return (S0 + S1) + (S2 + S3);
}

// Two Doubles operated on together (GCC/Clang vector extension; each lane is the same IEEE
// operation as the scalar code, so results are identical). The compilers' -O2 setting leaves
// loops with a run-time trip count scalar; these kernels are written out in lanes instead.
using TqxDenseLanes = double __attribute__((vector_size(16)));

inline TqxDenseLanes DenseLoad(const double* p) noexcept {
  TqxDenseLanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void DenseStore(double* p, TqxDenseLanes v) noexcept { std::memcpy(p, &v, sizeof v); }

// y[k] -= x[k] * f, k = 0..n-1 (y and x do not overlap).
inline void DenseSubScaled(double* __restrict y, const double* __restrict x, double f, int n) noexcept {
  int k = 0;
  const TqxDenseLanes F = {f, f};
  for (; k + 2 <= n; k += 2) DenseStore(y + k, DenseLoad(y + k) - DenseLoad(x + k) * F);
  for (; k < n; ++k) y[k] -= x[k] * f;
}

// y[k] *= f, k = 0..n-1.
inline void DenseScale(double* y, double f, int n) noexcept {
  int k = 0;
  const TqxDenseLanes F = {f, f};
  for (; k + 2 <= n; k += 2) DenseStore(y + k, DenseLoad(y + k) * F);
  for (; k < n; ++k) y[k] *= f;
}

class TqxDenseWork {
public:
  TqxDenseWork(int NRows, int NCols)
      : FM(NRows), FN(NCols), FA(static_cast<std::size_t>(NRows) * static_cast<std::size_t>(NCols), 0.0) {}
  // Rows 1..NRows and columns 1..NCols of Src.
  explicit TqxDenseWork(const TqxMatrix& Src) : TqxDenseWork(Src.GetNRows(), Src.GetNCols()) {
    for (int i = 1; i <= FM; ++i)
      for (int j = 1; j <= FN; ++j) (*this)(i, j) = Src.Get(i, j);
  }

  int NRows() const noexcept { return FM; }
  int NCols() const noexcept { return FN; }
  // Element (i, j), 1-based; no range check (the callers' loops stay inside).
  double& operator()(int i, int j) noexcept {
    return FA[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(FN) + static_cast<std::size_t>(j - 1)];
  }
  double operator()(int i, int j) const noexcept {
    return FA[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(FN) + static_cast<std::size_t>(j - 1)];
  }
  // Row i from column 1: Row(i)[j - 1] is element (i, j).
  double* Row(int i) noexcept { return FA.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(FN); }
  const double* Row(int i) const noexcept {
    return FA.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(FN);
  }
  void SwapRows(int r, int s) noexcept {
    for (int j = 1; j <= FN; ++j) std::swap((*this)(r, j), (*this)(s, j));
  }
  void SwapCols(int c, int d) noexcept {
    for (int i = 1; i <= FM; ++i) std::swap((*this)(i, c), (*this)(i, d));
  }
  // Every element back into Dst (of at least this size) through Set.
  void StoreTo(TqxMatrix& Dst) const {
    for (int i = 1; i <= FM; ++i)
      for (int j = 1; j <= FN; ++j) Dst.Set(i, j, (*this)(i, j));
  }

private:
  int FM, FN;
  std::vector<double> FA;
};

// A plain general matrix whose rows hold all its columns: its Get and Set only read and write
// the rows' numbers (a derived kind may do more, and goes through them).
bool DensePlainRows(const TqxMatrix& M);

// The rows of M worked on in place: M's own rows when DensePlainRows(M), else those of a dense
// copy loaded through Get, which Store writes back through Set.
class TqxRowsInPlace {
public:
  explicit TqxRowsInPlace(TqxMatrix& M);
  // Row i from column 1: Row(i)[j - 1] is element (i, j).
  double* Row(int i) const noexcept { return FRows[static_cast<std::size_t>(i - 1)]; }
  // Rows(): Row(i) at [i - 1].
  double* const* Rows() const noexcept { return FRows.data(); }
  // The work done kept in M (marked modified).
  void Store();

private:
  TqxMatrix& FM;
  std::unique_ptr<TqxDenseWork> FCopy;
  std::vector<double*> FRows;
};
