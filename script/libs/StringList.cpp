#include "StringList.h"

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
  const std::vector<TItem> Copy = Other.FItems;  // Other may be this list
  for (const TItem& It : Copy) AddObject(It.S, It.Obj);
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
  for (int I = 0; I < Count(); ++I)
    if (CompareTextFold(FItems[static_cast<std::size_t>(I)].S, S) == 0) return I;
  return -1;
}

std::string TStringList::GetName(int Index) const {
  const std::string& S = Get(Index);
  const std::size_t P = S.find('=');
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

int TStringList::IndexOfName(const std::string& Name) const {
  for (int I = 0; I < Count(); ++I) {
    const std::string& S = FItems[static_cast<std::size_t>(I)].S;
    const std::size_t P = S.find('=');
    if (P != std::string::npos && CompareTextFold(std::string_view(S).substr(0, P), Name) == 0) return I;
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
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].S != Other.FItems[I].S) return false;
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
    std::vector<TStringListSortItem> Keys;
    Keys.reserve(FItems.size());
    for (std::size_t I = 0; I < FItems.size(); ++I)
      Keys.push_back({StringListCollator().sortKey(QString::fromStdString(FItems[I].S)), I});
    StringListQuickSort(Keys, 0, Count() - 1, [this](const TStringListSortItem& A, const TStringListSortItem& B) {
      const int C = A.Key.compare(B.Key);
      return C != 0 ? C : CompareTextFold(FItems[A.Index].S, FItems[B.Index].S);
    });
    std::vector<TItem> Sorted;
    Sorted.reserve(FItems.size());
    for (const TStringListSortItem& K : Keys) Sorted.push_back(std::move(FItems[K.Index]));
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
  std::string T;
  for (const TItem& It : FItems) T += It.S + "\r\n";
  return T;
}

void TStringList::SetTextStr(const std::string& Text) {
  Clear();
  std::size_t P = 0;
  while (P < Text.size()) {
    std::size_t E = P;
    while (E < Text.size() && Text[E] != '\r' && Text[E] != '\n') ++E;
    Add(Text.substr(P, E - P));
    if (E < Text.size() && Text[E] == '\r') ++E;
    if (E < Text.size() && Text[E] == '\n') ++E;
    P = E;
  }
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

void TStringList::SetCommaText(const std::string& Text) {
  Clear();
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
    Add(S);
    while (Blank(P)) ++P;
    if (P < N && Text[P] == ',') {
      if (P + 1 >= N) Add("");
      do ++P;
      while (Blank(P));
    }
  }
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
