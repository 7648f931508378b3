#pragma once
// The dialog " Suavização de Dados por Medianas Móveis": an order variable X, the variables Y to
// smooth, group variables and filter, the smoother and what to make of the result (a chart, a
// data set or both); Aplicar smooths every group.
#include <vector>

#include "foDataSet_Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TfoDataSet_MedianasMoveis : public TfoDataSet_Base_4 {
  Q_OBJECT

public:
  explicit TfoDataSet_MedianasMoveis(QWidget* Parent = nullptr);

  // Refuses factors: Exception "Variáveis Fatores não são permitidas aqui".
  void AddAnalysisVariable(const std::string& Name) override;
  // X := the current variable; emptied by its remove button.
  virtual void sbIncluiXClick();
  virtual void sbExcluiXClick();
  virtual void btnAplicarClick();
  void HelpClick() override;   // help context 1086

  QLabel* labX = nullptr;
  QLineEdit* edX = nullptr;
  QToolButton* sbIncluiX = nullptr;
  QToolButton* sbExcluiX = nullptr;
  QGroupBox* rgMetodo = nullptr;
  std::vector<QRadioButton*> MethodButtons;   // "4253H - duplo", "3RSSH - duplo"
  QGroupBox* rgSaida = nullptr;
  std::vector<QRadioButton*> OutputButtons;   // chart, data set, both
  QCheckBox* chbImprime = nullptr;
  QCheckBox* chbSalva = nullptr;
  QCheckBox* chbSalvaDados = nullptr;
};
