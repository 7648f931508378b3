// The kind registry knows this library's kinds from its first use: a program that never calls
// a registration function saves and loads general, symmetric and diagonal matrices. The check
// runs in a fresh process (the death-test child re-runs this executable with this test only),
// so no other test's registration can have filled the registry first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "qxDiagonal.h"
#include "qxGeneral.h"
#include "qxSymmetric.h"

namespace {

// The file of M loaded back has M's kind and elements.
bool RoundTrips(TqxMatrix& M, const std::string& File) {
  const std::string Path = (std::filesystem::temp_directory_path() / File).string();
  M.SaveToFile(Path);
  std::unique_ptr<TqxMatrix> L = TqxMatrix::LoadFromFile(Path);
  std::filesystem::remove(Path);
  if (!L || L->GetKind() != M.GetKind() || L->GetNRows() != M.GetNRows() || L->GetNCols() != M.GetNCols())
    return false;
  for (int i = 1; i <= M.GetNRows(); ++i)
    for (int j = 1; j <= M.GetNCols(); ++j)
      if (L->Get(i, j) != M.Get(i, j)) return false;
  return true;
}

void SaveAndLoadWithoutRegistration() {
  TqxGeneral G(2, 3);
  TqxSymmetric S(3);
  TqxDiagonal D(2);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) G.Set(i, j, 10 * i + j);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= i; ++j) S.Set(i, j, 0.5 * i - j);
  D.Set(1, 1, 4);
  D.Set(2, 2, -2.25);
  const bool Ok = RoundTrips(G, "qx_first_use_general.mat") && RoundTrips(S, "qx_first_use_symmetric.mat") &&
                  RoundTrips(D, "qx_first_use_diagonal.mat");
  std::exit(Ok ? 0 : 1);
}

TEST(MatrixKindsFirstUse, FilesOfBuiltInKindsLoadWithoutRegistration) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SaveAndLoadWithoutRegistration(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
