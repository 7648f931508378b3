/*
 * Holds one table row per distribution family and turns a family's key and a list of numbers into
 * a ready object, its moments or a default drawing range. A look-up by Id returns a row of a table
 * that is built once and then shared read-only. The row's Create pointer makes the object, and
 * Apply checks and truncates the values before passing them to SetParams. Some range functions
 * look their own family up again and try every combination of parameter values, which works
 * because they run after the table is complete.
 */
#include "qxDistDescriptors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxProbBeta.h"
#include "qxProbDisc.h"
#include "qxProbExponential.h"
#include "qxProbGamma.h"
#include "qxProbGumbel.h"
#include "qxProbNormal.h"
#include "qxProbWeibull.h"
#include "qxRound.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Each instance is a plain function, so its address fits the Create pointer of a row, and the
// derived pointer converts to the base one on return.
template <class T>
std::unique_ptr<TqxProb> DescMake() {
  return std::make_unique<T>();
}

// The extremes of a list; MissValue for an empty one.
double DescMin(const std::vector<double>& L) { return L.empty() ? MissValue : *std::min_element(L.begin(), L.end()); }
double DescMax(const std::vector<double>& L) { return L.empty() ? MissValue : *std::max_element(L.begin(), L.end()); }

// Calls F with every combination of Lists, the first list outermost.
void DescCombinations(TqxParamLists Lists, const std::function<void(const std::vector<double>&)>& F) {
  // One empty list means there is no combination, so F is not called. An empty Lists is different:
  // the recursion ends at once and F is called a single time with an empty P.
  for (const std::vector<double>& L : Lists)
    if (L.empty()) return;
  // One buffer serves the whole recursion and F sees it by reference, so an F that wants to keep a
  // combination must copy it.
  std::vector<double> P(Lists.size());
  // Level k fixes P[k] and leaves the later positions to the deeper levels. Lists {1, 2} and {5,
  // 6} give (1, 5), (1, 6), (2, 5), (2, 6). The std::function type is what lets the lambda call
  // itself by name.
  std::function<void(std::size_t)> Loop = [&](std::size_t k) {
    if (k == Lists.size()) {
      F(P);
      return;
    }
    for (double V : Lists[k]) {
      P[k] = V;
      Loop(k + 1);
    }
  };
  Loop(0);
}

// A shorthand for the rows: the parameter is cut to its integer part by Apply before the object
// sees it.
TqxDistParam DescWhole(const char* Name) { return {Name, true}; }

}  // namespace

// The values are worked on in a copy and handed over in one SetParams call at the end, so a range
// error leaves D as it was.
void TqxDistDescriptor::Apply(TqxProb& D, std::span<const double> Values) const {
  if (Params.empty()) return;
  std::vector<double> V(Values.begin(), Values.end());
  // The loop stops at the shorter of the two lists. Surplus or missing values are not judged here;
  // SetParams receives the list at the length the caller gave.
  for (std::size_t k = 0; k < Params.size() && k < V.size(); ++k) {
    if (!Params[k].Whole) continue;
    // The bounds are open and one beyond the 32-bit limits, so 2147483647.9 passes and truncates
    // to 2147483647, while 2147483648 is refused. Writing the test as a negated "inside" also
    // refuses NaN, for which both comparisons are false.
    if (!(V[k] > -2147483649.0 && V[k] < 2147483648.0)) throw ERangeError();
    V[k] = static_cast<double>(Trunc(V[k]));
  }
  D.SetParams(V);
}

// The caller owns the object. When Apply throws, the half-prepared object is destroyed on the way
// out.
std::unique_ptr<TqxProb> TqxDistDescriptor::Make(std::span<const double> Values) const {
  std::unique_ptr<TqxProb> D = Create();
  Apply(*D, Values);
  return D;
}

TqxMoments TqxDistDescriptor::MomentsAt(std::span<const double> Values) const { return Make(Values)->Moments(); }

double MaxMeanPlus3Sd(const TqxDistDescriptor& Desc, TqxParamLists Lists) {
  // The lowest finite double, so that the first combination with both moments replaces it even
  // when its result is negative.
  double Best = -std::numeric_limits<double>::max();
  // One object is reused for every combination, which works because Apply sets its parameters anew
  // before the moments are read.
  std::unique_ptr<TqxProb> D = Desc.Create();
  DescCombinations(Lists, [&](const std::vector<double>& P) {
    Desc.Apply(*D, P);
    const TqxMoments M = D->Moments();
    // A combination lacking either moment is skipped. Mean 2 and deviation 1 contribute 5. A NaN
    // sum does not displace Best, because std::max keeps its first argument when the comparison is
    // false.
    if (M.Mean && M.StdDev) Best = std::max(Best, *M.Mean + 3 * *M.StdDev);
  });
  return Best;
}

const std::vector<TqxDistDescriptor>& DistributionDescriptors() {
  using L = TqxParamLists;
  // Built on the first call and never changed, so pointers and references to rows stay valid while
  // the program runs normally. The order of Params in a row must match both SetParams and the
  // indices its PlotRange uses. Fields a row leaves out keep their defaults, hence a null
  // PlotRange for LogPearson3 and the discrete families.
  static const std::vector<TqxDistDescriptor> All = {
      {.Id = "Beta",
       .Params = {{"Alpha"}, {"Beta"}},
       .Create = DescMake<TqxProbBeta>,
       .PlotRange = [](L, double& Lo, double& Hi) { Lo = 0.01, Hi = 1; }},
      {.Id = "ChiSqr",
       .Params = {{"DF"}},
       .Create = DescMake<TqxProbChiSqr>,
       .PlotRange = [](L P, double& Lo, double& Hi) { Lo = 0.1, Hi = 2 * DescMax(P[0]); }},
      {.Id = "F",
       .Params = {{"NumDF"}, {"DenDF"}},
       .Create = DescMake<TqxProbF>,
       .PlotRange = [](L, double& Lo, double& Hi) { Lo = 0.01, Hi = 4; }},
      {.Id = "TStudent",
       .Params = {{"DF"}},
       .Create = DescMake<TqxProbTStudent>,
       .PlotRange = [](L, double& Lo, double& Hi) { Lo = -3, Hi = 3; }},
      {.Id = "Exponential",
       .Params = {{"Lambda"}},
       .Create = DescMake<TqxProbExponential>,
       .PlotRange = [](L P, double& Lo, double& Hi) { Lo = 1e-9, Hi = 2 / DescMax(P[0]) + 1e-9; }},
      {.Id = "Exponential2",
       .Params = {{"Theta"}, {"Lambda"}},
       .Create = DescMake<TqxProbExponential2>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             // Starts just above the smallest Theta. The smallest Lambda gives the longest
             // stretch: Theta {1} with Lambda {0.5, 2} runs from about 1 to about 5.
             Lo = DescMin(P[0]) + 1e-9;
             Hi = Lo + 2 / DescMin(P[1]);
           }},
      {.Id = "Uniform",
       .Params = {{"Lower"}, {"Upper"}},
       .Create = DescMake<TqxProbUniform>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             // The smallest Lower and the largest Upper enclose each interval: Lower {0, 2} and
             // Upper {3, 5} give 0 to 5.
             Lo = DescMin(P[0]);
             Hi = DescMax(P[1]);
           }},
      {.Id = "Gamma",
       .Params = {{"Alpha"}},
       .Create = DescMake<TqxProbGamma>,
       .PlotRange = [](L P, double& Lo, double& Hi) { Lo = 0.01, Hi = 3 * DescMax(P[0]) + 0.01; }},
      {.Id = "Gamma2",
       .Params = {{"Lambda"}, {"Alpha"}},
       .Create = DescMake<TqxProbGamma2>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             Lo = 0.01;
             Hi = DescMax(P[0]) + 3 * std::sqrt(DescMax(P[0])) * DescMax(P[1]);
           }},
      // The upper end covers every curve: its mean + 3 standard deviations, location included.
      {.Id = "Gamma3",
       .Params = {{"Theta"}, {"Lambda"}, {"Alpha"}},
       .Create = DescMake<TqxProbGamma3>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             Lo = DescMax(P[0]) + 1e-7;
             // The look-up happens when the range is asked for, not while the table is being
             // built; calling Distribution during that construction would re-enter the
             // initialisation of the static.
             Hi = MaxMeanPlus3Sd(Distribution("Gamma3"), P);
           }},
      {.Id = "LogPearson3", .Params = {{"Theta"}, {"Lambda"}, {"Alpha"}}, .Create = DescMake<TqxProbLogPearson3>},
      {.Id = "StdGumbel",
       .Create = DescMake<TqxProbStdGumbel>,
       .PlotRange = [](L, double& Lo, double& Hi) { Lo = -2, Hi = 5; }},
      {.Id = "Gumbel",
       .Params = {{"Location"}, {"Scale"}},
       .Create = DescMake<TqxProbGumbel>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             Lo = DescMin(P[0]) - 2.5 * DescMax(P[1]);
             Hi = DescMin(P[0]) + 6 * DescMax(P[1]);
           }},
      {.Id = "StdNormal",
       .Create = DescMake<TqxProbStdNormal>,
       .PlotRange = [](L, double& Lo, double& Hi) { Lo = -3, Hi = 3; }},
      {.Id = "HalfNormal",
       .Params = {{"Theta"}},
       .Create = DescMake<TqxProbHalfNormal>,
       .PlotRange = [](L P, double& Lo, double& Hi) { Lo = 0.01, Hi = 3 * DescMax(P[0]); }},
      {.Id = "Normal",
       .Params = {{"Mean"}, {"StdDev"}},
       .Create = DescMake<TqxProbNormal>,
       // One range over every combination, so each curve is drawn where it lives.
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             // The widest deviation is applied at both outer means: Mean {0, 10} and StdDev {1, 2}
             // give -6 to 16.
             Lo = DescMin(P[0]) - 3 * DescMax(P[1]);
             Hi = DescMax(P[0]) + 3 * DescMax(P[1]);
           }},
      {.Id = "LogNormal",
       .Params = {{"Mean"}, {"StdDev"}},
       .Create = DescMake<TqxProbLogNormal>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             Lo = 1e-7;
             // The peak of a log-normal curve lies at exp(m − s²), so the largest mean with the
             // smallest deviation gives the farthest peak, and the range ends at four times it.
             // Mean 0 and StdDev 1 give about 1.47.
             Hi = 4 * std::exp(DescMax(P[0]) - DescMin(P[1]) * DescMin(P[1]));
           }},
      // Four log-normal standard deviations above the lower end.
      {.Id = "LogNormal3",
       .Params = {{"Theta"}, {"Mean"}, {"StdDev"}},
       .Create = DescMake<TqxProbLogNormal3>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             Lo = DescMax(P[0]) + 1e-7;
             // With W = exp(s²) the log-normal standard deviation is exp(m)·sqrt(W(W − 1)). Mean 0
             // and StdDev 1 give W = 2.718 and a deviation of about 2.16, so Hi is about 8.64
             // above Lo.
             const double W = std::exp(DescMax(P[2]) * DescMax(P[2]));
             Hi = Lo + 4 * std::sqrt(std::exp(2 * DescMax(P[1])) * W * (W - 1));
           }},
      {.Id = "StdWeibull",
       .Params = {{"Alpha"}},
       .Create = DescMake<TqxProbStdWeibull>,
       .PlotRange = [](L P, double& Lo, double& Hi) { Lo = 0.01, Hi = 2 * DescMax(P[0]) + 0.01; }},
      // The scale matters: the largest mean + 3 standard deviations over the curves.
      {.Id = "Weibull",
       .Params = {{"Lambda"}, {"Alpha"}},
       .Create = DescMake<TqxProbWeibull>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             Lo = 0.0001;
             Hi = MaxMeanPlus3Sd(Distribution("Weibull"), P);
           }},
      // Lambda is the characteristic value θ + scale.
      {.Id = "Weibull3",
       .Params = {{"Theta"}, {"Lambda"}, {"Alpha"}},
       .Create = DescMake<TqxProbWeibull3>,
       .PlotRange =
           [](L P, double& Lo, double& Hi) {
             Lo = DescMax(P[0]);
             Hi = MaxMeanPlus3Sd(Distribution("Weibull3"), P);
           }},
      {.Id = "Bernoulli", .Discrete = true, .Params = {{"P"}}, .Create = DescMake<TqxProbBernoulli>},
      {.Id = "Binomial", .Discrete = true, .Params = {DescWhole("N"), {"P"}}, .Create = DescMake<TqxProbBinomial>},
      {.Id = "BinNeg", .Discrete = true, .Params = {DescWhole("R"), {"P"}}, .Create = DescMake<TqxProbBinNeg>},
      {.Id = "Geometric", .Discrete = true, .Params = {{"P"}}, .Create = DescMake<TqxProbGeometric>},
      {.Id = "Poisson", .Discrete = true, .Params = {{"Lambda"}}, .Create = DescMake<TqxProbPoisson>},
      {.Id = "HyperGeom",
       .Discrete = true,
       .Params = {DescWhole("PopulationSize"), DescWhole("SuccessSize"), DescWhole("SampleSize")},
       .Create = DescMake<TqxProbHyperGeom>},
      {.Id = "UniDisc",
       .Discrete = true,
       .Params = {DescWhole("Lower"), DescWhole("Upper")},
       .Create = DescMake<TqxProbUniDisc>},
  };
  return All;
}

// Compares the text of the keys exactly, case included, and leaves it to the caller to handle an
// unknown Id.
const TqxDistDescriptor* FindDistribution(std::string_view Id) {
  for (const TqxDistDescriptor& D : DistributionDescriptors())
    if (Id == D.Id) return &D;
  return nullptr;
}

// For keys that must exist: the result can be used without a null test, and an unknown Id surfaces
// as an exception.
const TqxDistDescriptor& Distribution(std::string_view Id) {
  const TqxDistDescriptor* D = FindDistribution(Id);
  if (!D) throw ERangeError();
  return *D;
}
