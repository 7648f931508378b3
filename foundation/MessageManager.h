#pragma once
// Process-wide synchronous message bus: objects learn of each other's changes (a vector edited,
// an object removed, a name changed) without holding references to each other.
// Used on the user-interface thread only; no locking.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One broadcast message; lives only for the duration of the broadcast.
class TadvMessage {
public:
  TadvMessage(int Id, std::span<const std::intptr_t> Params);

  int Id() const noexcept { return FId; }
  int ParamCount() const noexcept { return static_cast<int>(FParams.size()); }
  const std::vector<std::intptr_t>& Params() const noexcept { return FParams; }
  // Parameter I (0-based) as sent; ERangeError outside 0 .. ParamCount-1.
  std::intptr_t GetParam(int I) const;
  // Parameter I read as the address of a std::string the sender keeps alive; returns a copy
  // ("" for a null address); ERangeError outside 0 .. ParamCount-1.
  std::string GetStringParam(int I) const;
  // Parameter I read as the address of an object of type T (borrowed, may be null).
  template <class T> T* GetObjectParam(int I) const { return reinterpret_cast<T*>(GetParam(I)); }

private:
  int FId;
  std::vector<std::intptr_t> FParams;
};

// The parameter that carries an object or a string variable by address.
inline std::intptr_t MessageParam(const void* P) noexcept { return reinterpret_cast<std::intptr_t>(P); }

// A receiver of messages. The bus never owns it; the destructor unsubscribes it from every id
// of every manager, so a destroyed listener is never called (also when destroyed mid-broadcast).
class IMessageListener {
public:
  // Handles the message; true means handled and is counted by the broadcast.
  virtual bool ReceiveMessage(TadvMessage& Msg) = 0;

protected:
  IMessageListener() = default;
  // A copy is a new listener: it holds no subscriptions.
  IMessageListener(const IMessageListener&) noexcept {}
  IMessageListener& operator=(const IMessageListener&) noexcept { return *this; }
  virtual ~IMessageListener();

private:
  friend class TMessageManager;
  int FSubscriptions = 0;  // over all managers; lets the destructor skip the search when 0
};

class TMessageManager {
public:
  TMessageManager();
  ~TMessageManager();
  TMessageManager(const TMessageManager&) = delete;
  TMessageManager& operator=(const TMessageManager&) = delete;

  // Registers Name and returns its id (0, 1, ... in order of registration). A name already
  // registered, compared without regard to case, raises Exception "Mensagem já registrada".
  int RegisterMessage(const std::string& Name);
  // Id of a registered name (without regard to case); -1 when not registered.
  int GetMessageId(const std::string& Name) const;
  // The id of Name, registering it first when it is not registered yet: for senders that need
  // their message whether or not another unit registered it before them.
  int RegisterOrGetMessageId(const std::string& Name);
  // Number of registered names; valid ids are 0 .. MessageCount-1.
  int MessageCount() const noexcept { return static_cast<int>(FMessageNames.size()); }

  // Adds Listener to Id's listeners (at the end; nothing when already there).
  // An id that is not registered raises ERangeError.
  void Subscribe(int Id, IMessageListener& Listener);
  // Removes Listener from Id's listeners (nothing when absent); returns the number of ids that
  // still have listeners. Safe inside a broadcast.
  int Unsubscribe(int Id, IMessageListener& Listener);
  // Removes Listener from every id; returns the number of ids that still have listeners.
  int UnsubscribeAll(IMessageListener& Listener);
  // Number of listeners of Id (0 when none).
  int ListenerCount(int Id) const;

  // Calls every listener of Id, in subscription order, with a message holding Params; returns how
  // many answered true. A listener's exception is discarded and the next listener is called.
  // Listeners subscribed during the broadcast are not called by it; listeners unsubscribed or
  // destroyed during it are not called any more. An id that is not registered raises ERangeError.
  int Broadcast(int Id, std::span<const std::intptr_t> Params);
  int Broadcast(int Id, std::initializer_list<std::intptr_t> Params = {}) {
    return Broadcast(Id, std::span<const std::intptr_t>(Params.begin(), Params.size()));
  }

private:
  struct TEntry;
  TEntry* FindEntry(int Id) const;
  void RemoveFrom(TEntry& Entry, IMessageListener& Listener);
  void Compact();
  int LiveEntryCount() const;
  void CheckId(int Id) const;

  std::vector<std::string> FMessageNames;
  std::vector<std::unique_ptr<TEntry>> FEntries;  // stable addresses while a broadcast walks one
  int FDispatchDepth = 0;
  bool FNeedsCompact = false;
  TMessageManager* FNext = nullptr;  // chain of live managers, searched by listener destructors
  friend class IMessageListener;
};

// The process-wide manager, created on first use and destroyed at program exit.
TMessageManager& GetMessageManager();
