#pragma once
// The calculator over the numbers, vectors and matrices of the variable table: assignments
// "name := expression" are evaluated into a result list, from which the checked entries go into
// an output document and the object tree. It also creates, opens, views and edits matrices and
// vectors and opens the matrix-operation dialogs.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TFrameCheckListBox;
class TfoGeral_SaidaEmTexto;
class TqxDFVec;
class TqxMatrix;

// A number among the results.
struct TDouble {
  double Value = 0;
  std::string AsString() const;   // 15 significant digits
};

// One result: the expression text and the object it produced (owned).
struct TDados {
  std::string Text;
  std::variant<TDouble, std::unique_ptr<TqxMatrix>, std::unique_ptr<TqxDFVec>> Obj;
};

class TfoGeral_Expressoes : public QDialog {
public:
  explicit TfoGeral_Expressoes(QWidget* Parent = nullptr);
  ~TfoGeral_Expressoes() override;

  // The variable list refilled (matrices, vectors and numbers, sorted), the expression focused.
  void FormActivate();
  // Evaluates the expression field into a new result entry (exceptions raise).
  void btnCalcExpClick();
  // "&Inserir": checked entries into an output and the object tree; the list emptied.
  void btnAplicarClick();
  void LBVariaveisClick();
  void LBVariaveisDblClick();
  void LBOperadoresDblClick();
  void LBFuncoesDblClick();
  void btnVisualizaClick();
  void btnEditarClick();
  void btnNovaClick();
  void btnNovoVecClick();
  void btnAbrirClick();
  void btnExecOperClick();

  int ResultCount() const { return static_cast<int>(FResults.size()); }
  const TDados& Result(int Index) const { return *FResults.at(static_cast<std::size_t>(Index)); }

  std::string ResultName;
  std::string ExpressionText;
  QPointer<TfoGeral_SaidaEmTexto> TextWindow;

  QLineEdit* edExp;
  QPushButton* btnCalcExp;
  QListWidget* LBVariaveis;
  QListWidget* LBOperadores;
  QListWidget* LBFuncoes;
  QCheckBox* cbMCT;
  TFrameCheckListBox* frVG;
  QPushButton* btnAplicar;
  QGroupBox* gbResult;
  QCheckBox* cbGR;
  QCheckBox* cbAV;
  QComboBox* cbSpecOper;
  QPushButton* btnExecOper;
  QPushButton* btnNova;
  QPushButton* btnAbrir;
  QPushButton* btnNovoVec;
  QPushButton* btnEditar;
  QPushButton* btnVisualiza;
  QPlainTextEdit* Memo1;
  QPushButton* btnFechar;
  QPushButton* HelpBtn;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void StoreResult(class TEvalResult& R);
  std::vector<std::unique_ptr<TDados>> FResults;
};
