#include "PluginFileUtils.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True when Dir exists as a folder or could be made with its parents.
bool MakeFolder(const std::string& Dir) {
  std::error_code Ec;
  if (fs::is_directory(Dir, Ec)) return true;
  fs::create_directories(Dir, Ec);
  return !Ec && fs::is_directory(Dir, Ec);
}

}  // namespace

std::string MakeUniqueFileName(const std::string& Dir, const std::string& Prefix, const std::string& Ext,
                               const std::string& Fallback) {
  std::string Folder = Dir;
  if (Folder.empty() || !MakeFolder(Folder)) {
    if (Fallback.empty()) throw std::runtime_error("Pasta de saída não definida");
    Folder = Fallback;
  }
  std::string Suffix = Ext;
  if (!Suffix.empty() && Suffix.front() != '.') Suffix.insert(Suffix.begin(), '.');
  for (unsigned long long N = 1;; ++N) {
    std::string Name = Folder + Prefix + std::to_string(N) + Suffix;
    std::error_code Ec;
    // A dangling link counts as taken: writing there would follow it.
    if (!fs::exists(fs::symlink_status(Name, Ec))) return Name;
  }
}

std::string PlainFileName(const std::string& Path) {
  const std::size_t Cut = Path.find_last_of("/\\");
  return Cut == std::string::npos ? Path : Path.substr(Cut + 1);
}
