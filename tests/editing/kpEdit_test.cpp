#include "kpEdit.h"

#include <QTest>
#include <gtest/gtest.h>

#include "EditingTestSupport.h"

using namespace qxfix;

namespace {

TkpEdit& Box(TkpEdit& E, TDataType Type, bool Beep = false) {
  E.DataType = Type;
  E.BeepOnError = Beep;
  return E;
}

TEST(TkpEdit, FloatTurnsACommaIntoThePointAndTakesOneSeparator) {
  TBeepCounter Beeps;
  TkpEdit E;
  Box(E, dtFloat, true);
  QTest::keyClicks(&E, "1,5");
  EXPECT_EQ(E.GetAsString(), "1.5");
  QTest::keyClicks(&E, ",.");
  EXPECT_EQ(E.GetAsString(), "1.5");
  EXPECT_EQ(Beeps.Count, 2);
  QTest::keyClicks(&E, "e-2x");
  EXPECT_EQ(E.GetAsString(), "1.5e-2");
  EXPECT_EQ(Beeps.Count, 3);   // the x
  EXPECT_DOUBLE_EQ(E.GetAsFloat(), 0.015);
}

TEST(TkpEdit, IntegerRefusesLettersAndBeepsOnlyWhenAsked) {
  TBeepCounter Beeps;
  TkpEdit E;
  Box(E, dtInteger);
  QTest::keyClicks(&E, "-1a2");
  EXPECT_EQ(E.GetAsString(), "-12");
  EXPECT_EQ(Beeps.Count, 0);
  E.BeepOnError = true;
  QTest::keyClicks(&E, "b.");
  EXPECT_EQ(E.GetAsString(), "-12");
  EXPECT_EQ(Beeps.Count, 2);
  // With Ctrl held the key reaches the box: Ctrl+A selects the text.
  QTest::keyClick(&E, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(E.selectedText().toStdString(), "-12");
  EXPECT_EQ(Beeps.Count, 2);
  // Keys that type nothing edit as usual.
  QTest::keyClick(&E, Qt::Key_End);
  QTest::keyClick(&E, Qt::Key_Backspace);
  EXPECT_EQ(E.GetAsString(), "-1");
}

TEST(TkpEdit, StringTakesEveryKey) {
  TkpEdit E;
  Box(E, dtString, true);
  QTest::keyClicks(&E, "a,b.c;1");
  EXPECT_EQ(E.GetAsString(), "a,b.c;1");
}

TEST(TkpEdit, Getters) {
  struct Case {
    TDataType Type;
    const char* Text;
    int AsInteger;
    double AsFloat;
  };
  const Case Cases[] = {
      {dtFloat, "-2.7", -2, -2.7},     // truncated toward zero
      {dtFloat, "2.9", 2, 2.9},
      {dtInteger, "12a", 0, 0.0},     // not a number: 0
      {dtInteger, " 42 ", 42, 42.0},
      {dtInteger, "", 0, 0.0},
      {dtFloat, "", 0, 0.0},
      {dtFloat, "1e300", 2147483647, 1e300},   // beyond int: the largest int
      {dtString, "7", 7, 7.0},
  };
  for (const Case& C : Cases) {
    TkpEdit E;
    Box(E, C.Type);
    E.SetAsString(C.Text);
    EXPECT_EQ(E.GetAsInteger(), C.AsInteger) << C.Text;
    EXPECT_EQ(E.GetAsFloat(), C.AsFloat) << C.Text;
  }
}

TEST(TkpEdit, SetAsFloatAndSetAsInteger) {
  struct Case {
    TDataType Type;
    double Value;
    const char* Text;
  };
  const Case Cases[] = {
      {dtInteger, 2.9, "2"},
      {dtInteger, -2.9, "-2"},
      {dtFloat, 0.1 + 0.2, "0.3"},                    // R: sprintf("%.15g", 0.1 + 0.2)
      {dtFloat, 1.0 / 3.0, "0.333333333333333"},      // R: sprintf("%.15g", 1/3)
      {dtString, 2.5, "2.5"},
      {dtFloat, 1e-5, "1E-5"},
  };
  for (const Case& C : Cases) {
    TkpEdit E;
    Box(E, C.Type);
    E.SetAsFloat(C.Value);
    EXPECT_EQ(E.GetAsString(), C.Text);
  }
  TkpEdit E;
  E.SetAsInteger(-15);
  EXPECT_EQ(E.GetAsString(), "-15");
}

}  // namespace
