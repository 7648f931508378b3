// Quantix: starts the application object, shows the main window maximized and runs the message
// loop; the application object is freed whatever happened inside the loop.
#include <QApplication>

#include "Principal.h"
#include "qxAnalysisActions.h"
#include "qxApplication.h"
#include "qxChartActions.h"
#include "qxChartBuilder.h"
#include "qxQtChartBuilder.h"

int main(int argc, char* argv[]) {
  QApplication Qt(argc, argv);
  int Result = 0;
  {
    // Libraries above the shell register their actions and script libraries here as they join.
    TqxApplication App;
    App.Version = "1.0";
    // Charts drawn by plain code go to chart windows from here on.
    TqxQtChartBuilder Charts;
    TqxChartBuilderScope ChartScope(Charts);
    RegisterAnalysisActions(App.Actions());
    RegisterChartActions(App.Actions());
    App.MainWindow().showMaximized();
    Result = App.Run();
  }
  return Result;
}
