#pragma once
// The cells of an ".xlsx" workbook as its file holds them, read in one pass: the zip container
// by its directory (zip64 records included), each part inflated with zlib and checked against
// its size and checksum, every XML part through libxml2's pull parser (no document tree), the
// shared strings once. A cell keeps its value and, when asked, its style's index: a text cell
// holds the index of its string; a cell whose value is empty (a formula no program computed, an
// empty inline string) holds none. A sheet window's reading also keeps each formula (a shared
// one moved to each cell of its range) and the book's defined names. The importer's reading
// keeps its texts one after the other, a text being copied only when a caller reads its cell; a
// sheet window's reading keeps each text as the window's cells hold it, so that the book made
// for the window (MakeWorkbook) shares it among the cells showing it, as the styles share their
// font names and formats, and the sheets naming one part share its widths, heights and merges.
//
// The file is outside input, so the work is bounded: each part is unpacked at most once (sheets
// naming the same part, directory entries naming the same bytes, or entries of the same packed
// bytes, share its cells; entries whose packed bytes overlap in part only are a damaged file),
// one part unpacks to at most
// qxXlsxMaxPartBytes, the bytes unpacked stay below qxXlsxMaxUnpackRatio times the file's (or
// qxXlsxUnpackFloor: the sizes the directory declares are held to it before anything is
// unpacked, and the bytes as they come), and the bytes the workbook unpacks to (each sheet's part
// counted once per sheet naming it, the sizes of zip64 entries as their extra fields give them)
// together with the texts of its styles (each kept once) and, for the importer (Values), the
// texts its cells would copy stay below qxWorkbookMaxUnpackedBytes. A sheet window's book holds
// at most qxWorkbookMaxWindowCells cells (EqxWorkbookLimit, WorkbookTooManyCellsMessage, as soon
// as the reading passes it), and what the window keeps as a whole (every sheet's cells, each
// part's row heights, width runs and merges, each text, font name and number format, the sheet
// names) stays below qxWorkbookMaxWindowBytes (EqxWorkbookLimit, WorkbookWindowTooBigMessage,
// likewise), each counted as it is read; the names and ids every reading keeps (sheet names and
// ids, relationships) count against the same bound in the importer's reading. An element with
// more than qxXlsxMaxAttributes attributes is refused before it is parsed, a text longer than
// libxml2 reads ("texto longo demais em <parte>") by its cause, and column widths are kept as
// runs of columns. No markup costs the parser more than its length: a '>' inside an attribute's
// value reaches it as a reference, a character data section as the text it stands for (escaped
// only where text must be), and a reference longer than qxXlsxMaxReference is refused unparsed.
// Over the bound the reading stops with EqxWorkbookLimit (WorkbookTooBigMessage), and a
// std::bad_alloc inside it becomes EqxWorkbookLimit (WorkbookNoMemoryMessage); any other fault of
// the file raises EqxWorkbookFile with the reason. The user's wait (IqxWorkbookWait) is asked
// throughout: while the directory is read and the parts unpack, and in every loop over the
// book's cells, sheets, widths, heights and merges.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxWorkbook.h"
#include "qxWorkbookFiles.h"

// "AB12" as 0-based row and column; false when it is not a cell inside the sheet's limits.
bool XlsxCellRef(std::string_view Ref, int& Row, int& Col);
// An ISO 8601 date, date and time, or time ("2024-03-01", "2024-03-01T13:45:30.5Z", "13:45:30")
// as a workbook's serial number: days since 30 December 1899 and the day's fraction, the days
// before 1 March 1900 counted as workbooks of the 1900 system count them (they hold a 29 February
// 1900, serial 60), or days since 1 January 1904 for a book of the 1904 system. A zone is left
// out. False for any other text.
bool XlsxIsoSerial(std::string_view Text, bool System1904, double& Serial);

// What a reader keeps: the cells' values (the workbook importer), or also what a sheet window
// shows (styles, merges, column widths, row heights).
enum class TqxXlsxKeep : std::uint8_t { Values, Layout };

class TqxXlsxBook {
public:
  ~TqxXlsxBook();
  TqxXlsxBook(const TqxXlsxBook&) = delete;
  TqxXlsxBook& operator=(const TqxXlsxBook&) = delete;

  // The workbook in file FileName (a zip container), read without holding the file's bytes.
  // Wait, when given, is asked about ten times a second whether to go on; once it answers no,
  // the reading stops with EqxWorkbookCancelled.
  static std::unique_ptr<TqxXlsxBook> ReadFile(const std::string& FileName, TqxXlsxKeep Keep,
                                               IqxWorkbookWait* Wait = nullptr);
  // The workbook held in Bytes; Name stands for the file in messages.
  static std::unique_ptr<TqxXlsxBook> ReadBytes(std::string_view Bytes, const std::string& Name, TqxXlsxKeep Keep);

  // Sheets in the workbook's order, from 0; at least one.
  int SheetCount() const;
  const std::string& SheetName(int Sheet) const;
  // One past the last row / column of Sheet holding a cell (a value or, styled, none).
  int UsedRowCount(int Sheet) const;
  int UsedColCount(int Sheet) const;

  // The value of cell (Row, Col) of Sheet, all from 0: a number, or a text that stays valid as
  // long as the book. False for a cell without a value and outside the sheet.
  struct TValue {
    bool IsNumber = false;
    double Number = 0;
    std::string_view Text;
  };
  bool Find(int Sheet, int Row, int Col, TValue& Value) const;

  // The whole book as the sheet windows hold it, the first sheet active; Layout books only.
  // Wait as for ReadFile.
  std::unique_ptr<TqxWorkbook> MakeWorkbook(IqxWorkbookWait* Wait = nullptr) const;

  struct TData;  // the reading's result, private to the unit

private:
  explicit TqxXlsxBook(std::unique_ptr<TData> Data);
  std::unique_ptr<TData> FData;
};
