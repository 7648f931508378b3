// The chart tests run inside one QApplication on the offscreen platform, with Qt's test paths, on
// a screen of the design size (the graph manager's charts float beside it on such a screen).
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "../fixtures/DesignScreen.h"

int main(int argc, char** argv) {
  TqxDesignScreen Screen;
  QStandardPaths::setTestModeEnabled(true);
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
