/*
 * Loads and saves the expression grid as cell text. LoadIntegrandList reads the whole file into
 * memory and has IntegrandListValid check it, number by number through IntegrandListInt, before it
 * clears and refills the grid. Both file functions turn exceptions into false.
 */
#include "qxListaDeIntegrandos.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "qxCellTextFile.h"
#include "qxStringGridCells.h"

namespace {

// A decimal integer of at most 9 digits ending at Stop (a comma) from At on; At moves past Stop.
bool IntegrandListInt(std::string_view S, std::size_t& At, int& Value) {
  const std::size_t Comma = S.find(',', At);
  const std::size_t End = Comma == std::string_view::npos ? S.size() : Comma;
  // Nine digits stay below the limit of an int, so from_chars cannot overflow; an empty field is
  // refused too.
  if (End == At || End - At > 9) return false;
  for (std::size_t i = At; i < End; ++i)
    if (S[i] < '0' || S[i] > '9') return false;
  std::from_chars(S.data() + At, S.data() + End, Value);
  // For "3,5" the first call reads 3 and leaves At at 2; the second reads 5 and leaves it at 3,
  // the line's size.
  At = End == S.size() ? End : End + 1;
  return true;
}

}  // namespace

bool IntegrandListValid(std::string_view Bytes) {
  std::size_t Pos = 0;
  bool Header = true;
  int Cols = 0, Rows = 0;
  while (Pos <= Bytes.size()) {
    std::size_t End = Bytes.find('\n', Pos);
    if (End == std::string_view::npos) End = Bytes.size();
    std::string_view Line = Bytes.substr(Pos, End - Pos);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    Pos = End + 1;
    if (Header) {
      std::size_t At = 0;
      if (!IntegrandListInt(Line, At, Cols) || !IntegrandListInt(Line, At, Rows) || At != Line.size()) return false;
      if (Cols != 3 || Rows < 2 || Rows > IntegrandListMaxRows) return false;
      Header = false;
      continue;
    }
    if (Line.empty()) continue;
    std::size_t At = 0;
    int Col = 0, Row = 0;
    if (!IntegrandListInt(Line, At, Col) || !IntegrandListInt(Line, At, Row)) return false;
    // Indexes count from 0: with 3 columns the last valid Col is 2. The text after them is not
    // examined.
    if (Col >= Cols || Row >= Rows) return false;
  }
  return !Header;
}

bool LoadIntegrandList(TkpStringGridCells& Grid, const std::string& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F) return false;
  const std::string Bytes((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  if (F.bad() || !IntegrandListValid(Bytes)) return false;
  try {
    Grid.ClearCells(true);
    ReadCellText(Grid, Bytes);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool SaveIntegrandList(const TkpStringGridCells& Grid, const std::string& FileName) {
  try {
    SaveCellTextFile(Grid, FileName);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
