#pragma once
// The dialog "Análise de Correlação": the variables to correlate and those to hold fixed (names
// or expressions), group variables, filter and weight on the first page; what to write and what
// to keep on the second. Aplicar runs the correlation engine into a new output document; the
// dialog stays open, and every Aplicar makes a new output.
#include <vector>

#include "foDataSet_Base.h"
#include "qxAnalysisOptions.h"
#include "qxCorrelacoes.h"

class QCheckBox;
class QGroupBox;

class TfoDataSet_AnaliseDeCorrelacoes : public TfoDataSet_Base_3 {
  Q_OBJECT

public:
  explicit TfoDataSet_AnaliseDeCorrelacoes(QWidget* Parent = nullptr);

  // The base's display, then: a factor enables only the group button, a numeric column the
  // buttons of the two lists and the weight.
  void lbVariaveisClick() override;
  // The base's handler, then the current entry too when it is a factor not yet listed.
  void sbIncluiGrupoClick() override;
  void FormShow() override;
  virtual void sbIncluiAnalisarClick();
  virtual void sbIncluiFixarClick();
  virtual void sbExcluiAnalisarClick();
  virtual void sbExcluiFixarClick();
  virtual void lbAnalisarClick();
  virtual void lbFixarClick();
  virtual void btnDefinirClick();
  virtual void btnAplicarClick();
  virtual void HelpClick();   // help context 1070

  // The option bits as the boxes hold them.
  TqxCorrOptions OptionBits() const;

  QLabel* labAnalisar = nullptr;
  QListWidget* lbAnalisar = nullptr;
  QToolButton* sbIncluiAnalisar = nullptr;
  QToolButton* sbExcluiAnalisar = nullptr;
  QPushButton* btnDefinir = nullptr;
  QLabel* labFixar = nullptr;
  QListWidget* lbFixar = nullptr;
  QToolButton* sbIncluiFixar = nullptr;
  QToolButton* sbExcluiFixar = nullptr;
  QGroupBox* gbSaidas = nullptr;
  QCheckBox* chbIDSFrame = nullptr;   // bit 1
  QCheckBox* chbADSFrame = nullptr;   // bit 2
  QCheckBox* chbIMCorr = nullptr;     // bit 3
  QCheckBox* chbAMCorr = nullptr;     // bit 4
  QCheckBox* chbIMStat = nullptr;     // bit 5
  QCheckBox* chbAMStat = nullptr;     // bit 6

private:
  // Appends lbVariaveis's selected numeric entries to Target, except those in Target or Other
  // and the weight.
  void AddEntries(QListWidget& Target, const QListWidget& Other);
  TqxOptionBits FBits;
};
