#include "FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace qxfuzz {
namespace {

struct TScratchFiles {
  std::map<std::string, std::string> Paths;
  ~TScratchFiles() {
    std::error_code Ec;
    for (const auto& [Ext, Path] : Paths) std::filesystem::remove(Path, Ec);
  }
};

TScratchFiles& Scratch() {
  static TScratchFiles Files;
  return Files;
}

}  // namespace

const std::string& ScratchPath(const char* Extension) {
  auto& Paths = Scratch().Paths;
  auto At = Paths.find(Extension);
  if (At == Paths.end()) {
    std::error_code Ec;
    std::filesystem::path Dir = std::filesystem::temp_directory_path(Ec);
    if (Ec) Dir = "/tmp";
    const std::string Name = "qxfuzz-" + std::to_string(::getpid()) + Extension;
    At = Paths.emplace(Extension, (Dir / Name).string()).first;
  }
  return At->second;
}

void WriteScratch(const std::string& Path, std::string_view Bytes) {
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  F.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  F.close();
  Check(static_cast<bool>(F), "scratch file not written", Path);
}

std::string ReadScratch(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>()};
}

}  // namespace qxfuzz
