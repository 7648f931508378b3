#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxNumText.h"
#include "qxProbNormal.h"
#include "qxProbTestSupport.h"
#include "qxVec.h"

namespace {

void ExpectNear(const std::vector<double>& Actual, const std::vector<double>& Expected, double Tol) {
  ASSERT_EQ(Actual.size(), Expected.size());
  for (std::size_t i = 0; i < Actual.size(); ++i) EXPECT_NEAR(Actual[i], Expected[i], Tol) << "element " << i + 1;
}

// mpmath: qnorm((i - 0.5)/10), i = 1..10
const std::vector<double> NormalPositionsQ = {
    -1.6448536269514727, -1.0364333894937896, -0.67448975019608174, -0.38532046640756762, -0.12566134685507403,
    0.12566134685507403, 0.38532046640756762,  0.67448975019608174,  1.0364333894937896,   1.6448536269514727};

}  // namespace

TEST(ContinuousFramework, DensityGrid) {
  TqxProbStdNormal S;
  std::unique_ptr<TqxDFVec> X;
  const auto R = S.DensityGrid(5, X, 0, 1);
  ASSERT_NE(R, nullptr);
  ASSERT_NE(X, nullptr);
  // steps of 1/5, the last point overwritten by the upper end
  ExpectNear(Elements(*X), {0, 0.2, 0.4, 0.6, 1}, 1e-15);
  // mpmath: dnorm at those points
  ExpectNear(Elements(*R), {0.3989422804014327, 0.3910426939754559, 0.3682701403033233, 0.3332246028917997,
                            0.2419707245191434}, 1e-15);
  EXPECT_EQ(S.DensityGrid(5, X, 1, 1), nullptr);
  EXPECT_EQ(S.DensityGrid(0, X, 0, 1), nullptr);

  // A caller's X keeps its points but its last one becomes the upper end.
  auto Mine = TqxDFVec::CreateFromArray({-1, 0, 7});
  TqxDFVec* Kept = Mine.get();
  const auto R2 = S.DensityGrid(3, Mine, -1, 2);
  EXPECT_EQ(Mine.get(), Kept);
  EXPECT_EQ(Elements(*Mine), (std::vector<double>{-1, 0, 2}));
  ExpectNear(Elements(*R2), {0.2419707245191434, 0.3989422804014327, 0.05399096651318806}, 1e-15);  // mpmath: dnorm
}

TEST(ContinuousFramework, PlottingQuantilesSortAndUseTheirPositions) {
  TqxProbStdNormal S;
  auto Data = FitSample();
  std::unique_ptr<TqxDFVec> P;
  const auto Q = S.PlottingQuantiles(*Data, P, 0.375);
  EXPECT_EQ(Elements(*Data), (std::vector<double>{9.8, 11.2, 12.1, 13.7, 14.9, 15.3, 16.8, 17.6, 20.4, 25.3}));
  ASSERT_EQ(P->GetLen(), 10);
  for (int i = 1; i <= 10; ++i) EXPECT_NEAR(P->Get(i), (i - 0.375) / 10.25, 1e-16);
  EXPECT_NEAR(Q->Get(1), -1.546635271399230, 1e-11);  // mpmath: qnorm(0.625/10.25)
  EXPECT_NEAR(Q->Get(10), 1.546635271399230, 1e-11);
}

TEST(ContinuousFramework, KolmogorovSmirnovAndAndersonDarlingBase) {
  TqxProbStdNormal S;
  auto Zero = TqxDFVec::CreateFromArray({0});
  const auto K = S.KSStatistic(*Zero);
  EXPECT_EQ(K->GetName(), "KSTest");
  EXPECT_EQ(K->GetMLab(), "Teste de Kolmogorov-Smirnov");
  EXPECT_EQ(*K->GetColNames(), (std::vector<std::string>{"Estatistica", "Estat_Ajust", "p"}));
  EXPECT_EQ(K->GetRowName(1), "Valor");
  EXPECT_EQ(Row(*K, 1), (std::vector<double>{0.5, 0, 0}));

  std::unique_ptr<TqxGeneral> Critical;
  const auto T = S.KolmogorovSmirnovTest(*Zero, Critical);
  EXPECT_NEAR(T->Get(1, 2), 0.615, 1e-15);               // 0.5 (1 + 0.12 + 0.11)
  EXPECT_NEAR(T->Get(1, 3), 0.8438198245415608, 1e-8);   // mpmath: Kolmogorov tail at 0.615
  EXPECT_EQ(Critical->GetMLab(), "Valores Críticos para Estatística Ajustada Kolmogorov-Smirnov");
  EXPECT_EQ(Critical->GetRowName(1), "1-Alfa");
  EXPECT_EQ(Row(*Critical, 1), (std::vector<double>{0.85, 0.90, 0.95, 0.975, 0.99}));
  EXPECT_EQ(Critical->GetNRows(), 2);

  // An observation where the probability is exactly 1 has no Anderson-Darling statistic.
  auto Far = TqxDFVec::CreateFromArray({0.3, 40, -0.2});
  const auto A = S.AndersonDarlingTest(*Far, Critical);
  EXPECT_EQ(A->GetName(), "ADTest");
  EXPECT_EQ(A->GetMLab(), "Resultado do Teste de Anderson-Darling");
  EXPECT_EQ(Row(*A, 1), (std::vector<double>{MissValue, MissValue}));
  EXPECT_EQ(Row(*Critical, 2), (std::vector<double>{1.933, 2.492, 3.070, 3.857}));
  TqxProbNormal N(0, 1);
  EXPECT_EQ(N.AndersonDarlingTest(*Far, Critical)->Get(1, 2), MissValue);
}

TEST(ContinuousFramework, ChiSquareFitTest) {
  std::vector<double> V;
  for (int i = 20; i >= 1; --i) V.push_back(i);
  auto Data = TqxDFVec::CreateFromArray(V);
  TqxProbNormal N;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = 0;
  N.EstimateMLE(*Data, It, Err, 1e-7, true, 25);
  std::unique_ptr<TqxGeneral> Classes;
  const auto T = N.ChiSquareFitTest(*Data, Classes, 0, nullptr);
  // Trunc(3.32 log10(20) + 1) + 1 = 6 classes of probability 1/6 (by hand)
  ASSERT_EQ(Classes->GetNRows(), 6);
  EXPECT_EQ(Classes->GetName(), "QQ_Result");
  EXPECT_EQ(Classes->GetMLab(), "Informações sobre o Teste Qui-Quadrado");
  EXPECT_EQ(Classes->GetPrecision(), 6);
  EXPECT_EQ(*Classes->GetColNames(), (std::vector<std::string>{"Lim_Sup", "Prop_Esp", "F_Obs", "F_Esp", "Q"}));
  EXPECT_EQ(Classes->GetRowName(6), "Classe_6");
  const double Counts[] = {4, 3, 3, 3, 3, 4};
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(Classes->Get(f, 3), Counts[f - 1]);
    EXPECT_NEAR(Classes->Get(f, 4), 20.0 / 6, 1e-14);
    EXPECT_NEAR(Classes->Get(f, 2), f / 6.0, 1e-15);
  }
  EXPECT_NEAR(Classes->Get(3, 1), 10.5, 1e-12);  // the median of the fitted normal
  EXPECT_EQ(Classes->Get(6, 1), MissValue);
  EXPECT_EQ(Classes->Get(6, 2), 1);
  EXPECT_EQ(T->GetName(), "QQ_Teste");
  EXPECT_EQ(T->GetMLab(), "Resultados do Teste Qui-Quadrado Para Ajustamento");
  EXPECT_NEAR(T->Get(1, 1), 0.4, 1e-13);  // by hand: 2 (2/3)²/(10/3) + 4 (1/3)²/(10/3)
  EXPECT_EQ(T->Get(1, 2), 3);             // 6 - 1 - 2 estimated
  EXPECT_NEAR(T->Get(1, 3), 0.9402424948393607, 1e-9);  // R: pchisq(0.4, 3, lower = FALSE)

  // Given class probabilities; one of them 0 leaves no statistic.
  const auto Probs = TqxDFVec::CreateFromArray({0.5, 0, 0.5});
  const auto T2 = N.ChiSquareFitTest(*Data, Classes, 4, Probs.get());
  ASSERT_EQ(Classes->GetNRows(), 3);
  EXPECT_EQ(Classes->Get(1, 3), 10);
  EXPECT_EQ(Classes->Get(2, 5), MissValue);
  EXPECT_EQ(Row(*T2, 1), (std::vector<double>{MissValue, 0, MissValue}));
  // NumClasses wins over the rule when no probabilities are given.
  N.ChiSquareFitTest(*Data, Classes, 4, nullptr);
  EXPECT_EQ(Classes->GetNRows(), 4);
}

// The class limits are the model's quartiles, printed with 6 significant digits (or as many as
// print them apart): a value is counted in the class the printed limits show it in, so one on a
// printed limit is in the class that limit opens, though it lies below the quantile itself.
TEST(ContinuousFramework, ChiSquareClassesCountByTheLimitsAsPrinted) {
  struct TCase {
    double Mean, SD;
    int Digits;                       // the table's precision
    const char* Printed[3];           // "Lim_Sup" as the table prints it
    std::vector<double> Data;
    double Counts[4];
  };
  // mpmath: qnorm(0.25) = -0.674489750196081743..., so the quartiles of Normal(0, 1) print as
  // -0.67449, 0 and 0.67449; those of Normal(1E6, 1E-3) are 999999.99932551 and 1000000.00067449,
  // which print apart from 1000000 with 10 digits, not fewer (by hand).
  const TCase Cases[] = {
      {0, 1, 6, {"-0.67449", "0", "0.67449"}, {-0.6744901, -0.67449, -0.6744899, 0, 0.674489, 0.67449}, {1, 2, 2, 1}},
      {1E6, 1E-3, 10, {"999999.9993", "1000000", "1000000.001"},
       {999999.9992, 999999.9993, 1000000, 1000000.0008, 1000000.001}, {1, 1, 2, 1}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Mean);
    TqxProbNormal N(C.Mean, C.SD);
    auto Data = TqxDFVec::CreateFromArray(C.Data);
    std::unique_ptr<TqxGeneral> Classes;
    N.ChiSquareFitTest(*Data, Classes, 4, nullptr);
    ASSERT_EQ(Classes->GetNRows(), 4);
    EXPECT_EQ(Classes->GetPrecision(), C.Digits);
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(FormatFloat(Classes->Get(f, 1), C.Digits, 3), C.Printed[f - 1]);
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(Classes->Get(f, 3), C.Counts[f - 1]) << "Classe_" << f;
  }
}

TEST(ContinuousFramework, QuantilePlotWithReferenceLine) {
  TqxRecordingChartBuilder B;
  TqxChartBuilderScope Scope(B);
  TqxProbStdNormal S;
  std::unique_ptr<TqxGeneral> Result;
  const auto W = S.QuantilePlot(FitSample(), true, false, 0.5, Result);
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->GetLeftAxisTitle(), "x");

  ASSERT_EQ(B.Calls().size(), 1u);
  const TqxChartCall& C = B.Calls()[0];
  EXPECT_TRUE(C.WithSegments);
  EXPECT_EQ(C.Kind, 2);
  EXPECT_EQ(C.FirstRow, 1);
  EXPECT_FALSE(C.HasExtraSeries);
  ExpectNear(C.X, NormalPositionsQ, 1e-11);
  EXPECT_EQ(C.Rows[0], (std::vector<double>{9.8, 11.2, 12.1, 13.7, 14.9, 15.3, 16.8, 17.6, 20.4, 25.3}));
  // the line through (qnorm(0.25), 12.1) and (qnorm(0.75), 17.6) over the model quantiles
  ExpectNear(C.SegmentX, {-1.644853626951473, 1.644853626951472}, 1e-11);
  ExpectNear(C.SegmentY, {8.143674999803091, 21.55632500019691}, 1e-11);

  EXPECT_EQ(Result->GetName(), "Quant_Est");
  EXPECT_EQ(Result->GetMLab(), "Quantis estimados e períodos de retorno");
  ASSERT_EQ(Result->GetNRows(), 3);
  EXPECT_EQ(Result->GetRowName(1), "x");
  EXPECT_EQ(Result->GetRowName(2), "Pr_Acum");
  EXPECT_EQ(Result->GetRowName(3), "T_Retorno");
  for (int i = 1; i <= 10; ++i) {
    EXPECT_NEAR(Result->Get(2, i), (i - 0.5) / 10, 1e-15);
    EXPECT_NEAR(Result->Get(3, i), 10 / (i - 0.5), 1e-13);  // 20 ... 1.052631578947368
  }
}

TEST(ContinuousFramework, QuantilePlotWithoutLineWithEnvelopeAndOnBuilderFailure) {
  TSeeds Seeds(31337);
  TqxRecordingChartBuilder B;
  TqxChartBuilderScope Scope(B);
  TqxProbNormal N(15, 4);
  std::unique_ptr<TqxGeneral> Result;
  const auto W = N.QuantilePlot(FitSample(), false, true, 0.5, Result);
  ASSERT_NE(W, nullptr);
  ASSERT_EQ(B.Calls().size(), 1u);
  EXPECT_FALSE(B.Calls()[0].WithSegments);
  EXPECT_EQ(B.Calls()[0].Rows.size(), 3u);  // data and envelope when drawn
  ASSERT_EQ(Result->GetNRows(), 5);
  const std::vector<std::string> Names = {"x", "LI_Env", "LS_Env", "Pr_Acum", "T_Retorno"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Result->GetRowName(i), Names[static_cast<std::size_t>(i - 1)]);
  for (int j = 1; j <= 10; ++j) {
    EXPECT_LE(Result->Get(2, j), Result->Get(3, j));
    if (j > 1) {
      EXPECT_LE(Result->Get(2, j - 1), Result->Get(2, j));  // minima of sorted samples rise
    }
  }

  // Equal model quartiles (one observation): no line, the chart is still drawn.
  B.Clear();
  auto One = TqxDFVec::CreateFromArray({3});
  TqxProbStdNormal S;
  EXPECT_NE(S.QuantilePlot(std::move(One), true, false, 0.5, Result), nullptr);
  EXPECT_FALSE(B.Calls()[0].WithSegments);

  B.ForcedErrorCode = 2;
  try {
    S.QuantilePlot(FitSample(), true, false, 0.5, Result);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Erro na geração dos gráficos: Código 2");
  }
  ASSERT_NE(Result, nullptr);
  EXPECT_EQ(Result->GetNRows(), 3);
  EXPECT_EQ(Result->GetRowName(3), "T_Retorno");
}

TEST(ContinuousFramework, SimulationEnvelopeTakesColumnExtremesOfSortedSamplesFromItsGenerator) {
  // Twin objects whose generators take the same seed.
  FixRandomSeeds(99);
  TqxProbNormal A(0, 1);
  FixRandomSeeds(99);
  TqxProbNormal B(0, 1);
  UseClockRandomSeeds();
  const int N = 8;
  std::unique_ptr<TqxDFVec> L, U;
  A.SimulationEnvelope(L, U, N);
  EXPECT_EQ(L->Name, "LI_Env");
  EXPECT_EQ(U->Name, "LS_Env");
  ASSERT_EQ(L->GetLen(), N);
  std::vector<double> Lo(N, 1e300), Hi(N, -1e300);
  for (int s = 0; s < 19; ++s) {
    std::vector<double> Draw;
    for (int j = 0; j < N; ++j) Draw.push_back(B.RandomValue());
    std::sort(Draw.begin(), Draw.end());
    for (int j = 0; j < N; ++j) {
      Lo[static_cast<std::size_t>(j)] = std::min(Lo[static_cast<std::size_t>(j)], Draw[static_cast<std::size_t>(j)]);
      Hi[static_cast<std::size_t>(j)] = std::max(Hi[static_cast<std::size_t>(j)], Draw[static_cast<std::size_t>(j)]);
    }
  }
  EXPECT_EQ(Elements(*L), Lo);
  EXPECT_EQ(Elements(*U), Hi);
  EXPECT_EQ(A.RandomValue(), B.RandomValue());  // both generators advanced alike
}
