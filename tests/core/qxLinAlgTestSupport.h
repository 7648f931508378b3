#pragma once
// Helpers of the linear-algebra tests: matrices from element tables, element-wise comparison,
// products computed here (independently of the product unit), and the NIST StRD linear
// regression files read by label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "qxGeneral.h"
#include "qxKindsTestSupport.h"
#include "qxNistTestSupport.h"
#include "qxNumText.h"
#include "qxSymmetric.h"

namespace linalg_test {

using Table = std::vector<std::vector<double>>;

// Every kind registered, as the program does at start-up, and the registry restored after.
class LinAlgTest : public KindsTest {};

inline std::unique_ptr<TqxGeneral> Mat(const Table& Rows) {
  const int m = static_cast<int>(Rows.size());
  const int n = m == 0 ? 0 : static_cast<int>(Rows[0].size());
  auto A = std::make_unique<TqxGeneral>(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) A->Set(i, j, Rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
  return A;
}

// A symmetric matrix over the lower triangle of T.
inline std::unique_ptr<TqxSymmetric> Sym(const Table& T) {
  auto S = std::make_unique<TqxSymmetric>(static_cast<int>(T.size()));
  for (std::size_t i = 0; i < T.size(); ++i)
    for (std::size_t j = 0; j <= i; ++j) S->Set(static_cast<int>(i + 1), static_cast<int>(j + 1), T[i][j]);
  return S;
}

inline Table ToTable(const TqxMatrix& A) {
  Table T(static_cast<std::size_t>(A.GetNRows()), std::vector<double>(static_cast<std::size_t>(A.GetNCols())));
  for (int i = 1; i <= A.GetNRows(); ++i)
    for (int j = 1; j <= A.GetNCols(); ++j) T[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = A.Get(i, j);
  return T;
}

// A B (or A' B with TransA, A B' with TransB) in long double, element by element.
inline Table Prod(const Table& A, const Table& B, bool TransA = false, bool TransB = false) {
  const std::size_t m = TransA ? A[0].size() : A.size(), k = TransA ? A.size() : A[0].size();
  const std::size_t n = TransB ? B.size() : B[0].size();
  Table C(m, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      long double S = 0;
      for (std::size_t l = 0; l < k; ++l)
        S += static_cast<long double>(TransA ? A[l][i] : A[i][l]) * (TransB ? B[j][l] : B[l][j]);
      C[i][j] = static_cast<double>(S);
    }
  return C;
}

inline Table Identity(std::size_t n) {
  Table I;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<double> Row;
    for (std::size_t j = 0; j < n; ++j) Row.push_back(i == j ? 1.0 : 0.0);
    I.push_back(std::move(Row));
  }
  return I;
}

// Largest |A(i, j) - B(i, j)|; a shape mismatch gives a huge value.
inline double MaxDiff(const Table& A, const Table& B) {
  if (A.size() != B.size()) return 1E300;
  double D = 0;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (A[i].size() != B[i].size()) return 1E300;
    for (std::size_t j = 0; j < A[i].size(); ++j) D = std::max(D, std::fabs(A[i][j] - B[i][j]));
  }
  return D;
}

// Log relative error: the number of correct significant digits.
inline double LRE(double Actual, double Certified) {
  if (Actual == Certified) return 16;
  return -std::log10(std::fabs(Actual - Certified) / std::fabs(Certified));
}

// A NIST StRD linear regression file: the data columns (y first, as the file has them) and
// the certified values by label ("B0".., "ResidualSS").
struct NistRegression {
  Table Data;
  std::map<std::string, double> Certified;
};

inline std::vector<std::string> Tokens(const std::string& Line) {
  std::istringstream In(Line);
  std::vector<std::string> T;
  for (std::string W; In >> W;) T.push_back(W);
  return T;
}

// Reads by label: the certified parameters are the lines whose first word is B0, B1, ... (their
// certified standard deviations kept as "SD_B0", ...); the
// residual sum of squares is on the "Residual" line of the analysis of variance; the data
// follow the "Data:" line that names the columns (y first).
inline bool ReadNistRegression(const std::string& File, NistRegression& R) {
  std::ifstream F(NistDir() / File);
  if (!F) return false;
  bool InData = false;
  std::size_t Width = 0;
  for (std::string Line; std::getline(F, Line);) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const std::vector<std::string> T = Tokens(Line);
    if (T.empty()) continue;
    double V = 0;
    if (InData) {
      std::vector<double> Row;
      for (const std::string& W : T)
        if (TryParseFloat(W, V)) Row.push_back(V);
      if (Row.size() == Width) R.Data.push_back(Row);
    } else if (T[0] == "Data:" && T.size() >= 3 && T[1] == "y") {
      InData = true;
      Width = T.size() - 1;
    } else if (T[0].size() >= 2 && T[0][0] == 'B' && T.size() >= 2 && TryParseFloat(T[0].substr(1), V) &&
               TryParseFloat(T[1], V)) {
      R.Certified[T[0]] = V;
      if (T.size() >= 3 && TryParseFloat(T[2], V)) R.Certified["SD_" + T[0]] = V;
    } else if (T[0] == "Residual" && T.size() >= 4 && TryParseFloat(T[2], V)) {
      R.Certified["ResidualSS"] = V;
    }
  }
  return !R.Data.empty();
}

}  // namespace linalg_test
