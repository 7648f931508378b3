// Printing of a matrix as fixed-width text lines, cut into blocks of columns that fit the line.
#include <algorithm>
#include <string>
#include <vector>

#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxGlibText.h"
#include "qxMatrix.h"

namespace {

// Width on which printed lines are centred when CenterLines is set.
constexpr int CenterWidth = 110;

// Takes columns after Cursor while they fit Avail characters, ColWidth each, up to Last.
// A block holds at least one column, so a print line narrower than one column still advances.
int NextBlock(int& Cursor, int Last, int ColWidth, int Avail) {
  if (Cursor >= Last) return 0;
  int Count = 0;
  do {
    ++Cursor;
    ++Count;
  } while (Cursor < Last && ColWidth * Count <= Avail);
  if (ColWidth * Count > Avail && Count > 1) {
    --Cursor;
    --Count;
  }
  return Count;
}

}  // namespace

std::string TqxMatrix::CenterLine(const std::string& Line) const {
  if (!GetCenterLines()) return Line;
  // A line wider than the centring width stays where it is instead of failing the print.
  if (Utf8Length(Line) / 2 > CenterWidth / 2) return Line;
  return PadCenter(Line, CenterWidth);
}

std::string TqxMatrix::ColHeaderText(int j) const {
  return HasColNames() ? GetColName(j) : "Col" + std::to_string(j);
}

int TqxMatrix::NextColBlock(int& Cursor) const {
  return NextBlock(Cursor, GetNCols(), GetColWidth(), GetLineWidth() - GetMaxIDSize());
}

int TqxMatrix::NextColBlockSel(int& Cursor, const TqxVec& Index) const {
  return NextBlock(Cursor, Index.GetLen(), GetColWidth(), GetLineWidth() - GetMaxIDSize());
}

void TqxMatrix::PrintColHeader(int FromCol, int Count, std::vector<std::string>& Out) const {
  if (!GetMLab().empty()) Out.push_back(CenterLine(GetMLab()));
  std::string Header = PadLeft(GetName(), GetMaxIDSize());
  for (int k = 1; k <= Count; ++k) Header += RightStr(ColHeaderText(FromCol + k), GetColWidth());
  const std::string Dashes(static_cast<std::size_t>(Utf8Length(Header)), '-');
  Out.push_back(CenterLine(Header));
  Out.push_back(CenterLine(Dashes));
}

void TqxMatrix::PrintColHeaderSel(const TqxVec& Index, std::vector<std::string>& Out) const {
  std::string Header = PadLeft(GetName().empty() ? std::string("SNom") : GetName(), GetMaxIDSize());
  for (int k = 1; k <= Index.GetLen(); ++k)
    Header += RightStr(ColHeaderText(Index.GetAsInteger(k)), GetColWidth());
  Out.push_back(CenterLine(Header));
}

int TqxMatrix::PrintRow(int i, int FromCol, int Count, std::vector<std::string>& Out) const {
  std::string Label = GetRowName(i);
  if (Label.empty()) Label = "L" + std::to_string(i);
  std::string Line = PadLeft(Label, GetMaxIDSize());
  const int Last = FromCol + std::min(Count, GetNCols() - FromCol + 1) - 1;
  for (int j = FromCol; j <= Last; ++j) Line += GetAsString(i, j);
  const int Length = Utf8Length(Line);
  Out.push_back(CenterLine(Line));
  return Length;
}

void TqxMatrix::Print(std::vector<std::string>& Out) const {
  try {
    int Cursor = 0;
    do {
      const int From = Cursor;
      const int Count = NextColBlock(Cursor);
      PrintColHeader(From, Count, Out);
      for (int i = 1; i <= GetNRows(); ++i) PrintRow(i, From + 1, Count, Out);
      Out.emplace_back();
    } while (Cursor < GetNCols());
  } catch (const Exception& E) {
    // Our own failures (a row shorter than the matrix, a bad index) end the print with a note;
    // anything else is not ours to swallow.
    Out.push_back(GetName() + ": " + E.Message());
  }
  Out.emplace_back();
}
