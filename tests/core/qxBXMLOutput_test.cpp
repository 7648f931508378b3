#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "BXMLTestSupport.h"
#include "MatrixOutputTestHelpers.h"
#include "MSXML4.h"
#include "qxBXMLOutput.h"
#include "qxBXMLTextOutput.h"
#include "qxFileUtils.h"
#include "qxTaggedStream.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SavedLines(const TBXML_Output& Doc) {
  bool Complete = false;
  std::vector<std::string> Lines = SplitCRLF(Doc.SaveToBytes(), Complete);
  EXPECT_TRUE(Complete) << "every line, the last included, must end with CR LF and nothing else";
  return Lines;
}

const TFixedBlock MatrixBlock("qxGeneral", "Estilo de formatação para Matrizes do tipo TqxGeneral", {"<m/>"});

std::vector<std::string> Header() {
  return {"<?xml version=\"1.0\"", "      encoding=\"ISO-8859-1\"?>", "", "<!--",
          std::string("\t") + BXMLNotice, "-->", "", "<blocks"};
}

std::vector<std::string> Concat(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

}  // namespace

// The whole file of a typical analysis output, byte for byte (the document the converters read).
TEST(BXMLOutput, ExactFileOfTextObjectAndLinkBlocks) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.WriteTitle(1, "Análise & Teste");
  Doc.WritePropertyValue("Conjunto de Dados:", "dados", 30, 0);
  Doc.BeginTable(1, 2);
  Doc.WriteHeaders({"Fonte", "GL"});
  Doc.BeginRow();
  Doc.WriteCell("A", 1);
  Doc.WriteCell("", 0);
  Doc.EndRow();
  Doc.EndTable();
  Doc.BeginLegend("Cores");
  Doc.WriteLegendItem("x < 1", ColorCycle(1, false));
  Doc.EndLegend();
  Doc.EndText();
  EXPECT_EQ(Doc.WriteObject(MatrixBlock, ""), 1);
  Doc.WriteLink("Ajuda", "Ajuda\\Correlacao\\Ideias Gerais.htm");

  const std::vector<std::string> Expected = Concat(Header(), {
      "  xmlns:Control=\"bloco de controle\"",
      "  xmlns:qxGeneral=\"Estilo de formata\xE7\xE3o para Matrizes do tipo TqxGeneral\"",
      "  xmlns:qxText=\"Estilo de texto do Quantix\">",
      "",
      "  <Control:block>",
      "    <NewDoc Name=\"A\"/> <ActiveDoc Name=\"A\"/>",
      "  </Control:block>",
      "",
      "  <qxText:block>",
      "    <title1>An\xE1lise &#38; Teste</title1>",
      "    <PropertyValue property=\"Conjunto de Dados:\" value=\"dados\" propPercent=\"30%\" border=\"0\"/>",
      "    <table border=\"1\" align=\"center\">",
      "      <headers>",
      "        <header>Fonte</header>",
      "        <header>GL</header>",
      "      </headers>",
      "      <row>",
      "        <cell bold=\"1\">A</cell>",
      "        <cell></cell>",
      "      </row>",
      "    </table>",
      "    <legend title=\"Cores\">",
      "      <item color=\"#008000\">x &lt; 1</item>",
      "    </legend>",
      "  </qxText:block>",
      "",
      "  <qxGeneral:block>",
      "    <m/>",
      "  </qxGeneral:block>",
      "",
      "  <qxText:block>",
      "    <NewLine/>",
      "    <link ref=\"Ajuda/Correlacao/Ideias Gerais.htm\">Ajuda</link>",
      "  </qxText:block>",
      "  <Control:block>",
      "    <SaveDoc Name=\"A\"/>",
      "  </Control:block>",
      "</blocks>"});
  EXPECT_EQ(SavedLines(Doc), Expected);
  ASSERT_EQ(Doc.BlockCount(), 3);
  EXPECT_EQ(Doc.BlockName(0), "qxTextBlock");
  EXPECT_EQ(Doc.BlockName(1), "BlockXML_1");
  EXPECT_EQ(Doc.BlockName(2), "qxTextBlock_2");

  // The saved file parses, and the Latin-1 bytes read back as the texts written.
  const std::string Path = GetTempDirWithSlash() + "exact.bxml";
  Doc.SaveToFile(Path);
  EXPECT_EQ(Doc.FileName(), Path);
  EXPECT_EQ(ReadFileBytes(Path), Doc.SaveToBytes());
  TXMLDocument Xml = LoadXMLDocument(Path);
  xmlNode* Root = XMLDocumentElement(Xml);
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(XMLNodeName(Root), "blocks");
  ASSERT_EQ(XMLChildCount(Root), 5);
  EXPECT_EQ(XMLNodeText(XMLChildAt(XMLChildAt(Root, 1), 0)), "Análise & Teste");
  fs::remove(Path);
}

TEST(BXMLOutput, EmptyDocumentDeclaresControlAlone) {
  TBXML_Output Doc;
  const std::vector<std::string> Expected = Concat(Header(), {
      "  xmlns:Control=\"bloco de controle\">", "",
      "  <Control:block>", "    <NewDoc Name=\"A\"/> <ActiveDoc Name=\"A\"/>", "  </Control:block>", "",
      "  <Control:block>", "    <SaveDoc Name=\"A\"/>", "  </Control:block>", "</blocks>"});
  EXPECT_EQ(SavedLines(Doc), Expected);
  EXPECT_EQ(Doc.CurrentBlock(), nullptr);
}

// Each prefix once, with its first block's description; Control keeps its own; the order is the
// system's case folding (a byte order would put "Alpha" and "Control" before "beta").
TEST(BXMLOutput, DeclarationsAreDistinctAndSortedWithoutRegardToCase) {
  TBXML_Output Doc;
  Doc.WriteObject(TFixedBlock("qxGeneral", "primeira", {}));
  Doc.WriteObject(TFixedBlock("beta", "b", {}));
  Doc.WriteObject(TFixedBlock("QXGENERAL", "segunda", {}));
  Doc.WriteObject(TFixedBlock("control", "outra", {}));
  Doc.WriteObject(TFixedBlock("Alpha", "a \"citada\" & <x>", {}));
  const std::vector<std::string> Lines = SavedLines(Doc);
  const std::vector<std::string> Decls(Lines.begin() + 8, Lines.begin() + 12);
  EXPECT_EQ(Decls, (std::vector<std::string>{
                       "  xmlns:Alpha=\"a &#34;citada&#34; &#38; &lt;x&gt;\"",
                       "  xmlns:beta=\"b\"",
                       "  xmlns:Control=\"bloco de controle\"",
                       "  xmlns:qxGeneral=\"primeira\">"}));
  EXPECT_EQ(Lines[12], "");
}

TEST(BXMLOutput, UniqueBlockNames) {
  TBXML_Output Doc;
  EXPECT_EQ(Doc.WriteObject(MatrixBlock), 0);
  EXPECT_EQ(Doc.BlockName(0), "BlockXML_0");   // the first object block of an empty document
  for (const char* Name : {"Tabela", "Tabela", "tabela", "", ""}) {
    Doc.BeginBlock(Name, "p", "d");
    Doc.EndBlock();
  }
  EXPECT_EQ(Doc.BlockName(1), "Tabela");
  EXPECT_EQ(Doc.BlockName(2), "Tabela_2");
  EXPECT_EQ(Doc.BlockName(3), "tabela_3");
  EXPECT_EQ(Doc.BlockName(4), "Block");
  EXPECT_EQ(Doc.BlockName(5), "Block_2");
  // An explicit name that collides with a generated one is suffixed too.
  EXPECT_EQ(Doc.WriteObject(MatrixBlock, "blockxml_0"), 6);
  EXPECT_EQ(Doc.BlockName(6), "blockxml_0_2");
  EXPECT_EQ(Doc.CurrentBlock(), &Doc.Block(6));
  Doc.Clear();
  EXPECT_EQ(Doc.BlockCount(), 0);
  EXPECT_EQ(Doc.UniqueBlockName("Tabela"), "Tabela");
}

// Characters beyond Latin-1 become references, line breaks inside a line cannot split the
// file's lines, and what libxml2 reads back is the text that was written.
TEST(BXMLOutput, EncodingKeepsBytesAndDeclarationInAgreement) {
  struct Case { std::string Text, Saved, ReadBack; };
  const Case Cases[] = {
      {"Média ± σ", "M\xE9" "dia \xB1 &#963;", "Média ± σ"},     // U+03C3
      {"custo €5", "custo &#8364;5", "custo €5"},                   // U+20AC
      {"duas\r\nlinhas", "duas&#13;&#10;linhas", "duas\r\nlinhas"},
      {"a\x01" "b", "a&#65533;b", "a\xEF\xBF\xBD" "b"},             // a control XML forbids
      {"caf\xE9", "caf\xE9", "café"},                               // a Windows-1252 byte
  };
  for (const Case& C : Cases) {
    TqxBXML_Output Doc;
    Doc.BeginText();
    Doc.WriteText(C.Text);
    Doc.EndText();
    const std::vector<std::string> Lines = SavedLines(Doc);
    EXPECT_EQ(Lines[16], "    <text>" + C.Saved + "</text>") << C.Text;
    const std::string Path = GetTempDirWithSlash() + "enc.bxml";
    Doc.SaveToFile(Path);
    TXMLDocument Xml = LoadXMLDocument(Path);
    EXPECT_EQ(XMLNodeText(XMLChildAt(XMLChildAt(XMLDocumentElement(Xml), 1), 0)), C.ReadBack) << C.Text;
    fs::remove(Path);
  }
}

TEST(BXMLOutput, BlockLeftOpenIsClosedInTheFileOnly) {
  TBXML_Output Doc;
  Doc.BeginBlock("x", "p", "d");
  const std::vector<std::string> Lines = SavedLines(Doc);
  EXPECT_EQ(Lines[15], "  <p:block>");
  EXPECT_EQ(Lines[16], "  </p:block>");
  EXPECT_EQ(Doc.Block(0).Lines, std::vector<std::string>{"  <p:block>"});
  // Opening a second block closes the first; EndBlock with none open does nothing.
  Doc.BeginBlock("y", "q", "d");
  Doc.EndBlock();
  Doc.EndBlock();
  EXPECT_EQ(Doc.Block(0).Lines, (std::vector<std::string>{"  <p:block>", "  </p:block>"}));
  EXPECT_EQ(Doc.Block(1).Lines, (std::vector<std::string>{"  <q:block>", "  </q:block>"}));
}

TEST(BXMLOutput, ColorCycle) {
  struct Case { std::uint16_t Index; bool Extended; const char* Hex; };
  const Case Cases[] = {
      {0, false, "FF0000"},  {1, false, "008000"}, {11, false, "00FF00"}, {12, false, "FF0000"},
      {13, false, "008000"}, {12, true, "000000"}, {13, true, "FFFFFF"},  {14, true, "FF0000"},
      {65535, false, "800000"},   // 65535 mod 12 = 3, maroon
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ColorToRRGGBB(ColorCycle(C.Index, C.Extended)), C.Hex) << C.Index << " " << C.Extended;
  EXPECT_EQ(ColorToRRGGBB(0xFF0000), "FF0000");
  EXPECT_EQ(ColorToRRGGBB(0x0A0B0C), "0A0B0C");
}

TEST(BXMLOutput, SaveToTempFileMakesNewOwnerOnlyFiles) {
  TqxBXML_Output Doc;
  Doc.WriteLink("Ajuda", "x.htm");
  const std::string First = Doc.SaveToTempFile();
  const std::string Second = Doc.SaveToTempFile();
  EXPECT_NE(First, Second);
  EXPECT_EQ(Doc.FileName(), Second);
  const std::string Folder = GetTempDirWithSlash();
  for (const std::string& Name : {First, Second}) {
    EXPECT_EQ(Name.rfind(Folder + "qxop", 0), 0u) << Name;
    EXPECT_EQ(fs::path(Name).extension(), ".bxml");
    EXPECT_EQ(ReadFileBytes(Name), Doc.SaveToBytes());
    struct stat St {};
    ASSERT_EQ(::stat(Name.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0077, 0u) << "no access for group or others";
  }
  struct stat Dir {};
  ASSERT_EQ(::stat(Folder.c_str(), &Dir), 0);
  EXPECT_EQ(Dir.st_mode & 0777, 0700u);
  fs::remove(First);
  fs::remove(Second);
}

TEST(BXMLOutput, SaveToUnwritablePathRaises) {
  TBXML_Output Doc;
  EXPECT_THROW(Doc.SaveToFile(GetTempDirWithSlash() + "no/such/folder/x.bxml"), EFCreateError);
  EXPECT_EQ(Doc.FileName(), "");
}

// A real matrix written twice beside a text block: two named blocks, one declaration; the file
// parses.
TEST(BXMLOutput, MatrixBlocksFromRealObjects) {
  auto M = MakeNamedMatrix("Médias", {{1.5, -2}, {3, 4}});
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.WriteTitle(1, "Matrizes");
  Doc.EndText();
  Doc.WriteObject(*M, "");
  Doc.WriteObject(*M, "");
  EXPECT_EQ(Doc.BlockName(1), "BlockXML_1");
  EXPECT_EQ(Doc.BlockName(2), "BlockXML_2");
  const std::vector<std::string> Lines = SavedLines(Doc);
  EXPECT_EQ(Lines[9], "  xmlns:qxGeneral=\"Estilo de formata\xE7\xE3o para Matrizes do tipo TqxGeneral\"");
  EXPECT_EQ(Lines[10], "  xmlns:qxText=\"Estilo de texto do Quantix\">");
  const std::string Path = GetTempDirWithSlash() + "matrices.bxml";
  Doc.SaveToFile(Path);
  TXMLDocument Xml = LoadXMLDocument(Path);
  EXPECT_EQ(XMLChildCount(XMLDocumentElement(Xml)), 5);
  fs::remove(Path);
}
