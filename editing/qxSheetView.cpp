/*
 * Shows a sheet as a table view, fits numbers to their cells, keeps a range selection going while
 * the pointer is held outside, and can freeze row 0 and column 0. The strips and the corner only
 * turn a position into a model index and hand painting, presses and menus back to the view, which
 * draws their cells with the body's delegate. A drag starts at the press, which fixes FAnchor;
 * moves and timer ticks both end in DragTo. Once frozen, layout and scrolling pass through
 * KeepFrozenOutOfBody after Qt's own work, because Qt's work knows nothing of the frozen cells.
 */
#include "qxSheetView.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "qxGridState.h"
#include "qxNumText.h"
#include "qxSheetModel.h"

// A header strip that shows row 0 (horizontal) or column 0 (vertical) of the sheet: each section
// is painted as the cell of its column (row), and a press picks that cell instead of sizing or
// selecting sections.
class TqxSheetFrozenStrip : public QHeaderView {
public:
  TqxSheetFrozenStrip(Qt::Orientation Orientation, TqxSheetView& View) : QHeaderView(Orientation, &View), FView(View) {
    setSectionsClickable(false);
    setHighlightSections(false);
  }

protected:
  // The base painter is not called, so the header's own captions and look never appear.
  void paintSection(QPainter* Painter, const QRect& Rect, int Logical) const override {
    FView.PaintFrozenCell(*Painter, Rect, Cell(Logical));
  }
  // Off the sections logicalIndexAt gives -1, which Cell turns into an invalid index and
  // PickFrozenCell ignores.
  void mousePressEvent(QMouseEvent* Event) override {
    FView.PickFrozenCell(Cell(logicalIndexAt(Event->position().toPoint())));
    Event->accept();
  }
  void mouseMoveEvent(QMouseEvent* Event) override { Event->accept(); }
  void mouseReleaseEvent(QMouseEvent* Event) override { Event->accept(); }
  // Kept from the base, where a double click on a section's edge would have the table resize that
  // section to its contents.
  void mouseDoubleClickEvent(QMouseEvent* Event) override { Event->accept(); }
  void contextMenuEvent(QContextMenuEvent* Event) override {
    FView.FrozenContextMenu(Event->globalPos());
    Event->accept();
  }
  void dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight, const QList<int>& Roles) override {
    QHeaderView::dataChanged(TopLeft, BottomRight, Roles);
    FView.RepaintFrozen();
  }
  // A move can leave one strip and enter the other, as from cell (0, 3) to (4, 0), so both strips
  // and the corner are repainted.
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override {
    QHeaderView::currentChanged(Current, Previous);
    FView.RepaintFrozen();
  }
  void selectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected) override {
    QHeaderView::selectionChanged(Selected, Deselected);
    FView.RepaintFrozen();
  }

private:
  // Section 3 is cell (0, 3) in the horizontal strip and (3, 0) in the vertical one.
  QModelIndex Cell(int Logical) const {
    if (!model() || Logical < 0) return {};
    return orientation() == Qt::Horizontal ? model()->index(0, Logical, FView.rootIndex())
                                           : model()->index(Logical, 0, FView.rootIndex());
  }

  TqxSheetView& FView;
};

// The corner over the two strips: cell (0, 0).
class TqxSheetFrozenCorner : public QWidget {
public:
  explicit TqxSheetFrozenCorner(TqxSheetView& View) : QWidget(&View), FView(View) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    FView.PaintFrozenCell(P, rect(), Cell());
  }
  void mousePressEvent(QMouseEvent* Event) override {
    FView.PickFrozenCell(Cell());
    Event->accept();
  }
  void contextMenuEvent(QContextMenuEvent* Event) override {
    FView.FrozenContextMenu(Event->globalPos());
    Event->accept();
  }

private:
  // Without a model the index is invalid: painting then leaves the background and grid lines, and
  // a press does nothing.
  QModelIndex Cell() const { return FView.model() ? FView.model()->index(0, 0, FView.rootIndex()) : QModelIndex(); }

  TqxSheetView& FView;
};

// ---- Numbers in cells -------------------------------------------------------------------------------

QStyleOptionViewItem TqxSheetNumberDelegate::Shown(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  QStyleOptionViewItem Opt = Option;
  // Must precede the measuring below: it fills in the cell's text and font.
  initStyleOption(&Opt, Index);
  const QVariant Number = Index.data(SheetNumberRole);
  const bool Formatted = Index.data(SheetFormattedNumberRole).toBool();
  // Cells that hold no number keep the elision and wrapping the view asked for.
  if (!Number.isValid() && !Formatted) return Opt;
  // The room the style gives the text: its rectangle in the cell less its margins.
  const QWidget* W = Opt.widget;
  QStyle* Style = W ? W->style() : QApplication::style();
  // Qt's common style insets item text by this margin on both sides. With a margin of 3, a text
  // rectangle 60 wide leaves 54; measured against 60, a text of 58 would pass and then be cut.
  const int Margin = Style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, W) + 1;
  const int Room = Style->subElementRect(QStyle::SE_ItemViewItemText, &Opt, W).width() - 2 * Margin;
  const QFontMetrics Metrics(Opt.font);
  const auto Fits = [&](const QString& T) { return Metrics.horizontalAdvance(T) <= Room; };
  if (!Fits(Opt.text)) {
    if (Number.isValid())
      Opt.text = QString::fromStdString(
          FitFloatText(Number.toDouble(), [&](std::string_view T) { return Fits(QString::fromUtf8(T.data(), qsizetype(T.size()))); }));
    else
      Opt.text = QStringLiteral("###");
  }
  // A number that fits is drawn whole: on one line, never elided.
  Opt.textElideMode = Qt::ElideNone;
  Opt.features &= ~QStyleOptionViewItem::WrapText;
  return Opt;
}

QString TqxSheetNumberDelegate::ShownText(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  return Shown(Option, Index).text;
}

// QStyledItemDelegate::paint is not used, since it would fill the option from the model again and
// bring back the unshortened text.
void TqxSheetNumberDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const QStyleOptionViewItem Opt = Shown(Option, Index);
  const QWidget* W = Opt.widget;
  (W ? W->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, W);
}

// ---- The view ---------------------------------------------------------------------------------------

TqxSheetView::TqxSheetView(QWidget* Parent) : QTableView(Parent) { setItemDelegate(new TqxSheetNumberDelegate(this)); }

QString TqxSheetView::ShownText(const QModelIndex& Index) const {
  QStyleOptionViewItem Opt;
  initViewItemOption(&Opt);
  Opt.rect = visualRect(Index);
  // A cell with some other delegate falls through to its plain display text.
  if (const auto* D = dynamic_cast<const TqxSheetNumberDelegate*>(itemDelegateForIndex(Index))) return D->ShownText(Opt, Index);
  return Index.data().toString();
}

void TqxSheetView::FreezeFirstRowAndColumn() {
  if (FFrozen) return;
  // The corner cell is a cell, not the select-all button.
  setCornerButtonEnabled(false);
  // The corner must exist before FFrozen is set: replacing a header can lead to updateGeometries,
  // which uses FCorner unchecked once the view is frozen.
  FCorner = new TqxSheetFrozenCorner(*this);
  FFrozen = true;
  setHorizontalHeader(new TqxSheetFrozenStrip(Qt::Horizontal, *this));
  setVerticalHeader(new TqxSheetFrozenStrip(Qt::Vertical, *this));
  // A child added to a window already on screen stays hidden until it is shown.
  horizontalHeader()->show();
  verticalHeader()->show();
  updateGeometries();
}

// ---- Dragging a selection ------------------------------------------------------------------------

void TqxSheetView::mousePressEvent(QMouseEvent* Event) {
  FDragScroll.Stop();   // an earlier drag whose release never came
  // Cleared before the base call, so that the change of current cell it causes can move the anchor
  // in currentChanged.
  FDragging = false;
  QTableView::mousePressEvent(Event);
  if (Event->button() != Qt::LeftButton || state() == EditingState || selectionMode() == SingleSelection ||
      selectionMode() == NoSelection || !selectionModel())
    return;
  const QPoint At = Event->position().toPoint();
  const QModelIndex Cell = indexAt(At);
  // A press that did not make its cell current starts no drag.
  if (!Cell.isValid() || Cell != currentIndex()) return;
  // Set here as well as in currentChanged, since pressing the cell that is already current changes
  // nothing there. With Shift the old anchor stays: after (2, 2), a Shift press on (5, 4) drags a
  // range that still starts at (2, 2).
  if (!(Event->modifiers() & Qt::ShiftModifier) || !FAnchor.isValid()) FAnchor = Cell;
  FDragging = true;
  FDragScroll.Start(At);
}

void TqxSheetView::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging) return QTableView::mouseMoveEvent(Event);
  const QPoint At = Event->position().toPoint();
  // The ticks work from the last position given here, so it is passed on even when the pointer is
  // outside the cells.
  FDragScroll.Move(At);
  Event->accept();
  // Outside the cells the ticks take the selection on; over them it follows the pointer.
  if (!viewport()->rect().contains(At)) return;
  const QModelIndex Cell = indexAt(At);
  if (Cell.isValid() && Cell != currentIndex()) DragTo(Cell);
}

void TqxSheetView::mouseReleaseEvent(QMouseEvent* Event) {
  FDragScroll.Stop();
  FDragging = false;
  QTableView::mouseReleaseEvent(Event);
}

void TqxSheetView::DragStep(QPoint At) {
  const QModelIndex Cur = currentIndex();
  if (!model() || !Cur.isValid()) return;
  const int LastRow = model()->rowCount(rootIndex()) - 1, LastCol = model()->columnCount(rootIndex()) - 1;
  // With row 0 frozen and no other row, LastRow is 0 and FirstScrolled() is 1. Leaving here also
  // keeps the bounds of std::clamp in order, which it requires.
  if (LastRow < FirstScrolled() || LastCol < FirstScrolled()) return;
  // The cells in view end at the viewport's edge, or before it after the last row (column).
  const int EndX = std::min(viewport()->width(), columnViewportPosition(LastCol) + columnWidth(LastCol));
  const int EndY = std::min(viewport()->height(), rowViewportPosition(LastRow) + rowHeight(LastRow));
  // At the last row 9 a step down gives 10 and is clamped back to 9; in a frozen sheet a step up
  // from row 1 is held at 1, so ticks never carry the selection into the frozen row.
  const int Row = std::clamp(Cur.row() + DragScrollStep(At.y(), 0, EndY), FirstScrolled(), LastRow);
  const int Col = std::clamp(Cur.column() + DragScrollStep(At.x(), 0, EndX), FirstScrolled(), LastCol);
  if (Row != Cur.row() || Col != Cur.column()) DragTo(model()->index(Row, Col, rootIndex()));
}

void TqxSheetView::DragTo(const QModelIndex& Cell) {
  // The persistent anchor turns invalid when its row or column is removed; the range is then the
  // one cell.
  const QModelIndex From = FAnchor.isValid() ? QModelIndex(FAnchor) : Cell;
  // SelectCurrent replaces the range being dragged instead of adding to it: from (2, 2) down to
  // (5, 2) and back to (3, 2) leaves rows 2 and 3.
  QItemSelectionModel::SelectionFlags How = QItemSelectionModel::SelectCurrent;
  if (selectionBehavior() == SelectRows) How |= QItemSelectionModel::Rows;
  if (selectionBehavior() == SelectColumns) How |= QItemSelectionModel::Columns;
  selectionModel()->select(QItemSelection(From, Cell), How);
  // NoUpdate, because any selecting flag would alter the range just made.
  selectionModel()->setCurrentIndex(Cell, QItemSelectionModel::NoUpdate);
  scrollTo(Cell);
}

// During a drag DragTo moves the current cell without Shift, so FDragging has to hold the anchor
// in place.
void TqxSheetView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTableView::currentChanged(Current, Previous);
  // A move without Shift starts the next range selection where it ends.
  if (!FDragging && !(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) FAnchor = Current;
}

// ---- The frozen row and column --------------------------------------------------------------------

void TqxSheetView::PaintFrozenCell(QPainter& Painter, const QRect& Rect, const QModelIndex& Cell) const {
  QStyleOptionViewItem Opt;
  initViewItemOption(&Opt);
  const int Grid = showGrid() ? 1 : 0;
  // The last pixel column and row are left to the grid lines: a section of 80 by 20 gives its cell
  // 79 by 19.
  Opt.rect = Rect.adjusted(0, 0, -Grid, -Grid);
  Painter.fillRect(Rect, Opt.palette.brush(QPalette::Base));
  if (Cell.isValid()) {
    // As the body draws its cells.
    if (selectionModel() && selectionModel()->isSelected(Cell)) Opt.state |= QStyle::State_Selected;
    if (Cell == currentIndex() && (hasFocus() || viewport()->hasFocus())) Opt.state |= QStyle::State_HasFocus;
    if (Opt.state & QStyle::State_Enabled) Opt.palette.setCurrentColorGroup(QPalette::Normal);
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &Opt, &Painter, this);
    // The cell's own delegate paints here too, so numbers are fitted to the strip's sections as
    // they are in the body.
    itemDelegateForIndex(Cell)->paint(&Painter, Opt, Cell);
  }
  if (Grid) {
    const QColor Line = QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &Opt, this)));
    Painter.setPen(QPen(Line, 1, gridStyle()));
    Painter.drawLine(Rect.topRight(), Rect.bottomRight());
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
  }
}

void TqxSheetView::scrollTo(const QModelIndex& Index, ScrollHint Hint) {
  if (!FFrozen || !Index.isValid() || (Index.row() > 0 && Index.column() > 0)) return QTableView::scrollTo(Index, Hint);
  // The base scrolls both ways, so the frozen direction is put back afterwards. For cell (0, 12)
  // the columns scroll and the rows return to where they were; for (0, 0) both return.
  const int Col = horizontalScrollBar()->value(), Row = verticalScrollBar()->value();
  QTableView::scrollTo(Index, Hint);
  if (Index.column() == 0) horizontalScrollBar()->setValue(Col);
  if (Index.row() == 0) verticalScrollBar()->setValue(Row);
}

void TqxSheetView::PickFrozenCell(const QModelIndex& Cell) {
  if (!Cell.isValid() || !selectionModel()) return;
  // The press lands on a strip or the corner, so the view has to take the focus itself.
  setFocus(Qt::MouseFocusReason);
  selectionModel()->setCurrentIndex(Cell, QItemSelectionModel::ClearAndSelect);
}

void TqxSheetView::FrozenContextMenu(const QPoint& GlobalPos) {
  // The strips lie above and left of the viewport, so the position can be negative: 10 pixels
  // above the body gives y = -10.
  if (contextMenuPolicy() == Qt::CustomContextMenu) emit customContextMenuRequested(viewport()->mapFromGlobal(GlobalPos));
}

void TqxSheetView::RepaintFrozen() {
  if (!FFrozen) return;
  // A header is a scroll area and paints on its viewport, so that is what must be updated.
  horizontalHeader()->viewport()->update();
  verticalHeader()->viewport()->update();
  if (FCorner) FCorner->update();
}

void TqxSheetView::focusInEvent(QFocusEvent* Event) {
  // The focus mark of a frozen cell depends on the view's focus, which the strips do not follow by
  // themselves.
  QTableView::focusInEvent(Event);
  RepaintFrozen();
}

void TqxSheetView::focusOutEvent(QFocusEvent* Event) {
  QTableView::focusOutEvent(Event);
  RepaintFrozen();
}

void TqxSheetView::scrollContentsBy(int Dx, int Dy) {
  QTableView::scrollContentsBy(Dx, Dy);
  if (FFrozen) KeepFrozenOutOfBody();
}

void TqxSheetView::KeepFrozenOutOfBody() {
  for (QHeaderView* H : {horizontalHeader(), verticalHeader()}) {
    // With a single section nothing scrolls, and there is no section 1 to ask the position of.
    if (H->count() < 2) continue;
    const bool Horz = H->orientation() == Qt::Horizontal;
    QScrollBar* Bar = Horz ? horizontalScrollBar() : verticalScrollBar();
    const bool PerItem = (Horz ? horizontalScrollMode() : verticalScrollMode()) == ScrollPerItem;
    // The bar counts columns (rows), or pixels, from the first scrolled one.
    const int Start = H->sectionPosition(1);
    // Raising the minimum can move the value and come back here through scrollContentsBy; that
    // inner call finds the minimum already set.
    if (const int Min = PerItem ? 1 : Start; Bar->minimum() != Min) Bar->setMinimum(Min);
    // Qt maps the bar's value to an offset only when the value changes, but sizing row 0 or
    // column 0 moves the scrolled cells at the same value; so it is mapped again here, as Qt does.
    const int Was = H->offset();
    if (!PerItem)
      H->setOffset(Bar->value());
    else if (Bar->maximum() > 0 && Bar->value() == Bar->maximum())
      H->setOffsetToLastSection();
    else
      H->setOffsetToSectionPosition(Bar->value());
    // Aligning the last section can give too small an offset: sections 300 long in a strip of 400
    // give -100, raised here to Start, say 80, which puts section 1 at the edge.
    if (H->offset() < Start) H->setOffset(Start);
    // The body places its cells by the header offsets, and no scroll event announces this change.
    if (H->offset() != Was) viewport()->update();
  }
}

void TqxSheetView::updateGeometries() {
  // Sizing the strips can call this method again; the inner call does Qt's layout only.
  if (!FFrozen || FInGeometries) return QTableView::updateGeometries();
  FInGeometries = true;
  // The strips are as deep as row 0 and as wide as column 0.
  if (model() && model()->rowCount(rootIndex()) > 0 && model()->columnCount(rootIndex()) > 0) {
    // Fixed before the base call, which lays out the viewport around the strips' sizes. An empty
    // sheet keeps the sizes it had.
    horizontalHeader()->setFixedHeight(rowHeight(0));
    verticalHeader()->setFixedWidth(columnWidth(0));
  }
  QTableView::updateGeometries();
  // Comes after the base call, which sets the scroll bar ranges anew from 0.
  KeepFrozenOutOfBody();
  FCorner->setGeometry(verticalHeader()->x(), horizontalHeader()->y(), verticalHeader()->width(), horizontalHeader()->height());
  FCorner->raise();
  FCorner->show();
  FInGeometries = false;
}
