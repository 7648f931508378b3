// Direct checks of the System, Math and String libraries that the corpus cannot make: powers to
// the last bit, the random draws, host objects FreeObject must not free, and the text routines on
// UTF-8 input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Lib_Math.h"
#include "Lib_String.h"
#include "Lib_System.h"
#include "SysUtilsEx.h"
#include "StringList.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxStopRequest.h"

#include "../fixtures/BoundedRun.h"
#include "../fixtures/RandomMixedText.h"
#include "../fixtures/StopGaps.h"

// Exact by hand (powers of two and small integers are exact in double).
TEST(ScriptMath, PowersExact) {
  struct Case {
    double Base, Exponent, Value;
  };
  const Case Cases[] = {{2, 10, 1024}, {0, 3, 0}, {5, 0, 1}, {2, -2, 0.25}, {-2, 3, -8}, {0.5, 2, 0.25}, {-3, 0, 1}};
  for (const Case& C : Cases) EXPECT_EQ(ScriptPower(C.Base, C.Exponent), C.Value) << C.Base << "^" << C.Exponent;
  EXPECT_EQ(ScriptIntPower(2, -2), 0.25);
  EXPECT_EQ(ScriptIntPower(-2, 5), -32);
  EXPECT_EQ(ScriptIntPower(3, 0), 1);
}

// R: 2^0.5 = 1.4142135623730951 (sprintf("%.17g")), 10^-0.5 = 0.31622776601683794.
TEST(ScriptMath, NonIntegralPowers) {
  EXPECT_EQ(ScriptPower(2, 0.5), 1.4142135623730951);
  EXPECT_EQ(ScriptPower(10, -0.5), 0.31622776601683794);
  EXPECT_THROW(ScriptPower(-2, 0.5), EMathError);
  EXPECT_THROW(ScriptPower(0, -1), EMathError);
  EXPECT_THROW(ScriptPower(10, 400), EMathError);  // beyond the largest double
  EXPECT_THROW(ScriptIntPower(0, -1), EMathError);
  try {
    ScriptPower(-1, 0.5);
  } catch (const EMathError& E) {
    EXPECT_STREQ(E.what(), "Argumento fora do domínio da função Power");
  }
}

TEST(ScriptSystem, RandomRanges) {
  FixRandomSeeds(12345);
  ScriptRandomize();
  std::set<double> Seen;
  for (int I = 0; I < 2000; ++I) {
    EXPECT_EQ(ScriptRandom(1), 0);
    const double R = ScriptRandom(6);
    EXPECT_TRUE(R >= 0 && R <= 5 && R == std::trunc(R)) << R;
    Seen.insert(R);
    const double U = ScriptRandom(0);
    EXPECT_TRUE(U >= 0 && U < 1) << U;
    const double V = ScriptRandom(-5);
    EXPECT_TRUE(V >= 0 && V < 1) << V;
  }
  EXPECT_EQ(Seen.size(), 6u);  // 2000 draws miss a face with probability below 1E-150
  // The same fixed seed gives the same sequence.
  FixRandomSeeds(777);
  ScriptRandomize();
  const double A = ScriptRandom(1000000);
  FixRandomSeeds(777);
  ScriptRandomize();
  EXPECT_EQ(ScriptRandom(1000000), A);
  UseClockRandomSeeds();
}

// FreeObject frees only what the script owns: a host object raises and survives.
TEST(ScriptSystem, FreeObjectLeavesHostObjects) {
  TLib Lib;
  RegisterSystemLibrary(Lib);
  TFunctionObject* Free = Lib.Procedures.GetItem(Lib.Procedures.IndexOf("FreeObject"));
  ASSERT_NE(Free, nullptr);
  TStringList Host;
  const std::uint32_t H = ObjectHandles::RegisterObject(&Host, TObjectOwnership::HostOwned);
  TVariable V("o", pvtObject, static_cast<double>(H), TScriptClassOf<TStringList>::Desc());
  TexeStack S;
  S.PushVariable(&V);
  try {
    Free->Handler("FreeObject", S);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "O objeto não pertence ao script e não pode ser liberado");
  }
  EXPECT_TRUE(ObjectHandles::IsValid(H));
  EXPECT_EQ(V.Handle(), H);
  ObjectHandles::Invalidate(H);

  // A script's own list is freed and the variable emptied; an empty one stays 0.
  const std::uint32_t Own = ObjectHandles::RegisterObject(new TStringList, TObjectOwnership::ScriptOwned);
  TVariable W("l", pvtObject, static_cast<double>(Own), TScriptClassOf<TStringList>::Desc());
  TexeStack S2;
  S2.PushVariable(&W);
  Free->Handler("FreeObject", S2);
  EXPECT_FALSE(ObjectHandles::IsValid(Own));
  EXPECT_EQ(W.Handle(), 0u);
  Free->Handler("FreeObject", S2);
  EXPECT_EQ(W.Handle(), 0u);
}

// Character positions on UTF-8 text, by hand: "ação" is a, ç, ã, o.
TEST(ScriptString, CharacterPositions) {
  EXPECT_EQ(ScriptPos("ã", "ação"), 3);
  EXPECT_EQ(ScriptPos("o", "ação"), 4);
  EXPECT_EQ(ScriptPos("", "abc"), 0);
  EXPECT_EQ(ScriptCopy("ação", 2, 2), "çã");
  EXPECT_EQ(ScriptCopy("ação", -3, 1), "a");
  EXPECT_EQ(ScriptCopy("ação", 5, 1), "");
  EXPECT_EQ(ScriptCopy("ação", 1, 0), "");
  std::string S = "ação";
  ScriptDelete(S, 2, 2);
  EXPECT_EQ(S, "ao");
  S = "ação";
  ScriptDelete(S, 5, 1);
  EXPECT_EQ(S, "ação");
  ScriptDelete(S, 0, 1);
  EXPECT_EQ(S, "ação");
  ScriptInsert("é", S, 0);
  EXPECT_EQ(S, "éação");
  ScriptInsert("!", S, 99);
  EXPECT_EQ(S, "éação!");
  EXPECT_EQ(ScriptUpperCase("ação z"), "AçãO Z");
  EXPECT_EQ(ScriptCompareText("É", "é"), 0xC9 - 0xE9);  // only a-z fold
  EXPECT_EQ(ScriptTrim("\t x \r\n", true, true), "x");
  EXPECT_EQ(ScriptQuotedStr("it's"), "'it''s'");
  // "a\xE9😀b" is a, a byte that is not UTF-8 (one character), a four-byte character and b.
  const std::string Odd = "a\xE9\xF0\x9F\x98\x80" "b";
  EXPECT_EQ(ScriptCopy(Odd, 2, 2), "\xE9\xF0\x9F\x98\x80");
  S = Odd;
  ScriptDelete(S, 3, 1);
  EXPECT_EQ(S, "a\xE9" "b");
  ScriptInsert("ç", S, 3);
  EXPECT_EQ(S, "a\xE9ç" "b");
}

// Copy, Delete, Insert and QuotedStr copy a long text block by block with stop questions between;
// a stop leaves the text Delete or Insert was changing as it was.
TEST(ScriptString, LongTextsAskAndAStopLeavesThemWhole) {
  const std::string Long(StopCheckBlockBytes + 10, 'x');   // ASCII: characters are bytes
  int Asked = 0;
  {
    TqxStopCheckScope Count([&Asked] {
      ++Asked;
      return false;
    });
    EXPECT_TRUE(ScriptCopy(Long, 2, 1 << 30) == Long.substr(1));   // not printed: megabytes
    std::string S = Long;
    ScriptDelete(S, 1, 1);
    ScriptInsert("é", S, 1);
    EXPECT_TRUE(S == "é" + Long.substr(1));
    EXPECT_TRUE(ScriptQuotedStr(Long) == "'" + Long + "'");
  }
  EXPECT_GE(Asked, 4);
  TqxStopCheckScope Stop([] { return true; });
  EXPECT_THROW(ScriptCopy(Long, 2, 1 << 30), EStopRequested);
  EXPECT_THROW(ScriptQuotedStr(Long), EStopRequested);
  std::string S = Long;
  EXPECT_THROW(ScriptDelete(S, 1, 1), EStopRequested);
  EXPECT_THROW(ScriptInsert("é", S, 1), EStopRequested);
  EXPECT_TRUE(S == Long);
}

namespace {

// The comparison computed another way: both texts decoded, a-z read as A-Z when FoldAZ, the
// difference of the first unequal code points, else of the lengths in code points.
int ScriptLibsPlainCompare(std::string_view A, std::string_view B, bool FoldAZ) {
  std::u32string UA = Utf8Decode(A), UB = Utf8Decode(B);
  for (std::u32string* U : {&UA, &UB})
    for (char32_t& C : *U)
      if (FoldAZ && C >= U'a' && C <= U'z') C = C - U'a' + U'A';
  const auto [PA, PB] = std::mismatch(UA.begin(), UA.end(), UB.begin(), UB.end());
  if (PA != UA.end() && PB != UB.end()) return static_cast<int>(*PA) - static_cast<int>(*PB);
  return static_cast<int>(UA.size()) - static_cast<int>(UB.size());
}

// Texts of whole pieces drawn at random: letters of both cases (ASCII and Latin-1), characters of
// two to four bytes, a cut lead byte, a lone continuation byte, a Latin-1 byte and quotes.
std::string ScriptLibsMixedText(std::size_t Pieces, std::mt19937& Gen) {
  return qxfix::RandomMixedText(
      {"a", "A", "z", "Z", "[", "`", "{", "á", "Á", "ç", "€", "😀", "\xC3", "\x80", "\xE9", "'", "''"}, Pieces, Gen);
}

}  // namespace

// Case changes, comparisons and quoting agree with plain ways on crafted pairs, on random pairs
// (mostly sharing a start, so that they differ anywhere) and on pairs that share a run of "x"
// (or "X") of nearly a block (8 MiB) and differ just before, across or after its end.
TEST(ScriptString, CaseComparisonAndQuotingEqualPlainWays) {
  std::vector<std::pair<std::string, std::string>> Pairs = {
      {"", ""}, {"", "a"}, {"a", "A"}, {"abc", "ABD"}, {"É", "é"}, {"\xC3", "\xC3\xA7"}, {"\xC3", "ç"},
      {"a\x80", "a€"}, {"😀", "\xF0\x9F\x98"}, {"[", "a"}, {"`", "A"}, {"{", "Z"}, {"aç", "Aç"}};
  std::mt19937 Gen(5);
  for (int I = 0; I < 3000; ++I) {
    const std::string Start = ScriptLibsMixedText(I % 7, Gen);
    Pairs.emplace_back(Start + ScriptLibsMixedText(I % 5, Gen), Start + ScriptLibsMixedText(I % 3, Gen));
  }
  for (const auto& [A, B] : Pairs) {
    SCOPED_TRACE(A + " | " + B);
    EXPECT_EQ(ScriptCompareStr(A, B), ScriptLibsPlainCompare(A, B, false));
    EXPECT_EQ(ScriptCompareText(A, B), ScriptLibsPlainCompare(A, B, true));
    std::u32string Upper = Utf8Decode(A), Lower = Upper;
    for (char32_t& C : Upper) C = C >= U'a' && C <= U'z' ? C - 32 : C;
    for (char32_t& C : Lower) C = C >= U'A' && C <= U'Z' ? C + 32 : C;
    EXPECT_EQ(ScriptUpperCase(A), Utf8Encode(Upper));
    EXPECT_EQ(ScriptLowerCase(A), Utf8Encode(Lower));
    std::string Quoted = "'";
    for (char C : A) Quoted += C == '\'' ? std::string("''") : std::string(1, C);
    EXPECT_EQ(ScriptQuotedStr(A), Quoted + "'");
  }
  // The run's characters are equal (or equal but for case), so the result is the stretches'. Not
  // under the address sanitizer, which slows the walk of megabytes twentyfold.
  if (qxfix::SanitizedBuild) return;
  for (const std::size_t Before : {1, 2, 3, 4, 5}) {
    const std::size_t Run = StopCheckBlockBytes - Before;
    std::string A(Run, 'x'), B = A, BUp(Run, 'X');
    for (int I = 0; I < 8; ++I) {
      const std::string Start = ScriptLibsMixedText(I % 4, Gen);
      const std::string SA = Start + ScriptLibsMixedText(3, Gen), SB = Start + ScriptLibsMixedText(I % 6, Gen);
      SCOPED_TRACE(std::to_string(Before) + ": " + SA + " | " + SB);
      A.replace(Run, std::string::npos, SA);
      B.replace(Run, std::string::npos, SB);
      BUp.replace(Run, std::string::npos, SB);
      EXPECT_EQ(ScriptCompareStr(A, B), ScriptLibsPlainCompare(SA, SB, false));
      EXPECT_EQ(ScriptCompareText(A, BUp), ScriptLibsPlainCompare(SA, SB, true));
      EXPECT_EQ(ScriptCompareStr(A, BUp), 'x' - 'X');
    }
  }
}

// On a large text the case changes, the comparisons (of equal texts, and of texts equal but for
// case: walked whole) and the quoting ask at least once every two blocks of 8 MiB and never leave
// 0.2 s of the thread's CPU between two questions, nor before the first or after the last (under
// the address sanitizer the text is just over a block and only the questions counted).
TEST(ScriptString, LongTextsAskOften) {
  const std::size_t Size = qxfix::SanitizedBuild ? StopCheckBlockBytes + 4096 : 33 * (std::size_t{1} << 20);
  std::string Text;
  Text.reserve(Size);
  while (Text.size() < Size) Text += "Ação 'x' água ÁGUA 😀 ";
  const std::string Same = Text, Upper = ScriptUpperCase(Text);
  std::string Got;
  int Compared = 1;
  struct Case {
    const char* Name;
    std::function<void()> Run;
  };
  const Case Cases[] = {
      {"UpperCase", [&] { Got = ScriptUpperCase(Text); }},
      {"LowerCase", [&] { Got = ScriptLowerCase(Text); }},
      {"CompareStr", [&] { Compared = ScriptCompareStr(Text, Same); }},
      {"CompareText", [&] { Compared = ScriptCompareText(Text, Upper); }},
      {"QuotedStr", [&] { Got = ScriptQuotedStr(Text); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const qxfix::TStopGaps Gaps = qxfix::MeasureStopGaps(C.Run);
    EXPECT_GE(Gaps.Asked, std::max(1L, static_cast<long>(Text.size() / (2 * StopCheckBlockBytes))));
    if (!qxfix::SanitizedBuild) {
      EXPECT_LT(Gaps.Longest, 0.2);
    }
    std::printf("%s: %ld perguntas, intervalo mais longo %.3f s\n", C.Name, Gaps.Asked, Gaps.Longest);
    Got = std::string();
  }
  EXPECT_EQ(Compared, 0);
}

namespace {

std::vector<std::string> ScriptLibsNames(const TFunctionList& L) {
  std::vector<std::string> N;
  for (int I = 0; I < L.Count(); ++I) N.push_back(L.GetItem(I)->Name);
  return N;
}

}  // namespace

// The library tree lists routines in registration order with their stored descriptions, odd
// spellings included.
TEST(ScriptLibs, RegistrationOrderAndDescriptions) {
  TLib Lib;
  Lib.Functions.DropDescriptions = false;
  Lib.Procedures.DropDescriptions = false;
  RegisterSystemLibrary(Lib);
  RegisterMathLibrary(Lib);
  EXPECT_EQ(ScriptLibsNames(Lib.Functions),
            (std::vector<std::string>{"ObjectIsValid", "Random", "toASCII", "SQR", "Power", "ArcCos", "ArcSin", "Tan",
                                      "CoTan", "Hypot", "DegToRad", "RadToDeg", "Cosh", "Sinh", "Tanh", "ArcCosh",
                                      "ArcSinh", "ArcTanh", "LnXP1", "Log10", "Log2", "LogN", "IntPower", "Ldexp",
                                      "Min", "Max", "ABS", "Trunc"}));
  EXPECT_EQ(ScriptLibsNames(Lib.Procedures), (std::vector<std::string>{"FreeObject", "Randomize", "SinCos"}));
  const TFunctionObject* Random = Lib.Functions.GetItem(Lib.Functions.IndexOf("Random"));
  EXPECT_NE(Random->Description.find("um número"), std::string::npos);
  EXPECT_EQ(Lib.Functions.GetItem(Lib.Functions.IndexOf("Ldexp"))->Description, "Calcula X * 2 ** P ");
  EXPECT_EQ(Lib.Functions.GetItem(Lib.Functions.IndexOf("Log2"))->Description,
            "Retorna o logarítimo de base 2 de um número");
  EXPECT_EQ(Lib.Functions.GetItem(Lib.Functions.IndexOf("toASCII"))->Category, "Conversão de Valores");
  EXPECT_EQ(Lib.Functions.GetItem(Lib.Functions.IndexOf("Trunc"))->Category, "Matemática e Trigonometria");

  TLib S;
  S.Procedures.DropDescriptions = false;
  RegisterStringLibrary(S);
  EXPECT_EQ(ScriptLibsNames(S.Procedures), (std::vector<std::string>{"Delete", "Insert", "Split"}));
  EXPECT_EQ(ScriptLibsNames(S.Functions),
            (std::vector<std::string>{"ValToStr", "toString", "BooleanToStr", "Pos", "Length", "Copy", "LowerCase",
                                      "UpperCase", "CompareStr", "CompareText", "Trim", "TrimLeft", "TrimRight",
                                      "QuotedStr", "FormatFloat", "StrToFloat", "LTrimZeros", "RightStr", "RTrim",
                                      "DeleteSubStr", "ReplaceSubStr", "SubString", "Split", "RemoveDuplicates",
                                      "StrCenter", "ChangeChar", "Encrypt", "Decrypt", "AddCharL", "AddCharR",
                                      "LeftStr", "StrPadZeroL", "DelSpace1", "DelSpaces"}));
  EXPECT_EQ(S.Procedures.GetItem(2)->Description, "Quebra uma String em n pedaços de acordo com os separadores");
}
