/*
 * Holds numeric vectors indexed from 1, stored as doubles, floats, or 16- or 32-bit integers,
 * together with their arithmetic, statistics, sorting, searching, parsing, printing and file
 * records. The shared algorithms read elements as doubles through Get and write them through Set,
 * so each storage kind applies its own conversion and range check there. Operations with a NewVec
 * flag either fill a new vector of doubles and return it, or write into the vector itself and
 * return null. Length changes end in the kind's Resize, which moves Len only after the storage is
 * ready. Mismatched lengths are reported as code 701 by the methods that take Err, while bad
 * indexes and overflow raise exceptions.
 */
#include "qxVec.h"
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <limits>
#include <new>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>
#include "MessageManager.h"
#include "SysUtilsEx.h"
#include "qxCVec.h"
#include "qxCodePage.h"
#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxMoments.h"
#include "qxNumText.h"
#include "qxRound.h"
#include "qxSorting.h"
#include "qxStopRequest.h"
#include "qxTaggedStream.h"
#include "qxXMLWriter.h"

namespace {

bool IsMiss(double X) { return ::IsMissValue(X); }

// The longest 64-bit integer takes 20 characters with its sign, so 24 bytes cannot run short.
// to_chars writes no terminator, hence the string is built up to R.ptr.
std::string IntText(long long N) {
  char Buffer[24];
  const auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, N);
  return std::string(Buffer, R.ptr);
}

// Pads on the left only. A text already as long as Width is kept whole rather than cut, so a wide
// number pushes its column out but loses no digits.
std::string PadTo(std::string S, int Width) {
  if (static_cast<int>(S.size()) < Width) S.insert(0, static_cast<std::size_t>(Width) - S.size(), ' ');
  return S;
}

// Text of a real element: "." when missing, else the general format, right-aligned in Width.
std::string RealText(double X, int Width, int Prec) {
  return PadTo(IsMiss(X) ? std::string(".") : FormatFloat(X, Prec, 3), Width);
}

// A length computed in 64 bits that must fit a vector; Name: the vector that would take it (none
// for a new one).
int CheckedLen(long long N, std::string_view Name = {}) {
  if (N < 0) throw Exception("Falta de memória ao alocar o Vetor ");
  // Callers form N in 64 bits before this test. Two vectors of 50000 elements have a Kronecker
  // product of 2500000000 elements, which would already have wrapped in 32 bits.
  if (N > MaxVectorElements) RaiseVectorTooLong(Name, static_cast<double>(N));
  return static_cast<int>(N);
}

// X truncated toward zero; outside the range of T (MissValue too) is a range error.
template <class T>
T TruncTo(double X) {
  const double R = std::trunc(X);
  // The test is written as a negated "inside" so that NaN, for which both comparisons are false,
  // is refused as well. Truncation comes first: for 16 bits 32767.9 becomes 32767 and passes,
  // while 32768 is refused.
  if (!(R >= std::numeric_limits<T>::min() && R <= std::numeric_limits<T>::max())) throw ERangeError();
  return static_cast<T>(R);
}

// A vector of kind TKind holding Values, each stored as the kind stores.
template <class TKind>
std::unique_ptr<TKind> FromValues(const std::vector<double>& Values) {
  auto V = std::make_unique<TKind>(CheckedLen(static_cast<long long>(Values.size())));
  // Going through Set applies the kind's own conversion, so a value that does not fit raises here
  // and the half-filled vector is released by its unique_ptr.
  for (std::size_t K = 0; K < Values.size(); ++K) V->Set(static_cast<int>(K) + 1, Values[K]);
  return V;
}

// The moments of elements From..To (1 <= From <= To <= Len) over contiguous storage: the
// vector's own for Doubles, a copy for the other kinds.
TqxMoments RangeMoments(const TqxVec& V, int From, int To, int Order) {
  const std::size_t Count = static_cast<std::size_t>(To - From + 1);
  // Doubles are already contiguous, so their moments are taken in place from the address of
  // element From. The other kinds must first be read through Get into a temporary array.
  if (const auto* D = dynamic_cast<const TqxDFVec*>(&V)) return VectorMoments(D->Data() + (From - 1), Count, Order);
  std::vector<double> Copy(Count);
  for (int I = From; I <= To; ++I) Copy[static_cast<std::size_t>(I - From)] = V.Get(I);
  return VectorMoments(Copy.data(), Count, Order);
}

// Narrows an accumulated result to double. A long double sum may hold a value that double cannot,
// which the cast turns into infinity; that and NaN raise EMathError instead of reaching an
// element.
double Finite(long double X) {
  const double D = static_cast<double>(X);
  if (!std::isfinite(D)) throw EMathError();
  return D;
}

using TBinaryOp = TScalarOperator;
using TUnaryFunction = TScalarFunction;

// The scalar operator of a binary operation code, null outside 0..14.
TBinaryOp BinaryOp(unsigned Op) { return ScalarOperator(static_cast<int>(Op)); }

// These take the element first and the searched value second, the order in which FindIndexes calls
// them. AllCompare and AnyCompare pass the value first, so the two sets of comparisons cannot be
// exchanged.
bool CompareGT(double E, double X) { return E > X; }
bool CompareGE(double E, double X) { return E >= X; }
bool CompareLT(double E, double X) { return E < X; }
bool CompareLE(double E, double X) { return E <= X; }

// Sorts Data (the storage of a kind) in place; see qxSorting.h.
template <class T>
void SortKindStorage(std::vector<T>& Data, bool Ascending, std::int32_t* Positions) {
  const auto n = static_cast<std::ptrdiff_t>(Data.size());
  if (Positions)
    qxsort::SortWithPositions(Data.data(), Positions, n, Ascending);
  else
    qxsort::SortValues(Data.data(), n, Ascending);
}

}  // namespace

// ---- registration and notification -----------------------------------------------------------

int VectorChangeMessageId() {
  // A function-local static registers the message once, at the first call, whatever the order in
  // which other globals are initialised.
  static const int Id = GetMessageManager().RegisterOrGetMessageId("qxm_VectorChange");
  return Id;
}

// The message carries the address of this vector as its only parameter, so a receiver can tell
// which vector changed.
void TqxVec::NotifyChange() {
  GetMessageManager().Broadcast(VectorChangeMessageId(), {MessageParam(this)});
}

// ---- TqxVec: elements, creation, length ------------------------------------------------------

TqxVec::~TqxVec() = default;

// Positions run from 1 to Len. On an empty vector Len is 0, so any index fails.
void TqxVec::CheckIndex(int I) const {
  if (I < 1 || I > Len) throw ERangeError();
}

std::string NameInMessage(std::string_view Name) { return Name.empty() ? std::string("sem nome") : std::string(Name); }

void TqxVec::RaiseNoMemory() const { throw Exception("Falta de memória ao alocar o Vetor " + NameInMessage(Name)); }

// Count arrives as a double so that a request far beyond int can still be printed in full, up to
// 17 digits.
void RaiseVectorTooLong(std::string_view Name, double Count) {
  throw Exception("Vetor " + NameInMessage(Name) + " grande demais: " + FormatFloat(Count, 17, 0) +
                  " elementos pedidos, o máximo permitido é " + IntegerToStr(MaxVectorElements));
}

// A negative length is reported with the out-of-memory message, and one above MaxVectorElements
// with the message that names the limit. Both throw before any storage is touched.
void TqxVec::CheckNewLen(int N) const {
  if (N < 0) RaiseNoMemory();
  if (N > MaxVectorElements) RaiseVectorTooLong(Name, N);
}

namespace {

// A vector being made: nothing else reaches it, so it is alive after every question.
const TqxVecAlive& NothingElseReachesIt() {
  // Being static, the function object outlives each call, so its address can be handed to Resize.
  // Passing it instead of null is what makes a constructor work in blocks and ask for a stop
  // between them.
  static const TqxVecAlive Always = [] { return true; };
  return Always;
}

// The question between two blocks of a long growth: a stop, then whether the vector still lives
// (the question lets the host's events through, and they may have freed it). A freed vector is
// never touched again.
void VecAskBetweenBlocks(const TqxVecAlive& Alive) {
  CheckStopRequest();
  if (!Alive()) throw Exception("Objeto inválido ou já liberado");
}

// Does Step(From, Count) over 0..Total: with Alive, in blocks of Block asking between them;
// without, in one step.
template <class TStep> void VecInBlocks(std::size_t Total, std::size_t Block, const TqxVecAlive* Alive, TStep Step) {
  // Without Alive the block becomes the whole total, so the loop runs once and the null pointer is
  // never dereferenced. With a total of 10 and blocks of 4 the steps are (0,4), (4,4) and (8,2),
  // with a question before the second and the third.
  if (!Alive) Block = std::max<std::size_t>(Total, 1);
  for (std::size_t From = 0; From < Total; From += Block) {
    if (From > 0) VecAskBetweenBlocks(*Alive);
    Step(From, std::min(Block, Total - From));
  }
}

}  // namespace

// Changes the length of a std::vector storage, filling new elements with zero. Shrinking, growing
// by at most one block, or growing without Alive is done in place. A longer growth with Alive goes
// through a second buffer, because the questions between blocks may throw or let other code run.
template <class T>
void TqxVec::ResizeStorage(std::vector<T>& Data, int N, const TqxVecAlive* Alive) {
  CheckNewLen(N);
  const auto Wanted = static_cast<std::size_t>(N);
  const std::size_t Block = StopCheckBlockBytes / sizeof(T);
  try {
    if (Alive && Wanted > Data.size() + Block) {
      // Built beside the old storage and swapped in only when whole: a stop leaves the vector as
      // it was.
      std::vector<T> New;
      // Reserving the full size first means the later inserts and resizes do not reallocate. While
      // the copy runs, both the old and the new buffer are held in memory.
      New.reserve(Wanted);
      VecInBlocks(Data.size(), Block, Alive, [&](std::size_t From, std::size_t Count) {
        const auto First = Data.begin() + static_cast<std::ptrdiff_t>(From);
        New.insert(New.end(), First, First + static_cast<std::ptrdiff_t>(Count));
      });
      // The old length is kept apart because New grows during the second pass. That pass needs
      // only the count of each step, since the zeros are appended at the end.
      const std::size_t Old = New.size();
      VecInBlocks(Wanted - Old, Block, Alive,
                  [&](std::size_t, std::size_t Count) { New.resize(New.size() + Count, T{}); });
      Data.swap(New);
    } else {
      Data.resize(Wanted, T{});
    }
  } catch (const Exception&) {
    // An Exception raised between blocks passes on unchanged. This also keeps the handler below
    // from reading Name, a member of an object that may just have been freed, to build its memory
    // message.
    throw;
  } catch (const std::exception&) {
    RaiseNoMemory();
  }
  // Len moves last. If anything above throws, it still matches the old storage.
  Len = N;
}

// Passing null does the growth in one step, without asking for a stop, so callers such as Append
// need not prove that the vector outlives the call.
void TqxVec::SetLen(int N) { Resize(N, nullptr); }

void TqxVec::SetLenStoppable(int N, const TqxVecAlive& Alive) { Resize(N, &Alive); }

std::string TqxVec::GetAsString(int I) const { return RealText(Get(I), Width, Precision); }

std::string TqxVec::GetAsStringPrec(int I, int Prec) const { return RealText(Get(I), Width, Prec); }

bool TqxVec::IsMissValue(int I, double& X) const {
  X = Get(I);
  return IsMiss(X);
}

// Both elements are read before either is written, so an index out of range raises with the vector
// unchanged.
void TqxVec::Exchange(int I, int J) {
  const double X = Get(I);
  Set(I, Get(J));
  Set(J, X);
}

// Each element goes through Set, so X is converted as the kind stores it. Filling a 16-bit vector
// with 2.7 stores 2, and filling it with 40000 raises ERangeError.
void TqxVec::Fill(double X) {
  for (int I = 1; I <= Len; ++I) Set(I, X);
}

// The defaults that Print lays out with: a width of 13 in a line of 400 gives (400 - 5) / 13 = 30
// elements per block.
void TqxVec::InitFormat() {
  LineWidth = 400;
  CenterLines = false;
  Precision = 10;
  Width = 13;
}

std::vector<double> TqxVec::Values() const {
  std::vector<double> V(static_cast<std::size_t>(Len));
  for (int I = 1; I <= Len; ++I) V[static_cast<std::size_t>(I - 1)] = Get(I);
  return V;
}

// Writes a worked copy back through Set. V must hold at least Len values; no check is made here.
void TqxVec::StoreValues(const std::vector<double>& V) {
  for (int I = 1; I <= Len; ++I) Set(I, V[static_cast<std::size_t>(I - 1)]);
}

// A null result means that the operation works in place. Callers then bind their output reference
// to the vector itself, and return the same null to their own caller.
std::unique_ptr<TqxDFVec> TqxVec::Target(bool NewVec) {
  return NewVec ? TqxDFVec::Create(Len) : nullptr;
}

// The copy has the same kind, name and elements. Its print format is what the constructor sets,
// not that of the source.
std::unique_ptr<TqxVec> TqxVec::Duplicate() const {
  auto R = NewOfKind(Len);
  R->Name = Name;
  for (int I = 1; I <= Len; ++I) R->Set(I, Get(I));
  return R;
}

// A start outside the vector or a count below 1 gives null, not an exception. A count reaching
// past the end is cut: with Len 10, From 8 and Count 5, elements 8 to 10 are copied.
std::unique_ptr<TqxVec> TqxVec::Copy(int From, int Count) const {
  if (From <= 0 || Count <= 0 || From > Len) return nullptr;
  const int N = std::min(Count, Len - From + 1);
  auto R = NewOfKind(N);
  R->Name = Name;
  for (int K = 1; K <= N; ++K) R->Set(K, Get(From + K - 1));
  return R;
}

// The length is raised first because Set accepts only existing positions. The new element is then
// the last one, at the updated Len.
void TqxVec::Append(double X) {
  SetLen(CheckedLen(static_cast<long long>(Len) + 1, Name));
  Set(Len, X);
}

void TqxVec::Add(double X) { Append(X); }

void TqxVec::AddValues(const std::vector<double>& V) {
  // The old length is kept because SetLen changes Len, and the new values start right after the
  // old ones.
  const int L = Len;
  SetLen(CheckedLen(static_cast<long long>(L) + static_cast<long long>(V.size()), Name));
  for (std::size_t K = 0; K < V.size(); ++K) Set(L + static_cast<int>(K) + 1, V[K]);
}

void TqxVec::Delete(int From, int Count) {
  if (From < 1) throw ERangeError();
  if (From > Len || Count <= 0) return;
  // The sum is made in 64 bits because From + Count could overflow int when Count is very large.
  // If the removed part reaches the end there is nothing to move, and the vector is just cut.
  if (static_cast<long long>(From) + Count - 1 >= Len) {
    SetLen(From - 1);
    return;
  }
  // Moves upward from the lowest position, so each source is read before it can be overwritten.
  // With Len 10, From 3 and Count 4, elements 7 to 10 go to 3 to 6 and the length becomes 6.
  for (int I = From + Count; I <= Len; ++I) Set(I - Count, Get(I));
  SetLen(Len - Count);
}

// The font is made at the first request and owned by the vector, so the reference must not be used
// after the vector is gone.
TqxFont& TqxVec::GetFont() {
  if (!FFont) FFont = std::make_unique<TqxFont>();
  return *FFont;
}

// A text that is no number is stored as MissValue. The integer kinds cannot hold that value, so
// for them it ends in ERangeError.
void TqxVec::SetText(int I, const std::string& S) { Set(I, StrToFloatDefault(S, MissValue)); }

// ---- the four kinds --------------------------------------------------------------------------

TqxDFVec::TqxDFVec(int N) {
  try {
    // Although Resize is virtual, a call from a constructor runs the version of this class. Going
    // through it puts the length checks and the stoppable zero fill in one place.
    Resize(N, &NothingElseReachesIt());
  } catch (...) {
    // Stopped or refused while made: the destructor will not run.
    if (FRoom > 0) ::operator delete(FData);
    throw;
  }
  InitFormat();
}

// The sign of FRoom tells who owns the numbers: positive is the capacity of a separate buffer that
// this object frees, negative is room it must not free. Here the room is negative because the
// numbers lie in the same allocation as the object.
TqxDFVec::TqxDFVec(int N, TqxInlineRoom, bool Zeroed) : FRoom(-N) {
  // The numbers start at the first byte after the object, in the extra bytes that the matching
  // operator new added. Constructing this form without that operator would write outside the
  // allocation.
  FData = reinterpret_cast<double*>(reinterpret_cast<char*>(this) + sizeof(TqxDFVec));
  // The advice is given before the zero fill touches the memory, since pages already in use would
  // gain less from it.
  AdviseLargePages(FData, sizeof(double) * static_cast<std::size_t>(N));
  if (Zeroed) FillStoppable(FData, static_cast<std::size_t>(N), 0.0);
  Len = N;
  InitFormat();
}

// Works over memory that belongs to the caller. That memory must stay valid as long as the vector
// uses it, which is until the vector dies or grows beyond N and moves to a buffer of its own.
TqxDFVec::TqxDFVec(double* Numbers, int N) : FRoom(-N), FData(Numbers) {
  Len = N;
  InitFormat();
}

std::unique_ptr<TqxDFVec> TqxDFVec::CreateOver(double* Numbers, int N) {
  // With no numbers to stand on, the result is an ordinary empty vector instead of null, so
  // callers need no separate test.
  if (N <= 0 || !Numbers) return std::make_unique<TqxDFVec>(0);
  return std::unique_ptr<TqxDFVec>(new TqxDFVec(Numbers, N));
}

TqxDFVec::~TqxDFVec() {
  if (FRoom > 0) ::operator delete(FData);
}

// The class must declare the plain form too, because the form with a TqxInlineRoom would otherwise
// hide the global operator new, and make_unique could not create the object.
void* TqxDFVec::operator new(std::size_t Size) { return ::operator new(Size); }
void* TqxDFVec::operator new(std::size_t Size, TqxInlineRoom Room) { return ::operator new(Size + Room.Bytes); }
// Takes no size on purpose: the block may be larger than the object when the numbers follow it.
void TqxDFVec::operator delete(void* P) noexcept { ::operator delete(P); }
// The language calls this form only when a constructor throws after the matching operator new
// succeeded. Without it, a failure during the inline constructor would leak the block.
void TqxDFVec::operator delete(void* P, TqxInlineRoom) noexcept { ::operator delete(P); }

// Asks the system to back a large block with huge pages, from 8 MiB upward. It is only a hint: the
// result of madvise is ignored, and where MADV_HUGEPAGE is not defined nothing happens.
void AdviseLargePages(void* Block, std::size_t Bytes) noexcept {
  constexpr std::size_t Large = std::size_t(8) << 20;
  if (!Block || Bytes < Large) return;
#ifdef MADV_HUGEPAGE
  const std::size_t Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // madvise needs a page-aligned start, so the start is rounded up and the end down, which leaves
  // whole pages inside the block. With pages of 4096 bytes a block at 10000 starts its advice at
  // 12288.
  const std::uintptr_t Start = (reinterpret_cast<std::uintptr_t>(Block) + Page - 1) / Page * Page;
  const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Block) + Bytes) / Page * Page;
  if (End > Start) madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
#endif
}

// Puts the object and its N numbers in one allocation, saving a second allocation for the buffer.
// When Zeroed is false the numbers are left uninitialised.
std::unique_ptr<TqxDFVec> TqxDFVec::CreateInline(int N, bool Zeroed) {
  static_assert(sizeof(TqxDFVec) % alignof(double) == 0, "the numbers follow the object");
  // Zero, negative and oversized lengths go to the ordinary constructor, which makes the empty
  // vector or raises the right message. This also keeps the byte count below from being formed out
  // of a negative N.
  if (N <= 0 || N > MaxVectorElements) return std::make_unique<TqxDFVec>(N);
  const TqxInlineRoom Room{sizeof(double) * static_cast<std::size_t>(N)};
  try {
    // Room appears twice: the first enlarges the allocation, the second selects the constructor
    // that expects the numbers right behind the object.
    return std::unique_ptr<TqxDFVec>(new (Room) TqxDFVec(N, Room, Zeroed));
  } catch (const std::bad_alloc&) {
    throw Exception("Falta de memória ao alocar o Vetor ");
  }
}

std::unique_ptr<TqxDFVec> TqxDFVec::Create(int N) { return CreateInline(N, true); }

// The elements hold indeterminate values until written, so the caller must write each one before
// it is read.
std::unique_ptr<TqxDFVec> TqxDFVec::CreateForOverwrite(int N) { return CreateInline(N, false); }

std::unique_ptr<TqxDFVec> TqxDFVec::CreateFromArray(const std::vector<double>& Values) {
  // The whole array is copied straight into the storage, so the zero fill can be spared.
  auto V = CreateForOverwrite(CheckedLen(static_cast<long long>(Values.size())));
  std::copy(Values.begin(), Values.end(), V->FData);
  return V;
}

void TqxDFVec::Set(int I, double X) {
  CheckIndex(I);
  FData[static_cast<std::size_t>(I - 1)] = X;
  Modified = true;
}

double TqxDFVec::Get(int I) const {
  CheckIndex(I);
  return FData[static_cast<std::size_t>(I - 1)];
}

int TqxDFVec::GetAsInteger(int I) const { return TruncTo<int>(Get(I)); }

// The elements beyond Len are reached by nothing until Len moves, at the end: a stop between the
// blocks leaves the vector as it was (its room perhaps larger).
void TqxDFVec::Resize(int N, const TqxVecAlive* Alive) {
  CheckNewLen(N);
  const std::size_t Block = StopCheckBlockBytes / sizeof(double);
  // The capacity is the size of FRoom whatever its sign, so inline or borrowed room is used up
  // before a separate buffer is made.
  const int Room = FRoom < 0 ? -FRoom : FRoom;
  // Doubling keeps repeated Append cheap: going from 1000 to 1001 elements makes room for 2000,
  // and the next 999 appends only write. Near the limit the doubling is capped at
  // MaxVectorElements.
  if (N > Room) {
    // A buffer of its own, grown as std::vector grows (at least twice the length).
    const int NewRoom = static_cast<int>(std::max<long long>(N, std::min<long long>(2LL * Len, MaxVectorElements)));
    double* P = nullptr;
    try {
      P = static_cast<double*>(::operator new(sizeof(double) * static_cast<std::size_t>(NewRoom)));
    } catch (const std::exception&) {
      RaiseNoMemory();
    }
    // The copy may be stopped between blocks. The handler then releases only the local buffer P
    // and touches no member, which matters because the vector itself may have been freed during
    // the question.
    try {
      VecInBlocks(static_cast<std::size_t>(Len), Block, Alive,
                  [&](std::size_t From, std::size_t Count) { std::copy_n(FData + From, Count, P + From); });
    } catch (...) {
      ::operator delete(P);
      throw;
    }
    // Only a separate buffer is freed here. Numbers that lie behind the object stay allocated,
    // unused, until the object itself is deleted; borrowed numbers stay with their owner.
    if (FRoom > 0) ::operator delete(FData);
    FData = P;
    FRoom = NewRoom;
  }
  if (N > Len) {
    // New elements are zeroed even when the room was already there, since it may still hold
    // numbers from before a shrink. Cutting from 10 to 4 and growing to 6 gives zeros at 5 and 6.
    const auto Added = static_cast<std::size_t>(N - Len);
    VecInBlocks(Added, Block, Alive,
                [&](std::size_t From, std::size_t Count) { std::fill_n(FData + Len + From, Count, 0.0); });
  }
  // A shorter length keeps the room for later growth, so shrinking allocates and copies nothing.
  Len = N;
}

std::unique_ptr<TqxVec> TqxDFVec::NewOfKind(int N) const { return Create(N); }

void TqxDFVec::SortStorage(bool Ascending, std::int32_t* Positions) {
  const auto n = static_cast<std::ptrdiff_t>(Len);
  if (Positions)
    qxsort::SortWithPositions(FData, Positions, n, Ascending);
  else
    qxsort::SortValues(FData, n, Ascending);
  if (Len > 0) Modified = true;
}

namespace {
// A missing value loses digits when stored as a float: -1E16 comes back as -10000000272564224. Set
// and Get therefore agree on this float as the mark, and Get returns the exact MissValue for it.
const float MissFloat = static_cast<float>(MissValue);
}

TqxSFVec::TqxSFVec(int N) {
  ResizeStorage(FData, N, &NothingElseReachesIt());
  InitFormat();
}

std::unique_ptr<TqxSFVec> TqxSFVec::CreateFromArray(const std::vector<double>& Values) {
  return FromValues<TqxSFVec>(Values);
}

void TqxSFVec::Set(int I, double X) {
  CheckIndex(I);
  const float F = IsMiss(X) ? MissFloat : static_cast<float>(X);
  // A double beyond the range of float, such as 1E39, becomes infinity in the cast. It is refused
  // before the store, so the element keeps its old value.
  if (!std::isfinite(F)) throw EMathError();
  FData[static_cast<std::size_t>(I - 1)] = F;
  Modified = true;
}

double TqxSFVec::Get(int I) const {
  CheckIndex(I);
  const float F = FData[static_cast<std::size_t>(I - 1)];
  return F == MissFloat ? MissValue : static_cast<double>(F);
}

int TqxSFVec::GetAsInteger(int I) const { return TruncTo<int>(Get(I)); }

void TqxSFVec::Resize(int N, const TqxVecAlive* Alive) { ResizeStorage(FData, N, Alive); }

std::unique_ptr<TqxVec> TqxSFVec::NewOfKind(int N) const { return std::make_unique<TqxSFVec>(N); }

// Get reads the stored floats in their own order (the float of a missing value as -1E16), so
// sorting the floats sorts the values.
void TqxSFVec::SortStorage(bool Ascending, std::int32_t* Positions) {
  SortKindStorage(FData, Ascending, Positions);
  if (Len > 0) Modified = true;
}

template <class T, class TKind> TqxIntVec<T, TKind>::TqxIntVec(int N) {
  ResizeStorage(FData, N, &NothingElseReachesIt());
  InitFormat();
}

template <class T, class TKind> void TqxIntVec<T, TKind>::Set(int I, double X) {
  CheckIndex(I);
  // The conversion throws before the assignment, so a refused value leaves the element as it was.
  // Fractions are cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  FData[static_cast<std::size_t>(I - 1)] = TruncTo<T>(X);
  Modified = true;
}

template <class T, class TKind> double TqxIntVec<T, TKind>::Get(int I) const { return Element(I); }

template <class T, class TKind> int TqxIntVec<T, TKind>::GetAsInteger(int I) const { return Element(I); }

// Integers are written without the padding to Width that the real kinds use, and without a test
// for missing, since these kinds cannot store MissValue.
template <class T, class TKind> std::string TqxIntVec<T, TKind>::GetAsString(int I) const {
  return IntText(Element(I));
}

template <class T, class TKind> T TqxIntVec<T, TKind>::Element(int I) const {
  CheckIndex(I);
  return FData[static_cast<std::size_t>(I - 1)];
}

template <class T, class TKind> void TqxIntVec<T, TKind>::SetElement(int I, T N) {
  CheckIndex(I);
  FData[static_cast<std::size_t>(I - 1)] = N;
}

template <class T, class TKind> void TqxIntVec<T, TKind>::Resize(int N, const TqxVecAlive* Alive) {
  ResizeStorage(FData, N, Alive);
}

template <class T, class TKind> std::unique_ptr<TqxVec> TqxIntVec<T, TKind>::NewOfKind(int N) const {
  // TKind is the concrete class built on this template, so the new vector has the real type and
  // not just the shared base.
  return std::make_unique<TKind>(N);
}

template <class T, class TKind> void TqxIntVec<T, TKind>::SortStorage(bool Ascending, std::int32_t* Positions) {
  SortKindStorage(FData, Ascending, Positions);
  if (Len > 0) Modified = true;
}

// The template members are defined in this source file, so the two element types are instantiated
// here for the other users of the class to link against. A third integer kind would need its own
// line.
template class TqxIntVec<std::int16_t, TqxSIVec>;
template class TqxIntVec<std::int32_t, TqxLIVec>;

std::unique_ptr<TqxSIVec> TqxSIVec::CreateFromArray(const std::vector<double>& Values) {
  return FromValues<TqxSIVec>(Values);
}

std::unique_ptr<TqxLIVec> TqxLIVec::CreateFromArray(const std::vector<std::int32_t>& Values) {
  auto V = std::make_unique<TqxLIVec>(CheckedLen(static_cast<long long>(Values.size())));
  // Both sides hold 32-bit integers, so they are copied directly without the detour through double
  // that Set would make.
  std::copy(Values.begin(), Values.end(), V->FData.begin());
  return V;
}

// ---- element-wise operations -----------------------------------------------------------------

std::unique_ptr<TqxDFVec> TqxVec::ElemOpScalar(std::uint8_t, bool, double, bool) {
  throw EAbstractError();
}

std::unique_ptr<TqxDFVec> TqxDFVec::ElemOpScalar(std::uint8_t Op, bool NewVec, double X, bool ScalarFirst) {
  // Writing through the reference T lets one loop serve both modes. ScalarFirst decides the
  // operand order, which matters for operations such as subtraction: X - element or element - X.
  auto R = NewVec ? TqxDFVec::Create(Len) : nullptr;
  TqxVec& T = R ? static_cast<TqxVec&>(*R) : *this;
  // A code without an operator does nothing: a new vector keeps its zeros, and in place the
  // elements stay as they are.
  if (const TBinaryOp F = BinaryOp(Op))
    for (int I = 1; I <= Len; ++I) T.Set(I, ScalarFirst ? F(X, Get(I)) : F(Get(I), X));
  return R;
}

std::unique_ptr<TqxDFVec> TqxVec::ElemOpVector(const TqxVec& Other, std::uint8_t Op, bool NewVec,
                                               std::int16_t& Err) {
  Err = 0;
  // The lengths are compared before anything is made or changed, so on error 701 the caller gets
  // null and an untouched vector.
  if (Other.Len != Len) {
    Err = 701;
    return nullptr;
  }
  auto R = Target(NewVec);
  // In place, results are stored by the kind of this vector: a result of 3.5 becomes 3 in an
  // integer vector, while the new vector of doubles would keep 3.5.
  TqxVec& T = R ? static_cast<TqxVec&>(*R) : *this;
  if (const TBinaryOp F = BinaryOp(Op))
    for (int I = 1; I <= Len; ++I) T.Set(I, F(Get(I), Other.Get(I)));
  return R;
}

std::unique_ptr<TqxDFVec> TqxVec::ElemFunction(int Code, bool NewVec) {
  auto R = Target(NewVec);
  TqxVec& T = R ? static_cast<TqxVec&>(*R) : *this;
  // A code with no function follows the same rule as an unknown operator: zeros in a new vector,
  // no change in place.
  if (const TUnaryFunction F = ScalarFunction(Code))
    for (int I = 1; I <= Len; ++I) T.Set(I, F(Get(I)));
  return R;
}

std::unique_ptr<TqxDFVec> TqxVec::AddScaled(const TqxVec& Other, bool NewVec, double Alpha,
                                            std::int16_t& Err) {
  Err = 0;
  if (Other.Len != Len) {
    Err = 701;
    return nullptr;
  }
  auto R = Target(NewVec);
  TqxVec& T = R ? static_cast<TqxVec&>(*R) : *this;
  for (int I = 1; I <= Len; ++I) {
    const double Product = Alpha * Other.Get(I);
    // An overflow raises at the element where it happens. When working in place, the elements
    // before it already hold their new values.
    T.Set(I, Finite(static_cast<long double>(Product + Get(I))));
  }
  return R;
}

std::unique_ptr<TqxDFVec> TqxVec::KronProd(const TqxVec& Other) const {
  // The second vector varies fastest: (1, 2) with (10, 20, 30) gives 10, 20, 30, 20, 40, 60. The
  // length is multiplied in 64 bits before it is checked.
  auto R = TqxDFVec::Create(CheckedLen(static_cast<long long>(Len) * Other.Len));
  int K = 0;
  for (int I = 1; I <= Len; ++I)
    for (int J = 1; J <= Other.Len; ++J) R->Set(++K, ScalarMul(Get(I), Other.Get(J)));
  return R;
}

double TqxVec::DotProduct(const TqxVec& Other, std::int16_t& Err) const {
  Err = 0;
  if (Other.Len != Len) {
    Err = 701;
    return MissValue;
  }
  // Adding in long double lets partial sums exceed the range of double where the platform's long
  // double is wider; only the final result must fit. Two empty vectors give 0.
  long double S = 0;
  for (int I = 1; I <= Len; ++I) S += static_cast<long double>(Get(I)) * Other.Get(I);
  return Finite(S);
}

std::unique_ptr<TqxDFVec> ProdEscVec(TqxVec& V, bool NewVec, double X) {
  auto R = NewVec ? TqxDFVec::Create(V.GetLen()) : nullptr;
  TqxVec& T = R ? static_cast<TqxVec&>(*R) : V;
  for (int I = 1; I <= V.GetLen(); ++I) T.Set(I, ScalarMul(X, V.Get(I)));
  return R;
}

namespace {
std::unique_ptr<TqxDFVec> PairOp(const char* Routine, TBinaryOp F, TqxVec& A, const TqxVec& B, bool NewVec) {
  // These routines have no Err parameter, so a length mismatch is thrown, with the name of the
  // calling routine in front of the message.
  if (A.GetLen() != B.GetLen())
    throw Exception(std::string(Routine) + ": Os vetores não possuem o mesmo tamanho !");
  auto R = NewVec ? TqxDFVec::Create(A.GetLen()) : nullptr;
  TqxVec& T = R ? static_cast<TqxVec&>(*R) : A;
  for (int I = 1; I <= A.GetLen(); ++I) T.Set(I, F(A.Get(I), B.Get(I)));
  return R;
}
}  // namespace

std::unique_ptr<TqxDFVec> VecSum(TqxVec& A, const TqxVec& B, bool NewVec) {
  return PairOp("VecSum", ScalarAdd, A, B, NewVec);
}

std::unique_ptr<TqxDFVec> VecSub(TqxVec& A, const TqxVec& B, bool NewVec) {
  return PairOp("VecSub", ScalarSub, A, B, NewVec);
}

std::unique_ptr<TqxDFVec> VecProd(TqxVec& A, const TqxVec& B, bool NewVec) {
  return PairOp("VecProd", ScalarMul, A, B, NewVec);
}

// ---- whole-vector tests ----------------------------------------------------------------------

bool TqxVec::AllCompare(std::uint8_t Op, double X) const {
  // Codes 5 to 10 are the ones accepted as comparisons, and any other code answers false. The
  // value stands on the left, so the test reads X op element. An empty vector satisfies every
  // accepted comparison.
  if (Op < 5 || Op > 10) return false;
  const TBinaryOp F = BinaryOp(Op);
  for (int I = 1; I <= Len; ++I)
    if (F(X, Get(I)) != 1.0) return false;
  return true;
}

bool TqxVec::AnyCompare(std::uint8_t Op, double X) const {
  if (Op < 5 || Op > 10) return false;
  const TBinaryOp F = BinaryOp(Op);
  // Stops at the first match. An empty vector gives false here, where AllCompare gives true.
  for (int I = 1; I <= Len; ++I)
    if (F(X, Get(I)) == 1.0) return true;
  return false;
}

bool TqxVec::HasMissing() const {
  for (int I = 1; I <= Len; ++I)
    if (IsMiss(Get(I))) return true;
  return false;
}

bool TqxVec::AnyMissingAt(const TqxVec& Index) const {
  for (int K = 1; K <= Index.Len; ++K) {
    const double P = Index.Get(K);
    // Positions outside 1..Len are skipped instead of raising an error, which is why the range is
    // tested before Get. A fractional position is cut, so 2.7 looks at element 2.
    if (P >= 1 && P <= Len && IsMiss(Get(static_cast<int>(P)))) return true;
  }
  return false;
}

// ---- statistics ------------------------------------------------------------------------------

double TqxVec::Sum(int& N) const {
  // N counts the elements actually added. If they are all missing, or there are none, the sum is 0
  // with N = 0, so callers must look at N to tell this from a true zero sum.
  N = 0;
  long double S = 0;
  for (int I = 1; I <= Len; ++I) {
    const double X = Get(I);
    if (IsMiss(X)) continue;
    S += X;
    ++N;
  }
  return Finite(S);
}

double TqxVec::SumAbs(int& N) const {
  N = 0;
  long double S = 0;
  for (int I = 1; I <= Len; ++I) {
    const double X = Get(I);
    if (IsMiss(X)) continue;
    S += std::fabs(X);
    ++N;
  }
  return Finite(S);
}

double TqxVec::SumOfSq(int& N) const {
  N = 0;
  long double S = 0;
  for (int I = 1; I <= Len; ++I) {
    const double X = Get(I);
    if (IsMiss(X)) continue;
    // The factor is widened before the product, so the square is formed in long double and not
    // first rounded to double.
    S += static_cast<long double>(X) * X;
    ++N;
  }
  return Finite(S);
}

// The root of the sum of squares over the non-missing elements: 3 and 4 give 25 and then 5. N is
// filled by SumOfSq.
double TqxVec::Norm(int& N) const { return ScalarSqrt(SumOfSq(N)); }

double TqxVec::RangeMean(int From, int To, int& N) const {
  N = 0;
  long double M = 0;
  for (int I = From; I <= To; ++I) {
    const double X = Get(I);
    if (IsMiss(X)) continue;
    ++N;
    // Updates a running mean instead of keeping a large sum: for 2, 4, 9 it goes 2, then 2 + (4 -
    // 2)/2 = 3, then 3 + (9 - 3)/3 = 5. N must be raised before the division.
    M += (X - M) / N;
  }
  const double R = static_cast<double>(M);
  // Without usable values, or with a result that does not fit a double, the mean is missing rather
  // than an exception, unlike the Finite results of Sum.
  return N == 0 || !std::isfinite(R) ? MissValue : R;
}

double TqxVec::Mean(int& N) const { return RangeMean(1, Len, N); }

void TqxVec::RangeMeanVar(int From, int To, double& Mean, double& Variance, int& N) const {
  N = 0;
  // An empty range is answered before the bounds are checked, so an empty vector, whose range is
  // 1..0, gives zeros and N = 0 instead of a range error.
  if (To < From) {
    Mean = Variance = 0.0;
    return;
  }
  // A range beyond the vector raises what reading its first outside element would.
  CheckIndex(From);
  if (To > Len) CheckIndex(Len + 1);
  const TqxMoments R = RangeMoments(*this, From, To, 2);
  N = static_cast<int>(R.N);
  Mean = Finite(R.Mean);
  // M2 is the sum of squared deviations, divided by N - 1 for the sample variance. A single value
  // has no spread to estimate, and 0 avoids the division by zero.
  Variance = N > 1 ? Finite(R.M2 / (N - 1)) : 0.0;
}

void TqxVec::MeanVar(double& Mean, double& Variance, int& N) const { RangeMeanVar(1, Len, Mean, Variance, N); }

double TqxVec::Max() const {
  double R = MissValue;
  bool Found = false;
  for (int I = 1; I <= Len; ++I) {
    const double X = Get(I);
    if (IsMiss(X)) continue;
    // Found decides whether there is a candidate yet, not the value of R. R starts as MissValue,
    // which is itself a number, and a real element below it must still be accepted as the maximum.
    if (!Found || X > R) R = X;
    Found = true;
  }
  return R;
}

double TqxVec::Min() const {
  double R = MissValue;
  bool Found = false;
  for (int I = 1; I <= Len; ++I) {
    const double X = Get(I);
    if (IsMiss(X)) continue;
    // Without Found the starting MissValue, a very large negative number, would beat nearly any
    // real element and be returned as the minimum.
    if (!Found || X < R) R = X;
    Found = true;
  }
  return R;
}

void TqxVec::MinMax(double& Min, double& Max) const {
  Min = Max = MissValue;
  int I = 1;
  while (I <= Len && IsMiss(Get(I))) ++I;
  if (I > Len) return;
  Min = Max = Get(I);
  // Takes an ordered pair, so the larger value is compared only with Max and the smaller only with
  // Min. Each full pair costs three comparisons instead of four.
  auto Take = [&](double Small, double Large) {
    if (Large > Max) Max = Large;
    if (Small < Min) Min = Small;
  };
  // Starts after the first non-missing element and steps by pairs. With Len 6 and a value at 1,
  // the pairs are (2,3) and (4,5), and element 6 is left for the last line. A pair with one
  // missing value passes the other as both small and large.
  for (I = I + 1; I + 1 <= Len; I += 2) {
    const double A = Get(I), B = Get(I + 1);
    const bool MA = IsMiss(A), MB = IsMiss(B);
    if (!MA && !MB) {
      if (A > B) Take(B, A);
      else Take(A, B);
    } else if (!MA) {
      Take(A, A);
    } else if (!MB) {
      Take(B, B);
    }
  }
  if (I == Len && !IsMiss(Get(I))) Take(Get(I), Get(I));
}

double TqxVec::Extreme(bool IsMin) const {
  int Pos;
  return ExtremePos(IsMin, Pos);
}

// Unlike Max and Min this does not skip missing elements; they are compared by their stored
// number. An empty vector raises ERangeError at the first Get.
double TqxVec::ExtremePos(bool IsMin, int& Pos) const {
  double R = Get(1);
  Pos = 1;
  for (int I = 2; I <= Len; ++I) {
    const double X = Get(I);
    // The strict comparison keeps the first of equal values: the maximum of 7, 9, 9 is reported at
    // position 2.
    if (IsMin ? X < R : X > R) {
      R = X;
      Pos = I;
    }
  }
  return R;
}

std::unique_ptr<TqxDFVec> TqxVec::Accum(bool NewVec) {
  auto R = Target(NewVec);
  TqxVec& T = R ? static_cast<TqxVec&>(*R) : *this;
  long double S = 0;
  for (int I = 1; I <= Len; ++I) {
    const double X = Get(I);
    if (IsMiss(X)) {
      // A missing element stays missing and does not break the running sum: 1, missing, 2 gives 1,
      // missing, 3.
      T.Set(I, MissValue);
    } else {
      S += X;
      T.Set(I, Finite(S));
    }
  }
  return R;
}

std::unique_ptr<TqxDFVec> TqxVec::DescStats() const {
  // Order 4 asks for the moments up to the fourth, which kurtosis needs. The empty vector uses
  // default moments because RangeMoments requires at least one element.
  const TqxMoments R = Len > 0 ? RangeMoments(*this, 1, Len, 4) : TqxMoments();
  const long double N = R.N, M1 = R.Mean, M2 = R.M2, M3 = R.M3, M4 = R.M4;
  const double n = static_cast<double>(N);
  const double Mean = N > 0 ? Finite(M1) : MissValue;
  const double CSS = Finite(M2);
  // Spread and shape need two, three and four values; undefined entries are missing and the
  // others stand.
  const double S2 = N > 1 ? ScalarDiv(CSS, n - 1) : MissValue;
  const double S = ScalarSqrt(S2);
  // S times S2 is the cube of the standard deviation, which makes the skewness free of the unit of
  // the data.
  const double Skew = ScalarDiv(Finite(N * M3), ScalarMul((n - 1) * (n - 2), ScalarMul(S, S2)));
  // The excess kurtosis with the small-sample correction. For 1 to 5, M2 = 10, M4 = 34 and S2 =
  // 2.5, so it is (5·6·34 - 3·4·100) / (4·3·2·6.25) = -180 / 150 = -1.2.
  const double Kurt = ScalarDiv(Finite(N * (N + 1) * M4 - 3 * (N - 1) * M2 * M2),
                                ScalarMul((n - 1) * (n - 2) * (n - 3), ScalarMul(S2, S2)));
  // The order of the entries is the interface, since callers find them by position: the count
  // twice, mean, sum, variance, standard deviation, standard error, coefficient of variation in
  // percent, corrected sum of squares, skewness and kurtosis.
  return TqxDFVec::CreateFromArray({n, n, Mean, N > 0 ? Finite(R.Sum) : 0.0, S2, S,
                                    ScalarDiv(S, std::sqrt(n)), ScalarDiv(ScalarMul(100.0, S), Mean),
                                    CSS, Skew, Kurt});
}

namespace {

// The quantile at probability p of n values whose k-th smallest (from 1) is At(k).
template <class TAt>
double QuantileOf(double p, int n, TAt At) {
  // A probability outside 0..1 gives a missing result without asking for any element, so one bad
  // probability does not spoil the others.
  if (p < 0 || p > 1) return MissValue;
  if (FloatEquals(p, 0)) return At(1);
  if (FloatEquals(p, 1)) return At(n);
  // When p·n is whole, the k-th and the next value are averaged; otherwise the next one up is
  // taken. With n = 10, p = 0.5 averages the 5th and 6th values, while p = 0.25 gives 2.5 and
  // takes the 3rd. The rank is capped at n.
  const double np = p * n;
  const int k = static_cast<int>(np);
  if (FloatEquals(np - k, 0) && k >= 1 && k < n) return (At(k) + At(k + 1)) / 2;
  return At(std::min(k + 1, n));
}

}  // namespace

TqxVec& TqxVec::Quantiles(TqxVec& P) const {
  // Reads element k as the k-th smallest, so this vector must already be sorted in ascending
  // order. Each probability in P is replaced by its quantile.
  for (int K = 1; K <= P.Len; ++K) P.Set(K, QuantileOf(P.Get(K), Len, [this](int k) { return Get(k); }));
  return P;
}

TqxVec& QuantilesBySelection(std::span<double> Values, TqxVec& P) {
  const int n = static_cast<int>(Values.size());
  // The order statistics the probabilities need, then each put in its place by selection.
  std::vector<std::ptrdiff_t> Ranks;
  // First pass: QuantileOf is run with a reader that only notes which ranks it asks for, and its
  // result is dropped. Using the same function in both passes ensures that each rank read later
  // was selected. P must stay unchanged here, since its probabilities are needed again.
  for (int K = 1; K <= P.GetLen(); ++K)
    QuantileOf(P.Get(K), n, [&Ranks](int k) {
      Ranks.push_back(k - 1);
      return 0.0;
    });
  if (n == 0 && !Ranks.empty()) throw ERangeError();  // as Quantiles of an empty vector
  // The ranks are passed on in ascending order and without repeats, as zero-based positions.
  std::sort(Ranks.begin(), Ranks.end());
  Ranks.erase(std::unique(Ranks.begin(), Ranks.end()), Ranks.end());
  // Selection reorders the caller's values. Afterwards only the requested ranks can be relied on
  // to hold their order statistic, which is cheaper than a full sort.
  qxsort::SelectRanks(Values.data(), n, Ranks.data(), Ranks.size());
  for (int K = 1; K <= P.GetLen(); ++K)
    P.Set(K, QuantileOf(P.Get(K), n, [&Values](int k) { return Values[static_cast<std::size_t>(k - 1)]; }));
  return P;
}

std::unique_ptr<TqxDFVec> TqxVec::Ranks() const {
  // rank = 0.5 + #(below) + 0.5 #(equal, itself included). The counts do not depend on how ties
  // are ordered, so any sort of a copy serves to count.
  std::vector<double> Sorted = Values();
  std::sort(Sorted.begin(), Sorted.end());
  auto R = TqxDFVec::Create(Len);
  for (int I = 1; I <= Len; ++I) {
    const double X = Get(I);
    const auto Lo = std::lower_bound(Sorted.begin(), Sorted.end(), X);
    const auto Hi = std::upper_bound(Lo, Sorted.end(), X);
    // Lo counts the smaller values and Hi - Lo the equal ones, so ties share their mean rank. In
    // 10, 20, 20, 30 each 20 gets 0.5 + 1 + 0.5·2 = 2.5.
    R->Set(I, 0.5 + static_cast<double>(Lo - Sorted.begin()) + 0.5 * static_cast<double>(Hi - Lo));
  }
  return R;
}

double TqxVec::PolyValue(double X) const {
  // Horner's scheme from the last coefficient down; element 1 is the constant term. For 1, 2, 3 at
  // X = 2 it goes 3, then 3·2 + 2 = 8, then 8·2 + 1 = 17. An empty vector raises ERangeError.
  long double R = Get(Len);
  for (int I = Len - 1; I >= 1; --I) R = R * X + Get(I);
  return Finite(R);
}

// ---- sorting and searching -------------------------------------------------------------------

void TqxVec::ShellSort(bool Ascending) {
  std::vector<double> V = Values();
  const int N = Len;
  // The gaps halve down to 1: for 10 elements they are 5, 2 and 1. The last pass is a plain
  // insertion sort by swaps and is the one that guarantees the order.
  for (int Gap = N / 2; Gap > 0; Gap /= 2)
    for (int I = 0; I < N - Gap; ++I)
      for (int J = I; J >= 0 && CompareFloat(Ascending, V[J], V[J + Gap]) == 1; J -= Gap)
        std::swap(V[J], V[J + Gap]);
  StoreValues(V);
}

void TqxVec::QuickSort(bool Ascending) { SortStorage(Ascending, nullptr); }

// Sorts this vector itself and returns where each element came from: entry K is the old position
// of the element now at K. For 30, 10, 20 in ascending order the vector becomes 10, 20, 30 and the
// result is 2, 3, 1.
std::unique_ptr<TqxLIVec> TqxVec::QuickSortIndex(bool Ascending) {
  auto Index = std::make_unique<TqxLIVec>(Len);
  std::vector<std::int32_t> Positions(static_cast<std::size_t>(Len));
  for (int I = 0; I < Len; ++I) Positions[static_cast<std::size_t>(I)] = I + 1;
  SortStorage(Ascending, Positions.data());
  for (int I = 1; I <= Len; ++I) Index->SetInt(I, Positions[static_cast<std::size_t>(I - 1)]);
  return Index;
}

std::unique_ptr<TqxVec> TqxVec::Sort(bool NewVec, bool Ascending) {
  // In place the caller gets null, as with the element-wise operations. Otherwise a duplicate of
  // the same kind is sorted and this vector keeps its order.
  if (!NewVec) {
    QuickSort(Ascending);
    return nullptr;
  }
  auto R = Duplicate();
  R->QuickSort(Ascending);
  return R;
}

std::unique_ptr<TqxDFVec> TqxVec::SortRanks(bool Ascending, bool SortSelf) {
  std::unique_ptr<TqxVec> Work = SortSelf ? nullptr : Duplicate();
  TqxVec& Sorted = Work ? *Work : *this;
  const auto Index = Sorted.QuickSortIndex(Ascending);
  auto R = TqxDFVec::Create(Len);
  // Writes place K back to the element's original position, so 30, 10, 20 gives 3, 1, 2. Tied
  // values get successive ranks here, where Ranks gives them their mean.
  for (int K = 1; K <= Len; ++K) R->Set(Index->GetInt(K), IsMiss(Sorted.Get(K)) ? MissValue : K);
  return R;
}

void TqxVec::Permute(const TqxVec& Index, std::int16_t& Err) {
  Err = 0;
  if (Index.Len != Len) {
    Err = 701;
    return;
  }
  const std::vector<double> Old = Values();
  std::vector<double> V(Old.size());
  for (int I = 1; I <= Len; ++I) {
    const int From = Index.GetAsInteger(I);
    // A bad position is found before StoreValues runs, so the vector is still unchanged when this
    // raises.
    if (From < 1 || From > Len) throw ERangeError();
    V[static_cast<std::size_t>(I - 1)] = Old[static_cast<std::size_t>(From - 1)];
  }
  StoreValues(V);
}

std::unique_ptr<TqxVec> TqxVec::SelectByIndex(const TqxVec& Index) const {
  auto R = NewOfKind(Index.Len);
  R->Name = Name;
  // The index may repeat positions and be longer or shorter than this vector. A position outside
  // it raises through Get.
  for (int K = 1; K <= Index.Len; ++K) R->Set(K, Get(Index.GetAsInteger(K)));
  return R;
}

bool TqxVec::Find(double X, int& Index) const {
  for (int I = 1; I <= Len; ++I)
    if (FloatEquals(Get(I), X)) {
      Index = I;
      return true;
    }
  Index = -1;
  return false;
}

std::unique_ptr<TqxSIVec> TqxVec::FindIndexes(double X, bool (*Compare)(double, double)) const {
  // Runs twice over the elements: once to count the matches so that the result is made at its
  // final size, and once to store them. Both passes must use the same condition. Positions are
  // stored in 16 bits, so a match beyond 32767 raises ERangeError.
  int Count = 0;
  for (int I = 1; I <= Len; ++I) {
    const double E = Get(I);
    if (!IsMiss(E) && Compare(E, X)) ++Count;
  }
  auto R = std::make_unique<TqxSIVec>(Count);
  int K = 0;
  for (int I = 1; I <= Len; ++I) {
    const double E = Get(I);
    if (!IsMiss(E) && Compare(E, X)) R->Set(++K, I);
  }
  return R;
}

std::unique_ptr<TqxSIVec> TqxVec::FindGT(double X) const { return FindIndexes(X, CompareGT); }
std::unique_ptr<TqxSIVec> TqxVec::FindGTE(double X) const { return FindIndexes(X, CompareGE); }
std::unique_ptr<TqxSIVec> TqxVec::FindLT(double X) const { return FindIndexes(X, CompareLT); }
std::unique_ptr<TqxSIVec> TqxVec::FindLTE(double X) const { return FindIndexes(X, CompareLE); }

namespace {
// Positions of the first window of Period elements whose Score (sum or mean) is smallest.
std::unique_ptr<TqxSIVec> FindMinWindow(const TqxVec& V, std::uint16_t Period, bool AsMean) {
  // A window must hold at least one element and fit in the vector. This also guarantees that the
  // first Score reads only existing elements.
  if (Period == 0 || Period > V.GetLen()) throw Exception("Período inválido");
  auto Score = [&](int Start) {
    double S = 0;
    for (int I = Start; I < Start + Period; ++I) S += V.Get(I);
    return AsMean ? S / Period : S;
  };
  int Best = 1;
  double BestScore = Score(1);
  for (int Start = 2; Start <= V.GetLen() - Period + 1; ++Start) {
    const double S = Score(Start);
    // The strict comparison keeps the earliest of equal windows. For 4, 1, 2, 5, 0 with Period 2
    // the sums are 5, 3, 7, 5, so the window starts at 2 and the result is 2, 3.
    if (S < BestScore) {
      BestScore = S;
      Best = Start;
    }
  }
  auto R = std::make_unique<TqxSIVec>(Period);
  for (int K = 1; K <= Period; ++K) R->Set(K, Best + K - 1);
  return R;
}
}  // namespace

std::unique_ptr<TqxSIVec> TqxVec::FindMinSun(std::uint16_t Period) const { return FindMinWindow(*this, Period, false); }

std::unique_ptr<TqxSIVec> TqxVec::FindMinMean(std::uint16_t Period) const { return FindMinWindow(*this, Period, true); }

// ---- builders --------------------------------------------------------------------------------

std::unique_ptr<TqxLIVec> IndexSequence(int From, int To) {
  if (To < From) return nullptr;
  // The length is computed in 64 bits because To - From can exceed int when From is negative.
  auto R = std::make_unique<TqxLIVec>(CheckedLen(static_cast<long long>(To) - From + 1));
  for (int K = 1; K <= R->GetLen(); ++K) R->SetInt(K, From + K - 1);
  return R;
}

std::unique_ptr<TqxVec> ConstantVec(int Count, bool AsDouble, double X) {
  std::unique_ptr<TqxVec> R;
  if (AsDouble) R = TqxDFVec::Create(Count);
  else R = std::make_unique<TqxLIVec>(Count);
  // The integer kind cuts X toward zero, so 2.7 fills with 2, and a value out of range raises
  // ERangeError.
  R->Fill(X);
  return R;
}

std::unique_ptr<TqxDFVec> VecOfTwo(double X, double Y) { return TqxDFVec::CreateFromArray({X, Y}); }

std::unique_ptr<TqxDFVec> AddValueAt(const TqxVec& V, bool AtStart, double X) {
  auto R = TqxDFVec::Create(CheckedLen(static_cast<long long>(V.GetLen()) + 1));
  R->Name = V.Name;
  const int Shift = AtStart ? 1 : 0;
  for (int I = 1; I <= V.GetLen(); ++I) R->Set(I + Shift, V.Get(I));
  R->Set(AtStart ? 1 : R->GetLen(), X);
  return R;
}

namespace {
template <class TKind>
std::unique_ptr<TKind> Concat(std::unique_ptr<TKind>& A, const TqxVec& B, bool KeepA, int Count) {
  // A null A counts as an empty vector, so the first concatenation needs no special case. Count
  // takes the leading elements of B and is clamped to 0..length of B.
  const int LA = A ? A->GetLen() : 0;
  const int LB = std::clamp(Count, 0, B.GetLen());
  auto R = std::make_unique<TKind>(CheckedLen(static_cast<long long>(LA) + LB));
  if (A) R->Name = A->Name;
  for (int I = 1; I <= LA; ++I) R->Set(I, A->Get(I));
  for (int I = 1; I <= LB; ++I) R->Set(LA + I, B.Get(I));
  if (KeepA) return R;
  // A is replaced only after both inputs have been read, so B may refer to the same vector as A.
  // In this mode the result is in A, and null is returned.
  A = std::move(R);
  return nullptr;
}
}  // namespace

std::unique_ptr<TqxDFVec> ConcatDFVec(std::unique_ptr<TqxDFVec>& A, const TqxVec& B, bool KeepA, int Count) {
  return Concat(A, B, KeepA, Count);
}

std::unique_ptr<TqxLIVec> ConcatLIVec(std::unique_ptr<TqxLIVec>& A, const TqxVec& B, bool KeepA, int Count) {
  return Concat(A, B, KeepA, Count);
}

std::unique_ptr<TqxDFVec> StepSequence(std::int16_t& Err, double Start, double Stop, double Step) {
  Err = 0;
  if (Step == 0) throw EMathError();
  const double Steps = (Stop - Start) / Step;
  if (!std::isfinite(Steps)) throw EMathError();
  // A step that leads away from Stop is reported as Err = 1 with null, while a zero step or a
  // count that is not finite raises EMathError.
  if (Steps < 0) {
    Err = 1;
    return nullptr;
  }
  // The count is cut, so the sequence does not aim past Stop: 0 to 1 by 0.3 gives 3.33 steps and
  // the four values 0, 0.3, 0.6, 0.9.
  auto R = TqxDFVec::Create(CheckedLen(Trunc(Steps) + 1));
  double X = Start;
  for (int I = 1; I <= R->GetLen(); ++I) {
    R->Set(I, X);
    // Each value is made from the one before it, so rounding errors add up over a long sequence
    // and the last value may differ slightly from Stop.
    X += Step;
  }
  return R;
}

std::unique_ptr<TqxDFVec> KronProdList(const std::vector<const TqxVec*>& List) {
  if (List.empty()) return nullptr;
  std::unique_ptr<TqxDFVec> R = TqxDFVec::Create(List[0]->GetLen());
  R->Name = List[0]->Name;
  for (int I = 1; I <= R->GetLen(); ++I) R->Set(I, List[0]->Get(I));
  // Multiplies from left to right, each product becoming the left factor of the next, so the
  // lengths multiply: 2, 3 and 4 give 24. The old R is released only after the new product is
  // complete.
  for (std::size_t K = 1; K < List.size(); ++K) R = R->KronProd(*List[K]);
  return R;
}

std::unique_ptr<TqxDFVec> RandomIntVec(int Count, int Range, int Offset) {
  auto R = TqxDFVec::Create(Count);
  // A draw of 0.5 with Range 6 and Offset 1 gives trunc(3) + 1 = 4.
  TqxLinear Generator;
  for (int I = 1; I <= Count; ++I)
    R->Set(I, std::trunc(Generator.NextUniform() * Range) + static_cast<double>(Offset));
  return R;
}

std::unique_ptr<TqxDFVec> NormalRandomVec(int Count) { return TqxNormal01().Sample(Count); }

// ---- typed lists of numbers ------------------------------------------------------------------

namespace {
const TqxCharSet ListSeparators(std::string_view("\t\n\r \"()=\\"));
// Differs from ListSeparators by the comma: index and name lists split at it, lists of values do
// not.
const TqxCharSet StandardSeparators(std::string_view("\t\n\r \"(),=\\"));

std::vector<std::string> TokensOf(const std::string& Text, const TqxCharSet& Separators) {
  TqxCVec C;
  C.Append(Text);
  return C.Tokens(Separators);
}

// The largest list an index or sequence text may stand for: a few hundred megabytes. A text
// of a dozen characters can name billions of values; the count is checked before anything is
// allocated.
constexpr long long MaxSequenceCount = 100000000;

void CheckSequenceCount(long long Count) {
  if (Count > MaxSequenceCount) throw ERangeError("Sequência com elementos demais: " + std::to_string(Count));
}

// An index token: one integer, or an a-b range (a '-' after the first character splits it).
struct TIndexRange {
  long long First, Last;
  // Counts both ends and works in either direction, so 3-7 and 7-3 both stand for 5 indexes.
  long long Count() const { return (Last >= First ? Last - First : First - Last) + 1; }
};

TIndexRange IndexTokenRange(const std::string& Token) {
  // The search starts at the second character so that a leading minus belongs to the number. "3-5"
  // is 3 to 5, "-3-5" is -3 to 5, and "-3" alone has no split and is a single index.
  const std::size_t Dash = Token.find('-', 1);
  if (Dash == std::string::npos) {
    const long long A = TextToInt(Token);
    return {A, A};
  }
  return {TextToInt(Token.substr(0, Dash)), TextToInt(Token.substr(Dash + 1))};
}
}  // namespace

std::unique_ptr<TqxDFVec> StrToDFVec(const std::string& Text) {
  if (Text.empty()) return nullptr;
  std::vector<double> Values;
  for (const std::string& Token : DFVecTokens(Text)) Values.push_back(StrToValue(Token));
  return TqxDFVec::CreateFromArray(Values);
}

std::vector<std::string> DFVecTokens(const std::string& Text) { return TokensOf(Text, ListSeparators); }

std::unique_ptr<TqxLIVec> StrToLIVec(const std::string& Text) {
  if (Text.empty()) return nullptr;
  std::vector<std::int32_t> Values;
  for (const std::string& Token : TokensOf(Text, ListSeparators)) Values.push_back(TextToInt(Token));
  return TqxLIVec::CreateFromArray(Values);
}

std::unique_ptr<TqxLIVec> StrToIndexVec(const std::string& Text, int Limit) {
  // The tokens are first turned into ranges and counted, and only then is the vector made. A short
  // text naming a huge range is thus refused before memory is asked for.
  std::vector<TIndexRange> Ranges;
  long long Count = 0;
  for (const std::string& Token : TokensOf(Text, StandardSeparators)) {
    Ranges.push_back(IndexTokenRange(Token));
    // A negative Limit switches this test off. A single index passes whatever its value, so its
    // range has to be checked where the index is used.
    if (Limit >= 0 && Ranges.back().Count() > 1 && Ranges.back().Count() > Limit)
      throw ERangeError("Intervalo de índices maior que o número de elementos indexados (" + std::to_string(Limit) +
                        "): " + Token);
    Count += Ranges.back().Count();
    CheckSequenceCount(Count);
  }
  try {
    auto R = std::make_unique<TqxLIVec>(static_cast<int>(Count));
    int I = 0;
    for (const TIndexRange& Range : Ranges) {
      // A range written backwards is expanded downwards: "1 3-5 9-7" gives 1, 3, 4, 5, 9, 8, 7.
      const long long Step = Range.Last >= Range.First ? 1 : -1;
      for (long long K = 0, N = Range.Count(); K < N; ++K)
        R->SetInt(++I, static_cast<std::int32_t>(Range.First + K * Step));
    }
    return R;
  } catch (const std::bad_alloc&) {
    throw ERangeError("Sequência com elementos demais: " + std::to_string(Count));
  }
}

std::unique_ptr<TqxDFVec> StrToDFSequence(const std::string& Start, const std::string& Stop,
                                          const std::string& Step) {
  double A, B, H;
  if (!TryParseFloat(TrimBlanks(Start), A) || !TryParseFloat(TrimBlanks(Stop), B) ||
      !TryParseFloat(TrimBlanks(Step), H))
    return nullptr;
  const double Count = (B - A) / H + 1;
  // A zero step makes the division infinite or NaN and ends here with null. A count between -0.5
  // and 0.5 is not refused and gives an empty vector.
  if (!std::isfinite(Count) || Count < -0.5) return nullptr;
  // The count is rounded, not cut as in StepSequence, so the last value may pass Stop by part of a
  // step. From 0 to 1 by 0.35 the count 3.86 becomes 4, and the values are 0, 0.35, 0.7, 1.05.
  const double N = Round(Count);
  // Counted before anything is made: "0", "2e9", "1" names two billion values.
  if (N > static_cast<double>(MaxSequenceCount))
    throw ERangeError("Sequência com elementos demais: " + FormatFloat(N, 17, 0));
  try {
    auto R = TqxDFVec::Create(static_cast<int>(N));
    double X = A;
    for (int I = 1; I <= R->GetLen(); ++I) {
      R->Set(I, X);
      X += H;
    }
    return R;
  } catch (const std::bad_alloc&) {
    return nullptr;   // the vector cannot be made
  }
}

std::unique_ptr<TqxLIVec> StrToLISequence(const std::string& Start, const std::string& Stop,
                                          const std::string& Step) {
  long long A, B, H;
  try {
    A = TextToInt(Start);
    B = TextToInt(Stop);
    H = TextToInt(Step);
  } catch (const EConvertError&) {
    return nullptr;
  }
  // Must precede the division below. Like an unreadable number, a zero step gives null.
  if (H == 0) return nullptr;
  const double Count = static_cast<double>(B - A) / static_cast<double>(H) + 1;
  if (Count < -0.5) return nullptr;
  const double N = Round(Count);
  if (N > static_cast<double>(MaxSequenceCount))
    throw ERangeError("Sequência com elementos demais: " + FormatFloat(N, 17, 0));
  // The final value is worked out in 64 bits and checked against the 32-bit range before anything
  // is allocated, so the casts in the loop cannot lose digits.
  const long long Last = A + (static_cast<long long>(N) - 1) * H;
  if (Last < INT32_MIN || Last > INT32_MAX) return nullptr;
  try {
    auto R = std::make_unique<TqxLIVec>(static_cast<int>(N));
    // Each value is computed from A, with 1LL forcing 64-bit arithmetic. From 10 to 1 by -3 the
    // count is 4 and the values are 10, 7, 4, 1.
    for (int I = 1; I <= R->GetLen(); ++I) R->SetInt(I, static_cast<std::int32_t>(A + (I - 1LL) * H));
    return R;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<TqxLIVec> qxIndexCols(const std::string& Text, const std::vector<std::string>& Names) {
  std::vector<std::int32_t> Positions;
  for (const std::string& Token : TokensOf(Text, StandardSeparators)) {
    // The first name that matches wins. The position is returned from 1, in the order of the
    // tokens, and a name given twice appears twice.
    const auto It = std::find_if(Names.begin(), Names.end(),
                                 [&](const std::string& N) { return SameTextFold(N, Token); });
    if (It == Names.end())
      throw Exception("Função: qxIndexCols\r< " + Token + " > Não é um identificador válido");
    Positions.push_back(static_cast<std::int32_t>(It - Names.begin()) + 1);
  }
  return TqxLIVec::CreateFromArray(Positions);
}

// ---- binary record and files -----------------------------------------------------------------

namespace {
// Signature, length, name, then the numbers: ReadRecordHead reads in this same order, so the two
// must change together.
void VecRecordHead(TqxStreamWriter& Writer, std::string_view Name, int Len) {
  Writer.WriteSignature();
  Writer.WriteInteger(Len);
  Writer.WriteString(Name);
}
}  // namespace

void TqxVec::WriteRecord(TqxStreamWriter& Writer, std::string_view Name, const double* X, int Len) {
  VecRecordHead(Writer, Name, Len);
  Writer.WriteDoubles(X, static_cast<std::size_t>(Len));
}

void TqxVec::SaveToStream(TqxStreamWriter& Writer) const {
  // Doubles are written as one block. The other kinds are written one by one through Get, also as
  // doubles, so the records have the same layout and LoadFromStream returns doubles whichever kind
  // was saved.
  if (const auto* D = dynamic_cast<const TqxDFVec*>(this)) {
    WriteRecord(Writer, Name, D->Data(), Len);
    return;
  }
  VecRecordHead(Writer, Name, Len);
  for (int I = 1; I <= Len; ++I) Writer.WriteDouble(Get(I));
}

std::int32_t TqxVec::ReadRecordHead(TqxStreamReader& Reader, std::string& Name) {
  Reader.ReadSignature();
  const std::int32_t N = Reader.ReadInteger();
  if (N < 0) throw EReadError("Invalid property value");
  // Each element takes 8 bytes of what is left: a larger claim is a damaged stream, refused
  // before anything is allocated.
  if (static_cast<std::uint64_t>(N) * 8 > Reader.Remaining()) throw EReadError();
  Name = Reader.ReadString();
  // The test is repeated because reading the name has used up part of what remained.
  if (static_cast<std::uint64_t>(N) * 8 > Reader.Remaining()) throw EReadError();
  return N;
}

void TqxVec::ReadRecordNumbers(TqxStreamReader& Reader, double* X, int N) {
  Reader.ReadCheckedDoubles(X, static_cast<std::size_t>(N), MissValue);  // a stored infinity or NaN is no value
}

std::string TqxVec::RecordHeadBytes(int Len) {
  std::string Head;
  TqxStreamWriter Writer(Head);
  VecRecordHead(Writer, std::string_view(), Len);
  // Gives the bytes of a record head with an empty name, produced by the same routine that writes
  // real records so that the two cannot drift apart.
  return Head;
}

std::unique_ptr<TqxDFVec> TqxVec::LoadFromStream(TqxStreamReader& Reader) {
  std::string RecordName;
  const std::int32_t N = ReadRecordHead(Reader, RecordName);
  auto V = TqxDFVec::Create(N);
  V->Name = RecordName;
  ReadRecordNumbers(Reader, V->Data(), N);
  // A vector just read matches its stored record, so it starts as unmodified.
  V->Modified = false;
  return V;
}

namespace {
bool HasExtension(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of('/');
  const std::size_t Dot = Path.find_last_of('.');
  // Only a dot after the last slash counts, so a dot in a folder name does not pass for an
  // extension: "a.b/list" has none and SaveToFile adds ".vet".
  return Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash);
}
}  // namespace

void TqxVec::SaveToFile(const std::string& Path) {
  WriteStreamToFile(HasExtension(Path) ? Path : Path + ".vet", [this](TqxStreamWriter& Writer) { SaveToStream(Writer); });
  // Reached only if the write did not throw, so after a failed save the vector still counts as
  // modified.
  Modified = false;
}

std::unique_ptr<TqxDFVec> TqxVec::LoadFromFile(const std::string& Path) {
  // The path is used exactly as given. SaveToFile may have added ".vet", and the caller must then
  // include it here.
  TqxStreamReader Reader(TqxFileSource{Path});
  auto V = LoadFromStream(Reader);
  V->FileName = Path;
  return V;
}

// ---- printed and one-line texts --------------------------------------------------------------

void TqxVec::WriteToText(std::ostream& F, std::uint8_t Digits) const {
  // The first line holds the length and the name, the second the values, both split by semicolons:
  // "3;A" and then "1;2;3". An empty vector writes only the first line.
  std::string Text = IntText(Len) + ";" + Name + "\n";
  if (Len > 0) {
    for (int I = 1; I <= Len; ++I) {
      if (I > 1) Text += ';';
      Text += FormatFloat(Get(I), Digits, 4);
    }
    Text += '\n';
  }
  F.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

void TqxVec::Print(std::vector<std::string>& Lines) const {
  // A width that leaves no room still prints one element per block.
  const int PerBlock = std::max(1, Width > 0 ? (LineWidth - 5) / Width : 1);
  std::string ValueLine;
  for (int From = 1; From <= Len; From += PerBlock) {
    // The last block may be shorter than the others. One string is reused for the value lines,
    // which PrintBlock clears at each call.
    PrintBlock(From, std::min(PerBlock, Len - From + 1), ValueLine, Lines);
    Lines.emplace_back();
  }
  // Closes the listing with one more blank line, which is the only output for an empty vector.
  Lines.emplace_back();
}

void TqxVec::PrintBlock(int From, int Count, std::string& ValueLine, std::vector<std::string>& Lines) const {
  std::string IndexLine;
  ValueLine.clear();
  if (!Name.empty()) {
    // The five blanks over the name keep the index line level with the value line; they are the 5
    // columns that Print takes off LineWidth.
    IndexLine = std::string(5, ' ');
    ValueLine = PadLeft(Name, 5);
  }
  for (int K = From; K < From + Count; ++K) {
    // Both lines pad to the same Width, so each index stands right above its element as long as
    // the texts fit.
    IndexLine += PadTo(IntText(K), Width);
    ValueLine += RealText(Get(K), Width, Precision);
  }
  if (CenterLines) {
    IndexLine = PadCenter(IndexLine, LineWidth);
    ValueLine = PadCenter(ValueLine, LineWidth);
  }
  Lines.push_back(IndexLine);
  Lines.push_back(ValueLine);
}

std::string TqxVec::ToText() const {
  std::string Text;
  for (int I = 1; I <= Len; ++I) {
    if (I > 1) Text += ' ';
    Text += GetAsString(I);
  }
  return Text;
}

std::string TqxVec::ToExprText() const {
  std::string Text = "`" + Name + " = [";
  if (Len == 0) return Text + "`";
  for (int I = 1; I <= Len; ++I) {
    if (I > 1) Text += ',';
    Text += TrimBlanks(GetAsString(I));
  }
  return Text + "]`";
}

// ---- output block ----------------------------------------------------------------------------

void TqxVec::WriteContent(std::vector<std::string>& Lines, int Indent) const {
  // A negative indent counts as zero; converting it straight to an unsigned size would ask for an
  // enormous string.
  std::string Line(Indent > 0 ? static_cast<std::size_t>(Indent) : 0, ' ');
  Line += Name.empty() ? std::string("<Vector>") : "<Vector Name=\"" + XMLEscape(Name, true) + "\">";
  for (int I = 1; I <= Len; ++I) Line += "<e>" + TrimBlanks(GetAsString(I)) + "</e>";
  Line += "</Vector>";
  Lines.push_back(std::move(Line));
}

void TqxVec::WriteBlock(std::vector<std::string>& Lines, int Indent) const {
  WriteBlockFrame(*this, Lines, Indent, Indent + 2);
}

// ---- vector text files -----------------------------------------------------------------------

namespace {
std::unique_ptr<TqxDFVec> ReadVectorRecord(std::istream& F) {
  TqxCVec Record;
  // Reads up to the next semicolon and drops line breaks, so one record may be spread over several
  // lines.
  Record.ReadFromText(F, ';', TqxCharSet(std::string_view("\r\n")));
  std::string Text = Record.Text;
  const std::string Trimmed = TrimBlanks(Text);
  if (UpperFold(Trimmed) == "FIM") return nullptr;
  // Tells a record closed by its semicolon from the rest of the file. The semicolon is removed so
  // that it does not reach the values.
  const bool Ended = !Text.empty() && Text.back() == ';';
  if (Ended) Text.pop_back();
  // A last record is kept even when the file ends right after its ";" (or lacks it); only a
  // blank rest ends the file.
  else if (Trimmed.empty()) return nullptr;
  Text = BytesToUtf8(Text);
  // Splits at the first equals sign: what stands before it is the name, what follows is read as
  // values.
  const std::size_t Eq = Text.find('=');
  // Without a name the record is not one of this format (a file of plain numbers, say): its
  // values would make a vector nobody named.
  if (Eq == std::string::npos || TrimBlanks(std::string_view(Text).substr(0, Eq)).empty())
    throw EReadError(VectorRecordExpected(Text));
  TqxCVec Values;
  Values.Append(Text.substr(Eq + 1));
  auto V = Values.ToDFVec();
  V->Name = Text.substr(0, Eq);
  return V;
}
}  // namespace

std::unique_ptr<TqxDFVec> ReadVectorText(std::istream& F) {
  // Turns a lack of memory into a read error, so that callers of a single record have one
  // exception type to handle.
  try {
    return ReadVectorRecord(F);
  } catch (const std::bad_alloc&) {
    throw EReadError("memória insuficiente para o registro do vetor");
  }
}

std::string VectorRecordExpected(std::string_view Record) {
  std::string Found = TrimBlanks(Record);
  // Cuts by characters and not by bytes, since a cut in the middle of a UTF-8 sequence would leave
  // invalid text in the message. Texts of up to 40 characters are shown whole.
  if (Utf8Length(Found) > 40) Found = Utf8Encode(std::u32string_view(Utf8Decode(Found)).substr(0, 40)) + "…";
  return "esperado um registro da forma nome = valores; (encontrado \"" + Found + "\")";
}

std::vector<std::unique_ptr<TqxDFVec>> ReadVectorTextFile(const std::string& FileName) {
  const std::string Head = "Erro durante a leitura do arquivo de vetores.\n" + FileName;
  std::string Bytes;
  try {
    Bytes = ReadFileBytes(FileName);
  } catch (const std::exception&) {
    throw EReadError(Head + ": o arquivo não pôde ser lido");
  }
  // The line of the byte at Offset (1-based; CR LF, LF and CR each end a line).
  auto LineAt = [&Bytes](std::size_t Offset) {
    int Line = 1;
    for (std::size_t i = 0; i < Offset && i < Bytes.size(); ++i)
      if (Bytes[i] == '\n' || (Bytes[i] == '\r' && (i + 1 >= Bytes.size() || Bytes[i + 1] != '\n'))) ++Line;
    return Line;
  };
  // A null byte means that this is no text file. Testing the whole content first gives a clear
  // message before any record is parsed.
  const std::size_t Nul = Bytes.find('\0');
  if (Nul != std::string::npos)
    throw EReadError(Head + ", linha " + std::to_string(LineAt(Nul)) +
                     ": esperado texto (o arquivo contém bytes nulos; é um arquivo binário?)");
  std::istringstream F(Bytes);
  std::vector<std::unique_ptr<TqxDFVec>> List;
  try {
    for (;;) {
      std::size_t Start = static_cast<std::size_t>(F.tellg());
      // Skips blanks before the record so that a message names the line where its text begins. The
      // min turns "not found", when only blanks are left or tellg has failed, into the end of the
      // file.
      Start = std::min(Bytes.find_first_not_of(" \t\r\n", Start), Bytes.size());
      try {
        std::unique_ptr<TqxDFVec> V = ReadVectorText(F);
        // Null means FIM or a blank rest, so anything after FIM is not read.
        if (!V) break;
        List.push_back(std::move(V));
      } catch (const EReadError&) {
        // What the user sees is the line as the file holds it (the record drops line breaks).
        const std::size_t End = std::min(Bytes.find_first_of("\r\n", Start), Bytes.size());
        // The message is rebuilt from the raw bytes, because the record reader knows neither the
        // file name nor the line. The inner text is dropped, and the first line of the failing
        // record is shown instead.
        throw EReadError(Head + ", linha " + std::to_string(LineAt(Start)) + ": " +
                         VectorRecordExpected(BytesToUtf8(std::string_view(Bytes).substr(Start, End - Start))));
      }
    }
  } catch (const std::bad_alloc&) {
    throw EReadError(Head + ": memória insuficiente para os vetores do arquivo");
  }
  // A file without a single vector is an error, so a returned list has at least one entry.
  if (List.empty())
    throw EReadError(Head + ", linha " + std::to_string(LineAt(Bytes.size())) +
                     ": esperado ao menos um registro da forma nome = valores; antes de FIM ou do fim do arquivo");
  return List;
}
