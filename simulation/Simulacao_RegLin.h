#pragma once
// "Análise de Regressão e Correlação Linear Simples": a simulated bivariate normal sample or two
// chosen vectors, fitted by least squares, with the analysis of variance, the slope's test and
// interval, per-observation diagnostics and bands, the extreme observations and five charts.
// Modeless, on top, freed when closed; owns its last results until "Salvar Dados".
#include <memory>
#include <vector>

#include "foSimulacao_Base_II.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TkpEdit;
class TqxDataSet;
class TqxGeneral;
class TSimChart;

class TfoSimulacao_RegLin : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  explicit TfoSimulacao_RegLin(QWidget* Parent = nullptr);
  ~TfoSimulacao_RegLin() override;
  void RefreshObjectLists() override;
  void btnAplicarClick();
  void btnSalvarClick();
  void rbSimulaClick();
  // Draws (checked) or clears the line of check box Index (0 .. 6) on grRetaRes.
  void ShowLine(int Index, bool On);

  TkpEdit *edxMP, *edxDVP, *edxTA, *edyMP, *edyDVP, *edxyCorr;
  QComboBox *cbListaX, *cbListaY;
  QCheckBox* rbSimula;  // checked: simulate; unchecked: the chosen vectors
  QGroupBox *gbSimular, *gbEscolha;
  QSpinBox* edDigitos;
  TkpEdit *edxAM, *edxSQD, *edyAM, *edySQD, *edxyCorrAM, *edxySQD, *edLimH, *edLimRS, *edLimDF;
  QTabWidget* PageControl1;
  TkpStringAlignGrid *g2, *g3, *xyDif, *g4;
  TSimChart *grEstimRes, *grIndDFits, *grXRes, *grIndH, *grRetaRes;
  QCheckBox *cbMediaX, *cbMediaY, *cbICM, *cbICP, *cbReta, *cbMaiorRes, *cbMaiorDesv;
  QPushButton* btnSalvar;

  std::unique_ptr<TqxDataSet> FData;
  std::unique_ptr<TqxGeneral> FMiscel, FAnova, FQXY;
  // What the grids and lines show, kept after the results are saved.
  std::unique_ptr<TqxDataSet> FShown;

private:
  void ShowLimits(int N);
  void SetNames(const std::string& X, const std::string& Y);
  int FN = 0;
  double FL = 0;
  int FMinX = 1, FMaxX = 1, FMaxRes = 1, FMaxDev = 1;
};
