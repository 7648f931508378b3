#pragma once
// The common part of the square kinds stored by one generating vector (Vandermonde, Toeplitz):
// the vector is the only stored row, and the row names, which have no row vector to live in,
// are kept in an optional list of their own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qxMatrix.h"

class TqxGeneratedMatrix : public TqxMatrix {
public:
  // Entry i of the row-name list, or "Lin" + i when the matrix has none.
  std::string GetRowName(int i) const override;
  // A new list: the tokens of Text (at most NRows, each widening MaxIDSize to its length + 3),
  // then "L" + i for the rows left without one. Sets Modified.
  void SetRowNamesFromTokens(std::string_view Text, std::string_view Delimiters) override;
  bool HasRowNames() const noexcept { return FRowNames.has_value(); }
  const std::vector<std::string>* GetRowNames() const noexcept { return FRowNames ? &*FRowNames : nullptr; }
  // Replaces the list (nullopt: no list). A list of another length than NRows is ERangeError.
  void SetRowNames(std::optional<std::vector<std::string>> Names);

  // The storage record in a list, then a list of the row names (empty when there is none).
  // Reading checks one record of the storage length and a name list empty or of NRows names.
  void WriteData(TqxStreamWriter& Writer) override;
  void ReadData(TqxStreamReader& Reader) override;
  bool StoredShapeIsValid() const override;

  // Row label: the list's entry, or "L" + i; then the elements FromCol .. FromCol + Count - 1
  // (cut at NCols). Returns the length of the line before centring.
  int PrintRow(int i, int FromCol, int Count, std::vector<std::string>& Out) const override;
  // The named columns (all for an empty text) in blocks: a header line, then one line per row
  // labelled by the list's entry or the row number.
  void PrintCols(std::string_view Names, std::vector<std::string>& Out) const override;
  // Row lines labelled by the list's entry (escaped) or the row number.
  void RowsToXML(TXML_Writer& Writer) const override;

protected:
  TqxGeneratedMatrix(int N, std::uint8_t Kind, int StorageLength);
  // Number of elements of the generating vector for order N.
  virtual int StorageLength(int N) const = 0;
  // Gives R (a general, symmetric or triangular copy) this matrix's row names, when it has any.
  void CopyRowNamesTo(TqxMatrix& R) const;
  // The generating vector (the stored row).
  TqxDFVec& Storage() const { return *GetRow(1); }
  // Throws ERangeError unless 1 <= i, j <= order.
  void CheckIndex(int i, int j) const;

private:
  std::optional<std::vector<std::string>> FRowNames;
};
