// IsKeyDown through the Qt key state, with synthetic key events offscreen.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>

#include "ScriptTestApp.h"
#include "SysUtilsEx.h"
#include "psKeyState.h"

TEST(KeyState, AnswersFromPressesAndReleases) {
  ScriptTestApp();
  const TqxKeyDownHook Old = SetKeyDownHook({});
  EXPECT_FALSE(IsKeyDown(0x41));  // no hook: never down
  SetKeyDownHook(Old);  // the Qt hook again when an earlier test installed it
  InstallKeyStateHook();
  QLineEdit W;
  // 0x41 is the virtual key of A, 0x70 of F1.
  QKeyEvent PressA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(&W, &PressA);
  EXPECT_TRUE(IsKeyDown(0x41));
  EXPECT_FALSE(IsKeyDown(0x70));
  QKeyEvent PressF1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &PressF1);
  EXPECT_TRUE(IsKeyDown(0x70));
  QKeyEvent ReleaseA(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(&W, &ReleaseA);
  EXPECT_FALSE(IsKeyDown(0x41));
  // Focus loss forgets every key.
  QFocusEvent Out(QEvent::FocusOut);
  QCoreApplication::sendEvent(&W, &Out);
  EXPECT_FALSE(IsKeyDown(0x70));
  // Modifiers come from the keyboard's state: none pressed offscreen.
  EXPECT_FALSE(IsKeyDown(0x10));
  EXPECT_EQ(QtKeyOfVirtualKey(0x5A), static_cast<int>(Qt::Key_Z));
  EXPECT_EQ(QtKeyOfVirtualKey(0x07), 0);
}
