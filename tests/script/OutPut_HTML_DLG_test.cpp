// The HTML output window (offscreen): the panel shows the file, the buttons' hints, and saving a
// copy announces "FILE_CREATE" with the new name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include "../fixtures/WordBreaks.h"
#include "BXML_Viewer.h"
#include "CorpusRunner.h"
#include "MessageManager.h"
#include "OutPut.h"
#include "OutPut_HTML_DLG.h"
#include "qxActionOperations.h"
#include "qxFileUtils.h"
#include "ScriptTestApp.h"

namespace fs = std::filesystem;

namespace {

// Each test calls this first, because Qt cannot build a widget before a QApplication exists.
QApplication& OutPutDlgApp() { return ScriptTestApp(); }

// Stands in for the save dialog: a test sets Answer beforehand, and an empty Answer acts as a user
// who cancels.
class OutPutDlgChooser : public IqxSaveAsChooser {
public:
  std::string Answer;
  std::string Filter;
  std::optional<TqxSaveChoice> ChooseFileToSaveAs(const std::string&, const std::string& F,
                                                  const std::string&) override {
    // Kept before the cancel check, so the filter can be examined even when no name is given back.
    Filter = F;
    if (Answer.empty()) return std::nullopt;
    return TqxSaveChoice{Answer, 1};
  }
};

// Collects the first text parameter of each message received, which for the file creation message
// is the name of the new file.
class OutPutDlgListener : public IMessageListener {
public:
  std::vector<std::string> Names;
  bool ReceiveMessage(TadvMessage& Msg) override {
    Names.push_back(Msg.GetStringParam(0));
    return true;
  }
};

}  // namespace

TEST(OutPutHTML_DLG, ShowsTheFileAndSavesACopy) {
  OutPutDlgApp();
  const std::string Dir = GetTempDirWithSlash();
  const std::string Source = Dir + "dlg_test.htm", Copy = Dir + "dlg_copia.html";
  {
    // Binary mode keeps "\r\n" as written on any platform, which the byte comparison of the copy
    // relies on.
    std::ofstream Out(Source, std::ios::binary);
    Out << "<b>oi</b><BR>\r\n";
  }
  // Removes a copy left by an earlier run; otherwise the check that it exists would prove nothing.
  fs::remove(Copy);
  OutPutDlgChooser Chooser;
  // The chooser is shared by the whole program, so the old one is kept and put back at the end,
  // before the local one goes out of scope.
  IqxSaveAsChooser* OldChooser = SetSaveAsChooser(&Chooser);
  OutPutDlgListener Listener;
  GetMessageManager().Subscribe(FileCreateMessage(), Listener);

  // Created with new because the window deletes itself when closed; a local variable would be
  // destroyed twice.
  auto* W = new TOutPutHTML_DLG;
  W->ShowFile(Source);
  EXPECT_EQ(W->InfoPanel()->text().toStdString(), " " + Source);
  EXPECT_EQ(W->Browser()->toPlainText().toStdString(), "oi\n");  // <BR> breaks the line
  EXPECT_EQ(W->size(), QSize(544, 375));
  EXPECT_TRUE(W->windowTitle().isEmpty());
  EXPECT_EQ(W->Button(0)->toolTip(), QString());
  EXPECT_EQ(W->Button(1)->toolTip(), QStringLiteral(" Atualizar "));
  EXPECT_EQ(W->Button(6)->toolTip(), QStringLiteral(" Propriedades do Documento "));

  W->Button(0)->click();  // the chooser gives up: nothing happens
  EXPECT_TRUE(Listener.Names.empty());
  EXPECT_EQ(Chooser.Filter, "Arquivos HTML (*.HTML)|*.HTML|Arquivos HTM (*.HTM)|*.HTM|Arquivos Texto (*.TXT)|*.TXT");

  // With a name to give back, the same button now saves.
  Chooser.Answer = Copy;
  W->Button(0)->click();
  ASSERT_TRUE(fs::exists(Copy));
  std::ifstream In(Copy, std::ios::binary);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Text, "<b>oi</b><BR>\r\n");
  EXPECT_EQ(Listener.Names, std::vector<std::string>{Copy});
  // After saving, the window takes the copy as its current file, and the panel follows.
  EXPECT_EQ(W->FileName, Copy);
  EXPECT_EQ(W->InfoPanel()->text().toStdString(), " " + Copy);

  W->Button(3)->click();  // select all, then copy: no prompt, no crash
  W->Button(4)->click();
  W->Button(2)->click();
  W->close();  // frees itself
  // The deletion asked for by close is only queued, and no event loop is running here, so it is
  // carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The listener is a local object, so it has to be unsubscribed before the test returns.
  GetMessageManager().Unsubscribe(FileCreateMessage(), Listener);
  SetSaveAsChooser(OldChooser);
  fs::remove(Source);
  fs::remove(Copy);
}

TEST(OutPutHTML_DLG, InstalledViewerOpensAWindow) {
  OutPutDlgApp();
  InstallOutPutHTMLViewer();
  TOutPut D(okHTML);
  D.WriteLn("x", true);
  D.Show();
  TOutPutHTML_DLG* Found = nullptr;
  // Show returns no window, so it is found among the top-level widgets by its type and by the
  // document's file name, which tells it from other windows.
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (auto* W = qobject_cast<TOutPutHTML_DLG*>(Top); W && W->FileName == D.FileName) Found = W;
  ASSERT_NE(Found, nullptr);
  EXPECT_TRUE(Found->isVisible());
  Found->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // An empty viewer undoes the installation, so later tests do not open windows.
  SetOutPutViewer({});
}

// A table wider than the window keeps its headers and row names whole and scrolls sideways (the
// window broke "GLDen" inside its letters); printed, its words stay whole on a page shrunk to the
// paper.
TEST(OutPutHTML_DLG, NarrowWindowKeepsWordsWhole) {
  OutPutDlgApp();
  // The page and the PDF share a folder of their own, so a single removal at the end clears both.
  const fs::path Dir = fs::path(GetTempDirWithSlash()) / "dlg_largo";
  fs::create_directories(Dir);
  const std::string Source = (Dir / "tabela.htm").string();
  {
    std::ofstream Out(Source, std::ios::binary);
    // Twelve columns cannot fit in the 300 pixels set below. The paragraph after the table is also
    // wider than the window, but may break between its words.
    Out << "<table border=1><tr><th>GLDen</th><th>Alfa</th>";
    for (int k = 1; k <= 10; ++k) Out << "<th>GLNum_" << k << "</th>";
    Out << "</tr><tr><td>Quantis</td><td>0.05</td>";
    for (int k = 1; k <= 10; ++k) Out << "<td>-9.646667</td>";
    Out << "</tr></table><p>um texto que pode quebrar entre as suas palavras, mais largo que a janela</p>\r\n";
  }
  auto* W = new TOutPutHTML_DLG;
  W->resize(300, 375);
  W->show();
  W->ShowFile(Source);
  // Lets the pending show, resize and layout events run before anything is measured.
  QCoreApplication::processEvents();
  QTextBrowser& B = *W->Browser();
  const QTextDocument& Doc = *B.document();
  // Compared with an empty list rather than by size, so a failure prints what was found.
  EXPECT_EQ(BreaksInsideWords(Doc), std::vector<std::string>{});
  for (const char* Name : {"GLDen", "Alfa", "GLNum_10", "Quantis", "-9.646667"}) EXPECT_EQ(LinesOf(Doc, Name), 1) << Name;
  // A maximum above 0 means that the content is wider than the view and can be scrolled.
  EXPECT_GT(B.horizontalScrollBar()->maximum(), 0);
  // The page as it goes to the paper (a clone, 200 units wide).
  std::unique_ptr<QTextDocument> Paper(Doc.clone());
  // The result is the scale, and below 1 means shrunk. The work is done on the clone, so the
  // document on the screen keeps its own layout.
  EXPECT_LT(LayOutForPaper(*Paper, QSizeF(200, 400)), 1);
  EXPECT_EQ(BreaksInsideWords(*Paper), std::vector<std::string>{});
  const std::string Pdf = (Dir / "tabela.pdf").string();
  QPrinter Printer(QPrinter::HighResolution);
  // Printing to a PDF file needs no printer and leaves something to examine.
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString(Pdf));
  W->PrintTo(Printer);
  std::ifstream In(Pdf, std::ios::binary);
  // Filled with zero bytes first, so a missing or empty file fails the comparison with the "%PDF"
  // signature.
  std::string Head(4, '\0');
  In.read(Head.data(), 4);
  EXPECT_EQ(Head, "%PDF");
  W->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::error_code Ec;
  // The form with an error code does not throw, so a folder that cannot be removed does not fail
  // the test.
  fs::remove_all(Dir, Ec);
}
