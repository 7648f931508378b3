#pragma once
// The user density dialog "Função Densidade de Probabilidade": a density given by an expression
// in x over an interval is checked, plotted, integrated over an interval or a lower tail, and
// summarised by its moments. It keeps no object lists, so it never listens to the message bus.
#include "foSimulacao_Base.h"

class QChart;
class QChartView;
class QCheckBox;
class QLineEdit;
class QLineSeries;
class QRadioButton;
class TkpEdit;
class TkpStringAlignGrid;
class TqxTickAxis;

class TfoProb_Usuario : public TfoSimulacao_Base {
  Q_OBJECT

public:
  explicit TfoProb_Usuario(QWidget* Parent = nullptr);

  void btnAplicarClick();
  void edExpFileClick();

  double Lower = 0, Upper = 0;

  QLineEdit* EdExp;
  QLineEdit* EdLL;
  QLineEdit* EdHL;
  QPushButton* edExpFile;
  QCheckBox* cbMomentos;
  QRadioButton* rbProbInt;
  QLineEdit* edx1;
  QLineEdit* edx2;
  TkpEdit* edInt;
  QRadioButton* rbMenor;
  QLineEdit* edx;
  TkpEdit* edMenor;
  TkpStringAlignGrid* g3;
  QChartView* grUserDens;
  QLineSeries* Curve;
  QLineSeries* Mark1;
  QLineSeries* Mark2;

private:
  TqxTickAxis* FAxisX;
  TqxTickAxis* FAxisY;
};
