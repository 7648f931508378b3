// The file library's routines on POSIX names and on a scratch folder of the test's own.
// Expected values are derived by hand from the naming rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Lib_File.h"

namespace {

namespace fs = std::filesystem;

// Splits names by text alone in the first test, then does real file work on a scratch folder that
// the fixture builds before a test and removes after it. Each row feeds one name to all the
// extractors, so its parts are checked against each other. None of the names in the table is
// created on disk first.
TEST(psLibFile, NameParts) {
  struct Row {
    const char* Name;
    const char* Path;
    const char* Dir;
    const char* FileName;
    const char* Ext;
  } Rows[] = {
      {"/dados/a.txt", "/dados/", "/dados", "a.txt", ".txt"},
      {"/a.txt", "/", "/", "a.txt", ".txt"},             // the root keeps its separator
      {"a.txt", "", "", "a.txt", ".txt"},
      {"/dados.d/a", "/dados.d/", "/dados.d", "a", ""},  // a dot in a folder is no extension
      {"/x/a.tar.gz", "/x/", "/x", "a.tar.gz", ".gz"},
      {"//a", "//", "//", "a", ""},                      // a separator after another stays
      {"dados/", "dados/", "dados", "", ""},
      {"", "", "", "", ""},
  };
  for (const auto& R : Rows) {
    EXPECT_EQ(LibFile::ExtractFilePath(R.Name), R.Path) << R.Name;
    EXPECT_EQ(LibFile::ExtractFileDir(R.Name), R.Dir) << R.Name;
    EXPECT_EQ(LibFile::ExtractFileName(R.Name), R.FileName) << R.Name;
    EXPECT_EQ(LibFile::ExtractFileExt(R.Name), R.Ext) << R.Name;
    EXPECT_EQ(LibFile::ExtractFileDrive(R.Name), "") << R.Name;
  }
  EXPECT_EQ(LibFile::ChangeFileExt("/dados/a", ".txt"), "/dados/a.txt");
  EXPECT_EQ(LibFile::ChangeFileExt("/dados/a.mat", ".dst"), "/dados/a.dst");
  // The only dot belongs to the folder, so there is no extension to cut and the name comes back
  // whole, not as "/d".
  EXPECT_EQ(LibFile::ChangeFileExt("/d.x/a", ""), "/d.x/a");
  EXPECT_EQ(LibFile::ChangeFileExt("/dados/a.mat", ""), "/dados/a");
}

class psLibFileDisk : public ::testing::Test {
protected:
  fs::path Dir;
  void SetUp() override {
    // The seed is the same for all tests of a run; the test's name is what keeps their folders
    // apart.
    Dir = fs::temp_directory_path() /
          ("qx_libfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // CreateDir returns false for a folder that exists, so leftovers of an aborted run would stop
    // SetUp at the assertion.
    fs::remove_all(Dir);
    ASSERT_TRUE(LibFile::CreateDir(Dir.string()));
  }
  void TearDown() override {
    // With an error code remove_all reports a failed removal there instead of throwing out of
    // TearDown.
    std::error_code E;
    fs::remove_all(Dir, E);
  }
  std::string Touch(const std::string& Name, const std::string& Text = "x") {
    const fs::path P = Dir / Name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(P) << Text;
    return P.string();
  }
};

TEST_F(psLibFileDisk, FilesAndFolders) {
  const std::string A = Touch("a.txt");
  EXPECT_TRUE(LibFile::FileExists(A));
  EXPECT_FALSE(LibFile::FileExists(Dir.string()));  // a folder is not a file
  EXPECT_FALSE(LibFile::CreateDir(Dir.string()));   // already there
  EXPECT_FALSE(LibFile::CreateDir((Dir / "x" / "y").string()));  // parent missing
  EXPECT_FALSE(LibFile::RemoveDir(Dir.string()));   // still holds a.txt
  EXPECT_TRUE(fs::exists(A));
  EXPECT_FALSE(LibFile::DeleteFile(Dir.string()));  // folders are not deleted as files
  EXPECT_TRUE(LibFile::DeleteFile(A));
  EXPECT_FALSE(LibFile::DeleteFile(A));
  EXPECT_FALSE(LibFile::FileExists(A));
  const std::string Sub = (Dir / "sub").string();
  EXPECT_TRUE(LibFile::CreateDir(Sub));
  EXPECT_TRUE(LibFile::RemoveDir(Sub));
  EXPECT_FALSE(LibFile::RemoveDir(Sub));
}

TEST_F(psLibFileDisk, RenameNeverReplaces) {
  const std::string A = Touch("a.txt", "first");
  const std::string B = Touch("b.txt", "second");
  EXPECT_FALSE(LibFile::RenameFile(A, B));
  // Reading b.txt back shows that the refused rename left its content alone; a replacement would
  // give "first".
  std::ifstream In(B);
  std::string Text;
  In >> Text;
  EXPECT_EQ(Text, "second");
  const std::string C = (Dir / "c.txt").string();
  EXPECT_TRUE(LibFile::RenameFile(A, C));
  EXPECT_FALSE(fs::exists(A));
  EXPECT_TRUE(fs::exists(C));
  EXPECT_FALSE(LibFile::RenameFile(A, (Dir / "d.txt").string()));  // A is gone
}

TEST_F(psLibFileDisk, NamesHoldingCharacterZeroNameNoFile) {
  const std::string A = Touch("a.txt");
  // A C string made from this name would end at "a.txt", an existing file. The calls below must
  // refuse the whole name, and a.txt must still be there afterwards.
  const std::string Cut = A + std::string(1, '\0') + "zzz";
  EXPECT_FALSE(LibFile::FileExists(Cut));
  EXPECT_FALSE(LibFile::DeleteFile(Cut));
  EXPECT_FALSE(LibFile::RenameFile(Cut, (Dir / "b.txt").string()));
  EXPECT_FALSE(LibFile::CreateDir((Dir / "n").string() + std::string(1, '\0')));
  EXPECT_TRUE(fs::exists(A));
  EXPECT_FALSE(LibFile::FileExists(""));
}

TEST_F(psLibFileDisk, CurrentFolder) {
  // The current folder belongs to the whole process, so it is put back before TearDown removes the
  // scratch folder.
  const std::string Before = LibFile::GetCurrentDir();
  ASSERT_FALSE(Before.empty());
  EXPECT_TRUE(LibFile::SetCurrentDir(Dir.string()));
  // The temporary folder may be reached through a symbolic link, while the system reports the
  // resolved path.
  EXPECT_EQ(fs::path(LibFile::GetCurrentDir()), fs::canonical(Dir));
  EXPECT_FALSE(LibFile::SetCurrentDir((Dir / "none").string()));
  EXPECT_TRUE(LibFile::SetCurrentDir(Before));
  EXPECT_EQ(LibFile::GetCurrentDir(), Before);
}

}  // namespace
