// The scanner: token kinds, texts and columns, comments and lexical messages. Expected tokens are
// derived by hand from the recogniser's state table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psCORE.h"
#include "qxExceptions.h"

using namespace psCORE;

namespace {

struct psCOREScanExpect {
  TTokenKind Kind;
  std::string Text;
  int Col;
};

std::vector<TToken> psCOREScan(const std::vector<std::string>& Lines, TLib* Lib = nullptr,
                               std::vector<std::string>* Errors = nullptr) {
  TPascalScanner S(Lib);
  S.ReservedWords = {"BEGIN", "END", "VAR", "DIV"};
  S.Errors = Errors;
  S.SetSource(Lines);
  S.Tokenize();
  return S.Tokens;
}

TEST(psCOREScanner, TokensOfOneLine) {
  struct Case {
    std::string Line;
    std::vector<psCOREScanExpect> Want;
  } Cases[] = {
      {"x:=1.5E+3;", {{tkIdentifier, "X", 1}, {tkOperator, ":=", 2}, {tkReal, "1.5E+3", 4}, {tkDelimiter, ";", 10}}},
      {"a<>b<=c",
       {{tkIdentifier, "A", 1}, {tkOperator, "<>", 2}, {tkIdentifier, "B", 4}, {tkOperator, "<=", 5},
        {tkIdentifier, "C", 7}}},
      // Two quotes in a row end the literal: two strings.
      {"'it''s'", {{tkString, "'it'", 1}, {tkString, "'s'", 5}}},
      // An exponent only after a fraction.
      {"1E5", {{tkInteger, "1", 1}, {tkIdentifier, "E5", 2}}},
      // Above 2^31 - 1.
      {"3000000000", {{tkReal, "3000000000", 1}}},
      {"2147483647", {{tkInteger, "2147483647", 1}}},
      // Blanks before a token belong to its column; strings keep their case.
      {"  begin 'Olá' ", {{tkReserved, "BEGIN", 1}, {tkString, "'Olá'", 8}}},
      {"x // rest", {{tkIdentifier, "X", 1}}},
      {"a/b>=c", {{tkIdentifier, "A", 1}, {tkOperator, "/", 2}, {tkIdentifier, "B", 3}, {tkOperator, ">=", 4},
                  {tkIdentifier, "C", 6}}},
      {"f(x).", {{tkIdentifier, "F", 1}, {tkDelimiter, "(", 2}, {tkIdentifier, "X", 3}, {tkDelimiter, ")", 4},
                 {tkOperator, ".", 5}}},
      // Columns count code points: "ã" is one.
      {"'ã' x", {{tkString, "'ã'", 1}, {tkIdentifier, "X", 4}}},
  };
  for (const auto& C : Cases) {
    auto Tokens = psCOREScan({C.Line});
    ASSERT_EQ(Tokens.size(), C.Want.size()) << C.Line;
    for (std::size_t I = 0; I < Tokens.size(); ++I) {
      EXPECT_EQ(Tokens[I].Kind, C.Want[I].Kind) << C.Line << " #" << I;
      EXPECT_EQ(Tokens[I].Text, C.Want[I].Text) << C.Line << " #" << I;
      EXPECT_EQ(Tokens[I].Col, C.Want[I].Col) << C.Line << " #" << I;
      EXPECT_EQ(Tokens[I].Line, 1);
    }
  }
}

TEST(psCOREScanner, CharacterCodes) {
  // Codes are Windows-1252: 65 "A", 128 the euro sign, 129 unassigned (U+0081), 0 a NUL byte.
  struct Case { std::string Src; std::string Text; } Cases[] = {
      {"#65", " A "}, {"#128", " \xE2\x82\xAC "}, {"#129", " \xC2\x81 "}, {"#0", std::string(" \0 ", 3)}};
  for (const auto& C : Cases) {
    auto Tokens = psCOREScan({C.Src});
    ASSERT_EQ(Tokens.size(), 1u) << C.Src;
    EXPECT_EQ(Tokens[0].Kind, tkString) << C.Src;
    EXPECT_EQ(Tokens[0].Text, C.Text) << C.Src;
  }
  // 256 and above is no character: the text stays an operator.
  auto Tokens = psCOREScan({"#256"});
  ASSERT_EQ(Tokens.size(), 1u);
  EXPECT_EQ(Tokens[0].Kind, tkOperator);
}

TEST(psCOREScanner, LibraryNamesComeBeforeReservedWords) {
  TLib Lib;
  Lib.Functions.AddFunction("Div", "", "", {}, {}, {}, pvtReal, nullptr, {});
  Lib.Procedures.AddFunction("WriteLn", "", "", {}, {}, {}, pvtNull, nullptr, {});
  class Cls : public TpsClass {
  public:
    using TpsClass::TpsClass;
  };
  static const TClassDesc Thing{"TThing", TObjectClass(), nullptr};
  Lib.Classes.AddClass(std::make_unique<Cls>(&Thing, nullptr, "", "", std::vector<TVariableType>{},
                                             std::vector<TClassRef>{}, std::vector<bool>{}, true, Lib.Classes));
  auto Tokens = psCOREScan({"div writeln end tthing other"}, &Lib);
  ASSERT_EQ(Tokens.size(), 5u);
  EXPECT_EQ(Tokens[0].Kind, tkFunction);
  EXPECT_EQ(Tokens[1].Kind, tkProcedure);
  EXPECT_EQ(Tokens[2].Kind, tkReserved);
  EXPECT_EQ(Tokens[3].Kind, tkClass);
  EXPECT_EQ(Tokens[4].Kind, tkIdentifier);
}

TEST(psCOREScanner, BraceCommentsSpanLines) {
  auto Tokens = psCOREScan({"{ opened", "still inside", "}x"});
  ASSERT_EQ(Tokens.size(), 1u);
  EXPECT_EQ(Tokens[0].Text, "X");
  EXPECT_EQ(Tokens[0].Line, 3);
  EXPECT_EQ(Tokens[0].Col, 1);
  // Never closed: the rest of the source is comment.
  EXPECT_TRUE(psCOREScan({"{ open", "x := 1;", "y"}).empty());
  auto Before = psCOREScan({"a { b } c"});
  ASSERT_EQ(Before.size(), 2u);
  EXPECT_EQ(Before[1].Text, "C");
  EXPECT_EQ(Before[1].Col, 2);
}

TEST(psCOREScanner, LexicalMessages) {
  {
    std::vector<std::string> Errors;
    auto Tokens = psCOREScan({"\tx"}, nullptr, &Errors);
    EXPECT_EQ(Errors, (std::vector<std::string>{"Erro: Caracter não reconhecido. Expressão: < \tx > Posição [1, 2] "}));
    ASSERT_EQ(Tokens.size(), 1u);
    EXPECT_EQ(Tokens[0].Text, "X");
    EXPECT_EQ(Tokens[0].Col, 2);
  }
  {
    // "1." then a blank: the blank is the unrecognised character, and no token is made.
    std::vector<std::string> Errors;
    auto Tokens = psCOREScan({"1. "}, nullptr, &Errors);
    EXPECT_TRUE(Tokens.empty());
    EXPECT_EQ(Errors, (std::vector<std::string>{"Erro: Caracter não reconhecido. Expressão: < 1.  > Posição [1, 2] "}));
  }
  {
    std::vector<std::string> Errors;
    auto Tokens = psCOREScan({"'abc"}, nullptr, &Errors);
    EXPECT_TRUE(Tokens.empty());
    EXPECT_EQ(Errors, (std::vector<std::string>{
                          "Erro: String inválida. Caracter < \" ou '> não encontrado. Token: < 'abc >  [Lin: 1, Col 2]"}));
  }
  // No list attached: nothing recorded, scanning goes on.
  auto Tokens = psCOREScan({"\t1. y", "'abc", "z"});
  ASSERT_EQ(Tokens.size(), 2u);
  EXPECT_EQ(Tokens[0].Text, "Y");
  EXPECT_EQ(Tokens[1].Text, "Z");
  EXPECT_EQ(Tokens[1].Line, 3);
}

TEST(psCOREScanner, UnderscoreWordStops) {
  try {
    psCOREScan({"_x"});
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Token < _X > não reconhecido");
  }
}

TEST(psCOREScanner, Cursor) {
  TPascalScanner S;
  S.SetSource({"a ; b end c"});
  S.Tokenize();
  EXPECT_EQ(S.Current, -1);
  EXPECT_EQ(S.First().Text, "A");
  S.SkipTo({"end"});
  EXPECT_EQ(S.CurrentToken().Text, "END");
  S.SkipTo({"end"});  // the current token is tested first
  EXPECT_EQ(S.Current, 3);
  S.SkipTo({"nothing"});
  EXPECT_EQ(S.Current, 4);
  S.Advance();
  EXPECT_EQ(S.Current, 4);  // never past the last token
  EXPECT_EQ(S.TokenAt(5).Kind, tkEnd);
  EXPECT_EQ(S.TokenAt(5).Line, 0);
}

}  // namespace
