#pragma once
// The bytecode listing: one instruction per row, coloured by its operation.
#include <string>

#include <QColor>
#include <QDialog>

class TkpStringAlignGrid;
namespace psCORE {
class TByteCode;
}

class TByteCode_DLG : public QDialog {
  Q_OBJECT
public:
  explicit TByteCode_DLG(QWidget* Parent = nullptr);
  TkpStringAlignGrid* IC;
  // Fills the grid: row 0 titles, instruction i in row i + 1.
  void Fill(const psCORE::TByteCode& Code);
};

// The text colour of a data cell of a row with this mnemonic.
QColor ByteCodeRowColor(const std::string& Mnemonic);
