/*
 * Answers cell queries from one of two holders, the ".xlsx" book or the ".xls" one, of which at
 * most one is set. OpenWorkbook fills it; the queries test the ".xlsx" holder first, then the
 * other, and take an unset pair as an empty book. Positions lose 1 on the way in, and FSheet keeps
 * the selected sheet from 0.
 */
#include "qxWorkbookReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "qxCodePage.h"
#include "qxNumText.h"
#include "qxWorkbookFiles.h"
#include "qxXlsxBook.h"

namespace {

// The shortest text that reads back to Value, written in fixed form whenever the integer part
// fits the general format's 15 digits, so that 30 reads "30" and not "3E001".
std::string WorkbookReaderNumberText(double Value) {
  if (!std::isfinite(Value) || Value == 0.0) return FormatFloatShortest(Value, 3);
  char Buf[64];
  // With no precision given, to_chars writes the fewest digits that read back to Value, so
  // counting them gives the precision needed: 1234.5 becomes "1.2345e+03", Count 5 and Exponent 3.
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific);
  int Count = 0, Exponent = 0;
  const char* P = Buf;
  for (; P < R.ptr && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') ++Count;
  // from_chars refuses a leading '+', so it is stepped over; a '-' is left for it to read.
  if (P < R.ptr) std::from_chars(*(P + 1) == '+' ? P + 2 : P + 1, R.ptr, Exponent);
  if (Exponent >= 0 && Exponent < 15) {
    // At least Exponent + 1 digits, to cover the whole integer part: 30 is "3e+01", one digit, but
    // needs a precision of 2.
    const std::string Text = FormatFloat(Value, std::max(Count, Exponent + 1), 3);
    double Back = 0;
    // Fixed text is kept only if it parses back to the same double.
    if (TryParseFloat(Text, Back) && Back == Value) return Text;
  }
  return FormatFloatShortest(Value, 3);
}

}  // namespace

TWorkbookReader::TWorkbookReader() = default;
TWorkbookReader::~TWorkbookReader() = default;

void TWorkbookReader::OpenWorkbook(const std::string& Path) {
  CloseWorkbook();
  try {
    if (WorkbookFileFormat(Path) == TqxWorkbookFormat::Xlsx) {
      const std::unique_ptr<IqxWorkbookWait> Wait = MakeWorkbookWait(Path);
      FXlsx = TqxXlsxBook::ReadFile(Path, TqxXlsxKeep::Values, Wait.get());
    } else {
      std::unique_ptr<TqxWorkbook> Book = LoadXlsFile(Path);
      // Checked before FXls is set, so the throw leaves no workbook open.
      if (Book == nullptr || Book->SheetCount() < 1) throw EqxWorkbookFile("planilha sem folhas");
      FXls = std::move(Book);
    }
  } catch (const std::bad_alloc&) {
    CloseWorkbook();
    throw EqxWorkbookLimit(WorkbookNoMemoryMessage(Path));
  }
  // Reached only after a successful read.
  FPath = Path;
  FSheet = 0;
}

void TWorkbookReader::CloseWorkbook() noexcept {
  FXlsx.reset();
  FXls.reset();
  FPath.clear();
  FSheet = 0;
}

int TWorkbookReader::SheetCount() const noexcept {
  return FXlsx ? FXlsx->SheetCount() : FXls ? FXls->SheetCount() : 0;
}

std::string TWorkbookReader::SheetName(int Index) const {
  // Also guards the FXls dereference below: with no workbook SheetCount is 0 and every Index
  // returns here.
  if (Index < 1 || Index > SheetCount()) return {};
  return BytesToUtf8(FXlsx ? FXlsx->SheetName(Index - 1) : FXls->Sheet(Index - 1).Caption());
}

bool TWorkbookReader::SelectSheet(int Index) noexcept {
  if (Index < 1 || Index > SheetCount()) return false;
  FSheet = Index - 1;
  return true;
}

void TWorkbookReader::Dimensions(int& Rows, int& Cols) const noexcept {
  Rows = 0;
  Cols = 0;
  if (FXlsx) {
    Rows = FXlsx->UsedRowCount(FSheet);
    Cols = FXlsx->UsedColCount(FSheet);
  } else if (FXls) {
    const TqxWorksheet& S = FXls->Sheet(FSheet);
    Rows = S.UsedRowCount();
    Cols = S.UsedColCount();
  }
}

std::string TWorkbookReader::GetCell(int Row, int Col) const {
  if (Row < 1 || Col < 1) return {};
  if (FXlsx) {
    TqxXlsxBook::TValue V;
    if (!FXlsx->Find(FSheet, Row - 1, Col - 1, V)) return {};
    return V.IsNumber ? WorkbookReaderNumberText(V.Number) : BytesToUtf8(V.Text);
  }
  if (!FXls) return {};
  const TqxCell* C = FXls->Sheet(FSheet).Find(Row - 1, Col - 1);
  if (C == nullptr) return {};
  if (C->IsNumber) return WorkbookReaderNumberText(C->Number);
  return BytesToUtf8(C->Text);
}
