#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "qxColumnsTestSupport.h"
#include "qxConstTypes.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMatrixStats.h"
#include "qxNistTestSupport.h"
#include "qxNumText.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"

namespace {

const double Miss = MissValue;

std::unique_ptr<TqxLIVec> AllCodes(int Count) { return IndexSequence(0, Count - 1); }

// Close within Tol relative to the expected value (absolute near 0); a missing value only
// matches a missing value.
void ExpectNear(double Expected, double Actual, double Tol, const std::string& What) {
  if (IsMissValue(Expected)) {
    EXPECT_TRUE(IsMissValue(Actual)) << What << ": expected missing, got " << Actual;
    return;
  }
  EXPECT_FALSE(IsMissValue(Actual)) << What << ": expected " << Expected << ", got missing";
  EXPECT_NEAR(Actual, Expected, Tol * std::max(1.0, std::fabs(Expected))) << What;
}

// ---- Descriptive statistics ----------------------------------------------------------------------

TEST(DescStats, AllSixteenCodesOfOneToFour) {
  // R (bias-corrected G1 and excess G2): mean, var, sd, sum, min, max, length, n, sd/sqrt(n),
  // diff(range), 100 * sd / mean, G1, G2, sum(x^2), sum((x - mean)^2), n.
  const double Expected[DescStatCount] = {2.5, 1.6666666666666667, 1.2909944487358056, 10, 1, 4, 4, 4,
                                          0.6454972243679028, 3, 51.63977794943222, 0, -1.2, 30, 5, 4};
  auto A = FromColumns({{9, 9, 9, 9}, {1, 2, 3, 4}});
  auto R = A->DescStats(*Ints({2}), *AllCodes(DescStatCount));
  ASSERT_EQ(R->GetNRows(), 1);
  ASSERT_EQ(R->GetNCols(), DescStatCount);
  EXPECT_EQ(R->GetName(), "Variaveis");
  EXPECT_EQ(R->GetMLab(), "Estatísticas descritivas");
  EXPECT_EQ(R->GetRowName(1), "B");
  for (int c = 0; c < DescStatCount; ++c) {
    EXPECT_EQ(R->GetColName(c + 1), DescStatKeys[c]);
    ExpectNear(Expected[c], R->Get(1, c + 1), 1e-14, DescStatKeys[c]);
  }
}

TEST(DescStats, RowsFollowTheListedColumnsAndColumnsTheCodes) {
  auto A = FromColumns({{1, 2, 3, 4}, {10, 20, 30, 60}});
  // A column listed twice is computed twice; codes in the order given.
  auto R = A->DescStats(*Ints({2, 1, 2}), *Ints({7, 0}));
  ASSERT_EQ(R->GetNRows(), 3);
  ASSERT_EQ(R->GetNCols(), 2);
  EXPECT_EQ(R->GetColName(1), "nObsVal");
  EXPECT_EQ(R->GetColName(2), "Media");
  const char* Names[] = {"B", "A", "B"};
  const double Means[] = {30, 2.5, 30};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(R->GetRowName(i), Names[i - 1]);
    EXPECT_EQ(R->Get(i, 1), 4);
    EXPECT_DOUBLE_EQ(R->Get(i, 2), Means[i - 1]);
  }
}

TEST(DescStats, SkewnessAndKurtosisAgreeInEveryForm) {
  // R: G1 and G2 of c(2, 4, 4, 4, 5, 5, 7, 9).
  const double G1 = 0.8184875533567996, G2 = 0.940625;
  auto A = FromColumns({{2, 4, 4, 4, 5, 5, 7, 9}, {1, 1, 1, 1, 1, 1, 1, 1}});
  auto Codes = Ints({11, 12});
  auto D = A->DescStats(*Ints({1}), *Codes);
  auto W = A->WDescStats(*Ints({1}), *Codes, 2);
  auto V = A->DescStatsVec(*Ints({1, 1}), *Codes);
  auto WV = A->WDescStatsVec(*Ints({1, 1}), *Codes, 2);
  for (const TqxMatrix* T : {static_cast<const TqxMatrix*>(D.get()), static_cast<const TqxMatrix*>(W.get())}) {
    ExpectNear(G1, T->Get(1, 1), 1e-13, "skewness " + T->GetName());
    ExpectNear(G2, T->Get(1, 2), 1e-13, "kurtosis " + T->GetName());
  }
  for (const TqxDFVec* X : {V.get(), WV.get()}) {
    ExpectNear(G1, X->Get(1), 1e-13, "skewness vector");
    ExpectNear(G2, X->Get(2), 1e-13, "kurtosis vector");
  }
}

TEST(DescStats, TooFewValuesGiveMissingStatistics) {
  // By hand: a statistic whose divisor vanishes is missing; sums of no values are 0.
  struct Case {
    std::vector<double> Col;
    double Mean, Var, Total, Min, Max, NVal, Range, CV, Skew, Kurt, SQ;
  };
  const Case Cases[] = {
      {{Miss, Miss, Miss}, Miss, Miss, 0, Miss, Miss, 0, Miss, Miss, Miss, Miss, 0},
      {{Miss, 5, Miss}, 5, Miss, 5, 5, 5, 1, 0, Miss, Miss, Miss, 0},
      {{2, Miss, 4}, 3, 2, 6, 2, 4, 2, 2, 100 * std::sqrt(2.0) / 3, Miss, Miss, 2},
      // G1 = 3 * 18 / (2 * 7^1.5), by python3 with fractions: 1.4578629673213048.
      {{1, 2, 6}, 3, 7, 9, 1, 6, 3, 5, 100 * std::sqrt(7.0) / 3, 1.4578629673213048, Miss, 14},
      {{3, 3, 3, 3, 3}, 3, 0, 15, 3, 3, 5, 0, 0, Miss, Miss, 0},
      {{-1, 1, -2, 2}, 0, 10.0 / 3, 0, -2, 2, 4, 4, Miss, 0, -3.3, 10},
  };
  const int Codes[] = {0, 1, 3, 4, 5, 7, 9, 10, 11, 12, 14};
  for (const Case& C : Cases) {
    auto A = FromColumns({C.Col});
    auto R = A->DescStats(*Ints({1}), *Ints(std::vector<std::int32_t>(std::begin(Codes), std::end(Codes))));
    const double Expected[] = {C.Mean, C.Var, C.Total, C.Min, C.Max, C.NVal, C.Range, C.CV, C.Skew, C.Kurt, C.SQ};
    for (int k = 0; k < 11; ++k)
      ExpectNear(Expected[k], R->Get(1, k + 1), 1e-13,
                 std::string(DescStatKeys[Codes[k]]) + " of column starting " + std::to_string(C.Col[0]));
  }
}

TEST(DescStats, MissingValuesAreSkippedButCountAsRows) {
  auto A = FromColumns({{1, Miss, 2, Miss, 3, 4}});
  auto R = A->DescStats(*Ints({1}), *Ints({6, 7, 0, 1}));
  EXPECT_EQ(R->Get(1, 1), 6);
  EXPECT_EQ(R->Get(1, 2), 4);
  EXPECT_DOUBLE_EQ(R->Get(1, 3), 2.5);
  EXPECT_NEAR(R->Get(1, 4), 5.0 / 3, 1e-15);
}

TEST(DescStats, BadColumnsAndCodesRaise) {
  auto A = FromColumns({{1, 2}, {3, 4}});
  EXPECT_THROW(A->DescStats(*Ints({3}), *Ints({0})), ERangeError);
  EXPECT_THROW(A->DescStats(*Ints({0}), *Ints({0})), ERangeError);
  EXPECT_THROW(A->DescStats(*Ints({1}), *Ints({16})), ERangeError);
  EXPECT_THROW(A->WDescStats(*Ints({1}), *Ints({0}), 0), ERangeError);
  EXPECT_THROW(A->DescStatsVec(*Ints({1, 2}), *Ints({0})), ERangeError);
  EXPECT_THROW(A->ColQuantiles(*Ints({1}), *Ints({20})), ERangeError);
}

// ---- Weighted statistics -------------------------------------------------------------------------

TEST(WDescStats, UnitWeightsGiveTheUnweightedValues) {
  auto A = FromColumns({{3.5, Miss, 1, 7, 2.25, 10, Miss, -4}, {1, 1, 1, 1, 1, 1, 1, 1}, {Miss, 2, 8, 8, 1, 0, 5, 3}});
  auto Codes = AllCodes(DescStatCount);
  auto D = A->DescStats(*Ints({1, 3}), *Codes);
  auto W = A->WDescStats(*Ints({1, 3}), *Codes, 2);
  EXPECT_EQ(W->GetName(), "Estat");
  EXPECT_EQ(W->GetMLab(), "Estatísticas descritivas ponderadas");
  for (int i = 1; i <= 2; ++i)
    for (int c = 1; c <= DescStatCount; ++c) ExpectNear(D->Get(i, c), W->Get(i, c), 1e-13, DescStatKeys[c - 1]);
}

TEST(WDescStats, IntegerWeightsActAsRepeatedRows) {
  // Another way: weights 2, 1, 3 on 1, 4, 6 equal the unweighted rows 1, 1, 4, 6, 6, 6.
  auto Weighted = FromColumns({{1, 4, 6}, {2, 1, 3}});
  auto Repeated = FromColumns({{1, 1, 4, 6, 6, 6}});
  auto Codes = AllCodes(DescStatCount);
  auto W = Weighted->WDescStats(*Ints({1}), *Codes, 2);
  auto D = Repeated->DescStats(*Ints({1}), *Codes);
  for (int c = 0; c < DescStatCount; ++c) {
    if (c == 6 || c == 7) continue;  // rows and values of the matrix itself
    ExpectNear(D->Get(1, c + 1), W->Get(1, c + 1), 1e-13, DescStatKeys[c]);
  }
  EXPECT_EQ(W->Get(1, 7), 3);
  EXPECT_EQ(W->Get(1, 8), 3);
  EXPECT_EQ(W->Get(1, 16), 6);
}

TEST(WDescStats, RowsWithoutAPositiveWeightAreIgnored) {
  // By hand: only the rows with weights 1 and 1 (values 2 and 6) take part.
  auto A = FromColumns({{2, 100, 200, 300, 6}, {1, 0, -1, Miss, 1}});
  auto R = A->WDescStats(*Ints({1}), *Ints({0, 1, 4, 5, 6, 7, 15}), 2);
  const double Expected[] = {4, 8, 2, 6, 5, 2, 2};
  for (int c = 0; c < 7; ++c) ExpectNear(Expected[c], R->Get(1, c + 1), 1e-15, "code column " + std::to_string(c));
}

TEST(WDescStats, EachColumnKeepsItsOwnSumOfWeights) {
  // R: weighted.mean(c(NA, 10), c(1, 1), na.rm = TRUE) is 10 from one weight; the other column
  // uses both rows.
  auto A = FromColumns({{Miss, 10}, {3, 5}, {1, 1}});
  auto R = A->WDescStats(*Ints({1, 2}), *Ints({0, 15, 3}), 3);
  EXPECT_DOUBLE_EQ(R->Get(1, 1), 10);
  EXPECT_DOUBLE_EQ(R->Get(1, 2), 1);
  EXPECT_DOUBLE_EQ(R->Get(1, 3), 10);
  EXPECT_DOUBLE_EQ(R->Get(2, 1), 4);
  EXPECT_DOUBLE_EQ(R->Get(2, 2), 2);
  auto V = A->WDescStatsVec(*Ints({1, 2}), *Ints({0, 0}), 3);
  EXPECT_DOUBLE_EQ(V->Get(1), 10);
  EXPECT_DOUBLE_EQ(V->Get(2), 4);
}

TEST(WDescStats, OffsetValuesKeepEveryDigitPlainAndWeighted) {
  // Rows: (0, weight 0), (missing, weight 1), then 1E9 + k/8 of weight 1, k = 1..1001, all exact
  // in binary. By hand: mean 1E9 + 62.625, variance 1001 * 1002 / 12 / 64 = 1305.9921875,
  // skewness 0. The row of weight 0 and the missing value must not serve as the shift; the
  // unweighted statistics see the 0 as a value and are checked without it.
  std::vector<double> X = {0, Miss}, W = {0, 1};
  for (int k = 1; k <= 1001; ++k) {
    X.push_back(1e9 + k / 8.0);
    W.push_back(1);
  }
  auto A = FromColumns({X, W});
  auto Codes = Ints({0, 1, 11, 15});
  auto R = A->WDescStats(*Ints({1}), *Codes, 2);
  EXPECT_EQ(R->Get(1, 1), 1e9 + 62.625);
  EXPECT_EQ(R->Get(1, 2), 1305.9921875);
  EXPECT_EQ(R->Get(1, 3), 0.0);
  EXPECT_EQ(R->Get(1, 4), 1001);
  auto B = FromColumns({std::vector<double>(X.begin() + 1, X.end())});
  auto D = B->DescStats(*Ints({1}), *Codes);
  EXPECT_EQ(D->Get(1, 1), 1e9 + 62.625);
  EXPECT_EQ(D->Get(1, 2), 1305.9921875);
  EXPECT_EQ(D->Get(1, 3), 0.0);
  EXPECT_EQ(D->Get(1, 4), 1001);
}

TEST(WDescStats, TooLittleWeightLeavesTheSpreadMissing) {
  // Weights summing to 1.5: the divisor SW - 1 is positive, SW - 2 is not.
  auto A = FromColumns({{1, 3}, {0.5, 1}});
  auto R = A->WDescStats(*Ints({1}), *Ints({1, 11, 12}), 2);
  // By hand: mean 7/3, M2 = 0.5 (1 - 7/3)^2 + (3 - 7/3)^2 = 4/3, variance 4/3 / 0.5.
  EXPECT_NEAR(R->Get(1, 1), 8.0 / 3, 1e-14);
  EXPECT_TRUE(IsMissValue(R->Get(1, 2)));
  EXPECT_TRUE(IsMissValue(R->Get(1, 3)));
  auto Small = FromColumns({{1, 3}, {0.25, 0.5}});
  EXPECT_TRUE(IsMissValue(Small->WDescStats(*Ints({1}), *Ints({1}), 2)->Get(1, 1)));
}

// ---- Statistics as one vector --------------------------------------------------------------------

TEST(DescStatsVec, ReadsColumnsAndCodesInParallel) {
  auto A = FromColumns({{1, 2, 3}, {2, 4, 6}});
  auto V = A->DescStatsVec(*Ints({2, 2, 1, 2}), *Ints({0, 1, 10, 15}));
  ASSERT_EQ(V->GetLen(), 4);
  EXPECT_DOUBLE_EQ(V->Get(1), 4);
  EXPECT_DOUBLE_EQ(V->Get(2), 4);
  // The coefficient of variation as a ratio here, in percent in the table (R: sd(1:3) / 2).
  EXPECT_DOUBLE_EQ(V->Get(3), 0.5);
  EXPECT_DOUBLE_EQ(A->DescStats(*Ints({1}), *Ints({10}))->Get(1, 1), 50);
  EXPECT_DOUBLE_EQ(V->Get(4), 3);
}

TEST(DescStatsVec, NoValidValueAnywhereGivesOnlyMissingValues) {
  auto A = FromColumns({{Miss, Miss}, {Miss, Miss}, {1, 1}});
  for (const auto& V : {A->DescStatsVec(*Ints({1, 2, 2}), *Ints({0, 6, 3})),
                        A->WDescStatsVec(*Ints({1, 2, 2}), *Ints({0, 6, 3}), 3)})
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(IsMissValue(V->Get(k))) << k;
  // One column with values: the other keeps its own counts.
  auto B = FromColumns({{Miss, Miss}, {1, 2}});
  auto V = B->DescStatsVec(*Ints({1, 1, 1, 2}), *Ints({6, 7, 0, 0}));
  EXPECT_EQ(V->Get(1), 2);
  EXPECT_EQ(V->Get(2), 0);
  EXPECT_TRUE(IsMissValue(V->Get(3)));
  EXPECT_DOUBLE_EQ(V->Get(4), 1.5);
}

// ---- Order statistics ----------------------------------------------------------------------------

TEST(ColQuantiles, AllTwentyCodesOfOneToTen) {
  // R: quantile(1:10, c(.01, .05, .1, .25, .5, .75, .9, .95, .99), type = 2); fences and
  // adjacent values by hand from Q1 3 and Q3 8.
  const double Expected[QuantileStatCount] = {1, 1, 1, 1.5, 3, 5.5, 8, 10, 9, 5, 9.5, 10, 10, -4.5, 15.5, 0, 0, 11, 1, 10};
  auto A = FromColumns({{10, 3, 1, 8, 2, 9, Miss, 4, 7, 5, 6}});
  A->SetMLab("Medidas");
  auto R = A->ColQuantiles(*Ints({1}), *AllCodes(QuantileStatCount));
  EXPECT_EQ(R->GetName(), "Variaveis");
  EXPECT_EQ(R->GetMLab(), "Quantis dos Dados - Medidas");
  EXPECT_EQ(R->GetRowName(1), "A");
  for (int c = 0; c < QuantileStatCount; ++c) {
    EXPECT_EQ(R->GetColName(c + 1), QuantileStatKeys[c]);
    EXPECT_DOUBLE_EQ(R->Get(1, c + 1), Expected[c]) << QuantileStatKeys[c];
  }
}

TEST(ColQuantiles, ValuesOutsideTheFencesAreCountedAndSkipped) {
  // By hand: sorted -30, 2, 3, 4, 5, 6, 7, 8, 9, 40, 100; n 11: Q1 = element 3 (np 2.75) = 3,
  // Q3 = element 9 (np 8.25) = 9, IQR 6, fences -6 and 18.
  auto A = FromColumns({{100, 2, 3, 4, 5, 40, 6, 7, 8, 9, -30}});
  auto R = A->ColQuantiles(*Ints({1}), *Ints({4, 6, 9, 13, 14, 15, 16, 18, 19}));
  const double Expected[] = {3, 9, 6, -6, 18, 1, 2, 2, 9};
  for (int c = 0; c < 9; ++c) EXPECT_DOUBLE_EQ(R->Get(1, c + 1), Expected[c]) << c;
}

TEST(ColQuantiles, ColumnWithoutValuesGivesARowOfMissingValues) {
  auto A = FromColumns({{Miss, Miss, Miss}, {1, 2, 3}});
  auto R = A->ColQuantiles(*Ints({1, 2}), *AllCodes(QuantileStatCount));
  for (int c = 1; c <= QuantileStatCount; ++c) EXPECT_TRUE(IsMissValue(R->Get(1, c))) << QuantileStatKeys[c - 1];
  EXPECT_EQ(R->Get(2, 6), 2);
  // One value: every quantile is that value, nothing lies outside the fences.
  auto One = FromColumns({{Miss, 7}});
  auto S = One->ColQuantiles(*Ints({1}), *Ints({0, 1, 5, 12, 8, 9, 15, 16, 18, 19}));
  const double Expected[] = {7, 7, 7, 7, 0, 0, 0, 0, 7, 7};
  for (int c = 0; c < 10; ++c) EXPECT_DOUBLE_EQ(S->Get(1, c + 1), Expected[c]) << c;
}

// Each code asked alone (or with others it shares no statistic with) needs only some order
// statistics: it must still give what it gives among all twenty. Expected values as in the two
// tests above (R and by hand).
TEST(ColQuantiles, EachCodeAloneAsAmongAll) {
  const double OneToTen[QuantileStatCount] = {1, 1, 1, 1.5, 3, 5.5, 8, 10, 9, 5, 9.5, 10, 10, -4.5, 15.5, 0, 0, 11, 1, 10};
  auto A = FromColumns({{10, 3, 1, 8, 2, 9, Miss, 4, 7, 5, 6}});
  for (int c = 0; c < QuantileStatCount; ++c)
    EXPECT_DOUBLE_EQ(A->ColQuantiles(*Ints({1}), *Ints({c}))->Get(1, 1), OneToTen[c]) << QuantileStatKeys[c];
  // Outside the fences: the counts and adjacent values alone, and with the extremes after them.
  auto B = FromColumns({{100, 2, 3, 4, 5, 40, 6, 7, 8, 9, -30}});
  const struct { std::vector<std::int32_t> Codes; std::vector<double> Expected; } Cases[] = {
      {{15}, {1}}, {{16}, {2}}, {{18}, {2}}, {{19}, {9}}, {{13, 14}, {-6, 18}}, {{19, 7, 0}, {9, 100, -30}},
      {{8}, {130}}, {{9, 16}, {6, 2}},
  };
  for (const auto& C : Cases) {
    const auto R = B->ColQuantiles(*Ints({1}), *Ints(C.Codes));
    for (std::size_t k = 0; k < C.Codes.size(); ++k)
      EXPECT_DOUBLE_EQ(R->Get(1, static_cast<int>(k) + 1), C.Expected[k]) << QuantileStatKeys[C.Codes[k]];
  }
}

// One buffer kept across matrices of other lengths (the groups of an analysis) gives what each
// gives alone: the medians and maxima by hand.
TEST(ColQuantiles, ABufferKeptAcrossMatricesOfOtherLengths) {
  TqxColumnBuffer Buffer;
  const struct { std::vector<double> Col; double Median, Max; } Cases[] = {
      {{5, 1, 3}, 3, 5}, {{9, 2, 7, 4, 8, 1, 6}, 6, 9}, {{2, 10}, 6, 10}, {{Miss, 4, Miss, 3, 11, 2, 7, 5, 6}, 5, 11}};
  for (const auto& C : Cases) {
    const auto R = FromColumns({C.Col})->ColQuantiles(*Ints({1}), *Ints({5, 7}), &Buffer);
    EXPECT_EQ(R->Get(1, 1), C.Median) << C.Col.size();
    EXPECT_EQ(R->Get(1, 2), C.Max) << C.Col.size();
  }
}

// The kinds that store rows of their own shape (symmetric, triangular, diagonal) are read as
// their Get gives each element; general matrices where their rows lie.
TEST(ColQuantiles, EveryKindIsReadAsItsElementsRead) {
  TqxSymmetric S(3);  // by hand: columns {1, 2, 4}, {2, 3, 5}, {4, 5, 6}
  TqxTriangular T(3);  // columns {1, 2, 4}, {0, 3, 5}, {0, 0, 6}
  TqxDiagonal D(3);    // columns {7, 0, 0}, {0, 8, 0}, {0, 0, 9}
  const double Lower[3][3] = {{1, 0, 0}, {2, 3, 0}, {4, 5, 6}};
  for (int i = 1; i <= 3; ++i) {
    D.Set(i, i, 6 + i);
    for (int j = 1; j <= i; ++j) {
      S.Set(i, j, Lower[i - 1][j - 1]);
      T.Set(i, j, Lower[i - 1][j - 1]);
    }
  }
  const struct { const TqxMatrix* M; double Median[3], Max[3]; } Cases[] = {
      {&S, {2, 3, 5}, {4, 5, 6}}, {&T, {2, 3, 0}, {4, 5, 6}}, {&D, {0, 0, 0}, {7, 8, 9}}};
  for (const auto& C : Cases) {
    const auto R = C.M->ColQuantiles(*Ints({1, 2, 3}), *Ints({5, 7}));
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(C.M->GetObjectClassName() + " column " + std::to_string(j));
      EXPECT_EQ(R->Get(j, 1), C.Median[j - 1]);
      EXPECT_EQ(R->Get(j, 2), C.Max[j - 1]);
      const auto Col = C.M->CopyCol(j, true);
      ASSERT_EQ(Col->GetLen(), 3);
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(Col->Get(i), C.M->Get(i, j)) << i;
    }
  }
}

// ---- Reductions and column routines --------------------------------------------------------------

TEST(Reduce, EachCodeOverTheNonMissingElements) {
  // By hand over 2, 3, -4, 0.5, 1 (element (1, 1) missing); the trace sees (1, 1) and (2, 2).
  auto A = FromColumns({{Miss, 3, 0.5}, {2, -4, 1}});
  struct Case { int Op; double Value; int Count; };
  const Case Cases[] = {
      {21, 10.5, 5}, {22, 0.5, 5}, {23, 2.5, 5}, {24, 30.25, 5}, {29, 5.5, 5},
      {43, -4, 1},   {46, 3, 5},   {47, -4, 5},  {30, 0, 0},
  };
  for (const Case& C : Cases) {
    int Count = -1;
    EXPECT_DOUBLE_EQ(A->Reduce(C.Op, Count), C.Value) << C.Op;
    EXPECT_EQ(Count, C.Count) << C.Op;
  }
}

TEST(Reduce, AllMissingGivesMissingExtremesAndMean) {
  auto A = FromColumns({{Miss, Miss}});
  for (int Op : {22, 46, 47}) {
    int Count = -1;
    EXPECT_TRUE(IsMissValue(A->Reduce(Op, Count))) << Op;
    EXPECT_EQ(Count, 0);
  }
  int Count = -1;
  EXPECT_EQ(A->Reduce(23, Count), 0);
}

TEST(ColumnRoutines, NormDotProductMinMaxAndOrder) {
  auto A = FromColumns({{3, Miss, 4, 12}, {1, 5, 2, Miss}, {4, 3, 3, 1}});
  EXPECT_DOUBLE_EQ(A->ColNorm(1, 1, 3), 5);
  EXPECT_DOUBLE_EQ(A->ColNorm(1, 1, 4), 13);
  EXPECT_DOUBLE_EQ(A->ColDotProduct(1, 2, 1, 4), 11);  // rows 1 and 3 only
  EXPECT_THROW(A->ColNorm(1, 0, 2), Exception);
  double Min = 0, Max = 0;
  A->ColMinMax(3, Min, Max);
  EXPECT_EQ(Min, 1);
  EXPECT_EQ(Max, 4);
  A->ColMinMax(1, Min, Max);  // the missing value takes part as the number it is
  EXPECT_TRUE(IsMissValue(Min));
  EXPECT_EQ(Max, 12);
  EXPECT_FALSE(A->ColIsSorted(3, true));
  EXPECT_TRUE(A->ColIsSorted(3, false));
  auto Low = FromColumns({{Miss, 1, 1, 2}});
  EXPECT_TRUE(Low->ColIsSorted(1, true));  // the missing value is the smallest number
  auto One = FromColumns({{7}});
  EXPECT_TRUE(One->ColIsSorted(1, true));
  EXPECT_TRUE(One->ColIsSorted(1, false));
}

TEST(qxMatrixMinMax, ExtremesOfAColumnRange) {
  auto A = FromColumns({{5E201, 6E201, Miss}, {Miss, Miss, Miss}, {-2E16, -3E16, 1}});
  struct Case { int Col, From, To; double Min, Max; };
  const Case Cases[] = {
      {1, 1, 2, 5E201, 6E201},
      {1, 2, 3, 6E201, 6E201},
      {2, 1, 3, Miss, Miss},
      {3, 1, 2, -3E16, -2E16},  // values below the missing value still count
      {3, 1, 3, -3E16, 1},
  };
  for (const Case& C : Cases) {
    ExpectNear(C.Min, qxMatrixMin(*A, C.Col, C.From, C.To), 0, "min");
    ExpectNear(C.Max, qxMatrixMax(*A, C.Col, C.From, C.To), 0, "max");
  }
}

TEST(qxMatrixMinMax, IndexChecksRaiseTheirMessages) {
  auto A = FromColumns({{1, 2}, {3, 4}});
  struct Case { int Col, From, To; const char* Message; };
  const Case Cases[] = {
      {3, 1, 2, ": Índice de Coluna inválido"},
      {1, 1, 3, ": Índice de Linha inválido"},
      {1, 0, 2, ": Índice de Linha inválido"},
  };
  for (const Case& C : Cases) {
    for (bool IsMax : {true, false}) {
      const std::string Routine = IsMax ? "qxMatrixMax" : "qxMatrixMin";
      try {
        IsMax ? qxMatrixMax(*A, C.Col, C.From, C.To) : qxMatrixMin(*A, C.Col, C.From, C.To);
        ADD_FAILURE() << Routine << " did not raise";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), Routine + C.Message);
      }
    }
  }
  EXPECT_NO_THROW(CheckMatrixIndex("X", *A, 2, 1, 2));
}

// ---- NIST StRD univariate summary statistics ---------------------------------------------------

// Log relative error: the number of correct significant digits.
double LRE(double Actual, double Certified) {
  if (Actual == Certified) return 16;
  return -std::log10(std::fabs(Actual - Certified) / std::fabs(Certified));
}

bool ReadNistUnivariate(const std::string& Path, std::vector<double>& Data, double& Mean, double& StdDev) {
  std::ifstream F(Path);
  if (!F) return false;
  std::string Line;
  bool InData = false;
  auto LastNumber = [](const std::string& L, double& V) {
    const std::size_t Colon = L.rfind(':');
    std::string T = L.substr(Colon + 1);
    T.erase(0, T.find_first_not_of(' '));
    T.erase(T.find_last_not_of(" \r") + 1);
    return TryParseFloat(T, V);
  };
  while (std::getline(F, Line)) {
    if (Line.rfind("Sample Mean", 0) == 0) LastNumber(Line, Mean);
    else if (Line.rfind("Sample Standard Deviation", 0) == 0) LastNumber(Line, StdDev);
    else if (Line.rfind("----", 0) == 0) InData = true;
    else if (InData) {
      std::string T = Line;
      T.erase(0, T.find_first_not_of(' '));
      T.erase(T.find_last_not_of(" \r") + 1);
      double V = 0;
      if (!T.empty() && TryParseFloat(T, V)) Data.push_back(V);
    }
  }
  return !Data.empty();
}

TEST(DescStatsNist, MeanAndStandardDeviationOfTheUnivariateSets) {
  const std::filesystem::path Dir = NistDir();
  if (!std::filesystem::exists(Dir)) QX_NIST_UNAVAILABLE();
  // Minimum digits: the certified digits, or what the Doubles of the data can carry (NumAcc3
  // and NumAcc4 hold values like 1000000.2 that no Double holds exactly).
  struct Case { const char* File; double MeanLRE, SdLRE; };
  const Case Cases[] = {
      {"PiDigits.dat", 14, 14}, {"Lottery.dat", 14, 14}, {"Lew.dat", 14, 14},
      {"Mavro.dat", 14, 13},   {"Michelso.dat", 14, 13}, {"NumAcc1.dat", 14, 14},
      {"NumAcc2.dat", 14, 14}, {"NumAcc3.dat", 14, 9},   {"NumAcc4.dat", 14, 8},
  };
  for (const Case& C : Cases) {
    std::vector<double> Data;
    double Mean = 0, StdDev = 0;
    ASSERT_TRUE(ReadNistUnivariate((Dir / C.File).string(), Data, Mean, StdDev)) << C.File;
    auto A = FromColumns({Data});
    auto R = A->DescStats(*Ints({1}), *Ints({0, 2}));
    // The vector routines give the same digits.
    auto V = TqxDFVec::CreateFromArray(Data);
    auto S = V->DescStats();
    double VMean = 0, VVar = 0;
    int VN = 0;
    V->MeanVar(VMean, VVar, VN);
    EXPECT_GE(LRE(S->Get(3), Mean), C.MeanLRE) << C.File << " vector mean";
    EXPECT_GE(LRE(S->Get(6), StdDev), C.SdLRE) << C.File << " vector sd";
    EXPECT_GE(LRE(VMean, Mean), C.MeanLRE) << C.File << " MeanVar mean";
    EXPECT_GE(LRE(std::sqrt(VVar), StdDev), C.SdLRE) << C.File << " MeanVar sd";
    std::cout << "[ LRE      ] " << C.File << ": mean " << LRE(R->Get(1, 1), Mean) << ", standard deviation "
              << LRE(R->Get(1, 2), StdDev) << "\n";
    EXPECT_GE(LRE(R->Get(1, 1), Mean), C.MeanLRE) << C.File << " mean " << R->Get(1, 1);
    EXPECT_GE(LRE(R->Get(1, 2), StdDev), C.SdLRE) << C.File << " sd " << R->Get(1, 2);
  }
}

}  // namespace
