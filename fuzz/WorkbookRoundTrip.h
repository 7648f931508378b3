#pragma once
// The round trip shared by the workbook targets: a book a reader accepted is saved by our writer
// to Path and read back with the same sheets and cells (and, when Styles is set, the styles a
// workbook file keeps: bold, italic, size, colour, alignment, wrap).
#include <cstdio>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "qxWorkbookFiles.h"

namespace qxfuzz {

inline void WorkbookRoundTrip(const TqxWorkbook& Book, const std::string& Path, bool Styles) {
  try {
    SaveXlsxFile(Book, Path);
  } catch (const EqxWorkbookFile&) {
    return;  // a text longer than a cell holds, say
  }
  std::unique_ptr<TqxWorkbook> Again;
  try {
    Again = LoadWorkbookFile(Path);
  } catch (const EqxWorkbookFile& E) {
    Finding("a saved workbook does not read back", E.Message());
  }
  std::remove(Path.c_str());
  Check(Again->SheetCount() == Book.SheetCount(), "sheet count changed");
  for (int I = 0; I < Book.SheetCount(); ++I) {
    const TqxWorksheet &A = Book.Sheet(I), &B = Again->Sheet(I);
    for (const auto& [Key, Cell] : A.Cells()) {
      const TqxCell* C = B.Find(Key.first, Key.second);
      Check(C && C->IsNumber == Cell.IsNumber && C->Number == Cell.Number && C->Text == Cell.Text,
            "a cell changed in the round trip");
      if (!Styles) continue;
      const TqxCellStyle &X = Cell.Style, &Y = C->Style;
      Check(X.Bold == Y.Bold && X.Italic == Y.Italic && X.FontSize == Y.FontSize && X.Color == Y.Color &&
                X.HAlign == Y.HAlign && X.VAlign == Y.VAlign && X.WordWrap == Y.WordWrap,
            "a cell's style changed in the round trip");
    }
  }
}

}  // namespace qxfuzz
