/*
 * Checks the grid's state without drawing anything: counts, sizes, current cell, anchor, options
 * and scroll position. Most tests start from a new grid of five columns and five rows, one of each
 * fixed, change it through its setters, moves or keys, and read the state back. Handlers that
 * record their calls show when an event fires in relation to the change, and whether it fires at
 * all. Pixel results follow from cells of 64 by 24 with a line of 1 after each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxGridState.h"

namespace {

// Runs F and expects EInvalidGridOperation with Msg.
template <class F>
void GridStateExpectError(F&& Fn, const std::string& Msg) {
  try {
    Fn();
    ADD_FAILURE() << "no exception, expected " << Msg;
  } catch (const EInvalidGridOperation& E) {
    EXPECT_EQ(E.Message(), Msg);
  }
}

// Holds counts and position but no sizes, options or anchor, so a test that cares about those must
// check them separately.
struct TGridStateSnapshot {
  int Cols, Rows, FixedCols, FixedRows, CurCol, CurRow;
  bool operator==(const TGridStateSnapshot&) const = default;
};
TGridStateSnapshot GridStateSnap(const TkpGridState& G) {
  return {G.ColCount(), G.RowCount(), G.FixedCols(), G.FixedRows(), G.CurrentCol(), G.CurrentRow()};
}

TEST(GridState, NewGridDefaults) {
  TkpGridState G;
  EXPECT_EQ(G.ColCount(), 5);
  EXPECT_EQ(G.RowCount(), 5);
  EXPECT_EQ(G.FixedCols(), 1);
  EXPECT_EQ(G.FixedRows(), 1);
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(G.ColWidths(I), 64);
    EXPECT_EQ(G.RowHeights(I), 24);
  }
  EXPECT_EQ(G.CurrentCol(), 1);
  EXPECT_EQ(G.CurrentRow(), 1);
  EXPECT_TRUE(G.Options() == (TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}));
  EXPECT_EQ(G.Options().Bits, 0x1F);  // bits 0..4, by hand
}

TEST(GridState, ColCountZeroGivesOneColumnWithoutFixed) {
  TkpGridState G;
  // A count below one becomes one. The fixed count must stay below the column count, so it drops
  // to 0, and the current cell moves from column 1 to column 0.
  G.SetColCount(0);
  EXPECT_EQ(G.ColCount(), 1);
  EXPECT_EQ(G.FixedCols(), 0);
  EXPECT_EQ(G.CurrentCol(), 0);
  G.SetRowCount(-3);
  EXPECT_EQ(G.RowCount(), 1);
  EXPECT_EQ(G.FixedRows(), 0);
}

TEST(GridState, RefusedSettingsKeepTheState) {
  struct TCase {
    const char* What;
    // Takes the grid as an argument because each case runs on a new one; ColCount() and RowCount()
    // are read when the case runs and give 5, the first index out of range.
    std::function<void(TkpGridState&)> Do;
    std::string Msg;
  };
  const std::vector<TCase> Cases = {
      {"FixedRows := RowCount", [](TkpGridState& G) { G.SetFixedRows(G.RowCount()); }, "Fixed row count must be less than row count"},
      {"FixedCols := ColCount", [](TkpGridState& G) { G.SetFixedCols(G.ColCount()); }, "Fixed column count must be less than column count"},
      {"FixedCols := -1", [](TkpGridState& G) { G.SetFixedCols(-1); }, "Grid index out of range"},
      {"FixedRows := -1", [](TkpGridState& G) { G.SetFixedRows(-1); }, "Grid index out of range"},
      {"ColWidths[ColCount]", [](TkpGridState& G) { (void)G.ColWidths(G.ColCount()); }, "Grid index out of range"},
      {"ColWidths[ColCount] :=", [](TkpGridState& G) { G.SetColWidths(G.ColCount(), 10); }, "Grid index out of range"},
      {"RowHeights[-1]", [](TkpGridState& G) { (void)G.RowHeights(-1); }, "Grid index out of range"},
  };
  for (const TCase& C : Cases) {
    TkpGridState G;
    // Away from the starting cell (1, 1), so that a refused call which reset the position would
    // show.
    G.MoveCurrent(2, 3, true, false);
    TGridStateSnapshot Before = GridStateSnap(G);
    GridStateExpectError([&] { C.Do(G); }, C.Msg);
    EXPECT_TRUE(GridStateSnap(G) == Before) << C.What;
    // Neither reading nor setting a width out of range may create the individual widths.
    EXPECT_FALSE(G.HasColWidths()) << C.What;
  }
}

TEST(GridState, DefaultWidthDiscardsIndividualWidths) {
  TkpGridState G;
  G.SetColWidths(2, 100);
  G.SetRowHeights(1, 40);
  EXPECT_EQ(G.ColWidths(2), 100);
  EXPECT_EQ(G.ColWidths(1), 64);
  // Drops the individual column widths, including the 100 of column 2, but leaves the row heights
  // alone until the default height is set too.
  G.SetDefaultColWidth(30);
  EXPECT_FALSE(G.HasColWidths());
  for (int I = 0; I < 5; ++I) EXPECT_EQ(G.ColWidths(I), 30);
  EXPECT_EQ(G.RowHeights(1), 40);
  G.SetDefaultRowHeight(18);
  EXPECT_EQ(G.RowHeights(1), 18);
}

TEST(GridState, CountChangeResizesArraysWithDefaults) {
  TkpGridState G;
  G.SetColWidths(4, 10);
  // Column 4 keeps its own width; the new columns 5 and 6 take the default of 64.
  G.SetColCount(7);
  EXPECT_EQ(G.ColWidths(4), 10);
  EXPECT_EQ(G.ColWidths(6), 64);
  GridStateExpectError([&] { G.SetColCount(GridMaxArrayEntries + 1); }, "Grid too large for operation");
  // The refused count leaves the earlier one in place.
  EXPECT_EQ(G.ColCount(), 7);
}

TEST(GridState, CellChangeFiresBeforeTheMove) {
  TkpGridState G;
  std::vector<std::vector<int>> Calls;
  // No column has index -1, so a handler that did not run would show.
  int ColInside = -1;
  // The arguments are the old column and row, then the new ones. Inside the handler the grid still
  // reports the old cell.
  G.OnCellChange = [&](int OC, int OR, int NC, int NR) {
    Calls.push_back({OC, OR, NC, NR});
    ColInside = G.CurrentCol();
  };
  G.MoveCurrent(2, 1, true, true);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0], (std::vector<int>{1, 1, 2, 1}));
  EXPECT_EQ(ColInside, 1);
  EXPECT_EQ(G.CurrentCol(), 2);
}

TEST(GridState, SelectCellVetoStopsTheMove) {
  TkpGridState G;
  int Fired = 0;
  // Refuses column 3 whatever the row. The question is asked before the change is announced, so a
  // refusal leaves OnCellChange silent.
  G.OnSelectCell = [](int C, int, bool& Can) { Can = C != 3; };
  G.OnCellChange = [&](int, int, int, int) { ++Fired; };
  G.MoveCurrent(3, 2, true, true);
  EXPECT_EQ(G.CurrentCol(), 1);
  EXPECT_EQ(G.CurrentRow(), 1);
  EXPECT_EQ(Fired, 0);
}

TEST(GridState, TargetOutsideTheGridRaises) {
  // Indices run from 0 to 4, so each target is just outside on one side. The range is checked
  // before the handler is called.
  for (const auto& Target : std::vector<std::pair<int, int>>{{5, 1}, {1, 5}, {-1, 1}, {1, -1}}) {
    const int C = Target.first, R = Target.second;
    TkpGridState G;
    int Fired = 0;
    G.OnCellChange = [&](int, int, int, int) { ++Fired; };
    GridStateExpectError([&] { G.MoveCurrent(C, R, true, true); }, "Grid index out of range");
    EXPECT_EQ(Fired, 0);
    EXPECT_EQ(G.CurrentCol(), 1);
  }
}

TEST(GridState, HandlerThatShrinksTheGridDropsTheMove) {
  TkpGridState G;
  // The handler runs before the move is made, so row 4 is gone when the grid comes to take it. The
  // move is dropped without an exception and the current row stays 1.
  G.OnCellChange = [&](int, int, int, int) { G.SetRowCount(3); };
  G.MoveCurrent(1, 4, true, true);
  EXPECT_EQ(G.RowCount(), 3);
  EXPECT_EQ(G.CurrentRow(), 1);
}

TEST(GridState, RowSelectTakesWholeRow) {
  TkpGridState G;
  G.MoveCurrent(3, 2, true, false);
  G.SetOptions(G.Options().With(goRowSelect).With(goAlwaysShowEditor));
  // Row selection excludes the permanent editor, so asking for both keeps only the former.
  EXPECT_FALSE(G.Options().Has(goAlwaysShowEditor));
  EXPECT_EQ(G.CurrentCol(), 1);  // first non-fixed column
  EXPECT_EQ(G.CurrentRow(), 2);
  EXPECT_EQ(G.Anchor().X, 4);    // last column
  // Column 2 is asked for, but under row selection only the row of the target counts.
  G.MoveCurrent(2, 3, true, false);
  EXPECT_EQ(G.CurrentCol(), 1);
  EXPECT_EQ(G.Anchor().X, 4);
  // The order is left, top, right, bottom: columns 1 to 4 of row 3.
  EXPECT_EQ(G.Selection(), (TGridRect{1, 3, 4, 3}));
}

TEST(GridState, MoveSwitchesEditorModeOffUnlessAlwaysShown) {
  TkpGridState G;
  std::vector<bool> Modes;
  G.OnEditorModeChanged = [&](bool On) { Modes.push_back(On); };
  G.SetEditorMode(true);
  G.MoveCurrent(2, 2, true, false);
  EXPECT_FALSE(G.EditorMode());
  EXPECT_EQ(Modes, (std::vector<bool>{true, false}));
  // Setting the option switches the mode on at once, and the move that follows no longer switches
  // it off.
  G.SetOptions(G.Options().With(goAlwaysShowEditor));
  EXPECT_TRUE(G.EditorMode());
  G.MoveCurrent(3, 3, true, false);
  EXPECT_TRUE(G.EditorMode());
}

TEST(GridState, ShiftKeepsAnchorSoSelectionGrows) {
  TkpGridState G;
  // The second argument is Shift. The anchor stays at (1, 1) while the current cell goes to (2, 1)
  // and then (2, 2), which spans the first selection. Without Shift the anchor follows to (2, 3),
  // leaving one cell.
  G.KeyMove(TGridKey::Right, true, false);
  G.KeyMove(TGridKey::Down, true, false);
  EXPECT_EQ(G.Selection(), (TGridRect{1, 1, 2, 2}));
  G.KeyMove(TGridKey::Down, false, false);
  EXPECT_EQ(G.Selection(), (TGridRect{2, 3, 2, 3}));
}

TEST(GridState, TabWrapsFromLastCellToFirst) {
  TkpGridState G;
  // A false result tells the caller that the grid did not use the key.
  EXPECT_FALSE(G.KeyMove(TGridKey::Tab, false, false));  // without goTabs Tab leaves the grid
  G.SetOptions(G.Options().With(goTabs));
  G.MoveCurrent(4, 4, true, false);
  EXPECT_TRUE(G.KeyMove(TGridKey::Tab, false, false));
  EXPECT_EQ(G.CurrentCol(), 1);
  EXPECT_EQ(G.CurrentRow(), 1);
  G.KeyMove(TGridKey::Tab, true, false);  // Shift+Tab back to the last cell
  EXPECT_EQ(G.CurrentCol(), 4);
  EXPECT_EQ(G.CurrentRow(), 4);
  G.SetTabStops(1, false);
  G.MoveCurrent(4, 2, true, false);
  // From the last column of row 2, Tab goes on to row 3 and passes over column 1.
  G.KeyMove(TGridKey::Tab, false, false);
  EXPECT_EQ(G.CurrentCol(), 2);  // column 1 is no tab stop
  EXPECT_EQ(G.CurrentRow(), 3);
}

TEST(GridState, ArrowsStopAtTheFixedArea) {
  TkpGridState G;
  int Fired = 0;
  G.OnCellChange = [&](int, int, int, int) { ++Fired; };
  G.KeyMove(TGridKey::Up, false, false);
  G.KeyMove(TGridKey::Left, false, false);
  // Row 0 and column 0 are fixed, so from (1, 1) both keys leave the cell as it is, and no change
  // is announced.
  EXPECT_EQ(Fired, 0);
  G.KeyMove(TGridKey::End, false, false);
  EXPECT_EQ(G.CurrentCol(), 4);
  G.KeyMove(TGridKey::Home, false, true);
  EXPECT_EQ(G.CurrentCol(), 1);
  EXPECT_EQ(G.CurrentRow(), 1);
}

TEST(GridState, DeleteLastRowOnlyLowersCount) {
  TkpGridState G;
  G.SetRowHeights(3, 30);
  int Moves = 0;
  G.OnRowMoved = [&](int, int) { ++Moves; };
  // Row 4 is the last of 0 to 4, so no row has to move up and OnRowMoved stays silent.
  G.DeleteRow(4);
  EXPECT_EQ(G.RowCount(), 4);
  EXPECT_EQ(Moves, 0);
  EXPECT_EQ(G.RowHeights(3), 30);
}

TEST(GridState, ShiftRowMovesHeightAndKeepsCurrentOnItsData) {
  TkpGridState G;
  G.SetRowHeights(1, 11);
  G.SetRowHeights(2, 22);
  G.SetRowHeights(3, 33);
  G.MoveCurrent(1, 3, true, false);
  std::vector<std::pair<int, int>> Moves;
  G.OnRowMoved = [&](int F, int T) { Moves.emplace_back(F, T); };
  G.ShiftRow(1, 3);  // rows 1,2,3 become 2,3,1 (by hand)
  EXPECT_EQ(G.RowHeights(1), 22);
  EXPECT_EQ(G.RowHeights(2), 33);
  EXPECT_EQ(G.RowHeights(3), 11);
  // The current cell follows its row: row 3 moves up one place when row 1 is taken out above it.
  EXPECT_EQ(G.CurrentRow(), 2);  // the row that was 3
  // One call covers the whole shift, not one for each row passed.
  EXPECT_EQ(Moves, (std::vector<std::pair<int, int>>{{1, 3}}));
  GridStateExpectError([&] { G.ShiftRow(1, 5); }, "Grid index out of range");
}

TEST(GridState, DeleteColumnMovesWidths) {
  TkpGridState G;
  G.SetColWidths(1, 10);
  G.SetColWidths(2, 20);
  // Column 2 moves into the place of column 1 and brings its width of 20 along.
  G.DeleteColumn(1);
  EXPECT_EQ(G.ColCount(), 4);
  EXPECT_EQ(G.ColWidths(1), 20);
}

TEST(GridState, GeometryOfCells) {
  TkpGridState G;
  G.SetClientSize(200, 100);
  // Columns of 64 plus a line of 1: lefts 0, 65, 130, 195 (by hand); rows of 24 + 1: 0, 25, 50, 75.
  EXPECT_EQ(G.CellBounds(2, 1), (TkpGridState::TPixelRect{130, 25, 194, 49}));
  // Column 4 would start at 260, beyond the client width of 200, so its rectangle is empty.
  EXPECT_EQ(G.CellBounds(4, 1), (TkpGridState::TPixelRect{}));
  EXPECT_EQ(G.VisibleColCount(), 3);  // 1, 2 whole, 3 partly
  EXPECT_EQ(G.VisibleRowCount(), 3);
  EXPECT_EQ(G.CellAtPoint(70, 30), (TGridCoord{1, 1}));
  EXPECT_EQ(G.CellAtPoint(-1, 30), (TGridCoord{-1, -1}));
  G.MoveCurrent(4, 4, true, true);
  // Columns 3 and 4 take 130 of the 135 pixels beside the fixed column; rows 2..4 take exactly 75.
  EXPECT_EQ(G.TopLeft(), (TGridCoord{3, 2}));
  EXPECT_EQ(G.CellBounds(3, 3), (TkpGridState::TPixelRect{65, 50, 129, 74}));
}

TEST(GridState, FocusColoursRule) {
  const TGridOptions Plain{};
  struct TCase { TGridDrawState State; TGridOptions Options; bool Focus; };
  // A selected cell takes the focus colours, except that the focused one needs goDrawFocusSelected
  // or goRowSelect for it. Focus without selection is not enough.
  const std::vector<TCase> Cases = {
      {0, Plain, false},
      {gdSelected, Plain, true},
      {gdSelected | gdFocused, Plain, false},
      {gdSelected | gdFocused, TGridOptions{goDrawFocusSelected}, true},
      {gdSelected | gdFocused, TGridOptions{goRowSelect}, true},
      {gdFocused, TGridOptions{goRowSelect}, false},
  };
  for (const TCase& C : Cases) EXPECT_EQ(CellUsesFocusColors(C.State, C.Options), C.Focus) << int(C.State);
}

}  // namespace

namespace {

TEST(GridState, SizingBordersInTheFixedArea) {
  TkpGridState G;
  G.SetClientSize(320, 120);
  // Position 64 is the line after column 0, yet without the option it starts no sizing.
  EXPECT_EQ(G.CalcSizingState(64, 10).State, TGridDragState::gsNormal);  // without goColSizing
  G.SetOptions(G.Options().With(goColSizing).With(goRowSizing));
  // Column 1 spans 65..128, its border line at 129 (by hand: widths 64 plus a line of 1).
  TGridSizingInfo S = G.CalcSizingState(129, 10);
  EXPECT_EQ(S.State, TGridDragState::gsColSizing);
  EXPECT_EQ(S.Index, 1);
  // The left edge of the column being sized, not the position of the pointer.
  EXPECT_EQ(S.Start, 65);
  EXPECT_EQ(G.CalcSizingState(100, 10).State, TGridDragState::gsNormal);   // inside a cell
  // At 40 the pointer is in row 1; column borders can be dragged only in the fixed row, which
  // spans 0 to 23.
  EXPECT_EQ(G.CalcSizingState(129, 40).State, TGridDragState::gsNormal);   // not in the fixed row
  S = G.CalcSizingState(10, 49);  // row 1 spans 25..48
  EXPECT_EQ(S.State, TGridDragState::gsRowSizing);
  EXPECT_EQ(S.Index, 1);
}

}  // namespace

namespace {

// A drag held outside the cells: each step takes the current cell one column or row towards the
// pointer, the anchor staying, and scrolls it into view.
TEST(GridState, DragOutsideTheCellsSelectsTowardsThePointer) {
  // 10 x 20 cells of 64 x 24 with a line of 1 in a 200 x 100 client: the fixed column and row end
  // at 65 and 25, the cells in view at 200 (columns 1..3, the last partly) and 100 (rows 1..3).
  struct TCase {
    const char* Where;
    int X, Y;
    TGridCoord Start, View;   // the current cell and anchor, the top-left cell in view
    TGridCoord Current, TopLeft;
    bool Moved;
  };
  // In the first case row 4 becomes current, and rows 2 to 4 fill the 75 pixels below the fixed
  // row, so the top row goes from 1 to 2. To the right, columns 2 to 4 would take 195 of 135
  // pixels, so the view jumps from column 1 to 3. A pointer over the fixed area counts as outside
  // and scrolls back.
  const std::vector<TCase> Cases = {
      {"below", 100, 130, {1, 3}, {1, 1}, {1, 4}, {1, 2}, true},
      {"right", 250, 40, {3, 1}, {1, 1}, {4, 1}, {3, 1}, true},
      {"below and right", 210, 100, {3, 3}, {1, 1}, {4, 4}, {3, 2}, true},
      {"in the fixed row", 100, 10, {1, 3}, {1, 3}, {1, 2}, {1, 2}, true},
      {"above", 100, -5, {1, 3}, {1, 3}, {1, 2}, {1, 2}, true},
      {"in the fixed column", 30, 40, {3, 1}, {3, 1}, {2, 1}, {2, 1}, true},
      {"inside the cells", 100, 60, {1, 1}, {1, 1}, {1, 1}, {1, 1}, false},
      // By hand: rows 17..19 fill the 75 pixels below the fixed row.
      {"below the last row", 100, 130, {1, 19}, {1, 17}, {1, 19}, {1, 17}, false},
      {"left of the first column", 30, 40, {1, 1}, {1, 1}, {1, 1}, {1, 1}, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Where);
    TkpGridState G;
    G.SetColCount(10);
    G.SetRowCount(20);
    G.SetClientSize(200, 100);
    G.MoveCurrent(C.Start.X, C.Start.Y, true, true);
    // Set after the move, because the move itself may scroll to show its cell and would upset the
    // view the case starts from.
    G.SetTopLeft(C.View.X, C.View.Y);
    // The result tells whether the current cell changed; it is false inside the cells and when the
    // grid ends in that direction.
    EXPECT_EQ(G.SelectTowards(C.X, C.Y), C.Moved);
    EXPECT_EQ(G.Anchor(), C.Start);
    EXPECT_EQ((TGridCoord{G.CurrentCol(), G.CurrentRow()}), C.Current);
    EXPECT_EQ(G.TopLeft(), C.TopLeft);
  }
}

}  // namespace
