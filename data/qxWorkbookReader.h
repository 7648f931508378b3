#pragma once
// Reads the cells of a workbook file for the workbook importer: ".xls" through the libfreexl
// reader, ".xlsx" through our own, told apart by the file's first bytes. A thin adapter over
// qxWorkbookFiles and qxXlsxBook with rows and columns counted from 1; it parses nothing itself.
// The whole book is read at OpenWorkbook, so the file is neither changed nor held open afterwards;
// of an ".xlsx" only the cells' values are kept, a text cell's text being copied when it is read.
#include <memory>
#include <string>

#include "qxWorkbook.h"

class TqxXlsxBook;

class TWorkbookReader {
public:
  TWorkbookReader();
  ~TWorkbookReader();
  TWorkbookReader(const TWorkbookReader&) = delete;
  TWorkbookReader& operator=(const TWorkbookReader&) = delete;

  // Reads the workbook in Path and selects its first sheet; a file that cannot be read raises
  // EqxWorkbookFile with the reader's reason (EqxWorkbookLimit, a message for the user, for a
  // book too large for memory or over the bounds of qxXlsxBook.h, and EqxWorkbookCancelled when
  // the user stops the reading through the wait hook of qxWorkbookFiles.h) and leaves no
  // workbook open.
  void OpenWorkbook(const std::string& Path);
  // Forgets the workbook; nothing when none is open.
  void CloseWorkbook() noexcept;
  bool IsOpen() const noexcept { return FXlsx != nullptr || FXls != nullptr; }
  const std::string& WorkbookPath() const noexcept { return FPath; }

  // Sheets from 1; 0 when no workbook is open. SheetName is "" outside 1..SheetCount.
  int SheetCount() const noexcept;
  std::string SheetName(int Index) const;
  // Selects sheet Index (from 1); false (selection unchanged) outside 1..SheetCount.
  bool SelectSheet(int Index) noexcept;
  int SelectedSheet() const noexcept { return FSheet + 1; }

  // The selected sheet's used extent: its last row and column holding a cell (0 and 0 when empty
  // or when no workbook is open).
  void Dimensions(int& Rows, int& Cols) const noexcept;

  // The text of cell (Row, Col) of the selected sheet, both from 1: a number as the shortest text
  // that reads back to the same double, with "." as separator; a text in UTF-8 (bytes that are
  // not valid UTF-8 read as Windows-1252); "" for an empty cell or one outside the sheet.
  std::string GetCell(int Row, int Col) const;

private:
  std::unique_ptr<TqxXlsxBook> FXlsx;  // an ".xlsx", values only
  std::unique_ptr<TqxWorkbook> FXls;   // an ".xls"
  std::string FPath;
  int FSheet = 0;
};
