#pragma once
// The text data import dialog: the user describes the variables of a plain text file, one
// variable line each (data/qxTextImportLines.h), in fixed columns (mode 0) or free format
// (mode 1), may preview a record (mode 0), and "&Ok" reads the file into a new data set that
// enters the object tree. A refusal shows its message and leaves the dialog as it was.
#include <memory>
#include <string>

#include <QDialog>

#include "qxDataSetText.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TfrPL;
class TkpEdit;
class TqxDataSet;

class TfoDataSet_LeituraDeArquivos : public QDialog {
  Q_OBJECT

public:
  // Mode 0 fixed columns, 1 free format; FileName the text file, shown in the file panel.
  TfoDataSet_LeituraDeArquivos(int Mode, const std::string& FileName, QWidget* Parent = nullptr);
  ~TfoDataSet_LeituraDeArquivos() override;
  static std::unique_ptr<TfoDataSet_LeituraDeArquivos> Create(int Mode, const std::string& FileName);

  int Mode() const { return FMode; }
  const std::string& FileName() const { return FFileName; }
  bool HasIdentifier() const { return FHasIdentifier; }
  int SelectedIndex() const { return FSelectedIndex; }
  // The data set read when no application was running to take it (tests of the plain dialog).
  std::unique_ptr<TqxDataSet> TakeDataSet();

  // Handlers (each shows its refusal in the error box and changes nothing).
  void FormShow();
  void CBTipoVarChange();
  void edConjuntoExit();
  void edNomeVarExit();
  void btnInsereClick();
  void lbListClick(int Index);
  void btnCorrigirClick();
  void btnRetiraClick();
  void cbVisualizarClick();
  void miInicioClick();
  void miFinalClick();
  void btnOkClick();
  void btnAjudaClick();

  // The steps themselves, raising on refusal.
  void Insere();
  void Corrige();
  void Retira();
  void Visualiza();
  void Ok();

  QLabel* pnArquivo = nullptr;
  QGroupBox* gbConjunto = nullptr;
  TkpEdit* edConjunto = nullptr;
  QLineEdit* ConjDesc = nullptr;
  QGroupBox* gbVariaveis = nullptr;
  TkpEdit* edNomeVar = nullptr;
  QLineEdit* EDescricao = nullptr;
  QComboBox* CBTipoVar = nullptr;
  QLabel* labTipoFator = nullptr;
  QComboBox* CBTipoFator = nullptr;
  QGroupBox* gbColunas = nullptr;
  TkpEdit* edInicial = nullptr;
  TkpEdit* edFinal = nullptr;
  QPushButton* btnInsere = nullptr;
  QPushButton* btnCorrigir = nullptr;
  QPushButton* btnRetira = nullptr;
  TfrPL* frPL = nullptr;
  QGroupBox* gbOpcoes = nullptr;
  QGroupBox* gbDelimitador = nullptr;
  QLabel* labVariaveis = nullptr;
  QComboBox* EditVariaveis = nullptr;
  QLabel* labObservacoes = nullptr;
  QComboBox* EditObs = nullptr;
  QComboBox* cbSD = nullptr;
  QCheckBox* cbVisualizar = nullptr;
  QPlainTextEdit* mmObservacao = nullptr;
  QMenu* pmObservacao = nullptr;
  QLabel* labLidas = nullptr;
  QLineEdit* edLidas = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnAjuda = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ResetVariableEditor();
  // The variable line of the editor's fields (the name trimmed, blanks made "_");
  // a name that is not a valid identifier raises.
  std::string BuildFromFields();
  // Whether an entry other than Except is an identifier.
  bool ListHasIdentifier(int Except) const;
  // The position under the memo's caret (1-based, counting the lines before it).
  int CaretPosition() const;

  int FMode;
  std::string FFileName;
  TqxRecFixFreeList FSpecs;
  int FSelectedIndex = -1;
  bool FHasIdentifier = false;
  std::unique_ptr<TqxDataSet> FDataSet;
};

// The separator character of an item of "Variáveis:" and "Observações:" ("CR/LF" line feed,
// "Espaço" blank, "Ponto e vírgula" ";", "TAB" tab).
char SeparatorOfItem(int Index);
