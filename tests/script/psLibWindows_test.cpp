// The Windows script library beyond the corpus: errors raised by scripts, where output documents
// are saved, and the run-time window of a stand-alone runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "CorpusRunner.h"
#include "Lib_Windows.h"
#include "RunTimeForm.h"
#include "ScriptTestApp.h"
#include "qxFileUtils.h"
#include "qxNotifier.h"

namespace fs = std::filesystem;

namespace {

void LibWindowsApp() { ScriptTestApp(); }

std::string LibWindowsRead(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

std::set<fs::path> LibWindowsTempDocs() {
  std::set<fs::path> R;
  for (const auto& E : fs::directory_iterator(GetTempDirWithSlash()))
    if (E.path().filename().string().rfind("OutPut_", 0) == 0) R.insert(E.path());
  return R;
}

}  // namespace

// The run-time error of a script carries the script's own text first, then the position.
TEST(LibWindows, ScriptErrorsStopTheRun) {
  struct Case {
    std::vector<std::string> Source;
    std::string Start;
  } Cases[] = {
      // The message given, completed with a full stop as every run-time error is.
      {{"BEGIN", "  CreateException('falhou')", "END."}, "RUNERR falhou.\\rErro ocorrido na linha"},
      // A width below 0 is outside the document's 16-bit range.
      {{"VAR O: OBJECT;", "BEGIN", "  O := CreateObject(TOutPut);", "  O.WriteCenter('x', -1)", "END."},
       "RUNERR Valor fora dos limites.\\rErro ocorrido na linha"},
  };
  for (const Case& C : Cases) {
    const std::string T = ScriptCorpus::RunSource(C.Source, false);
    EXPECT_NE(T.find("\n" + C.Start), std::string::npos) << T;
  }
}

// Save without a name writes the document's own new file OutPut_<n>.TXT; after Show the
// document's file is the fixed OutPut_Script.txt, which a later Save replaces.
TEST(LibWindows, SaveGoesToTheDocumentsFile) {
  const std::set<fs::path> Before = LibWindowsTempDocs();
  ScriptCorpus::RunSource({"VAR O: OBJECT;", "BEGIN", "  O := CreateObject(TOutPut);", "  O.WriteLN('qx-marca-1');",
                           "  O.Save", "END."},
                          false);
  int Found = 0;
  for (const fs::path& P : LibWindowsTempDocs()) {
    if (Before.count(P)) continue;
    const std::string N = P.filename().string();
    if (N.size() > 11 && N.substr(N.size() - 4) == ".TXT" && LibWindowsRead(P) == "qx-marca-1\r\n") ++Found;
  }
  EXPECT_EQ(Found, 1);

  ScriptCorpus::RunSource({"VAR O: OBJECT;", "BEGIN", "  O := CreateObject(TOutPut);", "  O.WriteLN('primeira');",
                           "  O.Show;", "  O.WriteLN('depois');", "  O.Save", "END."},
                          false);
  EXPECT_EQ(LibWindowsRead(fs::path(GetTempDirWithSlash()) / "OutPut_Script.txt"), "depois\r\n");
}

TEST(LibWindows, RunTimeWindowKeepsTheRunUntilClosed) {
  LibWindowsApp();
  {
    TRunTime F;
    EXPECT_EQ(F.windowTitle(), QStringLiteral(" Pascal Script Run Time"));
    EXPECT_EQ(F.size(), QSize(228, 66));
    EXPECT_EQ(F.Button1->text(), QStringLiteral("&Terminate"));
    EXPECT_EQ(F.Button1->width(), 212);
  }
  // As a stand-alone runner KeepRun waits in the run-time window; Terminate ends the wait.
  InstallScriptDesktopServices();
  SetStandAloneRunner(true);
  bool Clicked = false;
  QTimer::singleShot(0, [&Clicked] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* F = qobject_cast<TRunTime*>(W)) {
        F->Button1->click();
        Clicked = true;
      }
  });
  const std::string T = ScriptCorpus::RunSource({"VAR after: INTEGER;", "BEGIN", "  KeepRun;", "  after := 1", "END."},
                                                false);
  SetStandAloneRunner(false);
  SetScriptUIService(nullptr);
  EXPECT_TRUE(Clicked);
  EXPECT_NE(T.find("VAR AFTER: Integer = 1"), std::string::npos) << T;
}

namespace {

// The text window of a shown document: read-only, captioned with the file's name, the file's
// text (Windows-1252 read as such); an unreadable file warns and opens nothing.
TEST(LibWindows, TextDocumentShowsInAReadOnlyWindow) {
  LibWindowsApp();
  const fs::path Dir = fs::temp_directory_path() / "qx_libwindows_text";
  fs::create_directories(Dir);
  const fs::path File = Dir / "OutPut_Script.txt";
  std::ofstream(File, std::ios::binary) << "m\xE9" "dia\r\nlinha 2\r\n";  // "média" in Windows-1252
  QPlainTextEdit* W = ShowScriptTextDocument(File.string());
  ASSERT_NE(W, nullptr);
  EXPECT_TRUE(W->isReadOnly());
  EXPECT_EQ(W->windowTitle().toStdString(), "OutPut_Script.txt");
  EXPECT_EQ(W->toPlainText().toStdString(), "média\nlinha 2\n");
  delete W;

  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope(Notes);
  const std::string Missing = (Dir / "nao_existe.txt").string();
  EXPECT_EQ(ShowScriptTextDocument(Missing), nullptr);
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0], (TqxNotice{TqxNoticeKind::Warning, "Não foi possível abrir o documento " + Missing}));
  fs::remove_all(Dir);
}

// A script's long texts reach its dialogs and the document window bounded: ShowMessage of a
// million characters shows its first 5000 and the count, a short message with its line breaks;
// InputQuery's prompt is bounded and a long value starts as its preview, given back whole when
// the user leaves it as it is and replaced when the user types; a document line of a million
// characters shows as its preview, the lines around it whole. Expected texts by hand.
TEST(LibWindows, LongTextsReachTheDialogsBounded) {
  LibWindowsApp();
  const std::string Million(1000000, 'x');
  const QString Preview = QString::fromStdString(std::string(5000, 'x') + "… (1000000 caracteres)");
  std::vector<QString> Seen;
  QString Typed;
  QTimer Poll;
  Poll.setInterval(20);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    QWidget* Modal = QApplication::activeModalWidget();
    if (auto* Box = qobject_cast<QMessageBox*>(Modal)) {
      Seen.push_back(Box->text());
      Box->accept();
    } else if (auto* In = qobject_cast<QInputDialog*>(Modal)) {
      Seen.push_back(In->labelText());
      Seen.push_back(In->textValue());
      if (!Typed.isEmpty()) In->setTextValue(Typed);
      In->accept();
    }
  });
  Poll.start();
  IpsUIService& UI = DesktopScriptUIService();
  UI.ShowMessage(Million);
  UI.ShowMessage("linha 1\r\nlinha 2");
  std::string Value = Million;
  EXPECT_TRUE(UI.InputQuery("Título", Million, Value));
  EXPECT_EQ(Value, Million);   // left as it was: still whole
  Typed = QStringLiteral("novo");
  EXPECT_TRUE(UI.InputQuery("Título", "Valor:", Value));
  EXPECT_EQ(Value, "novo");
  Poll.stop();
  ASSERT_EQ(Seen.size(), 6u);
  EXPECT_EQ(Seen[0], Preview);
  EXPECT_EQ(Seen[1], QStringLiteral("linha 1\nlinha 2"));
  EXPECT_EQ(Seen[2], Preview);
  EXPECT_EQ(Seen[3], Preview);
  EXPECT_EQ(Seen[4], QStringLiteral("Valor:"));
  EXPECT_EQ(Seen[5], Preview);

  const fs::path Dir = fs::temp_directory_path() / "qx_libwindows_long";
  fs::create_directories(Dir);
  const fs::path File = Dir / "OutPut_Script.txt";
  std::ofstream(File, std::ios::binary) << "antes\r\n" << std::string(1000000, 'y') << "\r\ndepois\r\n";
  QPlainTextEdit* W = ShowScriptTextDocument(File.string());
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->toPlainText().toStdString(), "antes\n" + std::string(5000, 'y') + "… (1000000 caracteres)\ndepois\n");
  EXPECT_EQ(LibWindowsRead(File).size(), 1000017u);   // the file keeps the whole line
  delete W;
  fs::remove_all(Dir);
}

}  // namespace
