#include "StringList.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <QCollator>
#include <QLocale>
#include <QString>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxSafeSave.h"

namespace {
const char* const StringListSortedError = "Operação não permitida em uma lista ordenada";
const char* const StringListDuplicateError = "A lista de strings não permite duplicatas";

// Sorted lists order their strings as a Portuguese reader does: accented letters beside their
// base letter (Águia before Zebra), case aside, as the list's rule says.
const QCollator& StringListCollator() {
  static const QCollator C = [] {
    QCollator P(QLocale(QLocale::Portuguese, QLocale::Brazil));
    P.setCaseSensitivity(Qt::CaseInsensitive);
    return P;
  }();
  return C;
}

// Strings the collation cannot tell apart keep the list's own equality (case folded): equal
// strings stay exactly the ones IndexOf finds.
int StringListCompare(const std::string& A, const std::string& B) {
  const int C = StringListCollator().compare(QString::fromStdString(A), QString::fromStdString(B));
  return C != 0 ? C : CompareTextFold(A, B);
}

// One item of a sort, with the collation key computed once.
struct TStringListSortItem {
  QCollatorSortKey Key;
  std::size_t Index;
};

// The work of the list's routines for their stop questions (TqxStopMeter), in bytes copied alike:
// a string added, moved, freed or looked at costs its bytes and this much besides; a collation
// key or a comparison by the collator costs more (text converted, then the collation's tables),
// and a comparison of two keys less, a key freed in between. Measured on words: a key about
// 0.4 us to make and 0.2 us to free, a comparison by the collator about 0.6 us, of two keys 30 ns,
// against 8 MiB copied in 2 ms.
constexpr std::size_t StringListItemWork = 64;
constexpr std::size_t StringListKeyWork = 2048;
constexpr std::size_t StringListCollateWork = 4096;
constexpr std::size_t StringListKeyCompareWork = 128;
constexpr std::size_t StringListKeyFreeWork = 1024;

// Asks the allocator for a block past its small sizes and gives it back. The C library keeps small
// blocks freed in lists of their own and gathers them all when such a block is asked for or freed
// next, wherever that is: asked here, it gathers what was freed since the last time, a few
// thousand blocks between two questions instead of hundreds of thousands in one go at the end.
void StringListGatherFreed() {
  static void* (*volatile Allocate)(std::size_t) = std::malloc;   // not folded away with its free
  std::free(Allocate(std::size_t{1} << 16));
}

// Frees the items of V, the last first, counting each as Work: freeing a million keys takes tens
// of milliseconds.
template <class T> void StringListRelease(std::vector<T>& V, TqxStopMeter& Meter, std::size_t Work) {
  for (std::size_t Freed = 1; !V.empty(); ++Freed) {
    V.pop_back();
    Meter.Add(Work);
    if (Freed % 4096 == 0) StringListGatherFreed();
  }
  StringListGatherFreed();
}

QCollatorSortKey StringListKey(const std::string& S, TqxStopMeter& Meter) {
  Meter.Add(StringListKeyWork + 4 * S.size());
  return StringListCollator().sortKey(QString::fromStdString(S));
}
}  // namespace

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
}

const std::string& TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)].S;
}

void TStringList::Put(int Index, const std::string& S) {
  if (FSorted) throw Exception(StringListSortedError);
  CheckIndex(Index);
  FItems[static_cast<std::size_t>(Index)].S = S;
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
    const int C = StringListCompare(FItems[static_cast<std::size_t>(I)].S, S);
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
  FItems.insert(FItems.begin() + Index, TItem{S, Obj});
  Changed();
  return Index;
}

void TStringList::AddStrings(const TStringList& Other) {
  // Other may be this list: its first Count strings are read, in the room asked for before.
  const std::size_t N = Other.FItems.size();
  AddMany(N, [&Other, N](TPut& Put) {
    for (std::size_t I = 0; I < N; ++I) Put(std::string_view(Other.FItems[I].S), Other.FItems[I].Obj);
  });
}

void TStringList::TPut::operator()(std::string&& S, std::uint32_t Obj) {
  FMeter.Add(S.size() + StringListItemWork);
  FList.FItems.push_back(TItem{std::move(S), Obj});
}

void TStringList::TPut::operator()(std::string_view S, std::uint32_t Obj) {
  FMeter.Add(S.size() + StringListItemWork);
  FList.FItems.emplace_back();
  FList.FItems.back().S.assign(S);
  FList.FItems.back().Obj = Obj;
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
  TqxStopMeter Meter;
  while (!FItems.empty()) {
    Meter.Add(FItems.back().S.size() + StringListItemWork);
    FItems.pop_back();
  }
  Changed();
}

// The strings from Old on are sorted among themselves once (collation keys, then the case-folded
// text, then the order they came in), each one's place among the old strings found, and the list
// rebuilt in one pass. Add puts a string in front of the strings equal to it (a binary search
// down to the first of them), so with duplicates accepted equal new strings come last first,
// before the old ones; otherwise only the first of each class of equal strings goes in, when no
// old string equals it, and a refusal stops at the first string Add would have refused.
void TStringList::PlaceAdded(std::size_t Old) {
  const std::size_t End = FItems.size(), M = End - Old;
  if (M == 0) return;
  if (!FSorted) {
    Changed();
    return;
  }
  // Everything the work needs is asked for first: a large block asked for after many small ones
  // were freed makes the allocator gather them all, with no question in between.
  std::vector<std::size_t> Order(M);   // the new strings' indexes, in sorted order
  std::vector<std::size_t> At(M);      // for each of them: the old strings before it
  std::vector<char> Kept(M, 1);
  std::vector<TItem> Merged;
  std::size_t FirstRefused = End;   // the first new string (in the order they came) Add would refuse
  try {
    Merged.reserve(End);
    TqxStopMeter Meter;
    std::vector<TStringListSortItem> New;
    New.reserve(M);
    for (std::size_t I = Old; I < End; ++I) New.push_back({StringListKey(FItems[I].S, Meter), I});
    const bool Accept = Duplicates == dupAccept;
    const auto Compare = [this, &Meter](const TStringListSortItem& A, const TStringListSortItem& B) {
      Meter.Add(StringListKeyCompareWork);
      const int C = A.Key.compare(B.Key);
      return C != 0 ? C : CompareTextFold(FItems[A.Index].S, FItems[B.Index].S);
    };
    std::sort(New.begin(), New.end(), [&](const TStringListSortItem& A, const TStringListSortItem& B) {
      const int C = Compare(A, B);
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
      for (std::size_t I = 0; I < Old; ++I) OldKeys.push_back({StringListKey(FItems[I].S, Meter), I});
      std::size_t K = 0;
      for (std::size_t J = 0; J < M; ++J) {
        int C = -1;
        while (K < Old && (C = Compare(OldKeys[K], New[J])) < 0) ++K;
        At[J] = K;
        OldEqual[J] = K < Old && C == 0;
      }
      StringListRelease(OldKeys, Meter, StringListKeyFreeWork);
    } else {
      std::size_t From = 0;
      for (std::size_t J = 0; J < M; ++J) {
        const std::string& S = FItems[New[J].Index].S;
        std::size_t L = From, H = Old;
        while (L < H) {
          const std::size_t Mid = L + (H - L) / 2;
          Meter.Add(StringListCollateWork);
          if (StringListCompare(FItems[Mid].S, S) < 0) L = Mid + 1;
          else H = Mid;
        }
        Meter.Add(StringListCollateWork);
        At[J] = From = L;
        OldEqual[J] = L < Old && StringListCompare(FItems[L].S, S) == 0;
      }
    }
    if (!Accept) {
      // Equal new strings lie together, the first to come in first: the others are refused, and so
      // is one equal to an old string.
      for (std::size_t J = 0; J < M; ++J)
        if (OldEqual[J] || (J > 0 && Compare(New[J - 1], New[J]) == 0)) {
          Kept[J] = 0;
          FirstRefused = std::min(FirstRefused, New[J].Index);
        }
      // Add raises at the first refusal, and nothing after it goes in.
      if (Duplicates == dupError)
        for (std::size_t J = 0; J < M; ++J)
          if (New[J].Index > FirstRefused) Kept[J] = 0;
      if (Duplicates != dupError) FirstRefused = End;
    }
    for (std::size_t J = 0; J < M; ++J) Order[J] = New[J].Index;
    StringListRelease(New, Meter, StringListKeyFreeWork);
  } catch (...) {
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(Old), FItems.end());
    throw;
  }
  // The list rebuilt in one pass of moves into the room asked for (nothing to ask or undo here).
  std::size_t K = 0;
  bool Added = false;
  for (std::size_t J = 0; J < M; ++J) {
    if (!Kept[J]) continue;
    while (K < At[J]) Merged.push_back(std::move(FItems[K++]));
    Merged.push_back(std::move(FItems[Order[J]]));
    Added = true;
  }
  while (K < Old) Merged.push_back(std::move(FItems[K++]));
  FItems.swap(Merged);
  if (Added) Changed();
  if (FirstRefused < End) throw Exception(StringListDuplicateError);
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, 0); }

void TStringList::InsertObject(int Index, const std::string& S, std::uint32_t Obj) {
  if (FSorted) throw Exception(StringListSortedError);
  if (Index < 0 || Index > Count()) throw ERangeError("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, TItem{S, Obj});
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
    const std::string& It = FItems[static_cast<std::size_t>(I)].S;
    if (CompareTextFold(It, S) == 0) return I;
    Meter.Add(std::min(It.size(), S.size()) + StringListItemWork);
  }
  return -1;
}

std::string TStringList::GetName(int Index) const {
  const std::string& S = Get(Index);
  const std::size_t P = S.find('=');
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

int TStringList::IndexOfName(const std::string& Name) const {
  TqxStopMeter Meter;
  for (int I = 0; I < Count(); ++I) {
    const std::string& S = FItems[static_cast<std::size_t>(I)].S;
    const std::size_t P = S.find('=');
    if (P != std::string::npos && CompareTextFold(std::string_view(S).substr(0, P), Name) == 0) return I;
    Meter.Add(std::min(S.size(), P) + StringListItemWork);
  }
  return -1;
}

int TStringList::IndexOfObject(std::uint32_t Obj) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[static_cast<std::size_t>(I)].Obj == Obj) return I;
  return -1;
}

std::string TStringList::GetValue(const std::string& Name) const {
  const int I = IndexOfName(Name);
  if (I < 0) return {};
  const std::string& S = FItems[static_cast<std::size_t>(I)].S;
  return S.substr(S.find('=') + 1);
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
    if (FItems[I].S != Other.FItems[I].S) return false;
    Meter.Add(FItems[I].S.size() + StringListItemWork);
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
    // order is known, so a stop leaves them as they were.
    std::vector<TItem> Sorted;
    Sorted.reserve(FItems.size());   // asked for before the keys are made and freed (see PlaceAdded)
    TqxStopMeter Meter;
    std::vector<TStringListSortItem> Keys;
    Keys.reserve(FItems.size());
    for (std::size_t I = 0; I < FItems.size(); ++I) Keys.push_back({StringListKey(FItems[I].S, Meter), I});
    StringListQuickSort(Keys, 0, Count() - 1, [this, &Meter](const TStringListSortItem& A, const TStringListSortItem& B) {
      Meter.Add(StringListKeyCompareWork);
      const int C = A.Key.compare(B.Key);
      return C != 0 ? C : CompareTextFold(FItems[A.Index].S, FItems[B.Index].S);
    });
    std::vector<std::size_t> Order(Keys.size());
    for (std::size_t I = 0; I < Keys.size(); ++I) Order[I] = Keys[I].Index;
    StringListRelease(Keys, Meter, StringListKeyFreeWork);
    for (const std::size_t I : Order) Sorted.push_back(std::move(FItems[I]));
    FItems = std::move(Sorted);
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
  for (const TItem& It : FItems) Size += It.S.size() + 2;
  CheckTextLength(Size);
  std::string T;
  T.reserve(Size);
  TqxStopMeter Meter;
  for (const TItem& It : FItems) {
    T.append(It.S).append("\r\n");
    Meter.Add(It.S.size() + StringListItemWork);
  }
  return T;
}

namespace {

// Calls Line(L) for each line of Text, split at CR, LF or CR LF (no line after a final break),
// with stop questions as the bytes and lines go.
template <class F> void StringListLines(std::string_view Text, F&& Line) {
  TqxStopMeter Meter;
  std::size_t P = 0;
  while (P < Text.size()) {
    std::size_t E = P;
    while (E < Text.size() && Text[E] != '\r' && Text[E] != '\n') ++E;
    Line(Text.substr(P, E - P));
    Meter.Add(E - P + StringListItemWork);
    if (E < Text.size() && Text[E] == '\r') ++E;
    if (E < Text.size() && Text[E] == '\n') ++E;
    P = E;
  }
}

}  // namespace

void TStringList::SetTextStr(const std::string& Text) {
  Clear();
  // The lines counted first, then put in the room asked for once (a sorted list sorted once).
  std::size_t N = 0;
  StringListLines(Text, [&N](std::string_view) { ++N; });
  AddMany(N, [&Text](TPut& Put) { StringListLines(Text, [&Put](std::string_view L) { Put(L); }); });
}

std::string TStringList::GetCommaText() const {
  if (Count() == 1 && FItems[0].S.empty()) return "\"\"";
  std::string T;
  for (std::size_t I = 0; I < FItems.size(); ++I) {
    const std::string& S = FItems[I].S;
    bool Quote = false;
    for (char C : S)
      if (static_cast<unsigned char>(C) <= ' ' || C == '"' || C == ',') Quote = true;
    if (I > 0) T += ',';
    if (Quote) {
      T += '"';
      for (char C : S) {
        if (C == '"') T += '"';
        T += C;
      }
      T += '"';
    } else {
      T += S;
    }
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
      ++P;
      while (P < N) {
        if (Text[P] == '"') {
          if (P + 1 < N && Text[P + 1] == '"') {
            S += '"';
            P += 2;
            continue;
          }
          ++P;
          break;
        }
        S += Text[P++];
      }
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
  Clear();
  std::size_t N = 0;
  StringListCommaItems(Text, [&N](std::string&&) { ++N; });
  AddMany(N, [&Text](TPut& Put) { StringListCommaItems(Text, [&Put](std::string&& S) { Put(std::move(S)); }); });
}

void TStringList::LoadFromFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  if (!In) throw Exception("Não foi possível abrir o arquivo " + Name);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) throw Exception("Não foi possível abrir o arquivo " + Name);
  SetTextStr(BytesToUtf8(Bytes));
}

void TStringList::SaveToFile(const std::string& Name) const {
  SaveFileSafely(Name, GetTextStr());
}

std::vector<std::string> TStringList::Strings() const {
  std::vector<std::string> V;
  V.reserve(FItems.size());
  for (const TItem& It : FItems) V.push_back(It.S);
  return V;
}
