// Symmetric matrices: storage, copies, the three-factor products, Cholesky factor, inverse and
// solve.
#include <gtest/gtest.h>

#include <cmath>

#include "qxKindsTestSupport.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"

namespace {

class qxSymmetric : public KindsTest {};

TEST_F(qxSymmetric, BothTrianglesAreOnePlace) {
  TqxSymmetric S(3);
  S.SetModified(false);
  S.Set(1, 2, 5);
  EXPECT_EQ(S.Get(2, 1), 5);
  EXPECT_TRUE(S.GetModified());
  EXPECT_EQ(S.RowCount(), 3);
  EXPECT_EQ(S.GetRow(3)->GetLen(), 3);
  EXPECT_THROW(S.Get(4, 1), ERangeError);
}

TEST_F(qxSymmetric, CopiesToEachKind) {
  auto S = Square<TqxSymmetric>({{1}, {2, 3}, {4, 5, 6}});
  S->SetName("S");
  S->SetRowName(2, "b");
  const auto G = S->Copy(mkGeneral);
  EXPECT_EQ(G->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*G, {{1, 2, 4}, {2, 3, 5}, {4, 5, 6}}));
  EXPECT_TRUE(SameElements(*G, *G->Transpose(), 0));
  EXPECT_EQ(G->GetRowName(2), "b");
  EXPECT_EQ(G->GetName(), "S");
  const auto D = S->Copy(mkDiagonal);
  EXPECT_EQ(D->GetKind(), mkDiagonal);
  EXPECT_TRUE(ElementsNear(*D, {{1, 0, 0}, {0, 3, 0}, {0, 0, 6}}));
  const auto T = S->Copy(mkTriangular);
  EXPECT_EQ(T->GetKind(), mkTriangular);
  EXPECT_TRUE(ElementsNear(*T, {{1, 0, 0}, {2, 3, 0}, {4, 5, 6}}));
  EXPECT_EQ(T->GetRowName(2), "b");
  EXPECT_EQ(S->Transpose()->GetKind(), mkSymmetric);
  EXPECT_EQ(S->Copy(mkVandermonde), nullptr);
  EXPECT_EQ(S->Copy(mkToeplitz), nullptr);
}

TEST_F(qxSymmetric, ElemOpScalarStaysSymmetric) {
  auto S = Square<TqxSymmetric>({{1}, {2, 3}});
  const auto R = S->ElemOpScalar(0, false, 1, true);  // + 1 into a new matrix
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->GetKind(), mkSymmetric);
  EXPECT_TRUE(ElementsNear(*R, {{2, 3}, {3, 4}}));
  EXPECT_TRUE(ElementsNear(*S, {{1, 2}, {2, 3}}));
  EXPECT_EQ(S->ElemOpScalar(2, true, 6, false), nullptr);  // 6 / element, in place
  EXPECT_TRUE(ElementsNear(*S, {{6, 3}, {3, 2}}));
}

// Op code 3 (*), by hand: two symmetric matrices combine over the stored triangle, in place.
TEST_F(qxSymmetric, ElemOpMatrixOfTwoSymmetricWorksInPlace) {
  auto S = Square<TqxSymmetric>({{1}, {2, 3}});
  std::int16_t Err = -1;
  EXPECT_EQ(S->ElemOpMatrix(*Square<TqxSymmetric>({{2}, {5, -1}}), 3, false, Err), nullptr);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(S->GetKind(), mkSymmetric);
  EXPECT_TRUE(ElementsNear(*S, {{2, 10}, {10, -3}}));
}

// R: t(B) %*% S %*% B and A %*% S %*% t(A); the quadratic form by hand.
TEST_F(qxSymmetric, ThreeFactorProducts) {
  const auto S = Square<TqxSymmetric>({{4}, {2, 3}});
  const auto B = General({{1, 0, 2}, {-1, 3, 1}});
  const auto A = General({{1, 2}, {3, 4}, {5, 6}});
  std::int16_t Err = -1;
  const auto BtSB = S->ProdBtAB(*B, Err);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(BtSB->GetKind(), mkSymmetric);
  EXPECT_TRUE(ElementsNear(*BtSB, {{3, -3, 3}, {-3, 27, 21}, {3, 21, 27}}));
  const auto ASAt = S->ProdBABt(*A, Err);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(ASAt->GetKind(), mkSymmetric);
  EXPECT_TRUE(ElementsNear(*ASAt, {{24, 56, 88}, {56, 132, 208}, {88, 208, 328}}));
  EXPECT_EQ(S->QuadForm(*Vec({1, 2}), Err), 24);
  EXPECT_EQ(S->ProdBtAB(*A, Err), nullptr);
  EXPECT_EQ(Err, 501);
  EXPECT_EQ(S->ProdBABt(*B, Err), nullptr);
  EXPECT_EQ(Err, 501);
}

// R: chol(matrix(c(4, 2, 2, 3), 2)) is the transpose of L.
TEST_F(qxSymmetric, CholeskyFactor) {
  auto S = Square<TqxSymmetric>({{4}, {2, 3}});
  int Rank = 0;
  const auto L = S->Cholesky(Rank, true, 1E-8);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(Rank, 2);
  EXPECT_EQ(L->GetKind(), mkTriangular);
  EXPECT_TRUE(ElementsNear(*L, {{2, 0}, {1, 1.4142135623730951}}, 1E-15));
  EXPECT_TRUE(ElementsNear(*S, {{4, 2}, {2, 3}}));  // the source keeps its elements
  EXPECT_EQ(S->Cholesky(Rank, false, 1E-8), nullptr);
  EXPECT_TRUE(ElementsNear(*S, {{2, 1}, {1, 1.4142135623730951}}, 1E-15));  // in place: L in the lower triangle

  auto One = Square<TqxSymmetric>({{1}, {1, 1}});
  One->Cholesky(Rank, false, 1E-8);
  EXPECT_EQ(Rank, 1);
  EXPECT_EQ(One->Get(2, 2), 0);
}

// A negative pivot has no square root even when a negative tolerance would keep it: it is
// dropped instead of filling the factor with NaN.
TEST_F(qxSymmetric, NegativePivotIsDroppedWhateverTheTolerance) {
  auto S = Square<TqxSymmetric>({{1}, {2, 1}});  // pivot 2 is 1 - 4 = -3
  int Rank = 0;
  const auto L = S->Cholesky(Rank, true, -10);
  EXPECT_EQ(Rank, 1);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_TRUE(std::isfinite(L->Get(i, j)));
  EXPECT_EQ(L->Get(2, 2), 0);
}

// R: solve(matrix(c(4, 2, 2, 3), 2)); the 3 x 3 inverse is exact rational arithmetic.
TEST_F(qxSymmetric, Inverse) {
  auto S = Square<TqxSymmetric>({{4}, {2, 3}});
  std::int16_t Err = -1;
  S->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*S, {{0.375, -0.25}, {-0.25, 0.5}}, 1E-15));

  auto S3 = Square<TqxSymmetric>({{4}, {2, 5}, {0, 1, 3}});
  S3->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*S3, {{7.0 / 22, -3.0 / 22, 1.0 / 22}, {-3.0 / 22, 3.0 / 11, -1.0 / 11},
                                 {1.0 / 22, -1.0 / 11, 4.0 / 11}}, 1E-15));

  auto Singular = Square<TqxSymmetric>({{1}, {1, 1}});
  Singular->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 1103);
}

TEST_F(qxSymmetric, Solve) {
  // By hand: x1 + x2 = 2 twice; the dropped pivot's component is 0.
  auto Singular = Square<TqxSymmetric>({{1}, {1, 1}});
  auto b = General({{2}, {2}});
  std::int16_t Err = -1;
  Singular->Solve(*b, Err);
  EXPECT_EQ(Err, 1106);
  EXPECT_TRUE(ElementsNear(*b, {{2}, {0}}, 1E-15));

  // Exact rational solution of the 3 x 3 system with two right-hand sides.
  auto S = Square<TqxSymmetric>({{4}, {2, 5}, {0, 1, 3}});
  auto B = General({{1, 2}, {0, 1}, {3, -1}});
  S->Solve(*B, Err);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*B, {{5.0 / 11, 5.0 / 11}, {-9.0 / 22, 1.0 / 11}, {25.0 / 22, -4.0 / 11}}, 1E-15));

  auto Fits = Square<TqxSymmetric>({{4}, {2, 3}});
  auto Wrong = General({{1}, {2}, {3}});
  Fits->Solve(*Wrong, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_TRUE(ElementsNear(*Fits, {{4, 2}, {2, 3}}));
  EXPECT_TRUE(ElementsNear(*Wrong, {{1}, {2}, {3}}));
}

TEST_F(qxSymmetric, HeaderAndBlock) {
  TqxSymmetric S(2);
  S.SetName("S");
  std::vector<std::string> Out;
  S.PrintHeader(Out);
  ASSERT_EQ(Out.size(), 4u);
  EXPECT_EQ(Out[0], "Tipo:    Simétrica");
  EXPECT_EQ(Out[1], "Nome:    S");
  EXPECT_EQ(S.GetBlockName(), "qxGeneral");
  EXPECT_EQ(S.GetBlockDescription(), "Estilo de formatação para Matrizes do tipo TqxSymmetric");
}

}  // namespace
