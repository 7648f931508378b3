// ".xlsx" workbooks through the streaming reader keeping styles and layout (TqxXlsxBook, as the
// sheet windows read a book). The input is three parts separated by form feeds (a character no
// XML part holds): the styles, the shared strings and the sheet part, which two sheets name. They
// are packed here into a container of stored parts, so that the fuzzer's changes reach the XML
// rather than the packing. What the reader accepts has well-formed widths and cells inside the
// sheet; saved by our writer and read back, its values and the styles a workbook file keeps
// (bold, italic, size, colour, alignment, wrap) come back equal. The reader's refusal
// (EqxWorkbookFile) is normal; anything else escaping is a finding.
#include <string>
#include <string_view>

#include "../tests/fixtures/XlsxCraft.h"
#include "FuzzSupport.h"
#include "WorkbookRoundTrip.h"
#include "qxWorkbookFiles.h"
#include "qxXlsxBook.h"

namespace {

// The input's parts up to each form feed, then the rest; missing parts are empty.
void WorkbookStylesParts(std::string_view Text, std::string (&Parts)[3]) {
  for (std::string& P : Parts) {
    const std::size_t End = &P == &Parts[2] ? std::string_view::npos : Text.find('\f');
    P = std::string(Text.substr(0, End));
    Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
  }
}

void WorkbookStylesCheckWidths(const TqxWorksheet& S) {
  const TqxColRun* Before = nullptr;
  for (const TqxColRun& R : S.ColWidthRuns()) {
    qxfuzz::Check(R.First >= 0 && R.First <= R.Last && R.Last < qxWorkbookMaxCols && R.Width >= 0,
                  "a width run outside the sheet");
    if (Before) {
      qxfuzz::Check(Before->Last < R.First, "width runs out of order or overlapping");
      qxfuzz::Check(Before->Last + 1 < R.First || Before->Width != R.Width, "touching width runs of one width");
    }
    Before = &R;
  }
}

}  // namespace

QX_FUZZ_TARGET(workbook_styles) {
  qxfuzz::TNoticeReset Reset;
  std::string Parts[3];
  WorkbookStylesParts(qxfuzz::AsText(Data, Size), Parts);
  std::vector<qxcraft::TCraftPart> Book = qxcraft::CraftBook({"worksheets/sheet1.xml", "worksheets/sheet1.xml"});
  Book.push_back({"xl/styles.xml", Parts[0], "", 0, ""});
  Book.push_back({"xl/sharedStrings.xml", Parts[1], "", 0, ""});
  Book.push_back({"xl/worksheets/sheet1.xml", Parts[2], "", 0, ""});
  qxcraft::TCraftOptions Stored;
  Stored.Stored = true;
  const std::string Zip = qxcraft::CraftZip(Book, Stored);

  std::unique_ptr<TqxWorkbook> Read;
  try {
    Read = TqxXlsxBook::ReadBytes(Zip, "livro.xlsx", TqxXlsxKeep::Layout)->MakeWorkbook();
  } catch (const EqxWorkbookFile&) {
    return 0;
  }
  qxfuzz::Check(Read->SheetCount() == 2, "the two sheets were not both read");
  for (int I = 0; I < Read->SheetCount(); ++I) {
    const TqxWorksheet& S = Read->Sheet(I);
    WorkbookStylesCheckWidths(S);
    for (const auto& [Key, Cell] : S.Cells())
      qxfuzz::Check(Key.first >= 0 && Key.first < qxWorkbookMaxRows && Key.second >= 0 && Key.second < qxWorkbookMaxCols,
                    "a cell outside the sheet");
  }

  qxfuzz::WorkbookRoundTrip(*Read, qxfuzz::ScratchPath(".xlsx"), true);
  return 0;
}
