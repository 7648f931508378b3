/*
 * Turns a help key into a page name through a small table held in file order. A lookup by
 * FindHelpContextPage builds a new map, loads the file into it and drops it on return, so edits to
 * the file count at the next call. Keys are matched by linear search, during loading too.
 */
#include "qxHelpContexts.h"

#include <fstream>
#include <iterator>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxHelpHook.h"

void TqxHelpContextMap::LoadFromLines(const std::vector<std::string>& Lines) {
  FEntries.clear();
  for (const std::string& Line : Lines) {
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string::npos) continue;
    std::string Key = TrimBlanks(std::string_view(Line).substr(0, Eq));
    std::string Page = TrimBlanks(std::string_view(Line).substr(Eq + 1));
    // Calling Find on the entries so far lets the first line win: after "10=a.html", a later
    // "10=b.html" is dropped.
    if (Key.empty() || Page.empty() || Find(Key) != nullptr) continue;
    FEntries.emplace_back(std::move(Key), std::move(Page));
  }
}

bool TqxHelpContextMap::LoadFromFile(const std::string& FileName) {
  FEntries.clear();
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return false;
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) return false;
  std::vector<std::string> Lines;
  Split(BytesToUtf8(Bytes), Lines, "\r\n");
  LoadFromLines(Lines);
  return true;
}

// The pointer aims into FEntries, so the next load invalidates it.
const std::string* TqxHelpContextMap::Find(std::string_view Key) const {
  const std::string K = TrimBlanks(Key);
  for (const auto& Entry : FEntries)
    if (SameTextFold(Entry.first, K)) return &Entry.second;
  return nullptr;
}

std::string HelpContextMapFile() { return HelpFolder() + "/contextos.txt"; }

bool FindHelpContextPage(std::string_view Key, std::string& Page) {
  Page.clear();
  TqxHelpContextMap Map;
  std::string File;
  try {
    File = HelpContextMapFile();
  } catch (const std::exception&) {
    return false;   // no program folder yet
  }
  if (!Map.LoadFromFile(File)) return false;
  const std::string* Found = Map.Find(Key);
  if (Found == nullptr) return false;
  // Copied because Found points into the local Map.
  Page = *Found;
  return true;
}
