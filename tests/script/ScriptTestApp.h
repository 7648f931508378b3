#pragma once
// The one QApplication of the script tests (made by the test program's main).
#include <QApplication>

inline QApplication& ScriptTestApp() { return *static_cast<QApplication*>(QCoreApplication::instance()); }
