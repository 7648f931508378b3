#include "qxBetaGammaExpansion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "qxHalfGammaRatio.h"

namespace {

// ln(sinh(s/2) / (s/2)) = sum c_k s^2k for |s| < 2 pi, c_k = B_2k / (2k (2k)!) (B_2k the Bernoulli
// numbers), k = 1..BetaGammaTerms; mpmath at 60 digits, rounded to the extended format.
constexpr long double LnSinhCoef[BetaGammaTerms] = {
    0xaaaaaaaaaaaaaaabp-68L,  -0xb60b60b60b60b60bp-75L, 0xb8ef1d2ab6399c7dp-81L,  -0xddebbc99a7785563p-87L,
    0x8f76c77fc6c4bdaap-92L,  -0xc1aae8ed819a9fa3p-98L, 0x8687c38402989b59p-103L, -0xbed270fbccaae260p-109L,
    0x897ca45f414b7d46p-114L, -0xc898a29eaab93850p-120L, 0x93d0c577e9fcb440p-125L, -0xdba90acd1723d9ebp-131L,
    0xa45a92252e0a162cp-136L, -0xf768ac33659316bep-142L, 0xbb2c3028f458fa7fp-147L, -0x8e3befcb6f1c57e2p-152L,
    0xd9048689f1bf1bc3p-158L, -0xa6229f42d176694dp-163L, 0xff2733f5a59fef80p-169L, -0xc47a76ce95a65f86p-174L,
    0x97acf3a5c63325bbp-179L, -0xeab5e48359b82085p-185L, 0xb5fa3be7716d5f43p-190L, -0x8d5bfcf8e257b9bep-195L,
    0xdbff205f65ce39a9p-201L, -0xab76c603aff21fa2p-206L, 0x85d5fe867c5534c1p-211L, -0xd137c21a7319e7d2p-217L,
    0xa3bcdfa34366cf98p-222L, -0x804bfc98a2fa452fp-227L,
};

// k c_k, k = 1..BetaGammaTerms, rounded to the extended format as the recurrence rounded it in place
// (each a product of two extended numbers; a whole number's conversion cost a trip through memory).
constexpr auto ScaledLnSinhCoef = [] {
  std::array<long double, BetaGammaTerms> T{};
  for (int K = 1; K <= BetaGammaTerms; ++K) T[static_cast<std::size_t>(K - 1)] = K * LnSinhCoef[K - 1];
  return T;
}();

}  // namespace

void SinhPowerCoefficients(long double B, long double* D, int From, int To) {
  // d_n = (B - 1) / n sum_k k c_k d_(n-k), the exponential of (B - 1) sum_k c_k s^2k.
  if (From == 0) D[0] = 1.0L;
  for (int N = std::max(From, 1); N < To; ++N) {
    long double Sum = 0.0L;
    for (int K = 1; K <= N; ++K) Sum += ScaledLnSinhCoef[static_cast<std::size_t>(K - 1)] * D[N - K];
    D[N] = (B - 1.0L) * Sum / N;
  }
}

long double GammaSumWeight(const TqxBetaGammaTerms& Terms) {
  // Alpha(n) = Gamma(B + 2n) / (Gamma(B) T^2n) by its recurrence; the terms fall by about
  // (2n / (2 pi T))^2.
  long double Alpha = 1.0L, Sum = 1.0L;
  for (int N = 1; N < Terms.Count; ++N) {
    const long double Order = Terms.B + 2 * (N - 1);
    Alpha *= Order * (Order + 1.0L) * Terms.InvT2;
    const long double Part = Terms.D[N] * Alpha;
    Sum += Part;
    if (std::fabs(Part) <= 1e-22L * Sum) break;
  }
  return Sum;
}

bool GammaSumRest(const TqxBetaGammaTerms& Terms, long double S, long double U, long double Least, long double& Rest) {
  return RestOf(Terms.D, Terms.Count, Terms.B, Terms.InvT2, S, U, Least, 1.0L, Rest);
}

long double StudentErfcWeight(long double T) {
  // The weight is 1 / K(T) (the tail at t = 0 is 1): its series with fixed coefficients where it
  // serves.
  if (T >= 14.75L) return HalfGammaRatioScaled(T).InverseK;
  return GammaSumWeight({0.5L, StudentCoef, StudentTerms, T * T, 1.0L / (T * T)});
}
