#pragma once
// The Windows script library: message and input boxes, a folder chooser, folder tests, colour
// names, raising an error, keeping a stand-alone script alive, and the script class over the
// output document TOutPut. The dialogs go through one UI service the Qt layer installs at
// start-up; tests install scripted answers.
#include <string>

#include "psBase.h"

// The dialogs a script may open. Answers: true when confirmed (Value/Directory then hold the
// text or folder chosen), false when cancelled.
class IpsUIService {
public:
  virtual ~IpsUIService() = default;
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) = 0;
  virtual void ShowMessage(const std::string& Text) = 0;
  virtual bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) = 0;
};

// The installed service; without one every dialog answers as cancelled and messages are lost.
IpsUIService* GetScriptUIService();
// Installs one (not owned; nullptr: none); returns the previous one.
IpsUIService* SetScriptUIService(IpsUIService* Service);

// The service of the desktop: QInputDialog, QMessageBox, QFileDialog.
IpsUIService& DesktopScriptUIService();

// True only in a stand-alone script runner: KeepRun then keeps the script's windows alive until
// the run-time window closes. Quantix itself is no such runner.
bool IsStandAloneRunner();
void SetStandAloneRunner(bool Value);

// The colour of a name (case ignored), red in the low byte; black for an unknown name.
int ScriptColorOf(const std::string& Name);

// The loop KeepRun runs in a stand-alone runner (the run-time window); installed by the Qt layer.
void SetKeepRunLoop(void (*Loop)());

// Registers the functions and procedures above and the script class TOutPut.
void RegisterWindowsLibrary(TLib& Lib);
