/*
 * Implements the runtime side of the contract between script engine and host: the handle table,
 * the execution stack and the registry of routines and classes. A caller pushes arguments as
 * cells, a routine reads them through the Get...Param accessors, counted from the top, and pushes
 * its result with a Return... function. Objects cross this border as numeric handles, which Cast
 * looks up and converts to the requested class before a pointer is given out. The handle table is
 * one process-wide instance, and nothing here locks it. In the registry, ancestors must be added
 * before their descendants, because a class copies its inherited routines at the moment it is
 * added.
 */
#include "psBase.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <dlfcn.h>

#include "SysUtilsEx.h"
#include "qxExceptions.h"

// pvtNull has no case of its own, so it gets the default text like any unknown number.
std::string TypeName(int Kind) {
  switch (Kind) {
    case pvtInteger: return "Integer";
    case pvtBoolean: return "Boolean";
    case pvtReal: return "Real";
    case pvtString: return "String";
    case pvtObject: return "Object";
    default: return "Tipo desconhecido";
  }
}

// ---- Host classes and handles ----

TClassRef TObjectClass() {
  // The null ToParent marks the end of the chain: Cast stops here instead of converting further.
  static const TClassDesc D{"TObject", nullptr, nullptr};
  return &D;
}

// Classes are compared by descriptor address, not by name. A null Cls gives false, even when
// Ancestor is null too.
bool InheritsFrom(TClassRef Cls, TClassRef Ancestor) {
  for (TClassRef C = Cls; C; C = C->Parent)
    if (C == Ancestor) return true;
  return false;
}

namespace {
struct psBaseHandleTable {
  std::unordered_map<std::uint32_t, TObjectEntry> Entries;
  std::uint32_t Last = 0;
  psBaseHandleTable() = default;
  // A copied table would run the deleters of the same script-owned objects a second time.
  psBaseHandleTable(const psBaseHandleTable&) = delete;
  psBaseHandleTable& operator=(const psBaseHandleTable&) = delete;
  // Objects that scripts created and nobody freed go with the table at exit.
  ~psBaseHandleTable() {
    // The entries are moved out before any deleter runs, so a destructor that invalidates or looks
    // up handles meets an empty table and does not disturb this loop.
    auto Items = std::move(Entries);
    Entries.clear();
    for (auto& [H, E] : Items)
      if (E.Ownership == TObjectOwnership::ScriptOwned && E.Deleter) E.Deleter(E.Object);
  }
};
// Built on first use, so a registration made during static initialisation already finds a working
// table.
psBaseHandleTable& psBaseHandles() {
  static psBaseHandleTable T;
  return T;
}
}  // namespace

namespace ObjectHandles {
// The first handle is 1, which leaves 0 free to mean "no object". After 4294967295 the call fails
// instead of wrapping round to handles already given out. A null Cls is registered as TObject, so
// Cast and its error message can rely on an entry having a class.
std::uint32_t Register(void* Obj, TClassRef Cls, TObjectOwnership Ownership, std::function<void(void*)> Deleter,
                       std::uint32_t Owner) {
  auto& T = psBaseHandles();
  if (T.Last == UINT32_MAX) throw ERangeError("Tabela de objetos esgotada");
  std::uint32_t H = ++T.Last;  // never reused
  T.Entries.emplace(H, TObjectEntry{Obj, Cls ? Cls : TObjectClass(), Ownership, Owner, std::move(Deleter)});
  return H;
}

bool IsValid(std::uint32_t Handle) { return Find(Handle) != nullptr; }

const TObjectEntry* Find(std::uint32_t Handle) {
  auto& T = psBaseHandles();
  auto It = T.Entries.find(Handle);
  return It == T.Entries.end() ? nullptr : &It->second;
}

// One object may be registered more than once. The map has no order, so the whole table is scanned
// for the lowest, that is the oldest, handle; the cost grows with the number of live entries.
std::uint32_t HandleOf(const void* Obj) {
  if (!Obj) return 0;
  std::uint32_t Best = 0;
  for (const auto& [H, E] : psBaseHandles().Entries)
    if (E.Object == Obj && (Best == 0 || H < Best)) Best = H;
  return Best;
}

// Only entries are removed here; no deleter is called, so the caller remains responsible for the
// object's memory.
void Invalidate(std::uint32_t Handle) {
  auto& T = psBaseHandles();
  if (T.Entries.erase(Handle) == 0) return;
  // What was borrowed from the object goes with it.
  std::vector<std::uint32_t> Borrowed;
  // The handles are collected first because erasing inside this loop would invalidate its
  // iterator.
  for (const auto& [H, E] : T.Entries)
    if (E.Ownership == TObjectOwnership::Borrowed && E.Owner == Handle) Borrowed.push_back(H);
  // Recursion reaches what was borrowed from a borrowed object. It ends even if owners formed a
  // circle, since each handle is erased before its borrowers are followed.
  for (auto H : Borrowed) Invalidate(H);
}

void FreeObject(std::uint32_t Handle) {
  auto& T = psBaseHandles();
  auto It = T.Entries.find(Handle);
  if (It == T.Entries.end()) return;
  // The entry is taken out and its handle erased before the deleter runs. If the destructor comes
  // back with the same handle, nothing is found and the object is not deleted twice. It also keeps
  // the deleter alive, which the erase would otherwise destroy.
  TObjectEntry E = std::move(It->second);
  Invalidate(Handle);
  if (E.Ownership == TObjectOwnership::ScriptOwned && E.Deleter) E.Deleter(E.Object);
}

std::uint32_t LastHandle() { return psBaseHandles().Last; }

// An unknown handle is ignored. The mark is read by FreeRunObjects alone; an explicit FreeObject
// still deletes a kept object.
void KeepAfterRun(std::uint32_t Handle) {
  auto& T = psBaseHandles();
  if (auto It = T.Entries.find(Handle); It != T.Entries.end()) It->second.OutlivesRun = true;
}

// After is the value LastHandle gave before the run. With After = 10 and script-owned 11, kept 12,
// borrowed 13 and script-owned 14, it frees 14 and then 11; 13 goes only if its owner does.
void FreeRunObjects(std::uint32_t After) noexcept {
  std::vector<std::uint32_t> Gone;
  try {
    for (const auto& [H, E] : psBaseHandles().Entries)
      if (H > After && E.Ownership == TObjectOwnership::ScriptOwned && !E.OutlivesRun) Gone.push_back(H);
  } catch (...) {
    return;  // no memory even for the list: the objects go with the table at exit
  }
  // Newest first, the reverse of the order they were made in.
  std::sort(Gone.rbegin(), Gone.rend());
  // Works from the list of handles and not from the table, because each FreeObject may erase
  // several entries at once.
  for (std::uint32_t H : Gone) {
    try {
      FreeObject(H);  // an object freed with an earlier one is no longer there: nothing happens
    } catch (...) {
      // A destructor that fails leaves its object; the others still go.
    }
  }
}

// The pointer is converted one class at a time, because a parent part may lie at another address
// than the whole object. Reinterpreting the stored pointer as Target directly would then give a
// wrong address.
void* Cast(std::uint32_t Handle, TClassRef Target) {
  const TObjectEntry* E = Find(Handle);
  if (!E) throw Exception("Objeto inválido ou já liberado");
  void* P = E->Object;
  for (TClassRef C = E->Cls; C; C = C->Parent) {
    if (C == Target) return P;
    if (!C->ToParent) break;
    P = C->ToParent(P);
  }
  throw Exception("Objeto da classe " + E->Cls->Name + " usado como " + (Target ? Target->Name : std::string("?")));
}
}  // namespace ObjectHandles

// The range test comes before the conversion, which is undefined for a double outside 32 bits. NaN
// fails both comparisons and gives 0, as do an empty value and a string; 7.9 gives 7.
std::uint32_t TVariable::Handle() const {
  if (const double* D = std::get_if<double>(&Value)) {
    if (*D >= 1 && *D <= 4294967295.0) return static_cast<std::uint32_t>(*D);
  }
  return 0;
}

// ---- Execution stack ----

void TexeStack::Push(TexeCell Cell) { FCells.push_back(std::move(Cell)); }
// The push methods name the variant alternative explicitly, so the kind of cell never depends on
// implicit conversions, such as a pointer or number turning into a Boolean.
void TexeStack::PushBool(bool B) { FCells.emplace_back().Value.emplace<bool>(B); }
void TexeStack::PushReal(double D) { FCells.emplace_back().Value.emplace<double>(D); }
void TexeStack::PushString(std::string S) { FCells.emplace_back().Value.emplace<std::string>(std::move(S)); }
void TexeStack::PushLentString(const std::string& Text, const TVariable* Owner) {
  FCells.emplace_back().Value.emplace<TexeLentText>(TexeLentText{&Text, Owner});
}
void TexeStack::PushVariable(TVariable* V) { FCells.emplace_back().Value.emplace<TVariable*>(V); }

TexeCell TexeStack::Pop() {
  if (FCells.empty()) throw ERangeError("Índice Inválido (TexeStack[0])");
  TexeCell C = std::move(FCells.back());
  FCells.pop_back();
  return C;
}

// Dropping more cells than there are empties the stack; without the test the unsigned subtraction
// would wrap to a huge size.
void TexeStack::Drop(std::size_t N) { FCells.resize(FCells.size() > N ? FCells.size() - N : 0); }

// With three cells, Param(1) is FCells[2] and Param(3) is FCells[0]; Param(0) and Param(4) raise.
// The reference ends with the next push or pop.
TexeCell& TexeStack::Param(int Index) {
  if (Index < 1 || static_cast<std::size_t>(Index) > FCells.size())
    throw ERangeError("Índice Inválido (TexeStack[" + std::to_string(Index) + "])");
  return FCells[FCells.size() - static_cast<std::size_t>(Index)];
}

TexeCell& TexeStack::Bottom() {
  if (FCells.empty()) throw ERangeError("Índice Inválido (TexeStack[0])");
  return FCells.front();
}

// Looks only at the top Count cells, or at the whole stack when it is shallower: with five cells
// and Count = 2 it visits indexes 3 and 4. Texts lent by other owners stay lent.
void TexeStack::OwnTextsOf(const TVariable* V, std::size_t Count) {
  for (std::size_t I = FCells.size() - std::min(Count, FCells.size()); I < FCells.size(); ++I)
    if (const TexeLentText* L = std::get_if<TexeLentText>(&FCells[I].Value); L && L->Owner == V) {
      // The copy is complete before the cell is overwritten, since L points into that cell; if
      // copying throws, the cell still holds the lent text.
      std::string Copy = ConcatStoppable({*L->Text});  // a long text is copied with stop questions
      FCells[I].Value = std::move(Copy);
    }
}

namespace {
// A cell of another kind raises, so a routine declared with the wrong parameter types fails at its
// first access.
template <class V> V& psBaseCellAs(TexeCell& C) {
  V* P = std::get_if<V>(&C.Value);
  if (!P) throw Exception("Tipo de parâmetro inesperado na pilha de execução");
  return *P;
}
}  // namespace

// A number counts by its lowest byte after truncation: 2.9 gives true, 0.5 gives false, and 256
// gives false because its low byte is 0.
bool GetBoolParam(TexeStack& Stack, int Index) {
  TexeCell& C = Stack.Param(Index);
  if (const double* D = std::get_if<double>(&C.Value)) return (static_cast<std::int64_t>(*D) & 0xFF) != 0;
  return psBaseCellAs<bool>(C);
}
double GetRealParam(TexeStack& Stack, int Index) {
  TexeCell& C = Stack.Param(Index);
  if (const bool* B = std::get_if<bool>(&C.Value)) return *B ? 1 : 0;
  return psBaseCellAs<double>(C);
}
int GetIntParam(TexeStack& Stack, int Index) {
  double D = std::trunc(GetRealParam(Stack, Index));
  // Written as a negated range so that NaN, for which comparisons are false, is refused too.
  // Truncation comes first: 2147483647.9 still passes as 2147483647, and -3.7 becomes -3.
  if (!(D >= -2147483648.0 && D <= 2147483647.0)) throw ERangeError();
  return static_cast<int>(D);
}
void GetStringParam(TexeStack& Stack, int Index, std::string& S) { S = GetStringParamRef(Stack, Index); }
std::string GetStringParam(TexeStack& Stack, int Index) { return GetStringParamRef(Stack, Index); }
// Lent and owned texts look alike to the reader. Pushing a result may reallocate the cells and
// move the string, so finish with the reference before returning a value.
const std::string& GetStringParamRef(TexeStack& Stack, int Index) {
  TexeCell& C = Stack.Param(Index);
  if (const TexeLentText* L = std::get_if<TexeLentText>(&C.Value)) return *L->Text;
  return psBaseCellAs<std::string>(C);
}
std::string& OwnStringParam(TexeStack& Stack, int Index) {
  TexeCell& C = Stack.Param(Index);
  if (const TexeLentText* L = std::get_if<TexeLentText>(&C.Value)) {
    std::string Copy = ConcatStoppable({*L->Text});
    return C.Value.emplace<std::string>(std::move(Copy));
  }
  return psBaseCellAs<std::string>(C);
}
char GetCharParam(TexeStack& Stack, int Index) {
  const std::string& S = GetStringParamRef(Stack, Index);
  return S.empty() ? '\0' : S[0];
}
TVariable* GetVariableParam(TexeStack& Stack, int Index) {
  TVariable* V = psBaseCellAs<TVariable*>(Stack.Param(Index));
  if (!V) throw Exception("Variável inválida na pilha de execução");
  return V;
}
std::uint32_t GetObjectHandleParam(TexeStack& Stack, int Index) { return GetVariableParam(Stack, Index)->Handle(); }
// Self lies in the bottom cell, beneath the parameters, so it is found without knowing how many
// there are. This holds only while the stack contains nothing but the cells of the current call.
std::uint32_t GetSelfHandle(TexeStack& Stack) {
  TVariable* V = psBaseCellAs<TVariable*>(Stack.Bottom());
  if (!V) throw Exception("Variável inválida na pilha de execução");
  return V->Handle();
}

void ReturnBool(TexeStack& Stack, bool Value) { Stack.PushBool(Value); }
void ReturnReal(TexeStack& Stack, double Value) { Stack.PushReal(Value); }
void ReturnInt(TexeStack& Stack, int Value) { Stack.PushReal(static_cast<double>(Value)); }
void ReturnString(TexeStack& Stack, std::string S) { Stack.PushString(std::move(S)); }
// A stale handle is returned as 0 without a class, just like no object, so the script never
// receives a handle that was already invalid.
void ReturnObject(TexeStack& Stack, std::uint32_t Handle) {
  const TObjectEntry* E = Handle ? ObjectHandles::Find(Handle) : nullptr;
  auto V = std::make_unique<TVariable>("", pvtObject, TVariableValue{static_cast<double>(E ? Handle : 0)},
                                       E ? E->Cls : nullptr, false);
  // Braced initialisers run left to right, so the raw pointer is read before V is moved from. The
  // variable lives on the heap and keeps its address when the cell moves; it dies with the cell.
  TexeCell C{V.get(), std::move(V)};
  Stack.Push(std::move(C));
}

// ---- Routines ----

namespace {
// For N = 3 and one given entry the result is that entry followed by two defaults; entries beyond
// N are ignored. Callers may therefore pass empty class and by-reference lists.
template <class V> std::vector<V> psBaseTake(const std::vector<V>& Src, std::size_t N, V Default) {
  std::vector<V> R(N, Default);
  for (std::size_t I = 0; I < N && I < Src.size(); ++I) R[I] = Src[I];
  return R;
}
// Order and equality are those of std::string, so names differing only in case are kept as
// separate entries.
void psBaseAddSorted(std::vector<std::string>& List, const std::string& S) {
  auto It = std::lower_bound(List.begin(), List.end(), S);
  if (It == List.end() || *It != S) List.insert(It, S);
}
}  // namespace

TFunctionObject::TFunctionObject(std::string AName, std::string ADescription, std::string ACategory,
                                 const std::vector<TVariableType>& AParamTypes,
                                 const std::vector<TClassRef>& AParamClasses, const std::vector<bool>& AParamByRef,
                                 TVariableType AResultType, TClassRef AResultClass, TRoutineHandler AHandler)
    : Name(std::move(AName)), Description(std::move(ADescription)), Category(std::move(ACategory)),
      ResultType(AResultType), ResultClass(AResultClass), Handler(std::move(AHandler)) {
  // 255 parameters are accepted, 256 are refused.
  if (AParamTypes.size() > 255) throw ERangeError();
  ParamCount = static_cast<int>(AParamTypes.size());
  ParamTypes = AParamTypes;
  ParamClasses = psBaseTake<TClassRef>(AParamClasses, AParamTypes.size(), nullptr);
  ParamByRef = psBaseTake<bool>(AParamByRef, AParamTypes.size(), false);
}

void TFunctionList::AddCategory(const std::string& Category) {
  if (!DropDescriptions && !Category.empty()) psBaseAddSorted(Categories, Category);
}

TFunctionObject* TFunctionList::AddFunction(const std::string& Name, const std::string& Description,
                                            const std::string& Category, const std::vector<TVariableType>& ParamTypes,
                                            const std::vector<TClassRef>& ParamClasses,
                                            const std::vector<bool>& ParamByRef, TVariableType ResultType,
                                            TClassRef ResultClass, TRoutineHandler Handler) {
  auto F = std::make_unique<TFunctionObject>(Name, DropDescriptions ? "" : Description, DropDescriptions ? "" : Category,
                                             ParamTypes, ParamClasses, ParamByRef, ResultType, ResultClass,
                                             std::move(Handler));
  AddCategory(Category);
  FItems.push_back(F.get());
  FOwned.push_back(std::move(F));
  return FItems.back();
}

// Stores the pointer without owning it: the list that created the routine must live as long as
// this one is used.
void TFunctionList::AddObject(TFunctionObject* Routine) {
  if (!Routine) return;
  AddCategory(Routine->Category);
  FItems.push_back(Routine);
}

TFunctionObject* TFunctionList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw ERangeError("Índice Inválido (TFunctionList[" + std::to_string(Index) + "])");
  return FItems[static_cast<std::size_t>(Index)];
}

// Where names repeat, the earliest registered routine is found; -1 means none.
int TFunctionList::IndexOf(const std::string& Name) const {
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (SameTextFold(FItems[I]->Name, Name)) return static_cast<int>(I);
  return -1;
}

// ---- Script classes ----

TpsClass::TpsClass(TClassRef AWrappedClass, TClassRef AParentClass, const std::string& ADescription,
                   const std::string& ACategory, const std::vector<TVariableType>& ACtorParamTypes,
                   const std::vector<TClassRef>& ACtorParamClasses, const std::vector<bool>& ACtorParamByRef,
                   bool ACanCreate, const TClassList& ClassList)
    : WrappedClass(AWrappedClass), ParentClass(AParentClass), CanCreate(ACanCreate) {
  // ClassList is used only for this setting, which the two method lists also take over. The
  // constructor does not register the class.
  if (!ClassList.DropDescriptions) {
    Description = ADescription;
    Category = ACategory;
  }
  if (ACtorParamTypes.size() > 255) throw ERangeError();
  CtorParamCount = static_cast<int>(ACtorParamTypes.size());
  CtorParamTypes = ACtorParamTypes;
  CtorParamClasses = psBaseTake<TClassRef>(ACtorParamClasses, ACtorParamTypes.size(), nullptr);
  CtorParamByRef = psBaseTake<bool>(ACtorParamByRef, ACtorParamTypes.size(), false);
  Functions.DropDescriptions = ClassList.DropDescriptions;
  Procedures.DropDescriptions = ClassList.DropDescriptions;
}

// Reached when a descendant does not override it.
std::uint32_t TpsClass::CreateObject(TexeStack&) {
  throw EAbstractError();
}

std::string TpsClass::GetClassName() const { return WrappedClass ? WrappedClass->Name : std::string(); }

namespace {
// Routines are matched by pointer, not by name, so different routines that share a name are all
// kept.
void psBaseAppendMissing(TFunctionList& Target, const TFunctionList& From) {
  for (int I = 0; I < From.Count(); ++I) {
    TFunctionObject* F = From.GetItem(I);
    bool Present = false;
    for (int J = 0; J < Target.Count() && !Present; ++J) Present = Target.GetItem(J) == F;
    if (!Present) Target.AddObject(F);
  }
}
}  // namespace

void TClassList::Inherit(TpsClass& Target, TClassRef From) {
  // The chain is collected first so that a class registered as its own ancestor cannot loop.
  std::vector<TpsClass*> Chain;
  // Stops at the first ancestor that is not registered, even if a more distant one is. For parent
  // B, itself a child of A, the chain is B, A; the loop below walks it backwards, so the routines
  // of A come first.
  for (TClassRef C = From; C;) {
    TpsClass* P = FindByClassName(C->Name);
    if (!P || std::find(Chain.begin(), Chain.end(), P) != Chain.end()) break;
    Chain.push_back(P);
    C = P->ParentClass;
  }
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
    TpsClass* P = *It;
    // A registered parent already lists what it inherited; each routine is taken once.
    psBaseAppendMissing(Target.Functions, P->Functions);
    psBaseAppendMissing(Target.Procedures, P->Procedures);
  }
}

// Inherited routines come before the class's own in its lists. The class is appended last, so it
// cannot be found by name while AddMethods runs, and if that throws, it is destroyed without
// having been listed. Routines added to an ancestor later do not reach it.
TpsClass* TClassList::AddClass(std::unique_ptr<TpsClass> Class) {
  if (!Class) return nullptr;
  Inherit(*Class, Class->ParentClass);
  Class->AddMethods();
  if (!Class->Category.empty()) psBaseAddSorted(Categories, Class->Category);
  FItems.push_back(std::move(Class));
  return FItems.back().get();
}

TpsClass* TClassList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice Inválido (TClassList[" + std::to_string(Index) + "])");
  return FItems[static_cast<std::size_t>(Index)].get();
}

int TClassList::IndexOf(const std::string& Name) const {
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (SameTextFold(FItems[I]->GetClassName(), Name)) return static_cast<int>(I);
  return -1;
}

TpsClass* TClassList::FindByClassName(const std::string& Name) const {
  int I = IndexOf(Name);
  return I < 0 ? nullptr : FItems[static_cast<std::size_t>(I)].get();
}

// An empty procedure is skipped, since calling an empty std::function would throw.
void TLib::RegisterLibrary(const TLibRegistration& Proc) {
  if (Proc) Proc(*this);
}

// dlclose gives back one reference, so a module opened elsewhere as well stays loaded.
TModuleList::~TModuleList() {
  for (void* H : FHandles)
    if (H) dlclose(H);
}
