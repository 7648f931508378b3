// A script plug-in for the tests: registers the function Dobro(X: Real): Real. Built without the
// entry point (QX_TEST_NO_ENTRY) it is a module that must be unloaded unused.
#include "psBase.h"

#ifndef QX_TEST_NO_ENTRY
extern "C" __attribute__((visibility("default"))) void PascalScript_API(TLib* Lib) {
  Lib->Functions.AddFunction("Dobro", "", "", {pvtReal}, {nullptr}, {false}, pvtReal, nullptr,
                             [](const std::string&, TexeStack& S) { ReturnReal(S, 2 * GetRealParam(S, 1)); });
}
#else
extern "C" __attribute__((visibility("default"))) int NotAScriptPlugin() { return 1; }
#endif
