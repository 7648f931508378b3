#include "qxProbUsuario.h"

#include <algorithm>
#include <memory>

#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxProbUser.h"

TqxUserDensityResult UserDensityRun(const TqxUserDensityOptions& O) {
  TqxUserDensityResult R;
  R.Lower = StrToValue(O.LowerText);
  R.Upper = StrToValue(O.UpperText);
  TqxProbUCont D(O.Expression, R.Lower, R.Upper);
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
    if (M && M->GetNRows() >= 1 && M->GetNCols() >= 5) {
      for (int j = 1; j <= 5; ++j) R.Moments.push_back(M->Get(1, j));
      R.Moments[4] -= 3;   // the kurtosis as an excess over the normal's
    }
  }
  const double Step = (R.Upper - R.Lower) / 30;
  auto Add = [&](double x) {
    const double f = D.Density(x);
    R.Curve.emplace_back(x, f);
    R.MinDensity = std::min(R.MinDensity, f);
    R.MaxDensity = std::max(R.MaxDensity, f);
  };
  for (double x = R.Lower; x < R.Upper && Step > 0; x += Step) Add(x);
  // The curve always ends at the upper limit itself.
  Add(R.Upper);
  return R;
}
