#pragma once
// The interface through which an object (matrix, data set, vector, chart window) writes itself as
// one block of an output document. Non-owning: the object's owner frees it.
#include <string>
#include <vector>

class IqxBXMLBlock {
public:
  // Appends the object's XML body to Lines; Indent is the indent of the enclosing block line.
  virtual void WriteContent(std::vector<std::string>& Lines, int Indent) const = 0;
  // The implementing object's class name ("TqxGeneral", "TqxDFVec").
  virtual std::string GetObjectClassName() const = 0;
  // The block prefix under which the viewer finds the block's converter.
  virtual std::string GetBlockName() const = 0;
  // The description shown with the block's style.
  virtual std::string GetBlockDescription() const = 0;
  // The whole block: the opening block line, the content, the closing block line.
  virtual void WriteBlock(std::vector<std::string>& Lines, int Indent) const = 0;

protected:
  ~IqxBXMLBlock() = default;
};

// The block frame every implementation writes: Indent blanks + "<" + block name + ":block>",
// then Block.WriteContent(Lines, ContentIndent), then Indent blanks + "</" + block name + ":block>".
void WriteBlockFrame(const IqxBXMLBlock& Block, std::vector<std::string>& Lines, int Indent,
                     int ContentIndent);
