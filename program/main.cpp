// Quantix: starts the application object, shows the main window maximized and runs the message
// loop; the application object is freed whatever happened inside the loop.
#include <QApplication>

#include "Principal.h"
#include "qxAnalysisActions.h"
#include "qxApplication.h"
#include "qxEditingActions.h"

int main(int argc, char* argv[]) {
  QApplication Qt(argc, argv);
  int Result = 0;
  {
    // Libraries above the shell register their actions and script libraries here as they join.
    TqxApplication App;
    App.Version = "1.0";
    RegisterAnalysisActions(App.Actions());
    RegisterEditingActions(App.Actions());
    App.MainWindow().showMaximized();
    Result = App.Run();
  }
  return Result;
}
