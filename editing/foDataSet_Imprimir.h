#pragma once
// "Imprimir Conjunto de Dados com Filtros": a data set, or chosen variables and rows of it,
// written into a new output with colour codes (PrintDataSetWithColours); and the sub-dialog that
// edits one colour code.
#include <cstdint>
#include <vector>

#include <QDialog>

#include "foDataSet_Base.h"
#include "qxDataSetPrint.h"

class QComboBox;
class QGroupBox;
class QRadioButton;
class QTableWidget;

// A colour box: the 16 basic colours and "Outra ...", which asks QColorDialog for another.
class TqxColourCombo : public QWidget {
public:
  explicit TqxColourCombo(QWidget* Parent = nullptr);
  std::uint32_t Colour() const;            // 0xRRGGBB
  void SetColour(std::uint32_t Colour);    // a colour outside the list is added before "Outra ..."
  QComboBox* Combo;

private:
  void Chosen(int Index);
  int FLast = 0;
};

class TfoGeral_DadosCodigoDeCores : public QDialog {
public:
  explicit TfoGeral_DadosCodigoDeCores(const TqxDataSet& DataSet, QWidget* Parent = nullptr);
  // "&OK": refused without a variable ("Escolha uma Variável, por favor").
  void btnOKClick();
  TqxColourCode Code() const;
  void SetCode(const TqxColourCode& Code);

  QComboBox* cbNome;
  QLineEdit* edExp;
  QLineEdit* edComent;
  TqxColourCombo* cbCor;
  QPushButton* btnOK;
  QPushButton* btnCancelar;
  QPushButton* btnAjuda;
};

class TfoDataSet_Imprimir : public TfoDataSet_Base {
public:
  explicit TfoDataSet_Imprimir(QWidget* Parent = nullptr);

  void VariablesOptionClick();
  void RowsOptionClick();
  void btnSelecaoClick();
  void btnFiltroClick();
  // Add and edit open the sub-dialog modally; the three act on sgCores.
  void btnAdicionarClick();
  void btnEditarClick();
  void btnRemoverClick();
  // Appends (Row < 0) or rewrites a code row.
  void SetCodeRow(int Row, const TqxColourCode& Code);
  std::vector<TqxColourCode> Codes() const;
  int CodeCount = 0;
  // " &Aplicar": a new output named after the data set and the print into it.
  void btnOkClick();

  QGroupBox* gbVariaveis;
  QRadioButton* rbvTodas;
  QRadioButton* rbvSelecao;
  QLineEdit* EditSelecao;
  QToolButton* btnSelecao;
  QGroupBox* gbObservacoes;
  QRadioButton* rboTodas;
  QRadioButton* rboSe;
  QLineEdit* EditSe;
  QPushButton* btnFiltro;
  QRadioButton* rboIndice;
  QLineEdit* edIndices;
  QGroupBox* gbCores;
  QTableWidget* sgCores;
  QPushButton* btnAdicionar;
  QPushButton* btnEditar;
  QPushButton* btnRemover;
  QPushButton* btnOk;
  QPushButton* btnCancelar;
  QPushButton* btnAjuda;
};
