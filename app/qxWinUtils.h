#pragma once
// Chores shared by the windows: finding a window by the object it shows, clearing, enabling and
// showing groups of controls, list-box chores, the caret of a text editor, and trees whose items
// own a data object.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QRect>
#include <QString>
#include <QTreeWidgetItem>

class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPoint;
class QPlainTextEdit;
class QTextEdit;
class QTreeWidget;
class QWidget;

// ---- Windows tagged with an object ------------------------------------------------------------

// Windows (top-level windows, MDI subwindows or the widget an MDI subwindow shows) carry the
// address of the object they show as their tag; 0 means none.
void SetFormTag(QWidget* Form, std::intptr_t Tag);
std::intptr_t FormTag(const QWidget* Form);
// The first live window whose tag equals Tag; nullptr when none (and for Tag 0).
QWidget* FindFormByTag(std::intptr_t Tag);
// Closes Form (its close handler runs now) and destroys it at once, also when it refuses to close
// or would only be deleted later; an MDI child's subwindow goes with it.
void CloseAndDestroyForm(QWidget* Form);
// Form (a top-level window, or the widget an MDI subwindow shows) shown in front and active: a
// minimised subwindow restored, a hidden one shown, raised above the area's other windows.
void BringFormToFront(QWidget* Form);

// ---- Windows that fit ------------------------------------------------------------------------------

// Adds Child to Area as an MDI window (the subwindow is not deleted on close unless Child asks
// for it) and shows it at Wanted, bounded by the area's visible part, lying fully inside it; the
// subwindow follows Child (FollowMdiContent).
QMdiSubWindow* ShowMdiChild(QMdiArea& Area, QWidget* Child, const QSize& Wanted);
// Sub goes as the window it shows goes: hidden when that window closes or hides itself (not when
// Sub is minimised, which hides it too), freed once that window is freed or taken out, so that no
// empty frame stays behind an editor's "Ok" or "Fechar". Shown again with it (as Qt shows a
// subwindow whose widget is shown). Later calls on the same Sub do nothing.
void FollowMdiContent(QMdiSubWindow& Sub);
// Shrinks Sub to its area's visible part where it is larger (never below its minimum size) and
// moves it so that it lies fully inside, when it can; its other windows are left alone.
void FitInsideMdiArea(QMdiSubWindow& Sub);
// Sizes a top-level window to its size hint bounded by Area (never below its minimum size hint)
// and places its frame at Area's top left + Offset, moved back where it would pass Area's edges.
void PlaceInside(QWidget& Window, const QRect& Area, const QPoint& Offset);
// Where a dialog may lie: its parent window's frame when shown, else its screen's available area.
QRect DialogArea(const QWidget& Dialog);

// ---- Results made under a modal window ------------------------------------------------------------

// What a button of a modal window makes is seen at once. While a modal window is open, Window
// floats above it: a window of its own whose parent is the modal window (so the window system
// keeps it in front and the modality leaves it usable), placed by PlaceFloat on the modal
// window's FloatScene. When that modal window closes, Window floats above the one still open
// under it (placed anew); once none is, Dock(Window, Shown) takes it (Shown: the user had not
// closed it meanwhile). False, doing nothing, when no modal window is open or Window is a child
// window of an MDI area already (the caller docks Window itself). Least is the client size Window
// is never floated below (where the screen has room for it); Readable (Least when invalid) the size
// it reads at, below which a window floated after it never shrinks it: where no room is left for
// both, the later one covers some of it.
bool FloatAboveModal(QWidget* Window, std::function<void(QWidget* Window, bool Shown)> Dock, QSize Least,
                     QSize Readable = QSize());

// The windows floating above Modal (FloatAboveModal) that cover its controls where they stand, as
// after it grew under them, are placed anew where they cover less, in the order made (as they
// were first, but Modal stays where it is).
void PlaceFloatsAnew(const QWidget& Modal);

// The client size a floated window asks for (a chart or a page reads well at it) and the least
// it shrinks to where the screen has less room: a page scrolls, a chart's labels need about its
// whole size (below FloatChartLeast they would run together or be cut).
inline constexpr QSize FloatWanted{520, 480};
inline constexpr QSize FloatLeast{200, 150};
inline constexpr QSize FloatChartLeast{480, 400};

// Marks W (and what it holds) as a part of its window that a floated window may cover where no
// place of its least size is left otherwise: a manager's tree of nodes, which the user leaves for
// the docked dialog beside it while reading what that dialog made.
void SetFloatMayCover(QWidget& W);

// Where a window floated in front of a dialog may go; rectangles in screen coordinates.
struct TqxFloatScene {
  QRect Room;                  // the screen's available area
  QRect Dialog;                // the dialog's frame
  std::vector<QRect> Keep;     // what must stay in sight: the dialog's title bar, buttons, lists and entry fields
  std::vector<QRect> Buttons;  // its push buttons (in Keep too)
  std::vector<QRect> Spare;    // what it may cover where nothing else leaves room (SetFloatMayCover)
  std::vector<QRect> Floats;   // the frames of the windows floating in front of it already
  std::vector<QRect> FloatBars;   // their title bars, which a window cascaded over them leaves in sight
};

// The scene of a window about to float in front of Dialog (shown): its screen's available area,
// its frame, the title bar of its frame (the window's own buttons), the visible parts of its buttons (push, check, radio, tool), tab bars, lists, trees,
// tables, line and text edits, combo and spin boxes and sliders (those marked by SetFloatMayCover
// in Spare, the others in Keep), those of the pages of its tab widgets that are not in front too
// (laid out where they would show: the user may switch to them while a window floats), and the
// windows floating in front of it (visible windows whose parent it is) with their title bars.
TqxFloatScene FloatScene(const QWidget& Dialog);

// The frame of a window floated in front of the scene's dialog: Wanted is the frame size it
// would have, Least the smallest it may shrink to. It lies inside Room and covers nothing of
// Keep wherever that can be: beside the dialog where the room holds it whole (right, left,
// below, above), else where it can be largest, down to Least, over the part of the dialog
// furthest from its buttons. Only where no place of at least Least is left otherwise does it
// cover the least it can of Spare (over a manager's tree), then of the earlier floats (cascaded
// over them: their title bars left in sight), then of both; where every place of Least covers
// some of Keep, it takes the one that covers least of the buttons, then of Keep, then of Spare,
// then of the floats.
QRect PlaceFloat(const TqxFloatScene& Scene, QSize Wanted, QSize Least);
// Where PlaceFloat finds no place of Least that covers nothing, and no window floats in front of
// the dialog yet: the least move of the dialog, within Room, that opens a strip beside it where
// such a place of the wanted size, else of Least, lies. Where no move opens such a strip (a
// dialog too large for the screen's room beside it), the move to an edge or corner of Room after
// which a place of Least covers least (buttons first, then the rest of Keep, then Spare), where
// that is less than without it. Where windows float already and every place of Least covers some
// of Keep even over them: the least such strip move after which a place of Least covers nothing
// of Keep (cascaded over the floats, or over Spare), none of the floats, which stay, covering any
// of the moved Keep. (0, 0) when none is needed or none helps.
QPoint FloatDialogShift(const TqxFloatScene& Scene, QSize Wanted, QSize Least);

// The widest frame Window may take on its screen while a chart of FloatChartLeast (decorated as
// Window is) still floats beside it, clear of it.
int FloatBesideWidth(const QWidget& Window);

// ---- Groups of controls ---------------------------------------------------------------------------

// Line edits, combo boxes, list widgets and text editors are emptied; labels and group boxes get
// an empty caption; other controls are left alone.
void ClearControls(std::initializer_list<QWidget*> Controls);
// Enabled of each control; its background colour 0xRRGGBB too unless Color is -1.
void SetControlsEnabled(std::initializer_list<QWidget*> Controls, bool Enabled, long Color);
void SetControlsVisible(std::initializer_list<QWidget*> Controls, bool Visible);
// Line (the line holding the selection's start) and column of the caret, both from 0.
void GetMemoCaretPos(const QPlainTextEdit& Memo, int& Line, int& Col);
void GetMemoCaretPos(const QTextEdit& Memo, int& Line, int& Col);

// ---- List boxes --------------------------------------------------------------------------------------

// Appends to Dest the selected items of Source (every selected one, in list order, when Source
// allows several; else the current item), skipping texts Dest already holds (case ignored)
// unless AllowDuplicates.
void CopySelectedItems(const QListWidget& Source, QListWidget& Dest, bool AllowDuplicates);
// For the Delete key (Qt::Key_Delete) deletes the current item, when there is one.
void ListBoxDeleteKey(QListWidget& List, int Key);
// Deletes every selected item, last first.
void DeleteSelectedItems(QListWidget& List);

// ---- Trees whose items own a data object ------------------------------------------------------

// Base of the objects a tree item owns.
class TqxTreeItemData {
public:
  virtual ~TqxTreeItemData() = default;
};

// A tree item that owns its data object (freed with the item).
class TqxTreeItem : public QTreeWidgetItem {
public:
  static constexpr int ItemType = QTreeWidgetItem::UserType + 1;
  explicit TqxTreeItem(std::unique_ptr<TqxTreeItemData> AData = nullptr)
      : QTreeWidgetItem(ItemType), Data(std::move(AData)) {}
  std::unique_ptr<TqxTreeItemData> Data;
};

// The data object of Item; nullptr for an item that has none.
TqxTreeItemData* ItemData(const QTreeWidgetItem* Item);
// From Node on, in display order (each item, its children, then the items after it), the first
// item whose text equals Text exactly; nullptr when none.
QTreeWidgetItem* FindNodeByText(QTreeWidgetItem* Node, const QString& Text);
// The item's picture: index Index of the tree pictures (stored in ImageIndexRole).
void SetNodeImage(QTreeWidgetItem* Node, int Index);
int NodeImage(const QTreeWidgetItem* Node);   // -1 when none was set
inline constexpr int ImageIndexRole = Qt::UserRole + 1;
// Frees the data object of every item in display order, then removes every item.
void FreeTreeNodes(QTreeWidget& Tree);
// Frees the data objects of Node's direct children, then deletes the children.
void FreeNodeChildren(QTreeWidgetItem* Node);

// Forms are laid out by Qt at the screen's resolution: nothing to undo.
void ScaleFormTo96Dpi(QWidget* Form);
