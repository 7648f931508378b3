#include "StringList.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <unicode/ucol.h>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxNotifier.h"
#include "qxSafeSave.h"

namespace {
const char* const StringListSortedError = "Operação não permitida em uma lista ordenada";
const char* const StringListDuplicateError = "A lista de strings não permite duplicatas";

// Sorted lists order their strings as a Portuguese reader does: accented letters beside their
// base letter (Águia before Zebra), case aside, as the list's rule says. ICU's collation of
// Brazilian Portuguese at its secondary strength (accents count, case does not), the text
// normalised, digits and punctuation taken as characters (what Qt's collator asks of it); the
// comparisons and the sort keys come from the same collator, so they order strings alike. Each
// thread opens its own. Null where ICU cannot open one: then the case-folded text alone orders,
// and the user is told so once a process (the same ICU fails every list and every call alike: a
// warning per list would repeat it for every list a script makes).
std::atomic<int> GStringListCollationFails{0};   // the test hooks alive
std::atomic<bool> GStringListNoCollationSaid{false};

const UCollator* StringListOpenedCollator() {
  struct TOpened {
    UCollator* C = nullptr;
    TOpened() {
      UErrorCode E = U_ZERO_ERROR;
      C = ucol_open("pt_BR", &E);
      if (U_FAILURE(E)) {
        C = nullptr;
        return;
      }
      const std::pair<UColAttribute, UColAttributeValue> Settings[] = {{UCOL_NORMALIZATION_MODE, UCOL_ON},
                                                                        {UCOL_STRENGTH, UCOL_SECONDARY},
                                                                        {UCOL_NUMERIC_COLLATION, UCOL_OFF},
                                                                        {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE}};
      for (const auto& [Attribute, Value] : Settings) {
        E = U_ZERO_ERROR;
        ucol_setAttribute(C, Attribute, Value, &E);
      }
    }
    ~TOpened() {
      if (C) ucol_close(C);
    }
    TOpened(const TOpened&) = delete;
    TOpened& operator=(const TOpened&) = delete;
  };
  thread_local const TOpened Opened;
  return Opened.C;
}

const UCollator* StringListCollator() {
  const bool Fails = GStringListCollationFails.load(std::memory_order_relaxed) > 0;
  const UCollator* C = Fails ? nullptr : StringListOpenedCollator();
  if (!C && !GStringListNoCollationSaid.load(std::memory_order_relaxed) && !GStringListNoCollationSaid.exchange(true))
    GetNotifier().warning(StringListNoCollationWarning);
  return C;
}

const UChar* StringListUtf16(const QString& S) { return reinterpret_cast<const UChar*>(S.utf16()); }

// The text as ICU reads it (UTF-16; bytes that are not UTF-8 read as Qt reads them). Texts hold
// at most MaxTextBytes, so their lengths in UTF-16 fit ICU's 32-bit ones.
QString StringListQString(std::string_view S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }

// Strings the collation cannot tell apart keep the list's own equality (case folded): equal
// strings stay exactly the ones IndexOf finds.
int StringListCompare(std::string_view A, std::string_view B) {
  int C = 0;
  if (const UCollator* Coll = StringListCollator()) {
    const QString UA = StringListQString(A), UB = StringListQString(B);
    C = ucol_strcoll(Coll, StringListUtf16(UA), static_cast<std::int32_t>(UA.size()), StringListUtf16(UB),
                     static_cast<std::int32_t>(UB.size()));
  }
  return C != 0 ? C : CompareTextFold(A, B);
}

// The work of the list's routines for their stop questions (TqxStopMeter), in bytes copied alike:
// a string added, moved, freed or looked at costs its bytes and this much besides; a collation
// key or a comparison by the collator costs more (text converted, then the collation's tables),
// a comparison of two keys less, and a string moved to a place chosen by an order (a read or a
// write far from the last) between the two. Measured on words: a key about 0.3 us to make, a
// comparison by the collator about 0.6 us, of two keys 30 ns, a string moved so 20 ns, against
// 8 MiB copied in 2 ms.
constexpr std::size_t StringListItemWork = 64;
constexpr std::size_t StringListKeyWork = 2048;
constexpr std::size_t StringListCollateWork = 4096;
constexpr std::size_t StringListKeyCompareWork = 128;
constexpr std::size_t StringListScatterWork = 128;

// Asks the allocator for a block past its small sizes and gives it back. The C library keeps small
// blocks freed in lists of their own and gathers them all when such a block is asked for or freed
// next, wherever that is: asked here, it gathers what was freed since the last time, a few
// thousand blocks between two questions instead of hundreds of thousands in one go at the end.
void StringListGatherFreed() {
  static void* (*volatile Allocate)(std::size_t) = std::malloc;   // not folded away with its free
  std::free(Allocate(std::size_t{1} << 16));
}

// Frees a string of the list, or one moved in, Freed counting the strings so freed: every few
// thousand the allocator gathers them (StringListGatherFreed) while their blocks are still in the
// cache.
void StringListFree(TStringListItem& It, std::size_t& Freed) {
  It.Free();
  if (++Freed % 4096 == 0) StringListGatherFreed();
}
void StringListFree(std::string& S, std::size_t& Freed) {
  std::string().swap(S);
  if (++Freed % 4096 == 0) StringListGatherFreed();
}

// One string of a sort: its collation key (in a TStringListKeys) and its index in the list.
struct TStringListSortItem {
  const unsigned char* Key;
  std::uint32_t Size;
  std::uint32_t Index;
};

// The collation keys of many strings, kept together in a few large blocks: made without an
// allocation each, and freed at once (a stop of a sort of millions of strings is not kept
// waiting while as many keys are freed one by one).
class TStringListKeys {
public:
  TStringListSortItem Make(std::string_view S, std::size_t Index, TqxStopMeter& Meter) {
    Meter.Add(StringListKeyWork + 4 * S.size());
    const UCollator* Coll = StringListCollator();
    if (!Coll) return {FFree, 0, static_cast<std::uint32_t>(Index)};   // the folded text decides
    const QString U = StringListQString(S);
    const auto Length = static_cast<std::int32_t>(U.size());
    // The key's size with its final zero, written when the room holds it.
    std::size_t Size = static_cast<std::size_t>(
        ucol_getSortKey(Coll, StringListUtf16(U), Length, FFree, static_cast<std::int32_t>(FRoom)));
    if (Size > FRoom) {
      const std::size_t Block = std::max<std::size_t>(std::size_t{1} << 20, Size);
      FBlocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(Block));
      FFree = FBlocks.back().get();
      FRoom = Block;
      Size = static_cast<std::size_t>(
          ucol_getSortKey(Coll, StringListUtf16(U), Length, FFree, static_cast<std::int32_t>(FRoom)));
    }
    if (Size == 0) return {FFree, 0, static_cast<std::uint32_t>(Index)};   // ICU failed: no key
    const TStringListSortItem R{FFree, static_cast<std::uint32_t>(Size - 1), static_cast<std::uint32_t>(Index)};
    FFree += Size;
    FRoom -= Size;
    return R;
  }
private:
  std::vector<std::unique_ptr<unsigned char[]>> FBlocks;
  unsigned char* FFree = nullptr;
  std::size_t FRoom = 0;
};

// The order of two keys (ICU's keys compare as their bytes do), counted for the stop questions.
int StringListKeyCompare(const TStringListSortItem& A, const TStringListSortItem& B, TqxStopMeter& Meter) {
  Meter.Add(StringListKeyCompareWork);
  const std::uint32_t N = std::min(A.Size, B.Size);
  const int C = N > 0 ? std::memcmp(A.Key, B.Key, N) : 0;
  return C != 0 ? C : (A.Size > B.Size) - (A.Size < B.Size);
}

// Into (empty, its room asked for) receives the items From[Order[0]], From[Order[1]], ... moved
// in that order, with stop questions as they go; a stop moves back the ones moved so far (a
// pass no longer than the one it undoes), so that From is as it was. The items are looked for a
// few ahead, so that reads and writes far apart wait for memory together rather than in turn.
template <class T, class TIndex>
void StringListMoveInOrder(std::vector<T>& From, const std::vector<TIndex>& Order, std::vector<T>& Into) {
  constexpr std::size_t Ahead = 16;
  const std::size_t N = Order.size();
  TqxStopMeter Meter;
  try {
    for (std::size_t J = 0; J < N; ++J) {
      if (J + Ahead < N) __builtin_prefetch(&From[Order[J + Ahead]], 0);
      Into.push_back(std::move(From[Order[J]]));
      Meter.Add(StringListScatterWork);
    }
  } catch (...) {
    for (std::size_t J = 0; J < Into.size(); ++J) {
      if (J + Ahead < Into.size()) __builtin_prefetch(&From[Order[J + Ahead]], 1);
      From[Order[J]] = std::move(Into[J]);
    }
    Into.clear();
    throw;
  }
}
}  // namespace

TStringListCollationFails::TStringListCollationFails() {
  ++GStringListCollationFails;
  GStringListNoCollationSaid = false;
}

TStringListCollationFails::~TStringListCollationFails() { --GStringListCollationFails; }

void TStringListItem::Assign(std::string_view S) {
  if (S.size() <= InPlaceRoom) {
    char Text[InPlaceRoom];
    std::memcpy(Text, S.data(), S.size());   // S may lie in the block given back below
    Free();
    std::memcpy(FBytes, Text, S.size());
    FBytes[InPlaceRoom] = static_cast<char>(InPlaceRoom - S.size());
    return;
  }
  CheckTextLength(S.size());
  // A long text is copied a block at a time with stop questions between; a stop leaves the item
  // as it was.
  std::unique_ptr<char[]> Block = std::make_unique_for_overwrite<char[]>(S.size());
  ForEachBlockStoppable(S, [&](std::string_view Piece) {
    std::memcpy(Block.get() + (Piece.data() - S.data()), Piece.data(), Piece.size());
  });
  char* P = Block.release();
  Free();
  const auto Size = static_cast<std::uint32_t>(S.size());
  std::memcpy(FBytes, &P, sizeof P);
  std::memcpy(FBytes + sizeof P, &Size, sizeof Size);
  FBytes[InPlaceRoom] = ApartMark;
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
}

std::string_view TStringList::View(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)].View();
}

void TStringList::Put(int Index, const std::string& S) {
  if (FSorted) throw Exception(StringListSortedError);
  CheckIndex(Index);
  FItems[static_cast<std::size_t>(Index)].Assign(S);
  Changed();
}

std::uint32_t TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)].Obj;
}

void TStringList::PutObject(int Index, std::uint32_t Obj) {
  CheckIndex(Index);
  FItems[static_cast<std::size_t>(Index)].Obj = Obj;
}

// Binary search of a sorted list: Index is where S is or would go; with duplicates refused the
// first of equal strings is found.
bool TStringList::Find(const std::string& S, int& Index) const {
  bool Found = false;
  int L = 0, H = Count() - 1;
  while (L <= H) {
    const int I = (L + H) / 2;
    const int C = StringListCompare(FItems[static_cast<std::size_t>(I)].View(), S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Found = true;
        if (Duplicates != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return Found;
}

int TStringList::Add(const std::string& S) { return AddObject(S, 0); }

int TStringList::AddObject(const std::string& S, std::uint32_t Obj) {
  int Index = Count();
  if (FSorted && Find(S, Index)) {
    if (Duplicates == dupIgnore) return Index;
    if (Duplicates == dupError) throw Exception(StringListDuplicateError);
  }
  FItems.insert(FItems.begin() + Index, TItem(S, Obj));
  Changed();
  return Index;
}

void TStringList::AddStrings(const TStringList& Other) {
  // Other may be this list: its first Count strings are read, in the room asked for before (a
  // sorted list copies them, since its own strings move as the new ones go in).
  const std::size_t N = Other.FItems.size();
  const bool Self = &Other == this;
  AddMany(N, [&Other, N, Self](TPut& Put) {
    for (std::size_t I = 0; I < N; ++I) {
      if (Self) Put(std::string(Other.FItems[I].View()), Other.FItems[I].Obj);
      else Put(Other.FItems[I].View(), Other.FItems[I].Obj);
    }
  });
}

void TStringList::TPut::operator()(std::string&& S, std::uint32_t Obj) {
  FMeter.Add(S.size() + StringListItemWork);
  if (FList.FSorted) {
    FOwned.push_back(std::move(S));
    operator()(std::string_view(FOwned.back()), Obj);
  } else {
    FList.FItems.emplace_back(std::string_view(S), Obj);
  }
}

void TStringList::TPut::operator()(std::string_view S, std::uint32_t Obj) {
  FMeter.Add(S.size() + StringListItemWork);
  if (FList.FSorted) {
    FPieces.push_back({S.data(), static_cast<std::uint32_t>(S.size()), Obj});
  } else {
    FList.FItems.emplace_back(S, Obj);
  }
}

void TStringList::TPut::Reserve(std::size_t N) {
  // A sorted list's room holds the merged list at the end.
  FList.Reserve(FList.FItems.size() + FPieces.size() + N);
  if (FList.FSorted) FPieces.reserve(FPieces.size() + N);
}

void TStringList::Reserve(std::size_t Count) {
  if (Count <= FItems.capacity()) return;
  // The strings so far are moved over a block at a time with questions between: a vector's own
  // growth moves them all at once.
  std::vector<TItem> Larger;
  Larger.reserve(std::max(Count, FItems.size() + FItems.size() / 2));
  TqxStopMeter Meter;
  try {
    for (TItem& It : FItems) {
      Larger.push_back(std::move(It));
      Meter.Add(sizeof(TItem));
    }
  } catch (...) {
    for (std::size_t I = 0; I < Larger.size(); ++I) FItems[I] = std::move(Larger[I]);
    throw;
  }
  FItems.swap(Larger);
}

void TStringList::Clear() {
  // The allocator gathers the freed blocks as they go (StringListFree): left in its lists of small
  // blocks, those of a sorted list would be handed out again in the list's order, scattered over
  // memory, to the next strings made, which then take several times as long to free.
  TqxStopMeter Meter;
  std::size_t Freed = 0;
  while (!FItems.empty()) {
    Meter.Add(FItems.back().size() + StringListItemWork);
    StringListFree(FItems.back(), Freed);
    FItems.pop_back();
  }
  StringListGatherFreed();
  Changed();
}

// The new strings are sorted among themselves once (collation keys, then the case-folded text,
// then the order they came in), each one's place among the old strings found, and the list
// rebuilt in one pass. Add puts a string in front of the strings equal to it (a binary search
// down to the first of them), so with duplicates accepted equal new strings come last first,
// before the old ones; otherwise only the first of each class of equal strings goes in, when no
// old string equals it, and a refusal stops at the first string Add would have refused.
// The new strings are made only in that last pass, in the list's order, from the end of its room
// towards its start, the old strings moving up past the new ones before them: a stop before it
// has nothing to free, and a stop during it frees the strings made in the order they were made
// and moves the old ones back down, passes in memory order that take less than the one undone.
void TStringList::PlaceAdded(TPut& Put) {
  const std::size_t Old = FItems.size(), M = Put.FPieces.size();
  if (M == 0) return;
  const std::vector<TPiece>& Pieces = Put.FPieces;
  TqxStopMeter& Meter = Put.FMeter;
  std::size_t FirstRefused = M;   // the first new string (in the order they came) Add would refuse
  std::vector<std::size_t> At(M);   // for each new string in sorted order: the old strings before it
  std::vector<std::uint32_t> Order(M);   // the new strings in sorted order
  std::vector<char> Kept(M, 1);
  {
    TStringListKeys Keys;
    std::vector<TStringListSortItem> New;
    New.reserve(M);
    for (std::size_t J = 0; J < M; ++J) New.push_back(Keys.Make(Pieces[J].View(), J, Meter));
    const bool Accept = Duplicates == dupAccept;
    const auto Compare = [&Meter](const TStringListSortItem& A, std::string_view SA, const TStringListSortItem& B,
                                  std::string_view SB) {
      const int C = StringListKeyCompare(A, B, Meter);
      return C != 0 ? C : CompareTextFold(SA, SB);
    };
    const auto CompareNew = [&](const TStringListSortItem& A, const TStringListSortItem& B) {
      return Compare(A, Pieces[A.Index].View(), B, Pieces[B.Index].View());
    };
    std::sort(New.begin(), New.end(), [&](const TStringListSortItem& A, const TStringListSortItem& B) {
      const int C = CompareNew(A, B);
      if (C != 0) return C < 0;
      return Accept ? A.Index > B.Index : A.Index < B.Index;
    });
    // Where each goes among the old strings: by a binary search each with the collator when they
    // are few beside the old ones, else by one walk over the old strings' keys.
    std::vector<char> OldEqual(M, 0);
    std::size_t Depth = 1;
    while ((std::size_t{1} << Depth) <= Old) ++Depth;
    if (Old <= M * Depth) {
      std::vector<TStringListSortItem> OldKeys;
      OldKeys.reserve(Old);
      for (std::size_t I = 0; I < Old; ++I) OldKeys.push_back(Keys.Make(FItems[I].View(), I, Meter));
      std::size_t K = 0;
      for (std::size_t J = 0; J < M; ++J) {
        int C = -1;
        while (K < Old && (C = Compare(OldKeys[K], FItems[K].View(), New[J], Pieces[New[J].Index].View())) < 0) ++K;
        At[J] = K;
        OldEqual[J] = K < Old && C == 0;
      }
    } else {
      std::size_t From = 0;
      for (std::size_t J = 0; J < M; ++J) {
        const std::string_view S = Pieces[New[J].Index].View();
        std::size_t L = From, H = Old;
        while (L < H) {
          const std::size_t Mid = L + (H - L) / 2;
          Meter.Add(StringListCollateWork);
          if (StringListCompare(FItems[Mid].View(), S) < 0) L = Mid + 1;
          else H = Mid;
        }
        Meter.Add(StringListCollateWork);
        At[J] = From = L;
        OldEqual[J] = L < Old && StringListCompare(FItems[L].View(), S) == 0;
      }
    }
    if (!Accept) {
      // Equal new strings lie together, the first to come in first: the others are refused, and so
      // is one equal to an old string.
      for (std::size_t J = 0; J < M; ++J)
        if (OldEqual[J] || (J > 0 && CompareNew(New[J - 1], New[J]) == 0)) {
          Kept[J] = 0;
          FirstRefused = std::min<std::size_t>(FirstRefused, New[J].Index);
        }
      // Add raises at the first refusal, and nothing after it goes in.
      if (Duplicates == dupError)
        for (std::size_t J = 0; J < M; ++J)
          if (New[J].Index > FirstRefused) Kept[J] = 0;
      if (Duplicates != dupError) FirstRefused = M;
    }
    for (std::size_t J = 0; J < M; ++J) Order[J] = New[J].Index;
  }
  std::size_t Count = Old;   // the strings of the merged list
  for (const char K : Kept) Count += K != 0;
  // The merge from the end: [W, Count) holds the merged list's last strings, the old strings
  // [K, Old) and the kept new ones from sorted place Placed on.
  std::size_t K = Old, W = Count, Placed = M;
  try {
    // The room of the merged list (asked for by Put.Reserve) filled with empty strings a block at
    // a time.
    while (FItems.size() < Count) {
      const std::size_t N = std::min<std::size_t>(Count - FItems.size(), StopCheckBlockBytes / sizeof(TItem));
      FItems.resize(FItems.size() + N);
      Meter.Add(N * sizeof(TItem));
    }
    for (std::size_t J = M; J-- > 0;) {
      if (!Kept[J]) continue;
      while (K > At[J]) {
        FItems[--W] = std::move(FItems[--K]);
        Meter.Add(StringListItemWork);
      }
      const TPiece& P = Pieces[Order[J]];
      TItem& It = FItems[--W];
      It.Assign(P.View());
      It.Obj = P.Obj;
      Placed = J;
      Meter.Add(P.Size + StringListItemWork);
    }
    // The strings moved in are freed before the list is told, in the order they came (a stop
    // here takes the new strings out again).
    std::size_t Freed = 0;
    while (!Put.FOwned.empty()) {
      Meter.Add(Put.FOwned.front().size() + StringListItemWork);
      StringListFree(Put.FOwned.front(), Freed);
      Put.FOwned.pop_front();
    }
  } catch (...) {
    // Read from W on as the merged list goes, the new strings made are freed (in the order they
    // were made, backwards) and each old string moves back down to its place (a place below W is
    // empty, one above was read before).
    std::size_t Freed = 0, J = Placed;
    for (std::size_t P = W, I = K; P < Count; ++P) {
      if (J < M && At[J] <= I) {
        StringListFree(FItems[P], Freed);
        do ++J;
        while (J < M && !Kept[J]);
      } else {
        if (P != I) FItems[I] = std::move(FItems[P]);
        ++I;
      }
    }
    StringListGatherFreed();
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(Old), FItems.end());
    throw;
  }
  if (Count > Old) Changed();
  if (FirstRefused < M) throw Exception(StringListDuplicateError);
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, 0); }

void TStringList::InsertObject(int Index, const std::string& S, std::uint32_t Obj) {
  if (FSorted) throw Exception(StringListSortedError);
  if (Index < 0 || Index > Count()) throw ERangeError("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, TItem(S, Obj));
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (FSorted) {
    int Index = 0;
    return Find(S, Index) ? Index : -1;
  }
  TqxStopMeter Meter;
  for (int I = 0; I < Count(); ++I) {
    const std::string_view It = FItems[static_cast<std::size_t>(I)].View();
    if (CompareTextFold(It, S) == 0) return I;
    Meter.Add(std::min(It.size(), S.size()) + StringListItemWork);
  }
  return -1;
}

std::string TStringList::GetName(int Index) const {
  const std::string_view S = View(Index);
  const std::size_t P = S.find('=');
  return P == std::string_view::npos ? std::string() : std::string(S.substr(0, P));
}

int TStringList::IndexOfName(const std::string& Name) const {
  TqxStopMeter Meter;
  for (int I = 0; I < Count(); ++I) {
    const std::string_view S = FItems[static_cast<std::size_t>(I)].View();
    const std::size_t P = S.find('=');
    if (P != std::string_view::npos && CompareTextFold(S.substr(0, P), Name) == 0) return I;
    Meter.Add(std::min(S.size(), P) + StringListItemWork);
  }
  return -1;
}

int TStringList::IndexOfObject(std::uint32_t Obj) const {
  TqxStopMeter Meter;
  for (int I = 0; I < Count(); ++I) {
    if (FItems[static_cast<std::size_t>(I)].Obj == Obj) return I;
    Meter.Add(StringListItemWork);
  }
  return -1;
}

std::string TStringList::GetValue(const std::string& Name) const {
  const int I = IndexOfName(Name);
  if (I < 0) return {};
  const std::string_view S = FItems[static_cast<std::size_t>(I)].View();
  return std::string(S.substr(S.find('=') + 1));
}

void TStringList::SetValue(const std::string& Name, const std::string& Value) {
  int I = IndexOfName(Name);
  if (!Value.empty()) {
    if (I < 0) {
      Add(Name + "=" + Value);
      return;
    }
    Put(I, Name + "=" + Value);
  } else if (I >= 0) {
    Delete(I);
  }
}

bool TStringList::Equals(const TStringList& Other) const {
  if (Count() != Other.Count()) return false;
  TqxStopMeter Meter;
  for (std::size_t I = 0; I < FItems.size(); ++I) {
    if (FItems[I].View() != Other.FItems[I].View()) return false;
    Meter.Add(FItems[I].size() + StringListItemWork);
  }
  return true;
}

// The classic exchange quick sort: the order of strings that compare equal is the one this
// algorithm leaves, as users of the list have always seen it.
template <class T, class TCompare>
static void StringListQuickSort(std::vector<T>& V, int L, int R, const TCompare& Compare) {
  int I;
  do {
    I = L;
    int J = R;
    int P = (L + R) / 2;
    do {
      while (Compare(V[static_cast<std::size_t>(I)], V[static_cast<std::size_t>(P)]) < 0) ++I;
      while (Compare(V[static_cast<std::size_t>(J)], V[static_cast<std::size_t>(P)]) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(V[static_cast<std::size_t>(I)], V[static_cast<std::size_t>(J)]);
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) StringListQuickSort(V, L, J, Compare);
    L = I;
  } while (I < R);
}

void TStringList::Sort() {
  if (!FSorted && Count() > 1) {
    // Keys and comparisons are counted for the stop questions; the strings move only once the
    // order is known, in one pass that a stop undoes, so a stop leaves them as they were.
    std::vector<TItem> Sorted;
    Sorted.reserve(FItems.size());
    std::vector<std::uint32_t> Order(FItems.size());
    {
      TqxStopMeter Meter;
      TStringListKeys Keys;
      std::vector<TStringListSortItem> Items;
      Items.reserve(FItems.size());
      for (std::size_t I = 0; I < FItems.size(); ++I) Items.push_back(Keys.Make(FItems[I].View(), I, Meter));
      StringListQuickSort(Items, 0, Count() - 1, [this, &Meter](const TStringListSortItem& A, const TStringListSortItem& B) {
        const int C = StringListKeyCompare(A, B, Meter);
        return C != 0 ? C : CompareTextFold(FItems[A.Index].View(), FItems[B.Index].View());
      });
      for (std::size_t I = 0; I < Items.size(); ++I) Order[I] = Items[I].Index;
    }
    StringListMoveInOrder(FItems, Order, Sorted);
    FItems.swap(Sorted);
    Changed();
  }
}

void TStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  if (Value) Sort();
  FSorted = Value;
}

std::string TStringList::GetTextStr() const {
  // Sized first, so that the text is asked for once and not copied as it grows.
  std::size_t Size = 0;
  for (const TItem& It : FItems) Size += It.size() + 2;
  CheckTextLength(Size);
  std::string T;
  T.reserve(Size);
  TqxStopMeter Meter;
  for (const TItem& It : FItems) {
    T.append(It.View()).append("\r\n");
    Meter.Add(It.size() + StringListItemWork);
  }
  return T;
}

namespace {

// The offset of the first CR or LF of Text from From on, Text.size() when none: eight bytes at a
// time up to the word that holds one.
std::size_t StringListNextBreak(std::string_view Text, std::size_t From) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull, High = 0x8080808080808080ull;
  const auto HasZero = [](std::uint64_t W) { return (W - Ones) & ~W & High; };
  for (std::uint64_t W = 0; From + 8 <= Text.size(); From += 8) {
    std::memcpy(&W, Text.data() + From, 8);
    if (HasZero(W ^ (Ones * '\n')) | HasZero(W ^ (Ones * '\r'))) break;
  }
  while (From < Text.size() && Text[From] != '\r' && Text[From] != '\n') ++From;
  return From;
}

// Splits a text, whole or coming in blocks, into lines at CR, LF or CR LF: Piece(P, Ends) for each
// run of a line within a block, Ends telling whether a break follows it (a CR LF cut between two
// blocks is one break). A final run without a break is a line of its own unless empty.
class TStringListBlockLines {
public:
  template <class F> void Feed(std::string_view Block, F&& Piece) {
    std::size_t P = FAfterCR && !Block.empty() && Block.front() == '\n' ? 1 : 0;
    FAfterCR = false;
    while (P < Block.size()) {
      const std::size_t E = StringListNextBreak(Block, P);
      Piece(Block.substr(P, E - P), E < Block.size());
      if (E == Block.size()) return;
      P = E + 1;
      if (Block[E] == '\r') {
        if (P == Block.size()) FAfterCR = true;
        else if (Block[P] == '\n') ++P;
      }
    }
  }
private:
  bool FAfterCR = false;   // the last block ended in CR: an LF starting the next one belongs to it
};

// Calls Line(L) for each line of Text, split at CR, LF or CR LF (no line after a final break),
// with stop questions as the bytes and lines go.
template <class F> void StringListLines(std::string_view Text, F&& Line) {
  TqxStopMeter Meter;
  TStringListBlockLines().Feed(Text, [&](std::string_view L, bool) {
    Line(L);
    Meter.Add(L.size() + StringListItemWork);
  });
}

}  // namespace

void TStringList::SetTextStr(const std::string& Text) {
  // The lines counted first, then put in the room asked for once (a sorted list sorted once).
  std::size_t N = 0;
  StringListLines(Text, [&N](std::string_view) { ++N; });
  ReplaceBy(N, [&Text](TPut& Put) { StringListLines(Text, [&Put](std::string_view L) { Put(L); }); });
}

std::string TStringList::GetCommaText() const {
  if (Count() == 1 && FItems[0].size() == 0) return "\"\"";
  const auto Quoted = [](std::string_view S) {
    for (char C : S)
      if (static_cast<unsigned char>(C) <= ' ' || C == '"' || C == ',') return true;
    return false;
  };
  // Sized first, so that the text is asked for once and not copied as it grows.
  std::size_t Size = 0;
  TqxStopMeter Meter;
  for (const TItem& It : FItems) {
    const std::string_view S = It.View();
    Size += S.size() + 1;
    if (Quoted(S)) Size += 2 + static_cast<std::size_t>(std::count(S.begin(), S.end(), '"'));
    Meter.Add(S.size() + StringListItemWork);
  }
  CheckTextLength(Size);
  std::string T;
  T.reserve(Size);
  for (std::size_t I = 0; I < FItems.size(); ++I) {
    const std::string_view S = FItems[I].View();
    if (I > 0) T += ',';
    if (Quoted(S)) {
      T += '"';
      for (char C : S) {
        if (C == '"') T += '"';
        T += C;
      }
      T += '"';
    } else {
      T += S;
    }
    Meter.Add(S.size() + StringListItemWork);
  }
  return T;
}

namespace {

// Calls Item(S) for each item of a comma text: items separated by commas or blanks (control
// characters among them), each optionally double-quoted with inner quotes doubled; a final comma
// gives an empty last item. Stop questions as the bytes and items go.
template <class F> void StringListCommaItems(const std::string& Text, F&& Item) {
  TqxStopMeter Meter;
  const std::size_t N = Text.size();
  auto Blank = [&](std::size_t P) { return P < N && Text[P] != '\0' && static_cast<unsigned char>(Text[P]) <= ' '; };
  std::size_t P = 0;
  while (Blank(P)) ++P;
  while (P < N && Text[P] != '\0') {
    std::string S;
    if (Text[P] == '"') {
      // Up to the closing quote a run at a time, a doubled quote giving one.
      ++P;
      while (P < N) {
        const std::size_t Q = std::min(N, Text.find('"', P));
        S.append(Text, P, Q - P);
        P = Q + 1;
        if (Q + 1 < N && Text[Q + 1] == '"') {
          S += '"';
          ++P;
          continue;
        }
        break;
      }
      P = std::min(P, N);
    } else {
      const std::size_t Start = P;
      while (P < N && static_cast<unsigned char>(Text[P]) > ' ' && Text[P] != ',') ++P;
      S = Text.substr(Start, P - Start);
    }
    Meter.Add(S.size() + StringListItemWork);
    Item(std::move(S));
    while (Blank(P)) ++P;
    if (P < N && Text[P] == ',') {
      if (P + 1 >= N) Item(std::string());
      do ++P;
      while (Blank(P));
    }
  }
}

}  // namespace

void TStringList::SetCommaText(const std::string& Text) {
  std::size_t N = 0;
  StringListCommaItems(Text, [&N](std::string&&) { ++N; });
  ReplaceBy(N, [&Text](TPut& Put) { StringListCommaItems(Text, [&Put](std::string&& S) { Put(std::move(S)); }); });
}

namespace {

// A file read a block at a time, from its start as often as asked: a regular file from the disk
// each time, so that nothing of it is kept; anything else (a pipe, a device) kept in memory as it
// is first read. A failure raises "Não foi possível abrir o arquivo " + the name.
class TStringListFile {
public:
  explicit TStringListFile(const std::string& Name) : FName(Name) {
    // A name holding character 0 would open the file its first part names.
    if (Name.empty() || Name.find('\0') != std::string::npos) Fail();
    FFd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat St {};
    if (FFd < 0 || ::fstat(FFd, &St) != 0) Fail();
    FSeekable = S_ISREG(St.st_mode);
  }
  ~TStringListFile() {
    if (FFd >= 0) ::close(FFd);
  }
  TStringListFile(const TStringListFile&) = delete;
  TStringListFile& operator=(const TStringListFile&) = delete;

  // Bytes read at a time: checked, split into lines and made strings, a block is a few
  // milliseconds of work.
  static constexpr std::size_t BlockBytes = std::size_t{1} << 20;

  // Calls Fn(Block) for each block of the file in order, with a stop question between blocks.
  template <class F> void Blocks(F&& Fn) {
    if (FKeptWhole) {
      for (std::size_t From = 0; From < FKept.size(); From += BlockBytes) {
        if (From > 0) CheckStopRequest();
        Fn(std::string_view(FKept).substr(From, BlockBytes));
      }
      return;
    }
    if (FSeekable && ::lseek(FFd, 0, SEEK_SET) != 0) Fail();
    if (!FBuffer) FBuffer = std::make_unique_for_overwrite<char[]>(BlockBytes);
    for (bool First = true;; First = false) {
      if (!First) CheckStopRequest();
      const std::string_view Block(FBuffer.get(), ReadBlock());
      if (Block.empty()) break;
      if (!FSeekable) AppendStoppable(FKept, Block);
      Fn(Block);
    }
    FKeptWhole = !FSeekable;
  }

private:
  [[noreturn]] void Fail() const { throw Exception("Não foi possível abrir o arquivo " + FName); }
  // Fills the buffer (less only at the end of the file); returns the bytes read.
  std::size_t ReadBlock() {
    std::size_t Got = 0;
    while (Got < BlockBytes) {
      const ssize_t N = ::read(FFd, FBuffer.get() + Got, BlockBytes - Got);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) Fail();
      if (N == 0) break;
      Got += static_cast<std::size_t>(N);
    }
    return Got;
  }
  std::string FName;
  int FFd = -1;
  bool FSeekable = false, FKeptWhole = false;
  std::unique_ptr<char[]> FBuffer;
  std::string FKept;
};

}  // namespace

namespace {

// Bytes read as Windows-1252, a megabyte at a time with stop questions between: a line of a file
// may be of any length.
std::string StringListFrom1252(std::string_view Bytes) {
  constexpr std::size_t Piece = std::size_t{1} << 20;
  if (Bytes.size() <= Piece) return Win1252ToUtf8(Bytes);
  std::string Out;
  for (std::size_t From = 0; From < Bytes.size(); From += Piece) {
    if (From > 0) CheckStopRequest();
    AppendStoppable(Out, Win1252ToUtf8(Bytes.substr(From, Piece)));
  }
  return Out;
}

}  // namespace

void TStringList::LoadFromFile(const std::string& Name) {
  // Read twice a block at a time, never whole: first to learn whether the file is UTF-8 (else each
  // line is read as Windows-1252), how many lines it holds (the room asked for once) and its
  // longest line; then to make the lines. The list so costs its strings and a block, and a stop
  // between blocks leaves it as it was.
  TStringListFile File(Name);
  TqxUtf8Check Utf8;
  std::size_t Lines = 0, Longest = 0, Run = 0;   // Run: bytes of the line under way
  TStringListBlockLines Counting;
  File.Blocks([&](std::string_view Block) {
    Utf8.Feed(Block);
    Counting.Feed(Block, [&](std::string_view Piece, bool Ends) {
      Run += Piece.size();
      if (!Ends) return;
      ++Lines;
      Longest = std::max(Longest, Run);
      Run = 0;
    });
  });
  if (Run > 0) ++Lines;
  Longest = std::max(Longest, Run);
  const bool Valid = Utf8.Valid();
  ReplaceBy(Lines, [&](TPut& Put) {
    // A line cut between two blocks is gathered here, in room asked for once.
    std::string Pending;
    Pending.reserve(Longest);
    const bool Sorted = FSorted;
    const auto Line = [&Put, Valid, Sorted](std::string_view L) {
      if (!Valid) Put(StringListFrom1252(L));
      else if (Sorted) Put(ConcatStoppable({L}));   // a sorted list keeps views until it has placed them
      else Put(L);
    };
    TStringListBlockLines Making;
    File.Blocks([&](std::string_view Block) {
      Making.Feed(Block, [&](std::string_view Piece, bool Ends) {
        if (!Ends) {
          Pending.append(Piece);
        } else if (Pending.empty()) {
          Line(Piece);
        } else {
          Pending.append(Piece);
          Line(Pending);
          Pending.clear();
        }
      });
    });
    if (!Pending.empty()) Line(Pending);
  });
}

void TStringList::SaveToFile(const std::string& Name) const {
  // Written a line at a time through the save's buffer (a long line a block at a time), with stop
  // questions as they go: no text of the whole list is made. A stop keeps the earlier file.
  TqxSafeSave Save(Name);
  TqxStopMeter Meter;
  for (const TItem& It : FItems) {
    ForEachBlockStoppable(It.View(), [&Save](std::string_view Block) { Save.Write(Block); });
    Save.Write("\r\n");
    Meter.Add(It.size() + StringListItemWork);
  }
  Save.Commit();
}

std::vector<std::string> TStringList::Strings() const {
  std::vector<std::string> V;
  V.reserve(FItems.size());
  for (const TItem& It : FItems) V.emplace_back(It.View());
  return V;
}
