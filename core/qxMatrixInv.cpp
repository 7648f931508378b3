// Inversion by Gauss-Jordan elimination, Crout LU decomposition and solving, and the sweep
// operator of the general kind. The algorithms work on a dense copy (qxDenseWork.h) that holds
// each element as a Double between steps, and write it back. The LU factors and the solve sum
// their products in double-double (as the dense product does) where the values allow it, else
// in long double, as the inversion does.
#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "qxDenseProduct.h"
#include "qxDenseWork.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMatrixProd.h"

namespace {

constexpr std::int16_t ErrImproperDims = 501;
constexpr std::int16_t ErrSingularInv = 1103;

// A result beyond the Double range: the arithmetic fault the original raised at that point.
void CheckInverseFinite(const TqxDenseWork& A) {
  for (int i = 1; i <= A.NRows(); ++i)
    for (int j = 1; j <= A.NCols(); ++j)
      if (!std::isfinite(A(i, j))) throw EMathError();
}

// The largest |Row[k]| + Add[k], k = 0..n-1, NaNs left out; -1 when there is none. With X
// given, Row[k] -= X[k] * f first, in the same pass.
double MaskedRowMax(double* __restrict Row, const double* __restrict X, double f, const double* Add, int n) {
  using TBits = long long __attribute__((vector_size(16)));
  const TBits Magnitude = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
  const TqxDenseLanes F = {f, f};
  TqxDenseLanes M0 = {-1.0, -1.0}, M1 = M0;  // two maxima: the comparisons overlap
  auto Candidate = [&](int k) {
    TqxDenseLanes y = DenseLoad(Row + k);
    if (X) {
      y = y - DenseLoad(X + k) * F;
      DenseStore(Row + k, y);
    }
    return reinterpret_cast<TqxDenseLanes>(reinterpret_cast<TBits>(y) & Magnitude) + DenseLoad(Add + k);
  };
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const TqxDenseLanes v0 = Candidate(k), v1 = Candidate(k + 2);
    M0 = v0 > M0 ? v0 : M0;
    M1 = v1 > M1 ? v1 : M1;
  }
  for (; k + 2 <= n; k += 2) {
    const TqxDenseLanes v0 = Candidate(k);
    M0 = v0 > M0 ? v0 : M0;
  }
  M0 = M1 > M0 ? M1 : M0;  // no lane is NaN
  double Big = M0[0] > M0[1] ? M0[0] : M0[1];
  for (; k < n; ++k) {
    if (X) Row[k] -= X[k] * f;
    const double v = std::fabs(Row[k]) + Add[k];
    if (v > Big) Big = v;
  }
  return Big;
}

// Gauss-Jordan with full pivoting; returns 0 or 1103. On a zero pivot it stops at once and
// leaves A partly transformed.
std::int16_t GaussJordan(TqxDenseWork& A, double Tol) {
  const int n = A.NCols();
  std::int16_t Err = 0;
  std::vector<int> PivCount(static_cast<std::size_t>(n) + 1, 0), RowOf(PivCount), ColOf(PivCount);
  // Add[k] is 0 for a column not yet pivoted and -infinity for one that is: |A(j, k)| + Add[k]
  // leaves only the candidates' magnitudes in the row maxima.
  std::vector<double> Add(static_cast<std::size_t>(n), 0.0), RowMax(static_cast<std::size_t>(n) + 1, -1.0);
  for (int Step = 1; Step <= n; ++Step) {
    // The pivot is the largest |A(j, k)| over rows and columns not yet pivoted, the last of equal
    // candidates in row order winning (the pivot order fixes the rounding); NaNs are never
    // candidates. A column pivoted twice means no sound pivot was left.
    bool RowLeft = false, Twice = false;
    for (int k = 1; k <= n; ++k) {
      RowLeft = RowLeft || PivCount[static_cast<std::size_t>(k)] != 1;
      Twice = Twice || PivCount[static_cast<std::size_t>(k)] > 1;
    }
    if (RowLeft && Twice) return ErrSingularInv;
    double Big = 0.0;
    int r = 1, c = 1;
    bool Found = false;
    for (int j = 1; j <= n; ++j) {
      if (PivCount[static_cast<std::size_t>(j)] == 1) continue;
      // The maxima of the rows left were taken as the previous step updated them.
      if (Step == 1) RowMax[static_cast<std::size_t>(j)] = MaskedRowMax(A.Row(j), nullptr, 0.0, Add.data(), n);
      const double RowBig = RowMax[static_cast<std::size_t>(j)];
      if (RowBig >= Big) {
        Big = RowBig;
        r = j;
        Found = true;
      }
    }
    if (Found) {
      const double* Row = A.Row(r);
      for (c = n; c > 1; --c)
        if (PivCount[static_cast<std::size_t>(c)] == 0 && std::fabs(Row[c - 1]) == Big) break;
    }
    Add[static_cast<std::size_t>(c - 1)] = -HUGE_VAL;
    ++PivCount[static_cast<std::size_t>(c)];
    if (r != c) A.SwapRows(r, c);
    RowOf[static_cast<std::size_t>(Step)] = r;
    ColOf[static_cast<std::size_t>(Step)] = c;
    const double Pivot = A(c, c);
    if (std::fabs(Pivot) < Tol) Err = ErrSingularInv;
    if (Pivot == 0.0) return ErrSingularInv;
    const double PivInv = 1.0 / Pivot;
    A(c, c) = 1.0;
    DenseScale(A.Row(c), PivInv, n);
    for (int m = 1; m <= n; ++m) {
      if (m == c) continue;
      const double f = A(m, c);
      A(m, c) = 0.0;
      if (PivCount[static_cast<std::size_t>(m)] == 1)
        DenseSubScaled(A.Row(m), A.Row(c), f, n);
      else
        RowMax[static_cast<std::size_t>(m)] = MaskedRowMax(A.Row(m), A.Row(c), f, Add.data(), n);
    }
  }
  for (int l = n; l >= 1; --l)
    if (RowOf[static_cast<std::size_t>(l)] != ColOf[static_cast<std::size_t>(l)])
      A.SwapCols(RowOf[static_cast<std::size_t>(l)], ColOf[static_cast<std::size_t>(l)]);
  return Err;
}

// The partial sums of DenseSumProducts(a, b, L), taken over k in [k0, k1) only: S holds its
// four sums, and each product joins the sum, in the order, that the whole call gives it (those
// of the last L % 4 positions join S[0]). Sums split at any k thus give the same bits as one call.
void CroutAccumulate(long double* S, const double* a, const double* b, int k0, int k1, int L) noexcept {
  const int Main = L - L % 4;
  const int e = std::min(k1, Main);
  int k = k0;
  for (; k < e && (k & 3) != 0; ++k) S[k & 3] += static_cast<long double>(a[k]) * b[k];
  long double S0 = S[0], S1 = S[1], S2 = S[2], S3 = S[3];
  for (; k + 4 <= e; k += 4) {
    S0 += static_cast<long double>(a[k]) * b[k];
    S1 += static_cast<long double>(a[k + 1]) * b[k + 1];
    S2 += static_cast<long double>(a[k + 2]) * b[k + 2];
    S3 += static_cast<long double>(a[k + 3]) * b[k + 3];
  }
  for (; k < e; ++k) {
    const long double p = static_cast<long double>(a[k]) * b[k];
    if ((k & 3) == 0) S0 += p;
    else if ((k & 3) == 1) S1 += p;
    else if ((k & 3) == 2) S2 += p;
    else S3 += p;
  }
  for (k = std::max(k, Main); k < k1; ++k) S0 += static_cast<long double>(a[k]) * b[k];
  S[0] = S0;
  S[1] = S1;
  S[2] = S2;
  S[3] = S3;
}

// The end of column j in Crout's method, its sums in A and IMax the row of the largest scaled
// one: rows j and IMax exchanged (SwapSums exchanges what the caller keeps of the later columns),
// with the parity and the scale of row IMax; the interchange recorded; a pivot within 1E-11 of
// 0 replaced by 1.5E-9; the column below the pivot divided by it.
template <class TSwapSums>
void CroutPivot(TqxDenseWork& A, int j, int IMax, std::vector<double>& Scale, std::vector<int>& P, int& D,
                bool& PivotReplaced, TSwapSums SwapSums) {
  if (IMax != j) {
    A.SwapRows(IMax, j);
    SwapSums();
    D = -D;
    Scale[static_cast<std::size_t>(IMax)] = Scale[static_cast<std::size_t>(j)];
  }
  P[static_cast<std::size_t>(j)] = IMax;
  if (FloatEquals(A(j, j), 0.0)) {
    A(j, j) = 1.5E-9;
    PivotReplaced = true;
  }
  if (j != A.NCols()) {
    const double Pivot = A(j, j);
    for (int i = j + 1; i <= A.NCols(); ++i) A(i, j) /= Pivot;
  }
}

// Crout's method with implicit pivoting. Returns 0 or 1103 (an all-zero row: Perm is left
// empty); PivotReplaced tells that a pivot within 1E-11 of 0 was replaced by 1.5E-9.
// Columns are taken a panel at a time: the part of each sum over the columns finished before
// the panel is accumulated for the whole panel while a row is in cache (rather than reading
// the whole matrix again for every column), and each sum is finished in its own column's turn.
std::int16_t CroutLU(TqxDenseWork& A, std::vector<int>& Perm, int& D, bool& PivotReplaced) {
  const int n = A.NCols();
  D = 1;
  PivotReplaced = false;
  Perm.clear();
  std::vector<double> Scale(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    double Big = 0.0;
    for (int j = 1; j <= n; ++j) Big = std::fmax(Big, std::fabs(A(i, j)));
    if (Big == 0.0) return ErrSingularInv;
    Scale[static_cast<std::size_t>(i)] = 1.0 / Big;
  }
  std::vector<int> P(static_cast<std::size_t>(n) + 1, 0);
  constexpr int Width = 16;
  const std::size_t nz = static_cast<std::size_t>(n);
  // Cols[w] is column j0 + w gathered, so that every sum runs along a row of A and along it;
  // Sums[((i - 1) Width + w) 4 ..] are the four partial sums of row i's product with it.
  std::vector<double> Cols(nz * Width);
  std::vector<long double> Sums(nz * Width * 4);
  auto Col = [&](int w) { return Cols.data() + static_cast<std::size_t>(w) * nz; };
  auto Sum4 = [&](int i, int w) {
    return Sums.data() + (static_cast<std::size_t>(i - 1) * Width + static_cast<std::size_t>(w)) * 4;
  };
  for (int j0 = 1; j0 <= n; j0 += Width) {
    const int j1 = std::min(n, j0 + Width - 1), b = j1 - j0 + 1;
    // The columns before the panel, down to a multiple of 4: below that every product's partial
    // sum is the same whatever the length of the row's sum, which row exchanges may change.
    const int K0 = (j0 - 1) / 4 * 4;
    for (int w = 0; w < b; ++w)
      for (int i = 1; i <= n; ++i) Col(w)[i - 1] = A(i, j0 + w);
    // Rows above the panel: their part of U, complete (those rows are never exchanged again).
    for (int i = 1; i < j0; ++i)
      for (int w = 0; w < b; ++w) {
        double* C = Col(w);
        C[i - 1] = static_cast<double>(C[i - 1] - DenseSumProducts(A.Row(i), C, i - 1));
      }
    // Rows from the panel down: the sums over those columns.
    for (int i = j0; i <= n; ++i)
      for (int w = 0; w < b; ++w) {
        long double* S = Sum4(i, w);
        S[0] = S[1] = S[2] = S[3] = 0;
        CroutAccumulate(S, A.Row(i), Col(w), 0, K0, K0);
      }
    for (int j = j0; j <= j1; ++j) {
      const int w = j - j0;
      double* C = Col(w);
      auto Finish = [&](int i, int L) {
        long double* S = Sum4(i, w);
        CroutAccumulate(S, A.Row(i), C, K0, L, L);
        return static_cast<double>(C[i - 1] - ((S[0] + S[1]) + (S[2] + S[3])));
      };
      for (int i = j0; i < j; ++i) C[i - 1] = Finish(i, i - 1);
      double Big = 0.0;
      int IMax = j;
      for (int i = j; i <= n; ++i) {
        const double Sum = Finish(i, j - 1);
        C[i - 1] = Sum;
        // ">=": the last of equal scaled pivots wins, as the pivot order fixes the rounding.
        const double Dum = Scale[static_cast<std::size_t>(i)] * std::fabs(Sum);
        if (Dum >= Big) {
          Big = Dum;
          IMax = i;
        }
      }
      for (int i = 1; i <= n; ++i) A(i, j) = C[i - 1];
      // The panel's later columns and their partial sums go with the rows.
      CroutPivot(A, j, IMax, Scale, P, D, PivotReplaced, [&] {
        for (int v = w + 1; v < b; ++v) {
          std::swap(Col(v)[IMax - 1], Col(v)[j - 1]);
          std::swap_ranges(Sum4(IMax, v), Sum4(IMax, v) + 4, Sum4(j, v));
        }
      });
    }
  }
  Perm = std::move(P);
  return 0;
}

// Crout's method as CroutLU, each sum of products in double-double, as the dense product sums
// its elements (DenseRowsByPanel), starting from the element, and rounded once: at least as
// accurate as the long double sums, and the same on every processor. DenseLanes columns at a
// time: the rows above them first (their part of U, complete), then for each row from the
// columns down its sums over the earlier columns, each column then finished in its turn as
// CroutLU finishes it. Only while every element and every element made is 0 or of a safe
// magnitude: else Safe is false (A part way), and A is to be factorised again by CroutLU.
std::int16_t CroutPanels(TqxDenseWork& A, std::vector<int>& Perm, int& D, bool& PivotReplaced, bool& Safe) {
  const int n = A.NCols();
  D = 1;
  PivotReplaced = false;
  Perm.clear();
  Safe = !DenseSumsInLongDouble();
  std::vector<double> Scale(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    double Big = 0.0;
    for (int j = 1; j <= n; ++j) {
      Big = std::fmax(Big, std::fabs(A(i, j)));
      Safe &= DenseIsSafe(A(i, j));
    }
    if (Big == 0.0) return ErrSingularInv;
    Scale[static_cast<std::size_t>(i)] = 1.0 / Big;
  }
  if (!Safe) return 0;
  std::vector<int> P(static_cast<std::size_t>(n) + 1, 0);
  const std::size_t nz = static_cast<std::size_t>(n);
  // Yp: row k of the panel, -U(k, j0 + w) for the rows above the columns; SS, CC: the sums of
  // row i, lane w for column j0 + w.
  std::vector<double> Yp(nz * DenseLanes), SS(nz * DenseLanes), CC(nz * DenseLanes);
  const auto Y = [&](int k) { return Yp.data() + static_cast<std::size_t>(k - 1) * DenseLanes; };
  const auto Sp = [&](int i) { return SS.data() + static_cast<std::size_t>(i - 1) * DenseLanes; };
  const auto Cp = [&](int i) { return CC.data() + static_cast<std::size_t>(i - 1) * DenseLanes; };
  const auto Start = [&](int i, int j0, int b) {
    for (int w = 0; w < DenseLanes; ++w) {
      Sp(i)[w] = w < b ? A(i, j0 + w) : 0.0;
      Cp(i)[w] = 0.0;
    }
  };
  for (int j0 = 1; j0 <= n; j0 += DenseLanes) {
    const int j1 = std::min(n, j0 + DenseLanes - 1), b = j1 - j0 + 1;
    const auto FinishAbove = [&](int i) {
      for (int w = 0; w < DenseLanes; ++w) {
        const double U = w < b ? Sp(i)[w] + Cp(i)[w] : 0.0;
        if (w < b) A(i, j0 + w) = U;
        Y(i)[w] = -U;
        Safe &= DenseIsSafe(U);
      }
    };
    // Rows above the columns, in order: row i + 1 takes its last product, with row i's U, after.
    for (int i = 1; i < j0; i += 2) {
      const int Pair = i + 1 < j0 ? 2 : 1;
      for (int t = 0; t < Pair; ++t) Start(i + t, j0, b);
      DenseRowsByPanel(A.Row(i), Pair == 2 ? A.Row(i + 1) : nullptr, Y(1), i - 1, Sp(i), Cp(i), Sp(i + 1),
                       Cp(i + 1));
      FinishAbove(i);
      if (Pair == 1) continue;
      for (int w = 0; w < DenseLanes; ++w) DenseSumStep(A(i + 1, i), Y(i)[w], Sp(i + 1)[w], Cp(i + 1)[w]);
      FinishAbove(i + 1);
    }
    for (int i = j0; i <= n; i += 2) {
      const int Pair = i < n ? 2 : 1;
      for (int t = 0; t < Pair; ++t) Start(i + t, j0, b);
      DenseRowsByPanel(A.Row(i), Pair == 2 ? A.Row(i + 1) : nullptr, Y(1), j0 - 1, Sp(i), Cp(i), Sp(i + 1),
                       Cp(i + 1));
    }
    if (!Safe) return 0;
    for (int j = j0; j <= j1; ++j) {
      const int w = j - j0;
      // Row i's sum goes on over the block's columns j0..Last: its L there and column j's U.
      const auto Finish = [&](int i, int Last) {
        double S = Sp(i)[w], C = Cp(i)[w];
        for (int k = j0; k <= Last; ++k) DenseSumStep(A(i, k), -A(k, j), S, C);
        return S + C;
      };
      for (int i = j0; i < j; ++i) {
        A(i, j) = Finish(i, i - 1);
        Safe &= DenseIsSafe(A(i, j));
      }
      double Big = 0.0;
      int IMax = j;
      for (int i = j; i <= n; ++i) {
        const double Sum = Finish(i, j - 1);
        A(i, j) = Sum;
        // ">=": the last of equal scaled pivots wins, as the pivot order fixes the rounding.
        const double Dum = Scale[static_cast<std::size_t>(i)] * std::fabs(Sum);
        if (Dum >= Big) {
          Big = Dum;
          IMax = i;
        }
      }
      // The block's later columns' sums go with the rows.
      CroutPivot(A, j, IMax, Scale, P, D, PivotReplaced, [&] {
        std::swap_ranges(Sp(IMax) + w + 1, Sp(IMax) + DenseLanes, Sp(j) + w + 1);
        std::swap_ranges(Cp(IMax) + w + 1, Cp(IMax) + DenseLanes, Cp(j) + w + 1);
      });
      for (int i = j; i <= n; ++i) Safe &= DenseIsSafe(A(i, j));
      if (!Safe) return 0;
    }
  }
  Perm = std::move(P);
  return 0;
}

TqxDenseWork InvDenseCopy(const TqxMatrix& M) {
  if (!DensePlainRows(M)) return TqxDenseWork(M);
  TqxDenseWork A(M.GetNRows(), M.GetNCols());
  for (int i = 1; i <= A.NRows(); ++i)
    std::copy_n(M.RowNumbers(i), A.NCols(), A.Row(i));
  return A;
}

// Crout's method on A, a dense copy of M: in double-double where CroutPanels can, else in long
// double from a fresh copy.
std::int16_t CroutFactor(TqxDenseWork& A, const TqxMatrix& M, std::vector<int>& Perm, int& D, bool& PivotReplaced) {
  bool Safe = false;
  const std::int16_t Err = CroutPanels(A, Perm, D, PivotReplaced, Safe);
  if (Safe) return Err;
  A = InvDenseCopy(M);
  return CroutLU(A, Perm, D, PivotReplaced);
}

void InvStore(const TqxDenseWork& A, TqxMatrix& M) {
  if (!DensePlainRows(M)) {
    A.StoreTo(M);
    return;
  }
  for (int i = 1; i <= A.NRows(); ++i) std::copy_n(A.Row(i), A.NCols(), M.RowNumbers(i));
  if (A.NRows() > 0 && A.NCols() > 0) M.SetModified(true);
}

// The transpose of an m x n matrix, taken in tiles so that both sides stay in cache: Get(i, j)
// reads element (i, j) of the source, Put(j, i, v) writes it.
template <class TGet, class TPut>
void InvTranspose(int m, int n, TGet Get, TPut Put) {
  constexpr int Tile = 32;
  for (int i0 = 1; i0 <= m; i0 += Tile)
    for (int j0 = 1; j0 <= n; j0 += Tile)
      for (int i = i0; i <= std::min(m, i0 + Tile - 1); ++i)
        for (int j = j0; j <= std::min(n, j0 + Tile - 1); ++j) Put(j, i, Get(i, j));
}

// The substitutions of Solve in double-double: each sum of products taken as the dense product
// sums its elements (DenseRowsByPanel, from the right-hand side, negated so that the sum ends
// negated), DenseLanes right-hand sides at a time held together as a panel, and rounded once
// (the back substitution's quotient with it): at least as accurate as the long double sums, the
// same on every processor. Rows go in groups whose factors stay in the second-level cache while
// every panel passes. Only while every factor, right-hand side and solution element is 0 or of
// a safe magnitude: else false, with B untouched.
bool SolvePanels(const TqxDenseWork& A, const std::vector<int>& Perm, TqxMatrix& B, const std::vector<double*>& BRows) {
  const int n = A.NRows(), m = B.GetNCols();
  if (DenseSumsInLongDouble()) return false;
  for (int i = 1; i <= n; ++i)
    for (int j = 0; j < n; ++j)
      if (!DenseIsSafe(A.Row(i)[j])) return false;
  const std::size_t Panels = static_cast<std::size_t>((m + DenseLanes - 1) / DenseLanes);
  const std::size_t nz = static_cast<std::size_t>(n);
  std::vector<double> Xp(Panels * nz * DenseLanes);
  // Row i of panel q: right-hand sides q DenseLanes + 1.. (the last panel's spare lanes 0).
  const auto X = [&](std::size_t q, int i) {
    return Xp.data() + (q * nz + static_cast<std::size_t>(i - 1)) * DenseLanes;
  };
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= m; ++c) {
      const double v = BRows.empty() ? B.Get(i, c) : BRows[static_cast<std::size_t>(i - 1)][c - 1];
      if (!DenseIsSafe(v)) return false;
      X(static_cast<std::size_t>((c - 1) / DenseLanes), i)[(c - 1) % DenseLanes] = v;
    }
  for (std::size_t q = 0; q < Panels; ++q)
    for (int i = 1; i <= n; ++i) {
      const int ip = Perm[static_cast<std::size_t>(i)];
      if (ip != i) std::swap_ranges(X(q, i), X(q, i) + DenseLanes, X(q, ip));
    }
  const int Group = std::max(2, 32768 / std::max(n, 1));
  double S[2][DenseLanes], C[2][DenseLanes];
  bool Safe = true;
  // Row i of panel q from the sums t, divided by U(i, i) when Upper.
  const auto Finish = [&](std::size_t q, int i, int t, bool Upper) {
    double* x = X(q, i);
    for (int l = 0; l < DenseLanes; ++l) {
      x[l] = Upper ? DenseSumQuotient(S[t][l], C[t][l], -A(i, i)) : -(S[t][l] + C[t][l]);
      Safe &= DenseIsSafe(x[l]);
    }
  };
  const auto Start = [&](std::size_t q, int i, int t) {
    for (int l = 0; l < DenseLanes; ++l) {
      S[t][l] = -X(q, i)[l];
      C[t][l] = 0.0;
    }
  };
  // L y = P b, rows i and i + 1 together: the second takes its last product, y_i's, after.
  for (int g0 = 1; g0 <= n && Safe; g0 += Group) {
    const int g1 = std::min(n, g0 + Group - 1);
    for (std::size_t q = 0; q < Panels; ++q)
      for (int i = g0; i <= g1; i += 2) {
        const int Pair = i < g1 ? 2 : 1;
        for (int t = 0; t < Pair; ++t) Start(q, i + t, t);
        DenseRowsByPanel(A.Row(i), Pair == 2 ? A.Row(i + 1) : nullptr, X(q, 1), i - 1, S[0], C[0], S[1], C[1]);
        Finish(q, i, 0, false);
        if (Pair == 1) continue;
        for (int l = 0; l < DenseLanes; ++l) DenseSumStep(A(i + 1, i), X(q, i)[l], S[1][l], C[1][l]);
        Finish(q, i + 1, 1, false);
      }
  }
  // U x = y, rows i and i - 1 together: the second takes its first product, x_i's, after.
  for (int g1 = n; g1 >= 1 && Safe; g1 -= Group) {
    const int g0 = std::max(1, g1 - Group + 1);
    for (std::size_t q = 0; q < Panels; ++q)
      for (int i = g1; i >= g0; i -= 2) {
        const int Pair = i > g0 ? 2 : 1;
        for (int t = 0; t < Pair; ++t) Start(q, i - t, t);
        DenseRowsByPanel(A.Row(i) + i, Pair == 2 ? A.Row(i - 1) + i : nullptr, X(q, i) + DenseLanes, n - i, S[0],
                         C[0], S[1], C[1]);
        Finish(q, i, 0, true);
        if (Pair == 1) continue;
        for (int l = 0; l < DenseLanes; ++l) DenseSumStep(A(i - 1, i), X(q, i)[l], S[1][l], C[1][l]);
        Finish(q, i - 1, 1, true);
      }
  }
  if (!Safe) return false;
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= m; ++c) {
      const double v = X(static_cast<std::size_t>((c - 1) / DenseLanes), i)[(c - 1) % DenseLanes];
      if (BRows.empty())
        B.Set(i, c, v);
      else
        BRows[static_cast<std::size_t>(i - 1)][c - 1] = v;
    }
  if (!BRows.empty() && n > 0 && m > 0) B.SetModified(true);
  return true;
}

}  // namespace

bool DensePlainRows(const TqxMatrix& M) {
  if (typeid(M) != typeid(TqxGeneral)) return false;
  for (int i = 1; i <= M.GetNRows(); ++i)
    if (M.RowLength(i) < M.GetNCols()) return false;
  return true;
}

TqxRowsInPlace::TqxRowsInPlace(TqxMatrix& M) : FM(M), FRows(static_cast<std::size_t>(M.GetNRows())) {
  if (!DensePlainRows(M)) {
    FCopy = std::make_unique<TqxDenseWork>(M);
    for (int i = 1; i <= M.GetNRows(); ++i) FRows[static_cast<std::size_t>(i - 1)] = FCopy->Row(i);
    return;
  }
  for (int i = 1; i <= M.GetNRows(); ++i) FRows[static_cast<std::size_t>(i - 1)] = M.RowNumbers(i);
}

void TqxRowsInPlace::Store() {
  if (FCopy)
    FCopy->StoreTo(FM);
  else if (!FRows.empty() && FM.GetNCols() > 0)
    FM.SetModified(true);
}

void TqxGeneral::Inv(std::int16_t& ErrCode, double Tol) {
  ErrCode = 0;
  if (GetNRows() != GetNCols()) {
    ErrCode = ErrImproperDims;
    return;
  }
  TqxDenseWork A(*this);
  ErrCode = GaussJordan(A, Tol);
  CheckInverseFinite(A);
  A.StoreTo(*this);
}

void TqxGeneral::LUDecomp(std::unique_ptr<TqxLIVec>& Perm, int& D, std::int16_t& ErrCode, bool& PivotReplaced) {
  Perm.reset();
  D = 1;
  ErrCode = 0;
  PivotReplaced = false;
  if (GetNRows() != GetNCols()) {
    ErrCode = ErrImproperDims;
    return;
  }
  TqxDenseWork A = InvDenseCopy(*this);
  std::vector<int> P;
  ErrCode = CroutFactor(A, *this, P, D, PivotReplaced);
  if (ErrCode != 0) return;   // nothing was changed before the zero row was met
  A.StoreTo(*this);
  const int n = GetNCols();
  Perm = std::make_unique<TqxLIVec>(n);
  for (int j = 1; j <= n; ++j) Perm->SetInt(j, P[static_cast<std::size_t>(j)]);
}

void TqxGeneral::Solve(TqxMatrix& B, std::int16_t& ErrCode) {
  ErrCode = 0;
  const int n = GetNCols();
  // B is overwritten column by column, so it must be able to hold any values.
  if (GetNRows() != n || B.GetNRows() != n || DispatchKind(B) != mkGeneral) {
    ErrCode = ErrImproperDims;
    return;
  }
  TqxDenseWork A = InvDenseCopy(*this);
  std::vector<int> Perm;
  int D = 1;
  bool PivotReplaced = false;
  ErrCode = CroutFactor(A, *this, Perm, D, PivotReplaced);
  if (ErrCode != 0) return;
  InvStore(A, *this);
  // A replaced pivot makes the factors a different matrix's: the solution would be meaningless.
  if (PivotReplaced) {
    ErrCode = ErrSingularInv;
    return;
  }
  const int m = B.GetNCols();
  const bool PlainB = DensePlainRows(B);
  std::vector<double*> BRows(static_cast<std::size_t>(PlainB ? n : 0));
  for (std::size_t i = 0; i < BRows.size(); ++i) BRows[i] = B.RowNumbers(static_cast<int>(i) + 1);
  if (SolvePanels(A, Perm, B, BRows)) return;
  // Else in long double. The right-hand sides as the rows of Xt (row c is column c of B), so
  // that every sum runs along a row of the factors and a row of Xt; a group of right-hand sides
  // (their rows small enough to stay in the second-level cache) shares each row of the factors
  // while it is in the first, so the factors are read once per group rather than once per
  // right-hand side.
  TqxDenseWork Xt(m, n);
  if (PlainB)
    InvTranspose(n, m, [&](int i, int c) { return BRows[static_cast<std::size_t>(i - 1)][c - 1]; },
                 [&](int c, int i, double v) { Xt(c, i) = v; });
  else
    InvTranspose(n, m, [&](int i, int c) { return B.Get(i, c); }, [&](int c, int i, double v) { Xt(c, i) = v; });
  constexpr int Block = 32;
  for (int c0 = 1; c0 <= m; c0 += Block) {
    const int c1 = std::min(m, c0 + Block - 1);
    for (int i = 1; i <= n; ++i) {
      const int ip = Perm[static_cast<std::size_t>(i)];
      for (int c = c0; c <= c1; ++c) {
        double* x = Xt.Row(c);
        const long double s = x[ip - 1];
        x[ip - 1] = x[i - 1];
        x[i - 1] = static_cast<double>(s - DenseSumProducts(A.Row(i), x, i - 1));
      }
    }
    for (int i = n; i >= 1; --i)
      for (int c = c0; c <= c1; ++c) {
        double* x = Xt.Row(c);
        const long double s = x[i - 1] - DenseSumProducts(A.Row(i) + i, x + i, n - i);
        x[i - 1] = static_cast<double>(s / A(i, i));
      }
  }
  CheckInverseFinite(Xt);
  if (PlainB) {
    InvTranspose(m, n, [&](int c, int i) { return Xt(c, i); },
                 [&](int i, int c, double v) { BRows[static_cast<std::size_t>(i - 1)][c - 1] = v; });
    if (n > 0 && m > 0) B.SetModified(true);
  } else {
    InvTranspose(m, n, [&](int c, int i) { return Xt(c, i); }, [&](int i, int c, double v) { B.Set(i, c, v); });
  }
}

void TqxMatrix::Sweep(int, double) {
  throw EAbstractError("Sweep não implementado para " + GetObjectClassName());
}

void TqxGeneral::Sweep(int k, double Tol) {
  const int n = GetNRows();
  if (GetNCols() != n || k < 1 || k > n) throw ERangeError("Sweep: índice de pivô inválido");
  TqxDenseWork A(*this);
  const double d = A(k, k);
  if (d < Tol) {
    for (int j = 1; j <= n; ++j) {
      A(k, j) = 0.0;
      A(j, k) = 0.0;
    }
  } else {
    for (int j = 1; j <= n; ++j) A(k, j) /= d;
    for (int i = 1; i <= n; ++i) {
      if (i == k) continue;
      const double b = A(i, k);
      for (int j = 1; j <= n; ++j) A(i, j) -= A(k, j) * b;
      A(i, k) = -b / d;
    }
    A(k, k) = 1.0 / d;
  }
  CheckInverseFinite(A);
  A.StoreTo(*this);
}
