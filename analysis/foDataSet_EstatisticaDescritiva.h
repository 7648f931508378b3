#pragma once
// The dialog "Estatísticas Descritivas": the variables to analyse (names or "X := Y" lines made
// in the expression editor), group variables, filter and weight, the family of statistics with
// its check boxes, and the output choices. Aplicar gathers the options and runs the descriptive
// engine into a new output document; the dialog stays open, and every Aplicar makes a new output.
#include <vector>

#include "foDataSet_Base.h"
#include "qxEstatisticaDescritiva.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TfoDataSet_EstatisticaDescritiva : public TfoDataSet_Base_3 {
  Q_OBJECT

public:
  explicit TfoDataSet_EstatisticaDescritiva(QWidget* Parent = nullptr);

  // The base's display, then the include and weight-expression buttons follow the column's kind.
  void lbVariaveisClick() override;
  void FormShow() override;   // the base's show, then the dialog at 200, 80 in the main window, inside it
  virtual void sbIncluiAnalisarClick();
  virtual void sbExcluiAnalisarClick();
  virtual void btnDefinirClick();
  virtual void btnAplicarClick();
  virtual void HelpClick();   // help context 1080

  // The options as the controls hold them.
  TqxDescriptiveOptions Options() const;

  QLabel* labAnalisar = nullptr;
  QListWidget* lbAnalisar = nullptr;
  QToolButton* sbIncluiAnalisar = nullptr;
  QToolButton* sbExcluiAnalisar = nullptr;
  QPushButton* btnDefinir = nullptr;
  QRadioButton* RB_Posicao = nullptr;
  QRadioButton* RB_Ordem = nullptr;
  QGroupBox* gbPosicao = nullptr;
  QGroupBox* gbOrdem = nullptr;
  // The statistic boxes in creation order; each carries its code in the property "Tag".
  std::vector<QCheckBox*> PositionBoxes;
  std::vector<QCheckBox*> PercentileBoxes;
  QGroupBox* gbSaida = nullptr;
  QCheckBox* chbIEstat = nullptr;
  QCheckBox* chbAEstat = nullptr;
  QCheckBox* chbIMFrame = nullptr;
  QCheckBox* chbAMFrame = nullptr;

private:
  void FamilyChanged();
};
