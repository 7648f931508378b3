#pragma once
// The file library of the script language: thirteen functions over file names, files and
// folders, on POSIX paths ("/" separates folders; there are no drives). A failed file-system
// operation is a False result, never an error. No Qt here.
#include <string>

#include "psBase.h"

namespace LibFile {
// Name parts (text only, the file system is not asked).
std::string ExtractFilePath(const std::string& FileName);   // up to and including the last "/"
std::string ExtractFileDir(const std::string& FileName);    // the same without it; "/" stays for the root
std::string ExtractFileDrive(const std::string& FileName);  // always "" (no drives)
std::string ExtractFileName(const std::string& FileName);   // after the last "/"
std::string ExtractFileExt(const std::string& FileName);    // from the last "." of the name; "" when none
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);
// File system. A name holding character 0 names no file: the operation fails.
bool DeleteFile(const std::string& FileName);                // files only, not folders
bool RenameFile(const std::string& OldName, const std::string& NewName);  // never replaces a file
bool FileExists(const std::string& FileName);                // an existing file that is not a folder
std::string GetCurrentDir();                                 // "" when it cannot be told
bool SetCurrentDir(const std::string& Dir);
bool CreateDir(const std::string& Dir);
bool RemoveDir(const std::string& Dir);                      // an empty folder only
}  // namespace LibFile

// Registers the thirteen functions (category "Arquivos").
void RegisterFileLibrary(TLib& Lib);
