// Triangular matrices: storage that ignores the upper triangle, the kind of element-wise
// results, copies and the inverse by forward substitution.
#include <gtest/gtest.h>

#include "qxKindsTestSupport.h"
#include "qxTriangular.h"

namespace {

class qxTriangular : public KindsTest {};

TEST_F(qxTriangular, UpperTriangleReadsZeroAndIgnoresStores) {
  auto T = Square<TqxTriangular>({{2}, {1, 4}});
  T->SetModified(false);
  T->Set(1, 2, 5);
  EXPECT_EQ(T->Get(1, 2), 0);
  EXPECT_FALSE(T->GetModified());
  EXPECT_TRUE(ElementsNear(*T, {{2, 0}, {1, 4}}));
  T->Set(2, 1, 7);
  EXPECT_TRUE(T->GetModified());
  EXPECT_THROW(T->Get(1, 3), ERangeError);
}

// Op codes: 0 +, 2 /, 3 *, 4 ^. By hand: the zeros above the diagonal take part in a general
// result (0 + 1 = 1, 0 ^ 2 = 0, 2 ^ 0 = 1).
TEST_F(qxTriangular, ElemOpScalarResultKinds) {
  auto T = Square<TqxTriangular>({{2}, {1, 4}});
  const auto Plus = T->ElemOpScalar(0, false, 1, false);
  ASSERT_NE(Plus, nullptr);
  EXPECT_EQ(Plus->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*Plus, {{3, 1}, {2, 5}}));
  EXPECT_TRUE(ElementsNear(*T, {{2, 0}, {1, 4}}));  // the source is unchanged

  const auto Square2 = T->ElemOpScalar(4, false, 2, false);
  ASSERT_NE(Square2, nullptr);
  EXPECT_EQ(Square2->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*Square2, {{4, 0}, {1, 16}}));
  const auto TwoTo = T->ElemOpScalar(4, true, 2, true);
  EXPECT_EQ(TwoTo->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*TwoTo, {{4, 1}, {2, 16}}));

  const auto Half = T->ElemOpScalar(2, false, 2, true);
  EXPECT_EQ(Half->GetKind(), mkTriangular);
  EXPECT_TRUE(ElementsNear(*Half, {{1, 0}, {0.5, 2}}));
  EXPECT_EQ(T->ElemOpScalar(2, true, 8, false)->GetKind(), mkGeneral);  // 8 / element: 8 / 0 is missing

  EXPECT_EQ(T->ElemOpScalar(3, false, 2, false), nullptr);  // * 2 in place
  EXPECT_TRUE(ElementsNear(*T, {{4, 0}, {2, 8}}));
}

TEST_F(qxTriangular, Copies) {
  auto T = Square<TqxTriangular>({{1}, {2, 3}});
  T->SetRowName(1, "a");
  const auto S = T->Copy(mkSymmetric);
  EXPECT_EQ(S->GetKind(), mkSymmetric);
  EXPECT_TRUE(ElementsNear(*S, {{1, 2}, {2, 3}}));
  EXPECT_EQ(S->GetRowName(1), "a");
  EXPECT_TRUE(ElementsNear(*T->Copy(mkGeneral), {{1, 0}, {2, 3}}));
  EXPECT_TRUE(ElementsNear(*T->Copy(mkDiagonal), {{1, 0}, {0, 3}}));
  EXPECT_EQ(T->Copy(mkToeplitz), nullptr);
}

// By hand: [[2, 0], [1, 4]]⁻¹ = [[1/2, 0], [-1/8, 1/4]]; the 3 x 3 inverse is exact rational
// arithmetic of [[1, 0, 0], [2, 4, 0], [3, 5, 8]].
TEST_F(qxTriangular, Inverse) {
  auto T = Square<TqxTriangular>({{2}, {1, 4}});
  std::int16_t Err = -1;
  T->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*T, {{0.5, 0}, {-0.125, 0.25}}));

  auto T3 = Square<TqxTriangular>({{1}, {2, 4}, {3, 5, 8}});
  T3->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*T3, {{1, 0, 0}, {-0.5, 0.25, 0}, {-1.0 / 16, -5.0 / 32, 0.125}}, 1E-16));

  auto Singular = Square<TqxTriangular>({{2}, {1, 0}});
  Singular->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 1103);
  EXPECT_EQ(Singular->Get(1, 1), 0.5);  // inverted before the zero pivot was met
}

TEST_F(qxTriangular, HeaderAndBlock) {
  TqxTriangular T(1);
  std::vector<std::string> Out;
  T.PrintHeader(Out);
  EXPECT_EQ(Out.at(0), "Tipo:    mtTriangular");
  EXPECT_EQ(T.GetBlockDescription(), "Estilo de formatação para Matrizes do tipo TqxTriangular");
}

}  // namespace
