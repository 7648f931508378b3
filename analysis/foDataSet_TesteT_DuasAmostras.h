#pragma once
// The dialog "Duas Médias": response variables (names or "X := Y" lines) and factors, group
// variables, filter and weight; alpha, hypothesised values, kind of test, the test ("Teste t",
// "Teste de Permutação", "Bootstrap") and its repetitions; the output choices. Aplicar is enabled
// only while both lists hold entries; it checks the input, then runs the two-sample engine into a
// new output document.
#include <vector>

#include "foDataSet_Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TfoDataSet_TesteT_DuasAmostras : public TfoDataSet_Base_3 {
  Q_OBJECT

public:
  explicit TfoDataSet_TesteT_DuasAmostras(QWidget* Parent = nullptr);

  void lbVariaveisClick() override;
  virtual void sbIncluiRespostaClick();
  virtual void sbIncluiFatorClick();
  virtual void btnDefinirClick();
  virtual void btnAplicarClick();
  virtual void HelpClick();  // help context 1096
  void UpdateApplyButton();
  int Kind() const;
  int Test() const;  // 0 t test, 1 permutation, 2 bootstrap

  QListWidget* lbvResposta = nullptr;
  QToolButton* sbIncluiResposta = nullptr;
  QToolButton* sbExcluiResposta = nullptr;
  QPushButton* btnDefinir = nullptr;
  QListWidget* lbFatores = nullptr;
  QToolButton* sbIncluiFator = nullptr;
  QToolButton* sbExcluiFator = nullptr;
  QLineEdit* ed_Alfa = nullptr;
  QLineEdit* ed_ValorHip = nullptr;
  QLineEdit* ed_Rep = nullptr;
  QGroupBox* rg_Tipo = nullptr;
  std::vector<QRadioButton*> KindButtons;
  QGroupBox* rgTest = nullptr;
  std::vector<QRadioButton*> TestButtons;
  QCheckBox* cb_ImpTeste = nullptr;
  QCheckBox* cb_SalvaTeste = nullptr;
  QCheckBox* cb_ImpDados = nullptr;
  QCheckBox* cb_SalvaDados = nullptr;
};
