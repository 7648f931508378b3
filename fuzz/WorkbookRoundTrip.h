#pragma once
// The round trip shared by the workbook targets: a book a reader accepted is saved by our writer
// to Path and read back with the same sheets and cells, formulas included (and, when Styles is
// set, the styles a workbook file keeps: bold, italic, size, colour, alignment, wrap). A save reads back in the
// reader whose bound its cells are within: the sheet window's (a million cells), else the
// importer's (values only, up to its five million), as a book made by a script may hold more
// cells than a window opens.
#include <cstdio>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "qxWorkbookFiles.h"
#include "qxXlsxBook.h"

namespace qxfuzz {

// The saved book at Path read back by the importer's reading, its values those of Book.
inline void WorkbookValuesRoundTrip(const TqxWorkbook& Book, const std::string& Path) {
  std::unique_ptr<TqxXlsxBook> Again;
  try {
    Again = TqxXlsxBook::ReadFile(Path, TqxXlsxKeep::Values);
  } catch (const EqxWorkbookFile& E) {
    Finding("a saved workbook does not read back", E.Message());
  }
  std::remove(Path.c_str());
  Check(Again->SheetCount() == Book.SheetCount(), "sheet count changed");
  for (int I = 0; I < Book.SheetCount(); ++I)
    for (const auto& [Key, Cell] : Book.Sheet(I).Cells()) {
      TqxXlsxBook::TValue V;
      const bool Found = Again->Find(I, Key.first, Key.second, V);
      Check(Cell.IsNumber ? Found && V.IsNumber && V.Number == Cell.Number
                          : Cell.Text.empty() || (Found && !V.IsNumber && V.Text == Cell.Text.view()),
            "a cell changed in the round trip");
    }
}

inline void WorkbookRoundTrip(const TqxWorkbook& Book, const std::string& Path, bool Styles) {
  try {
    SaveXlsxFile(Book, Path);
  } catch (const EqxWorkbookFile&) {
    return;  // a text longer than a cell holds, say
  }
  std::size_t Cells = 0;
  for (int I = 0; I < Book.SheetCount(); ++I) Cells += Book.Sheet(I).CellCount();
  if (Cells > qxWorkbookMaxWindowCells) return WorkbookValuesRoundTrip(Book, Path);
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
      Check(C->Formula == Cell.Formula, "a formula changed in the round trip");
      if (!Styles) continue;
      const TqxCellStyle &X = Cell.Style, &Y = C->Style;
      Check(X.Bold == Y.Bold && X.Italic == Y.Italic && X.FontSize == Y.FontSize && X.Color == Y.Color &&
                X.HAlign == Y.HAlign && X.VAlign == Y.VAlign && X.WordWrap == Y.WordWrap,
            "a cell's style changed in the round trip");
    }
  }
}

}  // namespace qxfuzz
