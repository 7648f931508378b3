#pragma once
// The script text editor: a plain-text editor with a line gutter, bookmarks 0-9, spaces for Tab
// and colouring of the script language (psEditorColors computes the slots; a syntax
// highlighter applies them per line).
#include <array>
#include <cstdint>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>

#include "psEditorColors.h"

class QCompleter;
class QPrinter;
class QTimer;
class TScriptPascalHighlighter;

// A template's text as inserted: "/n" breaks the line, "|" marks where the caret goes (its
// offset in the result; the end when there is none).
struct TExpandedTemplate {
  std::string Text;
  int Caret = 0;  // in characters
};
TExpandedTemplate ExpandTemplate(const std::string& Text);

struct TSymbolColor {
  QColor ForeColor;
  QColor BackColor;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

// The eleven slots in the order of TEditorSlot.
struct TColors {
  std::array<TSymbolColor, 11> Slots;
  TSymbolColor& operator[](TEditorSlot S) { return Slots[S]; }
  const TSymbolColor& operator[](TEditorSlot S) const { return Slots[S]; }
};

// "Courier New" when installed, else the system's fixed font.
QFont ScriptEditorFont(int PixelSize);

class TScriptPascalEditor : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TScriptPascalEditor(QWidget* Parent = nullptr);

  TColors Colors;  // call Recolor after changing
  bool LongTokens() const { return FLongTokens; }
  void SetLongTokens(bool Value);
  // Decides alone which tokens are reserved, when set.
  TReservedWordHook OnReservedWord;

  // Recomputes the comment state at the start of every line and repaints.
  void RescanComments();
  void Recolor();
  std::uint8_t LineState(int Line) const { return LineStartState(FLineStates, Line, FLongTokens); }
  std::vector<TEditorSlot> GetLineAttrs(int Line) const;

  // The lines of the text, and replacing them (undo history kept apart).
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Lines);

  // Bookmarks 0..9: the line (from 0) or -1.
  int Bookmark(int N) const { return N >= 0 && N < 10 ? FBookmarks[static_cast<std::size_t>(N)] : -1; }
  void SetBookmark(int N, int Line);
  void GotoBookmark(int N);
  void MoveCaret(int Line, int Column);

  // Templates "key==description==text"; Ctrl+J completes the word before the caret: an exact key
  // is inserted at once, otherwise a list of the keys it starts offers the choice. A pause of
  // TemplateDelayMs after typing (the timer restarts on every key) opens that list when the word
  // begins some key.
  std::vector<std::string> Templates;
  static constexpr int TemplateDelayMs = 800;
  bool CompleteTemplate();
  // Opens the list of the keys the word before the caret begins; false when none does.
  bool ShowTemplateList();
  QTimer* TemplateTimer() const { return FTemplateTimer; }
  // Replaces the word before the caret by the template of Key; false when there is none.
  bool InsertTemplate(const std::string& Key);
  QCompleter* TemplateCompleter() const { return FCompleter; }

  static constexpr int GutterWidth = 20;
  void PaintGutter(QPaintEvent* Event);

signals:
  void CaretMoved(int Line, int Column);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void ContentsChanged(int Position, int Removed, int Added);
  bool FLongTokens = true;
  std::vector<std::uint8_t> FLineStates;
  std::array<int, 10> FBookmarks{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  TScriptPascalHighlighter* FHighlighter;
  QWidget* FGutter;
  QCompleter* FCompleter = nullptr;
  QTimer* FTemplateTimer;
  QString WordBeforeCaret() const;
};

// Prints every line of the editor, one printed line each, in the fixed font at 9 points; an
// editor without text gives an empty job.
void PrintScriptLines(const TScriptPascalEditor& Editor, QPrinter& Printer);
