#pragma once
// Builders shared by the tests of the column statistics and the cross products: a general matrix
// given column by column, and a list of column or code numbers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxGeneral.h"

// A general matrix holding the given columns (all of the same length), named A, B, C, ...
inline std::unique_ptr<TqxGeneral> FromColumns(const std::vector<std::vector<double>>& Cols) {
  const int NRows = Cols.empty() ? 0 : static_cast<int>(Cols[0].size());
  auto A = std::make_unique<TqxGeneral>(NRows, static_cast<int>(Cols.size()));
  for (std::size_t j = 0; j < Cols.size(); ++j) {
    A->SetColName(static_cast<int>(j) + 1, std::string(1, static_cast<char>('A' + j)));
    for (int i = 0; i < NRows; ++i) A->Set(i + 1, static_cast<int>(j) + 1, Cols[j][static_cast<std::size_t>(i)]);
  }
  return A;
}

inline std::unique_ptr<TqxLIVec> Ints(std::vector<std::int32_t> V) { return TqxLIVec::CreateFromArray(V); }
