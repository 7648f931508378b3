#pragma once
// The cells of the string grids: a grid state whose every cell holds a text and an object, kept
// in sparse storage (a blank cell takes nothing), with row and column views, batch updates,
// inserting and deleting several rows or columns, clearing, and typed access (numbers, yes/no,
// integers). The widget layer draws from it; the cell text file reads and writes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxGridState.h"

// Text alignment of the alignment grid (one byte, in this order).
enum TMyAlign : std::uint8_t { alRight, alLeft, alCenter };

// The x where a text of width TextWidth starts in a cell spanning Left..Right: alCenter
// Left + (Right - Left - TextWidth) / 2 - 1 (the division truncates toward zero), alRight
// Right - TextWidth - 4, alLeft Left. The text is drawn 2 pixels to the right of it.
int AlignedTextX(TMyAlign Align, int Left, int Right, int TextWidth);

// Value with Digits significant digits in the general format (an exponent of at least three
// digits), padded at the left with blanks to Digits + 3 characters: the text of
// TkpStringGridCells::SetCellFloatDigits.
std::string FloatDigitsText(double Value, int Digits);

class TkpStringGridCells;

// A string list over one row (item i is cell (i, row)) or one column (cell (column, i)).
// Insert and delete raise "Cannot insert or delete rows from grid".
class TkpStringGridStrings {
public:
  TkpStringGridStrings(TkpStringGridCells& Grid, bool IsRow, int Index) : FGrid(Grid), FIsRow(IsRow), FIndex(Index) {}
  int Count() const;  // ColCount for a row, RowCount for a column
  std::string Get(int I) const;
  void Put(int I, const std::string& Text);
  const TkpCellObject* GetObject(int I) const;
  void PutObject(int I, TkpCellObject Object);
  // Writes Text into the first item without text and returns its index; -1 when every item holds text.
  int Add(const std::string& Text);
  // Copies min(Source size, Count) texts from the start; their objects become none.
  void Assign(const std::vector<std::string>& Source);
  // Blanks every cell of the row or column (text and object).
  void Clear();
  [[noreturn]] void Insert(int I, const std::string& Text);
  [[noreturn]] void Delete(int I);
  void BeginUpdate();
  void EndUpdate();

private:
  int Col(int I) const { return FIsRow ? I : FIndex; }
  int Row(int I) const { return FIsRow ? FIndex : I; }
  TkpStringGridCells& FGrid;
  bool FIsRow;
  int FIndex;
};

class TkpStringGridCells : public TkpGridState {
public:
  TkpStringGridCells();

  // The text of a cell; empty when nothing is stored. A negative index raises EListError.
  std::string GetCell(int ACol, int ARow) const;
  void SetCell(int ACol, int ARow, std::string Text);
  // The object of a cell (nullptr when the cell holds none).
  const TkpCellObject* GetCellObject(int ACol, int ARow) const;
  // Stores Object; a picture becomes the grid's, another object stays its owner's.
  void SetCellObject(int ACol, int ARow, TkpCellObject Object);
  // Views of a row and of a column.
  TkpStringGridStrings Rows(int Index) { return TkpStringGridStrings(*this, true, Index); }
  TkpStringGridStrings Cols(int Index) { return TkpStringGridStrings(*this, false, Index); }
  void SetRows(int Index, const std::vector<std::string>& Texts) { Rows(Index).Assign(Texts); }
  void SetCols(int Index, const std::vector<std::string>& Texts) { Cols(Index).Assign(Texts); }

  // Batch updates: while one is open, a changed cell only marks the grid as changed; closing
  // the last one fires OnChanged when something changed.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Deleting: row i takes the contents of row i + Count (i from Index to RowCount - Count - 1),
  // then RowCount - Count; the rows dropped from the end hold nothing afterwards. Inserting:
  // RowCount + Count, the rows from Index on move down by Count, the new rows are empty.
  // Index outside 0..RowCount - 1 (0..RowCount for inserting) or Count < 0 raises
  // "Grid index out of range" and changes nothing; deleting more rows than there are from
  // Index on deletes those. Columns likewise.
  virtual void DeleteRows(int Index, int Count);
  virtual void InsertRows(int Index, int Count);
  virtual void DeleteCols(int Index, int Count);
  virtual void InsertCols(int Index, int Count);
  // Frees the pictures, then empties every text from the first non-fixed cell (from (0, 0) with
  // IncludeFixed) to the last.
  void ClearCells(bool IncludeFixed);
  // Every picture is freed and its cell's object becomes none.
  void FreeCellGraphics();
  // Whether a picture may be held (false once FreeCellGraphics ran and none was stored since):
  // painting skips the walk over the cells when it is false.
  bool MayHoldPictures() const { return FMayHoldPictures; }
  // Calls Visit for every cell holding a picture, rows and columns ascending.
  void ForEachPicture(const std::function<void(int ACol, int ARow, TkpCellPicture&)>& Visit) const;
  // Calls Visit for every cell with a non-empty text, rows ascending, then columns ascending.
  void ForEachText(const std::function<void(int ACol, int ARow, const std::string&)>& Visit) const;

  // Typed cells. Numbers are read with "." as decimal separator (blanks around are ignored):
  // 0 and Failed true when the text is not a number.
  double TryGetCellFloat(int ACol, int ARow, bool& Failed) const;
  double GetCellFloat(int ACol, int ARow) const { bool F = false; return TryGetCellFloat(ACol, ARow, F); }
  // The general text with 15 significant digits (the shortest that reads back as such).
  void SetCellFloat(int ACol, int ARow, double Value);
  // Digits significant digits, padded at the left with blanks to Digits + 3 characters.
  void SetCellFloatDigits(int ACol, int ARow, double Value, int Digits);
  void SetCellBool(int ACol, int ARow, bool Value);  // "SIM" / "NÃO"
  void SetCellInt(int ACol, int ARow, int Value);

  // A cell's text or object changed outside a batch update (the widget repaints it and
  // reloads its editor when it is the current cell).
  std::function<void(int ACol, int ARow)> OnCellChanged;

protected:
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;

private:
  TStringSparseList* Row(int ARow) const { return FRows.Get(ARow); }
  TStringSparseList& RowForWrite(int ARow);
  void CellChanged(int ACol, int ARow);
  // Moves the contents of row (column) From into To, leaving From empty.
  void MoveRowContents(int From, int To);
  void MoveColContents(int From, int To);

  TSparseList<TStringSparseList> FRows;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
  bool FMayHoldPictures = false;
};
