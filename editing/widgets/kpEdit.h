#pragma once
// A one-line edit box that accepts only the characters of its data type (integer, number or free
// text) and reads and writes its text as a number. Only single typed keys are filtered: pasted
// text is not, and the getters read a text that is not a number as 0. The decimal separator is
// always ".": a typed comma becomes one.
#include <string>

#include <QLineEdit>

enum TDataType { dtInteger, dtFloat, dtString };

class TkpEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TkpEdit(QWidget* Parent = nullptr);

  TDataType DataType = dtInteger;
  // A refused key sounds the beep (the foundation's beep hook, QApplication::beep in the program).
  bool BeepOnError = false;

  std::string GetAsString() const;
  void SetAsString(const std::string& Value);
  // The text as a number ("." separator); 0 when it is not one.
  double GetAsFloat() const;
  // dtFloat: GetAsFloat truncated toward zero (clamped to the int range); otherwise the text as
  // a decimal integer, 0 when it is not one.
  int GetAsInteger() const;
  // dtFloat, dtString: the general text with 15 significant digits; dtInteger: the value
  // truncated toward zero.
  void SetAsFloat(double Value);
  void SetAsInteger(int Value);

  // The key filter: the key as it is to be typed, or 0 when it is refused (with the beep when
  // BeepOnError). Ctrl held lets every key through.
  char32_t FilterTypedKey(char32_t Key, bool CtrlHeld) const;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};
