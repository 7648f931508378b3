#include "qxFrequencias.h"

#include <gtest/gtest.h>

#include "../fixtures/FaithfulData.h"
#include "../fixtures/ManyDigitClasses.h"
#include "AnalysisTestSupport.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDataSetCol.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxVec.h"

using namespace qxfix;

namespace {

// A qualitative column Name with the given levels, each row holding the level code in Codes.
void FreqTestAddFactor(TqxDataSet& D, const std::string& Name, const std::vector<std::string>& Levels,
                       const std::vector<int>& Codes) {
  auto C = std::make_unique<TqxQualitative>(Name, "", 15);
  for (const std::string& L : Levels) C->AddLevel(L);
  D.AppendCol(std::move(C));
  const int J = D.GetNCols();
  if (D.GetNRows() < static_cast<int>(Codes.size())) D.SetRowCount(static_cast<int>(Codes.size()));
  for (std::size_t i = 0; i < Codes.size(); ++i) D.Set(static_cast<int>(i) + 1, J, Codes[i]);
}

// Rows expanding the counts of an r x c table into factors A (a1..) and B (b1..).
std::unique_ptr<TqxDataSet> FreqTestCross(const std::vector<std::vector<int>>& Counts) {
  std::vector<int> A, B;
  for (std::size_t i = 0; i < Counts.size(); ++i)
    for (std::size_t j = 0; j < Counts[i].size(); ++j)
      for (int k = 0; k < Counts[i][j]; ++k) {
        A.push_back(static_cast<int>(i));
        B.push_back(static_cast<int>(j));
      }
  auto D = std::make_unique<TqxDataSet>("T");
  std::vector<std::string> LA, LB;
  for (std::size_t i = 0; i < Counts.size(); ++i) LA.push_back("a" + std::to_string(i + 1));
  for (std::size_t j = 0; j < Counts[0].size(); ++j) LB.push_back("b" + std::to_string(j + 1));
  FreqTestAddFactor(*D, "A", LA, A);
  FreqTestAddFactor(*D, "B", LB, B);
  return D;
}

std::vector<double> FreqTestColumn(const TqxMatrix& M, int J) {
  std::vector<double> V;
  for (int i = 1; i <= M.GetNRows(); ++i) V.push_back(M.Get(i, J));
  return V;
}

std::vector<bool> FreqTestBits(std::initializer_list<int> On) {
  std::vector<bool> B(FreqBitCount + 1, false);
  for (int b : On) B[static_cast<std::size_t>(b)] = true;
  return B;
}

// Every line of every block, joined.
std::string FreqTestText(const TBXML_Output& Out) {
  std::string S;
  for (int b = 0; b < Out.BlockCount(); ++b)
    for (const std::string& L : Out.Block(b).Lines) S += L + "\n";
  return S;
}

class FreqEngine : public ::testing::Test {
protected:
  // Runs the engine; the output document is made only when the engine asks for it.
  void Run(const TqxDataSet& D, std::initializer_list<int> Bits, const std::string& Tables, int Method = FreqSturges,
           const std::string& Limits = "", const std::string& Weight = "", const std::string& Filter = "",
           const std::vector<std::string>& Groups = {}) {
    TqxFreq(D, Store.Event(), [this] { ++OutputsMade; return &Out; }, FreqTestBits(Bits), Method, Limits, Tables,
            Weight, Filter, Groups);
  }
  const TqxMatrix* Stored(const std::string& Name, int Nth = 0) {
    for (std::size_t i = 0; i < Store.Objects.size(); ++i)
      if (Store.Matrix(i)->GetName() == Name && Nth-- == 0) return Store.Matrix(i);
    return nullptr;
  }
  TStoreRecorder Store;
  TqxBXML_Output Out;
  int OutputsMade = 0;
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
};

TEST(FreqParse, CrossDefinitions) {
  struct Case {
    const char* Item;
    int Result;
    const char* A;
    const char* B;
  } Cases[] = {
      {"cruz(x;y)", 1, "X", "Y"},             // any letter case, names upper-cased
      {"CRUZ( a ; b )", 1, "A", "B"},
      {"Cruz(pressão;Peso)", 1, "PRESSÃO", "PESO"},  // accented names keep their letters
      {"CRUZAMENTO", 0, "", ""},               // a name that merely begins with the word
      {"XCRUZ(A;B)", 0, "", ""},
      {"Idade", 0, "", ""},
  };
  for (const Case& C : Cases) {
    std::string A, B;
    EXPECT_EQ(ParseCrossDefinition(C.Item, A, B), C.Result) << C.Item;
    if (C.Result == 1) {
      EXPECT_EQ(A, C.A);
      EXPECT_EQ(B, C.B);
    }
  }
  for (const char* Bad : {"CRUZ(A;B", "CRUZ(A)", "CRUZ(;B)", "CRUZ(A;)", "cruz()", "CRUZ(A;B;C)"}) {
    std::string A, B;
    try {
      ParseCrossDefinition(Bad, A, B);
      ADD_FAILURE() << Bad;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), std::string(FreqBadCrossPrefix) + Bad);
    }
  }
}

TEST(FreqClasses, EqualWidthClassesAndLimits) {
  std::vector<double> OneToTen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    const char* What;
    std::vector<double> X;
    int Method;
    std::string Limits;
    std::vector<double> Lower, Freq;
    double Width;
  } Cases[] = {
      // by hand: k = Trunc(3.32 log10(10) + 1) + 1 = 5, h = 9/5
      {"Sturges", OneToTen, FreqSturges, "", {1, 2.8, 4.6, 6.4, 8.2}, {2, 2, 2, 2, 2}, 1.8},
      // by hand: k = Trunc(sqrt(10)) + 1 = 4, h = 9/4
      {"square root", OneToTen, FreqSquareRoot, "", {1, 3.25, 5.5, 7.75}, {3, 2, 2, 3}, 2.25},
      // by hand: -5 falls into the first class, 35 into the last
      {"limits", {-5, 5, 15, 25, 35}, FreqLimits, "0 10 20 30", {0, 10, 20}, {2, 1, 2}, 10},
      // by hand: one class whose upper limit is its lower limit
      {"constant", {4, 4, 4}, FreqSturges, "", {4}, {3}, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    std::unique_ptr<TqxDataSet> D = NumericDataSet("D", {{"X", C.X}});
    const auto Limits = StrToDFVec(C.Limits);
    const std::unique_ptr<TqxDFVec> Widths = ClassifyColumn(*D, 1, C.Method, C.Limits.empty() ? nullptr : Limits.get());
    ASSERT_TRUE(D->GetCol(1)->IsFactor());
    const auto T = BuildFrequencyTable(1, -1, *D, Widths.get(), true);
    EXPECT_EQ(T->GetName(), "S_X");
    EXPECT_EQ(T->GetMLab(), "Tabela de Frequências para X");
    EXPECT_EQ(*T->GetColNames(), (std::vector<std::string>{"X", "L_Inf", "L_Sup", "Freq", "Fq_Rel", "Fq_Acum", "FR_Acum"}));
    ASSERT_EQ(T->GetNRows(), static_cast<int>(C.Lower.size()));
    for (int i = 1; i <= T->GetNRows(); ++i) {
      EXPECT_EQ(T->CellAsText(i, 1), "Classe_" + std::to_string(i));
      EXPECT_NEAR(T->Get(i, 2), C.Lower[static_cast<std::size_t>(i - 1)], 1e-12);
      EXPECT_NEAR(T->Get(i, 3), C.Lower[static_cast<std::size_t>(i - 1)] + C.Width, 1e-12);
    }
    EXPECT_EQ(FreqTestColumn(*T, 4), C.Freq);
    EXPECT_DOUBLE_EQ(T->Get(T->GetNRows(), 7), 1.0);
  }
}

TEST(FreqClasses, SturgesOnHundredRowsGivesEightClasses) {
  std::vector<double> X;
  for (int i = 1; i <= 100; ++i) X.push_back(i);
  std::unique_ptr<TqxDataSet> D = NumericDataSet("D", {{"X", X}});
  // by hand: Trunc(3.32 * 2 + 1) + 1 = 8
  EXPECT_EQ(ClassifyColumn(*D, 1, FreqSturges, nullptr)->GetLen(), 8);
  EXPECT_EQ(dynamic_cast<const TqxFactor*>(D->GetCol(1))->LevelCount(), 8);
}

TEST(FreqClasses, MissingValuesGetTheirLevelUnderEveryMethod) {
  for (int Method : {FreqSturges, FreqSquareRoot, FreqLimits}) {
    SCOPED_TRACE(Method);
    std::unique_ptr<TqxDataSet> D = NumericDataSet("D", {{"X", {1, MissValue, 5, 9, MissValue}}});
    const auto Limits = StrToDFVec("0 5 10");
    const auto Widths = ClassifyColumn(*D, 1, Method, Limits.get());
    const auto T = BuildFrequencyTable(1, -1, *D, Widths.get(), true);
    ASSERT_GE(T->GetNRows(), 2);
    const int Last = T->GetNRows();
    EXPECT_EQ(T->CellAsText(Last, 1), FreqMissingLevel);
    EXPECT_EQ(T->Get(Last, 4), 2);                 // the two missing rows
    EXPECT_TRUE(IsMissValue(T->Get(Last, 2)));     // no limits for it
    EXPECT_DOUBLE_EQ(T->Get(Last, 7), 1.0);        // by hand: every row counted
  }
}

TEST(FreqClasses, BadWeightsChangeNoFrequency) {
  // Rows 4 and 5 weigh -1 and nothing: the table is that of the first three rows.
  std::unique_ptr<TqxDataSet> D = NumericDataSet("D", {{"X", {1, 2, 2, 1, 2}}, {"W", {1, 2, 3, -1, MissValue}}});
  const auto Widths = ClassifyColumn(*D, 1, FreqLimits, StrToDFVec("0 1.5 3").get());
  const auto T = BuildFrequencyTable(1, 2, *D, Widths.get(), true);
  EXPECT_EQ(FreqTestColumn(*T, 4), (std::vector<double>{1, 5}));       // by hand
  EXPECT_EQ(FreqTestColumn(*T, 5), (std::vector<double>{1.0 / 6, 5.0 / 6}));
  EXPECT_EQ(FreqTestColumn(*T, 7), (std::vector<double>{1.0 / 6, 1}));
}

TEST(FreqTables, ValueAndVectorTables) {
  std::unique_ptr<TqxDataSet> D = NumericDataSet("D", {{"X", {3, 1, 3, MissValue, 2, 3}}});
  const auto V = BuildValueFrequencyTable(1, *D);
  EXPECT_EQ(V->GetName(), "FreqVal");
  // by hand: missing first, then 1, 2, 3
  EXPECT_EQ(FreqTestColumn(*V, 2), (std::vector<double>{1, 1, 1, 3}));
  EXPECT_EQ(FreqTestColumn(*V, 4), (std::vector<double>{1, 2, 3, 6}));
  EXPECT_TRUE(IsMissValue(V->Get(1, 1)));

  auto X = TqxDFVec::CreateFromArray({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  const auto T = BuildVectorFrequencyTable(*X);
  // by hand: Trunc(3.322 + 1) + 1 = 5 classes of width 9/5 from 1
  ASSERT_EQ(T->GetNRows(), 5);
  EXPECT_EQ(X->Get(1), 1);  // sorted in place
  EXPECT_NEAR(T->Get(5, 1), 8.2, 1e-12);
  EXPECT_EQ(FreqTestColumn(*T, 3), (std::vector<double>{2, 2, 2, 2, 2}));
  EXPECT_DOUBLE_EQ(T->Get(5, 6), 1.0);

  std::unique_ptr<TqxDataSet> Empty = NumericDataSet("E", {{"X", {}}});
  EXPECT_THROW(BuildValueFrequencyTable(1, *Empty), Exception);
  EXPECT_THROW(BuildFrequencyTable(1, -1, *Empty, nullptr, false), Exception);
}

// The vector table of the resampling tests prints its limits with five significant digits and
// counts by them. 10 values make Trunc(3.322 + 1) + 1 = 5 classes; each lower limit is the one
// before plus the width.
TEST(FreqTables, VectorTableCountsByTheLimitsItPrints) {
  struct Case {
    const char* What;
    std::vector<double> X;
    std::vector<std::string> Lower;   // L_Inf as printed
    std::vector<double> Counts;
  };
  const Case Cases[] = {
      // Width 0.35 from 1.6; 1.6 + 0.35 + 0.35 is 2.3000000000000003. By hand:
      // 1.6 | 1.95 1.95 | 2.3 2.3 | 2.65 2.65 | 3 3 3.35.
      {"on the limits", {1.6, 1.95, 2.3, 2.65, 3, 3.35, 1.95, 2.3, 2.65, 3}, {"1.6", "1.95", "2.3", "2.65", "3"},
       {1, 2, 2, 2, 3}},
      // Width 0.18 from 1000: 1000.18 prints as 1000.2. R: table(cut(x, c(-Inf, 1000.2, 1000.4,
      // 1000.5, 1000.7, Inf), right = FALSE)).
      {"five digits", {1000, 1000.18, 1000.19, 1000.2, 1000.36, 1000.4, 1000.54, 1000.6, 1000.72, 1000.9},
       {"1000", "1000.2", "1000.4", "1000.5", "1000.7"}, {3, 2, 1, 2, 2}},
      // Width 0.3 from 123456: five digits print every limit as 1.2346E005, six do not tell
      // 123456 from 123456.3, seven do. R: table(cut(x, c(-Inf, 123456.3, 123456.6, 123456.9,
      // 123457.2, Inf), right = FALSE)).
      {"seven digits",
       {123456, 123456.25, 123456.3, 123456.55, 123456.6, 123456.9, 123456.95, 123457.2, 123457.45, 123457.5},
       {"123456", "123456.3", "123456.6", "123456.9", "123457.2"}, {2, 2, 1, 2, 3}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    auto X = TqxDFVec::CreateFromArray(C.X);
    const auto T = BuildVectorFrequencyTable(*X);
    ASSERT_EQ(T->GetNRows(), 5);
    EXPECT_EQ(FreqTestColumn(*T, 3), C.Counts);
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(TrimBlanks(T->GetAsString(r, 1)), C.Lower[static_cast<std::size_t>(r - 1)]);
      if (r > 1) {
        EXPECT_EQ(TrimBlanks(T->GetAsString(r, 1)), TrimBlanks(T->GetAsString(r - 1, 2)));
      }
    }
  }
}

TEST(FreqTables, RecodeColumnFirstMatchingRule) {
  std::unique_ptr<TqxDataSet> D = NumericDataSet("D", {{"X", {5, 1, MissValue, 12, 3, 7}}});
  RecodeColumn(*D, 1, true, {{1, "baixo", 0, 3}, {3, "alto", 10, 0}, {0, "cinco", 5, 0}}, "X recodificada", "XR");
  ASSERT_EQ(D->GetNCols(), 2);
  EXPECT_EQ(D->GetCol(2)->GetKind(), ckOrdered);
  const char* Expected[] = {"cinco", "baixo", "Valor_Perdido", "alto", "baixo", "Outros"};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(D->CellAsText(i, 2), Expected[i - 1]);
  EXPECT_EQ(dynamic_cast<const TqxFactor*>(D->GetCol(2))->GetLevels(),
            (std::vector<std::string>{"cinco", "baixo", "Valor_Perdido", "alto", "Outros"}));
}

TEST(FreqCross, TwoByTwoChiSquareAndYates) {
  struct Case {
    std::vector<std::vector<int>> Counts;
    double X2, P, Yates, PYates;
  } Cases[] = {
      // R: chisq.test(m, correct = FALSE); chisq.test(m)
      {{{12, 5}, {7, 15}}, 5.76959611595834, 0.0163057815846502, 4.32212039121869, 0.0376200166348401},
      // R: chisq.test(m, correct = FALSE); |ad - bc| = 10 <= n / 2 gives 0 with p 1
      {{{10, 10}, {10, 11}}, 0.0232426303854876, 0.878827812929531, 0, 1},
  };
  for (const Case& C : Cases) {
    const auto D = FreqTestCross(C.Counts);
    TqxCrossTotals Totals;
    const auto Cross = BuildCrossTable(1, 2, -1, Totals, *D);
    const TqxChiSquareResult R = ChiSquareStatistics(*Cross, Totals);
    ExpectRel(R.Stats->Get(1, 2), C.X2, 1e-9);
    ExpectRel(R.Stats->Get(1, 3), C.P, 1e-9);
    EXPECT_EQ(R.Stats->Get(2, 1), 1);
    EXPECT_NEAR(R.Stats->Get(2, 2), C.Yates, 1e-9 * C.Yates);
    ExpectRel(R.Stats->Get(2, 3), C.PYates, 1e-9);
    // V de Cramer equals phi for a 2 x 2 table.
    EXPECT_DOUBLE_EQ(R.Stats->Get(6, 2), R.Stats->Get(4, 2));
  }
}

TEST_F(FreqEngine, ThreeByThreeWithEveryMeasure) {
  const auto D = FreqTestCross({{10, 5, 2}, {4, 8, 6}, {1, 3, 9}});
  Run(*D, {3, 4, 5, 6, 7, 8, 10, 12, 14, 15, 16}, "CRUZ(A;B)");
  EXPECT_EQ(OutputsMade, 1);

  const TqxMatrix* Cross = Stored("C_A_B");
  ASSERT_TRUE(Cross);
  EXPECT_EQ(Cross->GetMLab(), "Tabela de Frequências para A x B");
  EXPECT_EQ(FreqTestColumn(*Cross, 3), (std::vector<double>{10, 5, 2, 4, 8, 6, 1, 3, 9}));

  const TqxMatrix* S = Stored("Estatisticas");
  ASSERT_TRUE(S);
  EXPECT_EQ(S->GetRowName(1), "Qui Quadrado");
  EXPECT_EQ(S->Get(1, 1), 4);
  ExpectRel(S->Get(1, 2), 14.9736610179517, 1e-9);     // R: chisq.test(m)$statistic
  ExpectRel(S->Get(1, 3), 0.00475615885924549, 1e-9);  // R: chisq.test(m)$p.value
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(IsMissValue(S->Get(2, j)));  // not 2 x 2
  ExpectRel(S->Get(3, 2), 15.1932969454291, 1e-9);     // R: 2 * sum(m * log(m / E))
  ExpectRel(S->Get(3, 3), 0.00431664819835251, 1e-9);  // R: pchisq(G, 4, lower.tail = FALSE)
  ExpectRel(S->Get(4, 2), 0.558525980780954, 1e-9);    // R: sqrt(X2 / n)
  ExpectRel(S->Get(5, 2), 0.487623387896961, 1e-9);    // R: sqrt(X2 / (n + X2))
  ExpectRel(S->Get(6, 2), 0.39493750847908, 1e-9);     // R: sqrt(X2 / n / 2)

  const TqxMatrix* E = Stored("Val_Esp");
  ASSERT_TRUE(E);
  // R: chisq.test(m)$expected[1, ]
  ExpectRel(E->Get(1, 1), 5.3125, 1e-12);
  ExpectRel(E->Get(1, 2), 5.66666666666667, 1e-12);
  ExpectRel(E->Get(1, 3), 6.02083333333333, 1e-12);
  ExpectRel(Stored("Res_Pad")->Get(1, 1), 2.0337230420499, 1e-9);  // R: chisq.test(m)$residuals[1, 1]
  ExpectRel(Stored("Residuos")->Get(1, 1), 10 - 5.3125, 1e-12);

  const TqxMatrix* M = Stored("Est_Ass");
  ASSERT_TRUE(M);
  EXPECT_EQ(*M->GetColNames(), (std::vector<std::string>{"Gama", "Tau_Kenndall", "Tau_Stuart", "D_Sommers"}));
  ExpectRel(M->Get(1, 1), 0.672794117647059, 1e-12);  // by hand: 455 concordant, 89 discordant pairs
  ExpectRel(M->Get(1, 2), 0.479061284956711, 1e-12);  // R: cor(rows, cols, method = "kendall") expanded
  ExpectRel(M->Get(1, 3), 0.4765625, 1e-12);          // by hand: 732 / (48^2 * 2 / 3)
  ExpectRel(M->Get(1, 4), 0.480946123521682, 1e-12);  // by hand: 732 / (48^2 - 782)
  // python mpmath, the asymptotic standard errors' textbook formulas (30 digits)
  ExpectRel(M->Get(2, 1), 0.125457445861476974834910487079, 1e-9);
  ExpectRel(M->Get(2, 2), 0.105428937047896587008748823694, 1e-9);
  ExpectRel(M->Get(2, 3), 0.105725638795822473962695841845, 1e-9);
  ExpectRel(M->Get(2, 4), 0.105296137460895811626044296388, 1e-9);

  const TqxMatrix* F = Stored("Freq_Assoc");
  ASSERT_TRUE(F);
  // 3 levels x (level, Lin %, Col %, Tot %) + Total + Total %
  ASSERT_EQ(F->GetNRows(), 14);
  EXPECT_EQ(F->GetRowName(2), "Lin %");
  EXPECT_NEAR(F->Get(2, 1), 100.0 * 10 / 17, 1e-12);  // by hand
  EXPECT_NEAR(F->Get(3, 1), 100.0 * 10 / 15, 1e-12);
  EXPECT_NEAR(F->Get(4, 4), 100.0 * 17 / 48, 1e-12);
  EXPECT_EQ(F->Get(13, 4), 48);
  EXPECT_EQ(F->Get(14, 4), 100);

  EXPECT_NE(FreqTestText(Out).find("Ocorrência de freqüência(s) observada(s) &lt; 5"), std::string::npos);
}

TEST_F(FreqEngine, CrossedNumericColumnsBothUseTheLimits) {
  const auto D = NumericDataSet("D", {{"X", {-5, 5, 15, 25, 35, 12}}, {"Y", {1, 11, 21, 29, 3, MissValue}}});
  Run(*D, {4}, "CRUZ(X;Y)", FreqLimits, "0 10 20 30");
  const TqxMatrix* Cross = Stored("C_X_Y");
  ASSERT_TRUE(Cross);
  // X: 3 classes; Y: 3 classes and "Valor_Perdido" (row 6): 3 x 4 pairs.
  ASSERT_EQ(Cross->GetNRows(), 12);
  // by hand: (X class, Y class) = (1,1) (1,2) (2,3) (3,3) (3,1) (2, missing)
  EXPECT_EQ(FreqTestColumn(*Cross, 3), (std::vector<double>{1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0}));
  EXPECT_EQ(dynamic_cast<const TqxDataSet*>(Cross)->CellAsText(8, 2), FreqMissingLevel);
}

// R's faithful$eruptions by Sturges' rule, as the frequency analysis counts it: 1.95 and 2.3 sit
// on the printed lower limits of classes 2 and 3.
TEST_F(FreqEngine, FaithfulEruptionsByTheLimitsTheTablePrints) {
  const auto D = NumericDataSet("faithful", {{"E", FaithfulEruptions}});
  Run(*D, {4}, "E");
  const TqxMatrix* T = Stored("S_E");
  ASSERT_TRUE(T);
  // R: table(cut(faithful$eruptions, c(1.6, 1.95, 2.3, 2.65, 3, 3.35, 3.7, 4.05, 4.4, 4.75, 5.1),
  //    right = FALSE, include.lowest = TRUE))
  EXPECT_EQ(FreqTestColumn(*T, 4), (std::vector<double>{44, 37, 13, 3, 4, 12, 29, 52, 54, 24}));
}

// Data of many significant digits (fixture) through the frequency analysis, whose class table
// counts by the limits it prints.
TEST_F(FreqEngine, ManyDigitDataAreCountedByThePrintedLimits) {
  for (const TManyDigitClasses& C : ManyDigitClasses) {
    SCOPED_TRACE(C.What);
    Store.Objects.clear();
    const auto D = NumericDataSet("D", {{"X", C.X}});
    Run(*D, {4}, "X", C.Method);
    const auto* T = dynamic_cast<const TqxDataSet*>(Stored("S_X"));
    ASSERT_TRUE(T);
    EXPECT_EQ(FreqTestColumn(*T, 4), C.Counts);
    for (std::size_t r = 0; r < C.Lower.size(); ++r)
      EXPECT_EQ(TrimBlanks(T->GetAsString(static_cast<int>(r) + 1, 2)), C.Lower[r]);
  }
}

TEST_F(FreqEngine, NameContainingTheWordIsAOneWayTable) {
  const auto D = NumericDataSet("D", {{"CRUZAMENTO", {1, 2, 3}}});
  Run(*D, {4}, "CRUZAMENTO");
  ASSERT_TRUE(Stored("S_CRUZAMENTO"));
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(FreqEngine, AVariableCrossedWithItself) {
  const auto D = FreqTestCross({{2, 0}, {0, 3}});
  Run(*D, {4}, "CRUZ(A;a)");
  const TqxMatrix* Cross = Stored("C_A_A2");
  ASSERT_TRUE(Cross);  // the copy of the second A is renamed A2
  EXPECT_EQ(FreqTestColumn(*Cross, 3), (std::vector<double>{2, 0, 0, 3}));  // by hand: the diagonal
}

TEST_F(FreqEngine, WeightedRowsWithBadWeightsAreSkippedInCrossedTables) {
  auto D = FreqTestCross({{1, 1}, {1, 1}});
  D->AppendCol(std::make_unique<TqxNumeric>("W", "", 15, 8));
  const double W[] = {2, 1, -1, MissValue};
  for (int i = 1; i <= 4; ++i) D->Set(i, 3, W[i - 1]);
  Run(*D, {4}, "CRUZ(A;B)", FreqSturges, "", "W");
  const TqxMatrix* Cross = Stored("C_A_B");
  ASSERT_TRUE(Cross);
  EXPECT_EQ(FreqTestColumn(*Cross, 3), (std::vector<double>{2, 1, 0, 0}));  // by hand
  EXPECT_EQ(FreqTestColumn(*Cross, 6), (std::vector<double>{2.0 / 3, 1.0 / 3, 0, 0}));
}

TEST_F(FreqEngine, BadInputShowsItsMessageAndMakesNoOutput) {
  const auto D = FreqTestCross({{1, 2}, {3, 4}});
  struct Case {
    const char* Tables;
    const char* Weight;
    const char* Filter;
    std::vector<std::string> Groups;
    std::string Message;
  } Cases[] = {
      {"", "", "", {}, FreqNoTablesMessage},
      {"CRUZ(A;B", "", "", {}, std::string(FreqBadCrossPrefix) + "CRUZ(A;B"},
      {"A B", "", "", {"B"}, FreqGroupOrWeightMessage},
      {"CRUZ(A;B)", "b", "", {}, FreqGroupOrWeightMessage},
      {"A", "", "1 = 2", {}, FreqNoRowsMessage},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Tables);
    Notices.Clear();
    Run(*D, {3, 4}, C.Tables, FreqSturges, "", C.Weight, C.Filter, C.Groups);
    ASSERT_EQ(Notices.Notices().size(), 1u);
    EXPECT_EQ(Notices.Notices()[0].Text, C.Message);
  }
  EXPECT_EQ(OutputsMade, 0);
  EXPECT_TRUE(Store.Objects.empty());
}

TEST(FreqInput, OnlyWholeNamesCountAsGroupOrWeightVariables) {
  EXPECT_EQ(FreqInputError("xy CRUZ(xy;z)", "x", {"y"}), "");       // substrings are other variables
  EXPECT_EQ(FreqInputError("xy", " ", {}), "");                       // an empty weight never counts
  EXPECT_EQ(FreqInputError("CRUZ(xy;Z)", "", {"z"}), FreqGroupOrWeightMessage);
  EXPECT_EQ(FreqInputError("xy", "XY", {}), FreqGroupOrWeightMessage);
}

TEST_F(FreqEngine, HistogramBitAsksTheChartBuilder) {
  TqxRecordingChartBuilder Charts;
  TqxChartBuilderScope ChartScope(Charts);
  const auto D = NumericDataSet("D", {{"X", {1, 2, 3, 4}}});
  Run(*D, {17, 18}, "X");
  ASSERT_EQ(Charts.Calls().size(), 1u);
  const TqxChartCall& Call = Charts.Calls()[0];
  EXPECT_EQ(Call.Operation, "PlotHistogram");
  EXPECT_EQ(Call.MatrixName, "FreqVal");
  EXPECT_EQ(Call.Columns, (std::vector<std::string>{"X", "F_Relat"}));  // class column first
}

TEST_F(FreqEngine, ByGroupsEachGroupGetsItsTables) {
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  Run(*Sono, {3, 4}, "extra", FreqSturges, "", "", "", {"group"});
  ASSERT_TRUE(Stored("S_extra", 0));
  ASSERT_TRUE(Stored("S_extra", 1));
  EXPECT_EQ(Stored("S_extra", 1)->GetMLab(), "Tabela de Frequências para extra - Grupo: 2");
  // by hand: 10 values per group in 5 Sturges classes
  double Sum = 0;
  for (double f : FreqTestColumn(*Stored("S_extra", 1), 4)) Sum += f;
  EXPECT_EQ(Sum, 10);
}

TEST_F(FreqEngine, StoredGroupsComeBeforeTheirTables) {
  std::unique_ptr<TqxDataSet> Sono = LoadSono();
  Run(*Sono, {2, 4}, "extra", FreqSturges, "", "", "", {"group"});
  EXPECT_EQ(Store.Names(), (std::vector<std::string>{"sono_1", "S_extra", "sono_2", "S_extra"}));
  // The stored group keeps its numeric column: the tables were made from a copy.
  EXPECT_FALSE(dynamic_cast<const TqxDataSet*>(Store.Matrix(0))->GetCol(1)->IsFactor());
}

}  // namespace
