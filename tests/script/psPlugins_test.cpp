// Script plug-ins: the list file, the folder and file checks, modules with and without the
// entry point, and a plug-in routine called by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "psPascalScript.h"
#include "psPlugins.h"

namespace fs = std::filesystem;

namespace {

// Tests the plug-in loader against real shared objects copied into a temporary tree. Each test
// lays out folders and modules under Root, writes their paths to a list file, loads it into a
// fresh TLib, then checks the module and function counts and the warnings gathered. SetUp must run
// first, since it creates Root, where the list file is written.
class psPlugins : public ::testing::Test {
protected:
  fs::path Root;
  std::vector<std::string> Warnings;
  void SetUp() override {
    // Process id and test name together keep tests running in parallel out of each other's trees.
    Root = fs::temp_directory_path() / ("qx_psplugins_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    Folder("ok");
  }
  void TearDown() override { fs::remove_all(Root); }
  fs::path Folder(const std::string& Name) {
    const fs::path P = Root / Name;
    fs::create_directories(P);
    // Modes are set explicitly on both levels because create_directories follows the umask, and a
    // group-writable result could change what the loader accepts.
    fs::permissions(Root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(P, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return P;
  }
  void Copy(const std::string& From, const fs::path& To) {
    fs::copy_file(From, To, fs::copy_options::overwrite_existing);
    // copy_file carries over the source's mode, so it is reset to owner-only here. A test that
    // wants a looser mode must add it after Copy.
    fs::permissions(To, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  }
  std::string List(const std::string& Text) {
    const fs::path P = Root / "config.ini";
    // Binary mode keeps line endings exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete before it is loaded.
    std::ofstream(P, std::ios::binary) << Text;
    return P.string();
  }
  void Load(TLib& Lib, const std::string& ListFile) {
    LoadScriptPlugins(Lib, ListFile, [this](const std::string& W) { Warnings.push_back(W); });
  }
};

TEST_F(psPlugins, NoListFileChangesNothing) {
  TLib Lib;
  Lib.PluginFolders = {"antes"};
  Load(Lib, (Root / "nada.ini").string());
  EXPECT_EQ(Lib.PluginFolders, (std::vector<std::string>{"antes"}));
  EXPECT_EQ(Lib.Modules.Count(), 0);
}

TEST_F(psPlugins, OnlyModulesWithTheEntryPointStay) {
  Copy(QX_SCRIPT_TEST_PLUGIN, Root / "ok" / "good.so");
  Copy(QX_SCRIPT_TEST_NOENTRY, Root / "ok" / "noexport.so");
  Copy(QX_SCRIPT_TEST_PLUGIN, Root / "ok" / "upper.SO");  // not "*.so"
  {
    std::ofstream Bad(Root / "ok" / "broken.so");
    Bad << "não é um módulo";
  }
  fs::permissions(Root / "ok" / "broken.so", fs::perms::owner_read | fs::perms::owner_write);
  TLib Lib;
  Load(Lib, List((Root / "ok").string() + "\r\n"));
  EXPECT_EQ(Lib.PluginFolders, (std::vector<std::string>{(Root / "ok").string()}));
  EXPECT_EQ(Lib.Modules.Count(), 1);
  EXPECT_EQ(Lib.Functions.Count(), 1);
  // Files without the entry point or that are not modules are dropped silently; warnings are for
  // refused paths and permissions.
  EXPECT_TRUE(Warnings.empty());
  // A script reaches the plug-in's routine.
  psCORE::TPascalScript PS;
  PS.UseLibrary(&Lib);
  PS.Scanner().SetSource({"VAR r: REAL;", "BEGIN r := Dobro(2) END."});
  PS.Run();
  // Stops here on a failed compilation, before the symbol lookup below is dereferenced.
  ASSERT_TRUE(PS.Compiled);
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("R")->Value), 4.0);
}

TEST_F(psPlugins, AFolderListedTwiceLoadsTwice) {
  Copy(QX_SCRIPT_TEST_PLUGIN, Root / "ok" / "good.so");
  Copy(QX_SCRIPT_TEST_PLUGIN, Root / "ok" / "writable.so");
  fs::permissions(Root / "ok" / "writable.so", fs::perms::group_write, fs::perm_options::add);
  TLib Lib;
  const std::string F = (Root / "ok").string();
  Load(Lib, List(F + "\n\nrelativa\n" + F + "\n"));
  EXPECT_EQ(Lib.Modules.Count(), 2);
  EXPECT_EQ(Lib.Functions.Count(), 2);  // good's entry ran twice
  EXPECT_EQ(Warnings.size(), 4u);      // the writable copy twice, the empty and the relative line
}

TEST_F(psPlugins, UnsafeLinesAndFoldersAreSkippedWithAWarning) {
  Copy(QX_SCRIPT_TEST_PLUGIN, Root / "ok" / "a.so");
  const fs::path Open = Folder("aberta");
  Copy(QX_SCRIPT_TEST_PLUGIN, Open / "a.so");
  fs::permissions(Open, fs::perms::others_write, fs::perm_options::add);
  const fs::path Loose = Folder("solto");
  Copy(QX_SCRIPT_TEST_PLUGIN, Loose / "a.so");
  fs::permissions(Loose / "a.so", fs::perms::group_write, fs::perm_options::add);
  TLib Lib;
  // Four lines, one warning each: empty, relative (although Root/ok exists and holds a module), a
  // folder others can write to, and a folder whose only module is group-writable.
  Load(Lib, List("\nok\n" + Open.string() + "\n" + Loose.string() + "\n"));
  EXPECT_EQ(Lib.Modules.Count(), 0);
  ASSERT_EQ(Warnings.size(), 4u);
  EXPECT_EQ(Warnings[0], "Pasta de plug-ins de script ignorada (caminho vazio ou relativo): \"\"");
  EXPECT_EQ(Warnings[1], "Pasta de plug-ins de script ignorada (caminho vazio ou relativo): \"ok\"");
}

}  // namespace
