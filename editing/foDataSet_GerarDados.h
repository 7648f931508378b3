#pragma once
// The dialogs that make new data out of a data set: "Gerar Novo Conjunto de Dados" (new data sets
// of expressions by groups), "Gerar Fatores" with its factor sub-dialog, and "Gerar Variáveis
// Numéricas". Each keeps its definitions in a grid (row 0 the headers, one row per definition,
// at least one data row) that "A&dicionar", "&Editar" and "E&xcluir" maintain; "&Aplicar" hands
// them to the routines of qxGerarDados.h.
#include <initializer_list>
#include <string>
#include <vector>

#include "foDataSet_Base.h"

class QComboBox;
class TkpStringAlignGrid;

// ---- Definition grids (shared with the aggregation dialog) -----------------------------------
// Columns with the headers, one fixed row, no fixed column, whole rows selected, two rows.
void DefGridSetup(TkpStringAlignGrid& Grid, std::initializer_list<const char*> Headers);
// Count + 1; the grid grows to Count + 1 rows when Count exceeds 1; row Count receives Texts.
void DefGridAppend(TkpStringAlignGrid& Grid, int& Count, const std::vector<std::string>& Texts);
// Count - 1 and the cursor's row (at least 1) deleted; at 0 the data cells are emptied instead.
// Returns the row deleted.
int DefGridDelete(TkpStringAlignGrid& Grid, int& Count);
// The texts of row Row.
std::vector<std::string> DefGridRow(const TkpStringAlignGrid& Grid, int Row);
// The cursor's row, at least 1.
int DefGridCursor(const TkpStringAlignGrid& Grid);

class TfoDataSet_GerarConjuntos : public TfoDataSet_Base_2 {
  Q_OBJECT

public:
  explicit TfoDataSet_GerarConjuntos(QWidget* Parent = nullptr);

  void FormShow() override;
  // The row on OK of the expression editor, as "A&dicionar" and "&Editar" take it.
  void AddDefinition(const std::string& Text);
  void EditDefinition(const std::string& Text);
  void AdicionarClick();
  void EditarClick();
  void DeletarClick();        // asks "Excluir expressão?"
  void btnOKClick();          // registers the new data sets and closes
  std::vector<std::string> Definitions() const;   // rows 1 .. rows - 1

  QLineEdit* EditNovo = nullptr;
  QLineEdit* edRotuloNovoConjunto = nullptr;
  TkpStringAlignGrid* sgExpressoes = nullptr;
  QPushButton* Adicionar = nullptr;
  QPushButton* Editar = nullptr;
  QPushButton* Deletar = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  int Count = 0;

private:
  void UpdateButtons();
};

// One factor definition.
class TfoGeral_OpcoesParaFatores : public QDialog {
  Q_OBJECT

public:
  explicit TfoGeral_OpcoesParaFatores(QWidget* Parent = nullptr);
  // The six fields in grid order; Set presets them.
  std::vector<std::string> Fields() const;
  void SetFields(const std::vector<std::string>& F);
  // Closes with OK when the name is a valid identifier; else "Identificador Inválido --> < name >".
  void OKClick();

  QLineEdit* Nome = nullptr;
  QLineEdit* Rotulo = nullptr;
  QComboBox* TipoFator = nullptr;
  QComboBox* TipoNivel = nullptr;
  QLineEdit* nNiveis = nullptr;
  QLineEdit* Tamanho = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
};

class TfoDataSet_GerarFatores : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_GerarFatores(QWidget* Parent = nullptr);

  void AddDefinition(const std::vector<std::string>& Fields);
  void EditDefinition(const std::vector<std::string>& Fields);
  void AdicionarClick();
  void EditarClick();
  void DeletarClick();   // asks "Excluir fator?"
  void btnOKClick();     // GenerateFactors; the dialog stays open

  TkpStringAlignGrid* G = nullptr;
  QPushButton* Adicionar = nullptr;
  QPushButton* Editar = nullptr;
  QPushButton* Deletar = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  int Count = 0;

private:
  void UpdateButtons();
};

class TfoDataSet_GerarVariaveisNum : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_GerarVariaveisNum(QWidget* Parent = nullptr);

  void AddDefinition(const std::string& Text);
  void EditDefinition(const std::string& Text);
  void AdicionarClick();
  void EditarClick();
  void DeletarClick();   // asks "Excluir expressão?"
  void BitBtn1Click();   // GenerateNumericVars; the dialog stays open

  TkpStringAlignGrid* sgExpressoes = nullptr;
  QPushButton* Adicionar = nullptr;
  QPushButton* Editar = nullptr;
  QPushButton* Deletar = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  int Count = 0;

private:
  void UpdateButtons();
};
