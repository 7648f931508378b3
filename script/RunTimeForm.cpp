#include "RunTimeForm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "Lib_Windows.h"
#include "psKeyState.h"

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

void InstallScriptDesktopServices() {
  SetScriptUIService(&DesktopScriptUIService());
  SetKeepRunLoop(&RunTimeKeepRun);
  InstallKeyStateHook();
}
