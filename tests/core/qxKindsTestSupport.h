#pragma once
// Helpers of the special-kind tests: registration, building matrices from element tables and
// comparing matrices element by element.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"

using Rows2D = std::vector<std::vector<double>>;

// Every kind 0..5 registered, as the program does at start-up; kinds that had no maker before
// lose it again afterwards, so that tests of this executable that run later see the registry
// as they left it.
class KindsTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (int Kind = mkGeneral; Kind <= mkToeplitz; ++Kind)
      if (!CreateMatrixOfKind(Kind)) Unregistered.push_back(Kind);
    RegisterGeneralKind();
    RegisterSpecialMatrixKinds();
  }
  void TearDown() override {
    for (int Kind : Unregistered) RegisterMatrixKind(Kind, TqxMatrixFactory{});
  }

private:
  std::vector<int> Unregistered;
};

// A general matrix that reports kind 6, as the data set does (the data layer is above this one).
class DataSetLike : public TqxGeneral {
public:
  DataSetLike(int R, int C) : TqxGeneral(R, C) { SetKind(mkDataSet); }
};

// Kinds of the products' results for A's kind KA and B's kind KB, as the kinds' tables give
// them; a data set (kind 6) counts as general on either side.
inline int MultKind(int KA, int KB) {
  if (KA == mkTriangular) return KB == mkDiagonal || KB == mkTriangular ? mkTriangular : mkGeneral;
  if (KA == mkDiagonal) return KB == mkDiagonal ? mkDiagonal : KB == mkTriangular ? mkTriangular : mkGeneral;
  return mkGeneral;
}
inline int TranspMul1Kind(int KA, int KB) {
  if (KB != mkDiagonal) return mkGeneral;
  return KA == mkTriangular ? mkTriangular : KA == mkDiagonal ? mkDiagonal : mkGeneral;
}
inline int ProdAtBKind(int KA, int KB) { return KA == mkDiagonal ? MultKind(KA, KB) : mkGeneral; }
// ProdBtAB and ProdBABt.
inline int ThreeFactorKind(int KA, int KB) {
  if (KA == mkSymmetric) return mkSymmetric;
  if (KA == mkTriangular) return KB == mkDiagonal ? mkTriangular : mkGeneral;
  if (KA == mkDiagonal) return KB == mkDiagonal ? mkDiagonal : mkSymmetric;
  return mkGeneral;
}

// Element (i, j) := Rows[i-1][j-1] through Set (lower triangle only for the lower-stored
// kinds, the diagonal for the diagonal kind).
inline void Fill(TqxMatrix& M, const Rows2D& Rows) {
  for (int i = 1; i <= static_cast<int>(Rows.size()); ++i)
    for (int j = 1; j <= static_cast<int>(Rows[static_cast<std::size_t>(i - 1)].size()); ++j) {
      const int Kind = M.GetKind();
      if ((Kind == mkSymmetric || Kind == mkTriangular) && j > i) continue;
      if (Kind == mkDiagonal && j != i) continue;
      M.Set(i, j, Rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
    }
}

inline std::unique_ptr<TqxGeneral> General(const Rows2D& Rows) {
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(Rows.size()),
                                        Rows.empty() ? 0 : static_cast<int>(Rows[0].size()));
  Fill(*M, Rows);
  return M;
}

template <class T>
std::unique_ptr<T> Square(const Rows2D& Rows) {
  auto M = std::make_unique<T>(static_cast<int>(Rows.size()));
  Fill(*M, Rows);
  return M;
}

inline std::unique_ptr<TqxDFVec> Vec(std::initializer_list<double> Values) {
  return TqxDFVec::CreateFromArray(std::vector<double>(Values));
}

// Every element of M equals Expected within Tol (absolute).
inline ::testing::AssertionResult ElementsNear(const TqxMatrix& M, const Rows2D& Expected, double Tol = 0) {
  if (M.GetNRows() != static_cast<int>(Expected.size()))
    return ::testing::AssertionFailure() << "rows " << M.GetNRows() << " expected " << Expected.size();
  for (int i = 1; i <= M.GetNRows(); ++i) {
    const auto& Row = Expected[static_cast<std::size_t>(i - 1)];
    if (M.GetNCols() != static_cast<int>(Row.size()))
      return ::testing::AssertionFailure() << "cols " << M.GetNCols() << " expected " << Row.size();
    for (int j = 1; j <= M.GetNCols(); ++j)
      if (!(std::fabs(M.Get(i, j) - Row[static_cast<std::size_t>(j - 1)]) <= Tol))
        return ::testing::AssertionFailure() << "(" << i << ", " << j << ") = " << M.Get(i, j) << " expected "
                                             << Row[static_cast<std::size_t>(j - 1)];
  }
  return ::testing::AssertionSuccess();
}

// Same shape and every element of A within RelTol of B, relative to B's largest element.
inline ::testing::AssertionResult SameElements(const TqxMatrix& A, const TqxMatrix& B, double RelTol) {
  if (A.GetNRows() != B.GetNRows() || A.GetNCols() != B.GetNCols())
    return ::testing::AssertionFailure() << A.GetNRows() << "x" << A.GetNCols() << " vs " << B.GetNRows() << "x"
                                         << B.GetNCols();
  double Scale = 0;
  for (int i = 1; i <= B.GetNRows(); ++i)
    for (int j = 1; j <= B.GetNCols(); ++j) Scale = std::max(Scale, std::fabs(B.Get(i, j)));
  for (int i = 1; i <= A.GetNRows(); ++i)
    for (int j = 1; j <= A.GetNCols(); ++j)
      if (!(std::fabs(A.Get(i, j) - B.Get(i, j)) <= RelTol * Scale))
        return ::testing::AssertionFailure() << "(" << i << ", " << j << ") " << A.Get(i, j) << " vs " << B.Get(i, j);
  return ::testing::AssertionSuccess();
}
