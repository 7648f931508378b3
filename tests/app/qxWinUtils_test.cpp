#include "qxWinUtils.h"

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Rectangles in the failure messages.
void PrintTo(const QRect& R, std::ostream* Out) {
  *Out << "(" << R.x() << ", " << R.y() << ", " << R.width() << " x " << R.height() << ")";
}

namespace {

class TCounted : public TqxTreeItemData {
public:
  explicit TCounted(int* Freed) : FFreed(Freed) {}
  ~TCounted() override { ++*FFreed; }

private:
  int* FFreed;
};

TEST(WinUtils, FindNodeByTextSearchesOnwardsAndMatchesCase) {
  QTreeWidget Tree;
  auto* A = new QTreeWidgetItem(QStringList{"Dados"});
  auto* B = new QTreeWidgetItem(QStringList{"Outros"});
  Tree.addTopLevelItems({A, B});
  auto* A1 = new QTreeWidgetItem(QStringList{"x"});
  A->addChild(A1);
  auto* B1 = new QTreeWidgetItem(QStringList{"Dados"});
  B->addChild(B1);
  EXPECT_EQ(FindNodeByText(A, "Dados"), A);
  EXPECT_EQ(FindNodeByText(A, "dados"), nullptr);
  EXPECT_EQ(FindNodeByText(A1, "Dados"), B1);   // from A1 on, A lies behind
  EXPECT_EQ(FindNodeByText(A, "x"), A1);
  EXPECT_EQ(FindNodeByText(B, "x"), nullptr);
}

TEST(WinUtils, FreeingTreeNodesFreesTheirData) {
  QTreeWidget Tree;
  int Freed = 0;
  auto* Root = new TqxTreeItem(std::make_unique<TCounted>(&Freed));
  Tree.addTopLevelItem(Root);
  for (int i = 0; i < 3; ++i) Root->addChild(new TqxTreeItem(std::make_unique<TCounted>(&Freed)));
  Root->addChild(new QTreeWidgetItem(QStringList{"pasta"}));
  SetNodeImage(Root, 7);
  EXPECT_EQ(NodeImage(Root), 7);
  EXPECT_EQ(NodeImage(Root->child(3)), -1);
  FreeNodeChildren(Root);
  EXPECT_EQ(Freed, 3);
  EXPECT_EQ(Root->childCount(), 0);
  FreeTreeNodes(Tree);
  EXPECT_EQ(Freed, 4);
  EXPECT_EQ(Tree.topLevelItemCount(), 0);
}

TEST(WinUtils, ListBoxChores) {
  QListWidget Source, Dest;
  Source.addItems({"a", "B", "c"});
  Source.setSelectionMode(QAbstractItemView::ExtendedSelection);
  Source.item(0)->setSelected(true);
  Source.item(1)->setSelected(true);
  Dest.addItem("b");
  CopySelectedItems(Source, Dest, false);
  EXPECT_EQ(Dest.count(), 2);   // "B" is already there as "b"
  EXPECT_EQ(Dest.item(1)->text(), "a");
  CopySelectedItems(Source, Dest, true);
  EXPECT_EQ(Dest.count(), 4);

  QListWidget Single;
  Single.addItems({"x", "y"});
  Single.setSelectionMode(QAbstractItemView::SingleSelection);
  Single.setCurrentRow(1);
  QListWidget To;
  CopySelectedItems(Single, To, false);
  ASSERT_EQ(To.count(), 1);
  EXPECT_EQ(To.item(0)->text(), "y");

  ListBoxDeleteKey(Single, Qt::Key_Period);   // code 46 in Qt is the full stop, not Delete
  EXPECT_EQ(Single.count(), 2);
  ListBoxDeleteKey(Single, Qt::Key_Delete);
  ASSERT_EQ(Single.count(), 1);
  EXPECT_EQ(Single.item(0)->text(), "x");

  Dest.setSelectionMode(QAbstractItemView::ExtendedSelection);
  Dest.item(0)->setSelected(true);
  Dest.item(2)->setSelected(true);
  DeleteSelectedItems(Dest);
  ASSERT_EQ(Dest.count(), 2);
  EXPECT_EQ(Dest.item(0)->text(), "a");
}

TEST(WinUtils, CaretAndControls) {
  QPlainTextEdit Memo;
  Memo.setPlainText("ab\ncdef");
  QTextCursor C = Memo.textCursor();
  C.setPosition(5);   // by hand: "ab\n" is 3 characters, so line 1 column 2
  C.setPosition(7, QTextCursor::KeepAnchor);
  Memo.setTextCursor(C);
  int Line = -1, Col = -1;
  GetMemoCaretPos(Memo, Line, Col);
  EXPECT_EQ(Line, 1);
  EXPECT_EQ(Col, 2);

  QLineEdit Edit("texto");
  QLabel Label("rótulo");
  QListWidget List;
  List.addItem("item");
  ClearControls({&Edit, &Label, &List, &Memo});
  EXPECT_TRUE(Edit.text().isEmpty());
  EXPECT_TRUE(Label.text().isEmpty());
  EXPECT_EQ(List.count(), 0);
  EXPECT_TRUE(Memo.toPlainText().isEmpty());
  SetControlsEnabled({&Edit, &Label}, false, 0xFF0000);
  EXPECT_FALSE(Edit.isEnabled());
  EXPECT_EQ(Edit.palette().color(QPalette::Base), QColor(255, 0, 0));
  SetControlsVisible({&Edit}, true);
  EXPECT_FALSE(Edit.isHidden());
}

// ---- Windows floated in front of a dialog ----------------------------------------------------------

const QRect FloatRoom(0, 0, 1280, 720);   // the screen the windows are designed for

bool FloatCoversAny(const QRect& R, const std::vector<QRect>& Rects) {
  return std::any_of(Rects.begin(), Rects.end(), [&R](const QRect& K) { return R.intersects(K); });
}

// Beside the dialog where the room holds the whole window: right, else left, else below, else
// above, next to the dialog (8 pixels off) and aligned with its top or left edge. By hand from
// the rectangles.
TEST(WinUtils, FloatBesideTheDialogWhereThereIsRoom) {
  struct TCase {
    QRect Dialog;
    QRect Expected;
  };
  const TCase Cases[] = {
      {QRect(100, 100, 400, 300), QRect(508, 100, 520, 480)},   // right: 1280 - 500 leaves 780
      {QRect(700, 100, 400, 300), QRect(172, 100, 520, 480)},   // left: 700 - 8 - 520 = 172
      {QRect(40, 0, 1200, 200), QRect(40, 208, 520, 480)},      // below: 720 - 208 leaves 512
      {QRect(40, 500, 1200, 220), QRect(40, 12, 520, 480)},     // above: 500 - 8 - 480 = 12
      {QRect(900, 600, 300, 100), QRect(372, 240, 520, 480)},   // left, raised to stay on screen
  };
  for (const TCase& C : Cases) {
    TqxFloatScene S;
    S.Room = FloatRoom;
    S.Dialog = C.Dialog;
    // Controls all over the dialog: beside it they do not matter.
    for (int y = C.Dialog.top() + 10; y + 30 <= C.Dialog.bottom(); y += 30)
      S.Keep.emplace_back(C.Dialog.left() + 10, y, C.Dialog.width() - 20, 20);
    EXPECT_EQ(PlaceFloat(S, FloatWanted, FloatLeast), C.Expected) << C.Dialog.x() << "," << C.Dialog.y();
  }
}

// No room beside the dialog: the window goes over it where it covers no control, as far from the
// buttons as it can and covering as little of the dialog as it can; whole while that fits, else
// as large as the free room allows. By hand: the list (padded by 4) leaves x >= 604, the room
// x <= 760 for 520 pixels; the buttons y + 480 <= 596; the entry field, where given, y >= 128.
TEST(WinUtils, FloatOverTheDialogKeepsItsControlsInSight) {
  struct TCase {
    bool Entry;
    QRect Expected;
  };
  const TCase Cases[] = {
      {false, QRect(760, 0, 520, 480)},    // whole, at the top, furthest from the buttons
      {true, QRect(760, 128, 520, 468)},   // between the entry and the buttons: 596 - 128 high
  };
  for (const TCase& C : Cases) {
    TqxFloatScene S;
    S.Room = FloatRoom;
    S.Dialog = QRect(230, 80, 820, 560);
    S.Buttons = {QRect(900, 600, 140, 28)};
    S.Keep = {QRect(240, 100, 360, 500), S.Buttons[0]};   // a list on the left; the buttons
    if (C.Entry) S.Keep.emplace_back(620, 100, 200, 24);
    const QRect R = PlaceFloat(S, FloatWanted, FloatLeast);
    EXPECT_EQ(R, C.Expected) << C.Entry;
    EXPECT_FALSE(FloatCoversAny(R, S.Keep));
  }
}

// A second window floated in front of the same dialog does not stack on the first: a dialog full
// of controls in the middle of the screen leaves a strip 316 pixels wide on either side (the
// controls padded by 4); the first window takes the right one, the second the left one.
TEST(WinUtils, FloatsInFrontOfOneDialogDoNotStack) {
  TqxFloatScene S;
  S.Room = FloatRoom;
  S.Dialog = QRect(320, 134, 640, 452);
  S.Keep = {S.Dialog};
  const QRect First = PlaceFloat(S, FloatWanted, FloatLeast);
  EXPECT_EQ(First, QRect(964, 134, 316, 480));
  S.Floats = {First};
  EXPECT_EQ(PlaceFloat(S, FloatWanted, FloatLeast), QRect(0, 134, 316, 480));
  // No strip left: the third covers the earlier ones rather than the dialog.
  S.Floats.push_back(QRect(0, 134, 316, 480));
  const QRect Third = PlaceFloat(S, FloatWanted, FloatLeast);
  EXPECT_FALSE(FloatCoversAny(Third, {QRect(316, 130, 648, 460)}));
  EXPECT_TRUE(FloatRoom.contains(Third));
}

// Where every place of the least size covers some control, the window takes the least size where
// it covers least: two controls (padded by 4) leave a column 252 pixels wide, the window needs 300.
TEST(WinUtils, FloatCoversLeastWhereNothingIsFree) {
  TqxFloatScene S;
  S.Room = FloatRoom;
  S.Dialog = FloatRoom;
  S.Keep = {QRect(0, 0, 640, 720), QRect(900, 0, 380, 720)};
  const QRect R = PlaceFloat(S, FloatWanted, QSize(300, 180));
  EXPECT_EQ(R.size(), QSize(300, 180));
  EXPECT_TRUE(FloatRoom.contains(R));
  EXPECT_GE(R.left(), 644 - 48);   // covers no more than the 48 pixels the column lacks
  EXPECT_LE(R.right(), 895 + 48);
}

// Against a search of every fourth position: wherever some place of the whole size covers no
// control, the window takes such a place. Scenes of up to twelve controls at random (fixed seed).
TEST(WinUtils, FloatFindsEveryFreePlace) {
  std::mt19937 Rng(20240611);
  std::uniform_int_distribution<int> X(0, 1200), Y(0, 680), W(10, 400), H(10, 300), N(1, 12);
  int Free = 0;
  for (int Scene = 0; Scene < 60; ++Scene) {
    TqxFloatScene S;
    S.Room = FloatRoom;
    S.Dialog = QRect(200, 100, 880, 520);
    for (int k = N(Rng); k > 0; --k) S.Keep.emplace_back(X(Rng), Y(Rng), W(Rng), H(Rng));
    std::vector<QRect> Padded;
    for (const QRect& K : S.Keep) Padded.push_back(K.adjusted(-4, -4, 4, 4));
    bool Exists = false;
    for (int y = 0; y + 480 <= 720 && !Exists; y += 4)
      for (int x = 0; x + 520 <= 1280 && !Exists; x += 4) Exists = !FloatCoversAny(QRect(x, y, 520, 480), Padded);
    const QRect R = PlaceFloat(S, FloatWanted, FloatLeast);
    EXPECT_TRUE(FloatRoom.contains(R)) << Scene;
    if (!Exists) continue;
    ++Free;
    EXPECT_EQ(R.size(), FloatWanted) << Scene;
    EXPECT_FALSE(FloatCoversAny(R, Padded)) << Scene;
  }
  EXPECT_GT(Free, 10);   // the scenes do test something
}

// A manager's tree may be covered where no place of the least size is left otherwise, as little of
// it as can be; its controls never: the distribution tree on the design screen (its docked
// dialog's controls from x = 612, padded by 4, leave x < 608 for a window over the tree).
TEST(WinUtils, FloatOverTheTreeWhereNothingElseLeavesRoom) {
  TqxFloatScene S;
  S.Room = FloatRoom;
  S.Dialog = QRect(288, 43, 704, 634);
  S.Buttons = {QRect(729, 630, 252, 22)};
  S.Keep = {QRect(612, 112, 348, 356), S.Buttons[0]};
  S.Spare = {QRect(290, 45, 288, 616)};
  const QRect R = PlaceFloat(S, FloatWanted, FloatChartLeast);
  EXPECT_EQ(R.size(), FloatWanted);
  EXPECT_LE(R.right(), 607);
  EXPECT_EQ(R.left(), 0);   // leaving as much of the tree in sight as it can
  EXPECT_FALSE(FloatCoversAny(R, S.Keep));
  // The tree kept clear like the controls: no place of the least size covers none of them, and
  // the window covers none of the buttons.
  TqxFloatScene Strict = S;
  Strict.Keep.push_back(S.Spare[0]);
  Strict.Spare.clear();
  const QRect C = PlaceFloat(Strict, FloatWanted, FloatChartLeast);
  EXPECT_EQ(C.size(), FloatChartLeast);
  EXPECT_TRUE(FloatCoversAny(C, Strict.Keep));
  EXPECT_FALSE(FloatCoversAny(C, {S.Buttons[0].adjusted(-4, -4, 4, 4)}));
}

// No room beside the dialog for the first window it floats: the dialog moves aside as little as
// opens a strip of the wanted size (by hand: 1280 - 960 - 528 = -208, to the left first), or of
// the least size; not when a place is free already. Where no move opens one, it moves to the
// corner that leaves the window covering least of it, buttons first. A window floating already
// stays where it is: the dialog moves only where no place clear of its controls is left even over
// that window, and only to where that window covers none of it (by hand: a window on the right
// lets it move 208 to the left, one on the left 208 to the right, the strip beside it then 524
// pixels wide, the later window cascaded over the earlier).
TEST(WinUtils, DialogMovesAsideForItsFirstFloat) {
  TqxFloatScene S;
  S.Room = FloatRoom;
  S.Dialog = QRect(320, 134, 640, 452);
  S.Keep = {S.Dialog};
  EXPECT_EQ(FloatDialogShift(S, FloatWanted, FloatChartLeast), QPoint(-208, 0));
  TqxFloatScene Moved = S;
  Moved.Dialog.translate(-208, 0);
  Moved.Keep = {Moved.Dialog};
  EXPECT_EQ(PlaceFloat(Moved, FloatWanted, FloatChartLeast), QRect(760, 134, 520, 480));
  // 760 pixels wide: 520 are left, room for the least size only (1280 - 1020 - 488 = -228, or
  // 1280 - 1020 - 408 = -148 for a least width of 400).
  TqxFloatScene Wide = S;
  Wide.Dialog = QRect(260, 134, 760, 452);
  Wide.Keep = {Wide.Dialog};
  EXPECT_EQ(FloatDialogShift(Wide, FloatWanted, FloatChartLeast), QPoint(-228, 0));
  EXPECT_EQ(FloatDialogShift(Wide, FloatWanted, QSize(400, 400)), QPoint(-148, 0));
  EXPECT_EQ(FloatDialogShift(S, FloatWanted, FloatLeast), QPoint(0, 0));   // 316 pixels beside suffice
  TqxFloatScene Floated = S;
  Floated.Floats = {QRect(964, 134, 316, 480)};
  EXPECT_EQ(FloatDialogShift(Floated, FloatWanted, FloatChartLeast), QPoint(-208, 0));
  Floated.Floats = {QRect(0, 134, 316, 480)};
  EXPECT_EQ(FloatDialogShift(Floated, FloatWanted, FloatChartLeast), QPoint(208, 0));
  // Both strips taken by windows 316 wide: a window of 300 cascades over one of them, no move.
  Floated.Floats = {QRect(0, 134, 316, 480), QRect(964, 134, 316, 480)};
  EXPECT_EQ(FloatDialogShift(Floated, FloatWanted, QSize(300, 400)), QPoint(0, 0));
  // Windows on both sides: every move would put one of them over the dialog.
  EXPECT_EQ(FloatDialogShift(Floated, FloatWanted, FloatChartLeast), QPoint(0, 0));
  // 1151 x 564 at (64, 78) leaves 129 x 156 pixels beside it: at any corner the window covers
  // 355 x 248 of it (by hand, the controls padded by 4: 480 - 129 + 4, 400 - 156 + 4), at every
  // edge more (355 x 400 or 480 x 248); the shortest move of the corners, to the top left.
  TqxFloatScene Huge = S;
  Huge.Dialog = QRect(64, 78, 1151, 564);
  Huge.Keep = {Huge.Dialog};
  const QPoint ToCorner = FloatDialogShift(Huge, FloatWanted, FloatChartLeast);
  EXPECT_EQ(ToCorner, QPoint(-64, -78));
  Huge.Dialog.translate(ToCorner);
  Huge.Keep = {Huge.Dialog};
  const QRect Over = PlaceFloat(Huge, FloatWanted, FloatChartLeast);
  EXPECT_EQ(Over, QRect(800, 320, 480, 400));
  EXPECT_EQ(Over & Huge.Dialog.adjusted(-4, -4, 4, 4), QRect(800, 320, 355, 248));
  // Buttons at its bottom right: not the corner whose window would cover them (the bottom left,
  // the window above them at the top right).
  TqxFloatScene Buttons = S;
  Buttons.Dialog = QRect(64, 78, 1151, 564);
  Buttons.Buttons = {QRect(1000, 600, 200, 30)};
  Buttons.Keep = {Buttons.Dialog, Buttons.Buttons[0]};
  EXPECT_EQ(FloatDialogShift(Buttons, FloatWanted, FloatChartLeast), QPoint(-64, 78));
  // Nothing it covers less by moving: it stays.
  TqxFloatScene Whole = S;
  Whole.Dialog = FloatRoom;
  Whole.Keep = {Whole.Dialog};
  EXPECT_EQ(FloatDialogShift(Whole, FloatWanted, FloatChartLeast), QPoint(0, 0));
}

// The whole path: a modal dialog 300 pixels wide whose buttons fill it, in the middle of the
// screen, moves aside so that a chart it makes floats beside it at the size its labels read at,
// covering none of it.
TEST(WinUtils, ModalDialogMakesRoomForAChart) {
  QScreen* Screen = QApplication::primaryScreen();
  ASSERT_NE(Screen, nullptr);
  const QRect Room = Screen->availableGeometry();
  // Room for the chart beside the dialog once it moves, none while it stands in the middle.
  const int Beside = FloatChartLeast.width() + 16;
  if (Room.width() < 300 + Beside || Room.width() >= 300 + 2 * Beside) GTEST_SKIP() << "a screen of another width";
  QDialog D;
  D.setWindowModality(Qt::ApplicationModal);
  auto* Fill = new QPushButton("Aplicar", &D);
  Fill->setGeometry(0, 0, 300, 300);
  D.resize(300, 300);
  D.show();
  D.move(Room.center() - QPoint(150, 150));
  const QRect Before = D.frameGeometry();
  auto* Chart = new QWidget;
  ASSERT_TRUE(FloatAboveModal(Chart, [](QWidget* W, bool) { delete W; }, FloatChartLeast));
  EXPECT_GE(Chart->width(), FloatChartLeast.width());
  EXPECT_GE(Chart->height(), FloatChartLeast.height());
  EXPECT_FALSE(Chart->frameGeometry().intersects(D.frameGeometry()));
  EXPECT_TRUE(Room.contains(D.frameGeometry()));
  EXPECT_NE(D.frameGeometry().topLeft(), Before.topLeft());
  D.close();
}

// A page floated first keeps the size it reads at when a chart floats after it: a dialog whose
// button fills it leaves a strip 640 pixels wide on the screen's right, the page takes the top of
// it at the wanted size, and the chart, with no room left below the page, is cascaded over the
// page rather than the page squeezed to its least size to make room below it.
TEST(WinUtils, ALaterFloatLeavesAPageItsReadingSize) {
  QScreen* Screen = QApplication::primaryScreen();
  ASSERT_NE(Screen, nullptr);
  const QRect Room = Screen->availableGeometry();
  if (Room.width() < 800 || Room.height() < 560 || Room.height() >= 480 + 8 + 404)
    GTEST_SKIP() << "a screen of another size";
  QDialog D;
  D.setWindowModality(Qt::ApplicationModal);
  auto* Fill = new QPushButton("Aplicar", &D);
  D.show();
  const QRect Frame = D.frameGeometry(), Client = D.geometry();
  const QSize Decoration = Frame.size() - Client.size();
  D.setGeometry(Room.left() + Client.left() - Frame.left(), Room.top() + Client.top() - Frame.top(),
                Room.width() - 640 - Decoration.width(), Room.height() - Decoration.height());
  Fill->setGeometry(D.rect());
  auto* Page = new QWidget;
  ASSERT_TRUE(FloatAboveModal(Page, [](QWidget* W, bool) { delete W; }, FloatLeast, FloatWanted));
  const QSize Read = Page->size();
  ASSERT_EQ(Read, FloatWanted);
  auto* Chart = new QWidget;
  ASSERT_TRUE(FloatAboveModal(Chart, [](QWidget* W, bool) { delete W; }, FloatChartLeast));
  EXPECT_EQ(Page->size(), Read);
  EXPECT_GE(Chart->width(), FloatChartLeast.width());
  EXPECT_GE(Chart->height(), FloatChartLeast.height());
  EXPECT_FALSE(Chart->frameGeometry().intersects(D.frameGeometry()));
  EXPECT_TRUE(Room.contains(Chart->frameGeometry()));
  D.close();
}

// The scene of a dialog: the visible part of what the user works with, not labels, hidden
// controls or what a scroll area hides, and its title bar; the windows floating in front of it.
TEST(WinUtils, FloatSceneOfADialog) {
  QDialog D;
  D.setGeometry(100, 100, 400, 300);
  auto* Button = new QPushButton("OK", &D);
  Button->setGeometry(300, 260, 80, 28);
  auto* List = new QListWidget(&D);
  List->setGeometry(10, 10, 150, 200);
  auto* Label = new QLabel("Rótulo", &D);
  Label->setGeometry(170, 10, 100, 20);
  auto* Hidden = new QLineEdit(&D);
  Hidden->setGeometry(170, 40, 100, 20);
  Hidden->hide();
  auto* Pane = new QWidget(&D);   // a pane showing only the top 30 pixels of its 60-pixel entry
  Pane->setGeometry(170, 70, 200, 30);
  auto* Clipped = new QLineEdit(Pane);
  Clipped->setGeometry(0, 10, 100, 60);
  auto* Float = new QWidget(&D, Qt::Window);
  Float->setGeometry(600, 100, 200, 150);
  D.show();
  Float->show();
  const TqxFloatScene S = FloatScene(D);
  EXPECT_EQ(S.Dialog, D.frameGeometry());
  const QPoint O = D.geometry().topLeft();
  std::vector<QRect> Keep = S.Keep;
  const auto ByPlace = [](const QRect& A, const QRect& B) { return std::make_pair(A.x(), A.y()) < std::make_pair(B.x(), B.y()); };
  std::sort(Keep.begin(), Keep.end(), ByPlace);
  std::vector<QRect> Expected{QRect(10, 10, 150, 200).translated(O), QRect(170, 80, 100, 20).translated(O),
                              QRect(300, 260, 80, 28).translated(O)};
  // The frame's title bar (the window's own close button), where the platform draws one.
  const QRect Frame = D.frameGeometry();
  if (O.y() > Frame.top()) Expected.emplace_back(Frame.topLeft(), QSize(Frame.width(), O.y() - Frame.top()));
  std::sort(Expected.begin(), Expected.end(), ByPlace);
  EXPECT_EQ(Keep, Expected);
  EXPECT_GT(O.y(), Frame.top()) << "a platform that draws no frame: the title bar goes untested";
  EXPECT_EQ(S.Buttons, std::vector<QRect>{QRect(300, 260, 80, 28).translated(O)});
  EXPECT_EQ(S.Floats, std::vector<QRect>{Float->frameGeometry()});
  // Its title bar, which a window cascaded over it leaves in sight.
  const QRect FloatFrame = Float->frameGeometry();
  std::vector<QRect> Bars;
  if (Float->geometry().top() > FloatFrame.top())
    Bars.emplace_back(FloatFrame.topLeft(), QSize(FloatFrame.width(), Float->geometry().top() - FloatFrame.top()));
  EXPECT_EQ(S.FloatBars, Bars);
}

// Cascaded over an earlier window, a window leaves its title bar in sight: both strips beside a
// dialog at the top of the screen taken by windows as tall as the screen, the third one covers one
// of them below its title bar (padded by 4; level with the dialog's top it would cover it).
TEST(WinUtils, CascadedFloatLeavesTheTitleBarInSight) {
  TqxFloatScene S;
  S.Room = FloatRoom;
  S.Dialog = QRect(320, 0, 640, 452);
  S.Keep = {S.Dialog};
  S.Floats = {QRect(0, 0, 316, 720), QRect(964, 0, 316, 720)};
  S.FloatBars = {QRect(0, 0, 316, 24), QRect(964, 0, 316, 24)};
  const QRect R = PlaceFloat(S, FloatWanted, QSize(300, 400));
  EXPECT_EQ(R.size(), QSize(316, 480));
  EXPECT_EQ(R.top(), 28);
  EXPECT_FALSE(FloatCoversAny(R, {S.Dialog.adjusted(-4, -4, 4, 4)}));
  EXPECT_TRUE(FloatRoom.contains(R));
}

}  // namespace
