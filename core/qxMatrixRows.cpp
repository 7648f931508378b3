// Operations that rearrange or edit a matrix in place: sorting rows by key columns, reordering
// rows, the elementary row and column operations, binary search in a row or column, and
// deletion of a list of columns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxSorting.h"

namespace {

constexpr std::int16_t RowsImproperDims = 501;

// Plain arithmetic: a result beyond the Double range is an arithmetic fault, never an infinity.
double Checked(double X) {
  if (!std::isfinite(X)) throw EMathError();
  return X;
}

void CheckIndex(int k, int Limit, const char* What) {
  if (k < 1 || k > Limit)
    throw ERangeError(std::string("Índice de ") + What + " fora dos limites (" + std::to_string(k) + ")");
}

// The integer value of element k of an index vector, or 0 when it is not a whole number.
int WholeAt(const TqxVec& V, int k) {
  const double X = V.Get(k);
  if (!(X >= -2147483648.0 && X <= 2147483647.0) || X != std::trunc(X)) return 0;
  return static_cast<int>(X);
}

// Binary search over n ordered elements At(1..n): Pos is the last position whose element is not
// beyond X in the order (0 when none); true when that element equals X.
template <typename F>
bool BinarySearch(int n, F At, int& Pos, bool Ascending, double X) {
  if (n < 1) {
    Pos = 0;
    return false;
  }
  int lo = 0, hi = n + 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    // Descending rows mirror the test (X <= element): with X >= element they would step left of an
    // equal element and find X only at the ends.
    if (Ascending ? X >= At(mid) : X <= At(mid))
      lo = mid;
    else
      hi = mid;
  }
  if (FloatEquals(X, At(1)))
    lo = 1;
  else if (FloatEquals(X, At(n)))
    lo = n;
  Pos = lo;
  return lo >= 1 && lo <= n && FloatEquals(X, At(lo));
}

// Pos (0..n-1 on entry) becomes the rows' order on the K keys of the row-major table Key, rows
// equal on every key keeping their original order. Rows already in order, or in strictly
// reverse order, are found in one pass; otherwise each key, the last first, is one stable pass:
// a counting sort where the key's values are few whole numbers (level codes, and the missing
// value), else a radix sort of the order-preserving images of its values (a NaN key falls back
// to a comparison sort). Every pass is stable, so the order is the one stable order.
void SortRowPositionsStably(const std::vector<double>& Key, int K, const std::vector<bool>& Asc,
                            std::vector<int>& Pos) {
  const std::size_t n = Pos.size(), KK = static_cast<std::size_t>(K);
  // -1: row a before row b; 1: after; 0: equal on every key.
  auto Compare = [&](std::size_t a, std::size_t b) {
    const double* A = &Key[a * KK];
    const double* B = &Key[b * KK];
    for (std::size_t k = 0; k < KK; ++k)
      if (A[k] != B[k]) return (Asc[k + 1] ? A[k] < B[k] : A[k] > B[k]) ? -1 : 1;
    return 0;
  };
  bool Ascending = true, StrictlyDescending = true, HasNaN = false;
  for (std::size_t i = 0; i < Key.size() && !HasNaN; ++i) HasNaN = std::isnan(Key[i]);
  for (std::size_t i = 0; i + 1 < n && (Ascending || StrictlyDescending); ++i) {
    const int c = Compare(i, i + 1);
    Ascending = Ascending && c <= 0;
    StrictlyDescending = StrictlyDescending && c > 0;
  }
  if (HasNaN) {
    std::stable_sort(Pos.begin(), Pos.end(), [&](int a, int b) {
      return Compare(static_cast<std::size_t>(a), static_cast<std::size_t>(b)) < 0;
    });
    return;
  }
  if (Ascending) return;
  if (StrictlyDescending) {
    std::reverse(Pos.begin(), Pos.end());
    return;
  }
  std::vector<int> Next(n), Bucket(n);
  std::vector<qxsort::TRadixItem> Items, Work;
  for (std::size_t k = KK; k-- > 0;) {
    // Bucket of each row for a counting pass: the missing value first, then the whole numbers
    // from the smallest; a key of other values (or of too many) takes the radix pass.
    double Lo = 0, Hi = 0;
    bool Counting = true, Any = false;
    for (std::size_t i = 0; i < n && Counting; ++i) {
      const double X = Key[i * KK + k];
      if (X == MissValue) continue;
      Counting = X == std::trunc(X) && std::fabs(X) < 1e9;
      if (!Any || X < Lo) Lo = X;
      if (!Any || X > Hi) Hi = X;
      Any = true;
    }
    Counting = Counting && Hi - Lo < 4.0 * static_cast<double>(n) + 1024;
    if (Counting) {
      const std::size_t Range = static_cast<std::size_t>(Hi - Lo) + 2;
      for (std::size_t i = 0; i < n; ++i) {
        const double X = Key[i * KK + k];
        const std::size_t b = X == MissValue ? 0 : static_cast<std::size_t>(X - Lo) + 1;
        // A descending key counts from the other end.
        Bucket[i] = static_cast<int>(Asc[k + 1] ? b : Range - 1 - b);
      }
      std::vector<std::size_t> Start(Range + 1, 0);
      for (std::size_t i = 0; i < n; ++i) ++Start[static_cast<std::size_t>(Bucket[i]) + 1];
      for (std::size_t b = 1; b <= Range; ++b) Start[b] += Start[b - 1];
      for (std::size_t i = 0; i < n; ++i) {
        const int p = Pos[i];
        Next[Start[static_cast<std::size_t>(Bucket[static_cast<std::size_t>(p)])]++] = p;
      }
      Pos.swap(Next);
      continue;
    }
    if (Items.empty()) {
      Items.resize(n);
      Work.resize(n);
    }
    // A descending key sorts on the complement of its image.
    const std::uint64_t Flip = Asc[k + 1] ? 0 : ~std::uint64_t{0};
    for (std::size_t i = 0; i < n; ++i) {
      Items[i].Pos = static_cast<std::uint32_t>(Pos[i]);
      Items[i].Key = qxsort::OrderedBits(Key[static_cast<std::size_t>(Pos[i]) * KK + k]) ^ Flip;
    }
    qxsort::StableRadixSort(Items.data(), Work.data(), n);
    for (std::size_t i = 0; i < n; ++i) Pos[i] = static_cast<int>(Items[i].Pos);
  }
}

}  // namespace

// ---- Sorting and reordering rows ------------------------------------------------------------

void StableRowOrder(const std::vector<double>& Key, int K, const std::vector<bool>& Asc, std::vector<int>& Pos) {
  const std::size_t KK = static_cast<std::size_t>(K);
  const std::size_t n = K > 0 ? Key.size() / KK : 0;
  Pos.resize(n);
  for (std::size_t i = 0; i < n; ++i) Pos[i] = static_cast<int>(i);
  if (n < 2) return;
  if (std::none_of(Key.begin(), Key.end(), [](double X) { return std::isnan(X); })) {
    SortRowPositionsStably(Key, K, Asc, Pos);
    return;
  }
  // Row a comes before row b at the first key on which one is below (ascending) the other.
  std::stable_sort(Pos.begin(), Pos.end(), [&](int a, int b) {
    const double* A = &Key[static_cast<std::size_t>(a) * KK];
    const double* B = &Key[static_cast<std::size_t>(b) * KK];
    for (std::size_t k = 0; k < KK; ++k) {
      const bool Up = Asc[k + 1];
      if (Up ? A[k] < B[k] : A[k] > B[k]) return true;
      if (Up ? B[k] < A[k] : B[k] > A[k]) return false;
    }
    return false;
  });
}


bool SortedRowOrder(const std::vector<double>& Key, int K, const std::vector<bool>& Asc, std::vector<int>& Pos) {
  const int n = K > 0 ? static_cast<int>(Key.size() / static_cast<std::size_t>(K)) : 0;
  const std::size_t KK = static_cast<std::size_t>(K);
  Pos.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) Pos[static_cast<std::size_t>(i)] = i;
  if (K == 0 || n < 2) return false;
  // Rows a and b (original positions, a earlier) are in order when, at the first of the first m
  // keys where they differ, b is greater (ascending) or smaller (descending). Rows equal on all m
  // keys are not in order.
  auto InOrder = [&](int a, int b, int m) {
    const double* A = &Key[static_cast<std::size_t>(a) * KK];
    const double* B = &Key[static_cast<std::size_t>(b) * KK];
    for (int k = 0; k < m; ++k)
      if (A[k] != B[k]) return Asc[static_cast<std::size_t>(k) + 1] ? B[k] > A[k] : B[k] < A[k];
    return false;
  };

  // The established order is one Shell exchange sort per leading set of keys, the last pass with
  // all keys fixing the order; it exchanges rows with equal keys, so their order follows from its
  // exact sequence of exchanges. Its comparisons grow with the square of the row count whatever
  // the data, so it runs only while its work stays within a budget of n log n; beyond that the
  // rows are sorted once on all keys with equal keys kept in their original order.
  long long Budget = 4096;
  for (int k = n; k > 1; k >>= 1) Budget += 8LL * n;
  long long Comparisons = 0;  // the comparisons of one pass, independent of the data
  for (int g = n / 2; g > 0 && Comparisons <= Budget; g /= 2) {
    // The sum over d = 1..n-g of ceil(d / g): q whole blocks of g terms, then r terms of q + 1.
    const long long q = (n - g) / g, r = (n - g) % g;
    Comparisons += g * q * (q + 1) / 2 + r * (q + 1);
  }
  bool Moved = false;
  bool Done = Comparisons <= Budget;
  for (int m = 1; m <= K && Done; ++m) {
    long long Work = Comparisons;
    for (int g = n / 2; g > 0 && Done; g /= 2)
      for (int d = 1; d <= n - g && Done; ++d)
        for (int e = d; e > 0; e -= g) {
          int& P = Pos[static_cast<std::size_t>(e - 1)];
          int& Q = Pos[static_cast<std::size_t>(e + g - 1)];
          if (!InOrder(P, Q, m)) {
            std::swap(P, Q);
            Moved = true;
            if (++Work > Budget) {
              Done = false;
              break;
            }
          }
        }
  }
  if (!Done) {
    for (int i = 0; i < n; ++i) Pos[static_cast<std::size_t>(i)] = i;
    SortRowPositionsStably(Key, K, Asc, Pos);
    Moved = true;
  }
  return Moved;
}


void TqxGeneral::SortRows(const TqxVec& Keys, const TqxVec& Directions) {
  const int K = Keys.GetLen(), n = GetNRows();
  std::vector<int> Col(static_cast<std::size_t>(K) + 1);
  std::vector<bool> Asc(static_cast<std::size_t>(K) + 1);
  for (int k = 1; k <= K; ++k) {
    Col[static_cast<std::size_t>(k)] = WholeAt(Keys, k);
    CheckIndex(Col[static_cast<std::size_t>(k)], GetNCols(), "coluna");
    // A key without a direction sorts ascending, as any direction other than 0 does.
    Asc[static_cast<std::size_t>(k)] = k > Directions.GetLen() || Directions.Get(k) != 0;
  }
  if (K == 0 || n < 2) return;
  // Rows in strictly reverse order (no two equal on the keys, no NaN) have one sorted order
  // whatever the method: found in one pass over the stored rows, they are turned round in place.
  if (n <= RowCount()) {
    bool Reversed = true;
    int LenA = 0, LenB = 0;
    const double* A = StoredNumbers(0, LenA);
    for (int r = 1; r < n && Reversed; ++r) {
      const double* B = StoredNumbers(static_cast<std::size_t>(r), LenB);
      int Order = 0;  // 1: row r comes before row r - 1
      for (int k = 1; k <= K && Order == 0; ++k) {
        const int c = Col[static_cast<std::size_t>(k)];
        if (c > LenA || c > LenB) {
          Order = -1;  // a short row: left to the general path
          break;
        }
        const double a = A[c - 1], b = B[c - 1];
        if (std::isnan(a) || std::isnan(b)) Order = -1;
        else if (a != b) Order = (Asc[static_cast<std::size_t>(k)] ? b < a : b > a) ? 1 : -1;
      }
      Reversed = Order == 1;
      A = B;
      LenA = LenB;
    }
    if (Reversed) {
      ReverseRows(n);
      SetModified(true);
      return;
    }
  }
  // The key values, read once, row by row: the sorts below move positions, not row objects.
  const std::size_t KK = static_cast<std::size_t>(K);
  std::vector<double> Key(static_cast<std::size_t>(n) * KK);
  GatherElements(std::vector<int>(Col.begin() + 1, Col.end()), n, Key.data());
  std::vector<int> Pos;
  const bool Moved = SortedRowOrder(Key, K, Asc, Pos);
  if (!Moved) return;
  // The rows move as Exchange would move them, names and all.
  ReorderRows(Pos);
  SetModified(true);
}

void TqxGeneral::PermuteRows(const TqxVec& Index, std::int16_t& ErrCode) {
  ErrCode = 0;
  const int n = GetNRows();
  // Index must be a permutation of 1..NRows: a repeated position would leave one row object in
  // two places and lose another.
  if (Index.GetLen() != n || RowCount() != n) {
    ErrCode = RowsImproperDims;
    return;
  }
  std::vector<bool> Seen(static_cast<std::size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i) {
    const int p = WholeAt(Index, i);
    if (p < 1 || p > n || Seen[static_cast<std::size_t>(p)]) {
      ErrCode = RowsImproperDims;
      return;
    }
    Seen[static_cast<std::size_t>(p)] = true;
  }
  std::vector<int> From(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) From[static_cast<std::size_t>(i - 1)] = WholeAt(Index, i) - 1;
  ReorderRows(From);
  SetModified(true);
}

// ---- Elementary operations --------------------------------------------------------------------

void TqxMatrix::ExchangeCols(int a, int b) {
  CheckIndex(a, GetNCols(), "coluna");
  CheckIndex(b, GetNCols(), "coluna");
  for (int i = 1; i <= GetNRows(); ++i) {
    const double X = Get(i, a);
    Set(i, a, Get(i, b));
    Set(i, b, X);
  }
  // The names travel with their columns, as row names do with their rows. The list is swapped
  // in place, not through the virtual SetColNames: a data set would rename its column objects
  // before its ExchangeCols has moved them.
  if (FColNames && a <= static_cast<int>(FColNames->size()) && b <= static_cast<int>(FColNames->size()))
    std::swap((*FColNames)[static_cast<std::size_t>(a - 1)], (*FColNames)[static_cast<std::size_t>(b - 1)]);
  SetModified(true);
}

void TqxMatrix::ElementaryExchange(int a, int b, bool OnRows) {
  if (OnRows)
    Exchange(a, b);
  else
    ExchangeCols(a, b);
}

void TqxMatrix::ElementaryScale(int k, bool OnRows, double X) {
  if (OnRows) {
    CheckIndex(k, GetNRows(), "linha");
    for (int j = 1; j <= GetNCols(); ++j) Set(k, j, Checked(Get(k, j) * X));
  } else {
    CheckIndex(k, GetNCols(), "coluna");
    for (int i = 1; i <= GetNRows(); ++i) Set(i, k, Checked(Get(i, k) * X));
  }
}

void TqxMatrix::ElementaryAdd(int a, int b, bool OnRows, double X) {
  if (OnRows) {
    CheckIndex(a, GetNRows(), "linha");
    CheckIndex(b, GetNRows(), "linha");
    for (int j = 1; j <= GetNCols(); ++j) Set(a, j, Checked(Get(a, j) + X * Get(b, j)));
  } else {
    CheckIndex(a, GetNCols(), "coluna");
    CheckIndex(b, GetNCols(), "coluna");
    for (int i = 1; i <= GetNRows(); ++i) Set(i, a, Checked(Get(i, a) + X * Get(i, b)));
  }
}

// ---- Searching ----------------------------------------------------------------------------------

bool TqxMatrix::SearchRow(int i, int& Pos, bool Ascending, double X) const {
  if (GetNRows() == 0) {
    Pos = 0;
    return false;
  }
  return BinarySearch(GetNCols(), [&](int j) { return Get(i, j); }, Pos, Ascending, X);
}

bool TqxGeneral::SearchCol(int j, int& Pos, bool Ascending, double X) const {
  return BinarySearch(GetNRows(), [&](int i) { return Get(i, j); }, Pos, Ascending, X);
}

// ---- Column deletion ----------------------------------------------------------------------------

void TqxMatrix::DeleteCols(const TqxVec&) {
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: DeleteCols não implementado");
}

void TqxGeneral::DeleteCols(const TqxVec& Index) {
  // Distinct column numbers in 1..NCols, ascending; any other list changes nothing.
  const int K = Index.GetLen();
  if (K == 0) return;
  for (int k = 1; k <= K; ++k) {
    const int c = WholeAt(Index, k);
    if (c < 1 || c > GetNCols() || (k > 1 && c <= WholeAt(Index, k - 1))) return;
  }
  DeleteColData(Index);
  std::optional<std::vector<std::string>> Kept;
  if (const std::vector<std::string>* Names = GetColNames()) {
    Kept = *Names;
    for (int k = K; k >= 1; --k) {
      const int c = WholeAt(Index, k);
      if (c <= static_cast<int>(Kept->size())) Kept->erase(Kept->begin() + (c - 1));
    }
  }
  SetNCols(GetNCols() - K);
  if (Kept) SetColNames(std::move(*Kept));
  SetModified(true);
}
