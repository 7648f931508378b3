#include "qxGammaClosedForms.h"

#include <cmath>

#include "qxScaledErfc.h"

namespace {

// 1 / k!, k = 0..9, and 2^k / (sqrt(pi) (2k - 1)!!) = 1 / Gamma(k + 1/2), k = 1..10, each
// correctly rounded to the extended format by the compiler.
constexpr long double InvFactorial[10] = {
    1.0L, 1.0L, 1.0L / 2, 1.0L / 6, 1.0L / 24, 1.0L / 120, 1.0L / 720, 1.0L / 5040, 1.0L / 40320, 1.0L / 362880};
constexpr long double InvSqrtPiL = 0.564189583547756286948079451560772586L;
constexpr long double InvGammaHalf[10] = {
    2.0L * InvSqrtPiL,           4.0L / 3 * InvSqrtPiL,        8.0L / 15 * InvSqrtPiL,
    16.0L / 105 * InvSqrtPiL,    32.0L / 945 * InvSqrtPiL,     64.0L / 10395 * InvSqrtPiL,
    128.0L / 135135 * InvSqrtPiL, 256.0L / 2027025 * InvSqrtPiL, 512.0L / 34459425 * InvSqrtPiL,
    1024.0L / 654729075 * InvSqrtPiL};

}  // namespace

bool GammaClosedFormScaled(double X, double A, long double& Scaled) {
  if (!(A <= MaxClosedFormShape) || !(X > 0.0) || !(X < HUGE_VAL)) return false;
  const double Twice = 2.0 * A;
  if (!(Twice >= 1.0) || Twice != std::floor(Twice)) return false;
  const int N = static_cast<int>(A);  // whole terms: n for a = n, n for a = n + 1/2
  const long double Xl = X;
  long double Sum = 0.0L;
  if (Twice == 2.0 * N) {
    // sum_{k < n} x^k / k! by Horner's rule.
    for (int K = N - 1; K >= 0; --K) Sum = Sum * Xl + InvFactorial[K];
    Scaled = Sum;
    return true;
  }
  // e^x erfc(sqrt x) + sqrt x sum_{k = 1..n} x^(k-1) / Gamma(k + 1/2).
  const long double Root = std::sqrt(Xl);
  for (int K = N; K >= 1; --K) Sum = Sum * Xl + InvGammaHalf[K - 1];
  Scaled = ScaledErfc(Root) + Root * Sum;
  return true;
}
