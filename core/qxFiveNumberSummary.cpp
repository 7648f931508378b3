#include "qxFiveNumberSummary.h"

#include <vector>

#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxGlib.h"
#include "qxVec.h"

std::array<double, 5> FiveNumberSummary(const TqxVec& V) {
  std::array<double, 5> Result;
  Result.fill(MissValue);
  // The quantiles of the values without the missing ones (a missing value would count as the
  // smallest and shift every quantile), found by selection in a copy: the user's vector keeps
  // its order.
  std::vector<double> Values;
  Values.reserve(static_cast<std::size_t>(V.GetLen()));
  if (const auto* D = dynamic_cast<const TqxDFVec*>(&V)) {
    for (const double* X = D->Data(); X != D->Data() + V.GetLen(); ++X)
      if (!::IsMissValue(*X)) Values.push_back(*X);
  } else {
    for (int I = 1; I <= V.GetLen(); ++I) {
      double X;
      if (!V.IsMissValue(I, X)) Values.push_back(X);
    }
  }
  if (Values.empty()) return Result;
  TqxDFVec P(5);
  const double Probabilities[5] = {0, 0.25, 0.5, 0.75, 1};
  for (int K = 1; K <= 5; ++K) P.Set(K, Probabilities[K - 1]);
  QuantilesBySelection(Values, P);
  for (int K = 1; K <= 5; ++K) Result[static_cast<std::size_t>(K - 1)] = P.Get(K);
  return Result;
}

std::string FiveNumberHeading(const TqxVec& V, int Position) {
  return V.Name.empty() ? "Vet" + IntegerToStr(Position) : V.Name;
}
