/*
 * Writes a block's opening line, content and closing line; a negative Indent counts as zero for
 * the two frame lines.
 */
#include "qxBXMLBlock.h"

void WriteBlockFrame(const IqxBXMLBlock& Block, std::vector<std::string>& Lines, int Indent,
                     int ContentIndent) {
  const std::string Blanks(Indent > 0 ? static_cast<std::size_t>(Indent) : 0, ' ');
  const std::string Name = Block.GetBlockName();
  Lines.push_back(Blanks + "<" + Name + ":block>");
  Block.WriteContent(Lines, ContentIndent);
  Lines.push_back(Blanks + "</" + Name + ":block>");
}
