#pragma once
// A small INI file reader and writer: "[Section]" headers and "Key=Value" lines. Sections and
// keys are compared without regard to case; a value is the text after the first "=" up to the
// end of its line, taken verbatim (no trimming, no escapes). Every other line (comments, blank
// lines, foreign sections) is kept as it was. Files with LF or CR LF line ends are read; the
// file is written with LF (CR LF after a line whose own text ends in CR, so that it reads back
// whole). Settings change in memory; ChangeFile reads, changes and writes a file under its lock.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TqxIniFile {
public:
  // Reads FileName when it can; a missing or unreadable file gives an empty document.
  explicit TqxIniFile(std::string FileName);

  const std::string& FileName() const noexcept { return FFileName; }

  // The value of Key in Section, or Default when either is absent.
  std::string ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const;
  bool ValueExists(std::string_view Section, std::string_view Key) const;
  // Sets Key in Section (the key keeps its first spelling; a new key goes after the section's
  // last key line, a new section at the end). A value holding a line break would corrupt the
  // file and raises ERangeError instead.
  void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);

  // Reads FileName, lets Change alter the document and writes it back (through TqxSafeSave: a
  // failure keeps the earlier file), creating its folder when missing, and holding an advisory
  // lock (flock on FileName + ".lock") from the read until the new file is in place: a second
  // process changing the same file meanwhile waits and then reads what this one wrote, so neither
  // loses the other's keys. Exception 'Não foi possível gravar o arquivo "<name>". <motivo>' when
  // the file cannot be written. The only way a settings file is written.
  static void ChangeFile(const std::string& FileName, const std::function<void(TqxIniFile&)>& Change);

  // The document as text (LF line ends), and its replacement from a text.
  std::string ToText() const;
  void LoadFromText(std::string_view Text);

private:
  // Writes the document to FileName (its folder made by the caller); only under the lock.
  void UpdateFile() const;
  // Index of the header line of Section, -1 when absent.
  int FindSection(std::string_view Section) const;
  // Index of Key's line inside the section that starts at SectionLine, -1 when absent.
  int FindKey(int SectionLine, std::string_view Key) const;
  // Index just past the section's last line (the next header or the end).
  int SectionEnd(int SectionLine) const;

  std::string FFileName;
  std::vector<std::string> FLines;
};
