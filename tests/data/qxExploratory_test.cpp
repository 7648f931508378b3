// Stem-and-leaf displays, letter values and running-median smoothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxDataPrepTestSupport.h"
#include "qxExploratory.h"
#include "qxGlib.h"

using namespace qxprep;

namespace {

std::vector<double> Range(int From, int To) {
  std::vector<double> V;
  for (int i = From; i <= To; ++i) V.push_back(i);
  return V;
}

std::vector<std::string> Display(const std::vector<double>& V, TqxStemValues Values = TqxStemValues::SetOutsideApart,
                                 const std::string& Label = "") {
  auto DS = MakeDataSet("d", {{"v", V, Label}});
  return *StemAndLeaf(*DS, *Ints({1}), Values);
}

}  // namespace

TEST(StemAndLeaf, OneToHundred) {
  // By hand: 20 lines at most, unit 1, width 10 (width 5 would need 21 lines).
  const std::vector<std::string> Expected{"Ramo e Folhas para v",
                                          "Para leitura, multiplique valor por 1 - Por exemplo: 1  2 representa 12",
                                          "INICIO",
                                          "9    0 123456789",
                                          "19    1 0123456789",
                                          "29    2 0123456789",
                                          "39    3 0123456789",
                                          "49    4 0123456789",
                                          "(10)    5 0123456789",
                                          "41    6 0123456789",
                                          "31    7 0123456789",
                                          "21    8 0123456789",
                                          "11    9 0123456789",
                                          "1    10 0",
                                          "FIM"};
  EXPECT_EQ(Display(Range(1, 100)), Expected);
}

TEST(StemAndLeaf, FarValueIsSetApart) {
  std::vector<double> V = Range(1, 20);
  V.push_back(100);
  // R: fivenum(c(1:20, 100)) gives the hinges 6 and 16, so the fences are -9 and 31.
  const std::vector<std::string> L = Display(V, TqxStemValues::SetOutsideApart, "Valores");
  ASSERT_GE(L.size(), 3u);
  EXPECT_EQ(L[0], "Ramo e Folhas para v - Valores");
  EXPECT_EQ(L.back(), "SUP: 100");
  EXPECT_EQ(L[L.size() - 2], "FIM");
  // Width 2 from 0 to 21: eleven lines, the median line (10, 11) in parentheses, the last line
  // counting 20 and the outside value.
  const std::vector<std::string> Stems(L.begin() + 3, L.end() - 2);
  const std::vector<std::string> Expected{"1    +0* 1",  "3    +0T 23", "5    +0F 45", "7    +0S 67",
                                          "9    +0. 89", "(2)    1* 01", "10    1T 23", "8    1F 45",
                                          "6    1S 67",  "4    1. 89",   "2    2* 0"};
  EXPECT_EQ(Stems, Expected);
  // With AllValues nothing is set apart.
  const std::vector<std::string> All = Display(V, TqxStemValues::AllValues);
  EXPECT_EQ(All.back(), "FIM");
}

TEST(StemAndLeaf, NegativeZoneAndSharedZeros) {
  // By hand: fences -1 and 1 set -3 and 2 apart; unit 0.1, width 2; of the three zeros one goes to
  // "-0*" and two to "+0*".
  const std::vector<std::string> Expected{"Ramo e Folhas para v",
                                          "Para leitura, multiplique valor por 0.1 - Por exemplo: 1  2 representa 1.2",
                                          "INF: -30",
                                          "INICIO",
                                          "2    -0F 5",
                                          "2    -0T ",
                                          "3    -0* 0",
                                          "(2)    +0* 00",
                                          "2    +0T ",
                                          "2    +0F 5",
                                          "FIM",
                                          "SUP: 20"};
  EXPECT_EQ(Display({0, -0.5, 0, 2, 0.5, -3, 0}), Expected);
}

TEST(StemAndLeaf, WidthTenMayDrawMoreLinesThanTheLimit) {
  // By hand: 9 lines at most, unit 1; width 10 needs 10 lines (-3 .. -0 and 0 .. 5), which are drawn.
  const std::vector<std::string> L = Display({-35, -12, 0, 4, 18, 27, 33, 41, 52});
  const std::vector<std::string> Stems(L.begin() + 3, L.end() - 1);
  const std::vector<std::string> Expected{"1    -3 5", "1    -2 ",   "2    -1 2", "2    -0 ", "4    0 04",
                                          "(1)    1 8", "4    2 7", "3    3 3", "2    4 1", "1    5 2"};
  EXPECT_EQ(Stems, Expected);
}

TEST(StemAndLeaf, DegenerateColumns) {
  auto DS = MakeDataSet("d", {{"v", std::vector<double>{M, M}}});
  EXPECT_EQ(*StemAndLeaf(*DS, *Ints({1}), TqxStemValues::SetOutsideApart),
            (std::vector<std::string>{"Ramo e Folhas para v", "INICIO", "FIM"}));
  // One distinct value: every value inside, one line.
  const std::vector<std::string> Same = Display({5, 5, 5});
  EXPECT_EQ(Same[Same.size() - 2], "(3)    +0. 555");
  // More than 90 leaves: the line is marked and cut.
  const std::vector<std::string> Many = Display(std::vector<double>(95, 3));
  EXPECT_EQ(Many[Many.size() - 2], "(95)    +0* " + std::string(90, '3') + "*");
  // One distinct value too large for a unit step (1E19 + 1 == 1E19 in double): out of scale.
  EXPECT_THROW(Display({1e19, 1e19}), ERangeError);
}

TEST(StemAndLeaf, TruncUp) {
  EXPECT_EQ(TruncUp(2.9999999999), 3);   // the fudge factor lifts values just below an integer
  EXPECT_EQ(TruncUp(0.3 / 0.1), 3);
  EXPECT_EQ(TruncUp(-2.5), -2);
  EXPECT_THROW(TruncUp(1e300), ERangeError);
}

TEST(LetterValues, OneToNine) {
  auto DS = MakeDataSet("dados", {{"x", Range(1, 9)}, {"vazio", std::vector<double>{M, M, M, M, M, M, M, M, M}}});
  auto L = LetterValues(*DS, *Ints({1, 2}));
  EXPECT_EQ(L->GetName(), "VL_dados");
  EXPECT_EQ(L->GetMLab(), "Valores Letra Para Variáveis do Conjunto dados");
  EXPECT_EQ(L->GetIdentVar(), "Valores_Letra");
  ASSERT_EQ(L->GetNCols(), 7);
  EXPECT_EQ(L->GetCol(7)->GetName(), "Disp_Gauss");
  ASSERT_EQ(L->GetNRows(), 6);
  struct TRow {
    const char* Name;
    double Depth, Low, High, Mid, Range, Spread;
  } Rows[] = {
      // By hand; the spreads are Amplitude / 1.349 and / 2.301.
      {"M-Mediana", 5, 5, 5, 5, M, M},
      {"H-Quartos", 3, 3, 7, 5, 4, 2.965159377316531},
      {"E-Oitavos", 2, 2, 8, 5, 6, 2.607561929595828},
      {"E-Extremos", 1, 1, 9, 5, 8, M},
  };
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(Rows[r].Name);
    EXPECT_EQ(L->GetRowName(r + 1), Rows[r].Name);
    EXPECT_EQ(L->CellAsText(r + 1, 1), "x");
    const double Expected[] = {Rows[r].Depth, Rows[r].Low, Rows[r].High, Rows[r].Mid, Rows[r].Range, Rows[r].Spread};
    for (int c = 0; c < 6; ++c) {
      if (IsMissValue(Expected[c]))
        EXPECT_TRUE(IsMissValue(L->Get(r + 1, c + 2))) << c;
      else
        EXPECT_NEAR(L->Get(r + 1, c + 2), Expected[c], 1e-15) << c;
    }
  }
  // A column without values: a median and an extremes row of missing values.
  EXPECT_EQ(L->GetRowName(5), "M-Mediana");
  EXPECT_EQ(L->CellAsText(5, 1), "vazio");
  EXPECT_EQ(L->GetRowName(6), "E-Extremos");
  for (int c = 2; c <= 7; ++c) EXPECT_TRUE(IsMissValue(L->Get(6, c)));
}

TEST(LetterValues, DepthsOfTen) {
  auto DS = MakeDataSet("d", {{"x", Range(1, 10)}});
  auto L = LetterValues(*DS, *Ints({1}));
  // By hand: median depth 5.5 (5 and 6), H depth 3 (3, 8), E depth 2 (2, 9).
  ASSERT_EQ(L->GetNRows(), 4);
  EXPECT_EQ(L->Get(1, 2), 5.5);
  EXPECT_EQ(L->Get(1, 3), 5);
  EXPECT_EQ(L->Get(1, 4), 6);
  EXPECT_EQ(L->Get(2, 2), 3);
  EXPECT_EQ(L->Get(2, 3), 3);
  EXPECT_EQ(L->Get(2, 4), 8);
  EXPECT_EQ(L->Get(3, 3), 2);
  EXPECT_EQ(L->Get(3, 4), 9);
}

TEST(Smoothing, SmoothersOnShortSeries) {
  // By hand: 3R gives (1, 2, 3, 3, 3), no split, hanning (1, 2, 2.75, 3, 3).
  std::vector<double> A{1, 5, 2, 8, 3};
  Smooth3RSSH(A);
  EXPECT_EQ(A, (std::vector<double>{1, 2, 2.75, 3, 3}));
  // By hand: medians of 4 and 2 (1, 3.25, 3.75, 4.5, 5, 7), of 5 unchanged, end points 2.25 and 6,
  // then hanning.
  std::vector<double> B{1, 5, 2, 8, 3, 7};
  Smooth4253H(B);
  EXPECT_EQ(B, (std::vector<double>{2.25, 3.125, 3.8125, 4.4375, 5.125, 6}));
  // A two-point peak is split away.
  std::vector<double> C{1, 1, 5, 5, 1, 1};
  Smooth3RSSH(C);
  EXPECT_EQ(C, std::vector<double>(6, 1));
  std::vector<double> Two{4, 9};
  Smooth4253H(Two);
  EXPECT_EQ(Two, (std::vector<double>{4, 9}));
}

TEST(Smoothing, SmoothColumnsTwiceWithRoughs) {
  auto DS = MakeDataSet("dados", {{"t", std::vector<double>{5, 4, 3, 2, 1}},
                                  {"temperatura", std::vector<double>{3, 8, 2, 5, 1}}});
  auto R = SmoothColumns(*DS, 1, *Ints({2}), TqxOrderState::Unsorted, TqxSmoother::S3RSSH);
  // The data set itself was sorted on t.
  EXPECT_EQ(Column(*DS, 2), (std::vector<double>{1, 5, 2, 8, 3}));
  EXPECT_EQ(R->GetName(), "dados_Alisado");
  ASSERT_EQ(R->GetNCols(), 3);
  EXPECT_EQ(R->GetCol(3)->GetName(), "temp_Rug");
  EXPECT_EQ(R->GetCol(3)->GetLabel(), "Rugosidades para a variável temperatura");
  EXPECT_EQ(Column(*R, 1), (std::vector<double>{1, 2, 3, 4, 5}));
  // By hand: the roughs (0, 3, -0.75, 5, 0) smooth to 0, so the second pass adds nothing.
  EXPECT_EQ(Column(*R, 2), (std::vector<double>{1, 2, 2.75, 3, 3}));
  EXPECT_EQ(Column(*R, 3), (std::vector<double>{0, 3, -0.75, 5, 0}));
}

TEST(Smoothing, ConstantSeriesAndMissingRows) {
  for (TqxSmoother S : {TqxSmoother::S3RSSH, TqxSmoother::S4253H}) {
    auto C = MakeDataSet("c", {{"i", Range(1, 7)}, {"y", std::vector<double>(7, 4.5)}});
    auto R = SmoothColumns(*C, 1, *Ints({2}), TqxOrderState::Sorted, S);
    EXPECT_EQ(Column(*R, 2), std::vector<double>(7, 4.5));
    EXPECT_EQ(Column(*R, 3), std::vector<double>(7, 0));

    // A missing row stays missing; the other rows are those of the series without it.
    const std::vector<double> Full{2, 9, 4, 4, 7, 1, 6, 3, 8};
    std::vector<double> WithGap = Full;
    WithGap.insert(WithGap.begin() + 4, M);
    auto G = MakeDataSet("g", {{"i", Range(1, 10)}, {"y", WithGap}});
    auto F = MakeDataSet("f", {{"i", Range(1, 9)}, {"y", Full}});
    auto RG = SmoothColumns(*G, 1, *Ints({2}), TqxOrderState::Sorted, S);
    auto RF = SmoothColumns(*F, 1, *Ints({2}), TqxOrderState::Sorted, S);
    std::vector<double> V = Column(*RG, 2), Rough = Column(*RG, 3);
    EXPECT_TRUE(IsMissValue(V[4]));
    EXPECT_TRUE(IsMissValue(Rough[4]));
    V.erase(V.begin() + 4);
    Rough.erase(Rough.begin() + 4);
    EXPECT_EQ(V, Column(*RF, 2));
    EXPECT_EQ(Rough, Column(*RF, 3));
  }
  auto Q = MakeDataSet("q", {{"i", Range(1, 2)}, {"g", std::vector<const char*>{"a", "b"}}});
  EXPECT_EQ(MessageOf([&] { SmoothColumns(*Q, 1, *Ints({2}), TqxOrderState::Sorted, TqxSmoother::S3RSSH); }),
            "A variável g não é numérica");
}
