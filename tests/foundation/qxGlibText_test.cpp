/*
 * Exercises text helpers that pad, trim, split, combine names and search word lists. Widths and
 * positions count characters, not UTF-8 bytes, which the accented samples bring out. The token
 * readers keep their place in a Pos variable owned by the caller, so successive calls walk on
 * through the same text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxGlibText.h"

using Strings = std::vector<std::string>;

TEST(qxGlibTextPad, WidthsCountCharactersAndAreNotWrapped) {
  // Five characters but six bytes: a byte count would add no blank.
  EXPECT_EQ(PadLeft("Média", 6), " Média");
  // Text that is too long loses its end, even when padding on the left.
  EXPECT_EQ(PadLeft("abcdef", 5), "abcde");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("açúcar", 3), "açú");
  EXPECT_EQ(PadRight("ab", -1), "");
  EXPECT_EQ(PadLeft("x", 300).size(), 300u);                       // no wrap at 256
  // Blanks go in front only, so this result has 7 characters, not 10.
  EXPECT_EQ(PadCenter("abc", 10), "    abc");                      // 10 div 2 - 3 div 2
  EXPECT_EQ(PadCenter("ab", 400), std::string(199, ' ') + "ab");  // 200 - 1
  EXPECT_EQ(PadCenter("abc", 2), "abc");                           // one longer: no blanks
  EXPECT_THROW(PadCenter("abcd", 3), ERangeError);                 // 1 - 2 < 0
  EXPECT_EQ(CharString(U'é', 3), "ééé");
  EXPECT_EQ(CharString(U'-', 258), "--");                          // 258 mod 256
  EXPECT_EQ(TrimSet("..a.b..", "."), "a.b");
  EXPECT_EQ(TrimSet("...", "."), "");
}

TEST(qxGlibTextTokens, GetTokenWalksTheText) {
  const std::string T = "AB.CD.EF";
  int Pos = 1;
  EXPECT_EQ(GetToken(T, ".", Pos), "AB");
  // Positions are 1-based here, and Pos has moved past the delimiter to the "C".
  EXPECT_EQ(Pos, 4);
  EXPECT_EQ(GetToken(T, ".", Pos), "CD");
  EXPECT_EQ(GetToken(T, ".", Pos), "EF");
  EXPECT_EQ(GetToken(T, ".", Pos), "");

  Pos = 0;   // 0-based; ends on the delimiter
  EXPECT_EQ(PCharToken("  é1 22", Pos, " "), "é1");
  // Leading blanks are skipped; "é" is one position, so a byte count would give 5.
  EXPECT_EQ(Pos, 4);
  std::string Dest;
  PCharNextToken("  é1 22", Dest, Pos, " ");
  EXPECT_EQ(Dest, "22");
  EXPECT_EQ(Pos, 7);
  PCharNextToken("  é1 22", Dest, Pos, " ");
  // At the end of the text Dest is emptied, not left at "22".
  EXPECT_EQ(Dest, "");
  Pos = 0;
  EXPECT_THROW(PCharToken(std::string(65536, 'a'), Pos, " "), ERangeError);

  // Brackets, commas, "=", backslashes, quotes and line ends all separate, and a run of separators
  // yields no empty token.
  EXPECT_EQ(TextToTokens("f(a, b)=[c\\d] \"e\"\t\r\n"), (Strings{"f", "a", "b", "c", "d", "e"}));
  EXPECT_EQ(TextToTokens("  "), Strings{});
}

TEST(qxGlibTextNames, AssignTargetAndCrossNames) {
  EXPECT_EQ(AssignTarget("x := 1"), "x ");        // the blank before ":=" stays
  // Without ":=" the whole text comes back, trimmed at both ends.
  EXPECT_EQ(AssignTarget("  Peso  "), "Peso");
  EXPECT_EQ(AssignTarget("[y]:=x*2"), "y]");       // from the second character, ":=" excluded
  EXPECT_EQ(AssignTarget(":=1"), "");
  EXPECT_EQ(StringsToLine({"a", "b"}), " a b");
  EXPECT_EQ(CrossNames({"A", "B"}, {"x", "y"}), (Strings{"A.x", "A.y", "B.x", "B.y"}));
  // The last list varies fastest: 2 x 1 x 2 lists give 4 names.
  EXPECT_EQ(CrossNamesList({{"A", "B"}, {"x"}, {"1", "2"}}), (Strings{"A.x.1", "A.x.2", "B.x.1", "B.x.2"}));
  EXPECT_EQ(CrossNamesList({{"A", "B"}}), (Strings{"A", "B"}));
  EXPECT_EQ(CrossNamesList({}), Strings{});
}

TEST(qxGlibTextWords, WordListsIgnoreCase) {
  EXPECT_TRUE(IsWordInList("bloco", "Trat.BLOCO"));
  EXPECT_TRUE(IsWordInList("ÁREA", "x área"));
  EXPECT_FALSE(IsWordInList("blo", "Trat.BLOCO"));
  // An empty word matches nothing, not even the gap between the two dots.
  EXPECT_FALSE(IsWordInList("", "a..b"));
  EXPECT_TRUE(AllWordsInList("a b", "B.C.A"));
  EXPECT_FALSE(AllWordsInList("a d", "a b"));
  // An empty list of wanted words is satisfied by definition, whereas ListsShareWord below needs a
  // real match.
  EXPECT_TRUE(AllWordsInList("", "a"));
  EXPECT_TRUE(ListsShareWord("a b", "B.c"));
  EXPECT_FALSE(ListsShareWord("a d", "b.c"));
  EXPECT_FALSE(ListsShareWord("", "b.c"));
}

TEST(qxGlibTextWords, RemoveWordRemovesAWholeWord) {
  // The result is in upper case, even when the word is not found, and the separators stay in
  // place.
  EXPECT_EQ(RemoveWord("a.b", "A"), ".B");
  EXPECT_EQ(RemoveWord("A", "a"), "");
  EXPECT_EQ(RemoveWord("AB.A", "A"), "AB.");     // not the "A" inside "AB"
  EXPECT_EQ(RemoveWord("ação b", "AÇÃO"), " B");
  EXPECT_EQ(RemoveWord("x.y", "z"), "X.Y");
}
