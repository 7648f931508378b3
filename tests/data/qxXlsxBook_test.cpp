// The ".xlsx" reading of qxXlsxBook through its two users, the sheet windows' loader
// (LoadWorkbookFile: values and layout) and the workbook importer's reader (TWorkbookReader:
// values): what a workbook program writes reads as it stands, and workbooks crafted to make the
// reading take gigabytes or minutes are refused with the messages the user sees.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../fixtures/BoundedRun.h"
#include "../fixtures/XlsxCraft.h"
#include "qxWorkbookFiles.h"
#include "qxWorkbookReader.h"
#include "qxXlsxBook.h"

namespace fs = std::filesystem;

namespace {

using namespace qxcraft;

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
std::string TooBig(const std::string& Path, const std::string& Bound = "1 GB") {
  return "A planilha \"" + Path + "\" é grande demais para ser lida (mais de " + Bound + " descompactado).";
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
      {3, 4, "1", true, 1},                  {3, 5, "0", true, 0},  // truth values: 1 and 0, as from an ".xls"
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
  // Built-in format 14, a date's (ECMA-376 Part 1, 18.8.30): kept, so that a save keeps the date.
  EXPECT_EQ(S.Find(1, 1)->Style.NumberFormat, "mm-dd-yy");
  EXPECT_EQ(S.Find(1, 1)->Style.FontName, "Calibri");
  EXPECT_EQ(S.Find(999, 25)->Style.FontName, qxWorkbookDefaultFont);  // no style named: ours
  EXPECT_EQ(S.CellCount(), 14u);
}

// The shapes other writers use, read as a spreadsheet program reads them (expected values by hand
// from the XML below; serial numbers of dates by R: as.numeric(as.Date(d) - as.Date("1899-12-30"))
// and the day's fraction): an empty value (a formula no program computed, an empty inline string,
// a styled cell) is an empty cell in both readers, the sheet window keeping the formula; truth
// values written "true" and "false"; dates as ISO texts; rows and cells without their number, a
// row without a number standing where its first cell says.
TEST_F(XlsxBookTest, OtherWritersShapesReadAsTheyMean) {
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts.push_back({"xl/styles.xml",
                   "<styleSheet " + CraftNs + "><fonts count=\"1\"><font><b/></font></fonts><cellXfs count=\"1\">"
                   "<xf numFmtId=\"0\" fontId=\"0\"/></cellXfs></styleSheet>",
                   "", 0, ""});
  Parts.push_back({"xl/worksheets/sheet1.xml",
                   "<worksheet " + CraftNs + "><sheetData>"
                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c>"
                   "<c r=\"C1\"><f>A1+B1</f><v></v></c><c r=\"D1\"><f>A1*B1</f><v/></c><c r=\"E1\"><f>A1-B1</f></c>"
                   "<c r=\"F1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"G1\" t=\"inlineStr\"><is/></c><c r=\"H1\" t=\"inlineStr\"/>"
                   "<c r=\"I1\" s=\"0\"/><c r=\"J1\" t=\"inlineStr\" s=\"0\"><is><t></t></is></c></row>"
                   "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>true</v></c><c r=\"B2\" t=\"b\"><v>false</v></c>"
                   "<c r=\"C2\" t=\"b\"><v>1</v></c><c r=\"D2\" t=\"b\"><v> 0 </v></c><c r=\"E2\"><v> 7.5\n</v></c></row>"
                   "<row r=\"3\"><c r=\"A3\" t=\"d\"><v>2024-03-01</v></c><c r=\"B3\" t=\"d\"><v>2024-03-01T12:00:00Z</v></c>"
                   "<c r=\"C3\" t=\"d\"><v>13:45:30</v></c><c r=\"D3\" t=\"d\"><v>1900-02-28T00:00:00.000</v></c>"
                   "<c r=\"E3\" t=\"d\"><v>1900-03-01</v></c><c r=\"F3\" t=\"d\"><v>2024-03-01T06:00:00+03:00</v></c></row>"
                   "<row><c><v>40</v></c><c t=\"inlineStr\"><is><r><t>a</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> b</t></r></is></c></row>"
                   "<row><c r=\"C7\"><v>73</v></c><c><v>74</v></c></row>"
                   "<row><c><v>80</v></c></row>"
                   "</sheetData></worksheet>",
                   "", 0, ""});
  const std::string Path = Write("formas.xlsx", Parts);
  struct TCase {
    const char* Cell;
    const char* Text;  // as the importer gives it; "" no value
    bool IsNumber;
    double Number;
    const char* Formula;  // as the sheet window keeps it
  };
  const TCase Cases[] = {
      {"C1", "", false, 0, "A1+B1"},   {"D1", "", false, 0, "A1*B1"}, {"E1", "", false, 0, "A1-B1"},
      {"F1", "", false, 0, "\"\""},    {"G1", "", false, 0, ""},      {"H1", "", false, 0, ""},
      {"I1", "", false, 0, ""},        {"J1", "", false, 0, ""},
      {"A2", "1", true, 1, ""},        {"B2", "0", true, 0, ""},      {"C2", "1", true, 1, ""},
      {"D2", "0", true, 0, ""},        {"E2", "7.5", true, 7.5, ""},
      {"A3", "45352", true, 45352, ""},        // 2024-03-01
      {"B3", "45352.5", true, 45352.5, ""},    // noon
      {"C3", "0.5732638888888889", true, 49530.0 / 86400, ""},  // a time alone: 13 h 45 min 30 s
      {"D3", "59", true, 59, ""},              // before 1 March 1900 a day less (1900 counted as leap)
      {"E3", "61", true, 61, ""},
      {"F3", "45352.25", true, 45352.25, ""},  // the zone left out
      {"A4", "40", true, 40, ""},      {"B4", "a b", false, 0, ""},   // row 4: after row 3
      {"C7", "73", true, 73, ""},      {"D7", "74", true, 74, ""},    // row 7: where its first cell is
      {"A8", "80", true, 80, ""},
  };
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  const auto Book = LoadWorkbookFile(Path);
  const TqxWorksheet& S = Book->Sheet(0);
  for (const TCase& C : Cases) {
    int Row = 0, Col = 0;
    ASSERT_TRUE(XlsxCellRef(C.Cell, Row, Col));
    EXPECT_EQ(R.GetCell(Row + 1, Col + 1), C.Text) << C.Cell;
    const TqxCell* Cell = S.Find(Row, Col);
    if (C.IsNumber) {
      ASSERT_NE(Cell, nullptr) << C.Cell;
      EXPECT_TRUE(Cell->IsNumber) << C.Cell;
      EXPECT_EQ(Cell->Number, C.Number) << C.Cell;
    } else if (*C.Text != 0) {
      ASSERT_NE(Cell, nullptr) << C.Cell;
      EXPECT_EQ(Cell->Text, C.Text) << C.Cell;
    } else if (Cell) {
      EXPECT_TRUE(!Cell->IsNumber && Cell->Text.empty()) << C.Cell;  // no value (a style, a formula)
    }
    EXPECT_EQ(Cell ? Cell->Formula.str() : std::string(), C.Formula) << C.Cell;
  }
  EXPECT_EQ(S.Find(0, 6), nullptr);  // an empty inline string without a style: no cell
  EXPECT_TRUE(S.Find(0, 8) && S.Find(0, 8)->Style.Bold);  // a styled cell without a value keeps its style
  int Rows = 0, Cols = 0;
  R.Dimensions(Rows, Cols);
  EXPECT_EQ(Rows, 8);
  EXPECT_EQ(Cols, 10);
  // The 1904 system counts days from 1 January 1904.
  Parts[0].Head.insert(Parts[0].Head.find("<sheets>"), "<workbookPr date1904=\"1\"/>");
  Parts.back() = {"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData><row><c t=\"d\"><v>1904-01-02</v></c>"
                  "</row></sheetData></worksheet>", "", 0, ""};
  R.OpenWorkbook(Write("1904.xlsx", Parts));
  EXPECT_EQ(R.GetCell(1, 1), "1");
}

// Every refusal names its part, and for a cell the sheet, the cell and the text found, in both
// readers alike; none reads "número inválido em número" (texts by hand from the XML below).
TEST_F(XlsxBookTest, RefusalsNameThePartTheSheetAndTheCell) {
  struct TCase {
    const char* Sheet;   // the sheet part's content, in <worksheet>
    const char* Styles;  // the styles part, when given
    const char* Said;
  };
  const TCase Cases[] = {
      {"<sheetData><row r=\"5\"><c r=\"B5\"><v>1,2.3</v></c></row></sheetData>", nullptr,
       "número inválido na célula B5 da folha Resumo: \"1,2.3\""},
      {"<sheetData><row><c t=\"s\"><v>x</v></c></row></sheetData>", nullptr,
       "índice de texto compartilhado inválido na célula A1 da folha Resumo: \"x\""},
      {"<sheetData><row><c t=\"s\"><v>5</v></c></row></sheetData>", nullptr,
       "texto compartilhado inexistente na célula A1 da folha Resumo: \"5\""},
      {"<sheetData><row r=\"2\"><c r=\"C2\" t=\"b\"><v>sim</v></c></row></sheetData>", nullptr,
       "valor lógico inválido na célula C2 da folha Resumo: \"sim\""},
      {"<sheetData><row><c t=\"d\"><v>2023-02-29</v></c></row></sheetData>", nullptr,
       "data inválida na célula A1 da folha Resumo: \"2023-02-29\""},
      {"<sheetData><row><c s=\"x\"><v>1</v></c></row></sheetData>", nullptr, "estilo inválido na célula A1 da folha Resumo: \"x\""},
      {"<sheetData><row r=\"0\"/></sheetData>", nullptr, "linha inválida na folha Resumo: \"0\""},
      {"<sheetData><row r=\"1\"><c r=\"1A\"><v>1</v></c></row></sheetData>", nullptr,
       "referência de célula inválida na folha Resumo: \"1A\""},
      {"<sheetData><row r=\"1\"><c r=\"B2\"><v>1</v></c></row></sheetData>", nullptr,
       "célula fora da linha 1 na folha Resumo: \"B2\""},
      {"<cols><col min=\"0\" max=\"1\"/></cols><sheetData/>", nullptr, "coluna inválida na folha Resumo: \"0\""},
      {"<cols><col min=\"1\" max=\"1\" width=\"x\"/></cols><sheetData/>", nullptr, "largura inválida na folha Resumo: \"x\""},
      {"<sheetData><row r=\"3\" ht=\"alta\" customHeight=\"1\"/></sheetData>", nullptr,
       "altura inválida da linha 3 na folha Resumo: \"alta\""},
      {"<sheetData/><mergeCells><mergeCell ref=\"B2:A1\"/></mergeCells>", nullptr, "mesclagem inválida na folha Resumo: \"B2:A1\""},
      {"<dimension ref=\"A1:XFE2000000\"/><sheetData/>", nullptr, "dimensão inválida na folha Resumo: \"A1:XFE2000000\""},
      {"<sheetData/>", "<cellXfs><xf numFmtId=\"x\"/></cellXfs>", "numFmtId inválido em xl/styles.xml: \"x\""},
      {"<sheetData/>", "<fonts><font><sz val=\"grande\"/></font></fonts>", "tamanho de fonte inválido em xl/styles.xml: \"grande\""},
      {"<sheetData><row><c t=\"inlineStr\"><is><t>&#00000000000000000000000000000062;</t></is></c></row></sheetData>", nullptr,
       "XML inválido: xl/worksheets/sheet1.xml"},  // 33 characters between '&' and ';'
  };
  for (const TCase& C : Cases) {
    std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
    Parts[0].Head.replace(Parts[0].Head.find("name=\"S1\""), 9, "name=\"Resumo\"");
    if (C.Styles) Parts.push_back({"xl/styles.xml", "<styleSheet " + CraftNs + ">" + C.Styles + "</styleSheet>", "", 0, ""});
    Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + ">" + C.Sheet + "</worksheet>", "", 0, ""});
    const std::string Path = Write("recusa.xlsx", Parts);
    EXPECT_EQ(SheetWindowRefusal(Path), std::string("(EqxWorkbookFile) ") + C.Said) << C.Sheet;
    EXPECT_EQ(ImporterRefusal(Path), std::string("(EqxWorkbookFile) ") + C.Said) << C.Sheet;
  }
  // Two sheets alike but for letter case, named in the workbook's part.
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml", "worksheets/sheet1.xml"});
  Parts[0].Head.replace(Parts[0].Head.find("name=\"S2\""), 9, "name=\"s1\"");
  Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData/></worksheet>", "", 0, ""});
  EXPECT_EQ(ImporterRefusal(Write("nomes.xlsx", Parts)), "(EqxWorkbookFile) nome de folha inválido em xl/workbook.xml: \"s1\"");
  // The longest reference that stands for a character (32 characters from '&' to ';') is read.
  Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData><row><c t=\"inlineStr\"><is><t>"
                   "&#0000000000000000000000000000062;&#x10FFFF;</t></is></c></row></sheetData></worksheet>", "", 0, ""});
  TWorkbookReader R;
  R.OpenWorkbook(Write("referencia.xlsx", Parts));
  EXPECT_EQ(R.GetCell(1, 1), ">\xF4\x8F\xBF\xBF");  // U+10FFFF in UTF-8, by hand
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
// 65 MB of empty cells. Each is refused by both readers, but for the first: a sheet window's
// cells share the one text, so the window reads it; the importer, whose caller copies each
// cell's text as it reads it, refuses it.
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
  // 1,000 rows of 16,384 empty cells: 65 MB of XML.
  std::vector<TCraftPart> Empty = CraftBook({"worksheets/sheet1.xml"});
  Empty.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                   "<row>" + [] {
                     std::string Row;
                     for (int I = 0; I < 16384; ++I) Row += "<c/>";
                     return Row;
                   }() + "</row>",
                   1000, "</sheetData></worksheet>"});

  const std::string CopiesPath = Write("copias.xlsx", Copies);
  const std::string SheetsPath = Write("folhas.xlsx", Sheets);
  const std::string EmptyPath = Write("vazias.xlsx", Empty);
  EXPECT_LT(fs::file_size(CopiesPath), 20000u);   // a few kilobytes
  EXPECT_LT(fs::file_size(SheetsPath), 200000u);
  EXPECT_LT(fs::file_size(EmptyPath), 400000u);

  EXPECT_EQ(SheetWindowRefusal(CopiesPath), "");
  EXPECT_EQ(ImporterRefusal(CopiesPath), TooBig(CopiesPath));
  EXPECT_EQ(SheetWindowRefusal(SheetsPath), TooBig(SheetsPath));
  EXPECT_EQ(ImporterRefusal(SheetsPath), TooBig(SheetsPath));
  // Empty cells count as cells: past the book's 5,000,000 the reading stops.
  EXPECT_EQ(SheetWindowRefusal(EmptyPath), "(EqxWorkbookFile) células demais na folha S1");
  EXPECT_EQ(ImporterRefusal(EmptyPath), "(EqxWorkbookFile) células demais na folha S1");
}

// Out of memory while reading: the reader's own refusal, never a std::bad_alloc escaping. Run in
// a child process whose address space is capped (not under the sanitizers, which reserve far more).
TEST_F(XlsxBookTest, OutOfMemoryIsTheReadersRefusal) {
  if (qxfix::SanitizedBuild) GTEST_SKIP() << "address space capped: not under AddressSanitizer";
  // A million cells, the most a sheet window holds: some 110 MB in the window's sheet, over the
  // 64 MB the reading is given.
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                   "<row>" + CraftRepeat("<c><v>1</v></c>", 50) + "</row>", 20000, "</sheetData></worksheet>"});
  const std::string Path = Write("memoria.xlsx", Parts);
  const std::string Said = qxfix::RunBounded([&]() -> std::string {
    // The address space now plus 64 MB.
    std::ifstream Status("/proc/self/status");
    std::string Key;
    long long Kb = 0;
    while (Status >> Key)
      if (Key == "VmSize:") {
        Status >> Kb;
        break;
      }
    const rlimit Cap{static_cast<rlim_t>(Kb * 1024 + (64ll << 20)), static_cast<rlim_t>(Kb * 1024 + (64ll << 20))};
    ::setrlimit(RLIMIT_AS, &Cap);
    try {
      LoadWorkbookFile(Path);
    } catch (const EqxWorkbookLimit& E) {
      return E.Message();
    } catch (const std::bad_alloc&) {
      return "std::bad_alloc escaped";
    } catch (...) {
      return "another exception";
    }
    return "nothing raised";
  }).Said;
  EXPECT_EQ(Said, "Memória insuficiente para ler a planilha \"" + Path + "\".");
  // 225 cells of one 4 MiB shared string: 900 MiB if each cell copied it. The importer keeps the
  // text once, so it reads this book.
  Parts.pop_back();
  Parts.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>", "y", 4u << 20, "</t></si></sst>"});
  Parts.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                   "<row><c t=\"s\"><v>0</v></c></row>", 225, "</sheetData></worksheet>"});
  TWorkbookReader R;
  R.OpenWorkbook(Write("copias.xlsx", Parts));
  EXPECT_EQ(R.GetCell(225, 1).size(), 4u << 20);
}

namespace {

// What each reader makes of a book, in a few words: "lido: ..." with what the test looks at, or
// the refusal with the reader's reason.
using TSummary = std::function<std::string(const TqxWorkbook&)>;

std::string ReadInSheetWindow(const std::string& Path, const TSummary& Summary) {
  try {
    return "lido: " + Summary(*LoadWorkbookFile(Path));
  } catch (const EqxWorkbookFile& E) {
    return "recusado: " + E.Message();
  }
}

// A text as the summaries show it: a long one by its start and its length.
std::string Abridged(const std::string& Text) {
  return Text.size() <= 64 ? Text : Text.substr(0, 8) + "... (" + std::to_string(Text.size()) + " bytes)";
}

std::string ReadInImporter(const std::string& Path) {
  try {
    TWorkbookReader R;
    R.OpenWorkbook(Path);
    return "lido: " + std::to_string(R.SheetCount()) + " folhas, A1 = " + Abridged(R.GetCell(1, 1));
  } catch (const EqxWorkbookFile& E) {
    return "recusado: " + E.Message();
  }
}

// A picture of Bytes bytes that no reading looks at (bytes that do not pack): beside parts that
// pack a thousand to one, it keeps the file at the few hundred to one of a book a spreadsheet
// program writes.
TCraftPart Picture(std::size_t Bytes) {
  std::string Noise(Bytes, ' ');
  std::uint32_t Seed = 2463534242u;
  for (char& C : Noise) {
    Seed ^= Seed << 13;
    Seed ^= Seed >> 17;
    Seed ^= Seed << 5;
    C = static_cast<char>(Seed & 0xFF);
  }
  return {"xl/media/image1.png", Noise, "", 0, ""};
}

// The shapes of book each has its own summary; the first cell's value is common to all.
std::string FirstCell(const TqxWorkbook& B) {
  const TqxCell* C = B.Sheet(0).Find(0, 0);
  return std::to_string(B.SheetCount()) + " folhas, A1 = " + (C ? Abridged(CellDisplayText(*C)) : "vazia");
}

// The summary of books whose sheets may share their heights or widths (Of gives a sheet's, Size
// one row's or column's in pixels): how many in all the sheets, how many sheets hold the very
// ones of the first, and the first and the Last row's or column's of the last sheet.
template <class TOf>
TSummary SharedLayout(const char* What, TOf Of, int (TqxWorksheet::*Size)(int) const, int Last) {
  return [=](const TqxWorkbook& B) {
    std::size_t All = 0;
    int Same = 0;
    for (int I = 0; I < B.SheetCount(); ++I) {
      All += Of(B.Sheet(I)).size();
      Same += &Of(B.Sheet(I)) == &Of(B.Sheet(0));
    }
    const TqxWorksheet& L = B.Sheet(B.SheetCount() - 1);
    return FirstCell(B) + ", " + std::to_string(All) + " " + What + ", " + std::to_string(Same) + " com as mesmas, " +
           std::to_string((L.*Size)(0)) + " e " + std::to_string((L.*Size)(Last)) + " px";
  };
}

}  // namespace

// Books under 1 MB shaped to make the reading take gigabytes or minutes: each reader reads each
// as it stands or refuses it with its reason, within 5 s of CPU and 200 MB of memory above what
// the process held, both measured in a child process that does the one reading (getrusage).
TEST_F(XlsxBookTest, CraftedShapesAreReadOrRefusedWithinBounds) {
  constexpr std::uint64_t MiB = 1u << 20;
  struct TShape {
    const char* Name;
    std::vector<TCraftPart> Parts;
    TCraftOptions Options;
    TSummary Summary;
    std::string Expected;
    bool Heavy = false;       // seconds of work under the sanitizers: the plain build alone reads it
    bool WindowOnly = false;  // a book for the sheet window alone (Expected has no importer part)
    std::uint64_t FileBytes = 1u << 20;  // the file is smaller (a directory of many entries is not)
    std::string Label = {};              // the name, when made up (else Name)
    std::string Called() const { return Label.empty() ? Name : Label; }
  };
  std::vector<TShape> Shapes;

  // A font name and a number format of 5 MiB each, the style of 2,000 cells: 20 GB if every cell
  // copied them. Kept once, shared by every cell. (The format is none the sheet understands, so
  // the number shows as it stands.)
  {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    P.push_back({"xl/styles.xml",
                 "<styleSheet " + CraftNs + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"", "x", 5 * MiB,
                 "\"/></numFmts><fonts count=\"2\"><font><name val=\"Arial\"/></font><font><name val=\"" +
                     std::string(5 * MiB, 'F') + "\"/></font></fonts><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\"/>"
                     "<xf numFmtId=\"164\" fontId=\"1\"/></cellXfs></styleSheet>"});
    P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                 "<row>" + CraftRepeat("<c s=\"1\"><v>2.5</v></c>", 20) + "</row>", 100, "</sheetData></worksheet>"});
    Shapes.push_back({"estilos compartilhados", P, {}, [](const TqxWorkbook& B) {
                        const TqxWorksheet& S = B.Sheet(0);
                        const TqxCellStyle& First = S.Find(0, 0)->Style;
                        std::size_t Shared = 0;
                        for (const auto& [Key, Cell] : S.Cells())
                          Shared += TqxStyleText::Shared(Cell.Style.FontName, First.FontName) &&
                                    TqxStyleText::Shared(Cell.Style.NumberFormat, First.NumberFormat);
                        return FirstCell(B) + ", " + std::to_string(S.CellCount()) + " células, fonte de " +
                               std::to_string(First.FontName.size()) + " bytes, formato de " +
                               std::to_string(First.NumberFormat.size()) + " bytes, " + std::to_string(Shared) +
                               " com os mesmos textos";
                      },
                      "janela lido: 1 folhas, A1 = 2.5, 2000 células, fonte de 5242880 bytes, formato de 5242880 bytes, "
                      "2000 com os mesmos textos | importador lido: 1 folhas, A1 = 2.5"});
  }
  // 250 sheets naming 250 directory entries of one part of 4 MiB, each entry with a local header
  // of its own name reaching to the same bytes: the part is read once.
  {
    std::vector<std::string> Targets;
    TCraftOptions O;
    for (int I = 1; I <= 250; ++I) {
      Targets.push_back("worksheets/p" + std::to_string(1000 + I).substr(1) + ".xml");
      if (I > 1) O.Aliases.push_back({"xl/" + Targets.back(), "xl/worksheets/p001.xml"});
    }
    std::vector<TCraftPart> P = CraftBook(Targets);
    P.push_back({"xl/worksheets/p001.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>", " ",
                 4 * MiB, "</worksheet>"});
    Shapes.push_back({"entradas repetidas no diretório", P, O,
                      [](const TqxWorkbook& B) {
                        int Same = 0;
                        for (int I = 0; I < B.SheetCount(); ++I)
                          Same += B.Sheet(I).CellCount() == 1 && B.Sheet(I).Find(0, 0) && B.Sheet(I).Find(0, 0)->Number == 7;
                        return FirstCell(B) + ", " + std::to_string(Same) + " com A1 = 7 só";
                      },
                      "janela lido: 250 folhas, A1 = 7, 250 com A1 = 7 só | importador lido: 250 folhas, A1 = 7"});
  }
  // 2,000,000 column elements of 256 columns each, three sheets naming the part: first one for
  // each block b of 256 columns (b = 0 .. 63), b mod 10 + 1 characters wide, then the second and
  // third blocks given 9 and 4 characters by turns. A width of w characters is 7 w pixels (by hand
  // from the width rule: 7 pixels a character, rounded down); the third and fourth blocks, both 4
  // characters wide, make one run, so each sheet has 63 runs.
  {
    std::string Blocks;
    for (int B = 0; B < 64; ++B)
      Blocks += "<col min=\"" + std::to_string(256 * B + 1) + "\" max=\"" + std::to_string(256 * B + 256) +
                "\" width=\"" + std::to_string(B % 10 + 1) + "\"/>";
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml", "worksheets/sheet1.xml", "worksheets/sheet1.xml"});
    P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><cols>" + Blocks,
                 "<col min=\"257\" max=\"512\" width=\"9\"/><col min=\"513\" max=\"768\" width=\"4\"/>", 1000000,
                 "</cols><sheetData><row r=\"1\"><c r=\"A1\"><v>3</v></c></row></sheetData></worksheet>"});
    Shapes.push_back({"faixas de colunas", P, {},
                      [](const TqxWorkbook& B) {
                        int Right = 0;
                        std::size_t Runs = 0;
                        for (int I = 0; I < B.SheetCount(); ++I) {
                          const TqxWorksheet& S = B.Sheet(I);
                          Runs += S.ColWidthRuns().size();
                          for (int Block = 0; Block < 64; ++Block) {
                            const int Px = Block == 1 ? 63 : Block == 2 ? 28 : 7 * (Block % 10 + 1);
                            Right += S.ColWidth(256 * Block) == Px && S.ColWidth(256 * Block + 255) == Px;
                          }
                        }
                        return FirstCell(B) + ", " + std::to_string(Right) + " blocos com a largura certa em " +
                               std::to_string(Runs) + " faixas";
                      },
                      "janela lido: 3 folhas, A1 = 3, 192 blocos com a largura certa em 189 faixas | "
                      "importador lido: 3 folhas, A1 = 3"});
  }
  // A cell of 200,000 attributes: refused before the parser meets them.
  {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    std::string Attributes;
    for (int I = 0; I < 200000; ++I) Attributes += " a" + std::to_string(I) + "=\"\"";
    P.push_back({"xl/worksheets/sheet1.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"" + Attributes +
                     "><v>1</v></c></row></sheetData></worksheet>",
                 "", 0, ""});
    Shapes.push_back({"atributos demais", P, {}, FirstCell,
                      "janela recusado: atributos demais: xl/worksheets/sheet1.xml | "
                      "importador recusado: atributos demais: xl/worksheets/sheet1.xml"});
  }
  // One cell, packed with zip64 records as "zip -fz" writes them; as other programs do, with both
  // sizes in the zip64 field and the parts stored; with the local headers' offsets in the zip64
  // field too; and with the real sizes in the local headers, the zip64 ones in the directory
  // (Python's zipfile reads each). A zip64 field of length 0, or one running past the extra data,
  // leaves the entry's sizes unknown: a damaged file, not a big one.
  {
    struct TZip64 {
      const char* Name;
      bool BothSizes, Stored, Offsets, LocalSizes;
      TCraftZip64Field Field;
      const char* Expected;
    };
    const char* Read = "janela lido: 1 folhas, A1 = 42 | importador lido: 1 folhas, A1 = 42";
    const char* Damaged = "janela recusado: parte danificada: xl/workbook.xml | "
                          "importador recusado: parte danificada: xl/workbook.xml";
    const TZip64 Zip64s[] = {
        {"zip64", false, false, false, false, TCraftZip64Field::Sound, Read},
        {"zip64, partes guardadas", true, true, false, false, TCraftZip64Field::Sound, Read},
        {"zip64, deslocamentos no campo", true, false, true, false, TCraftZip64Field::Sound, Read},
        {"zip64 só no diretório", true, false, false, true, TCraftZip64Field::Sound, Read},
        {"campo zip64 vazio", false, false, false, false, TCraftZip64Field::Empty, Damaged},
        {"campo zip64 além do fim", true, false, true, false, TCraftZip64Field::PastEnd, Damaged},
    };
    for (const TZip64& Z : Zip64s) {
      std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
      P.push_back({"xl/worksheets/sheet1.xml",
                   "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>42</v></c></row></sheetData></worksheet>",
                   "", 0, ""});
      TCraftOptions O;
      O.Zip64 = true;
      O.Zip64BothSizes = Z.BothSizes;
      O.Stored = Z.Stored;
      O.Zip64Offsets = Z.Offsets;
      O.Zip64LocalSizes = Z.LocalSizes;
      O.Zip64Field = Z.Field;
      Shapes.push_back({Z.Name, P, O, FirstCell, Z.Expected});
    }
  }
  // 1,000 sheets naming 1,000 entries packed over one deflate stream of a 1 MiB part, each entry's
  // bytes starting 5 bytes after the one before (a chain of empty stored blocks): every entry
  // would unpack to the whole part. Sizes, checksums and local headers hold; the bytes overlap.
  {
    std::vector<std::string> Targets;
    TCraftOptions O;
    for (int I = 1; I <= 1000; ++I) {
      Targets.push_back("worksheets/p" + std::to_string(10000 + I).substr(1) + ".xml");
      if (I > 1) O.Shifted.push_back("xl/" + Targets.back());
    }
    std::vector<TCraftPart> P = CraftBook(Targets);
    P.push_back({"xl/worksheets/p0001.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>5</v></c></row></sheetData>", " ",
                 MiB, "</worksheet>"});
    Shapes.push_back({"entradas sobrepostas", P, O, FirstCell,
                      "janela recusado: parte danificada: xl/worksheets/p0002.xml | "
                      "importador recusado: parte danificada: xl/worksheets/p0002.xml"});
  }
  // One part of 255 MiB (whitespace and empty elements) packed into 360 KB: past what a file of
  // that size may unpack to (128 MiB, the least bound of any file), refused by the size its
  // directory entry declares before any of it is unpacked.
  {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    P.push_back({"xl/worksheets/sheet1.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>",
                 std::string(4092, ' ') + "<x/>", 255 * MiB / 4096 - 1, "</worksheet>"});
    const std::string Big = TooBig((Dir / "forma.xlsx").string(), "128 MB");
    Shapes.push_back({"fluxo grande demais para o arquivo", P, {}, FirstCell,
                      "janela recusado: " + Big + " | importador recusado: " + Big});
  }
  // 16 MiB of empty comments and processing instructions in a sheet (34 KB of file): the parser
  // would keep every one, 400 MB in all; they are left out before it.
  {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    P.push_back({"xl/worksheets/sheet1.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>6</v></c></row>", "<!----><?a?>",
                 16 * MiB / 12, "</sheetData></worksheet>"});
    Shapes.push_back({"comentários", P, {}, FirstCell, "janela lido: 1 folhas, A1 = 6 | importador lido: 1 folhas, A1 = 6"});
  }

  // Five million cells in rows without references, of one number and of one shared text (76 and
  // 110 MB of XML, with a picture of 200 KB): more than a sheet window holds, refused as soon as
  // the reading passes its million. (The importer, at 16 bytes a cell, reads them: they are its
  // own bound of cells.)
  for (const bool Text : {false, true}) {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    if (Text) P.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>texto</t></si></sst>", "", 0, ""});
    P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                 "<row>" + CraftRepeat(Text ? "<c t=\"s\"><v>0</v></c>" : "<c><v>1</v></c>", 50) + "</row>", 100000,
                 "</sheetData></worksheet>"});
    P.push_back(Picture(200000));
    Shapes.push_back({Text ? "5 milhões de células de um texto" : "5 milhões de células de um número", P, {}, FirstCell,
                      "janela recusado: A planilha \"" + (Dir / "forma.xlsx").string() +
                          "\" é grande demais para ser mostrada (mais de 1 milhão de células).",
                      true, true});
  }
  // 120 cells naming one shared string of 8 MiB (with a picture of 40 KB): 960 MiB if each cell
  // copied it, 8 MiB shared.
  {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    P.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>", "x", 8 * MiB, "</t></si></sst>"});
    P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                 "<row>" + CraftRepeat("<c t=\"s\"><v>0</v></c>", 12) + "</row>", 10, "</sheetData></worksheet>"});
    P.push_back(Picture(40000));
    Shapes.push_back({"120 células de um texto de 8 MiB", P, {},
                      [](const TqxWorkbook& B) {
                        const TqxWorksheet& S = B.Sheet(0);
                        std::size_t Shared = 0;
                        for (const auto& [Key, Cell] : S.Cells())
                          Shared += Cell.Text.size() == 8 * MiB && TqxCellText::Shared(Cell.Text, S.Find(0, 0)->Text);
                        return FirstCell(B) + ", " + std::to_string(S.CellCount()) + " células, " + std::to_string(Shared) +
                               " com o mesmo texto";
                      },
                      "janela lido: 1 folhas, A1 = xxxxxxxx... (8388608 bytes), 120 células, 120 com o mesmo texto | "
                      "importador lido: 1 folhas, A1 = xxxxxxxx... (8388608 bytes)",
                      true});
  }
  // 1,024 sheets naming one part of 4,096 merges (A1:B1, A2:B2, ...): 4,194,304 merges, each
  // sheet's checked together rather than each merge against those before it.
  {
    std::string Merges;
    for (int I = 1; I <= 4096; ++I) Merges += "<mergeCell ref=\"A" + std::to_string(I) + ":B" + std::to_string(I) + "\"/>";
    std::vector<TCraftPart> P = CraftBook(std::vector<std::string>(1024, "worksheets/sheet1.xml"));
    P.push_back({"xl/worksheets/sheet1.xml",
                 "<worksheet " + CraftNs + "><sheetData/><mergeCells count=\"4096\">" + Merges + "</mergeCells></worksheet>",
                 "", 0, ""});
    Shapes.push_back({"1.024 folhas de 4.096 mesclagens", P, {},
                      [](const TqxWorkbook& B) {
                        std::size_t Merges = 0, Last = 0;
                        for (int I = 0; I < B.SheetCount(); ++I) {
                          Merges += B.Sheet(I).Merges().size();
                          Last += B.Sheet(I).Merges().back() == TqxCellRange{4095, 0, 4095, 1};
                        }
                        return FirstCell(B) + ", " + std::to_string(Merges) + " mesclagens, " + std::to_string(Last) +
                               " terminando em A4096:B4096";
                      },
                      "janela lido: 1024 folhas, A1 = vazia, 4194304 mesclagens, 1024 terminando em A4096:B4096 | "
                      "importador lido: 1024 folhas, A1 = ",
                      true});
  }

  // 1,048,576 empty rows of custom height, 15 and 30 points by turns (20 and 40 pixels: 4/3 of a
  // point, by hand), in one part named by 14 sheets: the sheets share one set of heights (a set
  // each would take 700 MB).
  {
    std::vector<TCraftPart> P = CraftBook(std::vector<std::string>(14, "worksheets/sheet1.xml"));
    P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                 "<row ht=\"15\" customHeight=\"1\"/><row ht=\"30\" customHeight=\"1\"/>", qxWorkbookMaxRows / 2,
                 "</sheetData></worksheet>"});
    Shapes.push_back({"alturas de linha em 14 folhas", P, {},
                      SharedLayout(
                          "alturas", [](const TqxWorksheet& S) -> const auto& { return S.RowHeights(); },
                          &TqxWorksheet::RowHeight, qxWorkbookMaxRows - 1),
                      "janela lido: 14 folhas, A1 = vazia, 14680064 alturas, 14 com as mesmas, 20 e 40 px | "
                      "importador lido: 14 folhas, A1 = ",
                      true});
  }
  // 16,384 columns of 10 and 20 characters by turns (70 and 140 pixels, by hand from the width
  // rule) in one part named by 1,024 sheets: 16,384 runs that the sheets share (200 MB of runs
  // if each sheet had its own).
  {
    std::string Cols;
    for (int C = 1; C <= qxWorkbookMaxCols; ++C)
      Cols += "<col min=\"" + std::to_string(C) + "\" max=\"" + std::to_string(C) + "\" width=\"" + (C % 2 ? "10" : "20") + "\"/>";
    std::vector<TCraftPart> P = CraftBook(std::vector<std::string>(1024, "worksheets/sheet1.xml"));
    P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><cols>" + Cols + "</cols><sheetData/></worksheet>",
                 "", 0, ""});
    Shapes.push_back({"larguras de coluna em 1.024 folhas", P, {},
                      SharedLayout(
                          "faixas", [](const TqxWorksheet& S) -> const auto& { return S.ColWidthRuns(); },
                          &TqxWorksheet::ColWidth, qxWorkbookMaxCols - 1),
                      "janela lido: 1024 folhas, A1 = vazia, 16777216 faixas, 1024 com as mesmas, 70 e 140 px | "
                      "importador lido: 1024 folhas, A1 = "});
  }
  // 1,000,000 cells, each with a text of its own of 100 bytes: a formula's cached text and an
  // inline string by turns (130 MB of XML in 630 KB). A sheet window would keep 250 MB of cells
  // and texts (each text once, the reading's own): refused once what it keeps passes its bound.
  // The importer keeps the texts one after the other, and reads them.
  {
    const std::string Text(100, 'p');
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
                 "<row>" + CraftRepeat("<c t=\"str\"><v>" + Text + "</v></c><c t=\"inlineStr\"><is><t>" + Text + "</t></is></c>", 25) +
                     "</row>",
                 20000, "</sheetData></worksheet>"});
    Shapes.push_back({"um milhão de textos próprios", P, {}, FirstCell,
                      "janela recusado: A planilha \"" + (Dir / "forma.xlsx").string() +
                          "\" é grande demais para ser mostrada (mais de 176 MB de memória). | "
                          "importador lido: 1 folhas, A1 = pppppppp... (100 bytes)",
                      true});
  }
  // One text of 11 MB, past the 10 MB the XML parser takes in one text: a shared string, blanks
  // between a sheet's rows (in two halves about a comment, which the parser would join), and a
  // font's name. Refused by its cause, not as memory run out.
  {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    P.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>", "t", 11000000, "</t></si></sst>"});
    P.push_back({"xl/worksheets/sheet1.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>",
                 "", 0, ""});
    Shapes.push_back({"texto de 11 MB", P, {}, FirstCell,
                      "janela recusado: texto longo demais em xl/sharedStrings.xml | "
                      "importador recusado: texto longo demais em xl/sharedStrings.xml"});
    std::vector<TCraftPart> B = CraftBook({"worksheets/sheet1.xml"});
    B.push_back({"xl/worksheets/sheet1.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", " ", 5500000,
                 "<!-- -->" + std::string(5500000, ' ') + "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData></worksheet>"});
    Shapes.push_back({"11 MB de brancos", B, {}, FirstCell,
                      "janela recusado: texto longo demais em xl/worksheets/sheet1.xml | "
                      "importador recusado: texto longo demais em xl/worksheets/sheet1.xml"});
    std::vector<TCraftPart> F = CraftBook({"worksheets/sheet1.xml"});
    F.push_back({"xl/styles.xml", "<styleSheet " + CraftNs + "><fonts count=\"1\"><font><name val=\"", "F", 11000000,
                 "\"/></font></fonts><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\"/></cellXfs></styleSheet>"});
    F.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData/></worksheet>", "", 0, ""});
    Shapes.push_back({"fonte de nome de 11 MB", F, {}, FirstCell,
                      "janela recusado: texto longo demais em xl/styles.xml | "
                      "importador recusado: texto longo demais em xl/styles.xml"});
  }
  // A directory of 131,072 entries, the most it may list: the book and empty stored parts (a
  // directory does not pack: 13 MB of file). The plain build alone reads it (the sanitizers'
  // reading of a directory of a thousand entries is tested with the wait, below).
  {
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    P.push_back({"xl/worksheets/sheet1.xml",
                 "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>8</v></c></row></sheetData></worksheet>",
                 "", 0, ""});
    while (P.size() < (1u << 17)) P.push_back({"m/" + std::to_string(P.size()), "", "", 0, ""});
    TCraftOptions O;
    O.Stored = O.Zip64 = true;  // more entries than the classic end record counts
    TShape Shape{"131.072 entradas", P, O, FirstCell, "janela lido: 1 folhas, A1 = 8 | importador lido: 1 folhas, A1 = 8", true};
    Shape.FileBytes = 16u << 20;
    Shapes.push_back(std::move(Shape));
  }
  // Four sheets of 100 MiB each (blanks, 400 KB of file), each its own: each under the 128 MiB
  // the file may unpack to, together over it. Refused by the sizes the directory declares,
  // before unpacking.
  {
    std::vector<std::string> Targets;
    for (int I = 1; I <= 4; ++I) Targets.push_back("worksheets/sheet" + std::to_string(I) + ".xml");
    std::vector<TCraftPart> P = CraftBook(Targets);
    for (const std::string& T : Targets)
      P.push_back({"xl/" + T, "<worksheet " + CraftNs + "><sheetData/><!-- " + T + " -->", std::string(4092, ' ') + "<x/>",
                   100 * MiB / 4096, "</worksheet>"});
    const std::string Big = TooBig((Dir / "forma.xlsx").string(), "128 MB");
    Shapes.push_back({"tamanhos declarados acima do arquivo", P, {}, FirstCell,
                      "janela recusado: " + Big + " | importador recusado: " + Big});
  }

  // Character data sections, attribute values and comments of 3.3 MB each, three in a sheet, of
  // '>', ']]', '&' and plain text: the parser took time in the square of a section or value of '>'
  // (25 s and 74 s for one of 9.9 MB). A section is its cell's text; a value (of an attribute
  // the reading does not look at) and a comment stand beside the cell's number. A value reaches
  // the parser with each '>' as "&gt;": 3.3 MB of them pass the 10 MB it reads in one value,
  // 2.4 MB do not; a bare '&' is no XML.
  {
    constexpr std::uint64_t Bytes = 3300000;
    struct TTag {
      const char* Name;
      std::string Open, Close;
      std::string Said[4];  // for '>', ']]', '&' and text
    };
    const std::string Sheet = "xl/worksheets/sheet1.xml", One = "lido: 1 folhas, A1 = 1";
    const std::string Long = "recusado: texto longo demais em " + Sheet, Bad = "recusado: XML inválido: " + Sheet;
    const auto Text = [](const char* Start) { return std::string("lido: 1 folhas, A1 = ") + Start + "... (3300000 bytes)"; };
    const TTag Tags[] = {
        {"seções", "<c t=\"str\"><v><![CDATA[", "]]></v></c>", {Text(">>>>>>>>"), Text("]]]]]]]]"), Text("&&&&&&&&"), Text("texto te")}},
        {"valores", "<c x=\"", "\"><v>1</v></c>", {Long, One, Bad, One}},
        {"comentários", "<c><v>1</v></c><!--", "-->", {One, One, One, One}},
    };
    const char* const Fills[] = {">", "]]", "&", "texto "};
    for (const TTag& T : Tags)
      for (int F = 0; F < 4; ++F) {
        const std::string Fill = Fills[F], Body = CraftRepeat(Fill, static_cast<int>(Bytes / Fill.size()));
        std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
        P.push_back({Sheet, "<worksheet " + CraftNs + "><sheetData><row>", T.Open + Body + T.Close, 3,
                     "</row></sheetData></worksheet>"});
        TShape Shape{"", P, {}, FirstCell, "janela " + T.Said[F] + " | importador " + T.Said[F], true};
        Shape.Label = std::string(T.Name) + " de " + Fill;
        Shapes.push_back(std::move(Shape));
      }
    std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
    const std::string Value = "<c x=\"" + std::string(2400000, '>') + "\"><v>1</v></c>";
    P.push_back({Sheet, "<worksheet " + CraftNs + "><sheetData><row>", Value, 3, "</row></sheetData></worksheet>"});
    Shapes.push_back({"valores de '>' de 2,4 MB", P, {}, FirstCell, "janela " + One + " | importador " + One, true});
  }
  // References whose ';' comes late: '&' or "&#" followed by 9.9 MB of letters, digits or blanks,
  // and the reference of '>' written with 9.9 MB of leading zeros, in a sheet, the shared strings,
  // the workbook's attributes and the relationships; and twelve such references of '>' in one
  // part (116 KB of file). The parser took time in the square of each (40 s for one, 8 minutes
  // for the twelve): each is refused before the parser sees it. Twelve sections of 9.9 MB of '>'
  // read in the time of the same text written plainly.
  {
    constexpr std::uint64_t Run = 9900000;
    const std::string Sheet = "xl/worksheets/sheet1.xml", Inline = "<c t=\"inlineStr\"><is><t>";
    const auto Refused = [](const std::string& Part) {
      return "janela recusado: XML inválido: " + Part + " | importador recusado: XML inválido: " + Part;
    };
    struct TRef {
      const char* Name;
      std::string Open, Fill, Close;
    };
    const TRef Refs[] = {{"referência de letras", "&", "a", ";"},
                         {"referência de dígitos", "&#", "1", ";"},
                         {"referência de brancos", "&", " ", ";"},
                         {"referência de zeros", "&#", "0", "62;"}};
    for (const TRef& F : Refs) {
      std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
      P.push_back({Sheet, "<worksheet " + CraftNs + "><sheetData><row>" + Inline + F.Open, F.Fill, Run,
                   F.Close + "</t></is></c></row></sheetData></worksheet>"});
      Shapes.push_back({F.Name, P, {}, FirstCell, Refused(Sheet)});
    }
    std::vector<TCraftPart> Twelve = CraftBook({"worksheets/sheet1.xml"});
    Twelve.push_back({Sheet, "<worksheet " + CraftNs + "><sheetData><row>",
                      Inline + "&#" + std::string(Run, '0') + "62;</t></is></c>", 12, "</row></sheetData></worksheet>"});
    Shapes.push_back({"doze referências de zeros", Twelve, {}, FirstCell, Refused(Sheet)});
    std::vector<TCraftPart> Strings = CraftBook({"worksheets/sheet1.xml"});
    Strings.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>&", "b", Run, ";</t></si></sst>"});
    Strings.push_back({Sheet, "<worksheet " + CraftNs + "><sheetData/></worksheet>", "", 0, ""});
    Shapes.push_back({"referência nos textos compartilhados", Strings, {}, FirstCell, Refused("xl/sharedStrings.xml")});
    for (const std::string Part : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels"}) {
      std::vector<TCraftPart> P = CraftBook({"worksheets/sheet1.xml"});
      TCraftPart& Into = Part == P[0].Name ? P[0] : P[1];
      const std::size_t At = Into.Head.find('>');  // the end of the root's start tag
      Into.Tail = "\"" + Into.Head.substr(At) + Into.Tail;
      Into.Head = Into.Head.substr(0, At) + " x=\"&#";
      Into.Body = "0";
      Into.Times = Run;
      P.push_back({Sheet, "<worksheet " + CraftNs + "><sheetData/></worksheet>", "", 0, ""});
      Shapes.push_back({"", P, {}, FirstCell, Refused(Part), false, false, 1u << 20, "referência em atributo de " + Part});
    }
    std::vector<TCraftPart> Sections = CraftBook({"worksheets/sheet1.xml"});
    Sections.push_back({Sheet, "<worksheet " + CraftNs + "><sheetData><row>",
                        Inline + "<![CDATA[" + std::string(Run, '>') + "]]></t></is></c>", 12, "</row></sheetData></worksheet>"});
    const std::string Read = "lido: 1 folhas, A1 = >>>>>>>>... (9900000 bytes)";
    Shapes.push_back({"doze seções de '>'", Sections, {}, FirstCell, "janela " + Read + " | importador " + Read, true});
  }
  // Books of 2 MB (a picture that does not pack beside parts that do) padded with names: 65,536
  // fonts and number formats of 3,800 bytes each (formats of one id, each replacing the one
  // before), 1,024 sheets of names or ids of 100,000 bytes, and 4,096 relationships of ids and
  // targets of 30,000 bytes (of one id). Each name counts as it is read, kept or not: the window
  // refuses what would keep more than 176 MB (a sheet's name twice, as its caption too); the
  // importer keeps no style's texts, and counts the names and ids it keeps.
  {
    const std::string Big = "recusado: A planilha \"" + (Dir / "forma.xlsx").string() +
                            "\" é grande demais para ser mostrada (mais de 176 MB de memória).";
    const std::string One = "lido: 1 folhas, A1 = 1", Sheets1024 = "lido: 1024 folhas, A1 = 1";
    const std::string Pad(3800, 'n');
    const std::string Cell = "<worksheet " + CraftNs + "><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>";
    const auto Padded = [&](std::vector<TCraftPart> P) {
      P.push_back({"xl/worksheets/sheet1.xml", Cell, "", 0, ""});
      P.push_back(Picture(1600000));
      return P;
    };
    std::vector<TCraftPart> F = CraftBook({"worksheets/sheet1.xml"});
    F.push_back({"xl/styles.xml", "<styleSheet " + CraftNs + "><fonts>", "<font><name val=\"" + Pad + "\"/></font>", 65536,
                 "</fonts><cellXfs><xf/></cellXfs></styleSheet>"});
    std::vector<TCraftPart> N = CraftBook({"worksheets/sheet1.xml"});
    N.push_back({"xl/styles.xml", "<styleSheet " + CraftNs + "><numFmts>",
                 "<numFmt numFmtId=\"164\" formatCode=\"" + Pad + "\"/>", 65536, "</numFmts></styleSheet>"});
    // 1,024 sheets naming one part, their names or their relationships' ids padded.
    const auto Padded1024 = [](bool PadNames) {
      const std::string Long(100000, 'f');
      std::string Sheets, Rels;
      for (int I = 1; I <= 1024; ++I) {
        const std::string N = std::to_string(I), Name = (PadNames ? Long : "S") + N, Id = (PadNames ? "rId" : Long) + N;
        Sheets += "<sheet name=\"" + Name + "\" sheetId=\"" + N + "\" r:id=\"" + Id + "\"/>";
        Rels += "<Relationship Id=\"" + Id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
      }
      return std::vector<TCraftPart>{
          {"xl/workbook.xml", "<workbook " + CraftNs + "><sheets>" + Sheets + "</sheets></workbook>", "", 0, ""},
          {"xl/_rels/workbook.xml.rels",
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + Rels + "</Relationships>",
           "", 0, ""}};
    };
    std::vector<TCraftPart> Rels = CraftBook({"worksheets/sheet1.xml"});
    const std::string Target(30000, 't');
    Rels[1].Tail = Rels[1].Head.substr(Rels[1].Head.rfind("</Relationships>"));
    Rels[1].Head.erase(Rels[1].Head.rfind("</Relationships>"));
    Rels[1].Body = "<Relationship Id=\"x" + Target + "\" Type=\"t\" Target=\"" + Target + "\"/>";
    Rels[1].Times = 4096;
    const std::pair<const char*, std::vector<TCraftPart>> Books[] = {
        {"nomes de fontes", Padded(F)}, {"formatos", Padded(N)}, {"nomes de folhas", Padded(Padded1024(true))},
        {"ids de folhas", Padded(Padded1024(false))}, {"relações", Padded(Rels)}};
    const std::string Said[] = {"janela " + Big + " | importador " + One, "janela " + Big + " | importador " + One,
                                "janela " + Big + " | importador " + Sheets1024, "janela " + Big + " | importador " + Big,
                                "janela " + Big + " | importador " + Big};
    for (std::size_t I = 0; I < std::size(Books); ++I) {
      TShape Shape{Books[I].first, Books[I].second, {}, FirstCell, Said[I], true};
      Shape.FileBytes = 2500000;
      Shapes.push_back(std::move(Shape));
    }
  }

  for (const TShape& Shape : Shapes) {
    if (Shape.Heavy && qxfix::SanitizedBuild) continue;
    const std::string Path = (Dir / "forma.xlsx").string();
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << CraftZip(Shape.Parts, Shape.Options);
    EXPECT_LT(fs::file_size(Path), Shape.FileBytes) << Shape.Called();  // each under 1 MB but the directory
    std::vector<qxfix::TBoundedRun> Runs = {qxfix::RunBounded([&] { return ReadInSheetWindow(Path, Shape.Summary); })};
    if (!Shape.WindowOnly) Runs.push_back(qxfix::RunBounded([&] { return ReadInImporter(Path); }));
    EXPECT_EQ("janela " + Runs[0].Said + (Shape.WindowOnly ? "" : " | importador " + Runs[1].Said), Shape.Expected)
        << Shape.Called();
    for (const qxfix::TBoundedRun& Run : Runs) {
      // Under the sanitizers the code runs several times slower and freed memory is held back, so
      // only the plain build is held to the bounds.
      if (!qxfix::SanitizedBuild) {
        EXPECT_LT(Run.CpuSeconds, 5.0) << Shape.Called();
        EXPECT_LT(Run.PeakRiseMb, 200.0) << Shape.Called();
      }
      std::printf("%s: %.2f s CPU, %.0f MB\n", Shape.Called().c_str(), Run.CpuSeconds, Run.PeakRiseMb);
    }
  }
}

// The container's directory is read inside the user's wait: one who stops the reading at once
// stops it while the entries are walked, before any part is looked for (this book has none).
TEST_F(XlsxBookTest, TheDirectoryIsReadInsideTheWait) {
  struct TStopAtOnce : IqxWorkbookWait {
    int Asked = 0;
    bool KeepWaiting() override {
      ++Asked;
      return false;
    }
  };
  std::vector<TCraftPart> Parts;
  for (int I = 0; I < 1000; ++I) Parts.push_back({"m/" + std::to_string(I), "", "", 0, ""});
  TCraftOptions O;
  O.Stored = true;
  const std::string Path = (Dir / "diretorio.xlsx").string();
  std::ofstream(Path, std::ios::binary) << CraftZip(Parts, O);
  for (const TqxXlsxKeep Keep : {TqxXlsxKeep::Values, TqxXlsxKeep::Layout}) {
    TStopAtOnce Wait;
    EXPECT_EQ(Refusal([&] { TqxXlsxBook::ReadFile(Path, Keep, &Wait); }), WorkbookCancelledMessage(Path));
    EXPECT_EQ(Wait.Asked, 1);
  }
  EXPECT_EQ(SheetWindowRefusal(Path), "(EqxWorkbookFile) sem a parte xl/workbook.xml");  // headless: no wait
}

// A part is opened where its directory entry says, once its local header agrees with the entry:
// the header's signature, name and method, and its checksum and sizes unless they are left to a
// data descriptor (flag bit 3). Each case changes the local header of xl/workbook.xml (the first
// part, at offset 0) of a sound one-cell book; bytes before the container shift every offset.
TEST_F(XlsxBookTest, LocalHeadersAgreeWithTheDirectory) {
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts.push_back({"xl/worksheets/sheet1.xml",
                   "<worksheet " + CraftNs + "><sheetData><row><c><v>9</v></c></row></sheetData></worksheet>", "", 0, ""});
  const std::string Sound = CraftZip(Parts);
  auto Set = [](std::string Zip, std::size_t At, std::uint64_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I) Zip[At + static_cast<std::size_t>(I)] = static_cast<char>((V >> (8 * I)) & 0xFF);
    return Zip;
  };
  const std::string Read = "lido: 1 folhas, A1 = 9";
  const std::string Unreadable = "recusado: parte ilegível: xl/workbook.xml";
  struct TCase {
    const char* Name;
    std::string Zip, Expected;
  };
  const TCase Cases[] = {
      {"sound", Sound, Read},
      {"signature", Set(Sound, 2, 0x0201, 2), Unreadable},  // a directory record's, "PK\1\2"
      {"name", Set(Sound, 30 + 14, 'L', 1), Unreadable},  // "xl/workbook.xmL"
      {"method", Set(Sound, 8, 0, 2), Unreadable},
      {"checksum", Set(Sound, 14, 0x12345678, 4), Unreadable},
      {"packed size", Set(Sound, 18, 3, 4), Unreadable},
      {"unpacked size", Set(Sound, 22, 3, 4), Unreadable},
      {"zip64 markers", Set(Set(Sound, 18, 0xFFFFFFFF, 4), 22, 0xFFFFFFFF, 4), Read},
      {"data descriptor", Set(Set(Set(Set(Sound, 6, 8, 2), 14, 0, 4), 18, 0, 4), 22, 0, 4), Read},
      {"bytes before", "PK" + std::string(998, 'x') + Sound, Read},
  };
  const std::string Path = (Dir / "cabecalho.xlsx").string();
  for (const TCase& C : Cases) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << C.Zip;
    EXPECT_EQ(ReadInImporter(Path), C.Expected) << C.Name;
    EXPECT_EQ(ReadInSheetWindow(Path, FirstCell), C.Expected) << C.Name;
  }
}

// Comments and processing instructions are left out of the parts before the parser (they can
// start anywhere in what the reader unpacks at a time), the XML declaration that opens a part
// kept: the shared strings in Latin-1 read as such. Character data holding "<!--" or "<?" keeps
// it; a document type declaration is refused. Expected values by hand from the XML below.
TEST_F(XlsxBookTest, CommentsAndInstructionsAreLeftOutOfTheParts) {
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts.push_back({"xl/sharedStrings.xml",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- antes --><sst " + CraftNs +
                       "><?p?><si><t>caf\xE9</t></si><!-- - --></sst>",
                   "", 0, ""});
  std::string Rows;
  for (int R = 1; R <= 3000; ++R) {
    const std::string N = std::to_string(R);
    Rows += "<row r=\"" + N + "\"><c r=\"A" + N + "\"><v>" + N + "</v></c>" + CraftRepeat("<!---->", R % 11) +
            "<?p " + N + "?><!--<c r=\"A" + N + "\"><v>0</v></c>--></row>";
  }
  Parts.push_back({"xl/worksheets/sheet1.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!--a--><worksheet " + CraftNs +
                       "><sheetData><row r=\"3001\"><c r=\"B3001\" t=\"inlineStr\"><is><t><![CDATA[a<!--b-->c<?d?>]]></t></is>"
                       "</c><c r=\"C3001\" t=\"s\"><v>0</v></c></row>" + Rows + "</sheetData></worksheet>",
                   "", 0, ""});
  const std::string Path = Write("comentarios.xlsx", Parts);
  const auto Book = LoadWorkbookFile(Path);
  const TqxWorksheet& S = Book->Sheet(0);
  int Right = 0;
  for (int R = 1; R <= 3000; ++R) Right += S.Find(R - 1, 0) && S.Find(R - 1, 0)->Number == R;
  EXPECT_EQ(Right, 3000);
  EXPECT_EQ(S.CellCount(), 3002u);
  EXPECT_EQ(S.Find(3000, 1)->Text, "a<!--b-->c<?d?>");
  EXPECT_EQ(S.Find(3000, 2)->Text, "caf\xC3\xA9");
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  EXPECT_EQ(R.GetCell(2999, 1), "2999");
  EXPECT_EQ(R.GetCell(3001, 3), "caf\xC3\xA9");

  for (const std::string Declaration : {"<!DOCTYPE worksheet>", "<!-x>"}) {
    std::vector<TCraftPart> Refused = CraftBook({"worksheets/sheet1.xml"});
    Refused.push_back({"xl/worksheets/sheet1.xml", Declaration + "<worksheet " + CraftNs + "/>", "", 0, ""});
    EXPECT_EQ(SheetWindowRefusal(Write("declaracao.xlsx", Refused)),
              "(EqxWorkbookFile) declaração de tipo recusada: xl/worksheets/sheet1.xml")
        << Declaration;
  }
}

// Character data sections and attribute values holding markup characters read as the file says
// (each expected text by hand from its XML): the scan hands the parser a section as the text it
// stands for and a '>' inside a value as a reference.
TEST_F(XlsxBookTest, MarkupCharactersInSectionsAndValuesReadAsWritten) {
  struct TCase {
    const char* Xml;       // the <t> of a shared string
    const char* Expected;
  };
  const TCase Cases[] = {
      {"<t><![CDATA[a<b&c>d]]></t>", "a<b&c>d"},
      {"<t><![CDATA[]]]]></t>", "]]"},                        // the last "]]>" ends it
      {"<t><![CDATA[x]]]></t>", "x]"},
      {"<t><![CDATA[]]]]><![CDATA[>]]></t>", "]]>"},          // "]]>" written as two sections
      {"<t>ab<![CDATA[>>]]>cd</t>", "ab>>cd"},                // joined to the texts about it
      {"<t><![CDATA[&amp;&#93;]]></t>", "&amp;&#93;"},        // no references inside a section
      {"<t><![CDATA[]]></t>", ""},
      {"<t xml:space=\"preserve\"><![CDATA[ ]]></t>", " "},
      {"<t><![CDATA[a]]>]]&gt;b</t>", "a]]>b"},               // a section's ']' before a text's '>'
      {"<t>&lt;<![CDATA[<]]>&gt;</t>", "<<>"},
  };
  std::string Strings, Cells;
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    Strings += std::string("<si>") + Cases[I].Xml + "</si>";
    const std::string N = std::to_string(I + 1);
    Cells += "<row r=\"" + N + "\" x='>'><c r=\"A" + N + "\" t=\"s\"><v>" + std::to_string(I) + "</v></c>" +
             (I == 0 ? "<c r=\"B1\" s=\"0\"><v>1</v></c>" : "") + "</row>";
  }
  std::vector<TCraftPart> Parts = CraftBook({"worksheets/sheet1.xml"});
  Parts[0].Head.replace(Parts[0].Head.find("name=\"S1\""), 9, "name=\"a>b\"");
  Parts.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + ">" + Strings + "</sst>", "", 0, ""});
  Parts.push_back({"xl/styles.xml",
                   "<styleSheet " + CraftNs + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[>=100]0.0;'>'\"/>"
                   "</numFmts><fonts count=\"1\"><font><name val=\"&gt;>Fonte>\"/></font></fonts><cellXfs count=\"1\">"
                   "<xf numFmtId=\"164\" fontId=\"0\"/></cellXfs></styleSheet>",
                   "", 0, ""});
  Parts.push_back({"xl/worksheets/sheet1.xml",
                   "<worksheet " + CraftNs + "><sheetData>" + Cells + "</sheetData></worksheet>",
                   "", 0, ""});
  const std::string Path = Write("marcacao.xlsx", Parts);
  const auto Book = LoadWorkbookFile(Path);
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  EXPECT_EQ(Book->Sheet(0).Caption(), "a>b");
  EXPECT_EQ(R.SheetName(1), "a>b");
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const int Row = static_cast<int>(I);
    if (*Cases[I].Expected == 0) {
      EXPECT_EQ(Book->Sheet(0).Find(Row, 0)->Text, "") << Cases[I].Xml;
    } else {
      ASSERT_NE(Book->Sheet(0).Find(Row, 0), nullptr) << Cases[I].Xml;
      EXPECT_EQ(Book->Sheet(0).Find(Row, 0)->Text, Cases[I].Expected) << Cases[I].Xml;
    }
    EXPECT_EQ(R.GetCell(Row + 1, 1), Cases[I].Expected) << Cases[I].Xml;
  }
  const TqxCellStyle& Style = Book->Sheet(0).Find(0, 1)->Style;
  EXPECT_EQ(Style.NumberFormat, "[>=100]0.0;'>'");
  EXPECT_EQ(Style.FontName, ">>Fonte>");
}

// A book whose 14 sheets name one part of 1,048,576 row heights, 15 and 30 points by turns (20
// and 40 pixels): opened in the sheet window, saved and opened again, each step within 5 s of CPU
// and 200 MB (the save wrote a copy of the heights for each sheet: 24 s and 1.6 GB, a book the
// window then refused). A height or a width set on every sheet leaves the sheets sharing one set.
// Under the sanitizers the part holds 2,048 rows.
TEST_F(XlsxBookTest, ASharedLayoutSavesAndOpensAgainAsItWasRead) {
  const int Rows = qxfix::SanitizedBuild ? 2048 : qxWorkbookMaxRows;
  std::vector<TCraftPart> P = CraftBook(std::vector<std::string>(14, "worksheets/sheet1.xml"));
  P.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData>",
               "<row ht=\"15\" customHeight=\"1\"/><row ht=\"30\" customHeight=\"1\"/>", static_cast<std::uint64_t>(Rows / 2),
               "</sheetData></worksheet>"});
  const std::string Read = Write("alturas.xlsx", P), Saved = (Dir / "salvo.xlsx").string();
  const auto Summary = SharedLayout(
      "alturas", [](const TqxWorksheet& S) -> const auto& { return S.RowHeights(); }, &TqxWorksheet::RowHeight, Rows - 1);
  const std::string Expected = "14 folhas, A1 = vazia, " + std::to_string(14 * Rows) + " alturas, 14 com as mesmas, 20 e 40 px";
  const auto Book = LoadWorkbookFile(Read);
  EXPECT_EQ(Summary(*Book), Expected);
  const qxfix::TBoundedRun Steps[] = {
      qxfix::RunBounded([&] { return ReadInSheetWindow(Read, Summary); }),
      qxfix::RunBounded([&] {
        SaveXlsxFile(*Book, Saved);
        return std::string("salvo");
      }),
      qxfix::RunBounded([&] { return ReadInSheetWindow(Saved, Summary); }),
  };
  const char* Names[] = {"aberto", "salvo", "aberto de novo"};
  EXPECT_EQ(Steps[1].Said, "salvo");
  EXPECT_EQ(Steps[2].Said, "lido: " + Expected);
  for (int I = 0; I < 3; ++I) {
    if (!qxfix::SanitizedBuild) {
      EXPECT_LT(Steps[I].CpuSeconds, 5.0) << Names[I];
      EXPECT_LT(Steps[I].PeakRiseMb, 200.0) << Names[I];
    }
    std::printf("%s: %.2f s CPU, %.0f MB\n", Names[I], Steps[I].CpuSeconds, Steps[I].PeakRiseMb);
  }
  EXPECT_EQ(ReadInImporter(Saved), "lido: 14 folhas, A1 = ");

  // A width, then a height, set alike on every sheet: the width copies no heights, and the
  // sheets share the heights so made (one copy, not fourteen).
  const std::map<int, int>* Heights = &Book->Sheet(0).RowHeights();
  for (int I = 0; I < Book->SheetCount(); ++I) Book->Sheet(I).SetColWidth(3, 120);
  int Same = 0;
  for (int I = 0; I < Book->SheetCount(); ++I) Same += &Book->Sheet(I).RowHeights() == Heights;
  EXPECT_EQ(Same, 14);
  for (int I = 0; I < Book->SheetCount(); ++I) Book->Sheet(I).SetRowHeight(1, 60);
  Same = 0;
  for (int I = 0; I < Book->SheetCount(); ++I)
    Same += &Book->Sheet(I).RowHeights() == &Book->Sheet(0).RowHeights() && Book->Sheet(I).RowHeight(1) == 60 &&
            Book->Sheet(I).RowHeight(2) == 20 && Book->Sheet(I).ColWidth(3) == 120;
  EXPECT_EQ(Same, 14);
  // One sheet set apart has its own; the others still share.
  Book->Sheet(5).SetRowHeight(1, 70);
  EXPECT_EQ(Book->Sheet(5).RowHeight(1), 70);
  EXPECT_EQ(Book->Sheet(6).RowHeight(1), 60);
  EXPECT_NE(&Book->Sheet(5).RowHeights(), &Book->Sheet(6).RowHeights());
  EXPECT_EQ(&Book->Sheet(4).RowHeights(), &Book->Sheet(6).RowHeights());
}
