// Quantix: starts the application object, shows the main window maximized, opens the files named
// on the command line as "Abrir" would, and runs the message loop; the application object is freed
// whatever happened inside the loop.
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QStringList>

#include "Principal.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxApplication.h"
#include "qxWindowConventions.h"
#include "qxEditingActions.h"
#include "qxProbToolsActions.h"
#include "qxSimulationActions.h"
#include "qxChartActions.h"
#include "qxChartBuilder.h"
#include "qxQtChartBuilder.h"
#include "Lib_BuiltIn.h"
#include "OutPut_HTML_DLG.h"
#include "psPlugins.h"
#include "qxScriptRunner.h"
#include "RunTimeForm.h"

int main(int argc, char* argv[]) {
  PreparePortugueseLocale();
  QApplication Qt(argc, argv);
  // The standard dialogs speak Portuguese like the rest of the program.
  InstallQtTranslations();
  // Titles without leading blanks, modal windows without a minimize button.
  InstallWindowConventions();
  int Result = 0;
  // HTML output documents of scripts show in the program's own browser window.
  InstallOutPutHTMLViewer();
  // Scripts' dialogs are the desktop's.
  InstallScriptDesktopServices();
  // The built-in script libraries in their order; script plug-ins load last.
  for (const TLibRegistration& Library : BuiltInScriptLibraries()) RegisterScriptLibrary(Library);
  RegisterScriptLibrary(LoadScriptPluginsFromConfig);
  {
    // Libraries above the shell register their actions and script libraries here as they join.
    TqxApplication App;
    App.Version = "1.0";
    // Charts drawn by plain code go to chart windows from here on.
    TqxQtChartBuilder Charts;
    TqxChartBuilderScope ChartScope(Charts);
    RegisterAnalysisActions(App.Actions());
    RegisterEditingActions(App.Actions());
    RegisterChartActions(App.Actions());
    RegisterProbToolsActions(App.Actions());
    RegisterScriptActions(App.Actions());
    RegisterSimulationActions(App.Actions());
    App.MainWindow().showMaximized();
    std::vector<std::string> Files;
    const QStringList Args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < Args.size(); ++i) {
      std::error_code Ec;
      const std::filesystem::path Path = std::filesystem::absolute(Args[i].toStdString(), Ec);
      Files.push_back(Ec ? Args[i].toStdString() : Path.string());
    }
    App.Actions().OpenFileList(Files);
    Result = App.Run();
  }
  return Result;
}
