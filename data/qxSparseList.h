#pragma once
// Sparse storage of the string grids: a directory of fixed-size sections allocated on first
// write, a list of owned items over it, and the string list of one grid row whose blank
// items take no storage. Also the two exception classes of the grid family.
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxExceptions.h"

// Grid errors; the messages are the grid's fixed English texts ("Grid index out of range"...).
class EInvalidGridOperation : public Exception {
public:
  explicit EInvalidGridOperation(std::string Msg = {}) : Exception(std::move(Msg)) {}
};
// A negative index into sparse storage: "List index out of bounds (<index>)".
class EListError : public Exception {
public:
  explicit EListError(std::string Msg = {}) : Exception(std::move(Msg)) {}
};

inline constexpr const char* SGridIndexOutOfRange = "Grid index out of range";
inline constexpr const char* STooManyDeleted = "Too many rows or columns deleted";
inline constexpr const char* SGridTooLarge = "Grid too large for operation";
inline constexpr const char* SFixedColTooBig = "Fixed column count must be less than column count";
inline constexpr const char* SFixedRowTooBig = "Fixed row count must be less than row count";
inline constexpr const char* SCannotInsertDelete = "Cannot insert or delete rows from grid";

// Raises EListError for Index.
[[noreturn]] void RaiseListIndexError(long long Index);

// Section size: small sections of 16 slots, large ones of 256.
enum class TSPAQuantum : std::uint8_t { SPASmall, SPALarge };

// Owning sparse array of T indexed from 0. Reading a slot never allocates; a section is created,
// empty, when one of its slots is first written. The section directory is itself sparse, so a
// single huge index costs one section, not a directory up to it.
template <class T>
class TSparsePointerArray {
public:
  explicit TSparsePointerArray(TSPAQuantum Quantum = TSPAQuantum::SPASmall)
      : FShift(Quantum == TSPAQuantum::SPALarge ? 8 : 4) {}

  T* Get(int Index) const {
    auto It = FSections.find(Index >> FShift);
    return It == FSections.end() ? nullptr : It->second[Index & Mask()].get();
  }
  // Stores Item (nullptr clears the slot); the previous item is freed.
  void Put(int Index, std::unique_ptr<T> Item) {
    Take(Index);
    if (!Item) return;
    Slot(Index) = std::move(Item);
    if (Index > FHighBound) FHighBound = Index;
  }
  // Removes the item of Index and hands it over (nullptr when the slot is empty).
  std::unique_ptr<T> Take(int Index) {
    auto It = FSections.find(Index >> FShift);
    if (It == FSections.end()) return nullptr;
    std::unique_ptr<T> Item = std::move(It->second[Index & Mask()]);
    if (Item && Index == FHighBound) RecomputeHighBound();
    return Item;
  }
  // The highest index holding an item, -1 when none does.
  int HighBound() const { return FHighBound; }
  // Calls Visit(Index, Item) for every item in ascending index order until it answers true
  // (stop); returns whether it stopped.
  bool ForAll(const std::function<bool(int, T&)>& Visit) const {
    for (const auto& [Sec, Items] : FSections)
      for (int I = 0; I <= Mask(); ++I)
        if (Items[I] && Visit((Sec << FShift) + I, *Items[I])) return true;
    return false;
  }
  void Clear() { FSections.clear(); FHighBound = -1; }

private:
  using TSection = std::vector<std::unique_ptr<T>>;
  int Mask() const { return (1 << FShift) - 1; }
  std::unique_ptr<T>& Slot(int Index) {
    TSection& S = FSections[Index >> FShift];
    if (S.empty()) S.resize(std::size_t(1) << FShift);
    return S[Index & Mask()];
  }
  // The slot of the highest index was cleared: scan down for the next one, dropping empty
  // sections on the way.
  void RecomputeHighBound() {
    FHighBound = -1;
    while (!FSections.empty()) {
      auto It = std::prev(FSections.end());
      for (int I = Mask(); I >= 0; --I)
        if (It->second[I]) { FHighBound = (It->first << FShift) + I; return; }
      FSections.erase(It);
    }
  }
  int FShift;
  int FHighBound = -1;
  std::map<int, TSection> FSections;
};

// List of owned items over a sparse array: Count is the highest used index + 1. A negative
// index raises EListError.
template <class T>
class TSparseList {
public:
  explicit TSparseList(TSPAQuantum Quantum = TSPAQuantum::SPASmall) : FList(Quantum) {}
  int Count() const { return FList.HighBound() + 1; }
  T* Get(int Index) const { Check(Index); return FList.Get(Index); }
  void Put(int Index, std::unique_ptr<T> Item) { Check(Index); FList.Put(Index, std::move(Item)); }
  std::unique_ptr<T> Take(int Index) { Check(Index); return FList.Take(Index); }
  // Inserts Item at Index; the items from Index on move one up.
  void Insert(int Index, std::unique_ptr<T> Item) {
    Check(Index);
    for (int I = Count() - 1; I >= Index; --I) FList.Put(I + 1, FList.Take(I));
    FList.Put(Index, std::move(Item));
  }
  // Frees the item of Index; the later items move one down.
  void Delete(int Index) {
    Check(Index);
    FList.Take(Index);
    for (int I = Index + 1, N = Count(); I < N; ++I) FList.Put(I - 1, FList.Take(I));
  }
  void Exchange(int A, int B) {
    Check(A), Check(B);
    std::unique_ptr<T> ItemA = FList.Take(A);
    FList.Put(A, FList.Take(B));
    FList.Put(B, std::move(ItemA));
  }
  // Moves the item of CurIndex to NewIndex, the items between shifting by one.
  void Move(int CurIndex, int NewIndex) {
    Check(CurIndex), Check(NewIndex);
    if (CurIndex == NewIndex) return;
    std::unique_ptr<T> Item = FList.Take(CurIndex);
    if (CurIndex < NewIndex)
      for (int I = CurIndex; I < NewIndex; ++I) FList.Put(I, FList.Take(I + 1));
    else
      for (int I = CurIndex; I > NewIndex; --I) FList.Put(I, FList.Take(I - 1));
    FList.Put(NewIndex, std::move(Item));
  }
  bool ForAll(const std::function<bool(int, T&)>& Visit) const { return FList.ForAll(Visit); }
  void Clear() { FList.Clear(); }

private:
  static void Check(int Index) { if (Index < 0) RaiseListIndexError(Index); }
  TSparsePointerArray<T> FList;
};

// A picture held in a cell; the grid that holds it owns it. The widget layer derives the
// concrete kind (an image); the plain layers only count and free them.
class TkpCellPicture {
public:
  virtual ~TkpCellPicture() = default;
};

// The object of a cell: nothing, a colour (0xRRGGBB), an owned picture, or a borrowed opaque
// pointer that the grid never frees. Move-only, because a picture has one owner.
class TkpCellObject {
public:
  enum class TKind : std::uint8_t { None, Colour, Picture, Pointer };
  TkpCellObject() = default;
  static TkpCellObject FromColour(std::uint32_t Rgb) { TkpCellObject O; O.FKind = TKind::Colour; O.FColour = Rgb; return O; }
  static TkpCellObject FromPicture(std::unique_ptr<TkpCellPicture> P) {
    TkpCellObject O;
    if (P) O.FKind = TKind::Picture, O.FPicture = std::move(P);
    return O;
  }
  static TkpCellObject FromPointer(void* P) { TkpCellObject O; if (P) O.FKind = TKind::Pointer, O.FPointer = P; return O; }

  TKind Kind() const { return FKind; }
  bool IsNone() const { return FKind == TKind::None; }
  std::uint32_t Colour() const { return FKind == TKind::Colour ? FColour : 0; }
  TkpCellPicture* Picture() const { return FPicture.get(); }
  void* Pointer() const { return FKind == TKind::Pointer ? FPointer : nullptr; }
  // A copy for every kind but a picture, which cannot be shared: that copy is none.
  TkpCellObject CopyUnlessPicture() const {
    TkpCellObject O;
    if (FKind != TKind::Picture) O.FKind = FKind, O.FColour = FColour, O.FPointer = FPointer;
    return O;
  }

private:
  TKind FKind = TKind::None;
  std::uint32_t FColour = 0;
  std::unique_ptr<TkpCellPicture> FPicture;
  void* FPointer = nullptr;
};

// One item of a string sparse list.
struct TkpStringItem {
  std::string Text;
  TkpCellObject Object;
};

// The items of one grid row: writing an empty text where there is no object (or clearing the
// object of an item with an empty text) removes the item, so blank cells take no storage.
class TStringSparseList {
public:
  explicit TStringSparseList(TSPAQuantum Quantum = TSPAQuantum::SPASmall) : FItems(Quantum) {}
  int Count() const { return FItems.Count(); }
  std::string Get(int Index) const;
  void Put(int Index, std::string Text);
  const TkpCellObject* GetObject(int Index) const;  // nullptr when there is no item
  void PutObject(int Index, TkpCellObject Object);
  // Takes the whole item out (text and object); nullptr when there is none.
  std::unique_ptr<TkpStringItem> Take(int Index) { return FItems.Take(Index); }
  void PutItem(int Index, std::unique_ptr<TkpStringItem> Item);
  void Move(int CurIndex, int NewIndex) { FItems.Move(CurIndex, NewIndex); }
  bool ForAll(const std::function<bool(int, TkpStringItem&)>& Visit) const { return FItems.ForAll(Visit); }
  void Clear() { FItems.Clear(); }

private:
  TSparseList<TkpStringItem> FItems;
};
