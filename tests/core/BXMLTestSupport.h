#pragma once
// A stand-in object block and a reader of saved block-XML bytes, shared by the output tests.
#include <string>
#include <utility>
#include <vector>

#include "qxBXMLBlock.h"

// Writes fixed block lines under a fixed prefix and description.
class TFixedBlock : public IqxBXMLBlock {
public:
  TFixedBlock(std::string Prefix, std::string Description, std::vector<std::string> Content)
      : FPrefix(std::move(Prefix)), FDescription(std::move(Description)), FContent(std::move(Content)) {}
  void WriteContent(std::vector<std::string>& Lines, int Indent) const override {
    for (const std::string& L : FContent) Lines.push_back(std::string(static_cast<std::size_t>(Indent), ' ') + L);
  }
  std::string GetObjectClassName() const override { return "TFixedBlock"; }
  std::string GetBlockName() const override { return FPrefix; }
  std::string GetBlockDescription() const override { return FDescription; }
  void WriteBlock(std::vector<std::string>& Lines, int Indent) const override {
    WriteBlockFrame(*this, Lines, Indent, Indent + 2);
  }

private:
  std::string FPrefix, FDescription;
  std::vector<std::string> FContent;
};

// The lines of Bytes split at CR LF; Complete is false when the last line lacks its CR LF or a
// lone CR or LF appears anywhere.
inline std::vector<std::string> SplitCRLF(const std::string& Bytes, bool& Complete) {
  std::vector<std::string> Lines;
  Complete = true;
  std::size_t Start = 0;
  while (Start < Bytes.size()) {
    const std::size_t End = Bytes.find("\r\n", Start);
    if (End == std::string::npos) {
      Lines.push_back(Bytes.substr(Start));
      Complete = false;
      break;
    }
    Lines.push_back(Bytes.substr(Start, End - Start));
    Start = End + 2;
  }
  for (const std::string& L : Lines)
    if (L.find_first_of("\r\n") != std::string::npos) Complete = false;
  return Lines;
}
