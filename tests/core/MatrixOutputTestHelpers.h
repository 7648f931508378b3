#pragma once
// Small builders shared by the tests of matrix printing, text files, XML and sheet display.
#include <memory>
#include <string>
#include <vector>

#include "qxGeneral.h"

// A general matrix named Name (unnamed when empty) holding the given rows (all of one length).
inline std::unique_ptr<TqxGeneral> MakeNamedMatrix(const std::string& Name,
                                                   const std::vector<std::vector<double>>& Values) {
  const int NCols = Values.empty() ? 0 : static_cast<int>(Values[0].size());
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(Values.size()), NCols);
  if (!Name.empty()) M->SetName(Name);   // SetName("") would store "_"
  for (int i = 1; i <= M->GetNRows(); ++i)
    for (int j = 1; j <= NCols; ++j) M->Set(i, j, Values[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
  return M;
}
