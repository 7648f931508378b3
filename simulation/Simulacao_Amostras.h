#pragma once
// The sampling teaching windows: the running relative frequency of Bernoulli trials, the central
// limit theorem for five parent distributions, and the descriptive statistics of one sample.
#include <memory>

#include "foSimulacao_Base_II.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class TkpEdit;
class TqxDataSet;
class TqxGeneral;
class TqxLinear;
class TSimChart;

// " Propriedades de Frequência Relativa". Modal.
class TfoSimulacao_PFR : public TfoSimulacao_Base {
  Q_OBJECT
public:
  explicit TfoSimulacao_PFR(QWidget* Parent = nullptr);
  void btnAplicarClick();
  TkpEdit *edT, *edP, *edF, *edFR;
  TSimChart* c;
};

// "Teorema Central do Limite". Modal.
class TfoSimulacao_TCL : public TfoSimulacao_Base {
  Q_OBJECT
public:
  explicit TfoSimulacao_TCL(QWidget* Parent = nullptr);
  void rgParentDistClick();
  void btnAplicarClick();
  int Parent() const;  // 0 normal .. 4 Poisson
  QRadioButton* rbParent[5];
  QLabel *lbPar1, *lbPar2;
  TkpEdit *edPar1, *edPar2, *edTam, *edNum;
  TSimChart *grParentDist, *grHistoMedia;
  TkpStringAlignGrid* gdMean;
  QTabWidget* PageControl1;
};

// "Estatística Descritiva". Modeless, stays on top, frees itself when closed; owns the results
// of its last run until "Salvar Dados" hands them to the tree.
class TfoSimulacao_MDPM : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  explicit TfoSimulacao_MDPM(QWidget* Parent = nullptr);
  ~TfoSimulacao_MDPM() override;
  void RefreshObjectLists() override;
  void rbSimulaClick();
  void btnAplicarClick();
  void rbTeoricaClick();
  void btnSaveClick();
  QGroupBox *GroupBox1, *GroupBox2;
  QRadioButton *rbAssimNeg, *rbSimet, *rbAssimPos;
  TkpEdit* edNVals;
  QCheckBox *rbTeorica, *rbSimula;
  QComboBox* ComboBox1;
  QPushButton* btnSave;
  TkpStringAlignGrid *g2, *g1;
  QTabWidget* PageControl1;
  TSimChart *Histo, *Pontos1, *Pontos2, *BoxPlot;
  QPlainTextEdit* meRamoFolhas;
  std::unique_ptr<TqxGeneral> FStats, FFiveNum;
  std::unique_ptr<TqxDataSet> FTable, FFreq;
  double FW = 0, FL = 0, FU = 0;
  int FN = 0;

private:
  std::unique_ptr<TqxLinear> FJitter;
};
