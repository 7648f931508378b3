/*
 * Draws and edits cells whose texts live in one shared store, reached through Cells(). A write to
 * the store comes back through OnCellChanged, which repaints the cell and, if it is current,
 * reloads the editor, unless the write came from the editor itself. The aligning grid first works
 * out which text fits the cell, then places it, and paints pictures in a pass after the cells. The
 * fitting methods measure texts in the grid's font and only ever widen columns.
 */
#include "kpStringGrids.h"

#include <QFontMetrics>
#include <QPainter>

#include "SysUtilsEx.h"
#include "kpEdit.h"
#include "qxNumText.h"
#include "qxCellTextFile.h"

// ---- TkpStringGrid ----------------------------------------------------------------------------------

TkpStringGrid::TkpStringGrid(QWidget* Parent) : TkpDrawGrid(Parent, std::make_unique<TkpStringGridCells>()) {
  // CellBounds is empty for a cell out of view, so such a write costs no repaint.
  Cells().OnCellChanged = [this](int C, int R) {
    const QRect Rect = CellBounds(C, R);
    if (!Rect.isEmpty()) viewport()->update(Rect);
    // Written by code while current: the editor shows the new text.
    if (FEditUpdate == 0 && C == CurrentCol() && R == CurrentRow()) ReloadEditor();
  };
}

// The store belongs to a base class and outlives this object's own members, so the callback that
// captures this is removed first.
TkpStringGrid::~TkpStringGrid() { Cells().OnCellChanged = nullptr; }

std::string TkpStringGrid::EditTextOf(int ACol, int ARow) {
  std::string V = GetCell(ACol, ARow);
  // The handler gets a local copy by reference: it can change what the editor shows without
  // touching the cell.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, V);
  return V;
}

// An unchanged text is not written again, but OnSetEditText is called either way, after the store
// holds the value.
void TkpStringGrid::AcceptEditText(int ACol, int ARow, const std::string& Value) {
  if (Value != GetCell(ACol, ARow)) {
    // While the count is above zero, OnCellChanged does not reload the editor whose text is just
    // being stored.
    ++FEditUpdate;
    try {
      SetCell(ACol, ARow, Value);
    } catch (...) {
      // Without this a failed write would leave the count raised, and later writes by code would
      // no longer reach the editor.
      --FEditUpdate;
      throw;
    }
    --FEditUpdate;
  }
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TkpStringGrid::DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
  if (DefaultDrawing && Canvas()) {
    const std::string T = GetCell(ACol, ARow);
    if (!T.empty())
      Canvas()->drawText(Rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(T));
  }
  TkpDrawGrid::DrawCell(ACol, ARow, Rect, State);
}

// ---- TkpStringAlignGrid -------------------------------------------------------------------------------

TkpStringAlignGrid::TkpStringAlignGrid(QWidget* Parent) : TkpStringGrid(Parent) {}

void TkpStringAlignGrid::SetAlignment(TMyAlign Value) {
  FAlignment = Value;
  viewport()->update();
}

TMyAlign TkpStringAlignGrid::GetColAlignment(int Index) const {
  // Looked up with find, so asking adds no entry, and a column without its own alignment keeps
  // following FAlignment.
  auto It = FColAlignments.find(Index);
  return It == FColAlignments.end() ? FAlignment : It->second;
}

TMyAlign TkpStringAlignGrid::GetTitleAlignment(int Index) const {
  auto It = FTitleAlignments.find(Index);
  return It == FTitleAlignments.end() ? FAlignment : It->second;
}

void TkpStringAlignGrid::SetColAlignment(int Index, TMyAlign Align) {
  FColAlignments[Index] = Align;
  viewport()->update();
}

void TkpStringAlignGrid::SetTitleAlignment(int Index, TMyAlign Align) {
  FTitleAlignments[Index] = Align;
  viewport()->update();
}

void TkpStringAlignGrid::WidenColFor(int Col, const QFontMetrics& Metrics, const QString& Text) {
  // The text starts 2 pixels in (DrawCell); as much again on the right, and the grid line.
  const int Need = Metrics.horizontalAdvance(Text) + 6 + State().GridLineWidth;
  // With a grid line of 1, a text 50 pixels wide needs 57: a column of 40 grows to 57, one of 64
  // stays.
  if (Need > State().ColWidths(Col)) State().SetColWidths(Col, Need);
}

void TkpStringAlignGrid::FitColsToTitles() {
  const QFontMetrics Metrics(font());
  // The second bound covers a grid with fewer rows than fixed rows.
  for (int R = 0; R < FixedRows() && R < RowCount(); ++R)
    for (int C = 0; C < ColCount(); ++C) WidenColFor(C, Metrics, QString::fromStdString(GetCell(C, R)));
  viewport()->update();
}

void TkpStringAlignGrid::FitColsToTexts() {
  const QFontMetrics Metrics(font());
  Cells().ForEachText([&](int C, int, const std::string& T) { WidenColFor(C, Metrics, QString::fromStdString(T)); });
  viewport()->update();
}

void TkpStringAlignGrid::FitColToFloatDigits(int Col, int Digits) {
  const QFontMetrics Metrics(font());
  // The texts of SetCellFloatDigits: an exponent of three digits at least.
  WidenColFor(Col, Metrics, WidestFloatText(Metrics, Digits, 3));
  viewport()->update();
}

void TkpStringAlignGrid::FitColsToFloatDigits(int First, std::initializer_list<int> Digits) {
  int Col = First;
  for (const int D : Digits) {
    if (D > 0) FitColToFloatDigits(Col, D);
    // Col advances for a 0 as well: First 2 with {6, 0, 4} fits columns 2 and 4 and leaves 3
    // alone.
    ++Col;
  }
}

QString TkpStringAlignGrid::CellShownText(int ACol, int ARow, const QFontMetrics& Metrics, int Width) const {
  const QString T = QString::fromStdString(GetCell(ACol, ARow));
  // The text starts 2 pixels in and keeps as much free at the right (DrawCell, AlignedTextX).
  const int Room = Width - 4;
  const auto Fits = [&](const QString& X) { return Metrics.horizontalAdvance(X) <= Room; };
  double V = 0;
  // The cheap ways out come first, and V is only needed once a number cell's text is too wide. A
  // text that does not parse is returned unchanged, however wide.
  if (!NumberCells || !NumberCells(ACol, ARow) || Fits(T) || !TryParseFloat(TrimBlanks(T.toStdString()), V)) return T;
  return QString::fromStdString(
      FitFloatText(V, [&](std::string_view X) { return Fits(QString::fromUtf8(X.data(), qsizetype(X.size()))); }));
}

QString TkpStringAlignGrid::ShownText(int ACol, int ARow) const {
  return CellShownText(ACol, ARow, QFontMetrics(font()), State().ColWidths(ACol));
}

void TkpStringAlignGrid::DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
  QPainter* P = Canvas();
  // Runs before anything is measured or painted, so the font and brush set here count for the
  // metrics, the fill and the text. It is called even when DefaultDrawing is off.
  if (OnChooseFont) OnChooseFont(this, ACol, ARow, State);
  if (DefaultDrawing && P) {
    const QFontMetrics Metrics(P->font());
    const QString T = CellShownText(ACol, ARow, Metrics, Rect.width());
    // A number cell wins over both alignment maps, also in the fixed rows; the title alignment
    // comes next, then the column's.
    const TMyAlign A = NumberCells && NumberCells(ACol, ARow) ? alRight
                       : ARow < FixedRows()                   ? GetTitleAlignment(ACol)
                                                              : GetColAlignment(ACol);
    // Long texts are drawn whole and clipped to the cell.
    const int W = Metrics.horizontalAdvance(T);
    const int X = AlignedTextX(A, Rect.left(), Rect.left() + Rect.width(), W);
    P->fillRect(Rect, P->brush());
    if (!T.isEmpty())
      P->drawText(QRect(X + 2, Rect.top() + 2, std::max(W, 1) + 4, Rect.height()),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, T);
  }
  // Calls the event directly: going through TkpStringGrid::DrawCell would draw the text a second
  // time, at the left.
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, State);
}

void TkpStringAlignGrid::PaintOver(QPainter& Painter) {
  // Spares the walk over the cells on each paint when the store can hold no picture.
  if (!Cells().MayHoldPictures()) return;
  Cells().ForEachPicture([&](int C, int R, TkpCellPicture& Pic) {
    if (auto* Img = dynamic_cast<TkpCellImage*>(&Pic)) {
      const QRect Rect = CellBounds(C, R);
      // Drawn unscaled from the cell's corner, over the text already painted there.
      if (!Rect.isEmpty()) Painter.drawImage(Rect.topLeft(), Img->Image);
    }
  });
}

void TkpStringAlignGrid::SetCellPicture(int ACol, int ARow, const QImage& Image) {
  SetCellObject(ACol, ARow, TkpCellObject::FromPicture(std::make_unique<TkpCellImage>(Image)));
}

// Picture is not kept. During painting it is drawn at once; at other times the call only asks for
// a repaint of the cell. SetCellPicture is the way to make a picture stay.
void TkpStringAlignGrid::DrawCellGraphic(int ACol, int ARow, const QImage& Picture) {
  const QRect Rect = CellBounds(ACol, ARow);
  if (Rect.isEmpty()) return;
  if (QPainter* P = Canvas()) P->drawImage(Rect.topLeft(), Picture);
  else viewport()->update(Rect);
}

void TkpStringAlignGrid::SaveToFile(const std::string& FileName) const { SaveCellTextFile(Cells(), FileName); }
void TkpStringAlignGrid::LoadFromFile(const std::string& FileName) { LoadCellTextFile(Cells(), FileName); }
