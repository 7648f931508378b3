/*
 * Exercises a sparse item list, the string grid built over such storage, and the grid's helpers
 * for number texts and text alignment. Each test builds its own lists or grids, changes them
 * through one route and reads them back through another, for example writing through a row view
 * and reading by cell. Pictures that count themselves show when the grid frees what it owns.
 * Nothing is shared between tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qxStringGridCells.h"

namespace {

// A picture that counts how many of its kind are alive.
struct TStringGridCountedPicture : TkpCellPicture {
  // Keeps a reference to the caller's counter, so the counter must outlive every picture,
  // including those still held by a grid.
  explicit TStringGridCountedPicture(int& Alive) : FAlive(Alive) { ++FAlive; }
  ~TStringGridCountedPicture() override { --FAlive; }
  int& FAlive;
};

// Column 1 of each row r holds "r<r>".
void StringGridFillRows(TkpStringGridCells& G, int N) {
  G.SetRowCount(N);
  for (int R = 0; R < N; ++R) G.SetCell(1, R, "r" + std::to_string(R));
}
// Reads down to RowCount(), so comparing the result checks the number of rows as well as their
// texts.
std::vector<std::string> StringGridColumn(const TkpStringGridCells& G, int C) {
  std::vector<std::string> V;
  for (int R = 0; R < G.RowCount(); ++R) V.push_back(G.GetCell(C, R));
  return V;
}

TEST(SparseList, NegativeIndexRaisesListError) {
  TSparseList<int> L;
  try {
    (void)L.Get(-1);
    // Without this, a Get that returned normally would let the test pass.
    FAIL() << "no exception";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (-1)");
  }
  TkpStringGridCells G;
  EXPECT_THROW(G.SetCell(0, -1, "a"), EListError);
  EXPECT_THROW((void)G.GetCell(-2, 0), EListError);
}

TEST(SparseList, CountFollowsHighestItem) {
  TSparseList<int> L;
  // Count is the highest occupied index plus one, not the number of items: two items at 3 and 40
  // give 41.
  L.Put(40, std::make_unique<int>(4));
  L.Put(3, std::make_unique<int>(3));
  EXPECT_EQ(L.Count(), 41);
  L.Put(40, nullptr);  // highest index cleared: recomputed
  EXPECT_EQ(L.Count(), 4);
  // Inserting at 0 pushes the item at 3 to 4, and the Delete(0) below brings it back to 3.
  L.Insert(0, std::make_unique<int>(9));
  EXPECT_EQ(*L.Get(4), 3);
  EXPECT_EQ(*L.Get(0), 9);
  L.Delete(0);
  EXPECT_EQ(*L.Get(3), 3);
  EXPECT_EQ(L.Count(), 4);
  // The only item goes from 3 to 0, so the highest occupied index falls with it and Count drops
  // from 4 to 1.
  L.Move(3, 0);
  EXPECT_EQ(*L.Get(0), 3);
  EXPECT_EQ(L.Get(3), nullptr);
  EXPECT_EQ(L.Count(), 1);
  std::vector<int> Seen;
  TSparseList<int> Big(TSPAQuantum::SPALarge);
  // The indexes go in out of order, so the ascending visit cannot come from insertion order. The
  // visitor returns true at 300, which ends the walk before 1000000000.
  for (int I : {1000000000, 5, 300}) Big.Put(I, std::make_unique<int>(I));
  Big.ForAll([&](int I, int&) { Seen.push_back(I); return I == 300; });
  EXPECT_EQ(Seen, (std::vector<int>{5, 300}));  // ascending, stopped by the visitor
}

TEST(StringSparseList, BlankCellsTakeNoStorage) {
  TStringSparseList L;
  L.Put(7, "x");
  EXPECT_EQ(L.Count(), 8);
  // Storing a blank text with no object removes the item, so Count falls from 8 to 0. Reading the
  // vacant index still gives an empty text instead of an error.
  L.Put(7, "");
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Get(7), "");
  L.PutObject(2, TkpCellObject::FromColour(0xFF0000));
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.Get(2), "");  // an object alone makes an item with an empty text
  L.PutObject(2, {});
  EXPECT_EQ(L.Count(), 0);

  // The same rule seen through the grid: writing a blank cell creates nothing to visit, yet the
  // cell can still be read.
  TkpStringGridCells G;
  G.SetCell(3, 2, "");
  int Items = 0;
  G.ForEachText([&](int, int, const std::string&) { ++Items; });
  EXPECT_EQ(Items, 0);
  EXPECT_EQ(G.GetCell(3, 2), "");
  EXPECT_EQ(G.GetCellObject(3, 2), nullptr);
}

TEST(StringGridViews, AddInsertAssignClear) {
  TkpStringGridCells G;  // 5 x 5
  // A view writes straight into the grid: what Row.Add stores is read back below through
  // G.GetCell. Add returns the column it filled, or -1 once the row has no room.
  auto Row = G.Rows(2);
  EXPECT_EQ(Row.Count(), 5);
  EXPECT_EQ(G.Cols(1).Count(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Row.Add("c" + std::to_string(I)), I);
  EXPECT_EQ(Row.Add("more"), -1);  // full row
  EXPECT_EQ(G.GetCell(3, 2), "c3");
  try {
    Row.Insert(0, "x");
    FAIL() << "no exception";
  } catch (const EInvalidGridOperation& E) {
    EXPECT_EQ(E.Message(), "Cannot insert or delete rows from grid");
  }
  EXPECT_THROW(G.Cols(0).Delete(0), EInvalidGridOperation);
  // Two texts for a column of five rows: rows 0 and 1 are written, while row 2 keeps the "c4" that
  // the Add loop put there.
  G.SetCols(4, {"a", "b"});
  EXPECT_EQ(G.GetCell(4, 0), "a");
  EXPECT_EQ(G.GetCell(4, 1), "b");
  EXPECT_EQ(G.GetCell(4, 2), "c4");  // beyond the source: kept
  Row.Clear();
  for (int I = 0; I < 5; ++I) EXPECT_EQ(G.GetCell(I, 2), "");
}

TEST(StringGridViews, BatchUpdateRepaintsOnce) {
  TkpStringGridCells G;
  int Cells = 0, Whole = 0;
  G.OnCellChanged = [&](int, int) { ++Cells; };
  G.OnChanged = [&] { ++Whole; };
  // Three cells change under one update, so the per-cell handler stays silent and the whole-grid
  // handler runs once. The single SetCell further down reports its cell instead.
  G.SetRows(1, {"a", "b", "c"});
  EXPECT_EQ(Cells, 0);
  EXPECT_EQ(Whole, 1);
  G.SetCell(0, 0, "z");
  EXPECT_EQ(Cells, 1);
}

TEST(StringGridRows, DeleteInsertAndShift) {
  {
    TkpStringGridCells G;
    StringGridFillRows(G, 5);
    // The arguments are first row and count: rows 1 and 2 go, and r3 and r4 move up into their
    // places.
    G.DeleteRows(1, 2);
    EXPECT_EQ(StringGridColumn(G, 1), (std::vector<std::string>{"r0", "r3", "r4"}));
    // Growing back to five rows exposes rows 3 and 4 again, where r3 and r4 stood before the
    // deletion; no old text may reappear.
    G.SetRowCount(5);  // the dropped rows hold nothing
    EXPECT_EQ(G.GetCell(1, 3), "");
    EXPECT_EQ(G.GetCell(1, 4), "");
  }
  {
    TkpStringGridCells G;
    StringGridFillRows(G, 3);
    G.InsertRows(0, 2);
    EXPECT_EQ(StringGridColumn(G, 1), (std::vector<std::string>{"", "", "r0", "r1", "r2"}));
    // An index equal to the row count appends. The grid then has 6 rows, so 7 lies past the end
    // and is refused, as is a negative count, and neither call changes the count.
    G.InsertRows(5, 1);  // at the end
    EXPECT_EQ(G.RowCount(), 6);
    EXPECT_THROW(G.InsertRows(7, 1), EInvalidGridOperation);
    EXPECT_THROW(G.InsertRows(0, -1), EInvalidGridOperation);
    EXPECT_EQ(G.RowCount(), 6);
  }
  {
    TkpStringGridCells G;
    StringGridFillRows(G, 5);
    // A row's height must travel with its texts. After the shift, r1 and its 40 are at row 3, and
    // row 1 holds r2 with its untouched height of 24.
    G.SetRowHeights(1, 40);
    G.ShiftRow(1, 3);
    EXPECT_EQ(StringGridColumn(G, 1), (std::vector<std::string>{"r0", "r2", "r3", "r1", "r4"}));
    EXPECT_EQ(G.RowHeights(3), 40);
    EXPECT_EQ(G.RowHeights(1), 24);
    G.DeleteRow(4);
    EXPECT_EQ(G.RowCount(), 4);
    EXPECT_EQ(StringGridColumn(G, 1), (std::vector<std::string>{"r0", "r2", "r3", "r1"}));
  }
}

TEST(StringGridCols, DeleteInsertAndShift) {
  TkpStringGridCells G;
  for (int C = 0; C < 5; ++C) G.SetCell(C, 0, "c" + std::to_string(C));
  // Row 0 goes from c0 c1 c2 c3 c4 to c0 c3 c4. The insertion makes it c0, blank, c3, c4, and
  // shifting column 0 to 3 leaves blank, c3, c4, c0.
  G.DeleteCols(1, 2);
  EXPECT_EQ(G.ColCount(), 3);
  EXPECT_EQ(G.GetCell(1, 0), "c3");
  EXPECT_EQ(G.GetCell(2, 0), "c4");
  G.InsertCols(1, 1);
  EXPECT_EQ(G.GetCell(1, 0), "");
  EXPECT_EQ(G.GetCell(2, 0), "c3");
  G.ShiftColumn(0, 3);
  EXPECT_EQ(G.GetCell(3, 0), "c0");
  EXPECT_EQ(G.GetCell(2, 0), "c4");
}

TEST(StringGridObjects, ClearCellsFreesPicturesOnly) {
  int Alive = 0;
  // Declared outside the block, like Alive, so both can be checked after the grid is destroyed.
  // The grid holds only the address of this one and must leave its value alone.
  int Borrowed = 42;
  {
    TkpStringGridCells G;
    G.SetCell(1, 1, "t");
    G.SetCell(0, 0, "fixed");
    G.SetCellObject(1, 1, TkpCellObject::FromPicture(std::make_unique<TStringGridCountedPicture>(Alive)));
    G.SetCellObject(2, 2, TkpCellObject::FromPicture(std::make_unique<TStringGridCountedPicture>(Alive)));
    G.SetCellObject(3, 3, TkpCellObject::FromPointer(&Borrowed));
    G.SetCellObject(4, 4, TkpCellObject::FromColour(0x00FF00));
    EXPECT_EQ(Alive, 2);
    // With false, fixed cells keep their texts. Both pictures are destroyed, but the borrowed
    // pointer and the colour stay attached to their cells.
    G.ClearCells(false);
    EXPECT_EQ(Alive, 0);
    EXPECT_EQ(G.GetCell(1, 1), "");
    EXPECT_EQ(G.GetCell(0, 0), "fixed");  // fixed cell kept
    ASSERT_NE(G.GetCellObject(3, 3), nullptr);
    EXPECT_EQ(G.GetCellObject(3, 3)->Pointer(), &Borrowed);
    EXPECT_EQ(G.GetCellObject(4, 4)->Colour(), 0x00FF00u);
    G.ClearCells(true);
    EXPECT_EQ(G.GetCell(0, 0), "");
    G.SetCellObject(1, 2, TkpCellObject::FromPicture(std::make_unique<TStringGridCountedPicture>(Alive)));
    // Removes the cell's object as well as the picture in it, so the cell then answers with null.
    G.FreeCellGraphics();
    EXPECT_EQ(Alive, 0);
    EXPECT_EQ(G.GetCellObject(1, 2), nullptr);
    G.SetCellObject(1, 2, TkpCellObject::FromPicture(std::make_unique<TStringGridCountedPicture>(Alive)));
  }
  EXPECT_EQ(Alive, 0);  // the grid frees its pictures with it
  EXPECT_EQ(Borrowed, 42);
}

TEST(StringGridTyped, TextsOfNumbers) {
  TkpStringGridCells G;
  struct TCase { double Value; int Digits; const char* Text; };
  // Digits > 0: R sprintf("%*.*g", Digits + 3, Digits, Value); Digits 0: SetCellFloat.
  const std::vector<TCase> Cases = {
      {3.14159, 4, "  3.142"},              // R: sprintf("%7.4g", 3.14159)
      {-2.5, 3, "  -2.5"},                  // R: sprintf("%6.3g", -2.5)
      {123456.0, 6, "   123456"},           // R: sprintf("%9.6g", 123456)
      {1.0 / 3.0, 0, "0.333333333333333"},  // R: format(1/3, digits = 15)
      {0.1 + 0.2, 0, "0.3"},                // R: format(0.1 + 0.2, digits = 15)
      {-12.0, 0, "-12"},                    // R: format(-12, digits = 15)
  };
  for (const TCase& C : Cases) {
    // The digit count also sets the least width, Digits + 3: 3.14159 at 4 digits is the 5
    // characters 3.142, padded with two blanks to 7.
    if (C.Digits > 0) G.SetCellFloatDigits(1, 1, C.Value, C.Digits);
    else G.SetCellFloat(1, 1, C.Value);
    EXPECT_EQ(G.GetCell(1, 1), C.Text) << C.Value;
  }
  G.SetCellBool(1, 1, true);
  EXPECT_EQ(G.GetCell(1, 1), "SIM");
  G.SetCellBool(1, 1, false);
  EXPECT_EQ(G.GetCell(1, 1), "NÃO");
  G.SetCellInt(1, 1, -12);
  EXPECT_EQ(G.GetCell(1, 1), "-12");
}

TEST(StringGridTyped, ReadingNumbers) {
  TkpStringGridCells G;
  struct TCase { const char* Text; double Value; bool Failed; };
  const std::vector<TCase> Cases = {
      {"", 0, true}, {"1,5", 0, true}, {"abc", 0, true}, {"1.5", 1.5, false}, {"  3.142", 3.142, false},
      {"-2E3", -2000, false},
  };
  for (const TCase& C : Cases) {
    G.SetCell(2, 2, C.Text);
    // Starts as the opposite of the expected flag, so a call that never set it would fail the
    // check below.
    bool Failed = !C.Failed;
    // A text that is no number gives 0 and raises the flag; GetCellFloat gives the same 0 with no
    // flag. Leading blanks are accepted, so texts padded by SetCellFloatDigits can be read back,
    // but a decimal comma is not.
    EXPECT_EQ(G.TryGetCellFloat(2, 2, Failed), C.Value) << C.Text;
    EXPECT_EQ(Failed, C.Failed) << C.Text;
    EXPECT_EQ(G.GetCellFloat(2, 2), C.Value) << C.Text;
  }
}

TEST(AlignedText, XOfEachAlignment) {
  struct TCase { TMyAlign Align; int Width; int X; };
  // Cell L 0, R 64 (by hand from the drawing rule).
  const std::vector<TCase> Cases = {
      {alCenter, 21, 20},  // 0 + (64 - 21) div 2 - 1
      {alRight, 21, 39},   // 64 - 21 - 4
      {alLeft, 21, 0},
      {alCenter, 71, -4},  // (64 - 71) div 2 = -3, truncated toward zero
  };
  // The text of width 71 is wider than the cell and starts left of it. Rounding the half down
  // instead of toward zero would give -4 - 1 = -5.
  for (const TCase& C : Cases) EXPECT_EQ(AlignedTextX(C.Align, 0, 64, C.Width), C.X) << int(C.Align) << " " << C.Width;
}

}  // namespace
