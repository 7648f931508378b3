#pragma once
// The dialog "Definir Tabelas de Freqüências": composes one-way items (a variable name) and
// crossed items "CRUZ(A;B)" and appends them to the definitions text. The group variables of the
// analysis dialog are left out of its variable list; Cancelar gives back the text it was shown
// with.
#include <string>
#include <vector>

#include "foDataSet_Base.h"

class QGroupBox;
class QRadioButton;

class TfoDataSet_TabelasDeFrequencias : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_TabelasDeFrequencias(QWidget* Parent = nullptr);

  // Before showing: the analysis dialog's group variables and its definitions text.
  void SetGroups(const std::vector<std::string>& Groups) { FGroups = Groups; }
  void SetTables(const QString& Text);
  QString Tables() const;

  void FormShow() override;
  void lbVariaveisClick() override;
  void rgTipoTabelaClick();
  void sbTabelasClick();
  void UpdateInsertButton();

  QGroupBox* rgTipoTabela = nullptr;
  QRadioButton* rbSimples = nullptr;
  QRadioButton* rbCruzada = nullptr;
  QLineEdit* edTabSimples = nullptr;
  QToolButton* sbTabSimples = nullptr;
  QLineEdit* edTabCruz1 = nullptr;
  QLineEdit* edTabCruz2 = nullptr;
  QToolButton* sbTabCruz1 = nullptr;
  QToolButton* sbTabCruz2 = nullptr;
  QToolButton* sbTabelas = nullptr;
  QLineEdit* edTabelas = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnAjuda = nullptr;

private:
  void PutSelected(QLineEdit& Box);
  std::vector<std::string> FGroups;
  QString FShownText;
};
