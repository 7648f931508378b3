#pragma once
// The Qt side of the Windows script library: the desktop's dialogs for scripts, and the run-time
// window that keeps a stand-alone script's windows alive.
#include <string>

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// " Pascal Script Run Time": one button, "&Terminate", that closes the window.
class TRunTime : public QDialog {
  Q_OBJECT
public:
  explicit TRunTime(QWidget* Parent = nullptr);
  QPushButton* Button1;
};

// Shows TRunTime and runs a nested event loop until it closes.
void RunTimeKeepRun();

// A read-only text window of the program, captioned with the file's name (no folder), showing the
// text file FileName (UTF-8, or Windows-1252 where it is not valid UTF-8); freed when closed. An
// unreadable file gives the warning "Não foi possível abrir o documento " + FileName and no window.
QPlainTextEdit* ShowScriptTextDocument(const std::string& FileName);

// Installs the desktop's dialogs as the scripts' UI service, the run-time window as KeepRun's
// loop, the text window as the viewer of text output documents and the key state that IsKeyDown
// answers from.
void InstallScriptDesktopServices();
