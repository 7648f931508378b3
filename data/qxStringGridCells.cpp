/*
 * Reads, writes, moves and clears the texts and objects of a grid whose rows are sparse lists held
 * in a sparse list of rows. The row and column views turn an item index into a cell position and
 * go through the same cell accessors as other callers. Single writes end in CellChanged, which
 * either reports the cell or, inside a batch, leaves a mark that the closing EndUpdate turns into
 * one Changed(). Structural edits move stored items directly, without a report for each cell, and
 * call Changed() themselves.
 */
#include "qxStringGridCells.h"

#include <algorithm>

#include "SysUtilsEx.h"
#include "qxNumText.h"

int AlignedTextX(TMyAlign Align, int Left, int Right, int TextWidth) {
  switch (Align) {
    // With Left 10, Right 60 and a width of 21, this gives 10 + 29 / 2 - 1 = 23. A text wider than
    // its cell starts left of it: for 0..20 and a width of 25, -5 / 2 is -2, so the result is -3.
    case alCenter: return Left + (Right - Left - TextWidth) / 2 - 1;  // C++ division truncates toward zero
    case alRight: return Right - TextWidth - 4;
    case alLeft: break;
  }
  return Left;
}

// ---- Views --------------------------------------------------------------------------------------

int TkpStringGridStrings::Count() const { return FIsRow ? FGrid.ColCount() : FGrid.RowCount(); }
std::string TkpStringGridStrings::Get(int I) const { return FGrid.GetCell(Col(I), Row(I)); }
void TkpStringGridStrings::Put(int I, const std::string& Text) { FGrid.SetCell(Col(I), Row(I), Text); }
const TkpCellObject* TkpStringGridStrings::GetObject(int I) const { return FGrid.GetCellObject(Col(I), Row(I)); }
void TkpStringGridStrings::PutObject(int I, TkpCellObject Object) { FGrid.SetCellObject(Col(I), Row(I), std::move(Object)); }

int TkpStringGridStrings::Add(const std::string& Text) {
  // Only the text decides whether an item is free. A cell that holds an object but no text is
  // taken, and its object stays.
  for (int I = 0, N = Count(); I < N; ++I)
    if (Get(I).empty()) {
      Put(I, Text);
      return I;
    }
  return -1;
}

void TkpStringGridStrings::Assign(const std::vector<std::string>& Source) {
  BeginUpdate();
  // Surplus source texts are dropped, and items past the end of a shorter source keep their text
  // and object.
  int N = std::min<int>(int(Source.size()), Count());
  for (int I = 0; I < N; ++I) {
    Put(I, Source[std::size_t(I)]);
    PutObject(I, {});
  }
  EndUpdate();
}

void TkpStringGridStrings::Clear() {
  BeginUpdate();
  for (int I = 0, N = Count(); I < N; ++I) {
    Put(I, {});
    PutObject(I, {});
  }
  EndUpdate();
}

// A view has no length of its own: its item count is the grid's column or row count, so items can
// be replaced but not added or removed here.
void TkpStringGridStrings::Insert(int, const std::string&) { throw EInvalidGridOperation(SCannotInsertDelete); }
void TkpStringGridStrings::Delete(int) { throw EInvalidGridOperation(SCannotInsertDelete); }
void TkpStringGridStrings::BeginUpdate() { FGrid.BeginUpdate(); }
void TkpStringGridStrings::EndUpdate() { FGrid.EndUpdate(); }

// ---- Cells ----------------------------------------------------------------------------------------

TkpStringGridCells::TkpStringGridCells() = default;

TStringSparseList& TkpStringGridCells::RowForWrite(int ARow) {
  TStringSparseList* R = FRows.Get(ARow);
  if (R) return *R;
  auto New = std::make_unique<TStringSparseList>(ColCount() > 512 ? TSPAQuantum::SPALarge : TSPAQuantum::SPASmall);
  // The reference is taken before the row is handed to FRows, which owns it from then on. The
  // storage quantum is chosen from the column count at this moment and is not revised here for a
  // row that already exists.
  R = New.get();
  FRows.Put(ARow, std::move(New));
  return *R;
}

std::string TkpStringGridCells::GetCell(int ACol, int ARow) const {
  if (ACol < 0) RaiseListIndexError(ACol);
  const TStringSparseList* R = Row(ARow);
  return R ? R->Get(ACol) : std::string();
}

void TkpStringGridCells::SetCell(int ACol, int ARow, std::string Text) {
  if (ACol < 0) RaiseListIndexError(ACol);
  if (ARow < 0) RaiseListIndexError(ARow);
  TStringSparseList* R = Row(ARow);
  if (!R && Text.empty()) return;  // blank into a row that holds nothing: nothing to store
  (R ? *R : RowForWrite(ARow)).Put(ACol, std::move(Text));
  CellChanged(ACol, ARow);
}

const TkpCellObject* TkpStringGridCells::GetCellObject(int ACol, int ARow) const {
  if (ACol < 0) RaiseListIndexError(ACol);
  const TStringSparseList* R = Row(ARow);
  const TkpCellObject* O = R ? R->GetObject(ACol) : nullptr;
  return O && !O->IsNone() ? O : nullptr;
}

void TkpStringGridCells::SetCellObject(int ACol, int ARow, TkpCellObject Object) {
  if (ACol < 0) RaiseListIndexError(ACol);
  if (ARow < 0) RaiseListIndexError(ARow);
  TStringSparseList* R = Row(ARow);
  if (!R && Object.IsNone()) return;
  // The flag is only raised here. Overwriting the last picture does not lower it, so true means a
  // picture is possible, and only FreeCellGraphics sets it back to false.
  if (Object.Kind() == TkpCellObject::TKind::Picture) FMayHoldPictures = true;
  (R ? *R : RowForWrite(ARow)).PutObject(ACol, std::move(Object));
  CellChanged(ACol, ARow);
}

void TkpStringGridCells::CellChanged(int ACol, int ARow) {
  if (FUpdateCount > 0) FChangedInUpdate = true;
  else if (OnCellChanged) OnCellChanged(ACol, ARow);
}

void TkpStringGridCells::EndUpdate() {
  // An unmatched call is ignored, so the count cannot go negative. With two nested batches, the
  // first EndUpdate takes the count from 2 to 1 and reports nothing; the second reaches 0 and
  // reports.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedInUpdate) {
    // Cleared before Changed() so that a handler which opens its own batch starts with no leftover
    // mark.
    FChangedInUpdate = false;
    Changed();
  }
}

// ---- Moving, inserting and deleting ---------------------------------------------------------------

void TkpStringGridCells::ColumnMoved(int FromIndex, int ToIndex) {
  // The stored items move before the base class handles the move, so whatever it triggers already
  // finds the contents at their new places. RowMoved keeps the same order.
  FRows.ForAll([&](int, TStringSparseList& R) { R.Move(FromIndex, ToIndex); return false; });
  TkpGridState::ColumnMoved(FromIndex, ToIndex);
}

void TkpStringGridCells::RowMoved(int FromIndex, int ToIndex) {
  FRows.Move(FromIndex, ToIndex);
  TkpGridState::RowMoved(FromIndex, ToIndex);
}

void TkpStringGridCells::MoveRowContents(int From, int To) { FRows.Put(To, FRows.Take(From)); }

void TkpStringGridCells::MoveColContents(int From, int To) {
  // Text and object travel together as one item, in each row that has storage. Rows without
  // storage have nothing to move.
  FRows.ForAll([&](int, TStringSparseList& R) { R.PutItem(To, R.Take(From)); return false; });
}

void TkpStringGridCells::DeleteRows(int Index, int Count) {
  if (Index < 0 || Index >= RowCount() || Count < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  Count = std::min(Count, RowCount() - Index);
  if (Count == 0) return;
  const int Old = RowCount();
  // Ascending order matters: each target is either a deleted row or one whose contents have
  // already moved up. With 10 rows, Index 5 and Count 4, row 9 goes to row 5.
  for (int I = Index; I < Old - Count; ++I) MoveRowContents(I + Count, I);
  // Moving alone does not empty the whole tail. In the case of 10 rows, Index 5 and Count 4, rows
  // 6 to 8 still hold deleted contents until this loop clears rows 6 to 9.
  for (int I = std::max(Index, Old - Count); I < Old; ++I) FRows.Put(I, nullptr);
  SetRowCount(Old - Count);
  Changed();
}

void TkpStringGridCells::InsertRows(int Index, int Count) {
  if (Index < 0 || Index > RowCount() || Count < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  if (Count == 0) return;
  const int Old = RowCount();
  SetRowCount(Old + Count);
  // Runs from the last row down so that no row is overwritten before it has moved. With 5 rows,
  // Index 1 and Count 2, the moves are 4 to 6, 3 to 5, 2 to 4 and 1 to 3; going upward, row 1
  // would replace row 3 first.
  for (int I = Old - 1; I >= Index; --I) MoveRowContents(I, I + Count);
  for (int I = Index; I < Index + Count; ++I) FRows.Put(I, nullptr);
  Changed();
}

void TkpStringGridCells::DeleteCols(int Index, int Count) {
  if (Index < 0 || Index >= ColCount() || Count < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  Count = std::min(Count, ColCount() - Index);
  if (Count == 0) return;
  const int Old = ColCount();
  // Same ascending order as in DeleteRows, applied to the items inside each stored row.
  for (int I = Index; I < Old - Count; ++I) MoveColContents(I + Count, I);
  for (int I = std::max(Index, Old - Count); I < Old; ++I)
    FRows.ForAll([&](int, TStringSparseList& R) { R.PutItem(I, nullptr); return false; });
  SetColCount(Old - Count);
  Changed();
}

void TkpStringGridCells::InsertCols(int Index, int Count) {
  if (Index < 0 || Index > ColCount() || Count < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
  if (Count == 0) return;
  const int Old = ColCount();
  SetColCount(Old + Count);
  // Descending for the same reason as in InsertRows: a column must leave its place before another
  // one lands there.
  for (int I = Old - 1; I >= Index; --I) MoveColContents(I, I + Count);
  for (int I = Index; I < Index + Count; ++I)
    FRows.ForAll([&](int, TStringSparseList& R) { R.PutItem(I, nullptr); return false; });
  Changed();
}

void TkpStringGridCells::ClearCells(bool IncludeFixed) {
  // Pictures go from the whole grid, fixed cells included, whatever IncludeFixed says. Objects of
  // other kinds stay, since the rest of the method only blanks texts.
  FreeCellGraphics();
  const int C0 = IncludeFixed ? 0 : FixedCols(), R0 = IncludeFixed ? 0 : FixedRows();
  BeginUpdate();
  // Only rows and cells that hold something are visited: blank cells take no storage.
  std::vector<std::pair<int, int>> Filled;
  // Positions are collected first because SetCell changes the very lists that this walk goes
  // through.
  ForEachText([&](int C, int R, const std::string&) {
    if (C >= C0 && C < ColCount() && R >= R0 && R < RowCount()) Filled.emplace_back(C, R);
  });
  for (auto [C, R] : Filled) SetCell(C, R, {});
  EndUpdate();
}

void TkpStringGridCells::FreeCellGraphics() {
  std::vector<std::pair<int, int>> Cells;
  // Collected before clearing, as in ClearCells, so that the lists do not change during the walk.
  ForEachPicture([&](int C, int R, TkpCellPicture&) { Cells.emplace_back(C, R); });
  for (auto [C, R] : Cells) SetCellObject(C, R, {});
  FMayHoldPictures = false;
}

void TkpStringGridCells::ForEachPicture(const std::function<void(int, int, TkpCellPicture&)>& Visit) const {
  FRows.ForAll([&](int R, TStringSparseList& L) {
    L.ForAll([&](int C, TkpStringItem& Item) {
      if (TkpCellPicture* P = Item.Object.Picture()) Visit(C, R, *P);
      return false;
    });
    return false;
  });
}

void TkpStringGridCells::ForEachText(const std::function<void(int, int, const std::string&)>& Visit) const {
  FRows.ForAll([&](int R, TStringSparseList& L) {
    L.ForAll([&](int C, TkpStringItem& Item) {
      if (!Item.Text.empty()) Visit(C, R, Item.Text);
      return false;
    });
    return false;
  });
}

// ---- Typed cells --------------------------------------------------------------------------------

double TkpStringGridCells::TryGetCellFloat(int ACol, int ARow, bool& Failed) const {
  double V = 0;
  Failed = !TryParseFloat(TrimBlanks(GetCell(ACol, ARow)), V, '.');
  // Returns a plain 0.0 on failure, whatever the parser left in V. GetCellFloat drops the flag, so
  // its callers cannot tell such a 0 from a stored one.
  return Failed ? 0.0 : V;
}

void TkpStringGridCells::SetCellFloat(int ACol, int ARow, double Value) {
  SetCell(ACol, ARow, FormatFloat(Value, 15, 0));
}

std::string FloatDigitsText(double Value, int Digits) {
  std::string T = FormatFloat(Value, Digits, 3);
  const int Width = Digits + 3;
  // Only short texts are padded. With Digits 5 the width is 8, so a text of three characters gets
  // five blanks in front, while one longer than 8 stays whole.
  if (int(T.size()) < Width) T.insert(0, std::size_t(Width - int(T.size())), ' ');
  return T;
}

void TkpStringGridCells::SetCellFloatDigits(int ACol, int ARow, double Value, int Digits) {
  SetCell(ACol, ARow, FloatDigitsText(Value, Digits));
}

void TkpStringGridCells::SetCellBool(int ACol, int ARow, bool Value) { SetCell(ACol, ARow, Value ? "SIM" : "NÃO"); }

void TkpStringGridCells::SetCellInt(int ACol, int ARow, int Value) { SetCell(ACol, ARow, std::to_string(Value)); }
