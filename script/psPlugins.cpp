/*
 * Loads native plug-ins in three stages: it reads the folder list, filters folders and then
 * modules by file type, owner and write permissions, and hands the library to the entry point of
 * each module that passes. A failed check skips that folder or module and the loop goes on, so one
 * bad line does not hide the ones after it.
 */
#include "psPlugins.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>

#include "qxNotifier.h"

namespace fs = std::filesystem;

namespace {

// Owned by the user or root, and nobody else may write it.
bool psPluginsTrusted(const std::string& Path, bool Directory) {
  struct stat St {};
  // lstat looks at the link itself, so a symbolic link to a folder or module fails the type test
  // below even when its target would pass.
  if (lstat(Path.c_str(), &St) != 0) return false;
  if (Directory ? !S_ISDIR(St.st_mode) : !S_ISREG(St.st_mode)) return false;
  if (St.st_uid != 0 && St.st_uid != geteuid()) return false;
  return (St.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void LoadScriptPlugins(TLib& Lib, const std::string& ListFile,
                       const std::function<void(const std::string&)>& Warn) {
  std::ifstream In(ListFile, std::ios::binary);
  if (!In) return;
  std::vector<std::string> Lines;
  std::string Line;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  // Stored before the checks, so skipped lines appear here too.
  Lib.PluginFolders = Lines;
  for (const std::string& Folder : Lines) {
    if (Folder.empty() || !fs::path(Folder).is_absolute()) {
      if (Warn) Warn("Pasta de plug-ins de script ignorada (caminho vazio ou relativo): \"" + Folder + "\"");
      continue;
    }
    if (!psPluginsTrusted(Folder, true)) {
      if (Warn) Warn("Pasta de plug-ins de script ignorada (não existe ou pode ser alterada por outros usuários): \"" +
                     Folder + "\"");
      continue;
    }
    std::vector<std::string> Files;
    std::error_code Ec;
    // With Ec, a folder that cannot be opened yields an empty range.
    for (const auto& E : fs::directory_iterator(Folder, Ec)) {
      const std::string Name = E.path().filename().string();
      if (Name.size() > 3 && Name.compare(Name.size() - 3, 3, ".so") == 0) Files.push_back(E.path().string());
    }
    // Directory order is unspecified; sorting makes the registration order repeatable.
    std::sort(Files.begin(), Files.end());
    for (const std::string& File : Files) {
      if (!psPluginsTrusted(File, false)) {
        if (Warn) Warn("Plug-in de script ignorado (pode ser alterado por outros usuários): \"" + File + "\"");
        continue;
      }
      void* H = dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!H) continue;  // a module that does not load is skipped
      auto Entry = reinterpret_cast<TPascalScriptAPI>(dlsym(H, "PascalScript_API"));
      if (!Entry) {
        dlclose(H);
        continue;
      }
      // Recorded before the call, so Lib already holds the handle if Entry throws.
      Lib.AddModule(H);
      Entry(&Lib);
    }
  }
}

void LoadScriptPluginsFromConfig(TLib& Lib) {
  const std::string Folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  if (Folder.empty()) return;
  LoadScriptPlugins(Lib, (fs::path(Folder) / "config.ini").string(),
                    [](const std::string& Text) { GetNotifier().warning(Text); });
}
