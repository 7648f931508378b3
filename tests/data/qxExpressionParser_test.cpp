// Term expression parser: token classes, identifiers, rewriting and the scanner's errors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qxExceptions.h"
#include "qxExprTestSupport.h"
#include "qxExpressionParser.h"

namespace {

// Built with a count because the literal "\0" would convert to an empty string. The parser closes
// each line with this one-character token, of kind 9.
const std::string LineEnd(1, '\0');

// The word lists set on P last for the whole test, while each call of Tokens replaces the lines. A
// later check in a test therefore still sees the lists an earlier one set.
class ParserFixture : public ::testing::Test {
protected:
  void SetUp() override { P.Operators = {"+", "-", "*", "/"}; }
  std::vector<std::pair<std::string, int>> Tokens(const std::string& Line) {
    P.Lines = {Line};
    P.Parse();
    std::vector<std::pair<std::string, int>> Out;
    // GetTokenAt also moves the parser's current index, so the loop leaves it on the last token.
    for (int i = 0; i < P.TokenCount(); ++i) Out.emplace_back(P.GetTokenAt(i).GetText(), P.GetTokenAt(i).Kind);
    return Out;
  }
  TExpressionParser P;
};

}  // namespace

TEST_F(ParserFixture, ClassifiesTokens) {
  using TList = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Tokens("A.B + RESIDUO"), (TList{{"A.B", 7}, {"+", 6}, {"RESIDUO", 7}, {LineEnd, 9}}));
  EXPECT_EQ(P.Identifiers(), (std::vector<std::string>{"A.B", "RESIDUO"}));
  // GetText joins the tokens without the blanks that stood between them.
  EXPECT_EQ(P.GetText(), "A.B+RESIDUO" + LineEnd);
  EXPECT_EQ(Tokens("2.5"), (TList{{"2.5", 1}, {LineEnd, 9}}));
  EXPECT_EQ(Tokens("25"), (TList{{"25", 0}, {LineEnd, 9}}));
  EXPECT_EQ(Tokens("a.b*(x_1)"),
            (TList{{"a.b", 7}, {"*", 6}, {"(", 3}, {"x_1", 7}, {")", 3}, {LineEnd, 9}}));
  P.Functions = {"ln"};
  P.Reserved = {"<="};
  P.OtherWords = {"##"};
  // A word that begins with a letter is an identifier, even when it is in a word list.
  EXPECT_EQ(Tokens("LN ## b <= c;"),
            (TList{{"LN", 7}, {"##", 8}, {"b", 7}, {"<=", 5}, {"c", 7}, {";", 3}, {LineEnd, 9}}));
}

TEST_F(ParserFixture, IdentifiersAreSortedWithoutRegardToCase) {
  Tokens("b + A + a + B + _c + ab");
  // A name met again in another case keeps its first spelling: b comes before B, and A before a.
  // The underscore sorts before the letters, as it does by character code when they are lowered.
  EXPECT_EQ(P.Identifiers(), (std::vector<std::string>{"_c", "A", "ab", "b"}));
  P.Lines = {"x", "Y + x"};
  P.Parse();
  // Names are gathered over all lines, so the x of both lines is listed once.
  EXPECT_EQ(P.Identifiers(), (std::vector<std::string>{"x", "Y"}));
  EXPECT_EQ(P.GetText(), "x" + LineEnd + "Y+x" + LineEnd);
}

TEST_F(ParserFixture, ReplaceTokenRewritesTheText) {
  Tokens("ERRO + RESIDUO");
  P.ReplaceToken(0, "QM_1", 7);
  EXPECT_EQ(P.GetText(), "QM_1+RESIDUO" + LineEnd);
  // Still the last of the four tokens, where the loop in Tokens left it; the next GetTokenAt moves
  // it to 0.
  EXPECT_EQ(P.CurrentIndex(), 3);
  EXPECT_EQ(P.GetTokenAt(0).Kind, 7);
  EXPECT_EQ(P.CurrentIndex(), 0);
  // TokenCount() is one past the last valid index.
  EXPECT_EQ(ExceptionText([&] { P.ReplaceToken(P.TokenCount(), "x", 7); }),
            "Método <ReplaceToken>.\r\nÍndice do Token Inválido");
  EXPECT_THROW(P.GetTokenAt(-1), Exception);
  P.Clear();
  EXPECT_EQ(P.TokenCount(), 0);
  EXPECT_TRUE(P.Identifiers().empty());
}

TEST_F(ParserFixture, ScannerErrors) {
  EXPECT_EQ(ExceptionText([&] { Tokens("A,B"); }),
            "Expressão: \"A,B" + LineEnd + "\" Posição 2\rErro: Elemento não reconhecido");
  // A point after a digit needs another digit, so the error falls on the blank at position 3,
  // counted from 1.
  EXPECT_EQ(ExceptionText([&] { Tokens("2. "); }),
            "Expressão: \"2. " + LineEnd + "\" Posição 3\rErro: Elemento não reconhecido");
  EXPECT_EQ(ExceptionText([&] { Tokens("A.1"); }),
            "Expressão: \"A.1" + LineEnd + "\" Posição 3\rErro: Elemento não reconhecido");
  // Tabs and accented letters cannot begin a token here; positions count characters.
  EXPECT_EQ(ExceptionText([&] { Tokens("é\tA"); }),
            "Expressão: \"é\tA" + LineEnd + "\" Posição 1\rErro: Elemento não reconhecido");
  EXPECT_EQ(ExceptionText([&] { Tokens("A + $"); }),
            "Expressão: \"A + $" + LineEnd + "\" Posição 5\rErro: Elemento não reconhecido");
  // Tokens read before the error stay.
  EXPECT_EQ(P.TokenCount(), 2);
  // This test has put the word in no list yet; as an operator it parses.
  EXPECT_EQ(ExceptionText([&] { Tokens("A ## B"); }), "Tipo do Elemento desconhecido: \"##\"");
  P.Operators.push_back("##");
  EXPECT_NO_THROW(Tokens("A ## B"));
}

TEST_F(ParserFixture, LineLengthLimitCountsCharacters) {
  std::string Line253 = "A";
  while (Line253.size() < 253) Line253 += "+A";
  // 127 names, 126 operators and the line end make 254 tokens from 253 characters.
  EXPECT_EQ(Tokens(Line253).size(), 254u);
  // A trailing blank gives no token but still counts towards the limit.
  EXPECT_THROW(Tokens(Line253 + " "), EIntOverflow);
  // Each line has its own limit.
  P.Lines = {"A" + std::string(252, ' '), "B" + std::string(252, ' ')};
  EXPECT_NO_THROW(P.Parse());
  P.Lines = {"A" + std::string(253, ' ')};
  EXPECT_THROW(P.Parse(), EIntOverflow);
}
