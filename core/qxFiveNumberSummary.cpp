#include "qxFiveNumberSummary.h"

#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxVec.h"

std::array<double, 5> FiveNumberSummary(const TqxVec& V) {
  std::array<double, 5> Result;
  Result.fill(MissValue);
  // A sorted copy without missing values: a missing value would sort first and shift every
  // quantile, and the user's vector keeps its order.
  TqxDFVec Values(0);
  for (int I = 1; I <= V.GetLen(); ++I) {
    double X;
    if (!V.IsMissValue(I, X)) Values.Append(X);
  }
  if (Values.GetLen() == 0) return Result;
  Values.QuickSort(true);
  TqxDFVec P(5);
  const double Probabilities[5] = {0, 0.25, 0.5, 0.75, 1};
  for (int K = 1; K <= 5; ++K) P.Set(K, Probabilities[K - 1]);
  Values.Quantiles(P);
  for (int K = 1; K <= 5; ++K) Result[static_cast<std::size_t>(K - 1)] = P.Get(K);
  return Result;
}

std::string FiveNumberHeading(const TqxVec& V, int Position) {
  return V.Name.empty() ? "Vet" + IntegerToStr(Position) : V.Name;
}
