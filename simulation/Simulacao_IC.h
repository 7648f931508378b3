#pragma once
// "Taxas de Cobertura da Verdadeira Média em Intervalos de Confiança": many normal samples, the
// 95% and 99% t interval of each, how many cover the true mean, and every interval drawn blue
// (covers) or red (misses). Modal; owns its last results until "Salva Dados".
#include <memory>

#include "foSimulacao_Base_II.h"

class QPushButton;
class QTabWidget;
class TkpEdit;
class TqxDataSet;
class TSimChart;

class TfoSimulacao_IC : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  explicit TfoSimulacao_IC(QWidget* Parent = nullptr);
  ~TfoSimulacao_IC() override;

  void btnAplicarClick();
  void btnSalvaClick();
  // The critical values and degrees of freedom for the size typed in edTA.
  void ShowCriticalValues();

  TkpEdit *edMP, *edDVP, *edNA, *edTA;
  TkpEdit *edFC95, *edPerc95, *edFC99, *edPerc99, *edt5, *edt1, *edGL;
  QPushButton* btnSalva;
  QTabWidget* PageControl1;
  TSimChart *c95, *c99, *grNormal;
  std::unique_ptr<TqxDataSet> FCoverage, FSamples;
};
