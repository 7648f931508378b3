#pragma once
// A one-line edit box that accepts only the characters of its data type (integer, number or free
// text) and reads and writes its text as a number. Only single typed keys are filtered: pasted
// text is not, and the getters read a text that is not a number as 0. The decimal separator is
// always ".": a typed comma becomes one.
//
// A read-only edit shows a result: it shows its text from the first character whatever its width
// (a number cut at its end still reads right as far as it goes; cut at its start it reads as
// another number), and while the text does not fit, the whole text is its tool tip.
#include <optional>
#include <string>

#include <QLineEdit>

class QFontMetrics;

enum TDataType { dtInteger, dtFloat, dtString };

// The longest text FormatFloat(Value, Precision, Digits) writes, every digit the widest of the
// font: negative with a negative three-digit exponent ("E-308"), or negative fixed with the most
// zeros after the point, whichever is wider in Metrics.
QString WidestFloatText(const QFontMetrics& Metrics, int Precision, int Digits);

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
  // Shows a stored number: at the right, in the sheets' general format (FormatFloatGeneral) or,
  // where the edit is too narrow for that, the shortest form of the number that fits
  // (FitFloatText), refitted as the edit's width changes, the whole text then its tool tip.
  // Any other text written afterwards ends it.
  void ShowNumber(double Value);

  // Sizes the edit to show whole every text FormatFloat(Value, Precision, Digits) writes
  // (WidestFloatText): the width it asks of its layout, at least, and no more than its share of
  // the room left over (the policy Preferred).
  void FitToFloatText(int Precision, int Digits = 0);
  // The same for every integer of Digits digits with its sign.
  void FitToIntegerText(int Digits);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The room the edit has for its text: a text wider than this is cut.
  int TextRoom() const;

  // The key filter: the key as it is to be typed, or 0 when it is refused (with the beep when
  // BeepOnError). Ctrl held lets every key through.
  char32_t FilterTypedKey(char32_t Key, bool CtrlHeld) const;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;

private:
  // A read-only edit: the cursor to the first character, the tool tip as the text fits or not.
  void ShowFromStart();
  // ShowNumber's text for the present width.
  void RefitNumber();
  void UpdateValueTip();
  // The width asked for the widest text of FitToFloatText or FitToIntegerText; 0 when not asked.
  int FittedWidth() const;

  int FFitPrecision = 0, FFitDigits = 0;
  bool FFitInteger = false;
  // The tool tip the edit had before it showed its cut text there.
  QString FHint;
  bool FValueTip = false;
  // The number ShowNumber shows, while it does.
  std::optional<double> FNumber;
  bool FRefitting = false;
};
