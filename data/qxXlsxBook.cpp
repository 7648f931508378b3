#include "qxXlsxBook.h"

#include <fcntl.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "qxNumText.h"
#include "qxXlsxFormula.h"

std::string WorkbookTooBigMessage(const std::string& Path, std::uint64_t Bound) {
  constexpr std::uint64_t GiB = 1ull << 30;
  const std::string Size = Bound % GiB == 0 ? std::to_string(Bound / GiB) + " GB" : std::to_string(Bound >> 20) + " MB";
  return "A planilha \"" + Path + "\" é grande demais para ser lida (mais de " + Size + " descompactado).";
}

std::string WorkbookNoMemoryMessage(const std::string& Path) {
  return "Memória insuficiente para ler a planilha \"" + Path + "\".";
}

std::string WorkbookTooManyCellsMessage(const std::string& Path) {
  return "A planilha \"" + Path + "\" é grande demais para ser mostrada (mais de 1 milhão de células).";
}

std::string WorkbookWindowTooBigMessage(const std::string& Path) {
  return "A planilha \"" + Path + "\" é grande demais para ser mostrada (mais de " +
         std::to_string(qxWorkbookMaxWindowBytes >> 20) + " MB de memória).";
}

bool XlsxCellRef(std::string_view Ref, int& Row, int& Col) {
  std::size_t I = 0;
  long long C = 0, R = 0;
  while (I < Ref.size() && Ref[I] >= 'A' && Ref[I] <= 'Z') {
    C = C * 26 + (Ref[I] - 'A' + 1);
    if (C > qxWorkbookMaxCols) return false;
    ++I;
  }
  if (I == 0 || I == Ref.size()) return false;
  while (I < Ref.size() && Ref[I] >= '0' && Ref[I] <= '9') {
    R = R * 10 + (Ref[I] - '0');
    if (R > qxWorkbookMaxRows) return false;
    ++I;
  }
  if (I != Ref.size() || R < 1) return false;
  Row = static_cast<int>(R - 1);
  Col = static_cast<int>(C - 1);
  return true;
}

// Days from 1 March of year 0 (proleptic Gregorian) to Y-M-D, so that the leap day ends a year.
static long long XlsxDayNumber(long long Y, int M, int D) {
  if (M <= 2) --Y;
  const long long Era = (Y >= 0 ? Y : Y - 399) / 400;
  const long long Yoe = Y - Era * 400;
  const long long Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  return Era * 146097 + Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
}

bool XlsxIsoSerial(std::string_view S, bool System1904, double& Serial) {
  std::size_t I = 0;
  const auto Number = [&](int Digits, int& V) {
    V = 0;
    for (int K = 0; K < Digits; ++K, ++I) {
      if (I >= S.size() || S[I] < '0' || S[I] > '9') return false;
      V = V * 10 + (S[I] - '0');
    }
    return true;
  };
  const auto Take = [&](char C) { return I < S.size() && S[I] == C && (++I, true); };
  double Days = 0;
  bool HasDate = false;
  if (S.size() >= 10 && S[4] == '-') {
    int Y = 0, M = 0, D = 0;
    if (!Number(4, Y) || !Take('-') || !Number(2, M) || !Take('-') || !Number(2, D) || M < 1 || M > 12 || D < 1)
      return false;
    static const int Last[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool Day1900 = !System1904 && Y == 1900 && M == 2 && D == 29;  // the day 1900 books count
    if (D > Last[M - 1] || (M == 2 && D == 29 && !Day1900 && (Y % 4 != 0 || (Y % 100 == 0 && Y % 400 != 0))))
      return false;
    const long long Day = XlsxDayNumber(Y, M, D);
    if (Day1900) {
      Days = 60;
    } else if (System1904) {
      Days = static_cast<double>(Day - XlsxDayNumber(1904, 1, 1));
    } else {
      const long long N = Day - XlsxDayNumber(1899, 12, 30);
      Days = static_cast<double>(N < 61 ? N - 1 : N);
    }
    HasDate = true;
    if (I == S.size()) {
      Serial = Days;
      return true;
    }
    if (!Take('T') && !Take(' ')) return false;
  }
  int H = 0, Mi = 0, Se = 0;
  if (!Number(2, H) || !Take(':') || !Number(2, Mi) || H > 24 || Mi > 59) return false;
  double Seconds = 0;
  if (Take(':')) {
    if (!Number(2, Se) || Se > 60) return false;
    Seconds = Se;
    if (Take('.')) {
      double Scale = 0.1;
      const std::size_t From = I;
      for (; I < S.size() && S[I] >= '0' && S[I] <= '9'; ++I, Scale /= 10) Seconds += (S[I] - '0') * Scale;
      if (I == From) return false;
    }
  }
  // A zone is left out, as workbook programs leave it.
  if (Take('Z')) {
  } else if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
    ++I;
    int Zh = 0, Zm = 0;
    if (!Number(2, Zh) || (Take(':'), !Number(2, Zm))) return false;
  }
  if (I != S.size() || (!HasDate && S.empty())) return false;
  Serial = Days + (H * 3600.0 + Mi * 60.0 + Seconds) / 86400.0;
  return true;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Values of attributes and texts, refused as the file's fault when they are not what they say.
// A refusal names the part, and for a cell the sheet and the cell, with the text found.

// Text as a refusal quotes it: between double quotes, a long one cut (between characters).
std::string XlsxQuoted(std::string_view Text) {
  constexpr std::size_t Most = 60;
  if (Text.size() <= Most) return "\"" + std::string(Text) + "\"";
  std::size_t Cut = Most;
  while (Cut > 0 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80) --Cut;
  return "\"" + std::string(Text.substr(0, Cut)) + "...\"";
}

// "<What> em <Part>: "<Found>"", the refusal of a part's value.
[[noreturn]] void XlsxRefused(const std::string& What, const std::string& Part, std::string_view Found) {
  throw EqxWorkbookFile(What + " em " + Part + ": " + XlsxQuoted(Found));
}

// A whole number of at most 12 digits, no sign.
bool XlsxTryInt(std::string_view S, long long& V) {
  V = 0;
  if (S.empty() || S.size() > 12) return false;
  for (char C : S) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + (C - '0');
  }
  return true;
}

// A finite number; a saved negative zero keeps its sign.
bool XlsxTryReal(std::string_view S, double& V) {
  if (!TryParseFloat(S, V) || !std::isfinite(V)) return false;
  if (V == 0.0 && S.starts_with('-')) V = -0.0;
  return true;
}

// The attribute value S of part Part as a whole number or a number; refused as "<What> inválido".
long long XlsxInt(std::string_view S, const std::string& What, const std::string& Part) {
  long long V = 0;
  if (!XlsxTryInt(S, V)) XlsxRefused(What + " inválido", Part, S);
  return V;
}

double XlsxReal(std::string_view S, const std::string& What, const std::string& Part) {
  double V = 0;
  if (!XlsxTryReal(S, V)) XlsxRefused(What + " inválido", Part, S);
  return V;
}

// S without the blanks, tabs and line ends XML allows around a value.
std::string_view XlsxTrimmed(std::string_view S) {
  const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; };
  while (!S.empty() && Blank(S.front())) S.remove_prefix(1);
  while (!S.empty() && Blank(S.back())) S.remove_suffix(1);
  return S;
}

bool XlsxFlag(std::string_view V) { return V == "1" || V == "true"; }

bool XlsxRangeRef(std::string_view Ref, TqxCellRange& Range) {
  const std::size_t Colon = Ref.find(':');
  if (Colon == std::string_view::npos) {
    if (!XlsxCellRef(Ref, Range.Row1, Range.Col1)) return false;
    Range.Row2 = Range.Row1;
    Range.Col2 = Range.Col1;
    return true;
  }
  return XlsxCellRef(Ref.substr(0, Colon), Range.Row1, Range.Col1) &&
         XlsxCellRef(Ref.substr(Colon + 1), Range.Row2, Range.Col2) && Range.Row1 <= Range.Row2 &&
         Range.Col1 <= Range.Col2;
}

// ---------------------------------------------------------------------------------------------
// The bound on what one book unpacks to.

class TXlsxBudget {
public:
  // The book's file holds FileSize bytes; Window: the reading is for a sheet window.
  TXlsxBudget(std::string Path, std::uint64_t FileSize, bool Window)
      : FPath(std::move(Path)), FWindow(Window),
        FUnpackBound(std::max(qxXlsxUnpackFloor, std::min(FileSize, qxWorkbookMaxUnpackedBytes) * qxXlsxMaxUnpackRatio)) {}
  // Counts N more bytes unpacked from the file (and so against both bounds); false once either
  // total passes its bound.
  bool Unpack(std::uint64_t N) {
    if (N > FUnpackBound - FUnpacked) {
      FOverRatio = true;
      return false;
    }
    FUnpacked += N;
    return Add(N);
  }
  // Parts whose directory entries declare N bytes in all are to be unpacked: refused at once
  // when they would take the file past its share, rather than once their bytes did.
  void Expect(std::uint64_t N) {
    if (N > FUnpackBound - FUnpacked) {
      FOverRatio = true;
      Refuse();
    }
  }
  // Counts N more bytes a sheet window is to keep (nothing for another reading); past
  // qxWorkbookMaxWindowBytes the reading stops.
  void Keep(std::uint64_t N) {
    if (FWindow) Hold(N);
  }
  // Counts N more bytes of the names and ids every reading keeps (sheet names, relationship ids
  // and the parts they name), as they are read: against the same bound, for the importer too.
  void KeepName(std::uint64_t N) { Hold(N); }
  // Counts N more bytes; false once the total passes the bound.
  bool Add(std::uint64_t N) {
    if (N > qxWorkbookMaxUnpackedBytes - FUsed) {
      FUsed = qxWorkbookMaxUnpackedBytes;
      return false;
    }
    FUsed += N;
    return true;
  }
  void Charge(std::uint64_t N) {
    if (!Add(N)) Refuse();
  }
  std::uint64_t Used() const { return FUsed; }
  // The refusal names the bound passed: the file's share of unpacked bytes, or the book's.
  [[noreturn]] void Refuse() const {
    throw EqxWorkbookLimit(WorkbookTooBigMessage(FPath, FOverRatio ? FUnpackBound : qxWorkbookMaxUnpackedBytes));
  }

private:
  void Hold(std::uint64_t N) {
    if (N > qxWorkbookMaxWindowBytes - FKept) throw EqxWorkbookLimit(WorkbookWindowTooBigMessage(FPath));
    FKept += N;
  }
  std::string FPath;
  bool FWindow;
  bool FOverRatio = false;
  std::uint64_t FUsed = 0;
  std::uint64_t FUnpackBound, FUnpacked = 0;
  std::uint64_t FKept = 0;  // what the sheet window is to keep (for the importer, its names)
};

// The user interface's wait of a reading from a file (none for bytes in memory, nor headless),
// asked about ten times a second whether to go on; once it answers no, the reading stops with
// EqxWorkbookCancelled.
class TXlsxWatch {
public:
  TXlsxWatch(IqxWorkbookWait* Wait, std::string Path) : FWait(Wait), FPath(std::move(Path)) {}
  // False once the user stopped the reading. Cheap enough for every cell: the clock is read at
  // every 64th call, the wait asked at the first reading of the clock and then every 100 ms.
  bool KeepReading() {
    if (!FWait || FStopped) return !FStopped;
    if (++FCalls % 64 != 0) return true;
    const auto Now = std::chrono::steady_clock::now();
    if (Now - FAsked < std::chrono::milliseconds(100)) return true;
    FAsked = Now;
    FStopped = !FWait->KeepWaiting();
    return !FStopped;
  }
  [[noreturn]] void Cancelled() const { throw EqxWorkbookCancelled(WorkbookCancelledMessage(FPath)); }
  void Check() {
    if (!KeepReading()) Cancelled();
  }

private:
  IqxWorkbookWait* FWait;
  std::string FPath;
  std::uint64_t FCalls = 0;
  std::chrono::steady_clock::time_point FAsked{};
  bool FStopped = false;
};

// ---------------------------------------------------------------------------------------------
// The zip container, from a file or from memory.

// A part of the container: where its bytes lie and what its directory entry declares.
struct TXlsxPartRef {
  std::uint64_t Data = 0;    // where its packed bytes start: several entries naming them are one part
  std::uint64_t Packed = 0;  // packed bytes, as declared (zip64 extra field applied)
  std::uint64_t Size = 0;    // unpacked bytes, likewise
  std::uint32_t Crc = 0;
  bool Stored = false;       // not deflated
  bool operator==(const TXlsxPartRef& O) const { return Data == O.Data; }
};

// Why the bytes of a part stopped coming.
enum class TXlsxStop : std::uint8_t { None, Damaged, BookTooBig, Markup, Cancelled };

// Entries a container's directory may list (a workbook has a few for each sheet), and the longest
// entry name kept (no part the reader looks for has a longer one).
constexpr std::size_t XlsxMaxEntries = 1u << 17;
constexpr std::size_t XlsxMaxEntryName = 4096;

// Entry names are found without regard to ASCII case.
std::string XlsxEntryKey(std::string_view Name) {
  std::string Key(Name);
  for (char& C : Key)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Key;
}

// The little-endian number of N bytes at P.
std::uint64_t XlsxLe(const unsigned char* P, int N) {
  std::uint64_t V = 0;
  for (int I = N - 1; I >= 0; --I) V = V << 8 | P[I];
  return V;
}

// The directory record's values that it says are in the zip64 extra field (0x0001), by holding
// 0xFFFFFFFF: the unpacked size, the packed size, then the local header's offset, each in the
// field only when so marked, in that order. False when a marked value is not there (no zip64
// field, or one too short, or a field running past the extra data).
bool XlsxZip64Values(const unsigned char* Extra, std::size_t Len, std::uint64_t* const (&Values)[3]) {
  constexpr std::uint64_t InField = 0xFFFFFFFFu;
  if (std::none_of(std::begin(Values), std::end(Values), [](const std::uint64_t* V) { return *V == InField; }))
    return true;
  for (std::size_t At = 0; At + 4 <= Len;) {
    const std::size_t Id = XlsxLe(Extra + At, 2), FieldLen = XlsxLe(Extra + At + 2, 2);
    At += 4;
    if (FieldLen > Len - At) return false;
    if (Id == 1) {
      std::size_t P = At;
      for (std::uint64_t* V : Values) {
        if (*V != InField) continue;
        if (FieldLen - (P - At) < 8) return false;
        *V = XlsxLe(Extra + P, 8);
        P += 8;
      }
      return true;
    }
    At += FieldLen;
  }
  return false;
}

// The container: its directory read here once, each part opened from the offsets and sizes the
// directory gives (the zip64 field applied) after its local header is checked against them, and
// its bytes read and inflated here within the sizes its entry declares. The parts a reading
// opens lie apart or on the very same bytes: packed bytes shared in part only are a damaged
// container (entries packed into one deflate stream, each starting a few bytes later, would
// otherwise each unpack it again). Watch is asked while the directory is read.
class TXlsxZip {
public:
  TXlsxZip(const std::string& FileName, TXlsxWatch& Watch) {
    FFd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat St{};
    if (FFd < 0 || ::fstat(FFd, &St) != 0) {
      if (FFd >= 0) ::close(FFd);
      throw EqxWorkbookFile("não é um arquivo zip");
    }
    FSize = static_cast<std::uint64_t>(St.st_size);
    try {
      Index(Watch);
    } catch (...) {
      ::close(FFd);  // a constructor that throws runs no destructor
      throw;
    }
  }
  TXlsxZip(std::string_view Bytes, TXlsxWatch& Watch) : FMemory(Bytes), FSize(Bytes.size()) { Index(Watch); }
  ~TXlsxZip() {
    EndInflate();
    if (FFd >= 0) ::close(FFd);
  }
  TXlsxZip(const TXlsxZip&) = delete;
  TXlsxZip& operator=(const TXlsxZip&) = delete;

  // The container's bytes.
  std::uint64_t FileSize() const { return FSize; }

  // Finds part Name (letter case ignored; of two entries of one name, the first); false when the
  // container has none.
  bool Locate(const std::string& Name, TXlsxPartRef& Ref) {
    const auto It = FEntries.find(XlsxEntryKey(Name));
    if (It == FEntries.end()) return false;
    const TXlsxEntry& E = It->second;
    if (E.Damaged) throw EqxWorkbookFile("parte danificada: " + Name);
    if (!LocalHeaderAgrees(E, Ref.Data)) throw EqxWorkbookFile("parte ilegível: " + Name);
    Ref.Packed = E.Packed;
    Ref.Size = E.Size;
    Ref.Crc = E.Crc;
    Ref.Stored = E.Method == 0;
    if (!Apart(Ref)) throw EqxWorkbookFile("parte danificada: " + Name);
    return true;
  }

  // Whether the packed bytes of parts A and B, which declare the same sizes, checksum and method,
  // are the same: they then unpack to the same bytes. Read a block at a time, Watch asked between.
  bool SameBytes(const TXlsxPartRef& A, const TXlsxPartRef& B, TXlsxWatch& Watch) {
    if (A.Packed != B.Packed || A.Size != B.Size || A.Crc != B.Crc || A.Stored != B.Stored) return false;
    constexpr std::size_t Block = 1u << 16;
    std::vector<char> X(Block), Y(Block);
    for (std::uint64_t Done = 0; Done < A.Packed;) {
      Watch.Check();
      const std::size_t N = static_cast<std::size_t>(std::min<std::uint64_t>(Block, A.Packed - Done));
      if (!ReadAt(A.Data + Done, X.data(), N) || !ReadAt(B.Data + Done, Y.data(), N) || std::memcmp(X.data(), Y.data(), N) != 0)
        return false;
      Done += N;
    }
    return true;
  }

  // Starts unpacking the part at Ref; the bytes come through Read.
  void Open(const TXlsxPartRef& Ref) {
    EndInflate();
    FAt = Ref.Data;
    FPackedLeft = Ref.Packed;
    FStored = Ref.Stored;
    FEnded = FDamaged = false;
    FIn.resize(1u << 16);
    if (!FStored) {
      FZ = z_stream{};
      if (inflateInit2(&FZ, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
      FInflating = true;
    }
  }
  // Up to Len unpacked bytes; 0 at the end of the part, negative when it is damaged.
  int Read(char* Buf, int Len) {
    if (FDamaged) return -1;
    if (FStored) {
      const std::size_t N = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(Len), FPackedLeft));
      if (N > 0 && !ReadAt(FAt, Buf, N)) return -1;
      FAt += N;
      FPackedLeft -= N;
      return static_cast<int>(N);
    }
    FZ.next_out = reinterpret_cast<Bytef*>(Buf);
    FZ.avail_out = static_cast<uInt>(Len);
    while (FZ.avail_out > 0 && !FEnded) {
      if (FZ.avail_in == 0) {
        const std::size_t N = static_cast<std::size_t>(std::min<std::uint64_t>(FIn.size(), FPackedLeft));
        if (N == 0 || !ReadAt(FAt, FIn.data(), N)) {
          FDamaged = true;  // the packed bytes end before the stream does
          break;
        }
        FAt += N;
        FPackedLeft -= N;
        FZ.next_in = reinterpret_cast<Bytef*>(FIn.data());
        FZ.avail_in = static_cast<uInt>(N);
      }
      const int R = inflate(&FZ, Z_NO_FLUSH);
      if (R == Z_STREAM_END) {
        FEnded = true;
      } else if (R == Z_MEM_ERROR) {
        throw std::bad_alloc();
      } else if (R != Z_OK && R != Z_BUF_ERROR) {
        FDamaged = true;
        break;
      }
    }
    const int Got = Len - static_cast<int>(FZ.avail_out);
    return Got > 0 || !FDamaged ? Got : -1;
  }
  // Ends the part.
  void Close() { EndInflate(); }

private:
  // A directory entry, as its record gives it (the zip64 field applied).
  struct TXlsxEntry {
    std::string Name;  // as the directory spells it
    std::uint64_t Header = 0, Packed = 0, Size = 0;  // the local header's offset, the sizes
    std::uint32_t Crc = 0;
    std::uint16_t Method = 0, Flags = 0;
    bool Damaged = false;  // a value said to be in the zip64 field is not there
  };

  [[noreturn]] static void NotZip() { throw EqxWorkbookFile("não é um arquivo zip"); }

  // Whether E is deflated or stored, not encrypted, and its local header lies where the directory
  // says, with the entry's name and method, and its checksum and sizes (but where they are left
  // to a data descriptor, or to the local zip64 field); Data is then where its packed bytes start.
  bool LocalHeaderAgrees(const TXlsxEntry& E, std::uint64_t& Data) {
    unsigned char H[30];
    std::string Name(E.Name.size(), '\0');
    if ((E.Method != 0 && E.Method != 8) || (E.Flags & 1) != 0 || E.Header > FSize - FBase ||
        !ReadAt(FBase + E.Header, H, sizeof H) || XlsxLe(H, 4) != 0x04034b50 || XlsxLe(H + 8, 2) != E.Method ||
        XlsxLe(H + 26, 2) != Name.size() || !ReadAt(FBase + E.Header + sizeof H, Name.data(), Name.size()) ||
        Name != E.Name)
      return false;
    const bool Later = (XlsxLe(H + 6, 2) & 8) != 0;
    auto Agrees = [&](std::uint64_t Local, std::uint64_t Own) { return Later || Local == Own || Local == 0xFFFFFFFFu; };
    Data = FBase + E.Header + sizeof H + Name.size() + XlsxLe(H + 28, 2);
    return (Later || XlsxLe(H + 14, 4) == E.Crc) && Agrees(XlsxLe(H + 18, 4), E.Packed) && Agrees(XlsxLe(H + 22, 4), E.Size);
  }

  // Whether Ref's packed bytes (those inside the file) lie apart from those of each part found
  // before, or are the very same; they are then counted among them.
  bool Apart(const TXlsxPartRef& Ref) {
    const std::uint64_t End = Ref.Data + std::min(Ref.Packed, FSize - std::min(FSize, Ref.Data));
    if (End == Ref.Data) return true;
    const auto Next = FRanges.lower_bound(Ref.Data);
    if (Next != FRanges.end() && Next->first == Ref.Data) return Next->second == End;
    if ((Next != FRanges.end() && Next->first < End) || (Next != FRanges.begin() && std::prev(Next)->second > Ref.Data))
      return false;
    FRanges.emplace(Ref.Data, End);
    return true;
  }

  // The directory read once, so that finding a part costs no walk over it. Its end record is the
  // last in the file's final 64 KiB (a comment may follow it), with the zip64 end record when a
  // locator precedes it; bytes before the container (the directory's distance from where its end
  // record says it lies) shift every offset. The directory's records are walked until the count
  // the end record gives; at the first damaged record the walk stops, the entries before it kept.
  void Index(TXlsxWatch& Watch) {
    constexpr std::size_t EndLen = 22, LocatorLen = 20, Zip64EndLen = 56, RecordLen = 46;
    const std::size_t Tail = static_cast<std::size_t>(std::min<std::uint64_t>(FSize, EndLen + 0xFFFF));
    std::vector<unsigned char> T(Tail);
    if (Tail < EndLen || !ReadAt(FSize - Tail, T.data(), Tail)) NotZip();
    std::size_t E = Tail - EndLen + 1;
    do {
      if (E-- == 0) NotZip();
    } while (XlsxLe(&T[E], 4) != 0x06054b50);
    std::uint64_t EndAt = FSize - Tail + E, Disk = XlsxLe(&T[E + 4], 2), DirDisk = XlsxLe(&T[E + 6], 2),
                  CountHere = XlsxLe(&T[E + 8], 2), Count = XlsxLe(&T[E + 10], 2), DirSize = XlsxLe(&T[E + 12], 4),
                  DirAt = XlsxLe(&T[E + 16], 4);
    bool Zip64 = false;
    unsigned char L[LocatorLen], Z[Zip64EndLen];
    if (EndAt >= LocatorLen && ReadAt(EndAt - LocatorLen, L, LocatorLen) && XlsxLe(L, 4) == 0x07064b50 &&
        XlsxLe(L + 4, 4) == 0 && XlsxLe(L + 16, 4) == 1 && ReadAt(XlsxLe(L + 8, 8), Z, Zip64EndLen) && XlsxLe(Z, 4) == 0x06064b50) {
      Zip64 = true;
      EndAt = XlsxLe(L + 8, 8);
      Disk = XlsxLe(Z + 16, 4);
      DirDisk = XlsxLe(Z + 20, 4);
      CountHere = XlsxLe(Z + 24, 8);
      Count = XlsxLe(Z + 32, 8);
      DirSize = XlsxLe(Z + 40, 8);
      DirAt = XlsxLe(Z + 48, 8);
    }
    if (Disk != 0 || DirDisk != 0 || CountHere != Count || DirAt > EndAt || DirSize > EndAt - DirAt) NotZip();
    FBase = EndAt - DirAt - DirSize;
    // A classic end record counting 0xFFFF entries may stand for more.
    const bool Uncounted = !Zip64 && Count == 0xFFFF;
    std::uint64_t At = FBase + DirAt;
    unsigned char R[RecordLen];
    std::vector<unsigned char> Var;
    for (std::uint64_t I = 0; Uncounted || I < Count; ++I) {
      Watch.Check();
      if (!ReadAt(At, R, RecordLen) || XlsxLe(R, 4) != 0x02014b50) return;
      const std::size_t NameLen = XlsxLe(R + 28, 2), ExtraLen = XlsxLe(R + 30, 2), CommentLen = XlsxLe(R + 32, 2);
      Var.resize(NameLen + ExtraLen);
      if (!ReadAt(At + RecordLen, Var.data(), Var.size())) return;
      if (I >= XlsxMaxEntries) throw EqxWorkbookFile("partes demais");
      At += RecordLen + NameLen + ExtraLen + CommentLen;
      if (NameLen > XlsxMaxEntryName) continue;
      TXlsxEntry Entry;
      Entry.Name.assign(reinterpret_cast<const char*>(Var.data()), NameLen);
      Entry.Flags = static_cast<std::uint16_t>(XlsxLe(R + 8, 2));
      Entry.Method = static_cast<std::uint16_t>(XlsxLe(R + 10, 2));
      Entry.Crc = static_cast<std::uint32_t>(XlsxLe(R + 16, 4));
      Entry.Packed = XlsxLe(R + 20, 4);
      Entry.Size = XlsxLe(R + 24, 4);
      Entry.Header = XlsxLe(R + 42, 4);
      Entry.Damaged = !XlsxZip64Values(Var.data() + NameLen, ExtraLen, {&Entry.Size, &Entry.Packed, &Entry.Header});
      std::string Key = XlsxEntryKey(Entry.Name);
      FEntries.try_emplace(std::move(Key), std::move(Entry));
    }
  }

  // Exactly N bytes of the container from At; false past its end or on a read error.
  bool ReadAt(std::uint64_t At, void* Into, std::size_t N) {
    if (At > FSize || N > FSize - At) return false;
    if (N == 0) return true;  // Into may then be null
    auto* Buf = static_cast<char*>(Into);
    if (FFd < 0) {
      std::memcpy(Buf, FMemory.data() + At, N);
      return true;
    }
    while (N > 0) {
      const ssize_t Got = ::pread(FFd, Buf, N, static_cast<off_t>(At));
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) return false;
      Buf += Got;
      At += static_cast<std::uint64_t>(Got);
      N -= static_cast<std::size_t>(Got);
    }
    return true;
  }

  void EndInflate() {
    if (FInflating) inflateEnd(&FZ);
    FInflating = false;
  }

  std::string_view FMemory;  // the container in memory, when it is not a file
  int FFd = -1;              // the file; -1 for a container in memory
  std::uint64_t FSize = 0;   // the container's bytes
  std::uint64_t FBase = 0;   // bytes before the container
  std::unordered_map<std::string, TXlsxEntry> FEntries;
  std::map<std::uint64_t, std::uint64_t> FRanges;  // the packed bytes of the parts found: start, end
  // The part being unpacked.
  std::uint64_t FAt = 0, FPackedLeft = 0;
  bool FStored = false, FEnded = false, FDamaged = false, FInflating = false;
  z_stream FZ{};
  std::vector<char> FIn;
};

// Counts the attributes of each start tag in the bytes of a part before the XML parser sees
// them: the parser's time grows with the square of an element's attributes, so an element with
// more than qxXlsxMaxAttributes is refused unparsed. Comments and processing instructions (but
// one that is the part's first markup, its XML declaration) are taken out of the bytes: no part
// of a workbook needs them, and the parser keeps each one it meets until the part ends (a few
// bytes of comments would cost it microseconds and a hundred bytes of memory each). Character
// data is passed over, measured: the parser refuses a text of more than XML_MAX_TEXT_LENGTH
// bytes, and says so as if memory had run out. A document type declaration, which no part of a
// workbook has (it could declare entities), is refused.
//
// The parser looks for the end of a start tag, of a character data section, or of a reference
// again from its start each time more bytes come while it is still open: a value, section or
// reference of n characters costs it time in n squared (a 10 MB one, a minute). So a '>' inside
// an attribute's value reaches it as "&gt;"; a character data section as the text it stands for,
// with only what text must escape escaped ('<', '&', and a '>' that would follow "]]"), which the
// parser reads in one pass as it reads the same text written plainly, and the readings take as
// they took the section (a text, joined to the texts about it); and a reference longer than
// qxXlsxMaxReference (no character, named or by number with its leading zeros, needs that many)
// is refused before the parser sees it.
class TXlsxTagScan {
public:
  // Why Feed refused the bytes.
  enum class TRefusal : std::uint8_t { None, Attributes, Declaration, Reference };

  // The bytes Feed may write for N bytes given: a character written as a reference takes at most
  // 5, and the start of a tag held back is given back with the bytes after it.
  static constexpr std::size_t MaxOut(std::size_t N) { return 5 * N + MaxHeld; }

  // Writes to Out what the parser is to see of In[0, N) (at most MaxOut(N) bytes) and returns
  // their count; npos once the bytes so far hold an element with too many attributes, a document
  // type declaration or a reference too long (Refusal says which).
  std::size_t Feed(const char* In, std::size_t N, char* Out) {
    char* const Start = Out;
    auto Put = [&](char C) {
      if (!FDrop) *Out++ = C;
    };
    auto PutText = [&](std::string_view T) {
      std::memcpy(Out, T.data(), T.size());
      Out += T.size();
    };
    // A character of a text (of a section when CData): a '>' after "]]" in what the parser reads
    // is written as a reference, unless the text itself wrote "]]>" (the parser refuses that).
    auto PutTextChar = [&](char C, bool CData) {
      if (C == ']') {
        *Out++ = C;
        ++FTrail;
        FTextRun = CData ? 0 : FTextRun + 1;
        return;
      }
      if (C == '>' && FTrail >= 2 && (CData || FTextRun < 2)) PutText("&gt;");
      else if (CData && C == '<') PutText("&lt;");
      else if (CData && C == '&') PutText("&amp;");
      else *Out++ = C;
      FTrail = FTextRun = 0;
    };
    for (const char *P = In, *End = In + N; P < End; ++P) {
      const char C = *P;
      switch (FState) {
        case Text: {
          // A reference still open; then the text up to the next '<' or '&'. The text's first
          // characters after a section's ']' one by one, the rest as they stand.
          for (;;) {
            if (FRef >= 0) {
              char* const From = Out;
              for (; P < End && FRef >= 0; ++P) {
                if (*P == ';') FRef = -1;
                else if (++FRef > qxXlsxMaxReference) return Refuse(TRefusal::Reference);
                *Out++ = *P;
              }
              Lengthen(static_cast<std::size_t>(Out - From));
              FTrail = FTextRun = 0;
              if (P == End) return static_cast<std::size_t>(Out - Start);
            }
            for (; FTrail > 0 && P < End && *P != '<' && *P != '&'; ++P) {
              PutTextChar(*P, false);
              Lengthen(1);
            }
            const char* Stop = P;
            while (Stop < End && *Stop != '<' && *Stop != '&') ++Stop;
            if (Stop > P) {
              std::memcpy(Out, P, static_cast<std::size_t>(Stop - P));
              Out += Stop - P;
              Lengthen(static_cast<std::size_t>(Stop - P));
              std::size_t Run = 0;  // the ']' the text ends with
              while (Run < static_cast<std::size_t>(Stop - P) && Stop[-1 - static_cast<std::ptrdiff_t>(Run)] == ']') ++Run;
              FTrail = FTextRun = Run;
            }
            if (Stop == End) return static_cast<std::size_t>(Out - Start);
            if (*Stop == '&') {
              *Out++ = '&';
              Lengthen(1);
              FRef = 0;
              P = Stop + 1;
              continue;
            }
            P = Stop;
            FState = Open;
            break;
          }
          break;
        }
        case Open:
          FState = C == '/' ? Close : C == '?' ? Pi : C == '!' ? Bang : Tag;
          if (FState == Close || FState == Tag) FRun = 0;
          FDrop = FState == Pi && !FFirst;
          FFirst = false;
          FCount = 0;
          FLast = 0;
          if (FState != Bang) {
            Put('<');
            Put(C);
            if (!FDrop) FTrail = FTextRun = 0;
          }
          break;
        case Tag:
          *Out++ = C;
          if (C == '"' || C == '\'') {
            FQuote = C;
            FState = Value;
            FRun = 0;
          } else if (C == '=') {
            if (++FCount > qxXlsxMaxAttributes) return Refuse(TRefusal::Attributes);
          } else if (C == '>') {
            FState = Text;
          }
          break;
        case Value: {
          char* const From = Out;
          for (; P < End && *P != FQuote; ++P) {
            const char V = *P;
            if (FRef >= 0) {
              if (V == ';') FRef = -1;
              else if (++FRef > qxXlsxMaxReference) return Refuse(TRefusal::Reference);
              *Out++ = V;
            } else if (V == '>') {
              PutText("&gt;");
            } else {
              if (V == '&') FRef = 0;
              *Out++ = V;
            }
          }
          Lengthen(static_cast<std::size_t>(Out - From));  // the parser bounds the value as written
          if (P == End) return static_cast<std::size_t>(Out - Start);
          *Out++ = FQuote;
          FRef = -1;
          FState = Tag;
          FRun = 0;
          break;
        }
        case Close:
          *Out++ = C;
          if (C == '>') FState = Text;
          break;
        case Bang: {
          // "<!--" opens a comment and "<![CDATA[" character data; anything else is a declaration.
          // Neither reaches the parser as it is written, so the bytes are held until they tell.
          constexpr std::string_view CommentOpen = "--", CDataOpen = "[CDATA[";
          FHead[FCount++] = C;
          const std::string_view Head(FHead, static_cast<std::size_t>(FCount));
          if (Head == CommentOpen) {
            FState = Comment;
            FDrop = true;
          } else if (Head == CDataOpen) {
            FState = CData;
            FBrackets = 0;
          } else if (!CommentOpen.starts_with(Head) && !CDataOpen.starts_with(Head)) {
            return Refuse(TRefusal::Declaration);
          }
          break;
        }
        case CData:
          // "]]>" ends the section: the last two ']' are held until the character after them.
          Lengthen(1);
          if (C == ']') {
            if (FBrackets == 2) PutTextChar(']', true);
            else ++FBrackets;
            break;
          }
          if (C == '>' && FBrackets == 2) {
            FState = Text;
            FBrackets = 0;
            break;
          }
          for (; FBrackets > 0; --FBrackets) PutTextChar(']', true);
          PutTextChar(C, true);
          break;
        case Pi:
        case Comment:
          Put(C);
          FLast = (FLast << 8 | static_cast<unsigned char>(C)) & 0xFFFFFF;
          if (C == '>' && ((FState == Pi && (FLast & 0xFFFF) == Last3('\0', '?', '>')) ||
                           (FState == Comment && FLast == Last3('-', '-', '>')))) {
            // A comment or an instruction left out joins the texts about it.
            if (!FDrop) FTrail = FTextRun = 0;
            FState = Text;
            FDrop = false;
          }
          break;
      }
    }
    return static_cast<std::size_t>(Out - Start);
  }
  // At the part's end: writes to Out what is still held back (at most MaxHeld bytes: the start of
  // a declaration or section the part ends in, which the parser then refuses); its count.
  std::size_t Flush(char* Out) {
    if (FState == Open) {
      Out[0] = '<';
      FState = Text;
      return 1;
    }
    if (FState != Bang) return 0;
    Out[0] = '<';
    Out[1] = '!';
    std::memcpy(Out + 2, FHead, static_cast<std::size_t>(FCount));
    FState = Text;
    return static_cast<std::size_t>(FCount) + 2;
  }

  // What stopped the bytes.
  TRefusal Refusal() const { return FRefusal; }
  // The most bytes of one text so far: character data between elements (comments and
  // instructions left out, and character data sections within, as the parser joins them), or an
  // attribute's value; entities counted as written, so never less than the text read.
  std::uint64_t Longest() const { return FLongest; }

private:
  static constexpr std::size_t MaxHeld = 9;  // "<![CDATA"
  std::size_t Refuse(TRefusal Why) {
    FRefusal = Why;
    return std::string_view::npos;
  }
  void Lengthen(std::size_t N) {
    FRun += N;
    FLongest = std::max(FLongest, FRun);
  }
  static constexpr std::uint32_t Last3(char A, char B, char C) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(A)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(B)) << 8 | static_cast<unsigned char>(C);
  }
  enum TState : std::uint8_t { Text, Open, Tag, Value, Close, Pi, Bang, Comment, CData };
  TState FState = Text;
  char FQuote = '"';
  int FCount = 0;           // in a tag: its attributes so far; after "<!": the characters kept in FHead
  char FHead[8] = {};       // what follows "<!", until it tells a comment or character data
  int FBrackets = 0;        // in a character data section: the ']' held back (at most 2)
  int FRef = -1;            // in a reference: the characters after its '&' so far; -1 outside one
  std::size_t FTrail = 0;   // the ']' the text written so far ends with
  std::size_t FTextRun = 0;  // of them, those of the plain text at hand (not of a section)
  std::uint32_t FLast = 0;  // the last three characters seen, one a byte
  bool FDrop = false;        // the bytes at hand are left out
  bool FFirst = true;        // no markup seen yet
  TRefusal FRefusal = TRefusal::None;
  std::uint64_t FRun = 0, FLongest = 0;  // bytes of the text at hand, of the longest
};

// What the reading of every part of one book shares.
struct TXlsxReading {
  TXlsxZip& Zip;
  TXlsxBudget& Budget;
  TXlsxWatch& Watch;
};

// The bytes of one part on their way into the XML parser, each counted against the bounds.
struct TXlsxStream {
  TXlsxReading* Reading = nullptr;
  std::uint64_t Size = 0;  // as the part's entry declares
  std::uint64_t Bytes = 0;
  std::uint32_t Crc = 0;
  TXlsxTagScan Tags;
  std::vector<char> Raw;    // the part's bytes as unpacked, before the scan
  std::vector<char> Ready;  // what the scan made of them, given to the parser from ReadyAt
  std::size_t ReadyAt = 0, ReadyEnd = 0;
  bool Ended = false;       // the part's bytes have all come
  TXlsxStop Stop = TXlsxStop::None;
};

int XlsxStreamRead(void* Context, char* Buf, int Len) {
  auto* S = static_cast<TXlsxStream*>(Context);
  if (S->Stop != TXlsxStop::None) return -1;
  while (S->ReadyAt == S->ReadyEnd) {
    if (S->Ended) return 0;
    if (!S->Reading->Watch.KeepReading()) {
      S->Stop = TXlsxStop::Cancelled;
      return -1;
    }
    // A part holds what its entry declares and no more (a size over qxXlsxMaxPartBytes is refused
    // before the part is opened). As many bytes as the parser asks for are unpacked at a time.
    const std::size_t Want = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(Len, 1)), S->Size - S->Bytes));
    S->Raw.resize(std::max(S->Raw.size(), Want));
    S->Ready.resize(std::max(S->Ready.size(), TXlsxTagScan::MaxOut(Want)));
    S->ReadyAt = 0;
    const int N = Want > 0 ? S->Reading->Zip.Read(S->Raw.data(), static_cast<int>(Want)) : 0;
    if (N < 0) {
      S->Stop = TXlsxStop::Damaged;
      return -1;
    }
    if (N == 0) {
      S->ReadyEnd = S->Tags.Flush(S->Ready.data());
      S->Ended = true;
      continue;
    }
    S->Bytes += static_cast<std::uint64_t>(N);
    if (!S->Reading->Budget.Unpack(static_cast<std::uint64_t>(N))) {
      S->Stop = TXlsxStop::BookTooBig;
      return -1;
    }
    S->Crc = static_cast<std::uint32_t>(crc32(S->Crc, reinterpret_cast<const Bytef*>(S->Raw.data()), static_cast<uInt>(N)));
    S->ReadyEnd = S->Tags.Feed(S->Raw.data(), static_cast<std::size_t>(N), S->Ready.data());
    if (S->ReadyEnd == std::string_view::npos) {
      S->ReadyEnd = 0;
      S->Stop = TXlsxStop::Markup;
      return -1;
    }
  }
  // The text reader lets go of the bytes it has parsed only when it holds at most 512 unparsed
  // after a node: given more at a time, it would keep every byte of a part whose texts are long
  // (a 120 MB part of twelve 10 MB texts, 128 MB more). Given 512 at most, it keeps a node's.
  constexpr std::size_t ReaderChunk = 512;
  const std::size_t Given =
      std::min({S->ReadyEnd - S->ReadyAt, static_cast<std::size_t>(std::max(Len, 0)), ReaderChunk});
  std::memcpy(Buf, S->Ready.data() + S->ReadyAt, Given);
  S->ReadyAt += Given;
  return static_cast<int>(Given);
}

int XlsxStreamClose(void*) { return 0; }

// ---------------------------------------------------------------------------------------------
// One part read node by node with libxml2's pull parser: nothing of the document is kept but the
// node at hand.

class TXlsxXml {
public:
  // Unpacks and parses the part Name at Ref. An empty part is read as a document without nodes
  // when EmptyIsNothing is set, and refused otherwise.
  TXlsxXml(TXlsxReading& Reading, const TXlsxPartRef& Ref, std::string Name, bool EmptyIsNothing = false)
      : FZip(Reading.Zip), FName(std::move(Name)), FCrc(Ref.Crc), FEmptyIsNothing(EmptyIsNothing) {
    if (Ref.Size > qxXlsxMaxPartBytes) throw EqxWorkbookFile("parte grande demais: " + FName);
    Reading.Budget.Expect(Ref.Size);
    FStream.Reading = &Reading;
    FStream.Size = Ref.Size;
    FZip.Open(Ref);
    FReader = xmlReaderForIO(XlsxStreamRead, XlsxStreamClose, &FStream, FName.c_str(), nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (!FReader) {
      Stopped();
      throw std::bad_alloc();
    }
    xmlTextReaderSetStructuredErrorHandler(FReader, &TXlsxXml::OnError, this);
  }
  ~TXlsxXml() {
    if (FReader) xmlFreeTextReader(FReader);
  }
  TXlsxXml(const TXlsxXml&) = delete;
  TXlsxXml& operator=(const TXlsxXml&) = delete;

  // The next node; false after the last, once the whole part was read and its checksum held.
  bool Next() {
    const int R = xmlTextReaderRead(FReader);
    if (R == 1) return true;
    Stopped();
    if ((FNoMemory || R < 0) && FStream.Tags.Longest() > XML_MAX_TEXT_LENGTH)
      throw EqxWorkbookFile("texto longo demais em " + FName);
    if (FNoMemory) throw std::bad_alloc();
    if (R < 0 && !(FEmptyIsNothing && FStream.Bytes == 0)) throw EqxWorkbookFile("XML inválido: " + FName);
    // The parser may stop at the end of the document before the last bytes: read them, so that
    // the part's size and checksum are tested.
    char Buf[4096];
    int N;
    while ((N = XlsxStreamRead(&FStream, Buf, sizeof Buf)) > 0) {
    }
    Stopped();
    FZip.Close();
    if (N < 0 || FStream.Bytes != FStream.Size || FStream.Crc != FCrc) throw EqxWorkbookFile("parte danificada: " + FName);
    return false;
  }

  int Type() const { return xmlTextReaderNodeType(FReader); }
  bool IsElement() const { return Type() == XML_READER_TYPE_ELEMENT; }
  bool IsEnd() const { return Type() == XML_READER_TYPE_END_ELEMENT; }
  int Depth() const { return xmlTextReaderDepth(FReader); }
  // The local name (namespace prefix left out), interned: compare it with Intern's pointers.
  const xmlChar* Name() const { return xmlTextReaderConstLocalName(FReader); }
  const xmlChar* Intern(const char* Name) const { return xmlTextReaderConstString(FReader, BAD_CAST Name); }
  bool IsEmptyElement() const { return xmlTextReaderIsEmptyElement(FReader) == 1; }
  std::uint64_t BytesRead() const { return FStream.Bytes; }
  // The part's name in the container, as refusals name it.
  const std::string& PartName() const { return FName; }

  // Calls Visit(local name, value) for each attribute of the element at hand (namespace
  // declarations left out). The value lasts only for the call.
  template <class TVisit> void Attributes(TVisit&& Visit) {
    if (xmlTextReaderMoveToFirstAttribute(FReader) != 1) return;
    do {
      if (xmlTextReaderIsNamespaceDecl(FReader) == 1) continue;
      const xmlChar* V = xmlTextReaderConstValue(FReader);
      Visit(xmlTextReaderConstLocalName(FReader),
            std::string_view(V ? reinterpret_cast<const char*>(V) : ""));
    } while (xmlTextReaderMoveToNextAttribute(FReader) == 1);
    xmlTextReaderMoveToElement(FReader);
  }
  // The attribute with local name Name, if any.
  bool Attribute(const char* Name, std::string& Out) {
    const xmlChar* Want = Intern(Name);
    bool Found = false;
    Attributes([&](const xmlChar* N, std::string_view V) {
      if (!Found && (N == Want || std::strcmp(reinterpret_cast<const char*>(N), Name) == 0)) {
        Out.assign(V);
        Found = true;
      }
    });
    return Found;
  }
  // The texts inside the element at hand (text, character data and white space at any depth),
  // read up to the element's end.
  void ElementText(std::string& Out) {
    Out.clear();
    if (IsEmptyElement()) return;
    const int D = Depth();
    while (Next()) {
      const int T = Type();
      if (T == XML_READER_TYPE_END_ELEMENT && Depth() == D) return;
      if (T == XML_READER_TYPE_TEXT || T == XML_READER_TYPE_CDATA || T == XML_READER_TYPE_WHITESPACE ||
          T == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)
        if (const xmlChar* V = xmlTextReaderConstValue(FReader)) Out += reinterpret_cast<const char*>(V);
    }
  }

private:
  // Raises the reason the bytes stopped coming, if they did.
  void Stopped() const {
    switch (FStream.Stop) {
      case TXlsxStop::None: return;
      case TXlsxStop::Damaged: throw EqxWorkbookFile("parte danificada: " + FName);
      case TXlsxStop::BookTooBig: FStream.Reading->Budget.Refuse();
      case TXlsxStop::Markup:
        switch (FStream.Tags.Refusal()) {
          case TXlsxTagScan::TRefusal::Declaration: throw EqxWorkbookFile("declaração de tipo recusada: " + FName);
          case TXlsxTagScan::TRefusal::Attributes: throw EqxWorkbookFile("atributos demais: " + FName);
          default: throw EqxWorkbookFile("XML inválido: " + FName);
        }
      case TXlsxStop::Cancelled: FStream.Reading->Watch.Cancelled();
    }
  }

  static void OnError(void* Self, xmlErrorPtr Error) {
    if (Error && Error->code == XML_ERR_NO_MEMORY) static_cast<TXlsxXml*>(Self)->FNoMemory = true;
  }

  TXlsxZip& FZip;
  std::string FName;
  std::uint32_t FCrc;
  bool FEmptyIsNothing;
  TXlsxStream FStream;
  xmlTextReaderPtr FReader = nullptr;
  bool FNoMemory = false;
};

// The text of a shared string item or an inline string, the reader on its <si> or <is>: its <t>,
// or the <t> of each run; phonetic runs left out. Read up to the item's end.
void XlsxStringItem(TXlsxXml& X, std::string& Out, std::string& Buf) {
  Out.clear();
  if (X.IsEmptyElement()) return;
  const xmlChar* T = X.Intern("t");
  const xmlChar* R = X.Intern("r");
  const int D = X.Depth();
  bool InRun = false, RunRead = false;
  while (X.Next()) {
    if (X.IsEnd()) {
      if (X.Depth() == D) return;
      continue;
    }
    if (!X.IsElement()) continue;
    const int Depth = X.Depth();
    if (Depth == D + 1) {
      InRun = X.Name() == R;
      RunRead = false;
      if (X.Name() == T) {
        X.ElementText(Buf);
        Out += Buf;
      }
    } else if (Depth == D + 2 && InRun && !RunRead && X.Name() == T) {
      X.ElementText(Buf);
      Out += Buf;
      RunRead = true;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// What the reading keeps.

// What a sheet window's reading holds, the window's and the reading's copies together, for what
// the window keeps (counted against qxWorkbookMaxWindowBytes): each block of the heap as the
// allocator takes it, 8 bytes more than asked to a multiple of 16. A text: its place in the
// reading and its block, which the window's cells share.
constexpr std::uint64_t XlsxHeap(std::uint64_t N) { return std::max<std::uint64_t>(32, (N + 8 + 15) / 16 * 16); }
constexpr std::uint64_t XlsxWindowTextBytes(std::size_t Size) {
  return sizeof(TqxCellText) + (Size == 0 ? 0 : XlsxHeap(TqxCellText::BlockBytes(Size)));
}
// A std::string of Size bytes kept: the object and, past its own room, its block.
constexpr std::uint64_t XlsxStringBytes(std::size_t Size) {
  return sizeof(std::string) + (Size < sizeof(std::string) ? 0 : XlsxHeap(Size + 1));
}
// A style's text (TqxStyleText): its string and the shared block holding it.
constexpr std::uint64_t XlsxStyleTextBytes(std::size_t Size) { return XlsxHeap(16 + sizeof(std::string)) + XlsxStringBytes(Size); }

// The texts of the cells: for the importer one after the other in one block, item I being
// [End[I-1], End[I]); for a sheet window each in a cell text of its own, which the window's cells
// then share (so the window keeps each text once, counted against its bound as it is read).
class TXlsxTexts {
public:
  void KeepAsCellTexts() { FAsCells = true; }
  // Room for the texts of parts of Bytes bytes in all, asked for at once (the importer's): the
  // texts fill it as they come, where growing it by doubling would hold the old block and a new
  // one twice its size. Only what the texts fill is memory used.
  void Reserve(std::uint64_t Bytes) {
    if (FAsCells) return;
    FBytes.reserve(static_cast<std::size_t>(Bytes));
    FEnds.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(Bytes / 8, qxWorkbookMaxCells)));  // "<t></t>" at least
  }
  // Text S of part Part (named in the refusal past the bound).
  std::uint32_t Add(std::string_view S, TXlsxBudget& Budget, const std::string& Part) {
    if (Count() >= qxWorkbookMaxCells) throw EqxWorkbookFile("textos demais em " + Part);
    if (FAsCells) {
      Budget.Keep(XlsxWindowTextBytes(S.size()));
      FCells.emplace_back(S);
    } else {
      FBytes.append(S);
      FEnds.push_back(FBytes.size());
    }
    return static_cast<std::uint32_t>(Count() - 1);
  }
  std::size_t Count() const { return FAsCells ? FCells.size() : FEnds.size(); }
  std::string_view Get(std::size_t I) const {
    if (FAsCells) return FCells[I].view();
    const std::size_t Begin = I == 0 ? 0 : FEnds[I - 1];
    return std::string_view(FBytes).substr(Begin, FEnds[I] - Begin);
  }
  // Text I as the window's cells hold it (texts kept as cell texts only).
  const TqxCellText& Cell(std::size_t I) const { return FCells[I]; }

private:
  bool FAsCells = false;
  std::string FBytes;
  std::vector<std::size_t> FEnds;
  std::vector<TqxCellText> FCells;
};

// A cell in 16 bytes: its place, kind and style in one key that sorts by row, then column; its
// number (the double's bits) or the index of its text.
enum XlsxKind : std::uint64_t { XlsxStyledOnly = 0, XlsxNumber = 1, XlsxShared = 2, XlsxOwn = 3 };
inline constexpr int XlsxPlaceShift = 30, XlsxKindShift = 27;
inline constexpr std::uint64_t XlsxStyleMask = (1u << XlsxKindShift) - 1;
inline constexpr std::size_t XlsxMaxStyles = 1u << 16;  // cell formats a workbook program offers
inline constexpr std::size_t XlsxMaxNames = 1u << 16;   // defined names of a book

struct TXlsxCell {
  std::uint64_t Key = 0;
  std::uint64_t Value = 0;
  std::uint64_t Place() const { return Key >> XlsxPlaceShift; }
  int Row() const { return static_cast<int>(Key >> (XlsxPlaceShift + 14)); }
  int Col() const { return static_cast<int>((Key >> XlsxPlaceShift) & 0x3FFF); }
  std::uint64_t Kind() const { return (Key >> XlsxKindShift) & 7; }
  std::uint64_t StyleSlot() const { return Key & XlsxStyleMask; }  // 0: none, else style + 1
};

// A cell of a sheet window: its node in the sheet and its place in the reading; a cell of a
// later sheet naming the same part, the node alone. A row height, a width run and a merge: the
// window's and the reading's.
inline constexpr std::uint64_t XlsxWindowNodeBytes = XlsxHeap(qxWorksheetCellBytes);
inline constexpr std::uint64_t XlsxWindowCellBytes = XlsxWindowNodeBytes + sizeof(TXlsxCell);
inline constexpr std::uint64_t XlsxWindowRowHeightBytes = XlsxHeap(qxWorksheetRowHeightBytes) + sizeof(std::pair<int, int>);
inline constexpr std::uint64_t XlsxWindowColRunBytes = 2 * qxWorksheetColRunBytes;
inline constexpr std::uint64_t XlsxWindowMergeBytes = 2 * qxWorksheetMergeBytes;

std::uint64_t XlsxPlace(int Row, int Col) {
  return (static_cast<std::uint64_t>(Row) << 14) | static_cast<std::uint64_t>(Col);
}

// One sheet part as read (once, whatever the number of sheets naming it).
struct TXlsxPart {
  TXlsxPartRef Ref;
  std::vector<TXlsxCell> Cells;  // by place, one per place
  int Rows = 0, Cols = 0;        // one past the last row / column holding a cell
  std::size_t CellElements = 0;  // cells of the file, with a value or not
  std::uint64_t Unpacked = 0;    // bytes the part unpacked to
  std::uint64_t TextBytes = 0;   // bytes of the texts its cells show (the importer's reading only)
  std::vector<TqxColRun> ColWidths;  // in column order, as the part leaves them
  std::vector<std::pair<int, int>> RowHeights;
  std::vector<TqxCellRange> Merges;
  // A sheet window's formulas: each cell's place and text (in Formulas of the book), in the
  // part's order; and the formulas not kept, how many and the place of the first.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> Formulas;
  std::size_t FormulasNotKept = 0;
  std::uint64_t FirstNotKept = 0;
};

struct TXlsxSheet {
  std::string Name;
  std::size_t Part = 0;
};

}  // namespace

struct TqxXlsxBook::TData {
  TqxXlsxKeep Keep = TqxXlsxKeep::Values;
  std::string Path;  // the file, named in the messages
  std::vector<TXlsxSheet> Sheets;
  std::vector<TXlsxPart> Parts;
  TXlsxTexts Shared, Own;
  TXlsxTexts Formulas;  // a sheet window's
  std::vector<TqxCellStyle> Styles;
  bool System1904 = false;  // serial numbers of dates count days from 1904
  std::vector<TqxDefinedName> Names;  // a sheet window's
};

namespace {

// ---------------------------------------------------------------------------------------------
// The parts.

struct TXlsxSheetRef {
  std::string Name, Id;
};

// Each sheet's name and id counted as read: the reading keeps both, and a sheet window the name
// again as its sheet's caption. Also the book's date system, and for a sheet window (Book kept
// with its layout) the names its formulas may use.
void XlsxReadWorkbookPart(TXlsxXml& X, std::vector<TXlsxSheetRef>& Refs, TXlsxBudget& Budget, TqxXlsxBook::TData& Book) {
  const xmlChar* Sheets = X.Intern("sheets");
  const xmlChar* Sheet = X.Intern("sheet");
  const xmlChar* Pr = X.Intern("workbookPr");
  const xmlChar* Names = X.Intern("definedNames");
  const xmlChar* Name = X.Intern("definedName");
  const xmlChar* Section = nullptr;
  std::string V;
  while (X.Next()) {
    if (X.IsEnd() && X.Depth() == 1) Section = nullptr;
    if (!X.IsElement()) continue;
    if (X.Depth() == 1) {
      Section = X.IsEmptyElement() ? nullptr : X.Name();
      if (X.Name() == Pr && X.Attribute("date1904", V)) Book.System1904 = XlsxFlag(V);
    } else if (Section == Sheets && X.Depth() == 2 && X.Name() == Sheet) {
      if (Refs.size() >= static_cast<std::size_t>(qxWorkbookMaxSheets)) throw EqxWorkbookFile("folhas demais em " + X.PartName());
      TXlsxSheetRef R;
      X.Attribute("name", R.Name);
      X.Attribute("id", R.Id);
      Budget.KeepName(sizeof(TXlsxSheetRef) + sizeof(TXlsxSheet) + XlsxStringBytes(R.Name.size()) + XlsxStringBytes(R.Id.size()));
      Budget.Keep(XlsxStringBytes(R.Name.size()));
      Refs.push_back(std::move(R));
    } else if (Section == Names && X.Depth() == 2 && X.Name() == Name && Book.Keep == TqxXlsxKeep::Layout) {
      if (Book.Names.size() >= XlsxMaxNames) throw EqxWorkbookFile("nomes definidos demais em " + X.PartName());
      TqxDefinedName N;
      X.Attribute("name", N.Name);
      long long Local = -1;
      if (X.Attribute("localSheetId", V) && !XlsxTryInt(V, Local)) XlsxRefused("localSheetId inválido", X.PartName(), V);
      N.Sheet = Local < 0 || Local >= qxWorkbookMaxSheets ? -1 : static_cast<int>(Local);
      X.ElementText(N.Formula);
      Budget.Keep(sizeof(TqxDefinedName) + XlsxStringBytes(N.Name.size()) + XlsxStringBytes(N.Formula.size()));
      Book.Names.push_back(std::move(N));
    }
  }
}

// Part name of a relationship target seen from the folder "xl/".
std::string XlsxPartName(const std::string& Target) {
  if (!Target.empty() && Target[0] == '/') return Target.substr(1);
  return "xl/" + Target;
}

// The parts the relationships name, each kept counted as read (a node of the map, its id and part).
void XlsxReadRelations(TXlsxXml& X, std::map<std::string, std::string>& Targets, std::string& SharedPart,
                       std::string& StylesPart, TXlsxBudget& Budget) {
  const xmlChar* Relationship = X.Intern("Relationship");
  std::string Id, Type, Target;
  while (X.Next()) {
    if (!X.IsElement() || X.Depth() != 1 || X.Name() != Relationship) continue;
    Id.clear();
    Type.clear();
    Target.clear();
    X.Attribute("Id", Id);
    X.Attribute("Type", Type);
    X.Attribute("Target", Target);
    const std::string Part = XlsxPartName(Target);
    const bool Shared = Type.ends_with("/sharedStrings"), Styles = Type.ends_with("/styles");
    const bool Kept = Targets.size() < static_cast<std::size_t>(4 * qxWorkbookMaxSheets);
    Budget.KeepName((Kept ? XlsxHeap(32 + 2 * sizeof(std::string)) + XlsxStringBytes(Id.size()) : 0) +
                    (Kept + Shared + Styles) * XlsxStringBytes(Part.size()));
    if (Kept) Targets[Id] = Part;
    if (Shared) SharedPart = Part;
    if (Styles) StylesPart = Part;
  }
}

void XlsxReadSharedStrings(TXlsxXml& X, TXlsxTexts& Strings, TXlsxBudget& Budget) {
  const xmlChar* Si = X.Intern("si");
  std::string Item, Buf;
  while (X.Next()) {
    if (!X.IsElement() || X.Depth() != 1 || X.Name() != Si) continue;
    XlsxStringItem(X, Item, Buf);
    Strings.Add(Item, Budget, X.PartName());
  }
}

// The built-in number formats a file names by their number alone; the dates' and times' too, so
// that a date read from an ".xlsx" keeps a date's format, as one read from an ".xls" does, and a
// save writes it as a date again.
const char* XlsxBuiltinFormat(long long Id) {
  switch (Id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 14: return "mm-dd-yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    default: return "";
  }
}

std::uint32_t XlsxColor(TXlsxXml& X) {
  std::string V;
  if (X.Attribute("rgb", V)) {
    if (V.size() == 8) V = V.substr(2);  // ARGB
    if (V.size() != 6) return 0;
    std::uint32_t C = 0;
    for (char Ch : V) {
      int D = 0;
      if (Ch >= '0' && Ch <= '9') D = Ch - '0';
      else if (Ch >= 'a' && Ch <= 'f') D = Ch - 'a' + 10;
      else if (Ch >= 'A' && Ch <= 'F') D = Ch - 'A' + 10;
      else return 0;
      C = C * 16 + static_cast<std::uint32_t>(D);
    }
    return C;
  }
  if (X.Attribute("indexed", V)) {
    const long long I = XlsxInt(V, "índice de cor", X.PartName());
    const auto& P = WorkbookPalette();
    if (I >= 8 && I < 8 + static_cast<long long>(P.size())) return P[static_cast<std::size_t>(I - 8)];
    if (I < 8) return P[static_cast<std::size_t>(I)];
  }
  return 0;
}

// The cell styles of the styles part, by their index in cellXfs. The sections may come in any
// order: the formats are joined to the fonts and number formats at the end. Each font name and
// number format is kept once, shared by the styles that use it (a long one used by many formats
// costs its bytes once), and counted as it is read, against the book's bound and the window's,
// as is every font and format kept. Texts (KeepTexts unset: the importer, which shows none) are
// not kept: the styles are then counted alone, for the cells' extent.
std::vector<TqxCellStyle> XlsxReadStyles(TXlsxXml& X, TXlsxBudget& Budget, bool KeepTexts) {
  struct TXf {
    long long FontId = 0, NumFmtId = 0;
    bool Aligned = false;
    TqxHAlign H = TqxHAlign::General;
    TqxVAlign V = TqxVAlign::Bottom;
    bool Wrap = false;
  };
  const xmlChar* NumFmts = X.Intern("numFmts");
  const xmlChar* NumFmt = X.Intern("numFmt");
  const xmlChar* Fonts = X.Intern("fonts");
  const xmlChar* Font = X.Intern("font");
  const xmlChar* CellXfs = X.Intern("cellXfs");
  const xmlChar* Xf = X.Intern("xf");
  const xmlChar* Alignment = X.Intern("alignment");
  const xmlChar *B = X.Intern("b"), *I = X.Intern("i"), *Name = X.Intern("name"), *Color = X.Intern("color"),
                *Sz = X.Intern("sz");
  std::map<long long, TqxStyleText> Formats;
  std::vector<TqxCellStyle> FontStyles;
  std::vector<TXf> Xfs;
  const xmlChar* Section = nullptr;  // the element at depth 1 the reader is in
  bool InFont = false, InXf = false;
  std::string V;
  auto OnOff = [&] { return !X.Attribute("val", V) || XlsxFlag(V); };
  // A text kept: counted before it is.
  auto Text = [&](const std::string& T) {
    Budget.Charge(T.size());
    Budget.Keep(XlsxStyleTextBytes(T.size()));
    return TqxStyleText(T);
  };
  constexpr std::uint64_t FormatBytes = XlsxHeap(32 + sizeof(TqxStyleText));  // a node of Formats
  while (X.Next()) {
    if (X.IsEnd()) {
      if (X.Depth() == 1) Section = nullptr;
      if (X.Depth() == 2) InFont = InXf = false;
      continue;
    }
    if (!X.IsElement()) continue;
    const int D = X.Depth();
    const xmlChar* N = X.Name();
    if (D == 1) {
      Section = X.IsEmptyElement() ? nullptr : N;
    } else if (D == 2 && Section == NumFmts && N == NumFmt) {
      if (Formats.size() >= XlsxMaxStyles) throw EqxWorkbookFile("formatos demais em " + X.PartName());
      std::string Id, Code;
      X.Attribute("numFmtId", Id);
      X.Attribute("formatCode", Code);
      const long long FmtId = XlsxInt(Id, "numFmtId", X.PartName());
      if (!KeepTexts) continue;
      Budget.Keep(FormatBytes);
      Formats[FmtId] = Text(Code);
    } else if (D == 2 && Section == Fonts && N == Font) {
      if (FontStyles.size() >= XlsxMaxStyles) throw EqxWorkbookFile("fontes demais em " + X.PartName());
      Budget.Keep(sizeof(TqxCellStyle));
      FontStyles.emplace_back();
      InFont = !X.IsEmptyElement();
    } else if (D == 3 && InFont) {
      TqxCellStyle& S = FontStyles.back();
      if (N == B) S.Bold = OnOff();
      else if (N == I) S.Italic = OnOff();
      else if (N == Name) { if (KeepTexts && X.Attribute("val", V)) S.FontName = Text(V); }
      else if (N == Color) S.Color = XlsxColor(X);
      else if (N == Sz) {
        const double Size = XlsxReal(X.Attribute("val", V) ? std::string_view(V) : "10", "tamanho de fonte", X.PartName());
        S.FontSize = Size >= 1 && Size <= 409 ? static_cast<int>(std::lround(Size)) : qxWorkbookDefaultFontSize;
      }
    } else if (D == 2 && Section == CellXfs && N == Xf) {
      if (Xfs.size() >= XlsxMaxStyles) throw EqxWorkbookFile("estilos demais em " + X.PartName());
      TXf F;
      F.FontId = XlsxInt(X.Attribute("fontId", V) ? std::string_view(V) : "0", "fontId", X.PartName());
      F.NumFmtId = XlsxInt(X.Attribute("numFmtId", V) ? std::string_view(V) : "0", "numFmtId", X.PartName());
      Budget.Keep(sizeof(TXf) + sizeof(TqxCellStyle) + FormatBytes);  // the style made of it, a built-in format's node
      Xfs.push_back(F);
      InXf = !X.IsEmptyElement();
    } else if (D == 3 && InXf && N == Alignment && !Xfs.back().Aligned) {
      TXf& F = Xfs.back();
      F.Aligned = true;
      if (X.Attribute("horizontal", V))
        F.H = V == "left" ? TqxHAlign::Left
              : V == "center" || V == "centerContinuous" ? TqxHAlign::Center
              : V == "right" ? TqxHAlign::Right : TqxHAlign::General;
      if (X.Attribute("vertical", V)) F.V = V == "top" ? TqxVAlign::Top : V == "center" ? TqxVAlign::Center : TqxVAlign::Bottom;
      F.Wrap = X.Attribute("wrapText", V) && XlsxFlag(V);
    }
  }
  std::vector<TqxCellStyle> Styles;
  Styles.reserve(Xfs.size());
  for (const TXf& F : Xfs) {
    TqxCellStyle S;
    if (F.FontId < static_cast<long long>(FontStyles.size())) S = FontStyles[static_cast<std::size_t>(F.FontId)];
    if (KeepTexts) {
      auto It = Formats.find(F.NumFmtId);
      if (It == Formats.end()) It = Formats.emplace(F.NumFmtId, XlsxBuiltinFormat(F.NumFmtId)).first;
      S.NumberFormat = It->second;
    }
    if (F.Aligned) {
      S.HAlign = F.H;
      S.VAlign = F.V;
      S.WordWrap = F.Wrap;
    }
    Styles.push_back(std::move(S));
  }
  return Styles;
}

// Reads one sheet part into Part, Sheet the (first) sheet naming it. CellsLeft counts down the
// cells the book may still hold, and for a sheet window (Layout) WindowCellsLeft the cells it may
// still keep; what the window keeps of the part counts against its bound as it is read.
class TXlsxSheetReader {
public:
  TXlsxSheetReader(TXlsxReading& Reading, TXlsxXml& X, TqxXlsxBook::TData& Book, TXlsxPart& Part,
                   const std::string& Sheet, std::size_t& CellsLeft, std::size_t& WindowCellsLeft)
      : FWatch(Reading.Watch), FBudget(Reading.Budget), FX(X), FBook(Book), FPart(Part), FSheet(Sheet),
        FCellsLeft(CellsLeft), FWindowCellsLeft(WindowCellsLeft), FLayout(Book.Keep == TqxXlsxKeep::Layout) {
    FDimension = X.Intern("dimension");
    FColsTag = X.Intern("cols");
    FColTag = X.Intern("col");
    FSheetData = X.Intern("sheetData");
    FRowTag = X.Intern("row");
    FCellTag = X.Intern("c");
    FValueTag = X.Intern("v");
    FInlineTag = X.Intern("is");
    FFormulaTag = X.Intern("f");
    FMergeCells = X.Intern("mergeCells");
    FMergeCell = X.Intern("mergeCell");
  }

  void Read() {
    enum { Outside, InCols, InData, InMerges } Section = Outside;
    bool DataSeen = false;
    while (FX.Next()) {
      if (FX.IsEnd()) {
        if (FX.Depth() == 1) Section = Outside;
        continue;
      }
      if (!FX.IsElement()) continue;
      const int D = FX.Depth();
      const xmlChar* N = FX.Name();
      if (D == 1) {
        Section = Outside;
        if (FX.IsEmptyElement()) {
          if (N == FDimension) Dimension();
          if (N == FSheetData) DataSeen = true;
          continue;
        }
        if (N == FDimension) Dimension();
        else if (N == FColsTag) Section = InCols;
        else if (N == FSheetData && !DataSeen) {
          Section = InData;
          DataSeen = true;
        } else if (N == FMergeCells) Section = InMerges;
      } else if (D == 2 && Section == InCols && N == FColTag) {
        Column();
      } else if (D == 2 && Section == InData && N == FRowTag) {
        Row();
      } else if (D == 2 && Section == InMerges && N == FMergeCell) {
        Merge();
      }
    }
    Finish();
  }

private:
  // "<What> na folha <sheet>: "<Found>"", the refusal of a value of the sheet's part.
  [[noreturn]] void SheetRefused(const std::string& What, std::string_view Found) const {
    throw EqxWorkbookFile(What + " na folha " + FSheet + ": " + XlsxQuoted(Found));
  }
  // "<What> na folha <sheet>", a refusal with no text to quote.
  [[noreturn]] void SheetLimit(const std::string& What) const { throw EqxWorkbookFile(What + " na folha " + FSheet); }
  // "<What> na célula B5 da folha <sheet>: "<Found>"", the refusal of the cell at hand's value.
  [[noreturn]] void CellRefused(const char* What, std::string_view Found) const {
    throw EqxWorkbookFile(std::string(What) + " na célula " + WorkbookCellName(FRow, FCol) + " da folha " + FSheet + ": " +
                          XlsxQuoted(Found));
  }

  void Dimension() {
    TqxCellRange R;
    const std::string_view Ref = FX.Attribute("ref", FText) ? std::string_view(FText) : "A1";
    if (!XlsxRangeRef(Ref, R)) SheetRefused("dimensão inválida", Ref);
    // A hint for the room the cells need, never more than the part can hold (a cell takes at
    // least 15 bytes of XML).
    const std::uint64_t Declared = (std::uint64_t(R.Row2) - R.Row1 + 1) * (std::uint64_t(R.Col2) - R.Col1 + 1);
    FReserve = std::min<std::uint64_t>({Declared, FPart.Ref.Size / 15, FCellsLeft, FLayout ? FWindowCellsLeft : FCellsLeft});
  }

  void Column() {
    std::string Min, Max, Width;
    bool HasWidth = false;
    FX.Attributes([&](const xmlChar* N, std::string_view V) {
      const char* Name = reinterpret_cast<const char*>(N);
      if (std::strcmp(Name, "min") == 0) Min.assign(V);
      else if (std::strcmp(Name, "max") == 0) Max.assign(V);
      else if (std::strcmp(Name, "width") == 0) {
        Width.assign(V);
        HasWidth = true;
      }
    });
    long long First = 0, Last = 0;
    if (!XlsxTryInt(Min, First) || First < 1 || First > qxWorkbookMaxCols) SheetRefused("coluna inválida", Min);
    if (!XlsxTryInt(Max, Last) || Last < First || Last > qxWorkbookMaxCols) SheetRefused("coluna inválida", Max);
    if (!HasWidth) return;
    double Chars = 0;
    if (!XlsxTryReal(Width, Chars) || Chars < 0 || Chars > 255) SheetRefused("largura inválida", Width);
    // Pixels of a width in characters of a 7-pixel digit.
    const int Px = static_cast<int>(std::trunc((256 * Chars + std::trunc(128.0 / 7)) / 256 * 7));
    if (Last - First >= 256) return;  // a default for the rest of the sheet: the default stands
    if (!FLayout) return;
    // The widths of the sheet's columns as the elements leave them, a later one over an earlier:
    // each element costs the columns it names (at most 256), and the sheets see runs of columns.
    if (FWidths.empty()) FWidths.assign(qxWorkbookMaxCols, 0);
    std::fill(FWidths.begin() + (First - 1), FWidths.begin() + Last, static_cast<std::uint16_t>(Px + 1));
  }

  // A row without a number follows the one before it, or, when its first cell names its place,
  // stands where that cell does; a row with a number holds only cells of that row.
  void Row() {
    bool HasRef = false, HasHeight = false;
    std::string Height, Custom;
    FX.Attributes([&](const xmlChar* N, std::string_view V) {
      const char* Name = reinterpret_cast<const char*>(N);
      if (std::strcmp(Name, "r") == 0) {
        FText.assign(V);
        HasRef = true;
      } else if (std::strcmp(Name, "ht") == 0) {
        Height.assign(V);
        HasHeight = true;
      } else if (std::strcmp(Name, "customHeight") == 0) {
        Custom.assign(V);
      }
    });
    if (HasRef) {
      long long N = 0;
      if (!XlsxTryInt(FText, N) || N < 1 || N > qxWorkbookMaxRows) SheetRefused("linha inválida", FText);
      FRow = static_cast<int>(N - 1);
    } else if (FRow + 1 >= qxWorkbookMaxRows) {
      SheetLimit("linha além da última");
    } else {
      ++FRow;
    }
    FRowNumbered = HasRef;
    FRowPlaced = HasRef;
    if (HasHeight && XlsxFlag(Custom)) {
      double Pt = 0;
      if (!XlsxTryReal(Height, Pt) || Pt < 0 || Pt > 409.5)
        SheetRefused("altura inválida da linha " + std::to_string(FRow + 1), Height);
      if (FLayout) {
        FBudget.Keep(XlsxWindowRowHeightBytes);
        FPart.RowHeights.emplace_back(FRow, static_cast<int>(std::lround(Pt * 4 / 3)));
      }
    }
    FCol = -1;
    if (FX.IsEmptyElement()) return;
    while (FX.Next()) {
      if (FX.IsEnd()) {
        if (FX.Depth() == 2) return;
        continue;
      }
      if (FX.IsElement() && FX.Depth() == 3 && FX.Name() == FCellTag) Cell();
    }
  }

  // The formula of the cell at hand, from its <f> (Kind: its t attribute; Shared: its si; Text:
  // its text): kept for a sheet window; a shared one is its first cell's text moved to this cell.
  // Array formulas and data tables (and shared ones whose first cell the part does not hold) are
  // not kept: the cell keeps its value, and the sheet counts the formula as not kept.
  void Formula(const std::string& Kind, const std::string& Shared, bool HasShared, const std::string& Text) {
    const std::uint64_t Place = XlsxPlace(FRow, FCol);
    std::string_view Keep = Text;
    std::string Moved;
    if (Kind == "shared") {
      long long Si = 0;
      if (!HasShared || !XlsxTryInt(Shared, Si)) return NotKept(Place);
      const auto It = FShared.find(Si);
      if (It == FShared.end() && !Text.empty()) {
        // The first cell of the shared formula: its text, kept for the others (counted as kept).
        FBudget.Keep(XlsxStringBytes(Text.size()) + XlsxHeap(48));
        FShared.emplace(Si, TShared{FRow, FCol, Text});
      } else if (It == FShared.end() || !XlsxMoveFormula(It->second.Text, FRow - It->second.Row, FCol - It->second.Col, Moved)) {
        return NotKept(Place);
      } else {
        Keep = Moved;
      }
    } else if (Kind == "array" || Kind == "dataTable") {
      return NotKept(Place);
    }
    if (Keep.empty()) return;
    FBudget.Keep(sizeof(std::pair<std::uint64_t, std::uint32_t>));
    FPart.Formulas.emplace_back(Place, FBook.Formulas.Add(Keep, FBudget, FX.PartName()));
  }

  void NotKept(std::uint64_t Place) {
    if (FPart.FormulasNotKept++ == 0 || Place < FPart.FirstNotKept) FPart.FirstNotKept = Place;
  }

  void Cell() {
    // Every cell of the file counts, with a value or not: empty ones cost the reading as much.
    if (FCellsLeft == 0) SheetLimit("células demais");
    --FCellsLeft;
    ++FPart.CellElements;
    bool HasRef = false, HasStyle = false;
    FType.assign("n");
    FX.Attributes([&](const xmlChar* N, std::string_view V) {
      const char* Name = reinterpret_cast<const char*>(N);
      if (Name[0] == 'r' && Name[1] == 0) {
        FText.assign(V);
        HasRef = true;
      } else if (Name[0] == 's' && Name[1] == 0) {
        FStyleText.assign(V);
        HasStyle = true;
      } else if (Name[0] == 't' && Name[1] == 0) {
        FType.assign(V);
      }
    });
    if (HasRef) {
      int R = 0, C = 0;
      if (!XlsxCellRef(FText, R, C)) SheetRefused("referência de célula inválida", FText);
      if (R != FRow && (FRowNumbered || FRowPlaced))
        SheetRefused("célula fora da linha " + std::to_string(FRow + 1), FText);
      FRow = R;
      FCol = C;
    } else if (FCol + 1 >= qxWorkbookMaxCols) {
      SheetLimit("célula além da última coluna da linha " + std::to_string(FRow + 1));
    } else {
      ++FCol;
    }
    FRowPlaced = true;
    std::uint64_t StyleSlot = 0;
    if (HasStyle) {
      long long S = 0;
      if (!XlsxTryInt(FStyleText, S)) CellRefused("estilo inválido", FStyleText);
      if (S < static_cast<long long>(FBook.Styles.size())) StyleSlot = static_cast<std::uint64_t>(S) + 1;
    }
    // The first <v>, <is> and <f> of the cell; a formula's value is its <v>.
    bool HasV = false, HasIs = false, HasF = false, HasShared = false;
    if (!FX.IsEmptyElement()) {
      while (FX.Next()) {
        if (FX.IsEnd()) {
          if (FX.Depth() == 3) break;
          continue;
        }
        if (!FX.IsElement() || FX.Depth() != 4) continue;
        if (FX.Name() == FValueTag && !HasV) {
          FX.ElementText(FValue);
          HasV = true;
        } else if (FX.Name() == FInlineTag && !HasIs) {
          XlsxStringItem(FX, FInline, FText);
          HasIs = true;
        } else if (FX.Name() == FFormulaTag && !HasF) {
          HasF = true;
          if (!FLayout) continue;  // the importer reads values alone
          FFormulaKind.assign("normal");
          FX.Attributes([&](const xmlChar* N, std::string_view V) {
            const char* Name = reinterpret_cast<const char*>(N);
            if (std::strcmp(Name, "t") == 0) FFormulaKind.assign(V);
            else if (std::strcmp(Name, "si") == 0) {
              FShare.assign(V);
              HasShared = true;
            }
          });
          FX.ElementText(FFormula);
        }
      }
    }
    // What the cell holds: a value that is empty (a formula no program has computed, an empty
    // inline string) is no value, as a spreadsheet program shows it.
    const bool IsInline = FType == "inlineStr";
    const bool IsText = IsInline || FType == "str" || FType == "e";
    const std::string_view Found = IsInline ? std::string_view(FInline) : IsText ? std::string_view(FValue) : XlsxTrimmed(FValue);
    const bool HasValue = (IsInline ? HasIs : HasV) && !Found.empty();
    if (!HasValue && StyleSlot == 0 && !HasF) return;
    FPart.Rows = std::max(FPart.Rows, FRow + 1);
    FPart.Cols = std::max(FPart.Cols, FCol + 1);
    if (FLayout && HasF) Formula(FFormulaKind, FShare, HasShared, FFormula);
    std::uint64_t Kind = XlsxStyledOnly, Value = 0;
    if (!HasValue) {
      const bool Keeps = StyleSlot != 0 || (!FPart.Formulas.empty() && FPart.Formulas.back().first == XlsxPlace(FRow, FCol));
      if (!FLayout || !Keeps) return;  // only the extent counts when nothing is kept of it
    } else if (FType == "s") {
      long long I = 0;
      if (!XlsxTryInt(Found, I)) CellRefused("índice de texto compartilhado inválido", Found);
      if (I >= static_cast<long long>(FBook.Shared.Count())) CellRefused("texto compartilhado inexistente", Found);
      Kind = XlsxShared;
      Value = static_cast<std::uint64_t>(I);
    } else if (IsText) {
      Kind = XlsxOwn;
      Value = FBook.Own.Add(Found, FBudget, FX.PartName());
    } else if (FType == "b") {
      // A truth value is the number 1 or 0, as the ".xls" reading gives it.
      double V = 0;
      if (Found == "true" || Found == "1") V = 1;
      else if (Found == "false" || Found == "0") V = 0;
      else if (XlsxTryReal(Found, V)) V = V != 0 ? 1 : 0;
      else CellRefused("valor lógico inválido", Found);
      Kind = XlsxNumber;
      Value = std::bit_cast<std::uint64_t>(V);
    } else if (FType == "d") {
      double V = 0;
      if (!XlsxIsoSerial(Found, FBook.System1904, V)) CellRefused("data inválida", Found);
      Kind = XlsxNumber;
      Value = std::bit_cast<std::uint64_t>(V);
    } else {
      double V = 0;
      if (!XlsxTryReal(Found, V)) CellRefused("número inválido", Found);
      Kind = XlsxNumber;
      Value = std::bit_cast<std::uint64_t>(V);
    }
    if (FLayout) {
      if (FWindowCellsLeft == 0) throw EqxWorkbookLimit(WorkbookTooManyCellsMessage(FBook.Path));
      --FWindowCellsLeft;
      FBudget.Keep(XlsxWindowCellBytes);
    }
    if (FPart.Cells.empty() && FReserve > 0) FPart.Cells.reserve(static_cast<std::size_t>(FReserve));
    const std::uint64_t Key = (XlsxPlace(FRow, FCol) << XlsxPlaceShift) | (Kind << XlsxKindShift) |
                              (FLayout ? StyleSlot : 0);
    FSorted = FSorted && (FPart.Cells.empty() || FPart.Cells.back().Place() < (Key >> XlsxPlaceShift));
    FPart.Cells.push_back({Key, Value});
  }

  void Merge() {
    TqxCellRange Range;
    const std::string_view Ref = FX.Attribute("ref", FText) ? std::string_view(FText) : "";
    if (!XlsxRangeRef(Ref, Range)) SheetRefused("mesclagem inválida", Ref);
    if (FPart.Merges.size() >= qxWorkbookMaxMerges) SheetLimit("mesclagens demais");
    if (FLayout) {
      FBudget.Keep(XlsxWindowMergeBytes);
      FPart.Merges.push_back(Range);
    }
  }

  // Cells out of order are put in order; of a place written twice, the later value and the later
  // style stand.
  void Finish() {
    std::vector<TXlsxCell>& Cells = FPart.Cells;
    if (!FSorted) {
      std::stable_sort(Cells.begin(), Cells.end(),
                       [](const TXlsxCell& A, const TXlsxCell& B) { return A.Place() < B.Place(); });
      std::size_t Out = 0;
      for (std::size_t I = 0; I < Cells.size(); ++I) {
        FWatch.Check();
        if (Out > 0 && Cells[Out - 1].Place() == Cells[I].Place()) {
          TXlsxCell& Into = Cells[Out - 1];
          const TXlsxCell& From = Cells[I];
          std::uint64_t Kind = Into.Kind(), Style = Into.StyleSlot();
          if (From.Kind() != XlsxStyledOnly) {
            Kind = From.Kind();
            Into.Value = From.Value;
          }
          if (From.StyleSlot() != 0) Style = From.StyleSlot();
          Into.Key = (Into.Place() << XlsxPlaceShift) | (Kind << XlsxKindShift) | Style;
        } else {
          Cells[Out++] = Cells[I];
        }
      }
      Cells.resize(Out);
    }
    Cells.shrink_to_fit();
    // A sheet window's texts are counted once for the whole book, after every part is read.
    if (!FLayout)
      for (const TXlsxCell& C : Cells) {
        FWatch.Check();
        FPart.TextBytes += TextBytes(C);
      }
    for (int Col = 0; Col < static_cast<int>(FWidths.size()); ++Col) {
      if (FWidths[Col] == 0) continue;
      const int Px = FWidths[Col] - 1;
      std::vector<TqxColRun>& Runs = FPart.ColWidths;
      if (!Runs.empty() && Runs.back().Last == Col - 1 && Runs.back().Width == Px) {
        Runs.back().Last = Col;
      } else {
        FBudget.Keep(XlsxWindowColRunBytes);
        Runs.push_back({Col, Col, Px});
      }
    }
  }

  std::uint64_t TextBytes(const TXlsxCell& C) const {
    switch (C.Kind()) {
      case XlsxShared: return FBook.Shared.Get(C.Value).size();
      case XlsxOwn: return FBook.Own.Get(C.Value).size();
      default: return 0;
    }
  }

  TXlsxWatch& FWatch;
  TXlsxBudget& FBudget;
  TXlsxXml& FX;
  TqxXlsxBook::TData& FBook;
  TXlsxPart& FPart;
  const std::string& FSheet;
  std::size_t& FCellsLeft;
  std::size_t& FWindowCellsLeft;
  const bool FLayout;
  int FRow = -1, FCol = -1;
  bool FRowNumbered = false;  // the row at hand has a number
  bool FRowPlaced = false;    // the row at hand stands where its number or its first cell put it
  std::uint64_t FReserve = 0;
  bool FSorted = true;
  std::string FText, FStyleText, FType, FValue, FInline, FFormula, FFormulaKind, FShare;
  // The first cell of each shared formula, by its number: where it stands and its text.
  struct TShared {
    int Row, Col;
    std::string Text;
  };
  std::map<long long, TShared> FShared;
  std::vector<std::uint16_t> FWidths;  // by column: 0 unset, else the width in pixels + 1
  const xmlChar *FDimension, *FColsTag, *FColTag, *FSheetData, *FRowTag, *FCellTag, *FValueTag, *FInlineTag,
      *FFormulaTag, *FMergeCells, *FMergeCell;
};

void XlsxRead(TXlsxReading& R, TqxXlsxBook::TData& Book) {
  TXlsxZip& Zip = R.Zip;
  TXlsxBudget& Budget = R.Budget;
  TXlsxPartRef Ref;
  if (!Zip.Locate("xl/workbook.xml", Ref)) throw EqxWorkbookFile("sem a parte xl/workbook.xml");
  std::vector<TXlsxSheetRef> Refs;
  {
    TXlsxXml X(R, Ref, "xl/workbook.xml");
    XlsxReadWorkbookPart(X, Refs, Budget, Book);
  }
  if (Refs.empty()) throw EqxWorkbookFile("nenhuma folha em xl/workbook.xml");
  {
    // Names as the sheet windows take them: not empty, no two alike but for letter case.
    std::vector<std::string_view> Names;
    for (const TXlsxSheetRef& R : Refs) Names.push_back(R.Name);
    if (const int Bad = WorkbookCaptionClash(Names); Bad >= 0)
      XlsxRefused("nome de folha inválido", "xl/workbook.xml", Refs[Bad].Name);
  }
  std::map<std::string, std::string> Targets;
  std::string SharedPart = "xl/sharedStrings.xml", StylesPart = "xl/styles.xml";
  if (Zip.Locate("xl/_rels/workbook.xml.rels", Ref)) {
    TXlsxXml X(R, Ref, "xl/_rels/workbook.xml.rels");
    XlsxReadRelations(X, Targets, SharedPart, StylesPart, Budget);
  }

  // Where every part lies, and what the book says it unpacks to, before unpacking any more: each
  // part once against the file's share of unpacked bytes, and a part named by several sheets
  // once for each against the book's bound. The bytes really unpacked are counted again as they
  // come, so a container that understates its sizes gains nothing.
  TXlsxPartRef SharedRef, StylesRef;
  const bool HasShared = Zip.Locate(SharedPart, SharedRef), HasStyles = Zip.Locate(StylesPart, StylesRef);
  const auto Clipped = [](const TXlsxPartRef& R) { return std::min<std::uint64_t>(R.Size, qxWorkbookMaxUnpackedBytes); };
  std::uint64_t Declared = Budget.Used(), Unpacks = 0;
  for (const TXlsxPartRef* R : {HasShared ? &SharedRef : nullptr, HasStyles ? &StylesRef : nullptr})
    if (R) {
      Declared += Clipped(*R);
      Unpacks += Clipped(*R);
    }
  std::vector<std::string> PartNames;
  // Parts of other bytes that declare the same sizes, checksum and method: the first of them, by
  // what they declare. A later one is compared with it alone, byte for byte, so that the bytes
  // compared stay below twice the file's.
  std::map<std::tuple<std::uint64_t, std::uint64_t, std::uint32_t, bool>, std::size_t> Alike;
  for (std::size_t I = 0; I < Refs.size(); ++I) {
    R.Watch.Check();
    const auto It = Targets.find(Refs[I].Id);
    const std::string Part = It != Targets.end() ? It->second : "xl/worksheets/sheet" + std::to_string(I + 1) + ".xml";
    if (!Zip.Locate(Part, Ref)) throw EqxWorkbookFile("sem a parte " + Part);
    Declared += std::min<std::uint64_t>(Ref.Size, qxWorkbookMaxUnpackedBytes);
    if (Declared > qxWorkbookMaxUnpackedBytes) Budget.Refuse();
    // Entries naming the same bytes are one part, read once (entries that disagree on what the
    // bytes unpack to are a damaged container).
    std::size_t P = 0;
    while (P < Book.Parts.size() && !(Book.Parts[P].Ref == Ref)) ++P;
    const TXlsxPartRef* Same = P < Book.Parts.size() ? &Book.Parts[P].Ref : nullptr;
    if (Same && (Same->Size != Ref.Size || Same->Packed != Ref.Packed || Same->Crc != Ref.Crc || Same->Stored != Ref.Stored))
      throw EqxWorkbookFile("parte danificada: " + Part);
    // Entries of the same bytes packed again (a writer's sheets of one content, each in an entry
    // of its own) are read once too, as the one part they are.
    if (!Same) {
      const auto [It, New] = Alike.try_emplace({Ref.Size, Ref.Packed, Ref.Crc, Ref.Stored}, P);
      if (!New && Zip.SameBytes(Book.Parts[It->second].Ref, Ref, R.Watch)) P = It->second;
    }
    if (P == Book.Parts.size()) {
      Book.Parts.emplace_back();
      Book.Parts.back().Ref = Ref;
      PartNames.push_back(Part);
      Unpacks += Clipped(Ref);
    }
    Book.Sheets.push_back({std::move(Refs[I].Name), P});  // the name kept once
  }
  if (Declared > qxWorkbookMaxUnpackedBytes) Budget.Refuse();
  Budget.Expect(Unpacks);

  if (HasShared) {
    Book.Shared.Reserve(SharedRef.Size);
    TXlsxXml X(R, SharedRef, SharedPart, true);
    XlsxReadSharedStrings(X, Book.Shared, Budget);
  }
  if (HasStyles) {
    TXlsxXml X(R, StylesRef, StylesPart, true);
    Book.Styles = XlsxReadStyles(X, Budget, Book.Keep == TqxXlsxKeep::Layout);
  }
  std::uint64_t SheetBytes = 0;  // the sheets' own texts lie inside their parts
  for (const TXlsxPart& Part : Book.Parts) SheetBytes += Part.Ref.Size;
  Book.Own.Reserve(SheetBytes);
  std::size_t CellsLeft = qxWorkbookMaxCells, WindowCellsLeft = qxWorkbookMaxWindowCells;
  for (std::size_t P = 0; P < Book.Parts.size(); ++P) {
    TXlsxPart& Part = Book.Parts[P];
    TXlsxXml X(R, Part.Ref, PartNames[P]);
    const auto First = std::find_if(Book.Sheets.begin(), Book.Sheets.end(), [&](const TXlsxSheet& S) { return S.Part == P; });
    TXlsxSheetReader(R, X, Book, Part, First->Name, CellsLeft, WindowCellsLeft).Read();
    Part.Unpacked = X.BytesRead();
  }
  // A part named again by a later sheet: its cells count again, and so do the bytes it unpacked
  // to. The importer copies a cell's text each time it reads the cell; a sheet window holds
  // every sheet's cells, but the widths, heights and merges of a part, and each text, once.
  const bool Window = Book.Keep == TqxXlsxKeep::Layout;
  std::vector<bool> Seen(Book.Parts.size(), false);
  for (const TXlsxSheet& S : Book.Sheets) {
    R.Watch.Check();
    const TXlsxPart& Part = Book.Parts[S.Part];
    if (Seen[S.Part]) {
      if (Part.CellElements > CellsLeft) throw EqxWorkbookFile("células demais na folha " + S.Name);
      CellsLeft -= Part.CellElements;
      if (Window && Part.Cells.size() > WindowCellsLeft) throw EqxWorkbookLimit(WorkbookTooManyCellsMessage(Book.Path));
      if (Window) WindowCellsLeft -= Part.Cells.size();
      Budget.Keep(Part.Cells.size() * XlsxWindowNodeBytes);
      Budget.Charge(Part.Unpacked);
    }
    Seen[S.Part] = true;
    if (!Window) Budget.Charge(Part.TextBytes);
  }
  if (!Window) Book.Styles.clear();
}

// Reads the book from the container MakeZip opens; a std::bad_alloc becomes the memory refusal.
template <class TMakeZip>
std::unique_ptr<TqxXlsxBook::TData> XlsxReadData(const std::string& Path, TqxXlsxKeep Keep, IqxWorkbookWait* Wait,
                                                 TMakeZip&& MakeZip) {
  try {
    auto Data = std::make_unique<TqxXlsxBook::TData>();
    Data->Keep = Keep;
    Data->Path = Path;
    if (Keep == TqxXlsxKeep::Layout) {
      Data->Shared.KeepAsCellTexts();
      Data->Own.KeepAsCellTexts();
      Data->Formulas.KeepAsCellTexts();
    }
    TXlsxWatch Watch(Wait, Path);
    TXlsxZip Zip = MakeZip(Watch);
    TXlsxBudget Budget(Path, Zip.FileSize(), Keep == TqxXlsxKeep::Layout);
    TXlsxReading Reading{Zip, Budget, Watch};
    XlsxRead(Reading, *Data);
    return Data;
  } catch (const std::bad_alloc&) {
    throw EqxWorkbookLimit(WorkbookNoMemoryMessage(Path));
  }
}

}  // namespace

TqxXlsxBook::TqxXlsxBook(std::unique_ptr<TData> Data) : FData(std::move(Data)) {}
TqxXlsxBook::~TqxXlsxBook() = default;

std::unique_ptr<TqxXlsxBook> TqxXlsxBook::ReadFile(const std::string& FileName, TqxXlsxKeep Keep, IqxWorkbookWait* Wait) {
  auto Data = XlsxReadData(FileName, Keep, Wait, [&](TXlsxWatch& Watch) { return TXlsxZip(FileName, Watch); });
  return std::unique_ptr<TqxXlsxBook>(new TqxXlsxBook(std::move(Data)));
}

std::unique_ptr<TqxXlsxBook> TqxXlsxBook::ReadBytes(std::string_view Bytes, const std::string& Name, TqxXlsxKeep Keep) {
  auto Data = XlsxReadData(Name, Keep, nullptr, [&](TXlsxWatch& Watch) { return TXlsxZip(Bytes, Watch); });
  return std::unique_ptr<TqxXlsxBook>(new TqxXlsxBook(std::move(Data)));
}

int TqxXlsxBook::SheetCount() const { return static_cast<int>(FData->Sheets.size()); }

const std::string& TqxXlsxBook::SheetName(int Sheet) const { return FData->Sheets.at(static_cast<std::size_t>(Sheet)).Name; }

int TqxXlsxBook::UsedRowCount(int Sheet) const {
  return FData->Parts[FData->Sheets.at(static_cast<std::size_t>(Sheet)).Part].Rows;
}

int TqxXlsxBook::UsedColCount(int Sheet) const {
  return FData->Parts[FData->Sheets.at(static_cast<std::size_t>(Sheet)).Part].Cols;
}

bool TqxXlsxBook::Find(int Sheet, int Row, int Col, TValue& Value) const {
  if (Sheet < 0 || Sheet >= SheetCount() || Row < 0 || Row >= qxWorkbookMaxRows || Col < 0 || Col >= qxWorkbookMaxCols)
    return false;
  const std::vector<TXlsxCell>& Cells = FData->Parts[FData->Sheets[static_cast<std::size_t>(Sheet)].Part].Cells;
  const std::uint64_t Place = XlsxPlace(Row, Col);
  const auto It = std::lower_bound(Cells.begin(), Cells.end(), Place,
                                   [](const TXlsxCell& C, std::uint64_t P) { return C.Place() < P; });
  if (It == Cells.end() || It->Place() != Place) return false;
  Value = TValue{};
  switch (It->Kind()) {
    case XlsxNumber:
      Value.IsNumber = true;
      Value.Number = std::bit_cast<double>(It->Value);
      return true;
    case XlsxShared: Value.Text = FData->Shared.Get(It->Value); return true;
    case XlsxOwn: Value.Text = FData->Own.Get(It->Value); return true;
    default: return false;
  }
}

std::unique_ptr<TqxWorkbook> TqxXlsxBook::MakeWorkbook(IqxWorkbookWait* Wait) const {
  if (FData->Keep != TqxXlsxKeep::Layout) throw EqxWorkbookFile("livro lido sem o que a janela mostra");
  TXlsxWatch Watch(Wait, FData->Path);
  auto Book = std::make_unique<TqxWorkbook>();
  // The cells hold the reading's texts, each shared by every cell showing it, in every sheet;
  // the sheets naming one part share its widths, heights and merges (those of its first sheet).
  std::vector<int> FirstSheet(FData->Parts.size(), -1);
  // Parts of one layout (a writer's sheets of the same widths, heights and merges, each in a part
  // of its own) share it too: a part is compared with the first earlier one of as many of each.
  std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::size_t> Layouts;
  for (const TXlsxSheet& S : FData->Sheets) {
    Watch.Check();
    Book->AddCheckedSheet(S.Name);  // the reading checked the names together
    const int Index = Book->SheetCount() - 1;
    TqxWorksheet& Sheet = Book->Sheet(Index);
    const TXlsxPart& Part = FData->Parts[S.Part];
    const auto [Like, New] = Layouts.try_emplace({Part.ColWidths.size(), Part.RowHeights.size(), Part.Merges.size()}, S.Part);
    const TXlsxPart& Other = FData->Parts[Like->second];
    if (FirstSheet[S.Part] < 0 && !New && FirstSheet[Like->second] >= 0 && Other.ColWidths == Part.ColWidths &&
        Other.RowHeights == Part.RowHeights && Other.Merges == Part.Merges)
      FirstSheet[S.Part] = FirstSheet[Like->second];
    if (FirstSheet[S.Part] >= 0) {
      Sheet.ShareLayout(Book->Sheet(FirstSheet[S.Part]));
    } else {
      FirstSheet[S.Part] = Index;
      for (const TqxColRun& W : Part.ColWidths) {
        Watch.Check();
        Sheet.SetColWidths(W.First, W.Last, W.Width);
      }
      for (const auto& [Row, Px] : Part.RowHeights) {
        Watch.Check();
        Sheet.SetRowHeight(Row, Px);
      }
      // All of a sheet's merges checked at once (at most qxWorkbookMaxMerges: a thousandth of a
      // second), not each against those before it.
      try {
        Sheet.AddMerges(Part.Merges);
      } catch (const EqxWorkbookRange&) {
        throw EqxWorkbookFile("mesclagens sobrepostas na folha " + S.Name);
      }
    }
    for (const TXlsxCell& C : Part.Cells) {
      Watch.Check();
      TqxCell& Cell = Sheet.At(C.Row(), C.Col());
      if (C.StyleSlot() != 0 && C.StyleSlot() <= FData->Styles.size()) Cell.Style = FData->Styles[C.StyleSlot() - 1];
      switch (C.Kind()) {
        case XlsxNumber:
          Cell.IsNumber = true;
          Cell.Number = std::bit_cast<double>(C.Value);
          break;
        case XlsxShared: Cell.Text = FData->Shared.Cell(C.Value); break;
        case XlsxOwn: Cell.Text = FData->Own.Cell(C.Value); break;
        default: break;
      }
    }
    for (const auto& [Place, Text] : Part.Formulas) {
      Watch.Check();
      Sheet.At(static_cast<int>(Place >> 14), static_cast<int>(Place & 0x3FFF)).Formula = FData->Formulas.Cell(Text);
    }
    if (Part.FormulasNotKept > 0)
      Sheet.FormulaNotKept(static_cast<int>(Part.FirstNotKept >> 14), static_cast<int>(Part.FirstNotKept & 0x3FFF),
                           Part.FormulasNotKept);
  }
  Book->DefinedNames() = FData->Names;
  Book->SetActiveSheet(0);
  return Book;
}
