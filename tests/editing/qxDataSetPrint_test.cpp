// Printing a data set with colour codes, without windows: what the output document holds.
#include <gtest/gtest.h>

#include "../data/qxDataPrepTestSupport.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSetPrint.h"

namespace {

// D: X = 1, 3, 5, 0; factor G = a, b, b, a.
std::unique_ptr<TqxDataSet> PrintTestData() {
  // The zero in row 4 matters: it is the value that meets X=0 but not X>0.
  return qxprep::MakeDataSet("D", {{"X", std::vector<double>{1, 3, 5, 0}},
                                   {"G", std::vector<const char*>{"a", "b", "b", "a"}}});
}

// The lines of every block, in order.
std::vector<std::string> PrintTestLines(const TqxBXML_Output& Out) {
  std::vector<std::string> L;
  for (int b = 0; b < Out.BlockCount(); ++b)
    for (const std::string& S : Out.Block(b).Lines) L.push_back(S);
  return L;
}

// The row lines of the data-set block (the last block).
std::vector<std::string> PrintTestRows(const TqxBXML_Output& Out) {
  std::vector<std::string> Rows;
  // The data set is written after the legend, so its block is the last one whether or not a legend
  // exists. Cutting each line at "<row " removes what stands before the tag. At least one block
  // must exist.
  for (const std::string& S : Out.Block(Out.BlockCount() - 1).Lines)
    if (S.find("<row ") != std::string::npos) Rows.push_back(S.substr(S.find("<row ")));
  return Rows;
}

// Counts occurrences and not lines, so several coloured cells written on one line are each
// counted.
int PrintTestCount(const std::vector<std::string>& Lines, const std::string& Text) {
  int N = 0;
  for (const std::string& L : Lines)
    for (auto At = L.find(Text); At != std::string::npos; At = L.find(Text, At + 1)) ++N;
  return N;
}

// Colours are 0xRRGGBB and appear in the output as "#RRGGBB", so red is written as "#FF0000".
const std::uint32_t PrintTestRed = 0xFF0000, PrintTestBlue = 0x0000FF, PrintTestGreen = 0x008000;

}  // namespace

TEST(DataSetPrint, WithoutCodesOnlyTheDataSetBlock) {
  auto D = PrintTestData();
  TqxBXML_Output Out;
  PrintDataSetWithColours(Out, *D, {}, {});
  // Without colour codes no legend block is written, which leaves the data set as block 0.
  ASSERT_EQ(Out.BlockCount(), 1);
  EXPECT_EQ(PrintTestCount(PrintTestLines(Out), "legend"), 0);
  EXPECT_EQ(PrintTestCount(PrintTestLines(Out), "cor="), 0);
  EXPECT_EQ(PrintTestRows(Out).size(), 4u);
}

TEST(DataSetPrint, ColourCodesColourTheirCellsAndFillTheLegend) {
  auto D = PrintTestData();
  TqxBXML_Output Out;
  // A colour code holds the variable, the condition, a description and the colour.
  PrintDataSetWithColours(Out, *D, {}, {{"X", "X>2", "grandes", PrintTestRed}});
  ASSERT_EQ(Out.BlockCount(), 2);
  const std::vector<std::string> Legend = Out.Block(0).Lines;
  EXPECT_EQ(PrintTestCount(Legend, "title=\"Legenda\""), 1);
  // The legend shows the condition with ">" escaped as "&gt;", followed by the description in
  // parentheses.
  EXPECT_EQ(PrintTestCount(Legend, "X&gt;2 (grandes)"), 1);
  const auto Rows = PrintTestRows(Out);
  ASSERT_EQ(Rows.size(), 4u);
  // Rows 2 and 3 hold X = 3 and 5.
  EXPECT_EQ(PrintTestCount({Rows[0]}, "cor="), 0);
  EXPECT_NE(Rows[1].find("<e cor=\"#FF0000\">3</e>"), std::string::npos) << Rows[1];
  EXPECT_NE(Rows[2].find("<e cor=\"#FF0000\">5</e>"), std::string::npos) << Rows[2];
  // Exactly two coloured cells in all: a condition on X colours the X cells, while the G cells of
  // the same rows stay plain.
  EXPECT_EQ(PrintTestCount(Rows, "cor="), 2);
  // The colours are supplied through the OnElementColor event of the data set. It must be empty
  // again after printing, or the codes would stay attached to D.
  EXPECT_FALSE(D->OnElementColor);
}

TEST(DataSetPrint, LaterCodesWinBlackWritesNothingUnprintedOnlyInTheLegend) {
  auto D = PrintTestData();
  TqxBXML_Output Out;
  TqxPrintOptions Only;
  // Selection counts once AllVariables is off, so G is not printed although a colour code names
  // it.
  Only.AllVariables = false;
  Only.Selection = "X";
  // Row 1 (X = 1) meets only X>0 and becomes red. Rows 2 and 3 (3 and 5) meet both X>0 and X>2,
  // and the later code makes them blue. Row 4 (0) meets only X=0, whose colour is 0.
  PrintDataSetWithColours(Out, *D, Only,
                          {{"X", "X>0", "", PrintTestRed}, {"X", "X>2", "", PrintTestBlue}, {"X", "X=0", "zero", 0}, {"G", "G=b", "", PrintTestGreen}});
  const auto Legend = Out.Block(0).Lines;
  // The code for G still appears in the legend although its column is not printed.
  EXPECT_EQ(PrintTestCount(Legend, "G=b"), 1);
  EXPECT_EQ(PrintTestCount(Legend, "X=0 (zero)"), 1);
  const auto Rows = PrintTestRows(Out);
  ASSERT_EQ(Rows.size(), 4u);
  EXPECT_NE(Rows[0].find("cor=\"#FF0000\""), std::string::npos);
  EXPECT_NE(Rows[1].find("cor=\"#0000FF\""), std::string::npos);
  EXPECT_NE(Rows[2].find("cor=\"#0000FF\""), std::string::npos);
  EXPECT_EQ(Rows[3].find("cor="), std::string::npos);   // black is no colour
  // Four rows with a single cell each.
  EXPECT_EQ(PrintTestCount(Rows, "<e"), 4);              // X alone
  EXPECT_EQ(PrintTestCount(Rows, "#008000"), 0);
}

TEST(DataSetPrint, FactorConditionsUseLevelNames) {
  auto D = PrintTestData();
  TqxBXML_Output Out;
  // The condition compares with the level text "b", written without quotes, and not with the
  // stored code. It holds in rows 2 and 3.
  PrintDataSetWithColours(Out, *D, {}, {{"G", "G = b", "", PrintTestBlue}});
  const auto Rows = PrintTestRows(Out);
  ASSERT_EQ(Rows.size(), 4u);
  EXPECT_NE(Rows[1].find("<e cor=\"#0000FF\">b</e>"), std::string::npos) << Rows[1];
  EXPECT_NE(Rows[2].find("<e cor=\"#0000FF\">b</e>"), std::string::npos) << Rows[2];
  EXPECT_EQ(PrintTestCount(Rows, "cor="), 2);
}

TEST(DataSetPrint, LaterCodeWithoutConditionColoursItsColumn) {
  auto D = PrintTestData();
  TqxBXML_Output Out;
  // The second code has no condition, so it holds for all four cells of G, while X>4 holds only
  // for the value 5.
  PrintDataSetWithColours(Out, *D, {}, {{"X", "X>4", "", PrintTestRed}, {"G", "", "", PrintTestBlue}});
  const auto Rows = PrintTestRows(Out);
  EXPECT_EQ(PrintTestCount(Rows, "#0000FF"), 4);
  EXPECT_EQ(PrintTestCount(Rows, "#FF0000"), 1);
  // An empty first condition turns colouring off.
  TqxBXML_Output Off;
  // The first code decides for the whole list: its empty condition also disables the valid second
  // one, so there is neither a colour nor a legend block.
  PrintDataSetWithColours(Off, *D, {}, {{"X", "", "", PrintTestRed}, {"X", "X>2", "", PrintTestBlue}});
  EXPECT_EQ(Off.BlockCount(), 1);
  EXPECT_EQ(PrintTestCount(PrintTestRows(Off), "cor="), 0);
}

TEST(DataSetPrint, RowAndVariableChoices) {
  auto D = PrintTestData();
  struct Case {
    TqxPrintOptions Options;
    // The cell text of X expected in each printed row, in order; its size is also the expected
    // number of rows.
    std::vector<std::string> RowStarts;
  };
  TqxPrintOptions Indexes;
  Indexes.Rows = TqxPrintRows::Indexes;
  // Row numbers, not values: rows 1 and 2 hold X = 1 and 3.
  Indexes.Indexes = "1-2";
  TqxPrintOptions Cond;
  Cond.Rows = TqxPrintRows::Condition;
  // Selects by value: rows 2 and 3 hold 3 and 5, while 1 and 0 fail the condition.
  Cond.Condition = "X > 1";
  const Case Cases[] = {{Indexes, {"<e>1</e>", "<e>3</e>"}}, {Cond, {"<e>3</e>", "<e>5</e>"}}};
  for (const Case& C : Cases) {
    TqxBXML_Output Out;
    PrintDataSetWithColours(Out, *D, C.Options, {});
    const auto Rows = PrintTestRows(Out);
    ASSERT_EQ(Rows.size(), C.RowStarts.size());
    for (std::size_t i = 0; i < Rows.size(); ++i) EXPECT_NE(Rows[i].find(C.RowStarts[i]), std::string::npos) << Rows[i];
  }
}

TEST(DataSetPrint, AFailingConditionLeavesNoColourEvent) {
  auto D = PrintTestData();
  TqxBXML_Output Out;
  // The condition lacks its right side, so the failure comes from the colour code itself.
  EXPECT_ANY_THROW(PrintDataSetWithColours(Out, *D, {}, {{"X", "X >", "", PrintTestRed}}));
  EXPECT_FALSE(D->OnElementColor);
  TqxPrintOptions Cond;
  Cond.Rows = TqxPrintRows::Condition;
  Cond.Condition = "Y > 1";
  // Here the colour code is valid and the row condition fails, because D has no variable Y. The
  // event must be empty after this failure too, so its removal cannot depend on the print reaching
  // its end.
  EXPECT_ANY_THROW(PrintDataSetWithColours(Out, *D, Cond, {{"X", "X>1", "", PrintTestRed}}));
  EXPECT_FALSE(D->OnElementColor);
}
