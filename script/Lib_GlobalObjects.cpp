/*
 * Keeps an insertion-ordered list of names and object handles and publishes it to scripts through
 * a table of handlers. A change to the list is made first and broadcast afterwards with the
 * store's address, so listeners find the new contents. A handle may outlive its object, which is
 * why the code asks the object table again before it frees an object or returns one to a script.
 */
#include "Lib_GlobalObjects.h"

#include <cstdint>

#include "MessageManager.h"
#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "psLibTable.h"

const TGlobalObjectsMessages& GlobalObjectsMessages() {
  static const TGlobalObjectsMessages M{GetMessageManager().RegisterOrGetMessageId("GO_CHANGE"),
                                        GetMessageManager().RegisterOrGetMessageId("GO_CLOSE_DIALOG")};
  return M;
}

TGlobalObjects::~TGlobalObjects() {
  try {
    // This goes out before Clear so that listeners can still read the entries. The address is no
    // longer valid once the destructor ends, so they must drop it here; Clear then sends one more
    // change message, with the list empty.
    GetMessageManager().Broadcast(GlobalObjectsMessages().CloseDialog, {reinterpret_cast<std::intptr_t>(this)});
    Clear();
  } catch (...) {
    // A destructor must not throw; the entries go with the store anyway.
  }
}

int TGlobalObjects::IndexOf(const std::string& Name) const {
  // The first match is the only one, because Add refuses names that differ only in case.
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (SameTextFold(FItems[I].first, Name)) return static_cast<int>(I);
  return -1;
}

void TGlobalObjects::Changed() {
  GetMessageManager().Broadcast(GlobalObjectsMessages().Change, {reinterpret_cast<std::intptr_t>(this)});
}

std::string TGlobalObjects::Add(const std::string& Name, std::uint32_t Handle) {
  std::string Candidate = Name;
  // With "Obj" and "obj1" stored, adding "Obj" tries "Obj" and "Obj1", finds both taken, and
  // stores "Obj2". The number is appended to the requested name, not to the last candidate.
  for (int N = 1; Exists(Candidate); ++N) Candidate = Name + std::to_string(N);
  FItems.emplace_back(Candidate, Handle);
  ObjectHandles::KeepAfterRun(Handle);  // the host's to share now, beyond the run
  Changed();
  return Candidate;
}

std::uint32_t TGlobalObjects::Get(const std::string& Name) const {
  const int I = IndexOf(Name);
  if (I < 0) throw Exception("Variável desconhecida: " + Name);
  return FItems[static_cast<std::size_t>(I)].second;
}

void TGlobalObjects::Remove(const std::string& Name) {
  const int I = IndexOf(Name);
  if (I < 0) return;
  FItems.erase(FItems.begin() + I);
  Changed();
}

void TGlobalObjects::RemoveAndFree(const std::string& Name) {
  const int I = IndexOf(Name);
  if (I < 0) return;
  const std::uint32_t H = FItems[static_cast<std::size_t>(I)].second;
  const TObjectEntry* E = ObjectHandles::Find(H);
  // Checked before anything is altered, so a refusal leaves both the object and its entry in
  // place. A handle with no object left passes the check, and its entry is simply dropped.
  if (E && E->Ownership != TObjectOwnership::ScriptOwned)
    throw Exception("O objeto \"" + Name + "\" não pertence ao script e não pode ser liberado");
  if (E) ObjectHandles::FreeObject(H);
  FItems.erase(FItems.begin() + I);
  Changed();
}

void TGlobalObjects::Clear() {
  // The list stays untouched during the loop and is emptied in one step after it, so a single
  // change message covers the whole clearing. Each handle is looked up just before its turn, since
  // the same object may be stored under two names.
  for (const auto& [Name, H] : FItems) {
    const TObjectEntry* E = ObjectHandles::Find(H);
    if (E && E->Ownership == TObjectOwnership::ScriptOwned) ObjectHandles::FreeObject(H);
  }
  FItems.clear();
  Changed();
}

namespace {

TGlobalObjects* LibGlobalStore(TexeStack& S) { return GetSelfObject<TGlobalObjects>(S); }

class Tps_GlobalObjects : public TpsClass {
public:
  explicit Tps_GlobalObjects(const TClassList& List)
      : TpsClass(TScriptClassOf<TGlobalObjects>::Desc(), nullptr, "Gerenciador de objetos (variáveis globais)",
                 "Sistema", {}, {}, {}, false, List) {}
  void AddMethods() override {
    // Handlers read their parameters by position counted from 1, in the order of Params; the store
    // itself comes from the self object of the call.
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "Clear",
         .Description = "Remove todos os objetos, inclusive, liberando a memória associada a cada um deles",
         .Handler = [](TexeStack& S) { LibGlobalStore(S)->Clear(); }},
        {.Name = "Remove", .Description = "Remove um objeto da lista de variáveis globais", .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibGlobalStore(S)->Remove(GetStringParam(S, 1)); }},
        {.Name = "RemoveAndFree", .Description = "Remove um Objeto e libera sua memória", .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibGlobalStore(S)->RemoveAndFree(GetStringParam(S, 1)); }},
        {.Name = "Count", .Description = "Retorna a quantidade de objetos armazenados", .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibGlobalStore(S)->Count()); }},
        {.Name = "Add", .Description = "Adiciona um Objeto", .Params = {pvtString, VarParam(pvtObject, TObjectClass())},
         .Result = pvtString,
         .Handler = [](TexeStack& S) {
           // The script gets the name really used, which it needs for a later Get when a number
           // was appended.
           ReturnString(S, LibGlobalStore(S)->Add(GetStringParam(S, 1), GetObjectHandleParam(S, 2)));
         }},
        {.Name = "Get", .Description = "Obtem um objeto pelo nome", .Params = {pvtString}, .Result = pvtObject,
         .ResultClass = TObjectClass(),
         .Handler = [](TexeStack& S) {
           const std::uint32_t H = LibGlobalStore(S)->Get(GetStringParam(S, 1));
           // An unknown name has already raised in Get. A known name whose object has since been
           // freed gives 0, so the script never receives a stale handle.
           ReturnObject(S, ObjectHandles::IsValid(H) ? H : 0u);
         }},
        {.Name = "Exists", .Description = "Verifica a existência de um objeto dado seu nome", .Params = {pvtString},
         .Result = pvtBoolean,
         .Handler = [](TexeStack& S) { ReturnBool(S, LibGlobalStore(S)->Exists(GetStringParam(S, 1))); }},
    };
    AddRoutines(*this, Rows);
  }
};

}  // namespace

void RegisterGlobalObjectsClass(TLib& Lib) { Lib.Classes.AddClass(std::make_unique<Tps_GlobalObjects>(Lib.Classes)); }
