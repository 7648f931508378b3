#pragma once
// The rectangular matrix, kind 0: NRows rows of NCols Doubles, element (i, j) = element j of
// row i. Result tables of statistics and analyses are general matrices.
#include "qxMatrix.h"

class TqxDiagonal;
class TqxSymmetric;  // qxSymmetric.h

class TqxGeneral : public TqxMatrix {
public:
  // NRows rows of NCols zeros, columns named Col1..ColN. Negative sizes raise ERangeError.
  TqxGeneral(int NRows, int NCols);

  std::string GetObjectClassName() const override;  // "TqxGeneral"
  std::string GetBlockName() const override;        // "qxGeneral"
  std::string GetBlockDescription() const override;

  // ERangeError for a row outside the stored rows or a column outside the row.
  double Get(int i, int j) const override;
  void Set(int i, int j, double Value) override;

  // "Tipo:    Geral", then the common header lines.
  void PrintHeader(std::vector<std::string>& Out) const override;

  // ---- Algebra and row editing (qxMatrixProd.cpp, qxMatrixRows.cpp) ---------------------------
  // On this matrix, or on a new general copy when NewMatrix (a data set's copy is general too).
  std::unique_ptr<TqxMatrix> ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X, bool NewMatrix) override;
  // Kinds 0..3 with every row's name (kind 2: none); a non-square source gives its leading
  // square block to kinds 1..3; kinds 4, 5: empty.
  std::unique_ptr<TqxMatrix> Copy(int TargetKind) const override;
  void DeleteCols(const TqxVec& Index) override;
  // Sorts the rows in place by the key columns in order; a direction other than 0 (or none
  // given) is ascending. Rows equal on every key do not keep their order. ERangeError for a
  // key outside 1..NCols.
  void SortRows(const TqxVec& Keys, const TqxVec& Directions);
  // Row i becomes the row that was at Index(i); 501 and no change unless Index is a
  // permutation of 1..NRows.
  void PermuteRows(const TqxVec& Index, std::int16_t& ErrCode);
  // SearchRow along column j over the rows.
  bool SearchCol(int j, int& Pos, bool Ascending, double X) const;

  // A list of vector records, one per stored row. Without column names, NCols is read from
  // the first row.
  void WriteData(TqxStreamWriter& Writer) override;
  void ReadData(TqxStreamReader& Reader) override;
  // NRows stored rows of NCols elements each.
  bool StoredShapeIsValid() const override;

  // ---- Inversion, LU, solving, sweeping, Gram-Schmidt and spectra (qxMatrixInv.cpp,
  // qxGramSchmidt.cpp, qxEigen.cpp) ---------------------------------------------------------------
  // Square matrices only: a non-square one gives 501 and is left unchanged.
  // Inverse in place by Gauss-Jordan with full pivoting. 1103 with the matrix partly transformed
  // at a zero pivot; 1103 with the inverse finished when a pivot is below Tol but not zero.
  void Inv(std::int16_t& ErrCode, double Tol) override;
  // Crout LU with implicit row scaling in place (unit lower triangle below the diagonal, upper on
  // and above it). Perm: a new vector of the row interchanges; D: +1 or -1 by their parity.
  // 1103 and no Perm for an all-zero row. A pivot within 1E-11 of 0 becomes 1.5E-9 so that the
  // factors are finished; PivotReplaced then tells the caller that they are not to be trusted.
  void LUDecomp(std::unique_ptr<TqxLIVec>& Perm, int& D, std::int16_t& ErrCode, bool& PivotReplaced);
  // Each column of B := the solution of A x = b through LUDecomp; the matrix keeps its LU
  // factors. 1103 with B unchanged when the decomposition fails or had to replace a pivot; 501
  // with B unchanged when B.NRows is not the order or B's kind cannot hold the solution.
  void Solve(TqxMatrix& B, std::int16_t& ErrCode) override;
  // k outside 1..NRows or a non-square matrix raises ERangeError.
  void Sweep(int k, double Tol) override;
  // Divides the non-missing elements of column j by the column's norm (missing values
  // skipped). A norm of 0 raises EMathError; j outside 1..NCols raises ERangeError.
  void NormalizeCol(int j);
  // Modified Gram-Schmidt on a new general copy (returned) when NewMatrix, else in place (empty
  // result). Pairs with a missing value are skipped; a column of norm 0 raises EMathError.
  std::unique_ptr<TqxGeneral> ModGramSchmidt(bool NewMatrix);
  // Eigenvalues of the symmetric matrix held here (its lower triangle is read) into a new
  // diagonal Values; with WantVectors the matrix becomes the eigenvectors as columns. With Sort
  // the values descend and the vectors follow. Rank: values with |value| >= Tol. 1101 (Values
  // empty, the matrix partly transformed) when an eigenvalue needs more than 30 iterations.
  void Eigen(std::unique_ptr<TqxDiagonal>& Values, bool WantVectors, int& Rank, bool Sort, double Tol,
             std::int16_t& ErrCode);
  // Householder reduction to tridiagonal form in place: d the diagonal, e the sub-diagonal
  // (e(1) = 0), both of length NCols (else ERangeError); with WantVectors the matrix holds the
  // accumulated transformation.
  void Tridiagonalize(TqxDFVec& d, TqxDFVec& e, bool WantVectors);
  // QL with implicit shifts on the tridiagonal d, e: eigenvalues into d (e is destroyed); with
  // WantVectors the rotations are applied to the matrix's columns. 1101 after 30 iterations.
  void TriDiagQL(TqxDFVec& d, TqxDFVec& e, std::int16_t& ErrCode, bool WantVectors);

  // ---- Corrected sums of squares and products (qxCrossProducts.cpp) ------------------------------
  // One-pass updating over the rows without a missing value in the listed columns: a new
  // symmetric matrix of order Len(Cols) of corrected sums of squares and products, Means a new
  // vector of the column means, N the rows used. A column outside 1..NCols raises ERangeError.
  std::unique_ptr<TqxSymmetric> SSPMatrix(const TqxLIVec& Cols, std::unique_ptr<TqxDFVec>& Means, int& N) const;
  // The same with the weights of column WeightCol; a row whose weight is missing or not above 0
  // is left out. SumW the sum of the weights used; Means the weighted means.
  std::unique_ptr<TqxSymmetric> WeightedSSPMatrix(const TqxLIVec& Cols, std::unique_ptr<TqxDFVec>& Means,
                                                  int WeightCol, double& SumW, int& N) const;
};

// The order in which SortRows puts n rows, from their K key values row after row (Key[r * K + k]
// is key k + 1 of row r; Asc[k], from 1, true for an ascending key): Pos[i] := the 0-based
// original position of the row that comes i-th, rows with equal keys placed exactly as SortRows
// places them. False when SortRows would leave the rows as they are.
bool SortedRowOrder(const std::vector<double>& Key, int K, const std::vector<bool>& Asc, std::vector<int>& Pos);
// The same rows in the order of a stable sort on the keys (rows with equal keys keep their
// order), whatever their number; a NaN key compares as std::stable_sort with operator< would
// find it neither before nor after anything.
void StableRowOrder(const std::vector<double>& Key, int K, const std::vector<bool>& Asc, std::vector<int>& Pos);

// Registers the maker of the empty general matrix as kind 0 with the kind registry.
void RegisterGeneralKind();
