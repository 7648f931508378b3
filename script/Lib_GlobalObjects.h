#pragma once
// A store of named objects that a host shares with its scripts, and the script class that gives
// scripts its methods. Objects are kept as handles of the object table; the store frees only
// objects that belong to scripts. Every change is announced on the message bus. No Qt here.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "psBase.h"

class TGlobalObjects {
public:
  TGlobalObjects() = default;
  // Announces "GO_CLOSE_DIALOG", then clears the store.
  ~TGlobalObjects();
  TGlobalObjects(const TGlobalObjects&) = delete;
  TGlobalObjects& operator=(const TGlobalObjects&) = delete;

  // Stores Handle under Name, or under Name + "1", Name + "2", ... when taken; returns the name.
  std::string Add(const std::string& Name, std::uint32_t Handle);
  // The handle stored under Name; an unknown name raises "Variável desconhecida: " + Name.
  std::uint32_t Get(const std::string& Name) const;
  bool Exists(const std::string& Name) const { return IndexOf(Name) >= 0; }
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& NameAt(int Index) const { return FItems.at(static_cast<std::size_t>(Index)).first; }
  // Drops the entry without freeing its object; an unknown name does nothing.
  void Remove(const std::string& Name);
  // Frees a script's object and drops its entry; an object that does not belong to a script
  // raises and stays. An unknown name does nothing.
  void RemoveAndFree(const std::string& Name);
  // Frees the scripts' objects and drops every entry (others stay with their owners).
  void Clear();

private:
  int IndexOf(const std::string& Name) const;
  void Changed();
  std::vector<std::pair<std::string, std::uint32_t>> FItems;  // names compare ignoring case
};

QX_SCRIPT_CLASS(TGlobalObjects, void, TObjectClass())

// Ids of "GO_CHANGE" and "GO_CLOSE_DIALOG" on the message bus, registered on first use.
struct TGlobalObjectsMessages {
  int Change;
  int CloseDialog;
};
const TGlobalObjectsMessages& GlobalObjectsMessages();

// Registers the script class of TGlobalObjects (not creatable) into Lib.
void RegisterGlobalObjectsClass(TLib& Lib);
