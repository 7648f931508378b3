/*
 * Evaluates a density expression typed by the user over an interval. UserDensityRun converts the
 * limits and builds the distribution, then UserDensitySteps fills one shared result step by step.
 * A std::exception from the construction or from a step ends the run and leaves its text in Error.
 */
#include "qxProbUsuario.h"

#include <algorithm>
#include <memory>

#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxProbUser.h"

namespace {

void UserDensitySteps(const TqxUserDensityOptions& O, TqxProbUCont& D, TqxUserDensityResult& R);

}  // namespace

TqxUserDensityResult UserDensityRun(const TqxUserDensityOptions& O) {
  TqxUserDensityResult R;
  R.Lower = StrToValue(O.LowerText);
  R.Upper = StrToValue(O.UpperText);
  std::unique_ptr<TqxProbUCont> Dist;
  try {
    // The pointer lets the object be built inside this try and still be used after it.
    Dist = std::make_unique<TqxProbUCont>(O.Expression, R.Lower, R.Upper);
  } catch (const std::exception& E) {
    R.Error = E.what();
    return R;
  }
  TqxProbUCont& D = *Dist;
  try {
    UserDensitySteps(O, D, R);
  } catch (const std::exception& E) {
    R.Error = E.what();
  }
  return R;
}

namespace {

// The probability, the moments and the curve, in that order.
void UserDensitySteps(const TqxUserDensityOptions& O, TqxProbUCont& D, TqxUserDensityResult& R) {
  if (O.Probability == qxpu::Between) {
    const double x1 = StrToValue(O.X1), x2 = StrToValue(O.X2);
    R.Probability = D.IntervalProb(x1, x2);
    R.Marks = {{x1, D.Density(x1)}, {x2, D.Density(x2)}};
  } else if (O.Probability == qxpu::Below) {
    const double x = StrToValue(O.X);
    R.Probability = D.Probability(x);
    R.Marks = {{x, D.Density(x)}};
  }
  if (O.Moments) {
    std::unique_ptr<TqxGeneral> M;
    D.DescriptiveMeasures(M);
    // Row 1, columns 1 to 5, goes to V[0] to V[4]; a missing or smaller matrix leaves Moments
    // empty.
    if (M && M->GetNRows() >= 1 && M->GetNCols() >= 5) {
      std::vector<double> V;
      for (int j = 1; j <= 5; ++j) V.push_back(M->Get(1, j));
      V[4] -= 3;   // the kurtosis as an excess over the normal's
      R.Moments = std::move(V);
    }
  }
  const double Step = (R.Upper - R.Lower) / 30;
  std::vector<std::pair<double, double>> Curve;
  double Min = 1.7E308, Max = -1.7E308;
  auto Add = [&](double x) {
    const double f = D.Density(x);
    Curve.emplace_back(x, f);
    Min = std::min(Min, f);
    Max = std::max(Max, f);
  };
  // Limits 0 and 60 give a Step of 2: the loop adds 0, 2, ... 58 and the closing Add gives 60.
  // Testing Step > 0 prevents an endless loop when the division underflows to zero.
  for (double x = R.Lower; x < R.Upper && Step > 0; x += Step) Add(x);
  // The curve always ends at the upper limit itself.
  Add(R.Upper);
  // Stored only once every point is computed, so a throwing Density leaves the curve empty and
  // both extremes at their defaults.
  R.Curve = std::move(Curve);
  R.MinDensity = Min;
  R.MaxDensity = Max;
}

}  // namespace
