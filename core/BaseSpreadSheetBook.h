#pragma once
// The abstract spreadsheet book and sheet through which matrices and data sets fill a sheet view.
// The data-editing layer implements them over its grid; plain code and tests see only these.
// Cells are addressed (Row, Col) from 1. Colours are plain 0xRRGGBB values.
#include <cstdint>
#include <string>

#include "qxWaitCursor.h"

// One sheet of a book; owned by its book.
class TBaseSheet {
public:
  virtual ~TBaseSheet() = default;

  virtual void SetShowHeaders(bool Show) = 0;                 // show or hide row and column headers
  virtual void SetActiveText(const std::string& Text) = 0;    // Text into the active cell
  // Text into (Row, Col); font name, size, colour and character set kept; bold exactly when Bold.
  virtual void WriteTextBold(int Row, int Col, bool Bold, const std::string& Text) = 0;
  // Text into (Row, Col), centred horizontally and vertically.
  virtual void WriteTextCentered(int Row, int Col, const std::string& Text) = 0;
  // Value in fixed notation with Decimals decimals into (Row, Col), centred.
  virtual void WriteNumberCentered(int Row, int Col, double Value, std::uint8_t Decimals) = 0;
  virtual void SetBold(int Row, int Col) = 0;                 // adds bold to the cell's font
  // Gives the cell that font (Name, Size in points, Color 0xRRGGBB, exactly the styles given).
  virtual void SetFont(int Row, int Col, const std::string& Name, int Size, std::uint32_t Color,
                       bool Bold, bool Italic) = 0;
};

// A book of sheets, handed to the fillers by its owner (they never free it).
class TBaseSpreadSheetBook {
public:
  virtual ~TBaseSpreadSheetBook() = default;

  virtual TBaseSheet& GetActiveSheet() = 0;                   // owned by the book
  virtual void SetCaption(const std::string& Text) = 0;       // caption of the book's window
  // Hold and release recalculation and repainting while many cells are written.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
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
