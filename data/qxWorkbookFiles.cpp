#include "qxWorkbookFiles.h"

#include <freexl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <strings.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "SysUtilsEx.h"
#include "qxFileUtils.h"
#include "qxNumText.h"
#include "qxSafeSave.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The zip container, read from memory.

struct TWorkbookZipMemory {
  std::string_view Bytes;
  std::uint64_t Pos = 0;
};

voidpf WorkbookZipOpen(voidpf Opaque, const void*, int) { return Opaque; }

uLong WorkbookZipRead(voidpf, voidpf Stream, void* Buf, uLong Size) {
  auto* M = static_cast<TWorkbookZipMemory*>(Stream);
  if (M->Pos >= M->Bytes.size()) return 0;
  const std::uint64_t N = std::min<std::uint64_t>(Size, M->Bytes.size() - M->Pos);
  std::memcpy(Buf, M->Bytes.data() + M->Pos, N);
  M->Pos += N;
  return static_cast<uLong>(N);
}

uLong WorkbookZipWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T WorkbookZipTell(voidpf, voidpf Stream) { return static_cast<TWorkbookZipMemory*>(Stream)->Pos; }

long WorkbookZipSeek(voidpf, voidpf Stream, ZPOS64_T Offset, int Origin) {
  auto* M = static_cast<TWorkbookZipMemory*>(Stream);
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

int WorkbookZipClose(voidpf, voidpf) { return 0; }
int WorkbookZipError(voidpf, voidpf) { return 0; }

class TWorkbookZip {
public:
  explicit TWorkbookZip(std::string_view Bytes) {
    FMemory.Bytes = Bytes;
    zlib_filefunc64_def F{};
    F.zopen64_file = WorkbookZipOpen;
    F.zread_file = WorkbookZipRead;
    F.zwrite_file = WorkbookZipWrite;
    F.ztell64_file = WorkbookZipTell;
    F.zseek64_file = WorkbookZipSeek;
    F.zclose_file = WorkbookZipClose;
    F.zerror_file = WorkbookZipError;
    F.opaque = &FMemory;
    FZip = unzOpen2_64("", &F);
    if (!FZip) throw EqxWorkbookFile("não é um arquivo zip");
  }
  ~TWorkbookZip() { unzClose(FZip); }
  TWorkbookZip(const TWorkbookZip&) = delete;
  TWorkbookZip& operator=(const TWorkbookZip&) = delete;

  // The unpacked part Name; false when the container has no such part. A damaged part or one
  // larger than the limit raises EqxWorkbookFile.
  bool Read(const std::string& Name, std::string& Out) {
    if (unzLocateFile(FZip, Name.c_str(), 2) != UNZ_OK) return false;
    if (unzOpenCurrentFile(FZip) != UNZ_OK) throw EqxWorkbookFile("parte ilegível: " + Name);
    Out.clear();
    char Buf[65536];
    while (true) {
      const int N = unzReadCurrentFile(FZip, Buf, sizeof Buf);
      if (N < 0) {
        unzCloseCurrentFile(FZip);
        throw EqxWorkbookFile("parte danificada: " + Name);
      }
      if (N == 0) break;
      if (Out.size() + static_cast<std::size_t>(N) > qxXlsxMaxPartBytes) {
        unzCloseCurrentFile(FZip);
        throw EqxWorkbookFile("parte grande demais: " + Name);
      }
      Out.append(Buf, static_cast<std::size_t>(N));
    }
    if (unzCloseCurrentFile(FZip) != UNZ_OK) throw EqxWorkbookFile("parte danificada: " + Name);
    return true;
  }

private:
  TWorkbookZipMemory FMemory;
  unzFile FZip = nullptr;
};

// ---------------------------------------------------------------------------------------------
// XML parts.

class TWorkbookXml {
public:
  TWorkbookXml(const std::string& Text, const std::string& Name) {
    if (Text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      throw EqxWorkbookFile("parte grande demais: " + Name);
    FDoc = xmlReadMemory(Text.data(), static_cast<int>(Text.size()), Name.c_str(), nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!FDoc || !xmlDocGetRootElement(FDoc)) {
      if (FDoc) xmlFreeDoc(FDoc);
      throw EqxWorkbookFile("XML inválido: " + Name);
    }
  }
  ~TWorkbookXml() { xmlFreeDoc(FDoc); }
  TWorkbookXml(const TWorkbookXml&) = delete;
  TWorkbookXml& operator=(const TWorkbookXml&) = delete;
  xmlNode* Root() const { return xmlDocGetRootElement(FDoc); }

private:
  xmlDoc* FDoc = nullptr;
};

bool WorkbookIs(const xmlNode* N, const char* Name) {
  return N && N->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(N->name), Name) == 0;
}

xmlNode* WorkbookChild(const xmlNode* N, const char* Name) {
  for (xmlNode* C = N ? N->children : nullptr; C; C = C->next)
    if (WorkbookIs(C, Name)) return C;
  return nullptr;
}

// Attribute by local name (any namespace); false when absent.
bool WorkbookAttr(const xmlNode* N, const char* Name, std::string& Out) {
  for (xmlAttr* A = N->properties; A; A = A->next) {
    if (std::strcmp(reinterpret_cast<const char*>(A->name), Name) != 0) continue;
    xmlChar* V = xmlNodeListGetString(N->doc, A->children, 1);
    Out = V ? reinterpret_cast<const char*>(V) : "";
    xmlFree(V);
    return true;
  }
  return false;
}

std::string WorkbookAttrOr(const xmlNode* N, const char* Name, const std::string& Default = {}) {
  std::string V;
  return WorkbookAttr(N, Name, V) ? V : Default;
}

std::string WorkbookNodeText(const xmlNode* N) {
  xmlChar* V = xmlNodeGetContent(N);
  std::string S = V ? reinterpret_cast<const char*>(V) : "";
  xmlFree(V);
  return S;
}

bool WorkbookFlag(const std::string& V) { return V == "1" || V == "true"; }

// A boolean element such as <b/> or <b val="0"/>.
bool WorkbookOnOff(const xmlNode* N) {
  std::string V;
  return !WorkbookAttr(N, "val", V) || WorkbookFlag(V);
}

long long WorkbookInt(const std::string& S, const char* What) {
  long long V = 0;
  if (S.empty() || S.size() > 12) throw EqxWorkbookFile(std::string("número inválido em ") + What);
  for (char C : S) {
    if (C < '0' || C > '9') throw EqxWorkbookFile(std::string("número inválido em ") + What);
    V = V * 10 + (C - '0');
  }
  return V;
}

double WorkbookReal(const std::string& S, const char* What) {
  double V = 0;
  if (!TryParseFloat(S, V) || !std::isfinite(V)) throw EqxWorkbookFile(std::string("número inválido em ") + What);
  if (V == 0.0 && S.starts_with('-')) return -0.0;  // a saved negative zero keeps its sign
  return V;
}

// "AB12" as 0-based row and column; false when it is not a cell inside the sheet's limits.
bool WorkbookCellRef(std::string_view Ref, int& Row, int& Col) {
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

bool WorkbookRangeRef(std::string_view Ref, TqxCellRange& Range) {
  const std::size_t Colon = Ref.find(':');
  if (Colon == std::string_view::npos) {
    if (!WorkbookCellRef(Ref, Range.Row1, Range.Col1)) return false;
    Range.Row2 = Range.Row1;
    Range.Col2 = Range.Col1;
    return true;
  }
  return WorkbookCellRef(Ref.substr(0, Colon), Range.Row1, Range.Col1) &&
         WorkbookCellRef(Ref.substr(Colon + 1), Range.Row2, Range.Col2) && Range.Row1 <= Range.Row2 &&
         Range.Col1 <= Range.Col2;
}

// Text of a shared string item or an inline string: <t>, or the <t> of each run; phonetic runs skipped.
std::string WorkbookStringItem(const xmlNode* Si) {
  std::string S;
  for (const xmlNode* C = Si->children; C; C = C->next) {
    if (WorkbookIs(C, "t"))
      S += WorkbookNodeText(C);
    else if (WorkbookIs(C, "r"))
      if (const xmlNode* T = WorkbookChild(C, "t")) S += WorkbookNodeText(T);
  }
  return S;
}

const char* WorkbookBuiltinFormat(long long Id) {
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

std::uint32_t WorkbookColorOf(const xmlNode* Color) {
  std::string V;
  if (WorkbookAttr(Color, "rgb", V)) {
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
  if (WorkbookAttr(Color, "indexed", V)) {
    const long long I = WorkbookInt(V, "cor");
    const auto& P = WorkbookPalette();
    if (I >= 8 && I < 8 + static_cast<long long>(P.size())) return P[static_cast<std::size_t>(I - 8)];
    if (I < 8) return P[static_cast<std::size_t>(I)];
  }
  return 0;
}

// The cell styles of the styles part, by their index in cellXfs.
std::vector<TqxCellStyle> WorkbookStyles(const std::string& Text) {
  std::vector<TqxCellStyle> Styles;
  if (Text.empty()) return Styles;
  TWorkbookXml X(Text, "styles.xml");
  std::map<long long, std::string> Formats;
  if (const xmlNode* NF = WorkbookChild(X.Root(), "numFmts"))
    for (const xmlNode* F = NF->children; F; F = F->next)
      if (WorkbookIs(F, "numFmt"))
        Formats[WorkbookInt(WorkbookAttrOr(F, "numFmtId"), "numFmt")] = WorkbookAttrOr(F, "formatCode");
  std::vector<TqxCellStyle> Fonts;
  if (const xmlNode* FS = WorkbookChild(X.Root(), "fonts"))
    for (const xmlNode* F = FS->children; F; F = F->next) {
      if (!WorkbookIs(F, "font")) continue;
      TqxCellStyle S;
      for (const xmlNode* P = F->children; P; P = P->next) {
        if (WorkbookIs(P, "b")) S.Bold = WorkbookOnOff(P);
        else if (WorkbookIs(P, "i")) S.Italic = WorkbookOnOff(P);
        else if (WorkbookIs(P, "name")) S.FontName = WorkbookAttrOr(P, "val", S.FontName);
        else if (WorkbookIs(P, "color")) S.Color = WorkbookColorOf(P);
        else if (WorkbookIs(P, "sz")) {
          const double Sz = WorkbookReal(WorkbookAttrOr(P, "val", "10"), "tamanho da fonte");
          S.FontSize = Sz >= 1 && Sz <= 409 ? static_cast<int>(std::lround(Sz)) : qxWorkbookDefaultFontSize;
        }
      }
      Fonts.push_back(S);
    }
  if (const xmlNode* XS = WorkbookChild(X.Root(), "cellXfs"))
    for (const xmlNode* F = XS->children; F; F = F->next) {
      if (!WorkbookIs(F, "xf")) continue;
      TqxCellStyle S;
      const long long FontId = WorkbookInt(WorkbookAttrOr(F, "fontId", "0"), "fontId");
      if (FontId < static_cast<long long>(Fonts.size())) S = Fonts[static_cast<std::size_t>(FontId)];
      const long long NumId = WorkbookInt(WorkbookAttrOr(F, "numFmtId", "0"), "numFmtId");
      const auto It = Formats.find(NumId);
      S.NumberFormat = It != Formats.end() ? It->second : WorkbookBuiltinFormat(NumId);
      if (const xmlNode* A = WorkbookChild(F, "alignment")) {
        const std::string H = WorkbookAttrOr(A, "horizontal"), V = WorkbookAttrOr(A, "vertical");
        S.HAlign = H == "left" ? TqxHAlign::Left
                   : H == "center" || H == "centerContinuous" ? TqxHAlign::Center
                   : H == "right" ? TqxHAlign::Right : TqxHAlign::General;
        S.VAlign = V == "top" ? TqxVAlign::Top : V == "center" ? TqxVAlign::Center : TqxVAlign::Bottom;
        S.WordWrap = WorkbookFlag(WorkbookAttrOr(A, "wrapText"));
      }
      Styles.push_back(S);
    }
  return Styles;
}

std::vector<std::string> WorkbookSharedStrings(const std::string& Text) {
  std::vector<std::string> Strings;
  if (Text.empty()) return Strings;
  TWorkbookXml X(Text, "sharedStrings.xml");
  for (const xmlNode* Si = X.Root()->children; Si; Si = Si->next)
    if (WorkbookIs(Si, "si")) Strings.push_back(WorkbookStringItem(Si));
  return Strings;
}

// Part name of a relationship target seen from the folder "xl/".
std::string WorkbookPartName(const std::string& Target) {
  if (!Target.empty() && Target[0] == '/') return Target.substr(1);
  return "xl/" + Target;
}

void WorkbookReadSheet(const std::string& Text, const std::string& Name, TqxWorksheet& Sheet,
                       const std::vector<std::string>& Strings, const std::vector<TqxCellStyle>& Styles,
                       std::size_t& CellsLeft) {
  TWorkbookXml X(Text, Name);
  const xmlNode* Root = X.Root();
  if (const xmlNode* D = WorkbookChild(Root, "dimension")) {
    TqxCellRange R;
    if (!WorkbookRangeRef(WorkbookAttrOr(D, "ref", "A1"), R)) throw EqxWorkbookFile("dimensão inválida");
  }
  if (const xmlNode* Cols = WorkbookChild(Root, "cols"))
    for (const xmlNode* C = Cols->children; C; C = C->next) {
      if (!WorkbookIs(C, "col")) continue;
      const long long Min = WorkbookInt(WorkbookAttrOr(C, "min"), "col"), Max = WorkbookInt(WorkbookAttrOr(C, "max"), "col");
      if (Min < 1 || Max < Min || Max > qxWorkbookMaxCols) throw EqxWorkbookFile("coluna inválida");
      std::string W;
      if (!WorkbookAttr(C, "width", W)) continue;
      const double Chars = WorkbookReal(W, "largura");
      if (Chars < 0 || Chars > 255) throw EqxWorkbookFile("largura inválida");
      // Pixels of a width in characters of a 7-pixel digit.
      const int Px = static_cast<int>(std::trunc((256 * Chars + std::trunc(128.0 / 7)) / 256 * 7));
      if (Max - Min >= 256) continue;  // a default for the rest of the sheet: the default stands
      for (long long I = Min; I <= Max; ++I) Sheet.SetColWidth(static_cast<int>(I - 1), Px);
    }
  const xmlNode* Data = WorkbookChild(Root, "sheetData");
  int Row = -1;
  for (const xmlNode* R = Data ? Data->children : nullptr; R; R = R->next) {
    if (!WorkbookIs(R, "row")) continue;
    std::string V;
    if (WorkbookAttr(R, "r", V)) {
      const long long N = WorkbookInt(V, "linha");
      if (N < 1 || N > qxWorkbookMaxRows) throw EqxWorkbookFile("linha inválida");
      Row = static_cast<int>(N - 1);
    } else if (++Row >= qxWorkbookMaxRows) {
      throw EqxWorkbookFile("linha inválida");
    }
    if (WorkbookAttr(R, "ht", V) && WorkbookFlag(WorkbookAttrOr(R, "customHeight"))) {
      const double Pt = WorkbookReal(V, "altura");
      if (Pt < 0 || Pt > 409.5) throw EqxWorkbookFile("altura inválida");
      Sheet.SetRowHeight(Row, static_cast<int>(std::lround(Pt * 4 / 3)));
    }
    int Col = -1;
    for (const xmlNode* C = R->children; C; C = C->next) {
      if (!WorkbookIs(C, "c")) continue;
      if (WorkbookAttr(C, "r", V)) {
        int CR = 0, CC = 0;
        if (!WorkbookCellRef(V, CR, CC) || CR != Row) throw EqxWorkbookFile("célula inválida: " + V);
        Col = CC;
      } else if (++Col >= qxWorkbookMaxCols) {
        throw EqxWorkbookFile("coluna inválida");
      }
      const TqxCellStyle* Style = nullptr;
      if (WorkbookAttr(C, "s", V)) {
        const long long S = WorkbookInt(V, "estilo");
        if (S < static_cast<long long>(Styles.size())) Style = &Styles[static_cast<std::size_t>(S)];
      }
      const std::string Type = WorkbookAttrOr(C, "t", "n");
      const xmlNode* VN = WorkbookChild(C, "v");
      const bool HasValue = VN != nullptr || Type == "inlineStr";
      if (!HasValue && !Style) continue;
      if (CellsLeft == 0) throw EqxWorkbookFile("células demais");
      --CellsLeft;
      TqxCell& Cell = Sheet.At(Row, Col);
      if (Style) Cell.Style = *Style;
      if (!HasValue) continue;
      if (Type == "s") {
        const long long I = WorkbookInt(WorkbookNodeText(VN), "texto compartilhado");
        if (I >= static_cast<long long>(Strings.size())) throw EqxWorkbookFile("texto compartilhado inexistente");
        Cell.Text = Strings[static_cast<std::size_t>(I)];
      } else if (Type == "inlineStr") {
        const xmlNode* Is = WorkbookChild(C, "is");
        Cell.Text = Is ? WorkbookStringItem(Is) : std::string();
      } else if (Type == "b") {
        Cell.Text = WorkbookNodeText(VN) == "1" ? "VERDADEIRO" : "FALSO";
      } else if (Type == "str" || Type == "e") {
        Cell.Text = WorkbookNodeText(VN);
      } else {
        Cell.IsNumber = true;
        Cell.Number = WorkbookReal(WorkbookNodeText(VN), "número");
      }
    }
  }
  if (const xmlNode* MC = WorkbookChild(Root, "mergeCells"))
    for (const xmlNode* M = MC->children; M; M = M->next) {
      if (!WorkbookIs(M, "mergeCell")) continue;
      TqxCellRange Range;
      if (!WorkbookRangeRef(WorkbookAttrOr(M, "ref"), Range)) throw EqxWorkbookFile("mesclagem inválida");
      if (Sheet.Merges().size() >= qxWorkbookMaxMerges) throw EqxWorkbookFile("mesclagens demais");
      try {
        Sheet.AddMerge(Range);
      } catch (const EqxWorkbookRange&) {
        throw EqxWorkbookFile("mesclagem inválida");
      }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing.

// A sheet name as workbook files accept it: no []:*?/\ and at most 31 characters.
std::string WorkbookFileSheetName(const std::string& Caption) {
  std::string S;
  int Chars = 0;
  for (std::size_t I = 0; I < Caption.size() && Chars < 31;) {
    const unsigned char C = static_cast<unsigned char>(Caption[I]);
    std::size_t Len = C < 0x80 ? 1 : C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 1;
    Len = std::min(Len, Caption.size() - I);
    if (Len == 1 && std::strchr("[]:*?/\\", static_cast<char>(C)) && C != 0)
      S += '_';
    else
      S.append(Caption, I, Len);
    I += Len;
    ++Chars;
  }
  return S.empty() ? std::string("Folha") : S;
}

// The error of a workbook save that failed with the system error Err.
[[noreturn]] void WorkbookSaveFailed(const std::string& Target, int Err) {
  throw EqxWorkbookFile("erro ao gravar o arquivo \"" + Target + "\": " + SystemErrorText(Err));
}

class TWorkbookWriter {
public:
  explicit TWorkbookWriter(const std::string& FileName) {
    lxw_workbook_options Options{};
    FBook = workbook_new_opt(FileName.c_str(), &Options);
    if (!FBook) throw EqxWorkbookFile("não foi possível criar " + FileName);
  }
  ~TWorkbookWriter() {
    if (FBook) {
      // Not finished: close it so its memory and temporary files go; the file is removed by the caller.
      workbook_close(FBook);
    }
  }
  TWorkbookWriter(const TWorkbookWriter&) = delete;
  TWorkbookWriter& operator=(const TWorkbookWriter&) = delete;

  // Target: the file the user saves, named in the error when the book cannot be closed.
  void Write(const TqxWorkbook& Book, const std::string& Target) {
    std::vector<std::string> Names;
    for (int I = 0; I < Book.SheetCount(); ++I) {
      std::string Name = WorkbookFileSheetName(Book.Sheet(I).Caption());
      // Names that became equal once cleaned get a number.
      for (int K = 2; std::any_of(Names.begin(), Names.end(), [&](const std::string& N) { return strcasecmp(N.c_str(), Name.c_str()) == 0; }); ++K)
        Name = WorkbookFileSheetName(Book.Sheet(I).Caption()).substr(0, 25) + " (" + std::to_string(K) + ")";
      Names.push_back(Name);
      lxw_worksheet* WS = workbook_add_worksheet(FBook, Name.c_str());
      if (!WS) throw EqxWorkbookFile("nome de folha recusado: " + Name);
      WriteSheet(Book.Sheet(I), WS);
    }
    if (Book.SheetCount() == 0 && !workbook_add_worksheet(FBook, nullptr)) throw EqxWorkbookFile("folha recusada");
    lxw_workbook* B = FBook;
    FBook = nullptr;
    errno = 0;
    if (workbook_close(B) != LXW_NO_ERROR) WorkbookSaveFailed(Target, errno != 0 ? errno : EIO);
  }

private:
  // Every cell gets a format naming its font, so that a cell of the default style reads back
  // with our default font rather than the file's.
  lxw_format* Format(const TqxCellStyle& S) {
    const auto It = FFormats.find(S);
    if (It != FFormats.end()) return It->second;
    lxw_format* F = workbook_add_format(FBook);
    if (!S.NumberFormat.empty()) format_set_num_format(F, S.NumberFormat.c_str());
    format_set_font_name(F, S.FontName.empty() ? qxWorkbookDefaultFont : S.FontName.c_str());
    format_set_font_size(F, S.FontSize > 0 ? S.FontSize : qxWorkbookDefaultFontSize);
    if (S.Color != 0) format_set_font_color(F, S.Color & 0xFFFFFFu);
    if (S.Bold) format_set_bold(F);
    if (S.Italic) format_set_italic(F);
    switch (S.HAlign) {
      case TqxHAlign::Left: format_set_align(F, LXW_ALIGN_LEFT); break;
      case TqxHAlign::Center: format_set_align(F, LXW_ALIGN_CENTER); break;
      case TqxHAlign::Right: format_set_align(F, LXW_ALIGN_RIGHT); break;
      case TqxHAlign::General: break;
    }
    if (S.VAlign == TqxVAlign::Center) format_set_align(F, LXW_ALIGN_VERTICAL_CENTER);
    if (S.VAlign == TqxVAlign::Top) format_set_align(F, LXW_ALIGN_VERTICAL_TOP);
    if (S.WordWrap) format_set_text_wrap(F);
    FFormats.emplace(S, F);
    return F;
  }

  static void Check(lxw_error E) {
    if (E != LXW_NO_ERROR) throw EqxWorkbookFile(lxw_strerror(E));
  }

  void WriteSheet(const TqxWorksheet& S, lxw_worksheet* WS) {
    for (const auto& [Col, Px] : S.ColWidths())
      Check(worksheet_set_column_pixels(WS, static_cast<lxw_col_t>(Col), static_cast<lxw_col_t>(Col),
                                        static_cast<std::uint32_t>(Px), nullptr));
    for (const auto& [Row, Px] : S.RowHeights())
      Check(worksheet_set_row_pixels(WS, static_cast<lxw_row_t>(Row), static_cast<std::uint32_t>(Px), nullptr));
    // Merges first: they blank their cells, which the cells written next fill again.
    for (const TqxCellRange& M : S.Merges()) {
      if (M.Row1 == M.Row2 && M.Col1 == M.Col2) continue;
      const TqxCell* First = S.Find(M.Row1, M.Col1);
      Check(worksheet_merge_range(WS, static_cast<lxw_row_t>(M.Row1), static_cast<lxw_col_t>(M.Col1),
                                  static_cast<lxw_row_t>(M.Row2), static_cast<lxw_col_t>(M.Col2), "",
                                  First ? Format(First->Style) : nullptr));
    }
    for (const auto& [Key, Cell] : S.Cells()) {
      const auto R = static_cast<lxw_row_t>(Key.first);
      const auto C = static_cast<lxw_col_t>(Key.second);
      lxw_format* F = Format(Cell.Style);
      if (Cell.IsNumber)
        Check(worksheet_write_number(WS, R, C, Cell.Number, F));
      else if (Cell.Text.empty())
        Check(worksheet_write_blank(WS, R, C, F));
      else
        Check(worksheet_write_string(WS, R, C, Cell.Text.c_str(), F));
    }
  }

  lxw_workbook* FBook = nullptr;
  std::map<TqxCellStyle, lxw_format*> FFormats;
};

// libxlsxwriter prints numbers with 16 significant digits, which alters doubles that need 17
// and turns the largest ones into text no reader accepts. The sheet parts are rewritten with the
// shortest text that reads back to the very same double; the other parts are copied as stored.
std::string WorkbookNumberCellsExact(const std::string& Xml, const TqxWorksheet& S) {
  std::string Out;
  Out.reserve(Xml.size() + Xml.size() / 8);
  std::size_t Copied = 0, Pos = 0;
  while (true) {
    const std::size_t Start = Xml.find("<c r=\"", Pos);
    if (Start == std::string::npos) break;
    const std::size_t RefBegin = Start + 6;
    const std::size_t RefEnd = Xml.find('"', RefBegin);
    const std::size_t TagEnd = Xml.find('>', RefBegin);
    if (RefEnd == std::string::npos || TagEnd == std::string::npos) break;
    Pos = TagEnd + 1;
    int Row = 0, Col = 0;
    if (Xml[TagEnd - 1] == '/' || !WorkbookCellRef(std::string_view(Xml).substr(RefBegin, RefEnd - RefBegin), Row, Col))
      continue;
    const TqxCell* Cell = S.Find(Row, Col);
    if (!Cell || !Cell->IsNumber || !std::isfinite(Cell->Number)) continue;
    const std::size_t CellEnd = Xml.find("</c>", Pos);
    const std::size_t V = Xml.find("<v>", Pos);
    if (CellEnd == std::string::npos || V == std::string::npos || V > CellEnd) continue;
    const std::size_t VEnd = Xml.find("</v>", V);
    if (VEnd == std::string::npos || VEnd > CellEnd) continue;
    char Buf[64];
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, Cell->Number);  // shortest text that reads back exactly
    Out.append(Xml, Copied, V + 3 - Copied);
    Out.append(Buf, R.ptr);
    Copied = VEnd;
    Pos = CellEnd + 4;
  }
  Out.append(Xml, Copied, std::string::npos);
  return Out;
}

// Copies the zip From into To, with each worksheet part's number cells rewritten exactly.
// Target, the file the user saves, is named when To cannot be written.
void WorkbookRewriteNumbers(const std::string& From, const std::string& To, const TqxWorkbook& Book,
                            const std::string& Target) {
  struct TUnz {
    unzFile F;
    ~TUnz() { if (F) unzClose(F); }
  } In{unzOpen64(From.c_str())};
  if (!In.F) throw EqxWorkbookFile("não foi possível reabrir " + From);
  struct TZip {
    zipFile F;
    ~TZip() { if (F) zipClose(F, nullptr); }
  } Out{zipOpen64(To.c_str(), APPEND_STATUS_CREATE)};
  if (!Out.F) WorkbookSaveFailed(Target, errno != 0 ? errno : EIO);
  const auto Fail = [](const std::string& Part) { throw EqxWorkbookFile("erro ao gravar a parte " + Part); };
  int Rc = unzGoToFirstFile(In.F);
  for (; Rc == UNZ_OK; Rc = unzGoToNextFile(In.F)) {
    unz_file_info64 Info{};
    char Name[512];
    if (unzGetCurrentFileInfo64(In.F, &Info, Name, sizeof Name, nullptr, 0, nullptr, 0) != UNZ_OK) Fail("?");
    zip_fileinfo ZI{};
    ZI.dosDate = Info.dosDate;
    ZI.internal_fa = Info.internal_fa;
    ZI.external_fa = Info.external_fa;
    const int Zip64 = Info.uncompressed_size >= 0xFFFFFFFFu || Info.compressed_size >= 0xFFFFFFFFu ? 1 : 0;
    int SheetNo = 0;
    const std::string_view N(Name);
    const bool IsSheet = N.starts_with("xl/worksheets/sheet") && N.ends_with(".xml") &&
                         std::from_chars(Name + 19, Name + N.size() - 4, SheetNo).ptr == Name + N.size() - 4 &&
                         SheetNo >= 1 && SheetNo <= Book.SheetCount();
    // A worksheet is decompressed, rewritten and stored again; any other part moves as raw bytes.
    int Method = 0, Level = 0;
    if (unzOpenCurrentFile2(In.F, &Method, &Level, IsSheet ? 0 : 1) != UNZ_OK) Fail(Name);
    std::string Data;
    char Buf[65536];
    int Got;
    while ((Got = unzReadCurrentFile(In.F, Buf, sizeof Buf)) > 0) Data.append(Buf, static_cast<std::size_t>(Got));
    if (Got < 0 || unzCloseCurrentFile(In.F) != UNZ_OK) Fail(Name);
    if (IsSheet) {
      Data = WorkbookNumberCellsExact(Data, Book.Sheet(SheetNo - 1));
      if (zipOpenNewFileInZip64(Out.F, Name, &ZI, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                Data.size() >= 0xFFFFFFFFu ? 1 : 0) != ZIP_OK ||
          zipWriteInFileInZip(Out.F, Data.data(), static_cast<unsigned>(Data.size())) != ZIP_OK ||
          zipCloseFileInZip(Out.F) != ZIP_OK)
        Fail(Name);
    } else {
      if (zipOpenNewFileInZip2_64(Out.F, Name, &ZI, nullptr, 0, nullptr, 0, nullptr, Method, Level, 1, Zip64) != ZIP_OK ||
          (!Data.empty() && zipWriteInFileInZip(Out.F, Data.data(), static_cast<unsigned>(Data.size())) != ZIP_OK) ||
          zipCloseFileInZipRaw64(Out.F, Info.uncompressed_size, Info.crc) != ZIP_OK)
        Fail(Name);
    }
  }
  if (Rc != UNZ_END_OF_LIST_OF_FILE) Fail("?");
  const zipFile Z = Out.F;
  Out.F = nullptr;
  errno = 0;
  if (zipClose(Z, nullptr) != ZIP_OK) WorkbookSaveFailed(Target, errno != 0 ? errno : EIO);
}

std::string WorkbookReadFile(const std::string& FileName, std::size_t Limit) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EqxWorkbookFile("arquivo não encontrado: " + FileName);
  std::string Bytes;
  char Buf[65536];
  while (In.read(Buf, sizeof Buf) || In.gcount() > 0) {
    if (Bytes.size() + static_cast<std::size_t>(In.gcount()) > Limit) throw EqxWorkbookFile("arquivo grande demais");
    Bytes.append(Buf, static_cast<std::size_t>(In.gcount()));
  }
  if (In.bad()) throw EqxWorkbookFile("erro de leitura: " + FileName);
  return Bytes;
}

}  // namespace

std::unique_ptr<TqxWorkbook> ReadXlsxBytes(std::string_view Bytes) {
  TWorkbookZip Zip(Bytes);
  std::string Text;
  if (!Zip.Read("xl/workbook.xml", Text)) throw EqxWorkbookFile("sem a parte xl/workbook.xml");
  struct TSheetRef {
    std::string Name, Id;
  };
  std::vector<TSheetRef> Refs;
  {
    TWorkbookXml X(Text, "workbook.xml");
    if (const xmlNode* Sheets = WorkbookChild(X.Root(), "sheets"))
      for (const xmlNode* S = Sheets->children; S; S = S->next)
        if (WorkbookIs(S, "sheet")) {
          if (Refs.size() >= static_cast<std::size_t>(qxWorkbookMaxSheets)) throw EqxWorkbookFile("folhas demais");
          Refs.push_back({WorkbookAttrOr(S, "name"), WorkbookAttrOr(S, "id")});
        }
  }
  if (Refs.empty()) throw EqxWorkbookFile("nenhuma folha");
  std::map<std::string, std::string> Targets;
  std::string SharedPart = "xl/sharedStrings.xml", StylesPart = "xl/styles.xml";
  if (Zip.Read("xl/_rels/workbook.xml.rels", Text)) {
    TWorkbookXml X(Text, "workbook.xml.rels");
    for (const xmlNode* R = X.Root()->children; R; R = R->next) {
      if (!WorkbookIs(R, "Relationship")) continue;
      const std::string Type = WorkbookAttrOr(R, "Type"), Target = WorkbookPartName(WorkbookAttrOr(R, "Target"));
      Targets[WorkbookAttrOr(R, "Id")] = Target;
      if (Type.ends_with("/sharedStrings")) SharedPart = Target;
      if (Type.ends_with("/styles")) StylesPart = Target;
    }
  }
  std::vector<std::string> Strings;
  if (Zip.Read(SharedPart, Text)) Strings = WorkbookSharedStrings(Text);
  std::vector<TqxCellStyle> Styles;
  if (Zip.Read(StylesPart, Text)) Styles = WorkbookStyles(Text);

  auto Book = std::make_unique<TqxWorkbook>();
  std::size_t CellsLeft = qxWorkbookMaxCells;
  for (std::size_t I = 0; I < Refs.size(); ++I) {
    if (!Book->AddSheet(Refs[I].Name)) throw EqxWorkbookFile("nome de folha inválido: " + Refs[I].Name);
    const auto It = Targets.find(Refs[I].Id);
    const std::string Part = It != Targets.end() ? It->second : "xl/worksheets/sheet" + std::to_string(I + 1) + ".xml";
    if (!Zip.Read(Part, Text)) throw EqxWorkbookFile("sem a parte " + Part);
    WorkbookReadSheet(Text, Part, Book->Sheet(static_cast<int>(I)), Strings, Styles, CellsLeft);
  }
  Book->SetActiveSheet(0);
  return Book;
}

// The ".xls" reading itself, run in the child process of LoadXlsFile.
static std::unique_ptr<TqxWorkbook> WorkbookLoadXlsHere(const std::string& FileName) {
  const void* H = nullptr;
  struct TCloser {
    const void*& H;
    ~TCloser() {
      if (H) freexl_close(H);
    }
  } Closer{H};
  if (freexl_open(FileName.c_str(), &H) != FREEXL_OK) throw EqxWorkbookFile("não é uma planilha .xls");
  unsigned int Count = 0;
  if (freexl_get_info(H, FREEXL_BIFF_SHEET_COUNT, &Count) != FREEXL_OK || Count == 0 ||
      Count > static_cast<unsigned>(qxWorkbookMaxSheets))
    throw EqxWorkbookFile("número de folhas inválido");
  auto Book = std::make_unique<TqxWorkbook>();
  std::size_t CellsLeft = qxWorkbookMaxCells;
  for (unsigned short I = 0; I < Count; ++I) {
    const char* Name = nullptr;
    if (freexl_get_worksheet_name(H, I, &Name) != FREEXL_OK || !Name || !Book->AddSheet(Name))
      throw EqxWorkbookFile("nome de folha inválido");
    if (freexl_select_active_worksheet(H, I) != FREEXL_OK) throw EqxWorkbookFile("folha ilegível");
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    if (freexl_worksheet_dimensions(H, &Rows, &Cols) != FREEXL_OK) throw EqxWorkbookFile("dimensão ilegível");
    if (Rows > static_cast<unsigned>(qxWorkbookMaxRows) || Cols > qxWorkbookMaxCols) throw EqxWorkbookFile("dimensão inválida");
    TqxWorksheet& Sheet = Book->Sheet(I);
    for (unsigned int R = 0; R < Rows; ++R)
      for (unsigned short C = 0; C < Cols; ++C) {
        FreeXL_CellValue V{};
        if (freexl_get_cell_value(H, R, C, &V) != FREEXL_OK || V.type == FREEXL_CELL_NULL) continue;
        if (CellsLeft == 0) throw EqxWorkbookFile("células demais");
        --CellsLeft;
        switch (V.type) {
          case FREEXL_CELL_INT: Sheet.SetNumber(static_cast<int>(R), C, V.value.int_value); break;
          case FREEXL_CELL_DOUBLE:
            if (!std::isfinite(V.value.double_value)) throw EqxWorkbookFile("número inválido");
            Sheet.SetNumber(static_cast<int>(R), C, V.value.double_value);
            break;
          default:
            Sheet.SetText(static_cast<int>(R), C, V.value.text_value ? V.value.text_value : "");
            break;
        }
      }
  }
  Book->SetActiveSheet(0);
  return Book;
}

// libfreexl has read out of bounds on damaged files, so it runs in a child process: the child
// sends the book back through a pipe as sheets of (row, column, kind, value) records, and a child
// that crashes, hangs or sends malformed data is a file that cannot be read, never a crash here.
namespace {

void WorkbookXlsPut(std::string& Out, const void* P, std::size_t N) { Out.append(static_cast<const char*>(P), N); }
void WorkbookXlsPutText(std::string& Out, const std::string& T) {
  const auto N = static_cast<std::uint32_t>(T.size());
  WorkbookXlsPut(Out, &N, sizeof N);
  Out += T;
}

std::string WorkbookXlsSerialize(const TqxWorkbook& Book) {
  std::string Out;
  const auto Sheets = static_cast<std::uint32_t>(Book.SheetCount());
  WorkbookXlsPut(Out, &Sheets, sizeof Sheets);
  for (int I = 0; I < Book.SheetCount(); ++I) {
    const TqxWorksheet& S = Book.Sheet(I);
    WorkbookXlsPutText(Out, S.Caption());
    const auto Cells = static_cast<std::uint32_t>(S.CellCount());
    WorkbookXlsPut(Out, &Cells, sizeof Cells);
    for (const auto& [Key, Cell] : S.Cells()) {
      const std::int32_t RC[2] = {Key.first, Key.second};
      WorkbookXlsPut(Out, RC, sizeof RC);
      const char Kind = Cell.IsNumber ? 'N' : 'T';
      Out += Kind;
      if (Cell.IsNumber)
        WorkbookXlsPut(Out, &Cell.Number, sizeof Cell.Number);
      else
        WorkbookXlsPutText(Out, Cell.Text);
    }
  }
  return Out;
}

// Reads what WorkbookXlsSerialize wrote; every count and length is checked against the bytes left.
class TWorkbookXlsBytes {
public:
  explicit TWorkbookXlsBytes(std::string_view Bytes) : FBytes(Bytes) {}
  void Get(void* P, std::size_t N) {
    if (N > FBytes.size()) throw EqxWorkbookFile("planilha .xls ilegível");
    std::memcpy(P, FBytes.data(), N);
    FBytes.remove_prefix(N);
  }
  std::uint32_t Count() {
    std::uint32_t N = 0;
    Get(&N, sizeof N);
    return N;
  }
  std::string Text() {
    const std::uint32_t N = Count();
    if (N > FBytes.size()) throw EqxWorkbookFile("planilha .xls ilegível");
    std::string T(FBytes.substr(0, N));
    FBytes.remove_prefix(N);
    return T;
  }
  bool AtEnd() const { return FBytes.empty(); }

private:
  std::string_view FBytes;
};

std::unique_ptr<TqxWorkbook> WorkbookXlsDeserialize(std::string_view Bytes) {
  TWorkbookXlsBytes In(Bytes);
  auto Book = std::make_unique<TqxWorkbook>();
  const std::uint32_t Sheets = In.Count();
  if (Sheets == 0 || Sheets > static_cast<std::uint32_t>(qxWorkbookMaxSheets)) throw EqxWorkbookFile("número de folhas inválido");
  for (std::uint32_t I = 0; I < Sheets; ++I) {
    if (!Book->AddSheet(In.Text())) throw EqxWorkbookFile("nome de folha inválido");
    TqxWorksheet& S = Book->Sheet(static_cast<int>(I));
    const std::uint32_t Cells = In.Count();
    for (std::uint32_t K = 0; K < Cells; ++K) {
      std::int32_t RC[2] = {0, 0};
      In.Get(RC, sizeof RC);
      if (RC[0] < 0 || RC[0] >= qxWorkbookMaxRows || RC[1] < 0 || RC[1] >= qxWorkbookMaxCols)
        throw EqxWorkbookFile("dimensão inválida");
      char Kind = 0;
      In.Get(&Kind, 1);
      if (Kind == 'N') {
        double V = 0;
        In.Get(&V, sizeof V);
        if (!std::isfinite(V)) throw EqxWorkbookFile("número inválido");
        S.SetNumber(RC[0], RC[1], V);
      } else if (Kind == 'T') {
        S.SetText(RC[0], RC[1], In.Text());
      } else {
        throw EqxWorkbookFile("planilha .xls ilegível");
      }
    }
  }
  if (!In.AtEnd()) throw EqxWorkbookFile("planilha .xls ilegível");
  Book->SetActiveSheet(0);
  return Book;
}

// Writes all of Bytes to Fd; false when the reader has gone.
bool WorkbookXlsWriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Bytes.remove_prefix(static_cast<std::size_t>(N));
  }
  return true;
}

// Seconds the child may stay silent before it is taken as hung.
constexpr int WorkbookXlsSilenceLimit = 60;

}  // namespace

std::unique_ptr<TqxWorkbook> LoadXlsFile(const std::string& FileName) {
  int Fds[2];
  if (::pipe2(Fds, O_CLOEXEC) != 0) throw EqxWorkbookFile("não foi possível ler a planilha .xls");
  const pid_t Pid = ::fork();
  if (Pid < 0) {
    ::close(Fds[0]);
    ::close(Fds[1]);
    throw EqxWorkbookFile("não foi possível ler a planilha .xls");
  }
  if (Pid == 0) {
    // The child: read, send "B" and the book or "E" and the reason, and leave without running
    // the parent's exit handlers.
    ::close(Fds[0]);
    int Status = 1;
    try {
      std::string Out;
      try {
        Out = "B" + WorkbookXlsSerialize(*WorkbookLoadXlsHere(FileName));
      } catch (const EqxWorkbookFile& E) {
        Out = "E" + E.Message();
      }
      if (WorkbookXlsWriteAll(Fds[1], Out)) Status = 0;
    } catch (...) {
    }
    ::_exit(Status);
  }
  ::close(Fds[1]);
  std::string Bytes;
  bool Hung = false;
  for (;;) {
    pollfd P{Fds[0], POLLIN, 0};
    const int Ready = ::poll(&P, 1, WorkbookXlsSilenceLimit * 1000);
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) {
      Hung = true;
      break;
    }
    char Buf[65536];
    const ssize_t N = ::read(Fds[0], Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Bytes.append(Buf, static_cast<std::size_t>(N));
  }
  ::close(Fds[0]);
  if (Hung) ::kill(Pid, SIGKILL);
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  if (Hung || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || Bytes.empty())
    throw EqxWorkbookFile("planilha .xls danificada");
  if (Bytes[0] == 'E') throw EqxWorkbookFile(Bytes.substr(1));
  if (Bytes[0] != 'B') throw EqxWorkbookFile("planilha .xls danificada");
  return WorkbookXlsDeserialize(std::string_view(Bytes).substr(1));
}

std::unique_ptr<TqxWorkbook> LoadWorkbookFile(const std::string& FileName) {
  std::string Head;
  {
    std::ifstream In(FileName, std::ios::binary);
    if (!In) throw EqxWorkbookFile("arquivo não encontrado: " + FileName);
    char Buf[8] = {};
    In.read(Buf, sizeof Buf);
    Head.assign(Buf, static_cast<std::size_t>(In.gcount()));
  }
  if (Head.starts_with("PK")) return ReadXlsxBytes(WorkbookReadFile(FileName, 1024u << 20));
  if (Head == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return LoadXlsFile(FileName);
  throw EqxWorkbookFile("formato de planilha desconhecido");
}

void SaveXlsxFile(const TqxWorkbook& Book, const std::string& FileName) {
  // libxlsxwriter writes a file by its name: it goes to the private temporary folder, and the
  // finished bytes reach FileName through the safe writer, which keeps the earlier file until
  // they are all on the disk.
  struct TScratch {
    std::string Path;
    ~TScratch() { std::remove(Path.c_str()); }
  };
  const TScratch Written{MakeUniqueFileName(GetTempDirWithSlash(), "qxlivro", "xlsx")};
  {
    TWorkbookWriter W(Written.Path);
    W.Write(Book, FileName);
  }
  const TScratch Exact{MakeUniqueFileName(GetTempDirWithSlash(), "qxlivro", "xlsx")};
  WorkbookRewriteNumbers(Written.Path, Exact.Path, Book, FileName);
  SaveFileSafely(FileName, WorkbookReadFile(Exact.Path, std::numeric_limits<std::size_t>::max()), WorkbookSaveFailed);
}

std::string WorkbookSaveName(const std::string& FileName) {
  if (FileName.size() >= 4) {
    std::string Ext = FileName.substr(FileName.size() - 4);
    for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Ext == ".xls") return FileName.substr(0, FileName.size() - 4) + ".xlsx";
  }
  return FileName;
}
