/*
 * Runs TqxLMManager from a formula to its results and compares them with hand-worked values, R
 * figures and exact Portuguese texts. Evaluate hands the manager a data set and formula;
 * EvaluateModel then yields one frame per group, with its own cell means and term list, or sets
 * Failed and raises a notice. CreateAnova works on the frame at FrameIndex, derives Kind from the
 * design and uses the ModelMakers entry at that index. Filter, GroupVars and WeightVar must
 * therefore be set before Evaluate, and makers and FrameIndex before CreateAnova. Effects are read
 * back through the recorded notices, output lines and stored objects.
 */
#include "qxLMManager.h"

#include <functional>

#include <gtest/gtest.h>

#include "LinearModelTestSupport.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxNotifier.h"
#include "qxTerms.h"

using namespace qxlm;

namespace {

// Every cell of D, row by row.
std::vector<double> LMManagerCells(const TqxDataSet& D) {
  // Rows and columns count from 1. Two such copies, taken before and after a failing evaluation,
  // are compared exactly to show that the caller's data did not change.
  std::vector<double> C;
  for (int i = 1; i <= D.GetNRows(); ++i)
    for (int j = 1; j <= D.GetNCols(); ++j) C.push_back(D.Get(i, j));
  return C;
}

// The message the grouping routine raises for these entries, groups and filter.
std::string LMManagerGroupingMessage(const TqxDataSet& D, const std::vector<std::string>& Entries,
                                     const std::string& Groups, const std::string& Filter) {
  try {
    // Calls the grouping routine directly, so a test can expect the manager to pass on the same
    // text without spelling it out. An empty result means nothing was raised, which callers must
    // rule out before comparing.
    PrepareGroupedDataSets(Entries, {Groups}, Filter, D, nullptr, TqxStoreValues::No);
  } catch (const Exception& E) {
    return E.Message();
  }
  return {};
}

// Member order matters: M is declared last and so destroyed first, while the Output and Stored it
// points to, and the notifier scope, still exist.
class LMManagerTest : public ::testing::Test {
protected:
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope{Notes};
  TqxBXML_Output Output;
  qxfix::TStoreRecorder Stored;
  std::unique_ptr<TqxLMManager> M = std::make_unique<TqxLMManager>();

  // Connects only the first manager. A test that replaces M starts with an unconnected one and
  // must set again whichever of Output and OnStoreObject it relies on.
  void SetUp() override {
    M->Output = &Output;
    M->OnStoreObject = Stored.Event();
  }
  // Does not check Failed, so the error tests can use it too. The formula is assigned on each call
  // because evaluation rewrites ModelText, for example "y1 ~ A" to " A". D is passed on by address
  // and must stay alive while the manager works with it.
  void Evaluate(TqxDataSet& D, const std::string& Formula, bool Univariate = true) {
    M->SetDataSet(&D);
    M->ModelText = Formula;
    M->Options.set(2, Univariate);
    M->EvaluateModel();
  }
};

// y1, y2, x numeric; A a factor of three levels; two rows per level.
std::unique_ptr<TqxDataSet> LMManagerThreeLevels(int Rows = 6) {
  // Rows must not exceed 6, since resize would pad the columns with zeros. With 5, the last row
  // goes and a3 keeps a single row against two for a1 and a2, which makes the design unbalanced
  // but still complete.
  std::vector<double> Y1 = {1, 2, 4, 5, 7, 9}, Y2 = {2, 1, 3, 3, 5, 4}, X = {1, 3, 2, 5, 4, 6};
  std::vector<int> A = {0, 0, 1, 1, 2, 2};
  Y1.resize(static_cast<std::size_t>(Rows));
  Y2.resize(static_cast<std::size_t>(Rows));
  X.resize(static_cast<std::size_t>(Rows));
  A.resize(static_cast<std::size_t>(Rows));
  return MakeData("D", {{"y1", Y1}, {"y2", Y2}, {"x", X}}, {{"A", {"a1", "a2", "a3"}, A}});
}

TEST_F(LMManagerTest, KindsOfDesigns) {
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TqxDataSet>()> Data;
    const char* Formula;
    bool Univariate;
    // The expected kinds add up: 0, 2 or 4 for balanced, unbalanced or incomplete, plus 6 when
    // multivariate, plus 1 with a covariate. Two responses and x on balanced data give 0 + 6 + 1 =
    // 7.
    int Kind;
  };
  // By hand from the designs: balanced, complete unbalanced, incomplete; univariate or not;
  // with or without a covariate.
  const Case Cases[] = {
      {"balanced", [] { return LMManagerThreeLevels(); }, "y1 ~ A", true, 0},
      {"one row less", [] { return LMManagerThreeLevels(5); }, "y1 ~ A", true, 2},
      {"empty cell",
       [] {
         // The pairs present are (a1, b1), (a1, b2) and (a2, b1), two rows each. No row has (a2,
         // b2), so the crossing is incomplete although the filled cells have equal counts.
         return MakeData("E", {{"y1", {1, 2, 3, 4, 5, 6}}},
                         {{"A", {"a1", "a2"}, {0, 0, 0, 0, 1, 1}}, {"B", {"b1", "b2"}, {0, 0, 1, 1, 0, 0}}});
       },
       "y1 ~ A*B", true, 4},
      {"two responses", [] { return LMManagerThreeLevels(); }, "y1 y2 ~ A", false, 6},
      {"two responses and a covariate", [] { return LMManagerThreeLevels(); }, "y1 y2 ~ A + x", false, 7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new manager for each design keeps the frames and options of the previous case out of this
    // one.
    M = std::make_unique<TqxLMManager>();
    M->Output = &Output;
    Notes.Clear();
    auto D = C.Data();
    Evaluate(*D, C.Formula, C.Univariate);
    ASSERT_EQ(M->Failed, 0);
    EXPECT_EQ(M->DesignClass, LMDesignAnova);
    M->FrameIndex = 0;
    EXPECT_EQ(M->ModelKind(M->CellMeansOf(0), 0), C.Kind);
  }
}

TEST_F(LMManagerTest, BalancedOneWayCellMeansAndHeader) {
  auto D = LMManagerThreeLevels();
  Evaluate(*D, "y1 ~ A");
  ASSERT_EQ(M->Failed, 0);
  const TqxDataSet* CM = M->CellMeansOf(0);
  ASSERT_NE(CM, nullptr);
  EXPECT_EQ(CM->GetName(), "M" + M->MFrame(0).GetName());
  EXPECT_EQ(CM->GetNRows(), 3);
  const int N = CM->GetStruct().IndexOf("nObs");
  // Columns count from 1, so a positive index means the column was found; the checks below
  // dereference it.
  ASSERT_GT(N, 0);
  EXPECT_EQ(CM->GetCol(N)->GetSize(), 7);
  EXPECT_EQ(dynamic_cast<const TqxNumeric*>(CM->GetCol(N))->GetPrecision(), 0);
  EXPECT_EQ(CM->GetCol(N)->GetLabel(), "Número de observações para média");
  EXPECT_EQ(CM->GetMLab(), "Médias de Caselas. Modelo:  y1 ~  A");
  // Cell means by hand: (1 + 2)/2, (4 + 5)/2, (7 + 9)/2, two rows each.
  const double Means[] = {1.5, 4.5, 8};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(CM->Get(i, CM->GetStruct().IndexOf("y1")), Means[i - 1]);
    EXPECT_EQ(CM->Get(i, N), 2);
  }
  EXPECT_EQ(M->ObsCount(), 6);

  // The index is the model kind, here 0 for balanced univariate without covariate. Without an
  // entry at that index CreateAnova builds no model and GetModel throws, as
  // KindWithoutAClassTellsTheUser shows.
  M->ModelMakers[0] = [](TqxLMManager& Mgr) { return std::make_unique<TTestAnova>(Mgr); };
  M->FrameIndex = 0;
  M->CreateAnova();
  EXPECT_EQ(M->Kind, 0);
  EXPECT_NO_THROW(M->GetModel());
  const auto Lines = qxfix::PropertyLines(Output);
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines.back().first, "Classe Utilizada:");
  EXPECT_EQ(Lines.back().second, "Análise da variação univariada balanceada");
  // The total term's SS: y1's corrected sum of squares, by hand 47.3333... = sum (y - 14/3)^2.
  const double Mean = 28.0 / 6;
  // The loop gives 176 - 28 * 28 / 6, about 45.33.
  double SS = 0;
  for (double Y : {1, 2, 4, 5, 7, 9}) SS += (Y - Mean) * (Y - Mean);
  // Terms count from 0 and the total is the last one; GetSS counts responses from 1.
  EXPECT_NEAR(M->TermsOf(0).GetTerm(M->TermsOf(0).Count() - 1).GetSS(1), SS, 1e-12);
}

TEST_F(LMManagerTest, UnbalancedDescription) {
  auto D = LMManagerThreeLevels(5);
  Evaluate(*D, "y1 ~ A");
  // Five rows leave a3 with one observation, so the maker has to sit at index 2; one at index 0
  // would not be picked.
  M->ModelMakers[2] = [](TqxLMManager& Mgr) { return std::make_unique<TTestAnova>(Mgr); };
  M->CreateAnova();
  EXPECT_EQ(M->Kind, 2);
  EXPECT_EQ(qxfix::PropertyLines(Output).back().second, "Análise da variação univariada não balanceada completa");
}

// Two responses with a covariate give kind 7, for which no maker is registered. CreateAnova
// reports this as an information notice and returns; the exception comes only when GetModel is
// asked for the model.
TEST_F(LMManagerTest, KindWithoutAClassTellsTheUser) {
  auto D = LMManagerThreeLevels();
  Evaluate(*D, "y1 y2 ~ A + x", false);
  M->CreateAnova();
  EXPECT_EQ(M->Kind, 7);
  // The whole list is compared, so a second notice from the evaluation or from CreateAnova would
  // fail the test as well.
  const std::vector<TqxNotice> Expected = {
      {TqxNoticeKind::Info, "Classe para Análise da variação multivariada balanceada\n\r EM IMPLEMENTAÇÃO"}};
  EXPECT_EQ(Notes.Notices(), Expected);
  try {
    M->GetModel();
    ADD_FAILURE() << "no exception";
  } catch (const EqxLMManager& E) {
    EXPECT_EQ(E.Message(), "Modelo ainda não disponível");
  }
}

TEST_F(LMManagerTest, RegressionKinds) {
  auto D = LMManagerThreeLevels();
  Evaluate(*D, "y1 y2 ~ x", false);
  ASSERT_EQ(M->Failed, 0);
  EXPECT_EQ(M->DesignClass, LMDesignRegression);
  // A regression has no cells, hence the null cell means. Two responses give kind 18 here.
  EXPECT_EQ(M->ModelKind(nullptr, 0), 18);
  // Counted beforehand because the evaluation may already have written blocks. For kind 18
  // RunRegression must do nothing visible: no new block, no model and no notice, unlike
  // CreateAnova with kind 7.
  const int Blocks = Output.BlockCount();
  M->RunRegression(0);
  EXPECT_EQ(Output.BlockCount(), Blocks);
  EXPECT_EQ(M->Model, nullptr);
  EXPECT_TRUE(Notes.Notices().empty());

  Evaluate(*D, "y1 ~ x");
  // Process 0 complete, 1 backward, 2 forward, 3 stepwise, 4 all regressions; 7 (none) complete.
  const int Expected[][2] = {{0, 12}, {1, 17}, {2, 16}, {3, 15}, {4, 14}, {7, 12}};
  // Processes 1 to 4 map to 18 minus the process, so backward is 17 and all regressions 14.
  // Process 0, and 7 as a value outside the list, give 12.
  for (const auto& E : Expected) EXPECT_EQ(M->ModelKind(nullptr, E[0]), E[1]) << E[0];
}

TEST_F(LMManagerTest, ResponsesAndModelText) {
  const struct {
    std::string Formula;
    std::vector<std::string> Responses;
    std::string ModelText;
  } Cases[] = {
      {"y1 y2 ~ A", {"y1", "y2"}, " A"},
      {"[y1,y2] ~ A", {"y1", "y2"}, " A"},
      {"A", {}, "A"},
      {"y1" + std::string(300, ' ') + "~ A", {"y1"}, " A"},
  };
  // After evaluation ModelText holds what follows the tilde, leading space included. Without a
  // tilde the text stays whole and Responses is empty, which is not an error. The padded formula
  // exceeds 300 characters and must still yield a trimmed "y1".
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Formula);
    auto D = LMManagerThreeLevels();
    Evaluate(*D, C.Formula);
    EXPECT_EQ(M->Failed, 0);
    EXPECT_EQ(M->Responses, C.Responses);
    EXPECT_EQ(M->ModelText, C.ModelText);
  }
}

TEST_F(LMManagerTest, HeaderBlockInOrder) {
  auto D = MakeData("H", {{"y", {1, 2, 3, 4, 5, 6, 7, 8}}, {"w", {1, 1, 1, 1, 2, 2, 2, 2}}},
                    {{"A", {"a1", "a2"}, {0, 0, 1, 1, 0, 0, 1, 1}}, {"B", {"b1", "b2"}, {0, 1, 0, 1, 0, 1, 0, 1}},
                     {"G", {"g1", "g2"}, {0, 0, 0, 0, 1, 1, 1, 1}}});
  D->SetMLab("Ensaio");
  // This filter keeps all eight rows, so it adds a header line without disturbing the balance:
  // each group still has one row in each of its four A by B cells, which is kind 0.
  M->Filter = "y > 0";
  M->GroupVars = "G";
  M->WeightVar = "w";
  Evaluate(*D, "y ~ A*B");
  ASSERT_EQ(M->Failed, 0);
  ASSERT_EQ(M->FrameCount(), 2);
  M->ModelMakers[0] = [](TqxLMManager& Mgr) { return std::make_unique<TTestAnova>(Mgr); };
  // Frames count from 0, so this selects g2, the level expected in the "Grupo:" line.
  M->FrameIndex = 1;
  M->CreateAnova();
  // The data set chosen with its label, never the group's internal copy ("H2"); the group by its level.
  const std::vector<std::pair<std::string, std::string>> Expected = {
      {"Conjunto de Dados:", "H - Ensaio"},
      {"Filtro:", "y > 0"},
      {"Variáveis de Grupo:", "G"},
      {"Grupo:", "g2"},
      {"Modelo estrutural:", " A*B"},
      {"Modelo expandido:", "A + B + A.B"},
      {"Resposta(s):", "y"},
      {"Ponderação pela variável:", "w"},
      {"Classe Utilizada:", "Análise da variação univariada balanceada"},
  };
  EXPECT_EQ(qxfix::PropertyLines(Output), Expected);

  // Without filter, groups and weight only the other lines.
  Output.Clear();
  // Filter, groups and weight belong to the manager, so a new one is the way to start without
  // them; its output and maker must then be set again.
  M = std::make_unique<TqxLMManager>();
  M->Output = &Output;
  M->ModelMakers[0] = [](TqxLMManager& Mgr) { return std::make_unique<TTestAnova>(Mgr); };
  Evaluate(*D, "y ~ A");
  M->CreateAnova();
  const auto Lines = qxfix::PropertyLines(Output);
  // Of the nine lines above, the filter, the group variables, the group and the weight drop out,
  // leaving five. The assertion also guards the indexing below.
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_EQ(Lines[0], (std::pair<std::string, std::string>{"Conjunto de Dados:", "H - Ensaio"}));
  EXPECT_EQ(Lines[1].first, "Modelo estrutural:");
}

TEST_F(LMManagerTest, EachGroupHasItsOwnTerms) {
  auto D = MakeData("T", {{"y", {1, 2, 3, 4}}, {"x", {1, 2, 3, 5}}},
                    {{"A", {"a1", "a2"}, {0, 1, 0, 1}}, {"G", {"g1", "g2"}, {0, 0, 1, 1}}});
  M->GroupVars = "G";
  Evaluate(*D, "y ~ A + x");
  ASSERT_EQ(M->FrameCount(), 2);
  TqxTermList& T0 = M->TermsOf(0);
  TqxTermList& T1 = M->TermsOf(1);
  ASSERT_NE(&T0, &T1);
  // The formula's terms come first, with x in upper case, followed by the residual and the total:
  // 2 + 2 = 4 entries.
  const std::vector<std::string> Names = {"A", "X", "RESIDUO", "TOTAL"};
  for (TqxTermList* T : {&T0, &T1}) {
    ASSERT_EQ(T->Count(), 4);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(T->Name(j), Names[static_cast<std::size_t>(j)]);
  }
  T0.Extract(1);  // what one group's analysis does to its terms
  EXPECT_EQ(T1.Count(), 4);
}

TEST_F(LMManagerTest, FormulaAndFilterErrors) {
  auto D = LMManagerThreeLevels();
  const auto Before = LMManagerCells(*D);
  // The data set's own message for the unknown name.
  std::string Unknown;
  // The expected text is taken from the data set itself, so only the prefix added by the manager
  // is fixed in this test.
  try {
    D->GetStruct().ColByName("Z");
  } catch (const Exception& E) {
    Unknown = E.Message();
  }
  // StoredObjectsOutliveTheManager sets the same three options and does receive objects. Setting
  // them here gives the final check for an empty Stored its meaning.
  M->Options.set(19).set(28).set(39);
  Evaluate(*D, "y1 ~ A + Z");
  EXPECT_EQ(M->Failed, 1);
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "Erro na avaliação do Modelo\r" + Unknown);

  Notes.Clear();
  // The largest y1 is 9, so no row passes and the evaluation must stop with the message for an
  // empty selection.
  M->Filter = "y1 > 1000";
  Evaluate(*D, "y1 ~ A");
  EXPECT_EQ(M->Failed, 1);
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, LMNoRowsMessage);
  EXPECT_EQ(LMManagerCells(*D), Before);
  EXPECT_TRUE(Stored.Objects.empty());
}

TEST_F(LMManagerTest, BadWeightOrGroupLeavesEverythingAsItWas) {
  struct Case {
    const char* Name;
    std::string Weight, Groups;
  };
  const Case Cases[] = {{"weight naming no column", "w := zz * 2", ""}, {"unknown group", "", "NOPE"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = LMManagerThreeLevels();
    const auto Before = LMManagerCells(*D);
    // Mirrors what the formula and weight ask for, so that the direct call meets the same error as
    // the manager.
    std::vector<std::string> Entries = {"A", "y1"};
    if (!C.Weight.empty()) Entries.push_back(C.Weight);
    const std::string Message = LMManagerGroupingMessage(*D, Entries, C.Groups, "");
    // Without this check a routine that raised nothing would leave an empty text as the expected
    // message.
    ASSERT_FALSE(Message.empty());
    Notes.Clear();
    M = std::make_unique<TqxLMManager>();
    M->OnStoreObject = Stored.Event();
    M->Options.set(19).set(28).set(39);
    M->WeightVar = C.Weight;
    M->GroupVars = C.Groups;
    Evaluate(*D, "y1 ~ A");
    EXPECT_EQ(M->Failed, 1);
    ASSERT_EQ(Notes.Notices().size(), 1u);
    EXPECT_EQ(Notes.Notices()[0].Text, Message);
    EXPECT_EQ(LMManagerCells(*D), Before);
    EXPECT_TRUE(Stored.Objects.empty());
  }
}

TEST_F(LMManagerTest, MFrameOutsideTheGroups) {
  auto D = MakeData("F", {{"y", {1, 2, 3, 4}}},
                    {{"A", {"a1", "a2"}, {0, 1, 0, 1}}, {"G", {"g1", "g2"}, {0, 0, 1, 1}}});
  M->GroupVars = "G";
  Evaluate(*D, "y ~ A");
  ASSERT_EQ(M->FrameCount(), 2);
  try {
    // Two groups make 0 and 1 the valid indices. The rejected index must appear in the message.
    M->MFrame(5);
    ADD_FAILURE() << "no exception";
  } catch (const EqxLMManager& E) {
    EXPECT_EQ(E.Message(), "Classe: TqxLMManager.\n\rPropriedade: MFrame (Índice: 5).\n\rErro: Índice inválido.");
  }
}

// One whole analysis of the current group: "K", a zero fit and the fitted values.
std::unique_ptr<TqxLinearModel> LMManagerRun(TqxLMManager& Mgr) {
  // The steps build on each other: the matrix gives the columns that the coefficients name, and
  // the fit feeds the fitted values. A two-level factor has one contrast column, A1. Residual sum
  // of squares 1 on 1 df gives a sigma of 1, so the residuals are divided by a nonzero number.
  auto A = std::make_unique<TTestAnova>(Mgr);
  A->BuildModelMatrix();
  A->SetFit({{"Intercep", 0}, {"A1", 0}}, 1, 1);
  A->FittedValues();
  return A;
}

TEST_F(LMManagerTest, StoredObjectsOutliveTheManager) {
  auto D = MakeData("L", {{"y", {1, 2, 3, 4, 5, 6, 7, 8}}},
                    {{"A", {"a1", "a2"}, {0, 0, 1, 1, 0, 0, 1, 1}}, {"G", {"g1", "g2"}, {0, 0, 0, 0, 1, 1, 1, 1}}});
  M->ModelMakers[0] = LMManagerRun;
  M->GroupVars = "G";
  M->Options.set(19).set(28).set(39);
  Evaluate(*D, "y ~ A");
  for (int g = 0; g < 2; ++g) {
    M->FrameIndex = g;
    // Changed between groups to show that the option is read per run and not fixed at evaluation:
    // "ML2" must be absent from the expected list while "L2" is present.
    M->Options.set(39, g == 0);  // the cell means of group 2 are not kept
    M->CreateAnova();
    M->FreeModel();
  }
  M->FreeFrames();
  M->Options.set(39);
  // GroupVars is still "G", so frame 0 is again g1 with four rows, and the names ML1 and L1 come
  // up a second time.
  Evaluate(*D, "y ~ A");
  M->FrameIndex = 0;
  M->CreateAnova();
  // This run skips FreeModel and FreeFrames, so its objects must have been handed over by the time
  // the manager is gone. Reading them afterwards shows that they do not depend on it.
  M.reset();

  // Cell means (2 cells) and model data with fitted values (4 rows) of each run, in order.
  const std::vector<std::pair<std::string, int>> Expected = {{"ML1", 2}, {"L1", 4}, {"L2", 4}, {"ML1", 2}, {"L1", 4}};
  ASSERT_EQ(Stored.Objects.size(), Expected.size());
  for (std::size_t k = 0; k < Expected.size(); ++k) {
    EXPECT_EQ(Stored.Matrix(k)->GetName(), Expected[k].first);
    EXPECT_EQ(Stored.Matrix(k)->GetNRows(), Expected[k].second);
  }
  // The kept model data hold the fitted-value columns.
  EXPECT_EQ(Stored.Matrix(1)->GetColName(Stored.Matrix(1)->GetNCols()), "y_P");
}

}  // namespace

namespace {

TEST_F(LMManagerTest, TestTermsByTheirExpressions) {
  // R's PlantGrowth with the sums of squares of anova(lm(weight ~ group)): 3.76634 on 2 df and
  // 10.49209 on 27 df.
  std::vector<double> W = {4.17, 5.58, 5.18, 6.11, 4.50, 4.61, 5.17, 4.53, 5.33, 5.14,
                           4.81, 4.17, 4.41, 3.59, 5.87, 3.83, 6.03, 4.89, 4.32, 4.69,
                           6.31, 5.12, 5.54, 5.50, 5.37, 5.29, 4.92, 6.15, 5.80, 5.26};
  std::vector<int> G;
  // Integer division gives 0 for the first ten rows, then 1, then 2, matching the order of the
  // weights.
  for (int g = 0; g < 30; ++g) G.push_back(g / 10);
  auto D = MakeData("PG", {{"weight", W}}, {{"group", {"ctrl", "trt1", "trt2"}, G}});
  M->ModelMakers[0] = [](TqxLMManager& Mgr) {
    auto A = std::make_unique<TTestAnova>(Mgr);
    A->BuildModelMatrix();
    // No coefficients are needed: the F test uses only sums of squares and degrees of freedom, and
    // fitted values are not requested.
    A->SetFit({}, 10.49209, 27);
    auto SS = std::make_unique<TqxDFVec>(1);
    SS->Set(1, 3.76634);
    A->Terms->GetTerm(0).SetSS(std::move(SS));
    // The mean squares an analysis fills: SS / df.
    for (int t : {0, A->Terms->ResidualIndex()}) {
      TqxTerm& Term = A->Terms->GetTerm(t);
      Term.MS = std::make_unique<TqxDFVec>(1);
      // For group 3.76634 / 2 = 1.88317 and for the residual 10.49209 / 27 = 0.388596; their
      // quotient is the F of about 4.846 expected below.
      Term.MS->Set(1, Term.GetSS(1) / Term.DF);
    }
    return A;
  };
  M->Options.set(20);
  Evaluate(*D, "weight ~ group");
  M->CreateAnova();
  M->TestTerms(true);
  const TqxTerm& T = M->TermsOf(0).GetTerm(0);
  // F and PValue are dereferenced next, so the test must stop here if TestTerms left them unset.
  ASSERT_TRUE(T.HasResults());
  EXPECT_NEAR(T.F->Get(1), 4.84608786238014, 1e-12);       // R: anova F value
  EXPECT_NEAR(T.PValue->Get(1), 0.0159099583256229, 1e-14);  // R: Pr(>F)
}

}  // namespace
