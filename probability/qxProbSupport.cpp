/*
 * Numerical helpers for estimators and likelihood grids, written so that unusable numbers become
 * MissValue, a null pointer or false rather than exceptions of their own. Sample values are
 * filtered into a plain vector, and results go back through FiniteOrMissing into the project's
 * vector types. The functions keep no state between calls, so they can be used in any order.
 */
#include "qxProbSupport.h"

#include <cmath>

#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxProb.h"
#include "qxSymmetric.h"
#include "qxVec.h"

std::vector<double> SampleValues(const TqxVec& Data, bool PositiveOnly) {
  std::vector<double> V;
  V.reserve(static_cast<std::size_t>(Data.GetLen()));
  for (int i = 1; i <= Data.GetLen(); ++i) {
    double X = 0;
    // IsMissValue also delivers the element in X, so the sign test must come second. Writing it as
    // !(X > 0) drops a NaN as well as zero and negatives.
    if (Data.IsMissValue(i, X) || (PositiveOnly && !(X > 0))) continue;
    V.push_back(X);
  }
  return V;
}

std::unique_ptr<TqxDFVec> EstimateVec(const std::vector<double>& Values) {
  std::vector<double> V;
  V.reserve(Values.size());
  for (double X : Values) V.push_back(FiniteOrMissing(X));
  return TqxDFVec::CreateFromArray(V);
}

std::unique_ptr<TqxGeneral> OneParameterSurface(std::span<const TqxVec* const> Grids, const std::string& RowName,
                                                const std::function<double(double)>& Cell) {
  if (Grids.empty() || !Grids[0]) return nullptr;
  double First = 0, Step = 0;
  const int K = GridPoints(*Grids[0], First, Step);
  if (K == 0) return nullptr;
  auto R = std::make_unique<TqxGeneral>(0, K);
  auto Values = std::make_unique<TqxDFVec>(K), LogV = std::make_unique<TqxDFVec>(K);
  Values->Name = RowName;
  LogV->Name = "LogV";
  for (int j = 1; j <= K; ++j) {
    // Computed from the index rather than by repeated addition, so rounding does not build up
    // along the grid.
    const double P = First + (j - 1) * Step;
    Values->Set(j, P);
    // Cell is called only for P above 0, so it may take ln P: a grid 0, 0.5, 1 gives MissValue,
    // Cell(0.5), Cell(1).
    LogV->Set(j, P > 0 ? FiniteOrMissing(Cell(P)) : MissValue);
  }
  R->Add(std::move(Values));
  R->Add(std::move(LogV));
  return R;
}

double StandardError(const TqxSymmetric* C, const std::vector<double>& G) {
  const int K = static_cast<int>(G.size());
  // C may be larger than G; only its leading block is read.
  if (!C || C->GetNRows() < K) return MissValue;
  long double Var = 0;
  for (int i = 1; i <= K; ++i)
    for (int j = 1; j <= K; ++j) {
      double Cij = 0;
      if (C->IsMissValue(i, j, Cij)) return MissValue;
      Var += static_cast<long double>(G[static_cast<std::size_t>(i - 1)]) * Cij * G[static_cast<std::size_t>(j - 1)];
    }
  const double V = static_cast<double>(Var);
  // Rounding, or a matrix that is not positive semidefinite, can make the form negative, and its
  // root would be NaN.
  return std::isfinite(V) && V >= 0 ? std::sqrt(V) : MissValue;
}

bool InvertByCofactors(const double (&A)[3][3], double (&Inv)[3][3]) {
  long double Cof[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r1 = (i + 1) % 3, r2 = (i + 2) % 3, c1 = (j + 1) % 3, c2 = (j + 2) % 3;
      // The cyclic choice of rows and columns carries the cofactor's sign.
      Cof[i][j] = static_cast<long double>(A[r1][c1]) * A[r2][c2] - static_cast<long double>(A[r1][c2]) * A[r2][c1];
    }
  const long double Det = A[0][0] * Cof[0][0] + A[0][1] * Cof[0][1] + A[0][2] * Cof[0][2];
  if (Det == 0) return false;
  // Results are collected in R first, so a failure halfway leaves Inv as it was.
  double R[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The indices are swapped because the inverse is the transposed cofactor matrix divided by
      // the determinant.
      R[i][j] = static_cast<double>(Cof[j][i] / Det);
      if (!std::isfinite(R[i][j])) return false;
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Inv[i][j] = R[i][j];
  return true;
}
