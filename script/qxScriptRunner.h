#pragma once
// The script runner: "Executar" on a script of the object tree compiles its file and runs it
// with every object of the variable table as a script variable. One run at a time in the whole
// application. "Editar" lends the editor the same variables.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MessageManager.h"
#include "psBase.h"

class TqxTabVar;
class TqxActionManager;
class T_NRC_InterfacedObject;

// The handles of the table's objects lent to scripts: each is invalidated when its object leaves
// the table, and all of them when the loan ends.
class TqxScriptHostHandles : public IMessageListener {
public:
  explicit TqxScriptHostHandles(TqxTabVar& Vars);
  ~TqxScriptHostHandles() override;
  TqxScriptHostHandles(const TqxScriptHostHandles&) = delete;
  TqxScriptHostHandles& operator=(const TqxScriptHostHandles&) = delete;

  std::uint32_t Lend(void* Obj, const T_NRC_InterfacedObject* Held, TClassRef Cls);
  bool ReceiveMessage(TadvMessage& Msg) override;

private:
  TqxTabVar& FVars;
  std::vector<std::pair<std::uint32_t, const T_NRC_InterfacedObject*>> FHandles;
};

// One host variable per object of Vars that scripts can name (an ASCII identifier that no
// routine or class of Lib nor a reserved word takes first), in table order: numbers by value,
// vectors, matrices and data sets as objects lent through Handles.
std::vector<std::unique_ptr<TVariable>> HostScriptVariables(TLib& Lib, TqxTabVar& Vars, TqxScriptHostHandles& Handles);

// Compiles and runs the script file FileName with Lib and the objects of Vars. Compiler
// messages, a run-time error or an unreadable file are shown through the notifier (error), and
// a second run while one is in progress only shows "Um script já está em execução.". Pump is
// called every 100 instructions, after a call, creation or string operation once 20 ms have
// passed since the last call, and between the steps of long library routines (the host's
// events); it returns true on a quit request, which stops the run. A run stopped with
// RequestScriptStop ends with the information StopRequestedMessage. The objects the script made
// and handed to no one are freed when the run ends. Returns true when the script compiled and
// ran to its end or its stop.
bool RunScriptFile(const std::string& FileName, TLib& Lib, TqxTabVar& Vars, const std::function<bool()>& Pump);

// True while a script runs.
bool ScriptRunInProgress();
// Asks the run in progress to stop before its next instruction (or between the steps of a
// long routine); nothing when no script runs.
void RequestScriptStop();

// Makes "Executar" ("RunScript") available: it runs the selected script of the tree with the
// application's library and variable table, pumping the Qt events, with a small window
// "Executando <script> ..." whose "Parar" (or Esc) stops the run.
void RegisterScriptActions(TqxActionManager& Manager);
