// The ordinary build's main for a fuzz target: runs LLVMFuzzerTestOneInput once over every file
// of the folders (or files) named on the command line, in name order, so that the committed seed
// corpus replays as a test. A finding aborts, and so fails the test.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> Files;
  for (int k = 1; k < argc; ++k) {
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
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
  }
  std::printf("%zu inputs replayed\n", Files.size());
  return 0;
}
