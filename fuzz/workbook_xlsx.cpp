// ".xlsx" workbooks: our own reader over any bytes (a zip container with XML parts); what it
// accepted is written again by our writer and read back with the same sheets and cells. The
// reader's own refusal (EqxWorkbookFile) is normal; anything else escaping is a finding.
#include <cstdio>
#include <filesystem>

#include "FuzzSupport.h"
#include "qxWorkbookFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  qxfuzz::TNoticeReset Reset;
  std::unique_ptr<TqxWorkbook> Book;
  try {
    Book = ReadXlsxBytes(qxfuzz::AsText(Data, Size));
  } catch (const EqxWorkbookFile&) {
    return 0;
  }
  qxfuzz::Check(Book->SheetCount() >= 1, "a workbook without sheets was accepted");
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_fuzz_livro.xlsx").string();
  try {
    SaveXlsxFile(*Book, Path);
  } catch (const EqxWorkbookFile&) {
    return 0;  // a text longer than a cell holds, say
  }
  std::unique_ptr<TqxWorkbook> Again;
  try {
    Again = LoadWorkbookFile(Path);
  } catch (const EqxWorkbookFile& E) {
    qxfuzz::Finding("a saved workbook does not read back", E.Message());
  }
  std::remove(Path.c_str());
  qxfuzz::Check(Again->SheetCount() == Book->SheetCount(), "sheet count changed");
  for (int I = 0; I < Book->SheetCount(); ++I) {
    const TqxWorksheet &A = Book->Sheet(I), &B = Again->Sheet(I);
    for (const auto& [Key, Cell] : A.Cells()) {
      const TqxCell* C = B.Find(Key.first, Key.second);
      qxfuzz::Check(C && C->IsNumber == Cell.IsNumber && C->Number == Cell.Number && C->Text == Cell.Text,
                    "a cell changed in the round trip");
    }
  }
  return 0;
}
