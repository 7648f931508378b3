/*
 * Backs the fuzz targets with scratch files and a heap meter. ScratchPath picks one path per
 * extension and remembers it in a static map, whose destructor deletes the files. HeapGrowthDuring
 * zeroes two counters, which allocator hooks then update while its body runs; the hooks are
 * compiled in only under AddressSanitizer.
 */
#include "FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_FUZZ_HEAP_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QX_FUZZ_HEAP_HOOKS)
#define QX_FUZZ_HEAP_HOOKS 1
#endif
#ifdef QX_FUZZ_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace qxfuzz {
namespace {

struct TScratchFiles {
  std::map<std::string, std::string> Paths;
  ~TScratchFiles() {
    std::error_code Ec;
    // The error_code overload keeps a path that was handed out but never written from throwing
    // inside a destructor.
    for (const auto& [Ext, Path] : Paths) std::filesystem::remove(Path, Ec);
  }
};

TScratchFiles& Scratch() {
  static TScratchFiles Files;
  return Files;
}

#ifdef QX_FUZZ_HEAP_HOOKS
// The heap's growth while counting: what was freed counts down too, so the peak is the most
// the heap stood above where it started.
bool GCountingHeap = false;
long long GHeapNow = 0;
long long GHeapPeak = 0;

void CountMalloc(const volatile void*, std::size_t Size) {
  if (!GCountingHeap) return;
  GHeapNow += static_cast<long long>(Size);
  if (GHeapNow > GHeapPeak) GHeapPeak = GHeapNow;
}

void CountFree(const volatile void* P) {
  // Freeing a block older than the count takes GHeapNow below zero, but the peak stays at least 0.
  if (GCountingHeap && P) GHeapNow -= static_cast<long long>(__sanitizer_get_allocated_size(P));
}
#endif

}  // namespace

long long HeapGrowthDuring(const std::function<void()>& Body) {
#ifdef QX_FUZZ_HEAP_HOOKS
  // Static, so the hooks are installed once and later calls reuse them.
  static const bool Installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree) != 0;
  if (Installed) {
    GHeapNow = GHeapPeak = 0;
    GCountingHeap = true;
    try {
      Body();
    } catch (...) {
      // Counting must stop before the exception leaves, or later allocations would still be
      // counted.
      GCountingHeap = false;
      throw;
    }
    GCountingHeap = false;
    return GHeapPeak;
  }
#endif
  Body();
  return -1;
}

const std::string& ScratchPath(const char* Extension) {
  auto& Paths = Scratch().Paths;
  auto At = Paths.find(Extension);
  if (At == Paths.end()) {
    std::error_code Ec;
    std::filesystem::path Dir = std::filesystem::temp_directory_path(Ec);
    if (Ec) Dir = "/tmp";
    const std::string Name = "qxfuzz-" + std::to_string(::getpid()) + Extension;
    // Map nodes do not move, so references returned earlier stay valid.
    At = Paths.emplace(Extension, (Dir / Name).string()).first;
  }
  return At->second;
}

void WriteScratch(const std::string& Path, std::string_view Bytes) {
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  F.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  // Closing first flushes the buffer, so the check also sees a late write failure.
  F.close();
  Check(static_cast<bool>(F), "scratch file not written", Path);
}

std::string ReadScratch(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>()};
}

}  // namespace qxfuzz
