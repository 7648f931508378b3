#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../fixtures/TempFolderRuns.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// A scratch folder of the test's own, removed afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string T = (fs::temp_directory_path() / "qxfiletest-XXXXXX").string();
    ASSERT_NE(mkdtemp(T.data()), nullptr);
    Root = T + "/";
  }
  void TearDown() override { fs::remove_all(Root); }
  void Touch(const std::string& Rel) {
    fs::create_directories(fs::path(Root + Rel).parent_path());
    std::ofstream(Root + Rel) << "x";
  }
  Strings Entries() const {
    Strings R;
    for (const auto& E : fs::recursive_directory_iterator(Root)) R.push_back(E.path().string());
    std::sort(R.begin(), R.end());
    return R;
  }
  std::string Root;
};

bool EndsWith(const std::string& S, const std::string& Tail) {
  return S.size() >= Tail.size() && S.compare(S.size() - Tail.size(), Tail.size(), Tail) == 0;
}

}  // namespace

TEST(qxFileUtils, AddTrailingBackslashAppendsSlash) {
  EXPECT_EQ(AddTrailingBackslash("/tmp/a"), "/tmp/a/");
  EXPECT_EQ(AddTrailingBackslash("/tmp/a/"), "/tmp/a/");
  EXPECT_EQ(AddTrailingBackslash(""), "");
}

// Containment after following links: a name that merely starts with the folder's name, a ".." that
// climbs out and a link that leads out are all outside; the folder itself and missing names are not inside.
TEST_F(FileUtilsTest, PathIsInsideFollowsLinksAndComparesWholeComponents) {
  Touch("box/a.txt");
  Touch("box/sub/b.txt");
  Touch("boxer/c.txt");
  Touch("out.txt");
  fs::create_symlink("../out.txt", Root + "box/escape");
  fs::create_symlink("a.txt", Root + "box/alias");
  fs::create_symlink("box", Root + "boxlink");
  const std::string Box = Root + "box";
  struct Case { std::string Path, Folder; bool Inside; };
  const Case Cases[] = {
      {Box + "/a.txt", Box, true},
      {Box + "/sub/b.txt", Box, true},
      {Box + "/sub", Box + "/", true},                   // trailing "/" on the folder
      {Box + "/sub/../a.txt", Box, true},
      {Box + "/alias", Box, true},                       // a link that stays inside
      {Root + "boxlink/a.txt", Box, true},               // reached through a link to the folder
      {Box + "/a.txt", Root + "boxlink", true},          // folder given through a link
      {Box + "/../out.txt", Box, false},
      {Box + "/sub/../../out.txt", Box, false},
      {Box + "/escape", Box, false},                     // a link leading out
      {Root + "boxer/c.txt", Box, false},                // same leading characters, other folder
      {Root + "out.txt", Box, false},
      {Box, Box, false},                                 // the folder itself
      {Box + "/.", Box, false},
      {Box + "/missing.txt", Box, false},
      {Box + "/a.txt", Root + "nowhere", false},
      {"", Box, false},
      {Box + "/a.txt", "", false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(PathIsInside(C.Path, C.Folder), C.Inside) << C.Path << " in " << C.Folder;
}

TEST_F(FileUtilsTest, UniqueNameInAGivenFolderCreatesNothing) {
  Touch("Chart1.jpg");
  Touch("Chart2.jpg");
  const Strings Before = Entries();
  EXPECT_EQ(MakeUniqueFileName(Root, "Chart", "jpg"), Root + "Chart3.jpg");
  EXPECT_EQ(MakeUniqueFileName(Root, "Chart", ".jpg"), Root + "Chart3.jpg");
  EXPECT_EQ(MakeUniqueFileName(Root, "Tab", ""), Root + "Tab1");
  EXPECT_EQ(Entries(), Before);

  // A dangling symbolic link takes its name as well.
  fs::create_symlink(Root + "nowhere", Root + "Chart3.jpg");
  EXPECT_EQ(MakeUniqueFileName(Root, "Chart", "jpg"), Root + "Chart4.jpg");

  // A missing folder is created with its parents.
  EXPECT_EQ(MakeUniqueFileName(Root + "a/b/", "x", "txt"), Root + "a/b/x1.txt");
  EXPECT_TRUE(fs::is_directory(Root + "a/b"));
}

TEST_F(FileUtilsTest, UnusableFolderFallsBackToThePrivateOne) {
  Touch("plain");   // a file where a folder is asked for
  const std::string Temp = GetTempDirWithSlash();
  EXPECT_TRUE(EndsWith(MakeUniqueFileName(Root + "plain/", "qxop", "bxml"), "qxop1.bxml"));
  EXPECT_EQ(MakeUniqueFileName(Root + "plain/", "qxop", "bxml").rfind(Temp, 0), 0u);
  EXPECT_EQ(MakeUniqueFileName("", "qxop", "bxml"), Temp + "qxop1.bxml");
}

TEST(qxFileUtils, PrivateTempFolderIsOwnerOnlyAndStable) {
  const std::string Temp = GetTempDirWithSlash();
  ASSERT_TRUE(EndsWith(Temp, "/"));
  EXPECT_EQ(GetTempDirWithSlash(), Temp);
  struct stat St {};
  ASSERT_EQ(stat(Temp.c_str(), &St), 0);
  EXPECT_TRUE(S_ISDIR(St.st_mode));
  EXPECT_EQ(St.st_mode & 07777, 0700u);
  EXPECT_EQ(St.st_uid, geteuid());
}

TEST(qxFileUtils, PrivateTempFolderIsRemovedWhenTheProgramExits) {
  const std::string ParentTemp = GetTempDirWithSlash();
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  std::fflush(nullptr);
  pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // The child gets a folder of its own, leaves a file in it and exits normally.
    close(Pipe[0]);
    std::string Temp = GetTempDirWithSlash();
    std::ofstream(Temp + "left-behind.txt") << "x";
    Temp += '\n';
    bool Ok = write(Pipe[1], Temp.data(), Temp.size()) == static_cast<ssize_t>(Temp.size());
    close(Pipe[1]);
    std::exit(Ok ? 0 : 3);
  }
  close(Pipe[1]);
  std::string Got;
  char Buf[256];
  for (ssize_t N; (N = read(Pipe[0], Buf, sizeof Buf)) > 0;) Got.append(Buf, static_cast<size_t>(N));
  close(Pipe[0]);
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status));
  ASSERT_EQ(WEXITSTATUS(Status), 0);
  ASSERT_TRUE(EndsWith(Got, "/\n"));
  const std::string ChildTemp = Got.substr(0, Got.size() - 1);
  EXPECT_NE(ChildTemp, ParentTemp);
  EXPECT_FALSE(fs::exists(ChildTemp));
  EXPECT_TRUE(fs::is_directory(ParentTemp));   // the child's exit spared the parent's folder
}

TEST_F(FileUtilsTest, FindFolderFilesListsFullPathsInNameOrder) {
  Touch("B.DLL");
  Touch("a.txt");
  Touch("c.dll");
  Touch("sub/z.dll");
  Touch("sub/deeper/y.DLL");
  fs::create_symlink(Root + "sub", Root + "link");
  const fs::path Cwd = fs::current_path();

  auto Dll = [](const fs::directory_entry& E) {
    std::string X = E.path().extension().string();
    return E.is_regular_file() && (X == ".dll" || X == ".DLL");
  };
  Strings List{"kept"};
  FindFolderFiles(Root, List, false, Dll);
  EXPECT_EQ(List, (Strings{"kept", Root + "B.DLL", Root + "c.dll"}));

  Strings All;
  FindFolderFiles(Root.substr(0, Root.size() - 1), All, true, nullptr);   // without the final "/"
  EXPECT_EQ(All, (Strings{Root + "a.txt", Root + "B.DLL", Root + "c.dll", Root + "link", Root + "sub",
                          Root + "sub/deeper", Root + "sub/deeper/y.DLL", Root + "sub/z.dll"}));
  EXPECT_EQ(fs::current_path(), Cwd);

  Strings None;
  try {
    FindFolderFiles(Root + "missing", None, true, nullptr);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Invalid starting directory");
  }
  EXPECT_THROW(FindFolderFiles(Root + "a.txt", None, false, nullptr), Exception);
  EXPECT_TRUE(None.empty());
}

// A run killed while its folder held a workbook's scratch file leaves the folder; the next run
// removes it when it makes its own folder, and so does a save (RemoveStaleTempFolders). The
// folder of a running process stays, as do one without a lock file (a run of an older version,
// or one being made) and one that others may enter.
TEST(qxFileUtils, FoldersOfKilledRunsAreRemovedOthersStay) {
  const std::string Own = GetTempDirWithSlash();
  const qxfix::TPrivateTempRoot Root;
  ASSERT_TRUE(Root.Made());
  const std::string Killed = qxfix::FolderOfKilledRun();
  ASSERT_FALSE(Killed.empty());
  ASSERT_TRUE(fs::exists(Killed + "qxlivro1.xlsx"));
  {
    qxfix::TLiveRun Next;  // the next run makes its folder
    ASSERT_FALSE(Next.Folder().empty());
    EXPECT_FALSE(fs::exists(Killed));
  }

  const std::string Again = qxfix::FolderOfKilledRun();
  const std::string Open = qxfix::FolderOfKilledRun();
  ASSERT_FALSE(Again.empty());
  ASSERT_FALSE(Open.empty());
  fs::permissions(Open, fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  std::string Lockless = (fs::temp_directory_path() / "quantix-XXXXXX").string();
  ASSERT_NE(mkdtemp(Lockless.data()), nullptr);
  std::ofstream(Lockless + "/qxlivro1.xlsx") << "x";
  qxfix::TLiveRun Live;
  ASSERT_FALSE(Live.Folder().empty());
  RemoveStaleTempFolders();
  EXPECT_FALSE(fs::exists(Again));
  EXPECT_TRUE(fs::exists(Live.Folder() + "qxlivro1.xlsx"));
  EXPECT_TRUE(fs::exists(Lockless + "/qxlivro1.xlsx"));
  EXPECT_TRUE(fs::exists(Open + "qxlivro1.xlsx"));
  EXPECT_TRUE(fs::is_directory(Own));
  fs::remove_all(Lockless);
  fs::remove_all(Open);
}

// A file system mounted inside a killed run's folder (a tmpfs, and a folder of the same file system
// bound there) is not the run's to remove: the sweep removes the run's own files and leaves the
// mounts and what they hold. Needs the right to mount (root): the mounts are made in a mount
// namespace of a forked child, so nothing outside the test sees them.
TEST(qxFileUtils, StaleFolderRemovalStaysOnItsFileSystem) {
  const qxfix::TPrivateTempRoot Root;
  ASSERT_TRUE(Root.Made());
  const std::string Outside = fs::temp_directory_path().string() + "/fora/";
  ASSERT_TRUE(fs::create_directory(Outside));
  std::ofstream(Outside + "dados.txt") << "de outro";
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    const std::string Killed = qxfix::FolderOfKilledRun();
    if (Killed.empty() || ::mkdir((Killed + "tmp").c_str(), 0700) != 0 || ::mkdir((Killed + "ligada").c_str(), 0700) != 0)
      ::_exit(2);
    if (::mount("tmpfs", (Killed + "tmp").c_str(), "tmpfs", 0, "size=1m") != 0 ||
        ::mount(Outside.c_str(), (Killed + "ligada").c_str(), nullptr, MS_BIND, nullptr) != 0)
      ::_exit(77);
    std::ofstream(Killed + "tmp/montado.txt") << "fica";
    RemoveStaleTempFolders();
    int Code = 0;
    if (fs::exists(Killed + "qxlivro1.xlsx")) Code |= 4;        // the run's own file goes
    if (!fs::exists(Killed + "tmp/montado.txt")) Code |= 8;     // the tmpfs keeps its file
    if (!fs::exists(Killed + "ligada/dados.txt")) Code |= 16;   // the bound folder keeps its file
    ::umount((Killed + "tmp").c_str());
    ::umount((Killed + "ligada").c_str());
    ::_exit(Code);
  }
  ASSERT_GT(Pid, 0);
  int Status = 0;
  ASSERT_EQ(::waitpid(Pid, &Status, 0), Pid);
  ASSERT_TRUE(WIFEXITED(Status));
  if (WEXITSTATUS(Status) == 77) GTEST_SKIP() << "no right to mount here";
  EXPECT_EQ(WEXITSTATUS(Status) & 4, 0) << "the run's own file stayed";
  EXPECT_EQ(WEXITSTATUS(Status) & 8, 0) << "a file on the tmpfs mounted inside was removed";
  EXPECT_EQ(WEXITSTATUS(Status) & 16, 0) << "a file in the folder bound inside was removed";
  EXPECT_EQ(WEXITSTATUS(Status) & 3, 0);
  EXPECT_TRUE(fs::exists(Outside + "dados.txt"));
}
