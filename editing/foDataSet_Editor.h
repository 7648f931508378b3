#pragma once
// The data-set editor (" Editor de Observações"): one data set in a sheet where the user types
// observations, creates and removes variables, switches an identifier variable on and off,
// inserts rows, copies, cuts and pastes, and exports the sheet. Changes stay in the sheet and in
// a private copy of the column structure until they are written back on request; the identifier
// switch reaches the data set at once. The data set is locked while the editor lives, and the
// editor carries it as its tag.
#include <memory>
#include <string>

#include <QWidget>

#include "qxSheetView.h"
#include "qxWorkbook.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class TqxDataSet;
class TqxDSStructure;
class TqxDataSetCol;
class TqxSheetModel;
class TqxTabVar;

// The menu tags of "Criar Variável ...": 1 numeric, 2 quantitative, 3 qualitative, 4 ordered.
inline constexpr const char* qxEditorChangedQuestion = "Dados Alterados. Atualizar ?";

class TfoDataSet_Editor : public QWidget {
public:
  // Fills the sheet from DataSet (under the wait cursor), copies its structure and locks it.
  // Vars is the application's variable table (renames go through it).
  TfoDataSet_Editor(TqxDataSet& DataSet, TqxTabVar* Vars, QWidget* Parent = nullptr);
  // Unlocks the data set.
  ~TfoDataSet_Editor() override;

  TqxDataSet& DataSet() const { return FDataSet; }
  bool Modified() const { return FModified; }
  int IdentOffset() const { return FOffset; }
  const TqxDSStructure& Structure() const { return *FStruct; }
  TqxWorksheet& Sheet() { return FBook.Sheet(0); }
  TqxSheetModel& Model() const { return *FModel; }

  // The sheet's number of observations: the last row (from 1) in which a variable column or the
  // identifier column holds text; 0 when none does.
  int ObservationCount() const;
  // Writes the sheet back into the data set (see the class comment of the source for the steps).
  void WriteBack();
  // Enables the menu items for the active cell, as its pop-up does.
  void UpdateMenu();
  // The menu commands; Kind is the menu tag (1 numeric, 2 quantitative, 3 qualitative, 4 ordered).
  void CreateVariable(int Kind);
  void EditAttributes();
  void RemoveVariable();
  void InsertRow();
  void ToggleIdentifier();
  void Export();
  void CopyCells();
  void CutCells();
  void PasteCells();
  // The active cell (0-based) as the view shows it.
  void SetActiveCell(int Row, int Col);

  QLabel* labNome;
  QLineEdit* edNome;
  QLabel* labRotulo;
  QLineEdit* edRotulo;
  QPushButton* btnHelp;
  QLabel* labInstrucao;
  TqxSheetView* p;
  QProgressBar* Progress;
  QMenu* Menu_Planilha;
  QAction* Menu_Editar;
  QMenu* Menu_CriarVariavel;
  QAction* Menu_CriarVarivelNumerica;
  QAction* Menu_CriarFatorQuantitativo;
  QAction* Menu_CriarFatorQualitativo;
  QAction* Menu_CriarFatorOrdenado;
  QAction* Menu_PossuiVI;
  QAction* Menu_SalvarComo;
  QAction* Menu_Copiar;
  QAction* Menu_Recortar;
  QAction* Menu_Colar;
  QAction* Menu_RemoverVarivel;
  QAction* Menu_InserirLinha;
  QAction* Menu_Fechar;

protected:
  // Asks "Dados Alterados. Atualizar ?" when modified: Yes writes back, No discards, Cancel
  // keeps the editor open.
  void closeEvent(QCloseEvent* Event) override;

private:
  void Load();
  std::string HeaderOf(const TqxDataSetCol& Col) const;
  std::string CellText(int Row, int Col) const;
  void WriteCell(int Row, int Col, const std::string& Text, bool Bold = false);
  void Renumber();
  int ActiveRow() const;
  int ActiveCol() const;
  void Changed();

  TqxDataSet& FDataSet;
  TqxTabVar* FVars;
  std::unique_ptr<TqxDSStructure> FStruct;
  TqxWorkbook FBook;
  TqxSheetModel* FModel = nullptr;
  bool FModified = false;
  bool FLoading = false;
  int FOffset = 0;
};

// Creates the editor on DataSet with the application's variable table; when Modal shows it
// modally (and returns nullptr after it closed), otherwise as an MDI child of the main window
// 620 pixels high (a top-level window without the application). The editor frees itself on close.
TfoDataSet_Editor* OpenDataSetEditor(TqxDataSet& DataSet, bool Modal);
