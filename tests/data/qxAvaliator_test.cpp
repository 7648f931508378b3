// Expression language and evaluation: values, compile errors, evaluation errors and ownership,
// tables in use, and functions of x.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qxAvaliator.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxExprTestSupport.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"
#include "qxNotifier.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Results of the special kinds (A'A is symmetric, a Cholesky factor triangular) are made through
// the kind registry, which the application fills at start-up.
void RegisterKinds() {
  RegisterGeneralKind();
  RegisterSpecialMatrixKinds();
}

// Values are given row by row while Set counts from 1. With C = 2, element (2, 1) reads index (2 -
// 1) * 2 + 1 - 1 = 2, the third value. RowMajor must hold at least R * C values, because the index
// is not checked.
std::unique_ptr<TqxGeneral> MakeMatrix(int R, int C, const std::vector<double>& RowMajor) {
  auto M = std::make_unique<TqxGeneral>(R, C);
  for (int i = 1; i <= R; ++i)
    for (int j = 1; j <= C; ++j) M->Set(i, j, RowMajor[static_cast<std::size_t>((i - 1) * C + j - 1)]);
  return M;
}

// Walks row by row, the same order MakeMatrix takes, so a result can be compared directly with a
// list written in the source.
std::vector<double> Elements(const TqxMatrix& M) {
  std::vector<double> E;
  for (int i = 1; i <= M.GetNRows(); ++i)
    for (int j = 1; j <= M.GetNCols(); ++j) E.push_back(M.Get(i, j));
  return E;
}

// Vector positions also run from 1 to GetLen(), both included.
std::vector<double> Elements(const TqxVec& V) {
  std::vector<double> E;
  for (int i = 1; i <= V.GetLen(); ++i) E.push_back(V.Get(i));
  return E;
}

// Evaluator over a table holding V = (1, 2, 3) and M = [[4, 7], [2, 6]].
class EvalFixture : public ::testing::Test {
protected:
  // The kinds are registered before any expression runs, since products such as ATA(M) build their
  // result through the registry.
  void SetUp() override {
    RegisterKinds();
    Table().AddVector("V", TqxDFVec::CreateFromArray({1, 2, 3}));
    Table().AddMatrix("M", MakeMatrix(2, 2, {4, 7, 2, 6}));
  }
  TqxTabVar& Table() { return *Av.GetTabVar(); }
  // Compiles and evaluates in one step. The result comes back as a reference, not a copy, so
  // finish reading it before calling Eval again.
  TEvalResult& Eval(const std::string& Text) {
    Av.SetExpression(Text);
    return Av.Evaluate();
  }
  TAvaliator Av;
};

// One row of the value table. Tol is the absolute tolerance for each element, and 0 asks for the
// exact value. The columns of a matrix are not listed: they follow from the rows and the number of
// values, so 6 values in 2 rows mean 3 columns.
struct TValueCase {
  const char* Text;
  std::uint8_t Kind;
  int Rows;   // matrix rows (matrices only)
  std::vector<double> Values;   // number, vector elements or matrix elements row by row
  double Tol;
};

}  // namespace

TEST_F(EvalFixture, ValuesOfExpressions) {
  // An undefined numeric operation, such as 0 ** -1 or RAIZ(-1), is expected to give this value
  // with error code 0, not to fail.
  const double Miss = MissValue;
  // Some rows fix the binding order: "1 + 2 // 3" adds first and then joins, giving (3, 3). Others
  // tell similar operators apart: M ** 2 is the matrix product, with 4 * 4 + 7 * 2 = 30 as its
  // first element, whereas M # M multiplies element by element and starts with 16. M ** -1 takes
  // reciprocals of the elements; the inverse is INV(M). POSTO(M) ranks over the whole matrix, so
  // 4, 7, 2, 6 become 2, 4, 1, 3.
  const std::vector<TValueCase> Cases{
      {"2 ** -1", vtNumeric, 0, {0.5}, 0},
      {"2 ## 3 ## 2", vtNumeric, 0, {512}, 0},          // right-associative: 2^9
      {"-2 ## 2", vtNumeric, 0, {-4}, 0},               // the prefix takes the whole power
      {"0 ** -1", vtNumeric, 0, {Miss}, 0},
      {"1 < 2 & 3", vtNumeric, 0, {1}, 0},
      {"1 + 2 // 3", vtVector, 0, {3, 3}, 0},
      {"2 <> 5", vtNumeric, 0, {5}, 0},
      {"2 >< 5", vtNumeric, 0, {2}, 0},
      {"2 ^= 5", vtNumeric, 0, {1}, 0},
      {"^0", vtNumeric, 0, {1}, 0},
      {"^-^0", vtNumeric, 0, {0}, 0},                   // ^(-(^0)) = ^(-1)
      {"abs(-2)", vtNumeric, 0, {2}, 0},
      {"1.5 + .5", vtNumeric, 0, {6.5}, 0},             // ".5" reads as 5
      {"7 - 2 - 1", vtNumeric, 0, {4}, 0},              // left-associative
      {"2 + 3 * 4", vtNumeric, 0, {14}, 0},
      {"2 * 3 # 4", vtNumeric, 0, {24}, 0},
      {"V * V", vtNumeric, 0, {14}, 0},
      {"V // V", vtMatrix, 2, {1, 2, 3, 1, 2, 3}, 0},
      {"V || V", vtVector, 0, {1, 2, 3, 1, 2, 3}, 0},
      {"V ## 2", vtVector, 0, {1, 4, 9}, 0},
      {"10 - V", vtVector, 0, {9, 8, 7}, 0},
      {"V / 2", vtVector, 0, {0.5, 1, 1.5}, 0},
      {"0 // V", vtVector, 0, {0, 1, 2, 3}, 0},
      {"V || 4", vtVector, 0, {1, 2, 3, 4}, 0},
      {"V @ (1 // 10)", vtVector, 0, {1, 10, 2, 20, 3, 30}, 0},
      {"V > 1", vtVector, 0, {0, 1, 1}, 0},
      {"-V", vtVector, 0, {-1, -2, -3}, 0},
      {"TODOS(V - V)", vtNumeric, 0, {1}, 0},
      {"ALGUM(V - 2)", vtNumeric, 0, {1}, 0},
      {"TODOS(V)", vtNumeric, 0, {0}, 0},
      {"TODOS(V > 0)", vtNumeric, 0, {0}, 0},           // no element is 0
      {"M ** 2", vtMatrix, 2, {30, 70, 20, 50}, 0},
      {"M ** -1", vtMatrix, 2, {0.25, 1.0 / 7, 0.5, 1.0 / 6}, 1e-15},
      {"INV(M)", vtMatrix, 2, {0.6, -0.7, -0.2, 0.4}, 1e-12},   // R: solve(matrix(c(4,2,7,6),2))
      {"M * INV(M)", vtMatrix, 2, {1, 0, 0, 1}, 1e-12},
      {"M || 1", vtMatrix, 2, {4, 7, 1, 2, 6, 1}, 0},
      {"1 // M", vtMatrix, 3, {1, 1, 4, 7, 2, 6}, 0},
      {"M // 0", vtMatrix, 3, {4, 7, 2, 6, 0, 0}, 0},
      {"0 || M", vtMatrix, 2, {0, 4, 7, 0, 2, 6}, 0},
      {"SOMA(M)", vtNumeric, 0, {19}, 0},
      {"M + M", vtMatrix, 2, {8, 14, 4, 12}, 0},
      {"M - 1", vtMatrix, 2, {3, 6, 1, 5}, 0},
      {"1 - M", vtMatrix, 2, {-3, -6, -1, -5}, 0},
      {"-M", vtMatrix, 2, {-4, -7, -2, -6}, 0},
      {"^(M - 4)", vtMatrix, 2, {1, 0, 0, 0}, 0},
      {"M * M", vtMatrix, 2, {30, 70, 20, 50}, 0},
      {"M # M", vtMatrix, 2, {16, 49, 4, 36}, 0},
      {"M * (1 // 1)", vtVector, 0, {11, 8}, 0},       // A x
      {"(1 // 1) * M", vtVector, 0, {6, 13}, 0},       // x' A
      {"M @ (1 // 2)", vtMatrix, 2, {4, 7, 8, 14, 2, 6, 4, 12}, 0},
      {"M // (1 // 2)", vtMatrix, 3, {4, 7, 2, 6, 1, 2}, 0},
      {"(1 // 2) // M", vtMatrix, 3, {1, 2, 4, 7, 2, 6}, 0},
      {"M || (1 // 2)", vtMatrix, 2, {4, 7, 1, 2, 6, 2}, 0},
      {"M // M", vtMatrix, 4, {4, 7, 2, 6, 4, 7, 2, 6}, 0},
      {"M || M", vtMatrix, 2, {4, 7, 4, 7, 2, 6, 2, 6}, 0},
      {"M @/ M", vtMatrix, 2, {16, 28, 28, 49, 4, 12, 12, 36}, 0},
      {"T(M)", vtMatrix, 2, {4, 2, 7, 6}, 0},
      {"ATA(M)", vtMatrix, 2, {20, 40, 40, 85}, 0},     // by hand: M'M
      {"AAT(M)", vtMatrix, 2, {65, 50, 50, 40}, 0},     // by hand: MM'
      {"DIAGVEC(M)", vtVector, 0, {4, 6}, 0},
      {"TRACO(M)", vtNumeric, 0, {10}, 0},
      {"MAX(M) + MIN(V)", vtNumeric, 0, {8}, 0},
      {"MEDIA(V)", vtNumeric, 0, {2}, 0},
      {"SQUAD(V)", vtNumeric, 0, {14}, 0},
      {"ENORM(V) ## 2", vtNumeric, 0, {14}, 1e-13},
      {"ABSNORM(-V)", vtNumeric, 0, {6}, 0},
      {"QSORT(M)", vtMatrix, 2, {2, 4, 6, 7}, 0},
      {"QSORT(3 - V)", vtVector, 0, {0, 1, 2}, 0},
      {"ACUM(V)", vtVector, 0, {1, 3, 6}, 0},
      {"POSTOEMP(2 - V)", vtVector, 0, {3, 2, 1}, 0},
      {"I(2)", vtMatrix, 2, {1, 0, 0, 1}, 0},
      {"VECDIAG(V)", vtMatrix, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}, 0},
      {"HILBERT(2)", vtMatrix, 2, {1, 0.5, 0.5, 1.0 / 3}, 1e-15},
      {"GINV(M)", vtMatrix, 2, {0.6, -0.7, -0.2, 0.4}, 1e-12},
      {"HPROJ(M)", vtMatrix, 2, {1, 0, 0, 1}, 1e-12},
      {"QPROJ(M)", vtMatrix, 2, {0, 0, 0, 0}, 1e-12},
      // by hand: ATA(M) = [[20, 40], [40, 85]] = L L' with L = [[sqrt 20, 0], [40 / sqrt 20, sqrt 5]]
      {"CHOL(ATA(M))", vtMatrix, 2, {std::sqrt(20.0), 0, 40 / std::sqrt(20.0), std::sqrt(5.0)}, 1e-12},
      {"LN(EXP(2))", vtNumeric, 0, {2}, 1e-15},
      {"ECHELON(M)", vtMatrix, 2, {1, 0, 0, 1}, 1e-12},
      {"ATA(GS(M))", vtMatrix, 2, {1, 0, 0, 1}, 1e-12},     // orthonormal columns
      {"ATA(MGS(M))", vtMatrix, 2, {1, 0, 0, 1}, 1e-12},
      {"G2INV(ATA(M))", vtMatrix, 2, {0.85, -0.4, -0.4, 0.2}, 1e-12},   // by hand: inverse of [[20, 40], [40, 85]]
      {"HERMITE(ATA(M))", vtMatrix, 2, {1, 0, 0, 1}, 1e-12},
      {"POSTO(3 - V)", vtVector, 0, {3, 2, 1}, 0},
      {"POSTO(M)", vtMatrix, 2, {2, 4, 1, 3}, 0},
      // R: qnorm(c(0.5, 0.975, 0.025))
      {"QNORM(0.5 || 0.975 || 0.025)", vtVector, 0, {0, 1.959963984540054, -1.959963984540054}, 1e-14},
      {"RAIZ(-1)", vtNumeric, 0, {Miss}, 0},
  };
  for (const TValueCase& C : Cases) {
    // Adds the expression text to any failure message inside the loop, which would otherwise show
    // only the values.
    SCOPED_TRACE(C.Text);
    TEvalResult& R = Eval(C.Text);
    // Code and kind are asserted, not just expected, because the accessors below throw when the
    // result is of another kind. The first bad row therefore ends the whole test.
    ASSERT_EQ(R.ErrorCode(), 0);
    ASSERT_EQ(R.Kind(), C.Kind);
    std::vector<double> Got;
    // The accessor must match the kind already checked. A single number is wrapped in a list so
    // that all three kinds share the comparison below.
    if (C.Kind == vtNumeric) Got = {R.AsFloat()};
    else if (C.Kind == vtVector) Got = Elements(*R.AsVector());
    else {
      EXPECT_EQ(R.AsMatrix()->GetNRows(), C.Rows);
      Got = Elements(*R.AsMatrix());
    }
    // Guards the indexing in the next loop, and together with the row check settles the number of
    // columns of a matrix.
    ASSERT_EQ(Got.size(), C.Values.size());
    for (std::size_t k = 0; k < Got.size(); ++k) EXPECT_NEAR(Got[k], C.Values[k], C.Tol) << "element " << k;
  }
}

TEST_F(EvalFixture, RandomBuildersAndRangeErrors) {
  // The values are random, so only their properties are checked: five whole numbers from 1 to
  // 1000.
  TEvalResult& R = Eval("VALUNIF(5)");
  ASSERT_EQ(R.Kind(), vtVector);
  ASSERT_EQ(R.AsVector()->GetLen(), 5);
  for (double X : Elements(*R.AsVector())) {
    EXPECT_EQ(X, std::trunc(X));
    EXPECT_GE(X, 1);
    EXPECT_LE(X, 1000);
  }
  EXPECT_EQ(Eval("VNORM(4)").AsVector()->GetLen(), 4);
  EXPECT_EQ(Eval("ALOC(3)").AsMatrix()->GetNCols(), 3);
  // Arguments out of range raise an exception out of the evaluation, unlike the failures in
  // FailingFunctionsGiveTheirCodes, which come back as codes. 10 ## 10 is 10000000000, more than a
  // 32-bit int can hold.
  EXPECT_THROW(Eval("I(-1)"), ERangeError);
  EXPECT_THROW(Eval("I(10 ## 10)"), ERangeError);
  EXPECT_THROW(Eval("QNORM(V)"), ERangeError);   // 1, 2, 3 are no probabilities
}

TEST_F(EvalFixture, BuildersGiveTheirShapes) {
  struct TCase {
    const char* Text;
    int Rows, Cols;
  };
  // Only the dimensions are compared, not the elements. I(0) is a valid empty matrix, whereas
  // I(-1) in the test above raises an error.
  const std::vector<TCase> Cases{
      {"HELMERT(3)", 3, 4}, {"CONTROLE(3)", 3, 4}, {"PERFIL(3)", 3, 4}, {"IND(3)", 3, 4},
      {"CMEDIA(3)", 3, 4}, {"EXPER(3)", 3, 2}, {"POLORT(V)", 3, 4}, {"I(0)", 0, 0},
      {"HILBERT(3.9)", 3, 3},   // orders are truncated
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TEvalResult& R = Eval(C.Text);
    ASSERT_EQ(R.Kind(), vtMatrix);
    EXPECT_EQ(R.AsMatrix()->GetNRows(), C.Rows);
    EXPECT_EQ(R.AsMatrix()->GetNCols(), C.Cols);
  }
}

TEST_F(EvalFixture, FailingFunctionsGiveTheirCodes) {
  struct TCase {
    const char* Text;
    int Code;
  };
  // V // V is a 2 x 3 matrix with equal rows, so ATA of it is 3 x 3 with rank 1, and its transpose
  // has two equal columns. Two vectors of different length (3 against 2) give 701; matrix operands
  // whose shapes do not fit give 501, as in M * V with 2 columns against 3 elements.
  const std::vector<TCase> Cases{
      {"CHOL(ATA(V // V))", 503},            // rank 1 of 3
      {"HPROJ(T(V // V))", 503},             // A'A singular
      {"QPROJ(T(V // V))", 503},
      {"INV(V // V // V)", 1103},            // singular
      {"V + (1 // 2)", 701},
      {"V * (1 // 2)", 701},
      {"M * V", 501},
      {"M ** 2 // V", 501},
      {"(V // V) ** 2", 501},                // not square
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TEvalResult& R = Eval(C.Text);
    // A failed evaluation does not throw: the result turns to vtNull, and the code can be read
    // from both the result and the evaluator.
    EXPECT_EQ(R.Kind(), vtNull);
    EXPECT_EQ(R.ErrorCode(), C.Code);
    EXPECT_EQ(Av.ErrorCode(), C.Code);
  }
}

namespace {

// A fresh evaluator whose table holds the numbers A and B, the vector V, the matrix M, the data
// set D and a variable named MAX.
class CompileFixture : public ::testing::Test {
protected:
  // The variable MAX shares its name with a function on purpose, so that the tests can show which
  // of the two the compiler picks. V has 2 elements here, not 3 as in EvalFixture.
  void SetUp() override {
    RegisterKinds();
    TqxTabVar& T = *Av.GetTabVar();
    T.AddNumeric("A", 1);
    T.AddNumeric("B", 2);
    T.AddVector("V", TqxDFVec::CreateFromArray({1, 2}));
    T.AddMatrix("M", MakeMatrix(2, 2, {1, 0, 0, 1}));
    T.AddDataSet("D", std::make_unique<TqxDataSet>("D"));
    T.AddNumeric("MAX", 3);
  }
  // The code of the failed compilation (0 when Text compiles).
  int CompileCode(const std::string& Text, std::string* Message = nullptr) {
    // SetExpression reports a compile error by throwing, and the code is then read from the
    // evaluator. Only exceptions derived from Exception are caught; anything else ends the test.
    try {
      Av.SetExpression(Text);
    } catch (const Exception& E) {
      if (Message) *Message = E.Message();
      // After a failed compilation, Evaluate must give an empty result with the compile code, not
      // the value of an expression compiled earlier.
      EXPECT_EQ(Av.Evaluate().Kind(), vtNull);
      EXPECT_EQ(Av.Evaluate().ErrorCode(), Av.ErrorCode());
      return Av.ErrorCode();
    }
    return 0;
  }
  TAvaliator Av;
};

}  // namespace

TEST_F(CompileFixture, SyntaxAndKindErrors) {
  struct TCase {
    const char* Text;
    int Code;
  };
  // The codes separate what was missing: 1001 an operator, 1002 the parentheses of a function
  // call, 1003 a closing parenthesis, 1004 an operand. 1005 means that the kinds do not fit, and
  // is found at compile time, before any value is computed. Dropping the comma in "A,B" still
  // leaves two operands, so it fails just like "A B".
  const std::vector<TCase> Cases{
      {"ABS A", 1002}, {"(A", 1003}, {"A +", 1004}, {"A B", 1001}, {"(ABS A)", 1004},
      {"A,B", 1001},          // the comma is dropped
      {"A\t+ B", 0},          // so is a tab
      {"MAX + 1", 1002},      // MAX is the function
      {"ABS(A", 1002}, {"ABS()", 1002}, {"((A)", 1003}, {"A + (B", 1003}, {"", 1004}, {"A -/ B", 1001},
      {"A;B", 1001},          // text left before the final end mark
      {"2.", 1004},           // the malformed number swallows the end mark
      {"A 2.", 1001}, {"A + 2.", 1004}, {"A + B.", 1004},
      {"1.X + 2", 1004},      // "1.X" is dropped: "+ 2" has no left operand
      {"2 ** V", 1005}, {"V ** 2", 1005}, {"M ** M", 1005}, {"A #/ B", 1005}, {"D + 1", 1005},
      {"D", 1005}, {"M + V", 1005}, {"T(V)", 1005}, {"I(M)", 1005}, {"RESOLVE(M)", 1005},
      {"-(A ** 2) // M * V", 0},
  };
  for (const TCase& C : Cases) {
    // The evaluator is shared by all rows, so each row also runs after whatever the row before
    // left behind.
    EXPECT_EQ(CompileCode(C.Text), C.Code) << C.Text;
  }
  std::string Message;
  CompileCode("2 ** V", &Message);
  EXPECT_EQ(Message, "Tipos não combinam");
  // Callers can also tell errors apart by exception class, not only by code.
  EXPECT_THROW(Av.SetExpression("A B"), EOperatorExpected);
  EXPECT_THROW(Av.SetExpression("(A"), EExpected_Close);
}

TEST_F(CompileFixture, UnknownVariableNamesFifteenCharacters) {
  std::string Message;
  // The name has 18 characters; the message and UnknownName() keep the first 15, which end at the
  // second T of TOTAL.
  EXPECT_EQ(CompileCode("PESOCORPORALTOTAL2 + 1", &Message), 1006);
  EXPECT_EQ(Message, "Variável < PESOCORPORALTOT > Desconhecida");
  EXPECT_EQ(Av.UnknownName(), "PESOCORPORALTOT");
  EXPECT_THROW(Av.SetExpression("zz"), EUnknownVariable);
  // The first unknown name from the left.
  CompileCode("a + x1 + y1", &Message);
  // The variable A is found although written in lower case, so the search goes on to x1, which is
  // reported in capitals. y1 is never named.
  EXPECT_EQ(Message, "Variável < X1 > Desconhecida");
}

TEST_F(CompileFixture, LengthLimitCountsCharacters) {
  // Grows by two characters a step: 1 + 126 * 2 = 253, the longest text accepted. One more blank
  // makes 254 and raises the overflow, so blanks count too.
  std::string Text253 = "A";
  while (Text253.size() < 253) Text253 += "+A";
  ASSERT_EQ(Text253.size(), 253u);
  EXPECT_EQ(CompileCode(Text253), 0);
  // The text holds 127 times A, and A is 1.
  EXPECT_EQ(Av.Evaluate().AsFloat(), 127);
  EXPECT_THROW(Av.SetExpression(Text253 + " "), EIntOverflow);
  // Characters, not bytes: 126 accented letters (252 bytes, dropped by the scanner) and "A".
  std::string Accented;
  for (int i = 0; i < 126; ++i) Accented += "é";
  EXPECT_EQ(CompileCode(Accented + "A"), 0);
  EXPECT_EQ(Av.Evaluate().AsFloat(), 1);
  // After an overflow nothing stays compiled.
  EXPECT_THROW(Av.SetExpression(std::string(300, ' ') + "A"), EIntOverflow);
  EXPECT_EQ(Av.Evaluate().Kind(), vtNull);
}

TEST_F(CompileFixture, RecompilesUnlessGivenTheStoredForm) {
  Av.SetExpression("a + b");
  // The stored form is in capitals and closed by the end mark ";", which ExprLength counts as
  // well: five characters plus one make 6.
  EXPECT_EQ(Av.Expression(), "A + B;");
  EXPECT_EQ(Av.ExprLength(), 6);
  EXPECT_EQ(Av.Evaluate().AsFloat(), 3);
  // The stored form itself is a no-op, even with a table where it would not compile.
  TqxTabVar Empty;
  // Empty is local to this test while the evaluator belongs to the fixture, so the evaluator's own
  // table is put back in use before the test ends.
  Av.SetTabVar(&Empty);
  EXPECT_NO_THROW(Av.SetExpression("A + B;"));
  // This text differs from the stored form, so it is compiled again, and now A is looked up in the
  // empty table.
  EXPECT_THROW(Av.SetExpression("a + b"), EUnknownVariable);
  // A failed compilation leaves nothing to evaluate, and an error never depends on the text before.
  Av.SetTabVar(Av.OwnTabVar());
  // Both texts are also rows of SyntaxAndKindErrors, where other texts come before them; the codes
  // must be the same here.
  EXPECT_EQ(CompileCode("(ABS A)"), 1004);
  EXPECT_EQ(CompileCode("A B"), 1001);
}

TEST(TAvaliator, MatrixFailureStopsTheEvaluationAndTellsTheUserOnce) {
  RegisterKinds();
  TqxRecordingNotifier Notes;
  // Sends notices to Notes while the scope lives, which lets the test count them.
  TqxNotifierScope Scope(Notes);
  TAvaliator Av;
  Av.GetTabVar()->AddMatrix("A", MakeMatrix(2, 2, {1, 2, 3, 4}));
  Av.GetTabVar()->AddMatrix("B", MakeMatrix(1, 2, {1, 2}));
  // Each text fails at A + B, a 2 x 2 matrix against a 1 x 2 one. The later texts have a further
  // operation waiting, which must add neither a second notice nor another code.
  for (const char* Text : {"A + B", "(A + B) * 2", "(A + B) * A"}) {
    Notes.Clear();
    Av.SetExpression(Text);
    TEvalResult& R = Av.Evaluate();
    EXPECT_EQ(R.Kind(), vtNull) << Text;
    EXPECT_EQ(R.ErrorCode(), 501) << Text;
    ASSERT_EQ(Notes.Notices().size(), 1u) << Text;
    EXPECT_EQ(Notes.Notices()[0], (TqxNotice{TqxNoticeKind::Info, "Ocorreu um erro durante a operação"}));
  }
  // A vector failure is silent.
  Notes.Clear();
  Av.GetTabVar()->AddVector("V", TqxDFVec::CreateFromArray({1, 2, 3}));
  Av.SetExpression("V + (1 // 2)");
  EXPECT_EQ(Av.Evaluate().ErrorCode(), 701);
  EXPECT_TRUE(Notes.Notices().empty());
  // The result is empty after the failure, so asking it for a number raises an exception instead
  // of returning some default.
  EXPECT_EQ(ExceptionText([&] { Av.Result().AsFloat(); }), "O resultado da operação não é do tipo FLOAT");
}

TEST(TAvaliator, AFailedEvaluationDoesNotOutliveItsValues) {
  TAvaliator Av;
  TqxTabVar& T = *Av.GetTabVar();
  T.AddVector("V", TqxDFVec::CreateFromArray({1, 2, 3}));
  T.AddVector("W", TqxDFVec::CreateFromArray({1, 2}));
  Av.SetExpression("V * W");
  EXPECT_EQ(Av.Evaluate().ErrorCode(), 701);
  // Only the value of W changes, and the expression is not compiled again. The next evaluation
  // must clear the old code and give 1 * 1 + 2 * 1 + 3 * 1 = 6.
  T.VarByName("W").SetVector(TqxDFVec::CreateFromArray({1, 1, 1}));
  TEvalResult& R = Av.Evaluate();
  EXPECT_EQ(R.ErrorCode(), 0);
  EXPECT_EQ(R.AsFloat(), 6);
}

TEST(TAvaliator, ByReferenceAndTakingResults) {
  RegisterKinds();
  TAvaliator Av;
  Av.GetTabVar()->AddMatrix("A", MakeMatrix(1, 2, {5, 6}));
  Av.GetTabVar()->AddVector("V", TqxDFVec::CreateFromArray({1, 2}));
  // These pointers serve to recognise the variables' own objects later. The table keeps ownership,
  // so they must not be deleted here.
  TqxMatrix* Own = Av.GetTabVar()->VarByName("A").AsMatrix();
  TqxDFVec* OwnV = Av.GetTabVar()->VarByName("V").AsVector();

  Av.SetExpression("A");
  // An expression that is just a variable gives, by reference, the variable's own object, and
  // IsBorrowed() tells so. Changing it through the result would change the variable.
  TEvalResult& R = Av.Evaluate();
  EXPECT_EQ(R.AsMatrix(), Own);
  EXPECT_TRUE(R.IsBorrowed());
  std::unique_ptr<TqxMatrix> Taken = R.TakeMatrix();
  EXPECT_NE(Taken.get(), Own);                 // a copy: the variable keeps its object
  EXPECT_EQ(Elements(*Taken), (std::vector<double>{5, 6}));
  // Taking the matrix empties the result, even though the caller received a copy.
  EXPECT_EQ(R.Kind(), vtNull);
  EXPECT_EQ(Av.GetTabVar()->VarByName("A").AsMatrix(), Own);

  // From here a plain variable is copied into the result, keeping its matrix kind. The switch acts
  // at evaluation, so the expression need not be set again.
  Av.ByReference = false;
  TEvalResult& C = Av.Evaluate();
  EXPECT_NE(C.AsMatrix(), Own);
  EXPECT_FALSE(C.IsBorrowed());
  EXPECT_EQ(Elements(*C.AsMatrix()), (std::vector<double>{5, 6}));
  EXPECT_EQ(C.AsMatrix()->GetKind(), Own->GetKind());
  // The address is noted before the take, because afterwards the result no longer holds the
  // object. It is then only compared, not dereferenced.
  TqxMatrix* Produced = C.AsMatrix();
  EXPECT_EQ(C.TakeMatrix().get(), Produced);   // a produced object is handed over itself

  Av.ByReference = true;
  Av.SetExpression("V");
  EXPECT_EQ(Av.Evaluate().AsVector(), OwnV);
  std::unique_ptr<TqxDFVec> TV = Av.Result().TakeVector();
  EXPECT_NE(TV.get(), OwnV);
  Av.SetExpression("V * 2");
  TqxDFVec* Made = Av.Evaluate().AsVector();
  EXPECT_EQ(Av.Result().TakeVector().get(), Made);
  // The take above already emptied the result, so there is no vector left to hand over.
  EXPECT_THROW(Av.Result().TakeVector(), Exception);
  EXPECT_EQ(ExceptionText([&] { Av.Evaluate().AsMatrix(); }), "O resultado da operação não é do tipo MATRIZ");
  Av.SetExpression("1 + 1");
  EXPECT_EQ(ExceptionText([&] { Av.Evaluate().AsVector(); }), "O resultado da operação não é do tipo VETOR");
  // Result() gives the outcome of the last evaluation without running the expression again.
  EXPECT_EQ(Av.Result().AsString(), "2");
  Av.SetExpression("1 / 3");
  // The text form shows 1 / 3 with 15 digits after the decimal point.
  EXPECT_EQ(Av.Evaluate().AsString(), "0.333333333333333");
}

TEST(TAvaliator, TablesInUse) {
  TqxTabVar T1, T2;
  T1.AddNumeric("A", 1);
  T2.AddNumeric("A", 2);
  {
    TAvaliator Av;
    TqxTabVar* Own = Av.GetTabVar();
    // OwnTabVar() is null while the evaluator's own table is the one in use. It returns that table
    // only once another has taken its place.
    EXPECT_EQ(Av.OwnTabVar(), nullptr);
    Av.SetTabVar(&T1);
    EXPECT_EQ(Av.OwnTabVar(), Own);
    Av.SetExpression("A");
    EXPECT_EQ(Av.Evaluate().AsFloat(), 1);
    Av.SetTabVar(&T2);
    // Changing from one outside table to another must not lose the own table that was set aside
    // earlier.
    EXPECT_EQ(Av.OwnTabVar(), Own);
    EXPECT_EQ(Av.Evaluate().AsFloat(), 2);   // compiled positions read from the table in use
    Av.SetTabVar(Own);
    EXPECT_EQ(Av.GetTabVar(), Own);
    EXPECT_EQ(Av.OwnTabVar(), nullptr);
    Av.SetTabVar(nullptr);
    // With no table, both evaluating and compiling throw, even for "1", which needs no variable.
    EXPECT_THROW(Av.Evaluate(), EExpectedTabSim);
    EXPECT_EQ(ExceptionText([&] { Av.Evaluate(); }),
              "Nenhuma Tabela de Variáveis Associada ao Avaliador.Use o método SetTabVar() do Avaliador");
    EXPECT_THROW(Av.SetExpression("1"), EExpectedTabSim);
    // Leaves an outside table in use when the evaluator is destroyed; the checks after the block
    // show that its variables survive.
    Av.SetTabVar(&T1);
  }
  // The evaluator is gone; the outside tables are intact.
  EXPECT_EQ(T1.VarByName("A").AsNumeric(), 1);
  EXPECT_EQ(T2.VarByName("A").AsNumeric(), 2);
}

TEST(TAvaliator, StalePositionsRaiseTheTablesErrors) {
  TAvaliator Av;
  TqxTabVar& T = *Av.GetTabVar();
  T.AddNumeric("A", 1);
  // Compilation stores the position of A and the kind it had, not its name, so later changes to
  // the table can make the compiled form stale.
  Av.SetExpression("A + 1");
  T.Remove("A");
  EXPECT_THROW(Av.Evaluate(), EInvalidIndexVar);
  // The table has an entry again, but it is a vector where the compiled code reads a number, so
  // the error is a different one.
  T.AddVector("A", TqxDFVec::CreateFromArray({1}));
  EXPECT_THROW(Av.Evaluate(), EAbstractError);
}

TEST(TAvaliator, CompileOnceEvaluatePerRow) {
  TAvaliator Av;
  TqxTabVar& T = *Av.GetTabVar();
  // Adding a variable returns its position, which lets the loop set values without a search by
  // name.
  const int XI = T.AddNumeric("X", 0);
  const int YI = T.AddNumeric("Y", 0);
  Av.SetExpression("X * 2 + Y");
  for (int Row = 0; Row < 1000; ++Row) {
    // Quarters and whole numbers of this size are exact in a double, so the result can be compared
    // for equality. The first row has X = -17 and Y = 1000, giving 966.
    const double X = Row * 0.25 - 17, Y = 1000 - Row;
    T.SetNumericAt(XI, X);
    T.SetNumericAt(YI, Y);
    TEvalResult& R = Av.Evaluate();
    ASSERT_EQ(R.ErrorCode(), 0);
    ASSERT_EQ(R.AsFloat(), 2 * X + Y) << Row;
  }
  EXPECT_TRUE(T.VarByIndex(XI).Used());
}

TEST(TAvaliator, ComparisonOperators) {
  for (const char* Op : {"<", ">", "<=", ">=", "=", "^="}) EXPECT_TRUE(IsComparisonOp(Op)) << Op;
  // "<>" and "><" look like comparisons but give the larger and the smaller operand, as in 2 <> 5
  // = 5.
  for (const char* Op : {"<>", "><", "==", "+", ""}) EXPECT_FALSE(IsComparisonOp(Op)) << Op;
  EXPECT_EQ(FunctionCode("CMEDIA"), 64);
  EXPECT_EQ(FunctionCode("TRIGAMA"), 58);
  // The lookup itself distinguishes case. abs(-2) works in an expression because the text is
  // turned to capitals first.
  EXPECT_EQ(FunctionCode("abs"), -1);
}

TEST(TFunctions, FunctionsOfX) {
  TFunctions F;
  // Add returns the index of the new entry, starting from 0.
  EXPECT_EQ(F.Add("X ** 2 + 1", 0, 1, 0.1), 0);
  // 3 ** 2 + 1 = 10. The x given lies beyond XEnd = 1, so the range is stored with the function
  // but does not limit Evaluate.
  EXPECT_EQ(F.Evaluate(0, 3), 10);
  const TFunctionEntry E = F.GetEntry(0);
  EXPECT_EQ(E.XStart, 0);
  EXPECT_EQ(E.XEnd, 1);
  EXPECT_EQ(E.Step, 0.1);
  ASSERT_NE(E.Avaliator, nullptr);
  // An expression that does not compile must leave no entry behind, which is why the count stays
  // at 1 and the next Add gets index 1.
  EXPECT_THROW(F.Add("X + Z", 0, 1, 0.1), EUnknownVariable);
  EXPECT_EQ(F.Count(), 1);
  EXPECT_EQ(ExceptionText([&] { F.GetEntry(5); }), "Índice [5] de função inválido");
  EXPECT_EQ(F.Add("LN(X)", 0, 1, 0.1), 1);
  // The logarithm of 0 gives the missing value instead of an exception.
  EXPECT_EQ(F.Evaluate(1, 0), MissValue);
  EXPECT_NEAR(F.Evaluate(1, std::exp(1.0)), 1, 1e-15);
  F.Change(1, "X // X", -1, 2, 0.5);
  EXPECT_EQ(F.GetEntry(1).XStart, -1);
  EXPECT_EQ(F.Evaluate(1, 2), MissValue);   // no number
  // Two entries exist, at 0 and 1, so index 2 is just past the end: Change replaces an entry but
  // does not append one.
  EXPECT_THROW(F.Change(2, "X", 0, 0, 0), Exception);
  // The entries behind a deleted one move down, so the function changed above, with XEnd 2, is now
  // at index 0. Indexes kept from before a Delete may point elsewhere.
  F.Delete(0);
  EXPECT_EQ(F.Count(), 1);
  EXPECT_EQ(F.GetEntry(0).XEnd, 2);
}
