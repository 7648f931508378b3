/*
 * Checks the exploratory analyses (letter values, stem and leaf, moving medians, list by table) on
 * one small data set whose results can be worked out by hand. Each test fills an options struct,
 * runs one analysis and then reads what it left behind: lines in the output document, objects
 * handed to the store event, and calls recorded by the chart builder. Letter values and moving
 * medians take a factory for their output, so the tests can count how often a document was
 * requested; the other two write to a document passed in directly. Runs within a test share these
 * recorders, which are cleared wherever a later check must see only the later run.
 */
#include "qxExploratorio.h"

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "qxChartBuilder.h"
#include "qxDataSetCol.h"
#include "qxExceptions.h"

using namespace qxfix;

namespace {

// x = 1..20 and a factor g: "a" for the first 12 rows, "b" for the rest; a quantitative factor q
// (levels "1", "2", alternating) and an ordered factor o.
std::unique_ptr<TqxDataSet> Vinte() {
  std::vector<double> X, Y;
  for (int i = 1; i <= 20; ++i) {
    X.push_back(i);
    // The remainders run through 7, 3, 10, 6, ... and repeat after 11 rows: x = 11 gives 0 and x =
    // 12 gives 7 again. So y is not monotone in x and has ties.
    Y.push_back((i * 7) % 11);
  }
  auto D = NumericDataSet("vinte", {{"x", X}, {"y", Y}});
  auto G = std::make_unique<TqxQualitative>("g", "", 8);
  G->AddLevel("a");
  G->AddLevel("b");
  D->AppendCol(std::move(G));
  auto Q = std::make_unique<TqxQuantitative>("q", "", 8);
  Q->AddLevel("1");
  Q->AddLevel("2");
  D->AppendCol(std::move(Q));
  auto O = std::make_unique<TqxOrdered>("o", "", 8);
  O->AddLevel("baixo");
  D->AppendCol(std::move(O));
  // The columns are now x = 1, y = 2, g = 3, q = 4, o = 5. Factor cells take zero-based level
  // codes, so 0 in column 3 is "a" and 1 is "b"; the levels had to be added in that order. Rows
  // and columns themselves count from 1.
  for (int i = 1; i <= 20; ++i) {
    D->Set(i, 3, i <= 12 ? 0 : 1);
    D->Set(i, 4, (i - 1) % 2);
    D->Set(i, 5, 0);
  }
  return D;
}

// Every line of every block, in order.
std::vector<std::string> AllLines(const TBXML_Output& Out) {
  std::vector<std::string> R;
  for (int b = 0; b < Out.BlockCount(); ++b)
    for (const std::string& L : Out.Block(b).Lines) R.push_back(L);
  return R;
}

// The lines holding Tag, in order.
std::vector<std::string> LinesWith(const TBXML_Output& Out, const std::string& Tag) {
  std::vector<std::string> R;
  for (const std::string& L : AllLines(Out))
    if (L.find(Tag) != std::string::npos) R.push_back(L);
  return R;
}

// Gives each test a fresh data set, document and store, since the framework builds a new fixture
// object per test. The chart builder is not part of it and is shared between tests.
class Exploratory : public ::testing::Test {
protected:
  std::unique_ptr<TqxDataSet> Data = Vinte();
  TqxBXML_Output Out;
  TStoreRecorder Store;
  int OutputsMade = 0;
  // The returned function counts its calls and lends a pointer to Out, which the fixture keeps
  // owning. It captures this, so it must not outlive the fixture.
  TqxOutputFactory Factory() {
    return [this]() -> TqxBXML_Output* {
      ++OutputsMade;
      return &Out;
    };
  }
};

TEST_F(Exploratory, LetterValuesOfOneToTwenty) {
  TqxLetterValuesOptions O;
  O.Variables = {"x"};
  O.Print = false;
  O.Save = true;
  RunLetterValues(*Data, O, Factory(), Store.Event(), nullptr);
  EXPECT_EQ(OutputsMade, 0);
  ASSERT_EQ(Store.Objects.size(), 1u);
  const auto& VL = dynamic_cast<TqxDataSet&>(*Store.Objects[0]);
  EXPECT_EQ(VL.GetName(), "VL_vinte_1");
  auto Col = [&VL](const char* Name) { return VL.GetStruct().IndexOf(Name); };
  // By hand: depths (n + 1) / 2 = 10.5, then (floor(d) + 1) / 2 = 5.5, 3, 2; extremes 1 and 20.
  struct Row {
    double Depth, Low, High;
  };
  // Because x is its own rank, the lower value equals the depth d and the upper one is 21 - d:
  // depth 5.5 averages ranks 5 and 6 to 5.5 from below, and ranks 15 and 16 to 15.5 from above.
  const Row Rows[] = {{10.5, 10.5, 10.5}, {5.5, 5.5, 15.5}, {3, 3, 18}, {2, 2, 19}};
  ASSERT_EQ(VL.GetNRows(), 5);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_DOUBLE_EQ(VL.Get(r + 1, Col("Profundidade")), Rows[r].Depth);
    // The first row is the median, for which only depth and mean are checked.
    if (r > 0) {
      EXPECT_DOUBLE_EQ(VL.Get(r + 1, Col("Inferior")), Rows[r].Low);
      EXPECT_DOUBLE_EQ(VL.Get(r + 1, Col("Superior")), Rows[r].High);
    }
    EXPECT_DOUBLE_EQ(VL.Get(r + 1, Col("Media")), 10.5);   // every pair is symmetric about 10.5
  }
  // The fifth row holds the extremes, after the four depths.
  EXPECT_DOUBLE_EQ(VL.Get(5, Col("Inferior")), 1);
  EXPECT_DOUBLE_EQ(VL.Get(5, Col("Superior")), 20);
}

TEST_F(Exploratory, LetterValuesPerGroupKeptWithoutAnOutput) {
  TqxLetterValuesOptions O;
  O.Variables = {"x", "y"};
  O.Groups = {"g"};
  O.Print = false;
  O.Save = true;
  RunLetterValues(*Data, O, Factory(), Store.Event(), nullptr);
  EXPECT_EQ(OutputsMade, 0);
  // Two variables and two groups give two objects, so the variables of a group share one data set.
  ASSERT_EQ(Store.Objects.size(), 2u);
  // A result of 0 from rfind with start 0 means the name begins with the prefix.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Store.Matrix(i)->GetName().rfind("VL_", 0), 0u);

  // Printed: the header, then one table per group.
  Store.Objects.clear();
  O.Print = true;
  O.Save = false;
  // The filter drops rows 1 and 2, both in group "a", so both groups still have rows and two
  // tables are expected.
  O.Filter = "x > 2";
  RunLetterValues(*Data, O, Factory(), Store.Event(), nullptr);
  EXPECT_EQ(OutputsMade, 1);
  EXPECT_TRUE(Store.Objects.empty());
  EXPECT_EQ(MatrixLines(Out).size(), 2u);
  EXPECT_EQ(PropertyLines(Out), (std::vector<std::pair<std::string, std::string>>{{"Conjunto de Dados:", "vinte"},
                                                                                   {"Filtro:", "x > 2"},
                                                                                   {"Variáveis de Grupo:", "g"},
                                                                                   {"Variáveis:", "x, y"}}));
}

TEST_F(Exploratory, StemAndLeafGroupTitlesOnlyWithSeveralGroups) {
  TqxStemLeafOptions O;
  O.Variables = {"x"};
  RunStemAndLeaf(*Data, O, Out, Store.Event(), nullptr);
  EXPECT_FALSE(Out.TextOpen());
  EXPECT_TRUE(LinesWith(Out, "<title2>").empty());
  EXPECT_EQ(LinesWith(Out, "<title3>").size(), 1u);
  EXPECT_EQ(PropertyLines(Out).back(), (std::pair<std::string, std::string>{"Variáveis:", "x"}));

  // The document accumulates lines, so the ungrouped run must go before the titles are collected.
  Out.Clear();
  O.Groups = {"g"};
  O.SaveData = true;
  RunStemAndLeaf(*Data, O, Out, Store.Event(), nullptr);
  // Each diagram's own title (level 3) follows its group's title (level 2), which names the data set
  // and the group, not the group's copy ("vinte_1").
  std::vector<std::string> Titles;
  for (const std::string& L : AllLines(Out))
    if (L.find("<title2>") != std::string::npos || L.find("<title3>") != std::string::npos) Titles.push_back(L);
  ASSERT_EQ(Titles.size(), 4u);
  EXPECT_NE(Titles[0].find("<title2>vinte - grupo a</title2>"), std::string::npos) << Titles[0];
  EXPECT_NE(Titles[1].find("<title3>"), std::string::npos);
  EXPECT_NE(Titles[2].find("<title2>vinte - grupo b</title2>"), std::string::npos) << Titles[2];
  EXPECT_NE(Titles[3].find("<title3>"), std::string::npos);
  EXPECT_EQ(Store.Objects.size(), 2u);
}

TEST_F(Exploratory, StemAndLeafClosesItsBlockAfterAnError) {
  // One value repeated, too large for a unit step: the display raises after the header.
  auto Big = NumericDataSet("big", {{"v", {1e19, 1e19, 1e19}}});
  TqxStemLeafOptions O;
  O.Variables = {"v"};
  EXPECT_THROW(RunStemAndLeaf(*Big, O, Out, Store.Event(), nullptr), std::exception);
  // The text block must be closed even when the exception leaves the analysis, or later output
  // would land in it.
  EXPECT_FALSE(Out.TextOpen());
  EXPECT_EQ(PropertyLines(Out).size(), 2u);   // the data set and the variables
}

TEST_F(Exploratory, MovingMediansNeedsXAndY) {
  TqxMovingMediansOptions O;
  O.Y = {"y"};
  // A name of blanks only counts as no X at all.
  O.X = "  ";
  try {
    RunMovingMedians(*Data, O, Factory(), Store.Event(), nullptr);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Escolha uma variável X");
  }
  // X is valid from here on, so the missing Y is what raises.
  O.X = "x";
  O.Y.clear();
  try {
    RunMovingMedians(*Data, O, Factory(), Store.Event(), nullptr);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Escolha pelo menos uma variável Y");
  }
  // Both refusals come before the factory is called, so bad options leave no empty document.
  EXPECT_EQ(OutputsMade, 0);
}

TEST_F(Exploratory, MovingMediansDataSetWrittenAndNotKept) {
  TqxMovingMediansOptions O;
  O.X = "x";
  O.Y = {"y"};
  O.Kind = TqxSmoothOutput::Data;
  O.Method = 1;
  // The default builder outlives the tests, so calls from an earlier one would spoil the check
  // that no chart was drawn.
  DefaultChartBuilder().Clear();
  RunMovingMedians(*Data, O, Factory(), Store.Event(), nullptr);
  EXPECT_TRUE(Store.Objects.empty());
  EXPECT_TRUE(DefaultChartBuilder().Calls().empty());
  const std::vector<std::string> M = MatrixLines(Out);
  ASSERT_EQ(M.size(), 1u);
  EXPECT_EQ(Attribute(M[0], "Name"), "vinte_1_Alisado");
  const auto P = PropertyLines(Out);
  ASSERT_EQ(P.size(), 4u);
  EXPECT_EQ(P[1], (std::pair<std::string, std::string>{"Variável X:", "x"}));
  EXPECT_EQ(P[2], (std::pair<std::string, std::string>{"Resposta(s):", "y"}));
  EXPECT_EQ(P[3], (std::pair<std::string, std::string>{"Método de Alisamento:", "3RSSH - duplo"}));
}

TEST_F(Exploratory, MovingMediansChartPerGroup) {
  TqxMovingMediansOptions O;
  O.X = "x";
  // The second entry defines a new variable by formula; the chart and the smoothed data set know
  // it by the name before the sign, "Z".
  O.Y = {"y", "Z := y * 2"};
  O.Groups = {"g"};
  O.Kind = TqxSmoothOutput::ChartAndData;
  O.Save = true;
  DefaultChartBuilder().Clear();
  RunMovingMedians(*Data, O, Factory(), Store.Event(), nullptr);
  const std::vector<TqxChartCall>& Calls = DefaultChartBuilder().Calls();
  // One chart per group, with both responses in it: x comes first in the column list, then y and
  // Z.
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Operation, "PlotScatter");
  EXPECT_EQ(Calls[0].MatrixName, "vinte_1_Alisado");
  EXPECT_EQ(Calls[0].Columns, (std::vector<std::string>{"x", "y", "Z"}));
  // Per group: the smoothed data set, then the chart with its title, which names the data set and
  // the group, not the group's copy ("vinte_1").
  const std::vector<std::string> Titles = LinesWith(Out, "Gráfico das Medianas Móveis para ");
  ASSERT_EQ(Titles.size(), 2u);
  EXPECT_NE(Titles[0].find("<string>Gráfico das Medianas Móveis para vinte - grupo a</string>"), std::string::npos)
      << Titles[0];
  EXPECT_NE(Titles[1].find("para vinte - grupo b<"), std::string::npos) << Titles[1];
  EXPECT_EQ(MatrixLines(Out).size(), 2u);
  ASSERT_EQ(Store.Objects.size(), 2u);   // the smoothed data sets (the charts went to the tree)
  EXPECT_EQ(Store.Matrix(1)->GetName(), "vinte_2_Alisado");
  // Calls refers to the builder's own list, so clearing has to wait until the checks are done.
  DefaultChartBuilder().Clear();
}

TEST_F(Exploratory, ListByTableRowFactorsByDefault) {
  TqxListByTableOptions O;
  O.Values = "x";
  RunListByTable(*Data, O, Out);
  EXPECT_EQ(PropertyLines(Out), (std::vector<std::pair<std::string, std::string>>{
                                    {"Variáveis Para Listagem", "x "},
                                    {"Fatores em Linha", "g q "},   // the ordered factor o takes no part
                                    {"Fatores em Coluna", ""}}));
  EXPECT_EQ(LinesWith(Out, "<table").size(), 1u);
  EXPECT_FALSE(Out.TextOpen());
  // The user's data set keeps its row order.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(Data->Get(i, 1), i);

  Out.Clear();
  O.Values = "x,y";
  // With q placed in the columns, only g is left for the default row factors. In these property
  // texts every name is followed by a blank.
  O.ColFactors = "q";
  RunListByTable(*Data, O, Out);
  EXPECT_EQ(PropertyLines(Out), (std::vector<std::pair<std::string, std::string>>{
                                    {"Variáveis Para Listagem", "x y "}, {"Fatores em Linha", "g "}, {"Fatores em Coluna", "q "}}));

  // A column factor that the data set lacks must raise instead of being ignored.
  O.ColFactors = "nada";
  EXPECT_THROW(RunListByTable(*Data, O, Out), Exception);
}

}  // namespace
