#pragma once
// The sixteen matrix-operation dialogs. Each reads its fields, calls its operation of
// qxMatrixOperations.h, prints the results into the text window (when "Visualiza" is checked)
// and lists them. The action manager and the calculator open them modelessly over the main
// window, freed when closed (OpenMatrixOperation).
#include <memory>
#include <string>

#include "foMatriz_Base.h"
#include "qxMatrixOperations.h"

class QCheckBox;
class QGridLayout;
class QVBoxLayout;
class QGroupBox;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QToolButton;

// Prints (when "Visualiza" is checked) and lists R into Dialog: WhenAsked entries only with
// "Insere Lista". The text window is shown when anything was printed.
void ShowAndListResults(TfoMatriz_OperacoesGerais& Dialog, TqxOpResults R);

// The name of the selected object, empty when none.
QString SelectedObjectName(const TfoMatriz_Base& Dialog);

class TfoMatriz_MatrizesElement : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_MatrizesElement(QWidget* Parent = nullptr);
  bool FillList() override;   // general matrices
  void btnOKClick() override;
  // The operation the fields describe.
  TqxElementaryOp ReadOperation() const;

  QSpinBox* edSize;
  QGroupBox* rgTipoOper;
  QRadioButton* rbTipo[3];
  QGroupBox* rgLinCol;
  QRadioButton* rbLinhas;
  QRadioButton* rbColunas;
  QSpinBox* edtipo1i;
  QSpinBox* edtipo1j;
  QSpinBox* edTipo2i;
  QLineEdit* edTipo2k;
  QSpinBox* edTipo3i;
  QSpinBox* edTipo3ii;
  QSpinBox* edTipo3j;
  QLineEdit* edTipo3k;

protected:
  QGridLayout* FFields;
};

class TfoMatriz_OperElement : public TfoMatriz_MatrizesElement {
public:
  explicit TfoMatriz_OperElement(QWidget* Parent = nullptr);
  ~TfoMatriz_OperElement() override;
  void btnOKClick() override;
  std::unique_ptr<TqxMatrix> WorkMatrix;
};

class TfoMatriz_Sweep : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_Sweep(QWidget* Parent = nullptr);
  bool FillList() override;   // general and symmetric matrices
  void btnOKClick() override;
  QLineEdit* edColSeq;
  QLineEdit* edPrecisao;
  QCheckBox* chbAInterm;
};

class TfoMatriz_SubMatrizes : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_SubMatrizes(QWidget* Parent = nullptr);
  bool FillList() override;   // every matrix
  void btnOKClick() override;
  QLineEdit* edRowIdx;
  QLineEdit* edColIdx;
};

class TfoMatriz_SVD : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_SVD(QWidget* Parent = nullptr);
  bool FillList() override;   // every matrix
  void ObjectSelected() override;
  void btnOKClick() override;
  QLineEdit* edAMat;
  QLineEdit* edDMat;
  QLineEdit* edVMat;
};

class TfoMatriz_MinimosQuadrados : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_MinimosQuadrados(QWidget* Parent = nullptr);
  bool FillList() override;   // general matrices
  void btnOKClick() override;
  // The arrows: the selected name into the field, refused when it is in the other one.
  void sbMatrizAClick();
  void sbMatrizBClick();
  QLabel* lbAMat;
  QLabel* lbBMat;
  QLineEdit* edAMat;
  QLineEdit* edBMat;
  QToolButton* sbMatrizA;
  QToolButton* sbMatrizB;

protected:
  QGridLayout* FFields;
};

class TfoMatriz_SConcPOnd : public TfoMatriz_MinimosQuadrados {
public:
  explicit TfoMatriz_SConcPOnd(QWidget* Parent = nullptr);
  void btnOKClick() override;
  QGroupBox* gbTipo;
  QCheckBox* BCol;
  QCheckBox* BRow;
  QCheckBox* BOrth;
};

class TfoMatriz_CopiaDeMatrizes : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_CopiaDeMatrizes(QWidget* Parent = nullptr);
  bool FillList() override;   // every matrix
  void btnOKClick() override;
  QLabel* lbTipoLista;
  QListWidget* lbxCols;

protected:
  QVBoxLayout* FListArea;
};

class TfoMatriz_CopiaDeVetores : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_CopiaDeVetores(QWidget* Parent = nullptr);
  bool FillList() override;   // vectors
  void btnOKClick() override;
};

class TfoMatriz_CopiaColunaParaVetor : public TfoMatriz_CopiaDeMatrizes {
public:
  explicit TfoMatriz_CopiaColunaParaVetor(QWidget* Parent = nullptr);
  void FormCreate() override;
  void ObjectSelected() override;   // the selected matrix's columns, the first selected
  void btnOKClick() override;
};

class TfoMatriz_CopiaVetorParaDiagonal : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_CopiaVetorParaDiagonal(QWidget* Parent = nullptr);
  bool FillList() override;   // vectors
  void btnOKClick() override;
};

class TfoMatriz_Ordenar : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_Ordenar(QWidget* Parent = nullptr);
  bool FillList() override;   // every matrix
  void FormCreate() override;
  void ObjectSelected() override;
  void btnOKClick() override;
  void SB1Click();                     // the selected column appended as a key
  void DirectionClick(bool Ascending); // the selected key's letter rewritten
  QListWidget* LB2;
  QListWidget* LB3;
  QToolButton* SB1;
  QRadioButton* RB1;
  QRadioButton* RB2;
};

class TfoMatriz_Correlacoes : public TfoMatriz_CopiaDeMatrizes {
public:
  explicit TfoMatriz_Correlacoes(QWidget* Parent = nullptr);
  bool FillList() override;   // general matrices
  void FormCreate() override;
  void ObjectSelected() override;
  void btnOKClick() override;
  void sbIncluiSelecaoClick();
  void spExcluiSelecaoClick();
  void spPesoClick();
  QListWidget* lbSelecao;
  QToolButton* sbIncluiSelecao;
  QToolButton* spExcluiSelecao;
  QToolButton* spPeso;
  QLineEdit* edPeso;
};

class TfoMatriz_AutoValoresVetores : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_AutoValoresVetores(QWidget* Parent = nullptr);
  bool FillList() override;   // every matrix
  void btnOKClick() override;
  QLineEdit* edAutoVal;
};

class TfoMatriz_GramSchmidt : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_GramSchmidt(QWidget* Parent = nullptr);
  bool FillList() override;   // general and diagonal matrices
  void btnOKClick() override;
  void sbAMatClick();
  void sbPesoClick();
  QLineEdit* edAMat;
  QLineEdit* edDMat;
  QLineEdit* edQMat;
  QLineEdit* edRMat;
  QToolButton* sbAMat;
  QToolButton* sbPeso;
};

class TfoMatriz_PolinomiosOrtogonais : public TfoMatriz_OperacoesGerais {
public:
  explicit TfoMatriz_PolinomiosOrtogonais(QWidget* Parent = nullptr);
  bool FillList() override;   // vectors
  void btnOKClick() override;
  void sbIncXValClick();
  void spPesoClick();
  QLineEdit* edXVal;
  QLineEdit* edPeso;
  QSpinBox* edGrauMax;
  QToolButton* sbIncXVal;
  QToolButton* spPeso;
};

// The calculator's special procedures, position 1..16 (0 opens nothing), and the Editar menu's
// operations: the dialog created over the main window, shown modelessly, freed when closed.
TfoMatriz_OperacoesGerais* OpenMatrixOperation(int Position);
// Position of the dialog that an action of the Editar menu opens; 0 for another name.
int MatrixOperationPosition(const std::string& Operation);
// The calculator's list of special procedures, "Nenhuma" first.
const std::vector<std::string>& SpecialProcedureNames();
