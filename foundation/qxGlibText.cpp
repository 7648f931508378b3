/*
 * Splits, pads, trims and recombines UTF-8 texts. Routines that count or cut characters decode to
 * code points first and encode the result again, so a multi-byte character is not split. One
 * scanner underlies the token routines, which differ in how they number positions and where they
 * leave them. The word-list queries cut their lists the same way and compare word by word,
 * ignoring case.
 */
#include "qxGlibText.h"

#include <algorithm>

#include "SysUtilsEx.h"
#include "qxExceptions.h"

namespace {

bool InCharSet(char32_t Ch, std::u32string_view Set) { return Set.find(Ch) != std::u32string_view::npos; }

constexpr std::string_view WordSeparators = " .";

// The 0-based scan shared by GetToken and the PChar routines: skips delimiters from Pos,
// returns the run after them and leaves Pos on the character that ends it.
std::u32string ScanToken(const std::u32string& U, const std::u32string& D, size_t& Pos) {
  while (Pos < U.size() && InCharSet(U[Pos], D)) ++Pos;
  size_t Start = Pos;
  while (Pos < U.size() && !InCharSet(U[Pos], D)) ++Pos;
  // The clamp keeps substr from throwing when Pos came in beyond the end; the run is then empty.
  return U.substr(std::min(Start, U.size()), Pos - std::min(Start, U.size()));
}

std::u32string CheckedPCharText(std::string_view Text) {
  std::u32string U = Utf8Decode(Text);
  if (U.size() >= 65536) throw ERangeError();
  return U;
}

}  // namespace

std::string PadRight(std::string_view Text, int Width) {
  std::u32string U = Utf8Decode(Text);
  U.resize(static_cast<size_t>(std::max(Width, 0)), U' ');
  return Utf8Encode(U);
}

std::string PadLeft(std::string_view Text, int Width) {
  std::u32string U = Utf8Decode(Text);
  size_t W = static_cast<size_t>(std::max(Width, 0));
  if (U.size() >= W) return Utf8Encode(std::u32string_view(U).substr(0, W));
  return std::string(W - U.size(), ' ') + std::string(Text);
}

std::string PadCenter(std::string_view Text, int Width) {
  // The halves are rounded down separately: Width 10 and a text of 5 characters give 5 - 2 = 3
  // blanks. No blanks follow the text.
  int Count = Width / 2 - Utf8Length(Text) / 2;
  if (Count < 0) throw ERangeError();
  return std::string(static_cast<size_t>(Count), ' ') + std::string(Text);
}

std::string CharString(char32_t Ch, int N) {
  std::string One = Utf8Encode(Ch), R;
  // The mask makes an N of 256 give an empty string and -1 give 255 copies.
  for (int i = 0; i < (N & 0xFF); ++i) R += One;
  return R;
}

std::string TrimSet(std::string_view Text, std::string_view CharSet) {
  std::u32string U = Utf8Decode(Text), Set = Utf8Decode(CharSet);
  size_t B = 0, E = U.size();
  while (B < E && InCharSet(U[B], Set)) ++B;
  while (E > B && InCharSet(U[E - 1], Set)) --E;
  return Utf8Encode(std::u32string_view(U).substr(B, E - B));
}

std::string GetToken(std::string_view Text, std::string_view Delimiters, int& Pos) {
  std::u32string U = Utf8Decode(Text);
  if (Pos > static_cast<int>(U.size())) return {};
  // Calls chain through Pos: "a,b" from Pos 1 gives "a" and Pos 3, then "b" and Pos 5, which is
  // beyond the text, so the next call returns empty and leaves Pos alone.
  size_t P = static_cast<size_t>(std::max(Pos, 1) - 1);
  std::u32string Run = ScanToken(U, Utf8Decode(Delimiters), P);
  Pos = static_cast<int>(P) + 2;   // one past the delimiter that ended the run
  return Utf8Encode(Run);
}

std::string PCharToken(std::string_view Text, int& Pos, std::string_view Delimiters) {
  std::u32string U = CheckedPCharText(Text);
  size_t P = static_cast<size_t>(std::max(Pos, 0));
  std::u32string Run = ScanToken(U, Utf8Decode(Delimiters), P);
  // Pos rests on the delimiter, which the next call skips: "a,b" from 0 leaves 1, then 3, the
  // text's length.
  Pos = static_cast<int>(std::min(P, U.size()));
  return Utf8Encode(Run);
}

void PCharNextToken(std::string_view Text, std::string& Dest, int& Pos, std::string_view Delimiters) {
  Dest = PCharToken(Text, Pos, Delimiters);
}

std::vector<std::string> TextToTokens(std::string_view Text) {
  static const std::u32string Delims = U"\t\n\r \"(),=[\\]";
  std::u32string U = Utf8Decode(Text);
  std::vector<std::string> R;
  size_t P = 0;
  while (true) {
    std::u32string Run = ScanToken(U, Delims, P);
    // A run is empty only at the end of the text, since delimiters are skipped first; adjacent
    // delimiters therefore give no empty tokens.
    if (Run.empty()) break;
    R.push_back(Utf8Encode(Run));
  }
  return R;
}

std::string StringsToLine(const std::vector<std::string>& Lines) {
  std::string R;
  for (const std::string& L : Lines) R += ' ' + L;
  return R;
}

std::string AssignTarget(std::string_view Line) {
  std::string T = TrimBlanks(Line);
  size_t P = T.find(":=");
  if (P == std::string::npos) return T;
  // In "[x := 1" the ":=" is at index 3 and From is 1, so "x " is returned.
  size_t From = (!T.empty() && T.front() == '[') ? 1 : 0;
  return P > From ? T.substr(From, P - From) : std::string();
}

std::vector<std::string> CrossNames(const std::vector<std::string>& ListA, const std::vector<std::string>& ListB) {
  std::vector<std::string> R;
  R.reserve(ListA.size() * ListB.size());
  for (const std::string& A : ListA)
    for (const std::string& B : ListB) R.push_back(A + "." + B);
  return R;
}

std::vector<std::string> CrossNamesList(const std::vector<std::vector<std::string>>& Lists) {
  if (Lists.empty()) return {};
  std::vector<std::string> R = Lists.front();
  // An empty list anywhere makes the whole product empty.
  for (size_t i = 1; i < Lists.size(); ++i) R = CrossNames(R, Lists[i]);
  return R;
}

std::vector<std::string> WordsOfList(std::string_view WordList) {
  std::vector<std::string> Pieces = Split(WordList, WordSeparators), R;
  for (std::string& W : Pieces)
    if (!W.empty()) R.push_back(std::move(W));
  return R;
}

bool IsWordInList(std::string_view Word, std::string_view WordList) {
  if (Word.empty()) return false;
  std::vector<std::string> Words = WordsOfList(WordList);
  return std::any_of(Words.begin(), Words.end(), [&](const std::string& W) { return SameTextFold(W, Word); });
}

bool AllWordsInList(std::string_view WordListA, std::string_view WordListB) {
  std::vector<std::string> A = WordsOfList(WordListA);
  return std::all_of(A.begin(), A.end(), [&](const std::string& W) { return IsWordInList(W, WordListB); });
}

bool ListsShareWord(std::string_view ListA, std::string_view ListB) {
  std::vector<std::string> A = WordsOfList(ListA);
  // An empty list on either side gives false.
  return std::any_of(A.begin(), A.end(), [&](const std::string& W) { return IsWordInList(W, ListB); });
}

std::string RemoveWord(std::string_view Text, std::string_view Word) {
  std::string T = UpperFold(Text), W = UpperFold(Word);
  if (W.empty()) return T;
  // Testing single bytes is enough: both separators are ASCII, and no byte of a multi-byte UTF-8
  // character equals one.
  auto IsSep = [](char C) { return WordSeparators.find(C) != std::string_view::npos; };
  // Restarts one byte on, not past the match, so overlapping occurrences are tested too. Taking
  // "B" from "AB B" rejects index 1, which follows a letter, and erases index 3, leaving "AB ".
  for (size_t P = T.find(W); P != std::string::npos; P = T.find(W, P + 1)) {
    size_t E = P + W.size();
    if ((P == 0 || IsSep(T[P - 1])) && (E == T.size() || IsSep(T[E]))) return T.erase(P, W.size());
  }
  return T;
}
