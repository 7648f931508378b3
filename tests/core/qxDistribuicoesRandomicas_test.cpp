/*
 * Checks the random variate generators in three ways: scripted uniform values with results worked
 * out by hand, parameter rules with their exact messages, and large samples with fixed seeds.
 * Script replaces a generator's source of uniforms and hands back a reference, through which a
 * test can also count the draws. Samples are judged by ExpectMoments and ExpectChiSquare, the
 * latter through an incomplete gamma tail written here. The seed setting is shared by all
 * generators, and each takes its seed when it is constructed, so FixRandomSeeds has to be called
 * before the generator is made.
 */
#include "qxDistribuicoesRandomicas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxVec.h"

namespace {

// Every test that fixes the seeds hands the clock back when it ends.
class Random : public ::testing::Test {
protected:
  // Runs even when a fatal assertion has left the test body early, so fixed seeds cannot reach the
  // next test.
  void TearDown() override { UseClockRandomSeeds(); }
};

std::vector<double> Draw(TqxRandom& G, int N) {
  std::vector<double> V;
  for (int I = 0; I < N; ++I) V.push_back(G.NextUniform());
  return V;
}

// N draws of Gen through Sample, as plain values.
std::vector<double> SampleOf(TqxRanDist& Gen, int N) {
  const std::unique_ptr<TqxDFVec> V = Gen.Sample(N);
  return std::vector<double>(V->Data(), V->Data() + V->GetLen());
}

// Gives the variate generator a scripted source and returns it (still owned by the generator).
TqxScriptedRandom& Script(TqxRanDist& Gen, std::vector<double> Values) {
  auto S = std::make_unique<TqxScriptedRandom>(std::move(Values));
  // The reference is taken before the move. Moving the pointer does not move the object, so Ref
  // stays valid for as long as Gen keeps this source.
  TqxScriptedRandom& Ref = *S;
  Gen.SetGenerator(std::move(S));
  return Ref;
}

// Upper regularised incomplete gamma Q(a, x) (series below a + 1, continued fraction above):
// the chi-square upper tail is Q(df/2, x/2).
double UpperGammaQ(double A, double X) {
  if (X <= 0) return 1.0;
  // The common factor X^A e^-X / Gamma(A) is kept as a logarithm, so that its parts cannot
  // overflow on their own before they cancel.
  const double LogPrefix = A * std::log(X) - X - std::lgamma(A);
  if (X < A + 1) {
    // The series 1/A + X/(A(A+1)) + ... gives the lower tail, hence the 1 minus in the return. It
    // ends when a term no longer changes the sum.
    double Term = 1.0 / A, Sum = Term;
    for (int N = 1; N < 10000 && std::fabs(Term) > 1e-17 * std::fabs(Sum); ++N) {
      Term *= X / (A + N);
      Sum += Term;
    }
    return 1.0 - Sum * std::exp(LogPrefix);
  }
  // C starts huge in place of infinity, so the first correction An / C vanishes and C becomes B.
  // The two 1e-300 guards below keep a zero from being divided by.
  double B = X + 1 - A, C = 1e300, D = 1 / B, H = D;  // modified Lentz
  for (int I = 1; I < 10000; ++I) {
    const double An = -I * (I - A);
    B += 2;
    D = An * D + B;
    if (std::fabs(D) < 1e-300) D = 1e-300;
    C = B + An / C;
    if (std::fabs(C) < 1e-300) C = 1e-300;
    D = 1 / D;
    const double Del = D * C;
    H *= Del;
    if (std::fabs(Del - 1) < 1e-16) break;
  }
  return std::exp(LogPrefix) * H;
}

// Halving in floating point matters: 1 degree of freedom must give A = 0.5, where an integer
// division would give 0.
double ChiSquareUpper(double Stat, int DF) { return UpperGammaQ(DF / 2.0, Stat / 2.0); }

// Filled by position throughout, as in {0.5, 1.0 / 12, 1.0 / 80}, so the order of the fields must
// not change.
struct TMoments {
  double Mean, Var, Mu4;  // mean, variance, fourth central moment
};

// Sample mean and variance within 4 standard errors of the family's moments.
void ExpectMoments(const std::vector<double>& X, const TMoments& M, const std::string& Name) {
  const double N = static_cast<double>(X.size());
  long double S = 0;
  for (double V : X) S += V;
  const double Mean = static_cast<double>(S / X.size());
  // A second pass, because the deviations need the finished mean. The divisor is one less than the
  // size, so at least two values are needed.
  long double SS = 0;
  for (double V : X) SS += (V - Mean) * static_cast<long double>(V - Mean);
  const double Var = static_cast<double>(SS / (X.size() - 1));
  EXPECT_NEAR(Mean, M.Mean, 4 * std::sqrt(M.Var / N)) << Name << " mean";
  // The variance of a sample variance is about (Mu4 - Var^2) / N. For 100000 uniforms that is
  // (1/80 - 1/144) / 100000, a standard error of 0.000236, so the variance may be off by 0.00094
  // and the mean by 0.0037.
  EXPECT_NEAR(Var, M.Var, 4 * std::sqrt((M.Mu4 - M.Var * M.Var) / N)) << Name << " variance";
}

// Moments of a distribution on the integers Lo..Hi from its probability function.
TMoments PmfMoments(const std::function<double(int)>& Pmf, int Lo, int Hi) {
  // The sums are not rescaled, so Lo..Hi has to hold practically the whole mass. With
  // probabilities 0.7 and 0.3 on 0 and 1 the mean is 0.3 and the variance 0.09 * 0.7 + 0.49 * 0.3
  // = 0.21.
  long double M = 0, V = 0, Q = 0;
  for (int K = Lo; K <= Hi; ++K) M += K * static_cast<long double>(Pmf(K));
  for (int K = Lo; K <= Hi; ++K) {
    const long double D = K - M, P = Pmf(K);
    V += D * D * P;
    Q += D * D * D * D * P;
  }
  return {static_cast<double>(M), static_cast<double>(V), static_cast<double>(Q)};
}

// Chi-square test of integer draws against Pmf on Lo..Hi, cells pooled to expected counts >= 5
// (the mass beyond Hi goes to the last cell); true when p > 0.001.
void ExpectChiSquare(const std::vector<double>& X, const std::function<double(int)>& Pmf, int Lo, int Hi,
                     const std::string& Name) {
  const double N = static_cast<double>(X.size());
  std::vector<double> Count(Hi - Lo + 1, 0.0);
  for (double V : X) {
    ASSERT_EQ(V, std::trunc(V)) << Name;
    ASSERT_GE(V, Lo) << Name;
    // A draw above Hi is counted in Hi's cell, to match the expected mass beyond Hi that is added
    // after the pooling loop.
    const int K = std::min(static_cast<int>(V), Hi);
    Count[K - Lo] += 1;
  }
  std::vector<double> Obs, Exp;
  double O = 0, E = 0, Total = 0;
  for (int K = Lo; K <= Hi; ++K) {
    const double P = Pmf(K);
    Total += P;
    O += Count[K - Lo];
    E += N * P;
    // A cell is closed once it expects 5 draws. Hi is never closed here, because its cell still
    // has to receive the tail. With probabilities 0.7 and 0.3 and 100000 draws, 0 closes at 70000
    // and 1 stays open with 30000.
    if (E >= 5 && K < Hi) {
      Obs.push_back(O);
      Exp.push_back(E);
      O = E = 0;
    }
  }
  E += N * (1 - Total);
  // In the hypergeometric case below, 4 has probability 0, so the last cell expects about 0 draws
  // and joins the cell of 3, which expects 100000 * 7 / 210 = 3333. If no cell was closed before,
  // the single one is stored and the check on DF fails.
  if (E < 5 && !Exp.empty()) {  // fold a thin last cell into the one before
    Obs.back() += O;
    Exp.back() += E;
  } else {
    Obs.push_back(O);
    Exp.push_back(E);
  }
  double Stat = 0;
  for (std::size_t I = 0; I < Obs.size(); ++I) Stat += (Obs[I] - Exp[I]) * (Obs[I] - Exp[I]) / Exp[I];
  // One degree is lost to the fixed total and none to estimation, since Pmf comes with its
  // parameters given.
  const int DF = static_cast<int>(Obs.size()) - 1;
  ASSERT_GE(DF, 1) << Name;
  EXPECT_GT(ChiSquareUpper(Stat, DF), 0.001) << Name << " chi-square " << Stat << " on " << DF;
}

// Logarithm of the binomial coefficient, so that products of large factorials become sums and only
// the final probability is exponentiated. LnChoose(5, 2) = ln 120 - ln 2 - ln 6 = ln 10.
double LnChoose(double N, double K) { return std::lgamma(N + 1) - std::lgamma(K + 1) - std::lgamma(N - K + 1); }

// The sample size of the statistical tests. The Draws member of a scripted source is something
// else: it counts the uniforms taken from it.
constexpr int Draws = 100000;

}  // namespace

// ----- uniform generators

TEST_F(Random, LinearFromSeedMinusOneFollowsItsRecurrence) {
  TqxLinear G;
  // A negative seed asks for initialisation at the next draw; afterwards the seed reads 1, which
  // marks the generator as started.
  G.Seed = -1;
  // By hand: the recurrence in exact rationals (python fractions), and in R; the first value is
  // a table entry, not the one computed in that draw.
  const std::vector<double> Expected = {0.390042510994038, 0.171148414016054, 0.642383905529009};
  const std::vector<double> Got = Draw(G, 3);
  for (int I = 0; I < 3; ++I) EXPECT_NEAR(Got[I], Expected[I], 1e-15) << I;
  EXPECT_EQ(G.Seed, 1);
  G.Seed = -1;  // a negative seed starts the same sequence again
  EXPECT_EQ(Draw(G, 3), Got);
}

TEST_F(Random, ValuesAboveOneAreClampedBelowOne) {
  // By hand: (259199 + 134455 * 7.4373773e-6) * 3.8580247e-6 = 1.0000000022113151 (exact rationals).
  EXPECT_EQ(TqxLinear::Combine(TqxLinear::M1 - 1, TqxLinear::M2 - 1), 1.0000000022113151);
  TqxLinear G;
  G.Seed = -1;
  // The first draw has to come before the fill: it builds the table from the negative seed and
  // would overwrite the planted values.
  G.NextUniform();  // built
  G.Table.fill(1.0000000022113151);
  EXPECT_EQ(G.NextUniform(), 1.0 - std::ldexp(1.0, -53));  // largest double below 1

  // Scripted values pass through the same limits: 1.5 and 1.0 become the largest double below 1,
  // and -0.25 becomes 0.
  TqxScriptedRandom S({1.5, -0.25, 0.5, 1.0});
  EXPECT_EQ(Draw(S, 4), (std::vector<double>{LargestBelowOne, 0.0, 0.5, LargestBelowOne}));
}

TEST_F(Random, NextIntStaysInItsRange) {
  TqxLinear G;
  std::set<int> Seen;
  for (int I = 0; I < 100000; ++I) {
    const int V = G.NextInt(1, 6);
    ASSERT_GE(V, 1);
    ASSERT_LE(V, 6);
    Seen.insert(V);
  }
  EXPECT_EQ(Seen.size(), 6u);
  EXPECT_EQ(G.NextInt(5, 5), 5);

  TqxScriptedRandom Top({1.0});  // clamped: the top value still lands on Hi
  EXPECT_EQ(Top.NextInt(1, 6), 6);
  // A range that ends at INT_MAX is allowed as long as its count fits an int. The ranges refused
  // with EIntOverflow further down hold 2^32 and INT_MAX + 2 values.
  EXPECT_EQ(Top.NextInt(INT_MAX - 1, INT_MAX), INT_MAX);
  EXPECT_THROW(G.NextInt(6, 1), ERangeError);
  EXPECT_THROW(G.NextInt(INT_MIN, INT_MAX), EIntOverflow);
  EXPECT_THROW(G.NextInt(-1, INT_MAX), EIntOverflow);
}

TEST_F(Random, ClockSeedsDifferAndTheHookRepeats) {
  UseClockRandomSeeds();
  // Two generators made one right after the other must still get different seeds, even if the
  // clock has not moved between them.
  TqxLinear A, B;  // made in the same clock tick as likely as not
  EXPECT_NE(A.Seed, B.Seed);
  EXPECT_NE(Draw(A, 5), Draw(B, 5));

  // After this call each new generator takes the next seed of a repeatable sequence. C, D and E
  // therefore match C2, D2 and E2 only because they are constructed in the same order, while C and
  // D differ from each other.
  FixRandomSeeds(42);
  TqxLinear C, D;
  TqxShuffle E;
  const auto C1 = Draw(C, 5), D1 = Draw(D, 5), E1 = Draw(E, 5);
  FixRandomSeeds(42);
  TqxLinear C2, D2;
  TqxShuffle E2;
  EXPECT_EQ(Draw(C2, 5), C1);
  EXPECT_EQ(Draw(D2, 5), D1);
  EXPECT_EQ(Draw(E2, 5), E1);
  EXPECT_NE(C1, D1);
  EXPECT_EQ(C.Seed, 1);  // drawn from
  EXPECT_LT(TqxLinear().Seed, 0);  // a new generator is not yet initialised
}

TEST_F(Random, UniformGeneratorsAreUniform) {
  // Moments of U(0, 1): 1/2, 1/12, 1/80 (by hand); ten cells of 1/10.
  FixRandomSeeds(7);
  TqxLinear L;
  TqxShuffle S;
  // The casts give both pointers one type, which the braced list needs to be deduced.
  for (TqxRandom* G : {static_cast<TqxRandom*>(&L), static_cast<TqxRandom*>(&S)}) {
    std::vector<double> X = Draw(*G, Draws), Cells;
    ExpectMoments(X, {0.5, 1.0 / 12, 1.0 / 80}, "uniform");
    // Uniforms stay below 1, so the cell number is 0 to 9: 0.37 falls in cell 3. Each cell expects
    // 10000 draws.
    for (double V : X) Cells.push_back(std::floor(V * 10));
    ExpectChiSquare(Cells, [](int) { return 0.1; }, 0, 9, "uniform cells");
  }
}

TEST_F(Random, ChiSquareTailOfTheTestsIsRight) {
  // R: qchisq(0.999, 1) = 10.82757, qchisq(0.001, 10, lower.tail = FALSE) = 29.58829.
  EXPECT_NEAR(ChiSquareUpper(10.82757, 1), 0.001, 1e-7);
  EXPECT_NEAR(ChiSquareUpper(29.58829, 10), 0.001, 1e-7);
}

// ----- variates from scripted uniform values

TEST_F(Random, PolarNormalKeepsTheSpare) {
  TqxNormal01 Z;
  TqxScriptedRandom& S = Script(Z, {0.9, 0.7});
  // R: w = (0.8, 0.4), r = 0.8, f = sqrt(-2 log(r)/r); 0.4 f and 0.8 f.
  EXPECT_NEAR(Z.NextValue(), 0.298759804066216, 1e-15);
  EXPECT_EQ(S.Draws, 2);
  EXPECT_NEAR(Z.NextValue(), 0.597519608132432, 1e-15);
  EXPECT_EQ(S.Draws, 2);  // the spare, without drawing

  TqxNormal N(10, 2);
  Script(N, {0.9, 0.7});
  EXPECT_NEAR(N.NextValue(), 10 + 2 * 0.298759804066216, 1e-14);
}

TEST_F(Random, ScriptedDiscreteVariates) {
  TqxBernoulli B(0.3);
  // 0.30000000000000004 is the next double after 0.3, so the first two values fix the limit to the
  // last place.
  Script(B, {0.3, 0.30000000000000004, 0.0, 0.9});
  EXPECT_EQ(SampleOf(B, 4), (std::vector<double>{1, 0, 1, 0}));  // 1 exactly when U <= 0.3

  // By hand: 10 - #{U < 0.2} with 0.8, #{U < 0.2} with 0.2.
  const std::vector<double> Us = {0.1, 0.5, 0.19, 0.9, 0.0, 0.3, 0.21, 0.7, 0.6, 0.4};
  // The values below 0.2 are 0.1, 0.19 and 0.0. High counts the same three as failures and returns
  // 10 - 3 = 7, so a success probability above one half is handled through its complement.
  TqxBinomial High(10, 0.8), Low(10, 0.2);
  Script(High, Us);
  Script(Low, Us);
  EXPECT_EQ(High.NextValue(), 7);
  EXPECT_EQ(Low.NextValue(), 3);

  TqxGeometric G(0.5);
  Script(G, {0.3});
  EXPECT_EQ(G.NextValue(), 1);  // by hand: floor(ln 0.3 / ln 0.5) = floor(1.74)
  G.SetParam1(1);
  EXPECT_EQ(G.NextValue(), 0);  // the first trial always succeeds
  EXPECT_THROW(G.SetParam1(0), EInvalidParam);
  // The refused 0 leaves the last accepted probability in place.
  EXPECT_EQ(G.P, 1);

  TqxDiscreteUnif D(1, 6);
  Script(D, {0.0, 0.5, 1.0});
  EXPECT_EQ(SampleOf(D, 3), (std::vector<double>{1, 4, 6}));  // the top U stays on Max

  TqxHyperGeom H(5, 3, 2);
  // The last zero shows that the comparison is strict here, unlike the Bernoulli one: with U <= p
  // a third success would be counted although the group holds only 2.
  TqxScriptedRandom& S = Script(H, {0.3, 0.0, 0.0});
  // By hand: p = 2/5, success; p = (2 - 1)/4, success (U = 0); p = 0: no success even from U = 0.
  EXPECT_EQ(H.NextValue(), 2);
  EXPECT_EQ(S.Draws, 3);
}

TEST_F(Random, ScriptedContinuousVariates) {
  TqxBeta01 B(2, 1);
  // One uniform is used per value when the second shape is 1: sqrt(0.25) = 0.5, then sqrt(0.81) =
  // 0.9.
  Script(B, {0.25, 0.81});
  EXPECT_NEAR(B.NextValue(), 0.5, 1e-15);  // sqrt(U)
  EXPECT_NEAR(B.NextValue(), 0.9, 1e-15);

  TqxGumbel G(10, 2);
  // Alpha holds the reciprocal of the dispersion given, 1 / 2.
  EXPECT_EQ(G.Alpha, 0.5);
  Script(G, {0.6922006275553464});  // exp(-exp(-1))
  EXPECT_NEAR(G.NextValue(), 12, 1e-13);  // by hand: -ln(-ln U) = 1, times the scale 2, plus 10

  TqxUniform Un(2, 5);
  Script(Un, {0.5});
  EXPECT_EQ(Un.NextValue(), 3.5);
}

TEST_F(Random, WeibullShiftIsTakenFromTheScale) {
  TqxWeibull3 W(2, 5, 1);
  // The scale is stored less the shift: 5 - 2 = 3.
  EXPECT_EQ(W.Scale, 3);
  EXPECT_EQ(W.Shift, 2);
  Script(W, {std::exp(-1.0)});
  EXPECT_NEAR(W.NextValue(), 3 * 1 + 2, 1e-14);  // by hand: (-ln U)^1 * 3 + 2

  try {
    TqxWeibull3 Bad(5, 5, 1);
    FAIL() << "shift equal to the scale accepted";
  } catch (const EInvalidParam& E) {
    EXPECT_STREQ(E.what(), "Valor =        5 inválido como parâmetro de deslocamento");
  }
  EXPECT_THROW(W.SetParam3(3), EInvalidParam);  // would leave scale 0
  EXPECT_EQ(W.Scale, 3);
  EXPECT_EQ(W.Shift, 2);
  // The shift comes off the reduced scale, 3 - 1 = 2, and not off the 5 first given. Setting the
  // shift repeatedly therefore keeps shrinking the scale.
  W.SetParam3(1);  // each shift is taken from the scale held
  EXPECT_EQ(W.Scale, 2);
}

TEST_F(Random, ZeroUniformIsDrawnAgainWhereItsLogIsTaken) {
  const double L2 = std::numbers::ln2;
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TqxRanDist>()> Make;
    // With U = 0.5, -ln U is ln 2. For GVE(1, 2, 2) the ratio is 2 / 2 = 1, so the value is 1 + (1
    // - 0.6931^2) * 1 = 1.5195.
    double Expected;  // by hand from U = 0.5
  };
  const std::vector<Case> Cases = {
      {"exponential", [] { return std::make_unique<TqxExponential>(2); }, L2 / 2},
      {"exponential2", [] { return std::make_unique<TqxExponential2>(1, 2); }, 1 + L2 / 2},
      {"gamma 1", [] { return std::make_unique<TqxGamma1>(1); }, L2},
      {"std weibull", [] { return std::make_unique<TqxStdWeibull>(2); }, std::sqrt(L2)},
      {"weibull", [] { return std::make_unique<TqxWeibull>(3, 2); }, 3 * std::sqrt(L2)},
      {"std gumbel", [] { return std::make_unique<TqxStdGumbel>(); }, -std::log(L2)},
      {"gve", [] { return std::make_unique<TqxGVE>(1, 2, 2); }, (1 - L2 * L2) * 1 + 1},
      {"geometric", [] { return std::make_unique<TqxGeometric>(0.5); }, 1},
      {"erlang 1", [] { return std::make_unique<TqxErlang>(1); }, L2},
  };
  for (const Case& C : Cases) {
    auto Gen = C.Make();
    // The logarithm of 0 is infinite, so the first uniform has to be thrown away and the result
    // must come from 0.5 alone, after exactly two draws.
    TqxScriptedRandom& S = Script(*Gen, {0.0, 0.5});
    EXPECT_NEAR(Gen->NextValue(), C.Expected, 1e-14) << C.Name;
    EXPECT_EQ(S.Draws, 2) << C.Name;
  }
  TqxErlang E(3);
  // Each of the three factors is redrawn on its own: two zeros are skipped and three values kept,
  // which makes five draws.
  TqxScriptedRandom& S = Script(E, {0.0, 0.5, 0.0, 0.5, 0.25});
  EXPECT_NEAR(E.NextValue(), -std::log(0.0625), 1e-14);  // by hand: 0.5 * 0.5 * 0.25
  EXPECT_EQ(S.Draws, 5);
}

// Lead values of LeadValue, then the values of Then over and over.
class TLeadThen : public TqxRandom {
public:
  TLeadThen(std::int64_t ALead, double ALeadValue, std::vector<double> AThen)
      : Lead(ALead), LeadValue(ALeadValue), Then(std::move(AThen)) {}
protected:
  // Lead keeps counting below zero once the leading values are used up, and Next then cycles
  // through Then. Then must not be empty, since its size is the divisor.
  double RawUniform() override { return Lead-- > 0 ? LeadValue : Then[Next++ % Then.size()]; }
private:
  std::int64_t Lead;
  double LeadValue;
  std::vector<double> Then;
  std::size_t Next = 0;
};

TEST_F(Random, StuckSourcesGiveUpWithTheMissingValue) {
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TqxRanDist>()> Make;
    // One uniform that the rejection loop can never accept. For the polar normal 0.5 maps both
    // coordinates to 2 * 0.5 - 1 = 0, so the radius is 0 and the pair is refused.
    double Stuck;
  };
  const std::vector<Case> Cases = {
      {"polar normal", [] { return std::make_unique<TqxNormal01>(); }, 0.5},        // r = 0
      {"exponential", [] { return std::make_unique<TqxExponential>(1); }, 0.0},     // U = 0 forever
      {"gamma 2.5", [] { return std::make_unique<TqxGamma1>(2.5); }, 0.0},          // U1 = 0
      {"erlang 8", [] { return std::make_unique<TqxErlang>(8); }, 0.5},             // w1 = 0
      {"poisson 3", [] { return std::make_unique<TqxPoisson>(3); }, 1.0},           // product stays near 1
      {"poisson 20", [] { return std::make_unique<TqxPoisson>(20); }, 0.5},         // tan(pi/2) is never accepted
      {"binomial", [] { return std::make_unique<TqxBinomial>(100, 0.3); }, 0.5},    // candidate never in range
  };
  for (const Case& C : Cases) {
    auto Gen = C.Make();
    // A script of one value serves it for every draw, so the generator can end only through its
    // limit on tries.
    TqxScriptedRandom& S = Script(*Gen, {C.Stuck});
    EXPECT_EQ(Gen->NextValue(), MissValue) << C.Name;
    // The limit counts tries, and the methods use different numbers of uniforms per try, so the
    // number of draws is only bounded on both sides.
    EXPECT_GT(S.Draws, MaxVariateTries / 2) << C.Name;
    EXPECT_LE(S.Draws, 4 * MaxVariateTries) << C.Name;
  }
  // Exactly MaxVariateTries pairs are tried; the next call starts a fresh allowance.
  TqxNormal01 Z;
  // Two uniforms make a pair, so 2 * MaxVariateTries values fill the whole allowance with refused
  // pairs. One pair more in the first call would reach 0.9 and 0.7 and return a number instead of
  // the missing value.
  Z.SetGenerator(std::make_unique<TLeadThen>(2 * MaxVariateTries, 0.5, std::vector<double>{0.9, 0.7}));
  EXPECT_EQ(Z.NextValue(), MissValue);
  EXPECT_NEAR(Z.NextValue(), 0.298759804066216, 1e-15);  // R, as above
}

TEST_F(Random, BetaGetsItsShapeBackWhenTheSecondGammaGivesUp) {
  TqxBeta01 B(2, 3);
  // K3 is noted before the draw. A beta value needs two gamma draws with different shapes on the
  // same object, so P1 and K3 have to be back at the first shape even when the second draw fails.
  // Otherwise the next value would start from the wrong one.
  const double K3 = B.K3;
  B.SetGenerator(std::make_unique<TLeadThen>(2, 0.5, std::vector<double>{0.0}));  // the first gamma accepts U1 = U2 = 0.5
  EXPECT_EQ(B.NextValue(), MissValue);
  EXPECT_EQ(B.P1, 2);
  EXPECT_EQ(B.K3, K3);
}

TEST_F(Random, UnsetOrInconsistentParametersGiveTheMissingValue) {
  EXPECT_EQ(TqxGamma1().NextValue(), MissValue);
  EXPECT_EQ(TqxErlang().NextValue(), MissValue);
  EXPECT_EQ(TqxExponential().NextValue(), MissValue);  // rate 0
  EXPECT_EQ(TqxStdWeibull().NextValue(), MissValue);
  // A mean of 0 is a valid case and not a missing one: the count is then always 0.
  EXPECT_EQ(TqxPoisson().NextValue(), 0);  // Lambda 0
  TqxHyperGeom H(10, 4, 3);
  // The setter accepts 3.5 although the sample is 4. The fields are compared with each other only
  // when a value is drawn, which then gives the missing value.
  H.SetParam1(3.5);  // the sample no longer fits the population
  EXPECT_EQ(H.NextValue(), MissValue);
}

// ----- parameters

TEST_F(Random, InvalidParametersRaiseTheirMessages) {
  struct Case {
    std::function<void()> Act;
    // Numbers are right-aligned in 8 characters, and longer ones, such as 3000000000, take the
    // room they need. Some messages show the derived value: chi-square with -3 degrees reports the
    // gamma shape -3 / 2 = -1.5.
    const char* Message;
  };
  const std::vector<Case> Cases = {
      {[] { TqxNormal().SetParam2(0); }, "Valor        0 inválido para desvio padrão"},
      {[] { TqxDiscreteUnif(1, 1); }, "Valores Alfa =        1 e Beta =        1 inválidos como parâmetros"},
      {[] { TqxBinomial().SetParam2(1.5); }, "Valor p =      1.5 inválido como parâmetro (não é probabilidade)"},
      {[] { TqxUniform U(1, 2); U.SetParam2(0.5); }, "Valores Alfa =        1 e Beta =      0.5 inválidos como parâmetros"},
      {[] { TqxBetaAB(2, 1, 1, 1); }, "Valores Mínimo =        2 e Máximo =        1 inválidos"},
      {[] { TqxGumbel(0, -2); }, "Valor       -2 inválido como parâmetro de dispersão"},
      {[] { TqxChiSquare(-3); }, "Valor Alfa =     -1.5 inválido como parâmetro"},
      {[] { TqxHyperGeom(10, 11, 3); }, "Valor       11 inválido para Tamanho da amostra"},
      {[] { TqxHyperGeom(10, 4, 0); }, "Valor        0 inválido para Tamanho grupo sucesso"},
      {[] { TqxErlang(0.5); }, "Valor =      0.5 inválido para parâmetro de formato"},
      {[] { TqxBinomial(3e9, 0.5); }, "Valor n = 3000000000 inválido como parâmetro"},
      {[] { TqxNormal().SetParam2(-1234567.891); }, "Valor -1234567.891 inválido para desvio padrão"},
      {[] { TqxHalfNormal(-0.000001); }, "Valor  -1E-006 inválido para dispersão"},
      {[] { TqxPearson5(2, 0); }, "Valor Beta =        0 inválido como parâmetro"},
      {[] { TqxGeometric(1.5); }, "Valor      1.5 inválido como parâmetro (não é probabilidade)"},
  };
  for (const Case& C : Cases) {
    try {
      C.Act();
      // ADD_FAILURE does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << C.Message;
    } catch (const EInvalidParam& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  TqxNormal N(1, 2);
  EXPECT_THROW(N.SetParam2(-1), EInvalidParam);
  EXPECT_EQ(N.StdDev, 2);  // unchanged
}

TEST_F(Random, ConstructorsSetTheirFieldsInOrder) {
  TqxGVE V(1, 6, 3);
  EXPECT_EQ(V.Ratio, 2);
  // The shape 3.7 is cut to 3 before the scale is divided by it: 6 / 3 = 2, where 6 / 3.7 would
  // give 1.62.
  TqxMErlang M(6, 3.7);
  EXPECT_EQ(M.P1, 3);
  EXPECT_EQ(M.ScalePerShape, 2);
  TqxBetaAB B(1, 5, 2, 3);
  EXPECT_EQ(B.Min, 1);
  EXPECT_EQ(B.Range, 4);
  TqxPearson5 P(3, 4);
  EXPECT_EQ(P.Lambda, 0.25);
  TqxChiSquare C(4);
  EXPECT_EQ(C.P1, 2);
  TqxBinomial Bi(30, 0.8);
  // The binomial works with the smaller of p and 1 - p. 1 - 0.8 is not exactly 0.2 in binary,
  // hence the tolerance; PGiven keeps the value as given.
  EXPECT_NEAR(Bi.P, 0.2, 1e-15);
  EXPECT_EQ(Bi.PGiven, 0.8);
  TqxNegBin Nb(3, 0.4);
  EXPECT_EQ(Nb.R, 3);
  EXPECT_EQ(Nb.P, 0.4);
}

TEST_F(Random, UnimplementedOperationsAreAbstract) {
  // The base classes can be constructed, and an operation they do not provide fails only when it
  // is called, with EAbstractError.
  EXPECT_THROW(TqxRanDist().NextValue(), EAbstractError);
  EXPECT_THROW(TqxGamma().NextValue(), EAbstractError);
  EXPECT_THROW(TqxNormal01().SetParam1(1), EAbstractError);
  EXPECT_THROW(TqxStdGumbel().SetParam2(1), EAbstractError);
  EXPECT_THROW(TqxNormal().SetParam3(1), EAbstractError);
}

TEST_F(Random, SampleDrawsInOrder) {
  TqxNormal A(0, 1);
  EXPECT_EQ(A.Sample(0)->GetLen(), 0);
  EXPECT_THROW(A.Sample(-1), ERangeError);
  FixRandomSeeds(99);
  TqxGamma2 G(2.5, 3), H(2.5, 3);
  // Resetting to 99 gives G2 the seed that G took, while H holds the second of that sequence.
  // Sampling G after the reset changes nothing, because G already has its seed.
  FixRandomSeeds(99);
  TqxGamma2 G2(2.5, 3);
  const std::vector<double> S = SampleOf(G, 5);
  ASSERT_EQ(S.size(), 5u);
  for (double V : S) EXPECT_EQ(V, G2.NextValue());
  EXPECT_NE(S, SampleOf(H, 5));
}

// ----- distributions of 100,000 draws per algorithm branch (fixed seeds)

TEST_F(Random, ContinuousVariatesHaveTheirMoments) {
  auto Gam = [](double A) { return TMoments{A, A, 3 * A * A + 6 * A}; };  // gamma(A, 1)
  // Beta moments: mean a/(a+b), variance ab/((a+b)^2(a+b+1)), excess kurtosis
  // 6((a-b)^2(a+b+1) - ab(a+b+2))/(ab(a+b+2)(a+b+3)).
  auto Bet = [](double A, double B) {
    const double S = A + B, V = A * B / (S * S * (S + 1));
    const double Ex = 6 * ((A - B) * (A - B) * (S + 1) - A * B * (S + 2)) / (A * B * (S + 2) * (S + 3));
    // The fourth moment is the kurtosis times the squared variance. For shapes 2 and 3 the
    // variance is 0.04 and the excess -0.642857, so it is 2.357143 * 0.0016 = 0.003771.
    return TMoments{A / S, V, (3 + Ex) * V * V};
  };
  // Weibull(scale s, shape k): raw moments s^r Gamma(1 + r/k).
  auto Wei = [](double S, double K) {
    // Sized 5 so that the index equals the order of the moment; M[0] is never set or read.
    double M[5];
    for (int R = 1; R <= 4; ++R) M[R] = std::pow(S, R) * std::tgamma(1 + R / K);
    const double Mu4 = M[4] - 4 * M[3] * M[1] + 6 * M[2] * M[1] * M[1] - 3 * std::pow(M[1], 4);
    return TMoments{M[1], M[2] - M[1] * M[1], Mu4};
  };
  // The variance of a Gumbel variate is pi^2 / 6 times the squared scale, here 6.58. Its kurtosis
  // is 5.4, the factor used in the case below.
  const double GumbelVar = std::numbers::pi * std::numbers::pi * 4 / 6;  // scale 2
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TqxRanDist>()> Make;
    TMoments Moments;
  };
  const std::vector<Case> Cases = {
      {"gamma 0.5", [] { return std::make_unique<TqxGamma1>(0.5); }, Gam(0.5)},
      {"gamma 1", [] { return std::make_unique<TqxGamma1>(1); }, Gam(1)},
      {"gamma 2.5", [] { return std::make_unique<TqxGamma1>(2.5); }, Gam(2.5)},
      {"beta 2 3", [] { return std::make_unique<TqxBeta01>(2, 3); }, Bet(2, 3)},
      {"beta 0.5 0.5", [] { return std::make_unique<TqxBeta01>(0.5, 0.5); }, Bet(0.5, 0.5)},
      {"beta 2 1", [] { return std::make_unique<TqxBeta01>(2, 1); }, Bet(2, 1)},
      {"erlang 3", [] { return std::make_unique<TqxErlang>(3); }, Gam(3)},
      {"erlang 8", [] { return std::make_unique<TqxErlang>(8); }, Gam(8)},
      {"normal 1 2", [] { return std::make_unique<TqxNormal>(1, 2); }, TMoments{1, 4, 48}},
      {"exponential 2", [] { return std::make_unique<TqxExponential>(2); }, TMoments{0.5, 0.25, 9.0 / 16}},
      {"weibull 2 1.5", [] { return std::make_unique<TqxWeibull>(2, 1.5); }, Wei(2, 1.5)},
      {"gumbel 10 2", [] { return std::make_unique<TqxGumbel>(10, 2); },
       TMoments{10 + 2 * std::numbers::egamma, GumbelVar, 5.4 * GumbelVar * GumbelVar}},
      {"uniform 2 5", [] { return std::make_unique<TqxUniform>(2, 5); }, TMoments{3.5, 0.75, 81.0 / 80}},
  };
  std::uint32_t Seed = 1000;
  for (const Case& C : Cases) {
    // Each case has its own seed, set before the generator is made. A case inserted in the middle
    // shifts the seeds, and so the samples, of those after it.
    FixRandomSeeds(Seed++);
    auto Gen = C.Make();
    ExpectMoments(SampleOf(*Gen, Draws), C.Moments, C.Name);
  }
}

TEST_F(Random, DiscreteVariatesFollowTheirProbabilities) {
  auto Poisson = [](double L) {
    // L is captured by value, because the returned function outlives this call.
    return [L](int K) { return std::exp(K * std::log(L) - L - std::lgamma(K + 1.0)); };
  };
  auto Binomial = [](int N, double P) {
    return [N, P](int K) { return std::exp(LnChoose(N, K) + K * std::log(P) + (N - K) * std::log1p(-P)); };
  };
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TqxRanDist>()> Make;
    std::function<double(int)> Pmf;
    // Bounds wide enough to leave almost no mass outside, as PmfMoments needs: a Poisson of mean
    // 20 runs to 80, some 13 standard deviations above its mean.
    int Lo, Hi;
  };
  const std::vector<Case> Cases = {
      {"poisson 3", [] { return std::make_unique<TqxPoisson>(3); }, Poisson(3), 0, 40},
      {"poisson 20", [] { return std::make_unique<TqxPoisson>(20); }, Poisson(20), 0, 80},
      {"binomial 10 0.8", [] { return std::make_unique<TqxBinomial>(10, 0.8); }, Binomial(10, 0.8), 0, 10},
      {"binomial 100 0.005", [] { return std::make_unique<TqxBinomial>(100, 0.005); }, Binomial(100, 0.005), 0, 100},
      {"binomial 100 0.3", [] { return std::make_unique<TqxBinomial>(100, 0.3); }, Binomial(100, 0.3), 0, 100},
      {"binomial 100 0.7", [] { return std::make_unique<TqxBinomial>(100, 0.7); }, Binomial(100, 0.7), 0, 100},
      {"hypergeometric 10 4 3", [] { return std::make_unique<TqxHyperGeom>(10, 4, 3); },
       [](int K) { return K > 3 ? 0.0 : std::exp(LnChoose(3, K) + LnChoose(7, 4 - K) - LnChoose(10, 4)); }, 0, 4},
      {"geometric 0.3", [] { return std::make_unique<TqxGeometric>(0.3); },
       [](int K) { return 0.3 * std::pow(0.7, K); }, 0, 80},
      {"negative binomial 3 0.4", [] { return std::make_unique<TqxNegBin>(3, 0.4); },
       [](int K) { return std::exp(LnChoose(K + 2, K) + 3 * std::log(0.4) + K * std::log(0.6)); }, 0, 100},
      {"bernoulli 0.3", [] { return std::make_unique<TqxBernoulli>(0.3); },
       [](int K) { return K == 1 ? 0.3 : 0.7; }, 0, 1},
      {"discrete uniform 1 6", [] { return std::make_unique<TqxDiscreteUnif>(1, 6); },
       [](int) { return 1.0 / 6; }, 1, 6},
  };
  std::uint32_t Seed = 2000;
  for (const Case& C : Cases) {
    FixRandomSeeds(Seed++);
    auto Gen = C.Make();
    // One sample serves both checks, so the moments and the cell counts describe the same draws.
    const std::vector<double> X = SampleOf(*Gen, Draws);
    ExpectMoments(X, PmfMoments(C.Pmf, C.Lo, C.Hi), C.Name);
    ExpectChiSquare(X, C.Pmf, C.Lo, C.Hi, C.Name);
  }
}
