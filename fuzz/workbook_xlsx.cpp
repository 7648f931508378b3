// ".xlsx" workbooks: our own reader over any bytes (a zip container with XML parts); what it
// accepted is written again by our writer and read back with the same sheets and cells. The
// reader's own refusal (EqxWorkbookFile) is normal; anything else escaping is a finding.
#include <filesystem>

#include "FuzzSupport.h"
#include "WorkbookRoundTrip.h"
#include "qxWorkbookFiles.h"

QX_FUZZ_TARGET(workbook_xlsx) {
  qxfuzz::TNoticeReset Reset;
  std::unique_ptr<TqxWorkbook> Book;
  try {
    Book = ReadXlsxBytes(qxfuzz::AsText(Data, Size));
  } catch (const EqxWorkbookFile&) {
    return 0;
  }
  qxfuzz::Check(Book->SheetCount() >= 1, "a workbook without sheets was accepted");
  qxfuzz::WorkbookRoundTrip(*Book, (std::filesystem::temp_directory_path() / "qx_fuzz_livro.xlsx").string(), false);
  return 0;
}
