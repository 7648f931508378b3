#pragma once
// Named numeric vectors indexed from 1, in four element kinds (Double, Single, 16-bit and 32-bit
// integer), with their element-wise arithmetic, statistics, sorts, searches, builders, the binary
// vector record, text forms and output block. Missing elements hold MissValue.
//
// Ownership: a returned std::unique_ptr is a new vector owned by the caller. Operations with a
// NewVec flag return an empty pointer when they worked in place (the receiver is the result).
// Status arguments are 0 on success and 701 when two vectors differ in length.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "SysUtilsEx.h"
#include "qxCompactString.h"
#include "qxBXMLBlock.h"

class TqxDFVec;
class TqxLIVec;
class TqxSIVec;
class TqxStreamReader;
class TqxStreamWriter;

// Display font of a vector; the window layer maps it to its own font.
struct TqxFont {
  std::string Name = "Arial";
  int Size = 10;
  bool Bold = false;
  bool Italic = false;
  // Added for the data-set columns' fonts: the colour as 0xRRGGBB (0, black, by default).
  std::uint32_t Color = 0;
};

// One-dimensional data interface through which chart series and sheets read and write values.
// Non-owning.
class IqxDataVector {
public:
  virtual int FirstIndex() const = 0;
  virtual int LastIndex() const = 0;
  virtual bool IsMissing(int I, double& X) const = 0;   // X := element I; true when missing
  virtual std::string GetText(int I) const = 0;
  virtual int GetInteger(int I) const = 0;
  virtual double GetFloat(int I) const = 0;
  virtual void SetText(int I, const std::string& S) = 0;  // MissValue when S is not a number
  virtual void SetInteger(int I, int N) = 0;
  virtual void SetFloat(int I, double X) = 0;

protected:
  ~IqxDataVector() = default;
};

// Id of the message "qxm_VectorChange" (parameter 0: the vector), registered on first use.
int VectorChangeMessageId();

// Most elements a vector may hold (800 MB of doubles): a longer one, typed or computed, is
// refused rather than asked of the memory. The fuzzing build lowers it, as it does for matrices.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int MaxVectorElements = 100000;
#else
inline constexpr int MaxVectorElements = 100000000;
#endif
// Refuses a vector of Count elements beyond MaxVectorElements: Exception naming the vector (Name,
// "sem nome" when empty), the count asked and the largest allowed.
[[noreturn]] void RaiseVectorTooLong(std::string_view Name, double Count);
// Asked of a vector's owner between the blocks of a long growth that may be stopped: whether the
// vector still lives.
using TqxVecAlive = std::function<bool()>;

// Asks that a new block of numbers of many megabytes (vector or matrix storage) be held in the
// system's large pages where it offers them on request: its first writes then take one page
// fault per 2 MB instead of one per 4 KB, most of the cost of filling it. Nothing changes where
// the system does not offer them, or for a smaller block.
void AdviseLargePages(void* Block, std::size_t Bytes) noexcept;

class TqxVec : public T_NRC_InterfacedObject, public IqxBXMLBlock, public IqxDataVector {
public:
  // One pointer each while empty (a matrix holds a vector per row).
  TqxCompactString Name;
  TqxCompactString FileName;   // file the vector was loaded from
  bool Modified = false;       // set by Set, cleared by SaveToFile
  bool CenterLines = false;    // printed lines centred in LineWidth
  std::uint8_t Width = 13;     // print width of one element
  std::uint8_t Precision = 10; // significant digits in print
  int LineWidth = 400;         // print line width

  TqxVec(const TqxVec&) = delete;
  TqxVec& operator=(const TqxVec&) = delete;
  ~TqxVec() override;

  // ---- elements (an index outside 1..GetLen() is ERangeError) ------------------------------
  virtual void Set(int I, double X) = 0;        // converts as the kind stores; sets Modified
  virtual double Get(int I) const = 0;
  // Truncated toward zero; a value outside the 32-bit range (MissValue too) is ERangeError.
  virtual int GetAsInteger(int I) const = 0;
  // Real kinds: general format with Precision digits (or "." when missing), right-aligned in
  // Width; integer kinds: the plain decimal integer.
  virtual std::string GetAsString(int I) const;
  // Resize: kept elements keep their values, new ones are 0. Negative N or no memory: Exception
  // "Falta de memória ao alocar o Vetor " + Name (NameInMessage); N above MaxVectorElements:
  // RaiseVectorTooLong. No stop question is asked: others may hold this vector.
  void SetLen(int N);
  // SetLen for a run that may be stopped ("Parar"): a growth of many megabytes asks
  // CheckStopRequest between its blocks. The question lets the host's events through, and they
  // may free this vector: Alive is asked after each question, and when it answers false the
  // routine ends at once with Exception "Objeto inválido ou já liberado", touching nothing. A
  // stop leaves the vector as it was.
  void SetLenStoppable(int N, const TqxVecAlive& Alive);
  virtual std::uint8_t ElementSize() const = 0;
  // The semicolon record: "Len;Name", then the elements joined by ";" with Digits significant
  // digits (exponent of at least four digits); an empty vector writes the first line only.
  virtual void WriteToText(std::ostream& F, std::uint8_t Digits) const;
  // Element i := Op(X, self(i)) when ScalarFirst, else Op(self(i), X). Only TqxDFVec implements
  // it; the other kinds raise EAbstractError.
  virtual std::unique_ptr<TqxDFVec> ElemOpScalar(std::uint8_t Op, bool NewVec, double X, bool ScalarFirst);
  // Element i := Op(self(i), Other(i)); Err 701 and nothing done when the lengths differ.
  virtual std::unique_ptr<TqxDFVec> ElemOpVector(const TqxVec& Other, std::uint8_t Op, bool NewVec,
                                                 std::int16_t& Err);
  // A new zero-filled vector of the same kind (no name).
  virtual std::unique_ptr<TqxVec> NewOfKind(int N) const = 0;
  virtual std::string KindName() const = 0;     // "TqxDFVec", ...

  int GetLen() const { return Len; }
  std::string GetAsStringPrec(int I, int Prec) const;  // the real-kind text with Prec digits
  bool IsMissValue(int I, double& X) const;             // X := element I; true when missing
  void Exchange(int I, int J);
  void Fill(double X);
  void InitFormat();                                    // print defaults: 400, no centring, 10, 13

  // ---- creation ---------------------------------------------------------------------------
  std::unique_ptr<TqxVec> Duplicate() const;            // same kind, name and values
  // Elements From..From+Count-1 (cut at the length), same kind and name; empty when From <= 0,
  // Count <= 0 or From > GetLen().
  std::unique_ptr<TqxVec> Copy(int From, int Count) const;

  // ---- length changes ----------------------------------------------------------------------
  void Append(double X);
  void Add(double X);                                   // the same as Append
  void AddValues(const std::vector<double>& Values);
  // Removes Count elements from From (>= 1): nothing when From > GetLen(); cut to From - 1
  // elements when the range reaches the end.
  void Delete(int From, int Count);

  // ---- font and change notification ----------------------------------------------------------
  TqxFont& GetFont();                                   // made on first request
  bool HasFont() const { return FFont != nullptr; }
  void NotifyChange();                                  // broadcasts "qxm_VectorChange"

  // ---- element-wise operations (codes of the scalar operators and functions) -----------------
  // Element i := the scalar function of Code (0-20, 26, 58) of self(i).
  std::unique_ptr<TqxDFVec> ElemFunction(int Code, bool NewVec);
  // Element i := Alpha * Other(i) + self(i), plain arithmetic; Err 701 when the lengths differ.
  std::unique_ptr<TqxDFVec> AddScaled(const TqxVec& Other, bool NewVec, double Alpha, std::int16_t& Err);
  // Element (i-1)*Other.Len + j := self(i) * Other(j) (missing-aware).
  std::unique_ptr<TqxDFVec> KronProd(const TqxVec& Other) const;
  // Sum of products, raw values; Err 701 and MissValue when the lengths differ.
  double DotProduct(const TqxVec& Other, std::int16_t& Err) const;

  // ---- whole-vector tests --------------------------------------------------------------------
  // Op(X, e) = 1 for every / for some element e; Op one of the comparison codes 5-10. An empty
  // vector gives true / false; another code gives false.
  bool AllCompare(std::uint8_t Op, double X) const;
  bool AnyCompare(std::uint8_t Op, double X) const;
  bool HasMissing() const;
  bool AnyMissingAt(const TqxVec& Index) const;         // positions outside 1..Len ignored

  // ---- statistics over the non-missing elements (N := how many were used) --------------------
  double Sum(int& N) const;
  double SumAbs(int& N) const;
  double SumOfSq(int& N) const;
  double Norm(int& N) const;
  double RangeMean(int From, int To, int& N) const;     // MissValue when N = 0
  double Mean(int& N) const;
  // Sample variance (divisor N - 1); Variance 0 when N < 2.
  void RangeMeanVar(int From, int To, double& Mean, double& Variance, int& N) const;
  void MeanVar(double& Mean, double& Variance, int& N) const;
  double Max() const;                                   // MissValue when all are missing
  double Min() const;
  void MinMax(double& Min, double& Max) const;          // both MissValue when all are missing
  double Extreme(bool IsMin) const;                     // missing included; empty: ERangeError
  double ExtremePos(bool IsMin, int& Pos) const;        // and its first position
  // Running sums; a missing position stays missing and does not interrupt the sum.
  std::unique_ptr<TqxDFVec> Accum(bool NewVec);
  // 11 values: n, n, mean, total, variance, standard deviation, standard error, coefficient of
  // variation (%), corrected sum of squares, skewness, excess kurtosis. Undefined entries
  // (too few values, zero spread or mean) are MissValue.
  std::unique_ptr<TqxDFVec> DescStats() const;
  // Replaces each probability of P by the quantile of this sorted vector; returns P.
  TqxVec& Quantiles(TqxVec& P) const;
  std::unique_ptr<TqxDFVec> Ranks() const;              // ties get the mean of their ranks
  double PolyValue(double X) const;                     // element 1 is the constant term

  // ---- sorting and searching (missing values sort as the small number they are) -------------
  void ShellSort(bool Ascending);
  void QuickSort(bool Ascending);
  // Sorts in place; element k of the result is the former position of the k-th sorted element.
  std::unique_ptr<TqxLIVec> QuickSortIndex(bool Ascending);
  // QuickSort of the vector, or of a copy when NewVec (the copy is returned).
  std::unique_ptr<TqxVec> Sort(bool NewVec, bool Ascending);
  // Element j := the sorted position of element j (MissValue for a missing element); sorts the
  // vector itself when SortSelf, else a copy.
  std::unique_ptr<TqxDFVec> SortRanks(bool Ascending, bool SortSelf);
  // Element i := old element Index(i); Err 701 when the lengths differ.
  void Permute(const TqxVec& Index, std::int16_t& Err);
  // Same kind and name; element k := self(Index(k)).
  std::unique_ptr<TqxVec> SelectByIndex(const TqxVec& Index) const;
  bool Find(double X, int& Index) const;                // first FloatEquals; Index -1 when none
  // Positions (16-bit: above 32767 is ERangeError) of the non-missing elements e with e > X,
  // e >= X, e < X, e <= X.
  std::unique_ptr<TqxSIVec> FindGT(double X) const;
  std::unique_ptr<TqxSIVec> FindGTE(double X) const;
  std::unique_ptr<TqxSIVec> FindLT(double X) const;
  std::unique_ptr<TqxSIVec> FindLTE(double X) const;
  std::unique_ptr<TqxSIVec> FindIndexes(double X, bool (*Compare)(double E, double X)) const;
  // The Period consecutive positions with the smallest sum / mean (first of equal windows);
  // Exception "Período inválido" when Period is 0 or above the length.
  std::unique_ptr<TqxSIVec> FindMinSun(std::uint16_t Period) const;
  std::unique_ptr<TqxSIVec> FindMinMean(std::uint16_t Period) const;

  // ---- binary record and files -----------------------------------------------------------------
  // "TPF0", the length, the name, the elements as doubles.
  void SaveToStream(TqxStreamWriter& Writer) const;
  // A whole record read as a new TqxDFVec; EReadError when the stream is not one.
  static std::unique_ptr<TqxDFVec> LoadFromStream(TqxStreamReader& Reader);
  // The parts of a record for those who keep the numbers elsewhere: the record of Len numbers
  // at X; the head of one (signature, length and name, the length checked against the bytes
  // left as LoadFromStream checks it); N numbers into X, a stored infinity or NaN read as
  // MissValue.
  static void WriteRecord(TqxStreamWriter& Writer, std::string_view Name, const double* X, int Len);
  static std::int32_t ReadRecordHead(TqxStreamReader& Reader, std::string& Name);
  static void ReadRecordNumbers(TqxStreamReader& Reader, double* X, int N);
  // The bytes that begin the record of an unnamed vector of Len numbers, as WriteRecord writes
  // them.
  static std::string RecordHeadBytes(int Len);
  // Writes the record to FileName (".vet" added when it has no extension); clears Modified.
  void SaveToFile(const std::string& FileName);
  static std::unique_ptr<TqxDFVec> LoadFromFile(const std::string& FileName);

  // ---- printed and one-line texts -------------------------------------------------------------
  void Print(std::vector<std::string>& Lines) const;
  // One block: an index line and a value line (the latter also returned in ValueLine).
  void PrintBlock(int From, int Count, std::string& ValueLine, std::vector<std::string>& Lines) const;
  std::string ToText() const;                           // element texts joined by one blank
  std::string ToExprText() const;                       // `Name = [e1,e2]`

  // ---- IqxBXMLBlock ----------------------------------------------------------------------------
  void WriteContent(std::vector<std::string>& Lines, int Indent) const override;
  std::string GetObjectClassName() const override { return KindName(); }
  std::string GetBlockName() const override { return "qxVector"; }
  std::string GetBlockDescription() const override { return "Biblioteca para Renderização de Vetores"; }
  void WriteBlock(std::vector<std::string>& Lines, int Indent) const override;

  // ---- IqxDataVector ---------------------------------------------------------------------------
  int FirstIndex() const override { return 1; }
  int LastIndex() const override { return Len; }
  bool IsMissing(int I, double& X) const override { return IsMissValue(I, X); }
  std::string GetText(int I) const override { return GetAsString(I); }
  int GetInteger(int I) const override { return GetAsInteger(I); }
  double GetFloat(int I) const override { return Get(I); }
  void SetText(int I, const std::string& S) override;
  void SetInteger(int I, int N) override { Set(I, N); }
  void SetFloat(int I, double X) override { Set(I, X); }

protected:
  TqxVec() = default;
  void CheckIndex(int I) const;                         // ERangeError outside 1..Len
  [[noreturn]] void RaiseNoMemory() const;
  // The refusals of SetLen for a length N that no vector may have.
  void CheckNewLen(int N) const;
  // The kind's SetLen. Alive given (SetLenStoppable, or a vector being made): a growth of many
  // megabytes is written in blocks with a stop question between them, after which Alive is asked.
  virtual void Resize(int N, const TqxVecAlive* Alive) = 0;
  // Resizes a kind's storage (new elements 0) and sets Len, as Resize; the memory message on
  // failure. A growth asked with Alive is built beside the storage and swapped in when whole.
  template <class T> void ResizeStorage(std::vector<T>& Data, int N, const TqxVecAlive* Alive);
  // Sorts the kind's own storage in place (values compared as numbers, missing ones as the
  // small number they are); Positions, when given, follows every move. Sets Modified when
  // there is an element.
  virtual void SortStorage(bool Ascending, std::int32_t* Positions) = 0;

private:
  std::vector<double> Values() const;                   // all elements, in order
  void StoreValues(const std::vector<double>& V);       // element i := V[i-1]
  std::unique_ptr<TqxDFVec> Target(bool NewVec);        // new zeros, or empty for in place
  std::unique_ptr<TqxFont> FFont;

protected:
  int Len = 0;  // last, so that a kind's first field may share the padding after it
};

class TqxDFVec : public TqxVec {
public:
  explicit TqxDFVec(int N = 0);
  ~TqxDFVec() override;
  // The same as std::make_unique<TqxDFVec>(N), with the N numbers in the object's own
  // allocation (one block instead of two: what a matrix row of fixed length wants). Growing it
  // later moves the numbers to a buffer of their own, as for any vector.
  static std::unique_ptr<TqxDFVec> Create(int N);
  // As Create, the numbers left unset: for a vector each of whose elements is written next (no
  // pass that zeroes them first).
  static std::unique_ptr<TqxDFVec> CreateForOverwrite(int N);
  static std::unique_ptr<TqxDFVec> CreateFromArray(const std::vector<double>& Values);
  // A vector over N numbers it does not own (a matrix row whose numbers the matrix keeps in one
  // block): it never frees them, and growing it moves them to a buffer of its own. The numbers
  // must outlive it.
  static std::unique_ptr<TqxDFVec> CreateOver(double* Numbers, int N);
  void Set(int I, double X) override;
  double Get(int I) const override;
  int GetAsInteger(int I) const override;
  std::uint8_t ElementSize() const override { return 8; }
  std::unique_ptr<TqxDFVec> ElemOpScalar(std::uint8_t Op, bool NewVec, double X, bool ScalarFirst) override;
  std::unique_ptr<TqxVec> NewOfKind(int N) const override;
  std::string KindName() const override { return "TqxDFVec"; }
  // The storage: element i at Data()[i - 1]. Writes through it leave Modified alone.
  double* Data() { return FData; }
  const double* Data() const { return FData; }

  // Allocation of the class: plain, or with room after the object for Create's numbers.
  static void* operator new(std::size_t Size);
  static void operator delete(void* P) noexcept;

protected:
  void SortStorage(bool Ascending, std::int32_t* Positions) override;

private:
  struct TqxInlineRoom {
    std::size_t Bytes;
  };
  static void* operator new(std::size_t Size, TqxInlineRoom Room);
  static void operator delete(void* P, TqxInlineRoom Room) noexcept;
  TqxDFVec(int N, TqxInlineRoom Room, bool Zeroed);
  static std::unique_ptr<TqxDFVec> CreateInline(int N, bool Zeroed);
  TqxDFVec(double* Numbers, int N);
  void Resize(int N, const TqxVecAlive* Alive) override;
  // Elements in a buffer of their own hold FRoom of them; FRoom < 0: the vector does not own
  // them (they follow the object, as Create makes it, or CreateOver lent them), with room for
  // the length it was made with.
  int FRoom = 0;
  double* FData = nullptr;
};

// Single-precision storage. MissValue is kept as the nearest float and read back as MissValue.
class TqxSFVec : public TqxVec {
public:
  explicit TqxSFVec(int N = 0);
  static std::unique_ptr<TqxSFVec> CreateFromArray(const std::vector<double>& Values);
  void Set(int I, double X) override;   // rounded to float; beyond the float range: EMathError
  double Get(int I) const override;
  int GetAsInteger(int I) const override;
  std::uint8_t ElementSize() const override { return 4; }
  std::unique_ptr<TqxVec> NewOfKind(int N) const override;
  std::string KindName() const override { return "TqxSFVec"; }

protected:
  void Resize(int N, const TqxVecAlive* Alive) override;
  void SortStorage(bool Ascending, std::int32_t* Positions) override;

private:
  std::vector<float> FData;
};

// The integer kinds: elements of type T, stores truncated toward zero, a value outside the range
// of T (MissValue too) is ERangeError; the text of an element is the plain decimal integer.
// TKind is the kind itself (the class NewOfKind makes).
template <class T, class TKind> class TqxIntVec : public TqxVec {
public:
  void Set(int I, double X) override;
  double Get(int I) const override;
  int GetAsInteger(int I) const override;
  std::string GetAsString(int I) const override;
  std::uint8_t ElementSize() const override { return sizeof(T); }
  std::unique_ptr<TqxVec> NewOfKind(int N) const override;

protected:
  void Resize(int N, const TqxVecAlive* Alive) override;
  explicit TqxIntVec(int N);
  T Element(int I) const;   // ERangeError outside 1..Len
  void SetElement(int I, T N);   // leaves Modified alone
  void SortStorage(bool Ascending, std::int32_t* Positions) override;
  std::vector<T> FData;
};

// 16-bit integers: outside -32768..32767 is ERangeError.
class TqxSIVec : public TqxIntVec<std::int16_t, TqxSIVec> {
public:
  explicit TqxSIVec(int N = 0) : TqxIntVec(N) {}
  static std::unique_ptr<TqxSIVec> CreateFromArray(const std::vector<double>& Values);
  std::string KindName() const override { return "TqxSIVec"; }
  std::int16_t GetSmallInt(int I) const { return Element(I); }
};

// 32-bit integers (index vectors): outside the 32-bit range is ERangeError.
class TqxLIVec : public TqxIntVec<std::int32_t, TqxLIVec> {
public:
  explicit TqxLIVec(int N = 0) : TqxIntVec(N) {}
  static std::unique_ptr<TqxLIVec> CreateFromArray(const std::vector<std::int32_t>& Values);
  std::string KindName() const override { return "TqxLIVec"; }
  std::int32_t GetInt(int I) const { return Element(I); }
  void SetInt(int I, std::int32_t N) { SetElement(I, N); }   // leaves Modified alone
};

// Made once, in qxVec.cpp.
extern template class TqxIntVec<std::int16_t, TqxSIVec>;
extern template class TqxIntVec<std::int32_t, TqxLIVec>;

// A vector's or matrix's name as the messages give it: "sem nome" for an object without one, so
// that no message reads "o Vetor ." or "a matriz  inconsistente".
std::string NameInMessage(std::string_view Name);

// The quantiles of the values in Values (none missing; reordered) at the probabilities of P,
// as Quantiles of the sorted values gives them, found by selection instead of a sort (only the
// order statistics they need). At least one value unless every probability lies outside [0, 1].
// Returns P.
TqxVec& QuantilesBySelection(std::span<double> Values, TqxVec& P);

// ---- element-wise builders (missing-aware; results into a new TqxDFVec or in place) -------------
std::unique_ptr<TqxDFVec> ProdEscVec(TqxVec& V, bool NewVec, double X);   // X * V(i)
// A(i) + B(i), A(i) - B(i), A(i) * B(i), into A when not NewVec. Lengths that differ raise
// Exception "VecSum: Os vetores não possuem o mesmo tamanho !" (VecSub, VecProd likewise).
std::unique_ptr<TqxDFVec> VecSum(TqxVec& A, const TqxVec& B, bool NewVec);
std::unique_ptr<TqxDFVec> VecSub(TqxVec& A, const TqxVec& B, bool NewVec);
std::unique_ptr<TqxDFVec> VecProd(TqxVec& A, const TqxVec& B, bool NewVec);

// ---- builders ----------------------------------------------------------------------------------
std::unique_ptr<TqxLIVec> IndexSequence(int From, int To);             // empty when To < From
// Count copies of X: a TqxDFVec when AsDouble, else a TqxLIVec of X truncated toward zero.
std::unique_ptr<TqxVec> ConstantVec(int Count, bool AsDouble, double X);
std::unique_ptr<TqxDFVec> VecOfTwo(double X, double Y);
// X followed by V (AtStart) or V followed by X, named as V.
std::unique_ptr<TqxDFVec> AddValueAt(const TqxVec& V, bool AtStart, double X);
// The elements of A (an empty pointer counts as no elements), then the first Count of B.
// KeepA: the new vector is returned and A is left alone. Otherwise A is replaced by the new
// vector and the result is empty.
std::unique_ptr<TqxDFVec> ConcatDFVec(std::unique_ptr<TqxDFVec>& A, const TqxVec& B, bool KeepA, int Count);
std::unique_ptr<TqxLIVec> ConcatLIVec(std::unique_ptr<TqxLIVec>& A, const TqxVec& B, bool KeepA, int Count);
// Start, Start + Step, ... (each the previous plus Step) with Trunc((Stop - Start) / Step) + 1
// elements; Err 1 and empty when Step points away from Stop; Step 0 raises EMathError.
std::unique_ptr<TqxDFVec> StepSequence(std::int16_t& Err, double Start, double Stop, double Step);
// Kronecker product of the vectors, left to right; a copy of the only one; empty for none.
std::unique_ptr<TqxDFVec> KronProdList(const std::vector<const TqxVec*>& List);
// Count values Int(U * Range) + Offset, U uniform on [0, 1) from a new TqxLinear generator.
std::unique_ptr<TqxDFVec> RandomIntVec(int Count, int Range, int Offset);
// Count standard normal variates from a new TqxNormal01 generator.
std::unique_ptr<TqxDFVec> NormalRandomVec(int Count);

// ---- typed lists of numbers ----------------------------------------------------------------------
// The tokens (separated by tab, line feed, carriage return, blank, '"', '(', ')', '=' or '\',
// not by ',') read by StrToValue; empty for an empty text.
std::unique_ptr<TqxDFVec> StrToDFVec(const std::string& Text);
// The tokens of Text that StrToDFVec reads, in order.
std::vector<std::string> DFVecTokens(const std::string& Text);
// The same separators, each token an integer (else EConvertError); empty for an empty text.
std::unique_ptr<TqxLIVec> StrToLIVec(const std::string& Text);
// Integers and ranges a-b (counting down when b < a), separated by the standard delimiters
// (',' included); an empty text gives an empty vector; any other token is EConvertError.
// Limit >= 0: the length of what the list indexes. A range of more elements than that holds an
// index outside 1..Limit whatever its ends, and is refused before anything is made: ERangeError
// "Intervalo de índices maior que o número de elementos indexados (<Limit>): <range>".
std::unique_ptr<TqxLIVec> StrToIndexVec(const std::string& Text, int Limit = -1);
// Round((Stop - Start) / Step + 1) values (halves to even) Start, Start + Step, ...; empty when
// a text is not a number or the count cannot be made.
std::unique_ptr<TqxDFVec> StrToDFSequence(const std::string& Start, const std::string& Stop,
                                          const std::string& Step);
std::unique_ptr<TqxLIVec> StrToLISequence(const std::string& Start, const std::string& Stop,
                                          const std::string& Step);
// The 1-based positions in Names of the names listed in Text (compared without regard to case);
// an unknown name raises Exception "Função: qxIndexCols\r< name > Não é um identificador válido".
std::unique_ptr<TqxLIVec> qxIndexCols(const std::string& Text, const std::vector<std::string>& Names);

// ---- vector text files ---------------------------------------------------------------------------
// The next record "name = values ;" of a vector text file (line breaks ignored; bytes that are
// not UTF-8 read as Windows-1252); empty at "FIM" or when only blanks are left.
// A record without a name before "=" (a file of plain numbers) raises EReadError with
// VectorRecordExpected of its text; memory running out raises EReadError too.
std::unique_ptr<TqxDFVec> ReadVectorText(std::istream& F);
// "esperado um registro da forma nome = valores; (encontrado \"...\")", the record cut to 40 characters.
std::string VectorRecordExpected(std::string_view Record);
// Every record of the vector text file FileName, for an import that registers all or nothing.
// A refusal raises EReadError "Erro durante a leitura do arquivo de vetores.\n" + FileName +
// ", linha N: " + what was expected there (a file that cannot be read names no line); a file
// without any record is refused too.
std::vector<std::unique_ptr<TqxDFVec>> ReadVectorTextFile(const std::string& FileName);
