#pragma once
// Pieces shared by the special matrix kinds (symmetric, triangular, diagonal, Vandermonde,
// Toeplitz): checked storage records, the result of a sum of products, and the kind choice of
// the element-wise operation with a scalar.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "qxMatrix.h"

// The sum stored as a Double; EMathError when it lies beyond the Double range.
double StoredSum(long double Sum);

// The header of a square kind read back: the order is NRows. A file saved without column
// names gives NCols = order and no name list; any other column count is an EReadError.
void FitSquareHeader(TqxMatrix& M);

// A list of one vector record per stored row.
void WriteRowRecords(const TqxMatrix& M, TqxStreamWriter& Writer);
// A list of NRows records, record i of i elements (symmetric and triangular storage), attached
// as the rows; EReadError at the first record out of that shape.
void ReadLowerRows(TqxMatrix& M, TqxStreamReader& Reader);
// NRows = NCols stored rows, row i of i elements.
bool LowerRowsShapeIsValid(const TqxMatrix& M);
// A list holding one record of Len elements, attached as row 1 (for Len <= 0 the list may also
// be empty: an order-0 matrix); EReadError otherwise.
void ReadSingleRecord(TqxMatrix& M, TqxStreamReader& Reader, int Len);
// Square, with one stored row of Len elements (or none, for Len <= 0).
bool SingleRecordShapeIsValid(const TqxMatrix& M, int Len);

// The three-factor products of a square A of order n. With Transposed, R = B'·A·B and b_i is
// column i of B; otherwise R = B·A·B' and b_i is row i of B. Element (i, j) of R is
// b_j'·t_i with t_i = A'·b_i, summed where the factors can be non-zero: a triangular B's zeros
// are skipped, and A's upper triangle too when ALower. Only j <= i is set when LowerOnly (a
// symmetric R). A diagonal B gives (i, j) = B(i, i)·B(j, j)·A(i, j) instead.
void CongruenceSums(const TqxMatrix& A, const TqxMatrix& B, bool Transposed, bool ALower, bool LowerOnly,
                    TqxMatrix& R);
// Whether B fits the three-factor product with the square A (B.NRows, or B.NCols when not
// Transposed, equal to A's order): ErrCode 0, else 501.
bool CongruenceFits(const TqxMatrix& A, const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode);

// Kind of the result of ElemOpScalar for the kinds that hold zeros they cannot change
// (triangular, diagonal): the own kind for "*" and for "/" with the element first, the general
// kind for every other operation (its zeros take part, so 0 ^ 0 gives 1 in either order).
bool ElemOpScalarKeepsKind(std::uint8_t Op, bool ScalarFirst);

// The element-wise operation with a scalar over every stored row of the result: a new matrix
// of Kind copied from M when Kind is not M's or NewMatrix is set (returned), else M itself
// (the result is then empty).
std::unique_ptr<TqxMatrix> ElemOpScalarAs(TqxMatrix& M, int Kind, std::uint8_t Op, bool ScalarFirst,
                                          double X, bool NewMatrix);

// The positions of the columns named in Names (IndexCols), or of every column for an empty text.
std::unique_ptr<TqxLIVec> PrintedColumns(const TqxMatrix& M, std::string_view Names);

// One element of an XML row line: "<e>" (or "<e cor="#RRGGBB">" when the matrix's colour event
// gives a colour for (i, j)), the trimmed element text escaped, "</e>".
std::string XMLElementText(const TqxMatrix& M, int i, int j);
