#include "qxIniFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include <sys/file.h>
#include <unistd.h>

#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxSafeSave.h"

namespace {

// The section name of a header line ("[Name]", blanks around allowed), or nothing.
std::optional<std::string> HeaderName(const std::string& Line) {
  const std::string T = TrimBlanks(Line);
  if (T.size() < 2 || T.front() != '[') return std::nullopt;
  const auto Close = T.find(']');
  if (Close == std::string::npos) return std::nullopt;
  return TrimBlanks(std::string_view(T).substr(1, Close - 1));
}

// Splits a key line at its first "="; false for a line without one or a comment.
bool SplitKeyLine(const std::string& Line, std::string& Key, std::string& Value) {
  const std::string T = TrimBlanks(Line);
  if (T.empty() || T.front() == ';' || T.front() == '#' || T.front() == '[') return false;
  const auto Eq = Line.find('=');
  if (Eq == std::string::npos) return false;
  Key = TrimBlanks(std::string_view(Line).substr(0, Eq));
  Value = Line.substr(Eq + 1);
  return true;
}

}  // namespace

TqxIniFile::TqxIniFile(std::string FileName) : FFileName(std::move(FileName)) {
  std::ifstream In(FFileName, std::ios::binary);
  if (!In) return;
  try {
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (In.bad()) return;
    LoadFromText(Text);
  } catch (const std::bad_alloc&) {
    FLines.clear();   // a file too large to hold reads as an unreadable one: an empty document
  }
}

void TqxIniFile::LoadFromText(std::string_view Text) {
  FLines.clear();
  std::size_t Start = 0;
  while (Start < Text.size()) {
    auto End = Text.find('\n', Start);
    if (End == std::string_view::npos) End = Text.size();
    std::string Line(Text.substr(Start, End - Start));
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    FLines.push_back(std::move(Line));
    Start = End + 1;
  }
}

std::string TqxIniFile::ToText() const {
  std::string Out;
  for (const auto& Line : FLines) {
    Out += Line;
    // A line that itself ends in CR (the file had CR CR LF) keeps it: the reader takes one CR
    // before LF as part of the line end.
    if (!Line.empty() && Line.back() == '\r') Out += '\r';
    Out += '\n';
  }
  return Out;
}

int TqxIniFile::FindSection(std::string_view Section) const {
  for (int i = 0; i < static_cast<int>(FLines.size()); ++i) {
    const auto Name = HeaderName(FLines[i]);
    if (Name && SameTextFold(*Name, TrimBlanks(Section))) return i;
  }
  return -1;
}

int TqxIniFile::SectionEnd(int SectionLine) const {
  int i = SectionLine + 1;
  while (i < static_cast<int>(FLines.size()) && !HeaderName(FLines[i])) ++i;
  return i;
}

int TqxIniFile::FindKey(int SectionLine, std::string_view Key) const {
  const int End = SectionEnd(SectionLine);
  std::string K, V;
  for (int i = SectionLine + 1; i < End; ++i)
    if (SplitKeyLine(FLines[i], K, V) && SameTextFold(K, TrimBlanks(Key))) return i;
  return -1;
}

std::string TqxIniFile::ReadString(std::string_view Section, std::string_view Key,
                                   std::string_view Default) const {
  const int S = FindSection(Section);
  if (S < 0) return std::string(Default);
  const int L = FindKey(S, Key);
  if (L < 0) return std::string(Default);
  std::string K, V;
  SplitKeyLine(FLines[L], K, V);
  return V;
}

bool TqxIniFile::ValueExists(std::string_view Section, std::string_view Key) const {
  const int S = FindSection(Section);
  return S >= 0 && FindKey(S, Key) >= 0;
}

void TqxIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
  if (Value.find_first_of("\r\n") != std::string_view::npos)
    throw ERangeError("TqxIniFile: valor com quebra de linha em " + std::string(Key));
  int S = FindSection(Section);
  if (S < 0) {
    FLines.push_back("[" + std::string(Section) + "]");
    FLines.push_back(std::string(Key) + "=" + std::string(Value));
    return;
  }
  const int L = FindKey(S, Key);
  if (L >= 0) {
    std::string K, V;
    SplitKeyLine(FLines[L], K, V);
    FLines[L] = K + "=" + std::string(Value);
    return;
  }
  // After the section's last key line, so trailing blank lines and comments stay between sections.
  int Insert = S + 1;
  const int End = SectionEnd(S);
  std::string K, V;
  for (int i = S + 1; i < End; ++i)
    if (SplitKeyLine(FLines[i], K, V)) Insert = i + 1;
  FLines.insert(FLines.begin() + Insert, std::string(Key) + "=" + std::string(Value));
}

namespace {

// The folder of FileName, made when missing (its failure shows when the file is written).
void IniMakeFolder(const std::string& FileName) {
  std::error_code Ec;
  const std::filesystem::path Path(FileName);
  if (Path.has_parent_path()) std::filesystem::create_directories(Path.parent_path(), Ec);
}

// An exclusive advisory lock on a file beside the settings, held while the object lives. The
// lock file is never removed nor replaced: a process waiting on it must wake up holding the
// lock every other process takes. Where it cannot be made, the save goes on unlocked.
class TIniFileLock {
public:
  explicit TIniFileLock(const std::string& FileName)
      : FFd(::open((FileName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (FFd < 0) return;
    while (::flock(FFd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      ::close(FFd);
      FFd = -1;
      return;
    }
  }
  ~TIniFileLock() {
    if (FFd >= 0) ::close(FFd);   // closing releases the lock
  }
  TIniFileLock(const TIniFileLock&) = delete;
  TIniFileLock& operator=(const TIniFileLock&) = delete;
private:
  int FFd;
};

}  // namespace

void TqxIniFile::UpdateFile() const { SaveFileSafely(FFileName, ToText()); }

void TqxIniFile::ChangeFile(const std::string& FileName, const std::function<void(TqxIniFile&)>& Change) {
  IniMakeFolder(FileName);
  const TIniFileLock Lock(FileName);
  TqxIniFile Ini(FileName);
  Change(Ini);
  Ini.UpdateFile();
}
