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

class RunTimeDesktopUI : public IpsUIService {
public:
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) override {
    bool Ok = false;
    const QString Text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(Caption),
                                               QString::fromStdString(Prompt), QLineEdit::Normal,
                                               QString::fromStdString(Value), &Ok);
    if (Ok) Value = Text.toStdString();
    return Ok;
  }
  void ShowMessage(const std::string& Text) override {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             QString::fromStdString(Text));
  }
  bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) override {
    // Qt cannot confine the chooser to Root; it starts there.
    const QString Start = Root.empty() ? QDir::homePath() : QString::fromStdString(Root);
    const QString Dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                          QString::fromStdString(Caption), Start);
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
  // CR LF and lone CR end lines as LF does.
  QString Text = QString::fromStdString(BytesToUtf8(Bytes));
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  W->setPlainText(Text);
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
