#pragma once
// The output document the analyses write into: TBXML_Output plus the text-style block (prefix
// "qxText") and its vocabulary of titles, texts, tables, legends, property lines and links.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxBXMLOutput.h"
#include "qxXMLWriter.h"

class TqxBXML_Output : public TBXML_Output {
public:
  TqxBXML_Output() = default;
  // An open text block stays unterminated in memory (a save still closes it in the file).
  ~TqxBXML_Output() override;

  void Clear() override;

  // Opens a text block named "qxTextBlock" (made unique) with its writer at indent 4; a text
  // block still open is closed first.
  void BeginText();
  // Closes the open text block; nothing when none is open.
  void EndText();
  bool TextOpen() const noexcept { return FWriter != nullptr; }

  // The operations below write one element into the open text block and raise Exception
  // "Nenhum bloco de texto aberto" when none is open. Texts and attribute values are escaped.
  void WriteCentered(int Size, std::string_view Text);           // <center Size="n">Text</center>
  // <center>, the title of WriteTitle and </center>, all three at the current indent.
  void WriteCenteredTitle(int Level, std::string_view Text);
  void WriteTitle(int Level, std::string_view Text);             // <titleN>Text</titleN>
  void WriteWarning(std::string_view Text);                      // <warning>Text</warning>
  void WriteText(std::string_view Text);                         // <text>Text</text>
  // <table border="b" align="left|right|center"> for Align 0, 1, 2 (any other: "left"); indent + 2.
  void BeginTable(std::uint8_t Border, std::uint8_t Align);
  void EndTable();                                               // indent - 2, </table>
  void BeginRow();                                               // <row>, indent + 2
  void EndRow();                                                 // indent - 2, </row>
  // <cell>Text</cell> for Bold 0, else <cell bold="b">Text</cell> (<cell bold="b"/> when empty).
  void WriteCell(std::string_view Text, std::uint8_t Bold);
  // <headers>, one <header>text</header> per entry one level in, </headers>.
  void WriteHeaders(const std::vector<std::string>& Headers);
  void BeginLegend(std::string_view Title);                      // <legend title="...">, indent + 2
  void EndLegend();                                              // indent - 2, </legend>
  void WriteLegendItem(std::string_view Text, std::uint32_t Color);   // <item color="#RRGGBB">
  // <PropertyValue property="p" value="v" propPercent="n%" border="b"/>
  void WritePropertyValue(std::string_view Property, std::string_view Value, std::uint8_t Percent,
                          std::uint8_t Border);
  void WriteNewLine();                                           // <NewLine/>
  // <link ref="Path with every \ as /">Text</link>; with no text block open, a block of its own
  // holding <NewLine/> and the link.
  void WriteLink(std::string_view Text, std::string_view Path);
  // The open text block's writer, for routines that write whole elements of their own (a cross
  // table); Exception "Nenhum bloco de texto aberto" when none is open.
  TXML_Writer& Writer();

private:
  std::unique_ptr<TXML_Writer> FWriter;
  TBlockXML* FTextBlock = nullptr;
};
