// The HTML output window (offscreen): the panel shows the file, the buttons' hints, and saving a
// copy announces "FILE_CREATE" with the new name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>

#include "CorpusRunner.h"
#include "MessageManager.h"
#include "OutPut.h"
#include "OutPut_HTML_DLG.h"
#include "qxActionOperations.h"
#include "qxFileUtils.h"
#include "ScriptTestApp.h"

namespace fs = std::filesystem;

namespace {

QApplication& OutPutDlgApp() { return ScriptTestApp(); }

class OutPutDlgChooser : public IqxSaveAsChooser {
public:
  std::string Answer;
  std::string Filter;
  std::optional<TqxSaveChoice> ChooseFileToSaveAs(const std::string&, const std::string& F,
                                                  const std::string&) override {
    Filter = F;
    if (Answer.empty()) return std::nullopt;
    return TqxSaveChoice{Answer, 1};
  }
};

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
    std::ofstream Out(Source, std::ios::binary);
    Out << "<b>oi</b><BR>\r\n";
  }
  fs::remove(Copy);
  OutPutDlgChooser Chooser;
  IqxSaveAsChooser* OldChooser = SetSaveAsChooser(&Chooser);
  OutPutDlgListener Listener;
  GetMessageManager().Subscribe(FileCreateMessage(), Listener);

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

  Chooser.Answer = Copy;
  W->Button(0)->click();
  ASSERT_TRUE(fs::exists(Copy));
  std::ifstream In(Copy, std::ios::binary);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Text, "<b>oi</b><BR>\r\n");
  EXPECT_EQ(Listener.Names, std::vector<std::string>{Copy});
  EXPECT_EQ(W->FileName, Copy);
  EXPECT_EQ(W->InfoPanel()->text().toStdString(), " " + Copy);

  W->Button(3)->click();  // select all, then copy: no prompt, no crash
  W->Button(4)->click();
  W->Button(2)->click();
  W->close();  // frees itself
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (auto* W = qobject_cast<TOutPutHTML_DLG*>(Top); W && W->FileName == D.FileName) Found = W;
  ASSERT_NE(Found, nullptr);
  EXPECT_TRUE(Found->isVisible());
  Found->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetOutPutViewer({});
}
