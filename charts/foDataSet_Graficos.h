#pragma once
// The chart wizard on one data set: groups and filter on the first page, one of 22 chart kinds
// and its inputs on the second; "Conclui&r" builds the charts of the kind per group, registers
// every window and shows the last. The pages keep their inputs while the wizard lives.
#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "qxDataSetGraficos.h"
#include "qxGraphicNodes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TkpStringAlignGrid;

class TfoDataSet_Graficos : public QDialog {
  Q_OBJECT
public:
  explicit TfoDataSet_Graficos(TqxDataSet* DataSet, QWidget* Parent = nullptr);

  // The controls of one kind's page (nullptr where the page has none).
  struct TKindPage {
    QWidget* Page = nullptr;
    QLineEdit* X = nullptr;
    QListWidget* Y = nullptr;
    QLineEdit* X2 = nullptr;
    QLineEdit* X3 = nullptr;
    QCheckBox* CubeRoot = nullptr;   // "Raiz Cúbica"
  };

  QStackedWidget* NB = nullptr;
  QComboBox* cbConjunto = nullptr;
  QLineEdit* edRotulo = nullptr;
  QPlainTextEdit* memAtributos = nullptr;
  QListWidget* lbVariaveis = nullptr;
  QListWidget* lbGrupos = nullptr;
  QPushButton* sbIncluiGrupo = nullptr;
  QPushButton* sbExcluiGrupo = nullptr;
  QPushButton* btnFiltro = nullptr;
  QLineEdit* edFiltro = nullptr;
  QComboBox* CB_Graficos = nullptr;
  QListWidget* lbVariaveis2 = nullptr;
  QStackedWidget* Sub_NB = nullptr;
  std::array<TKindPage, qxChartKindCount> Pages;
  TkpStringAlignGrid* G = nullptr;
  QPushButton *BBAddExp = nullptr, *BBEditExp = nullptr, *BBDelExp = nullptr;
  QPushButton *Btn_Voltar = nullptr, *Btn_Avancar = nullptr, *Btn_Ajuda = nullptr, *Btn_Cancela = nullptr;

  TqxDataSet* DataSet = nullptr;   // not owned
  std::vector<TqxFunctionRow> Functions;
  int FunctionCount() const { return static_cast<int>(Functions.size()); }
  std::array<bool, qxChartKindCount> Ready{};

  int CurrentKind() const;
  void SetKind(int Kind);              // CB_Graficos and CB_GraficosChange
  void Btn_AvancarClick();             // first click: second page; later: build the charts
  void Btn_VoltarClick();
  // The tall form (452 high) for the first page and the functions kind, the compact one (344, or
  // what the controls need at the least) for the other kinds.
  void SetTall(bool Tall);
  void Btn_AjudaClick();
  void sbIncluiGrupoClick();
  void sbExcluiGrupoClick();
  // The selected columns of lbVariaveis2 into the current page's X edit (the last accepted one),
  // Y list (every accepted one not held yet), second or third edit.
  void AddToX();
  void AddToY();
  void RemoveFromY();
  void AddToX2();
  void AddToX3();
  void AddFunction(const TqxFunctionRow& Row);
  void RemoveFunction(int Index);   // 0-based
  TqxChartKindInputs Inputs(int Kind) const;
  void UpdateReady();               // Ready of the current kind, Btn_Avancar follows

private:
  std::string AskExpression();   // the expression editor on the data set; empty when cancelled
  void FillGrid();
  bool Accepts(TqxChartInputKind Kind, const std::string& Column) const;
  std::vector<std::string> SelectedColumns(TqxChartInputKind Kind) const;
};

// The action "actnDS_Graficos": the wizard on the selected data set, modal.
void RunChartWizard();
