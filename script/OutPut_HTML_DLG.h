#pragma once
// The browser window of an HTML output document: a tool bar (save a copy, reload, stop, select
// all, copy, print, properties), the document, and an information panel with a progress bar.
// Shown without waiting; it frees itself when closed.
#include <string>

#include <QWidget>

class QLabel;
class QPrinter;
class QProgressBar;
class QTextBrowser;
class QToolButton;

class TOutPutHTML_DLG : public QWidget {
  Q_OBJECT
public:
  explicit TOutPutHTML_DLG(QWidget* Parent = nullptr);

  // FileName := Name; the panel shows " " + Name and the browser loads it.
  void ShowFile(const std::string& Name);
  // Asks for a name (GetSaveAsChooser) and copies the file shown to it, replacing it; then the name
  // becomes FileName, "FILE_CREATE" goes out with its address and the panel shows it. A failed
  // copy shows "Não foi possível salvar o documento " + the name through the notifier.
  void SaveAs();
  // On the default printer (PrintTo).
  void PrintDocument();
  // The page on Printer, its words whole: a page wider than the paper printed smaller to fit it.
  void PrintTo(QPrinter& Printer);
  void ShowProperties();

  std::string FileName;
  QTextBrowser* Browser() const { return FBrowser; }
  QLabel* InfoPanel() const { return FInfo; }
  QProgressBar* Progress() const { return FProgress; }
  // The seven tool-bar buttons from left to right.
  QToolButton* Button(int Index) const { return FButtons[Index]; }

private:
  QTextBrowser* FBrowser;
  QLabel* FInfo;
  QProgressBar* FProgress;
  QToolButton* FButtons[7];
};

// Makes HTML output documents show in a new TOutPutHTML_DLG (the application calls it at start-up).
void InstallOutPutHTMLViewer();
