// Student's t inner tail at whole degrees of freedom in closed form.
#include "qxStudentTClosedForms.h"

#include <cmath>
#include <cstdint>

#include "qxWholePart.h"

namespace {

// atan(j / 16), j = 0..16 (mpmath at 60 digits), rounded to the extended format.
constexpr long double AtanTable[17] = {
    0.0L, 0xffaaddb967ef4e37p-68L, 0xfeadd4d5617b6e33p-67L, 0xbdcbda5e72d81134p-66L,
    0xfadbafc96406eb15p-66L, 0x9b13b9b83f5e5e6ap-65L, 0xb7b0ca0f26f78474p-65L, 0xd327761e611fe5b6p-65L,
    0xed63382b0dda7b45p-65L, 0x832bf4a6d9867e2ap-64L, 0x8f005d5ef7f59f9bp-64L, 0x9a2f80e671bdda20p-64L,
    0xa4bc7d1934f70924p-64L, 0xaeac4c38b4d8c080p-64L, 0xb8053e2bc2319e74p-64L, 0xc0ce85b8ac526641p-64L,
    0xc90fdaa22168c235p-64L,
};
constexpr long double HalfPi = 0xc90fdaa22168c235p-63L;
constexpr long double TwoOverPi = 0xa2f9836e4e44152ap-64L;

// atan Z for Z >= 0 to about 1e-19 relative: above 1 as pi/2 - atan(1 / Z); below, atan c + atan r
// with c = j / 16 the nearest and r = (Z - c) / (1 + Z c), |r| < 1/32, whose series after r^3 is
// below 1e-6 of it (in double precision).
long double AtanExtended(long double Z) {
  const bool Invert = Z > 1.0L;
  if (Invert) Z = 1.0L / Z;
  const int J = WholePart(Z * 16.0L + 0.5L);
  const long double C = J / 16.0L;
  const long double R = (Z - C) / (1.0L + Z * C), R2 = R * R;
  const double V = static_cast<double>(R2);
  const double Rest = 1.0 / 5 - V * (1.0 / 7 - V * (1.0 / 9 - V * (1.0 / 11 - V / 13)));
  const long double A = AtanTable[J] + (R - R * R2 * (1.0L / 3.0L - R2 * static_cast<long double>(Rest)));
  return Invert ? HalfPi - A : A;
}

// (1/2)_k / k! and k! / (3/2)_k, k = 0..14, each one correctly rounded quotient of whole numbers:
// 1 3 ... (2k - 1) / (2 4 ... 2k) and 2 4 ... 2k / (3 5 ... (2k + 1)).
constexpr int ClosedFormTerms = 15;
struct TStudentCoefficients {
  long double Even[ClosedFormTerms], Odd[ClosedFormTerms];
};
constexpr TStudentCoefficients StudentSums = [] {
  TStudentCoefficients R{};
  std::uint64_t OddProduct = 1, EvenProduct = 1;  // 1 3 ... (2k - 1) and 2 4 ... 2k
  for (int K = 0; K < ClosedFormTerms; ++K) {
    if (K > 0) {
      OddProduct *= static_cast<std::uint64_t>(2 * K - 1);
      EvenProduct *= static_cast<std::uint64_t>(2 * K);
    }
    R.Even[K] = static_cast<long double>(OddProduct) / static_cast<long double>(EvenProduct);
    R.Odd[K] = static_cast<long double>(EvenProduct) / static_cast<long double>(OddProduct * (2 * K + 1));
  }
  return R;
}();

}  // namespace

bool StudentInnerClosedForm(double T, double DF, long double& Inner) {
  if (!(DF >= 1.0 && DF < MaxClosedFormTDF) || DF != std::floor(DF) || !std::isfinite(T)) return false;
  const int N = static_cast<int>(DF);
  const long double T2 = static_cast<long double>(T) * T, InvRoot = 1.0L / std::sqrt(DF + T2);
  const long double S = std::fabs(T) * InvRoot, Y = DF / (DF + T2);  // s and c^2
  long double Sum = 0.0L;
  if (N % 2 == 0) {
    for (int K = N / 2 - 1; K >= 0; --K) Sum = Sum * Y + StudentSums.Even[K];
    Inner = S * Sum;
    return true;
  }
  for (int K = (N - 1) / 2 - 1; K >= 0; --K) Sum = Sum * Y + StudentSums.Odd[K];
  const long double RootDF = std::sqrt(static_cast<long double>(DF));
  Inner = TwoOverPi * (AtanExtended(std::fabs(T) / RootDF) + S * (RootDF * InvRoot) * Sum);
  return true;
}
