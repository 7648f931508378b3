#pragma once
// Helpers shared by the tests of the gamma, beta, exponential, Weibull and Gumbel families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxProbCont.h"
#include "qxProbTestSupport.h"  // TSeeds
#include "qxVec.h"

namespace qxfamtest {

// The sample of the fitting tool's acceptance checks.
inline std::unique_ptr<TqxDFVec> SampleX() {
  auto V = TqxDFVec::CreateFromArray({12.1, 15.3, 9.8, 20.4, 17.6, 11.2, 14.9, 25.3, 13.7, 16.8});
  V->Name = "x";
  return V;
}

inline std::unique_ptr<TqxDFVec> Vec(const std::vector<double>& Values, const char* Name = "x") {
  auto V = TqxDFVec::CreateFromArray(Values);
  V->Name = Name;
  return V;
}

// The message of the ERangeError F raises ("" when it raises none).
inline std::string RangeErrorText(const std::function<void()>& F) {
  try {
    F();
  } catch (const ERangeError& E) {
    return E.Message();
  }
  return "";
}

// The distribution-object code (0 probability, 1 variable, 2 parameter) F raises; -1 for none.
inline int RaisedCode(const std::function<void()>& F) {
  const std::string M = RangeErrorText(F);
  if (M.rfind("Valor de probabilidade fora da amplitude (0, 1)", 0) == 0) return 0;
  if (M.rfind("Valor da variável fora da amplitude permitida", 0) == 0) return 1;
  if (M.rfind("Valor do parâmetro inválido", 0) == 0) return 2;
  return -1;
}

inline void ExpectRel(double Actual, double Expected, double Rel, const std::string& What = "") {
  EXPECT_NEAR(Actual, Expected, Rel * std::max(std::fabs(Expected), 1e-300)) << What;
}

inline std::vector<double> Values(const TqxVec& V) {
  std::vector<double> R;
  for (int i = 1; i <= V.GetLen(); ++i) R.push_back(V.Get(i));
  return R;
}

inline std::vector<double> RowOf(const TqxMatrix& M, int i) {
  std::vector<double> R;
  for (int j = 1; j <= M.GetNCols(); ++j) R.push_back(M.Get(i, j));
  return R;
}

// Kolmogorov-Smirnov p-value of N draws of D.RandomValue() against D.Probability.
inline double DrawsKSProbability(TqxProbCont& D, int N) {
  std::vector<double> X(static_cast<std::size_t>(N));
  for (double& x : X) x = D.RandomValue();
  std::sort(X.begin(), X.end());
  double Dist = 0;
  for (int i = 0; i < N; ++i) {
    const double F = D.Probability(X[static_cast<std::size_t>(i)]);
    Dist = std::max({Dist, F - static_cast<double>(i) / N, static_cast<double>(i + 1) / N - F});
  }
  const double r = std::sqrt(static_cast<double>(N));
  return KolmogorovProb(Dist * (r + 0.12 + 0.11 / r));
}

}  // namespace qxfamtest
