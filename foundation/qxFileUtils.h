#pragma once
// Folder names, the program run's private temporary folder, unique file names and folder listings.
// Paths use "/".
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Path with "/" appended unless it already ends with one; an empty path stays empty.
std::string AddTrailingBackslash(const std::string& Path);

// True when Path, with every symbolic link followed, names something strictly below Folder (links
// followed too), compared component by component; false for Folder itself and when either is missing.
bool PathIsInside(const std::string& Path, const std::string& Folder);

// This program run's private temporary folder, with a trailing "/": made on first use
// (owner-only permissions, unpredictable name "quantix-XXXXXX" in the system's temporary folder)
// and removed with its contents at normal exit. While the process runs it holds a lock on a file
// inside, which tells its folder from one a killed run left.
std::string GetTempDirWithSlash();
// Removes the private temporary folders that runs of this user left when they died without
// removing them (their lock held by no process): done when a run makes its own folder and before
// each workbook save. Folders of running processes, of other users, or without a lock file stay.
void RemoveStaleTempFolders();

// Dir + Prefix + N + Ext for the first N = 1, 2, ... naming nothing that exists; creates no
// file. Dir is created (with its parents) when missing; when Dir is empty or cannot be made,
// the private temporary folder is used. A non-empty Ext gets a leading "." when it lacks one.
// No separator is put between Dir and Prefix: pass Dir with its trailing "/".
std::string MakeUniqueFileName(const std::string& Dir, const std::string& Prefix, const std::string& Ext);

// Decides which directory entries FindFolderFiles lists (an empty filter accepts all).
using TqxEntryFilter = std::function<bool(const std::filesystem::directory_entry&)>;
// Appends to List the full path of every entry of Folder that Filter accepts, in name order
// (without regard to case), each subfolder's entries (when Recursive) right after the subfolder
// itself; symbolic links to folders are listed but not entered, unreadable subfolders are
// skipped. Raises Exception
// "Invalid starting directory" when Folder is not a folder. The current folder never changes.
void FindFolderFiles(const std::string& Folder, std::vector<std::string>& List, bool Recursive,
                     const TqxEntryFilter& Filter);
