// Printing of matrices: column blocks, headers, row lines, centring and errors during printing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MatrixOutputTestHelpers.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxVec.h"

namespace {

std::string Blanks(int N) { return std::string(static_cast<std::size_t>(N), ' '); }

// Text right-aligned in 15 characters, the default column width.
std::string Col15(const std::string& Text) { return Blanks(15 - static_cast<int>(Text.size())) + Text; }

TEST(MatrixPrint, FortyColumnsPrintInBlocksOf26And14) {
  // By hand: 392 characters left beside the 8 of the row label hold 26 columns of 15.
  auto M = MakeNamedMatrix("A", {std::vector<double>(40, 1.0)});
  int Cursor = 0;
  EXPECT_EQ(M->NextColBlock(Cursor), 26);
  EXPECT_EQ(Cursor, 26);
  EXPECT_EQ(M->NextColBlock(Cursor), 14);
  EXPECT_EQ(Cursor, 40);
  EXPECT_EQ(M->NextColBlock(Cursor), 0);
  EXPECT_EQ(Cursor, 40);

  std::vector<std::string> Out;
  M->Print(Out);
  ASSERT_EQ(Out.size(), 9u);  // two blocks of header, dashes, row, blank; then the final blank
  EXPECT_EQ(Out[0].size(), 8u + 26 * 15);
  EXPECT_EQ(Out[0].substr(Out[0].size() - 5), "Col26");
  EXPECT_EQ(Out[1], std::string(8 + 26 * 15, '-'));
  EXPECT_EQ(Out[4], "       A" + Col15("Col27") + Out[4].substr(8 + 15));
  EXPECT_EQ(Out[4].size(), 8u + 14 * 15);
  EXPECT_EQ(Out[4].substr(Out[4].size() - 5), "Col40");
  EXPECT_EQ(Out[7], "");
  EXPECT_EQ(Out[8], "");
}

TEST(MatrixPrint, EveryBlockTakesAtLeastOneColumn) {
  // A line narrower than one column: each column gets a block of its own, and printing ends.
  auto M = MakeNamedMatrix("A", {{1, 2, 3}});
  M->SetLineWidth(20);
  std::vector<std::string> Out;
  M->Print(Out);
  ASSERT_EQ(Out.size(), 13u);
  EXPECT_EQ(Out[0], "       A" + Col15("Col1"));
  EXPECT_EQ(Out[4], "       A" + Col15("Col2"));
  EXPECT_EQ(Out[10], "      L1" + Col15("3"));
}

TEST(MatrixPrint, MatrixWithoutColumnsPrintsItsRowsOnce) {
  auto M = MakeNamedMatrix("Z", {{}, {}});
  std::vector<std::string> Out;
  M->Print(Out);
  const std::vector<std::string> Expected = {"       Z", "--------", "      L1", "      L2", "", ""};
  EXPECT_EQ(Out, Expected);
}

TEST(MatrixPrint, RowLinesLabelAndFormatTheElements) {
  auto M = MakeNamedMatrix("A", {{1, 2, 3}, {4, 5, 6}, {1.5, MissValue, 0.000001}});
  M->SetRowName(1, "r1");
  std::vector<std::string> Out;
  // Unnamed row 3: "L3" right-aligned in MaxIDSize 8; 1E-006 is the 3-digit exponent form.
  const std::string Row3 = "      L3" + Col15("1.5") + Col15("-") + Col15("1E-006");
  EXPECT_EQ(M->PrintRow(3, 1, 3, Out), static_cast<int>(Row3.size()));
  // A count running past the last column is cut there.
  EXPECT_EQ(M->PrintRow(3, 2, 5, Out), 8 + 30);
  EXPECT_EQ(M->PrintRow(1, 3, 1, Out), 8 + 15);
  const std::vector<std::string> Expected = {Row3, "      L3" + Col15("-") + Col15("1E-006"), "      r1" + Col15("3")};
  EXPECT_EQ(Out, Expected);
}

TEST(MatrixPrint, HeaderLinesOfAGeneralMatrix) {
  auto M = MakeNamedMatrix("A", {{1, 2}, {3, 4}});
  std::vector<std::string> Out;
  M->PrintHeader(Out);
  const std::vector<std::string> Expected = {"Tipo:    Geral", "Nome:    A", "Linhas:  2", "Colunas: 2"};
  EXPECT_EQ(Out, Expected);
}

TEST(MatrixPrint, ColumnHeadersWithLabelOrWithoutNameList) {
  auto M = MakeNamedMatrix("A", {{1, 2, 3}});
  M->SetMLab("Teste");
  M->SetColName(2, "Peso");
  std::vector<std::string> Out;
  M->PrintColHeader(1, 2, Out);
  const std::string Header = "       A" + Col15("Peso") + Col15("Col3");
  std::vector<std::string> Expected = {"Teste", Header, std::string(Header.size(), '-')};
  EXPECT_EQ(Out, Expected);

  M->ClearColNames();
  M->SetMLab("");
  Out.clear();
  M->PrintColHeader(0, 1, Out);
  Expected = {"       A" + Col15("Col1"), std::string(23, '-')};
  EXPECT_EQ(Out, Expected);
}

TEST(MatrixPrint, SelectedColumnHeader) {
  auto M = MakeNamedMatrix("", {{1, 2, 3}});
  M->SetColName(3, "Altura");
  const auto Index = TqxLIVec::CreateFromArray({3, 1});
  std::vector<std::string> Out;
  M->PrintColHeaderSel(*Index, Out);
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_EQ(Out[0], "    SNom" + Col15("Altura") + Col15("Col1"));

  int Cursor = 0;
  EXPECT_EQ(M->NextColBlockSel(Cursor, *Index), 2);
  EXPECT_EQ(Cursor, 2);
  EXPECT_EQ(M->NextColBlockSel(Cursor, *Index), 0);
}

TEST(MatrixPrint, CentredLinesOn110AndWideLinesLeftAsTheyAre) {
  auto M = MakeNamedMatrix("A", {{0}});
  M->SetMLab("Teste");
  M->SetCenterLines(true);
  std::vector<std::string> Out;
  M->Print(Out);
  // By hand: 110 div 2 - 5 div 2 = 53 blanks before the label, 55 - 23 div 2 = 44 before the
  // 23-character lines.
  const std::vector<std::string> Expected = {Blanks(53) + "Teste", Blanks(44) + "       A" + Col15("Col1"),
                                             Blanks(44) + std::string(23, '-'), Blanks(44) + "      L1" + Col15("0"),
                                             "", ""};
  EXPECT_EQ(Out, Expected);

  // Seven columns make a 113-character line: wider than the centring width, printed unshifted.
  auto Wide = MakeNamedMatrix("W", {std::vector<double>(7, 1.0)});
  Wide->SetCenterLines(true);
  Out.clear();
  Wide->Print(Out);
  ASSERT_EQ(Out.size(), 5u);
  EXPECT_EQ(Out[0].size(), 113u);
  EXPECT_EQ(Out[0].substr(0, 8), "       W");
}

// A general matrix whose element texts fail with a given exception.
class FailingMatrix : public TqxGeneral {
public:
  FailingMatrix(bool OurFamily) : TqxGeneral(1, 1), FOurFamily(OurFamily) { SetName("F"); }
  std::string GetAsString(int, int) const override {
    if (FOurFamily) throw Exception("falha");
    throw std::logic_error("outra");
  }

private:
  bool FOurFamily;
};

TEST(MatrixPrint, OurExceptionsEndThePrintWithANoteOthersPass) {
  FailingMatrix Ours(true);
  std::vector<std::string> Out;
  Ours.Print(Out);
  const std::vector<std::string> Expected = {"       F" + Col15("Col1"), std::string(23, '-'), "F: falha", ""};
  EXPECT_EQ(Out, Expected);

  FailingMatrix Other(false);
  Out.clear();
  EXPECT_THROW(Other.Print(Out), std::logic_error);

  // A matrix that claims more columns than its rows hold: the range error becomes the note.
  auto M = MakeNamedMatrix("A", {{1, 2}});
  M->SetNCols(3);
  std::string RangeMessage;
  try {
    M->Get(1, 3);
  } catch (const Exception& E) {
    RangeMessage = E.Message();
  }
  ASSERT_FALSE(RangeMessage.empty());
  Out.clear();
  M->Print(Out);
  ASSERT_EQ(Out.size(), 4u);
  EXPECT_EQ(Out[2], "A: " + RangeMessage);
  EXPECT_EQ(Out[3], "");
}

}  // namespace
