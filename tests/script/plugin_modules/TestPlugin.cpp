// A script plug-in for the tests: registers the function PluginAnswer (42). Built without the
// entry point (QX_TEST_NO_ENTRY) it is a module that must be unloaded unused.
#include "psBase.h"

#ifndef QX_TEST_NO_ENTRY
extern "C" __attribute__((visibility("default"))) void PascalScript_API(TLib* Lib) {
  Lib->Functions.AddFunction("PluginAnswer", "", "", {}, {}, {}, pvtInteger, nullptr,
                             [](const std::string&, TexeStack& S) { ReturnInt(S, 42); });
}
#else
extern "C" __attribute__((visibility("default"))) int NotAScriptPlugin() { return 1; }
#endif
