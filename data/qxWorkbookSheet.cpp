/*
 * Turns sheet calls counted from 1 into operations on the cells of the book's active sheet, looked
 * up anew on each call. Writes fetch the cell through CellAt, change it and report it through
 * Touched to the CellsChanged hook, while sizes, merges, caption and headers report through
 * LayoutChanged. Reads go through Find, where a null result stands for an empty cell. The centred
 * variants set a shared flag, FCentered, that the two basic writers consult. The clipboard methods
 * work on the selection, which is counted from 0.
 */
#include "qxWorkbookSheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qxConstTypes.h"
#include "qxNumText.h"
#include "qxRound.h"
#include "qxVec.h"

// Corners may come in either order, as from a drag upwards; they are stored sorted because Cut
// compares keys against Top..Bottom and Left..Right.
void TqxWorkbookSheet::SetSelection(const TqxSheetRect& Rect) {
  FSelection = Rect;
  if (FSelection.Right < FSelection.Left) std::swap(FSelection.Left, FSelection.Right);
  if (FSelection.Bottom < FSelection.Top) std::swap(FSelection.Top, FSelection.Bottom);
}

std::string TqxWorkbookSheet::GetActiveText() const {
  const TqxSheetRect S = GetSelection();
  return GetDisplayText(S.Top + 1, S.Left + 1);
}

void TqxWorkbookSheet::SetActiveText(const std::string& Text) {
  // The selection counts from 0 and WriteText from 1, hence the + 1 on both.
  const TqxSheetRect S = GetSelection();
  WriteText(S.Top + 1, S.Left + 1, Text);
}

void TqxWorkbookSheet::SetShowHeaders(bool Show) {
  FShowHeaders = Show;
  LayoutChanged();
}

int TqxWorkbookSheet::GetColWidth(int Col) const { return Active().ColWidth(Col - 1); }

void TqxWorkbookSheet::SetColWidth(int Col, int Width) {
  Active().SetColWidth(Col - 1, Width);
  LayoutChanged();
}

int TqxWorkbookSheet::GetColCount() const { return Active().UsedColCount(); }
int TqxWorkbookSheet::GetRowCount() const { return Active().UsedRowCount(); }

std::string TqxWorkbookSheet::GetCaption() const { return Active().Caption(); }

void TqxWorkbookSheet::SetCaption(const std::string& Caption) {
  // A refused caption throws before LayoutChanged, so views are told only of a caption that was
  // set.
  if (!FBook.SetSheetCaption(FBook.ActiveSheet(), Caption)) throw EqxWorkbookRange("Nome de folha inválido ou repetido");
  LayoutChanged();
}

int TqxWorkbookSheet::GetRowHeight(int Row) const { return Active().RowHeight(Row - 1); }

void TqxWorkbookSheet::SetRowHeight(int Row, int Height) {
  Active().SetRowHeight(Row - 1, Height);
  LayoutChanged();
}

// The cursor counts from 1 but starts at (0, 0), so SetCurrentRow and SetCurrentCol must come
// before the first write. It moves only after the write, so a write that throws leaves it in
// place; with both flags set it moves diagonally.
void TqxWorkbookSheet::WriteTextAtCursor(const std::string& Text, bool AdvanceRow, bool AdvanceCol) {
  WriteText(FCursorRow, FCursorCol, Text);
  if (AdvanceRow) ++FCursorRow;
  if (AdvanceCol) ++FCursorCol;
}

void TqxWorkbookSheet::WriteNumberAtCursor(bool AdvanceRow, bool AdvanceCol, double Value, std::uint8_t Decimals) {
  WriteNumber(FCursorRow, FCursorCol, Value, Decimals);
  if (AdvanceRow) ++FCursorRow;
  if (AdvanceCol) ++FCursorCol;
}

TqxCell& TqxWorkbookSheet::CellAt(int Row, int Col) { return Active().At(Row - 1, Col - 1); }

void TqxWorkbookSheet::WriteText(int Row, int Col, const std::string& Text) {
  TqxCell& C = CellAt(Row, Col);
  // Number and formula are reset along with the text, so nothing of the cell's earlier content
  // survives. The style stays, so overwriting a cell keeps its font and number format.
  C.IsNumber = false;
  C.Number = 0;
  C.Text = Text;
  C.Formula.clear();
  // Set only while one of the centred writers below is running; otherwise the cell's alignment is
  // left as it was.
  if (FCentered) {
    C.Style.HAlign = TqxHAlign::Center;
    C.Style.VAlign = TqxVAlign::Center;
  }
  Touched(Row, Col);
}

void TqxWorkbookSheet::WriteNumberText(int Row, int Col, double Value, std::uint8_t Decimals) {
  TqxCell& C = CellAt(Row, Col);
  C.IsNumber = true;
  C.Number = Value;
  C.Text.clear();
  C.Formula.clear();
  // Decimals above 18 are held to 18 in the format, so 25 gives 18; the stored Number keeps its
  // full value.
  C.Style.NumberFormat = FixedNumberFormat(std::min<int>(Decimals, 18));
  if (FCentered) {
    C.Style.HAlign = TqxHAlign::Center;
    C.Style.VAlign = TqxVAlign::Center;
  }
  Touched(Row, Col);
}

void TqxWorkbookSheet::WriteNumber(int Row, int Col, double Value, std::uint8_t Decimals) {
  WriteNumberText(Row, Col, Value, Decimals);
}

void TqxWorkbookSheet::WriteTextFont(int Row, int Col, int Size, std::uint32_t Color, bool Bold, const std::string& Text) {
  WriteText(Row, Col, Text);
  // The empty name keeps the cell's font name, and a Size of 0 or less keeps its size; italic is
  // switched off. SetFont runs after the write and reports the cell again, now with its final
  // style.
  SetFont(Row, Col, "", Size, Color, Bold, false);
}

void TqxWorkbookSheet::WriteNumberFont(int Row, int Col, int Size, std::uint32_t Color, bool Bold, double Value,
                                       std::uint8_t Decimals) {
  WriteNumber(Row, Col, Value, Decimals);
  SetFont(Row, Col, "", Size, Color, Bold, false);
}

void TqxWorkbookSheet::WriteTextBold(int Row, int Col, bool Bold, const std::string& Text) {
  WriteText(Row, Col, Text);
  TqxCell& C = CellAt(Row, Col);
  C.Style.Bold = Bold;
  C.Style.Italic = false;
  // WriteText reported the cell before its bold and italic changed, so it is reported once more.
  Touched(Row, Col);
}

void TqxWorkbookSheet::WriteNumberBold(int Row, int Col, bool Bold, double Value, std::uint8_t Decimals) {
  WriteNumber(Row, Col, Value, Decimals);
  TqxCell& C = CellAt(Row, Col);
  C.Style.Bold = Bold;
  C.Style.Italic = false;
  Touched(Row, Col);
}

namespace {
// Sets a flag for the life of a scope, clearing it on every way out.
struct TWorkbookSheetFlag {
  // The destructor sets false rather than the earlier value, so these scopes must not nest on one
  // flag: the inner one would clear it early. The centred writers therefore call the plain ones,
  // never each other.
  explicit TWorkbookSheetFlag(bool& F) : Flag(F) { Flag = true; }
  ~TWorkbookSheetFlag() { Flag = false; }
  bool& Flag;
};
}  // namespace

void TqxWorkbookSheet::WriteTextCentered(int Row, int Col, const std::string& Text) {
  TWorkbookSheetFlag C(FCentered);
  WriteText(Row, Col, Text);
}

void TqxWorkbookSheet::WriteNumberCentered(int Row, int Col, double Value, std::uint8_t Decimals) {
  TWorkbookSheetFlag C(FCentered);
  WriteNumber(Row, Col, Value, Decimals);
}

void TqxWorkbookSheet::WriteTextFontCentered(int Row, int Col, int Size, std::uint32_t Color, bool Bold,
                                             const std::string& Text) {
  // The flag reaches WriteText through WriteTextFont, so no centring argument has to be passed
  // down.
  TWorkbookSheetFlag C(FCentered);
  WriteTextFont(Row, Col, Size, Color, Bold, Text);
}

void TqxWorkbookSheet::WriteNumberFontCentered(int Row, int Col, int Size, std::uint32_t Color, bool Bold,
                                               double Value, std::uint8_t Decimals) {
  TWorkbookSheetFlag C(FCentered);
  WriteNumberFont(Row, Col, Size, Color, Bold, Value, Decimals);
}

void TqxWorkbookSheet::WriteTextBoldCentered(int Row, int Col, bool Bold, const std::string& Text) {
  TWorkbookSheetFlag C(FCentered);
  WriteTextBold(Row, Col, Bold, Text);
}

void TqxWorkbookSheet::WriteNumberBoldCentered(int Row, int Col, bool Bold, double Value, std::uint8_t Decimals) {
  TWorkbookSheetFlag C(FCentered);
  WriteNumberBold(Row, Col, Bold, Value, Decimals);
}

void TqxWorkbookSheet::WriteVectorInColumn(const IqxDataVector& V, int Col, int FirstRow, std::uint8_t Decimals) {
  for (int I = V.FirstIndex(); I <= V.LastIndex(); ++I) {
    double X = 0;
    // A missing element writes nothing but still takes its row, and the cell there keeps what it
    // held. With indexes 1 to 3 and FirstRow 5, element 3 goes to row 7 whether or not element 2
    // is missing.
    if (!V.IsMissing(I, X)) WriteNumber(FirstRow + I - V.FirstIndex(), Col, X, Decimals);
  }
}

void TqxWorkbookSheet::WriteVectorInRow(const IqxDataVector& V, int Row, int FirstCol, std::uint8_t Decimals) {
  for (int I = V.FirstIndex(); I <= V.LastIndex(); ++I) {
    double X = 0;
    if (!V.IsMissing(I, X)) WriteNumber(Row, FirstCol + I - V.FirstIndex(), X, Decimals);
  }
}

std::string TqxWorkbookSheet::GetText(int Row, int Col) const {
  const TqxCell* C = Active().Find(Row - 1, Col - 1);
  if (!C) return {};
  return C->IsNumber ? ShortestFloatText(C->Number) : C->Text.str();
}

std::string TqxWorkbookSheet::GetDisplayText(int Row, int Col) const {
  const TqxCell* C = Active().Find(Row - 1, Col - 1);
  return C ? CellDisplayText(*C) : std::string();
}

double TqxWorkbookSheet::GetFloat(int Row, int Col) const {
  const TqxCell* C = Active().Find(Row - 1, Col - 1);
  // An empty cell and a text that does not parse both give MissValue, so callers cannot tell them
  // apart.
  if (!C) return MissValue;
  if (C->IsNumber) return C->Number;
  double V = 0;
  return TryParseFloat(C->Text, V) ? V : MissValue;
}

int TqxWorkbookSheet::GetInteger(int Row, int Col) const {
  const double V = GetFloat(Row, Col);
  // Written as a negated "less than" so that NaN, for which every comparison is false, also gives
  // 0. The bound keeps the rounded value within int: 2147483646.9 still passes and rounds to
  // 2147483647.
  if (V == MissValue || !(std::fabs(V) < 2147483647.0)) return 0;
  return static_cast<int>(Round(V));
}

std::unique_ptr<TqxDFVec> TqxWorkbookSheet::ColumnToVector(int Col, int FirstRow, int LastRow) const {
  std::vector<double> Values;
  for (int R = FirstRow; R <= LastRow; ++R) Values.push_back(GetFloat(R, Col));
  return TqxDFVec::CreateFromArray(Values);
}

std::unique_ptr<TqxDFVec> TqxWorkbookSheet::RowToVector(int Row, int FirstCol, int LastCol) const {
  std::vector<double> Values;
  for (int C = FirstCol; C <= LastCol; ++C) Values.push_back(GetFloat(Row, C));
  return TqxDFVec::CreateFromArray(Values);
}

void TqxWorkbookSheet::SetFont(int Row, int Col, const std::string& Name, int Size, std::uint32_t Color, bool Bold,
                               bool Italic) {
  TqxCellStyle& S = CellAt(Row, Col).Style;
  if (!Name.empty()) S.FontName = Name;
  if (Size > 0) S.FontSize = Size;
  S.Color = WorkbookPaletteColor(Color);
  S.Bold = Bold;
  S.Italic = Italic;
  Touched(Row, Col);
}

void TqxWorkbookSheet::SetFontColor(int Row, int Col, std::uint32_t Color, bool Bold) {
  TqxCellStyle& S = CellAt(Row, Col).Style;
  // A false Bold leaves the cell's weight alone, unlike SetFont, which assigns it either way.
  if (Bold) S.Bold = true;
  S.Color = WorkbookPaletteColor(Color);
  Touched(Row, Col);
}

void TqxWorkbookSheet::SetBold(int Row, int Col) {
  CellAt(Row, Col).Style.Bold = true;
  Touched(Row, Col);
}

void TqxWorkbookSheet::SetRowBold(int Row) {
  // Runs to the last used column of the whole sheet, not of this row, with the count taken once
  // before the loop; on an empty sheet it does nothing.
  for (int C = 1, N = GetColCount(); C <= N; ++C) SetBold(Row, C);
}

void TqxWorkbookSheet::SetColumnBold(int Col) {
  for (int R = 1, N = GetRowCount(); R <= N; ++R) SetBold(R, Col);
}

void TqxWorkbookSheet::MergeCells(int Row1, int Col1, int Row2, int Col2) {
  // Both corners belong to the merge, so each loses 1: rows 2 to 4 become 1 to 3.
  Active().AddMerge({Row1 - 1, Col1 - 1, Row2 - 1, Col2 - 1});
  LayoutChanged();
}

void TqxWorkbookSheet::SetWordWrap(int Row, int Col) {
  CellAt(Row, Col).Style.WordWrap = true;
  Touched(Row, Col);
}

void TqxWorkbookSheet::Cut() {
  // The text must be taken before the cells are erased.
  Copy();
  const TqxSheetRect S = GetSelection();
  TqxWorksheet& A = Active();
  // Only the cells that exist: a selection may span whole columns.
  std::vector<std::pair<int, int>> Gone;
  for (const auto& [Key, Cell] : A.Cells())
    if (Key.first >= S.Top && Key.first <= S.Bottom && Key.second >= S.Left && Key.second <= S.Right) Gone.push_back(Key);
  // Erased in a second pass, because removing entries while walking Cells() would disturb the
  // iteration.
  for (const auto& [R, C] : Gone) A.Erase(R, C);
  // One report for the whole selection instead of one for each erased cell.
  CellsChanged({S.Top, S.Left, S.Bottom, S.Right});
}

void TqxWorkbookSheet::Copy() {
  const TqxSheetRect S = GetSelection();
  const TqxWorksheet& A = Active();
  // Bounded by the used area, so a whole-column selection copies only what is there.
  const int Bottom = std::min(S.Bottom, std::max(S.Top, A.UsedRowCount() - 1));
  // The inner max keeps the range from turning inside out when the selection starts past the used
  // area. With 3 used columns, a selection of columns 0 to 99 ends at 2, while one of 10 to 20
  // ends at 10.
  const int Right = std::min(S.Right, std::max(S.Left, A.UsedColCount() - 1));
  WriteClipboard(WorksheetRangeText(A, {S.Top, S.Left, Bottom, Right}));
}

void TqxWorkbookSheet::CopyAll() {
  const TqxWorksheet& S = Active();
  // An empty sheet has no last row or column, and the range below would end at -1; the clipboard
  // is emptied instead.
  if (S.Empty()) {
    WriteClipboard({});
    return;
  }
  WriteClipboard(WorksheetRangeText(S, {0, 0, S.UsedRowCount() - 1, S.UsedColCount() - 1}));
}

void TqxWorkbookSheet::Paste() {
  const TqxSheetRect S = GetSelection();
  // Only the selection's top-left corner counts; the range reported to the views is the one the
  // paste returns, not the selection.
  const TqxCellRange R = PasteWorksheetText(Active(), S.Top, S.Left, ReadClipboard());
  CellsChanged(R);
}

void TqxWorkbookSheet::ClearAll() {
  Active().Clear();
  LayoutChanged();
}
