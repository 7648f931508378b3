#include "MessageManager.h"

#include <algorithm>
#include "qxExceptions.h"
#include "SysUtilsEx.h"

namespace {

// Managers alive now. A plain pointer (constant-initialised), so listener destructors that run
// during static destruction, after the process-wide manager is gone, find an empty chain.
TMessageManager* GFirstManager = nullptr;

}  // namespace

// ---- TadvMessage ----

TadvMessage::TadvMessage(int Id, std::span<const std::intptr_t> Params)
    : FId(Id), FParams(Params.begin(), Params.end()) {}

std::intptr_t TadvMessage::GetParam(int I) const {
  if (I < 0 || I >= ParamCount())
    throw ERangeError("Índice Inválido (TadvMessage[" + std::to_string(I) + "])");
  return FParams[static_cast<std::size_t>(I)];
}

std::string TadvMessage::GetStringParam(int I) const {
  const auto* S = reinterpret_cast<const std::string*>(GetParam(I));
  return S ? *S : std::string();
}

// ---- IMessageListener ----

IMessageListener::~IMessageListener() {
  for (TMessageManager* M = GFirstManager; M && FSubscriptions > 0; M = M->FNext)
    M->UnsubscribeAll(*this);
}

// ---- TMessageManager ----

// Listeners of one id. While a broadcast runs, removed listeners leave a null slot, so the
// positions the broadcast walks stay valid; the slots go when the outermost broadcast ends.
struct TMessageManager::TEntry {
  int Id;
  std::vector<IMessageListener*> Listeners;
  int LiveCount = 0;  // non-null slots
};

TMessageManager::TMessageManager() : FNext(GFirstManager) { GFirstManager = this; }

TMessageManager::~TMessageManager() {
  for (auto& E : FEntries)
    for (IMessageListener* L : E->Listeners)
      if (L) --L->FSubscriptions;
  TMessageManager** P = &GFirstManager;
  while (*P != this) P = &(*P)->FNext;
  *P = FNext;
}

int TMessageManager::RegisterMessage(const std::string& Name) {
  if (GetMessageId(Name) >= 0) throw Exception("Mensagem já registrada");
  FMessageNames.push_back(Name);
  return MessageCount() - 1;
}

int TMessageManager::GetMessageId(const std::string& Name) const {
  const std::string Key = FoldCase(Name);
  auto It = std::find_if(FMessageNames.begin(), FMessageNames.end(),
                         [&](const std::string& N) { return FoldCase(N) == Key; });
  return It == FMessageNames.end() ? -1 : static_cast<int>(It - FMessageNames.begin());
}

int TMessageManager::RegisterOrGetMessageId(const std::string& Name) {
  const int Known = GetMessageId(Name);
  return Known >= 0 ? Known : RegisterMessage(Name);
}

void TMessageManager::CheckId(int Id) const {
  if (Id < 0 || Id >= MessageCount())
    throw ERangeError("Mensagem não registrada (" + std::to_string(Id) + ")");
}

TMessageManager::TEntry* TMessageManager::FindEntry(int Id) const {
  for (const auto& E : FEntries)
    if (E->Id == Id) return E.get();
  return nullptr;
}

void TMessageManager::Subscribe(int Id, IMessageListener& Listener) {
  CheckId(Id);
  TEntry* E = FindEntry(Id);
  if (!E) {
    FEntries.push_back(std::make_unique<TEntry>(TEntry{Id, {}, 0}));
    E = FEntries.back().get();
  } else if (std::find(E->Listeners.begin(), E->Listeners.end(), &Listener) != E->Listeners.end()) {
    return;
  }
  E->Listeners.push_back(&Listener);
  ++E->LiveCount;
  ++Listener.FSubscriptions;
}

void TMessageManager::RemoveFrom(TEntry& Entry, IMessageListener& Listener) {
  auto It = std::find(Entry.Listeners.begin(), Entry.Listeners.end(), &Listener);
  if (It == Entry.Listeners.end()) return;
  if (FDispatchDepth > 0) {
    *It = nullptr;
    FNeedsCompact = true;
  } else {
    Entry.Listeners.erase(It);
  }
  --Entry.LiveCount;
  --Listener.FSubscriptions;
}

int TMessageManager::Unsubscribe(int Id, IMessageListener& Listener) {
  if (TEntry* E = FindEntry(Id)) {
    RemoveFrom(*E, Listener);
    if (FDispatchDepth == 0) Compact();
  }
  return LiveEntryCount();
}

int TMessageManager::UnsubscribeAll(IMessageListener& Listener) {
  for (auto& E : FEntries) RemoveFrom(*E, Listener);
  if (FDispatchDepth == 0) Compact();
  return LiveEntryCount();
}

int TMessageManager::ListenerCount(int Id) const {
  const TEntry* E = FindEntry(Id);
  return E ? E->LiveCount : 0;
}

int TMessageManager::LiveEntryCount() const {
  return static_cast<int>(
      std::count_if(FEntries.begin(), FEntries.end(), [](const auto& E) { return E->LiveCount > 0; }));
}

// Drops null slots and entries without listeners; only outside every broadcast.
void TMessageManager::Compact() {
  for (auto& E : FEntries) std::erase(E->Listeners, nullptr);
  std::erase_if(FEntries, [](const auto& E) { return E->LiveCount == 0; });
  FNeedsCompact = false;
}

int TMessageManager::Broadcast(int Id, std::span<const std::intptr_t> Params) {
  CheckId(Id);
  TadvMessage Msg(Id, Params);
  TEntry* E = FindEntry(Id);
  if (!E) return 0;

  // Ends the broadcast on every path; the outermost one tidies up what listeners removed.
  struct DepthGuard {
    TMessageManager& M;
    ~DepthGuard() {
      if (--M.FDispatchDepth == 0 && M.FNeedsCompact) M.Compact();
    }
  } Guard{*this};
  ++FDispatchDepth;

  int Handled = 0;
  const std::size_t N = E->Listeners.size();  // later subscribers are not called by this one
  for (std::size_t I = 0; I < N; ++I) {
    IMessageListener* L = E->Listeners[I];  // re-read: an earlier listener may have removed it
    if (!L) continue;
    try {
      if (L->ReceiveMessage(Msg)) ++Handled;
    } catch (...) {
      // A listener's failure is its own; the others still hear the message.
    }
  }
  return Handled;
}

TMessageManager& GetMessageManager() {
  static TMessageManager Manager;
  return Manager;
}
