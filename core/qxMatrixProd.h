#pragma once
// Products and element-wise operations of matrices, chosen by storage kind: the workers loop
// only over the elements their operands' kinds can hold, so a diagonal or triangular operand
// costs no work on its zeros. The workers do no checking of their own: the calling operations
// (TqxMatrix::Mult, ElemOpMatrix and the kinds' overrides) check the dimensions, choose the
// worker and the kind of the result.
//
// Sums of products use the raw values (a missing -1E16 enters them as that number) and are
// stored as Double; a sum beyond the Double range raises EMathError. The workers with sums
// (general, triangular) and the cross products form them with the dense engine of
// qxDenseProduct.h (double-double sums, or long double for operands near the ends of the Double
// range); the three-factor products, quadratic forms and vector products sum in long double.
// Element-wise workers go through the missing-aware scalar operator of the op code.
// "Lower triangular" below means a matrix of kind 3 (TqxTriangular); "diagonal" one of kind 2.
#include <cstdint>
#include <memory>

#include "qxMatrix.h"

// ---- Kinds -----------------------------------------------------------------------------------

// The kind a matrix computes as: a data set (kind 6) and any user kind above it are rectangular
// matrices of plain Doubles, so they compute as the general kind 0.
int DispatchKind(const TqxMatrix& M) noexcept;

// A new matrix of Kind (0..5) of order N (kind 0: N x N zeros), with columns Col1..ColN: kind 0
// directly, the others through the kind registry, shaped as their storage asks (lower-triangle
// rows for 1 and 3, one row of N for 2 and 4, one of 2N - 1 for 5). Exception when the kind has
// no maker registered.
std::unique_ptr<TqxMatrix> NewMatrixOfKind(int Kind, int N);

// A new matrix of Kind (0..5) holding Src's elements as far as that kind holds them, built
// through Src.Get and the result's Set: kind 0 takes every element, 1 and 3 the lower triangle,
// 2 the diagonal, of the leading square block of order min(NRows, NCols) (kind 0: all of Src).
// With RowNames the stored rows' names are copied (kinds 0, 1 and 3). Name and column names are
// copied as the base part of TqxMatrix::Copy does. Kinds 4 and 5 give nullptr.
std::unique_ptr<TqxMatrix> ConvertByElements(const TqxMatrix& Src, int Kind, bool RowNames);

// The part of every Copy common to all kinds: R gets Src's Name and, when Src has column names,
// copies of them for R's columns (columns beyond Src's names keep R's own).
void CopyNamesTo(const TqxMatrix& Src, TqxMatrix& R);

// ---- Product workers (each returns a new matrix owned by the caller) ------------------------

// General NRows(A) x NCols(B): (i, j) = sum over k = 1..NRows(B) of A(i, k) B(k, j).
std::unique_ptr<TqxMatrix> ProdGeneral(const TqxMatrix& A, const TqxMatrix& B);
// Pre: D M, general NRows(D) x NCols(M), (i, j) = D(i, i) M(i, j).
// Not Pre: M D, general NRows(M) x NCols(D), (s, i) = D(i, i) M(s, i), i = 1..NCols(M).
std::unique_ptr<TqxMatrix> ProdDiagonal(const TqxMatrix& M, const TqxMatrix& D, bool Pre);
// Pre: T M, general NRows(T) x NCols(M), (i, j) = sum over k = 1..i of T(i, k) M(k, j).
// Not Pre: M T, general NRows(M) x NCols(T), (i, j) = sum over k = j..NCols(M) of M(i, k) T(k, j).
std::unique_ptr<TqxMatrix> ProdTriangular(const TqxMatrix& M, const TqxMatrix& T, bool Pre);
// Diagonal of order NRows(D1): (i, i) = D1(i, i) D2(i, i).
std::unique_ptr<TqxMatrix> ProdDiagDiag(const TqxMatrix& D1, const TqxMatrix& D2);
// Lower triangular of order NRows(D). Pre: D T, (i, j) = D(i, i) T(i, j) for j <= i.
// Not Pre: T D, (s, i) = T(s, i) D(i, i) for s >= i.
std::unique_ptr<TqxMatrix> ProdDiagTriang(const TqxMatrix& D, const TqxMatrix& T, bool Pre);
// Lower triangular of order NRows(T1): (i, j) = sum over k = j..i of T1(i, k) T2(k, j).
std::unique_ptr<TqxMatrix> ProdTriangTriang(const TqxMatrix& T1, const TqxMatrix& T2);

// ---- Element-wise workers (write into R, which may be A itself) ------------------------------
// Op is a binary operation code 0..14 (+ - / * ^ >= > <= < = <> or and max min); any other code
// leaves R unchanged.

// R(i, j) := op(A(i, j), B(i, j)) for every element of A.
void ElemOpFull(const TqxMatrix& A, const TqxMatrix& B, std::uint8_t Op, TqxMatrix& R);
// The same over the lower triangle, j <= i.
void ElemOpLower(const TqxMatrix& A, const TqxMatrix& B, std::uint8_t Op, TqxMatrix& R);
// R(i, i) := op(A(i, i), v(i)) for i = 1..min(NRows(A), NCols(A)); with Swap, op(v(i), A(i, i))
// for the codes whose operands do not commute (- / ^ >= > <= <).
void ElemOpDiagonal(const TqxMatrix& A, const TqxVec& v, std::uint8_t Op, TqxMatrix& R, bool Swap);
