#pragma once
// The distribution tables dialog " Tabelas de Distribuições": a printed-style table of one of
// fifteen distributions over ranges or lists of probabilities, values and parameters. Each
// "&Aplicar" opens a new output document with the table and keeps the table as a new matrix;
// while the dialog is modal that document is shown at once in an output viewer in front of it.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TqxGeneral;

class TfoProb_TabelasDeDistribuicoes : public QDialog {
  Q_OBJECT

public:
  explicit TfoProb_TabelasDeDistribuicoes(QWidget* Parent = nullptr);

  void distribChange(int Index);
  void btnOKClick();
  // The groups shown (1 to 3).
  int VisibleGroups() const;
  // The table of the last "&Aplicar" (the object tree owns it), or null.
  const TqxGeneral* ResultTable() const { return FResultTable; }

  QLabel* Label1;
  QComboBox* distrib;
  QGroupBox* probab;
  QRadioButton* amplval;
  QRadioButton* valval;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLineEdit* EdtXini;
  QLineEdit* EdtXFim;
  QLineEdit* EdtXac;
  QLineEdit* valx;
  QGroupBox* Para1;
  QRadioButton* amplpar1;
  QRadioButton* valpar1;
  QLineEdit* EdtPar1Ini;
  QLineEdit* EdtPar1Fim;
  QLineEdit* EdtPar1ac;
  QLineEdit* valp1;
  QGroupBox* para2;
  QRadioButton* amplpar2;
  QRadioButton* valpar2;
  QLineEdit* EdtPar2Ini;
  QLineEdit* EdtPar2Fim;
  QLineEdit* EdtPar2Ac;
  QLineEdit* valp2;
  QPushButton* btnOK;
  QPushButton* btnCancelar;
  QPushButton* btnAjuda;

private:
  const TqxGeneral* FResultTable = nullptr;
};
