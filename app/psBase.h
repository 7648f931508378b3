#pragma once
// The registry of what scripts may call: free functions, free procedures, script classes and the
// folders of script plug-ins. The application keeps one for the whole run; the script engine and
// its libraries fill it through registration procedures.
#include <functional>
#include <string>
#include <vector>

class TLib;

// A list of routines (functions or procedures). While DropDescriptions is true (the default),
// what is registered keeps no description and no category.
class TFunctionList {
public:
  bool DropDescriptions = true;
};

// The registered script classes, under the same description rule.
class TClassList {
public:
  bool DropDescriptions = true;
};

// A library's registration procedure: registers its routines and classes into the given TLib.
using TLibRegistration = std::function<void(TLib&)>;

class TLib {
public:
  TLib() = default;
  TLib(const TLib&) = delete;
  TLib& operator=(const TLib&) = delete;

  TFunctionList Functions;
  TFunctionList Procedures;
  TClassList Classes;
  // Folders listed by the plug-in list file.
  std::vector<std::string> PluginFolders;

  // Calls Proc with this library.
  void RegisterLibrary(const TLibRegistration& Proc);
};
