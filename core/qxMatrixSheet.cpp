// The matrix shown in the active sheet of a spreadsheet book, with its names as headers.
#include <string>

#include "BaseSpreadSheetBook.h"
#include "qxMatrix.h"

void TqxMatrix::WriteSheetFrame(TBaseSpreadSheetBook& Book, TBaseSheet& Sheet) const {
  // An empty name with label Y gives " Sem Nome - Y"; an empty label adds no dash.
  std::string Caption = " " + (GetName().empty() ? std::string("Sem Nome") : GetName());
  if (!GetMLab().empty()) Caption += " - " + GetMLab();
  Book.SetCaption(Caption);
  // Row 1 and column 1 hold the headers, so column 3's header goes to cell (1, 4) and element (2,
  // 3) to cell (3, 4).
  for (int j = 1; j <= GetNCols(); ++j) {
    Sheet.WriteTextCentered(1, j + 1, ColHeaderText(j));
    Sheet.SetBold(1, j + 1);
  }
}

void TqxMatrix::ShowInBook(TBaseSpreadSheetBook& Book) const {
  TBaseSheet& Sheet = Book.GetActiveSheet();
  Sheet.SetShowHeaders(false);
  // Needs a name to last through both loops; an unnamed temporary would be destroyed on this line.
  const TSheetFillGuard Guard(Book);
  WriteSheetFrame(Book, Sheet);
  for (int i = 1; i <= GetNRows(); ++i) {
    const std::string RowName = GetRowName(i);
    Sheet.WriteTextBold(i + 1, 1, true, RowName.empty() ? std::to_string(i) : RowName);
    for (int j = 1; j <= GetNCols(); ++j) Sheet.WriteTextCentered(i + 1, j + 1, GetAsString(i, j));
  }
}
