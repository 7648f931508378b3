#pragma once
// Analyses of variance of simulated normal data: "Análise da Variação de Classificações
// Simples" (five levels of A) and "Análise da Variação de Classificações Duplas" (three levels
// of A by two of B). The user types each level's (cell's) mean, variance and replications in the
// grid `g`; a run shows the level statistics, the analysis-of-variance table and bar charts of
// the means. Modal; each owns its last results until "Salvar Dados". The two-way window shares
// the one-way window's layout (input grid, result grids, bar chart, save button).
#include <functional>
#include <memory>
#include <vector>

#include "foSimulacao_Base_II.h"

class QPushButton;
class TqxRanDist;
class TqxDataSet;
class TqxGeneral;
class TSimChart;

// The layout both windows share.
class TfoSimulacao_Classificacao : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  TfoSimulacao_Classificacao(QWidget* Parent, int Levels);
  TkpStringAlignGrid *g2, *g3;
  TSimChart* grHisto;
  QPushButton* btnSave;
  // Test hook: the generator of the next runs (null: the routine's own normal generator).
  std::function<std::unique_ptr<TqxRanDist>()> MakeGenerator;

protected:
  // Rows 1 .. Levels of `g`: means and variances as numbers (0 for a cell that is not one),
  // replications truncated.
  void ReadInputs(std::vector<double>& Means, std::vector<double>& Variances, std::vector<int>& Reps) const;
  int FLevels;
};

class TfoSimulacao_OneWay : public TfoSimulacao_Classificacao {
  Q_OBJECT
public:
  explicit TfoSimulacao_OneWay(QWidget* Parent = nullptr);
  ~TfoSimulacao_OneWay() override;
  void RefreshObjectLists() override {}
  void btnAplicarClick();
  void btnSaveClick();

  std::unique_ptr<TqxGeneral> FTable;
  std::unique_ptr<TqxDataSet> FData;
};

class TfoSimulacao_TwoWay : public TfoSimulacao_Classificacao {
  Q_OBJECT
public:
  explicit TfoSimulacao_TwoWay(QWidget* Parent = nullptr);
  ~TfoSimulacao_TwoWay() override;
  void btnAplicarClick();
  void btnSaveClick();

  TkpStringAlignGrid *g4, *g5, *g6;
  TSimChart *grB, *grInter;
  std::unique_ptr<TqxGeneral> FTable, FA, FB;
  std::unique_ptr<TqxDataSet> FData;
};
