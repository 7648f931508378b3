// The string list behind scripts' TStringList: sorted insertion and duplicates, case-free
// searching on UTF-8 text, comma text, name=value access, text lines and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StringList.h"
#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"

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
