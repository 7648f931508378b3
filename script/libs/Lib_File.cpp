/*
 * Gives scripts functions over file names, files and folders. The name functions only cut and join
 * text, while the others call POSIX and report a failure as false or an empty string. Names bound
 * for the system first pass LibFilePath, which rejects those that cannot be a path. The current
 * directory belongs to the whole process, so SetCurrentDir changes what relative names mean in
 * every later call. RegisterFileLibrary wraps the functions as handlers and adds them to the
 * library.
 */
#include "Lib_File.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "psLibTable.h"

namespace LibFile {

namespace {
// A C path for the name, or nullptr when the name cannot be one (empty, or holding character
// 0, which would silently cut it to another name).
const char* LibFilePath(const std::string& Name) {
  // The pointer returned below belongs to Name and is good only while that string lives unchanged.
  // A name made of "a", character 0 and "b" would reach the system as "a".
  if (Name.empty() || Name.find('\0') != std::string::npos) return nullptr;
  return Name.c_str();
}
}  // namespace

// "/tmp/a.txt" gives "/tmp/", and "a.txt" gives an empty string.
std::string ExtractFilePath(const std::string& FileName) {
  const auto I = FileName.rfind('/');
  return I == std::string::npos ? std::string() : FileName.substr(0, I + 1);
}

std::string ExtractFileDir(const std::string& FileName) {
  const auto I = FileName.rfind('/');
  if (I == std::string::npos) return std::string();
  // The separator goes unless it is the root's or follows another separator.
  if (I > 0 && FileName[I - 1] != '/') return FileName.substr(0, I);
  // "/a" gives "/", and "x//a" keeps both separators as "x//".
  return FileName.substr(0, I + 1);
}

std::string ExtractFileDrive(const std::string&) { return std::string(); }

std::string ExtractFileName(const std::string& FileName) {
  const auto I = FileName.rfind('/');
  // A name ending in "/" gives an empty string: for "/tmp/" the cut starts at 5, the length of the
  // text, which substr allows.
  return I == std::string::npos ? FileName : FileName.substr(I + 1);
}

std::string ExtractFileExt(const std::string& FileName) {
  // Searching for both characters stops at whichever comes last, so a dot in a folder name is not
  // taken for an extension: "/a.d/b" stops at the "/" and gives "". "a.tar.gz" gives ".gz".
  const auto I = FileName.find_last_of("./");
  if (I == std::string::npos || FileName[I] != '.') return std::string();
  return FileName.substr(I);
}

// Extension carries its own dot: "a.txt" with ".md" gives "a.md", but with "md" gives "amd". A
// name without an extension gets it appended, and an empty Extension removes the present one.
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension) {
  const auto I = FileName.find_last_of("./");
  if (I == std::string::npos || FileName[I] != '.') return FileName + Extension;
  return FileName.substr(0, I) + Extension;
}

bool DeleteFile(const std::string& FileName) {
  const char* P = LibFilePath(FileName);
  // unlink removes the name itself, so for a symbolic link the link goes and its target stays.
  return P && ::unlink(P) == 0;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  const char* A = LibFilePath(OldName);
  const char* B = LibFilePath(NewName);
  if (!A || !B) return false;
  // A rename that would replace an existing file fails instead, so a script cannot destroy a
  // file by renaming another onto it.
  if (::renameat2(AT_FDCWD, A, AT_FDCWD, B, RENAME_NOREPLACE) == 0) return true;
  // These two errors mean that the flag or the call is not supported. Any other, such as EEXIST
  // for a taken name, is the final answer.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the exclusive rename: a hard link refuses an existing name too.
  struct stat St{};
  // lstat judges a symbolic link itself, not its target. Folders are refused because they cannot
  // be hard linked.
  if (::lstat(A, &St) != 0 || S_ISDIR(St.st_mode)) return false;
  if (::link(A, B) != 0) return false;
  // For a moment the file has both names. If the old one cannot be removed, the new one is taken
  // back, so a failure leaves the names as they were.
  if (::unlink(A) != 0) {
    ::unlink(B);
    return false;
  }
  return true;
}

bool FileExists(const std::string& FileName) {
  const char* P = LibFilePath(FileName);
  struct stat St{};
  // stat follows symbolic links, so a link to a missing target counts as not existing and a link
  // to a folder gives false.
  return P && ::stat(P, &St) == 0 && !S_ISDIR(St.st_mode);
}

std::string GetCurrentDir() {
  std::vector<char> Buf(PATH_MAX + 1);
  // ERANGE means the buffer was too small, so it is doubled for the next try; with a PATH_MAX of
  // 4096 the tries go from 4097 up to 524416 bytes. Other errors end the search at once.
  for (int Tries = 0; Tries < 8; ++Tries) {
    if (::getcwd(Buf.data(), Buf.size())) return std::string(Buf.data());
    if (errno != ERANGE) return std::string();
    Buf.resize(Buf.size() * 2);
  }
  return std::string();
}

bool SetCurrentDir(const std::string& Dir) {
  const char* P = LibFilePath(Dir);
  return P && ::chdir(P) == 0;
}

bool CreateDir(const std::string& Dir) {
  const char* P = LibFilePath(Dir);
  // The process umask reduces the mode: 022 leaves 0755. Missing parent folders are not created,
  // and an existing name gives false.
  return P && ::mkdir(P, 0777) == 0;
}

bool RemoveDir(const std::string& Dir) {
  const char* P = LibFilePath(Dir);
  return P && ::rmdir(P) == 0;
}

}  // namespace LibFile

void RegisterFileLibrary(TLib& Lib) {
  using namespace LibFile;
  // Turns a function from string to string into a handler. F is captured by value, so the handler
  // stays usable after this lambda has returned.
  auto Str1 = [](std::string (*F)(const std::string&)) {
    return [F](const std::string&, TexeStack& S) { ReturnString(S, F(GetStringParam(S, 1))); };
  };
  auto Bool1 = [](bool (*F)(const std::string&)) {
    return [F](const std::string&, TexeStack& S) { ReturnBool(S, F(GetStringParam(S, 1))); };
  };
  const std::string Cat = "Arquivos";
  const TpsRoutine<> Rows[] = {
      {.Name = "DeleteFile", .Description = "Remove um arquivo especificado pelo nome", .Category = Cat,
       .Params = {pvtString}, .Result = pvtBoolean, .Handler = Bool1(DeleteFile)},
      {.Name = "RenameFile", .Description = "Renomeia um arquivo", .Category = Cat, .Params = {pvtString, pvtString},
       .Result = pvtBoolean,
       .Handler = [](const std::string&, TexeStack& S) {
         // Two arguments don't fit the one-parameter adapters above, so this row has its own
         // handler, as do ChangeFileExt and GetCurrentDir.
         ReturnBool(S, RenameFile(GetStringParam(S, 1), GetStringParam(S, 2)));
       }},
      {.Name = "ChangeFileExt", .Description = "Troca a extensão de um arquivo", .Category = Cat,
       .Params = {pvtString, pvtString}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, ChangeFileExt(GetStringParam(S, 1), GetStringParam(S, 2)));
       }},
      {.Name = "FileExists", .Description = "Verifica a existência de um arquivo", .Category = Cat,
       .Params = {pvtString}, .Result = pvtBoolean, .Handler = Bool1(FileExists)},
      {.Name = "GetCurrentDir", .Description = "Retorna o diretório corrente", .Category = Cat, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) { ReturnString(S, GetCurrentDir()); }},
      {.Name = "SetCurrentDir", .Description = "Atribui um diretório corrente", .Category = Cat, .Params = {pvtString},
       .Result = pvtBoolean, .Handler = Bool1(SetCurrentDir)},
      {.Name = "CreateDir", .Description = "Cria um novo diretório", .Category = Cat, .Params = {pvtString},
       .Result = pvtBoolean, .Handler = Bool1(CreateDir)},
      {.Name = "RemoveDir", .Description = "Remove um diretório que esteja vazio", .Category = Cat,
       .Params = {pvtString}, .Result = pvtBoolean, .Handler = Bool1(RemoveDir)},
      {.Name = "ExtractFilePath", .Description = "Retorna o caminho de um nome de arquivo", .Category = Cat,
       .Params = {pvtString}, .Result = pvtString, .Handler = Str1(ExtractFilePath)},
      {.Name = "ExtractFileDir", .Description = "Retorna o caminho de um nome de arquivo", .Category = Cat,
       .Params = {pvtString}, .Result = pvtString, .Handler = Str1(ExtractFileDir)},
      {.Name = "ExtractFileDrive", .Description = "Retorna o drive de um nome de arquivo", .Category = Cat,
       .Params = {pvtString}, .Result = pvtString, .Handler = Str1(ExtractFileDrive)},
      {.Name = "ExtractFileName", .Description = "Retorna o nome e a extensão de um nome de arquivo", .Category = Cat,
       .Params = {pvtString}, .Result = pvtString, .Handler = Str1(ExtractFileName)},
      {.Name = "ExtractFileExt", .Description = "Retorna a extensão de um nome de arquivo", .Category = Cat,
       .Params = {pvtString}, .Result = pvtString, .Handler = Str1(ExtractFileExt)},
  };
  AddRoutines(Lib, Rows);
}
