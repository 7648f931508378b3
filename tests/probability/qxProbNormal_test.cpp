#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxProbNormal.h"
#include "qxProbTestSupport.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

void ExpectRowNear(const TqxMatrix& M, int i, const std::vector<double>& Expected, double RelTol) {
  ASSERT_EQ(M.GetNCols(), static_cast<int>(Expected.size())) << M.GetName();
  for (int j = 1; j <= M.GetNCols(); ++j) {
    const double E = Expected[static_cast<std::size_t>(j - 1)];
    EXPECT_NEAR(M.Get(i, j), E, RelTol * std::max(1.0, std::fabs(E))) << M.GetName() << " [" << i << ", " << j << "]";
  }
}

std::uint16_t NormalRaisedCode(const std::function<void()>& F) {
  try {
    F();
  } catch (const ERangeError& E) {
    return E.Message().rfind("Valor de probabilidade", 0) == 0 ? 0 : E.Message().rfind("Valor do parâmetro", 0) == 0 ? 2 : 99;
  }
  return 100;
}

}  // namespace

TEST(NormalFamily, DistributionFunctions) {
  TqxProbStdNormal S;
  EXPECT_NEAR(S.Quantile(0.975), 1.959963984540054, 1e-11);  // R: qnorm(0.975)
  EXPECT_NEAR(S.Quantile(1e-10), -6.361340902404056, 1e-11);  // mpmath: qnorm(1e-10)
  EXPECT_DOUBLE_EQ(S.Density(0), 0.3989422804014327);         // R: dnorm(0)
  EXPECT_NEAR(S.Probability(-1.5), 0.06680720126885807, 1e-16);  // mpmath: pnorm(-1.5)
  EXPECT_EQ(NormalRaisedCode([&] { S.Quantile(1); }), 0);
  EXPECT_EQ(NormalRaisedCode([&] { S.Quantile(0); }), 0);
  EXPECT_TRUE(S.ErrorFlag);
  S.UpperTail = true;
  EXPECT_NEAR(S.Probability(-1.5), 0.9331927987311419, 1e-15);  // mpmath: pnorm(-1.5, lower = FALSE)
  EXPECT_NEAR(S.Quantile(0.025), 1.959963984540054, 1e-11);

  TqxProbHalfNormal H;
  H.SetTheta(1);
  EXPECT_NEAR(H.Probability(1), 0.6826894921370859, 1e-15);  // R: 2 * pnorm(1) - 1
  EXPECT_NEAR(H.Quantile(0.5), 0.6744897501960817, 1e-11);   // R: qnorm(0.75)
  EXPECT_NEAR(H.Quantile(0.999), 3.290526731491895, 1e-11);  // mpmath: qnorm(0.9995)
  // mpmath: sqrt(2) erfinv(1e-10); through qnorm((1 + p) / 2), rounded, 1e-6 relative off
  EXPECT_NEAR(H.Quantile(1e-10), 1.2533141373155003e-10, 2e-16 * 1.25e-10);
  EXPECT_NEAR(H.Density(-1), 0.4839414490382867, 1e-15);     // mpmath: 2 dnorm(1); the sign is not checked
  H.UpperTail = true;
  EXPECT_NEAR(H.Probability(1), 0.3173105078629141, 1e-15);  // R: 2 * pnorm(-1)
  EXPECT_NEAR(H.Quantile(0.5), 0.6744897501960817, 1e-11);
  H.SetTheta(2);
  EXPECT_NEAR(H.Quantile(0.05), 0.9799819922700271, 1e-11);  // mpmath: qnorm(0.975) / 2
  EXPECT_EQ(NormalRaisedCode([&] { H.Quantile(1.5); }), 0);

  TqxProbNormal N(10, 2);
  EXPECT_NEAR(N.Density(10), 0.1994711402007163, 1e-15 * 0.2);  // R: dnorm(10, 10, 2)
  EXPECT_NEAR(N.Quantile(0.5), 10, 1e-14);
  EXPECT_NEAR(N.Probability(13), 0.9331927987311419, 1e-15);   // mpmath: pnorm(13, 10, 2)
  EXPECT_EQ(NormalRaisedCode([&] { N.SetStdDev(0); }), 2);
  EXPECT_EQ(N.GetStdDev(), 2);
  EXPECT_EQ(NormalRaisedCode([&] { N.Quantile(-0.1); }), 0);

  TqxProbLogNormal L(0, 1);
  EXPECT_NEAR(L.Probability(2), 0.7558914042144173, 1e-16);  // R: plnorm(2)
  EXPECT_EQ(L.Probability(1), 0.5);
  EXPECT_NEAR(L.Probability(1e-6), 1.0274605390204221e-43, 1e-57);  // mpmath: ncdf(ln 1e-6): the far tail keeps its digits
  EXPECT_EQ(L.Probability(-1), 0);
  EXPECT_EQ(L.Density(0), 0);
  EXPECT_NEAR(L.Density(2), 0.1568740192789811, 1e-15);      // mpmath: dlnorm(2)
  EXPECT_NEAR(L.Quantile(0.9), 3.602224479279158, 1e-10);    // mpmath: qlnorm(0.9)
  L.UpperTail = true;
  EXPECT_NEAR(L.Probability(2), 0.7558914042144173, 1e-16);  // the flag is not honoured here

  TqxProbLogNormal3 L3;
  const double P3[] = {5, 0, 0.5};
  L3.SetParams(P3);
  EXPECT_NEAR(L3.Probability(7), 0.9171714809983015, 2e-16);  // mpmath: plnorm(2, 0, 0.5)
  EXPECT_NEAR(L3.Density(7), 0.1526138260475458, 1e-15);     // mpmath: dlnorm(2, 0, 0.5)
  EXPECT_NEAR(L3.Quantile(0.9), 6.897952707334711, 1e-10);   // mpmath: 5 + qlnorm(0.9, 0, 0.5)
  EXPECT_EQ(L3.Probability(4.5), 0);
}

TEST(NormalFamily, DescriptiveMeasures) {
  std::unique_ptr<TqxGeneral> M;
  TqxProbLogNormal(0, 1).DescriptiveMeasures(M);
  EXPECT_EQ(M->GetName(), "LNor");
  EXPECT_EQ(M->GetMLab(), "Medidas Descritivas");
  EXPECT_EQ(*M->GetColNames(),
            (std::vector<std::string>{"Lambda", "Alfa", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}));
  // R (the issue) and mpmath: exp(1/2), e (e - 1), its root, sqrt(w - 1)(w + 2), w^4 + 2w^3 + 3w^2 - 6
  ExpectRowNear(*M, 1, {0, 1, 1.648721270700128, 4.670774270471604, 2.161197415895088, 6.184877138632554,
                        110.9363921763115}, 1e-12);

  std::unique_ptr<TqxGeneral> M3;
  TqxProbLogNormal3 L3;
  const double P3[] = {5, 0, 1};
  L3.SetParams(P3);
  L3.DescriptiveMeasures(M3);
  EXPECT_EQ(M3->GetName(), "LNor");
  EXPECT_EQ(M3->GetMLab(), "Medidas Descritivas: (3 parâmetros)");
  EXPECT_EQ(M3->GetColName(1), "Teta");
  ExpectRowNear(*M3, 1, {5, 0, 1, 6.648721270700128, 4.670774270471604, 2.161197415895088, 6.184877138632554,
                         110.9363921763115}, 1e-12);

  std::unique_ptr<TqxGeneral> MN;
  TqxProbNormal(10, 2).DescriptiveMeasures(MN);
  EXPECT_EQ(MN->GetName(), "Norm");
  EXPECT_EQ(*MN->GetColNames(),
            (std::vector<std::string>{"Mi", "Sigma", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}));
  EXPECT_EQ(Row(*MN, 1), (std::vector<double>{10, 2, 10, 4, 2, 0, 0}));

  std::unique_ptr<TqxGeneral> MH;
  TqxProbHalfNormal H;
  H.SetTheta(2);
  H.DescriptiveMeasures(MH);
  EXPECT_EQ(MH->GetName(), "SemiNor");
  EXPECT_EQ(*MH->GetColNames(),
            (std::vector<std::string>{"Lambda", "Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}));
  // mpmath: sqrt(2/pi)/2, (1 - 2/pi)/4, its root; skewness sqrt(2)(4 - pi)/(pi - 2)^1.5 and
  // excess kurtosis 8(pi - 3)/(pi - 2)^2 of the half-normal shape
  ExpectRowNear(*MH, 1, {2, 0.3989422804014327, 0.09084505690810466, 0.3014051374945435, 0.9952717464311565,
                         0.8691773036059736}, 1e-13);

  // exp overflow leaves no infinity in the row
  std::unique_ptr<TqxGeneral> MBig;
  TqxProbLogNormal(0, 30).DescriptiveMeasures(MBig);
  for (double V : Row(*MBig, 1)) EXPECT_TRUE(std::isfinite(V));
  EXPECT_EQ(MBig->Get(1, 4), MissValue);
}

TEST(NormalFamily, NormalEstimators) {
  TqxProbNormal N;
  const auto D = TqxDFVec::CreateFromArray({1, 2, 3, 4});
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = 5;
  const auto R = N.EstimateMLE(*D, It, Err, 1e-7, false, 25);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(It, nullptr);
  // by hand: mean 2.5, s = sqrt(5/3)
  EXPECT_DOUBLE_EQ(R->Get(1), 2.5);
  EXPECT_NEAR(R->Get(2), 1.2909944487358056, 1e-15);
  EXPECT_EQ(R->Get(3), 4);
  EXPECT_EQ(N.NumEstimated, 0);
  const TqxSymmetric* C = N.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "Nor_Cov");
  EXPECT_EQ(C->GetMLab(), "Matriz de covariâncias para as estimativas dos parâmetros");
  EXPECT_EQ(C->GetRowName(2), "D_Padrao");
  EXPECT_EQ(C->GetColName(1), "Media");
  EXPECT_NEAR(C->Get(1, 1), 0.4166666666666667, 1e-15);  // s²/n
  EXPECT_NEAR(C->Get(2, 2), 1.388888888888889, 1e-15);   // 2s⁴/n
  EXPECT_EQ(C->Get(1, 2), 0);

  const auto One = TqxDFVec::CreateFromArray({3, MissValue});
  Err = 5;
  EXPECT_EQ(N.EstimateMLE(*One, It, Err, 1e-7, true, 25), nullptr);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(N.GetMean(), 0);
  EXPECT_EQ(N.GetEstimateCov(), C);

  EXPECT_EQ(N.EstimateMLE(*D, It, Err, 1e-7, true, 25), nullptr);
  EXPECT_EQ(N.GetMean(), 2.5);
  EXPECT_NEAR(N.GetStdDev(), 1.2909944487358056, 1e-15);
  EXPECT_EQ(N.NumEstimated, 2);
  EXPECT_NE(N.GetEstimateCov(), nullptr);

  // Moments: always a vector; equal values have no spread and setting it fails untouched.
  const auto M = N.EstimateMoments(*D, false);
  EXPECT_EQ(M->GetLen(), 2);
  EXPECT_DOUBLE_EQ(M->Get(1), 2.5);
  const auto Same = TqxDFVec::CreateFromArray({4, 4, 4});
  EXPECT_EQ(NormalRaisedCode([&] { N.EstimateMoments(*Same, true); }), 2);
  EXPECT_EQ(N.GetMean(), 2.5);
  EXPECT_EQ(NormalRaisedCode([&] { N.EstimateMLE(*Same, It, Err, 1e-7, true, 25); }), 2);
  EXPECT_EQ(N.GetMean(), 2.5);
}

TEST(NormalFamily, HalfNormalAndLogNormalEstimators) {
  TqxProbHalfNormal H;
  const auto D = TqxDFVec::CreateFromArray({1, 2, -1, MissValue});
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = 5;
  for (bool Update : {false, true}) {
    const auto R = H.EstimateMLE(*D, It, Err, 1e-7, Update, 25);
    ASSERT_NE(R, nullptr);
    EXPECT_NEAR(R->Get(1), 0.6324555320336759, 1e-15);  // by hand: sqrt(2/5)
    EXPECT_EQ(R->Get(2), 2);
    EXPECT_EQ(Err, 0);
  }
  EXPECT_NEAR(H.GetTheta(), 0.6324555320336759, 1e-15);
  EXPECT_EQ(H.NumEstimated, 1);
  EXPECT_EQ(H.EstimateMLE(*TqxDFVec::CreateFromArray({-1, 0}), It, Err, 1e-7, true, 25), nullptr);

  const auto X = FitSample();
  const auto HM = H.EstimateMoments(*X, false);
  EXPECT_NEAR(HM->Get(1), 0.05078832341202198, 1e-15);  // mpmath: 1/(sqrt(pi/2) mean)
  EXPECT_EQ(HM->Get(2), 10);
  TqxRecordingNotifier Notes;
  {
    TqxNotifierScope Scope(Notes);
    TqxGeneral Periods(1, 2);
    H.ReturnPeriodsMLE(*X, &Periods);
    EXPECT_EQ(Periods.GetNRows(), 1);
  }
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "Período de Retorno: ainda não implementado");

  TqxProbLogNormal L;
  const double e = std::numbers::e;
  const auto LD = TqxDFVec::CreateFromArray({1, e, e * e, MissValue, -2});
  const auto R = L.EstimateMLE(*LD, It, Err, 1e-7, false, 25);
  ASSERT_NE(R, nullptr);
  // by hand: logs 0, 1, 2
  EXPECT_NEAR(R->Get(1), 1, 1e-15);
  EXPECT_NEAR(R->Get(2), 1, 1e-15);
  EXPECT_EQ(R->Get(3), 3);
  const TqxSymmetric* C = L.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "LN_Cov");
  EXPECT_EQ(C->GetMLab(), "Matriz de covariâncias das estimativas");
  EXPECT_EQ(C->GetRowName(1), "Lambda");
  EXPECT_NEAR(C->Get(1, 1), 1.0 / 3, 1e-15);
  EXPECT_NEAR(C->Get(2, 2), 2.0 / 3, 1e-15);
  EXPECT_EQ(L.EstimateMLE(*TqxDFVec::CreateFromArray({2, -1}), It, Err, 1e-7, false, 25), nullptr);
  EXPECT_EQ(Err, 0);

  // mpmath: sigma² = ln(s²/x̄² + 1), mu = ln x̄ - sigma²/2
  const auto LM = L.EstimateMoments(*X, true);
  EXPECT_NEAR(LM->Get(1), 2.712868073213767, 1e-13);
  EXPECT_NEAR(LM->Get(2), 0.08285875810752525, 1e-14);
  EXPECT_EQ(LM->Get(3), 10);
  EXPECT_NEAR(L.GetStdDev(), std::sqrt(0.08285875810752525), 1e-14);
  EXPECT_THROW(L.EstimateMoments(*TqxDFVec::CreateFromArray({-1, -2}), false), EMathError);
}

TEST(NormalFamily, FitTestsAndReturnPeriodsAfterEstimation) {
  TqxProbNormal N;
  auto X = FitSample();
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = 0;
  N.EstimateMLE(*X, It, Err, 1e-7, true, 25);

  std::unique_ptr<TqxGeneral> Critical;
  const auto KS = N.KolmogorovSmirnovTest(*X, Critical);
  EXPECT_EQ(KS->GetName(), "KSTest");
  EXPECT_EQ(KS->GetMLab(), "Teste de Kolmogorov-Smirnov Dist. Normal");
  // R: ks.test(x, "pnorm", mean(x), sd(x)); adjusted D (sqrt(n) - 0.01 + 0.85/sqrt(n))
  EXPECT_NEAR(KS->Get(1, 1), 0.1411541304290452, 1e-9);
  EXPECT_NEAR(KS->Get(1, 2), 0.4828983390221554, 1e-9);
  EXPECT_EQ(KS->Get(1, 3), MissValue);
  EXPECT_EQ(Critical->GetName(), "Distrib");
  EXPECT_EQ(Critical->GetMLab(), "Valores Críticos para Estatística Ajustada");
  ASSERT_EQ(Critical->GetNRows(), 3);
  EXPECT_EQ(Critical->GetRowName(3), "Par_Est");
  EXPECT_EQ(Row(*Critical, 3), (std::vector<double>{0.775, 0.819, 0.895, 0.955, 1.035}));
  EXPECT_EQ(Row(*Critical, 2), (std::vector<double>{1.138, 1.224, 1.358, 1.480, 1.628}));

  const auto AD = N.AndersonDarlingTest(*X, Critical);
  EXPECT_EQ(AD->GetName(), "ADTest");
  // R: A² from pnorm at the sorted data; adjusted (1 + 4/n - 25/n²)
  EXPECT_NEAR(AD->Get(1, 1), 0.2389923287925591, 1e-9);
  EXPECT_NEAR(AD->Get(1, 2), 0.2748411781114429, 1e-9);
  ASSERT_EQ(Critical->GetNRows(), 3);
  EXPECT_EQ(Critical->GetMLab(), "Valores Críticos para Estatística Ajustada Anderson-Darling");
  EXPECT_EQ(Row(*Critical, 3), (std::vector<double>{0.632, 0.751, 0.870, 1.029}));

  TqxGeneral Periods(0, 2);
  Periods.Add(TqxDFVec::CreateFromArray({2, 100}));
  N.ReturnPeriodsMLE(*X, &Periods);
  ASSERT_EQ(Periods.GetNRows(), 4);
  EXPECT_EQ(Periods.GetRowName(2), "Prob_Acum");
  EXPECT_EQ(Periods.GetRowName(3), "x");
  EXPECT_EQ(Periods.GetRowName(4), "Err_Padrao");
  ExpectRowNear(Periods, 2, {0.5, 0.99}, 1e-15);
  ExpectRowNear(Periods, 3, {15.71, 26.4518341620279}, 1e-9);             // R: qnorm(p, mean(x), sd(x))
  ExpectRowNear(Periods, 4, {1.460171222836555, 2.810951806457286}, 1e-9);  // sqrt(1 + z²/2) sd/sqrt(n)

  // A period that has no quantile (T <= 1) gives missing values, not the quantile at z = 0.
  TqxGeneral Bad(0, 2);
  Bad.Add(TqxDFVec::CreateFromArray({1, 0.5}));
  N.ReturnPeriodsMLE(*X, &Bad);
  EXPECT_EQ(Row(Bad, 3), (std::vector<double>{MissValue, MissValue}));
  N.ReturnPeriodsMLE(*X, nullptr);  // nothing to do

  TqxProbLogNormal L;
  L.EstimateMLE(*X, It, Err, 1e-7, true, 25);
  TqxGeneral LP(0, 2);
  LP.Add(TqxDFVec::CreateFromArray({2, 100}));
  L.ReturnPeriodsMLE(*X, &LP);
  // mpmath: exp(z s + ȳ), sqrt(x_T² (z²/2 + 1)) s/sqrt(n) on ln x
  ExpectRowNear(LP, 3, {15.14049371695195, 29.32426809468055}, 1e-12);
  ExpectRowNear(LP, 4, {1.360488304773971, 5.072611143994245}, 1e-12);
  // The log-normal kinds inherit the normal's refinement, with no p-value.
  const auto LKS = L.KolmogorovSmirnovTest(*X, Critical);
  EXPECT_EQ(LKS->Get(1, 3), MissValue);
  EXPECT_EQ(Critical->GetNRows(), 3);
}

TEST(NormalFamily, LogLikelihoods) {
  const auto X = FitSample();
  TqxProbNormal N(10, 2);
  EXPECT_NEAR(N.LogLikelihood(*X), -80.86210713764618, 1e-12);  // mpmath: sum of log dnorm(x, 10, 2)

  // Grids[0] gives the standard deviations and the rows, Grids[1] the means and the columns;
  // cell (i, j) is at mean number i and standard deviation number j.
  const auto Sd = TqxDFVec::CreateFromArray({4, 5, 1}), Mu = TqxDFVec::CreateFromArray({15, 16, 1});
  const TqxVec* Grids[] = {Sd.get(), Mu.get()};
  const auto S = N.LogLikelihoodSurface(*X, Grids);
  ASSERT_NE(S, nullptr);
  // mpmath: sums of log dnorm
  ExpectRowNear(*S, 1, {-29.20639144324563, -29.22236445638773}, 1e-13);  // mean 15, sd 4 and 5
  ExpectRowNear(*S, 2, {-29.07514144324563, -29.13836445638773}, 1e-13);  // mean 16
  const auto Empty = TqxDFVec::CreateFromArray({5, 4, 1});
  const TqxVec* BadGrids[] = {Empty.get(), Mu.get()};
  EXPECT_EQ(N.LogLikelihoodSurface(*X, BadGrids), nullptr);

  TqxProbLogNormal L;
  const auto LSd = TqxDFVec::CreateFromArray({0.2, 0.3, 0.1}), LMu = TqxDFVec::CreateFromArray({2.5, 2.8, 0.3});
  const TqxVec* LGrids[] = {LSd.get(), LMu.get()};
  const auto LS = L.LogLikelihoodSurface(*X, LGrids);
  ASSERT_NE(LS, nullptr);
  // mpmath: sums of log dlnorm
  ExpectRowNear(*LS, 1, {-35.25878984910492, -30.98563256040985}, 1e-12);
  ExpectRowNear(*LS, 2, {-30.20582553059653, -28.73987064107279}, 1e-12);
  const auto WithZero = TqxDFVec::CreateFromArray({1, 0, 2});
  EXPECT_THROW(L.LogLikelihoodSurface(*WithZero, LGrids), EMathError);

  TqxProbHalfNormal H;
  const auto HG = TqxDFVec::CreateFromArray({0.05, 0.07, 0.01});
  const TqxVec* HGrids[] = {HG.get()};
  const auto HS = H.LogLikelihoodSurface(*X, HGrids);
  ASSERT_NE(HS, nullptr);
  ExpectRowNear(*HS, 1, {0.05, 0.06, 0.07}, 1e-15);
  // mpmath: sums of log(θ sqrt(2/pi) exp(-(θx)²/2))
  ExpectRowNear(*HS, 2, {-35.54014876198718, -35.17989469404764, -35.36734239577505}, 1e-12);
}

TEST(NormalFamily, ThreeParameterLogNormalThreshold) {
  const auto X = FitSample();
  TqxProbLogNormal3 L3;
  std::unique_ptr<TqxGeneral> It;
  std::int32_t Err = 9;
  const auto R = L3.EstimateMLE(*X, It, Err, 1e-10, false, 50);
  ASSERT_NE(R, nullptr) << Err;
  EXPECT_EQ(Err, 0);
  // mpmath: root of the derivative of the profile log-likelihood in θ, then ȳ and s (n - 1) of ln(x - θ)
  EXPECT_NEAR(R->Get(1), 5.782457420010367, 1e-8);
  EXPECT_NEAR(R->Get(2), 2.197867080985182, 1e-8);
  EXPECT_NEAR(R->Get(3), 0.4717166732734899, 1e-8);
  EXPECT_EQ(R->Get(4), 10);
  ASSERT_NE(It, nullptr);
  EXPECT_EQ(It->GetName(), "IT_LNorm3");
  EXPECT_EQ(It->GetMLab(), "Passos do processo iterativo");
  EXPECT_EQ(*It->GetColNames(), (std::vector<std::string>{"Passo", "Alfa", "f(a)"}));
  EXPECT_EQ(Row(*It, 1), (std::vector<double>{0, 0.8 * 9.8, MissValue}));
  EXPECT_GE(It->GetNRows(), 3);
  const TqxSymmetric* C = L3.GetEstimateCov();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "LN3_Cov");
  EXPECT_EQ(C->GetNRows(), 3);
  EXPECT_EQ(C->GetRowName(3), "Alfa");

  EXPECT_EQ(L3.EstimateMLE(*X, It, Err, 1e-10, true, 50), nullptr);
  EXPECT_NEAR(L3.GetTheta(), 5.782457420010367, 1e-8);
  EXPECT_EQ(L3.NumEstimated, 3);
  TqxGeneral Periods(0, 2);
  Periods.Add(TqxDFVec::CreateFromArray({2, 100}));
  L3.ReturnPeriodsMLE(*X, &Periods);
  ASSERT_EQ(Periods.GetNRows(), 4);
  EXPECT_EQ(Periods.GetRowName(4), "Err_Padr");
  // by hand: the median θ + exp(ȳ) of the estimates above
  EXPECT_NEAR(Periods.Get(3, 1), 5.782457420010367 + std::exp(2.197867080985182), 1e-7);
  EXPECT_GT(Periods.Get(4, 1), 0);

  // Data reaching zero and below: the start lies below the minimum and the iteration fails
  // cleanly (a negative threshold is outside the setter's range).
  const auto Neg = TqxDFVec::CreateFromArray({-2, -1, 0, 1, 3, 6, 10});
  TqxProbLogNormal3 Kept;
  const double P3[] = {1, 2, 0.5};
  Kept.SetParams(P3);
  Err = 0;
  EXPECT_NO_THROW({ EXPECT_EQ(Kept.EstimateMLE(*Neg, It, Err, 1e-7, true, 25), nullptr); });
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(Kept.GetTheta(), 1);
  EXPECT_EQ(Kept.GetMean(), 2);
  EXPECT_EQ(Kept.GetStdDev(), 0.5);
  EXPECT_EQ(Kept.NumEstimated, 0);
  EXPECT_EQ(Kept.GetEstimateCov(), nullptr);
  EXPECT_LT(It->Get(1, 2), -2);  // started below the minimum

  // No convergence within the step limit.
  EXPECT_EQ(L3.EstimateMLE(*X, It, Err, 1e-10, false, 1), nullptr);
  EXPECT_EQ(Err, 1);
  EXPECT_EQ(L3.EstimateMLE(*TqxDFVec::CreateFromArray({1, 2}), It, Err, 1e-7, false, 25), nullptr);
  EXPECT_EQ(Err, 1);
}

TEST(NormalFamily, ThreeParameterLogNormalMomentsAndProfile) {
  const auto X = FitSample();
  TqxProbLogNormal3 L3;
  // mpmath: the moment formulas with n, mean, sd and the adjusted skewness G1 = 0.90184
  const auto M = L3.EstimateMoments(*X, false);
  ASSERT_NE(M, nullptr);
  EXPECT_NEAR(M->Get(1), -0.08751744336619022, 1e-11);
  EXPECT_NEAR(M->Get(2), 2.718862928038590, 1e-12);
  EXPECT_NEAR(M->Get(3), 0.2863210638828562, 1e-12);
  EXPECT_EQ(M->Get(4), 10);
  // The threshold estimate is negative: setting refuses it and changes nothing.
  EXPECT_EQ(NormalRaisedCode([&] { L3.EstimateMoments(*X, true); }), 2);
  EXPECT_EQ(L3.GetMean(), 0);
  EXPECT_EQ(L3.NumEstimated, 0);
  EXPECT_EQ(L3.EstimateMoments(*TqxDFVec::CreateFromArray({1, 2, 4}), false), nullptr);

  const auto P = L3.PartialLogLikelihood(*X, 0, 10, 2);
  ASSERT_NE(P, nullptr);
  ASSERT_EQ(P->GetNCols(), 6);
  EXPECT_EQ(P->GetRowName(1), "Teta");
  EXPECT_EQ(P->GetRowName(2), "LogV");
  EXPECT_EQ(P->GetColName(6), "Teta6");
  EXPECT_EQ(Row(*P, 1), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  // mpmath: sum of log dlnorm(x - θ) at the maximum-likelihood ȳ and σ (divisor m)
  EXPECT_NEAR(P->Get(2, 1), -28.25394504806488, 1e-11);
  EXPECT_NEAR(P->Get(2, 2), -28.20134689610613, 1e-11);
  EXPECT_NEAR(P->Get(2, 3), -28.15144817630408, 1e-11);
  EXPECT_EQ(P->Get(2, 6), MissValue);  // θ = 10 lies above the smallest value 9.8
  EXPECT_EQ(L3.PartialLogLikelihood(*X, 0, 10, 0), nullptr);
  EXPECT_EQ(L3.LogLikelihoodSurface(*X, {}), nullptr);
}

TEST(NormalFamily, SeededDrawsFollowTheirOwnDistribution) {
  TSeeds Seeds(20240611);
  TqxProbNormal N(10, 2);
  TqxProbHalfNormal H;
  H.SetTheta(2);
  TqxProbLogNormal L(0, 0.5);
  TqxProbLogNormal3 L3;
  const double P3[] = {5, 0, 0.5};
  L3.SetParams(P3);
  const int n = 20000;
  for (TqxProbCont* P : std::vector<TqxProbCont*>{&N, &H, &L, &L3}) {
    TqxDFVec V(n);
    for (int i = 1; i <= n; ++i) V.Set(i, P->RandomValue());
    const double D = P->KSStatistic(V)->Get(1, 1);
    const double r = std::sqrt(static_cast<double>(n));
    EXPECT_GT(KolmogorovProb(D * (r + 0.12 + 0.11 / r)), 1e-3) << typeid(*P).name() << " D = " << D;
  }
}
