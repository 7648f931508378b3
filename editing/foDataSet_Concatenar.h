#pragma once
// "Concatenar Observações" and " Concatenação de Variáveis": plain forms that choose a destination
// and a source among the data sets of the variable table, gather rows or variables of the source
// and hand them to ConcatObservations or ConcatVariables (qxConcatenarAgregar.h).
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TkpStringAlignGrid;
class TqxDataSet;

// What both forms share: a destination and a source chosen among the same data sets.
class TfoDataSet_ConcatenarBase : public QDialog {
  Q_OBJECT

public:
  explicit TfoDataSet_ConcatenarBase(QWidget* Parent = nullptr) : QDialog(Parent) {}
  // The data sets offered (the variable table's at show); item 0 chosen in both boxes.
  void SetDataSets(const std::vector<TqxDataSet*>& Sets);
  TqxDataSet* Destination() const;
  TqxDataSet* Source() const;
  virtual void cbDestinoChange() = 0;
  virtual void cbOrigemChange() = 0;

  QComboBox* cbDestino = nullptr;
  QComboBox* cbOrigem = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  std::vector<TqxDataSet*> FSets;
  bool FLoaded = false;
};

class TfoDataSet_ConcatenarObservacoes : public TfoDataSet_ConcatenarBase {
  Q_OBJECT

public:
  explicit TfoDataSet_ConcatenarObservacoes(QWidget* Parent = nullptr);
  void cbDestinoChange() override;
  void cbOrigemChange() override;
  // The clicked row appended to the preview grid beside the list.
  void PreviewRow(bool OfSource, int Row);
  bool CheckStructure();
  void BtnAddClick();   // the selected source rows, repeats allowed, each keeping its row number
  void BtnRemClick();
  void btnOKClick();    // ConcatObservations; stays open

  QListWidget* lbDestino = nullptr;
  QListWidget* lbOrigem = nullptr;
  QLineEdit* NLinhasDestino = nullptr;
  QLineEdit* NLinhasOrigem = nullptr;
  QLabel* NConj = nullptr;
  QListWidget* LBNovas = nullptr;
  QToolButton* BtnAdd = nullptr;
  QToolButton* BtnRem = nullptr;
  QLineEdit* edIndices = nullptr;
  TkpStringAlignGrid* kpStringAlignGrid1 = nullptr;
  TkpStringAlignGrid* kpStringAlignGrid2 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* Help = nullptr;

private:
  void FillSide(TqxDataSet* D, QListWidget& Rows, QLineEdit& Count, TkpStringAlignGrid& Grid);
};

class TfoDataSet_ConcatenarVariaveis : public TfoDataSet_ConcatenarBase {
  Q_OBJECT

public:
  explicit TfoDataSet_ConcatenarVariaveis(QWidget* Parent = nullptr);
  void cbDestinoChange() override;
  void cbOrigemChange() override;
  void DescribeInto(bool OfSource);   // the current variable's attributes into its memo
  void btnAddVarClick();              // the selected source variables, each once
  void btnDeleteVarClick();
  void btnOKClick();                  // ConcatVariables; closes when it ran

  QListWidget* lbDestino = nullptr;
  QListWidget* lbOrigem = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QLineEdit* NLinhasDestino = nullptr;
  QLineEdit* NLinhasOrigem = nullptr;
  QListWidget* LBNovas = nullptr;
  QToolButton* btnAddVar = nullptr;
  QToolButton* btnDeleteVar = nullptr;
  QLabel* NConj = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* Help = nullptr;
};

// The data sets of the application's variable table, in table order (none without an application).
std::vector<TqxDataSet*> TableDataSets();
