#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <libxml/xmlerror.h>

#include "MSXML4.h"
#include "qxExceptions.h"
#include "qxXMLWriter.h"

namespace {

class XMLDocumentTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Templ = (std::filesystem::temp_directory_path() / "qxxmlXXXXXX").string();
    ASSERT_NE(mkdtemp(Templ.data()), nullptr);
    FDir = Templ;
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  std::string WriteFile(const std::string& Name, const std::string& Content) {
    const std::string Path = (FDir / Name).string();
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    EXPECT_NE(F, nullptr);
    if (F) {
      std::fwrite(Content.data(), 1, Content.size(), F);
      std::fclose(F);
    }
    return Path;
  }

  // The message of LoadXMLDocument's exception, "" when it loads.
  std::string LoadError(const std::string& Path) {
    try {
      LoadXMLDocument(Path);
    } catch (const Exception& E) {
      return E.what();
    }
    return {};
  }

  std::filesystem::path FDir;
};

bool IsUtf8Shaped(const std::string& S) {
  for (std::size_t I = 0; I < S.size();) {
    const auto C = static_cast<unsigned char>(S[I]);
    const std::size_t N = C < 0x80 ? 1 : (C >> 5) == 6 ? 2 : (C >> 4) == 14 ? 3 : (C >> 3) == 30 ? 4 : 0;
    if (N == 0 || I + N > S.size()) return false;
    for (std::size_t K = 1; K < N; ++K)
      if ((static_cast<unsigned char>(S[I + K]) & 0xC0) != 0x80) return false;
    I += N;
  }
  return true;
}

}  // namespace

TEST_F(XMLDocumentTest, IndentedNodeShowsOnlyItsElementChildren) {
  const std::string Path = WriteFile("cols.xml",
                                     "<?xml version=\"1.0\"?>\n"
                                     "<Cols>\n"
                                     "  <!-- names -->\n"
                                     "  <Col>Peso</Col>\n"
                                     "  <Col> A &#38; B </Col>\n"
                                     "  <Col><![CDATA[<x>]]></Col>\n"
                                     "  <Col>   </Col>\n"
                                     "</Cols>\n");
  const TXMLDocument Doc = LoadXMLDocument(Path);
  xmlNode* Root = XMLDocumentElement(Doc);
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(XMLNodeName(Root), "Cols");
  ASSERT_EQ(XMLChildCount(Root), 4);
  const char* Texts[] = {"Peso", " A & B ", "<x>", "   "};
  for (int I = 0; I < 4; ++I) {
    ASSERT_NE(XMLChildAt(Root, I), nullptr);
    EXPECT_EQ(XMLNodeText(XMLChildAt(Root, I)), Texts[I]) << I;
  }
  EXPECT_EQ(XMLChildAt(Root, 4), nullptr);
  EXPECT_EQ(XMLChildAt(Root, -1), nullptr);
  // The indentation and the comment between the children are not part of the text.
  EXPECT_EQ(XMLNodeText(Root), "Peso A & B <x>   ");
  EXPECT_EQ(XMLChildCount(XMLChildAt(Root, 0)), 0);
  EXPECT_EQ(XMLNodeText(nullptr), "");
  EXPECT_EQ(XMLChildCount(nullptr), 0);
}

TEST_F(XMLDocumentTest, AttributesInDocumentOrder) {
  const TXMLDocument Doc = LoadXMLDocument(WriteFile("v.xml", "<Variable type=\"3\" Label='x &amp; &#34;y&#34;'/>"));
  xmlNode* Root = XMLDocumentElement(Doc);
  ASSERT_EQ(XMLAttributeCount(Root), 2);
  EXPECT_EQ(XMLAttributeName(Root, 0), "type");
  EXPECT_EQ(XMLAttributeText(Root, 0), "3");
  EXPECT_EQ(XMLAttributeName(Root, 1), "Label");
  EXPECT_EQ(XMLAttributeText(Root, 1), "x & \"y\"");
  EXPECT_EQ(XMLAttributeText(Root, 2), "");
  EXPECT_EQ(XMLAttributeName(Root, -1), "");
}

TEST_F(XMLDocumentTest, MalformedFileRaisesReasonAndOffendingLine) {
  testing::internal::CaptureStderr();
  const std::string Path = WriteFile("bad.xml", "<a>\n <b>x</c>\n</a>\n");
  const std::string Msg = LoadError(Path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");   // reported only through the exception
  // The Portuguese part first: the file, then the line and column of the fault (by hand: line 2,
  // where "</c>" takes columns 6 to 9 and libxml2 points into it or just past it), then
  // libxml2's reason.
  const std::string Head = "XML inválido: \"" + Path + "\", linha 2, coluna ";
  ASSERT_EQ(Msg.rfind(Head, 0), 0u) << Msg;
  const std::size_t Colon = Msg.find(": ", Head.size());
  ASSERT_NE(Colon, std::string::npos) << Msg;
  const int Column = std::stoi(Msg.substr(Head.size(), Colon - Head.size()));
  EXPECT_GE(Column, 6);
  EXPECT_LE(Column, 10);
  const std::string Prefix = Msg.substr(0, Colon + 2);
  const std::size_t Cr = Msg.find('\r');
  ASSERT_NE(Cr, std::string::npos) << Msg;
  EXPECT_GT(Cr, Prefix.size());                             // libxml2 gave a reason
  EXPECT_EQ(Msg.substr(Cr + 1), " <b>x</c>");                // line 2 of the file, as written
  // The parser's error routing is back to what it was.
  EXPECT_EQ(xmlStructuredError, nullptr);
}

// A reason libxml2 gives with a long name of the document in it, cut by its own buffer inside a
// character, or too long to show: the message stays valid UTF-8 and bounded, its Portuguese part
// whole, however the text ends.
TEST_F(XMLDocumentTest, MessagesAreCutBetweenCharacters) {
  // By hand: "é" is C3 A9, "€" is E2 82 AC; Latin-1 "é" alone (E9) is no UTF-8 at all.
  struct TCase {
    std::string Reason, Expected;
  };
  const std::string A508(508, 'a'), A509(509, 'a');
  const TCase Cases[] = {
      {"tag mismatch: caf\xC3\xA9", "tag mismatch: caf\xC3\xA9"},
      {"tag mismatch: caf\xC3", "tag mismatch: caf"},                   // cut inside "é"
      {"x \xE2\x82", "x "},                                            // cut inside "€"
      {"caf\xE9 ok", "caf\xEF\xBF\xBD ok"},                            // a stray byte becomes U+FFFD
      {A508 + "\xC3\xA9\xC3\xA9", A508 + "\xC3\xA9\xC3\xA9"},               // 512 bytes: whole
      {A509 + "\xC3\xA9\xC3\xA9", A509 + "..."},                          // 513: cut before a character
      {std::string(600, 'a'), A509 + "..."},
  };
  for (const TCase& C : Cases) {
    const std::string Msg = XMLErrorText("\"f.xml\"", 3, 7, C.Reason);
    EXPECT_EQ(Msg, "XML inválido: \"f.xml\", linha 3, coluna 7: " + C.Expected) << C.Reason.size();
    EXPECT_TRUE(IsUtf8Shaped(Msg)) << C.Reason.size();
  }
  // Every cut of a text of two-byte characters is whole characters and the mark, within the bound.
  std::string Accents;
  for (int I = 0; I < 300; ++I) Accents += "\xC3\xA9";
  for (std::size_t Max = 3; Max <= 20; ++Max) {
    const std::string Cut = Utf8Cut(Accents, Max);
    EXPECT_LE(Cut.size(), Max);
    EXPECT_EQ(Cut, [&] {
      std::string E;
      while (E.size() + 2 + 3 <= Max) E += "\xC3\xA9";
      return E + "...";
    }()) << Max;
  }
  EXPECT_EQ(XMLErrorText("\"f.xml\"", 0, 0, "failed"), "XML inválido: \"f.xml\": failed");  // no position
}

// libxml2 builds a reason longer than its buffer allows by keeping the first 149 bytes of it, and
// a mismatch of two names of 32001 bytes each is such a reason. By hand: "Opening and ending tag
// mismatch: " is 33 bytes, so byte 149 is byte 116 of the first name "a" + "é"..., the first byte
// of its 58th "é". The message is still valid UTF-8, its reason ends with the 57 whole ones.
TEST_F(XMLDocumentTest, ReasonCutByTheParserInsideACharacter) {
  std::string Accents;
  for (int I = 0; I < 16000; ++I) Accents += "\xC3\xA9";
  const std::string Path = WriteFile("nomes.xml", "<a" + Accents + "></b" + Accents + ">\n");
  const std::string Msg = LoadError(Path);
  EXPECT_TRUE(IsUtf8Shaped(Msg));
  EXPECT_EQ(Msg.rfind("XML inválido: \"" + Path + "\", linha 1, coluna ", 0), 0u) << Msg.substr(0, 300);
  const std::size_t Cr = Msg.find('\r');
  ASSERT_NE(Cr, std::string::npos);
  std::string Whole = "a";
  for (int I = 0; I < 57; ++I) Whole += "\xC3\xA9";
  EXPECT_EQ(Msg.substr(0, Cr).substr(Cr - Whole.size()), Whole) << Msg.substr(0, Cr);
  EXPECT_LE(Msg.size() - Cr - 1, 1024u + 3);  // the shown line: a window of the 64 KB line
}

TEST_F(XMLDocumentTest, UnreadableOrEmptyFilesRaise) {
  const std::string Missing = (FDir / "missing.xml").string();
  const std::vector<std::string> Paths{Missing, WriteFile("empty.xml", ""), FDir.string(),
                                       WriteFile("trunc.xml", "<a>\n<b>")};
  for (const auto& Path : Paths) {
    const std::string Msg = LoadError(Path);
    EXPECT_EQ(Msg.rfind("XML inválido: \"" + Path + "\"", 0), 0u) << Path << ": " << Msg;
    EXPECT_NE(Msg.find('\r'), std::string::npos) << Msg;
  }
  EXPECT_NE(LoadError(Missing).find("missing.xml"), std::string::npos);
}

TEST_F(XMLDocumentTest, SourceTextIsValidUtf8AndBounded) {
  // Latin-1 bytes without an encoding declaration: the line must still be shown as UTF-8.
  const std::string Latin = LoadError(WriteFile("latin.xml", "<a>caf\xE9</a>\n"));
  ASSERT_FALSE(Latin.empty());
  EXPECT_TRUE(IsUtf8Shaped(Latin)) << Latin;
  EXPECT_NE(Latin.find("caf\xEF\xBF\xBD</a>"), std::string::npos) << Latin;

  // One long line with the fault near its end: the shown text is a window holding the fault.
  const std::string Long = "<a>" + std::string(5000, 'x') + "</b></a>";
  const std::string Msg = LoadError(WriteFile("long.xml", Long));
  const std::size_t Cr = Msg.find('\r');
  ASSERT_NE(Cr, std::string::npos);
  const std::string Source = Msg.substr(Cr + 1);
  EXPECT_LE(Source.size(), 1024u);
  EXPECT_EQ(Source.find("<a>"), std::string::npos);   // not the start of the line
  EXPECT_NE(Source.find("</b>"), std::string::npos);
}

TEST_F(XMLDocumentTest, NewDocumentIsEmpty) {
  const TXMLDocument Doc = CreateMSXMLDocument();
  ASSERT_TRUE(Doc);
  EXPECT_EQ(XMLDocumentElement(Doc), nullptr);
}

TEST_F(XMLDocumentTest, WriterOutputReadsBackUnchanged) {
  // Whatever the writer escapes must come back as the original text through the parser.
  const std::string Tricky = "a&b <c> \"d\" 'e' Média &#38;";
  std::vector<std::string> Lines{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"};
  TXML_Writer W(Lines, 0);
  W.BeginElementAttrs("m", {"t", "f"}, {Tricky, 0.1});
  W.IncIndent();
  W.WriteElement("e", Tricky);
  W.WriteFloat("f", 1.0 / 3.0);
  W.DecIndent();
  W.EndElement("m");
  WriteStringElements({Tricky}, Lines, 0);
  Lines.insert(Lines.begin() + 1, "<doc>");
  Lines.push_back("</doc>");
  std::string Content;
  for (const auto& L : Lines) Content += L + "\n";

  const TXMLDocument Doc = LoadXMLDocument(WriteFile("w.xml", Content));
  xmlNode* Root = XMLDocumentElement(Doc);
  ASSERT_EQ(XMLChildCount(Root), 2);
  xmlNode* M = XMLChildAt(Root, 0);
  EXPECT_EQ(XMLAttributeText(M, 0), Tricky);
  EXPECT_EQ(XMLAttributeText(M, 1), "0.1");
  EXPECT_EQ(XMLNodeText(XMLChildAt(M, 0)), Tricky);
  EXPECT_EQ(XMLNodeText(XMLChildAt(M, 1)), "0.333333333333333");
  EXPECT_EQ(XMLNodeText(XMLChildAt(Root, 1)), Tricky);
}
