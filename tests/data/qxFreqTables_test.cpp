// The class table of one column, as the graph manager's histogram draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "../fixtures/FaithfulData.h"
#include "../fixtures/ManyDigitClasses.h"
#include "qxDataPrepTestSupport.h"
#include "qxDataSet.h"
#include "qxFreqTables.h"
#include "qxNumText.h"

using namespace qxprep;

namespace {

// x = (1, 2, 2, 3, 10), g = (a, b, a, missing, a).
std::unique_ptr<TqxDataSet> Tabela() {
  return MakeDataSet("t", {{"x", std::vector<double>{1, 2, 2, 3, 10}},
                           {"g", std::vector<const char*>{"a", "b", "a", nullptr, "a"}}});
}

std::vector<double> ColumnOf(const TqxDataSet& T, const std::string& Name) {
  const int J = T.GetStruct().IndexOf(Name);
  std::vector<double> V;
  for (int i = 1; i <= T.GetNRows(); ++i) V.push_back(T.Get(i, J));
  return V;
}

// The column's cells as the table prints them.
std::vector<std::string> TextsOf(const TqxDataSet& T, const std::string& Name) {
  const int J = T.GetStruct().IndexOf(Name);
  std::vector<std::string> V;
  for (int i = 1; i <= T.GetNRows(); ++i) V.push_back(TrimBlanks(T.GetAsString(i, J)));
  return V;
}

}  // namespace

TEST(qxFreqTables, ANumericColumnIsCutBySturgesRule) {
  const auto D = Tabela();
  const auto T = ColumnClassTable(*D, "x");
  // By hand: n = 5, k = Trunc(3.32 log10 5 + 1) + 1 = 4 classes of width (10 - 1) / 4 = 2.25;
  // 1, 2, 2 and 3 fall in the first, 10 in the last.
  EXPECT_EQ(T->GetName(), "S_x");
  EXPECT_EQ(ColumnOf(*T, "L_Inf"), (std::vector<double>{1, 3.25, 5.5, 7.75}));
  EXPECT_EQ(ColumnOf(*T, "L_Sup"), (std::vector<double>{3.25, 5.5, 7.75, 10}));
  EXPECT_EQ(ColumnOf(*T, "Freq"), (std::vector<double>{4, 0, 0, 1}));
  EXPECT_EQ(ColumnOf(*T, "Fq_Rel"), (std::vector<double>{0.8, 0, 0, 0.2}));
  EXPECT_EQ(ColumnOf(*T, "FR_Acum"), (std::vector<double>{0.8, 0.8, 0.8, 1}));
  EXPECT_EQ(D->GetCol(1)->IsFactor(), false);   // the data set is not changed
}

TEST(qxFreqTables, AFactorIsTabledByItsLevelsWithTheMissingOneLast) {
  const auto D = Tabela();
  const auto T = ColumnClassTable(*D, "g");
  // By hand: a 3, b 1, and the missing cell in the level "Valor_Perdido".
  EXPECT_EQ(T->GetNRows(), 3);
  EXPECT_EQ(ColumnOf(*T, "Freq"), (std::vector<double>{3, 1, 1}));
  EXPECT_EQ(ColumnOf(*T, "Fq_Rel"), (std::vector<double>{0.6, 0.2, 0.2}));
  EXPECT_EQ(T->GetStruct().IndexOf("L_Inf"), -1);
}

TEST(qxFreqTables, AnUnknownColumnIsNamed) {
  const auto D = Tabela();
  try {
    ColumnClassTable(*D, "peso");
    ADD_FAILURE();
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()), "Variável < peso > Desconhecida");
  }
}

// R's faithful$eruptions by Sturges' rule: 10 classes of width 0.35 from 1.6. The data hold 1.95
// and 2.3, which the table prints as the lower limits of classes 2 and 3 (stored as
// 1.9500000000000002 and 2.2999999999999998; (2.3 - 1.6) / 0.35 is 1.9999999999999996).
TEST(qxFreqTables, FaithfulEruptionsAreCountedInTheClassesThePrintedLimitsShow) {
  const std::vector<double>& X = FaithfulEruptions;
  // The fixture against R: length, sum(x), min(x), max(x).
  ASSERT_EQ(X.size(), 272u);
  EXPECT_NEAR(std::accumulate(X.begin(), X.end(), 0.0), 948.677, 1e-9);
  EXPECT_EQ(*std::min_element(X.begin(), X.end()), 1.6);
  EXPECT_EQ(*std::max_element(X.begin(), X.end()), 5.1);
  // R: table(cut(x, c(1.6, 1.95, 2.3, 2.65, 3, 3.35, 3.7, 4.05, 4.4, 4.75, 5.1), right = FALSE,
  //    include.lowest = TRUE)), the breaks being the limits the table prints.
  const std::vector<double> Counts = {44, 37, 13, 3, 4, 12, 29, 52, 54, 24};
  const std::vector<std::string> Lower = {"1.6", "1.95", "2.3", "2.65", "3", "3.35", "3.7", "4.05", "4.4", "4.75"};
  const std::vector<std::string> Upper = {"1.95", "2.3", "2.65", "3", "3.35", "3.7", "4.05", "4.4", "4.75", "5.1"};
  const auto D = MakeDataSet("faithful", {{"eruptions", X}});
  // As the graph manager's histogram and the frequency analysis make the table.
  const auto T = ColumnClassTable(*D, "eruptions");
  EXPECT_EQ(TextsOf(*T, "L_Inf"), Lower);
  EXPECT_EQ(TextsOf(*T, "L_Sup"), Upper);
  EXPECT_EQ(ColumnOf(*T, "Freq"), Counts);
  // As the simulations classify a column in place.
  const auto Widths = ClassifyColumn(*D, 1, FreqSturges, nullptr);
  EXPECT_EQ(ColumnOf(*BuildFrequencyTable(1, -1, *D, Widths.get(), true), "Freq"), Counts);
}

// Values sitting on the limits of classes whose width is no binary fraction, each as typed
// (0.3, 2.3, 2.8) or as the limit computed (1 + 1/3). Eleven values make
// Trunc(3.32 log10 11 + 1) + 1 = 5 classes. A value is counted in the class the printed lower
// limits show it in, the largest in the last class.
TEST(qxFreqTables, AValueOnAPrintedLowerLimitOpensItsClass) {
  // Each value in the class its limit opens.
  const std::vector<double> Opened = {0, 1, 2, 3, 4, 4, 1, 2, 3, 4, 0};
  struct Case {
    const char* What;
    std::vector<double> Limits;   // the six limits, the first the minimum and the last the maximum
    std::vector<double> Codes;
  };
  const Case Cases[] = {
      {"0.1 from 0", {0, 0.1, 0.2, 0.3, 0.4, 0.5}, Opened},
      {"0.35 from 1.6", {1.6, 1.95, 2.3, 2.65, 3, 3.35}, Opened},
      {"0.7 from 0.7", {0.7, 1.4, 2.1, 2.8, 3.5, 4.2}, Opened},
      {"0.7 from -2.1", {-2.1, -1.4, -0.7, 0, 0.7, 1.4}, Opened},
      // 1 + 2/3 is 1.6666666666666665, below the printed limit 1.6666667. R: x the eleven values;
      // cut(x, c(-Inf, 1.3333333, 1.6666667, 2, 2.3333333, Inf), right = FALSE).
      {"1/3 from 1",
       {1, 1 + 1 / 3.0, 1 + 2 / 3.0, 1 + 3 / 3.0, 1 + 4 / 3.0, 1 + 5 / 3.0},
       {0, 1, 1, 3, 4, 4, 1, 1, 3, 4, 0}},
      // Limits that eight printed digits do not tell apart (all "1.7E009") print with nine.
      {"10 from 1.7E9", {1.7e9, 1.7e9 + 10, 1.7e9 + 20, 1.7e9 + 30, 1.7e9 + 40, 1.7e9 + 50}, Opened},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // By hand: every limit once, those of classes 2 to 5 again, then the minimum again.
    std::vector<double> X = C.Limits;
    X.insert(X.end(), C.Limits.begin() + 1, C.Limits.begin() + 5);
    X.push_back(C.Limits[0]);
    auto D = MakeDataSet("d", {{"x", X}});
    const auto T = ColumnClassTable(*D, "x");
    const auto Widths = ClassifyColumn(*D, 1, FreqSturges, nullptr);
    ASSERT_EQ(Widths->GetLen(), 5);
    EXPECT_EQ(ColumnOf(*D, "x"), C.Codes);
    // Values typed as the table prints the lower limits open their classes (the extremes kept).
    const std::vector<std::string> Printed = TextsOf(*T, "L_Inf");
    std::vector<double> Y = X;
    for (std::size_t i : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u})
      ASSERT_TRUE(TryParseFloat(Printed[static_cast<std::size_t>(Opened[i])], Y[i]));
    D = MakeDataSet("d", {{"x", Y}});
    ClassifyColumn(*D, 1, FreqSturges, nullptr);
    EXPECT_EQ(ColumnOf(*D, "x"), Opened);
  }
}

// Data of many significant digits (fixture) counted by the limits their table prints.
TEST(qxFreqTables, ManyDigitDataAreCountedByThePrintedLimits) {
  for (const TManyDigitClasses& C : ManyDigitClasses) {
    SCOPED_TRACE(C.What);
    // As the simulations classify a column in place and table it.
    auto D = MakeDataSet("d", {{"x", C.X}});
    const auto Widths = ClassifyColumn(*D, 1, C.Method, nullptr);
    const auto T = BuildFrequencyTable(1, -1, *D, Widths.get(), true);
    EXPECT_EQ(TextsOf(*T, "L_Inf"), C.Lower);
    EXPECT_EQ(ColumnOf(*T, "Freq"), C.Counts);
    // Each class's printed upper limit is the next one's printed lower limit.
    const std::vector<std::string> Upper = TextsOf(*T, "L_Sup");
    EXPECT_EQ(std::vector<std::string>(Upper.begin(), Upper.end() - 1),
              std::vector<std::string>(C.Lower.begin() + 1, C.Lower.end()));
    // As the graph manager's histogram and the frequency analysis make the table.
    if (C.Method == FreqSturges) {
      const auto S = ColumnClassTable(*MakeDataSet("d", {{"x", C.X}}), "x");
      EXPECT_EQ(TextsOf(*S, "L_Inf"), C.Lower);
      EXPECT_EQ(ColumnOf(*S, "Freq"), C.Counts);
    }
  }
}
