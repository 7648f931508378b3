#pragma once
// The probability calculator " Distribuições de Probabilidade: ": one of nineteen distributions,
// lists of parameter values and of x, and what to compute (point or cumulative probabilities,
// quantiles, densities, measures or a chart). Every result of one opening goes into one output
// document, made when the dialog is made; what "&Aplicar" writes there while the dialog is modal
// is shown at once in an output viewer in front of it. The computations are those of qxProbCalc.h.
#include <memory>
#include <string>

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TqxBXML_Output;
class TqxGeneral;
class TqxModalOutputView;
struct TqxProbCalcOptions;

class TfoProb_CalculoDeProbabilidade : public QDialog {
  Q_OBJECT

public:
  explicit TfoProb_CalculoDeProbabilidade(QWidget* Parent = nullptr);
  ~TfoProb_CalculoDeProbabilidade() override;

  // The mode of the checked option (0 to 5), tested in the order of the options.
  int CurrentMode() const;
  // The handlers, as the controls call them.
  void distribClick(int Index);
  void BBAbreConjClick();
  void LLExit();
  void HLExit();
  void btnOKClick();
  void btnAjudaClick();

  // State of the user-defined distributions.
  std::string UserMatrix;   // the name of the chosen matrix variable
  std::string UserExpression;
  double LowerLimit = 0, UpperLimit = 0;

  TqxBXML_Output& Output() const { return *FOutput; }
  const TqxGeneral* ResultMatrix() const { return FResultMatrix.get(); }

  QLabel* Label1;
  QListWidget* distrib;
  QStackedWidget* stParams;
  QGroupBox* paramet;
  QLabel* Lpar1;
  QLineEdit* EdtPar1;
  QLabel* Lpar2;
  QLineEdit* EdtPar2;
  QLabel* HyperXval;
  QLineEdit* EdValXHyper;
  QLabel* Lxval;
  QComboBox* cbValor;
  QGroupBox* gbUserDisc;
  QLabel* Label2;
  QLineEdit* EdtExp;
  QPushButton* BBAbreConj;
  QLabel* LabL;
  QLineEdit* LL;
  QLabel* LabH;
  QLineEdit* HL;
  QLabel* LbValorXUC;
  QLineEdit* EdValX;
  QStackedWidget* stOptions;
  QGroupBox* GbODD;
  QRadioButton* RBProbDD;
  QRadioButton* RBProbAcumDD;
  QRadioButton* RbMomentosDD;
  QRadioButton* rbDD_G;
  QCheckBox* CBSuperiorDD;
  QGroupBox* GbODC;
  QRadioButton* RbProbAcumDC;
  QRadioButton* BInver;
  QRadioButton* Bden;
  QRadioButton* RbMomentosDC;
  QRadioButton* rbDC_G;
  QCheckBox* Iupper;
  QCheckBox* Bilat;
  QPushButton* btnOK;
  QPushButton* btnFechar;
  QPushButton* btnAjuda;

private:
  void FormShow();
  // 1: every control of the continuous group unchecked; otherwise the discrete group's.
  void ClearOptionGroup(int Which);
  void OptionChosen(QRadioButton* Radio);
  int Index() const;
  TqxProbCalcOptions Options(int Mode) const;

  std::unique_ptr<TqxBXML_Output> FOwnOutput;   // only without an application
  TqxBXML_Output* FOutput = nullptr;
  std::unique_ptr<TqxGeneral> FResultMatrix;
  std::unique_ptr<TqxModalOutputView> FView;   // only with an application
  QButtonGroup* FDiscrete;
  QButtonGroup* FContinuous;
};
