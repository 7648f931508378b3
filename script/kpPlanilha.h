#pragma once
// The sheet window scripts create and fill (TfoPlanilha), and its wrapper TPlanilha, which owns
// the window and carries out each sheet operation of the sheet library on the workbook behind the
// window's table. The window stays hidden until Show. Closing it while "Destruir Planilha ao
// Fechar" is checked frees the window and, with it, the wrapper; the wrapper's handle ends then.
// Rows and columns count from 1.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "qxWorkbook.h"

class QAction;
class QMenu;
class QTableView;
class TqxSheetModel;
class TqxDFVec;
class TqxVec;
class TPlanilha;

class TfoPlanilha : public QWidget {
  Q_OBJECT
public:
  TfoPlanilha();
  ~TfoPlanilha() override;

  TPlanilha* Planilha = nullptr;  // the wrapper linked to this window, or null
  bool DestroyOnClose = true;

  TqxWorkbook& Book() { return FBook; }
  TqxWorksheet& Sheet() { return FBook.Sheet(0); }
  TqxSheetModel& Model() const { return *FModel; }
  QTableView& View() const { return *FView; }
  QMenu& Menu() const { return *FMenu; }
  QAction* DestroyAction() const { return FDestroy; }
  QAction* TopAction() const { return FTop; }

  // The selected cells (0-based), the current cell when nothing is selected.
  TqxCellRange Selection() const;

  // The menu's commands.
  void OpenFromMenu();
  void SaveFromMenu();
  void PrintFromMenu();

protected:
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TqxWorkbook FBook;
  TqxSheetModel* FModel = nullptr;
  QTableView* FView = nullptr;
  QMenu* FMenu = nullptr;
  QAction* FDestroy = nullptr;
  QAction* FTop = nullptr;
};

class TPlanilha {
public:
  TPlanilha();
  ~TPlanilha();
  TPlanilha(const TPlanilha&) = delete;
  TPlanilha& operator=(const TPlanilha&) = delete;

  TfoPlanilha* Form = nullptr;  // null once the window has gone
  std::uint32_t Handle = 0;     // the script's handle, ended when the wrapper goes

  void Show();
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  // Interactive: through the print dialog; otherwise on the default printer.
  void Print(bool Interactive);
  // Tab-separated text, ".xlsx" or ".xls", told apart by content; a file that cannot be read
  // raises Exception naming it and leaves the cells as they were.
  void LoadFromFile(const std::string& FileName);
  // Kind "TXT" (any case): tab-separated shown texts, CR LF; any other kind: an ".xlsx" workbook
  // (a name ending ".xls" is written ending ".xlsx").
  void SaveToFile(const std::string& FileName, const std::string& Kind);
  // The name of the last file read or written.
  const std::string& FileName() const { return FFileName; }

  void WriteText(int Row, int Col, const std::string& Text);
  void WriteTextCentered(int Row, int Col, const std::string& Text);
  // Decimals > 0: the number format "#." + Decimals times "#"; 0 keeps the cell's format.
  void WriteNumber(int Row, int Col, int Decimals, double Value);
  void WriteNumberCentered(int Row, int Col, double Value);
  // Size above 65535 or a negative colour ($00BBGGRR) raise ERangeError before the cell changes.
  void SetCellFont(int Row, int Col, const std::string& FontName, int Size, int Color, bool Bold, bool Italic,
                   bool Underline);
  double GetNumber(int Row, int Col) const;
  std::string GetText(int Row, int Col) const;
  std::string GetEntry(int Row, int Col) const;
  int GetMaxRow() const { return FMaxRow; }
  int GetMaxCol() const { return FMaxCol; }
  void SetMaxRow(int N);
  void SetMaxCol(int N);
  // The last row holding a cell (0 for an empty sheet), and the last column holding one in Row.
  int LastRow() const;
  int LastCol(int Row) const;

  std::unique_ptr<TqxDFVec> ColToVec(int Col, int FirstRow, int LastRow) const;
  std::unique_ptr<TqxDFVec> RowToVec(int Row, int FirstCol, int LastCol) const;
  std::unique_ptr<TqxDFVec> ColToVecToEnd(int Col, int FirstRow) const;
  std::unique_ptr<TqxDFVec> RowToVecToEnd(int Row, int FirstCol) const;
  void WriteVecInCol(const TqxVec& V, int Col, int FirstRow, int Decimals);
  void WriteVecInRow(const TqxVec& V, int Row, int FirstCol, int Decimals);

  // Replaces printing (tests): called with the Interactive flag instead of the printer.
  static std::function<void(TPlanilha&, bool Interactive)>& PrintHook();
  // The sheet as an HTML table (what printing prints).
  std::string HtmlTable() const;

private:
  TfoPlanilha& CheckedForm() const;
  TqxWorksheet& Sheet() const { return CheckedForm().Sheet(); }
  const TqxCell* Find(int Row, int Col) const;
  TqxCell& At(int Row, int Col);
  void Changed(int Row, int Col);
  std::string FFileName;
  int FMaxRow = 16384, FMaxCol = 256;
};
