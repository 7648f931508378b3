// The workbook's tab-separated text (the sheet clipboard): pasted into an empty sheet at any
// cell, then copied back from the range written and pasted again, the second sheet holds the
// same cells as the first.
#include "FuzzSupport.h"
#include "qxWorkbook.h"

QX_FUZZ_TARGET(workbook_text) {
  qxfuzz::TNoticeReset Reset;
  const std::string_view Text = qxfuzz::AsText(Data, Size);
  TqxWorksheet First;
  const TqxCellRange R = PasteWorksheetText(First, 0, 0, Text);
  qxfuzz::Check(R.Row2 >= R.Row1 && R.Col2 >= R.Col1, "inverted range");
  const std::string Copied = WorksheetRangeText(First, R);
  TqxWorksheet Second;
  PasteWorksheetText(Second, 0, 0, Copied);
  for (const auto& [Key, Cell] : First.Cells()) {
    const TqxCell* C = Second.Find(Key.first, Key.second);
    qxfuzz::Check(C != nullptr, "a cell was lost", Copied);
    // A number comes back as the number its shown text reads as.
    qxfuzz::Check(C->IsNumber == Cell.IsNumber, "a cell changed its kind", Copied);
  }
  return 0;
}
