#pragma once
// The matrix and vector editors, the dialogs that create a matrix or a vector, and the chooser
// through which another window picks one object of the variable table. The editors never own
// what they edit; each carries its object as its tag, and frees itself when closed.
#include <vector>

#include <QDialog>

#include "kpStringGrids.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TqxDFVec;
class TqxMatrix;
class TkpEdit;

// The editors' grid: Enter on a cell being edited ends the editing and moves to the next
// column, from the last column to column 1 of the next row, and does nothing on the last cell;
// the cells above the diagonal of a symmetric or triangular matrix cannot be selected.
class TqxMatrixEditorGrid : public TkpStringAlignGrid {
public:
  using TkpStringAlignGrid::TkpStringAlignGrid;
  bool UpperLocked = false;
  bool CanSelect(int ACol, int ARow) const { return !(UpperLocked && ARow >= 1 && ACol >= 1 && ARow < ACol); }
  // The move of Enter from the current cell (nothing from the last cell).
  void MoveAfterEnter();

protected:
  bool SelectCell(int ACol, int ARow) override;
  TkpInplaceEdit* CreateEditor() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

class TfoMatriz_Editor : public QDialog {
public:
  TfoMatriz_Editor(TqxMatrix& Matrix, bool IsNew, QWidget* Parent = nullptr);

  TqxMatrix& Matrix() const { return FMatrix; }
  bool Modified = false;
  bool IsNew = false;

  // Writes the fields and cells into the matrix (see the source for the rules).
  void AtualizaValores();
  void SB1Click();

  QLineEdit* edNome;
  QLineEdit* edRotulo;
  QLineEdit* edTamanho;
  QLineEdit* edPrecisao;
  QPushButton* SB1;
  QPushButton* OKBtn;
  QPushButton* btnAjuda;
  TqxMatrixEditorGrid* Grid;
  QLabel* NomePanel;
  QLabel* TipoPanel;
  QLabel* NColsPanel;
  QLabel* NRowsPanel;

protected:
  // When modified or new: AtualizaValores and one change notification with bits 2 and 3.
  void closeEvent(QCloseEvent* Event) override;
  void done(int Result) override;

private:
  void ShowMatrix();
  void Finish();
  TqxMatrix& FMatrix;
  bool FFinished = false;
};

class TfoVetor_Editor : public QDialog {
public:
  TfoVetor_Editor(TqxDFVec& Vector, bool IsNew, QWidget* Parent = nullptr);

  TqxDFVec& Vector() const { return FVector; }
  bool Modified = false;
  bool IsNew = false;
  void UpdateValues();

  QLineEdit* edNome;
  QPushButton* OKBtn;
  QPushButton* btnAjuda;
  TqxMatrixEditorGrid* GridVetor;

protected:
  void closeEvent(QCloseEvent* Event) override;
  void done(int Result) override;

private:
  void ShowValues();
  void Finish();
  TqxDFVec& FVector;
  bool FFinished = false;
};

// Form styles: 0 normal (modal), 1 MDI child, 3 stay on top.
// The editor on Matrix (tag the matrix; Modified when IsNew), shown modally for style 0 (and
// nullptr returned once it closed), else modelessly (style 1 in the main window's MDI area).
TfoMatriz_Editor* OpenMatrixEditor(TqxMatrix& Matrix, bool IsNew, int FormStyle);
TfoVetor_Editor* OpenVectorEditor(TqxDFVec& Vector, bool IsNew, int FormStyle);

// "Criação de Nova Matriz".
class TfoMatriz_Opcoes : public QDialog {
public:
  explicit TfoMatriz_Opcoes(int FormStyle, QWidget* Parent = nullptr);
  // Checks the shape (a kind other than general must be square), makes the matrix, opens its
  // editor and registers it; a bad shape shows its warning and the dialog stays.
  void OkClick();

  int EditorStyle;
  QLineEdit* editNome;
  TkpEdit* oedLinhas;
  TkpEdit* oedCols;
  QButtonGroup* rgTipo;
  QPushButton* btnOK;
  QPushButton* btnFechar;
  QPushButton* btnAjuda;
};

// " Novo Vetor".
class TfoVetor_Opcoes : public QDialog {
public:
  explicit TfoVetor_Opcoes(int FormStyle, QWidget* Parent = nullptr);
  // Registers a zero vector of oedElem elements named editNome, then opens its editor.
  void OkClick();

  int EditorStyle;
  QLineEdit* editNome;
  TkpEdit* oedElem;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;
};

// " Selecionar Matriz ou Vetor": one object of the allowed variable kinds (1 matrix, 2 vector).
class TfoGeral_EscolherObjeto : public QDialog {
public:
  explicit TfoGeral_EscolherObjeto(std::vector<int> Kinds, QWidget* Parent = nullptr);
  void FillObjectList();
  // Exception "Selecione um objeto" with nothing selected; else Chosen and OK.
  void OkClick();

  void* Chosen = nullptr;   // the object (a TqxMatrix* or a TqxDFVec*), null after cancel
  int ChosenKind = -1;
  QListWidget* lbLista;
  QPushButton* btnOk;
  QPushButton* btnCancelar;
  QPushButton* btnAM;
  QPushButton* btnCM;
  QPushButton* btnAV;
  QPushButton* btnCV;
  QPushButton* btnAjuda;

private:
  std::vector<int> FKinds;
  std::vector<void*> FObjects;
  std::vector<int> FObjectKinds;
};

// Shows the chooser modally on the application's table; the chosen object or null.
void* ChooseObject(const std::vector<int>& Kinds);
// The chosen matrix (kind 1), or null.
const TqxMatrix* ChooseMatrix();
