#pragma once
// The square symmetric matrix, kind 1: only the lower triangle is stored, row i holding
// a(i, 1) .. a(i, i); element (i, j) and (j, i) are the same place. Cross products, covariance
// and correlation matrices are of this kind.
#include <cstdint>
#include <memory>

#include "qxMatrix.h"

class TqxTriangular;

class TqxSymmetric : public TqxMatrix {
public:
  // Order N: rows of lengths 1..N, all zero. N = 0 makes no rows (the readers fill them).
  explicit TqxSymmetric(int N);

  std::string GetObjectClassName() const override;   // "TqxSymmetric"
  std::string GetBlockName() const override;         // "qxGeneral"
  std::string GetBlockDescription() const override;

  // Row max(i, j), position min(i, j); ERangeError outside the stored triangle.
  double Get(int i, int j) const override;
  void Set(int i, int j, double Value) override;     // sets Modified

  // "Tipo:    Simétrica", then the common header lines.
  void PrintHeader(std::vector<std::string>& Out) const override;

  // A list of NRows vector records of lengths 1..NRows. Reading checks that shape record by
  // record (EReadError otherwise) and gives a matrix saved without column names NCols = order.
  void WriteData(TqxStreamWriter& Writer) override;
  void ReadData(TqxStreamReader& Reader) override;
  bool StoredShapeIsValid() const override;

  // Kind 0: every element; 1: a copy; 2: the diagonal; 3: the lower triangle; else nullptr.
  // Row names go with kinds 0, 1 and 3; Name and column names always.
  std::unique_ptr<TqxMatrix> Copy(int Kind) const override;
  std::unique_ptr<TqxMatrix> Transpose() const override;   // a symmetric copy
  // Every stored row takes the operation, so the result stays symmetric for every code;
  // a new symmetric copy with NewMatrix, else in place (empty result).
  std::unique_ptr<TqxMatrix> ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                          bool NewMatrix) override;
  // B'·A·B (B.NRows = order) and B·A·B' (B.NCols = order) as new symmetric matrices; the sums
  // skip the zeros of a diagonal or triangular B. 501 and nullptr when B does not fit.
  std::unique_ptr<TqxMatrix> ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const override;
  std::unique_ptr<TqxMatrix> ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const override;

  // The lower Cholesky factor L (A = L·L'). Column q keeps its pivot when it is not below Tol
  // (a signed, absolute tolerance: it does not scale with the matrix); a pivot below Tol, or
  // negative, is dropped: its column becomes 0 and Rank counts the pivots kept. With NewMatrix
  // the factor is a new triangular matrix and this one is unchanged; else it replaces this
  // matrix's elements and the result is empty.
  std::unique_ptr<TqxTriangular> Cholesky(int& Rank, bool NewMatrix, double Tol);
  // Turns the factor L held in this matrix into (L·L')⁻¹ in place; a diagonal element not above
  // Tol in absolute value counts as 0 (its row and column of the inverse become 0).
  void InvertFromCholesky(double Tol);
  // Inverse in place through the Cholesky factor with Tol, then InvertFromCholesky with 1E-8
  // (both absolute, so they do not scale with the matrix); 0, or 1103 when a pivot was dropped,
  // the matrix then holding the incomplete factor.
  void Inv(std::int16_t& ErrCode, double Tol) override;
  // Replaces each column of B by the solution of A·x = b; this matrix keeps its Cholesky factor
  // (pivot tolerance 1E-8, absolute). A dropped pivot gives 1106 and 0 for its component;
  // B.NRows other than the order gives 501 with both matrices unchanged.
  void Solve(TqxMatrix& B, std::int16_t& ErrCode) override;

  // ---- Added with the cross products (qxCrossProducts.cpp) ------------------------------------
  // A covariance or cross-product matrix becomes the correlation matrix in place: each element
  // below the diagonal divided by the square root of its two diagonal elements (missing-aware,
  // so a zero or negative variance gives MissValue), then the diagonal set to 1.
  void CovToCorr();

private:
  // B'·A·B (Transposed) or B·A·B', with the dimension check.
  std::unique_ptr<TqxMatrix> Congruence(const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) const;
};

// Registers the maker of the empty symmetric matrix as kind 1 with the kind registry.
void RegisterSymmetricKind();
