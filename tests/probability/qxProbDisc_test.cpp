/*
 * Checks the discrete distribution families against R values, hand calculations and independent
 * recurrences. In several families a call to Probability or ProbVector also fills the object's
 * tables of point and cumulative probabilities, so such a call comes before the table reads that
 * depend on it. Table positions count from 1, so for a support that starts at 0 the value k sits
 * at position k + 1. UpperTail is a switch on the object, read at the time of each query, and it
 * stays set until the test clears it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFamilyTestSupport.h"
#include "qxGeneral.h"
#include "qxProbDisc.h"
#include "qxVec.h"

using namespace qxfamtest;

namespace {

// Copies one of the tables into a vector. A table that has not been filled is a null pointer and
// comes back as an empty vector, so a size check fails cleanly instead of dereferencing null.
std::vector<double> Tabulated(const TqxProbDisc& D, bool Cumulative) {
  const TqxDFVec* V = Cumulative ? D.GetCumProbs() : D.GetPointProbs();
  return V ? Values(*V) : std::vector<double>{};
}

}  // namespace

TEST(DiscreteBase, TablesStartEmptyAndReadZeroOutsideTheirRange) {
  TqxProbPoisson D(2);
  EXPECT_EQ(D.GetCumProbs(), nullptr);
  EXPECT_EQ(D.TabulatedCdf(1), 0.0);
  D.UpperTail = true;
  // With no table the cumulative value is 0, and the upper tail is its complement, 1 − 0.
  EXPECT_EQ(D.TabulatedCdf(0), 1.0);
  D.UpperTail = false;
  D.Probability(3);
  EXPECT_EQ(D.TabulatedCdf(0), 0.0);
  // Probability(3) tabulates the values 0 to 3 in positions 1 to 4, so 0 and 5 are the first
  // positions outside on either side.
  EXPECT_EQ(D.TabulatedCdf(5), 0.0);
  EXPECT_EQ(D.TabulatedProb(-1), 0.0);
  // The qualified name bypasses virtual dispatch and reaches the base class version, which has no
  // implementation of its own to offer and raises.
  EXPECT_THROW(D.TqxProbDisc::ProbVector(1), EAbstractError);
}

TEST(Poisson, PointProbabilityFillsTheTables) {
  TqxProbPoisson D(2);
  // R: dpois(3, 2) = exp(-2)*8/6, ppois(3, 2).
  ExpectRel(D.Probability(3), 0.1804470443154836, 1e-13);
  const auto C = Tabulated(D, true);
  ASSERT_EQ(C.size(), 4u);
  ExpectRel(C.back(), 0.857123460498547, 1e-13);
  ExpectRel(D.TabulatedProb(1), std::exp(-2.0), 1e-14);  // by hand
  D.UpperTail = true;
  // UpperTail turns the point probability into its complement, 1 − 0.1804 = 0.8196; it does not
  // give the tail P(X > 3).
  ExpectRel(D.Probability(3.7), 1 - 0.1804470443154836, 1e-13);  // the value is truncated
  ExpectRel(D.TabulatedCdf(4), 1 - 0.857123460498547, 1e-12);
  EXPECT_EQ(D.TabulatedProb(4), D.GetPointProbs()->Get(4));      // never complemented
  EXPECT_EQ(RaisedCode([&] { D.Probability(-1); }), 1);
}

TEST(Binomial, SupportTablesAndVectors) {
  TqxProbBinomial D(5, 0.3);
  EXPECT_EQ(RangeErrorText([&] { D.Probability(6); }), "Valor da variável fora da amplitude permitida\r\rValor = 6");
  D.Probability(5);
  ExpectRel(D.TabulatedCdf(3), 0.83692, 1e-13);  // R: pbinom(2, 5, 0.3)
  ExpectRel(D.TabulatedCdf(6), 1.0, 1e-15);
  // Asking beyond N = 5 is allowed here, unlike in Probability: the vector covers 0 to 7, and
  // positions 7 and 8, for the impossible values 6 and 7, hold 0.
  auto V = D.ProbVector(7);
  ASSERT_EQ(V->GetLen(), 8);
  EXPECT_EQ(V->Get(7), 0.0);
  EXPECT_EQ(V->Get(8), 0.0);
  ExpectRel(V->Get(3), 0.3087, 1e-13);  // R: dbinom(2, 5, 0.3)
  auto T = D.ProbTable(1);              // the whole support whatever X
  EXPECT_EQ(T->GetNCols(), 6);
  EXPECT_EQ(T->GetMLab(), "Distribuição de Probabilidades Binomial");
}

TEST(Bernoulli, TableAlwaysHasBothValues) {
  // The argument 5 is outside the support, yet ProbTable still answers with both columns; only
  // Probability refuses such a value.
  TqxProbBernoulli D(0.3);
  for (double X : {0.0, 1.0, 5.0}) {
    auto T = D.ProbTable(X);
    ASSERT_EQ(T->GetNCols(), 2);
    EXPECT_EQ(RowOf(*T, 1), (std::vector<double>{0, 1}));
    EXPECT_EQ(T->GetRowName(1), "Y");
    EXPECT_EQ(T->GetRowName(2), "Prob");
    EXPECT_EQ(T->GetRowName(3), "P_Acum");
    EXPECT_EQ(T->GetColName(2), "y2");
    EXPECT_EQ(RowOf(*T, 3)[1], 1.0);  // exactly 1
  }
  EXPECT_EQ(D.ProbVector(0)->GetLen(), 1);
  EXPECT_EQ(D.ProbVector(1)->GetLen(), 2);
  EXPECT_EQ(RaisedCode([&] { D.Probability(2); }), 1);
}

TEST(DiscreteFamilies, LargeParametersDoNotUnderflow) {
  // The forward recurrences from exp(-λ), Q^N and P^R give 0 here. R: dbinom(1000, 2000, 0.5),
  // pbinom(1000, 2000, 0.5); dpois(1000, 1000), ppois(1000, 1000); dnbinom(2000, 1500, 0.4).
  TqxProbBinomial B(2000, 0.5);
  // Q^N is 2^-2000 here, while the smallest positive double is 2^-1074, so a recurrence started
  // from it would stay at 0 for the whole support.
  ExpectRel(B.Probability(1000), 0.01783901114585432, 1e-9);
  ExpectRel(B.TabulatedCdf(1001), 0.5089195055729271, 1e-9);
  TqxProbPoisson P(1000);
  ExpectRel(P.Probability(1000), 0.0126146113487215, 1e-9);
  ExpectRel(P.TabulatedCdf(1001), 0.508409367168506, 1e-9);
  TqxProbBinNeg N(1500, 0.4);
  ExpectRel(N.Probability(2000), 1.585396394993981e-05, 1e-9);
}

TEST(DiscreteFamilies, PointProbabilitiesAgreeWithTheRecurrences) {
  // Where the forward recurrences do not underflow, the same values computed another way
  // (extended precision) agree to rounding.
  TqxProbPoisson P(30);
  auto VP = P.ProbVector(80);
  // Starts at P(0) = e^-30. The loop's increment raises k before it multiplies, so the first pass
  // gives P(1) = P(0)·30/1; swapping the two would divide by zero at k = 0.
  long double t = std::exp(-30.0L);
  for (int k = 0; k <= 80; ++k, t *= 30.0L / k) ExpectRel(VP->Get(k + 1), static_cast<double>(t), 1e-13);
  TqxProbBinomial B(100, 0.37);
  auto VB = B.ProbVector(100);
  t = std::pow(0.63L, 100.0L);
  // The ratio P(k)/P(k − 1) is (N − k + 1)/k · P/Q; at k = 1 it is 100 · 0.37/0.63.
  for (int k = 0; k <= 100; ++k, t *= (100.0L - (k - 1)) / k * 0.37L / 0.63L)
    ExpectRel(VB->Get(k + 1), static_cast<double>(t), 1e-12);
  TqxProbBinNeg N(2.5, 0.3);
  auto VN = N.ProbVector(60);
  t = std::pow(0.3L, 2.5L);
  // The ratio here is Q(R + k − 1)/k, which also holds for a fractional R; at k = 1 it is 0.7 ·
  // 2.5 = 1.75.
  for (int k = 0; k <= 60; ++k, t *= 0.7L * (2.5L + k - 1) / k) ExpectRel(VN->Get(k + 1), static_cast<double>(t), 1e-12);
}

TEST(NegativeBinomial, ProbabilitiesAndAnyCountOfFailures) {
  TqxProbBinNeg D(3, 0.4);
  // By hand: C(4, 2) · 0.4³ · 0.6² = 6 · 0.064 · 0.36 = 0.13824, two failures before the third
  // success.
  ExpectRel(D.Probability(2), 0.13824, 1e-13);    // R: dnbinom(2, 3, 0.4)
  ExpectRel(D.TabulatedCdf(3), 0.31744, 1e-13);   // R: pnbinom(2, 3, 0.4)
  EXPECT_EQ(RaisedCode([&] { D.Probability(-1); }), 1);
  // 0 failures is possible whatever R: P(0) = P^R (by hand, 0.3^0.5).
  TqxProbBinNeg H(0.5, 0.3);
  ExpectRel(H.Probability(0), std::sqrt(0.3), 1e-14);
  EXPECT_EQ(D.ProbTable(2)->GetMLab(), "Distribuição de Probabilidades Binomial Negativa");
}

TEST(Geometric, CountsTrialsEverywhere) {
  TqxProbGeometric D(0.5);
  // The variable is the number of trials up to the first success, so the support starts at 1 and
  // P(y) = 0.5^y. Powers of two are exact in a double, which allows exact comparisons.
  EXPECT_EQ(D.Probability(1), 0.5);
  EXPECT_EQ(D.Probability(3), 0.125);
  EXPECT_EQ(RaisedCode([&] { D.Probability(0); }), 1);
  auto T = D.BuildProbTable(3);
  EXPECT_EQ(RowOf(*T, 1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(RowOf(*T, 2), (std::vector<double>{0.5, 0.25, 0.125}));
  EXPECT_EQ(RowOf(*T, 3), (std::vector<double>{0.5, 0.75, 0.875}));
  EXPECT_EQ(D.ProbVector(3)->GetLen(), 3);
}

TEST(Geometric, RandomValuesFollowTheObjectsOwnProbabilities) {
  TSeeds Seeds(20240601);
  TqxProbGeometric D(0.5);
  // Classes y = 1..7 and y ≥ 8 against 0.5^y; R: qchisq(0.999, 7) = 24.32189 (p > 1e-3 below it).
  constexpr int N = 10000;
  // Nine slots let y index its own count directly; slot 0 stays unused.
  std::vector<int> Count(9, 0);
  for (int i = 0; i < N; ++i) {
    const double y = D.RandomValue();
    ASSERT_GE(y, 1.0);
    ++Count[static_cast<std::size_t>(std::min(y, 8.0))];
  }
  double Chi = 0;
  for (int y = 1; y <= 8; ++y) {
    // The pooled class y ≥ 8 has probability 0.5^7, the same as y = 7, so the eight probabilities
    // sum to 1. The smallest expected count is 10000/128, about 78, large enough for the
    // chi-square approximation.
    const double p = y < 8 ? std::pow(0.5, y) : std::pow(0.5, 7);
    const double E = N * p;
    Chi += (Count[static_cast<std::size_t>(y)] - E) * (Count[static_cast<std::size_t>(y)] - E) / E;
  }
  EXPECT_LT(Chi, 24.32189);
}

TEST(HyperGeometric, SizesProbabilitiesAndValueTable) {
  TqxProbHyperGeom D(10, 4, 3);  // population, sample, success group
  // The support runs from max(0, 4 − 7) = 0 to min(4, 3) = 3, as there are 7 elements outside the
  // success group.
  EXPECT_EQ(D.GetLow(), 0);
  EXPECT_EQ(D.GetHigh(), 3);
  EXPECT_EQ(D.GetNumSamples(), 210.0);
  ExpectRel(D.Probability(2), 0.3, 1e-14);       // R: dhyper(2, 3, 7, 4)
  ExpectRel(D.Probability(5), 7.0 / 210, 1e-14);  // the probability of 3 (by hand)
  // A value above the support is read as its upper end, even one too large for a 32-bit integer.
  ExpectRel(D.Probability(1e12), 7.0 / 210, 1e-14);
  EXPECT_EQ(D.Probability(-1), 0.0);
  EXPECT_EQ(D.GetCumProbs(), nullptr);            // Probability leaves the tables alone
  auto V = D.ProbVector(3);
  ASSERT_EQ(V->GetLen(), 4);
  ExpectRel(D.TabulatedCdf(2), 0.6666666666666666, 1e-14);  // R: phyper(1, 3, 7, 4)
  // Position 5 is outside the table and reads 0, which cannot be told apart from the genuine value
  // 0 at position 1.
  EXPECT_EQ(D.TabulatedValue(1), 0);
  EXPECT_EQ(D.TabulatedValue(4), 3);
  EXPECT_EQ(D.TabulatedValue(5), 0);
  D.UpperTail = true;
  ExpectRel(D.Probability(2), 0.7, 1e-14);
  EXPECT_EQ(D.ProbVector(3)->Get(3), V->Get(3));  // vectors are never complemented
  auto T = D.ProbTable(-1);
  EXPECT_EQ(T->GetRowName(1), "y");
  EXPECT_EQ(T->GetRowName(2), "ProbAcum");
  EXPECT_EQ(RowOf(*T, 1), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(D.ValueTable(0)->GetRowName(2), "Probab");
  // A sample larger than the population is refused, and from then on the object answers 0.
  EXPECT_EQ(RaisedCode([&] { D.SetSampleSize(11); }), 2);
  EXPECT_EQ(D.GetSampleSize(), 4);
  // UpperTail is still set, so this also shows that the 0 of a refused object is not complemented
  // to 1.
  EXPECT_EQ(D.Probability(2), 0.0);
  EXPECT_EQ(D.ProbVector(3), nullptr);
  EXPECT_EQ(D.ProbTable(3), nullptr);
}

TEST(HyperGeometric, MomentsOfLargeSizesWithoutOverflow) {
  TqxProbHyperGeom D(1000, 400, 300);
  std::unique_ptr<TqxGeneral> M;
  D.DescriptiveMeasures(M);
  ASSERT_TRUE(M);
  EXPECT_EQ(M->GetName(), "Hiper");
  // From the moments of R's dhyper(0:300, 300, 700, 400).
  ExpectRel(M->Get(1, 4), 120.0, 1e-14);
  ExpectRel(M->Get(1, 5), 50.45045045045045, 1e-10);
  ExpectRel(M->Get(1, 7), 0.0112856589432734, 1e-10);
  EXPECT_EQ(M->Get(1, 8), MissValue);
  // Probabilities far beyond C(N, n) in Double: they still sum to 1 (by hand).
  TqxProbHyperGeom L(3000, 1500, 1000);
  // C(3000, 1500) is around 10^901, far past the largest double, so the count is reported as
  // missing while the probabilities remain available.
  EXPECT_EQ(L.GetNumSamples(), MissValue);
  auto V = L.ProbVector(1000);
  ExpectRel(L.TabulatedCdf(V->GetLen()), 1.0, 1e-12);
}

TEST(DiscreteUniform, CumulativeProbabilitiesMeasuresAndRandomValues) {
  TqxProbUniDisc D(1, 6);
  EXPECT_EQ(D.CumProb(3), 0.5);
  EXPECT_EQ(D.CumProb(7), 1.0);
  EXPECT_EQ(D.CumProb(0), 0.0);
  EXPECT_EQ(D.CumProb(3.5), 0.5);  // P(X ≤ 3.5) = P(X ≤ 3)
  D.UpperTail = true;
  EXPECT_EQ(D.CumProb(3), 0.5);
  EXPECT_EQ(D.CumProb(1), 5.0 / 6);
  ExpectRel(D.Probability(2), 1.0 / 6, 1e-15);  // not complemented
  D.UpperTail = false;
  EXPECT_EQ(D.Probability(9), 0.0);
  // The support starts at 1, so position 3 belongs to the value 3 and not to 2 as in the families
  // that start at 0.
  EXPECT_EQ(D.TabulatedCdf(3), 0.5);
  EXPECT_EQ(D.ProbVector(9), nullptr);
  EXPECT_EQ(D.ProbVector(2)->GetLen(), 6);
  auto T = D.ProbTable(0);
  EXPECT_EQ(T->GetMLab(), "Distribuição de Probabilidades Uniforme Discreta");
  EXPECT_EQ(RowOf(*T, 1), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  ExpectRel(T->Get(3, 6), 1.0, 1e-15);
  std::unique_ptr<TqxGeneral> M;
  D.DescriptiveMeasures(M);
  // By hand: mean 3.5, variance 35/12, Σ(v − 3.5)⁴/6 over the variance squared.
  EXPECT_EQ(M->Get(1, 3), 3.5);
  ExpectRel(M->Get(1, 4), 35.0 / 12, 1e-15);
  // This is the plain kurtosis, 14.729/8.507, without 3 subtracted; the other families' measures
  // give the excess.
  ExpectRel(M->Get(1, 7), 1.731428571428572, 1e-14);
  TSeeds Seeds(7);
  TqxProbUniDisc R(1, 6);
  std::vector<int> Seen(7, 0);
  for (int i = 0; i < 600; ++i) {
    const double y = R.RandomValue();
    // A fatal assertion, because y is used as an index on the next line.
    ASSERT_TRUE(y >= 1 && y <= 6 && y == std::trunc(y)) << y;
    ++Seen[static_cast<std::size_t>(y)];
  }
  for (int y = 1; y <= 6; ++y) EXPECT_GT(Seen[static_cast<std::size_t>(y)], 0) << y;
}

TEST(DiscreteUniform, SingleValueAndOverflowingSums) {
  TqxProbUniDisc One(4, 4);
  EXPECT_EQ(One.Probability(4), 1.0);
  EXPECT_EQ(One.RandomValue(), 4.0);
  EXPECT_EQ(RaisedCode([&] { One.SetUpper(3); }), 2);
  // The minimum is written as a subtraction because 2147483648 does not fit in an int. The range
  // holds 2^32 values, a count beyond 32 bits.
  TqxProbUniDisc Wide(-2147483647 - 1, 2147483647);
  std::unique_ptr<TqxGeneral> M;
  EXPECT_THROW(Wide.DescriptiveMeasures(M), EIntOverflow);
  TqxProbUniDisc High(2000000000, 2100000000);
  EXPECT_THROW(High.DescriptiveMeasures(M), EIntOverflow);  // Lower + Upper beyond 32 bits
}

TEST(DiscreteFamilies, SettersRefuseAndKeepTheirValues) {
  TqxProbPoisson P(2);
  EXPECT_EQ(RaisedCode([&] { P.SetLambda(0); }), 2);
  EXPECT_EQ(P.GetLambda(), 2.0);
  TqxProbBinomial B(5, 0.3);
  EXPECT_EQ(RaisedCode([&] { B.SetP(1); }), 0);
  EXPECT_EQ(RaisedCode([&] { B.SetN(0); }), 2);
  EXPECT_EQ(B.GetP(), 0.3);
  EXPECT_EQ(B.GetN(), 5);
  const double Params[] = {7.9, 0.25};
  B.SetParams(Params);
  // The span carries N and then P as doubles; 7.9 is truncated to 7, and Q follows the new P.
  EXPECT_EQ(B.GetN(), 7);
  EXPECT_EQ(B.GetQ(), 0.75);
  const double Huge[] = {1e10, 0.25};
  EXPECT_THROW(B.SetParams(Huge), ERangeError);
  EXPECT_THROW(B.SetParams(std::span<const double>(Params, 1)), ERangeError);
  TqxProbGeometric G(0.5);
  EXPECT_EQ(RaisedCode([&] { G.SetP(0); }), 0);
  TqxProbBinNeg N(3, 0.4);
  EXPECT_EQ(RaisedCode([&] { N.SetR(-1); }), 2);
  // The generator refuses an empty success group after the object's own check passes.
  TqxProbHyperGeom H(10, 4, 3);
  EXPECT_THROW(H.SetSuccessSize(0), EInvalidParam);
  // The exception comes partway through the setter, and the object must still report its old size.
  EXPECT_EQ(H.GetSuccessSize(), 3);
}

TEST(DiscreteFamilies, DescriptiveMeasuresNamesAndValues) {
  struct Case {
    std::unique_ptr<TqxProbDisc> D;
    const char* Name;
    int Width, Precision;
    std::vector<double> Row;  // by hand from the formulas of each family
  };
  // Filled with push_back because a braced initializer list copies its elements, and a Case owns a
  // unique_ptr and can only be moved.
  std::vector<Case> Cases;
  // A row lists the parameters first, then mean, variance, standard deviation, skewness and excess
  // kurtosis; for Poisson the last two are 1/√4 and 1/4.
  Cases.push_back({std::make_unique<TqxProbPoisson>(4), "Poisson", 12, 7, {4, 4, 4, 2, 0.5, 0.25}});
  Cases.push_back({std::make_unique<TqxProbBernoulli>(0.5), "Ber", 8, 4, {0.5, 0.5, 0.25, 0.5, 0, -2}});
  Cases.push_back({std::make_unique<TqxProbBinomial>(10, 0.5), "Bin", 8, 5, {10, 0.5, 5, 2.5, std::sqrt(2.5), 0, -0.2}});
  Cases.push_back({std::make_unique<TqxProbBinNeg>(2, 0.5), "BNeg", 12, 7, {2, 0.5, 2, 4, 2, 1.5 / 1, 3.25}});
  Cases.push_back({std::make_unique<TqxProbGeometric>(0.5), "Geom", 12, 7,
                   {0.5, 2, 2, std::sqrt(2.0), 1.5 / std::sqrt(0.5), 6.5}});
  for (auto& C : Cases) {
    std::unique_ptr<TqxGeneral> M;
    C.D->DescriptiveMeasures(M);
    ASSERT_TRUE(M);
    EXPECT_EQ(M->GetName(), C.Name);
    EXPECT_EQ(M->GetMLab(), "Medidas Descritivas");
    EXPECT_EQ(M->GetColWidth(), C.Width) << C.Name;
    EXPECT_EQ(M->GetPrecision(), C.Precision) << C.Name;
    EXPECT_EQ(M->GetRowName(1), "Valores");
    const auto R = RowOf(*M, 1);
    ASSERT_EQ(R.size(), C.Row.size()) << C.Name;
    // The tolerance is absolute because some expected values are 0, where a relative one would
    // demand exact equality.
    for (std::size_t j = 0; j < R.size(); ++j) EXPECT_NEAR(R[j], C.Row[j], 1e-13) << C.Name << " " << j;
    C.D->DescriptiveMeasures(M);  // a second row on the same matrix
    EXPECT_EQ(M->GetNRows(), 2);
  }
}
