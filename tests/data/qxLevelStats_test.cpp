// Per-level means, variances, counts and summaries of data-set columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxDataPrepTestSupport.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxLevelStats.h"

using namespace qxprep;

namespace {

// g = (a, a, b, b, b, missing), y = (1, 3, 2, 4, 9, 100), w = (1, 1, 2, 0, 1, 1).
std::unique_ptr<TqxDataSet> LevelDados() {
  return MakeDataSet("dados", {{"g", std::vector<const char*>{"a", "a", "b", "b", "b", nullptr}},
                               {"y", std::vector<double>{1, 3, 2, 4, 9, 100}},
                               {"w", std::vector<double>{1, 1, 2, 0, 1, 1}},
                               {"z", std::vector<double>{5, M, M, M, M, 7}}});
}

std::vector<double> RowOf(const TqxGeneral& T, int i) {
  std::vector<double> V;
  for (int j = 1; j <= T.GetNCols(); ++j) V.push_back(T.Get(i, j));
  return V;
}

}  // namespace

TEST(LevelStats, MeansVariancesCounts) {
  auto DS = LevelDados();
  auto T = LevelStats(*DS, *Ints({1}), 1, 6, *Ints({2, 4}));
  EXPECT_EQ(T->GetName(), "Niveis");
  ASSERT_EQ(T->GetNRows(), 2);
  EXPECT_EQ(T->GetRowName(1), "g-a");
  EXPECT_EQ(T->GetRowName(2), "g-b");
  EXPECT_EQ(*T->GetColNames(), (std::vector<std::string>{"M_y", "V_y", "n_y", "M_z", "V_z", "n_z"}));
  // R: tapply(y, g, mean / var / length) with g = a a b b b: (2, 2, 2) and (5, 13, 3). z has one
  // value at level a (variance missing) and none at b; the row of the missing factor cell is skipped.
  const std::vector<double> A = RowOf(*T, 1), B = RowOf(*T, 2);
  EXPECT_DOUBLE_EQ(A[0], 2);
  EXPECT_DOUBLE_EQ(A[1], 2);
  EXPECT_EQ(A[2], 2);
  EXPECT_DOUBLE_EQ(B[0], 5);
  EXPECT_DOUBLE_EQ(B[1], 13);
  EXPECT_EQ(B[2], 3);
  EXPECT_EQ(A[3], 5);
  EXPECT_TRUE(IsMissValue(A[4]));
  EXPECT_EQ(A[5], 1);
  EXPECT_TRUE(IsMissValue(B[3]));
  EXPECT_TRUE(IsMissValue(B[4]));
  EXPECT_EQ(B[5], 0);
  // A row range: rows 2..4 only (R: var(c(2, 4)) = 2).
  auto Part = LevelStats(*DS, *Ints({1}), 2, 4, *Ints({2}));
  EXPECT_EQ(RowOf(*Part, 2), (std::vector<double>{3, 2, 2}));
  EXPECT_EQ(MessageOf([&] { LevelStats(*DS, *Ints({2}), 1, 6, *Ints({2})); }), "y não é do tipo fator");
}

TEST(LevelStats, LevelMeans) {
  auto DS = LevelDados();
  auto T = LevelMeans(*DS, 1, 1, 6, *Ints({2}));
  EXPECT_EQ(T->GetName(), "Medias");
  EXPECT_EQ(T->GetRowName(1), "a");
  EXPECT_EQ(*T->GetColNames(), (std::vector<std::string>{"y", "y_n"}));
  EXPECT_EQ(RowOf(*T, 1), (std::vector<double>{2, 2}));
  EXPECT_EQ(RowOf(*T, 2), (std::vector<double>{5, 3}));
  // The count column's name takes the first 4 characters of a longer name.
  auto Long = MakeDataSet("d", {{"g", std::vector<const char*>{"a"}}, {"comprimento", std::vector<double>{1}}});
  EXPECT_EQ(LevelMeans(*Long, 1, 1, 1, *Ints({2}))->GetColName(2), "comp_n");
}

TEST(LevelStats, WeightedLevels) {
  auto DS = LevelDados();
  auto T = WeightedLevelStats(*DS, *Ints({1}), 1, 6, 3, *Ints({2}));
  EXPECT_EQ(T->GetName(), "PFatEstat");
  EXPECT_EQ(T->GetRowName(2), "g.b");
  EXPECT_EQ(*T->GetColNames(), (std::vector<std::string>{"Med_y", "Var_y", "Obs_y", "Pes_y"}));
  // Level b keeps y = 2 (weight 2) and 9 (weight 1); the zero weight drops y = 4. By hand: mean
  // 13/3, sum of squares 2(2 - 13/3)^2 + (9 - 13/3)^2 = 98/3, divided by 3 - 1.
  const std::vector<double> B = RowOf(*T, 2);
  EXPECT_DOUBLE_EQ(B[0], 13.0 / 3);
  EXPECT_DOUBLE_EQ(B[1], 49.0 / 3);
  EXPECT_EQ(B[2], 2);
  EXPECT_EQ(B[3], 3);
  // Level a: weights 1 + 1, so the divisor is 1: (1 - 2)^2 + (3 - 2)^2 = 2.
  EXPECT_DOUBLE_EQ(RowOf(*T, 1)[1], 2);
}

TEST(LevelStats, Summary) {
  auto DS = MakeDataSet("d", {{"g", std::vector<const char*>{nullptr, "a", "b", "a", "c"}},
                              {"h", std::vector<const char*>{"u", "u", "u", "v", "v"}},
                              {"y", std::vector<double>{M, 4, 2, 8, 5}}});
  double Mean = 0, Min = 0, Max = 0;
  auto T = LevelSummary(*DS, *Ints({1, 2}), 3, Mean, Min, Max);
  // Overall over 4, 2, 8, 5 (the missing first value takes no part).
  EXPECT_DOUBLE_EQ(Mean, 4.75);
  EXPECT_EQ(Min, 2);
  EXPECT_EQ(Max, 8);
  ASSERT_EQ(T->GetNCols(), 15);
  // g: levels a (4, 8), b (2), c (5): means, minima, maxima, sums of squares, counts.
  EXPECT_EQ(RowOf(*T, 1), (std::vector<double>{6, 2, 5, 4, 2, 5, 8, 2, 5, 8, 0, 0, 2, 1, 1}));
  // h has two levels: u (4, 2), v (8, 5); the rest of its row is missing.
  const std::vector<double> H = RowOf(*T, 2);
  EXPECT_EQ(std::vector<double>(H.begin(), H.begin() + 10), (std::vector<double>{3, 6.5, 2, 5, 4, 8, 2, 4.5, 2, 2}));
  for (std::size_t c = 10; c < H.size(); ++c) EXPECT_TRUE(IsMissValue(H[c]));
}
