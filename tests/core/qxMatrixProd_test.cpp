#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGeneral.h"
#include "qxKindsTestSupport.h"
#include "qxMatrixProd.h"

namespace {

using Dense = std::vector<std::vector<double>>;

// A matrix of Kind (0..3, 6) from a square D, holding what that kind can hold of it.
std::unique_ptr<TqxMatrix> OfKind(int Kind, const Dense& D) {
  const int N = static_cast<int>(D.size());
  std::unique_ptr<TqxMatrix> M;
  if (Kind == mkDataSet)
    M = std::make_unique<DataSetLike>(N, N);
  else
    M = NewMatrixOfKind(Kind, N);
  Fill(*M, D);
  return M;
}

Dense Full(const TqxMatrix& M) {
  Dense D(static_cast<std::size_t>(M.GetNRows()), std::vector<double>(static_cast<std::size_t>(M.GetNCols())));
  for (int i = 1; i <= M.GetNRows(); ++i)
    for (int j = 1; j <= M.GetNCols(); ++j) D[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = M.Get(i, j);
  return D;
}

// Plain dense algebra, the independent way of computing the expected products.
Dense Mul(const Dense& X, const Dense& Y) {
  Dense R(X.size(), std::vector<double>(Y[0].size(), 0.0));
  for (std::size_t i = 0; i < X.size(); ++i)
    for (std::size_t j = 0; j < Y[0].size(); ++j)
      for (std::size_t k = 0; k < Y.size(); ++k) R[i][j] += X[i][k] * Y[k][j];
  return R;
}

Dense Tr(const Dense& X) {
  Dense R(X[0].size(), std::vector<double>(X.size()));
  for (std::size_t i = 0; i < X.size(); ++i)
    for (std::size_t j = 0; j < X[0].size(); ++j) R[j][i] = X[i][j];
  return R;
}

void ExpectValues(const TqxMatrix& M, const Dense& E, double RelTol = 0) {
  ASSERT_EQ(M.GetNRows(), static_cast<int>(E.size()));
  ASSERT_EQ(M.GetNCols(), E.empty() ? 0 : static_cast<int>(E[0].size()));
  for (int i = 1; i <= M.GetNRows(); ++i)
    for (int j = 1; j <= M.GetNCols(); ++j) {
      const double e = E[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(M.Get(i, j), e, RelTol * std::max(1.0, std::fabs(e))) << "element (" << i << ", " << j << ")";
    }
}

// Every kind registered, as the program does at start-up.
class MatrixProd : public KindsTest {
protected:
  // Example data: A 3 x 2, B 2 x 3, S the symmetric [[4, 2], [2, 3]] held as a general matrix.
  const Dense A{{1, 2}, {3, 4}, {5, 6}};
  const Dense B{{1, 0, 2}, {-1, 3, 1}};
  const Dense S{{4, 2}, {2, 3}};
};

// ---- General products (hand and R: A %*% B, crossprod, tcrossprod, t(B) %*% S %*% B) ----------

TEST_F(MatrixProd, GeneralProductsOfASmallExample) {
  std::int16_t Err = -1;
  auto a = General(A), b = General(B), s = General(S);

  auto AB = a->Mult(*b, Err);
  EXPECT_EQ(Err, 0);
  ASSERT_TRUE(AB);
  EXPECT_EQ(AB->GetKind(), mkGeneral);
  ExpectValues(*AB, {{-1, 6, 4}, {-1, 12, 10}, {-1, 18, 16}});

  auto AtA = a->ProdAtA();
  EXPECT_EQ(AtA->GetKind(), mkSymmetric);
  ExpectValues(*AtA, {{35, 44}, {44, 56}});
  auto AAt = a->ProdAAt();
  EXPECT_EQ(AAt->GetKind(), mkSymmetric);
  ExpectValues(*AAt, {{5, 11, 17}, {11, 25, 39}, {17, 39, 61}});

  auto BtSB = s->ProdBtAB(*b, Err);
  EXPECT_EQ(Err, 0);
  ExpectValues(*BtSB, {{3, -3, 3}, {-3, 27, 21}, {3, 21, 27}});
  auto ASAt = s->ProdBABt(*a, Err);
  EXPECT_EQ(Err, 0);
  ExpectValues(*ASAt, {{24, 56, 88}, {56, 132, 208}, {88, 208, 328}});

  EXPECT_EQ(s->QuadForm(*Vec({1, 2}), Err), 24);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(s->ColQuadForm(*b, 2, Err), 27);  // column (0, 3) of B: 3 * 3 * 3, by hand
  EXPECT_EQ(Err, 0);
}

TEST_F(MatrixProd, DimensionMismatchGivesCode501AndNoResult) {
  std::int16_t Err = 0;
  auto a = General(A), s = General(S);
  EXPECT_FALSE(a->Mult(*a, Err));
  EXPECT_EQ(Err, 501);
  Err = 0;
  EXPECT_EQ(s->QuadForm(*Vec({1, 2, 3}), Err), MissValue);
  EXPECT_EQ(Err, 501);
  struct Case {
    const char* Name;
    std::function<bool(std::int16_t&)> Call;
  } Cases[] = {
      {"TranspMul1", [&](std::int16_t& E) { return !a->TranspMul1(*General({{1, 2, 3}}), E); }},
      {"ProdAtB", [&](std::int16_t& E) { return !a->ProdAtB(*s, E); }},
      {"ProdBtAB non-square A", [&](std::int16_t& E) { return !a->ProdBtAB(*s, E); }},
      {"ProdBtAB rows", [&](std::int16_t& E) { return !s->ProdBtAB(*a, E); }},
      {"ProdBABt cols", [&](std::int16_t& E) { return !s->ProdBABt(*General({{1, 2, 3}}), E); }},
      {"VecMult", [&](std::int16_t& E) { return !a->VecMult(*Vec({1, 2}), true, E); }},
      {"ColQuadForm", [&](std::int16_t& E) { return s->ColQuadForm(*a, 1, E) == MissValue; }},
      {"ColQuadForm column", [&](std::int16_t& E) { return s->ColQuadForm(*s, 3, E) == MissValue; }},
      {"TripleProduct", [&](std::int16_t& E) { return !s->TripleProduct(*a, *s, E); }},
      {"HorKronecker", [&](std::int16_t& E) { return !a->HorKronecker(*s, E); }},
      {"ElemOpMatrix", [&](std::int16_t& E) { return !a->ElemOpMatrix(*s, 0, false, E); }},
  };
  for (auto& C : Cases) {
    std::int16_t E = 0;
    EXPECT_TRUE(C.Call(E)) << C.Name;
    EXPECT_EQ(E, 501) << C.Name;
  }
  ExpectValues(*a, A);  // the operands are unchanged
}

TEST_F(MatrixProd, KroneckerFamily) {
  // Hand: kronecker(matrix(c(1,3,2,4),2), matrix(c(0,1,1,0),2)).
  auto K = General({{1, 2}, {3, 4}})->Kronecker(*General({{0, 1}, {1, 0}}));
  EXPECT_EQ(K->GetKind(), mkGeneral);
  ExpectValues(*K, {{0, 1, 0, 2}, {1, 0, 2, 0}, {0, 3, 0, 4}, {3, 0, 4, 0}});

  auto a = General(A);
  ExpectValues(*a->VecKronecker(*Vec({1, 10})), {{1, 2, 10, 20}, {3, 4, 30, 40}, {5, 6, 50, 60}});
  auto C = a->ColKronecker(*General({{7, 1}, {8, 2}}), 2, 1);  // (2, 4, 6) x (7, 8)
  ASSERT_EQ(C->GetLen(), 6);
  const double Expected[] = {14, 16, 28, 32, 42, 48};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(C->Get(k), Expected[k - 1]);

  std::int16_t Err = -1;
  auto H = a->HorKronecker(*General({{1, -1}, {2, 0}, {0, 3}}), Err);
  EXPECT_EQ(Err, 0);
  ExpectValues(*H, {{1, -1, 2, -2}, {6, 0, 8, 0}, {0, 15, 0, 18}});

  // A missing element gives a missing product in the Kronecker products (missing-aware *).
  auto M = General({{MissValue, 2}})->Kronecker(*General({{3}}));
  EXPECT_EQ(M->Get(1, 1), MissValue);
  EXPECT_EQ(M->Get(1, 2), 6);
}

TEST_F(MatrixProd, TripleProductAndCrossProductsOfRowRanges) {
  std::int16_t Err = -1;
  auto a = General(A);
  auto C = General({{1, 0}, {0, 1}, {1, 1}});
  auto D = General({{1, 1, 0}, {0, 2, 1}});
  auto T = a->TripleProduct(*C, *D, Err);
  EXPECT_EQ(Err, 0);
  ExpectValues(*T, Mul(Mul(Tr(Full(*C)), A), Full(*D)));

  // Rows 2..3 of A: (3, 4), (5, 6): [[9 + 25, 12 + 30], [., 16 + 36]].
  auto X = a->CrossProdRows(2, 3);
  EXPECT_EQ(X->GetKind(), mkSymmetric);
  ExpectValues(*X, {{34, 42}, {42, 52}});
  ExpectValues(*a->CrossProdRows(0, 99), {{35, 44}, {44, 56}});  // cut to the rows there are
  ExpectValues(*a->CrossProdRows(3, 2), {{0, 0}, {0, 0}});
}

TEST_F(MatrixProd, RawValuesEnterTheSumsAndOverflowIsAnArithmeticFault) {
  std::int16_t Err = -1;
  // A missing value takes part in a product as the number -1E16 (hand: -1E16 + 1).
  auto P = General({{MissValue, 1}})->Mult(*General({{1}, {1}}), Err);
  EXPECT_EQ(P->Get(1, 1), -9999999999999999.0);
  // A sum beyond the Double range is never stored as an infinity.
  EXPECT_THROW(General({{1E200}})->Mult(*General({{1E200}}), Err), EMathError);
  // Long double accumulation: 1E16 + 1 - 1E16 is 1, where Doubles would give 0 (hand).
  auto Q = General({{1E16, 1, -1E16}})->Mult(*General({{1}, {1}, {1}}), Err);
  EXPECT_EQ(Q->Get(1, 1), 1);
}

// ---- Dispatch on the second operand's kind ------------------------------------------------------

// The real kinds and a data set on either side, against dense algebra done here (the kinds'
// own tests compare with the general product instead); result kinds from the kinds' tables.
TEST_F(MatrixProd, ProductsEqualThoseOfGeneralCopiesForEveryPairOfKinds) {
  const Dense G{{2, -1, 0.5, 3}, {1, 4, -2, 0.25}, {-3, 0.5, 5, 1}, {0.75, 2, -1, 6}};
  const Dense H{{1.5, 0, -2, 1}, {3, -0.5, 1, 2}, {0.25, 4, -1, -3}, {2, 1, 0.5, -1}};
  const int Kinds[] = {mkGeneral, mkSymmetric, mkDiagonal, mkTriangular, mkDataSet};
  const double Tol = 1E-14;
  auto x = Vec({1, -2, 0.5, 3});
  for (int KA : Kinds)
    for (int KB : Kinds) {
      SCOPED_TRACE("kinds " + std::to_string(KA) + " x " + std::to_string(KB));
      auto a = OfKind(KA, G);
      auto b = OfKind(KB, H);
      const Dense FA = Full(*a), FB = Full(*b);
      const Dense BtAB = Mul(Mul(Tr(FB), FA), FB);
      const struct {
        const char* Name;
        std::unique_ptr<TqxMatrix> (TqxMatrix::*Op)(const TqxMatrix&, std::int16_t&) const;
        int ResultKind;
        Dense Expected;
      } Products[] = {
          {"Mult", &TqxMatrix::Mult, MultKind(KA, KB), Mul(FA, FB)},
          {"TranspMul1", &TqxMatrix::TranspMul1, TranspMul1Kind(KA, KB), Mul(FA, Tr(FB))},
          {"ProdAtB", &TqxMatrix::ProdAtB, ProdAtBKind(KA, KB), Mul(Tr(FA), FB)},
          {"ProdBtAB", &TqxMatrix::ProdBtAB, ThreeFactorKind(KA, KB), BtAB},
          {"ProdBABt", &TqxMatrix::ProdBABt, ThreeFactorKind(KA, KB), Mul(Mul(FB, FA), Tr(FB))},
      };
      std::int16_t Err = -1;
      for (const auto& P : Products) {
        SCOPED_TRACE(P.Name);
        Err = -1;
        const auto R = ((*a).*P.Op)(*b, Err);
        EXPECT_EQ(Err, 0);
        ASSERT_NE(R, nullptr);
        EXPECT_EQ(R->GetKind(), P.ResultKind);
        ExpectValues(*R, P.Expected, Tol);
      }
      for (int j = 1; j <= 4; ++j)
        EXPECT_NEAR(a->ColQuadForm(*b, j, Err), BtAB[j - 1][j - 1], Tol * std::fabs(BtAB[j - 1][j - 1]));
      EXPECT_EQ(Err, 0);
      auto xA = a->VecMult(*x, true, Err), Ax = a->VecMult(*x, false, Err);
      const Dense X{{1, -2, 0.5, 3}};
      const Dense ExA = Mul(X, FA), EAx = Mul(FA, Tr(X));
      for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(xA->Get(i), ExA[0][i - 1], Tol * std::max(1.0, std::fabs(ExA[0][i - 1])));
        EXPECT_NEAR(Ax->Get(i), EAx[i - 1][0], Tol * std::max(1.0, std::fabs(EAx[i - 1][0])));
      }
    }
}

TEST_F(MatrixProd, DataSetAsSecondOperandComputesAsGeneral) {
  // Kind 6 gives the general product with code 0, never an empty or all-zero result.
  const Dense G{{1, 2}, {3, 4}};
  auto ds = OfKind(mkDataSet, {{5, 6}, {7, 8}});
  auto a = General(G);
  std::int16_t Err = -1;
  auto R = a->Mult(*ds, Err);
  EXPECT_EQ(Err, 0);
  ASSERT_TRUE(R);
  ExpectValues(*R, {{19, 22}, {43, 50}});  // R: matrix(1:4, 2, byrow=TRUE) %*% matrix(5:8, 2, byrow=TRUE)
  EXPECT_EQ(a->ColQuadForm(*ds, 1, Err), 5 * 19 + 7 * 43.0);  // b = (5, 7): A b = (19, 43), by hand
  EXPECT_EQ(Err, 0);
  auto E = a->ElemOpMatrix(*ds, 0, true, Err);
  EXPECT_EQ(Err, 0);
  ASSERT_TRUE(E);
  ExpectValues(*E, {{6, 8}, {10, 12}});
}

// ---- Workers ------------------------------------------------------------------------------------

TEST_F(MatrixProd, ProductWorkers) {
  auto T = OfKind(mkTriangular, {{1, 0}, {2, 3}});
  auto Ones = General({{1, 1}, {1, 1}});
  ExpectValues(*ProdTriangular(*Ones, *T, true), {{1, 1}, {5, 5}});  // T * ones, by hand
  ExpectValues(*ProdTriangular(*Ones, *T, false), {{3, 3}, {3, 3}});  // ones * T

  auto D = OfKind(mkDiagonal, {{2, 0}, {0, 3}});
  auto M = General({{1, 2}, {3, 4}});
  ExpectValues(*ProdDiagonal(*M, *D, true), {{2, 4}, {9, 12}});   // rows doubled and tripled
  ExpectValues(*ProdDiagonal(*M, *D, false), {{2, 6}, {6, 12}});  // columns

  auto DD = ProdDiagDiag(*D, *OfKind(mkDiagonal, {{5, 0}, {0, -1}}));
  EXPECT_EQ(DD->GetKind(), mkDiagonal);
  ExpectValues(*DD, {{10, 0}, {0, -3}});

  auto DT = ProdDiagTriang(*D, *T, true), TD = ProdDiagTriang(*D, *T, false);
  EXPECT_EQ(DT->GetKind(), mkTriangular);
  EXPECT_EQ(TD->GetKind(), mkTriangular);
  ExpectValues(*DT, Mul(Full(*D), Full(*T)));
  ExpectValues(*TD, Mul(Full(*T), Full(*D)));

  const Dense L1{{2, 0, 0}, {1, -1, 0}, {4, 0.5, 3}}, L2{{1, 0, 0}, {2, 5, 0}, {-1, 1, 2}};
  auto TT = ProdTriangTriang(*OfKind(mkTriangular, L1), *OfKind(mkTriangular, L2));
  EXPECT_EQ(TT->GetKind(), mkTriangular);
  ExpectValues(*TT, Mul(L1, L2));
}

TEST_F(MatrixProd, ElementWiseWorkers) {
  auto A6 = General({{6, 1}, {2, 8}});
  auto R = General({{0, 0}, {0, 0}});
  ElemOpDiagonal(*A6, *Vec({3, 4}), 2, *R, false);
  EXPECT_EQ(R->Get(1, 1), 2);
  EXPECT_EQ(R->Get(2, 2), 2);
  EXPECT_EQ(R->Get(1, 2), 0);  // only the diagonal is visited
  ElemOpDiagonal(*A6, *Vec({3, 4}), 2, *R, true);
  EXPECT_EQ(R->Get(1, 1), 0.5);
  ElemOpDiagonal(*A6, *Vec({3, 4}), 13, *R, true);  // max commutes: Swap does not matter
  EXPECT_EQ(R->Get(1, 1), 6);

  auto A = General({{1, 5}, {MissValue, 2}}), B = General({{3, 5}, {1, MissValue}});
  const struct {
    std::uint8_t Op;
    Dense Expected;
  } Cases[] = {
      {1, {{-2, 0}, {MissValue, MissValue}}},  // A - B, a missing operand gives MissValue
      {8, {{1, 0}, {1, 0}}},                   // A < B; missing counts as -1.7E308
      {9, {{0, 1}, {0, 0}}},                   // exact equality, missing compared as stored
      {11, {{1, 1}, {1, 1}}},                  // or: MissValue is non-zero
      {13, {{3, 5}, {MissValue, MissValue}}},
  };
  for (const auto& C : Cases) {
    auto Out = General({{0, 0}, {0, 0}});
    ElemOpFull(*A, *B, C.Op, *Out);
    SCOPED_TRACE(static_cast<int>(C.Op));
    ExpectValues(*Out, C.Expected);
  }
  auto Untouched = General({{7, 7}, {7, 7}});
  ElemOpFull(*A, *B, 15, *Untouched);
  ExpectValues(*Untouched, {{7, 7}, {7, 7}});

  auto Low = General({{0, 0}, {0, 0}});
  ElemOpLower(*General({{1, 2}, {3, 4}}), *General({{10, 20}, {30, 40}}), 0, *Low);
  ExpectValues(*Low, {{11, 0}, {33, 44}});  // the upper triangle is not visited
}

// ---- Element-wise operations: the kind of the result ------------------------------------------

TEST_F(MatrixProd, ElemOpMatrixResultKindsFollowTheKinds) {
  const Dense P{{2, 1}, {4, 3}}, Q{{1, 5}, {2, 0}};
  struct Case {
    int KA, KB;
    std::uint8_t Op;
    bool NewMatrix;
    bool InPlace;      // the receiver holds the result
    int ResultKind;
    Dense Expected;    // full elements of the result
  };
  // Expected values by hand from the full elements each kind holds of P and Q:
  // symmetric P = [[2, 4], [4, 3]], Q = [[1, 2], [2, 0]]; diagonal P = diag(2, 3), Q = diag(1, 0);
  // triangular P = [[2, 0], [4, 3]].
  const Case Cases[] = {
      {mkGeneral, mkGeneral, 0, false, true, mkGeneral, {{3, 6}, {6, 3}}},
      {mkGeneral, mkGeneral, 0, true, false, mkGeneral, {{3, 6}, {6, 3}}},
      {mkSymmetric, mkSymmetric, 1, false, true, mkSymmetric, {{1, 2}, {2, 3}}},
      {mkSymmetric, mkSymmetric, 1, true, false, mkSymmetric, {{1, 2}, {2, 3}}},
      {mkGeneral, mkSymmetric, 3, false, true, mkGeneral, {{2, 2}, {8, 0}}},
      {mkTriangular, mkSymmetric, 0, false, false, mkGeneral, {{3, 2}, {6, 3}}},
      {mkDiagonal, mkDiagonal, 0, false, true, mkDiagonal, {{3, 0}, {0, 3}}},
      {mkDiagonal, mkDiagonal, 14, true, false, mkDiagonal, {{1, 0}, {0, 0}}},
      {mkDiagonal, mkDiagonal, 4, false, false, mkGeneral, {{2, 1}, {1, 1}}},  // 0 ^ 0 = 1
      {mkDiagonal, mkDiagonal, 5, false, false, mkGeneral, {{1, 1}, {1, 1}}},
      {mkGeneral, mkDiagonal, 0, false, false, mkGeneral, {{3, 1}, {4, 3}}},   // only the diagonal
      {mkGeneral, mkDiagonal, 3, false, false, mkDiagonal, {{2, 0}, {0, 0}}},
      {mkGeneral, mkDiagonal, 2, false, true, mkGeneral, {{2, MissValue}, {MissValue, MissValue}}},
      {mkDiagonal, mkSymmetric, 0, false, false, mkGeneral, {{3, 2}, {2, 3}}},
      {mkDiagonal, mkGeneral, 3, false, false, mkGeneral, {{2, 0}, {0, 0}}},
      {mkTriangular, mkGeneral, 0, false, false, mkGeneral, {{3, 5}, {6, 3}}},
      {mkGeneral, mkDataSet, 1, false, true, mkGeneral, {{1, -4}, {2, 3}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("A " + std::to_string(C.KA) + " B " + std::to_string(C.KB) + " op " + std::to_string(C.Op) +
                 (C.NewMatrix ? " new" : ""));
    auto a = OfKind(C.KA, P);
    auto b = OfKind(C.KB, Q);
    const Dense Before = Full(*a);
    std::int16_t Err = -1;
    auto R = a->ElemOpMatrix(*b, C.Op, C.NewMatrix, Err);
    EXPECT_EQ(Err, 0);
    EXPECT_EQ(!R, C.InPlace);
    const TqxMatrix& Res = R ? *R : *a;
    EXPECT_EQ(Res.GetKind(), C.ResultKind);
    ExpectValues(Res, C.Expected);
    if (!C.InPlace) ExpectValues(*a, Before);
  }
}

TEST_F(MatrixProd, GeneralElemOpScalar) {
  auto a = General({{2, 0}, {4, MissValue}});
  // Scalar first: 8 / element, a zero element gives MissValue (hand).
  auto R = a->ElemOpScalar(2, true, 8, true);
  ASSERT_TRUE(R);
  EXPECT_EQ(R->GetKind(), mkGeneral);
  ExpectValues(*R, {{4, MissValue}, {2, MissValue}});
  ExpectValues(*a, {{2, 0}, {4, MissValue}});  // the source is unchanged
  EXPECT_FALSE(a->ElemOpScalar(1, false, 1, false));  // in place: element - 1
  ExpectValues(*a, {{1, -1}, {3, MissValue}});
  auto ds = OfKind(mkDataSet, {{1, 2}, {3, 4}});
  auto D = ds->ElemOpScalar(3, false, 10, true);
  EXPECT_EQ(D->GetKind(), mkGeneral);  // a data set asked for a new matrix gives a general copy
  ExpectValues(*D, {{10, 20}, {30, 40}});
}

// ---- Conversion, transpose and vector forms -----------------------------------------------------

TEST_F(MatrixProd, CopyToEachKind) {
  auto g = General({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  g->SetName("M");
  g->SetColNames({"a", "b", "c"});
  g->SetRowName(2, "r2");
  const struct {
    int Kind;
    Dense Expected;
    bool RowNames;
  } Cases[] = {
      {mkGeneral, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, true},
      {mkSymmetric, {{1, 4, 7}, {4, 5, 8}, {7, 8, 9}}, true},  // the lower triangle only
      {mkDiagonal, {{1, 0, 0}, {0, 5, 0}, {0, 0, 9}}, false},
      {mkTriangular, {{1, 0, 0}, {4, 5, 0}, {7, 8, 9}}, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Kind);
    auto R = g->Copy(C.Kind);
    ASSERT_TRUE(R);
    EXPECT_EQ(R->GetKind(), C.Kind);
    ExpectValues(*R, C.Expected);
    EXPECT_EQ(R->GetName(), "M");
    EXPECT_EQ(R->GetColName(3), "c");
    if (C.RowNames) {
      EXPECT_EQ(R->GetRowName(2), "r2");
    }
  }
  EXPECT_FALSE(g->Copy(mkVandermonde));
  EXPECT_FALSE(g->Copy(mkToeplitz));
  // A non-square source gives its leading square block.
  auto Wide = General({{1, 2, 3}, {4, 5, 6}})->Copy(mkSymmetric);
  ExpectValues(*Wide, {{1, 4}, {4, 5}});
}

TEST_F(MatrixProd, TransposeSwapsRowAndColumnNames) {
  auto g = General({{1, 2, 3}, {4, 5, 6}});
  g->SetRowName(1, "L1");
  g->SetRowName(2, "L2");
  auto T = g->Transpose();
  EXPECT_EQ(T->GetKind(), mkGeneral);
  ExpectValues(*T, {{1, 4}, {2, 5}, {3, 6}});
  EXPECT_EQ(T->GetColName(1), "L1");
  EXPECT_EQ(T->GetColName(2), "L2");
  EXPECT_EQ(T->GetRowName(3), "Col3");
  auto V = g->AsVector();
  ASSERT_EQ(V->GetLen(), 6);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(V->Get(k), k);  // row by row
  auto D = g->MainDiagonal();
  ASSERT_EQ(D->GetLen(), 2);
  EXPECT_EQ(D->Get(2), 5);
}

}  // namespace
