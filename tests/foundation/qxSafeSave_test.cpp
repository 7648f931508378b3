#include "qxSafeSave.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "SafeSaveTestSupport.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxIniFile.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A fresh folder in the run's private temporary folder, removed with the object.
struct TSaveFolder {
  explicit TSaveFolder(const std::string& Base = GetTempDirWithSlash())
      : Dir(MakeUniqueFileName(Base, "salvar", "")) {
    fs::create_directories(Dir);
  }
  ~TSaveFolder() {
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
  fs::path Dir;
};

void PutBytes(const fs::path& P, const std::string& Bytes) { std::ofstream(P, std::ios::binary) << Bytes; }

std::string NoSpace(const fs::path& Target) {
  return "Não foi possível gravar o arquivo \"" + Target.string() + "\". Não há espaço no disco.";
}

// The new content in lines of 100 bytes, 6000 of them: more than the writer's buffer, written
// either as one piece or a line at a time.
std::string Lines6000() {
  std::string S;
  for (int I = 0; I < 6000; ++I) S += std::string(99, static_cast<char>('a' + I % 26)) + "\n";
  return S;
}

TEST(SafeSave, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  const std::string Earlier = "versão anterior\n";
  const std::string Newer = Lines6000();
  const std::size_t N = Newer.size();
  // The write that would take the file past FailAfter bytes fails, as on a full disk.
  for (const std::size_t FailAfter : {std::size_t(0), std::size_t(1), N / 2, N - 1}) {
    for (const bool InPieces : {false, true}) {
      for (const bool Exists : {true, false}) {
        SCOPED_TRACE(std::to_string(FailAfter) + (InPieces ? " in pieces" : " whole") + (Exists ? ", over a file" : ""));
        TSaveFolder F;
        const fs::path Target = F.Dir / "dados.txt";
        if (Exists) PutBytes(Target, Earlier);
        const TSaveHookGuard Hook({FailAfter, {}});
        try {
          TqxSafeSave Save(Target.string());
          if (InPieces) {
            for (std::size_t P = 0; P < N; P += 100) Save.Write(std::string_view(Newer).substr(P, 100));
          } else {
            Save.Write(Newer);
          }
          Save.Commit();
          ADD_FAILURE() << "no error";
        } catch (const Exception& E) {
          EXPECT_EQ(E.Message(), NoSpace(Target));
        }
        EXPECT_EQ(SafeSaveFolderNames(F.Dir), Exists ? Names{"dados.txt"} : Names{});
        if (Exists) {
          EXPECT_EQ(SafeSaveFileBytes(Target), Earlier);
        }
      }
    }
  }
}

TEST(SafeSave, TheWritersOwnErrorIsRaisedAndAWholeSaveReplacesTheFile) {
  TSaveFolder F;
  const fs::path Target = F.Dir / "m.mat";
  PutBytes(Target, "antes");
  struct EMine : Exception {
    using Exception::Exception;
  };
  {
    const TSaveHookGuard Hook({3, {}});
    EXPECT_THROW(SaveFileSafely(Target.string(), "depois", [](const std::string& T, int Err) {
                   throw EMine(T + " " + std::to_string(Err));
                 }),
                 EMine);
  }
  EXPECT_EQ(SafeSaveFileBytes(Target), "antes");
  // Nothing is made before the first write: a writer that refuses first touches nothing.
  { TqxSafeSave Unused((F.Dir / "novo.txt").string()); }
  EXPECT_EQ(SafeSaveFolderNames(F.Dir), Names{"m.mat"});
  const std::string Newer = Lines6000();
  {
    TqxSafeSave Save(Target.string());
    for (std::size_t P = 0; P < Newer.size(); P += 700) Save.Write(std::string_view(Newer).substr(P, 700));
    Save.Commit();
  }
  EXPECT_EQ(SafeSaveFileBytes(Target), Newer);
  SaveFileSafely(Target.string(), "");
  EXPECT_EQ(SafeSaveFileBytes(Target), "");
  EXPECT_EQ(SafeSaveFolderNames(F.Dir), Names{"m.mat"});
}

TEST(SafeSave, KeepsTheEarlierPermissionsAndANewFileFollowsTheUmask) {
  TSaveFolder F;
  const fs::path Old = F.Dir / "velho.txt";
  PutBytes(Old, "x");
  ASSERT_EQ(::chmod(Old.c_str(), 0640), 0);
  SaveFileSafely(Old.string(), "yy");
  struct stat St;
  ASSERT_EQ(::stat(Old.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);   // as it was
  const mode_t Mask = ::umask(027);
  SaveFileSafely((F.Dir / "novo.txt").string(), "z");
  ::umask(Mask);
  ASSERT_EQ(::stat((F.Dir / "novo.txt").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);   // by hand: 0666 & ~027
}

TEST(SafeSave, ALinkStaysALinkAndWhatItNamesIsReplaced) {
  struct Case {
    const char* What;
    std::string Link;   // the link's text; "@" stands for the other folder's path
    bool Dangling;      // the file it names does not exist yet
  };
  const Case Cases[] = {
      {"absolute", "@/real.txt", false},
      {"relative", "sub/real.txt", false},
      {"to a file not made yet", "@/real.txt", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TSaveFolder Here, There;
    const fs::path Real = C.Link[0] == '@' ? There.Dir / "real.txt" : Here.Dir / "sub" / "real.txt";
    fs::create_directories(Real.parent_path());
    if (!C.Dangling) PutBytes(Real, "antes");
    const std::string Text = C.Link[0] == '@' ? There.Dir.string() + C.Link.substr(1) : C.Link;
    const fs::path Link = Here.Dir / "atalho.txt";
    fs::create_symlink(Text, Link);
    // A second link in the chain.
    fs::create_symlink("atalho.txt", Here.Dir / "atalho2.txt");
    SaveFileSafely((Here.Dir / "atalho2.txt").string(), "depois");
    EXPECT_TRUE(fs::is_symlink(Link));
    EXPECT_EQ(fs::read_symlink(Link).string(), Text);
    EXPECT_EQ(SafeSaveFileBytes(Real), "depois");
    EXPECT_EQ(SafeSaveFolderNames(Real.parent_path()).size(), 1u);   // no temporary file beside it
  }
}

TEST(SafeSave, RefusalsNameTheSystemsReason) {
  TSaveFolder F;
  fs::create_directory(F.Dir / "pasta");
  fs::create_symlink("laco2", F.Dir / "laco1");
  fs::create_symlink("laco1", F.Dir / "laco2");
  struct Case {
    fs::path Target;
    const char* Reason;   // SystemErrorText of the errno the system gives
  };
  const Case Cases[] = {
      {F.Dir / "sem" / "pasta.txt", "O arquivo ou a pasta não existe."},   // ENOENT
      {F.Dir / "pasta", "O nome é de uma pasta."},                         // EISDIR
      {F.Dir / "laco1", "Há ligações simbólicas demais no caminho."},      // ELOOP
      // A name holding character 0 would be cut there by the system, naming "a.txt".
      {(F.Dir / "a.txt").string() + std::string(1, '\0') + "b", "Argumento inválido."},   // EINVAL
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Target.string());
    try {
      SaveFileSafely(C.Target.string(), "x");
      ADD_FAILURE();
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Não foi possível gravar o arquivo \"" + C.Target.string() + "\". " + C.Reason);
    }
  }
  EXPECT_EQ(SafeSaveFolderNames(F.Dir), (Names{"laco1", "laco2", "pasta"}));
  // A device is written where it is, not replaced by a file.
  SaveFileSafely("/dev/null", "x");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A read-only folder, and a read-only file in a folder open to writing, keep what they hold.
  if (::geteuid() == 0) return;   // root writes anything: these need another user
  fs::create_directory(F.Dir / "leitura");
  PutBytes(F.Dir / "leitura" / "a.txt", "antes");
  PutBytes(F.Dir / "b.txt", "antes");
  fs::permissions(F.Dir / "leitura", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(F.Dir / "b.txt", fs::perms::owner_read);
  for (const fs::path& P : {F.Dir / "leitura" / "a.txt", F.Dir / "b.txt"}) {
    try {
      SaveFileSafely(P.string(), "depois");
      ADD_FAILURE();
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Não foi possível gravar o arquivo \"" + P.string() + "\". Acesso negado.");
    }
    EXPECT_EQ(SafeSaveFileBytes(P), "antes");
  }
  fs::permissions(F.Dir / "leitura", fs::perms::owner_all);
}

TEST(SafeSave, TemporaryFilesOfSavesWhoseProcessDiedAreRemovedByTheNextSave) {
  const pid_t Dead = ::fork();
  ASSERT_GE(Dead, 0);
  if (Dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(Dead, nullptr, 0), Dead);
  const std::string D = std::to_string(Dead);
  TSaveFolder F;
  // The workbook writer's earlier names, ours, a running process's (1), another target's and a
  // name of another pattern.
  for (const std::string& N : {"livro.xlsx.~" + D, "livro.xlsx.~" + D + "n", "livro.xlsx.~" + D + ".AbC123",
                               std::string("livro.xlsx.~1.AbC123"), "outro.xlsx.~" + D, "livro.xlsx.~" + D + ".bak"})
    PutBytes(F.Dir / N, "sobra");
  SaveFileSafely((F.Dir / "livro.xlsx").string(), "novo");
  Names Kept{"livro.xlsx", "livro.xlsx.~" + D + ".bak", "livro.xlsx.~1.AbC123", "outro.xlsx.~" + D};
  std::sort(Kept.begin(), Kept.end());
  EXPECT_EQ(SafeSaveFolderNames(F.Dir), Kept);
}

// A small file system of its own, mounted for the test (root only).
TEST(SafeSave, OnAFullFileSystemTheEarlierFileStaysWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "montar um sistema de arquivos pequeno exige root";
  TSaveFolder F;
  const fs::path Mount = F.Dir / "disco";
  fs::create_directory(Mount);
  if (::mount("tmpfs", Mount.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "tmpfs não pôde ser montado";
  struct TUnmount {
    fs::path P;
    ~TUnmount() { ::umount2(P.c_str(), MNT_DETACH); }
  } Unmount{Mount};
  const std::string Earlier(20000, 'a');
  PutBytes(Mount / "dados.txt", Earlier);
  try {
    SaveFileSafely((Mount / "dados.txt").string(), std::string(200000, 'b'));
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), NoSpace(Mount / "dados.txt"));
  }
  EXPECT_EQ(SafeSaveFileBytes(Mount / "dados.txt"), Earlier);
  EXPECT_EQ(SafeSaveFolderNames(Mount), Names{"dados.txt"});
}

// Two processes change the same settings file 300 times each, every time a key of their own:
// with the lock held from the read to the replacement, no key is lost, nor the one written
// before either started.
TEST(IniFile, TwoProcessesChangingTheFileKeepEveryKey) {
  // The test is of the lock between the two processes: their 600 saves go to memory.
  TSaveFolder F(SafeSaveMemoryBase());
  const std::string Name = (F.Dir / "Quantix.ini").string();
  TqxIniFile::ChangeFile(Name, [](TqxIniFile& Ini) { Ini.WriteString("Paths", "LastDir", "/antes"); });
  constexpr int Rounds = 300;
  pid_t Children[2];
  for (int P = 0; P < 2; ++P) {
    Children[P] = ::fork();
    ASSERT_GE(Children[P], 0);
    if (Children[P] == 0) {
      int Status = 0;
      try {
        for (int K = 0; K < Rounds; ++K)
          TqxIniFile::ChangeFile(Name, [&](TqxIniFile& Ini) {
            Ini.WriteString("P" + std::to_string(P), "K" + std::to_string(K), std::to_string(K));
          });
      } catch (...) {
        Status = 1;
      }
      ::_exit(Status);
    }
  }
  for (const pid_t C : Children) {
    int Status = -1;
    ASSERT_EQ(::waitpid(C, &Status, 0), C);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  }
  const TqxIniFile Ini(Name);
  EXPECT_EQ(Ini.ReadString("Paths", "LastDir", ""), "/antes");
  int Missing = 0;
  for (int P = 0; P < 2; ++P)
    for (int K = 0; K < Rounds; ++K)
      if (Ini.ReadString("P" + std::to_string(P), "K" + std::to_string(K), "?") != std::to_string(K)) ++Missing;
  EXPECT_EQ(Missing, 0);
  EXPECT_EQ(SafeSaveFolderNames(F.Dir), (Names{"Quantix.ini", "Quantix.ini.lock"}));
}

}  // namespace
