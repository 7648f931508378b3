#pragma once
// The format dialog of the sheet windows ("Formatar Células"): font name, size, colour of the
// workbook palette, bold, italic, horizontal and vertical alignment, word wrap and the decimals
// of numbers. It starts from a cell's style and gives the style chosen.
#include <QDialog>

#include "qxWorkbook.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QSpinBox;

class TfoFormatarCelulas : public QDialog {
public:
  explicit TfoFormatarCelulas(const TqxCellStyle& Start, QWidget* Parent = nullptr);
  // Start with the choices made; number formats other than fixed decimals stay when "Geral"
  // decimals were not touched.
  TqxCellStyle Chosen() const;

  QFontComboBox* cbFonte;
  QSpinBox* seTamanho;
  QComboBox* cbCor;
  QCheckBox* cbNegrito;
  QCheckBox* cbItalico;
  QComboBox* cbHorizontal;
  QComboBox* cbVertical;
  QCheckBox* cbQuebra;
  QSpinBox* seDecimais;   // -1: "Geral"

private:
  TqxCellStyle FStart;
  QString FStartFamily;  // as the font box showed it at first (the font may not be installed)
  int FStartDecimals;
};
