#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../fixtures/BoundedRun.h"
#include "../fixtures/RandomMixedText.h"
#include "../fixtures/StopGaps.h"

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxStopRequest.h"

using Strings = std::vector<std::string>;

TEST(SysUtilsExFold, FoldsAsciiAndLatin1ButNotTimesOrDivide) {
  EXPECT_TRUE(SameTextFold("água", "ÁGUA"));
  EXPECT_TRUE(SameTextFold("Ação É", "aÇÃO é"));
  EXPECT_EQ(FoldCase(U'×'), U'×');       // U+00D7 is not a letter
  EXPECT_EQ(UpperFold(U'÷'), U'÷');      // U+00F7 likewise
  EXPECT_EQ(UpperFold(U'þ'), U'Þ');
  EXPECT_EQ(UpperFold(U'ß'), U'ß');      // no single upper case in Latin-1
  EXPECT_EQ(UpperFold("média"), "MÉDIA");
  EXPECT_FALSE(SameTextFold("a", "ab"));
  EXPECT_LT(CompareTextFold("abc", "ABD"), 0);
}

TEST(SysUtilsExUtf8, CountsCodePointsAndKeepsInvalidBytes) {
  EXPECT_EQ(Utf8Length("Média"), 5);
  const std::string Bad = "a\xE9z\xC3";   // Windows-1252 é, then a cut sequence
  EXPECT_EQ(Utf8Length(Bad), 4);
  EXPECT_EQ(Utf8Encode(Utf8Decode(Bad)), Bad);
  EXPECT_EQ(ChangeChar(Bad, U'z', U'y'), "a\xE9y\xC3");
  // Counted as the decoding reads them, by hand: a byte that starts no valid sequence is one.
  struct TCase {
    const char* Text;
    int Length;
  };
  const TCase Cases[] = {
      {"\xF0\x9F\x98\x80", 1},        // U+1F600
      {"\xF0\x9F\x98", 3},            // cut
      {"\xC0\x80", 2},                // overlong 0
      {"\xED\xA0\x80", 3},            // a surrogate
      {"\xF4\x90\x80\x80", 4},        // above U+10FFFF
      {"\xE2\x82\xACx\x80", 3},       // "€", "x", a lone continuation byte
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Utf8Length(C.Text), C.Length) << C.Text;
    EXPECT_EQ(Utf8Decode(C.Text).size(), static_cast<std::size_t>(C.Length)) << C.Text;
  }
}

TEST(SysUtilsExTrim, TrimmingAndBlankRuns) {
  EXPECT_EQ(TrimBlanks(" \t a b \t"), "a b");
  EXPECT_EQ(RTrim("abc;;,", ";,"), "abc");
  EXPECT_THROW(RTrim(std::string(256, 'x'), "x"), ERangeError);
  EXPECT_EQ(RTrim(std::string(255, 'x'), "x"), "");
  EXPECT_EQ(LTrimZeros("000"), "0");
  EXPECT_EQ(LTrimZeros(""), "0");
  EXPECT_EQ(LTrimZeros("0012"), "12");
  EXPECT_EQ(DelSpace1("a  \t b\t\tc"), "a b\tc");
  EXPECT_EQ(DelSpaces(" a \tb "), "ab");
  std::string T = "Ééé";
  RemoveChar(T, U'é');
  EXPECT_EQ(T, "É");
}

TEST(SysUtilsExPad, PaddingCountsCharacters) {
  EXPECT_EQ(AddCharL(U'*', "é", 3), "**é");
  EXPECT_EQ(AddCharR(U'ç', "ab", 4), "abçç");
  EXPECT_EQ(LeftStr("abcdef", 3), "abcdef");    // never cut
  EXPECT_EQ(RightStr("ab", 4), "  ab");
  EXPECT_EQ(StrPadZeroL(" 12 ", 5), "00012");
  EXPECT_EQ(StrCenter("abc", 10), "    abc");   // 10 div 2 - 3 div 2 = 4
  EXPECT_EQ(StrCenter("abcdef", 2), "abcdef");
  EXPECT_EQ(Spaces(-3), "");
  EXPECT_EQ(LastChar("pé"), U'é');
  EXPECT_EQ(LastChar(""), U'\0');
}

// Long paddings: whole characters in one buffer, a stop question after each full block of 8 MiB
// past the first one, and a result beyond 2^31 - 1 bytes refused before any memory is asked.
TEST(SysUtilsExPad, LongPaddingsAreWholeStoppableAndBounded) {
  // 3,000,001 euro signs (3 bytes each) span more than the first 8 MiB (8,388,608 bytes).
  std::string Euros;
  for (int I = 0; I < 3000001; ++I) Euros += "\xE2\x82\xAC";
  EXPECT_EQ(AddCharL(U'€', "ab", 3000003), Euros + "ab");
  EXPECT_EQ(AddCharR(U'€', "ab", 3000003), "ab" + Euros);
  int Asked = 0;
  {
    // By hand: 40,000,000 blanks are the first 8,388,608 then three full blocks and 6,445,568.
    TqxStopCheckScope Count([&Asked] {
      ++Asked;
      return false;
    });
    EXPECT_EQ(Spaces(40000000), std::string(40000000, ' '));
    EXPECT_EQ(Asked, 3);
  }
  Asked = 0;
  {
    TqxStopCheckScope Stop([&Asked] { return ++Asked == 2; });
    EXPECT_THROW(StrCenter("x", 80000000), EStopRequested);  // 40,000,000 blanks in front
    EXPECT_EQ(Asked, 2);
  }
  // By hand: 1,500,000,000 two-byte characters are 3,000,000,000 bytes; 2,147,483,646 blanks
  // after a character of four bytes are 2,147,483,650.
  EXPECT_THROW(AddCharL(U'é', "", 1500000000), std::length_error);
  EXPECT_THROW(AddCharR(U' ', "\xF0\x9F\x98\x80", 2147483647), std::length_error);
  EXPECT_THROW(CheckTextLength(MaxTextBytes + 1), std::length_error);
  EXPECT_NO_THROW(CheckTextLength(MaxTextBytes));
}

TEST(SysUtilsExSearch, PositionsAreCharacterPositions) {
  EXPECT_EQ(TextBefore("nome := x", ":="), "nome ");
  EXPECT_EQ(TextBefore("abc", "z"), "abc");
  EXPECT_EQ(SubString("f(a(b)c)d", U'(', U')'), "a(b)c");
  EXPECT_EQ(SubString(")x(", U'(', U')'), "");
  EXPECT_EQ(CopyBetween("ação", 1, 4), "çã");
  EXPECT_EQ(CopyBetween("abc", 0, 3), "");
  EXPECT_EQ(LastPos("é", "éaéb"), 3);
  EXPECT_EQ(LastPos("z", "abc"), -1);
  EXPECT_EQ(PosFrom("a", "ãaba", 3), 4);
  EXPECT_EQ(PosFrom("a", "ãaba", 5), 0);
  EXPECT_TRUE(HasCharOf("xyé", "é"));
  EXPECT_FALSE(HasCharOf("xyz", "ab"));
}

TEST(SysUtilsExReplace, EveryOccurrenceAnyLength) {
  struct Case { const char* Text; const char* Old; const char* New; const char* Expected; };
  const Case Cases[] = {
      {"ab", "a", "xyz", "xyzb"},        // not cut to the length of the text
      {"a", "a", "b", "b"},              // one-character texts are replaced too
      {"aaa", "aa", "b", "ba"},          // non-overlapping, left to right
      {"abab", "ab", "", ""},
      {"x", "", "y", "x"},               // an empty pattern changes nothing
      {"pão e pão", "pão", "pães", "pães e pães"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ReplaceSubStr(C.Text, C.Old, C.New), C.Expected) << C.Text;
    EXPECT_EQ(ReplaceAll(C.Text, C.Old, C.New), C.Expected) << C.Text;
  }
  const std::string Long(40000, 'a');
  EXPECT_EQ(ReplaceSubStr(Long, "a", "bb").size(), 80000u);
}

// A long text is gone through in blocks of 8 MiB with a stop question after each block searched
// or written: a stop ends the replacement, and a match that straddles the end of a block is found
// whole. Expected texts made another way: the pieces put together by hand.
TEST(SysUtilsExReplace, LongTextsAreStoppableAndMatchesAcrossBlocksFound) {
  const std::size_t Block = StopCheckBlockBytes;
  int Asked = 0;
  {
    TqxStopCheckScope Count([&Asked] {
      ++Asked;
      return false;
    });
    // "xyz" starting two bytes before the end of the first block, and again at the very start of
    // the second one.
    const std::string Head(Block - 2, 'a');
    EXPECT_EQ(ReplaceSubStr(Head + "xyz" + "b" + Head + "xyz", "xyz", "Q"), Head + "Q" + "b" + Head + "Q");
    const std::string Edge(Block, 'a');
    EXPECT_EQ(ReplaceSubStr(Edge + "xyz", "xyz", "QQ"), Edge + "QQ");
    Asked = 0;
    // 20 MiB without a match: a question after each of the two whole blocks.
    const std::string None(20u << 20, 'a');
    EXPECT_EQ(ReplaceSubStr(None, "b", "c"), None);
    EXPECT_EQ(Asked, 2);
    // Every character replaced by two: 10 MiB read and 20 MiB written ask as they go.
    Asked = 0;
    EXPECT_EQ(ReplaceSubStr(std::string(10u << 20, 'a'), "a", "cc"), std::string(20u << 20, 'c'));
    EXPECT_GE(Asked, 3);
  }
  Asked = 0;
  TqxStopCheckScope Stop([&Asked] { return ++Asked == 2; });
  EXPECT_THROW(ReplaceSubStr(std::string(20u << 20, 'a'), "b", "c"), EStopRequested);
  EXPECT_EQ(Asked, 2);
}

namespace {

// Every non-overlapping occurrence, left to right, found by the standard library's plain search:
// the replacement computed another way.
std::string SysUtilsExPlainReplace(std::string_view Text, std::string_view Old, std::string_view New) {
  std::string R;
  std::size_t From = 0;
  for (std::size_t P; (P = Text.find(Old, From)) != std::string_view::npos; From = P + Old.size()) {
    R.append(Text.substr(From, P - From));
    R.append(New);
  }
  R.append(Text.substr(From));
  return R;
}

// Text of Size bytes (a multiple of Unit's size): Unit repeated, made by doubling.
std::string SysUtilsExRepeat(std::string_view Unit, std::size_t Size) {
  std::string T;
  T.reserve(Size);
  T.append(Unit);
  while (T.size() < Size) T.append(T, 0, std::min(T.size(), Size - T.size()));
  return T;
}

}  // namespace

// Texts around the end of the first 8 MiB block, which the replacement goes through one at a
// time: occurrences across it, a candidate that fails there, overlapping candidates, runs of
// occurrences, parts of one or several bytes, and replacements longer (the result then sized by
// counting first), shorter or empty. Expected: the plain search above.
TEST(SysUtilsExReplace, ResultsAroundBlockEndsEqualAPlainSearch) {
  const std::size_t B = StopCheckBlockBytes;
  // Piece written over a text of B + 64 dashes, starting At bytes in.
  const auto Around = [](std::size_t At, std::string_view Piece) {
    std::string T(StopCheckBlockBytes + 64, '-');
    T.replace(At, Piece.size(), Piece);
    return T;
  };
  const std::string Cs = SysUtilsExRepeat("ç", 40), CsAs = SysUtilsExRepeat("çã", 40);
  struct Case {
    std::string Text, Old, New;
  };
  const Case Cases[] = {
      {Around(B - 1, "ç"), "ç", "ãé"},                 // a two-byte part across the block's end
      {Around(B - 2, "xyz"), "xyz", "QQQQ"},
      {Around(B - 2, "xyq"), "xyz", "Q"},               // a candidate that fails past the end
      {Around(B, "xyz"), "xyz", ""},
      {Around(B - 3, "aaaaaaa"), "aa", "b"},            // overlapping candidates, left to right
      {Around(B - 3, "aaaaaaa"), "a", "bcd"},
      {Around(B - 21, Cs), "ç", ""},                    // runs of occurrences across the end
      {Around(B - 21, Cs), "ç", "ãéí"},
      {Around(B - 41, CsAs), "ãç", "x"},                // occurrences between the characters' starts
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Old + " -> " + C.New);
    const std::string Got = ReplaceSubStr(C.Text, C.Old, C.New);
    EXPECT_TRUE(Got == SysUtilsExPlainReplace(C.Text, C.Old, C.New));   // not printed: megabytes
  }
}

// Hundreds of megabytes replaced, in ASCII and in two-byte characters, over a stretch where every
// character is an occurrence and then one where one in sixty-four is: from the call to its first stop
// question, between two of them and from the last to the end, never 0.2 s of the thread's CPU;
// the result is what each occurrence gives, piece by piece; the memory rises by the text and the
// result, not by storage grown by doubling (which holds the old and the new storage at once); and
// a stop asked a quarter of the way in ends the call within 0.15 s. Measured in a child process. Under the
// address sanitizer the texts are a tenth as long, and neither the memory nor the stop's time is
// measured: its allocator marks every block it gives and takes back, in proportion to its size.
TEST(SysUtilsExReplace, HundredsOfMegabytesAskOftenAndHoldTheResultOnce) {
  struct Case {
    const char* Name;
    std::string Old, New, Filler;   // the sparse stretch: Old and 63 Filler, again and again
  };
  const Case Cases[] = {{"ASCII", "x", "yy", "a"}, {"dois bytes", "ç", "ãé", "ab"}};
  const std::size_t Mb = std::size_t{1} << 20;
  const std::size_t Dense = (qxfix::SanitizedBuild ? 1 : 8) * Mb, Sparse = (qxfix::SanitizedBuild ? 18 : 184) * Mb;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Unit = C.Old, UnitOut = C.New;
    for (int I = 0; I < 63; ++I) {
      Unit += C.Filler;
      UnitOut += C.Filler;
    }
    const std::size_t TextBytes = Dense / C.Old.size() * C.Old.size() + Sparse / Unit.size() * Unit.size();
    const std::size_t ResultBytes =
        Dense / C.Old.size() * C.New.size() + Sparse / Unit.size() * UnitOut.size();
    const qxfix::TBoundedRun Run = qxfix::RunBounded([&]() -> std::string {
      const std::string Text = SysUtilsExRepeat(C.Old, Dense / C.Old.size() * C.Old.size()) +
                               SysUtilsExRepeat(Unit, Sparse / Unit.size() * Unit.size());
      std::string Failures;
      qxfix::TStopGaps Gaps;
      {
        std::string R;
        Gaps = qxfix::MeasureStopGaps([&] { R = ReplaceSubStr(Text, C.Old, C.New); });
        // Piece by piece: the dense stretch, then the sparse one, compared a run of units at a time.
        const std::size_t DenseOut = Dense / C.Old.size() * C.New.size();
        const std::string DenseRun = SysUtilsExRepeat(C.New, C.New.size() << 16),
                          SparseRun = SysUtilsExRepeat(UnitOut, UnitOut.size() << 16);
        bool Same = R.size() == ResultBytes;
        for (std::size_t At = 0; Same && At < R.size();) {
          const std::string& Run = At < DenseOut ? DenseRun : SparseRun;
          const std::size_t N = std::min({Run.size(), R.size() - At, At < DenseOut ? DenseOut - At : R.size()});
          Same = R.compare(At, N, Run, 0, N) == 0;
          At += N;
        }
        if (!Same) Failures += "resultado diferente; ";
      }
      if (Gaps.Longest >= 0.2) Failures += "intervalo de " + std::to_string(Gaps.Longest) + " s; ";
      if (Gaps.Asked < static_cast<long>(Text.size() / (2 * StopCheckBlockBytes)))
        Failures += "só " + std::to_string(Gaps.Asked) + " perguntas; ";
      long N = 0;
      double Seen = 0;
      TqxStopCheckScope Stop([&] {
        if (++N < Gaps.Asked / 4) return false;
        Seen = qxfix::ThreadCpuSeconds();
        return true;
      });
      try {
        (void)ReplaceSubStr(Text, C.Old, C.New);
        Failures += "sem parada; ";
      } catch (const EStopRequested&) {
        const double Ended = qxfix::ThreadCpuSeconds() - Seen;
        if (!qxfix::SanitizedBuild && Ended >= 0.15) Failures += "parada em " + std::to_string(Ended) + " s; ";
      }
      return Failures;
    });
    EXPECT_EQ(Run.Said, "");
    if (!qxfix::SanitizedBuild) {
      EXPECT_LE(Run.PeakRiseMb, static_cast<double>(TextBytes + ResultBytes) / static_cast<double>(Mb) + 24);
    }
    std::printf("%s: %.2f s CPU, pico %.0f MiB (texto %zu MiB, resultado %zu MiB)\n", C.Name, Run.CpuSeconds,
                Run.PeakRiseMb, TextBytes / Mb, ResultBytes / Mb);
  }
}

// The text routines a script reaches go through a long text with a stop question after each
// block of 8 MiB, write their result into storage asked for once, and give on a long text what
// they give on each of its pieces; a stop at the first question ends each one. The text repeats a
// unit of 21 characters in 27 bytes, which closes every run and stretch it opens, so each result
// repeats the unit's (derived by hand); a scrambled text starts as its start alone does. Not
// under the address sanitizer, which slows these character-by-character walks twentyfold.
TEST(SysUtilsExLong, TextRoutinesAskBetweenBlocksAndKeepTheirResults) {
  if (qxfix::SanitizedBuild) GTEST_SKIP() << "megabytes walked a character at a time: not under AddressSanitizer";
  // Blanks and tabs in runs, characters of one to four bytes, a byte that is not UTF-8 (a lead
  // byte before "x") and the delimiters the routines look for.
  const std::string Unit = "a  b\t\t c{ç}€😀\xE9x[y]{z}";
  const std::size_t Units = StopCheckBlockBytes / Unit.size() + 1;   // just over 8 MiB
  const auto Times = [Units](std::string_view Piece) { return SysUtilsExRepeat(Piece, Units * Piece.size()); };
  const std::string Text = Times(Unit);
  struct Case {
    const char* Name;
    std::function<std::string()> Run;
    std::string Expected;
  };
  const Case Cases[] = {
      {"ChangeChar", [&] { return ChangeChar(Text, U'ç', U'€'); }, Times("a  b\t\t c{€}€😀\xE9x[y]{z}")},
      {"DelSpace1", [&] { return DelSpace1(Text); }, Times("a b\tc{ç}€😀\xE9x[y]{z}")},
      {"DelSpaces", [&] { return DelSpaces(Text); }, Times("abc{ç}€😀\xE9x[y]{z}")},
      {"DeleteSubStr", [&] { return DeleteSubStr(Text, U'{', U'}'); }, Times("a  b\t\t c€😀\xE9x[y]")},
      // From after the first "[" (byte 21) to the last "]" (byte 23 of the last unit, 4 before
      // the end).
      {"SubString", [&] { return SubString(Text, U'[', U']'); }, Text.substr(22, Text.size() - 4 - 22)},
      // Each character scrambled under a key its forerunners made: the first units as alone.
      {"Encrypt", [&] { return Encrypt(Text, 4660).substr(0, 3 * Unit.size()); },
       Encrypt(Text.substr(0, 3 * Unit.size()), 4660)},
      {"ConcatStoppable", [&] { return ConcatStoppable({Text, "|", Text}); }, Text + "|" + Text},
      // The last character, "}", is the last byte.
      {"Utf8Advance", [&] { return std::to_string(Utf8Advance(Text, 0, 21 * Units - 1)); },
       std::to_string(Text.size() - 1)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    int Asked = 0;
    {
      TqxStopCheckScope Count([&Asked] {
        ++Asked;
        return false;
      });
      EXPECT_TRUE(C.Run() == C.Expected);   // not printed: megabytes
    }
    EXPECT_GE(Asked, 1);
    TqxStopCheckScope Stop([] { return true; });
    EXPECT_THROW(C.Run(), EStopRequested);
  }
}

// Appending a long text goes in place when the storage holds the tail, else into new storage
// twice as large, block by block with stop questions between; a stop leaves the text as it was,
// and the tail may be the text itself.
TEST(SysUtilsExLong, AppendingAsksAndAStopLeavesTheText) {
  const std::string Text = SysUtilsExRepeat("ação", (StopCheckBlockBytes / 6 + 1) * 6);   // 6 bytes each
  for (const bool Roomy : {false, true}) {
    SCOPED_TRACE(Roomy ? "no lugar" : "em novo espaço");
    std::string S = Text;
    if (Roomy) S.reserve(3 * Text.size());
    {
      TqxStopCheckScope Stop([] { return true; });
      EXPECT_THROW(AppendStoppable(S, Text), EStopRequested);
    }
    EXPECT_TRUE(S == Text);
    int Asked = 0;
    {
      TqxStopCheckScope Count([&Asked] {
        ++Asked;
        return false;
      });
      AppendStoppable(S, S);
    }
    EXPECT_TRUE(S == Text + Text);
    EXPECT_GE(Asked, 1);
  }
}

TEST(SysUtilsExReplace, DeleteSubStrRemovesStretches) {
  EXPECT_EQ(DeleteSubStr("a{x}b{y}c", U'{', U'}'), "abc");
  EXPECT_EQ(DeleteSubStr("ab{cd", U'{', U'}'), "ab");   // unclosed: to the end
  EXPECT_EQ(DeleteSubStr("{", U'{', U'}'), "{");
  EXPECT_EQ(DeleteSubStr("a'b'c", U'\'', U'\''), "ac");
}

TEST(SysUtilsExTokens, SplitKeepsEmptyPieces) {
  EXPECT_EQ(Split("a,,b,", ","), (Strings{"a", "", "b", ""}));
  EXPECT_EQ(Split("  a   b ", " "), (Strings{"a", "b"}));
  EXPECT_EQ(Split("", ","), Strings{});
  EXPECT_EQ(Split("é;ç", ";"), (Strings{"é", "ç"}));
  Strings L{"old"};
  Split("x", L, ",");
  EXPECT_EQ(L, Strings{"x"});
}

TEST(SysUtilsExTokens, NextTokenAndSplitAtFirst) {
  int Pos = 1;
  EXPECT_EQ(NextToken(",,ab,c", Pos, ","), "ab");
  EXPECT_EQ(Pos, 5);   // on the comma after "ab"
  EXPECT_EQ(NextToken(",,ab,c", Pos, ","), "c");
  EXPECT_EQ(Pos, 7);
  EXPECT_EQ(NextToken(",,ab,c", Pos, ","), "");

  std::string Left, Right;
  EXPECT_EQ(SplitAtFirst(U'=', Left, Right, true, " x = y = z "), 4);
  EXPECT_EQ(Left, "x");
  EXPECT_EQ(Right, "y = z");
  EXPECT_EQ(SplitAtFirst(U'=', Left, Right, false, "abc"), 0);
  EXPECT_EQ(Left, "");
  EXPECT_EQ(Right, "abc");
  EXPECT_EQ(JoinStrings({"a", "b", ""}, U';'), "a;b;");
  EXPECT_EQ(ExtractField("a;;c", 1, U';'), "");
  EXPECT_EQ(ExtractField("a;;c", 2, U';'), "c");
  EXPECT_EQ(ExtractField("a;;c", 3, U';'), "");
}

TEST(SysUtilsExLists, DuplicatesAndBetween) {
  EXPECT_EQ(RemoveDuplicates({"b", "Água", "B", "água", "c"}), (Strings{"b", "Água", "c"}));
  EXPECT_EQ(ExtractAllBetween("<b> <a> <B> <c", "<", ">", true), (Strings{"b", "a", "B"}));
  EXPECT_EQ(ExtractAllBetween("<b> <a> <B> <c", "<", ">", false), (Strings{"a", "b"}));
  EXPECT_EQ(ExtractAllBetween("%%x%% %%y%%", "%%", "%%", true), (Strings{"x", "y"}));
}

namespace {

// Splitting computed another way: the text decoded into code points, trimmed and its blank runs
// reduced when blank is a delimiter, cut at each delimiter and each piece encoded back.
Strings SysUtilsExPlainSplit(std::string_view Text, std::string_view Delimiters) {
  std::u32string U = Utf8Decode(Text);
  const std::u32string D = Utf8Decode(Delimiters);
  const auto IsDelimiter = [&D](char32_t C) { return D.find(C) != std::u32string::npos; };
  if (IsDelimiter(U' ')) {
    const auto Blank = [](char32_t C) { return C == U' ' || C == U'\t'; };
    std::u32string Kept;
    for (char32_t C : U)
      if (!(Blank(C) && (Kept.empty() || Blank(Kept.back())))) Kept += C;   // leading ones and runs
    while (!Kept.empty() && Blank(Kept.back())) Kept.pop_back();
    U = Kept;
  }
  Strings R;
  if (U.empty()) return R;
  std::u32string Piece;
  for (char32_t C : U) {
    if (!IsDelimiter(C)) {
      Piece += C;
      continue;
    }
    R.push_back(Utf8Encode(Piece));
    Piece.clear();
  }
  R.push_back(Utf8Encode(Piece));
  return R;
}

// Repeats removed computed another way: an ordered set of the lines as FoldCase writes them.
Strings SysUtilsExPlainDistinct(const Strings& Lines) {
  std::set<std::string> Seen;
  Strings R;
  for (const std::string& L : Lines)
    if (Seen.insert(FoldCase(L)).second) R.push_back(L);
  return R;
}

// Whole pieces drawn at random: ASCII, Latin-1 letters of both cases, the signs they do not fold
// (×, ÷), characters of three and four bytes, blanks and tabs, delimiters and bytes that are not
// UTF-8 (a lone Latin-1 "é" and a cut two-byte lead before an ASCII letter).
std::string SysUtilsExMixedText(std::size_t Pieces, unsigned Seed) {
  std::mt19937 Gen(Seed);
  return qxfix::RandomMixedText({"a", "B", "z", "Á", "á", "Ç", "ç", "×", "÷", "€", "😀", " ", "  ", "\t", ",", ";",
                              "\n", "\xE9", "\xC3x", "ß", "SS"},
                             Pieces, Gen);
}

}  // namespace

// Counting, splitting and dropping repeats agree with the plain ways above on crafted texts, on
// random mixed texts and on a medium text that ends its first block (8 MiB) inside a character.
// The medium text is a run of "x" before a mixed stretch that starts with "y": its pieces are the
// stretch's, the run in front of the first one.
TEST(SysUtilsExLists, LengthSplitAndDuplicatesEqualPlainWays) {
  std::vector<std::string> Texts = {"", " ", "\t \t", ",", "ç", "a,", ",a", " a  b\t", "\xC3", "a\xE9ç\xC3",
                                    "a\t\t b", "a \t\tb", "\t a\t  \tb €\t c ", "x\t\t\t"};
  for (unsigned Seed = 1; Seed <= 40; ++Seed) Texts.push_back(SysUtilsExMixedText(Seed, Seed));
  for (const std::string& T : Texts) {
    SCOPED_TRACE(T);
    EXPECT_EQ(static_cast<std::size_t>(Utf8Length(T)), Utf8Decode(T).size());
    // Blanks, ASCII delimiters, a two-byte and a three-byte one, and a byte that is not UTF-8;
    // blank with tab (runs reduced to a delimiter either way) and with a three-byte one (runs
    // reduced character by character).
    for (const char* D : {" ", ",;", "ç", "€,", "\xE9", " \t", "€ "}) {
      SCOPED_TRACE(D);
      EXPECT_EQ(Split(T, D), SysUtilsExPlainSplit(T, D));
    }
  }
  // Lines that differ in case (ASCII and Latin-1), or only in signs and bytes the folding keeps.
  Strings Lines = {"", "Água", "ÁGUA", "água", "x×", "X×", "x÷", "\xE9", "\xC9", "ß", "SS", "ss", "", "a\xC3"};
  for (unsigned Seed = 1; Seed <= 2000; ++Seed) Lines.push_back(SysUtilsExMixedText(Seed % 4, Seed % 97));
  EXPECT_EQ(RemoveDuplicates(Lines), SysUtilsExPlainDistinct(Lines));
  if (qxfix::SanitizedBuild) return;   // megabytes walked a character at a time, twentyfold slower
  const std::string Run(StopCheckBlockBytes - 2000, 'x');
  std::string Stretch = "y" + SysUtilsExMixedText(3000, 7);
  Stretch.insert(1999, "ç");   // bytes 1999 and 2000: the block ends between them
  const std::string Medium = Run + Stretch;
  EXPECT_EQ(static_cast<std::size_t>(Utf8Length(Medium)), Run.size() + Utf8Decode(Stretch).size());
  for (const char* D : {" ", ",;", "ç", "€,"}) {   // found byte by byte, and character by character
    SCOPED_TRACE(D);
    Strings Expected = SysUtilsExPlainSplit(Stretch, D);
    Expected[0] = Run + Expected[0];
    EXPECT_TRUE(Split(Medium, D) == Expected);   // not printed: megabytes
  }
}

// Counting, splitting and dropping repeats on a large text ask at least once every two blocks of
// 8 MiB, and never leave 0.2 s of the thread's CPU between two questions (nor before the first or
// after the last). The lines repeat a thousand different ones, which a comparison of every line
// with every other would take minutes over. Under the address sanitizer, which slows these walks
// a character at a time twentyfold, the text is just over a block, only the questions counted and
// the two costliest splits left out.
TEST(SysUtilsExLong, LengthSplitAndDuplicatesAskOften) {
  std::string Chunk;
  for (int I = 0; I < 1000; ++I)
    Chunk += "linha " + std::to_string(I) + ": Ação, água;  ÁGUA\t€ 😀 " + std::to_string(I * 7919) + "\n";
  const std::size_t Size = qxfix::SanitizedBuild ? StopCheckBlockBytes + 2 * Chunk.size() : 25 * (std::size_t{1} << 20);
  const std::string Text = SysUtilsExRepeat(Chunk, Size / Chunk.size() * Chunk.size());
  const Strings Lines = Split(Text, "\n");
  std::size_t LineBytes = 0;
  for (const std::string& L : Lines) LineBytes += L.size() + 64;
  // The results are kept and freed outside the measure: freeing millions of pieces is not the
  // routines' work.
  Strings Got;
  std::size_t Length = 0;
  struct Case {
    const char* Name;
    std::function<void()> Run;
    std::size_t Expected;   // pieces or lines, or characters for the count
    std::size_t Bytes;      // the work that must be asked about
    bool Sanitized = true;  // run under the address sanitizer too
  };
  const std::size_t LineCount = Lines.size() - 1;   // the last piece is the empty one after "\n"
  const Case Cases[] = {
      {"Utf8Length", [&] { Length = static_cast<std::size_t>(Utf8Length(Text)); },
       Text.size() / Chunk.size() * Utf8Decode(Chunk).size(), Text.size()},
      // By hand: a "," and a ";" a line; six blanks (one of them a run of two) and one "€".
      {"Split ,;", [&] { Got = Split(Text, ",;"); }, 2 * LineCount + 1, Text.size()},
      // The two costliest walks under the sanitizer (the first also a search byte by byte, as
      // for "," and ";", and the second one character by character, as Utf8Length's).
      {"Split blanks", [&] { Got = Split(Text, " "); }, 6 * LineCount + 1, Text.size(), false},
      {"Split €", [&] { Got = Split(Text, "€"); }, LineCount + 1, Text.size(), false},
      {"RemoveDuplicates", [&] { Got = RemoveDuplicates(Lines); }, 1001, LineBytes},
  };
  for (const Case& C : Cases) {
    if (qxfix::SanitizedBuild && !C.Sanitized) continue;
    SCOPED_TRACE(C.Name);
    const qxfix::TStopGaps Gaps = qxfix::MeasureStopGaps(C.Run);
    EXPECT_EQ(Got.empty() ? Length : Got.size(), C.Expected);
    Got = Strings();
    EXPECT_GE(Gaps.Asked, std::max(1L, static_cast<long>(C.Bytes / (2 * StopCheckBlockBytes))));
    if (!qxfix::SanitizedBuild) {
      EXPECT_LT(Gaps.Longest, 0.2);
    }
    std::printf("%s: %ld perguntas, intervalo mais longo %.3f s\n", C.Name, Gaps.Asked, Gaps.Longest);
  }
}

namespace {

// Lines of one length (35 bytes) that differ without regard to case too, in their last six
// characters: two-byte letters that fold and signs that do not.
Strings SysUtilsExDistinctLines(std::size_t Count) {
  const char* const Last[] = {"ç", "É", "×", "÷", "Ã", "ß", "õ"};
  Strings R;
  for (std::size_t I = 0; I < Count; ++I) {
    std::string L = "Linha de ÁGUA número ";
    for (std::size_t K = I, D = 0; D < 6; ++D, K /= 7) L += Last[K % 7];
    R.push_back(L);
  }
  return R;
}

}  // namespace

// Lines equal without regard to case hash alike, however their bytes are cut: folding ASCII and
// Latin-1 letters (two bytes after C3), never the signs and bytes that are not letters, with a
// lead byte before C3 that no sequence completes. Dropping repeats with every line given one hash
// value (each compared with every kept one) keeps what the plain way keeps.
TEST(SysUtilsExLists, FoldedHashAndEveryLineOnOneValue) {
  const std::pair<const char*, const char*> Same[] = {
      {"ÁGUA", "água"}, {"Ab", "aB"}, {"\xC3\x80", "\xC3\xA0"}, {"\xE0\xC3\x9E", "\xE0\xC3\xBE"},
      {"\xC3\xC3\x80", "\xC3\xC3\xA0"}, {"", ""}};
  for (const auto& [A, B] : Same) EXPECT_EQ(FoldedLineHash(A), FoldedLineHash(B)) << A << " | " << B;
  // Not equal without regard to case: × and ÷, ß and SS, a lone C3 before A against one before a
  // letter's second byte.
  const std::pair<const char*, const char*> Other[] = {
      {"×", "÷"}, {"ß", "SS"}, {"\xC3" "A", "\xC3\xA1"}, {"@", "`"}, {"a", "a "}};
  for (const auto& [A, B] : Other) EXPECT_NE(FoldedLineHash(A), FoldedLineHash(B)) << A << " | " << B;
  Strings Lines = {"", "Água", "ÁGUA", "água", "x×", "X×", "x÷", "\xE9", "\xC9", "ß", "SS", "ss", "", "a\xC3",
                   "\xC3\x80", "\xC3\xA0", "\xC3" "A", "\xC3" "a"};
  for (unsigned Seed = 1; Seed <= 600; ++Seed) Lines.push_back(SysUtilsExMixedText(Seed % 4, Seed % 97));
  for (const std::string& L : SysUtilsExDistinctLines(200)) Lines.push_back(L);
  const auto Line = [&Lines](std::size_t I) { return std::string_view(Lines[I]); };
  const std::vector<std::size_t> Kept = FirstOccurrences(Lines.size(), Line, [](std::string_view) { return 7u; });
  Strings Got;
  for (std::size_t I : Kept) Got.push_back(Lines[I]);
  EXPECT_EQ(Got, SysUtilsExPlainDistinct(Lines));
  EXPECT_EQ(RemoveDuplicates(Lines), SysUtilsExPlainDistinct(Lines));
}

// The hash is SipHash-1-3 as published: under the key 00 01 .. 0f, the message of the first N bytes
// 00 01 .. (none folds: no letter, no C3) hashes to the reference values, every length of last
// block and one, two and several whole blocks. Expected values: the SipHash-1-3 test vectors of
// Rust's core library (library/core/tests/hash/sip.rs, test_siphash_1_3; bytes there, read here
// as the little-endian words they are).
TEST(SysUtilsExLists, FoldedHashIsSipHash13OnPublishedVectors) {
  const std::uint64_t K0 = 0x0706050403020100ull, K1 = 0x0f0e0d0c0b0a0908ull;
  const std::pair<std::size_t, std::uint64_t> Vectors[] = {
      {0, 0xabac0158050fc4dcull},  {1, 0xc9f49bf37d57ca93ull},  {2, 0x82cb9b024dc7d44dull},
      {3, 0x8bf80ab8e7ddf7fbull},  {4, 0xcf75576088d38328ull},  {5, 0xdef9d52f49533b67ull},
      {6, 0xc50d2b50c59f22a7ull},  {7, 0xd3927d989bb11140ull},  {8, 0x369095118d299a8eull},
      {9, 0x25a48eb36c063de4ull},  {15, 0xd320d86d2a519956ull}, {16, 0xcc4fdd1a7d908b66ull},
      {17, 0x9cf2689063dbd80cull}, {31, 0x2370dd1f8c21d1bcull}, {32, 0x81157b6c16a7b60dull},
      {63, 0x9d199062b7bbb3a8ull}};
  for (const auto& [Length, Expected] : Vectors) {
    std::string Message;
    for (std::size_t I = 0; I < Length; ++I) Message += static_cast<char>(I);
    EXPECT_EQ(FoldedLineHash(Message, K0, K1), Expected) << Length << " bytes";
  }
  // What is hashed is the folded text: a line hashes as its lower-case form does under any key.
  EXPECT_EQ(FoldedLineHash("ÁGUA Ab", K0, K1), FoldedLineHash("água ab", K0, K1));
}

// Every line on one hash value, the worst a table can meet (each line compared with every kept
// one: 12.5 million comparisons of 35-byte lines equal up to their last bytes): the questions
// are counted by comparisons, so none is more than 0.2 s of the thread's CPU after another. Under
// the address sanitizer a fifth of the lines, only the questions counted.
TEST(SysUtilsExLong, RepeatsDroppedOnOneHashValueAskOften) {
  const Strings Lines = SysUtilsExDistinctLines(qxfix::SanitizedBuild ? 1000 : 5000);
  const auto Line = [&Lines](std::size_t I) { return std::string_view(Lines[I]); };
  std::size_t Kept = 0;
  const qxfix::TStopGaps Gaps = qxfix::MeasureStopGaps(
      [&] { Kept = FirstOccurrences(Lines.size(), Line, [](std::string_view) { return 7u; }).size(); });
  EXPECT_EQ(Kept, Lines.size());
  // A comparison is at least its line's bytes and 64 more of work: a question every 8 MiB of it.
  const double Work = 0.5 * static_cast<double>(Lines.size()) * static_cast<double>(Lines.size()) * (35 + 64);
  EXPECT_GE(static_cast<double>(Gaps.Asked), Work / static_cast<double>(StopCheckBlockBytes) - 2);
  if (!qxfix::SanitizedBuild) {
    EXPECT_LT(Gaps.Longest, 0.2);
  }
  std::printf("one hash value: %ld perguntas, intervalo mais longo %.3f s\n", Gaps.Asked, Gaps.Longest);
}

TEST(SysUtilsExIdent, IdentifiersKnowAsciiLettersOnly) {
  EXPECT_EQ(MakeIdentifier("1a-b"), "_1a_b");
  EXPECT_EQ(MakeIdentifier("x y"), "x_y");
  EXPECT_EQ(MakeIdentifier("Média"), "M_dia");
  EXPECT_EQ(MakeIdentifier("-a"), "__a");
  EXPECT_EQ(MakeIdentifier("éa"), "__a");
  EXPECT_EQ(MakeIdentifier(""), "_");
  EXPECT_TRUE(IsIdentStart(U'_'));
  EXPECT_FALSE(IsIdentStart(U'é'));
  EXPECT_TRUE(IsValidDottedName("a.b_1"));
  EXPECT_FALSE(IsValidDottedName("a."));
  EXPECT_FALSE(IsValidDottedName("1a"));
  EXPECT_FALSE(IsValidDottedName("média"));
  EXPECT_FALSE(IsValidDottedName(""));
}

TEST(SysUtilsExEditor, WordAtPosAndLineCol) {
  int S = -9, E = -9;
  std::string W;
  WordAtPos("x := média+1", 7, S, W, E);
  EXPECT_EQ(W, "média");
  EXPECT_EQ(S, 6);
  EXPECT_EQ(E, 10);
  WordAtPos("abc de", 1, S, W, E);   // a word at the very start is found
  EXPECT_EQ(W, "abc");
  WordAtPos("a+b", 2, S, W, E);
  EXPECT_EQ(W, "+");
  EXPECT_EQ(S, 2);
  WordAtPos("ab", 3, S, W, E);
  EXPECT_EQ(W, "");
  EXPECT_EQ(S, 0);
  EXPECT_EQ(WordAtPosDelims("f(\"x\")", 4), "x");

  int Col = 0, Line = 0;
  PosToLineCol("ab\r\ncd\ne", 6, Col, Line);   // a b CR LF c d: line 1, column 2
  EXPECT_EQ(Line, 1);
  EXPECT_EQ(Col, 2);
  PosToLineCol("ab\r\ncd\ne", 8, Col, Line);
  EXPECT_EQ(Line, 2);
  EXPECT_EQ(Col, 1);
  PosToLineCol("ab", 3, Col, Line);
  EXPECT_EQ(Line, -1);
  EXPECT_EQ(Col, -1);
}

TEST(SysUtilsExKeys, FilterKeyBeepsThroughTheHook) {
  int Beeps = 0;
  TqxBeepHook Old = SetBeepHook([&] { ++Beeps; });
  EXPECT_EQ(FilterKey(U'5', {"0123456789", "."}, true), U'5');
  EXPECT_EQ(FilterKey(U'é', {"abc", "é"}, true), U'é');
  EXPECT_EQ(FilterKey(U'x', {"0123456789", "."}, false), U'\0');
  EXPECT_EQ(Beeps, 0);
  EXPECT_EQ(FilterKey(U'x', {"0123456789", "."}, true), U'\0');
  EXPECT_EQ(Beeps, 1);
  SetBeepHook(std::move(Old));
}

TEST(SysUtilsExConvert, BooleansAndIntegers) {
  EXPECT_EQ(BooleanToStr(true), "Sim");
  EXPECT_EQ(BooleanToStr(false), "Não");
  for (const char* T : {"sim", "t", "1", "Verdadeiro", "TRUE", "s"}) EXPECT_TRUE(TextToBoolean(T)) << T;
  for (const char* T : {"yes", "", "0", " sim", "Não"}) EXPECT_FALSE(TextToBoolean(T)) << T;

  EXPECT_EQ(IntegerToStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(TextToInt(" -12 "), -12);
  EXPECT_EQ(TextToInt("+7"), 7);
  EXPECT_EQ(TextToInt("2147483647"), 2147483647);
  for (const char* T : {"12a", "", "+-1", "1.0", "2147483648", "0x10"}) EXPECT_THROW(TextToInt(T), EConvertError) << T;
  EXPECT_EQ(CopyToIntDef("ab123cd", 3, 3, -1, false), 123);
  EXPECT_EQ(CopyToIntDef("ab 12 cd", 3, 4, -1, true), 12);
  EXPECT_EQ(CopyToIntDef("ab 12 cd", 3, 4, -1, false), -1);
  EXPECT_EQ(CopyToIntDef("abc", 1, 3, 9, true), 9);
}

TEST(SysUtilsExConvert, StrToFloatDefault) {
  EXPECT_EQ(StrToFloatDefault(" -2.5E-3 ", 7), -0.0025);
  EXPECT_EQ(StrToFloatDefault("1e3", 7), 1000);
  for (const char* T : {"", "abc", "1,5", "inf", "nan", "1 5"}) EXPECT_EQ(StrToFloatDefault(T, 7), 7) << T;
}

TEST(SysUtilsExMisc, ApplicationDirAndChores) {
  SetApplicationDir("");
  try {
    GetApplicationDir();
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "SysUtilsEx: Invalid Application Dir");
  }
  SetApplicationDir("/opt/quantix/");
  EXPECT_EQ(GetApplicationDir(), "/opt/quantix/");
  SetApplicationDir("");

  int A = 1, B = 2;
  SwapIntegers(A, B);
  EXPECT_EQ(A, 2);
  EXPECT_EQ(B, 1);
  int* P = new int(5);
  FreeAndNilObject(P);
  EXPECT_EQ(P, nullptr);
}

TEST(SysUtilsExScrambler, RoundTripsAnyBytesAndKey) {
  const std::string Texts[] = {"", "Média = soma(x)/n; // ação", std::string("\0\xFF\x80z", 4)};
  for (int Key : {0, 1, 4660, 65535}) {
    for (const std::string& T : Texts) {
      std::string S = Encrypt(T, Key);
      EXPECT_EQ(S.size(), T.size());
      EXPECT_EQ(Decrypt(S, Key), T) << Key;
    }
  }
  // The key changes the output, so a text scrambled under one key does not read under another.
  EXPECT_NE(Encrypt("abcdef", 1000), Encrypt("abcdef", 60000));
  EXPECT_NE(Decrypt(Encrypt("abcdef", 1000), 1001), "abcdef");
  EXPECT_THROW(Encrypt("a", -1), ERangeError);
  EXPECT_THROW(Decrypt("a", 65536), ERangeError);
}

// Characters map to characters of their own kind, so the result is text of the same length.
// By hand, with the multiplier 52845 and the increment 22719: key 256 shifts 'a' by 1 within the
// 95 printable ASCII characters ('b'); the key becomes ((256 + 98) * 52845 + 22719) mod 65536 =
// 52089, whose high byte 203 shifts 'b' to 32 + (66 + 203) mod 95 = 111 ('o'). Key 512 shifts by 2:
// ç (U+E7) within the 96 printable Latin-1 characters to U+E9 (é), U+1F600 within its 256-block
// to U+1F602. Line ends and tabs stay.
TEST(SysUtilsExScrambler, MapsCharactersWithinTheirKind) {
  struct Case {
    std::string Text;
    int Key;
    std::string Expected;
  };
  const Case Cases[] = {{"ab", 256, "bo"}, {"ç", 512, "é"}, {"😀", 512, "😂"}, {"\r\n\t", 65535, "\r\n\t"}};
  for (const Case& C : Cases) {
    EXPECT_EQ(Encrypt(C.Text, C.Key), C.Expected) << C.Text;
    EXPECT_EQ(Decrypt(C.Expected, C.Key), C.Text) << C.Text;
  }
  const std::string Texts[] = {"senha", "ação", "😀", "Média = soma(x)/n;\r\n// ação \xEF\xBB\xBF\xE2\x80\xA8 fim"};
  for (const std::string& T : Texts)
    for (int Key = 0; Key < 65536; Key += 257) {
      const std::string S = Encrypt(T, Key);
      EXPECT_TRUE(IsValidUtf8(S)) << T << " " << Key;
      EXPECT_EQ(Utf8Length(S), Utf8Length(T)) << T << " " << Key;
      EXPECT_EQ(S.find_first_of("\r\n"), T.find_first_of("\r\n")) << T << " " << Key;
      EXPECT_EQ(Decrypt(S, Key), T) << T << " " << Key;
    }
}
