#include "kpEdit.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "qxNumText.h"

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

// Whether an edit of E's size and font shows Text whole, as Qt paints it: a text that fits is
// drawn in the same place wherever the cursor stands; one that does not scrolls to the cursor.
bool PaintedWhole(const TkpEdit& E, const QString& Text) {
  QLineEdit L;
  L.setFont(E.font());
  L.setReadOnly(true);
  L.resize(E.size());
  L.setText(Text);
  L.setCursorPosition(0);
  const QImage AtStart = L.grab().toImage();
  L.setCursorPosition(static_cast<int>(Text.size()));
  return L.grab().toImage() == AtStart;
}

// 20! in a field narrower than it: shown from its first digit, whole in the tool tip; the field's
// own hint comes back when its text fits again.
TEST(TkpEdit, ReadOnlyShowsALongTextFromItsStartAndWholeInItsTip) {
  const QString Long = QStringLiteral("2.43290200817664E18");   // 20! to 15 digits (python3: math.factorial(20))
  QWidget Window;
  auto* Before = new QLineEdit(&Window);
  auto* E = new TkpEdit(&Window);
  E->setToolTip("Resultado");
  E->setReadOnly(true);
  E->setGeometry(0, 30, 60, E->sizeHint().height());
  Window.resize(400, 80);
  Window.show();
  ASSERT_FALSE(PaintedWhole(*E, Long));
  E->setText(Long);
  EXPECT_EQ(E->cursorPosition(), 0);
  EXPECT_EQ(E->toolTip().toStdString(), Long.toStdString());
  // The same text again moves QLineEdit's cursor to the end without a change of text.
  E->setText(Long);
  EXPECT_EQ(E->cursorPosition(), 0);
  E->resize(400, E->height());
  EXPECT_EQ(E->toolTip().toStdString(), "Resultado");
  E->resize(60, E->height());
  EXPECT_EQ(E->toolTip().toStdString(), Long.toStdString());
  E->setText("7");
  EXPECT_EQ(E->toolTip().toStdString(), "Resultado");
  // Reached by the keyboard: the whole text selected, the cursor at its start.
  E->setText(Long);
  Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  Before->setFocus();
  QTest::keyClick(Before, Qt::Key_Tab);
  ASSERT_TRUE(E->hasFocus());
  EXPECT_EQ(E->selectedText().toStdString(), Long.toStdString());
  EXPECT_EQ(E->cursorPosition(), 0);
  // Made read-only after its text was written.
  TkpEdit Later;
  Later.resize(60, Later.sizeHint().height());
  Later.setText(Long);
  EXPECT_EQ(Later.cursorPosition(), Long.size());   // an input: the cursor where typing goes on
  EXPECT_EQ(Later.toolTip().toStdString(), "");
  Later.setReadOnly(true);
  EXPECT_EQ(Later.cursorPosition(), 0);
  EXPECT_EQ(Later.toolTip().toStdString(), Long.toStdString());
}

// TextRoom is the room Qt's painting gives the text: texts one digit apart either side of it.
TEST(TkpEdit, TextRoomIsWhereQtStartsToScroll) {
  TkpEdit E;
  E.setReadOnly(true);
  E.resize(90, E.sizeHint().height());
  const QFontMetrics Metrics = E.fontMetrics();
  QString Text;
  while (Metrics.horizontalAdvance(Text + QLatin1Char('8')) <= E.TextRoom()) Text += QLatin1Char('8');
  EXPECT_TRUE(PaintedWhole(E, Text)) << Text.toStdString();
  EXPECT_FALSE(PaintedWhole(E, Text + QLatin1Char('8'))) << Text.toStdString();
}

// Sized for a format, an edit shows its longest texts whole: negative, every significant digit,
// an exponent of three digits (or as many as asked), or a fixed fraction with its zeros.
TEST(TkpEdit, FittedToAFormatShowsItsLongestTextsWhole) {
  struct Case {
    int Precision, Digits;
  };
  for (const Case C : {Case{4, 0}, Case{5, 0}, Case{8, 0}, Case{15, 0}, Case{15, 9}, Case{10, 7}}) {
    TkpEdit E;
    E.setReadOnly(true);
    E.FitToFloatText(C.Precision, C.Digits);
    for (const QSize Size : {E.sizeHint(), E.minimumSizeHint()}) {
      E.resize(Size);
      for (double V : {-8.8888888888888888e-308, -9.8765432109876543e-300, -8.8888888888888888e-4, 8.8888888888888888e307}) {
        const QString T = QString::fromStdString(FormatFloat(V, C.Precision, C.Digits));
        EXPECT_TRUE(PaintedWhole(E, T)) << T.toStdString() << " in " << Size.width();
      }
    }
  }
  TkpEdit Count;
  Count.setReadOnly(true);
  Count.FitToIntegerText(10);
  Count.resize(Count.sizeHint());
  EXPECT_TRUE(PaintedWhole(Count, "-2147483648"));
  EXPECT_TRUE(PaintedWhole(Count, "8888888888"));
}

}  // namespace
