#pragma once
// The dialog "Diagrama de Ramo e Folhas": numeric variables to display, group variables and
// filter; Aplicar writes one diagram per group into a new output document.
#include "foDataSet_Base.h"

class QCheckBox;

class TfoDataSet_RamosFolhas : public TfoDataSet_Base_4 {
  Q_OBJECT

public:
  explicit TfoDataSet_RamosFolhas(QWidget* Parent = nullptr);

  // Refuses factors: Exception "Variáveis do tipo fator não são permitidas aqui".
  void AddAnalysisVariable(const std::string& Name) override;
  virtual void btnAplicarClick();
  void HelpClick() override;   // help context 1085

  QCheckBox* chbExcluirExtremos = nullptr;
  QCheckBox* chbSalvarDados = nullptr;
};
