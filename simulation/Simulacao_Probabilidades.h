#pragma once
// The probability teaching windows: the normal approximation to the binomial, a discrete
// distribution typed as a matrix, normal probabilities and quantiles, and the tail areas and
// critical values of the F, t and chi-square. Nothing random, nothing stored; the numbers come
// from probability/qxSimulacaoResultados.
#include "foSimulacao_Base_II.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TkpEdit;
class TSimChart;

// "Aproximação Normal Para a Distribuição Binomial". Modal.
class TfoSimulacao_NorBin : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  explicit TfoSimulacao_NorBin(QWidget* Parent = nullptr);
  void btnAplicarClick();
  TkpEdit *edT, *edP, *edMean, *edVar, *edAssim, *edCurtose;
  TSimChart* grHisto;
};

// "Distribuições Discretas do Usuário": values in row 1 and probabilities in row 2 of a matrix.
// Modeless, stays on top, frees itself when closed.
class TfoSimulacao_PDisc : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  explicit TfoSimulacao_PDisc(QWidget* Parent = nullptr);
  void RefreshObjectLists() override;
  void btnAplicarClick();
  QComboBox* cbProbVal;
  TkpStringAlignGrid* kpMDValues;
  TSimChart *grHistoProb, *grHistoFD;
};

// "Cálculo de Probabilidades na Distribuição Normal". Modal.
class TfoSimulacao_NorProb : public TfoSimulacao_Base {
  Q_OBJECT
public:
  explicit TfoSimulacao_NorProb(QWidget* Parent = nullptr);
  void btnAplicarClick();
  void UpDownMPClick(bool Up);
  void UpDownDVPClick(bool Up);
  // The chart's image on a white background, as "Copiar" puts it on the clipboard.
  static QImage ChartImage(TSimChart& Chart);
  TkpEdit *edxMP, *edxDVP, *ed681, *ed682, *ed951, *ed952, *ed991, *ed992;
  TkpEdit *edx1, *edx2, *edInt, *edz1, *edz2, *edx, *edMenor, *edZMenor;
  TkpEdit *edAreaEntre, *edXAreaEntre1, *edXAreaEntre2, *edZAreaEntre1, *edZAreaEntre2;
  TkpEdit *edAreaEsq, *edXAreaEsq, *edZAreaEsq, *edAreaDir, *edXAreaDir, *edZAreaDir;
  QRadioButton *rbProbInt, *rbMenor, *rbAreaEntre, *rbAreaEsq, *rbAreaDir, *rbNaoCalcula;
  QToolButton *UpDownMPUp, *UpDownMPDown, *UpDownDVPUp, *UpDownDVPDown;
  TSimChart *grNormal, *grStdNorm;
  TSimChart* MenuTarget = nullptr;
};

// "Distribuição F de Snedecor" / "t de Student" / "Qui-Quadrado". Modal.
class TfoSimulacao_FTQ : public TfoSimulacao_Base {
  Q_OBJECT
public:
  explicit TfoSimulacao_FTQ(QWidget* Parent = nullptr);
  void cbDistClick();
  void ModeClick();
  void btnAplicarClick();
  void StepParam(TkpEdit* E, bool Up);
  QComboBox* cbDist;
  QLabel *lbPar1, *lbPar2, *lbX, *lbVal1, *lbVal2;
  TkpEdit *edPar1, *edPar2, *edx1, *edVal1, *edVal2;
  QToolButton *UpDownGLNUp, *UpDownGLNDown, *UpDownGLDUp, *UpDownGLDDown;
  QRadioButton *rbUnilateral, *rbBilateral, *rbArea, *rbQuantil;
  TSimChart* grDist;
};

namespace qxsimhelp {
inline constexpr int MDPM = 1131, PFR = 1140, NorBin = 1133, TCL = 1142, PDisc = 1141, NorProb = 1134, FTQ = 1130;
}
