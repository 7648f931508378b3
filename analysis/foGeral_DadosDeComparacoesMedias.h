#pragma once
// The small forms of the linear-model wizard that define one row of its test grids (pairwise
// comparisons, contrasts, polynomial regression), one term's F test or multivariate test, and the
// window that browses the analysis-of-variance table term by term. They compute nothing: the
// wizard fills their lists, shows them and reads the controls back.
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class TkpEdit;
class TqxDFVec;
class TqxTermList;

// What the three test-definition forms share: the compared factor, the error expression composed
// from the model's terms, and the group variables.
class TfoGeral_DadosTesteMedias : public QDialog {
  Q_OBJECT

public:
  explicit TfoGeral_DadosTesteMedias(QWidget* Parent = nullptr);

  // The selected items of GrupoAux joined by "," (empty when none).
  std::string GetGroupText() const;
  // Selects every item of GrupoAux named in Text (split at blanks, tabs, line breaks and , ; = \ |).
  void SelectGroups(const std::string& Text);
  // The factors offered by Fator and GrupoAux, in the same order.
  void SetFactors(const std::vector<std::string>& Names);
  virtual void FormShow();
  void lb_ListaTermosClick();
  void sb_IncluiTermoClick();
  // Refuses a group variable that is the compared factor; else closes with OK.
  virtual void OKClick();
  virtual void HelpClick();

  // Every term of the model (the last one, the total, is not offered).
  std::vector<std::string> TermNames;

  QComboBox* Fator = nullptr;
  QLineEdit* Variancia = nullptr;
  QListWidget* GrupoAux = nullptr;
  QListWidget* lb_ListaTermos = nullptr;
  QToolButton* sb_IncluiTermo = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnAjuda = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;
  QLabel* labFator = nullptr;
  QLabel* labVariancia = nullptr;
  QLabel* labGrupo = nullptr;
  QLabel* labTermos = nullptr;
  QVBoxLayout* FTop = nullptr;   // the form's own controls go here, above the shared ones
  int FHelpContext = 0;
};

class TfoGeral_DadosDeComparacoesMedias : public TfoGeral_DadosTesteMedias {
  Q_OBJECT

public:
  explicit TfoGeral_DadosDeComparacoesMedias(QWidget* Parent = nullptr);
  QComboBox* Teste = nullptr;
  QComboBox* Taxa = nullptr;
};

class TfoGeral_DadosDeContraste : public TfoGeral_DadosTesteMedias {
  Q_OBJECT

public:
  explicit TfoGeral_DadosDeContraste(QWidget* Parent = nullptr);
  void btMatContrClick();
  QComboBox* Teste = nullptr;
  QLineEdit* MatContr = nullptr;
  QPushButton* btMatContr = nullptr;
};

class TfoGeral_DadosDeRegressaoPolinomial : public TfoGeral_DadosTesteMedias {
  Q_OBJECT

public:
  explicit TfoGeral_DadosDeRegressaoPolinomial(QWidget* Parent = nullptr);
  // A degree outside 1 .. 99 (or no whole number) keeps the form open with its message.
  void OKClick() override;
  TkpEdit* Grau = nullptr;
};

inline constexpr const char* LMDegreeMessage = "Grau deve ser um número inteiro entre 1 e 99";

// The F test of one term: numerator and denominator expressions.
class TfoGeral_DadosTabTermos : public QDialog {
  Q_OBJECT

public:
  explicit TfoGeral_DadosTabTermos(QWidget* Parent = nullptr);
  virtual void FormShow();
  void lb_ListaTermosClick();
  void IncluiTermo(QLineEdit& Target);

  std::vector<std::string> TermNames;   // every term; the last one is not offered

  QListWidget* lb_ListaTermos = nullptr;
  QGroupBox* gbTeste = nullptr;
  QLabel* labTermo = nullptr;
  QComboBox* cbTermos = nullptr;
  QRadioButton* rbExecutar = nullptr;
  QRadioButton* rbNaoExecutar = nullptr;
  QLabel* labNumerador = nullptr;
  QLabel* labDenominador = nullptr;
  QLineEdit* Numerador = nullptr;
  QLineEdit* Denominador = nullptr;
  QToolButton* sb_IncluiTermo_1 = nullptr;
  QToolButton* sb_IncluiTermo_2 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnAjuda = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;
  QVBoxLayout* FBox = nullptr;
};

// The multivariate test of one term: hypothesis and error expressions and the matrix W.
class TfoGeral_DadosTabTermosMVar : public TfoGeral_DadosTabTermos {
  Q_OBJECT

public:
  explicit TfoGeral_DadosTabTermosMVar(QWidget* Parent = nullptr);
  void btn_AddWClick();
  QLineEdit* MatrizW = nullptr;
  QPushButton* btn_AddW = nullptr;
};

// The analysis-of-variance table of a fitted model, one term at a time. Terms, responses and
// means are lent and must outlive the window.
class TfoGeral_MostrarTermos : public QDialog {
  Q_OBJECT

public:
  TfoGeral_MostrarTermos(const TqxTermList& Terms, std::vector<std::string> Responses, const TqxDFVec* Means,
                         QWidget* Parent = nullptr);
  void FormShow();
  // The selected term for the selected response (the first when none is selected).
  void ShowTerm();

  QListWidget* lbTermos = nullptr;
  QListWidget* lbVariaveis = nullptr;
  QLabel* labTermo = nullptr;
  TkpEdit *GL = nullptr, *SQ = nullptr, *QM = nullptr, *FV = nullptr, *PF = nullptr;
  TkpEdit *VE = nullptr, *NF = nullptr, *DF = nullptr;
  TkpEdit *GLRes = nullptr, *SQRes = nullptr, *QMRes = nullptr, *Media = nullptr, *CV = nullptr;
  QPushButton* btnFechar = nullptr;
  QPushButton* btnAjuda = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  const TqxTermList& FTerms;
  std::vector<std::string> FResponses;
  const TqxDFVec* FMeans;
};
