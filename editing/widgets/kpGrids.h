#pragma once
// The system's grid controls: TkpCustomGrid paints a TkpGridState (counts, current cell,
// selection, options: data/qxGridState.h) cell by cell and hosts the in-place editor
// TkpInplaceEdit; TkpDrawGrid hands the cell drawing and the editor texts to its owner through
// events. Fixed rows and columns are ordinary cells here, a SelectCell veto stops a move and
// OnCellChange fires before anything changes, which is why this is not a QTableView.
// Events are std::function members; the grid is the Sender.
#include <functional>
#include <memory>
#include <string>

#include <QAbstractScrollArea>
#include <QColor>
#include <QLineEdit>
#include <QPoint>
#include <QRect>

#include "qxDragScroll.h"
#include "qxGridState.h"

class QPainter;
class TkpCustomGrid;

// The in-place editor: a frameless one-line edit over the current cell, owned by its grid.
// The navigation keys and Tab go to the grid; Enter belongs to the grid unless
// goAlwaysShowEditor is set, when it selects the whole text or removes that selection.
class TkpInplaceEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TkpInplaceEdit(TkpCustomGrid& Grid);
  TkpCustomGrid& Grid() const { return FGrid; }
  // The cell the editor was last loaded for ((-1, -1) before the first load).
  TGridCoord LoadedCell{-1, -1};

protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
  TkpCustomGrid& FGrid;
};

class TkpCustomGrid : public QAbstractScrollArea {
  Q_OBJECT

public:
  // State: the rules the grid shows (a string grid passes its cell store); a plain state when none.
  explicit TkpCustomGrid(QWidget* Parent = nullptr, std::unique_ptr<TkpGridState> State = nullptr);
  ~TkpCustomGrid() override;

  TkpGridState& State() const { return *FState; }

  // Shorthands of the state's properties.
  int ColCount() const { return FState->ColCount(); }
  int RowCount() const { return FState->RowCount(); }
  void SetColCount(int V) { FState->SetColCount(V); }
  void SetRowCount(int V) { FState->SetRowCount(V); }
  int FixedCols() const { return FState->FixedCols(); }
  int FixedRows() const { return FState->FixedRows(); }
  void SetFixedCols(int V) { FState->SetFixedCols(V); }
  void SetFixedRows(int V) { FState->SetFixedRows(V); }
  int CurrentCol() const { return FState->CurrentCol(); }
  int CurrentRow() const { return FState->CurrentRow(); }
  void SetCurrentCol(int V) { FState->SetCurrentCol(V); }
  void SetCurrentRow(int V) { FState->SetCurrentRow(V); }
  TGridOptions Options() const { return FState->Options(); }
  void SetOptions(TGridOptions V) { FState->SetOptions(V); }
  bool EditorMode() const { return FState->EditorMode(); }
  void SetEditorMode(bool V) { FState->SetEditorMode(V); }

  // Colours: selected cells, fixed cells, the background (initially the palette's Base, Text,
  // Button and Base).
  QColor FocusColor, FocusTextColor, FixedColor, Color;
  // The grid fills each cell's background and draws the focus rectangle itself.
  bool DefaultDrawing = true;

  // The rectangle of a cell in viewport pixels (empty when not in view) and the cell at a point.
  QRect CellBounds(int ACol, int ARow) const;
  TGridCoord CellAtPoint(int X, int Y) const { return FState->CellAtPoint(X, Y); }
  // The painter while cells are drawn (nullptr outside painting): owners draw through it.
  QPainter* Canvas() const { return FCanvas; }
  // The in-place editor (nullptr before its first use).
  TkpInplaceEdit* InplaceEditor() const { return FEditor; }

  std::function<void(TkpCustomGrid* Sender, int OldCol, int OldRow, int NewCol, int NewRow)> OnCellChange;

  // The least width that shows every column without scrolling: the columns, their lines, the
  // frame and room for a vertical scroll bar (rows added later must not push a column out).
  int ColsWidth() const;
  // Makes ColsWidth the grid's minimum width, so that its layout gives it room for every column.
  void FitWidthToCols() { setMinimumWidth(ColsWidth()); }

  // Keys as the grid takes them (the editor passes its navigation keys here).
  void HandleGridKey(QKeyEvent* Event);

protected:
  // Hooks of the grid family.
  virtual QRect GetEditRect(const QRect& CellRect) { return CellRect; }
  virtual TkpInplaceEdit* CreateEditor();
  virtual bool CanEditShow() const;
  virtual void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) = 0;
  virtual bool SelectCell(int ACol, int ARow);
  virtual std::string EditTextOf(int ACol, int ARow);
  virtual std::string EditMaskOf(int ACol, int ARow);
  virtual void AcceptEditText(int ACol, int ARow, const std::string& Value);
  virtual int EditLimit() const { return 0; }
  virtual bool GridAcceptsKey(int Key, Qt::KeyboardModifiers Modifiers) const;
  virtual bool EditorMayModify() const { return true; }
  virtual bool EditorAcceptsChar(QChar Ch) const;
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  virtual void TopLeftChanged();
  // Painting after the cells (the alignment grid draws its pictures here).
  virtual void PaintOver(QPainter& Painter);

  // Shows the editor over the current cell when CanEditShow holds, reloading it when it was
  // loaded for another cell; hides it otherwise.
  void UpdateEditor();
  // Stores the editor's text into the cell it was loaded for and hides it.
  void HideEdit();
  // Reloads the editor's text from its cell (the cell was written by code).
  void ReloadEditor();

  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  // A double click on the grid or its editor.
  virtual void DblClick() {}
  void wheelEvent(QWheelEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;
  QSize sizeHint() const override;

private:
  friend class TkpInplaceEdit;
  void StateChanged();
  void UpdateScrollBars();
  void LoadEditor();

  std::unique_ptr<TkpGridState> FState;
  TkpInplaceEdit* FEditor = nullptr;
  QPainter* FCanvas = nullptr;
  TGridSizingInfo FDrag;   // what the left button is doing while held
  // While a range selection is dragged with the pointer outside the cells, each tick takes the
  // selection one cell further that way, scrolling the grid (viewport pixels).
  TqxDragScroll FDragScroll{*this, [this](QPoint At) { FState->SelectTowards(At.x(), At.y()); },
                            [this] { FDrag = {}; }};
  bool FUpdatingScrollBars = false;
  bool FEditorStoring = false;
};

class TkpDrawGrid : public TkpCustomGrid {
  Q_OBJECT

public:
  explicit TkpDrawGrid(QWidget* Parent = nullptr, std::unique_ptr<TkpGridState> State = nullptr);

  int VisibleColCount() const { return State().VisibleColCount(); }
  int VisibleRowCount() const { return State().VisibleRowCount(); }

  std::function<void(TkpDrawGrid* Sender, int FromIndex, int ToIndex)> OnColumnMoved;
  std::function<void(TkpDrawGrid* Sender, int ACol, int ARow, const QRect& Rect, TGridDrawState State)> OnDrawCell;
  std::function<void(TkpDrawGrid* Sender, int ACol, int ARow, std::string& Value)> OnGetEditMask;
  std::function<void(TkpDrawGrid* Sender, int ACol, int ARow, std::string& Value)> OnGetEditText;
  std::function<void(TkpDrawGrid* Sender, int FromIndex, int ToIndex)> OnRowMoved;
  std::function<void(TkpDrawGrid* Sender, int ACol, int ARow, bool& CanSelect)> OnSelectCell;
  std::function<void(TkpDrawGrid* Sender, int ACol, int ARow, const std::string& Value)> OnSetEditText;
  std::function<void(TkpDrawGrid* Sender)> OnTopLeftChanged;
  std::function<void(TkpDrawGrid* Sender)> OnDblClick;

protected:
  void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) override;
  bool SelectCell(int ACol, int ARow) override;
  std::string EditTextOf(int ACol, int ARow) override;
  std::string EditMaskOf(int ACol, int ARow) override;
  void AcceptEditText(int ACol, int ARow, const std::string& Value) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void TopLeftChanged() override;
  void DblClick() override;
};
