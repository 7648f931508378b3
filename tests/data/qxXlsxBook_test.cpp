// The ".xlsx" reading of qxXlsxBook through its two users, the sheet windows' loader
// (LoadWorkbookFile: values and layout) and the workbook importer's reader (TWorkbookReader:
// values): what a workbook program writes reads as it stands, and workbooks crafted to make the
// reading take gigabytes or minutes are refused with the messages the user sees.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "qxWorkbookFiles.h"
#include "qxWorkbookReader.h"
#include "qxXlsxBook.h"

namespace fs = std::filesystem;

namespace {

// ---- A zip container made here, its parts deflated as they are produced -----------------------

// A part: Head, then Body repeated Times times, then Tail.
struct TCraftPart {
  std::string Name, Head, Body;
  std::uint64_t Times = 0;
  std::string Tail;
};

void CraftU16(std::string& S, unsigned V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>((V >> 8) & 0xFF);
}
void CraftU32(std::string& S, std::uint64_t V) {
  for (int I = 0; I < 4; ++I) S += static_cast<char>((V >> (8 * I)) & 0xFF);
}

// Deflates the part's bytes as they come (the unpacked part is never held whole).
std::string CraftDeflate(const TCraftPart& P, std::uint32_t& Crc, std::uint64_t& Size) {
  z_stream Z{};
  EXPECT_EQ(deflateInit2(&Z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string Out;
  Crc = 0;
  Size = 0;
  std::vector<unsigned char> Buf(1 << 16);
  auto Feed = [&](const std::string& In, bool Last) {
    Crc = static_cast<std::uint32_t>(crc32(Crc, reinterpret_cast<const Bytef*>(In.data()), static_cast<uInt>(In.size())));
    Size += In.size();
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
    Z.avail_in = static_cast<uInt>(In.size());
    do {
      Z.next_out = Buf.data();
      Z.avail_out = static_cast<uInt>(Buf.size());
      deflate(&Z, Last ? Z_FINISH : Z_NO_FLUSH);
      Out.append(reinterpret_cast<const char*>(Buf.data()), Buf.size() - Z.avail_out);
    } while (Z.avail_out == 0 || (Last && Z.avail_in > 0));
  };
  Feed(P.Head, false);
  // The body in blocks of about 1 MB.
  std::string Block;
  std::uint64_t PerBlock = P.Body.empty() ? 0 : std::max<std::uint64_t>(1, (1u << 20) / P.Body.size());
  for (std::uint64_t I = 0; I < PerBlock && I < P.Times; ++I) Block += P.Body;
  for (std::uint64_t Done = 0; Done < P.Times;) {
    const std::uint64_t N = std::min(PerBlock, P.Times - Done);
    Feed(N == PerBlock ? Block : Block.substr(0, N * P.Body.size()), false);
    Done += N;
  }
  Feed(P.Tail, true);
  deflateEnd(&Z);
  return Out;
}

std::string CraftZip(const std::vector<TCraftPart>& Parts) {
  std::string Out, Central;
  for (const TCraftPart& P : Parts) {
    std::uint32_t Crc = 0;
    std::uint64_t Size = 0;
    const std::string Data = CraftDeflate(P, Crc, Size);
    const std::uint64_t Offset = Out.size();
    CraftU32(Out, 0x04034b50); CraftU16(Out, 20); CraftU16(Out, 0); CraftU16(Out, 8); CraftU16(Out, 0); CraftU16(Out, 0);
    CraftU32(Out, Crc); CraftU32(Out, Data.size()); CraftU32(Out, Size);
    CraftU16(Out, static_cast<unsigned>(P.Name.size())); CraftU16(Out, 0);
    Out += P.Name + Data;
    CraftU32(Central, 0x02014b50); CraftU16(Central, 20); CraftU16(Central, 20); CraftU16(Central, 0); CraftU16(Central, 8);
    CraftU16(Central, 0); CraftU16(Central, 0); CraftU32(Central, Crc); CraftU32(Central, Data.size()); CraftU32(Central, Size);
    CraftU16(Central, static_cast<unsigned>(P.Name.size())); CraftU16(Central, 0); CraftU16(Central, 0); CraftU16(Central, 0);
    CraftU16(Central, 0); CraftU32(Central, 0); CraftU32(Central, Offset);
    Central += P.Name;
  }
  const std::uint64_t CentralAt = Out.size();
  Out += Central;
  CraftU32(Out, 0x06054b50); CraftU16(Out, 0); CraftU16(Out, 0); CraftU16(Out, static_cast<unsigned>(Parts.size()));
  CraftU16(Out, static_cast<unsigned>(Parts.size())); CraftU32(Out, Central.size()); CraftU32(Out, CentralAt); CraftU16(Out, 0);
  return Out;
}

const std::string CraftNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A book whose sheets S1, S2, ... name the worksheet parts of SheetTargets (one relationship each,
// targets repeated as given), with the other parts given.
std::vector<TCraftPart> CraftBook(const std::vector<std::string>& SheetTargets) {
  std::string Sheets, Rels;
  for (std::size_t I = 0; I < SheetTargets.size(); ++I) {
    const std::string N = std::to_string(I + 1);
    Sheets += "<sheet name=\"S" + N + "\" sheetId=\"" + N + "\" r:id=\"rId" + N + "\"/>";
    Rels += "<Relationship Id=\"rId" + N + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/worksheet\" Target=\"" + SheetTargets[I] + "\"/>";
  }
  return {{"xl/workbook.xml", "<workbook " + CraftNs + "><sheets>" + Sheets + "</sheets></workbook>", "", 0, ""},
          {"xl/_rels/workbook.xml.rels",
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + Rels +
               "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rIdY\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
               "Target=\"styles.xml\"/></Relationships>",
           "", 0, ""}};
}

class XlsxBookTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("qx_xlsx_book_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Write(const std::string& Name, const std::vector<TCraftPart>& Parts) const {
    const std::string Path = (Dir / Name).string();
    std::ofstream(Path, std::ios::binary) << CraftZip(Parts);
    return Path;
  }
  // The message each reader refuses Path with ("" when it reads it).
  static std::string Refusal(const std::function<void()>& Read) {
    try {
      Read();
      return "";
    } catch (const EqxWorkbookLimit& E) {
      return E.Message();
    } catch (const EqxWorkbookFile& E) {
      return "(EqxWorkbookFile) " + E.Message();
    }
  }
  static std::string SheetWindowRefusal(const std::string& Path) {
    return Refusal([&] { LoadWorkbookFile(Path); });
  }
  static std::string ImporterRefusal(const std::string& Path) {
    TWorkbookReader R;
    const std::string Said = Refusal([&] { R.OpenWorkbook(Path); });
    EXPECT_EQ(R.IsOpen(), Said.empty());
    return Said;
  }
  fs::path Dir;
};

// The texts of the file's own limits, as the user reads them.
std::string TooBig(const std::string& Path) {
  return "A planilha \"" + Path + "\" é grande demais para ser lida (mais de 1 GB descompactado).";
}

}  // namespace

// Rich text runs, phonetic runs, inline strings, formulas with their cached values, booleans,
// errors, cells and rows out of order, gaps, a date, kept white space, and styled empty cells,
// each read as the file says (expected texts by hand from the XML below).
TEST_F(XlsxBookTest, WhatWorkbookProgramsWriteReadsAsItStands) {
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts.push_back({"xl/sharedStrings.xml",
                   "<sst " + CraftNs + " count=\"3\" uniqueCount=\"3\">"
                   "<si><t>simples</t></si>"
                   "<si><r><rPr><b/></rPr><t>ne</t></r><r><t xml:space=\"preserve\">grito </t></r>"
                   "<rPh sb=\"0\" eb=\"1\"><t>FONÉTICO</t></rPh></si>"
                   "<si><t xml:space=\"preserve\">  dois  espaços </t></si></sst>",
                   "", 0, ""});
  Parts.push_back({"xl/styles.xml",
                   "<styleSheet " + CraftNs + "><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                   "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"14\" fontId=\"0\" applyNumberFormat=\"1\"/>"
                   "</cellXfs></styleSheet>",
                   "", 0, ""});
  Parts.push_back({"xl/worksheets/sheet1.xml",
                   "<worksheet " + CraftNs + "><dimension ref=\"A1:Z1000\"/><sheetData>"
                   "<row r=\"1\"><c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"A1\" t=\"s\"><v>0</v></c>"
                   "<c r=\"B1\" t=\"inlineStr\"><is><r><t>em </t></r><r><t>linha</t></r></is></c></row>"
                   "<row r=\"3\"><c r=\"A3\"><f>A2*2</f><v>8.5</v></c><c r=\"B3\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
                   "<c r=\"C3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\" t=\"b\"><v>0</v></c></row>"
                   "<row r=\"2\"><c r=\"A2\"><v>4.25</v></c><c r=\"B2\" s=\"1\"><v>45322</v></c><c r=\"C2\" t=\"s\"><v>2</v></c>"
                   "<c r=\"D2\"><v>-1.5E-3</v></c></row>"
                   "<row r=\"1000\"><c r=\"Z1000\"><v>7</v></c></row>"
                   "<row r=\"1001\"><c r=\"AA1001\" s=\"1\"/></row>"
                   "</sheetData></worksheet>",
                   "", 0, ""});
  const std::string Path = Write("livro.xlsx", Parts);

  struct TCase {
    int Row, Col;          // from 1
    const char* Text;      // as the importer gives it
    bool IsNumber;
    double Number;
  };
  const TCase Cases[] = {
      {1, 1, "simples", false, 0},           {1, 2, "em linha", false, 0},
      {1, 3, "negrito ", false, 0},          // runs joined, the phonetic run left out
      {2, 1, "4.25", true, 4.25},            {2, 2, "45322", true, 45322},  // a date is its serial number
      {2, 3, "  dois  espaços ", false, 0},  {2, 4, "-0.0015", true, -0.0015},
      {3, 1, "8.5", true, 8.5},              // a formula: its cached value
      {3, 2, "ab", false, 0},                {3, 3, "#DIV/0!", false, 0},
      {3, 4, "VERDADEIRO", false, 0},        {3, 5, "FALSO", false, 0},
      {1000, 26, "7", true, 7},              {500, 10, "", false, 0},  // inside a gap: empty
  };
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  int Rows = 0, Cols = 0;
  R.Dimensions(Rows, Cols);
  EXPECT_EQ(Rows, 1001);  // the styled empty cell AA1001 counts, as it always did
  EXPECT_EQ(Cols, 27);
  EXPECT_EQ(R.GetCell(1001, 27), "");
  const auto Book = LoadWorkbookFile(Path);
  const TqxWorksheet& S = Book->Sheet(0);
  EXPECT_EQ(S.UsedRowCount(), 1001);
  EXPECT_EQ(S.UsedColCount(), 27);
  for (const TCase& C : Cases) {
    EXPECT_EQ(R.GetCell(C.Row, C.Col), C.Text) << C.Row << "," << C.Col;
    const TqxCell* Cell = S.Find(C.Row - 1, C.Col - 1);
    if (*C.Text == 0) {
      EXPECT_EQ(Cell, nullptr);
      continue;
    }
    ASSERT_NE(Cell, nullptr) << C.Row << "," << C.Col;
    EXPECT_EQ(Cell->IsNumber, C.IsNumber) << C.Row << "," << C.Col;
    if (C.IsNumber)
      EXPECT_EQ(Cell->Number, C.Number) << C.Row << "," << C.Col;
    else
      EXPECT_EQ(Cell->Text, C.Text) << C.Row << "," << C.Col;
  }
  EXPECT_EQ(S.Find(1, 1)->Style.NumberFormat, "");  // built-in format 14 is shown as a plain number
  EXPECT_EQ(S.Find(1, 1)->Style.FontName, "Calibri");
  EXPECT_EQ(S.Find(999, 25)->Style.FontName, qxWorkbookDefaultFont);  // no style named: ours
  EXPECT_EQ(S.CellCount(), 14u);
}

// Sheets naming the same part read the same cells, the part unpacked once.
TEST_F(XlsxBookTest, SheetsNamingOnePartShareItsCells) {
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/a.xml", "worksheets/a.xml", "/xl/worksheets/A.XML"});
  Parts.push_back({"xl/worksheets/a.xml", "<worksheet " + CraftNs + "><sheetData><row><c><v>2.5</v></c></row></sheetData></worksheet>",
                   "", 0, ""});
  const std::string Path = Write("repete.xlsx", Parts);
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  ASSERT_EQ(R.SheetCount(), 3);
  for (int I = 1; I <= 3; ++I) {
    ASSERT_TRUE(R.SelectSheet(I));
    EXPECT_EQ(R.GetCell(1, 1), "2.5") << I;
  }
  const auto Book = LoadWorkbookFile(Path);
  ASSERT_EQ(Book->SheetCount(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Book->Sheet(I).Find(0, 0)->Number, 2.5) << I;
}

// The three workbooks crafted to exhaust the reading: the cells of a few kilobytes copying one
// 8 MB shared string (3.2 GB of text), 1,024 sheets naming one 64 MB part (64 GB to unpack), and
// 200 MB of empty cells. Each is refused by both readers.
TEST_F(XlsxBookTest, CraftedWorkbooksAreRefused) {
  // 400 cells of one shared string of 8 MiB: 3.2 GiB once copied into the cells.
  std::vector<TCraftPart> Copies = CraftBook({"worksheets/sheet1.xml"});
  Copies.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>", "x", 8u << 20, "</t></si></sst>"});
  Copies.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                    "<row>" + [] {
                      std::string Row;
                      for (int I = 0; I < 20; ++I) Row += "<c t=\"s\"><v>0</v></c>";
                      return Row;
                    }() + "</row>",
                    20, "</sheetData></worksheet>"});
  // 1,024 sheets naming one part of 64 MiB (one cell, then blanks).
  std::vector<TCraftPart> Sheets = CraftBook(std::vector<std::string>(1024, "worksheets/sheet1.xml"));
  Sheets.push_back({"xl/worksheets/sheet1.xml",
                    "<worksheet " + CraftNs + "><sheetData><row><c><v>1</v></c></row></sheetData>", " ", 64u << 20,
                    "</worksheet>"});
  // 3,000 rows of 16,384 empty cells: 200 MB of XML.
  std::vector<TCraftPart> Empty = CraftBook({"worksheets/sheet1.xml"});
  Empty.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                   "<row>" + [] {
                     std::string Row;
                     for (int I = 0; I < 16384; ++I) Row += "<c/>";
                     return Row;
                   }() + "</row>",
                   3000, "</sheetData></worksheet>"});

  const std::string CopiesPath = Write("copias.xlsx", Copies);
  const std::string SheetsPath = Write("folhas.xlsx", Sheets);
  const std::string EmptyPath = Write("vazias.xlsx", Empty);
  EXPECT_LT(fs::file_size(CopiesPath), 20000u);   // a few kilobytes
  EXPECT_LT(fs::file_size(SheetsPath), 200000u);
  EXPECT_LT(fs::file_size(EmptyPath), 400000u);

  EXPECT_EQ(SheetWindowRefusal(CopiesPath), TooBig(CopiesPath));
  EXPECT_EQ(ImporterRefusal(CopiesPath), TooBig(CopiesPath));
  EXPECT_EQ(SheetWindowRefusal(SheetsPath), TooBig(SheetsPath));
  EXPECT_EQ(ImporterRefusal(SheetsPath), TooBig(SheetsPath));
  // Empty cells count as cells: past the book's 5,000,000 the reading stops.
  EXPECT_EQ(SheetWindowRefusal(EmptyPath), "(EqxWorkbookFile) células demais");
  EXPECT_EQ(ImporterRefusal(EmptyPath), "(EqxWorkbookFile) células demais");
}

// Out of memory while reading: the reader's own refusal, never a std::bad_alloc escaping. Run in
// a child process whose address space is capped (not under the sanitizers, which reserve far more).
TEST_F(XlsxBookTest, OutOfMemoryIsTheReadersRefusal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address space capped: not under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "address space capped: not under AddressSanitizer";
#endif
#endif
  // 225 cells of one 4 MiB shared string: 900 MiB of text, under the 1 GiB bound.
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>", "y", 4u << 20, "</t></si></sst>"});
  Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                   "<row><c t=\"s\"><v>0</v></c></row>", 225, "</sheetData></worksheet>"});
  const std::string Path = Write("memoria.xlsx", Parts);
  int Fds[2];
  ASSERT_EQ(::pipe(Fds), 0);
  const pid_t Pid = ::fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    ::close(Fds[0]);
    std::string Said = "nothing raised";
    // The address space now plus 300 MB.
    std::ifstream Status("/proc/self/status");
    std::string Key;
    long long Kb = 0;
    while (Status >> Key)
      if (Key == "VmSize:") {
        Status >> Kb;
        break;
      }
    const rlimit Cap{static_cast<rlim_t>(Kb * 1024 + (300ll << 20)), static_cast<rlim_t>(Kb * 1024 + (300ll << 20))};
    ::setrlimit(RLIMIT_AS, &Cap);
    try {
      LoadWorkbookFile(Path);
    } catch (const EqxWorkbookLimit& E) {
      Said = E.Message();
    } catch (const std::bad_alloc&) {
      Said = "std::bad_alloc escaped";
    } catch (...) {
      Said = "another exception";
    }
    [[maybe_unused]] const auto N = ::write(Fds[1], Said.data(), Said.size());
    ::_exit(0);
  }
  ::close(Fds[1]);
  std::string Said;
  char Buf[512];
  ssize_t N;
  while ((N = ::read(Fds[0], Buf, sizeof Buf)) > 0) Said.append(Buf, static_cast<std::size_t>(N));
  ::close(Fds[0]);
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  EXPECT_EQ(Said, "Memória insuficiente para ler a planilha \"" + Path + "\".");
  // The importer keeps the texts once, so it reads this book.
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  EXPECT_EQ(R.GetCell(225, 1).size(), 4u << 20);
}
