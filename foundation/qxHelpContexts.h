#pragma once
// The map from help contexts and keywords to pages of the help folder: the file
// "contextos.txt" in the help folder, one line "chave=página" per entry. The key is a help
// context number or a keyword; the page a path relative to the help folder with "/" separators
// and an optional "#anchor". Other lines are ignored.
#include <string>
#include <string_view>
#include <vector>

class TqxHelpContextMap {
public:
  // Entries from the lines (keys and pages trimmed; a line without "=" or with an empty side
  // is skipped; a repeated key keeps its first page).
  void LoadFromLines(const std::vector<std::string>& Lines);
  // Entries from FileName (UTF-8, or Windows-1252 when not; LF or CR LF lines); false, and no
  // entries, when it cannot be read.
  bool LoadFromFile(const std::string& FileName);
  // The page of Key (trimmed, compared without regard to case); nullptr when unmapped.
  const std::string* Find(std::string_view Key) const;
  int Count() const noexcept { return static_cast<int>(FEntries.size()); }

private:
  std::vector<std::pair<std::string, std::string>> FEntries;
};

// HelpFolder() + "/contextos.txt".
std::string HelpContextMapFile();
// Page := the page the help folder's map gives Key, read afresh from its file; false when the
// file or the key is missing.
bool FindHelpContextPage(std::string_view Key, std::string& Page);
