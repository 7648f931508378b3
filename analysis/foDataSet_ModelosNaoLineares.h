#pragma once
// The dialog "Análise de Modelos Não Lineares": the model, its parameters with initial values and
// derivatives, the method, groups, filter and output choices; Aplicar checks everything, then
// fits the model into a new output document. TfoGeral_MNL_Dados_Do_Parametro edits one parameter.
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "foDataSet_Base.h"
#include "qxNLinAnalysis.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TkpStringAlignGrid;
class TfoGeral_MNL_Dados_Do_Parametro;

class TfoDataSet_ModelosNaoLineares : public TfoDataSet_Base_3 {
  Q_OBJECT

public:
  explicit TfoDataSet_ModelosNaoLineares(QWidget* Parent = nullptr);

  virtual void cbMetodoChange();
  virtual void btn_ExpressaoClick();
  virtual void AdicionarClick();
  virtual void sbEditarClick();
  virtual void sbRemoverClick();
  virtual void btnAplicarClick();
  virtual void HelpClick();  // help context 1060

  TqxNLinMethod Method() const;
  bool UsesDerivatives() const { return Method() != TqxNLinMethod::DUD; }
  // Whether the grid holds at least one parameter name.
  bool HasParameter() const;
  // The names of the grid's data rows, in order (empty names included).
  std::vector<std::string> ParameterNames() const;

  // Shows the parameter dialog and returns its result; tests replace it to fill the dialog.
  std::function<int(TfoGeral_MNL_Dados_Do_Parametro&)> ExecParameterDialog;

  QComboBox* cbMetodo = nullptr;
  QLineEdit* edModelo = nullptr;
  QPushButton* btn_Expressao = nullptr;
  TkpStringAlignGrid* sgParametros = nullptr;
  QPushButton* sbAdicionar = nullptr;
  QPushButton* sbEditar = nullptr;
  QPushButton* sbRemover = nullptr;
  QLineEdit* pfIteracoes = nullptr;
  QLineEdit* pfPrecisao = nullptr;
  QCheckBox* chbIDSFrame = nullptr;
  QCheckBox* chbADSFrame = nullptr;
  QCheckBox* chbIMatCov = nullptr;
  QCheckBox* chbAMatCov = nullptr;
  QCheckBox* chbIEstPar = nullptr;
  QCheckBox* chbAEstPar = nullptr;
  QCheckBox* chbIIter = nullptr;
  QCheckBox* chbAIter = nullptr;
  QCheckBox* chbICorr = nullptr;
  QCheckBox* chbACorr = nullptr;

private:
  void UpdateButtons();
  // The parameter dialog on grid row Row (0 to add): true when it closed with OK.
  bool RunParameterDialog(int Row);
};

class TfoGeral_MNL_Dados_Do_Parametro : public QDialog {
  Q_OBJECT

public:
  // Main: the dialog whose grid and data set the checks use; EditedRow the grid row being
  // edited (0 when adding).
  TfoGeral_MNL_Dados_Do_Parametro(TfoDataSet_ModelosNaoLineares* Main, int EditedRow);

  void FormShow();
  virtual void btn_ExpressaoClick();
  // Checks the row; on the first failure shows its message and focuses the box; else accepts.
  virtual void OKBtnClick();
  virtual void HelpClick();  // help context 1061

  QLineEdit* edNomeParametro = nullptr;
  QLineEdit* edValorInicial = nullptr;
  QLineEdit* edDerivada = nullptr;
  QPushButton* btn_Expressao = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  TfoDataSet_ModelosNaoLineares* FMain;
  int FEditedRow;
};
