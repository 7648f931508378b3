#pragma once
// The sheet of the sheet windows and of the data-set editor: a table view over a sheet model
// (qxSheetModel.h).
//
// A range selection dragged with the pointer held outside the cells goes one cell towards the
// pointer on each tick of the grids' drag scrolling (qxDragScroll.h), the pressed cell staying
// the anchor, as far as the last row and column; the view follows the moving cell. The item
// view's own drag scrolling is not used: its timer starts only when a move finds no new cell
// under the pointer, but held past the edge the pointer lies over a row (column) beyond the view,
// which the move makes current and scrolls to once, and then nothing goes on.
//
// With the first row and column frozen (the editor's headings and row numbers), those stand in the
// view's two header strips and its corner, painted as the sheet's cells and kept in line with the
// columns below and the rows beside them; only the rest scrolls. Their cells still take the
// current cell, the selection and the context menu (customContextMenuRequested, in viewport
// coordinates like the body's).
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableView>

#include "qxDragScroll.h"

// Draws the cells of a sheet model (qxSheetModel.h) as the item view does, but for the numbers: a
// number never ends in "..." with digits cut. One in the general format (SheetNumberRole) wider
// than its cell shows the shortest form of the same number that fits (FitFloatText: fewer digits,
// correctly rounded, or E-notation), "###" where none does; one written by a number format of its
// own (SheetFormattedNumberRole) shows whole or as "###". Measured in the cell's font.
class TqxSheetNumberDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // The text the cell Index shows when drawn with Option (its rectangle and the view's font).
  QString ShownText(const QStyleOptionViewItem& Option, const QModelIndex& Index) const;

private:
  // Option filled for Index, its text the one shown.
  QStyleOptionViewItem Shown(const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
};

class TqxSheetFrozenStrip;
class TqxSheetFrozenCorner;

class TqxSheetView : public QTableView {
  Q_OBJECT

public:
  explicit TqxSheetView(QWidget* Parent = nullptr);

  // Keeps row 0 and column 0 in view. Replaces the header strips, so it comes before any row
  // height or column width is set.
  void FreezeFirstRowAndColumn();
  bool Frozen() const { return FFrozen; }

  // A frozen cell is always in view along its frozen direction: the cells stay where they are that way.
  void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;

  // The text cell Index shows at its present size (TqxSheetNumberDelegate).
  QString ShownText(const QModelIndex& Index) const;

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void updateGeometries() override;

private:
  friend class TqxSheetFrozenStrip;
  friend class TqxSheetFrozenCorner;

  // One tick of a drag: the current cell one row and one column towards At (viewport pixels)
  // where At lies outside the cells in view.
  void DragStep(QPoint At);
  // Selects from the anchor to Cell and makes Cell current, in view.
  void DragTo(const QModelIndex& Cell);
  // The first row (column) the body shows: 1 with the first ones frozen.
  int FirstScrolled() const { return FFrozen ? 1 : 0; }
  // Frozen cells.
  void PaintFrozenCell(QPainter& Painter, const QRect& Rect, const QModelIndex& Cell) const;
  void PickFrozenCell(const QModelIndex& Cell);
  void FrozenContextMenu(const QPoint& GlobalPos);
  void RepaintFrozen();
  // The scroll bars start at the first scrolled column and row, and the cells' offsets follow
  // them past column 0 and row 0 whatever their sizes (at the end of a bar Qt aligns the last row
  // with the bottom, which would show row 0 again when the other rows fit).
  void KeepFrozenOutOfBody();

  bool FFrozen = false;
  bool FDragging = false;
  bool FInGeometries = false;
  QPersistentModelIndex FAnchor;   // where a range selection starts
  TqxSheetFrozenCorner* FCorner = nullptr;
  TqxDragScroll FDragScroll{*this, [this](QPoint At) { DragStep(At); }, [this] { FDragging = false; }};
};
