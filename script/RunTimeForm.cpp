#include "RunTimeForm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Lib_Windows.h"
#include "OutPut.h"
#include "psEditorComp.h"
#include "psKeyState.h"
#include "qxCodePage.h"
#include "qxNotifier.h"
#include "qxScriptWindows.h"
#include "qxTextPreview.h"

TRunTime::TRunTime(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral(" Pascal Script Run Time"));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
  setFixedSize(228, 66);
  Button1 = new QPushButton(QStringLiteral("&Terminate"), this);
  Button1->setGeometry(8, 18, 212, 30);
  connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

void RunTimeKeepRun() {
  auto* Form = new TRunTime;
  Form->setAttribute(Qt::WA_DeleteOnClose);
  QEventLoop Loop;
  QObject::connect(Form, &QObject::destroyed, &Loop, &QEventLoop::quit);
  Form->show();
  Loop.exec();
}

namespace {

// A script's text as a dialog shows it: a long one bounded (TextPreview), so that the dialog lays
// out a few thousand characters whatever the script holds.
QString RunTimeShown(const std::string& Text, bool OneLine = false) {
  return QString::fromStdString(OneLine ? TextPreview(Text, TextPreviewLabelChars)
                                        : TextPreview(Text, TextPreviewWholeChars, true));
}

class RunTimeDesktopUI : public IpsUIService {
public:
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) override {
    bool Ok = false;
    // A value too long for the field starts as its preview: given back unchanged, it stays whole.
    const QString Start = QString::fromStdString(TextPreview(Value, TextPreviewWholeChars));
    const QString Text = QInputDialog::getText(QApplication::activeWindow(), RunTimeShown(Caption, true),
                                               RunTimeShown(Prompt), QLineEdit::Normal, Start, &Ok);
    if (Ok && Text != Start) Value = Text.toStdString();
    return Ok;
  }
  void ShowMessage(const std::string& Text) override {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             RunTimeShown(Text));
  }
  bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) override {
    // Qt cannot confine the chooser to Root; it starts there.
    const QString Start = Root.empty() ? QDir::homePath() : QString::fromStdString(Root);
    const QString Dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                          RunTimeShown(Caption, true), Start);
    if (Dir.isEmpty()) return false;
    Directory = Dir.toStdString();
    return true;
  }
};

}  // namespace

IpsUIService& DesktopScriptUIService() {
  static RunTimeDesktopUI Service;
  return Service;
}

QPlainTextEdit* ShowScriptTextDocument(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (!In && !In.eof()) {
    GetNotifier().warning("Não foi possível abrir o documento " + FileName);
    return nullptr;
  }
  auto* W = new QPlainTextEdit;
  W->setAttribute(Qt::WA_DeleteOnClose);
  W->setReadOnly(true);
  W->setLineWrapMode(QPlainTextEdit::NoWrap);
  W->setFont(ScriptEditorFont(12));
  W->setWindowTitle(QString::fromStdString(std::filesystem::path(FileName).filename().string()));
  // CR LF and lone CR end lines as LF does. A line of more than TextPreviewWholeChars characters
  // shows as its preview: the window lays out each line whole, and one of millions of characters
  // would hold it for seconds. The file keeps its whole text.
  const std::string Text = BytesToUtf8(Bytes);
  std::string Shown;
  Shown.reserve(Text.size());
  for (std::size_t P = 0; P < Text.size();) {
    const std::size_t E = std::min(Text.size(), Text.find_first_of("\r\n", P));
    const std::string_view Line = std::string_view(Text).substr(P, E - P);
    if (Line.size() > TextPreviewWholeChars) Shown += TextPreview(Line, TextPreviewWholeChars);
    else Shown += Line;
    if (E == Text.size()) break;
    Shown += '\n';
    P = E + (Text.compare(E, 2, "\r\n") == 0 ? 2 : 1);
  }
  W->setPlainText(QString::fromStdString(Shown));
  W->resize(640, 420);
  // Freed with the application when still open then.
  TrackScriptWindow(W, 0);
  W->show();
  return W;
}

void InstallScriptDesktopServices() {
  SetScriptUIService(&DesktopScriptUIService());
  SetOutPutTextViewer([](const std::string& FileName) { ShowScriptTextDocument(FileName); });
  SetKeepRunLoop(&RunTimeKeepRun);
  InstallKeyStateHook();
}
