#pragma once
// The script object the object tree keeps for a ".pscript" file: its caption, a free description
// and the file, stored relative to the program folder (".." steps allowed) so that a copied
// program folder keeps its scripts.
#include <string>

class TqxScript {
public:
  // Stores Name and Description and SetFileName(FileName).
  TqxScript(std::string Name, std::string Description, const std::string& FileName);

  std::string Name;
  std::string Description;

  // The stored name: relative to the program folder (GetApplicationDir).
  const std::string& FileName() const noexcept { return FFileName; }
  // Stores FileName (made absolute from the current folder when relative) relative to the
  // program folder.
  void SetFileName(const std::string& FileName);
  // The stored name made absolute from the program folder again, "." and ".." resolved; the
  // current folder is not changed.
  std::string GetFullPath() const;

private:
  std::string FFileName;
};
