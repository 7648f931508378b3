#pragma once
// Small growable lists of Doubles, Booleans and Integers, indexed from 0 (unlike vectors):
// work lists of charts and simulations and the list classes of the script language.
// An index outside 0 .. Count-1 raises ERangeError "Índice Inválido (<class>[<index>])" unless
// a routine says otherwise.
#include <cstdint>
#include <string>
#include <vector>

class TDoubleList {
public:
  // A list of Count zeros (empty for Count <= 0).
  explicit TDoubleList(int Count = 0);

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // Appends Value; returns its index.
  int Add(double Value);
  double Get(int Index) const;
  void Put(int Index, double Value);
  // The value as text with 15 significant digits ("." separator, "1E-6" style exponents).
  std::string GetAsString(int Index) const;
  // Stores Text read as a decimal number (blanks around it allowed); EConvertError otherwise.
  void SetAsString(int Index, const std::string& Text);
  void Delete(int Index);
  void Clear() noexcept { FItems.clear(); }
  // A gets Count elements holding the values in order.
  void ToArray(std::vector<double>& A) const { A = FItems; }

private:
  void CheckIndex(int Index) const;
  std::vector<double> FItems;
};

class TBooleanList {
public:
  TBooleanList();

  int Count() const noexcept { return FCount; }
  // Size of the bit set: a multiple of 64, at least 64.
  int Capacity() const noexcept { return static_cast<int>(FBits.size()) * 64; }
  // Appends Value; the bit set grows by 64 bits when full.
  void Add(bool Value);
  bool Get(int Index) const;
  // Ignored for an index outside 0 .. Count-1.
  void Put(int Index, bool Value);
  // Later values move down one place; ignored for an index outside 0 .. Count-1.
  void Delete(int Index);

private:
  void SetBit(int Index, bool Value);
  bool Bit(int Index) const;
  std::vector<std::uint64_t> FBits;
  int FCount = 0;
};

class TIntegerList {
public:
  TIntegerList() = default;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // Appends Value; returns its index.
  int Add(std::int32_t Value);
  std::int32_t Get(int Index) const;
  void Put(int Index, std::int32_t Value);
  // The value in decimal.
  std::string GetAsString(int Index) const;
  // Stores Text read as a decimal integer (optional sign, blanks around it allowed);
  // EConvertError for anything else, also outside the 32-bit range.
  void SetAsString(int Index, const std::string& Text);
  void Delete(int Index);
  void Clear() noexcept { FItems.clear(); }
  // Removes the first occurrence of Value; nothing when absent.
  void RemoveValue(std::int32_t Value);
  // Index of the first occurrence of Value (-1 when absent) and whether it was found.
  bool Find(std::int32_t Value, int& Index) const;

private:
  void CheckIndex(int Index) const;
  std::vector<std::int32_t> FItems;
};
