#include "qxFileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "SysUtilsEx.h"
#include "qxExceptions.h"

namespace fs = std::filesystem;

namespace {

// Owns the private temporary folder. The process that made it removes it at exit; a forked
// child makes its own on first use, so it never shares or removes its parent's.
class TPrivateTempDir {
public:
  ~TPrivateTempDir() {
    if (!FPath.empty() && FOwner == getpid()) {
      std::error_code Ec;
      fs::remove_all(FPath, Ec);
    }
  }
  const std::string& Path() {
    if (FPath.empty() || FOwner != getpid()) Make();
    return FPath;
  }
private:
  void Make() {
    std::error_code Ec;
    fs::path Base = fs::temp_directory_path(Ec);
    if (Ec) Base = "/tmp";
    std::string Template = AddTrailingBackslash(Base.string()) + "quantix-XXXXXX";
    if (mkdtemp(Template.data()) == nullptr)   // mkdtemp makes it with mode 0700
      throw Exception("Não foi possível criar a pasta temporária: " + Template);
    FPath = AddTrailingBackslash(Template);
    FOwner = getpid();
  }
  std::string FPath;
  pid_t FOwner = 0;
};

TPrivateTempDir& PrivateTempDir() {
  static TPrivateTempDir Dir;
  return Dir;
}

// A name counts as taken when anything is there, a dangling symbolic link included.
bool NameTaken(const std::string& Path) {
  std::error_code Ec;
  return fs::exists(fs::symlink_status(Path, Ec));
}

bool IsRealFolder(const fs::directory_entry& Entry) {
  std::error_code Ec;
  return Entry.is_directory(Ec) && !Entry.is_symlink(Ec);
}

void ListFolder(const fs::path& Folder, std::vector<std::string>& List, bool Recursive, const TqxEntryFilter& Filter) {
  std::error_code Ec;
  std::vector<fs::directory_entry> Entries;
  for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec)) Entries.push_back(*It);
  std::sort(Entries.begin(), Entries.end(), [](const fs::directory_entry& A, const fs::directory_entry& B) {
    // Name order as users read it: without regard to case, exact bytes breaking ties.
    const std::string NA = A.path().filename().string(), NB = B.path().filename().string();
    int C = CompareTextFold(NA, NB);
    return C != 0 ? C < 0 : NA < NB;
  });
  const std::string Prefix = AddTrailingBackslash(Folder.string());
  for (const fs::directory_entry& E : Entries) {
    if (!Filter || Filter(E)) List.push_back(Prefix + E.path().filename().string());
    if (Recursive && IsRealFolder(E)) ListFolder(E.path(), List, Recursive, Filter);
  }
}

}  // namespace

std::string AddTrailingBackslash(const std::string& Path) {
  if (Path.empty() || Path.back() == '/') return Path;
  return Path + "/";
}

bool PathIsInside(const std::string& Path, const std::string& Folder) {
  std::error_code Ec;
  const fs::path Root = fs::canonical(Folder, Ec);
  if (Ec) return false;
  const fs::path Real = fs::canonical(Path, Ec);
  if (Ec) return false;
  // Canonical names have no "." or ".." and no trailing "/", so a component-wise prefix is containment.
  const auto [RootEnd, RealAt] = std::mismatch(Root.begin(), Root.end(), Real.begin(), Real.end());
  return RootEnd == Root.end() && RealAt != Real.end();
}

std::string GetTempDirWithSlash() { return PrivateTempDir().Path(); }

std::string MakeUniqueFileName(const std::string& Dir, const std::string& Prefix, const std::string& Ext) {
  std::string Folder = Dir;
  if (!Folder.empty()) {
    std::error_code Ec;
    fs::create_directories(Folder, Ec);
    if (!fs::is_directory(Folder, Ec)) Folder.clear();
  }
  if (Folder.empty()) Folder = GetTempDirWithSlash();
  std::string Suffix = (Ext.empty() || Ext.front() == '.') ? Ext : "." + Ext;
  for (long long N = 1;; ++N) {
    std::string Name = Folder + Prefix + IntegerToStr(N) + Suffix;
    if (!NameTaken(Name)) return Name;
  }
}

void FindFolderFiles(const std::string& Folder, std::vector<std::string>& List, bool Recursive,
                     const TqxEntryFilter& Filter) {
  std::error_code Ec;
  if (Folder.empty() || !fs::is_directory(Folder, Ec)) throw Exception("Invalid starting directory");
  ListFolder(fs::path(Folder), List, Recursive, Filter);
}
