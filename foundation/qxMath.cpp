#include "qxMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGlib.h"

namespace {

// An extended result stored as Double; beyond the Double range is an overflow.
double CheckedDouble(long double Value) {
  if (!(std::fabs(Value) <= std::numeric_limits<double>::max())) throw EMathError();
  return static_cast<double>(Value);
}

// The largest N whose N! is a Double.
constexpr int MaxFactorialArgument = 170;

}  // namespace

long double RealPower(long double Base, long double Exponent) {
  if (Exponent == 0.0L) return 1.0L;
  if (Base == 0.0L) return 0.0L;
  // The signed exponent goes straight into exp, so a result below the range underflows to 0
  // instead of overflowing in 1/r.
  long double R = std::exp(Exponent * std::log(std::fabs(Base)));
  if (Base < 0.0L) {
    const long double Half = std::fabs(Exponent) / 2.0L;
    if (Half != std::trunc(Half)) R = -R;
  }
  if (!std::isfinite(R)) throw EMathError();
  return R;
}

double ApproxInteger(double X) {
  const double A = std::fabs(X);
  double N = std::trunc(A);
  if (A - N >= 0.5) N += 1.0;
  if (X < 0.0) N = -N;
  return std::fabs(N - X) < IntegerTolerance ? N : X;
}

double LnGamma(double X) {
  if (X > 0.0 && std::isfinite(X)) {
    // The C library's log-gamma is right to a few ulps (exactly 0 at 1 and 2); the reentrant
    // form leaves the global signgam alone.
    int Sign = 0;
    const double Result = lgamma_r(X, &Sign);
    return std::isfinite(Result) ? Result : MissValue;
  }
  // Not positive: the recurrence up to 7 and Stirling's series, as always (MissValue where the
  // recurrence product is not positive). A huge negative X never gets there (X + 1 == X), but its
  // product overflows at once, which ends the loop.
  double A = 0.0;
  double Xs = X;
  if (X < 7.0) {
    double P = 1.0;
    while (Xs < 7.0) {
      P *= Xs;
      if (!std::isfinite(P)) return MissValue;
      Xs += 1.0;
    }
    if (P <= 0.0) return MissValue;
    A = -std::log(P);
  }
  const double Z = 1.0 / (Xs * Xs);
  const double Result =
      (Xs - 0.5) * std::log(Xs) - Xs + 0.918938533204673 + A +
      (0.083333333333333 - Z * (0.002777777777778 - Z * (0.000793650793651 - Z * 0.000595238095238))) / Xs;
  return std::isfinite(Result) ? Result : MissValue;
}

double LnGammaLanczos(double X) {
  const double A = X - 1.0;
  const double B = A + 5.5;
  if (B <= 0.0) return MissValue;
  const double Den[6] = {A + 1.0, A + 2.0, A + 3.0, A + 4.0, A + 5.0, A + 6.0};
  for (double D : Den)
    if (D == 0.0) return MissValue;
  const double S = 1.0 + 76.18009173 / Den[0] - 86.50532033 / Den[1] + 24.01409822 / Den[2] -
                   1.231739516 / Den[3] + 0.00120858003 / Den[4] - 5.36382E-6 / Den[5];
  const double T = 2.50662827465 * S;
  if (!(T > 0.0)) return MissValue;
  const double Result = (A + 0.5) * std::log(B) - B + std::log(T);
  return std::isfinite(Result) ? Result : MissValue;
}

double Digamma(int& Err, double X) {
  if (X <= 0.0) {
    Err = 1;
    return 0.0;
  }
  Err = 0;
  if (X <= 1.0E-5) return CheckedDouble(-0.5772156649 - 1.0 / X);
  double S = 0.0;
  double Y = X;
  while (Y < 8.5) {
    S -= 1.0 / Y;
    Y += 1.0;
  }
  const double R = 1.0 / Y;
  const double Z = R * R;
  return S + std::log(Y) - 0.5 * R - Z * (0.08333333333 - Z * (0.0083333333333 - Z * 0.003968253968));
}

double Trigamma(int& Err, double X) {
  if (X <= 0.0) {
    Err = 1;
    return MissValue;
  }
  if (X <= 1.0E-4) return CheckedDouble(1.0 / (X * X));
  double S = 0.0;
  double Y = X;
  while (Y < 5.0) {
    S += 1.0 / (Y * Y);
    Y += 1.0;
  }
  const double Z = 1.0 / (Y * Y);
  return S + 0.5 * Z +
         (1.0 + Z * (0.1666666667 + Z * (-0.03333333333 + Z * (0.02380952381 + Z * -0.03333333333)))) / Y;
}

double BetaFunction(double A, double B) {
  const double La = LnGamma(A);
  const double Lb = LnGamma(B);
  const double Lab = LnGamma(A + B);
  // A missing log-gamma would otherwise enter the sum as -1E16 and give a false 0.
  if (IsMissValue(La) || IsMissValue(Lb) || IsMissValue(Lab)) return MissValue;
  return CheckedDouble(std::exp(La + Lb - Lab));
}

namespace {

// A whole number of any size, for a count that is rounded to Double only once, at the end.
class TqxExactCount {
public:
  void Mul(std::uint32_t M) {
    std::uint64_t Carry = 0;
    for (std::uint32_t& L : FLimbs) {
      Carry += std::uint64_t(L) * M;
      L = static_cast<std::uint32_t>(Carry);
      Carry >>= 32;
    }
    if (Carry) FLimbs.push_back(static_cast<std::uint32_t>(Carry));
  }
  // D divides the count.
  void DivExact(std::uint32_t D) {
    std::uint64_t Rest = 0;
    for (std::size_t I = FLimbs.size(); I-- > 0;) {
      Rest = (Rest << 32) | FLimbs[I];
      FLimbs[I] = static_cast<std::uint32_t>(Rest / D);
      Rest %= D;
    }
    while (FLimbs.size() > 1 && FLimbs.back() == 0) FLimbs.pop_back();
  }
  // Throws EMathError when the count is 2^1024 or more: beyond every Double.
  void CheckRange() const {
    if (Bits() > std::numeric_limits<double>::max_exponent) throw EMathError();
  }
  // The nearest Double (ties to even); EMathError when that is beyond the range.
  double ToDouble() const {
    const int Length = Bits();
    if (Length <= std::numeric_limits<double>::digits) {
      double V = 0;
      for (std::size_t I = FLimbs.size(); I-- > 0;) V = V * 4294967296.0 + FLimbs[I];   // exact
      return V;
    }
    // The 53 leading bits, the next one and whether any bit below it is set.
    const int Low = Length - std::numeric_limits<double>::digits;
    std::uint64_t Mantissa = 0;
    for (int B = Length - 1; B >= Low; --B) Mantissa = (Mantissa << 1) | Bit(B);
    const bool Half = Bit(Low - 1);
    bool Below = false;
    for (int B = Low - 2; B >= 0 && !Below; --B) Below = Bit(B);
    if (Half && (Below || (Mantissa & 1))) ++Mantissa;
    const double V = std::ldexp(static_cast<double>(Mantissa), Low);
    if (!std::isfinite(V)) throw EMathError();
    return V;
  }

private:
  int Bits() const {
    const std::uint32_t Top = FLimbs.back();
    return Top == 0 ? 0 : static_cast<int>(32 * (FLimbs.size() - 1)) + std::bit_width(Top);
  }
  bool Bit(int B) const { return (FLimbs[std::size_t(B / 32)] >> (B % 32)) & 1; }

  std::vector<std::uint32_t> FLimbs{1};   // least significant first
};

}  // namespace

double Combinations(int N, int K) {
  if (N < K) return MissValue;
  if (K <= 0) return 1.0;
  // C(N, J) grows with J up to N / 2, so the count passes the range before the end or not at all.
  K = std::min(K, N - K);
  TqxExactCount C;
  for (int J = 0; J < K; ++J) {
    C.Mul(static_cast<std::uint32_t>(N - J));
    C.DivExact(static_cast<std::uint32_t>(J + 1));   // C(N, J) (N - J) / (J + 1) = C(N, J + 1)
    C.CheckRange();
  }
  return C.ToDouble();
}

double Permutations(int N, int K) {
  if (N < K) return MissValue;
  if (K <= 0) return 1.0;
  TqxExactCount P;
  for (int J = 0; J < K; ++J) {
    P.Mul(static_cast<std::uint32_t>(N - J));
    P.CheckRange();
  }
  return P.ToDouble();
}

namespace {

// N! as a whole number; 1 for N <= 1. Throws EMathError when N! is beyond the Double range.
TqxExactCount FactorialCount(int N) {
  if (N > MaxFactorialArgument) throw EMathError();
  TqxExactCount F;
  for (int J = 2; J <= N; ++J) F.Mul(static_cast<std::uint32_t>(J));
  return F;
}

}  // namespace

double Factorial(int N) { return FactorialCount(N).ToDouble(); }

double FactorialQuotient(int N, std::span<const int> K) {
  TqxExactCount F = FactorialCount(N);
  long long Sum = 0;
  for (int k : K) Sum += k > 1 ? k : 0;
  if (Sum > N) {
    double R = F.ToDouble();
    for (int k : K) R /= Factorial(k);
    return R;
  }
  // Divided by 2, 3, ..., k for each k in turn, the count stays whole: N! / (k1! ... ki! j!) with
  // j up to the next k counts arrangements while the k sum to at most N.
  for (int k : K)
    for (int J = 2; J <= k; ++J) F.DivExact(static_cast<std::uint32_t>(J));
  return F.ToDouble();
}

namespace {

// Coefficients c0..c9 of the cubic in l = 1/DF and r = 1/sqrt(h).
struct TDuncanCubic {
  double C[10];
};

// By Alpha (0.10, 0.05, 0.01): the outer case (h < 4 or h beyond the limit), then the inner one.
constexpr TDuncanCubic DuncanCubics[3][2] = {
    {{{3.0549, -41.493, 3.534, 516.79, 245.5, -31.449, 876.07, -2643.38, -286.63, 60.41}},
     {{2.8913, -10.3545, 2.1921, -2.714, 49.617, -11.2972, 1.105, 6.995, -50.648, 11.169}}},
    {{{3.5883, -45.66, 5.099, -2.32, 396.24, -46.554, -1.39, 21.74, -855.99, 95.07}},
     {{3.5409, -4.8389, 0.9313, -2.123, 31.157, -7.6639, 12.759, 0.212, -27.779, 7.353}}},
    {{{4.9138, -12.756, 0.341, -31.179, 169.221, -23.023, 18.74, 118.36, -350.15, 50.37}},
     {{4.566, 3.4831, 0.5406, -7.246, 23.068, -7.8283, 27.158, 26.777, -27.626, 8.134}}},
};
constexpr double DuncanUpperH[3] = {20.0, 17.0, 14.0};

}  // namespace

double DuncanCriticalValue(double Alpha, double P, double DF) {
  int Level;  // 0: 0.10, 1: 0.05, 2: 0.01
  double H;
  if (FloatEquals(Alpha, 0.10)) {
    Level = 0;
    H = std::fmin(DF, P);
  } else if (FloatEquals(Alpha, 0.05)) {
    Level = 1;
    H = std::fmin(P, DF + 2.0);
  } else if (FloatEquals(Alpha, 0.01)) {
    Level = 2;
    H = std::fmin(P, 2.0 * DF);
  } else {
    return MissValue;
  }
  if (DF > 3.0 && H > 3.0) {
    const double L = 1.0 / DF;
    const double R = 1.0 / std::sqrt(H);
    const bool Inner = H >= 4.0 && H <= DuncanUpperH[Level];
    const double* C = DuncanCubics[Level][Inner ? 1 : 0].C;
    return C[0] + C[1] * L + C[2] * R + C[3] * L * L + C[4] * L * R + C[5] * R * R + C[6] * L * L * L +
           C[7] * L * L * R + C[8] * L * R * R + C[9] * R * R * R;
  }
  if (DF == 1.0) {
    constexpr double V[3] = {8.929, 17.97, 90.03};
    return V[Level];
  }
  if (DF == 2.0) {
    constexpr double V[3] = {4.13, 6.085, 14.04};
    return V[Level];
  }
  // DF >= 3 from here on, so 1/DF is safe.
  if (P == 2.0 && DF >= 3.0) {
    const double L = 1.0 / DF;
    switch (Level) {
      case 0: return 2.3283 + 2.048 * L + 2.8317 * L * L;
      case 1: return 2.7784 + 3.0359 * L + 6.3404 * L * L;
      default: return 3.6405 + 7.1927 * L + 8.8962 * L * L + 33.263 * L * L * L;
    }
  }
  if ((P == 3.0 && DF >= 3.0) || (DF == 3.0 && P > 3.0)) {
    const double L = 1.0 / DF;
    switch (Level) {
      case 0: return 2.436 + 1.9996 * L + 1.7947 * L * L;
      case 1: return 2.9217 + 3.208 * L + 4.6911 * L * L;
      default: return 3.7941 + 7.5559 * L + 9.5681 * L * L + 25.466 * L * L * L;
    }
  }
  return MissValue;
}
