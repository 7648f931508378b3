// The matrix as a block of an output document, and column names read from XML.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <string>
#include <vector>

#include "MSXML4.h"
#include "MatrixOutputTestHelpers.h"
#include "qxConstTypes.h"

namespace {

// Checks the XML form of a matrix from both sides. The writing tests build a small matrix, let
// WriteBlock or WriteXML append lines to a vector and compare whole lines, so indentation and
// attribute order count as much as the values. The last test goes the other way: Parse turns text
// into a document and ColNamesFromXML takes column names from its root element. The matrices come
// from MakeNamedMatrix and no state passes between tests.
TEST(MatrixXML, BlockOfTheTwoByTwoExample) {
  auto M = MakeNamedMatrix("A", {{1.5, 2}, {MissValue, 4}});
  M->SetMLab("Teste");
  M->SetRowName(1, "r1");
  std::vector<std::string> Lines;
  // The second argument is the indent of the outermost element: 2 puts the block tag at two blanks
  // and Matrix at four. Row 2 has no name, so its number becomes the label, and the missing value
  // is written as "-".
  M->WriteBlock(Lines, 2);
  // By hand from the block layout: each element two blanks deeper than its parent.
  const std::vector<std::string> Expected = {
      "  <qxGeneral:block>",
      "    <Matrix Name=\"A\" Rows=\"2\" Cols=\"2\" MaxIDSize=\"8\" Precision=\"7\" Label=\"Teste\" PrintDescVars=\"0\">",
      "      <Data>",
      "        <Cols>",
      "          <Col>Col1</Col>",
      "          <Col>Col2</Col>",
      "        </Cols>",
      "        <row Label=\"r1\"><e>1.5</e><e>2</e></row>",
      "        <row Label=\"2\"><e>-</e><e>4</e></row>",
      "      </Data>",
      "    </Matrix>",
      "  </qxGeneral:block>"};
  EXPECT_EQ(Lines, Expected);
  EXPECT_EQ(M->GetObjectClassName(), "TqxGeneral");
  EXPECT_EQ(M->GetBlockDescription(), "Estilo de formatação para Matrizes do tipo TqxGeneral");
}

TEST(MatrixXML, LabelsRowNamesAndColumnNamesAreEscaped) {
  auto M = MakeNamedMatrix("A", {{1}});
  M->SetMLab("a&b <c> \"d\"");
  M->SetRowName(1, "x\"<y");
  M->SetColNames({"a<b"});
  std::vector<std::string> Lines;
  M->WriteXML(Lines, 0);
  // One column and one row give eight lines: Matrix, Data, Cols, one Col, the end of Cols, one row
  // and two end tags. That fixes index 3 for the column name and 5 for the row.
  ASSERT_EQ(Lines.size(), 8u);
  EXPECT_NE(Lines[0].find("Label=\"a&#38;b &lt;c&gt; &#34;d&#34;\""), std::string::npos) << Lines[0];
  EXPECT_EQ(Lines[3], "        <Col>a&lt;b</Col>");
  EXPECT_EQ(Lines[5], "      <row Label=\"x&#34;&lt;y\"><e>1</e></row>");
}

TEST(MatrixXML, ElementColoursFromTheHandler) {
  auto M = MakeNamedMatrix("A", {{1, 2}});
  std::vector<std::pair<int, int>> Asked;
  M->OnElementColor = [&](TqxMatrix& Sender, int Row, int Col, std::uint32_t& Color) {
    EXPECT_EQ(&Sender, M.get());
    // Column 1 sets red, yet the call for column 2 must see 0 again, so a colour does not carry
    // over to the next element.
    EXPECT_EQ(Color, 0u);
    Asked.emplace_back(Row, Col);
    if (Col == 1) Color = 0xFF0000;  // red; column 2 stays 0, no colour
  };
  std::vector<std::string> Lines;
  M->WriteXML(Lines, 0);
  EXPECT_EQ(Lines[6], "      <row Label=\"1\"><e cor=\"#FF0000\">1</e><e>2</e></row>");
  EXPECT_EQ(Asked, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));

  const std::pair<std::uint32_t, const char*> Hex[] = {
      {0xFF0000, "FF0000"}, {0x0000FF, "0000FF"}, {0x00A0B1, "00A0B1"}, {0, "000000"}};
  for (const auto& [Color, Text] : Hex) EXPECT_EQ(ColorToHex(Color), Text);
}

TEST(MatrixXML, MatrixWithoutColumns) {
  // One row of no elements, unlike {}, which has no rows: the row line must still appear, with
  // nothing inside.
  auto M = MakeNamedMatrix("Z", {{}});
  std::vector<std::string> Lines;
  M->WriteXML(Lines, 0);
  const std::vector<std::string> Expected = {
      "  <Matrix Name=\"Z\" Rows=\"1\" Cols=\"0\" MaxIDSize=\"8\" Precision=\"7\" Label=\"\" PrintDescVars=\"0\">",
      "    <Data>", "      <Cols>", "      </Cols>", "      <row Label=\"1\"></row>", "    </Data>", "  </Matrix>"};
  EXPECT_EQ(Lines, Expected);
}

// The root element of a document parsed from Text.
TXMLDocument Parse(const std::string& Text) {
  return TXMLDocument(xmlReadMemory(Text.data(), static_cast<int>(Text.size()), nullptr, nullptr, XML_PARSE_NONET));
}

TEST(MatrixXML, ColumnNamesFromAnIndentedNode) {
  // The line breaks and blanks between the Col elements become text nodes of the tree, which must
  // not count as columns.
  const TXMLDocument Doc = Parse("<Cols>\n  <Col>Peso</Col>\n  <Col>Altura</Col>\n</Cols>\n");
  ASSERT_TRUE(Doc);

  // A matrix without a name list gets one.
  auto M = MakeNamedMatrix("A", {});
  ASSERT_FALSE(M->HasColNames());
  M->ColNamesFromXML(XMLDocumentElement(Doc));
  EXPECT_EQ(M->GetNCols(), 2);
  EXPECT_EQ(*M->GetColNames(), (std::vector<std::string>{"Peso", "Altura"}));

  // Names already there are replaced, so each column keeps the name of its own element.
  auto N = MakeNamedMatrix("B", {{1, 2}});
  N->ColNamesFromXML(XMLDocumentElement(Doc));
  EXPECT_EQ(N->GetColName(1), "Peso");
  EXPECT_EQ(N->GetColName(2), "Altura");
}

}  // namespace
