#pragma once
// The workbook behind the spreadsheet windows: sheets with captions, each a sparse set of cells
// holding a text or a number (a double kept exactly as read or typed) with its style, merges,
// column widths and row heights. Plain C++: the sheet widgets and the file readers and writers
// work on it. Rows and columns here are 0-based; the sheet interface's (Row, Col) from 1 is
// (Row - 1, Col - 1).
#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "qxExceptions.h"

// The largest sheet a workbook file can hold (1 048 576 rows by 16 384 columns).
inline constexpr int qxWorkbookMaxRows = 1048576;
inline constexpr int qxWorkbookMaxCols = 16384;

// Default font, column width and row height (pixels) of a new sheet.
inline constexpr const char* qxWorkbookDefaultFont = "Arial";
inline constexpr int qxWorkbookDefaultFontSize = 10;
inline constexpr int qxWorkbookDefaultColWidth = 75;
inline constexpr int qxWorkbookDefaultRowHeight = 18;

// The window colour (a system colour, not an RGB value): it maps to the palette's white.
inline constexpr std::uint32_t qxWorkbookWindowColor = 0xFF000005u;

enum class TqxHAlign : std::uint8_t { General, Left, Center, Right };
enum class TqxVAlign : std::uint8_t { Bottom, Center, Top };

// A text of a style (font name, number format), held once and shared by every style that copies
// it: a long format or font name used by many cells costs its bytes once. Reads as a const
// std::string; assigning a new text gives this style its own.
class TqxStyleText {
public:
  TqxStyleText() = default;  // empty
  TqxStyleText(std::string Text);
  TqxStyleText(const char* Text) : TqxStyleText(std::string(Text)) {}
  TqxStyleText(std::string_view Text) : TqxStyleText(std::string(Text)) {}
  // The default font's name, one text shared by every new style.
  static TqxStyleText DefaultFont();

  const std::string& str() const { return FText ? *FText : Empty(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  bool empty() const { return !FText || FText->empty(); }
  std::size_t size() const { return FText ? FText->size() : 0; }
  // Whether A and B hold the very same text object (shared, not merely equal).
  static bool Shared(const TqxStyleText& A, const TqxStyleText& B) { return A.FText == B.FText; }

  friend bool operator==(const TqxStyleText& A, const TqxStyleText& B) {
    return A.FText == B.FText || A.str() == B.str();
  }
  template <class T>
    requires(std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, TqxStyleText>)
  friend bool operator==(const TqxStyleText& A, const T& B) {
    return std::string_view(A.str()) == std::string_view(B);
  }
  friend std::strong_ordering operator<=>(const TqxStyleText& A, const TqxStyleText& B) {
    return A.FText == B.FText ? std::strong_ordering::equal : A.str().compare(B.str()) <=> 0;
  }
  friend std::ostream& operator<<(std::ostream& Out, const TqxStyleText& T);

private:
  static const std::string& Empty();
  std::shared_ptr<const std::string> FText;  // null: empty
};

// The text of a cell: one block of its bytes shared, counted, by every cell holding it, so that a
// text read once from a file (a shared string named by many cells) or copied with a sheet costs
// its bytes once. A cell holds a pointer (none for an empty text); the block holds the count, the
// length and the bytes with a closing NUL. Reads as a std::string_view; assigning a text gives
// the cell a block of its own.
class TqxCellText {
public:
  TqxCellText() = default;  // empty
  explicit TqxCellText(std::string_view Text);
  TqxCellText(const TqxCellText& Other) noexcept : FBlock(Other.FBlock) { Hold(); }
  TqxCellText(TqxCellText&& Other) noexcept : FBlock(Other.FBlock) { Other.FBlock = nullptr; }
  TqxCellText& operator=(const TqxCellText& Other) noexcept;
  TqxCellText& operator=(TqxCellText&& Other) noexcept;
  TqxCellText& operator=(std::string_view Text) { return *this = TqxCellText(Text); }
  ~TqxCellText() { Release(); }

  std::string_view view() const { return FBlock ? std::string_view(Chars(), FBlock->Size) : std::string_view(); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  const char* c_str() const { return FBlock ? Chars() : ""; }
  bool empty() const { return FBlock == nullptr; }
  std::size_t size() const { return FBlock ? FBlock->Size : 0; }
  void clear() { *this = TqxCellText(); }
  // Whether A and B hold the very same block (shared, not merely equal).
  static bool Shared(const TqxCellText& A, const TqxCellText& B) { return A.FBlock == B.FBlock; }
  // Bytes a block of a text of Size bytes takes, its header and closing NUL included.
  static std::size_t BlockBytes(std::size_t Size) { return sizeof(TBlock) + Size + 1; }

  friend bool operator==(const TqxCellText& A, const TqxCellText& B) {
    return A.FBlock == B.FBlock || A.view() == B.view();
  }
  template <class T>
    requires(std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, TqxCellText>)
  friend bool operator==(const TqxCellText& A, const T& B) {
    return A.view() == std::string_view(B);
  }
  friend std::ostream& operator<<(std::ostream& Out, const TqxCellText& T);

private:
  struct TBlock {
    std::atomic<std::size_t> Count;
    std::size_t Size;
  };
  const char* Chars() const { return reinterpret_cast<const char*>(FBlock + 1); }
  void Hold() const noexcept {
    if (FBlock) FBlock->Count.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept;
  TBlock* FBlock = nullptr;
};

struct TqxCellStyle {
  TqxStyleText NumberFormat;                 // empty: general (shortest round-trip text)
  TqxStyleText FontName = TqxStyleText::DefaultFont();
  int FontSize = qxWorkbookDefaultFontSize;  // points
  std::uint32_t Color = 0;                   // font colour 0xRRGGBB
  bool Bold = false;
  bool Italic = false;
  TqxHAlign HAlign = TqxHAlign::General;
  TqxVAlign VAlign = TqxVAlign::Bottom;
  bool WordWrap = false;
  bool operator==(const TqxCellStyle&) const = default;
  auto operator<=>(const TqxCellStyle&) const = default;
};

struct TqxCell {
  bool IsNumber = false;
  double Number = 0;  // when IsNumber
  TqxCellText Text;   // when not IsNumber (UTF-8)
  // The formula a file gave the cell (its text without the leading '='; empty: none), kept beside
  // the value it had when the file was written, which the cell holds: a save writes both back. No
  // formula is computed here; a value written into the cell replaces its formula.
  TqxCellText Formula;
  TqxCellStyle Style;
};

// A rectangle of cells, corners included (0-based).
struct TqxCellRange {
  int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
  bool operator==(const TqxCellRange&) const = default;
  bool Contains(int Row, int Col) const { return Row >= Row1 && Row <= Row2 && Col >= Col1 && Col <= Col2; }
};

// Columns First to Last (0-based, both included) of one width in pixels.
struct TqxColRun {
  int First = 0, Last = 0, Width = 0;
  bool operator==(const TqxColRun&) const = default;
};

// A cell address outside the sheet's limits.
class EqxWorkbookRange : public Exception {
public:
  explicit EqxWorkbookRange(std::string Msg = "Célula fora da planilha") : Exception(std::move(Msg)) {}
};

class TqxWorksheet {
public:
  explicit TqxWorksheet(std::string Caption = {}) : FCaption(std::move(Caption)) {}

  const std::string& Caption() const { return FCaption; }
  void SetCaptionUnchecked(std::string Caption) { FCaption = std::move(Caption); }  // the book checks

  // The cell at (Row, Col) or null when it was never written. Out of the limits: null.
  const TqxCell* Find(int Row, int Col) const;
  // The cell at (Row, Col), created empty (default style) when absent; EqxWorkbookRange outside.
  TqxCell& At(int Row, int Col);
  void SetText(int Row, int Col, std::string_view Text);
  void SetNumber(int Row, int Col, double Value, TqxStyleText NumberFormat = {});
  void Erase(int Row, int Col);  // the cell, content and style
  void Clear();                  // every cell and merge (widths and heights stay), and the formulas not kept

  // Formulas of this sheet that a save cannot write back: array formulas and data tables read
  // from an ".xlsx", and the formulas of an ".xls" (their cells keep their values), and the
  // formulas of cells that inserted or deleted rows or columns moved (their references would name
  // other cells; the formulas are dropped, the values stay). How many, and the first of them
  // (0-based), so that a save can say so before it writes.
  struct TFormulasNotKept {
    std::size_t Count = 0;
    int Row = 0, Col = 0;
    bool operator==(const TFormulasNotKept&) const = default;
  };
  const TFormulasNotKept& FormulasNotKept() const { return FNotKept; }
  // Count more formulas not kept, the first of them at (Row, Col).
  void FormulaNotKept(int Row, int Col, std::size_t Count = 1);
  // Drops the formulas for which Drop answers true (their cells keep their values), counted as not kept.
  void DropFormulasIf(const std::function<bool(std::string_view)>& Drop);
  bool Empty() const { return FCells.empty(); }
  std::size_t CellCount() const { return FCells.size(); }

  // Whole rows or columns inserted or deleted at Index: the cells past it shift down or right
  // (up or left); cells shifted past the sheet's end are dropped. Merges, widths and heights stay.
  // The sheet's formulas are dropped (their values stay) and counted as not kept.
  void InsertRow(int Row);
  void DeleteRow(int Row);
  void InsertCol(int Col);
  void DeleteCol(int Col);

  // One past the last row / column that holds a cell (0 for an empty sheet).
  int UsedRowCount() const;
  int UsedColCount() const;

  // Cells in row order, columns ascending within a row.
  const std::map<std::pair<int, int>, TqxCell>& Cells() const { return FCells; }

  // Merges (0-based corners); AddMerge refuses (EqxWorkbookRange) ranges outside the sheet,
  // inverted, or overlapping an earlier merge ("Células já mescladas"). AddMerges adds Ranges in
  // their order as AddMerge one by one would, all checked at once in O(n log n) for the n merges
  // old and new; a refusal adds none of them.
  const std::vector<TqxCellRange>& Merges() const { return Value(FMerges); }
  void AddMerge(const TqxCellRange& Range);
  void AddMerges(const std::vector<TqxCellRange>& Ranges);

  // Widths and heights in pixels; unset ones are the defaults. Widths are kept as runs of
  // columns, so a width given to many columns at once costs one run, not one entry a column.
  int ColWidth(int Col) const;
  void SetColWidth(int Col, int Width);
  // Columns First to Last take Width; EqxWorkbookRange outside the sheet or for Last < First.
  void SetColWidths(int First, int Last, int Width);
  int RowHeight(int Row) const;
  void SetRowHeight(int Row, int Height);
  // The widths set, in column order: runs that neither overlap nor touch with one width.
  const std::vector<TqxColRun>& ColWidthRuns() const { return Value(FColWidths); }
  const std::map<int, int>& RowHeights() const { return Value(FRowHeights); }

  // Gives this sheet the widths, heights and merges of Other, held once for both (and for a copy
  // of either) until one of them changes them: sheets a file makes from one part keep its
  // layout once, however many they are. The three are held apart, so that a sheet changing its
  // widths copies its widths alone; and a change made to a shared one leads the sheets making the
  // same change to it after it to the one it made, so that sheets changed alike share it still.
  void ShareLayout(const TqxWorksheet& Other) {
    FMerges = Other.FMerges;
    FColWidths = Other.FColWidths;
    FRowHeights = Other.FRowHeights;
  }

  // A change of a layout (the merge added, the columns' width, the row's height), as a shared one
  // remembers the last made to it.
  struct TLayoutChange {
    int Kind = 0;  // 0: none to remember
    int A = 0, B = 0, C = 0, D = 0;
    bool operator==(const TLayoutChange&) const = default;
  };
  template <class T> struct TLayoutPart;

private:
  template <class T> static const T& Value(const std::shared_ptr<TLayoutPart<T>>& Part);
  // Makes Change (Apply) to Part for this sheet alone: in place when no other sheet holds it, else
  // on a copy, or on the part the same change to it made for another sheet.
  template <class T, class F> static void Own(std::shared_ptr<TLayoutPart<T>>& Part, const TLayoutChange& Change, F&& Apply);

  void FormulasMoved();

  std::string FCaption;
  std::map<std::pair<int, int>, TqxCell> FCells;
  TFormulasNotKept FNotKept;
  // Null: nothing set.
  std::shared_ptr<TLayoutPart<std::vector<TqxCellRange>>> FMerges;
  std::shared_ptr<TLayoutPart<std::vector<TqxColRun>>> FColWidths;
  std::shared_ptr<TLayoutPart<std::map<int, int>>> FRowHeights;
};

// One of a sheet's widths, heights and merges: its value, how often it was changed in place, and
// the change last made to it while shared, with the part that change made (which stands for
// this part changed so while neither was changed in place since).
template <class T> struct TqxWorksheet::TLayoutPart {
  T Value;
  std::uint64_t Changes = 0;
  TLayoutChange NextChange;
  std::weak_ptr<TLayoutPart> Next;
  std::uint64_t NextFrom = 0;  // Changes when Next was made
};

template <class T> const T& TqxWorksheet::Value(const std::shared_ptr<TLayoutPart<T>>& Part) {
  static const T None;
  return Part ? Part->Value : None;
}

// What a worksheet holds for a cell, a row height, a width run and a merge, in bytes (a node of
// a map counted as its value and four words): the readers bound what a file may make a sheet
// hold by these (a cell's text counted apart, by TqxCellText::BlockBytes).
inline constexpr std::size_t qxWorksheetCellBytes =
    sizeof(std::pair<const std::pair<int, int>, TqxCell>) + 4 * sizeof(void*);
inline constexpr std::size_t qxWorksheetRowHeightBytes = sizeof(std::pair<const int, int>) + 4 * sizeof(void*);
inline constexpr std::size_t qxWorksheetColRunBytes = sizeof(TqxColRun);
inline constexpr std::size_t qxWorksheetMergeBytes = sizeof(TqxCellRange);

// A name that formulas may use for a cell, a range or a value, as workbook files define it: for
// the whole book (Sheet -1) or for one sheet (its index).
struct TqxDefinedName {
  std::string Name;
  std::string Formula;  // without the leading '='
  int Sheet = -1;
  bool operator==(const TqxDefinedName&) const = default;
};

class TqxWorkbook {
public:
  TqxWorkbook() = default;  // no sheets

  int SheetCount() const { return static_cast<int>(FSheets.size()); }
  TqxWorksheet& Sheet(int Index);  // EqxWorkbookRange outside 0..SheetCount-1
  const TqxWorksheet& Sheet(int Index) const;
  int ActiveSheet() const { return FActive; }
  void SetActiveSheet(int Index);  // EqxWorkbookRange outside

  // Sheet names compare without regard to ASCII case, as workbook files do.
  int FindSheet(std::string_view Caption) const;  // -1 when absent
  // Appends a sheet; false (nothing added) for an empty caption or one another sheet has.
  bool AddSheet(const std::string& Caption);
  // Renames sheet Index; false (unchanged) for an empty caption or one another sheet has. Formulas
  // and names that name a sheet by its caption would name no sheet once its caption changed: those
  // of the whole book are dropped and counted as not kept (the cells keep their values).
  bool SetSheetCaption(int Index, const std::string& Caption);
  // Appends a sheet whose caption the caller checked with the others (WorkbookCaptionClash).
  void AddCheckedSheet(std::string Caption) { FSheets.emplace_back(std::move(Caption)); }

  // The names the book's formulas may use, kept from the file it was read from and written back.
  std::vector<TqxDefinedName>& DefinedNames() { return FNames; }
  const std::vector<TqxDefinedName>& DefinedNames() const { return FNames; }
  // Names not written back by a save (a renamed sheet drops those that name a sheet): how many.
  std::size_t NamesNotKept() const { return FNamesNotKept; }

private:
  std::vector<TqxWorksheet> FSheets;
  std::vector<TqxDefinedName> FNames;
  std::size_t FNamesNotKept = 0;
  int FActive = 0;
};

// The first of Captions (in their order) that AddSheet would refuse after the ones before it:
// empty, or alike but for ASCII letter case to an earlier one; -1 when none. The captions are
// compared in O(n log n) pairs, not each against all before it.
int WorkbookCaptionClash(const std::vector<std::string_view>& Captions);

// The text a cell shows: a text as it stands; a number through its number format ("0",
// "0.000", "#,##0.00", "0.0%"), or, for the general format and formats not understood, the
// shortest text that reads back to the same double.
std::string CellDisplayText(const TqxCell& Cell);
// Whether a formula names a sheet (a reference such as "Dados!A1" or "'Folha 2'!B3"): it names
// no sheet once that sheet's caption changed or the cell went to another book.
bool WorkbookFormulaNamesSheet(std::string_view Formula);
// "A1" of a 0-based cell.
std::string WorkbookCellName(int Row, int Col);
// The general format of the sheets (FormatFloatGeneral): the shortest text that reads back to the
// same double, fixed from 1E-4 up to below 1E15 ("30", "0.001"), else "1E15", "1.5E-7".
std::string ShortestFloatText(double Value);
// The number format of a fixed text with Decimals decimals ("0", "0.000"); Decimals clamped to 0..30.
std::string FixedNumberFormat(int Decimals);

// The classic 56-colour workbook palette (first entry black), 0xRRGGBB.
const std::vector<std::uint32_t>& WorkbookPalette();
// Palette lookup of a font colour: the window colour gives white, a palette colour itself,
// any other colour the palette's first (black).
std::uint32_t WorkbookPaletteColor(std::uint32_t Color);

// Tab-separated text of Range, one line per row ended by LF (the clipboard's form); cells by
// their display text, absent cells empty.
std::string WorksheetRangeText(const TqxWorksheet& Sheet, const TqxCellRange& Range);
// Writes tab-separated Text (rows ended by LF or CR LF) into Sheet from (Row, Col): a field that
// reads as a number becomes a number, any other a text, an empty field erases its cell. Fields
// that fall outside the sheet are dropped. Returns the range written (empty text: one cell).
TqxCellRange PasteWorksheetText(TqxWorksheet& Sheet, int Row, int Col, std::string_view Text);
