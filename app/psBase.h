#pragma once
// The contract between the script engine and everything a script can call: script variables,
// the execution stack with its parameter accessors and result pushers, the table of object
// handles, and the registry (TLib) of free routines and script classes. No Qt here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class TLib;

// ---- Script values -------------------------------------------------------------------------

enum TVariableType : std::uint8_t { pvtInteger = 0, pvtBoolean, pvtReal, pvtString, pvtObject, pvtNull };

// Display name of a type ("Integer" ... "Object"; anything else "Tipo desconhecido").
std::string TypeName(int Kind);

// ---- Host classes and object handles -------------------------------------------------------

// Descriptor of a host class: its name, its parent (TObject is the root) and the conversion of
// an object pointer of this class to one of its parent class.
struct TClassDesc {
  std::string Name;
  const TClassDesc* Parent = nullptr;
  void* (*ToParent)(void*) = nullptr;
};
using TClassRef = const TClassDesc*;

// The root class descriptor "TObject".
TClassRef TObjectClass();

// True when Cls is Ancestor or one of its descendants.
bool InheritsFrom(TClassRef Cls, TClassRef Ancestor);

// Descriptor of host class T. Each script library declares one per wrapped class with
// QX_SCRIPT_CLASS below, which also lets the handle table convert along the chain.
template <class T> struct TScriptClassOf;

#define QX_SCRIPT_CLASS(T, ParentT, ParentDesc)                                                    \
  template <> struct TScriptClassOf<T> {                                                           \
    static TClassRef Desc() {                                                                      \
      static const TClassDesc D{#T, ParentDesc,                                                    \
                                [](void* P) -> void* {                                             \
                                  return static_cast<ParentT*>(static_cast<T*>(P));                \
                                }};                                                                \
      return &D;                                                                                   \
    }                                                                                              \
  };

enum class TObjectOwnership { ScriptOwned, HostOwned, Borrowed };

// One live object known to scripts.
struct TObjectEntry {
  void* Object = nullptr;     // pointer of the entry's own class (Cls)
  TClassRef Cls = nullptr;
  TObjectOwnership Ownership = TObjectOwnership::HostOwned;
  std::uint32_t Owner = 0;    // handle of the owner of a borrowed entry
  std::function<void(void*)> Deleter;  // frees a script-owned object
  bool OutlivesRun = false;   // handed on by the run that made it (see KeepAfterRun)
};

// The process's table of object handles. Scripts hold handles, never pointers; a handle is
// never reused, so a stale one simply reads as invalid.
namespace ObjectHandles {
// Registers Obj (a pointer of class Cls) and returns its new handle (never 0).
std::uint32_t Register(void* Obj, TClassRef Cls, TObjectOwnership Ownership,
                       std::function<void(void*)> Deleter = {}, std::uint32_t Owner = 0);
template <class T> std::uint32_t RegisterObject(T* Obj, TObjectOwnership Ownership, std::uint32_t Owner = 0) {
  std::function<void(void*)> Del;
  if (Ownership == TObjectOwnership::ScriptOwned) Del = [](void* P) { delete static_cast<T*>(P); };
  return Register(Obj, TScriptClassOf<T>::Desc(), Ownership, std::move(Del), Owner);
}
bool IsValid(std::uint32_t Handle);
// The entry of a valid handle, or nullptr.
const TObjectEntry* Find(std::uint32_t Handle);
// The handle of a valid entry holding Obj, or 0.
std::uint32_t HandleOf(const void* Obj);
// The object went away: its entry and the entries borrowed from it become invalid.
void Invalidate(std::uint32_t Handle);
// Frees a script-owned object (others are only invalidated).
void FreeObject(std::uint32_t Handle);
// The newest handle given so far (0 before the first): the handles after it are the newer objects.
std::uint32_t LastHandle();
// The object of Handle was handed on (a window shown to the user, a store of the host): it
// outlives the run that made it.
void KeepAfterRun(std::uint32_t Handle);
// Frees, newest first, every script-owned object registered after handle After and not kept:
// what a run made and handed to no one goes when the run ends.
void FreeRunObjects(std::uint32_t After) noexcept;
// The object of Handle converted to class Target; an invalid handle or a class that is not
// Target nor a descendant raises a run-time error (Exception) instead of a wrong pointer.
void* Cast(std::uint32_t Handle, TClassRef Target);
}  // namespace ObjectHandles

// ---- Script variable -----------------------------------------------------------------------

// Nothing, a number (integers, Booleans 1/0 and object handles travel as doubles) or a string.
using TVariableValue = std::variant<std::monostate, double, std::string>;

class TVariable {
public:
  TVariable(std::string AName, TVariableType AKind, TVariableValue AValue = {}, TClassRef AClassRef = nullptr,
            bool AIsExternal = false)
      : Name(std::move(AName)), Kind(AKind), ClassRef(AClassRef), Value(std::move(AValue)), IsExternal(AIsExternal) {}
  std::string Name;
  TVariableType Kind;
  TClassRef ClassRef;
  TVariableValue Value;
  bool IsExternal;
  // The object handle held by an Object variable (0 = no object).
  std::uint32_t Handle() const;
};

// ---- Execution stack -----------------------------------------------------------------------

// A String argument lent to one call instead of copied: the text of the caller's variable Owner
// (or, with Owner null, a literal of the program), read where it lies and never changed through
// the cell. The routine then reads a text of gigabytes without a copy; a routine that changes its
// parameter gets a copy of its own first (OwnStringParam), and a call that may change Owner
// through a var parameter copies the text before the routine starts (TexeStack::OwnTextsOf).
struct TexeLentText {
  const std::string* Text = nullptr;
  const TVariable* Owner = nullptr;
};

// One cell: a Boolean, a number, a string, a variable or a lent text. A temporary variable pushed
// by ReturnObject travels owned by its cell.
struct TexeCell {
  std::variant<bool, double, std::string, TVariable*, TexeLentText> Value;
  std::unique_ptr<TVariable> Owned;
};

class TexeStack {
public:
  void Push(TexeCell Cell);
  void PushBool(bool B);
  void PushReal(double D);
  void PushString(std::string S);
  // Lends Text, held by the variable Owner (null: by the program), to the next call; Text must
  // stay where it is, unchanged, until the call's cells are dropped.
  void PushLentString(const std::string& Text, const TVariable* Owner);
  void PushVariable(TVariable* V);
  TexeCell Pop();
  void Drop(std::size_t N);
  void Clear() { FCells.clear(); }
  std::size_t Count() const { return FCells.size(); }
  // Parameter Index (1 = top cell); beyond the depth fails with a range error.
  TexeCell& Param(int Index);
  TexeCell& Top() { return Param(1); }
  TexeCell& Bottom();
  // The texts that the top Count cells borrow from V become texts of their own: a routine about to
  // change V (a var parameter) must not change what its by-value parameters read.
  void OwnTextsOf(const TVariable* V, std::size_t Count);
private:
  std::vector<TexeCell> FCells;
};

// Parameter accessors: parameter 1 is the top cell. They do not check the kind of the cell
// beyond what the variant allows (a wrong kind raises instead of reading garbage).
bool GetBoolParam(TexeStack& Stack, int Index);
double GetRealParam(TexeStack& Stack, int Index);
// Truncated toward zero; outside the 32-bit range is ERangeError.
int GetIntParam(TexeStack& Stack, int Index);
void GetStringParam(TexeStack& Stack, int Index, std::string& S);
std::string GetStringParam(TexeStack& Stack, int Index);
// The text of parameter Index where it lies (on the stack, or in the caller's variable that lent
// it), valid until the stack changes: a routine reading a long text need not copy it.
const std::string& GetStringParamRef(TexeStack& Stack, int Index);
// The text of parameter Index as the routine's own, to change where it lies: a text the caller
// lent is copied into the cell first, so the change never reaches the caller's variable.
std::string& OwnStringParam(TexeStack& Stack, int Index);
// First byte of the string, character 0 when empty.
char GetCharParam(TexeStack& Stack, int Index);
TVariable* GetVariableParam(TexeStack& Stack, int Index);
std::uint32_t GetObjectHandleParam(TexeStack& Stack, int Index);
template <class T> T* GetObjectParam(TexeStack& Stack, int Index) {
  return static_cast<T*>(ObjectHandles::Cast(GetObjectHandleParam(Stack, Index), TScriptClassOf<T>::Desc()));
}
std::uint32_t GetSelfHandle(TexeStack& Stack);
template <class T> T* GetSelfObject(TexeStack& Stack) {
  return static_cast<T*>(ObjectHandles::Cast(GetSelfHandle(Stack), TScriptClassOf<T>::Desc()));
}

void ReturnBool(TexeStack& Stack, bool Value);
void ReturnReal(TexeStack& Stack, double Value);
void ReturnInt(TexeStack& Stack, int Value);
void ReturnString(TexeStack& Stack, std::string S);
// Pushes a fresh Object variable holding Handle and the class of its entry (0: no class).
void ReturnObject(TexeStack& Stack, std::uint32_t Handle);
inline void ReturnObject(TexeStack& Stack, std::nullptr_t) { ReturnObject(Stack, std::uint32_t{0}); }

// ---- Routines ------------------------------------------------------------------------------

using TRoutineHandler = std::function<void(const std::string& Name, TexeStack& Stack)>;

class TFunctionObject {
public:
  // The three arrays are taken to the length of ParamTypes (missing entries default); more
  // than 255 parameters is ERangeError.
  TFunctionObject(std::string AName, std::string ADescription, std::string ACategory,
                  const std::vector<TVariableType>& AParamTypes, const std::vector<TClassRef>& AParamClasses,
                  const std::vector<bool>& AParamByRef, TVariableType AResultType, TClassRef AResultClass,
                  TRoutineHandler AHandler);
  std::string Name, Description, Category;
  int ParamCount = 0;
  std::vector<TVariableType> ParamTypes;
  std::vector<TClassRef> ParamClasses;
  std::vector<bool> ParamByRef;
  TVariableType ResultType;
  TClassRef ResultClass;
  TRoutineHandler Handler;
  // Object arguments reach the handler unchecked (a routine that asks whether a handle is still
  // valid must see the stale ones).
  bool TakesStaleObjects = false;
};

// An ordered list of routines (functions or procedures), duplicates allowed. While
// DropDescriptions is true (the default) what is registered keeps no description and no category.
class TFunctionList {
public:
  TFunctionList() = default;
  TFunctionList(const TFunctionList&) = delete;
  TFunctionList& operator=(const TFunctionList&) = delete;
  bool DropDescriptions = true;
  std::vector<std::string> Categories;  // sorted, no duplicates

  TFunctionObject* AddFunction(const std::string& Name, const std::string& Description, const std::string& Category,
                               const std::vector<TVariableType>& ParamTypes,
                               const std::vector<TClassRef>& ParamClasses, const std::vector<bool>& ParamByRef,
                               TVariableType ResultType, TClassRef ResultClass, TRoutineHandler Handler);
  // Appends a routine owned elsewhere (inheritance).
  void AddObject(TFunctionObject* Routine);
  int Count() const { return static_cast<int>(FItems.size()); }
  TFunctionObject* GetItem(int Index) const;
  int IndexOf(const std::string& Name) const;
private:
  void AddCategory(const std::string& Category);
  std::vector<TFunctionObject*> FItems;
  std::vector<std::unique_ptr<TFunctionObject>> FOwned;
};

// Base of the routine holders of a library: plain structs with static AddFunctions(TFunctionList&)
// and AddProcedures(TFunctionList&); never instantiated.
struct TFunctionServices {};

class TClassList;

// The script face of one host class. Descendants override CreateObject and AddMethods; the class
// becomes registered when handed to TClassList::AddClass.
class TpsClass {
public:
  TpsClass(TClassRef AWrappedClass, TClassRef AParentClass, const std::string& ADescription,
           const std::string& ACategory, const std::vector<TVariableType>& ACtorParamTypes,
           const std::vector<TClassRef>& ACtorParamClasses, const std::vector<bool>& ACtorParamByRef,
           bool ACanCreate, const TClassList& ClassList);
  virtual ~TpsClass() = default;
  TpsClass(const TpsClass&) = delete;
  TpsClass& operator=(const TpsClass&) = delete;

  std::string Description, Category;
  TClassRef WrappedClass;
  TClassRef ParentClass;
  TFunctionList Functions, Procedures;
  std::vector<TVariableType> CtorParamTypes;
  std::vector<TClassRef> CtorParamClasses;
  std::vector<bool> CtorParamByRef;
  int CtorParamCount = 0;
  bool CanCreate;

  // Creates a host object from constructor parameters 1..CtorParamCount; returns its handle.
  virtual std::uint32_t CreateObject(TexeStack& Stack);
  // Registers the class's own methods into Functions and Procedures.
  virtual void AddMethods() {}
  std::string GetClassName() const;
};

class TClassList {
public:
  TClassList() = default;
  TClassList(const TClassList&) = delete;
  TClassList& operator=(const TClassList&) = delete;
  bool DropDescriptions = true;
  std::vector<std::string> Categories;  // sorted, no duplicates

  // Completes the registration of Class: inherits the methods of its registered ancestors (the
  // most distant first), adds its own, then appends it. Returns the class, now owned here.
  TpsClass* AddClass(std::unique_ptr<TpsClass> Class);
  int Count() const { return static_cast<int>(FItems.size()); }
  TpsClass* GetItem(int Index) const;
  int IndexOf(const std::string& Name) const;
  TpsClass* FindByClassName(const std::string& Name) const;
private:
  void Inherit(TpsClass& Target, TClassRef From);
  std::vector<std::unique_ptr<TpsClass>> FItems;
};

// A library's registration procedure: registers its routines and classes into the given TLib.
using TLibRegistration = std::function<void(TLib&)>;

// The plug-in modules a TLib keeps loaded, unloaded in load order when the list goes.
class TModuleList {
public:
  TModuleList() = default;
  ~TModuleList();
  TModuleList(const TModuleList&) = delete;
  TModuleList& operator=(const TModuleList&) = delete;
  void Add(void* Handle) { FHandles.push_back(Handle); }
  int Count() const { return static_cast<int>(FHandles.size()); }
  void* GetItem(int Index) const { return FHandles.at(static_cast<std::size_t>(Index)); }
private:
  std::vector<void*> FHandles;
};

class TLib {
public:
  TLib() = default;
  TLib(const TLib&) = delete;
  TLib& operator=(const TLib&) = delete;

  // Declared first so that it goes last: the routines and classes of the plug-ins live in their
  // code, so the modules are unloaded only after the lists.
  TModuleList Modules;
  TFunctionList Functions;
  TFunctionList Procedures;
  TClassList Classes;
  // Folders listed by the plug-in list file.
  std::vector<std::string> PluginFolders;

  // Calls Proc with this library.
  void RegisterLibrary(const TLibRegistration& Proc);
  // Keeps a loaded plug-in module (a handle of dlopen) until this library goes.
  void AddModule(void* Handle) { Modules.Add(Handle); }
};
