#pragma once
// The combinatorics dialog "Análise Combinatória": combinations, arrangements, permutations,
// permutations with repetitions and the number of possibilities, one technique at a time.
#include "foSimulacao_Base.h"

class QButtonGroup;
class QRadioButton;
class QSpinBox;
class TkpEdit;
class QLineEdit;

class TfoProb_AnaliseComb : public TfoSimulacao_Base {
  Q_OBJECT

public:
  explicit TfoProb_AnaliseComb(QWidget* Parent = nullptr);

  void btnAplicarClick();
  int Technique() const;

  QButtonGroup* rgTecnicas;
  TkpEdit* edCombN;
  TkpEdit* edCombX;
  TkpEdit* edCombRes;
  TkpEdit* edArrN;
  TkpEdit* edArrX;
  TkpEdit* edArrRes;
  TkpEdit* edPerm;
  TkpEdit* edPerRes;
  TkpEdit* edPerRN;
  QLineEdit* edPerRX;
  TkpEdit* edPerRRes;
  QLineEdit* edNumPos;
  TkpEdit* edNPosRes;
};
