#pragma once
// The output viewer: one block-XML file shown as HTML (page "HTML", converted through the
// plug-in folder) and as its source (page "Código", which can be edited and converted again);
// it prints, copies, searches and saves the page with its images and keeps the recent files.
// Every conversion writes into the viewer's own private folder, and closing the viewer deletes
// what it produced there.
#include <string>
#include <vector>

#include <QWidget>

class QComboBox;
class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QSizeF;
class QTabWidget;
class QTextDocument;
class QTextBrowser;
class QUrl;

// Lays Doc out for a printed page body of Body (device units) and returns the scale to print it
// at: 1 when its lines fit the width, else Body's width over the width its widest table needs
// (the page is then laid out that wide, each page Body's height over the scale).
double LayOutForPaper(QTextDocument& Doc, const QSizeF& Body);

class TBXML_Viewer : public QWidget {
public:
  // Opens FileName in a new viewer, as a child of Area (a top-level window without one).
  // A conversion failure raises Exception and leaves no window.
  static TBXML_Viewer* Create(const std::string& FileName, const std::string& PluginFolder, QMdiArea* Area);
  // A new viewer on FileName, not shown yet, freed when it is closed. A conversion failure
  // raises Exception and leaves no window.
  static TBXML_Viewer* Load(const std::string& FileName, const std::string& PluginFolder);
  // Shows the viewer as a child window of Area, sized for a page and captioned as the viewer is.
  void ShowInArea(QMdiArea& Area);
  // Deletes the HTML files this viewer produced and their "_files" folders (only inside its
  // private folder), then the folder when it is left empty.
  ~TBXML_Viewer() override;

  // Shows a block-XML file: nothing when it does not exist; else recent list, editor, conversion.
  void OpenFile(const std::string& Name);
  // Converts Name into the private folder and shows the result (nothing when the document names
  // no HTML file). Conversion errors raise Exception.
  void Convert(const std::string& Name);
  // Shows or hides the label "Arquivo:" and the recent-file list.
  void SetFileListVisible(bool Visible);

  // The tool buttons.
  void SaveAs();                 // asks for a file, then SaveAsFile
  // A ".bxml" name saves the code and becomes the file shown; any other name saves the page as a
  // complete HTML document (CompleteHTMLPage, titled Title), its images copied into
  // "<name without extension>_files/" beside it.
  void SaveAsFile(const std::string& Chosen);
  void OpenWithChooser();        // a ".bxml" file is opened, a ".htm"/".html" file shown
  void Refresh();                // reloads the page
  // Shows the end of the page, where a document's newest result lies, from its left edge.
  void ScrollToEnd();
  void Stop() {}                 // a local page has nothing to stop
  void SelectAll();
  void Copy();
  // Finds Text in the page after the selection, from the top when not found below; true when found.
  bool Find(const std::string& Text);
  // "Arquivo: ", "Tamanho: " (bytes) and "Imagens: " of the page shown, one per line.
  std::string DocumentProperties() const;
  // The page on Printer: portrait, margins 19.05 mm, the window title and "Página p de P" above,
  // the page's file and the date below; a page wider than the paper printed smaller to fit it.
  void PrintTo(QPrinter& Printer);

  // State, as the tests and the action manager read it.
  const std::string& FileName() const noexcept { return FFileName; }              // block XML shown
  const std::string& HTMLFileName() const noexcept { return FHTMLFileName; }      // page shown
  const std::string& SavedHTMLFileName() const noexcept { return FSavedHTMLFileName; }
  const std::string& PluginFolder() const noexcept { return FPluginFolder; }
  const std::string& OutputFolder() const noexcept { return FOutputFolder; }
  const std::vector<std::string>& ResultFiles() const noexcept { return FResultFiles; }
  const std::vector<std::string>& RecentFiles() const noexcept { return FRecent; }
  std::string LastPath;
  // The title of a page saved as HTML; empty: the block-XML file's name without its extension.
  std::string Title;
  // Title := Text, which also becomes the window's caption (and its MDI frame's), so that each
  // viewer names the output it shows.
  void SetTitle(const std::string& Text);

  QTabWidget* Book() const noexcept { return FBook; }
  QTextBrowser* Browser() const noexcept { return FBrowser; }
  QPlainTextEdit* Editor() const noexcept { return FEditor; }
  QComboBox* FileList() const noexcept { return FFileList; }
  QLabel* FileLabel() const noexcept { return FFileLabel; }
  QLabel* Info() const noexcept { return FInfo; }
  // Beside Info: full once a page is read, empty when none is (never "0%" after a reading).
  QProgressBar* Progress() const noexcept { return FProgress; }

private:
  explicit TBXML_Viewer(const std::string& PluginFolder);
  void BuildControls();
  void PageChanged(int Index);
  void LinkClicked(const QUrl& Url);
  void Navigate(const std::string& File);
  void AddRecent(const std::string& Name);
  void SetStatus(const std::string& Text);

  std::string FFileName;
  std::string FPluginFolder;
  std::string FHTMLFileName;
  std::string FSavedHTMLFileName;
  std::string FOutputFolder;
  std::vector<std::string> FResultFiles;
  std::vector<std::string> FRecent;   // newest first, at most 20

  QTabWidget* FBook = nullptr;
  QTextBrowser* FBrowser = nullptr;
  QPlainTextEdit* FEditor = nullptr;
  QComboBox* FFileList = nullptr;
  QLabel* FFileLabel = nullptr;
  QLabel* FInfo = nullptr;
  QProgressBar* FProgress = nullptr;
  QWidget* FFileBar = nullptr;
};

// The page saved by "Salvar Como": "<!DOCTYPE html>", html lang "pt-BR", meta charset "utf-8",
// <title> Title (escaped), then what the page's body shows. Page: the bytes of the page shown
// (UTF-8, or Windows-1252 when not; with or without html, head and body elements). UTF-8 out.
std::string CompleteHTMLPage(const std::string& Title, const std::string& Page);

// The block-XML file's text as the editor shows it: bytes read as ISO-8859-1 (the writer's
// declared encoding), line breaks as "\n".
std::string BXMLBytesToText(const std::string& Bytes);   // UTF-8 out
// The editor's text as block-XML bytes: ISO-8859-1, a character beyond U+00FF as "&#N;", lines
// ended by CR LF.
std::string BXMLTextToBytes(const std::string& Text);   // UTF-8 in
