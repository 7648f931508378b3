#include "qxSafeSave.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SysUtilsEx.h"
#include "qxExceptions.h"

namespace {

constexpr std::size_t SafeSaveBufferSize = std::size_t(256) << 10;
// A temporary name holds the target's name; a long one is cut so that the whole stays a valid name.
constexpr std::size_t SafeSaveMaxBase = 200;

TqxSaveTestHook& SafeSaveHook() {
  static TqxSaveTestHook Hook;
  return Hook;
}

// The folder part of P with its "/" ("" for a bare name) and the name after it.
std::string SafeSaveFolder(const std::string& P) {
  const auto Slash = P.rfind('/');
  return Slash == std::string::npos ? std::string() : P.substr(0, Slash + 1);
}
std::string SafeSaveBase(const std::string& P) {
  const auto Slash = P.rfind('/');
  return Slash == std::string::npos ? P : P.substr(Slash + 1);
}

// The file a save of Target replaces: Target itself, or what its chain of links ends at (which
// need not exist yet). False, with Err, for a chain that does not end.
bool SafeSaveResolve(const std::string& Target, std::string& Out, int& Err) {
  std::string P = Target;
  for (int Hops = 0; Hops < 40; ++Hops) {
    struct stat St;
    if (::lstat(P.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) {
      Out = P;
      return true;
    }
    std::string Link(PATH_MAX, '\0');
    const ssize_t N = ::readlink(P.c_str(), Link.data(), Link.size());
    if (N <= 0 || static_cast<std::size_t>(N) >= Link.size()) {
      Out = P;  // unreadable: the temporary file's creation or the rename tells why
      return true;
    }
    Link.resize(static_cast<std::size_t>(N));
    P = Link.front() == '/' ? Link : SafeSaveFolder(P) + Link;
  }
  Err = ELOOP;
  return false;
}

// The prefix of every temporary name made for the file Base: Base (cut when long) and ".~".
std::string SafeSavePrefix(const std::string& Base) {
  return (Base.size() > SafeSaveMaxBase ? Base.substr(0, SafeSaveMaxBase) : Base) + ".~";
}

std::string SafeSaveRandomTag() {
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char Bytes[6] = {};
  if (::getrandom(Bytes, sizeof Bytes, 0) != static_cast<ssize_t>(sizeof Bytes)) {
    // No random source: the clock and a counter still differ from one attempt to the next.
    static unsigned Counter = 0;
    unsigned long long X = static_cast<unsigned long long>(::time(nullptr)) * 1000003ULL + ++Counter;
    for (unsigned char& B : Bytes) {
      B = static_cast<unsigned char>(X);
      X = X * 6364136223846793005ULL + 1442695040888963407ULL;
    }
  }
  std::string Tag;
  for (unsigned char B : Bytes) Tag += Alphabet[B % 62];
  return Tag;
}

// Removes, from Folder, the temporary files of saves of Base whose process no longer runs:
// "<prefix><pid>" and "<prefix><pid>n" (the workbook writer's earlier names) and
// "<prefix><pid>.<tag>" (ours). Only regular files of this user; any failure is left alone.
void SafeSaveRemoveLeftovers(const std::string& Folder, const std::string& Base) {
  const std::string Prefix = SafeSavePrefix(Base);
  DIR* D = ::opendir(Folder.empty() ? "." : Folder.c_str());
  if (!D) return;
  while (const dirent* E = ::readdir(D)) {
    const std::string_view Name(E->d_name);
    if (!Name.starts_with(Prefix)) continue;
    std::string_view Rest = Name.substr(Prefix.size());
    std::size_t Digits = 0;
    while (Digits < Rest.size() && Rest[Digits] >= '0' && Rest[Digits] <= '9') ++Digits;
    if (Digits == 0 || Digits > 9) continue;
    const std::string_view Tail = Rest.substr(Digits);
    if (!(Tail.empty() || Tail == "n" || (Tail.size() == 7 && Tail[0] == '.'))) continue;
    const pid_t Pid = static_cast<pid_t>(std::stol(std::string(Rest.substr(0, Digits))));
    if (Pid <= 0 || Pid == ::getpid()) continue;
    if (::kill(Pid, 0) == 0 || errno != ESRCH) continue;  // running, or not ours to know
    const std::string Path = Folder + std::string(Name);
    struct stat St;
    if (::lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid()) ::unlink(Path.c_str());
  }
  ::closedir(D);
}

}  // namespace

void SetSaveTestHook(TqxSaveTestHook Hook) { SafeSaveHook() = std::move(Hook); }

TqxSafeSave::TqxSafeSave(std::string Target, TqxSaveFailure Fail) : FTarget(std::move(Target)), FFail(std::move(Fail)) {}

TqxSafeSave::~TqxSafeSave() { Discard(); }

void TqxSafeSave::Discard() noexcept {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
  FTemp.clear();
  FBuffer.clear();
}

void TqxSafeSave::Fail(int Err) {
  Discard();
  if (FFail) FFail(FTarget, Err);
  throw Exception("Não foi possível gravar o arquivo \"" + FTarget + "\". " + SystemErrorText(Err));
}

void TqxSafeSave::Open() {
  int Err = 0;
  // A name holding character 0 would reach the system cut there, naming another file.
  if (FTarget.find('\0') != std::string::npos) Fail(EINVAL);
  if (!SafeSaveResolve(FTarget, FResolved, Err)) Fail(Err);
  struct stat St;
  if (::stat(FResolved.c_str(), &St) == 0) {
    if (S_ISDIR(St.st_mode)) Fail(EISDIR);
    if (S_ISREG(St.st_mode)) {
      // A file the user may not write stays as it is, as writing into it would have left it.
      if (::faccessat(AT_FDCWD, FResolved.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
      FEarlierExists = true;
      FEarlierMode = St.st_mode & 07777;
      FEarlierUid = St.st_uid;
      FEarlierGid = St.st_gid;
    } else {
      // A device or a pipe holds no earlier content to keep, and must not become a file.
      FFd = ::open(FResolved.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (FFd < 0) Fail(errno);
      FInPlace = true;
      return;
    }
  }
  const std::string Stem = SafeSaveFolder(FResolved) + SafeSavePrefix(SafeSaveBase(FResolved)) +
                           std::to_string(::getpid()) + ".";
  // Owner-only until the earlier file's permissions are set at the end; a new file is made as
  // any new file of the process is (the umask applies).
  const mode_t Mode = FEarlierExists ? 0600 : 0666;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const std::string Name = Stem + SafeSaveRandomTag();
    FFd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
    if (FFd >= 0) {
      FTemp = Name;
      return;
    }
    if (errno != EEXIST) Fail(errno);
  }
  Fail(EEXIST);
}

void TqxSafeSave::WriteOut(const char* Data, std::size_t Size) {
  const TqxSaveTestHook& Hook = SafeSaveHook();
  bool Injected = false;
  if (Hook.FailAfter != SIZE_MAX && FWritten + Size > Hook.FailAfter) {
    Size = Hook.FailAfter > FWritten ? Hook.FailAfter - FWritten : 0;
    Injected = true;
  }
  while (Size > 0) {
    const ssize_t N = ::write(FFd, Data, Size);
    if (N < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    Data += N;
    Size -= static_cast<std::size_t>(N);
    FWritten += static_cast<std::size_t>(N);
  }
  if (Hook.OnWritten) Hook.OnWritten(FWritten);
  if (Injected) Fail(ENOSPC);
}

void TqxSafeSave::FlushBuffer() {
  if (FBuffer.empty()) return;
  WriteOut(FBuffer.data(), FBuffer.size());
  FBuffer.clear();
}

void TqxSafeSave::Write(std::string_view Bytes) {
  if (FCommitted) return;
  if (FFd < 0) Open();
  if (FBuffer.size() + Bytes.size() > SafeSaveBufferSize) FlushBuffer();
  if (Bytes.size() >= SafeSaveBufferSize) {
    WriteOut(Bytes.data(), Bytes.size());
    return;
  }
  FBuffer.append(Bytes);
}

void TqxSafeSave::Commit() {
  if (FCommitted) return;
  if (FFd < 0) Open();
  FlushBuffer();
  if (FEarlierExists) {
    // The earlier file's owner and group where the process may give them (a set-id bit only
    // stays with the owner or group it was set for), then its permissions.
    mode_t Mode = FEarlierMode;
    if (FEarlierUid != ::geteuid() || FEarlierGid != ::getegid()) {
      if (::fchown(FFd, FEarlierUid, FEarlierGid) != 0) (void)::fchown(FFd, static_cast<uid_t>(-1), FEarlierGid);
      struct stat Now;
      if (::fstat(FFd, &Now) == 0) {
        if (Now.st_uid != FEarlierUid) Mode &= ~static_cast<mode_t>(S_ISUID);
        if (Now.st_gid != FEarlierGid) Mode &= ~static_cast<mode_t>(S_ISGID);
      }
    }
    if (::fchmod(FFd, Mode) != 0) Fail(errno);
  }
  // A device or pipe may not sync; a file must.
  if (::fsync(FFd) != 0 && !(FInPlace && (errno == EINVAL || errno == EROFS))) Fail(errno);
  const int Fd = FFd;
  FFd = -1;
  if (::close(Fd) != 0 && errno != EINTR) Fail(errno);
  if (!FInPlace) {
    if (::rename(FTemp.c_str(), FResolved.c_str()) != 0) Fail(errno);
    FTemp.clear();
    // The rename itself reaches the disk with the folder.
    const std::string Folder = SafeSaveFolder(FResolved);
    const int Dir = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir >= 0) {
      (void)::fsync(Dir);
      ::close(Dir);
    }
    SafeSaveRemoveLeftovers(Folder, SafeSaveBase(FResolved));
  }
  FCommitted = true;
}

void SaveFileSafely(const std::string& Target, std::string_view Bytes, const TqxSaveFailure& Fail) {
  TqxSafeSave File(Target, Fail);
  File.Write(Bytes);
  File.Commit();
}
