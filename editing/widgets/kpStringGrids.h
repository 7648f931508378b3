#pragma once
// String grids: TkpStringGrid shows the cells of a TkpStringGridCells (text and object per
// cell, sparse storage: data/qxStringGridCells.h) and edits them in place; TkpStringAlignGrid,
// the grid of the system's dialogs, aligns the texts, lets the owner choose each cell's font,
// draws the pictures held in cells, inserts and deletes rows and columns, offers typed cells
// and saves and loads its cells as a cell text file (data/qxCellTextFile.h).
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include <QImage>

class QFontMetrics;

#include "kpGrids.h"
#include "qxStringGridCells.h"

// A picture held in a cell: the grid that holds it owns it.
class TkpCellImage : public TkpCellPicture {
public:
  explicit TkpCellImage(QImage AImage) : Image(std::move(AImage)) {}
  QImage Image;
};

class TkpStringGrid : public TkpDrawGrid {
  Q_OBJECT

public:
  explicit TkpStringGrid(QWidget* Parent = nullptr);
  ~TkpStringGrid() override;

  TkpStringGridCells& Cells() const { return static_cast<TkpStringGridCells&>(State()); }
  std::string GetCell(int ACol, int ARow) const { return Cells().GetCell(ACol, ARow); }
  void SetCell(int ACol, int ARow, const std::string& Text) { Cells().SetCell(ACol, ARow, Text); }
  const TkpCellObject* GetCellObject(int ACol, int ARow) const { return Cells().GetCellObject(ACol, ARow); }
  void SetCellObject(int ACol, int ARow, TkpCellObject Object) { Cells().SetCellObject(ACol, ARow, std::move(Object)); }
  TkpStringGridStrings GetCols(int Index) const { return Cells().Cols(Index); }
  TkpStringGridStrings GetRows(int Index) const { return Cells().Rows(Index); }

protected:
  std::string EditTextOf(int ACol, int ARow) override;
  void AcceptEditText(int ACol, int ARow, const std::string& Value) override;
  void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) override;

private:
  int FEditUpdate = 0;
};

class TkpStringAlignGrid : public TkpStringGrid {
  Q_OBJECT

public:
  explicit TkpStringAlignGrid(QWidget* Parent = nullptr);

  TMyAlign GetAlignment() const { return FAlignment; }
  void SetAlignment(TMyAlign Value);
  // The alignment of the data (title) cells of column Index: its own when set, else Alignment.
  TMyAlign GetColAlignment(int Index) const;
  TMyAlign GetTitleAlignment(int Index) const;
  void SetColAlignment(int Index, TMyAlign Align);
  void SetTitleAlignment(int Index, TMyAlign Align);

  // Called before a cell is drawn: the owner may set Canvas()'s font, pen and brush.
  std::function<void(TkpStringAlignGrid* Sender, int aCol, int aRow, TGridDrawState aState)> OnChooseFont;
  // Whether cell (aCol, aRow) holds a number (or a mark such as "." for none): such a cell stands
  // at the right whatever the alignments, and a text of it that reads as a number but is wider
  // than the cell shows the shortest form of that number that fits (FitFloatText), never cut.
  std::function<bool(int aCol, int aRow)> NumberCells;
  // The text cell (ACol, ARow) shows at its column's present width in the grid's font.
  QString ShownText(int ACol, int ARow) const;

  void DeleteRows(int Index, int Count) { Cells().DeleteRows(Index, Count); }
  void InsertRows(int Index, int Count) { Cells().InsertRows(Index, Count); }
  void DeleteCols(int Index, int Count) { Cells().DeleteCols(Index, Count); }
  void InsertCols(int Index, int Count) { Cells().InsertCols(Index, Count); }
  void ClearCells(bool IncludeFixed) { Cells().ClearCells(IncludeFixed); }
  void FreeCellGraphics() { Cells().FreeCellGraphics(); }
  // Puts a picture into a cell; the grid owns it from then on.
  void SetCellPicture(int ACol, int ARow, const QImage& Image);
  // Draws a picture with its top-left corner at the cell's, when the cell is in view.
  void DrawCellGraphic(int ACol, int ARow, const QImage& Picture);

  void SaveToFile(const std::string& FileName) const;
  void LoadFromFile(const std::string& FileName);

  // Widens every column whose title (the texts of the fixed rows) does not fit in it, so that
  // no title is cut; narrower titles leave their columns as they are.
  void FitColsToTitles();
  // The same for every text of the grid, titles and values: what a run has just written shows
  // whole (the grid scrolls to columns that no longer fit in view).
  void FitColsToTexts();
  // Widens column Col to hold every text SetCellFloatDigits can write with Digits significant
  // digits: sign, digits, point and an exponent as long as "E-308". Sized so when the window is
  // made, the column shows any value of that form whole and the layout never has to grow.
  void FitColToFloatDigits(int Col, int Digits);
  // FitColToFloatDigits for columns First, First + 1, ... with Digits[0], Digits[1], ...; a 0
  // leaves its column as it is (a count, sized by its title).
  void FitColsToFloatDigits(int First, std::initializer_list<int> Digits);

  double TryGetCellFloat(int ACol, int ARow, bool& Failed) const { return Cells().TryGetCellFloat(ACol, ARow, Failed); }
  double GetCellFloat(int ACol, int ARow) const { return Cells().GetCellFloat(ACol, ARow); }
  void SetCellFloat(int ACol, int ARow, double Value) { Cells().SetCellFloat(ACol, ARow, Value); }
  void SetCellFloatDigits(int ACol, int ARow, double Value, int Digits) { Cells().SetCellFloatDigits(ACol, ARow, Value, Digits); }
  void SetCellBool(int ACol, int ARow, bool Value) { Cells().SetCellBool(ACol, ARow, Value); }
  void SetCellInt(int ACol, int ARow, int Value) { Cells().SetCellInt(ACol, ARow, Value); }

protected:
  void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) override;
  void PaintOver(QPainter& Painter) override;

private:
  // Widens column Col when Text, drawn in Metrics, does not fit in it.
  void WidenColFor(int Col, const QFontMetrics& Metrics, const QString& Text);
  // The text of cell (ACol, ARow) as drawn Width pixels wide in Metrics.
  QString CellShownText(int ACol, int ARow, const QFontMetrics& Metrics, int Width) const;

  TMyAlign FAlignment = alLeft;
  std::map<int, TMyAlign> FColAlignments, FTitleAlignments;
};
