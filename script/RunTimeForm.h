#pragma once
// The Qt side of the Windows script library: the desktop's dialogs for scripts, and the run-time
// window that keeps a stand-alone script's windows alive.
#include <QDialog>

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

// Installs the desktop's dialogs as the scripts' UI service, the run-time window as KeepRun's
// loop and the key state that IsKeyDown answers from.
void InstallScriptDesktopServices();
