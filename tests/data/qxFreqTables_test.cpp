// The class table of one column, as the graph manager's histogram draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "../fixtures/FaithfulData.h"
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
      {"1/3 from 1", {1, 1 + 1 / 3.0, 1 + 2 / 3.0, 1 + 3 / 3.0, 1 + 4 / 3.0, 1 + 5 / 3.0}, {0, 1, 1, 3, 4, 4, 1, 1, 3, 4, 0}},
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
      ASSERT_TRUE(TryParseFloat(Printed[static_cast<std::size_t>(Opened[i])], Y[i])) << Printed[static_cast<std::size_t>(Opened[i])];
    D = MakeDataSet("d", {{"x", Y}});
    ClassifyColumn(*D, 1, FreqSturges, nullptr);
    EXPECT_EQ(ColumnOf(*D, "x"), Opened);
  }
}

// Data of six to nine significant digits, far from 0, in classes 0.01 to 1 wide, where the
// stored lower limits and the printed ones differ. The counts are those of the printed limits.
// Where eight digits do not tell the limits apart (2E6 by 0.0125), or print a limit that lies on
// a rounding tie differently as an upper and as a lower limit (1000.04595, stored as
// 1000.0459500000001 and 1000.0459499999999, as 1000.046 and 1000.0459), they print with nine. R, x the data, k the rule's classes:
// h <- (max(x) - min(x)) / k; lo <- min(x) + (0:(k-1)) * h; f <- function(v) sprintf("%.<p>g", v)
// with p the fewest digits from 8 at which f(lo) increases strictly, f(lo[k] + h) > f(lo[k]) and
// f(lo[-k] + h) == f(lo[-1]); L_Inf = f(lo); table(cut(x, c(-Inf, L_Inf[2:k], Inf), right = FALSE)).
TEST(qxFreqTables, ManyDigitDataAreCountedByThePrintedLimits) {
  struct Case {
    const char* What;
    int Method;
    std::vector<double> X;
    std::vector<std::string> Lower;   // L_Inf as printed
    std::vector<double> Counts;
  };
  const Case Cases[] = {
      {"brief", FreqSturges,
       {500000, 500000.33, 500001},
       {"500000", "500000.33", "500000.67"},
       {1, 1, 1}},
      {"1E3 by 0.01", FreqSturges,
       {1000.04595, 1000.0191, 1000.04277, 1000.04594, 1000.02805, 1000.01909, 1000.037, 1000.0012,
        1000.04895, 1000.03699, 1000.03116, 1000.01015, 1000.01879, 1000.00596, 1000.02804, 1000.01014,
        1000.0549},
       {"1000.0012", "1000.01015", "1000.0191", "1000.02805", "1000.037", "1000.04595"},
       {3, 3, 2, 3, 3, 3}},
      {"1E3 by 0.011", FreqSquareRoot,
       {1000.05302, 1000.03635, 1000.05097, 1000.0355, 1000.05303, 1000.0697, 1000.00707, 1000.03634,
        1000.01967, 1000.05028, 1000.003, 1000.01968},
       {"1000.003", "1000.01968", "1000.03635", "1000.05303"},
       {3, 3, 4, 2}},
      {"-2E6 by 0.9", FreqSquareRoot,
       {-1999997.2, -1999998.11, -1999998.14, -1999998.15, -1999999.08, -2000000, -1999997.22, -1999999.1,
        -1999996.3, -1999999.11, -1999997.21, -1999998.1},
       {"-2000000", "-1999999.1", "-1999998.1", "-1999997.2"},
       {2, 5, 3, 2}},
      {"123456 by 0.07", FreqSquareRoot,
       {123456.68, 123456.4, 123456.679, 123456.609, 123456.717, 123456.619, 123456.506, 123456.61,
        123456.749, 123456.75, 123456.655, 123456.469, 123456.47, 123456.539, 123456.54, 123456.561,
        123456.673},
       {"123456.4", "123456.47", "123456.54", "123456.61", "123456.68"},
       {2, 3, 3, 5, 4}},
      {"-35000 by 0.3", FreqSturges,
       {-35000.9, -35001.233, -35001.5668, -35000.233, -35000.5671, -35000.2332, -35000.5668, -35000.2331,
        -35001.2331, -34999.9, -35000.5667, -35001.9, -35001.2333, -35001.2332, -35001.5671, -35000.9001,
        -35001.5667, -35000.567, -35000.2333, -35001.567},
       {"-35001.9", "-35001.567", "-35001.233", "-35000.9", "-35000.567", "-35000.233"},
       {2, 6, 2, 2, 6, 2}},
      {"1.5E6 by 0.5", FreqSturges,
       {1500000.7, 1500000.18, 1500001.22, 1500001.05, 1500001.04, 1500000.24, 1500000, 1500002.1},
       {"1500000", "1500000.52", "1500001.05", "1500001.58"},
       {3, 2, 2, 1}},
      {"2E6 by 0.0125", FreqSturges,
       {2000000.03, 2000000.02, 2000000.04, 2000000, 2000000.03, 2000000.05, 2000000.01, 2000000.01},
       {"2000000", "2000000.01", "2000000.02", "2000000.04"},
       {1, 2, 3, 2}},
      {"-4321 by 1", FreqSquareRoot,
       {-4316.231, -4319.9797, -4318.1401, -4315.359, -4315.21, -4318.1262, -4318.4377, -4320.2223,
        -4320.1726, -4317.1633, -4318.5078, -4321.07, -4319.1862, -4316.1868, -4320.0933, -4318.4623,
        -4319.1167, -4320.0934, -4319.1168, -4318.14, -4319.6399, -4317.816, -4316.1867, -4315.2806,
        -4320.5419, -4317.1634, -4319.4472, -4319.2491, -4316.0353, -4317.4691},
       {"-4321.07", "-4320.0933", "-4319.1167", "-4318.14", "-4317.1633", "-4316.1867"},
       {5, 7, 5, 5, 3, 5}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // As the simulations classify a column in place and table it.
    auto D = MakeDataSet("d", {{"x", C.X}});
    const auto Widths = ClassifyColumn(*D, 1, C.Method, nullptr);
    const auto T = BuildFrequencyTable(1, -1, *D, Widths.get(), true);
    EXPECT_EQ(TextsOf(*T, "L_Inf"), C.Lower);
    EXPECT_EQ(ColumnOf(*T, "Freq"), C.Counts);
    // Each class's printed upper limit is the next one's printed lower limit.
    const std::vector<std::string> Upper = TextsOf(*T, "L_Sup");
    EXPECT_EQ(std::vector<std::string>(Upper.begin(), Upper.end() - 1), std::vector<std::string>(C.Lower.begin() + 1, C.Lower.end()));
    // As the graph manager's histogram and the frequency analysis make the table.
    if (C.Method == FreqSturges) {
      const auto S = ColumnClassTable(*MakeDataSet("d", {{"x", C.X}}), "x");
      EXPECT_EQ(TextsOf(*S, "L_Inf"), C.Lower);
      EXPECT_EQ(ColumnOf(*S, "Freq"), C.Counts);
    }
  }
}
