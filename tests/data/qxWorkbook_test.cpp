#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <minizip/unzip.h>
#include <zlib.h>

#include "../fixtures/Sanitized.h"
#include "qxFileUtils.h"
#include "qxWorkbook.h"
#include "qxWorkbookFiles.h"
#include "qxXlsxBook.h"

namespace {

std::filesystem::path WorkbookTestFixtures() { return std::filesystem::path(QX_FIXTURES_DIR) / "workbook"; }

std::string WorkbookTestRead(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
}

void WorkbookTestWrite(const std::string& Path, const std::string& Bytes) {
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  F << Bytes;
}

// A zip container of stored (uncompressed) parts, built by hand from the zip format, to feed the
// reader parts written for the test.
std::string WorkbookTestZip(const std::vector<std::pair<std::string, std::string>>& Parts) {
  auto U16 = [](std::string& S, unsigned V) { S += char(V & 0xFF); S += char((V >> 8) & 0xFF); };
  auto U32 = [](std::string& S, unsigned long V) { for (int I = 0; I < 4; ++I) S += char((V >> (8 * I)) & 0xFF); };
  std::string Out, Central;
  for (const auto& [Name, Data] : Parts) {
    const unsigned long Crc = crc32(0, reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size()));
    const unsigned long Offset = Out.size();
    U32(Out, 0x04034b50); U16(Out, 20); U16(Out, 0); U16(Out, 0); U16(Out, 0); U16(Out, 0);
    U32(Out, Crc); U32(Out, Data.size()); U32(Out, Data.size()); U16(Out, static_cast<unsigned>(Name.size())); U16(Out, 0);
    Out += Name + Data;
    U32(Central, 0x02014b50); U16(Central, 20); U16(Central, 20); U16(Central, 0); U16(Central, 0); U16(Central, 0);
    U16(Central, 0); U32(Central, Crc); U32(Central, Data.size()); U32(Central, Data.size());
    U16(Central, static_cast<unsigned>(Name.size())); U16(Central, 0); U16(Central, 0); U16(Central, 0); U16(Central, 0);
    U32(Central, 0); U32(Central, Offset);
    Central += Name;
  }
  const unsigned long CentralAt = Out.size();
  Out += Central;
  U32(Out, 0x06054b50); U16(Out, 0); U16(Out, 0); U16(Out, static_cast<unsigned>(Parts.size()));
  U16(Out, static_cast<unsigned>(Parts.size())); U32(Out, Central.size()); U32(Out, CentralAt); U16(Out, 0);
  return Out;
}

// The smallest workbook: one sheet "S" whose sheet part is SheetXml.
std::string WorkbookTestXlsx(const std::string& SheetXml) {
  const std::string Ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  return WorkbookTestZip(
      {{"xl/workbook.xml", "<workbook " + Ns + "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>"},
       {"xl/worksheets/sheet1.xml", "<worksheet " + Ns + ">" + SheetXml + "</worksheet>"}});
}

class WorkbookFiles : public ::testing::Test {
protected:
  void TearDown() override {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  std::string Dir = [] {
    const std::string D = MakeUniqueFileName(GetTempDirWithSlash(), "livro", "");
    std::filesystem::create_directories(D);
    return D;
  }();
  std::string Path(const std::string& Name) const { return Dir + "/" + Name; }
};

// The two-sheet book of the round-trip tests.
TqxWorkbook WorkbookTestBook() {
  TqxWorkbook B;
  B.AddSheet("Medidas");
  B.AddSheet("Resumo");
  TqxWorksheet& S = B.Sheet(0);
  S.SetText(0, 0, "Pressão");
  S.At(0, 0).Style.Bold = true;
  S.SetText(0, 1, "Temperatura");
  S.SetNumber(1, 0, 0.1);
  S.SetNumber(1, 1, 1.0 / 3.0);
  S.SetNumber(2, 0, 2.5, "0.000");
  S.At(2, 1).Style.Italic = true;
  S.SetText(2, 1, "itálico");
  S.SetText(4, 0, "Título mesclado");
  S.At(4, 0).Style.HAlign = TqxHAlign::Center;
  S.At(4, 0).Style.VAlign = TqxVAlign::Center;
  S.AddMerge({4, 0, 4, 2});
  S.SetColWidth(0, 120);
  S.SetRowHeight(4, 30);
  B.Sheet(1).SetText(0, 0, "fim");
  B.Sheet(1).At(0, 0).Style.Color = 0xFF0000;
  B.Sheet(1).At(0, 0).Style.FontSize = 14;
  B.Sheet(1).At(0, 0).Style.WordWrap = true;
  return B;
}

}  // namespace

TEST(Workbook, CellDisplayText) {
  struct Case {
    double Value;
    const char* Format;
    const char* Shown;
  } Cases[] = {
      {2.5, "0.000", "2.500"},                    // by hand: three decimals
      {2.5, "0", "2"},                            // by hand: half to even
      {0.1, "", "0.1"},                           // shortest round trip (Python repr(0.1))
      {1.0 / 3.0, "", "0.3333333333333333"},      // Python repr(1/3)
      {1e20, "", "1E20"},                         // general format, scientific past 15 digits
      {-0.000123, "General", "-0.000123"},        // Python repr
      {0.125, "0.0%", "12.5%"},                   // by hand
      {1234.5, "#,##0.00", "1234.50"},            // two decimals (no grouping shown)
      {7, "0.00E+00", "7"},                       // format not understood: general
      {30, "", "30"},                             // whole numbers stay whole below 1E15 (by hand)
      {10, "General", "10"},
      {1500, "", "1500"},
      {2000, "", "2000"},
      {12345678901234.5, "", "12345678901234.5"},
      {1e15, "", "1E15"},                         // by hand: E-notation from 1E15
      {1.5e-7, "", "1.5E-7"},                     // and below 1E-4
  };
  for (const Case& C : Cases) {
    TqxCell Cell;
    Cell.IsNumber = true;
    Cell.Number = C.Value;
    Cell.Style.NumberFormat = C.Format;
    EXPECT_EQ(CellDisplayText(Cell), C.Shown) << C.Value << " " << C.Format;
  }
}

TEST(Workbook, PaletteLookup) {
  EXPECT_EQ(WorkbookPalette().size(), 56u);
  EXPECT_EQ(WorkbookPalette().front(), 0x000000u);
  EXPECT_EQ(WorkbookPaletteColor(0xFF0000), 0xFF0000u);                // a palette colour stays
  EXPECT_EQ(WorkbookPaletteColor(0x123456), 0x000000u);                // any other: the first (black)
  EXPECT_EQ(WorkbookPaletteColor(qxWorkbookWindowColor), 0xFFFFFFu);   // the window colour: white
}

TEST(Workbook, SheetsCaptionsAreUniqueWithoutCase) {
  TqxWorkbook B;
  EXPECT_TRUE(B.AddSheet("Folha 1"));
  EXPECT_FALSE(B.AddSheet("FOLHA 1"));
  EXPECT_FALSE(B.AddSheet(""));
  EXPECT_TRUE(B.AddSheet("Folha 2"));
  EXPECT_FALSE(B.SetSheetCaption(1, "folha 1"));
  EXPECT_TRUE(B.SetSheetCaption(1, "Folha 1b"));
  EXPECT_EQ(B.SheetCount(), 2);
  EXPECT_EQ(B.Sheet(1).Caption(), "Folha 1b");
  EXPECT_THROW(B.SetActiveSheet(2), EqxWorkbookRange);
}

TEST(Workbook, CellsOutsideTheSheetAndOverlappingMergesAreRefused) {
  TqxWorksheet S;
  EXPECT_THROW(S.SetText(qxWorkbookMaxRows, 0, "x"), EqxWorkbookRange);
  EXPECT_THROW(S.SetText(0, -1, "x"), EqxWorkbookRange);
  S.AddMerge({0, 0, 1, 1});
  EXPECT_THROW(S.AddMerge({1, 1, 2, 2}), EqxWorkbookRange);
  EXPECT_THROW(S.AddMerge({3, 3, 2, 3}), EqxWorkbookRange);
  EXPECT_EQ(S.Merges().size(), 1u);
}

// Merges added together are refused exactly when adding them one by one would be: when two of
// them, or one of them and an earlier merge, share a cell (each expectation by hand from the
// rectangles; rows and columns 0-based). A refusal adds none of them.
TEST(Workbook, MergesAddedTogetherAreRefusedAsOneByOne) {
  struct TCase {
    const char* What;
    std::vector<TqxCellRange> Earlier, Added;
    bool Refused;
  };
  const TCase Cases[] = {
      {"disjoint rows", {{0, 0, 0, 1}}, {{1, 0, 1, 1}, {2, 0, 2, 1}}, false},
      {"touching sides and corners", {{0, 0, 1, 1}}, {{0, 2, 1, 3}, {2, 0, 3, 1}, {2, 2, 3, 3}}, false},
      {"one ends on the row before the next starts, same columns", {}, {{0, 0, 4, 0}, {5, 0, 9, 0}}, false},
      {"one cell shared with an earlier merge", {{0, 0, 1, 1}}, {{1, 1, 2, 2}}, true},
      {"two new ones share a corner cell", {}, {{0, 0, 1, 1}, {5, 5, 6, 6}, {1, 1, 3, 3}}, true},
      {"one inside another", {}, {{0, 0, 9, 9}, {3, 3, 4, 4}}, true},
      {"the same range twice", {}, {{2, 2, 3, 3}, {2, 2, 3, 3}}, true},
      {"a cross: columns of one, rows of the other", {}, {{0, 5, 9, 5}, {5, 0, 5, 9}}, true},
      {"a tall one meeting a later wide one far below", {}, {{0, 0, 1000, 0}, {10, 5, 10, 6}, {900, 0, 900, 3}}, true},
      {"the last rows and columns of the sheet", {}, {{qxWorkbookMaxRows - 2, qxWorkbookMaxCols - 2, qxWorkbookMaxRows - 1, qxWorkbookMaxCols - 1}}, false},
  };
  for (const TCase& C : Cases) {
    TqxWorksheet Together, OneByOne;
    for (const TqxCellRange& M : C.Earlier) {
      Together.AddMerge(M);
      OneByOne.AddMerge(M);
    }
    bool RefusedOneByOne = false;
    try {
      for (const TqxCellRange& M : C.Added) OneByOne.AddMerge(M);
    } catch (const EqxWorkbookRange& E) {
      RefusedOneByOne = true;
      EXPECT_EQ(E.Message(), "Células já mescladas") << C.What;
    }
    EXPECT_EQ(RefusedOneByOne, C.Refused) << C.What;
    try {
      Together.AddMerges(C.Added);
      EXPECT_FALSE(C.Refused) << C.What;
      std::vector<TqxCellRange> All = C.Earlier;
      All.insert(All.end(), C.Added.begin(), C.Added.end());
      EXPECT_EQ(Together.Merges(), All) << C.What;  // in the order given
    } catch (const EqxWorkbookRange& E) {
      EXPECT_TRUE(C.Refused) << C.What;
      EXPECT_EQ(E.Message(), "Células já mescladas") << C.What;
      EXPECT_EQ(Together.Merges(), C.Earlier) << C.What;
    }
  }
  // Ranges outside the sheet or inverted are refused as AddMerge refuses them.
  TqxWorksheet S;
  EXPECT_THROW(S.AddMerges({{0, 0, 0, 1}, {3, 3, 2, 3}}), EqxWorkbookRange);
  EXPECT_THROW(S.AddMerges({{0, 0, qxWorkbookMaxRows, 0}}), EqxWorkbookRange);
  EXPECT_TRUE(S.Merges().empty());
}

// Many small merges scattered over a small area, added in batches: each batch is refused exactly
// when a pairwise test of every two rectangles (the same question asked another way) finds two
// sharing a cell.
TEST(Workbook, MergesAddedTogetherAgreeWithAPairwiseTest) {
  std::uint32_t Seed = 12345;
  const auto Next = [&Seed](int N) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 16) % static_cast<std::uint32_t>(N));
  };
  const auto Meet = [](const TqxCellRange& A, const TqxCellRange& B) {
    return A.Row1 <= B.Row2 && B.Row1 <= A.Row2 && A.Col1 <= B.Col2 && B.Col1 <= A.Col2;
  };
  int Refusals = 0;
  for (int Trial = 0; Trial < 400; ++Trial) {
    TqxWorksheet S;
    std::vector<TqxCellRange> Kept;
    for (int Batch = 0; Batch < 3; ++Batch) {
      std::vector<TqxCellRange> Added;
      for (int I = 0, N = 1 + Next(12); I < N; ++I) {
        const int R = Next(60), C = Next(60);
        Added.push_back({R, C, R + Next(4), C + Next(4)});
      }
      bool Overlap = false;
      for (std::size_t I = 0; I < Added.size(); ++I) {
        for (std::size_t J = 0; J < I; ++J) Overlap = Overlap || Meet(Added[I], Added[J]);
        for (const TqxCellRange& K : Kept) Overlap = Overlap || Meet(Added[I], K);
      }
      bool Refused = false;
      try {
        S.AddMerges(Added);
        Kept.insert(Kept.end(), Added.begin(), Added.end());
      } catch (const EqxWorkbookRange&) {
        Refused = true;
      }
      ASSERT_EQ(Refused, Overlap) << "trial " << Trial << ", batch " << Batch;
      Refusals += Refused;
      ASSERT_EQ(S.Merges(), Kept);
    }
  }
  EXPECT_GT(Refusals, 100);  // both answers were put to the test
  EXPECT_LT(Refusals, 1100);
}

// A cell's text is one block shared by the copies of the cell (a copied sheet holds no second
// copy of its texts); writing a cell gives it a block of its own and leaves the copies as they were.
TEST(Workbook, CellTextsAreSharedByCopiesAndOwnedOnceWritten) {
  TqxWorksheet S;
  S.SetText(0, 0, "Pressão");
  S.SetText(0, 1, "");
  const TqxWorksheet Copy = S;
  EXPECT_TRUE(TqxCellText::Shared(Copy.Find(0, 0)->Text, S.Find(0, 0)->Text));
  EXPECT_EQ(std::string(Copy.Find(0, 0)->Text.c_str()), "Pressão");
  EXPECT_TRUE(Copy.Find(0, 1)->Text.empty());
  EXPECT_EQ(std::string(Copy.Find(0, 1)->Text.c_str()), "");
  S.SetText(0, 0, "Temperatura");
  EXPECT_EQ(S.Find(0, 0)->Text, "Temperatura");
  EXPECT_EQ(Copy.Find(0, 0)->Text, "Pressão");
  EXPECT_EQ(Copy.Find(0, 0)->Text, TqxCellText("Pressão"));  // equal though not shared
  EXPECT_FALSE(TqxCellText::Shared(Copy.Find(0, 0)->Text, TqxCellText("Pressão")));
  S.SetNumber(0, 0, 2.5);
  EXPECT_TRUE(S.Find(0, 0)->Text.empty());
}

// Sheets sharing a layout (ShareLayout, or a copy of a sheet) read one set of widths, heights and
// merges; a change to one sheet's gives it its own, the others as they were. A refused merge
// changes nothing, so shares nothing less.
TEST(Workbook, SharedLayoutsAreCopiedWhenOneSheetChangesThem) {
  TqxWorksheet A;
  A.SetColWidths(0, 9, 40);
  A.SetRowHeight(3, 30);
  A.AddMerge({0, 0, 1, 1});
  // The widths, heights and merges are held apart: a change copies the one it changes.
  enum TPart { Widths, Heights, Merges };
  struct TCase {
    const char* What;
    std::function<void(TqxWorksheet&)> Change;
    TPart Changed;
  };
  const TCase Cases[] = {
      {"largura", [](TqxWorksheet& S) { S.SetColWidth(2, 99); }, Widths},
      {"larguras", [](TqxWorksheet& S) { S.SetColWidths(20, 30, 5); }, Widths},
      {"altura", [](TqxWorksheet& S) { S.SetRowHeight(3, 50); }, Heights},
      {"mesclagem", [](TqxWorksheet& S) { S.AddMerge({5, 5, 6, 6}); }, Merges},
      {"mesclagens", [](TqxWorksheet& S) { S.AddMerges({{5, 5, 6, 6}, {8, 0, 8, 3}}); }, Merges},
      {"limpeza", [](TqxWorksheet& S) { S.Clear(); }, Merges},
  };
  for (const TCase& C : Cases) {
    TqxWorksheet B;
    B.SetRowHeight(7, 11);  // replaced by the shared layout
    B.ShareLayout(A);
    const TqxWorksheet Copy = A;
    EXPECT_EQ(&B.RowHeights(), &A.RowHeights()) << C.What;
    EXPECT_EQ(B.RowHeight(7), qxWorkbookDefaultRowHeight) << C.What;
    EXPECT_THROW(B.AddMerge({1, 1, 2, 2}), EqxWorkbookRange);  // overlaps A1:B2
    EXPECT_EQ(&B.Merges(), &A.Merges()) << C.What;
    C.Change(B);
    const bool Shared[] = {&B.ColWidthRuns() == &A.ColWidthRuns(), &B.RowHeights() == &A.RowHeights(),
                           &B.Merges() == &A.Merges()};
    for (const TPart P : {Widths, Heights, Merges}) EXPECT_EQ(Shared[P], P != C.Changed) << C.What << " " << P;
    EXPECT_TRUE(B.ColWidthRuns() != A.ColWidthRuns() || B.RowHeights() != A.RowHeights() || B.Merges() != A.Merges())
        << C.What;
    for (const TqxWorksheet* S : {static_cast<const TqxWorksheet*>(&A), &Copy}) {
      EXPECT_EQ(S->ColWidthRuns(), (std::vector<TqxColRun>{{0, 9, 40}})) << C.What;
      EXPECT_EQ(S->RowHeights(), (std::map<int, int>{{3, 30}})) << C.What;
      EXPECT_EQ(S->Merges(), (std::vector<TqxCellRange>{{0, 0, 1, 1}})) << C.What;
    }
    EXPECT_EQ(&Copy.ColWidthRuns(), &A.ColWidthRuns()) << C.What;
  }
}

// Widths given to ranges of columns, one after another, leave runs that neither overlap nor touch
// with one width (each expected list by hand from the ranges given).
TEST(Workbook, ColumnWidthsAreKeptAsRuns) {
  struct TCase {
    const char* What;
    std::vector<TqxColRun> Given;  // First, Last, Width, in this order
    std::vector<TqxColRun> Runs;
  };
  const TCase Cases[] = {
      {"touching, one width", {{0, 0, 10}, {1, 1, 10}}, {{0, 1, 10}}},
      {"inside another width", {{0, 9, 10}, {3, 5, 20}}, {{0, 2, 10}, {3, 5, 20}, {6, 9, 10}}},
      {"inside the same width", {{0, 9, 10}, {3, 5, 10}}, {{0, 9, 10}}},
      {"bridging two of its width", {{2, 3, 5}, {6, 7, 5}, {4, 5, 5}}, {{2, 7, 5}}},
      {"over all", {{2, 3, 5}, {6, 7, 9}, {0, 10, 1}}, {{0, 10, 1}}},
      {"before", {{5, 5, 3}, {0, 1, 4}}, {{0, 1, 4}, {5, 5, 3}}},
      {"touching, another width", {{0, 3, 4}, {4, 7, 8}}, {{0, 3, 4}, {4, 7, 8}}},
      {"overlapping the end", {{0, 9, 10}, {9, 12, 20}}, {{0, 8, 10}, {9, 12, 20}}},
      {"overlapping two", {{0, 4, 1}, {5, 9, 2}, {3, 6, 3}}, {{0, 2, 1}, {3, 6, 3}, {7, 9, 2}}},
  };
  for (const TCase& C : Cases) {
    TqxWorksheet S;
    for (const TqxColRun& R : C.Given) S.SetColWidths(R.First, R.Last, R.Width);
    EXPECT_EQ(S.ColWidthRuns(), C.Runs) << C.What;
    // Every column reads the width of its run, the others the default.
    for (int Col = 0; Col < 14; ++Col) {
      int Want = qxWorkbookDefaultColWidth;
      for (const TqxColRun& R : C.Runs)
        if (Col >= R.First && Col <= R.Last) Want = R.Width;
      EXPECT_EQ(S.ColWidth(Col), Want) << C.What << ", column " << Col;
    }
  }
  TqxWorksheet S;
  EXPECT_THROW(S.SetColWidths(5, 4, 1), EqxWorkbookRange);
  EXPECT_THROW(S.SetColWidths(0, qxWorkbookMaxCols, 1), EqxWorkbookRange);
  EXPECT_TRUE(S.ColWidthRuns().empty());
}

// A style's texts are shared by the copies of the style until one of them is given another.
TEST(Workbook, StyleTextsAreSharedByCopies) {
  TqxCellStyle A;
  A.NumberFormat = std::string(1000, '0');
  const TqxCellStyle B = A;
  EXPECT_TRUE(TqxStyleText::Shared(A.NumberFormat, B.NumberFormat));
  EXPECT_TRUE(TqxStyleText::Shared(A.FontName, TqxCellStyle().FontName));  // the default font: one text
  EXPECT_EQ(B, A);
  A.NumberFormat = "0.00";
  EXPECT_EQ(B.NumberFormat.size(), 1000u);
  EXPECT_EQ(A.NumberFormat, "0.00");
  EXPECT_FALSE(A == B);
  A.NumberFormat = std::string(1000, '0');  // equal texts compare equal, shared or not
  EXPECT_EQ(A, B);
  EXPECT_FALSE(TqxStyleText::Shared(A.NumberFormat, B.NumberFormat));
  EXPECT_TRUE(TqxCellStyle().NumberFormat.empty());
  EXPECT_EQ(TqxCellStyle().FontName, qxWorkbookDefaultFont);
}

TEST(Workbook, TabTextCopiesAndPastes) {
  TqxWorksheet S;
  const TqxCellRange R = PasteWorksheetText(S, 1, 1, "a\t2.5\r\n\t-1E-3\n");
  EXPECT_EQ(R, (TqxCellRange{1, 1, 2, 2}));
  ASSERT_TRUE(S.Find(1, 2) && S.Find(1, 2)->IsNumber);
  EXPECT_EQ(S.Find(1, 2)->Number, 2.5);
  EXPECT_EQ(S.Find(2, 2)->Number, -0.001);
  EXPECT_EQ(S.Find(2, 1), nullptr);  // empty field: no cell
  EXPECT_EQ(WorksheetRangeText(S, {1, 1, 2, 2}), "a\t2.5\n\t-0.001\n");
}

// Texts holding tabs or line ends, or opening with a quote, go between quotes on the clipboard,
// so that copying and pasting inside a sheet gives back what was copied (a text of carriage
// returns only among them); a quote that opens no quoted field is a character like any other.
TEST(Workbook, CopiedTextsPasteBackAsTheyWere) {
  const std::string Texts[] = {"\r\r\r", "\r", "a\tb", "linha 1\nlinha 2", "linha 1\r\nlinha 2", "\"citado\"", "fim\r",
                               "\"", "x\"y", "\n"};
  for (const std::string& T : Texts) {
    TqxWorksheet A;
    A.SetText(0, 0, T);
    A.SetNumber(0, 1, 2.5);
    A.SetText(1, 0, "depois");
    const std::string Copied = WorksheetRangeText(A, {0, 0, 1, 1});
    TqxWorksheet B;
    EXPECT_EQ(PasteWorksheetText(B, 0, 0, Copied), (TqxCellRange{0, 0, 1, 1})) << Copied;
    ASSERT_NE(B.Find(0, 0), nullptr) << Copied;
    EXPECT_FALSE(B.Find(0, 0)->IsNumber);
    EXPECT_EQ(B.Find(0, 0)->Text, T) << Copied;
    ASSERT_NE(B.Find(0, 1), nullptr) << Copied;
    EXPECT_EQ(B.Find(0, 1)->Number, 2.5);
    ASSERT_NE(B.Find(1, 0), nullptr) << Copied;
    EXPECT_EQ(B.Find(1, 0)->Text, "depois");
    EXPECT_EQ(B.Find(1, 1), nullptr);
  }
  // The clipboard's form, by hand: quoted, inner quotes doubled.
  TqxWorksheet S;
  S.SetText(0, 0, "\r\r\r");
  S.SetText(0, 1, "diz \"oi\"\tok");
  EXPECT_EQ(WorksheetRangeText(S, {0, 0, 0, 1}), "\"\r\r\r\"\t\"diz \"\"oi\"\"\tok\"\n");
  // Text from another program: quoted fields with Windows line ends, and a quote opening none.
  TqxWorksheet P;
  EXPECT_EQ(PasteWorksheetText(P, 0, 0, "\"a\r\nb\"\t\"1\"\r\n\"x\tsem fim\r\n"), (TqxCellRange{0, 0, 1, 1}));
  EXPECT_EQ(P.Find(0, 0)->Text, "a\r\nb");
  ASSERT_TRUE(P.Find(0, 1)->IsNumber);
  EXPECT_EQ(P.Find(0, 1)->Number, 1);
  EXPECT_EQ(P.Find(1, 0)->Text, "\"x");
  EXPECT_EQ(P.Find(1, 1)->Text, "sem fim");
}

TEST_F(WorkbookFiles, XlsxRoundTripKeepsTextsNumbersStylesAndSheets) {
  const TqxWorkbook B = WorkbookTestBook();
  SaveXlsxFile(B, Path("livro.xlsx"));
  const auto L = LoadWorkbookFile(Path("livro.xlsx"));
  ASSERT_EQ(L->SheetCount(), 2);
  EXPECT_EQ(L->Sheet(0).Caption(), "Medidas");
  EXPECT_EQ(L->Sheet(1).Caption(), "Resumo");
  for (int I = 0; I < 2; ++I) {
    const TqxWorksheet &A = B.Sheet(I), &C = L->Sheet(I);
    for (const auto& [Key, Cell] : A.Cells()) {
      const TqxCell* Back = C.Find(Key.first, Key.second);
      ASSERT_NE(Back, nullptr) << Key.first << "," << Key.second;
      EXPECT_EQ(Back->IsNumber, Cell.IsNumber);
      EXPECT_EQ(Back->Number, Cell.Number);  // exactly the same double
      EXPECT_EQ(Back->Text, Cell.Text);
      EXPECT_EQ(Back->Style, Cell.Style);
    }
  }
  // Nothing more either: a merge leaves no cells of its own in the file.
  for (int I = 0; I < 2; ++I) EXPECT_EQ(L->Sheet(I).CellCount(), B.Sheet(I).CellCount()) << I;
  EXPECT_EQ(CellDisplayText(*L->Sheet(0).Find(2, 0)), "2.500");
  ASSERT_EQ(L->Sheet(0).Merges().size(), 1u);
  EXPECT_EQ(L->Sheet(0).Merges()[0], (TqxCellRange{4, 0, 4, 2}));
  EXPECT_EQ(L->Sheet(0).ColWidth(0), 120);
  EXPECT_EQ(L->Sheet(0).RowHeight(4), 30);
  EXPECT_EQ(L->Sheet(0).ColWidth(1), qxWorkbookDefaultColWidth);
}

// Row heights and merges read back as set, on rows with cells and without, each height a whole
// number of pixels from its points (three quarters of a pixel, by hand): 20 pixels, the
// library's own default, which it left out; 0; past the 409.5 points (546 pixels) a workbook
// program takes, cut there. Merges of any size, also of the whole sheet, write no cells.
TEST_F(WorkbookFiles, RowHeightsAndMergesReadBackAsSet) {
  struct THeight {
    int Row, Px, Back;
  };
  const THeight Heights[] = {{0, 20, 20}, {1, 0, 0},     {2, 18, 18},     {3, 41, 41},
                             {5, 1000, 546}, {7, 546, 546}, {1048575, 33, 33}};
  const std::vector<TqxCellRange> Merges = {{0, 0, 0, 2}, {10, 3, 1048575, 3}, {3, 5, 4, 16383}};
  TqxWorkbook B;
  B.AddSheet("Alturas");
  B.AddSheet("Inteira");
  TqxWorksheet& S = B.Sheet(0);
  for (const THeight& H : Heights) S.SetRowHeight(H.Row, H.Px);
  S.AddMerges(Merges);
  S.SetText(0, 0, "título");  // rows 1 and 4 hold cells, the others none
  S.SetNumber(3, 1, 2.5);
  S.At(10, 3).Style.Bold = true;
  B.Sheet(1).AddMerge({0, 0, qxWorkbookMaxRows - 1, qxWorkbookMaxCols - 1});
  SaveXlsxFile(B, Path("alturas.xlsx"));
  const auto L = LoadWorkbookFile(Path("alturas.xlsx"));
  const TqxWorksheet& R = L->Sheet(0);
  for (const THeight& H : Heights) EXPECT_EQ(R.RowHeight(H.Row), H.Back) << H.Row;
  EXPECT_EQ(R.RowHeights().size(), std::size(Heights));
  EXPECT_EQ(R.Merges(), Merges);
  EXPECT_EQ(R.CellCount(), 3u);
  EXPECT_TRUE(R.Find(10, 3)->Style.Bold);
  EXPECT_EQ(L->Sheet(1).Merges(), (std::vector<TqxCellRange>{{0, 0, qxWorkbookMaxRows - 1, qxWorkbookMaxCols - 1}}));
  EXPECT_EQ(L->Sheet(1).CellCount(), 0u);
}

// Sheets of the same cells, styles and layout are saved as one part in as many entries: the
// reading reads it once, and the sheets read back share their layout; a sheet that differs by a
// cell has its own. The first sheet, marked selected in the file, has its own part.
TEST_F(WorkbookFiles, SheetsOfTheSameContentSaveAsOnePart) {
  TqxWorkbook B;
  for (const char* Name : {"A", "B", "C", "D"}) {
    B.AddSheet(Name);
    TqxWorksheet& S = B.Sheet(B.SheetCount() - 1);
    S.SetNumber(0, 0, 1.5);
    S.SetText(1, 0, "mesmo");
    for (int Row = 0; Row < 2000; Row += 2) S.SetRowHeight(Row, 30);
    S.SetColWidth(2, 90);
  }
  B.Sheet(3).SetNumber(5, 5, 7);
  SaveXlsxFile(B, Path("iguais.xlsx"));
  // Each sheet has an entry of its own (as other programs read them); those of B and C hold the
  // very same packed bytes, the others bytes of their own.
  const auto Packed = [&](int Sheet) {
    unzFile Z = unzOpen64(Path("iguais.xlsx").c_str());
    std::string Bytes;
    if (Z && unzLocateFile(Z, ("xl/worksheets/sheet" + std::to_string(Sheet) + ".xml").c_str(), 1) == UNZ_OK &&
        unzOpenCurrentFile2(Z, nullptr, nullptr, 1) == UNZ_OK) {
      char Buf[65536];
      int N;
      while ((N = unzReadCurrentFile(Z, Buf, sizeof Buf)) > 0) Bytes.append(Buf, static_cast<std::size_t>(N));
      unzCloseCurrentFile(Z);
    }
    if (Z) unzClose(Z);
    return Bytes;
  };
  const std::string Parts[] = {Packed(1), Packed(2), Packed(3), Packed(4)};
  for (const std::string& Part : Parts) EXPECT_FALSE(Part.empty());
  EXPECT_EQ(Parts[1], Parts[2]);
  EXPECT_NE(Parts[0], Parts[1]);
  EXPECT_NE(Parts[3], Parts[1]);
  const auto L = LoadWorkbookFile(Path("iguais.xlsx"));
  ASSERT_EQ(L->SheetCount(), 4);
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(L->Sheet(I).Find(0, 0)->Number, 1.5) << I;
    EXPECT_EQ(L->Sheet(I).Find(1, 0)->Text, "mesmo") << I;
    EXPECT_EQ(L->Sheet(I).RowHeights().size(), 1000u) << I;
    EXPECT_EQ(L->Sheet(I).ColWidth(2), 90) << I;
    // Sheets read from one part, or from parts of one layout, share it.
    EXPECT_EQ(&L->Sheet(I).RowHeights(), &L->Sheet(0).RowHeights()) << I;
  }
  EXPECT_EQ(L->Sheet(3).Find(5, 5)->Number, 7);
  EXPECT_EQ(L->Sheet(2).Find(5, 5), nullptr);
}

// What a save holds reads back whole in the importer's reading when it holds more cells than a
// sheet window opens (a script may fill a book so): the window refuses it by its bound, not as
// damaged. Plain build only: a million cells take seconds under the sanitizers.
TEST_F(WorkbookFiles, ASaveOfMoreCellsThanAWindowOpensReadsBackInTheImporter) {
  if (QX_TEST_ASAN) GTEST_SKIP() << "a million cells: the plain build alone";
  TqxWorkbook B;
  B.AddSheet("Um");
  B.AddSheet("Dois");
  const int Rows = static_cast<int>(qxWorkbookMaxWindowCells / 4) + 1;  // 2 columns a row, 2 sheets
  for (int S = 0; S < 2; ++S)
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < 2; ++C) B.Sheet(S).SetNumber(R, C, R + C / 4.0 + S);
  SaveXlsxFile(B, Path("muitas.xlsx"));
  try {
    LoadWorkbookFile(Path("muitas.xlsx"));
    ADD_FAILURE() << "the window read more cells than it holds";
  } catch (const EqxWorkbookLimit& E) {
    EXPECT_EQ(E.Message(), WorkbookTooManyCellsMessage(Path("muitas.xlsx")));
  }
  const auto Read = TqxXlsxBook::ReadFile(Path("muitas.xlsx"), TqxXlsxKeep::Values);
  std::size_t Right = 0;
  for (int S = 0; S < 2; ++S)
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < 2; ++C) {
        TqxXlsxBook::TValue V;
        Right += Read->Find(S, R, C, V) && V.IsNumber && V.Number == R + C / 4.0 + S;
      }
  EXPECT_EQ(Right, 4u * static_cast<std::size_t>(Rows));
}

// Captions that become one name once the characters workbook files refuse are replaced: the later
// one is cut to 25 characters (never inside an accented letter) and numbered.
TEST_F(WorkbookFiles, SheetNamesEqualOnceCleanedAreNumberedWholeCharacters) {
  TqxWorkbook B;
  ASSERT_TRUE(B.AddSheet("Estatísticas da turma ação: 1"));
  ASSERT_TRUE(B.AddSheet("Estatísticas da turma ação* 1"));
  SaveXlsxFile(B, Path("nomes.xlsx"));
  const auto L = LoadWorkbookFile(Path("nomes.xlsx"));
  ASSERT_EQ(L->SheetCount(), 2);
  EXPECT_EQ(L->Sheet(0).Caption(), "Estatísticas da turma ação_ 1");
  EXPECT_EQ(L->Sheet(1).Caption(), "Estatísticas da turma açã (2)");  // 25 characters, by hand
}

// Doubles that need all 17 digits, the extremes and a negative zero come back bit for bit, and the
// sheet part holds their shortest exact text (values and texts: Python float.hex and repr).
TEST_F(WorkbookFiles, XlsxNumbersRoundTripExactly) {
  struct TCase { double Value; const char* Text; };
  const TCase Cases[] = {
      {0x1.3333333333334p-2, "0.30000000000000004"},        // 0.1 + 0.2
      {0x1.5555555555555p-2, "0.3333333333333333"},         // 1/3
      {0x1.c92d503f699ccp-998, "6.666666666666667e-301"},   // 2/3 * 1e-300
      {0x1.fffffffffffffp+1023, "1.7976931348623157e+308"}, // largest double
      {0x0.0000000000001p-1022, "5e-324"},                  // smallest subnormal
      {0x1.b69b4ba630f35p+56, "123456789012345680"},        // 123456789012345678: repr 1.2345678901234568e+17, fixed form shorter
      {-0x1.0c6f7a0b5ed8dp-22, "-2.5e-07"},                 // -2.5e-7
  };
  TqxWorkbook B = WorkbookTestBook();
  TqxWorksheet& S = B.Sheet(1);
  for (int I = 0; I < static_cast<int>(std::size(Cases)); ++I) S.SetNumber(20 + I, 1, Cases[I].Value);
  S.SetNumber(30, 1, -0.0);
  SaveXlsxFile(B, Path("exatos.xlsx"));
  const auto L = LoadWorkbookFile(Path("exatos.xlsx"));
  for (int I = 0; I < static_cast<int>(std::size(Cases)); ++I) {
    const TqxCell* C = L->Sheet(1).Find(20 + I, 1);
    ASSERT_TRUE(C && C->IsNumber) << Cases[I].Text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(C->Number), std::bit_cast<std::uint64_t>(Cases[I].Value)) << Cases[I].Text;
  }
  const TqxCell* Zero = L->Sheet(1).Find(30, 1);
  ASSERT_TRUE(Zero && Zero->IsNumber);
  EXPECT_EQ(Zero->Number, 0.0);
  EXPECT_TRUE(std::signbit(Zero->Number));
  // The other cells are untouched by the rewriting.
  const TqxWorkbook Plain = WorkbookTestBook();
  for (int I = 0; I < 2; ++I)
    for (const auto& [Key, Cell] : Plain.Sheet(I).Cells()) {
      const TqxCell* Back = L->Sheet(I).Find(Key.first, Key.second);
      ASSERT_NE(Back, nullptr);
      EXPECT_EQ(Back->IsNumber, Cell.IsNumber);
      EXPECT_EQ(Back->Number, Cell.Number);
      EXPECT_EQ(Back->Text, Cell.Text);
      EXPECT_EQ(Back->Style, Cell.Style);
    }
  EXPECT_EQ(L->Sheet(0).Merges().size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
  if (std::system("command -v unzip > /dev/null 2>&1") != 0) GTEST_SKIP() << "unzip não instalado";
  // Every part's checksum holds, and the sheet part shows the exact texts.
  EXPECT_EQ(std::system(("unzip -tqq '" + Path("exatos.xlsx") + "' > /dev/null").c_str()), 0);
  const std::string Xml = Path("folha2.xml");
  ASSERT_EQ(std::system(("unzip -p '" + Path("exatos.xlsx") + "' xl/worksheets/sheet2.xml > '" + Xml + "'").c_str()), 0);
  const std::string Sheet = WorkbookTestRead(Xml);
  for (const TCase& C : Cases) EXPECT_NE(Sheet.find(std::string("<v>") + C.Text + "</v>"), std::string::npos) << C.Text;
}

// An independent reader (the xlsx2csv program) sees the texts we wrote.
TEST_F(WorkbookFiles, XlsxReadsWithAnotherProgram) {
  if (std::system("command -v xlsx2csv > /dev/null 2>&1") != 0) {
    if (std::getenv("CI")) FAIL() << "xlsx2csv não instalado";
    GTEST_SKIP() << "xlsx2csv não instalado (tools/deps.sh o instala)";
  }
  SaveXlsxFile(WorkbookTestBook(), Path("livro.xlsx"));
  const std::string Cmd = "xlsx2csv -a -d tab '" + Path("livro.xlsx") + "' '" + Path("csv") + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(Cmd.c_str()), 0);
  // Expected lines by hand from the book: xlsx2csv prints numbers of the general format as
  // Python's '%g' does ('%g' % (1/3) is 0.333333) and "0.000" with three decimals; the empty
  // row 4 is an empty line; trailing empty fields dropped.
  auto Lines = [](const std::string& Csv) {
    std::vector<std::string> L;
    std::string Line;
    for (char C : Csv) {
      if (C == '\r') continue;
      if (C != '\n') { Line += C; continue; }
      while (!Line.empty() && Line.back() == '\t') Line.pop_back();
      L.push_back(Line);
      Line.clear();
    }
    return L;
  };
  EXPECT_EQ(Lines(WorkbookTestRead(Path("csv/Medidas.csv"))),
            (std::vector<std::string>{"Pressão\tTemperatura", "0.1\t0.333333", "2.500\titálico", "",
                                      "Título mesclado"}));
  EXPECT_EQ(Lines(WorkbookTestRead(Path("csv/Resumo.csv"))), std::vector<std::string>{"fim"});
}

TEST(WorkbookXls, FixtureLoadsWithSheetNamesTextsAndNumbers) {
  const auto B = LoadWorkbookFile((WorkbookTestFixtures() / "livro.xls").string());
  ASSERT_EQ(B->SheetCount(), 2);
  // Expected values: those make_xls.py wrote.
  EXPECT_EQ(B->Sheet(0).Caption(), "Dados");
  EXPECT_EQ(B->Sheet(1).Caption(), "Notas");
  const TqxWorksheet& D = B->Sheet(0);
  EXPECT_EQ(D.Find(0, 1)->Text, "Pressão");
  EXPECT_EQ(D.Find(2, 0)->Text, "Luís");
  EXPECT_EQ(D.Find(1, 1)->Number, 2.5);
  EXPECT_EQ(D.Find(2, 1)->Number, 0.1);
  EXPECT_EQ(D.Find(3, 1)->Number, -1234567.875);
  EXPECT_EQ(B->Sheet(1).Find(0, 0)->Number, 42);
  EXPECT_EQ(B->Sheet(1).Find(1, 2)->Text, "fim");
  EXPECT_EQ(B->Sheet(1).Find(0, 1), nullptr);
}

// A sheet window reads an ".xls" of at most its bound of cells; past it, the reading is refused
// with the user's message. (The bound set to the fixture's own count of cells, and to one less.)
TEST(WorkbookXls, ABookOverTheWindowsBoundOfCellsIsRefused) {
  const std::string Path = (WorkbookTestFixtures() / "livro.xls").string();
  const auto Whole = LoadXlsFile(Path);
  std::size_t Cells = 0;
  for (int I = 0; I < Whole->SheetCount(); ++I) Cells += Whole->Sheet(I).CellCount();
  ASSERT_GT(Cells, 2u);
  EXPECT_EQ(LoadXlsFile(Path, Cells)->Sheet(1).Find(1, 2)->Text, "fim");
  try {
    LoadXlsFile(Path, Cells - 1);
    ADD_FAILURE() << "read past the bound";
  } catch (const EqxWorkbookLimit& E) {
    EXPECT_EQ(E.Message(), "A planilha \"" + Path + "\" é grande demais para ser mostrada (mais de 1 milhão de células).");
  }
}

TEST_F(WorkbookFiles, BadFilesAreRefused) {
  SaveXlsxFile(WorkbookTestBook(), Path("bom.xlsx"));
  const std::string Good = WorkbookTestRead(Path("bom.xlsx"));
  ASSERT_GT(Good.size(), 400u);
  // Cut at several places: inside the first part, in the middle, inside the central directory.
  for (std::size_t Cut : {std::size_t(0), std::size_t(10), std::size_t(100), Good.size() / 2, Good.size() - 30, Good.size() - 10}) {
    WorkbookTestWrite(Path("cortado.xlsx"), Good.substr(0, Cut));
    EXPECT_THROW(LoadWorkbookFile(Path("cortado.xlsx")), EqxWorkbookFile) << Cut;
  }
  // A sheet that declares a dimension past the largest sheet.
  WorkbookTestWrite(Path("enorme.xlsx"), WorkbookTestXlsx("<dimension ref=\"A1:XFE2000000\"/><sheetData/>"));
  EXPECT_THROW(LoadWorkbookFile(Path("enorme.xlsx")), EqxWorkbookFile);
  // Cells and indices past what the file holds.
  for (const char* Sheet : {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData>",
                            "<sheetData><row r=\"99999999\"><c><v>1</v></c></row></sheetData>",
                            "<sheetData><row r=\"1\"><c r=\"B2\"><v>1</v></c></row></sheetData>",
                            "<sheetData><row r=\"1\"><c r=\"A1\"><v>nan</v></c></row></sheetData>",
                            "<sheetData/><mergeCells><mergeCell ref=\"B2:A1\"/></mergeCells>"}) {
    WorkbookTestWrite(Path("ruim.xlsx"), WorkbookTestXlsx(Sheet));
    EXPECT_THROW(LoadWorkbookFile(Path("ruim.xlsx")), EqxWorkbookFile) << Sheet;
  }
  // A text file named ".xls".
  WorkbookTestWrite(Path("texto.xls"), "isto não é uma planilha\n");
  EXPECT_THROW(LoadWorkbookFile(Path("texto.xls")), EqxWorkbookFile);
  EXPECT_THROW(LoadXlsFile(Path("texto.xls")), EqxWorkbookFile);
}

TEST_F(WorkbookFiles, InlineStringsAndCellsWithoutReferencesRead) {
  WorkbookTestWrite(Path("min.xlsx"),
                    WorkbookTestXlsx("<dimension ref=\"A1:C1\"/><sheetData><row><c t=\"inlineStr\"><is><t>ola</t></is></c>"
                                     "<c><v>1.5E-3</v></c><c t=\"b\"><v>1</v></c></row></sheetData>"));
  const auto B = LoadWorkbookFile(Path("min.xlsx"));
  EXPECT_EQ(B->Sheet(0).Caption(), "S");
  EXPECT_EQ(B->Sheet(0).Find(0, 0)->Text, "ola");
  EXPECT_EQ(B->Sheet(0).Find(0, 1)->Number, 0.0015);
  EXPECT_EQ(B->Sheet(0).Find(0, 2)->Number, 1);  // a truth value: 1
}

TEST_F(WorkbookFiles, FailedSaveLeavesTheEarlierFile) {
  WorkbookTestWrite(Path("antigo.xlsx"), "antes");
  TqxWorkbook B = WorkbookTestBook();
  EXPECT_THROW(SaveXlsxFile(B, Path("sem/pasta/livro.xlsx")), EqxWorkbookFile);
  B.Sheet(1).SetText(3, 3, std::string(40000, 'x'));  // past the 32 767 characters a cell holds
  EXPECT_THROW(SaveXlsxFile(B, Path("antigo.xlsx")), EqxWorkbookFile);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(WorkbookSaveName("a/b.XLS"), "a/b.xlsx");
  EXPECT_EQ(WorkbookSaveName("a/b.xlsx"), "a/b.xlsx");
  EXPECT_EQ(WorkbookSaveName("dados.txt"), "dados.txt");
  EXPECT_EQ(WorkbookTestRead(Path("antigo.xlsx")), "antes");
}

// A book of the program's own with formulas (their values as a spreadsheet program left them: a
// number, a text, an error value, none) and defined names: saved, the file holds each formula with
// its value as workbook files write them, and both readers read back the same values, the sheet
// window the same formulas and names.
TEST_F(WorkbookFiles, FormulasSaveWithTheirValuesAndReadBack) {
  TqxWorkbook B;
  B.AddSheet("Dados");
  B.AddSheet("Resumo");
  TqxWorksheet& S = B.Sheet(0);
  S.SetNumber(0, 0, 2);
  S.SetNumber(1, 0, 3);
  const auto Formula = [](TqxWorksheet& W, int Row, int Col, const char* F) { W.At(Row, Col).Formula = TqxCellText(F); };
  S.SetNumber(2, 0, 5);
  Formula(S, 2, 0, "A1+A2");
  S.SetText(3, 0, "2x");
  Formula(S, 3, 0, "A1&\"x\"");
  S.SetText(4, 0, "#DIV/0!");
  Formula(S, 4, 0, "1/0");
  Formula(S, 5, 0, "A1*2");  // never computed: no value
  B.Sheet(1).SetNumber(0, 1, 0.1 + 0.2);
  Formula(B.Sheet(1), 0, 1, "SUM(Dados!A1:A2)/50");
  B.DefinedNames() = {{"Taxa", "Dados!$A$1"}, {"Local", "Resumo!$B$1", 1}};
  SaveXlsxFile(B, Path("formulas.xlsx"));

  // The file's own XML (unzip): each formula with its value, typed as workbook files type them.
  const std::string Xml = Path("dados.xml"), Names = Path("livro.xml");
  ASSERT_EQ(std::system(("unzip -p '" + Path("formulas.xlsx") + "' xl/worksheets/sheet1.xml > '" + Xml + "'").c_str()), 0);
  ASSERT_EQ(std::system(("unzip -p '" + Path("formulas.xlsx") + "' xl/workbook.xml > '" + Names + "'").c_str()), 0);
  const std::string Sheet = WorkbookTestRead(Xml), Book = WorkbookTestRead(Names);
  for (const char* Part : {"<f>A1+A2</f><v>5</v>", "t=\"str\"><f>A1&amp;\"x\"</f><v>2x</v>",
                           "t=\"e\"><f>1/0</f><v>#DIV/0!</v>", "<f>A1*2</f></c>"})
    EXPECT_NE(Sheet.find(Part), std::string::npos) << Part;
  EXPECT_NE(Book.find("<definedName name=\"Taxa\">Dados!$A$1</definedName>"), std::string::npos) << Book;
  EXPECT_NE(Book.find("<definedName name=\"Local\" localSheetId=\"1\">Resumo!$B$1</definedName>"), std::string::npos) << Book;

  const auto L = LoadWorkbookFile(Path("formulas.xlsx"));
  const TqxWorksheet& D = L->Sheet(0);
  EXPECT_EQ(D.Find(2, 0)->Number, 5);
  EXPECT_EQ(D.Find(2, 0)->Formula, "A1+A2");
  EXPECT_EQ(D.Find(3, 0)->Text, "2x");
  EXPECT_EQ(D.Find(3, 0)->Formula, "A1&\"x\"");
  EXPECT_EQ(D.Find(4, 0)->Text, "#DIV/0!");
  EXPECT_EQ(D.Find(5, 0)->Formula, "A1*2");
  EXPECT_TRUE(!D.Find(5, 0)->IsNumber && D.Find(5, 0)->Text.empty());
  EXPECT_EQ(L->Sheet(1).Find(0, 1)->Number, 0.1 + 0.2);
  EXPECT_EQ(L->Sheet(1).Find(0, 1)->Formula, "SUM(Dados!A1:A2)/50");
  // The file lists the names in their order (the writer's), here Local before Taxa.
  EXPECT_EQ(L->DefinedNames(), (std::vector<TqxDefinedName>{B.DefinedNames()[1], B.DefinedNames()[0]}));
  EXPECT_EQ(WorkbookFormulasNotKeptMessage(*L), "");
  const auto V = TqxXlsxBook::ReadFile(Path("formulas.xlsx"), TqxXlsxKeep::Values);
  TqxXlsxBook::TValue Value;
  EXPECT_TRUE(V->Find(0, 2, 0, Value) && Value.IsNumber && Value.Number == 5);
  EXPECT_TRUE(V->Find(0, 4, 0, Value) && Value.Text == "#DIV/0!");
  EXPECT_FALSE(V->Find(0, 5, 0, Value));  // no value: an empty cell
}

// What a save cannot keep is counted and said: formulas whose cells rows or columns moved, those
// and the names that name a sheet renamed, names the file cannot take; a value written into a cell
// replaces its formula (the user's own change, nothing to say).
TEST(Workbook, FormulasThatASaveCannotKeepAreSaid) {
  TqxWorkbook B;
  B.AddSheet("Dados");
  B.AddSheet("Resumo");
  const auto Formula = [&](int Sheet, int Row, int Col, const char* F) {
    B.Sheet(Sheet).SetNumber(Row, Col, 1);
    B.Sheet(Sheet).At(Row, Col).Formula = TqxCellText(F);
  };
  Formula(0, 4, 1, "A5*2");
  Formula(0, 2, 3, "B1");
  Formula(1, 0, 0, "Dados!B5");
  Formula(1, 1, 0, "A1+1");
  EXPECT_EQ(WorkbookFormulasNotKeptMessage(B), "");
  B.Sheet(1).SetNumber(1, 0, 7);  // typed over: the formula goes
  EXPECT_EQ(B.Sheet(1).Find(1, 0)->Formula, "");
  B.Sheet(0).InsertRow(1);
  EXPECT_EQ(B.Sheet(0).Find(5, 1)->Formula, "");
  EXPECT_EQ(B.Sheet(0).Find(5, 1)->Number, 1);
  EXPECT_EQ(B.Sheet(0).FormulasNotKept(), (TqxWorksheet::TFormulasNotKept{2, 3, 3}));
  EXPECT_EQ(WorkbookFormulasNotKeptMessage(B),
            "As fórmulas de 2 células não serão gravadas (só os seus valores), a primeira na célula D4 da folha Dados.");
  B.DefinedNames() = {{"Taxa", "Dados!$A$1"}, {"Dois", "2"}, {std::string(128, 'n'), "1"}};
  ASSERT_TRUE(B.SetSheetCaption(0, "Medidas"));
  EXPECT_EQ(B.Sheet(1).Find(0, 0)->Formula, "");
  EXPECT_EQ(B.DefinedNames().size(), 2u);
  EXPECT_EQ(B.NamesNotKept(), 1u);
  EXPECT_EQ(WorkbookFormulasNotKeptMessage(B),
            "As fórmulas de 3 células não serão gravadas (só os seus valores), a primeira na célula D4 da folha Medidas. "
            "2 nomes definidos não serão gravados.");
  // Cleared sheets have no cells whose formulas a save would drop.
  B.Sheet(0).Clear();
  B.Sheet(1).Clear();
  EXPECT_EQ(WorkbookFormulasNotKeptMessage(B), "2 nomes definidos não serão gravados.");
}
