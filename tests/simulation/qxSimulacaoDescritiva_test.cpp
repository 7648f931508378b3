// The descriptive statistics run without its window.
#include "qxSimulacaoDescritiva.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxVec.h"

namespace {

class SimulacaoDescritiva : public ::testing::Test {
protected:
  void TearDown() override { UseClockRandomSeeds(); }
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope{Notices};
};

TEST_F(SimulacaoDescritiva, OneToTen) {
  const std::vector<double> V = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  const auto R = DescriptiveRun(V, "especificados de v");
  // R: quantile(1:10, type = 2)
  const double Five[] = {1, 3, 5.5, 8, 10};
  for (int j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(Five[j], R.FiveNum->Get(1, j + 1));
  EXPECT_EQ("Resumo_5", R.FiveNum->GetName());
  EXPECT_EQ("Quartil_1", R.FiveNum->GetColName(2));
  const auto& T = *R.Table;
  EXPECT_EQ("EstatDesc", T.GetName());
  ASSERT_EQ(11, T.RowCount());
  EXPECT_EQ("Obs.1", T.GetRowName(1));
  EXPECT_EQ(1, T.Get(1, 1));  // ascending order
  EXPECT_EQ("Totais", T.GetRowName(11));
  // By hand: sum 55; deviations from 5.5 sum to 0; squares 82.5; cubes 0; fourth powers 1208.625.
  const double Totals[] = {55, 0, 0, 82.5, 82.5, 0, 1208.625};
  for (int j = 0; j < 7; ++j) EXPECT_NEAR(Totals[j], T.Get(11, j + 1), 1e-12) << j;
  EXPECT_EQ("Desv_4", T.GetCol(7)->GetName());  // column names are made identifiers by the data layer
  EXPECT_DOUBLE_EQ(T.Get(11, 4), R.Stats->Get(1, 9));  // SQ_Cor
  EXPECT_EQ("SQ_Cor", R.Stats->GetColName(9));
  EXPECT_EQ(-4.5, R.Fences.F1);
  EXPECT_EQ(15.5, R.Fences.F2);
  EXPECT_EQ(1, R.Fences.A1);
  EXPECT_EQ(10, R.Fences.A2);
  EXPECT_TRUE(R.Fences.Extremes.empty());
  ASSERT_TRUE(R.Freq);
  EXPECT_EQ(5, R.Freq->RowCount());  // Trunc(1 + 3.32 log10 10) + 1
  ASSERT_GE(R.StemLines.size(), 4u);
  EXPECT_EQ("", R.StemLines[2]);
  EXPECT_EQ("Profund   Ramo  Folhas", R.StemLines[3]);
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(SimulacaoDescritiva, SummaryNamesTheFigures) {
  const auto R = DescriptiveRun({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, "v");
  const auto& S = R.Summary;
  // R: mean, var, sd of 1:10; quantile(1:10, type = 2); a symmetric sample has no skewness.
  const struct { const char* Name; double Expected, Actual; } Cases[] = {
      {"Mean", 5.5, S.Mean},          {"Variance", 9.1666666666666661, S.Variance},
      {"StdDev", 3.0276503540974917, S.StdDev}, {"Skewness", 0, S.Skewness},
      {"Min", 1, S.Min},              {"Q1", 3, S.Q1},
      {"Median", 5.5, S.Median},      {"Q3", 8, S.Q3},
      {"Max", 10, S.Max},
  };
  for (const auto& C : Cases) EXPECT_NEAR(C.Expected, C.Actual, 1e-14) << C.Name;
}

TEST_F(SimulacaoDescritiva, AllEqualSkipsTheFrequencyTable) {
  const auto R = DescriptiveRun({4, 4, 4}, "gerados");
  EXPECT_FALSE(R.Freq);
  ASSERT_EQ(1u, Notices.Notices().size());
  EXPECT_EQ(SimAllEqualMessage, Notices.Notices()[0].Text);
  EXPECT_EQ(4, R.Stats->Get(1, 3));
  EXPECT_EQ(4, R.FiveNum->Get(1, 3));
}

// The window shows the class limits with four significant digits, and the classes are counted by
// the limits so shown; where four digits do not tell the limits apart, the table prints them with
// as many as do. Ten values make Trunc(1 + 3.32 log10 10) + 1 = 5 classes.
TEST_F(SimulacaoDescritiva, ClassesAreCountedByTheLimitsShown) {
  struct Case {
    const char* What;
    std::vector<double> X;
    int Digits;
    std::vector<std::string> Lower;   // L_Inf as printed
    std::vector<double> Counts;
  };
  const Case Cases[] = {
      // Width 1.998 from 10: 11.998 shows as 12, 15.994 as 15.99. R: table(cut(x, c(-Inf, 12, 14,
      // 15.99, 17.99, Inf), right = FALSE)).
      {"four digits", {10, 11.999, 12, 13.997, 14, 15.993, 15.995, 17.991, 17.995, 19.99}, 4,
       {"10", "12", "14", "15.99", "17.99"}, {2, 2, 1, 2, 3}},
      // Width 0.2 from 1000: four digits show 1000, 1000, 1000, 1001, 1001. R: table(cut(x,
      // c(-Inf, 1000.2, 1000.4, 1000.6, 1000.8, Inf), right = FALSE)).
      {"five digits", {1000, 1000.1, 1000.2, 1000.3, 1000.45, 1000.6, 1000.7, 1000.79, 1000.8, 1001}, 5,
       {"1000", "1000.2", "1000.4", "1000.6", "1000.8"}, {2, 2, 1, 3, 2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const auto R = DescriptiveRun(C.X, "v");
    ASSERT_TRUE(R.Freq);
    EXPECT_EQ(R.Count, C.Counts);
    const auto* L = dynamic_cast<const TqxNumeric*>(R.Freq->GetCol(2));
    ASSERT_TRUE(L);
    EXPECT_EQ(L->GetPrecision(), C.Digits);
    for (std::size_t r = 0; r < C.Lower.size(); ++r)
      EXPECT_EQ(TrimBlanks(R.Freq->GetAsString(static_cast<int>(r) + 1, 2)), C.Lower[r]);
  }
}

TEST_F(SimulacaoDescritiva, TablesLeaveTheCallersVectorInOrder) {
  auto V = TqxDFVec::CreateFromArray(std::vector<double>{3, 1, 2});
  std::unique_ptr<TqxDFVec> S, F;
  std::unique_ptr<TqxDataSet> T;
  BuildDescriptiveTables(*V, S, F, T);
  EXPECT_EQ(3, V->Get(1));
  EXPECT_EQ(1, V->Get(2));
  EXPECT_EQ(1, T->Get(1, 1));
}

TEST_F(SimulacaoDescritiva, SymmetricSamplesCentreOnTen) {
  // Mean of 100 N(10, 3) values: outside 10 +/- 2.576 * 0.3 with probability 0.01 each; more than
  // 2 of 20 has probability 0.0010 (R: pbinom(2, 20, 0.01, lower.tail = FALSE)).
  int Outside = 0;
  for (std::uint32_t Seed = 1; Seed <= 20; ++Seed) {
    FixRandomSeeds(Seed * 31337);
    const auto V = DescriptiveSample(TqxDescShape::Symmetric, 100);
    double Sum = 0;
    for (double x : V) Sum += x;
    Outside += std::fabs(Sum / 100 - 10) > 0.7728;
  }
  EXPECT_LE(Outside, 2);
}

}  // namespace
