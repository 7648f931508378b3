#pragma once
// The tagged-value stream of the object files (".vet", ".mat", ".dst"): the signature "TPF0",
// then items, each a tag byte and its value, little-endian. Texts are UTF-8 in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include "qxExceptions.h"
#include "SysUtilsEx.h"

// A stream that is not in this format, or ends early. Messages: "Invalid stream format" (bad
// signature), "Invalid property value" (unexpected tag or stored size), "Stream read error" (cut short).
class EReadError : public Exception {
public:
  explicit EReadError(std::string Msg = "Stream read error") : Exception(std::move(Msg)) {}
};

// A file that cannot be opened or created: 'Não foi possível abrir o arquivo "<path>". <motivo>' and
// 'Não foi possível criar o arquivo "<path>". <motivo>' (SystemErrorText).
class EFOpenError : public Exception {
public:
  using Exception::Exception;
};
class EFCreateError : public Exception {
public:
  using Exception::Exception;
};

// The whole content of a file, read as bytes (EFOpenError, or EReadError when reading fails).
std::string ReadFileBytes(const std::string& Path);
// The error of a file save that failed with the system error Err: EFCreateError
// 'Não foi possível criar o arquivo "<Path>". <motivo>'.
[[noreturn]] void RaiseFileCreateError(const std::string& Path, int Err);
// Creates or replaces Path with Bytes through TqxSafeSave (the earlier file stays whole until
// the new one is; RaiseFileCreateError when it cannot).
void WriteFileBytes(const std::string& Path, std::string_view Bytes);
class TqxStreamWriter;
// Creates or replaces Path with the items Fill writes, a megabyte at a time, so no copy of the
// whole file is held. Written as WriteFileBytes writes: Fill refusing, or any failure, leaves an
// existing file as it was. Errors as WriteFileBytes.
void WriteStreamToFile(const std::string& Path, const std::function<void(TqxStreamWriter&)>& Fill);

// Tags of the items.
enum TqxValueTag : std::uint8_t {
  vaNull = 0,        // list end
  vaList = 1,        // list begin
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 6,      // 1-byte length, 8-bit text
  vaLString = 12,    // 4-byte length, 8-bit text
  vaWString = 18,    // 4-byte count of UTF-16LE units (read only)
  vaUTF8String = 20  // 4-byte byte count, UTF-8 text
};

// Appends items to a byte buffer owned by the caller.
class TqxStreamWriter {
public:
  explicit TqxStreamWriter(std::string& Out) : FOut(Out) {}
  void WriteSignature();                  // "TPF0"
  void WriteInteger(std::int32_t Value);  // tag 2, 3 or 4: the smallest width that holds Value
  // ASCII text: tag 6 (up to 255 bytes) or 12; any other text: tag 20 with its UTF-8 bytes
  // (a text that is not valid UTF-8 is taken as Windows-1252 and converted).
  void WriteString(std::string_view Text);
  void WriteListBegin();
  void WriteListEnd();
  void WriteRaw(std::string_view Bytes);  // as they are, without tag
  void WriteDouble(double Value);         // 8 raw bytes, IEEE 754
  void WriteDoubles(const double* Values, std::size_t Count);  // Count of them, one copy
  void Reserve(std::size_t Bytes);        // room for Bytes more, so the buffer grows once
  // From now on, whenever the buffer holds Chunk bytes or more at the start of a record or
  // within a run of numbers, its content goes to Sink and the buffer is emptied.
  void SetSink(std::function<void(std::string_view)> Sink, std::size_t Chunk);
  void Flush();  // what the buffer holds to the sink (nothing without one)
private:
  void FlushWhenFull() {
    if (FSink && FOut.size() >= FChunk) Flush();
  }
  std::string& FOut;
  std::function<void(std::string_view)> FSink;
  std::size_t FChunk = 0;
};

// A file to read items from piece by piece (see TqxStreamReader).
struct TqxFileSource {
  std::string Path;
};

// Reads items from bytes the caller keeps alive, or from a file read piece by piece as the items
// are taken, so a loader holds a piece and the largest item at a time, never the whole file.
// Every read checks the bytes left (of the whole stream) before it allocates, so a stored size
// never causes an allocation larger than the stream.
class TqxStreamReader {
public:
  explicit TqxStreamReader(std::string_view Data) : FData(Data), FTotal(Data.size()) {}
  TqxStreamReader(std::string&&) = delete;  // the bytes must outlive the reader
  // The file's bytes as the stream (EFOpenError and EReadError as ReadFileBytes); a file
  // that is not a regular file is read whole first.
  explicit TqxStreamReader(const TqxFileSource& File);
  TqxStreamReader(const TqxStreamReader&) = delete;
  TqxStreamReader& operator=(const TqxStreamReader&) = delete;
  void ReadSignature();            // EReadError "Invalid stream format" unless "TPF0"
  std::int32_t ReadInteger();      // tag 2, 3 or 4, any value
  // Tags 6, 12, 20 and 18. 8-bit bytes that are not valid UTF-8 are read as Windows-1252;
  // UTF-16 is converted to UTF-8.
  std::string ReadString();
  void ReadListBegin();
  void ReadListEnd();
  bool EndOfList() const;          // the next byte is the list-end tag (not consumed)
  std::string ReadRaw(std::size_t Count);
  double ReadDouble();
  // Count doubles straight into Out (EReadError, with nothing read, when fewer bytes are left).
  void ReadDoubles(double* Out, std::size_t Count);
  // The same, each that is not finite (infinity, NaN) replaced by NonFinite; a long run is
  // written past the caches.
  void ReadCheckedDoubles(double* Out, std::size_t Count, double NonFinite);
  // Consecutive records, each the bytes Head followed by N doubles, at most MaxCount of them:
  // the numbers of record r go to Out + r N, each that is not finite (infinity, NaN) replaced
  // by NonFinite; a long run is written past the caches. Stops before the first record that
  // does not begin with Head, or that the stream does not hold whole (left unread for the other
  // reads, which refuse or take it as always). Returns the records read.
  std::size_t ReadRecordRun(std::string_view Head, std::size_t N, double* Out, std::size_t MaxCount,
                            double NonFinite);
  std::uint8_t NextTag() const;    // the next byte, not consumed (EReadError at the end)
  std::size_t Remaining() const { return FTotal - FBase - FPos; }
  std::size_t Position() const { return FBase + FPos; }
private:
  struct FileCloser {
    void operator()(std::FILE* F) const { std::fclose(F); }
  };
  std::uint8_t ReadTag();
  const char* Take(std::size_t Count);  // EReadError when fewer bytes are left
  // Makes the next Count bytes (no more than Remaining()) lie in the window; EReadError when
  // the file ends before them.
  void Ensure(std::size_t Count) const {
    if (FPos + Count > FData.size()) Refill(Count);
  }
  void Refill(std::size_t Count) const;
  std::int32_t ReadInt32Raw();
  // The window: bytes FBase .. FBase + FData.size() of the stream, FPos the next one in it.
  // A reader of a file moves the window along, hence mutable for the peeking reads.
  mutable std::string_view FData;
  mutable std::size_t FPos = 0;
  mutable std::size_t FBase = 0;
  mutable std::size_t FTotal = 0;
  mutable std::string FBuffer;
  std::unique_ptr<std::FILE, FileCloser> FFile;
};
