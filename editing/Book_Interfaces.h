#pragma once
// The page kinds a book window can hold: a factory per kind creates the page's frame, and a
// sheet-book page opens and saves its workbook and takes texts.
#include <string>

class QWidget;

// A page: its frame.
class IPage {
public:
  virtual ~IPage() = default;
  virtual QWidget* GetFrame() = 0;
};

// Creates the frame of one page kind, owned by Owner (Qt parent); returns its page.
class IPageFactory {
public:
  virtual ~IPageFactory() = default;
  virtual IPage* CreatePage(QWidget* Owner) = 0;
};

// A page showing a book of sheets.
class ISheetBookPage {
public:
  virtual ~ISheetBookPage() = default;
  virtual void SetReadOnly(bool Value) = 0;
  // True when written; the book stays as it was either way.
  virtual bool SaveToFile(const std::string& FileName) = 0;
  // Exception "Arquivo Inválido: " + FileName + " (<reason>)" when it cannot be read; the book then
  // stays as it was.
  virtual void LoadFromFile(const std::string& FileName) = 0;
  // The frame itself, whatever the index (a book page has one frame).
  virtual QWidget* GetPage(int Index) = 0;
  virtual QWidget* GetSheetFrame(int Index) = 0;
  virtual QWidget* GetBookFrame(int Index) = 0;
  // Text into (Row, Col) from 1 of the active sheet.
  virtual void WriteText(int Row, int Col, const std::string& Text) = 0;
};
