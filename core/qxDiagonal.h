#pragma once
// The square diagonal matrix, kind 2: one stored row holds d(1) .. d(n); every other element
// reads 0 and ignores stores. Eigenvalues and singular values come back in this kind. A product
// with it is a scaling, and results keep the diagonal kind wherever they stay diagonal.
#include <cstdint>
#include <memory>
#include <string_view>

#include "qxMatrix.h"

class TqxDiagonal : public TqxMatrix {
public:
  // Order N: one zero row of N elements (none for N = 0).
  explicit TqxDiagonal(int N);

  std::string GetObjectClassName() const override;   // "TqxDiagonal"
  std::string GetBlockName() const override;         // "qxGeneral"
  std::string GetBlockDescription() const override;

  // d(i) when i = j, else 0; ERangeError outside the matrix.
  double Get(int i, int j) const override;
  // Stores d(i) when i = j (sets Modified); nothing otherwise.
  void Set(int i, int j, double Value) override;

  // A list holding one record of NRows elements, checked on reading (EReadError otherwise).
  void WriteData(TqxStreamWriter& Writer) override;
  void ReadData(TqxStreamReader& Reader) override;
  bool StoredShapeIsValid() const override;

  // Kind 0, 1, 3: the diagonal in a general, symmetric or triangular matrix; 2: a diagonal copy;
  // else nullptr. No row names are copied; Name and column names are.
  std::unique_ptr<TqxMatrix> Copy(int Kind) const override;
  std::unique_ptr<TqxMatrix> Transpose() const override;   // a diagonal copy
  // "*" and "/" with the element first keep the kind (a copy with NewMatrix, else in place with
  // an empty result); every other operation gives a new general matrix over all elements.
  std::unique_ptr<TqxMatrix> ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                          bool NewMatrix) override;

  // The products as scalings of rows or columns by d, with the general kind's dimension checks
  // (501 and nullptr, or MissValue). Results stay diagonal where both factors are diagonal (and
  // for A·A', A'·A), triangular with a triangular factor in Mult and ProdAtB, symmetric for the
  // three-factor products with a non-diagonal B, general otherwise.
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

  // A new vector of the n diagonal elements (both).
  std::unique_ptr<TqxDFVec> AsVector() const override;
  std::unique_ptr<TqxDFVec> MainDiagonal() const override;

  // Removes the listed diagonal elements and their column names; the order shrinks on both
  // sides. The list must hold distinct positions 1..NCols in ascending order, else nothing.
  void DeleteCols(const TqxVec& Index) override;
  // The same for one column: DeleteCols of (j); nothing outside 1..NCols.
  void DeleteCol(int j) override;

  // d(i) := 1/d(i) in place: 0, or 1103 at the first |d(i)| <= Tol (the elements before it
  // already inverted).
  void Inv(std::int16_t& ErrCode, double Tol) override;
  // Inverts itself (Tol 1E-8) and scales row i of B by the new d(i): B becomes D⁻¹·B and the
  // matrix holds D⁻¹. On 1103 B is unchanged; B.NRows other than the order gives 501.
  void Solve(TqxMatrix& B, std::int16_t& ErrCode) override;

  // "Tipo:    mtDiagonal", then the common header lines.
  void PrintHeader(std::vector<std::string>& Out) const override;
  // Column blocks of: the label (when any), the header of Name and the column names, and one
  // value line labelled by the row's name or "Diag"; then an empty line.
  void Print(std::vector<std::string>& Out) const override;
  // The named columns (all for an empty text) in blocks: header and value line, no label.
  void PrintCols(std::string_view Names, std::vector<std::string>& Out) const override;
  // One row line: <row Label="name or 1"> and the n diagonal elements.
  void RowsToXML(TXML_Writer& Writer) const override;
  // Column names in row 1 and "Diag" with the diagonal in row 2.
  void ShowInBook(TBaseSpreadSheetBook& Book) const override;

private:
  // B'·A·B (Transposed) or B·A·B', with the dimension check.
  std::unique_ptr<TqxMatrix> Congruence(const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) const;
  // Blocks of the columns listed in Cols: the label (WithLabel) and element texts as Print
  // shows them, else as the column lists do.
  void PrintBlocks(const TqxVec& Cols, bool WithLabel, std::vector<std::string>& Out) const;
};

// A diagonal matrix of order Len(v) over v, which it takes over as its stored row (a vector of
// another kind gives its values and name to a Double row); columns Col1..ColN, no Name.
std::unique_ptr<TqxDiagonal> MakeDiagonal(std::unique_ptr<TqxVec> v);

// Registers the maker of the empty diagonal matrix as kind 2 with the kind registry.
void RegisterDiagonalKind();
