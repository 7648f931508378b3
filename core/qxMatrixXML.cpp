// The matrix as a block of an output document: the "Matrix" element with its column names and
// one line per row, and the column names read back from an XML node.
#include <string>
#include <vector>

#include "MSXML4.h"
#include "SysUtilsEx.h"
#include "qxBXMLBlock.h"
#include "qxMatrix.h"
#include "qxXMLWriter.h"

std::string ColorToHex(std::uint32_t Color) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Text(6, '0');
  for (int k = 5; k >= 0; --k) {
    Text[static_cast<std::size_t>(k)] = Hex[Color & 0xFu];
    Color >>= 4;
  }
  return Text;
}

void TqxMatrix::WriteContent(std::vector<std::string>& Lines, int Indent) const { WriteXML(Lines, Indent); }

void TqxMatrix::WriteBlock(std::vector<std::string>& Lines, int Indent) const {
  WriteBlockFrame(*this, Lines, Indent, Indent);
}

void TqxMatrix::WriteXML(std::vector<std::string>& Lines, int Indent) const {
  TXML_Writer Writer(Lines, Indent + 2);
  Writer.BeginElementAttrs("Matrix", {"Name", "Rows", "Cols", "MaxIDSize", "Precision", "Label", "PrintDescVars"},
                           {GetName(), GetNRows(), GetNCols(), static_cast<int>(GetMaxIDSize()),
                            static_cast<int>(GetPrecision()), GetMLab(), PrintDescVars()});
  Writer.IncIndent();
  Writer.BeginElement("Data");
  Writer.IncIndent();
  ColsToXML(Writer);
  RowsToXML(Writer);
  Writer.DecIndent();
  Writer.EndElement("Data");
  Writer.DecIndent();
  Writer.EndElement("Matrix");
}

void TqxMatrix::ColsToXML(TXML_Writer& Writer) const {
  Writer.BeginElement("Cols");
  Writer.IncIndent();
  // Names come from files and users as they were typed, so they are escaped like any text.
  if (const std::vector<std::string>* Names = GetColNames())
    for (const std::string& Name : *Names) Writer.WriteElement("Col", Name);
  Writer.DecIndent();
  Writer.EndElement("Cols");
}

void TqxMatrix::RowsToXML(TXML_Writer& Writer) const {
  for (int i = 1; i <= GetNRows(); ++i) {
    std::string Label = GetRowName(i);
    if (Label.empty()) Label = std::to_string(i);
    std::string Line = "<row Label=\"" + XMLEscape(Label, true) + "\">";
    for (int j = 1; j <= GetNCols(); ++j) {
      std::uint32_t Color = 0;
      // The handler receives the matrix as its sender, as for every other event; writing does
      // not change the matrix.
      if (OnElementColor) OnElementColor(const_cast<TqxMatrix&>(*this), i, j, Color);
      Line += Color != 0 ? "<e cor=\"#" + ColorToHex(Color) + "\">" : std::string("<e>");
      Line += XMLEscape(TrimBlanks(GetAsString(i, j)), false) + "</e>";
    }
    Line += "</row>";
    Writer.WriteLine(Line);
  }
}

void TqxMatrix::ColNamesFromXML(const xmlNode* Node) {
  // Element children only: the indentation between them is no name. The names replace the
  // list, so that each column is named by its own element.
  const int Count = XMLChildCount(Node);
  std::vector<std::string> Names;
  Names.reserve(static_cast<std::size_t>(Count));
  for (int k = 0; k < Count; ++k) Names.push_back(XMLNodeText(XMLChildAt(Node, k)));
  SetNCols(Count);
  SetColNames(std::move(Names));
}
