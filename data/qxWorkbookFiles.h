#pragma once
// Workbook files: ".xlsx" read by our own loader (zip container and XML parts) and written with
// libxlsxwriter; the old binary ".xls" read with libfreexl (no maintained library writes it, so
// books are always saved as ".xlsx"). Files are outside input: every size, index and length is
// checked before it is used, and a file that cannot be read raises EqxWorkbookFile, never a crash.
#include <cstdint>
#include <functional>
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

// A workbook refused for what reading it would take (its unpacked size, the memory) or because
// the user stopped the reading; the message names the file and is shown to the user as it is.
class EqxWorkbookLimit : public EqxWorkbookFile {
public:
  explicit EqxWorkbookLimit(std::string Msg) : EqxWorkbookFile(std::move(Msg)) {}
};

// "A planilha "<Path>" é grande demais para ser lida (mais de 1 GB descompactado).", the bound
// passed in whole GB, else in MB (a file's share: qxXlsxMaxUnpackRatio times its size).
std::string WorkbookTooBigMessage(const std::string& Path, std::uint64_t Bound = 1ull << 30);
// "Memória insuficiente para ler a planilha "<Path>"."
std::string WorkbookNoMemoryMessage(const std::string& Path);
// "A planilha "<Path>" é grande demais para ser mostrada (mais de 1 milhão de células)."
std::string WorkbookTooManyCellsMessage(const std::string& Path);
// "A planilha "<Path>" é grande demais para ser mostrada (mais de 176 MB de memória)."
std::string WorkbookWindowTooBigMessage(const std::string& Path);

// Limits of what a file may make us hold.
inline constexpr std::size_t qxXlsxMaxPartBytes = 256u << 20;  // one unpacked XML part
// A whole ".xlsx" book: the bytes its parts unpack to (a part counted once for every sheet that
// names it) and the texts its cells copy.
inline constexpr std::uint64_t qxWorkbookMaxUnpackedBytes = 1ull << 30;
// The bytes a ".xlsx" book's reading unpacks (a part read twice counted twice) stay below
// qxXlsxMaxUnpackRatio times the bytes of its file, or below qxXlsxUnpackFloor for a smaller
// file, so that the reading's time follows the file's size. Books written by spreadsheet programs
// unpack to 5 to 20 times their file; cells without references, all alike, to about 300 times
// (5,000,000 of them stay below the floor).
inline constexpr std::uint64_t qxXlsxMaxUnpackRatio = 200;
inline constexpr std::uint64_t qxXlsxUnpackFloor = 128u << 20;
inline constexpr std::size_t qxWorkbookMaxCells = 5000000;     // cells of a whole book
// Cells of a whole book opened in a sheet window (LoadWorkbookFile, ReadXlsxBytes): each is a
// node of the sheet's map (qxWorksheetCellBytes, 112 bytes on x86-64), so a million take some
// 110 MB, while the window shows a few hundred at a time. Past it the reading stops with EqxWorkbookLimit
// (WorkbookTooManyCellsMessage); the workbook importer, which keeps 16 bytes a cell, reads up to
// qxWorkbookMaxCells.
inline constexpr std::size_t qxWorkbookMaxWindowCells = 1000000;
// What a sheet window keeps of a whole ".xlsx" book, with the reading's own copy of it, in
// bytes of the heap: every sheet's cells, the texts of the cells and the styles, each once, and
// the row heights, width runs and merges of each part once, however many sheets name it (they
// share them). Past it the reading stops with EqxWorkbookLimit (WorkbookWindowTooBigMessage). A
// million cells of numbers take some 137 MB of it; the whole reading stays inside 200 MB.
inline constexpr std::uint64_t qxWorkbookMaxWindowBytes = 176ull << 20;
inline constexpr int qxWorkbookMaxSheets = 1024;
inline constexpr std::size_t qxWorkbookMaxMerges = 4096;       // per sheet
// Attributes of one element of an ".xlsx" part: no element of a workbook has a quarter of them,
// and the XML parser's time grows with the square of an element's attributes.
inline constexpr int qxXlsxMaxAttributes = 64;
// Characters between the '&' and the ';' of a reference in an ".xlsx" part: the longest a
// character needs is 8 ("#x10FFFF"); more (leading zeros, say) only cost the XML parser time in
// the square of the reference's length, and such a part is refused ("XML inválido: <parte>").
inline constexpr int qxXlsxMaxReference = 32;

// The ".xlsx" workbook held in Bytes: sheets in the workbook's order with their names, shared
// and inline strings, numbers as doubles with their number formats, fonts (name, size, colour,
// bold, italic), alignment, wrap, merges, column widths and row heights. The first sheet is active.
// Name stands for the file in the messages of EqxWorkbookLimit (see qxXlsxBook.h for the bounds).
std::unique_ptr<TqxWorkbook> ReadXlsxBytes(std::string_view Bytes, const std::string& Name = {});
// The ".xls" workbook (BIFF, read by libfreexl, and its formula and error cells by qxXlsRecords)
// in file FileName: sheet names, texts and numbers, dates as their serial numbers (with a date
// format), truth values 1 and 0, each formula cell the value it stores (its formula counted as
// not kept), an empty text no cell.
// The reading runs in a child process; while it works the wait hook (below) is asked, and when
// it answers false the child is killed and EqxWorkbookCancelled is raised. A book of more than
// MaxCells cells (below qxWorkbookMaxCells: the bound of a sheet window) is refused with
// EqxWorkbookLimit (WorkbookTooManyCellsMessage).
std::unique_ptr<TqxWorkbook> LoadXlsFile(const std::string& FileName, std::size_t MaxCells = qxWorkbookMaxCells);
// The format of the workbook in FileName, told apart by its first bytes (a zip container or a
// compound file) whatever its extension; EqxWorkbookFile for a missing file or any other bytes.
enum class TqxWorkbookFormat { Xlsx, Xls };
TqxWorkbookFormat WorkbookFileFormat(const std::string& FileName);
// The workbook in FileName, told apart by its first bytes (a zip container or a compound file),
// whatever its extension. A std::bad_alloc while reading becomes EqxWorkbookLimit. Either format
// is read under a wait of the hook (below): EqxWorkbookCancelled once the user stops it.
std::unique_ptr<TqxWorkbook> LoadWorkbookFile(const std::string& FileName);

// The user interface's side of a slow workbook reading: made when the reading starts (a wait
// cursor, then a box with "Cancelar"), asked about ten times a second while the ".xls" child
// process or the ".xlsx" reader works, destroyed when it ends. KeepWaiting answers false once
// the user cancelled.
class IqxWorkbookWait {
public:
  virtual ~IqxWorkbookWait() = default;
  virtual bool KeepWaiting() = 0;
};
using TqxWorkbookWaitHook = std::function<std::unique_ptr<IqxWorkbookWait>(const std::string& FileName)>;
// Installs the hook that makes the waits (none by default, headless: the reading is waited
// for); returns the previous one.
TqxWorkbookWaitHook SetWorkbookWaitHook(TqxWorkbookWaitHook Hook);
// The wait of a reading of FileName, made by the hook installed; null when there is none.
std::unique_ptr<IqxWorkbookWait> MakeWorkbookWait(const std::string& FileName);
// The user stopped the reading (WorkbookCancelledMessage: "Leitura da planilha "<Path>" cancelada.").
class EqxWorkbookCancelled : public EqxWorkbookLimit {
public:
  explicit EqxWorkbookCancelled(std::string Msg) : EqxWorkbookLimit(std::move(Msg)) {}
};
std::string WorkbookCancelledMessage(const std::string& Path);

// Writes Book as ".xlsx" to FileName: texts and numbers with their formats, fonts, alignment,
// wrap, merges, widths, heights and sheets in order. Sheets holding the same cells, styles and
// layout (sheets a file made from one part, and their copies) are written as one part whose
// bytes each one's entry holds, which the reading reads once: a book saves and reads back in
// the time and memory of what it holds, not of its number of sheets. What is saved reads back
// whole in the workbook importer's reading (up to qxWorkbookMaxCells cells), and in a sheet
// window's when it holds at most the window's qxWorkbookMaxWindowCells (a script may fill a
// book with more than a window opens). Saved through TqxSafeSave, so a failure
// leaves any earlier file as it was (and temporary files of earlier saves whose process died are
// removed, beside the target and in the private temporary folders such runs left: see
// RemoveStaleTempFolders in qxFileUtils.h). A file that cannot be written raises EqxWorkbookFile
// 'erro ao gravar o arquivo "<FileName>": <motivo>'.
void SaveXlsxFile(const TqxWorkbook& Book, const std::string& FileName);

// Whether SaveXlsxFile writes defined name Name of a book of SheetCount sheets: a workbook file
// takes names and formulas of fewer than 128 characters, of a sheet the book has.
bool WorkbookNameWritable(const TqxDefinedName& Name, int SheetCount);
// What a save of Book cannot keep of its formulas, in the words the user reads before it writes
// ("As fórmulas de 3 células não serão gravadas (só os seus valores), a primeira na célula B5 da
// folha Resumo."); empty when every formula and defined name is kept.
std::string WorkbookFormulasNotKeptMessage(const TqxWorkbook& Book);

// The name a book is saved under: a name ending ".xls" (any case) ends ".xlsx" instead, as that
// is the format written; any other name stands.
std::string WorkbookSaveName(const std::string& FileName);
