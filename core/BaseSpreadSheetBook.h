#pragma once
// The abstract spreadsheet book and sheet through which matrices and data sets fill a sheet view.
// The data-editing layer implements them over its grid; plain code and tests see only these.
// Cells are addressed (Row, Col) from 1. Colours are plain 0xRRGGBB values.
#include <cstdint>
#include <memory>
#include <string>

#include "qxWaitCursor.h"

class IqxDataVector;
class TqxDFVec;

// A rectangle of cells in 0-based columns (Left..Right) and rows (Top..Bottom), corners included.
struct TqxSheetRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TqxSheetRect&) const = default;
};

// One sheet of a book; owned by its book. Operations in their slot order. Those the sheet views
// of matrices and data sets use are abstract; the others have a body that raises EAbstractError
// ("Método abstrato"), so a partial sheet (a test's recorder) need not define them all.
class TBaseSheet {
public:
  virtual ~TBaseSheet() = default;

  virtual TqxSheetRect GetSelection() const;
  virtual void SetSelection(const TqxSheetRect& Rect);
  virtual std::string GetActiveText() const;                  // text of the active cell
  virtual void SetActiveText(const std::string& Text) = 0;    // Text into the active cell
  virtual bool GetShowHeaders() const;
  virtual void SetShowHeaders(bool Show) = 0;                 // show or hide row and column headers
  virtual int GetColWidth(int Col) const;                     // pixels
  virtual void SetColWidth(int Col, int Width);
  virtual int GetColCount() const;
  virtual int GetRowCount() const;
  virtual std::string GetCaption() const;                     // the sheet's tab caption
  virtual void SetCaption(const std::string& Caption);        // refused when another sheet has it
  virtual void SetCurrentRow(int Row);                        // the write cursor
  virtual void SetCurrentCol(int Col);
  virtual int GetCurrentRow() const;
  virtual int GetCurrentCol() const;
  virtual int GetRowHeight(int Row) const;                    // pixels
  virtual void SetRowHeight(int Row, int Height);
  // WriteText at the cursor, then the cursor moves down when AdvanceRow and right when AdvanceCol.
  virtual void WriteTextAtCursor(const std::string& Text, bool AdvanceRow, bool AdvanceCol);
  virtual void WriteNumberAtCursor(bool AdvanceRow, bool AdvanceCol, double Value, std::uint8_t Decimals);
  // Text into (Row, Col); centred horizontally and vertically by the centred writes.
  virtual void WriteText(int Row, int Col, const std::string& Text);
  // Value in fixed notation with Decimals decimals into (Row, Col).
  virtual void WriteNumber(int Row, int Col, double Value, std::uint8_t Decimals);
  // WriteText, then the font: name kept, Size (0 keeps it), Color, bold when Bold, else plain.
  virtual void WriteTextFont(int Row, int Col, int Size, std::uint32_t Color, bool Bold, const std::string& Text);
  virtual void WriteNumberFont(int Row, int Col, int Size, std::uint32_t Color, bool Bold, double Value,
                               std::uint8_t Decimals);
  // Text into (Row, Col); font name, size, colour and character set kept; bold exactly when Bold.
  virtual void WriteTextBold(int Row, int Col, bool Bold, const std::string& Text) = 0;
  virtual void WriteNumberBold(int Row, int Col, bool Bold, double Value, std::uint8_t Decimals);
  // Text into (Row, Col), centred horizontally and vertically.
  virtual void WriteTextCentered(int Row, int Col, const std::string& Text) = 0;
  // Value in fixed notation with Decimals decimals into (Row, Col), centred.
  virtual void WriteNumberCentered(int Row, int Col, double Value, std::uint8_t Decimals) = 0;
  virtual void WriteTextFontCentered(int Row, int Col, int Size, std::uint32_t Color, bool Bold,
                                     const std::string& Text);
  virtual void WriteNumberFontCentered(int Row, int Col, int Size, std::uint32_t Color, bool Bold, double Value,
                                       std::uint8_t Decimals);
  virtual void WriteTextBoldCentered(int Row, int Col, bool Bold, const std::string& Text);
  virtual void WriteNumberBoldCentered(int Row, int Col, bool Bold, double Value, std::uint8_t Decimals);
  // The vector's non-missing elements I into (FirstRow + I - FirstIndex, Col); missing ones leave
  // their cells untouched.
  virtual void WriteVectorInColumn(const IqxDataVector& V, int Col, int FirstRow, std::uint8_t Decimals);
  virtual void WriteVectorInRow(const IqxDataVector& V, int Row, int FirstCol, std::uint8_t Decimals);
  virtual std::string GetText(int Row, int Col) const;        // as stored
  virtual std::string GetDisplayText(int Row, int Col) const; // as shown
  virtual double GetFloat(int Row, int Col) const;
  virtual int GetInteger(int Row, int Col) const;
  // A new vector of LastRow - FirstRow + 1 elements, element i = GetFloat(FirstRow + i - 1, Col).
  virtual std::unique_ptr<TqxDFVec> ColumnToVector(int Col, int FirstRow, int LastRow) const;
  virtual std::unique_ptr<TqxDFVec> RowToVector(int Row, int FirstCol, int LastCol) const;
  // Gives the cell that font (Name, Size in points, Color 0xRRGGBB, exactly the styles given).
  virtual void SetFont(int Row, int Col, const std::string& Name, int Size, std::uint32_t Color,
                       bool Bold, bool Italic) = 0;
  virtual void SetFontColor(int Row, int Col, std::uint32_t Color, bool Bold);
  virtual void SetBold(int Row, int Col) = 0;                 // adds bold to the cell's font
  virtual void SetRowBold(int Row);
  virtual void SetColumnBold(int Col);
  virtual void ShowFormatDialog(const TqxSheetRect& Rect);
  virtual void MergeCells(int Row1, int Col1, int Row2, int Col2);
  virtual void SetWordWrap(int Row, int Col);
  virtual void Cut();
  virtual void Copy();
  virtual void CopyAll();
  virtual void Paste();
  virtual void ClearAll();
};

// A book of sheets, handed to the fillers by its owner (they never free it). Operations in their
// slot order; those the fillers use are abstract, the others raise EAbstractError unless defined.
class TBaseSpreadSheetBook {
public:
  virtual ~TBaseSpreadSheetBook() = default;

  virtual TBaseSheet& GetActiveSheet() = 0;                   // owned by the book
  virtual int GetActivePage() const;
  virtual int GetPageCount() const;
  virtual void SetActivePage(int Index);
  virtual std::string GetCaption() const;
  virtual void SetCaption(const std::string& Text) = 0;       // caption of the book's window
  virtual void Show(int FormStyle);                           // 0 normal, 1 MDI child, 3 stay on top
  virtual int ShowModal();
  // Hold and release recalculation and repainting while many cells are written.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void LoadFromFile(const std::string& FileName);
  virtual bool SaveToFile(const std::string& FileName);
  virtual void AddSheet(const std::string& Caption);          // added and made the active sheet
};

// Holds a book's updates for a scope: BeginUpdate on construction, EndUpdate on every way out.
class TBookUpdateGuard {
public:
  explicit TBookUpdateGuard(TBaseSpreadSheetBook& Book) : FBook(Book) { FBook.BeginUpdate(); }
  ~TBookUpdateGuard() { FBook.EndUpdate(); }
  TBookUpdateGuard(const TBookUpdateGuard&) = delete;
  TBookUpdateGuard& operator=(const TBookUpdateGuard&) = delete;

private:
  TBaseSpreadSheetBook& FBook;
};

// Shows the wait cursor for a scope (BeginWaitCursor / EndWaitCursor on every way out).
class TWaitCursorGuard {
public:
  TWaitCursorGuard() { BeginWaitCursor(); }
  ~TWaitCursorGuard() { EndWaitCursor(); }
  TWaitCursorGuard(const TWaitCursorGuard&) = delete;
  TWaitCursorGuard& operator=(const TWaitCursorGuard&) = delete;
};

// The frame of every sheet fill: the wait cursor, then the book's updates held; both end on
// every way out, the updates first.
class TSheetFillGuard {
public:
  explicit TSheetFillGuard(TBaseSpreadSheetBook& Book) : FUpdate(Book) {}

private:
  TWaitCursorGuard FCursor;   // constructed first, ended last
  TBookUpdateGuard FUpdate;
};
