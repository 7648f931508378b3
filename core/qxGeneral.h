#pragma once
// The rectangular matrix, kind 0: NRows rows of NCols Doubles, element (i, j) = element j of
// row i. Result tables of statistics and analyses are general matrices.
#include "qxMatrix.h"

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

// Registers the maker of the empty general matrix as kind 0 with the kind registry.
void RegisterGeneralKind();
