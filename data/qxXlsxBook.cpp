#include "qxXlsxBook.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <unzip.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "qxNumText.h"

std::string WorkbookTooBigMessage(const std::string& Path) {
  return "A planilha \"" + Path + "\" é grande demais para ser lida (mais de 1 GB descompactado).";
}

std::string WorkbookNoMemoryMessage(const std::string& Path) {
  return "Memória insuficiente para ler a planilha \"" + Path + "\".";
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

namespace {

// ---------------------------------------------------------------------------------------------
// Values of attributes and texts, refused as the file's fault when they are not what they say.

long long XlsxInt(std::string_view S, const char* What) {
  long long V = 0;
  if (S.empty() || S.size() > 12) throw EqxWorkbookFile(std::string("número inválido em ") + What);
  for (char C : S) {
    if (C < '0' || C > '9') throw EqxWorkbookFile(std::string("número inválido em ") + What);
    V = V * 10 + (C - '0');
  }
  return V;
}

double XlsxReal(std::string_view S, const char* What) {
  double V = 0;
  if (!TryParseFloat(S, V) || !std::isfinite(V)) throw EqxWorkbookFile(std::string("número inválido em ") + What);
  if (V == 0.0 && S.starts_with('-')) return -0.0;  // a saved negative zero keeps its sign
  return V;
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
  explicit TXlsxBudget(std::string Path) : FPath(std::move(Path)) {}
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
  [[noreturn]] void Refuse() const { throw EqxWorkbookLimit(WorkbookTooBigMessage(FPath)); }

private:
  std::string FPath;
  std::uint64_t FUsed = 0;
};

// ---------------------------------------------------------------------------------------------
// The zip container, from a file or from memory.

struct TXlsxMemory {
  std::string_view Bytes;
  std::uint64_t Pos = 0;
};

voidpf XlsxMemOpen(voidpf Opaque, const void*, int) { return Opaque; }

uLong XlsxMemRead(voidpf, voidpf Stream, void* Buf, uLong Size) {
  auto* M = static_cast<TXlsxMemory*>(Stream);
  if (M->Pos >= M->Bytes.size()) return 0;
  const std::uint64_t N = std::min<std::uint64_t>(Size, M->Bytes.size() - M->Pos);
  std::memcpy(Buf, M->Bytes.data() + M->Pos, N);
  M->Pos += N;
  return static_cast<uLong>(N);
}

uLong XlsxMemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T XlsxMemTell(voidpf, voidpf Stream) { return static_cast<TXlsxMemory*>(Stream)->Pos; }

long XlsxMemSeek(voidpf, voidpf Stream, ZPOS64_T Offset, int Origin) {
  auto* M = static_cast<TXlsxMemory*>(Stream);
  std::uint64_t Base = 0;
  switch (Origin) {
    case ZLIB_FILEFUNC_SEEK_SET: Base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: Base = M->Pos; break;
    case ZLIB_FILEFUNC_SEEK_END: Base = M->Bytes.size(); break;
    default: return -1;
  }
  if (Offset > M->Bytes.size() || Base > M->Bytes.size() - Offset) return -1;
  M->Pos = Base + Offset;
  return 0;
}

int XlsxMemClose(voidpf, voidpf) { return 0; }
int XlsxMemError(voidpf, voidpf) { return 0; }

// Where a part lies in the container: its place identifies it, whatever the spelling of its name.
struct TXlsxPartRef {
  unz64_file_pos Pos{};
  std::uint64_t Size = 0;  // as the container declares it
  bool operator==(const TXlsxPartRef& O) const {
    return Pos.pos_in_zip_directory == O.Pos.pos_in_zip_directory && Pos.num_of_file == O.Pos.num_of_file;
  }
};

// Why the bytes of a part stopped coming.
enum class TXlsxStop : std::uint8_t { None, Damaged, PartTooBig, BookTooBig };

class TXlsxZip {
public:
  explicit TXlsxZip(const std::string& FileName) {
    FZip = unzOpen64(FileName.c_str());
    if (!FZip) throw EqxWorkbookFile("não é um arquivo zip");
  }
  explicit TXlsxZip(std::string_view Bytes) {
    FMemory.Bytes = Bytes;
    zlib_filefunc64_def F{};
    F.zopen64_file = XlsxMemOpen;
    F.zread_file = XlsxMemRead;
    F.zwrite_file = XlsxMemWrite;
    F.ztell64_file = XlsxMemTell;
    F.zseek64_file = XlsxMemSeek;
    F.zclose_file = XlsxMemClose;
    F.zerror_file = XlsxMemError;
    F.opaque = &FMemory;
    FZip = unzOpen2_64("", &F);
    if (!FZip) throw EqxWorkbookFile("não é um arquivo zip");
  }
  ~TXlsxZip() {
    if (FOpen) unzCloseCurrentFile(FZip);
    unzClose(FZip);
  }
  TXlsxZip(const TXlsxZip&) = delete;
  TXlsxZip& operator=(const TXlsxZip&) = delete;

  // Finds part Name (letter case ignored); false when the container has none.
  bool Locate(const std::string& Name, TXlsxPartRef& Ref) {
    if (unzLocateFile(FZip, Name.c_str(), 2) != UNZ_OK) return false;
    unz_file_info64 Info{};
    if (unzGetFilePos64(FZip, &Ref.Pos) != UNZ_OK ||
        unzGetCurrentFileInfo64(FZip, &Info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw EqxWorkbookFile("parte ilegível: " + Name);
    Ref.Size = Info.uncompressed_size;
    return true;
  }

  // Starts unpacking the part at Ref; the bytes come through Read.
  void Open(const TXlsxPartRef& Ref, const std::string& Name) {
    TXlsxPartRef R = Ref;
    if (unzGoToFilePos64(FZip, &R.Pos) != UNZ_OK || unzOpenCurrentFile(FZip) != UNZ_OK)
      throw EqxWorkbookFile("parte ilegível: " + Name);
    FOpen = true;
  }
  // Up to Len unpacked bytes; 0 at the end of the part, negative when it is damaged.
  int Read(char* Buf, int Len) { return unzReadCurrentFile(FZip, Buf, static_cast<unsigned>(Len)); }
  // Ends the part; false when its checksum does not hold.
  bool Close() {
    FOpen = false;
    return unzCloseCurrentFile(FZip) == UNZ_OK;
  }

private:
  TXlsxMemory FMemory;
  unzFile FZip = nullptr;
  bool FOpen = false;
};

// The bytes of one part on their way into the XML parser, each counted against the bounds.
struct TXlsxStream {
  TXlsxZip* Zip = nullptr;
  TXlsxBudget* Budget = nullptr;
  std::uint64_t Bytes = 0;
  TXlsxStop Stop = TXlsxStop::None;
};

int XlsxStreamRead(void* Context, char* Buf, int Len) {
  auto* S = static_cast<TXlsxStream*>(Context);
  if (S->Stop != TXlsxStop::None) return -1;
  const int N = S->Zip->Read(Buf, Len);
  if (N < 0) {
    S->Stop = TXlsxStop::Damaged;
    return -1;
  }
  S->Bytes += static_cast<std::uint64_t>(N);
  if (S->Bytes > qxXlsxMaxPartBytes) {
    S->Stop = TXlsxStop::PartTooBig;
    return -1;
  }
  if (!S->Budget->Add(static_cast<std::uint64_t>(N))) {
    S->Stop = TXlsxStop::BookTooBig;
    return -1;
  }
  return N;
}

int XlsxStreamClose(void*) { return 0; }

// ---------------------------------------------------------------------------------------------
// One part read node by node with libxml2's pull parser: nothing of the document is kept but the
// node at hand.

class TXlsxXml {
public:
  // Unpacks and parses the part at Ref. An empty part is read as a document without nodes when
  // EmptyIsNothing is set, and refused otherwise.
  TXlsxXml(TXlsxZip& Zip, TXlsxBudget& Budget, const TXlsxPartRef& Ref, std::string Name, bool EmptyIsNothing = false)
      : FZip(Zip), FName(std::move(Name)), FEmptyIsNothing(EmptyIsNothing) {
    FStream.Zip = &Zip;
    FStream.Budget = &Budget;
    Zip.Open(Ref, FName);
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
    if (FNoMemory) throw std::bad_alloc();
    if (R < 0 && !(FEmptyIsNothing && FStream.Bytes == 0)) throw EqxWorkbookFile("XML inválido: " + FName);
    // The parser may stop at the end of the document before the last bytes: read them, so that
    // the part's checksum is tested and trailing bytes are counted.
    char Buf[4096];
    int N;
    while ((N = XlsxStreamRead(&FStream, Buf, sizeof Buf)) > 0) {
    }
    Stopped();
    if (N < 0 || !FZip.Close()) throw EqxWorkbookFile("parte danificada: " + FName);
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
      case TXlsxStop::PartTooBig: throw EqxWorkbookFile("parte grande demais: " + FName);
      case TXlsxStop::BookTooBig: FStream.Budget->Refuse();
    }
  }

  static void OnError(void* Self, xmlErrorPtr Error) {
    if (Error && Error->code == XML_ERR_NO_MEMORY) static_cast<TXlsxXml*>(Self)->FNoMemory = true;
  }

  TXlsxZip& FZip;
  std::string FName;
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

// Texts one after the other in one block; item I is [End[I-1], End[I]).
class TXlsxTexts {
public:
  std::uint32_t Add(std::string_view S) {
    if (FEnds.size() >= qxWorkbookMaxCells) throw EqxWorkbookFile("textos demais");
    FBytes.append(S);
    FEnds.push_back(FBytes.size());
    return static_cast<std::uint32_t>(FEnds.size() - 1);
  }
  std::size_t Count() const { return FEnds.size(); }
  std::string_view Get(std::size_t I) const {
    const std::size_t Begin = I == 0 ? 0 : FEnds[I - 1];
    return std::string_view(FBytes).substr(Begin, FEnds[I] - Begin);
  }

private:
  std::string FBytes;
  std::vector<std::size_t> FEnds;
};

// A cell in 16 bytes: its place, kind and style in one key that sorts by row, then column; its
// number (the double's bits) or the index of its text.
enum XlsxKind : std::uint64_t { XlsxStyledOnly = 0, XlsxNumber = 1, XlsxShared = 2, XlsxOwn = 3, XlsxTrue = 4, XlsxFalse = 5 };
inline constexpr int XlsxPlaceShift = 30, XlsxKindShift = 27;
inline constexpr std::uint64_t XlsxStyleMask = (1u << XlsxKindShift) - 1;
inline constexpr std::size_t XlsxMaxStyles = 1u << 16;  // cell formats a workbook program offers

struct TXlsxCell {
  std::uint64_t Key = 0;
  std::uint64_t Value = 0;
  std::uint64_t Place() const { return Key >> XlsxPlaceShift; }
  int Row() const { return static_cast<int>(Key >> (XlsxPlaceShift + 14)); }
  int Col() const { return static_cast<int>((Key >> XlsxPlaceShift) & 0x3FFF); }
  std::uint64_t Kind() const { return (Key >> XlsxKindShift) & 7; }
  std::uint64_t StyleSlot() const { return Key & XlsxStyleMask; }  // 0: none, else style + 1
};

std::uint64_t XlsxPlace(int Row, int Col) {
  return (static_cast<std::uint64_t>(Row) << 14) | static_cast<std::uint64_t>(Col);
}

struct TXlsxColWidth {
  int First, Last, Pixels;
};

// One sheet part as read (once, whatever the number of sheets naming it).
struct TXlsxPart {
  TXlsxPartRef Ref;
  std::vector<TXlsxCell> Cells;  // by place, one per place
  int Rows = 0, Cols = 0;        // one past the last row / column holding a cell
  std::size_t CellElements = 0;  // cells of the file, with a value or not
  std::uint64_t Unpacked = 0;    // bytes the part unpacked to
  std::uint64_t TextBytes = 0;   // bytes of the texts its cells show
  std::vector<TXlsxColWidth> ColWidths;
  std::vector<std::pair<int, int>> RowHeights;
  std::vector<TqxCellRange> Merges;
};

struct TXlsxSheet {
  std::string Name;
  std::size_t Part = 0;
};

}  // namespace

struct TqxXlsxBook::TData {
  TqxXlsxKeep Keep = TqxXlsxKeep::Values;
  std::vector<TXlsxSheet> Sheets;
  std::vector<TXlsxPart> Parts;
  TXlsxTexts Shared, Own;
  std::vector<TqxCellStyle> Styles;
};

namespace {

// ---------------------------------------------------------------------------------------------
// The parts.

struct TXlsxSheetRef {
  std::string Name, Id;
};

void XlsxReadWorkbookPart(TXlsxXml& X, std::vector<TXlsxSheetRef>& Refs) {
  const xmlChar* Sheets = X.Intern("sheets");
  const xmlChar* Sheet = X.Intern("sheet");
  bool InSheets = false;
  while (X.Next()) {
    if (X.IsEnd() && X.Depth() == 1 && X.Name() == Sheets) InSheets = false;
    if (!X.IsElement()) continue;
    if (X.Depth() == 1 && X.Name() == Sheets) {
      InSheets = !X.IsEmptyElement();
    } else if (InSheets && X.Depth() == 2 && X.Name() == Sheet) {
      if (Refs.size() >= static_cast<std::size_t>(qxWorkbookMaxSheets)) throw EqxWorkbookFile("folhas demais");
      TXlsxSheetRef R;
      X.Attribute("name", R.Name);
      X.Attribute("id", R.Id);
      Refs.push_back(std::move(R));
    }
  }
}

// Part name of a relationship target seen from the folder "xl/".
std::string XlsxPartName(const std::string& Target) {
  if (!Target.empty() && Target[0] == '/') return Target.substr(1);
  return "xl/" + Target;
}

void XlsxReadRelations(TXlsxXml& X, std::map<std::string, std::string>& Targets, std::string& SharedPart,
                       std::string& StylesPart) {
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
    if (Targets.size() < static_cast<std::size_t>(4 * qxWorkbookMaxSheets)) Targets[Id] = Part;
    if (Type.ends_with("/sharedStrings")) SharedPart = Part;
    if (Type.ends_with("/styles")) StylesPart = Part;
  }
}

void XlsxReadSharedStrings(TXlsxXml& X, TXlsxTexts& Strings) {
  const xmlChar* Si = X.Intern("si");
  std::string Item, Buf;
  while (X.Next()) {
    if (!X.IsElement() || X.Depth() != 1 || X.Name() != Si) continue;
    XlsxStringItem(X, Item, Buf);
    Strings.Add(Item);
  }
}

const char* XlsxBuiltinFormat(long long Id) {
  switch (Id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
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
    const long long I = XlsxInt(V, "cor");
    const auto& P = WorkbookPalette();
    if (I >= 8 && I < 8 + static_cast<long long>(P.size())) return P[static_cast<std::size_t>(I - 8)];
    if (I < 8) return P[static_cast<std::size_t>(I)];
  }
  return 0;
}

// The cell styles of the styles part, by their index in cellXfs. The sections may come in any
// order: the formats are joined to the fonts and number formats at the end.
std::vector<TqxCellStyle> XlsxReadStyles(TXlsxXml& X) {
  struct TXf {
    long long FontId = 0, NumFmtId = 0;
    bool Aligned = false;
    std::string H, V, Wrap;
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
  std::map<long long, std::string> Formats;
  std::vector<TqxCellStyle> FontStyles;
  std::vector<TXf> Xfs;
  const xmlChar* Section = nullptr;  // the element at depth 1 the reader is in
  bool InFont = false, InXf = false;
  std::string V;
  auto OnOff = [&] { return !X.Attribute("val", V) || XlsxFlag(V); };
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
      if (Formats.size() >= XlsxMaxStyles) throw EqxWorkbookFile("formatos demais");
      std::string Id, Code;
      X.Attribute("numFmtId", Id);
      X.Attribute("formatCode", Code);
      Formats[XlsxInt(Id, "numFmt")] = Code;
    } else if (D == 2 && Section == Fonts && N == Font) {
      if (FontStyles.size() >= XlsxMaxStyles) throw EqxWorkbookFile("fontes demais");
      FontStyles.emplace_back();
      InFont = !X.IsEmptyElement();
    } else if (D == 3 && InFont) {
      TqxCellStyle& S = FontStyles.back();
      if (N == B) S.Bold = OnOff();
      else if (N == I) S.Italic = OnOff();
      else if (N == Name) { if (X.Attribute("val", V)) S.FontName = V; }
      else if (N == Color) S.Color = XlsxColor(X);
      else if (N == Sz) {
        const double Size = XlsxReal(X.Attribute("val", V) ? std::string_view(V) : "10", "tamanho da fonte");
        S.FontSize = Size >= 1 && Size <= 409 ? static_cast<int>(std::lround(Size)) : qxWorkbookDefaultFontSize;
      }
    } else if (D == 2 && Section == CellXfs && N == Xf) {
      if (Xfs.size() >= XlsxMaxStyles) throw EqxWorkbookFile("estilos demais");
      TXf F;
      F.FontId = XlsxInt(X.Attribute("fontId", V) ? std::string_view(V) : "0", "fontId");
      F.NumFmtId = XlsxInt(X.Attribute("numFmtId", V) ? std::string_view(V) : "0", "numFmtId");
      Xfs.push_back(std::move(F));
      InXf = !X.IsEmptyElement();
    } else if (D == 3 && InXf && N == Alignment && !Xfs.back().Aligned) {
      TXf& F = Xfs.back();
      F.Aligned = true;
      X.Attribute("horizontal", F.H);
      X.Attribute("vertical", F.V);
      X.Attribute("wrapText", F.Wrap);
    }
  }
  std::vector<TqxCellStyle> Styles;
  Styles.reserve(Xfs.size());
  for (const TXf& F : Xfs) {
    TqxCellStyle S;
    if (F.FontId < static_cast<long long>(FontStyles.size())) S = FontStyles[static_cast<std::size_t>(F.FontId)];
    const auto It = Formats.find(F.NumFmtId);
    S.NumberFormat = It != Formats.end() ? It->second : XlsxBuiltinFormat(F.NumFmtId);
    if (F.Aligned) {
      S.HAlign = F.H == "left" ? TqxHAlign::Left
                 : F.H == "center" || F.H == "centerContinuous" ? TqxHAlign::Center
                 : F.H == "right" ? TqxHAlign::Right : TqxHAlign::General;
      S.VAlign = F.V == "top" ? TqxVAlign::Top : F.V == "center" ? TqxVAlign::Center : TqxVAlign::Bottom;
      S.WordWrap = XlsxFlag(F.Wrap);
    }
    Styles.push_back(std::move(S));
  }
  return Styles;
}

// Reads one sheet part into Part. CellsLeft counts down the cells the book may still hold.
class TXlsxSheetReader {
public:
  TXlsxSheetReader(TXlsxXml& X, TqxXlsxBook::TData& Book, TXlsxPart& Part, std::size_t& CellsLeft)
      : FX(X), FBook(Book), FPart(Part), FCellsLeft(CellsLeft), FLayout(Book.Keep == TqxXlsxKeep::Layout) {
    FDimension = X.Intern("dimension");
    FColsTag = X.Intern("cols");
    FColTag = X.Intern("col");
    FSheetData = X.Intern("sheetData");
    FRowTag = X.Intern("row");
    FCellTag = X.Intern("c");
    FValueTag = X.Intern("v");
    FInlineTag = X.Intern("is");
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
  void Dimension() {
    TqxCellRange R;
    if (!XlsxRangeRef(FX.Attribute("ref", FText) ? std::string_view(FText) : "A1", R))
      throw EqxWorkbookFile("dimensão inválida");
    // A hint for the room the cells need, never more than the part can hold (a cell takes at
    // least 15 bytes of XML).
    const std::uint64_t Declared = (std::uint64_t(R.Row2) - R.Row1 + 1) * (std::uint64_t(R.Col2) - R.Col1 + 1);
    FReserve = std::min<std::uint64_t>({Declared, FPart.Ref.Size / 15, FCellsLeft});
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
    const long long First = XlsxInt(Min, "col"), Last = XlsxInt(Max, "col");
    if (First < 1 || Last < First || Last > qxWorkbookMaxCols) throw EqxWorkbookFile("coluna inválida");
    if (!HasWidth) return;
    const double Chars = XlsxReal(Width, "largura");
    if (Chars < 0 || Chars > 255) throw EqxWorkbookFile("largura inválida");
    // Pixels of a width in characters of a 7-pixel digit.
    const int Px = static_cast<int>(std::trunc((256 * Chars + std::trunc(128.0 / 7)) / 256 * 7));
    if (Last - First >= 256) return;  // a default for the rest of the sheet: the default stands
    if (FLayout) FPart.ColWidths.push_back({static_cast<int>(First - 1), static_cast<int>(Last - 1), Px});
  }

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
      const long long N = XlsxInt(FText, "linha");
      if (N < 1 || N > qxWorkbookMaxRows) throw EqxWorkbookFile("linha inválida");
      FRow = static_cast<int>(N - 1);
    } else if (++FRow >= qxWorkbookMaxRows) {
      throw EqxWorkbookFile("linha inválida");
    }
    if (HasHeight && XlsxFlag(Custom)) {
      const double Pt = XlsxReal(Height, "altura");
      if (Pt < 0 || Pt > 409.5) throw EqxWorkbookFile("altura inválida");
      if (FLayout) FPart.RowHeights.emplace_back(FRow, static_cast<int>(std::lround(Pt * 4 / 3)));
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

  void Cell() {
    // Every cell of the file counts, with a value or not: empty ones cost the reading as much.
    if (FCellsLeft == 0) throw EqxWorkbookFile("células demais");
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
      if (!XlsxCellRef(FText, R, C) || R != FRow) throw EqxWorkbookFile("célula inválida: " + FText);
      FCol = C;
    } else if (++FCol >= qxWorkbookMaxCols) {
      throw EqxWorkbookFile("coluna inválida");
    }
    std::uint64_t StyleSlot = 0;
    if (HasStyle) {
      const long long S = XlsxInt(FStyleText, "estilo");
      if (S < static_cast<long long>(FBook.Styles.size())) StyleSlot = static_cast<std::uint64_t>(S) + 1;
    }
    // The first <v> and the first <is> of the cell; a formula's cached value is its <v>.
    bool HasV = false, HasIs = false;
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
        }
      }
    }
    const bool IsInline = FType == "inlineStr";
    const bool HasValue = HasV || IsInline;
    if (!HasValue && StyleSlot == 0) return;
    FPart.Rows = std::max(FPart.Rows, FRow + 1);
    FPart.Cols = std::max(FPart.Cols, FCol + 1);
    std::uint64_t Kind = XlsxStyledOnly, Value = 0;
    if (!HasValue) {
      if (!FLayout) return;  // only the extent counts when styles are not kept
    } else if (FType == "s") {
      const long long I = XlsxInt(FValue, "texto compartilhado");
      if (I >= static_cast<long long>(FBook.Shared.Count())) throw EqxWorkbookFile("texto compartilhado inexistente");
      Kind = XlsxShared;
      Value = static_cast<std::uint64_t>(I);
    } else if (IsInline) {
      Kind = XlsxOwn;
      Value = FBook.Own.Add(HasIs ? std::string_view(FInline) : std::string_view());
    } else if (FType == "b") {
      Kind = FValue == "1" ? XlsxTrue : XlsxFalse;
    } else if (FType == "str" || FType == "e") {
      Kind = XlsxOwn;
      Value = FBook.Own.Add(FValue);
    } else {
      Kind = XlsxNumber;
      Value = std::bit_cast<std::uint64_t>(XlsxReal(FValue, "número"));
    }
    if (FPart.Cells.empty() && FReserve > 0) FPart.Cells.reserve(static_cast<std::size_t>(FReserve));
    const std::uint64_t Key = (XlsxPlace(FRow, FCol) << XlsxPlaceShift) | (Kind << XlsxKindShift) |
                              (FLayout ? StyleSlot : 0);
    FSorted = FSorted && (FPart.Cells.empty() || FPart.Cells.back().Place() < (Key >> XlsxPlaceShift));
    FPart.Cells.push_back({Key, Value});
  }

  void Merge() {
    TqxCellRange Range;
    if (!XlsxRangeRef(FX.Attribute("ref", FText) ? std::string_view(FText) : "", Range))
      throw EqxWorkbookFile("mesclagem inválida");
    if (FPart.Merges.size() >= qxWorkbookMaxMerges) throw EqxWorkbookFile("mesclagens demais");
    if (FLayout) FPart.Merges.push_back(Range);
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
    for (const TXlsxCell& C : Cells) FPart.TextBytes += TextBytes(C);
  }

  std::uint64_t TextBytes(const TXlsxCell& C) const {
    switch (C.Kind()) {
      case XlsxShared: return FBook.Shared.Get(C.Value).size();
      case XlsxOwn: return FBook.Own.Get(C.Value).size();
      default: return 0;
    }
  }

  TXlsxXml& FX;
  TqxXlsxBook::TData& FBook;
  TXlsxPart& FPart;
  std::size_t& FCellsLeft;
  const bool FLayout;
  int FRow = -1, FCol = -1;
  std::uint64_t FReserve = 0;
  bool FSorted = true;
  std::string FText, FStyleText, FType, FValue, FInline;
  const xmlChar *FDimension, *FColsTag, *FColTag, *FSheetData, *FRowTag, *FCellTag, *FValueTag, *FInlineTag,
      *FMergeCells, *FMergeCell;
};

void XlsxRead(TXlsxZip& Zip, TqxXlsxBook::TData& Book, TXlsxBudget& Budget) {
  TXlsxPartRef Ref;
  if (!Zip.Locate("xl/workbook.xml", Ref)) throw EqxWorkbookFile("sem a parte xl/workbook.xml");
  std::vector<TXlsxSheetRef> Refs;
  {
    TXlsxXml X(Zip, Budget, Ref, "workbook.xml");
    XlsxReadWorkbookPart(X, Refs);
  }
  if (Refs.empty()) throw EqxWorkbookFile("nenhuma folha");
  {
    // Names as the sheet windows take them: not empty, no two alike but for letter case.
    TqxWorkbook Names;
    for (const TXlsxSheetRef& R : Refs)
      if (!Names.AddSheet(R.Name)) throw EqxWorkbookFile("nome de folha inválido: " + R.Name);
  }
  std::map<std::string, std::string> Targets;
  std::string SharedPart = "xl/sharedStrings.xml", StylesPart = "xl/styles.xml";
  if (Zip.Locate("xl/_rels/workbook.xml.rels", Ref)) {
    TXlsxXml X(Zip, Budget, Ref, "workbook.xml.rels");
    XlsxReadRelations(X, Targets, SharedPart, StylesPart);
  }

  // Where every part lies, and what the book says it unpacks to, before unpacking any more: a
  // part named by several sheets counts once for each. The bytes really unpacked are counted
  // again as they come, so a container that understates its sizes gains nothing.
  TXlsxPartRef SharedRef, StylesRef;
  const bool HasShared = Zip.Locate(SharedPart, SharedRef), HasStyles = Zip.Locate(StylesPart, StylesRef);
  std::uint64_t Declared = Budget.Used();
  for (const TXlsxPartRef* R : {HasShared ? &SharedRef : nullptr, HasStyles ? &StylesRef : nullptr})
    if (R) Declared += std::min<std::uint64_t>(R->Size, qxWorkbookMaxUnpackedBytes);
  std::vector<std::string> PartNames;
  for (std::size_t I = 0; I < Refs.size(); ++I) {
    const auto It = Targets.find(Refs[I].Id);
    const std::string Part = It != Targets.end() ? It->second : "xl/worksheets/sheet" + std::to_string(I + 1) + ".xml";
    if (!Zip.Locate(Part, Ref)) throw EqxWorkbookFile("sem a parte " + Part);
    Declared += std::min<std::uint64_t>(Ref.Size, qxWorkbookMaxUnpackedBytes);
    if (Declared > qxWorkbookMaxUnpackedBytes) Budget.Refuse();
    std::size_t P = 0;
    while (P < Book.Parts.size() && !(Book.Parts[P].Ref == Ref)) ++P;
    if (P == Book.Parts.size()) {
      Book.Parts.emplace_back();
      Book.Parts.back().Ref = Ref;
      PartNames.push_back(Part);
    }
    Book.Sheets.push_back({Refs[I].Name, P});
  }
  if (Declared > qxWorkbookMaxUnpackedBytes) Budget.Refuse();

  if (HasShared) {
    TXlsxXml X(Zip, Budget, SharedRef, "sharedStrings.xml", true);
    XlsxReadSharedStrings(X, Book.Shared);
  }
  if (HasStyles) {
    TXlsxXml X(Zip, Budget, StylesRef, "styles.xml", true);
    Book.Styles = XlsxReadStyles(X);
  }
  std::size_t CellsLeft = qxWorkbookMaxCells;
  for (std::size_t P = 0; P < Book.Parts.size(); ++P) {
    TXlsxPart& Part = Book.Parts[P];
    TXlsxXml X(Zip, Budget, Part.Ref, PartNames[P]);
    TXlsxSheetReader(X, Book, Part, CellsLeft).Read();
    Part.Unpacked = X.BytesRead();
  }
  // A part named again by a later sheet: its cells count again, and so do the bytes it unpacked
  // to and the texts its cells show.
  std::vector<bool> Seen(Book.Parts.size(), false);
  for (const TXlsxSheet& S : Book.Sheets) {
    const TXlsxPart& Part = Book.Parts[S.Part];
    if (Seen[S.Part]) {
      if (Part.CellElements > CellsLeft) throw EqxWorkbookFile("células demais");
      CellsLeft -= Part.CellElements;
      Budget.Charge(Part.Unpacked);
    }
    Seen[S.Part] = true;
    Budget.Charge(Part.TextBytes);
  }
  if (Book.Keep == TqxXlsxKeep::Values) Book.Styles.clear();
}

// Reads the book from the container MakeZip opens; a std::bad_alloc becomes the memory refusal.
template <class TMakeZip>
std::unique_ptr<TqxXlsxBook::TData> XlsxReadData(const std::string& Path, TqxXlsxKeep Keep, TMakeZip&& MakeZip) {
  try {
    auto Data = std::make_unique<TqxXlsxBook::TData>();
    Data->Keep = Keep;
    TXlsxZip Zip = MakeZip();
    TXlsxBudget Budget(Path);
    XlsxRead(Zip, *Data, Budget);
    return Data;
  } catch (const std::bad_alloc&) {
    throw EqxWorkbookLimit(WorkbookNoMemoryMessage(Path));
  }
}

}  // namespace

TqxXlsxBook::TqxXlsxBook(std::unique_ptr<TData> Data) : FData(std::move(Data)) {}
TqxXlsxBook::~TqxXlsxBook() = default;

std::unique_ptr<TqxXlsxBook> TqxXlsxBook::ReadFile(const std::string& FileName, TqxXlsxKeep Keep) {
  auto Data = XlsxReadData(FileName, Keep, [&] { return TXlsxZip(FileName); });
  return std::unique_ptr<TqxXlsxBook>(new TqxXlsxBook(std::move(Data)));
}

std::unique_ptr<TqxXlsxBook> TqxXlsxBook::ReadBytes(std::string_view Bytes, const std::string& Name, TqxXlsxKeep Keep) {
  auto Data = XlsxReadData(Name, Keep, [&] { return TXlsxZip(Bytes); });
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
    case XlsxTrue: Value.Text = "VERDADEIRO"; return true;
    case XlsxFalse: Value.Text = "FALSO"; return true;
    default: return false;
  }
}

std::unique_ptr<TqxWorkbook> TqxXlsxBook::MakeWorkbook() const {
  auto Book = std::make_unique<TqxWorkbook>();
  for (const TXlsxSheet& S : FData->Sheets) {
    if (!Book->AddSheet(S.Name)) throw EqxWorkbookFile("nome de folha inválido: " + S.Name);
    TqxWorksheet& Sheet = Book->Sheet(Book->SheetCount() - 1);
    const TXlsxPart& Part = FData->Parts[S.Part];
    for (const TXlsxColWidth& W : Part.ColWidths)
      for (int I = W.First; I <= W.Last; ++I) Sheet.SetColWidth(I, W.Pixels);
    for (const auto& [Row, Px] : Part.RowHeights) Sheet.SetRowHeight(Row, Px);
    for (const TXlsxCell& C : Part.Cells) {
      TqxCell& Cell = Sheet.At(C.Row(), C.Col());
      if (C.StyleSlot() != 0 && C.StyleSlot() <= FData->Styles.size()) Cell.Style = FData->Styles[C.StyleSlot() - 1];
      switch (C.Kind()) {
        case XlsxNumber:
          Cell.IsNumber = true;
          Cell.Number = std::bit_cast<double>(C.Value);
          break;
        case XlsxShared: Cell.Text = FData->Shared.Get(C.Value); break;
        case XlsxOwn: Cell.Text = FData->Own.Get(C.Value); break;
        case XlsxTrue: Cell.Text = "VERDADEIRO"; break;
        case XlsxFalse: Cell.Text = "FALSO"; break;
        default: break;
      }
    }
    for (const TqxCellRange& M : Part.Merges) {
      try {
        Sheet.AddMerge(M);
      } catch (const EqxWorkbookRange&) {
        throw EqxWorkbookFile("mesclagem inválida");
      }
    }
  }
  Book->SetActiveSheet(0);
  return Book;
}
