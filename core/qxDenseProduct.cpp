#include "qxDenseProduct.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>

#include "qxExceptions.h"
#include "qxGeneral.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QX_DENSE_X86 1
#endif

namespace {

// Tile sizes: a tile of X (DenseRowsTile x DenseDepthTile) and one of Y (DenseDepthTile x
// DenseColsTile) lie in the second-level cache, a panel of Y (DenseDepthTile x DenseLanes) and
// the X rows against it in the first. The kernels take DenseLanes columns at a time.
constexpr int DenseRowsTile = 128;
constexpr int DenseDepthTile = 256;
constexpr int DenseColsTile = 256;

// Within the safe magnitudes every product and partial sum of double-double stays exact where
// it must: products within 2^-800 .. 2^800 have a representable rounding error, and sums of them
// are multiples of 2^-906, far above the subnormal range, and far below overflow.
bool DenseViewIsSafe(const TqxRowsView& V) {
  bool Safe = true;
  for (int i = 1; i <= V.Rows() && Safe; ++i) {
    const double* Row = V.Row(i);
    for (int j = 0; j < V.Cols(); ++j) Safe &= DenseIsSafe(Row[j]);
  }
  return Safe;
}

// A long double sum as the Double it is stored as: a value beyond the Double range is an
// arithmetic fault (EMathError), never an infinity.
double DenseStored(long double S) {
  if (!std::isfinite(S) || std::fabs(S) > static_cast<long double>(DBL_MAX)) throw EMathError();
  return static_cast<double>(S);
}

int DenseFirstK(TqxSumRange Range, int i, int j) {
  return Range.From == TqxSumFrom::One ? 1 : Range.From == TqxSumFrom::Row ? i : j;
}
int DenseLastK(TqxSumRange Range, int i, int j, int K) {
  return Range.To == TqxSumTo::K ? K : Range.To == TqxSumTo::Row ? i : j;
}

// ---- Element kernels ------------------------------------------------------------------------
// Rows X0 (and X1 when given) of a packed X tile, Kc steps, against a packed panel Yp of
// DenseLanes columns (Yp[k * DenseLanes + l]); the double-double sums of the panel's columns
// continue from (S, C) and are stored back there. Per lane and step, with a = X(k), b = Yp(k, l):
//   p = a b; e = a b - p exactly; t = s + p; z = t - s; q = (s - (t - z)) + (p - z); s = t;
//   c = c + (q + e).
using TqxDenseKernel = void (*)(const double* X0, const double* X1, const double* Yp, int Kc, double* S0, double* C0,
                                double* S1, double* C1);

// The portable kernel: e by Veltkamp's splitting and Dekker's product (DenseSumStep), exact for
// the safe magnitudes, so it equals the fused multiply-add's error.
void DenseRowPortable(const double* X, const double* Yp, int Kc, double* S, double* C) {
  for (int l = 0; l < DenseLanes; ++l) {
    double s = S[l], c = C[l];
    for (int k = 0; k < Kc; ++k) DenseSumStep(X[k], Yp[k * DenseLanes + l], s, c);
    S[l] = s;
    C[l] = c;
  }
}

void DenseKernelPortable(const double* X0, const double* X1, const double* Yp, int Kc, double* S0, double* C0,
                         double* S1, double* C1) {
  DenseRowPortable(X0, Yp, Kc, S0, C0);
  if (X1) DenseRowPortable(X1, Yp, Kc, S1, C1);
}

#ifdef QX_DENSE_X86
// One step of the recurrence on a vector of lanes, with the vector width's operations.
#define QX_DOT2_STEP(MUL, FMS, ADD, SUB, a, b, s, c)                   \
  {                                                                    \
    const auto p_ = MUL(a, b), e_ = FMS(a, b, p_), t_ = ADD(s, p_);    \
    const auto z_ = SUB(t_, s);                                        \
    const auto q_ = ADD(SUB(s, SUB(t_, z_)), SUB(p_, z_));             \
    s = t_;                                                            \
    c = ADD(c, ADD(q_, e_));                                           \
  }

__attribute__((target("avx2,fma"))) void DenseKernelAvx2(const double* X0, const double* X1, const double* Yp, int Kc,
                                                         double* S0, double* C0, double* S1, double* C1) {
#define QX_STEP256(a, b, s, c) QX_DOT2_STEP(_mm256_mul_pd, _mm256_fmsub_pd, _mm256_add_pd, _mm256_sub_pd, a, b, s, c)
  // One row at a time: two rows' sixteen vectors of sums would not fit the sixteen registers.
  for (int r = 0; r < (X1 ? 2 : 1); ++r) {
    const double* X = r == 0 ? X0 : X1;
    double* S = r == 0 ? S0 : S1;
    double* C = r == 0 ? C0 : C1;
    __m256d s0 = _mm256_loadu_pd(S), s1 = _mm256_loadu_pd(S + 4);
    __m256d c0 = _mm256_loadu_pd(C), c1 = _mm256_loadu_pd(C + 4);
    for (int k = 0; k < Kc; ++k) {
      const __m256d a = _mm256_broadcast_sd(X + k);
      const __m256d b0 = _mm256_loadu_pd(Yp + k * DenseLanes), b1 = _mm256_loadu_pd(Yp + k * DenseLanes + 4);
      QX_STEP256(a, b0, s0, c0)
      QX_STEP256(a, b1, s1, c1)
    }
    _mm256_storeu_pd(S, s0);
    _mm256_storeu_pd(S + 4, s1);
    _mm256_storeu_pd(C, c0);
    _mm256_storeu_pd(C + 4, c1);
  }
#undef QX_STEP256
}

__attribute__((target("avx512f"))) void DenseKernelAvx512(const double* X0, const double* X1, const double* Yp,
                                                          int Kc, double* S0, double* C0, double* S1, double* C1) {
#define QX_STEP512(a, b, s, c) QX_DOT2_STEP(_mm512_mul_pd, _mm512_fmsub_pd, _mm512_add_pd, _mm512_sub_pd, a, b, s, c)
  __m512d s0 = _mm512_loadu_pd(S0), c0 = _mm512_loadu_pd(C0);
  if (X1) {
    // Two rows share each panel load.
    __m512d s1 = _mm512_loadu_pd(S1), c1 = _mm512_loadu_pd(C1);
    for (int k = 0; k < Kc; ++k) {
      const __m512d b = _mm512_loadu_pd(Yp + k * DenseLanes);
      const __m512d a0 = _mm512_set1_pd(X0[k]), a1 = _mm512_set1_pd(X1[k]);
      QX_STEP512(a0, b, s0, c0)
      QX_STEP512(a1, b, s1, c1)
    }
    _mm512_storeu_pd(S1, s1);
    _mm512_storeu_pd(C1, c1);
  } else {
    for (int k = 0; k < Kc; ++k) {
      const __m512d b = _mm512_loadu_pd(Yp + k * DenseLanes);
      const __m512d a0 = _mm512_set1_pd(X0[k]);
      QX_STEP512(a0, b, s0, c0)
    }
  }
  _mm512_storeu_pd(S0, s0);
  _mm512_storeu_pd(C0, c0);
#undef QX_STEP512
}
#undef QX_DOT2_STEP
#endif

int DetectDenseKernelLevel() {
#ifdef QX_DENSE_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return 2;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return 1;
#endif
  return 0;
}

std::atomic<bool> DensePortableOnly{false};
std::atomic<bool> DenseLongDoubleOnly{false};

int DetectedDenseKernelLevel() {
  static const int Level = DetectDenseKernelLevel();
  return Level;
}

TqxDenseKernel ChosenDenseKernel() {
  const int Level = DetectedDenseKernelLevel();
  static_cast<void>(Level);
  if (DensePortableOnly.load(std::memory_order_relaxed)) return DenseKernelPortable;
#ifdef QX_DENSE_X86
  if (Level == 2) return DenseKernelAvx512;
  if (Level == 1) return DenseKernelAvx2;
#endif
  return DenseKernelPortable;
}

// ---- The two ways of summing ---------------------------------------------------------------

// One long double running sum per element over its own range, as the products were always
// formed: for operands with values a double-double sum cannot take safely.
void DenseProductExtended(const TqxProductOperand& X, const TqxProductOperand& Y, int N, int M, int K,
                          TqxSumRange Range, bool Lower, const TqxResultRows& Out) {
  for (int i = 1; i <= N; ++i) {
    double* Row = Out.Row(i);
    for (int j = 1; j <= (Lower ? std::min(i, M) : M); ++j) {
      const int Last = std::min(DenseLastK(Range, i, j, K), K);
      long double S = 0;
      for (int k = std::max(DenseFirstK(Range, i, j), 1); k <= Last; ++k)
        S += static_cast<long double>(X.At(i, k)) * Y.At(k, j);
      Row[j - 1] = DenseStored(S);
    }
  }
}

// X(I0 .. I0 + Mc - 1, K0 .. K0 + Kc - 1) of an X taken transposed into Pack, row r at
// Pack + r * Kc (an X taken as it is is read where it lies).
void PackDenseX(const TqxProductOperand& X, int I0, int Mc, int K0, int Kc, double* Pack) {
  for (int k = 0; k < Kc; ++k) {
    const double* Src = X.View.Row(K0 + k) + (I0 - 1);
    for (int r = 0; r < Mc; ++r) Pack[r * Kc + k] = Src[r];
  }
}

// Y(K0 .. K0 + Kc - 1, J0 .. J0 + Nc - 1) into panels of DenseLanes columns, panel q at
// Pack + q * Kc * DenseLanes, the columns past Nc in the last panel zero.
void PackDenseY(const TqxProductOperand& Y, int K0, int Kc, int J0, int Nc, double* Pack) {
  const int Panels = (Nc + DenseLanes - 1) / DenseLanes;
  std::fill_n(Pack, static_cast<std::size_t>(Panels) * Kc * DenseLanes, 0.0);
  for (int q = 0; q < Panels; ++q) {
    double* P = Pack + static_cast<std::size_t>(q) * Kc * DenseLanes;
    const int Width = std::min(DenseLanes, Nc - q * DenseLanes);
    const int Jq = J0 + q * DenseLanes;
    if (!Y.Transposed) {
      for (int k = 0; k < Kc; ++k) std::copy_n(Y.View.Row(K0 + k) + (Jq - 1), Width, P + k * DenseLanes);
    } else {
      for (int l = 0; l < Width; ++l) {
        const double* Src = Y.View.Row(Jq + l) + (K0 - 1);
        for (int k = 0; k < Kc; ++k) P[k * DenseLanes + l] = Src[k];
      }
    }
  }
}

// Double-double sums in tiles: for each tile of rows and columns, the products of the k the
// tile needs (the union of its elements' ranges: the others' extra products are exact zeros,
// which leave a double-double sum as it was), DenseDepthTile of them at a time.
void DenseProductTiled(const TqxProductOperand& X, const TqxProductOperand& Y, int N, int M, int K,
                       TqxSumRange Range, bool Lower, const TqxResultRows& Out) {
  const TqxDenseKernel Kernel = ChosenDenseKernel();
  const int McMax = std::min(N, DenseRowsTile), KcMax = std::min(K, DenseDepthTile);
  const int NcMax = std::min((M + DenseLanes - 1) / DenseLanes * DenseLanes, DenseColsTile);
  std::vector<double> XPack(X.Transposed ? static_cast<std::size_t>(McMax) * KcMax : 0);
  std::vector<double> YPack(static_cast<std::size_t>(KcMax) * NcMax);
  std::vector<double> S(static_cast<std::size_t>(McMax) * NcMax), C(S.size());
  for (int I0 = 1; I0 <= N; I0 += DenseRowsTile) {
    const int Mc = std::min(DenseRowsTile, N - I0 + 1), ILast = I0 + Mc - 1;
    const int MEnd = Lower ? std::min(M, ILast) : M;
    for (int J0 = 1; J0 <= MEnd; J0 += DenseColsTile) {
      const int Nc = std::min(DenseColsTile, MEnd - J0 + 1), JLast = J0 + Nc - 1;
      const int Panels = (Nc + DenseLanes - 1) / DenseLanes, Stride = Panels * DenseLanes;
      std::fill(S.begin(), S.end(), 0.0);
      std::fill(C.begin(), C.end(), 0.0);
      const int KFirst = std::max(1, DenseFirstK(Range, I0, J0));
      const int KLast = std::min(K, DenseLastK(Range, ILast, JLast, K));
      for (int K0 = KFirst; K0 <= KLast; K0 += DenseDepthTile) {
        const int Kc = std::min(DenseDepthTile, KLast - K0 + 1);
        if (X.Transposed) PackDenseX(X, I0, Mc, K0, Kc, XPack.data());
        const auto XRow = [&](int r) {
          return X.Transposed ? XPack.data() + static_cast<std::size_t>(r) * Kc : X.View.Row(I0 + r) + (K0 - 1);
        };
        PackDenseY(Y, K0, Kc, J0, Nc, YPack.data());
        for (int q = 0; q < Panels; ++q) {
          const double* Yp = YPack.data() + static_cast<std::size_t>(q) * Kc * DenseLanes;
          int r = 0;
          for (; r + 1 < Mc; r += 2) {
            const std::size_t A0 = static_cast<std::size_t>(r) * Stride + q * DenseLanes, A1 = A0 + Stride;
            Kernel(XRow(r), XRow(r + 1), Yp, Kc, &S[A0], &C[A0], &S[A1], &C[A1]);
          }
          if (r < Mc) {
            const std::size_t A0 = static_cast<std::size_t>(r) * Stride + q * DenseLanes;
            Kernel(XRow(r), nullptr, Yp, Kc, &S[A0], &C[A0], nullptr, nullptr);
          }
        }
      }
      for (int r = 0; r < Mc; ++r) {
        const int i = I0 + r;
        double* Row = Out.Row(i);
        const std::size_t A = static_cast<std::size_t>(r) * Stride;
        for (int j = J0; j <= (Lower ? std::min(JLast, i) : JLast); ++j) Row[j - 1] = S[A + (j - J0)] + C[A + (j - J0)];
      }
    }
  }
}

}  // namespace

// ---- Views ----------------------------------------------------------------------------------

TqxRowsView::TqxRowsView(const TqxMatrix& M, int Rows, int Cols, int FirstRow)
    : FRowCount(std::max(Rows, 0)), FColCount(std::max(Cols, 0)) {
  FRows.resize(static_cast<std::size_t>(FRowCount), nullptr);
  if (FRowCount == 0 || FColCount == 0) return;
  // A general matrix's (and a data set's) elements are its stored rows: Get reads them there.
  bool Stored = dynamic_cast<const TqxGeneral*>(&M) != nullptr && FirstRow >= 1 &&
                FirstRow - 1 + FRowCount <= M.RowCount();
  for (int i = 1; i <= FRowCount && Stored; ++i) {
    Stored = M.RowLength(FirstRow - 1 + i) >= FColCount;
    if (Stored) FRows[static_cast<std::size_t>(i - 1)] = M.RowNumbers(FirstRow - 1 + i);
  }
  if (Stored) return;
  FCopy.resize(static_cast<std::size_t>(FRowCount) * static_cast<std::size_t>(FColCount));
  for (int i = 1; i <= FRowCount; ++i) {
    double* Row = FCopy.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(FColCount);
    for (int j = 1; j <= FColCount; ++j) Row[j - 1] = M.Get(FirstRow - 1 + i, j);
    FRows[static_cast<std::size_t>(i - 1)] = Row;
  }
}

TqxResultRows::TqxResultRows(TqxMatrix& R) {
  FRows.reserve(static_cast<std::size_t>(R.RowCount()));
  for (int i = 1; i <= R.RowCount(); ++i) FRows.push_back(R.RowNumbers(i));
  R.SetModified(true);
}

// ---- The product ----------------------------------------------------------------------------

void DenseProduct(const TqxProductOperand& X, const TqxProductOperand& Y, int N, int M, int K, TqxSumRange Range,
                  bool Lower, const TqxResultRows& Out) {
  if (N <= 0 || M <= 0) return;
  if (K <= 0 || (!DenseSumsInLongDouble() && DenseViewIsSafe(X.View) && DenseViewIsSafe(Y.View)))
    DenseProductTiled(X, Y, N, M, std::max(K, 0), Range, Lower, Out);
  else
    DenseProductExtended(X, Y, N, M, K, Range, Lower, Out);
}

void DenseRowsByPanel(const double* X0, const double* X1, const double* Yp, int Kc, double* S0, double* C0,
                      double* S1, double* C1) {
  if (Kc > 0) ChosenDenseKernel()(X0, X1, Yp, Kc, S0, C0, S1, C1);
}

int DenseKernelLevel() {
  return DensePortableOnly.load(std::memory_order_relaxed) ? 0 : DetectedDenseKernelLevel();
}

void UsePortableDenseKernel(bool Portable) { DensePortableOnly.store(Portable, std::memory_order_relaxed); }

void UseLongDoubleDenseSums(bool LongDouble) { DenseLongDoubleOnly.store(LongDouble, std::memory_order_relaxed); }
bool DenseSumsInLongDouble() { return DenseLongDoubleOnly.load(std::memory_order_relaxed); }
