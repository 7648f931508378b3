#pragma once
// Script plug-ins: shared modules that register routines and classes into a TLib through the
// entry point  extern "C" void PascalScript_API(TLib*).  They resolve the engine's operations
// against the program, which exports its symbols.
#include <functional>
#include <string>

#include "psBase.h"

// The entry point every plug-in exports.
using TPascalScriptAPI = void (*)(TLib*);

// Loads the plug-ins of the folders listed in ListFile (one absolute folder a line) into Lib.
// A missing list file changes nothing. Lines that are empty or relative are skipped with a
// warning (Warn); a folder or module that is not owned by the user or root, or that others may
// write, is skipped with a warning too. Only regular "*.so" files are loaded, in name order; a
// module without the entry point is unloaded at once; the others stay loaded in Lib.Modules and
// are called once. An exception of an entry point reaches the caller.
void LoadScriptPlugins(TLib& Lib, const std::string& ListFile,
                       const std::function<void(const std::string&)>& Warn);

// The registration the program makes last: the list "config.ini" of the user's configuration
// folder, warnings through the notifier.
void LoadScriptPluginsFromConfig(TLib& Lib);
