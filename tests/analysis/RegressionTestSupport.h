#pragma once
// Pieces of the regression tests: the data sets typed in from R and the literature, a manager set
// up for a regression formula, and readers of the tables a regression stores.
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../core/qxNistTestSupport.h"
#include "LinearModelTestSupport.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxNotifier.h"

namespace qxreg {

inline bool Missing(double X) { return std::fabs(X - MissValue) < 1E-11; }

using TColumns = std::vector<std::pair<std::string, std::vector<double>>>;

// Hald's cement data (Draper and Smith; R's MASS-free copy typed in).
inline TColumns HaldColumns() {
  return {{"x1", {7, 1, 11, 11, 7, 11, 3, 1, 2, 21, 1, 11, 10}},
          {"x2", {26, 29, 56, 31, 52, 55, 71, 31, 54, 47, 40, 66, 68}},
          {"x3", {6, 15, 8, 8, 6, 9, 17, 22, 18, 4, 23, 9, 8}},
          {"x4", {60, 52, 20, 47, 33, 22, 6, 44, 22, 26, 34, 12, 12}},
          {"y", {78.5, 74.3, 104.3, 87.6, 95.9, 109.2, 102.7, 72.5, 93.1, 115.9, 83.8, 113.3, 109.4}}};
}

// R's cars.
inline TColumns CarsColumns() {
  return {{"speed", {4,  4,  7,  7,  8,  9,  10, 10, 10, 11, 11, 12, 12, 12, 12, 13, 13,
                     13, 13, 14, 14, 14, 14, 15, 15, 15, 16, 16, 17, 17, 17, 18, 18, 18,
                     18, 19, 19, 19, 20, 20, 20, 20, 20, 22, 23, 24, 24, 24, 24, 25}},
          {"dist", {2,  10, 4,  22, 16, 10, 18, 26, 34, 17, 28, 14, 20, 24, 28, 26, 34,
                    34, 46, 26, 36, 60, 80, 20, 26, 54, 32, 40, 32, 40, 50, 42, 56, 76,
                    84, 36, 46, 68, 32, 48, 52, 56, 64, 66, 54, 70, 92, 93, 120, 85}}};
}

// The columns of R's mtcars the multivariate tests use.
inline TColumns MtcarsColumns() {
  return {{"mpg", {21,   21,   22.8, 21.4, 18.7, 18.1, 14.3, 24.4, 22.8, 19.2, 17.8, 16.4, 17.3, 15.2, 10.4, 10.4,
                   14.7, 32.4, 30.4, 33.9, 21.5, 15.5, 15.2, 13.3, 19.2, 27.3, 26,   30.4, 15.8, 19.7, 15,   21.4}},
          {"qsec", {16.46, 17.02, 18.61, 19.44, 17.02, 20.22, 15.84, 20,    22.9, 18.3, 18.9,
                    17.4,  17.6,  18,    17.98, 17.82, 17.42, 19.47, 18.52, 19.9, 20.01, 16.87,
                    17.3,  15.41, 17.05, 18.9,  16.7,  16.9,  14.5,  15.5,  14.6, 18.6}},
          {"disp", {160,   160,   108, 258, 360, 225, 360, 146.7, 140.8, 167.6, 167.6, 275.8, 275.8, 275.8, 472, 460,
                    440,   78.7,  75.7, 71.1, 120.1, 318, 304, 350, 400, 79, 120.3, 95.1, 351, 145, 301, 121}},
          {"hp", {110, 110, 93,  110, 175, 105, 245, 62,  95,  123, 123, 180, 180, 180, 205, 215,
                  230, 66,  52,  65,  97,  150, 150, 245, 175, 66,  91,  113, 264, 175, 335, 109}},
          {"wt", {2.62, 2.875, 2.32,  3.215, 3.44,  3.46, 3.57,  3.19, 3.15,  3.44,  3.44,
                  4.07, 3.73,  3.78,  5.25,  5.424, 5.345, 2.2,  1.615, 1.835, 2.465, 3.52,
                  3.435, 3.84, 3.845, 1.935, 2.14,  1.513, 3.17, 2.77,  3.57,  2.78}}};
}

// One NIST StRD linear-regression file: certified estimates and standard errors (B0, B1, ...),
// residual standard deviation, R squared, and the data columns (y first).
struct TNistLinear {
  std::vector<double> B, SE;
  double ResidualSD = 0, R2 = 0;
  std::vector<std::vector<double>> Rows;
  bool Read(const std::string& Name) {
    std::ifstream F(NistDir() / (Name + ".dat"));
    if (!F) return false;
    std::string Line;
    bool InData = false, AfterResidual = false;
    int DataLines = 0;
    while (std::getline(F, Line)) {
      std::istringstream S(Line);
      std::string W;
      S >> W;
      if (InData) {
        std::istringstream T(Line);
        std::vector<double> R;
        double X;
        while (T >> X) R.push_back(X);
        if (!R.empty()) Rows.push_back(R);
        continue;
      }
      if (W == "Data:" && ++DataLines == 2) {
        InData = true;
      } else if (W.size() >= 2 && W[0] == 'B' && std::isdigit(static_cast<unsigned char>(W[1]))) {
        double E, D;
        if (S >> E >> D) {
          B.push_back(E);
          SE.push_back(D);
        }
      } else if (W == "Residual") {
        AfterResidual = true;
      } else if (W == "Standard" && AfterResidual) {
        std::string Dev;
        S >> Dev >> ResidualSD;
        AfterResidual = false;
      } else if (W == "R-Squared") {
        S >> R2;
      }
    }
    return !Rows.empty() && !B.empty();
  }
};

// Filip's columns y and x1 .. x10 (x to x^10), and the regressor side of its formula
// ("x1 + x2 + ... + x10").
inline TColumns FilipColumns(const TNistLinear& N, std::string& Regressors) {
  TColumns Cols{{"y", {}}};
  Regressors = "x1";
  for (int k = 1; k <= 10; ++k) Cols.push_back({"x" + std::to_string(k), {}});
  for (int k = 2; k <= 10; ++k) Regressors += " + x" + std::to_string(k);
  for (const auto& R : N.Rows) {
    Cols[0].second.push_back(R[0]);
    for (int k = 1; k <= 10; ++k) Cols[static_cast<std::size_t>(k)].second.push_back(std::pow(R[1], k));
  }
  return Cols;
}

// The output's warnings are exactly one for each regressor of Names, in that order, saying it
// was left out ("Coluna <name> não pode ser operada (colinear com as anteriores)"), all in blocks
// before the first one that mentions Table (which the output holds).
inline void ExpectLeftOutBefore(const TqxBXML_Output& Output, const std::string& Table,
                                const std::vector<std::string>& Names) {
  std::vector<std::string> Warnings, Expected;
  int FirstWarning = -1, TableBlock = -1;
  for (int b = 0; b < Output.BlockCount(); ++b)
    for (const std::string& L : Output.Block(b).Lines) {
      if (L.find("<warning>") != std::string::npos) {
        Warnings.push_back(L.substr(L.find('>') + 1, L.rfind('<') - L.find('>') - 1));
        if (FirstWarning < 0) FirstWarning = b;
      }
      if (TableBlock < 0 && L.find(Table) != std::string::npos) TableBlock = b;
    }
  for (const std::string& N : Names) Expected.push_back("Coluna " + N + " não pode ser operada (colinear com as anteriores)");
  EXPECT_EQ(Warnings, Expected);
  EXPECT_GE(TableBlock, 0) << Table;
  EXPECT_LT(FirstWarning, TableBlock);
}

// A manager over a data set of numeric columns with one regression formula.
class TRegressionFixture {
public:
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope{Notes};
  TqxBXML_Output Output;
  qxfix::TStoreRecorder Stored;
  TqxLMManager M;
  std::unique_ptr<TqxDataSet> Data;

  TRegressionFixture() {
    M.Output = &Output;
    M.OnStoreObject = Stored.Event();
  }
  // Evaluates Formula on the columns, univariate (bit 2) unless told, with the intercept (bit 1)
  // unless told, and the extra option bits given.
  bool Evaluate(const TColumns& Cols, const std::string& Formula, std::vector<int> Bits = {}, bool Intercept = true,
                bool Univariate = true) {
    Data = qxfix::NumericDataSet("D", Cols);
    M.SetDataSet(Data.get());
    M.ModelText = Formula;
    M.Options.set(1, Intercept);
    M.Options.set(2, Univariate);
    for (int b : Bits) M.Options.set(static_cast<std::size_t>(b));
    M.EvaluateModel();
    M.FrameIndex = 0;
    return M.Failed == 0;
  }
  // The last stored object of that name (nullptr when none).
  TqxMatrix* Last(const std::string& Name) const {
    for (std::size_t i = Stored.Objects.size(); i-- > 0;)
      if (auto* X = Stored.Matrix(i); X && X->GetName() == Name) return X;
    return nullptr;
  }
  int CountStored(const std::string& Name) const {
    int N = 0;
    for (std::size_t i = 0; i < Stored.Objects.size(); ++i)
      if (auto* X = Stored.Matrix(i); X && X->GetName() == Name) ++N;
    return N;
  }
  std::vector<std::string> NoticeTexts() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notes.Notices()) T.push_back(N.Text);
    return T;
  }
};

// Row of a matrix by its name (0 when absent); column by its name (0 when absent).
inline int RowOf(const TqxMatrix& T, const std::string& Name) {
  for (int i = 1; i <= T.GetNRows(); ++i)
    if (T.GetRowName(i) == Name) return i;
  return 0;
}
inline int ColOf(const TqxMatrix& T, const std::string& Name) {
  for (int j = 1; j <= T.GetNCols(); ++j)
    if (T.GetColName(j) == Name) return j;
  return 0;
}
inline double Cell(const TqxMatrix& T, const std::string& Row, const std::string& Col) {
  const int i = RowOf(T, Row), j = ColOf(T, Col);
  EXPECT_GT(i, 0) << "row " << Row;
  EXPECT_GT(j, 0) << "column " << Col;
  return i > 0 && j > 0 ? T.Get(i, j) : MissValue;
}

}  // namespace qxreg
