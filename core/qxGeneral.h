#pragma once
// The rectangular matrix, kind 0: NRows rows of NCols Doubles, element (i, j) = element j of
// row i. Result tables of statistics and analyses are general matrices.
#include "qxMatrix.h"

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

  // A list of vector records, one per stored row. Without column names, NCols is read from
  // the first row.
  void WriteData(TqxStreamWriter& Writer) override;
  void ReadData(TqxStreamReader& Reader) override;
  // NRows stored rows of NCols elements each.
  bool StoredShapeIsValid() const override;
};

// Registers the maker of the empty general matrix as kind 0 with the kind registry.
void RegisterGeneralKind();
