#pragma once
// The table model of the sheet windows: the active sheet of a workbook, cell (Row, Col) from 1 at
// model row Row - 1 and column Col - 1. Shows each cell's display text in its font, colour and
// alignment; typed texts that read as numbers become numbers (their number format kept), others
// texts, and an empty text empties the cell. Rows and columns reach past the used area so that
// new cells can be typed, and grow as cells are written further out.
#include <functional>

#include <QAbstractTableModel>

#include "qxWorkbook.h"

// Roles of a cell that shows a number, beside Qt's: SheetNumberRole, the number its text reads as
// (a double: the general format's exactly, a fixed format's as rounded), which a shorter form of it
// may stand for in a column too narrow for that text; SheetFormattedNumberRole, true for a number
// whose format writes a text that is not a plain number ("12.5%", "1,234.50"), which stands whole
// or not at all.
enum TqxSheetRole { SheetNumberRole = Qt::UserRole + 1, SheetFormattedNumberRole };

class TqxSheetModel : public QAbstractTableModel {
public:
  explicit TqxSheetModel(TqxWorkbook& Book, QObject* Parent = nullptr);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  // Columns "A", "B", ..., "AA"; rows "1", "2", ...
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

  // Whether cell (Row, Col) (0-based) may be typed into (all may without it), and what follows
  // a typed cell.
  std::function<bool(int Row, int Col)> CanEdit;
  std::function<void(int Row, int Col)> OnEdited;
  // Whether cell (Row, Col) (0-based) holds a value of a table of numbers whose cells are texts
  // (the data-set editor's): there a text that reads as a number shows as one, and every number
  // stands at the right. Without it only stored numbers are numbers, aligned by their style.
  std::function<bool(int Row, int Col)> NumberTexts;

  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool ReadOnly() const { return FReadOnly; }

  // Cells of Range (0-based) changed; while updates are held, remembered for EndUpdate.
  void CellsChanged(const TqxCellRange& Range);
  // Everything may have changed (another sheet, a cleared sheet, a loaded book).
  void Reset();
  void BeginUpdate() { ++FUpdates; }
  void EndUpdate();

private:
  const TqxWorksheet* Active() const;
  // Grows the row and column counts to hold (Row, Col) with room to spare.
  void Grow(int Row, int Col);

  TqxWorkbook& FBook;
  int FRows = 0, FCols = 0;
  int FUpdates = 0;
  bool FPending = false;
  bool FReadOnly = false;
};

// Column letters of a 0-based column ("A", ..., "Z", "AA", ...).
QString SheetColumnName(int Col);
