#pragma once
// Workbook files: ".xlsx" read by our own loader (zip container and XML parts) and written with
// libxlsxwriter; the old binary ".xls" read with libfreexl (no maintained library writes it, so
// books are always saved as ".xlsx"). Files are outside input: every size, index and length is
// checked before it is used, and a file that cannot be read raises EqxWorkbookFile, never a crash.
#include <memory>
#include <string>
#include <string_view>

#include "qxExceptions.h"
#include "qxWorkbook.h"

// A workbook file could not be read or written; the message says why (for the log, not the user:
// the windows show their own texts).
class EqxWorkbookFile : public Exception {
public:
  explicit EqxWorkbookFile(std::string Msg) : Exception(std::move(Msg)) {}
};

// Limits of what a file may make us hold.
inline constexpr std::size_t qxXlsxMaxPartBytes = 256u << 20;  // one unpacked XML part
inline constexpr std::size_t qxWorkbookMaxCells = 5000000;     // cells of a whole book
inline constexpr int qxWorkbookMaxSheets = 1024;
inline constexpr std::size_t qxWorkbookMaxMerges = 4096;       // per sheet

// The ".xlsx" workbook held in Bytes: sheets in the workbook's order with their names, shared
// and inline strings, numbers as doubles with their number formats, fonts (name, size, colour,
// bold, italic), alignment, wrap, merges, column widths and row heights. The first sheet is active.
std::unique_ptr<TqxWorkbook> ReadXlsxBytes(std::string_view Bytes);
// The ".xls" workbook (BIFF, read by libfreexl) in file FileName: sheet names, texts and numbers.
std::unique_ptr<TqxWorkbook> LoadXlsFile(const std::string& FileName);
// The workbook in FileName, told apart by its first bytes (a zip container or a compound file),
// whatever its extension.
std::unique_ptr<TqxWorkbook> LoadWorkbookFile(const std::string& FileName);

// Writes Book as ".xlsx" to FileName: texts and numbers with their formats, fonts, alignment,
// wrap, merges, widths, heights and sheets in order. Saved through TqxSafeSave, so a failure
// leaves any earlier file as it was (and temporary files of earlier saves whose process died are
// removed). A file that cannot be written raises EqxWorkbookFile
// 'erro ao gravar o arquivo "<FileName>": <motivo>'.
void SaveXlsxFile(const TqxWorkbook& Book, const std::string& FileName);

// The name a book is saved under: a name ending ".xls" (any case) ends ".xlsx" instead, as that
// is the format written; any other name stands.
std::string WorkbookSaveName(const std::string& FileName);
