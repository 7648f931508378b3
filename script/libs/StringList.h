#pragma once
// An indexed list of strings, each with an optional associated object (a handle of the object
// table), optionally kept sorted, with name=value access and comma text. Indexes count from 0;
// an index outside 0 .. Count-1 raises ERangeError "Índice da lista fora dos limites (<index>)".
// Comparisons "without regard to case" compare FoldCase of both strings, then code points, free
// of the locale; sorting and the lookups of a sorted list order strings by the Portuguese
// collation, case aside (ICU's collator, behind this plain interface).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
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

// One string of the list with its object.
struct TStringListItem {
  std::string S;
  std::uint32_t Obj = 0;
};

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
  const std::string& Get(int Index) const;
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

  // Every string followed by CR LF.
  std::string GetTextStr() const;
  // Replaces the content by the lines of Text, split at CR, LF or CR LF.
  void SetTextStr(const std::string& Text);
  // Items joined by ",", each holding a control character, blank, quote or comma double-quoted.
  std::string GetCommaText() const;
  // Replaces the content by the comma- or blank-separated, optionally double-quoted items of Text.
  void SetCommaText(const std::string& Text);

  // Lines of a text file (UTF-8, or Windows-1252 where not valid UTF-8); an unreadable file
  // raises "Não foi possível abrir o arquivo " + Name and leaves the list as it was.
  void LoadFromFile(const std::string& Name);
  // Writes the strings as lines ending in CR LF, through TqxSafeSave (a failure keeps the
  // earlier file): Exception 'Não foi possível gravar o arquivo "<Name>". <motivo>'.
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
  std::vector<TItem> FItems;
  bool FSorted = false;
  int FUpdateCount = 0;
};

QX_SCRIPT_CLASS(TStringList, void, TObjectClass())
