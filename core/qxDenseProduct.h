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
