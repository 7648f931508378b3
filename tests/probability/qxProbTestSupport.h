#pragma once
// Helpers shared by the distribution-object tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "qxDistribuicoesRandomicas.h"
#include "qxMatrix.h"
#include "qxVec.h"

// The sample of the fit tests, named "x".
inline std::unique_ptr<TqxDFVec> FitSample() {
  auto V = TqxDFVec::CreateFromArray({12.1, 15.3, 9.8, 20.4, 17.6, 11.2, 14.9, 25.3, 13.7, 16.8});
  V->Name = "x";
  return V;
}

inline std::vector<double> Elements(const TqxVec& V) {
  std::vector<double> R;
  for (int i = 1; i <= V.GetLen(); ++i) R.push_back(V.Get(i));
  return R;
}

// The elements of row i over the matrix's columns.
inline std::vector<double> Row(const TqxMatrix& M, int i) {
  std::vector<double> R;
  for (int j = 1; j <= M.GetNCols(); ++j) R.push_back(M.Get(i, j));
  return R;
}

// Fixed generator seeds for the scope, then the clock again.
struct TSeeds {
  explicit TSeeds(std::uint32_t Base) { FixRandomSeeds(Base); }
  ~TSeeds() { UseClockRandomSeeds(); }
  TSeeds(const TSeeds&) = delete;
  TSeeds& operator=(const TSeeds&) = delete;
};
