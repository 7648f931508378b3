// The coefficients d_n of the expansion of I_x(A, B) in incomplete gammas for one large shape.
#include "qxBetaGammaExpansion.h"

#include <algorithm>
#include <array>
#include <cmath>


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

// d_1..d_7 as polynomials in B - 1: d_n, the coefficient of s^2n in e^((B - 1) L(s)) with L the
// series of ln(sinh(s/2) / (s/2)), is sum_j (B - 1)^j [s^2n] L(s)^j / j!. Row n - 1 holds those
// coefficients for j = 1..n (exact from the Bernoulli numbers, mpmath at 50 digits, rounded to the
// extended format). Seven independent Horner chains, where the recurrence ran one chain with a
// division a term that a new pair of shapes waited on.
constexpr int PolynomialSinhTerms = 8;
constexpr long double SinhPowerPolynomial[PolynomialSinhTerms - 1][PolynomialSinhTerms - 1] = {
    {0xaaaaaaaaaaaaaaabp-68L, 0.0L, 0.0L, 0.0L,
     0.0L, 0.0L, 0.0L},
    {-0xb60b60b60b60b60bp-75L, 0xe38e38e38e38e38ep-74L, 0.0L, 0.0L,
     0.0L, 0.0L, 0.0L},
    {0xb8ef1d2ab6399c7dp-81L, -0xf2b9d6480f2b9d65p-80L, 0xca4587e6b74f0329p-80L, 0.0L,
     0.0L, 0.0L, 0.0L},
    {-0xddebbc99a7785563p-87L, 0x9ba71ef2e1e7f4c7p-85L, -0xa1d139855f7268eep-85L, 0x86d905447a34acc6p-86L,
     0.0L, 0.0L, 0.0L},
    {0x8f76c77fc6c4bdaap-92L, -0xd5b3992baabfba85p-91L, 0xfab0389a9bfe736bp-91L, -0x8fd66c04c69e9629p-91L,
     0x8fd66c04c69e9629p-93L, 0.0L, 0.0L},
    {-0xc1aae8ed819a9fa3p-98L, 0x97cb756b992f519ep-96L, -0xc1f9aa8a1904ad3ep-96L, 0x82986bd3930363c3p-96L,
     -0xbfc890065e28c836p-98L, 0xffb6155dd2e10af3p-101L, 0.0L},
    {0x8687c38402989b59p-103L, -0xdc3332550d7e68f1p-102L, 0x965226a374ee335cp-101L, -0xe106a2299ada8484p-102L,
     0xc7b2c51af2b49fb6p-103L, -0xcc91aab17580d58fp-105L, 0xc2d3df846fe869dep-108L},
};

}  // namespace

void SinhPowerCoefficients(long double B, long double* D, int From, int To) {
  // The first by their polynomials, the rest by the recurrence
  // d_n = (B - 1) / n sum_k k c_k d_(n-k), the exponential of (B - 1) sum_k c_k s^2k.
  if (From == 0) D[0] = 1.0L;
  const long double Beta = B - 1.0L;
  for (int N = std::max(From, 1); N < std::min(To, PolynomialSinhTerms); ++N) {
    const long double* P = SinhPowerPolynomial[N - 1];
    long double Sum = P[N - 1];
    for (int J = N - 2; J >= 0; --J) Sum = Sum * Beta + P[J];
    D[N] = Sum * Beta;
  }
  for (int N = std::max(From, PolynomialSinhTerms); N < To; ++N) {
    long double Sum = 0.0L;
    for (int K = 1; K <= N; ++K) Sum += ScaledLnSinhCoef[static_cast<std::size_t>(K - 1)] * D[N - K];
    D[N] = (B - 1.0L) * Sum / N;
  }
}


