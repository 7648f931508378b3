/*
 * Supplies the fallback bodies for the sheet and book operations that are virtual but not pure.
 * Each one calls a single helper that throws EAbstractError, so a derived class compiles without
 * defining them and fails only when one it left out is called. The pure virtual operations have no
 * body here and must be defined before a sheet or book can be created.
 */
#include "BaseSpreadSheetBook.h"

#include "qxExceptions.h"
#include "qxVec.h"

// The bodies of the operations a sheet or book need not define: as an abstract method would.
namespace {
// Marked noreturn because it always throws; this is what lets the bodies below that have a result
// type end without a return statement.
[[noreturn]] void BaseSheetAbstract() { throw EAbstractError(); }
}  // namespace

TqxSheetRect TBaseSheet::GetSelection() const { BaseSheetAbstract(); }
void TBaseSheet::SetSelection(const TqxSheetRect&) { BaseSheetAbstract(); }
std::string TBaseSheet::GetActiveText() const { BaseSheetAbstract(); }
bool TBaseSheet::GetShowHeaders() const { BaseSheetAbstract(); }
int TBaseSheet::GetColWidth(int) const { BaseSheetAbstract(); }
void TBaseSheet::SetColWidth(int, int) { BaseSheetAbstract(); }
// Raises instead of answering 0, so a caller can't take an undefined count for an empty sheet.
int TBaseSheet::GetColCount() const { BaseSheetAbstract(); }
int TBaseSheet::GetRowCount() const { BaseSheetAbstract(); }
std::string TBaseSheet::GetCaption() const { BaseSheetAbstract(); }
void TBaseSheet::SetCaption(const std::string&) { BaseSheetAbstract(); }
void TBaseSheet::SetCurrentRow(int) { BaseSheetAbstract(); }
void TBaseSheet::SetCurrentCol(int) { BaseSheetAbstract(); }
int TBaseSheet::GetCurrentRow() const { BaseSheetAbstract(); }
int TBaseSheet::GetCurrentCol() const { BaseSheetAbstract(); }
int TBaseSheet::GetRowHeight(int) const { BaseSheetAbstract(); }
void TBaseSheet::SetRowHeight(int, int) { BaseSheetAbstract(); }
// Doesn't fall back on WriteText and the cursor operations: a sheet that defines those must still
// define this one.
void TBaseSheet::WriteTextAtCursor(const std::string&, bool, bool) { BaseSheetAbstract(); }
void TBaseSheet::WriteNumberAtCursor(bool, bool, double, std::uint8_t) { BaseSheetAbstract(); }
void TBaseSheet::WriteText(int, int, const std::string&) { BaseSheetAbstract(); }
void TBaseSheet::WriteNumber(int, int, double, std::uint8_t) { BaseSheetAbstract(); }
void TBaseSheet::WriteTextFont(int, int, int, std::uint32_t, bool, const std::string&) { BaseSheetAbstract(); }
void TBaseSheet::WriteNumberFont(int, int, int, std::uint32_t, bool, double, std::uint8_t) { BaseSheetAbstract(); }
// Its text counterpart, WriteTextBold, is pure virtual, so a sheet can have bold text yet raise
// here for bold numbers.
void TBaseSheet::WriteNumberBold(int, int, bool, double, std::uint8_t) { BaseSheetAbstract(); }
void TBaseSheet::WriteTextFontCentered(int, int, int, std::uint32_t, bool, const std::string&) { BaseSheetAbstract(); }
void TBaseSheet::WriteNumberFontCentered(int, int, int, std::uint32_t, bool, double, std::uint8_t) {
  BaseSheetAbstract();
}
void TBaseSheet::WriteTextBoldCentered(int, int, bool, const std::string&) { BaseSheetAbstract(); }
void TBaseSheet::WriteNumberBoldCentered(int, int, bool, double, std::uint8_t) { BaseSheetAbstract(); }
// Raises even for an empty vector, as V is never looked at.
void TBaseSheet::WriteVectorInColumn(const IqxDataVector&, int, int, std::uint8_t) { BaseSheetAbstract(); }
void TBaseSheet::WriteVectorInRow(const IqxDataVector&, int, int, std::uint8_t) { BaseSheetAbstract(); }
std::string TBaseSheet::GetText(int, int) const { BaseSheetAbstract(); }
std::string TBaseSheet::GetDisplayText(int, int) const { BaseSheetAbstract(); }
double TBaseSheet::GetFloat(int, int) const { BaseSheetAbstract(); }
int TBaseSheet::GetInteger(int, int) const { BaseSheetAbstract(); }
// Not built on GetFloat here, so defining GetFloat alone doesn't make column or row reading work.
std::unique_ptr<TqxDFVec> TBaseSheet::ColumnToVector(int, int, int) const { BaseSheetAbstract(); }
std::unique_ptr<TqxDFVec> TBaseSheet::RowToVector(int, int, int) const { BaseSheetAbstract(); }
void TBaseSheet::SetFontColor(int, int, std::uint32_t, bool) { BaseSheetAbstract(); }
void TBaseSheet::SetRowBold(int) { BaseSheetAbstract(); }
void TBaseSheet::SetColumnBold(int) { BaseSheetAbstract(); }
void TBaseSheet::ShowFormatDialog(const TqxSheetRect&) { BaseSheetAbstract(); }
void TBaseSheet::MergeCells(int, int, int, int) { BaseSheetAbstract(); }
void TBaseSheet::SetWordWrap(int, int) { BaseSheetAbstract(); }
void TBaseSheet::Cut() { BaseSheetAbstract(); }
void TBaseSheet::Copy() { BaseSheetAbstract(); }
void TBaseSheet::CopyAll() { BaseSheetAbstract(); }
void TBaseSheet::Paste() { BaseSheetAbstract(); }
void TBaseSheet::ClearAll() { BaseSheetAbstract(); }

// The book's operations follow the same rule and share the helper, so the exception itself doesn't
// tell whether a sheet or a book raised it.
int TBaseSpreadSheetBook::GetActivePage() const { BaseSheetAbstract(); }
int TBaseSpreadSheetBook::GetPageCount() const { BaseSheetAbstract(); }
void TBaseSpreadSheetBook::SetActivePage(int) { BaseSheetAbstract(); }
std::string TBaseSpreadSheetBook::GetCaption() const { BaseSheetAbstract(); }
void TBaseSpreadSheetBook::Show(int) { BaseSheetAbstract(); }
int TBaseSpreadSheetBook::ShowModal() { BaseSheetAbstract(); }
void TBaseSpreadSheetBook::LoadFromFile(const std::string&) { BaseSheetAbstract(); }
// An undefined save raises; it doesn't return false, so testing the result isn't enough to notice
// it.
bool TBaseSpreadSheetBook::SaveToFile(const std::string&) { BaseSheetAbstract(); }
// When this raises inside the scope of a TBookUpdateGuard and the exception is caught further out,
// unwinding still runs EndUpdate, so the book isn't left with its updates held.
void TBaseSpreadSheetBook::AddSheet(const std::string&) { BaseSheetAbstract(); }
