#pragma once
// The script runner: "Executar" on a script of the object tree compiles its file and runs it
// with every object of the variable table as a script variable. One run at a time in the whole
// application.
#include <functional>
#include <string>

class TLib;
class TqxTabVar;
class TqxActionManager;

// Compiles and runs the script file FileName with Lib and the objects of Vars. Compiler
// messages, a run-time error or an unreadable file are shown through the notifier (error), and
// a second run while one is in progress only shows "Um script já está em execução.". Pump is
// called every 100 instructions (the host's events) and returns true on a quit request, which
// stops the run. Returns true when the script compiled and ran to its end or its stop.
bool RunScriptFile(const std::string& FileName, TLib& Lib, TqxTabVar& Vars, const std::function<bool()>& Pump);

// True while a script runs.
bool ScriptRunInProgress();

// Makes "Executar" ("RunScript") available: it runs the selected script of the tree with the
// application's library and variable table, pumping the Qt events.
void RegisterScriptActions(TqxActionManager& Manager);
