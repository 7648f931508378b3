#pragma once
// Text routines of the numeric core: padding, tokens, name lists and word lists.
// Texts are UTF-8; widths and positions count code points. Word lists are texts whose words
// are separated by blanks or "."; words compare without regard to case (FoldCase's rule).
#include <string>
#include <string_view>
#include <vector>

std::string PadRight(std::string_view Text, int Width);   // blanks appended; a longer text cut to Width
std::string PadLeft(std::string_view Text, int Width);    // blanks in front; a longer text cut to Width
// (Width/2 - Length/2) blanks in front of Text; a negative count (a text more than one character
// longer than Width) is a range error.
std::string PadCenter(std::string_view Text, int Width);
std::string CharString(char32_t Ch, int N);               // Ch repeated N mod 256 times
std::string TrimSet(std::string_view Text, std::string_view CharSet);   // both ends, set members

// Skips delimiters from Pos (1-based), returns the following run and moves Pos one past the
// delimiter that ends it; empty when Pos is beyond the text.
std::string GetToken(std::string_view Text, std::string_view Delimiters, int& Pos);
// The same scan with a 0-based Pos that ends on the delimiter; the text must have fewer than
// 65536 characters (else a range error). PCharNextToken puts the run in Dest.
std::string PCharToken(std::string_view Text, int& Pos, std::string_view Delimiters);
void PCharNextToken(std::string_view Text, std::string& Dest, int& Pos, std::string_view Delimiters);
// The tokens separated by tab, line feed, carriage return, blank, '"', "(", ")", ",", "=", "[",
// "\" and "]".
std::vector<std::string> TextToTokens(std::string_view Text);

std::string StringsToLine(const std::vector<std::string>& Lines);   // each line preceded by a blank
// The target of an assignment line "Name := expression": the trimmed line's text before ":="
// (from its second character when it starts with "["), blanks before ":=" kept; the trimmed
// line when it holds no ":=".
std::string AssignTarget(std::string_view Line);
// Every a + "." + b, a of ListA (outer), b of ListB (inner).
std::vector<std::string> CrossNames(const std::vector<std::string>& ListA, const std::vector<std::string>& ListB);
// CrossNames applied left to right over the lists; a copy of the only list when there is one.
std::vector<std::string> CrossNamesList(const std::vector<std::vector<std::string>>& Lists);

// The words of a word list, in order (empty pieces skipped).
std::vector<std::string> WordsOfList(std::string_view WordList);
bool IsWordInList(std::string_view Word, std::string_view WordList);
// Every word of WordListA occurs in WordListB (True for an empty WordListA).
bool AllWordsInList(std::string_view WordListA, std::string_view WordListB);
// The two word lists have at least one word in common.
bool ListsShareWord(std::string_view ListA, std::string_view ListB);
// Both upper-cased; the first occurrence of Word as a whole word (bounded by the text's ends,
// blanks or ".") deleted from Text, separators left as they are; returns the upper-cased rest.
std::string RemoveWord(std::string_view Text, std::string_view Word);
