#pragma once
// An indexed list of strings, each with an optional associated object (a handle of the object
// table), optionally kept sorted, with name=value access and comma text. Indexes count from 0;
// an index outside 0 .. Count-1 raises ERangeError "Índice da lista fora dos limites (<index>)".
// Comparisons "without regard to case" compare FoldCase of both strings, then code points, free
// of the locale; sorting and the lookups of a sorted list order strings by the Portuguese
// collation, case aside (ICU's collator, behind this plain interface).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "psBase.h"
#include "qxStopRequest.h"

// Said to the user (a warning of the notifier) the first time in the process that a list orders
// strings without the Portuguese collation, which ICU could not open: the order then is the
// case-folded characters' codes.
inline constexpr const char* StringListNoCollationWarning =
    "Não foi possível abrir a ordem alfabética do português (ICU): as listas de strings são ordenadas "
    "pelos códigos dos caracteres, sem distinguir maiúsculas de minúsculas (letras acentuadas depois do z).";

// For tests: while one lives, the collation is taken as unable to open, as on a system without
// ICU's data; making one lets the warning above be said once again.
class TStringListCollationFails {
public:
  TStringListCollationFails();
  ~TStringListCollationFails();
  TStringListCollationFails(const TStringListCollationFails&) = delete;
  TStringListCollationFails& operator=(const TStringListCollationFails&) = delete;
};

// One string of the list with its object, in 20 bytes: a text of up to 15 bytes is held in place,
// a longer one in a block of its own. A list of millions of short lines (a file read whole) so
// costs about the size of its text, not three to four times it.
class TStringListItem {
public:
  TStringListItem() noexcept { SetEmpty(); }
  TStringListItem(std::string_view S, std::uint32_t AObj) : Obj(AObj) {
    SetEmpty();
    Assign(S);
  }
  TStringListItem(const TStringListItem& Other) : Obj(Other.Obj) {
    SetEmpty();
    Assign(Other.View());
  }
  TStringListItem(TStringListItem&& Other) noexcept : Obj(Other.Obj) {
    std::memcpy(FBytes, Other.FBytes, sizeof FBytes);
    Other.SetEmpty();
  }
  TStringListItem& operator=(const TStringListItem& Other) {
    if (this != &Other) {
      Assign(Other.View());
      Obj = Other.Obj;
    }
    return *this;
  }
  TStringListItem& operator=(TStringListItem&& Other) noexcept {
    if (this != &Other) {
      Free();
      std::memcpy(FBytes, Other.FBytes, sizeof FBytes);
      Obj = Other.Obj;
      Other.SetEmpty();
    }
    return *this;
  }
  ~TStringListItem() { Free(); }

  std::string_view View() const noexcept {
    if (!Apart()) return {FBytes, static_cast<std::size_t>(InPlaceRoom - FBytes[InPlaceRoom])};
    const char* P = nullptr;
    std::uint32_t Size = 0;
    std::memcpy(&P, FBytes, sizeof P);
    std::memcpy(&Size, FBytes + sizeof P, sizeof Size);
    return {P, Size};
  }
  std::size_t size() const noexcept { return View().size(); }
  // Replaces the text (S may be this item's own); a text beyond MaxTextBytes is refused.
  void Assign(std::string_view S);
  // Empties the text, giving its block back.
  void Free() noexcept {
    if (Apart()) {
      char* P = nullptr;
      std::memcpy(&P, FBytes, sizeof P);
      delete[] P;
    }
    SetEmpty();
  }

  std::uint32_t Obj = 0;

private:
  static constexpr std::size_t InPlaceRoom = 15;
  static constexpr char ApartMark = static_cast<char>(0xFF);
  bool Apart() const noexcept { return FBytes[InPlaceRoom] == ApartMark; }
  void SetEmpty() noexcept { FBytes[InPlaceRoom] = static_cast<char>(InPlaceRoom); }
  // In place: the text, then in the last byte 15 minus its size. Apart: the block's address and
  // its size (32 bits: a text holds at most MaxTextBytes), then ApartMark in the last byte.
  char FBytes[InPlaceRoom + 1];
};
static_assert(sizeof(TStringListItem) == 20);

// What a sorted list does with a string it already holds (the numbering of the platform list).
enum TDuplicates : std::uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TStringList {
  // A string handed to AddMany for a sorted list, made only once its place is known.
  struct TPiece {
    const char* Data;
    std::uint32_t Size;   // a text holds at most MaxTextBytes
    std::uint32_t Obj;
    std::string_view View() const { return {Data, Size}; }
  };
public:
  TStringList() = default;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  std::string Get(int Index) const { return std::string(View(Index)); }
  // The string at Index where it lies, valid until the list changes.
  std::string_view View(int Index) const;
  // Replaces the string at Index; a sorted list refuses ("Operação não permitida em uma lista ordenada").
  void Put(int Index, const std::string& S);
  std::uint32_t GetObject(int Index) const;
  void PutObject(int Index, std::uint32_t Obj);

  // Adds S at the end, or at its sorted place when Sorted (where Duplicates decides about a string
  // already held: dupIgnore returns its index and adds nothing, dupError raises
  // "A lista de strings não permite duplicatas"). Returns the index of S.
  int Add(const std::string& S);
  int AddObject(const std::string& S, std::uint32_t Obj);
  void Append(const std::string& S) { Add(S); }
  // Adds every string of Other with its object, as AddMany below adds (Other may be this list).
  void AddStrings(const TStringList& Other);

  // Hands strings to AddMany: Put(S, Obj) adds S with its object (a string moved in, or a view
  // whose text stays as it is until AddMany returns: an unsorted list makes the string at once,
  // a sorted one when its place is known); Put.Reserve(N) asks room for N more at once, for a
  // Fill that learns their number as it goes.
  class TPut {
  public:
    void operator()(std::string&& S, std::uint32_t Obj = 0);
    void operator()(std::string_view S, std::uint32_t Obj = 0);
    void operator()(const std::string& S, std::uint32_t Obj = 0) { operator()(std::string_view(S), Obj); }
    void Reserve(std::size_t N);
  private:
    friend class TStringList;
    explicit TPut(TStringList& List) : FList(List) {}
    TStringList& FList;
    TqxStopMeter FMeter;
    std::vector<TPiece> FPieces;    // a sorted list's new strings, as views
    std::deque<std::string> FOwned;   // the strings moved in that they view
  };
  // Adds strings in bulk, leaving the list as Add of each in turn would: the same order, the same
  // duplicate rule in a sorted list, and on a refused duplicate the same strings added before
  // "A lista de strings não permite duplicatas" is raised. Fill(Put) puts the strings in their
  // order, Count of them (the room asked for at once). A sorted list sorts the new strings once
  // and merges them in (n log n), instead of moving half the list at each insertion. Stop
  // questions count the strings, the collation keys, the comparisons and the moves; a stop leaves
  // the list as it was. OnChange is called once.
  template <class F> void AddMany(std::size_t Count, F&& Fill) {
    const std::size_t Old = FItems.size();
    TPut Put(*this);
    try {
      Put.Reserve(Count);
      Fill(Put);
    } catch (...) {
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(Old), FItems.end());
      throw;
    }
    if (FSorted) PlaceAdded(Put);
    else if (FItems.size() > Old) Changed();
  }
  // Index may be Count (appends); a sorted list refuses.
  void Insert(int Index, const std::string& S);
  void InsertObject(int Index, const std::string& S, std::uint32_t Obj);
  void Delete(int Index);
  void Exchange(int Index1, int Index2);
  // Removes every string, the last ones first, with stop questions as they are freed (a stop
  // leaves the first ones).
  void Clear();
  void BeginUpdate() noexcept { ++FUpdateCount; }
  void EndUpdate() noexcept { if (FUpdateCount > 0) --FUpdateCount; }

  // First string equal to S without regard to case (binary search when sorted); -1 when absent.
  int IndexOf(const std::string& S) const;
  // First string of the form Name=..., the name compared without regard to case; -1 when absent.
  int IndexOfName(const std::string& Name) const;
  int IndexOfObject(std::uint32_t Obj) const;
  // Name part of the string at Index (before the first "="), empty without "=".
  std::string GetName(int Index) const;
  // Value part of the string Name=..., empty when absent.
  std::string GetValue(const std::string& Name) const;
  // Name=Value replaces or adds the entry; an empty Value deletes it.
  void SetValue(const std::string& Name, const std::string& Value);

  // Same count and the same strings in the same order (case counts).
  bool Equals(const TStringList& Other) const;

  // Quick sort in Portuguese order without regard to case; nothing when the list is already kept
  // sorted.
  void Sort();
  bool GetSorted() const noexcept { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates = dupIgnore;

  // The routines below read or write the whole list or text with stop questions as the bytes and
  // strings go. Those that replace the content put it in the list only once it is made, as
  // AddMany adds to an empty list (a sorted one keeps its rules): a stop, or any failure but a
  // refused duplicate, leaves the list as it was; a refused duplicate leaves the strings before
  // it, as Clear and Add in turn would. OnChange is called once.

  // Every string followed by CR LF.
  std::string GetTextStr() const;
  // Replaces the content by the lines of Text, split at CR, LF or CR LF.
  void SetTextStr(const std::string& Text);
  // Items joined by ",", each holding a control character, blank, quote or comma double-quoted.
  std::string GetCommaText() const;
  // Replaces the content by the comma- or blank-separated, optionally double-quoted items of Text.
  void SetCommaText(const std::string& Text);

  // Replaces the content by the lines of a text file (UTF-8, or Windows-1252 where the file is not
  // valid UTF-8), split as SetTextStr splits. The file is read a block at a time, never whole: the
  // list costs its strings and a block. An unreadable file (or a name holding character 0) raises
  // "Não foi possível abrir o arquivo " + Name.
  void LoadFromFile(const std::string& Name);
  // Writes the strings as lines ending in CR LF, through TqxSafeSave a line at a time (a stop or
  // a failure keeps the earlier file): Exception 'Não foi possível gravar o arquivo "<Name>".
  // <motivo>'.
  void SaveToFile(const std::string& Name) const;

  std::vector<std::string> Strings() const;

  // Called after every change of the strings (a chart title follows its list this way).
  std::function<void()> OnChange;

private:
  using TItem = TStringListItem;
  void Changed() {
    if (OnChange) OnChange();
  }
  void CheckIndex(int Index) const;
  bool Find(const std::string& S, int& Index) const;
  // Room for Count strings, the strings so far moved over with stop questions (a stop keeps the
  // old storage).
  void Reserve(std::size_t Count);
  // The strings Put holds, put where Add would have put them in turn (sorted once, duplicates
  // ruled).
  void PlaceAdded(TPut& Put);
  // Replaces the content by what AddMany(Count, Fill) adds to an empty list of the same settings,
  // as the routines that replace the whole content do; the old strings are freed afterwards, with
  // stop questions.
  template <class F> void ReplaceBy(std::size_t Count, F&& Fill) {
    TStringList Made;
    Made.FSorted = FSorted;
    Made.Duplicates = Duplicates;
    try {
      Made.AddMany(Count, std::forward<F>(Fill));
    } catch (...) {
      // AddMany keeps what it added only when it refused a duplicate.
      if (!Made.FItems.empty()) {
        FItems.swap(Made.FItems);
        Changed();
      }
      throw;
    }
    FItems.swap(Made.FItems);
    Changed();
    Made.Clear();
  }
  std::vector<TItem> FItems;
  bool FSorted = false;
  int FUpdateCount = 0;
};

QX_SCRIPT_CLASS(TStringList, void, TObjectClass())
