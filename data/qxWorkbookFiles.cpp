#include "qxWorkbookFiles.h"

#include <freexl.h>
#include <unzip.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <strings.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION) || defined(QX_FUZZ)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#endif
#endif

#include <zlib.h>

#include <bit>
#include <cerrno>
#include <new>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "SysUtilsEx.h"
#include "qxFileUtils.h"
#include "qxNumText.h"
#include "qxXlsxBook.h"
#include "qxSafeSave.h"
#include "qxXlsRecords.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Writing.

// A sheet name as workbook files accept it: no []:*?/\ and at most MaxChars characters (31, or
// fewer where a number follows), cut between characters.
std::string WorkbookFileSheetName(const std::string& Caption, int MaxChars = 31) {
  std::string S;
  int Chars = 0;
  for (std::size_t I = 0; I < Caption.size() && Chars < MaxChars;) {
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

// Whether sheets A and B write the same part: the same cells (values, texts and styles), merges,
// widths and heights. Layouts the sheets share are the same without a look at them.
bool WorkbookSameSheet(const TqxWorksheet& A, const TqxWorksheet& B) {
  const auto Same = [](const auto& X, const auto& Y) { return &X == &Y || X == Y; };
  if (A.CellCount() != B.CellCount() || !Same(A.Merges(), B.Merges()) || !Same(A.ColWidthRuns(), B.ColWidthRuns()) ||
      !Same(A.RowHeights(), B.RowHeights()))
    return false;
  for (auto I = A.Cells().begin(), J = B.Cells().begin(); I != A.Cells().end(); ++I, ++J) {
    const TqxCell &X = I->second, &Y = J->second;
    if (I->first != J->first || X.IsNumber != Y.IsNumber || !(X.Style == Y.Style) || !(X.Formula == Y.Formula) ||
        (X.IsNumber ? std::bit_cast<std::uint64_t>(X.Number) != std::bit_cast<std::uint64_t>(Y.Number) : !(X.Text == Y.Text)))
      return false;
  }
  return true;
}

// For each sheet, the first sheet that writes the same part (itself when none does): such sheets
// are written as one part, its bytes copied into each one's entry, so that a book whose sheets a
// file made from one part saves in the time and memory of that part, and reads back so (the
// reader reads entries of the same bytes once). The first sheet, which the file marks as the
// one selected, has its own. Sheets are told apart by a hash of what they hold (each layout's
// once), and compared whole only when it agrees.
std::vector<int> WorkbookSameSheets(const TqxWorkbook& Book) {
  const auto Mix = [](std::uint64_t H, std::uint64_t V) { return (H ^ V) * 0x100000001B3ull; };
  std::unordered_map<const void*, std::uint64_t> LayoutHashes;
  const auto Layout = [&](const auto& Of) {
    const auto [It, New] = LayoutHashes.try_emplace(&Of, 0);
    if (New)
      for (const auto& E : Of) It->second = Mix(It->second, std::hash<std::string_view>()(std::string_view(
                                                            reinterpret_cast<const char*>(&E), sizeof E)));
    return It->second;
  };
  std::vector<int> First(static_cast<std::size_t>(Book.SheetCount()));
  std::unordered_multimap<std::uint64_t, int> Seen;
  for (int I = 0; I < Book.SheetCount(); ++I) {
    const TqxWorksheet& S = Book.Sheet(I);
    First[static_cast<std::size_t>(I)] = I;
    if (I == 0) continue;
    std::uint64_t H = Mix(Mix(Mix(Layout(S.Merges()), Layout(S.ColWidthRuns())), Layout(S.RowHeights())), S.CellCount());
    for (const auto& [Key, Cell] : S.Cells())
      H = Mix(Mix(Mix(H, static_cast<std::uint64_t>(Key.first) << 32 | static_cast<std::uint32_t>(Key.second)),
                  Cell.IsNumber ? std::bit_cast<std::uint64_t>(Cell.Number) : Cell.Text.size()),
              Cell.Formula.size());
    const auto [From, To] = Seen.equal_range(H);
    const auto Match = std::find_if(From, To, [&](const auto& E) { return WorkbookSameSheet(Book.Sheet(E.second), S); });
    if (Match != To)
      First[static_cast<std::size_t>(I)] = Match->second;
    else
      Seen.emplace(H, I);
  }
  return First;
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

  // Target: the file the user saves, named in the error when the book cannot be closed. A sheet
  // that writes the part of an earlier one (Same) is written empty: its part is copied later.
  void Write(const TqxWorkbook& Book, const std::string& Target, const std::vector<int>& Same) {
    std::vector<std::string> Names;
    for (int I = 0; I < Book.SheetCount(); ++I) {
      std::string Name = WorkbookFileSheetName(Book.Sheet(I).Caption());
      // Names that became equal once cleaned get a number.
      for (int K = 2; std::any_of(Names.begin(), Names.end(), [&](const std::string& N) { return strcasecmp(N.c_str(), Name.c_str()) == 0; }); ++K)
        Name = WorkbookFileSheetName(Book.Sheet(I).Caption(), 25) + " (" + std::to_string(K) + ")";
      Names.push_back(Name);
      lxw_worksheet* WS = workbook_add_worksheet(FBook, Name.c_str());
      if (!WS) throw EqxWorkbookFile("nome de folha recusado: " + Name);
      if (Same[static_cast<std::size_t>(I)] == I) WriteSheet(Book.Sheet(I), WS);
    }
    if (Book.SheetCount() == 0 && !workbook_add_worksheet(FBook, nullptr)) throw EqxWorkbookFile("folha recusada");
    // The names the formulas use, a sheet's own as "<sheet>!<name>" (names it cannot take are
    // left out, as WorkbookFormulasNotKeptMessage told before the save).
    for (const TqxDefinedName& N : Book.DefinedNames()) {
      if (!WorkbookNameWritable(N, Book.SheetCount())) continue;
      std::string Name = N.Name;
      if (N.Sheet >= 0) {
        std::string Quoted = "'";
        for (char C : Names[static_cast<std::size_t>(N.Sheet)]) Quoted += C == '\'' ? std::string("''") : std::string(1, C);
        Name = Quoted + "'!" + Name;
      }
      workbook_define_name(FBook, Name.c_str(), ("=" + N.Formula).c_str());
    }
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

  // The row heights and merges are not given to the library (a row takes it a hundred bytes, it
  // drops a height equal to its default, and it writes a cell for each cell a merge covers):
  // they are written into the part afterwards (WorkbookSheetPart).
  void WriteSheet(const TqxWorksheet& S, lxw_worksheet* WS) {
    // One column at a time, as the files written so far have them.
    for (const TqxColRun& Run : S.ColWidthRuns())
      for (int Col = Run.First; Col <= Run.Last; ++Col)
        Check(worksheet_set_column_pixels(WS, static_cast<lxw_col_t>(Col), static_cast<lxw_col_t>(Col),
                                          static_cast<std::uint32_t>(Run.Width), nullptr));
    for (const auto& [Key, Cell] : S.Cells()) {
      const auto R = static_cast<lxw_row_t>(Key.first);
      const auto C = static_cast<lxw_col_t>(Key.second);
      lxw_format* F = Format(Cell.Style);
      if (!Cell.Formula.empty())  // its value is written into the part afterwards; the library drops one '='
        Check(worksheet_write_formula_num(WS, R, C, ("=" + Cell.Formula.str()).c_str(), F, 0));
      else if (Cell.IsNumber)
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

// Whether Text is one of the error values a formula gives ("#DIV/0!", "#N/A", ...).
bool WorkbookErrorValue(std::string_view Text) {
  for (const char* E : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"})
    if (Text == E) return true;
  return false;
}

// Text as the content of an element.
void WorkbookXmlText(std::string& Out, std::string_view Text) {
  for (char C : Text) {
    if (C == '&') Out += "&amp;";
    else if (C == '<') Out += "&lt;";
    else if (C == '>') Out += "&gt;";
    else Out += C;
  }
}

// libxlsxwriter prints numbers with 16 significant digits, which alters doubles that need 17
// and turns the largest ones into text no reader accepts; and it gives each formula the value 0.
// The sheet parts are rewritten with the shortest text that reads back to the very same double,
// and each formula with the value its cell holds: a number, a text ("str", or "e" for an error
// value), or none when no program has computed it yet. The other parts are copied as stored.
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
    if (Xml[TagEnd - 1] == '/' || !XlsxCellRef(std::string_view(Xml).substr(RefBegin, RefEnd - RefBegin), Row, Col))
      continue;
    const TqxCell* Cell = S.Find(Row, Col);
    const bool Formula = Cell && !Cell->Formula.empty();
    if (!Cell || (!Formula && (!Cell->IsNumber || !std::isfinite(Cell->Number)))) continue;
    const std::size_t CellEnd = Xml.find("</c>", Pos);
    const std::size_t V = Xml.find("<v>", Pos);
    if (CellEnd == std::string::npos || V == std::string::npos || V > CellEnd) continue;
    const std::size_t VEnd = Xml.find("</v>", V);
    if (VEnd == std::string::npos || VEnd > CellEnd) continue;
    if (Cell->IsNumber) {
      char Buf[64];
      const auto R = std::to_chars(Buf, Buf + sizeof Buf, Cell->Number);  // shortest text that reads back exactly
      Out.append(Xml, Copied, V + 3 - Copied);
      Out.append(Buf, R.ptr);
      Copied = VEnd;
    } else if (!Cell->Text.empty()) {
      Out.append(Xml, Copied, TagEnd - Copied);
      Out += WorkbookErrorValue(Cell->Text.view()) ? " t=\"e\"" : " t=\"str\"";
      Out.append(Xml, TagEnd, V + 3 - TagEnd);
      WorkbookXmlText(Out, Cell->Text.view());
      Copied = VEnd;
    } else {
      Out.append(Xml, Copied, V - Copied);  // no value
      Copied = VEnd + 4;
    }
    Pos = CellEnd + 4;
  }
  Out.append(Xml, Copied, std::string::npos);
  return Out;
}

// A part deflated as it is written (raw deflate, as a zip entry holds it), with its checksum and
// size: a part of a million rows is never held whole.
class TWorkbookPacked {
public:
  TWorkbookPacked() {
    if (deflateInit2(&FZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  }
  ~TWorkbookPacked() { deflateEnd(&FZ); }
  TWorkbookPacked(const TWorkbookPacked&) = delete;
  TWorkbookPacked& operator=(const TWorkbookPacked&) = delete;

  void Put(std::string_view S) {
    FCrc = crc32(FCrc, reinterpret_cast<const Bytef*>(S.data()), static_cast<uInt>(S.size()));
    FSize += S.size();
    Pack(S, Z_NO_FLUSH);
  }
  void Finish() { Pack({}, Z_FINISH); }
  const std::string& Bytes() const { return FBytes; }
  std::uint32_t Crc() const { return static_cast<std::uint32_t>(FCrc); }
  std::uint64_t Size() const { return FSize; }

private:
  void Pack(std::string_view S, int Flush) {
    FZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(S.data()));
    FZ.avail_in = static_cast<uInt>(S.size());
    unsigned char Buf[16384];
    int R;
    do {
      FZ.next_out = Buf;
      FZ.avail_out = sizeof Buf;
      R = deflate(&FZ, Flush);
      if (R == Z_STREAM_ERROR) throw std::bad_alloc();
      FBytes.append(reinterpret_cast<const char*>(Buf), sizeof Buf - FZ.avail_out);
    } while (FZ.avail_out == 0 || (Flush == Z_FINISH && R != Z_STREAM_END));
  }
  z_stream FZ{};
  std::string FBytes;
  uLong FCrc = crc32(0, nullptr, 0);
  std::uint64_t FSize = 0;
};

// A row of the sheet's heights, as the files of other programs have it: its height in points
// (three quarters of a pixel, exact in binary), at most the 409.5 points a workbook program
// takes (546 pixels).
std::string WorkbookRowHeight(int Px) {
  char Buf[32];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, std::min(std::max(Px, 0), 546) * 0.75);
  return " ht=\"" + std::string(Buf, R.ptr) + "\" customHeight=\"1\"";
}

// Writes sheet part Xml (the library's, number cells already exact) to Out with the sheet's row
// heights and merges: a row the part has gets its height among its attributes, the others a row
// element of their own in row order; the merges follow the cells. (The library, given a merge,
// writes a cell for each cell it covers: a merge of the whole sheet never ended.)
void WorkbookSheetPart(std::string_view Xml, const TqxWorksheet& S, TWorkbookPacked& Out) {
  const std::map<int, int>& Heights = S.RowHeights();
  std::vector<const TqxCellRange*> Merges;
  for (const TqxCellRange& M : S.Merges())
    if (M.Row1 != M.Row2 || M.Col1 != M.Col2) Merges.push_back(&M);
  const std::size_t Empty = Xml.find("<sheetData/>"), Open = Xml.find("<sheetData>");
  if ((Heights.empty() && Merges.empty()) || (Empty == std::string_view::npos && Open == std::string_view::npos)) {
    Out.Put(Xml);
    return;
  }
  auto H = Heights.begin();
  std::string Text;
  // The height rows before row Before (0-based), each a row element of its own.
  const auto RowsBefore = [&](long long Before) {
    for (; H != Heights.end() && H->first < Before; ++H) {
      Text = "<row r=\"" + std::to_string(H->first + 1) + "\"" + WorkbookRowHeight(H->second) + "/>";
      Out.Put(Text);
    }
  };
  // The rest of the rows, the end of the cells, the merges, and the part from Rest on.
  const auto Finish = [&](std::size_t Rest) {
    RowsBefore(qxWorkbookMaxRows);
    Out.Put("</sheetData>");
    if (!Merges.empty()) {
      Out.Put("<mergeCells count=\"" + std::to_string(Merges.size()) + "\">");
      for (const TqxCellRange* M : Merges) {
        Text = "<mergeCell ref=\"" + WorkbookCellName(M->Row1, M->Col1) + ":" + WorkbookCellName(M->Row2, M->Col2) + "\"/>";
        Out.Put(Text);
      }
      Out.Put("</mergeCells>");
    }
    Out.Put(Xml.substr(Rest));
  };
  if (Empty != std::string_view::npos && (Open == std::string_view::npos || Empty < Open)) {
    Out.Put(Xml.substr(0, Empty));
    Out.Put("<sheetData>");
    Finish(Empty + 12);
    return;
  }
  std::size_t Copied = 0, Pos = Open + 11;
  for (;;) {
    const std::size_t At = Xml.find("<row r=\"", Pos), End = Xml.find("</sheetData>", Pos);
    if (At == std::string_view::npos || (End != std::string_view::npos && End < At)) {
      const std::size_t Stop = End == std::string_view::npos ? Xml.size() : End;
      Out.Put(Xml.substr(Copied, Stop - Copied));
      Finish(End == std::string_view::npos ? Xml.size() : End + 12);
      return;
    }
    const std::size_t Num = At + 8, Close = Xml.find('>', Num);
    long long R = 0;
    const auto Read = std::from_chars(Xml.data() + Num, Xml.data() + Xml.size(), R);
    if (Close == std::string_view::npos || Read.ec != std::errc()) {
      Pos = Num;  // not the library's row: left as it stands
      continue;
    }
    Out.Put(Xml.substr(Copied, At - Copied));
    RowsBefore(R - 1);
    const std::size_t TagEnd = Xml[Close - 1] == '/' ? Close - 1 : Close;
    Out.Put(Xml.substr(At, TagEnd - At));
    if (H != Heights.end() && H->first == R - 1) Out.Put(WorkbookRowHeight((H++)->second));
    Copied = TagEnd;
    Pos = Close + 1;
  }
}

// The row heights and merges are written into each sheet's part, and a sheet that writes the part of an
// earlier one (Same) gets a copy of that part's bytes.
void WorkbookRewriteNumbers(const std::string& From, const std::string& To, const TqxWorkbook& Book,
                            const std::vector<int>& Same, const std::string& Target) {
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
  // The packed parts later sheets copy, by the sheet that wrote them.
  std::map<int, std::unique_ptr<TWorkbookPacked>> Kept;
  std::vector<int> Copies(Same.size(), 0);
  for (std::size_t I = 0; I < Same.size(); ++I)
    if (Same[I] != static_cast<int>(I)) ++Copies[static_cast<std::size_t>(Same[I])];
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
      const int Sheet = SheetNo - 1, Owner = Same[static_cast<std::size_t>(Sheet)];
      std::unique_ptr<TWorkbookPacked> Own;
      const TWorkbookPacked* Packed = nullptr;
      if (Owner == Sheet) {
        Own = std::make_unique<TWorkbookPacked>();
        WorkbookSheetPart(WorkbookNumberCellsExact(Data, Book.Sheet(Sheet)), Book.Sheet(Sheet), *Own);
        Own->Finish();
        Packed = Own.get();
      } else {
        const auto It = Kept.find(Owner);
        if (It == Kept.end()) Fail(Name);  // the library writes the sheets in order
        Packed = It->second.get();
      }
      Data.clear();
      if (zipOpenNewFileInZip2_64(Out.F, Name, &ZI, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1,
                                  Packed->Size() >= 0xFFFFFFFFu ? 1 : 0) != ZIP_OK ||
          zipWriteInFileInZip(Out.F, Packed->Bytes().data(), static_cast<unsigned>(Packed->Bytes().size())) != ZIP_OK ||
          zipCloseFileInZipRaw64(Out.F, Packed->Size(), Packed->Crc()) != ZIP_OK)
        Fail(Name);
      if (Own && Copies[static_cast<std::size_t>(Sheet)] > 0) Kept.emplace(Sheet, std::move(Own));
      if (Owner != Sheet && --Copies[static_cast<std::size_t>(Owner)] == 0) Kept.erase(Owner);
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

}  // namespace

std::unique_ptr<TqxWorkbook> ReadXlsxBytes(std::string_view Bytes, const std::string& Name) {
  try {
    return TqxXlsxBook::ReadBytes(Bytes, Name, TqxXlsxKeep::Layout)->MakeWorkbook();
  } catch (const std::bad_alloc&) {
    throw EqxWorkbookLimit(WorkbookNoMemoryMessage(Name));
  }
}

// The number formats the ".xls" reading gives its dates, times, and dates with times: libfreexl
// tells them apart by the cell's format and gives their texts, read back into serial numbers.
const char* const WorkbookXlsDateFormats[3] = {"yyyy-mm-dd", "hh:mm:ss", "yyyy-mm-dd hh:mm:ss"};

// The ".xls" reading itself, run in the child process of LoadXlsFile. A date is its serial number
// (with a date format), as an ".xlsx" holds it; a truth value 1 or 0; an empty text no cell.
static std::unique_ptr<TqxWorkbook> WorkbookLoadXlsHere(const std::string& FileName, std::size_t MaxCells) {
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
  std::size_t CellsLeft = std::min(MaxCells, qxWorkbookMaxCells);
  const TqxStyleText Formats[3] = {WorkbookXlsDateFormats[0], WorkbookXlsDateFormats[1], WorkbookXlsDateFormats[2]};
  for (unsigned short I = 0; I < Count; ++I) {
    const char* Name = nullptr;
    if (freexl_get_worksheet_name(H, I, &Name) != FREEXL_OK || !Name) throw EqxWorkbookFile("nome de folha ilegível");
    if (!Book->AddSheet(Name)) throw EqxWorkbookFile("nome de folha inválido: \"" + std::string(Name) + "\"");
    const std::string Where = " na folha " + std::string(Name);
    if (freexl_select_active_worksheet(H, I) != FREEXL_OK) throw EqxWorkbookFile("folha ilegível: " + std::string(Name));
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    if (freexl_worksheet_dimensions(H, &Rows, &Cols) != FREEXL_OK) throw EqxWorkbookFile("dimensão ilegível" + Where);
    if (Rows > static_cast<unsigned>(qxWorkbookMaxRows) || Cols > qxWorkbookMaxCols) throw EqxWorkbookFile("dimensão inválida" + Where);
    TqxWorksheet& Sheet = Book->Sheet(I);
    for (unsigned int R = 0; R < Rows; ++R)
      for (unsigned short C = 0; C < Cols; ++C) {
        FreeXL_CellValue V{};
        if (freexl_get_cell_value(H, R, C, &V) != FREEXL_OK || V.type == FREEXL_CELL_NULL) continue;
        const bool Text = V.type != FREEXL_CELL_INT && V.type != FREEXL_CELL_DOUBLE;
        if (Text && (!V.value.text_value || !*V.value.text_value)) continue;  // an empty text: no value
        if (CellsLeft == 0) {
          if (MaxCells < qxWorkbookMaxCells) throw EqxWorkbookLimit(WorkbookTooManyCellsMessage(FileName));
          throw EqxWorkbookFile("células demais" + Where);
        }
        --CellsLeft;
        const std::string Cell = " na célula " + WorkbookCellName(static_cast<int>(R), C) + Where;
        const int Date = V.type == FREEXL_CELL_DATE ? 0 : V.type == FREEXL_CELL_TIME ? 1 : V.type == FREEXL_CELL_DATETIME ? 2 : -1;
        double Serial = 0;
        switch (V.type) {
          case FREEXL_CELL_INT: Sheet.SetNumber(static_cast<int>(R), C, V.value.int_value); break;
          case FREEXL_CELL_DOUBLE:
            if (!std::isfinite(V.value.double_value)) throw EqxWorkbookFile("número inválido" + Cell);
            Sheet.SetNumber(static_cast<int>(R), C, V.value.double_value);
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_TIME:
          case FREEXL_CELL_DATETIME:
            if (!XlsxIsoSerial(V.value.text_value, false, Serial))
              throw EqxWorkbookFile("data inválida" + Cell + ": \"" + std::string(V.value.text_value) + "\"");
            Sheet.SetNumber(static_cast<int>(R), C, Serial, Formats[Date]);
            break;
          default: Sheet.SetText(static_cast<int>(R), C, V.value.text_value); break;
        }
      }
  }
  // libfreexl leaves formula cells out and gives an error value as 1: the values the file stores
  // (the formulas themselves, in the file's own code, are not read: a save says it drops them).
  std::ifstream In(FileName, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  XlsStoredCells(Bytes, [&](const TqxXlsStoredCell& V) {
    if (V.Sheet >= Book->SheetCount() || V.Row >= qxWorkbookMaxRows || V.Col >= qxWorkbookMaxCols) return;
    TqxWorksheet& Sheet = Book->Sheet(V.Sheet);
    if (V.Formula) Sheet.FormulaNotKept(V.Row, V.Col);  // its value is read, not the formula
    if (V.Kind == TqxXlsStoredCell::TKind::Empty) {
      Sheet.Erase(V.Row, V.Col);
      return;
    }
    if (!Sheet.Find(V.Row, V.Col)) {
      if (CellsLeft == 0) {
        if (MaxCells < qxWorkbookMaxCells) throw EqxWorkbookLimit(WorkbookTooManyCellsMessage(FileName));
        throw EqxWorkbookFile("células demais na folha " + Sheet.Caption());
      }
      --CellsLeft;
    }
    if (V.Kind == TqxXlsStoredCell::TKind::Number || V.Kind == TqxXlsStoredCell::TKind::Truth) {
      if (!std::isfinite(V.Number))
        throw EqxWorkbookFile("número inválido na célula " + WorkbookCellName(V.Row, V.Col) + " da folha " + Sheet.Caption());
      Sheet.SetNumber(V.Row, V.Col, V.Number);
    } else {
      Sheet.SetText(V.Row, V.Col, V.Text);
    }
  });
  Book->SetActiveSheet(0);
  return Book;
}

// libfreexl has read out of bounds on damaged files, so it runs in a child process: the child
// sends the book back through a pipe as sheets of (row, column, kind, value) records, and a child
// that crashes, hangs or sends malformed data is a file that cannot be read, never a crash here.
namespace {

void WorkbookXlsPut(std::string& Out, const void* P, std::size_t N) { Out.append(static_cast<const char*>(P), N); }
void WorkbookXlsPutText(std::string& Out, std::string_view T) {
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
      // 'N' a number, 'D' a date's number followed by its format's index, 'T' a text.
      const auto Format = std::find(std::begin(WorkbookXlsDateFormats), std::end(WorkbookXlsDateFormats),
                                    std::string_view(Cell.Style.NumberFormat));
      const bool Date = Cell.IsNumber && !Cell.Style.NumberFormat.empty() && Format != std::end(WorkbookXlsDateFormats);
      Out += Date ? 'D' : Cell.IsNumber ? 'N' : 'T';
      if (Cell.IsNumber)
        WorkbookXlsPut(Out, &Cell.Number, sizeof Cell.Number);
      else
        WorkbookXlsPutText(Out, Cell.Text);
      if (Date) Out += static_cast<char>(Format - std::begin(WorkbookXlsDateFormats));
    }
    const TqxWorksheet::TFormulasNotKept& N = S.FormulasNotKept();
    const std::uint64_t NotKept[3] = {N.Count, static_cast<std::uint64_t>(N.Row), static_cast<std::uint64_t>(N.Col)};
    WorkbookXlsPut(Out, NotKept, sizeof NotKept);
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
      if (Kind == 'N' || Kind == 'D') {
        double V = 0;
        In.Get(&V, sizeof V);
        if (!std::isfinite(V)) throw EqxWorkbookFile("planilha .xls ilegível");
        char Format = 0;
        if (Kind == 'D') In.Get(&Format, 1);
        if (Format < 0 || Format > 2) throw EqxWorkbookFile("planilha .xls ilegível");
        S.SetNumber(RC[0], RC[1], V, Kind == 'D' ? TqxStyleText(WorkbookXlsDateFormats[static_cast<int>(Format)]) : TqxStyleText());
      } else if (Kind == 'T') {
        S.SetText(RC[0], RC[1], In.Text());
      } else {
        throw EqxWorkbookFile("planilha .xls ilegível");
      }
    }
    std::uint64_t NotKept[3] = {0, 0, 0};
    In.Get(NotKept, sizeof NotKept);
    if (NotKept[1] >= qxWorkbookMaxRows || NotKept[2] >= qxWorkbookMaxCols) throw EqxWorkbookFile("planilha .xls ilegível");
    S.FormulaNotKept(static_cast<int>(NotKept[1]), static_cast<int>(NotKept[2]), NotKept[0]);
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

TqxWorkbookWaitHook& WorkbookWaitHookSlot() {
  static TqxWorkbookWaitHook Hook;
  return Hook;
}

TqxWorkbookWaitHook SetWorkbookWaitHook(TqxWorkbookWaitHook Hook) {
  TqxWorkbookWaitHook Old = std::move(WorkbookWaitHookSlot());
  WorkbookWaitHookSlot() = std::move(Hook);
  return Old;
}

std::unique_ptr<IqxWorkbookWait> MakeWorkbookWait(const std::string& FileName) {
  return WorkbookWaitHookSlot() ? WorkbookWaitHookSlot()(FileName) : nullptr;
}

std::string WorkbookCancelledMessage(const std::string& Path) {
  return "Leitura da planilha \"" + Path + "\" cancelada.";
}

std::unique_ptr<TqxWorkbook> LoadXlsFile(const std::string& FileName, std::size_t MaxCells) {
  int Fds[2];
  if (::pipe2(Fds, O_CLOEXEC) != 0) throw EqxWorkbookFile("não foi possível ler a planilha .xls");
  const pid_t Pid = ::fork();
  if (Pid < 0) {
    ::close(Fds[0]);
    ::close(Fds[1]);
    throw EqxWorkbookFile("não foi possível ler a planilha .xls");
  }
  if (Pid == 0) {
#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION) || defined(QX_FUZZ)
    // A fuzzer's handlers report any fault as a finding: the child's faults are contained (the
    // parent refuses the file), so it dies of them as a plain process does, without a report.
    for (int S = 1; S < NSIG; ++S) ::signal(S, SIG_DFL);
#if __has_include(<sanitizer/common_interface_defs.h>)
    __sanitizer_set_death_callback(nullptr);
#endif
    if (const int Null = ::open("/dev/null", O_WRONLY); Null >= 0) ::dup2(Null, STDERR_FILENO);
#endif
    // The child: read, send "B" and the book, "L" and the user's message of a bound, or "E" and
    // the reason, and leave without running the parent's exit handlers.
    ::close(Fds[0]);
    int Status = 1;
    try {
      std::string Out;
      try {
        Out = "B" + WorkbookXlsSerialize(*WorkbookLoadXlsHere(FileName, MaxCells));
      } catch (const EqxWorkbookLimit& E) {
        Out = "L" + E.Message();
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
  bool Hung = false, Cancelled = false;
  try {
    // The user may stop a reading that takes long; the wait is checked ten times a second.
    std::unique_ptr<IqxWorkbookWait> Wait = MakeWorkbookWait(FileName);
    constexpr int SliceMs = 100;
    int SilentMs = 0;
    for (;;) {
      pollfd P{Fds[0], POLLIN, 0};
      const int Ready = ::poll(&P, 1, SliceMs);
      if (Ready < 0 && errno == EINTR) continue;
      if (Ready < 0) {
        Hung = true;
        break;
      }
      if (Ready == 0) {
        SilentMs += SliceMs;
        if (SilentMs >= WorkbookXlsSilenceLimit * 1000) {
          Hung = true;
          break;
        }
        if (Wait && !Wait->KeepWaiting()) {
          Cancelled = true;
          break;
        }
        continue;
      }
      SilentMs = 0;
      char Buf[65536];
      const ssize_t N = ::read(Fds[0], Buf, sizeof Buf);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) break;
      Bytes.append(Buf, static_cast<std::size_t>(N));
    }
  } catch (...) {
    Hung = true;  // the child is not left behind whatever happens here
    Bytes.clear();
  }
  ::close(Fds[0]);
  if (Hung || Cancelled) ::kill(Pid, SIGKILL);
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  if (Cancelled) throw EqxWorkbookCancelled(WorkbookCancelledMessage(FileName));
  if (Hung || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || Bytes.empty())
    throw EqxWorkbookFile("planilha .xls danificada");
  if (Bytes[0] == 'E') throw EqxWorkbookFile(Bytes.substr(1));
  if (Bytes[0] == 'L') throw EqxWorkbookLimit(Bytes.substr(1));
  if (Bytes[0] != 'B') throw EqxWorkbookFile("planilha .xls danificada");
  try {
    return WorkbookXlsDeserialize(std::string_view(Bytes).substr(1));
  } catch (const std::bad_alloc&) {
    throw EqxWorkbookLimit(WorkbookNoMemoryMessage(FileName));
  }
}

TqxWorkbookFormat WorkbookFileFormat(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EqxWorkbookFile("arquivo não encontrado: " + FileName);
  char Buf[8] = {};
  In.read(Buf, sizeof Buf);
  const std::string_view Head(Buf, static_cast<std::size_t>(In.gcount()));
  if (Head.starts_with("PK")) return TqxWorkbookFormat::Xlsx;
  if (Head == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return TqxWorkbookFormat::Xls;
  throw EqxWorkbookFile("formato de planilha desconhecido");
}

std::unique_ptr<TqxWorkbook> LoadWorkbookFile(const std::string& FileName) {
  try {
    if (WorkbookFileFormat(FileName) == TqxWorkbookFormat::Xls) return LoadXlsFile(FileName, qxWorkbookMaxWindowCells);
    const std::unique_ptr<IqxWorkbookWait> Wait = MakeWorkbookWait(FileName);
    return TqxXlsxBook::ReadFile(FileName, TqxXlsxKeep::Layout, Wait.get())->MakeWorkbook(Wait.get());
  } catch (const std::bad_alloc&) {
    throw EqxWorkbookLimit(WorkbookNoMemoryMessage(FileName));
  }
}

void SaveXlsxFile(const TqxWorkbook& Book, const std::string& FileName) {
  // libxlsxwriter writes a file by its name: it goes to the private temporary folder, and the
  // finished bytes reach FileName through the safe writer, which keeps the earlier file until
  // they are all on the disk. A run killed mid-save leaves its folder with these files behind:
  // such folders are removed first.
  RemoveStaleTempFolders();
  struct TScratch {
    std::string Path;
    ~TScratch() { std::remove(Path.c_str()); }
  };
  const TScratch Written{MakeUniqueFileName(GetTempDirWithSlash(), "qxlivro", "xlsx")};
  const std::vector<int> Same = WorkbookSameSheets(Book);
  {
    TWorkbookWriter W(Written.Path);
    W.Write(Book, FileName, Same);
  }
  const TScratch Exact{MakeUniqueFileName(GetTempDirWithSlash(), "qxlivro", "xlsx")};
  WorkbookRewriteNumbers(Written.Path, Exact.Path, Book, Same, FileName);
  std::ifstream In(Exact.Path, std::ios::binary);
  if (!In) WorkbookSaveFailed(FileName, EIO);
  TqxSafeSave Out(FileName, WorkbookSaveFailed);
  char Buf[65536];
  while (In.read(Buf, sizeof Buf) || In.gcount() > 0) Out.Write(std::string_view(Buf, static_cast<std::size_t>(In.gcount())));
  if (In.bad()) WorkbookSaveFailed(FileName, EIO);
  Out.Commit();
}

bool WorkbookNameWritable(const TqxDefinedName& Name, int SheetCount) {
  constexpr std::size_t Most = 127;  // the writer's bound, its closing NUL left out
  return !Name.Name.empty() && !Name.Formula.empty() && Name.Name.size() <= Most && Name.Formula.size() + 1 <= Most &&
         Name.Sheet < SheetCount;
}

std::string WorkbookFormulasNotKeptMessage(const TqxWorkbook& Book) {
  std::size_t Cells = 0;
  int Sheet = -1;
  TqxWorksheet::TFormulasNotKept First;
  for (int I = 0; I < Book.SheetCount(); ++I) {
    const TqxWorksheet::TFormulasNotKept& N = Book.Sheet(I).FormulasNotKept();
    if (N.Count == 0) continue;
    if (Sheet < 0) {
      Sheet = I;
      First = N;
    }
    Cells += N.Count;
  }
  std::size_t Names = Book.NamesNotKept();
  for (const TqxDefinedName& N : Book.DefinedNames())
    if (!WorkbookNameWritable(N, Book.SheetCount())) ++Names;
  std::string Said;
  const std::string Where = "célula " + WorkbookCellName(First.Row, First.Col) + " da folha " +
                            (Sheet >= 0 ? Book.Sheet(Sheet).Caption() : std::string());
  if (Cells == 1)
    Said = "A fórmula da " + Where + " não será gravada (só o seu valor).";
  else if (Cells > 1)
    Said = "As fórmulas de " + FormatFloat(static_cast<double>(Cells), 15, 0) +
           " células não serão gravadas (só os seus valores), a primeira na " + Where + ".";
  if (Names > 0) {
    if (!Said.empty()) Said += ' ';
    Said += Names == 1 ? std::string("Um nome definido não será gravado.")
                       : FormatFloat(static_cast<double>(Names), 15, 0) + " nomes definidos não serão gravados.";
  }
  return Said;
}

std::string WorkbookSaveName(const std::string& FileName) {
  if (FileName.size() >= 4) {
    std::string Ext = FileName.substr(FileName.size() - 4);
    for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Ext == ".xls") return FileName.substr(0, FileName.size() - 4) + ".xlsx";
  }
  return FileName;
}
