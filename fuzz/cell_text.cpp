// Cell text files of the string grids (".exp", ".fco"): the reader over any bytes, then the
// round trip of what it accepted (saved, read into an empty grid: the same size and texts, and
// the second save writes the same bytes). The reader's own refusals (EConvertError for a part
// that is not an integer, EListError for a negative cell) and the writer's (EInOutError for a
// character Windows-1252 cannot hold) are normal.
#include <map>
#include <utility>

#include "FuzzSupport.h"
#include "qxCellTextFile.h"
#include "qxCodePage.h"
#include "qxStringGridCells.h"

namespace {

std::map<std::pair<int, int>, std::string> CellTextOf(const TkpStringGridCells& G) {
  std::map<std::pair<int, int>, std::string> M;
  G.ForEachText([&](int C, int R, const std::string& T) { M[{C, R}] = T; });
  return M;
}

}  // namespace

QX_FUZZ_TARGET(cell_text) {
  qxfuzz::TNoticeReset Reset;
  TkpStringGridCells Grid;
  try {
    ReadCellText(Grid, qxfuzz::AsText(Data, Size));
  } catch (const EConvertError&) {
    return 0;
  } catch (const EListError&) {
    return 0;
  }
  qxfuzz::Check(Grid.ColCount() >= 1 && Grid.RowCount() >= 1, "grid size below one");
  std::string First;
  try {
    First = CellTextFileBytes(Grid);
  } catch (const EInOutError&) {
    return 0;
  }
  // A Windows-1252 file whose bytes also form UTF-8 reads back as UTF-8, by the rule of every
  // text reader of the system; the round trip is exact for the others.
  if (IsValidUtf8(First) && !IsAsciiText(First)) return 0;
  TkpStringGridCells Again;
  try {
    ReadCellText(Again, First);
  } catch (const Exception& E) {
    qxfuzz::Finding("a saved cell text file does not read back", E.Message());
  }
  qxfuzz::Check(Again.ColCount() == Grid.ColCount() && Again.RowCount() == Grid.RowCount(), "grid size changed", First);
  qxfuzz::Check(CellTextOf(Again) == CellTextOf(Grid), "cell texts changed", First);
  qxfuzz::Check(CellTextFileBytes(Again) == First, "second save differs", First);
  return 0;
}
