#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxFamilyTestSupport.h"
#include "qxFuncoesDeDistribuicao.h"
#include "qxGeneral.h"
#include "qxVec.h"

using namespace qxfamtest;

namespace {

std::unique_ptr<TqxDFVec> D(const std::vector<double>& V) { return TqxDFVec::CreateFromArray(V); }
std::unique_ptr<TqxLIVec> I(const std::vector<std::int32_t>& V) { return TqxLIVec::CreateFromArray(V); }

std::vector<double> Column(const TqxMatrix& M, int j, int From = 1) {
  std::vector<double> R;
  for (int i = From; i <= M.GetNRows(); ++i) R.push_back(M.Get(i, j));
  return R;
}

std::vector<std::string> RowNames(const TqxMatrix& M) {
  std::vector<std::string> R;
  for (int i = 1; i <= M.GetNRows(); ++i) R.push_back(M.GetRowName(i));
  return R;
}

}  // namespace

TEST(DistributionTables, QuantileTablesOfTheContinuousFamilies) {
  // Chi-square: the lower quantile at p (R: qchisq(0.95, 1)).
  auto C = BuildChiSquareTable(D({0.95}).get(), D({1}).get());
  ASSERT_TRUE(C);
  EXPECT_EQ(C->GetName(), "QuiQuad");
  EXPECT_EQ(C->GetRowName(1), "Prob_Acum");
  EXPECT_EQ(RowOf(*C, 1), (std::vector<double>{MissValue, 0.95}));
  ExpectRel(C->Get(2, 2), 3.841458820694124, 1e-7);
  EXPECT_EQ(C->Get(2, 1), 1.0);
  EXPECT_EQ(C->GetRowName(2), "Val1");
  EXPECT_EQ(C->GetColWidth(), 12);
  EXPECT_EQ(C->GetPrecision(), 5);
  // t: one-sided upper quantile under the title it has always had (R: qt(0.95, 10)).
  auto T = BuildTStudentTable(D({0.05}).get(), D({10}).get());
  ASSERT_TRUE(T);
  EXPECT_EQ(T->GetMLab(), "Valores Críticos Bilaterias da Distribuição t de Student");
  ExpectRel(T->Get(2, 2), 1.812461122811676, 1e-7);
  // Gamma: the value exceeded with probability p (R: qgamma(0.95, 1)).
  auto G = BuildGammaTable(D({0.05, 0.5}).get(), D({1}).get());
  ASSERT_TRUE(G);
  EXPECT_EQ(G->GetColName(2), "Alfa_1");
  EXPECT_EQ(Column(*G, 1), (std::vector<double>{MissValue, 0.05, 0.5}));
  ExpectRel(G->Get(2, 2), 2.99573227355399, 1e-7);
  ExpectRel(G->Get(3, 2), std::log(2.0), 1e-7);  // by hand: the median of Exp(1)
  // F: rows (denominator df, level), columns the numerator df (R: qf(0.95, 5, 10); mpmath: the
  // 0.95 quantile of F(1, 10)).
  auto F = BuildFTable(D({0.05}).get(), D({5, 1}).get(), D({10}).get());
  ASSERT_TRUE(F);
  EXPECT_EQ(F->GetRowName(1), "GLNum");
  EXPECT_EQ(RowOf(*F, 1), (std::vector<double>{MissValue, MissValue, 5, 1}));
  EXPECT_EQ(F->GetColName(3), "GLNum_1");
  ExpectRel(F->Get(2, 3), 3.325834530413011, 1e-7);
  ExpectRel(F->Get(2, 4), 4.964602743730711, 1e-7);
  // Beta (mpmath: the 0.95 quantile of Beta(2, 3)), exponential and Weibull by hand.
  auto B = BuildBetaTable(D({0.05}).get(), D({2, 1}).get(), D({3}).get());
  ASSERT_TRUE(B);
  EXPECT_EQ(B->GetNRows(), 3);
  EXPECT_EQ(RowOf(*B, 2)[0], 2.0);
  ExpectRel(B->Get(2, 3), 0.7513953742698185, 1e-7);
  ExpectRel(B->Get(3, 3), 1 - std::cbrt(0.05), 1e-7);  // Beta(1, 3): 1 − (1 − x)³ = 0.95
  auto E = BuildExponentialTable(D({0.05}).get(), D({2}).get());
  ASSERT_TRUE(E);
  EXPECT_EQ(E->GetColName(1), "Lambda");
  ExpectRel(E->Get(2, 2), 1.497866136776995, 1e-12);  // −ln(0.05)/2
  auto W = BuildWeibullTable(D({0.1}).get(), D({2}).get(), D({1.5, 1}).get());
  ASSERT_TRUE(W);
  EXPECT_EQ(RowOf(*W, 3)[1], 1.0);
  ExpectRel(W->Get(2, 3), 3.487443027192823, 1e-12);  // 2·(−ln 0.1)^(2/3)
  ExpectRel(W->Get(3, 3), 2 * std::log(10.0), 1e-12);
}

TEST(DistributionTables, CumulativeTablesOfTheDiscreteFamilies) {
  // Poisson: R: ppois(0:2, 1).
  auto P = BuildPoissonTable(I({2}).get(), D({1}).get());
  ASSERT_TRUE(P);
  EXPECT_EQ(P->GetNRows(), 4);
  EXPECT_EQ(P->GetColName(2), "Lam_1");
  const auto L = Column(*P, 2);
  EXPECT_EQ(L[0], 1.0);
  ExpectRel(L[1], 0.3678794411714423, 1e-13);
  ExpectRel(L[2], 0.7357588823428847, 1e-13);
  ExpectRel(L[3], 0.9196986029286058, 1e-13);
  EXPECT_EQ(RowNames(*P), (std::vector<std::string>{"Lambda", "Val1", "Val2", "Val3"}));
  // Binomial: blocks of N + 1 rows; R: pbinom(0:2, 2, 0.5).
  auto N = BuildBinomialTable(I({1, 2}).get(), D({0.5, 0.2}).get());
  ASSERT_TRUE(N);
  EXPECT_EQ(N->GetName(), "Binomail");
  EXPECT_EQ(N->GetNRows(), 6);
  EXPECT_EQ(Column(*N, 1, 2), (std::vector<double>{1, 1, 2, 2, 2}));
  EXPECT_EQ(Column(*N, 2, 2), (std::vector<double>{0, 1, 0, 1, 2}));
  const auto B = Column(*N, 3, 2);
  ExpectRel(B[2], 0.25, 1e-14);
  ExpectRel(B[3], 0.75, 1e-14);
  ExpectRel(Column(*N, 4, 2)[0], 0.8, 1e-14);  // pbinom(0, 1, 0.2)
  // Negative binomial: R outer, X inner; R: pnbinom(1, 3, 0.5) = 0.3125.
  auto G = BuildNegBinomialTable(I({1}).get(), D({2, 3}).get(), D({0.5}).get());
  ASSERT_TRUE(G);
  EXPECT_EQ(Column(*G, 1, 2), (std::vector<double>{2, 2, 3, 3}));
  ExpectRel(G->Get(5, 3), 0.3125, 1e-14);
  // Geometric: rows count failures before the first success.
  auto M = BuildGeometricTable(I({3}).get(), D({0.5}).get());
  ASSERT_TRUE(M);
  EXPECT_EQ(M->GetRowName(1), "ProbSuc");
  EXPECT_EQ(Column(*M, 1, 2), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Column(*M, 2, 2), (std::vector<double>{0.5, 0.75, 0.875}));
}

TEST(DistributionTables, HyperGeometricRowsAndNames) {
  // One population, sample sizes 4 and 2, success groups 3 and 5; by hand: phyper(0:3, 3, 7, 4)
  // = 1/6, 2/3, 29/30, 1.
  auto H = BuildHyperGeomTable(I({10}).get(), I({3, 5}).get(), I({4, 2}).get());
  ASSERT_TRUE(H);
  EXPECT_EQ(H->GetName(), "HiperGeom");
  EXPECT_EQ(RowOf(*H, 1), (std::vector<double>{MissValue, MissValue, MissValue, 3, 5}));
  // n = 4: K = 3 gives x = 0..3, K = 5 gives x = 0..4; n = 2: x = 0..2 for both.
  ASSERT_EQ(H->GetNRows(), 1 + 4 + 5 + 3 + 3);
  const auto C3 = Column(*H, 4, 2);
  ExpectRel(C3[0], 1.0 / 6, 1e-14);
  ExpectRel(C3[1], 2.0 / 3, 1e-14);
  ExpectRel(C3[2], 29.0 / 30, 1e-14);
  ExpectRel(C3[3], 1.0, 1e-14);
  EXPECT_EQ(C3[4], 0.0);  // the K = 5 block leaves the K = 3 column at 0
  EXPECT_EQ(Column(*H, 3, 2), (std::vector<double>{0, 1, 2, 3, 0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 2}));
  const auto Names = RowNames(*H);
  EXPECT_EQ(Names[1], "Val1");
  EXPECT_EQ(Names[5], "Val1");   // the K = 5 block repeats the names
  EXPECT_EQ(Names[10], "Val6");  // the next sample size starts at 1 + (4 + 1)
  EXPECT_EQ(H->Get(16, 5), 1.0);
}

TEST(DistributionTables, StandardNormal) {
  auto N = BuildStdNormalTable(D({0, 1.96, -30}).get());
  ASSERT_TRUE(N);
  EXPECT_EQ(N->GetName(), "NormPad");
  EXPECT_EQ(N->GetMLab(), "Probabilidades Acumuladas da Distribuicao Normal Padrao");
  EXPECT_EQ(RowNames(*N), (std::vector<std::string>{"Valor_x", "Valores"}));
  EXPECT_EQ(N->GetColName(1), "Col1");
  EXPECT_NEAR(N->Get(2, 1), 0.5, 1e-12);
  EXPECT_NEAR(N->Get(2, 2), 0.9750021048517796, 1e-12);  // R: pnorm(1.96)
  // The lower tail directly, not 1 minus the upper one (mpmath: ncdf(-30)).
  ExpectRel(N->Get(2, 3), 4.906713927148187e-198, 1e-10);
}

TEST(DistributionTables, InvalidParametersGiveNoTable) {
  EXPECT_EQ(BuildExponentialTable(D({0.05}).get(), D({0}).get()), nullptr);
  EXPECT_EQ(BuildChiSquareTable(D({1.5}).get(), D({1}).get()), nullptr);
  EXPECT_EQ(BuildBinomialTable(I({0}).get(), D({0.5}).get()), nullptr);
  EXPECT_EQ(BuildPoissonTable(I({2}).get(), D({1, -1}).get()), nullptr);
  EXPECT_EQ(BuildGeometricTable(I({0}).get(), D({0.5}).get()), nullptr);
  EXPECT_EQ(BuildHyperGeomTable(I({10}).get(), I({11}).get(), I({4}).get()), nullptr);
  EXPECT_EQ(BuildBetaTable(nullptr, D({1}).get(), D({1}).get()), nullptr);
  EXPECT_EQ(BuildFTable(D({0.05}).get(), D({}).get(), D({10}).get()), nullptr);
}
