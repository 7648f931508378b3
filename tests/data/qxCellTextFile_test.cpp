/*
 * Checks that a string grid survives a trip through its text form: a "columns,rows" header, then
 * one "column,row,text" line per filled cell. Tests either go through a real file at the fixture's
 * path, comparing raw bytes, or hand bytes straight to the reader and writer. Failure cases also
 * check what the grid or the file still holds after the exception.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "qxCellTextFile.h"
#include "qxFileUtils.h"
#include "qxStringGridCells.h"

namespace {

class CellTextFile : public ::testing::Test {
protected:
  void TearDown() override {
    // The error_code overload keeps remove from throwing; several tests never create the file.
    std::error_code Ec;
    std::filesystem::remove(Path, Ec);
  }
  void Write(const std::string& Bytes) const {
    // Binary mode stops the platform from translating line ends, so CR LF comparisons stay exact.
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F << Bytes;
  }
  std::string Read() const {
    std::ifstream F(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  }
  const std::string Path = MakeUniqueFileName(GetTempDirWithSlash(), "celltext", ".exp");
};

TEST_F(CellTextFile, SavesExactBytesAndLoadsThemBack) {
  TkpStringGridCells G;
  G.SetColCount(3);
  G.SetRowCount(2);
  G.SetCell(0, 0, "a");
  // The comma in the text is deliberate: in "2,1,x,y" only the first two commas separate fields,
  // so the rest loads back as "x,y".
  G.SetCell(2, 1, "x,y");
  SaveCellTextFile(G, Path);
  EXPECT_EQ(Read(), std::string("3,2\r\n0,0,a\r\n2,1,x,y\r\n"));  // by hand from the format
  TkpStringGridCells L;  // 5 x 5
  LoadCellTextFile(L, Path);
  EXPECT_EQ(L.ColCount(), 3);
  EXPECT_EQ(L.RowCount(), 2);
  EXPECT_EQ(L.GetCell(0, 0), "a");
  EXPECT_EQ(L.GetCell(2, 1), "x,y");
  EXPECT_EQ(L.GetCell(1, 1), "");
}

TEST_F(CellTextFile, OrderIsRowsThenColumns) {
  TkpStringGridCells G;
  G.SetCell(3, 1, "d");
  G.SetCell(0, 2, "e");
  G.SetCell(1, 1, "c");
  // Row decides first, then column: (1,1) and (3,1) precede (0,2), whatever order the cells were
  // set in.
  EXPECT_EQ(CellTextFileBytes(G), "5,5\r\n1,1,c\r\n3,1,d\r\n0,2,e\r\n");
}

TEST_F(CellTextFile, EmptyHeaderKeepsSizeAndLoadingNeverClears) {
  TkpStringGridCells G;
  G.SetColCount(7);
  G.SetCell(4, 4, "kept");
  // A blank first line leaves the 7 x 5 size alone, and cells not listed keep their text.
  ReadCellText(G, "\n1,2,novo\n");
  EXPECT_EQ(G.ColCount(), 7);
  EXPECT_EQ(G.RowCount(), 5);
  EXPECT_EQ(G.GetCell(1, 2), "novo");
  EXPECT_EQ(G.GetCell(4, 4), "kept");
}

TEST_F(CellTextFile, MissingFileRaisesAndKeepsGrid) {
  TkpStringGridCells G;
  G.SetCell(1, 1, "x");
  try {
    LoadCellTextFile(G, Path);
    FAIL() << "no exception";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.Message(), "File " + Path + " not found");
  }
  EXPECT_EQ(G.GetCell(1, 1), "x");
  EXPECT_EQ(G.ColCount(), 5);
}

TEST_F(CellTextFile, BadNumbersRaiseConversionError) {
  struct TCase { const char* Bytes; const char* Kept; };
  // Kept is what cell (1,1) holds after the throw: lines before the bad one stay applied, while a
  // bad header stops the load before any cell is set.
  const TCase Cases[] = {
      {"5,5\r\n1,1,ok\r\nx,1,a\r\n", "ok"},
      {"5,5\r\n1,1,ok\r\n1,y,a\r\n", "ok"},
      {"5,5\r\n1,1,ok\r\n2\r\n", "ok"},
      {"5,5\r\n1,1,ok\r\n\r\n3,3,z\r\n", "ok"},  // an empty cell line
      {"a,5\r\n1,1,ok\r\n", ""},
  };
  for (const TCase& C : Cases) {
    TkpStringGridCells G;
    EXPECT_THROW(ReadCellText(G, C.Bytes), EConvertError) << C.Bytes;
    EXPECT_EQ(G.GetCell(1, 1), C.Kept) << C.Bytes;
  }
}

TEST_F(CellTextFile, WindowsCodePageAndUtf8) {
  TkpStringGridCells G;
  G.SetColCount(2);
  G.SetRowCount(2);
  G.SetCell(1, 1, "Pressão €");
  SaveCellTextFile(G, Path);
  // "ã" is 0xE3 and "€" 0x80 in Windows-1252 (the code page's published table).
  EXPECT_EQ(Read(), std::string("2,2\r\n1,1,Press\xE3o \x80\r\n"));
  TkpStringGridCells L;
  LoadCellTextFile(L, Path);
  EXPECT_EQ(L.GetCell(1, 1), "Pressão €");
  TkpStringGridCells U;
  ReadCellText(U, "2,2\n0,1,Pressão\n");  // UTF-8 bytes, LF lines
  EXPECT_EQ(U.GetCell(0, 1), "Pressão");
}

TEST_F(CellTextFile, UnencodableTextLeavesTheFileAlone) {
  Write("old");
  TkpStringGridCells G;
  G.SetCell(1, 1, "\xCE\xB1");  // Greek alpha: no Windows-1252 code
  // Encoding has to fail before the file is opened for writing, or "old" would be lost.
  EXPECT_THROW(SaveCellTextFile(G, Path), EInOutError);
  EXPECT_EQ(Read(), "old");
  EXPECT_THROW(SaveCellTextFile(G, "/nonexistent-folder/x.exp"), EInOutError);
}

}  // namespace
