/*
 * Implements the script text editor on top of QPlainTextEdit: colouring, bookmarks in a gutter,
 * template completion and printing. An edit reaches ContentsChanged first, which may refresh
 * FLineStates through RescanComments; the highlighter then reads the state at the start of a line
 * through LineState and turns the slots of that line into formats. Key presses start or stop
 * FTemplateTimer, and its timeout and Ctrl+J lead to ShowTemplateList, whose chosen key goes to
 * InsertTemplate. The gutter widget keeps no state of its own and hands its painting back to the
 * editor.
 */
#include "psEditorComp.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>

namespace {

// The white background is provisional: the editor's constructor replaces it with the palette's
// base colour. Underline and StrikeOut keep their default of false.
TSymbolColor EditorSlotColor(QColor Fore, bool Bold = false, bool Italic = false) {
  TSymbolColor C;
  C.ForeColor = Fore;
  C.BackColor = QColor(Qt::white);
  C.Bold = Bold;
  C.Italic = Italic;
  return C;
}

// A child of the editor, so Qt deletes it with its parent. It forwards painting because
// firstVisibleBlock and the block geometry functions are protected members of QPlainTextEdit,
// which PaintGutter can call and this class can't.
class TScriptGutter : public QWidget {
public:
  explicit TScriptGutter(TScriptPascalEditor* E) : QWidget(E), FEditor(E) {}
  QSize sizeHint() const override { return {TScriptPascalEditor::GutterWidth, 0}; }
protected:
  void paintEvent(QPaintEvent* Event) override { FEditor->PaintGutter(Event); }
private:
  TScriptPascalEditor* FEditor;
};

// A template item: its description at the left, its key in bold at the right.
class TScriptTemplateDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem O = Option;
    initStyleOption(&O, Index);
    // With the text cleared, the style draws just the background and selection; both strings are
    // then drawn by hand, as the style would place a single one.
    O.text.clear();
    O.widget->style()->drawControl(QStyle::CE_ItemViewItem, &O, P, O.widget);
    const QRect R = Option.rect.adjusted(3, 2, -6, 0);
    P->save();
    P->setPen(Option.state & QStyle::State_Selected ? Option.palette.highlightedText().color()
                                                    : Option.palette.text().color());
    // The description sits under the role in which ShowTemplateList stored it; the two roles must
    // stay the same.
    P->drawText(R, Qt::AlignLeft | Qt::AlignTop, Index.data(Qt::UserRole + 1).toString());
    QFont B = Option.font;
    B.setBold(true);
    P->setFont(B);
    P->drawText(R, Qt::AlignRight | Qt::AlignTop, Index.data(Qt::DisplayRole).toString());
    P->restore();
  }
  // The inherited hint measures the key alone, so 160 pixels are added for the description, with
  // 260 as the minimum: a hint of 80 gives 260, one of 120 gives 280.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize S = QStyledItemDelegate::sizeHint(Option, Index);
    S.setHeight(18);
    S.setWidth(std::max(S.width() + 160, 260));
    return S;
  }
};

// Splits at each "==" and returns at least one field, even for an empty string.
// "be==block==begin/nend" gives "be", "block" and "begin/nend". Callers must check for three
// fields before they read the text in F[2].
std::vector<std::string> EditorTemplateFields(const std::string& T) {
  std::vector<std::string> F;
  std::size_t P = 0;
  for (;;) {
    const std::size_t E = T.find("==", P);
    if (E == std::string::npos) {
      F.push_back(T.substr(P));
      return F;
    }
    F.push_back(T.substr(P, E - P));
    P = E + 2;
  }
}

}  // namespace

// Works on UTF-16 units, the units in which QTextCursor counts, so Caret can be added to a
// document position. "begin/n  |/nend" becomes three lines with Caret 8: five letters, one break
// and two spaces.
TExpandedTemplate ExpandTemplate(const std::string& Text) {
  TExpandedTemplate R;
  int Caret = -1;
  const QString Q = QString::fromStdString(Text);
  QString Out;
  for (qsizetype I = 0; I < Q.size(); ++I) {
    if (Q[I] == QLatin1Char('/') && I + 1 < Q.size() && Q[I + 1] == QLatin1Char('n')) {
      Out += QLatin1Char('\n');
      ++I;
    } else if (Q[I] == QLatin1Char('|') && Caret < 0) {
      // The offset is taken in the output, since an earlier "/n" has shrunk to one character
      // there. Once Caret is set, a further "|" is copied as ordinary text.
      Caret = static_cast<int>(Out.size());
    } else {
      Out += Q[I];
    }
  }
  R.Text = Out.toStdString();
  R.Caret = Caret < 0 ? static_cast<int>(Out.size()) : Caret;
  return R;
}

// Sets no block state of its own, so Qt doesn't carry a changed comment on to the following lines;
// RescanComments repaints them through Recolor instead.
class TScriptPascalHighlighter : public QSyntaxHighlighter {
public:
  TScriptPascalHighlighter(TScriptPascalEditor* Editor)
      : QSyntaxHighlighter(Editor->document()), FEditor(Editor) {}
protected:
  void highlightBlock(const QString& Text) override {
    const int Line = currentBlock().blockNumber();
    const std::u16string S = Text.toStdU16String();
    const std::vector<TEditorSlot> Slots =
        ::GetLineAttrs(S, FEditor->LineState(Line), FEditor->OnReservedWord);
    int Start = 0;
    const int N = static_cast<int>(Slots.size());
    // Joins neighbours with the same slot into one format: slots 4 4 4 1 lead to setFormat(0, 3)
    // and setFormat(3, 1). A slot's index is used as the character position in the line.
    while (Start < N) {
      int End = Start + 1;
      while (End < N && Slots[static_cast<std::size_t>(End)] == Slots[static_cast<std::size_t>(Start)]) ++End;
      const TSymbolColor& C = FEditor->Colors[Slots[static_cast<std::size_t>(Start)]];
      QTextCharFormat F;
      F.setForeground(C.ForeColor);
      F.setBackground(C.BackColor);
      F.setFontWeight(C.Bold ? QFont::Bold : QFont::Normal);
      F.setFontItalic(C.Italic);
      F.setFontUnderline(C.Underline);
      F.setFontStrikeOut(C.StrikeOut);
      setFormat(Start, End - Start, F);
      Start = End;
    }
  }
private:
  TScriptPascalEditor* FEditor;
};

QFont ScriptEditorFont(int PixelSize) {
  // The family is looked up first because QFont silently substitutes another font for a missing
  // one, and the substitute need not have a fixed pitch.
  QFont F = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                ? QFont(QStringLiteral("Courier New"))
                : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  F.setPixelSize(PixelSize);
  return F;
}

TScriptPascalEditor::TScriptPascalEditor(QWidget* Parent) : QPlainTextEdit(Parent) {
  const QColor Text = palette().color(QPalette::Text);
  Colors[esComment] = EditorSlotColor(QColor(128, 128, 0), false, true);
  Colors[esNumber] = EditorSlotColor(QColor(0, 0, 128));
  Colors[esStrings] = EditorSlotColor(QColor(128, 0, 128));
  Colors[esSymbol] = EditorSlotColor(QColor(0, 0, 255));
  Colors[esReserved] = EditorSlotColor(Text, true);
  Colors[esIdentifer] = EditorSlotColor(Text);
  Colors[esPreproc] = EditorSlotColor(QColor(0, 128, 0));
  Colors[esFunctionCall] = EditorSlotColor(Text);
  Colors[esDeclaration] = EditorSlotColor(Text);
  Colors[esStatement] = EditorSlotColor(Text, true);
  Colors[esPlainText] = EditorSlotColor(Text);
  for (TSymbolColor& C : Colors.Slots) C.BackColor = palette().color(QPalette::Base);
  setFont(ScriptEditorFont(12));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Keeps a strip free at the left of the viewport; resizeEvent lays the gutter over exactly this
  // width.
  setViewportMargins(GutterWidth, 0, 0, 0);
  FGutter = new TScriptGutter(this);
  FTemplateTimer = new QTimer(this);
  FTemplateTimer->setSingleShot(true);
  FTemplateTimer->setInterval(TemplateDelayMs);
  // The word is read again on timeout because the caret may have moved since the last key. Unlike
  // Ctrl+J, the pause opens no list when there is no word.
  connect(FTemplateTimer, &QTimer::timeout, this, [this] {
    if (!WordBeforeCaret().isEmpty()) ShowTemplateList();
  });
  FLineStates.assign(EditorMaxTrackedLine + 1, 0);
  // States first, then the highlighter sees them when it recolours the changed lines.
  connect(document(), &QTextDocument::contentsChange, this, &TScriptPascalEditor::ContentsChanged);
  FHighlighter = new TScriptPascalHighlighter(this);
  // Dy is nonzero when the text scrolled vertically: the gutter's pixels move along. Otherwise the
  // strip beside the changed rectangle is repainted.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& R, int Dy) {
    if (Dy) FGutter->scroll(0, Dy);
    else FGutter->update(0, R.y(), FGutter->width(), R.height());
  });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    const QTextCursor C = textCursor();
    emit CaretMoved(C.blockNumber(), C.positionInBlock());
  });
}

// Takes the first template whose key matches exactly, case included, and skips entries with fewer
// than three fields. Ctrl+J and a choice in the completer's list both end here.
bool TScriptPascalEditor::InsertTemplate(const std::string& Key) {
  for (const std::string& T : Templates) {
    const std::vector<std::string> F = EditorTemplateFields(T);
    if (F.size() < 3 || F[0] != Key) continue;
    const TExpandedTemplate E = ExpandTemplate(F[2]);
    QTextCursor C = textCursor();
    C.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    const int Start = C.selectionStart();
    C.insertText(QString::fromStdString(E.Text));
    // A line break counts as one position in the document, as it does in the expanded text, so the
    // offset holds for templates of several lines. Setting the position also drops the selection.
    C.setPosition(Start + E.Caret);
    setTextCursor(C);
    return true;
  }
  return false;
}

// Trimming turns a selection of blanks into an empty string, which the callers take as "no word".
QString TScriptPascalEditor::WordBeforeCaret() const {
  QTextCursor C = textCursor();
  C.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
  return C.selectedText().trimmed();
}

// Stops the timer so that a pending pause can't open the list after the template went in. The
// result is true for an insertion alone; opening the list still gives false.
bool TScriptPascalEditor::CompleteTemplate() {
  FTemplateTimer->stop();
  const QString Word = WordBeforeCaret();
  if (!Word.isEmpty() && InsertTemplate(Word.toStdString())) return true;
  ShowTemplateList();
  return false;
}

bool TScriptPascalEditor::ShowTemplateList() {
  const QString Word = WordBeforeCaret();
  if (!FCompleter) {
    FCompleter = new QCompleter(this);
    FCompleter->setWidget(this);
    FCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    FCompleter->popup()->setItemDelegate(new TScriptTemplateDelegate(FCompleter->popup()));
    connect(FCompleter, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& Key) { InsertTemplate(Key.toStdString()); });
  }
  // The model is rebuilt on every call, so changes to Templates show up the next time the list
  // opens.
  auto* Model = new QStandardItemModel(FCompleter);
  for (const std::string& T : Templates) {
    const std::vector<std::string> F = EditorTemplateFields(T);
    if (F.size() < 3) continue;
    auto* Item = new QStandardItem(QString::fromStdString(F[0]));
    Item->setData(QString::fromStdString(F[1]), Qt::UserRole + 1);
    Model->appendRow(Item);
  }
  // Owned by the completer, which frees the model it replaces.
  FCompleter->setModel(Model);
  // An empty prefix matches every key, which is why Ctrl+J without a word lists all usable
  // templates.
  FCompleter->setCompletionPrefix(Word);
  if (FCompleter->completionCount() == 0) {
    FCompleter->popup()->hide();
    return false;
  }
  // The caret's rectangle is far too narrow for a list, and the completer takes the popup's width
  // from the rectangle it is given.
  QRect R = cursorRect();
  R.setWidth(280);
  FCompleter->complete(R);
  return true;
}

void TScriptPascalEditor::SetLongTokens(bool Value) {
  FLongTokens = Value;
  RescanComments();
}

// Reads the whole document. Comparing the new states with the old ones saves a full recolouring
// for edits that leave the comments as they were.
void TScriptPascalEditor::RescanComments() {
  std::vector<std::u16string> L;
  L.reserve(static_cast<std::size_t>(document()->blockCount()));
  for (QTextBlock B = document()->begin(); B.isValid(); B = B.next()) L.push_back(B.text().toStdU16String());
  std::vector<std::uint8_t> S = ::RescanComments(L, FLongTokens);
  if (S != FLineStates) {
    FLineStates = std::move(S);
    Recolor();
  }
}

void TScriptPascalEditor::Recolor() { FHighlighter->rehighlight(); }

std::vector<TEditorSlot> TScriptPascalEditor::GetLineAttrs(int Line) const {
  const QTextBlock B = document()->findBlockByNumber(Line);
  return ::GetLineAttrs(B.text().toStdU16String(), LineState(Line), OnReservedWord);
}

void TScriptPascalEditor::ContentsChanged(int Position, int Removed, int Added) {
  if (!FLongTokens) return;
  // What was removed is gone from the document, so any removal rescans; an insertion only when
  // it may move a comment's bounds. The full rescan repaints only when a state changed.
  QTextCursor C(document());
  C.setPosition(Position);
  // characterCount includes the final block separator, so the last valid position is one less. For
  // the text "ab" the count is 3, and an end of 3 is cut to 2.
  C.setPosition(std::min(Position + Added, document()->characterCount() - 1), QTextCursor::KeepAnchor);
  if (Removed > 0 || TouchesCommentBounds(C.selectedText().toStdU16String())) RescanComments();
}

std::vector<std::string> TScriptPascalEditor::Lines() const {
  std::vector<std::string> L;
  for (QTextBlock B = document()->begin(); B.isValid(); B = B.next()) L.push_back(B.text().toStdString());
  // An empty document has no lines; a final line break leaves no extra empty line.
  if (L.size() == 1 && L[0].empty()) L.clear();
  return L;
}

void TScriptPascalEditor::SetLines(const std::vector<std::string>& Lines) {
  QString T;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    if (I) T += QLatin1Char('\n');
    T += QString::fromStdString(Lines[I]);
  }
  setPlainText(T);
  // setPlainText already triggers ContentsChanged, but that returns early while FLongTokens is
  // false; this call brings the states up to date in both cases.
  RescanComments();
}

void TScriptPascalEditor::SetBookmark(int N, int Line) {
  if (N < 0 || N > 9) return;
  FBookmarks[static_cast<std::size_t>(N)] = Line;
  FGutter->update();
}

// An unset bookmark or a bad digit gives -1. A line beyond the end is ignored here, whereas
// MoveCaret would clamp it to the last line.
void TScriptPascalEditor::GotoBookmark(int N) {
  const int Line = Bookmark(N);
  if (Line >= 0 && Line < document()->blockCount()) MoveCaret(Line, 0);
}

void TScriptPascalEditor::MoveCaret(int Line, int Column) {
  const QTextBlock B = document()->findBlockByNumber(std::max(0, std::min(Line, document()->blockCount() - 1)));
  QTextCursor C(B);
  // A block's length counts its separator, so length - 1 is the place after the last character:
  // "abc" has length 4, and column 10 becomes 3.
  C.setPosition(B.position() + std::max(0, std::min(Column, B.length() - 1)));
  setTextCursor(C);
  ensureCursorVisible();
}

void TScriptPascalEditor::keyPressEvent(QKeyEvent* Event) {
  // Masks out the keypad modifier, among others, so that the comparisons with M below also hold
  // for digits typed on the keypad.
  const Qt::KeyboardModifiers M = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  // Tab inserts spaces: the language's scanner refuses tab characters.
  if (Event->key() == Qt::Key_Tab && M == Qt::NoModifier) {
    const int Col = textCursor().positionInBlock();
    // Fills up to the next multiple of 3: column 4 gets two spaces and column 3 gets three, and
    // both end at 6.
    insertPlainText(QString(3 - Col % 3, QLatin1Char(' ')));
    return;
  }
  if (Event->key() == Qt::Key_J && M == Qt::ControlModifier) {
    CompleteTemplate();
    return;
  }
  // Typing restarts the pause that opens the template list; any other key cancels it.
  const QString Typed = Event->text();
  // Backspace and similar keys carry a control character, not a printable one, so they cancel the
  // pause as shortcuts do.
  if (!Typed.isEmpty() && Typed.at(0).isPrint() && !(M & (Qt::ControlModifier | Qt::AltModifier)))
    FTemplateTimer->start();
  else
    FTemplateTimer->stop();
  // While the template list is open its keys are its own.
  if (FCompleter && FCompleter->popup()->isVisible()) {
    switch (Event->key()) {
      case Qt::Key_Enter:
      case Qt::Key_Return:
      case Qt::Key_Escape:
      case Qt::Key_Tab:
        // An ignored event goes back to the completer, which takes Return as the choice and Escape
        // as closing the list.
        Event->ignore();
        return;
      default:
        break;
    }
  }
  // Ctrl+Shift+digit sets a bookmark, Ctrl+digit goes to it. With Shift the key is the
  // digit's key code on most layouts; the native scan of the digit row covers the rest.
  const int Key = Event->key();
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9 && (M == Qt::ControlModifier || M == (Qt::ControlModifier | Qt::ShiftModifier))) {
    const int N = Key - Qt::Key_0;
    if (M & Qt::ShiftModifier) SetBookmark(N, textCursor().blockNumber());
    else GotoBookmark(N);
    return;
  }
  QPlainTextEdit::keyPressEvent(Event);
}

void TScriptPascalEditor::focusOutEvent(QFocusEvent* Event) {
  // The list opens where the user types, not after the focus went elsewhere.
  if (!FCompleter || !FCompleter->popup()->isVisible()) FTemplateTimer->stop();
  QPlainTextEdit::focusOutEvent(Event);
}

void TScriptPascalEditor::resizeEvent(QResizeEvent* Event) {
  QPlainTextEdit::resizeEvent(Event);
  const QRect R = contentsRect();
  // No layout manages the gutter, so its geometry has to follow the editor's on every resize.
  FGutter->setGeometry(R.left(), R.top(), GutterWidth, R.height());
}

// Repaints the whole strip, whatever the event's region. It walks the blocks from the first
// visible one in viewport coordinates and stops below the gutter's bottom edge.
void TScriptPascalEditor::PaintGutter(QPaintEvent*) {
  QPainter P(FGutter);
  P.fillRect(FGutter->rect(), palette().color(QPalette::Window));
  QTextBlock B = firstVisibleBlock();
  int Top = static_cast<int>(blockBoundingGeometry(B).translated(contentOffset()).top());
  QFont F = font();
  F.setPixelSize(10);
  F.setBold(true);
  P.setFont(F);
  while (B.isValid() && Top <= FGutter->height()) {
    const int H = static_cast<int>(blockBoundingRect(B).height());
    // When several bookmarks share a line, the highest digit is painted last and stays visible.
    for (int N = 0; N < 10; ++N)
      if (FBookmarks[static_cast<std::size_t>(N)] == B.blockNumber()) {
        const QRect Box(GutterWidth - 2 - 13, Top + (H - 13) / 2 + 1, 13, 13);
        P.fillRect(Box, QColor(0, 128, 0));
        P.setPen(Qt::white);
        P.drawText(Box, Qt::AlignCenter, QString::number(N));
      }
    B = B.next();
    Top += H;
  }
}

void PrintScriptLines(const TScriptPascalEditor& Editor, QPrinter& Printer) {
  QPainter P;
  if (!P.begin(&Printer)) return;
  QFont F = ScriptEditorFont(12);
  // A point size replaces the pixel size, so the text keeps its physical height at the printer's
  // resolution.
  F.setPointSize(9);
  P.setFont(F);
  const int LineH = P.fontMetrics().lineSpacing();
  const QRect Page = P.viewport();
  int Y = LineH;
  for (const std::string& L : Editor.Lines()) {
    // Y is the baseline of the next line. With a page height of 1000 and a line height of 30, the
    // last baseline is 990; the next, 1020, goes to a new page. Long lines are not wrapped.
    if (Y > Page.height()) {
      Printer.newPage();
      Y = LineH;
    }
    P.drawText(0, Y, QString::fromStdString(L));
    Y += LineH;
  }
  P.end();
}
