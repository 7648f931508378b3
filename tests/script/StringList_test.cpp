// The string list behind scripts' TStringList: sorted insertion and duplicates, case-free
// searching on UTF-8 text, comma text, name=value access, text lines and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "Lib_String.h"
#include "OutPut.h"
#include "StringList.h"
#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxNotifier.h"

#include "../fixtures/BoundedRun.h"
#include "../fixtures/RandomMixedText.h"
#include "../fixtures/StopGaps.h"

namespace {

TStringList StringListOf(const std::vector<std::string>& Items) {
  TStringList L;
  for (const auto& S : Items) L.Add(S);
  return L;
}

std::string StringListFileText(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

}  // namespace

// By hand: in Portuguese order É sorts with e (before p and z), and Érica is ÉRICA case aside.
TEST(StringList, SortedAddFollowsTheDuplicateMode) {
  TStringList L = StringListOf({"pera", "Érica", "abacate", "Zebra"});
  L.SetSorted(true);
  EXPECT_EQ(L.Strings(), (std::vector<std::string>{"abacate", "Érica", "pera", "Zebra"}));
  EXPECT_EQ(L.Add("ÉRICA"), 1);  // ignored: the index of the one held
  EXPECT_EQ(L.Count(), 4);
  EXPECT_EQ(L.IndexOf("erica"), -1);  // the accent counts
  L.Duplicates = dupError;
  EXPECT_THROW(L.Add("PERA"), Exception);
  L.Duplicates = dupAccept;
  EXPECT_EQ(L.Add("PERA"), 2);  // the binary search stops in front of the equal one
  EXPECT_EQ(L.Count(), 5);
  EXPECT_EQ(L.IndexOf("zebra"), 4);
  EXPECT_EQ(L.IndexOf("kiwi"), -1);
  EXPECT_THROW(L.Insert(0, "x"), Exception);  // a sorted list refuses placed strings
  EXPECT_THROW(L.Put(0, "x"), Exception);
}

TEST(StringList, IndexErrorsNameTheIndex) {
  TStringList L = StringListOf({"a"});
  try {
    (void)L.Get(1);
    FAIL();
  } catch (const ERangeError& E) {
    EXPECT_STREQ(E.what(), "Índice da lista fora dos limites (1)");
  }
  EXPECT_THROW(L.Delete(-1), ERangeError);
  EXPECT_THROW(L.Exchange(0, 2), ERangeError);
  EXPECT_THROW(L.Insert(2, "x"), ERangeError);
  L.Insert(1, "b");  // Count itself appends
  EXPECT_EQ(L.Get(1), "b");
}

// Comma text by hand: blanks and commas separate, double quotes group and double inner quotes.
TEST(StringList, CommaText) {
  struct Case {
    const char* Text;
    std::vector<std::string> Items;
    const char* Back;
  };
  const Case Cases[] = {
      {"a b,\"c d\",e", {"a", "b", "c d", "e"}, "a,b,\"c d\",e"},
      {"a,,b", {"a", "", "b"}, "a,,b"},
      {"a,", {"a", ""}, "a,"},
      {"\"x\"\"y\",ção", {"x\"y", "ção"}, "\"x\"\"y\",ção"},
      {"  ", {}, ""},
  };
  for (const Case& C : Cases) {
    TStringList L;
    L.SetCommaText(C.Text);
    EXPECT_EQ(L.Strings(), C.Items) << C.Text;
    EXPECT_EQ(L.GetCommaText(), C.Back) << C.Text;
  }
}

TEST(StringList, NamesAndValues) {
  TStringList L = StringListOf({"a=1", "semnome", "B=x=y"});
  EXPECT_EQ(L.GetName(0), "a");
  EXPECT_EQ(L.GetName(1), "");
  EXPECT_EQ(L.GetValue("b"), "x=y");
  EXPECT_EQ(L.IndexOfName("B"), 2);
  L.SetValue("A", "2");
  EXPECT_EQ(L.Get(0), "A=2");
  L.SetValue("c", "3");
  EXPECT_EQ(L.Get(3), "c=3");
  L.SetValue("a", "");
  EXPECT_EQ(L.Strings(), (std::vector<std::string>{"semnome", "B=x=y", "c=3"}));
}

TEST(StringList, TextLinesAndFiles) {
  TStringList L;
  L.SetTextStr("um\r\ndois\ntrês\rquatro\r\n");
  EXPECT_EQ(L.Strings(), (std::vector<std::string>{"um", "dois", "três", "quatro"}));
  const std::string Name = GetTempDirWithSlash() + "stringlist_test.txt";
  L.SaveToFile(Name);
  EXPECT_EQ(StringListFileText(Name), "um\r\ndois\r\ntrês\r\nquatro\r\n");
  // Windows-1252 bytes (not UTF-8) are decoded: 0xE7 is ç.
  {
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    Out << "a\xE7\xE3o\r\nb";
  }
  TStringList M;
  M.LoadFromFile(Name);
  EXPECT_EQ(M.Strings(), (std::vector<std::string>{"ação", "b"}));
  std::filesystem::remove(Name);
  EXPECT_THROW(M.LoadFromFile(Name), Exception);
  EXPECT_EQ(M.Count(), 2);  // unchanged by the failed load
}

TEST(StringList, SortIsCaseFreeAndEqualsIsNot) {
  TStringList L = StringListOf({"b", "A", "c", "a"});
  L.Sort();
  EXPECT_EQ(CompareTextFold(L.Get(0), "a"), 0);
  EXPECT_EQ(CompareTextFold(L.Get(1), "a"), 0);
  EXPECT_EQ(L.Get(2), "b");
  EXPECT_EQ(L.Get(3), "c");
  TStringList U = StringListOf({"A"}), V = StringListOf({"a"});
  EXPECT_FALSE(U.Equals(V));
  U.AddStrings(U);  // adding itself doubles
  EXPECT_EQ(U.Count(), 2);
}

// Where ICU cannot open the Portuguese collation, lists still sort, case aside, by the characters'
// codes, and the user is told so in Portuguese once in the process, when a list first orders
// strings (not when it is made): not again for another list, a sorted insertion or a search of a
// sorted list. With the collation, nothing is said. Orders by hand: Portuguese puts Águia among
// the a's and Érica among the e's; by codes, á (U+00E1) and é (U+00E9) come after z.
TEST(StringList, ACollationThatCannotOpenIsSaidOnceWhereTheUserSorts) {
  TqxRecordingNotifier Notes;
  const TqxNotifierScope NotesScope(Notes);
  const std::vector<std::string> Words = {"Zebra", "Águia", "pera", "ÉRICA", "abelha"};
  TStringList Collated = StringListOf(Words);
  Collated.Sort();
  EXPECT_EQ(Collated.Strings(), (std::vector<std::string>{"abelha", "Águia", "ÉRICA", "pera", "Zebra"}));
  EXPECT_TRUE(Notes.Notices().empty());
  const TStringListCollationFails Fails;
  TStringList L = StringListOf(Words);
  EXPECT_TRUE(Notes.Notices().empty());
  L.Sort();
  EXPECT_EQ(L.Strings(), (std::vector<std::string>{"abelha", "pera", "Zebra", "Águia", "ÉRICA"}));
  const std::vector<TqxNotice> Said = {
      {TqxNoticeKind::Warning,
       "Não foi possível abrir a ordem alfabética do português (ICU): as listas de strings são ordenadas pelos "
       "códigos dos caracteres, sem distinguir maiúsculas de minúsculas (letras acentuadas depois do z)."}};
  EXPECT_EQ(Notes.Notices(), Said);
  TStringList Other = StringListOf(Words);
  Other.SetSorted(true);
  EXPECT_EQ(Other.Add("Kiwi"), 1);
  EXPECT_EQ(Other.IndexOf("zebra"), 3);
  Other.AddStrings(Collated);
  EXPECT_EQ(Other.Count(), 6);
  EXPECT_EQ(Notes.Notices(), Said);
}

// A scrambled text is text: written to a file and read back it unscrambles under every key.
TEST(StringList, ScrambledTextSurvivesAFile) {
  std::string Ascii;
  for (int I = 0; I < 300; ++I) Ascii += static_cast<char>(32 + I % 95);  // every printable ASCII character
  const std::string Texts[] = {"senha", "ação", "😀", Ascii};
  const std::string Name = GetTempDirWithSlash() + "stringlist_scrambled.txt";
  // One file a text, a line a key: a scrambled text that held a line break would add a line.
  for (const std::string& T : Texts) {
    TStringList L;
    for (int Key = 0; Key < 300; ++Key) L.Add(Encrypt(T, Key));
    L.SaveToFile(Name);
    TStringList M;
    M.LoadFromFile(Name);
    ASSERT_EQ(M.Count(), 300) << T;
    for (int Key = 0; Key < 300; ++Key) EXPECT_EQ(Decrypt(M.Get(Key), Key), T) << T << " " << Key;
  }
  std::filesystem::remove(Name);
}

// Strings of every length around the 15 bytes a list holds in place, and their own texts put
// back, move about the list as in a plain vector of strings.
TEST(StringList, StringsOfEveryLengthKeepTheirText) {
  std::vector<std::string> Model;
  TStringList L;
  for (std::size_t N = 0; N <= 40; ++N) {
    std::string S;
    for (std::size_t I = 0; I < N; ++I) S += static_cast<char>('a' + (N + I) % 26);
    if (N % 7 == 3) S += "ç";
    Model.push_back(S);
    L.Add(S);
  }
  EXPECT_EQ(L.Strings(), Model);
  for (int I = 0; I < L.Count(); ++I) L.Put(I, L.Get(I));   // the text it holds, put back
  L.Exchange(0, 40);
  std::swap(Model[0], Model[40]);
  L.Delete(3);
  Model.erase(Model.begin() + 3);
  L.Insert(5, std::string(16, 'q'));
  Model.insert(Model.begin() + 5, std::string(16, 'q'));
  L.Put(6, "curta");
  Model[6] = "curta";
  EXPECT_EQ(L.Strings(), Model);
  TStringList Copy;
  Copy.AddStrings(L);
  Copy.AddStrings(Copy);
  std::vector<std::string> Twice = Model;
  Twice.insert(Twice.end(), Model.begin(), Model.end());
  EXPECT_EQ(Copy.Strings(), Twice);
  L.SetSorted(true);
  std::vector<std::string> Sorted = Model;
  std::sort(Sorted.begin(), Sorted.end(), [](const std::string& A, const std::string& B) { return A < B; });
  std::vector<std::string> Got = L.Strings();
  std::sort(Got.begin(), Got.end());
  EXPECT_EQ(Got, Sorted);   // the same strings, in the collation's order
}

namespace {

// The lines of a file as the plain way reads them: the whole file decoded (UTF-8, else Windows-1252),
// then split at CR, LF or CR LF, no line after a final break.
std::vector<std::string> StringListPlainLines(const std::string& Bytes) {
  const std::string Text = BytesToUtf8(Bytes);
  std::vector<std::string> R;
  std::size_t P = 0;
  for (std::size_t E; (E = Text.find_first_of("\r\n", P)) != std::string::npos; P = E + 1) {
    R.push_back(Text.substr(P, E - P));
    if (Text.compare(E, 2, "\r\n") == 0) ++E;
  }
  if (P < Text.size()) R.push_back(Text.substr(P));
  return R;
}

void StringListPutFile(const std::string& Name, const std::string& Bytes) {
  std::ofstream(Name, std::ios::binary | std::ios::trunc) << Bytes;
}

}  // namespace

// A file is read a block (8 MiB) at a time, twice, yet gives the lines of the whole file read at
// once: a CR LF, a line and a character cut between two blocks, a file UTF-8 in its first block
// and not in its second (read as Windows-1252 throughout: the "ç" of the first block is then
// "Ã§"), and small files of every kind of break. Loaded into a list holding other strings (they
// go) and into a sorted list (the same strings, sorted). A file that is a pipe is read the same
// way; a name holding character 0, a folder and a missing file are refused, the list kept.
TEST(StringList, FilesGiveTheLinesOfTheWholeFile) {
  const std::size_t B = StopCheckBlockBytes;
  const std::string Name = GetTempDirWithSlash() + "stringlist_blocks.txt";
  const std::string Contents[] = {
      "", "a", "a\r\nb\r\n", "a\n\rb", "\r\n\r\n", "\n", "m\xE9" "dia\r\nx", "média\nçã\r",
      std::string(B - 1, 'x') + "\r\nyy\r\n",                      // CR LF across the blocks
      std::string(B - 3, 'x') + "abcdef\nz",                        // a line across them
      std::string(B - 1, 'x') + "ç\n" + "ok",                       // "ç" cut between them
      "a\xC3\xA7\n" + std::string(B, 'x') + "\n\xE9\n",             // UTF-8, then a lone E9
      std::string(B - 1, 'x') + "\n\nfim",                         // an empty line starts a block
  };
  for (const bool Sorted : {false, true}) {
    for (const std::string& C : Contents) {
      if (Sorted && C.size() > B / 2) continue;   // the collation of megabytes tells nothing more
      SCOPED_TRACE(std::to_string(C.size()) + " bytes: " + C.substr(0, 20));
      StringListPutFile(Name, C);
      TStringList L = StringListOf({"antes", "de ler"});
      L.Duplicates = dupAccept;
      L.SetSorted(Sorted);
      L.LoadFromFile(Name);
      std::vector<std::string> Expected = StringListPlainLines(C);
      std::vector<std::string> Got = L.Strings();
      if (Sorted) {
        std::sort(Expected.begin(), Expected.end());
        std::sort(Got.begin(), Got.end());
      }
      EXPECT_TRUE(Got == Expected) << Got.size() << " lines, " << Expected.size() << " expected";
    }
  }
  // A pipe: read once, kept, and gone through twice.
  const std::string Fifo = GetTempDirWithSlash() + "stringlist_fifo";
  std::filesystem::remove(Fifo);
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  const std::string Piped = std::string(B + 10, 'p') + "\r\nç\r\n\xE9";
  std::thread Writer([&] { StringListPutFile(Fifo, Piped); });
  TStringList P;
  P.LoadFromFile(Fifo);
  Writer.join();
  EXPECT_TRUE(P.Strings() == StringListPlainLines(Piped));
  std::filesystem::remove(Fifo);

  StringListPutFile(Name, "x\ny\n");
  const std::string Refused[] = {Name + std::string(1, '\0') + "z", GetTempDirWithSlash(), Name + ".nada"};
  for (const std::string& R : Refused) {
    TStringList L = StringListOf({"fica"});
    try {
      L.LoadFromFile(R);
      ADD_FAILURE() << R;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Não foi possível abrir o arquivo " + R);
    }
    EXPECT_EQ(L.Strings(), std::vector<std::string>{"fica"});
  }
  std::filesystem::remove(Name);
}

namespace {

// The bytes the process has read through the system so far (/proc/self/io), -1 when not told.
long long StringListBytesRead() {
  std::ifstream In("/proc/self/io");
  std::string Key;
  long long Value = -1;
  while (In >> Key >> Value)
    if (Key == "rchar:") return Value;
  return -1;
}

}  // namespace

// LoadFromFile asks as it reads, counted by the bytes read rather than by the clock: never more
// than two blocks of 8 MiB of the file read between two questions (nor before the first or after
// the last), in either of its two readings of a 24 MB file, UTF-8 or not.
TEST(StringListLong, LoadFromFileAsksAsItReads) {
  if (StringListBytesRead() < 0) GTEST_SKIP() << "the system does not tell the bytes read";
  const std::string Name = GetTempDirWithSlash() + "stringlist_reads.txt";
  std::string Text;
  while (Text.size() < 24000000) Text += "Água com açúcar e um pouco de texto\r\n";
  for (const std::string& Tail : {std::string(), std::string("caf\xE9\r\n")}) {
    StringListPutFile(Name, Text + Tail);
    TStringList L;
    long long Last = StringListBytesRead(), Longest = 0, Asked = 0;
    {
      TqxStopCheckScope Check([&] {
        const long long Now = StringListBytesRead();
        Longest = std::max(Longest, Now - Last);
        Last = Now;
        ++Asked;
        return false;
      });
      L.LoadFromFile(Name);
    }
    Longest = std::max(Longest, StringListBytesRead() - Last);
    EXPECT_GE(Asked, 3);
    EXPECT_LE(Longest, static_cast<long long>(2 * StopCheckBlockBytes)) << Tail;
    EXPECT_EQ(L.Get(0), Tail.empty() ? "Água com açúcar e um pouco de texto" : "Ã\xC2\x81gua com aÃ§Ãºcar e um pouco de texto");   // C3 81 read as Windows-1252
  }
  std::filesystem::remove(Name);
}

// A file of short lines costs its strings, not several times the file: the peak rise of a load
// of 4 million lines of 9 characters (44 MB) stays under twice the file and a block (it was 5.5
// times the file when the file was read whole and its lines made from a copy). Not under the
// address sanitizer, whose quarantine keeps freed memory.
TEST(StringListLong, LoadingAFileCostsAboutItsSize) {
  if (qxfix::SanitizedBuild) GTEST_SKIP() << "the sanitizer's memory is not the program's";
  const std::string Name = GetTempDirWithSlash() + "stringlist_short_lines.txt";
  {
    std::string Text;
    Text.reserve(44000000);
    char Line[16];
    for (int I = 0; I < 4000000; ++I) {
      std::snprintf(Line, sizeof Line, "%09d\r\n", I);
      Text += Line;
    }
    StringListPutFile(Name, Text);
  }
  const double FileMb = static_cast<double>(std::filesystem::file_size(Name)) / (1 << 20);
  const qxfix::TBoundedRun Run = qxfix::RunBounded([&] {
    TStringList L;
    L.LoadFromFile(Name);
    return std::to_string(L.Count()) + " " + L.Get(L.Count() - 1);
  });
  std::filesystem::remove(Name);
  EXPECT_EQ(Run.Said, "4000000 003999999");
  EXPECT_LT(Run.PeakRiseMb, 2 * FileMb + static_cast<double>(StopCheckBlockBytes >> 20));
  std::printf("LoadFromFile de %.0f MB: pico %.0f MB a mais, %.2f s\n", FileMb, Run.PeakRiseMb, Run.CpuSeconds);
}

namespace {

// Words drawn at random, many repeated and many equal but for case: ASCII and Latin-1 letters of
// both cases, characters of three and four bytes, bytes that are not UTF-8 (a lone Latin-1 "é",
// a cut lead byte), and letters the collation sets beside their accented forms.
std::vector<std::string> StringListRandomWords(std::size_t Count, unsigned Seed) {
  std::mt19937 Gen(Seed);
  std::vector<std::string> R;
  for (std::size_t I = 0; I < Count; ++I)
    R.push_back(qxfix::RandomMixedText({"a", "A", "á", "Á", "e", "É", "ç", "Ç", "z", "€", "😀", "\xE9", "\xC3", "-"},
                                       1 + I % 3, Gen));
  return R;
}

// A sorted list of the Held strings (made accepting repeats) with the duplicate rule Mode.
TStringList StringListSortedOf(const std::vector<std::string>& Held, TDuplicates Mode) {
  TStringList L;
  L.Duplicates = dupAccept;
  L.SetSorted(true);
  for (const std::string& S : Held) L.Add(S);
  L.Duplicates = Mode;
  return L;
}

// The list as the plain way leaves it: each string added in turn by Add (a binary search and an
// insertion each), with its object when Objects, stopping at a refused duplicate as Add does.
// Returns whether one was refused.
bool StringListAddOneByOne(TStringList& L, const std::vector<std::string>& Words, bool Objects) {
  try {
    for (std::size_t I = 0; I < Words.size(); ++I) L.AddObject(Words[I], Objects ? static_cast<std::uint32_t>(I + 1) : 0);
  } catch (const Exception&) {
    return true;
  }
  return false;
}

std::vector<std::uint32_t> StringListObjects(const TStringList& L) {
  std::vector<std::uint32_t> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.GetObject(I));
  return R;
}

}  // namespace

// Many strings added at once leave a sorted list as adding them one by one with Add does, under
// each duplicate rule: the same strings in the same order (equal ones included: Add puts a string
// before the ones equal to it), the same objects, a refusal after the same strings, one change
// told. The new strings are few beside the list's (each placed by a binary search), or many
// (placed by one walk over the list), or one. Four ways add many: AddStrings, Split at blanks
// (after what the list holds), and the text's lines and the comma text (in place of what it
// holds; the comma text's items are strings made before they are handed over).
TEST(StringList, ManyAddedAtOnceAsOneByOne) {
  struct Case {
    std::size_t Held, Added;
  };
  const Case Cases[] = {{0, 400}, {30, 400}, {2000, 12}, {400, 400}, {50, 1}};
  enum TWay { ByAddStrings, BySplit, ByLines, ByCommaText };
  for (const TDuplicates Mode : {dupIgnore, dupAccept, dupError})
    for (const Case& C : Cases)
      for (const TWay Way : {ByAddStrings, BySplit, ByLines, ByCommaText}) {
        SCOPED_TRACE("mode " + std::to_string(Mode) + ", way " + std::to_string(Way) + ": " + std::to_string(C.Held) +
                     " held, " + std::to_string(C.Added) + " added");
        const bool Replaced = Way == ByLines || Way == ByCommaText;
        std::vector<std::string> Held = StringListRandomWords(Replaced ? 0 : C.Held, 1);
        const std::vector<std::string> Added = StringListRandomWords(C.Added, 2);
        if (Mode == dupError) {
          // Held strings all different, so that such a list can be made; the added ones meet a
          // repeat somewhere.
          std::set<std::string> Folded;
          std::vector<std::string> Distinct;
          for (const std::string& S : Held)
            if (Folded.insert(FoldCase(S)).second) Distinct.push_back(S);
          Held = Distinct;
        }
        TStringList Plain = StringListSortedOf(Held, Mode), Bulk = StringListSortedOf(Held, Mode);
        const bool Refused = StringListAddOneByOne(Plain, Added, Way == ByAddStrings);
        int Changes = 0;
        Bulk.OnChange = [&Changes] { ++Changes; };
        bool BulkRefused = false;
        try {
          if (Way == ByAddStrings) {
            TStringList Other;
            for (std::size_t I = 0; I < Added.size(); ++I) Other.AddObject(Added[I], static_cast<std::uint32_t>(I + 1));
            Bulk.AddStrings(Other);
          } else {
            std::string Text;
            for (const std::string& S : Added) Text += S + (Way == BySplit ? " " : Way == ByLines ? "\r\n" : ",");
            if (Way == BySplit) ScriptSplitInto(Bulk, Text.substr(0, Text.size() - 1), " ");
            else if (Way == ByLines) Bulk.SetTextStr(Text);
            else Bulk.SetCommaText(Text.substr(0, Text.size() - 1));
          }
        } catch (const Exception& E) {
          BulkRefused = true;
          EXPECT_STREQ(E.what(), "A lista de strings não permite duplicatas");
        }
        EXPECT_EQ(BulkRefused, Refused);
        EXPECT_EQ(Bulk.Strings(), Plain.Strings());
        EXPECT_EQ(StringListObjects(Bulk), StringListObjects(Plain));
        EXPECT_LE(Changes, Replaced ? 2 : 1);   // the lines or items: cleared, then added
        if (Mode == dupError && C.Added > 12) {
          EXPECT_TRUE(Refused);
        }
        if (Mode == dupAccept) {
          EXPECT_EQ(Bulk.Count(), static_cast<int>(Held.size() + Added.size()));
        }
      }
}

// Strings put in an unsorted list stay in their order, after what it held; AddStrings of the list
// itself doubles it.
TEST(StringList, ManyAddedToAnUnsortedListKeepTheirOrder) {
  const std::vector<std::string> Words = StringListRandomWords(300, 3);
  TStringList L = StringListOf({"b", "a"});
  std::string Text;
  for (const std::string& W : Words) Text += W + ",";
  ScriptSplitInto(L, Text, ",");
  std::vector<std::string> Expected = {"b", "a"};
  Expected.insert(Expected.end(), Words.begin(), Words.end());
  Expected.push_back("");   // the piece after the final comma
  EXPECT_EQ(L.Strings(), Expected);
  L.AddStrings(L);
  const std::vector<std::string> Once = Expected;
  Expected.insert(Expected.end(), Once.begin(), Once.end());
  EXPECT_EQ(L.Strings(), Expected);
}

// A sorted list given its own strings copies them as it adds them (its strings move as the new
// ones go in): each string twice, the copy before the one held, objects included; with
// duplicates ignored nothing changes.
TEST(StringList, ASortedListAddsItsOwnStrings) {
  const std::vector<std::string> Words = StringListRandomWords(300, 4);
  for (const TDuplicates Mode : {dupAccept, dupIgnore}) {
    TStringList L, Plain;
    for (TStringList* List : {&L, &Plain}) {
      List->Duplicates = Mode;
      List->SetSorted(true);
      for (std::size_t I = 0; I < Words.size(); ++I) List->AddObject(Words[I], static_cast<std::uint32_t>(I + 1));
    }
    const std::vector<std::string> Held = Plain.Strings();
    const std::vector<std::uint32_t> HeldObjects = StringListObjects(Plain);
    for (std::size_t I = 0; I < Held.size(); ++I) Plain.AddObject(Held[I], HeldObjects[I]);
    L.AddStrings(L);
    EXPECT_EQ(L.Strings(), Plain.Strings());
    EXPECT_EQ(StringListObjects(L), StringListObjects(Plain));
    EXPECT_EQ(static_cast<std::size_t>(L.Count()), Mode == dupAccept ? 2 * Held.size() : Held.size());
  }
}

namespace {

// Count different words, each a few letters of an alphabet that sorts with accents and case
// aside, after a common start ("Água 12 ..."), so that the collation compares them a long way.
std::vector<std::string> StringListDistinctWords(std::size_t Count) {
  const char* const Letters[] = {"a", "Á", "b", "ç", "D", "é", "f", "G", "í", "j"};
  std::vector<std::string> R;
  R.reserve(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    std::string W = "Água";
    for (std::size_t K = I, D = 0; D < 6; ++D, K /= 10) W += Letters[(K * 7 + D) % 10];
    R.push_back(W);
  }
  return R;
}

// Count different words as the blank-separated pieces of a text, each with a tail that makes it
// long enough to be stored apart from its string (a block asked for as each is made), and as many
// other words for a list to hold first, each sorting beside one of the pieces.
struct TStringListSplitCase {
  std::vector<std::string> Words, Held;
  std::string Text;
};
TStringListSplitCase StringListSplitCaseOf(std::size_t Count) {
  TStringListSplitCase C;
  C.Words = StringListDistinctWords(Count);
  for (const std::string& W : C.Words) {
    C.Held.push_back(W + "z");
    C.Text += W + "-de-mel-e-açúcar ";
  }
  return C;
}

std::string StringListJoined(const std::vector<std::string>& Words, const char* Sep) {
  std::string T;
  for (const std::string& W : Words) T += W + Sep;
  return T;
}

}  // namespace

// The string list's long runs ask at least once, and never leave 0.2 s of the thread's CPU between
// two questions (nor before the first or after the last), at the sizes that took seconds to
// minutes without a question: a split of 200,000 pieces into a sorted list, AddStrings of 100,000
// into a sorted list of as many (and of 2,000 into one of 200,000), sorting, the lines of a text
// into a sorted list, a split of 10 million pieces into a list, and the searches, text and
// clearing of long lists; a split of a million pieces into a sorted list holding a million,
// whose last pass (the merged list made in its order) alone takes over 0.3 s; and the routines
// that read or write a whole list: a file of 2 million lines (80 MB) saved and loaded, UTF-8 and
// Windows-1252, a file of one line of 12 MB (each byte two in UTF-8) loaded and saved, the list
// as comma text and back, and written into an output document. Under the address sanitizer a
// tenth of the sizes (but the line's), only the questions counted.
TEST(StringListLong, LongRunsAskOften) {
  const std::size_t Scale = qxfix::SanitizedBuild ? 10 : 1;
  const std::vector<std::string> Words = StringListDistinctWords(200000 / Scale);
  const TStringListSplitCase Million = StringListSplitCaseOf(1000000 / Scale);
  const std::vector<std::string> Half(Words.begin(), Words.begin() + static_cast<std::ptrdiff_t>(Words.size() / 2));
  const std::string Text = StringListJoined(Words, " "), Lines = StringListJoined(Words, "\r\n");
  std::string Tiny;   // ten million one-letter pieces
  for (std::size_t I = 0; I < 10000000 / Scale; ++I) Tiny += "a ";
  TStringList L, Other, Big, Long;
  std::size_t Expected = 0;
  int Found = 0, FoundObject = 0;
  std::string Got, Comma;
  const std::string File = GetTempDirWithSlash() + "stringlist_long.txt", Latin1 = File + ".1252";
  TOutPut Out(okText);
  struct Case {
    const char* Name;
    const TStringList& Counted;   // the list whose count is checked afterwards
    std::function<void()> Prepare, Run;
  };
  const auto SortedList = [](TStringList& To, const std::vector<std::string>& From) {
    To.Clear();
    To.SetSorted(false);
    To.AddMany(From.size(), [&From](TStringList::TPut& Put) {
      for (const std::string& W : From) Put(W);
    });
    To.SetSorted(true);
  };
  const Case Cases[] = {
      {"Split into a sorted list", L, [&] { L.Clear(); L.SetSorted(true); Expected = Words.size(); },
       [&] { ScriptSplitInto(L, Text, " "); }},
      {"AddStrings, as many as held", L, [&] {
         SortedList(L, Half);
         Other.Clear();
         Other.AddStrings(L);
         Other.SetSorted(false);
         Other.Clear();
         for (std::size_t I = Half.size(); I < Words.size(); ++I) Other.Add(Words[I]);
         Expected = Words.size();
       }, [&] { L.AddStrings(Other); }},
      {"AddStrings, few beside many", L, [&] {
         SortedList(L, Words);
         Other.Clear();
         for (std::size_t I = 0; I < 2000 / Scale; ++I) Other.Add(Words[I] + "x");
         Expected = Words.size() + 2000 / Scale;
       }, [&] { L.AddStrings(Other); }},
      {"Sort", L, [&] {
         L.SetSorted(false);
         L.Clear();
         for (std::size_t I = Words.size(); I-- > 0;) L.Add(Words[I]);
         Expected = Words.size();
       }, [&] { L.SetSorted(true); }},
      {"Text into a sorted list", L, [&] { L.Clear(); L.SetSorted(true); Expected = Words.size(); },
       [&] { L.SetTextStr(Lines); }},
      {"Split into a list", Big, [&] { Big.Clear(); Expected = 10000000 / Scale; },   // the final blank trimmed
       [&] { ScriptSplitInto(Big, Tiny, " "); }},
      {"Split of a million into a sorted list of a million", L, [&] {
         SortedList(L, Million.Held);
         Expected = 2 * Million.Words.size();   // the final blank trimmed
       }, [&] { ScriptSplitInto(L, Million.Text, " "); }},
      {"IndexOf absent", Long, [&] {
         Long.Clear();
         Long.AddMany(Words.size() * 10, [&](TStringList::TPut& Put) {
           for (int K = 0; K < 10; ++K)
             for (const std::string& W : Words) Put(W + " e mais um pouco de texto");
         });
         Expected = Words.size() * 10;
       }, [&] { Found = Long.IndexOf("ausente"); }},
      {"GetTextStr", Long, [&] { Expected = Words.size() * 10; }, [&] { Got = Long.GetTextStr(); }},
      {"SaveToFile", Long, [&] { Expected = Words.size() * 10; }, [&] { Long.SaveToFile(File); }},
      {"LoadFromFile", Big, [&] { Expected = Words.size() * 10; }, [&] { Big.LoadFromFile(File); }},
      {"LoadFromFile of a Windows-1252 file", Big, [&] {
         std::filesystem::copy_file(File, Latin1, std::filesystem::copy_options::overwrite_existing);
         std::ofstream(Latin1, std::ios::binary | std::ios::app) << "caf\xE9\r\n";
         Expected = Words.size() * 10 + 1;
       }, [&] { Big.LoadFromFile(Latin1); }},
      {"LoadFromFile of one long Windows-1252 line", Big, [&] {
         StringListPutFile(Latin1, std::string(12000000, '\xE9'));   // over a block in either build
         Expected = 1;
       }, [&] { Big.LoadFromFile(Latin1); }},
      {"SaveToFile of one long line", Big, [&] { Expected = 1; }, [&] { Big.SaveToFile(Latin1); }},
      {"GetCommaText", Long, [&] { Expected = Words.size() * 10; }, [&] { Comma = Long.GetCommaText(); }},
      {"SetCommaText", Big, [&] { Expected = Words.size() * 10; }, [&] { Big.SetCommaText(Comma); }},
      {"IndexOfObject absent", Long, [&] { Expected = Words.size() * 10; }, [&] { FoundObject = Long.IndexOfObject(7); }},
      {"WriteStrings", Out.Lines, [&] { Out.Lines.Clear(); Expected = Words.size() * 10; },
       [&] { Out.WriteStrings(Long); }},
      {"Clear", Long, [&] { Expected = 0; }, [&] { Long.Clear(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Prepare();
    qxfix::TStopGaps Gaps = qxfix::MeasureStopGaps(C.Run);
    // A busy machine can stall one stretch (the kernel's time for a large block's pages counts as
    // the thread's): a gap over the bound is measured once more and the shorter kept, which a
    // stretch without questions still fails.
    if (!qxfix::SanitizedBuild && Gaps.Longest >= 0.2) {
      C.Prepare();
      const qxfix::TStopGaps Again = qxfix::MeasureStopGaps(C.Run);
      Gaps.Longest = std::min(Gaps.Longest, Again.Longest);
    }
    EXPECT_EQ(static_cast<std::size_t>(C.Counted.Count()), Expected);
    EXPECT_GE(Gaps.Asked, 1);
    if (!qxfix::SanitizedBuild) {
      EXPECT_LT(Gaps.Longest, 0.2);
    }
    std::printf("%s: %ld perguntas, intervalo mais longo %.3f s\n", C.Name, Gaps.Asked, Gaps.Longest);
  }
  EXPECT_EQ(Found, -1);
  EXPECT_EQ(FoundObject, -1);
  EXPECT_EQ(Got.size(), 10 * (Lines.size() + Words.size() * 25));   // each line 25 bytes longer
  EXPECT_EQ(StringListFileText(File), Got);
  EXPECT_EQ(Big.Get(Big.Count() - 1), Words.back() + " e mais um pouco de texto");   // the comma text read back
  std::filesystem::remove(File);
  std::filesystem::remove(Latin1);
  std::filesystem::remove(Out.FileName);
}

// A long run stopped at any of its questions leaves the list as it was: its strings, their order
// and objects, sorted or not. Split into a sorted list (its strings made only at the last pass,
// which moves the old ones up past them, so that a stop there frees them and moves the old ones
// back), AddStrings of a sorted list's own strings (copies made first), Sort, and the routines
// that replace the whole list (a file of 20 MB loaded into a list and into a sorted one, the same
// text as lines and as comma text), each stopped at its first question, halfway, and at its last
// two (in the last pass: sizes whose last pass asks at least once). Under the address sanitizer a
// tenth of the sizes.
TEST(StringListLong, AStoppedRunLeavesTheListAsItWas) {
  const std::size_t Scale = qxfix::SanitizedBuild ? 10 : 1;
  const TStringListSplitCase Many = StringListSplitCaseOf(80000 / Scale);
  std::string FileText;   // a line a word, 20 MB in all
  const std::size_t Pad = (std::size_t{20} << 20) / Many.Words.size();
  for (const std::string& W : Many.Words) FileText += W + std::string(Pad, 'x') + "\r\n";
  const std::string File = GetTempDirWithSlash() + "stringlist_stopped.txt";
  StringListPutFile(File, FileText);
  TStringList L;
  const auto Fill = [&L](const std::vector<std::string>& From, bool Sorted) {
    L.SetSorted(false);
    L.Clear();
    L.Duplicates = dupAccept;
    L.AddMany(From.size(), [&From](TStringList::TPut& Put) {
      for (std::size_t I = 0; I < From.size(); ++I) Put(From[I], static_cast<std::uint32_t>(I + 1));
    });
    L.SetSorted(Sorted);
  };
  struct Case {
    const char* Name;
    std::function<void()> Prepare, Run;
  };
  const Case Cases[] = {
      {"Split into a sorted list", [&] { Fill(Many.Held, true); }, [&] { ScriptSplitInto(L, Many.Text, " "); }},
      {"AddStrings of its own", [&] { Fill(Many.Held, true); }, [&] { L.AddStrings(L); }},
      {"Sort", [&] { Fill(Many.Words, false); }, [&] { L.SetSorted(true); }},
      {"LoadFromFile", [&] { Fill(Many.Held, false); }, [&] { L.LoadFromFile(File); }},
      {"LoadFromFile into a sorted list", [&] { Fill(Many.Held, true); }, [&] { L.LoadFromFile(File); }},
      {"SetTextStr", [&] { Fill(Many.Held, false); }, [&] { L.SetTextStr(FileText); }},
      {"SetCommaText", [&] { Fill(Many.Held, true); }, [&] { L.SetCommaText(FileText); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Prepare();
    const std::vector<std::string> Before = L.Strings();
    const std::vector<std::uint32_t> BeforeObjects = StringListObjects(L);
    const bool WasSorted = L.GetSorted();
    long Asked = 0;
    {
      TqxStopCheckScope Count([&Asked] {
        ++Asked;
        return false;
      });
      C.Run();
    }
    ASSERT_GE(Asked, 3);
    for (const long Stop : {1L, Asked / 2, Asked - 1, Asked}) {
      SCOPED_TRACE("stopped at question " + std::to_string(Stop) + " of " + std::to_string(Asked));
      C.Prepare();
      long Question = 0;
      TqxStopCheckScope StopThere([&Question, Stop] { return ++Question == Stop; });
      EXPECT_THROW(C.Run(), EStopRequested);
      EXPECT_EQ(L.Strings(), Before);
      EXPECT_EQ(StringListObjects(L), BeforeObjects);
      EXPECT_EQ(L.GetSorted(), WasSorted);
    }
  }
  std::filesystem::remove(File);
}

// A save stopped at any of its questions (the first, halfway, the last) keeps the earlier file as
// it was and leaves no temporary file beside it; a save run to its end writes every line.
TEST(StringListLong, AStoppedSaveKeepsTheEarlierFile) {
  TStringList L;
  const std::vector<std::string> Words = StringListDistinctWords(100000);   // 30 MB of lines
  const std::string Tail(300, '-');
  L.AddMany(Words.size(), [&](TStringList::TPut& Put) {
    for (const std::string& W : Words) Put(W + Tail);
  });
  const std::filesystem::path Dir = std::filesystem::path(GetTempDirWithSlash()) / "stringlist_save";
  std::filesystem::create_directories(Dir);
  const std::string File = (Dir / "lista.txt").string();
  StringListPutFile(File, "anterior\r\n");
  long Asked = 0;
  {
    TqxStopCheckScope Count([&Asked] {
      ++Asked;
      return false;
    });
    L.SaveToFile(File);
  }
  ASSERT_GE(Asked, 3);
  EXPECT_EQ(StringListFileText(File), L.GetTextStr());
  StringListPutFile(File, "anterior\r\n");
  for (const long Stop : {1L, Asked / 2, Asked}) {
    SCOPED_TRACE("stopped at question " + std::to_string(Stop) + " of " + std::to_string(Asked));
    long Question = 0;
    TqxStopCheckScope StopThere([&Question, Stop] { return ++Question == Stop; });
    EXPECT_THROW(L.SaveToFile(File), EStopRequested);
    EXPECT_EQ(StringListFileText(File), "anterior\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
  }
  std::filesystem::remove_all(Dir);
}
