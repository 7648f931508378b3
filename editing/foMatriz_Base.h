#pragma once
// The bases of the matrix-operation dialogs: TfoMatriz_Base lists objects of the variable table
// and shows the attributes of the selected one, following objects added and removed;
// TfoMatriz_Base_II adds new/open/cancel/help buttons; TfoMatriz_OperacoesGerais adds the result
// name, the output options, the list of results (owned by the dialog) and a text output window.
// Created in two phases (Create<T>): the controls, then FormCreate, which calls the virtual
// FillList.
#include <memory>
#include <variant>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "MessageManager.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TFrameCheckListBox;
class TfoGeral_SaidaEmTexto;
class TkpEdit;
class TqxDataSet;
class TqxDFVec;
class TqxMatrix;
class TqxVariable;

class TfoMatriz_Base : public QDialog, public IMessageListener {
public:
  ~TfoMatriz_Base() override;

  // Builds T (a descendant), then runs FormCreate on it.
  template <class T, class... TArgs>
  static T* Create(TArgs&&... Args) {
    T* D = new T(std::forward<TArgs>(Args)...);
    D->FormCreate();
    return D;
  }

  virtual void LBSimbClick();
  virtual void FormCreate();
  // Fills LBSimb; true when it holds at least one item.
  virtual bool FillList() = 0;
  virtual void ObjectSelected() {}
  virtual void ShowAttributes();

  // "qxPM_VarAdded" and "qxPM_OBJETOS_REMOVIDOS": the list refilled, the selection found again
  // by name, or cleared (entry, selection and attribute fields) when it is gone.
  bool ReceiveMessage(TadvMessage& Msg) override;
  void Refill();

  TqxVariable* SelectedEntry = nullptr;
  int SelectedKind = -1;

  QLabel* labObjetos;
  QListWidget* LBSimb;
  QGroupBox* gbAtrib;
  QLabel* lbTipo;
  QLabel* lbNCols;
  QLabel* lbNRows;
  TkpEdit* edTipo;
  TkpEdit* edNCols;
  TkpEdit* edNRows;

protected:
  explicit TfoMatriz_Base(QWidget* Parent = nullptr);
  void SelectByName(const QString& Name);
  void ClearSelection();
  class QVBoxLayout* FMain;
};

class TfoMatriz_Base_II : public TfoMatriz_Base {
public:
  virtual void btnFecharClick();
  virtual void btnAjudaClick();

  QPushButton* btnOK;
  QPushButton* btnFechar;
  QPushButton* btnAjuda;
  QPushButton* btnNova;
  QPushButton* btnAbrir;

protected:
  explicit TfoMatriz_Base_II(QWidget* Parent = nullptr);
  class QHBoxLayout* FButtons;
};

// A result of an operation dialog: owned by the dialog until handed to the tree.
using TqxMatrixResult = std::variant<std::unique_ptr<TqxMatrix>, std::unique_ptr<TqxDFVec>>;

class TfoMatriz_OperacoesGerais : public TfoMatriz_Base_II {
public:
  ~TfoMatriz_OperacoesGerais() override;

  // The matrices of the variable table (kind 1), plain names.
  bool FillList() override;
  // "&Aplicar": the dialog's own operation; nothing here.
  virtual void btnOKClick() {}
  // When "Árvore Saídas" is checked, one block per checked result into a new output
  // "Operações com Matrizes e Vetores"; every result is then freed; the dialog closes.
  void btnFecharClick() override;
  void btnAjudaClick() override {}
  // "&Inserir na Árvore": with "Árvore Objetos" checked the checked results go to the tree; every
  // other result leaves the list and is freed.
  void btnInserirClick();
  // "&Visualizar": the selected object printed into the text window, shown.
  void btnVisualizaClick();

  // Appends results with their texts: a matrix "name - label", a vector "name", a data set
  // "name - label".
  void InsertItem(TqxMatrixResult Result);
  int ResultCount() const { return static_cast<int>(FResults.size()); }
  void SetChecked(int Index, bool Checked);
  QString ItemText(int Index) const;

  QLabel* lbResName;
  QLineEdit* edResName;
  QGroupBox* gbOptions;
  QCheckBox* chbArm;
  QCheckBox* chbImp;
  QCheckBox* chbHTML;
  QCheckBox* chbInsere;
  QPushButton* btnVisualiza;
  QPushButton* btnInserir;
  TFrameCheckListBox* frVG;
  QPointer<TfoGeral_SaidaEmTexto> TextWindow;

protected:
  explicit TfoMatriz_OperacoesGerais(QWidget* Parent = nullptr);

private:
  std::vector<TqxMatrixResult> FResults;
};
