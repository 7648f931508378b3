/*
 * Runs matrices small enough to work out by hand through element functions, submatrices, joins,
 * sorting, comparisons and row reduction, and checks elements, names, kinds and error codes. A
 * null result has two meanings here. For calls that can work in place it says the matrix itself
 * was changed, while for submatrices and failed joins it says there is no result. Where both can
 * occur, as in AddVecRow, the error code tells them apart. Special kinds cannot hold arbitrary
 * elements, so their results come back as general copies even when no new matrix was asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxKindsTestSupport.h"
#include "qxMatrixFuncs.h"
#include "qxSymmetric.h"

namespace {

class MatrixFuncs : public KindsTest {};

// ---- Element functions ------------------------------------------------------------------------

struct ElemCase {
  std::uint8_t Code;
  double X;
  double Expected;
  const char* Why;
};

TEST_F(MatrixFuncs, ElemFunctionAppliesTheFunctionOfEachCode) {
  // Results outside a function's domain are expected as MissValue, not as a floating-point fault.
  // Codes that name no element function, such as 22 and 64, must leave the element as it was.
  const ElemCase Cases[] = {
      {0, -2.5, 2.5, "ABS"},
      {1, 0.0, 1.0, "EXP(0)"},
      {3, -2.7, -2.0, "INT truncates toward zero"},
      {4, 1.0, 0.0, "LN(1)"},
      {4, -1.0, MissValue, "LN outside its domain"},
      {5, 9.0, 3.0, "RAIZ(9)"},
      {5, -4.0, MissValue, "RAIZ of a negative value"},
      {14, 1000.0, 3.0, "LOG(1000)"},
      {19, 4.0, 0.25, "INV(4)"},
      {19, 0.0, MissValue, "INV(0)"},
      {1, MissValue, MissValue, "a missing element stays missing"},
      {22, 7.0, 7.0, "MEDIA is no element function"},
      {64, 7.0, 7.0, "a code past the table"},
  };
  for (const ElemCase& C : Cases) {
    auto A = General({{C.X, 1.0}});
    EXPECT_EQ(A->ElemFunction(C.Code, false), nullptr) << C.Why << ": a general matrix works in place";
    // The missing cases pass through the same comparison by value. This works because MissValue is
    // an ordinary double; a NaN would fail EXPECT_NEAR even against itself.
    EXPECT_NEAR(A->Get(1, 1), C.Expected, 1E-12) << C.Why;  // by hand
  }
}

TEST_F(MatrixFuncs, RunningSumFollowsRowOrderAndMissingSpreadsForward) {
  auto A = General({{1, 2}, {3, 4}});
  ASSERT_EQ(A->ElemFunction(ElemFuncRunningSum, false), nullptr);
  // The sum carries over the end of a row: 1, 1 + 2 = 3, then 3 + 3 = 6 at the start of row 2, and
  // 6 + 4 = 10.
  EXPECT_TRUE(ElementsNear(*A, {{1, 3}, {6, 10}}));  // by hand

  auto B = General({{1, MissValue}, {3, 4}});
  // The free function changes the matrix it is given, so B itself is checked. The 1 ahead of the
  // missing element survives, and everything after it in row order becomes missing.
  ApplyElemFunction(ElemFuncRunningSum, *B);
  EXPECT_TRUE(ElementsNear(*B, {{1, MissValue}, {MissValue, MissValue}}));
}

TEST_F(MatrixFuncs, ElemFunctionOfASpecialKindIsAGeneralCopyOverEveryElement) {
  auto D = Square<TqxDiagonal>({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  // The argument false asks for work in place, but exp(0) = 1 off the diagonal does not fit a
  // diagonal matrix, so a copy must come back.
  const std::unique_ptr<TqxMatrix> E = D->ElemFunction(1, false);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetKind(), mkGeneral);
  const double e = std::exp(1.0), e2 = std::exp(2.0), e3 = std::exp(3.0);
  EXPECT_TRUE(ElementsNear(*E, {{e, 1, 1}, {1, e2, 1}, {1, 1, e3}}, 1E-12));
  EXPECT_TRUE(ElementsNear(*D, {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));  // the source is unchanged
}

TEST_F(MatrixFuncs, ElemFunctionWithNewMatrixLeavesTheSourceAndEmptyMatricesPass) {
  auto A = General({{4, 16}});
  const std::unique_ptr<TqxMatrix> R = A->ElemFunction(5, true);
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(ElementsNear(*R, {{2, 4}}));
  EXPECT_TRUE(ElementsNear(*A, {{4, 16}}));

  TqxGeneral Empty(0, 0);
  // With no elements there is nothing to do, yet the return convention still holds: null for work
  // in place, and a matrix with 0 rows when a copy is asked for.
  EXPECT_EQ(Empty.ElemFunction(1, false), nullptr);
  const std::unique_ptr<TqxMatrix> C = Empty.ElemFunction(ElemFuncRunningSum, true);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetNRows(), 0);
}

// ---- Submatrices and joins ----------------------------------------------------------------------

TEST_F(MatrixFuncs, SubMatrixPicksRowsAndColumnsWithTheirNames) {
  auto A = General({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  A->SetColNames({"a", "b", "c"});
  // The index vectors set the order and may repeat. Row 3 is 7, 8, 9, so columns 2, 2, 3 give 8,
  // 8, 9, and row 1 follows it.
  const std::unique_ptr<TqxMatrix> S = A->SubMatrix(*Vec({3, 1}), *Vec({2, 2, 3}));
  ASSERT_NE(S, nullptr);
  EXPECT_TRUE(ElementsNear(*S, {{8, 8, 9}, {2, 2, 3}}));
  EXPECT_EQ(S->GetColName(1), "b");
  EXPECT_EQ(S->GetColName(3), "c");
}

TEST_F(MatrixFuncs, SubMatrixWithAnIndexOutsideTheMatrixIsEmpty) {
  auto A = General({{1, 2}, {3, 4}});
  // For a 2 by 2 matrix these are an index below 1, one past the end, one that is not whole and a
  // missing one. In the row vector the bad index follows a valid one, so checking the first entry
  // alone would not be enough.
  for (const double Bad : {0.0, 3.0, 1.5, MissValue}) {
    EXPECT_EQ(A->SubMatrix(*Vec({1, Bad}), *Vec({1})), nullptr) << Bad;
    EXPECT_EQ(A->SubMatrix(*Vec({1}), *Vec({Bad})), nullptr) << Bad;
  }
}

TEST_F(MatrixFuncs, SymSubMatrixIsASymmetricBlockNamedAfterItsColumns) {
  auto A = General({{1, 2, 3}, {2, 5, 6}, {3, 6, 9}});
  A->SetColNames({"a", "b", "c"});
  // The upper bound 5 is cut back to the last column, 3, so the block covers rows and columns 2 to
  // 3. A start past the end, as in the call with 4 below, leaves nothing to cut back to and gives
  // null.
  const std::unique_ptr<TqxMatrix> S = A->SymSubMatrix(2, 5);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetKind(), mkSymmetric);
  EXPECT_TRUE(ElementsNear(*S, {{5, 6}, {6, 9}}));
  EXPECT_EQ(S->GetColName(1), "b");
  // A was given column names only, so "c" as a row name shows that the block takes both sets of
  // names from the columns.
  EXPECT_EQ(S->GetRowName(2), "c");
  EXPECT_EQ(A->SymSubMatrix(4, 1), nullptr);
  // A rectangular matrix gives no block past its last column.
  auto W = General({{1, 2}, {3, 4}, {5, 6}});
  ASSERT_NE(W->SymSubMatrix(1, 3), nullptr);
  // W has 3 rows but 2 columns, so the bound 3 is cut to 2 and the block is 2 by 2.
  EXPECT_EQ(W->SymSubMatrix(1, 3)->GetNCols(), 2);
}

TEST_F(MatrixFuncs, AppendColsNamesUnnamedColumnsByPosition) {
  auto A = General({{1, 2}, {3, 4}});
  A->SetName("A");
  A->SetColNames({"x", "y"});
  A->SetRowName(2, "r2");
  auto B = General({{5, 6}, {7, 8}});
  B->ClearColNames();
  // Starting from -1 makes the later check for 0 prove that the call wrote the code.
  std::int16_t Err = -1;
  const std::unique_ptr<TqxMatrix> R = A->AppendCols(*B, Err);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*R, {{1, 2, 5, 6}, {3, 4, 7, 8}}));
  // Default names count positions in the joined matrix. B's first column therefore becomes Col3
  // and not a second Col1.
  EXPECT_EQ(*R->GetColNames(), (std::vector<std::string>{"x", "y", "Col3", "Col4"}));
  EXPECT_EQ(R->GetName(), "A");
  EXPECT_EQ(R->GetRowName(2), "r2");

  B->SetColNames({"u", "v"});
  EXPECT_EQ(*A->AppendCols(*B, Err)->GetColNames(), (std::vector<std::string>{"x", "y", "u", "v"}));
  // One row cannot stand beside two, so the join gives null and code 501.
  EXPECT_EQ(A->AppendCols(*General({{1}}), Err), nullptr);
  EXPECT_EQ(Err, 501);
}

TEST_F(MatrixFuncs, AppendRowsAddsTheRowsOfAnyKind) {
  auto A = General({{1, 2}});
  auto S = Square<TqxSymmetric>({{1, 0}, {2, 3}});
  S->SetRowName(2, "s2");
  std::int16_t Err = -1;
  const std::unique_ptr<TqxMatrix> R = A->AppendRows(*S, Err);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Err, 0);
  // The middle row is row 1 of S. Its second element is 2, not the 0 written above the diagonal,
  // because a symmetric matrix reads that place from the lower triangle.
  EXPECT_TRUE(ElementsNear(*R, {{1, 2}, {1, 2}, {2, 3}}));
  EXPECT_EQ(R->GetRowName(3), "s2");
  EXPECT_TRUE(ElementsNear(*A, {{1, 2}}));
  EXPECT_EQ(A->AppendRows(*General({{1, 2, 3}}), Err), nullptr);
  EXPECT_EQ(Err, 501);
}

TEST_F(MatrixFuncs, ScalarRowsAndColumnsGoFirstOrLast) {
  auto A = General({{1, 2}, {3, 4}});
  EXPECT_TRUE(ElementsNear(*A->AddScalarRow(true, 9), {{9, 9}, {1, 2}, {3, 4}}));
  EXPECT_TRUE(ElementsNear(*A->AddScalarRow(false, 9), {{1, 2}, {3, 4}, {9, 9}}));
  const std::unique_ptr<TqxMatrix> L = A->AddScalarCol(true, 0);
  EXPECT_TRUE(ElementsNear(*L, {{0, 1, 2}, {0, 3, 4}}));
  EXPECT_EQ(L->GetColName(2), "Col1");  // A's first column keeps its name
  EXPECT_TRUE(ElementsNear(*A->AddScalarCol(false, 0), {{1, 2, 0}, {3, 4, 0}}));
}

TEST_F(MatrixFuncs, AddVecRowTakesTheVectorOverOnlyOnSuccess) {
  auto A = General({{1, 2}});
  std::int16_t Err = -1;
  std::unique_ptr<TqxDFVec> v = Vec({5, 6});
  v->Name = "v";
  // Null is returned on success here as well as on failure further down, so callers must look at
  // Err. On success the caller's pointer is emptied, and the vector's name becomes the name of the
  // new row.
  EXPECT_EQ(A->AddVecRow(v, false, true, Err), nullptr);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_TRUE(ElementsNear(*A, {{5, 6}, {1, 2}}));
  EXPECT_EQ(A->GetRowName(1), "v");

  std::unique_ptr<TqxDFVec> Short = Vec({7});
  EXPECT_EQ(A->AddVecRow(Short, false, false, Err), nullptr);
  EXPECT_EQ(Err, 501);
  ASSERT_NE(Short, nullptr);  // the caller keeps what was not taken
  EXPECT_EQ(A->GetNRows(), 2);

  std::unique_ptr<TqxDFVec> w = Vec({8, 9});
  // Asking for a new matrix leaves A at two rows, while the copy gets the third row at the end.
  const std::unique_ptr<TqxMatrix> C = A->AddVecRow(w, true, false, Err);
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(ElementsNear(*C, {{5, 6}, {1, 2}, {8, 9}}));
  EXPECT_EQ(A->GetNRows(), 2);
}

TEST_F(MatrixFuncs, AddVecColCopiesTheVectorAsAColumn) {
  auto A = General({{1, 2}, {3, 4}});
  std::unique_ptr<TqxDFVec> v = Vec({5, 6});
  v->Name = "z";
  std::int16_t Err = -1;
  // The vector is passed by reference and not through its owning pointer, so the caller keeps it
  // whatever the outcome.
  const std::unique_ptr<TqxMatrix> R = A->AddVecCol(*v, true, Err);
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(ElementsNear(*R, {{5, 1, 2}, {6, 3, 4}}));
  EXPECT_EQ(R->GetColName(1), "z");
  EXPECT_EQ(A->AddVecCol(*Vec({1, 2, 3}), false, Err), nullptr);
  EXPECT_EQ(Err, 501);
}

// ---- Ranks, sorting and comparisons -------------------------------------------------------------

TEST_F(MatrixFuncs, RanksAndSortedElementsRunOverTheWholeMatrix) {
  auto A = General({{3, 1}, {2, 2}});
  const std::unique_ptr<TqxMatrix> Rk = A->Ranks(true);
  // The two 2s occupy positions 2 and 3 in ascending order, so both get (2 + 3) / 2 = 2.5.
  EXPECT_TRUE(ElementsNear(*Rk, {{4, 1}, {2.5, 2.5}}));  // by hand: ties share the mean rank
  const std::unique_ptr<TqxMatrix> Desc = A->SortElements(false);
  EXPECT_TRUE(ElementsNear(*Desc, {{3, 2}, {2, 1}}));
  EXPECT_TRUE(ElementsNear(*A, {{3, 1}, {2, 2}}));

  auto B = General({{30, 10}, {20, 40}});
  // The first argument asks for a new matrix and the second for ascending ranks. Here B is
  // overwritten: 10, 20, 30, 40 become 1, 2, 3, 4 where they stand.
  EXPECT_EQ(B->SortRanks(false, true), nullptr);
  EXPECT_TRUE(ElementsNear(*B, {{3, 1}, {2, 4}}));
  auto D = Square<TqxDiagonal>({{5, 0}, {0, 1}});
  const std::unique_ptr<TqxMatrix> DR = D->SortRanks(false, false);
  ASSERT_NE(DR, nullptr);  // a special kind ranks into a general copy
  EXPECT_EQ(DR->GetKind(), mkGeneral);
  // Ranks descend here, so 5 gets 1 and 1 gets 2. The two zeros off the diagonal are ranked behind
  // them as elements too.
  EXPECT_DOUBLE_EQ(DR->Get(1, 1), 1);
  EXPECT_DOUBLE_EQ(DR->Get(2, 2), 2);
}

TEST_F(MatrixFuncs, WholeMatrixComparisonsTakeTheScalarAsLeftOperand) {
  auto A = General({{3, 12}});
  EXPECT_FALSE(A->AllCompare(5, 10));  // 10 >= 12 fails
  EXPECT_TRUE(A->AnyCompare(8, 10));   // 10 < 12
  EXPECT_TRUE(A->AllCompare(5, 12));
  EXPECT_FALSE(A->AnyCompare(6, 3));
  // A code that is no comparison gives false from both calls, so false alone does not show that a
  // comparison was made.
  EXPECT_FALSE(A->AllCompare(4, 10));  // not a comparison code
  EXPECT_FALSE(A->AnyCompare(11, 10));
  // An empty matrix gives false, against the usual logic in which a statement about all of no
  // elements is true.
  EXPECT_FALSE(TqxGeneral(0, 2).AllCompare(5, 0));
}

TEST_F(MatrixFuncs, PivotRowTakesTheFirstOfEqualMagnitudes) {
  auto A = General({{1, 0}, {-3, 0}, {3, 0}, {2, 0}});
  // The search starts at the given row and compares absolute values, so -3 in row 2 ties with 3 in
  // row 3 and the earlier row wins. Starting at row 3 leaves 3 against 2.
  EXPECT_EQ(A->PivotRow(1, 1), 2);
  EXPECT_EQ(A->PivotRow(3, 1), 3);
  EXPECT_EQ(A->PivotRow(2, 2), 2);  // nothing larger than row 2 itself
}

// ---- Reduced row echelon form -------------------------------------------------------------------

struct EchelonCase {
  const char* Why;
  Rows2D A;
  Rows2D Expected;  // exact reduced row echelon forms (python fractions)
};

TEST_F(MatrixFuncs, EchelonGivesTheReducedRowEchelonForm) {
  // In the second case column 2 has no pivot left after row 1 is used, so row 2 must wait for
  // column 3, where row 3 is exchanged into it. In the wide case the last column ends as -1, 2, 2,
  // the solution of the system formed by the first three columns.
  const EchelonCase Cases[] = {
      {"rows exchanged", {{0, 2}, {1, 1}}, {{1, 0}, {0, 1}}},
      {"a lead column skipped without using up its row",
       {{1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 1, 0}},
       {{1, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"more rows than columns plus two", {{1, 2}, {2, 4}, {3, 6}, {0, 1}, {0, 0}},
       {{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}}},
      {"full rank, wide", {{2, 4, -2, 2}, {4, 9, -3, 8}, {-2, -3, 7, 10}}, {{1, 0, 0, -1}, {0, 1, 0, 2}, {0, 0, 1, 2}}},
      {"rank deficient with rounding", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{1, 0, -1}, {0, 1, 2}, {0, 0, 0}}},
      {"all zero", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
  };
  for (const EchelonCase& C : Cases) {
    auto A = General(C.A);
    EXPECT_EQ(A->Echelon(false), nullptr) << C.Why;
    EXPECT_TRUE(ElementsNear(*A, C.Expected, 1E-14)) << C.Why;
  }
  // Residues of the dependent row are cleared to exact zeros.
  auto R = General({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  R->Echelon(false);
  // The tolerance used above would let a residue near 1E-16 pass, so this check asks for equality
  // with zero.
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(R->Get(3, j), 0.0);
}

TEST_F(MatrixFuncs, EchelonOfASpecialKindOrWithNewMatrixIsAGeneralCopy) {
  auto S = Square<TqxSymmetric>({{1, 2}, {2, 4}});
  const std::unique_ptr<TqxMatrix> E = S->Echelon(false);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetKind(), mkGeneral);
  // The second row is twice the first and reduces to zeros. The outcome is no longer symmetric,
  // which is why a symmetric source cannot be reduced in place.
  EXPECT_TRUE(ElementsNear(*E, {{1, 2}, {0, 0}}));
  EXPECT_TRUE(ElementsNear(*S, {{1, 2}, {2, 4}}));

  auto A = General({{0, 2}, {1, 1}});
  ASSERT_NE(A->Echelon(true), nullptr);
  EXPECT_TRUE(ElementsNear(*A, {{0, 2}, {1, 1}}));
}

TEST_F(MatrixFuncs, ElementsToVectorReadsEveryElementRowByRow) {
  const std::unique_ptr<TqxDFVec> V = Square<TqxDiagonal>({{5, 0}, {0, 7}})->ElementsToVector();
  ASSERT_EQ(V->GetLen(), 4);  // a diagonal gives its zeros too
  EXPECT_EQ(V->Get(1), 5);
  EXPECT_EQ(V->Get(2), 0);
  // In row order (1, 1), (1, 2), (2, 1), (2, 2), the second diagonal element comes fourth.
  EXPECT_EQ(V->Get(4), 7);
}

}  // namespace
