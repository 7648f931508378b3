#pragma once
// A program folder of the test's own: made below the private temporary folder and set as the
// application folder; the previous application folder is put back and the folder removed after.
#include <filesystem>
#include <string>

#include "SysUtilsEx.h"
#include "qxFileUtils.h"

class TProgramFolder {
public:
  explicit TProgramFolder(const std::string& Name) {
    try {
      FPrevious = GetApplicationDir();
    } catch (const std::exception&) {
      FPrevious.clear();
    }
    FPath = std::filesystem::path(GetTempDirWithSlash()) / Name;
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
    SetApplicationDir(FPath.string() + "/");
  }
  ~TProgramFolder() {
    SetApplicationDir(FPrevious);
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  TProgramFolder(const TProgramFolder&) = delete;
  TProgramFolder& operator=(const TProgramFolder&) = delete;
  const std::filesystem::path& Path() const noexcept { return FPath; }

private:
  std::filesystem::path FPath;
  std::string FPrevious;
};
