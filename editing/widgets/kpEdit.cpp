#include "kpEdit.h"

#include <climits>
#include <cmath>

#include <QKeyEvent>

#include "SysUtilsEx.h"
#include "qxNumText.h"

namespace {

constexpr std::string_view Digits = "0123456789";
// Backspace, Tab, Enter, Escape.
constexpr std::string_view ControlKeys = "\b\t\r\x1b";
constexpr char DecimalSeparator = '.';

// Value truncated toward zero, kept inside the int range.
int TruncToInt(double Value) {
  const double T = std::trunc(Value);
  if (!(T > static_cast<double>(INT_MIN))) return INT_MIN;
  if (!(T < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int>(T);
}

}  // namespace

TkpEdit::TkpEdit(QWidget* Parent) : QLineEdit(Parent) {}

std::string TkpEdit::GetAsString() const { return text().toStdString(); }

void TkpEdit::SetAsString(const std::string& Value) { setText(QString::fromStdString(Value)); }

double TkpEdit::GetAsFloat() const { return StrToFloatDefault(GetAsString(), 0.0); }

int TkpEdit::GetAsInteger() const {
  if (DataType == dtFloat) return TruncToInt(GetAsFloat());
  const std::string Text = GetAsString();
  return CopyToIntDef(Text, 1, Utf8Length(Text), 0, true);
}

void TkpEdit::SetAsFloat(double Value) {
  if (DataType == dtInteger) {
    const double T = std::trunc(Value);
    // Integers beyond 15 digits are written in the general format too.
    SetAsString(std::fabs(T) < 1e15 ? IntegerToStr(static_cast<long long>(T)) : FormatFloat(T, 15, 0));
  } else {
    SetAsString(FormatFloat(Value, 15, 0));
  }
}

void TkpEdit::SetAsInteger(int Value) { SetAsString(IntegerToStr(Value)); }

char32_t TkpEdit::FilterTypedKey(char32_t Key, bool CtrlHeld) const {
  if (CtrlHeld) return Key;
  switch (DataType) {
    case dtInteger:
      return FilterKey(Key, {Digits, ControlKeys, "-"}, BeepOnError);
    case dtFloat:
      if (Key == U',' || Key == U'.') {
        Key = DecimalSeparator;
        if (text().contains(QChar(DecimalSeparator))) return FilterKey(Key, {}, BeepOnError);
      }
      return FilterKey(Key, {Digits, ControlKeys, ",", std::string_view(&DecimalSeparator, 1), "-", "Ee"},
                       BeepOnError);
    case dtString:
      break;
  }
  return Key;
}

void TkpEdit::keyPressEvent(QKeyEvent* Event) {
  const QString Text = Event->text();
  // Keys that type no character (arrows, Delete, Home...) are editing, not typing.
  if (Text.isEmpty()) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  const char32_t Key = Text.toUcs4().value(0);
  const char32_t Typed = FilterTypedKey(Key, Event->modifiers().testFlag(Qt::ControlModifier));
  if (Typed == 0) {
    Event->accept();
    return;
  }
  if (Typed == Key) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  QKeyEvent Replaced(Event->type(), Qt::Key_Period, Event->modifiers(), QString(QChar(static_cast<char16_t>(Typed))));
  QLineEdit::keyPressEvent(&Replaced);
}
