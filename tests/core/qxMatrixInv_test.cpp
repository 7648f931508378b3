#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxLinAlgTestSupport.h"
#include "qxTriangular.h"
#include "qxVec.h"

namespace {

using namespace linalg_test;

class InvTest : public LinAlgTest {};

// ---- Gauss-Jordan inversion --------------------------------------------------------------------

TEST_F(InvTest, InverseOfRegularMatrices) {
  // Hilbert matrix of order 4, element 1/(i + j - 1) in long double.
  Table H(4, std::vector<double>(4));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) H[i][j] = static_cast<double>(1.0L / (i + j + 1));
  struct Case {
    const char* Name;
    Table A, Inverse;
    double RelTol;
  };
  const Case Cases[] = {
      // R: solve(matrix(c(4, 2, 7, 6), 2))
      {"2x2", {{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}, 1E-15},
      // The exact inverse of the Hilbert matrix of order 4.
      {"Hilbert 4", H,
       {{16, -120, 240, -140}, {-120, 1200, -2700, 1680}, {240, -2700, 6480, -4200}, {-140, 1680, -4200, 2800}},
       1E-9},
      // By hand: a permutation matrix is its own transpose's inverse (full pivoting must undo
      // its column exchanges).
      {"permutation", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, 0},
  };
  for (const Case& C : Cases) {
    auto A = Mat(C.A);
    std::int16_t Err = -1;
    A->Inv(Err, 1E-8);
    EXPECT_EQ(Err, 0) << C.Name;
    for (std::size_t i = 0; i < C.A.size(); ++i)
      for (std::size_t j = 0; j < C.A.size(); ++j) {
        const double E = C.Inverse[i][j];
        EXPECT_NEAR(A->Get(static_cast<int>(i + 1), static_cast<int>(j + 1)), E, C.RelTol * std::fabs(E) + 1E-15)
            << C.Name << " (" << i + 1 << ", " << j + 1 << ")";
      }
  }
}

TEST_F(InvTest, SingularAndNearlySingularPivots) {
  std::int16_t Err = 0;
  auto ZeroRow = Mat({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
  ZeroRow->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 1103);

  // A pivot below Tol but not zero: the inverse is finished and flagged (by hand).
  auto Small = Mat({{1E-10, 0}, {0, 1}});
  Small->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 1103);
  EXPECT_DOUBLE_EQ(Small->Get(1, 1), 1E10);
  EXPECT_EQ(Small->Get(1, 2), 0.0);
  EXPECT_EQ(Small->Get(2, 1), 0.0);
  EXPECT_EQ(Small->Get(2, 2), 1.0);

  auto NonSquare = Mat({{1, 2, 3}, {4, 5, 6}});
  NonSquare->Inv(Err, 1E-8);
  EXPECT_EQ(Err, 501);
  EXPECT_EQ(ToTable(*NonSquare), (Table{{1, 2, 3}, {4, 5, 6}}));
}

// ---- LU decomposition and solving ------------------------------------------------------------------

TEST_F(InvTest, LUDecompFactorsPermutationAndParity) {
  // By hand (Crout, implicit scaling): row 2 has the larger scaled pivot 3/4 > 1/2, so the rows
  // are exchanged: L = [[1, 0], [1/3, 1]], U = [[3, 4], [0, 2/3]], Perm = (2, 2), D = -1.
  auto A = Mat({{1, 2}, {3, 4}});
  std::unique_ptr<TqxLIVec> Perm;
  int D = 0;
  std::int16_t Err = -1;
  bool Replaced = true;
  A->LUDecomp(Perm, D, Err, Replaced);
  ASSERT_EQ(Err, 0);
  EXPECT_FALSE(Replaced);
  EXPECT_EQ(D, -1);
  ASSERT_TRUE(Perm);
  EXPECT_EQ(Perm->GetInt(1), 2);
  EXPECT_EQ(Perm->GetInt(2), 2);
  EXPECT_LT(MaxDiff(ToTable(*A), {{3, 4}, {1.0 / 3, 2.0 / 3}}), 1E-15);

  // The pivot of [[1, 2], [2, 4]] becomes exactly 0: replaced by 1.5E-9, the factors finished
  // and the replacement told.
  auto S = Mat({{1, 2}, {2, 4}});
  S->LUDecomp(Perm, D, Err, Replaced);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(Replaced);
  ASSERT_TRUE(Perm);
  EXPECT_EQ(S->Get(2, 2), 1.5E-9);

  // An all-zero row: 1103, no permutation, nothing changed.
  auto Z = Mat({{1, 2}, {0, 0}});
  Z->LUDecomp(Perm, D, Err, Replaced);
  EXPECT_EQ(Err, 1103);
  EXPECT_FALSE(Perm);
  EXPECT_EQ(ToTable(*Z), (Table{{1, 2}, {0, 0}}));
}

TEST_F(InvTest, SolveSeveralRightHandSides) {
  const Table A = {{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}};
  const Table B = {{11, 1, 0}, {-16, 0, 0}, {17, 0, 1}};
  auto M = Mat(A);
  auto X = Mat(B);
  std::int16_t Err = -1;
  M->Solve(*X, Err);
  ASSERT_EQ(Err, 0);
  // The same through the inverse, computed another way.
  auto Inv = Mat(A);
  Inv->Inv(Err, 1E-8);
  ASSERT_EQ(Err, 0);
  EXPECT_LT(MaxDiff(ToTable(*X), Prod(ToTable(*Inv), B)), 1E-12);
  // By hand: column 1 is the solution (1, -2, 3).
  EXPECT_NEAR(X->Get(1, 1), 1, 1E-14);
  EXPECT_NEAR(X->Get(2, 1), -2, 1E-14);
  EXPECT_NEAR(X->Get(3, 1), 3, 1E-14);
}

// Integers in [-Half, Half] from a fixed linear congruential sequence (Knuth's MMIX constants).
Table InvIntegerTable(int Rows, int Cols, int Half, std::uint64_t Seed) {
  Table T(static_cast<std::size_t>(Rows), std::vector<double>(static_cast<std::size_t>(Cols)));
  for (auto& Row : T)
    for (double& v : Row) {
      Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
      v = static_cast<double>(static_cast<int>((Seed >> 33) % static_cast<std::uint64_t>(2 * Half + 1)) - Half);
    }
  return T;
}

TEST_F(InvTest, SolveLargerSystemsWithExactSolutions) {
  // B = A X with small integers is exact in doubles, so X is known exactly (by construction).
  // The orders cross the factorisation's panels of columns and the groups of right-hand sides
  // taken together, and the rows need exchanging.
  struct Case {
    int n, m;
  } const Cases[] = {{17, 1}, {40, 37}, {67, 70}};
  for (const Case& C : Cases) {
    const Table A = InvIntegerTable(C.n, C.n, 9, 11u * static_cast<std::uint64_t>(C.n));
    const Table X = InvIntegerTable(C.n, C.m, 5, 7u * static_cast<std::uint64_t>(C.m));
    const Table B = Prod(A, X);
    auto M = Mat(A);
    auto Sol = Mat(B);
    std::int16_t Err = -1;
    M->Solve(*Sol, Err);
    ASSERT_EQ(Err, 0) << C.n;
    EXPECT_LT(MaxDiff(ToTable(*Sol), X), 1E-11) << C.n;

    // The factors LUDecomp leaves: L (unit diagonal) times U is A with its rows exchanged as
    // the permutation tells, one exchange per column in turn.
    auto F = Mat(A);
    std::unique_ptr<TqxLIVec> Perm;
    int D = 0;
    bool Replaced = true;
    F->LUDecomp(Perm, D, Err, Replaced);
    ASSERT_EQ(Err, 0);
    ASSERT_FALSE(Replaced);
    ASSERT_TRUE(Perm);
    const Table LU = ToTable(*F);
    Table L = Identity(static_cast<std::size_t>(C.n)), U(LU.size(), std::vector<double>(LU.size(), 0.0));
    for (std::size_t i = 0; i < LU.size(); ++i)
      for (std::size_t j = 0; j < LU.size(); ++j) (j < i ? L[i][j] : U[i][j]) = LU[i][j];
    Table PA = A;
    for (int j = 1; j <= C.n; ++j) std::swap(PA[static_cast<std::size_t>(j - 1)], PA[static_cast<std::size_t>(Perm->GetInt(j) - 1)]);
    EXPECT_LT(MaxDiff(Prod(L, U), PA), 1E-12) << C.n;
    // Solve leaves the same factors in A.
    EXPECT_EQ(ToTable(*M), LU) << C.n;
  }
}

TEST_F(InvTest, SolveThroughADerivedGeneralKind) {
  // A kind derived from the general one is read and written through its Get and Set; the
  // solution is the same, to the bit, as for the plain kind.
  const Table A = InvIntegerTable(35, 35, 9, 5), B = InvIntegerTable(35, 34, 20, 3);
  auto Plain = Mat(A);
  auto PlainB = Mat(B);
  DataSetLike Derived(35, 35), DerivedB(35, 34);
  for (int i = 1; i <= 35; ++i) {
    for (int j = 1; j <= 35; ++j) Derived.Set(i, j, A[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
    for (int j = 1; j <= 34; ++j) DerivedB.Set(i, j, B[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
  }
  std::int16_t Err = -1, DerivedErr = -1;
  Plain->Solve(*PlainB, Err);
  Derived.Solve(DerivedB, DerivedErr);
  ASSERT_EQ(Err, 0);
  ASSERT_EQ(DerivedErr, 0);
  EXPECT_EQ(ToTable(DerivedB), ToTable(*PlainB));
  EXPECT_EQ(ToTable(Derived), ToTable(*Plain));
}

TEST_F(InvTest, SolveRefusesWithoutTouchingB) {
  struct Case {
    const char* Name;
    Table A, B;
    std::int16_t Code;
  };
  const Case Cases[] = {
      // The LU pivot had to be replaced: any solution would be meaningless.
      {"singular, replaced pivot", {{1, 2}, {2, 4}}, {{1}, {2}}, 1103},
      {"zero row", {{1, 2}, {0, 0}}, {{1}, {2}}, 1103},
      {"B of the wrong height", {{1, 2}, {3, 4}}, {{1}, {2}, {3}}, 501},
      {"A not square", {{1, 2, 3}, {4, 5, 6}}, {{1}, {2}}, 501},
  };
  for (const Case& C : Cases) {
    auto A = Mat(C.A);
    auto B = Mat(C.B);
    std::int16_t Err = 0;
    A->Solve(*B, Err);
    EXPECT_EQ(Err, C.Code) << C.Name;
    EXPECT_EQ(ToTable(*B), C.B) << C.Name;
  }
  // A B whose kind cannot hold the solution.
  auto A = Mat({{2, 0}, {0, 2}});
  TqxTriangular T(2);
  T.Set(1, 1, 1);
  T.Set(2, 1, 1);
  T.Set(2, 2, 1);
  std::int16_t Err = 0;
  A->Solve(T, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_EQ(T.Get(2, 1), 1.0);
}

// ---- Sweep -------------------------------------------------------------------------------------------

TEST_F(InvTest, SweepBelowTolClearsOnlyRowAndColumnK) {
  auto A = Mat({{1, 2, 3}, {4, -5, 6}, {7, 8, 9}});
  A->Sweep(2, 0.0);   // -5 < 0 (signed comparison)
  EXPECT_EQ(ToTable(*A), (Table{{1, 0, 3}, {0, 0, 0}, {7, 0, 9}}));
}

TEST_F(InvTest, SweepingEveryPivotInvertsAndSweepingTwiceRestores) {
  const Table A = {{4, 2, 1}, {2, 5, 3}, {1, 3, 6}};
  auto S = Mat(A);
  for (int k = 1; k <= 3; ++k) S->Sweep(k, 1E-8);
  auto I = Mat(A);
  std::int16_t Err = 0;
  I->Inv(Err, 1E-8);
  ASSERT_EQ(Err, 0);
  EXPECT_LT(MaxDiff(ToTable(*S), ToTable(*I)), 1E-15);

  // By hand: sweeping pivot 1 of [[2, 1], [1, 2]] gives [[0.5, 0.5], [-0.5, 1.5]].
  auto T = Mat({{2, 1}, {1, 2}});
  T->Sweep(1, 1E-8);
  EXPECT_EQ(ToTable(*T), (Table{{0.5, 0.5}, {-0.5, 1.5}}));
  T->Sweep(1, 1E-8);
  EXPECT_EQ(ToTable(*T), (Table{{2, 1}, {1, 2}}));

  EXPECT_THROW(T->Sweep(3, 1E-8), ERangeError);
}

// ---- Gram-Schmidt --------------------------------------------------------------------------------

const Table FullRank = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

TEST_F(InvTest, GramSchmidtDecompositionIsOrthonormalAndRebuildsA) {
  auto Q = Mat(FullRank);
  std::unique_ptr<TqxTriangular> R;
  std::int16_t Err = -1;
  Q->GramSchmidtDecomp(R, Err);
  ASSERT_EQ(Err, 0);
  ASSERT_TRUE(R);
  const Table QT = ToTable(*Q);
  EXPECT_LT(MaxDiff(Prod(QT, QT, true), Identity(3)), 1E-13);
  EXPECT_LT(MaxDiff(Prod(QT, ToTable(*R), false, true), FullRank), 1E-13);
  EXPECT_NEAR(R->Get(1, 1), std::sqrt(3.0), 1E-15);   // by hand: the norm of column 1
  EXPECT_NEAR(R->Get(2, 1), 2 / std::sqrt(3.0), 1E-15);

  // Classical and modified Gram-Schmidt give the same Q, computed another way.
  auto A = Mat(FullRank);
  std::unique_ptr<TqxGeneral> Classical = A->GramSchmidt();
  EXPECT_LT(MaxDiff(ToTable(*Classical), QT), 1E-13);
  EXPECT_EQ(ToTable(*A), FullRank);   // the source is unchanged
  std::unique_ptr<TqxGeneral> Modified = A->ModGramSchmidt(true);
  ASSERT_TRUE(Modified);
  EXPECT_LT(MaxDiff(ToTable(*Modified), QT), 1E-13);
  EXPECT_FALSE(A->ModGramSchmidt(false));   // in place
  EXPECT_LT(MaxDiff(ToTable(*A), QT), 1E-13);
}

TEST_F(InvTest, WeightedGramSchmidt) {
  auto Q = Mat(FullRank);
  auto W = Mat({{1, 2, 3, 4}});
  std::unique_ptr<TqxTriangular> R;
  std::int16_t Err = -1;
  Q->WGramSchmidtDecomp(*W, R, Err);
  ASSERT_EQ(Err, 0);
  ASSERT_TRUE(R);
  // Q' diag(w) Q = I and Q R' = A.
  Table WQ = ToTable(*Q);
  for (std::size_t i = 0; i < WQ.size(); ++i)
    for (double& x : WQ[i]) x *= static_cast<double>(i + 1);
  EXPECT_LT(MaxDiff(Prod(ToTable(*Q), WQ, true), Identity(3)), 1E-13);
  EXPECT_LT(MaxDiff(Prod(ToTable(*Q), ToTable(*R), false, true), FullRank), 1E-13);

  auto Short = Mat({{1, 2, 3}});
  auto A = Mat(FullRank);
  A->WGramSchmidtDecomp(*Short, R, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_FALSE(R);
  EXPECT_EQ(ToTable(*A), FullRank);
}

TEST_F(InvTest, DependentAndZeroColumns) {
  auto A = Mat({{1, 2}, {2, 4}, {3, 6}});   // column 2 = 2 column 1
  std::unique_ptr<TqxTriangular> R;
  std::int16_t Err = 0;
  A->GramSchmidtDecomp(R, Err);
  EXPECT_EQ(Err, 503);
  EXPECT_FALSE(R);

  // A kind that cannot hold Q.
  auto S = Sym({{2, 1}, {1, 2}});
  S->GramSchmidtDecomp(R, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_FALSE(R);

  // A column of norm 0 is the division fault, raised as an arithmetic error.
  auto Z = Mat({{1, 0}, {2, 0}});
  EXPECT_THROW(Z->NormalizeCol(2), EMathError);
  EXPECT_THROW(Z->GramSchmidt(), EMathError);
  EXPECT_THROW(Z->ModGramSchmidt(true), EMathError);

  // Missing values are skipped by the norm and left in place (by hand: 3-4-5).
  auto M = Mat({{3}, {MissValue}, {4}});
  M->NormalizeCol(1);
  EXPECT_DOUBLE_EQ(M->Get(1, 1), 0.6);
  EXPECT_EQ(M->Get(2, 1), MissValue);
  EXPECT_DOUBLE_EQ(M->Get(3, 1), 0.8);
}

// ---- Projections ---------------------------------------------------------------------------------

TEST_F(InvTest, ProjectionAndResidualProjection) {
  auto X = Mat({{1, 0}, {1, 1}, {1, 2}});
  std::unique_ptr<TqxMatrix> P = X->ProjectionMatrix();
  ASSERT_TRUE(P);
  EXPECT_EQ(P->GetKind(), mkSymmetric);
  // By hand: the hat matrix of a straight line through x = 0, 1, 2.
  const Table Hat = {{5.0 / 6, 1.0 / 3, -1.0 / 6}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {-1.0 / 6, 1.0 / 3, 5.0 / 6}};
  EXPECT_LT(MaxDiff(ToTable(*P), Hat), 1E-14);
  std::unique_ptr<TqxMatrix> M = X->ResidualProjection();
  ASSERT_TRUE(M);
  Table IMinusHat = Identity(3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) IMinusHat[i][j] -= Hat[i][j];
  EXPECT_LT(MaxDiff(ToTable(*M), IMinusHat), 1E-14);

  auto Singular = Mat({{1, 1}, {1, 1}, {1, 1}});
  EXPECT_FALSE(Singular->ProjectionMatrix());
  EXPECT_FALSE(Singular->ResidualProjection());
}

}  // namespace
