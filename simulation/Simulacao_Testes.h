#pragma once
// The t-test windows: "Teste Bilateral Para Uma Amostra de População Normal" (one sample) and
// "Comparação de Médias de Duas Amostras Independentes" (two samples). Each tests many simulated
// samples, or chosen vectors, at 5% and 1% and keeps a series of runs whose average rejection
// proportions it shows until "&Limpar simulação". Modeless, on top, freed when closed; each owns
// its last results until "Salvar &Dados".
#include <memory>

#include "foSimulacao_Base_II.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QCheckBox;
class TkpEdit;
class TqxDataSet;
struct TqxTestResults;

// The series state and the outputs both windows share.
class TfoSimulacao_TesteBase : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  explicit TfoSimulacao_TesteBase(QWidget* Parent);
  ~TfoSimulacao_TesteBase() override;

  void btnLimparClick();
  void btnSalvarClick();
  void rbSimulaClick();

  QCheckBox* rbSimula;  // checked: simulate; unchecked: the chosen vectors
  QGroupBox *gbPopulacao, *gbEscolha;
  QComboBox* cbListaX;
  TkpEdit *edRej95, *edRejPerc95, *edRej99, *edRejPerc99, *edMed95, *edMed99, *edNSim, *edt5, *edt1;
  QPushButton *btnLimpar, *btnSalvar;
  std::unique_ptr<TqxDataSet> FTests, FSamples;
  int FRuns = 0;
  double FSum5 = 0, FSum1 = 0;

protected:
  // Builds the outputs group and the buttons; the window's own inputs go first.
  void BuildOutputs(const char* LimparCaption);
  // Takes a run's results: series, outputs, grid rows through WriteRow.
  void TakeResults(TqxTestResults& R, bool NewSeries, int Tested);
  virtual void WriteRow(int i) = 0;
  // The critical values for the sizes typed.
  virtual void ShowCriticalValues() = 0;
  void ShowCritical(double DF);
};

class TfoSimulacao_OSamp : public TfoSimulacao_TesteBase {
  Q_OBJECT
public:
  explicit TfoSimulacao_OSamp(QWidget* Parent = nullptr);
  void RefreshObjectLists() override;
  void btnAplicarClick();

  TkpEdit *edxMP, *edxDVP, *edxTA, *edNA, *edH0;

protected:
  void WriteRow(int i) override;
  void ShowCriticalValues() override;
};

class TfoSimulacao_TSamp : public TfoSimulacao_TesteBase {
  Q_OBJECT
public:
  explicit TfoSimulacao_TSamp(QWidget* Parent = nullptr);
  void RefreshObjectLists() override;
  void btnAplicarClick();

  TkpEdit *edxMP, *edxDVP, *edxTA, *edNA, *edyMP, *edyDVP, *edyTA, *edH0;
  QComboBox* cbListaY;

protected:
  void WriteRow(int i) override;
  void ShowCriticalValues() override;
};
