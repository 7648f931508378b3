#include "qxWorkbookReader.h"

#include "qxCodePage.h"
#include "qxNumText.h"
#include "qxWorkbookFiles.h"

TWorkbookReader::TWorkbookReader() = default;
TWorkbookReader::~TWorkbookReader() = default;

void TWorkbookReader::OpenWorkbook(const std::string& Path) {
  CloseWorkbook();
  std::unique_ptr<TqxWorkbook> Book = LoadWorkbookFile(Path);
  if (Book == nullptr || Book->SheetCount() < 1) throw EqxWorkbookFile("planilha sem folhas");
  FBook = std::move(Book);
  FPath = Path;
  FSheet = 0;
}

void TWorkbookReader::CloseWorkbook() noexcept {
  FBook.reset();
  FPath.clear();
  FSheet = 0;
}

int TWorkbookReader::SheetCount() const noexcept { return FBook ? FBook->SheetCount() : 0; }

std::string TWorkbookReader::SheetName(int Index) const {
  if (Index < 1 || Index > SheetCount()) return {};
  return BytesToUtf8(FBook->Sheet(Index - 1).Caption());
}

bool TWorkbookReader::SelectSheet(int Index) noexcept {
  if (Index < 1 || Index > SheetCount()) return false;
  FSheet = Index - 1;
  return true;
}

void TWorkbookReader::Dimensions(int& Rows, int& Cols) const noexcept {
  Rows = 0;
  Cols = 0;
  if (!FBook) return;
  const TqxWorksheet& S = FBook->Sheet(FSheet);
  Rows = S.UsedRowCount();
  Cols = S.UsedColCount();
}

std::string TWorkbookReader::GetCell(int Row, int Col) const {
  if (!FBook || Row < 1 || Col < 1) return {};
  const TqxCell* C = FBook->Sheet(FSheet).Find(Row - 1, Col - 1);
  if (C == nullptr) return {};
  if (C->IsNumber) return FormatFloatShortest(C->Number, 3);
  return BytesToUtf8(C->Text);
}
