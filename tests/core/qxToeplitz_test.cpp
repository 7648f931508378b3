// Toeplitz matrices: elements from v, diagonal-wide stores, copies with row names, Levinson's
// solver, printing and XML rows.
#include <gtest/gtest.h>

#include "qxKindsTestSupport.h"
#include "qxToeplitz.h"
#include "qxXMLWriter.h"

namespace {

// Checks a matrix whose diagonals each hold one value, so that order n needs only 2n - 1 stored
// numbers, kept in a single row. A helper fills that row, and the tests read elements, store,
// solve, copy and print from it. The solver reports through an error code and a row added to the
// right-hand side, while a scalar operation either returns a new matrix or changes its source.
class qxToeplitz : public KindsTest {};

// Element (i, j) is v(n + i - j), so v runs from the top right corner to the bottom left one. For
// {5, 4, 1, 2, 3}, n = (5 + 1) / 2 = 3: the 1 is the main diagonal and (1, 3) is v(1) = 5.
std::unique_ptr<TqxToeplitz> Over(std::vector<double> v) {
  const int n = (static_cast<int>(v.size()) + 1) / 2;
  auto T = std::make_unique<TqxToeplitz>(n);
  for (int k = 1; k <= 2 * n - 1; ++k) T->GetRow(1)->Set(k, v[static_cast<std::size_t>(k - 1)]);
  return T;
}

TEST_F(qxToeplitz, ElementsAndDiagonalStores) {
  auto T = Over({5, 4, 1, 2, 3});
  EXPECT_TRUE(ElementsNear(*T, {{1, 4, 5}, {2, 1, 4}, {3, 2, 1}}));
  T->Set(1, 2, 7);
  EXPECT_EQ(T->GetRow(1)->Get(2), 7);
  EXPECT_EQ(T->Get(2, 3), 7);  // the whole diagonal changes
}

// By hand: the rows of T times (1, 1, 1) are 10, 7, 6. Order 4: R solve(), also exact
// rationals 339/8296, 113/976, 6485/33184, 5455/16592.
TEST_F(qxToeplitz, LevinsonSolver) {
  auto T = Over({5, 4, 1, 2, 3});
  auto B = General({{10, 7, 6}});
  std::int16_t Err = -1;
  T->Solve(*B, Err);
  EXPECT_EQ(Err, 0);
  ASSERT_EQ(B->GetNRows(), 2);
  EXPECT_TRUE(ElementsNear(*B, {{10, 7, 6}, {1, 1, 1}}, 1E-15));

  auto T4 = Over({0.5, 1, 2, 10, 3, 1, 0.25});
  auto B4 = General({{1, 2, 3, 4}});
  T4->Solve(*B4, Err);
  EXPECT_EQ(Err, 0);
  const double x[] = {0.0408630665380907, 0.115778688524590, 0.195425506268081, 0.328772902603664};
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(B4->Get(2, i), x[i - 1], 1E-13);

  // The determinant is 68, yet Levinson's recursion starts by dividing by the main diagonal, so a
  // zero there gives 1105. A row of zeros is still added.
  auto Zero = Over({5, 4, 0, 2, 3});
  auto BZ = General({{10, 7, 6}});
  Zero->Solve(*BZ, Err);
  EXPECT_EQ(Err, 1105);
  EXPECT_TRUE(ElementsNear(*BZ, {{10, 7, 6}, {0, 0, 0}}));

  // A singular leading minor of order 2: [[1, 1], [1, 1]] inside [[1, 1, 2], [1, 1, 1],
  // [3, 1, 1]], whose determinant is -2 (by hand).
  auto Minor = Over({2, 1, 1, 1, 3});
  auto BM = General({{1, 2, 3}});
  Minor->Solve(*BM, Err);
  EXPECT_EQ(Err, 1105);
  EXPECT_EQ(BM->GetNRows(), 2);

  auto Wrong = General({{1, 2}});
  T->Solve(*Wrong, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_EQ(Wrong->GetNRows(), 1);
}

TEST_F(qxToeplitz, CopiesKeepRowNames) {
  auto T = Over({5, 4, 1, 2, 3});
  EXPECT_EQ(T->GetRowName(3), "Lin3");
  // Two tokens for three rows: the third loses its default "Lin3" and reads "L3".
  T->SetRowNamesFromTokens("um dois", " ");
  EXPECT_EQ(T->GetRowName(2), "dois");
  EXPECT_EQ(T->GetRowName(3), "L3");
  const auto G = T->Copy(mkGeneral);
  EXPECT_TRUE(ElementsNear(*G, {{1, 4, 5}, {2, 1, 4}, {3, 2, 1}}));
  EXPECT_EQ(G->GetRowName(1), "um");
  EXPECT_EQ(T->Copy(mkTriangular)->GetRowName(2), "dois");
  EXPECT_EQ(T->Copy(mkVandermonde), nullptr);
  const auto Same = T->Copy(mkToeplitz);
  EXPECT_EQ(Same->GetKind(), mkToeplitz);
  EXPECT_EQ(Same->GetRow(1)->GetLen(), 5);
  EXPECT_EQ(Same->GetRowName(1), "um");
}

TEST_F(qxToeplitz, ElemOpScalarStaysToeplitz) {
  auto T = Over({5, 4, 1, 2, 3});
  const auto R = T->ElemOpScalar(0, false, 1, true);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->GetKind(), mkToeplitz);
  EXPECT_TRUE(ElementsNear(*R, {{2, 5, 6}, {3, 2, 5}, {4, 3, 2}}));
  // A null result means the product went into T itself. The 6 below is 3 * 2, which also shows
  // that the sum above left T alone: 4 * 2 would be 8.
  EXPECT_EQ(T->ElemOpScalar(3, false, 2, false), nullptr);
  EXPECT_EQ(T->Get(3, 1), 6);
}

TEST_F(qxToeplitz, PrintingAndXMLUseTheRowNameList) {
  auto T = Over({5, 4, 1, 2, 3});
  T->SetName("T");
  std::vector<std::string> Out;
  T->PrintHeader(Out);
  EXPECT_EQ(Out.at(0), "Tipo:    mtToeplitz");

  std::vector<std::string> Lines;
  TXML_Writer Writer(Lines, 0);
  T->RowsToXML(Writer);
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[1], "<row Label=\"2\"><e>2</e><e>1</e><e>4</e></row>");
  T->SetRowNamesFromTokens("a<b", " ");
  Lines.clear();
  T->RowsToXML(Writer);
  EXPECT_EQ(Lines[0], "<row Label=\"a&lt;b\"><e>1</e><e>4</e><e>5</e></row>");

  std::vector<std::string> Cols;
  T->PrintCols("Col2", Cols);
  ASSERT_EQ(Cols.size(), 4u);
  EXPECT_EQ(Cols[0], "       T           Col2");
  EXPECT_EQ(Cols[1], "     a<b" + std::string(14, ' ') + "4");
  EXPECT_EQ(Cols[3], "      L3" + std::string(14, ' ') + "2");
}

}  // namespace
