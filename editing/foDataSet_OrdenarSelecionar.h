#pragma once
// "Ordenação das Observações", "Selecionar Observações" and " Remover Variáveis": thin dialogs on
// one data set over the routines of qxOrdenarSelecionar.h.
#include <vector>

#include "foDataSet_Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TfoDataSet_Ordenar : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_Ordenar(QWidget* Parent = nullptr);
  void sbIncluiVariavelClick();   // the selected variables as keys, each once
  void sbExcluiVariavelClick();
  void btnOKClick();              // a sorted copy registered, or the data set sorted; stays open

  QListWidget* lbVarOrd = nullptr;
  QToolButton* sbIncluiVariavel = nullptr;
  QToolButton* sbExcluiVariavel = nullptr;
  QGroupBox* GBOpcao = nullptr;
  QRadioButton* rbAsc = nullptr;
  QRadioButton* rbDesc = nullptr;
  QLineEdit* EditNovo = nullptr;
  QLineEdit* edRotuloNovoConjunto = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
};

class TfoDataSet_SelecionarObservacoes : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_SelecionarObservacoes(QWidget* Parent = nullptr);
  // The checked option's field enabled, the others not; " &Aplicar" enabled when that field holds text.
  void UpdateOptions();
  void UpdateVariables();
  void btnFiltroClick();
  void btnSelecaoClick();   // appends the selected variable to edSelecao
  void btnOKClick();        // registers the new data set, or writes it into an output; stays open

  QLineEdit* EditNovo = nullptr;
  QLineEdit* edRotuloNovoConjunto = nullptr;
  QGroupBox* GBSelecionar = nullptr;
  QRadioButton* RBFiltro = nullptr;
  QRadioButton* RBIndices = nullptr;
  QRadioButton* RBAprox = nullptr;
  QRadioButton* RBExat = nullptr;
  QLineEdit* edFiltro = nullptr;
  QPushButton* btnFiltro = nullptr;
  QLineEdit* edIndices = nullptr;
  QLineEdit* edAprox = nullptr;
  QLineEdit* edExat = nullptr;
  QGroupBox* GBVariaveis = nullptr;
  QRadioButton* rbvTodas = nullptr;
  QRadioButton* rbvSelecao = nullptr;
  QLineEdit* edSelecao = nullptr;
  QToolButton* btnSelecao = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
};

class TfoDataSet_RemoverVariaveis : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_RemoverVariaveis(QWidget* Parent = nullptr);
  void sbIncluiVariavelClick();   // the selected variables, each once
  void sbExcluiVariavelClick();
  void cbRemoverClick();          // the caption follows the check
  void btnOKClick();              // RemoveVariables; closes when it ran

  QListWidget* lbSelecionadas = nullptr;
  QToolButton* sbIncluiVariavel = nullptr;
  QToolButton* sbExcluiVariavel = nullptr;
  QCheckBox* cbRemover = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
};
