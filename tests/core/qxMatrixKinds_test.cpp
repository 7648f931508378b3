// Products across every pair of kinds: each kind's own loops (skipping the zeros it cannot hold)
// against the general product of general copies, and the kind of each result.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "../fixtures/SavedBytes.h"
#include "qxDiagonal.h"
#include "qxGeneratedMatrix.h"
#include "qxKindsTestSupport.h"
#include "qxSymmetric.h"
#include "qxToeplitz.h"
#include "qxTriangular.h"
#include "qxVandermonde.h"

namespace {

// Order-4 samples with small integer elements, so every product is exact in Double.
std::unique_ptr<TqxMatrix> Sample(int Kind) {
  // The symmetric, diagonal and triangular samples list just the rows of the lower triangle. Kinds
  // not named in a case fall to the Toeplitz sample, so a new kind needs its own case before the
  // loops below may reach it.
  switch (Kind) {
    case mkGeneral: return General({{1, 2, 0, -1}, {3, 1, 4, 2}, {0, -2, 5, 1}, {2, 1, 1, 3}});
    case mkSymmetric: return Square<TqxSymmetric>({{4}, {1, 5}, {2, 0, 6}, {-1, 3, 1, 7}});
    case mkDiagonal: return Square<TqxDiagonal>({{2}, {0, -3}, {0, 0, 4}, {0, 0, 0, 5}});
    case mkTriangular: return Square<TqxTriangular>({{2}, {1, 3}, {0, -1, 4}, {2, 1, 1, 5}});
    case mkVandermonde: {
      auto V = std::make_unique<TqxVandermonde>(4);
      const double x[] = {1, 2, -1, 3};
      // Setting column 2 is enough, because the other columns of a Vandermonde matrix are powers
      // of these values.
      for (int i = 1; i <= 4; ++i) V->Set(i, 2, x[i - 1]);
      return V;
    }
    default: {
      auto T = std::make_unique<TqxToeplitz>(4);
      const double v[] = {1, 2, 0, 3, -1, 2, 1};  // v(N - j + i) at (i, j)
      // Row 1 read from right to left takes v[0] to v[3], and column 1 from row 2 down takes v[4]
      // to v[6]. The 2 * 4 - 1 = 7 generating values are thus each set once, with 3 on the
      // diagonal.
      for (int j = 4; j >= 1; --j) T->Set(1, j, v[4 - j]);
      for (int i = 2; i <= 4; ++i) T->Set(i, 1, v[4 + i - 2]);
      return T;
    }
  }
}

using MatrixOp = std::function<std::unique_ptr<TqxMatrix>(const TqxMatrix&, const TqxMatrix&, std::int16_t&)>;

// Pairs a product with the rule for the kind of its result, so one loop can check values and kind
// for several products.
struct ProductCase {
  const char* Name;
  MatrixOp Op;
  // Kind of the result for A's kind and B's kind, as the kinds' tables give it.
  int (*ResultKind)(int KA, int KB);
};

// The lambdas give the member functions one common signature. A product added here is picked up by
// the pair test, the data set test and the mismatch test alike.
const ProductCase ProductCases[] = {
    {"Mult", [](const TqxMatrix& A, const TqxMatrix& B, std::int16_t& E) { return A.Mult(B, E); }, MultKind},
    {"TranspMul1", [](const TqxMatrix& A, const TqxMatrix& B, std::int16_t& E) { return A.TranspMul1(B, E); },
     TranspMul1Kind},
    {"ProdAtB", [](const TqxMatrix& A, const TqxMatrix& B, std::int16_t& E) { return A.ProdAtB(B, E); }, ProdAtBKind},
    {"ProdBtAB", [](const TqxMatrix& A, const TqxMatrix& B, std::int16_t& E) { return A.ProdBtAB(B, E); },
     ThreeFactorKind},
    {"ProdBABt", [](const TqxMatrix& A, const TqxMatrix& B, std::int16_t& E) { return A.ProdBABt(B, E); },
     ThreeFactorKind},
};

class KindProducts : public KindsTest {};

TEST_F(KindProducts, EveryPairAgreesWithTheGeneralProductAndHasItsKind) {
  // Counting from mkGeneral to mkToeplitz relies on the kind constants being consecutive. Both
  // orders of a pair are run, since the operands play different parts.
  for (int KA = mkGeneral; KA <= mkToeplitz; ++KA)
    for (int KB = mkGeneral; KB <= mkToeplitz; ++KB) {
      const auto A = Sample(KA), B = Sample(KB);
      // Copying to the general kind drops the structure but keeps the elements, so the reference
      // result does not go through the loops under test.
      const auto GA = A->Copy(mkGeneral), GB = B->Copy(mkGeneral);
      for (const ProductCase& C : ProductCases) {
        SCOPED_TRACE(std::string(C.Name) + " A kind " + std::to_string(KA) + " B kind " + std::to_string(KB));
        std::int16_t Err = -1, GErr = -1;
        const auto R = C.Op(*A, *B, Err);
        const auto Expected = C.Op(*GA, *GB, GErr);  // the general kind's full sums
        ASSERT_EQ(Err, 0);
        // The result is dereferenced next, so a null must stop the test here and not crash it.
        ASSERT_NE(R, nullptr);
        EXPECT_TRUE(SameElements(*R, *Expected, 1E-14));
        EXPECT_EQ(R->GetKind(), C.ResultKind(KA, KB));
      }
      const auto x = Vec({1, -2, 3, 0.5});
      // Samples are square of order 4, so the same vector fits whichever side Pre selects.
      for (bool Pre : {true, false}) {
        std::int16_t Err = -1, GErr = -1;
        const auto v = A->VecMult(*x, Pre, Err), gv = GA->VecMult(*x, Pre, GErr);
        ASSERT_EQ(Err, 0);
        for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(v->Get(i), gv->Get(i)) << KA << " " << Pre << " " << i;
      }
      // Column j of B serves as the vector of the form, so the special kinds are also tested on
      // how they read a column of another kind.
      for (int j = 1; j <= 4; ++j) {
        std::int16_t Err = -1, GErr = -1;
        EXPECT_DOUBLE_EQ(A->ColQuadForm(*B, j, Err), GA->ColQuadForm(*GB, j, GErr)) << KA << " " << KB << " " << j;
        EXPECT_EQ(Err, 0);
      }
    }
}

TEST_F(KindProducts, QuadraticAndCrossProductsOfTheSpecialKinds) {
  const auto x = Vec({1, -2, 3, 0.5});
  for (int K : {mkDiagonal, mkTriangular}) {
    SCOPED_TRACE(K);
    const auto A = Sample(K);
    const auto G = A->Copy(mkGeneral);
    std::int16_t Err = -1, GErr = -1;
    EXPECT_DOUBLE_EQ(A->QuadForm(*x, Err), G->QuadForm(*x, GErr));
    EXPECT_EQ(Err, 0);
    const auto AAt = A->ProdAAt(), AtA = A->ProdAtA();
    EXPECT_TRUE(SameElements(*AAt, *G->ProdAAt(), 1E-14));
    EXPECT_TRUE(SameElements(*AtA, *G->ProdAtA(), 1E-14));
    // A diagonal matrix times its transpose stays diagonal. For the triangular sample, rows 1 and
    // 2 give 2 * 1 = 2 at both (1, 2) and (2, 1), so the result fills both triangles and is
    // symmetric.
    EXPECT_EQ(AAt->GetKind(), K == mkDiagonal ? mkDiagonal : mkSymmetric);
    EXPECT_EQ(AtA->GetKind(), K == mkDiagonal ? mkDiagonal : mkSymmetric);
  }
}

// A data set (kind 6) as the second operand computes as the general matrix it is (its cells are
// plain Doubles), with code 0, not as an empty or zero result.
TEST_F(KindProducts, DataSetOperandComputesAsGeneral) {
  const auto G = Sample(mkGeneral);
  // DS holds the same elements as G, so any difference in the results can come only from how its
  // kind is handled.
  DataSetLike DS(4, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) DS.Set(i, j, G->Get(i, j));
  for (int KA : {mkSymmetric, mkDiagonal, mkTriangular}) {
    const auto A = Sample(KA);
    for (const ProductCase& C : ProductCases) {
      SCOPED_TRACE(std::string(C.Name) + " A kind " + std::to_string(KA));
      std::int16_t Err = -1, GErr = -1;
      const auto R = C.Op(*A, DS, Err);
      // Here the reference keeps A in its special kind and changes just the second operand. Both
      // calls should do the same arithmetic, which is why the elements are compared with tolerance
      // 0.
      const auto Expected = C.Op(*A, *G, GErr);
      ASSERT_NE(R, nullptr);
      EXPECT_EQ(Err, 0);
      EXPECT_EQ(R->GetKind(), Expected->GetKind());
      EXPECT_TRUE(SameElements(*R, *Expected, 0));
    }
    std::int16_t Err = -1, GErr = -1;
    EXPECT_EQ(A->ColQuadForm(DS, 2, Err), A->ColQuadForm(*G, 2, GErr));
    EXPECT_EQ(Err, 0);
  }
}

TEST_F(KindProducts, DimensionMismatchGives501) {
  // Neither 3 rows nor 2 columns matches the order 4 of the samples. Each product therefore fails
  // whether it needs B's rows or B's columns to fit.
  const auto B = General({{1, 2}, {3, 4}, {5, 6}});
  const auto x = Vec({1, 2});
  for (int K : {mkSymmetric, mkDiagonal, mkTriangular}) {
    SCOPED_TRACE(K);
    const auto A = Sample(K);
    for (const ProductCase& C : ProductCases) {
      // Err starts at 0, the success code, so reading 501 afterwards proves that the failing call
      // set it.
      std::int16_t Err = 0;
      EXPECT_EQ(C.Op(*A, *B, Err), nullptr) << C.Name;
      EXPECT_EQ(Err, 501) << C.Name;
    }
    std::int16_t Err = 0;
    EXPECT_EQ(A->VecMult(*x, true, Err), nullptr);
    EXPECT_EQ(Err, 501);
    Err = 0;
    // A quadratic form returns a number and cannot signal failure with null, so it gives MissValue
    // together with the code.
    EXPECT_EQ(A->QuadForm(*x, Err), MissValue);
    EXPECT_EQ(Err, 501);
    Err = 0;
    EXPECT_EQ(A->ColQuadForm(*B, 1, Err), MissValue);
    EXPECT_EQ(Err, 501);
  }
}

// By hand: diag(2, 3)·[[1, 2], [3, 4]] = [[2, 4], [9, 12]]; the product of two lower triangular
// matrices [[1, 0], [2, 3]]·[[4, 0], [5, 6]] = [[4, 0], [23, 18]].
TEST_F(KindProducts, DiagonalScalesRowsAndTriangularsStayTriangular) {
  auto D = Square<TqxDiagonal>({{2}, {0, 3}});
  std::int16_t Err = -1;
  const auto R = D->Mult(*General({{1, 2}, {3, 4}}), Err);
  EXPECT_EQ(R->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*R, {{2, 4}, {9, 12}}));
  // Traced for row 2: 2 * 4 + 3 * 5 = 23 and 3 * 6 = 18. Element (1, 2) is zero in the product as
  // well, so the triangular kind can hold it.
  const auto T = Square<TqxTriangular>({{1}, {2, 3}})->Mult(*Square<TqxTriangular>({{4}, {5, 6}}), Err);
  EXPECT_EQ(T->GetKind(), mkTriangular);
  EXPECT_TRUE(ElementsNear(*T, {{4, 0}, {23, 18}}));
}

}  // namespace

// ---- Files ------------------------------------------------------------------------------------

namespace {

// Reads matrices back from bytes in memory, so the tests can compare or damage a saved form
// without touching the disk.
class KindFiles : public KindsTest {
protected:
  static std::unique_ptr<TqxMatrix> Load(const std::string& Data, std::int16_t& Err) {
    TqxStreamReader Reader(Data);
    return TqxMatrix::LoadFromStream(Reader, Err);
  }
};

TEST_F(KindFiles, EveryKindRoundTripsByteForByte) {
  for (int K = mkGeneral; K <= mkToeplitz; ++K) {
    SCOPED_TRACE(K);
    auto M = Sample(K);
    M->SetName("M" + std::to_string(K));
    // The label contains a character outside ASCII, so the round trip also covers text whose
    // encoding matters.
    M->SetMLab("Matriz de teste nº " + std::to_string(K));
    // The generating-vector kinds take their row names from one string split at the blanks, four
    // tokens for order 4. The diagonal matrix is given no row names here, and the row-name check
    // after loading skips it too.
    if (K == mkVandermonde || K == mkToeplitz)
      M->SetRowNamesFromTokens("a b c d", " ");
    else if (K != mkDiagonal)
      for (int i = 1; i <= 4; ++i) M->SetRowName(i, "r" + std::to_string(i));
    M->SetColName(2, "Peso");
    const std::string First = qxfix::SavedBytes(*M);
    std::int16_t Err = -1;
    const auto L = Load(First, Err);
    ASSERT_EQ(Err, 0);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->GetKind(), K);
    EXPECT_EQ(L->GetObjectClassName(), M->GetObjectClassName());
    EXPECT_TRUE(SameElements(*L, *M, 0));
    EXPECT_EQ(L->GetName(), M->GetName());
    EXPECT_EQ(L->GetMLab(), M->GetMLab());
    EXPECT_EQ(L->GetColName(2), "Peso");
    if (K != mkDiagonal) {
      EXPECT_EQ(L->GetRowName(3), M->GetRowName(3));
    }
    // Saving the loaded matrix again must give the same bytes. This catches stored state that was
    // lost or altered but that none of the getters above looks at.
    EXPECT_EQ(qxfix::SavedBytes(*L), First);
  }
}

// The generating-vector kinds without row names write an empty string list.
TEST_F(KindFiles, NoRowNamesWriteAnEmptyList) {
  for (int K : {mkVandermonde, mkToeplitz}) {
    auto M = Sample(K);
    const std::string First = qxfix::SavedBytes(*M);
    ASSERT_GE(First.size(), 2u);
    // The length 2 is passed explicitly because the second byte is zero and would otherwise end
    // the string early.
    EXPECT_EQ(First.substr(First.size() - 2), std::string("\x01\x00", 2));
    std::int16_t Err = -1;
    const auto L = Load(First, Err);
    ASSERT_NE(L, nullptr);
    EXPECT_FALSE(static_cast<const TqxGeneratedMatrix&>(*L).HasRowNames());
    // No names are stored, yet a name is still given, built from the row's position. HasRowNames
    // is thus the way to tell real names from default ones.
    EXPECT_EQ(L->GetRowName(2), "Lin2");
    EXPECT_EQ(qxfix::SavedBytes(*L), First);
  }
}

// Stored vectors are not trusted: a record of the wrong length, a missing or extra record or a
// row-name list of the wrong count is the read error 1501, with no object returned.
TEST_F(KindFiles, StorageOfTheWrongShapeIsAReadError) {
  // A valid header of order 3 of the kind, then the storage written by Body.
  const auto Damaged = [](TqxMatrix& M, const std::function<void(TqxStreamWriter&)>& Body) {
    // Signature and header come from a real matrix, so the storage written by Body is the one part
    // that can be wrong.
    std::string Out;
    TqxStreamWriter Writer(Out);
    M.WriteSignature(Writer);
    M.WriteHeader(Writer);
    Body(Writer);
    return Out;
  };
  const auto Records = [](std::initializer_list<int> Lengths) {
    // Copying an initializer_list does not copy its elements. The returned writer must therefore
    // run within the same full expression that built it, as it does in the calls below; keeping it
    // in a variable would leave it reading dead storage.
    return [Lengths](TqxStreamWriter& W) {
      W.WriteListBegin();
      // Only the length of a record matters to these tests, so the vectors are written without
      // setting their elements.
      for (int n : Lengths) TqxDFVec(n).SaveToStream(W);
      W.WriteListEnd();
    };
  };
  const auto Names = [](int Count) {
    return [Count](TqxStreamWriter& W) {
      W.WriteListBegin();
      for (int k = 1; k <= Count; ++k) W.WriteString("n" + std::to_string(k));
      W.WriteListEnd();
    };
  };
  const auto Then = [](std::function<void(TqxStreamWriter&)> A, std::function<void(TqxStreamWriter&)> B) {
    // Both writers act on the same stream, A first. The generating-vector kinds need this order,
    // with their record ahead of the list of row names.
    return [A, B](TqxStreamWriter& W) {
      A(W);
      B(W);
    };
  };
  TqxDiagonal D(3);
  TqxSymmetric S(3);
  TqxTriangular T(3);
  TqxVandermonde V(3);
  TqxToeplitz P(3);
  // Undamaged streams are loaded first, to show that the helpers write a form the loader accepts.
  // At order 3 the diagonal has one record of 3, the symmetric kind has rows of 1, 2 and 3, and
  // the Toeplitz kind has 2 * 3 - 1 = 5 values. The name list may hold 3 names or none.
  const std::string Good[] = {Damaged(D, Records({3})), Damaged(S, Records({1, 2, 3})),
                              Damaged(V, Then(Records({3}), Names(3))), Damaged(P, Then(Records({5}), Names(0)))};
  for (const std::string& Bytes : Good) {
    std::int16_t Err = -1;
    EXPECT_NE(Load(Bytes, Err), nullptr);
    EXPECT_EQ(Err, 0);
  }
  // Each entry breaks one rule: a record too long, one too many or none at all, a second row of 3
  // where 2 belong, a missing or a fourth triangular row, a Toeplitz vector of 3 where 5 are
  // needed, and name lists of 2 and 4 for order 3.
  const std::string Bad[] = {Damaged(D, Records({4})),
                             Damaged(D, Records({3, 3})),
                             Damaged(D, Records({})),
                             Damaged(S, Records({1, 3, 3})),
                             Damaged(T, Records({1, 2})),
                             Damaged(T, Records({1, 2, 3, 4})),
                             Damaged(P, Then(Records({3}), Names(0))),
                             Damaged(V, Then(Records({3}), Names(2))),
                             Damaged(V, Then(Records({3}), Names(4)))};
  for (std::size_t k = 0; k < std::size(Bad); ++k) {
    std::int16_t Err = 0;
    EXPECT_EQ(Load(Bad[k], Err), nullptr) << k;
    EXPECT_EQ(Err, 1501) << k;
  }
}

}  // namespace

// ---- Text files and headers -------------------------------------------------------------------

namespace {

class KindTexts : public KindsTest {};

// Splits text at line feeds and drops them. A line feed at the very end adds no empty line, so
// "a\nb\n" gives two lines.
std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Lines;
  std::size_t P = 0;
  while (P < Text.size()) {
    const std::size_t E = Text.find('\n', P);
    // Without a further line feed E is npos and the count becomes huge; substr cuts it to what is
    // left of the text.
    Lines.push_back(Text.substr(P, E - P));
    P = E == std::string::npos ? Text.size() : E + 1;
  }
  return Lines;
}

// Each kind writes its stored rows: the lower triangle row by row, or the one generating vector.
TEST_F(KindTexts, StoredRowsGoToTheTextFileAndComeBackWithTheirKind) {
  auto S = Square<TqxSymmetric>({{1}, {2, 3}, {4, 5, 6}});
  S->SetName("S");
  auto T = std::make_unique<TqxToeplitz>(3);
  T->SetName("T");
  // Row 1 of storage is the whole generating vector, so it takes 5 values for order 3, more than
  // the matrix has columns.
  for (int k = 1; k <= 5; ++k) T->GetRow(1)->Set(k, k);
  std::ostringstream Out;
  S->WriteText(Out, false, ';', '/');
  // The flag is true for the last matrix only, and the closing FIM line appears once, after it.
  // Passing true for S would put that line between the two matrices.
  T->WriteText(Out, true, ';', '/');
  const std::vector<std::string> Lines = LinesOf(Out.str());
  const std::vector<std::string> Expected = {"TIPO=SIMETRICA/", "NOMECOL= Col1 Col2 Col3/", "S=  1;", "  2  3;",
                                             "  4  5  6/", "TIPO=TOEPLITZ/", "NOMECOL= Col1 Col2 Col3/",
                                             "T=  1  2  3  4  5/", "FIM/"};
  EXPECT_EQ(Lines, Expected);

  std::istringstream In(Out.str());
  // Each call reads one matrix and leaves the stream at the start of the next, so the order of
  // these two lines must follow the order of writing. A third call finds only the closing line and
  // returns null.
  const auto S2 = ReadMatrixText(In, ';', '/');
  const auto T2 = ReadMatrixText(In, ';', '/');
  ASSERT_NE(S2, nullptr);
  ASSERT_NE(T2, nullptr);
  EXPECT_EQ(S2->GetKind(), mkSymmetric);
  EXPECT_EQ(S2->GetNRows(), 3);
  EXPECT_TRUE(SameElements(*S2, *S, 0));
  EXPECT_EQ(T2->GetKind(), mkToeplitz);
  // The order is worked back from the length of the vector: 5 = 2 * 3 - 1 gives 3.
  EXPECT_EQ(T2->GetNRows(), 3);
  EXPECT_EQ(T2->GetNCols(), 3);
  EXPECT_TRUE(SameElements(*T2, *T, 0));
  EXPECT_EQ(ReadMatrixText(In, ';', '/'), nullptr);
}

TEST_F(KindTexts, TextStorageThatDoesNotFitTheKindIsRefused) {
  // A Toeplitz vector needs an odd length; a diagonal matrix one row.
  for (const char* Text : {"TIPO=TOEPLITZ/T=1 2 3 4/", "TIPO=DIAGONAL/D=1 2;3 4/"}) {
    std::istringstream In(Text);
    // Four values fit no order, since 2N - 1 is odd. Text input reports this by an exception,
    // unlike the stream loader, which returns null with a code.
    EXPECT_THROW(ReadMatrixText(In, ';', '/'), Exception) << Text;
  }
}

TEST_F(KindTexts, HeaderKindLines) {
  // The entries are indexed by the kind constant itself, so their order must follow the constants,
  // with mkGeneral first at 0.
  const char* Lines[] = {"Tipo:    Geral", "Tipo:    Simétrica", "Tipo:    mtDiagonal", "Tipo:    mtTriangular",
                         "Tipo:    mtVandermonde", "Tipo:    mtToeplitz"};
  for (int K = mkGeneral; K <= mkToeplitz; ++K) {
    std::vector<std::string> Out;
    Sample(K)->PrintHeader(Out);
    // The size is asserted first because the lines below index into Out. Of the four header lines,
    // the kind and the row count are compared.
    ASSERT_EQ(Out.size(), 4u);
    EXPECT_EQ(Out[0], Lines[K]);
    EXPECT_EQ(Out[2], "Linhas:  4");
  }
}

}  // namespace
