// Householder tridiagonalisation with the QL algorithm (eigen systems of symmetric matrices),
// the Golub-Reinsch singular value decomposition, the pseudo-inverse and least squares by it.
// The convergence tests compare Doubles: a value is negligible when adding it to a reference
// Double leaves the reference unchanged.
#include "qxEigen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "qxDenseWork.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxMatrixProd.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::int16_t EigenImproperDims = 501;
constexpr std::int16_t ErrSVDNoConvergence = 502;
constexpr std::int16_t ErrQLNoConvergence = 1101;
constexpr int MaxIterations = 30;

using Work = std::vector<double>;   // 1-based work vectors: element 0 unused

// |x| + Ref == Ref, both held as Doubles.
bool Negligible(double x, double Ref) {
  const double Sum = std::fabs(x) + Ref;
  return Sum == Ref;
}

void CheckFinite(const Work& v) {
  for (double x : v)
    if (!std::isfinite(x)) throw EMathError();
}

void CheckFinite(const TqxDenseWork& A) {
  for (int i = 1; i <= A.NRows(); ++i)
    for (int j = 1; j <= A.NCols(); ++j)
      if (!std::isfinite(A(i, j))) throw EMathError();
}

// Eight lanes, as wide as the processor has them: the functions marked EIGEN_LANES get versions
// using 512-bit and 256-bit registers besides the plain one, chosen once at load time. Each lane
// does the same IEEE operations as the scalar code, so the results do not depend on which
// version runs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define EIGEN_LANES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define EIGEN_LANES
#endif
using TEigenLanes = double __attribute__((vector_size(64)));

// aj[k] -= f·ek[k] + g·ai[k], k = 0..n-1 (the rank-two update of one row).
EIGEN_LANES void TredRankTwo(double* __restrict aj, const double* __restrict ek, const double* __restrict ai, double f,
                             double g, int n) {
  const TEigenLanes F = {f, f, f, f, f, f, f, f}, G = {g, g, g, g, g, g, g, g};
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    TEigenLanes A, E, I;
    std::memcpy(&A, aj + k, sizeof A);
    std::memcpy(&E, ek + k, sizeof E);
    std::memcpy(&I, ai + k, sizeof I);
    A = A - (F * E + G * I);
    std::memcpy(aj + k, &A, sizeof A);
  }
  for (; k < n; ++k) aj[k] -= f * ek[k] + g * ai[k];
}

// y[k] -= x[k]·f, k = 0..n-1.
EIGEN_LANES void TredSubScaled(double* __restrict y, const double* __restrict x, double f, int n) {
  const TEigenLanes F = {f, f, f, f, f, f, f, f};
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    TEigenLanes Y, X;
    std::memcpy(&Y, y + k, sizeof Y);
    std::memcpy(&X, x + k, sizeof X);
    Y = Y - X * F;
    std::memcpy(y + k, &Y, sizeof Y);
  }
  for (; k < n; ++k) y[k] -= x[k] * f;
}

// The double-double sums of the reduction (qxEigenSums.inc), in one version per instruction set.
// A product's error a·x - fl(a·x) is found exactly either by one fused multiply-add or, where
// the processor has none, by Dekker's splitting of both factors into 26-bit halves; the two
// agree bit for bit as long as nothing overflows and the error is not below the smallest
// normal Double. Tred keeps the largest element within [2^-400, 2^900] (scaling by a power of
// two where needed), so only products under about 2^-969 could round their error differently:
// far below anything that reaches the results.
constexpr double EigenSplitter = 134217729.0;   // 2^27 + 1

// a = ah + al, each with at most 26 significant bits.
template <class T>
__attribute__((always_inline)) inline void EigenSplit(const T& a, T& ah, T& al) {
  const T t = EigenSplitter * a;
  ah = t - (t - a);
  al = a - ah;
}

// x = xh + xl elementwise, k = 0..n-1.
void EigenSplitRow(const double* __restrict x, double* __restrict xh, double* __restrict xl, int n) {
  for (int k = 0; k < n; ++k) EigenSplit(x[k], xh[k], xl[k]);
}

namespace EigenSumsPlain {
template <class T>
__attribute__((always_inline)) inline void ProductError(T& e, const T& a, const T& /*x*/, const T& xh, const T& xl,
                                                        const T& p) {
  T ah, al;
  EigenSplit(a, ah, al);
  e = ((ah * xh - p) + ah * xl + al * xh) + al * xl;
}
// r := a·b + c and a·b - c, each rounded once (the library's exact fused multiply-add).
__attribute__((always_inline)) inline void MulAdd(TEigenLanes& r, const TEigenLanes& a, const TEigenLanes& b,
                                                  const TEigenLanes& c) {
  for (int t = 0; t < 8; ++t) r[t] = std::fma(a[t], b[t], c[t]);
}
__attribute__((always_inline)) inline void MulSub(TEigenLanes& r, const TEigenLanes& a, const TEigenLanes& b,
                                                  const TEigenLanes& c) {
  for (int t = 0; t < 8; ++t) r[t] = std::fma(a[t], b[t], -c[t]);
}
__attribute__((always_inline)) inline void MulAdd(double& r, double a, double b, double c) { r = std::fma(a, b, c); }
__attribute__((always_inline)) inline void MulSub(double& r, double a, double b, double c) { r = std::fma(a, b, -c); }
#include "qxEigenSums.inc"
}  // namespace EigenSumsPlain

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define EIGEN_FMA_VERSIONS 1
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace EigenSumsAvx2 {
__attribute__((always_inline)) inline void ProductError(TEigenLanes& e, const TEigenLanes& a, const TEigenLanes& x,
                                                        const TEigenLanes&, const TEigenLanes&,
                                                        const TEigenLanes& p) {
  __m256d A[2], X[2], P[2], E[2];
  std::memcpy(A, &a, sizeof A);
  std::memcpy(X, &x, sizeof X);
  std::memcpy(P, &p, sizeof P);
  E[0] = _mm256_fmsub_pd(A[0], X[0], P[0]);
  E[1] = _mm256_fmsub_pd(A[1], X[1], P[1]);
  std::memcpy(&e, E, sizeof E);
}
__attribute__((always_inline)) inline void ProductError(double& e, double a, double x, double, double, double p) {
  e = __builtin_fma(a, x, -p);
}
__attribute__((always_inline)) inline void MulAdd(TEigenLanes& r, const TEigenLanes& a, const TEigenLanes& b,
                                                  const TEigenLanes& c) {
  __m256d A[2], B[2], C[2], R[2];
  std::memcpy(A, &a, sizeof A);
  std::memcpy(B, &b, sizeof B);
  std::memcpy(C, &c, sizeof C);
  R[0] = _mm256_fmadd_pd(A[0], B[0], C[0]);
  R[1] = _mm256_fmadd_pd(A[1], B[1], C[1]);
  std::memcpy(&r, R, sizeof R);
}
__attribute__((always_inline)) inline void MulSub(TEigenLanes& r, const TEigenLanes& a, const TEigenLanes& b,
                                                  const TEigenLanes& c) {
  __m256d A[2], B[2], C[2], R[2];
  std::memcpy(A, &a, sizeof A);
  std::memcpy(B, &b, sizeof B);
  std::memcpy(C, &c, sizeof C);
  R[0] = _mm256_fmsub_pd(A[0], B[0], C[0]);
  R[1] = _mm256_fmsub_pd(A[1], B[1], C[1]);
  std::memcpy(&r, R, sizeof R);
}
__attribute__((always_inline)) inline void MulAdd(double& r, double a, double b, double c) { r = __builtin_fma(a, b, c); }
__attribute__((always_inline)) inline void MulSub(double& r, double a, double b, double c) { r = __builtin_fma(a, b, -c); }
#include "qxEigenSums.inc"
}  // namespace EigenSumsAvx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,fma")
namespace EigenSumsAvx512 {
__attribute__((always_inline)) inline void ProductError(TEigenLanes& e, const TEigenLanes& a, const TEigenLanes& x,
                                                        const TEigenLanes&, const TEigenLanes&,
                                                        const TEigenLanes& p) {
  e = reinterpret_cast<TEigenLanes>(_mm512_fmsub_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(x),
                                                     reinterpret_cast<__m512d>(p)));
}
__attribute__((always_inline)) inline void ProductError(double& e, double a, double x, double, double, double p) {
  e = __builtin_fma(a, x, -p);
}
__attribute__((always_inline)) inline void MulAdd(TEigenLanes& r, const TEigenLanes& a, const TEigenLanes& b,
                                                  const TEigenLanes& c) {
  r = reinterpret_cast<TEigenLanes>(_mm512_fmadd_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                                     reinterpret_cast<__m512d>(c)));
}
__attribute__((always_inline)) inline void MulSub(TEigenLanes& r, const TEigenLanes& a, const TEigenLanes& b,
                                                  const TEigenLanes& c) {
  r = reinterpret_cast<TEigenLanes>(_mm512_fmsub_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                                     reinterpret_cast<__m512d>(c)));
}
__attribute__((always_inline)) inline void MulAdd(double& r, double a, double b, double c) { r = __builtin_fma(a, b, c); }
__attribute__((always_inline)) inline void MulSub(double& r, double a, double b, double c) { r = __builtin_fma(a, b, -c); }
#include "qxEigenSums.inc"
}  // namespace EigenSumsAvx512
#pragma GCC pop_options
#endif

// The version for this processor, chosen once.
struct TEigenSums {
  decltype(&EigenSumsPlain::AddRowsTimes) AddRowsTimes = &EigenSumsPlain::AddRowsTimes;
  decltype(&EigenSumsPlain::SymmetricRow) SymmetricRow = &EigenSumsPlain::SymmetricRow;
  decltype(&EigenSumsPlain::SymmetricRows4) SymmetricRows4 = &EigenSumsPlain::SymmetricRows4;
  decltype(&EigenSumsPlain::UpdateRowsAndAdd) UpdateRowsAndAdd = &EigenSumsPlain::UpdateRowsAndAdd;
  decltype(&EigenSumsPlain::RotateRows) RotateRows = &EigenSumsPlain::RotateRows;
};
const TEigenSums& EigenSums() {
  static const TEigenSums Chosen = [] {
    TEigenSums K;
#ifdef EIGEN_FMA_VERSIONS
    if (__builtin_cpu_supports("fma")) {
      if (__builtin_cpu_supports("avx512f")) {
        K.AddRowsTimes = &EigenSumsAvx512::AddRowsTimes;
        K.SymmetricRow = &EigenSumsAvx512::SymmetricRow;
        K.SymmetricRows4 = &EigenSumsAvx512::SymmetricRows4;
        K.UpdateRowsAndAdd = &EigenSumsAvx512::UpdateRowsAndAdd;
        K.RotateRows = &EigenSumsAvx512::RotateRows;
      } else if (__builtin_cpu_supports("avx2")) {
        K.AddRowsTimes = &EigenSumsAvx2::AddRowsTimes;
        K.SymmetricRow = &EigenSumsAvx2::SymmetricRow;
        K.SymmetricRows4 = &EigenSumsAvx2::SymmetricRows4;
        K.UpdateRowsAndAdd = &EigenSumsAvx2::UpdateRowsAndAdd;
        K.RotateRows = &EigenSumsAvx2::RotateRows;
      }
    }
#endif
    return K;
  }();
  return Chosen;
}

// Acc[j] = sum over k = 1..l of S(j, k) a(i, k), j = 1..l, where S is the symmetric matrix held
// in the lower triangle of a (S(j, k) is a(j, k) for k <= j, a(k, j) for k > j). Each row of the
// triangle is read once: its part left of the diagonal (with the diagonal) is row j's sum, and
// the same elements are column j's contributions to the sums of the rows before it.
void SymmetricTimesRow(const TqxDenseWork& a, int i, int l, std::vector<double>& Hi, std::vector<double>& Lo,
                       std::vector<double>& Xh, std::vector<double>& Xl, Work& Acc) {
  const TEigenSums& K = EigenSums();
  const double* x = a.Row(i);
  EigenSplitRow(x, Xh.data(), Xl.data(), l);
  std::fill(Hi.begin(), Hi.begin() + l, 0.0);
  std::fill(Lo.begin(), Lo.begin() + l, 0.0);
  // Rows k..k+3 at once, the last rows one at a time.
  int k = 1;
  for (; k + 3 <= l; k += 4) {
    const double* R[4] = {a.Row(k), a.Row(k + 1), a.Row(k + 2), a.Row(k + 3)};
    K.SymmetricRows4(R, x, Xh.data(), Xl.data(), Hi.data(), Lo.data(), k - 1);
  }
  for (; k <= l; ++k) {
    const std::size_t Diag = static_cast<std::size_t>(k - 1);
    const double* r = a.Row(k);
    double s = 0.0, c = 0.0;
    K.SymmetricRow(r, x, Xh.data(), Xl.data(), x[Diag], Xh[Diag], Xl[Diag], Hi.data(), Lo.data(), k - 1, s, c);
    const double P = r[Diag] * x[Diag];
    double E;
    EigenSumsPlain::ProductError(E, r[Diag], x[Diag], Xh[Diag], Xl[Diag], P);
    EigenSumsPlain::Accumulate(s, c, P, E);
    EigenSumsPlain::Accumulate(Hi[Diag], Lo[Diag], s, c);
  }
  for (int j = 1; j <= l; ++j)
    Acc[static_cast<std::size_t>(j)] = Hi[static_cast<std::size_t>(j - 1)] + Lo[static_cast<std::size_t>(j - 1)];
}

// Acc[j] = sum over k = 1..l of a(i, k) a(k, j), j = 1..l: the rows k added in turn, four at a
// time.
void RowTimesMatrix(const TqxDenseWork& a, int i, int l, std::vector<double>& Hi, std::vector<double>& Lo,
                    std::vector<double>& Xh, std::vector<double>& Xl, Work& Acc) {
  const TEigenSums& K = EigenSums();
  const double* x = a.Row(i);
  EigenSplitRow(x, Xh.data(), Xl.data(), l);
  std::fill(Hi.begin(), Hi.begin() + l, 0.0);
  std::fill(Lo.begin(), Lo.begin() + l, 0.0);
  for (int k = 1; k <= l; k += 4) {
    const int Rows = std::min(4, l - k + 1);
    const double* R[4] = {};
    for (int t = 0; t < Rows; ++t) R[t] = a.Row(k + t);
    K.AddRowsTimes(Hi.data(), Lo.data(), R, x + (k - 1), Xh.data() + (k - 1), Xl.data() + (k - 1), Rows, l);
  }
  for (int j = 1; j <= l; ++j)
    Acc[static_cast<std::size_t>(j)] = Hi[static_cast<std::size_t>(j - 1)] + Lo[static_cast<std::size_t>(j - 1)];
}

void TredAccumulate(TqxDenseWork& a, Work& d, std::vector<double>& Hi, std::vector<double>& Lo, std::vector<double>& Xh,
                    std::vector<double>& Xl, Work& Gd);

// Householder reduction of the symmetric matrix held in the lower triangle of a.
void Tred(TqxDenseWork& a, Work& d, Work& e, bool WantVectors) {
  const int n = a.NCols();
  // A matrix whose largest element is outside [2^-400, 2^900] is brought near 1 by a power of
  // two (exact), for the splitting of the double-double sums; d and e are scaled back at the
  // end. In between every result is the unscaled one times that power, bit for bit.
  double Big = 0.0;
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= i; ++k) Big = std::fmax(Big, std::fabs(a(i, k)));
  const int Shift =
      std::isfinite(Big) && (Big > 0x1p+900 || (Big > 0.0 && Big < 0x1p-400)) ? -std::ilogb(Big) : 0;
  if (Shift != 0)
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= i; ++k) a(i, k) = std::ldexp(a(i, k), Shift);
  Work Acc(static_cast<std::size_t>(n) + 1);   // sums gathered row by row
  std::vector<double> Hi(static_cast<std::size_t>(n)), Lo(Hi), Xh(Hi), Xl(Hi);
  Work Gd(static_cast<std::size_t>(n) + 1);
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    double h = 0.0;
    if (l > 1) {
      long double Sc = 0.0L;
      for (int k = 1; k <= l; ++k) Sc += std::fabs(a(i, k));
      const double Scale = static_cast<double>(Sc);
      if (Scale == 0.0) {
        e[static_cast<std::size_t>(i)] = a(i, l);
      } else {
        long double H = 0.0L;
        for (int k = 1; k <= l; ++k) {
          a(i, k) /= Scale;
          H += static_cast<long double>(a(i, k)) * a(i, k);
        }
        h = static_cast<double>(H);
        double f = a(i, l);
        double g = -TransferSign(std::sqrt(h), f);
        e[static_cast<std::size_t>(i)] = Scale * g;
        h -= f * g;
        a(i, l) = f - g;
        SymmetricTimesRow(a, i, l, Hi, Lo, Xh, Xl, Acc);
        long double F = 0.0L;
        for (int j = 1; j <= l; ++j) {
          if (WantVectors) a(j, i) = a(i, j) / h;
          g = Acc[static_cast<std::size_t>(j)];
          e[static_cast<std::size_t>(j)] = g / h;
          F += static_cast<long double>(e[static_cast<std::size_t>(j)]) * a(i, j);
        }
        f = static_cast<double>(F);
        const double hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a(i, j);
          g = e[static_cast<std::size_t>(j)] - hh * f;
          e[static_cast<std::size_t>(j)] = g;
          TredRankTwo(a.Row(j), e.data() + 1, a.Row(i), f, g, j);
        }
      }
    } else {
      e[static_cast<std::size_t>(i)] = a(i, l);
    }
    d[static_cast<std::size_t>(i)] = h;
  }
  if (n >= 1) {
    e[1] = 0.0;
    if (WantVectors) d[1] = 0.0;
  }
  if (!WantVectors) {
    for (int i = 1; i <= n; ++i) d[static_cast<std::size_t>(i)] = a(i, i);
  } else {
    TredAccumulate(a, d, Hi, Lo, Xh, Xl, Gd);
  }
  if (Shift != 0) {
    for (int i = 1; i <= n; ++i) {
      d[static_cast<std::size_t>(i)] = std::ldexp(d[static_cast<std::size_t>(i)], -Shift);
      e[static_cast<std::size_t>(i)] = std::ldexp(e[static_cast<std::size_t>(i)], -Shift);
    }
    // What the reduction leaves in a without vectors: the diagonal and a(2, 1) keep the
    // matrix's scale, the other rows hold the reflections, which have none.
    if (!WantVectors) {
      for (int i = 1; i <= n; ++i) a(i, i) = std::ldexp(a(i, i), -Shift);
      if (n >= 2) a(2, 1) = std::ldexp(a(2, 1), -Shift);
    }
  }
}

// The product of the reflections of Tred, over a (the reflections are read from row i and column
// i, d[i] != 0 where a reflection was made); the diagonal of the tridiagonal form goes to d.
void TredAccumulate(TqxDenseWork& a, Work& d, std::vector<double>& Hi, std::vector<double>& Lo, std::vector<double>& Xh,
                    std::vector<double>& Xl, Work& Gd) {
  const TEigenSums& K = EigenSums();
  const int n = a.NCols();
  Work Next(Gd.size());
  bool Ready = false;   // Gd holds step i's sums, taken while step i - 1 updated the rows
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    const std::size_t L = static_cast<std::size_t>(l);
    if (d[static_cast<std::size_t>(i)] != 0.0) {
      // g(j) = sum over k of a(i, k) a(k, j), then a(k, j) -= g(j) a(k, i) for every k, j < i.
      // No update reaches row i, column i or another column's sum, so all the sums are taken
      // first, streaming the rows, and the updates follow row by row.
      if (!Ready) RowTimesMatrix(a, i, l, Hi, Lo, Xh, Xl, Gd);
      Ready = i < n && d[static_cast<std::size_t>(i + 1)] != 0.0;
      if (Ready) {
        // Step i + 1's sums over the rows just updated: row i + 1 is final, and after this step
        // column i is 0 above row i and row i is the unit vector e(i), so the sum of column i
        // is a(i + 1, i) and the other columns take only the rows before i.
        const double* u = a.Row(i + 1);
        EigenSplitRow(u, Xh.data(), Xl.data(), l);
        std::fill(Hi.begin(), Hi.begin() + l, 0.0);
        std::fill(Lo.begin(), Lo.begin() + l, 0.0);
        for (int k = 1; k <= l; k += 4) {
          const int Rows = std::min(4, l - k + 1);
          double* R[4] = {};
          double f[4] = {};
          for (int t = 0; t < Rows; ++t) {
            R[t] = a.Row(k + t);
            f[t] = R[t][L];
          }
          const std::size_t k0 = static_cast<std::size_t>(k - 1);
          K.UpdateRowsAndAdd(R, Gd.data() + 1, f, u + k0, Xh.data() + k0, Xl.data() + k0, Hi.data(), Lo.data(), Rows,
                             l);
        }
        for (std::size_t j = 1; j <= L; ++j) Next[j] = Hi[j - 1] + Lo[j - 1];
        Next[L + 1] = u[L];
        std::swap(Gd, Next);
      } else {
        for (int k = 1; k <= l; ++k) {
          double* ak = a.Row(k);
          const double x = ak[i - 1];
          TredSubScaled(ak, Gd.data() + 1, x, l);
        }
      }
    } else {
      Ready = false;
    }
    d[static_cast<std::size_t>(i)] = a(i, i);
    a(i, i) = 1.0;
    for (int j = 1; j <= l; ++j) a(j, i) = a(i, j) = 0.0;
  }
}

// Rotations waiting to be applied to the transposed vectors.
class TEigenRotations {
public:
  explicit TEigenRotations(TqxDenseWork* zt) : FZt(zt) {}
  void Add(int i, double c, double s) {   // rows i and i + 1, 1-based
    FRow.push_back(i - 1);
    FC.push_back(c);
    FS.push_back(s);
    if (FRow.size() >= Batch) Flush();
  }
  void Flush() {
    if (!FRow.empty() && FZt->NCols() > 0)
      EigenSums().RotateRows(FZt->Row(1), static_cast<std::size_t>(FZt->NCols()), FZt->NCols(), FRow.data(), FC.data(),
                             FS.data(), static_cast<int>(FRow.size()));
    FRow.clear();
    FC.clear();
    FS.clear();
  }

private:
  static constexpr std::size_t Batch = 2048;   // the angles of a batch stay in the first-level cache
  TqxDenseWork* FZt;
  std::vector<int> FRow;
  std::vector<double> FC, FS;
};

// QL with implicit shifts on the tridiagonal d, e; the rotations go to the columns of z when its
// transpose zt is given (the rotations then run along rows). Returns 0 or 1101.
std::int16_t TriQL(Work& d, Work& e, TqxDenseWork* zt) {
  const int n = static_cast<int>(d.size()) - 1;
  for (int i = 2; i <= n; ++i) e[static_cast<std::size_t>(i - 1)] = e[static_cast<std::size_t>(i)];
  if (n >= 1) e[static_cast<std::size_t>(n)] = 0.0;
  auto D = [&d](int i) -> double& { return d[static_cast<std::size_t>(i)]; };
  auto E = [&e](int i) -> double& { return e[static_cast<std::size_t>(i)]; };
  TEigenRotations Rot(zt);
  for (int l = 1; l <= n; ++l) {
    int Iter = 0;
    int m;
    do {
      for (m = l; m <= n - 1; ++m) {
        const double dd = std::fabs(D(m)) + std::fabs(D(m + 1));
        if (Negligible(E(m), dd)) break;
      }
      if (m != l) {
        if (Iter == MaxIterations) {
          if (zt) Rot.Flush();
          return ErrQLNoConvergence;
        }
        ++Iter;
        double g = (D(l + 1) - D(l)) / (2.0 * E(l));
        double r = std::sqrt(g * g + 1.0);
        g = D(m) - D(l) + E(l) / (g + TransferSign(r, g));
        double s = 1.0, c = 1.0, p = 0.0;
        for (int i = m - 1; i >= l; --i) {
          double f = s * E(i);
          const double b = c * E(i);
          if (std::fabs(f) >= std::fabs(g)) {
            c = g / f;
            r = std::sqrt(c * c + 1.0);
            E(i + 1) = f * r;
            s = 1.0 / r;
            c *= s;
          } else {
            s = f / g;
            r = std::sqrt(s * s + 1.0);
            E(i + 1) = g * r;
            c = 1.0 / r;
            s *= c;
          }
          g = D(i + 1) - p;
          r = (D(i) - g) * s + 2.0 * c * b;
          p = s * r;
          D(i + 1) = g + p;
          g = c * r - b;
          if (zt) Rot.Add(i, c, s);
        }
        D(l) -= p;
        E(l) = g;
        E(m) = 0.0;
      }
    } while (m != l);
  }
  if (zt) Rot.Flush();
  return 0;
}

TqxDenseWork Transposed(const TqxDenseWork& A) {
  TqxDenseWork T(A.NCols(), A.NRows());
  for (int i = 1; i <= A.NRows(); ++i) {
    const double* r = A.Row(i);
    for (int j = 1; j <= A.NCols(); ++j) T(j, i) = r[j - 1];
  }
  return T;
}

void RotateCols(TqxDenseWork& A, int j, int i, double c, double s) {
  for (int r = 1; r <= A.NRows(); ++r) {
    const double x = A(r, j), z = A(r, i);
    A(r, j) = x * c + z * s;
    A(r, i) = z * c - x * s;
  }
}

// Golub-Reinsch: a (m x n) becomes U, w (1..n) the singular values, v (n x n) V. Returns 0 or 502.
std::int16_t SVDCore(TqxDenseWork& a, Work& w, TqxDenseWork& v) {
  const int m = a.NRows(), n = a.NCols();
  Work rv1(static_cast<std::size_t>(n) + 1, 0.0);
  auto W = [&w](int i) -> double& { return w[static_cast<std::size_t>(i)]; };
  auto RV = [&rv1](int i) -> double& { return rv1[static_cast<std::size_t>(i)]; };
  double g = 0.0, Scale = 0.0, ANorm = 0.0;
  int l = 1;
  // Householder reduction to bidiagonal form.
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    RV(i) = Scale * g;
    g = 0.0;
    Scale = 0.0;
    if (i <= m) {
      long double Sc = 0.0L;
      for (int k = i; k <= m; ++k) Sc += std::fabs(a(k, i));
      Scale = static_cast<double>(Sc);
      if (Scale != 0.0) {
        long double S = 0.0L;
        for (int k = i; k <= m; ++k) {
          a(k, i) /= Scale;
          S += static_cast<long double>(a(k, i)) * a(k, i);
        }
        const double s = static_cast<double>(S);
        const double f = a(i, i);
        g = -TransferSign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          long double Sum = 0.0L;
          for (int k = i; k <= m; ++k) Sum += static_cast<long double>(a(k, i)) * a(k, j);
          const double ff = static_cast<double>(Sum) / h;
          for (int k = i; k <= m; ++k) a(k, j) += ff * a(k, i);
        }
        for (int k = i; k <= m; ++k) a(k, i) *= Scale;
      }
    }
    W(i) = Scale * g;
    g = 0.0;
    Scale = 0.0;
    if (i <= m && i != n) {
      long double Sc = 0.0L;
      for (int k = l; k <= n; ++k) Sc += std::fabs(a(i, k));
      Scale = static_cast<double>(Sc);
      if (Scale != 0.0) {
        long double S = 0.0L;
        for (int k = l; k <= n; ++k) {
          a(i, k) /= Scale;
          S += static_cast<long double>(a(i, k)) * a(i, k);
        }
        const double s = static_cast<double>(S);
        const double f = a(i, l);
        g = -TransferSign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        for (int k = l; k <= n; ++k) RV(k) = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          long double Sum = 0.0L;
          for (int k = l; k <= n; ++k) Sum += static_cast<long double>(a(j, k)) * a(i, k);
          const double ss = static_cast<double>(Sum);
          for (int k = l; k <= n; ++k) a(j, k) += ss * RV(k);
        }
        for (int k = l; k <= n; ++k) a(i, k) *= Scale;
      }
    }
    ANorm = std::fmax(ANorm, std::fabs(W(i)) + std::fabs(RV(i)));
  }
  // Accumulation of the right-hand transformations.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (g != 0.0) {
        // Double division avoids a possible underflow.
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          long double Sum = 0.0L;
          for (int k = l; k <= n; ++k) Sum += static_cast<long double>(a(i, k)) * v(k, j);
          const double s = static_cast<double>(Sum);
          for (int k = l; k <= n; ++k) v(k, j) += s * v(k, i);
        }
      }
      for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0.0;
    }
    v(i, i) = 1.0;
    g = RV(i);
    l = i;
  }
  // Accumulation of the left-hand transformations.
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = W(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        long double Sum = 0.0L;
        for (int k = l; k <= m; ++k) Sum += static_cast<long double>(a(k, i)) * a(k, j);
        const double f = (static_cast<double>(Sum) / a(i, i)) * g;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j <= m; ++j) a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }
  // Diagonalisation of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    for (int Its = 1; Its <= MaxIterations; ++Its) {
      bool Cancel = true;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        // rv1(1) is always 0, so W(0) is never read.
        if (Negligible(RV(l), ANorm)) {
          Cancel = false;
          break;
        }
        if (Negligible(W(nm), ANorm)) break;
      }
      if (Cancel) {
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; ++i) {
          const double f = s * RV(i);
          RV(i) = c * RV(i);
          if (Negligible(f, ANorm)) break;
          g = W(i);
          const double h = Pythag(f, g);
          W(i) = h;
          c = g / h;
          s = -f / h;
          RotateCols(a, nm, i, c, s);
        }
      }
      double z = W(k);
      if (l == k) {
        if (z < 0.0) {
          W(k) = -z;
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      if (Its == MaxIterations) return ErrSVDNoConvergence;
      double x = W(l);
      nm = k - 1;
      double y = W(nm);
      g = RV(nm);
      double h = RV(k);
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Pythag(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + TransferSign(g, f))) - h)) / x;
      double c = 1.0, s = 1.0;
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = RV(i);
        y = W(i);
        h = s * g;
        g = c * g;
        z = Pythag(f, h);
        RV(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        RotateCols(v, j, i, c, s);
        z = Pythag(f, h);
        W(j) = z;
        if (z != 0.0) {   // a zero z keeps the previous rotation
          c = f / z;
          s = h / z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        RotateCols(a, j, i, c, s);
      }
      RV(l) = 0.0;
      RV(k) = f;
      W(k) = x;
    }
  }
  return 0;
}

// The rows of a general matrix, read from their storage, as a dense work copy.
TqxDenseWork EigenDenseCopy(const TqxGeneral& M) {
  const int m = M.GetNRows(), n = M.GetNCols();
  TqxDenseWork A(m, n);
  for (int i = 1; i <= m; ++i) {
    if (M.RowLength(i) < n) throw ERangeError();
    std::memcpy(A.Row(i), M.RowNumbers(i), sizeof(double) * static_cast<std::size_t>(n));
  }
  return A;
}

// The transpose of the square A, its rows padded with zeros to a whole number of vector lanes
// (the rotations keep the padding 0). Taken in tiles, so that reads and writes stay in cache.
TqxDenseWork EigenPaddedTranspose(const TqxDenseWork& A) {
  const int n = A.NRows();
  constexpr int Tile = 16;
  TqxDenseWork T(n, (n + 7) / 8 * 8);
  for (int i0 = 1; i0 <= n; i0 += Tile)
    for (int j0 = 1; j0 <= n; j0 += Tile)
      for (int i = i0; i <= std::min(n, i0 + Tile - 1); ++i)
        for (int j = j0; j <= std::min(n, j0 + Tile - 1); ++j) T(j, i) = A(i, j);
  return T;
}

// Column k of M := row Order[k - 1] of Zt (the vectors held as rows), k = 1..n. A plain general
// matrix is written row by row (what its Set does, without the lookup of the row per element);
// a derived kind through its own Set.
void EigenStoreVectors(const TqxDenseWork& Zt, const std::vector<int>& Order, TqxGeneral& M) {
  const int n = Zt.NRows();
  const bool Plain = typeid(M) == typeid(TqxGeneral);
  for (int i = 1; i <= n; ++i) {
    if (Plain && M.RowLength(i) < n) throw ERangeError();
    double* Row = Plain ? M.RowNumbers(i) : nullptr;
    for (int k = 1; k <= n; ++k) {
      const double v = Zt(Order[static_cast<std::size_t>(k - 1)], i);
      if (Row)
        Row[k - 1] = v;
      else
        M.Set(i, k, v);
    }
  }
  if (Plain && n > 0) M.SetModified(true);
}

// Column k of A := old column Index(k).
void PermuteDenseCols(TqxDenseWork& A, const TqxLIVec& Index) {
  const TqxDenseWork Old(A);
  for (int k = 1; k <= A.NCols(); ++k)
    for (int i = 1; i <= A.NRows(); ++i) A(i, k) = Old(i, Index.GetInt(k));
}

std::unique_ptr<TqxDFVec> ToVec(const Work& x) {
  const int n = static_cast<int>(x.size()) - 1;
  auto V = TqxDFVec::Create(n);
  for (int i = 1; i <= n; ++i) V->Set(i, x[static_cast<std::size_t>(i)]);
  return V;
}

void CheckSquareVectors(const TqxGeneral& A, const TqxDFVec& d, const TqxDFVec& e) {
  const int n = A.GetNCols();
  if (A.GetNRows() != n || d.GetLen() != n || e.GetLen() != n)
    throw ERangeError("Dimensões incompatíveis na tridiagonalização");
}

}  // namespace

double Pythag(double a, double b) {
  const double AbsA = std::fabs(a), AbsB = std::fabs(b);
  if (AbsB > AbsA) {
    const double r = a / b;
    return AbsB * std::sqrt(1.0 + r * r);
  }
  if (a != 0.0) {
    const double r = b / a;
    return AbsA * std::sqrt(1.0 + r * r);
  }
  return 0.0;
}

// ---- Eigen systems -----------------------------------------------------------------------------

void TqxGeneral::Tridiagonalize(TqxDFVec& d, TqxDFVec& e, bool WantVectors) {
  CheckSquareVectors(*this, d, e);
  const int n = GetNCols();
  TqxDenseWork A(*this);
  Work D(static_cast<std::size_t>(n) + 1, 0.0), E(D);
  Tred(A, D, E, WantVectors);
  CheckFinite(A);
  A.StoreTo(*this);
  for (int i = 1; i <= n; ++i) {
    d.Set(i, D[static_cast<std::size_t>(i)]);
    e.Set(i, E[static_cast<std::size_t>(i)]);
  }
}

void TqxGeneral::TriDiagQL(TqxDFVec& d, TqxDFVec& e, std::int16_t& ErrCode, bool WantVectors) {
  CheckSquareVectors(*this, d, e);
  const int n = GetNCols();
  Work D(static_cast<std::size_t>(n) + 1, 0.0), E(D);
  for (int i = 1; i <= n; ++i) {
    D[static_cast<std::size_t>(i)] = d.Get(i);
    E[static_cast<std::size_t>(i)] = e.Get(i);
  }
  TqxDenseWork Zt = WantVectors ? Transposed(TqxDenseWork(*this)) : TqxDenseWork(0, 0);
  ErrCode = TriQL(D, E, WantVectors ? &Zt : nullptr);
  const TqxDenseWork Z = Transposed(Zt);
  CheckFinite(D);
  CheckFinite(E);
  CheckFinite(Z);
  if (WantVectors) Z.StoreTo(*this);
  for (int i = 1; i <= n; ++i) {
    d.Set(i, D[static_cast<std::size_t>(i)]);
    e.Set(i, E[static_cast<std::size_t>(i)]);
  }
}

void TqxGeneral::Eigen(std::unique_ptr<TqxDiagonal>& Values, bool WantVectors, int& Rank, bool Sort, double Tol,
                       std::int16_t& ErrCode) {
  Values.reset();
  ErrCode = 0;
  Rank = 0;
  const int n = GetNCols();
  if (GetNRows() != n) {
    ErrCode = EigenImproperDims;
    return;
  }
  TqxDenseWork A = EigenDenseCopy(*this);
  Work D(static_cast<std::size_t>(n) + 1, 0.0), E(D);
  Tred(A, D, E, WantVectors);
  TqxDenseWork Zt(0, 0);   // the vectors as rows, for the rotations
  if (WantVectors) {
    Zt = EigenPaddedTranspose(A);
    ErrCode = TriQL(D, E, &Zt);
    CheckFinite(Zt);
  } else {
    ErrCode = TriQL(D, E, nullptr);
    CheckFinite(A);
  }
  CheckFinite(D);
  std::vector<int> Order(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) Order[static_cast<std::size_t>(k - 1)] = k;
  if (ErrCode != 0) {
    if (WantVectors) EigenStoreVectors(Zt, Order, *this);   // left partly transformed, as the iteration stopped
    return;
  }
  std::unique_ptr<TqxDFVec> d = ToVec(D);
  if (Sort) {
    std::unique_ptr<TqxLIVec> Index = d->QuickSortIndex(false);
    for (int k = 1; k <= n; ++k) Order[static_cast<std::size_t>(k - 1)] = Index->GetInt(k);
  }
  Rank = n;
  for (int i = 1; i <= n; ++i)
    if (std::fabs(d->Get(i)) < Tol) --Rank;
  // Without vectors the matrix keeps its values: the reduction's leftovers mean nothing.
  if (WantVectors) EigenStoreVectors(Zt, Order, *this);
  Values = MakeDiagonal(std::move(d));
}

// ---- Singular value decomposition ----------------------------------------------------------------

void SVDecompose(TqxGeneral& A, std::unique_ptr<TqxDiagonal>& W, std::unique_ptr<TqxGeneral>& V, int& Rank,
                 std::int16_t& ErrCode, double Tol) {
  const int n = A.GetNCols();
  if (n > SVDMaxCols)
    throw ERangeError("SVDecompose: a matriz tem mais de " + std::to_string(SVDMaxCols) + " colunas");
  W.reset();
  Rank = 0;
  ErrCode = 0;
  TqxDenseWork a(A), v(n, n);
  Work w(static_cast<std::size_t>(n) + 1, 0.0);
  ErrCode = SVDCore(a, w, v);
  CheckFinite(a);
  CheckFinite(v);
  CheckFinite(w);
  V = std::make_unique<TqxGeneral>(n, n);
  if (ErrCode != 0) {
    v.StoreTo(*V);
    a.StoreTo(A);
    return;
  }
  std::unique_ptr<TqxDFVec> Values = ToVec(w);
  std::unique_ptr<TqxLIVec> Index = Values->QuickSortIndex(false);
  PermuteDenseCols(v, *Index);
  PermuteDenseCols(a, *Index);
  v.StoreTo(*V);
  a.StoreTo(A);
  // Values below Tol times the largest do not count; neither does an exact 0, so that a zero
  // matrix has rank 0 and nothing divides by it.
  Rank = n;
  while (Rank > 0) {
    const double x = Values->Get(Rank);
    if (x > 0.0 && !(x < Values->Get(1) * Tol)) break;
    --Rank;
  }
  W = MakeDiagonal(std::move(Values));
}

std::unique_ptr<TqxGeneral> TqxMatrix::PseudoInverse() const {
  const int m = GetNRows(), n = GetNCols();
  auto U = std::make_unique<TqxGeneral>(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) U->Set(i, j, Get(i, j));
  std::unique_ptr<TqxDiagonal> W;
  std::unique_ptr<TqxGeneral> V;
  int Rank = 0;
  std::int16_t Err = 0;
  // 1E-8 of the largest singular value: smaller ones are rounding noise of a rank deficiency.
  SVDecompose(*U, W, V, Rank, Err, 1E-8);
  if (Err != 0) return nullptr;
  auto X = std::make_unique<TqxGeneral>(n, m);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) {
      long double Sum = 0.0L;
      for (int k = 1; k <= Rank; ++k)
        Sum += static_cast<long double>(V->Get(i, k)) * U->Get(j, k) / W->Get(k, k);
      X->Set(i, j, static_cast<double>(Sum));
    }
  return X;
}

void SVDLeastSquares(TqxGeneral& A, TqxMatrix& B, std::int16_t& ErrCode) {
  ErrCode = 0;
  const int m = A.GetNRows(), n = A.GetNCols();
  // The solution has n rows: B must have room for them and must hold any value.
  if (B.GetNRows() != m || m < n || DispatchKind(B) != mkGeneral) {
    ErrCode = EigenImproperDims;
    return;
  }
  std::unique_ptr<TqxDiagonal> D;
  std::unique_ptr<TqxGeneral> V;
  int r = 0;
  SVDecompose(A, D, V, r, ErrCode, 1E-8);
  if (ErrCode != 0) return;
  const TqxDenseWork U(A), Vd(*V);
  std::vector<double> t(static_cast<std::size_t>(r) + 1, 0.0);
  for (int c = 1; c <= B.GetNCols(); ++c) {
    for (int j = 1; j <= r; ++j) {
      long double Sum = 0.0L;
      for (int s = 1; s <= m; ++s) Sum += static_cast<long double>(U(s, j)) * B.Get(s, c);
      t[static_cast<std::size_t>(j)] = static_cast<double>(Sum) / D->Get(j, j);
    }
    for (int s = 1; s <= n; ++s) {
      long double Sum = 0.0L;
      for (int j = 1; j <= r; ++j) Sum += static_cast<long double>(Vd(s, j)) * t[static_cast<std::size_t>(j)];
      B.Set(s, c, static_cast<double>(Sum));
    }
  }
}

#undef EIGEN_LANES  // the batch of files compiled with this one does not see them
#undef EIGEN_FMA_VERSIONS
