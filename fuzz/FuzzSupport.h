#pragma once
// Shared pieces of the fuzz targets. Each target defines its entry with QX_FUZZ_TARGET: the
// reader's own exceptions are a normal refusal of bad input; a crash, a sanitizer report, an
// escaping exception of another kind, or a round trip that does not come back equal is a finding,
// and Finding() aborts so that libFuzzer (or the corpus driver) reports it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "qxExceptions.h"
#include "qxNotifier.h"

namespace qxfuzz {

// A target's entry, given one input. A fuzzer has one, LLVMFuzzerTestOneInput; the ordinary build
// compiles every target into one program that replays the seeds (QX_FUZZ_REPLAY, compiled once
// instead of a program each), where each entry is registered under its target's name.
using TFuzzEntry = int (*)(const std::uint8_t* Data, std::size_t Size);
bool RegisterTarget(const char* Name, TFuzzEntry Entry);

}  // namespace qxfuzz

#ifdef QX_FUZZ_REPLAY
#define QX_FUZZ_TARGET(name)                                                                  \
  static int QxFuzzEntry_##name(const std::uint8_t* Data, std::size_t Size);                 \
  [[maybe_unused]] static const bool QxFuzzRegistered_##name =                               \
      qxfuzz::RegisterTarget(#name, QxFuzzEntry_##name);                                      \
  static int QxFuzzEntry_##name(const std::uint8_t* Data, std::size_t Size)
#else
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);
#define QX_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
#endif

namespace qxfuzz {

[[noreturn]] inline void Finding(const char* What, std::string_view Detail = {}) {
  const std::string Text(Detail);
  std::fprintf(stderr, "FINDING: %s\n%s\n", What, Text.c_str());
  std::abort();
}

inline void Check(bool Ok, const char* What, std::string_view Detail = {}) {
  if (!Ok) Finding(What, Detail);
}

inline std::string_view AsText(const std::uint8_t* Data, std::size_t Size) {
  return {reinterpret_cast<const char*>(Data), Size};
}

// Splits Text at the first Count - 1 line feeds into Count pieces (the last takes the rest;
// missing pieces are empty).
template <std::size_t Count>
void SplitLines(std::string_view Text, std::string (&Pieces)[Count]) {
  for (std::size_t k = 0; k < Count; ++k) {
    const std::size_t End = k + 1 < Count ? Text.find('\n') : std::string_view::npos;
    Pieces[k] = std::string(Text.substr(0, End));
    Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
  }
}

// A scratch file of this process for the readers that take a file name; removed at exit.
const std::string& ScratchPath(const char* Extension);
void WriteScratch(const std::string& Path, std::string_view Bytes);
std::string ReadScratch(const std::string& Path);

// How far the heap grew above where it stood, at most, while Body ran, in bytes as requested
// (room asked for and never written counts too); -1 without the sanitizers' allocator, whose
// hooks count it.
long long HeapGrowthDuring(const std::function<void()>& Body);

// Notices the readers send (the default recorder keeps them) are dropped after each input, so a
// long run does not grow without end.
struct TNoticeReset {
  ~TNoticeReset() { DefaultNotifier().Clear(); }
};

}  // namespace qxfuzz
