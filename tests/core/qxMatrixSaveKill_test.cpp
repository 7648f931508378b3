// A program killed while it saves a large matrix over an earlier file leaves that file whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "../foundation/SafeSaveTestSupport.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxTaggedStream.h"

namespace {

namespace fs = std::filesystem;

TEST(MatrixSaveKill, TheEarlierFileLoadsAsItWasAfterAKillMidSave) {
  const fs::path Dir = MakeUniqueFileName(GetTempDirWithSlash(), "morto", "");
  fs::create_directories(Dir);
  const std::string Path = (Dir / "grande.mat").string();
  // The earlier file: 3 x 2, values by hand.
  const double Values[3][2] = {{1.5, -2}, {0.25, 1e10}, {3, 4}};
  TqxGeneral Earlier(3, 2);
  for (int I = 1; I <= 3; ++I)
    for (int J = 1; J <= 2; ++J) Earlier.Set(I, J, Values[I - 1][J - 1]);
  Earlier.SaveToFile(Path);
  const std::string EarlierBytes = SafeSaveFileBytes(Path);

  int Ready[2];
  ASSERT_EQ(::pipe(Ready), 0);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // The child saves 400,000 x 10 numbers (32 MB) over the file and stops for good once the
    // first megabyte is on the disk, telling the parent, which kills it there.
    ::close(Ready[0]);
    SetSaveTestHook({SIZE_MAX, [&Ready](std::size_t Written) {
                       if (Written < (std::size_t(1) << 20)) return;
                       (void)::write(Ready[1], "x", 1);
                       for (;;) ::pause();
                     }});
    try {
      TqxGeneral Large(400000, 10);
      for (int I = 1; I <= Large.GetNRows(); ++I)
        for (int J = 1; J <= 10; ++J) Large.Set(I, J, I * 0.5 + J);
      Large.SaveToFile(Path);
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(Ready[1]);
  char Byte = 0;
  const ssize_t Got = ::read(Ready[0], &Byte, 1);
  ::close(Ready[0]);
  ::kill(Child, SIGKILL);
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_EQ(Got, 1) << "the child never reached the middle of its save";
  EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL);

  EXPECT_EQ(SafeSaveFileBytes(Path), EarlierBytes);
  const auto Loaded = TqxMatrix::LoadFromFile(Path);
  ASSERT_EQ(Loaded->GetNRows(), 3);
  ASSERT_EQ(Loaded->GetNCols(), 2);
  for (int I = 1; I <= 3; ++I)
    for (int J = 1; J <= 2; ++J) EXPECT_EQ(Loaded->Get(I, J), Values[I - 1][J - 1]);
  // The killed save's temporary file is still there; the next save beside it removes it.
  EXPECT_EQ(SafeSaveFolderNames(Dir).size(), 2u);
  Earlier.SaveToFile(Path);
  EXPECT_EQ(SafeSaveFolderNames(Dir), std::vector<std::string>{"grande.mat"});
  std::error_code Ec;
  fs::remove_all(Dir, Ec);
}

}  // namespace
