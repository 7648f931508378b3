#pragma once
// Where the tests find the NIST StRD reference files, what they do when the files are absent, and
// the digits-correct measure they report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

inline std::filesystem::path NistDir() { return std::filesystem::path(QX_REFDATA_DIR) / "nist"; }

// True under continuous integration (the environment variable CI set), where the reference files
// are always provided: a missing folder there is a broken set-up, not a reason to skip.
inline bool NistRequired() { return std::getenv("CI") != nullptr; }

// Ends the current test when the reference files cannot be read: a failure in CI, else a skip
// that says where they were looked for.
#define QX_NIST_UNAVAILABLE()                                                                      \
  do {                                                                                             \
    if (NistRequired()) FAIL() << "NIST reference data not found in " << NistDir() << " (CI is set)"; \
    GTEST_SKIP() << "NIST reference data not found in " << NistDir();                              \
  } while (false)

// Log relative error: the number of correct significant digits (16 when equal).
inline double NistLRE(double Actual, double Certified) {
  if (Actual == Certified) return 16;
  if (Certified == 0) return -std::log10(std::fabs(Actual));
  return -std::log10(std::fabs(Actual - Certified) / std::fabs(Certified));
}
