// The t tails made out of line, and those the quantile searches take (qxExactTails.h).
#include "qxStudentTTails.h"

#include <memory>

#include "qxBetaFraction.h"
#include "qxExactTails.h"
#include "qxExtendedArithmetic.h"

// The inner side's coefficients: the products BetaFraction's HalfA steps form before x, the same
// numbers (out of line: made once for a DF, kept out of the probabilities' common path).
[[gnu::noinline]] void MakeHalfATable(const TTConstants& K) {
  if (!K.HalfATable) K.HalfATable = std::make_unique<long double[]>(2 * TabledSteps);
  const long double B = K.DF / 2.0;
  for (int M = 1; M <= TabledSteps; ++M) {
    K.HalfATable[M - 1] = (B - M) * HalfAEven[M - 1];
    K.HalfATable[TabledSteps + M - 1] = (B + (M + 0.5L)) * HalfAOdd[M - 1];
  }
  K.HasHalfATable = true;
}

long double StudentLnDensity0(double DF) { return WithDensity(TShapeConstants(DF)).LnDensity0; }

bool StudentTailsExtended(double T, double DF, long double& Outer, long double& Inner, long double& LnDensity,
                          double& Density) {
  const TTConstants& K = TShapeConstants(DF);
  TTTails R;
  if (!TTails(T, DF, K, R, true)) return false;
  Outer = R.Outer;
  Inner = R.Inner;
  LnDensity = WithDensity(K).LnDensity0 + (DF + 1.0L) / 2.0L * R.LnY;
  Density = static_cast<double>(ExpL(LnDensity));
  return true;
}
