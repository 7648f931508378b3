#include "kpEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include "SysUtilsEx.h"
#include "qxNumText.h"

namespace {

constexpr std::string_view Digits = "0123456789";
// Backspace, Tab, Enter, Escape.
constexpr std::string_view ControlKeys = "\b\t\r\x1b";
constexpr char DecimalSeparator = '.';

// The room QLineEdit leaves on each side of its text inside the contents rectangle.
constexpr int LineEditTextMargin = 2;

// The digit that is widest in Metrics.
QChar WidestDigit(const QFontMetrics& Metrics) {
  QChar Wide = QLatin1Char('0');
  for (char D = '1'; D <= '9'; ++D)
    if (Metrics.horizontalAdvance(QLatin1Char(D)) > Metrics.horizontalAdvance(Wide)) Wide = QLatin1Char(D);
  return Wide;
}

// Value truncated toward zero, kept inside the int range.
int TruncToInt(double Value) {
  const double T = std::trunc(Value);
  if (!(T > static_cast<double>(INT_MIN))) return INT_MIN;
  if (!(T < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int>(T);
}

}  // namespace

QString WidestFloatText(const QFontMetrics& Metrics, int Precision, int Digits) {
  const QChar Wide = WidestDigit(Metrics);
  QString Widest;
  for (double V : {-1.1111111111111111e-300, -1.1111111111111111e-4}) {
    QString T = QString::fromStdString(FormatFloat(V, Precision, Digits));
    for (QChar& C : T)
      if (C.isDigit()) C = Wide;
    if (Metrics.horizontalAdvance(T) > Metrics.horizontalAdvance(Widest)) Widest = T;
  }
  return Widest;
}

TkpEdit::TkpEdit(QWidget* Parent) : QLineEdit(Parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (FNumber && !FRefitting) {
      FNumber.reset();
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (isReadOnly()) ShowFromStart();
  });
  // Writing the text it already has moves the cursor to the end without a change of text; the
  // user's own moves (with the focus) stay where they are.
  connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int Now) {
    if (Now != 0 && isReadOnly() && !hasFocus()) setCursorPosition(0);
  });
}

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

void TkpEdit::ShowNumber(double Value) {
  FNumber = Value;
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  RefitNumber();
}

void TkpEdit::RefitNumber() {
  if (!FNumber) return;
  const QFontMetrics Metrics = fontMetrics();
  const int Room = TextRoom();
  const std::string Text = FitFloatText(*FNumber, [&](std::string_view T) {
    return Metrics.horizontalAdvance(QString::fromUtf8(T.data(), qsizetype(T.size()))) <= Room;
  });
  FRefitting = true;
  setText(QString::fromStdString(Text));
  FRefitting = false;
  UpdateValueTip();
}

void TkpEdit::FitToFloatText(int Precision, int Digits) {
  FFitPrecision = Precision;
  FFitDigits = Digits;
  FFitInteger = false;
  setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
  updateGeometry();
}

void TkpEdit::FitToIntegerText(int Digits) {
  FFitPrecision = Digits;
  FFitInteger = true;
  setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
  updateGeometry();
}

int TkpEdit::FittedWidth() const {
  if (FFitPrecision <= 0) return 0;
  const QFontMetrics Metrics = fontMetrics();
  const QString Widest = FFitInteger ? QLatin1Char('-') + QString(FFitPrecision, WidestDigit(Metrics))
                                     : WidestFloatText(Metrics, FFitPrecision, FFitDigits);
  // As QLineEdit sizes itself: the text, its margins, then the frame the style draws around them;
  // and one pixel more, which the edit keeps free beside a text that fits.
  const QMargins M = textMargins();
  const QSize Contents(Metrics.horizontalAdvance(Widest) + 1 + 2 * LineEditTextMargin + M.left() + M.right(),
                       QLineEdit::sizeHint().height());
  QStyleOptionFrame Option;
  initStyleOption(&Option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &Option, Contents, this).width();
}

QSize TkpEdit::sizeHint() const {
  QSize S = QLineEdit::sizeHint();
  if (const int W = FittedWidth()) S.setWidth(W);
  return S;
}

QSize TkpEdit::minimumSizeHint() const {
  QSize S = QLineEdit::minimumSizeHint();
  if (const int W = FittedWidth()) S.setWidth(std::max(S.width(), W));
  return S;
}

int TkpEdit::TextRoom() const {
  QStyleOptionFrame Option;
  initStyleOption(&Option);
  const QRect R = style()->subElementRect(QStyle::SE_LineEditContents, &Option, this).marginsRemoved(textMargins());
  // The edit scrolls a text as wide as its room less one pixel.
  return R.width() - 2 * LineEditTextMargin - 1;
}

void TkpEdit::ShowFromStart() {
  setCursorPosition(0);
  UpdateValueTip();
}

void TkpEdit::UpdateValueTip() {
  // A number shown in a shorter form than its whole one counts as cut.
  const QString Whole = FNumber ? QString::fromStdString(FormatFloatGeneral(*FNumber)) : text();
  const bool Cut = (isReadOnly() || FNumber) && (Whole != text() || fontMetrics().horizontalAdvance(text()) > TextRoom());
  if (Cut) {
    if (!FValueTip) FHint = toolTip();
    FValueTip = true;
    setToolTip(Whole);
  } else if (FValueTip) {
    FValueTip = false;
    setToolTip(FHint);
  }
}

void TkpEdit::changeEvent(QEvent* Event) {
  QLineEdit::changeEvent(Event);
  switch (Event->type()) {
    case QEvent::ReadOnlyChange:
      if (isReadOnly()) ShowFromStart();
      else UpdateValueTip();
      break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
      updateGeometry();
      RefitNumber();
      UpdateValueTip();
      break;
    default: break;
  }
}

void TkpEdit::resizeEvent(QResizeEvent* Event) {
  QLineEdit::resizeEvent(Event);
  RefitNumber();
  UpdateValueTip();
}

void TkpEdit::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  // Reached by the keyboard, the edit selects its whole text with the cursor at the end, which
  // would show a long result's end: the same selection with the cursor at the start.
  const int N = static_cast<int>(text().size());
  if (isReadOnly() && N > 0 && selectionStart() == 0 && selectedText().size() == N) setSelection(N, -N);
}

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
