/*
 * Draws and operates a cell grid whose current cell, selection, scroll position and editor mode
 * live in a TkpGridState; keys, mouse and scroll bars become calls on that state. The state
 * answers through hooks set in the constructor, and StateChanged brings scroll bars, viewport and
 * editor in line with it. One line edit, created on first need, serves the whole grid: LoadEditor
 * fills it from EditTextOf, and its text goes back through AcceptEditText, addressed by LoadedCell
 * rather than by the current cell. TkpDrawGrid passes drawing, editing and move notifications on
 * to optional callbacks.
 */
#include "kpGrids.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "SysUtilsEx.h"

// ---- TkpInplaceEdit -------------------------------------------------------------------------------

TkpInplaceEdit::TkpInplaceEdit(TkpCustomGrid& Grid) : QLineEdit(Grid.viewport()), FGrid(Grid) {
  setObjectName("InplaceEdit");
  setFrame(false);
  setTextMargins(2, 2, 2, 0);
  setFocusPolicy(Qt::ClickFocus);
  hide();
}

// Tab and Backtab are caught here because QWidget::event would try to move the focus with them
// before keyPressEvent saw them.
bool TkpInplaceEdit::event(QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(Event);
    if ((K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab) && !(K->modifiers() & Qt::AltModifier)) {
      FGrid.HandleGridKey(K);
      return true;
    }
  }
  return QLineEdit::event(Event);
}

void TkpInplaceEdit::keyPressEvent(QKeyEvent* Event) {
  const int K = Event->key();
  const bool Ctrl = Event->modifiers() & Qt::ControlModifier;
  const bool Always = FGrid.Options().Has(goAlwaysShowEditor);
  switch (K) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
      FGrid.HandleGridKey(Event);
      return;
    case Qt::Key_Left:
    case Qt::Key_Home:
      // With the editor always shown, Left and Home leave the cell only from position 0, or at
      // once with Ctrl. With the cursor after the 1 of "120", the first Left moves inside the text
      // and the second goes to the grid. Right and End mirror this at the text's end.
      if (Always && (Ctrl || cursorPosition() == 0)) return FGrid.HandleGridKey(Event);
      break;
    case Qt::Key_Right:
    case Qt::Key_End:
      if (Always && (Ctrl || cursorPosition() == text().size())) return FGrid.HandleGridKey(Event);
      break;
    case Qt::Key_F2:
      deselect();
      end(false);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!Always) return FGrid.HandleGridKey(Event);
      // An always shown editor has no editor mode for Enter to end, so Enter switches between the
      // whole text selected and nothing selected.
      if (hasSelectedText() && selectedText() == text()) deselect();
      else selectAll();
      return;
    default:
      break;
  }
  // Covers the keys that change the text without typing a character too. EditorMayModify can
  // refuse them all, while EditorAcceptsChar below is asked only about a printable character.
  const bool Modifies = Event->matches(QKeySequence::Paste) || Event->matches(QKeySequence::Cut) ||
                        K == Qt::Key_Delete || K == Qt::Key_Backspace ||
                        (K == Qt::Key_Insert && (Event->modifiers() & Qt::ShiftModifier)) ||
                        (!Event->text().isEmpty() && Event->text()[0].isPrint() && !Ctrl);
  if (Modifies && !FGrid.EditorMayModify()) return;
  if (!Event->text().isEmpty() && Event->text()[0].isPrint() && !Ctrl && !FGrid.EditorAcceptsChar(Event->text()[0])) {
    FilterKey(char32_t(Event->text()[0].unicode()), {}, true);  // refused: the beep
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

void TkpInplaceEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // Another window or a popup such as the context menu takes the focus for a while only, so the
  // editor stays as it is. The same holds when the focus goes to the grid itself, as HideEdit
  // arranges.
  if (Event->reason() == Qt::ActiveWindowFocusReason || Event->reason() == Qt::PopupFocusReason) return;
  if (QApplication::focusWidget() == &FGrid) return;
  // The focus left the grid: store the text; editor mode ends unless the editor is always shown.
  if (FGrid.Options().Has(goAlwaysShowEditor)) {
    // The editor stays visible here, so its text is stored directly and LoadedCell is kept. In the
    // other branch storing is left to HideEdit, which the OnEditorModeChanged hook calls when the
    // mode goes off.
    if (LoadedCell.X >= 0) FGrid.AcceptEditText(LoadedCell.X, LoadedCell.Y, text().toStdString());
  } else {
    FGrid.SetEditorMode(false);
  }
}

void TkpInplaceEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
  QLineEdit::mouseDoubleClickEvent(Event);
  // The editor covers its cell, so the grid's own mouse handler does not get this double click
  // first; it is reported from here.
  if (Event->button() == Qt::LeftButton) FGrid.DblClick();
}

// ---- TkpCustomGrid ----------------------------------------------------------------------------------

TkpCustomGrid::TkpCustomGrid(QWidget* Parent, std::unique_ptr<TkpGridState> State)
    : QAbstractScrollArea(Parent), FState(State ? std::move(State) : std::make_unique<TkpGridState>()) {
  FocusColor = palette().color(QPalette::Base);
  FocusTextColor = palette().color(QPalette::Text);
  FixedColor = palette().color(QPalette::Button);
  Color = palette().color(QPalette::Base);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::Box);
  // The hooks call virtual methods. While this constructor runs they reach this class's own
  // versions, so a derived grid's SelectCell or ColumnMoved takes part only once its own
  // construction has begun.
  FState->OnSelectCell = [this](int C, int R, bool& Can) { Can = SelectCell(C, R); };
  FState->OnCellChange = [this](int OC, int OR, int NC, int NR) {
    if (OnCellChange) OnCellChange(this, OC, OR, NC, NR);
  };
  FState->OnColumnMoved = [this](int F, int T) { ColumnMoved(F, T); };
  FState->OnRowMoved = [this](int F, int T) { RowMoved(F, T); };
  FState->OnTopLeftChanged = [this] { TopLeftChanged(); };
  FState->OnEditorModeChanged = [this](bool On) {
    if (On) UpdateEditor();
    else HideEdit();
  };
  FState->OnChanged = [this] { StateChanged(); };
  FState->SetClientSize(viewport()->width(), viewport()->height());
  UpdateScrollBars();
}

TkpCustomGrid::~TkpCustomGrid() {
  // The editor goes first, while the grid it calls back is still whole; then the state's hooks,
  // which point into this grid, are cut.
  delete FEditor;
  FEditor = nullptr;
  FState->OnSelectCell = nullptr;
  FState->OnCellChange = nullptr;
  FState->OnColumnMoved = nullptr;
  FState->OnRowMoved = nullptr;
  FState->OnTopLeftChanged = nullptr;
  FState->OnEditorModeChanged = nullptr;
  FState->OnChanged = nullptr;
}

// Counts with the default sizes, not with columns or rows sized since: 5 columns of 64 and a frame
// of 1 ask for 322 pixels.
QSize TkpCustomGrid::sizeHint() const {
  return {FState->ColCount() * FState->DefaultColWidth() + 2 * frameWidth(),
          FState->RowCount() * FState->DefaultRowHeight() + 2 * frameWidth()};
}

// Sums the real column widths, each with its grid line, and reserves room for the vertical scroll
// bar whether or not it is showing.
int TkpCustomGrid::ColsWidth() const {
  int Width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int C = 0; C < FState->ColCount(); ++C) Width += FState->ColWidths(C) + FState->GridLineWidth;
  return Width;
}

// Right and Bottom of the state's rectangle lie just outside the cell, while QRect's second corner
// belongs to it, hence the minus one: Left 10 and Right 74 give pixels 10 to 73, 64 wide. A
// rectangle without area becomes a null QRect.
QRect TkpCustomGrid::CellBounds(int ACol, int ARow) const {
  TkpGridState::TPixelRect R = FState->CellBounds(ACol, ARow);
  if (R.Right <= R.Left || R.Bottom <= R.Top) return {};
  return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

// The defaults of a grid that overrides nothing: each cell can be selected, keys and characters
// are accepted, and edited text is dropped.
bool TkpCustomGrid::SelectCell(int, int) { return true; }
std::string TkpCustomGrid::EditTextOf(int, int) { return {}; }
std::string TkpCustomGrid::EditMaskOf(int, int) { return {}; }
void TkpCustomGrid::AcceptEditText(int, int, const std::string&) {}
bool TkpCustomGrid::GridAcceptsKey(int, Qt::KeyboardModifiers) const { return true; }
bool TkpCustomGrid::EditorAcceptsChar(QChar) const { return true; }
void TkpCustomGrid::ColumnMoved(int, int) {}
void TkpCustomGrid::RowMoved(int, int) {}
void TkpCustomGrid::TopLeftChanged() {}
void TkpCustomGrid::PaintOver(QPainter&) {}

TkpInplaceEdit* TkpCustomGrid::CreateEditor() {
  auto* E = new TkpInplaceEdit(*this);
  // textEdited reports the user's changes but not setText, so loading a cell does not write its
  // text straight back. LoadedCell is read at each edit because the same editor moves from cell to
  // cell.
  connect(E, &QLineEdit::textEdited, this, [this, E](const QString& Text) {
    if (E->LoadedCell.X >= 0) AcceptEditText(E->LoadedCell.X, E->LoadedCell.Y, Text.toStdString());
  });
  return E;
}

// Unless the editor is always shown, the grid or its editor must be the focus widget of the
// window. That is asked of the window, not of the application, so switching to another program
// does not by itself make the answer false.
bool TkpCustomGrid::CanEditShow() const {
  const TGridOptions O = FState->Options();
  if (!O.Has(goEditing) || O.Has(goRowSelect) || !FState->EditorMode()) return false;
  if (O.Has(goAlwaysShowEditor)) return true;
  QWidget* F = window()->focusWidget();
  return F == this || (FEditor && F == FEditor);
}

// ---- Editor -------------------------------------------------------------------------------------------

void TkpCustomGrid::LoadEditor() {
  const int C = FState->CurrentCol(), R = FState->CurrentRow();
  (void)EditMaskOf(C, R);  // no mask is used by the system's grids
  FEditor->LoadedCell = {C, R};
  // Set before the text, so that setText cuts to the limit: with a limit of 5, "1234567" loads as
  // "12345". A limit of 0 or less means none of the grid's own and leaves QLineEdit's usual
  // maximum.
  FEditor->setMaxLength(EditLimit() > 0 ? EditLimit() : 32767);
  FEditor->setText(QString::fromStdString(EditTextOf(C, R)));
  FEditor->selectAll();
}

void TkpCustomGrid::UpdateEditor() {
  if (!CanEditShow()) {
    if (FEditor && FEditor->isVisible()) HideEdit();
    return;
  }
  if (!FEditor) FEditor = CreateEditor();
  const TGridCoord Cur{FState->CurrentCol(), FState->CurrentRow()};
  // Loading only when the cell differs protects a text being typed, since StateChanged comes here
  // after each change in editor mode.
  if (!(FEditor->LoadedCell == Cur)) {
    if (FEditor->isVisible() && FEditor->LoadedCell.X >= 0) {
      // Hidden before its text is stored: AcceptEditText may change the state and lead back here,
      // and a hidden editor is not stored a second time.
      FEditor->hide();
      AcceptEditText(FEditor->LoadedCell.X, FEditor->LoadedCell.Y, FEditor->text().toStdString());
    }
    LoadEditor();
  }
  const QRect R = GetEditRect(CellBounds(Cur.X, Cur.Y));
  // Without a rectangle to sit in, the editor only hides and keeps its LoadedCell, so a later call
  // for the same cell shows it again with its text untouched.
  if (R.isEmpty()) {
    FEditor->hide();
    return;
  }
  FEditor->setGeometry(R);
  // The editor takes the focus only from the grid; otherwise an always shown editor would pull it
  // away from the window's other controls.
  const bool HadFocus = hasFocus();
  FEditor->show();
  if (HadFocus) FEditor->setFocus();
}

void TkpCustomGrid::HideEdit() {
  if (!FEditor || !FEditor->isVisible() || FEditorStoring) return;
  // Moving the focus and storing the text can both lead back into HideEdit; the flag keeps the
  // text from being stored twice.
  FEditorStoring = true;
  // Done before hiding, because Qt passes the focus of a widget being hidden on to the next one in
  // the tab order.
  if (FEditor->hasFocus()) setFocus();
  FEditor->hide();
  const TGridCoord C = FEditor->LoadedCell;
  // Columns or rows may have been removed during the edit. If the grid shrank from 4 columns to 3,
  // a text loaded for column 3 has no cell left and is dropped.
  if (C.X >= 0 && C.X < FState->ColCount() && C.Y < FState->RowCount())
    AcceptEditText(C.X, C.Y, FEditor->text().toStdString());
  // Forces the next UpdateEditor to load afresh, even for the same cell.
  FEditor->LoadedCell = {-1, -1};
  FEditorStoring = false;
  viewport()->update();
}

// Takes a cell's text anew from EditTextOf while the editor shows it, replacing what stands there.
// An editor that is hidden or loaded for another cell is left alone.
void TkpCustomGrid::ReloadEditor() {
  if (!FEditor || !FEditor->isVisible()) return;
  if (FEditor->LoadedCell == TGridCoord{FState->CurrentCol(), FState->CurrentRow()}) LoadEditor();
}

// ---- State changes, scrolling -----------------------------------------------------------------

void TkpCustomGrid::StateChanged() {
  UpdateScrollBars();
  viewport()->update();
  if (FState->EditorMode()) UpdateEditor();
  else if (FEditor && FEditor->isVisible()) HideEdit();
}

void TkpCustomGrid::UpdateScrollBars() {
  if (FUpdatingScrollBars) return;
  // setRange and setValue can call scrollContentsBy, which would write a half-updated position
  // back into the state. The flag stops that and nested calls.
  FUpdatingScrollBars = true;
  const TkpGridState& S = *FState;
  // Finds the first column or row to show when scrolled to the end, walking back from the last
  // until the room beside the fixed ones is used up. Take 10 rows of 20 with a line of 1, one of
  // them fixed, in a height of 100: 79 remain, rows 9 to 7 take 63, row 6 would make it 84, so the
  // answer is 7.
  auto MaxStart = [&](bool Cols) {
    const int Count = Cols ? S.ColCount() : S.RowCount(), Fixed = Cols ? S.FixedCols() : S.FixedRows();
    int Avail = Cols ? S.ClientWidth() : S.ClientHeight();
    for (int I = 0; I < Fixed; ++I) Avail -= (Cols ? S.ColWidths(I) : S.RowHeights(I)) + S.GridLineWidth;
    int Start = Count - 1, Span = 0;
    while (Start >= Fixed) {
      Span += (Cols ? S.ColWidths(Start) : S.RowHeights(Start)) + S.GridLineWidth;
      if (Span > Avail || Start == Fixed) break;
      --Start;
    }
    // Steps back from the one that did not fit. A last column or row larger than the room by
    // itself stays the answer, so it can still be reached.
    if (Span > Avail && Start < Count - 1) ++Start;
    return std::max(Start, Fixed);
  };
  QScrollBar* H = horizontalScrollBar();
  QScrollBar* V = verticalScrollBar();
  H->setRange(S.FixedCols(), MaxStart(true));
  V->setRange(S.FixedRows(), MaxStart(false));
  H->setPageStep(std::max(S.VisibleColCount(), 1));
  V->setPageStep(std::max(S.VisibleRowCount(), 1));
  H->setValue(S.TopLeft().X);
  V->setValue(S.TopLeft().Y);
  FUpdatingScrollBars = false;
}

// The scroll bars count columns and rows, not pixels, so the new first cell goes to the state and
// no viewport content is shifted.
void TkpCustomGrid::scrollContentsBy(int, int) {
  if (FUpdatingScrollBars) return;
  FState->SetTopLeft(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TkpCustomGrid::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  FState->SetClientSize(viewport()->width(), viewport()->height());
  // Called directly, so that scroll bars and editor follow the new size even if the state reports
  // no change.
  StateChanged();
}

// ---- Painting ------------------------------------------------------------------------------------

void TkpCustomGrid::paintEvent(QPaintEvent* Event) {
  QPainter P(viewport());
  // DrawCell gets no painter as an argument; FCanvas lends it this local one, valid only until the
  // end of this call.
  FCanvas = &P;
  const TkpGridState& S = *FState;
  const TGridOptions O = S.Options();
  const TGridRect Sel = S.Selection();
  const bool Focused = hasFocus() || (FEditor && FEditor->hasFocus());
  const int W = S.ClientWidth(), H = S.ClientHeight(), Line = S.GridLineWidth;
  const QColor LineColor = palette().color(QPalette::Mid);
  P.fillRect(viewport()->rect(), Color);
  // Calls Each with the index and pixel position of the fixed columns or rows, then of those from
  // the first scrolled one on, up to the view's edge. Skipped ones take no room: with a fixed row
  // of 20, a line of 1 and TopLeft().Y at 5, row 0 is at 0 and row 5 at 21.
  auto Visit = [&](bool Cols, const std::function<void(int, int)>& Each) {
    const int Count = Cols ? S.ColCount() : S.RowCount(), Fixed = Cols ? S.FixedCols() : S.FixedRows();
    const int Start = Cols ? S.TopLeft().X : S.TopLeft().Y, Limit = Cols ? W : H;
    int Pos = 0;
    for (int I = 0; I < Count && Pos < Limit; ++I) {
      if (I >= Fixed && I < Start) continue;
      const int Size = Cols ? S.ColWidths(I) : S.RowHeights(I);
      Each(I, Pos);
      Pos += Size + Line;
    }
  };
  Visit(false, [&](int R, int Top) {
    Visit(true, [&](int C, int Left) {
      const QRect Rect(Left, Top, S.ColWidths(C), S.RowHeights(R));
      // The rectangle is widened by the grid line, so a repaint that touches only the line still
      // draws it.
      if (!Rect.adjusted(0, 0, Line, Line).intersects(Event->rect())) return;
      const bool Fixed = C < S.FixedCols() || R < S.FixedRows();
      const bool Current = C == S.CurrentCol() && R == S.CurrentRow();
      TGridDrawState St = Fixed ? gdFixed : 0;
      if (Current && Focused) St |= gdFocused;
      if (!Fixed && Sel.Contains(C, R)) St |= gdSelected;
      // Whatever DrawCell does to pen, font or clip ends at restore. The grid lines are drawn
      // after it because they lie outside this clip.
      P.save();
      P.setClipRect(Rect);
      const bool EditorCovers = Current && O.Has(goEditing) && S.EditorMode();
      if (!EditorCovers) {
        // With DefaultDrawing off, a cell gets neither its background nor the font and colours set
        // here, and DrawCell starts on the plain fill of the viewport.
        if (DefaultDrawing) {
          P.setFont(font());
          const bool Sel2 = CellUsesFocusColors(St, O);
          const QColor Back = Sel2 ? FocusColor : (Fixed ? FixedColor : Color);
          P.setBrush(Back);
          P.setPen(Sel2 ? FocusTextColor : palette().color(Fixed ? QPalette::ButtonText : QPalette::Text));
          P.fillRect(Rect, Back);
        }
        DrawCell(C, R, Rect, St);
        if (DefaultDrawing && Fixed && (O.Has(goFixedVertLine) || O.Has(goFixedHorzLine))) {
          P.setPen(palette().color(QPalette::Light));
          P.drawLine(Rect.topLeft(), Rect.topRight());
          P.drawLine(Rect.topLeft(), Rect.bottomLeft());
        }
        if (DefaultDrawing && (St & gdFocused) && !(O.Has(goEditing) && O.Has(goAlwaysShowEditor)) && !O.Has(goRowSelect)) {
          P.setBrush(Qt::NoBrush);
          P.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
          // A one-pixel outline from drawRect reaches one pixel beyond the given width and height;
          // the smaller rectangle keeps it inside the clip.
          P.drawRect(Rect.adjusted(0, 0, -1, -1));
        }
      }
      P.restore();
      if (Line > 0) {
        const bool Vert = Fixed ? O.Has(goFixedVertLine) : O.Has(goVertLine);
        const bool Horz = Fixed ? O.Has(goFixedHorzLine) : O.Has(goHorzLine);
        // right() is the last pixel inside the cell, so the line starts one further, in the gap
        // Visit leaves. Both lines run on by their own thickness to close the corner.
        if (Vert) P.fillRect(QRect(Rect.right() + 1, Rect.top(), Line, Rect.height() + Line), LineColor);
        if (Horz) P.fillRect(QRect(Rect.left(), Rect.bottom() + 1, Rect.width() + Line, Line), LineColor);
      }
    });
  });
  PaintOver(P);
  FCanvas = nullptr;
}

// ---- Keyboard and mouse -----------------------------------------------------------------------------

bool TkpCustomGrid::event(QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(Event);
    if ((K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab) && FState->Options().Has(goTabs) &&
        !(K->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(K);
      return true;
    }
  }
  return QAbstractScrollArea::event(Event);
}

bool TkpCustomGrid::focusNextPrevChild(bool Next) {
  // Refusing the move keeps Tab inside the grid when Qt asks to pass the focus on.
  if (FState->Options().Has(goTabs)) return false;
  return QAbstractScrollArea::focusNextPrevChild(Next);
}

void TkpCustomGrid::keyPressEvent(QKeyEvent* Event) {
  // Typing while the editor is shown goes into it (keys sent to the grid itself).
  if (FEditor && FEditor->isVisible() && !Event->text().isEmpty() && Event->text()[0].isPrint() &&
      !(Event->modifiers() & Qt::ControlModifier)) {
    QApplication::sendEvent(FEditor, Event);
    return;
  }
  HandleGridKey(Event);
}

// Serves keys pressed in the grid and those the editor hands over. GridAcceptsKey may refuse a key
// before anything else; movement keys then go to KeyMove, and the rest may open or close the
// editor. An ignored event can travel on to the parent widget.
void TkpCustomGrid::HandleGridKey(QKeyEvent* Event) {
  const int K = Event->key();
  const Qt::KeyboardModifiers M = Event->modifiers();
  if (!GridAcceptsKey(K, M)) {
    Event->ignore();
    return;
  }
  bool Shift = M & Qt::ShiftModifier;
  const bool Ctrl = M & Qt::ControlModifier;
  const TGridOptions O = FState->Options();
  TGridKey GK = TGridKey::Up;
  bool Nav = true;
  switch (K) {
    case Qt::Key_Up: GK = TGridKey::Up; break;
    case Qt::Key_Down: GK = TGridKey::Down; break;
    case Qt::Key_Left: GK = TGridKey::Left; break;
    case Qt::Key_Right: GK = TGridKey::Right; break;
    case Qt::Key_PageUp: GK = TGridKey::PageUp; break;
    case Qt::Key_PageDown: GK = TGridKey::PageDown; break;
    case Qt::Key_Home: GK = TGridKey::Home; break;
    case Qt::Key_End: GK = TGridKey::End; break;
    case Qt::Key_Tab: GK = TGridKey::Tab; break;
    // Qt reports Shift+Tab as a key of its own; KeyMove gets it as Tab with Shift.
    case Qt::Key_Backtab: GK = TGridKey::Tab, Shift = true; break;
    default: Nav = false;
  }
  if (Nav) {
    if (FState->KeyMove(GK, Shift, Ctrl)) Event->accept();
    else Event->ignore();
    return;
  }
  if (K == Qt::Key_F2 && O.Has(goEditing)) {
    FState->SetEditorMode(true);
    // Asked for explicitly: if the mode was already on with no editor showing, the state may have
    // no change to report.
    UpdateEditor();
    return;
  }
  if ((K == Qt::Key_Return || K == Qt::Key_Enter) && O.Has(goEditing) && !O.Has(goAlwaysShowEditor)) {
    FState->SetEditorMode(!FState->EditorMode());
    return;
  }
  const QString T = Event->text();
  if (!T.isEmpty() && T[0].isPrint() && !Ctrl && O.Has(goEditing) && !O.Has(goRowSelect)) {
    FState->SetEditorMode(true);
    UpdateEditor();
    if (FEditor && FEditor->isVisible() && EditorMayModify() && EditorAcceptsChar(T[0])) {
      // The typed character replaces the cell's text: 7 typed on "120" leaves "7" with the cursor
      // behind it. setText does not emit textEdited, so the new text is stored by hand below. If
      // the character is refused, the editor stays open with the old text.
      FEditor->setText(T);
      FEditor->end(false);
      AcceptEditText(FEditor->LoadedCell.X, FEditor->LoadedCell.Y, T.toStdString());
    }
    return;
  }
  Event->ignore();
}

void TkpCustomGrid::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(Event);
  setFocus(Qt::MouseFocusReason);
  const QPoint Pt = Event->position().toPoint();
  FDragScroll.Stop();   // an earlier drag whose release never came
  // Sizing is tested before cells, so a press on a border that can be dragged does not also pick
  // up the column or row beneath it.
  FDrag = FState->CalcSizingState(Pt.x(), Pt.y());
  if (FDrag.State != TGridDragState::gsNormal) return;   // sizing a column or row
  const TGridCoord C = FState->CellAtPoint(Pt.x(), Pt.y());
  if (C.X < 0) return;
  const TGridOptions O = FState->Options();
  const bool FixedCol = C.X < FState->FixedCols(), FixedRow = C.Y < FState->FixedRows();
  if (FixedCol || FixedRow) {
    // A fixed cell of a non-fixed row (column) picks that row (column) up.
    if (FixedCol && !FixedRow && O.Has(goRowMoving)) FDrag = {TGridDragState::gsRowMoving, C.Y, 0};
    else if (FixedRow && !FixedCol && O.Has(goColMoving)) FDrag = {TGridDragState::gsColMoving, C.X, 0};
    return;
  }
  // The first click on a cell only makes it current; a press on the cell that is already current
  // opens the editor.
  if (O.Has(goEditing) && C.X == FState->CurrentCol() && C.Y == FState->CurrentRow()) {
    FState->SetEditorMode(true);
    UpdateEditor();
    return;
  }
  // Shift extends the selection only in a grid without editing. MoveCurrent then gets false as its
  // third argument, the same as during a selecting drag in mouseMoveEvent.
  const bool Extend = (Event->modifiers() & Qt::ShiftModifier) && !O.Has(goEditing);
  FState->MoveCurrent(C.X, C.Y, !Extend, true);
  if (!O.Has(goEditing) && O.Has(goRangeSelect)) {
    FDrag = {TGridDragState::gsSelecting, -1, 0};
    FDragScroll.Start(Pt);
  }
}

void TkpCustomGrid::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint Pt = Event->position().toPoint();
  switch (FDrag.State) {
    case TGridDragState::gsColSizing:
      // The size is the pointer's distance from FDrag.Start, not below zero: with Start at 100, a
      // pointer at 164 gives 64 and one at 90 gives 0. Rows do the same with the height.
      FState->SetColWidths(FDrag.Index, std::max(Pt.x() - FDrag.Start, 0));
      break;
    case TGridDragState::gsRowSizing:
      FState->SetRowHeights(FDrag.Index, std::max(Pt.y() - FDrag.Start, 0));
      break;
    case TGridDragState::gsSelecting: {
      FDragScroll.Move(Pt);
      const TGridCoord C = FState->CellAtPoint(Pt.x(), Pt.y());
      // Fixed cells are passed over, and moves inside the current cell do not repeat MoveCurrent.
      if (C.X >= FState->FixedCols() && C.Y >= FState->FixedRows() &&
          !(C.X == FState->CurrentCol() && C.Y == FState->CurrentRow()))
        FState->MoveCurrent(C.X, C.Y, false, true);
      break;
    }
    default:
      break;
  }
  Event->accept();
}

void TkpCustomGrid::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint Pt = Event->position().toPoint();
  const TGridSizingInfo Drag = FDrag;
  // The drag is ended before ShiftRow or ShiftColumn, whose hooks may run other code. Row 2
  // released over row 5 becomes ShiftRow(2, 5); a release over a fixed row or over row 2 itself
  // moves nothing.
  FDrag = {};
  FDragScroll.Stop();
  const TGridCoord C = FState->CellAtPoint(Pt.x(), Pt.y());
  if (Drag.State == TGridDragState::gsRowMoving && C.Y >= FState->FixedRows() && C.Y != Drag.Index)
    FState->ShiftRow(Drag.Index, C.Y);
  else if (Drag.State == TGridDragState::gsColMoving && C.X >= FState->FixedCols() && C.X != Drag.Index)
    FState->ShiftColumn(Drag.Index, C.X);
  Event->accept();
}

void TkpCustomGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) DblClick();
  Event->accept();
}

// The wheel moves the current cell, not just the view: one row per event whatever the size of the
// turn, stopping at the first non-fixed and the last row.
void TkpCustomGrid::wheelEvent(QWheelEvent* Event) {
  const int Dy = Event->angleDelta().y();
  if (Dy == 0) return;
  const int Row = FState->CurrentRow() + (Dy > 0 ? -1 : 1);
  if (Row >= FState->FixedRows() && Row < FState->RowCount()) FState->MoveCurrent(FState->CurrentCol(), Row, true, true);
  Event->accept();
}

void TkpCustomGrid::focusInEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusInEvent(Event);
  // With the focus back, CanEditShow can pass again; UpdateEditor then shows the editor and hands
  // the focus on to it.
  if (FState->EditorMode()) UpdateEditor();
  viewport()->update();
}

void TkpCustomGrid::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
  // The focused cell is painted differently, so losing the focus needs a repaint.
  viewport()->update();
}

// ---- TkpDrawGrid ----------------------------------------------------------------------------------

TkpDrawGrid::TkpDrawGrid(QWidget* Parent, std::unique_ptr<TkpGridState> State)
    : TkpCustomGrid(Parent, std::move(State)) {}

void TkpDrawGrid::DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, State);
}

bool TkpDrawGrid::SelectCell(int ACol, int ARow) {
  // Starts as true, so a handler that leaves Can alone permits the selection, as does having no
  // handler.
  bool Can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, Can);
  return Can;
}

std::string TkpDrawGrid::EditTextOf(int ACol, int ARow) {
  // Without a handler the editor opens on an empty text.
  std::string V;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, V);
  return V;
}

std::string TkpDrawGrid::EditMaskOf(int ACol, int ARow) {
  std::string V;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, V);
  return V;
}

// Runs at each edit by the user and again when the editor closes, so the handler must cope with
// the same value arriving twice.
void TkpDrawGrid::AcceptEditText(int ACol, int ARow, const std::string& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TkpDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TkpDrawGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TkpDrawGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TkpDrawGrid::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
