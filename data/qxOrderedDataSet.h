#pragma once
// A data set that keeps at most MaxRows rows ordered on one key column: while it has room every
// offered row goes to its place in key order; when full a row enters only when its key is better
// than the worst key held, which then drops out. Model searches use it to keep the best
// candidates without storing them all.
#include <memory>
#include <string_view>

#include "qxDataSet.h"

// Which keys an ordered data set keeps: the smallest (rows ascending) or the largest (descending).
enum class TqxKeyOrder : bool { Descending, Ascending };

class TqxOrderedDataSet : public TqxDataSet {
public:
  // An empty data set; the caller adds its columns. MaxRows below 1 raises ERangeError.
  TqxOrderedDataSet(std::string_view Name, int MaxRows, int KeyCol, TqxKeyOrder Order);

  bool GetAscending() const noexcept { return FAscending; }
  int GetMaxRows() const noexcept { return FMaxRows; }
  int GetKeyCol() const noexcept { return FKeyCol; }

  // Offers Row (NCols values; another length, or a KeyCol outside 1..NCols, raises Exception and
  // frees it). When full, an ascending set takes it only for a key below the last one, a
  // descending set for a key not below the last one; the last row is then freed. A row that does
  // not enter is freed, as is a row whose key is missing (it cannot be ranked). Inserted after the
  // last row whose key is not above (ascending) or not below (descending) its own.
  void Add(std::unique_ptr<TqxDFVec> Row) override;

private:
  bool FAscending;
  int FMaxRows;
  int FKeyCol;
};
