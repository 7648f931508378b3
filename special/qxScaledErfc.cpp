// The scaled complementary error function far out, beyond its table of pieces.
#include "qxScaledErfc.h"

long double ScaledErfcFar(long double Y, long double Y2) {
  // 1 / Y^2 waits on Y^2 alone, 1 / Y = Y / Y^2. The terms from v^3 on (v = 1 / Y^2) stay below
  // 7e-7 of the sum: in double.
  const long double V = 1.0L / Y2;
  const double Vd = static_cast<double>(V), V2 = Vd * Vd, V4 = V2 * V2, V8 = V4 * V4;
  const double Low =
      ((-15.0 / 8 + Vd * (105.0 / 16)) + V2 * (-945.0 / 32 + Vd * (10395.0 / 64))) +
      V4 * ((-135135.0 / 128 + Vd * (2027025.0 / 256)) + V2 * (-34459425.0 / 512 + Vd * (654729075.0 / 1024)));
  const double High = (-13749310575.0 / 2048 + Vd * (316234143225.0 / 4096)) +
                      V2 * (-7905853580625.0 / 8192 + Vd * (213458046676875.0 / 16384));
  const long double Series = 1.0L + V * (-0.5L + V * (0.75L + V * static_cast<long double>(Low + V8 * High)));
  return InvSqrtPiL * (Y * V) * Series;
}
