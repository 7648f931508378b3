#pragma once
// The dialog " Valores Letra": numeric variables, group variables and filter; Aplicar makes the
// letter-value table of every group, written into a new output document and/or kept.
#include "foDataSet_Base.h"

class QCheckBox;

class TfoDataSet_ValoresLetras : public TfoDataSet_Base_4 {
  Q_OBJECT

public:
  explicit TfoDataSet_ValoresLetras(QWidget* Parent = nullptr);

  // Refuses factors: Exception "Variáveis Fatores não são permitidas aqui".
  void AddAnalysisVariable(const std::string& Name) override;
  virtual void btnAplicarClick();
  void HelpClick() override;   // help context 1087

  QCheckBox* chbImprime = nullptr;
  QCheckBox* chbSalva = nullptr;
  QCheckBox* chbDados = nullptr;
};
