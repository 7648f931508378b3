// The script output document: text and HTML lines, reserved names, saving, and showing through
// the text and HTML viewer hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OutPut.h"
#include "qxActionOperations.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxNotifier.h"

namespace fs = std::filesystem;

namespace {

std::string OutPutTestRead(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

class OutPutRecordingLauncher : public IqxFileLauncher {
public:
  std::vector<std::string> Opened;
  void OpenFile(const std::string& FileName) override { Opened.push_back(FileName); }
};

class OutPutTest : public ::testing::Test {
protected:
  OutPutRecordingLauncher Launcher;
  IqxFileLauncher* Previous = nullptr;
  void SetUp() override {
    Previous = SetFileLauncher(&Launcher);
    // Documents of earlier tests in this run would take the first numbers.
    for (const auto& E : fs::directory_iterator(GetTempDirWithSlash()))
      if (E.path().filename().string().rfind("OutPut_", 0) == 0) fs::remove(E.path());
  }
  void TearDown() override { SetFileLauncher(Previous); }
};

}  // namespace

TEST_F(OutPutTest, TextLinesJoinWithoutLineFeed) {
  TOutPut D(okText);
  D.WriteLn("a", false);
  D.WriteLn("b", true);
  D.WriteLn("c", false);
  D.WriteCenter("abc", 10);  // 10 div 2 - 3 div 2 = 4 blanks
  D.WriteBlankLines(0);
  D.WriteBlankLines(-1);
  D.Save();
  EXPECT_EQ(OutPutTestRead(D.FileName), "a\r\nbc\r\n    abc\r\n");
}

TEST_F(OutPutTest, NamesAreReservedInThePrivateFolder) {
  TOutPut A(okText);
  TOutPut B(okText);
  TOutPut H(okHTML);
  EXPECT_EQ(A.FileName, GetTempDirWithSlash() + "OutPut_1.TXT");
  EXPECT_EQ(B.FileName, GetTempDirWithSlash() + "OutPut_2.TXT");  // A is not saved yet
  EXPECT_EQ(H.FileName, GetTempDirWithSlash() + "OutPut_1.HTM");
  A.WriteLn("primeiro", true);
  B.WriteLn("segundo", true);
  A.Save();
  B.Save();
  EXPECT_EQ(OutPutTestRead(A.FileName), "primeiro\r\n");
  EXPECT_EQ(OutPutTestRead(B.FileName), "segundo\r\n");
}

TEST_F(OutPutTest, NamedDocumentsAndEmptyNames) {
  const std::string Name = GetTempDirWithSlash() + "doc_test.txt";
  fs::remove(Name);
  TOutPut D(okText, Name);
  EXPECT_FALSE(fs::exists(Name));  // a given name is not created before Save
  D.WriteLn("x", true);
  D.FileName.clear();
  D.Save();  // writes nothing
  EXPECT_FALSE(fs::exists(Name));
}

// By hand from the document's layout: font tags with the creation values, then the centred line.
TEST_F(OutPutTest, HtmlLines) {
  TOutPut D(okHTML);
  D.WriteBlankLines(2);
  D.WriteLn("a", true);
  D.WriteLn("b", false);
  D.WriteCenter("x", 5);
  EXPECT_EQ(D.Lines.Strings(),
            (std::vector<std::string>{"<BR><BR>", "<BR><BR>", "a<BR>", "b", "<font", "   face  = \"Courier New\"",
                                      "   size  = \"1\"", "   color = \"#000000\">", "<center>", "x<BR>", "</center>",
                                      "</font>"}));
}

// A text document shows in the program's own text window (the text viewer), never through the
// desktop's launcher, which may have no program for it.
TEST_F(OutPutTest, ShowByKindShowsTextInsideAndEmptiesLines) {
  std::vector<std::string> Shown;
  TOutPutViewer Old = SetOutPutTextViewer([&Shown](const std::string& F) { Shown.push_back(F); });
  TOutPut D(okText);
  D.WriteLn("a", true);
  D.ShowByKind(true);
  EXPECT_EQ(Shown, std::vector<std::string>{D.FileName});
  EXPECT_EQ(D.Lines.Count(), 0);
  D.WriteLn("b", true);
  D.ShowByKind(false);
  EXPECT_EQ(D.Lines.Count(), 1);
  SetOutPutTextViewer(std::move(Old));
  EXPECT_TRUE(Launcher.Opened.empty());
  // Without a viewer (headless) nothing is shown and nothing fails.
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope(Notes);
  Old = SetOutPutTextViewer({});
  EXPECT_NO_THROW(D.ShowByKind(true));
  SetOutPutTextViewer(std::move(Old));
  EXPECT_TRUE(Launcher.Opened.empty());
  EXPECT_TRUE(Notes.Notices().empty());
}

TEST_F(OutPutTest, HtmlShowSavesAndCallsTheViewer) {
  std::vector<std::string> Shown;
  TOutPutViewer Old = SetOutPutViewer([&Shown](const std::string& F) { Shown.push_back(F); });
  TOutPut D(okHTML);
  D.WriteLn("oi", true);
  D.ShowByKind(true);
  SetOutPutViewer(Old);
  EXPECT_EQ(Shown, std::vector<std::string>{D.FileName});
  EXPECT_EQ(OutPutTestRead(D.FileName), "oi<BR>\r\n");
  EXPECT_TRUE(Launcher.Opened.empty());
}
