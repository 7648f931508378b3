/*
 * Tracks a grid's size, cell extents, current cell, selection anchor and scroll position, and
 * tells in pixels where cells lie. Widths, heights and tab stops are held in arrays that stay
 * empty while the defaults apply, so readers test for that first. Keyboard, tab and drag handling
 * work out a target cell and give it to MoveCurrent, which asks the handlers, moves and scrolls
 * through SetTopLeft. Pixel positions are computed on each call from FTopLeft, the client size and
 * the extents. Much of this relies on there being fewer fixed columns and rows than total ones,
 * which the size setters maintain.
 */
#include "qxGridState.h"

#include <algorithm>

// A selected cell that also has the focus gets these colors only under goDrawFocusSelected or
// goRowSelect; other selected cells get them regardless of the options.
bool CellUsesFocusColors(TGridDrawState State, TGridOptions Options) {
  if (!(State & gdSelected)) return false;
  return !(State & gdFocused) || Options.Has(goDrawFocusSelected) || Options.Has(goRowSelect);
}

TkpGridState::TkpGridState() = default;

// ---- Checks -----------------------------------------------------------------------------------

void TkpGridState::CheckCol(int Index) const {
  if (Index < 0 || Index >= FColCount) throw EInvalidGridOperation(SGridIndexOutOfRange);
}

void TkpGridState::CheckRow(int Index) const {
  if (Index < 0 || Index >= FRowCount) throw EInvalidGridOperation(SGridIndexOutOfRange);
}

// Only checks and resizes; the caller assigns the counts afterwards.
void TkpGridState::ResizeArray(std::vector<int>& A, int NewCount, int Default) const {
  // An empty array means that the default applies to all entries, and it must stay empty here.
  if (A.empty()) return;
  if (NewCount < 0) throw EInvalidGridOperation(STooManyDeleted);
  if (NewCount > GridMaxArrayEntries) throw EInvalidGridOperation(SGridTooLarge);
  A.resize(std::size_t(NewCount), Default);
}

// ---- Size -------------------------------------------------------------------------------------

void TkpGridState::ChangeSize(int NewColCount, int NewRowCount) {
  // The grid keeps at least one column and one row, so the last index is never below 0.
  NewColCount = std::max(NewColCount, 1);
  NewRowCount = std::max(NewRowCount, 1);
  // All arrays are checked before the first is resized, so a count that is too large throws while
  // sizes and counts still agree.
  if (!FColWidths.empty() && NewColCount > GridMaxArrayEntries) throw EInvalidGridOperation(SGridTooLarge);
  if (!FTabStops.empty() && NewColCount > GridMaxArrayEntries) throw EInvalidGridOperation(SGridTooLarge);
  if (!FRowHeights.empty() && NewRowCount > GridMaxArrayEntries) throw EInvalidGridOperation(SGridTooLarge);
  ResizeArray(FColWidths, NewColCount, FDefaultColWidth);
  ResizeArray(FRowHeights, NewRowCount, FDefaultRowHeight);
  if (!FTabStops.empty()) FTabStops.resize(std::size_t(NewColCount), 1);
  FColCount = NewColCount;
  FRowCount = NewRowCount;
  // Must come before ClampToGrid, which uses the fixed counts as lower bounds. A grid with 3 fixed
  // columns cut to 2 columns keeps 1 fixed, so one column can still scroll.
  if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  ClampToGrid();
  Changed();
}

// Brings the stored cells back inside after a size change. The current cell may lie in the fixed
// part, the top left cell may not. Under goRowSelect the anchor goes to the last column, also when
// columns were added, so the selection reaches the new end of the row.
void TkpGridState::ClampToGrid() {
  auto Clamp = [](int V, int Lo, int Hi) { return std::max(Lo, std::min(V, Hi)); };
  FCurrent.X = Clamp(FCurrent.X, 0, FColCount - 1);
  FCurrent.Y = Clamp(FCurrent.Y, 0, FRowCount - 1);
  FAnchor.X = Clamp(FAnchor.X, 0, FColCount - 1);
  FAnchor.Y = Clamp(FAnchor.Y, 0, FRowCount - 1);
  if (FOptions.Has(goRowSelect)) FAnchor.X = FColCount - 1;
  FTopLeft.X = Clamp(FTopLeft.X, FFixedCols, FColCount - 1);
  FTopLeft.Y = Clamp(FTopLeft.Y, FFixedRows, FRowCount - 1);
}

void TkpGridState::SetColCount(int Value) { ChangeSize(Value, FRowCount); }
void TkpGridState::SetRowCount(int Value) { ChangeSize(FColCount, Value); }

// Puts the current cell and the view at the first cell outside the fixed part and shrinks the
// selection to it, or to its row under goRowSelect. The cells are set directly, without asking
// OnSelectCell.
void TkpGridState::Initialize() {
  FTopLeft = {FFixedCols, FFixedRows};
  FCurrent = FTopLeft;
  FAnchor = FCurrent;
  if (FOptions.Has(goRowSelect)) FAnchor.X = FColCount - 1;
}

void TkpGridState::SetFixedCols(int Value) {
  if (Value < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  // At least one column must stay outside the fixed part, since Initialize places the current cell
  // there.
  if (Value >= FColCount) throw EInvalidGridOperation(SFixedColTooBig);
  FFixedCols = Value;
  Initialize();
  Changed();
}

void TkpGridState::SetFixedRows(int Value) {
  if (Value < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  if (Value >= FRowCount) throw EInvalidGridOperation(SFixedRowTooBig);
  FFixedRows = Value;
  Initialize();
  Changed();
}

// Dropping the array makes all columns take the new default, so widths set one by one are lost.
void TkpGridState::SetDefaultColWidth(int Value) {
  FColWidths.clear();
  FDefaultColWidth = Value;
  Changed();
}

void TkpGridState::SetDefaultRowHeight(int Value) {
  FRowHeights.clear();
  FDefaultRowHeight = Value;
  Changed();
}

int TkpGridState::ColWidths(int Index) const {
  CheckCol(Index);
  return FColWidths.empty() ? FDefaultColWidth : FColWidths[std::size_t(Index)];
}

int TkpGridState::RowHeights(int Index) const {
  CheckRow(Index);
  return FRowHeights.empty() ? FDefaultRowHeight : FRowHeights[std::size_t(Index)];
}

void TkpGridState::SetColWidths(int Index, int Value) {
  CheckCol(Index);
  // The first width set on its own fills the array with the default for all columns; from then on
  // the array is read instead of FDefaultColWidth.
  if (FColWidths.empty()) {
    if (FColCount > GridMaxArrayEntries) throw EInvalidGridOperation(SGridTooLarge);
    FColWidths.assign(std::size_t(FColCount), FDefaultColWidth);
  }
  FColWidths[std::size_t(Index)] = Value;
  Changed();
}

void TkpGridState::SetRowHeights(int Index, int Value) {
  CheckRow(Index);
  if (FRowHeights.empty()) {
    if (FRowCount > GridMaxArrayEntries) throw EInvalidGridOperation(SGridTooLarge);
    FRowHeights.assign(std::size_t(FRowCount), FDefaultRowHeight);
  }
  FRowHeights[std::size_t(Index)] = Value;
  Changed();
}

bool TkpGridState::TabStops(int Index) const {
  CheckCol(Index);
  // An empty array means that Tab stops at all columns.
  return FTabStops.empty() || FTabStops[std::size_t(Index)] != 0;
}

void TkpGridState::SetTabStops(int Index, bool Value) {
  CheckCol(Index);
  if (FTabStops.empty()) {
    if (FColCount > GridMaxArrayEntries) throw EInvalidGridOperation(SGridTooLarge);
    FTabStops.assign(std::size_t(FColCount), 1);
  }
  FTabStops[std::size_t(Index)] = Value ? 1 : 0;
}

// ---- Options, current cell, editor mode ----------------------------------------------------------

void TkpGridState::SetOptions(TGridOptions Value) {
  // Row selection wins over an editor that is always shown; the two are never stored together.
  if (Value.Has(goRowSelect)) Value = Value.Without(goAlwaysShowEditor);
  FOptions = Value;
  // With the editor already off, SetEditorMode(false) would return without a word, so the handler
  // is called directly. An editor that is on is left alone here.
  if (!FEditorMode) {
    if (FOptions.Has(goAlwaysShowEditor)) SetEditorMode(true);
    else if (OnEditorModeChanged) OnEditorModeChanged(false);
  }
  // Moving to the cell already current spreads the selection over its row. OnSelectCell can refuse
  // this like any other move.
  if (FOptions.Has(goRowSelect)) MoveCurrent(FCurrent.X, FCurrent.Y, true, false);
  Changed();
}

// The anchor may lie on any side of the current cell, so the corners are sorted: current (4, 1)
// and anchor (2, 3) give columns 2 to 4 and rows 1 to 3.
TGridRect TkpGridState::Selection() const {
  return {std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y), std::max(FCurrent.X, FAnchor.X),
          std::max(FCurrent.Y, FAnchor.Y)};
}

// The order matters: the indices are checked, OnSelectCell may refuse, and OnCellChange hears of
// the move while FCurrent still holds the old cell. A refused move changes nothing here and makes
// no call to Changed.
void TkpGridState::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show) {
  CheckCol(ACol);
  CheckRow(ARow);
  bool CanSelect = true;
  if (OnSelectCell) OnSelectCell(ACol, ARow, CanSelect);
  if (!CanSelect) return;
  if (OnCellChange) {
    OnCellChange(FCurrent.X, FCurrent.Y, ACol, ARow);
    // The handler may have changed the grid: a target no longer in it drops the move.
    if (ACol >= FColCount || ARow >= FRowCount) return;
  }
  FCurrent = {ACol, ARow};
  if (!FOptions.Has(goAlwaysShowEditor)) SetEditorMode(false);
  // Without goRangeSelect the anchor follows each move, so a request to keep it has no effect.
  if (MoveAnchor || !FOptions.Has(goRangeSelect)) {
    FAnchor = FCurrent;
    if (FOptions.Has(goRowSelect)) FAnchor.X = FColCount - 1;
  }
  // Must follow the anchor's assignment, which copies FCurrent. With 6 columns, 1 of them fixed, a
  // move to (3, 2) gives anchor (5, 2) and current cell (1, 2), so the selection covers columns 1
  // to 5.
  if (FOptions.Has(goRowSelect)) FCurrent.X = std::min(FFixedCols, FColCount - 1);
  if (Show) ScrollInView(FCurrent.X, FCurrent.Y);
  Changed();
}

void TkpGridState::SetEditorMode(bool Value) {
  if (Value == FEditorMode) return;
  // The new mode is stored before the handler runs, so a handler that sets the same mode again
  // returns at the test above.
  FEditorMode = Value;
  if (OnEditorModeChanged) OnEditorModeChanged(Value);
}

// ---- View -------------------------------------------------------------------------------------

void TkpGridState::SetClientSize(int Width, int Height) {
  // Negative sizes count as 0, and with a size of 0 no cell is in view.
  FClientWidth = std::max(Width, 0);
  FClientHeight = std::max(Height, 0);
}

// Targets outside the range are clamped, not refused, so callers may pass FTopLeft minus a page
// unchecked. The handlers run only when the position really changes.
void TkpGridState::SetTopLeft(int ACol, int ARow) {
  TGridCoord Old = FTopLeft;
  FTopLeft.X = std::max(FFixedCols, std::min(ACol, FColCount - 1));
  FTopLeft.Y = std::max(FFixedRows, std::min(ARow, FRowCount - 1));
  if (FTopLeft == Old) return;
  if (OnTopLeftChanged) OnTopLeftChanged();
  Changed();
}

namespace {
// Pixels taken by the fixed part: the widths of the first Fixed entries plus their lines.
int qxGridState_FixedExtent(const TkpGridState& G, bool Cols) {
  int Sum = 0;
  int N = Cols ? G.FixedCols() : G.FixedRows();
  for (int I = 0; I < N; ++I) Sum += (Cols ? G.ColWidths(I) : G.RowHeights(I)) + G.GridLineWidth;
  return Sum;
}
}  // namespace

// A column cut off by the client edge counts too. With a fixed part of 21, columns taking 31 and a
// client width of 100, columns start at 21, 52 and 83, so the result is 3.
int TkpGridState::VisibleColCount() const {
  int X = qxGridState_FixedExtent(*this, true), N = 0;
  for (int C = FTopLeft.X; C < FColCount && X < FClientWidth; ++C, ++N) X += ColWidths(C) + GridLineWidth;
  return N;
}

int TkpGridState::VisibleRowCount() const {
  int Y = qxGridState_FixedExtent(*this, false), N = 0;
  for (int R = FTopLeft.Y; R < FRowCount && Y < FClientHeight; ++R, ++N) Y += RowHeights(R) + GridLineWidth;
  return N;
}

// Fixed columns are measured from 0, the others from the end of the fixed part starting at
// FTopLeft.X. The result is -1 for a column scrolled away, beyond the client edge or not in the
// grid.
int TkpGridState::ColumnLeft(int ACol) const {
  if (ACol < 0 || ACol >= FColCount) return -1;
  int X = 0;
  if (ACol < FFixedCols) {
    for (int C = 0; C < ACol; ++C) X += ColWidths(C) + GridLineWidth;
  } else {
    if (ACol < FTopLeft.X) return -1;
    X = qxGridState_FixedExtent(*this, true);
    for (int C = FTopLeft.X; C < ACol && X < FClientWidth; ++C) X += ColWidths(C) + GridLineWidth;
  }
  return X < FClientWidth ? X : -1;
}

int TkpGridState::RowTop(int ARow) const {
  if (ARow < 0 || ARow >= FRowCount) return -1;
  int Y = 0;
  if (ARow < FFixedRows) {
    for (int R = 0; R < ARow; ++R) Y += RowHeights(R) + GridLineWidth;
  } else {
    if (ARow < FTopLeft.Y) return -1;
    Y = qxGridState_FixedExtent(*this, false);
    for (int R = FTopLeft.Y; R < ARow && Y < FClientHeight; ++R) Y += RowHeights(R) + GridLineWidth;
  }
  return Y < FClientHeight ? Y : -1;
}

// Right and bottom leave out the grid line and may lie beyond the client edge. A cell out of view
// gives a default rectangle.
TkpGridState::TPixelRect TkpGridState::CellBounds(int ACol, int ARow) const {
  int L = ColumnLeft(ACol), T = RowTop(ARow);
  if (L < 0 || T < 0) return {};
  return {L, T, L + ColWidths(ACol), T + RowHeights(ARow)};
}

// The line after a cell belongs to that cell: with widths of 20 and lines of 1, X = 20 is still
// column 0 and X = 21 is column 1. A point that misses in one direction gives (-1, -1).
TGridCoord TkpGridState::CellAtPoint(int X, int Y) const {
  auto Find = [&](int P, bool Cols) {
    int Count = Cols ? FColCount : FRowCount, Fixed = Cols ? FFixedCols : FFixedRows;
    int Start = Cols ? FTopLeft.X : FTopLeft.Y, Limit = Cols ? FClientWidth : FClientHeight;
    if (P < 0 || P >= Limit) return -1;
    int Pos = 0;
    for (int I = 0; I < Fixed; ++I) {
      int Size = (Cols ? ColWidths(I) : RowHeights(I)) + GridLineWidth;
      if (P < Pos + Size) return I;
      Pos += Size;
    }
    for (int I = Start; I < Count && Pos < Limit; ++I) {
      int Size = (Cols ? ColWidths(I) : RowHeights(I)) + GridLineWidth;
      if (P < Pos + Size) return I;
      Pos += Size;
    }
    return -1;
  };
  int C = Find(X, true), R = Find(Y, false);
  if (C < 0 || R < 0) return {-1, -1};
  return {C, R};
}

TGridSizingInfo TkpGridState::CalcSizingState(int X, int Y) const {
  const int FixedW = qxGridState_FixedExtent(*this, true), FixedH = qxGridState_FixedExtent(*this, false);
  auto Border = [&](bool Cols) -> TGridSizingInfo {
    const int P = Cols ? X : Y, Limit = Cols ? FClientWidth : FClientHeight;
    const int Count = Cols ? FColCount : FRowCount, Fixed = Cols ? FFixedCols : FFixedRows;
    const int Start = Cols ? FTopLeft.X : FTopLeft.Y;
    int Pos = 0;
    for (int I = 0; I < Count && Pos < Limit; ++I) {
      // Columns or rows scrolled away take no room, so they are passed over without moving Pos.
      if (I >= Fixed && I < Start) continue;
      const int Size = Cols ? ColWidths(I) : RowHeights(I);
      // The border can be caught from 2 pixels before the cell's end to 1 pixel past its line. A
      // first column of 30 with a line of 1 is caught at 28 to 32.
      if (P >= Pos + Size - 2 && P <= Pos + Size + GridLineWidth + 1)
        return {Cols ? TGridDragState::gsColSizing : TGridDragState::gsRowSizing, I, Pos};
      Pos += Size + GridLineWidth;
    }
    return {};
  };
  // Columns are sized from the fixed rows and rows from the fixed columns. Where the two overlap
  // and both options are set, only column borders are looked for.
  if (FOptions.Has(goColSizing) && Y >= 0 && Y < FixedH) return Border(true);
  if (FOptions.Has(goRowSizing) && X >= 0 && X < FixedW) return Border(false);
  return {};
}

// Scrolls no further than needed; fixed columns and rows ask for no scrolling. With room for 100
// pixels, columns taking 31, FTopLeft.X at 1 and column 5 wanted, the spans 155 and 124 are too
// wide and 93 fits, so the view starts at 3. A column wider than the room becomes the first one
// shown.
void TkpGridState::ScrollInView(int ACol, int ARow) {
  TGridCoord T = FTopLeft;
  if (ACol >= FFixedCols) {
    if (ACol < T.X) T.X = ACol;
    else {
      int Avail = FClientWidth - qxGridState_FixedExtent(*this, true);
      auto Span = [&](int From) { int S = 0; for (int C = From; C <= ACol; ++C) S += ColWidths(C) + GridLineWidth; return S; };
      while (T.X < ACol && Span(T.X) > Avail) ++T.X;
    }
  }
  if (ARow >= FFixedRows) {
    if (ARow < T.Y) T.Y = ARow;
    else {
      int Avail = FClientHeight - qxGridState_FixedExtent(*this, false);
      auto Span = [&](int From) { int S = 0; for (int R = From; R <= ARow; ++R) S += RowHeights(R) + GridLineWidth; return S; };
      while (T.Y < ARow && Span(T.Y) > Avail) ++T.Y;
    }
  }
  // Both directions go in one call, so a diagonal scroll is reported once.
  SetTopLeft(T.X, T.Y);
}

// CellsEnd is the first position past the cells, so it already counts as outside.
int DragScrollStep(int P, int CellsStart, int CellsEnd) {
  if (P < CellsStart) return -1;
  return P >= CellsEnd ? 1 : 0;
}

// Moves the current cell at most one step in each direction per call and leaves the anchor to
// MoveCurrent, so under goRangeSelect the selection grows or shrinks.
bool TkpGridState::SelectTowards(int X, int Y) {
  // The end of the cells in view along one direction (the client edge when they fill it).
  auto CellsEnd = [&](bool Cols) {
    const int Count = Cols ? FColCount : FRowCount, Limit = Cols ? FClientWidth : FClientHeight;
    int Pos = qxGridState_FixedExtent(*this, Cols);
    for (int I = Cols ? FTopLeft.X : FTopLeft.Y; I < Count && Pos < Limit; ++I)
      Pos += (Cols ? ColWidths(I) : RowHeights(I)) + GridLineWidth;
    return std::min(Pos, Limit);
  };
  auto Step = [&](int P, bool Cols) { return DragScrollStep(P, qxGridState_FixedExtent(*this, Cols), CellsEnd(Cols)); };
  // std::clamp needs its lower bound not above the upper one, which holds while the fixed columns
  // are fewer than all columns.
  const int C = std::clamp(FCurrent.X + Step(X, true), FFixedCols, FColCount - 1);
  const int R = std::clamp(FCurrent.Y + Step(Y, false), FFixedRows, FRowCount - 1);
  const TGridCoord Was = FCurrent;
  if (C == Was.X && R == Was.Y) return false;
  MoveCurrent(C, R, false, true);
  // The cell is compared again because a handler may refuse the move, and row selection puts X
  // back to the first column that is not fixed.
  return !(FCurrent == Was);
}

// ---- Keyboard -----------------------------------------------------------------------------------

void TkpGridState::TabMove(bool Back) {
  TGridCoord N = FCurrent;
  // The step comes before the test, as the starting column may itself have a tab stop. With 4
  // columns and 3 rows, one of each fixed, Tab from (3, 2) wraps to (1, 1). Coming back to the
  // start means that no other stop was found, and nothing moves.
  do {
    if (Back) {
      if (--N.X < FFixedCols) {
        N.X = FColCount - 1;
        if (--N.Y < FFixedRows) N.Y = FRowCount - 1;
      }
    } else if (++N.X >= FColCount) {
      N.X = FFixedCols;
      if (++N.Y >= FRowCount) N.Y = FFixedRows;
    }
  } while (!TabStops(N.X) && !(N == FCurrent));
  if (!(N == FCurrent)) MoveCurrent(N.X, N.Y, true, true);
}

// Returns true when the key belongs to the grid, even if the current cell stays where it is, and
// false when the key is left to the caller. The cases may overshoot, since N is clamped before the
// move.
bool TkpGridState::KeyMove(TGridKey Key, bool Shift, bool Ctrl) {
  const bool RowSel = FOptions.Has(goRowSelect);
  const int FirstCol = FFixedCols, FirstRow = FFixedRows, LastCol = FColCount - 1, LastRow = FRowCount - 1;
  // A page is at least 1, so paging still advances when no cell is in view.
  const int PageRows = std::max(VisibleRowCount(), 1), PageCols = std::max(VisibleColCount(), 1);
  TGridCoord N = FCurrent;
  if (Key == TGridKey::Tab) {
    if (!FOptions.Has(goTabs)) return false;
    TabMove(Shift);
    return true;
  }
  if (Ctrl) {
    switch (Key) {
      // Ctrl with Up or Down scrolls the view by one row and leaves the current cell alone, even
      // if it goes out of view.
      case TGridKey::Up: SetTopLeft(FTopLeft.X, FTopLeft.Y - 1); return true;
      case TGridKey::Down: SetTopLeft(FTopLeft.X, FTopLeft.Y + 1); return true;
      case TGridKey::Left:
      case TGridKey::Right:
        if (RowSel) return true;
        N.X += Key == TGridKey::Left ? -PageCols : PageCols;
        SetTopLeft(FTopLeft.X + (Key == TGridKey::Left ? -PageCols : PageCols), FTopLeft.Y);
        break;
      case TGridKey::PageUp: N.Y = FTopLeft.Y; break;
      case TGridKey::PageDown: N.Y = FTopLeft.Y + PageRows - 1; break;
      case TGridKey::Home: N = {FirstCol, FirstRow}; break;
      case TGridKey::End: N = {LastCol, LastRow}; break;
      default: return false;
    }
  } else {
    switch (Key) {
      case TGridKey::Up: --N.Y; break;
      case TGridKey::Down: ++N.Y; break;
      case TGridKey::Left: if (RowSel) --N.Y; else --N.X; break;
      case TGridKey::Right: if (RowSel) ++N.Y; else ++N.X; break;
      case TGridKey::PageUp:
        N.Y -= PageRows;
        // The view scrolls by the same page as the cell, which keeps its place in the window away
        // from the grid's ends: with 10 rows in view, PageDown takes top row 1 and current row 3
        // to 11 and 13. The scroll stays even if OnSelectCell then refuses the move.
        SetTopLeft(FTopLeft.X, FTopLeft.Y - PageRows);
        break;
      case TGridKey::PageDown:
        N.Y += PageRows;
        SetTopLeft(FTopLeft.X, FTopLeft.Y + PageRows);
        break;
      case TGridKey::Home: if (RowSel) N.Y = FirstRow; else N.X = FirstCol; break;
      case TGridKey::End: if (RowSel) N.Y = LastRow; else N.X = LastCol; break;
      default: return false;
    }
  }
  N.X = std::max(FirstCol, std::min(N.X, LastCol));
  N.Y = std::max(FirstRow, std::min(N.Y, LastRow));
  // Shift keeps the anchor, which extends the selection when goRangeSelect is set.
  if (!(N == FCurrent)) MoveCurrent(N.X, N.Y, !Shift, true);
  return true;
}

// ---- Rows and columns -------------------------------------------------------------------------

namespace {
// Where an index lands when the entry From moves to To and the ones between shift by one.
int qxGridState_Follow(int I, int From, int To) {
  if (I == From) return To;
  if (From < To && I > From && I <= To) return I - 1;
  if (From > To && I >= To && I < From) return I + 1;
  return I;
}
// Takes one entry out and puts it back at To, as qxGridState_Follow does for indices. Moving entry
// 1 of a, b, c, d to 3 gives a, c, d, b; moving 3 to 1 gives a, d, b, c. An empty array stays
// empty, since equal defaults need no moving.
template <class V>
void qxGridState_MoveEntry(V& A, int From, int To) {
  if (A.empty()) return;
  auto B = A.begin();
  if (From < To) std::rotate(B + From, B + From + 1, B + To + 1);
  else std::rotate(B + To, B + From, B + From + 1);
}
}  // namespace

// Width, tab stop, current cell and anchor all follow the column, and they are in place before
// ColumnMoved reports the move, so a handler sees the new order.
void TkpGridState::ShiftColumn(int FromIndex, int ToIndex) {
  CheckCol(FromIndex);
  CheckCol(ToIndex);
  if (FromIndex == ToIndex) return;
  qxGridState_MoveEntry(FColWidths, FromIndex, ToIndex);
  qxGridState_MoveEntry(FTabStops, FromIndex, ToIndex);
  FCurrent.X = qxGridState_Follow(FCurrent.X, FromIndex, ToIndex);
  FAnchor.X = qxGridState_Follow(FAnchor.X, FromIndex, ToIndex);
  ColumnMoved(FromIndex, ToIndex);
  Changed();
}

// Works as ShiftColumn does, with the row heights as the only array to reorder.
void TkpGridState::ShiftRow(int FromIndex, int ToIndex) {
  CheckRow(FromIndex);
  CheckRow(ToIndex);
  if (FromIndex == ToIndex) return;
  qxGridState_MoveEntry(FRowHeights, FromIndex, ToIndex);
  FCurrent.Y = qxGridState_Follow(FCurrent.Y, FromIndex, ToIndex);
  FAnchor.Y = qxGridState_Follow(FAnchor.Y, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  Changed();
}

void TkpGridState::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(FromIndex, ToIndex);
}

void TkpGridState::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(FromIndex, ToIndex);
}

// The column is moved to the end and then cut off by the smaller count: deleting column 1 from
// widths a, b, c, d gives a, c, d, b and then a, c, d. OnColumnMoved therefore fires, unless the
// column was already last. The only column can't be deleted, since the count stays at 1.
void TkpGridState::DeleteColumn(int ACol) {
  ShiftColumn(ACol, FColCount - 1);
  SetColCount(FColCount - 1);
}

// A bad index throws in ShiftRow before anything has changed. A current cell in the deleted row
// follows it to the end and is then clamped to the new last row.
void TkpGridState::DeleteRow(int ARow) {
  ShiftRow(ARow, FRowCount - 1);
  SetRowCount(FRowCount - 1);
}
