#pragma once
// The workbook import dialog "Importação de Arquivos Excel": fills a preview grid from a workbook
// (by column and row lists, or by the cells selected in a read-only view of a sheet), lets the
// user describe each grid column as a variable, and asks whether to import. It only gathers:
// ImportWorkbook (CellbridgeImport.h) builds the data set from what it holds.
//
// Grid row 0 holds the titles; grid cell (c - 1, r) holds sheet column c, row r as copied.
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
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
  std::function<std::optional<QString>(QWidget*)> AskDataSetName;          // nullopt: cancelled
  std::function<void(QWidget*, const QString&)> ShowError;                 // an error box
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
  // Settings of grid column Col; the defaults for a column without a variable row.
  int ColumnKind(int Col) const;
  QString ColumnComment(int Col) const;
  int ColumnSize(int Col) const;
  int ColumnPrecision(int Col) const;

  // Fill actions ("&Selecionar", "&Capturar Seleção").
  void SelectFromLists();
  void CaptureSelection();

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

  QTabWidget* FPages = nullptr;
  QTableWidget* FGrid = nullptr;
  QLineEdit* FEdColunas = nullptr;
  QLineEdit* FEdLinhas = nullptr;
  QRadioButton* FByLetters = nullptr;
  QRadioButton* FByNumbers = nullptr;
  QPushButton* FBtSelect = nullptr;
  QPushButton* FBtCapture = nullptr;
  QPushButton* FBtOK = nullptr;
  QComboBox* FSheetCombo = nullptr;
  QTableView* FSheetView = nullptr;
  TCellbridgeSheetModel* FSheetModel = nullptr;
  QScrollArea* FScrollBox = nullptr;
  QWidget* FRowsHolder = nullptr;
  QGridLayout* FRowsLayout = nullptr;
};
