#include "qxWorkbook.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <ostream>

#include "qxNumText.h"
#include "qxRound.h"

namespace {

void WorkbookCheckCell(int Row, int Col) {
  if (Row < 0 || Row >= qxWorkbookMaxRows || Col < 0 || Col >= qxWorkbookMaxCols) throw EqxWorkbookRange();
}

bool WorkbookSameCaption(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y) return false;
  }
  return true;
}

// Decimals of a fixed format such as "0", "0.00", "#,##0.000", "0.0%"; -1 when the format is not
// of that shape. Percent is set when it ends with '%'.
int WorkbookFixedDecimals(std::string_view Format, bool& Percent) {
  Percent = false;
  if (!Format.empty() && Format.back() == '%') {
    Percent = true;
    Format.remove_suffix(1);
  }
  if (Format.empty()) return -1;
  std::size_t I = 0;
  bool Digit = false;
  while (I < Format.size() && (Format[I] == '#' || Format[I] == ',' || Format[I] == '0')) {
    Digit = Digit || Format[I] == '0';
    ++I;
  }
  if (!Digit) return -1;
  if (I == Format.size()) return 0;
  if (Format[I] != '.') return -1;
  ++I;
  const std::size_t First = I;
  while (I < Format.size() && Format[I] == '0') ++I;
  if (I != Format.size()) return -1;
  return static_cast<int>(I - First);
}

}  // namespace

// ---- TqxStyleText ----

TqxStyleText::TqxStyleText(std::string Text) {
  if (!Text.empty()) FText = std::make_shared<const std::string>(std::move(Text));
}

TqxStyleText TqxStyleText::DefaultFont() {
  static const TqxStyleText Font{std::string(qxWorkbookDefaultFont)};
  return Font;
}

const std::string& TqxStyleText::Empty() {
  static const std::string None;
  return None;
}

std::ostream& operator<<(std::ostream& Out, const TqxStyleText& T) { return Out << T.str(); }

// ---- TqxCellText ----

TqxCellText::TqxCellText(std::string_view Text) {
  if (Text.empty()) return;
  void* Raw = ::operator new(BlockBytes(Text.size()));
  FBlock = new (Raw) TBlock{{1}, Text.size()};
  char* To = reinterpret_cast<char*>(FBlock + 1);
  std::memcpy(To, Text.data(), Text.size());
  To[Text.size()] = 0;
}

TqxCellText& TqxCellText::operator=(const TqxCellText& Other) noexcept {
  Other.Hold();
  Release();
  FBlock = Other.FBlock;
  return *this;
}

TqxCellText& TqxCellText::operator=(TqxCellText&& Other) noexcept {
  if (this != &Other) {
    Release();
    FBlock = Other.FBlock;
    Other.FBlock = nullptr;
  }
  return *this;
}

void TqxCellText::Release() noexcept {
  if (FBlock && FBlock->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    FBlock->~TBlock();
    ::operator delete(FBlock);
  }
  FBlock = nullptr;
}

std::ostream& operator<<(std::ostream& Out, const TqxCellText& T) { return Out << T.view(); }

// ---- TqxWorksheet ----

const TqxCell* TqxWorksheet::Find(int Row, int Col) const {
  const auto It = FCells.find({Row, Col});
  return It == FCells.end() ? nullptr : &It->second;
}

TqxCell& TqxWorksheet::At(int Row, int Col) {
  WorkbookCheckCell(Row, Col);
  return FCells[{Row, Col}];
}

void TqxWorksheet::SetText(int Row, int Col, std::string_view Text) {
  TqxCell& C = At(Row, Col);
  C.IsNumber = false;
  C.Number = 0;
  C.Text = Text;
  C.Formula.clear();
}

void TqxWorksheet::SetNumber(int Row, int Col, double Value, TqxStyleText NumberFormat) {
  TqxCell& C = At(Row, Col);
  C.IsNumber = true;
  C.Number = Value;
  C.Text.clear();
  C.Formula.clear();
  C.Style.NumberFormat = std::move(NumberFormat);
}

void TqxWorksheet::Erase(int Row, int Col) { FCells.erase({Row, Col}); }

void TqxWorksheet::Clear() {
  FCells.clear();
  FMerges.reset();
  FNotKept = {};  // their cells are gone
}

void TqxWorksheet::FormulaNotKept(int Row, int Col, std::size_t Count) {
  if (Count == 0) return;
  if (FNotKept.Count == 0 || std::pair(Row, Col) < std::pair(FNotKept.Row, FNotKept.Col)) {
    FNotKept.Row = Row;
    FNotKept.Col = Col;
  }
  FNotKept.Count += Count;
}

// A formula names cells by where they stand: once rows or columns moved, it would name others.
void TqxWorksheet::FormulasMoved() {
  DropFormulasIf([](std::string_view) { return true; });
}

void TqxWorksheet::DropFormulasIf(const std::function<bool(std::string_view)>& Drop) {
  for (auto& [Key, Cell] : FCells)
    if (!Cell.Formula.empty() && Drop(Cell.Formula.view())) {
      FormulaNotKept(Key.first, Key.second);
      Cell.Formula.clear();
    }
}

template <class T, class F>
void TqxWorksheet::Own(std::shared_ptr<TLayoutPart<T>>& Part, const TLayoutChange& Change, F&& Apply) {
  if (!Part) {
    auto New = std::make_shared<TLayoutPart<T>>();
    Apply(New->Value);
    Part = std::move(New);
    return;
  }
  // Another sheet made this very change to this part as it stands, and nobody changed what that
  // made since: this sheet takes it too (and lets this part go, when it held it alone).
  if (const auto Made = Part->Next.lock(); Change.Kind != 0 && Made && Part->NextChange == Change &&
                                           Part->NextFrom == Part->Changes && Made->Changes == 0) {
    Part = Made;
  } else if (Part.use_count() == 1) {
    Apply(Part->Value);
    ++Part->Changes;
  } else {
    auto Copy = std::make_shared<TLayoutPart<T>>();
    Copy->Value = Part->Value;
    Apply(Copy->Value);
    Part->NextChange = Change;
    Part->Next = Copy;
    Part->NextFrom = Part->Changes;
    Part = std::move(Copy);
  }
}

namespace {
// The cells of Cells moved by Shift (a function of the old key giving the new key, or a row of
// -1 to drop the cell).
template <class TShift>
void WorkbookShiftCells(std::map<std::pair<int, int>, TqxCell>& Cells, TShift Shift) {
  std::map<std::pair<int, int>, TqxCell> Out;
  for (auto& [Key, Cell] : Cells) {
    const std::pair<int, int> K = Shift(Key);
    if (K.first >= 0 && K.first < qxWorkbookMaxRows && K.second >= 0 && K.second < qxWorkbookMaxCols)
      Out.emplace(K, std::move(Cell));
  }
  Cells.swap(Out);
}
}  // namespace

void TqxWorksheet::InsertRow(int Row) {
  WorkbookShiftCells(FCells, [Row](std::pair<int, int> K) {
    if (K.first >= Row) ++K.first;
    return K;
  });
  FormulasMoved();
}

void TqxWorksheet::DeleteRow(int Row) {
  WorkbookShiftCells(FCells, [Row](std::pair<int, int> K) {
    if (K.first == Row) return std::pair<int, int>{-1, -1};
    if (K.first > Row) --K.first;
    return K;
  });
  FormulasMoved();
}

void TqxWorksheet::InsertCol(int Col) {
  WorkbookShiftCells(FCells, [Col](std::pair<int, int> K) {
    if (K.second >= Col) ++K.second;
    return K;
  });
  FormulasMoved();
}

void TqxWorksheet::DeleteCol(int Col) {
  WorkbookShiftCells(FCells, [Col](std::pair<int, int> K) {
    if (K.second == Col) return std::pair<int, int>{-1, -1};
    if (K.second > Col) --K.second;
    return K;
  });
  FormulasMoved();
}

int TqxWorksheet::UsedRowCount() const { return FCells.empty() ? 0 : FCells.rbegin()->first.first + 1; }

int TqxWorksheet::UsedColCount() const {
  int N = 0;
  for (const auto& [Key, Cell] : FCells) N = std::max(N, Key.second + 1);
  return N;
}

namespace {

void WorkbookCheckMerge(const TqxCellRange& Range) {
  WorkbookCheckCell(Range.Row1, Range.Col1);
  WorkbookCheckCell(Range.Row2, Range.Col2);
  if (Range.Row2 < Range.Row1 || Range.Col2 < Range.Col1) throw EqxWorkbookRange();
}

// Overlapping merges make a file other programs refuse to open.
[[noreturn]] void WorkbookMergesOverlap() { throw EqxWorkbookRange("Células já mescladas"); }

// Whether two of the merges of A and B overlap, by a sweep down the rows: each merge enters at its
// first row and leaves after its last; the merges present at a row are disjoint runs of columns
// (else two overlap), kept by their first column, so a merge entering overlaps one of them only
// if it overlaps the run before it or the run after it.
bool WorkbookAnyOverlap(const std::vector<TqxCellRange>& A, const std::vector<TqxCellRange>& B) {
  struct TEvent {
    int Row;
    bool Enters;  // leaving sorts first: a merge ending on the row before another starts does not meet it
    int Col1, Col2;
    bool operator<(const TEvent& O) const { return Row != O.Row ? Row < O.Row : Enters < O.Enters; }
  };
  std::vector<TEvent> Events;
  Events.reserve(2 * (A.size() + B.size()));
  for (const std::vector<TqxCellRange>* V : {&A, &B})
    for (const TqxCellRange& M : *V) {
      Events.push_back({M.Row1, true, M.Col1, M.Col2});
      Events.push_back({M.Row2 + 1, false, M.Col1, M.Col2});
    }
  std::sort(Events.begin(), Events.end());
  std::map<int, int> Present;  // first column -> last column
  for (const TEvent& E : Events) {
    if (!E.Enters) {
      Present.erase(E.Col1);
      continue;
    }
    const auto After = Present.lower_bound(E.Col1);
    if (After != Present.end() && After->first <= E.Col2) return true;
    if (After != Present.begin() && std::prev(After)->second >= E.Col1) return true;
    Present.emplace_hint(After, E.Col1, E.Col2);
  }
  return false;
}

}  // namespace

void TqxWorksheet::AddMerge(const TqxCellRange& Range) {
  WorkbookCheckMerge(Range);
  for (const TqxCellRange& M : Merges())
    if (Range.Row1 <= M.Row2 && M.Row1 <= Range.Row2 && Range.Col1 <= M.Col2 && M.Col1 <= Range.Col2)
      WorkbookMergesOverlap();
  Own(FMerges, {1, Range.Row1, Range.Col1, Range.Row2, Range.Col2},
      [&](std::vector<TqxCellRange>& Own) { Own.push_back(Range); });
}

void TqxWorksheet::AddMerges(const std::vector<TqxCellRange>& Ranges) {
  for (const TqxCellRange& R : Ranges) WorkbookCheckMerge(R);
  if (WorkbookAnyOverlap(Merges(), Ranges)) WorkbookMergesOverlap();
  if (Ranges.empty()) return;
  Own(FMerges, {}, [&](std::vector<TqxCellRange>& Own) { Own.insert(Own.end(), Ranges.begin(), Ranges.end()); });
}

int TqxWorksheet::ColWidth(int Col) const {
  const std::vector<TqxColRun>& Runs = ColWidthRuns();
  const auto It = std::lower_bound(Runs.begin(), Runs.end(), Col, [](const TqxColRun& R, int C) { return R.Last < C; });
  return It == Runs.end() || It->First > Col ? qxWorkbookDefaultColWidth : It->Width;
}

void TqxWorksheet::SetColWidth(int Col, int Width) { SetColWidths(Col, Col, Width); }

namespace {

// Columns First to Last of Runs take Width.
void WorkbookSetWidths(std::vector<TqxColRun>& Runs, int First, int Last, int Width) {
  // The runs that overlap or touch [First, Last] are replaced by what is left of them and the
  // new run, runs of the new width that touch it joining it. Widths given in column order (as a
  // file gives them) are appended at the end.
  auto Lo = std::lower_bound(Runs.begin(), Runs.end(), First, [](const TqxColRun& R, int C) { return R.Last < C - 1; });
  auto Hi = Lo;
  while (Hi != Runs.end() && Hi->First <= Last + 1) ++Hi;
  TqxColRun New{First, Last, Width}, Parts[3];
  int N = 0;
  if (Lo != Hi && Lo->First < First) {
    if (Lo->Width == Width) New.First = Lo->First;
    else Parts[N++] = {Lo->First, std::min(Lo->Last, First - 1), Lo->Width};
  }
  TqxColRun Tail{};
  bool HasTail = false;
  if (Lo != Hi && (Hi - 1)->Last > Last) {
    const TqxColRun& R = *(Hi - 1);
    if (R.Width == Width) {
      New.Last = R.Last;
    } else {
      Tail = {std::max(R.First, Last + 1), R.Last, R.Width};
      HasTail = true;
    }
  }
  Parts[N++] = New;
  if (HasTail) Parts[N++] = Tail;
  const auto At = Runs.erase(Lo, Hi);
  Runs.insert(At, Parts, Parts + N);
}

}  // namespace

void TqxWorksheet::SetColWidths(int First, int Last, int Width) {
  WorkbookCheckCell(0, First);
  WorkbookCheckCell(0, Last);
  if (Last < First) throw EqxWorkbookRange();
  Width = std::max(0, Width);
  Own(FColWidths, {2, First, Last, Width, 0}, [&](std::vector<TqxColRun>& Runs) { WorkbookSetWidths(Runs, First, Last, Width); });
}

int TqxWorksheet::RowHeight(int Row) const {
  const std::map<int, int>& Heights = RowHeights();
  const auto It = Heights.find(Row);
  return It == Heights.end() ? qxWorkbookDefaultRowHeight : It->second;
}

void TqxWorksheet::SetRowHeight(int Row, int Height) {
  WorkbookCheckCell(Row, 0);
  Height = std::max(0, Height);
  Own(FRowHeights, {3, Row, Height, 0, 0}, [&](std::map<int, int>& Heights) { Heights[Row] = Height; });
}

// ---- TqxWorkbook ----

TqxWorksheet& TqxWorkbook::Sheet(int Index) {
  if (Index < 0 || Index >= SheetCount()) throw EqxWorkbookRange("Folha inexistente");
  return FSheets[static_cast<std::size_t>(Index)];
}

const TqxWorksheet& TqxWorkbook::Sheet(int Index) const {
  if (Index < 0 || Index >= SheetCount()) throw EqxWorkbookRange("Folha inexistente");
  return FSheets[static_cast<std::size_t>(Index)];
}

void TqxWorkbook::SetActiveSheet(int Index) {
  if (Index < 0 || Index >= SheetCount()) throw EqxWorkbookRange("Folha inexistente");
  FActive = Index;
}

int TqxWorkbook::FindSheet(std::string_view Caption) const {
  for (int I = 0; I < SheetCount(); ++I)
    if (WorkbookSameCaption(FSheets[static_cast<std::size_t>(I)].Caption(), Caption)) return I;
  return -1;
}

bool TqxWorkbook::AddSheet(const std::string& Caption) {
  if (Caption.empty() || FindSheet(Caption) >= 0) return false;
  FSheets.emplace_back(Caption);
  return true;
}

// A '!' outside the texts of a formula follows a sheet's name.
bool WorkbookFormulaNamesSheet(std::string_view Formula) {
  bool InText = false;
  for (char C : Formula) {
    if (C == '"') InText = !InText;
    else if (C == '!' && !InText) return true;
  }
  return false;
}

int WorkbookCaptionClash(const std::vector<std::string_view>& Captions) {
  // Ordered by the captions with letters folded, then by place: an equal neighbour is a clash.
  const auto Fold = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
  const auto Less = [&](std::string_view A, std::string_view B) {
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                        [&](char X, char Y) { return Fold(X) < Fold(Y); });
  };
  std::vector<int> Order(Captions.size());
  for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<int>(I);
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Less(Captions[A], Captions[B]); });
  int First = -1;
  for (std::size_t K = 0; K < Order.size(); ++K) {
    const int I = Order[K];
    const bool Bad = Captions[I].empty() || (K > 0 && WorkbookSameCaption(Captions[Order[K - 1]], Captions[I]));
    if (Bad && (First < 0 || I < First)) First = I;
  }
  return First;
}

bool TqxWorkbook::SetSheetCaption(int Index, const std::string& Caption) {
  TqxWorksheet& S = Sheet(Index);
  const int Other = FindSheet(Caption);
  if (Caption.empty() || (Other >= 0 && Other != Index)) return false;
  if (Caption != S.Caption()) {
    for (TqxWorksheet& W : FSheets) W.DropFormulasIf(WorkbookFormulaNamesSheet);
    const auto Gone = std::remove_if(FNames.begin(), FNames.end(),
                                     [](const TqxDefinedName& N) { return WorkbookFormulaNamesSheet(N.Formula); });
    FNamesNotKept += static_cast<std::size_t>(FNames.end() - Gone);
    FNames.erase(Gone, FNames.end());
  }
  S.SetCaptionUnchecked(Caption);
  return true;
}

// ---- texts ----

std::string WorkbookCellName(int Row, int Col) {
  std::string Letters;
  for (int C = Col + 1; C > 0; C = (C - 1) / 26) Letters.insert(Letters.begin(), static_cast<char>('A' + (C - 1) % 26));
  return Letters + std::to_string(Row + 1);
}

std::string ShortestFloatText(double Value) { return FormatFloatGeneral(Value); }

std::string FixedNumberFormat(int Decimals) {
  Decimals = std::clamp(Decimals, 0, 30);
  return Decimals == 0 ? std::string("0") : "0." + std::string(static_cast<std::size_t>(Decimals), '0');
}

std::string CellDisplayText(const TqxCell& Cell) {
  if (!Cell.IsNumber) return Cell.Text.str();
  bool Percent = false;
  const int Decimals = WorkbookFixedDecimals(Cell.Style.NumberFormat, Percent);
  if (Decimals < 0 || Decimals > 18) {
    // A digit mask such as "#.##" (optional digits) is shown as the mask says.
    const std::string& F = Cell.Style.NumberFormat;
    if (!F.empty() && F.find_first_not_of("#0.,") == std::string::npos && F.find('#') != std::string::npos)
      return FormatFloatMask(F, Cell.Number);
    return ShortestFloatText(Cell.Number);
  }
  const double V = Percent ? Cell.Number * 100 : Cell.Number;
  return FloatToFixed(Decimals, V) + (Percent ? "%" : "");
}

const std::vector<std::uint32_t>& WorkbookPalette() {
  static const std::vector<std::uint32_t> Palette = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
      0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
      0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
      0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
      0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
      0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  return Palette;
}

std::uint32_t WorkbookPaletteColor(std::uint32_t Color) {
  if (Color == qxWorkbookWindowColor) return 0xFFFFFF;
  const auto& P = WorkbookPalette();
  return std::find(P.begin(), P.end(), Color) != P.end() ? Color : P.front();
}

std::string WorksheetRangeText(const TqxWorksheet& Sheet, const TqxCellRange& Range) {
  std::string Out;
  for (int R = Range.Row1; R <= Range.Row2; ++R) {
    for (int C = Range.Col1; C <= Range.Col2; ++C) {
      if (C > Range.Col1) Out += '\t';
      const TqxCell* Cell = Sheet.Find(R, C);
      if (Cell == nullptr) continue;
      const std::string Text = CellDisplayText(*Cell);
      // A text holding a separator or a line end, or opening with a quote, goes between quotes
      // (inner quotes doubled), as workbook programs put it on the clipboard.
      if (Text.find_first_of("\t\n\r") == std::string::npos && !Text.starts_with('"')) {
        Out += Text;
        continue;
      }
      Out += '"';
      for (char Ch : Text) {
        if (Ch == '"') Out += '"';
        Out += Ch;
      }
      Out += '"';
    }
    Out += '\n';
  }
  return Out;
}

namespace {

// The quoted field opening at Text[Pos] ('"'): its text with doubled quotes made single, and the
// place just past the closing quote. False when no closing quote stands right before a tab, a
// line end or the end of the text: the field is then read as it stands.
bool WorksheetQuotedField(std::string_view Text, std::size_t Pos, std::string& Field, std::size_t& After) {
  Field.clear();
  for (std::size_t I = Pos + 1; I < Text.size(); ++I) {
    if (Text[I] != '"') {
      Field += Text[I];
      continue;
    }
    if (I + 1 < Text.size() && Text[I + 1] == '"') {
      Field += '"';
      ++I;
      continue;
    }
    const std::string_view Rest = Text.substr(I + 1);
    if (Rest.empty() || Rest[0] == '\t' || Rest[0] == '\n' || Rest == "\r" || Rest.starts_with("\r\n")) {
      After = I + 1;
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace

TqxCellRange PasteWorksheetText(TqxWorksheet& Sheet, int Row, int Col, std::string_view Text) {
  TqxCellRange Written{Row, Col, Row, Col};
  if (!Text.empty() && Text.back() == '\n') Text.remove_suffix(1);
  if (!Text.empty() && Text.back() == '\r') Text.remove_suffix(1);
  int R = Row, C = Col;
  std::size_t Pos = 0;
  std::string Quoted;
  while (true) {
    // One field: quoted, or up to the next tab or line end (a CR before the LF left out).
    std::string_view Field;
    std::size_t End = 0;
    if (Pos < Text.size() && Text[Pos] == '"' && WorksheetQuotedField(Text, Pos, Quoted, End)) {
      Field = Quoted;
    } else {
      End = std::min(Text.find_first_of("\t\n", Pos), Text.size());
      Field = Text.substr(Pos, End - Pos);
      if (End < Text.size() && Text[End] == '\n' && !Field.empty() && Field.back() == '\r') Field.remove_suffix(1);
      if (End == Text.size() && !Field.empty() && Field.back() == '\r') Field.remove_suffix(1);
    }
    if (End < Text.size() && Text[End] == '\r') ++End;  // after a quoted field: CR LF
    if (R >= 0 && R < qxWorkbookMaxRows && C >= 0 && C < qxWorkbookMaxCols) {
      double V = 0;
      if (Field.empty())
        Sheet.Erase(R, C);
      else if (TryParseFloat(Field, V))
        Sheet.SetNumber(R, C, V, Sheet.Find(R, C) ? Sheet.Find(R, C)->Style.NumberFormat : TqxStyleText());
      else
        Sheet.SetText(R, C, Field);
      Written.Row2 = std::max(Written.Row2, R);
      Written.Col2 = std::max(Written.Col2, C);
    }
    if (End >= Text.size()) break;
    if (Text[End] == '\t') {
      ++C;
    } else {
      ++R;
      C = Col;
    }
    Pos = End + 1;
  }
  return Written;
}
