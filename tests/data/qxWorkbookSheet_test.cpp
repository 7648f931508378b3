// The sheet interface over a workbook, without a window.
#include <gtest/gtest.h>

#include "qxConstTypes.h"
#include "qxVec.h"
#include "qxWorkbookSheet.h"

namespace {

// GoogleTest builds a new fixture for each test, so cells, fonts and the cursor do not carry over
// from one test to the next.
class WorkbookSheet : public ::testing::Test {
protected:
  // The body runs after both members are built, so Sheet is bound to Book before "Folha 1" exists.
  // Book must stay declared first, since Sheet is initialised from it.
  WorkbookSheet() { Book.AddSheet("Folha 1"); }
  TqxWorkbook Book;
  TqxWorkbookSheet Sheet{Book};
};

}  // namespace

TEST_F(WorkbookSheet, NumbersShowWithTheirDecimals) {
  Sheet.WriteNumber(1, 1, 2.5, 3);
  EXPECT_EQ(Sheet.GetDisplayText(1, 1), "2.500");  // by hand
  EXPECT_EQ(Sheet.GetText(1, 1), "2.5");
  EXPECT_EQ(Sheet.GetFloat(1, 1), 2.5);
  // -0.125 is exact in binary, a true tie at two decimals: half to even gives -0.12, where
  // rounding away from zero would give -0.13.
  Sheet.WriteNumberCentered(2, 1, -0.125, 2);
  EXPECT_EQ(Sheet.GetDisplayText(2, 1), "-0.12");  // by hand: half to even
  EXPECT_EQ(Book.Sheet(0).Find(1, 0)->Style.HAlign, TqxHAlign::Center);
  Sheet.WriteText(2, 1, "x");  // not centred: the alignment already there stays
  EXPECT_EQ(Book.Sheet(0).Find(1, 0)->Style.HAlign, TqxHAlign::Center);
  Sheet.WriteText(3, 1, "y");
  EXPECT_EQ(Book.Sheet(0).Find(2, 0)->Style.HAlign, TqxHAlign::General);
}

TEST_F(WorkbookSheet, RowAndColumnAreTheWorkbooksRowMinusOneAndColumnMinusOne) {
  Sheet.WriteText(2, 3, "c");
  ASSERT_NE(Book.Sheet(0).Find(1, 2), nullptr);
  EXPECT_EQ(Book.Sheet(0).Find(1, 2)->Text, "c");
  EXPECT_EQ(Sheet.GetRowCount(), 2);
  EXPECT_EQ(Sheet.GetColCount(), 3);
}

TEST_F(WorkbookSheet, VectorsSkipMissingElements) {
  const auto V = TqxDFVec::CreateFromArray({1, MissValue, 3});
  // Writes down column 2 from row 1 with no decimals. The missing element still takes up its row,
  // so 3 lands in row 3.
  Sheet.WriteVectorInColumn(*V, 2, 1, 0);
  EXPECT_EQ(Sheet.GetDisplayText(1, 2), "1");
  EXPECT_EQ(Book.Sheet(0).Find(1, 1), nullptr);  // row 2 untouched
  EXPECT_EQ(Sheet.GetDisplayText(3, 2), "3");
  Sheet.WriteVectorInRow(*V, 5, 1, 1);
  EXPECT_EQ(Sheet.GetDisplayText(5, 1), "1.0");
  EXPECT_EQ(Sheet.GetText(5, 2), "");
  EXPECT_EQ(Sheet.GetDisplayText(5, 3), "3.0");
  const auto Back = Sheet.ColumnToVector(2, 1, 3);
  EXPECT_EQ(Back->Get(1), 1);
  EXPECT_EQ(Back->Get(2), MissValue);  // an empty cell reads missing
  EXPECT_EQ(Back->Get(3), 3);
}

TEST_F(WorkbookSheet, CursorAdvancesAsAsked) {
  Sheet.SetCurrentRow(1);
  Sheet.SetCurrentCol(1);
  Sheet.WriteTextAtCursor("a", true, false);
  Sheet.WriteTextAtCursor("b", true, false);
  // Here the two flags come before the value. The first moves the cursor down, the second to the
  // right: after 7 in (3,1) the cursor is at (3,2), where "d" goes and the cursor stays.
  Sheet.WriteNumberAtCursor(false, true, 7, 0);
  Sheet.WriteTextAtCursor("d", false, false);
  EXPECT_EQ(Sheet.GetText(1, 1), "a");
  EXPECT_EQ(Sheet.GetText(2, 1), "b");
  EXPECT_EQ(Sheet.GetText(3, 1), "7");
  EXPECT_EQ(Sheet.GetText(3, 2), "d");
  EXPECT_EQ(Sheet.GetCurrentRow(), 3);
  EXPECT_EQ(Sheet.GetCurrentCol(), 2);
}

TEST_F(WorkbookSheet, FontsKeepWhatTheCallLeavesAndColoursGoThroughThePalette) {
  Sheet.WriteText(1, 1, "t");
  Sheet.SetFont(1, 1, "Courier New", 12, 0x000000, false, false);
  // An empty name and a size of 0 mean "leave as is", so Courier New and 12 survive while colour,
  // bold and italic change.
  Sheet.SetFont(1, 1, "", 0, 0xFF0000, true, true);
  // A reference into the cell, not a copy: the later checks see each change only because the calls
  // edit the same cell in place.
  const TqxCellStyle& S = Book.Sheet(0).Find(0, 0)->Style;
  EXPECT_EQ(S.FontName, "Courier New");
  EXPECT_EQ(S.FontSize, 12);
  EXPECT_EQ(S.Color, 0xFF0000u);  // red is a palette colour
  EXPECT_TRUE(S.Bold);
  EXPECT_TRUE(S.Italic);
  Sheet.SetFontColor(1, 1, 0x123456, false);
  EXPECT_EQ(S.Color, 0x000000u);  // not in the palette: its first colour
  EXPECT_TRUE(S.Bold);
  Sheet.WriteTextBold(1, 1, false, "u");
  EXPECT_FALSE(S.Bold);
  EXPECT_FALSE(S.Italic);
  EXPECT_EQ(S.FontName, "Courier New");
}

TEST_F(WorkbookSheet, RowAndColumnBoldCoverTheUsedCells) {
  Sheet.WriteText(1, 1, "a");
  Sheet.WriteText(3, 4, "b");
  // The used area is 3 rows by 4 columns, set by the cell at (3,4). Bold reaches cells that were
  // not written, which therefore exist afterwards and can be found.
  Sheet.SetRowBold(1);
  Sheet.SetColumnBold(2);
  for (int C = 1; C <= 4; ++C) EXPECT_TRUE(Book.Sheet(0).Find(0, C - 1)->Style.Bold) << C;
  for (int R = 1; R <= 3; ++R) EXPECT_TRUE(Book.Sheet(0).Find(R - 1, 1)->Style.Bold) << R;
  EXPECT_FALSE(Book.Sheet(0).Find(2, 3)->Style.Bold);
}

TEST_F(WorkbookSheet, ClipboardCopiesCutsAndPastes) {
  Sheet.WriteText(1, 1, "a");
  Sheet.WriteNumber(1, 2, 1.5, 2);
  // Selections are zero-based with the column first, unlike the row-first calls: this covers
  // columns 0 to 1 of row 0, and {0, 2, 0, 2} below is the cell GetText calls (3,1).
  Sheet.SetSelection({0, 0, 1, 0});
  Sheet.Copy();
  Sheet.SetSelection({0, 2, 0, 2});
  Sheet.Paste();
  EXPECT_EQ(Sheet.GetText(3, 1), "a");
  EXPECT_EQ(Sheet.GetFloat(3, 2), 1.5);
  Sheet.SetSelection({0, 0, 0, 0});
  Sheet.Cut();
  EXPECT_EQ(Sheet.GetText(1, 1), "");
  Sheet.CopyAll();
  // Clearing the sheet leaves the clipboard alone, so the paste below can restore the copied block
  // from the top left cell.
  Sheet.ClearAll();
  EXPECT_TRUE(Book.Sheet(0).Empty());
  Sheet.SetSelection({0, 0, 0, 0});
  Sheet.Paste();
  EXPECT_EQ(Sheet.GetFloat(1, 2), 1.5);  // the shown "1.50" read back as a number
}

TEST_F(WorkbookSheet, CaptionsAndMerges) {
  Book.AddSheet("Outra");
  // Captions are compared without case, so "outra" clashes with the second sheet's "Outra".
  EXPECT_THROW(Sheet.SetCaption("outra"), EqxWorkbookRange);
  Sheet.SetCaption("Primeira");
  EXPECT_EQ(Sheet.GetCaption(), "Primeira");
  Sheet.MergeCells(1, 1, 2, 3);
  EXPECT_EQ(Book.Sheet(0).Merges().front(), (TqxCellRange{0, 0, 1, 2}));
  Sheet.SetActiveText("ativo");
  EXPECT_EQ(Sheet.GetActiveText(), "ativo");
  // No call has set a size, so this and the row height below are the defaults.
  EXPECT_EQ(Sheet.GetColWidth(1), 75);
  EXPECT_EQ(Sheet.GetRowHeight(1), 18);
}
