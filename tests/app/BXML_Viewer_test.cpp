#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include <QComboBox>
#include <QImage>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

#include "../fixtures/WordBreaks.h"
#include "AppTestSupport.h"
#include "BXML_Viewer.h"
#include "ConvertTestSupport.h"
#include "Geral_SaidaEmTexto.h"
#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxHelpHook.h"

using namespace qxtest;

namespace {

// A chooser that answers the save question with a set name.
class TViewerSaveChooser : public TFakeChooser {
public:
  std::optional<std::string> ChooseFileToSave(const std::string&, const std::string& Filter, const std::string& StartDir,
                                              const std::string&) override {
    LastFilter = Filter;
    LastStartDir = StartDir;
    return SaveName;
  }
  std::optional<std::string> SaveName;
};

class ViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Plugins = Scratch.Folder("plugins");
    CopyShipped(Plugins);
    CopyTestPlugin("Images", Plugins, "qxTestImages.so");
    OldPrompt = SetPrompt(&Prompt);
    OldChooser = SetFileChooser(&Chooser);
    OldNotifier = SetNotifier(&Notices);
    Area.resize(900, 700);
  }
  void TearDown() override {
    CloseAll();
    SetNotifier(OldNotifier);
    SetFileChooser(OldChooser);
    SetPrompt(OldPrompt);
  }

  // Writes a document of one text block and, when Images, a block of the image processor.
  std::string WriteDocument(const std::string& Name, const std::string& Text, bool Images = false) {
    const std::string File = (Scratch.Root() / Name).string();
    std::string Doc = DocumentHead({"xmlns:qxText=\"texto\"", "xmlns:qxTestImages=\"imagens\""}) + TextBlock("qxText", Text);
    if (Images) Doc += "  <qxTestImages:block><line>&lt;p&gt;figuras&lt;/p&gt;</line></qxTestImages:block>\r\n";
    WriteAll(File, Doc + DocumentTail());
    return File;
  }

  TBXML_Viewer* Open(const std::string& File) { return TBXML_Viewer::Create(File, Plugins, &Area); }

  static std::string Page(const TBXML_Viewer& V) { return V.Browser()->toPlainText().toStdString(); }

  // Types Text over the first occurrence of Old in the code page, as a user would.
  static void Edit(TBXML_Viewer& V, const std::string& Old, const std::string& Text) {
    QPlainTextEdit* E = V.Editor();
    ASSERT_TRUE(E->find(QString::fromStdString(Old)));
    E->textCursor().insertText(QString::fromStdString(Text));
  }

  void CloseAll() {
    Area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TScratch Scratch;
  std::string Plugins;
  QMdiArea Area;
  TFakePrompt Prompt;
  TViewerSaveChooser Chooser;
  TqxRecordingNotifier Notices;

private:
  IqxPrompt* OldPrompt = nullptr;
  IqxFileChooser* OldChooser = nullptr;
  IqxNotifier* OldNotifier = nullptr;
};

const char* const LongCellText =
    "um texto de tabela que pode quebrar entre as suas palavras, mais largo que a janela que o mostra";

// The F table of the distribution tables (numerator and denominator degrees of freedom 1 to 10,
// levels 0.05 and 0.01) and the permutation test's D_Perc, with the names they print (their
// values only need the widths such tables print), then a text table of one long cell.
void WriteWideTables(const std::string& File) {
  std::vector<std::vector<double>> Rows(21, std::vector<double>(12, MissValue));
  for (int k = 1; k <= 10; ++k) Rows[0][static_cast<std::size_t>(k) + 1] = k;
  for (std::size_t r = 1; r < Rows.size(); ++r) {
    Rows[r][0] = static_cast<double>((r + 1) / 2);
    Rows[r][1] = r % 2 ? 0.05 : 0.01;
    for (std::size_t k = 2; k < 12; ++k) Rows[r][k] = 4052.180695 / static_cast<double>(r * k);
  }
  auto F = MakeNamedMatrix("F", Rows);
  F->SetMLab("Valores Críticos Unilaterais da Distribuição F");
  std::vector<std::string> Cols{"GLDen", "Alfa"};
  for (int k = 1; k <= 10; ++k) Cols.push_back("GLNum_" + std::to_string(k));
  F->SetColNames(Cols);
  F->SetRowName(1, "GLNum");
  for (int r = 2; r <= 21; ++r) F->SetRowName(r, "Val" + std::to_string(r - 1));
  std::vector<double> Quantiles;
  for (int j = 0; j < 12; ++j) Quantiles.push_back(-9.646667 + 1.7535 * j);
  auto Perc = MakeNamedMatrix("D_Perc", {Quantiles});
  Perc->SetMLab("Percentis dos desvios");
  Perc->SetRowName(1, "Quantis");
  Perc->SetColNames({"Minimo", "Perc025", "Perc05", "Perc10", "Perc25", "Perc50", "Perc75", "Perc90", "Perc95",
                     "Perc975", "Perc99", "Maximo"});
  TqxBXML_Output Doc;
  Doc.WriteObject(*F, "F");
  Doc.WriteObject(*Perc, "D_Perc");
  Doc.BeginText();
  Doc.BeginTable(1, 0);
  Doc.BeginRow();
  Doc.WriteCell(LongCellText, 0);
  Doc.EndRow();
  Doc.EndTable();
  Doc.EndText();
  Doc.SaveToFile(File);
}

}  // namespace

// A viewer narrower than its tables breaks no word (the F table's headers once read "GLD/en" and
// D_Perc's row name "Quantis" one letter a line): the table keeps its headers and row names whole
// and scrolls sideways. Printed, the page is shrunk to the paper, its words whole.
TEST_F(ViewerTest, NarrowViewerKeepsWordsWholeAndScrollsSideways) {
  const std::string File = (Scratch.Root() / "tabelas.bxml").string();
  WriteWideTables(File);
  TBXML_Viewer* V = Open(File);
  Area.show();
  V->parentWidget()->resize(500, 600);
  QCoreApplication::processEvents();
  QTextBrowser& B = *V->Browser();
  ASSERT_LE(B.width(), 500);
  const QTextDocument& Doc = *B.document();
  EXPECT_EQ(BreaksInsideWords(Doc), std::vector<std::string>{});
  for (const char* Name : {"GLDen", "Alfa", "GLNum", "GLNum_10", "Val1", "Val20", "Perc025", "Quantis"})
    EXPECT_EQ(LinesOf(Doc, Name), 1) << Name;
  EXPECT_GT(LinesOf(Doc, LongCellText), 1);   // a text still wraps between its words
  EXPECT_GT(Doc.size().width(), B.viewport()->width());
  EXPECT_GT(B.horizontalScrollBar()->maximum(), 0);

  // On paper 400 units wide: laid out as wide as the tables need, printed at the scale that
  // brings that width to the paper's.
  std::unique_ptr<QTextDocument> Paper(Doc.clone());
  const double Scale = LayOutForPaper(*Paper, QSizeF(400, 600));
  EXPECT_LT(Scale, 1);
  EXPECT_LE(Paper->size().width() * Scale, 400 * (1 + 1e-12));
  EXPECT_EQ(BreaksInsideWords(*Paper), std::vector<std::string>{});
  EXPECT_EQ(LinesOf(*Paper, "Quantis"), 1);
  QTextDocument Narrow;
  Narrow.setHtml("<p>texto</p>");
  EXPECT_EQ(LayOutForPaper(Narrow, QSizeF(400, 600)), 1.0);
  const std::string Pdf = (Scratch.Root() / "tabelas.pdf").string();
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString(Pdf));
  V->PrintTo(Printer);
  EXPECT_EQ(ReadAll(Pdf).rfind("%PDF", 0), 0u);
}

// The viewer opens as a child of the area and shows the page, its code and its file.
TEST_F(ViewerTest, OpensAsChildWithPageAndCode) {
  const std::string Doc = (Scratch.Root() / "padrao.bxml").string();
  WriteStandardDocument(Doc);
  TBXML_Viewer* V = Open(Doc);
  ASSERT_EQ(Area.subWindowList().size(), 1);
  EXPECT_EQ(Area.subWindowList()[0]->widget(), V);
  EXPECT_EQ(V->windowTitle().toStdString(), " Quantix 1.0");
  EXPECT_EQ(V->Book()->tabText(0).toStdString(), "HTML");
  EXPECT_EQ(V->Book()->tabText(1).toStdString(), "Código");
  for (const char* Part : {"Teste", "ação & <teste>", "r1", "1.5", "altura", "peso"})
    EXPECT_TRUE(Contains(Page(*V), Part)) << Part;
  EXPECT_TRUE(Contains(V->Editor()->toPlainText().toStdString(), "ação &#38; &lt;teste&gt;"));   // the writer escapes & as &#38;
  EXPECT_FALSE(V->Editor()->document()->isModified());
  EXPECT_EQ(V->Info()->text().toStdString(), " " + Doc);
  EXPECT_EQ(V->HTMLFileName(), V->OutputFolder() + "padrao.html");
  EXPECT_EQ(V->ResultFiles(), std::vector<std::string>{V->HTMLFileName()});
  EXPECT_EQ(fs::status(V->OutputFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(V->Find("r1"));
  EXPECT_FALSE(V->Find("inexistente"));
}

TEST_F(ViewerTest, RecentListKeepsTwentyNewestFirst) {
  std::vector<std::string> Files;
  for (int K = 1; K <= 21; ++K) Files.push_back(WriteDocument("f" + std::to_string(K) + ".bxml", "texto"));
  TBXML_Viewer* V = Open(Files[0]);
  for (int K = 1; K < 21; ++K) V->OpenFile(Files[static_cast<std::size_t>(K)]);
  ASSERT_EQ(V->RecentFiles().size(), 20u);
  EXPECT_EQ(V->RecentFiles().front(), Files[20]);
  EXPECT_EQ(V->RecentFiles().back(), Files[1]);
  EXPECT_EQ(V->FileList()->count(), 20);
  // Re-opening a listed file leaves the order alone.
  const std::vector<std::string> Before = V->RecentFiles();
  V->OpenFile(Files[5]);
  EXPECT_EQ(V->RecentFiles(), Before);
  EXPECT_EQ(V->FileName(), Files[5]);
  // A file that does not exist changes nothing.
  V->OpenFile((Scratch.Root() / "nada.bxml").string());
  EXPECT_EQ(V->FileName(), Files[5]);
}

// Switching to the page after editing the code asks; No keeps the old page and the mark, Yes
// saves the block-XML file and converts it again.
TEST_F(ViewerTest, EditedCodeIsReconvertedOnlyWhenConfirmed) {
  const std::string Doc = WriteDocument("doc.bxml", "primeiro");
  TBXML_Viewer* V = Open(Doc);
  V->Book()->setCurrentIndex(1);
  Edit(*V, "primeiro", "segundo");
  ASSERT_TRUE(V->Editor()->document()->isModified());

  Prompt.Answers = {false};
  V->Book()->setCurrentIndex(0);
  EXPECT_EQ(Prompt.Questions, std::vector<std::string>{"Código modificado. Deseja recarregar o arquivo ?"});
  EXPECT_TRUE(Contains(Page(*V), "primeiro"));
  EXPECT_TRUE(V->Editor()->document()->isModified());
  EXPECT_TRUE(Contains(ReadAll(Doc), "primeiro"));

  Prompt.Answers = {true};
  V->Book()->setCurrentIndex(1);
  V->Book()->setCurrentIndex(0);
  EXPECT_EQ(Prompt.Questions.size(), 2u);
  EXPECT_TRUE(Contains(Page(*V), "segundo"));
  EXPECT_FALSE(V->Editor()->document()->isModified());
  // Saved in the writer's own form: ISO-8859-1 bytes and CR LF lines, as it was read.
  const std::string Bytes = ReadAll(Doc);
  EXPECT_TRUE(Contains(Bytes, "<text>segundo</text>\r\n"));
  EXPECT_EQ(Bytes.find("\r\n\r\n</blocks>"), std::string::npos);
}

// "Save as" HTML copies the page's images beside the saved file and points the page at them;
// a later edit, confirmed, rewrites the block-XML file only.
TEST_F(ViewerTest, SaveAsHtmlCopiesImagesAndKeepsTheBlockXmlFile) {
  const std::string Doc = WriteDocument("graf.bxml", "antes", true);
  TBXML_Viewer* V = Open(Doc);
  const std::string Html = V->HTMLFileName();
  ASSERT_TRUE(fs::exists(V->OutputFolder() + "graf_files/Chart1.png"));
  EXPECT_TRUE(Contains(V->DocumentProperties(), "Imagens: 2"));

  const std::string SavedDir = Scratch.Folder("salvos");
  Chooser.SaveName = SavedDir + "Relatorio.html";
  V->SaveAs();
  EXPECT_TRUE(Contains(Chooser.LastFilter, "*.bxml;*.BXML"));
  EXPECT_EQ(V->LastPath, SavedDir);
  EXPECT_EQ(V->Info()->text().toStdString(), " " + SavedDir + "Relatorio.html");
  for (const char* Image : {"Chart1.png", "Chart2.png"}) {
    EXPECT_EQ(ReadAll(SavedDir + "Relatorio_files/" + Image), ReadAll(V->OutputFolder() + "graf_files/" + Image)) << Image;
    EXPECT_TRUE(Contains(ReadAll(SavedDir + "Relatorio.html"), std::string("src=\"Relatorio_files/") + Image + "\""));
  }
  EXPECT_FALSE(Contains(ReadAll(SavedDir + "Relatorio.html"), "graf_files"));
  EXPECT_EQ(V->FileName(), Doc);
  EXPECT_EQ(V->SavedHTMLFileName(), SavedDir + "Relatorio.html");
  EXPECT_EQ(V->HTMLFileName(), Html);

  const std::string Saved = ReadAll(SavedDir + "Relatorio.html");
  V->Book()->setCurrentIndex(1);
  Edit(*V, "antes", "depois");
  Prompt.Answers = {true};
  V->Book()->setCurrentIndex(0);
  EXPECT_TRUE(Contains(Page(*V), "depois"));
  EXPECT_TRUE(Contains(ReadAll(Doc), "depois"));
  EXPECT_EQ(ReadAll(SavedDir + "Relatorio.html"), Saved);

  // "Save as" block XML writes the code and makes that file the one shown.
  V->SaveAsFile(SavedDir + "copia.bxml");
  EXPECT_EQ(V->FileName(), SavedDir + "copia.bxml");
  EXPECT_EQ(ReadAll(SavedDir + "copia.bxml"), ReadAll(Doc));
}

// Closing deletes what the viewer produced in its folder, and only that.
TEST_F(ViewerTest, ClosingDeletesOnlyWhatTheViewerProduced) {
  const std::string Doc = WriteDocument("graf.bxml", "texto", true);
  QPointer<TBXML_Viewer> V = Open(Doc);
  const std::string Folder = V->OutputFolder();
  const std::string Html = V->HTMLFileName();
  const std::string SavedDir = Scratch.Folder("salvos");
  V->SaveAsFile(SavedDir + "r.html");
  // A file of the same name outside the viewer's folder.
  const std::string Planted = fs::path(Folder).parent_path().parent_path().string() + "/graf.html";
  WriteAll(Planted, "fora");
  CloseAll();
  EXPECT_TRUE(V.isNull());
  EXPECT_FALSE(fs::exists(Html));
  EXPECT_FALSE(fs::exists(Folder + "graf_files"));
  EXPECT_FALSE(fs::exists(Folder));
  EXPECT_TRUE(fs::exists(SavedDir + "r.html"));
  EXPECT_TRUE(fs::exists(SavedDir + "r_files/Chart1.png"));
  EXPECT_EQ(ReadAll(Planted), "fora");
  EXPECT_TRUE(fs::exists(Doc));
  fs::remove(Planted);
}

TEST_F(ViewerTest, FileListCanBeHidden) {
  TBXML_Viewer* V = Open(WriteDocument("doc.bxml", "texto"));
  EXPECT_FALSE(V->FileLabel()->isHidden());
  EXPECT_EQ(V->FileLabel()->text().toStdString(), "Arquivo:");
  V->SetFileListVisible(false);
  EXPECT_TRUE(V->FileLabel()->isHidden());
  EXPECT_TRUE(V->FileList()->isHidden());
}

// The progress box beside the status: full once a page is read, empty after a reading that
// failed; never the "0%" of a reading that seems stuck.
TEST_F(ViewerTest, ProgressBoxSaysWhatWasRead) {
  const std::string Good = WriteDocument("bom.bxml", "texto");
  const std::string Bad = (Scratch.Root() / "ruim.bxml").string();
  WriteAll(Bad, "<blocks xmlns:qxText=\"t\"><qxText:block>");
  TBXML_Viewer* V = Open(Good);
  ASSERT_NE(V->Progress(), nullptr);
  EXPECT_EQ(V->Progress()->text().toStdString(), "100%");
  EXPECT_THROW(V->Convert(Bad), Exception);
  EXPECT_EQ(V->Progress()->text().toStdString(), "");
  V->Convert(Good);
  EXPECT_EQ(V->Progress()->text().toStdString(), "100%");
}

// A file that is not well-formed raises the parser's message and leaves no window nor folder.
TEST_F(ViewerTest, InvalidDocumentOpensNoViewer) {
  const std::string Doc = (Scratch.Root() / "ruim.bxml").string();
  WriteAll(Doc, "<blocks xmlns:qxText=\"t\"><qxText:block>");
  const auto Before = std::distance(fs::directory_iterator(GetTempDirWithSlash()), fs::directory_iterator());
  try {
    Open(Doc);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message().rfind("XML inválido: \"" + Doc + "\", linha ", 0), 0u) << E.Message();
  }
  EXPECT_TRUE(Area.subWindowList().isEmpty());
  EXPECT_EQ(std::distance(fs::directory_iterator(GetTempDirWithSlash()), fs::directory_iterator()), Before);
}

// Links into the help folder go to the help hook; another local page is shown in place.
TEST_F(ViewerTest, LinksToHelpAndLocalPages) {
  std::string OldDir;
  try {
    OldDir = GetApplicationDir();
  } catch (const Exception&) {
  }
  const std::string Program = Scratch.Folder("programa");
  fs::create_directories(Program + "Ajuda");
  WriteAll(Program + "Ajuda/Regressao.htm", "<p>ajuda</p>");
  SetApplicationDir(Program);
  std::vector<std::string> Shown;
  const TqxHelpHook OldHook = SetHelpHook([&](const std::string& File, const std::string& Anchor) {
    Shown.push_back(File + "#" + Anchor);
    return true;
  });

  TBXML_Viewer* V = Open(WriteDocument("doc.bxml", "texto"));
  emit V->Browser()->anchorClicked(QUrl("Ajuda/Regressao.htm#topo"));
  emit V->Browser()->anchorClicked(QUrl::fromLocalFile(QString::fromStdString(Program + "Ajuda/Regressao.htm")));
  const std::string Help = fs::canonical(Program + "Ajuda/Regressao.htm").string();
  EXPECT_EQ(Shown, (std::vector<std::string>{Help + "#topo", Help + "#"}));

  WriteAll(V->OutputFolder() + "outra.html", "<p>outra pagina</p>");
  emit V->Browser()->anchorClicked(QUrl("outra.html"));
  EXPECT_EQ(V->Browser()->source().toLocalFile().toStdString(), V->OutputFolder() + "outra.html");
  EXPECT_TRUE(Contains(Page(*V), "outra pagina"));
  // Nothing outside the local pages.
  emit V->Browser()->anchorClicked(QUrl("http://exemplo.com/x.html"));
  EXPECT_EQ(V->Browser()->source().toLocalFile().toStdString(), V->OutputFolder() + "outra.html");

  SetHelpHook(OldHook);
  SetApplicationDir(OldDir);
}

TEST_F(ViewerTest, PrintsToPdf) {
  TBXML_Viewer* V = Open(WriteDocument("doc.bxml", "texto", true));
  const std::string Pdf = (Scratch.Root() / "pagina.pdf").string();
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString(Pdf));
  V->PrintTo(Printer);
  EXPECT_EQ(Printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_NEAR(Printer.pageLayout().margins(QPageLayout::Millimeter).left(), 19.05, 0.01);
  ASSERT_TRUE(fs::exists(Pdf));
  EXPECT_GT(fs::file_size(Pdf), 0u);
  EXPECT_EQ(ReadAll(Pdf).rfind("%PDF", 0), 0u);
}

// The code page's text and the block-XML bytes: ISO-8859-1 both ways, characters beyond it as
// references, CR LF lines.
TEST(BXMLCodeText, Table) {
  struct Case {
    std::string Bytes, Text;
  };
  for (const Case& C : {Case{"a\r\nb\r\n", "a\nb\n"}, Case{"a\xe7\xe3o", "ação"}, Case{"x", "x"}})
    EXPECT_EQ(BXMLBytesToText(C.Bytes), C.Text);
  EXPECT_EQ(BXMLTextToBytes("ação\nfim"), "a\xe7\xe3o\r\nfim");
  EXPECT_EQ(BXMLTextToBytes("5 €"), "5 &#8364;");   // by hand: U+20AC
  EXPECT_EQ(BXMLBytesToText("a\rb"), "a\nb");
}

TEST(SaidaEmTexto, LinesAndClosing) {
  EnsureApplication();
  TfoGeral_SaidaEmTexto W;
  EXPECT_EQ(W.windowTitle().toStdString(), " Saída em Texto");
  W.AddLine("a");
  W.AddLine("b\r\nc");
  EXPECT_EQ(W.Editor()->document()->blockCount(), 3);
  EXPECT_EQ(W.Editor()->toPlainText().toStdString(), "a\nb\nc");
  W.AddLine("d\re\nf");
  EXPECT_EQ(W.Editor()->toPlainText().toStdString(), "a\nb\nc\nd\ne\nf");
  W.show();
  QPointer<TfoGeral_SaidaEmTexto> Alive(&W);
  EXPECT_TRUE(W.close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Alive.isNull());
  EXPECT_FALSE(W.isVisible());
}

// New output shows at the end of the page from its left edge: after a second "Aplicar" adds a chart
// wider than the viewer, the table's row names and the chart's left axis are in view (the viewer
// opened scrolled to the chart's right edge). A reader who had scrolled sideways sees the new
// result from its left edge too.
TEST_F(ViewerTest, NewOutputShowsFromTheLeftEdge) {
  const std::string Folder = Scratch.Folder("pagina");
  QImage Chart(1400, 500, QImage::Format_RGB32);
  Chart.fill(Qt::white);
  ASSERT_TRUE(Chart.save(QString::fromStdString(Folder + "/grafico.png")));
  std::string Rows;
  for (int r = 1; r <= 40; ++r) Rows += "<tr><td>F(x)</td><td>" + std::to_string(r) + "</td></tr>";
  const std::string File = Folder + "/saida.htm";
  WriteAll(File, "<html><body><table border=1>" + Rows + "</table><p><img src=\"grafico.png\"></p></body></html>");
  TBXML_Viewer* V = Open(WriteDocument("vazio.bxml", "x"));
  Area.show();
  V->parentWidget()->resize(500, 400);
  QTextBrowser& B = *V->Browser();
  for (const int ReaderAt : {0, 300}) {
    SCOPED_TRACE(ReaderAt);
    B.setSource(QUrl::fromLocalFile(QString::fromStdString(File)));
    QCoreApplication::processEvents();
    B.horizontalScrollBar()->setValue(ReaderAt);
    V->ScrollToEnd();
    QCoreApplication::processEvents();
    ASSERT_GT(B.horizontalScrollBar()->maximum(), 0);   // the chart is wider than the viewer
    EXPECT_EQ(B.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(B.verticalScrollBar()->value(), B.verticalScrollBar()->maximum());
  }
}
