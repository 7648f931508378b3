// The simulation windows' tests run as the shell's do, one QApplication on the offscreen platform,
// on a screen of the design size (the dialogs that float results are tested as they open there).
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
