/*
 * Presents the active sheet of a workbook to Qt views as a flat table and writes typed cells back.
 * Cell contents stay in the workbook and are looked up on each request; the model itself holds
 * only the row and column counts, the read-only flag and the state of held updates. Edits pass
 * through setData to CellsChanged, which grows the counts if needed and tells the views; Reset
 * recomputes the counts from the sheet.
 */
#include "qxSheetModel.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QFont>

#include "SysUtilsEx.h"
#include "qxNumText.h"

namespace {
// Rows and columns shown past the used area.
constexpr int SheetModelMinRows = 100, SheetModelMinCols = 26;
constexpr int SheetModelSpareRows = 20, SheetModelSpareCols = 5;
}  // namespace

// Letters are digits 1 to 26 with no zero, hence the C - 1 in each step. Column 27 starts with C =
// 28: 27 % 26 gives "B", then C = 1 gives "A", so "AB".
QString SheetColumnName(int Col) {
  QString S;
  for (int C = Col + 1; C > 0; C = (C - 1) / 26) S.prepend(QChar('A' + (C - 1) % 26));
  return S;
}

// The book is held by reference and must outlive the model.
TqxSheetModel::TqxSheetModel(TqxWorkbook& Book, QObject* Parent) : QAbstractTableModel(Parent), FBook(Book) {
  Reset();
}

const TqxWorksheet* TqxSheetModel::Active() const {
  return FBook.SheetCount() > 0 ? &FBook.Sheet(FBook.ActiveSheet()) : nullptr;
}

// A valid parent has no children, as Qt expects of a table.
int TqxSheetModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRows; }
int TqxSheetModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FCols; }

QVariant TqxSheetModel::data(const QModelIndex& Index, int Role) const {
  const TqxWorksheet* S = Active();
  if (!S || !Index.isValid()) return {};
  const TqxCell* C = S->Find(Index.row(), Index.column());
  if (!C) return {};
  const bool InNumbers = NumberTexts && NumberTexts(Index.row(), Index.column());
  switch (Role) {
    case Qt::DisplayRole: return QString::fromStdString(CellDisplayText(*C));
    case SheetNumberRole:
    case SheetFormattedNumberRole: {
      // The number a cell's text reads as: the general format's exactly, a fixed format's as rounded.
      double V = 0;
      // It is the displayed text that is parsed, not the stored number: 1.239 shown as "1.24"
      // gives 1.24.
      const bool Reads = (C->IsNumber || InNumbers) && TryParseFloat(TrimBlanks(CellDisplayText(*C)), V);
      if (Role == SheetNumberRole) return Reads ? QVariant(V) : QVariant();
      return C->IsNumber && !Reads ? QVariant(true) : QVariant();
    }
    // Editing starts from the stored number, not its formatted text, so a rounded display isn't
    // what gets typed back.
    case Qt::EditRole:
      return QString::fromStdString(C->IsNumber ? ShortestFloatText(C->Number) : C->Text.str());
    case Qt::FontRole: {
      QFont F(QString::fromStdString(C->Style.FontName));
      // Qt rejects point sizes of 0 or less, so 1 is the floor.
      F.setPointSize(std::max(1, C->Style.FontSize));
      F.setBold(C->Style.Bold);
      F.setItalic(C->Style.Italic);
      return F;
    }
    case Qt::ForegroundRole:
      // Colour 0 counts as unset and leaves the choice to the view.
      return C->Style.Color == 0 ? QVariant() : QVariant(QBrush(QColor(QRgb(C->Style.Color))));
    case Qt::TextAlignmentRole: {
      Qt::Alignment A;
      switch (C->Style.HAlign) {
        case TqxHAlign::Left: A = Qt::AlignLeft; break;
        case TqxHAlign::Center: A = Qt::AlignHCenter; break;
        case TqxHAlign::Right: A = Qt::AlignRight; break;
        case TqxHAlign::General: A = C->IsNumber ? Qt::AlignRight : Qt::AlignLeft; break;
      }
      double V = 0;
      // Must follow the switch, since it overrides even an explicit left or centre alignment.
      if (InNumbers && (C->IsNumber || TryParseFloat(TrimBlanks(C->Text.str()), V))) A = Qt::AlignRight;
      A |= C->Style.VAlign == TqxVAlign::Top ? Qt::AlignTop : C->Style.VAlign == TqxVAlign::Center ? Qt::AlignVCenter : Qt::AlignBottom;
      return QVariant::fromValue(A);
    }
    default: return {};
  }
}

bool TqxSheetModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (FReadOnly || Role != Qt::EditRole || !Index.isValid() || FBook.SheetCount() == 0) return false;
  if (CanEdit && !CanEdit(Index.row(), Index.column())) return false;
  TqxWorksheet& S = FBook.Sheet(FBook.ActiveSheet());
  const std::string Text = Value.toString().toStdString();
  const int R = Index.row(), C = Index.column();
  double V = 0;
  if (Text.empty()) {
    if (TqxCell* Cell = const_cast<TqxCell*>(S.Find(R, C))) {
      // A cell with default style is removed altogether; a styled one stays with empty text so
      // that its formatting survives.
      if (Cell->Style == TqxCellStyle())
        S.Erase(R, C);
      else
        S.SetText(R, C, "");
    }
  } else if (TryParseFloat(Text, V)) {
    const TqxCell* Old = S.Find(R, C);
    S.SetNumber(R, C, V, Old ? Old->Style.NumberFormat : TqxStyleText());
  } else {
    S.SetText(R, C, Text);
  }
  // The model is brought up to date before OnEdited runs, unless updates are held.
  CellsChanged({R, C, R, C});
  if (OnEdited) OnEdited(R, C);
  return true;
}

Qt::ItemFlags TqxSheetModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags F = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!FReadOnly && (!CanEdit || CanEdit(Index.row(), Index.column()))) F |= Qt::ItemIsEditable;
  return F;
}

QVariant TqxSheetModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role != Qt::DisplayRole) return {};
  return Orientation == Qt::Horizontal ? QVariant(SheetColumnName(Section)) : QVariant(QString::number(Section + 1));
}

void TqxSheetModel::Grow(int Row, int Col) {
  // Counts never shrink here and stop at the workbook's limits. With 100 rows, a write to row 100
  // (0-based) gives 100 + 1 + 20 = 121.
  const int Rows = std::min(qxWorkbookMaxRows, std::max(FRows, Row + 1 + SheetModelSpareRows));
  const int Cols = std::min(qxWorkbookMaxCols, std::max(FCols, Col + 1 + SheetModelSpareCols));
  if (Rows > FRows) {
    // Qt wants the inclusive range of new rows announced before the count changes, and
    // endInsertRows after it.
    beginInsertRows(QModelIndex(), FRows, Rows - 1);
    FRows = Rows;
    endInsertRows();
  }
  if (Cols > FCols) {
    beginInsertColumns(QModelIndex(), FCols, Cols - 1);
    FCols = Cols;
    endInsertColumns();
  }
}

void TqxSheetModel::CellsChanged(const TqxCellRange& Range) {
  if (FUpdates > 0) {
    FPending = true;
    return;
  }
  if (Range.Row2 >= FRows || Range.Col2 >= FCols) Grow(Range.Row2, Range.Col2);
  // The corner is clamped because Grow may have stopped at the limit, short of Range.
  emit dataChanged(index(Range.Row1, Range.Col1), index(std::min(Range.Row2, FRows - 1), std::min(Range.Col2, FCols - 1)));
}

void TqxSheetModel::Reset() {
  if (FUpdates > 0) {
    FPending = true;
    return;
  }
  beginResetModel();
  const TqxWorksheet* S = Active();
  const int UsedRows = S ? S->UsedRowCount() : 0;
  int UsedCols = S ? S->UsedColCount() : 0;
  // A merge may reach past the last used column; Col2 is 0-based, so + 1 makes it a count.
  if (S)
    for (const TqxCellRange& M : S->Merges()) UsedCols = std::max(UsedCols, M.Col2 + 1);
  // 3 used rows give the minimum of 100, while 90 give 110.
  FRows = std::min(qxWorkbookMaxRows, std::max(SheetModelMinRows, UsedRows + SheetModelSpareRows));
  FCols = std::min(qxWorkbookMaxCols, std::max(SheetModelMinCols, UsedCols + SheetModelSpareCols));
  FPending = false;
  endResetModel();
}

// Holds nest, and only the outermost release acts. The held ranges were not stored, so a full
// Reset stands in for them; a call without a matching BeginUpdate does nothing.
void TqxSheetModel::EndUpdate() {
  if (FUpdates > 0 && --FUpdates == 0 && FPending) Reset();
}
