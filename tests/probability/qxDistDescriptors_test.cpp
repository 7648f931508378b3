#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qxDistDescriptors.h"
#include "qxExceptions.h"
#include "qxGeneral.h"

namespace {

using Opt = std::optional<double>;
constexpr Opt None = std::nullopt;
constexpr double Pi = std::numbers::pi;
constexpr double Euler = std::numbers::egamma;

struct DdMomentCase {
  const char* Id;
  std::vector<double> Params;
  Opt Mean, Variance, Skewness, Kurtosis;   // kurtosis as its excess
  double Tol = 1e-12;                        // relative
};

void DdExpect(const char* What, const DdMomentCase& C, const Opt& Got, const Opt& Want) {
  ASSERT_EQ(Got.has_value(), Want.has_value()) << C.Id << " " << What;
  if (!Want) return;
  EXPECT_NEAR(*Got, *Want, C.Tol * std::max(1.0, std::fabs(*Want))) << C.Id << " " << What;
}

// Closed forms worked by hand; the few irrational constants and the hypergeometric, Weibull and
// log-Pearson cases checked in R (sums over dhyper, integrate over dweibull/dgamma).
const std::vector<DdMomentCase>& DdMomentCases() {
  static const std::vector<DdMomentCase> Cases = {
      {"StdNormal", {}, 0, 1, 0, 0},
      {"Normal", {3, 2}, 3, 4, 0, 0},
      {"Exponential", {2}, 0.5, 0.25, 2, 6},
      {"Exponential2", {1, 2}, 1.5, 0.25, 2, 6},
      {"Uniform", {1, 4}, 2.5, 0.75, 0, -1.2},
      {"Gamma", {4}, 4, 4, 1, 1.5},
      // Gamma2: scale 2, shape 4; Gamma3 moves it by 1.
      {"Gamma2", {2, 4}, 8, 16, 1, 1.5},
      {"Gamma3", {1, 2, 4}, 9, 16, 1, 1.5},
      // Beta(2, 3): 2/5, 6/(25·6), 2(b−a)√(a+b+1)/((a+b+2)√(ab)) = 2/7, −9/14.
      {"Beta", {2, 3}, 0.4, 0.04, 2.0 / 7, -9.0 / 14},
      {"ChiSqr", {4}, 4, 8, std::sqrt(2.0), 3},
      {"TStudent", {5}, 0, 5.0 / 3, 0, 6},
      {"TStudent", {3}, 0, 3, None, None},
      {"TStudent", {2}, 0, None, None, None},
      {"TStudent", {1}, None, None, None, None},
      // F(4, 10): 10/8, 2·10²·12/(8²·4·6), (2m+d−2)√(8(d−4))/((d−6)√(m(m+d−2))) = 4, 54.
      {"F", {4, 10}, 1.25, 1.5625, 4, 54},
      {"F", {4, 3}, 3, None, None, None},
      {"Poisson", {4}, 4, 4, 0.5, 0.25},
      // Bernoulli(1/4): pq = 3/16, (q−p)/√pq, (1−6pq)/pq = −2/3.
      {"Bernoulli", {0.25}, 0.25, 0.1875, 1.1547005383792517, -2.0 / 3},
      {"Binomial", {10, 0.5}, 5, 2.5, 0, -0.2},
      // Trials to the first success: 1/p, q/p², (2−p)/√q, 6 + p²/q.
      {"Geometric", {0.5}, 2, 2, 2.1213203435596424, 6.5},
      // Failures before the 3rd success: rq/p, rq/p², (2−p)/√(rq), 6/r + p²/(rq).
      {"BinNeg", {3, 0.5}, 3, 6, 1.2247448713915892, 13.0 / 6},
      // N = 20, K = 5, n = 4 (R: moments of dhyper(0:4, 5, 15, 4)).
      {"HyperGeom", {20, 5, 4}, 1, 12.0 / 19, 0.41943524640393010, -61.0 / 204},
      {"HyperGeom", {3, 1, 1}, 1.0 / 3, 2.0 / 9, 0.70710678118654757, None},
      // 1..6: 7/2, (c²−1)/12, 0, −6(c²+1)/(5(c²−1)).
      {"UniDisc", {1, 6}, 3.5, 35.0 / 12, 0, -222.0 / 175},
      {"StdGumbel", {}, Euler, Pi * Pi / 6, 1.1395470994046466, 2.4},
      {"Gumbel", {1, 2}, 1 + 2 * Euler, 4 * Pi * Pi / 6, 1.1395470994046466, 2.4},
      // |Z|/2: √(2/π)/2, (1 − 2/π)/4, √2(4−π)/(π−2)^1.5, 8(π−3)/(π−2)².
      {"HalfNormal", {2}, 0.39894228040143270, 0.090845056908104654, 0.99527174643115646, 0.86917730360597356},
      // μ = σ = 0.5, w = e^0.25: e^0.625, (w−1)e^1.25, (w+2)√(w−1), w⁴+2w³+3w²−6.
      {"LogNormal", {0.5, 0.5}, 1.8682459574322223, 0.9913461128762231, 1.7501896550697178, 5.8984456737847779},
      {"LogNormal3", {2, 0.5, 0.5}, 3.8682459574322223, 0.9913461128762231, 1.7501896550697178, 5.8984456737847779},
      {"StdWeibull", {1}, 1, 1, 2, 6},
      {"StdWeibull", {2}, 0.88622692545275805, 0.21460183660255161, 0.63111065781893982, 0.24508930068765755, 1e-10},
      {"Weibull", {3, 1}, 3, 9, 2, 6},
      // Location 1, characteristic value 4: scale 3.
      {"Weibull3", {1, 4, 1}, 4, 9, 2, 6},
      // x = exp(θ + λG), G ~ gamma(α): E[x^k] = e^{kθ}(1 − kλ)^(−α).
      {"LogPearson3", {0, 0.1, 2}, 1.2345679012345678, 0.038342097241274242, 2.2819057992752159, 10.251237819149802,
       1e-9},
      {"LogPearson3", {0, 0.3, 2}, 2.0408163265306123, 2.0850687213660963, 26.150743204183833, None, 1e-9},
  };
  return Cases;
}

TEST(DistDescriptors, MomentsEqualTheClosedForms) {
  for (const DdMomentCase& C : DdMomentCases()) {
    SCOPED_TRACE(C.Id);
    const TqxMoments M = Distribution(C.Id).MomentsAt(C.Params);
    DdExpect("mean", C, M.Mean, C.Mean);
    DdExpect("variance", C, M.Variance, C.Variance);
    DdExpect("standard deviation", C, M.StdDev, C.Variance ? Opt(std::sqrt(*C.Variance)) : None);
    DdExpect("skewness", C, M.Skewness, C.Skewness);
    DdExpect("kurtosis", C, M.Kurtosis, C.Kurtosis);
  }
}

TEST(DistDescriptors, EveryFamilyHasOneDescriptorWithMomentCases) {
  std::set<std::string> Ids, Tested;
  for (const TqxDistDescriptor& D : DistributionDescriptors()) {
    EXPECT_TRUE(Ids.insert(D.Id).second) << D.Id;
    EXPECT_EQ(FindDistribution(D.Id), &D);
    EXPECT_TRUE(D.Create()) << D.Id;
    EXPECT_EQ(D.Discrete, D.PlotRange == nullptr && std::string(D.Id) != "LogPearson3") << D.Id;
  }
  for (const DdMomentCase& C : DdMomentCases()) Tested.insert(C.Id);
  EXPECT_EQ(Ids, Tested);
  EXPECT_EQ(FindDistribution("Cauchy"), nullptr);
  EXPECT_THROW(Distribution("Cauchy"), ERangeError);
}

// Each family takes exactly its descriptor's parameters: one fewer is refused by SetParams.
TEST(DistDescriptors, ParameterCountIsWhatSetParamsTakes) {
  for (const DdMomentCase& C : DdMomentCases()) {
    const TqxDistDescriptor& D = Distribution(C.Id);
    ASSERT_EQ(D.ParamCount(), C.Params.size()) << C.Id;
    if (C.Params.empty()) continue;
    auto P = D.Create();
    const std::vector<double> Short(C.Params.begin(), C.Params.end() - 1);
    EXPECT_THROW(D.Apply(*P, Short), ERangeError) << C.Id;
  }
}

// The order is the one stored files and scripts use: the leading columns of each family's measure
// table are its parameters, here in SetParams order where the table keeps it.
TEST(DistDescriptors, ParameterOrderMatchesTheMeasureTable) {
  struct Case {
    const char* Id;
    std::vector<double> Params;
    std::vector<double> Leading;   // the measure table's first columns
  };
  const Case Cases[] = {
      {"Normal", {3, 2}, {3, 2}},          {"Gamma2", {2, 4}, {4, 2}},   // the table shows (Alfa, Lambda)
      {"Gamma3", {1, 2, 4}, {1, 2, 4}},    {"Weibull3", {1, 4, 2}, {1, 3, 2}},   // the table shows the scale
      {"HyperGeom", {20, 5, 4}, {20, 5, 4}}, {"BinNeg", {3, 0.5}, {3, 0.5}},
      {"Gumbel", {1, 2}, {1, 2}},          {"Exponential2", {1, 2}, {1, 2}},
  };
  for (const Case& C : Cases) {
    std::unique_ptr<TqxGeneral> M;
    Distribution(C.Id).Make(C.Params)->DescriptiveMeasures(M);
    ASSERT_TRUE(M) << C.Id;
    for (std::size_t k = 0; k < C.Leading.size(); ++k)
      EXPECT_DOUBLE_EQ(M->Get(1, static_cast<int>(k) + 1), C.Leading[k]) << C.Id << " " << k;
  }
}

TEST(DistDescriptors, WholeParametersAreTruncated) {
  // r = 3.7 is taken as 3: failures before the 3rd success at p = 1/2 have mean 3.
  EXPECT_DOUBLE_EQ(*Distribution("BinNeg").MomentsAt(std::vector<double>{3.7, 0.5}).Mean, 3.0);
  EXPECT_DOUBLE_EQ(*Distribution("Binomial").MomentsAt(std::vector<double>{10.9, 0.5}).Mean, 5.0);
  EXPECT_THROW(Distribution("Binomial").Make(std::vector<double>{3e9, 0.5}), ERangeError);
  EXPECT_THROW(Distribution("Normal").Make(std::vector<double>{0, -1}), ERangeError);
}

TEST(DistDescriptors, DefaultPlotRanges) {
  struct Case {
    const char* Id;
    std::vector<std::vector<double>> Lists;
    double Lo, Hi;
  };
  const Case Cases[] = {
      // Means 0..1 with deviations up to 2: three deviations beyond the extreme means.
      {"Normal", {{0, 1}, {1, 2}}, -6, 7},
      {"StdNormal", {}, -3, 3},
      {"Exponential", {{0.5, 2}}, 1e-9, 1 + 1e-9},
      // Gamma3 (1, 2, 4): mean 9, standard deviation 4; its largest mean + 3 sd over (θ, λ) pairs.
      {"Gamma3", {{0, 1}, {2}, {4}}, 1 + 1e-7, 21},
      // Weibull scale 3 shape 1: mean 3, sd 3.
      {"Weibull", {{1, 3}, {1}}, 0.0001, 12},
      {"Uniform", {{0, 1}, {2, 5}}, 0, 5},
  };
  for (const Case& C : Cases) {
    double Lo = 0, Hi = 0;
    const TqxDistDescriptor& D = Distribution(C.Id);
    ASSERT_NE(D.PlotRange, nullptr) << C.Id;
    D.PlotRange(C.Lists, Lo, Hi);
    EXPECT_DOUBLE_EQ(Lo, C.Lo) << C.Id;
    EXPECT_DOUBLE_EQ(Hi, C.Hi) << C.Id;
  }
}

}  // namespace
