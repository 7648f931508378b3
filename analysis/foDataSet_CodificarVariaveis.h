#pragma once
// "Codificar Variáveis": a numeric variable recoded into a new factor by rule texts written in the
// sub-dialog " Codificação de Variáveis" (qxCodificacao.h parses them; RecodeColumn recodes).
#include <string>
#include <vector>

#include "foDataSet_Base.h"
#include "qxFrequencias.h"

class QButtonGroup;
class QRadioButton;
class TfrPL;
class TkpEdit;

class TfoDataSet_CodificarVariaveis : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_CodificarVariaveis(QWidget* Parent = nullptr);

  void FormShow() override;
  void SBAddYClick();            // the last selected numeric variable; factors are skipped
  void UpdateApply();            // "&Aplicar" enabled with a name and at least one rule
  void Btn_DefinirClick();       // the rule dialog on LB_Cod's texts
  // Rules and texts accepted by the rule dialog.
  void SetRules(std::vector<TCodVar> NewRules, const std::vector<std::string>& Texts);
  void btnOkClick();             // RecodeVariable, then closes

  QLineEdit* E_VarCod = nullptr;
  QToolButton* SBAddY = nullptr;
  QLineEdit* pfNovoNome = nullptr;
  QLineEdit* edLab = nullptr;
  QRadioButton* RB_Qualit = nullptr;
  QRadioButton* RB_QualitOrd = nullptr;
  QPushButton* Btn_Definir = nullptr;
  QListWidget* LB_Cod = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* BtnCancelar = nullptr;
  QPushButton* BtnAjuda = nullptr;
  std::vector<TCodVar> Rules;
};

class TfoGeral_CodificarVariaveis : public QDialog {
  Q_OBJECT

public:
  explicit TfoGeral_CodificarVariaveis(TfoDataSet_CodificarVariaveis* Owner);

  void InsereClick();   // appends the rule text of the chosen form
  void RetiraClick();   // deletes the selected rules
  // Parses every text; on success the owner takes rules and texts and the dialog closes. An error
  // is shown and changes nothing.
  void btnOKClick();
  int Form() const;

  QLabel* Lab_Var = nullptr;
  QButtonGroup* RG_Valores = nullptr;
  QLineEdit* NF_Igual = nullptr;
  QLineEdit* NF_Entre1 = nullptr;
  QLineEdit* NF_Entre2 = nullptr;
  QLineEdit* NF_Menor = nullptr;
  QLineEdit* NF_Maior = nullptr;
  QLineEdit* E_CodComo = nullptr;
  QToolButton* btnInsere = nullptr;
  QToolButton* btnRetira = nullptr;
  TfrPL* frPL = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

private:
  TfoDataSet_CodificarVariaveis* FOwner;
};
