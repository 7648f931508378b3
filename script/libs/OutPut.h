#pragma once
// The output document scripts write into: an ordered list of lines saved to a file and shown to
// the user. A text document shows in the program's own read-only text window, an HTML document (a
// fragment of HTML lines) in its own browser window, each through a viewer the Qt layer installs;
// nothing is handed to programs outside. No Qt here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "StringList.h"

enum TOutPutKind : std::uint8_t { okHTML = 0, okText = 1 };

// The font of centred text in HTML documents; nothing changes it after creation.
struct THTML_Font {
  std::int32_t Size = 1;
  std::string Face = "Courier New";
  std::uint32_t Color = 0;  // red in the low byte, then green, then blue
};

class TOutPut {
public:
  // An empty FileName reserves a new name in the private temporary folder: "OutPut_" + N +
  // ".TXT" (text) or ".HTM" (HTML) for the first free N, created empty and exclusively, so two
  // documents never share a file. Raises Exception when no file can be made.
  TOutPut(TOutPutKind AKind, const std::string& AFileName = {});
  virtual ~TOutPut() = default;
  TOutPut(const TOutPut&) = delete;
  TOutPut& operator=(const TOutPut&) = delete;

  std::string FileName;
  TOutPutKind Kind;
  THTML_Font Font;
  TStringList Lines;  // one entry per output line; other libraries append to it directly

  // Writes Lines with CR LF line ends to FileName, replacing the file; nothing when FileName is
  // empty. Raises Exception when the file cannot be written.
  void Save();
  // HTML: S + "<BR>" (NewLine) or S as a new line. Text: without NewLine S goes on the end of
  // the last line (when there is one), else S is a new line.
  void WriteLn(const std::string& S, bool NewLine);
  // One centred line: HTML wraps it in font and center tags; text gets StrCenter(S, Width).
  void WriteCenter(const std::string& S, std::uint16_t Width);
  // N times WriteLn(Blank, True), Blank being "<BR>" (HTML) or empty (text); nothing for N <= 0.
  // Asks CheckStopRequest as it goes.
  void WriteBlankLines(int N);
  void WriteStrings(const TStringList& List);
  // Saves, then shows the file in a browser window (the installed viewer).
  virtual void Show();
  // Shows the file in the program's text window (the installed text viewer; nothing without one).
  virtual void OpenDocument();
  // HTML: Show; text: OpenDocument; then Lines is emptied when ClearAfter.
  void ShowByKind(bool ClearAfter);
};

// Shows an HTML file in a new browser window; installed by the Qt layer at start-up.
using TOutPutViewer = std::function<void(const std::string& FileName)>;
// Installs Viewer (empty: none; Show then only saves); returns the previous one.
TOutPutViewer SetOutPutViewer(TOutPutViewer Viewer);
// Shows a text file in a read-only window of the program, captioned with the file's name;
// installed by the Qt layer at start-up. Installs Viewer (empty: none); returns the previous one.
TOutPutViewer SetOutPutTextViewer(TOutPutViewer Viewer);

// Id of "FILE_CREATE" on the message bus (registered on first use): broadcast with the address
// of the new file's name (a std::string) when the browser window saves a copy.
int FileCreateMessage();
