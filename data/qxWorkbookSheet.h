#pragma once
// The sheet interface over a workbook's active sheet, without a window: every cell operation,
// the write cursor, the selection and a clipboard text of its own. The sheet windows derive from
// it, handing changes to their views and the clipboard to the system's (the hooks below).
// (Row, Col) from 1 is the workbook's 0-based (Row - 1, Col - 1).
#include <string>

#include "BaseSpreadSheetBook.h"
#include "qxWorkbook.h"

class TqxWorkbookSheet : public TBaseSheet {
public:
  // Works on Book's active sheet (Book outlives it).
  explicit TqxWorkbookSheet(TqxWorkbook& Book) : FBook(Book) {}

  TqxWorkbook& Book() const { return FBook; }
  TqxWorksheet& Active() const { return FBook.Sheet(FBook.ActiveSheet()); }

  TqxSheetRect GetSelection() const override { return FSelection; }
  void SetSelection(const TqxSheetRect& Rect) override;
  // The current cell is the selection's top-left corner.
  std::string GetActiveText() const override;
  void SetActiveText(const std::string& Text) override;
  bool GetShowHeaders() const override { return FShowHeaders; }
  void SetShowHeaders(bool Show) override;
  int GetColWidth(int Col) const override;
  void SetColWidth(int Col, int Width) override;
  // One past the last used column / row, in the sheet's (Row, Col) numbering: the last used ones.
  int GetColCount() const override;
  int GetRowCount() const override;
  std::string GetCaption() const override;
  // EqxWorkbookRange("Nome de folha inválido ou repetido") for an empty caption or one another sheet has.
  void SetCaption(const std::string& Caption) override;
  void SetCurrentRow(int Row) override { FCursorRow = Row; }
  void SetCurrentCol(int Col) override { FCursorCol = Col; }
  int GetCurrentRow() const override { return FCursorRow; }
  int GetCurrentCol() const override { return FCursorCol; }
  int GetRowHeight(int Row) const override;
  void SetRowHeight(int Row, int Height) override;
  void WriteTextAtCursor(const std::string& Text, bool AdvanceRow, bool AdvanceCol) override;
  void WriteNumberAtCursor(bool AdvanceRow, bool AdvanceCol, double Value, std::uint8_t Decimals) override;
  void WriteText(int Row, int Col, const std::string& Text) override;
  // Kept as the number Value with the format of Decimals decimals, shown as FloatToFixed shows it.
  void WriteNumber(int Row, int Col, double Value, std::uint8_t Decimals) override;
  void WriteTextFont(int Row, int Col, int Size, std::uint32_t Color, bool Bold, const std::string& Text) override;
  void WriteNumberFont(int Row, int Col, int Size, std::uint32_t Color, bool Bold, double Value,
                       std::uint8_t Decimals) override;
  void WriteTextBold(int Row, int Col, bool Bold, const std::string& Text) override;
  void WriteNumberBold(int Row, int Col, bool Bold, double Value, std::uint8_t Decimals) override;
  void WriteTextCentered(int Row, int Col, const std::string& Text) override;
  void WriteNumberCentered(int Row, int Col, double Value, std::uint8_t Decimals) override;
  void WriteTextFontCentered(int Row, int Col, int Size, std::uint32_t Color, bool Bold,
                             const std::string& Text) override;
  void WriteNumberFontCentered(int Row, int Col, int Size, std::uint32_t Color, bool Bold, double Value,
                               std::uint8_t Decimals) override;
  void WriteTextBoldCentered(int Row, int Col, bool Bold, const std::string& Text) override;
  void WriteNumberBoldCentered(int Row, int Col, bool Bold, double Value, std::uint8_t Decimals) override;
  void WriteVectorInColumn(const IqxDataVector& V, int Col, int FirstRow, std::uint8_t Decimals) override;
  void WriteVectorInRow(const IqxDataVector& V, int Row, int FirstCol, std::uint8_t Decimals) override;
  // A number cell's text is its shortest round-trip text; an empty cell's is empty.
  std::string GetText(int Row, int Col) const override;
  std::string GetDisplayText(int Row, int Col) const override;
  // A number cell's value, a text cell's number when its text reads as one, else MissValue.
  double GetFloat(int Row, int Col) const override;
  // GetFloat rounded (halves to even); 0 for a missing or out-of-range value.
  int GetInteger(int Row, int Col) const override;
  std::unique_ptr<TqxDFVec> ColumnToVector(int Col, int FirstRow, int LastRow) const override;
  std::unique_ptr<TqxDFVec> RowToVector(int Row, int FirstCol, int LastCol) const override;
  void SetFont(int Row, int Col, const std::string& Name, int Size, std::uint32_t Color, bool Bold,
               bool Italic) override;
  void SetFontColor(int Row, int Col, std::uint32_t Color, bool Bold) override;
  void SetBold(int Row, int Col) override;
  void SetRowBold(int Row) override;
  void SetColumnBold(int Col) override;
  void ShowFormatDialog(const TqxSheetRect&) override {}  // no window: nothing to show
  void MergeCells(int Row1, int Col1, int Row2, int Col2) override;
  void SetWordWrap(int Row, int Col) override;
  void Cut() override;
  void Copy() override;
  void CopyAll() override;
  void Paste() override;
  void ClearAll() override;

protected:
  // Called after cells of the active sheet changed (0-based range) and after anything else of
  // the book changed (sizes, merges, headers, sheets); the windows repaint.
  virtual void CellsChanged(const TqxCellRange&) {}
  virtual void LayoutChanged() {}
  // The clipboard's text; the sheet's own without a window.
  virtual std::string ReadClipboard() const { return FClipboard; }
  virtual void WriteClipboard(const std::string& Text) { FClipboard = Text; }

private:
  TqxCell& CellAt(int Row, int Col);  // (Row, Col) from 1
  void Touched(int Row, int Col) { CellsChanged({Row - 1, Col - 1, Row - 1, Col - 1}); }
  void WriteNumberText(int Row, int Col, double Value, std::uint8_t Decimals);

  TqxWorkbook& FBook;
  bool FCentered = false;
  bool FShowHeaders = true;
  int FCursorRow = 0, FCursorCol = 0;
  TqxSheetRect FSelection;
  std::string FClipboard;
};
