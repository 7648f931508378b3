#pragma once
// Sorting and selection kernels over contiguous storage, with the comparison inlined. Values
// compare as the numbers they are (a missing value, -1E16, is a small number), so any kind's
// storage (double, float, 16- and 32-bit integers) is sorted in place without conversion.
//
// - SortValues: an introspective sort (median-of-three or ninther pivots, heapsort past a depth
//   of 2 log2 n, insertion sort for short ranges): O(n log n) on every input.
// - SortWithPositions: the quick sort whose tie order the index sorts have always had (first
//   element as pivot, lifted out to leave a hole), which is quadratic on some inputs; when its
//   work passes a bound of order n log n it starts again with the introspective sort on
//   (value, position) pairs, so ties then keep their original order. The bound leaves every
//   vector of up to about 150 elements, and any input the quick sort handles in n log n
//   steps, with the tie order it always had.
// - SelectNth: the k-th smallest value (0-based) moved to position k, smaller ones before it
//   and larger ones after (introselect, falling back to the heap when the ranges do not shrink).
// - OrderedBits / StableRadixSort: doubles mapped to unsigned 64-bit images that order as the
//   numbers do, and a stable least-significant-digit radix sort of (image, position) pairs.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace qxsort {

constexpr std::ptrdiff_t ShortRange = 16;

template <class T, class Less>
void InsertionSort(T* A, std::ptrdiff_t n, Less Lt) {
  for (std::ptrdiff_t i = 1; i < n; ++i) {
    T x = A[i];
    std::ptrdiff_t j = i;
    for (; j > 0 && Lt(x, A[j - 1]); --j) A[j] = A[j - 1];
    A[j] = x;
  }
}

template <class T, class Less>
void HeapSort(T* A, std::ptrdiff_t n, Less Lt) {
  std::make_heap(A, A + n, Lt);
  std::sort_heap(A, A + n, Lt);
}

// The median of A[a], A[b], A[c] moved to A[b].
template <class T, class Less>
void MedianToMiddle(T* A, std::ptrdiff_t a, std::ptrdiff_t b, std::ptrdiff_t c, Less Lt) {
  if (Lt(A[b], A[a])) std::swap(A[a], A[b]);
  if (Lt(A[c], A[b])) {
    std::swap(A[b], A[c]);
    if (Lt(A[b], A[a])) std::swap(A[a], A[b]);
  }
}

// Puts a pivot candidate at the middle of A[0..n) (n > ShortRange) and splits the range by
// Hoare's scheme: returns j with A[0..j] <= pivot <= A[j+1..n), 0 <= j < n - 1. Ties stop both
// scans, so a range of equal values splits in half.
template <class T, class Less>
std::ptrdiff_t Partition(T* A, std::ptrdiff_t n, Less Lt) {
  const std::ptrdiff_t m = n / 2;
  if (n > 128) {
    // Tukey's ninther: the median of three medians of three.
    const std::ptrdiff_t s = n / 8;
    MedianToMiddle(A, 0, s, 2 * s, Lt);
    MedianToMiddle(A, m - s, m, m + s, Lt);
    MedianToMiddle(A, n - 1 - 2 * s, n - 1 - s, n - 1, Lt);
    MedianToMiddle(A, s, m, n - 1 - s, Lt);
  } else {
    MedianToMiddle(A, 0, m, n - 1, Lt);
  }
  const T Pivot = A[m];
  std::ptrdiff_t i = -1, j = n;
  for (;;) {
    do ++i; while (Lt(A[i], Pivot));
    do --j; while (Lt(Pivot, A[j]));
    if (i >= j) return j;
    std::swap(A[i], A[j]);
  }
}

inline int DepthLimit(std::ptrdiff_t n) {
  int Depth = 0;
  for (; n > 1; n >>= 1) Depth += 2;
  return Depth;
}

template <class T, class Less>
void IntroSortDepth(T* A, std::ptrdiff_t n, Less Lt, int Depth) {
  // The smaller part recurses, the larger is handled by the loop: the stack stays logarithmic.
  while (n > ShortRange) {
    if (Depth-- == 0) {
      HeapSort(A, n, Lt);
      return;
    }
    const std::ptrdiff_t j = Partition(A, n, Lt);
    const std::ptrdiff_t Left = j + 1, Right = n - Left;
    if (Left < Right) {
      IntroSortDepth(A, Left, Lt, Depth);
      A += Left;
      n = Right;
    } else {
      IntroSortDepth(A + Left, Right, Lt, Depth);
      n = Left;
    }
  }
  InsertionSort(A, n, Lt);
}

template <class T, class Less>
void IntroSort(T* A, std::ptrdiff_t n, Less Lt) {
  IntroSortDepth(A, n, Lt, DepthLimit(n));
}

// One pass over A: 1 when it is already in order, -1 when in strictly reverse order (no two
// equal), 0 otherwise or when a value is unordered (NaN). Stops as soon as it is neither.
template <class T, class Less>
int RunOrder(const T* A, std::ptrdiff_t n, Less Lt) {
  bool InOrder = true, Reversed = true;
  for (std::ptrdiff_t i = 1; i < n && (InOrder || Reversed); ++i) {
    const T a = A[i - 1], b = A[i];
    if constexpr (std::is_floating_point_v<T>)
      if (a != a || b != b) return 0;
    InOrder = InOrder && !Lt(b, a);
    Reversed = Reversed && Lt(b, a);
  }
  return InOrder ? 1 : Reversed ? -1 : 0;
}

// Doubles from this many on are sorted by radix: a fixed number of passes instead of
// n log n comparisons.
constexpr std::ptrdiff_t RadixFrom = 4096;

// One counting pass on byte b of the n 64-bit keys at From, into To; Count holds the byte's
// histogram and is used up. Keys are moved as bytes, so either side may be a double array's
// storage.
inline void RadixPass(const unsigned char* From, unsigned char* To, std::size_t n, unsigned b, std::uint32_t* Count) {
  std::uint32_t Sum = 0;
  for (unsigned d = 0; d < 256; ++d) {
    const std::uint32_t c = Count[d];
    Count[d] = Sum;
    Sum += c;
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t K;
    std::memcpy(&K, From + 8 * i, 8);
    std::memcpy(To + 8 * static_cast<std::size_t>(Count[(K >> (8 * b)) & 0xFF]++), &K, 8);
  }
}

// Doubles (no NaN) in order by a least-significant-digit radix sort of images that order as
// the numbers do (negative zero just before zero); bytes every value shares cost no pass.
// Scratch: n keys.
inline void RadixSortDoubles(double* A, std::size_t n, bool Ascending) {
  static_assert(sizeof(double) == 8);
  constexpr std::uint64_t Sign = std::uint64_t{1} << 63;
  const std::uint64_t Flip = Ascending ? 0 : ~std::uint64_t{0};  // descending: complemented
  std::vector<std::uint64_t> Keys(n);
  std::vector<std::uint32_t> Count(8 * 256, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t U = std::bit_cast<std::uint64_t>(A[i]);
    const std::uint64_t K = ((U & Sign) != 0 ? ~U : U | Sign) ^ Flip;
    Keys[i] = K;
    for (unsigned b = 0; b < 8; ++b) ++Count[b * 256 + ((K >> (8 * b)) & 0xFF)];
  }
  // The keys go back and forth between Keys and A's own storage.
  unsigned char* const InKeys = reinterpret_cast<unsigned char*>(Keys.data());
  unsigned char* const InA = reinterpret_cast<unsigned char*>(A);
  unsigned char* From = InKeys;
  for (unsigned b = 0; b < 8; ++b) {
    std::uint32_t* C = &Count[b * 256];
    if (C[(Keys[0] >> (8 * b)) & 0xFF] == n) continue;  // one value of this byte: no move
    unsigned char* To = From == InKeys ? InA : InKeys;
    RadixPass(From, To, n, b, C);
    From = To;
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t K;
    std::memcpy(&K, From + 8 * i, 8);
    K ^= Flip;
    const std::uint64_t U = (K & Sign) != 0 ? K & ~Sign : ~K;
    A[i] = std::bit_cast<double>(U);
  }
}

// Values in ascending (or descending) order. Input already in order, or in strictly reverse
// order, has only one sorted form: it is found in one pass and left or turned round.
template <class T>
void SortValues(T* A, std::ptrdiff_t n, bool Ascending) {
  if (n < 2) return;
  const auto Sort = [=](auto Lt) {
    const int Run = RunOrder(A, n, Lt);
    if (Run == 1) return;
    if (Run == -1) {
      std::reverse(A, A + n);
      return;
    }
    if constexpr (std::is_same_v<T, double>) {
      if (n >= RadixFrom && n <= 0xFFFFFFFF) {
        // Radix for values in no particular order; mostly ascending or mostly descending runs
        // are left to the comparison sort, which does little work on them.
        std::ptrdiff_t Descents = 0;
        bool HasNaN = A[0] != A[0];
        for (std::ptrdiff_t i = 1; i < n; ++i) {
          Descents += Lt(A[i], A[i - 1]) ? 1 : 0;
          HasNaN = HasNaN || A[i] != A[i];
        }
        if (!HasNaN && Descents > n / 8 && Descents < n - n / 8) {
          RadixSortDoubles(A, static_cast<std::size_t>(n), Ascending);
          return;
        }
      }
    }
    IntroSort(A, n, Lt);
  };
  if (Ascending)
    Sort([](T a, T b) { return a < b; });
  else
    Sort([](T a, T b) { return b < a; });
}

// The first-element-pivot quick sort of the index sorts (see the file comment); returns false,
// leaving the arrays partly sorted, once its comparisons pass Budget.
template <class T, bool Ascending>
class THoleSorter {
public:
  THoleSorter(T* V, std::int32_t* Index, std::ptrdiff_t n, long long Budget)
      : FV(V), FIndex(Index), FN(n), FBudget(Budget) {}

  bool Run() {
    if (FN < 2) return true;
    // Already ordered input is the slow case of this partition (each pass scans the whole
    // range); knowing it lets the first scan of each pass jump straight to the pivot's ties.
    bool Ordered = true;
    for (std::ptrdiff_t K = 0; K + 1 < FN && Ordered; ++K) Ordered = !Before(FV[K + 1], FV[K]);
    return Sort(0, FN - 1, Ordered);
  }

private:
  static bool Before(T a, T b) { return Ascending ? a < b : b < a; }

  std::ptrdiff_t Partition(std::ptrdiff_t L, std::ptrdiff_t R, bool Ordered) {
    const T Pivot = FV[L];
    const std::int32_t PivotIndex = FIndex[L];
    std::ptrdiff_t I = L, J = R;
    if (Ordered) {
      // In an ordered range the scan from the right would stop at the last tie of the pivot.
      J = L;
      while (J < R && !Before(Pivot, FV[J + 1])) ++J;
      FWork += J - L;
    }
    const std::ptrdiff_t I0 = I, J0 = J;
    while (I < J) {
      while (I < J && Before(Pivot, FV[J])) --J;
      if (I < J) {
        FV[I] = FV[J];
        FIndex[I++] = FIndex[J];
      }
      while (I < J && Before(FV[I], Pivot)) ++I;
      if (I < J) {
        FV[J] = FV[I];
        FIndex[J--] = FIndex[I];
      }
    }
    FWork += (I - I0) + (J0 - J) + 1;
    FV[I] = Pivot;
    FIndex[I] = PivotIndex;
    return I;
  }

  // Both parts of an ordered range stay ordered: only ties of the pivot move.
  bool Sort(std::ptrdiff_t L, std::ptrdiff_t R, bool Ordered) {
    while (L < R) {
      if (FWork > FBudget) return false;
      const std::ptrdiff_t P = Partition(L, R, Ordered);
      if (P - L < R - P) {
        if (!Sort(L, P - 1, Ordered)) return false;
        L = P + 1;
      } else {
        if (!Sort(P + 1, R, Ordered)) return false;
        R = P - 1;
      }
    }
    return true;
  }

  T* FV;
  std::int32_t* FIndex;
  std::ptrdiff_t FN;
  long long FBudget;
  long long FWork = 0;
};

// Values with their positions in Index following every move (see the file comment).
template <class T>
void SortWithPositions(T* V, std::int32_t* Index, std::ptrdiff_t n, bool Ascending) {
  if (n < 2) return;
  long long Budget = 4096;
  for (std::ptrdiff_t k = n; k > 1; k >>= 1) Budget += 8LL * n;
  const std::vector<T> Keys(V, V + n);
  const std::vector<std::int32_t> Positions(Index, Index + n);
  const bool Done = Ascending ? THoleSorter<T, true>(V, Index, n, Budget).Run()
                              : THoleSorter<T, false>(V, Index, n, Budget).Run();
  if (Done) return;
  struct TKeyed {
    T Key;
    std::int32_t Pos;
  };
  std::vector<TKeyed> Pairs(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < Pairs.size(); ++k) Pairs[k] = {Keys[k], Positions[k]};
  const auto ByKeyThenPos = [Ascending](const TKeyed& a, const TKeyed& b) {
    if (a.Key < b.Key) return Ascending;
    if (b.Key < a.Key) return !Ascending;
    return a.Pos < b.Pos;
  };
  IntroSort(Pairs.data(), n, ByKeyThenPos);
  for (std::size_t k = 0; k < Pairs.size(); ++k) {
    V[k] = Pairs[k].Key;
    Index[k] = Pairs[k].Pos;
  }
}

// Moves the k-th smallest of A[0..n) (0 <= k < n) to A[k], with A[0..k) <= A[k] <= A(k..n).
template <class T>
void SelectNth(T* A, std::ptrdiff_t n, std::ptrdiff_t k) {
  const auto Lt = [](T a, T b) { return a < b; };
  int Depth = DepthLimit(n);
  while (n > ShortRange) {
    if (Depth-- == 0) {
      // Ranges that do not shrink: the k + 1 smallest by a heap, in order.
      std::partial_sort(A, A + k + 1, A + n, Lt);
      return;
    }
    const std::ptrdiff_t j = Partition(A, n, Lt);
    if (k <= j) {
      n = j + 1;
    } else {
      A += j + 1;
      k -= j + 1;
      n -= j + 1;
    }
  }
  InsertionSort(A, n, Lt);
}

// Every rank of Ranks (0-based, ascending, each below n) holds its order statistic: A[k] is the
// k-th smallest, with A[0..k) <= A[k] <= A(k..n). The middle rank splits the range, so m ranks
// cost O(n log m).
template <class T>
void SelectRanks(T* A, std::ptrdiff_t n, const std::ptrdiff_t* Ranks, std::size_t m, std::ptrdiff_t Offset = 0) {
  if (m == 0) return;
  const std::size_t Mid = m / 2;
  const std::ptrdiff_t k = Ranks[Mid] - Offset;
  SelectNth(A, n, k);
  SelectRanks(A, k, Ranks, Mid, Offset);
  SelectRanks(A + k + 1, n - k - 1, Ranks + Mid + 1, m - Mid - 1, Offset + k + 1);
}

// An unsigned image of X that orders as the numbers do (negative zero and zero share one). X must
// not be a NaN.
inline std::uint64_t OrderedBits(double X) {
  if (X == 0) X = 0.0;
  const std::uint64_t U = std::bit_cast<std::uint64_t>(X);
  constexpr std::uint64_t Sign = std::uint64_t{1} << 63;
  return (U & Sign) != 0 ? ~U : U | Sign;
}

struct TRadixItem {
  std::uint64_t Key;
  std::uint32_t Pos;
};

// Sorts A[0..n) by Key ascending, equal keys keeping their order: one counting pass per byte of
// the key, least significant first, skipping the bytes every key shares. Work is the scratch
// space of n items.
inline void StableRadixSort(TRadixItem* A, TRadixItem* Work, std::size_t n) {
  if (n < 2) return;
  std::vector<std::uint32_t> Count(8 * 256, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t K = A[i].Key;
    for (unsigned b = 0; b < 8; ++b) ++Count[b * 256 + ((K >> (8 * b)) & 0xFF)];
  }
  TRadixItem* From = A;
  TRadixItem* To = Work;
  for (unsigned b = 0; b < 8; ++b) {
    std::uint32_t* C = &Count[b * 256];
    if (C[(From[0].Key >> (8 * b)) & 0xFF] == n) continue;  // one value of this byte: no move
    std::uint32_t Sum = 0;
    for (unsigned d = 0; d < 256; ++d) {
      const std::uint32_t c = C[d];
      C[d] = Sum;
      Sum += c;
    }
    for (std::size_t i = 0; i < n; ++i) To[C[(From[i].Key >> (8 * b)) & 0xFF]++] = From[i];
    std::swap(From, To);
  }
  if (From != A) std::copy(From, From + n, A);
}

}  // namespace qxsort
