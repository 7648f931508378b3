#pragma once
// The expression editor " Editor de Expressões Matemáticas": composes an expression in x with a
// lower and an upper limit (operator buttons, a list of functions) and keeps a list of such rows
// that is saved to and restored from integrand-list files (".fco"). Callers show it modally and,
// when it closes with Accepted, copy Expression, LowerText, UpperText, Lower and Upper.
#include <string>

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class TkpStringAlignGrid;

class TfoProb_EditorExpressoes : public QDialog {
  Q_OBJECT

public:
  explicit TfoProb_EditorExpressoes(QWidget* Parent = nullptr);

  // Filled by "&Ok".
  std::string Expression, LowerText, UpperText;
  double Lower = 0, Upper = 0;

  QLineEdit* EdExp;
  QLineEdit* edLLimit;
  QLineEdit* edHLimit;
  QListWidget* LBFuncoes;
  TkpStringAlignGrid* gFunc;
  QPushButton* sbInsExpr;
  QPushButton* sbDelExpr;
  QPushButton* BBSalvar;
  QPushButton* BBAbreConj;
  QPushButton* BBOk;
  QPushButton* BBCancel;
  QPushButton* btnAjuda;

  // The handlers, as the buttons and double clicks call them.
  void InsertExpression();
  void DeleteExpression();
  void SaveList();
  void LoadList();
  void Ok();
  void AppendFunction();
  void TakeCurrentRow();

private:
  bool EditsFilled() const;
};
