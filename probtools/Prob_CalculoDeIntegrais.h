#pragma once
// The integrals dialog "Cálculo de Integrais ": the definite integral of an expression in x
// between two limits by Romberg's method, Simpson's rule or the trapezoid rule.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class TkpEdit;

class TfoProb_CalculoDeIntegrais : public QDialog {
  Q_OBJECT

public:
  explicit TfoProb_CalculoDeIntegrais(QWidget* Parent = nullptr);

  void btnOkClick();
  void edExpFileClick();

  double Lower = 0, Upper = 0;

  QListWidget* LBMetodos;
  QLineEdit* EdExp;
  QLineEdit* EdLL;
  QLineEdit* EdHL;
  TkpEdit* EdResultado;
  QPushButton* edExpFile;
  QPushButton* btnOk;
  QPushButton* btnCancelar;
  QPushButton* btnAjuda;
};
