#pragma once
// The workbook import dialog "Importação de Arquivos Excel": fills a preview grid from a workbook
// (by column and row lists, or by the cells selected in a read-only view of a sheet), lets the
// user describe each grid column as a variable, and asks whether to import. It only gathers:
// ImportWorkbook (CellbridgeImport.h) builds the data set from what it holds.
//
// Grid row 0 holds the titles; a fill copies sheet column c, row r to grid cell (c - 1, r), then
// empty rows and columns collapse (the grid remembers the sheet row and column of each of its
// own). When the first row copied is text over a column of numbers it is offered as the titles:
// it moves to row 0 and "Primeira linha com os nomes das variáveis" is checked (unchecking puts it
// back as data). A column whose filled cells are mostly numbers is numeric, any other column
// holding text a qualitative factor, unless the user chooses another kind; every variable row
// shows its column's kind. Confirming with a numeric column holding texts first lists those cells
// (they would be missing values) and asks whether to import anyway.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWidget;
class TCellbridgeSheetModel;
class TDlgExcel;
class TWorkbookReader;

enum class TCellbridgeAnswer { Yes, No, Dismissed };

// What the dialog asks the user, replaceable by tests; an empty member takes the default box.
struct TCellbridgeHooks {
  std::function<void(TDlgExcel&)> Exec;                                    // default: exec()
  std::function<TCellbridgeAnswer(QWidget*, const QString&)> Ask;          // Yes / No question
  std::function<void(QWidget*, const QString&)> ShowError;                 // an error box
  // The data set's name, Default offered; nullopt: cancelled.
  std::function<std::optional<QString>(QWidget*, const QString& Default)> AskDataSetName;
  // Cells of numeric columns that are not numbers, one line each: import anyway?
  std::function<TCellbridgeAnswer(QWidget*, const QString& Question, const QStringList& Cells)> AskNotNumbers;
};

// The variable kinds offered, in the factory's code order (0..3).
inline constexpr int CellbridgeKindCount = 4;
extern const char* const CellbridgeKindNames[CellbridgeKindCount];
inline constexpr int CellbridgeDefaultSize = 10;
inline constexpr int CellbridgeDefaultPrecision = 4;

class TDlgExcel : public QDialog {
public:
  // Reader holds the open workbook and outlives the dialog.
  TDlgExcel(TWorkbookReader& Reader, TCellbridgeHooks Hooks, QWidget* Parent = nullptr);
  ~TDlgExcel() override;

  // The user asked for the import (OK, or Yes to the closing question).
  bool ImportConfirmed() const { return FImportConfirmed; }

  // The preview grid, titles included.
  int GridCols() const;
  int GridRows() const;
  QString GridText(int Col, int Row) const;
  // The sheet row of grid row Row (0 for the titles) and the sheet column of grid column Col,
  // both from 1 as the sheet names them.
  int SheetRowOf(int Row) const;
  int SheetColOf(int Col) const;
  // Settings of grid column Col; the defaults for a column without a variable row (more numbers
  // than texts, or no text: numeric; else a qualitative factor).
  int ColumnKind(int Col) const;
  QString ColumnComment(int Col) const;
  int ColumnSize(int Col) const;
  int ColumnPrecision(int Col) const;

  // Fill actions ("&Selecionar", "&Capturar Seleção").
  void SelectFromLists();
  void CaptureSelection();
  // The cells of numeric columns that are not numbers, as "<title> (coluna <letters>), linha
  // <sheet row>: "<text>"" (the title and its parentheses left out when empty), by column.
  QStringList NotNumberCells() const;

  // Widgets, for the tests and the layout.
  QTabWidget* Pages() const { return FPages; }
  QTableWidget* Grid() const { return FGrid; }
  QLineEdit* ColumnsEdit() const { return FEdColunas; }
  QLineEdit* RowsEdit() const { return FEdLinhas; }
  QRadioButton* ByLetters() const { return FByLetters; }
  QRadioButton* ByNumbers() const { return FByNumbers; }
  QPushButton* SelectButton() const { return FBtSelect; }
  QPushButton* CaptureButton() const { return FBtCapture; }
  QPushButton* OKButton() const { return FBtOK; }
  QCheckBox* NamesCheck() const { return FCbNames; }
  QComboBox* SheetCombo() const { return FSheetCombo; }
  QTableView* SheetView() const { return FSheetView; }
  // Widgets of variable row I (null when it was not built).
  QLineEdit* TitleEdit(int I) const;
  QComboBox* KindCombo(int I) const;
  QLineEdit* CommentEdit(int I) const;
  QLineEdit* SizeEdit(int I) const;
  QLineEdit* PrecisionEdit(int I) const;
  int VariableRowCount() const { return static_cast<int>(FRows.size()); }

  void reject() override;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  struct TVariableRow {
    QLineEdit* Title = nullptr;
    QComboBox* Kind = nullptr;
    QLineEdit* Comment = nullptr;
    QLineEdit* Size = nullptr;
    QLineEdit* Precision = nullptr;
  };

  QWidget* BuildSelectionPage();
  QWidget* BuildVariablesPage();
  void ChooseSheet(int Index);
  void EmptyGrid();
  void GrowGrid(int Cols, int Rows);
  void SetGridText(int Col, int Row, const QString& Text);
  void RemoveEmptyRowsAndCols();
  void Filled();
  void UseFirstRowAsNames(bool Use);
  int DefaultKind(int Col) const;
  bool Confirm();
  void PageChanged(int Index);
  void BuildVariableRows();
  void IntegerEditLeft(QLineEdit* Edit, std::vector<int>& Values, int I);
  bool ConfirmClose();

  TWorkbookReader& FReader;
  TCellbridgeHooks FHooks;
  bool FVariablesStale = false;
  bool FImportConfirmed = false;
  std::vector<int> FColumnKinds;
  std::vector<QString> FColumnComments;
  std::vector<int> FColumnSizes;
  std::vector<int> FColumnPrecisions;
  std::vector<TVariableRow> FRows;
  std::vector<int> FSheetRows, FSheetCols;  // per grid row / column
  QStringList FNamesRow;                    // the first data row while it stands as the titles
  int FNamesSheetRow = 0;

  QTabWidget* FPages = nullptr;
  QTableWidget* FGrid = nullptr;
  QLineEdit* FEdColunas = nullptr;
  QLineEdit* FEdLinhas = nullptr;
  QRadioButton* FByLetters = nullptr;
  QRadioButton* FByNumbers = nullptr;
  QPushButton* FBtSelect = nullptr;
  QPushButton* FBtCapture = nullptr;
  QPushButton* FBtOK = nullptr;
  QCheckBox* FCbNames = nullptr;
  QComboBox* FSheetCombo = nullptr;
  QTableView* FSheetView = nullptr;
  TCellbridgeSheetModel* FSheetModel = nullptr;
  QScrollArea* FScrollBox = nullptr;
  QWidget* FRowsHolder = nullptr;
  QGridLayout* FRowsLayout = nullptr;
};
