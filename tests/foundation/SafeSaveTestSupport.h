#pragma once
// Helpers of the tests of saves: the save test hook set for one scope, a folder's entries and a
// file's bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "qxFileUtils.h"
#include "qxSafeSave.h"

// Sets the test hook of every save for the life of the object, and turns it off after.
class TSaveHookGuard {
public:
  explicit TSaveHookGuard(TqxSaveTestHook Hook) { SetSaveTestHook(std::move(Hook)); }
  ~TSaveHookGuard() { SetSaveTestHook({}); }
  TSaveHookGuard(const TSaveHookGuard&) = delete;
  TSaveHookGuard& operator=(const TSaveHookGuard&) = delete;
};

// The names in Dir, sorted.
inline std::vector<std::string> SafeSaveFolderNames(const std::filesystem::path& Dir) {
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// The bytes of File ("" when it cannot be read).
inline std::string SafeSaveFileBytes(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Where a test of many saves makes its folder: in memory where the system has a folder there
// (/dev/shm), else the temporary folder. For tests of what a save does, not of the disk: each
// save is flushed, and hundreds of them wait seconds for a disk.
inline std::string SafeSaveMemoryBase() {
  std::error_code Ec;
  if (std::filesystem::is_directory("/dev/shm", Ec) && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm/";
  return GetTempDirWithSlash();
}
