#pragma once
// Spreadsheet windows: a book of sheets (the workbook shown by a table view with a tab per
// sheet) that the user edits, formats, copies, pastes, opens and saves, and the book object
// through which code fills it.
//
// Ownership: a TSpreadSheetBook and its window hold each other through guarded pointers;
// whichever goes first unbinds the other and frees it, once. The sheet object a book hands out
// lives as long as the book.
#include <memory>
#include <string>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "BaseSpreadSheetBook.h"
#include "Book_Interfaces.h"
#include "qxWorkbook.h"
#include "qxWorkbookSheet.h"

class QAction;
class QMenu;
class QTabBar;
class QTableView;
class QMdiSubWindow;
class TqxSheetFrameBase;
class TqxSheetModel;
class TSpreadSheetBook;

// Texts of the file questions and messages of the sheet windows.
inline constexpr const char* qxSheetOpenTitle = "Leitura";
inline constexpr const char* qxSheetSaveTitle = "Salvamento";
inline constexpr const char* qxSheetOpenFilter = "Planilhas (*.xlsx *.xls *.XLSX *.XLS)|*.xlsx;*.xls;*.XLSX;*.XLS";
inline constexpr const char* qxSheetSaveFilter = "Planilha (*.xlsx)|*.xlsx";
inline constexpr const char* qxSheetSaveExt = "xlsx";
inline constexpr const char* qxSheetInvalidFile = "Arquivo Inválido: ";
inline constexpr const char* qxSheetNotWritten = "Não foi possível gravar o arquivo ";
inline constexpr const char* qxSheetWrittenAs = "Planilha gravada no formato .xlsx como ";

// The sheet operations on a frame's active sheet: the cells through the workbook, the selection
// and current cell through the table view, the clipboard through the system's.
class TSheet : public TqxWorkbookSheet {
public:
  explicit TSheet(TqxSheetFrameBase& Frame);

  // The view's selected rectangle (0-based columns and rows); its current cell when none.
  TqxSheetRect GetSelection() const override;
  void SetSelection(const TqxSheetRect& Rect) override;
  // The view's current cell.
  std::string GetActiveText() const override;
  void SetActiveText(const std::string& Text) override;
  // Our own small format dialog on the rectangle's cells.
  void ShowFormatDialog(const TqxSheetRect& Rect) override;

protected:
  void CellsChanged(const TqxCellRange& Range) override;
  void LayoutChanged() override;
  std::string ReadClipboard() const override;
  void WriteClipboard(const std::string& Text) override;

private:
  TqxSheetFrameBase& FFrame;
};

// What every sheet frame holds: the workbook (one sheet "Folha 1" at creation), its model, the
// table view and the sheet object, and the open, save and format actions of the menus.
class TqxSheetFrameBase : public QWidget, public IPage {
public:
  explicit TqxSheetFrameBase(QWidget* Parent);
  ~TqxSheetFrameBase() override;

  QWidget* GetFrame() override { return this; }

  TqxWorkbook& Workbook() { return FWorkbook; }
  TqxSheetModel& Model() const { return *FModel; }
  QTableView& View() const { return *FView; }
  TSheet& Sheet() { return *FSheet; }
  QMenu& Menu() const { return *FMenu; }

  // Reads the workbook in FileName in place of the one shown; the first sheet becomes active.
  // A file that cannot be read raises Exception "Arquivo Inválido: " + FileName + " (<the
  // reader's reason>)", the book as it was.
  void LoadWorkbook(const std::string& FileName);
  // Writes the book as ".xlsx" under WorkbookSaveName(FileName); false when it could not be
  // written. Formulas the file cannot keep are first told as a warning (WorkbookFormulasNotKeptMessage).
  bool SaveWorkbook(const std::string& FileName);
  // The menu items: the open question, then the hourglass while loading and the message of a
  // failure; the save question, then the message of a failure, or the name written when it
  // differs from the one chosen.
  void OpenFromMenu();
  void SaveFromMenu();
  void FormatSelection();

  void SetReadOnly(bool Value);
  void BeginUpdate();
  void EndUpdate();
  // Sizes, merges, headers and sheets shown again from the workbook.
  virtual void LayoutChanged();

protected:
  QAction* AddMenuItem(const char* Text, void (TqxSheetFrameBase::*Slot)());
  // The items after the copy items that every sheet's menu has: paste, cut, open, save, format.
  void AddCommonMenuItems();

  TqxWorkbook FWorkbook;
  TqxSheetModel* FModel = nullptr;
  QTableView* FView = nullptr;
  std::unique_ptr<TSheet> FSheet;
  QMenu* FMenu = nullptr;
  int FUpdates = 0;
};

// The frame of a book of sheets: the table view over the active sheet, a tab bar with a tab per
// sheet, the pop-up menu "&Copiar Seleção", "Copiar T&udo", "C&olar", "&Recortar", "&Abrir ...",
// "&Salvar ...", "Formatar Células ...", "&Destruir Planilha ao Fechar" (checked), "Sempre no &Topo".
class TSpreadSheetBookFrame : public TqxSheetFrameBase, public ISheetBookPage {
public:
  explicit TSpreadSheetBookFrame(QWidget* Parent = nullptr);

  void SetReadOnly(bool Value) override { TqxSheetFrameBase::SetReadOnly(Value); }
  bool SaveToFile(const std::string& FileName) override { return SaveWorkbook(FileName); }
  void LoadFromFile(const std::string& FileName) override { LoadWorkbook(FileName); }
  QWidget* GetPage(int) override { return this; }
  QWidget* GetSheetFrame(int) override { return this; }
  QWidget* GetBookFrame(int) override { return this; }
  void WriteText(int Row, int Col, const std::string& Text) override { Sheet().WriteText(Row, Col, Text); }

  QTabBar& Tabs() const { return *FTabs; }
  bool DestroyOnClose() const;
  bool StayOnTop() const;
  // Adds a sheet and activates it; Exception "Nome de folha inválido ou repetido" when refused.
  void AddSheet(const std::string& Caption);
  void SetActivePage(int Index);
  void LayoutChanged() override;

private:
  void ToggleStayOnTop();

  QTabBar* FTabs = nullptr;
  QAction* FDestroyItem = nullptr;
  QAction* FTopItem = nullptr;
  bool FSyncingTabs = false;
};

// The frame of a single sheet, with the menu "&Copiar", "C&olar", "&Recortar", "&Abrir ...",
// "&Salvar ...", "Formatar Células ..." (not attached to a control).
class TSpreadSheetFrame : public TqxSheetFrameBase {
public:
  explicit TSpreadSheetFrame(QWidget* Parent = nullptr);
};

// The book's window (caption " Planilha"). Closing frees it (and its book) when the frame's
// "&Destruir Planilha ao Fechar" is checked and hides it otherwise.
class TSpreadSheetBookForm : public QDialog {
public:
  explicit TSpreadSheetBookForm(TSpreadSheetBook* Book, QWidget* Parent = nullptr);
  ~TSpreadSheetBookForm() override;

  TSpreadSheetBookFrame& Frame() const { return *FFrame; }
  TSpreadSheetBook* Book() const { return FBook; }
  void Unbind() { FBook = nullptr; }
  // The MDI subwindow that shows it, when shown as an MDI child.
  QMdiSubWindow* SubWindow() const;
  // Keeps an MDI child above the others while "Sempre no &Topo" is checked.
  void ApplyStayOnTop(bool OnTop);

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  TSpreadSheetBook* FBook;
  TSpreadSheetBookFrame* FFrame;
  bool FTopConnected = false;
};

class TSpreadSheetBook : public TBaseSpreadSheetBook {
public:
  TSpreadSheetBook();
  // Broadcasts "OL_RemoveObject" with the book when that message is registered, then unbinds
  // and frees its window.
  ~TSpreadSheetBook() override;
  TSpreadSheetBook(const TSpreadSheetBook&) = delete;
  TSpreadSheetBook& operator=(const TSpreadSheetBook&) = delete;

  TBaseSheet& GetActiveSheet() override;
  int GetActivePage() const override;
  int GetPageCount() const override;
  void SetActivePage(int Index) override;
  std::string GetCaption() const override;
  void SetCaption(const std::string& Caption) override;
  // Sheet 0 activated; 1 (MDI child) shows it in the main window's MDI area at (100, 100) with
  // 300 x 400, 3 on top of the other windows, any other style as a normal window.
  void Show(int FormStyle) override;
  int ShowModal() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  // Exception "Arquivo Inválido: " + FileName + " (<reason>)" when it cannot be read (the book unchanged).
  void LoadFromFile(const std::string& FileName) override;
  bool SaveToFile(const std::string& FileName) override;
  // Exception "Nome de folha inválido ou repetido" when refused.
  void AddSheet(const std::string& Caption) override;

  TSpreadSheetBookForm* Form() const { return FForm; }
  void Unbind() { FForm = nullptr; }

private:
  TSpreadSheetBookFrame& Frame() const;
  QPointer<TSpreadSheetBookForm> FForm;
};
