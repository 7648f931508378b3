#pragma once
// The dialog "Lista Conjuntos na Forma de Tabelas": the numeric variables whose values are
// listed and the factors that make the table's columns; every other qualitative or quantitative
// factor makes its rows. Aplicar writes the table into a new output document.
#include "foDataSet_Base.h"

class TfoDataSet_ListaPorTabela : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_ListaPorTabela(QWidget* Parent = nullptr);

  // edValores := the selected numeric variables joined by ","; each other selected variable
  // shows "Variável para listagem deve ser do tipo Numérica".
  virtual void sbValoresClick();
  // edColunas := the selected qualitative or quantitative factors joined by ","; each other
  // selected variable shows "Variável para listagem em coluna deve ser do tipo Fator".
  virtual void sbColunasClick();
  virtual void btnAplicarClick();
  virtual void HelpClick();   // help context 1022

  QLabel* labValores = nullptr;
  QLineEdit* edValores = nullptr;
  QToolButton* sbValores = nullptr;
  QLabel* labColunas = nullptr;
  QLineEdit* edColunas = nullptr;
  QToolButton* sbColunas = nullptr;
  QPushButton* btnAplicar = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* Help = nullptr;
};
