/*
 * Writes titles, tables, legends and links as XML elements into one block of the inherited
 * document. BeginText opens the block and sets a writer on its lines; EndText drops the writer and
 * closes the block. The element methods in between obtain the writer through Writer, which checks
 * that the text block is still the open one. Begin and End calls for tables, rows and legends must
 * be paired, since they raise and lower the indent of that shared writer.
 */
#include "qxBXMLTextOutput.h"

#include "SysUtilsEx.h"
#include "qxExceptions.h"

namespace {
const char* const TextBlockName = "qxTextBlock";
const char* const TextPrefix = "qxText";
const char* const TextDescription = "Estilo de texto do Quantix";
}  // namespace

TqxBXML_Output::~TqxBXML_Output() { FWriter.reset(); }

void TqxBXML_Output::Clear() {
  // The writer and FTextBlock both refer to a block that the inherited Clear frees, so they are
  // given up first.
  FWriter.reset();
  FTextBlock = nullptr;
  TBXML_Output::Clear();
}

void TqxBXML_Output::BeginText() {
  EndText();
  BeginBlock(TextBlockName, TextPrefix, TextDescription);
  // BeginBlock returns nothing, so the new block is fetched as the open one. Indent 4 sets the
  // elements two blanks inside the block line, which stands at 2.
  FTextBlock = OpenBlock();
  FWriter = std::make_unique<TXML_Writer>(FTextBlock->Lines, 4);
}

void TqxBXML_Output::EndText() {
  if (!FWriter) return;
  FWriter.reset();
  // Only our own block is closed: another block opened meanwhile already closed it.
  if (OpenBlock() == FTextBlock) EndBlock();
  FTextBlock = nullptr;
}

TXML_Writer& TqxBXML_Output::Writer() {
  // A block opened through BeginBlock closes the text block; writing on would land after its end.
  if (FWriter && OpenBlock() != FTextBlock) {
    // Dropping the outdated writer makes this call throw just below, and TextOpen reports false
    // from then on.
    FWriter.reset();
    FTextBlock = nullptr;
  }
  if (!FWriter) throw Exception("Nenhum bloco de texto aberto");
  return *FWriter;
}

void TqxBXML_Output::WriteCentered(int Size, std::string_view Text) {
  Writer().WriteElementAttrs("center", {"Size"}, Text, {Size});
}

void TqxBXML_Output::WriteCenteredTitle(int Level, std::string_view Text) {
  TXML_Writer& W = Writer();
  W.BeginElement("center");
  // WriteTitle asks Writer again and gets the same object, because no block is opened in between;
  // W stays valid for the closing tag.
  WriteTitle(Level, Text);
  W.EndElement("center");
}

void TqxBXML_Output::WriteTitle(int Level, std::string_view Text) {
  Writer().WriteElement("title" + IntegerToStr(Level), Text);
}

void TqxBXML_Output::WriteWarning(std::string_view Text) { Writer().WriteElement("warning", Text); }

void TqxBXML_Output::WriteText(std::string_view Text) { Writer().WriteElement("text", Text); }

void TqxBXML_Output::BeginTable(std::uint8_t Border, std::uint8_t Align) {
  const char* AlignText = Align == 1 ? "right" : Align == 2 ? "center" : "left";
  TXML_Writer& W = Writer();
  W.BeginElementAttrs("table", {"border", "align"}, {Border, AlignText});
  W.IncIndent();
}

void TqxBXML_Output::EndTable() {
  TXML_Writer& W = Writer();
  // Lowered before the closing tag is written, so that the tag lines up with the one BeginTable
  // wrote.
  W.DecIndent();
  W.EndElement("table");
}

void TqxBXML_Output::BeginRow() {
  TXML_Writer& W = Writer();
  W.BeginElement("row");
  W.IncIndent();
}

void TqxBXML_Output::EndRow() {
  TXML_Writer& W = Writer();
  W.DecIndent();
  W.EndElement("row");
}

void TqxBXML_Output::WriteCell(std::string_view Text, std::uint8_t Bold) {
  if (Bold == 0) Writer().WriteElement("cell", Text);
  else Writer().WriteElementAttrs("cell", {"bold"}, Text, {Bold});
}

void TqxBXML_Output::WriteHeaders(const std::vector<std::string>& Headers) {
  TXML_Writer& W = Writer();
  W.BeginElement("headers");
  W.IncIndent();
  for (const std::string& H : Headers) W.WriteElement("header", H);
  W.DecIndent();
  W.EndElement("headers");
}

void TqxBXML_Output::BeginLegend(std::string_view Title) {
  TXML_Writer& W = Writer();
  W.BeginElementAttrs("legend", {"title"}, {Title});
  W.IncIndent();
}

void TqxBXML_Output::EndLegend() {
  TXML_Writer& W = Writer();
  W.DecIndent();
  W.EndElement("legend");
}

void TqxBXML_Output::WriteLegendItem(std::string_view Text, std::uint32_t Color) {
  Writer().WriteElementAttrs("item", {"color"}, Text, {"#" + ColorToRRGGBB(Color)});
}

void TqxBXML_Output::WritePropertyValue(std::string_view Property, std::string_view Value,
                                        std::uint8_t Percent, std::uint8_t Border) {
  Writer().WriteElementAttrs("PropertyValue", {"property", "value", "propPercent", "border"}, {},
                             {Property, Value, IntegerToStr(Percent) + "%", Border});
}

void TqxBXML_Output::WriteNewLine() { Writer().WriteEmptyElement("NewLine"); }

void TqxBXML_Output::WriteLink(std::string_view Text, std::string_view Path) {
  // TextOpen alone is not enough: after BeginBlock the old writer still exists although its block
  // is closed. In that case BeginText discards the writer, and closes the other block before
  // opening its own.
  const bool OwnBlock = !TextOpen() || OpenBlock() != FTextBlock;
  if (OwnBlock) {
    BeginText();
    WriteNewLine();
  }
  Writer().WriteElementAttrs("link", {"ref"}, Text, {ChangeChar(Path, U'\\', U'/')});
  if (OwnBlock) EndText();
}
