#pragma once
// The block-XML output document: named blocks of indented XML lines kept in the order they were
// added, saved as one ".bxml" file (declared ISO-8859-1, CR LF lines) that the converters read;
// and the fixed colour cycle of series and legends.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxBXMLBlock.h"

// One block: its namespace prefix, the description declared for that prefix, and its lines
// (already indented, the opening "  <prefix:block>" and closing line included).
struct TBlockXML {
  TBlockXML(std::string APrefix, std::string ADescription, std::vector<std::string> ALines)
      : Prefix(std::move(APrefix)), Description(std::move(ADescription)), Lines(std::move(ALines)) {}
  std::string Prefix;
  std::string Description;
  std::vector<std::string> Lines;
};

// The notice written on the fifth line of every saved document (after a tab).
extern const char* const BXMLNotice;

class TBXML_Output {
public:
  TBXML_Output() = default;
  virtual ~TBXML_Output();
  TBXML_Output(const TBXML_Output&) = delete;
  TBXML_Output& operator=(const TBXML_Output&) = delete;

  // Frees every block; the document is empty again.
  virtual void Clear();

  // Opens block UniqueBlockName(Name) with the line "  <" + Prefix + ":block>" and makes it
  // current. A block still open is closed first, so one block at most is ever open.
  void BeginBlock(std::string_view Name, std::string_view Prefix, std::string_view Description);
  // Appends "  </" + Prefix + ":block>" to the open block; nothing when none is open.
  void EndBlock();
  // Adds the whole block Obj writes at indent 2 (Obj stays the caller's), named
  // UniqueBlockName(Name), or of "BlockXML_" + the block count when Name is empty; makes it
  // current and returns its index. A block left open stays open.
  int WriteObject(const IqxBXMLBlock& Obj, std::string_view Name = {});

  // The document as the file holds it: ISO-8859-1 bytes (a character beyond U+00FF as "&#N;"),
  // every line ended by CR LF. A block still open is written with its closing line.
  std::string SaveToBytes() const;
  // Writes SaveToBytes() to FileName (EFCreateError when it cannot) and remembers the name.
  void SaveToFile(const std::string& FileName);
  // Saves into a new file "qxop" + N + ".bxml" of the private temporary folder, created
  // exclusively (never an existing file or link); returns its name.
  std::string SaveToTempFile();

  // Name ("Block" when empty) when no block has it (compared without regard to case), else
  // the first free Name + "_2", Name + "_3", ...
  std::string UniqueBlockName(std::string_view Name) const;

  int BlockCount() const noexcept { return static_cast<int>(FBlocks.size()); }
  const std::string& BlockName(int Index) const;        // Index 0 .. BlockCount - 1
  const TBlockXML& Block(int Index) const;
  TBlockXML* CurrentBlock() const noexcept { return FCurrent; }   // nullptr when empty
  const std::string& FileName() const noexcept { return FFileName; }

protected:
  TBlockXML* OpenBlock() const noexcept { return FOpen; }

private:
  struct TEntry {
    std::string Name;
    std::unique_ptr<TBlockXML> Block;
  };
  TBlockXML& Append(std::string Name, std::unique_ptr<TBlockXML> Block);
  std::vector<TEntry> FBlocks;
  TBlockXML* FCurrent = nullptr;
  TBlockXML* FOpen = nullptr;
  std::string FFileName;
};

// Colour 0xRRGGBB of Index in the fixed cycle of 12 colours (red, green, blue, maroon, navy,
// teal, fuchsia, yellow, aqua, purple, olive, lime), or of 14 (then black, white) when Extended.
std::uint32_t ColorCycle(std::uint16_t Index, bool Extended);
// The plain colour 0xRRGGBB as six upper-case hexadecimal digits, red first ("FF0000").
// System colours are resolved by the user-interface layers before they reach this routine.
std::string ColorToRRGGBB(std::uint32_t Color);
