#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <dlfcn.h>

#include "BXML_Conversor.h"
#include "ConvertTestSupport.h"
#include "PluginFileUtils.h"
#include "qxExceptions.h"
#include "qxNotifier.h"
#include "qxNumText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace qxtest;

namespace {

// A scratch plug-in folder with the shipped files, an output folder, and the input file.
class ConvertTest : public ::testing::Test {
protected:
  void SetUp() override {
    Plugins = Scratch.Folder("plugins");
    Out = Scratch.Folder("out");
    Input = (Scratch.Root() / "doc.bxml").string();
  }

  // Converts Input; the HTML it wrote, "" when it named no file.
  std::string Convert(const std::string& Folder = {}) {
    TBXML_MultiConversor Conv(Folder.empty() ? Plugins : Folder, Input, Out);
    EXPECT_TRUE(Conv.Execute());
    Output = Conv.OutputFileName();
    return Output.empty() ? std::string() : ReadAll(Output);
  }

  // The message of the exception Convert raises.
  std::string ConvertError() {
    try {
      Convert();
    } catch (const Exception& E) {
      return E.Message();
    }
    return "(no exception)";
  }

  TScratch Scratch;
  std::string Plugins, Out, Input, Output;
};

}  // namespace

// The whole document through the shipped Control processor and style sheets: one ASCII HTML
// file named after the input, in the output folder, that reads as the document says.
TEST_F(ConvertTest, StandardDocumentGivesOneAsciiPage) {
  CopyShipped(Plugins);
  WriteStandardDocument(Input);
  const std::string Html = Convert();
  EXPECT_EQ(Output, Out + "doc.html");
  EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 1);
  ASSERT_FALSE(Html.empty());
  EXPECT_TRUE(std::all_of(Html.begin(), Html.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; }));
  const std::string Text = PageText(Html);
  for (const char* Part : {"Teste", "ação & <teste>", "r1", "1.5", "-", "4", "v", "altura", "peso", "Altura (m)"})
    EXPECT_TRUE(Contains(Text, Part)) << Part << " not in:\n" << Text;
  // Each block is a fragment of the one page.
  EXPECT_FALSE(Contains(Html, "<html")) << Html;
  EXPECT_FALSE(Contains(Html, "<!DOCTYPE")) << Html;
}

// A page narrower than its tables: no number is broken over two lines (the permutation test's
// D_Perc once read "-9.64666" over "7"), in matrix, vector and text tables alike, while a text
// cell still wraps at its words.
TEST_F(ConvertTest, NumbersInTablesNeverWrap) {
  CopyShipped(Plugins);
  TqxBXML_Output Doc;
  std::vector<double> Quantiles;
  for (int j = 0; j < 12; ++j) Quantiles.push_back(-9.646667 + 1.7535 * j);
  auto Perc = MakeNamedMatrix("D_Perc", {Quantiles});
  Doc.WriteObject(*Perc, "D_Perc");
  auto V = TqxDFVec::CreateFromArray({-9.646667e-300, 1.23456789012345e15});
  V->Name = "v";
  Doc.WriteObject(*V, "v");
  Doc.BeginText();
  Doc.BeginTable(1, 0);
  Doc.BeginRow();
  for (double Q : Quantiles) Doc.WriteCell(FormatFloat(Q, 7, 0), 0);
  Doc.WriteCell("um texto que pode quebrar entre as suas palavras", 0);
  Doc.EndRow();
  Doc.EndTable();
  Doc.EndText();
  Doc.SaveToFile(Input);
  const std::string Html = Convert();
  ASSERT_FALSE(Html.empty());
  EnsureApplication();
  QTextDocument Page;
  Page.setHtml(QString::fromUtf8(Html.data(), static_cast<int>(Html.size())));
  Page.setTextWidth(400);
  Page.size();   // lays the page out
  int Numbers = 0, Wrapped = 0;
  for (QTextBlock B = Page.begin(); B.isValid(); B = B.next()) {
    const QString T = B.text().trimmed();
    bool Number = false;
    T.toDouble(&Number);
    ASSERT_NE(B.layout(), nullptr);
    if (Number) {
      ++Numbers;
      EXPECT_EQ(B.layout()->lineCount(), 1) << T.toStdString();
    } else if (T.startsWith("um texto")) {
      Wrapped = B.layout()->lineCount();
    }
  }
  EXPECT_GE(Numbers, 12 + 2 + 12);
  EXPECT_GT(Wrapped, 1);
}

// A document of the two control blocks alone gives an empty page.
TEST_F(ConvertTest, EmptyDocumentGivesEmptyPage) {
  CopyShipped(Plugins);
  TqxBXML_Output().SaveToFile(Input);
  EXPECT_EQ(Convert(), "");
  EXPECT_EQ(Output, Out + "doc.html");
  EXPECT_TRUE(fs::exists(Output));
}

// Without the control processor no page exists: a style-sheet block and a processor block
// both stop the conversion with the message naming their prefix, and nothing is loaded after.
TEST_F(ConvertTest, NoBufferWithoutControl) {
  CopyShipped(Plugins, false);
  WriteStandardDocument(Input);
  EXPECT_EQ(ConvertError(), "Buffer não definido. Bloco: qxText");

  CopyTestPlugin("Echo", Plugins, "qxTestEcho.so");
  WriteAll(Input, DocumentHead({"xmlns:qxTestEcho=\"eco\""}) + "  <qxTestEcho:block><line>x</line></qxTestEcho:block>\r\n" +
                      DocumentTail());
  EXPECT_EQ(ConvertError(), "Buffer não definido. Bloco: qxTestEcho");
}

// A library beside a style sheet of the same prefix converts that prefix's blocks.
TEST_F(ConvertTest, LibraryWinsOverStyleSheet) {
  CopyShipped(Plugins);
  CopyTestPlugin("Echo", Plugins, "qxText.so");
  WriteAll(Input, DocumentHead({"xmlns:qxText=\"Estilo de texto do Quantix\""}) +
                      "  <qxText:block><line>&lt;p&gt;pelo plugin&lt;/p&gt;</line></qxText:block>\r\n" + DocumentTail());
  // The test processor writes the line's text as HTML; the style sheet would show it escaped.
  EXPECT_EQ(CRLFLines(Convert()), std::vector<std::string>{"<p>pelo plugin</p>"});
}

// A failure inside a processor leaves the red paragraph (name and message escaped) at the
// block's place, and the blocks after it are converted.
TEST_F(ConvertTest, FailingProcessorLeavesErrorParagraph) {
  CopyShipped(Plugins);
  CopyTestPlugin("Echo", Plugins, "qxTestEcho.so");
  WriteAll(Input, DocumentHead({"xmlns:qxTestEcho=\"eco\"", "xmlns:qxText=\"texto\""}) +
                      "  <qxTestEcho:block><line>antes</line></qxTestEcho:block>\r\n"
                      "  <qxTestEcho:block><fail>boom</fail></qxTestEcho:block>\r\n"
                      "  <qxTestEcho:block><fail>a &lt; b &amp; \xe7</fail></qxTestEcho:block>\r\n"   // ISO-8859-1
                      "  <qxTestEcho:block><line>depois</line></qxTestEcho:block>\r\n" +
                      TextBlock("qxText", "fim") + DocumentTail());
  const std::vector<std::string> Lines = CRLFLines(Convert());
  ASSERT_GE(Lines.size(), 9u);
  const std::vector<std::string> Expected = {
      "antes",
      "<p><font color=\"red\">Plugin:<b>Teste&lt;Echo&gt;</b><br>", "Error: boom", "</font></p>",
      // The message "a < b & ç" escaped, ç as U+00E7 (by hand).
      "<p><font color=\"red\">Plugin:<b>Teste&lt;Echo&gt;</b><br>", "Error: a &lt; b &amp; &#231;", "</font></p>",
      "depois"};
  EXPECT_EQ(std::vector<std::string>(Lines.begin(), Lines.begin() + 8), Expected);
  EXPECT_TRUE(Contains(PageText(Lines[8]), "fim"));
}

// Blocks of an undeclared prefix, of a declared prefix without converter, and of prefixes
// that are no plain identifiers leave no trace between two text blocks.
TEST_F(ConvertTest, UnservedBlocksLeaveNoTrace) {
  CopyShipped(Plugins);
  const std::string Plain =
      DocumentHead({"xmlns:qxText=\"texto\""}) + TextBlock("qxText", "um") + TextBlock("qxText", "dois") + DocumentTail();
  WriteAll(Input, Plain);
  const std::string Expected = Convert();
  ASSERT_TRUE(Contains(Expected, "dois"));

  WriteAll(Input, DocumentHead({"xmlns:qxText=\"texto\"", "xmlns:qxNada=\"sem conversor\""}) + TextBlock("qxText", "um") +
                      "  <zz:block><text>perdido</text></zz:block>\r\n" + TextBlock("qxNada", "nada") +
                      TextBlock("qxText", "dois") + DocumentTail());
  EXPECT_EQ(Convert(), Expected);
}

// Table of the plug-in folder's forms and of the declarations: each converts the same way.
TEST_F(ConvertTest, FolderAndDeclarationForms) {
  CopyShipped(Plugins);
  WriteAll(Input, DocumentHead({"xmlns:qxText=\"texto\""}) + TextBlock("qxText", "um") + DocumentTail());
  const std::string Expected = Convert();
  ASSERT_TRUE(Contains(Expected, "um"));

  // A folder without its final "/".
  EXPECT_EQ(Convert(Plugins.substr(0, Plugins.size() - 1)), Expected);
  // A description holding "=" (the prefix comes from the parsed declaration).
  WriteAll(Input, DocumentHead({"xmlns:qxText=\"a=b c=d\""}) + TextBlock("qxText", "um") + DocumentTail());
  EXPECT_EQ(Convert(), Expected);
}

// Two declarations of one prefix in different case make one converter, which serves both.
TEST_F(ConvertTest, PrefixesDifferingInCaseShareOneConverter) {
  CopyShipped(Plugins);
  CopyTestPlugin("Count", Plugins, "qxText.so");
  // Kept loaded here, the library keeps every processor the conversion made.
  void* Lib = dlopen((Plugins + "qxText.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(Lib, nullptr);
  auto* Count = reinterpret_cast<int (*)()>(dlsym(Lib, "ProcessorCount"));
  ASSERT_NE(Count, nullptr);
  WriteAll(Input, DocumentHead({"xmlns:qxText=\"texto\"", "xmlns:QXTEXT=\"TEXTO\""}) +
                      "  <qxText:block><line>um</line></qxText:block>\r\n"
                      "  <QXTEXT:block><line>dois</line></QXTEXT:block>\r\n" +
                      DocumentTail());
  EXPECT_EQ(CRLFLines(Convert()), (std::vector<std::string>{"um", "dois"}));
  EXPECT_EQ(Count(), 1);
  dlclose(Lib);
}

// A plug-in is chosen only by a plain identifier, only among the folder's own files: a prefix
// with a dot and a link leading out of the folder load nothing (the marker plug-in would
// write "<file>.loaded" as soon as it were loaded).
TEST_F(ConvertTest, UnsafePluginNamesLoadNothing) {
  CopyShipped(Plugins);
  const std::string Outside = Scratch.Folder("outside");
  CopyTestPlugin("Marker", Plugins, "a.b.so");
  CopyTestPlugin("Marker", Outside, "evil.so");
  fs::create_symlink(Outside + "evil.so", Plugins + "evil.so");
  WriteAll(Input, DocumentHead({"xmlns:a.b=\"ponto\"", "xmlns:evil=\"fora\"", "xmlns:qxText=\"texto\""}) +
                      "  <a.b:block><line>ponto</line></a.b:block>\r\n"
                      "  <evil:block><line>fora</line></evil:block>\r\n" +
                      TextBlock("qxText", "ok") + DocumentTail());
  const std::string Html = Convert();
  EXPECT_TRUE(Contains(Html, "ok"));
  EXPECT_FALSE(Contains(Html, "ponto"));
  EXPECT_FALSE(Contains(Html, "fora"));
  EXPECT_FALSE(fs::exists(Plugins + "a.b.so.loaded"));
  EXPECT_FALSE(fs::exists(Outside + "evil.so.loaded"));
  EXPECT_FALSE(fs::exists(Plugins + "evil.so.loaded"));

  EXPECT_EQ(FindConverterFile(Plugins, "a.b", "so"), "");
  EXPECT_EQ(FindConverterFile(Plugins, "evil", "so"), "");
  EXPECT_EQ(FindConverterFile(Plugins, "../plugins/qxText", "xsl"), "");
  EXPECT_EQ(FindConverterFile(Plugins, "QXTEXT", "XSL"), fs::canonical(Plugins + "qxText.xsl").string());
}

// A file that is no usable plug-in (no library at all, or a library without NewProcessor)
// counts as absent (the style sheet serves) and is named in one warning per conversion.
TEST_F(ConvertTest, UnusablePluginWarnsAndFallsBack) {
  CopyShipped(Plugins);
  for (const std::string Kind : {"", "NoExport"}) {
    SCOPED_TRACE(Kind);
    if (Kind.empty()) WriteAll(Plugins + "qxText.so", "not a library");
    else CopyTestPlugin(Kind, Plugins, "qxText.so");
    TqxRecordingNotifier Notes;
    TqxNotifierScope Scope(Notes);
    WriteAll(Input, DocumentHead({"xmlns:qxText=\"texto\""}) + TextBlock("qxText", "um") + TextBlock("qxText", "dois") +
                        DocumentTail());
    EXPECT_TRUE(Contains(Convert(), "dois"));
    ASSERT_EQ(Notes.Notices().size(), 1u);
    EXPECT_EQ(Notes.Notices()[0].Kind, TqxNoticeKind::Warning);
    EXPECT_TRUE(Contains(Notes.Notices()[0].Text, fs::canonical(Plugins + "qxText.so").string()));
  }
}

// A document the name of the HTML file comes from never chooses its folder: only the plain
// file name is kept, inside the output folder.
TEST_F(ConvertTest, NewDocFileNamesStayInOutputFolder) {
  CopyShipped(Plugins);
  struct Case {
    std::string Given, Written;
  };
  for (const Case& C : {Case{"../x.html", "x.html"}, Case{"/var/y.html", "y.html"},
                        Case{"C:\\dados\\r.html", "r.html"}, Case{"..", "doc.html"}, Case{"", "doc.html"}}) {
    SCOPED_TRACE(C.Given);
    fs::remove_all(Out);
    Out = Scratch.Folder("out");
    WriteAll(Input, "<blocks xmlns:Control=\"c\" xmlns:qxText=\"t\"><Control:block><NewDoc Name=\"A\" FileName=\"" +
                        C.Given + "\"/><ActiveDoc Name=\"A\"/></Control:block>" + TextBlock("qxText", "um") +
                        "<Control:block><SaveDoc Name=\"A\"/></Control:block></blocks>");
    EXPECT_TRUE(Contains(Convert(), "um"));
    EXPECT_EQ(Output, Out + C.Written);
    EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 1);
  }
  EXPECT_FALSE(fs::exists(Scratch.Root() / "x.html"));
  EXPECT_FALSE(fs::exists("/var/y.html"));
}

// ---- the control processor ----------------------------------------------------------------------

// Names are matched without regard to case; an unknown name leaves the paragraph naming
// Control; children of other names are skipped.
TEST_F(ConvertTest, ControlBlocksInADocument) {
  CopyShipped(Plugins);
  WriteAll(Input, "<blocks xmlns:Control=\"c\" xmlns:qxText=\"t\">"
                  "<Control:block><!-- c --><Outro Name=\"A\"/>texto<NewDoc Name=\"A\"/><ActiveDoc Name=\"a\"/>"
                  "</Control:block>" +
                      TextBlock("qxText", "um") +
                      "<Control:block><ActiveDoc Name=\"B\"/></Control:block>" + TextBlock("qxText", "dois") +
                      "<Control:block><savedoc Name=\"a\"/></Control:block></blocks>");
  const std::vector<std::string> Lines = CRLFLines(Convert());
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_TRUE(Contains(Lines[0], "um"));
  EXPECT_EQ(Lines[1], "<p><font color=\"red\">Plugin:<b>Control</b><br>");
  EXPECT_EQ(Lines[2], "Error: Documento desconhecido: B");
  EXPECT_EQ(Lines[3], "</font></p>");
  EXPECT_TRUE(Contains(Lines[4], "dois"));
}

// The control processor driven block by block: the first document's file is the output name
// from the first block on; a second document of the same name is unreachable; two saves write
// the same bytes, every line ended by CR LF.
TEST_F(ConvertTest, ControlProcessorDocuments) {
  CopyShipped(Plugins);
  {
    TBXML_DLL_Conversor Conv("Control", Plugins + "Control.so");
    TBase_BXML_DLL_Processor& P = Conv.Processor();
    EXPECT_EQ(P.GetName(), "Control");
    P.SetOutputFolder(Out);
    P.SetInputFileName("/algum/lugar/relatorio.bxml");
    EXPECT_EQ(P.GetOutputFileName(), "");
    P.Execute("<Control:block xmlns:Control=\"c\"><NewDoc Name=\"A\"/></Control:block>");
    EXPECT_EQ(P.GetOutputFileName(), Out + "relatorio.html");
    EXPECT_EQ(P.GetBuffer(), nullptr);
    P.Execute("<Control:block xmlns:Control=\"c\"><NewDoc Name=\"a\" FileName=\"segundo.html\"/>"
              "<ActiveDoc Name=\"A\"/></Control:block>");
    EXPECT_EQ(P.GetOutputFileName(), Out + "relatorio.html");
    TBXML_Lines* Buffer = P.GetBuffer();
    ASSERT_NE(Buffer, nullptr);
    Buffer->Table->Add(Buffer, "linha 1");
    Buffer->Table->Add(Buffer, "linha 2");
    EXPECT_EQ(Buffer->Table->Count(Buffer), 2);
    P.Execute("<Control:block xmlns:Control=\"c\"><SaveDoc Name=\"A\"/></Control:block>");
    const std::string First = ReadAll(Out + "relatorio.html");
    P.Execute("<Control:block xmlns:Control=\"c\"><SaveDoc Name=\"A\"/></Control:block>");
    EXPECT_EQ(First, "linha 1\r\nlinha 2\r\n");
    EXPECT_EQ(ReadAll(Out + "relatorio.html"), First);
    EXPECT_FALSE(fs::exists(Out + "segundo.html"));
    // A failure before any buffer exists has nowhere to go but to the caller.
    TBXML_DLL_Conversor Other("Control", Plugins + "Control.so");
    Other.Processor().SetOutputFolder(Out);
    try {
      Other.Processor().Execute("<Control:block xmlns:Control=\"c\"><ActiveDoc Name=\"Z\"/></Control:block>");
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Documento desconhecido: Z");
    }
    // A block that is not well-formed: the Portuguese text first, naming the document, the
    // block's line and column, then libxml2's reason.
    Other.Processor().SetInputFileName("/algum/lugar/relatorio.bxml");
    try {
      Other.Processor().Execute("<Control:block xmlns:Control=\"c\"><NewDoc Name=\"A\"></Control:block>");
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message().rfind("XML inválido: bloco de \"/algum/lugar/relatorio.bxml\", linha 1, coluna ", 0), 0u)
          << E.Message();
    }
  }
}

// ---- the plug-in frame ------------------------------------------------------------------------------

// Each NewProcessor makes a distinct processor; the library frees all of them when it is
// unloaded, and it really is unloaded.
TEST_F(ConvertTest, FrameFreesProcessorsAtUnload) {
  const std::string Lib = Plugins + "qxCount.so";
  CopyTestPlugin("Count", Plugins, "qxCount.so");
  int Destroyed = 0;
  void* H = dlopen(Lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(H, nullptr) << dlerror();
  reinterpret_cast<void (*)(int*)>(dlsym(H, "SetDestroyCounter"))(&Destroyed);
  auto New = reinterpret_cast<TBXML_NewProcessorFunc>(dlsym(H, BXML_NEW_PROCESSOR_EXPORT));
  ASSERT_NE(New, nullptr);
  const TBXML_Processor P1 = New();
  const TBXML_Processor P2 = New();
  EXPECT_NE(P1.Handle, nullptr);
  EXPECT_NE(P1.Handle, P2.Handle);
  EXPECT_EQ(reinterpret_cast<int (*)()>(dlsym(H, "ProcessorCount"))(), 2);
  EXPECT_EQ(Destroyed, 0);
  dlclose(H);
  EXPECT_EQ(Destroyed, 2);
  EXPECT_EQ(dlopen(Lib.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The converter unloads its plug-ins when the conversion ends.
TEST_F(ConvertTest, ConversionUnloadsPlugins) {
  CopyShipped(Plugins);
  WriteStandardDocument(Input);
  Convert();
  EXPECT_EQ(dlopen((Plugins + "Control.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(PluginFiles, MakeUniqueFileName) {
  TScratch Scratch;
  const std::string D = Scratch.Folder("d");
  EXPECT_EQ(MakeUniqueFileName(D, "Chart", "jpg", "/nao/usado/"), D + "Chart1.jpg");   // by hand
  WriteAll(D + "Chart1.jpg", "");
  WriteAll(D + "Chart2.jpg", "");
  EXPECT_EQ(MakeUniqueFileName(D, "Chart", "jpg", "/nao/usado/"), D + "Chart3.jpg");
  EXPECT_EQ(MakeUniqueFileName(D, "Chart", ".jpg", "/nao/usado/"), D + "Chart3.jpg");
  // No folder, or one that cannot be made: the fallback folder.
  const std::string F = Scratch.Folder("f");
  EXPECT_EQ(MakeUniqueFileName("", "Chart", "jpg", F), F + "Chart1.jpg");
  WriteAll(Scratch.Root() / "arquivo", "");
  EXPECT_EQ(MakeUniqueFileName((Scratch.Root() / "arquivo" / "sub/").string(), "Chart", "jpg", F), F + "Chart1.jpg");
  EXPECT_THROW(MakeUniqueFileName("", "Chart", "jpg", ""), std::runtime_error);
  EXPECT_EQ(PlainFileName("C:\\dados\\r.html"), "r.html");
  EXPECT_EQ(PlainFileName("a/b\\c/d"), "d");
}

TEST(HTMLEscapeAscii, Table) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // by hand: ç is U+00E7 (231), ã U+00E3 (227), € U+20AC (8364)
  for (const Case& C : {Case{"a & b", "a &amp; b"}, Case{"<x y=\"1\">", "&lt;x y=&quot;1&quot;&gt;"},
                        Case{"ação", "a&#231;&#227;o"}, Case{"5 €", "5 &#8364;"}, Case{"\xff", "&#65533;"}})
    EXPECT_EQ(HTMLEscapeAscii(C.In), C.Out) << C.In;
}
