#pragma once
// Pieces of the analysis tests: the shared data fixtures, a recorder of stored objects, and
// readers of the blocks an output document holds.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/QxFixtures.h"

#include "qxAnalysisPattern.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxGeneral.h"

namespace qxfix {

// Keeps every stored object in order.
struct TStoreRecorder {
  std::vector<std::unique_ptr<T_NRC_InterfacedObject>> Objects;
  TqxStoreObjectEvent Event() {
    return [this](const void*, std::unique_ptr<T_NRC_InterfacedObject> Obj) { Objects.push_back(std::move(Obj)); };
  }
  TqxMatrix* Matrix(std::size_t I) const { return dynamic_cast<TqxMatrix*>(Objects.at(I).get()); }
  std::vector<std::string> Names() const {
    std::vector<std::string> N;
    for (std::size_t i = 0; i < Objects.size(); ++i) N.push_back(Matrix(i)->GetName());
    return N;
  }
};

// The value of attribute Name in Line, unescaped ("" when absent).
inline std::string Attribute(const std::string& Line, const std::string& Name) {
  const std::string Key = Name + "=\"";
  const std::size_t P = Line.find(Key);
  if (P == std::string::npos) return {};
  const std::size_t Start = P + Key.size();
  std::string V = Line.substr(Start, Line.find('"', Start) - Start);
  // The five XML escapes back to their characters, "&amp;" last.
  for (const auto& [Esc, Ch] : {std::pair<const char*, const char*>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                {"&apos;", "'"}, {"&amp;", "&"}})
    for (std::size_t At = V.find(Esc); At != std::string::npos; At = V.find(Esc, At + 1))
      V.replace(At, std::string(Esc).size(), Ch);
  return V;
}

// (property, value) of every property line of the document, in order.
inline std::vector<std::pair<std::string, std::string>> PropertyLines(const TBXML_Output& Output) {
  std::vector<std::pair<std::string, std::string>> R;
  for (int b = 0; b < Output.BlockCount(); ++b)
    for (const std::string& L : Output.Block(b).Lines)
      if (L.find("<PropertyValue") != std::string::npos) R.emplace_back(Attribute(L, "property"), Attribute(L, "value"));
  return R;
}

// The "<Matrix ...>" line of every matrix block (data sets included), in order.
inline std::vector<std::string> MatrixLines(const TBXML_Output& Output) {
  std::vector<std::string> R;
  for (int b = 0; b < Output.BlockCount(); ++b)
    for (const std::string& L : Output.Block(b).Lines)
      if (L.find("<Matrix ") != std::string::npos) R.push_back(L);
  return R;
}

inline void ExpectRel(double Actual, double Expected, double Tol) {
  EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << "expected " << Expected;
}

}  // namespace qxfix
