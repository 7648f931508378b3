// The sample generators: the layouts with a scripted variate generator, the leaves' generators and
// titles, the single-form engine, and the samples' statistics under fixed seeds.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxValueGenerationNodes.h"

using valuegen::TqxValueLeaf;
using valuegen::ValueLeaves;

namespace {

// Returns the listed values in turn.
class VgnScripted : public TqxRanDist {
public:
  // The list must not be empty, because Variate takes the position modulo its size.
  explicit VgnScripted(std::vector<double> V) : FValues(std::move(V)) {}
protected:
  // Starts again at the first value once the list is used up, so a short script can feed a sample
  // of any size.
  double Variate() override { return FValues[FNext++ % FValues.size()]; }
private:
  std::vector<double> FValues;
  std::size_t FNext = 0;
};

// Returns a reference into the list of leaves, not a copy, so that list has to outlive its use. An
// unknown caption throws, which makes a misspelt name fail the test at once.
const TqxValueLeaf& VgnLeaf(const std::string& Caption) {
  for (const auto& L : ValueLeaves())
    if (Caption == L.Caption) return L;
  throw Exception("no leaf " + Caption);
}

// Rows count from 1 in the data set, while the vector returned starts at 0.
std::vector<double> VgnColumn(const TqxDataSet& D, int j) {
  std::vector<double> V;
  for (int i = 1; i <= D.GetNRows(); ++i) V.push_back(D.Get(i, j));
  return V;
}

}  // namespace

TEST(ValueGeneration, LongAndWideLayouts) {
  VgnScripted G({1, 2, 3, 4, 5, 6});
  // Two values in each of three samples. The long layout stacks them in one value column of 6
  // rows, with a factor column telling the samples apart.
  auto L = GenerateSamples(G, "S", "T", 2, 3, true);
  ASSERT_EQ(L->GetNCols(), 2);
  EXPECT_EQ(L->GetColName(1), "A");
  EXPECT_EQ(L->GetColName(2), "Y");
  EXPECT_EQ(L->GetCol(1)->GetLabel(), "Amostras geradas");
  auto* A = dynamic_cast<TqxFactor*>(L->GetCol(1));
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetLevels(), (std::vector<std::string>{"A1", "A2", "A3"}));
  // The factor stores its levels as codes from 0, so 0 stands for "A1" and 2 for "A3". The
  // variates are used sample by sample: 1 and 2 go to A1, 3 and 4 to A2.
  EXPECT_EQ(VgnColumn(*L, 1), (std::vector<double>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(VgnColumn(*L, 2), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(L->GetMLab(), "T");

  // A new generator, so that the values start again from 1 for the wide layout.
  VgnScripted H({1, 2, 3, 4, 5, 6});
  auto W = GenerateSamples(H, "S", "T", 2, 3, false);
  ASSERT_EQ(W->GetNCols(), 3);
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(W->GetColName(s), "Y" + std::to_string(s));
    // Sample s holds the s-th pair drawn: for s = 2 that is 3 and 4, the same grouping as in the
    // long layout.
    EXPECT_EQ(VgnColumn(*W, s), (std::vector<double>{2.0 * s - 1, 2.0 * s}));
  }

  VgnScripted E({1});
  auto Z = GenerateSamples(E, "", "", 0, 0, false);
  EXPECT_EQ(Z->GetName(), "_");   // the matrices' name rule makes an identifier of the empty name
  EXPECT_EQ(Z->GetNRows(), 0);
  EXPECT_EQ(Z->GetNCols(), 0);
  auto ZL = GenerateSamples(E, "", "", 0, 0, true);
  // The long layout keeps its factor and value columns even with no samples, whereas the wide one
  // has a column per sample and so ends up with none.
  EXPECT_EQ(ZL->GetNCols(), 2);
  EXPECT_EQ(ZL->GetNRows(), 0);
}

TEST(ValueGeneration, SizeCapRefusedBeforeAllocating) {
  VgnScripted G({1});
  try {
    // 5000 times 3000 is 15,000,000, above the limit of 10,000,000 that the message quotes.
    GenerateSamples(G, "S", "", 5000, 3000, false);
    FAIL();
  } catch (const EqxTooManyValues& E) {
    EXPECT_STREQ(E.what(), "Número de valores muito grande (máximo 10000000)");
  }
  // 2^31 - 1 times 2^31 - 1 does not wrap around in 64 bits.
  EXPECT_THROW(GenerateSamples(G, "S", "", 2147483647, 2147483647, true), EqxTooManyValues);
}

TEST(ValueGeneration, LeavesAndTheirGenerators) {
  ASSERT_EQ(ValueLeaves().size(), 32u);
  int Continuous = 0;
  for (const auto& L : ValueLeaves()) Continuous += L.Discrete ? 0 : 1;
  // The other 7 of the 32 leaves are discrete. Adding or removing a leaf means updating both
  // counts.
  EXPECT_EQ(Continuous, 25);
  // The leaf's parameters do not follow the generator's field order: the first, 2, ends in Lambda
  // and the second, 5, in P1.
  auto G = VgnLeaf("Gama (2 param)").Create(2, 5, 0);
  // The cast only looks at the object; G keeps ownership, so Gamma is valid only as long as G is.
  auto* Gamma = dynamic_cast<TqxGamma2*>(G.get());
  ASSERT_NE(Gamma, nullptr);
  EXPECT_EQ(Gamma->P1, 5);   // Alpha
  EXPECT_EQ(Gamma->Lambda, 2);

  valuegen::TqxBaseNode N(nullptr, VgnLeaf("Exponencial (1 param)"));
  N.P1 = 0.5;
  EXPECT_EQ(N.LeafTitle(), "Amostra da Distribuição Exponencial Lambda = 0.5");
  std::unique_ptr<TqxDataSet> Made;
  // The node hands the finished data set over through the sink, and the lambda moves it into Made.
  // Made is captured by reference, so it must still exist when Execute runs.
  N.DataSetSink = [&](std::unique_ptr<TqxDataSet> D) { Made = std::move(D); };
  N.SampleSize = 3;
  N.SampleCount = 1;
  N.Execute();
  ASSERT_TRUE(Made);
  // The title of the leaf, parameter value included, also becomes the label of the data set.
  EXPECT_EQ(Made->GetMLab(), "Amostra da Distribuição Exponencial Lambda = 0.5");
  EXPECT_EQ(Made->GetNRows(), 3);

  // A parameter the generator refuses: its message, no data set.
  valuegen::TqxBaseNode B(nullptr, VgnLeaf("Bernoulli"));
  // 1.5 cannot be a probability.
  B.P1 = 1.5;
  B.SampleSize = B.SampleCount = 1;
  // Made still holds the exponential sample from above; without the reset the last check would see
  // that one.
  Made.reset();
  B.DataSetSink = [&](std::unique_ptr<TqxDataSet> D) { Made = std::move(D); };
  EXPECT_THROW(B.Execute(), Exception);
  EXPECT_FALSE(Made);
}

TEST(ValueGeneration, GeneratorChoiceChangesNoValueOfTheTree) {
  std::vector<std::vector<double>> Runs;
  for (int Index : {0, 1, 2}) {
    // Seeded again in every pass, so each index starts from the same state and the three runs can
    // be compared value by value.
    FixRandomSeeds(4242);
    valuegen::TqxBaseNode N(nullptr, VgnLeaf("Normal"));
    N.P1 = 10;
    N.P2 = 2;
    N.SampleSize = 5;
    N.SampleCount = 1;
    N.GeneratorIndex = Index;
    std::unique_ptr<TqxDataSet> Made;
    N.DataSetSink = [&](std::unique_ptr<TqxDataSet> D) { Made = std::move(D); };
    N.Execute();
    Runs.push_back(VgnColumn(*Made, 1));
  }
  // The seeds outlive this test, so the clock-based ones are put back for whatever runs next.
  UseClockRandomSeeds();
  EXPECT_EQ(Runs[0], Runs[1]);
  EXPECT_EQ(Runs[0], Runs[2]);
}

TEST(SampleGeneration, EngineOutputsAndRefusals) {
  // Index is left at its default, which gives the normal distribution, as the label checked below
  // shows.
  TqxSampleRequest R;
  R.Par1 = "10";
  R.Par2 = "2";
  R.Values = "100";
  R.Samples = "3";
  auto D = GenerateSampleSet(R);
  EXPECT_EQ(D->GetName(), "Conj1");
  EXPECT_EQ(D->GetNRows(), 100);
  ASSERT_EQ(D->GetNCols(), 3);
  EXPECT_EQ(D->GetColName(3), "Y3");
  EXPECT_EQ(D->GetMLab(), "Amostras da Distribuição Normal, Média= 10 e Desvio Padrão=2");

  R.Index = 1;   // binomial
  R.Par1 = "10";
  // For the binomial the second parameter is the probability, so 1.5 is refused. It is put right
  // before the next step so that only the text "abc" can fail there.
  R.Par2 = "1.5";
  EXPECT_THROW(GenerateSampleSet(R), Exception);
  R.Par2 = "0.5";
  R.Values = "abc";
  EXPECT_THROW(GenerateSampleSet(R), EConvertError);
  // Each number is acceptable alone; the product, 15,000,000, is what exceeds the limit.
  R.Values = "5000";
  R.Samples = "3000";
  EXPECT_THROW(GenerateSampleSet(R), EqxTooManyValues);
  // A negative size is not an error: it gives no rows, and the two sample columns remain.
  R.Values = "-2";
  R.Samples = "2";
  auto E = GenerateSampleSet(R);
  EXPECT_EQ(E->GetNRows(), 0);
  EXPECT_EQ(E->GetNCols(), 2);
}

namespace {
// The standard normal distribution function, with VgnPhi(0) = 0.5. Using erfc keeps precision in
// the lower tail, where 1 + erf would cancel.
double VgnPhi(double Z) { return 0.5 * std::erfc(-Z / std::sqrt(2.0)); }
}  // namespace

// Under fixed seeds, for each uniform generator: sample means of N(10, 2) within 2.576 standard
// errors (at most 2 of 20 outside: Binomial(20, 0.01) gives P(X >= 3) = 0.0010, R pbinom), the
// pooled Kolmogorov-Smirnov distance below 1.9495/sqrt(20000) (the asymptotic 0.999 point), and
// the pooled Poisson(3) mean within 3.29 standard errors.
TEST(SampleGeneration, StatisticsOfTheSamples) {
  for (int Gen : {0, 1, 2}) {
    // Adds the generator's index to the failure messages, which would otherwise look alike in the
    // three passes.
    SCOPED_TRACE(Gen);
    std::vector<double> Pooled;
    int Outside = 0;
    for (std::uint32_t Seed = 1; Seed <= 20; ++Seed) {
      // Each of the 20 samples has its own fixed seed, so the outcome repeats from run to run.
      FixRandomSeeds(Seed * 7919);
      TqxSampleRequest R;
      R.Par1 = "10";
      R.Par2 = "2";
      R.Values = "1000";
      R.Generator = Gen;
      auto D = GenerateSampleSet(R);
      double S = 0;
      for (int i = 1; i <= 1000; ++i) {
        S += D->Get(i, 1);
        Pooled.push_back(D->Get(i, 1));
      }
      // The margin is 2.576 * 2 / sqrt(1000), about 0.163, so a mean outside roughly 9.837 to
      // 10.163 is counted.
      if (std::fabs(S / 1000 - 10) > 2.576 * 2 / std::sqrt(1000.0)) ++Outside;
    }
    EXPECT_LE(Outside, 2);
    // The distance below needs ascending order, since the position i serves as the count of
    // smaller values.
    std::sort(Pooled.begin(), Pooled.end());
    const double n = static_cast<double>(Pooled.size());
    double Dmax = 0;
    for (std::size_t i = 0; i < Pooled.size(); ++i) {
      const double F = VgnPhi((Pooled[i] - 10) / 2);
      // The empirical function jumps from i/n to (i + 1)/n at each value, so the gap to F is taken
      // on both sides of the jump; one side alone could miss the largest.
      Dmax = std::max({Dmax, std::fabs((static_cast<double>(i) + 1) / n - F), std::fabs(static_cast<double>(i) / n - F)});
    }
    // With 20 samples of 1000 values the bound comes to about 0.0138.
    EXPECT_LT(Dmax, 1.9495 / std::sqrt(20000.0));

    FixRandomSeeds(99);
    TqxSampleRequest P;
    P.Index = 13;
    P.Par1 = "3";
    P.Values = "20000";
    P.Generator = Gen;
    auto D = GenerateSampleSet(P);
    double S = 0;
    for (int i = 1; i <= 20000; ++i) S += D->Get(i, 1);
    // A Poisson variance equals its mean, so the standard error is sqrt(3/20000), about 0.0122,
    // and the margin about 0.040.
    EXPECT_NEAR(S / 20000, 3, 3.29 * std::sqrt(3.0 / 20000));
  }
  UseClockRandomSeeds();
}
