/*
 * Runs ComputeDescriptiveStats on small data sets and compares names, labels, headers and numbers
 * with values from R or worked out by hand. Options go in through a TqxDescriptiveOptions; results
 * come back by three ways: blocks written to a TqxBXML_Output, objects handed to a store recorder,
 * and notices caught by a recording notifier. The engine writes its header first, then handles one
 * group at a time, its data before its table. Wrong options stop a run before the header, while a
 * filter without rows or a failing expression leaves the header standing.
 */
#include "qxEstatisticaDescritiva.h"

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "qxConstTypes.h"
#include "qxDataSetText.h"
#include "qxNotifier.h"

using namespace qxfix;

namespace {

// GoogleTest builds a new fixture for each test, so stored objects and notices start empty. Scope
// is declared after Notices because it refers to it: members are built in order and destroyed in
// reverse, so the notifier outlives its scope.
class DescriptiveEngine : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can dereference Sono
  // without checking it.
  void SetUp() override { Sono = LoadSono(); ASSERT_TRUE(Sono); }

  // Options on "sono": entry extra, group variable group, the dialog's defaults.
  static TqxDescriptiveOptions SonoDefaults() {
    TqxDescriptiveOptions O;
    O.Entries = {"extra"};
    O.Groups = {"group"};
    O.Codes = DefaultDescriptiveCodes(TqxDescFamily::Position);
    return O;
  }
  // Returns the engine's count of groups handled: 2 for "sono" by group, 6 for the crossed
  // factors, 0 when a run stops early. Out may stay null when a test reads its results from Store
  // alone.
  int Run(const TqxDataSet& D, const TqxDescriptiveOptions& O, TqxBXML_Output* Out = nullptr) {
    return ComputeDescriptiveStats(D, O, Out, Store.Event(), this);
  }
  // Result table I of those stored, with its column names.
  const TqxMatrix& Table(std::size_t I) { return *Store.Matrix(I); }
  static std::vector<std::string> ColNames(const TqxMatrix& M) { return *M.GetColNames(); }

  std::unique_ptr<TqxDataSet> Sono;
  TStoreRecorder Store;
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
};

TEST(DescriptiveFixture, SonoDstMatchesItsTextSource) {
  int Code = -1;
  std::unique_ptr<TqxDataSet> FromText = LoadDataSetText((FixtureFolder() / "sono.txt").string(), Code);
  // The load must have succeeded before FromText is dereferenced below; likewise the asserted
  // dimensions guard the cell loops.
  ASSERT_EQ(Code, 0);
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  ASSERT_EQ(Sono->GetName(), "sono");
  EXPECT_EQ(Sono->GetMLab(), "");
  ASSERT_EQ(Sono->GetNCols(), 3);
  ASSERT_EQ(Sono->GetNRows(), 20);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(Sono->GetColName(j), FromText->GetColName(j));
    // Comparing cells as text lets one loop cover numeric columns and factors alike.
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(Sono->CellAsText(i, j), FromText->CellAsText(i, j));
  }
  // The other tests depend on these kinds: "extra" is analysed as a number and "group" splits the
  // rows.
  EXPECT_FALSE(Sono->GetCol(1)->IsFactor());
  EXPECT_TRUE(Sono->GetCol(2)->IsFactor());
  EXPECT_EQ(Sono->CellAsText(20, 3), "10");
}

TEST(DescriptiveCodes, FollowCreationOrderNotCodeOrder) {
  // Curtose (code 12) is created before CoefVar (code 10).
  EXPECT_EQ(DescriptiveCodes(TqxDescFamily::Position, {"CB_CoefVar", "CB_Curtose", "CB_Media", "CBO_Mediana"}),
            (std::vector<int>{0, 12, 10}));
  // A code has meaning only within its family: 0 is the mean here but the minimum among the
  // percentiles. These four give the columns Media, Variancia, DPadrao and Amplitude.
  EXPECT_EQ(DefaultDescriptiveCodes(TqxDescFamily::Position), (std::vector<int>{0, 1, 2, 9}));
  EXPECT_EQ(DefaultDescriptiveCodes(TqxDescFamily::Percentiles), (std::vector<int>{0, 4, 5, 6, 7}));
  // A box that belongs to the other family is passed over without an error, which leaves an empty
  // list.
  EXPECT_EQ(DescriptiveCodes(TqxDescFamily::Percentiles, {"CB_Media"}), std::vector<int>{});
}

TEST_F(DescriptiveEngine, DefaultsOnSonoByGroup) {
  TqxBXML_Output Out;
  TqxDescriptiveOptions O = SonoDefaults();
  O.StoreStats = true;
  EXPECT_EQ(Run(*Sono, O, &Out), 2);

  // The blanks in "Variáveis: " and in front of the values are part of the expected text.
  EXPECT_EQ(PropertyLines(Out), (std::vector<std::pair<std::string, std::string>>{
                                    {"Conjunto de Dados:", "sono"},
                                    {"Variáveis: ", " extra"},
                                    {"Variáveis de Grupo:", " group"}}));
  const std::vector<std::string> Blocks = MatrixLines(Out);
  ASSERT_EQ(Blocks.size(), 2u);
  for (std::size_t g = 0; g < 2; ++g) {
    EXPECT_EQ(Attribute(Blocks[g], "Name"), "sono_Estat");
    EXPECT_EQ(Attribute(Blocks[g], "Label"), "Estatísticas descritivas - Grupo: " + std::to_string(g + 1));
  }

  // R: sapply(split(sleep$extra, sleep$group), function(x) c(mean(x), var(x), sd(x), diff(range(x))))
  const double Expected[2][4] = {{0.75, 3.20055555555556, 1.78900965775916, 5.3},
                                 {2.33, 4.009, 2.00224873579683, 5.6}};
  ASSERT_EQ(Store.Objects.size(), 2u);
  for (std::size_t g = 0; g < 2; ++g) {
    const TqxMatrix& T = Table(g);
    EXPECT_EQ(T.GetName(), "sono_Estat");
    EXPECT_EQ(ColNames(T), (std::vector<std::string>{"Media", "Variancia", "DPadrao", "Amplitude"}));
    ASSERT_EQ(T.GetNRows(), 1);
    EXPECT_EQ(T.GetRowName(1), "extra");
    for (int c = 0; c < 4; ++c) ExpectRel(T.Get(1, c + 1), Expected[g][c], 1e-12);
  }
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(DescriptiveEngine, KurtosisBeforeCoefficientOfVariation) {
  TqxDescriptiveOptions O = SonoDefaults();
  O.Codes = DescriptiveCodes(TqxDescFamily::Position, {"CB_CoefVar", "CB_Curtose"});
  O.PrintStats = false;
  O.StoreStats = true;
  Run(*Sono, O);
  const TqxMatrix& T = Table(0);
  EXPECT_EQ(ColNames(T), (std::vector<std::string>{"Curtose", "CoefVar"}));
  // R: x <- sleep$extra[1:10]; n <- 10; s <- sd(x)
  //    n*(n+1)*sum((x-mean(x))^4)/((n-1)*(n-2)*(n-3)*s^4) - 3*(n-1)^2/((n-2)*(n-3)); 100*s/mean(x)
  ExpectRel(T.Get(1, 1), -0.629822370322578, 1e-10);
  // The coefficient is a percentage: 100 * 1.78901 / 0.75 gives 238.53.
  ExpectRel(T.Get(1, 2), 238.534621034555, 1e-10);
}

TEST_F(DescriptiveEngine, PercentilesIgnoreTheWeight) {
  TqxBXML_Output Out;
  TqxDescriptiveOptions O = SonoDefaults();
  O.Family = TqxDescFamily::Percentiles;
  O.Codes = DefaultDescriptiveCodes(TqxDescFamily::Percentiles);
  O.Weight = "ID";   // a factor: used as a weight it would fail
  O.StoreStats = true;
  Run(*Sono, O, &Out);
  // R: sapply(split(sleep$extra, sleep$group), quantile, type = 2)
  const double Expected[2][5] = {{-1.6, -0.2, 0.35, 2, 3.7}, {-0.1, 0.8, 1.75, 4.4, 5.5}};
  // Type 2 quantiles average only at a whole position. With ten values, 10 * 0.25 = 2.5 takes the
  // third, -0.2, while 10 * 0.5 = 5 averages the fifth and sixth, 0 and 0.7, to 0.35.
  ASSERT_EQ(Store.Objects.size(), 2u);
  for (std::size_t g = 0; g < 2; ++g) {
    const TqxMatrix& T = Table(g);
    EXPECT_EQ(ColNames(T), (std::vector<std::string>{"Minimo", "Quart25", "Mediana", "Quart75", "Maximo"}));
    EXPECT_EQ(T.GetMLab(), "Quantis dos Dados - Grupo: " + std::to_string(g + 1));
    ASSERT_EQ(T.GetNRows(), 1);
    for (int c = 0; c < 5; ++c) EXPECT_NEAR(T.Get(1, c + 1), Expected[g][c], 1e-12);
  }
  // The ignored weight must not appear in the header either.
  for (const auto& [Property, Value] : PropertyLines(Out)) EXPECT_NE(Property, "Variável Peso:");
}

TEST_F(DescriptiveEngine, WeightedRunOnP) {
  TqxBXML_Output Out;
  std::unique_ptr<TqxDataSet> P = MakeP();
  TqxDescriptiveOptions O;
  O.Entries = {"X"};
  O.Weight = "W ";   // appended untrimmed, found trimmed
  O.Codes = {0, 1};
  O.StoreStats = true;
  Run(*P, O, &Out);
  ASSERT_EQ(Store.Objects.size(), 1u);
  const TqxMatrix& T = Table(0);
  ASSERT_EQ(T.GetNRows(), 1);   // W is no row
  EXPECT_EQ(T.GetRowName(1), "X");
  // R: x <- rep(1:4, c(1, 2, 1, 2)); mean(x); var(x)
  ExpectRel(T.Get(1, 1), 2.66666666666667, 1e-12);
  // Weights act as frequencies, so the divisor is their sum less one: the weighted squares add up
  // to 50, and (50 - 16 * 16 / 6) / 5 = 1.46667.
  ExpectRel(T.Get(1, 2), 1.46666666666667, 1e-12);
  EXPECT_EQ(T.GetMLab(), "Estatísticas descritivas ponderadas - Peso: W ");
  EXPECT_EQ(PropertyLines(Out), (std::vector<std::pair<std::string, std::string>>{
                                    {"Conjunto de Dados:", "P"},
                                    {"Variáveis: ", " X"},
                                    {"Variável Peso:", "W "}}));
}

TEST_F(DescriptiveEngine, AssignmentLineIsComputedAndAnalysedUnderItsTarget) {
  std::unique_ptr<TqxDataSet> P = MakeP();
  P->SetMLab("Pequeno");
  TqxBXML_Output Out;
  TqxDescriptiveOptions O;
  O.Entries = {"LX := LN(X)", "X"};
  O.Filter = "X > 0";
  O.Codes = {0, 1};
  O.StoreStats = true;
  Run(*P, O, &Out);
  // Rows follow the order of the entries, so the computed LX comes before X.
  const TqxMatrix& T = Table(0);
  ASSERT_EQ(T.GetNRows(), 2);
  EXPECT_EQ(T.GetRowName(1), "LX");
  // R: mean(log(1:4)); var(log(1:4))
  ExpectRel(T.Get(1, 1), 0.794513457586986, 1e-12);
  ExpectRel(T.Get(1, 2), 0.361402497752092, 1e-12);
  // The header shows the assignment as entered, not its target. Each entry has a blank in front
  // and ", " between them, hence the two blanks before X.
  EXPECT_EQ(PropertyLines(Out), (std::vector<std::pair<std::string, std::string>>{
                                    {"Conjunto de Dados:", "P - Pequeno"},
                                    {"Filtro:", "X > 0"},
                                    {"Variáveis: ", " LX := LN(X),  X"}}));
}

TEST_F(DescriptiveEngine, CrossedGroupsGiveOneTablePerCell) {
  auto D = NumericDataSet("cruz", {{"y", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}});
  for (const char* Name : {"A", "B"}) D->AppendCol(std::make_unique<TqxQualitative>(Name, "", 8));
  for (int i = 1; i <= 12; ++i) {
    auto& A = static_cast<TqxFactor&>(*D->GetCol(2));
    auto& B = static_cast<TqxFactor&>(*D->GetCol(3));
    // The cell stores what AddLevel returns. It is called again for names already present, so a
    // repeated name must give back its existing level for the groups to form.
    D->Set(i, 2, A.AddLevel((i - 1) % 2 == 0 ? "a1" : "a2"));
    // A alternates every row and B repeats every three, so the 12 rows fill all 2 * 3 = 6 cells
    // twice; rows 2 and 8, for example, share a2.b2.
    D->Set(i, 3, B.AddLevel("b" + std::to_string((i - 1) % 3 + 1)));
  }
  TqxBXML_Output Out;
  TqxDescriptiveOptions O;
  O.Entries = {"y"};
  O.Groups = {"A", "B"};
  O.Codes = {0};
  O.StoreStats = true;
  EXPECT_EQ(Run(*D, O, &Out), 6);
  const std::vector<std::string> Blocks = MatrixLines(Out);
  ASSERT_EQ(Blocks.size(), 6u);
  for (const std::string& L : Blocks) EXPECT_EQ(Attribute(L, "Name"), "cruz_Estat");
  // Cell a1.b1 holds rows 1 and 7: mean 4 (by hand).
  EXPECT_EQ(Table(0).GetMLab(), "Estatísticas descritivas - Grupo: a1.b1");
  EXPECT_DOUBLE_EQ(Table(0).Get(1, 1), 4.0);
}

TEST_F(DescriptiveEngine, OnlyStoreBoxesWriteNothingAndKeepGroupsAndTables) {
  TqxDescriptiveOptions O = SonoDefaults();
  O.PrintStats = false;
  O.StoreData = true;
  O.StoreStats = true;
  EXPECT_FALSE(DescriptiveNeedsOutput(O));
  EXPECT_EQ(Run(*Sono, O, nullptr), 2);
  // Each group's data set is stored just before its table, which puts data sets at 0 and 2 and
  // tables at 1 and 3.
  EXPECT_EQ(Store.Names(), (std::vector<std::string>{"sono_1", "sono_Estat", "sono_2", "sono_Estat"}));
  EXPECT_TRUE(dynamic_cast<TqxDataSet*>(Store.Matrix(0)));
  EXPECT_EQ(Store.Matrix(2)->GetNRows(), 10);
}

TEST_F(DescriptiveEngine, PrintedDataComeBeforeTheirTable) {
  TqxBXML_Output Out;
  TqxDescriptiveOptions O = SonoDefaults();
  O.PrintData = true;
  Run(*Sono, O, &Out);
  const std::vector<std::string> Blocks = MatrixLines(Out);
  // Two groups with a data block and a table each make four blocks; printing alone hands nothing
  // to the store.
  ASSERT_EQ(Blocks.size(), 4u);
  EXPECT_EQ(Attribute(Blocks[0], "Name"), "sono_1");
  EXPECT_EQ(Attribute(Blocks[1], "Name"), "sono_Estat");
  EXPECT_EQ(Attribute(Blocks[2], "Name"), "sono_2");
  EXPECT_TRUE(Store.Objects.empty());
}

TEST_F(DescriptiveEngine, OptionErrorsStopBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> Entries;
    std::vector<int> Codes;
    const char* Message;
  };
  const Case Cases[] = {{{}, {0}, NoEntriesMessage}, {{"extra"}, {}, NoStatisticsMessage}};
  for (const Case& C : Cases) {
    // The recorder lives through the whole loop, so without clearing it the second case would also
    // see the first one's notice.
    Notices.Clear();
    TqxBXML_Output Out;
    TqxDescriptiveOptions O = SonoDefaults();
    O.Entries = C.Entries;
    O.Codes = C.Codes;
    EXPECT_EQ(DescriptiveOptionsError(O), C.Message);
    EXPECT_EQ(Run(*Sono, O, &Out), 0);
    EXPECT_EQ(Out.BlockCount(), 0);
    EXPECT_EQ(Notices.Notices(), (std::vector<TqxNotice>{{TqxNoticeKind::Info, C.Message}}));
  }
  // The loop compares against the constants themselves; this check pins the actual wording of one.
  EXPECT_EQ(std::string(NoEntriesMessage),
            "Deve ser definida pelo menos uma variável numérica\n\rna janela Variáveis a Analisar");
}

TEST_F(DescriptiveEngine, NoRowPassingTheFilterLeavesTheHeaderOnly) {
  TqxBXML_Output Out;
  TqxDescriptiveOptions O = SonoDefaults();
  O.Filter = "extra > 100";
  O.StoreStats = true;
  // A filter that passes no row ends in a notice and a count of 0, not in an exception.
  EXPECT_EQ(Run(*Sono, O, &Out), 0);
  EXPECT_EQ(Out.BlockCount(), 1);
  EXPECT_EQ(PropertyLines(Out), (std::vector<std::pair<std::string, std::string>>{
                                    {"Conjunto de Dados:", "sono"},
                                    {"Filtro:", "extra > 100"},
                                    {"Variáveis: ", " extra"},
                                    {"Variáveis de Grupo:", " group"}}));
  EXPECT_TRUE(Store.Objects.empty());
  EXPECT_EQ(Notices.Notices(), (std::vector<TqxNotice>{{TqxNoticeKind::Info, NoRowsMessage}}));
}

TEST_F(DescriptiveEngine, FailuresRaiseAfterTheHeader) {
  struct Case {
    std::vector<std::string> Entries;
    std::string Filter;
    std::string MessageStart;
  };
  // The cases fail at different points: a factor as an entry, an incomplete condition and an
  // unknown name inside an assignment.
  const Case Cases[] = {
      {{"group"}, "", "A variável < group > não é numérica"},
      {{"extra"}, "extra >", "Erro na Condição <extra >>"},
      {{"Z := LN(nada)"}, "", "Erro na Expressão <LN(nada)>"},
  };
  for (const Case& C : Cases) {
    TqxBXML_Output Out;
    TqxDescriptiveOptions O = SonoDefaults();
    O.Entries = C.Entries;
    O.Filter = C.Filter;
    std::string Message;
    try {
      Run(*Sono, O, &Out);
    } catch (const Exception& E) {
      Message = E.Message();
    }
    // Only the start is compared, so any detail after it is left open. If nothing is thrown,
    // Message stays empty and the check fails.
    EXPECT_EQ(Message.substr(0, C.MessageStart.size()), C.MessageStart);
    EXPECT_EQ(Out.BlockCount(), 1);   // the header stays
  }
}

TEST_F(DescriptiveEngine, EmptyColumnGivesMissingPercentiles) {
  auto D = NumericDataSet("v", {{"a", {MissValue, MissValue}}, {"b", {1, 3}}});
  TqxDescriptiveOptions O;
  O.Entries = {"a", "b"};
  O.Family = TqxDescFamily::Percentiles;
  O.Codes = {0, 5};
  O.StoreStats = true;
  Run(*D, O);
  const TqxMatrix& T = Table(0);
  // Column "a" has no valid value, so its minimum and median are missing instead of stopping the
  // run, and row "b" is still computed.
  EXPECT_EQ(T.Get(1, 1), MissValue);
  EXPECT_EQ(T.Get(1, 2), MissValue);
  EXPECT_EQ(T.Get(2, 2), 2.0);   // by hand: median of 1 and 3
}

}  // namespace
