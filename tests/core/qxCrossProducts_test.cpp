#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "qxColumnsTestSupport.h"
#include "qxConstTypes.h"
#include "qxCrossProducts.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNistTestSupport.h"
#include "qxNumText.h"
#include "qxSymmetric.h"

namespace {

const double Missing = MissValue;

// ---- Corrected sums of squares and products ------------------------------------------------------

TEST(SSPMatrix, RowsWithAMissingListedValueAreLeftOut) {
  // By hand: a = 1..5, b = (2, 1, 4, 3, 5): means 3, 3; Saa = Sbb = 10, Sab = 8. Row 6 has a
  // missing b and row 7 a missing a; column C is not listed, so its missing value counts for nothing.
  auto A = FromColumns({{1, 2, 3, 4, 5, 100, Missing}, {2, 1, 4, 3, 5, Missing, 100}, {Missing, 0, 0, 0, 0, 0, 0}});
  std::unique_ptr<TqxDFVec> Means;
  int N = 0;
  auto S = A->SSPMatrix(*Ints({1, 2}), Means, N);
  EXPECT_EQ(N, 5);
  ASSERT_EQ(S->GetNRows(), 2);
  EXPECT_EQ(S->GetKind(), mkSymmetric);
  EXPECT_NEAR(S->Get(1, 1), 10.0, 1e-13);
  EXPECT_NEAR(S->Get(2, 2), 10.0, 1e-13);
  EXPECT_NEAR(S->Get(2, 1), 8.0, 1e-13);
  EXPECT_NEAR(Means->Get(1), 3.0, 1e-15);
  EXPECT_NEAR(Means->Get(2), 3.0, 1e-15);
  EXPECT_THROW(A->SSPMatrix(*Ints({1, 4}), Means, N), ERangeError);
}

TEST(SSPMatrix, UpdatingKeepsPrecisionUnderALargeOffset) {
  // Values 1E9 + (1, 2, 3): the corrected sum of squares is exactly 2 (by hand); a sum of squares
  // minus n times the squared mean would lose it.
  auto A = FromColumns({{1e9 + 1, 1e9 + 2, 1e9 + 3}});
  std::unique_ptr<TqxDFVec> Means;
  int N = 0;
  auto S = A->SSPMatrix(*Ints({1}), Means, N);
  EXPECT_DOUBLE_EQ(S->Get(1, 1), 2.0);
  EXPECT_DOUBLE_EQ(Means->Get(1), 1e9 + 2);
}

TEST(WeightedSSPMatrix, ValuesNearALargeOffsetKeepEveryDigit) {
  // By hand, all exact in binary: a row of weight 0 (values 0, 0) first, then (1E9 + a, 3E9 + b)
  // for (a, b) = (0.25, 1), (0.5, 0.5), (1.25, 0) of weights 1, 2, 1: weighted means 1E9 + 0.625
  // and 3E9 + 0.5; deviations (-0.375, 0.5), (-0.125, 0), (0.625, -0.5) give Sxx = 0.140625 +
  // 2 * 0.015625 + 0.390625 = 0.5625, Syy = 0.5, Sxy = -0.1875 - 0.3125 = -0.5. The row of
  // weight 0 must not serve as the shift.
  auto A = FromColumns({{0, 1e9 + 0.25, 1e9 + 0.5, 1e9 + 1.25}, {0, 3e9 + 1, 3e9 + 0.5, 3e9}, {0, 1, 2, 1}});
  std::unique_ptr<TqxDFVec> Means;
  double SumW = 0;
  int N = 0;
  auto S = A->WeightedSSPMatrix(*Ints({1, 2}), Means, 3, SumW, N);
  EXPECT_EQ(N, 3);
  EXPECT_EQ(Means->Get(1), 1e9 + 0.625);
  EXPECT_EQ(Means->Get(2), 3e9 + 0.5);
  EXPECT_EQ(S->Get(1, 1), 0.5625);
  EXPECT_EQ(S->Get(2, 2), 0.5);
  EXPECT_EQ(S->Get(2, 1), -0.5);
}

TEST(WeightedSSPMatrix, RowsWithoutAPositiveWeightAreLeftOut) {
  // By hand (fractions): rows of weight 1, 2, 1, 3 used; means 27/7 and 34/7, Sxx 202/7,
  // Syy 650/7, Sxy 342/7. Weights 0, -1 and missing leave their rows out.
  auto A = FromColumns({{1, 2, 3, 4, 5, 6, 7}, {2, 1, 4, 3, 6, 9, 8}, {1, 2, 0, 1, -1, 3, Missing}});
  std::unique_ptr<TqxDFVec> Means;
  double SumW = 0;
  int N = 0;
  auto S = A->WeightedSSPMatrix(*Ints({1, 2}), Means, 3, SumW, N);
  EXPECT_EQ(N, 4);
  EXPECT_DOUBLE_EQ(SumW, 7.0);
  EXPECT_NEAR(Means->Get(1), 27.0 / 7, 1e-14);
  EXPECT_NEAR(Means->Get(2), 34.0 / 7, 1e-14);
  EXPECT_NEAR(S->Get(1, 1), 202.0 / 7, 1e-12);
  EXPECT_NEAR(S->Get(2, 2), 650.0 / 7, 1e-12);
  EXPECT_NEAR(S->Get(1, 2), 342.0 / 7, 1e-12);
}

TEST(CovToCorr, DividesByTheStandardDeviationsAndMarksAZeroVarianceMissing) {
  // By hand: [[4, 2, 1], [2, 9, 0], [1, 0, 0]] gives r(2, 1) = 2 / 6; column 3 has no variance.
  TqxSymmetric S(3);
  S.Set(1, 1, 4);
  S.Set(2, 1, 2);
  S.Set(2, 2, 9);
  S.Set(3, 1, 1);
  S.CovToCorr();
  EXPECT_DOUBLE_EQ(S.Get(2, 1), 1.0 / 3);
  EXPECT_TRUE(IsMissValue(S.Get(3, 1)));
  EXPECT_TRUE(IsMissValue(S.Get(3, 2)));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(S.Get(i, i), 1.0);
}

// ---- Group runs -----------------------------------------------------------------------------------

TEST(NextGroupMeans, WalksTheRunsOfEqualKeys) {
  // By hand: rows (1, 5), (1, 7), (2, 4) give [1, 6, 2], then [2, 4, 1], then nothing.
  auto A = FromColumns({{1, 1, 2}, {5, 7, 4}});
  int Row = 1;
  auto G = A->NextGroupMeans(*Ints({1}), *Ints({2}), Row);
  ASSERT_TRUE(G);
  ASSERT_EQ(G->GetLen(), 3);
  EXPECT_EQ(G->Get(1), 1);
  EXPECT_EQ(G->Get(2), 6);
  EXPECT_EQ(G->Get(3), 2);
  EXPECT_EQ(Row, 3);
  G = A->NextGroupMeans(*Ints({1}), *Ints({2}), Row);
  ASSERT_TRUE(G);
  EXPECT_EQ(G->Get(1), 2);
  EXPECT_EQ(G->Get(2), 4);
  EXPECT_EQ(G->Get(3), 1);
  EXPECT_FALSE(A->NextGroupMeans(*Ints({1}), *Ints({2}), Row));
}

TEST(NextGroupMeans, SeveralResponsesCountTheirOwnValues) {
  // By hand: keys (1, 1, 1); response B (2, Missing, 4) has mean 3 over 2 values, C (Missing, 6, Missing) mean 6
  // over 1, D all missing has no mean. Layout: key, three means, three counts.
  auto A = FromColumns({{1, 1, 1}, {2, Missing, 4}, {Missing, 6, Missing}, {Missing, Missing, Missing}});
  int Row = 1;
  auto G = A->NextGroupMeans(*Ints({1}), *Ints({2, 3, 4}), Row);
  ASSERT_EQ(G->GetLen(), 7);
  EXPECT_EQ(G->Get(2), 3);
  EXPECT_EQ(G->Get(3), 6);
  EXPECT_TRUE(IsMissValue(G->Get(4)));
  EXPECT_EQ(G->Get(5), 2);
  EXPECT_EQ(G->Get(6), 1);
  EXPECT_EQ(G->Get(7), 0);
  EXPECT_EQ(Row, 4);
}

// Keys 1, 1, 2, 2, 2, 3; the row (2, Missing) has a missing response and counts nowhere. Over the five
// complete rows (by hand): means 3.2 and 3.4, S11 = 14.8, S22 = 21.2, S12 = 15.6.
std::unique_ptr<TqxGeneral> MomentsData() { return FromColumns({{1, 1, 2, 2, 2, 3}, {1, 3, 2, Missing, 4, 6}, {2, 4, 1, 5, 3, 7}}); }

TEST(NextGroupMoments, ProductsAccumulateTheTotalCorrectedCrossProducts) {
  auto A = MomentsData();
  TqxSymmetric Accum(2);
  TqxDFVec Overall(2);
  int Total = 0, Row = 1;
  // Group means and counts by hand: (2, 3) over 2 rows, (3, 2) over 2, (6, 7) over 1.
  const double Expected[3][4] = {{1, 2, 3, 2}, {2, 3, 2, 2}, {3, 6, 7, 1}};
  for (const auto& E : Expected) {
    auto G = A->NextGroupMoments(*Ints({1}), *Ints({2, 3}), false, false, Total, Row, nullptr, &Accum, Overall);
    ASSERT_TRUE(G);
    ASSERT_EQ(G->GetLen(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(G->Get(k + 1), E[k], 1e-14) << k;
  }
  EXPECT_FALSE(A->NextGroupMoments(*Ints({1}), *Ints({2, 3}), false, false, Total, Row, nullptr, &Accum, Overall));
  EXPECT_EQ(Total, 5);
  EXPECT_NEAR(Overall.Get(1), 3.2, 1e-14);
  EXPECT_NEAR(Overall.Get(2), 3.4, 1e-14);
  EXPECT_NEAR(Accum.Get(1, 1), 14.8, 1e-12);
  EXPECT_NEAR(Accum.Get(2, 2), 21.2, 1e-12);
  EXPECT_NEAR(Accum.Get(2, 1), 15.6, 1e-12);
}

TEST(NextGroupMoments, SquaresOnlyAccumulateTheCorrectedSumsOfSquares) {
  auto A = MomentsData();
  TqxDFVec Squares(2), Overall(2);
  int Total = 0, Row = 1;
  while (A->NextGroupMoments(*Ints({1}), *Ints({2, 3}), true, false, Total, Row, &Squares, nullptr, Overall)) {
  }
  EXPECT_NEAR(Squares.Get(1), 14.8, 1e-12);
  EXPECT_NEAR(Squares.Get(2), 21.2, 1e-12);
  // ForceProducts asks for the matrix even with SquaresOnly; without one it is refused.
  Row = 1;
  EXPECT_THROW(A->NextGroupMoments(*Ints({1}), *Ints({2, 3}), true, true, Total, Row, &Squares, nullptr, Overall),
               ERangeError);
}

TEST(NextGroupMoments, ValuesWithALargeOffsetKeepEveryDigit) {
  // By hand, all values exact in binary: group 1 (a missing row, then 1E9 + 0.25, 1E9 + 0.75) has
  // mean 1E9 + 0.5, group 2 (1E9 + 2, 1E9 + 4) mean 1E9 + 3; overall mean 1E9 + 1.75; deviations
  // (-1.5, -1, 0.25, 2.25) give the corrected sum of squares 2.25 + 1 + 0.0625 + 5.0625 = 8.375.
  // The missing row must not serve as the shift.
  auto A = FromColumns({{1, 1, 1, 2, 2}, {Missing, 1e9 + 0.25, 1e9 + 0.75, 1e9 + 2, 1e9 + 4}});
  TqxDFVec Squares(1), Overall(1);
  int Total = 0, Row = 1;
  auto G1 = A->NextGroupMoments(*Ints({1}), *Ints({2}), true, false, Total, Row, &Squares, nullptr, Overall);
  auto G2 = A->NextGroupMoments(*Ints({1}), *Ints({2}), true, false, Total, Row, &Squares, nullptr, Overall);
  ASSERT_TRUE(G1 && G2);
  EXPECT_EQ(G1->Get(2), 1e9 + 0.5);
  EXPECT_EQ(G1->Get(3), 2);
  EXPECT_EQ(G2->Get(2), 1e9 + 3);
  EXPECT_EQ(Total, 4);
  EXPECT_EQ(Overall.Get(1), 1e9 + 1.75);
  EXPECT_EQ(Squares.Get(1), 8.375);
}

// The NIST StRD one-way analysis of variance sets: the between-groups sum of squares formed from
// the group means and the overall mean that NextGroupMoments gives, against the certified value.
// The minimum digits are those that group means rounded to Double allow: SmLs04-09 hold values like
// 1000000.4 and 1000000000000.4 that no Double holds, and with each group mean the Double nearest
// the exact mean of the file's Doubles the sum has 9.33 digits on SmLs04-06 and 3.31 on
// SmLs07-09 (exact rational arithmetic over the file's values, Python fractions).
bool ReadNistAnova(const std::string& File, std::vector<std::vector<double>>& Rows, double& Between,
                   double& Within) {
  std::ifstream F(NistDir() / File);
  if (!F) return false;
  bool InData = false;
  for (std::string Line; std::getline(F, Line);) {
    std::istringstream In(Line);
    std::vector<std::string> T;
    for (std::string W; In >> W;) T.push_back(W);
    if (T.empty()) continue;
    double Group = 0, Value = 0;
    if (InData) {
      if (T.size() == 2 && TryParseFloat(T[0], Group) && TryParseFloat(T[1], Value)) Rows.push_back({Group, Value});
    } else if (T[0] == "Data:" && T.size() == 3 && !TryParseFloat(T[1], Value)) {
      InData = true;
    } else if (T[0] == "Between" && T.size() >= 4) {
      TryParseFloat(T[3], Between);
    } else if (T[0] == "Within" && T.size() >= 4) {
      TryParseFloat(T[3], Within);
    }
  }
  // Runs of equal keys: the groups in the order of their keys, each group's rows in file order.
  std::stable_sort(Rows.begin(), Rows.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
  return !Rows.empty();
}

TEST(NextGroupMoments, BetweenGroupsSumOfSquaresOfTheNistAnovaSets) {
  // Minimum digits of the between-groups and of the total corrected sum of squares (the latter
  // against the certified between plus within).
  struct Case { const char* File; double MinLRE, TotalLRE; };
  const Case Cases[] = {
      {"SiRstv.dat", 13, 13},    {"SmLs01.dat", 13, 13},    {"SmLs02.dat", 13, 13},
      {"SmLs03.dat", 13, 13},    {"AtmWtAg.dat", 10, 10},   {"SmLs04.dat", 9.3, 9.5},
      {"SmLs05.dat", 9.3, 9.5},  {"SmLs06.dat", 9.3, 9.5},  {"SmLs07.dat", 3.3, 3.5},
      {"SmLs08.dat", 3.3, 3.5},  {"SmLs09.dat", 3.3, 3.5},
  };
  for (const Case& C : Cases) {
    std::vector<std::vector<double>> Rows;
    double Certified = 0, Within = 0;
    if (!ReadNistAnova(C.File, Rows, Certified, Within)) QX_NIST_UNAVAILABLE();
    std::vector<double> Keys, Values;
    for (const auto& R : Rows) {
      Keys.push_back(R[0]);
      Values.push_back(R[1]);
    }
    auto A = FromColumns({Keys, Values});
    TqxDFVec Squares(1), Overall(1);
    int Total = 0, Row = 1;
    std::vector<std::pair<double, double>> Groups;  // mean, count
    while (auto G = A->NextGroupMoments(*Ints({1}), *Ints({2}), true, false, Total, Row, &Squares, nullptr, Overall))
      Groups.emplace_back(G->Get(2), G->Get(3));
    long double Between = 0;
    for (const auto& [Mean, Count] : Groups) {
      const long double D = static_cast<long double>(Mean) - Overall.Get(1);
      Between += Count * D * D;
    }
    // NIST StRD certified between- and within-groups sums of squares.
    const double L = NistLRE(static_cast<double>(Between), Certified);
    std::cout << "[ LRE      ] " << C.File << ": between-groups sum of squares " << L << ", total "
              << NistLRE(Squares.Get(1), Certified + Within) << "\n";
    EXPECT_GE(L, C.MinLRE) << C.File;
    EXPECT_GE(NistLRE(Squares.Get(1), Certified + Within), C.TotalLRE) << C.File;
  }
}

TEST(ColIsConstant, ComparesWithTheFirstRowWithinTheTolerance) {
  auto A = FromColumns({{2, 2 + 1e-12, 2}, {2, 2 + 1e-9, 2}});
  EXPECT_TRUE(A->ColIsConstant(1));
  EXPECT_FALSE(A->ColIsConstant(2));
  EXPECT_TRUE(FromColumns({{7}})->ColIsConstant(1));
  EXPECT_THROW(A->ColIsConstant(3), ERangeError);
}

// ---- Pearce condition -------------------------------------------------------------------------------

struct TPearceCase {
  std::vector<std::vector<double>> Cols;
  std::vector<double> ColValues, RowValues;
  bool Proportional, ColsEqual, RowsEqual;
};

TEST(ComputePearceCondition, ConcurrenceValuesAndFlags) {
  // By hand, with row sums s and column sums t:
  const TPearceCase Cases[] = {
      // [[2, 4], [3, 6]]: 2*4/6 + 3*6/9 = 10/3; 2*3/5 + 4*6/10 = 3.6; every cell s t / T.
      {{{2, 3}, {4, 6}}, {10.0 / 3}, {3.6}, true, true, true},
      // [[1, 2], [3, 4]]: 2/3 + 12/7 = 50/21; 3/4 + 8/6 = 25/12; cell (1, 1) is 1, not 3*4/10.
      {{{1, 3}, {2, 4}}, {50.0 / 21}, {25.0 / 12}, false, true, true},
      // [[1, 2, 3], [2, 4, 6]]: column pairs 2/6 + 8/12 = 1, 3/6 + 12/12 = 1.5, 6/6 + 24/12 = 3;
      // the row pair 2/3 + 8/6 + 18/9 = 4; proportional.
      {{{1, 2}, {2, 4}, {3, 6}}, {1, 1.5, 3}, {4}, true, false, true},
  };
  for (const TPearceCase& C : Cases) {
    auto A = FromColumns(C.Cols);
    std::unique_ptr<TqxGeneral> ColRes, RowRes;
    bool Proportional = false, RowsEqual = false, ColsEqual = false;
    ComputePearceCondition(*A, ColRes, RowRes, Proportional, RowsEqual, ColsEqual);
    ASSERT_EQ(ColRes->GetNCols(), static_cast<int>(C.ColValues.size()));
    ASSERT_EQ(RowRes->GetNCols(), static_cast<int>(C.RowValues.size()));
    for (std::size_t k = 0; k < C.ColValues.size(); ++k)
      EXPECT_NEAR(ColRes->Get(1, static_cast<int>(k) + 1), C.ColValues[k], 1e-14);
    for (std::size_t k = 0; k < C.RowValues.size(); ++k)
      EXPECT_NEAR(RowRes->Get(1, static_cast<int>(k) + 1), C.RowValues[k], 1e-14);
    EXPECT_EQ(Proportional, C.Proportional);
    EXPECT_EQ(ColsEqual, C.ColsEqual);
    EXPECT_EQ(RowsEqual, C.RowsEqual);
  }
}

TEST(ComputePearceCondition, NamesTheResults) {
  auto A = FromColumns({{2, 3}, {4, 6}});
  A->SetRowName(1, "r1");
  A->SetRowName(2, "r2");
  std::unique_ptr<TqxGeneral> ColRes, RowRes;
  bool P, R, C;
  ComputePearceCondition(*A, ColRes, RowRes, P, R, C);
  EXPECT_EQ(ColRes->GetName(), "Pearce_Col");
  EXPECT_EQ(ColRes->GetMLab(), "Condição de Pearce aplicada às colunas");
  EXPECT_EQ(ColRes->GetRowName(1), "Val_Conc");
  EXPECT_EQ(ColRes->GetColName(1), "A.B");
  EXPECT_EQ(RowRes->GetName(), "Pearce_Lin");
  EXPECT_EQ(RowRes->GetMLab(), "Condição de Pearce aplicada às linhas");
  EXPECT_EQ(RowRes->GetColName(1), "r1.r2");
}

TEST(ComputePearceCondition, AZeroSumIsAnErrorNotADivision) {
  std::unique_ptr<TqxGeneral> ColRes, RowRes;
  bool P, R, C;
  try {
    ComputePearceCondition(*FromColumns({{1, 0}, {2, 0}}), ColRes, RowRes, P, R, C);
    FAIL() << "no error";
  } catch (const EMathError& E) {
    EXPECT_EQ(E.Message(), "Condição de Pearce: a soma da linha 2 é zero");
  }
  EXPECT_THROW(ComputePearceCondition(*FromColumns({{1, -1}, {2, 3}}), ColRes, RowRes, P, R, C), EMathError);
  EXPECT_FALSE(ColRes);
  EXPECT_FALSE(RowRes);
}

}  // namespace
