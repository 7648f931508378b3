#include "qxXlsRecords.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "qxCodePage.h"

namespace {

std::uint64_t XlsLe(const unsigned char* P, int N) {
  std::uint64_t V = 0;
  for (int I = N - 1; I >= 0; --I) V = V << 8 | P[I];
  return V;
}

// The compound file: its sectors, the allocation table and the directory, and the streams read
// whole by following their chains.
class TXlsCompound {
public:
  explicit TXlsCompound(std::string_view Bytes) : FBytes(Bytes) {}

  // Reads the header, the allocation tables and the directory; false for any fault.
  bool Open() {
    const auto* H = Data(0);
    if (FBytes.size() < 512 || std::memcmp(H, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return false;
    const std::uint64_t Shift = XlsLe(H + 0x1E, 2), MiniShift = XlsLe(H + 0x20, 2);
    if ((Shift != 9 && Shift != 12) || MiniShift != 6) return false;
    FSector = std::size_t(1) << Shift;
    FMini = std::size_t(1) << MiniShift;
    FCutoff = XlsLe(H + 0x38, 4);
    FSectors = FBytes.size() / FSector;  // the header's sector included: a bound on every chain
    // The sectors of the allocation table: 109 in the header, the rest in chained sectors.
    std::vector<std::uint32_t> FatSectors;
    const std::uint64_t FatCount = XlsLe(H + 0x2C, 4);
    if (FatCount > FSectors) return false;
    for (int I = 0; I < 109 && FatSectors.size() < FatCount; ++I) FatSectors.push_back(static_cast<std::uint32_t>(XlsLe(H + 0x4C + 4 * I, 4)));
    std::uint64_t Difat = XlsLe(H + 0x44, 4);
    for (std::uint64_t Steps = 0; FatSectors.size() < FatCount; ++Steps) {
      const unsigned char* D = SectorData(Difat);
      if (!D || Steps > FSectors) return false;
      const std::size_t Per = FSector / 4 - 1;
      for (std::size_t I = 0; I < Per && FatSectors.size() < FatCount; ++I) FatSectors.push_back(static_cast<std::uint32_t>(XlsLe(D + 4 * I, 4)));
      Difat = XlsLe(D + 4 * Per, 4);
    }
    for (std::uint32_t S : FatSectors) {
      const unsigned char* D = SectorData(S);
      if (!D) return false;
      for (std::size_t I = 0; I < FSector / 4; ++I) FFat.push_back(static_cast<std::uint32_t>(XlsLe(D + 4 * I, 4)));
    }
    if (!Chain(XlsLe(H + 0x30, 4), Whole, FDirectory)) return false;
    std::string MiniFat;
    if (XlsLe(H + 0x40, 4) > 0 && !Chain(XlsLe(H + 0x3C, 4), XlsLe(H + 0x40, 4) * FSector, MiniFat)) return false;
    for (std::size_t I = 0; I + 4 <= MiniFat.size(); I += 4)
      FMiniFat.push_back(static_cast<std::uint32_t>(XlsLe(reinterpret_cast<const unsigned char*>(MiniFat.data()) + I, 4)));
    if (FDirectory.size() < 128) return false;
    const auto* Root = reinterpret_cast<const unsigned char*>(FDirectory.data());
    return Chain(XlsLe(Root + 0x74, 4), XlsLe(Root + 0x78, 4), FMiniStream);
  }

  // The stream named Name (ASCII, letter case ignored), read whole; false when there is none.
  bool Stream(std::string_view Name, std::string& Out) const {
    for (std::size_t At = 0; At + 128 <= FDirectory.size(); At += 128) {
      const auto* E = reinterpret_cast<const unsigned char*>(FDirectory.data()) + At;
      const std::size_t Len = XlsLe(E + 0x40, 2);
      if (E[0x42] != 2 || Len != 2 * (Name.size() + 1)) continue;
      bool Same = true;
      for (std::size_t I = 0; I < Name.size() && Same; ++I)
        Same = XlsLe(E + 2 * I, 2) < 0x80 && std::tolower(static_cast<int>(E[2 * I])) == std::tolower(Name[I]);
      if (!Same) continue;
      const std::uint64_t Start = XlsLe(E + 0x74, 4), Size = XlsLe(E + 0x78, 4);
      return Size < FCutoff ? MiniChain(Start, Size, Out) : Chain(Start, Size, Out);
    }
    return false;
  }

private:
  const unsigned char* Data(std::size_t At) const { return reinterpret_cast<const unsigned char*>(FBytes.data()) + At; }
  // Sector S's bytes (after the header), or null past the file.
  const unsigned char* SectorData(std::uint64_t S) const {
    if (S >= FSectors || (S + 2) * FSector > FBytes.size()) return nullptr;
    return Data((S + 1) * FSector);
  }
  // The chain of sectors from S: the first Size bytes of its sectors (all of them for Whole), at
  // most as many sectors as the file has. False when it breaks off before.
  static constexpr std::uint64_t Whole = ~std::uint64_t(0);
  bool Chain(std::uint64_t S, std::uint64_t Size, std::string& Out) const {
    Out.clear();
    if (Size != Whole && Size > FBytes.size()) return false;
    for (std::uint64_t Steps = 0; Size == Whole || Out.size() < Size; ++Steps) {
      if (Size == Whole && S == 0xFFFFFFFEu) return true;  // the chain's end
      const unsigned char* D = SectorData(S);
      if (!D || Steps > FSectors || S >= FFat.size()) return false;
      Out.append(reinterpret_cast<const char*>(D), Size == Whole ? FSector : std::min<std::uint64_t>(FSector, Size - Out.size()));
      S = FFat[S];
    }
    return true;
  }
  bool MiniChain(std::uint64_t S, std::uint64_t Size, std::string& Out) const {
    Out.clear();
    for (std::uint64_t Steps = 0; Out.size() < Size; ++Steps) {
      if (Steps > FMiniFat.size() || S >= FMiniFat.size() || (S + 1) * FMini > FMiniStream.size()) return false;
      Out.append(FMiniStream, S * FMini, std::min<std::uint64_t>(FMini, Size - Out.size()));
      S = FMiniFat[S];
    }
    return true;
  }

  std::string_view FBytes;
  std::size_t FSector = 512, FMini = 64;
  std::uint64_t FSectors = 0, FCutoff = 4096;
  std::vector<std::uint32_t> FFat, FMiniFat;
  std::string FDirectory, FMiniStream;
};

// The text of a string record of a BIFF8 workbook: its characters, one or two bytes each by the
// flags at its start and at the start of each continuation, which Parts holds in order.
bool XlsBiff8Text(const std::vector<std::string_view>& Parts, std::string& Out) {
  if (Parts.empty() || Parts[0].size() < 3) return false;
  const auto* P0 = reinterpret_cast<const unsigned char*>(Parts[0].data());
  std::size_t Left = XlsLe(P0, 2);
  std::u16string Units;
  for (std::size_t K = 0; K < Parts.size() && Left > 0; ++K) {
    std::string_view Part = Parts[K].substr(K == 0 ? 2 : 0);
    if (Part.empty()) return false;
    const bool Wide = (Part[0] & 1) != 0;
    Part.remove_prefix(1);
    for (std::size_t I = 0; Left > 0 && I + (Wide ? 1 : 0) < Part.size(); I += Wide ? 2 : 1, --Left)
      Units += Wide ? static_cast<char16_t>(XlsLe(reinterpret_cast<const unsigned char*>(Part.data()) + I, 2))
                    : static_cast<char16_t>(static_cast<unsigned char>(Part[I]));
  }
  if (Left > 0) return false;
  Out = Utf16ToUtf8(Units);
  return true;
}

const char* XlsErrorText(unsigned Code) {
  switch (Code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    default: return "#N/A";
  }
}

}  // namespace

bool XlsStoredCells(std::string_view Bytes, const std::function<void(const TqxXlsStoredCell&)>& Take) {
  TXlsCompound File(Bytes);
  std::string Book;
  if (!File.Open() || (!File.Stream("Workbook", Book) && !File.Stream("Book", Book))) return false;
  const auto* B = reinterpret_cast<const unsigned char*>(Book.data());
  // The record at At: its kind, and its data; false past the stream's end.
  const auto Record = [&](std::size_t At, unsigned& Kind, std::string_view& Data) {
    if (At + 4 > Book.size()) return false;
    Kind = static_cast<unsigned>(XlsLe(B + At, 2));
    const std::size_t Len = XlsLe(B + At + 2, 2);
    if (Len > Book.size() - At - 4) return false;
    Data = std::string_view(Book).substr(At + 4, Len);
    return true;
  };
  // The globals: the version, and where each sheet's records start, in the sheets' order.
  unsigned Kind = 0;
  std::string_view D;
  if (!Record(0, Kind, D) || Kind != 0x0809 || D.size() < 4) return false;
  const bool Biff8 = XlsLe(reinterpret_cast<const unsigned char*>(D.data()), 2) == 0x0600;
  std::vector<std::uint64_t> Sheets;
  std::size_t At = 0;
  for (; Record(At, Kind, D) && Kind != 0x000A; At += 4 + D.size())
    if (Kind == 0x0085 && D.size() >= 4) Sheets.push_back(XlsLe(reinterpret_cast<const unsigned char*>(D.data()), 4));
  if (Kind != 0x000A) return false;
  // The sheets' records lie apart in the stream: walking more bytes than it holds is a file made
  // to name the same records again and again.
  std::uint64_t Walked = 0;
  for (std::size_t S = 0; S < Sheets.size(); ++S) {
    At = Sheets[S];
    if (At >= Book.size() || !Record(At, Kind, D) || Kind != 0x0809) return false;
    TqxXlsStoredCell Cell;
    Cell.Sheet = static_cast<int>(S);
    bool StringDue = false;  // a formula's text follows in the next string record
    for (At += 4 + D.size(); Record(At, Kind, D) && Kind != 0x000A; At += 4 + D.size()) {
      if ((Walked += 4 + D.size()) > Book.size()) return false;
      const auto* R = reinterpret_cast<const unsigned char*>(D.data());
      if (Kind == 0x0006 && D.size() >= 14) {  // a formula and its value
        StringDue = false;
        Cell.Row = static_cast<int>(XlsLe(R, 2));
        Cell.Col = static_cast<int>(XlsLe(R + 2, 2));
        Cell.Text.clear();
        Cell.Formula = true;
        if (XlsLe(R + 12, 2) != 0xFFFF) {
          std::uint64_t Bits = XlsLe(R + 6, 8);
          std::memcpy(&Cell.Number, &Bits, sizeof Bits);
          Cell.Kind = TqxXlsStoredCell::TKind::Number;
        } else if (R[6] == 0) {
          StringDue = true;
          continue;
        } else if (R[6] == 1) {
          Cell.Kind = TqxXlsStoredCell::TKind::Truth;
          Cell.Number = R[8] != 0 ? 1 : 0;
        } else if (R[6] == 2) {
          Cell.Kind = TqxXlsStoredCell::TKind::Error;
          Cell.Text = XlsErrorText(R[8]);
        } else {
          Cell.Kind = TqxXlsStoredCell::TKind::Empty;
        }
        Take(Cell);
      } else if (Kind == 0x0207 && StringDue) {  // the text of the formula before
        StringDue = false;
        std::vector<std::string_view> Parts{D};
        std::size_t Next = At + 4 + D.size();
        unsigned K2 = 0;
        std::string_view D2;
        while (Record(Next, K2, D2) && K2 == 0x003C) {
          Parts.push_back(D2);
          Next += 4 + D2.size();
        }
        if (Biff8) {
          if (!XlsBiff8Text(Parts, Cell.Text)) return false;
        } else {
          if (D.size() < 2 || XlsLe(R, 2) > D.size() - 2) return false;
          Cell.Text = BytesToUtf8(D.substr(2, XlsLe(R, 2)));
        }
        Cell.Kind = Cell.Text.empty() ? TqxXlsStoredCell::TKind::Empty : TqxXlsStoredCell::TKind::Text;
        Take(Cell);
      } else if (Kind == 0x0205 && D.size() >= 8 && R[7] != 0) {  // an error value
        Cell.Row = static_cast<int>(XlsLe(R, 2));
        Cell.Col = static_cast<int>(XlsLe(R + 2, 2));
        Cell.Kind = TqxXlsStoredCell::TKind::Error;
        Cell.Text = XlsErrorText(R[6]);
        Cell.Formula = false;
        Take(Cell);
      }
    }
    if (Kind != 0x000A) return false;
  }
  return true;
}
