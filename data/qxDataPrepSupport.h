#pragma once
// Small helpers shared by the data-preparation units (grouping, level summaries, displays and
// derived tables); not part of their interfaces.
#include <string>
#include <string_view>

#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxExceptions.h"

// The first N characters (code points) of Text, all of it when shorter.
inline std::string LeadingChars(std::string_view Text, int N) {
  std::u32string U = Utf8Decode(Text);
  if (static_cast<int>(U.size()) > N) U.resize(static_cast<std::size_t>(N < 0 ? 0 : N));
  return Utf8Encode(U);
}

// Running weighted mean and sum of squared deviations: with weight w, previous weight sum W and
// W' = W + w, the mean grows by w/W' d and the sum by W w/W' d^2 (d the value less the previous
// mean); with w = 1 these are the familiar (n - 1)/n d^2 and d/n updates.
struct TqxRunningMoments {
  int Count = 0;
  long double SumW = 0;
  long double Mean = 0;
  long double SS = 0;
  void Add(double X, double W = 1.0) {
    const long double NewW = SumW + W;
    const long double D = X - Mean;
    Mean += W / NewW * D;
    SS += SumW * W / NewW * D * D;
    SumW = NewW;
    ++Count;
  }
};

// Raises Exception "A variável <name> não é numérica" for the first factor column among Columns
// (1-based positions; one outside the data set raises the data set's column error).
inline void RequireNumericColumns(const TqxDataSet& DataSet, const TqxLIVec& Columns) {
  for (int k = 1; k <= Columns.GetLen(); ++k)
    if (DataSet.GetCol(Columns.GetInt(k))->IsFactor())
      throw Exception("A variável " + DataSet.GetCol(Columns.GetInt(k))->GetName() + " não é numérica");
}

// Column J as a factor; Exception "<name> não é do tipo fator" for a numeric column.
inline const TqxFactor& FactorAt(const TqxDataSet& DS, int J) {
  const auto* F = dynamic_cast<const TqxFactor*>(DS.GetCol(J));
  if (!F) throw Exception(DS.GetCol(J)->GetName() + " não é do tipo fator");
  return *F;
}
