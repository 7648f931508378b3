/*
 * Writes and reads a binary stream in which integers, strings and lists start with a one-byte tag,
 * while doubles and raw bytes carry none; numbers go low byte first. The writer gathers bytes in
 * FOut and, given a sink, hands them on in pieces; without one they stay there. The reader sees a
 * file through a window: FData is the part in memory, FPos the place in it, FBase the stream
 * offset where it begins, FTotal the stream's length. Single items go through Take, while long
 * runs of doubles have their own loops moving the same fields.
 */
#include "qxTaggedStream.h"
#include "SysUtilsEx.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include "qxCodePage.h"
#include "qxSafeSave.h"
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// Four characters with no terminating zero, so each use must pass the length 4 itself.
const char Signature[4] = {'T', 'P', 'F', '0'};

template <class T>
void AppendLE(std::string& Out, T Value) {
  using U = std::make_unsigned_t<T>;
  // Unsigned, so the shifts bring in zeros for negative values too. The 16-bit 300 (0x012C) goes
  // out as 2C 01.
  U Bits = static_cast<U>(Value);
  for (std::size_t K = 0; K < sizeof(T); ++K) {
    Out += static_cast<char>(Bits & 0xFF);
    Bits = static_cast<U>(Bits >> 8);
  }
}

template <class U>
U LoadLE(const char* P) {
  U Bits = 0;
  // From the last byte to the first, undoing AppendLE: 2C 01 gives 1, then 1 * 256 + 0x2C = 300.
  // The cast to unsigned char keeps a byte of 0x80 or more from spreading its sign over the bits
  // above it.
  for (std::size_t K = sizeof(U); K-- > 0;)
    Bits = static_cast<U>((Bits << 8) | static_cast<unsigned char>(P[K]));
  return Bits;
}

}  // namespace

// ---- writer ---------------------------------------------------------------------------------

void TqxStreamWriter::WriteSignature() {
  FlushWhenFull();
  FOut.append(Signature, 4);
}

void TqxStreamWriter::SetSink(std::function<void(std::string_view)> Sink, std::size_t Chunk) {
  FSink = std::move(Sink);
  // At least 1: with a chunk of 0 the loop in WriteDoubles would take parts of 0 bytes and never
  // end.
  FChunk = std::max<std::size_t>(Chunk, 1);
}

void TqxStreamWriter::Flush() {
  if (!FSink) return;
  FSink(FOut);
  FOut.clear();
}

void TqxStreamWriter::WriteInteger(std::int32_t Value) {
  // The smallest form that holds the value: 127 takes two bytes with its tag, 200 takes three,
  // 40000 takes five. ReadInteger accepts all three forms.
  if (Value >= -128 && Value <= 127) {
    FOut += static_cast<char>(vaInt8);
    AppendLE<std::int8_t>(FOut, static_cast<std::int8_t>(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    FOut += static_cast<char>(vaInt16);
    AppendLE<std::int16_t>(FOut, static_cast<std::int16_t>(Value));
  } else {
    FOut += static_cast<char>(vaInt32);
    AppendLE<std::int32_t>(FOut, Value);
  }
}

void TqxStreamWriter::WriteString(std::string_view Text) {
  if (IsAsciiText(Text)) {
    if (Text.size() <= 255) {
      FOut += static_cast<char>(vaString);
      FOut += static_cast<char>(Text.size());
    } else {
      FOut += static_cast<char>(vaLString);
      AppendLE<std::int32_t>(FOut, static_cast<std::int32_t>(Text.size()));
    }
    FOut.append(Text);
    return;
  }
  // The length written is that of the converted bytes, not of the characters: "Simétrica" has 9
  // characters but 10 bytes in UTF-8. This form has a four-byte length even for short text.
  const std::string Utf8 = BytesToUtf8(Text);
  FOut += static_cast<char>(vaUTF8String);
  AppendLE<std::int32_t>(FOut, static_cast<std::int32_t>(Utf8.size()));
  FOut.append(Utf8);
}

void TqxStreamWriter::WriteListBegin() { FOut += static_cast<char>(vaList); }

void TqxStreamWriter::WriteListEnd() { FOut += static_cast<char>(vaNull); }

void TqxStreamWriter::WriteRaw(std::string_view Bytes) { FOut.append(Bytes); }

void TqxStreamWriter::WriteDouble(double Value) {
  AppendLE<std::uint64_t>(FOut, std::bit_cast<std::uint64_t>(Value));
}

void TqxStreamWriter::WriteDoubles(const double* Values, std::size_t Count) {
  if constexpr (std::endian::native == std::endian::little) {
    const char* P = reinterpret_cast<const char*>(Values);
    std::size_t Left = Count * sizeof(double);
    // With a sink, a long run goes out a chunk at a time.
    while (FSink && FOut.size() + Left > FChunk) {
      // Fills FOut exactly to the chunk, so a double may be split between two flushes. With a
      // chunk of 100, 60 bytes waiting and 200 to write, the parts are 40 and 100, and the last 60
      // stay in FOut. The part is 0 when FOut is already full, and the flush then makes room.
      const std::size_t Part = FChunk > FOut.size() ? FChunk - FOut.size() : 0;
      FOut.append(P, Part);
      P += Part;
      Left -= Part;
      Flush();
    }
    FOut.append(P, Left);
  } else {
    for (std::size_t K = 0; K < Count; ++K) WriteDouble(Values[K]);
  }
}

void TqxStreamWriter::Reserve(std::size_t Bytes) { FOut.reserve(FOut.size() + Bytes); }

// ---- reader ---------------------------------------------------------------------------------

namespace {
// Bytes a reader of a file asks of it at a time (more when one item is longer).
constexpr std::size_t ReaderPiece = std::size_t(1) << 20;
}  // namespace

TqxStreamReader::TqxStreamReader(const TqxFileSource& File) {
  FFile.reset(std::fopen(File.Path.c_str(), "rb"));
  if (!FFile) throw EFOpenError("Não foi possível abrir o arquivo \"" + File.Path + "\". " + SystemErrorText(errno));
  struct stat Info;
  if (fstat(fileno(FFile.get()), &Info) == 0 && S_ISREG(Info.st_mode)) {
    // Only the length is taken here; the bytes are read when an item first needs them.
    FTotal = static_cast<std::size_t>(Info.st_size);
    return;
  }
  // A pipe or device tells no length: the whole of it, as ReadFileBytes reads it.
  FFile.reset();
  // FFile stays null from here on, which tells Refill and ReadDoubles that nothing lies beyond the
  // window.
  FBuffer = ReadFileBytes(File.Path);
  FData = FBuffer;
  FTotal = FBuffer.size();
}

// Moves the unread bytes to the front of the buffer and reads on behind them, at least a
// ReaderPiece where the file has that much. Callers must first check Count against Remaining():
// Want is cut at the stream's end, and a Count beyond it would come back short without an error.
void TqxStreamReader::Refill(std::size_t Count) const {
  if (!FFile) throw EReadError();
  const std::size_t Kept = FData.size() - FPos;
  if (Kept > 0) std::memmove(FBuffer.data(), FData.data() + FPos, Kept);
  // The stream position FBase + FPos is the same before and after; only the window's start moves.
  FBase += FPos;
  FPos = 0;
  const std::size_t Want = std::min(std::max(Count, ReaderPiece), FTotal - FBase);
  if (FBuffer.size() < Want) FBuffer.resize(Want);
  const std::size_t Got = std::fread(FBuffer.data() + Kept, 1, Want - Kept, FFile.get());
  // Set anew each time, since the resize may have moved the buffer the old view pointed into.
  FData = std::string_view(FBuffer.data(), Kept + Got);
  if (Got < Want - Kept) {
    // The file is shorter than it was when opened: the stream ends where the file does.
    FTotal = FBase + FData.size();
    if (Count > FData.size()) throw EReadError();
  }
}

const char* TqxStreamReader::Take(std::size_t Count) {
  // Tested before the window is enlarged, so a huge length in a damaged file fails here rather
  // than asking for that much memory. The pointer returned holds only until the next read, which
  // may shift or move the buffer.
  if (Count > Remaining()) throw EReadError();
  Ensure(Count);
  const char* P = FData.data() + FPos;
  FPos += Count;
  return P;
}

std::uint8_t TqxStreamReader::ReadTag() { return static_cast<std::uint8_t>(*Take(1)); }

// Looks without consuming. The window may be refilled, but the stream position stays.
std::uint8_t TqxStreamReader::NextTag() const {
  if (Remaining() == 0) throw EReadError();
  Ensure(1);
  return static_cast<std::uint8_t>(FData[FPos]);
}

std::int32_t TqxStreamReader::ReadInt32Raw() {
  return static_cast<std::int32_t>(LoadLE<std::uint32_t>(Take(4)));
}

void TqxStreamReader::ReadSignature() {
  // A stream shorter than four bytes skips this and gets the "Invalid stream format" message
  // below. The position advances only when the signature matches.
  if (Remaining() >= 4) Ensure(4);
  if (Remaining() < 4 || std::memcmp(FData.data() + FPos, Signature, 4) != 0)
    throw EReadError("Invalid stream format");
  FPos += 4;
}

std::int32_t TqxStreamReader::ReadInteger() {
  switch (ReadTag()) {
    case vaInt8: return static_cast<std::int8_t>(*Take(1));
    // Loaded unsigned, then cast to the signed type of the same width so that negative values
    // return: FF FF is 65535, then -1.
    case vaInt16: return static_cast<std::int16_t>(LoadLE<std::uint16_t>(Take(2)));
    case vaInt32: return ReadInt32Raw();
    default: throw EReadError("Invalid property value");
  }
}

std::string TqxStreamReader::ReadString() {
  const std::uint8_t Tag = ReadTag();
  std::int64_t Count;
  switch (Tag) {
    case vaString: Count = static_cast<unsigned char>(*Take(1)); break;
    case vaLString:
    case vaUTF8String:
    case vaWString: Count = ReadInt32Raw(); break;
    default: throw EReadError("Invalid property value");
  }
  // Rejected while still signed; cast to size_t a negative length would become a huge one.
  if (Count < 0) throw EReadError("Invalid property value");
  if (Tag == vaWString) {
    // Here Count is in 16-bit units, two bytes each. The product is formed in 64 bits, where a
    // 32-bit size_t could wrap.
    if (static_cast<std::uint64_t>(Count) * 2 > Remaining()) throw EReadError();
    const char* P = Take(static_cast<std::size_t>(Count) * 2);
    std::u16string Units(static_cast<std::size_t>(Count), u'\0');
    for (std::size_t K = 0; K < Units.size(); ++K) Units[K] = LoadLE<std::uint16_t>(P + 2 * K);
    return Utf16ToUtf8(Units);
  }
  const char* P = Take(static_cast<std::size_t>(Count));
  return BytesToUtf8(std::string_view(P, static_cast<std::size_t>(Count)));
}

void TqxStreamReader::ReadListBegin() {
  if (ReadTag() != vaList) throw EReadError("Invalid property value");
}

void TqxStreamReader::ReadListEnd() {
  if (ReadTag() != vaNull) throw EReadError("Invalid property value");
}

// Peeks at the closing vaNull and leaves it in place, so ReadListEnd must still be called to
// consume it.
bool TqxStreamReader::EndOfList() const { return NextTag() == vaNull; }

std::string TqxStreamReader::ReadRaw(std::size_t Count) { return std::string(Take(Count), Count); }

double TqxStreamReader::ReadDouble() { return std::bit_cast<double>(LoadLE<std::uint64_t>(Take(8))); }

void TqxStreamReader::ReadDoubles(double* Out, std::size_t Count) {
  // Divides rather than multiplies, so a very large Count cannot overflow the test.
  if (Count > Remaining() / sizeof(double)) throw EReadError();
  if constexpr (std::endian::native == std::endian::little) {
    // What the window holds, then the rest straight from the file into Out.
    const std::size_t Bytes = Count * sizeof(double);
    const std::size_t InWindow = std::min(Bytes, FData.size() - FPos);
    if (InWindow > 0) std::memcpy(Out, FData.data() + FPos, InWindow);
    FPos += InWindow;
    if (InWindow == Bytes) return;
    if (!FFile) throw EReadError();
    const std::size_t Rest = Bytes - InWindow;
    const std::size_t Got = std::fread(reinterpret_cast<char*>(Out) + InWindow, 1, Rest, FFile.get());
    // The window is used up at this point, so the new base is its end plus the bytes read past it,
    // which is where the file itself stands. The next Refill relies on the two agreeing.
    FBase += FPos + Got;
    FPos = 0;
    FData = std::string_view();
    if (Got < Rest) {
      FTotal = FBase;
      throw EReadError();
    }
  } else {
    for (std::size_t K = 0; K < Count; ++K) Out[K] = std::bit_cast<double>(LoadLE<std::uint64_t>(Take(8)));
  }
}

namespace {
// Count doubles from From (any alignment) to Out, each that is not finite replaced by
// NonFinite; with Stream the stores bypass the cache (the caller ends the run with a fence).
void CopyCheckedDoubles(double* Out, const char* From, std::size_t Count, double NonFinite, bool Stream) {
  for (std::size_t K = 0; K < Count; ++K) {
    double X;
    std::memcpy(&X, From + K * sizeof(double), sizeof X);
    // Replaces NaN and both infinities.
    if (!std::isfinite(X)) X = NonFinite;
#if defined(__x86_64__)
    if (Stream) {
      long long Bits;
      std::memcpy(&Bits, &X, sizeof Bits);
      _mm_stream_si64(reinterpret_cast<long long*>(Out + K), Bits);
      continue;
    }
#endif
    Out[K] = X;
  }
}
}  // namespace

void TqxStreamReader::ReadCheckedDoubles(double* Out, std::size_t Count, double NonFinite) {
  if (Count > Remaining() / sizeof(double)) throw EReadError();
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t K = 0; K < Count; ++K) {
      const double X = std::bit_cast<double>(LoadLE<std::uint64_t>(Take(8)));
      Out[K] = std::isfinite(X) ? X : NonFinite;
    }
    return;
  }
  // Through the window a piece at a time: a copy from a piece still in cache is cheaper than
  // the file's bytes written by the system into memory never touched.
  const bool Stream = Count * sizeof(double) >= (std::size_t(1) << 20);
  for (std::size_t Done = 0; Done < Count;) {
    Ensure(sizeof(double));
    // Whole doubles only, and at least one after the Ensure, so the loop always advances. A double
    // cut by the window's end is left for Refill to carry to the front.
    const std::size_t Part = std::min((FData.size() - FPos) / sizeof(double), Count - Done);
    CopyCheckedDoubles(Out + Done, FData.data() + FPos, Part, NonFinite, Stream);
    FPos += Part * sizeof(double);
    Done += Part;
  }
#if defined(__x86_64__)
  if (Stream) _mm_sfence();
#endif
}

// Reads consecutive records made of the same Head bytes and N doubles, placing the numbers back to
// back in Out. Returns how many were read and leaves the position at the first record not taken. A
// result of 0 is no error: the caller must then read the record item by item, as on big-endian
// machines.
std::size_t TqxStreamReader::ReadRecordRun(std::string_view Head, std::size_t N, double* Out, std::size_t MaxCount,
                                           double NonFinite) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  const std::size_t H = Head.size(), Body = N * sizeof(double), Record = H + Body;
  // With both parts empty Record would be 0 and the division below would fail.
  if (H == 0 || Body == 0) return 0;
  // Whole records only: with a Head of 5 bytes and N = 3 a record is 29 bytes, so 100 remaining
  // bytes allow 3.
  MaxCount = std::min(MaxCount, Remaining() / Record);
  // A run larger than the caches goes past them: its numbers would only push out what is
  // there, and each line would be read from memory before being written.
  const bool Stream = MaxCount * Body >= (std::size_t(1) << 20);
  std::size_t Done = 0;
  while (Done < MaxCount) {
    Ensure(Record);
    for (; Done < MaxCount && FData.size() - FPos >= Record; ++Done) {
      const char* P = FData.data() + FPos;
      if (std::memcmp(P, Head.data(), H) != 0) {
        // Ends the outer loop too; the break alone would meet the same record again without end.
        MaxCount = Done;
        break;
      }
      CopyCheckedDoubles(Out + Done * N, P + H, N, NonFinite, Stream);
      FPos += Record;
    }
  }
#if defined(__x86_64__)
  // Streamed stores are weakly ordered; the fence completes them before any later store becomes
  // visible to other threads.
  if (Stream) _mm_sfence();
#endif
  return Done;
}

// ---- files ----------------------------------------------------------------------------------

namespace {
struct FileCloser {
  void operator()(std::FILE* F) const { std::fclose(F); }
};
}  // namespace

std::string ReadFileBytes(const std::string& Path) {
  std::unique_ptr<std::FILE, FileCloser> F(std::fopen(Path.c_str(), "rb"));
  if (!F) throw EFOpenError("Não foi possível abrir o arquivo \"" + Path + "\". " + SystemErrorText(errno));
  // Sized once from the file's length where it has one; read to the end in any case.
  std::string Bytes;
  if (std::fseek(F.get(), 0, SEEK_END) == 0) {
    const long Size = std::ftell(F.get());
    if (Size > 0) Bytes.resize(static_cast<std::size_t>(Size));
    if (std::fseek(F.get(), 0, SEEK_SET) != 0) throw EReadError();
  }
  std::size_t Filled = std::fread(Bytes.data(), 1, Bytes.size(), F.get());
  // Cut to what was really read; the loop below then picks up anything beyond the measured size,
  // or everything when the file cannot be sought.
  Bytes.resize(Filled);
  char Buffer[65536];
  std::size_t Got;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, F.get())) > 0) Bytes.append(Buffer, Got);
  // fread returns 0 both at the end and on failure; only this test tells them apart.
  if (std::ferror(F.get())) throw EReadError();
  return Bytes;
}

void RaiseFileCreateError(const std::string& Path, int Err) {
  throw EFCreateError("Não foi possível criar o arquivo \"" + Path + "\". " + SystemErrorText(Err));
}

void WriteStreamToFile(const std::string& Path, const std::function<void(TqxStreamWriter&)>& Fill) {
  constexpr std::size_t Chunk = std::size_t(1) << 20;
  TqxSafeSave File(Path, RaiseFileCreateError);
  std::string Buffer;
  Buffer.reserve(Chunk + 256);
  TqxStreamWriter Writer(Buffer);
  Writer.SetSink([&File](std::string_view Bytes) { File.Write(Bytes); }, Chunk);
  Fill(Writer);
  // Sends the last bytes, which did not fill a chunk. It must come before Commit, and an exception
  // from Fill or from a write leaves without reaching Commit.
  Writer.Flush();
  File.Commit();
}

void WriteFileBytes(const std::string& Path, std::string_view Bytes) { SaveFileSafely(Path, Bytes, RaiseFileCreateError); }
