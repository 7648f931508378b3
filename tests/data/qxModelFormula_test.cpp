/*
 * Checks how ParseModel turns a model text such as A*B into an ordered list of terms and a list of
 * the names used. Parse reduces a call to its term names and ParseError to the text of its
 * exception, so most cases are rows of input and expected result. The data set is optional:
 * without one a bracketed definition is only read, with one it is also compiled. When a call fails
 * matters too: scan and grammar errors leave the outputs as they were, while definition errors
 * come after they are filled.
 */
#include <gtest/gtest.h>

#include "qxDataSet.h"
#include "qxExprTestSupport.h"
#include "qxModelFormula.h"
#include "qxTerms.h"

namespace {

using TNames = std::vector<std::string>;

TNames TermNames(const TqxTermList& L) {
  TNames N;
  for (int i = 0; i < L.Count(); ++i) N.push_back(L.Name(i));
  return N;
}

TNames Parse(const std::string& Text, bool OrderByDegree = false) {
  std::unique_ptr<TqxTermList> Terms;
  std::vector<TqxModelName> Names;
  ParseModel(Text, Terms, Names, OrderByDegree, nullptr);
  return TermNames(*Terms);
}

// Returns "<no exception>" when the parse succeeds, so a test can also expect that no error
// occurs.
std::string ParseError(const std::string& Text, const TqxDataSet* DataSet = nullptr) {
  return ExceptionText([&] {
    std::unique_ptr<TqxTermList> Terms;
    std::vector<TqxModelName> Names;
    ParseModel(Text, Terms, Names, false, DataSet);
  });
}

// The columns are all numeric and only their names matter here: they decide which variables a
// definition can use.
std::unique_ptr<TqxDataSet> DataSetWith(const TNames& Columns) {
  auto S = std::make_unique<TqxDSStructure>();
  for (const std::string& C : Columns) S->AddNumeric(C, "", 10, 4);
  return TqxDataSet::CreateFromStruct("D", 2, std::move(S));
}

}  // namespace

// Term algebra, by hand from the operator definitions.
TEST(qxModelFormula, TermAlgebra) {
  struct TCase {
    const char* Text;
    bool Ordered;
    TNames Expected;
  };
  // Unordered, A*B*C takes each term of A*B (A, B, A.B) in turn and crosses it with C: A, C, A.C,
  // then B, B.C, then A.B, A.B.C, with the repeated C dropped. Ordering by degree sorts by number
  // of factors and keeps that sequence within a degree, so C stays ahead of B. -* A removes A and
  // the terms containing it, while -/ A.B removes only the terms that contain A.B and keeps A.B
  // itself.
  const TCase Cases[] = {
      {"A*B", false, {"A", "B", "A.B"}},
      {"a * b", false, {"A", "B", "A.B"}},
      {"A*B*C", false, {"A", "C", "A.C", "B", "B.C", "A.B", "A.B.C"}},
      {"A*B*C", true, {"A", "C", "B", "A.C", "B.C", "A.B", "A.B.C"}},
      {"(A + B)/C", false, {"A", "B", "A.B.C"}},
      {"A/B", false, {"A", "A.B"}},
      {"A // B", false, {"A", "A.B"}},
      {"A*B - A.B", false, {"A", "B"}},
      {"A*B -* A", false, {"B"}},
      {"A*B*C -/ A.B", false, {"A", "C", "A.C", "B", "B.C", "A.B"}},
      {"A.B + B.A", false, {"A.B", "B.A"}},
      {"A.A", false, {"A"}},
      {"A.B.A", false, {"B.A"}},
      {"A + B + a", false, {"A", "B"}},
      {"POLY(X)", false, {"POLY(X)"}},
      {"POLY(X) + A*I(Z)", false, {"POLY(X)", "A", "I(Z)", "A.I(Z)"}},
      {"A*B + C/D - A.B", false, {"A", "B", "C", "C.D"}},
      // A factor occurs in a term only as a whole factor: A is no part of AB.
      {"(AB + A)/C", false, {"AB", "A", "AB.A.C"}},
      {"AB*C -* A", false, {"AB", "C", "AB.C"}},
      {"AB*C -/ A", false, {"AB", "C", "AB.C"}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Parse(C.Text, C.Ordered), C.Expected) << C.Text;
}

TEST(qxModelFormula, InternalNamesFollowFinalPositions) {
  std::unique_ptr<TqxTermList> Terms;
  std::vector<TqxModelName> Names;
  // Ordering moves B from position 3 to 2, so its internal name must be _Term2_; names given
  // before the sort would not match.
  ParseModel("A*B*C", Terms, Names, true, nullptr);
  // The analyses append the residual and the total; no two terms may share a mean-square name.
  Terms->AddTerm("Residuo", std::make_unique<TqxTerm>());
  Terms->AddTerm("Total", std::make_unique<TqxTerm>());
  for (int i = 0; i < Terms->Count(); ++i) {
    EXPECT_EQ(Terms->InternalNameAt(i), "_Term" + std::to_string(i) + "_");
    EXPECT_TRUE(Terms->GetTerm(i).Test);
  }
}

TEST(qxModelFormula, NamesOncePerNameWithDefinitionsMarked) {
  std::unique_ptr<TqxTermList> Terms;
  std::vector<TqxModelName> Names;
  const auto DS = DataSetWith({"A", "B", "Y"});
  // The lower-case b is the B already seen, so it adds neither a name nor a term. Y is a column,
  // so the definition compiles.
  ParseModel("A*B + [LY := LN(Y)] + b", Terms, Names, false, DS.get());
  ASSERT_EQ(Names.size(), 3u);
  EXPECT_EQ(Names[0].Text, "A");
  EXPECT_FALSE(Names[0].Definition);
  EXPECT_EQ(Names[1].Text, "B");
  EXPECT_EQ(Names[2].Text, "LY := LN(Y)");
  EXPECT_TRUE(Names[2].Definition);
  EXPECT_EQ(TermNames(*Terms), (TNames{"A", "B", "A.B", "LY := LN(Y)"}));
}

TEST(qxModelFormula, Errors) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  // Positions count from 1: in "a + 2 + b" the 2 is character 5, and the final b is still lower
  // case because scanning stopped there. An unclosed bracket is reported at its opening, not at
  // the end of the text.
  const TCase Cases[] = {
      {"a + 2 + b", "Erro no modelo < A + 2 + b >\rPosição: 5"},
      {"A + [X := 1", "Erro no modelo < A + [X := 1 >\rPosição: 5"},
      {"A ,b c", "Erro no modelo < A ,B c >\rPosição: 3"},   // upper case through the next character
      {"A B", "Falta de operador"},                    // 1001
      {"A ** B", "Falta de operador"},                 // 1001: "**" is no operator of the grammar
      {"POLY X", "Falta de \"(\""},                    // 1002
      {"A + I", "Falta de \"(\""},                     // 1002
      {"POLY(+)", "Falta de \"(\""},                   // 1002: its inner expression fails
      {"A + (B", "Falta de \")\""},                    // 1003
      {"POLY(X", "Falta de \")\""},                    // 1003
      {"A +", "Falta de identificador"},               // 1004
      {"_X + A", "Falta de identificador"},            // 1004: "_X" scans as an operator
      {"(A +)", "Falta de Identificador após \"(\""},  // 1008
      {"", "Modelo não especificado"},
      {"[X := 1] + [X := 2]", "Variável redefinida: X"},
      {"[X] + A", "Falta o Operador de Atribuição < := > na Expressão: X"},
      {"[1X := 2] + A", "< 1X > não é uma Variável Válida"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ParseError(C.Text), C.Message) << C.Text;
}

TEST(qxModelFormula, DefinitionsCompiledOverTheDataSet) {
  const auto Without = DataSetWith({"A", "B"});
  EXPECT_EQ(ParseError("A*B + [LY := LN(Y)]", Without.get()), "Variável < Y > Desconhecida");   // 1006
  // Without a data set the definition is only read.
  EXPECT_EQ(ParseError("A*B + [LY := LN(Y)]"), "<no exception>");

  // A definition error comes after Terms and Names were handed out.
  std::unique_ptr<TqxTermList> Terms;
  std::vector<TqxModelName> Names;
  EXPECT_THROW(ParseModel("A + [LY := LN(Y)]", Terms, Names, false, Without.get()), EUnknownVariable);
  ASSERT_TRUE(Terms);
  EXPECT_EQ(TermNames(*Terms), (TNames{"A", "LY := LN(Y)"}));
  EXPECT_EQ(Names.size(), 2u);
}

TEST(qxModelFormula, ScanAndGrammarErrorsLeaveTheOutputsAlone) {
  auto Terms = std::make_unique<TqxTermList>();
  // The address is kept to show that the very same list survives, not merely an equal one.
  TqxTermList* Before = Terms.get();
  std::vector<TqxModelName> Names{{"KEEP", false}};
  // The first text fails in the scan, the second in the grammar; neither may touch Terms or Names.
  EXPECT_THROW(ParseModel("A + 2", Terms, Names, false, nullptr), EqxModel);
  EXPECT_THROW(ParseModel("A + (B", Terms, Names, false, nullptr), EExpected_Close);
  EXPECT_EQ(Terms.get(), Before);
  ASSERT_EQ(Names.size(), 1u);
  EXPECT_EQ(Names[0].Text, "KEEP");
}

TEST(qxModelFormula, LengthLimit) {
  // Positions are counted in one byte: 253 characters and the end mark fit, one more does not.
  EXPECT_EQ(Parse("A" + std::string(252, ' ')), TNames{"A"});
  // Trailing blanks add no term but still count toward the length, so padding alone reaches the
  // limit.
  EXPECT_THROW(Parse("A" + std::string(253, ' ')), EIntOverflow);
}
