#pragma once
// The dense engine of the matrix products: C(i, j) = sum over k of X(i, k) Y(k, j), formed in
// tiles that stay in cache, the operands read from their stored rows where they lie.
//
// How each element is summed (the same whatever the tiling, the processor or its vector width):
// - When every element of both operands is 0 or of magnitude within 2^-400 .. 2^400 (so no
//   product or partial sum can overflow or lose digits to underflow), the products are added
//   in order of k in double-double: each product split exactly into its Double and its rounding
//   error, the running sum carried with its own error term (the Dot2 algorithm of Ogita, Rump
//   and Oishi), the total rounded once at the end. This is as accurate as a sum kept in twice
//   the Double precision, so the result is the correctly rounded sum but for extreme
//   cancellation, and it leaves nothing to the compiler (no contraction into FMA).
// - Otherwise (an infinity, a NaN, values near the ends of the Double range) each element is
//   one running sum in long double over its own range of k, and a sum that does not fit a
//   Double raises EMathError: the way the products have always been formed.
// Raw values enter the sums: a missing value (-1E16) counts as that number.
#include <cmath>
#include <cstdint>
#include <vector>

#include "qxMatrix.h"

// The elements (FirstRow..FirstRow + Rows - 1, 1..Cols) of a matrix as rows of Doubles: the
// stored rows themselves when they hold the elements (general matrices and data sets, every row
// long enough), else a dense copy made once through Get (which raises what Get raises).
class TqxRowsView {
public:
  TqxRowsView(const TqxMatrix& M, int Rows, int Cols, int FirstRow = 1);
  TqxRowsView(const TqxRowsView&) = delete;
  TqxRowsView& operator=(const TqxRowsView&) = delete;
  int Rows() const noexcept { return FRowCount; }
  int Cols() const noexcept { return FColCount; }
  // Row i (1-based, counted from FirstRow): Cols() numbers, element j at [j - 1].
  const double* Row(int i) const noexcept { return FRows[static_cast<std::size_t>(i - 1)]; }

private:
  int FRowCount, FColCount;
  std::vector<const double*> FRows;
  std::vector<double> FCopy;
};

// Writable rows of a result: Row(i)[j - 1] is element (i, j) of a general result, or of the
// stored lower triangle (j <= i) of a symmetric or triangular one.
class TqxResultRows {
public:
  explicit TqxResultRows(TqxMatrix& R);
  double* Row(int i) const noexcept { return FRows[static_cast<std::size_t>(i - 1)]; }

private:
  std::vector<double*> FRows;
};

// One operand of a product: X(i, k) = View.Row(i)[k - 1], or View.Row(k)[i - 1] when
// Transposed.
struct TqxProductOperand {
  const TqxRowsView& View;
  bool Transposed = false;
  double At(int i, int k) const noexcept {
    return Transposed ? View.Row(k)[i - 1] : View.Row(i)[k - 1];
  }
};

// The k over which element (i, j) is summed: from 1, i or j, to K, i or j (cut to 1..K). A
// range narrower than 1..K only leaves out products in which one factor is a zero the operand's
// kind holds (the zeros of a triangular matrix).
enum class TqxSumFrom : std::uint8_t { One, Row, Col };
enum class TqxSumTo : std::uint8_t { K, Row, Col };
struct TqxSumRange {
  TqxSumFrom From = TqxSumFrom::One;
  TqxSumTo To = TqxSumTo::K;
};

// Out(i, j) := sum of X(i, k) Y(k, j) for i = 1..N, j = 1..M (only j <= i when Lower), with X
// N x K and Y K x M as the operands give them. Sums as the header says; EMathError (with Out
// partly written) for a long double sum beyond the Double range.
void DenseProduct(const TqxProductOperand& X, const TqxProductOperand& Y, int N, int M, int K, TqxSumRange Range,
                  bool Lower, const TqxResultRows& Out);

// The element kernels the processor runs: 2 with 512-bit vectors, 1 with 256-bit vectors and
// fused multiply-add, 0 the portable one (the product's error by Dekker's splitting). All give
// the same Doubles. A test sets the portable one with UsePortableDenseKernel(true) to compare.
int DenseKernelLevel();
void UsePortableDenseKernel(bool Portable);

// The routines that sum in double-double where their values allow it (the products, the general
// solve and LU, the symmetric inverse and Cholesky factor) have kept the long double way they
// take otherwise. While a test sets UseLongDoubleDenseSums(true) they all take that way, so that
// it can compare the two.
void UseLongDoubleDenseSums(bool LongDouble);
bool DenseSumsInLongDouble();

// ---- The element sums, for routines that form sums of their own -----------------------------
// A sum is a running pair (s, c), from a start the routine chooses, that takes its products in
// turn as DenseSumStep does; its value is s + c. DenseRowsByPanel takes DenseLanes such sums
// at once with the processor's kernel, and gives the same Doubles as DenseSumStep, provided
// every factor is 0 or of magnitude within DenseSafeLow .. DenseSafeHigh (DenseIsSafe).

inline constexpr int DenseLanes = 8;
inline constexpr double DenseSafeLow = 0x1p-400;
inline constexpr double DenseSafeHigh = 0x1p400;

inline bool DenseIsSafe(double v) noexcept {
  const double a = std::fabs(v);
  return a == 0.0 || (a >= DenseSafeLow && a <= DenseSafeHigh);  // false for NaN
}

// a = h + l, each half of at most 26 significant bits (Veltkamp's splitting).
inline void DenseSplit(double a, double& h, double& l) noexcept {
  constexpr double Splitter = 134217729.0;  // 2^27 + 1
  const double t = Splitter * a;
  h = t - (t - a);
  l = a - h;
}

// a b = p + e exactly, by Dekker's product of the halves (for safe factors); the factors may
// come split already.
inline void DenseTwoProduct(double a, double ah, double al, double b, double bh, double bl, double& p,
                            double& e) noexcept {
  p = a * b;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}
inline void DenseTwoProduct(double a, double b, double& p, double& e) noexcept {
  double ah, al, bh, bl;
  DenseSplit(a, ah, al);
  DenseSplit(b, bh, bl);
  DenseTwoProduct(a, ah, al, b, bh, bl, p, e);
}

// a + b = h + l exactly (Knuth's two-sum).
inline void DenseTwoSum(double a, double b, double& h, double& l) noexcept {
  h = a + b;
  const double z = h - a;
  l = (a - (h - z)) + (b - z);
}

// The sum (s, c) takes the product a b.
inline void DenseSumStep(double a, double b, double& s, double& c) noexcept {
  double p, e, q;
  DenseTwoProduct(a, b, p, e);
  DenseTwoSum(s, p, s, q);
  c = c + (q + e);
}

// (S0[l], C0[l]) take the products X0[k] Yp[k DenseLanes + l] for k = 0..Kc-1 in order,
// l = 0..DenseLanes-1; (S1, C1) those of X1, when X1 is given.
void DenseRowsByPanel(const double* X0, const double* X1, const double* Yp, int Kc, double* S0, double* C0,
                      double* S1, double* C1);

// The value of the sum (s, c) divided by d, or times f, rounded once but for the rounding of
// a correction far below the result's last digit (for safe factors and results).
inline double DenseSumQuotient(double s, double c, double d) noexcept {
  double h, l, p, e;
  DenseTwoSum(s, c, h, l);
  const double q = h / d;
  DenseTwoProduct(q, d, p, e);
  return q + (((h - p) - e) + l) / d;
}
inline double DenseSumTimes(double s, double c, double f) noexcept {
  double h, l, p, e;
  DenseTwoSum(s, c, h, l);
  DenseTwoProduct(h, f, p, e);
  return p + (e + l * f);
}
