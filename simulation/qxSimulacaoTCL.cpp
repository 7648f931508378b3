/*
 * Simulates the central limit theorem for one parent distribution: its curve or bars, the means of
 * K samples of N values, and the normal predicted for those means. The same distribution object
 * gives both the moments behind the predicted normal and the points of the parent's drawing, while
 * the draws come from a separate sampler that gets the raw parameters. The steps run in a fixed
 * order, since the classes need the sampled means and the scaled curve needs the class width.
 */
#include "qxSimulacaoTCL.h"

#include <cmath>
#include <cstdint>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxProbCont.h"
#include "qxProbDisc.h"
#include "qxProbExponential.h"
#include "qxProbNormal.h"
#include "qxRound.h"
#include "qxVec.h"

namespace {

// Generator kinds of BuildSampleStatistics, in the order of TqxCLTParent.
constexpr int TclKind[] = {10, 12, 1, 22, 21};

std::unique_ptr<TqxProb> TclDistribution(TqxCLTParent Parent, double A1, double A2) {
  switch (Parent) {
    case TqxCLTParent::Normal: return std::make_unique<TqxProbNormal>(A1, A2);
    case TqxCLTParent::Uniform: return std::make_unique<TqxProbUniform>(A1, A2);
    case TqxCLTParent::Exponential: return std::make_unique<TqxProbExponential>(A1);
    // The fraction of the trials is cut before the moments are taken: A1 = 10.7 gives the mean and
    // variance of 10 trials.
    case TqxCLTParent::Binomial: return std::make_unique<TqxProbBinomial>(static_cast<std::int32_t>(std::trunc(A1)), A2);
    case TqxCLTParent::Poisson: break;
  }
  return std::make_unique<TqxProbPoisson>(A1);
}

// Mean mu and standard error sqrt(sigma^2 / N), from the parent's own moments.
TqxMeanNormal TclMeanNormal(TqxProb& Dist, int N) {
  // Either moment may be absent, and then both results are MissValue. For a uniform parent on 0 to
  // 12 (mean 6, variance 12), N = 48 gives a standard error of sqrt(12 / 48) = 0.5.
  const TqxMoments M = Dist.Moments();
  if (!M.Mean || !M.Variance) return {MissValue, MissValue};
  return {*M.Mean, std::sqrt(*M.Variance / N)};
}

}  // namespace

TqxMeanNormal CentralLimitNormal(TqxCLTParent Parent, double A1, double A2, int N) {
  return TclMeanNormal(*TclDistribution(Parent, A1, A2), N);
}

TqxCentralLimitRun CentralLimitRun(TqxCLTParent Parent, double A1, double A2, int N, int K,
                                   std::unique_ptr<TqxRanDist> Generator) {
  TqxCentralLimitRun R;
  const auto Dist = TclDistribution(Parent, A1, A2);
  R.Normal = TclMeanNormal(*Dist, N);
  R.Means = BuildSampleStatistics(K, N, {A1, A2}, {0, 3}, TclKind[static_cast<int>(Parent)], std::move(Generator));
  // An empty run still carries Normal, but no parent points, classes or curve.
  if (!R.Means) return R;

  R.Discrete = Parent == TqxCLTParent::Binomial || Parent == TqxCLTParent::Poisson;
  if (!R.Discrete) {
    // Up to 3 times the rate for the exponential, whatever the rate: the window has always drawn it so.
    const double From[] = {A1 - 3 * A2, A1, 0.000000001}, To[] = {A1 + 3 * A2, A2, 3 * A1};
    // Only the continuous parents, 0 to 2, get here, so three limits suffice and the unchecked
    // cast below fits.
    const int P = static_cast<int>(Parent);
    std::unique_ptr<TqxDFVec> X;
    const auto Y = static_cast<TqxProbCont&>(*Dist).DensityGrid(50, X, From[P], To[P]);
    if (Y && X)
      for (int i = 1; i <= Y->GetLen(); ++i) {
        R.ParentX.push_back(X->Get(i));
        R.ParentY.push_back(Y->Get(i));
      }
  } else {
    // The binomial's bars run to its last possible count, the Poisson's to three standard
    // deviations above the mean: a mean of 4 stops at 10.
    const double Top = Parent == TqxCLTParent::Binomial ? std::trunc(A1) : static_cast<double>(Round(A1 + 3 * std::sqrt(A1)));
    const auto P = static_cast<TqxProbDisc&>(*Dist).ProbVector(Top);
    if (P)
      for (int k = 1; k <= P->GetLen(); ++k) {
        // The vector counts from 1, so entry k holds P(X = k - 1).
        R.ParentX.push_back(k - 1);
        R.ParentY.push_back(P->Get(k));
      }
  }

  R.Classes = FrequencyClasses(*R.Means, 1, SimMeansLimitDigits);
  if (R.Classes.Freq) ScaledNormalCurve(R.Normal.Mean, R.Normal.StdError, R.Classes.W, R.CurveX, R.CurveY);
  return R;
}
