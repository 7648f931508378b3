#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"

namespace {

using Dense = std::vector<std::vector<double>>;

std::unique_ptr<TqxGeneral> Gen(const Dense& D) {
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(D.size()), D.empty() ? 0 : static_cast<int>(D[0].size()));
  for (std::size_t i = 0; i < D.size(); ++i)
    for (std::size_t j = 0; j < D[i].size(); ++j) M->Set(static_cast<int>(i + 1), static_cast<int>(j + 1), D[i][j]);
  return M;
}

std::unique_ptr<TqxLIVec> Idx(const std::vector<std::int32_t>& V) { return TqxLIVec::CreateFromArray(V); }

void ExpectRows(const TqxMatrix& M, const Dense& E) {
  ASSERT_EQ(M.GetNRows(), static_cast<int>(E.size()));
  for (int i = 1; i <= M.GetNRows(); ++i) {
    ASSERT_EQ(M.GetNCols(), static_cast<int>(E[static_cast<std::size_t>(i - 1)].size()));
    for (int j = 1; j <= M.GetNCols(); ++j)
      EXPECT_EQ(M.Get(i, j), E[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)])
          << "element (" << i << ", " << j << ")";
  }
}

void NameRows(TqxMatrix& M, const std::vector<std::string>& Names) {
  for (std::size_t i = 0; i < Names.size(); ++i) M.SetRowName(static_cast<int>(i + 1), Names[i]);
}

std::vector<std::string> RowNames(const TqxMatrix& M) {
  std::vector<std::string> Names;
  for (int i = 1; i <= M.GetNRows(); ++i) Names.push_back(M.GetRowName(i));
  return Names;
}

// ---- Sorting ------------------------------------------------------------------------------------

TEST(MatrixRows, SortRowsByKeysAndDirections) {
  const struct {
    const char* Name;
    Dense Rows;
    std::vector<std::int32_t> Keys, Dirs;
    Dense Expected;
  } Cases[] = {
      // Key 1 ascending, then key 2 descending (hand trace of the Shell sort).
      {"two keys", {{1, 5}, {2, 1}, {1, 7}}, {1, 2}, {1, 0}, {{1, 7}, {1, 5}, {2, 1}}},
      {"empty keys", {{3, 1}, {1, 2}, {2, 3}}, {}, {}, {{3, 1}, {1, 2}, {2, 3}}},
      {"descending", {{1}, {3}, {2}, {5}, {4}}, {1}, {0}, {{5}, {4}, {3}, {2}, {1}}},
      // A missing value (-1E16) sorts as the smallest number.
      {"missing first", {{2}, {MissValue}, {-5}}, {1}, {1}, {{MissValue}, {-5}, {2}}},
      // Any direction other than 0 is ascending; a key without a direction too.
      {"direction 7", {{2, 0}, {1, 0}}, {1}, {7}, {{1, 0}, {2, 0}}},
      {"no direction", {{1, 9}, {1, 3}}, {1, 2}, {1}, {{1, 3}, {1, 9}}},
      {"second key decides", {{2, 3}, {1, 9}, {2, 1}, {1, 4}}, {1, 2}, {1, 1}, {{1, 4}, {1, 9}, {2, 1}, {2, 3}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto M = Gen(C.Rows);
    M->SortRows(*Idx(C.Keys), *Idx(C.Dirs));
    ExpectRows(*M, C.Expected);
  }
}

TEST(MatrixRows, SortRowsMovesRowObjectsAndExchangesEqualKeys) {
  auto M = Gen({{2, 10}, {1, 20}, {2, 30}});
  NameRows(*M, {"a", "b", "c"});
  M->SortRows(*Idx({1}), *Idx({1}));
  // Hand trace of the Shell sort (gap 1): (2,1) exchanged -> b a c; (a,c) equal -> c a;
  // (b,c) in order. Equal keys count as out of order, so their order is not kept.
  EXPECT_EQ(RowNames(*M), (std::vector<std::string>{"b", "c", "a"}));
  ExpectRows(*M, {{1, 20}, {2, 30}, {2, 10}});
  EXPECT_THROW(M->SortRows(*Idx({3}), *Idx({1})), ERangeError);  // no column 3
}

// Large inputs in the slow cases of an exchange sort (reversed, sorted but for the first and last
// rows swapped), and shuffled keys of every sign and size, with many equal keys: the result must
// be the stable order of the keys (std::stable_sort of the same keys is the reference); column 2
// holds each row's original position, so the order of equal keys is checked too.
TEST(MatrixRows, SortRowsOfManyRowsIsStableOnEqualKeys) {
  constexpr int N = 100000;
  enum TArrangement { Reversed, StrictlyReversed, NearlySorted, Shuffled };
  // Shuffled keys: the missing value, negative and positive zero (equal keys), subnormal, tiny,
  // whole and huge numbers of both signs.
  const double Mixed[] = {MissValue, -1e300, -2.5, -1.0, -4.9e-324, -0.0, 0.0, 4.9e-324,
                          1e-300, 0.1, 1.0, 2.5, 3.0, 1e15, 1e300};
  const struct {
    const char* Name;
    TArrangement Arrangement;
    std::vector<std::int32_t> Keys, Dirs;
  } Cases[] = {{"reversed, ascending", Reversed, {1}, {1}},
               {"nearly sorted, ascending", NearlySorted, {1}, {1}},
               {"reversed, descending", Reversed, {1}, {0}},
               {"nearly sorted, descending", NearlySorted, {1}, {0}},
               {"reversed, two keys", Reversed, {1, 3}, {1, 0}},
               {"strictly reversed, ascending", StrictlyReversed, {1}, {1}},
               {"strictly reversed, descending (already in order)", StrictlyReversed, {1}, {0}},
               {"reversed, ties broken by a descending second key", Reversed, {1, 2}, {1, 0}},
               {"nearly sorted, two keys", NearlySorted, {3, 1}, {1, 0}},
               {"shuffled, ascending", Shuffled, {1}, {1}},
               {"shuffled, descending", Shuffled, {1}, {0}},
               {"shuffled, two keys", Shuffled, {3, 1}, {0, 1}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Column 1: runs of three equal keys (shuffled: one of Mixed); column 3: the parity of the
    // row, a second key.
    Dense Cols(3, std::vector<double>(N));
    std::uint32_t Lcg = 12345;
    for (int i = 0; i < N; ++i) {
      Lcg = Lcg * 1664525u + 1013904223u;
      Cols[0][static_cast<std::size_t>(i)] = C.Arrangement == Reversed           ? (N - 1 - i) / 3
                                             : C.Arrangement == StrictlyReversed ? N - 1 - i
                                             : C.Arrangement == NearlySorted     ? i / 3
                                                                             : Mixed[(Lcg >> 8) % std::size(Mixed)];
      Cols[1][static_cast<std::size_t>(i)] = i;
      Cols[2][static_cast<std::size_t>(i)] = i % 2;
    }
    if (C.Arrangement == NearlySorted) std::swap(Cols[0].front(), Cols[0].back());
    auto M = std::make_unique<TqxGeneral>(N, 3);
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < 3; ++j) M->Set(i + 1, j + 1, Cols[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]);
    std::vector<int> Expected(N);
    for (int i = 0; i < N; ++i) Expected[static_cast<std::size_t>(i)] = i;
    std::stable_sort(Expected.begin(), Expected.end(), [&](int a, int b) {
      for (std::size_t k = 0; k < C.Keys.size(); ++k) {
        const auto& V = Cols[static_cast<std::size_t>(C.Keys[k] - 1)];
        const double x = V[static_cast<std::size_t>(a)], y = V[static_cast<std::size_t>(b)];
        if (x != y) return C.Dirs[k] != 0 ? x < y : x > y;
      }
      return false;
    });
    M->SortRows(*Idx(C.Keys), *Idx(C.Dirs));
    int Wrong = 0;
    for (int i = 0; i < N; ++i) {
      const int From = Expected[static_cast<std::size_t>(i)];
      for (int j = 0; j < 3; ++j)
        if (M->Get(i + 1, j + 1) != Cols[static_cast<std::size_t>(j)][static_cast<std::size_t>(From)]) ++Wrong;
    }
    EXPECT_EQ(Wrong, 0);
  }
}

// ---- Reordering -------------------------------------------------------------------------------

TEST(MatrixRows, PermuteRowsKeepsNamesAndRefusesNonPermutations) {
  auto M = Gen({{1}, {2}, {3}});
  NameRows(*M, {"a", "b", "c"});
  M->SetModified(false);
  std::int16_t Err = -1;
  M->PermuteRows(*Idx({3, 1, 2}), Err);
  EXPECT_EQ(Err, 0);
  ExpectRows(*M, {{3}, {1}, {2}});
  EXPECT_EQ(RowNames(*M), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(M->GetModified());

  for (const auto& Bad : {std::vector<std::int32_t>{1, 1, 2}, {1, 2}, {1, 2, 4}, {0, 1, 2}, {1, 2, 3, 3}}) {
    Err = 0;
    M->PermuteRows(*Idx(Bad), Err);
    EXPECT_EQ(Err, 501);
    ExpectRows(*M, {{3}, {1}, {2}});
  }
  EXPECT_EQ(RowNames(*M), (std::vector<std::string>{"c", "a", "b"}));
}

// ---- Searching ------------------------------------------------------------------------------

TEST(MatrixRows, BinarySearchInColumnsAndRows) {
  auto Col = Gen({{1}, {3}, {5}});
  auto Row = Gen({{9, 7, 5, 3}});  // descending
  const struct {
    bool InRow, Ascending;
    double X;
    bool Found;
    int Pos;
  } Cases[] = {
      {false, true, 4, false, 2}, {false, true, 5, true, 3}, {false, true, 0, false, 0},
      {false, true, 6, false, 3}, {false, true, 3, true, 2},
      {false, true, 1 - 1E-12, true, 1},  // the ends compare within 1E-11
      {true, false, 9, true, 1},  {true, false, 6, false, 2}, {true, false, 10, false, 0},
      {true, false, 3 - 1E-12, true, 4},
      // Inner elements of a descending row are found too (by hand: 7 and 5 sit at 2 and 3).
      {true, false, 7, true, 2},  {true, false, 5, true, 3},  {true, false, 2, false, 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.X);
    int Pos = -1;
    const bool Found = C.InRow ? Row->SearchRow(1, Pos, C.Ascending, C.X) : Col->SearchCol(1, Pos, C.Ascending, C.X);
    EXPECT_EQ(Found, C.Found);
    EXPECT_EQ(Pos, C.Pos);
  }
  auto Empty = std::make_unique<TqxGeneral>(0, 2);
  int Pos = -1;
  EXPECT_FALSE(Empty->SearchCol(1, Pos, true, 1));
  EXPECT_EQ(Pos, 0);
  Pos = -1;
  EXPECT_FALSE(Empty->SearchRow(1, Pos, true, 1));
  EXPECT_EQ(Pos, 0);
}

// ---- Elementary operations --------------------------------------------------------------------

TEST(MatrixRows, ElementaryOperations) {
  auto M = Gen({{1, 2}, {2, 5}});
  M->ElementaryAdd(2, 1, true, -2);
  ExpectRows(*M, {{1, 2}, {0, 1}});
  M->ElementaryAdd(2, 1, false, 3);  // column 2 += 3 column 1
  ExpectRows(*M, {{1, 5}, {0, 1}});
  M->ElementaryScale(1, true, 2);
  ExpectRows(*M, {{2, 10}, {0, 1}});
  M->ElementaryScale(2, false, -1);
  ExpectRows(*M, {{2, -10}, {0, -1}});

  NameRows(*M, {"r1", "r2"});
  M->SetColNames({"x", "y"});
  M->ElementaryExchange(1, 2, true);
  ExpectRows(*M, {{0, -1}, {2, -10}});
  EXPECT_EQ(M->GetRowName(1), "r2");
  M->ElementaryExchange(1, 2, false);
  ExpectRows(*M, {{-1, 0}, {-10, 2}});
  EXPECT_EQ(M->GetColName(1), "y");  // names travel with their columns
  EXPECT_EQ(M->GetColName(2), "x");

  EXPECT_THROW(M->ElementaryScale(3, true, 2), ERangeError);
  EXPECT_THROW(M->ElementaryAdd(1, 3, false, 2), ERangeError);
  EXPECT_THROW(M->ElementaryScale(2, true, 1E308), EMathError);  // never an infinity
  ExpectRows(*M, {{-1, 0}, {-10, 2}});
}

// ---- Column deletion --------------------------------------------------------------------------

TEST(MatrixRows, DeleteColsRemovesDataAndNames) {
  auto M = Gen({{1, 2, 3, 4}, {5, 6, 7, 8}});
  M->SetColNames({"A", "B", "C", "D"});
  NameRows(*M, {"r1", "r2"});
  M->DeleteCols(*Idx({2, 3}));
  EXPECT_EQ(M->GetNCols(), 2);
  ExpectRows(*M, {{1, 4}, {5, 8}});
  EXPECT_EQ(M->GetColName(1), "A");
  EXPECT_EQ(M->GetColName(2), "D");
  EXPECT_EQ(M->GetRowName(2), "r2");

  // Lists that are not distinct ascending columns of the matrix change nothing.
  for (const auto& Bad : {std::vector<std::int32_t>{2, 1}, {1, 1}, {0}, {3}, {}}) {
    M->DeleteCols(*Idx(Bad));
    EXPECT_EQ(M->GetNCols(), 2);
    ExpectRows(*M, {{1, 4}, {5, 8}});
  }
}

}  // namespace
