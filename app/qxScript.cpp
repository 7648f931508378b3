/*
 * Keeps a script's file name relative to the program folder: SetFileName takes the folder off and
 * GetFullPath puts it back, without checking that the file exists.
 */
#include "qxScript.h"

#include <filesystem>

#include "SysUtilsEx.h"

namespace fs = std::filesystem;

TqxScript::TqxScript(std::string AName, std::string ADescription, const std::string& FileName)
    : Name(std::move(AName)), Description(std::move(ADescription)) {
  SetFileName(FileName);
}

void TqxScript::SetFileName(const std::string& FileName) {
  if (FileName.empty()) {
    FFileName.clear();
    return;
  }
  const fs::path Full = fs::absolute(fs::path(FileName)).lexically_normal();
  const fs::path Base = fs::path(GetApplicationDir()).lexically_normal();
  const fs::path Rel = Full.lexically_relative(Base);
  // With the program in "/opt/app", "/opt/s/a.pscript" is stored as "../s/a.pscript". Where no
  // relative form exists, the absolute name is stored.
  FFileName = Rel.empty() ? Full.string() : Rel.string();
}

std::string TqxScript::GetFullPath() const {
  if (FFileName.empty()) return {};
  const fs::path Stored(FFileName);
  if (Stored.is_absolute()) return Stored.lexically_normal().string();
  return (fs::path(GetApplicationDir()) / Stored).lexically_normal().string();
}
