#pragma once
// Peak memory of a step of a benchmark, as the workloads that report it measure it (Linux).
#include <malloc.h>

#include <fstream>
#include <string>

// Resident memory of this process in bytes: the current figure (VmRSS) or its peak (VmHWM).
inline double MemoryField(const char* Field) {
  std::ifstream Status("/proc/self/status");
  std::string Key;
  double KB = 0;
  while (Status >> Key) {
    if (Key == Field) {
      Status >> KB;
      return KB * 1024;
    }
    Status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Hands freed memory back to the system and restarts the peak figure at the current one
// (Linux: "5" written to clear_refs), so what a step frees earlier does not hide its own needs.
inline void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak memory Step takes above what the process held before it, in bytes; what Step
// returns is kept until the figure is read, then freed.
template <class F>
double PeakOf(F Step) {
  ResetPeak();
  const double Before = MemoryField("VmRSS:");
  [[maybe_unused]] const auto Kept = Step();
  return MemoryField("VmHWM:") - Before;
}
