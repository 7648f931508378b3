#pragma once
// The square lower triangular matrix, kind 3: row i stores a(i, 1) .. a(i, i); elements above
// the diagonal read 0 and ignore stores. Cholesky factors and Gram-Schmidt's R' are of this kind.
// Its products skip the zeros of both operands.
#include <cstdint>
#include <memory>

#include "qxMatrix.h"

class TqxTriangular : public TqxMatrix {
public:
  // Order N: rows of lengths 1..N, all zero. N = 0 makes no rows (the readers fill them).
  explicit TqxTriangular(int N);

  std::string GetObjectClassName() const override;   // "TqxTriangular"
  std::string GetBlockName() const override;         // "qxGeneral"
  std::string GetBlockDescription() const override;

  // 0 above the diagonal; ERangeError outside the matrix.
  double Get(int i, int j) const override;
  // Above the diagonal nothing is stored and Modified is left alone.
  void Set(int i, int j, double Value) override;

  // "Tipo:    mtTriangular", then the common header lines.
  void PrintHeader(std::vector<std::string>& Out) const override;

  // A list of NRows records of lengths 1..NRows, checked on reading (EReadError otherwise).
  void WriteData(TqxStreamWriter& Writer) override;
  void ReadData(TqxStreamReader& Reader) override;
  bool StoredShapeIsValid() const override;

  // Kind 0: zeros above the diagonal; 1: symmetric over this lower triangle; 2: the diagonal;
  // 3: a copy; else nullptr. Row names go with kinds 0, 1 and 3.
  std::unique_ptr<TqxMatrix> Copy(int Kind) const override;
  // "*" and "/" with the element first keep the kind (a copy with NewMatrix, else in place with
  // an empty result); every other operation gives a new general matrix over all elements, the
  // zeros above the diagonal included.
  std::unique_ptr<TqxMatrix> ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                          bool NewMatrix) override;

  // The products of the general kind, with its dimension checks (501 and nullptr, or MissValue
  // for the quadratic forms), summing only where this matrix and a diagonal or triangular
  // operand can be non-zero. Result kinds: triangular where the product stays lower triangular
  // (times a diagonal or triangular B, B'·A·B and B·A·B' with a diagonal B), symmetric for A·A'
  // and A'·A, general otherwise.
  std::unique_ptr<TqxMatrix> Mult(const TqxMatrix& B, std::int16_t& ErrCode) const override;
  std::unique_ptr<TqxDFVec> VecMult(const TqxVec& x, bool PreMult, std::int16_t& ErrCode) const override;
  std::unique_ptr<TqxMatrix> TranspMul1(const TqxMatrix& B, std::int16_t& ErrCode) const override;
  std::unique_ptr<TqxMatrix> ProdAtB(const TqxMatrix& B, std::int16_t& ErrCode) const override;
  std::unique_ptr<TqxMatrix> ProdAAt() const override;
  std::unique_ptr<TqxMatrix> ProdAtA() const override;
  std::unique_ptr<TqxMatrix> ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const override;
  double QuadForm(const TqxVec& x, std::int16_t& ErrCode) const override;
  std::unique_ptr<TqxMatrix> ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const override;
  double ColQuadForm(const TqxMatrix& B, int j, std::int16_t& ErrCode) const override;

  // Inverse in place by forward substitution: 0, or 1103 at the first diagonal element not
  // above Tol in absolute value (the diagonal elements before it are already inverted).
  void Inv(std::int16_t& ErrCode, double Tol) override;

private:
  // B'·A·B (Transposed) or B·A·B', with the dimension check.
  std::unique_ptr<TqxMatrix> Congruence(const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) const;
};

// Registers the maker of the empty triangular matrix as kind 3 with the kind registry.
void RegisterTriangularKind();
