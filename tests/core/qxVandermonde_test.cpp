// Vandermonde matrices: elements from x, the one free column, copies, the O(N²) solver and
// the row-name list.
#include <gtest/gtest.h>

#include "qxKindsTestSupport.h"
#include "qxVandermonde.h"

namespace {

class qxVandermonde : public KindsTest {};

std::unique_ptr<TqxVandermonde> Over(std::initializer_list<double> x) {
  auto V = std::make_unique<TqxVandermonde>(static_cast<int>(x.size()));
  int i = 0;
  for (double v : x) V->GetRow(1)->Set(++i, v);
  return V;
}

TEST_F(qxVandermonde, ElementsArePowersOfX) {
  const auto V = Over({2, 3});
  EXPECT_TRUE(ElementsNear(*V, {{1, 2}, {1, 3}}));
  const auto V3 = Over({2, 3, -1});
  EXPECT_EQ(V3->Get(2, 3), 9);
  EXPECT_EQ(V3->Get(3, 3), 1);
  EXPECT_THROW(V3->Get(1, 4), ERangeError);
}

// Row i is the powers of x(i): only column 2 can be written.
TEST_F(qxVandermonde, SetChangesOnlyColumnTwo) {
  auto V = Over({2, 3});
  V->Set(2, 2, 5);
  EXPECT_EQ(V->GetRow(1)->Get(2), 5);
  EXPECT_TRUE(ElementsNear(*V, {{1, 2}, {1, 5}}));
  EXPECT_THROW(V->Set(1, 3, 1), Exception);
  EXPECT_THROW(V->Set(2, 1, 1), Exception);
  EXPECT_TRUE(ElementsNear(*V, {{1, 2}, {1, 5}}));
}

// By hand: w1 + w2 = 3, w1 + 2 w2 = 5; and w1 + w2 + w3 = 6, w1 + 2 w2 + 3 w3 = 14,
// w1 + 4 w2 + 9 w3 = 36.
TEST_F(qxVandermonde, SolvesTheTransposedSystem) {
  struct Case {
    std::initializer_list<double> x, q;
    std::vector<double> w;
  };
  const Case Cases[] = {{{1, 2}, {3, 5}, {1, 2}}, {{1, 2, 3}, {6, 14, 36}, {1, 2, 3}}, {{4}, {7}, {7}}};
  for (const Case& C : Cases) {
    auto V = Over(C.x);
    auto B = General({std::vector<double>(C.q)});
    std::int16_t Err = -1;
    V->Solve(*B, Err);
    EXPECT_EQ(Err, 0);
    ASSERT_EQ(B->GetNRows(), 2);
    for (int i = 1; i <= static_cast<int>(C.w.size()); ++i)
      EXPECT_NEAR(B->Get(2, i), C.w[static_cast<std::size_t>(i - 1)], 1E-12);
  }
}

TEST_F(qxVandermonde, SolverFaults) {
  // Two equal values of x: the system is singular; an arithmetic fault, never an infinity.
  auto V = Over({2, 2});
  auto B = General({{1, 1}});
  std::int16_t Err = -1;
  EXPECT_THROW(V->Solve(*B, Err), EMathError);
  EXPECT_EQ(B->GetNRows(), 1);
  auto Wrong = General({{1, 2, 3}});
  auto W = Over({1, 2});
  W->Solve(*Wrong, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_EQ(Wrong->GetNRows(), 1);
}

TEST_F(qxVandermonde, RowNamesAndCopies) {
  auto V = Over({2, 3});
  EXPECT_EQ(V->GetRowName(2), "Lin2");
  std::vector<std::string> Out;
  EXPECT_EQ(V->PrintRow(2, 1, 2, Out), 8 + 2 * 15);
  EXPECT_EQ(Out.at(0).substr(0, 8), "      L2");

  V->SetRowNamesFromTokens("a, bb", " ,");
  const auto G = V->Copy(mkGeneral);
  EXPECT_EQ(G->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*G, {{1, 2}, {1, 3}}));
  EXPECT_EQ(G->GetRowName(1), "");  // a Vandermonde copy keeps no row names
  const auto Same = V->Copy(mkVandermonde);
  EXPECT_EQ(Same->GetKind(), mkVandermonde);
  EXPECT_TRUE(ElementsNear(*Same, {{1, 2}, {1, 3}}));
  EXPECT_EQ(Same->GetRowName(2), "bb");
  EXPECT_EQ(V->Copy(mkToeplitz), nullptr);
  EXPECT_TRUE(ElementsNear(*V->Copy(mkTriangular), {{1, 0}, {1, 3}}));

  // Any operation with a scalar gives a general matrix.
  const auto R = V->ElemOpScalar(3, false, 2, false);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*R, {{2, 4}, {2, 6}}));
}

TEST_F(qxVandermonde, HeaderAndBlock) {
  TqxVandermonde V(2);
  std::vector<std::string> Out;
  V.PrintHeader(Out);
  EXPECT_EQ(Out.at(0), "Tipo:    mtVandermonde");
  EXPECT_EQ(V.GetBlockDescription(), "Estilo de formatação para Matrizes do tipo TqxVandermonde");
}

}  // namespace
