#pragma once
// The rules of the system's grid controls without any window: counts, fixed counts, column
// widths and row heights, options, the current cell, the selection anchor, editor mode, the
// steps of moving the current cell, the keyboard moves, and shifting and deleting rows and
// columns. The grid widgets keep one of these and paint from it; tests drive it headless.
// Cells are (column, row), 0-based. Grid errors raise EInvalidGridOperation.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "qxSparseList.h"

enum TGridOption : std::uint8_t {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking
};

// A set of grid options: bit n stands for the option of value n.
struct TGridOptions {
  std::uint16_t Bits = 0;
  TGridOptions() = default;
  TGridOptions(std::initializer_list<TGridOption> L) { for (TGridOption O : L) Bits |= Bit(O); }
  bool Has(TGridOption O) const { return (Bits & Bit(O)) != 0; }
  TGridOptions With(TGridOption O) const { TGridOptions R = *this; R.Bits |= Bit(O); return R; }
  TGridOptions Without(TGridOption O) const { TGridOptions R = *this; R.Bits &= std::uint16_t(~Bit(O)); return R; }
  bool operator==(const TGridOptions&) const = default;
  static std::uint16_t Bit(TGridOption O) { return std::uint16_t(1u << O); }
};

struct TGridCoord {
  int X = 0;  // column
  int Y = 0;  // row
  bool operator==(const TGridCoord&) const = default;
};
// Inclusive range of cells.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(int ACol, int ARow) const { return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom; }
  bool operator==(const TGridRect&) const = default;
};

// Draw state of a cell.
enum TGridDrawStateItem : std::uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = std::uint8_t;

// Whether a cell of State is painted in the selection colours (FocusColor, FocusTextColor):
// a selected cell that is not focused, or any selected cell with goDrawFocusSelected or goRowSelect.
bool CellUsesFocusColors(TGridDrawState State, TGridOptions Options);

// One step of a range selection dragged with the pointer at P along one direction, the cells in
// view spanning [CellsStart, CellsEnd): -1 before them, 1 at or past their end, 0 over them.
int DragScrollStep(int P, int CellsStart, int CellsEnd);

// Keys of the grid's keyboard moves.
enum class TGridKey : std::uint8_t { Up, Down, Left, Right, PageUp, PageDown, Home, End, Tab };

inline constexpr int GridMaxArrayEntries = 134217725;

// What a press of the mouse starts.
enum class TGridDragState : std::uint8_t { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
struct TGridSizingInfo {
  TGridDragState State = TGridDragState::gsNormal;
  int Index = -1;   // the column or row being sized
  int Start = 0;    // its left (top) pixel
};

class TkpGridState {
public:
  TkpGridState();
  virtual ~TkpGridState() = default;
  TkpGridState(const TkpGridState&) = delete;
  TkpGridState& operator=(const TkpGridState&) = delete;

  // ---- Size --------------------------------------------------------------------------------
  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  // A value of 0 or less becomes 1; a fixed count not below the new count becomes count - 1.
  void SetColCount(int Value);
  void SetRowCount(int Value);
  int FixedCols() const { return FFixedCols; }
  int FixedRows() const { return FFixedRows; }
  // Negative: "Grid index out of range"; not below the count: "Fixed ... must be less than ...".
  // The current cell and the anchor go to the first non-fixed cell.
  void SetFixedCols(int Value);
  void SetFixedRows(int Value);

  int DefaultColWidth() const { return FDefaultColWidth; }
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  // Setting one discards every individual width (height).
  void SetDefaultColWidth(int Value);
  void SetDefaultRowHeight(int Value);
  // The width (height) of Index, the default when none was set; an Index outside the count
  // raises "Grid index out of range".
  int ColWidths(int Index) const;
  int RowHeights(int Index) const;
  void SetColWidths(int Index, int Value);
  void SetRowHeights(int Index, int Value);
  bool HasColWidths() const { return !FColWidths.empty(); }
  bool HasRowHeights() const { return !FRowHeights.empty(); }
  // Tab-stop flag of a column (every column is one until set).
  bool TabStops(int Index) const;
  void SetTabStops(int Index, bool Value);

  int GridLineWidth = 1;

  // ---- Options -----------------------------------------------------------------------------
  TGridOptions Options() const { return FOptions; }
  // goRowSelect clears goAlwaysShowEditor and selects the current row whole; with editor mode
  // off, goAlwaysShowEditor shows the editor and its absence hides it.
  void SetOptions(TGridOptions Value);

  // ---- Current cell, selection, editor mode -------------------------------------------------
  int CurrentCol() const { return FCurrent.X; }
  int CurrentRow() const { return FCurrent.Y; }
  TGridCoord Anchor() const { return FAnchor; }
  void SetCurrentCol(int Value) { MoveCurrent(Value, FCurrent.Y, true, true); }
  void SetCurrentRow(int Value) { MoveCurrent(FCurrent.X, Value, true, true); }
  // The rectangle spanned by the current cell and the anchor.
  TGridRect Selection() const;
  // Moves the current cell: a target outside the grid raises "Grid index out of range";
  // SelectCell may refuse (nothing changes, nothing fires); OnCellChange is called before any
  // change; then the current cell, editor mode and anchor follow, and Show scrolls it into view.
  // When the handler changed the grid so that the target is no longer in it, the move is dropped.
  void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
  bool EditorMode() const { return FEditorMode; }
  // Off stores and hides the editor (not while goAlwaysShowEditor holds).
  void SetEditorMode(bool Value);

  // ---- View ---------------------------------------------------------------------------------
  // The client area in pixels, set by the widget (at first the grid's natural size).
  void SetClientSize(int Width, int Height);
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  TGridCoord TopLeft() const { return FTopLeft; }
  // Clamped to the non-fixed area; fires OnTopLeftChanged when it moves.
  void SetTopLeft(int ACol, int ARow);
  // Non-fixed columns (rows) in view, the last one counting when at least partly visible.
  int VisibleColCount() const;
  int VisibleRowCount() const;
  // Left (top) pixel of a column (row) in the client area; -1 when it is not in view.
  int ColumnLeft(int ACol) const;
  int RowTop(int ARow) const;
  // Cell rectangle in client pixels as (left, top, right, bottom), right and bottom exclusive and
  // before the grid line; all zero when the cell is not in view.
  struct TPixelRect { int Left = 0, Top = 0, Right = 0, Bottom = 0; bool operator==(const TPixelRect&) const = default; };
  TPixelRect CellBounds(int ACol, int ARow) const;
  // The cell under a client point; (-1, -1) where there is none.
  TGridCoord CellAtPoint(int X, int Y) const;
  // Whether a point lies on a column border in the fixed rows (goColSizing) or a row border in
  // the fixed columns (goRowSizing), within 2 pixels: the entry that border closes.
  TGridSizingInfo CalcSizingState(int X, int Y) const;
  // Scrolls so that the cell is in view.
  void ScrollInView(int ACol, int ARow);
  // One step of a range selection dragged while the point (X, Y) lies outside the non-fixed
  // cells in view: left of (above) them the current cell moves one column (row) back, right of
  // (below) the last one in view one forward, the anchor staying, and the view follows it.
  // Returns whether the current cell moved (not at the grid's edge, not refused).
  bool SelectTowards(int X, int Y);

  // ---- Keyboard -----------------------------------------------------------------------------
  // One move of the keyboard rules (Shift keeps the anchor). Returns true when the key was one
  // of the grid's moves.
  bool KeyMove(TGridKey Key, bool Shift, bool Ctrl);

  // ---- Rows and columns ---------------------------------------------------------------------
  // Moves column From to To (width and tab stop with it); the current cell and anchor stay on
  // the same data; then ColumnMoved.
  void ShiftColumn(int FromIndex, int ToIndex);
  void ShiftRow(int FromIndex, int ToIndex);
  // ShiftColumn (ShiftRow) to the last index, then one column (row) less.
  void DeleteColumn(int ACol);
  void DeleteRow(int ARow);

  // ---- Events (set by the widget or a test) --------------------------------------------------
  std::function<void(int ACol, int ARow, bool& CanSelect)> OnSelectCell;
  std::function<void(int OldCol, int OldRow, int NewCol, int NewRow)> OnCellChange;
  std::function<void(int FromIndex, int ToIndex)> OnColumnMoved;
  std::function<void(int FromIndex, int ToIndex)> OnRowMoved;
  std::function<void()> OnTopLeftChanged;
  // Editor mode went on or off (the widget shows, or stores and hides, its editor).
  std::function<void(bool On)> OnEditorModeChanged;
  // Something visible changed: repaint, scroll bars.
  std::function<void()> OnChanged;

protected:
  // Moves of rows and columns: the string grids move their cells, then call these.
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  // Both counts changed together (checks first, nothing changes on failure).
  void ChangeSize(int NewColCount, int NewRowCount);
  void Changed() const { if (OnChanged) OnChanged(); }

private:
  void CheckCol(int Index) const;
  void CheckRow(int Index) const;
  void ResizeArray(std::vector<int>& A, int NewCount, int Default) const;
  void Initialize();
  void ClampToGrid();
  void TabMove(bool Back);

  int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  std::vector<int> FColWidths, FRowHeights;  // empty: every entry the default
  std::vector<char> FTabStops;                // empty: every column a tab stop
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TGridCoord FCurrent{1, 1}, FAnchor{1, 1}, FTopLeft{1, 1};
  bool FEditorMode = false;
  int FClientWidth = 5 * 64, FClientHeight = 5 * 24;
};
