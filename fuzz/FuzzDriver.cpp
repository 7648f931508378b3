// The ordinary build's program of the fuzz targets, every target compiled in: `fuzz_replay
// <target> <folder or file> ...` runs that target's entry once over every file of the folders (or
// files) named, in name order, so that its committed seed corpus replays as a test. A finding
// aborts, and so fails the test.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, qxfuzz::TFuzzEntry>& Targets() {
  static std::map<std::string, qxfuzz::TFuzzEntry> Map;
  return Map;
}

}  // namespace

bool qxfuzz::RegisterTarget(const char* Name, TFuzzEntry Entry) {
  Targets()[Name] = Entry;
  return true;
}

int main(int argc, char** argv) {
  const auto Target = argc > 1 ? Targets().find(argv[1]) : Targets().end();
  if (Target == Targets().end()) {
    std::fprintf(stderr, "uso: fuzz_replay <alvo> <pasta ou arquivo> ...; alvos:");
    for (const auto& [Name, Entry] : Targets()) std::fprintf(stderr, " %s", Name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> Files;
  for (int k = 2; k < argc; ++k) {
    const fs::path Arg(argv[k]);
    if (fs::is_directory(Arg)) {
      for (const auto& E : fs::recursive_directory_iterator(Arg))
        if (E.is_regular_file()) Files.push_back(E.path());
    } else if (fs::is_regular_file(Arg)) {
      Files.push_back(Arg);
    } else {
      std::fprintf(stderr, "not found: %s\n", argv[k]);
      return 2;
    }
  }
  if (Files.empty()) {
    std::fprintf(stderr, "no input files\n");
    return 2;
  }
  std::sort(Files.begin(), Files.end());
  for (const fs::path& P : Files) {
    std::ifstream F(P, std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "%s\n", P.string().c_str());
    Target->second(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
  }
  std::printf("%zu inputs replayed\n", Files.size());
  return 0;
}
