#include "qxFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "SysUtilsEx.h"
#include "qxExceptions.h"

namespace fs = std::filesystem;

namespace {

// Private folders are "quantix-" and six letters or digits (mkdtemp's) in the system's temporary
// folder; each holds a lock file, locked (flock) by the process that made the folder for as long
// as it runs, so that a folder whose lock nobody holds is known to be left by a process that died
// without removing it (killed, say).
constexpr std::string_view TempFolderPrefix = "quantix-";
constexpr const char* TempLockName = "quantix.lock";

// Where an entry lives: its file system, and its mount where the system tells it (a folder bound
// inside another one of the same file system has its own mount, not its own device).
struct TqxMountOf {
  dev_t Dev = 0;
  std::uint64_t Mount = 0;
  bool HasMount = false;
  bool Same(const TqxMountOf& O) const { return Dev == O.Dev && (!HasMount || !O.HasMount || Mount == O.Mount); }
};

bool MountOfAt(int Fd, const char* Name, TqxMountOf& M, bool& IsDir) {
  struct statx Sx;
  const int Flags = AT_SYMLINK_NOFOLLOW | (*Name ? 0 : AT_EMPTY_PATH);
  if (::statx(Fd, Name, Flags, STATX_TYPE | STATX_MNT_ID, &Sx) != 0) return false;
  M.Dev = makedev(Sx.stx_dev_major, Sx.stx_dev_minor);
  M.HasMount = (Sx.stx_mask & STATX_MNT_ID) != 0;
  M.Mount = Sx.stx_mnt_id;
  IsDir = S_ISDIR(Sx.stx_mode);
  return true;
}

// Removes what the folder open as Fd holds without leaving Where: a file system mounted inside
// (a mount point) stays, with all it holds, and so does what cannot be removed. Fd is taken (closed
// here). True when the folder was left empty. Deeper than Depth is left too: each level holds a
// descriptor.
bool ClearFolderOn(int Fd, const TqxMountOf& Where, int Depth) {
  DIR* D = ::fdopendir(Fd);
  if (!D) {
    ::close(Fd);
    return false;
  }
  bool Empty = true;
  while (const dirent* E = ::readdir(D)) {
    const char* Name = E->d_name;
    if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0) continue;
    TqxMountOf M;
    bool IsDir = false;
    if (!MountOfAt(Fd, Name, M, IsDir) || !M.Same(Where)) {
      Empty = false;
      continue;
    }
    bool Gone = false;
    if (!IsDir) {
      Gone = ::unlinkat(Fd, Name, 0) == 0;
    } else if (Depth > 0) {
      const int Sub = ::openat(Fd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      TqxMountOf Opened;
      bool OpenedDir = false;
      // Asked again of what was opened: the name may have been replaced meanwhile.
      if (Sub >= 0 && MountOfAt(Sub, "", Opened, OpenedDir) && Opened.Same(Where))
        Gone = ClearFolderOn(Sub, Where, Depth - 1) && ::unlinkat(Fd, Name, AT_REMOVEDIR) == 0;
      else if (Sub >= 0)
        ::close(Sub);
    }
    Empty = Empty && Gone;
  }
  ::closedir(D);
  return Empty;
}

// Removes Folder and what it holds, as fs::remove_all would, but never into another file system
// mounted inside it: such a mount point, what is under it and the folders above it stay.
void RemoveFolderOnItsDevice(const std::string& Folder) {
  const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) return;
  TqxMountOf Where;
  bool IsDir = false;
  if (!MountOfAt(Fd, "", Where, IsDir)) {
    ::close(Fd);
    return;
  }
  if (ClearFolderOn(Fd, Where, 256)) ::rmdir(Folder.c_str());
}

fs::path TempRoot() {
  std::error_code Ec;
  fs::path Base = fs::temp_directory_path(Ec);
  return Ec ? fs::path("/tmp") : Base;
}

// Owns the private temporary folder. The process that made it removes it at exit; a forked
// child makes its own on first use, so it never shares or removes its parent's.
class TPrivateTempDir {
public:
  ~TPrivateTempDir() {
    if (!FPath.empty() && FOwner == getpid()) RemoveFolderOnItsDevice(FPath);
  }
  const std::string& Path() {
    if (FPath.empty() || FOwner != getpid()) Make();
    return FPath;
  }
private:
  void Make() {
    // A forked child's copy of its parent's lock goes: the parent's lock stays as long as the
    // parent holds it.
    if (FLock >= 0) ::close(FLock);
    FLock = -1;
    const fs::path Base = TempRoot();
    std::string Template = AddTrailingBackslash(Base.string()) + std::string(TempFolderPrefix) + "XXXXXX";
    if (mkdtemp(Template.data()) == nullptr)   // mkdtemp makes it with mode 0700
      throw Exception("Não foi possível criar a pasta temporária: " + Template);
    FPath = AddTrailingBackslash(Template);
    FOwner = getpid();
    // The lock is taken on a file of another name, then renamed into place: no other process
    // ever finds the lock file unlocked while this one runs. A folder left without one is never
    // taken for a dead process's.
    const std::string Pending = FPath + TempLockName + ".novo";
    const int Fd = ::open(Pending.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd >= 0 && ::flock(Fd, LOCK_EX | LOCK_NB) == 0 && ::rename(Pending.c_str(), (FPath + TempLockName).c_str()) == 0) {
      FLock = Fd;
    } else {
      if (Fd >= 0) ::close(Fd);
      ::unlink(Pending.c_str());
    }
    RemoveStaleTempFolders();
  }
  std::string FPath;
  pid_t FOwner = 0;
  int FLock = -1;  // the lock file, open (and locked) while the process runs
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

void RemoveStaleTempFolders() {
  const fs::path Root = TempRoot();
  DIR* D = ::opendir(Root.c_str());
  if (!D) return;
  const std::string Own = PrivateTempDir().Path();
  while (const dirent* E = ::readdir(D)) {
    const std::string_view Name(E->d_name);
    if (Name.size() != TempFolderPrefix.size() + 6 || !Name.starts_with(TempFolderPrefix)) continue;
    if (!std::all_of(Name.begin() + static_cast<std::ptrdiff_t>(TempFolderPrefix.size()), Name.end(),
                     [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; }))
      continue;
    const std::string Folder = AddTrailingBackslash(Root.string()) + std::string(Name);
    if (AddTrailingBackslash(Folder) == Own) continue;
    // Only a real folder of this user that nobody else may enter, holding a lock file of this
    // user that no running process holds.
    struct stat St;
    if (::lstat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != ::geteuid() || (St.st_mode & 077) != 0)
      continue;
    const int Fd = ::open((Folder + "/" + TempLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) continue;
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid() && ::flock(Fd, LOCK_EX | LOCK_NB) == 0) {
      RemoveFolderOnItsDevice(Folder);  // what cannot be removed stays for a later try
    }
    ::close(Fd);
  }
  ::closedir(D);
}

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
