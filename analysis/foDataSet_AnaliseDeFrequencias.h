#pragma once
// The dialog "Análise de Freqüências": the table definitions (composed in the table-definition
// dialog), group variables, filter and weight on the first page; the output choices, the
// histogram and the class intervals on the second. Aplicar checks the input, then runs the
// frequency engine into a new output document; the dialog stays open.
#include <vector>

#include "foDataSet_Base.h"
#include "qxAnalysisOptions.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class TfoDataSet_AnaliseDeFrequencias : public TfoDataSet_Base_3 {
  Q_OBJECT

public:
  explicit TfoDataSet_AnaliseDeFrequencias(QWidget* Parent = nullptr);

  virtual void btnDefinirTabelasClick();
  virtual void btnLimparClick();
  virtual void btnAplicarClick();
  virtual void HelpClick();  // help context 1075
  // The three rows that depend on the chi-square follow its two boxes, then the bits.
  void chbQuiQuadClick();
  // The class-interval method chosen (0 Sturges, 1 square root, 2 given limits).
  int IntervalMethod() const;
  // The option bits as the boxes hold them (bit I from 1).
  const std::vector<bool>& OptionBits() const { return FBits.Bits(); }

  QPushButton* btnDefinirTabelas = nullptr;
  QPushButton* btnLimpar = nullptr;
  QLineEdit* edTabelas = nullptr;
  // The output boxes by bit: Boxes[I] is the box of bit I (nullptr for bit 0).
  std::vector<QCheckBox*> Boxes;
  QCheckBox* chbHistograma = nullptr;
  QGroupBox* rgInt = nullptr;
  std::vector<QRadioButton*> IntervalButtons;
  QLineEdit* edInt = nullptr;

private:
  TqxOptionBits FBits;
  std::vector<QWidget*> FChiDependents;
};
