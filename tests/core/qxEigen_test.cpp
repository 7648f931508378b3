#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>

#include "qxDiagonal.h"
#include "qxEigen.h"
#include "qxExceptions.h"
#include "qxLinAlgTestSupport.h"
#include "qxSweep.h"
#include "qxSymmetric.h"

namespace {

using namespace linalg_test;

class EigenTest : public LinAlgTest {};

// ---- Eigen systems -------------------------------------------------------------------------------

TEST_F(EigenTest, EigenvaluesAndVectorsOfSymmetricMatrices) {
  struct Case {
    const char* Name;
    Table A;
    std::vector<double> Values;   // descending
    int Rank;
  };
  const Case Cases[] = {
      {"2x2", {{2, 1}, {1, 2}}, {3, 1}, 2},   // R: eigen(matrix(c(2, 1, 1, 2), 2))$values
      // R: eigen(matrix(c(4, 1, 2, 1, 3, 0, 2, 0, 5), 3))$values
      {"3x3", {{4, 1, 2}, {1, 3, 0}, {2, 0, 5}}, {6.669079088282288, 3.476023602918135, 1.854897308799577}, 3},
      {"diagonal", {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}, {3, 2, 1}, 3},
      {"zero", {{0, 0}, {0, 0}}, {0, 0}, 0},
      // By hand: row 3 = row 1 + row 2; eigenvectors (1, 1, 2), (1, -1, 0), (1, 1, -1).
      {"rank 2", {{2, 1, 3}, {1, 2, 3}, {3, 3, 6}}, {9, 1, 0}, 2},
  };
  for (const Case& C : Cases) {
    auto V = Mat(C.A);
    std::unique_ptr<TqxDiagonal> Values;
    int Rank = -1;
    std::int16_t Err = -1;
    V->Eigen(Values, true, Rank, true, 1E-10, Err);
    ASSERT_EQ(Err, 0) << C.Name;
    ASSERT_TRUE(Values) << C.Name;
    EXPECT_EQ(Rank, C.Rank) << C.Name;
    const int n = static_cast<int>(C.A.size());
    ASSERT_EQ(Values->GetNRows(), n);
    const Table Vec = ToTable(*V);
    const Table AV = Prod(C.A, Vec);
    for (int j = 1; j <= n; ++j) {
      const double Lambda = Values->Get(j, j);
      EXPECT_NEAR(Lambda, C.Values[static_cast<std::size_t>(j - 1)], 1E-12) << C.Name << " value " << j;
      // ||A v - lambda v|| < 1E-12 and ||v|| = 1 for the column that goes with the value.
      double Res = 0, Norm = 0;
      for (int i = 0; i < n; ++i) {
        Res += std::pow(AV[i][j - 1] - Lambda * Vec[i][j - 1], 2);
        Norm += Vec[i][j - 1] * Vec[i][j - 1];
      }
      EXPECT_LT(std::sqrt(Res), 1E-12) << C.Name << " vector " << j;
      EXPECT_NEAR(Norm, 1, 1E-13) << C.Name << " vector " << j;
    }
  }
}

TEST_F(EigenTest, SortingReordersTheVectorsWithTheValues) {
  // diag(3, 1, 2): unsorted the values come in the matrix's order with unit vectors; sorted,
  // column 2 is e3 (value 2) and column 3 is e2 (value 1).
  auto A = Mat({{3, 0, 0}, {0, 1, 0}, {0, 0, 2}});
  std::unique_ptr<TqxDiagonal> Values;
  int Rank = 0;
  std::int16_t Err = 0;
  A->Eigen(Values, true, Rank, true, 1E-10, Err);
  ASSERT_EQ(Err, 0);
  EXPECT_EQ(Values->Get(1, 1), 3);
  EXPECT_EQ(Values->Get(2, 2), 2);
  EXPECT_EQ(Values->Get(3, 3), 1);
  EXPECT_EQ(std::fabs(A->Get(1, 1)), 1);
  EXPECT_EQ(std::fabs(A->Get(3, 2)), 1);
  EXPECT_EQ(std::fabs(A->Get(2, 3)), 1);

  // Without vectors the values are the same and the matrix keeps its elements.
  const Table S = {{4, 1, 2}, {1, 3, 0}, {2, 0, 5}};
  auto B = Mat(S);
  B->Eigen(Values, false, Rank, true, 1E-10, Err);
  ASSERT_EQ(Err, 0);
  EXPECT_NEAR(Values->Get(1, 1), 6.669079088282288, 1E-12);
  EXPECT_NEAR(Values->Get(3, 3), 1.854897308799577, 1E-12);
  EXPECT_EQ(ToTable(*B), S);

  auto NonSquare = Mat({{1, 2}});
  NonSquare->Eigen(Values, true, Rank, true, 1E-10, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_FALSE(Values);
}

TEST_F(EigenTest, TridiagonalizeThenQLGivesTheEigenvalues) {
  // The two steps of Eigen called one by one; the values come unsorted (R: eigen).
  auto A = Mat({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  TqxDFVec d(3), e(3);
  A->Tridiagonalize(d, e, true);
  EXPECT_EQ(e.Get(1), 0);
  std::int16_t Err = -1;
  A->TriDiagQL(d, e, Err, true);
  ASSERT_EQ(Err, 0);
  d.QuickSort(false);
  EXPECT_NEAR(d.Get(1), 6.669079088282288, 1E-12);
  EXPECT_NEAR(d.Get(2), 3.476023602918135, 1E-12);
  EXPECT_NEAR(d.Get(3), 1.854897308799577, 1E-12);
  TqxDFVec Short(2);
  EXPECT_THROW(A->Tridiagonalize(Short, e, true), ERangeError);
}

// ---- Singular value decomposition ------------------------------------------------------------------

TEST_F(EigenTest, SingularValueDecompositionRebuildsA) {
  struct Case {
    const char* Name;
    Table A;
    std::vector<double> Values;
    int Rank;
  };
  const Case Cases[] = {
      // R: svd(matrix(1:6, 3, byrow = TRUE))$d
      {"3x2", {{1, 2}, {3, 4}, {5, 6}}, {9.525518091565107, 0.5143005806586443}, 2},
      // By hand: a rank-1 matrix u v' has the single value |u| |v| = sqrt(14) sqrt(5).
      {"rank 1", {{1, 2}, {2, 4}, {3, 6}}, {std::sqrt(70.0), 0}, 1},
      // mpmath svd_r at 30 digits: fewer rows than columns.
      {"2x3", {{1, 2, 3}, {4, 5, 6}}, {9.508032000695724, 0.7728696356734843, 0}, 2},
      {"zero", {{0, 0}, {0, 0}}, {0, 0}, 0},
  };
  for (const Case& C : Cases) {
    auto U = Mat(C.A);
    std::unique_ptr<TqxDiagonal> W;
    std::unique_ptr<TqxGeneral> V;
    int Rank = -1;
    std::int16_t Err = -1;
    SVDecompose(*U, W, V, Rank, Err, 1E-8);
    ASSERT_EQ(Err, 0) << C.Name;
    ASSERT_TRUE(W && V) << C.Name;
    EXPECT_EQ(Rank, C.Rank) << C.Name;
    const std::size_t n = C.A[0].size();
    Table UW = ToTable(*U);
    for (std::size_t j = 0; j < n; ++j) {
      const double w = W->Get(static_cast<int>(j + 1), static_cast<int>(j + 1));
      EXPECT_NEAR(w, C.Values[j], 1E-13 * C.Values[0] + 1E-15) << C.Name << " value " << j + 1;
      for (auto& Row : UW) Row[j] *= w;
    }
    EXPECT_LT(MaxDiff(Prod(UW, ToTable(*V), false, true), C.A), 1E-13) << C.Name;
    EXPECT_LT(MaxDiff(Prod(ToTable(*V), ToTable(*V), true), Identity(n)), 1E-13) << C.Name;
  }
}

TEST_F(EigenTest, SVDecomposeRefusesTooManyColumns) {
  TqxGeneral A(1, SVDMaxCols + 1);
  std::unique_ptr<TqxDiagonal> W;
  std::unique_ptr<TqxGeneral> V;
  int Rank = 0;
  std::int16_t Err = 0;
  EXPECT_THROW(SVDecompose(A, W, V, Rank, Err, 1E-8), ERangeError);
}

TEST_F(EigenTest, PseudoInverse) {
  // A regular matrix: the inverse (R: solve).
  auto A = Mat({{4, 7}, {2, 6}});
  std::unique_ptr<TqxGeneral> P = A->PseudoInverse();
  ASSERT_TRUE(P);
  EXPECT_LT(MaxDiff(ToTable(*P), {{0.6, -0.7}, {-0.2, 0.4}}), 1E-12);
  // Full column rank: (A'A)^-1 A', by hand.
  auto B = Mat({{1, 2}, {3, 4}, {5, 6}});
  P = B->PseudoInverse();
  ASSERT_TRUE(P);
  EXPECT_LT(MaxDiff(ToTable(*P), {{-4.0 / 3, -1.0 / 3, 2.0 / 3}, {13.0 / 12, 1.0 / 3, -5.0 / 12}}), 1E-12);
  EXPECT_EQ(ToTable(*B), (Table{{1, 2}, {3, 4}, {5, 6}}));   // the source is unchanged
  // Rank 1: u v' / (|u|^2 |v|^2) transposed, by hand.
  auto C = Mat({{1, 2}, {2, 4}});
  P = C->PseudoInverse();
  ASSERT_TRUE(P);
  EXPECT_LT(MaxDiff(ToTable(*P), {{1.0 / 25, 2.0 / 25}, {2.0 / 25, 4.0 / 25}}), 1E-15);
  // Zero matrix: zero.
  auto Z = Mat({{0, 0}, {0, 0}});
  P = Z->PseudoInverse();
  ASSERT_TRUE(P);
  EXPECT_EQ(ToTable(*P), (Table{{0, 0}, {0, 0}}));
}

TEST_F(EigenTest, SVDLeastSquaresOnNistNorris) {
  NistRegression R;
  if (!ReadNistRegression("Norris.dat", R)) QX_NIST_UNAVAILABLE();
  const int N = static_cast<int>(R.Data.size());
  TqxGeneral A(N, 2), B(N, 1);
  for (int i = 1; i <= N; ++i) {
    A.Set(i, 1, 1.0);
    A.Set(i, 2, R.Data[static_cast<std::size_t>(i - 1)][1]);
    B.Set(i, 1, R.Data[static_cast<std::size_t>(i - 1)][0]);
  }
  const double LastY = B.Get(N, 1);
  std::int16_t Err = -1;
  SVDLeastSquares(A, B, Err);
  ASSERT_EQ(Err, 0);
  // NIST StRD Norris certified values.
  const double L0 = LRE(B.Get(1, 1), R.Certified.at("B0")), L1 = LRE(B.Get(2, 1), R.Certified.at("B1"));
  std::cout << "[ LRE      ] Norris by SVD: B0 " << L0 << ", B1 " << L1 << "\n";
  EXPECT_GE(L0, 10);
  EXPECT_GE(L1, 10);
  EXPECT_EQ(B.Get(N, 1), LastY);   // rows beyond the solution keep their values
}

TEST_F(EigenTest, SVDLeastSquaresRefusesShapesItCannotFill) {
  auto A = Mat({{1, 2, 3}, {4, 5, 6}});   // fewer rows than unknowns: B cannot hold them
  auto B = Mat({{1}, {2}});
  std::int16_t Err = 0;
  SVDLeastSquares(*A, *B, Err);
  EXPECT_EQ(Err, 501);
  EXPECT_EQ(ToTable(*B), (Table{{1}, {2}}));
  EXPECT_EQ(ToTable(*A), (Table{{1, 2, 3}, {4, 5, 6}}));
}

// ---- Sweeping symmetric matrices -------------------------------------------------------------------

TEST_F(EigenTest, SweepGInverseAndHMatrix) {
  // Pivot 1 is swept; pivot 2 falls to 0, below 1E-9 times its first value, and stays unswept.
  auto A = Sym({{1, 1}, {1, 1}});
  EXPECT_EQ(ToTable(*SweepGInverse(*A)), (Table{{1, 0}, {0, 0}}));
  auto H = Sym({{1, 1}, {1, 1}});
  EXPECT_EQ(ToTable(*SweepHMatrix(*H)), (Table{{1, 1}, {0, 0}}));   // H = G A, by hand

  // A regular matrix: the inverse (R: solve).
  auto R = Sym({{2, 1}, {1, 2}});
  EXPECT_LT(MaxDiff(ToTable(*SweepGInverse(*R)), {{2.0 / 3, -1.0 / 3}, {-1.0 / 3, 2.0 / 3}}), 1E-15);

  // A singular cross-product matrix (column 3 of X = column 1 + column 2): A G A = A and
  // H = G A, checked by products computed here.
  const Table X = {{1, 0, 1}, {1, 1, 2}, {1, 2, 3}, {1, 5, 6}};
  const Table XtX = Prod(X, X, true);
  auto S = Sym(XtX);
  const Table G = ToTable(*SweepGInverse(*S));
  EXPECT_EQ(G[2], (std::vector<double>{0, 0, 0}));   // the aliased pivot
  EXPECT_LT(MaxDiff(Prod(Prod(XtX, G), XtX), XtX), 1E-11);
  auto S2 = Sym(XtX);
  EXPECT_LT(MaxDiff(ToTable(*SweepHMatrix(*S2)), Prod(G, XtX)), 1E-13);
}

TEST_F(EigenTest, SweepingAPivotTwiceRestoresMatrixAndStatus) {
  const Table T = {{4, 2, 1}, {2, 5, 3}, {1, 3, 6}};
  for (int k = 1; k <= 3; ++k) {
    auto S = Sym(T);
    TqxLIVec Status(3);
    for (int i = 1; i <= 3; ++i) Status.SetInt(i, 1);
    SweepPivot(*S, 2, Status, 1E-9);   // another pivot swept first, so the signs matter
    SweepPivot(*S, k, Status, 1E-9);
    SweepPivot(*S, k, Status, 1E-9);
    SweepPivot(*S, 2, Status, 1E-9);
    EXPECT_LT(MaxDiff(ToTable(*S), T), 1E-14) << "pivot " << k;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Status.GetInt(i), 1) << "pivot " << k;
  }
  // A pivot at or below its tolerance is left alone, its status too.
  auto S = Sym(T);
  TqxLIVec Status(3);
  for (int i = 1; i <= 3; ++i) Status.SetInt(i, 1);
  SweepPivot(*S, 1, Status, 4.0);
  EXPECT_EQ(ToTable(*S), T);
  EXPECT_EQ(Status.GetInt(1), 1);
  EXPECT_THROW(SweepPivot(*S, 4, Status, 0), ERangeError);

  TqxDFVec v(3);
  ScaledDiagonal(*S, v, 0.5);
  EXPECT_EQ(v.Get(1), 2);
  EXPECT_EQ(v.Get(3), 3);
}

}  // namespace
