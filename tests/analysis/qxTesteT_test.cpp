/*
 * Checks the one-sample and two-sample t tests, the folded F test and the two-sample resampling
 * test against R values and hand counts. Most cases build a data set, split it into groups with
 * Prepare, run an engine on the column numbers and read the result back from the recorder by table
 * name. The fixture holds what the engines write to: the store of tables, the printed output and
 * the notices. Results therefore accumulate within a test, and a second table of the same name has
 * to be asked for by its position. Random seeds are fixed for each fixture test so that the
 * resampling draws repeat.
 */
#include "qxTesteT.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGlib.h"
#include "qxLevelStats.h"
#include "qxNotifier.h"
#include "qxVec.h"

using namespace qxfix;

namespace {

// Two samples as one data set: factor g (levels "a", "b") and response y.
std::unique_ptr<TqxDataSet> TTestSamples(const std::vector<double>& A, const std::vector<double>& B,
                                         const std::vector<int>& Group = {}) {
  // The rows of A come first and those of B after them, so the sample a row belongs to can be told
  // from its number alone.
  std::vector<double> Y = A;
  Y.insert(Y.end(), B.begin(), B.end());
  auto D = NumericDataSet("AB", {{"y", Y}});
  auto G = std::make_unique<TqxQualitative>("g", "", 15);
  G->AddLevel("a");
  G->AddLevel("b");
  D->AppendCol(std::move(G));
  // Rows count from 1 but level codes from 0. With 3 values in A and 4 in B, rows 1 to 3 get code
  // 0 ("a") and rows 4 to 7 get code 1 ("b").
  for (int i = 1; i <= D->GetNRows(); ++i) D->Set(i, 2, i <= static_cast<int>(A.size()) ? 0 : 1);
  if (!Group.empty()) {
    auto H = std::make_unique<TqxQualitative>("h", "", 15);
    H->AddLevel("h1");
    H->AddLevel("h2");
    D->AppendCol(std::move(H));
    // Group holds zero-based level codes in row order and needs an entry for each row, because the
    // index is not checked.
    for (int i = 1; i <= D->GetNRows(); ++i) D->Set(i, 3, Group[static_cast<std::size_t>(i - 1)]);
  }
  return D;
}

// R's quantile(x, p, type = 2) of sorted x: the inverse of the empirical distribution, averaged
// where it is flat.
double TTestType2(const std::vector<double>& X, double p) {
  // X must be sorted and not empty. For n = 999 and p = 0.025, np is 24.975, so the 25th value is
  // returned; for n = 4 and p = 0.5, np is exactly 2 and the 2nd and 3rd values are averaged.
  const double n = static_cast<double>(X.size());
  const double np = n * p;
  const double j = std::floor(np);
  const double g = np - j;
  // Takes a position counted from 1. The clamp serves the ends: p = 0 asks for position 0 and p =
  // 1 for position n + 1, which become the first and last values.
  auto At = [&](double k) { return X[static_cast<std::size_t>(std::clamp(k, 1.0, n)) - 1]; };
  return g > 0 ? At(j + 1) : (At(j) + At(j + 1)) / 2;
}

class TTestEngine : public ::testing::Test {
protected:
  void SetUp() override { FixRandomSeeds(20261214); }
  void TearDown() override { UseClockRandomSeeds(); }
  // The order of Entries sets the column numbers the engines are given: with {"group", "extra"}
  // the response is column 2 and the factor column 1. An entry may also define a new column, as "W
  // := 1" does. Groups names the factors that split the rows into separate analyses.
  std::unique_ptr<TqxGroupDataSets> Prepare(const TqxDataSet& D, const std::vector<std::string>& Entries,
                                             const std::vector<std::string>& Groups = {}) {
    return std::make_unique<TqxGroupDataSets>(PrepareGroupedDataSets(Entries, Groups, "", D, nullptr, TqxStoreValues::No));
  }
  const TqxDataSet* Stored(const std::string& Name, int Nth = 0) {
    // Nth goes down only when the name matches, since && skips the decrement otherwise. Nth = 1
    // thus passes over the first table of that name and returns the second. The result is null
    // when there are too few, or when the matrix found is not a data set.
    for (std::size_t i = 0; i < Store.Objects.size(); ++i)
      if (Store.Matrix(i)->GetName() == Name && Nth-- == 0) return dynamic_cast<const TqxDataSet*>(Store.Matrix(i));
    return nullptr;
  }
  static std::string Text(const TBXML_Output& Out) {
    std::string S;
    for (int b = 0; b < Out.BlockCount(); ++b)
      for (const std::string& L : Out.Block(b).Lines) S += L + "\n";
    return S;
  }
  TStoreRecorder Store;
  TqxBXML_Output Out;
  TqxRecordingNotifier Notices;
  // Must stay declared after Notices: members are built in order and destroyed in reverse, so the
  // scope begins and ends while the recorder exists.
  TqxNotifierScope Scope{Notices};
};

TEST_F(TTestEngine, DescriptivePartOnSleep) {
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  // The level statistics the two-sample test prints and reads.
  const auto Stats = LevelStats(*Sono, *TqxLIVec::CreateFromArray({2}), 1, 20, *TqxLIVec::CreateFromArray({1}));
  // R: tapply(sleep$extra, sleep$group, mean / var / sd)
  ExpectRel(Stats->Get(1, 1), 0.75, 1e-12);
  ExpectRel(Stats->Get(1, 2), 3.20055555555556, 1e-12);
  ExpectRel(std::sqrt(Stats->Get(1, 2)), 1.78900965775916, 1e-12);
  ExpectRel(Stats->Get(2, 1), 2.33, 1e-12);
  ExpectRel(Stats->Get(2, 2), 4.009, 1e-12);
  ExpectRel(std::sqrt(Stats->Get(2, 2)), 2.00224873579683, 1e-12);
}

TEST_F(TTestEngine, OneSampleOnSleepGroupOne) {
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  struct Case {
    int Kind;
    double P;
  } Cases[] = {
      {TTestTwoSided, 0.217597780068449},  // R: t.test(x1)$p.value
      {TTestLeft, 0.891201109965776},      // R: t.test(x1, alternative = "less")$p.value
      {TTestRight, 0.108798890034224},     // R: t.test(x1, alternative = "greater")$p.value
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    // Without this, Stored would return the table of the first kind on every pass.
    Store.Objects.clear();
    auto Groups = Prepare(*Sono, {"extra"}, {"group"});
    TqxOneSample E(*Groups, Store.Event(), &Out, -1, {1});
    E.StoreTest = true;
    // Left empty on purpose: Execute fills in a hypothesis of 0 for the response, which is checked
    // after the call.
    std::vector<double> H;
    ASSERT_TRUE(E.Execute(H, C.Kind, 0.05));
    EXPECT_EQ(H, std::vector<double>{0});
    const TqxDataSet* T = Stored("Teste_t");
    ASSERT_TRUE(T);
    // Both groups share one table, a row for each; row 1 is group 1.
    ASSERT_EQ(T->GetNRows(), 2);
    EXPECT_EQ(T->GetIdentVar(), "Variavel");
    EXPECT_EQ(T->GetRowName(1), "extra");
    ExpectRel(T->Get(1, 1), 0.75, 1e-12);
    // 0.75 / sqrt(3.20055555555556 / 10) = 1.3257.
    ExpectRel(T->Get(1, 4), 1.325710140713821, 1e-9);  // R: t.test(x1)$statistic
    // The three p-values hang together: left and right add up to 1, and the two-sided one is twice
    // the smaller, 2 * 0.1088 = 0.2176.
    ExpectRel(T->Get(1, 5), C.P, 1e-9);
    EXPECT_EQ(T->CellAsText(1, 7), "NaoRejeita");
    // R: t.test(x1)$conf.int (two-sided alpha, whatever the kind)
    ExpectRel(T->Get(1, 8), -0.529780413526232, 1e-9);
    ExpectRel(T->Get(1, 9), 2.029780413526232, 1e-9);
  }
}

TEST_F(TTestEngine, TwoSamplesOnSleepPooled) {
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  auto Groups = Prepare(*Sono, {"group", "extra"});
  TqxTwoSample E(*Groups, Store.Event(), &Out, -1, {2}, {1});
  E.StoreTest = true;
  std::vector<double> H;
  ASSERT_TRUE(E.Execute(H, TTestTwoSided, 0.05));
  const TqxDataSet* T = Stored("Teste_t");
  ASSERT_TRUE(T);
  // F = 1.2525950355841, p_F 0.742719931726045 (R: var.test(x1, x2)): no "Teste_F", no "_Het" row.
  ASSERT_EQ(T->GetNRows(), 1);
  EXPECT_EQ(T->GetIdentVar(), "Variável");
  ExpectRel(T->Get(1, 1), -1.58, 1e-12);
  ExpectRel(T->Get(1, 4), 3.604777777777778, 1e-12);  // R: (9 * var(x1) + 9 * var(x2)) / 18
  EXPECT_EQ(T->Get(1, 5), 18);
  // R: t.test(x1, x2, var.equal = TRUE)
  ExpectRel(T->Get(1, 6), -1.8608134674868528, 1e-9);
  // The standard error is sqrt(3.604778 * (1/10 + 1/10)) = 0.84909, so T = -1.58 / 0.84909 =
  // -1.8608 on 10 + 10 - 2 = 18 degrees of freedom.
  ExpectRel(T->Get(1, 7), 0.0791867142159382, 1e-9);
  ExpectRel(T->Get(1, 10), -3.3638740322875984, 1e-9);
  ExpectRel(T->Get(1, 11), 0.2038740322875986, 1e-9);
  for (const std::string& L : MatrixLines(Out)) EXPECT_NE(Attribute(L, "Name"), "Teste_F");
}

TEST_F(TTestEngine, UnitWeightsGiveTheUnweightedTests) {
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  // One-sample on group 1 and the pooled two-sample test, each row weighing 1.
  auto G1 = Prepare(*Sono, {"extra", "W := 1"}, {"group"});
  // The fourth argument is the column of the weights, here 2 for W; the unweighted tests pass -1.
  // A null output leaves the stored table as the result to read.
  TqxOneSample E1(*G1, Store.Event(), nullptr, 2, {1});
  E1.StoreTest = true;
  std::vector<double> H;
  ASSERT_TRUE(E1.Execute(H, TTestTwoSided, 0.05));
  auto G2 = Prepare(*Sono, {"group", "extra", "W := 1"});
  TqxTwoSample E2(*G2, Store.Event(), nullptr, 3, {2}, {1});
  E2.StoreTest = true;
  ASSERT_TRUE(E2.Execute(H, TTestTwoSided, 0.05));
  // Both engines store under the same name, so the order of the two Execute calls decides which
  // table is which.
  const TqxDataSet* One = Stored("Teste_t", 0);
  const TqxDataSet* Two = Stored("Teste_t", 1);
  ASSERT_TRUE(One && Two);
  // R: t.test(x1)
  ExpectRel(One->Get(1, 4), 1.325710140713821, 1e-9);
  ExpectRel(One->Get(1, 5), 0.217597780068449, 1e-9);
  ExpectRel(One->Get(1, 8), -0.529780413526232, 1e-9);
  // R: t.test(x1, x2, var.equal = TRUE)
  ExpectRel(Two->Get(1, 6), -1.8608134674868528, 1e-9);
  ExpectRel(Two->Get(1, 7), 0.0791867142159382, 1e-9);
}

TEST_F(TTestEngine, UnequalVariancesAddFTestAndWelchRow) {
  const auto D = TTestSamples({19.1, 20.3, 18.7, 21.2, 19.8, 20.5, 19.9, 20.1},
                              {15.2, 25.8, 22.1, 12.9, 28.4, 17.6, 24.3, 19.0, 21.5, 26.7});
  auto Groups = Prepare(*D, {"g", "y"});
  TqxTwoSample E(*Groups, Store.Event(), &Out, -1, {2}, {1});
  E.StoreTest = true;
  // Keeps the t table out of the output, so that the F table is the one matrix left to find there.
  E.PrintTest = false;
  std::vector<double> H{0};
  ASSERT_TRUE(E.Execute(H, TTestTwoSided, 0.05));
  const TqxDataSet* T = Stored("Teste_t");
  ASSERT_TRUE(T);
  ASSERT_EQ(T->GetNRows(), 2);
  EXPECT_EQ(T->GetRowName(2), "y_Het");
  // R: t.test(a, b, var.equal = TRUE)
  ExpectRel(T->Get(1, 6), -0.761199686823436, 1e-9);
  ExpectRel(T->Get(1, 7), 0.457610910264812, 1e-9);
  // R: t.test(a, b) (Welch)
  ExpectRel(T->Get(2, 5), 9.526229868970621, 1e-9);
  // Each variance is divided by its own sample size: sqrt(0.617143 / 8 + 26.247222 / 10) =
  // 1.64373, and T = (19.95 - 21.35) / 1.64373 = -0.8517. Row 1 has the pooled test of the same
  // difference.
  ExpectRel(T->Get(2, 6), -0.851718747076804, 1e-9);
  ExpectRel(T->Get(2, 7), 0.415267807812225, 1e-9);
  ExpectRel(T->Get(2, 10), -5.087310516723736, 1e-9);
  ExpectRel(T->Get(2, 11), 2.287310516723731, 1e-9);
  // "Teste_F" is written whatever the print options; p_F from R: var.test(a, b)$p.value
  const std::vector<std::string> Blocks = MatrixLines(Out);
  ASSERT_EQ(Blocks.size(), 1u);
  EXPECT_EQ(Attribute(Blocks[0], "Name"), "Teste_F");
  // shown to 7 digits: F = 42.530221193415649 (R: var(b) / var(a)), p_F 5.50574268504631e-05
  EXPECT_NE(Text(Out).find("<e>42.53022</e><e>5.505743E-005</e>"), std::string::npos);
}

TEST(TTestFoldedF, PNeverPassesOne) {
  struct Case {
    double V1, N1, V2, N2, F, P;
  } Cases[] = {
      // F' = 1 with 10 and 2 degrees of freedom: R 2 * pf(1, 10, 2, lower.tail = FALSE) = 1.19624485596708
      {2.5, 11, 2.5, 3, 1, 1},
      // sleep: R var.test(x1, x2)$p.value, var(x2) / var(x1)
      {3.20055555555556, 10, 4.009, 10, 1.2525950355841, 0.742719931726045},
      // R: var.test(a, b)$p.value, var(b) / var(a)
      {0.617142857142857, 8, 26.2472222222222, 10, 42.530221193415649, 5.50574268504631e-05},
  };
  for (const Case& C : Cases) {
    // The larger variance goes on top whichever sample it comes from: the sleep case gives 4.009 /
    // 3.200556 = 1.2526, with the second sample as numerator. The upper tail is then doubled,
    // which can exceed 1 when F is near 1, hence the cap.
    const TqxFoldedF R = FoldedFTest(C.V1, C.N1, C.V2, C.N2);
    ExpectRel(R.F, C.F, 1e-9);
    ExpectRel(R.P, C.P, 1e-9);
    // The relative tolerance above would accept a value slightly over 1, so the bound is tested by
    // itself.
    EXPECT_LE(R.P, 1.0);
  }
  // A zero variance leaves the ratio without a finite value, and p is reported as missing.
  EXPECT_TRUE(IsMissValue(FoldedFTest(0, 5, 1, 5).P));
}

TEST_F(TTestEngine, ZeroVarianceWritesMissingValues) {
  const auto D = TTestSamples({3, 3, 3}, {3, 3, 3, 3});
  auto Groups = Prepare(*D, {"g", "y"});
  TqxTwoSample E(*Groups, Store.Event(), &Out, -1, {2}, {1});
  E.StoreTest = true;
  std::vector<double> H;
  ASSERT_TRUE(E.Execute(H, TTestTwoSided, 0.05));
  const TqxDataSet* T = Stored("Teste_t");
  ASSERT_TRUE(T);
  ASSERT_EQ(T->GetNRows(), 1);
  // A difference of 0 over a standard error of 0 has no value. The run still succeeds and stores
  // its row, with the statistic, p-value and limits missing.
  for (int j : {6, 7, 9, 10, 11}) EXPECT_TRUE(IsMissValue(T->Get(1, j))) << j;
  const std::string S = Text(Out);
  for (const char* Bad : {"inf", "nan", "INF", "NAN"}) EXPECT_EQ(S.find(Bad), std::string::npos) << Bad;

  // One sample of a constant: zero standard error.
  auto Groups1 = Prepare(*D, {"y"});
  TqxOneSample E1(*Groups1, Store.Event(), nullptr, -1, {1});
  E1.StoreTest = true;
  // A hypothesis of 1 against a constant 3 makes the numerator 2, so this covers a nonzero value
  // over zero, where the two-sample case above covers zero over zero.
  std::vector<double> H1{1};
  ASSERT_TRUE(E1.Execute(H1, TTestTwoSided, 0.05));
  const TqxDataSet* T1 = Stored("Teste_t", 1);
  ASSERT_TRUE(T1);
  for (int j : {4, 5, 7, 8, 9}) EXPECT_TRUE(IsMissValue(T1->Get(1, j))) << j;
}

TEST_F(TTestEngine, RefusedInput) {
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  auto Groups = Prepare(*Sono, {"extra", "extra2 := extra * 2"});
  TqxOneSample E(*Groups, Store.Event(), &Out, -1, {1, 2});
  // One hypothesis for two responses is refused, unlike an empty list, which is filled with zeros.
  std::vector<double> H{0};
  EXPECT_FALSE(E.Execute(H, TTestTwoSided, 0.05));
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text, TTestFewHypothesesMessage);

  auto G2 = Prepare(*Sono, {"group", "extra"});
  TqxTwoSample T(*G2, Store.Event(), &Out, -1, {2}, {1});
  std::vector<double> H2;
  // One value below and one above the accepted range of repetitions; each adds a notice to the one
  // already recorded, making 3.
  for (int r : {1, 10000001}) EXPECT_FALSE(T.ResamplingTest(H2, TTestTwoSided, true, r, 0.05));
  ASSERT_EQ(Notices.Notices().size(), 3u);
  EXPECT_EQ(Notices.Notices()[2].Text, TTestRepetitionsMessage);

  TqxGroupDataSets Empty(nullptr);
  TqxOneSample E0(Empty, Store.Event(), &Out, -1, {1});
  EXPECT_FALSE(E0.Execute(H, TTestTwoSided, 0.05));
  EXPECT_EQ(Notices.Notices().back().Text, TTestNoRowsMessage);
  // These last two checks cover all the refusals above: none of them may leave output or a stored
  // table behind.
  EXPECT_EQ(Out.BlockCount(), 0);
  EXPECT_TRUE(Store.Objects.empty());
}

TEST_F(TTestEngine, ResamplingOfIdenticalConstantSamplesNeverRejects) {
  const auto D = TTestSamples({5, 5, 5, 5}, {5, 5, 5, 5, 5});
  for (bool Permutation : {true, false})
    for (int Kind : {TTestLeft, TTestRight, TTestTwoSided}) {
      SCOPED_TRACE(Kind);
      Store.Objects.clear();
      auto Groups = Prepare(*D, {"g", "y"});
      TqxTwoSample E(*Groups, Store.Event(), nullptr, -1, {2}, {1});
      E.StoreTest = true;
      std::vector<double> H;
      ASSERT_TRUE(E.ResamplingTest(H, Kind, Permutation, 200, 0.05));
      const TqxDataSet* T = Stored("TesteCas");
      ASSERT_TRUE(T);
      EXPECT_EQ(T->Get(1, 5), 200);  // Repet
      EXPECT_EQ(T->Get(1, 6), 200);  // every replicate ties with the observed 0
      // 200 of 200 replicates count as at least as extreme, so the proportion is 1 for each kind,
      // the two-sided one included.
      EXPECT_EQ(T->Get(1, 7), 1);    // Prop
      EXPECT_EQ(T->CellAsText(1, 9), "NaoRejeita");
    }
}

TEST_F(TTestEngine, ResamplingQuantilesAndOneTablePerGroup) {
  // The codes alternate, so h1 takes the odd rows and h2 the even ones, giving each group 4 values
  // of "a" and 5 of "b".
  const auto D = TTestSamples({19.1, 20.3, 18.7, 21.2, 19.8, 20.5, 19.9, 20.1},
                              {15.2, 25.8, 22.1, 12.9, 28.4, 17.6, 24.3, 19.0, 21.5, 26.7},
                              {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  TqxRecordingChartBuilder Charts;
  TqxChartBuilderScope ChartScope(Charts);
  auto Groups = Prepare(*D, {"g", "y"}, {"h"});
  ASSERT_EQ(Groups->Count(), 2);
  TqxTwoSample E(*Groups, Store.Event(), &Out, -1, {2}, {1});
  E.StoreTest = true;
  std::vector<double> H;
  ASSERT_TRUE(E.ResamplingTest(H, TTestTwoSided, true, 999, 0.05));
  // Unlike the t test, resampling stores a table for each group. Both are asserted here because
  // the loop below dereferences them.
  ASSERT_TRUE(Stored("TesteCas", 0));
  ASSERT_TRUE(Stored("TesteCas", 1));
  ASSERT_EQ(E.Runs().size(), 2u);
  const double P[] = {0, 0.025, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.975, 0.99, 1};
  for (std::size_t g = 0; g < 2; ++g) {
    const TqxResamplingRun& Run = E.Runs()[g];
    ASSERT_EQ(Run.Replicates.size(), 999u);
    // The order matters to the checks that follow: TTestType2 picks values by position, and the
    // first and last replicates stand for the minimum and maximum.
    ASSERT_TRUE(std::is_sorted(Run.Replicates.begin(), Run.Replicates.end()));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(Run.Quantiles[static_cast<std::size_t>(k)], TTestType2(Run.Replicates, P[k]));
    EXPECT_EQ(Run.Quantiles.front(), Run.Replicates.front());
    EXPECT_EQ(Run.Quantiles.back(), Run.Replicates.back());
    // by hand: two-sided p from the replicates not below and not above the observed difference
    const TqxDataSet& T = *Stored("TesteCas", static_cast<int>(g));
    const double Obs = T.Get(1, 3);
    // The 1e-9 margin makes replicates equal to the observed difference up to rounding count as
    // ties, and ties enter both Ge and Le.
    const double Ge = static_cast<double>(std::count_if(Run.Replicates.begin(), Run.Replicates.end(),
                                                        [&](double x) { return x >= Obs - 1e-9; }));
    const double Le = static_cast<double>(std::count_if(Run.Replicates.begin(), Run.Replicates.end(),
                                                        [&](double x) { return x <= Obs + 1e-9; }));
    // The smaller tail is doubled and capped at 1, and the divisor is the number of replicates,
    // without adding the observed sample. With Ge = 400 and Le = 610 this would give 800 / 999 =
    // 0.8008.
    EXPECT_EQ(T.Get(1, 7), std::min(1.0, 2 * std::min(Ge, Le) / 999));
  }
  // The histogram of every replicate distribution, by its relative frequencies, the classes
  // named by their lower limits.
  ASSERT_EQ(Charts.Calls().size(), 2u);
  EXPECT_EQ(Charts.Calls()[0].Operation, "PlotHistogram");
  EXPECT_EQ(Charts.Calls()[0].MatrixName, "Dist_Freq");
  EXPECT_EQ(Charts.Calls()[0].Columns, (std::vector<std::string>{"L_Inf", "Fq_Rel"}));
}

}  // namespace
