// The work behind the matrix-operation dialogs and the calculator, driven without windows:
// results, their names, labels and print formats, and the messages of refused input.
#include <cmath>
#include <gtest/gtest.h>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDiagonal.h"
#include "qxGeneral.h"
#include "qxMatrixOperations.h"
#include "qxNotifier.h"
#include "qxTriangular.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Builds a general matrix from rows of numbers. The number of columns comes from the first row, so
// Rows must not be empty and the rows must have equal length. The loops count from 0 and the
// matrix from 1, hence the + 1 in each index. Names, when given, has one entry per column.
std::unique_ptr<TqxGeneral> MatOpsTestMatrix(const std::vector<std::vector<double>>& Rows,
                                             const std::vector<std::string>& Names = {}) {
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(Rows.size()), static_cast<int>(Rows.at(0).size()));
  for (std::size_t i = 0; i < Rows.size(); ++i)
    for (std::size_t j = 0; j < Rows[i].size(); ++j)
      M->Set(static_cast<int>(i + 1), static_cast<int>(j + 1), Rows[i][j]);
  if (!Names.empty()) M->SetColNames(Names);
  return M;
}

std::unique_ptr<TqxDFVec> MatOpsTestVector(const std::vector<double>& Values, const std::string& Name = "") {
  auto V = TqxDFVec::CreateFromArray(Values);
  V->Name = Name;
  return V;
}

// Reads the matrix of a result; std::get throws if the result holds a vector instead. The
// reference points into the object owned by R, so it must not be used after R is assigned again,
// which several tests do.
const TqxMatrix& MatOf(const TqxOpResult& R) { return *std::get<std::unique_ptr<TqxMatrix>>(R.Obj); }
// The vector counterpart of MatOf, with the same limit on how long the reference stays valid.
const TqxDFVec& VecOf(const TqxOpResult& R) { return *std::get<std::unique_ptr<TqxDFVec>>(R.Obj); }

// Compares size first, then each element within Tol. A failed ASSERT leaves only this helper, so
// the calling test goes on. Expected needs at least one row, because its first row gives the
// number of columns.
void ExpectMatrix(const TqxMatrix& M, const std::vector<std::vector<double>>& Expected, double Tol = 1E-13) {
  ASSERT_EQ(M.GetNRows(), static_cast<int>(Expected.size()));
  ASSERT_EQ(M.GetNCols(), static_cast<int>(Expected[0].size()));
  for (std::size_t i = 0; i < Expected.size(); ++i)
    for (std::size_t j = 0; j < Expected[i].size(); ++j)
      EXPECT_NEAR(M.Get(static_cast<int>(i + 1), static_cast<int>(j + 1)), Expected[i][j], Tol)
          << M.GetName() << " (" << i + 1 << ", " << j + 1 << ")";
}

// Collects the notices that the operations would show to the user, so that tests can compare their
// texts.
class MatrixOps : public ::testing::Test {
protected:
  // Must be declared before Scope: members are built in this order and destroyed in reverse, so
  // the notifier outlives the scope that refers to it.
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
  std::vector<std::string> Said() const {
    std::vector<std::string> T;
    for (const auto& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
};

using MatOpsTexts = std::vector<std::string>;

}  // namespace

TEST_F(MatrixOps, SweepByStepListsEachSnapshot) {
  auto A = MatOpsTestMatrix({{4, 2}, {2, 3}}, {"a", "b"});
  TqxOpResults R = SweepOperation(*A, "1-2", 1E-9, true, "");
  // One snapshot per pivot. The second pivot is the 2 left by the first step: 1/2 = 0.5, the
  // off-diagonal cells become -0.5/2 = -0.25, and the first cell becomes 0.25 - 0.5*(-0.5)/2 =
  // 0.375.
  ASSERT_EQ(R.size(), 2u);
  // By hand: pivot 4 -> 1/4, row 2/4, column -2/4, 3 - 2*2/4.
  ExpectMatrix(MatOf(R[0]), {{0.25, 0.5}, {-0.5, 2}});
  EXPECT_EQ(MatOf(R[0]).GetName(), "S1");
  // The label names the column that was swept, taken from the column names of the matrix.
  EXPECT_EQ(MatOf(R[0]).GetMLab(), "Operação Sweep(S, a)");
  // R: solve(matrix(c(4,2,2,3),2)) = [[0.375,-0.25],[-0.25,0.5]], the sweep of both pivots.
  ExpectMatrix(MatOf(R[1]), {{0.375, -0.25}, {-0.25, 0.5}});
  EXPECT_EQ(MatOf(R[1]).GetName(), "S2");
  EXPECT_EQ(MatOf(R[1]).GetMLab(), "Operação Sweep(S, b)");
  for (const auto& Item : R) EXPECT_EQ(Item.List, TqxListMode::Always);
  // The operand itself is untouched.
  ExpectMatrix(*A, {{4, 2}, {2, 3}});
}

TEST_F(MatrixOps, SweepWithoutStepsListsTheFinalMatrix) {
  auto A = MatOpsTestMatrix({{4, 2}, {2, 3}}, {"a", "b"});
  TqxOpResults R = SweepOperation(*A, "1-2", 1E-9, false, "");
  // With the step flag off, the same two pivots give one result, named S without a number and
  // equal to the last snapshot of the previous test.
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(MatOf(R[0]).GetName(), "S");
  EXPECT_EQ(MatOf(R[0]).GetMLab(), "Matriz operada pelo Sweep");
  ExpectMatrix(MatOf(R[0]), {{0.375, -0.25}, {-0.25, 0.5}});   // R: solve()
}

TEST_F(MatrixOps, SweepOutsideTheColumnsIsToldOnceAndSkipped) {
  auto A = MatOpsTestMatrix({{1, 2, 3}, {2, 5, 6}, {3, 6, 9}});
  TqxOpResults R = SweepOperation(*A, "5", 1E-9, false, "");
  // The matrix has three columns, so index 5 matches none. It is reported and skipped, and the
  // operation still returns its matrix, here unchanged.
  EXPECT_EQ(Said(), MatOpsTexts{"Índice de coluna fora da amplitude"});
  ASSERT_EQ(R.size(), 1u);
  ExpectMatrix(MatOf(R[0]), {{1, 2, 3}, {2, 5, 6}, {3, 6, 9}});
}

TEST_F(MatrixOps, ElementaryMatrices) {
  // The fields used here are the type (1 exchange, 2 scaling, 3 adding a multiple), the two
  // indices and, last, the factor, which an exchange does not need.
  TqxElementaryOp Exchange{1, true, 1, 2, 0};
  TqxOpResults R = ElementaryMatrix(3, Exchange, "");
  ASSERT_EQ(R.size(), 1u);
  const TqxMatrix& E = MatOf(R[0]);
  ExpectMatrix(E, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});   // by hand
  // An empty name argument is replaced by "NoName".
  EXPECT_EQ(E.GetName(), "NoName");
  EXPECT_EQ(E.GetMLab(), "Matriz Elementar: Tipo I");
  EXPECT_EQ(E.GetPrecision(), 5);
  EXPECT_EQ(E.GetColWidth(), 8);
  EXPECT_EQ(R[0].List, TqxListMode::WhenAsked);

  TqxElementaryOp Add{3, true, 1, 2, 2};
  // Assigning R destroys the matrix that E refers to, so E must not be read from here on.
  R = ElementaryMatrix(3, Add, "E3");
  ExpectMatrix(MatOf(R[0]), {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}});   // row 1 + 2 x row 2 of I
  EXPECT_EQ(MatOf(R[0]).GetMLab(), "Matriz Elementar: Tipo III");
  // Scales index 2 by 7. Only one index is needed, so the second is left at 0.
  TqxElementaryOp Scale{2, false, 2, 0, 7};
  R = ElementaryMatrix(2, Scale, "");
  ExpectMatrix(MatOf(R[0]), {{1, 0}, {0, 7}});
  EXPECT_EQ(MatOf(R[0]).GetMLab(), "Matriz Elementar: Tipo II");
}

TEST_F(MatrixOps, ElementaryOperationsAccumulateOnTheWorkingCopy) {
  auto A = MatOpsTestMatrix({{1, 2}, {3, 4}});
  // Empty at first. The first step fills it from the selected matrix, and later steps go on from
  // its current contents.
  std::unique_ptr<TqxMatrix> Work;
  TqxElementaryOp Exchange{1, true, 1, 2, 0};
  TqxOpResults First = ElementaryOperationStep(Work, *A, Exchange, "");
  ExpectMatrix(*Work, {{3, 4}, {1, 2}});
  EXPECT_EQ(Work->GetName(), "NoName");
  // Another selection does not restart the working copy.
  auto B = MatOpsTestMatrix({{9, 9}, {9, 9}});
  // B is ignored because Work already exists. Exchanging rows 1 and 2 a second time brings back
  // the values of A, where a restart from B would show nines.
  TqxOpResults Second = ElementaryOperationStep(Work, *B, Exchange, "W");
  ExpectMatrix(*Work, {{1, 2}, {3, 4}});
  EXPECT_EQ(Work->GetName(), "W");
  ExpectMatrix(MatOf(First[0]), {{3, 4}, {1, 2}});   // the first snapshot kept its values
  // Each step returns its own copy of the working matrix; otherwise the first result would have
  // changed along with the second.
  ExpectMatrix(MatOf(Second[0]), {{1, 2}, {3, 4}});
  ExpectMatrix(*A, {{1, 2}, {3, 4}});
}

TEST_F(MatrixOps, SubMatrices) {
  auto A = MatOpsTestMatrix({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  // An empty index field selects everything, so all four columns are kept.
  TqxOpResults R = SubMatrixOperation(*A, "1 3", "", "");
  ASSERT_EQ(R.size(), 1u);
  ExpectMatrix(MatOf(R[0]), {{1, 2, 3, 4}, {9, 10, 11, 12}});
  EXPECT_EQ(MatOf(R[0]).GetName(), "NoName");
  EXPECT_EQ(R[0].List, TqxListMode::Always);
  // The range gives rows 3, 2, 1 in that order, and column 2 holds 10, 6, 2 there.
  R = SubMatrixOperation(*A, "3-1", "2", "Res");   // ranges may count down
  ExpectMatrix(MatOf(R[0]), {{10}, {6}, {2}});

  struct Case {
    const char* Rows;
    const char* Cols;
    const char* Message;
  };
  // The fields accept blanks and "-", while ";" and "," are refused with the name of the field. An
  // index beyond the 3 rows or 4 columns has one message for both directions.
  const Case Cases[] = {
      {"1;3", "", "Caractere inválido <;> no campo 'Indices das Linhas'."},
      {"1", "2,3", "Caractere inválido <,> no campo 'Indices das Colunas'"},
      {"4", "", "Índice de linha ou de coluna fora da amplitude."},
      {"1", "5", "Índice de linha ou de coluna fora da amplitude."},
  };
  for (const Case& C : Cases) {
    // Notices accumulate over the test, so they are cleared for each case to keep the comparison
    // to a single text.
    Notices.Clear();
    EXPECT_TRUE(SubMatrixOperation(*A, C.Rows, C.Cols, "").empty()) << C.Rows;
    EXPECT_EQ(Said(), MatOpsTexts{C.Message}) << C.Rows << " / " << C.Cols;
  }
  // A range longer than the rows or columns it picks from is refused with the range, before its
  // indices are made (eleven characters would otherwise ask for 10^8 of them).
  const Case Ranges[] = {
      {"1-100000000", "", "Intervalo de índices maior que o número de elementos indexados (3): 1-100000000"},
      {"", "4-0", "Intervalo de índices maior que o número de elementos indexados (4): 4-0"},
  };
  // These cases fail with an exception where the earlier ones gave a notice. The range "4-0"
  // counts down over five indices (4, 3, 2, 1, 0), one more than the four columns.
  for (const Case& C : Ranges) {
    try {
      SubMatrixOperation(*A, C.Rows, C.Cols, "");
      // Without this line a call that does not throw would let the loop pass unnoticed.
      ADD_FAILURE() << "no error for " << C.Rows << " / " << C.Cols;
    } catch (const ERangeError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST_F(MatrixOps, SingularValueDecomposition) {
  auto A = MatOpsTestMatrix({{3, 0}, {4, 5}});
  // The three empty names are replaced by the defaults U, V and D, and the results come in that
  // order.
  TqxOpResults R = SVDOperation(*A, "", "", "");
  ASSERT_EQ(R.size(), 3u);
  const TqxMatrix& U = MatOf(R[0]);
  const TqxMatrix& V = MatOf(R[1]);
  const TqxMatrix& D = MatOf(R[2]);
  EXPECT_EQ(D.GetKind(), mkDiagonal);
  // A'A is {{25, 20}, {20, 25}} with eigenvalues 45 and 5, and the singular values are their
  // square roots, largest first.
  EXPECT_NEAR(D.Get(1, 1), 6.708203932499369, 1E-13);   // R: svd(); sqrt(45)
  EXPECT_NEAR(D.Get(2, 2), 2.23606797749979, 1E-13);    // R: svd(); sqrt(5)
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      // Rebuilds A(i, j) from U D V'. The signs of singular vectors are not unique, so the product
      // is compared instead of U and V themselves. V is read as (j, k) because it enters
      // transposed.
      double S = 0;
      for (int k = 1; k <= 2; ++k) S += U.Get(i, k) * D.Get(k, k) * V.Get(j, k);
      EXPECT_NEAR(S, A->Get(i, j), 1E-13);
    }
  EXPECT_EQ(U.GetName(), "U");
  EXPECT_EQ(V.GetName(), "V");
  EXPECT_EQ(D.GetName(), "D");
  EXPECT_EQ(U.GetMLab(), "Fator U da decomposição A=UDV'");
  EXPECT_EQ(V.GetMLab(), "Fator V da decomposição A=UDV'");
  EXPECT_EQ(D.GetMLab(), "Fator D (valores singulares) da decomposição A=UDV'");
  EXPECT_EQ(U.GetPrecision(), 8);
  EXPECT_EQ(V.GetPrecision(), 8);
}

TEST_F(MatrixOps, LeastSquares) {
  auto A = MatOpsTestMatrix({{1, 1}, {1, 2}, {1, 3}});
  auto B = MatOpsTestMatrix({{1}, {2}, {2}});
  TqxOpResults R = LeastSquaresOperation(*A, *B, "");
  ASSERT_EQ(R.size(), 2u);
  // The first result is the factor U; the solution comes second.
  EXPECT_EQ(MatOf(R[0]).GetName(), "U");
  const TqxMatrix& X = MatOf(R[1]);
  // Intercept and slope of the line through (1, 1), (2, 2), (3, 2): the slope is 1 / 2 = 0.5, and
  // the intercept is 5/3 - 0.5 * 2 = 2/3.
  ExpectMatrix(X, {{0.6666666666666666}, {0.5}});   // R: qr.solve(cbind(1, 1:3), c(1, 2, 2))
  EXPECT_EQ(X.GetMLab(), "Solução De Mínimos Quadrados");
  EXPECT_EQ(X.GetName(), "NoName");
  // The right-hand side is not overwritten by the solution.
  ExpectMatrix(*B, {{1}, {2}, {2}});
}

TEST_F(MatrixOps, PearceCondition) {
  auto A = MatOpsTestMatrix({{1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, {"A", "B", "C"});
  // Filled by the call, together with the two results.
  TqxPearceFlags Flags;
  TqxOpResults R = PearceOperation(*A, "", Flags);
  ASSERT_EQ(R.size(), 2u);
  const TqxMatrix& C = MatOf(R[0]);
  const TqxMatrix& L = MatOf(R[1]);
  EXPECT_EQ(C.GetName(), "Pearce_Col");
  EXPECT_EQ(L.GetName(), "Pearce_Lin");
  EXPECT_EQ(C.GetMLab(), "Condição de Pearce para Colunas");
  EXPECT_EQ(L.GetMLab(), "Condição de Pearce para Linhas");
  // Each column has two ones, and any two columns share one row, so each ratio is 1 / 2.
  ExpectMatrix(C, {{0.5, 0.5, 0.5}});   // by hand: one shared row per pair, sums 2
  ExpectMatrix(L, {{0.5, 0.5, 0.5}});
  // One value per pair of columns, in the order A.B, A.C, B.C; the column name joins the two names
  // with a dot.
  EXPECT_EQ(C.GetColName(1), "A.B");
  EXPECT_EQ(C.GetColName(2), "A.C");
  EXPECT_EQ(C.GetColName(3), "B.C");
  for (const TqxMatrix* M : {&C, &L}) {
    EXPECT_EQ(M->GetPrecision(), 6);
    EXPECT_EQ(M->GetColWidth(), 9);
  }
  // The ratios are all equal, which makes both directions balanced. They are not zero, so the
  // design is not orthogonal.
  EXPECT_TRUE(Flags.ColsBalanced);
  EXPECT_TRUE(Flags.RowsBalanced);
  EXPECT_FALSE(Flags.Orthogonal);
  R = PearceOperation(*A, "X", Flags);
  // A given name replaces the "Pearce" prefix and keeps the suffixes _Col and _Lin.
  EXPECT_EQ(MatOf(R[0]).GetName(), "X_Col");
  EXPECT_EQ(MatOf(R[1]).GetName(), "X_Lin");
}

TEST_F(MatrixOps, Copies) {
  auto A = MatOpsTestMatrix({{1, 2}, {3, 4}}, {"p", "q"});
  // Kinds 5 and 4 need a source that already is Toeplitz or Vandermonde. A general matrix gives an
  // empty result and a notice, not an exception.
  EXPECT_TRUE(CopyMatrixOperation(*A, 5, "").empty());
  EXPECT_TRUE(CopyMatrixOperation(*A, 4, "").empty());
  EXPECT_EQ(Said(), (MatOpsTexts{"Matriz de Origem deve ser do tipo Toeplitz", "Matriz de Origem deve ser do tipo Vandermonde"}));
  // Kind 6 turns the matrix into a data set.
  TqxOpResults R = CopyMatrixOperation(*A, 6, "DS");
  ASSERT_EQ(R.size(), 1u);
  EXPECT_NE(dynamic_cast<const TqxDataSet*>(&MatOf(R[0])), nullptr);
  EXPECT_EQ(MatOf(R[0]).GetName(), "DS");
  EXPECT_EQ(R[0].List, TqxListMode::Always);
  // Kind 1 accepts a source that is not symmetric (2 against 3). Only the kind and name of the
  // result are checked.
  R = CopyMatrixOperation(*A, 1, "");
  EXPECT_EQ(MatOf(R[0]).GetKind(), mkSymmetric);
  EXPECT_EQ(MatOf(R[0]).GetName(), "NoName");

  auto M = MatOpsTestMatrix({{1, 5}, {MissValue, 6}, {3, 7}});
  // The missing value in row 2 is left out instead of being copied, so three rows give a vector of
  // length 2 and the value 3 moves up to position 2.
  R = ColumnToVectorOperation(*M, 1, "");
  const TqxDFVec& V = VecOf(R[0]);
  EXPECT_EQ(V.Name, "V");
  ASSERT_EQ(V.GetLen(), 2);
  EXPECT_EQ(V.Get(1), 1);
  EXPECT_EQ(V.Get(2), 3);

  auto Vec = MatOpsTestVector({2, 3, 4}, "w");
  R = VectorToDiagonalOperation(*Vec, "");
  ExpectMatrix(MatOf(R[0]), {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}});
  EXPECT_EQ(MatOf(R[0]).GetName(), "D");
  EXPECT_EQ(MatOf(R[0]).GetKind(), mkDiagonal);
  R = CopyVectorOperation(*Vec, "");
  EXPECT_EQ(VecOf(R[0]).Name, "V");
  EXPECT_EQ(VecOf(R[0]).Get(3), 4);
  // The copy was renamed to V, and the source vector must keep its own name.
  EXPECT_EQ(Vec->Name, "w");
}

TEST_F(MatrixOps, SortByKeyColumns) {
  auto A = MatOpsTestMatrix({{1, 2}, {2, 2}, {1, 3}}, {"A", "B"});
  // The keys are applied in list order, with (D) for descending and (A) for ascending. B puts the
  // row with 3 first, and A then orders the two rows tied at B = 2.
  TqxOpResults R = SortOperation(*A, {"B (D)", "A (A)"}, "");
  ExpectMatrix(MatOf(R[0]), {{1, 3}, {1, 2}, {2, 2}});   // by hand
  EXPECT_EQ(MatOf(R[0]).GetName(), "M_Ord");
  EXPECT_EQ(MatOf(R[0]).GetMLab(), "Matriz Ordenada");
  EXPECT_EQ(SortKeyText("B", false), "B (D)");
  // Replaces the direction mark of an existing key and keeps the column name.
  EXPECT_EQ(SortKeyWithDirection("B (A)", false), "B (D)");
  EXPECT_EQ(SortKeyWithDirection("B (D)", true), "B (A)");
}

TEST_F(MatrixOps, Correlations) {
  auto A = MatOpsTestMatrix({{1, 2, 1}, {2, 4, 2}, {3, 5, 1}, {4, 4, 2}, {5, 5, 1}}, {"x", "y", "w"});
  TqxOpResults R = CorrelationOperation(*A, {"x", "y"}, "", "");
  ASSERT_EQ(R.size(), 1u);
  // With means 3 and 4 the sums are Sxy = 6, Sxx = 10 and Syy = 6, so r = 6 / sqrt(60) = 0.7746.
  // The mirrored cell must hold the same value.
  EXPECT_NEAR(MatOf(R[0]).Get(2, 1), 0.7745966692414834, 1E-13);   // R: cor(x, y)
  EXPECT_NEAR(MatOf(R[0]).Get(1, 2), 0.7745966692414834, 1E-13);
  EXPECT_EQ(MatOf(R[0]).GetName(), "MCor");
  EXPECT_EQ(MatOf(R[0]).GetMLab(), "Matriz de correlações");
  EXPECT_EQ(MatOf(R[0]).GetPrecision(), 5);
  R = CorrelationOperation(*A, {"x", "y"}, "w", "C");
  // The weights 1, 2, 1, 2, 1 leave the means at 3 and 4, but Sxx grows to 12, so r = 6 / sqrt(72)
  // = 0.7071.
  EXPECT_NEAR(MatOf(R[0]).Get(2, 1), 0.7071067811865475, 1E-13);   // R: cor(rep(x, w), rep(y, w))

  struct Case {
    std::vector<std::string> Cols;
    const char* Weight;
    const char* Message;
  };
  // In the second case "W" must be recognised as the selected column "w", so the names are
  // compared without regard to case.
  const Case Cases[] = {
      {{"x"}, "", "Devem ser selecionadas pelo menos duas colunas"},
      {{"x", "w"}, "W", "Peso não pode estar entre as colunas selecionadas"},
      {{"x", "y"}, "z", "Peso deve ser uma das colunas da matriz"},
  };
  for (const Case& C : Cases) {
    Notices.Clear();
    EXPECT_TRUE(CorrelationOperation(*A, C.Cols, C.Weight, "").empty());
    EXPECT_EQ(Said(), MatOpsTexts{C.Message});
  }
}

TEST_F(MatrixOps, EigenOfASymmetricMatrix) {
  auto A = MatOpsTestMatrix({{2, 1}, {1, 2}});
  TqxOpResults R = EigenOperation(*A, "", "");
  // The eigenvectors come first, then the diagonal matrix of eigenvalues, largest first.
  ASSERT_EQ(R.size(), 2u);
  const TqxMatrix& V = MatOf(R[0]);
  const TqxMatrix& D = MatOf(R[1]);
  EXPECT_NEAR(D.Get(1, 1), 3, 1E-13);   // R: eigen()
  EXPECT_NEAR(D.Get(2, 2), 1, 1E-13);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      // Checks A v = lambda v for each column of V. This holds whichever sign the eigenvector was
      // given, so the vectors need no fixed expected values.
      double AV = 0;
      for (int k = 1; k <= 2; ++k) AV += A->Get(i, k) * V.Get(k, j);
      EXPECT_NEAR(AV, V.Get(i, j) * D.Get(j, j), 1E-12);
    }
  EXPECT_EQ(V.GetName(), "V");
  EXPECT_EQ(V.GetMLab(), "Matriz dos Autovetores");
  EXPECT_EQ(D.GetName(), "D");
  EXPECT_EQ(D.GetMLab(), "Matriz dos Autovalores");
}

TEST_F(MatrixOps, EigenRefusesANonSymmetricMatrix) {
  // The first matrix is square but not symmetric. The second is 2 x 3 with a symmetric leading 2 x
  // 2 block, so its shape alone must lead to the refusal.
  for (const auto& Rows : {std::vector<std::vector<double>>{{1, 2}, {0, 1}},
                           std::vector<std::vector<double>>{{1, 2, 3}, {2, 1, 3}}}) {
    Notices.Clear();
    auto A = MatOpsTestMatrix(Rows);
    EXPECT_TRUE(EigenOperation(*A, "", "").empty());
    EXPECT_EQ(Said(), MatOpsTexts{"A matriz deve ser simétrica"});
  }
}

TEST_F(MatrixOps, GramSchmidt) {
  TqxTabVar Table;
  // The operation finds its matrices by name in the table, which takes over their ownership.
  Table.AddMatrix("A", MatOpsTestMatrix({{3, 1}, {4, 2}, {0, 2}}));
  auto Diag = MakeDiagonal(MatOpsTestVector({1, 2, 3}));
  Table.AddMatrix("Dg", std::move(Diag));
  // The empty third argument means that no weight matrix is used.
  TqxOpResults R = GramSchmidtOperation(Table, "A", "", "", "");
  ASSERT_EQ(R.size(), 2u);
  const TqxMatrix& Q = MatOf(R[0]);
  const TqxMatrix& Rt = MatOf(R[1]);
  EXPECT_EQ(Q.GetName(), "Q");
  EXPECT_EQ(Rt.GetName(), "R");
  EXPECT_EQ(Q.GetMLab(), "Matriz Q (ortogonal) da decomposição A=QR");
  EXPECT_EQ(Rt.GetMLab(), "Fator Triangular R da decomposição A=QR");
  // By hand: q1 = a1 / 5; r12 = q1'a2 = 2.2; a2 - 2.2 q1 = (-0.32, 0.24, 2), norm sqrt(4.16).
  EXPECT_NEAR(Q.Get(1, 1), 0.6, 1E-13);
  EXPECT_NEAR(Q.Get(2, 1), 0.8, 1E-13);
  EXPECT_NEAR(Q.Get(3, 1), 0, 1E-13);
  for (int a = 1; a <= 2; ++a)
    for (int b = 1; b <= 2; ++b) {
      // Inner product of columns a and b of Q, which must be 1 for a column with itself and 0 for
      // two different ones.
      double S = 0;
      for (int i = 1; i <= 3; ++i) S += Q.Get(i, a) * Q.Get(i, b);
      EXPECT_NEAR(S, a == b ? 1 : 0, 1E-13);
    }
  // The sign of a row of R depends on the convention of the factorisation, so absolute values are
  // compared.
  EXPECT_NEAR(std::fabs(Rt.Get(1, 1)), 5, 1E-13);
  // Adding both off-diagonal cells gives the single nonzero one whichever triangle holds it.
  EXPECT_NEAR(std::fabs(Rt.Get(2, 1) + Rt.Get(1, 2)), 2.2, 1E-13);   // R' held in the triangle
  EXPECT_NEAR(std::fabs(Rt.Get(2, 2)), 2.039607805437114, 1E-13);     // R: sqrt(4.16)

  struct Case {
    const char* A;
    const char* D;
    const char* Message;
  };
  // "a" is recognised as the matrix A, so names are compared without regard to case. "Dg" is in
  // the table but is diagonal, and only a general matrix can be factored.
  const Case Cases[] = {
      {"", "", "Matriz A deve ser indicada"},
      {"A", "a", "Peso não pode ser igual a A"},
      {"A", "Nada", "Peso deve ser uma matriz diagonal da lista de matrizes"},
      {"Dg", "", "Matriz para fatoração deve ser geral"},
  };
  for (const Case& C : Cases) {
    Notices.Clear();
    EXPECT_TRUE(GramSchmidtOperation(Table, C.A, C.D, "", "").empty());
    EXPECT_EQ(Said(), MatOpsTexts{C.Message});
  }
}

TEST_F(MatrixOps, OrthogonalPolynomials) {
  TqxTabVar Table;
  Table.AddVector("x", MatOpsTestVector({1, 2, 3, 4, 5}));
  // With the degree argument 0, five points give polynomials of degree 1 to 4, one column each.
  TqxOpResults R = OrthoPolyOperation(Table, "x", "", 0, "");
  ASSERT_EQ(R.size(), 1u);
  const TqxMatrix& P = MatOf(R[0]);
  EXPECT_EQ(P.GetName(), "P");
  EXPECT_EQ(P.GetPrecision(), 5);
  EXPECT_EQ(R[0].List, TqxListMode::Always);
  // R: contr.poly(5)
  const std::vector<std::vector<double>> Expected = {
      {-0.6324555320336759, 0.5345224838248488, -0.3162277660168378, 0.11952286093343928},
      {-0.3162277660168378, -0.2672612419124244, 0.6324555320336758, -0.47809144373375756},
      {0, -0.5345224838248487, 0, 0.71713716560063634},
      {0.3162277660168378, -0.2672612419124244, -0.632455532033676, -0.47809144373375728},
      {0.6324555320336759, 0.5345224838248488, 0.3162277660168378, 0.11952286093343928}};
  ExpectMatrix(P, Expected, 1E-12);
  EXPECT_EQ(P.GetColName(1), "Pol_1");

  Notices.Clear();
  // Both refusals are collected after a single Clear, so the expected texts follow the order of
  // these two calls.
  EXPECT_TRUE(OrthoPolyOperation(Table, "", "", 0, "").empty());
  EXPECT_TRUE(OrthoPolyOperation(Table, "x", "nada", 0, "").empty());
  EXPECT_EQ(Said(), (MatOpsTexts{"Campo <Seleção> obrigatório.", "Peso deve ser um vetor da lista"}));
}

TEST_F(MatrixOps, CalculatorAssignmentAndFreeNames) {
  std::string Name, Expr;
  // The text is split at ":=" and the blanks and the tab are removed, inside the expression too.
  SplitAssignment(" C :=\tINV(A) * B", Name, Expr);
  EXPECT_EQ(Name, "C");
  EXPECT_EQ(Expr, "INV(A)*B");
  try {
    // Without ":=" there is no result name, so the call throws instead of returning an empty one.
    SplitAssignment("A*B", Name, Expr);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Especifique uma expressão do tipo  #13 Nome_Res := Expressão ==> Ex: C := A*B ");
  }
  TqxTabVar Table;
  Table.AddNumeric("C", 1);
  std::string N = "C";
  // The name is changed in place and true reports the change: C is taken in the table, so it
  // becomes C1.
  EXPECT_TRUE(MakeFreeResultName(N, Table, {}));
  EXPECT_EQ(N, "C1");
  N = "X";
  // X is free, so false is returned.
  EXPECT_FALSE(MakeFreeResultName(N, Table, {}));
  N = "X";
  // The names in the list count as taken too: X and X1 are both in use, which makes X2 the first
  // free one.
  MakeFreeResultName(N, Table, {"X", "X1"});
  EXPECT_EQ(N, "X2");

  // These totals must be updated whenever an operator or a function is added to the calculator or
  // removed from it.
  EXPECT_EQ(CalculatorOperators().size(), 23u);
  EXPECT_EQ(CalculatorFunctions().size(), 64u);
  // Only the symbol is inserted; the blanks around it and the description are dropped.
  EXPECT_EQ(OperatorInsertText(" ## Potência por elemento"), "##");
  EXPECT_EQ(OperatorInsertText(" -  Subtração"), "-");
  EXPECT_EQ(CalculatorNumberText(6), "6");
  // The short decimal form is expected, not the long expansion of the nearest binary value.
  EXPECT_EQ(CalculatorNumberText(0.1), "0.1");
}
