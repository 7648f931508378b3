#pragma once
// The modal editor in which the user writes one expression over the variables of a data set (a
// filter, a weight, a new variable "Name := expression"). It keeps a list of expressions that can
// be saved to and loaded from an expression-list file (".cde"). Opened with no data set, given
// the caller's through SetDataSet, shown modally; on OK the caller reads Expression.
#include <string>
#include <vector>

#include "foDataSet_Base.h"

class QComboBox;
class QGroupBox;
class TkpEdit;

class TfoDataSet_EditorDeExpressoes : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_EditorDeExpressoes(QWidget* Parent = nullptr);

  // The accepted text, exactly as typed; never empty or blank once the editor closed with OK.
  std::string Expression;

  void FormShow() override;             // the base's show, then the focus to edExpr
  void lbVariaveisClick() override;     // the base's display, then SBInsVar enabled
  void SBInsVarClick();                 // appends the selected variables' names
  void LBFuncoesDblClick();             // appends the selected functions
  void OperatorClick(const QString& Caption);   // appends the caption (at most 2 characters; "&&" is "&")
  void btnOkClick();
  void cbExpressoesChoose(int Index);   // the chosen entry into edExpr
  void btnInsereClick();
  void sbDelExprClick();
  void btnRecuperaClick();
  void btnSalvaClick();
  void btnHelpClick();                  // help context 1008

  // The list's entries in order.
  std::vector<std::string> ListEntries() const;
  // Appends every line the list does not hold yet, then shows entry 0 in edExpr (nothing to show
  // in an empty list).
  void MergeEntries(const std::vector<std::string>& Lines);

  TkpEdit* edExpr = nullptr;
  QLabel* labExpr = nullptr;
  QToolButton* SBInsVar = nullptr;
  QGroupBox* gbOperadores = nullptr;
  QGroupBox* gbFuncoes = nullptr;
  QListWidget* LBFuncoes = nullptr;
  QGroupBox* gbExpressoes = nullptr;
  QComboBox* cbExpressoes = nullptr;
  QToolButton* btnInsere = nullptr;
  QToolButton* sbDelExpr = nullptr;
  QPushButton* btnRecupera = nullptr;
  QPushButton* btnSalva = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

  static const char* const FileTitle;    // "Listas de Expressões Para Conjuntos de Dados"
  static const char* const FileFilter;   // ".cde" files, then every file

private:
  void AppendText(const QString& Text);
  void UpdateDelButton();
  static std::string StartFolder();
};
