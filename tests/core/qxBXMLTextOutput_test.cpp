#include <gtest/gtest.h>

#include <filesystem>

#include "BXMLTestSupport.h"
#include "MSXML4.h"
#include "qxBXMLTextOutput.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"

namespace {

using TLines = std::vector<std::string>;

// The lines between the opening and closing lines of block Index.
TLines Inner(const TBXML_Output& Doc, int Index) {
  const TLines& L = Doc.Block(Index).Lines;
  return L.size() < 2 ? TLines{} : TLines(L.begin() + 1, L.end() - 1);
}

}  // namespace

TEST(BXMLTextOutput, EndTextTwiceWritesOneClosingLine) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  EXPECT_TRUE(Doc.TextOpen());
  Doc.EndText();
  Doc.EndText();
  EXPECT_FALSE(Doc.TextOpen());
  EXPECT_EQ(Doc.Block(0).Lines, (TLines{"  <qxText:block>", "  </qxText:block>"}));
  EXPECT_EQ(Doc.Block(0).Prefix, "qxText");
  EXPECT_EQ(Doc.Block(0).Description, "Estilo de texto do Quantix");
}

// One line per element, the rules for empty content, escaping and attribute order.
TEST(BXMLTextOutput, ElementVocabulary) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.WriteCell("", 1);
  Doc.WriteCell("", 0);
  Doc.WriteCell("a<b", 2);
  Doc.WriteTitle(3, "Médias & Desvios");
  Doc.WriteWarning("");
  Doc.WriteText("texto \"entre aspas\"");
  Doc.WriteCentered(1, "x > 0");
  Doc.WriteCentered(2, "");
  Doc.WritePropertyValue("Filtro:", "x > \"1\" & y", 30, 0);
  Doc.WriteHeaders({});
  Doc.WriteNewLine();
  Doc.WriteLink("", "a\\b.htm");
  Doc.EndText();
  EXPECT_EQ(Inner(Doc, 0), (TLines{
      "    <cell bold=\"1\"/>",
      "    <cell></cell>",
      "    <cell bold=\"2\">a&lt;b</cell>",
      "    <title3>Médias &#38; Desvios</title3>",
      "    <warning></warning>",
      "    <text>texto \"entre aspas\"</text>",
      "    <center Size=\"1\">x &gt; 0</center>",
      "    <center Size=\"2\"/>",
      "    <PropertyValue property=\"Filtro:\" value=\"x &gt; &#34;1&#34; &#38; y\" propPercent=\"30%\" border=\"0\"/>",
      "    <headers>",
      "    </headers>",
      "    <NewLine/>",
      "    <link ref=\"a/b.htm\"/>"}));
}

// Tables, rows, headers and legends move the indent; the centred title stays at its tags' indent.
TEST(BXMLTextOutput, NestingAndIndent) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.BeginTable(0, 0);
  Doc.BeginRow();
  Doc.WriteCell("1", 0);
  Doc.EndRow();
  Doc.EndTable();
  Doc.BeginTable(2, 1);
  Doc.EndTable();
  Doc.BeginTable(0, 7);   // no such alignment: the table's default, left
  Doc.EndTable();
  Doc.WriteCenteredTitle(2, "Grupo: A");
  Doc.BeginLegend("Legenda \"L\"");
  Doc.WriteLegendItem("azul", 0x0000FF);
  Doc.WriteLegendItem("", ColorCycle(13, true));
  Doc.EndLegend();
  Doc.EndText();
  EXPECT_EQ(Inner(Doc, 0), (TLines{
      "    <table border=\"0\" align=\"left\">",
      "      <row>",
      "        <cell>1</cell>",
      "      </row>",
      "    </table>",
      "    <table border=\"2\" align=\"right\">",
      "    </table>",
      "    <table border=\"0\" align=\"left\">",
      "    </table>",
      "    <center>",
      "    <title2>Grupo: A</title2>",
      "    </center>",
      "    <legend title=\"Legenda &#34;L&#34;\">",
      "      <item color=\"#0000FF\">azul</item>",
      "      <item color=\"#FFFFFF\"/>",
      "    </legend>"}));
}

TEST(BXMLTextOutput, LinkBetweenBlocksGetsABlockOfItsOwn) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.WriteLink("Dentro", "d.htm");   // inside an open block: no new line, no new block
  Doc.EndText();
  Doc.WriteLink("Ajuda", "C:\\Quantix\\Ajuda\\Pagina.htm");
  ASSERT_EQ(Doc.BlockCount(), 2);
  EXPECT_EQ(Inner(Doc, 0), TLines{"    <link ref=\"d.htm\">Dentro</link>"});
  EXPECT_EQ(Doc.BlockName(1), "qxTextBlock_2");
  EXPECT_EQ(Doc.Block(1).Lines, (TLines{"  <qxText:block>", "    <NewLine/>",
                                        "    <link ref=\"C:/Quantix/Ajuda/Pagina.htm\">Ajuda</link>",
                                        "  </qxText:block>"}));
  EXPECT_FALSE(Doc.TextOpen());
}

TEST(BXMLTextOutput, WritingWithoutAnOpenBlockRaises) {
  TqxBXML_Output Doc;
  EXPECT_THROW(Doc.WriteText("x"), Exception);
  EXPECT_THROW(Doc.BeginRow(), Exception);
  Doc.BeginText();
  Doc.EndText();
  EXPECT_THROW(Doc.WriteCell("x", 0), Exception);
  EXPECT_EQ(Doc.Block(0).Lines.size(), 2u);
}

// An object block added while a text block is open leaves the text in the text block, which
// alone receives the closing line: the saved document stays well-formed.
TEST(BXMLTextOutput, ObjectBlockInsideAnOpenTextBlock) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.WriteText("antes");
  Doc.WriteObject(TFixedBlock("qxGeneral", "m", {"<m/>"}));
  Doc.WriteText("depois");
  Doc.EndText();
  EXPECT_EQ(Doc.Block(0).Lines, (TLines{"  <qxText:block>", "    <text>antes</text>",
                                        "    <text>depois</text>", "  </qxText:block>"}));
  EXPECT_EQ(Doc.Block(1).Lines, (TLines{"  <qxGeneral:block>", "    <m/>", "  </qxGeneral:block>"}));
  const std::string Path = GetTempDirWithSlash() + "nested.bxml";
  Doc.SaveToFile(Path);
  EXPECT_NO_THROW(LoadXMLDocument(Path));
  std::filesystem::remove(Path);
}

TEST(BXMLTextOutput, SecondBeginTextAndBaseBlocksCloseTheOpenTextBlock) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.WriteText("1");
  Doc.BeginText();
  Doc.WriteText("2");
  Doc.BeginBlock("outro", "p", "d");   // closes the second text block
  EXPECT_THROW(Doc.WriteText("3"), Exception);
  Doc.EndBlock();
  Doc.EndText();
  EXPECT_EQ(Doc.Block(0).Lines, (TLines{"  <qxText:block>", "    <text>1</text>", "  </qxText:block>"}));
  EXPECT_EQ(Doc.Block(1).Lines, (TLines{"  <qxText:block>", "    <text>2</text>", "  </qxText:block>"}));
  EXPECT_EQ(Doc.Block(2).Lines, (TLines{"  <p:block>", "  </p:block>"}));
  Doc.BeginText();
  Doc.Clear();   // drops the writer with the blocks
  EXPECT_FALSE(Doc.TextOpen());
  EXPECT_EQ(Doc.BlockCount(), 0);
}
