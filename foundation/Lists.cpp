/*
 * Backs three growable lists: doubles and 32-bit integers sit in plain vectors, while booleans are
 * packed 64 to a word with a separate count. Index checks come before element access, and a bad
 * index either raises through one shared helper or, for some boolean operations, is ignored. The
 * text setters check the index, trim, parse and only then store, so a failed conversion leaves the
 * old value in place.
 */
#include "Lists.h"

#include <charconv>
#include <string_view>
#include "qxExceptions.h"
#include "qxNumText.h"

namespace {

[[noreturn]] void RaiseIndexError(const char* ClassName, int Index) {
  throw ERangeError(std::string("Índice Inválido (") + ClassName + "[" + std::to_string(Index) + "])");
}

// Users type list values by hand: surrounding blanks are not part of the number.
std::string_view TrimBlanksView(std::string_view S) {
  constexpr std::string_view Blanks = " \t\r\n\v\f";
  const auto First = S.find_first_not_of(Blanks);
  if (First == std::string_view::npos) return {};
  // The result is a view into S, so S's text must outlive it; for "  1.5 " First is 2, the last
  // non-blank is 4, and the length is 3.
  return S.substr(First, S.find_last_not_of(Blanks) - First + 1);
}

}  // namespace

// ---- TDoubleList ----

TDoubleList::TDoubleList(int Count) : FItems(Count > 0 ? static_cast<std::size_t>(Count) : 0, 0.0) {}

void TDoubleList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseIndexError("TDoubleList", Index);
}

int TDoubleList::Add(double Value) {
  FItems.push_back(Value);
  return Count() - 1;
}

double TDoubleList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

void TDoubleList::Put(int Index, double Value) {
  CheckIndex(Index);
  FItems[static_cast<std::size_t>(Index)] = Value;
}

std::string TDoubleList::GetAsString(int Index) const { return FormatFloat(Get(Index), 15, 0); }

void TDoubleList::SetAsString(int Index, const std::string& Text) {
  CheckIndex(Index);
  double Value;
  if (!TryParseFloat(TrimBlanksView(Text), Value))
    throw EConvertError("'" + Text + "' não é um valor de ponto flutuante válido");
  FItems[static_cast<std::size_t>(Index)] = Value;
}

void TDoubleList::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
}

// ---- TBooleanList ----

TBooleanList::TBooleanList() : FBits(1, 0) {}

// Does no range check: callers must keep Index within the allocated words.
bool TBooleanList::Bit(int Index) const {
  return (FBits[static_cast<std::size_t>(Index) / 64] >> (Index % 64)) & 1U;
}

void TBooleanList::SetBit(int Index, bool Value) {
  // Index 70 gives word 1, bit 6. The 1 must be 64 bits wide, because shifting a 32-bit int by 32
  // or more is undefined.
  const std::uint64_t Mask = std::uint64_t{1} << (Index % 64);
  std::uint64_t& Word = FBits[static_cast<std::size_t>(Index) / 64];
  Word = Value ? (Word | Mask) : (Word & ~Mask);
}

void TBooleanList::Add(bool Value) {
  ++FCount;
  // The new count is compared, so the 65th value is the first to need a second word.
  if (FCount > Capacity()) FBits.push_back(0);
  SetBit(FCount - 1, Value);
}

bool TBooleanList::Get(int Index) const {
  // Checked against FCount, not Capacity(), since the last word usually has bits that belong to no
  // item.
  if (Index < 0 || Index >= FCount) RaiseIndexError("TBooleanList", Index);
  return Bit(Index);
}

void TBooleanList::Put(int Index, bool Value) {
  if (Index >= 0 && Index < FCount) SetBit(Index, Value);
}

void TBooleanList::Delete(int Index) {
  if (Index < 0 || Index >= FCount) return;
  // Must run upwards: each bit is read from I + 1 before the next step overwrites it.
  for (int I = Index; I < FCount - 1; ++I) SetBit(I, Bit(I + 1));
  --FCount;
  SetBit(FCount, false);  // a later Add finds a clear bit either way; keep the unused tail clean
}

// ---- TIntegerList ----

void TIntegerList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseIndexError("TIntegerList", Index);
}

int TIntegerList::Add(std::int32_t Value) {
  FItems.push_back(Value);
  return Count() - 1;
}

std::int32_t TIntegerList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

void TIntegerList::Put(int Index, std::int32_t Value) {
  CheckIndex(Index);
  FItems[static_cast<std::size_t>(Index)] = Value;
}

std::string TIntegerList::GetAsString(int Index) const { return std::to_string(Get(Index)); }

void TIntegerList::SetAsString(int Index, const std::string& Text) {
  CheckIndex(Index);
  std::string_view S = TrimBlanksView(Text);
  // from_chars takes "-" but not "+"; a sign must be followed by a digit.
  if (!S.empty() && S.front() == '+' && S.size() > 1 && S[1] != '-') S.remove_prefix(1);
  std::int32_t Value = 0;
  const auto [End, Err] = std::from_chars(S.data(), S.data() + S.size(), Value);
  // Comparing End rejects trailing text such as "12abc", where from_chars succeeds after "12"; Err
  // covers text without digits and overflow such as "2147483648".
  if (S.empty() || Err != std::errc() || End != S.data() + S.size())
    throw EConvertError("'" + Text + "' não é um valor inteiro válido");
  FItems[static_cast<std::size_t>(Index)] = Value;
}

void TIntegerList::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
}

void TIntegerList::RemoveValue(std::int32_t Value) {
  int Index;
  // Find leaves the position of the first match in Index, so later duplicates stay.
  if (Find(Value, Index)) FItems.erase(FItems.begin() + Index);
}

bool TIntegerList::Find(std::int32_t Value, int& Index) const {
  // The caller's Index is the loop counter itself, so on a match it already holds the position.
  for (Index = 0; Index < Count(); ++Index)
    if (FItems[static_cast<std::size_t>(Index)] == Value) return true;
  Index = -1;
  return false;
}
