#pragma once
// Script routines declared as rows of a table: a library writes one row per routine (its name,
// parameters, result and handler, with designated initialisers) and registers the whole table
// with one call, in the rows' order.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "psBase.h"

// One parameter: its kind, the class an Object parameter must have (nullptr: any) and whether
// the script passes a variable (var parameter) instead of a value.
struct TpsParam {
  TpsParam(TVariableType AKind, TClassRef AClass = nullptr, bool AByRef = false)
      : Kind(AKind), Class(AClass), ByRef(AByRef) {}
  TVariableType Kind;
  TClassRef Class;
  bool ByRef;
};

// A var parameter (objects, too, usually travel this way).
inline TpsParam VarParam(TVariableType Kind, TClassRef Class = nullptr) { return TpsParam(Kind, Class, true); }

// One routine. Without a result (pvtNull) it is a procedure, else a function. THandler is the
// library's own handler type; AddRoutines turns it into the engine's.
template <class THandler = TRoutineHandler> struct TpsRoutine {
  const char* Name;
  std::string Description = {};
  std::string Category = {};
  std::vector<TpsParam> Params = {};
  TVariableType Result = pvtNull;
  TClassRef ResultClass = nullptr;
  // Object arguments reach the handler unchecked (see TFunctionObject).
  bool TakesStaleObjects = false;
  THandler Handler = {};
};

// A handler that needs only the stack.
using TpsStackHandler = void (*)(TexeStack&);

// The engine's handler for a row's: handlers of the engine's type as they are, stack-only ones
// without the routine's name.
inline TRoutineHandler psEngineHandler(TRoutineHandler H) { return H; }
inline TRoutineHandler psEngineHandler(TpsStackHandler H) {
  return [H](const std::string&, TexeStack& S) { H(S); };
}

// Registers Rows in order: functions into Functions, procedures into Procedures. Wrap makes
// the engine's handler of a row's handler.
template <class TRows, class TWrap>
void AddRoutines(TFunctionList& Functions, TFunctionList& Procedures, const TRows& Rows, TWrap Wrap) {
  for (const auto& R : Rows) {
    std::vector<TVariableType> Types;
    std::vector<TClassRef> Classes;
    std::vector<bool> ByRef;
    for (const TpsParam& P : R.Params) {
      Types.push_back(P.Kind);
      Classes.push_back(P.Class);
      ByRef.push_back(P.ByRef);
    }
    TFunctionList& L = R.Result == pvtNull ? Procedures : Functions;
    L.AddFunction(R.Name, R.Description, R.Category, Types, Classes, ByRef, R.Result, R.ResultClass, Wrap(R.Handler))
        ->TakesStaleObjects = R.TakesStaleObjects;
  }
}

template <class TRows> void AddRoutines(TFunctionList& Functions, TFunctionList& Procedures, const TRows& Rows) {
  AddRoutines(Functions, Procedures, Rows, [](const auto& H) { return psEngineHandler(H); });
}

// The free routines of a library.
template <class TRows> void AddRoutines(TLib& Lib, const TRows& Rows) {
  AddRoutines(Lib.Functions, Lib.Procedures, Rows);
}

// The methods of a script class.
template <class TRows> void AddRoutines(TpsClass& Class, const TRows& Rows) {
  AddRoutines(Class.Functions, Class.Procedures, Rows);
}
