#pragma once
// The one QApplication of the script tests, made offscreen on first use.
#include <QApplication>

inline QApplication& ScriptTestApp() {
  static int Argc = 1;
  static char Name[] = "test_script";
  static char* Argv[] = {Name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication App(Argc, Argv);
  return App;
}
