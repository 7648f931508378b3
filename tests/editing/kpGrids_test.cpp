#include "kpGrids.h"
#include "kpStringGrids.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "EditingTestSupport.h"

namespace {

// The colour painted at the middle of a cell of an offscreen grab.
QColor GridCellColour(TkpCustomGrid& G, int ACol, int ARow) {
  const QImage Img = G.viewport()->grab().toImage();
  const QRect R = G.CellBounds(ACol, ARow);
  const qreal Ratio = Img.devicePixelRatio();
  return Img.pixelColor(int(R.center().x() * Ratio), int(R.center().y() * Ratio));
}

TEST(TkpStringAlignGrid, SelectedUnfocusedCellUsesFocusColor) {
  TkpStringAlignGrid G;
  G.resize(340, 150);  // never shown: the grid has no focus
  const QPalette Pal = G.palette();
  // A new grid paints its selected cell (1, 1) like any other data cell: the window colour.
  EXPECT_EQ(GridCellColour(G, 1, 1).rgb(), Pal.color(QPalette::Base).rgb());
  EXPECT_EQ(GridCellColour(G, 2, 2).rgb(), Pal.color(QPalette::Base).rgb());
  EXPECT_EQ(GridCellColour(G, 0, 1).rgb(), Pal.color(QPalette::Button).rgb());
  G.FocusColor = Pal.color(QPalette::Highlight);
  EXPECT_EQ(GridCellColour(G, 1, 1).rgb(), Pal.color(QPalette::Highlight).rgb());
  EXPECT_EQ(GridCellColour(G, 2, 2).rgb(), Pal.color(QPalette::Base).rgb());
}

TEST(TkpStringAlignGrid, PicturesAreDrawnAtTheCellCorner) {
  TkpStringAlignGrid G;
  G.resize(340, 150);
  QImage Red(10, 10, QImage::Format_RGB32);
  Red.fill(Qt::red);
  G.SetCellPicture(2, 2, Red);
  const QImage Img = G.viewport()->grab().toImage();
  const QRect R = G.CellBounds(2, 2);
  const qreal Ratio = Img.devicePixelRatio();
  EXPECT_EQ(Img.pixelColor(int((R.left() + 5) * Ratio), int((R.top() + 5) * Ratio)).rgb(), QColor(Qt::red).rgb());
  G.ClearCells(false);
  EXPECT_EQ(G.GetCellObject(2, 2), nullptr);
}

// A column sized for a number of digits holds the longest texts those digits give: negative, with
// a negative three-digit exponent, or fixed with four zeros after the point (texts by hand from
// the general format: Digits significant digits, trailing zeros dropped).
TEST(TkpStringAlignGrid, ColumnsSizedForTheirDigitsHoldTheLongestValues) {
  struct {
    double Value;
    int Digits;
    const char* Text;
  } Cases[] = {
      {-4.9406564584124654e-324, 4, "-4.941E-324"},   // the smallest subnormal
      {-1.7976931348623157e308, 6, "-1.79769E308"},
      {-9.8765e-5, 5, "-9.8765E-005"},
      {-0.00012345, 5, "-0.00012345"},
      {-2.2250738585072014e-308, 15, "-2.2250738585072E-308"},
      {-5e-300, 1, "-5E-300"},
      {9.343e-6, 4, "9.343E-006"},   // the p-value once shown as ".343E-006"
  };
  for (const auto& C : Cases) {
    TkpStringAlignGrid G;
    G.SetColCount(3);
    G.SetAlignment(alRight);
    G.FitColToFloatDigits(1, C.Digits);
    G.SetCellFloatDigits(1, 1, C.Value, C.Digits);
    EXPECT_EQ(C.Text, G.GetCell(1, 1).substr(G.GetCell(1, 1).find_first_not_of(' ')));
    const int Needs = QFontMetrics(G.font()).horizontalAdvance(QString::fromStdString(G.GetCell(1, 1))) + 4;
    EXPECT_LE(Needs, G.State().ColWidths(1)) << C.Text;
    EXPECT_EQ(G.State().DefaultColWidth(), G.State().ColWidths(2));   // the others as they were
  }
}

// After a run: every column as wide as its widest text, titles and values; a wider one stays.
TEST(TkpStringAlignGrid, ColumnsFitTheirTexts) {
  TkpStringAlignGrid G;
  G.SetColCount(3);
  G.SetRowCount(4);
  G.State().SetColWidths(2, 300);
  G.SetCell(1, 0, "p");
  G.SetCell(1, 3, "-1.23456789012345E-308");
  G.SetCell(2, 2, "1");
  G.FitColsToTexts();
  const QFontMetrics M(G.font());
  EXPECT_LE(M.horizontalAdvance("-1.23456789012345E-308") + 4, G.State().ColWidths(1));
  EXPECT_EQ(300, G.State().ColWidths(2));
  EXPECT_EQ(G.State().DefaultColWidth(), G.State().ColWidths(0));
}

// A selection dragged below the last row in view scrolls the grid down on the grid's own timer
// while the button is held, the press's cell staying the anchor; the release stops it.
TEST(TkpStringAlignGrid, DragBelowTheCellsScrollsWhileTheButtonIsHeld) {
  TkpStringAlignGrid G;
  G.SetRowCount(100);
  G.resize(340, 150);
  G.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&G));
  const int LastInView = G.VisibleRowCount();
  QTest::mousePress(G.viewport(), Qt::LeftButton, {}, G.CellBounds(1, 1).center());
  const QPointF Below(G.CellBounds(1, 1).center().x(), G.viewport()->height() + 20);
  QMouseEvent Move(QEvent::MouseMove, Below, G.viewport()->mapToGlobal(Below), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(G.viewport(), &Move);
  EXPECT_EQ(G.State().TopLeft().Y, 1);   // nothing moves before the timer runs
  EXPECT_TRUE(QTest::qWaitFor([&] { return G.State().TopLeft().Y >= 4; }, 10000));
  EXPECT_GT(G.CurrentRow(), LastInView);
  EXPECT_EQ(G.State().Anchor(), (TGridCoord{1, 1}));
  EXPECT_EQ(G.State().Selection(), (TGridRect{1, 1, 1, G.CurrentRow()}));
  QTest::mouseRelease(G.viewport(), Qt::LeftButton, {}, Below.toPoint());
  const int Top = G.State().TopLeft().Y;
  QTest::qWait(200);
  EXPECT_EQ(G.State().TopLeft().Y, Top);
}

class GridEditing : public ::testing::Test {
protected:
  void SetUp() override {
    G.resize(340, 150);
    G.SetOptions(G.Options().With(goEditing));
    G.OnSetEditText = [this](TkpDrawGrid*, int C, int R, const std::string& V) { Sets.push_back({C, R, V}); };
    G.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&G));
    G.setFocus();
  }
  struct TSet {
    int C, R;
    std::string V;
  };
  TkpStringAlignGrid G;
  std::vector<TSet> Sets;
};

TEST_F(GridEditing, F2TypeEnterStoresTheText) {
  QTest::keyClick(&G, Qt::Key_F2);
  ASSERT_NE(G.InplaceEditor(), nullptr);
  EXPECT_TRUE(G.InplaceEditor()->isVisible());
  EXPECT_TRUE(G.EditorMode());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(G.EditorMode());
  EXPECT_FALSE(G.InplaceEditor()->isVisible());
  EXPECT_EQ(G.GetCell(1, 1), "7");
  ASSERT_FALSE(Sets.empty());
  EXPECT_EQ(Sets.back().C, 1);
  EXPECT_EQ(Sets.back().R, 1);
  EXPECT_EQ(Sets.back().V, "7");
}

TEST_F(GridEditing, TypingACharacterOpensTheEditorWithIt) {
  QTest::keyClicks(&G, "ab");
  ASSERT_NE(G.InplaceEditor(), nullptr);
  EXPECT_EQ(G.InplaceEditor()->text().toStdString(), "ab");
  QTest::keyClick(&G, Qt::Key_Down);  // moving stores the text and leaves editor mode
  EXPECT_EQ(G.GetCell(1, 1), "ab");
  EXPECT_EQ(G.CurrentRow(), 2);
  EXPECT_FALSE(G.EditorMode());
}

TEST_F(GridEditing, TabWrapsFromLastCellToFirstNonFixed) {
  G.SetOptions(G.Options().With(goTabs));
  G.State().MoveCurrent(4, 4, true, true);
  QTest::keyClick(&G, Qt::Key_Tab);
  EXPECT_EQ(G.CurrentCol(), 1);
  EXPECT_EQ(G.CurrentRow(), 1);
  EXPECT_TRUE(G.hasFocus());
  // From inside the editor Tab goes to the grid too.
  QTest::keyClick(&G, Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(G.CurrentCol(), 2);
}

TEST_F(GridEditing, CodeWritingTheCurrentCellReloadsTheEditor) {
  QTest::keyClick(&G, Qt::Key_F2);
  ASSERT_NE(G.InplaceEditor(), nullptr);
  G.SetCell(1, 1, "novo");
  EXPECT_EQ(G.InplaceEditor()->text().toStdString(), "novo");
  G.SetCell(2, 1, "outro");  // another cell: the editor keeps its text
  EXPECT_EQ(G.InplaceEditor()->text().toStdString(), "novo");
}

TEST_F(GridEditing, CellChangeAndVetoThroughTheWidget) {
  std::vector<int> Seen;
  G.OnCellChange = [&](TkpCustomGrid* Sender, int OC, int OR, int NC, int NR) {
    EXPECT_EQ(Sender, &G);
    Seen = {OC, OR, NC, NR, Sender->CurrentCol()};
  };
  G.OnSelectCell = [](TkpDrawGrid*, int C, int, bool& Can) { Can = C != 3; };
  QTest::keyClick(&G, Qt::Key_Right);
  EXPECT_EQ(Seen, (std::vector<int>{1, 1, 2, 1, 1}));
  Seen.clear();
  QTest::keyClick(&G, Qt::Key_Right);  // column 3 refused
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(G.CurrentCol(), 2);
  const QRect R = G.CellBounds(2, 3);
  QTest::mouseClick(G.viewport(), Qt::LeftButton, {}, R.center());
  EXPECT_EQ(G.CurrentRow(), 3);
}

}  // namespace

namespace {

TEST_F(GridEditing, MouseSizesAndMovesRowsAndDoubleClicks) {
  G.SetOptions(G.Options().Without(goEditing).With(goColSizing).With(goRowMoving));
  for (int R = 0; R < 5; ++R) G.SetCell(1, R, "r" + std::to_string(R));
  // Column 1's border in the fixed row, dragged 20 pixels to the right.
  const QRect H = G.CellBounds(1, 0);
  QTest::mousePress(G.viewport(), Qt::LeftButton, {}, QPoint(H.right() + 1, H.center().y()));
  QMouseEvent Move(QEvent::MouseMove, QPointF(H.right() + 21, H.center().y()), G.viewport()->mapToGlobal(QPointF(H.right() + 21, H.center().y())),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(G.viewport(), &Move);
  QTest::mouseRelease(G.viewport(), Qt::LeftButton, {}, QPoint(H.right() + 21, H.center().y()));
  EXPECT_EQ(G.State().ColWidths(1), 84);  // by hand: 64 + 20
  // The fixed cell of row 1 dropped on row 3: the row moves with its text.
  QTest::mousePress(G.viewport(), Qt::LeftButton, {}, G.CellBounds(0, 1).center());
  QTest::mouseRelease(G.viewport(), Qt::LeftButton, {}, G.CellBounds(0, 3).center());
  EXPECT_EQ(G.GetCell(1, 1), "r2");
  EXPECT_EQ(G.GetCell(1, 3), "r1");
  int Doubles = 0;
  G.OnDblClick = [&](TkpDrawGrid* Sender) { Doubles += Sender == &G; };
  QTest::mouseDClick(G.viewport(), Qt::LeftButton, {}, G.CellBounds(2, 2).center());
  EXPECT_EQ(Doubles, 1);
}

}  // namespace
