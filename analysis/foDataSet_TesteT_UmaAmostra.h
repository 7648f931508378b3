#pragma once
// The dialog "Uma Média": the variables to test (names or "X := Y" lines), group variables,
// filter and weight; alpha, the hypothesised value(s) and the kind of test; the output choices.
// Aplicar checks the input, then runs the one-sample t test into a new output document.
#include <string>
#include <vector>

#include "foDataSet_Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TqxDataSet;

class TfoDataSet_TesteT_UmaAmostra : public TfoDataSet_Base_3 {
  Q_OBJECT

public:
  explicit TfoDataSet_TesteT_UmaAmostra(QWidget* Parent = nullptr);

  void lbVariaveisClick() override;
  virtual void sbIncluiAnalisarClick();
  virtual void btnDefinirClick();
  virtual void btnAplicarClick();
  virtual void HelpClick();  // help context 1095
  // The test kind chosen (0 left, 1 right, 2 two-sided).
  int Kind() const;

  QLabel* labAnalisar = nullptr;
  QListWidget* lbAnalisar = nullptr;
  QToolButton* sbIncluiAnalisar = nullptr;
  QToolButton* sbExcluiAnalisar = nullptr;
  QPushButton* btnDefinir = nullptr;
  QLineEdit* ed_Alfa = nullptr;
  QLineEdit* ed_ValorHip = nullptr;
  QGroupBox* rg_Tipo = nullptr;
  std::vector<QRadioButton*> KindButtons;
  QCheckBox* cb_ImpTeste = nullptr;
  QCheckBox* cb_SalvaTeste = nullptr;
  QCheckBox* cb_ImpDados = nullptr;
  QCheckBox* cb_SalvaDados = nullptr;
};

// Pieces both t-test dialogs share.
// The kind box " Tipo " with its three items (two-sided chosen); Buttons receives them.
QGroupBox* TTestKindBox(QWidget* Parent, std::vector<QRadioButton*>& Buttons);
// The output box " Saída ": statistics and data, each printed (statistics checked) and/or stored.
QGroupBox* TTestOutputBox(QWidget* Parent, QCheckBox*& PrintTest, QCheckBox*& StoreTest, QCheckBox*& PrintData,
                          QCheckBox*& StoreData);
// The index of the checked button of Buttons; Otherwise when none is.
int TTestChosen(const std::vector<QRadioButton*>& Buttons, int Otherwise);
// The columns of First named by the entries (a name, or the target of "X := Y"); Exception naming
// an unknown one.
std::vector<int> TTestColumns(const TqxDataSet& First, const std::vector<std::string>& Entries);
// The number in Text; EConvertError for anything else.
double TTestReadNumber(const std::string& Text);
// The hypothesised values of Text (none when blank); EConvertError for a token that is no number.
std::vector<double> TTestReadHypotheses(const std::string& Text);
