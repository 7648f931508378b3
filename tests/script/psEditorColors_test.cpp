// Colouring of script text: comment states across lines and the slot of every column. Every
// expected value is derived by hand from the lexical rules (columns counted from 0 here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psEditorColors.h"

namespace {

// One slot per column, written as letters: C comment, N number, S strings, Y symbol,
// R reserved, I identifier, P plain text.
std::string EditorSlotsText(const std::vector<TEditorSlot>& Slots) {
  std::string R;
  for (TEditorSlot S : Slots) {
    switch (S) {
      case esComment: R += 'C'; break;
      case esNumber: R += 'N'; break;
      case esStrings: R += 'S'; break;
      case esSymbol: R += 'Y'; break;
      case esReserved: R += 'R'; break;
      case esIdentifer: R += 'I'; break;
      case esPlainText: R += 'P'; break;
      default: R += '?'; break;
    }
  }
  return R;
}

}  // namespace

TEST(EditorColors, CommentStatesAcrossLines) {
  struct Case {
    std::vector<std::u16string> Lines;
    std::vector<int> States;  // entries 0..Lines.size()-1
  } Cases[] = {
      // A brace opened and closed on the next line.
      {{u"x := 1; { abre", u"fecha } y := 2;", u"z"}, {0, 1, 0}},
      // In "(*" a ")" without "*" before it does not close; "*)" does.
      {{u"(* a ) b *) c", u"d"}, {0, 0}},
      {{u"(* a ) b", u"c *) d", u"e"}, {0, 2, 0}},
      // A literal holding a doubled quote and a brace opens nothing.
      {{u"s := 'it''s {';", u"t"}, {0, 0}},
      // A line comment hides a brace.
      {{u"x // {", u"y"}, {0, 0}},
      // A literal left open ends the line's scan; the next line starts clean.
      {{u"s := 'aberto {", u"y"}, {0, 0}},
      // A brace comment that closes on its line; then another stays open over two lines.
      {{u"{ a } { b", u"c", u"} d"}, {0, 1, 1}},
  };
  for (const Case& C : Cases) {
    const std::vector<std::uint8_t> S = RescanComments(C.Lines, true);
    ASSERT_EQ(S.size(), 20001u);
    for (std::size_t K = 0; K < C.States.size(); ++K)
      EXPECT_EQ(S[K], C.States[K]) << "line " << K << " of case starting " << std::string(C.Lines[0].begin(), C.Lines[0].end());
  }
}

TEST(EditorColors, LongTokensOffAndLinesBeyondTheTable) {
  const std::vector<std::u16string> Open{u"{ aberto", u"x"};
  const std::vector<std::uint8_t> Off = RescanComments(Open, false);
  EXPECT_EQ(LineStartState(Off, 1, false), 0);
  EXPECT_EQ(LineStartState(RescanComments(Open, true), 1, false), 0);
  // A comment that never closes: entry 20000 is the last tracked; line 20001 starts clean.
  std::vector<std::u16string> Long(20010, u"x");
  Long[0].assign(1, u'{');  // assigned as one character: GCC 12 misreads a literal copy here
  const std::vector<std::uint8_t> S = RescanComments(Long, true);
  EXPECT_EQ(LineStartState(S, 20000, true), 1);
  EXPECT_EQ(LineStartState(S, 20001, true), 0);
}

TEST(EditorColors, SlotsOfEachColumn) {
  struct Case {
    std::u16string Line;
    std::uint8_t Start;
    std::string Slots;
  } Cases[] = {
      // The closing line of a brace comment: comment through "}", then the tokens' own slots
      // (blanks keep the line's base slot, here the comment's).
      {u"fecha } y := 2;", ecsBrace, "CCCCCCCCICYYCNY"},
      {u"x := 1; { abre", ecsNone, "IPYYPNYPCCCCCC"},
      {u"(* a ) b *) c", ecsNone, "CCCCCCCCCCCPI"},
      {u"s := 'it''s {';", ecsNone, "IPYYPSSSSSSSSSY"},
      {u"x // {", ecsNone, "IPCCCC"},
      // Words (any case), hex and decimal numbers, a "(*" comment left open.
      {u"Begin x1 $1F 2.5 (* ", ecsNone, "RRRRRPIIPNNNPNNNPCCC"},
      // Still inside a "(*" comment that ends on this line: blanks keep the comment base.
      {u"a *) end", ecsParen, "CCCCCRRR"},
      // A comment not closed on the line colours it all.
      {u"ainda", ecsParen, "CCCCC"},
  };
  for (const Case& C : Cases) {
    std::string Expected = C.Slots;
    for (char& Ch : Expected)
      if (Ch == ' ') Ch = 'C';
    EXPECT_EQ(EditorSlotsText(GetLineAttrs(C.Line, C.Start)), Expected)
        << std::string(C.Line.begin(), C.Line.end());
  }
}

TEST(EditorColors, LongLineColouredTo1024Columns) {
  const std::u16string Line(1500, u'a');
  const std::vector<TEditorSlot> Slots = GetLineAttrs(Line, ecsNone);
  ASSERT_EQ(Slots.size(), 1024u);
  EXPECT_EQ(Slots.front(), esIdentifer);
  EXPECT_EQ(Slots.back(), esIdentifer);
}

TEST(EditorColors, ReservedWordHookDecidesAlone) {
  // With the hook, only what it marks is reserved; everything else keeps the base slot.
  const TReservedWordHook Hook = [](const std::u16string& T) { return T == u"x"; };
  EXPECT_EQ(EditorSlotsText(GetLineAttrs(u"x begin 1", ecsNone, Hook)), "RPPPPPPPP");
}

TEST(EditorColors, NumberTokens) {
  // By the number rule: optional "-" then digits with at most one "."; "$" then hex digits.
  const struct {
    std::u16string T;
    bool Number;
  } Cases[] = {{u"12", true},  {u"-3", true}, {u"$1F", true}, {u"1.5", true},  {u"-0.25", true},
               {u"-", false},  {u"$", false}, {u".", false},  {u"1.2.3", false}, {u"$G1", false}, {u"x1", false}};
  for (const auto& C : Cases) EXPECT_EQ(IsScriptNumberToken(C.T), C.Number) << std::string(C.T.begin(), C.T.end());
}
